#include "views/glwidget.h"

#include "shell/window.h"

GLWidget::GLWidget(int tipo, Window* padre)
    : QOpenGLWidget(padre), depende_de(padre), tipo_vista(tipo)
{
}

void GLWidget::initializeGL()
{
    initializeOpenGLFunctions();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void GLWidget::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
