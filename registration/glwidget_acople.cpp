// Coupling registration of the main view: refined or user marks, pairing, the rotation search
// and the coupling transform files.
#include "shell/window.h"
#include "views/glwidget.h"

int GLWidget::AcoplarProtesisMarcasAjustadas()
{
    return 0;
}

int GLWidget::AcoplarProtesisMarcasUsuario()
{
    return 0;
}
