// The view control bars: building, removing, expanding and collapsing the bar a view carries,
// driven by the layout tables of views/barras_vista.
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "shell/window.h"
#include "views/deslizadores_barra.h"
#include "views/glwidget.h"

namespace {

// The view a row's connection reaches.
GLWidget* Receptor(const GLWidget* portadora, ReceptorBarra receptor, int rol)
{
    // The result can be null, when rol lies outside 0 to 4 or when the window's slot is empty, and
    // Enlazar skips such a connection. The Portadora case leaves the switch and gives back the
    // view that was passed in.
    Window* w = portadora->depende_de;
    switch (receptor) {
    case ReceptorBarra::VistaPrincipal:
        return w->vistas[0];
    case ReceptorBarra::VistaAxial:
        return w->vistas[2];
    case ReceptorBarra::VistaRol:
        // rol names the bar's place and not the view that holds it: when the main view carries the
        // bar of position 3, this still reaches vistas[3].
        return rol >= 0 && rol < 5 ? w->vistas[rol] : nullptr;
    case ReceptorBarra::Portadora:
        break;
    }
    return const_cast<GLWidget*>(portadora);
}

// Connects (or disconnects) every connection of a row, as the table lists them.
void Enlazar(GLWidget* portadora, const FilaBarra& fila, QWidget* widget, int rol, bool conectar)
{
    // A disconnect finds a connection only when widget, receiver and both signatures match those
    // used to connect, so both directions go through this one loop and the same Receptor lookup.
    for (const ConexionBarra& c : fila.conexiones) {
        if (!c.senal)
            continue;
        GLWidget* receptor = Receptor(portadora, c.receptor, rol);
        if (!receptor)
            continue;
        // The codes of the SIGNAL and SLOT macros.
        const QByteArray senal = QByteArray("2") + c.senal;
        const QByteArray ranura = QByteArray("1") + c.ranura;
        // These are string-based connections: Qt looks the signatures up at run time, so a
        // misspelt one in the table still compiles and only leaves that connection unmade.
        if (conectar)
            QObject::connect(widget, senal.constData(), receptor, ranura.constData());
        else
            QObject::disconnect(widget, senal.constData(), receptor, ranura.constData());
    }
}

// The slider flag of a slider row, or null for any other row.
bool* BanderaDeslizador(GLWidget* v, ElementoBarra e)
{
    // A pointer is returned so that ConstruirBarra can clear the flag and DesplegarBarra can read
    // it. The flag belongs to the view passed in, which is the one carrying the bar.
    switch (e) {
    case ElementoBarra::DeslizadorPaciente:
        return &v->slider_tom_paciente_visible;
    case ElementoBarra::DeslizadorModelo:
        return &v->slider_tom_modelo_visible;
    case ElementoBarra::DeslizadorNervio:
        return &v->slider_nervio_visible;
    default:
        return nullptr;
    }
}

// A slider's start value: the main view's transparency it drives.
int ValorDeslizador(const GLWidget* principal, ElementoBarra e)
{
    if (!principal)
        return 0;
    switch (e) {
    case ElementoBarra::DeslizadorPaciente:
        return principal->transparencia_paciente;
    case ElementoBarra::DeslizadorModelo:
        return principal->transparencia_modelo;
    // Every element other than the patient and model sliders ends here, so a further slider row
    // needs its own case or it would start with the nerves' value.
    default:
        return principal->transparencia_nervios;
    }
}

} // namespace

// Brings the sliders in line with the main view's transparencies after these change by some way
// other than the sliders. The sliders are looked up in the view that carries the 3D bar, which
// after a swap is not the main view.
void MostrarTransparenciasEnBarra3D(GLWidget* principal)
{
    GLWidget* k = principal ? principal->PortadoraBarra3D() : nullptr;
    if (!k)
        return;
    const struct {
        QSlider* deslizador;
        ElementoBarra elemento;
    } filas[] = {{k->slider_tom_paciente, ElementoBarra::DeslizadorPaciente},
                 {k->slider_tom_modelo, ElementoBarra::DeslizadorModelo},
                 {k->slider_nervio, ElementoBarra::DeslizadorNervio}};
    for (const auto& f : filas)
        if (f.deslizador) {
            // setValue emits valueChanged, which would send the value just read back through the
            // slider's connected slots. The blocker lasts for this one iteration.
            const QSignalBlocker bloqueo(f.deslizador);
            f.deslizador->setValue(ValorDeslizador(principal, f.elemento));
        }
}

// The measures are worked out from the window's metrics on each call and not kept here, so a bar
// expanded after the metrics change is laid out with the new ones.
MedidasBarra GLWidget::MedidasBarraVista(DisposicionBarra disposicion) const
{
    return MedidasDeBarra(depende_de->metricas, disposicion);
}

// Gives -1 for a view that is not one of the window's five; EscalaDeVista answers that index with
// null, so such a view has no zoom value to step.
int GLWidget::IndiceVista() const
{
    for (int i = 0; i < 5; ++i)
        if (depende_de->vistas[i] == this)
            return i;
    return -1;
}

// posicion_vista[0] holds the index of the view with the 3D bar, as CrearBarra3D stored it: after
// a swap with view 3 it is 3 and this returns vistas[3]. An index outside 0 to 4 gives null.
GLWidget* GLWidget::PortadoraBarra3D() const
{
    const int i = depende_de->posicion_vista[0];
    return i >= 0 && i < 5 ? depende_de->vistas[i] : nullptr;
}

// The same lookup for the axial bar: posicion_vista[2] is 2 while the axial view has its own bar,
// and 0 while the main view carries it.
GLWidget* GLWidget::PortadoraBarraAxial() const
{
    const int i = depende_de->posicion_vista[2];
    return i >= 0 && i < 5 ? depende_de->vistas[i] : nullptr;
}

// Derives the bar from the positions alone, with no look at the widgets. After a swap with view 3,
// posicion_vista[0] is 3 and posicion_vista[3] is 0: the main view gets the own bar of position 3,
// and view 3 meets both tests below and gets the 3D bar.
DisposicionBarra GLWidget::BarraQueLleva() const
{
    const int i = IndiceVista();
    const int principal = depende_de->posicion_vista[0];
    if (i == 0)
        return BarraPropia(principal);
    if (i > 0 && principal == i && depende_de->posicion_vista[i] != i)
        return DisposicionBarra::Barra3D;
    return BarraPropia(i);
}

bool GLWidget::BarraLlevadaDesplegada()
{
    return BarraDesplegada(BarraQueLleva());
}

// Returns just the widgets it hid, so that a caller can show those again without bringing up
// elements that were already hidden, such as the ones of a collapsed bar.
QList<QWidget*> GLWidget::OcultarBarraLlevada()
{
    QList<QWidget*> ocultos;
    const DisposicionBarra disposicion = BarraQueLleva();
    for (const FilaBarra& fila : TablaBarra(disposicion)) {
        QWidget* widget = WidgetBarra(disposicion, fila.elemento);
        // isVisibleTo asks whether the widget would show if this view did, so the answer holds
        // even while the view itself is hidden.
        if (widget && widget->isVisibleTo(this)) {
            widget->hide();
            ocultos << widget;
        }
    }
    return ocultos;
}

// Returns a reference because the callers both read and assign the flag. Each kind of bar has its
// own, so a view can keep the state of one while another is built.
bool& GLWidget::BarraDesplegada(DisposicionBarra disposicion)
{
    switch (disposicion) {
    case DisposicionBarra::Barra3D:
        return barra3d_desplegada;
    case DisposicionBarra::Axial:
        return barra_axial_desplegada;
    case DisposicionBarra::Auxiliar:
        break;
    }
    return barra_aux_desplegada;
}

// The result is indexed first by element and then by state: 0 for the normal picture, 1 for the
// lit one. The axial and auxiliary bars share one set, just as they share their widget fields, so
// a view holds one of the two at a time.
QPixmap (*GLWidget::ImagenesBarra(DisposicionBarra disposicion))[2]
{
    return disposicion == DisposicionBarra::Barra3D ? imagenes_barra3d : imagenes_barra;
}

// The single map from a table row to the view's field. Null means that the element does not belong
// to this bar or is not built, and callers skip it, which is how rows left out by FilaPresente are
// passed over later.
QWidget* GLWidget::WidgetBarra(DisposicionBarra disposicion, ElementoBarra elemento) const
{
    using E = ElementoBarra;
    if (disposicion == DisposicionBarra::Barra3D) {
        switch (elemento) {
        case E::Fondo: return fondo_barra3d;
        case E::MaxMin: return boton3d_maxmin;
        case E::LupaMas: return boton3d_lupa_mas;
        case E::LupaMenos: return boton3d_lupa_menos;
        case E::Maxilares: return boton3d_maxilares;
        case E::Controles: return boton3d_controles;
        case E::TomPaciente: return boton3d_tom_paciente;
        case E::DeslizadorPaciente: return slider_tom_paciente;
        case E::TomModelo: return boton3d_tom_modelo;
        case E::DeslizadorModelo: return slider_tom_modelo;
        case E::Nervio: return boton3d_nervio;
        case E::DeslizadorNervio: return slider_nervio;
        case E::Foto: return boton3d_foto;
        case E::Guia: return boton3d_gq;
        case E::Centrar: return boton3d_centrar;
        default: return nullptr;
        }
    }
    switch (elemento) {
    case E::Fondo: return fondo_barra;
    case E::MaxMin: return boton_maxmin;
    case E::LupaMas: return boton_lupa_mas;
    case E::LupaMenos: return boton_lupa_menos;
    case E::Cambiar: return boton_cambiar;
    case E::Controles: return boton_controles;
    case E::Foto: return boton_foto;
    case E::Regla: return boton_regla;
    case E::Poligonal: return disposicion == DisposicionBarra::Axial ? boton_poligonal : nullptr;
    default: return nullptr;
    }
}

// The cast gives null for a label, a slider or a missing widget alike, so one test is enough for
// the callers.
QPushButton* GLWidget::BotonBarra(DisposicionBarra disposicion, ElementoBarra elemento) const
{
    return qobject_cast<QPushButton*>(WidgetBarra(disposicion, elemento));
}

QPixmap GLWidget::CargarImagenBarra(const char* nombre, const MedidasBarra& medidas, QSize tamano)
{
    QPixmap imagen;
    // A missing picture is reported to the user and a null pixmap returned; the bar is still
    // built, with that element left without its image.
    if (!imagen.load(depende_de->ImagenComun(QString::fromLatin1(nombre)))) {
        depende_de->MostrarMensaje(depende_de->textos[TEXTO_TITULO_IMAGEN_FALTANTE],
                                   TextoImagenFaltante(QString::fromLatin1(nombre), depende_de->textos, CTD_TEXTOS));
        return imagen;
    }
    // A default QSize is invalid (-1 by -1) and asks for a size derived from the picture's own. A
    // valid size, such as the background's, is taken as it is, even if that distorts the picture.
    if (!tamano.isValid())
        tamano = medidas.Tamano(imagen.size());
    if (tamano.isEmpty())
        return QPixmap();
    return imagen.scaled(tamano, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Creates one widget for each row of the table that is present, stores it in its field, places it
// collapsed and connects it. The fields are overwritten without a look at what they hold, so an
// earlier bar of the same kind must first go through QuitarBarra.
void GLWidget::ConstruirBarra(DisposicionBarra disposicion, int rol)
{
    const bool es_3d = disposicion == DisposicionBarra::Barra3D;
    const MedidasBarra medidas = MedidasBarraVista(disposicion);
    BarraDesplegada(disposicion) = false;
    QPixmap (*imagenes)[2] = ImagenesBarra(disposicion);
    GLWidget* principal = depende_de->vistas[0];

    for (const FilaBarra& fila : TablaBarra(disposicion)) {
        if (!FilaPresente(fila, rol))
            continue;
        const int k = int(fila.elemento);
        const ColocacionElemento c = ColocarElemento(disposicion, fila.elemento, medidas, false);
        QWidget* widget = nullptr;
        switch (fila.clase) {
        case ClaseElemento::Fondo: {
            // The scaled background is kept in the view because DesplegarBarra sets it on the
            // label again.
            QPixmap& fondo = es_3d ? imagen_fondo_barra3d : imagen_fondo_barra;
            fondo = CargarImagenBarra(ImagenFondoBarra(disposicion, rol), medidas,
                                      QSize(medidas.ancho_barra, medidas.alto_barra));
            QLabel* l = new QLabel(this);
            l->setFrameStyle(QFrame::NoFrame);
            l->setAutoFillBackground(true);
            l->setStyleSheet(QString::fromLatin1(ESTILO_FONDO_BARRA));
            l->setPixmap(fondo);
            (es_3d ? fondo_barra3d : fondo_barra) = l;
            widget = l;
            break;
        }
        case ClaseElemento::Deslizador: {
            QSlider* s = new QSlider(Qt::Horizontal, this);
            // The range must come before the value, which QSlider clamps: against its default
            // range of 0 to 99, a transparency of 100 would become 99.
            s->setRange(0, 100);
            s->setPageStep(15);
            s->setTickInterval(15);
            s->setTickPosition(QSlider::TicksBelow);
            // The main view's value, set before the connection: no setter runs.
            s->setValue(ValorDeslizador(principal, fila.elemento));
            if (fila.elemento == ElementoBarra::DeslizadorPaciente)
                slider_tom_paciente = s;
            else if (fila.elemento == ElementoBarra::DeslizadorModelo)
                slider_tom_modelo = s;
            else
                slider_nervio = s;
            *BanderaDeslizador(this, fila.elemento) = false;
            widget = s;
            break;
        }
        case ClaseElemento::Boton: {
            if (fila.elemento == ElementoBarra::Maxilares) {
                // This button has four pictures where the others have two. P0Cambio picks from
                // imagenes_maxilares by the jaw mode, so the lit half of the usual pair is left
                // empty.
                for (int m = 0; m < 4; ++m)
                    imagenes_maxilares[m] = CargarImagenBarra(ImagenMaxilares(m), medidas);
                imagenes[k][0] = imagenes_maxilares[0];
                imagenes[k][1] = QPixmap();
            } else {
                imagenes[k][0] = CargarImagenBarra(fila.imagen, medidas);
                imagenes[k][1] = fila.imagen_encendida ? CargarImagenBarra(fila.imagen_encendida, medidas) : QPixmap();
            }
            QPushButton* b = new QPushButton(this);
            b->setIcon(QIcon(imagenes[k][0]));
            b->setStyleSheet(QString::fromLatin1(ESTILO_BOTON_BARRA));
            b->setIconSize(c.icono);
            b->setAutoRepeat(fila.auto_repeticion);
            b->setFlat(fila.plano);
            // Without focus, a click on the bar does not take the keyboard away from the widget
            // that has it.
            b->setFocusPolicy(Qt::NoFocus);
            b->setObjectName(QString::fromLatin1(fila.miembro));
            b->setToolTip(depende_de->textos[AyudaElementoBarra(fila.elemento)]);
            using E = ElementoBarra;
            // An element missing from this switch would be shown and connected but stored nowhere:
            // WidgetBarra could not find it, and QuitarBarra would leave it behind.
            switch (fila.elemento) {
            case E::MaxMin: (es_3d ? boton3d_maxmin : boton_maxmin) = b; break;
            case E::LupaMas: (es_3d ? boton3d_lupa_mas : boton_lupa_mas) = b; break;
            case E::LupaMenos: (es_3d ? boton3d_lupa_menos : boton_lupa_menos) = b; break;
            case E::Controles: (es_3d ? boton3d_controles : boton_controles) = b; break;
            case E::Foto: (es_3d ? boton3d_foto : boton_foto) = b; break;
            case E::Maxilares: boton3d_maxilares = b; break;
            case E::TomPaciente: boton3d_tom_paciente = b; break;
            case E::TomModelo: boton3d_tom_modelo = b; break;
            case E::Nervio: boton3d_nervio = b; break;
            case E::Guia: boton3d_gq = b; break;
            case E::Centrar: boton3d_centrar = b; break;
            case E::Cambiar: boton_cambiar = b; break;
            case E::Regla: boton_regla = b; break;
            case E::Poligonal: boton_poligonal = b; break;
            default: break;
            }
            widget = b;
            break;
        }
        }
        // Hidden elements get their place here too. DesplegarBarra later moves just the background
        // and the tab rows, so this position has to serve for the expanded bar as well.
        widget->setGeometry(c.rect);
        widget->setVisible(c.visible);
        Enlazar(this, fila, widget, rol, true);
    }
}

void GLWidget::QuitarBarra(DisposicionBarra disposicion)
{
    // The role has to lead Enlazar to the receivers used when the bar was built. For an auxiliary
    // bar that is the position CrearBarraAux stored, which stays right when the main view carries
    // the bar.
    const int rol = disposicion == DisposicionBarra::Axial ? 2 : posicion_barra;
    for (const FilaBarra& fila : TablaBarra(disposicion)) {
        QWidget* widget = WidgetBarra(disposicion, fila.elemento);
        if (!widget)
            continue;
        // Deletion is deferred, so the widget outlives this call; disconnecting now keeps it from
        // reaching its receivers in the meantime.
        Enlazar(this, fila, widget, rol, false);
        // The remover may run inside a signal of one of these buttons (the swap button):
        // hidden now, deleted once that signal has returned.
        widget->hide();
        widget->deleteLater();
    }
    // The fields are cleared at once, before the widgets are really deleted, because a new bar may
    // be built in the same swap and null is what the other methods read as not built. The second
    // branch serves the axial and auxiliary bars, which share their fields.
    if (disposicion == DisposicionBarra::Barra3D) {
        fondo_barra3d = nullptr;
        boton3d_maxmin = boton3d_lupa_mas = boton3d_lupa_menos = boton3d_maxilares = boton3d_controles = nullptr;
        boton3d_tom_paciente = boton3d_tom_modelo = boton3d_nervio = boton3d_gq = boton3d_foto = nullptr;
        boton3d_centrar = nullptr;
        slider_tom_paciente = slider_tom_modelo = slider_nervio = nullptr;
    } else {
        fondo_barra = nullptr;
        boton_maxmin = boton_lupa_mas = boton_lupa_menos = boton_cambiar = boton_controles = nullptr;
        boton_poligonal = boton_foto = boton_regla = nullptr;
    }
}

// Stores the new state, then asks ColocarElemento for the place and visibility of each widget
// built. Nothing is created or reconnected, so it can be called again with the same value.
void GLWidget::DesplegarBarra(DisposicionBarra disposicion, bool desplegar)
{
    const bool es_3d = disposicion == DisposicionBarra::Barra3D;
    BarraDesplegada(disposicion) = desplegar;
    const MedidasBarra medidas = MedidasBarraVista(disposicion);
    for (const FilaBarra& fila : TablaBarra(disposicion)) {
        QWidget* widget = WidgetBarra(disposicion, fila.elemento);
        if (!widget)
            continue;
        // Collapsing does not touch the slider flags, so a transparency slider that was open is
        // passed on as open when the bar expands again.
        const bool* bandera = BanderaDeslizador(this, fila.elemento);
        const ColocacionElemento c =
            ColocarElemento(disposicion, fila.elemento, medidas, desplegar, bandera && *bandera);
        if (fila.clase == ClaseElemento::Fondo) {
            QLabel* l = static_cast<QLabel*>(widget);
            l->setPixmap(es_3d ? imagen_fondo_barra3d : imagen_fondo_barra);
            l->setStyleSheet(QString::fromLatin1(ESTILO_FONDO_BARRA));
            widget->setGeometry(c.rect);
        } else if (fila.pestana) {
            // The cast relies on the table: a row marked as a tab has to be of the button class,
            // or ConstruirBarra would have made another widget for it.
            QPushButton* b = static_cast<QPushButton*>(widget);
            b->setIcon(QIcon(ImagenesBarra(disposicion)[int(fila.elemento)][desplegar ? 1 : 0]));
            b->setIconSize(c.icono);
            widget->setGeometry(c.rect);
        }
        // The other elements keep their place (a transparency button may be widened).
        widget->setVisible(c.visible);
    }
}

// posicion is the index of the view this runs on: 0 for the main view with its own bar, 1 to 4 for
// a view swapped with it. The role handed on stays 0 in both cases.
void GLWidget::CrearBarra3D(int posicion)
{
    panel_controles_visible = false;
    depende_de->posicion_vista[0] = posicion;
    ConstruirBarra(DisposicionBarra::Barra3D, 0);
}

// posicion is 2 on the axial view itself and 0 when the main view takes the bar, while the role
// stays 2. A new axial bar also ends polygonal mode and any measurement in progress in this view.
void GLWidget::CrearBarraAxial(int posicion)
{
    panel_controles_visible = false;
    depende_de->posicion_vista[2] = posicion;
    depende_de->modo_poligonal = false;
    estado_medicion = 0;
    ConstruirBarra(DisposicionBarra::Axial, 2);
    depende_de->MostrarEdicionArco();
}

// posicion is the bar's place and indice the view that carries it: (3, 0) puts the bar of position
// 3 on the main view, (3, 3) gives it back to view 3. Values out of range return before anything
// changes.
void GLWidget::CrearBarraAux(int posicion, int indice)
{
    if (posicion < 1 || posicion > 4 || indice < 0 || indice > 4)
        return;
    panel_controles_visible = false;
    // Kept for later: QuitarBarra takes its role from it and P4Cambio the view to swap.
    posicion_barra = posicion;
    depende_de->posicion_vista[posicion] = indice;
    if (posicion == 3 || posicion == 4)
        estado_medicion = 0;
    ConstruirBarra(DisposicionBarra::Auxiliar, posicion);
}

void GLWidget::DesconectarControlesP0()
{
    QuitarBarra(DisposicionBarra::Barra3D);
}

void GLWidget::DesconectarControlesP2()
{
    QuitarBarra(DisposicionBarra::Axial);
}

void GLWidget::DesconectarControlesP4()
{
    QuitarBarra(DisposicionBarra::Auxiliar);
}
