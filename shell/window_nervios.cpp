// The nerve tracing switches of the step toolbar.
#include "shell/window.h"
#include "views/glwidget.h"

void Window::CambiobotNervio_Der() {}
void Window::CambiobotNervio_Izq() {}
