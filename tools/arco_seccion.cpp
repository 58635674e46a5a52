/*
 * Places a cross-section line on an arch given as a polygon, optionally smoothed by a spline, and
 * converts positions between the panoramic, section and tangential views and the axial frame.
 * After the polygon changes, ReconstruirSplineArco has to run, since the direction and
 * nearest-point code goes by spline_valido to choose between curve and polygon.
 * UbicarSeccionEnPunto is the path for a new position: project on the polygon, refine on the
 * curve, store point and segment, then derive the line's two ends. Code that reads those ends sees
 * a moved point or a new half-length only after CalcularLineaSeccion. No state is kept here
 * between calls; it lives in the two records the caller passes.
 */
#include "tools/arco_seccion.h"

#include <algorithm>
#include <cmath>

#include "tools/geometria.h"

namespace {

// Bounds the stored count to what the table may hold, so loops over it stay inside poligonal: -3
// becomes 0 and 30 becomes 24.
int PuntosUsados(const DatosPoligonal& arco)
{
    return std::clamp(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
}

// Checks against the table's slots, not against ctd_ptos, so it guards the memory access and says
// nothing about whether the point is in use.
bool IndiceValido(int i)
{
    return i >= 0 && i < CTD_SLOTS_POLIGONAL;
}

// Slot i + 1 is read unchecked: callers keep i + 1 below the used count. The cast makes the
// subtraction run in double.
double LargoTramo(const DatosPoligonal& arco, int i)
{
    return std::hypot(static_cast<double>(arco.poligonal[i + 1][0]) - arco.poligonal[i][0],
                      static_cast<double>(arco.poligonal[i + 1][1]) - arco.poligonal[i][1]);
}

// n points make n - 1 segments, so 0 or 1 point gives 0. Both panoramic conversions divide or
// scale by this sum, which keeps them inverse to each other.
double LargoPoligonal(const DatosPoligonal& arco, int n)
{
    double total = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        total += LargoTramo(arco, i);
    return total;
}

} // namespace

void DireccionSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, double* dx,
                      double* dy)
{
    if (arco.spline_valido) {
        // Normal of the tangent (1, m) taken as a unit vector, so that neither a tiny nor a
        // huge slope overflows: (-m, 1) / |(-m, 1)| always has y >= 0.
        const double m = arco.spline_arco.Derivada(seccion.punto_seccion[0]);
        // With an infinite slope -m / r would be infinity over infinity, so the normal of a
        // vertical tangent is written out directly.
        if (!std::isfinite(m)) {
            *dx = 1.0;
            *dy = 0.0;
            return;
        }
        // r is at least 1, so the divisions are always defined. A slope of 1 gives about (-0.707,
        // 0.707).
        const double r = std::hypot(1.0, m);
        *dx = -m / r;
        *dy = 1.0 / r;
        return;
    }
    float m, n;
    PendienteTramo(arco, seccion.segmento_seccion[0], &m, &n);
    // SIN_VALOR marks a normal without a finite slope, that of a horizontal segment. It is a
    // marker and not a number to compute with, hence the exact (0, 1).
    if (IgualesFloat(n, SIN_VALOR)) {
        *dx = 0.0;
        *dy = 1.0;
        return;
    }
    const double r = std::hypot(1.0, static_cast<double>(n));
    // The sign keeps y from going negative, matching the curve branch, so end 0 stays on the same
    // side whichever branch runs. For n = -2, r is 2.236 and the result is (-0.447, 0.894); for n
    // = 0 it is (1, 0).
    const double signo = n < 0.0f ? -1.0 : 1.0;
    *dx = signo / r;
    *dy = signo * n / r;
}

void ReconstruirSplineArco(DatosPoligonal& arco)
{
    // Cleared before anything can fail, so each early return leaves readers on the polygon instead
    // of on a curve of older points.
    arco.spline_valido = false;
    const int n = PuntosUsados(arco);
    if (n < 3)
        return;
    double xs[MAX_PTOS_POLIGONAL], ys[MAX_PTOS_POLIGONAL];
    for (int i = 0; i < n; ++i) {
        xs[i] = arco.poligonal[i][0];
        ys[i] = arco.poligonal[i][1];
    }
    if (!arco.spline_arco.FijarPuntos(xs, ys, n))
        return;
    // The flag is raised after this step, so a curve marked valid has already been made monotone.
    arco.spline_arco.HacerMonotona();
    arco.spline_valido = true;
}

void PendienteTramo(const DatosPoligonal& arco, int i, float* pendiente, float* pendiente_normal)
{
    // Both ends of the segment must be slots of the table, so i = 24 is refused as well: its
    // second point would lie past the end.
    if (!IndiceValido(i) || !IndiceValido(i + 1)) {
        *pendiente = 0.0f;
        *pendiente_normal = SIN_VALOR;
        return;
    }
    const float* a = arco.poligonal[i];
    const float* b = arco.poligonal[i + 1];
    // The x test comes first: it keeps a near-zero divisor out of the last branch, and two
    // coincident points count as vertical. From (0, 0) to (0.5, 0.25) the last branch gives slope
    // 0.5 and normal -2.
    if (IgualesFloat(a[0], b[0])) {
        *pendiente = SIN_VALOR;
        *pendiente_normal = 0.0f;
    } else if (IgualesFloat(a[1], b[1])) {
        *pendiente = 0.0f;
        *pendiente_normal = SIN_VALOR;
    } else {
        *pendiente = (b[1] - a[1]) / (b[0] - a[0]);
        *pendiente_normal = -1.0f / *pendiente;
    }
}

// Without a curve the direction comes from segmento_seccion, so point, segment and half-lengths
// must all be set before this call.
void CalcularLineaSeccion(const DatosPoligonal& arco, DatosLineaSeccion& seccion)
{
    double dx, dy;
    DireccionSeccion(arco, seccion, &dx, &dy);
    const double x = seccion.punto_seccion[0];
    const double y = seccion.punto_seccion[1];
    const double h0 = seccion.semilargo_seccion[0];
    const double h1 = seccion.semilargo_seccion[1];
    // The half-lengths are independent, so the point need not be the middle of the line. With
    // point (0, 0.5), direction (0, 1) and half-lengths 0.2 and 0.1, the ends lie at y = 0.7 and y
    // = 0.4.
    seccion.extremos_seccion[0][0] = static_cast<float>(x + h0 * dx);
    seccion.extremos_seccion[0][1] = static_cast<float>(y + h0 * dy);
    seccion.extremos_seccion[1][0] = static_cast<float>(x - h1 * dx);
    seccion.extremos_seccion[1][1] = static_cast<float>(y - h1 * dy);
}

float PosicionPanoramicaDelCorte(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                                 float xmin, float xmax)
{
    const int n = PuntosUsados(arco);
    if (n < 2)
        return xmax;
    const double total = LargoPoligonal(arco, n);
    // Written as a negation so that a NaN length is turned away along with zero, before the
    // division by total.
    if (!(total > 0.0))
        return xmax;
    const float px = seccion.punto_seccion[0];
    double antes = 0.0;
    for (int k = 1; k < n; ++k) {
        const float* a = arco.poligonal[k - 1];
        // The segment is found by x alone, which relies on x increasing along the polygon. The
        // point's y is not tested, because a point on the curve usually lies off the straight
        // segment.
        if (px >= a[0] && px <= arco.poligonal[k][0]) {
            // Arc length is the full segments before this one plus the straight distance from its
            // first point. With a total of 4, s = 1 and a box from 0 to 800, the result is 200.
            const double s = antes + std::hypot(static_cast<double>(px) - a[0],
                                                static_cast<double>(seccion.punto_seccion[1]) - a[1]);
            return static_cast<float>(xmin + s * (static_cast<double>(xmax) - xmin) / total);
        }
        antes += LargoTramo(arco, k - 1);
    }
    return xmax;
}

int PuntoCurvaDesdePanoramica(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float x,
                              float xmin, float xmax, float* px, float* py)
{
    const int n = PuntosUsados(arco);
    // An empty or reversed box would break std::clamp's precondition and the division by its
    // width.
    if (n < 2 || !(xmax > xmin))
        return 0;
    x = std::clamp(x, xmin, xmax);
    // The right edge is the end of the arc: no segment ends past it.
    if (x >= xmax)
        return 0;
    const double total = LargoPoligonal(arco, n);
    const double s = (static_cast<double>(x) - xmin) * total / (static_cast<double>(xmax) - xmin);
    double antes = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double largo = LargoTramo(arco, i);
        // The strict comparison passes over segments of no length, so the division by largo is
        // defined and f stays in [0, 1). With lengths 1 and 3 in a box from 0 to 800, x = 500
        // gives s = 2.5, and f = 0.5 on the second segment.
        if (antes + largo > s) {
            const double f = (s - antes) / largo;
            const float* a = arco.poligonal[i];
            const float* b = arco.poligonal[i + 1];
            *px = static_cast<float>((1.0 - f) * a[0] + f * b[0]);
            *py = static_cast<float>((1.0 - f) * a[1] + f * b[1]);
            // Only the segment is stored. punto_seccion and the line's ends keep their values, and
            // the caller receives the point through px and py.
            seccion.segmento_seccion[0] = i;
            seccion.segmento_seccion[1] = i + 1;
            return 1;
        }
        antes += largo;
    }
    // Reached when the polygon has no length, or when rounding brings s up to the summed length.
    return 0;
}

int ProyectarSobreCurva(const DatosPoligonal& arco, float x, float y, float pie[2])
{
    pie[0] = 0.0f;
    pie[1] = 0.0f;
    const int n = PuntosUsados(arco);
    int mejor = -1;
    // The starting value doubles as the distance limit: a foot at exactly 2 or farther is not
    // accepted.
    double distancia_mejor = 2.0;
    for (int i = 1; i < n; ++i) {
        const double xa = arco.poligonal[i - 1][0], ya = arco.poligonal[i - 1][1];
        const double xb = arco.poligonal[i][0], yb = arco.poligonal[i][1];
        float m, mn;
        PendienteTramo(arco, i - 1, &m, &mn);
        double fx, fy;
        // The marker values are handled first, since the general formula needs two real slopes.
        // There m and mn have opposite signs, so m - mn cannot be zero. For the segment (0, 0) to
        // (1, 1) and the point (1, 0), the foot is (0.5, 0.5).
        if (IgualesFloat(m, SIN_VALOR)) {
            fx = xa;
            fy = y;
        } else if (m == 0.0f) {
            fx = x;
            fy = ya;
        } else {
            // Segment line y = ya + m (X - xa) meets the normal through (x, y).
            fx = (y - ya + m * xa - static_cast<double>(mn) * x) / (static_cast<double>(m) - mn);
            fy = ya + m * (fx - xa);
        }
        // The foot was found on the endless line through the segment; outside the segment's own
        // box it does not count.
        if (fx < std::min(xa, xb) || fx > std::max(xa, xb) || fy < std::min(ya, yb) ||
            fy > std::max(ya, yb))
            continue;
        const double d = std::hypot(fx - x, fy - y);
        if (d < distancia_mejor) {
            distancia_mejor = d;
            mejor = i - 1;
            pie[0] = static_cast<float>(fx);
            pie[1] = static_cast<float>(fy);
        }
    }
    // Outside a corner (past the end of the segment before it and before the start of the one
    // after it) no segment holds the foot: the nearest point of the arch is the corner.
    for (int k = 1; k + 1 < n; ++k) {
        const float* a = arco.poligonal[k - 1];
        const float* v = arco.poligonal[k];
        const float* b = arco.poligonal[k + 1];
        const double px = static_cast<double>(x) - v[0], py = static_cast<double>(y) - v[1];
        const auto producto = [px, py](const float* desde, const float* hasta) {
            return px * (static_cast<double>(hasta[0]) - desde[0]) + py * (static_cast<double>(hasta[1]) - desde[1]);
        };
        const bool tras_anterior = producto(a, v) > 0.0;
        const bool antes_siguiente = producto(v, b) < 0.0;
        if (!tras_anterior || !antes_siguiente)
            continue;
        const double d = std::hypot(px, py);
        // Corners compete with the feet found above through the same distance, and a tie keeps the
        // segment's foot.
        if (d < distancia_mejor) {
            distancia_mejor = d;
            // The corner is reported as the start of the following segment, which exists because k
            // + 1 < n.
            mejor = k;
            pie[0] = arco.poligonal[k][0];
            pie[1] = arco.poligonal[k][1];
        }
    }
    return mejor;
}

int PuntoCurvaMasCercano(const DatosPoligonal& arco, float x, float y, float punto[2])
{
    const int n = PuntosUsados(arco);
    if (!arco.spline_valido || n < 3)
        return -1;
    const double x0 = arco.poligonal[0][0], x1 = arco.poligonal[n - 1][0];
    if (!(x1 > x0))
        return -1;
    // Squared distance orders the candidates just as distance does and saves a root per sample.
    const auto distancia2 = [&](double t) {
        const double dy = arco.spline_arco.Valor(t) - y, dx = t - x;
        return dx * dx + dy * dy;
    };
    // A coarse scan finds the nearest stretch, a golden-section search the point in it.
    constexpr int muestras = 2000;
    const double paso = (x1 - x0) / muestras;
    int mejor = 0;
    double d_mejor = distancia2(x0);
    for (int k = 1; k <= muestras; ++k) {
        const double d = distancia2(x0 + k * paso);
        if (d < d_mejor) {
            d_mejor = d;
            mejor = k;
        }
    }
    // The minimum lies between the neighbours of the best sample; at either end of the range the
    // bracket is cut to one step.
    double a = x0 + std::max(mejor - 1, 0) * paso, b = x0 + std::min(mejor + 1, muestras) * paso;
    const double razon = (std::sqrt(5.0) - 1.0) / 2.0;
    // Each round keeps about 0.618 of the bracket. For an x range of 1.6 it starts at 0.0016 and
    // reaches 1e-9 in about 30 rounds, so the limit of 60 is a backstop.
    for (int k = 0; k < 60 && b - a > 1e-9; ++k) {
        const double c = b - razon * (b - a), d = a + razon * (b - a);
        if (distancia2(c) < distancia2(d))
            b = d;
        else
            a = c;
    }
    // Rounding in x0 + k * paso can put the bracket's end slightly past x1.
    const double t = std::clamp(0.5 * (a + b), x0, x1);
    punto[0] = static_cast<float>(t);
    // The curve is evaluated at the x already rounded to float, so the stored pair matches the
    // curve at the x DireccionSeccion will later use.
    punto[1] = static_cast<float>(arco.spline_arco.Valor(punto[0]));
    // An x shared by two segments goes to the earlier one. The last segment needs no test and is
    // the fallback, so the index and its successor are always used points.
    for (int i = 0; i + 2 < n; ++i)
        if (punto[0] <= arco.poligonal[i + 1][0])
            return i;
    return n - 2;
}

bool UbicarSeccionEnPunto(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float x,
                          float y)
{
    float pie[2];
    int i = ProyectarSobreCurva(arco, x, y, pie);
    // The polygon projection decides whether the position is accepted, before anything is written
    // to seccion; the curve below only refines an accepted point.
    if (i < 0)
        return false;
    // On a curved arch the point goes onto the curve the section follows, where the loader
    // keeps it.
    float punto[2];
    const int j = PuntoCurvaMasCercano(arco, x, y, punto);
    if (j >= 0) {
        i = j;
        pie[0] = punto[0];
        pie[1] = punto[1];
    }
    seccion.punto_seccion[0] = pie[0];
    seccion.punto_seccion[1] = pie[1];
    seccion.segmento_seccion[0] = i;
    seccion.segmento_seccion[1] = i + 1;
    // Has to follow the four assignments above, because it reads both the point and the segment.
    CalcularLineaSeccion(arco, seccion);
    return true;
}

void TramoSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float tramo[2])
{
    // Indices are clamped, not rejected, so this always yields a vector; two indices clamped to
    // the same slot give (0, 0).
    const int i0 = std::clamp(seccion.segmento_seccion[0], 0, CTD_SLOTS_POLIGONAL - 1);
    const int i1 = std::clamp(seccion.segmento_seccion[1], 0, CTD_SLOTS_POLIGONAL - 1);
    const double dx = static_cast<double>(arco.poligonal[i1][0]) - arco.poligonal[i0][0];
    const double dy = static_cast<double>(arco.poligonal[i1][1]) - arco.poligonal[i0][1];
    tramo[0] = static_cast<float>(dx);
    tramo[1] = static_cast<float>(dy);
    // Without a curve the plain segment vector written just above is the result.
    if (!arco.spline_valido)
        return;
    // The section line's own direction turned a quarter, with the segment's length and sense.
    double nx, ny;
    DireccionSeccion(arco, seccion, &nx, &ny);
    // A quarter turn of the normal gives the tangent, (0, 1) becoming (1, 0), but its sense is
    // arbitrary. The sign of the dot product with the segment settles it: for normal (1, 0) and a
    // rising segment, (0, -1) is flipped to (0, 1).
    double tx = ny, ty = -nx;
    if (tx * dx + ty * dy < 0.0) {
        tx = -tx;
        ty = -ty;
    }
    const double largo = std::hypot(dx, dy);
    tramo[0] = static_cast<float>(tx * largo);
    tramo[1] = static_cast<float>(ty * largo);
}

// The direction is taken from the stored end 0, so the ends must be up to date. With point (0,
// 0.5) and end 0 at (0, 0.7), u = 0.1 gives (0, 0.6).
void PuntoSeccionAVolumen(const DatosLineaSeccion& seccion, float u, float v, float* x, float* y,
                          float* z)
{
    const double cx = seccion.punto_seccion[0];
    const double cy = seccion.punto_seccion[1];
    double dx = seccion.extremos_seccion[0][0] - cx;
    double dy = seccion.extremos_seccion[0][1] - cy;
    const double largo = std::hypot(dx, dy);
    // With end 0 on the point itself there is no direction to normalise; the line is then taken as
    // pointing up.
    if (largo > 0.0) {
        dx /= largo;
        dy /= largo;
    } else {
        dx = 0.0;
        dy = 1.0;
    }
    *x = static_cast<float>(cx + u * dx);
    *y = static_cast<float>(cy + u * dy);
    *z = v;
}

void PuntoNormalSeccionAVolumen(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                                float w, float v, float* x, float* y, float* z)
{
    const int ia = seccion.segmento_seccion[0];
    const int ib = seccion.segmento_seccion[1];
    // Default direction along x, kept when a segment index falls outside the table.
    double dx = 1.0, dy = 0.0;
    if (IndiceValido(ia) && IndiceValido(ib)) {
        const float* a = arco.poligonal[ia];
        const float* b = arco.poligonal[ib];
        // Near-equal x values snap to an exact vertical. This also catches coincident points, so
        // largo below cannot be zero.
        if (IgualesFloat(a[0], b[0])) {
            dx = 0.0;
            dy = b[1] >= a[1] ? 1.0 : -1.0;
        } else {
            dx = static_cast<double>(b[0]) - a[0];
            dy = static_cast<double>(b[1]) - a[1];
            const double largo = std::hypot(dx, dy);
            dx /= largo;
            dy /= largo;
        }
    }
    *x = static_cast<float>(seccion.punto_seccion[0] + w * dx);
    *y = static_cast<float>(seccion.punto_seccion[1] + w * dy);
    *z = v;
}

bool InterseccionSeccionNervio(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                               const float marcas_nervio[2][CTD_MARCAS_NERVIO][3],
                               const int ctd_marcas_nervio[2], float puntos[2][3], int* ctd,
                               int segmento_cruce[2])
{
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
            puntos[k][j] = SIN_VALOR;
    *ctd = 0;

    const int ia = seccion.segmento_seccion[0];
    const int ib = seccion.segmento_seccion[1];
    if (!IndiceValido(ia) || !IndiceValido(ib))
        return false;
    const int nervio = seccion.punto_seccion[0] < 0.0f ? 1 : 0;
    const int marcas = std::clamp(ctd_marcas_nervio[nervio], 0, CTD_MARCAS_NERVIO);

    // Vertical plane through the current point, normal along the current segment.
    const double tx = static_cast<double>(arco.poligonal[ia][0]) - arco.poligonal[ib][0];
    const double ty = static_cast<double>(arco.poligonal[ia][1]) - arco.poligonal[ib][1];
    const double largo_t = std::hypot(tx, ty);
    const double mx = seccion.punto_seccion[0];
    const double my = seccion.punto_seccion[1];

    // At most two crossings fit in puntos, so the search ends at the second even if later segments
    // cross too.
    for (int i = 0; i + 1 < marcas && *ctd < 2; ++i) {
        const float* q = marcas_nervio[nervio][i];
        const float* r = marcas_nervio[nervio][i + 1];
        const double dq[3] = {static_cast<double>(r[0]) - q[0], static_cast<double>(r[1]) - q[1],
                              static_cast<double>(r[2]) - q[2]};
        // The plane is vertical, so height has no part in den or lambda; it is interpolated with x
        // and y once lambda is known.
        const double den = tx * dq[0] + ty * dq[1];
        // A segment parallel to the plane (or of no length, or no plane) crosses nowhere.
        const double escala = largo_t * std::sqrt(dq[0] * dq[0] + dq[1] * dq[1] + dq[2] * dq[2]);
        // Scaling by both lengths makes this a test of the angle to the plane, whatever the size
        // of the segments. When either length is zero both sides are 0 and the comparison fails,
        // which keeps den = 0 out of the division.
        if (!(std::fabs(den) > 1e-7 * escala))
            continue;
        // Fraction of the way from q to r at which the plane is met. The sense of (tx, ty) cancels
        // out between numerator and den. With t = (1, 0), the point at x = 0.3 and marks at x =
        // 0.1 and 0.5, lambda is 0.2 / 0.4 = 0.5.
        const double lambda = (tx * (mx - q[0]) + ty * (my - q[1])) / den;
        if (lambda < 0.0 || lambda > 1.0)
            continue;
        for (int j = 0; j < 3; ++j)
            puntos[*ctd][j] = static_cast<float>(q[j] + lambda * dq[j]);
        // Written per crossing found, so entries from *ctd onwards keep whatever the caller had
        // there.
        segmento_cruce[*ctd] = i;
        ++*ctd;
    }
    return *ctd > 0;
}

void TamanoVistaPorTipo(int tipo, bool en_area_principal, const int tamano_vista[7][2],
                        float* ancho, float* alto)
{
    // Row of tamano_vista to use; -1 stays for kinds without a row, such as 0 and 9. Kinds 4 to 8
    // share row 0 in the main area, while the others ignore en_area_principal.
    int fila = -1;
    switch (tipo) {
    case 1:
    case 2:
    case 3:
        fila = 2;
        break;
    case 4:
    case 5:
        fila = en_area_principal ? 0 : 1;
        break;
    case 6:
        fila = en_area_principal ? 0 : 2;
        break;
    case 7:
        fila = en_area_principal ? 0 : 3;
        break;
    case 8:
        fila = en_area_principal ? 0 : 4;
        break;
    case 10:
        fila = 5;
        break;
    case 11:
        fila = 6;
        break;
    default:
        break;
    }
    if (fila < 0) {
        *ancho = 0.0f;
        *alto = 0.0f;
        return;
    }
    *ancho = static_cast<float>(tamano_vista[fila][0]);
    *alto = static_cast<float>(tamano_vista[fila][1]);
}

int CentroideVoxeles(const unsigned char* volumen, const int voxel[3], float out[3], int columnas,
                     int filas, int rodajas, int umbral)
{
    // Set before the checks, so every return of 0 leaves the starting voxel in out.
    out[0] = static_cast<float>(voxel[0]);
    out[1] = static_cast<float>(voxel[1]);
    out[2] = static_cast<float>(voxel[2]);
    if (!volumen || columnas <= 0 || filas <= 0 || rodajas <= 0)
        return 0;

    // The cube is clipped on each axis on its own, so no voxel of a neighbouring row or slice
    // takes part.
    const long long radio = 8;
    // The sums run in long long, so a voxel index near the limits of int does not overflow before
    // it is clipped.
    auto desde = [&](int k) { return static_cast<int>(std::max<long long>(voxel[k] - radio, 0)); };
    auto hasta = [&](int k, int n) {
        return static_cast<int>(std::min<long long>(voxel[k] + radio, n - 1));
    };
    // A centre too far outside the volume leaves an empty range: with 100 columns and voxel[0] =
    // 110 it is 102 to 99, and the loops do not run.
    const int c0 = desde(0), c1 = hasta(0, columnas);
    const int f0 = desde(1), f1 = hasta(1, filas);
    const int r0 = desde(2), r1 = hasta(2, rodajas);
    // Multiplied as size_t so that the offsets of a large volume do not overflow int.
    const size_t por_rodaja = static_cast<size_t>(columnas) * static_cast<size_t>(filas);

    double suma[3] = {0.0, 0.0, 0.0};
    long cuenta = 0;
    for (int r = r0; r <= r1; ++r) {
        for (int f = f0; f <= f1; ++f) {
            const unsigned char* fila =
                volumen + static_cast<size_t>(r) * por_rodaja + static_cast<size_t>(f) * columnas;
            for (int c = c0; c <= c1; ++c) {
                // Each voxel that reaches the threshold weighs the same, however bright. Columns 4
                // and 7 alone give 5.5, which is not rounded.
                if (fila[c] >= umbral) {
                    suma[0] += c;
                    suma[1] += f;
                    suma[2] += r;
                    ++cuenta;
                }
            }
        }
    }
    if (cuenta == 0)
        return 0;
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<float>(suma[j] / static_cast<double>(cuenta));
    return 1;
}

bool SeccionEspejada(float pendiente)
{
    return pendiente >= 0.0f;
}

void DireccionMarcasSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float d[2])
{
    float pendiente, normal;
    PendienteTramo(arco, seccion.segmento_seccion[0], &pendiente, &normal);
    // The end is chosen by the polygon segment's slope, even when a curve sets the line's
    // direction.
    const int extremo = SeccionEspejada(pendiente) ? 1 : 0;
    double dx = double(seccion.extremos_seccion[extremo][0]) - seccion.punto_seccion[0];
    double dy = double(seccion.extremos_seccion[extremo][1]) - seccion.punto_seccion[1];
    double largo = std::hypot(dx, dy);
    // Happens when that side's half-length is 0. Going from the other end to the point keeps the
    // same sense: with the point at (0, 0.5) and the other end at (0, 0.4), the result is still
    // (0, 1).
    if (!(largo > 0.0)) {
        // That end sits on the point: the other end gives the line.
        dx = double(seccion.punto_seccion[0]) - seccion.extremos_seccion[1 - extremo][0];
        dy = double(seccion.punto_seccion[1]) - seccion.extremos_seccion[1 - extremo][1];
        largo = std::hypot(dx, dy);
    }
    // Both ends sit on the point, so there is no direction; callers have to expect a zero vector
    // here, not a unit one.
    if (!(largo > 0.0)) {
        d[0] = d[1] = 0.0f;
        return;
    }
    d[0] = static_cast<float>(dx / largo);
    d[1] = static_cast<float>(dy / largo);
}
