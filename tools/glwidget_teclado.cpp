// Keys of the views.
#include <QKeyEvent>

#include "shell/window.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

void GLWidget::keyPressEvent(QKeyEvent* e)
{
    QOpenGLWidget::keyPressEvent(e);
}

void GLWidget::keyReleaseEvent(QKeyEvent* e)
{
    QOpenGLWidget::keyReleaseEvent(e);
}
