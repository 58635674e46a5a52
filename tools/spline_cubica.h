#pragma once

#include <vector>

// A piecewise-cubic Hermite curve y(x) through three or more points with strictly increasing
// x. The inner slopes are the three-point differences (the slope at the middle point of the
// parabola through each point and its two neighbours); the end slopes give the second
// derivative chosen for each end (0 by default: natural ends). HacerMonotona limits the slopes
// by the Fritsch-Carlson rule so that the curve is monotone wherever the data are.
// Outside [x first, x last] the curve goes on as the straight line of its end slope.
class SplineCubica
{
public:
    // Second derivative wanted at the first and at the last point; takes effect at the next
    // FijarPuntos.
    void FijarSegundaDerivadaExtremos(double izquierda, double derecha);

    // Builds the curve through (x[i], y[i]), i < n. Needs n >= 3, finite values and strictly
    // increasing x; otherwise the curve is left empty and the result is false.
    bool FijarPuntos(const double* x, const double* y, int n);

    // Fritsch-Carlson: no overshoot between points, flat where two neighbouring points are
    // level, a zero slope at every local extremum of the data.
    void HacerMonotona();

    // The curve and its first derivative; 0 for an empty curve.
    double Valor(double x) const;
    double Derivada(double x) const;

    bool Vacia() const { return xs.empty(); }
    int CantidadPuntos() const { return static_cast<int>(xs.size()); }

private:
    int Tramo(double x) const;

    std::vector<double> xs, ys, pendientes;
    double segunda_izquierda = 0.0;
    double segunda_derecha = 0.0;
};
