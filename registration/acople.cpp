#include "registration/acople.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>
#include <thread>

#include "projects/remuestreo.h"
#include "shell/log.h"
#include "tools/geometria.h"
#include "tools/seleccion.h"
#include "views/conversiones_vista.h"
#include "views/objetos_vista.h"
#include "views/volumen_textura.h"

namespace {

// Median grey of the voxels above 0 (0 is air, or taken by an earlier mark) of the block x0..x1,
// y0..y1, z0..z1; 0 when there are none.
int MedianaGris(const unsigned char* volumen, std::size_t fila, std::size_t rodaja, int x0, int x1, int y0, int y1,
                int z0, int z1)
{
    long long histograma[256] = {};
    long long total = 0;
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y) {
            const unsigned char* p = volumen + std::size_t(z) * rodaja + std::size_t(y) * fila;
            for (int x = x0; x <= x1; ++x)
                ++histograma[p[x]];
        }
    for (int g = 1; g < 256; ++g)
        total += histograma[g];
    if (total == 0)
        return 0;
    long long acumulado = 0;
    for (int g = 1; g < 256; ++g)
        if ((acumulado += histograma[g]) * 2 >= total)
            return g;
    return 255;
}

// Whether every voxel on the faces of the block lo..hi is 0.
bool CarasEnCero(const unsigned char* volumen, std::size_t fila, std::size_t rodaja, const int lo[3], const int hi[3])
{
    for (int z = lo[2]; z <= hi[2]; ++z)
        for (int y = lo[1]; y <= hi[1]; ++y) {
            const unsigned char* p = volumen + std::size_t(z) * rodaja + std::size_t(y) * fila;
            const bool cara = z == lo[2] || z == hi[2] || y == lo[1] || y == hi[1];
            for (int x = lo[0]; x <= hi[0]; ++x)
                if ((cara || x == lo[0] || x == hi[0]) && p[x] != 0)
                    return false;
        }
    return true;
}


// A bead's extent about its top: per axis the half axis of the ellipsoid it is weighed over,
// where its grey falls to the background's tolerance, plus a voxel (the mean of the two sides,
// so that the top's offset from the centre does not count). `limpia` is false when a side meets
// something brighter or the cube's face first.
struct Bolita
{
    double ventana[3];
    bool limpia = true;
};

Bolita MedirBolita(const unsigned char* volumen, const int n[3], const int lo[3], const int hi[3], const int cima[3],
                   int pico, int fondo)
{
    const std::size_t paso[3] = {1, std::size_t(n[0]), std::size_t(n[0]) * std::size_t(n[1])};
    auto gris = [&](const int q[3]) { return int(volumen[q[0] * paso[0] + q[1] * paso[1] + q[2] * paso[2]]); };
    const int nivel = fondo + TOLERANCIA_REFINAMIENTO;
    Bolita b;
    auto alcance = [&](int e, int sentido) {
        int q[3] = {cima[0], cima[1], cima[2]};
        int anterior = pico;
        for (int d = 1;; ++d) {
            q[e] += sentido;
            const int g = q[e] < lo[e] || q[e] > hi[e] ? 256 : gris(q);
            if (g > anterior + TOLERANCIA_REFINAMIENTO) {
                b.limpia = false;
                return 0.0;
            }
            if (g <= nivel)
                return d - 1 + (anterior - nivel) / double(std::max(1, anterior - g));
            anterior = g;
        }
    };
    for (int e = 0; e < 3; ++e)
        b.ventana[e] = std::min(double(RADIO_REFINAMIENTO), 0.5 * (alcance(e, 1) + alcance(e, -1)) + 1.0);
    return b;
}

// Calls f(voxel) for each voxel of the cube within the bead's window about `centro`.
template <class F>
void RecorrerVentana(const int lo[3], const int hi[3], const Bolita& b, const double centro[3], F&& f)
{
    int desde[3], hasta[3];
    for (int e = 0; e < 3; ++e) {
        desde[e] = std::max(lo[e], int(std::ceil(centro[e] - b.ventana[e])));
        hasta[e] = std::min(hi[e], int(std::floor(centro[e] + b.ventana[e])));
    }
    int q[3];
    for (q[2] = desde[2]; q[2] <= hasta[2]; ++q[2])
        for (q[1] = desde[1]; q[1] <= hasta[1]; ++q[1])
            for (q[0] = desde[0]; q[0] <= hasta[0]; ++q[0]) {
                double v = 0.0;
                for (int e = 0; e < 3; ++e) {
                    const double d = q[e] - centro[e];
                    v += d * d / (b.ventana[e] * b.ventana[e]);
                }
                if (v <= 1.0)
                    f(q);
            }
}

// Whether something besides the bead and an even background lies at or beyond a voxel of its
// window: along some ray from it pointing away from the centre (within 45 degrees of straight
// out) the grey never falls to the background (a tooth, bone or acrylic the bead touches), rises
// above the voxel's (another bead, a stalk) or falls below the background (the air beside the
// acrylic the bead sits in).
bool AjenoEnVentana(const unsigned char* volumen, const int n[3], const int lo[3], const int hi[3], const int q[3],
                    const double centro[3], int fondo)
{
    const double r[3] = {q[0] - centro[0], q[1] - centro[1], q[2] - centro[2]};
    const double largo = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (largo <= 0.0)
        return false;
    const std::size_t fila = std::size_t(n[0]), rodaja = fila * std::size_t(n[1]);
    auto gris = [&](const int p[3]) { return int(volumen[std::size_t(p[2]) * rodaja + std::size_t(p[1]) * fila + p[0]]); };
    const int propio = gris(q);
    for (int d = 0; d < 27; ++d) {
        const int u[3] = {d % 3 - 1, d / 3 % 3 - 1, d / 9 - 1};
        const double nu = std::sqrt(double(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]));
        if (nu == 0.0 || (u[0] * r[0] + u[1] * r[1] + u[2] * r[2]) < 0.7071 * nu * largo)
            continue;
        int p[3] = {q[0], q[1], q[2]};
        int minimo = 255;
        for (int s = 1; s <= RADIO_REFINAMIENTO; ++s) {
            for (int e = 0; e < 3; ++e)
                p[e] += u[e];
            if (p[0] < lo[0] || p[0] > hi[0] || p[1] < lo[1] || p[1] > hi[1] || p[2] < lo[2] || p[2] > hi[2])
                break;
            const int g = gris(p);
            if (g > propio + TOLERANCIA_REFINAMIENTO || g < fondo - TOLERANCIA_REFINAMIENTO)
                return true;
            minimo = std::min(minimo, g);
        }
        if (minimo > fondo + TOLERANCIA_REFINAMIENTO)
            return true;
    }
    return false;
}

// The centre of a bead that touches nothing: the grey-weighted centroid (grey above the
// background) of its window, recentred until it settles. No bias from the sampling: every voxel
// the bead adds to weighs what it adds, however thick the slices it was resampled from. False
// when something else lies in the window (the bead is then weighed by its core and ring).
bool CentroBolitaLibre(const unsigned char* volumen, const int n[3], const int lo[3], const int hi[3],
                       const Bolita& b, const int cima[3], int fondo, double centro[3])
{
    if (!b.limpia)
        return false;
    const std::size_t fila = std::size_t(n[0]), rodaja = fila * std::size_t(n[1]);
    double c[3] = {double(cima[0]), double(cima[1]), double(cima[2])};
    for (int i = 0; i < 30; ++i) {
        double suma[3] = {0.0, 0.0, 0.0}, peso = 0.0;
        RecorrerVentana(lo, hi, b, c, [&](const int q[3]) {
            const double w = double(volumen[std::size_t(q[2]) * rodaja + std::size_t(q[1]) * fila + q[0]]) - fondo;
            if (w > 0.0) {
                for (int e = 0; e < 3; ++e)
                    suma[e] += w * q[e];
                peso += w;
            }
        });
        if (peso <= 0.0)
            return false;
        double paso = 0.0;
        for (int e = 0; e < 3; ++e) {
            paso += std::fabs(suma[e] / peso - c[e]);
            c[e] = suma[e] / peso;
        }
        if (paso < 1e-6)
            break;
    }
    bool ajeno = false;
    RecorrerVentana(lo, hi, b, c, [&](const int q[3]) {
        ajeno = ajeno || (volumen[std::size_t(q[2]) * rodaja + std::size_t(q[1]) * fila + q[0]] >
                              fondo + TOLERANCIA_REFINAMIENTO &&
                          AjenoEnVentana(volumen, n, lo, hi, q, c, fondo));
    });
    if (ajeno)
        return false;
    std::copy(c, c + 3, centro);
    return true;
}
} // namespace

bool RefinarMarcas(unsigned char* volumen, int filas, int columnas, int rodajas, const int marcas[][3],
                   int ctd, double salida[][3])
{
    if (!volumen || filas < 1 || columnas < 1 || rodajas < 1 || ctd < 0 || ctd > LIMITE_MARCAS_ACOPLE)
        return false;
    const int n[3] = {columnas, filas, rodajas};
    for (int k = 0; k < ctd; ++k)
        for (int e = 0; e < 3; ++e)
            if (marcas[k][e] < 0 || marcas[k][e] >= n[e])
                return false;
    const std::size_t fila = std::size_t(columnas);
    const std::size_t rodaja = std::size_t(filas) * fila;
    auto byte = [&](int x, int y, int z) -> unsigned char& {
        return volumen[std::size_t(z) * rodaja + std::size_t(y) * fila + std::size_t(x)];
    };
    const VolumenBusqueda busqueda{volumen, columnas, filas, rodajas};
    std::vector<std::array<int, 3>> pendientes, nucleo;
    for (int k = 0; k < ctd; ++k) {
        for (int e = 0; e < 3; ++e)
            salida[k][e] = marcas[k][e];
        const int lo[3] = {std::max(0, marcas[k][0] - RADIO_REFINAMIENTO), std::max(0, marcas[k][1] - RADIO_REFINAMIENTO),
                           std::max(0, marcas[k][2] - RADIO_REFINAMIENTO)};
        const int hi[3] = {std::min(columnas - 1, marcas[k][0] + RADIO_REFINAMIENTO),
                           std::min(filas - 1, marcas[k][1] + RADIO_REFINAMIENTO),
                           std::min(rodajas - 1, marcas[k][2] + RADIO_REFINAMIENTO)};
        auto dentro = [&](const int q[3]) {
            return q[0] >= lo[0] && q[0] <= hi[0] && q[1] >= lo[1] && q[1] <= hi[1] && q[2] >= lo[2] && q[2] <= hi[2];
        };
        // A bead in air (every voxel of the cube's faces at 0) stands on 0 as one in resin on the
        // resin.
        const int fondo = CarasEnCero(volumen, fila, rodaja, lo, hi)
                              ? 0
                              : MedianaGris(volumen, fila, rodaja, lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
        // The bead's brightest voxel: up from a start while a neighbour is brighter.
        auto subir = [&](std::array<int, 3> cima) {
            for (bool subio = true; subio;) {
                subio = false;
                const std::array<int, 3> desde = cima;
                for (int d = 0; d < 27; ++d) {
                    const int q[3] = {desde[0] + d % 3 - 1, desde[1] + d / 3 % 3 - 1, desde[2] + d / 9 - 1};
                    if (dentro(q) && byte(q[0], q[1], q[2]) > byte(cima[0], cima[1], cima[2])) {
                        cima = {q[0], q[1], q[2]};
                        subio = true;
                    }
                }
            }
            return cima;
        };
        // Whether the core of a top (below) reaches the faces of the cube about the top, or the
        // volume's edge: a tooth or bone, no bead.
        auto nucleo_grande = [&](const std::array<int, 3>& cima) {
            const int minimo = std::max(1, byte(cima[0], cima[1], cima[2]) - TOLERANCIA_REFINAMIENTO);
            return !RegionCompacta(busqueda, cima.data(), minimo, RADIO_REFINAMIENTO, true);
        };
        std::array<int, 3> cima = subir({marcas[k][0], marcas[k][1], marcas[k][2]});
        // A mark whose climb ends on a tooth or bone (a click on the edge of a bead that met the
        // tooth it sits in) climbs again from the brightest voxel within reach of it.
        if (nucleo_grande(cima)) {
            std::array<int, 3> inicio = {marcas[k][0], marcas[k][1], marcas[k][2]};
            const int a = ALCANCE_REFINAMIENTO;
            for (int dz = -a; dz <= a; ++dz)
                for (int dy = -a; dy <= a; ++dy)
                    for (int dx = -a; dx <= a; ++dx) {
                        const int q[3] = {marcas[k][0] + dx, marcas[k][1] + dy, marcas[k][2] + dz};
                        if (dx * dx + dy * dy + dz * dz <= a * a && dentro(q) &&
                            byte(q[0], q[1], q[2]) > byte(inicio[0], inicio[1], inicio[2]))
                            inicio = {q[0], q[1], q[2]};
                    }
            const std::array<int, 3> otra = subir(inicio);
            if (!nucleo_grande(otra))
                cima = otra;
        }
        const int pico = byte(cima[0], cima[1], cima[2]);
        if (pico - fondo <= TOLERANCIA_REFINAMIENTO)
            continue;
        // A bead that touches nothing is weighed whole (read before anything is set to 0).
        const Bolita bolita = MedirBolita(volumen, n, lo, hi, cima.data(), pico, fondo);
        double libre[3];
        const bool es_libre = CentroBolitaLibre(volumen, n, lo, hi, bolita, cima.data(), fondo, libre);
        // The core: the voxels within the tolerance of the top, 6-connected to it, each weighing
        // its grey above the background.
        double suma[3] = {0.0, 0.0, 0.0}, peso = 0.0;
        auto sumar = [&](const int q[3], double w) {
            for (int e = 0; e < 3; ++e)
                suma[e] += w * q[e];
            peso += w;
        };
        nucleo.clear();
        pendientes.assign(1, cima);
        sumar(cima.data(), pico - fondo);
        byte(cima[0], cima[1], cima[2]) = 0;
        while (!pendientes.empty()) {
            const std::array<int, 3> p = pendientes.back();
            pendientes.pop_back();
            nucleo.push_back(p);
            for (int e = 0; e < 3; ++e)
                for (int paso : {-1, 1}) {
                    int q[3] = {p[0], p[1], p[2]};
                    q[e] += paso;
                    if (!dentro(q))
                        continue;
                    unsigned char& v = byte(q[0], q[1], q[2]);
                    if (v >= pico - TOLERANCIA_REFINAMIENTO) {
                        sumar(q, v - fondo);
                        v = 0;
                        pendientes.push_back({q[0], q[1], q[2]});
                    }
                }
        }
        // The ring of voxels touching the core, which the bead fills in part: each weighs its
        // grey (no more than the top's) above what lies next out from the core's centre (no less
        // than the background), so that a brighter structure the bead touches, as bright one
        // voxel further out, adds nothing.
        const double centro[3] = {suma[0] / peso, suma[1] / peso, suma[2] / peso};
        for (const std::array<int, 3>& p : nucleo)
            for (int d = 0; d < 27; ++d) {
                const int q[3] = {p[0] + d % 3 - 1, p[1] + d / 3 % 3 - 1, p[2] + d / 9 - 1};
                if (!dentro(q) || byte(q[0], q[1], q[2]) == 0)
                    continue;
                const double r[3] = {q[0] - centro[0], q[1] - centro[1], q[2] - centro[2]};
                const double largo = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
                int afuera[3];
                for (int e = 0; e < 3; ++e)
                    afuera[e] = q[e] + (largo > 0.0 ? int(std::lround(r[e] / largo)) : 0);
                const int v = std::min(int(byte(q[0], q[1], q[2])), pico);
                const int siguiente = dentro(afuera) ? byte(afuera[0], afuera[1], afuera[2]) : fondo;
                const int base = std::max(fondo, std::min(v, siguiente));
                if (v > base)
                    sumar(q, v - base);
                byte(q[0], q[1], q[2]) = 0;
            }
        // The top is taken with its full weight, so peso > 0.
        for (int e = 0; e < 3; ++e)
            salida[k][e] = suma[e] / peso;
        if (es_libre) {
            std::copy(libre, libre + 3, salida[k]);
            RecorrerVentana(lo, hi, bolita, libre, [&](const int q[3]) { byte(q[0], q[1], q[2]) = 0; });
        }
    }
    return true;
}

namespace {

// Sorted distances of mark j to the other marks of its set, in float.
void DistanciasOrdenadas(const double m[][3], int ctd, int j, float d[LIMITE_MARCAS_ACOPLE])
{
    int k = 0;
    for (int i = 0; i < ctd; ++i) {
        if (i == j)
            continue;
        long double s = 0.0L;
        for (int e = 0; e < 3; ++e) {
            const long double t = (long double)m[j][e] - (long double)m[i][e];
            s += t * t;
        }
        d[k++] = float(std::sqrt(s));
    }
    std::sort(d, d + k);
}

} // namespace

void EmparejarMarcas(const double a[][3], int ctd_a, const double b[][3], int ctd_b, int pareja[],
                     int* ctd_pareja)
{
    if (ctd_a < 1 || ctd_a > LIMITE_MARCAS_ACOPLE || ctd_b < 1 || ctd_b > LIMITE_MARCAS_ACOPLE) {
        *ctd_pareja = 0;
        return;
    }
    float db[LIMITE_MARCAS_ACOPLE][LIMITE_MARCAS_ACOPLE];
    for (int j = 0; j < ctd_b; ++j)
        DistanciasOrdenadas(b, ctd_b, j, db[j]);
    const int comparadas = std::min(ctd_a, ctd_b) - 1;
    for (int i = 0; i < ctd_a; ++i) {
        float da[LIMITE_MARCAS_ACOPLE];
        DistanciasOrdenadas(a, ctd_a, i, da);
        float mejor = 1000000.0f;
        for (int j = 0; j < ctd_b; ++j) {
            float puntaje = 0.0f;
            for (int k = 0; k < comparadas; ++k) {
                const float diferencia = std::fabs(da[k] - db[j][k]);
                if (diferencia > puntaje)
                    puntaje = diferencia;
            }
            if (puntaje <= mejor) {
                mejor = puntaje;
                pareja[i] = j;
            }
        }
    }
    *ctd_pareja = ctd_a;
}

void MarcasReales(const int marcas[][3], int ctd, double salida[][3])
{
    for (int k = 0; k < ctd; ++k)
        for (int e = 0; e < 3; ++e)
            salida[k][e] = marcas[k][e];
}

void EmparejarMarcas(const int a[][3], int ctd_a, const int b[][3], int ctd_b, int pareja[], int* ctd_pareja)
{
    double ra[LIMITE_MARCAS_ACOPLE][3], rb[LIMITE_MARCAS_ACOPLE][3];
    if (ctd_a < 1 || ctd_a > LIMITE_MARCAS_ACOPLE || ctd_b < 1 || ctd_b > LIMITE_MARCAS_ACOPLE) {
        *ctd_pareja = 0;
        return;
    }
    MarcasReales(a, ctd_a, ra);
    MarcasReales(b, ctd_b, rb);
    EmparejarMarcas(ra, ctd_a, rb, ctd_b, pareja, ctd_pareja);
}

bool ParejaBiunivoca(const int pareja[], int n)
{
    bool visto[LIMITE_MARCAS_ACOPLE] = {};
    if (n < 1 || n > LIMITE_MARCAS_ACOPLE)
        return false;
    for (int i = 0; i < n; ++i) {
        if (pareja[i] < 0 || pareja[i] >= n || visto[pareja[i]])
            return false;
        visto[pareja[i]] = true;
    }
    return true;
}

namespace {

// n marks, 1..6, each paired with one of them.
bool ParejaValida(const int pareja[], int n)
{
    if (n < 1 || n > LIMITE_MARCAS_ACOPLE)
        return false;
    for (int i = 0; i < n; ++i)
        if (pareja[i] < 0 || pareja[i] >= n)
            return false;
    return true;
}

inline double Distancia(const double p[3], const double q[3])
{
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

long double SumaDistancias(const double p[][3], const double q[][3], int n)
{
    long double s = 0.0L;
    for (int i = 0; i < n; ++i)
        s += Distancia(p[i], q[i]);
    return s;
}

long double MaximaDistancia(const double p[][3], const double q[][3], int n)
{
    long double m = 0.0L;
    for (int i = 0; i < n; ++i)
        m = std::max<long double>(m, Distancia(p[i], q[i]));
    return m;
}

long double MinimaDistancia(const double p[][3], const double q[][3], int n)
{
    long double m = 999999.999L;
    for (int i = 0; i < n; ++i)
        m = std::min<long double>(m, Distancia(p[i], q[i]));
    return m;
}

// --- The search ---

namespace {

constexpr int N_GRUESO = 73;
const double EJE_X[3] = {1.0, 0.0, 0.0};
const double EJE_Y[3] = {0.0, 1.0, 0.0};
const double EJE_Z[3] = {0.0, 0.0, 1.0};

inline double Radianes(double grados)
{
    return grados * 3.14159 / 180;
}

// The rotation of RotarVectorEje as a matrix, built with the same operations, and its product
// accumulated in the same order: applying it equals calling RotarVectorEje bit for bit.
struct Giro
{
    double r[3][3];

    Giro() = default;
    Giro(const double eje[3], double angulo_rad) { MatrizRotacionEje(eje, angulo_rad, r); }
    void Aplicar(const double v[3], double out[3]) const { AplicarMatriz3(r, v, out); }
};

struct Vectores
{
    double v[LIMITE_MARCAS_ACOPLE][3];
};

inline void GirarTodos(const Giro& g, const Vectores& a, int n, Vectores* out)
{
    for (int i = 0; i < n; ++i)
        g.Aplicar(a.v[i], out->v[i]);
}

// A triple met in a coarse stage: its index in serial order and its score.
struct Candidato
{
    int ix, iy, iz;
    float puntaje;
};

// The coarse angles as the serial loop reaches them: -180 and 5 added repeatedly.
struct AngulosGruesos
{
    double a[N_GRUESO];
    Giro x[N_GRUESO], y[N_GRUESO], z[N_GRUESO];
    AngulosGruesos()
    {
        double v = -180;
        for (int i = 0; i < N_GRUESO; ++i, v += 5) {
            a[i] = v;
            x[i] = Giro(EJE_X, Radianes(v));
            y[i] = Giro(EJE_Y, Radianes(v));
            z[i] = Giro(EJE_Z, Radianes(v));
        }
    }
};

const AngulosGruesos& Gruesos()
{
    static const AngulosGruesos g;
    return g;
}

// One x slab of the coarse stage: its running minima in serial order.
void SlabGrueso(const AngulosGruesos& g, int ix, const Vectores& A, const Vectores& B, int n,
                std::vector<Candidato>* mejoras)
{
    Vectores r1, r2, r3;
    GirarTodos(g.x[ix], A, n, &r1);
    float mejor = 0.0f;
    bool hay = false;
    for (int iy = 0; iy < N_GRUESO; ++iy) {
        GirarTodos(g.y[iy], r1, n, &r2);
        for (int iz = 0; iz < N_GRUESO; ++iz) {
            GirarTodos(g.z[iz], r2, n, &r3);
            const float puntaje = float(SumaDistancias(r3.v, B.v, n));
            if (!hay || puntaje < mejor) {
                hay = true;
                mejor = puntaje;
                mejoras->push_back({ix, iy, iz, puntaje});
            }
        }
    }
}

class Busqueda
{
public:
    Busqueda(const double (*P)[3], const double (*T)[3], const int* pareja, int n, int hilos, ObservadorBusqueda* o)
        : P_(P), T_(T), pareja_(pareja), n_(n), hilos_(hilos), o_(o)
    {
    }

    ResultadoBusqueda Ejecutar()
    {
        for (int p = 0; p < n_; ++p) {
            if (o_)
                o_->Pivote(p, mejor_);
            for (int i = 0; i < n_; ++i)
                for (int e = 0; e < 3; ++e) {
                    A_.v[i][e] = P_[i][e] - P_[p][e];
                    B_.v[i][e] = T_[pareja_[i]][e] - T_[pareja_[p]][e];
                }
            Grueso(p);
            Fino(p, 5, 0.5);
            Fino(p, 0.5, 0.025);
        }
        return mejor_;
    }

private:
    void Paso()
    {
        ++paso_;
        if (o_)
            o_->Progreso(paso_, ValorProgresoBusqueda(paso_, n_));
    }

    void Considerar(float puntaje, double x, double y, double z, int p)
    {
        if (!(puntaje < mejor_.puntaje))
            return;
        mejor_.puntaje = puntaje;
        mejor_.angulos[0] = x;
        mejor_.angulos[1] = y;
        mejor_.angulos[2] = z;
        mejor_.pivote = p;
        if (o_)
            o_->Mejora(mejor_);
    }

    void Grueso(int p)
    {
        const AngulosGruesos& g = Gruesos();
        std::vector<Candidato> mejoras[N_GRUESO];
        const int hilos = std::min(hilos_ <= 0 ? HilosDisponibles() : hilos_, N_GRUESO);
        if (hilos <= 1) {
            for (int ix = 0; ix < N_GRUESO; ++ix)
                SlabGrueso(g, ix, A_, B_, n_, &mejoras[ix]);
        } else {
            std::atomic<int> siguiente{0};
            auto trabajar = [&] {
                for (int ix; (ix = siguiente.fetch_add(1)) < N_GRUESO;)
                    SlabGrueso(g, ix, A_, B_, n_, &mejoras[ix]);
            };
            std::vector<std::thread> equipo;
            for (int h = 1; h < hilos; ++h)
                equipo.emplace_back(trabajar);
            trabajar();
            for (std::thread& t : equipo)
                t.join();
        }
        // A triple improves the serial run exactly when it is a running minimum of its own slab
        // and beats the best of everything before it.
        for (int ix = 0; ix < N_GRUESO; ++ix) {
            Paso();
            for (const Candidato& c : mejoras[ix])
                Considerar(c.puntaje, g.a[c.ix], g.a[c.iy], g.a[c.iz], p);
        }
        mejor_.evaluaciones += (long long)N_GRUESO * N_GRUESO * N_GRUESO;
    }

    // best ± ancho by paso on each axis, the bounds read from the best at every test.
    void Fino(int p, double ancho, double paso)
    {
        Vectores r1, r2, r3;
        const double* b = mejor_.angulos;
        for (double x = b[0] - ancho; x <= b[0] + ancho; x += paso) {
            Paso();
            GirarTodos(Giro(EJE_X, Radianes(x)), A_, n_, &r1);
            for (double y = b[1] - ancho; y <= b[1] + ancho; y += paso) {
                GirarTodos(Giro(EJE_Y, Radianes(y)), r1, n_, &r2);
                for (double z = b[2] - ancho; z <= b[2] + ancho; z += paso) {
                    GirarTodos(Giro(EJE_Z, Radianes(z)), r2, n_, &r3);
                    ++mejor_.evaluaciones;
                    Considerar(float(SumaDistancias(r3.v, B_.v, n_)), x, y, z, p);
                }
            }
        }
    }

    const double (*P_)[3];
    const double (*T_)[3];
    const int* pareja_;
    int n_;
    int hilos_;
    ObservadorBusqueda* o_;
    Vectores A_{}, B_{};
    ResultadoBusqueda mejor_;
    int paso_ = 0;
};

} // namespace

ResultadoBusqueda BuscarAcopleHilos(const double P[][3], const double T[][3], const int pareja[], int n, int hilos,
                                    ObservadorBusqueda* observador)
{
    if (!ParejaValida(pareja, n))
        return ResultadoBusqueda();
    return Busqueda(P, T, pareja, n, hilos, observador).Ejecutar();
}

ResultadoBusqueda BuscarAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                               ObservadorBusqueda* observador)
{
    return BuscarAcopleHilos(P, T, pareja, n, 0, observador);
}

// Integer differences are exact in double: the search is the one of the marks as placed.
ResultadoBusqueda BuscarAcopleHilos(const int P[][3], const int T[][3], const int pareja[], int n, int hilos,
                                    ObservadorBusqueda* observador)
{
    if (n < 1 || n > LIMITE_MARCAS_ACOPLE)
        return ResultadoBusqueda();
    double rp[LIMITE_MARCAS_ACOPLE][3], rt[LIMITE_MARCAS_ACOPLE][3];
    MarcasReales(P, n, rp);
    MarcasReales(T, n, rt);
    return BuscarAcopleHilos(rp, rt, pareja, n, hilos, observador);
}

ResultadoBusqueda BuscarAcople(const int P[][3], const int T[][3], const int pareja[], int n,
                               ObservadorBusqueda* observador)
{
    return BuscarAcopleHilos(P, T, pareja, n, 0, observador);
}

int ValorProgresoBusqueda(int paso, int n)
{
    return n > 0 ? int(99LL * paso / (PASOS_X_POR_PIVOTE * (long long)n)) + 1 : 1;
}

int ValorProgresoLectura(long long k, long long total)
{
    return total > 0 ? int(99 * k / total) + 1 : 1;
}

void RotarAngulos(const double v[3], double x, double y, double z, double out[3])
{
    double r1[3], r2[3];
    RotarVectorEje(v, EJE_X, Radianes(x), r1);
    RotarVectorEje(r1, EJE_Y, Radianes(y), r2);
    RotarVectorEje(r2, EJE_Z, Radianes(z), out);
}

namespace {

// Centroids of P and of the partners of P in T, in double.
void Centroides(const double P[][3], const double T[][3], const int pareja[], int n, double cp[3], double ct[3])
{
    for (int e = 0; e < 3; ++e) {
        cp[e] = ct[e] = 0.0;
        for (int i = 0; i < n; ++i) {
            cp[e] += P[i][e];
            ct[e] += T[pareja[i]][e];
        }
        cp[e] /= n;
        ct[e] /= n;
    }
}

} // namespace

bool RotacionMinimosCuadrados(const double A[][3], const double B[][3], int n, double R[3][3])
{
    if (n < 2 || n > LIMITE_MARCAS_ACOPLE)
        return false;
    // S[a][b] = sum of A[i][a] B[i][b]; Horn's matrix N, whose top eigenvector is the quaternion.
    double S[3][3] = {};
    double escala = 0.0;
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a) {
            escala += A[i][a] * A[i][a] + B[i][a] * B[i][a];
            for (int b = 0; b < 3; ++b)
                S[a][b] += A[i][a] * B[i][b];
        }
    if (!(escala > 0.0) || !std::isfinite(escala))
        return false;
    double N[4][4] = {
        {S[0][0] + S[1][1] + S[2][2], S[1][2] - S[2][1], S[2][0] - S[0][2], S[0][1] - S[1][0]},
        {S[1][2] - S[2][1], S[0][0] - S[1][1] - S[2][2], S[0][1] + S[1][0], S[2][0] + S[0][2]},
        {S[2][0] - S[0][2], S[0][1] + S[1][0], -S[0][0] + S[1][1] - S[2][2], S[1][2] + S[2][1]},
        {S[0][1] - S[1][0], S[2][0] + S[0][2], S[1][2] + S[2][1], -S[0][0] - S[1][1] + S[2][2]}};
    // Cyclic Jacobi: V collects the rotations, N's diagonal ends as the eigenvalues.
    double V[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int barrido = 0; barrido < 50; ++barrido) {
        double fuera = 0.0;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q)
                fuera += N[p][q] * N[p][q];
        if (fuera <= 1e-30 * escala * escala)
            break;
        for (int p = 0; p < 4; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (N[p][q] == 0.0)
                    continue;
                const double theta = (N[q][q] - N[p][p]) / (2.0 * N[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double nkp = N[k][p], nkq = N[k][q];
                    N[k][p] = c * nkp - s * nkq;
                    N[k][q] = s * nkp + c * nkq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double npk = N[p][k], nqk = N[q][k];
                    N[p][k] = c * npk - s * nqk;
                    N[q][k] = s * npk + c * nqk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double vkp = V[k][p], vkq = V[k][q];
                    V[k][p] = c * vkp - s * vkq;
                    V[k][q] = s * vkp + c * vkq;
                }
            }
    }
    int m = 0;
    for (int k = 1; k < 4; ++k)
        if (N[k][k] > N[m][m])
            m = k;
    double q[4] = {V[0][m], V[1][m], V[2][m], V[3][m]};
    const double largo = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (!(largo > 0.0) || !std::isfinite(largo))
        return false;
    for (double& x : q)
        x /= largo;
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (y * x + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                            {2 * (z * x - w * y), 2 * (z * y + w * x), w * w - x * x - y * y + z * z}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = r[i][j];
    return true;
}

void AngulosDeRotacion(const double R[3][3], const double cerca[3], double angulos[3])
{
    // R = Rz Ry Rx: R[2][0] = -sin y, R[2][1] = cos y sin x, R[2][2] = cos y cos x,
    // R[1][0] = sin z cos y, R[0][0] = cos z cos y; the other triple is (x + pi, pi - y, z + pi).
    const double grados = 180 / 3.14159;  // the inverse of the search's conversion
    const double y = std::asin(std::max(-1.0, std::min(1.0, -R[2][0])));
    double x, z;
    if (std::fabs(R[2][0]) < 1.0 - 1e-12) {
        x = std::atan2(R[2][1], R[2][2]);
        z = std::atan2(R[1][0], R[0][0]);
    } else {
        // cos y = 0: only x - z (y = 90) or x + z (y = -90) counts; z is kept at the one near.
        z = cerca[2] / grados;
        const double signo = R[2][0] < 0 ? 1.0 : -1.0;  // y = +90 when -R[2][0] = 1
        const double mezcla = std::atan2(-R[1][2], R[1][1]);  // x - z or x + z
        x = mezcla + signo * z;
    }
    // Turns are compared in radians: the search's degrees are not quite the usual ones.
    const double pi = std::acos(-1.0);
    const double triples[2][3] = {{x, y, z}, {x + pi, pi - y, z + pi}};
    double mejor = -1.0;
    for (const auto& t : triples) {
        double c[3], lejos = 0.0;
        for (int e = 0; e < 3; ++e) {
            const double objetivo = cerca[e] / grados;
            c[e] = t[e] - 2 * pi * std::round((t[e] - objetivo) / (2 * pi));
            lejos = std::max(lejos, std::fabs(c[e] - objetivo));
        }
        if (mejor < 0.0 || lejos < mejor) {
            mejor = lejos;
            for (int e = 0; e < 3; ++e)
                angulos[e] = c[e] * grados;
        }
    }
}

namespace {

// Sum of the squared residuals of the fit of `angulos` with its least-squares translation.
double SumaCuadradosAjuste(const double P[][3], const double T[][3], const int pareja[], int n,
                           const double angulos[3])
{
    double cp[3], ct[3];
    Centroides(P, T, pareja, n, cp, ct);
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double a[3] = {P[i][0] - cp[0], P[i][1] - cp[1], P[i][2] - cp[2]};
        double r[3];
        RotarAngulos(a, angulos[0], angulos[1], angulos[2], r);
        for (int e = 0; e < 3; ++e)
            s += std::pow(r[e] - (T[pareja[i]][e] - ct[e]), 2);
    }
    return s;
}

} // namespace

bool AfinarAngulosAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                         const double angulos[3], double afinados[3])
{
    std::copy(angulos, angulos + 3, afinados);
    if (!ParejaValida(pareja, n))
        return false;
    double cp[3], ct[3];
    Centroides(P, T, pareja, n, cp, ct);
    double A[LIMITE_MARCAS_ACOPLE][3], B[LIMITE_MARCAS_ACOPLE][3];
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < 3; ++e) {
            A[i][e] = P[i][e] - cp[e];
            B[i][e] = T[pareja[i]][e] - ct[e];
        }
    double R[3][3], candidato[3];
    if (!RotacionMinimosCuadrados(A, B, n, R))
        return false;
    AngulosDeRotacion(R, angulos, candidato);
    if (!(SumaCuadradosAjuste(P, T, pareja, n, candidato) < SumaCuadradosAjuste(P, T, pareja, n, angulos)))
        return false;
    std::copy(candidato, candidato + 3, afinados);
    return true;
}

TransformacionAcople AjusteAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                                  const double angulos[3])
{
    TransformacionAcople t;
    if (!ParejaValida(pareja, n))
        return t;
    double cp[3], ct[3];
    Centroides(P, T, pareja, n, cp, ct);
    for (int e = 0; e < 3; ++e) {
        t.punto_b[e] = float(cp[e]);
        t.punto_a[e] = float(ct[e]);
        t.angulos[e] = float(angulos[e]);
    }
    return t;
}

ErroresAcople ErroresDeAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                              const double angulos[3])
{
    ErroresAcople e;
    if (!ParejaValida(pareja, n))
        return e;
    // The errors of the transform as it is kept.
    const TransformacionAcople t = AjusteAcople(P, T, pareja, n, angulos);
    double A[LIMITE_MARCAS_ACOPLE][3], B[LIMITE_MARCAS_ACOPLE][3];
    for (int i = 0; i < n; ++i) {
        const double a[3] = {P[i][0] - t.punto_b[0], P[i][1] - t.punto_b[1], P[i][2] - t.punto_b[2]};
        RotarAngulos(a, angulos[0], angulos[1], angulos[2], A[i]);
        for (int k = 0; k < 3; ++k)
            B[i][k] = T[pareja[i]][k] - t.punto_a[k];
    }
    e.suma = float(SumaDistancias(A, B, n));
    e.maximo = float(MaximaDistancia(A, B, n));
    e.minimo = float(MinimaDistancia(A, B, n));
    return e;
}

QString TextoReporteAcople(const QString* textos, int ctd_textos, int n, int ctd_pareja, const ErroresAcople& e,
                           const double angulos[3], float tamano_voxel_mm)
{
    if (ctd_textos < 272)
        return QString();
    const double media = n > 0 ? double(e.suma * tamano_voxel_mm / n) : 0.0;
    return FormatoTexto(textos[267], {double(n), double(n)}) + FormatoTexto(textos[268], {double(ctd_pareja), media}) +
           FormatoTexto(textos[269], {double(e.maximo * tamano_voxel_mm)}) +
           FormatoTexto(textos[270], {double(e.minimo * tamano_voxel_mm)}) +
           FormatoTexto(textos[271], {angulos[0], angulos[1], angulos[2]});
}

void PuntoAcopleEnCaja(const float caja_volumen[6], const float centro_escena[3], const double voxel[3],
                       int columnas, int filas, int rodajas, float out[3])
{
    VoxelACaja(caja_volumen, voxel, columnas, filas, rodajas, out);
    for (int e = 0; e < 3; ++e)
        out[e] -= centro_escena[e];
}

void VoxelDePuntoAcople(const float caja_volumen[6], const float centro_escena[3], const float punto[3],
                        int columnas, int filas, int rodajas, int voxel[3])
{
    const int n[3] = {columnas, filas, rodajas};
    for (int e = 0; e < 3; ++e) {
        const double extension = double(caja_volumen[e + 3]) - double(caja_volumen[e]);
        const double u = extension != 0.0 ? (double(punto[e]) + centro_escena[e] - caja_volumen[e]) / extension : 0.0;
        const double i = std::floor(FraccionAIndice(u, n[e]) + 0.5);
        voxel[e] = int(std::min<double>(std::max(i, 0.0), std::max(n[e] - 1, 0)));
    }
}

LecturaAcople LeerDimensionesAcople(const QByteArray& base, VolumenAcople* v)
{
    DimensionesVolumen d;
    const ResultadoVolumen r = LeerDimensionesVolumen(base + ".dim", &d);
    if (r == ResultadoVolumen::falta)
        return LecturaAcople::falta_dim;
    if (r != ResultadoVolumen::ok || d.filas < 1 || d.columnas < 1 || d.rodajas < 1 ||
        d.Voxeles() > MAX_VOXELES_ACOPLE) {
        EscribirLog(("Acople: dimensiones no validas en " + base + ".dim").constData());
        return LecturaAcople::dim_invalido;
    }
    v->filas = d.filas;
    v->columnas = d.columnas;
    v->rodajas = d.rodajas;
    try {
        v->voxeles.assign(std::size_t(d.Voxeles()), 0);
    } catch (const std::bad_alloc&) {
        v->voxeles.clear();
        return LecturaAcople::sin_memoria;
    }
    return LecturaAcople::ok;
}

LecturaAcople LeerRodajaAcople(std::FILE* f, VolumenAcople* v, int k)
{
    const std::size_t bytes = v->BytesRodaja();
    if (std::fread(v->voxeles.data() + std::size_t(k) * bytes, 1, bytes, f) != bytes) {
        EscribirLog(("Acople: el archivo .sf termina en la rodaja " + QByteArray::number(k) + " de " +
                     QByteArray::number(v->rodajas))
                        .constData());
        return LecturaAcople::sf_corto;
    }
    return LecturaAcople::ok;
}

void ExpandirRGBA(const uint8_t* grises, std::size_t n, uint8_t* rgba)
{
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t g = grises[i];
        rgba[4 * i] = g;
        rgba[4 * i + 1] = g;
        rgba[4 * i + 2] = g;
        rgba[4 * i + 3] = g;
    }
}
