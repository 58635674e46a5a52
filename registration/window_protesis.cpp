// The prosthesis scan import of step 3.
#include "shell/window.h"

void Window::BotonPaso3() {}
void Window::onAddCargarProtesis() {}
int Window::ImportarProtesis()
{
    return 0;
}
