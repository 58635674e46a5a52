// The context menus of the views.
#include <QMenu>

#include "shell/window.h"
#include "views/glwidget.h"

int GLWidget::MenuImplante(int)
{
    return 0;
}
int GLWidget::MenuPin(int)
{
    return 0;
}
int GLWidget::MenuRotulo()
{
    return 0;
}
int GLWidget::MenuMarcasNervio(const QString&)
{
    return 0;
}
int GLWidget::MenuMedicion()
{
    return 0;
}
int GLWidget::MenuInsertarMarcaNervio()
{
    return 0;
}
int GLWidget::MenuVisibilidadImplantes()
{
    return 0;
}
