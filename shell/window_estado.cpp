// User-interface state of the workspace and the operations its construction calls.
#include <QMenuBar>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

void Window::ProyectoModificado(bool modificado)
{
    if (modificado != proyecto_modificado && accion_guardar_proyecto)
        accion_guardar_proyecto->setEnabled(modificado);
    proyecto_modificado = modificado;
    if (modificado) {
        MostrarEstado(QString());
        ComprobarVigenciaGuia();
    }
    // Every change to the plan (and every load) passes here: the main view's paint checks the
    // clearance on the new state and draws it, and refreshes the open console.
    if (ver_distancias && glWidgetPrincipal)
        glWidgetPrincipal->update();
}

void Window::MostrarEstado(const QString& texto)
{
    if (!etiqueta_estado)
        return;
    etiqueta_estado->setText(texto);
    etiqueta_estado->setVisible(!texto.isEmpty());
    // The menu bar sizes its corner widget when it lays it out: a text wider than the label is
    // laid out again, or it would be cut at the previous text's width. Only then: a new layout
    // of the bar repaints the window under it.
    auto* barra = qobject_cast<QMenuBar*>(etiqueta_estado->parentWidget());
    if (barra && !texto.isEmpty() && etiqueta_estado->sizeHint().width() > etiqueta_estado->width())
        barra->setCornerWidget(etiqueta_estado, Qt::TopRightCorner);
}

void Window::InicializarEstado()
{
    estado_reloj = 0;
    paso_reloj = 0;
    for (RegistroImplante& i : implantes) {
        i.modelo_stl = -1;
        i.maxilar = 0;
        i.angulo_pilar = 0.0f;
        i.tiene_pilar = 1;
        i.pilar_visible = 1;
        i.reservado = 0;
        i.parametro_v1 = 9.0f;
    }
    VaciarModelosSTL();
    for (RegistroClip& c : clips) {
        c.modelo_stl = -1;
        c.maxilar = 0;
    }
    for (bool& v : implante_visible)
        v = true;
    indice_implante = -1;
    implante_seleccionado = 0;
    indice_clip = -1;
    clip_seleccionado = 0;
    implante_resaltado = -1;
    agarre_implante_a = agarre_implante_b = agarre_clip_a = agarre_clip_b = false;
    arrastre_implante_seccion = arrastre_implante_tangencial = false;
    arrastre_clip_seccion = arrastre_clip_tangencial = false;
    consola_activa = false;
    guia_creada = false;
    huella_guia = 0;
    huella_reportes = 0;
    guia_base_perdida = false;
    ver_guia = true;
    cursor_en_superficie = false;
    cursor_3d = Cursor3D();
    estado_rotulo = 0;
    colocando_rotulo = false;
    ocupado = false;
    ver_accesorios = false;
    TerminarInsercionImplante();

    // The overlay labels of the coupling views and of the main view, made once and hidden
    // until a frame shows them.
    const struct { QLabel** etiqueta; GLWidget* vista; } etiquetas[] = {
        {&etiqueta_uh_elemento, glWidgetElemento},
        {&etiqueta_uh_paciente, glWidgetPaciente},
        {&etiqueta_marcas_guia, glWidgetPrincipal},
    };
    for (const auto& e : etiquetas) {
        if (!*e.etiqueta && e.vista)
            *e.etiqueta = new QLabel(e.vista);
        if (*e.etiqueta)
            (*e.etiqueta)->hide();
    }

    marcando_paciente = false;
    marcando_elemento = false;
    marcas_paciente = MarcasAcople();
    marcas_elemento = MarcasAcople();
    cursor_paciente = CandidatoVoxel();
    cursor_elemento = CandidatoVoxel();
    cursor_en_paciente = cursor_en_elemento = false;
    modo_limites = false;
    ctd_marcas_guia = 0;
    std::memset(voxeles_marcas_guia, 0, sizeof voxeles_marcas_guia);
    std::memset(posiciones_marcas_guia, 0, sizeof posiciones_marcas_guia);
    estado_marcas_guia = 0;
    LiberarVolumenesMarcado();
    spline_valido = false;
    registros_incompletos.clear();
}
