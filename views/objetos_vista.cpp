/*
 * Works out where placed implants, pins and label digits land in each kind of view, which objects
 * a view shows and which clearances earn a warning. Placement builds up in steps: the axis gives a
 * rotation, the view kind gives a projection and shift, and their product is the object's matrix.
 * The two view gates share one line intersection, in which SIN_VALOR as a slope means vertical.
 * Distances start as absent, are turned into a list of warnings, and that list becomes console
 * lines through a small formatter. Apart from constant tables nothing is kept between calls, but a
 * digit frame must be computed successfully before glyph points are taken from it.
 */
#include "views/objetos_vista.h"

#include <QVector3D>
#include <algorithm>
#include <cmath>

#include "tools/geometria.h"

namespace {

// Radians to degrees, for QMatrix4x4::rotate, which takes degrees.
constexpr double kGrados = 180.0 / 3.14159;

// The same SIN_VALOR marks an absent distance in MedidasDistancias; here it marks a slope that has
// no finite value.
bool Vertical(float pendiente)
{
    return IgualesFloat(pendiente, SIN_VALOR);
}

// The components go through locals first, so out may be the same array as a or b.
void Cruz(const float a[3], const float b[3], float out[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Normalises v in place; false (v untouched) when it has no length.
bool Normalizar(float v[3])
{
    // Squaring in double keeps large float components from overflowing and small ones from
    // vanishing.
    const double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(l > 1e-12) || !std::isfinite(l))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] = float(v[k] / l);
    return true;
}

} // namespace

// The matrix is symmetric and its own inverse, and its third column is the unit axis. For eje =
// (1, 0, 0) the bisector is (0.707, 0, 0.707) and the rows come out as (0, 0, 1), (0, -1, 0), (1,
// 0, 0), which takes (0, 0, 1) to (1, 0, 0).
void RotacionColocacion(const float eje[3], float a[3][3])
{
    float e[3] = {eje[0], eje[1], eje[2]};
    if (!Normalizar(e)) {
        e[0] = e[1] = 0.0f;
        e[2] = 1.0f;
    }
    if (e[2] < -1.0f + 1e-6f) {
        // The bisector of +z and -z is undefined: half a turn about x carries +z onto -z.
        const float m[3][3] = {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
        std::copy(&m[0][0], &m[0][0] + 9, &a[0][0]);
        return;
    }
    float b[3] = {0.5f * e[0], 0.5f * e[1], 0.5f * e[2] + 0.5f};
    // The result needs no check: past the test above, e.z is at least about -0.999999, so b is at
    // least about 0.0007 long.
    Normalizar(b);
    // Half a turn about the unit vector b: 2 b b^T - I.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = 2.0f * b[i] * b[j] - (i == j ? 1.0f : 0.0f);
}

QMatrix4x4 MatrizRotacionColocacion(const float eje[3])
{
    float a[3][3];
    RotacionColocacion(eje, a);
    // This constructor takes its values row by row, the same layout as a[i][j].
    return QMatrix4x4(a[0][0], a[0][1], a[0][2], 0.0f, a[1][0], a[1][1], a[1][2], 0.0f, a[2][0], a[2][1], a[2][2],
                      0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

QMatrix4x4 MatrizColocacion(const EntradaColocacion& e, const float posicion[3], const float eje[3])
{
    // Other kinds must leave here: MatrizPosicion would hand back the bare matrix and the object's
    // turn would then be multiplied onto it.
    if (e.tipo != 4 && e.tipo != 6 && e.tipo != 7 && e.tipo != 8)
        return e.matriz;
    // The turn stands on the right, so a model vertex is rotated about the model's origin first
    // and moved to its position afterwards.
    return MatrizPosicion(e, posicion) * MatrizRotacionColocacion(eje);
}

// Each QMatrix4x4 call multiplies on the right, so the steps act on a point in the reverse of the
// order written: shift, turn about z, tip upright, scale, project. Reordering the calls changes
// the picture.
QMatrix4x4 MatrizPosicion(const EntradaColocacion& e, const float posicion[3])
{
    QMatrix4x4 p;
    switch (e.tipo) {
    case 4:
    case 6:
        p = e.matriz;
        p.translate(posicion[0] - e.centro_escena[0], posicion[1] - e.centro_escena[1],
                    posicion[2] - e.centro_escena[2]);
        break;
    case 7:
    case 8: {
        const float s = float(e.escala) / 120.0f;
        // The depth range is the slab: what lies beyond it is clipped away.
        const float h = e.semilargo_losa;
        // The scale below stretches depth as well, so the half-thickness is multiplied by the same
        // factor: escala 240 gives s = 2, and a half-thickness of 0.05 becomes a depth of 0.1. The
        // fallback of 1 keeps the projection from getting an empty or non-finite depth range.
        const float profundidad = h > 0.0f && std::isfinite(h) && s > 0.0f ? s * h : 1.0f;
        if (e.tipo == 7)
            p.ortho(-1.0f, 1.0f, -1.0f, 1.0f, -profundidad, profundidad);
        else
            p.ortho(e.centro_pan[0] - 1.0f, e.centro_pan[0] + 1.0f, e.centro_pan[1] - 1.0f, e.centro_pan[1] + 1.0f,
                    -profundidad, profundidad);
        p.scale(s);
        // Tips the volume so that its z points up the screen and its y runs into the depth.
        p.rotate(-90.0f, 1.0f, 0.0f, 0.0f);
        // A slope fixes a direction only up to half a turn, which is enough along the arch. The
        // cross-section takes both components of its right-hand direction, so left and right are
        // not swapped.
        const double angulo = e.tipo == 7 ? std::atan2(double(e.pendiente), 1.0)
                                          : std::atan2(double(e.derecha_seccion[1]), double(e.derecha_seccion[0]));
        p.rotate(float(-angulo * kGrados), 0.0f, 0.0f, 1.0f);
        // The height is not taken relative to the section, which has only x and y; z = 0 of the
        // volume stays at height 0 before any pan.
        p.translate(posicion[0] - e.punto_seccion[0], posicion[1] - e.punto_seccion[1], posicion[2]);
        break;
    }
    default:
        return e.matriz;
    }
    return p;
}

bool InterseccionRectas(const float p[2], float m1, const float q[2], float m2, float out[2])
{
    const bool v1 = Vertical(m1), v2 = Vertical(m2);
    if (v1 && v2)
        return false;
    if (v1) {
        out[0] = p[0];
        out[1] = float(q[1] + double(m2) * (p[0] - q[0]));
        return true;
    }
    if (v2) {
        out[0] = q[0];
        out[1] = float(p[1] + double(m1) * (q[0] - p[0]));
        return true;
    }
    const double dm = double(m1) - double(m2);
    if (std::fabs(dm) < 1e-12)
        return false;
    // Follows from p.y + m1 (x - p.x) = q.y + m2 (x - q.x). With p = (0, 0), m1 = 1, q = (2, 0),
    // m2 = -1 this gives x = 2 / 2 = 1, and then y = 1.
    const double x = (double(q[1]) - p[1] + double(m1) * p[0] - double(m2) * q[0]) / dm;
    out[0] = float(x);
    out[1] = float(p[1] + double(m1) * (x - p[0]));
    return true;
}

bool EnVistaSeccion(const float posicion[3], const float extremos[2][2], const float punto_seccion[2], float m,
                    float n)
{
    // The a != b test drops a coordinate in which the section has no extent. For ends (0.1, 0.5)
    // and (0.3, 0.5) the y test cannot pass, so x alone decides, from 0.1 to 0.3.
    auto entre = [](float v, float a, float b) { return a != b && v >= std::min(a, b) && v <= std::max(a, b); };
    if (!entre(posicion[0], extremos[0][0], extremos[1][0]) && !entre(posicion[1], extremos[0][1], extremos[1][1]))
        return false;
    float q[2];
    if (!InterseccionRectas(posicion, m, punto_seccion, n, q))
        return false;
    return std::hypot(double(posicion[0]) - q[0], double(posicion[1]) - q[1]) < 0.4;
}

// q is the object's foot on the tangential line. Taking the radius off the second limit keeps the
// object's full width within 0.4 of the section point: with radio 0.05 the foot may lie at most
// 0.35 away, and a radius above 0.4 is refused everywhere.
bool EnVistaTangencial(const float posicion[3], float radio, const float punto_seccion[2], float m, float n)
{
    float q[2];
    if (!InterseccionRectas(punto_seccion, m, posicion, n, q))
        return false;
    return std::hypot(double(posicion[0]) - q[0], double(posicion[1]) - q[1]) < 0.4 &&
           std::hypot(double(q[0]) - punto_seccion[0], double(q[1]) - punto_seccion[1]) <= 0.4 - double(radio);
}

void BasePilar(const float* vertices, int ctd_vertices, bool inferior, float b[3])
{
    b[0] = b[1] = b[2] = 0.0f;
    if (!vertices || ctd_vertices <= 0)
        return;
    float extremo = inferior ? 1000000.0f : -1000000.0f;
    for (int i = 0; i < ctd_vertices; ++i) {
        const float z = vertices[3 * i + 2];
        if (inferior ? z < extremo : z > extremo)
            extremo = z;
    }
    double suma[3] = {0.0, 0.0, 0.0};
    int n = 0;
    // Exact float equality works here because extremo was copied from one of these same z values.
    // A vertex that differs by the last bit is left out of the mean.
    for (int i = 0; i < ctd_vertices; ++i)
        if (vertices[3 * i + 2] == extremo) {
            for (int k = 0; k < 3; ++k)
                suma[k] += vertices[3 * i + k];
            ++n;
        }
    if (n > 0)
        for (int k = 0; k < 3; ++k)
            b[k] = float(suma[k] / n);
}

// The rings form a cone whose tip is farthest out. With longitud 10, diametro 4 and escala_mm
// 0.01, z is 0.058 and r is 0.02: ring 0 is a point at -0.058 dz, and ring 10 has radius 0.01 at
// -0.054 dz. dz supplies the sign that picks the end.
std::vector<AnilloImplante> AnillosImplante(float longitud, float diametro, float escala_mm, float dz)
{
    std::vector<AnilloImplante> anillos;
    const float z = (0.5f * longitud + 0.8f) * escala_mm;
    const float r = 0.5f * diametro * escala_mm;
    if (!(r > 0.0f))
        return anillos;
    for (int k = 0; float(k) * r / 20.0f < r; ++k) {
        AnilloImplante a;
        a.centro[0] = a.centro[1] = 0.0f;
        a.centro[2] = -(z - 0.04f * float(k) * escala_mm) * dz;
        a.radio = float(k) * r / 20.0f;
        anillos.push_back(a);
    }
    return anillos;
}

bool BajoCorteAxial(const float a[3][3], const float v[3], float posicion_z, float centro_z, float corte)
{
    // Only the height matters for the cut, so the third row of the rotation is enough.
    const float z = a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2];
    return z + posicion_z - centro_z <= corte;
}

bool CalcularMarcoDigitos(const float marco_rotulo[3][3], MarcoDigitos* m)
{
    const float* u = marco_rotulo[1];
    const float* v = marco_rotulo[2];
    float n[3];
    Cruz(u, v, n);
    if (!Normalizar(n))
        return false;
    // The flipped normal makes u × n below point to the same side as v. For u = (1, 0, 0) and v =
    // (1, 1, 0), n is (0, 0, -1) and the second axis is (0, 1, 0): v with its part along u
    // removed.
    for (float& c : n)
        c = -c;
    float v2[3];
    Cruz(u, n, v2);
    if (!Normalizar(v2))
        return false;
    // u is copied at its own length while v and n are unit vectors, so a u that is not of unit
    // length stretches the digits along the line of text.
    for (int k = 0; k < 3; ++k) {
        m->o[k] = marco_rotulo[0][k];
        m->u[k] = u[k];
        m->v[k] = v2[k];
        m->n[k] = n[k];
    }
    // This check comes after the copy, so m may hold non-finite values when the result is false;
    // use it only on true.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(m->o[k]) || !std::isfinite(m->u[k]))
            return false;
    return true;
}

void PuntoGlifo(const MarcoDigitos& m, float escala, int k, const float g[3], const float centro_escena[3],
                float out[3])
{
    // Each character advances 1.75 glyph units before scaling: position 2 starts 3.5 units along
    // u.
    const float x = g[0] + 1.75f * float(k);
    for (int i = 0; i < 3; ++i)
        out[i] = m.o[i] + escala * (x * m.u[i] - g[1] * m.v[i] + g[2] * m.n[i]) - centro_escena[i];
}

// The order of the corners sets the side the normal points to; swapping two of them reverses it.
// On false, n holds the raw cross product, not a unit vector.
bool NormalTriangulo(const float p0[3], const float p1[3], const float p2[3], float n[3])
{
    const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    Cruz(a, b, n);
    return Normalizar(n);
}

namespace {

// Rows in the order red, green, orange, which MaterialDeSeleccion picks as 0, 1 and 2.
const MaterialObjeto kMateriales[3] = {
    {{0.99f, 0.25f, 0.25f, 1.0f}, {0.75f, 0.25f, 0.25f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    {{0.26f, 0.99f, 0.21f, 1.0f}, {0.26f, 0.73f, 0.21f, 1.0f}, {0.26f, 0.73f, 0.21f, 1.0f}},
    {{0.99f, 0.73f, 0.21f, 1.0f}, {0.99f, 0.73f, 0.21f, 1.0f}, {0.99f, 0.73f, 0.21f, 1.0f}},
};

} // namespace

const MaterialObjeto MATERIAL_PILAR = {
    {0.0f, 0.9f, 0.9f, 0.45f}, {0.0f, 0.9f, 0.9f, 0.45f}, {0.0f, 0.9f, 0.9f, 0.45f}};

// Any value other than green or orange gives red, so the index stays inside the table. The
// reference is to a constant table and outlives the call.
const MaterialObjeto& MaterialDeSeleccion(int cual)
{
    return kMateriales[cual == MATERIAL_VERDE ? 1 : (cual == MATERIAL_NARANJA ? 2 : 0)];
}

MaterialObjeto MaterialRotulo(float intensidad_overlay)
{
    MaterialObjeto m;
    const float c[4] = {0.9921f, 0.7451f, 0.4078f, intensidad_overlay};
    std::copy(c, c + 4, m.ambiente);
    std::copy(c, c + 4, m.difusa);
    std::copy(c, c + 4, m.especular);
    return m;
}

// The order of the tests is the priority: an implant both selected and highlighted is green. The
// flag must be set as well, so an index left behind after deselecting colours nothing.
int MaterialImplante(int i, bool implante_seleccionado, int indice_implante, int implante_resaltado)
{
    if (implante_seleccionado && i == indice_implante)
        return MATERIAL_VERDE;
    if (i == implante_resaltado)
        return MATERIAL_NARANJA;
    return MATERIAL_ROJO;
}

int MaterialClip(int i, bool clip_seleccionado, int indice_clip)
{
    return clip_seleccionado && i == indice_clip ? MATERIAL_VERDE : MATERIAL_ROJO;
}

bool ModeloUtilizable(int indice, int ctd_stls)
{
    return indice >= 0 && indice < ctd_stls;
}

// The 20 and 8 agree with the limits AdvertenciasDistancias puts on its counts, and none exceeds
// the 20 slots each measure has in MedidasDistancias.
int TamanoMedida(int medida)
{
    switch (medida) {
    case MEDIDA_IMPLANTE_CLIPS:
        return 8;
    case MEDIDA_IMPLANTE_NERVIO:
    case MEDIDA_CLIP_NERVIO:
        return 1;
    case MEDIDA_IMPLANTE_IMPLANTES:
    case MEDIDA_BUJE_BUJES:
    case MEDIDA_CLIP_IMPLANTES:
        return 20;
    default:
        return 0;
    }
}

// Distances start as absent rather than zero, since a zero would read as contact and raise a
// warning for a pair that was not measured. The fills treat each array as one flat run of floats.
MedidasDistancias::MedidasDistancias()
{
    std::fill(&a[0][0][0], &a[0][0][0] + sizeof a / sizeof(float), 0.0f);
    std::fill(&b[0][0][0], &b[0][0][0] + sizeof b / sizeof(float), 0.0f);
    std::fill(&d[0][0], &d[0][0] + sizeof d / sizeof(float), SIN_VALOR);
}

std::vector<Advertencia> AdvertenciasDistancias(const EstadoDistancias& e, const MedidasDistancias& m)
{
    std::vector<Advertencia> lista;
    // Distances are divided by this scale, so a zero, negative or NaN one yields no warnings at
    // all.
    if (!(e.escala_mm > 0.0f))
        return lista;
    // The clamps keep j inside the arrays whatever counts the caller passes.
    const int implantes = std::clamp(e.ctd_implantes, 0, 20);
    const int clips = std::clamp(e.ctd_clips, 0, 8);
    auto revisar = [&](int medida, int j) {
        const float mm = m.d[medida][j] / e.escala_mm;
        // A NaN distance fails the comparison and is skipped. With escala_mm 0.01, a distance of
        // 0.05 is 5 mm and warns at the default limit of 10; a distance equal to the limit does
        // not.
        if (!(mm < e.distancia_critica))
            return;
        Advertencia a;
        a.medida = medida;
        a.indice = j;
        a.mm = mm;
        std::copy(m.a[medida][j], m.a[medida][j] + 3, a.a);
        std::copy(m.b[medida][j], m.b[medida][j] + 3, a.b);
        lista.push_back(a);
    };
    if (e.implante_seleccionado) {
        // The selected implant is skipped in its own list, as in the sleeve loop below; a pin is
        // compared with every implant.
        for (int j = 0; j < implantes; ++j)
            if (j != e.indice_implante)
                revisar(MEDIDA_IMPLANTE_IMPLANTES, j);
        for (int j = 0; j < clips; ++j)
            revisar(MEDIDA_IMPLANTE_CLIPS, j);
        revisar(MEDIDA_IMPLANTE_NERVIO, 0);
        for (int j = 0; j < implantes; ++j)
            if (j != e.indice_implante)
                revisar(MEDIDA_BUJE_BUJES, j);
    }
    if (e.clip_seleccionado) {
        for (int j = 0; j < implantes; ++j)
            revisar(MEDIDA_CLIP_IMPLANTES, j);
        revisar(MEDIDA_CLIP_NERVIO, 0);
    }
    return lista;
}

QStringList LineasConsolaDistancias(const std::vector<Advertencia>& advertencias, const QString* textos,
                                    int ctd_textos, float tamano_voxel_mm)
{
    // A table too short for an entry gives an empty template, so the warning still adds a line,
    // but an empty one.
    auto texto = [&](int entrada) { return entrada < ctd_textos ? textos[entrada] : QString(); };
    QStringList lineas;
    // The console's order: implants, pins, sleeves, nerve; then the pin's implants and nerve.
    static const int kOrden[CTD_MEDIDAS] = {MEDIDA_IMPLANTE_IMPLANTES, MEDIDA_IMPLANTE_CLIPS, MEDIDA_BUJE_BUJES,
                                            MEDIDA_IMPLANTE_NERVIO, MEDIDA_CLIP_IMPLANTES, MEDIDA_CLIP_NERVIO};
    // Walking the measures outside and the warnings inside regroups the list without sorting it;
    // within a measure the order of the incoming list is kept.
    for (int medida : kOrden)
        for (const Advertencia& a : advertencias) {
            if (a.medida != medida)
                continue;
            switch (medida) {
            case MEDIDA_IMPLANTE_IMPLANTES:
                lineas << FormatoTexto(texto(272), {double(a.indice + 1), double(a.mm)});
                break;
            case MEDIDA_IMPLANTE_CLIPS:
                lineas << FormatoTexto(texto(273), {double(a.indice + 1), double(a.mm)});
                break;
            case MEDIDA_BUJE_BUJES:
                lineas << FormatoTexto(texto(274), {double(a.indice + 1), double(a.mm)});
                break;
            case MEDIDA_IMPLANTE_NERVIO:
                // Below one voxel the line gives the voxel size in place of the distance: with 0.3
                // mm voxels, a distance of 0.12 selects entry 463 with 0.3.
                if (a.mm < tamano_voxel_mm)
                    lineas << FormatoTexto(texto(463), {double(tamano_voxel_mm)});
                else
                    lineas << FormatoTexto(texto(275), {double(a.mm)});
                break;
            case MEDIDA_CLIP_IMPLANTES:
                lineas << FormatoTexto(texto(276), {double(a.indice + 1), double(a.mm)});
                break;
            case MEDIDA_CLIP_NERVIO:
                lineas << FormatoTexto(texto(277), {double(a.mm)});
                break;
            default:
                break;
            }
        }
    return lineas;
}

// Each conversion is parsed by hand and passed alone to asprintf once its type is known, so the
// argument matches the specifier. "No. %d: %.2f mm" with {3, 1.5} gives "No. 3: 1.50 mm".
QString FormatoTexto(const QString& plantilla, const std::vector<double>& valores)
{
    QString salida;
    std::size_t siguiente = 0;
    const int n = plantilla.size();
    // Moves j past a run of digits and returns how many there were.
    auto digitos = [&](int& j) {
        const int desde = j;
        while (j < n && plantilla[j] >= QLatin1Char('0') && plantilla[j] <= QLatin1Char('9'))
            ++j;
        return j - desde;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = plantilla[i];
        if (c != QLatin1Char('%')) {
            salida += c;
            continue;
        }
        if (i + 1 < n && plantilla[i + 1] == QLatin1Char('%')) {
            salida += c;
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && QStringLiteral("-+ #0").contains(plantilla[j]))
            ++j;
        // Width and precision are limited to two digits each, so a template can ask for at most 99
        // in either.
        bool acotado = digitos(j) <= 2;
        if (j < n && plantilla[j] == QLatin1Char('.')) {
            ++j;
            // digitos must stay on the left of &&: it has to move j past the precision even when
            // the width was already refused.
            acotado = digitos(j) <= 2 && acotado;
        }
        if (j < n && acotado && siguiente < valores.size()) {
            const QChar conversion = plantilla[j];
            const QByteArray formato = plantilla.mid(i, j - i + 1).toLatin1();
            const double valor = valores[siguiente];
            if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i')) {
                // Converting an out-of-range double to int is undefined, so the value is clamped
                // first; NaN and infinities become 0. Fractions are cut off, not rounded.
                const int entero = std::isfinite(valor) ? int(std::clamp(valor, -2147483648.0, 2147483647.0)) : 0;
                salida += QString::asprintf(formato.constData(), entero);
                ++siguiente;
                i = j;
                continue;
            }
            if (conversion == QLatin1Char('f')) {
                salida += QString::asprintf(formato.constData(), valor);
                ++siguiente;
                i = j;
                continue;
            }
        }
        // Only the '%' is copied here and the characters after it follow as ordinary text. The
        // value is not used up, so "%s %d" with {5} gives "%s 5".
        salida += c;
    }
    return salida;
}

QMatrix4x4 MatrizCentradaEnImplante(const QMatrix4x4& matriz, const float inclinacion[3], float m, float n)
{
    QMatrix4x4 r = matriz;
    r.scale(3.0f, 3.0f, 3.0f);
    QVector3D b1(1.0f, 0.0f, 0.0f), b2(0.0f, 1.0f, 0.0f);
    if (!Vertical(m)) {
        b1 = QVector3D(1.0f, n, 0.0f).normalized();
        b2 = QVector3D(1.0f, m, 0.0f).normalized();
    }
    // Angles are in degrees. The turn about b2 is multiplied last and so acts first on a point;
    // swapping the two lines gives a different tilt when both angles are non-zero.
    r.rotate(-inclinacion[1], b1);
    r.rotate(-inclinacion[0], b2);
    return r;
}
