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

// True when the orientation is two unit vectors at right angles (each within a small margin).
bool OrientacionValida(const GeometriaDicom& g)
{
    if (!g.con_orientacion)
        return true;
    const double* f = g.orientacion;
    const double* c = g.orientacion + 3;
    const double lf = f[0] * f[0] + f[1] * f[1] + f[2] * f[2], lc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double producto = f[0] * c[0] + f[1] * c[1] + f[2] * c[2];
    constexpr double kMargen = 0.02;
    return std::fabs(lf - 1.0) < kMargen && std::fabs(lc - 1.0) < kMargen && std::fabs(producto) < kMargen;
}

// The slice normal of a valid orientation; the z axis when it is absent.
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
    n[0] = x / largo;
    n[1] = y / largo;
    n[2] = z / largo;
}

} // namespace

bool MismaOrientacion(const GeometriaDicom& a, const GeometriaDicom& b)
{
    if (a.con_orientacion != b.con_orientacion)
        return false;
    if (!a.con_orientacion)
        return true;
    for (int k = 0; k < 6; ++k)
        if (!(std::fabs(a.orientacion[k] - b.orientacion[k]) <= kToleranciaOrientacion))
            return false;
    return true;
}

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

    // Slices stack only when they share one orientation; a damaged one has no normal.
    for (int i = 0; i < n; ++i) {
        if (!OrientacionValida(cortes[i].geometria)) {
            for (const CorteSerie& c : cortes)
                o.archivos << c.nombre;
            o.fallo = FalloOrden::OrientacionDanada;
            o.antes = cortes[i].nombre;
            return o;
        }
        if (!MismaOrientacion(cortes[i].geometria, cortes.first().geometria)) {
            for (const CorteSerie& c : cortes)
                o.archivos << c.nombre;
            o.fallo = FalloOrden::Orientaciones;
            o.antes = cortes.first().nombre;
            o.despues = cortes[i].nombre;
            return o;
        }
    }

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
    const double* minimo = &*std::min_element(pasos.begin(), pasos.end());
    const double* maximo = &*std::max_element(pasos.begin(), pasos.end());
    const double rejilla =
        (clave[size_t(orden[size_t(n - 1)])] - clave[size_t(orden[0])]) / double(n - 1);
    if (o.criterio == CriterioOrden::Posicion)
        o.espaciado = rejilla;

    auto fallar = [&](FalloOrden f, int k) {
        o.fallo = f;
        o.antes = o.archivos[k];
        o.despues = o.archivos[k + 1];
        if (o.criterio == CriterioOrden::Posicion) {
            o.paso = pasos[size_t(k)];
            o.paso_mediano = f == FalloOrden::Hueco ? *minimo : rejilla;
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

    if (o.criterio == CriterioOrden::Instancia) {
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
        if (peor >= 0)
            fallar(FalloOrden::Hueco, peor);
        return o;
    }

    // Every slice on the even spacing from the first to the last, within a fraction of a step
    // or the precision the positions are written with.
    double precision = 0.0;
    for (const CorteSerie& c : cortes) {
        const double* m = c.geometria.precision_posicion;
        precision = std::max(precision, std::fabs(normal[0]) * m[0] + std::fabs(normal[1]) * m[1]
                                            + std::fabs(normal[2]) * m[2]);
    }
    const double tolerancia =
        std::min(kToleranciaRejillaMaxima * rejilla, std::max(kToleranciaRejilla * rejilla, precision));
    int fuera = -1;
    double desvio_fuera = 0.0;
    for (int k = 1; k + 1 < n; ++k) {
        const double desvio = clave[size_t(orden[size_t(k)])] - (clave[size_t(orden[0])] + k * rejilla);
        if (std::fabs(desvio) > tolerancia && std::fabs(desvio) > std::fabs(desvio_fuera)) {
            desvio_fuera = desvio;
            fuera = k;
        }
    }
    if (fuera >= 0) {
        // A slice missing shows as a step half again the smallest one: the widest names it.
        if (*maximo >= 1.5 * *minimo) {
            fallar(FalloOrden::Hueco, int(maximo - pasos.data()));
        } else {
            fallar(FalloOrden::FueraDeRejilla, fuera - 1);
            o.paso = std::fabs(desvio_fuera);
        }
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
