#include "shell/window.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "guide/panel_limites.h"
#include "projects/tomografia.h"
#include "registration/dialogos_acople.h"
#include "shell/console.h"
#include "shell/idioma.h"
#include "shell/log.h"
#include "shell/mainwindow.h"
#include "shell/mensaje.h"
#include "shell/preferencias.h"

const char* const estilo_progreso =
    "QWidget {color: rgb(106, 246, 186);background-color: rgb(32, 59, 59);border: 0px solid grey;"
    "border-radius: 8px;}QPushButton {color: rgb(177, 182, 184);border: 1px solid grey;"
    "background-color: rgb(76, 90, 92);border-radius: 3px;text-align: center;}QProgressBar {color: "
    "rgb(106, 246, 186);border: 1px solid grey;border-radius: 3px;text-align: center;}"
    "QProgressBar::chunk {background-color: rgb(72, 120, 114);border-radius: 3px;border: 1px solid "
    "rgb(72, 120, 114);width: 1px;}";

namespace {

// The whole desktop, over all screens.
QSize TamanoEscritorio()
{
    QRect r;
    for (QScreen* s : QGuiApplication::screens())
        r = r.united(s->geometry());
    return r.size();
}

} // namespace

Window::Window(MainWindow* owner)
    : QWidget(nullptr)
{
    // Header record, language, owner.
    esta_tomografia = new tomografia();
    idioma = owner->idioma;
    carpeta_imagenes = idioma == 'I' ? QStringLiteral("images ingles") : QStringLiteral("images");
    ventana_principal = owner;

    // Language table.
    ctd_textos = CargarTablaIdioma(idioma == 'I' ? QStringLiteral(":/recursos/idiomas/english.txt")
                                                 : QStringLiteral(":/recursos/idiomas/castellano.txt"),
                                   textos, CTD_TEXTOS);

    // No textures or implant labels yet; the desktop's size.
    estado_texturas = 0;
    for (QLabel*& e : etiquetas_implantes)
        e = nullptr;
    nombre_producto = QStringLiteral("Dentivox");
    const QSize escritorio = TamanoEscritorio();
    ancho_pantalla = escritorio.width();
    alto_pantalla = escritorio.height();

    // The owner's geometry and flags.
    owner->setCentralWidget(this);
    owner->setGeometry(QRect(QPoint(0, 0), QPoint(ancho_pantalla, alto_pantalla - 1)));
    owner->setContentsMargins(0, 0, 0, 0);
    owner->move(0, 0);
    owner->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);

    // Layout metrics.
    metricas = CalcularMetricas(ancho_pantalla, alto_pantalla);
    ancho_area = ancho_pantalla;
    alto_area = alto_pantalla;
    alto_barra_superior = metricas.alto_barra_superior;
    escala_x = metricas.escala_x;
    escala_y = metricas.escala_y;
    escala_x_ref = metricas.escala_x_ref;
    escala_y_ref = metricas.escala_y_ref;
    y_base = metricas.y_base;
    margen_x = metricas.margen_x;
    y_area_trabajo = metricas.y_area_trabajo;
    separacion_vistas[0] = metricas.separacion_vistas[0];
    separacion_vistas[1] = metricas.separacion_vistas[1];
    for (int k = 0; k < 7; ++k) {
        tamano_vista[k][0] = metricas.tamano_vista[k][0];
        tamano_vista[k][1] = metricas.tamano_vista[k][1];
    }
    alto_barra_3d = metricas.alto_barra_3d;
    ancho_barra_3d = metricas.ancho_barra_3d;
    ancho_barra_aux = metricas.ancho_barra_aux;
    alto_barra_aux = metricas.alto_barra_aux;

    // State without a project.
    ProyectoModificado(false);
    saliendo = false;
    pantalla_intercambiada = 0;
    limpiaBuscarProyectos();

    // The message dialog first, so that a missing installation record can be reported.
    mensaje = new Mensaje(this);

    // Installation record; without it the program cannot run.
    if (!LeerInstalacion()) {
        MostrarMensaje(textos[283], textos[42]);
        instalacion_leida = false;
        return;
    }
    instalacion_leida = true;

    // The main window tells when it is minimised.
    connect(owner, &MainWindow::MinimizarVentanas, this, &Window::EjeMinimizarVentanas);

    // The screen's scale against the reference layout.
    rx = escala_x / escala_x_ref;
    ry = escala_y / escala_y_ref;

    // The workspace's progress dialog.
    barra_progreso = new QProgressDialog(QString(), QString(), 0, 100, this, Qt::FramelessWindowHint);
    barra_progreso->move((ancho_area - barra_progreso->width()) / 2, (alto_area - barra_progreso->height()) / 2);
    barra_progreso->setPalette(QPalette(QColor(Qt::gray)));
    barra_progreso->setCancelButton(nullptr);
    barra_progreso->setStyleSheet(estilo_progreso);
    barra_progreso->setAutoReset(true);
    barra_progreso->setAutoClose(false);
    // No value is set here: a first value shows the dialog once the time since its construction
    // passes the minimum duration (or, past 50 ms, its estimate does), a grey box flashing over
    // the starting window on a loaded machine.
    barra_progreso->setMinimumDuration(1);
    barra_progreso->setWindowModality(Qt::WindowModal);
    // Stops the dialog's own show timer: it appears only when an operation shows it.
    barra_progreso->reset();
    barra_progreso->hide();

    // Background, below every later widget.
    fondo = new QLabel(this);
    fondo->move(0, 0);
    const QPixmap imagen_fondo = ImagenDiseno(ImagenIdioma(QStringLiteral("Fondo.png")));
    fondo->setPixmap(imagen_fondo);
    fondo->resize(imagen_fondo.size());
    fondo->setStyleSheet(QStringLiteral("background: transparent"));
    fondo->show();

    // Dialogs.
    panel_izq_ac = new Panel_izq_ac(this);
    panel_der_ac = new Panel_der_ac(this);
    panel_limites = new Panel_Limites(this);
    dialogo_acople = new Dialogo(this);
    preferencias = new Preferencias(this);

    // Step toolbar and menu bar.
    ConstruirBarraPasos();
    estado_aplicacion = 0;
    ConstruirMenus();
    owner->setMenuBar(barra_menu);

    // The logo at the right end of the menu bar's band.
    const QPixmap imagen_logo(ImagenIdioma(QStringLiteral("logo_dentivox.png")));
    logo = new QLabel(this);
    if (!imagen_logo.isNull() && imagen_logo.height() > 0) {
        const int ancho_logo = imagen_logo.width() * 22 / imagen_logo.height();
        logo->setPixmap(imagen_logo.scaled(ancho_logo, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        logo->setGeometry(ancho_pantalla - ancho_logo, 0, ancho_logo, 22);
    }
    logo->setStyleSheet(QStringLiteral("background: transparent"));
    logo->show();

    // Views and the area-of-interest window.
    CrearPantallas();
    armar_imagenes();
    VigilarDialogos();

    // The workspace timer, stopped and not connected.
    reloj = new QTimer(this);

    // Consoles.
    ConstruirConsolas();

    // Planning state.
    InicializarEstado();

    // Preferences: the built-in values, then the user's.
    distancia_critica = 10.0f;
    espesor_pared_buje = 2.2f;
    espesor_guia = 3.0f;
    espacio_buje_implante = 0.0f;
    espacio_buje_clip = 0.0f;
    LeerValoresPreferencias();

    // Digit models.
    LeerModelosDigitos();
    escala_rotulo = 1.0f;

    // Menus, toolbar and views without a project; shows the main window.
    estado_aplicacion = 0;
    ActualizarEstadoProyecto();

    // No nerve point placed yet.
    marca_nervio_insertada = false;

    // Shows the workspace.
    show();
}

Window::~Window()
{
    // Dialogs hide while the workspace goes: the views must not be asked to draw then.
    delete repintar_al_cerrar;
    repintar_al_cerrar = nullptr;
    delete esta_tomografia;
    LiberarVolumenesMarcado();
    std::free(Ig);
    std::free(img_p);
    // The consoles have no parent.
    delete consola_distancias;
    delete consola_auxiliar;
}

QString Window::ImagenIdioma(const QString& nombre) const
{
    return QStringLiteral(":/recursos/") + carpeta_imagenes + QLatin1Char('/') + nombre;
}

QString Window::ImagenComun(const QString& nombre) const
{
    return carpeta_imagenes_comunes + nombre;
}

QPixmap Window::ImagenDiseno(const QString& recurso) const
{
    return ImagenDiseno(QPixmap(recurso));
}

QPixmap Window::ImagenDiseno(const QPixmap& imagen) const
{
    if (imagen.isNull())
        return imagen;
    // The factor first, as for positions: on the design screen it is exactly 1.
    return imagen.scaled(metricas.DisenoAncho(imagen.width()), metricas.DisenoAlto(imagen.height()),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool Window::event(QEvent* e)
{
    // The workspace itself handles no input; its children get their own events.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // A close request closes the project; the workspace itself stays.
        onAddCerrarProyecto();
        e->ignore();
        return false;
    default:
        return QWidget::event(e);
    }
}

void Window::EjeMinimizarVentanas(int)
{
}
