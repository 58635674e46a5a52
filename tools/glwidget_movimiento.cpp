// Mouse move and wheel of the views: focus and plane highlight, the searches under the mouse,
// the drags a press started (rotation, pan, implant and pin drags, the arch tool's drags) and
// the wheel's arch steps, section half-lengths and zoom.
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <initializer_list>

#include "registration/dialogos_acople.h"
#include "shell/window.h"
#include "tools/coordenadas_raton.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"

namespace {

void Repintar(std::initializer_list<GLWidget*> vistas)
{
    for (GLWidget* v : vistas)
        if (v)
            v->update();
}

// Position of the selected implant (implante) or pin being dragged; null when the selection
// designates no placed record.
float* PosicionArrastrada(Window* w, bool implante)
{
    if (implante) {
        const int i = w->indice_implante;
        return i >= 0 && i < w->ctd_implantes && i < CTD_IMPLANTES ? w->implantes[i].posicion : nullptr;
    }
    const int j = w->indice_clip;
    return j >= 0 && j < w->ctd_clips && j < CTD_CLIPS ? w->clips[j].posicion : nullptr;
}

bool EsVista3D(int tipo)
{
    return tipo == VISTA_PRINCIPAL || tipo == VISTA_ACOPLE_PACIENTE || tipo == VISTA_ACOPLE_ELEMENTO;
}

} // namespace

void GLWidget::mouseMoveEvent(QMouseEvent* e)
{
    Window* w = depende_de;
    if (!w) {
        QOpenGLWidget::mouseMoveEvent(e);
        return;
    }
    const int tipo = tipo_vista;
    const bool izquierdo = e->buttons() & Qt::LeftButton;

    if ((tipo >= VISTA_PRINCIPAL && tipo <= VISTA_SECCION) || tipo == VISTA_ACOPLE_PACIENTE ||
        tipo == VISTA_ACOPLE_ELEMENTO)
        setFocus(Qt::MouseFocusReason);

    // The coupling views draw their mark candidate while Shift is held over them, and so does
    // the main view its boundary-mark candidate: Shift is read from the move, which knows it
    // even when the key went down while another widget had the focus.
    if (tipo == VISTA_ACOPLE_PACIENTE || tipo == VISTA_ACOPLE_ELEMENTO || (tipo == VISTA_PRINCIPAL && w->modo_limites))
        ShiftDelRaton(e->modifiers());

    // The main view highlights the plane of the view under the mouse; it repaints only when
    // the highlight changes.
    GLWidget* principal = w->glWidgetPrincipal;
    if (principal && (tipo == VISTA_TANGENCIAL || tipo == VISTA_SECCION)) {
        const bool tangencial = tipo == VISTA_TANGENCIAL;
        if (principal->resaltar_tangencial != tangencial || principal->resaltar_seccion != !tangencial) {
            principal->resaltar_tangencial = tangencial;
            principal->resaltar_seccion = !tangencial;
            Repintar({principal, this});
        }
    }

    float ancho = 0.0f, alto = 0.0f;
    TamanoVista(&ancho, &alto);
    const int mx = RedondearMovimiento(e->localPos().x());
    const int my = RedondearMovimiento(e->localPos().y());
    const PosicionRaton p = MapearRatonVista(mx, my);
    const int dx = mx - ultima_pos_raton[0];
    const int dy = my - ultima_pos_raton[1];

    // Candidates under the mouse.
    if (tipo == VISTA_PRINCIPAL && shift_presionado && w->colocando_rotulo)
        BuscarCursorRotulo(p.X, p.Y);
    if (tipo == VISTA_ACOPLE_PACIENTE && w->marcando_paciente)
        BuscarCursorPaciente(p.X, p.Y);
    if (tipo == VISTA_ACOPLE_ELEMENTO && w->marcando_elemento)
        BuscarCursorElemento(p.X, p.Y);
    const bool limites_guia = tipo == VISTA_PRINCIPAL && shift_presionado && w->modo_limites;
    // The candidate shows at the next frame: a burst of moves draws once, and the presses
    // behind it wait for no frame of their own.
    if (limites_guia && BuscarCursorGuia(p.X, p.Y))
        update();

    // A measurement in progress owns the moves.
    if (estado_medicion > 0) {
        MovimientoMedicion(p.x, p.y);
        return;
    }

    if (tipo == VISTA_SECCION) {
        const bool implante = w->arrastre_implante_seccion;
        if (implante || w->arrastre_clip_seccion) {
            float m, n;
            ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
            const float u = SeccionEspejada(m) ? -p.x : p.x;
            if (float* pos = PosicionArrastrada(w, implante)) {
                PuntoSeccionAVolumen(u, p.y, &pos[0], &pos[1], &pos[2]);
                Repintar({principal, w->glWidgetTangencial, this});
                w->ProyectoModificado(true);
                arrastrando = true;
            }
            return;
        }
        if (estado_arrastre > 0) {
            PasoPan(centro_pan, dx, dy, ancho, alto, 2.0f);
            paso_cortes = paso_cortes_fino;
            update();
            ultima_pos_raton[0] = mx;
            ultima_pos_raton[1] = my;
        }
        return;
    }

    if (tipo == VISTA_TANGENCIAL) {
        const bool implante = w->arrastre_implante_tangencial;
        if (implante || w->arrastre_clip_tangencial) {
            if (float* pos = PosicionArrastrada(w, implante)) {
                float destino[3];
                PuntoNormalSeccionAVolumen(p.x, p.y, &destino[0], &destino[1], &destino[2]);
                float m, n;
                ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
                ArrastreTangencial(w->punto_seccion, m, n, destino, pos);
                Repintar({principal, w->glWidgetSeccion, this});
                w->ProyectoModificado(true);
            }
            return;
        }
        if (estado_arrastre > 0) {
            update();
            ultima_pos_raton[0] = mx;
            ultima_pos_raton[1] = my;
        }
        return;
    }

    if (tipo == VISTA_AXIAL) {
        const bool arrastre_arco = w->punto_seleccionado >= 0 || w->arrastrando_seccion || w->arrastrando_punto;
        if (izquierdo && arrastre_arco && std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 1.0f)
            EditarArcoYNervios(2, mx, my, p.x, p.y);
        w->cursor_sobre_punto = w->modo_poligonal && std::fabs(p.x) < 0.05f && std::fabs(p.y - 0.6f) < 0.05f;
        if (!izquierdo && arrastre_arco) {
            // The button came up outside the view: the drag ends here.
            EditarArcoYNervios(3, mx, my, p.x, p.y);
            return;
        }
        if (estado_arrastre > 0) {
            update();
            ultima_pos_raton[0] = mx;
            ultima_pos_raton[1] = my;
        }
        return;
    }

    if (EsVista3D(tipo)) {
        if (estado_arrastre > 0) {
            PasoPan(centro_pan, dx, dy, ancho, alto, 4.0f);
            const float sin_giro[3] = {};
            proyeccion_3d = MatricesVista3D(tipo, centro_pan, sin_giro, 120).proyeccion;
            matriz = proyeccion_3d * modelo_3d;
            paso_cortes = paso_cortes_fino;
            update();
            ultima_pos_raton[0] = mx;
            ultima_pos_raton[1] = my;
        } else if (izquierdo && !limites_guia &&
                   GirarTrackball(p.x, p.y, dx, dy, control_presionado, &modelo_3d, &matriz, eje_rotacion)) {
            arrastrando = true;
            if (implante_seleccionado_previo)
                w->implante_seleccionado = 1;
            if (clip_seleccionado_previo)
                w->clip_seleccionado = 1;
            paso_cortes = paso_cortes_grueso;
            update();
        }
        if (!limites_guia) {
            ultima_pos_raton[0] = mx;
            ultima_pos_raton[1] = my;
        }
        return;
    }

    if (tipo == VISTA_PANORAMICA || (tipo >= VISTA_AREA_XY && tipo <= VISTA_AREA_XZ))
        MovimientoLimites(mx, my, p.x, p.y, izquierdo);
}

void GLWidget::ZoomRueda(bool acercar)
{
    Window* w = depende_de;
    const FamiliaLupa familia = FamiliaLupaRueda(tipo_vista, w->posicion_vista);
    switch (familia) {
    case FamiliaLupa::P0:
    case FamiliaLupa::P2:
    case FamiliaLupa::P4: {
        // One step of the bar's zoom button: its press slot, then its release slot.
        const DisposicionBarra barra = familia == FamiliaLupa::P0   ? DisposicionBarra::Barra3D
                                       : familia == FamiliaLupa::P2 ? DisposicionBarra::Axial
                                                                    : DisposicionBarra::Auxiliar;
        PresionarLupa(barra, acercar);
        SoltarLupa(barra, acercar);
        break;
    }
    case FamiliaLupa::Acople:
        // Through the coupling panel's zoom slider, so that it shows the new value.
        if (w->panel_der_ac)
            w->panel_der_ac->MoverEscala(tipo_vista == VISTA_ACOPLE_PACIENTE, EscalaAcopleRueda(escala, acercar));
        else
            setEscala(EscalaAcopleRueda(escala, acercar));
        break;
    case FamiliaLupa::Ninguna:
        break;
    }
}

void GLWidget::wheelEvent(QWheelEvent* e)
{
    e->accept();
    Window* w = depende_de;
    if (!w)
        return;
    const int pasos = PasosRueda(e->angleDelta().y());
    const int pasos_x = PasosRueda(e->angleDelta().x());
    if (pasos == 0 && pasos_x == 0)
        return;
    if (!(e->buttons() & Qt::RightButton)) {
        // The arch steps only from the planning views.
        if (tipo_vista < VISTA_PRINCIPAL || tipo_vista > VISTA_SECCION)
            return;
        w->paso_reloj = PasoRelojRueda(pasos, control_presionado, shift_presionado);
        w->ArmarReloj(1, 2);
        w->implante_seleccionado = 0;
        w->clip_seleccionado = 0;
        return;
    }
    if (shift_presionado) {
        if (tipo_vista == VISTA_AXIAL)
            EditarArcoYNervios(6, pasos, 0, 0.0f, 0.0f);
        return;
    }
    ZoomRueda(pasos > 0);
    if (tipo_vista == VISTA_PRINCIPAL)
        GiroRueda();
}

void GLWidget::GiroRueda()
{
    if (!reposo_rueda) {
        reposo_rueda = new QTimer(this);
        reposo_rueda->setSingleShot(true);
        connect(reposo_rueda, &QTimer::timeout, this, [this] {
            // A drag begun meanwhile keeps its coarse frames until its release.
            if (arrastrando)
                return;
            paso_cortes = paso_cortes_fino;
            update();
        });
    }
    paso_cortes = paso_cortes_grueso;
    reposo_rueda->start(ms_reposo_rueda);
    update();
}
