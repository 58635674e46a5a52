#pragma once

// Beads for resampling tests: smooth bright spheres at sub-voxel centres of a source volume,
// where a framed, turned grid must put each of them (worked out here in mm, about the box
// centre), and the weighted centroid of what the grid holds.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/geometria.h"

namespace bolitas {

using Punto = std::array<double, 3>;

constexpr double kPico = 250.0;

// A source volume of `filas` rows, `columnas` columns and `rodajas` slices in file order, voxels
// of tam mm (column, row, slice), 0 but for a Gaussian bead of `sigma` mm and height kPico at
// each centre (column, row, file slice, with fractions).
inline std::vector<uint8_t> Volumen(int filas, int columnas, int rodajas, const double tam[3],
                                    const std::vector<Punto>& centros, double sigma)
{
    std::vector<uint8_t> v(std::size_t(filas) * columnas * rodajas, 0);
    for (int s = 0; s < rodajas; ++s)
        for (int r = 0; r < filas; ++r)
            for (int c = 0; c < columnas; ++c) {
                double valor = 0;
                for (const Punto& b : centros) {
                    const double d[3] = {(c - b[0]) * tam[0], (r - b[1]) * tam[1], (s - b[2]) * tam[2]};
                    valor += kPico * std::exp(-(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (2 * sigma * sigma));
                }
                v[(std::size_t(s) * filas + r) * columnas + c] = uint8_t(std::lround(std::min(valor, 255.0)));
            }
    return v;
}

// A grid over the source: output voxel (i, j, k) is source column bajo[0] + i paso[0], row
// bajo[1] + j paso[1], file slice alta - k paso[2], its point (a voxel's centre taken at
// (index + 0.5) / n of its box) turned about the box centre about x, then y, then z by
// `radianes`.
struct Malla {
    double bajo[2] = {};
    double alta = 0;
    double paso[3] = {1, 1, 1};
    double radianes[3] = {};
};

// Where source point `fuente` (column, row, file slice) of a volume of n voxels (columns, rows,
// slices) of tam mm lands in the grid: output column, row and slice with fractions.
inline Punto Destino(const Punto& fuente, const int n[3], const double tam[3], const Malla& m)
{
    double p[3];
    for (int e = 0; e < 3; ++e)
        p[e] = (fuente[e] - (n[e] - 1) / 2.0) * tam[e];
    const double ejes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int e = 2; e >= 0; --e)
        RotarVectorEje(p, ejes[e], -m.radianes[e], p);
    double u[3];
    for (int e = 0; e < 3; ++e)
        u[e] = p[e] / tam[e] + (n[e] - 1) / 2.0;
    return {(u[0] - m.bajo[0]) / m.paso[0], (u[1] - m.bajo[1]) / m.paso[1], (m.alta - u[2]) / m.paso[2]};
}

// Weighted centroid (column, row, slice) of the voxels of v (nx x ny x nz, slices of rows of
// columns) within `radio` voxels of `cerca`; false when they hold nothing.
inline bool Centroide(const uint8_t* v, int nx, int ny, int nz, const Punto& cerca, double radio, Punto* out)
{
    double suma = 0, momento[3] = {};
    const int n[3] = {nx, ny, nz};
    int lo[3], hi[3];
    for (int e = 0; e < 3; ++e) {
        lo[e] = std::max(0, int(std::floor(cerca[e] - radio)));
        hi[e] = std::min(n[e] - 1, int(std::ceil(cerca[e] + radio)));
    }
    for (int k = lo[2]; k <= hi[2]; ++k)
        for (int j = lo[1]; j <= hi[1]; ++j)
            for (int i = lo[0]; i <= hi[0]; ++i) {
                const double w = v[(std::size_t(k) * ny + j) * nx + i];
                suma += w;
                momento[0] += w * i;
                momento[1] += w * j;
                momento[2] += w * k;
            }
    if (suma <= 0)
        return false;
    *out = {momento[0] / suma, momento[1] / suma, momento[2] / suma};
    return true;
}

inline double Distancia(const Punto& a, const Punto& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The largest distance, in output voxels, between the weighted centroid of a bead in v (nx x
// ny x nz) and where grid m puts its centre (a source of n voxels of tam mm); -1 when a bead
// does not lie whole inside v, `radio` voxels from each face.
inline double PeorError(const uint8_t* v, int nx, int ny, int nz, const std::vector<Punto>& centros, const int n[3],
                        const double tam[3], const Malla& m, double radio)
{
    double peor = 0;
    for (const Punto& c : centros) {
        const Punto verdad = Destino(c, n, tam, m);
        Punto centroide;
        if (!(verdad[0] > radio && verdad[0] < nx - 1 - radio && verdad[1] > radio && verdad[1] < ny - 1 - radio &&
              verdad[2] > radio && verdad[2] < nz - 1 - radio) ||
            !Centroide(v, nx, ny, nz, verdad, radio, &centroide))
            return -1;
        peor = std::max(peor, Distancia(centroide, verdad));
    }
    return peor;
}

} // namespace bolitas
