// Mouse press, release and double click of the views: the handlers read the event, dispatch by
// view kind and the workspace's modes to the picking and editing logic of tools/seleccion.h,
// and repaint. A double click is the second press of two quick clicks: where it means nothing
// of its own it is handled as a press.
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "registration/dialogos_acople.h"
#include "shell/window.h"
#include "tools/coordenadas_raton.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"

namespace {

void Repintar(std::initializer_list<GLWidget*> vistas)
{
    for (GLWidget* v : vistas)
        if (v)
            v->update();
}

// The boundary edit's message and menu, shown over this view.
class DialogosGuiaVista : public DialogosMarcasGuia
{
public:
    explicit DialogosGuiaVista(GLWidget* v) : vista(v), w(v->depende_de) {}
    void MensajeDemasiadas() override { w->MostrarMensaje(w->textos[341], w->textos[416]); }
    int MenuMarcas() override
    {
        const int respuesta = vista->MenuMarcasNervio(w->textos[408]);
        vista->shift_presionado = false;
        return respuesta;
    }

private:
    GLWidget* vista;
    Window* w;
};

// Step flags after the first object is placed or the last one deleted.
void MarcarPasosObjetos(Window* w, bool hay_objetos)
{
    w->pasos[8] = hay_objetos;
    if (w->modo_acople == 1)
        w->pasos[9] = hay_objetos;
    w->ActualizarPasos(false);
}

TablaModelos Modelos(Window* w)
{
    return {w->stl, w->ctd_stls, w->modelo_buje, w->modelo_buje_clip, w->modelo_pilar};
}

// Coupling marks of the patient (kind 10) or element (kind 11) view.
void PresionMarcasAcople(GLWidget* v, bool izquierdo, bool derecho)
{
    Window* w = v->depende_de;
    const bool paciente = v->tipo_vista == VISTA_ACOPLE_PACIENTE;
    CandidatoVoxel candidato = paciente ? w->cursor_paciente : w->cursor_elemento;
    candidato.encontrado = paciente ? w->cursor_en_paciente : w->cursor_en_elemento;
    VolumenBusqueda volumen;
    if (paciente)
        volumen = {w->It, w->ctd_columnas_t, w->ctd_filas_t, w->ctd_rodajas_t};
    else
        volumen = {w->Im, w->ctd_columnas_m, w->ctd_filas_m, w->ctd_rodajas_m};
    const unsigned r = EditarMarcasAcople(paciente ? w->marcas_paciente : w->marcas_elemento, candidato, izquierdo,
                                          derecho, w->modo_acople, volumen, w->umbral_vistas_acople[paciente ? 0 : 1],
                                          w->umbral_marcas, v->caja_volumen);
    if (r & MARCAS_COMPLETAS)
        w->MostrarMensaje(w->textos[paciente ? 415 : 417], w->textos[416]);
    v->update();
}

// Refusal and acceptance of a point-taking click, told on the status line: a refused click
// shows `texto`; a taken one clears the status line only when it still shows that refusal.
void TomaDePunto(Window* w, bool tomado, int texto)
{
    if (!tomado)
        w->MostrarEstado(w->textos[texto]);
    else if (w->etiqueta_estado && w->etiqueta_estado->text() == w->textos[texto])
        w->MostrarEstado(QString());
}

// The guide label in the main view; true when it took the press. A point is the guide surface
// under the press itself; a press off the guide takes none and says so.
bool PresionRotulo(GLWidget* v, const PosicionRaton& pos, bool izquierdo, bool derecho)
{
    Window* w = v->depende_de;
    if (v->centrado_en_implante != 0.0f || !v->shift_presionado || !w->GuiaVigente() || !w->ver_guia)
        return false;
    if (derecho) {
        const int respuesta = v->MenuRotulo();
        if (respuesta == 1) {
            w->EditarRotulo();
        } else if (respuesta == 2) {
            w->colocando_rotulo = true;
            w->estado_rotulo = 0;
        }
        return true;
    }
    if (!izquierdo || !w->colocando_rotulo)
        return false;
    v->BuscarCursorRotulo(pos.X, pos.Y);
    TomaDePunto(w, w->cursor_en_superficie, 655);
    if (!w->cursor_en_superficie)
        return true;
    const int k = w->estado_rotulo;
    if (k >= 0 && k < 3) {
        std::copy(w->cursor_3d.posicion, w->cursor_3d.posicion + 3, w->plano_rotulo[k]);
        std::copy(w->cursor_3d.voxel, w->cursor_3d.voxel + 3, w->voxeles_rotulo[k]);
        w->estado_rotulo = k + 1;
    }
    if (w->estado_rotulo >= 3) {
        w->colocando_rotulo = false;
        w->ProyectoModificado(true);
        w->cursor_en_superficie = false;
    }
    return true;
}

// The implant or pin menu under the ray of a right press; false when the ray meets neither.
bool MenuBajoRayo(GLWidget* v, const RayoPicking& rayo)
{
    Window* w = v->depende_de;
    const Impacto hi = BuscarImplanteEnRayo(rayo, w->implantes, w->ctd_implantes, w->escala_mm, false);
    ResultadoMenu r;
    if (hi.indice >= 0) {
        r = AccionMenuImplante(v->ObjetosVentana(), hi.indice, v->MenuImplante(hi.indice));
        if (r.borrado) {
            if (r.sin_objetos)
                MarcarPasosObjetos(w, false);
            if (r.sin_implantes)
                w->maxilar_inferior = 'I';
            Repintar({w->glWidgetTangencial, w->glWidgetSeccion, w->glWidgetAxial});
        }
    } else {
        const Impacto hc = BuscarClipEnRayo(rayo, w->clips, w->ctd_clips, w->escala_mm, false);
        if (hc.indice < 0)
            return false;
        r = AccionMenuClip(v->ObjetosVentana(), hc.indice, v->MenuPin(hc.indice));
        if (r.borrado) {
            if (r.sin_objetos)
                MarcarPasosObjetos(w, false);
            Repintar({v, w->glWidgetTangencial, w->glWidgetSeccion});
        }
    }
    if (r.modificado)
        w->ProyectoModificado(true);
    Repintar({v, w->glWidgetPrincipal});
    return true;
}

// Whether presses of this view are taking points by clicks: the coupling marks, the guide
// boundary marks and the label's points with Shift held, the nerve marks and the measurements
// of the cross-section view.
bool TomaPuntos(const GLWidget* v, bool shift)
{
    const Window* w = v->depende_de;
    switch (v->tipo_vista) {
    case VISTA_PRINCIPAL:
        return shift && (w->modo_limites || w->colocando_rotulo);
    case VISTA_ACOPLE_PACIENTE:
        return shift && w->marcando_paciente;
    case VISTA_ACOPLE_ELEMENTO:
        return shift && w->marcando_elemento;
    case VISTA_SECCION:
        return v->nervio_izq_activo != v->nervio_der_activo || v->estado_medicion > 0;
    default:
        return false;
    }
}

void IniciarArrastreVista(GLWidget* v)
{
    if (v->estado_arrastre != 0)
        return;
    v->arrastrando = true;
    v->estado_arrastre = 2;
    v->setCursor(Qt::OpenHandCursor);
}

// The press of the main and coupling views: picking with the left button, the object menus or
// a view drag with the right one.
void Presion3D(GLWidget* v, const PosicionRaton& pos, bool izquierdo, bool derecho)
{
    Window* w = v->depende_de;
    RayoPicking rayo;
    if (izquierdo) {
        CalcularRayo(v->matriz, pos.X, pos.Y, &rayo);
        std::copy(rayo.cerca, rayo.cerca + 3, v->rayo_cerca);
        std::copy(rayo.lejos, rayo.lejos + 3, v->rayo_lejos);
        const ResultadoPicking r = PresionIzquierda3D(v->ObjetosVentana(), rayo, w->escala_mm, *w, *w,
                                                      v->caja_volumen[5]);
        v->implante_seleccionado_previo = r.implante_previo;
        v->clip_seleccionado_previo = r.clip_previo;
        v->asa_plano_tomada = r.asa >= 0;
        if (r.implante >= 0)
            v->UbicarSeccionEnImplante(r.implante);
        else if (r.clip >= 0)
            v->UbicarSeccionEnPin(r.clip);
        else if (r.asa >= 0) {
            v->resaltar_tangencial = r.asa < 2;
            v->resaltar_seccion = r.asa >= 2;
        }
        Repintar({v, w->glWidgetTangencial, w->glWidgetSeccion, w->glWidgetAxial});
        return;
    }
    if (!derecho)
        return;
    if (w->ctd_implantes > 0 || w->ctd_clips > 0) {
        CalcularRayo(v->matriz, pos.X, pos.Y, &rayo);
        if (MenuBajoRayo(v, rayo))
            return;
    }
    IniciarArrastreVista(v);
}

// Placement of a new implant and then of a new pin, in their add modes.
void Colocar(GLWidget* v)
{
    Window* w = v->depende_de;
    // Objects are placed in an open project only (the add-pin action may press without one).
    if (!w->HayProyectoAbierto())
        return;
    const int fila = w->fila_implante_elegida;
    if (w->modo_agregar_implante && w->ctd_implantes >= 0 && w->ctd_implantes <= CTD_IMPLANTES - 2 && fila >= 0 &&
        fila < CTD_FILAS_IMPLANTES) {
        const int n = w->ctd_implantes;
        if (TablaModelosLlena(w->ctd_stls))
            ReconstruirTablaModelos(Modelos(w), v->ObjetosVentana(), w->tabla_implantes, w->tabla_clips, w->escala_mm);
        v->CargarSTLImplante(n, fila, w->maxilar_elegido);
        const float posicion[3] = {w->punto_seccion[0], w->punto_seccion[1], v->limites[4]};
        ColocarImplante(v->ObjetosVentana(), w->tabla_implantes[fila], fila, w->maxilar_elegido, posicion, w->modo_clonar,
                        [v](int i) { v->UbicarSeccionEnImplante(i); });
        Repintar({w->glWidgetSeccion, w->glWidgetTangencial, w->glWidgetPrincipal});
        MarcarPasosObjetos(w, true);
        if (w->modo_clonar)
            w->ClonarImplante();
        else
            w->AgregarImplante();
        Repintar({w->glWidgetAxial});
    }
    if (w->modo_agregar_clip && w->ctd_clips >= 0 && w->ctd_clips <= CTD_CLIPS - 2) {
        const int m = w->ctd_clips;
        if (TablaModelosLlena(w->ctd_stls))
            ReconstruirTablaModelos(Modelos(w), v->ObjetosVentana(), w->tabla_implantes, w->tabla_clips, w->escala_mm);
        v->CargarSTLClip(m, 0);
        ColocarClip(v->ObjetosVentana(), w->tabla_clips[0], *w, *w, v->limites[4],
                    [v](int i) { v->UbicarSeccionEnPin(i); });
        Repintar({w->glWidgetSeccion, w->glWidgetTangencial, w->glWidgetPrincipal});
        MarcarPasosObjetos(w, true);
        w->AgregarClip();
    }
}

// Cross-section press (left or right held); true when it ended the press.
bool PresionSeccion(GLWidget* v, const PosicionRaton& pos, bool izquierdo)
{
    Window* w = v->depende_de;
    if (w->modo_agregar_implante || w->modo_agregar_clip)
        return false;
    const bool izq = v->nervio_izq_activo, der = v->nervio_der_activo;
    if (izq != der) {
        const bool lado_izquierdo = w->punto_seccion[0] >= 0.0f;
        if (izquierdo) {
            if (izq && !lado_izquierdo)
                w->MostrarMensaje(w->textos[258], w->textos[259]);
            else if (der && lado_izquierdo)
                w->MostrarMensaje(w->textos[260], w->textos[261]);
            else
                v->EditarArcoYNervios(1, pos.px, pos.py, pos.x, pos.y);
        } else {
            if (lado_izquierdo && !izq)
                w->MostrarMensaje(w->textos[247], w->textos[262]);
            else if (!lado_izquierdo && !der)
                w->MostrarMensaje(w->textos[247], w->textos[263]);
            else
                v->EditarArcoYNervios(4, pos.px, pos.py, pos.x, pos.y);
        }
        return true;
    }
    v->arrastrando = false;
    float m = 0.0f, mn = 0.0f;
    v->ObtenerPendienteTramo(w->segmento_seccion[0], &m, &mn);
    v->pos_presion[0] = CoordenadaSeccion(pos.x, m);
    float q[3];
    v->PuntoSeccionAVolumen(v->pos_presion[0], pos.y, &q[0], &q[1], &q[2]);
    const ResultadoPicking r = PresionEnPlano(v->ObjetosVentana(), q, w->escala_mm);
    v->implante_seleccionado_previo = r.implante_previo;
    if (r.implante >= 0) {
        w->arrastre_implante_seccion = true;
        v->UbicarSeccionEnImplante(r.implante);
    } else if (r.clip >= 0) {
        w->arrastre_clip_seccion = true;
        v->UbicarSeccionEnPin(r.clip);
    }
    Repintar({v, w->glWidgetPrincipal, w->glWidgetTangencial, w->glWidgetAxial});
    return false;
}

// Tangential press (left held), outside the add modes.
void PresionTangencial(GLWidget* v, const PosicionRaton& pos)
{
    Window* w = v->depende_de;
    if (w->modo_agregar_implante || w->modo_agregar_clip)
        return;
    w->arrastre_implante_tangencial = false;
    ProyeccionTangencial t;
    t.activa = true;
    std::copy(w->punto_seccion, w->punto_seccion + 2, t.punto);
    v->ObtenerPendienteTramo(w->segmento_seccion[0], &t.m, &t.mn);
    float q[3];
    v->PuntoNormalSeccionAVolumen(pos.x, pos.y, &q[0], &q[1], &q[2]);
    const ResultadoPicking r = PresionEnPlano(v->ObjetosVentana(), q, w->escala_mm, t);
    v->implante_seleccionado_previo = r.implante_previo;
    if (r.implante >= 0) {
        w->arrastre_implante_tangencial = true;
        v->UbicarSeccionEnImplante(r.implante);
    } else if (r.clip >= 0) {
        w->arrastre_clip_tangencial = true;
        v->UbicarSeccionEnPin(r.clip);
    }
    Repintar({v, w->glWidgetPrincipal, w->glWidgetSeccion, w->glWidgetAxial});
}

} // namespace

ObjetosColocados GLWidget::ObjetosVentana() const
{
    Window* w = depende_de;
    return {w->implantes,          w->ctd_implantes,     w->clips,
            w->ctd_clips,          w->implante_visible,  w->implante_seleccionado,
            w->indice_implante,    w->implante_resaltado, w->clip_seleccionado,
            w->indice_clip,        w->agarre_implante_a, w->agarre_implante_b,
            w->agarre_clip_a,      w->agarre_clip_b};
}

MarcasGuiaRef GLWidget::MarcasGuiaVentana() const
{
    Window* w = depende_de;
    return {w->estado_marcas_guia, w->ctd_marcas_guia, w->voxeles_marcas_guia, w->posiciones_marcas_guia,
            w->marca_guia_resaltada};
}

void GLWidget::mousePressEvent(QMouseEvent* e)
{
    Window* w = depende_de;
    if (!w || w->acoplando || arrastrando)
        return;
    const int px = RedondearPresion(e->localPos().x());
    const int py = RedondearPresion(e->localPos().y());
    ultima_pos_raton[0] = px;
    ultima_pos_raton[1] = py;
    const PosicionRaton pos = MapearRatonVista(px, py);
    pos_presion[0] = pos.x;
    pos_presion[1] = pos.y;
    const Qt::MouseButtons b = e->buttons();
    const bool izquierdo = b & Qt::LeftButton, derecho = b & Qt::RightButton, medio = b & Qt::MiddleButton;
    const int t = tipo_vista;
    ShiftDelRaton(e->modifiers());

    if ((t == VISTA_ACOPLE_PACIENTE && w->marcando_paciente) || (t == VISTA_ACOPLE_ELEMENTO && w->marcando_elemento)) {
        if ((izquierdo || derecho) && shift_presionado) {
            PresionMarcasAcople(this, izquierdo, derecho);
            return;
        }
    }
    if (t == VISTA_PRINCIPAL && w->modo_limites && shift_presionado && (izquierdo || derecho || medio)) {
        // The press edits at the voxel under itself, never at the last move's candidate: a
        // press may come with no move before it, or after moves made before the view knew
        // that Shift was held.
        BuscarCursorGuia(pos.X, pos.Y);
        if (izquierdo)
            TomaDePunto(w, w->cursor_guia.encontrado, 656);
        DialogosGuiaVista dialogos(this);
        bool arrastrar = false;
        EditarMarcasGuia(MarcasGuiaVentana(), w->cursor_guia, izquierdo, derecho, medio, dialogos, &arrastrar);
        if (arrastrar)
            arrastrando = true;
        update();
        return;
    }
    bool trazando_nervio = false;
    if (t == VISTA_SECCION && derecho && estado_medicion == 0) {
        if (!nervio_izq_activo && !nervio_der_activo) {
            IniciarArrastreVista(this);
            return;
        }
        trazando_nervio = true;
    }
    if (!trazando_nervio) {
        // Kinds 6, 7, 8 while measuring: the measuring tool first; a press it gives back goes on
        // with the views' ordinary handling below.
        if ((t == VISTA_AXIAL || t == VISTA_TANGENCIAL || t == VISTA_SECCION) && estado_medicion > 0 &&
            PresionMedicion(pos.x, pos.y, izquierdo, derecho))
            return;
        if (t == VISTA_PRINCIPAL && PresionRotulo(this, pos, izquierdo, derecho))
            return;
        if (t == VISTA_PRINCIPAL || t == VISTA_ACOPLE_PACIENTE || t == VISTA_ACOPLE_ELEMENTO) {
            if (!w->modo_agregar_implante && !w->modo_agregar_clip && centrado_en_implante == 0.0f)
                Presion3D(this, pos, izquierdo, derecho);
            if (t == VISTA_PRINCIPAL)
                Colocar(this);
            return;
        }
        if (t == VISTA_PANORAMICA) {
            if (!w->modo_agregar_implante)
                PresionLimites(pos.x, pos.y);
            return;
        }
        if (t >= VISTA_AREA_XY && t <= VISTA_AREA_XZ) {
            PresionLimites(pos.x, pos.y);
            return;
        }
    }
    if (t == VISTA_AXIAL) {
        if (izquierdo)
            EditarArcoYNervios(1, px, py, pos.x, pos.y);
        else if (derecho)
            EditarArcoYNervios(4, px, py, pos.x, pos.y);
        return;
    }
    if (t == VISTA_SECCION) {
        if ((izquierdo || derecho) && PresionSeccion(this, pos, izquierdo))
            return;
        Colocar(this);
        return;
    }
    if (t == VISTA_TANGENCIAL) {
        if (izquierdo)
            PresionTangencial(this, pos);
        Colocar(this);
    }
}

void GLWidget::mouseReleaseEvent(QMouseEvent* e)
{
    Window* w = depende_de;
    arrastrando = false;
    if (!w)
        return;
    if (w->estado_reloj >= 2 && w->estado_reloj <= 7)
        w->DesarmarReloj();
    const int t = tipo_vista;
    if ((t == VISTA_PRINCIPAL || t == VISTA_SECCION || t == VISTA_ACOPLE_PACIENTE || t == VISTA_ACOPLE_ELEMENTO) &&
        estado_arrastre == 2) {
        estado_arrastre = 0;
        setCursor(Qt::ArrowCursor);
    }
    if (t == VISTA_PRINCIPAL) {
        if (!asa_plano_tomada && !w->implante_seleccionado && (resaltar_tangencial || resaltar_seccion)) {
            // Those views repaint only when a highlight goes.
            resaltar_tangencial = resaltar_seccion = false;
            Repintar({w->glWidgetTangencial, w->glWidgetSeccion});
        }
        paso_cortes = paso_cortes_fino;
        update();
    } else if (t == VISTA_SECCION) {
        w->arrastre_implante_seccion = w->arrastre_clip_seccion = false;
    } else if (t == VISTA_TANGENCIAL) {
        w->arrastre_implante_tangencial = w->arrastre_clip_tangencial = false;
    } else if (t == VISTA_AXIAL) {
        w->punto_seleccionado = -1;
        w->arrastrando_punto = false;
        if (w->arrastrando_seccion) {
            // The section drag ends as the arch tool's end of drag ends it.
            const PosicionRaton pos =
                MapearRatonVista(RedondearPresion(e->localPos().x()), RedondearPresion(e->localPos().y()));
            EditarArcoYNervios(3, pos.px, pos.py, pos.x, pos.y);
            w->arrastrando_seccion = false;
        }
        update();
    }
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    Window* w = depende_de;
    if (!w)
        return;
    const int t = tipo_vista;
    const bool en_volumen = (t == VISTA_ACOPLE_PACIENTE && w->cursor_en_paciente) ||
                            (t == VISTA_ACOPLE_ELEMENTO && w->cursor_en_elemento);
    const DobleClic accion = AccionDobleClic(t, en_volumen, TomaPuntos(this, e->modifiers() & Qt::ShiftModifier));
    if (accion == DobleClic::Presion) {
        mousePressEvent(e);
    } else if (accion == DobleClic::Restaurar3D) {
        if (centrado_en_implante != 0.0f) {
            w->MostrarMensaje(w->textos[252], w->textos[253]);
            return;
        }
        centro_pan[0] = centro_pan[1] = 0.0f;
        escala = 180;
        const MatricesIniciales m = MatricesDobleClic(w->angulos_imagenes);
        proyeccion_3d = m.proyeccion;
        modelo_3d = m.modelo;
        matriz = m.matriz;
        factor_escala = m.factor_escala;
        eje_rotacion[0] = 0.0f;
        eje_rotacion[1] = 1.0f;
        eje_rotacion[2] = 0.0f;
        angulo_rotacion = 0.0f;
        w->escala_principal = 180;
        estado_arrastre = 0;
        // The coupling views' zoom slider shows the restored zoom (its slot then has nothing to do).
        if (w->panel_der_ac && (t == VISTA_ACOPLE_PACIENTE || t == VISTA_ACOPLE_ELEMENTO))
            (t == VISTA_ACOPLE_PACIENTE ? w->panel_der_ac->deslizador_escala_paciente
                                        : w->panel_der_ac->deslizador_escala_elemento)
                ->setValue(180);
        update();
    } else {
        centro_pan[0] = centro_pan[1] = 0.0f;
        escala = 240;
        w->FijarEscalaP4(240);
        estado_arrastre = 0;
        update();
    }
}
