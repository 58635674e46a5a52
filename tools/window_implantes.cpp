// The implant insertion modes and their catalogue dialog. The add-implant and clone-implant
// buttons switch their mode on and open the dialog; its Accept checks the choice
// (tools/insercion_implante.h) and hands the main view a synthetic press, whose handler places
// the implant and ends the mode. One dialog exists at a time: turning a mode off, Cancel,
// Accept and the planning reset close and delete it.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <cstring>

#include "shell/tablas.h"
#include "shell/window.h"
#include "tools/insercion_implante.h"
#include "views/glwidget.h"

namespace {

constexpr int kAnchoDialogo = 450;
constexpr int kAltoDialogo = 600;
constexpr int kAnchosColumnas[3] = {151, 118, 118};

QString Campo(const char* c)
{
    return QString::fromUtf8(c, int(strnlen(c, LARGO_CAMPO_TABLA)));
}

// The arrow cursor over the views an implant is placed and moved in.
void CursoresFlecha(Window* w)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetSeccion, w->glWidgetTangencial})
        if (v)
            v->setCursor(Qt::ArrowCursor);
}

} // namespace

void Window::CerrarDialogoImplantes()
{
    if (dialogo_implantes) {
        dialogo_implantes->close();
        // Possibly from one of its own buttons' signals: deleted once the event is done.
        dialogo_implantes->deleteLater();
    }
    dialogo_implantes = nullptr;
    modelo_lista_implantes = nullptr;
    lista_implantes = nullptr;
    caja_maxilar = nullptr;
    radio_superior = nullptr;
    radio_inferior = nullptr;
    boton_aceptar_implante = nullptr;
    casilla_ayuda_implante = nullptr;
}

void Window::TerminarInsercionImplante()
{
    CerrarDialogoImplantes();
    fila_implante_elegida = -1;
    modo_clonar = false;
    modo_agregar_implante = false;
}

void Window::AgregarImplante()
{
    if (ocupado)
        return;
    // Ending the mode is never refused: the press handler ends it this way after placing, also
    // when a nerve trace was switched on while the dialog was open.
    if (modo_agregar_implante) {
        modo_agregar_implante = false;
        CerrarDialogoImplantes();
        CursoresFlecha(this);
        return;
    }
    if (glWidgetPrincipal && (glWidgetPrincipal->nervio_izq_activo || glWidgetPrincipal->nervio_der_activo)) {
        MostrarMensaje(textos[159], textos[160]);
        return;
    }
    ProyectoModificado(true);
    modo_agregar_implante = true;
    mostrarImplantes();
}

void Window::ClonarImplante()
{
    if (ocupado)
        return;
    if (modo_clonar) {
        modo_clonar = false;
        modo_agregar_implante = false;
        CerrarDialogoImplantes();
        CursoresFlecha(this);
        return;
    }
    ProyectoModificado(true);
    modo_clonar = true;
    modo_agregar_implante = true;
    mostrarImplantes();
}

void Window::mostrarImplantes()
{
    CerrarDialogoImplantes();
    fila_implante_elegida = -1;

    dialogo_implantes = new QDialog(this);
    QDialog* d = dialogo_implantes;
    d->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    d->setWindowTitle(textos[131]);
    d->setFixedSize(kAnchoDialogo, kAltoDialogo);
    d->move((ancho_area - kAnchoDialogo) / 2, (alto_area - kAltoDialogo) / 2);

    // One row per catalogue row: brand and line, diameter, length, as stored.
    modelo_lista_implantes = new QStandardItemModel(CTD_FILAS_IMPLANTES, 3, d);
    for (int f = 0; f < CTD_FILAS_IMPLANTES; ++f) {
        const FilaTablaImplantes& fila = tabla_implantes[f];
        const char* campos[3] = {fila.marca_linea, fila.diametro, fila.longitud};
        for (int c = 0; c < 3; ++c)
            modelo_lista_implantes->setItem(f, c, new QStandardItem(Campo(campos[c])));
    }
    modelo_lista_implantes->setHorizontalHeaderLabels(TitulosColumnasImplantes(textos[130]));

    auto* rejilla = new QGridLayout(d);
    rejilla->addWidget(new QLabel(textos[138], d), 0, 1);
    rejilla->addWidget(new QLabel(d), 1, 1);

    lista_implantes = new abrirImplantes(modelo_lista_implantes);
    lista_implantes->setParent(d);
    for (int c = 0; c < 3; ++c)
        lista_implantes->setColumnWidth(c, kAnchosColumnas[c]);
    lista_implantes->fila_elegida = -1;
    rejilla->addWidget(lista_implantes, 2, 1);

    caja_maxilar = new QGroupBox(textos[135], d);
    radio_superior = new QRadioButton(textos[136], caja_maxilar);
    radio_inferior = new QRadioButton(textos[137], caja_maxilar);
    auto* fila_maxilar = new QHBoxLayout(caja_maxilar);
    fila_maxilar->addWidget(radio_superior);
    fila_maxilar->addWidget(radio_inferior);
    rejilla->addWidget(caja_maxilar, 3, 1);

    auto* caja_botones = new QGroupBox(d);
    casilla_ayuda_implante = new QCheckBox(textos[466], caja_botones);
    boton_aceptar_implante = new QPushButton(textos[132], caja_botones);
    auto* cancelar = new QPushButton(textos[133], caja_botones);
    auto* fila_botones = new QGridLayout(caja_botones);
    fila_botones->addWidget(casilla_ayuda_implante, 0, 0);
    // Between the option and the buttons, only the room they leave.
    fila_botones->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    fila_botones->addWidget(boton_aceptar_implante, 0, 2);
    fila_botones->addWidget(cancelar, 0, 3);
    rejilla->addWidget(caja_botones, 4, 1);

    casilla_ayuda_implante->setChecked(mostrar_ayuda_implante);
    // The jaw of the planning, once known, is preselected.
    radio_inferior->setChecked(maxilar_inferior == 'S');
    radio_superior->setChecked(maxilar_inferior == 'N');

    d->show();
    connect(boton_aceptar_implante.data(), &QPushButton::pressed, this, &Window::elegirInsertarImplante);
    connect(cancelar, &QPushButton::pressed, this, &Window::cancelarInsertarImplante);
}

void Window::elegirInsertarImplante()
{
    if (!dialogo_implantes)
        return;
    EleccionImplante e;
    e.superior = radio_superior->isChecked();
    e.inferior = radio_inferior->isChecked();
    e.fila_tabla = lista_implantes->fila_elegida;
    e.maxilar_inferior = maxilar_inferior;
    const ResultadoInsercion r = RevisarInsercionImplante(e);
    for (int texto : r.mensajes)
        MostrarMensaje(textos[TITULO_RECHAZO_IMPLANTE], textos[texto]);
    if (!r.aceptada) {
        fila_implante_elegida = -1;
        return;
    }
    fila_implante_elegida = r.fila_implante_elegida;
    maxilar_elegido = r.maxilar_elegido;
    maxilar_inferior = r.maxilar_inferior;
    const bool ayuda = casilla_ayuda_implante->isChecked();
    // Hidden and forgotten now; deleted only after the message loops below, which run inside
    // its own button's signal.
    const QPointer<QDialog> dialogo = dialogo_implantes;
    dialogo_implantes = nullptr;
    CerrarDialogoImplantes();
    dialogo->close();

    // The main view's press handler places the implant in this mode and ends it.
    QMouseEvent presion(QEvent::MouseButtonPress, QPointF(0, 0), Qt::AllButtons, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(glWidgetPrincipal, &presion);

    if (ayuda)
        MostrarMensaje(textos[461], textos[462]);
    mostrar_ayuda_implante = ayuda;
    GrabarValoresPreferencias();
    if (dialogo)
        dialogo->deleteLater();
}

void Window::cancelarInsertarImplante()
{
    TerminarInsercionImplante();
}
