#include "tools/spline_cubica.h"

#include <algorithm>
#include <cmath>

void SplineCubica::FijarSegundaDerivadaExtremos(double izquierda, double derecha)
{
    segunda_izquierda = izquierda;
    segunda_derecha = derecha;
}

bool SplineCubica::FijarPuntos(const double* x, const double* y, int n)
{
    xs.clear();
    ys.clear();
    pendientes.clear();
    if (!x || !y || n < 3)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
        if (i > 0 && !(x[i] > x[i - 1]))
            return false;
    }

    xs.assign(x, x + n);
    ys.assign(y, y + n);
    pendientes.assign(static_cast<size_t>(n), 0.0);

    auto h = [this](int k) { return xs[k + 1] - xs[k]; };
    auto secante = [this, &h](int k) { return (ys[k + 1] - ys[k]) / h(k); };

    // Inner points: slope at x[i] of the parabola through points i - 1, i, i + 1.
    for (int i = 1; i < n - 1; ++i)
        pendientes[i] = (h(i) * secante(i - 1) + h(i - 1) * secante(i)) / (h(i - 1) + h(i));

    // Ends: the cubic of the end piece has the requested second derivative at the end point.
    // For a piece of width h, secant s and end slopes d0, d1:
    //   y''(left) = (6 s - 4 d0 - 2 d1) / h,   y''(right) = (-6 s + 2 d0 + 4 d1) / h.
    pendientes[0] = (3.0 * secante(0) - pendientes[1]) / 2.0 - segunda_izquierda * h(0) / 4.0;
    pendientes[n - 1] =
        (3.0 * secante(n - 2) - pendientes[n - 2]) / 2.0 + segunda_derecha * h(n - 2) / 4.0;
    return true;
}

void SplineCubica::HacerMonotona()
{
    const int n = CantidadPuntos();
    if (n < 3)
        return;
    auto secante = [this](int k) { return (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k]); };
    auto signo = [](double v) { return (v > 0.0) - (v < 0.0); };

    // A slope must not point against the data: zero at extrema and on level pieces, and an end
    // slope with the sign of its piece.
    for (int i = 0; i < n; ++i) {
        const int antes = i > 0 ? signo(secante(i - 1)) : signo(secante(0));
        const int despues = i < n - 1 ? signo(secante(i)) : signo(secante(n - 2));
        if (antes != despues || antes == 0 || signo(pendientes[i]) != antes)
            pendientes[i] = 0.0;
    }

    // Keep (alpha, beta) of every piece inside the circle of radius 3.
    for (int k = 0; k < n - 1; ++k) {
        const double s = secante(k);
        if (s == 0.0)
            continue;
        const double alfa = pendientes[k] / s;
        const double beta = pendientes[k + 1] / s;
        const double r2 = alfa * alfa + beta * beta;
        if (r2 > 9.0) {
            const double tau = 3.0 / std::sqrt(r2);
            pendientes[k] = tau * alfa * s;
            pendientes[k + 1] = tau * beta * s;
        }
    }
}

int SplineCubica::Tramo(double x) const
{
    // Last point whose x is not above x, limited to the pieces that exist.
    const auto it = std::upper_bound(xs.begin(), xs.end(), x);
    const int k = static_cast<int>(it - xs.begin()) - 1;
    return std::clamp(k, 0, CantidadPuntos() - 2);
}

double SplineCubica::Valor(double x) const
{
    if (xs.empty())
        return 0.0;
    const int n = CantidadPuntos();
    if (x < xs[0])
        return ys[0] + pendientes[0] * (x - xs[0]);
    if (x > xs[n - 1])
        return ys[n - 1] + pendientes[n - 1] * (x - xs[n - 1]);

    const int k = Tramo(x);
    const double h = xs[k + 1] - xs[k];
    const double t = (x - xs[k]) / h;
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    const double h10 = t3 - 2.0 * t2 + t;
    const double h01 = -2.0 * t3 + 3.0 * t2;
    const double h11 = t3 - t2;
    return h00 * ys[k] + h10 * h * pendientes[k] + h01 * ys[k + 1] + h11 * h * pendientes[k + 1];
}

double SplineCubica::Derivada(double x) const
{
    if (xs.empty())
        return 0.0;
    const int n = CantidadPuntos();
    if (x < xs[0])
        return pendientes[0];
    if (x > xs[n - 1])
        return pendientes[n - 1];

    const int k = Tramo(x);
    const double h = xs[k + 1] - xs[k];
    const double t = (x - xs[k]) / h;
    const double t2 = t * t;
    const double d00 = 6.0 * t2 - 6.0 * t;
    const double d10 = 3.0 * t2 - 4.0 * t + 1.0;
    const double d01 = -6.0 * t2 + 6.0 * t;
    const double d11 = 3.0 * t2 - 2.0 * t;
    return (d00 * ys[k] + d01 * ys[k + 1]) / h + d10 * pendientes[k] + d11 * pendientes[k + 1];
}
