// The planning views on the workspace: layout, swaps into the main area, bars, application
// state and the small view slots of the toolbar and menus.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include "shell/console.h"
#include "shell/disposicion_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/objetos_vista.h"
#include "views/volumen_textura.h"

namespace {

void FijarRect(int destino[4], const int origen[4])
{
    for (int k = 0; k < 4; ++k)
        destino[k] = origen[k];
}

// Moves a view to an area and its control panel with it, and repaints both.
void Ubicar(GLWidget* v, const UbicacionVista& u)
{
    if (!v)
        return;
    v->setGeometry(u.area[0], u.area[1], u.area[2], u.area[3]);
    FijarRect(v->geometria_panel, u.panel);
    v->en_area_principal = u.en_area_principal;
    if (v->panel_controles) {
        v->panel_controles->setGeometry(u.panel[0], u.panel[1], u.panel[2], u.panel[3]);
        v->panel_controles->update();
    }
    v->update();
}

} // namespace

void Window::CrearPantallas()
{
    for (int k = 0; k < 4; ++k)
        tamano_panel[k] = TAMANO_PANEL[k];
    contenedor_vistas = this;
    escala_principal = escala_panoramica = escala_axial = escala_tangencial = 50;
    escala_seccion = 120;

    const DisposicionVistas d = CalcularDisposicionVistas(metricas);
    for (int k = 0; k < 5; ++k) {
        FijarRect(rect_area[k], d.rect_area[k]);
        FijarRect(rect_panel[k], d.rect_panel[k]);
    }
    const struct {
        GLWidget** vista;
        int tipo;
        const int* area;
        int panel;   // index of rect_panel, -1 none
    } filas[] = {
        {&glWidgetPanoramica, VISTA_PANORAMICA, d.rect_area[1], 1},
        {&glWidgetAxial, VISTA_AXIAL, d.rect_area[2], 2},
        {&glWidgetTangencial, VISTA_TANGENCIAL, d.rect_area[3], 3},
        {&glWidgetSeccion, VISTA_SECCION, d.rect_area[4], 4},
        {&glWidgetPaciente, VISTA_ACOPLE_PACIENTE, d.rect_acople[0], -1},
        {&glWidgetElemento, VISTA_ACOPLE_ELEMENTO, d.rect_acople[1], -1},
        {&glWidgetPrincipal, VISTA_PRINCIPAL, d.rect_area[0], 0},
    };
    for (const auto& f : filas) {
        GLWidget* v = new GLWidget(f.tipo, this);
        v->setParent(contenedor_vistas);
        v->setGeometry(f.area[0], f.area[1], f.area[2], f.area[3]);
        if (f.panel >= 0)
            FijarRect(v->geometria_panel, rect_panel[f.panel]);
        *f.vista = v;
    }
    for (GLWidget* v : {glWidgetPaciente, glWidgetElemento, glWidgetPrincipal})
        v->setMouseTracking(true);
    glWidgetPrincipal->en_area_principal = true;

    for (GLWidget* v : {glWidgetAxial, glWidgetPrincipal, glWidgetSeccion, glWidgetTangencial})
        connect(glWidgetPanoramica, &GLWidget::LimiteActualizado, v, &GLWidget::ActualizarLimites);
    for (GLWidget* v : {glWidgetPrincipal, glWidgetPanoramica})
        connect(glWidgetSeccion, &GLWidget::ActualizarDatosNervio, v, &GLWidget::DatosNervioActualizados);

    for (GLWidget* v : {glWidgetPrincipal, glWidgetPanoramica, glWidgetAxial, glWidgetTangencial, glWidgetSeccion,
                        glWidgetPaciente, glWidgetElemento})
        v->hide();
    vistas[0] = glWidgetPrincipal;
    vistas[1] = glWidgetPanoramica;
    vistas[2] = glWidgetAxial;
    vistas[3] = glWidgetTangencial;
    vistas[4] = glWidgetSeccion;
    for (int k = 0; k < 5; ++k)
        posicion_vista[k] = k;

    glWidgetPrincipal->CrearBarra3D(0);
    glWidgetSeccion->CrearBarraAux(4, 4);
    glWidgetTangencial->CrearBarraAux(3, 3);
    glWidgetPanoramica->CrearBarraAux(1, 1);
    glWidgetAxial->CrearBarraAxial(2);
    glWidgetAxial->setToolTip(textos[574]);   // names the panoramic slab's gesture
}

void Window::IntercambiarPanoramicaConPrincipal(int iCambiaPantalla)
{
    const int c = pantalla_intercambiada;
    const int n = SlotIntercambiado(c, iCambiaPantalla);
    if (n == 0 && c == 0)
        return;
    UbicacionVista u[5];
    UbicacionesVistas(rect_area, rect_panel, n, u);
    // The view of the slot in place goes home first; then the two views of the new swap move.
    if (c != 0)
        Ubicar(vistas[c], u[c]);
    if (n != 0)
        Ubicar(vistas[n], u[n]);
    Ubicar(vistas[0], u[0]);
    pantalla_intercambiada = n;
}

namespace {

// Repaints the workspace under a dialog (a message, a panel, Qt's own dialogs) as it hides:
// what the dialog covered is painted before the code that closed it goes on, so the display
// never keeps the dialog's picture while that code runs; the views then draw again.
class RepintarAlCerrar : public QObject
{
public:
    explicit RepintarAlCerrar(Window* w) : QObject(w), espacio(w) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Hide && qobject_cast<QDialog*>(objeto) && static_cast<QWidget*>(objeto)->isWindow()) {
            espacio->RepintarBajo(static_cast<QWidget*>(objeto)->frameGeometry());
            espacio->RepintarVistas();
        }
        return false;
    }

private:
    Window* espacio;
};

} // namespace

void Window::VigilarDialogos()
{
    if (repintar_al_cerrar)
        return;
    repintar_al_cerrar = new RepintarAlCerrar(this);
    qApp->installEventFilter(repintar_al_cerrar);
}

void Window::RepintarBajo(const QRect& global)
{
    if (!isVisible() || !updatesEnabled())
        return;
    const QRect zona = QRect(mapFromGlobal(global.topLeft()), global.size()) & rect();
    if (!zona.isEmpty())
        repaint(zona);
}

void Window::RepintarVistas()
{
    for (GLWidget* v : findChildren<GLWidget*>())
        if (v->isVisible())
            v->update();
}

void Window::RefrescarPantallas()
{
    if (!glWidgetPrincipal->en_area_principal) {
        if (glWidgetAxial->en_area_principal)
            glWidgetAxial->P2Cambio();
        else
            for (GLWidget* v : {glWidgetPanoramica, glWidgetSeccion, glWidgetTangencial})
                if (v->en_area_principal) {
                    v->P4Cambio();
                    break;
                }
    }
    glWidgetPrincipal->DesconectarControlesP0();
    glWidgetAxial->DesconectarControlesP2();
    glWidgetTangencial->DesconectarControlesP4();
    glWidgetPanoramica->DesconectarControlesP4();
    glWidgetSeccion->DesconectarControlesP4();
    glWidgetPrincipal->CrearBarra3D(0);
    glWidgetSeccion->CrearBarraAux(4, 4);
    glWidgetTangencial->CrearBarraAux(3, 3);
    glWidgetPanoramica->CrearBarraAux(1, 1);
    glWidgetAxial->CrearBarraAxial(2);
}

namespace {

// Collapses (0) or expands (1) the bar of `layout` (0 3D, 2 axial, other auxiliary) on `v`;
// any other value leaves it.
void FijarBarra(GLWidget* v, int layout, int valor)
{
    if (valor != 0 && valor != 1)
        return;
    v->DesplegarBarra(BarraPropia(layout), valor == 1);
}

} // namespace

void Window::FijarMaxMinPantallas(int principal, int axial, int panoramica, int tangencial, int seccion)
{
    // The main view carries the bar of the role it stands in.
    const int rol_principal = posicion_vista[0];
    FijarBarra(vistas[0], rol_principal == 0 ? 0 : (rol_principal == 2 ? 2 : 1), principal);
    // The others: their own bar at home, the 3D bar in the main area.
    const struct { int valor; int casa; } filas[] = {{axial, 2}, {tangencial, 3}, {panoramica, 1}, {seccion, 4}};
    for (const auto& f : filas) {
        GLWidget* v = vistas[f.casa];
        if (posicion_vista[f.casa] == f.casa)
            FijarBarra(v, f.casa == 2 ? 2 : 1, f.valor);
        else if (posicion_vista[0] == f.casa)
            FijarBarra(v, 0, f.valor);
    }
}

void Window::DesplegarBarrasAlAbrir(bool recordadas)
{
    std::array<int, 5> guardado{-1, -1, -1, -1, -1};
    for (int i = 0; i < 5; ++i)
        if (vistas[i])
            guardado[i] = vistas[i]->barra_guardada;
    const std::array<int, 5> ninguno{-1, -1, -1, -1, -1};
    const std::array<int, 5> dejado = recordadas ? barras_recordadas.value(carpeta_proyecto, ninguno) : ninguno;
    const std::array<int, 5> a = ArgumentosMaxMin(BarrasAlAbrir(dejado, guardado));
    FijarMaxMinPantallas(a[0], a[1], a[2], a[3], a[4]);
    barras_al_abrir_puestas = true;
}

void Window::RecordarBarras()
{
    if (!barras_al_abrir_puestas || carpeta_proyecto.isEmpty())
        return;
    std::array<int, 5> estado{};
    for (int i = 0; i < 5; ++i)
        estado[i] = vistas[i] && vistas[i]->BarraLlevadaDesplegada() ? 1 : 0;
    barras_recordadas.insert(carpeta_proyecto, estado);
    barras_al_abrir_puestas = false;
}

void Window::OcultarPantallas()
{
    if (pantalla_intercambiada != 0)
        IntercambiarPanoramicaConPrincipal(pantalla_intercambiada);
    for (GLWidget* v : {glWidgetAxial, glWidgetSeccion, glWidgetTangencial, glWidgetPanoramica, glWidgetPrincipal})
        if (v->panel_controles && v->panel_controles->isVisible())
            v->panel_controles->hide();
    for (GLWidget* v : {glWidgetPrincipal, glWidgetPanoramica, glWidgetAxial, glWidgetTangencial, glWidgetSeccion,
                        glWidgetPaciente, glWidgetElemento})
        v->hide();
}

bool Window::ActualizarEstadoProyecto(bool proyecto_nuevo)
{
    const bool abierto = estado_aplicacion != 0;
    // The report buttons follow the steps (Window::ActualizarPasos).
    for (QPushButton* b : {boton_paso3, boton_nervio_izq, boton_nervio_der, boton_agregar_implante, boton_accesorios,
                           boton_clonar_implante})
        if (b)
            b->setEnabled(abierto);
    if (!abierto)
        for (QPushButton* b : {boton_reporte_rotulado, boton_reporte_materiales, boton_reporte_etiquetas})
            if (b)
                b->setEnabled(false);
    for (QAction* a : {accion_nuevo_proyecto, accion_abrir_proyecto, accion_proyectos_recientes})
        if (a)
            a->setEnabled(!abierto);
    if (accion_cerrar_proyecto)
        accion_cerrar_proyecto->setEnabled(abierto);
    // Save follows the modified flag in both states.
    if (accion_guardar_proyecto)
        accion_guardar_proyecto->setEnabled(proyecto_modificado);

    if (!abierto) {
        ventana_principal->show();
        if (fondo_pasos)
            fondo_pasos->update();
        return true;
    }

    delete menu_proyecto;
    menu_proyecto = nullptr;
    const QString titulo = QStringLiteral("|    (") + codigo_proyecto.trimmed() + QStringLiteral(") ") + textos[169] +
                           QLatin1Char(' ') + apellido_nombre.trimmed() + QStringLiteral(" - ") + textos[170] +
                           QLatin1Char(' ') + odontologo.trimmed() + QStringLiteral(" - ") + fecha_proyecto +
                           QLatin1Char('(') + hora_proyecto.toString(QStringLiteral("H:mm")) + QStringLiteral(") |");
    menu_proyecto = barra_menu->addMenu(titulo);
    menu_ayuda->setStyleSheet(QStringLiteral(
        "background-color: black;color: white;selection-color: white;selection-background-color: grey;"));

    barra_progreso->setLabelText(textos[451]);
    barra_progreso->setValue(0);
    barra_progreso->show();
    glWidgetPrincipal->ReiniciarPoligonal();
    barra_progreso->setValue(20);
    const struct { GLWidget* vista; int valor; } filas[] = {
        {glWidgetPrincipal, -1}, {glWidgetPanoramica, 40}, {glWidgetAxial, 60}, {glWidgetTangencial, -1},
        {glWidgetSeccion, 80},   {glWidgetPaciente, -1},   {glWidgetElemento, 90},
    };
    for (const auto& f : filas) {
        f.vista->show();
        f.vista->hide();
        if (!f.vista->InicializarVista()) {
            // The progress dialog is modal: it must not block the Close the user is sent to.
            barra_progreso->hide();
            return false;
        }
        if (f.valor >= 0)
            barra_progreso->setValue(f.valor);
    }
    // Before the first frame: the main view read the framing top. A new project, or one whose
    // cut was never saved, cuts the volume's middle; a cut kept outside the volume (a black
    // axial view) is brought inside.
    const float* caja = glWidgetPanoramica->caja_volumen;
    FijarCorteAxial(proyecto_nuevo || !glWidgetPanoramica->corte_axial_leido
                        ? CorteAxialMedio(caja)
                        : CorteAxialEnVolumen(glWidgetPanoramica->limites[4], caja));
    for (GLWidget* v : vistas)
        v->show();
    barra_progreso->setValue(98);
    QThread::msleep(25);
    barra_progreso->hide();
    if (boton_nervio_izq)
        boton_nervio_izq->show();
    if (boton_nervio_der)
        boton_nervio_der->show();
    return true;
}

void Window::FijarCorteAxial(float valor)
{
    for (GLWidget* v : {glWidgetPanoramica, glWidgetAxial, glWidgetPrincipal, glWidgetSeccion, glWidgetTangencial})
        if (v)
            v->limites[4] = valor;
}

void Window::Accesorios()
{
    if (ocupado)
        return;
    ver_accesorios = !ver_accesorios;
    for (GLWidget* v : {glWidgetPrincipal, glWidgetSeccion, glWidgetTangencial})
        if (v)
            v->update();
}

void Window::AgregarClip()
{
    if (ocupado)
        return;
    if (modo_agregar_clip) {
        modo_agregar_clip = false;
        for (GLWidget* v : {glWidgetPrincipal, glWidgetSeccion, glWidgetTangencial})
            v->setCursor(Qt::ArrowCursor);
        return;
    }
    ProyectoModificado(true);
    modo_agregar_clip = true;
    // The main view's press handler places the pin in this mode.
    QMouseEvent presion(QEvent::MouseButtonPress, QPointF(0, 0), Qt::AllButtons, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(glWidgetPrincipal, &presion);
}

void Window::MarcarArcoPanoramico()
{
    glWidgetAxial->Poligonal();
}

void Window::onAddVisualizacionPanel()
{
    if (ocupado)
        return;
    accion_lista_implantes->setChecked(false);
    glWidgetPrincipal->MenuVisibilidadImplantes();
    glWidgetPrincipal->update();
}

void Window::onAddVisualizacionErrores()
{
    if (ocupado)
        return;
    ver_distancias = !ver_distancias;
    consola_activa = ver_distancias;
    MostrarPanelControl();
    // The warning lines appear or go at once.
    if (glWidgetPrincipal)
        glWidgetPrincipal->update();
}

void Window::MostrarPanelControl()
{
    if (!consola_distancias)
        return;
    if (consola_activa) {
        // It opens on the present state, not on the last frame's.
        if (glWidgetPrincipal)
            glWidgetPrincipal->EvaluarDistancias();
        consola_distancias->show();
    } else {
        consola_distancias->hide();
    }
}
