// Keys of the views: the Shift and Control flags the mouse handlers read, the display keys,
// the coupling mark removal, the implant visibility menu and the arrow moves and turns of the
// selected implant or pin.
#include <QKeyEvent>
#include <initializer_list>

#include "shell/window.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

namespace {

// Null entries are skipped, so callers can pass view pointers unchecked. The same view may come
// twice, as with {this, principal} in the main view: Qt merges repeated update() calls into one
// repaint.
void Repintar(std::initializer_list<GLWidget*> vistas)
{
    for (GLWidget* v : vistas)
        if (v)
            v->update();
}

// The main and axial views draw differently while Control and Shift are both held.
void RepintarCombinacion(Window* w)
{
    // The modifier keys are handled before keyPressEvent checks its window, so w can be null here.
    if (w)
        Repintar({w->glWidgetPrincipal, w->glWidgetAxial});
}

} // namespace

// Control with Left or Right is handled first and needs no selected object. Otherwise the arrows
// act on the selected object: plain arrows move it, Shift with Left or Right turns it.
void GLWidget::TeclaFlecha(int tecla)
{
    Window* w = depende_de;
    const bool horizontal = tecla == Qt::Key_Left || tecla == Qt::Key_Right;
    // Left and Down count as -1, Right and Up as +1.
    const int sentido = tecla == Qt::Key_Left || tecla == Qt::Key_Down ? -1 : 1;

    // Control with Left or Right turns the abutment of the designated placed implant.
    if (control_presionado && horizontal) {
        // The index must lie below both the placed count and the table size before it is used.
        const int i = w->indice_implante;
        if (i < 0 || i >= w->ctd_implantes || i >= CTD_IMPLANTES)
            return;
        // The sign is reversed: from 10, Left (sentido -1) gives 12 and Right gives 8.
        w->implantes[i].angulo_pilar -= 2.0f * sentido;
        w->ProyectoModificado(true);
        w->RepintarVistas();
        return;
    }

    const MarcoFlechas marco = MarcoDeFlechas(tipo_vista, resaltar_seccion, resaltar_tangencial);
    if (marco == MarcoFlechas::Ninguno)
        return;
    // Nothing below copies objeto back into the window, so the moves rely on ObjetoDe giving
    // access to the record itself, not to a copy.
    ObjetoFlechas objeto;
    bool agarre_a = false, agarre_b = false;
    const int i = w->indice_implante, j = w->indice_clip;
    // The implant is tested first: with a valid implant and a valid pin both selected, the arrows
    // act on the implant.
    if (w->implante_seleccionado && i >= 0 && i < w->ctd_implantes && i < CTD_IMPLANTES) {
        objeto = ObjetoDe(w->implantes[i]);
        agarre_a = w->agarre_implante_a;
        agarre_b = w->agarre_implante_b;
    } else if (w->clip_seleccionado && j >= 0 && j < w->ctd_clips && j < CTD_CLIPS) {
        objeto = ObjetoDe(w->clips[j]);
        agarre_a = w->agarre_clip_a;
        agarre_b = w->agarre_clip_b;
    } else {
        return;
    }
    float m, n;
    ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);

    if (!shift_presionado) {
        if (!horizontal) {
            // Up and Down change the height in the same way in every frame; the frame matters just
            // for Left and Right.
            objeto.posicion[2] += sentido * PASO_FLECHA;
        } else if (marco == MarcoFlechas::Seccion) {
            MoverEnSeccion(*w, *w, objeto.posicion, sentido);
        } else {
            // A refused move along the arch leaves without a repaint and without marking the
            // project as modified.
            if (!MoverAlArco(*w, *w, objeto.posicion, sentido))
                return;
        }
        // Every view that draws the object shows it where it now is.
        w->RepintarVistas();
        w->ProyectoModificado(true);
        return;
    }

    if (!horizontal)
        return;
    // The project is marked as modified only when GirarObjeto reports a turn; the repaint below
    // happens either way.
    if (GirarObjeto(objeto, marco, m, n, agarre_a, agarre_b, w->escala_mm, sentido))
        w->ProyectoModificado(true);
    w->RepintarVistas();
}

// Shift and Control are recorded first, even without a window. Other keys go through
// AccionDeTecla, and those without an action go to the base class, which by default ignores the
// event so that the parent widget can have it.
void GLWidget::keyPressEvent(QKeyEvent* e)
{
    Window* w = depende_de;
    const int tecla = e->key();
    if (tecla == Qt::Key_Shift) {
        // Key repeats send further presses while Shift is held; the old value limits the repaint
        // to the press that completes the combination.
        const bool antes = shift_presionado;
        shift_presionado = true;
        if (control_presionado && !antes)
            RepintarCombinacion(w);
        return;
    }
    if (tecla == Qt::Key_Control) {
        const bool antes = control_presionado;
        control_presionado = true;
        if (shift_presionado && !antes)
            RepintarCombinacion(w);
        return;
    }
    if (!w) {
        QOpenGLWidget::keyPressEvent(e);
        return;
    }
    GLWidget* principal = w->glWidgetPrincipal;
    switch (AccionDeTecla(tecla, shift_presionado, control_presionado, tipo_vista)) {
    case AccionTecla::Ninguna:
        QOpenGLWidget::keyPressEvent(e);
        return;
    case AccionTecla::FinoMenos:
    case AccionTecla::FinoMas:
        // Both cases run the same call: the Control flag, not the case label, tells
        // PasoCortesTecla which way to go.
        paso_cortes_fino = PasoCortesTecla(paso_cortes_fino, !control_presionado);
        break;
    case AccionTecla::GruesoMenos:
    case AccionTecla::GruesoMas:
        paso_cortes_grueso = PasoCortesTecla(paso_cortes_grueso, !control_presionado);
        break;
    case AccionTecla::SeparacionBaja:
    case AccionTecla::SeparacionSube: {
        if (!principal)
            break;
        const bool subir = tecla == Qt::Key_3;
        // Key 3 adds 0.01 and the other key of the pair takes 0.01 away. The limit must change
        // first, because separacion is computed from it.
        principal->limites[6] += subir ? 0.01f : -0.01f;
        principal->separacion =
            SeparacionNormalizada(principal->limites[6], principal->caja_volumen, principal->separacion);
        // The patient view gets copies of both values, so the limit and the separation agree in
        // the two views.
        if (GLWidget* paciente = w->glWidgetPaciente) {
            paciente->limites[6] = principal->limites[6];
            paciente->separacion = principal->separacion;
        }
        Repintar({this, principal});
        w->ProyectoModificado(true);
        break;
    }
    case AccionTecla::ModoSemiTexturas:
        CambiarModoSemiTexturas();
        Repintar({this, principal});
        break;
    case AccionTecla::BorrarMarcaPaciente:
        // Taking back the last mark just lowers the count, and the test for more than 0 keeps it
        // from going negative.
        if (w->marcando_paciente && w->marcas_paciente.ctd_marcas > 0) {
            --w->marcas_paciente.ctd_marcas;
            update();
        }
        break;
    case AccionTecla::BorrarMarcaElemento:
        if (w->marcando_elemento && w->marcas_elemento.ctd_marcas > 0) {
            --w->marcas_elemento.ctd_marcas;
            update();
        }
        break;
    case AccionTecla::VarianteImplantes:
        w->variante_dibujo_implantes = !w->variante_dibujo_implantes;
        w->RepintarVistas();
        break;
    case AccionTecla::Luz:
        w->angulo_luz = AnguloLuzTecla(w->angulo_luz, shift_presionado, w->posicion_luz);
        update();
        break;
    case AccionTecla::MenuVisibilidad:
        MenuVisibilidadImplantes();
        w->RepintarVistas();
        break;
    case AccionTecla::Consola:
        w->consola_activa = !w->consola_activa;
        w->MostrarPanelControl();
        break;
    case AccionTecla::SuavizarGuia:
        w->suavizar_guia = !w->suavizar_guia;
        w->RevisarVigenciaGuia();
        update();
        break;
    case AccionTecla::MallaAlambre:
        malla_alambre = !malla_alambre;
        break;
    case AccionTecla::OverlayMas:
    case AccionTecla::OverlayMenos:
        // Plus passes true; the other key of the pair passes false.
        intensidad_overlay = IntensidadOverlayTecla(intensidad_overlay, tecla == Qt::Key_Plus);
        update();
        break;
    case AccionTecla::Flechas:
        TeclaFlecha(tecla);
        break;
    }
    e->accept();
}

// Mouse events carry the real state of Shift. Taking it from them corrects a flag left over when
// the key was pressed or released while another widget had the focus.
void GLWidget::ShiftDelRaton(Qt::KeyboardModifiers modificadores)
{
    const bool shift = modificadores & Qt::ShiftModifier;
    if (shift_presionado != shift) {
        shift_presionado = shift;
        update();
    }
    // Shift is held in one coupling view at a time: the one under the mouse.
    Window* w = depende_de;
    if (!w || (tipo_vista != VISTA_ACOPLE_PACIENTE && tipo_vista != VISTA_ACOPLE_ELEMENTO))
        return;
    // The opposite coupling view may have seen the press of Shift but not its release, so its flag
    // is cleared from here.
    GLWidget* otra = tipo_vista == VISTA_ACOPLE_ELEMENTO ? w->glWidgetPaciente : w->glWidgetElemento;
    if (otra && otra != this && otra->shift_presionado) {
        otra->shift_presionado = false;
        otra->update();
    }
}

void GLWidget::keyReleaseEvent(QKeyEvent* e)
{
    // A held key's repeats come as release and press pairs: only the real release counts.
    if (e->isAutoRepeat()) {
        QOpenGLWidget::keyReleaseEvent(e);
        return;
    }
    Window* w = depende_de;
    const int tecla = e->key();
    if (tecla == Qt::Key_Shift) {
        const bool antes = shift_presionado;
        // Read before the flag is cleared: afterwards it could no longer be told that the
        // combination has just ended.
        const bool ambos = antes && control_presionado;
        shift_presionado = false;
        // These repaints depend on the window's modes, not on the view that got the key, and more
        // than one of them can apply.
        if (antes && w) {
            if (w->modo_limites && w->glWidgetPrincipal)
                w->glWidgetPrincipal->update();
            if (w->marcando_elemento && w->glWidgetElemento)
                w->glWidgetElemento->update();
            if (w->marcando_paciente && w->glWidgetPaciente)
                w->glWidgetPaciente->update();
        }
        if (ambos)
            RepintarCombinacion(w);
        return;
    }
    if (tecla == Qt::Key_Control) {
        const bool ambos = control_presionado && shift_presionado;
        control_presionado = false;
        if (ambos)
            RepintarCombinacion(w);
        return;
    }
    QOpenGLWidget::keyReleaseEvent(e);
}
