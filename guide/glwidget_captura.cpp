// The capture button of the view bars: the view's image saved as a JPEG of the project.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::SacarFoto() {}
