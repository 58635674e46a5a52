// The searches under the mouse of the 3D views: the label cursor, the coupling mark
// candidates and the guide boundary-mark candidate. The move handler calls them with the
// pan-corrected device coordinates; each casts the view's picking ray (tools/seleccion.h),
// stores the candidate in the window and repaints.
#include <QLabel>

#include "guide/modo_limites.h"
#include "shell/window.h"
#include "tools/seleccion.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"

namespace {

RayoPicking Rayo(GLWidget* v, float X, float Y)
{
    RayoPicking r;
    CalcularRayo(v->matriz, X, Y, &r);
    std::copy(r.cerca, r.cerca + 3, v->rayo_cerca);
    std::copy(r.lejos, r.lejos + 3, v->rayo_lejos);
    return r;
}

} // namespace

void GLWidget::BuscarCursorRotulo(float X, float Y)
{
    Window* w = depende_de;
    const bool antes = w->cursor_en_superficie;
    w->cursor_en_superficie = false;
    // The cursor snaps to the vertices of the guide surface, when there is one: the first voxel
    // along the ray with a vertex within its cell, and that vertex.
    std::function<bool(int, int, int)> es_vertice;
    int vertice = -1;
    if (w->GuiaVigente() && !w->superficie_guia.Vacia())
        es_vertice = [w, &vertice](int rodaja, int fila, int columna) {
            const float p[3] = {float(columna), float(fila), float(rodaja)};
            vertice = w->indice_superficie.Cercano(w->superficie_guia, p, RADIO_VERTICE_CURSOR);
            return vertice >= 0;
        };
    const MarcoVoxelMundo marco = MarcoMundo();
    CandidatoVoxel c = BuscarCursorSuperficie(Rayo(this, X, Y), marco, w->ctd_columnas_p, w->ctd_filas_p,
                                              w->ctd_rodajas_p, es_vertice);
    if (c.encontrado && vertice >= 0)
        PuntoSuperficieAMundo(marco, w->superficie_guia.vertices[std::size_t(vertice)].data(), w->ctd_columnas_p,
                              w->ctd_filas_p, w->ctd_rodajas_p, c.posicion);
    if (c.encontrado) {
        w->cursor_en_superficie = true;
        std::copy(c.posicion, c.posicion + 3, w->cursor_3d.posicion);
        std::copy(c.voxel, c.voxel + 3, w->cursor_3d.voxel);
    }
    if (c.encontrado || antes)
        repaint();
}

void GLWidget::BuscarCursorPaciente(float X, float Y)
{
    Window* w = depende_de;
    const VolumenBusqueda v{w->It, w->ctd_columnas_t, w->ctd_filas_t, w->ctd_rodajas_t};
    const CandidatoVoxel c = BuscarCandidatoPaciente(Rayo(this, X, Y), v, caja_volumen, centro_escena,
                                                     modo_semi_texturas, separacion, w->umbral_vistas_acople[0]);
    w->cursor_en_paciente = c.encontrado;
    if (c.encontrado)
        w->cursor_paciente = c;
    else if (w->etiqueta_uh_paciente)
        w->etiqueta_uh_paciente->hide();
    repaint();
}

void GLWidget::BuscarCursorElemento(float X, float Y)
{
    Window* w = depende_de;
    const GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    const VolumenBusqueda v{w->Im, w->ctd_columnas_m, w->ctd_filas_m, w->ctd_rodajas_m};
    // A user mark lands on what this view shows under the pointer: its picture's curve (the
    // model pass of DibujarVista), per voxel.
    float curva[CTD_NIVELES_CURVA][4];
    const bool por_imagen = w->modo_acople == 2;
    if (por_imagen) {
        const float blanco[3] = {1.0f, 1.0f, 1.0f};
        CurvaVolumen(CalcularUniformes(ValoresModelo(*this), false), 1.0f, blanco, curva);
    }
    const CandidatoVoxel c = BuscarCandidatoElemento(Rayo(this, X, Y), v, caja_volumen, principal->centro_protesis,
                                                     w->umbral_vistas_acople[1], por_imagen ? curva : nullptr);
    w->cursor_en_elemento = c.encontrado;
    if (c.encontrado)
        w->cursor_elemento = c;
    else if (w->etiqueta_uh_elemento)
        w->etiqueta_uh_elemento->hide();
    repaint();
}

bool GLWidget::BuscarCursorGuia(float X, float Y)
{
    Window* w = depende_de;
    const bool antes = w->cursor_guia.encontrado;
    w->cursor_guia.encontrado = false;
    const VolumenBusqueda v{w->Im, w->ctd_columnas_m, w->ctd_filas_m, w->ctd_rodajas_m};
    const GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    const CandidatoVoxel c =
        BuscarCandidatoGuia(Rayo(this, X, Y), v, MarcoMundo(), UmbralMarcasGuia(principal->umbral));
    if (c.encontrado) {
        w->cursor_guia = c;
        AplicarCandidatoGuia(MarcasGuiaVentana(), w->cursor_guia, arrastrando);
    }
    return c.encontrado || antes;
}
