#include "projects/orden_serie_dicom.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Positions closer than this along the normal are one place, mm.
constexpr double kMismaPosicion = 0.001;
// A drift across the slice plane larger than this between two slices is a tilt, mm.
constexpr double kDeriva = 0.01;

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

// The slice normal of the first file; the z axis when its orientation is absent or degenerate.
void Normal(const GeometriaDicom& g, double n[3])
{
    n[0] = 0.0;
    n[1] = 0.0;
    n[2] = 1.0;
    if (!g.con_orientacion)
        return;
    const double* f = g.orientacion;
    const double* c = g.orientacion + 3;
    const double x = f[1] * c[2] - f[2] * c[1], y = f[2] * c[0] - f[0] * c[2], z = f[0] * c[1] - f[1] * c[0];
    const double largo = std::sqrt(x * x + y * y + z * z);
    if (!(largo > 0.5))
        return;
    n[0] = x / largo;
    n[1] = y / largo;
    n[2] = z / largo;
}

} // namespace

OrdenSerie OrdenarCortes(const QVector<CorteSerie>& cortes)
{
    OrdenSerie o;
    const int n = cortes.size();
    const bool posiciones = n > 0 && std::all_of(cortes.begin(), cortes.end(), [](const CorteSerie& c) {
        return c.geometria.con_posicion;
    });
    const bool instancias = n > 0 && std::all_of(cortes.begin(), cortes.end(), [](const CorteSerie& c) {
        return c.geometria.con_instancia;
    });
    o.criterio = posiciones ? CriterioOrden::Posicion : instancias ? CriterioOrden::Instancia : CriterioOrden::Nombre;

    // The key of each slice: its place along the normal (highest first) or its Instance Number.
    double normal[3];
    Normal(n > 0 ? cortes.first().geometria : GeometriaDicom(), normal);
    std::vector<double> clave(size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const GeometriaDicom& g = cortes[i].geometria;
        if (o.criterio == CriterioOrden::Posicion)
            clave[size_t(i)] = -(g.posicion[0] * normal[0] + g.posicion[1] * normal[1] + g.posicion[2] * normal[2]);
        else if (o.criterio == CriterioOrden::Instancia)
            clave[size_t(i)] = double(g.instancia);
    }
    std::vector<int> orden(static_cast<size_t>(n));
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return clave[size_t(a)] < clave[size_t(b)]; });
    for (int i : orden)
        o.archivos << cortes[i].nombre;
    if (o.criterio == CriterioOrden::Nombre || n < 2)
        return o;

    std::vector<double> pasos(size_t(n - 1));
    for (int k = 0; k + 1 < n; ++k)
        pasos[size_t(k)] = clave[size_t(orden[size_t(k + 1)])] - clave[size_t(orden[size_t(k)])];
    const double mediana = Mediana(pasos);
    if (o.criterio == CriterioOrden::Posicion)
        o.espaciado = mediana;

    auto fallar = [&](FalloOrden f, int k) {
        o.fallo = f;
        o.antes = o.archivos[k];
        o.despues = o.archivos[k + 1];
        if (o.criterio == CriterioOrden::Posicion) {
            o.paso = pasos[size_t(k)];
            o.paso_mediano = mediana;
        } else {
            o.paso = clave[size_t(orden[size_t(k)])];
            o.paso_mediano = clave[size_t(orden[size_t(k + 1)])];
        }
    };
    const double mismo = o.criterio == CriterioOrden::Posicion ? kMismaPosicion : 0.5;
    for (int k = 0; k + 1 < n; ++k)
        if (pasos[size_t(k)] < mismo) {
            fallar(FalloOrden::Doble, k);
            return o;
        }
    // The step furthest from the median names the gap.
    int peor = -1;
    double desvio_peor = kToleranciaPaso * mediana;
    for (int k = 0; k + 1 < n; ++k) {
        const double desvio = std::fabs(pasos[size_t(k)] - mediana);
        if (desvio > desvio_peor) {
            desvio_peor = desvio;
            peor = k;
        }
    }
    if (peor >= 0) {
        fallar(FalloOrden::Hueco, peor);
        return o;
    }

    if (o.criterio == CriterioOrden::Posicion) {
        for (int k = 0; k + 1 < n && !o.inclinada; ++k) {
            const double* a = cortes[orden[size_t(k)]].geometria.posicion;
            const double* b = cortes[orden[size_t(k + 1)]].geometria.posicion;
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double a_lo_largo = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
            const double x = d[0] - a_lo_largo * normal[0], y = d[1] - a_lo_largo * normal[1],
                         z = d[2] - a_lo_largo * normal[2];
            o.inclinada = std::sqrt(x * x + y * y + z * z) > kDeriva;
        }
    }
    return o;
}
