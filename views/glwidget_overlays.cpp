// Overlays of the views: cut planes, arch, crop limits, handles and wire shapes.
#include <QtGui/qopengl.h>

#include "shell/window.h"
#include "tools/limites.h"
#include "views/glwidget.h"
#include "views/primitivas.h"
#include "views/trazos_overlay.h"

namespace {

// Fixed colours: unlike the functions below, these two take no intensity.
const float kNaranjaMarcador[4] = {1.0f, 0.6117647f, 0.32156864f, 1.0f};
const float kMagentaArco[4] = {1.0f, 0.101960786f, 0.6313726f, 1.0f};

struct Color4 {
    float r, g, b, a;
};

Color4 GrisSeccion(float i) { return {0.5f * i, 0.6f * i, 0.7f * i, i}; }
Color4 VerdeTangente(float i) { return {0.3f * i, 0.7f * i, 0.3f * i, i}; }
// Alpha is separate here because LineaLimite sets its own for each stretch; the callers that draw
// plain lines pass the intensity for both.
Color4 NaranjaLimite(float i, float a) { return {i, 0.6117647f * i, 0.3215686f * i, a}; }

void Color(SumideroVertices& s, const Color4& c) { s.Color(c.r, c.g, c.b, c.a); }
void Color(SumideroVertices& s, const float* c) { s.Color(c[0], c[1], c[2], c[3]); }

// A view-wide limit line inside an open GL_LINES primitive: parameter t from -1 to 1 along it,
// the stretch between `desde` and `hasta` at alpha 1, the two outer stretches at alpha 0.5.
// `punto` maps t to the 3D vertex. The colour is left opaque.
template <typename F>
void LineaLimite(SumideroVertices& s, Color4 c, float desde, float hasta, F punto)
{
    // With `desde` = -0.4 and `hasta` = 0.6 the stretches are -1 to -0.4, -0.4 to 0.6 and 0.6 to
    // 1; the middle one, k == 1, is opaque. The limits have to keep -1 <= desde <= hasta <= 1, or
    // the stretches overlap.
    const float cortes[4] = {-1.0f, desde, hasta, 1.0f};
    for (int k = 0; k < 3; ++k) {
        c.a = k == 1 ? 1.0f : 0.5f;
        Color(s, c);
        // Both ends go out for each stretch, so the inner cuts appear twice: GL_LINES takes
        // vertices in pairs, and an even count keeps the open primitive in step for what follows.
        punto(cortes[k]);
        punto(cortes[k + 1]);
    }
    // Its handle, drawn next, is opaque.
    c.a = 1.0f;
    Color(s, c);
}

// The 25 points of the edit icon's outline, relative to its anchor.
const float kIconoEdicion[25][2] = {
    {0.02f, 0.0f},    {0.08f, 0.0f},    {0.08f, 0.03f},   {0.12f, -0.02f},  {0.08f, -0.07f},
    {0.08f, -0.04f},  {0.02f, -0.04f},  {0.02f, -0.10f},  {0.05f, -0.10f},  {0.0f, -0.14f},
    {-0.05f, -0.10f}, {-0.02f, -0.10f}, {-0.02f, -0.04f}, {-0.08f, -0.04f}, {-0.08f, -0.07f},
    {-0.12f, -0.02f}, {-0.08f, 0.03f},  {-0.08f, 0.0f},   {-0.02f, 0.0f},   {-0.02f, 0.06f},
    {-0.05f, 0.06f},  {0.0f, 0.10f},    {0.05f, 0.06f},   {0.02f, 0.06f},   {0.02f, 0.0f}};

// A closed square of half side 0.02 around (x, y) at height z.
void Cuadrado(SumideroVertices& s, float x, float y, float z)
{
    // Opens and closes its own primitive, so it has to be called between primitives, not inside an
    // open one.
    s.Comenzar(GL_LINE_LOOP);
    s.Vertice(x + 0.02f, y - 0.02f, z);
    s.Vertice(x + 0.02f, y + 0.02f, z);
    s.Vertice(x - 0.02f, y + 0.02f, z);
    s.Vertice(x - 0.02f, y - 0.02f, z);
    s.Terminar();
}

// Clamped to 0..MAX_PTOS_POLIGONAL, since DibujarCurvaPanoramica uses the result as its bound when
// indexing `poligonal`.
int PuntosArco(const Window* w)
{
    return w->ctd_ptos < 0 ? 0 : (w->ctd_ptos > MAX_PTOS_POLIGONAL ? MAX_PTOS_POLIGONAL : w->ctd_ptos);
}

} // namespace

// The main view shows both cutting planes as rectangles inside the volume; the tangential and
// cross-section views show only a frame of their own, and the other views draw nothing.
void GLWidget::DibujarPlanosCorte()
{
    Window* w = depende_de;
    const GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    const float I = intensidad_overlay;
    const float zmin = caja_volumen[2], zmax = caja_volumen[5];
    SumideroVertices& s = Trazo();

    if (tipo_vista == VISTA_PRINCIPAL) {
        const float cx = centro_escena[0], cy = centro_escena[1], cz = centro_escena[2];
        auto v = [&](float x, float y, float z) { s.Vertice(x - cx, y - cy, z - cz); };
        const float* S = w->punto_seccion;
        const float* e0 = w->extremos_seccion[0];
        const float* e1 = w->extremos_seccion[1];
        const float corte = limites[4];

        // The cross-section plane, wider while the pointer is over the cross-section view.
        s.AnchoLinea(principal->resaltar_seccion ? 2.5f : 0.5f);
        Color(s, GrisSeccion(I));
        // The corners go round the perimeter, along the top and back along the bottom; another
        // order would draw the diagonals.
        s.Comenzar(GL_LINE_LOOP);
        v(e0[0], e0[1], zmax);
        v(e1[0], e1[1], zmax);
        v(e1[0], e1[1], zmin);
        v(e0[0], e0[1], zmin);
        s.Terminar();

        s.AnchoLinea(0.5f);
        Color(s, kNaranjaMarcador);
        // Two segments: the vertical through the section point over the full height of the box,
        // and the section's own line at the upper z limit.
        s.Comenzar(GL_LINES);
        v(S[0], S[1], zmin);
        v(S[0], S[1], zmax);
        v(e0[0], e0[1], corte);
        v(e1[0], e1[1], corte);
        s.Terminar();

        float d[2];
        // `d` is the offset from the section point to each side edge, so the tangential plane is
        // centred on that point and spans twice `d`.
        DireccionTangente(*w, *w, d);
        s.AnchoLinea(principal->resaltar_tangencial ? 2.5f : 0.5f);
        Color(s, VerdeTangente(I));
        s.Comenzar(GL_LINE_LOOP);
        v(S[0] - d[0], S[1] - d[1], zmax);
        v(S[0] + d[0], S[1] + d[1], zmax);
        v(S[0] + d[0], S[1] + d[1], zmin);
        v(S[0] - d[0], S[1] - d[1], zmin);
        s.Terminar();

        s.AnchoLinea(0.5f);
        Color(s, kNaranjaMarcador);
        s.Comenzar(GL_LINES);
        v(S[0] - d[0], S[1] - d[1], corte);
        v(S[0] + d[0], S[1] + d[1], corte);
        s.Terminar();
        s.AnchoLinea(1.0f);
        return;
    }

    // The tangential or cross-section view framed while the pointer is over it. Only this view
    // is drawn: the hover handler repaints the views when a highlight flag changes.
    const bool tangencial = tipo_vista == VISTA_TANGENCIAL && principal->resaltar_tangencial;
    const bool seccion = tipo_vista == VISTA_SECCION && principal->resaltar_seccion;
    if (!tangencial && !seccion)
        return;
    const MarcoResalte m = MarcoVistaResaltada(escala, zmin, zmax);
    s.AnchoLinea(2.5f);
    Color(s, tangencial ? VerdeTangente(I) : GrisSeccion(I));
    s.Comenzar(GL_LINE_LOOP);
    s.Vertice(-m.medio_ancho, m.arriba, 0.0f);
    s.Vertice(m.medio_ancho, m.arriba, 0.0f);
    s.Vertice(m.medio_ancho, m.abajo, 0.0f);
    s.Vertice(-m.medio_ancho, m.abajo, 0.0f);
    s.Terminar();
    s.AnchoLinea(1.0f);
}

// Draws the arch through the points of `poligonal` at the height of the upper z limit. The main
// view shows it only while Shift and Control are both held; the axial view adds the spline, the
// section line and the edit icon.
void GLWidget::DibujarCurvaPanoramica()
{
    Window* w = depende_de;
    SumideroVertices& s = Trazo();
    const int n = PuntosArco(w);
    const float h = limites[4];

    if (tipo_vista == VISTA_PRINCIPAL) {
        if (!(shift_presionado && control_presionado))
            return;
        const float cx = centro_escena[0], cy = centro_escena[1], z = h - centro_escena[2];
        s.AnchoLinea(1.0f);
        Color(s, kMagentaArco);
        for (int i = 0; i < n; ++i)
            Cuadrado(s, w->poligonal[i][0] - cx, w->poligonal[i][1] - cy, z);
        if (n >= 2) {
            s.Comenzar(GL_LINES);
            for (int i = 0; i + 1 < n; ++i) {
                s.Vertice(w->poligonal[i][0] - cx, w->poligonal[i][1] - cy, z);
                s.Vertice(w->poligonal[i + 1][0] - cx, w->poligonal[i + 1][1] - cy, z);
            }
            s.Terminar();
        }
        return;
    }
    if (tipo_vista != VISTA_AXIAL)
        return;

    // The icon follows a point drag from where the pointer was at its first frame.
    if (w->arrastrando_punto) {
        // The start is latched once per drag and released when the drag ends. This runs before the
        // early returns below, so the latch stays right even on frames where the icon is not
        // drawn.
        if (!inicio_arrastre_recordado) {
            inicio_arrastre_punto[0] = w->punto_arrastre[0];
            inicio_arrastre_punto[1] = w->punto_arrastre[1];
            inicio_arrastre_recordado = true;
        }
    } else {
        inicio_arrastre_recordado = false;
    }

    s.AnchoLinea(1.0f);
    Color(s, kMagentaArco);
    for (int i = 0; i < n; ++i)
        Cuadrado(s, w->poligonal[i][0], w->poligonal[i][1], h);
    if (w->spline_valido && n >= 2) {
        const float ultimo = w->poligonal[n - 1][0];
        s.Comenzar(GL_LINES);
        // The curve is sampled every 0.01 in x, each step a segment of its own: a span of 0.5
        // gives about 50. The walk goes from the first point's x up to the last one's, so the
        // points have to be in increasing x.
        for (float x = w->poligonal[0][0]; x <= ultimo; x += 0.01f) {
            s.Vertice(x, static_cast<float>(w->spline_arco.Valor(x)), h);
            s.Vertice(x + 0.01f, static_cast<float>(w->spline_arco.Valor(x + 0.01f)), h);
        }
        s.Terminar();
    } else if (n >= 2) {
        s.Comenzar(GL_LINES);
        for (int i = 0; i + 1 < n; ++i) {
            s.Vertice(w->poligonal[i][0], w->poligonal[i][1], h);
            s.Vertice(w->poligonal[i + 1][0], w->poligonal[i + 1][1], h);
        }
        s.Terminar();
    }

    if (!w->seccion_definida)
        return;
    Color(s, kNaranjaMarcador);
    s.Comenzar(GL_LINES);
    s.Vertice(w->extremos_seccion[0][0], w->extremos_seccion[0][1], h);
    s.Vertice(w->extremos_seccion[1][0], w->extremos_seccion[1][1], h);
    s.Terminar();
    Cuadrado(s, w->punto_seccion[0], w->punto_seccion[1], h);

    if (!w->modo_poligonal)
        return;
    // The icon rests at (0, 0.6) and moves by the pointer's displacement, not to its position: a
    // drag from (0.2, 0.1) to (0.25, 0.1) puts the anchor at (0.05, 0.6). Once the drag ends it is
    // back at rest.
    float ax = 0.0f, ay = 0.6f;
    if (w->arrastrando_punto) {
        ax += w->punto_arrastre[0] - inicio_arrastre_punto[0];
        ay += w->punto_arrastre[1] - inicio_arrastre_punto[1];
    }
    if (w->cursor_sobre_punto || w->arrastrando_punto)
        s.Color(0.0f, 1.0f, 1.0f, 1.0f);
    else
        s.Color(1.0f, 1.0f, 1.0f, 1.0f);
    s.Comenzar(GL_LINE_LOOP);
    for (const auto& p : kIconoEdicion)
        s.Vertice(ax + p[0], ay + p[1], 1.0f);
    s.Terminar();
}

// In the three area views `manijas` adds the handles. Lines and handles share one open GL_LINES
// primitive, so DibujarFlechaDoble has to add vertex pairs without opening a primitive of its own.
void GLWidget::DibujarLimites(bool manijas)
{
    Window* w = depende_de;
    const GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    const float I = intensidad_overlay;
    // `limites` holds the maximum before the minimum on each axis: x in 0 and 1, y in 2 and 3, z
    // in 4 and 5, with the separation height in 6.
    const float xmin = limites[1], xmax = limites[0], ymin = limites[3], ymax = limites[2];
    const float zmin = limites[5], zmax = limites[4], sep = limites[6];
    const Color4 naranja = NaranjaLimite(I, 1.0f);
    const Color4 rojo{1.0f, 0.0f, 0.0f, 1.0f};
    SumideroVertices& s = Trazo();
    s.AnchoLinea(1.0f);

    switch (tipo_vista) {
    case VISTA_AREA_XY: {
        s.Comenzar(GL_LINES);
        for (float y : {ymax, ymin}) {
            LineaLimite(s, naranja, xmin, xmax, [&](float t) { s.Vertice(t, y, 1.0f); });
            // The handle sits in the middle of the bright stretch: limits -0.8 and 0.6 put it at
            // -0.1. The first letter is the axis the limit is measured on, the second the axis its
            // line follows.
            if (manijas)
                DibujarFlechaDoble(s, 0.5f * (xmin + xmax), y, 1.0f, 'Y', 'X', 0);
        }
        for (float x : {xmax, xmin}) {
            LineaLimite(s, naranja, ymin, ymax, [&](float t) { s.Vertice(x, t, 1.0f); });
            if (manijas)
                DibujarFlechaDoble(s, x, 0.5f * (ymin + ymax), 1.0f, 'X', 'Y', 0);
        }
        s.Terminar();
        break;
    }
    // Heights are drawn negated here and in the XZ view, which swaps their order: -zmax becomes
    // the lower end. With zmax = 0.7 and zmin = -0.5 the bright stretch runs from -0.7 to 0.5 and
    // its handle sits at -0.1.
    case VISTA_AREA_YZ: {
        s.Comenzar(GL_LINES);
        if (!w->es_protesis) {
            LineaLimite(s, rojo, ymin, ymax, [&](float t) { s.Vertice(-1.0f, t, -sep); });
            if (manijas)
                DibujarFlechaDoble(s, -1.0f, 0.9f, -sep, 'Z', 'Y', 0);
        }
        for (float y : {ymax, ymin}) {
            LineaLimite(s, naranja, -zmax, -zmin, [&](float t) { s.Vertice(-1.0f, y, t); });
            if (manijas)
                DibujarFlechaDoble(s, -1.0f, y, -0.5f * (zmax + zmin), 'Y', 'Z', 0);
        }
        for (float z : {-zmax, -zmin}) {
            LineaLimite(s, naranja, ymin, ymax, [&](float t) { s.Vertice(-1.0f, t, z); });
            if (manijas)
                DibujarFlechaDoble(s, -1.0f, 0.5f * (ymin + ymax), z, 'Z', 'Y', 0);
        }
        s.Terminar();
        break;
    }
    case VISTA_AREA_XZ: {
        s.Comenzar(GL_LINES);
        if (!w->es_protesis)
            LineaLimite(s, rojo, xmin, xmax, [&](float t) { s.Vertice(t, 1.0f, -sep); });
        for (float z : {-zmax, -zmin}) {
            LineaLimite(s, naranja, xmin, xmax, [&](float t) { s.Vertice(t, 1.0f, z); });
            if (manijas)
                DibujarFlechaDoble(s, 0.5f * (xmin + xmax), 1.0f, z, 'Z', 'X', 0);
        }
        for (float x : {xmax, xmin}) {
            LineaLimite(s, naranja, -zmax, -zmin, [&](float t) { s.Vertice(x, 1.0f, t); });
            if (manijas)
                DibujarFlechaDoble(s, x, 1.0f, -0.5f * (zmax + zmin), 'X', 'Z', 0);
        }
        s.Terminar();
        break;
    }
    case VISTA_PANORAMICA: {
        // Its handles are drawn whatever `manijas` says.
        s.Comenzar(GL_LINES);
        // The separation is shown only in modes 1 and 2; its handle is at x = -0.5, away from the
        // orange one at 0.
        if (principal->modo_semi_texturas == 1 || principal->modo_semi_texturas == 2) {
            s.Color(1.0f, 0.0f, 0.0f, I);
            s.Vertice(-1.0f, sep, 1.0f);
            s.Vertice(1.0f, sep, 1.0f);
            DibujarFlechaDoble(s, -0.5f, sep, 1.0f, 'Y', 'X', 1);
        }
        Color(s, NaranjaLimite(I, I));
        s.Vertice(-1.0f, zmax, 1.0f);
        s.Vertice(1.0f, zmax, 1.0f);
        DibujarFlechaDoble(s, 0.0f, zmax, 1.0f, 'Y', 'X', 1);
        const float x = PosicionPanoramicaDelCorte();
        s.Vertice(x, -1.0f, 1.0f);
        s.Vertice(x, 1.0f, 1.0f);
        DibujarFlechaDoble(s, x, AlturaMarcadorSeccion(zmax), 1.0f, 'X', 'Y', 1);
        s.Terminar();
        break;
    }
    case VISTA_TANGENCIAL:
    case VISTA_SECCION: {
        // The tangential view adds `semilargo_seccion[1]` to the 0.1 offset: a value of 0.3 gives
        // z = 0.4.
        const float z = tipo_vista == VISTA_TANGENCIAL ? w->semilargo_seccion[1] + 0.1f : 0.1f;
        Color(s, NaranjaLimite(I, I));
        s.Comenzar(GL_LINES);
        s.Vertice(-1.0f, zmax, z);
        s.Vertice(1.0f, zmax, z);
        s.Vertice(0.0f, caja_volumen[5], z);
        s.Vertice(0.0f, caja_volumen[2], z);
        s.Terminar();
        break;
    }
    default:
        break;
    }
}

// The `::` picks the free function of the same name; without it the name would resolve to this
// member.
void GLWidget::DibujarCubo()
{
    ::DibujarCubo(Trazo());
}

void GLWidget::DibujarManijasRotacion()
{
    // One row per area view: the plane and centre of the arc, then the outlines of the two
    // arrowheads at its ends.
    struct Manijas {
        const char* plano;
        float a, b, c;
        float triangulos[2][3][3];
    };
    static const Manijas kManijas[3] = {
        {"XY", 1.0f, 1.0f, 0.0f,
         {{{1.06f, 1.0f, 0.0f}, {1.14f, 1.0f, 0.0f}, {1.1f, 0.93f, 0.0f}},
          {{1.0f, 1.06f, 0.0f}, {1.0f, 1.14f, 0.0f}, {0.93f, 1.1f, 0.0f}}}},
        {"YZ", 0.0f, 1.0f, -1.0f,
         {{{0.0f, 1.06f, -1.0f}, {0.0f, 1.14f, -1.0f}, {0.0f, 1.1f, -0.93f}},
          {{0.0f, 1.0f, -1.06f}, {0.0f, 1.0f, -1.14f}, {0.0f, 0.93f, -1.1f}}}},
        {"XZ", 1.0f, 0.0f, -1.0f,
         {{{1.06f, 0.0f, -1.0f}, {1.14f, 0.0f, -1.0f}, {1.1f, 0.0f, -0.93f}},
          {{1.0f, 0.0f, -1.06f}, {1.0f, 0.0f, -1.14f}, {0.93f, 0.0f, -1.1f}}}},
    };
    // The table index relies on the XY, YZ and XZ view constants being consecutive and in the
    // table's order; this check keeps other views from indexing outside it.
    if (tipo_vista < VISTA_AREA_XY || tipo_vista > VISTA_AREA_XZ)
        return;
    const Manijas& m = kManijas[tipo_vista - VISTA_AREA_XY];
    SumideroVertices& s = Trazo();
    s.AnchoLinea(1.0f);
    Color(s, NaranjaLimite(intensidad_overlay, 1.0f));
    // The radius is tied to the table: 1 + 0.1 = 1.1 is the middle of the first arrowhead's base,
    // which runs from 1.06 to 1.14. Change one and the other has to follow.
    DibujarArco(s, m.plano, m.a, m.b, m.c, 0.1f, 0.0f, 90.0f);
    for (const auto& t : m.triangulos) {
        s.Comenzar(GL_LINE_LOOP);
        for (const auto& p : t)
            s.Vertice(p[0], p[1], p[2]);
        s.Terminar();
    }
}

void GLWidget::DibujarEsfera(const float* centro, float radio, float paso)
{
    ::DibujarEsfera(Trazo(), centro[0], centro[1], centro[2], radio, paso);
}

void GLWidget::DibujarCuboCentrado(const float* centro, float lado)
{
    ::DibujarCuboCentrado(Trazo(), centro[0], centro[1], centro[2], lado);
}
