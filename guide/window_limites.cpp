// Limits mode (the boundary marks drawn on the element) and the creation of the guide.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::LimitesGuiaQuirurgica() {}
void Window::CrearGuiaQuirurgica() {}
