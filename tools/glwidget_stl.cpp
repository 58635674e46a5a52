// The model loaders of the views; they work on the model table of the view's Window.
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

// The index is checked before the address of its entry in implantes is taken, so -1 or
// CTD_IMPLANTES is logged and nothing is loaded.
void GLWidget::CargarSTLImplante(int implante, int modelo, char maxilar)
{
    Window* w = depende_de;
    if (implante < 0 || implante >= CTD_IMPLANTES) {
        EscribirLog("CargarSTLImplante: implante fuera de la tabla");
        return;
    }
    CargarModeloImplante(w->stl, &w->ctd_stls, w->tabla_implantes, &w->implantes[implante], modelo, maxilar,
                         w->escala_mm);
}

void GLWidget::CargarSTLClip(int clip, int modelo)
{
    Window* w = depende_de;
    if (clip < 0 || clip >= CTD_CLIPS) {
        EscribirLog("CargarSTLClip: clip fuera de la tabla");
        return;
    }
    CargarModeloClip(w->stl, &w->ctd_stls, w->tabla_clips, &w->clips[clip], modelo, w->escala_mm);
}

// No index to check here: the loader gets the same stl table, and the address of the same ctd_stls
// count, as the implant and clip loaders above.
void GLWidget::CargarSTLBujes()
{
    Window* w = depende_de;
    CargarModelosBujes(w->stl, &w->ctd_stls, w->modelo_buje, &w->modelo_buje_clip, w->escala_mm);
}

void GLWidget::CargarSTLPilares()
{
    Window* w = depende_de;
    CargarModelosPilares(w->stl, &w->ctd_stls, w->modelo_pilar, w->escala_mm);
}
