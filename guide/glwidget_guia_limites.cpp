// The guide of coupling mode 2 on the main view: a shell over the element inside the boundary
// marks (guide/guia_limites.h).
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::GenerarVolumenGuiaQuirurgica()
{
}
