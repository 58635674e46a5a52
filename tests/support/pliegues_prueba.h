#pragma once
// Checks of a written triangle surface made from its triangles alone, apart from the counts the
// code that built it keeps: folds, and triangles turned over against the solid they bound.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace pliegues_prueba {

using Vertices = std::vector<std::array<float, 3>>;
using Triangulos = std::vector<std::array<int32_t, 3>>;
using V3 = std::array<double, 3>;

inline V3 Vertice(const Vertices& v, int32_t i)
{
    const auto& p = v[size_t(i)];
    return {p[0], p[1], p[2]};
}

// Normal of the triangle's right-hand order, of length twice its area.
inline V3 NormalCara(const Vertices& v, const std::array<int32_t, 3>& t)
{
    const V3 a = Vertice(v, t[0]), b = Vertice(v, t[1]), c = Vertice(v, t[2]);
    const V3 u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

inline V3 Unidad(V3 n)
{
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& x : n)
        x /= l > 0 ? l : 1;
    return n;
}

// Edges whose two faces' unit normals meet below -0.5: the surface folds back on itself there.
inline int Pliegues(const Vertices& v, const Triangulos& t)
{
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> aristas;
    for (size_t i = 0; i < t.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[i][size_t(k)], b = t[i][size_t((k + 1) % 3)];
            aristas[{std::min(a, b), std::max(a, b)}].push_back(i);
        }
    int pliegues = 0;
    for (const auto& par : aristas) {
        if (par.second.size() != 2)
            continue;
        const V3 n0 = Unidad(NormalCara(v, t[par.second[0]])), n1 = Unidad(NormalCara(v, t[par.second[1]]));
        pliegues += n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] < -0.5;
    }
    return pliegues;
}

// Triangles facing into the solid: a point a hundredth of the triangle's longest edge off its
// centre, on the side its normal points to, lies inside the closed surface (an odd number of
// crossings along a ray in +x), while the surface as a whole faces out (positive signed
// volume), or the other way round.
inline int Volteados(const Vertices& v, const Triangulos& t)
{
    if (t.empty())
        return 0;
    double volumen = 0;
    double minimo[2] = {1e300, 1e300}, maximo[2] = {-1e300, -1e300};
    for (const auto& tri : t) {
        const V3 a = Vertice(v, tri[0]), n = NormalCara(v, tri);
        volumen += a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
        for (int32_t i : tri)
            for (int e = 0; e < 2; ++e) {
                minimo[e] = std::min(minimo[e], double(v[size_t(i)][size_t(e + 1)]));
                maximo[e] = std::max(maximo[e], double(v[size_t(i)][size_t(e + 1)]));
            }
    }
    // The triangles by the cells of a 64 x 64 grid over (y, z) their extent covers.
    constexpr int G = 64;
    const double paso[2] = {(maximo[0] - minimo[0]) / G + 1e-9, (maximo[1] - minimo[1]) / G + 1e-9};
    auto celda = [&](double x, int e) { return std::clamp(int((x - minimo[e]) / paso[e]), 0, G - 1); };
    std::vector<std::vector<size_t>> rejilla(size_t(G) * G);
    for (size_t i = 0; i < t.size(); ++i) {
        int desde[2] = {G, G}, hasta[2] = {-1, -1};
        for (int32_t k : t[i])
            for (int e = 0; e < 2; ++e) {
                desde[e] = std::min(desde[e], celda(v[size_t(k)][size_t(e + 1)], e));
                hasta[e] = std::max(hasta[e], celda(v[size_t(k)][size_t(e + 1)], e));
            }
        for (int y = desde[0]; y <= hasta[0]; ++y)
            for (int z = desde[1]; z <= hasta[1]; ++z)
                rejilla[size_t(y) * G + size_t(z)].push_back(i);
    }
    auto dentro = [&](const V3& p) {
        int cruces = 0;
        for (size_t i : rejilla[size_t(celda(p[1], 0)) * G + size_t(celda(p[2], 1))]) {
            const V3 a = Vertice(v, t[i][0]), b = Vertice(v, t[i][1]), c = Vertice(v, t[i][2]);
            // (y, z) of p within the triangle's shadow, and the crossing beyond p in x.
            const double d1 = (b[1] - a[1]) * (p[2] - a[2]) - (b[2] - a[2]) * (p[1] - a[1]);
            const double d2 = (c[1] - b[1]) * (p[2] - b[2]) - (c[2] - b[2]) * (p[1] - b[1]);
            const double d3 = (a[1] - c[1]) * (p[2] - c[2]) - (a[2] - c[2]) * (p[1] - c[1]);
            if (!((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0)))
                continue;
            const V3 n = NormalCara(v, t[i]);
            if (n[0] == 0)
                continue;
            const double x = a[0] - (n[1] * (p[1] - a[1]) + n[2] * (p[2] - a[2])) / n[0];
            cruces += x > p[0];
        }
        return cruces % 2 == 1;
    };
    int volteados = 0;
    for (const auto& tri : t) {
        const V3 a = Vertice(v, tri[0]), b = Vertice(v, tri[1]), c = Vertice(v, tri[2]);
        const V3 n = Unidad(NormalCara(v, tri));
        double arista = 0;
        for (const auto& [p, q] : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)})
            arista = std::max(arista, std::hypot(std::hypot(q[0] - p[0], q[1] - p[1]), q[2] - p[2]));
        // Off the grid's lines and the vertices' planes, so that the ray meets no edge.
        const double d = 0.01 * arista;
        const V3 p = {(a[0] + b[0] + c[0]) / 3 + d * n[0], (a[1] + b[1] + c[1]) / 3 + d * n[1] + 1.3e-7 * arista,
                      (a[2] + b[2] + c[2]) / 3 + d * n[2] + 2.9e-7 * arista};
        volteados += dentro(p) == (volumen > 0);
    }
    return volteados;
}

} // namespace pliegues_prueba
