// The three printed reports of the planning.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::GenerarReporteRotulado() {}
void Window::GenerarReporteOrdenMateriales() {}
void Window::GenerarReporteEtiquetas() {}
