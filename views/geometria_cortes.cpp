/*
 * Builds vertex lists for drawing: stacks of planes through the volume, the arch unrolled as a
 * ribbon, the tangential and section planes, and a surface's triangles. Each list builder clears
 * its output first and leaves it empty when the input gives nothing to draw. A vertex holds a
 * position and then a texture coordinate, except in the surface mesh, where a normal comes before
 * the position. EjeDominante picks the axis and direction that ArmarPilaEje walks; the stacks read
 * box tables laid out as ArmarCajaLimites and ArmarCajaRecorte fill them.
 */
#include "views/geometria_cortes.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/geometria.h"
#include "views/conversiones_vista.h"

namespace {

// Half extent of the tangential and section planes, and of a ribbon quad's texture span.
constexpr float SEMIANCHO_PLANO = 0.4f;
// Used in two units: ArmarCintaArco takes it as a fraction of the arch segment for a quad's place
// in the view and as a distance in x for its texture span.
constexpr float SEMIANCHO_CINTA = 0.02f;
// Offset of the section planes on a vertical segment.
constexpr float DESPLAZAMIENTO_VERTICAL = 0.0005f;
// Tied to the 0.01 step in ArmarPlanosTangenciales: 101 planes take t from 0 to 1 with both ends,
// so change the two together.
constexpr int PLANOS_TANGENCIALES = 101;
// Bound of a stack, far beyond the finest spacing in use (501 planes at 0.002).
constexpr int MAX_PLANOS_PILA = 100001;
// First vertex of the face each stacking axis takes its corners from.
constexpr int CARA_EJE[3] = {16, 4, 8};

template <size_t N>
bool IgualesArreglo(const float (&a)[N], const float (&b)[N])
{
    return std::equal(a, a + N, b);
}

bool IgualesTabla(const float a[24][3], const float b[24][3])
{
    return std::equal(&a[0][0], &a[0][0] + 72, &b[0][0]);
}

// Texture (s, t) of a point (x, y) of the axial plane: its place in the box.
void NormalizarXY(const float caja[6], float x, float y, float* s, float* t)
{
    const float q[3] = {x, y, caja[2]};
    float n[3];
    NormalizarEnCaja(caja, q, n);
    *s = n[0];
    *t = n[1];
}

// Writes at p and moves it on by one vertex, so successive calls fill a quad; the caller must have
// sized the buffer.
void Vertice(float*& p, float x, float y, float z, float s, float t, float r)
{
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = s;
    p[4] = t;
    p[5] = r;
    p += FLOATS_VERTICE;
}

// Appends a vertical quad: view positions (xa, zmax, w) (xb, zmax, w) (xb, zmin, w)
// (xa, zmin, w), textures a top, b top, b bottom, a bottom (points of the plane normalised by
// the box in x and y).
void CuadVertical(std::vector<float>& v, const float caja[6], float xa, float xb, float w,
                  const float a[2], const float b[2])
{
    // The pointer is taken after the resize, which may move the storage.
    const size_t n = v.size();
    v.resize(n + 4 * FLOATS_VERTICE);
    float* p = v.data() + n;
    float sa, ta, sb, tb;
    NormalizarXY(caja, a[0], a[1], &sa, &ta);
    NormalizarXY(caja, b[0], b[1], &sb, &tb);
    Vertice(p, xa, caja[5], w, sa, ta, 1.0f);
    Vertice(p, xb, caja[5], w, sb, tb, 1.0f);
    Vertice(p, xb, caja[2], w, sb, tb, 0.0f);
    Vertice(p, xa, caja[2], w, sa, ta, 0.0f);
}

// Appends the quad of plane f on axis eje: position on the axis pos, corners of the face.
void CuadPlano(std::vector<float>& v, const EntradaPilaCortes& e, int eje, float f, float pos,
               const float desplazamiento[3])
{
    const size_t n = v.size();
    v.resize(n + 4 * FLOATS_VERTICE);
    float* p = v.data() + n;
    // The face supplies the corners in the two other axes and their order; its own coordinate
    // along eje is replaced by pos and f, so a plane at f = 0.5 lies midway between the faces.
    for (int k = CARA_EJE[eje]; k < CARA_EJE[eje] + 4; ++k) {
        for (int j = 0; j < 3; ++j) {
            p[j] = (j == eje ? pos : e.lineas_caja[k][j]) - desplazamiento[j];
            p[3 + j] = j == eje ? f : e.lineas_caja_textura[k][j];
        }
        p += FLOATS_VERTICE;
    }
}

bool PasoValido(float paso)
{
    return paso > 0.0f && std::isfinite(paso);
}

// Planes a step of paso gives over a range of 1, with margin; for reserving only.
size_t PlanosEstimados(float paso, float alcance)
{
    // A step of 0.25 over 1 gives 4 + 2 = 6 for the 5 planes drawn. The cap comes before the cast,
    // since a tiny step gives a quotient too large to reserve.
    const double n = std::floor(static_cast<double>(alcance) / paso) + 2.0;
    return static_cast<size_t>(std::min(n, static_cast<double>(MAX_PLANOS_PILA)));
}

bool SegmentoVertical(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                      float* pendiente, float* pendiente_normal)
{
    // Fills both slopes as well, which the callers read after the call; SIN_VALOR in the first
    // marks a vertical segment.
    PendienteTramo(arco, seccion.segmento_seccion[0], pendiente, pendiente_normal);
    return IgualesFloat(*pendiente, SIN_VALOR);
}

} // namespace

void ArmarCajaLimites(const float caja[6], float lineas[24][3])
{
    const float x0 = caja[0], y0 = caja[1], z0 = caja[2];
    const float x1 = caja[3], y1 = caja[4], z1 = caja[5];
    // CARA_EJE points into this table at vertices 16, 4 and 8, so the order of faces and corners
    // must not change without it.
    const float tabla[24][3] = {
        {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, // y = y min
        {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, // y = y max
        {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, // z = z min
        {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, // z = z max
        {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, // x = x min
        {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, // x = x max
    };
    std::memcpy(lineas, tabla, sizeof(tabla));
}

void ArmarCajaRecorte(float caja_textura[6], float lineas_textura[24][3])
{
    const float unidad[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    std::copy(unidad, unidad + 6, caja_textura);
    // The same function fills both tables, so entry k is the same corner in box and texture space;
    // CuadPlano relies on that pairing.
    ArmarCajaLimites(caja_textura, lineas_textura);
}

bool EntradaPilaCortes::operator==(const EntradaPilaCortes& o) const
{
    return IgualesTabla(lineas_caja, o.lineas_caja) &&
           IgualesTabla(lineas_caja_textura, o.lineas_caja_textura) &&
           IgualesArreglo(caja, o.caja) && paso_cortes == o.paso_cortes &&
           IgualesArreglo(centro_escena, o.centro_escena);
}

EjeApilado EjeDominante(const QMatrix4x4& matriz)
{
    bool invertible = false;
    // mapVector ignores translation: d is the transformed z direction carried back into the box's
    // frame. A singular matrix falls back to the z axis, walked from the top down.
    const QMatrix4x4 inversa = matriz.inverted(&invertible);
    const QVector3D d = invertible ? inversa.mapVector(QVector3D(0.0f, 0.0f, 1.0f))
                                   : QVector3D(0.0f, 0.0f, 1.0f);
    const float ax = std::fabs(d.x()), ay = std::fabs(d.y()), az = std::fabs(d.z());
    EjeApilado r;
    if (ax >= ay && ax >= az)
        r.eje = 0;
    else if (ay >= az)
        r.eje = 1;
    else
        r.eje = 2;
    // A d pointing to the axis's upper end has the planes walked from f = 1 down. Under a rotation
    // both cases give planes of falling transformed z: the identity yields axis 2 descending, half
    // a turn about x yields axis 2 ascending.
    r.ascendente = d[r.eje] < 0.0f;
    return r;
}

void ArmarPilaEje(const EntradaPilaCortes& entrada, EjeApilado eje, std::vector<float>& vertices)
{
    vertices.clear();
    const int a = std::clamp(eje.eje, 0, 2);
    const float paso = entrada.paso_cortes;
    if (!PasoValido(paso))
        return;
    vertices.reserve(PlanosEstimados(paso, 1.0f) * 4 * FLOATS_VERTICE);
    const float minimo = entrada.caja[a];
    const float ancho = entrada.caja[a + 3] - entrada.caja[a];
    // The step accumulates in float; a step too small to move f ends the stack, and no stack
    // passes MAX_PLANOS_PILA planes.
    int planos = 0;
    // The stack begins exactly on one face and ends short of the other when the step does not
    // divide 1: a step of 0.3 gives 0, 0.3, 0.6, 0.9 upwards and 1, 0.7, 0.4, 0.1 downwards.
    if (eje.ascendente) {
        for (float f = 0.0f; f <= 1.0f && planos < MAX_PLANOS_PILA; ++planos) {
            CuadPlano(vertices, entrada, a, f, minimo + f * ancho, entrada.centro_escena);
            const float siguiente = f + paso;
            if (siguiente == f)
                break;
            f = siguiente;
        }
    } else {
        for (float f = 1.0f; f >= 0.0f && planos < MAX_PLANOS_PILA; ++planos) {
            CuadPlano(vertices, entrada, a, f, minimo + f * ancho, entrada.centro_escena);
            const float siguiente = f - paso;
            if (siguiente == f)
                break;
            f = siguiente;
        }
    }
}

void ArmarPilaAxial(const EntradaPilaCortes& entrada, float corte_axial,
                    std::vector<float>& vertices)
{
    vertices.clear();
    const float paso = entrada.paso_cortes;
    const float zmin = entrada.caja[2];
    const float alto = entrada.caja[5] - zmin;
    if (!PasoValido(paso) || !(alto > 0.0f))
        return;
    // The box fraction of the cut, at most 1. With zmin 0, height 2 and a cut at 0.5 it is 0.25,
    // and a step of 0.1 draws z = 0, 0.2 and 0.4: the top plane is the last full step, not the cut
    // itself.
    const float limite = std::min((corte_axial - zmin) / alto, 1.0f);
    // A cut below the box, or a NaN that came through std::min, draws nothing.
    if (!(limite >= 0.0f))
        return;
    vertices.reserve(PlanosEstimados(paso, limite) * 4 * FLOATS_VERTICE);
    // Unlike ArmarPilaEje, positions here stay in box coordinates, not relative to centro_escena.
    const float sin_desplazamiento[3] = {0.0f, 0.0f, 0.0f};
    float f = 0.0f;
    for (int planos = 0; f <= limite && planos < MAX_PLANOS_PILA; ++planos) {
        CuadPlano(vertices, entrada, 2, f, zmin + f * alto, sin_desplazamiento);
        const float siguiente = f + paso;
        if (siguiente == f)
            break;
        f = siguiente;
    }
}

bool FirmaCintaArco::operator==(const FirmaCintaArco& o) const
{
    // Slots beyond ctd_ptos are compared too, so they must hold equal values in both. The spline
    // enters only through its points and spline_valido.
    return std::equal(&poligonal[0][0], &poligonal[0][0] + 2 * CTD_SLOTS_POLIGONAL,
                      &o.poligonal[0][0]) &&
           ctd_ptos == o.ctd_ptos && spline_valido == o.spline_valido &&
           semilargo == o.semilargo && IgualesArreglo(caja, o.caja);
}

FirmaCintaArco FirmarCintaArco(const DatosPoligonal& arco, float semilargo, const float caja[6])
{
    FirmaCintaArco firma;
    firma.ctd_ptos = std::clamp(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    for (int i = 0; i < firma.ctd_ptos; ++i) {
        firma.poligonal[i][0] = arco.poligonal[i][0];
        firma.poligonal[i][1] = arco.poligonal[i][1];
    }
    firma.spline_valido = arco.spline_valido;
    firma.semilargo = semilargo;
    std::copy(caja, caja + 6, firma.caja);
    return firma;
}

void ArmarCintaArco(const DatosPoligonal& arco, float semilargo, const float caja[6],
                    std::vector<float>& vertices)
{
    vertices.clear();
    const int ptos = std::clamp(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    if (!arco.spline_valido || ptos < 2)
        return;

    double largos[MAX_PTOS_POLIGONAL] = {};
    double total = 0.0;
    for (int i = 0; i + 1 < ptos; ++i) {
        const float* a = arco.poligonal[i];
        const float* b = arco.poligonal[i + 1];
        largos[i] = std::hypot(static_cast<double>(b[0]) - a[0], static_cast<double>(b[1]) - a[1]);
        total += largos[i];
    }
    // Points that all coincide give a total of 0, which is the divisor below; NaN is caught too.
    if (!(total > 0.0) || !std::isfinite(total))
        return;

    const size_t por_tramo = static_cast<size_t>(MUESTRAS_TRAMO_CINTA) * CAPAS_CINTA * 4 *
                             FLOATS_VERTICE;
    // Sized once for every sample and layer. The loops write exactly this many vertices through p,
    // so a skipped quad would leave zeroed vertices at the end.
    vertices.resize(static_cast<size_t>(ptos - 1) * por_tramo);
    float* p = vertices.data();

    const float zmin = caja[2], zmax = caja[5];
    const float h = semilargo;
    double antes = 0.0;
    for (int i = 0; i + 1 < ptos; ++i) {
        const float xa = arco.poligonal[i][0], xb = arco.poligonal[i + 1][0];
        for (int j = 0; j < MUESTRAS_TRAMO_CINTA; ++j) {
            const float u = 0.002f * static_cast<float>(j);
            const float x = (1.0f - u) * xa + u * xb;
            const float y = static_cast<float>(arco.spline_arco.Valor(x));
            const double kd = arco.spline_arco.Derivada(x);
            const float k = static_cast<float>(kd);
            // Unit normal (k, -1)/sqrt(1 + k^2): finite for every slope, k = 0 included.
            const double raiz = std::hypot(1.0, kd);
            const float nx = static_cast<float>(kd / raiz);
            const float ny = static_cast<float>(-1.0 / raiz);
            // Horizontal ends of the quad, with the whole arch spread over -1 to 1 by chord
            // length. With segments of length 3 and 1, the second at u = 0.5 gives 0.74 and 0.76.
            // A quad spans 0.04 in u against a step of 0.002, so neighbours overlap.
            const float x1 = static_cast<float>(
                2.0 * ((u - SEMIANCHO_CINTA) * largos[i] + antes) / total - 1.0);
            const float x2 = static_cast<float>(
                2.0 * ((u + SEMIANCHO_CINTA) * largos[i] + antes) / total - 1.0);
            // p1 precedes c along the arch as X1 precedes X2, whatever the sign of k.
            const float dx = SEMIANCHO_CINTA, dy = SEMIANCHO_CINTA * k;
            for (int m = 0; m < CAPAS_CINTA; ++m) {
                // v is both the drawing depth and the offset across the arch in units of
                // semilargo: where k = 0 the normal is (0, -1), so v = -1 samples h above the
                // curve in y and v = 1 samples h below.
                const float v = -1.0f + 0.04f * static_cast<float>(m);
                const float cx = x + v * h * nx;
                const float cy = y + v * h * ny;
                float s1, t1, s2, t2;
                NormalizarXY(caja, cx - dx, cy - dy, &s1, &t1);
                NormalizarXY(caja, cx + dx, cy + dy, &s2, &t2);
                Vertice(p, x1, zmax, v, s1, t1, 1.0f);
                Vertice(p, x2, zmax, v, s2, t2, 1.0f);
                Vertice(p, x2, zmin, v, s2, t2, 0.0f);
                Vertice(p, x1, zmin, v, s1, t1, 0.0f);
            }
        }
        antes += largos[i];
    }
}

void ArmarPlanosTangenciales(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                             const float caja[6], float semilargo_losa, std::vector<float>& vertices)
{
    vertices.clear();
    if (!(semilargo_losa > 0.0f) || !std::isfinite(semilargo_losa))
        return;
    // The half span for a vertical segment, kept also when the slope is not finite. Otherwise it
    // is 0.4 along (1, k): k = 0.75 gives (0.32, 0.24), so b is on the greater-x side.
    float hx = 0.0f, hy = -SEMIANCHO_PLANO;
    double k;
    bool vertical = false;
    if (arco.spline_valido) {
        k = arco.spline_arco.Derivada(seccion.punto_seccion[0]);
    } else {
        float m, mn;
        vertical = SegmentoVertical(arco, seccion, &m, &mn);
        k = m;
    }
    if (!vertical && std::isfinite(k)) {
        const double raiz = std::hypot(1.0, k);
        hx = static_cast<float>(SEMIANCHO_PLANO / raiz);
        hy = static_cast<float>(SEMIANCHO_PLANO * k / raiz);
    }
    // The slab runs along the section line, end 0's side at the back (w = -semilargo_losa).
    double dx, dy;
    DireccionSeccion(arco, seccion, &dx, &dy);
    vertices.reserve(PLANOS_TANGENCIALES * 4 * FLOATS_VERTICE);
    const double cx = seccion.punto_seccion[0], cy = seccion.punto_seccion[1];
    for (int j = 0; j < PLANOS_TANGENCIALES; ++j) {
        const float t = 0.01f * static_cast<float>(j);
        // Runs from -semilargo_losa at j = 0 to +semilargo_losa at j = 100; with the minus signs
        // below, the first plane lies on end 0's side.
        const float w = (2.0f * t - 1.0f) * semilargo_losa;
        const float px = static_cast<float>(cx - w * dx);
        const float py = static_cast<float>(cy - w * dy);
        const float a[2] = {px - hx, py - hy};
        const float b[2] = {px + hx, py + hy};
        CuadVertical(vertices, caja, -SEMIANCHO_PLANO, SEMIANCHO_PLANO, w, a, b);
    }
}

float SemilargoLosaTangencial(int n_mayor)
{
    // For 500 the half-length is 0.002; a count below 1 gives 0, for which ArmarPlanosTangenciales
    // builds nothing.
    return n_mayor > 0 ? 1.0f / static_cast<float>(n_mayor) : 0.0f;
}

void ArmarPlanoSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                       const float caja[6], std::vector<float>& vertices)
{
    vertices.clear();
    const double cx = seccion.punto_seccion[0], cy = seccion.punto_seccion[1];
    double d[2][2];
    double largo[2];
    // Each end has its own direction from the section point, so the two halves need not be
    // collinear; each is then taken 0.4 long, whatever the end's real distance.
    for (int e = 0; e < 2; ++e) {
        d[e][0] = seccion.extremos_seccion[e][0] - cx;
        d[e][1] = seccion.extremos_seccion[e][1] - cy;
        largo[e] = std::hypot(d[e][0], d[e][1]);
    }
    for (int e = 0; e < 2; ++e) {
        if (largo[e] > 0.0) {
            d[e][0] /= largo[e];
            d[e][1] /= largo[e];
        }
    }
    // An end on the point itself has no direction: the line goes on through the other end.
    if (!(largo[0] > 0.0) && !(largo[1] > 0.0))
        return;
    for (int e = 0; e < 2; ++e) {
        if (!(largo[e] > 0.0)) {
            d[e][0] = -d[1 - e][0];
            d[e][1] = -d[1 - e][1];
        }
    }
    float m, mn;
    const float extra = SegmentoVertical(arco, seccion, &m, &mn) ? DESPLAZAMIENTO_VERTICAL : 0.0f;
    const float pa[2] = {static_cast<float>(cx + SEMIANCHO_PLANO * d[0][0]),
                         static_cast<float>(cy + SEMIANCHO_PLANO * d[0][1]) + extra};
    const float pb[2] = {static_cast<float>(cx + SEMIANCHO_PLANO * d[1][0]),
                         static_cast<float>(cy + SEMIANCHO_PLANO * d[1][1]) + extra};
    // The sign of the arch slope decides which side end 1 is drawn on: right for m >= 0, left
    // otherwise. End 0 takes the other side.
    const float xb = m >= 0.0f ? SEMIANCHO_PLANO : -SEMIANCHO_PLANO;
    vertices.reserve(4 * FLOATS_VERTICE);
    CuadVertical(vertices, caja, xb, -xb, 0.0f, pb, pa);
}

void ArmarPlanoSeccionModelo(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                             const float caja[6], const TransformacionPunto& transformar,
                             std::vector<float>& vertices)
{
    vertices.clear();
    float m, kn;
    const float extra = SegmentoVertical(arco, seccion, &m, &kn) ? DESPLAZAMIENTO_VERTICAL : 0.0f;
    // On a level segment the normal slope is the "no value" sentinel: u takes the limit of a
    // rising segment, (0, -1), so the model's plane lies as the patient's does.
    double ux = 0.0, uy = -1.0;
    if (!IgualesFloat(kn, SIN_VALOR)) {
        // u is the unit vector of slope kn, with ux positive: kn = -0.75 gives (0.8, -0.6), and
        // from (0.5, 0.5) mas is (0.82, 0.26) and menos (0.18, 0.74), before extra.
        const double raiz = std::hypot(1.0, static_cast<double>(kn));
        ux = 1.0 / raiz;
        uy = kn / raiz;
    }
    const double cx = seccion.punto_seccion[0], cy = seccion.punto_seccion[1];
    const float mas[2] = {static_cast<float>(cx + SEMIANCHO_PLANO * ux),
                          static_cast<float>(cy + SEMIANCHO_PLANO * uy) + extra};
    const float menos[2] = {static_cast<float>(cx - SEMIANCHO_PLANO * ux),
                            static_cast<float>(cy - SEMIANCHO_PLANO * uy) + extra};

    // An empty transformar leaves the point as it is; a set one is called with input and output in
    // the same array and must allow that.
    auto textura = [&](const float xy[2], float z, float st[3]) {
        float q[3] = {xy[0], xy[1], z};
        if (transformar)
            transformar(q, q);
        NormalizarEnCaja(caja, q, st);
    };
    // Each corner is transformed on its own, because a tilt changes all three texture coordinates;
    // CuadVertical, with r fixed at 1 and 0, could not hold that.
    float menos_arriba[3], mas_arriba[3], mas_abajo[3], menos_abajo[3];
    textura(menos, caja[5], menos_arriba);
    textura(mas, caja[5], mas_arriba);
    textura(mas, caja[2], mas_abajo);
    textura(menos, caja[2], menos_abajo);

    vertices.resize(4 * FLOATS_VERTICE);
    float* p = vertices.data();
    const float* tex[4] = {menos_arriba, mas_arriba, mas_abajo, menos_abajo};
    const float xs[4] = {-SEMIANCHO_PLANO, SEMIANCHO_PLANO, SEMIANCHO_PLANO, -SEMIANCHO_PLANO};
    const float ys[4] = {caja[5], caja[5], caja[2], caja[2]};
    for (int i = 0; i < 4; ++i)
        Vertice(p, xs[i], ys[i], 0.0f, tex[i][0], tex[i][1], tex[i][2]);
}

void ArmarMallaSuperficie(const SuperficieGuia& superficie, int columnas, int filas, int rodajas,
                          const float caja[6], const float centro_escena[3], std::vector<float>& vertices)
{
    vertices.clear();
    if (superficie.Vacia())
        return;
    vertices.reserve(superficie.triangulos.size() * 3 * FLOATS_VERTICE);
    // Each vertex where the views draw its voxel position (IndiceAFraccion across the box).
    const int cuentas[3] = {columnas, filas, rodajas};
    double ancho[3];
    for (int e = 0; e < 3; ++e)
        ancho[e] = static_cast<double>(caja[e + 3]) - caja[e];
    const std::size_t nv = superficie.vertices.size();
    for (const auto& tri : superficie.triangulos) {
        double pos[3][3];
        bool dentro = true;
        for (int v = 0; v < 3; ++v) {
            // Reads the corners backwards, so a triangle (7, 8, 9) becomes 9, 8, 7: this reverses
            // its winding, and the normal, computed from pos, turns with it.
            const int32_t i = tri[std::size_t(2 - v)];
            // One index out of range drops the whole triangle, so the vertex count stays a
            // multiple of 3.
            if (i < 0 || std::size_t(i) >= nv) {
                dentro = false;
                break;
            }
            const auto& indice = superficie.vertices[std::size_t(i)];
            for (int e = 0; e < 3; ++e) {
                // Index 0 of 100 gives 0.005; in a box from 0 to 1 with centro_escena at 0.5 the
                // position is -0.495.
                const double f = IndiceAFraccion(indice[std::size_t(e)], cuentas[e]);
                pos[v][e] = caja[e] + ancho[e] * f - centro_escena[e];
            }
        }
        if (!dentro)
            continue;
        const double a[3] = {pos[1][0] - pos[0][0], pos[1][1] - pos[0][1], pos[1][2] - pos[0][2]};
        const double b[3] = {pos[2][0] - pos[0][0], pos[2][1] - pos[0][1], pos[2][2] - pos[0][2]};
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
        const double largo = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle of no area gets a zero normal instead of NaN and is still written.
        for (int e = 0; e < 3; ++e)
            n[e] = largo > 0.0 ? n[e] / largo : 0.0;
        for (int v = 0; v < 3; ++v) {
            for (int e = 0; e < 3; ++e)
                vertices.push_back(static_cast<float>(n[e]));
            for (int e = 0; e < 3; ++e)
                vertices.push_back(static_cast<float>(pos[v][e]));
        }
    }
}
