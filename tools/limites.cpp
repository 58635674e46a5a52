/*
 * Turns a press into the limit line or rotation handle it grabs, and drag or timer steps into new
 * limits and angles. The grab functions only read the limits; the drag functions take the grabbed
 * index back, write the caller's array in place and report through Anotar what really changed.
 * Nothing is remembered between calls, so the caller holds the index, the array and the angles.
 */
#include "tools/limites.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCercaLinea = 0.1f;
constexpr float kBordeManijas = 1.06f;

// One line of a framing view's grab table: the line `limite` with partner `pareja`, crossed by
// the press's y (`por_y`) or x; its grab lies around the middle of limits (medio_a, medio_b)
// along the other coordinate; `esquina` adds the x < 1.06 and y < 1.06 bound.
struct LineaMarco {
    int limite, pareja;
    bool por_y;
    int medio_a, medio_b;
    bool esquina;
};

// Rows in the order they are tried (a later hit wins).
const LineaMarco kLineasXY[] = {
    {2, 3, true, 0, 1, true},
    {3, 2, true, 0, 1, false},
    {0, 1, false, 2, 3, true},
    {1, 0, false, 2, 3, false},
};
const LineaMarco kLineasYZ[] = {
    {4, 5, true, 2, 3, true},
    {5, 4, true, 2, 3, false},
    {2, 3, false, 4, 5, false},
    {3, 2, false, 4, 5, false},
};
const LineaMarco kLineasXZ[] = {
    {4, 5, true, 0, 1, true},
    {5, 4, true, 0, 1, false},
    {0, 1, false, 4, 5, true},
    {1, 0, false, 4, 5, false},
};

// Timer states of the right and upper rotation handles by framing view.
const int kEstadoManijas[3][2] = {{3, 2}, {4, 5}, {7, 6}};

// The comparison with the partner is strict, so a press halfway between two close lines takes
// neither. With y limits 0.06 and 0.0, y = 0.04 can only take the maximum.
bool LineaCerca(const LineaMarco& l, const float L[CTD_LIMITES], float x, float y)
{
    const float a = l.por_y ? y : x;   // across the line
    const float b = l.por_y ? x : y;   // along it
    const float d = std::fabs(a - L[l.limite]);
    const float medio = (L[l.medio_a] + L[l.medio_b]) / 2.0f;
    if (!(d < kCercaLinea && std::fabs(b - medio) < kCercaLinea && d < std::fabs(a - L[l.pareja])))
        return false;
    return !l.esquina || (x < kBordeManijas && y < kBordeManijas);
}

bool Entre(float v, float desde, float hasta)
{
    return v >= desde && v <= hasta;
}

void Anotar(CambiosLimites* c, int limite, float antes, float valor)
{
    // An unchanged value is left out, so callers must pass the old value read before the limit is
    // overwritten. The count guard keeps writes inside the two-entry arrays.
    if (valor == antes || c->ctd >= 2)
        return;
    c->limite[c->ctd] = limite;
    c->valor[c->ctd] = valor;
    ++c->ctd;
}

// Whether dragging z limit `limite` to raw coordinate m leaves fewer than the minimum slices
// between m and the partner.
bool PocasRodajas(int limite, const float L[CTD_LIMITES], const float caja[6], int rodajas, float m)
{
    const double alto = double(caja[5]) - double(caja[2]);
    if (!(alto > 0.0))
        return true;
    // Signed, so a coordinate past the partner counts as too few. With 512 slices over z -1..1 and
    // the minimum at -0.5, m = 0.5 gives 256 and passes, while m = 0.4 gives 230.4 and is refused.
    const double entre = limite == 4 ? double(m) - double(L[5]) : double(L[4]) - double(m);
    // trunc(t) <= 255 exactly when t < 256, negative t included.
    return double(rodajas) * entre / alto < double(RODAJAS_MINIMAS_Z);
}

// v within [lo, hi]; an inverted range gives hi.
float Acotar(float v, float lo, float hi)
{
    // Not std::clamp, whose behaviour is undefined when lo > hi.
    return std::min(std::max(v, lo), hi);
}

float Paso(const float caja[6], int eje, int cuenta)
{
    return cuenta > 0 ? (caja[eje + 3] - caja[eje]) / float(cuenta) : 0.0f;
}

} // namespace

AgarreMarco AgarrarEnMarco(int tipo_vista, const float limites[CTD_LIMITES], bool es_protesis, float x, float y)
{
    AgarreMarco r;
    const LineaMarco* lineas = nullptr;
    switch (tipo_vista) {
    case 1: lineas = kLineasXY; break;
    case 2: lineas = kLineasYZ; break;
    case 3: lineas = kLineasXZ; break;
    // Any other kind leaves here, which also keeps the index tipo_vista - 1 below within the three
    // rows of kEstadoManijas.
    default: return r;
    }
    for (int k = 0; k < 4; ++k)
        if (LineaCerca(lineas[k], limites, x, y))
            r.limite = lineas[k].limite;
    if (es_protesis)
        return r;
    if (tipo_vista == 2 && std::fabs(y - limites[LIMITE_SEPARACION]) < kCercaLinea && x > 0.85f && x < 0.95f)
        r.limite = LIMITE_SEPARACION;
    if (Entre(x, 1.06f, 1.14f) && Entre(y, 0.93f, 1.0f))
        r.estado_reloj = kEstadoManijas[tipo_vista - 1][0];
    if (Entre(x, 0.93f, 1.0f) && Entre(y, 1.06f, 1.14f))
        r.estado_reloj = kEstadoManijas[tipo_vista - 1][1];
    return r;
}

float AlturaMarcadorSeccion(float corte)
{
    return corte > 0.0f ? -0.5f : 0.5f;
}

int AgarrarEnPanoramica(const float limites[CTD_LIMITES], bool separacion_visible, float pos_corte, float x,
                        float y)
{
    constexpr float kCerca = 0.2f;
    int r = -1;
    if (std::fabs(y - limites[4]) < kCerca && std::fabs(x) < kCerca)
        r = 4;
    if (separacion_visible && std::fabs(y - limites[LIMITE_SEPARACION]) < kCerca && std::fabs(x + 0.5f) < kCerca)
        r = LIMITE_SEPARACION;
    if (std::fabs(x - pos_corte) < kCerca && std::fabs(y - AlturaMarcadorSeccion(limites[4])) < kCerca)
        r = LIMITE_MARCADOR_SECCION;
    return r;
}

int GiroDeEstado(int estado)
{
    // The right handle's states in kEstadoManijas (3, 4, 7) all turn +1 and the upper one's (2, 5,
    // 6) all -1, whichever the view.
    switch (estado) {
    case 2: return -1;
    case 3: return 1;
    case 4: return 1;
    case 5: return -1;
    case 6: return -1;
    case 7: return 1;
    default: return 0;
    }
}

int RotacionTrasPaso(AccionReloj eje, int angulo, int estado)
{
    if (AccionDeReloj(estado) != eje || GiroDeEstado(estado) == 0)
        return angulo;
    return std::clamp(angulo + GiroDeEstado(estado), -ROTACION_MAXIMA_MARCO, ROTACION_MAXIMA_MARCO);
}

CambiosLimites ArrastrarEnMarco(int tipo_vista, int limite, float limites[CTD_LIMITES], const float caja[6],
                                const int dims[3], bool es_protesis, float vx, float vy)
{
    CambiosLimites c;
    if (limite < 0 || limite >= CTD_LIMITES)
        return c;
    float* L = limites;
    float m = vy;
    if (limite <= 1 || (limite <= 3 && tipo_vista != 1))
        m = vx;
    const int eje = limite <= 1 ? 0 : (limite <= 3 ? 1 : 2);
    const float lo = caja[eje], hi = caja[eje + 3];
    float v = Acotar(m, lo, hi);
    // The separation plane must leave before the pair arithmetic: index 6 is even and would take
    // 7, past the end of the array, as its partner.
    if (limite == LIMITE_SEPARACION) {
        Anotar(&c, limite, L[limite], v);
        L[limite] = v;
        return c;
    }
    if ((limite == 4 || limite == 5) && PocasRodajas(limite, L, caja, dims[2], m))
        return c;

    // The pair: maximum at even index, minimum after it.
    const bool maximo = limite % 2 == 0;
    const int pareja = maximo ? limite + 1 : limite - 1;
    const int cuenta = eje == 0 ? dims[1] : (eje == 1 ? dims[0] : dims[2]);
    const float paso = Paso(caja, eje, cuenta);
    // With 100 columns over x -1..1 the step is 0.02: a maximum dragged to 0.1 against a minimum
    // of 0.3 stops at 0.32.
    if (maximo && v <= L[pareja])
        v = L[pareja] + paso;
    else if (!maximo && v >= L[pareja])
        v = L[pareja] - paso;

    const float antes = L[limite], antes_pareja = L[pareja];
    if (!es_protesis) {
        L[limite] = v;
        Anotar(&c, limite, antes, v);
        return c;
    }
    // The width comes from the old values, before either is written. On x in a box 0..1 with the
    // pair at 0.5 and 0.1, dragging the maximum to 0.2 wants the partner at -0.2; it is clamped to
    // 0, and the maximum ends at 0.4, not 0.2.
    const float ancho = maximo ? L[limite] - L[pareja] : L[pareja] - L[limite];
    float p = Acotar(maximo ? v - ancho : v + ancho, lo, hi);
    if (eje == 2) {
        if (maximo && v <= p)
            p = v - paso;
        else if (!maximo && p <= v)
            p = v + paso;
    }
    L[pareja] = p;
    L[limite] = maximo ? p + ancho : p - ancho;
    Anotar(&c, limite, antes, L[limite]);
    Anotar(&c, pareja, antes_pareja, L[pareja]);
    return c;
}

CambiosLimites ArrastrarEnPanoramica(int limite, float limites[CTD_LIMITES], const float caja[6], float vy)
{
    CambiosLimites c;
    if (limite != 4 && limite != LIMITE_SEPARACION)
        return c;
    const float v = Acotar(vy, caja[2], caja[5]);
    Anotar(&c, limite, limites[limite], v);
    limites[limite] = v;
    return c;
}

void AjustarATramo(float p[2], const float a[2], const float b[2])
{
    // Both coordinates are replaced, so the point lands on the segment's end: with a = (0, 1), the
    // point (-0.5, 3) becomes (0, 1).
    const float* q = p[0] < a[0] ? a : (p[0] > b[0] ? b : nullptr);
    if (q) {
        p[0] = q[0];
        p[1] = q[1];
    }
}

float FraccionSeparacion(float limite_separacion, const float caja[6])
{
    const float alto = caja[5] - caja[2];
    // For z -1..1 a plane at 0.5 gives 1.5 / 2 = 0.75; a plane outside the box would fall outside
    // 0..1.
    return alto > 0.0f ? (limite_separacion - caja[2]) / alto : 0.0f;
}
