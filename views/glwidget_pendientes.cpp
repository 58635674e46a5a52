// View operations whose full work is not built yet: the screenshot button of the bars. It
// keeps the state its callers rely on.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::SacarFoto() {}
