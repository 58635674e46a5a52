/*
 * Walks the volume cell by cell, passes over cells wholly inside or outside, and cuts the others
 * into tetrahedra that each yield one or two triangles. Every vertex is the midpoint of a
 * tetrahedron edge with one end inside and one outside, kept in integers so that neighbours
 * produce identical points. The winding is settled per triangle when it is emitted.
 */
#pragma once

// A plain surface of a byte volume for the benchmarks: marching tetrahedra at iso 0.5 over the
// Kuhn split of each cell into six tetrahedra. Points on the doubled lattice (slice, row,
// column), so the guide's mesh check applies to it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "guide/chequeo_malla.h"

// Plain marching tetrahedra at iso 0.5 over the 0/127 volume; points on the doubled lattice
// (slice, row, column), each triangle wound with its normal from inside to outside.
inline std::vector<TrianguloRed> TetraedrosReferencia(const std::vector<uint8_t>& v, int S, int F, int C)
{
    // Order in which the axes are stepped from a cell's low corner to its opposite one. {1, 0, 2}
    // goes (k, j, i), (k, j+1, i), (k+1, j+1, i), (k+1, j+1, i+1). Adjacent cells thereby cut
    // their common face along the same diagonal, which keeps the surface free of cracks there.
    static const int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<TrianguloRed> out;
    auto Ind = [&](int k, int j, int i) { return (size_t(k) * F + j) * C + i; };
    auto lleno = [&](const int p[3]) { return v[Ind(p[0], p[1], p[2])] != 0; };
    // The sum of both ends is twice their midpoint: (2, 3, 4) and (2, 4, 4) give (4, 7, 8). Sums
    // must fit int16_t, so a dimension can't exceed 16384.
    auto medio = [](const int a[3], const int b[3]) {
        return PuntoRed{{int16_t(a[0] + b[0]), int16_t(a[1] + b[1]), int16_t(a[2] + b[2])}};
    };
    auto emitir = [&](PuntoRed a, PuntoRed b, PuntoRed c, const float haciafuera[3]) {
        const float u[3] = {float(b[0] - a[0]), float(b[1] - a[1]), float(b[2] - a[2])};
        const float w[3] = {float(c[0] - a[0]), float(c[1] - a[1]), float(c[2] - a[2])};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        // Swapping two vertices reverses the normal when it points against the inside-to-outside
        // direction.
        if (n[0] * haciafuera[0] + n[1] * haciafuera[1] + n[2] * haciafuera[2] < 0)
            std::swap(a, b);
        out.push_back({a, b, c});
    };
    // Cells lie between samples, so a dimension below 2 yields nothing, and a solid touching the
    // volume's border is left open there.
    for (int k = 0; k + 1 < S; ++k)
        for (int j = 0; j + 1 < F; ++j)
            for (int i = 0; i + 1 < C; ++i) {
                // The three bits of d select the cell's corners; a count of 0 or 8 means no edge
                // is crossed.
                int suma = 0;
                for (int d = 0; d < 8; ++d)
                    suma += v[Ind(k + (d & 1), j + ((d >> 1) & 1), i + ((d >> 2) & 1))] != 0;
                if (suma == 0 || suma == 8)
                    continue;
                for (const auto& pm : perm) {
                    int t[4][3];
                    t[0][0] = k; t[0][1] = j; t[0][2] = i;
                    for (int s = 1; s < 4; ++s) {
                        std::copy(t[s - 1], t[s - 1] + 3, t[s]);
                        ++t[s][pm[s - 1]];
                    }
                    int dentro[4], fuera[4], nd = 0, nf = 0;
                    for (int s = 0; s < 4; ++s)
                        (lleno(t[s]) ? dentro[nd++] : fuera[nf++]) = s;
                    if (nd == 0 || nf == 0)
                        continue;
                    // Centroids of the inside and outside corners; their difference orients the
                    // triangles.
                    float cin[3] = {}, cout_[3] = {};
                    for (int s = 0; s < nd; ++s)
                        for (int e = 0; e < 3; ++e)
                            cin[e] += float(t[dentro[s]][e]) / nd;
                    for (int s = 0; s < nf; ++s)
                        for (int e = 0; e < 3; ++e)
                            cout_[e] += float(t[fuera[s]][e]) / nf;
                    const float h[3] = {cout_[0] - cin[0], cout_[1] - cin[1], cout_[2] - cin[2]};
                    // One corner stands alone, so the three edges leaving it are the crossed ones.
                    if (nd == 1 || nf == 1) {
                        const int a = nd == 1 ? dentro[0] : fuera[0];
                        const int* otros = nd == 1 ? fuera : dentro;
                        emitir(medio(t[a], t[otros[0]]), medio(t[a], t[otros[1]]),
                               medio(t[a], t[otros[2]]), h);
                    } else {
                        // Two against two crosses four edges. Consecutive points share a corner,
                        // so p0..p3 go round the quadrilateral and the p0-p2 diagonal splits it
                        // properly; another order could make the triangles overlap.
                        const PuntoRed p0 = medio(t[dentro[0]], t[fuera[0]]),
                                       p1 = medio(t[dentro[0]], t[fuera[1]]),
                                       p2 = medio(t[dentro[1]], t[fuera[1]]),
                                       p3 = medio(t[dentro[1]], t[fuera[0]]);
                        emitir(p0, p1, p2, h);
                        emitir(p0, p2, p3, h);
                    }
                }
            }
    return out;
}

