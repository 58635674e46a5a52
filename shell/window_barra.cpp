// Step toolbar, menu bar, consoles and the help actions of the workspace.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <QIcon>
#include <QPushButton>
#include <QVector>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "shell/console.h"
#include "shell/log.h"
#include "shell/mainwindow.h"
#include "shell/pasos.h"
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

// Step buttons and marks: transparent and borderless, so the toolbar and its lit icons show
// through. The sheet names the buttons alone: their tooltips keep the platform's look.
const char* const kEstiloBotonPaso = "QPushButton{background:transparent;border: 0px}";
// How dark the veil over an off button is (alpha of black).
constexpr int kOpacidadVelo = 110;

// A step mark (the numbered circles) is never pressed: it exists for its tooltip. It is lit
// while its step can be worked on, kept in this property.
const char* const kMarcaEncendida = "marca_encendida";

// Whether a step button is off (pressing it does nothing): disabled and, for a mark, not lit.
bool BotonApagado(const QPushButton* b)
{
    return !b->isEnabled() && !b->property(kMarcaEncendida).toBool();
}

// A dark veil over a step button that is off and over the label the toolbar's background
// prints for it, so the whole button, label included, looks off. It lets the pointer through:
// the button under it keeps its tooltip. Shown while its button is shown and off.
class VeloBoton : public QWidget
{
public:
    VeloBoton(QWidget* padre, QPushButton* boton, const QRect& zona) : QWidget(padre), boton_(boton)
    {
        setObjectName(QStringLiteral("velo_") + boton->objectName());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(zona);
        boton->installEventFilter(this);
        Seguir();
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::EnabledChange:
        case QEvent::DynamicPropertyChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Seguir();
            break;
        default:
            break;
        }
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, kOpacidadVelo));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }

private:
    void Seguir()
    {
        setVisible(!boton_->isHidden() && BotonApagado(boton_));
    }
    QPushButton* boton_;
};

// Shows the tooltip of a step button that is off with why: no project open, or the step that
// must come first, kept in the button's "requisito" property.
class AyudaBotonApagado : public QObject
{
public:
    AyudaBotonApagado(Window* w) : QObject(w), espacio_(w) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        auto* b = qobject_cast<QPushButton*>(objeto);
        if (evento->type() != QEvent::ToolTip || !b || !BotonApagado(b) || b->toolTip().isEmpty())
            return false;
        const QString requisito = espacio_->HayProyectoAbierto() ? b->property("requisito").toString()
                                                                 : espacio_->textos[TEXTO_SIN_PROYECTO];
        if (requisito.isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(evento)->globalPos(), AyudaConRequisito(b->toolTip(), requisito), b);
        return true;
    }

private:
    Window* espacio_;
};

// Lights each step mark while its step can be worked on: while one of the buttons of that
// step is on. Watches those buttons' enabled changes.
class MarcasPasos : public QObject
{
public:
    MarcasPasos(QObject* padre, QVector<QPair<QPushButton*, QVector<QPushButton*>>> marcas)
        : QObject(padre), marcas_(std::move(marcas))
    {
        for (const auto& m : marcas_)
            for (QPushButton* b : m.second)
                b->installEventFilter(this);
        Actualizar();
    }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        if (evento->type() == QEvent::EnabledChange)
            Actualizar();
        return false;
    }

private:
    void Actualizar()
    {
        for (const auto& m : marcas_) {
            bool encendida = false;
            for (QPushButton* b : m.second)
                encendida = encendida || b->isEnabled();
            m.first->setProperty(kMarcaEncendida, encendida);
        }
    }
    QVector<QPair<QPushButton*, QVector<QPushButton*>>> marcas_;
};

} // namespace

void Window::ConstruirBarraPasos()
{
    const QString transparente = QStringLiteral("background:transparent");

    // The toolbar background: the only image whose absence is reported.
    fondo_pasos = new QLabel(this);
    const QPixmap imagen = ImagenDiseno(ImagenIdioma(QStringLiteral("BH_Fondo.png")));
    if (imagen.isNull()) {
        MostrarMensaje(textos[412], textos[413] + QStringLiteral(" BH_Fondo.png ") + textos[414]);
    } else {
        fondo_pasos->setPixmap(imagen);
        fondo_pasos->resize(imagen.size());
    }
    fondo_pasos->move(metricas.DisenoX(0), metricas.DisenoY(0));
    fondo_pasos->setStyleSheet(transparente);
    fondo_pasos->show();

    // A waiting label of the main window, never shown: the text gives way to the background
    // at half its natural size.
    etiqueta_espera = new QLabel(ventana_principal);
    etiqueta_espera->move(60, 300);
    etiqueta_espera->setText(QStringLiteral("Espera por favor"));
    const QPixmap fondo_natural(ImagenIdioma(QStringLiteral("BH_Fondo.png")));
    if (!fondo_natural.isNull()) {
        etiqueta_espera->setPixmap(fondo_natural.scaled(fondo_natural.width() / 2, fondo_natural.height() / 2,
                                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        etiqueta_espera->resize(fondo_natural.width() / 2, fondo_natural.height() / 2);
    }
    etiqueta_espera->hide();

    // Glow, progress and lit-icon labels, in stacking order. A missing image leaves its label empty.
    struct FilaEtiqueta {
        QLabel** etiqueta;
        const char* imagen;
        bool de_idioma;  // language image, else common
        int x, y;
    };
    static const int x_brillo[6] = {0, 141, 319, 518, 851, 1043};
    static const int x_avance[6] = {1, 83, 239, 423, 705, 948};
    static const int y_avance[6] = {120, 121, 120, 121, 122, 121};
    static const char* const imagenes_brillo[6] = {"BH_Paso1_brillo.png", "BH_Paso2_brillo.png", "BH_Paso3_brillo.png",
                                                   "BH_Paso4_brillo.png", "BH_Paso5_brillo.png", "BH_Paso6_brillo.png"};
    static const char* const imagenes_avance[6] = {"BH_Paso1_avance.png", "BH_Paso2_avance.png", "BH_Paso3_avance.png",
                                                   "BH_Paso4_avance.png", "BH_Paso5_avance.png", "BH_Paso6_avance.png"};
    QVector<FilaEtiqueta> etiquetas;
    for (int i = 0; i < 6; ++i)
        etiquetas.push_back({&brillo_pasos[i], imagenes_brillo[i], true, x_brillo[i], 23});
    for (int i = 0; i < 6; ++i)
        etiquetas.push_back({&avance_pasos[i], imagenes_avance[i], false, x_avance[i], y_avance[i]});
    const FilaEtiqueta iconos[] = {
        {&icono_paso1, "BH_Paso1_Icono_prendido.png", true, 0, 23},
        {&icono_nervio_der, "BH_Paso2_Icono_Der_prendido.png", false, 142, 23},
        {&icono_nervio_izq, "BH_Paso2_Icono_Izq_prendido.png", false, 142, 23},
        {&icono_paso3_1, "BH_Paso3_Icono_1_prendido.png", false, 321, 23},
        {&icono_paso3_2, "BH_Paso3_Icono_2_prendido.png", false, 411, 23},
        {&icono_agregar_implante, "BH_Paso4_Icono_Agregar_implante_prendido.png", true, 519, 25},
        {&icono_limites_guia, "BH_Paso5_Icono_Limites_prendido.png", true, 853, 25},
        {&icono_crear_guia, "BH_Paso5_Icono_Crear_prendido.png", true, 853, 25},
        {&icono_reporte_rotulado, "BH_Paso6_Icono_Rotulado_prendido.png", true, 1047, 25},
        {&icono_reporte_materiales, "BH_Paso6_Icono_Materiales_prendido.png", true, 1047, 25},
        {&icono_reporte_etiquetas, "BH_Paso6_Icono_Etiquetas_prendido.png", true, 1047, 25},
    };
    for (const FilaEtiqueta& f : iconos)
        etiquetas.push_back(f);
    for (const FilaEtiqueta& f : etiquetas) {
        QLabel* l = new QLabel(this);
        const QString nombre = QString::fromLatin1(f.imagen);
        const QPixmap p = ImagenDiseno(f.de_idioma ? ImagenIdioma(nombre) : ImagenComun(nombre));
        if (!p.isNull()) {
            l->setPixmap(p);
            l->resize(p.size());
        }
        l->move(metricas.DisenoX(f.x), metricas.DisenoY(f.y));
        l->setStyleSheet(transparente);
        l->hide();
        *f.etiqueta = l;
    }

    // The notes button's two images.
    imagen_notas = QPixmap(ImagenIdioma(QStringLiteral("Boton_Notas.png")));
    imagen_notas_prendido = QPixmap(ImagenIdioma(QStringLiteral("Boton_Notas_prendido.png")));

    // Buttons, in stacking order. A null slot connects nothing. `requisito` is the text entry
    // saying which step must come first while the button is off. `velo` is the design area
    // dimmed while the button is off: the button and the label the background prints under it
    // (empty: the button alone). The step marks (the numbered circles) are never pressed and
    // are lit while their step can be worked on (MarcasPasos, below). The step-3 opener lies
    // under the load button, off whenever the opener shows: that button's veil stands for
    // both, a second veil would darken the place twice.
    struct FilaBoton {
        const char* nombre;
        QPushButton** boton;
        int x, y, ancho, alto;
        int ayuda;
        void (Window::*ranura)();
        bool habilitado;
        void (Window::*despues)();  // run right after the button is made
        int requisito;
        QRect velo;
    };
    const FilaBoton botones[] = {
        {"boton_paso1", &boton_paso1, 0, 23, 143, 108, 425, &Window::MarcarArcoPanoramico, false, nullptr, 521, {}},
        {"boton_paso2", &boton_paso2, 246, 120, 25, 25, 426, nullptr, false, nullptr, 522, {}},
        {"boton_nervio_der", &boton_nervio_der, 155, 50, 65, 50, 423, &Window::CambiobotNervio_Der, false, nullptr, 522,
         {155, 50, 65, 67}},
        {"boton_nervio_izq", &boton_nervio_izq, 240, 50, 65, 50, 424, &Window::CambiobotNervio_Izq, false, nullptr, 522,
         {240, 50, 65, 67}},
        {"boton_paso3", &boton_paso3, 334, 50, 60, 50, 418, &Window::BotonPaso3, true, nullptr, 522, {}},
        {"boton_paso3_1", &boton_paso3_1, 332, 46, 60, 50, 418, &Window::onAddCargarProtesis, false, nullptr, 522,
         {332, 46, 62, 71}},
        {"boton_paso3_2", &boton_paso3_2, 420, 46, 80, 50, 420, &Window::BotonPaso3_2, false, nullptr, 523,
         {420, 46, 80, 71}},
        {"boton_paso4", &boton_paso4, 689, 120, 25, 25, 427, nullptr, false, nullptr, 524, {}},
        {"boton_paso5", &boton_paso5, 934, 120, 25, 25, 428, nullptr, false, nullptr, 525, {}},
        {"boton_paso6", &boton_paso6, 1133, 120, 25, 25, 429, nullptr, false, nullptr, 521, {}},
        {"boton_notas", &boton_notas, 1238, 23, 72, 110, 422, &Window::pantallaNotas, false, nullptr, 522, {}},
        {"boton_agregar_implante", &boton_agregar_implante, 552, 47, 30, 57, 430, &Window::AgregarImplante, false,
         &Window::LeerTablaImplantes, 524, {542, 47, 50, 73}},
        {"boton_clonar_implante", &boton_clonar_implante, 631, 47, 35, 60, 431, &Window::ClonarImplante, false, nullptr,
         524, {626, 47, 45, 73}},
        {"boton_accesorios", &boton_accesorios, 716, 47, 30, 60, 432, &Window::Accesorios, false, nullptr, 524,
         {709, 47, 44, 73}},
        {"boton_agregar_clip", &boton_agregar_clip, 786, 27, 32, 60, 433, &Window::AgregarClip, false,
         &Window::LeerTablaClips, 524, {786, 27, 32, 74}},
        {"boton_limites_guia", &boton_limites_guia, 872, 55, 67, 70, 434, &Window::LimitesGuiaQuirurgica, false, nullptr,
         525, {}},
        {"boton_crear_guia", &boton_crear_guia, 964, 55, 67, 70, 435, &Window::CrearGuiaQuirurgica, false, nullptr, 526, {}},
        {"boton_reporte_rotulado", &boton_reporte_rotulado, 1072, 46, 146, 24, 436, &Window::GenerarReporteRotulado, false,
         nullptr, 628, {}},
        {"boton_reporte_materiales", &boton_reporte_materiales, 1072, 71, 146, 24, 437,
         &Window::GenerarReporteOrdenMateriales, false, nullptr, 628, {}},
        {"boton_reporte_etiquetas", &boton_reporte_etiquetas, 1072, 98, 146, 24, 438, &Window::GenerarReporteEtiquetas,
         false, nullptr, 628, {}},
    };
    auto* ayuda_apagado = new AyudaBotonApagado(this);
    QVector<QPair<QPushButton*, QRect>> velos;
    for (const FilaBoton& f : botones) {
        QPushButton* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(f.nombre));
        const bool es_notas = f.boton == &boton_notas;
        // The notes button is placed from the workspace's left edge, without the margin.
        const int x = es_notas ? int(f.x * rx) : metricas.DisenoX(f.x);
        b->setGeometry(x, metricas.DisenoY(f.y), metricas.DisenoAncho(f.ancho), metricas.DisenoAlto(f.alto));
        b->setStyleSheet(QString::fromLatin1(kEstiloBotonPaso));
        b->setToolTip(textos[f.ayuda]);
        b->setProperty("requisito", textos[f.requisito]);
        b->installEventFilter(ayuda_apagado);
        if (es_notas && !imagen_notas.isNull()) {
            b->setIcon(IconoNotas(false));
            b->setIconSize(ImagenDiseno(imagen_notas).size());
        }
        if (f.ranura)
            connect(b, &QPushButton::clicked, this, f.ranura);
        b->setEnabled(f.habilitado);
        b->show();
        *f.boton = b;
        if (f.despues)
            (this->*f.despues)();
        // A null veil is the button's own place; the opener has none.
        if (f.boton == &boton_paso3)
            continue;
        if (f.velo.isNull())
            velos.push_back({b, b->geometry()});
        else if (!f.velo.isEmpty())
            velos.push_back({b, QRect(metricas.DisenoX(f.velo.x()), metricas.DisenoY(f.velo.y()),
                                      metricas.DisenoAncho(f.velo.width()), metricas.DisenoAlto(f.velo.height()))});
    }
    // The arch step's button is checked while arch editing is on (MostrarEdicionArco).
    boton_paso1->setCheckable(true);
    new MarcasPasos(this, {{boton_paso2, {boton_nervio_der, boton_nervio_izq}},
                           {boton_paso4, {boton_agregar_implante}},
                           {boton_paso5, {boton_limites_guia, boton_crear_guia}},
                           {boton_paso6, {boton_reporte_rotulado}}});
    // The veils over every button, made last so they lie above them all.
    for (const auto& v : velos)
        new VeloBoton(this, v.first, v.second);
}

QIcon Window::IconoNotas(bool prendido) const
{
    const QPixmap& imagen = prendido ? imagen_notas_prendido : imagen_notas;
    if (imagen.isNull())
        return QIcon();
    const QPixmap p = ImagenDiseno(imagen);
    QIcon icono(p);
    icono.addPixmap(p, QIcon::Disabled);
    return icono;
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
    // The status line, shown only while it has something to say.
    etiqueta_estado = new QLabel(barra_menu);
    etiqueta_estado->setStyleSheet(QStringLiteral("QLabel{background:black;color:white;padding:0px 8px}"));
    barra_menu->setCornerWidget(etiqueta_estado, Qt::TopRightCorner);
    etiqueta_estado->hide();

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

namespace {

// Copies the user manual of the language out of the resources into the temporary folder and
// returns its local path; empty when it could not be written.
QString CopiarManual(char idioma)
{
    const QString nombre = idioma == 'I' ? QStringLiteral("manual_en.html") : QStringLiteral("manual_es.html");
    QFile origen(QStringLiteral(":/recursos/manual/") + nombre);
    if (!origen.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray contenido = origen.readAll();
    // The temporary folder is shared: the manual goes into a folder of this user's own, which
    // nobody else may have made or may write into.
    const QString carpeta = QDir::tempPath() + QStringLiteral("/dentivox_manual-%1").arg(::getuid());
    const QByteArray ruta = QFile::encodeName(carpeta);
    struct stat st;
    if ((::mkdir(ruta.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(ruta.constData(), &st) != 0
        || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        EscribirLog(("No se puede usar la carpeta del manual (ha de ser propia y privada): " + ruta).constData());
        return QString();
    }
    const QString destino = carpeta + QLatin1Char('/') + nombre;
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size() || !f.commit())
        return QString();
    return destino;
}

} // namespace

// Opens the local manual in the desktop's browser, at `seccion` when not empty.
void Window::AbrirManual(char idioma, const QString& seccion)
{
    const QString ruta = CopiarManual(idioma);
    if (ruta.isEmpty()) {
        EscribirLog("No se pudo copiar el manual del usuario");
        return;
    }
    QUrl url = QUrl::fromLocalFile(ruta);
    if (!seccion.isEmpty())
        url.setFragment(seccion);
    if (!QDesktopServices::openUrl(url))
        EscribirLog("No se pudo abrir el manual del usuario");
}

void Window::onAddManual()
{
    if (ocupado)
        return;
    AbrirManual(idioma, QString());
}

void Window::onAddWeb()
{
    // No public site: the manual's page about the program stands in for it.
    if (ocupado)
        return;
    AbrirManual(idioma, QStringLiteral("dentivox"));
}
