// Clearance between the selected implant or pin and the other placed objects and the nerves:
// the workspace's records handed to tools/distancias.
#include "shell/window.h"

#include "tools/distancias.h"
#include "views/glwidget.h"

namespace {

// Built anew by each function below, so a change of selection, marks or scale reaches the next
// distance without a cache to refresh.
PlanDistancias Plan(const Window& w)
{
    PlanDistancias p;
    p.implantes = w.implantes;
    p.ctd_implantes = w.ctd_implantes;
    p.clips = w.clips;
    p.ctd_clips = w.ctd_clips;
    // The index is copied even when nothing is selected, so it has meaning only together with its
    // flag.
    p.implante_seleccionado = w.implante_seleccionado != 0;
    p.indice_implante = w.indice_implante;
    p.clip_seleccionado = w.clip_seleccionado != 0;
    p.indice_clip = w.indice_clip;
    // Without a main view the nerve marks stay as PlanDistancias initialises them.
    if (const GLWidget* g = w.glWidgetPrincipal)
        for (int n = 0; n < 2; ++n) {
            p.marcas_nervio[n] = g->marcas_nervio[n];
            p.ctd_marcas_nervio[n] = g->ctd_marcas_nervio[n];
        }
    p.escala_mm = w.escala_mm;
    p.tamano_voxel_mm = w.tamano_voxel_mm;
    return p;
}

} // namespace

void Window::DistanciasImplanteImplantes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    DistanciasImplanteAImplantes(Plan(*this), a, b, dist);
}

// Goes from the implant to the pins, as the called function shows, so the three arrays hold one
// entry per pin.
void Window::DistanciasClipImplantes(float a[CTD_CLIPS][3], float b[CTD_CLIPS][3], float dist[CTD_CLIPS])
{
    DistanciasImplanteAPines(Plan(*this), a, b, dist);
}

// The opposite direction: from the pin to the implants, hence arrays of CTD_IMPLANTES entries.
void Window::DistanciasImplanteClips(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    DistanciasPinAImplantes(Plan(*this), a, b, dist);
}

void Window::DistanciasBujeBujes(float a[CTD_IMPLANTES][3], float b[CTD_IMPLANTES][3], float dist[CTD_IMPLANTES])
{
    DistanciasBujeABujes(Plan(*this), a, b, dist);
}

float Window::DistanciaImplanteNervio(float p_implante[3], float p_nervio[3])
{
    return DistanciaImplanteANervio(Plan(*this), p_implante, p_nervio);
}

float Window::DistanciaClipNervio(float p_clip[3], float p_nervio[3])
{
    return DistanciaPinANervio(Plan(*this), p_clip, p_nervio);
}
