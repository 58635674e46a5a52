// Step toolbar state from the step-done flags, and the workspace timer.
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "shell/pasos.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Uses isHidden, which is the widget's own flag, and not isVisible, which is also false while a
// parent is not on screen. A toolbar read before the window is shown therefore still gives the
// state that was set. A missing widget counts as hidden.
bool Visible(const QWidget* w)
{
    return w && !w->isHidden();
}

bool Habilitado(const QWidget* w)
{
    return w && w->isEnabled();
}

void Mostrar(QWidget* w, bool visible)
{
    if (w)
        w->setVisible(visible);
}

void Habilitar(QWidget* w, bool habilitado)
{
    if (w)
        w->setEnabled(habilitado);
}

// The toolbar as it stands.
EstadoBarraPasos LeerBarra(const Window& w)
{
    EstadoBarraPasos e;
    for (int i = 0; i < 6; ++i) {
        e.brillo[i] = Visible(w.brillo_pasos[i]);
        e.avance[i] = Visible(w.avance_pasos[i]);
    }
    e.icono_nervio_izq = Visible(w.icono_nervio_izq);
    e.icono_nervio_der = Visible(w.icono_nervio_der);
    e.icono_paso3_1 = Visible(w.icono_paso3_1);
    e.icono_paso3_2 = Visible(w.icono_paso3_2);
    e.icono_agregar_implante = Visible(w.icono_agregar_implante);
    e.icono_limites_guia = Visible(w.icono_limites_guia);
    e.icono_crear_guia = Visible(w.icono_crear_guia);
    // One icon stands for the three report icons, since AplicarBarra sets them all from this one
    // flag.
    e.iconos_reportes = Visible(w.icono_reporte_rotulado);
    e.notas_visible = Visible(w.boton_notas);
    // The lit state of the notes button lives in a dynamic property on the widget, because an icon
    // cannot be asked which picture it holds. A property that was never set reads as false.
    e.notas_prendido = w.boton_notas && w.boton_notas->property("prendido").toBool();
    e.boton_paso3_visible = Visible(w.boton_paso3);
    e.boton_paso1 = Habilitado(w.boton_paso1);
    e.boton_nervio_der = Habilitado(w.boton_nervio_der);
    e.boton_nervio_izq = Habilitado(w.boton_nervio_izq);
    e.boton_notas = Habilitado(w.boton_notas);
    e.boton_paso3_1 = Habilitado(w.boton_paso3_1);
    e.boton_paso3_2 = Habilitado(w.boton_paso3_2);
    e.boton_agregar_clip = Habilitado(w.boton_agregar_clip);
    e.boton_agregar_implante = Habilitado(w.boton_agregar_implante);
    e.boton_clonar_implante = Habilitado(w.boton_clonar_implante);
    e.boton_accesorios = Habilitado(w.boton_accesorios);
    e.boton_limites_guia = Habilitado(w.boton_limites_guia);
    e.boton_crear_guia = Habilitado(w.boton_crear_guia);
    return e;
}

// The guide's part of `e` as the plan stands: no toolbar state offers more than it.
void AplicarGuia(const Window& w, const bool pasos[CTD_PASOS], EstadoBarraPasos* e)
{
    PasosGuia(e, pasos, w.guia_creada, w.GuiaDesactualizada(), w.ReportesAlDia());
}

// Brings the widgets to `e`, with the guide's part as the plan stands.
void AplicarBarra(Window* w, EstadoBarraPasos e)
{
    // The structure arrives by value, so the guide's part is overwritten on this copy and the
    // caller's one stays as it was. It has to come before the first widget is touched.
    AplicarGuia(*w, w->pasos, &e);
    for (int i = 0; i < 6; ++i) {
        Mostrar(w->brillo_pasos[i], e.brillo[i]);
        Mostrar(w->avance_pasos[i], e.avance[i]);
    }
    Mostrar(w->icono_nervio_izq, e.icono_nervio_izq);
    Mostrar(w->icono_nervio_der, e.icono_nervio_der);
    Mostrar(w->icono_paso3_1, e.icono_paso3_1);
    Mostrar(w->icono_paso3_2, e.icono_paso3_2);
    Mostrar(w->icono_agregar_implante, e.icono_agregar_implante);
    Mostrar(w->icono_limites_guia, e.icono_limites_guia);
    Mostrar(w->icono_crear_guia, e.icono_crear_guia);
    Mostrar(w->icono_reporte_rotulado, e.iconos_reportes);
    Mostrar(w->icono_reporte_materiales, e.iconos_reportes);
    Mostrar(w->icono_reporte_etiquetas, e.iconos_reportes);
    // A report button that looks off is off.
    for (QWidget* b : {w->boton_reporte_rotulado, w->boton_reporte_materiales, w->boton_reporte_etiquetas})
        Habilitar(b, e.iconos_reportes);
    if (w->boton_notas) {
        const bool prendido = w->boton_notas->property("prendido").toBool();
        // The icon is fetched only when the lit state changes or the button has no picture yet, so
        // the frequent refreshes of the bar do not load it again.
        if (prendido != e.notas_prendido || w->boton_notas->icon().isNull()) {
            const QIcon icono = w->IconoNotas(e.notas_prendido);
            if (!icono.isNull())
                w->boton_notas->setIcon(icono);
            w->boton_notas->setProperty("prendido", e.notas_prendido);
        }
    }
    Mostrar(w->boton_notas, e.notas_visible);
    Mostrar(w->boton_paso3, e.boton_paso3_visible);
    Habilitar(w->boton_paso1, e.boton_paso1);
    Habilitar(w->boton_nervio_der, e.boton_nervio_der);
    Habilitar(w->boton_nervio_izq, e.boton_nervio_izq);
    Habilitar(w->boton_notas, e.boton_notas);
    Habilitar(w->boton_paso3_1, e.boton_paso3_1);
    Habilitar(w->boton_paso3_2, e.boton_paso3_2);
    Habilitar(w->boton_agregar_clip, e.boton_agregar_clip);
    Habilitar(w->boton_agregar_implante, e.boton_agregar_implante);
    Habilitar(w->boton_clonar_implante, e.boton_clonar_implante);
    Habilitar(w->boton_accesorios, e.boton_accesorios);
    Habilitar(w->boton_limites_guia, e.boton_limites_guia);
    Habilitar(w->boton_crear_guia, e.boton_crear_guia);
    w->MostrarVigenciaGuia();
}

} // namespace

// The widgets themselves are the record of the bar: their state is read, corrected together with
// the step flags, and written back. With grabar false nothing is saved.
void Window::ActualizarPasos(bool grabar)
{
    EstadoBarraPasos e = LeerBarra(*this);
    CorregirPasos(pasos, modo_acople, &e);
    AplicarBarra(this, e);
    // Without a project folder there is nowhere to keep the flags.
    if (grabar && !carpeta_proyecto.isEmpty())
        GrabarBH();
}

// Runs the same corrections as ActualizarPasos but on copies, so asking changes neither the flags
// nor the widgets. The answer comes from the corrected state and not from what the icons show at
// the moment.
bool Window::ReportesDisponibles() const
{
    EstadoBarraPasos e = LeerBarra(*this);
    bool p[CTD_PASOS];
    std::copy(pasos, pasos + CTD_PASOS, p);
    CorregirPasos(p, modo_acople, &e);
    AplicarGuia(*this, p, &e);
    return HayProyectoAbierto() && e.iconos_reportes;
}

// Gathers what the loaded project really contains and lets PasosDelProyecto settle the flags from
// that and the saved ones. The arc, marks, implants and clips must be loaded before this call.
void Window::PasosAlAbrir()
{
    ContenidoProyecto c;
    c.arco = ctd_ptos > 0;
    c.nervios = HayMarcasNervio();
    c.complemento = es_protesis;
    if (es_protesis) {
        // The coupling as the guide builders take it.
        QByteArray texto;
        TransformacionAcople t;
        float rotacion[3] = {};
        // The coupling counts only if the file can be read and also parsed. The transformation and
        // rotation are thrown away here; only success matters.
        c.acople = LeerTextoProyecto("trt.txt", &texto) && LeerTransformacion(texto, "trt.txt", &t, rotacion, nullptr);
    }
    c.objetos = ctd_implantes > 0 || ctd_clips > 0;
    c.marcas_guia = ctd_marcas_guia > 0;
    bool guardados[CTD_PASOS];
    // The saved flags are copied because pasos is both the source and the destination of the next
    // call.
    std::copy(pasos, pasos + CTD_PASOS, guardados);
    PasosDelProyecto(c, modo_acople, guardados, pasos);
    ActualizarPasos(false);
}

void Window::MostrarEdicionArco()
{
    const bool editando = modo_poligonal;
    if (icono_paso1)
        icono_paso1->setVisible(editando);
    if (boton_paso1)
        boton_paso1->setChecked(editando);
    // The axial bar can be carried by a view other than the axial one, so the picture is changed
    // on whichever view carries it.
    GLWidget* portadora = glWidgetAxial ? glWidgetAxial->PortadoraBarraAxial() : nullptr;
    if (portadora && portadora->boton_poligonal)
        portadora->boton_poligonal->setIcon(
            QIcon(portadora->imagenes_barra[int(ElementoBarra::Poligonal)][editando ? 1 : 0]));
}

void Window::MostrarPaso(int paso, bool mostrar)
{
    // Steps count from 1 and the array from 0, so a bounded step of 3 reaches brillo_pasos[2].
    // Only this widget changes; the guide's rules are not applied as they are in MostrarPasos.
    Mostrar(brillo_pasos[AcotarPaso(paso) - 1], mostrar);
}

void Window::MostrarPasos(int desde, int hasta, bool mostrar)
{
    EstadoBarraPasos e = LeerBarra(*this);
    MostrarPasosEn(&e, desde, hasta, mostrar);
    AplicarBarra(this, e);
}

bool Window::HayMarcasNervio() const
{
    return glWidgetPrincipal && (glWidgetPrincipal->ctd_marcas_nervio[0] > 0 || glWidgetPrincipal->ctd_marcas_nervio[1] > 0);
}

// The state is set before the timer starts, as AtenderReloj chooses its action from it. The unique
// connection lets the timer be armed repeatedly without one tick being served twice.
void Window::ArmarReloj(int estado, int milisegundos)
{
    estado_reloj = estado;
    connect(reloj, &QTimer::timeout, this, &Window::AtenderReloj, Qt::UniqueConnection);
    reloj->start(milisegundos);
}

// Leaves paso_reloj untouched, which the arc step reads after disarming.
void Window::DesarmarReloj()
{
    disconnect(reloj, &QTimer::timeout, this, &Window::AtenderReloj);
    reloj->stop();
    estado_reloj = 0;
}

void Window::AtenderReloj()
{
    // Kept in a local because DesarmarReloj sets the member to 0, while the signal at the end must
    // still carry the state that was served.
    const int estado = estado_reloj;
    switch (AccionDeReloj(estado)) {
    case AccionReloj::Ninguna:
        // Leaves without emitting RelojAtendido, so listeners hear only of ticks that had an
        // action.
        return;
    case AccionReloj::Arco:
        // Applied once: the timer ends before the step, so a step that opens a dialog cannot
        // be served again.
        DesarmarReloj();
        if (glWidgetPrincipal)
            glWidgetPrincipal->EditarArcoYNervios(5, paso_reloj, 0, 0.0f, 0.0f);
        break;
    case AccionReloj::RotarZ:
        if (glWidgetAreaXY)
            glWidgetAreaXY->RotarPasoZ(estado);
        // Started again after the rotation, so the pause counts from the end of the step however
        // long it took, and the interval given to ArmarReloj holds for the first tick only.
        reloj->start(INTERVALO_ROTACION_MS);
        break;
    case AccionReloj::RotarX:
        if (glWidgetAreaYZ)
            glWidgetAreaYZ->RotarPasoX(estado);
        reloj->start(INTERVALO_ROTACION_MS);
        break;
    case AccionReloj::RotarY:
        if (glWidgetAreaXZ)
            glWidgetAreaXZ->RotarPasoY(estado);
        reloj->start(INTERVALO_ROTACION_MS);
        break;
    }
    // Comes after the action, so a listener finds the step already applied.
    emit RelojAtendido(estado);
}
