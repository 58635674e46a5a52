// User-interface state of the workspace and the operations its construction calls.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

void Window::ProyectoModificado(bool modificado)
{
    if (modificado != proyecto_modificado && accion_guardar_proyecto)
        accion_guardar_proyecto->setEnabled(modificado);
    proyecto_modificado = modificado;
}

void Window::limpiaBuscarProyectos()
{
}

void Window::InicializarEstado()
{
}

void Window::armar_imagenes()
{
}

bool Window::SalirOrdenadamente()
{
    QCoreApplication::exit(0);
    return true;
}

void Window::onAddCrearProyecto() {}
void Window::onAddAbrirProyecto() {}
void Window::onAddGuardarProyecto() {}
void Window::onAddCerrarProyecto() {}
void Window::onAddUltimosProyectos() {}

void Window::onAddSalir()
{
    if (ocupado)
        return;
    SalirOrdenadamente();
}
