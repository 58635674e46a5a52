/*
 * Grows a triangle mesh over the border voxels of a 3D volume, one triangle at a time. Marking
 * scans reduce the volume to non-zero codes, a first triangle is picked among them, and the growth
 * loop takes open edges from a front, ranks nearby voxels as third vertices and keeps the first
 * that neither crosses existing triangles nor folds back. Crossings are found by looking up
 * precomputed conflict triangles, carried from a canonical unit cell to the lattice. The mesh
 * arrays, the front and a vertex table with the triangles at each vertex change together; the
 * table is looked up by dense index during a run and by binary search otherwise.
 */
#include "guide/triangulador.h"

#include "guide/chequeo_malla.h"
#include "tools/seleccion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// A new triangle whose normal turns more than 120 degrees from the one across its edge folds
// back onto it: on a voxel surface this only closes a wedge that the front cannot get out of.
constexpr double UMBRAL_PLIEGUE = -0.5;

void Traza(const char* texto)
{
    std::fputs(texto, stdout);
}

// The vertex table is sorted by this order and searched by it, so the sorts and the binary search
// have to keep using the same comparison.
bool Menor(const PuntoRed& a, const PuntoRed& b)
{
    return a < b;   // (slice, row, column) lexicographically
}

// ---------------------------------------------------------------------------------------
// Marking

// One scan along `eje` (0 slices, 1 rows, 2 columns), increasing or decreasing.
void Escanear(uint8_t* codigos, const uint8_t* v, int minimo, int maximo, int umbral, const int n[3], int eje,
              bool creciente, uint8_t entrada, uint8_t salida)
{
    // Index distance between neighbours along each axis in a volume stored slice by slice, row by
    // row. With 10 slices, 20 rows and 30 columns the steps are 600, 30 and 1.
    const long paso[3] = {long(n[1]) * n[2], n[2], 1};
    const int a = eje == 0 ? 1 : 0;
    const int b = eje == 2 ? 1 : 2;
    for (int i = 0; i < n[a]; ++i)
        for (int j = 0; j < n[b]; ++j) {
            const long base = i * paso[a] + j * paso[b];
            bool dentro = false;
            long previo = -1;
            for (int k = 0; k < n[eje]; ++k) {
                const int kk = creciente ? k : n[eje] - 1 - k;
                const long idx = base + kk * paso[eje];
                const int g = v[idx];
                // The exit code goes on the last voxel still inside, not on the one that fell
                // below. In a run one voxel long it replaces the entry code. A run still open at
                // the end of the line gets no exit code. `previo` is valid here because `dentro`
                // needs an earlier voxel.
                if (dentro && g < umbral) {
                    codigos[previo] = salida;
                    dentro = false;
                } else if (!dentro && g >= minimo && g <= maximo) {
                    codigos[idx] = entrada;
                    dentro = true;
                }
                previo = idx;
            }
        }
}

// Counts each marked voxel once, however many scans hit it, since every scan writes into the same
// byte.
int Contar(const uint8_t* codigos, long total)
{
    int c = 0;
    for (long i = 0; i < total; ++i)
        c += codigos[i] != 0;
    std::printf("Cantidad de voxeles en la superficie a crear %d\n", c);
    return c;
}

// ---------------------------------------------------------------------------------------
// Conflict templates, generated from the rule: every lattice triangle with sides of squared
// length 1, 2 or 3 that meets the new triangle N outside their common vertices and sides.

struct Celda3 {
    int p[3];
};

// Largest value of `objetivo` . x over {x >= 0, A x = b}, A 5 x 6: the best basic feasible
// solution. False when the set is empty.
bool MaximoLineal(const double A[5][6], const double b[5], const double objetivo[6], double& mejor)
{
    bool hallado = false;
    for (int mascara = 1; mascara < 64; ++mascara) {
        int cols[6], k = 0;
        for (int j = 0; j < 6; ++j)
            if (mascara & (1 << j))
                cols[k++] = j;
        // Five equations cannot have more than five independent columns, so the full set of six is
        // skipped.
        if (k > 5)
            continue;
        double M[5][7];
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < k; ++j)
                M[i][j] = A[i][cols[j]];
            M[i][k] = b[i];
        }
        int fila = 0;
        int pivote_col[6];
        bool independiente = true;
        // Gauss-Jordan elimination with the largest pivot of each column. A column with no pivot
        // above 1e-9 depends on the earlier ones; dropping that choice loses nothing, since the
        // same corner of the set is reached by a smaller independent choice.
        for (int c = 0; c < k; ++c) {
            int p = -1;
            double mayor = 1e-9;
            for (int i = fila; i < 5; ++i)
                if (std::fabs(M[i][c]) > mayor) {
                    mayor = std::fabs(M[i][c]);
                    p = i;
                }
            if (p < 0) {
                independiente = false;
                break;
            }
            for (int j = 0; j <= k; ++j)
                std::swap(M[fila][j], M[p][j]);
            for (int i = 0; i < 5; ++i)
                if (i != fila) {
                    const double f = M[i][c] / M[fila][c];
                    for (int j = 0; j <= k; ++j)
                        M[i][j] -= f * M[fila][j];
                }
            pivote_col[fila] = c;
            ++fila;
        }
        if (!independiente)
            continue;
        bool consistente = true;
        // Rows left without a pivot now read 0 = M[i][k], so a remainder means these columns
        // cannot produce b.
        for (int i = fila; i < 5; ++i)
            if (std::fabs(M[i][k]) > 1e-9)
                consistente = false;
        if (!consistente)
            continue;
        double x[6] = {0, 0, 0, 0, 0, 0};
        bool positivo = true;
        for (int i = 0; i < fila; ++i) {
            // Elimination cleared the other columns but did not scale the pivot to 1, hence the
            // division. Values down to -1e-9 are taken as rounding of zero.
            const double valor = M[i][k] / M[i][pivote_col[i]];
            if (valor < -1e-9)
                positivo = false;
            x[cols[pivote_col[i]]] = valor;
        }
        if (!positivo)
            continue;
        double f = 0;
        for (int j = 0; j < 6; ++j)
            f += objetivo[j] * x[j];
        if (!hallado || f > mejor)
            mejor = f;
        hallado = true;
    }
    return hallado;
}

bool Iguales(const Celda3& a, const Celda3& b)
{
    return a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2];
}

// Decides whether two triangles meet beyond what they share. A common point is written as weights
// on T's vertices equal to weights on N's vertices, each set non-negative and adding up to 1; that
// gives five equations in six unknowns for MaximoLineal. Both triangles need three distinct
// vertices, or `comunes` would count a match twice.
bool EnConflicto(const Celda3 t[3], const Celda3 n[3])
{
    int comunes = 0;
    int indice_comun = -1;
    bool es_comun[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (Iguales(t[i], n[j])) {
                ++comunes;
                es_comun[i] = true;
                indice_comun = i;
            }
    if (comunes == 3)
        return true;
    // The first three rows say that both weighted sums give the same coordinate; the last two say
    // that each set of weights adds up to 1.
    double A[5][6] = {};
    double b[5] = {0, 0, 0, 1, 1};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            A[k][i] = t[i].p[k];
            A[k][3 + i] = -n[i].p[k];
        }
    for (int i = 0; i < 3; ++i) {
        A[3][i] = 1;
        A[4][3 + i] = 1;
    }
    double objetivo[6] = {0, 0, 0, 0, 0, 0};
    if (comunes == 1) {
        // a point other than the common vertex: its weight below 1
        objetivo[indice_comun] = -1;
    } else if (comunes == 2) {
        // a point off the common side: weight on T's third vertex
        for (int i = 0; i < 3; ++i)
            if (!es_comun[i])
                objetivo[i] = 1;
    }
    double mejor = 0;
    // No solution means that the triangles have no point in common at all.
    if (!MaximoLineal(A, b, objetivo, mejor))
        return false;
    // Without a shared vertex any contact counts, even a vertex resting on the other triangle's
    // side.
    if (comunes == 0)
        return true;
    // `mejor` is minus the smallest weight the shared vertex can have. If the triangles touch at
    // that vertex alone the weight is 1, `mejor` is -1 and the sum is 0, so there is no conflict;
    // a weight of 0.5 somewhere gives 0.5 and a conflict.
    if (comunes == 1)
        return mejor + 1 > 1e-9;
    // Two coplanar triangles on opposite sides of the shared side leave this at 0, while
    // overlapping on the same side makes it positive.
    return mejor > 1e-9;
}

// Squared distances keep the side limit of 3 an exact integer test.
int Dist2(const Celda3& a, const Celda3& b)
{
    int s = 0;
    for (int k = 0; k < 3; ++k)
        s += (a.p[k] - b.p[k]) * (a.p[k] - b.p[k]);
    return s;
}

// One edge of the unit cell for each class, with one, two or three differing coordinates: squared
// lengths 1, 2 and 3.
const int kAristaCanonica[3][2][3] = {
    {{0, 1, 1}, {1, 1, 1}},
    {{0, 1, 1}, {1, 1, 0}},
    {{0, 1, 1}, {1, 0, 0}},
};
// Third vertices for each canonical edge: the six cell corners that are not its ends. A frame's
// `posicion` is the index here plus 1, so reordering a row changes the meaning of stored
// positions.
const int kPosiciones[3][6][3] = {
    {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 0}},
    {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}},
    {{1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}},
};

// The -1 covers the class 0 that CalcularMarco gives an edge whose ends coincide; callers test for
// it before indexing the templates.
int IndiceClase(char clase)
{
    return clase == 'A' ? 0 : clase == 'B' ? 1 : clase == 'C' ? 2 : -1;
}

struct Plantillas {
    std::vector<std::array<Celda3, 3>> t[3][6];
    Plantillas()
    {
        // The range -1..2 is enough. A side of squared length at most 3 spans at most 1 along each
        // axis, so a triangle that touches the cell 0..1 cannot have a vertex beyond -1 or 2.
        std::vector<Celda3> puntos;
        for (int x = -1; x <= 2; ++x)
            for (int y = -1; y <= 2; ++y)
                for (int z = -1; z <= 2; ++z)
                    puntos.push_back(Celda3{{x, y, z}});
        std::vector<std::array<Celda3, 3>> todos;
        const int n = int(puntos.size());
        // Taking i < j < k yields each triangle once, whatever the order of its vertices. The
        // limit on the sides also excludes three points in a line, whose outer two would be at
        // least 2 apart.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int dij = Dist2(puntos[size_t(i)], puntos[size_t(j)]);
                if (dij > 3)
                    continue;
                for (int k = j + 1; k < n; ++k) {
                    const int dik = Dist2(puntos[size_t(i)], puntos[size_t(k)]);
                    const int djk = Dist2(puntos[size_t(j)], puntos[size_t(k)]);
                    if (dik > 3 || djk > 3)
                        continue;
                    todos.push_back({puntos[size_t(i)], puntos[size_t(j)], puntos[size_t(k)]});
                }
            }
        for (int c = 0; c < 3; ++c)
            for (int p = 0; p < 6; ++p) {
                Celda3 nuevo[3];
                for (int k = 0; k < 3; ++k) {
                    nuevo[0].p[k] = kAristaCanonica[c][0][k];
                    nuevo[1].p[k] = kAristaCanonica[c][1][k];
                    nuevo[2].p[k] = kPosiciones[c][p][k];
                }
                // N itself first: a duplicate is found at once.
                t[c][p].push_back({nuevo[0], nuevo[1], nuevo[2]});
                for (const auto& tri : todos) {
                    int comunes = 0;
                    for (int a = 0; a < 3; ++a)
                        for (int b = 0; b < 3; ++b)
                            comunes += Iguales(tri[size_t(a)], nuevo[b]);
                    // N was already stored at the head of the list.
                    if (comunes == 3)
                        continue;
                    // Triangles whose bounding boxes are apart on some axis cannot meet; this
                    // cheap test spares the linear problem for most of the pairs far from N.
                    bool apartados = false;
                    for (int k = 0; k < 3 && !apartados; ++k) {
                        const int tmin = std::min({tri[0].p[k], tri[1].p[k], tri[2].p[k]});
                        const int tmax = std::max({tri[0].p[k], tri[1].p[k], tri[2].p[k]});
                        const int nmin = std::min({nuevo[0].p[k], nuevo[1].p[k], nuevo[2].p[k]});
                        const int nmax = std::max({nuevo[0].p[k], nuevo[1].p[k], nuevo[2].p[k]});
                        apartados = tmin > nmax || tmax < nmin;
                    }
                    if (!apartados && EnConflicto(tri.data(), nuevo))
                        t[c][p].push_back(tri);
                }
            }
    }
};

// The 18 lists are built on the first call and are read-only afterwards, so references to them
// stay valid while the program runs.
const Plantillas& LasPlantillas()
{
    static const Plantillas plantillas;
    return plantillas;
}

// Step sequences of at most two quarter or half turns: every rotation of the cell.
struct Secuencia {
    GiroCelda g[2];
};

std::vector<Secuencia> Secuencias()
{
    std::vector<Secuencia> s;
    const float angulos[3] = {90, 180, -90};
    // The untouched sequence stands for no turn. It comes first and single turns come before
    // pairs, so a search in this order finds the fit with the fewest turns for a given position.
    s.push_back(Secuencia{});
    for (int e = 0; e < 3; ++e)
        for (float a : angulos) {
            Secuencia q;
            q.g[0].eje = e;
            q.g[0].angulo = a;
            s.push_back(q);
        }
    for (int e1 = 0; e1 < 3; ++e1)
        for (float a1 : angulos)
            for (int e2 = 0; e2 < 3; ++e2)
                for (float a2 : angulos) {
                    // Two turns about the same axis equal a single turn or none, which are already
                    // listed.
                    if (e1 == e2)
                        continue;
                    Secuencia q;
                    q.g[0].eje = e1;
                    q.g[0].angulo = a1;
                    q.g[1].eje = e2;
                    q.g[1].angulo = a2;
                    s.push_back(q);
                }
    return s;
}

// Inverse of the steps: from the last used to the first, angles negated.
void GirosInversos(const GiroCelda* giros, int n, const int p[3], int salida[3])
{
    int a[3] = {p[0], p[1], p[2]};
    for (int i = n - 1; i >= 0; --i) {
        if (giros[i].eje < 0)
            continue;
        int b[3];
        RotarPuntoCelda(a, giros[i].eje, -giros[i].angulo, b);
        std::memcpy(a, b, sizeof a);
    }
    std::memcpy(salida, a, sizeof a);
}

// Frames of every configuration (B - A, V - A), offsets in -1..1.
struct Marcos {
    MarcoCelda m[27][27];
    // The frame's template carried into the lattice, as offsets from the edge's first end.
    std::vector<std::array<std::array<int, 3>, 3>> llevada[27][27];
    bool hecho[27][27] = {};
};

// Reads the offsets as three base-3 digits, so each must lie in -1..1: (0, 1, -1) gives 9 + 6 + 0
// = 15, and the range is 0..26.
int Codigo(const int d[3])
{
    return (d[0] + 1) * 9 + (d[1] + 1) * 3 + (d[2] + 1);
}

// Finds by trial how to place the canonical cell so that its edge and one of its six positions
// fall on the actual edge and third vertex. The edge's class comes from how many coordinates
// differ. A null edge returns with class 0, and points that do not fit in one cell, such as
// offsets 1 and -1 on the same axis, return without a position assigned.
MarcoCelda CalcularMarco(const int db[3], const int dv[3])
{
    MarcoCelda m;
    int difieren = 0;
    for (int k = 0; k < 3; ++k)
        difieren += db[k] != 0;
    m.clase = difieren == 1 ? 'A' : difieren == 2 ? 'B' : difieren == 3 ? 'C' : 0;
    const int c = IndiceClase(m.clase);
    if (c < 0)
        return m;
    static const std::vector<Secuencia> secuencias = Secuencias();
    const int actual[3][3] = {{0, 0, 0}, {db[0], db[1], db[2]}, {dv[0], dv[1], dv[2]}};
    // The first fit wins, lower positions before simpler turns. For B - A = (1, 0, 0) and V - A =
    // (0, -1, -1), class A fits with no turn at position 1: the canonical first end (0, 1, 1) has
    // to land on the origin, so the corner is (0, -1, -1), and the other two points then match.
    for (int p = 0; p < 6; ++p)
        for (const Secuencia& s : secuencias)
            for (int sentido = 0; sentido < 2; ++sentido) {
                const int* canon[3] = {kAristaCanonica[c][sentido], kAristaCanonica[c][1 - sentido], kPosiciones[c][p]};
                int inv[3][3];
                for (int i = 0; i < 3; ++i)
                    GirosInversos(s.g, 2, canon[i], inv[i]);
                // The translation is fixed by the first point alone; the other two points then
                // confirm or reject it.
                int esquina[3];
                for (int k = 0; k < 3; ++k)
                    esquina[k] = actual[0][k] - inv[0][k];
                bool encaja = true;
                for (int i = 1; i < 3 && encaja; ++i)
                    for (int k = 0; k < 3; ++k)
                        if (actual[i][k] - esquina[k] != inv[i][k])
                            encaja = false;
                if (!encaja)
                    continue;
                m.posicion = p + 1;
                std::memcpy(m.esquina, esquina, sizeof esquina);
                m.giros[0] = s.g[0];
                m.giros[1] = s.g[1];
                return m;
            }
    return m;
}

Marcos& LosMarcos()
{
    static Marcos marcos;
    return marcos;
}

// Fills the entry for this pair of offsets on first use and returns its position packed as i * 27
// + j, which callers split again with / 27 and % 27. The table is shared by all Triangulador
// objects, so a lookup may also write to it. Both offsets must be in -1..1.
int PrepararMarco(const int db[3], const int dv[3])
{
    Marcos& marcos = LosMarcos();
    const int i = Codigo(db), j = Codigo(dv);
    if (!marcos.hecho[i][j]) {
        const MarcoCelda m = CalcularMarco(db, dv);
        marcos.m[i][j] = m;
        const int c = IndiceClase(m.clase);
        // Without a class or a position there is no template; the list stays empty, and
        // HayConflicto then finds nothing for that pair.
        if (c >= 0 && m.posicion >= 1)
            for (const auto& tri : LasPlantillas().t[c][m.posicion - 1]) {
                std::array<std::array<int, 3>, 3> t;
                for (int v = 0; v < 3; ++v) {
                    // The turns are undone once here and kept as offsets, so that HayConflicto
                    // only has to add the edge's first end for each candidate.
                    GirosInversos(m.giros, 4, tri[size_t(v)].p, t[size_t(v)].data());
                    for (int k = 0; k < 3; ++k)
                        t[size_t(v)][size_t(k)] += m.esquina[k];
                }
                marcos.llevada[i][j].push_back(t);
            }
        marcos.hecho[i][j] = true;
    }
    return i * 27 + j;
}

const MarcoCelda& MarcoDe(const int db[3], const int dv[3])
{
    const int q = PrepararMarco(db, dv);
    return LosMarcos().m[q / 27][q % 27];
}

float Dist(const PuntoRed& a, const PuntoRed& b)
{
    const int pa[3] = {a[0], a[1], a[2]}, pb[3] = {b[0], b[1], b[2]};
    return DistanciaVoxeles(pa, pb);
}

// Returns the full count even when `salida` is null or filled up; only the first
// CTD_MAX_INCIDENTES matches are written. A null list means a vertex with no triangles, so no edge
// there has any.
int InterseccionListas(const std::vector<int>* a, const std::vector<int>* b, int* salida)
{
    if (!a || !b)
        return 0;
    int n = 0;
    for (int x : *a)
        for (int y : *b)
            if (x == y) {
                if (salida && n < CTD_MAX_INCIDENTES)
                    salida[n] = x;
                ++n;
            }
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void LimpiarCapasExteriores(uint8_t* v, int rodajas, int filas, int columnas, int capas)
{
    for (int k = 0; k < rodajas; ++k)
        for (int j = 0; j < filas; ++j) {
            uint8_t* linea = v + (long(k) * filas + j) * columnas;
            const bool borde = k < capas || k >= rodajas - capas || j < capas || j >= filas - capas;
            if (borde) {
                std::memset(linea, 0, size_t(columnas));
                continue;
            }
            for (int i = 0; i < columnas; ++i)
                if (i < capas || i >= columnas - capas)
                    linea[i] = 0;
        }
}

int MarcarVoxelesSuperficie(uint8_t* codigos, const uint8_t* v, int minimo, int maximo, int umbral, int rodajas,
                            int filas, int columnas)
{
    const long total = long(rodajas) * filas * columnas;
    std::memset(codigos, 0, size_t(total));
    const int n[3] = {rodajas, filas, columnas};
    Escanear(codigos, v, minimo, maximo, umbral, n, 0, true, 1, 2);
    Escanear(codigos, v, minimo, maximo, umbral, n, 0, false, 1, 2);
    Escanear(codigos, v, minimo, maximo, umbral, n, 2, true, 3, 4);
    Escanear(codigos, v, minimo, maximo, umbral, n, 2, false, 3, 4);
    Escanear(codigos, v, minimo, maximo, umbral, n, 1, true, 5, 6);
    Escanear(codigos, v, minimo, maximo, umbral, n, 1, false, 5, 6);
    return Contar(codigos, total);
}

// Uses only the decreasing scan of each axis, so where the entry and exit limits differ fewer
// voxels are marked than with both directions. The codes per axis are the same as in
// MarcarVoxelesSuperficie.
int MarcarVoxelesSuperficieUnLado(uint8_t* codigos, const uint8_t* v, int minimo, int maximo, int umbral,
                                  int rodajas, int filas, int columnas)
{
    const long total = long(rodajas) * filas * columnas;
    std::memset(codigos, 0, size_t(total));
    const int n[3] = {rodajas, filas, columnas};
    Escanear(codigos, v, minimo, maximo, umbral, n, 0, false, 1, 2);
    Escanear(codigos, v, minimo, maximo, umbral, n, 2, false, 3, 4);
    Escanear(codigos, v, minimo, maximo, umbral, n, 1, false, 5, 6);
    return Contar(codigos, total);
}

// Turns a point about the centre of the unit cell, so the cell's corners map onto its corners.
// About axis 0, 90 degrees takes (0, 1, 1) to (0, 1, 0): centred, y = z = 0.5 become 0.5 and -0.5.
// An axis outside 0..2 leaves `salida` unwritten.
void RotarPuntoCelda(const int punto[3], int eje, float angulo, int salida[3])
{
    if (eje < 0 || eje > 2)
        return;
    double c, s;
    const double cuartos = angulo / 90.0;
    if (cuartos == std::floor(cuartos)) {
        // Quarter and half turns exactly (the common case of the cell frames).
        static const int cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // The double remainder brings negative turns into 0..3: -90 degrees is -1 and becomes 3.
        const int q = ((int(cuartos) % 4) + 4) % 4;
        c = cs[q][0];
        s = cs[q][1];
    } else {
        const double a = angulo * 3.14159 / 180.0;
        c = std::cos(a);
        s = std::sin(a);
    }
    // Subtracting 0.5 moves the centre to the origin. Each axis turns the pair that follows it
    // cyclically (y-z, z-x, x-y) with the same sign rule, which is why the signs in the middle
    // branch look swapped.
    double x = punto[0] - 0.5, y = punto[1] - 0.5, z = punto[2] - 0.5;
    double nx = x, ny = y, nz = z;
    if (eje == 0) {
        ny = c * y + s * z;
        nz = -s * y + c * z;
    } else if (eje == 1) {
        nx = c * x - s * z;
        nz = s * x + c * z;
    } else {
        nx = c * x + s * y;
        ny = -s * x + c * y;
    }
    salida[0] = int(std::lround(nx + 0.5));
    salida[1] = int(std::lround(ny + 0.5));
    salida[2] = int(std::lround(nz + 0.5));
}

// Makes the winding agree with `ref`. If the cross product does not point along it, the first two
// vertices are exchanged and the normal negated, which keeps the two consistent. A normal
// perpendicular to `ref` takes the exchange too. The normal is left at its raw length.
void OrientarTrianguloSemilla(int t[3][3], const float ref[3], float n[3], uint8_t& orientacion)
{
    const float e1[3] = {float(t[1][0] - t[0][0]), float(t[1][1] - t[0][1]), float(t[1][2] - t[0][2])};
    const float e2[3] = {float(t[2][0] - t[0][0]), float(t[2][1] - t[0][1]), float(t[2][2] - t[0][2])};
    n[0] = e1[1] * e2[2] - e1[2] * e2[1];
    n[1] = e1[2] * e2[0] - e1[0] * e2[2];
    n[2] = e1[0] * e2[1] - e1[1] * e2[0];
    if (n[0] * ref[0] + n[1] * ref[1] + n[2] * ref[2] > 0) {
        orientacion = 0;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        n[k] = -n[k];
        std::swap(t[0][k], t[1][k]);
    }
    orientacion = 1;
}

bool BuscarTrianguloSemilla(int t[3][3], float normal[3], uint8_t& orientacion, const uint8_t* e, int rodajas,
                            int filas, int columnas, const int semilla[3])
{
    // Reads outside the volume count as empty, so the searches below need no border cases.
    auto codigo = [&](int s, int r, int c) -> int {
        if (s < 0 || r < 0 || c < 0 || s >= rodajas || r >= filas || c >= columnas)
            return 0;
        return e[(long(s) * filas + r) * columnas + c];
    };
    // Fallback: mean slice and column of the surface voxels with every index at least 1.
    double pos_s = -1, pos_c = -1;
    bool hay_posicion = false;
    if (rodajas >= 2) {
        double suma_s = 0, suma_c = 0;
        long n = 0;
        for (int s = 1; s < rodajas; ++s)
            for (int r = 1; r < filas; ++r)
                for (int c = 1; c < columnas; ++c)
                    if (codigo(s, r, c)) {
                        suma_s += s;
                        suma_c += c;
                        ++n;
                    }
        if (n > 0) {
            pos_s = float(suma_s) / float(n);
            pos_c = float(suma_c) / float(n);
            hay_posicion = true;
        }
    }
    // `semilla` comes as column, row, slice, the reverse of the order used for lattice points.
    const int c0 = semilla[0], r0 = semilla[1], s0 = semilla[2];
    for (int s = s0 - 16; s <= s0 + 15; ++s)
        for (int dy = -16; dy <= 15; ++dy)
            for (int dx = -16; dx <= 15; ++dx)
                if (codigo(s, r0 + dy, c0 + dx)) {
                    pos_s = s;
                    pos_c = c0 + dx;
                    hay_posicion = true;
                    // This leaves only the dx loop, so a hit in a later row or slice replaces an
                    // earlier one. The result is the first column of the last row with a surface
                    // voxel, in the last slice of the window that has any. Any hit also replaces
                    // the mean position.
                    break;
                }
    if (!hay_posicion)
        return false;
    const int S = int(pos_s), X = int(pos_c);
    // Only slices S-1 and S and columns X-1 and X are tried, but over all rows from 1 up. The row
    // of `semilla` therefore steers the window above and not this search.
    for (int z = S - 1; z <= S; ++z)
        for (int r = 1; r <= filas - 1; ++r)
            for (int c = X - 1; c <= X; ++c) {
                // Slice or column -1 is empty.
                if (!codigo(z, r, c))
                    continue;
                const int P[3] = {z, r, c};
                int Q[3] = {0, 0, 0};
                bool hay_q = false;
                for (int a = z - 1; a <= z + 1; ++a)
                    for (int b = r - 1; b <= r + 1; ++b)
                        for (int d = c - 1; d <= c + 1; ++d) {
                            if ((a == z && b == r && d == c) || !codigo(a, b, d))
                                continue;
                            const int V[3] = {a, b, d};
                            // The first neighbour found becomes Q and is not reconsidered for this
                            // P; a later one close to both completes the triangle. The limit 1.733
                            // sits just above the square root of 3, the diagonal of a cell, so
                            // rounding does not exclude it.
                            if (!hay_q) {
                                if (DistanciaVoxeles(V, P) < 1.733f) {
                                    std::memcpy(Q, V, sizeof Q);
                                    hay_q = true;
                                }
                            } else if (DistanciaVoxeles(V, P) < 1.733f && DistanciaVoxeles(V, Q) < 1.733f) {
                                for (int k = 0; k < 3; ++k) {
                                    t[0][k] = P[k];
                                    t[1][k] = Q[k];
                                    t[2][k] = V[k];
                                }
                                // Within a slice rows are visited upwards, so P is met from the
                                // low-row side; the reference makes the triangle face that way.
                                const float ref[3] = {0, -1, 0};
                                OrientarTrianguloSemilla(t, ref, normal, orientacion);
                                return true;
                            }
                        }
            }
    return false;
}

// ---------------------------------------------------------------------------------------

void ClasificarCelda(const int arista[6], const int candidato[3], MarcoCelda& marco)
{
    int db[3], dv[3];
    for (int k = 0; k < 3; ++k) {
        db[k] = arista[3 + k] - arista[k];
        dv[k] = candidato[k] - arista[k];
        if (db[k] < -1 || db[k] > 1 || dv[k] < -1 || dv[k] > 1) {
            marco = MarcoCelda();
            return;
        }
    }
    marco = MarcoDe(db, dv);
    for (int k = 0; k < 3; ++k)
        marco.esquina[k] += arista[k];
}

// Copies one template in canonical cell coordinates, at most CTD_MAX_PLANTILLA triangles, and
// returns how many. The new triangle itself is the first. An unknown class or a position outside
// 1..6 gives 0.
int TriangulosConflicto(int triangulos[][3][3], char clase, int posicion)
{
    const int c = IndiceClase(clase);
    if (c < 0 || posicion < 1 || posicion > 6)
        return 0;
    const auto& lista = LasPlantillas().t[c][posicion - 1];
    const int n = std::min(int(lista.size()), CTD_MAX_PLANTILLA);
    for (int i = 0; i < n; ++i)
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 3; ++k)
                triangulos[i][v][k] = lista[size_t(i)][size_t(v)].p[k];
    return n;
}

// Undoes the turns first and adds the corner afterwards: the corner is a lattice offset, so it
// must not be turned.
void CeldaARed(const MarcoCelda& marco, const int celda[3], int red[3])
{
    GirosInversos(marco.giros, 4, celda, red);
    for (int k = 0; k < 3; ++k)
        red[k] += marco.esquina[k];
}

// ---------------------------------------------------------------------------------------

Triangulador::Triangulador(int max_triangulos, int max_aristas)
    : max_triangulos_(std::clamp(max_triangulos, 1, CTD_MAX_TRIANGULOS)),
      max_aristas_(std::clamp(max_aristas, 3, CTD_MAX_ARISTAS))
{
}

// Empties the table, gives its memory back and sets `reservados_`, the limit on vertices that the
// insertions enforce. Clearing the dense index puts Posicion back on binary search, so a run has
// to fill the index after this call.
void Triangulador::ReservarTabla(int n)
{
    std::vector<Vertice>().swap(tabla_);
    reservados_ = std::max(n, 0);
    tabla_.reserve(size_t(reservados_));
    indice_voxel_.clear();
}

// Needs a sorted table, so it is not for use during a run. On a miss `posicion` is where the point
// has to be inserted to keep the order.
bool Triangulador::BuscarVertice(const PuntoRed& punto, int& posicion) const
{
    const auto it = std::lower_bound(tabla_.begin(), tabla_.end(), punto,
                                     [](const Vertice& v, const PuntoRed& p) { return Menor(v.punto, p); });
    posicion = int(it - tabla_.begin());
    return it != tabla_.end() && it->punto == punto;
}

// `posicion` has to come from BuscarVertice for the table to stay sorted. Later vertices move up
// one place, so positions held from before are stale. Returns -1 when the table is full.
int Triangulador::InsertarVertice(const PuntoRed& punto, int posicion)
{
    if (int(tabla_.size()) >= reservados_ || posicion < 0 || posicion > int(tabla_.size()))
        return -1;
    Vertice v;
    v.punto = punto;
    tabla_.insert(tabla_.begin() + posicion, std::move(v));
    return posicion;
}

// Has two modes: a filled dense index means a run is in progress and gives the answer directly,
// with -1 for unused voxels; an empty one means the table is sorted and can be searched. With 20
// rows and 30 columns, point (1, 2, 3) is entry (1 * 20 + 2) * 30 + 3 = 663.
int Triangulador::Posicion(const PuntoRed& p) const
{
    if (!indice_voxel_.empty()) {
        if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= dim_[0] || p[1] >= dim_[1] || p[2] >= dim_[2])
            return -1;
        return indice_voxel_[size_t((long(p[0]) * dim_[1] + p[1]) * dim_[2] + p[2])];
    }
    int pos;
    return BuscarVertice(p, pos) ? pos : -1;
}

// The pointer leads into the table, so it is good only until the table changes. Null covers both
// an unknown vertex and one without triangles.
const std::vector<int>* Triangulador::Incidentes(const PuntoRed& punto) const
{
    const int pos = Posicion(punto);
    if (pos < 0 || tabla_[size_t(pos)].triangulos.empty())
        return nullptr;
    return &tabla_[size_t(pos)].triangulos;
}

// Adds the vertex if it is new and then lists the triangle under it. Fails when the table has
// reached its reserved size, when a point lies outside the volume during a run, or when the vertex
// already has CTD_MAX_INCIDENTES triangles.
bool Triangulador::AgregarTrianguloAVertice(const PuntoRed& punto, int triangulo)
{
    int pos = Posicion(punto);
    if (pos < 0) {
        if (!indice_voxel_.empty()) {
            // During a run the table grows unsorted; it is sorted when the run ends.
            if (int(tabla_.size()) >= reservados_ || punto[0] < 0 || punto[1] < 0 || punto[2] < 0 ||
                punto[0] >= dim_[0] || punto[1] >= dim_[1] || punto[2] >= dim_[2]) {
                pos = -1;
            } else {
                // Appending avoids moving entries, which would invalidate the positions held in
                // the dense index.
                pos = int(tabla_.size());
                Vertice v;
                v.punto = punto;
                tabla_.push_back(std::move(v));
                indice_voxel_[size_t((long(punto[0]) * dim_[1] + punto[1]) * dim_[2] + punto[2])] = pos;
            }
        } else {
            BuscarVertice(punto, pos);
            pos = InsertarVertice(punto, pos);
        }
        if (pos < 0) {
            Traza("Se intentó agregar un nuevo vértice mas allá de la cantidad encontrados en la reconstrucción.\n");
            return false;
        }
    }
    std::vector<int>& lista = tabla_[size_t(pos)].triangulos;
    if (int(lista.size()) >= CTD_MAX_INCIDENTES) {
        Traza("Error. Se intento enlistar mas de 64 triángulos en un vértice.\n");
        return false;
    }
    lista.push_back(triangulo);
    return true;
}

// Rebuilds the table from the first triangles of the mesh alone. The distinct points are sorted
// and appended in order, so binary search works by the time the triangles are listed under them. A
// count outside the array is clamped.
bool Triangulador::ReconstruirTabla(int ctd_triangulos)
{
    const int n = std::clamp(ctd_triangulos, 0, int(triangulos.size()));
    std::vector<PuntoRed> puntos;
    puntos.reserve(size_t(n) * 3);
    for (int i = 0; i < n; ++i)
        for (const PuntoRed& p : triangulos[size_t(i)])
            puntos.push_back(p);
    std::sort(puntos.begin(), puntos.end(), Menor);
    puntos.erase(std::unique(puntos.begin(), puntos.end()), puntos.end());
    ReservarTabla(int(puntos.size()));
    for (const PuntoRed& p : puntos) {
        Vertice v;
        v.punto = p;
        tabla_.push_back(std::move(v));
    }
    bool ok = true;
    for (int i = 0; i < n; ++i)
        for (const PuntoRed& p : triangulos[size_t(i)])
            ok = AgregarTrianguloAVertice(p, i) && ok;
    return ok;
}

// Ends a run. Sorting makes the positions in the dense index wrong, so the index has to go in the
// same step. The incident lists hold triangle numbers, not vertex positions, and are unaffected.
void Triangulador::OrdenarTabla()
{
    std::sort(tabla_.begin(), tabla_.end(), [](const Vertice& a, const Vertice& b) { return Menor(a.punto, b.punto); });
    std::vector<int32_t>().swap(indice_voxel_);
}

// A triangle exists when some triangle number is listed under all three vertices, whatever their
// order. Points outside the volume give false, which lets templates near its border be tested
// without a separate check.
bool Triangulador::ExisteTriangulo(const TrianguloRed& t, int rodajas, int filas, int columnas) const
{
    for (const PuntoRed& p : t)
        if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= rodajas || p[1] >= filas || p[2] >= columnas) {
            Traza("Se intentó verificar si existe un triángulo cuyos vértices tienen mal las coordenadas.\n");
            return false;
        }
    const std::vector<int>* l0 = Incidentes(t[0]);
    const std::vector<int>* l1 = Incidentes(t[1]);
    const std::vector<int>* l2 = Incidentes(t[2]);
    if (!l0 || !l1 || !l2)
        return false;
    int comunes = 0;
    for (int x : *l0)
        if (std::find(l1->begin(), l1->end(), x) != l1->end() && std::find(l2->begin(), l2->end(), x) != l2->end())
            ++comunes;
    if (comunes > 1)
        Traza("Ops-9\n");
    return comunes > 0;
}

// Tells the state of an edge: 0 is unused, 1 is open, 2 is closed by a triangle on each side.
int Triangulador::ContarTriangulosDeArista(const PuntoRed& a, const PuntoRed& b) const
{
    return InterseccionListas(Incidentes(a), Incidentes(b), nullptr);
}

// Gives an answer only for an open edge; with no triangle or more than one there is no single
// owner and the result is -1.
int Triangulador::ObtenerTrianguloDeEstaArista(const PuntoRed& a, const PuntoRed& b) const
{
    int comunes[CTD_MAX_INCIDENTES];
    const int n = InterseccionListas(Incidentes(a), Incidentes(b), comunes);
    return n == 1 ? comunes[0] : -1;
}

// The test HayConflicto makes, starting from a frame with an absolute corner, as ClasificarCelda
// gives. It undoes the turns for each template vertex instead of using the cached offsets.
bool Triangulador::HayTriangulosEnConflicto(const MarcoCelda& marco, int rodajas, int filas, int columnas) const
{
    const int c = IndiceClase(marco.clase);
    if (c < 0 || marco.posicion < 1 || marco.posicion > 6)
        return false;
    for (const auto& tri : LasPlantillas().t[c][marco.posicion - 1]) {
        TrianguloRed t;
        for (int v = 0; v < 3; ++v) {
            int red[3];
            CeldaARed(marco, tri[size_t(v)].p, red);
            for (int k = 0; k < 3; ++k)
                t[size_t(v)][size_t(k)] = int16_t(red[k]);
        }
        if (ExisteTriangulo(t, rodajas, filas, columnas))
            return true;
    }
    return false;
}

// Asks whether triangle A, B, V would cross the mesh, by looking for each triangle of its template
// among those that exist. The cost depends on the template and not on the size of the mesh.
// Offsets beyond one voxel have no template and give false.
bool Triangulador::HayConflicto(const PuntoRed& A, const PuntoRed& B, const PuntoRed& V, int rodajas, int filas,
                                int columnas) const
{
    int db[3], dv[3];
    for (int k = 0; k < 3; ++k) {
        db[k] = B[size_t(k)] - A[size_t(k)];
        dv[k] = V[size_t(k)] - A[size_t(k)];
        if (db[k] < -1 || db[k] > 1 || dv[k] < -1 || dv[k] > 1)
            return false;
    }
    const int q = PrepararMarco(db, dv);
    for (const auto& rel : LosMarcos().llevada[q / 27][q % 27]) {
        TrianguloRed t;
        for (size_t v = 0; v < 3; ++v)
            for (size_t k = 0; k < 3; ++k)
                t[v][k] = int16_t(A[k] + rel[v][k]);
        if (ExisteTriangulo(t, rodajas, filas, columnas))
            return true;
    }
    return false;
}

namespace {

// Winding of (a, b) in triangle t: 'H' when b follows a (cyclically), else 'A'.
char Sentido(const TrianguloRed& t, const PuntoRed& a, const PuntoRed& b)
{
    for (int i = 0; i < 3; ++i)
        if (t[size_t(i)] == a)
            return t[size_t((i + 1) % 3)] == b ? 'H' : 'A';
    return 'A';
}

}  // namespace

// Fills `candidatos` with the possible third vertices for an open edge, best first, and returns
// their number. It keeps close voxels whose new sides still have room, drops those that would
// break the common winding, and sorts the rest by distance to a target point. O is the third
// vertex of the edge's present triangle.
int Triangulador::BuscarCandidatos(const PuntoRed arista[2], const PuntoRed& O, const uint8_t* e, int rodajas,
                                   int filas, int columnas)
{
    const PuntoRed& A = arista[0];
    const PuntoRed& B = arista[1];
    const int n[3] = {rodajas, filas, columnas};
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        // A vertex within one voxel of both ends lies in the edge's box grown by 1, here cut to
        // the volume.
        lo[k] = std::max(std::min(A[size_t(k)], B[size_t(k)]) - 1, 0);
        hi[k] = std::min(std::max(A[size_t(k)], B[size_t(k)]) + 1, n[k] - 1);
    }
    ctd_candidatos = 0;
    bool alguno_cerca = false;
    for (int s = lo[0]; s <= hi[0]; ++s)
        for (int r = lo[1]; r <= hi[1]; ++r)
            for (int c = lo[2]; c <= hi[2]; ++c) {
                if (!e[(long(s) * filas + r) * columnas + c])
                    continue;
                const PuntoRed V{{int16_t(s), int16_t(r), int16_t(c)}};
                if (V == A || V == B || V == O)
                    continue;
                const float dA = Dist(V, A), dB = Dist(V, B);
                // One new side may reach the cell diagonal (square root of 3) only if the other is
                // at most a face diagonal (square root of 2), so two full diagonals are refused.
                if (!((dA < 1.733f && dB < 1.415f) || (dA < 1.415f && dB < 1.733f)))
                    continue;
                alguno_cerca = true;
                // A side that already has two triangles is closed; a third would make the mesh
                // branch there.
                if (ContarTriangulosDeArista(A, V) <= 1 && ContarTriangulosDeArista(B, V) <= 1 &&
                    ctd_candidatos < CTD_MAX_CANDIDATOS) {
                    candidatos[ctd_candidatos][0] = s;
                    candidatos[ctd_candidatos][1] = r;
                    candidatos[ctd_candidatos][2] = c;
                    ++ctd_candidatos;
                }
            }
    const int T = ObtenerTrianguloDeEstaArista(A, B);
    if (T < 0) {
        Traza("Error grave. O existe una arista que no pertenece a ningun triangulo\n");
        Traza("o hay una arista que pertenece a 2 triangulos\n");
        ctd_candidatos = 0;
        return 0;
    }
    const TrianguloRed& tri = triangulos[size_t(T)];
    // Neighbouring triangles must run along their common side in opposite directions. If the
    // present triangle runs B to A, `w` is 'A' and the new one runs A, B, s. A neighbour on side
    // s-A must then run A to s, which Sentido(s, A) also reports as 'A'.
    const char w = Sentido(tri, A, B);
    for (int i = 0; i < ctd_candidatos;) {
        const PuntoRed s{{int16_t(candidatos[i][0]), int16_t(candidatos[i][1]), int16_t(candidatos[i][2])}};
        bool quitar = false;
        const int t1 = ObtenerTrianguloDeEstaArista(s, A);
        if (t1 >= 0 && Sentido(triangulos[size_t(t1)], s, A) != w)
            quitar = true;
        if (!quitar) {
            const int t2 = ObtenerTrianguloDeEstaArista(s, B);
            if (t2 >= 0) {
                // On side s-B the new triangle runs B to s, so the neighbour must run s to B,
                // reported as 'H'. The letter is flipped before it is compared with `w`.
                const char x = Sentido(triangulos[size_t(t2)], s, B) == 'H' ? 'A' : 'H';
                if (x != w)
                    quitar = true;
            }
        }
        if (quitar) {
            // Shifting keeps the order, and `i` stays put because the next candidate now occupies
            // this place.
            for (int j = i; j + 1 < ctd_candidatos; ++j)
                std::memcpy(candidatos[j], candidatos[j + 1], sizeof candidatos[j]);
            --ctd_candidatos;
        } else {
            ++i;
        }
    }
    if (!alguno_cerca) {
        std::printf("Para la arista (%d, %d, %d) ----- (%d, %d, %d)\n", A[0], A[1], A[2], B[0], B[1], B[2]);
        Traza("no hay puntos alrededor como para intentar encontrar candidatos\n");
    }
    // Target beyond the edge.
    float M[3], nrm[3], G[3], u[3];
    for (int k = 0; k < 3; ++k) {
        M[k] = (A[size_t(k)] + B[size_t(k)]) / 2.0f;
        G[k] = (tri[0][size_t(k)] + tri[1][size_t(k)] + tri[2][size_t(k)]) / 3.0f;
        // Points from the edge's midpoint back into the present triangle; its opposite leads
        // across the edge.
        u[k] = G[k] - M[k];
    }
    const float ba[3] = {float(B[0] - A[0]), float(B[1] - A[1]), float(B[2] - A[2])};
    const float oa[3] = {float(O[0] - A[0]), float(O[1] - A[1]), float(O[2] - A[2])};
    nrm[0] = ba[1] * oa[2] - ba[2] * oa[1];
    nrm[1] = ba[2] * oa[0] - ba[0] * oa[2];
    nrm[2] = ba[0] * oa[1] - ba[1] * oa[0];
    auto normalizar = [](float* v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (l > 0)
            for (int k = 0; k < 3; ++k)
                v[k] /= l;
    };
    normalizar(nrm);
    normalizar(u);
    float objetivo[3];
    // Half a voxel beyond the edge and 1.4142 towards the side the triangle faces, since `nrm` is
    // opposite to the facing normal. With A = (0, 0, 0), B = (1, 0, 0), O = (0, 1, 0) and the
    // triangle running B, A, O, it faces -z and the target is about (0.72, -0.45, -1.41).
    for (int k = 0; k < 3; ++k)
        objetivo[k] = M[k] - 0.5f * u[k] - 1.4142f * nrm[k];
    float d[CTD_MAX_CANDIDATOS];
    for (int i = 0; i < ctd_candidatos; ++i) {
        float s = 0;
        for (int k = 0; k < 3; ++k)
            s += (candidatos[i][k] - objetivo[k]) * (candidatos[i][k] - objetivo[k]);
        d[i] = std::sqrt(s);
    }
    // Distances and candidates are exchanged together; the growth loop relies on this order
    // because it takes the first candidate that passes.
    for (int i = 0; i + 1 < ctd_candidatos; ++i)
        for (int j = i + 1; j < ctd_candidatos; ++j)
            if (d[i] > d[j]) {
                std::swap(d[i], d[j]);
                for (int k = 0; k < 3; ++k)
                    std::swap(candidatos[i][k], candidatos[j][k]);
            }
    return ctd_candidatos;
}

// Compares the normal of A, B, V with that of the triangle across the edge. This is meaningful
// only because front edges are stored so that both windings agree. With that triangle B, A, O for
// A = (0, 0, 0), B = (1, 0, 0), O = (0, 1, 0), V = (0, -1, 0) continues flat, while V = (0, 1, -1)
// gives a cosine of -0.71 and counts as a fold.
bool Triangulador::Pliegue(const PuntoRed& A, const PuntoRed& B, const PuntoRed& V) const
{
    const int z = ObtenerTrianguloDeEstaArista(A, B);
    if (z < 0)
        return false;
    auto normal = [](const TrianguloRed& t, double n[3]) {
        const double e1[3] = {double(t[1][0] - t[0][0]), double(t[1][1] - t[0][1]), double(t[1][2] - t[0][2])};
        const double e2[3] = {double(t[2][0] - t[0][0]), double(t[2][1] - t[0][1]), double(t[2][2] - t[0][2])};
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    };
    double n1[3], n2[3];
    const double l1 = normal(TrianguloRed{{A, B, V}}, n1);
    const double l2 = normal(triangulos[size_t(z)], n2);
    // Multiplying by both lengths avoids a division; a triangle without area gives 0 < 0 and is
    // not a fold.
    return (n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2]) < UMBRAL_PLIEGUE * l1 * l2;
}

// `frente` and `opuestos` are parallel: the vertex behind edge i is at i, so they must be extended
// and exchanged together.
bool Triangulador::AgregarArista(const PuntoRed& a, const PuntoRed& b, const PuntoRed& opuesto)
{
    if (int(frente.size()) >= max_aristas_)
        return false;
    frente.push_back({a, b});
    opuestos.push_back(opuesto);
    return true;
}

// Queues the sides that have just this one triangle. It must run after the triangle is listed
// under its vertices, or the counts would be one short. P-Q is the edge just worked and normally
// has two triangles by now. The other two are stored with their ends reversed against the winding,
// as BuscarCandidatos and Pliegue need.
void Triangulador::AgregarAristasFrontera(const TrianguloRed& t)
{
    const PuntoRed &P = t[0], &Q = t[1], &R = t[2];
    if (ContarTriangulosDeArista(P, Q) == 1)
        AgregarArista(P, Q, R);
    if (ContarTriangulosDeArista(P, R) == 1)
        AgregarArista(P, R, Q);
    if (ContarTriangulosDeArista(R, Q) == 1)
        AgregarArista(R, Q, P);
}

// Runs the growth and repeats it once with the first triangle turned over if the mesh comes out
// inside out. Returns 1 on success; on 0 the two counters are left as they were.
// `ctd_ptos_reconstruidos` has to be set beforehand, as it limits the number of vertices.
int Triangulador::Triangular(int& ctd_triangulos, int& ctd_aristas, const int semilla[3][3], const float normal[3],
                             uint8_t orientacion, const uint8_t* codigos, int rodajas, int filas, int columnas,
                             ProgresoTriangulacion* progreso)
{
    // Lattice points are int16; the seed must lie in the volume.
    if (rodajas <= 0 || filas <= 0 || columnas <= 0 || rodajas > 32767 || filas > 32767 || columnas > 32767 || !codigos) {
        Traza("Volumen de superficie con dimensiones invalidas.\n");
        return 0;
    }
    for (int v = 0; v < 3; ++v)
        if (semilla[v][0] < 0 || semilla[v][1] < 0 || semilla[v][2] < 0 || semilla[v][0] >= rodajas ||
            semilla[v][1] >= filas || semilla[v][2] >= columnas) {
            Traza("Triangulo semilla fuera del volumen.\n");
            return 0;
        }
    int t = 0, a = 0;
    try {
        if (!Crecer(t, a, semilla, normal, orientacion, codigos, rodajas, filas, columnas, progreso))
            return 0;
    } catch (const std::bad_alloc&) {
        Traza("Sin memoria para la triangulacion.\n");
        // Leaves the table sorted and frees the dense index, so lookups still work on what was
        // grown so far.
        OrdenarTabla();
        return 0;
    }
    // The target beyond each edge lies on the side the triangles face: a seed wound inward
    // makes the front cut the corners. Grow again from the seed turned over.
    // Only a run that worked its whole front has a volume to judge.
    const bool completa = cursor_frente >= int(frente.size());
    if (completa && VolumenConSigno(triangulos.data(), t) < 0) {
        int vuelta[3][3];
        std::memcpy(vuelta, semilla, sizeof vuelta);
        // Exchanging two vertices reverses the winding, so the normal and the orientation flag are
        // reversed with it. The second run replaces the first one's arrays, and its result is kept
        // without another volume test.
        std::swap(vuelta[0], vuelta[1]);
        const float opuesta[3] = {-normal[0], -normal[1], -normal[2]};
        try {
            if (!Crecer(t, a, vuelta, opuesta, uint8_t(orientacion ^ 1), codigos, rodajas, filas, columnas, progreso))
                return 0;
        } catch (const std::bad_alloc&) {
            Traza("Sin memoria para la triangulacion.\n");
            OrdenarTabla();
            return 0;
        }
    }
    ctd_triangulos = t;
    ctd_aristas = a;
    return 1;
}

// Grows the mesh from one triangle until the front is used up or a limit is reached. Entries of
// `frente` before `cursor_frente` are done and the rest are pending. Returns 0 when a triangle
// cannot be listed under a vertex or an edge has lost its single owner; the arrays then keep what
// was built.
int Triangulador::Crecer(int& ctd_triangulos, int& ctd_aristas, const int semilla[3][3], const float normal[3],
                         uint8_t orientacion, const uint8_t* codigos, int rodajas, int filas, int columnas,
                         ProgresoTriangulacion* progreso)
{
    ReservarTabla(ctd_ptos_reconstruidos);
    dim_[0] = rodajas;
    dim_[1] = filas;
    dim_[2] = columnas;
    // One entry per voxel, -1 for "not a vertex yet". It has to follow ReservarTabla, which clears
    // it, and from here on the table is appended to unsorted.
    indice_voxel_.assign(size_t(long(rodajas) * filas * columnas), -1);
    cursor_frente = 0;
    triangulos.clear();
    orientacion_triangulos.clear();
    normales.clear();
    frente.clear();
    opuestos.clear();

    TrianguloRed s;
    for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k)
            s[size_t(v)][size_t(k)] = int16_t(semilla[v][k]);
    // Every front edge is stored so that its triangle runs from its second end to its first.
    AgregarArista(s[1], s[0], s[2]);
    AgregarArista(s[0], s[2], s[1]);
    AgregarArista(s[2], s[1], s[0]);
    triangulos.push_back(s);
    orientacion_triangulos.push_back(orientacion);
    normales.push_back({normal[0], normal[1], normal[2]});
    for (int v = 0; v < 3; ++v)
        if (!AgregarTrianguloAVertice(s[size_t(v)], 0)) {
            OrdenarTabla();
            return 0;
        }
    // At least 1 so that the progress division is defined. The progress value then goes from about
    // 35 at the start to 90 when all expected vertices are used.
    const int base = std::max(ctd_ptos_reconstruidos, 1);

    while (cursor_frente < int(frente.size()) && int(triangulos.size()) < max_triangulos_ &&
           int(frente.size()) < max_aristas_) {
        if (progreso)
            progreso->Valor(((CtdVertices() * 55) / base + 35) * 99 / 100 + 1);
        const size_t ultimo = frente.size() - 1;
        // Brings the newest edge to the cursor and sends the waiting one to the end, so growth
        // continues from the latest triangle. With edges e0, e1, e2 pending, e2 is worked first
        // and e0 takes its place.
        std::swap(frente[ultimo], frente[size_t(cursor_frente)]);
        std::swap(opuestos[ultimo], opuestos[size_t(cursor_frente)]);
        // Copied out of the front, because adding edges below may reallocate it while A and B are
        // still in use.
        const PuntoRed arista[2] = {frente[size_t(cursor_frente)][0], frente[size_t(cursor_frente)][1]};
        const PuntoRed O = opuestos[size_t(cursor_frente)];
        const PuntoRed &A = arista[0], &B = arista[1];

        // An edge queued as open may have been closed since by a triangle grown from another edge;
        // such entries stay in the front and are passed over here.
        if (ContarTriangulosDeArista(A, B) <= 1) {
            if (BuscarCandidatos(arista, O, codigos, rodajas, filas, columnas) == 0) {
                Traza("ATENCION. Arista sin vertice candidato.\n");
            } else {
                // The first candidate that passes both tests is used. If none does, the edge is
                // left open without a message and the loop goes on.
                for (int i = 0; i < ctd_candidatos; ++i) {
                    const PuntoRed V{{int16_t(candidatos[i][0]), int16_t(candidatos[i][1]), int16_t(candidatos[i][2])}};
                    if (HayConflicto(A, B, V, rodajas, filas, columnas))
                        continue;
                    if (Pliegue(A, B, V))
                        continue;
                    const TrianguloRed nuevo{{A, B, V}};
                    if (ExisteTriangulo(nuevo, rodajas, filas, columnas)) {
                        Traza("Se intento agregar un triangulo que ya existe\n");
                        break;
                    }
                    // Has to be read before the new triangle is listed, since the edge would then
                    // have two owners and the lookup would give -1.
                    const int Z = ObtenerTrianguloDeEstaArista(A, B);
                    if (Z < 0) {
                        Traza("Error grave. O existe una arista que no pertenece a ningun triangulo\n");
                        Traza("o hay una arista que pertenece a 2 triangulos\n");
                        OrdenarTabla();
                        return 0;
                    }
                    const float e1[3] = {float(B[0] - A[0]), float(B[1] - A[1]), float(B[2] - A[2])};
                    const float e2[3] = {float(V[0] - A[0]), float(V[1] - A[1]), float(V[2] - A[2])};
                    const int indice = int(triangulos.size());
                    // Triangle, normal and orientation share one index and are added together. The
                    // order A, B, V runs against the stored direction of Z on this edge, which
                    // keeps the winding consistent, so the orientation flag is simply inherited.
                    // The normal is the raw cross product, not of unit length.
                    triangulos.push_back(nuevo);
                    normales.push_back({e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                        e1[0] * e2[1] - e1[1] * e2[0]});
                    orientacion_triangulos.push_back(orientacion_triangulos[size_t(Z)]);
                    for (const PuntoRed& p : nuevo)
                        if (!AgregarTrianguloAVertice(p, indice)) {
                            OrdenarTabla();
                            return 0;
                        }
                    AgregarAristasFrontera(nuevo);
                    break;
                }
            }
        }
        ++cursor_frente;
    }
    OrdenarTabla();
    // These count everything stored, so the edges include those already worked, not just the ones
    // still open.
    ctd_triangulos = int(triangulos.size());
    ctd_aristas = int(frente.size());
    return 1;
}
