#pragma once
// Measures of a guide on its written STL alone, as a printer gets it: the guide written as the
// program writes it and read back, its bores (open, at their size, no wall inside), its pieces
// and the pairs of its triangles that cross.

#include <QByteArray>
#include <QStringList>
#include <QtTest>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "guide/exportar_stl.h"
#include "guide/malla_superficie.h"
#include "stl_prueba.h"

namespace {

// A bore the plan asks for, in the STL's millimetres: axis point, unit direction, radius and the
// stretch along the axis (from the point) where the guide must have no wall inside it.
struct Taladro
{
    std::array<double, 3> punto, direccion;
    double radio, desde, hasta;
    const char* nombre;
    bool agujero;   // a sleeve's or pin's hole (the seat's room above may lie above the guide)
};

// The surface written as the program writes "guia_quirurgica.stl" (voxels of `voxel_mm`) and
// read back into *stl; false when it cannot be written or read whole.
inline bool STLEscritoYLeido(const SuperficieGuia& malla, float voxel_mm, SuperficieGuia* stl)
{
    QTemporaryDir dir;
    const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("guia_quirurgica.stl")));
    EntradaSTL e;
    e.superficie = &malla;
    e.tamano_voxel_mm = voxel_mm;
    e.cabecera = "solid guide";
    if (!dir.isValid() || !GrabarArchivoSTL(ruta, e))
        return false;
    QFile f(QString::fromLocal8Bit(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *stl = SuperficieDeSTL(f.readAll(), TriangulosSTL(e));
    return stl->CtdTriangulos() == malla.CtdTriangulos();
}

// Exact orientation on a lattice of 2^-16 mm: sign of det[b - a, c - a, d - a].
using Punto64 = std::array<long long, 3>;

inline Punto64 EnRed(const std::array<float, 3>& p)
{
    return {std::llround(double(p[0]) * 65536.0), std::llround(double(p[1]) * 65536.0),
            std::llround(double(p[2]) * 65536.0)};
}

inline int Orientar(const Punto64& a, const Punto64& b, const Punto64& c, const Punto64& d)
{
    const __int128 u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                   w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    const __int128 x = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0]);
    return (x > 0) - (x < 0);
}

// 2-D orientation of points projected along axis `fuera`.
inline int Orientar2(const Punto64& a, const Punto64& b, const Punto64& c, int fuera)
{
    const int i = fuera == 0 ? 1 : 0, j = fuera == 2 ? 1 : 2;
    const __int128 x = __int128(b[i] - a[i]) * (c[j] - a[j]) - __int128(b[j] - a[j]) * (c[i] - a[i]);
    return (x > 0) - (x < 0);
}

inline bool SegmentosSeCortan2(const Punto64& p, const Punto64& q, const Punto64& a, const Punto64& b, int fuera)
{
    const int o1 = Orientar2(p, q, a, fuera), o2 = Orientar2(p, q, b, fuera), o3 = Orientar2(a, b, p, fuera),
              o4 = Orientar2(a, b, q, fuera);
    if (o1 * o2 > 0 || o3 * o4 > 0)
        return false;
    if (o1 == 0 && o2 == 0) {   // collinear: overlapping extents
        const int i = fuera == 0 ? 1 : 0, j = fuera == 2 ? 1 : 2;
        for (int e : {i, j})
            if (std::max(p[size_t(e)], q[size_t(e)]) < std::min(a[size_t(e)], b[size_t(e)]) ||
                std::max(a[size_t(e)], b[size_t(e)]) < std::min(p[size_t(e)], q[size_t(e)]))
                return false;
    }
    return true;
}

inline bool DentroTriangulo2(const Punto64& p, const Punto64& a, const Punto64& b, const Punto64& c, int fuera)
{
    const int o1 = Orientar2(a, b, p, fuera), o2 = Orientar2(b, c, p, fuera), o3 = Orientar2(c, a, p, fuera);
    return (o1 >= 0 && o2 >= 0 && o3 >= 0) || (o1 <= 0 && o2 <= 0 && o3 <= 0);
}

// Whether segment pq meets triangle abc (touching counts).
inline bool SegmentoTriangulo(const Punto64& p, const Punto64& q, const Punto64& a, const Punto64& b, const Punto64& c)
{
    const int op = Orientar(a, b, c, p), oq = Orientar(a, b, c, q);
    if (op * oq > 0)
        return false;
    if (op == 0 && oq == 0) {
        // In the triangle's plane: drop the normal's largest axis.
        const __int128 u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        __int128 n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        for (auto& x : n)
            x = x < 0 ? -x : x;
        const int fuera = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
        if (n[size_t(fuera)] == 0)
            return false;
        return DentroTriangulo2(p, a, b, c, fuera) || DentroTriangulo2(q, a, b, c, fuera) ||
               SegmentosSeCortan2(p, q, a, b, fuera) || SegmentosSeCortan2(p, q, b, c, fuera) ||
               SegmentosSeCortan2(p, q, c, a, fuera);
    }
    const int s1 = Orientar(p, q, a, b), s2 = Orientar(p, q, b, c), s3 = Orientar(p, q, c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

// Pairs of triangles that meet other than along what they share: no common vertex and some edge
// of one meets the other; one common vertex and the edge across it meets the other.
inline int Autointersecciones(const SuperficieGuia& s)
{
    const size_t n = s.triangulos.size();
    std::vector<Punto64> p(s.vertices.size());
    for (size_t v = 0; v < p.size(); ++v)
        p[v] = EnRed(s.vertices[v]);
    std::vector<std::array<long long, 6>> caja(n);
    long long lado = 1;
    for (size_t t = 0; t < n; ++t) {
        auto& c = caja[t];
        for (int e = 0; e < 3; ++e) {
            c[size_t(e)] = c[size_t(e) + 3] = p[size_t(s.triangulos[t][0])][size_t(e)];
            for (int k = 1; k < 3; ++k) {
                c[size_t(e)] = std::min(c[size_t(e)], p[size_t(s.triangulos[t][size_t(k)])][size_t(e)]);
                c[size_t(e) + 3] = std::max(c[size_t(e) + 3], p[size_t(s.triangulos[t][size_t(k)])][size_t(e)]);
            }
            lado = std::max(lado, c[size_t(e) + 3] - c[size_t(e)]);
        }
    }
    // A grid of cells as large as the largest triangle: each triangle in the cell of its box's
    // low corner, candidates in that cell and the 26 around it.
    std::map<std::array<long long, 3>, std::vector<int32_t>> celdas;
    auto celda = [&](size_t t) {
        return std::array<long long, 3>{caja[t][0] / lado, caja[t][1] / lado, caja[t][2] / lado};
    };
    for (size_t t = 0; t < n; ++t)
        celdas[celda(t)].push_back(int32_t(t));
    int pares = 0;
    for (size_t t = 0; t < n; ++t) {
        const auto c = celda(t);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto it = celdas.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == celdas.end())
                        continue;
                    for (int32_t u : it->second) {
                        if (size_t(u) <= t)
                            continue;
                        const auto &ca = caja[t], &cb = caja[size_t(u)];
                        if (ca[0] > cb[3] || cb[0] > ca[3] || ca[1] > cb[4] || cb[1] > ca[4] || ca[2] > cb[5] ||
                            cb[2] > ca[5])
                            continue;
                        const auto &A = s.triangulos[t], &B = s.triangulos[size_t(u)];
                        int comunes = 0, ia = -1, ib = -1;
                        for (int i = 0; i < 3; ++i)
                            for (int j = 0; j < 3; ++j)
                                if (A[size_t(i)] == B[size_t(j)]) {
                                    ++comunes;
                                    ia = i;
                                    ib = j;
                                }
                        if (comunes >= 2)
                            continue;
                        auto P = [&](const std::array<int32_t, 3>& T, int k) -> const Punto64& {
                            return p[size_t(T[size_t(k % 3)])];
                        };
                        bool corta = false;
                        if (comunes == 1) {
                            corta = SegmentoTriangulo(P(A, ia + 1), P(A, ia + 2), P(B, 0), P(B, 1), P(B, 2)) ||
                                    SegmentoTriangulo(P(B, ib + 1), P(B, ib + 2), P(A, 0), P(A, 1), P(A, 2));
                        } else {
                            for (int k = 0; k < 3 && !corta; ++k)
                                corta = SegmentoTriangulo(P(A, k), P(A, k + 1), P(B, 0), P(B, 1), P(B, 2)) ||
                                        SegmentoTriangulo(P(B, k), P(B, k + 1), P(A, 0), P(A, 1), P(A, 2));
                        }
                        pares += corta;
                    }
                }
    }
    return pares;
}

// The bores against the surface, in millimetres. Of the vertices whose foot lies in a bore's
// stretch (0.5 mm in from its ends) and that face its axis (a cosine over 0.8: a rim rounding
// into a face is not wall): their median distance from the axis within 1 mm of the radius (the
// bore's size, however far off), and the wall, within 0.35 mm of it, with its farthest vertex
// from the cylinder. Besides, every vertex of the stretch inside the radius by over 0.05 mm.
struct MedidaTaladro
{
    int dentro = 0;          // vertices inside the bore
    int pared = 0;           // wall vertices
    double desvio = 0;       // farthest wall vertex from the cylinder
    double mediana = 0;      // median radius of the vertices facing the axis
};

// Each vertex's normal: the sum of its triangles' normals, weighted by their area.
inline std::vector<std::array<double, 3>> NormalesVertices(const SuperficieGuia& s)
{
    std::vector<std::array<double, 3>> normales(s.vertices.size(), {0, 0, 0});
    for (const auto& tri : s.triangulos) {
        const auto &a = s.vertices[size_t(tri[0])], &b = s.vertices[size_t(tri[1])], &c = s.vertices[size_t(tri[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double nn[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (int32_t v : tri)
            for (int e = 0; e < 3; ++e)
                normales[size_t(v)][size_t(e)] += nn[e];
    }
    return normales;
}

inline MedidaTaladro MedirTaladro(const SuperficieGuia& s, const Taladro& t)
{
    const std::vector<std::array<double, 3>> normales = NormalesVertices(s);
    MedidaTaladro m;
    std::vector<double> radios;
    for (size_t v = 0; v < s.vertices.size(); ++v) {
        double P[3], a = 0;
        for (int e = 0; e < 3; ++e) {
            P[e] = s.vertices[v][size_t(e)] - t.punto[size_t(e)];
            a += P[e] * t.direccion[size_t(e)];
        }
        if (a < t.desde + 0.5 || a > t.hasta - 0.5)
            continue;
        double r[3], d2 = 0;
        for (int e = 0; e < 3; ++e) {
            r[e] = P[e] - a * t.direccion[size_t(e)];
            d2 += r[e] * r[e];
        }
        const double d = std::sqrt(d2);
        if (d < t.radio - 0.05)
            ++m.dentro;
        const auto& n = normales[v];
        const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (std::fabs(d - t.radio) > 1.0 || !(ln > 0) || !(d > 0) ||
            -(n[0] * r[0] + n[1] * r[1] + n[2] * r[2]) / (ln * d) <= 0.8)
            continue;
        radios.push_back(d);
        if (std::fabs(d - t.radio) > 0.35)
            continue;
        ++m.pared;
        m.desvio = std::max(m.desvio, std::fabs(d - t.radio));
    }
    if (!radios.empty()) {
        std::nth_element(radios.begin(), radios.begin() + long(radios.size() / 2), radios.end());
        m.mediana = radios[radios.size() / 2];
    }
    return m;
}

// The shells of a mesh (triangles joined through shared vertices) and the volume each encloses,
// largest first, in the mesh's units cubed: a piece's outer shell positive, a cavity's negative.
inline std::vector<double> VolumenesPiezas(const SuperficieGuia& s)
{
    std::vector<int32_t> padre(s.vertices.size());
    for (size_t v = 0; v < padre.size(); ++v)
        padre[v] = int32_t(v);
    auto raiz = [&](int32_t v) {
        while (padre[size_t(v)] != v)
            v = padre[size_t(v)] = padre[size_t(padre[size_t(v)])];
        return v;
    };
    for (const auto& t : s.triangulos)
        for (int k = 1; k < 3; ++k)
            padre[size_t(raiz(t[size_t(k)]))] = raiz(t[0]);
    std::map<int32_t, double> volumen;
    for (const auto& t : s.triangulos) {
        const auto &a = s.vertices[size_t(t[0])], &b = s.vertices[size_t(t[1])], &c = s.vertices[size_t(t[2])];
        volumen[raiz(t[0])] += (double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                                double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                                double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0])) / 6.0;
    }
    std::vector<double> v;
    for (const auto& p : volumen)
        v.push_back(p.second);
    std::sort(v.begin(), v.end(), std::greater<double>());
    return v;
}

// The diameter of a circle fitted (least squares) to the wall vertices of a bore (within 0.35 mm
// of its cylinder) lying within 0.3 mm of the cross-section `a` mm along its axis; 0 with fewer
// than 8 of them.
inline double DiametroAjustado(const SuperficieGuia& s, const Taladro& t, double a)
{
    // A basis of the cross-section.
    const std::array<double, 3>& d = t.direccion;
    std::array<double, 3> u = std::fabs(d[0]) < 0.9 ? std::array<double, 3>{1, 0, 0} : std::array<double, 3>{0, 1, 0};
    const double ud = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
    for (int e = 0; e < 3; ++e)
        u[size_t(e)] -= ud * d[size_t(e)];
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& x : u)
        x /= lu;
    const std::array<double, 3> w = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    // Kåsa's fit: x² + y² + D x + E y + F = 0 by the normal equations.
    double M[3][4] = {};
    int n = 0;
    for (const auto& p : s.vertices) {
        double P[3], h = 0;
        for (int e = 0; e < 3; ++e) {
            P[e] = p[size_t(e)] - t.punto[size_t(e)];
            h += P[e] * d[size_t(e)];
        }
        if (std::fabs(h - a) > 0.3)
            continue;
        const double x = P[0] * u[0] + P[1] * u[1] + P[2] * u[2], y = P[0] * w[0] + P[1] * w[1] + P[2] * w[2];
        if (std::fabs(std::hypot(x, y) - t.radio) > 0.35)
            continue;
        const double fila[4] = {x, y, 1, -(x * x + y * y)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                M[i][j] += fila[i] * fila[j];
        ++n;
    }
    if (n < 8)
        return 0;
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k) {
            const double f = M[k][i] / M[i][i];
            for (int j = i; j < 4; ++j)
                M[k][j] -= f * M[i][j];
        }
    double x[3];
    for (int i = 2; i >= 0; --i) {
        double r = M[i][3];
        for (int j = i + 1; j < 3; ++j)
            r -= M[i][j] * x[j];
        x[i] = r / M[i][i];
    }
    return 2 * std::sqrt(x[0] * x[0] / 4 + x[1] * x[1] / 4 - x[2]);
}

// Triangles across a bore's axis from half a millimetre past its end to 80 mm out: none when the
// channel opens on the guide's outside.
inline int CrucesMasAlla(const SuperficieGuia& s, const Taladro& t)
{
    std::array<float, 3> a, b;
    for (int e = 0; e < 3; ++e) {
        a[size_t(e)] = float(t.punto[size_t(e)] + (t.hasta + 0.5) * t.direccion[size_t(e)]);
        b[size_t(e)] = float(t.punto[size_t(e)] + (t.hasta + 80.0) * t.direccion[size_t(e)]);
    }
    const Punto64 p = EnRed(a), q = EnRed(b);
    int n = 0;
    for (const auto& tri : s.triangulos)
        n += SegmentoTriangulo(p, q, EnRed(s.vertices[size_t(tri[0])]), EnRed(s.vertices[size_t(tri[1])]),
                               EnRed(s.vertices[size_t(tri[2])]));
    return n;
}

// A bore as the plan asks for it, printed with its measures: no wall inside it, its wall on its
// cylinder (a hole's over 50 vertices, its median radius within 0.025 mm of the bore's), and for
// a sleeve's hole nothing across the axis past the seat: it opens on the guide's outside.
inline bool TaladroComoPedido(const SuperficieGuia& stl, const Taladro& t)
{
    const MedidaTaladro m = MedirTaladro(stl, t);
    QStringList circulos;
    for (double f : {0.25, 0.5, 0.75})
        circulos << QString::number(DiametroAjustado(stl, t, t.desde + f * (t.hasta - t.desde)), 'f', 3);
    qInfo("%s, bore %.3f mm: wall %d vertices, diameter %.3f mm (median), farthest %.3f mm off; %d "
          "vertices inside; circles fitted at 1/4, 1/2, 3/4: %s mm",
          t.nombre, 2 * t.radio, m.pared, 2 * m.mediana, m.desvio, m.dentro, qPrintable(circulos.join(", ")));
    const int tapas = t.agujero && t.desde > 0 ? CrucesMasAlla(stl, t) : 0;
    if (tapas)
        qInfo("%s: %d triangles across the axis past the seat", t.nombre, tapas);
    return tapas == 0 && m.dentro == 0 && m.desvio <= 0.05 &&
           (t.agujero ? m.pared > 50 && std::fabs(m.mediana - t.radio) <= 0.025 : m.pared == 0 || m.pared > 50);
}

} // namespace
