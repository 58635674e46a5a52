/*
 * Builds the two side panels and the mode dialog of the coupling and passes their clicks, sliders
 * and keys on to the parent Window, which holds the marks, the views, the steps and the mode in
 * force. The mode dialog comes first: accepting it fixes the mode, clears the earlier
 * transformations and moves on to marking. The left panel then shows the mark counts and either
 * checks them and starts the coupling or puts the saved marks back, while the right panel's
 * sliders write straight into the patient and element views. Each class looks the Window up
 * through its parent on every use and does little or nothing when there is none. Layout and key
 * handling shared by the classes sit in the local helpers.
 */
#include "registration/dialogos_acople.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "registration/flujo_acople.h"
#include "shell/fuentes.h"
#include "shell/mainwindow.h"
#include "shell/teclas.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Used for every font built here, by the scaled panels and by the mode dialog, which is not
// scaled.
const char* const kFamilia = "Tw Cen Mt";

// Design rectangle to pixels with the panels' layout factors, each product truncated.
struct Escala
{
    float fx = 1.0f, fy = 1.0f;
    explicit Escala(const Window* w)
    {
        // Without a window, or while a reference scale is not yet positive, both factors stay 1
        // and the design pixels are used as they are; the test also keeps the divisions away from
        // zero.
        if (w && w->escala_x_ref > 0.0f && w->escala_y_ref > 0.0f) {
            fx = w->escala_x / w->escala_x_ref;
            fy = w->escala_y / w->escala_y_ref;
        }
    }
    int X(int v) const { return int(float(v) * fx); }
    int Y(int v) const { return int(float(v) * fy); }
    // Position and size are truncated separately, so a right edge can fall a pixel short of the
    // scaled design edge: at factor 0.5, x 17 and width 269 give 8 + 134 = 142, while the edge at
    // 286 would give 143.
    void Colocar(QWidget* q, int x, int y, int ancho, int alto) const { q->setGeometry(X(x), Y(y), X(ancho), Y(alto)); }
    // The size follows the vertical factor only. It is held at 1 or more because QFont takes a
    // size of zero or less as a request for its default size: 12 at factor 0.05 truncates to 0 and
    // becomes 1.
    QFont Fuente(int puntos) const { return QFont(QString::fromLatin1(kFamilia), qMax(1, Y(puntos))); }
};

// Null when the widget has no parent or the parent is not a Window, so callers test the result
// before using it.
Window* Espacio(const QWidget* q)
{
    return qobject_cast<Window*>(q->parentWidget());
}

// Only a missing window is handled, by an empty text; `i` must be an existing entry of `textos`.
QString Texto(const Window* w, int i)
{
    return w ? w->textos[i] : QString();
}

// A background label over the whole panel with `imagen` scaled to its pixel size times the
// layout factors.
void Fondo(QDialog* panel, const Escala& e, int ancho, int alto, const QString& imagen)
{
    // The panel owns the label. It has to be created before the panel's other children, since Qt
    // stacks later siblings on top and a later background would cover them and take their clicks.
    QLabel* fondo = new QLabel(panel);
    e.Colocar(fondo, 0, 0, ancho, alto);
    const QPixmap p(imagen);
    if (!p.isNull())
        fondo->setPixmap(p.scaled(e.X(p.width()), e.Y(p.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The panel's own sheet has no selector and so applies to its children too; this keeps the
    // label from being filled with the panel colour.
    fondo->setStyleSheet(QStringLiteral("background-color:transparent"));
}

// Shift over a panel arms (or disarms) mark placing in both coupling views.
void ShiftEnVistasAcople(Window* w, bool presionado)
{
    if (!w)
        return;
    for (GLWidget* v : {w->glWidgetPaciente, w->glWidgetElemento})
        if (v)
            v->shift_presionado = presionado;
}

// The keys of both coupling panels: Return, Enter and Escape are swallowed on press; Shift arms
// or disarms mark placing in both coupling views. False for a key the dialog handles itself.
bool TeclaPanelAcople(Window* w, QKeyEvent* e, bool presion)
{
    // QDialog would close on Escape and press a default button on Return or Enter, which would get
    // round the accept and cancel steps. On release these keys are not taken here and go on to
    // QDialog, which acts on them at the press.
    if (presion && ConsumirTeclaDeCierre(e))
        return true;
    if (e->key() != Qt::Key_Shift)
        return false;
    ShiftEnVistasAcople(w, presion);
    return true;
}

// MostrarSeleccion gives one look to the accept button and the other to cancel, so exactly one of
// the two is light at a time.
const char* const kEstiloOscuro = "background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px";
const char* const kEstiloClaro = "background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px";

} // namespace

// ---------------------------------------------------------------------------------------
// Marks panel

Panel_izq_ac::Panel_izq_ac(QWidget* parent) : QDialog(parent, Qt::SplashScreen)
{
    // The base constructor has already set the parent, so the lookup works this early.
    Window* w = espacio_trabajo();
    const Escala e(w);
    // A splash-screen dialog is a window of its own, so this position is in screen coordinates,
    // not relative to the parent.
    e.Colocar(this, 17, 184, 269, 571);
    setStyleSheet(QStringLiteral("background: rgb(11, 17, 24)"));
    Fondo(this, e, 269, 571,
          QStringLiteral(":/recursos/") + (w ? w->carpeta_imagenes : QStringLiteral("images")) +
              QStringLiteral("/Acoplamiento_izq.png"));

    // The captions of both buttons are part of the background image.
    boton_aceptar = new QPushButton(this);
    e.Colocar(boton_aceptar, 32, 507, 93, 24);
    boton_cancelar = new QPushButton(this);
    e.Colocar(boton_cancelar, 142, 507, 93, 24);
    for (QPushButton* b : {boton_aceptar, boton_cancelar}) {
        b->setStyleSheet(QStringLiteral("background-color: transparent; color: rgb(177, 182, 184); border: 0px"));
        b->setFont(e.Fuente(12));
        // Push buttons inside a QDialog are auto-default from the start, which would let Return
        // click one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(boton_aceptar, &QPushButton::clicked, this, &Panel_izq_ac::Panel_izq_ac_Aceptar);
    connect(boton_cancelar, &QPushButton::clicked, this, &Panel_izq_ac::Panel_izq_ac_Cancelar);

    etiqueta_marcas_paciente = new QLabel(this);
    etiqueta_marcas_elemento = new QLabel(this);
    for (QLabel* l : {etiqueta_marcas_paciente, etiqueta_marcas_elemento}) {
        l->setFont(e.Fuente(16));
        l->setStyleSheet(QStringLiteral("background-color:transparent;color: rgb(154, 252, 226);"));
        // The counts stay hidden until ActualizarCantidadMarcas has numbers to show.
        l->hide();
    }
    hide();
}

Window* Panel_izq_ac::espacio_trabajo() const
{
    return Espacio(this);
}

// The factors are read afresh on each call, so the labels follow a change of the window's scale.
// The design box is set again before AltoParaFuente, so that it starts from the same geometry each
// time.
void Panel_izq_ac::ActualizarCantidadMarcas(int ctd_paciente, int ctd_elemento)
{
    const Escala e(espacio_trabajo());
    etiqueta_marcas_paciente->setText(QString::asprintf("%1d", ctd_paciente));
    etiqueta_marcas_elemento->setText(QString::asprintf("%1d", ctd_elemento));
    e.Colocar(etiqueta_marcas_paciente, 206, 147, 20, 20);
    e.Colocar(etiqueta_marcas_elemento, 206, 230, 20, 20);
    AltoParaFuente(etiqueta_marcas_paciente);
    AltoParaFuente(etiqueta_marcas_elemento);
    etiqueta_marcas_paciente->show();
    etiqueta_marcas_elemento->show();
}

// The counts are checked before anything changes: a refused pair only shows its message, and the
// panel, the marks and the views stay as they were so that marking can go on. Once accepted,
// marking is left, the earlier transformations are cleared and the steps updated before the
// coupling is started.
void Panel_izq_ac::Panel_izq_ac_Aceptar()
{
    Window* w = espacio_trabajo();
    if (!w)
        return;
    const ControlMarcas control =
        ControlarCantidadMarcas(w->marcas_paciente.ctd_marcas, w->marcas_elemento.ctd_marcas);
    if (control != ControlMarcas::Aceptadas) {
        w->MostrarMensaje(w->textos[kTituloAcoplamiento], w->textos[TextoControlMarcas(control)]);
        return;
    }
    w->MostrarVistasAcople(false);
    // Leaving stores each set in its marks file and releases its volume.
    if (w->marcando_paciente)
        w->CambioMarcasPaciente(w->modo_acople);
    if (w->marcando_elemento)
        w->CambioMarcasElemento(w->modo_acople);
    w->boton_paso3_2->show();
    w->boton_paso3_1->show();
    w->BorrarTransformaciones();
    PasosMarcasAceptadas(w->pasos);
    w->ActualizarPasos(true);
    // While the window is busy the coupling is not started, though the marks are already stored
    // and the steps already advanced.
    if (!w->ocupado)
        w->EjecutarAcoplamiento();
}

// The counterpart of accepting: the transformations are read back instead of cleared, the marks
// return to their copies, and no coupling is run.
void Panel_izq_ac::Panel_izq_ac_Cancelar()
{
    Window* w = espacio_trabajo();
    if (!w)
        return;
    w->LeerTransformaciones();
    w->MostrarVistasAcople(false);
    // The copies must be put back before marking is left below, because leaving writes the current
    // marks to their files; in the other order the files would keep the marks just cancelled.
    CopiarMarcas(w->marcas_paciente_copia, &w->marcas_paciente);
    CopiarMarcas(w->marcas_elemento_copia, &w->marcas_elemento);
    if (w->marcando_paciente)
        w->CambioMarcasPaciente(w->modo_acople);
    if (w->marcando_elemento)
        w->CambioMarcasElemento(w->modo_acople);
    w->boton_paso3_2->show();
    w->boton_paso3_1->show();
    w->ActualizarPasos(true);
}

void Panel_izq_ac::keyPressEvent(QKeyEvent* e)
{
    if (!TeclaPanelAcople(espacio_trabajo(), e, true))
        QDialog::keyPressEvent(e);
}

void Panel_izq_ac::keyReleaseEvent(QKeyEvent* e)
{
    if (!TeclaPanelAcople(espacio_trabajo(), e, false))
        QDialog::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------
// Adjustment panel

Panel_der_ac::Panel_der_ac(QWidget* parent) : QDialog(parent, Qt::SplashScreen)
{
    Window* w = espacio_trabajo();
    const Escala e(w);
    e.Colocar(this, 1092, 184, 268, 573);
    setStyleSheet(QStringLiteral("background: rgb(11, 17, 24)"));
    Fondo(this, e, 268, 573, QStringLiteral(":/recursos/images/Acoplamiento_der.png"));

    // The heading at row 25 stands over the four patient sliders (rows 80 to 221), the one at 292
    // over the four element sliders (rows 357 to 498).
    const struct {
        QString texto;
        int y;
    } grupos[] = {{Texto(w, 330), 25}, {QStringLiteral("  ") + Texto(w, 331), 292}};
    for (const auto& g : grupos) {
        QLabel* l = new QLabel(g.texto, this);
        e.Colocar(l, 74, g.y, 114, 19);
        l->setFont(e.Fuente(12));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background-color:transparent;color: rgb(98, 178, 157);"));
    }

    const char* const kManija =
        "QSlider::handle:horizontal {background:white;width: 6px;border: 2px solid #ffffff;border-radius: 3px}";
    // A grey groove for every slider: on a white one the white handle cannot be seen.
    const char* const kSurco = "QSlider::groove:horizontal {background:grey;height: 2px;border: 2px solid #1F3435;}";
    // One row per slider: position, top of the range, starting value, the slot it drives and, for
    // the two scale sliders, the member that keeps its pointer. Only those two are kept, since
    // MoverEscala has to move them later.
    const struct {
        int y, maximo, inicio;
        void (Panel_der_ac::*ranura)(int);
        QSlider** guardado;
    } deslizadores[] = {
        {80, 720, 180, &Panel_der_ac::Panel_der_ac_AjustarEscalaPaciente, &deslizador_escala_paciente},
        {129, 100, 65, &Panel_der_ac::Panel_der_ac_AjustarContrastePaciente, nullptr},
        {174, 100, 15, &Panel_der_ac::Panel_der_ac_AjustarBrilloPaciente, nullptr},
        {221, 100, 50, &Panel_der_ac::Panel_der_ac_AjustarTransparenciaPaciente, nullptr},
        {357, 720, 180, &Panel_der_ac::Panel_der_ac_AjustarEscalaElemento, &deslizador_escala_elemento},
        {407, 100, 65, &Panel_der_ac::Panel_der_ac_AjustarContrasteElemento, nullptr},
        {451, 100, 50, &Panel_der_ac::Panel_der_ac_AjustarBrilloElemento, nullptr},
        {498, 100, 50, &Panel_der_ac::Panel_der_ac_AjustarTransparenciaElemento, nullptr},
    };
    for (const auto& d : deslizadores) {
        QSlider* s = new QSlider(Qt::Horizontal, this);
        e.Colocar(s, 87, d.y, 104, 6);
        // The range goes before the value because setValue clamps to the range in force: under
        // QSlider's default of 0 to 99, a start of 180 would end at 99.
        s->setRange(0, d.maximo);
        s->setValue(d.inicio);
        s->setPageStep(15);
        s->setTickInterval(15);
        s->setTickPosition(QSlider::TicksBelow);
        s->setStyleSheet(QString::fromLatin1(kManija) + QString::fromLatin1(kSurco));
        // Connected after the starting value is set, so building the panel calls no slot and
        // changes nothing in the views.
        connect(s, &QSlider::valueChanged, this, d.ranura);
        if (d.guardado)
            *d.guardado = s;
    }
    hide();
}

Window* Panel_der_ac::espacio_trabajo() const
{
    return Espacio(this);
}

// Null without a window or when the view does not exist, so callers must test it.
GLWidget* Panel_der_ac::vista(bool paciente) const
{
    Window* w = espacio_trabajo();
    if (!w)
        return nullptr;
    return paciente ? w->glWidgetPaciente : w->glWidgetElemento;
}

// The member pointer lets the six contrast, brightness and transparency slots share one rule: an
// absent view or an unchanged value does nothing, and a new value is stored and a repaint
// requested. update() only schedules the paint, so a quick drag does not draw once per step.
void Panel_der_ac::AjustarValor(bool paciente, int GLWidget::*miembro, int valor)
{
    GLWidget* v = vista(paciente);
    if (!v || v->*miembro == valor)
        return;
    v->*miembro = valor;
    v->update();
}

// Moves a scale slider from code and applies the value as if the user had dragged it. The slider's
// signal is blocked and the slot called directly, so the view gets the value exactly once, even
// when the slider already stands there and would emit nothing. The slider clamps to 0..720 but the
// view receives `valor` itself: 800 leaves the slider at 720 and passes 800 on.
void Panel_der_ac::MoverEscala(bool paciente, int valor)
{
    QSlider* s = paciente ? deslizador_escala_paciente : deslizador_escala_elemento;
    {
        // The inner block ends the blocking before the slot runs, so later drags signal as usual.
        const QSignalBlocker bloqueo(s);
        s->setValue(valor);
    }
    if (paciente)
        Panel_der_ac_AjustarEscalaPaciente(valor);
    else
        Panel_der_ac_AjustarEscalaElemento(valor);
}

// The zoom rule (nothing at 0 or at the same value; matrices scaled relative to the last
// zoom) is the views' own.
void Panel_der_ac::Panel_der_ac_AjustarEscalaPaciente(int valor)
{
    if (GLWidget* v = vista(true))
        v->setEscala(valor);
}

void Panel_der_ac::Panel_der_ac_AjustarEscalaElemento(int valor)
{
    if (GLWidget* v = vista(false))
        v->setEscala(valor);
}

// The patient slots write the `_paciente` values of the patient view only; a slider delivers 0 to
// 100 and the number is stored unscaled.
void Panel_der_ac::Panel_der_ac_AjustarContrastePaciente(int valor)
{
    AjustarValor(true, &GLWidget::contraste_paciente, valor);
}

void Panel_der_ac::Panel_der_ac_AjustarBrilloPaciente(int valor)
{
    AjustarValor(true, &GLWidget::brillo_paciente, valor);
}

void Panel_der_ac::Panel_der_ac_AjustarTransparenciaPaciente(int valor)
{
    AjustarValor(true, &GLWidget::transparencia_paciente, valor);
}

// The element slots write the `_modelo` values, and only in the element view, so the two halves of
// the panel do not affect each other.
void Panel_der_ac::Panel_der_ac_AjustarContrasteElemento(int valor)
{
    AjustarValor(false, &GLWidget::contraste_modelo, valor);
}

void Panel_der_ac::Panel_der_ac_AjustarBrilloElemento(int valor)
{
    AjustarValor(false, &GLWidget::brillo_modelo, valor);
}

void Panel_der_ac::Panel_der_ac_AjustarTransparenciaElemento(int valor)
{
    AjustarValor(false, &GLWidget::transparencia_modelo, valor);
}

// Same key rule as the marks panel, so Shift arms mark placing whichever of the two panels has the
// focus.
void Panel_der_ac::keyPressEvent(QKeyEvent* e)
{
    if (!TeclaPanelAcople(espacio_trabajo(), e, true))
        QDialog::keyPressEvent(e);
}

void Panel_der_ac::keyReleaseEvent(QKeyEvent* e)
{
    if (!TeclaPanelAcople(espacio_trabajo(), e, false))
        QDialog::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------
// Coupling-mode dialog

Dialogo::Dialogo(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint)
{
    Window* w = espacio_trabajo();
    // Fixed pixels: unlike the side panels, this dialog does not use the layout factors, so its
    // children are placed with plain setGeometry.
    const int ancho = 350, alto = 250;
    const int ancho_pantalla = w ? w->ancho_pantalla : ancho;
    const int alto_pantalla = w ? w->alto_pantalla : alto;
    const int y_area = w ? w->y_area_trabajo : 0;
    // While shown, the dialog blocks input to the application's other windows.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(ancho, alto);
    // Centred across the screen and, vertically, in the part below `y_area`: on 1920 x 1080 with
    // the area starting at 40, x = (1920 - 350) / 2 = 785 and y = 40 + (1080 - 40 - 250) / 2 =
    // 435. Without a window the fallbacks put it at 0, 0.
    move((ancho_pantalla - ancho) / 2, y_area + (alto_pantalla - y_area - alto) / 2);
    // Having no selector, this sheet reaches the children too, which is why every label and button
    // below sets its own border to 0.
    setStyleSheet(QStringLiteral(
        "background-color:rgb(23, 45, 48);border-top-left-radius: 10px;border-top-right-radius: 10px;"
        "border-bottom-left-radius: 10px;border-bottom-right-radius: 10px;border: 1px solid #6D9288;"));

    const char* const kEstiloOpcion = "color: rgb(113, 188, 154);border: 0px";
    // Texts 469 and 470 belong beside the first option button (rows 100 to 134), 471 and 472
    // beside the second (145 to 179). Their 60-pixel boxes overlap and only the top alignment
    // keeps the lines apart, so each text has to fit before the next one starts, such as the 20
    // rows from 95 to 115.
    const struct {
        int texto;
        int x, y, ancho, alto;
        int puntos;
        Qt::Alignment alineacion;
        const char* estilo;
    } etiquetas[] = {
        {467, 1, 1, 348, 49, 18, Qt::AlignLeft | Qt::AlignVCenter,
         "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border-top-left-radius: 8px;"
         "border-top-right-radius: 8px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
         "border: 0px solid #C4C4C3;"},
        {468, 1, 60, 346, 30, 12, Qt::AlignCenter, "color: rgb(102, 117, 119);border: 0px"},
        {469, 100, 95, 246, 60, 12, Qt::AlignLeft | Qt::AlignTop, kEstiloOpcion},
        {470, 100, 115, 246, 60, 12, Qt::AlignLeft | Qt::AlignTop, kEstiloOpcion},
        {471, 100, 140, 246, 60, 12, Qt::AlignLeft | Qt::AlignTop, kEstiloOpcion},
        {472, 100, 160, 246, 60, 12, Qt::AlignLeft | Qt::AlignTop, kEstiloOpcion},
    };
    for (const auto& f : etiquetas) {
        QLabel* l = new QLabel(Texto(w, f.texto), this);
        l->setGeometry(f.x, f.y, f.ancho, f.alto);
        l->setFont(QFont(QString::fromLatin1(kFamilia), f.puntos));
        l->setAlignment(f.alineacion);
        l->setStyleSheet(QString::fromLatin1(f.estilo));
    }

    imagen_seleccionado = QPixmap(QStringLiteral(":/recursos/images/opcion_seleccionado.png"));
    imagen_deseleccionado = QPixmap(QStringLiteral(":/recursos/images/opcion_deseleccionado.png"));
    boton_radiopacas = new QPushButton(this);
    boton_radiopacas->setGeometry(55, 100, 34, 34);
    boton_usuario = new QPushButton(this);
    boton_usuario->setGeometry(55, 145, 34, 34);
    for (QPushButton* b : {boton_radiopacas, boton_usuario}) {
        b->setIconSize(QSize(34, 34));
        b->setStyleSheet(QStringLiteral("border: 0px"));
    }

    // The last text box reaches down to row 220 and so runs under these buttons, which start at
    // 200. Being created after the labels, the buttons lie on top and receive the clicks.
    boton_cancelar = new QPushButton(Texto(w, 51), this);
    boton_cancelar->setGeometry(57, 200, 110, 30);
    boton_aceptar = new QPushButton(Texto(w, 50), this);
    boton_aceptar->setGeometry(183, 200, 110, 30);
    for (QPushButton* b : {boton_radiopacas, boton_usuario, boton_cancelar, boton_aceptar}) {
        b->setFont(QFont(QString::fromLatin1(kFamilia), 14));
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(boton_radiopacas, &QPushButton::clicked, this, &Dialogo::SeleccionarModoAcoplamientoRadiopacas);
    connect(boton_usuario, &QPushButton::clicked, this, &Dialogo::SeleccionarModoAcoplamientoUsuario);
    connect(boton_aceptar, &QPushButton::clicked, this, &Dialogo::SeleccionarModoAcoplamientoAceptar);
    connect(boton_cancelar, &QPushButton::clicked, this, &Dialogo::SeleccionarModoAcoplamientoCancelar);
    // Has to come after the four buttons and both pixmaps exist, as it sets icons and styles on
    // them.
    MostrarSeleccion();
    hide();
}

Window* Dialogo::espacio_trabajo() const
{
    return Espacio(this);
}

// Turns `modo_seleccionado` into what is seen: the icon of each option and which of accept and
// cancel is light. It must follow every change of that field, or the dialog shows an old choice.
void Dialogo::MostrarSeleccion()
{
    const AspectoSeleccion a = AspectoDeSeleccion(modo_seleccionado);
    boton_radiopacas->setIcon(QIcon(a.radiopacas_seleccionado ? imagen_seleccionado : imagen_deseleccionado));
    boton_usuario->setIcon(QIcon(a.usuario_seleccionado ? imagen_seleccionado : imagen_deseleccionado));
    boton_aceptar->setStyleSheet(QString::fromLatin1(a.aceptar_claro ? kEstiloClaro : kEstiloOscuro));
    boton_cancelar->setStyleSheet(QString::fromLatin1(a.aceptar_claro ? kEstiloOscuro : kEstiloClaro));
    boton_radiopacas->update();
    boton_usuario->update();
}

// Any value but 1 or 2 becomes 0, no choice, for which accepting does nothing. Only the dialog's
// selection changes, not the window's mode.
void Dialogo::FijarModoAcople(int modo)
{
    modo_seleccionado = modo == 1 || modo == 2 ? modo : 0;
    MostrarSeleccion();
}

// The new selection depends on the current one as well as on the option clicked. The window's mode
// is untouched until the choice is accepted.
void Dialogo::ClicOpcion(int opcion)
{
    modo_seleccionado = SeleccionTrasClic(modo_seleccionado, opcion);
    MostrarSeleccion();
}

void Dialogo::SeleccionarModoAcoplamientoRadiopacas()
{
    ClicOpcion(1);
}

void Dialogo::SeleccionarModoAcoplamientoUsuario()
{
    ClicOpcion(2);
}

namespace {

// The control bars of the main and cross-section views reload the prosthesis preset of the
// mode in force.
void RefrescarControlesModelo(GLWidget* v)
{
    // A view whose controls are on another object is left alone. The flag is cleared first so that
    // the call does not find the model already active.
    if (v && v->objeto_controlado == 2) {
        v->boton_modelo_activo = false;
        v->DefinirObjetoControlesModelo();
    }
}

void RefrescarControlesSeccion(GLWidget* seccion)
{
    if (!seccion)
        return;
    RefrescarControlesModelo(seccion);
    // Objects 1 and 3 are treated alike: the contour controls are set first, then the patient's.
    if (seccion->objeto_controlado == 1 || seccion->objeto_controlado == 3) {
        seccion->boton_contorno_activo = false;
        seccion->DefinirObjetoControlesContorno();
        seccion->DefinirObjetoControlesPaciente();
    }
}

} // namespace

void Dialogo::SeleccionarModoAcoplamientoAceptar()
{
    Window* w = espacio_trabajo();
    // Without a chosen mode there is nothing to mark: the dialog stays.
    if (!w || modo_seleccionado == 0)
        return;
    // The mode goes in first because the adjustments and control presets reloaded below are those
    // of the mode in force.
    w->modo_acople = modo_seleccionado;
    w->BorrarTransformaciones();
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetSeccion})
        if (v)
            v->CargarAjusteElemento(false);
    RefrescarControlesModelo(w->glWidgetPrincipal);
    RefrescarControlesSeccion(w->glWidgetSeccion);
    PasosModoElegido(w->pasos);
    w->ActualizarPasos(true);
    // Hidden before the next step begins, since a visible modal dialog would keep the user from
    // reaching the window.
    hide();
    w->BotonPaso3_2();
}

// Puts `modo_anterior` back before the section's controls are refreshed, so that they load the
// preset of the restored mode. Transformations and steps are not touched, and without a window the
// dialog just hides.
void Dialogo::SeleccionarModoAcoplamientoCancelar()
{
    Window* w = espacio_trabajo();
    if (w)
        w->modo_acople = modo_anterior;
    hide();
    if (w)
        RefrescarControlesSeccion(w->glWidgetSeccion);
}

// An Escape reaching QDialog would hide the dialog without passing through the cancel slot,
// leaving `modo_anterior` unrestored.
void Dialogo::keyPressEvent(QKeyEvent* e)
{
    if (!ConsumirTeclaDeCierre(e))
        QDialog::keyPressEvent(e);
}
