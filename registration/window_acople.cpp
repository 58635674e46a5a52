// The coupling workflow: mode choice, marking on both volumes, the run and the marks files.
#include "shell/window.h"

void Window::BotonPaso3_1() {}
void Window::BotonPaso3_2() {}
void Window::CambioMarcasPaciente(int) {}
void Window::CambioMarcasElemento(int) {}
void Window::EjecutarAcoplamiento() {}
