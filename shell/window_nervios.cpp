// The nerve tracing switches of the step toolbar.
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

constexpr int TEXTO_TITULO_NERVIOS = 210;
// Texts of each nerve (0 left, 1 right): tracing turned off, turned on.
constexpr int TEXTO_DESACTIVADO[2] = {92, 90};
constexpr int TEXTO_ACTIVADO[2] = {211, 94};

bool& Trazando(GLWidget* v, int nervio)
{
    return nervio == 0 ? v->nervio_izq_activo : v->nervio_der_activo;
}

// Turns the tracing of a nerve off when it is on, else on (the other one off first); while a
// nerve is traced the cross-section view holds the main area.
void CambiarTrazadoNervio(Window* w, int nervio)
{
    if (w->ocupado)
        return;
    GLWidget* seccion = w->glWidgetSeccion;
    GLWidget* const vistas[4] = {w->glWidgetSeccion, w->glWidgetAxial, w->glWidgetPrincipal,
                                 w->glWidgetPanoramica};
    if (!seccion)
        return;
    w->ProyectoModificado(true);
    if (Trazando(seccion, nervio)) {
        for (GLWidget* v : vistas)
            if (v)
                Trazando(v, nervio) = false;
        w->MostrarMensaje(w->textos[TEXTO_TITULO_NERVIOS], w->textos[TEXTO_DESACTIVADO[nervio]]);
        if (seccion->en_area_principal)
            seccion->P4Cambio();
    } else {
        if (Trazando(seccion, 1 - nervio))
            CambiarTrazadoNervio(w, 1 - nervio);
        for (GLWidget* v : vistas)
            if (v)
                Trazando(v, nervio) = true;
        if (w->modo_poligonal && w->glWidgetAxial)
            w->glWidgetAxial->Poligonal();
        w->MostrarMensaje(w->textos[TEXTO_TITULO_NERVIOS], w->textos[TEXTO_ACTIVADO[nervio]]);
        if (!seccion->en_area_principal)
            seccion->P4Cambio();
    }
    for (GLWidget* v : vistas)
        if (v)
            v->update();
}

} // namespace

void Window::CambiobotNervio_Der()
{
    CambiarTrazadoNervio(this, 1);
}

void Window::CambiobotNervio_Izq()
{
    CambiarTrazadoNervio(this, 0);
}
