// Mouse press, release and double click of the views.
#include <QMouseEvent>

#include "shell/window.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"

void GLWidget::mousePressEvent(QMouseEvent* e)
{
    QOpenGLWidget::mousePressEvent(e);
}

void GLWidget::mouseReleaseEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseReleaseEvent(e);
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseDoubleClickEvent(e);
}
