/*
 * Computes rotations, distances and closest points from the caller's arrays, keeping nothing
 * between calls. The double-precision rotation is a chain: a matrix is built from an axis and an
 * angle, then applied to a vector, and callers can also run the two steps themselves. The plane
 * distance treats horizontal and vertical segments apart, because its general formula divides by
 * the slope. The segment pair search solves for one parameter on each segment, moves them into 0
 * to 1, and measures between the resulting points.
 */
#include "tools/geometria.h"

#include <cmath>

// With 'Z' and a quarter turn, c is 0 and s is 1, so (1, 0, 0) goes to (0, 1, 0).
void MatrizRotacionEje(float angulo, char eje, float m[3][3])
{
    const float c = std::cos(angulo);
    const float s = std::sin(angulo);
    switch (eje) {
    case 'x':
    case 'X': {
        const float r[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = r[i][j];
        break;
    }
    case 'y':
    case 'Y': {
        const float r[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = r[i][j];
        break;
    }
    case 'z':
    case 'Z': {
        const float r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = r[i][j];
        break;
    }
    default:
        break;
    }
}

void MultiplicarMatrizVector(const float m[3][3], const float v[3], float out[3])
{
    // All of v is read before out is written; writing out[0] directly would spoil the later rows
    // when both are the same array.
    float r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// Sums c times the identity, k times the product of the axis with itself, and s times its
// cross-product matrix. The axis must have length 1, or the result also scales and distorts.
void MatrizRotacionEje(const double eje[3], double angulo_rad, double r[3][3])
{
    const double c = std::cos(angulo_rad);
    const double s = std::sin(angulo_rad);
    const double k = 1.0 - c;
    const double e0 = eje[0], e1 = eje[1], e2 = eje[2];
    r[0][0] = c + k * e0 * e0;
    r[0][1] = k * e0 * e1 - s * e2;
    r[0][2] = k * e0 * e2 + s * e1;
    r[1][0] = k * e0 * e1 + s * e2;
    r[1][1] = c + k * e1 * e1;
    r[1][2] = k * e1 * e2 - s * e0;
    r[2][0] = k * e0 * e2 - s * e1;
    r[2][1] = k * e1 * e2 + s * e0;
    r[2][2] = c + k * e2 * e2;
}

void AplicarMatriz3(const double r[3][3], const double v[3], double out[3])
{
    // Accumulate apart so that out may alias v.
    double res[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            res[i] += r[i][j] * v[j];
    out[0] = res[0];
    out[1] = res[1];
    out[2] = res[2];
}

// To turn many vectors by the same angle, build the matrix once and call AplicarMatriz3 for each.
void RotarVectorEje(const double v[3], const double eje[3], double angulo_rad, double out[3])
{
    double r[3][3];
    MatrizRotacionEje(eje, angulo_rad, r);
    AplicarMatriz3(r, v, out);
}

bool IgualesFloat(float a, float b)
{
    // A NaN on either side compares false, and so do two equal infinities, whose difference is
    // NaN.
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) < 0.00001;
}

float DistanciaPuntos(const float p[3], const float q[3])
{
    const float dx = p[0] - q[0];
    const float dy = p[1] - q[1];
    const float dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float ProductoEscalar(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

namespace {

double Distancia2D(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

// Whether the coordinate p lies past the end e1, on the side away from the other end e2.
bool MasAllaDe(double p, double e1, double e2)
{
    // The order of the ends sets the direction: with e1 = 10 and e2 = 0, p = 12 is past e1, while
    // p = -2 is not.
    return e1 < e2 ? p < e1 : p > e1;
}

} // namespace

float DistanciaPuntoSegmento2D(float px, float py, float x1, float y1, float x2, float y2)
{
    const double eps = TOLERANCIA_COORDENADA;
    // Ends with nearly the same x take the sentinel as slope, which avoids dividing by a
    // difference close to zero.
    const double m = std::fabs(static_cast<double>(x1) - x2) < eps
                         ? static_cast<double>(SIN_VALOR)
                         : (static_cast<double>(y1) - y2) / (static_cast<double>(x1) - x2);

    // This case must come before the general one, which divides by m.
    if (std::fabs(m) < eps) {
        // Horizontal.
        if (px >= std::fmin(x1, x2) && px <= std::fmax(x1, x2))
            return static_cast<float>(std::fabs(static_cast<double>(py) - y1));
        if (MasAllaDe(px, x1, x2))
            return static_cast<float>(Distancia2D(px, py, x1, y1));
        return static_cast<float>(Distancia2D(px, py, x2, y2));
    }
    if (std::fabs(m - SIN_VALOR) < eps) {
        // Vertical, or a segment of no length (then its single point is the nearest).
        if (py >= std::fmin(y1, y2) && py <= std::fmax(y1, y2))
            return static_cast<float>(std::fabs(static_cast<double>(px) - x1));
        if (y1 == y2 || MasAllaDe(py, y1, y2))
            return static_cast<float>(Distancia2D(px, py, x1, y1));
        return static_cast<float>(Distancia2D(px, py, x2, y2));
    }
    // Any other slope: foot of the perpendicular from P and its parameter along the segment
    // (0 at E2, 1 at E1).
    const double b = y1 - m * x1;
    // Equates the line y = m x + b with the perpendicular through P. For E1 (0, 0), E2 (4, 4) and
    // P (0, 4), m is 1 and b is 0, so w = 2, a = 0.5 and the foot is (2, 2).
    const double w = (py + px / m - b) / (m + 1.0 / m);
    const double a = (w - x2) / (static_cast<double>(x1) - x2);
    if (a < 0.0)
        return static_cast<float>(Distancia2D(px, py, x2, y2));
    if (a > 1.0)
        return static_cast<float>(Distancia2D(px, py, x1, y1));
    return static_cast<float>(Distancia2D(px, py, w, m * w + b));
}

float PuntosMasCercanosSegmentos(const float p0[3], const float p1[3], const float q0[3],
                                 const float q1[3], float c1[3], float c2[3])
{
    // Below this squared length a segment is a point.
    const float casi_cero = 1e-12f;

    float u[3], v[3], w[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = p1[i] - p0[i];
        v[i] = q1[i] - q0[i];
        w[i] = p0[i] - q0[i];
    }
    // These products define the squared distance between p0 + s u and q0 + t v. Setting its
    // derivatives to zero gives a s - b t = -d and c t - b s = e, which the code below solves.
    const float a = ProductoEscalar(u, u);
    const float b = ProductoEscalar(u, v);
    const float c = ProductoEscalar(v, v);
    const float d = ProductoEscalar(u, w);
    const float e = ProductoEscalar(v, w);

    auto limitar = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    // Best s on the edges t = 0 and t = 1.
    auto s_en_t0 = [&]() {
        // Both ends are tested before dividing, so the quotient lies between 0 and 1. These
        // helpers run only when a is above casi_cero.
        if (d >= 0.0f)
            return 0.0f;
        if (-d >= a)
            return 1.0f;
        return -d / a;
    };
    auto s_en_t1 = [&]() {
        if (b - d <= 0.0f)
            return 0.0f;
        if (b - d >= a)
            return 1.0f;
        return (b - d) / a;
    };

    float s = 0.0f, t = 0.0f;
    if (a <= casi_cero && c <= casi_cero) {
        s = 0.0f;
        t = 0.0f;
    } else if (a <= casi_cero) {
        s = 0.0f;
        t = limitar(e / c);
    } else if (c <= casi_cero) {
        t = 0.0f;
        s = limitar(-d / a);
    } else {
        // den is zero for parallel segments and otherwise positive in exact arithmetic; rounding
        // can push it below zero, hence the <= test. The numerators are compared with den first,
        // so the division happens only for an interior solution.
        const float den = a * c - b * b;
        const float s_num = b * e - c * d;
        const float t_num = a * e - b * d;
        // t with s fixed at 0 (te = e) or at 1 (te = e + b), and the edge it falls on.
        auto t_con_s_fijo = [&](float te) {
            if (te <= 0.0f) {
                t = 0.0f;
                s = s_en_t0();
            } else if (te >= c) {
                t = 1.0f;
                s = s_en_t1();
            } else {
                // s keeps the value set before the call, so callers must assign it first; the two
                // edge branches replace it.
                t = te / c;
            }
        };
        if (den <= 0.0f || s_num <= 0.0f) {
            // Parallel, or the nearest s lies at or before the start.
            s = 0.0f;
            t_con_s_fijo(e);
        } else if (s_num >= den) {
            s = 1.0f;
            t_con_s_fijo(e + b);
        } else if (t_num <= 0.0f) {
            // s lies inside its range but t does not, so s is solved again on the edge t = 0; the
            // old s belonged to another t.
            t = 0.0f;
            s = s_en_t0();
        } else if (t_num >= den) {
            t = 1.0f;
            s = s_en_t1();
        } else {
            // For (0,0,0)-(2,0,0) and (1,-1,1)-(1,1,1), den is 16 and both numerators are 8, so s
            // = t = 0.5 and the distance is 1.
            s = s_num / den;
            t = t_num / den;
        }
    }

    for (int i = 0; i < 3; ++i) {
        c1[i] = p0[i] + s * u[i];
        c2[i] = q0[i] + t * v[i];
    }
    return DistanciaPuntos(c1, c2);
}
