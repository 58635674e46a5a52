/*
 * Edits the dental arch polygon, the cross-section line that sits on it and the nerve marks placed
 * in that section, all held in records the caller owns and passes through EstadoArco. EditarArco
 * picks the operation by code and by the view it came from. A press selects or adds a point or
 * starts a drag, drag steps move whatever the press chose, and the end of the drag clears that
 * state. Accepted arch and section changes finish in TerminarEdicionArco, which repairs the
 * segment, rebuilds the curve and recomputes the line; nerve mark edits skip it and notify their
 * receivers instead. The arch points must stay in strictly increasing x, since the segment
 * searches and the chord interpolation rely on it.
 */
#include "tools/herramienta_arco.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Float noise must not decide a rule at its limit: "greater than" and "less than" a limit
// need a margin of this much.
constexpr double MARGEN = 1e-5;

// A value exactly at the limit passes neither this test nor Menor, so a gap of just HUECO_ARRASTRE
// is refused.
bool Mayor(double v, double limite)
{
    return v > limite + MARGEN;
}

bool Menor(double v, double limite)
{
    return v < limite - MARGEN;
}

// Loops and index checks use this clamped count, so a count outside the table's size cannot lead
// them past its end.
int Puntos(const DatosPoligonal& a)
{
    return std::clamp(a.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
}

// The area is a square with side 2 * radio, not a circle, and its border is outside.
bool Cerca(float ax, float ay, float bx, float by, float radio)
{
    return std::fabs(ax - bx) < radio && std::fabs(ay - by) < radio;
}

// The first point within RADIO_PUNTO_ARCO of (x, y) in x and in y, or -1.
int PuntoBajo(const DatosPoligonal& a, float x, float y)
{
    for (int i = 0; i < Puntos(a); ++i)
        if (Cerca(x, y, a.poligonal[i][0], a.poligonal[i][1], RADIO_PUNTO_ARCO))
            return i;
    return -1;
}

// Both ends are included, so an inner point belongs to two segments. With points at x = 0, 0.1 and
// 0.2, PrimerTramo gives 0 for x = 0.1 and UltimoTramo gives 1. Callers must keep i + 1 within the
// points.
bool EnTramo(const DatosPoligonal& a, int i, float x)
{
    return a.poligonal[i][0] <= x && x <= a.poligonal[i + 1][0];
}

// First point of the first (or the last) segment whose closed x range holds x; -1 for none.
int PrimerTramo(const DatosPoligonal& a, float x)
{
    for (int i = 0; i + 1 < Puntos(a); ++i)
        if (EnTramo(a, i, x))
            return i;
    return -1;
}

int UltimoTramo(const DatosPoligonal& a, float x)
{
    for (int i = Puntos(a) - 2; i >= 0; --i)
        if (EnTramo(a, i, x))
            return i;
    return -1;
}

// y of the chord of segment i at x (its x values differ: they are strictly increasing).
float YCuerda(const DatosPoligonal& a, int i, float x)
{
    const double x0 = a.poligonal[i][0], x1 = a.poligonal[i + 1][0];
    const double y0 = a.poligonal[i][1], y1 = a.poligonal[i + 1][1];
    // Guards the division below if two neighbours ever share the same x.
    if (!(x1 > x0))
        return static_cast<float>(y0);
    return static_cast<float>(y0 + (x - x0) / (x1 - x0) * (y1 - y0));
}

// The two indices are consecutive; setting them together here keeps that rule, which TramoValido
// checks.
void FijarTramo(DatosLineaSeccion& s, int i)
{
    s.segmento_seccion[0] = i;
    s.segmento_seccion[1] = i + 1;
}

void FijarPunto(DatosLineaSeccion& s, const float p[2])
{
    s.punto_seccion[0] = p[0];
    s.punto_seccion[1] = p[1];
}

// The height rule between two neighbours: above both, less than `limite` over the lower one;
// below both, less than `limite` under the higher one.
bool AlturaAdmitida(float y, float y_izq, float y_der, float limite)
{
    // With neighbours at 0.10 and 0.20 and a limit of 0.35, y may rise to just under 0.45 (0.10 +
    // 0.35) and fall to just above -0.15 (0.20 - 0.35). Heights between the neighbours pass.
    const float bajo = std::min(y_izq, y_der), alto = std::max(y_izq, y_der);
    if (y > alto)
        return Menor(double(y) - bajo, limite);
    if (y < bajo)
        return Menor(double(alto) - y, limite);
    return true;
}

// Keeps the current point within its segment: left of the first point it takes that point,
// right of the second that one; inside, it moves to the midpoint when al_medio.
void Recentrar(const DatosPoligonal& a, DatosLineaSeccion& s, bool al_medio)
{
    // Indexes the polygon with the stored segment, so the segment must be valid before this call.
    const float* p = a.poligonal[s.segmento_seccion[0]];
    const float* q = a.poligonal[s.segmento_seccion[1]];
    if (s.punto_seccion[0] < p[0]) {
        FijarPunto(s, p);
    } else if (s.punto_seccion[0] > q[0]) {
        FijarPunto(s, q);
    } else if (al_medio) {
        s.punto_seccion[0] = 0.5f * (p[0] + q[0]);
        s.punto_seccion[1] = 0.5f * (p[1] + q[1]);
    }
}

bool TramoValido(const DatosPoligonal& a, const DatosLineaSeccion& s)
{
    const int i = s.segmento_seccion[0];
    return i >= 0 && i + 1 < Puntos(a) && s.segmento_seccion[1] == i + 1;
}

// The traced nerve when its marks can be edited: a section exists and its current point lies
// on that nerve's side (x = 0 counts to the left); -1 otherwise.
int NervioTrazable(const EstadoArco& e)
{
    const int n = e.nervio_trazado;
    if ((n != 0 && n != 1) || !e.marcas_nervio || !e.ctd_marcas_nervio || !e.seccion->seccion_definida)
        return -1;
    // Nerve 0 needs x >= 0 and nerve 1 needs x < 0. With nerve 0 and x = 0.2 both sides are true
    // and the nerve is accepted; with nerve 1 and the same x they differ and it is refused.
    if ((n == 0) != (e.seccion->punto_seccion[0] >= 0.0f))
        return -1;
    return n;
}

void FijarPaso(EstadoArco& e, EfectosArco& ef, int paso, bool valor)
{
    // Setting a flag to the value it already has does nothing, so the toolbar is told of real
    // changes only.
    if (!e.pasos || e.pasos[paso] == valor)
        return;
    e.pasos[paso] = valor;
    ef.PasosCambiados();
}

// Copies the nerve's slots into the signal buffer and tells the receivers.
void AvisarNervio(EstadoArco& e, EfectosArco& ef, int nervio)
{
    const int ctd = e.ctd_marcas_nervio[nervio];
    if (e.datos_nervio) {
        // All CTD_MARCAS_NERVIO slots are copied, not just the used ones; receivers must take the
        // number of valid marks from ctd.
        std::memcpy(e.datos_nervio, e.marcas_nervio[nervio], sizeof(float) * CTD_MARCAS_NERVIO * 3);
        ef.NervioCambiado(ctd, e.datos_nervio);
    } else {
        ef.NervioCambiado(ctd, &e.marcas_nervio[nervio][0][0]);
    }
}

// The first mark of the nerve under section coordinates (x, y), or -1.
int MarcaBajo(const EstadoArco& e, int nervio, const float d[2], float x, float y)
{
    const DatosLineaSeccion& s = *e.seccion;
    // Turns the distance along the section line into axial coordinates. With the point at (0.1,
    // 0.4), d = (0.6, 0.8) and x = 0.05, the place is (0.13, 0.44). AgregarMarcaNervio stores
    // marks with the same formula, so the two must change together.
    const float mx = s.punto_seccion[0] + d[0] * x, my = s.punto_seccion[1] + d[1] * x;
    const int ctd = std::clamp(e.ctd_marcas_nervio[nervio], 0, CTD_MARCAS_NERVIO);
    for (int i = 0; i < ctd; ++i) {
        const float* m = e.marcas_nervio[nervio][i];
        if (std::fabs(mx - m[0]) < RADIO_MARCA_NERVIO && std::fabs(my - m[1]) < RADIO_MARCA_NERVIO &&
            std::fabs(y - m[2]) < RADIO_MARCA_NERVIO)
            return i;
    }
    return -1;
}

} // namespace

bool PuntoNuevoAdmitido(const DatosPoligonal& arco, float x, float y)
{
    const int n = Puntos(arco);
    if (n == 0)
        return true;
    // Finds the last point at or left of x; it stays -1 when x lies before the first point.
    int izq = -1;
    while (izq + 1 < n && arco.poligonal[izq + 1][0] <= x)
        ++izq;
    const int der = izq + 1;
    // A missing neighbour counts as a gap of 100, which passes the test. With points at 0 and 0.2,
    // x = 0.1 has gaps of 0.1 on both sides and passes, while x = 0.05 fails on the left.
    const double hueco_izq = izq >= 0 ? double(x) - arco.poligonal[izq][0] : 100.0;
    const double hueco_der = der < n ? double(arco.poligonal[der][0]) - x : 100.0;
    if (!Mayor(hueco_izq, HUECO_PUNTO_NUEVO) || !Mayor(hueco_der, HUECO_PUNTO_NUEVO))
        return false;
    // The height rule needs two neighbours, so a point added beyond either end may have any
    // height.
    if (izq >= 0 && der < n)
        return AlturaAdmitida(y, arco.poligonal[izq][1], arco.poligonal[der][1], ALTURA_PUNTO_NUEVO);
    return true;
}

bool ArrastreAdmitido(const DatosPoligonal& arco, int i, float x, float y)
{
    const int n = Puntos(arco);
    if (i < 0 || i >= n)
        return false;
    if (i > 0 && !Mayor(double(x) - arco.poligonal[i - 1][0], HUECO_ARRASTRE))
        return false;
    if (i + 1 < n && !Mayor(double(arco.poligonal[i + 1][0]) - x, HUECO_ARRASTRE))
        return false;
    // The first and last points have one neighbour, so only the gap rule binds them.
    if (i > 0 && i + 1 < n)
        return AlturaAdmitida(y, arco.poligonal[i - 1][1], arco.poligonal[i + 1][1], ALTURA_ARRASTRE);
    return true;
}

void TerminarEdicionArco(EstadoArco& e, EfectosArco& ef, bool recentrar)
{
    DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    const int n = Puntos(a);
    if (n < 2) {
        // No section under two points; nothing to re-centre on and no line.
        s.seccion_definida = false;
        FijarTramo(s, 0);
    } else {
        // The second point brings the section into being, centred in the first segment: ends at x
        // = -0.2 and 0.0 put it at -0.1.
        if (!s.seccion_definida) {
            s.seccion_definida = true;
            s.semilargo_seccion[0] = s.semilargo_seccion[1] = SEMILARGO_INICIAL;
            s.semilargo_panoramica = e.semilargo_inicial;
            FijarTramo(s, 0);
            s.punto_seccion[0] = 0.5f * (a.poligonal[0][0] + a.poligonal[1][0]);
            s.punto_seccion[1] = 0.5f * (a.poligonal[0][1] + a.poligonal[1][1]);
        }
        // Must come before Recentrar, which reads the polygon through these indices. Deletions can
        // leave them out of range.
        if (!TramoValido(a, s))
            FijarTramo(s, std::clamp(s.segmento_seccion[0], 0, n - 2));
        if (recentrar)
            Recentrar(a, s, true);
    }
    // The order matters from here on: the curve is rebuilt from the final points, then gives the
    // current point its height, and the line is computed last from that point. Without a valid
    // curve the point keeps the y it had.
    ReconstruirSplineArco(a);
    if (s.seccion_definida) {
        if (a.spline_valido)
            s.punto_seccion[1] = static_cast<float>(a.spline_arco.Valor(s.punto_seccion[0]));
        CalcularLineaSeccion(a, s);
    }
    ef.RepintarVistas();
}

// The order of the tests decides what a press means where targets overlap: the move handle, then
// the section centre, then the arch itself.
bool PresionarArco(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    const int n = Puntos(a);

    // The polygon's move handle.
    if (a.modo_poligonal && Cerca(x, y, ASA_POLIGONAL_X, ASA_POLIGONAL_Y, RADIO_PUNTO_ARCO)) {
        a.arrastrando_punto = true;
        // ArrastrarArco measures each step from this position.
        a.punto_arrastre[0] = x;
        a.punto_arrastre[1] = y;
        if (e.paso_cortes)
            *e.paso_cortes = e.paso_cortes_fino;
        ef.Modificado();
        return true;
    }
    // The section centre.
    if (s.seccion_definida && Cerca(x, y, s.punto_seccion[0], s.punto_seccion[1], RADIO_PUNTO_ARCO)) {
        s.arrastrando_seccion = true;
        if (e.implante_seleccionado)
            *e.implante_seleccionado = 0;
        ef.Modificado();
        return true;
    }
    // Editing off: the current point goes to the chord at x.
    if (!a.modo_poligonal) {
        const int k = PrimerTramo(a, x);
        if (k < 0)
            return false;
        FijarTramo(s, k);
        s.punto_seccion[0] = x;
        s.punto_seccion[1] = YCuerda(a, k, x);
        ef.Modificado();
        // No re-centring here, or a point outside the segment's middle would jump away from the x
        // just chosen.
        TerminarEdicionArco(e, ef, false);
        return true;
    }
    // Editing on: select a point, or add one.
    ef.Modificado();
    const int cercano = PuntoBajo(a, x, y);
    if (cercano >= 0) {
        // Selecting changes no coordinates; the drag steps that follow move this point until
        // TerminarArrastreArco clears the selection.
        a.punto_seleccionado = cercano;
        return true;
    }
    if (n >= MAX_PTOS_POLIGONAL) {
        ef.Mensaje(TEXTO_TITULO_POLIGONAL, TEXTO_EXCESO_PUNTOS);
        return false;
    }
    if (!PuntoNuevoAdmitido(a, x, y)) {
        ef.Pitido();
        return false;
    }
    // Shifts the points right of x up one slot to keep the order. With points at 0, 0.2 and 0.4, x
    // = 0.1 stops at i = 1. Slot n exists because a full table was refused above.
    int i = n;
    for (; i > 0 && a.poligonal[i - 1][0] > x; --i) {
        a.poligonal[i][0] = a.poligonal[i - 1][0];
        a.poligonal[i][1] = a.poligonal[i - 1][1];
    }
    a.poligonal[i][0] = x;
    a.poligonal[i][1] = y;
    a.ctd_ptos = n + 1;
    a.punto_seleccionado = i;
    FijarPaso(e, ef, 0, true);
    bool recentrar = false;
    if (s.seccion_definida && a.ctd_ptos >= 2) {
        // The insertion may have split the section's segment or moved its indices, so it is
        // searched again by x. The current point is re-centred only when the new point is one end
        // of the segment found.
        const int k = UltimoTramo(a, s.punto_seccion[0]);
        if (k >= 0) {
            FijarTramo(s, k);
            recentrar = i == k || i == k + 1;
        } else if (i <= s.segmento_seccion[0]) {
            // The point went in before the segment: its indices follow their points.
            FijarTramo(s, s.segmento_seccion[0] + 1);
        }
    }
    TerminarEdicionArco(e, ef, recentrar);
    return true;
}

bool ArrastrarArco(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    const int n = Puntos(a);

    if (a.arrastrando_punto) {
        // The polygon moves half as far as the mouse: 0.1 of mouse travel shifts the points by
        // 0.05. The reference point is renewed after each step, so the halves add up.
        const float dx = (x - a.punto_arrastre[0]) * 0.5f, dy = (y - a.punto_arrastre[1]) * 0.5f;
        for (int i = 0; i < n; ++i) {
            a.poligonal[i][0] += dx;
            a.poligonal[i][1] += dy;
        }
        // The section travels with the polygon; otherwise its point would lie off its segment
        // after the move.
        s.punto_seccion[0] += dx;
        s.punto_seccion[1] += dy;
        for (auto& extremo : s.extremos_seccion) {
            extremo[0] += dx;
            extremo[1] += dy;
        }
        a.punto_arrastre[0] = x;
        a.punto_arrastre[1] = y;
        TerminarEdicionArco(e, ef, false);
        return true;
    }
    if (s.arrastrando_seccion) {
        if (!s.seccion_definida || n < 2)
            return false;
        // On a point shared by two segments this takes the left one, as PresionarArco does.
        const int k = PrimerTramo(a, x);
        if (k >= 0) {
            FijarTramo(s, k);
            s.punto_seccion[0] = x;
            s.punto_seccion[1] = YCuerda(a, k, x);
        } else {
            // Beyond the polygon: the end nearer in x, the last one on a tie.
            const float d0 = std::fabs(x - a.poligonal[0][0]), d1 = std::fabs(x - a.poligonal[n - 1][0]);
            FijarPunto(s, a.poligonal[d0 < d1 ? 0 : n - 1]);
        }
        TerminarEdicionArco(e, ef, false);
        return true;
    }
    const int i = a.punto_seleccionado;
    if (i < 0 || i >= n || !ArrastreAdmitido(a, i, x, y))
        return false;
    // Accepted steps keep x strictly increasing, so the point keeps its slot.
    a.poligonal[i][0] = x;
    a.poligonal[i][1] = y;
    bool recentrar = false;
    if (s.seccion_definida && n >= 2) {
        // Dragging the first point right past the current point would leave that point in no
        // segment, so it is first brought to the new start. In the opposite case, the last point
        // moving left past it, the search finds nothing and Recentrar puts it on the segment's
        // end.
        if (s.punto_seccion[0] < a.poligonal[0][0])
            s.punto_seccion[0] = a.poligonal[0][0];
        const int k = UltimoTramo(a, s.punto_seccion[0]);
        if (k >= 0)
            FijarTramo(s, k);
        // Moving either end of the current segment sends the current point to its new middle;
        // moving other points leaves its x alone.
        recentrar = i == s.segmento_seccion[0] || i == s.segmento_seccion[1];
    }
    TerminarEdicionArco(e, ef, recentrar);
    return true;
}

bool TerminarArrastreArco(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    // Kept to tell below whether the end of a section drag changed the segment: only then does
    // Recentrar go to the midpoint, otherwise it just holds the point within the ends.
    const int tramo_previo[2] = {s.segmento_seccion[0], s.segmento_seccion[1]};
    bool termino = false;

    if (a.arrastrando_punto) {
        a.arrastrando_punto = false;
        if (e.paso_cortes)
            *e.paso_cortes = e.paso_cortes_fino;
        termino = true;
    }
    if (s.arrastrando_seccion) {
        s.arrastrando_seccion = false;
        const int k = PrimerTramo(a, s.punto_seccion[0]);
        if (k >= 0)
            FijarTramo(s, k);
        termino = true;
    }
    if (a.punto_seleccionado >= 0) {
        // The point takes (x, y) only where a drag step could have put it; otherwise it keeps
        // its last accepted position.
        if (ArrastreAdmitido(a, a.punto_seleccionado, x, y)) {
            a.poligonal[a.punto_seleccionado][0] = x;
            a.poligonal[a.punto_seleccionado][1] = y;
        }
        // Cleared whether or not the last position was accepted, so later drag steps no longer
        // move the point.
        a.punto_seleccionado = -1;
        if (s.seccion_definida && TramoValido(a, s)) {
            const bool cambio = s.segmento_seccion[0] != tramo_previo[0] || s.segmento_seccion[1] != tramo_previo[1];
            Recentrar(a, s, cambio);
        }
        termino = true;
    }
    if (termino)
        TerminarEdicionArco(e, ef, false);
    return termino;
}

bool BorrarPuntoArco(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    if (!a.modo_poligonal)
        return false;
    const int n = Puntos(a);
    const int i = PuntoBajo(a, x, y);
    if (i < 0)
        return false;
    // Closes the gap by moving the later points down one slot; the slot freed at the end is then
    // zeroed.
    for (int j = i; j + 1 < n; ++j) {
        a.poligonal[j][0] = a.poligonal[j + 1][0];
        a.poligonal[j][1] = a.poligonal[j + 1][1];
    }
    a.poligonal[n - 1][0] = a.poligonal[n - 1][1] = 0.0f;
    const int m = n - 1;
    a.ctd_ptos = m;

    bool recentrar = false;
    const int k0 = s.segmento_seccion[0], k1 = s.segmento_seccion[1];
    // A deletion before the segment moves its indices down: segment 2-3 becomes 1-2 when point 0
    // goes. Deleting one of its ends joins the neighbours instead: without point 2, the new
    // segment 1-2 spans the former points 1 and 3.
    if (i < k0) {
        FijarTramo(s, k0 - 1);
    } else if (i <= k1) {
        FijarTramo(s, i == 0 ? 0 : i - 1);
        recentrar = true;
    }
    // The segment may now reach past the last point. With four points and segment 2-3, deleting
    // point 3 leaves three points, and the segment becomes 1-2.
    if (m <= s.segmento_seccion[1]) {
        FijarTramo(s, m - 2);
        recentrar = true;
    }
    // Under two points the finishing step drops the section.
    if (m < 2)
        recentrar = false;
    a.punto_seleccionado = -1;
    ef.Modificado();
    if (m == 0 && e.pasos) {
        e.pasos[0] = false;
        ef.PasosCambiados();
    }
    TerminarEdicionArco(e, ef, recentrar);
    return true;
}

bool AgregarMarcaNervio(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    const int nervio = NervioTrazable(e);
    if (nervio < 0)
        return false;
    const DatosLineaSeccion& s = *e.seccion;
    int& ctd = e.ctd_marcas_nervio[nervio];
    ctd = std::clamp(ctd, 0, CTD_MARCAS_NERVIO);
    // One slot fewer than the table holds may be filled, so the shift below has room for one more
    // mark.
    if (ctd >= MAX_MARCAS_NERVIO)
        return false;
    float d[2];
    DireccionMarcasSeccion(*e.arco, s, d);

    // Starts at -1 so that a crossing the menu does not fill in counts as none.
    int segmento_cruce[2] = {-1, -1};
    const int respuesta = ef.MenuInsertarMarca(segmento_cruce);
    if (e.marca_nervio_insertada)
        *e.marca_nervio_insertada = false;
    if (respuesta != 2 && respuesta != 3 && respuesta != 4)
        return false;

    // Answer 3 reads the first crossing and answer 4 the second. Crossing segment 1 with five
    // marks puts the new one in slot 2, between the old marks 1 and 2.
    int ranura = ctd;
    if (respuesta != 2) {
        const int tramo = segmento_cruce[respuesta - 3];
        // A crossing outside the traced marks cannot be: the mark goes after the last one.
        if (tramo >= 0 && tramo + 1 <= ctd)
            ranura = tramo + 1;
    }
    float (*marcas)[3] = e.marcas_nervio[nervio];
    // Runs from the end downwards so that no mark is overwritten before it has been copied.
    for (int j = ctd; j > ranura; --j)
        std::memcpy(marcas[j], marcas[j - 1], sizeof marcas[j]);
    marcas[ranura][0] = s.punto_seccion[0] + d[0] * x;
    marcas[ranura][1] = s.punto_seccion[1] + d[1] * x;
    marcas[ranura][2] = y;
    ++ctd;

    FijarPaso(e, ef, 1 + nervio, true);
    ef.Modificado();
    ef.RepintarVista();
    // Comes after the count was raised, because the receivers are sent the count as it stands.
    AvisarNervio(e, ef, nervio);
    return true;
}

bool BorrarMarcaNervio(EstadoArco& e, EfectosArco& ef, float x, float y)
{
    const int nervio = NervioTrazable(e);
    if (nervio < 0)
        return false;
    float d[2];
    DireccionMarcasSeccion(*e.arco, *e.seccion, d);
    const int j = MarcaBajo(e, nervio, d, x, y);
    if (j < 0)
        return false;
    int& ctd = e.ctd_marcas_nervio[nervio];
    // The menu opens only once a mark has been found under the pointer.
    switch (ef.MenuMarcas()) {
    case 1: {
        float (*marcas)[3] = e.marcas_nervio[nervio];
        for (int k = j; k + 1 < ctd; ++k)
            std::memcpy(marcas[k], marcas[k + 1], sizeof marcas[k]);
        --ctd;
        ef.Modificado();
        ef.RepintarVista();
        if (ctd == 0 && e.pasos) {
            e.pasos[1 + nervio] = false;
            ef.PasosCambiados();
        }
        AvisarNervio(e, ef, nervio);
        return true;
    }
    case 2:
        // Deleting all sets the count to 0 and leaves the marks table as it is; the signal buffer,
        // by contrast, is zeroed.
        ctd = 0;
        if (e.datos_nervio)
            std::fill(e.datos_nervio, e.datos_nervio + CTD_MARCAS_NERVIO * 3, 0.0f);
        ef.Modificado();
        FijarPaso(e, ef, 1 + nervio, false);
        ef.RepintarVista();
        if (e.datos_nervio) {
            ef.NervioCambiado(0, e.datos_nervio);
        } else {
            // Receivers still get a full-size array of zeros when there is no buffer; being
            // static, it outlives the call.
            static const float ceros[CTD_MARCAS_NERVIO * 3] = {};
            ef.NervioCambiado(0, ceros);
        }
        return true;
    default:
        return false;
    }
}

bool AvanzarPuntoSeccion(EstadoArco& e, EfectosArco& ef, int px)
{
    const DatosPoligonal& a = *e.arco;
    DatosLineaSeccion& s = *e.seccion;
    const int n = Puntos(a);
    if (!s.seccion_definida || n < 2)
        return false;
    if (!TramoValido(a, s))
        FijarTramo(s, std::clamp(s.segmento_seccion[0], 0, n - 2));
    const int k0 = s.segmento_seccion[0], k1 = s.segmento_seccion[1];
    const float* p = a.poligonal[k0];
    const float* q = a.poligonal[k1];
    // 500 px cover a whole segment. On a segment from x = 0 to 0.2 with the point at 0.05, px =
    // 100 gives t = 0.2 + 0.25 = 0.45, so x becomes 0.09.
    const double t = px / 500.0 + (double(s.punto_seccion[0]) - p[0]) / (double(q[0]) - p[0]);
    // The sign of px is tested too, so a step of 0 on a boundary does not change segment.
    if (t <= 0.0 && px < 0) {
        if (k0 == 0) {
            FijarPunto(s, a.poligonal[0]);
            FijarTramo(s, 0);
        } else {
            const float* r = a.poligonal[k0 - 1];
            FijarTramo(s, k0 - 1);
            // The point lands just inside the neighbouring segment, so the next step goes on from
            // there; the rest of the step is dropped. Going left from a boundary at 0.2 into a
            // segment starting at 0, x becomes 0.19998.
            s.punto_seccion[0] = 0.0001f * r[0] + 0.9999f * p[0];
            s.punto_seccion[1] = 0.0001f * r[1] + 0.9999f * p[1];
        }
    } else if (t >= 1.0 && px >= 1) {
        if (k1 + 1 < n) {
            const float* r = a.poligonal[k1 + 1];
            FijarTramo(s, k1);
            s.punto_seccion[0] = 0.9999f * q[0] + 0.0001f * r[0];
            s.punto_seccion[1] = 0.9999f * q[1] + 0.0001f * r[1];
        } else {
            // At the last point the movement stops, as it does at the first one above.
            FijarPunto(s, a.poligonal[n - 1]);
            FijarTramo(s, n - 2);
        }
    } else {
        s.punto_seccion[0] = static_cast<float>((1.0 - t) * p[0] + t * q[0]);
        s.punto_seccion[1] = static_cast<float>((1.0 - t) * p[1] + t * q[1]);
    }
    ef.Modificado();
    TerminarEdicionArco(e, ef, false);
    return true;
}

float SemilargoInicial(float escala_mm)
{
    // Written as a negated comparison so that NaN is caught as well as zero and negative scales.
    if (!(escala_mm > 0.0f) || !std::isfinite(escala_mm))
        return SEMILARGO_INICIAL;
    // A scale of 0.01 gives 0.025, while 0.2 would give 0.5 and is held at 0.25.
    return std::clamp(SEMILARGO_INICIAL_MM * escala_mm, SEMILARGO_MINIMO, SEMILARGO_MAXIMO);
}

bool CambiarSemilargo(EstadoArco& e, EfectosArco& ef, int px)
{
    DatosLineaSeccion& s = *e.seccion;
    const double d = px / 1000.0;
    // A step that would leave the range leaves the value.
    const auto paso = [d](float h) {
        // The 1e-6 lets a step that should land on the limit pass despite rounding, and the min
        // then holds it there. From 0.24, px = 20 would give 0.26, so the value stays 0.24.
        if (d > 0.0 && h + d <= SEMILARGO_MAXIMO + 1e-6)
            return static_cast<float>(std::min(h + d, double(SEMILARGO_MAXIMO)));
        if (d < 0.0 && h + d >= SEMILARGO_MINIMO - 1e-6)
            return static_cast<float>(std::max(h + d, double(SEMILARGO_MINIMO)));
        return h;
    };
    // Both halves take the result computed from the first one, so they stay equal; the panoramic
    // value steps on its own.
    s.semilargo_seccion[0] = s.semilargo_seccion[1] = paso(s.semilargo_seccion[0]);
    s.semilargo_panoramica = paso(s.semilargo_panoramica);
    ef.Modificado();
    TerminarEdicionArco(e, ef, false);
    return true;
}

bool EditarArco(EstadoArco& e, EfectosArco& ef, int op, bool en_seccion, int px, float x, float y)
{
    // Only the two records needed by all operations are checked here; the nerve arrays are checked
    // in NervioTrazable and the optional pointers where they are used.
    if (!e.arco || !e.seccion)
        return false;
    switch (op) {
    case OP_ARCO_PRESION:
        return en_seccion ? AgregarMarcaNervio(e, ef, x, y) : PresionarArco(e, ef, x, y);
    case OP_ARCO_ARRASTRE:
        // Drag steps coming from the cross-section view are refused, because marks there are added
        // and deleted but not dragged.
        return !en_seccion && ArrastrarArco(e, ef, x, y);
    case OP_ARCO_FIN_ARRASTRE:
        return !en_seccion && TerminarArrastreArco(e, ef, x, y);
    case OP_ARCO_BORRAR:
        return en_seccion ? BorrarMarcaNervio(e, ef, x, y) : BorrarPuntoArco(e, ef, x, y);
    case OP_ARCO_AVANZAR:
        return AvanzarPuntoSeccion(e, ef, px);
    case OP_ARCO_SEMILARGO:
        return CambiarSemilargo(e, ef, px);
    default:
        return false;
    }
}
