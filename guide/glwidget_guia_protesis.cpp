// The guide of coupling mode 1 on the main view: the registered prosthesis volume becomes the
// guide (guide/guia_protesis.h).
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::CrearGuiaDesdeProtesis()
{
    depende_de->guia_creada = false;
}

int GLWidget::ConstruirMallaGuia()
{
    return 0;
}
