// The guide label's dialog.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::EditarRotulo() {}
void Window::SalirDialogoEditarRotulo() {}
