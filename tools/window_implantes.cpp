// The implant insertion modes and their catalogue dialog.
#include "shell/window.h"

void Window::AgregarImplante() {}
void Window::ClonarImplante() {}
void Window::mostrarImplantes() {}
void Window::elegirInsertarImplante() {}
void Window::cancelarInsertarImplante() {}
