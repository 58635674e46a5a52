// The slots of the view control bars: collapse and expand, zoom, swap with the main view,
// control panel, transparency sliders, guide display and jaw display.
#include <QDialog>
#include <QLabel>
#include <QOpenGLShaderProgram>
#include <QPushButton>
#include <QSlider>

#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The window's zoom value of a view index.
int* EscalaDeVista(Window* w, int indice)
{
    // Returns a pointer so that the zoom step is written straight into the window. The value goes
    // with the view and not with the bar: a main view carrying the axial bar still changes
    // escala_principal.
    switch (indice) {
    case 0: return &w->escala_principal;
    case 1: return &w->escala_panoramica;
    case 2: return &w->escala_axial;
    case 3: return &w->escala_tangencial;
    case 4: return &w->escala_seccion;
    default: return nullptr;
    }
}

} // namespace

// --- Collapse and expand ---

void GLWidget::P0MaxMin()
{
    // Toggles from this view's own flag and moves this view's own widgets, so it has to run on the
    // view that carries the 3D bar.
    DesplegarBarra(DisposicionBarra::Barra3D, !barra3d_desplegada);
}

void GLWidget::P2MaxMin()
{
    DesplegarBarra(DisposicionBarra::Axial, !barra_axial_desplegada);
}

void GLWidget::P4MaxMin()
{
    DesplegarBarra(DisposicionBarra::Auxiliar, !barra_aux_desplegada);
}

// --- Zoom ---

void GLWidget::PresionarLupa(DisposicionBarra disposicion, bool acercar)
{
    const ElementoBarra elemento = acercar ? ElementoBarra::LupaMas : ElementoBarra::LupaMenos;
    // A missing button just skips the picture; the zoom step below still takes place.
    if (QPushButton* b = BotonBarra(disposicion, elemento)) {
        b->setIcon(QIcon(ImagenesBarra(disposicion)[int(elemento)][1]));
        b->setStyleSheet(QString::fromLatin1(ESTILO_BOTON_BARRA));
        // A wheel step over a collapsed bar must not bring the button up alone.
        b->setVisible(BarraDesplegada(disposicion));
    }
    const int portadora = IndiceVista();
    int* valor = EscalaDeVista(depende_de, portadora);
    if (!valor)
        return;
    *valor = PasoZoom(disposicion, portadora, *valor, acercar);
    // Zooming may switch to the coarse slice step until SoltarLupa puts the fine one back. It is
    // set before setEscala, so anything that call starts already finds the coarse step.
    if (PasoCortesPorZoom(disposicion, portadora, false) == CambioPasoCortes::Grueso)
        paso_cortes = paso_cortes_grueso;
    setEscala(*valor);
}

// The counterpart of PresionarLupa: it restores the normal picture and, where the rule asks for
// it, the fine slice step. The zoom value itself is left as the press set it.
void GLWidget::SoltarLupa(DisposicionBarra disposicion, bool acercar)
{
    const ElementoBarra elemento = acercar ? ElementoBarra::LupaMas : ElementoBarra::LupaMenos;
    if (QPushButton* b = BotonBarra(disposicion, elemento)) {
        b->setIcon(QIcon(ImagenesBarra(disposicion)[int(elemento)][0]));
    }
    if (PasoCortesPorZoom(disposicion, IndiceVista(), true) == CambioPasoCortes::Fino)
        paso_cortes = paso_cortes_fino;
}

void GLWidget::P0LupaMas() { PresionarLupa(DisposicionBarra::Barra3D, true); }
void GLWidget::P2LupaMas() { PresionarLupa(DisposicionBarra::Axial, true); }
void GLWidget::P4LupaMas() { PresionarLupa(DisposicionBarra::Auxiliar, true); }
void GLWidget::P0LupaMas_abandona() { SoltarLupa(DisposicionBarra::Barra3D, true); }
void GLWidget::P2LupaMas_abandona() { SoltarLupa(DisposicionBarra::Axial, true); }
void GLWidget::P4LupaMas_abandona() { SoltarLupa(DisposicionBarra::Auxiliar, true); }
void GLWidget::P0LupaMenos() { PresionarLupa(DisposicionBarra::Barra3D, false); }
void GLWidget::P2LupaMenos() { PresionarLupa(DisposicionBarra::Axial, false); }
void GLWidget::P4LupaMenos() { PresionarLupa(DisposicionBarra::Auxiliar, false); }
void GLWidget::P0LupaMenos_abandona() { SoltarLupa(DisposicionBarra::Barra3D, false); }
void GLWidget::P2LupaMenos_abandona() { SoltarLupa(DisposicionBarra::Axial, false); }
void GLWidget::P4LupaMenos_abandona() { SoltarLupa(DisposicionBarra::Auxiliar, false); }

// --- Swapping a view with the main view ---

void GLWidget::IntercambiarConPrincipal(int rol)
{
    Window* w = depende_de;
    // The positions are copied first and the decision is taken on that copy, before any bar is
    // touched. An empty slot counts as bar position 0.
    EstadoIntercambio estado;
    for (int i = 0; i < 5; ++i) {
        estado.posicion_vista[i] = w->posicion_vista[i];
        estado.posicion_barra[i] = w->vistas[i] ? w->vistas[i]->posicion_barra : 0;
    }
    const DecisionIntercambio d = DecidirIntercambio(estado, rol);
    GLWidget* principal = w->vistas[0];
    // Null for a role outside 1 to 4. The two swapping cases below use it and the main view
    // directly, so DecidirIntercambio may choose them only for a role whose view exists.
    GLWidget* vista = rol >= 1 && rol <= 4 ? w->vistas[rol] : nullptr;
    const DisposicionBarra propia = BarraPropia(rol);
    bool a = false, b = false;
    switch (d.accion) {
    case AccionIntercambio::Ninguna:
        return;
    case AccionIntercambio::Rechazar:
        w->MostrarMensaje(w->textos[TEXTO_TITULO_INTERCAMBIO], w->textos[TEXTO_INTERCAMBIO_RECHAZADO]);
        return;
    case AccionIntercambio::Intercambiar:
        // New bars are built collapsed, so the old states are read here and applied at the end: a
        // comes from the main view, b from the other one.
        a = principal->barra3d_desplegada;
        b = vista->BarraDesplegada(propia);
        vista->QuitarBarra(propia);
        principal->DesconectarControlesP0();
        // For role 3, the main view stores posicion_vista[3] = 0 and the other view then
        // posicion_vista[0] = 3, the pair by which BarraQueLleva recognises a swap.
        if (rol == 2)
            principal->CrearBarraAxial(0);
        else
            principal->CrearBarraAux(rol, 0);
        vista->CrearBarra3D(rol);
        break;
    case AccionIntercambio::Devolver:
        a = principal->BarraDesplegada(propia);
        b = vista->barra3d_desplegada;
        principal->QuitarBarra(propia);
        vista->DesconectarControlesP0();
        // Undoes the swap in the stored positions too: for role 3, posicion_vista[0] goes back to
        // 0 and posicion_vista[3] to 3.
        principal->CrearBarra3D(0);
        if (rol == 2)
            vista->CrearBarraAxial(2);
        else
            vista->CrearBarraAux(rol, rol);
        break;
    }
    w->IntercambiarPanoramicaConPrincipal(rol);
    const std::array<int, 5> m = DespliegueTrasIntercambio(rol, a, b);
    w->FijarMaxMinPantallas(m[0], m[1], m[2], m[3], m[4]);
}

void GLWidget::P2Cambio()
{
    IntercambiarConPrincipal(2);
}

void GLWidget::P4Cambio()
{
    // The stored position is used because the view's index would not do: a main view carrying the
    // bar of position 3 has index 0.
    IntercambiarConPrincipal(posicion_barra);
}

// --- Control panel ---

void GLWidget::AlternarPanelBarra(DisposicionBarra disposicion)
{
    // The flag changes even when the button or the panel does not exist. Building a bar sets it
    // back to false, so a new bar starts from the closed state.
    panel_controles_visible = !panel_controles_visible;
    if (QPushButton* b = BotonBarra(disposicion, ElementoBarra::Controles)) {
        // The set of the axial and auxiliary bars is read directly, since the two slots below pass
        // no other kind.
        b->setIcon(QIcon(imagenes_barra[int(ElementoBarra::Controles)][panel_controles_visible ? 1 : 0]));
        b->setStyleSheet(QString::fromLatin1(ESTILO_BOTON_BARRA));
        b->show();
    }
    if (panel_controles)
        panel_controles->setVisible(panel_controles_visible);
}

void GLWidget::P2Control()
{
    AlternarPanelBarra(DisposicionBarra::Axial);
}

void GLWidget::P4Control()
{
    AlternarPanelBarra(DisposicionBarra::Auxiliar);
}

// --- Transparency sliders of the 3D bar (called on the main view) ---

void GLWidget::AlternarDeslizador(ElementoBarra boton)
{
    // The slot runs on the main view, but buttons, sliders, pictures and flags are those of the
    // carrier, so everything below goes through k.
    GLWidget* k = PortadoraBarra3D();
    if (!k)
        return;
    bool* bandera = nullptr;
    QSlider* deslizador = nullptr;
    switch (boton) {
    case ElementoBarra::TomPaciente:
        bandera = &k->slider_tom_paciente_visible;
        deslizador = k->slider_tom_paciente;
        break;
    case ElementoBarra::TomModelo:
        bandera = &k->slider_tom_modelo_visible;
        deslizador = k->slider_tom_modelo;
        break;
    default:
        bandera = &k->slider_nervio_visible;
        deslizador = k->slider_nervio;
        break;
    }
    QPushButton* b = k->BotonBarra(DisposicionBarra::Barra3D, boton);
    // Leaving before the flag changes keeps the flag in step with what the bar shows.
    if (!b || !deslizador)
        return;
    // Takes the present flag and returns the whole next state: picture, button size and slider
    // visibility. The flag stored from it is what DesplegarBarra reads to show the slider again
    // after a collapse.
    const EstadoTransparencia e =
        AlternarTransparencia(boton, k->MedidasBarraVista(DisposicionBarra::Barra3D), *bandera);
    *bandera = e.encendido;
    b->setIcon(QIcon(k->imagenes_barra3d[int(boton)][e.encendido ? 1 : 0]));
    b->setIconSize(e.icono);
    b->setGeometry(e.boton);
    b->show();
    deslizador->setVisible(e.deslizador_visible);
    // The slider lies over the widened button.
    deslizador->raise();
}

void GLWidget::P0Transp_tom_pac()
{
    AlternarDeslizador(ElementoBarra::TomPaciente);
}

void GLWidget::P0Transp_tom_mod()
{
    AlternarDeslizador(ElementoBarra::TomModelo);
}

void GLWidget::P0Transp_curva()
{
    AlternarDeslizador(ElementoBarra::Nervio);
}

// --- Guide and jaw display ---

void GLWidget::VisualizarGQ()
{
    Window* w = depende_de;
    w->ver_guia = !w->ver_guia;
    // The views are repainted before the button is looked up, so the guide's display changes even
    // if no view carries the 3D bar.
    w->RepintarVistas();
    GLWidget* k = PortadoraBarra3D();
    if (!k || !k->boton3d_gq)
        return;
    k->boton3d_gq->setIcon(QIcon(k->imagenes_barra3d[int(ElementoBarra::Guia)][w->ver_guia ? 1 : 0]));
    k->boton3d_gq->show();
}

void GLWidget::CambiarModoSemiTexturas()
{
    Window* w = depende_de;
    GLWidget* principal = w->vistas[0];
    if (!principal)
        return;
    // The main view's mode is the reference: the next one is worked out from it and then copied to
    // the patient's coupling view.
    const int modo = SiguienteModoMaxilares(principal->modo_semi_texturas);
    principal->modo_semi_texturas = modo;
    if (w->glWidgetPaciente)
        w->glWidgetPaciente->modo_semi_texturas = modo;
    // Into the programs at once: a pass that does not send the mode (the model's) must not
    // draw the next frame with the old one.
    for (GLWidget* v : {principal, w->glWidgetPaciente}) {
        // A view without program or context is passed over; it has the new mode in its field, and
        // its passes send it when they call EnviarModoMaxilares.
        if (!v || !v->programa_shader || !v->context())
            continue;
        // A uniform is set on the program bound in the current context, so each view needs its own
        // context made current first.
        v->makeCurrent();
        v->programa_shader->bind();
        v->programa_shader->setUniformValue(v->loc_ver_semi_texturas, modo);
        v->programa_shader->release();
        v->doneCurrent();
    }
}

void GLWidget::P0Cambio()
{
    Window* w = depende_de;
    GLWidget* principal = w->vistas[0];
    if (!principal)
        return;
    CambiarModoSemiTexturas();
    const int modo = principal->modo_semi_texturas;
    // The mode belongs to the main view, but the button and its four pictures are this view's. The
    // mode indexes those pictures, so it has to stay within 0 to 3.
    if (boton3d_maxilares) {
        // The place is asked for as if the bar were expanded, whatever its state, because
        // DesplegarBarra does not move this button later. Visibility alone follows the flag.
        const ColocacionElemento c = ColocarElemento(DisposicionBarra::Barra3D, ElementoBarra::Maxilares,
                                                     MedidasBarraVista(DisposicionBarra::Barra3D), true);
        boton3d_maxilares->setIcon(QIcon(imagenes_maxilares[modo]));
        boton3d_maxilares->setStyleSheet(QString::fromLatin1(ESTILO_BOTON_BARRA));
        boton3d_maxilares->setIconSize(c.icono);
        boton3d_maxilares->setGeometry(c.rect);
        boton3d_maxilares->setVisible(barra3d_desplegada);
    }
    principal->update();
    if (w->glWidgetPaciente)
        w->glWidgetPaciente->update();
    if (w->vistas[1])
        w->vistas[1]->update();
}
