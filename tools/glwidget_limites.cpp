// Limit lines and rotation handles of the framing and panoramic views: the view's side of
// tools/limites (grabs, drags, rotation steps), telling the other views through
// LimiteActualizado and repainting.
#include <QOpenGLShaderProgram>
#include <cstdlib>
#include <initializer_list>

#include "shell/window.h"
#include "tools/limites.h"
#include "views/glwidget.h"

namespace {

// Whole-pixel position of the previous framing-view move, shared by the three views.
int ultima_pos_limites[2] = {-1, -1};

void Repintar(std::initializer_list<GLWidget*> vistas)
{
    for (GLWidget* v : vistas)
        if (v)
            v->update();
}

void Emitir(GLWidget* v, const CambiosLimites& c)
{
    for (int k = 0; k < c.ctd; ++k)
        emit v->LimiteActualizado(c.limite[k], c.valor[k]);
}

// Sets the separation uniform on a view's program at once.
void FijarUniformeSeparacion(GLWidget* v, float valor)
{
    if (!v || !v->programa_shader || !v->context())
        return;
    v->makeCurrent();
    v->programa_shader->bind();
    v->programa_shader->setUniformValue(int(v->loc_pos_separacion), valor);
    v->programa_shader->release();
    v->doneCurrent();
}

} // namespace

void GLWidget::PresionLimites(float x, float y)
{
    Window* w = depende_de;
    if (tipo_vista == VISTA_PANORAMICA) {
        const GLWidget* principal = w->glWidgetPrincipal;
        const bool separacion_visible =
            principal && (principal->modo_semi_texturas == 1 || principal->modo_semi_texturas == 2);
        // A press that grabs nothing leaves nothing to drag.
        limite_arrastrado = AgarrarEnPanoramica(limites, separacion_visible, PosicionPanoramicaDelCorte(), x, y);
        return;
    }
    if (tipo_vista < VISTA_AREA_XY || tipo_vista > VISTA_AREA_XZ)
        return;
    const AgarreMarco agarre = AgarrarEnMarco(tipo_vista, limites, w->es_protesis, x, y);
    limite_arrastrado = agarre.limite >= 0 ? agarre.limite : -1;
    if (agarre.estado_reloj == 0)
        return;
    // The step repeats while the button is held; the release ends it.
    w->ArmarReloj(agarre.estado_reloj, INTERVALO_ROTACION_MS);
    switch (tipo_vista) {
    case VISTA_AREA_XY: RotarPasoZ(agarre.estado_reloj); break;
    case VISTA_AREA_YZ: RotarPasoX(agarre.estado_reloj); break;
    default: RotarPasoY(agarre.estado_reloj); break;
    }
}

void GLWidget::MovimientoLimites(int mx, int my, float x, float y, bool izquierdo)
{
    Window* w = depende_de;
    if (tipo_vista == VISTA_PANORAMICA) {
        if (!izquierdo) {
            limite_arrastrado = -1;
            return;
        }
        if (limite_arrastrado == 4 || limite_arrastrado == LIMITE_SEPARACION) {
            const CambiosLimites c = ArrastrarEnPanoramica(limite_arrastrado, limites, caja_volumen, y);
            Emitir(this, c);
            if (c.ctd > 0 && limite_arrastrado == LIMITE_SEPARACION) {
                GLWidget* principal = w->glWidgetPrincipal;
                if (principal) {
                    principal->separacion = FraccionSeparacion(principal->limites[LIMITE_SEPARACION], caja_volumen);
                    FijarUniformeSeparacion(principal, principal->separacion);
                    FijarUniformeSeparacion(w->glWidgetPaciente, principal->separacion);
                    if (w->glWidgetPaciente)
                        w->glWidgetPaciente->limites[LIMITE_SEPARACION] = principal->limites[LIMITE_SEPARACION];
                }
                Repintar({principal});
            }
            update();
        } else if (limite_arrastrado == LIMITE_MARCADOR_SECCION) {
            float p[2];
            if (!PuntoCurvaDesdePanoramica(x, &p[0], &p[1]))
                return;
            const int i = w->segmento_seccion[0];
            if (i >= 0 && i + 1 < CTD_SLOTS_POLIGONAL)
                AjustarATramo(p, w->poligonal[i], w->poligonal[i + 1]);
            w->punto_seccion[0] = p[0];
            w->punto_seccion[1] = p[1];
            CalcularLineaSeccion();
            // The section point is saved with the arch.
            w->ProyectoModificado(true);
            Repintar({w->glWidgetPrincipal, this, w->glWidgetAxial, w->glWidgetTangencial, w->glWidgetSeccion});
        }
        return;
    }

    bool cambio = false;
    if (!izquierdo) {
        limite_arrastrado = -1;
    } else if (mx != ultima_pos_limites[0] || my != ultima_pos_limites[1]) {
        const CambiosLimites c = ArrastrarEnMarco(tipo_vista, limite_arrastrado, limites, caja_volumen, dims_volumen,
                                                  w->es_protesis, x, y);
        Emitir(this, c);
        cambio = c.ctd > 0;
    }
    // A jump in both directions skips the repaint unless a limit moved.
    const bool salto = std::abs(mx - ultima_pos_limites[0]) > 1 && std::abs(my - ultima_pos_limites[1]) > 1;
    if (cambio || !salto)
        update();
    ultima_pos_limites[0] = mx;
    ultima_pos_limites[1] = my;
}

namespace {

// One rotation step of view v about the axis of `accion`: the angle member `angulo` of the
// three framing views takes v's new value, and they repaint.
void RotarPaso(GLWidget* v, AccionReloj accion, int GLWidget::*angulo, int orden)
{
    Window* w = v->depende_de;
    v->*angulo = RotacionTrasPaso(accion, v->*angulo, orden);
    for (GLWidget* otra : {w->glWidgetAreaXY, w->glWidgetAreaYZ, w->glWidgetAreaXZ})
        if (otra) {
            otra->*angulo = v->*angulo;
            otra->update();
        }
    v->update();
}

} // namespace

void GLWidget::RotarPasoZ(int orden)
{
    RotarPaso(this, AccionReloj::RotarZ, &GLWidget::rotacion_z, orden);
}

void GLWidget::RotarPasoX(int orden)
{
    RotarPaso(this, AccionReloj::RotarX, &GLWidget::rotacion_x, orden);
}

void GLWidget::RotarPasoY(int orden)
{
    RotarPaso(this, AccionReloj::RotarY, &GLWidget::rotacion_y, orden);
}
