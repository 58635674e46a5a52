// The arch, section and nerve editing tool of the views.
#include "shell/window.h"
#include "tools/herramienta_arco.h"
#include "views/glwidget.h"

int GLWidget::EditarArcoYNervios(int, int, int, float, float)
{
    return 0;
}

void GLWidget::Poligonal() {}
