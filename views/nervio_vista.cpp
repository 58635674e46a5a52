/*
 * Computes the geometry for drawing a nerve as a tube and for placing points in the arch and
 * section views. AnillosNervio makes rings along each segment between marks and JuntaNervio fills
 * the bend at an inner mark; both use ColoresNervio and PerpendicularNervio. LargoArco and
 * PosicionEnArco give lengths along the arch, which VerticeBandaPanoramica places on a band. The
 * crossing functions need a SeccionCruces that LeerSeccionCruces filled successfully.
 * PuntosMascaraSeccion walks a mask across a section and thins the points through
 * FiltroPuntosCercanos, which holds state between calls.
 */
#include "views/nervio_vista.h"

#include <algorithm>
#include <cmath>

#include "tools/coordenadas_raton.h"
#include "tools/geometria.h"

namespace {

// Ring centres are interpolated in double and the insert's ends are stored as float, so they are
// matched by distance and not by equality.
constexpr double TOLERANCIA_INSERTADA = 0.002;

double Distancia3(const double a[3], const float b[3])
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Unit direction from p to q; the zero vector for a segment of no length.
void Direccion(const float p[3], const float q[3], double d[3])
{
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<double>(q[k]) - p[k];
    const double largo = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (largo > 0.0)
        for (int k = 0; k < 3; ++k)
            d[k] /= largo;
}

struct Paleta {
    float base[4], blanco[4], amarillo[4], verde[4];
};

Paleta Colores(const EstiloNervio& e)
{
    Paleta p;
    ColoresNervio(e, p.base, p.blanco, p.amarillo, p.verde);
    return p;
}

// The colour of a centre while an insert is offered.
const float* ColorInsertada(const EstiloNervio& e, const Paleta& p, const double centro[3])
{
    if (Distancia3(centro, e.tramo_insertado[0]) < TOLERANCIA_INSERTADA)
        return p.amarillo;
    if (Distancia3(centro, e.tramo_insertado[1]) < TOLERANCIA_INSERTADA)
        return p.verde;
    return p.base;
}

void Copiar4(const float* de, float a[4])
{
    std::copy(de, de + 4, a);
}

// Packs a cell into one map key. The cast to 32 bits comes first because a negative cy would
// otherwise fill the upper half with ones: (-1, 2) gives FFFFFFFF00000002 in hexadecimal. The
// limit in Agregar keeps cells within 32 bits, so keys stay distinct.
uint64_t Clave(int64_t cx, int64_t cy)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

} // namespace

void ColoresNervio(const EstiloNervio& estilo, float base[4], float blanco[4], float amarillo[4],
                   float verde[4])
{
    // Colour and alpha are both multiplied by t, the premultiplied form: transparencia 50 gives a
    // red base of (0.5, 0, 0, 0.5), and 100 gives full alpha.
    const float t = estilo.transparencia / 100.0f;
    const float rojo[4] = {t, 0.0f, 0.0f, t}, azul[4] = {0.0f, 0.0f, t, t};
    Copiar4(estilo.nervio == 1 ? azul : rojo, base);
    const float b[4] = {t, t, t, t}, a[4] = {t, t, 0.0f, t}, v[4] = {0.0f, t, 0.0f, t};
    Copiar4(b, blanco);
    Copiar4(a, amarillo);
    Copiar4(v, verde);
}

// Gives a vector of length largo at right angles to d. It fixes x and y at 0.1 and solves the dot
// product for z: d = (0, 0.6, 0.8) gives z = -0.06 / 0.8 = -0.075. When d has no z that division
// is impossible, but the z axis is itself perpendicular. Neither branch yields a zero vector, so n
// is never 0.
void PerpendicularNervio(const double d[3], double largo, double u[3])
{
    if (IgualesFloat(static_cast<float>(d[2]), 0.0f)) {
        u[0] = 0.0;
        u[1] = 0.0;
        u[2] = 1.0;
    } else {
        u[0] = 0.1;
        u[1] = 0.1;
        u[2] = -(0.1 * d[0] + 0.1 * d[1]) / d[2];
    }
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (int k = 0; k < 3; ++k)
        u[k] = u[k] / n * largo;
}

std::vector<AnilloNervio> AnillosNervio(const float (*marcas)[3], int ctd, const EstiloNervio& estilo)
{
    std::vector<AnilloNervio> anillos;
    if (ctd < 2)
        return anillos;
    const Paleta paleta = Colores(estilo);
    anillos.reserve(static_cast<size_t>(ctd - 1) * ANILLOS_TRAMO_NERVIO);
    for (int i = 0; i + 1 < ctd; ++i) {
        const float* p = marcas[i];
        const float* q = marcas[i + 1];
        double d[3], u[3];
        Direccion(p, q, d);
        PerpendicularNervio(d, RADIO_TUBO_NERVIO, u);
        // The ring's offsets are the same along the whole segment.
        float desplazamientos[PUNTOS_ANILLO_NERVIO][3];
        for (int j = 0; j < PUNTOS_ANILLO_NERVIO; ++j) {
            double v[3];
            RotarVectorEje(u, d, j * PASO_ANGULAR_ANILLO, v);
            for (int k = 0; k < 3; ++k)
                desplazamientos[j][k] = static_cast<float>(v[k]);
        }
        const bool ultimo = i + 2 == ctd;
        double s = 0.0;
        for (int r = 0; r < ANILLOS_TRAMO_NERVIO; ++r, s += 0.01) {
            AnilloNervio a;
            double centro[3];
            for (int k = 0; k < 3; ++k) {
                centro[k] = (1.0 - s) * p[k] + s * q[k];
                a.centro[k] = static_cast<float>(centro[k]);
            }
            // A white ring stands at the start of each segment; the last mark starts none, so the
            // last segment is also whitened near its far end. An offered insert colours its own
            // two ends instead.
            const float* color;
            if (estilo.marca_insertada)
                color = ColorInsertada(estilo, paleta, centro);
            else
                color = s < 0.01 || (ultimo && s > 0.98) ? paleta.blanco : paleta.base;
            Copiar4(color, a.color);
            std::copy(&desplazamientos[0][0], &desplazamientos[0][0] + PUNTOS_ANILLO_NERVIO * 3,
                      &a.desplazamientos[0][0]);
            anillos.push_back(a);
        }
    }
    return anillos;
}

// Fills the gap between the tubes that meet at mark i with rings centred on the mark, their axis
// swinging from the incoming direction to the outgoing one. Only inner marks, 1 to ctd - 2, have
// both directions. The points are absolute, unlike the offsets of AnillosNervio.
std::vector<PuntoColor> JuntaNervio(const float (*marcas)[3], int ctd, int i, const EstiloNervio& estilo)
{
    std::vector<PuntoColor> puntos;
    if (i < 1 || i + 1 >= ctd)
        return puntos;
    double previa[3], d[3];
    Direccion(marcas[i - 1], marcas[i], previa);
    Direccion(marcas[i], marcas[i + 1], d);
    // The axis (1 - s) previa + s d is shortest at s = 1/2: directions that cancel leave no
    // axis to turn the ring about.
    const double suma[3] = {previa[0] + d[0], previa[1] + d[1], previa[2] + d[2]};
    if (std::sqrt(suma[0] * suma[0] + suma[1] * suma[1] + suma[2] * suma[2]) < 1e-6)
        return puntos;

    const Paleta paleta = Colores(estilo);
    const float* p = marcas[i];
    const double centro[3] = {p[0], p[1], p[2]};
    const float* color = estilo.marca_insertada ? ColorInsertada(estilo, paleta, centro) : paleta.base;
    puntos.reserve(ANILLOS_TRAMO_NERVIO * PUNTOS_ANILLO_NERVIO);
    double s = 0.0;
    for (int r = 0; r < ANILLOS_TRAMO_NERVIO; ++r, s += 0.01) {
        double a[3];
        for (int k = 0; k < 3; ++k)
            a[k] = (1.0 - s) * previa[k] + s * d[k];
        // The blend is shorter than a unit vector where the directions differ: at a right angle
        // and s = 0.5 it measures 0.707.
        const double largo = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        // If marks i - 1 and i coincide, previa is zero and passes the check above, yet the axis
        // at s = 0 has no length. The whole joint is then dropped.
        if (!(largo > 0.0))
            return {};
        for (double& c : a)
            c /= largo;
        double ua[3];
        PerpendicularNervio(a, RADIO_TUBO_NERVIO, ua);
        for (int j = 0; j < PUNTOS_ANILLO_NERVIO; ++j) {
            double v[3];
            RotarVectorEje(ua, a, j * PASO_ANGULAR_ANILLO, v);
            PuntoColor pc;
            for (int k = 0; k < 3; ++k)
                pc.punto[k] = static_cast<float>(p[k] + v[k]);
            Copiar4(color, pc.color);
            puntos.push_back(pc);
        }
    }
    return puntos;
}

double LargoArco(const DatosPoligonal& arco)
{
    const int n = std::clamp(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    double total = 0.0;
    for (int j = 1; j < n; ++j)
        total += std::hypot(static_cast<double>(arco.poligonal[j][0]) - arco.poligonal[j - 1][0],
                            static_cast<double>(arco.poligonal[j][1]) - arco.poligonal[j - 1][1]);
    return total;
}

// Adds up the segments before vertex q, then the straight distance from q to the foot of (x, y) on
// the curve. With vertices (0, 0), (3, 4), (3, 10), q = 1 and foot (3, 6), the result is 5 + 2 =
// 7. On false, posicion is not written.
bool PosicionEnArco(const DatosPoligonal& arco, float x, float y, double* posicion,
                    const ProyectorArco& proyectar)
{
    float pie[2] = {};
    const int q = proyectar ? proyectar(x, y, pie) : ProyectarSobreCurva(arco, x, y, pie);
    const int n = std::clamp(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    if (q < 0 || q >= n)
        return false;
    double a = 0.0;
    for (int j = 1; j <= q; ++j)
        a += std::hypot(static_cast<double>(arco.poligonal[j][0]) - arco.poligonal[j - 1][0],
                        static_cast<double>(arco.poligonal[j][1]) - arco.poligonal[j - 1][1]);
    a += std::hypot(static_cast<double>(arco.poligonal[q][0]) - pie[0],
                    static_cast<double>(arco.poligonal[q][1]) - pie[1]);
    *posicion = a;
    return true;
}

void VerticeBandaPanoramica(double posicion, double largo, const float caja_volumen[6], float centro_z,
                            float dz, float out[3])
{
    // An arch of no length puts every position at the start. posicion isn't clamped, so one beyond
    // largo lands outside the box; 2 of 8 gives a quarter of the span.
    const double f = largo > 0.0 ? posicion / largo : 0.0;
    out[0] = static_cast<float>(caja_volumen[0] + (static_cast<double>(caja_volumen[3]) - caja_volumen[0]) * f);
    out[1] = centro_z + dz;
    out[2] = static_cast<float>((static_cast<double>(caja_volumen[4]) - caja_volumen[1]) * f);
}

bool LeerSeccionCruces(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, SeccionCruces* out)
{
    // The indices are checked before out is touched, against the array's slots and not the count
    // of points in use.
    const int a = seccion.segmento_seccion[0], b = seccion.segmento_seccion[1];
    if (a < 0 || b < 0 || a >= CTD_SLOTS_POLIGONAL || b >= CTD_SLOTS_POLIGONAL)
        return false;
    for (int k = 0; k < 2; ++k) {
        out->s[k] = seccion.punto_seccion[k];
        out->e0[k] = seccion.extremos_seccion[0][k];
        out->e1[k] = seccion.extremos_seccion[1][k];
    }
    out->dx = arco.poligonal[b][0] - arco.poligonal[a][0];
    out->dy = arco.poligonal[b][1] - arco.poligonal[a][1];
    DireccionMarcasSeccion(arco, seccion, out->derecha);
    return true;
}

// Positive on the side the arch segment points to. The segment's direction is the plane's normal
// and isn't normalised, so the value is the distance times the segment's length: a mark 0.02 off
// the plane of a segment 0.05 long gives 0.001, which MarcaEnSeccion accepts.
double DistanciaPlanoSeccion(const SeccionCruces& c, const float p[3])
{
    return static_cast<double>(c.dx) * p[0] + static_cast<double>(c.dy) * p[1] -
           (static_cast<double>(c.dx) * c.s[0] + static_cast<double>(c.dy) * c.s[1]);
}

// The size is the full horizontal distance from the section point; derecha decides only the sign.
// An offset of (-3, 4) with derecha (1, 0) gives -5.
float AbscisaSeccion(const SeccionCruces& c, const float p[3])
{
    const double x = static_cast<double>(p[0]) - c.s[0], y = static_cast<double>(p[1]) - c.s[1];
    const double h = std::hypot(x, y);
    return static_cast<float>(x * c.derecha[0] + y * c.derecha[1] < 0.0 ? -h : h);
}

bool MarcaEnSeccion(const SeccionCruces& c, const float p[3])
{
    return std::fabs(DistanciaPlanoSeccion(c, p)) < 0.002;
}

void PixelEtiquetaCruce(int indice, float h, float z, float ancho, float alto, int escala,
                        const float centro_pan[2], int* x, int* y)
{
    // With u = 200, zoom 1, a width of 400, h = 0.5, indice 3 and no pan, x is 200 + 100 - 2 =
    // 298. The pan is not multiplied by the zoom.
    const double zoom = escala / 120.0;
    const double u = PixelesPorUnidad(ancho, alto);
    *x = static_cast<int>(ancho * 0.5 + u * zoom * h) - (indice > 9 ? 5 : 2) + static_cast<int>(-u * centro_pan[0]);
    *y = static_cast<int>(alto * 0.5 - u * zoom * z) - 7 + static_cast<int>(u * centro_pan[1]);
}

FiltroPuntosCercanos::FiltroPuntosCercanos(float radio, int maximo) : radio_(radio), maximo_(maximo) {}

bool FiltroPuntosCercanos::Cerca(float ax, float ay, float bx, float by, float radio)
{
    const double dx = static_cast<double>(ax) - bx, dy = static_cast<double>(ay) - by;
    // Squares are compared, and strictly: a point exactly at the radius is not near, and radius 0
    // lets duplicates in.
    return dx * dx + dy * dy < static_cast<double>(radio) * radio;
}

bool FiltroPuntosCercanos::Agregar(float x, float y)
{
    // False covers both a refused point and a full filter, so callers ask Lleno to tell them
    // apart.
    if (Lleno() || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // A point nearer than the radius differs by less than half a cell on each axis, so it lies
    // in the same cell or a neighbouring one.
    const double lado = radio_ > 0.0f ? 2.0 * radio_ : 1.0;
    const double fx = std::floor(x / lado), fy = std::floor(y / lado);
    // Bounds the cell before the integer conversion, which is undefined for values out of range,
    // and keeps it and its neighbours within the 32 bits Clave uses.
    if (!(std::fabs(fx) < 1e9 && std::fabs(fy) < 1e9))
        return false;
    const int64_t cx = static_cast<int64_t>(fx), cy = static_cast<int64_t>(fy);
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
        for (int64_t j = cy - 1; j <= cy + 1; ++j) {
            const auto it = celdas_.find(Clave(i, j));
            if (it == celdas_.end())
                continue;
            for (int k : it->second)
                if (Cerca(x, y, puntos_[k][0], puntos_[k][1], radio_))
                    return false;
        }
    celdas_[Clave(cx, cy)].push_back(int(puntos_.size()));
    puntos_.push_back({x, y});
    return true;
}

// Samples the section's rectangle in voxel steps and passes visitar the section coordinates of
// each set voxel met. Samples may round to the same voxel, so a point can be reported more than
// once. visitar returns false to end the walk.
void RecorrerMascaraSeccion(const EntradaMascaraSeccion& e,
                            const std::function<bool(float x, float y)>& visitar)
{
    if (!e.volumen || e.columnas <= 0 || e.filas <= 0 || e.rodajas <= 0)
        return;
    const int n[3] = {e.columnas, e.filas, e.rodajas};

    // The section's ends along the arch normal, inside the axial square.
    const double m = e.pendiente_normal;
    const double raiz = std::sqrt(1.0 + m * m);
    const double dir[2] = {1.0 / raiz, m / raiz};
    float extremos[2][2];
    for (int k = 0; k < 2; ++k) {
        const double signo = k == 0 ? -1.0 : 1.0;
        for (int c = 0; c < 2; ++c)
            extremos[k][c] = static_cast<float>(
                std::clamp(e.punto_seccion[c] + signo * e.semilargo * dir[c], -1.0, 1.0));
    }

    // Corners (Q-, zmin), (Q+, zmin), (Q-, zmax) in voxel positions of the mask.
    const float esquinas[3][3] = {{extremos[0][0], extremos[0][1], e.zmin},
                                  {extremos[1][0], extremos[1][1], e.zmin},
                                  {extremos[0][0], extremos[0][1], e.zmax}};
    double v[3][3];
    for (int c = 0; c < 3; ++c) {
        float modelo[3], u[3];
        TransformarAVistaPrincipal(e.marco.transformacion_acople, esquinas[c][0], esquinas[c][1],
                                   esquinas[c][2], modelo);
        NormalizarEnCaja(e.marco.caja_volumen, modelo, u);
        for (int k = 0; k < 3; ++k)
            v[c][k] = FraccionAIndice(u[k], n[k]);
    }
    double borde_s[3], borde_t[3];
    for (int k = 0; k < 3; ++k) {
        borde_s[k] = v[1][k] - v[0][k];
        borde_t[k] = v[2][k] - v[0][k];
    }
    const double largo_s = std::sqrt(borde_s[0] * borde_s[0] + borde_s[1] * borde_s[1] + borde_s[2] * borde_s[2]);
    const double largo_t = std::sqrt(borde_t[0] * borde_t[0] + borde_t[1] * borde_t[1] + borde_t[2] * borde_t[2]);
    if (!std::isfinite(largo_s) || !std::isfinite(largo_t))
        return;
    // One sample per voxel along each edge, both ends included; an edge shorter than a voxel
    // gives its first end only. Far beyond any mask, an edge is not walked.
    const double tope = 4.0 * (std::max({n[0], n[1], n[2]}) + 1);
    if (largo_s > tope || largo_t > tope)
        return;
    const int pasos_s = static_cast<int>(std::floor(largo_s)), pasos_t = static_cast<int>(std::floor(largo_t));

    // With right-handed turns, the first brings direction (1, m) onto x, and the quarter turn
    // about x then carries z to y; the third coordinate, the depth off the plane, is dropped.
    const double giro_z = -std::atan2(m, 1.0);
    const double eje_z[3] = {0.0, 0.0, 1.0}, eje_x[3] = {1.0, 0.0, 0.0};
    const size_t plano = static_cast<size_t>(n[0]) * n[1];
    for (int a = 0; a <= pasos_s; ++a) {
        const double s = largo_s > 0.0 ? a / largo_s : 0.0;
        for (int b = 0; b <= pasos_t; ++b) {
            const double t = largo_t > 0.0 ? b / largo_t : 0.0;
            int voxel[3];
            for (int k = 0; k < 3; ++k) {
                // Adding 0.5 before truncation rounds to the nearest voxel, 2.6 to 3, and the
                // clamp holds samples beyond the mask at its border.
                const double p = v[0][k] + s * borde_s[k] + t * borde_t[k] + 0.5;
                voxel[k] = static_cast<int>(std::clamp(p, 0.0, n[k] - 1.0));
            }
            if (!e.volumen[voxel[2] * plano + static_cast<size_t>(voxel[1]) * n[0] + voxel[0]])
                continue;
            float mundo[3];
            VoxelAMundo(e.marco, voxel, n[0], n[1], n[2], mundo);
            const double d[3] = {static_cast<double>(mundo[0]) - e.punto_seccion[0],
                                 static_cast<double>(mundo[1]) - e.punto_seccion[1], mundo[2]};
            double r[3], q[3];
            RotarVectorEje(d, eje_z, giro_z, r);
            RotarVectorEje(r, eje_x, -1.570795, q);
            if (!visitar(static_cast<float>(q[0]), static_cast<float>(q[1])))
                return;
        }
    }
}

std::vector<std::array<float, 2>> PuntosMascaraSeccion(const EntradaMascaraSeccion& entrada)
{
    FiltroPuntosCercanos filtro;
    // Points come in walk order, so the first of a close group is kept. A refused point doesn't
    // stop the walk; a full filter does.
    RecorrerMascaraSeccion(entrada, [&filtro](float x, float y) {
        filtro.Agregar(x, y);
        return !filtro.Lleno();
    });
    return filtro.Puntos();
}
