// The marking volumes of the patient and the complement, and the complement's crop.
#include "shell/window.h"

void Window::LeerVolumenPaciente(QString) {}
void Window::LeerVolumenElemento(QString) {}
void Window::RecortarVolumenProtesis() {}
