/*
 * Finds the smallest distance between two cylinders by brute force over sampled surface points.
 * Distancia takes the axial positions from Muestras and has Punto place 32 points around the axis
 * at each one; Punto starts its rotation from the perpendicular that Radial picks. Nothing is kept
 * between calls, so the second cylinder's points are worked out again for each point of the first.
 */
#pragma once

// The sampled cylinder distance written as the plain four nested loops, every surface point
// computed where it is used: the reference the fast search is checked and timed against.
#include <cmath>

#include "tools/distancias.h"
#include "tools/geometria.h"

namespace literal {

inline void Radial(const float d[3], float r, float out[3])
{
    // A d with almost no z takes the z axis, which avoids the division; d = (0, 0, 1) gives (0.1,
    // 0.1, 0) before scaling.
    float v[3] = {0.0f, 0.0f, 1.0f};
    if (std::fabs(d[2]) >= 0.00001f) {
        v[0] = 0.1f;
        v[1] = 0.1f;
        v[2] = -(0.1f * d[0] + 0.1f * d[1]) / d[2];
    }
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * r / n;
}

inline void Punto(const Cilindro& c, float escala_mm, float u, int k, float out[3])
{
    float d[3] = {c.b[0] - c.a[0], c.b[1] - c.a[1], c.b[2] - c.a[2]};
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (n > 0.0f)
        for (float& x : d)
            x /= n;
    // u weighs a, so u = 0 is the end at b, and the wider radius applies only to the tenth next to
    // b.
    const float r = std::fabs(c.radio - 3.01f * escala_mm) < 0.00001f && u <= 0.1f ? 3.41f * escala_mm : c.radio;
    float radial[3];
    Radial(d, r, radial);
    const double v[3] = {radial[0], radial[1], radial[2]};
    const double e[3] = {d[0], d[1], d[2]};
    double g[3];
    RotarVectorEje(v, e, double(float(k) * 0.19635f), g);
    for (int i = 0; i < 3; ++i)
        out[i] = (u * c.a[i] + (1.0f - u) * c.b[i]) + float(g[i]);
}

// u = 0 ... 0.12, 0.22 ... 0.92 and 1.
inline int Muestras(float u[16])
{
    const float primeras[7] = {0.0f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f};
    int n = 0;
    for (float x : primeras)
        u[n++] = x;
    // The n < 15 limit keeps the last slot for 1: 7 + 8 + 1 entries fill the array.
    for (float x = 0.12f + 0.1f; x <= 1.0f && n < 15; x += 0.1f)
        u[n++] = x;
    u[n++] = 1.0f;
    return n;
}

inline float Distancia(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel, float out1[3],
                       float out2[3])
{
    float u[16];
    const int n = Muestras(u);
    float mejor = 1000000.0f;
    for (int i1 = 0; i1 < n; ++i1)
        for (int k1 = 0; k1 < 32; ++k1) {
            float s1[3];
            Punto(c1, escala_mm, u[i1], k1, s1);
            for (int i2 = 0; i2 < n; ++i2)
                for (int k2 = 0; k2 < 32; ++k2) {
                    float s2[3];
                    Punto(c2, escala_mm, u[i2], k2, s2);
                    const float d = DistanciaPuntos(s1, s2);
                    if (d < mejor) {
                        mejor = d;
                        for (int i = 0; i < 3; ++i) {
                            out1[i] = s1[i];
                            out2[i] = s2[i];
                        }
                    }
                    // The pair is stored before this test, so a return of 0 still leaves the
                    // touching points in out1 and out2.
                    if (d < voxel)
                        return 0.0f;
                }
        }
    return mejor;
}

} // namespace literal
