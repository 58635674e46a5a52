// Toolbar slots and view steps whose work is not built yet: each returns without effect.
// They are connected under their final names so that the toolbar is complete.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::LimitesGuiaQuirurgica() {}
void Window::CrearGuiaQuirurgica() {}
void Window::GenerarReporteRotulado() {}
void Window::GenerarReporteOrdenMateriales() {}
void Window::GenerarReporteEtiquetas() {}

// The guide builder comes later: no guide, nothing written.
int Window::GrabarGuiaQuirurgica()
{
    return 0;
}
