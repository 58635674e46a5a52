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

void Window::CrearPantallas()
{
    // The seven planning views, hidden until a project is open.
    const struct { GLWidget** vista; int tipo; } filas[] = {
        {&glWidgetPrincipal, VISTA_PRINCIPAL},   {&glWidgetPanoramica, VISTA_PANORAMICA},
        {&glWidgetAxial, VISTA_AXIAL},           {&glWidgetTangencial, VISTA_TANGENCIAL},
        {&glWidgetSeccion, VISTA_SECCION},       {&glWidgetPaciente, VISTA_ACOPLE_PACIENTE},
        {&glWidgetElemento, VISTA_ACOPLE_ELEMENTO},
    };
    for (const auto& f : filas) {
        *f.vista = new GLWidget(f.tipo, this);
        (*f.vista)->hide();
    }
    vistas[0] = glWidgetPrincipal;
    vistas[1] = glWidgetPanoramica;
    vistas[2] = glWidgetAxial;
    vistas[3] = glWidgetTangencial;
    vistas[4] = glWidgetSeccion;
    for (int k = 0; k < 5; ++k)
        posicion_vista[k] = k;
}

bool Window::ActualizarEstadoProyecto()
{
    // Without a project only the project, preference, view and help actions respond.
    const bool abierto = estado_aplicacion != 0;
    if (accion_cerrar_proyecto)
        accion_cerrar_proyecto->setEnabled(abierto);
    if (accion_guardar_proyecto)
        accion_guardar_proyecto->setEnabled(abierto && proyecto_modificado);
    for (QAction* a : {accion_nuevo_proyecto, accion_abrir_proyecto, accion_proyectos_recientes})
        if (a)
            a->setEnabled(!abierto);
    // Toolbar buttons that need a project; the step flags refine them (ActualizarPasos).
    for (QPushButton* b : {boton_paso3, boton_nervio_izq, boton_nervio_der, boton_agregar_implante, boton_accesorios,
                           boton_clonar_implante, boton_reporte_rotulado, boton_reporte_materiales,
                           boton_reporte_etiquetas})
        if (b)
            b->setEnabled(abierto);
    if (abierto) {
        if (boton_nervio_izq)
            boton_nervio_izq->show();
        if (boton_nervio_der)
            boton_nervio_der->show();
    }
    if (fondo_pasos)
        fondo_pasos->update();
    ventana_principal->show();
    return true;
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
void Window::onAddVisualizacionPanel() {}
void Window::onAddVisualizacionErrores() {}

void Window::onAddSalir()
{
    if (ocupado)
        return;
    SalirOrdenadamente();
}
