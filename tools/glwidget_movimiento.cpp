// Mouse move and wheel of the views.
#include <QMouseEvent>
#include <QWheelEvent>

#include "shell/window.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

void GLWidget::mouseMoveEvent(QMouseEvent* e)
{
    QOpenGLWidget::mouseMoveEvent(e);
}

void GLWidget::wheelEvent(QWheelEvent* e)
{
    e->accept();
}
