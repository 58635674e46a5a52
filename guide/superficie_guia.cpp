#include "guide/superficie_guia.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <new>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/enumerable_thread_specific.h>

#include "guide/guia_limites.h"
#include "guide/malla_openvdb.h"

// ---------------------------------------------------------------------------------------
// Vertex look-up

namespace {

int64_t ClaveCelda(int64_t x, int64_t y, int64_t z)
{
    // 21 bits a side, offset so that small negatives stay ordered.
    constexpr int64_t kDesplazamiento = 1 << 20;
    return ((x + kDesplazamiento) << 42) | ((y + kDesplazamiento) << 21) | (z + kDesplazamiento);
}

} // namespace

void IndiceVertices::Armar(const SuperficieGuia& s)
{
    celdas_.clear();
    celdas_.reserve(s.vertices.size());
    for (std::size_t i = 0; i < s.vertices.size(); ++i) {
        const auto& v = s.vertices[i];
        celdas_.emplace_back(ClaveCelda(int64_t(std::floor(v[0])), int64_t(std::floor(v[1])), int64_t(std::floor(v[2]))),
                             int32_t(i));
    }
    std::sort(celdas_.begin(), celdas_.end());
}

int IndiceVertices::Cercano(const SuperficieGuia& s, const float p[3], float radio) const
{
    if (celdas_.empty() || !(radio >= 0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return -1;
    const int r = int(std::ceil(radio));
    const int64_t c[3] = {int64_t(std::floor(p[0])), int64_t(std::floor(p[1])), int64_t(std::floor(p[2]))};
    int mejor = -1;
    float d2_mejor = radio * radio;
    for (int64_t x = c[0] - r; x <= c[0] + r; ++x)
        for (int64_t y = c[1] - r; y <= c[1] + r; ++y)
            for (int64_t z = c[2] - r; z <= c[2] + r; ++z) {
                const int64_t clave = ClaveCelda(x, y, z);
                auto it = std::lower_bound(celdas_.begin(), celdas_.end(), std::make_pair(clave, int32_t(-1)));
                for (; it != celdas_.end() && it->first == clave; ++it) {
                    if (std::size_t(it->second) >= s.vertices.size())
                        continue;
                    const auto& v = s.vertices[std::size_t(it->second)];
                    const float d2 = (v[0] - p[0]) * (v[0] - p[0]) + (v[1] - p[1]) * (v[1] - p[1]) +
                                     (v[2] - p[2]) * (v[2] - p[2]);
                    if (d2 <= d2_mejor && (mejor < 0 || d2 < d2_mejor || it->second < mejor)) {
                        d2_mejor = d2;
                        mejor = it->second;
                    }
                }
            }
    return mejor;
}

// ---------------------------------------------------------------------------------------
// The pipeline

namespace {

using Vec = std::array<float, 3>;

// The material's bounding box grown by one voxel (within the volume), copied with one more
// layer around it set to `borde`: walks over it need no bounds checks.
struct CajaMascara
{
    int lo[3] = {0, 0, 0};
    std::size_t a[3] = {0, 0, 0};   // sides with the extra layer
    std::size_t paso_f = 0, paso_k = 0;
    std::vector<uint8_t> v;

    // The mean voxel (x column, y row, z slice) in the volume of `cuenta` voxels of the box whose
    // (column, row, slice) in it add up to `suma`.
    std::array<float, 3> Centro(const double suma[3], long long cuenta) const
    {
        const double n = double(std::max(cuenta, 1LL));
        return {float(suma[0] / n + lo[2] - 1), float(suma[1] / n + lo[1] - 1), float(suma[2] / n + lo[0] - 1)};
    }

    // Index in the volume of an index of the box (not of its extra layer).
    std::size_t EnVolumen(std::size_t x, int F, int C) const
    {
        const std::size_t k = x / paso_k, j = (x / paso_f) % a[1], i = x % paso_f;
        return (std::size_t(lo[0]) + k - 1) * std::size_t(F) * std::size_t(C) + (std::size_t(lo[1]) + j - 1) * std::size_t(C) +
               std::size_t(lo[2]) + i - 1;
    }
};

// False when there is no material.
bool RecortarMascara(const std::vector<uint8_t>& m, int S, int F, int C, uint8_t borde, CajaMascara& caja)
{
    int lo[3] = {S, F, C}, hi[3] = {-1, -1, -1};
    const std::size_t plano = std::size_t(F) * std::size_t(C);
    for (int k = 0; k < S; ++k)
        for (int j = 0; j < F; ++j) {
            const uint8_t* fila = m.data() + std::size_t(k) * plano + std::size_t(j) * std::size_t(C);
            const uint8_t* primero = std::find(fila, fila + C, uint8_t(1));
            if (primero == fila + C)
                continue;
            int ultimo = C - 1;
            while (!fila[ultimo])
                --ultimo;
            lo[0] = std::min(lo[0], k), hi[0] = std::max(hi[0], k);
            lo[1] = std::min(lo[1], j), hi[1] = std::max(hi[1], j);
            lo[2] = std::min(lo[2], int(primero - fila)), hi[2] = std::max(hi[2], ultimo);
        }
    if (hi[0] < 0)
        return false;
    const int n[3] = {S, F, C};
    for (int e = 0; e < 3; ++e) {
        caja.lo[e] = std::max(lo[e] - 1, 0);
        hi[e] = std::min(hi[e] + 1, n[e] - 1);
        caja.a[e] = std::size_t(hi[e] - caja.lo[e] + 3);
    }
    caja.paso_f = caja.a[2];
    caja.paso_k = caja.a[1] * caja.a[2];
    caja.v.assign(caja.a[0] * caja.paso_k, borde);
    for (int k = caja.lo[0]; k <= hi[0]; ++k)
        for (int j = caja.lo[1]; j <= hi[1]; ++j) {
            const uint8_t* fila = m.data() + std::size_t(k) * plano + std::size_t(j) * std::size_t(C) + caja.lo[2];
            std::copy(fila, fila + (hi[2] - caja.lo[2] + 1),
                      caja.v.begin() + std::ptrdiff_t(std::size_t(k - caja.lo[0] + 1) * caja.paso_k +
                                                      std::size_t(j - caja.lo[1] + 1) * caja.paso_f + 1));
        }
    return true;
}

// Pieces of material, counted in `r`. Joined through faces (`caras`), those under
// PIEZA_MINIMA_GUIA voxels are cleared from the 0/1 mask: the mesh does not always join a voxel
// to the rest through an edge or a corner alone, and a shell of its own would be a loose speck.
// Otherwise joined through faces, edges and corners (26-connected).
void Piezas(std::vector<uint8_t>& m, int S, int F, int C, ResultadoSuperficieGuia& r, bool caras)
{
    CajaMascara caja;
    if (!RecortarMascara(m, S, F, C, 0, caja))
        return;
    std::vector<std::ptrdiff_t> vecinos;
    for (int dk = -1; dk <= 1; ++dk)
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di)
                if ((dk || dj || di) && (!caras || std::abs(dk) + std::abs(dj) + std::abs(di) == 1))
                    vecinos.push_back(dk * std::ptrdiff_t(caja.paso_k) + dj * std::ptrdiff_t(caja.paso_f) + di);
    std::vector<std::size_t> pila, pieza;
    std::vector<uint8_t>& b = caja.v;
    for (std::size_t inicio = 0; inicio < b.size(); ++inicio) {
        if (b[inicio] != 1)
            continue;
        pila.assign(1, inicio);
        pieza.clear();
        b[inicio] = 2;
        long long cuenta = 0;
        double suma[3] = {0, 0, 0};   // of the box's (column, row, slice)
        while (!pila.empty()) {
            const std::size_t v = pila.back();
            pila.pop_back();
            ++cuenta;
            suma[0] += double(v % caja.paso_f);
            suma[1] += double((v / caja.paso_f) % caja.a[1]);
            suma[2] += double(v / caja.paso_k);
            if (pieza.size() < std::size_t(PIEZA_MINIMA_GUIA))
                pieza.push_back(v);
            for (std::ptrdiff_t d : vecinos) {
                const std::size_t w = std::size_t(std::ptrdiff_t(v) + d);
                if (b[w] == 1) {
                    b[w] = 2;
                    pila.push_back(w);
                }
            }
        }
        if (caras && cuenta < PIEZA_MINIMA_GUIA) {
            for (std::size_t v : pieza)
                m[caja.EnVolumen(v, F, C)] = 0;   // dropped
            ++r.motas;
            r.voxeles_motas += cuenta;
        } else {
            ++r.piezas;
            r.voxeles += cuenta;
            r.voxeles_piezas.push_back(cuenta);
            r.centros_piezas.push_back(caja.Centro(suma, cuenta));
        }
    }
}

// Air just behind a channel's wall (out to 1.5 voxels past its radius, a voxel or more from its
// ends) whose neighbour towards the axis is material: a groove or pocket the wall's snap would
// run into. It becomes material, from the wall outwards, so that the wall has room to go onto
// its cylinder.
bool RadialCanal(const CanalGuia& canal, const Vec& p, double& t, double radial[3], double& d);

void LlenarTrasCanales(std::vector<uint8_t>& m, int S, int F, int C, const std::vector<CanalGuia>& canales)
{
    for (const CanalGuia& canal : canales) {
        const double A[3] = {canal.a[2], canal.a[1], canal.a[0]};
        const double D[3] = {canal.b[2] - A[0], canal.b[1] - A[1], canal.b[0] - A[2]};
        const double L = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
        const double R = canal.radio;
        if (!(L > 2) || !(R > 0))
            continue;
        int lo[3], hi[3];
        const int n[3] = {C, F, S};
        for (int e = 0; e < 3; ++e) {
            lo[e] = std::max(int(std::floor(std::min(A[e], A[e] + D[e]) - R - 3)), 0);
            hi[e] = std::min(int(std::ceil(std::max(A[e], A[e] + D[e]) + R + 3)), n[e] - 1);
        }
        auto indice = [&](int i, int j, int k) { return (std::size_t(k) * std::size_t(F) + std::size_t(j)) * std::size_t(C) + std::size_t(i); };
        for (int pasada = 0; pasada < 2; ++pasada)
            for (int k = lo[2]; k <= hi[2]; ++k)
                for (int j = lo[1]; j <= hi[1]; ++j)
                    for (int i = lo[0]; i <= hi[0]; ++i) {
                        if (m[indice(i, j, k)])
                            continue;
                        double t, radial[3], d;
                        if (!RadialCanal(canal, {float(i), float(j), float(k)}, t, radial, d))
                            break;
                        if (d <= R || d > R + 1.5 || t * L < 1 || (1 - t) * L < 1)
                            continue;
                        // The voxel a voxel nearer the axis along the radius.
                        const long x = std::lround(i - radial[0] / d), y = std::lround(j - radial[1] / d),
                                   z = std::lround(k - radial[2] / d);
                        if (x < 0 || y < 0 || z < 0 || x >= C || y >= F || z >= S)
                            continue;
                        if (m[indice(int(x), int(y), int(z))])
                            m[indice(i, j, k)] = 1;
                    }
    }
}

struct Huecos
{
    int cantidad = 0;
    std::vector<long long> voxeles;
    std::vector<std::array<float, 3>> centros;
};

// Enclosed air regions (6-connected air that does not reach the volume's faces), each with its
// voxels and centre. Only the material's bounding box grown by one voxel is walked: the air on
// its faces reaches the volume's faces, either there or through the air around the box.
Huecos Cavidades(const std::vector<uint8_t>& m, int S, int F, int C)
{
    // The extra layer counts as outside air already walked (2).
    Huecos h;
    CajaMascara caja;
    if (!RecortarMascara(m, S, F, C, 2, caja))
        return h;
    const std::size_t* a = caja.a;
    const std::size_t paso_f = caja.paso_f, paso_k = caja.paso_k;
    std::vector<uint8_t>& v_caja = caja.v;
    const std::ptrdiff_t vecinos[6] = {-std::ptrdiff_t(paso_k), std::ptrdiff_t(paso_k), -std::ptrdiff_t(paso_f),
                                       std::ptrdiff_t(paso_f), -1, 1};
    std::vector<std::size_t> pila;
    long long cuenta = 0;
    double suma[3] = {0, 0, 0};
    auto llenar = [&](std::size_t inicio) {
        v_caja[inicio] = 2;
        pila.assign(1, inicio);
        cuenta = 0;
        suma[0] = suma[1] = suma[2] = 0;
        while (!pila.empty()) {
            const std::size_t v = pila.back();
            pila.pop_back();
            ++cuenta;
            suma[0] += double(v % paso_f);
            suma[1] += double((v / paso_f) % a[1]);
            suma[2] += double(v / paso_k);
            for (std::ptrdiff_t d : vecinos) {
                const std::size_t w = std::size_t(std::ptrdiff_t(v) + d);
                if (v_caja[w] == 0) {
                    v_caja[w] = 2;
                    pila.push_back(w);
                }
            }
        }
    };
    // Outside air: from every air voxel on the box's faces.
    for (std::size_t k = 1; k + 1 < a[0]; ++k)
        for (std::size_t j = 1; j + 1 < a[1]; ++j)
            for (std::size_t i = 1; i + 1 < a[2]; ++i) {
                const bool cara = k == 1 || j == 1 || i == 1 || k + 2 == a[0] || j + 2 == a[1] || i + 2 == a[2];
                if (!cara) {
                    i = a[2] - 3;   // on to the row's last voxel
                    continue;
                }
                const std::size_t v = k * paso_k + j * paso_f + i;
                if (v_caja[v] == 0)
                    llenar(v);
            }
    for (std::size_t v = 0; v < v_caja.size(); ++v)
        if (v_caja[v] == 0) {
            llenar(v);
            ++h.cantidad;
            h.voxeles.push_back(cuenta);
            h.centros.push_back(caja.Centro(suma, cuenta));
        }
    return h;
}

float Largo2(const Vec& a, const Vec& b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// OpenVDB's polygons, turned over, quads split along their shorter diagonal; unused points
// dropped.
void Triangular(const std::vector<Vec>& puntos, const std::vector<std::array<int32_t, 3>>& tris,
                const std::vector<std::array<int32_t, 4>>& cuadros, SuperficieGuia& s)
{
    s.Vaciar();
    s.triangulos.reserve(tris.size() + 2 * cuadros.size());
    for (const auto& t : tris)
        s.triangulos.push_back({t[0], t[2], t[1]});
    for (const auto& q : cuadros) {
        const Vec &a = puntos[std::size_t(q[0])], &b = puntos[std::size_t(q[1])], &c = puntos[std::size_t(q[2])],
                  &d = puntos[std::size_t(q[3])];
        if (Largo2(a, c) <= Largo2(b, d)) {
            s.triangulos.push_back({q[0], q[2], q[1]});
            s.triangulos.push_back({q[0], q[3], q[2]});
        } else {
            s.triangulos.push_back({q[0], q[3], q[1]});
            s.triangulos.push_back({q[1], q[3], q[2]});
        }
    }
    std::vector<int32_t> nuevo(puntos.size(), -1);
    for (auto& t : s.triangulos)
        for (int32_t& v : t) {
            if (nuevo[std::size_t(v)] < 0) {
                nuevo[std::size_t(v)] = int32_t(s.vertices.size());
                s.vertices.push_back(puntos[std::size_t(v)]);
            }
            v = nuevo[std::size_t(v)];
        }
}

// Neighbours of each vertex along the edges, ascending, as offsets into one list.
void Vecinos(const SuperficieGuia& s, std::vector<int32_t>& inicio, std::vector<int32_t>& lista)
{
    const std::size_t n = s.vertices.size();
    // Each corner gives its vertex the two others; a shared edge repeats them.
    std::vector<int32_t> cuenta(n + 1, 0);
    for (const auto& t : s.triangulos)
        for (int32_t v : t)
            cuenta[std::size_t(v) + 1] += 2;
    for (std::size_t i = 0; i < n; ++i)
        cuenta[i + 1] += cuenta[i];
    std::vector<int32_t> todos(static_cast<std::size_t>(cuenta[n]));
    {
        std::vector<int32_t> cursor(cuenta.begin(), cuenta.end() - 1);
        for (const auto& t : s.triangulos)
            for (int k = 0; k < 3; ++k) {
                const std::size_t v = std::size_t(t[std::size_t(k)]);
                todos[std::size_t(cursor[v]++)] = t[std::size_t((k + 1) % 3)];
                todos[std::size_t(cursor[v]++)] = t[std::size_t((k + 2) % 3)];
            }
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t v = r.begin(); v != r.end(); ++v)
            std::sort(todos.begin() + cuenta[v], todos.begin() + cuenta[v + 1]);
    });
    inicio.assign(n + 1, 0);
    lista.clear();
    lista.reserve(todos.size() / 2 + n);
    for (std::size_t v = 0; v < n; ++v) {
        const auto a = todos.begin() + cuenta[v], b = todos.begin() + cuenta[v + 1];
        for (auto it = a; it != b; ++it)
            if (it == a || *it != *(it - 1))
                lista.push_back(*it);
        inicio[v + 1] = int32_t(lista.size());
    }
}

// The mean of the neighbours of vertex v, which has some.
Vec MediaVecinos(const SuperficieGuia& s, const std::vector<int32_t>& inicio, const std::vector<int32_t>& lista,
                 std::size_t v)
{
    Vec media = {0, 0, 0};
    for (int32_t j = inicio[v]; j < inicio[v + 1]; ++j)
        for (int e = 0; e < 3; ++e)
            media[std::size_t(e)] += s.vertices[std::size_t(lista[std::size_t(j)])][std::size_t(e)];
    const float cuenta = float(inicio[v + 1] - inicio[v]);
    return {media[0] / cuenta, media[1] / cuenta, media[2] / cuenta};
}

void Taubin(SuperficieGuia& s, const std::vector<int32_t>& inicio, const std::vector<int32_t>& lista)
{
    std::vector<Vec> siguiente(s.vertices.size());
    // Each vertex from the previous positions only: the blocks may run in any order.
    auto paso = [&](float factor) {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, s.vertices.size(), 4096),
                          [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t v = r.begin(); v != r.end(); ++v) {
                const int32_t a = inicio[v], b = inicio[v + 1];
                if (a == b) {
                    siguiente[v] = s.vertices[v];
                    continue;
                }
                double m[3] = {0, 0, 0};
                for (int32_t k = a; k < b; ++k)
                    for (int e = 0; e < 3; ++e)
                        m[e] += s.vertices[std::size_t(lista[std::size_t(k)])][std::size_t(e)];
                for (int e = 0; e < 3; ++e) {
                    const double p = s.vertices[v][std::size_t(e)];
                    siguiente[v][std::size_t(e)] = float(p + factor * (m[e] / (b - a) - p));
                }
            }
        });
        s.vertices.swap(siguiente);
    };
    for (int i = 0; i < PASADAS_TAUBIN; ++i) {
        paso(LAMBDA_TAUBIN);
        paso(MU_TAUBIN);
    }
}

// Area-weighted vertex normals (not unit).
std::vector<Vec> NormalesVertices(const SuperficieGuia& s)
{
    std::vector<Vec> n(s.vertices.size(), Vec{0, 0, 0});
    for (const auto& t : s.triangulos) {
        const Vec &a = s.vertices[std::size_t(t[0])], &b = s.vertices[std::size_t(t[1])],
                  &c = s.vertices[std::size_t(t[2])];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (int32_t v : t)
            for (int e = 0; e < 3; ++e)
                n[std::size_t(v)][std::size_t(e)] += x[e];
    }
    return n;
}

Vec NormalTriangulo(const SuperficieGuia& s, const std::array<int32_t, 3>& t)
{
    const Vec &a = s.vertices[std::size_t(t[0])], &b = s.vertices[std::size_t(t[1])], &c = s.vertices[std::size_t(t[2])];
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// Whether two triangles with normals na and nb fold onto each other: the cosine between them
// is below -0.5.
bool NormalesPlegadas(const Vec& na, const Vec& nb)
{
    const double l = std::sqrt((double(na[0]) * na[0] + double(na[1]) * na[1] + double(na[2]) * na[2]) *
                               (double(nb[0]) * nb[0] + double(nb[1]) * nb[1] + double(nb[2]) * nb[2]));
    return l > 0 && (double(na[0]) * nb[0] + double(na[1]) * nb[1] + double(na[2]) * nb[2]) < -0.5 * l;
}

// The corners of the triangles of the pairs, sorted, each once.
std::vector<int32_t> VerticesDePares(const SuperficieGuia& s, const std::vector<std::array<int32_t, 2>>& pares)
{
    std::vector<int32_t> vertices;
    for (const auto& par : pares)
        for (int32_t t : par)
            for (int32_t v : s.triangulos[std::size_t(t)])
                vertices.push_back(v);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    return vertices;
}

// A point against a channel's axis (x column, y row, z slice): its parameter t along the axis
// (0 at a, 1 at b), its radial offset from the axis and that offset's length. False for a channel
// without length or radius.
bool RadialCanal(const CanalGuia& canal, const Vec& p, double& t, double radial[3], double& d)
{
    const double A[3] = {canal.a[2], canal.a[1], canal.a[0]};
    const double D[3] = {canal.b[2] - A[0], canal.b[1] - A[1], canal.b[0] - A[2]};
    const double L2 = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
    if (!(L2 > 0) || !(canal.radio > 0))
        return false;
    const double P[3] = {p[0] - A[0], p[1] - A[1], p[2] - A[2]};
    t = (P[0] * D[0] + P[1] * D[1] + P[2] * D[2]) / L2;
    for (int e = 0; e < 3; ++e)
        radial[e] = P[e] - t * D[e];
    d = std::sqrt(radial[0] * radial[0] + radial[1] * radial[1] + radial[2] * radial[2]);
    return true;
}

// Within one voxel of a channel's wall or inside it, beside its axis (foot within the ends).
bool JuntoACanal(const std::vector<CanalGuia>& canales, const Vec& p)
{
    for (const CanalGuia& canal : canales) {
        double t, radial[3], d;
        if (RadialCanal(canal, p, t, radial, d) && t >= 0 && t <= 1 && d <= canal.radio + 1)
            return true;
    }
    return false;
}

// Where the channel snap sends each vertex: a vertex beside a channel's axis (foot within its
// ends), within one voxel of its wall and facing the axis goes onto the cylinder; the channels in
// order, each from where the earlier ones sent it. False when no vertex moves.
bool DestinosCanales(const SuperficieGuia& s, const std::vector<CanalGuia>& canales, std::vector<Vec>& destino)
{
    destino = s.vertices;
    const std::vector<Vec> normales = NormalesVertices(s);
    bool alguno = false;
    for (const CanalGuia& canal : canales) {
        const double R = canal.radio;
        const double L = std::sqrt(double(canal.b[0] - canal.a[0]) * (canal.b[0] - canal.a[0]) +
                                   double(canal.b[1] - canal.a[1]) * (canal.b[1] - canal.a[1]) +
                                   double(canal.b[2] - canal.a[2]) * (canal.b[2] - canal.a[2]));
        for (std::size_t v = 0; v < destino.size(); ++v) {
            Vec& p = destino[v];
            double t, radial[3], d;
            if (!RadialCanal(canal, p, t, radial, d))
                break;
            if (t < 0 || t > 1)
                continue;
            // Within one voxel of the wall: a narrower channel's wall is not this one's.
            if (d > R + 1 || d < R - 1 || d < 1e-6)
                continue;
            // Inside the bore a voxel or more from its ends nothing may stand, whichever way it
            // faces (a rim the smoothing rounded into it); elsewhere only the wall, facing the axis.
            const bool en_hueco = d < R && t * L >= 1 && (1 - t) * L >= 1;
            const Vec& n = normales[v];
            const double ln = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
            if (ln < 1e-12 && !en_hueco)
                continue;
            // The normal against the radial direction: facing the axis.
            const double coseno = ln < 1e-12 ? 1.0 : -(n[0] * radial[0] + n[1] * radial[1] + n[2] * radial[2]) / (ln * d);
            if (coseno <= 0.7 && !en_hueco)
                continue;
            for (int e = 0; e < 3; ++e)
                p[std::size_t(e)] = float(double(p[std::size_t(e)]) + radial[e] * (R / d - 1));
            alguno = true;
        }
    }
    return alguno;
}

// Sign of det[b - a, c - a, d - a].
int Orientacion(const Vec& a, const Vec& b, const Vec& c, const Vec& d)
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double w[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double x[3] = {double(d[0]) - a[0], double(d[1]) - a[1], double(d[2]) - a[2]};
    const double det = u[0] * (w[1] * x[2] - w[2] * x[1]) - u[1] * (w[0] * x[2] - w[2] * x[0]) +
                       u[2] * (w[0] * x[1] - w[1] * x[0]);
    return (det > 0) - (det < 0);
}

// Whether segment pq passes through triangle abc (touching counts; coplanar cases do not).
bool SegmentoCruzaTriangulo(const Vec& p, const Vec& q, const Vec& a, const Vec& b, const Vec& c)
{
    const int op = Orientacion(a, b, c, p), oq = Orientacion(a, b, c, q);
    if (op == oq || (op == 0 && oq == 0))
        return false;
    const int s1 = Orientacion(p, q, a, b), s2 = Orientacion(p, q, b, c), s3 = Orientacion(p, q, c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// Whether two triangles of a surface cross: an edge of one through the other. Triangles that
// share an edge do not; those that share a corner cross when the edge of either opposite it
// passes through the other.
bool TriangulosSeCruzan(const SuperficieGuia& s, const std::array<int32_t, 3>& A, const std::array<int32_t, 3>& B)
{
    int comunes = 0, ia = -1, ib = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (A[std::size_t(i)] == B[std::size_t(j)]) {
                ++comunes;
                ia = i;
                ib = j;
            }
    if (comunes >= 2)
        return false;
    auto P = [&](const std::array<int32_t, 3>& T, int k) -> const Vec& { return s.vertices[std::size_t(T[std::size_t(k % 3)])]; };
    if (comunes == 1)
        return SegmentoCruzaTriangulo(P(A, ia + 1), P(A, ia + 2), P(B, 0), P(B, 1), P(B, 2)) ||
               SegmentoCruzaTriangulo(P(B, ib + 1), P(B, ib + 2), P(A, 0), P(A, 1), P(A, 2));
    for (int k = 0; k < 3; ++k)
        if (SegmentoCruzaTriangulo(P(A, k), P(A, k + 1), P(B, 0), P(B, 1), P(B, 2)) ||
            SegmentoCruzaTriangulo(P(B, k), P(B, k + 1), P(A, 0), P(A, 1), P(A, 2)))
            return true;
    return false;
}

// Moves of single vertices that turn no triangle and fold no edge.
class MovimientoSeguro
{
public:
    explicit MovimientoSeguro(SuperficieGuia& s) : s_(s)
    {
        const std::size_t n = s.vertices.size();
        inicio_.assign(n + 1, 0);
        for (const auto& t : s.triangulos)
            for (int32_t v : t)
                ++inicio_[std::size_t(v) + 1];
        for (std::size_t i = 0; i < n; ++i)
            inicio_[i + 1] += inicio_[i];
        lista_.resize(std::size_t(inicio_[n]));
        std::vector<int32_t> cursor(inicio_.begin(), inicio_.end() - 1);
        for (std::size_t i = 0; i < s.triangulos.size(); ++i)
            for (int32_t v : s.triangulos[i])
                lista_[std::size_t(cursor[std::size_t(v)]++)] = int32_t(i);
        original_.resize(s.triangulos.size());
        for (std::size_t i = 0; i < s.triangulos.size(); ++i)
            original_[i] = NormalTriangulo(s, s.triangulos[i]);
    }

    // From here on a move must also keep the triangles around the vertex from crossing any other
    // triangle of the surface (a thin wall or a pocket behind the place the vertex goes to),
    // unless they already crossed one and `cruces_previos`.
    void VigilarCruces(bool cruces_previos)
    {
        cruces_previos_ = cruces_previos;
        const std::size_t n = s_.triangulos.size();
        std::vector<Vec> centros(n);
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (std::size_t i = 0; i < n; ++i) {
            const auto& t = s_.triangulos[i];
            for (int e = 0; e < 3; ++e) {
                centros[i][std::size_t(e)] = (s_.vertices[std::size_t(t[0])][std::size_t(e)] +
                                              s_.vertices[std::size_t(t[1])][std::size_t(e)] +
                                              s_.vertices[std::size_t(t[2])][std::size_t(e)]) / 3;
                lo[e] = std::min(lo[e], centros[i][std::size_t(e)]);
                hi[e] = std::max(hi[e], centros[i][std::size_t(e)]);
            }
        }
        for (int e = 0; e < 3; ++e) {
            base_[e] = n ? std::floor(lo[e] / kCeldaCruce) : 0;
            lado_[e] = n ? int(std::floor(hi[e] / kCeldaCruce) - base_[e]) + 1 : 0;
        }
        const std::size_t celdas = std::size_t(lado_[0]) * std::size_t(lado_[1]) * std::size_t(lado_[2]);
        en_celda_.assign(celdas + 1, 0);
        std::vector<int32_t> celda(n);
        for (std::size_t i = 0; i < n; ++i) {
            int c[3];
            for (int e = 0; e < 3; ++e)
                c[e] = std::clamp(int(std::floor(centros[i][std::size_t(e)] / kCeldaCruce) - base_[e]), 0, lado_[e] - 1);
            celda[i] = int32_t((std::size_t(c[2]) * std::size_t(lado_[1]) + std::size_t(c[1])) * std::size_t(lado_[0]) + std::size_t(c[0]));
            ++en_celda_[std::size_t(celda[i]) + 1];
        }
        for (std::size_t i = 0; i < celdas; ++i)
            en_celda_[i + 1] += en_celda_[i];
        triangulos_celda_.resize(n);
        std::vector<int32_t> cursor(en_celda_.begin(), en_celda_.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            triangulos_celda_[std::size_t(cursor[std::size_t(celda[i])]++)] = int32_t(i);
        vigilar_ = n > 0;
    }

    // Moves v towards q by the largest of 1, 1/2, 1/4, 1/8 of the way that keeps every triangle
    // around it facing within 90 degrees of where it faced before any move, with some area,
    // and makes no edge of those triangles fold (unit normals meeting below -0.5) unless it
    // already did, and then no worse (nor, once watched, crossing another triangle). False when
    // it stays.
    bool Mover(int32_t v, const Vec& q)
    {
        const Vec p = s_.vertices[std::size_t(v)];
        for (float f = 1.0f; f > 0.1f; f *= 0.5f) {
            const Vec r = {p[0] + f * (q[0] - p[0]), p[1] + f * (q[1] - p[1]), p[2] + f * (q[2] - p[2])};
            if (Admite(v, p, r)) {
                s_.vertices[std::size_t(v)] = r;
                return true;
            }
        }
        return false;
    }

private:
    // Triangles around v.
    const int32_t* Desde(int32_t v) const { return lista_.data() + inicio_[std::size_t(v)]; }
    const int32_t* Hasta(int32_t v) const { return lista_.data() + inicio_[std::size_t(v) + 1]; }

    static double Punto(const Vec& a, const Vec& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }
    static double Largo(const Vec& a) { return std::sqrt(Punto(a, a)); }

    // Cosine between the normals of triangles a and b (vertex positions as they are now).
    double Coseno(int32_t a, int32_t b) const
    {
        const Vec na = NormalTriangulo(s_, s_.triangulos[std::size_t(a)]),
                  nb = NormalTriangulo(s_, s_.triangulos[std::size_t(b)]);
        const double l = Largo(na) * Largo(nb);
        return l > 0 ? Punto(na, nb) / l : 1.0;
    }

    // The triangle across edge (a, b) of triangle t; -1 on an open edge.
    int32_t Vecino(int32_t t, int32_t a, int32_t b) const
    {
        for (const int32_t* u = Desde(a); u != Hasta(a); ++u) {
            if (*u == t)
                continue;
            const auto& w = s_.triangulos[std::size_t(*u)];
            if (w[0] == b || w[1] == b || w[2] == b)
                return *u;
        }
        return -1;
    }

    bool Admite(int32_t v, const Vec& p, const Vec& r)
    {
        s_.vertices[std::size_t(v)] = r;
        bool bien = true;
        // The triangles around v, facing as they did.
        anillo_.clear();
        for (const int32_t* t = Desde(v); t != Hasta(v) && bien; ++t) {
            const Vec n = NormalTriangulo(s_, s_.triangulos[std::size_t(*t)]);
            const Vec& o = original_[std::size_t(*t)];
            const double l = Largo(n) * Largo(o);
            bien = l > 1e-12 && Punto(n, o) > 0.01 * l;
            anillo_.push_back({*t, n});
        }
        // Their edges: a fold only where there was one before, and no worse (the cosine before
        // is taken only then).
        for (std::size_t i = 0; i < anillo_.size() && bien; ++i) {
            const int32_t t = anillo_[i].triangulo;
            const auto& tri = s_.triangulos[std::size_t(t)];
            for (int k = 0; k < 3 && bien; ++k) {
                const int32_t u = Vecino(t, tri[std::size_t(k)], tri[std::size_t((k + 1) % 3)]);
                if (u < 0)
                    continue;
                const auto en_anillo = std::find_if(anillo_.begin(), anillo_.end(),
                                                    [u](const Cara& c) { return c.triangulo == u; });
                const Vec nu =
                    en_anillo != anillo_.end() ? en_anillo->normal : NormalTriangulo(s_, s_.triangulos[std::size_t(u)]);
                const double l = Largo(anillo_[i].normal) * Largo(nu);
                const double c = l > 0 ? Punto(anillo_[i].normal, nu) / l : 1.0;
                if (c >= -0.5)
                    continue;
                s_.vertices[std::size_t(v)] = p;
                bien = c >= Coseno(t, u);
                s_.vertices[std::size_t(v)] = r;
            }
        }
        if (bien && vigilar_ && Cruza(v)) {
            // A crossing only where there was one before, when that is allowed (a fold being
            // undone).
            s_.vertices[std::size_t(v)] = p;
            bien = cruces_previos_ && Cruza(v);
        }
        s_.vertices[std::size_t(v)] = p;
        return bien;
    }

    // Whether a triangle around v (at its new place) crosses a triangle of the surface that is
    // not around v. The triangles are found by the cell their centre had when watching began,
    // a cell of kCeldaCruce voxels; the moves since are within a voxel or two, so the cells
    // around the triangles' box, one more on each side, hold every triangle that can meet them.
    bool Cruza(int32_t v) const
    {
        double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
        for (const int32_t* t = Desde(v); t != Hasta(v); ++t)
            for (int32_t w : s_.triangulos[std::size_t(*t)])
                for (int e = 0; e < 3; ++e) {
                    lo[e] = std::min(lo[e], double(s_.vertices[std::size_t(w)][std::size_t(e)]));
                    hi[e] = std::max(hi[e], double(s_.vertices[std::size_t(w)][std::size_t(e)]));
                }
        int c0[3], c1[3];
        for (int e = 0; e < 3; ++e) {
            c0[e] = std::max(int(std::floor(lo[e] / kCeldaCruce) - base_[e]) - 1, 0);
            c1[e] = std::min(int(std::floor(hi[e] / kCeldaCruce) - base_[e]) + 1, lado_[e] - 1);
        }
        for (int z = c0[2]; z <= c1[2]; ++z)
            for (int y = c0[1]; y <= c1[1]; ++y)
                for (int x = c0[0]; x <= c1[0]; ++x) {
                    const std::size_t celda = (std::size_t(z) * std::size_t(lado_[1]) + std::size_t(y)) * std::size_t(lado_[0]) + std::size_t(x);
                    for (int32_t k = en_celda_[celda]; k < en_celda_[celda + 1]; ++k) {
                        const auto& u = s_.triangulos[std::size_t(triangulos_celda_[std::size_t(k)])];
                        if (u[0] == v || u[1] == v || u[2] == v)
                            continue;
                        double ulo[3], uhi[3];
                        bool fuera = false;
                        for (int e = 0; e < 3 && !fuera; ++e) {
                            ulo[e] = uhi[e] = s_.vertices[std::size_t(u[0])][std::size_t(e)];
                            for (int j = 1; j < 3; ++j) {
                                ulo[e] = std::min(ulo[e], double(s_.vertices[std::size_t(u[std::size_t(j)])][std::size_t(e)]));
                                uhi[e] = std::max(uhi[e], double(s_.vertices[std::size_t(u[std::size_t(j)])][std::size_t(e)]));
                            }
                            fuera = ulo[e] > hi[e] || uhi[e] < lo[e];
                        }
                        if (fuera)
                            continue;
                        for (const int32_t* t = Desde(v); t != Hasta(v); ++t)
                            if (TriangulosSeCruzan(s_, s_.triangulos[std::size_t(*t)], u))
                                return true;
                    }
                }
        return false;
    }

    static constexpr float kCeldaCruce = 2.0f;
    bool vigilar_ = false, cruces_previos_ = false;
    float base_[3] = {0, 0, 0};   // the grid's first cell, in cells
    int lado_[3] = {0, 0, 0};
    std::vector<int32_t> en_celda_, triangulos_celda_;   // the triangles by the cell of their centre

    struct Cara
    {
        int32_t triangulo;
        Vec normal;
    };
    SuperficieGuia& s_;
    std::vector<int32_t> inicio_, lista_;
    std::vector<Vec> original_;
    std::vector<Cara> anillo_;
};

// The channel walls onto their cylinders, each vertex as far as its triangles allow, in passes
// until nothing moves. Where a vertex is held back, the neighbours that are not on a wall (a
// rim hanging over it) move halfway to the mean of their own neighbours, as far as their
// triangles allow, and the wall moves on. Returns the vertices left more than 0.01 voxel short
// of their place, and in `faltante` the farthest of them from it.
int AjustarCanales(SuperficieGuia& s, const std::vector<int32_t>& inicio, const std::vector<int32_t>& lista,
                   const std::vector<CanalGuia>& canales, float& faltante)
{
    faltante = 0;
    std::vector<Vec> destino;
    if (!DestinosCanales(s, canales, destino))
        return 0;
    std::vector<int32_t> pendientes;
    std::vector<uint8_t> en_pared(s.vertices.size(), 0);
    for (std::size_t v = 0; v < s.vertices.size(); ++v)
        if (destino[v] != s.vertices[v]) {
            pendientes.push_back(int32_t(v));
            en_pared[v] = 1;
        }
    MovimientoSeguro mover(s);
    mover.VigilarCruces(false);
    auto pasadas = [&] {
        for (int pasada = 0; pasada < 20 && !pendientes.empty(); ++pasada) {
            bool movido = false;
            std::vector<int32_t> quedan;
            for (int32_t v : pendientes) {
                movido |= mover.Mover(v, destino[std::size_t(v)]);
                if (Largo2(s.vertices[std::size_t(v)], destino[std::size_t(v)]) > 1e-4f)
                    quedan.push_back(v);
            }
            pendientes.swap(quedan);
            if (!movido)
                break;
        }
    };
    pasadas();
    for (int ronda = 0; ronda < 8 && !pendientes.empty(); ++ronda) {
        for (int32_t v : pendientes)
            for (int32_t k = inicio[std::size_t(v)]; k < inicio[std::size_t(v) + 1]; ++k) {
                const std::size_t w = std::size_t(lista[std::size_t(k)]);
                if (en_pared[w] || inicio[w] == inicio[w + 1])
                    continue;
                const Vec media = MediaVecinos(s, inicio, lista, w);
                const Vec& p = s.vertices[w];
                mover.Mover(int32_t(w), {0.5f * (p[0] + media[0]), 0.5f * (p[1] + media[1]), 0.5f * (p[2] + media[2])});
            }
        pasadas();
    }
    for (int32_t v : pendientes)
        faltante = std::max(faltante, std::sqrt(Largo2(s.vertices[std::size_t(v)], destino[std::size_t(v)])));
    return int(pendientes.size());
}

// Edges whose faces fold onto each other (unit normals meeting below -0.5), which smoothing
// leaves at a one-voxel spike or slot: the corners of their two triangles move to the mean of
// their neighbours, as far as their triangles allow and crossing nothing, in rounds until no
// edge folds or nothing moves.
struct Despliegue
{
    int quedan = 0;    // folding edges left
    int girados = 0;   // edges turned (the neighbour lists no longer hold)
};
Despliegue DesplegarPliegues(SuperficieGuia& s, const std::vector<int32_t>& inicio, const std::vector<int32_t>& lista)
{
    Despliegue r;
    std::vector<std::array<int32_t, 2>> pares;   // the two triangles of each folding edge
    // The triangles around each vertex, built again after an edge turns.
    std::vector<int32_t> desde, caras;
    auto armar = [&] {
        desde.assign(s.vertices.size() + 1, 0);
        for (const auto& t : s.triangulos)
            for (int32_t v : t)
                ++desde[std::size_t(v) + 1];
        for (std::size_t i = 0; i + 1 < desde.size(); ++i)
            desde[i + 1] += desde[i];
        caras.resize(std::size_t(desde.back()));
        std::vector<int32_t> cursor(desde.begin(), desde.end() - 1);
        for (std::size_t i = 0; i < s.triangulos.size(); ++i)
            for (int32_t v : s.triangulos[i])
                caras[std::size_t(cursor[std::size_t(v)]++)] = int32_t(i);
    };
    armar();
    auto pliegues = [&] {
        // Each edge once, from the triangle of lower index; sorted, whatever the blocks' order.
        const std::size_t n = s.triangulos.size();
        tbb::enumerable_thread_specific<std::vector<std::array<int32_t, 2>>> hallados;
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8192), [&](const tbb::blocked_range<std::size_t>& r) {
            auto& propios = hallados.local();
            for (std::size_t i = r.begin(); i != r.end(); ++i) {
                const auto& ta = s.triangulos[i];
                const Vec na = NormalTriangulo(s, ta);
                for (int k = 0; k < 3; ++k) {
                    const int32_t a = ta[std::size_t(k)], b = ta[std::size_t((k + 1) % 3)];
                    for (int32_t j = desde[std::size_t(a)]; j < desde[std::size_t(a) + 1]; ++j) {
                        const int32_t u = caras[std::size_t(j)];
                        if (std::size_t(u) <= i)
                            continue;
                        const auto& tb = s.triangulos[std::size_t(u)];
                        if (tb[0] != b && tb[1] != b && tb[2] != b)
                            continue;
                        if (NormalesPlegadas(na, NormalTriangulo(s, tb)))
                            propios.push_back({int32_t(i), u});
                    }
                }
            }
        });
        pares.clear();
        for (const auto& propios : hallados)
            pares.insert(pares.end(), propios.begin(), propios.end());
        std::sort(pares.begin(), pares.end());
        return VerticesDePares(s, pares);
    };
    std::vector<int32_t> en_pliegue = pliegues();
    if (en_pliegue.empty())
        return r;
    // Moves, then turns, again while they undo some fold.
    for (int vuelta = 0; vuelta < 3 && !pares.empty(); ++vuelta) {
        const std::size_t al_empezar = pares.size();
        MovimientoSeguro mover(s);
        mover.VigilarCruces(true);
        for (int ronda = 0; ronda < 16 && !en_pliegue.empty(); ++ronda) {
            bool movido = false;
            for (int32_t v : en_pliegue) {
                const std::size_t w = std::size_t(v);
                if (inicio[w] == inicio[w + 1])
                    continue;
                movido |= mover.Mover(v, MediaVecinos(s, inicio, lista, w));
            }
            // A move folds no edge: only the folding edges found may have opened.
            pares.erase(std::remove_if(pares.begin(), pares.end(),
                                       [&](const std::array<int32_t, 2>& par) {
                                           return !NormalesPlegadas(NormalTriangulo(s, s.triangulos[std::size_t(par[0])]),
                                                                    NormalTriangulo(s, s.triangulos[std::size_t(par[1])]));
                                       }),
                        pares.end());
            en_pliegue = VerticesDePares(s, pares);
            if (!movido)
                break;
        }
        // The folding edges of two triangles that share one. The lists of triangles around the
        // vertices are those from before the edge between them turned: a triangle across an edge is
        // looked for around both its ends, and must hold both.
        auto locales = [&](const std::array<int32_t, 2>& par) {
            int cuenta = 0;
            for (int32_t t : par) {
                const auto& tt = s.triangulos[std::size_t(t)];
                const Vec nt = NormalTriangulo(s, tt);
                for (int k = 0; k < 3; ++k) {
                    const int32_t x = tt[std::size_t(k)], y = tt[std::size_t((k + 1) % 3)];
                    int32_t otro = -1;
                    for (int32_t extremo : {x, y})
                        for (int32_t j = desde[std::size_t(extremo)]; j < desde[std::size_t(extremo) + 1] && otro < 0; ++j) {
                            const int32_t u = caras[std::size_t(j)];
                            const auto& tu = s.triangulos[std::size_t(u)];
                            if (u != t && (tu[0] == x || tu[1] == x || tu[2] == x) && (tu[0] == y || tu[1] == y || tu[2] == y))
                                otro = u;
                        }
                    if (otro < 0 || (otro == par[0] && t == par[1]))
                        continue;   // the shared edge once
                    cuenta += NormalesPlegadas(nt, NormalTriangulo(s, s.triangulos[std::size_t(otro)]));
                }
            }
            return cuenta;
        };
        // Where moving cannot undo a fold (the end of a one-voxel slot), the folding edge turns to
        // join the two other corners of its triangles, when they are not joined already and that
        // leaves fewer folds.
        for (int ronda = 0; ronda < 32 && !pares.empty(); ++ronda) {
            const auto lista_pares = pares;
            bool girado = false;
            for (const auto& par : lista_pares) {
                auto& ta = s.triangulos[std::size_t(par[0])];
                auto& tb = s.triangulos[std::size_t(par[1])];
                // ta = (a, b, c) and tb = (b, a, d) once rotated.
                int ka = -1;
                for (int k = 0; k < 3 && ka < 0; ++k)
                    for (int j = 0; j < 3; ++j)
                        if (ta[std::size_t(k)] == tb[std::size_t((j + 1) % 3)] && ta[std::size_t((k + 1) % 3)] == tb[std::size_t(j)])
                            ka = k;
                if (ka < 0)
                    continue;
                const int32_t a = ta[std::size_t(ka)], b = ta[std::size_t((ka + 1) % 3)], c = ta[std::size_t((ka + 2) % 3)];
                int32_t d = -1;
                for (int32_t w : tb)
                    if (w != a && w != b)
                        d = w;
                bool unidos = d < 0 || c == d;
                for (int32_t k = desde[std::size_t(c)]; k < desde[std::size_t(c) + 1] && !unidos; ++k) {
                    const auto& u = s.triangulos[std::size_t(caras[std::size_t(k)])];
                    unidos = u[0] == d || u[1] == d || u[2] == d;
                }
                if (unidos)
                    continue;
                const auto viejo_a = ta, viejo_b = tb;
                const int antes = locales(par);
                ta = {a, d, c};
                tb = {b, c, d};
                const Vec na = NormalTriangulo(s, ta), nb = NormalTriangulo(s, tb);
                const bool con_area = na[0] * na[0] + na[1] * na[1] + na[2] * na[2] > 1e-12f &&
                                      nb[0] * nb[0] + nb[1] * nb[1] + nb[2] * nb[2] > 1e-12f;
                if (con_area && locales(par) < antes) {
                    girado = true;
                    ++r.girados;
                    armar();
                    en_pliegue = pliegues();
                    break;   // the pairs changed
                }
                ta = viejo_a;
                tb = viejo_b;
            }
            if (!girado)
                break;
        }
        if (pares.size() >= al_empezar)
            break;
    }
    r.quedan = int(pares.size());
    return r;
}

// Every vertex inside a channel: its foot within the channel's ends and its distance from the
// axis more than 0.01 voxel short of the radius; its depth (the most over the channels) goes
// into `hondos`. Within a voxel of an end, a vertex counts only where that end opens: the voxel
// a voxel past the end, at the vertex's place across the axis, is air of the mask `m` and inside
// no other channel (an end against material is the channel's floor or a sleeve's shoulder, a
// wider channel's end over a narrower one is that one's). Returns the channel of the deepest, -1
// when there is none.
int VerticesDentroDeCanales(const SuperficieGuia& s, const std::vector<CanalGuia>& canales,
                            const std::vector<uint8_t>& m, int S, int F, int C, std::vector<float>& hondos)
{
    hondos.clear();
    std::vector<double> largos(canales.size());
    for (std::size_t k = 0; k < canales.size(); ++k) {
        const CanalGuia& canal = canales[k];
        largos[k] = std::sqrt(double(canal.b[0] - canal.a[0]) * (canal.b[0] - canal.a[0]) +
                              double(canal.b[1] - canal.a[1]) * (canal.b[1] - canal.a[1]) +
                              double(canal.b[2] - canal.a[2]) * (canal.b[2] - canal.a[2]));
    }
    // Inside a channel other than `fuera_de`, off its ends (x column, y row, z slice).
    auto dentro_de_otro = [&](const Vec& q, std::size_t fuera_de) {
        for (std::size_t j = 0; j < canales.size(); ++j) {
            double t, radial[3], d;
            if (j != fuera_de && RadialCanal(canales[j], q, t, radial, d) && t >= 0 && t <= 1 && d < canales[j].radio)
                return true;
        }
        return false;
    };
    auto aire = [&](const Vec& q) {
        const long i = std::lround(q[0]), j = std::lround(q[1]), k = std::lround(q[2]);
        if (i < 0 || j < 0 || k < 0 || i >= C || j >= F || k >= S)
            return true;
        return m[(std::size_t(k) * std::size_t(F) + std::size_t(j)) * std::size_t(C) + std::size_t(i)] == 0;
    };
    int peor_canal = -1;
    float peor = 0;
    for (const Vec& p : s.vertices) {
        float hondo = 0;
        int canal_hondo = -1;
        for (std::size_t k = 0; k < canales.size(); ++k) {
            const CanalGuia& canal = canales[k];
            double t, radial[3], d;
            if (!RadialCanal(canal, p, t, radial, d))
                continue;
            const double L = largos[k];
            const double h = canal.radio - d;
            if (t < 0 || t > 1 || !(h > 0.01) || float(h) <= hondo)
                continue;
            if (t * L < 1 || (1 - t) * L < 1) {
                // A voxel past the nearer end, along the axis (x column, y row, z slice).
                const double hasta = t * L < 1 ? -(t * L + 1) : (1 - t) * L + 1;
                const double eje[3] = {(canal.b[2] - canal.a[2]) / L, (canal.b[1] - canal.a[1]) / L,
                                       (canal.b[0] - canal.a[0]) / L};
                const Vec q = {float(p[0] + eje[0] * hasta), float(p[1] + eje[1] * hasta), float(p[2] + eje[2] * hasta)};
                if (!aire(q) || dentro_de_otro(q, k))
                    continue;
            }
            hondo = float(h);
            canal_hondo = int(k);
        }
        if (canal_hondo < 0)
            continue;
        hondos.push_back(hondo);
        if (hondo > peor) {
            peor = hondo;
            peor_canal = canal_hondo;
        }
    }
    return peor_canal;
}

// Gives the surface back the volume of its voxels where meshing and smoothing took it away (thin
// bars and walls lose it on every side). Each vertex's offset along its normal to the voxels'
// faces (the nearest crossing from material to air, marched in 1/8 voxel steps within 1.5
// voxels; none counts 0) is averaged over its neighbourhood, so that the steps of a slanted face
// cancel out, and the vertex moves by that mean (from 0.02 voxel) as far as its triangles
// allow. The channels' walls and rims are left to the channel snap.
void RestituirVolumen(SuperficieGuia& s, const std::vector<int32_t>& inicio, const std::vector<int32_t>& lista,
                      const std::vector<uint8_t>& m, int S, int F, int C, const std::vector<CanalGuia>& canales)
{
    const std::size_t n = s.vertices.size();
    std::vector<Vec> normales = NormalesVertices(s);
    std::vector<float> desvio(n, 0.0f);
    auto material = [&](double x, double y, double z) {
        const long i = std::lround(x), j = std::lround(y), k = std::lround(z);
        if (i < 0 || j < 0 || k < 0 || i >= C || j >= F || k >= S)
            return false;
        return m[(std::size_t(k) * std::size_t(F) + std::size_t(j)) * std::size_t(C) + std::size_t(i)] != 0;
    };
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t v = r.begin(); v != r.end(); ++v) {
            Vec& u = normales[v];
            const double l = std::sqrt(double(u[0]) * u[0] + double(u[1]) * u[1] + double(u[2]) * u[2]);
            if (!(l > 1e-12)) {
                u = {0, 0, 0};
                continue;
            }
            for (float& x : u)
                x = float(x / l);
            const Vec& p = s.vertices[v];
            constexpr double paso = 1.0 / 8, alcance = 1.5;
            bool antes = material(p[0] - alcance * u[0], p[1] - alcance * u[1], p[2] - alcance * u[2]);
            double mejor = 2 * alcance;
            for (double t = -alcance + paso; t <= alcance + 1e-9; t += paso) {
                const bool ahora = material(p[0] + t * u[0], p[1] + t * u[1], p[2] + t * u[2]);
                if (antes && !ahora && std::fabs(t - paso / 2) < std::fabs(mejor))
                    mejor = t - paso / 2;
                antes = ahora;
            }
            desvio[v] = std::fabs(mejor) <= alcance ? float(mejor) : 0.0f;
        }
    });
    // The mean over the neighbourhood: a few passes of halfway to the neighbours' mean.
    std::vector<float> media(n);
    for (int pasada = 0; pasada < 4; ++pasada) {
        for (std::size_t v = 0; v < n; ++v) {
            const int32_t a = inicio[v], b = inicio[v + 1];
            double suma = 0;
            for (int32_t k = a; k < b; ++k)
                suma += desvio[std::size_t(lista[std::size_t(k)])];
            media[v] = a == b ? desvio[v] : float(0.5 * desvio[v] + 0.5 * suma / (b - a));
        }
        desvio.swap(media);
    }
    MovimientoSeguro mover(s);
    for (std::size_t v = 0; v < n; ++v) {
        if (std::fabs(desvio[v]) < 0.02f || JuntoACanal(canales, s.vertices[v]))
            continue;
        const Vec& p = s.vertices[v];
        const Vec& u = normales[v];
        mover.Mover(int32_t(v), {p[0] + desvio[v] * u[0], p[1] + desvio[v] * u[1], p[2] + desvio[v] * u[2]});
    }
}

} // namespace

FalloSuperficieGuia ConstruirSuperficieGuia(const EntradaSuperficieGuia& e, ResultadoSuperficieGuia& r,
                                            ProgresoGuia* progreso)
{
    r = ResultadoSuperficieGuia();
    const int S = e.rodajas, F = e.filas, C = e.columnas;
    if (!e.volumen || S <= 0 || F <= 0 || C <= 0)
        return FalloSuperficieGuia::SinMaterial;
    const int umbral = std::clamp(e.umbral, 1, 255);
    auto valor = [&](int v) {
        if (progreso)
            progreso->Valor(v);
    };
    try {
        const std::size_t n = std::size_t(S) * std::size_t(F) * std::size_t(C);
        std::vector<uint8_t> m;
        if (!reservar_volumen_guia(m, n))
            return FalloSuperficieGuia::SinMemoria;
        for (std::size_t i = 0; i < n; ++i)
            m[i] = e.volumen[i] >= umbral ? 1 : 0;
        LlenarTrasCanales(m, S, F, C, e.canales);
        valor(40);
        // The pieces the mesh stands for are 26-connected; one piece joined through faces is one.
        Piezas(m, S, F, C, r, true);
        if (r.piezas > 1) {
            r.piezas = 0;
            r.voxeles = 0;
            r.voxeles_piezas.clear();
            r.centros_piezas.clear();
            Piezas(m, S, F, C, r, false);
        }
        if (r.motas > 0)
            r.log += "Guia: " + QByteArray::number(r.motas) + " piezas sueltas de menos de " +
                     QByteArray::number(PIEZA_MINIMA_GUIA) + " voxeles descartadas (" +
                     QByteArray::number(r.voxeles_motas) + " voxeles)\n";
        if (r.piezas == 0)
            return FalloSuperficieGuia::SinMaterial;
        // The cavities are counted beside the meshing, which only reads the mask (here, when no
        // thread can be had).
        std::future<Huecos> cavidades = std::async(std::launch::async | std::launch::deferred,
                                                   [&m, S, F, C] { return Cavidades(m, S, F, C); });
        valor(50);

        std::vector<Vec> puntos;
        std::vector<std::array<int32_t, 3>> tris;
        std::vector<std::array<int32_t, 4>> cuadros;
        for (int paso = 0; paso <= 10; ++paso) {
            r.adaptividad = paso / 10.0;
            if (!MallarMascaraOpenVDB(m.data(), S, F, C, r.adaptividad, puntos, tris, cuadros))
                return FalloSuperficieGuia::SinMemoria;
            if (tris.size() + 2 * cuadros.size() <= std::size_t(std::max(0, e.max_triangulos)) || paso == 10)
                break;
        }
        {
            Huecos h = cavidades.get();
            r.cavidades = h.cantidad;
            r.voxeles_cavidades = std::move(h.voxeles);
            r.centros_cavidades = std::move(h.centros);
        }
        valor(75);
        Triangular(puntos, tris, cuadros, r.malla);
        if (r.malla.CtdTriangulos() > e.max_triangulos) {
            r.triangulos_sin_cabida = r.malla.CtdTriangulos();
            r.log += "Guia: la superficie de " + QByteArray::number(r.triangulos_sin_cabida) + " triangulos no cabe en " +
                     QByteArray::number(e.max_triangulos) + "\n";
            r.malla.Vaciar();
            return FalloSuperficieGuia::Capacidad;
        }
        if (r.adaptividad > 0)
            r.log += "Guia: adaptividad " + QByteArray::number(r.adaptividad, 'f', 1) + " para caber en " +
                     QByteArray::number(e.max_triangulos) + " triangulos\n";
        std::vector<int32_t> inicio, lista;
        Vecinos(r.malla, inicio, lista);
        if (e.suavizar)
            Taubin(r.malla, inicio, lista);
        RestituirVolumen(r.malla, inicio, lista, m, S, F, C, e.canales);
        std::vector<Vec> antes(r.malla.triangulos.size());
        for (std::size_t i = 0; i < antes.size(); ++i)
            antes[i] = NormalTriangulo(r.malla, r.malla.triangulos[i]);
        r.canal_incompletos = AjustarCanales(r.malla, inicio, lista, e.canales, r.canal_faltante);
        // Triangles the snap turned over (before an edge that folds is turned: its two triangles
        // are new ones).
        int volteados = 0;
        for (std::size_t i = 0; i < antes.size(); ++i) {
            const Vec n = NormalTriangulo(r.malla, r.malla.triangulos[i]);
            volteados += n[0] * antes[i][0] + n[1] * antes[i][1] + n[2] * antes[i][2] < 0;
        }
        const int pliegues = DesplegarPliegues(r.malla, inicio, lista).quedan;
        if (pliegues > 0)
            r.log += "Guia: " + QByteArray::number(pliegues) + " aristas quedan plegadas\n";
        if (r.canal_incompletos > 0)
            r.log += "Guia: " + QByteArray::number(r.canal_incompletos) +
                     " vertices de los canales quedan antes de su cilindro (hasta " +
                     QByteArray::number(double(r.canal_faltante), 'f', 2) + " voxeles)\n";
        r.canal_mas_hondo = VerticesDentroDeCanales(r.malla, e.canales, m, S, F, C, r.canal_hondos);
        if (!r.canal_hondos.empty())
            r.log += "Guia: " + QByteArray::number(qulonglong(r.canal_hondos.size())) +
                     " vertices dentro de los canales (hasta " +
                     QByteArray::number(double(*std::max_element(r.canal_hondos.begin(), r.canal_hondos.end())), 'f',
                                        2) +
                     " voxeles, en el canal " + QByteArray::number(r.canal_mas_hondo + 1) + ")\n";
        valor(90);
        ReferenciaChequeo ref;
        ref.piezas = r.piezas;
        ref.cavidades = r.cavidades;
        ref.voxeles = double(r.voxeles);
        r.chequeo = ChequearMalla(r.malla, ref);
        r.chequeo.volteados += volteados;
        r.log += QByteArray::fromStdString(r.chequeo.Texto()) + "\n";
        valor(99);
    } catch (const std::bad_alloc&) {
        r.malla.Vaciar();
        return FalloSuperficieGuia::SinMemoria;
    }
    return FalloSuperficieGuia::Ninguno;
}

int CanalMasCercano(const std::vector<CanalGuia>& canales, const std::array<float, 3>& p)
{
    int mejor = -1;
    double d_mejor = 0;
    for (std::size_t k = 0; k < canales.size(); ++k) {
        const CanalGuia& canal = canales[k];
        // (x column, y row, z slice) against the channel's (slice, row, column).
        const double A[3] = {canal.a[2], canal.a[1], canal.a[0]};
        const double D[3] = {canal.b[2] - A[0], canal.b[1] - A[1], canal.b[0] - A[2]};
        const double L2 = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
        const double P[3] = {p[0] - A[0], p[1] - A[1], p[2] - A[2]};
        const double t = L2 > 0 ? std::clamp((P[0] * D[0] + P[1] * D[1] + P[2] * D[2]) / L2, 0.0, 1.0) : 0.0;
        double d2 = 0;
        for (int e = 0; e < 3; ++e)
            d2 += (P[e] - t * D[e]) * (P[e] - t * D[e]);
        if (!std::isfinite(d2))
            continue;
        if (mejor < 0 || d2 < d_mejor) {
            mejor = int(k);
            d_mejor = d2;
        }
    }
    return mejor;
}
