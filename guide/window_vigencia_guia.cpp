// The guide against the plan it was built from: a change to an implant, a pin, the coupling, the
// arch or the guide's settings leaves the built guide out of date until it is built again.
#include <algorithm>

#include "guide/vigencia_guia.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

PlanGuia PlanActual(const Window& w)
{
    PlanGuia p;
    p.implantes = w.implantes;
    p.ctd_implantes = std::clamp(w.ctd_implantes, 0, int(CTD_IMPLANTES));
    p.clips = w.clips;
    p.ctd_clips = std::clamp(w.ctd_clips, 0, int(CTD_CLIPS));
    if (const GLWidget* principal = w.glWidgetPrincipal) {
        p.acople = principal->transformacion_acople;
        p.umbral = principal->umbral;
    }
    std::copy(w.rotacion_volumen, w.rotacion_volumen + 3, p.rotacion_volumen);
    p.modo_acople = w.modo_acople;
    p.espesor_pared_buje = w.espesor_pared_buje;
    p.espesor_guia = w.espesor_guia;
    p.espacio_buje_implante = w.espacio_buje_implante;
    p.espacio_buje_clip = w.espacio_buje_clip;
    p.suavizar = w.suavizar_guia;
    p.voxeles_marcas = w.voxeles_marcas_guia;
    p.ctd_marcas = std::clamp(w.ctd_marcas_guia, 0, LIMITE_MARCAS_GUIA);
    p.arco = &w;
    std::copy(w.semilargo_seccion, w.semilargo_seccion + 2, p.semilargo_seccion);
    p.maxilar_inferior = w.maxilar_inferior;
    return p;
}

} // namespace

void Window::GuiaAlDia()
{
    guia_desactualizada = false;
    huella_guia = HuellaPlanGuia(PlanActual(*this));
}

bool Window::ComprobarVigenciaGuia()
{
    if (!guia_creada)
        return false;
    bool recien = false;
    if (!guia_desactualizada) {
        const uint64_t huella = HuellaPlanGuia(PlanActual(*this));
        // A guide put in place without its plan recorded takes the plan as it stands.
        if (huella_guia == 0)
            huella_guia = huella;
        if (huella == huella_guia)
            return false;
        recien = true;
        guia_desactualizada = true;
        EscribirLog("La guia quirurgica ya no corresponde a la planificacion: debe crearse de nuevo");
        // The flags file is written with the project.
        ActualizarPasos(false);
        for (GLWidget* v : {glWidgetPrincipal, glWidgetSeccion})
            if (v)
                v->update();
    }
    // Every change while it is out of date says so again: the status line is cleared by them.
    MostrarEstado(textos[553]);
    return recien;
}

void Window::RevisarVigenciaGuia()
{
    // The out-of-date mark is written with the project: the project has changed with it.
    if (ComprobarVigenciaGuia())
        ProyectoModificado(true);
}
