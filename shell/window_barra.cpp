// Step toolbar, menu bar, consoles and the help actions of the workspace.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "shell/console.h"
#include "shell/window.h"

namespace {

const char* const kEstiloBarraMenu =
    "QMenuBar{background:black}QMenuBar::item{background:black;color: white}"
    "QMenuBar::item:selected{background:grey; color: white}";
const char* const kEstiloMenuArchivo =
    "QMenu{background:black;color:white;}QMenu::item::disabled{background:black;color:grey;}"
    "QMenu::item::selected{background:grey;color:white;}QMenu::item{background:black;color:white;}";
const char* const kEstiloMenu =
    "background-color: black;color: white;selection-color: white;selection-background-color: grey;";

} // namespace

void Window::ConstruirBarraPasos()
{
    fondo_pasos = new QLabel(this);
    const QPixmap imagen = ImagenDiseno(ImagenIdioma(QStringLiteral("BH_Fondo.png")));
    if (imagen.isNull()) {
        MostrarMensaje(textos[412], textos[413] + QStringLiteral(" BH_Fondo.png ") + textos[414]);
    } else {
        fondo_pasos->setPixmap(imagen);
        fondo_pasos->resize(imagen.size());
    }
    fondo_pasos->move(metricas.DisenoX(0), metricas.DisenoY(0));
    fondo_pasos->setStyleSheet(QStringLiteral("background:transparent"));
    fondo_pasos->show();

    // The catalogues, read once after the add-implant and add-pin buttons.
    LeerTablaImplantes();
    LeerTablaClips();
}

void Window::ConstruirMenus()
{
    barra_menu = new QMenuBar(this);
    barra_menu->setStyleSheet(kEstiloBarraMenu);

    menu_archivo = barra_menu->addMenu(textos[142]);
    menu_archivo->setStyleSheet(kEstiloMenuArchivo);
    menu_archivo->setMaximumWidth(400);
    menu_preferencias = barra_menu->addMenu(textos[143]);
    menu_preferencias->setStyleSheet(kEstiloMenu);
    menu_ver = barra_menu->addMenu(textos[144]);
    menu_ver->setStyleSheet(kEstiloMenu);
    menu_ayuda = barra_menu->addMenu(textos[145]);
    menu_ayuda->setStyleSheet(kEstiloMenu);

    // One row per action, in menu order; a null menu adds a separator to the project menu.
    struct FilaAccion {
        QMenu* menu;
        QAction** accion;
        int texto;
        void (Window::*ranura)();
        bool habilitada;
        bool marcable;
        bool al_pasar;  // acts on hovered() instead of triggered()
    };
    const FilaAccion filas[] = {
        {menu_archivo, &accion_nuevo_proyecto, 147, &Window::onAddCrearProyecto, true, false, false},
        {menu_archivo, &accion_abrir_proyecto, 148, &Window::onAddAbrirProyecto, true, false, false},
        {menu_archivo, &accion_guardar_proyecto, 149, &Window::onAddGuardarProyecto, false, false, false},
        {menu_archivo, &accion_cerrar_proyecto, 150, &Window::onAddCerrarProyecto, false, false, false},
        {nullptr, nullptr, 0, nullptr, false, false, false},
        {menu_archivo, &accion_proyectos_recientes, 346, &Window::onAddUltimosProyectos, true, false, true},
        {nullptr, nullptr, 0, nullptr, false, false, false},
        {menu_archivo, &accion_salir, 153, &Window::onAddSalir, true, false, false},
        {menu_preferencias, &accion_fijar_preferencias, 146, &Window::onAddFijarValoresPreferencias, true, false, false},
        {menu_ver, &accion_lista_implantes, 155, &Window::onAddVisualizacionPanel, true, true, false},
        {menu_ver, &accion_distancias_criticas, 156, &Window::onAddVisualizacionErrores, true, true, false},
        {menu_ayuda, &accion_acerca, 154, &Window::onAddAbout, true, false, false},
        {menu_ayuda, &accion_manual, 464, &Window::onAddManual, true, false, false},
        {menu_ayuda, &accion_web, 465, &Window::onAddWeb, true, false, false},
    };
    for (const FilaAccion& f : filas) {
        if (!f.menu) {
            menu_archivo->addSeparator();
            continue;
        }
        QAction* a = new QAction(textos[f.texto], f.menu);
        a->setEnabled(f.habilitada);
        a->setCheckable(f.marcable);
        f.menu->addAction(a);
        if (f.al_pasar)
            connect(a, &QAction::hovered, this, f.ranura);
        else
            connect(a, &QAction::triggered, this, f.ranura);
        *f.accion = a;
    }
}

void Window::ConstruirConsolas()
{
    consola_distancias = new Console();
    consola_distancias->setFont(QFont(QStringLiteral("Helvetica"), 12));
    consola_distancias->document()->setMaximumBlockCount(0);
    consola_distancias->setFixedSize(700, 120);
    consola_distancias->move(400, 150);
    consola_distancias->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    consola_distancias->setWindowTitle(textos[157]);
    consola_distancias->setWindowIconText(textos[157]);
    consola_distancias->setReadOnly(true);
    consola_distancias->setFocusPolicy(Qt::NoFocus);

    consola_auxiliar = new Console();
    consola_auxiliar->setFont(QFont(QStringLiteral("Helvetica"), 10));
    consola_auxiliar->document()->setMaximumBlockCount(0);
    consola_auxiliar->setGeometry(ancho_area / 2 - 250, alto_area / 2 - 100, 500, 200);
    consola_auxiliar->setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    consola_auxiliar->setReadOnly(true);
    consola_auxiliar->setFocusPolicy(Qt::NoFocus);
    consola_activa = false;
}

void Window::onAddAbout()
{
    if (ocupado)
        return;
    MostrarMensaje(textos[125], textos[126]);
}
