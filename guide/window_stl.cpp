// The guide's STL file, written by every project save.
#include "shell/window.h"
#include "views/glwidget.h"

int Window::GrabarGuiaQuirurgica()
{
    return 0;
}
