#include "projects/orden_serie_dicom.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Positions closer than this along the normal are one place, mm: no spacing is smaller.
constexpr double kMismaPosicion = kEspaciadoMinimo;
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

// True when the slice's position and Spacing Between Slices, where it has them, are in range.
bool GeometriaEnRango(const GeometriaDicom& g)
{
    if (g.con_posicion)
        for (double v : g.posicion)
            if (!(std::fabs(v) <= kPosicionMaxima))
                return false;
    return !g.con_espaciado || g.espaciado == 0.0 || EspaciadoEnRango(std::fabs(g.espaciado));
}

bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The runs of digits of a name, as numbers (a run too long for one counts as -1).
std::vector<double> NumerosDeNombre(const QString& nombre)
{
    std::vector<double> numeros;
    for (int i = 0; i < nombre.size(); ++i) {
        if (!EsDigito(nombre.at(i)))
            continue;
        int fin = i;
        while (fin < nombre.size() && EsDigito(nombre.at(fin)))
            ++fin;
        bool ok = false;
        const qulonglong v = nombre.mid(i, fin - i).toULongLong(&ok);
        numeros.push_back(ok && fin - i <= 15 ? double(v) : -1.0);
        i = fin - 1;
    }
    return numeros;
}

// In name order: the number of each name where the names share one pattern and differ in a
// single run of digits; empty otherwise.
std::vector<double> NumerosDeSerie(const QStringList& nombres)
{
    if (nombres.size() < 3)
        return {};
    const QString patron = PatronNombre(nombres.first());
    std::vector<std::vector<double>> numeros;
    for (const QString& n : nombres) {
        if (PatronNombre(n) != patron)
            return {};
        numeros.push_back(NumerosDeNombre(n));
    }
    int variable = -1;
    for (size_t r = 0; r < numeros.front().size(); ++r)
        for (const auto& v : numeros)
            if (v[r] != numeros.front()[r] && variable != int(r)) {
                if (variable >= 0)
                    return {};
                variable = int(r);
            }
    if (variable < 0)
        return {};
    std::vector<double> resultado;
    for (const auto& v : numeros) {
        if (v[size_t(variable)] < 0)
            return {};
        resultado.push_back(v[size_t(variable)]);
    }
    return resultado;
}


// The least-squares step of `lugares` over their ranks, centred on both means.
double Rejilla(const std::vector<double>& lugares)
{
    const int n = int(lugares.size());
    const double rango_medio = double(n - 1) / 2.0;
    const double medio = std::accumulate(lugares.begin(), lugares.end(), 0.0) / n;
    double sxy = 0.0, sxx = 0.0;
    for (int k = 0; k < n; ++k) {
        sxy += (k - rango_medio) * (lugares[size_t(k)] - medio);
        sxx += (k - rango_medio) * (k - rango_medio);
    }
    return sxy / sxx;
}

// The step of a series where two slices share a place: the step of its distinct places, as
// if each place held one slice; 0 when there is a single place.
double PasoSinDobles(std::vector<double> lugares)
{
    std::sort(lugares.begin(), lugares.end());
    std::vector<double> distintos;
    for (double l : lugares)
        if (distintos.empty() || l - distintos.back() >= kMismaPosicion)
            distintos.push_back(l);
    return distintos.size() < 2 ? 0.0 : Rejilla(distintos);
}

// The steps of Instance Numbers, or of the numbers of the names, in slice order: none twice and
// none far from the median step. False with the fault in `o`, its numbers in `paso` and
// `paso_mediano`.
bool NumerosSeguidos(const std::vector<double>& clave, const std::vector<int>& orden, OrdenSerie* o)
{
    const int n = int(orden.size());
    auto numero = [&](int k) { return clave[size_t(orden[size_t(k)])]; };
    auto fallar = [&](FalloOrden f, int k) {
        o->fallo = f;
        o->antes = o->archivos[k];
        o->despues = o->archivos[k + 1];
        o->paso = numero(k);
        o->paso_mediano = numero(k + 1);
        return false;
    };
    std::vector<double> pasos(size_t(n - 1));
    for (int k = 0; k + 1 < n; ++k) {
        pasos[size_t(k)] = numero(k + 1) - numero(k);
        if (pasos[size_t(k)] < 0.5)
            return fallar(FalloOrden::Doble, k);
    }
    // The step furthest from the median names the gap.
    const double mediana = Mediana(pasos);
    int peor = -1;
    double desvio_peor = kToleranciaPaso * mediana;
    for (int k = 0; k + 1 < n; ++k) {
        const double d = std::fabs(pasos[size_t(k)] - mediana);
        if (d > desvio_peor) {
            desvio_peor = d;
            peor = k;
        }
    }
    return peor < 0 || fallar(FalloOrden::Hueco, peor);
}

// Checks places along the normal in slice order (`lugares`, growing), each written within
// `precision`: no two in one place, a spacing in range, every slice on it. The fault goes in
// `o`, named by its files in order and with steps in mm; returns the fitted spacing.
double ComprobarLugares(const std::vector<double>& lugares, const std::vector<double>& precision, OrdenSerie* o)
{
    const int n = int(lugares.size());
    auto lugar = [&](int k) { return lugares[size_t(k)]; };
    std::vector<double> pasos(size_t(n - 1));
    for (int k = 0; k + 1 < n; ++k)
        pasos[size_t(k)] = lugar(k + 1) - lugar(k);
    const double* minimo = &*std::min_element(pasos.begin(), pasos.end());
    const double* maximo = &*std::max_element(pasos.begin(), pasos.end());
    const double rejilla = Rejilla(lugares);
    const double rango_medio = double(n - 1) / 2.0;
    const double lugar_medio = std::accumulate(lugares.begin(), lugares.end(), 0.0) / n;
    auto desvio = [&](int k) { return lugar(k) - (lugar_medio + (k - rango_medio) * rejilla); };

    auto fallar = [&](FalloOrden f, int k) {
        o->fallo = f;
        o->antes = o->archivos[k];
        o->despues = o->archivos[k + 1];
        o->paso = pasos[size_t(k)];
        o->paso_mediano = f == FalloOrden::Hueco ? *minimo : rejilla;
    };
    for (int k = 0; k + 1 < n; ++k)
        if (std::fabs(pasos[size_t(k)]) < kMismaPosicion) {
            // The series' step is that of its other places, not one the double shortens.
            fallar(FalloOrden::Doble, k);
            o->paso_mediano = PasoSinDobles(lugares);
            return rejilla;
        }

    // Steps never below kMismaPosicion fit a spacing no smaller; places in range may still
    // lie too far apart.
    if (!EspaciadoEnRango(rejilla)) {
        fallar(FalloOrden::FueraDeRango, int(maximo - pasos.data()));
        o->antes = o->despues;
        o->despues.clear();
        return rejilla;
    }

    // Every slice on the fitted spacing, and every step as long as it, within a fraction of a
    // step or, where the places are written coarsely, within their rounding: a slice's own
    // and the fit's (as much again as the coarsest), a step's two ends. The steps show a slice
    // missing among a few, which the fit takes up. A step back (places given in an order of
    // their own) is off the spacing by far more than any of that.
    const double gruesa = *std::max_element(precision.begin(), precision.end());
    auto tolerancia = [&](double redondeo) {
        return std::min(kToleranciaRejillaMaxima * rejilla, std::max(kToleranciaRejilla * rejilla, redondeo));
    };
    bool paso_fuera = false;
    for (int k = 0; k + 1 < n; ++k)
        paso_fuera = paso_fuera
                  || std::fabs(pasos[size_t(k)] - rejilla) > tolerancia(precision[size_t(k)] + precision[size_t(k + 1)]);
    // The slice furthest off the fit names the fault.
    int fuera = -1;
    double desvio_fuera = 0.0;
    for (int k = 0; k < n; ++k) {
        const double d = desvio(k);
        const bool fuera_de_lugar = paso_fuera || std::fabs(d) > tolerancia(precision[size_t(k)] + gruesa);
        if (fuera_de_lugar && (fuera < 0 || std::fabs(d) > std::fabs(desvio_fuera))) {
            desvio_fuera = d;
            fuera = k;
        }
    }
    if (fuera >= 0) {
        // A slice missing shows as a step half again the smallest one (beyond what the
        // rounding of both accounts for) or half again the fitted spacing: the widest names it.
        const double holgura = 2.0 * gruesa;
        const bool atras = *minimo < 0.0;
        if (!atras && (*maximo - holgura >= 1.5 * (*minimo + holgura) || *maximo >= 1.5 * rejilla)) {
            fallar(FalloOrden::Hueco, int(maximo - pasos.data()));
        } else {
            // The slice off its place and the neighbour before it (after it, for the first).
            fallar(FalloOrden::FueraDeRejilla, fuera > 0 ? fuera - 1 : 0);
            if (fuera == 0)
                std::swap(o->antes, o->despues);
            o->paso = std::fabs(desvio_fuera);
        }
    }
    return rejilla;
}

// Without positions, the Slice Locations of the slices in their order, where any slice has
// one: each slice has one that reads, and they step evenly as positions do. Their step is
// then the series' spacing.
OrdenSerie Ubicaciones(const QVector<CorteSerie>& cortes, const std::vector<int>& orden, OrdenSerie* o)
{
    const int n = int(orden.size());
    if (!std::any_of(cortes.begin(), cortes.end(), [](const CorteSerie& c) {
            return c.geometria.con_ubicacion || c.geometria.ubicacion_ilegible;
        }))
        return *o;
    o->por_ubicacion = true;
    std::vector<double> lugares(static_cast<size_t>(n)), precision(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const GeometriaDicom& g = cortes[orden[size_t(k)]].geometria;
        const bool ilegible = g.ubicacion_ilegible || (g.con_ubicacion && !(std::fabs(g.ubicacion) <= kPosicionMaxima));
        if (ilegible || !g.con_ubicacion) {
            o->fallo = g.ubicacion_ilegible ? FalloOrden::PosicionIlegible
                     : g.con_ubicacion    ? FalloOrden::FueraDeRango
                                          : FalloOrden::SinPosicion;
            o->antes = o->archivos[k];
            return *o;
        }
        lugares[size_t(k)] = g.ubicacion;
        precision[size_t(k)] = g.precision_ubicacion;
    }
    // Increasing or decreasing: the places are taken in the direction they go.
    if (lugares.back() < lugares.front())
        for (double& l : lugares)
            l = -l;
    o->espaciado = ComprobarLugares(lugares, precision, o);
    return *o;
}

} // namespace

QString PatronNombre(const QString& nombre)
{
    QString patron;
    for (int i = 0; i < nombre.size(); ++i) {
        if (EsDigito(nombre.at(i))) {
            while (i + 1 < nombre.size() && EsDigito(nombre.at(i + 1)))
                ++i;
            patron += QLatin1Char('#');
        } else {
            patron += nombre.at(i).toCaseFolded();
        }
    }
    return patron;
}

bool EspaciadoEnRango(double mm)
{
    return mm >= kEspaciadoMinimo && mm <= kEspaciadoMaximo;
}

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
    // A place that cannot be read, or a slice without one among slices that have one, leaves
    // no order to trust.
    auto nombrar = [&](FalloOrden f, const QString& archivo) {
        for (const CorteSerie& c : cortes)
            o.archivos << c.nombre;
        o.fallo = f;
        o.antes = archivo;
        return o;
    };
    for (const CorteSerie& c : cortes) {
        if (c.geometria.posicion_ilegible)
            return nombrar(FalloOrden::PosicionIlegible, c.nombre);
        if (c.geometria.orientacion_ilegible)
            return nombrar(FalloOrden::OrientacionIlegible, c.nombre);
    }
    const bool posiciones = n > 0 && std::all_of(cortes.begin(), cortes.end(), [](const CorteSerie& c) {
        return c.geometria.con_posicion;
    });
    if (!posiciones)
        for (const CorteSerie& c : cortes)
            if (!c.geometria.con_posicion && std::any_of(cortes.begin(), cortes.end(), [](const CorteSerie& d) {
                    return d.geometria.con_posicion;
                }))
                return nombrar(FalloOrden::SinPosicion, c.nombre);
    const bool instancias = n > 0 && std::all_of(cortes.begin(), cortes.end(), [](const CorteSerie& c) {
        return c.geometria.con_instancia;
    });
    o.criterio = posiciones ? CriterioOrden::Posicion : instancias ? CriterioOrden::Instancia : CriterioOrden::Nombre;

    // Slices stack only when they share one orientation; a damaged one has no normal, a
    // place out of range no key.
    for (int i = 0; i < n; ++i) {
        const bool en_rango = GeometriaEnRango(cortes[i].geometria);
        if (!en_rango || !OrientacionValida(cortes[i].geometria)) {
            for (const CorteSerie& c : cortes)
                o.archivos << c.nombre;
            o.fallo = en_rango ? FalloOrden::OrientacionDanada : FalloOrden::FueraDeRango;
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
    bool numerados = o.criterio == CriterioOrden::Instancia;
    if (o.criterio == CriterioOrden::Nombre) {
        // Numbered names show a name missing as Instance Numbers do.
        const std::vector<double> numeros = NumerosDeSerie(o.archivos);
        for (size_t k = 0; k < numeros.size(); ++k)
            clave[k] = numeros[k];
        // The slices came in name order, which the stable sort of equal keys kept.
        numerados = !numeros.empty();
    }
    if (n < 2)
        return o;

    if (o.criterio != CriterioOrden::Posicion) {
        if (numerados && !NumerosSeguidos(clave, orden, &o))
            return o;
        return Ubicaciones(cortes, orden, &o);
    }

    // The places along the normal in order and, from the decimals each position is written
    // with, how coarsely.
    std::vector<double> lugares(static_cast<size_t>(n)), precision(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        lugares[size_t(k)] = clave[size_t(orden[size_t(k)])];
        const double* m = cortes[orden[size_t(k)]].geometria.precision_posicion;
        precision[size_t(k)] =
            std::fabs(normal[0]) * m[0] + std::fabs(normal[1]) * m[1] + std::fabs(normal[2]) * m[2];
    }
    o.espaciado = ComprobarLugares(lugares, precision, &o);
    if (o.fallo != FalloOrden::Ninguno)
        return o;

    for (int k = 0; k + 1 < n && !o.inclinada; ++k) {
        const double* a = cortes[orden[size_t(k)]].geometria.posicion;
        const double* b = cortes[orden[size_t(k + 1)]].geometria.posicion;
        const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double a_lo_largo = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
        const double x = d[0] - a_lo_largo * normal[0], y = d[1] - a_lo_largo * normal[1],
                     z = d[2] - a_lo_largo * normal[2];
        o.inclinada = std::sqrt(x * x + y * y + z * z) > kDeriva;
    }
    return o;
}
