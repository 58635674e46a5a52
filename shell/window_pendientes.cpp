// Toolbar slots whose work is not built yet: each returns without effect.
// They are connected under their final names so that the toolbar is complete.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::GenerarReporteRotulado() {}
void Window::GenerarReporteOrdenMateriales() {}
void Window::GenerarReporteEtiquetas() {}
