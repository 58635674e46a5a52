// The implant channels of a guide volume, carved with the main view's conversions and the
// planning of the workspace (guide/guia_protesis.h does the carving).
#include <algorithm>

#include "shell/window.h"
#include "views/glwidget.h"

MarcoCanales GLWidget::MarcoCanalesGuia() const
{
    const Window* w = depende_de;
    MarcoCanales m;
    m.marco = MarcoMundo();
    m.escala_mm = w->escala_mm;
    m.implantes = w->implantes;
    m.ctd_implantes = std::clamp(w->ctd_implantes, 0, int(CTD_IMPLANTES));
    m.clips = w->clips;
    m.ctd_clips = std::clamp(w->ctd_clips, 0, int(CTD_CLIPS));
    m.modo_acople = w->modo_acople;
    m.pared_mm = w->espesor_pared_buje;
    m.holgura_implante_mm = w->espacio_buje_implante;
    m.holgura_clip_mm = w->espacio_buje_clip;
    m.elemento = w->Im;
    m.umbral = umbral;
    return m;
}

bool GLWidget::PerforarCanalesImplantes(unsigned char* volumen, int h)
{
    const Window* w = depende_de;
    const VolumenGuia v{volumen, w->ctd_rodajas_p, w->ctd_filas_p, w->ctd_columnas_p};
    return ::PerforarCanalesImplantes(v, h, MarcoCanalesGuia(), voxeles_borde);
}
