/*
 * Carves implant and pin channels into a guide volume, builds their seats and checks the outcome,
 * working with cylinders in voxel units. PerforarCanalesImplantes empties the list and runs
 * Perforar, which fills seats, empties rooms and holes, drops loose seat material and only then
 * measures what is left. Grey values carry the state between these steps: 0 is empty, h is guide
 * and h + 1 is seat. CrearVolumenGuiaProtesis first reduces the volume to 0 and h, and
 * ConstruirMallaGuia meshes a volume with its channels. The remaining functions load the
 * prosthesis volume and word the findings for messages.
 */
#include "guide/guia_protesis.h"

#include "guide/guia_limites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>

#include <QStringList>

namespace {

// Packs a voxel into one key, with 21 bits each for row and column. Keys are distinct while
// coordinates are not negative and row and column stay below 2097152. Voxel (0, 2, 3) gives 2 *
// 2097152 + 3 = 4194307.
long long Clave(int s, int f, int c)
{
    return (static_cast<long long>(s) << 42) ^ (static_cast<long long>(f) << 21) ^ c;
}

// The factors are widened before multiplying so that large volumes do not overflow an int. Nothing
// checks the range here; callers pass coordinates already inside the volume.
size_t Indice(const VolumenGuia& v, int s, int f, int c)
{
    return (static_cast<size_t>(s) * static_cast<size_t>(v.filas) + static_cast<size_t>(f))
               * static_cast<size_t>(v.columnas)
           + static_cast<size_t>(c);
}

bool VolumenValido(const VolumenGuia& v)
{
    return v.datos && v.rodajas > 0 && v.filas > 0 && v.columnas > 0;
}

// The box of a cylinder, widened by rv and clamped to the volume; false when empty or
// degenerate.
struct Cilindro
{
    // AB is B - A and largo2 its squared length, which Medir divides by. lo and hi are inclusive
    // voxel bounds.
    double A[3], B[3], AB[3], largo2, rv;
    int lo[3], hi[3];
};

bool PrepararCilindro(const VolumenGuia& v, const float A[3], const float B[3], float rv,
                      Cilindro& k)
{
    if (!VolumenValido(v) || !std::isfinite(rv))
        return false;
    const int n[3] = {v.rodajas, v.filas, v.columnas};
    k.largo2 = 0.0;
    k.rv = rv;
    for (int e = 0; e < 3; ++e) {
        if (!std::isfinite(A[e]) || !std::isfinite(B[e]))
            return false;
        k.A[e] = A[e];
        k.B[e] = B[e];
        k.AB[e] = k.B[e] - k.A[e];
        k.largo2 += k.AB[e] * k.AB[e];
        // Rounding outward also covers the extra half voxel that the callers accept around the
        // radius. With A at 10.2, B at 14.7 and rv 3.1 the bounds are floor(7.1) = 7 and
        // ceil(17.8) = 18, while the reach of rv + 0.5 goes from 6.6 to 18.3 and holds no other
        // whole coordinate.
        const double lo = std::floor(std::min(k.A[e], k.B[e]) - std::fabs(k.rv));
        const double hi = std::ceil(std::max(k.A[e], k.B[e]) + std::fabs(k.rv));
        // Checked and limited as doubles before the casts, so a far-off cylinder never converts an
        // out-of-range value to int.
        if (hi < 0.0 || lo > n[e] - 1)
            return false;
        k.lo[e] = static_cast<int>(std::max(lo, 0.0));
        k.hi[e] = static_cast<int>(std::min(hi, static_cast<double>(n[e] - 1)));
    }
    // A and B at the same point give no axis, and Medir would divide by zero.
    return k.largo2 > 0.0;
}

// Parameter, foot and distance of voxel P; false when t is outside 0..1.
bool Medir(const Cilindro& k, const double P[3], double& t, double F[3], double& d)
{
    // Projects P on the axis. From (0,0,0) to (10,0,0), P = (4,3,0) gives t = 40 / 100 = 0.4, foot
    // (4,0,0) and distance 3. Because t must stay within 0..1 the ends are flat: a voxel just past
    // an end is outside even when it is close to the axis.
    t = ((P[0] - k.A[0]) * k.AB[0] + (P[1] - k.A[1]) * k.AB[1] + (P[2] - k.A[2]) * k.AB[2])
        / k.largo2;
    if (t < 0.0 || t > 1.0)
        return false;
    double d2 = 0.0;
    for (int e = 0; e < 3; ++e) {
        F[e] = k.A[e] + t * k.AB[e];
        d2 += (P[e] - F[e]) * (P[e] - F[e]);
    }
    d = std::sqrt(d2);
    return true;
}

double Distancia(const double a[3], const double b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1])
                     + (a[2] - b[2]) * (a[2] - b[2]));
}

// Visits the voxels of the box whose foot lies on the axis, without testing the radius: the box
// corners arrive as well, so each visitor has to compare d itself. The order is slice, row,
// column, and a visitor that writes to the volume sees its own earlier writes.
template <class Visita>
void Recorrer(const Cilindro& k, Visita visita)
{
    for (int s = k.lo[0]; s <= k.hi[0]; ++s)
        for (int f = k.lo[1]; f <= k.hi[1]; ++f)
            for (int c = k.lo[2]; c <= k.hi[2]; ++c) {
                const double P[3] = {double(s), double(f), double(c)};
                double t, F[3], d;
                if (Medir(k, P, t, F, d))
                    visita(s, f, c, P, t, F, d);
            }
}

// Unit direction from F to P (zero on the axis).
void Direccion(const double P[3], const double F[3], double d, double c[3])
{
    // On the axis there is no direction, and dividing by d would give NaN; with zeros, a point
    // built as foot + radius * direction stays at the foot.
    for (int e = 0; e < 3; ++e)
        c[e] = d > 0.0 ? (P[e] - F[e]) / d : 0.0;
}

// Value at the floored position Q, -1 outside the volume.
int ValorEn(const VolumenGuia& v, const double Q[3])
{
    const int n[3] = {v.rodajas, v.filas, v.columnas};
    int i[3];
    for (int e = 0; e < 3; ++e) {
        const double q = std::floor(Q[e]);
        // Written as a negated range so that a NaN also counts as outside.
        if (!(q >= 0.0 && q < n[e]))
            return -1;
        i[e] = static_cast<int>(q);
    }
    return v.datos[Indice(v, i[0], i[1], i[2])];
}

// Walk from `desde` to `hasta` with f = primero, primero + paso, ... up to 1.
template <class Ver>
void Caminar(const double desde[3], const double hasta[3], double primero, double paso, Ver ver)
{
    // A step of zero or NaN would never reach 1, and the loop would not end.
    if (!(paso > 0.0))
        return;
    for (long long i = 0;; ++i) {
        // Multiplied out from i rather than summed, so rounding does not build up; the 1e-9 below
        // still lets the last step at 1 through.
        const double f = primero + static_cast<double>(i) * paso;
        if (f > 1.0 + 1e-9)
            return;
        double Q[3];
        for (int e = 0; e < 3; ++e)
            Q[e] = desde[e] + f * (hasta[e] - desde[e]);
        if (ver(Q))
            return;
    }
}

// Whether material (h or more) lies inside the cylinder, off its wall's half voxel.
bool HayMaterialDentro(const VolumenGuia& v, const float A[3], const float B[3], float rv, int h)
{
    // A cylinder that misses the volume counts as having no material, which is one of the ways the
    // search in Perforar comes to its end.
    Cilindro k;
    if (!PrepararCilindro(v, A, B, rv, k))
        return false;
    h = AcotarUmbralGuia(h);
    bool hay = false;
    Recorrer(k, [&](int s, int f, int c, const double*, double, const double*, double d) {
        // The same limit as the emptied zone of VaciarCilindroGuia, so what is found here is what
        // emptying this cylinder would remove.
        hay = hay || (d <= k.rv - 0.5 && v.datos[Indice(v, s, f, c)] >= h);
    });
    return hay;
}

void PuntoFloat(const double p[3], float out[3])
{
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(p[e]);
}

// Mode 2 fills seats by reading the element, so it requires one as soon as there is an implant or
// a pin. A count of zero is fine with a null array.
bool MarcoValido(const VolumenGuia& v, const MarcoCanales& m)
{
    if (!VolumenValido(v))
        return false;
    if (m.ctd_implantes < 0 || (m.ctd_implantes > 0 && !m.implantes))
        return false;
    if (m.ctd_clips < 0 || (m.ctd_clips > 0 && !m.clips))
        return false;
    if (m.modo_acople == 2 && (m.ctd_implantes > 0 || m.ctd_clips > 0) && !m.elemento)
        return false;
    return std::isfinite(m.escala_mm);
}

// Voxels of a columnas x filas x rodajas volume per world unit: its largest count over its
// box's width on that axis, each voxel drawn over 1/n of the box (the coupling only turns and
// shifts it). The carved volume's own size, whatever the patient's.
double VoxelesPorUnidad(const MarcoVoxelMundo& marco, int columnas, int filas, int rodajas)
{
    // Counts in the box's axis order: columns, rows, slices. With 400 columns as the largest count
    // and a box 2 units wide on that axis the result is 200 voxels per unit. A box without width
    // gives 0.
    const int n[3] = {columnas, filas, rodajas};
    const int e = int(std::max_element(n, n + 3) - n);
    const double ancho = std::fabs(double(marco.caja_volumen[e + 3]) - marco.caja_volumen[e]);
    return ancho > 0.0 ? n[e] / ancho : 0.0;
}

// The holes along each axis, in mm from the implant's centre (towards its head) or the pin's
// position: the carving empties them, the plan's check reads their sleeve's part.
constexpr double AGUJERO_IMPLANTE_DESDE_MM = 1.0;   // past the head: + the implant's half length
// Measured past the head, so half the implant's length is added: with a length of 10 the hole ends
// at 5 + 10 = 15 mm from the centre.
constexpr double AGUJERO_IMPLANTE_HASTA_MM = 10.0;
// Along the pin's own axis with its position at 0, so the hole is 16.5 mm long.
constexpr double AGUJERO_PIN_DESDE_MM = -6.5;
constexpr double AGUJERO_PIN_HASTA_MM = 10.0;
constexpr double DIAMETRO_AGUJERO_PIN_MM = 3.6;
// How far past a hole's inner end its drill axis is followed.
constexpr double ALCANCE_CANAL_CIEGO_MM = 20.0;

// In mm. Perforar and ChoquesCanales both call it, so the clash check uses the radius that is
// really carved. Sleeve 1 with a clearance of 0.1 gives (6.14 + 0.1) / 2 = 3.12.
double RadioAgujeroImplante(const RegistroImplante& imp, const MarcoCanales& m)
{
    return (DiametroBuje(imp.buje) + m.holgura_implante_mm) / 2.0;
}

double RadioAgujeroPin(const MarcoCanales& m)
{
    return (m.holgura_clip_mm + DIAMETRO_AGUJERO_PIN_MM) / 2.0;
}

// Material (h or more) met on the axis from `desde` towards `hacia` (voxel units), in voxels:
// the run that starts within a voxel of `desde`, 0 when none; the walk reads the nearest voxel
// every quarter voxel.
double MaterialEnEje(const VolumenGuia& v, int h, const float desde[3], const float hacia[3])
{
    // Material that begins more than a voxel away is taken as separate from the hole and not
    // counted. If the samples from 0.75 to 2.75 are material, 9 of them add up to 2.25 voxels.
    double dir[3], largo = 0;
    for (int e = 0; e < 3; ++e) {
        dir[e] = double(hacia[e]) - desde[e];
        largo += dir[e] * dir[e];
    }
    largo = std::sqrt(largo);
    // Catches coincident points, which have no direction, and NaN.
    if (!(largo > 0))
        return 0;
    constexpr double paso = 0.25;
    double material = 0;
    for (double t = paso; t <= largo; t += paso) {
        double Q[3];
        // ValorEn floors, so half a voxel is added to read the nearest one.
        for (int e = 0; e < 3; ++e)
            Q[e] = desde[e] + dir[e] / largo * t + 0.5;
        const int x = ValorEn(v, Q);
        // Outside the volume ValorEn gives -1, which counts as no material and so ends a run at
        // the volume's face.
        if (x >= h)
            material += paso;
        else if (material > 0 || t >= 1.0)
            break;
    }
    return material;
}

// Shortest distance between the segments pq and rs.
double DistanciaSegmentos(const double p[3], const double q[3], const double r[3], const double s[3])
{
    // Finds the nearest points p + sc * d1 and r + tc * d2, with sc and tc kept within 0..1. For
    // (0,0,0)-(10,0,0) and (5,3,-5)-(5,3,5), a = c = 100, b = 0, d = -50 and f = 50; both
    // parameters come out at 0.5 and the distance is 3.
    double d1[3], d2[3], w[3];
    for (int e = 0; e < 3; ++e) {
        d1[e] = q[e] - p[e];
        d2[e] = s[e] - r[e];
        w[e] = p[e] - r[e];
    }
    auto punto = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double a = punto(d1, d1), b = punto(d1, d2), c = punto(d2, d2), d = punto(d1, w), f = punto(d2, w);
    double sc = 0, tc = 0;
    // A segment shrunk to a point has no direction to divide by, so these branches fix its
    // parameter at 0 and project it on the other segment.
    if (a <= 1e-12 && c <= 1e-12) {
        sc = tc = 0;
    } else if (a <= 1e-12) {
        tc = std::clamp(f / c, 0.0, 1.0);
    } else if (c <= 1e-12) {
        sc = std::clamp(-d / a, 0.0, 1.0);
    } else {
        const double den = a * c - b * b;
        // Parallel segments make den vanish; any sc then serves as a start, and the adjustment of
        // tc below finds the right pair.
        sc = den > 1e-12 * a * c ? std::clamp((b * f - c * d) / den, 0.0, 1.0) : 0.0;
        tc = (b * sc + f) / c;
        // Once tc is held at an end, the nearest point on the first segment moves, so sc has to be
        // worked out again for that end.
        if (tc < 0) {
            tc = 0;
            sc = std::clamp(-d / a, 0.0, 1.0);
        } else if (tc > 1) {
            tc = 1;
            sc = std::clamp((b - d) / a, 0.0, 1.0);
        }
    }
    double d2m = 0;
    for (int e = 0; e < 3; ++e) {
        const double x = w[e] + sc * d1[e] - tc * d2[e];
        d2m += x * x;
    }
    return std::sqrt(d2m);
}

// A seat as the check reads it: the cylinder from A to B (voxel units), its outside and its
// hole's radius; a sleeve's seat is entered from its B end.
struct Asiento
{
    // For a sleeve A is at the implant's head and B is 9 mm further out. Both radii are in voxels.
    float A[3], B[3];
    float radio = 0, radio_agujero = 0;
    bool pin = false;
    int indice = 0;
};

// Seat material (h + 1) not joined through faces to other material (h or more, not h + 1)
// becomes 0; returns how many voxels, -1 with nothing touched when the marks of the joined
// voxels find no room (the walk's own list throws std::bad_alloc).
long long QuitarAsientosSueltos(const VolumenGuia& v, int h)
{
    // A flood fill from the guide into the seats. With h = 127 the row 127, 128, 128, 0, 128 keeps
    // the first two 128s, the second through the first, and clears the last, returning 1.
    const int n[3] = {v.rodajas, v.filas, v.columnas};
    const size_t total = size_t(n[0]) * size_t(n[1]) * size_t(n[2]);
    const unsigned char asiento = static_cast<unsigned char>(h + 1);
    std::vector<uint8_t> unido;
    // The marks rely on the zeros this reservation promises.
    if (!reservar_volumen_guia(unido, total))
        return -1;
    std::vector<size_t> pila;
    const size_t paso[3] = {size_t(n[1]) * size_t(n[2]), size_t(n[2]), 1};
    // The face neighbours of voxel i at (s, f, c), in the volume.
    auto vecinos = [&](size_t i, auto ver) {
        // Splits the index back into slice, row and column, so that a step at the end of a row
        // does not wrap into the next one.
        const int p[3] = {int(i / paso[0]), int((i / paso[1]) % size_t(n[1])), int(i % size_t(n[2]))};
        for (int e = 0; e < 3; ++e) {
            if (p[e] > 0)
                ver(i - paso[e]);
            if (p[e] + 1 < n[e])
                ver(i + paso[e]);
        }
    };
    // The starting points are seat voxels with guide material on a face. Another seat voxel does
    // not count, or two loose seats in contact would hold each other up.
    for (size_t i = 0; i < total; ++i) {
        if (v.datos[i] != asiento)
            continue;
        bool junto = false;
        vecinos(i, [&](size_t w) { junto = junto || (v.datos[w] >= h && v.datos[w] != asiento); });
        if (junto) {
            unido[i] = 1;
            pila.push_back(i);
        }
    }
    while (!pila.empty()) {
        const size_t i = pila.back();
        pila.pop_back();
        vecinos(i, [&](size_t w) {
            if (v.datos[w] == asiento && !unido[w]) {
                // Marked on pushing rather than on popping, so that a voxel enters the list only
                // once. The explicit list avoids deep recursion in large seats.
                unido[w] = 1;
                pila.push_back(w);
            }
        });
    }
    long long quitados = 0;
    // Cleared only when the spreading is over, since until then an unmarked voxel may still prove
    // to be joined.
    for (size_t i = 0; i < total; ++i)
        if (v.datos[i] == asiento && !unido[i]) {
            v.datos[i] = 0;
            ++quitados;
        }
    return quitados;
}

// The seat's wall across the axis in slabs a voxel thick: a slab holds the sleeve when the
// guide's material (h or more) is at least half of its ring (hole radius + 0.5 < d <= radius +
// 0.5; a seat at the guide's edge keeps its wall on the guide's side). False, with `fallo`
// filled, when the slabs that hold run shorter than ASIENTO_MINIMO_MM; a sleeve's run starts at
// the last slab with voxels in the volume.
bool AsientoHecho(const VolumenGuia& v, int h, const Asiento& a, double voxeles_mm, const unsigned char* elemento,
                  int umbral, AsientoFallido& fallo)
{
    Cilindro k;
    const float fuera = a.radio + 0.5f;
    // The early exits below report this default: outside the guide with 0 mm of wall.
    fallo = AsientoFallido{a.pin, a.indice, MotivoAsiento::FueraDeLaGuia, 0.0f};
    if (!PrepararCilindro(v, a.A, a.B, fuera, k))
        return false;
    const double largo = std::sqrt(k.largo2);
    // Whole slabs only. An axis of 9.6 voxels has 9, and a voxel at t = 0.95 falls at 9.12, past
    // the last one, and is ignored.
    const int rodajas = static_cast<int>(std::floor(largo));
    if (rodajas < 1)
        return false;
    std::vector<int> anillo(size_t(rodajas), 0), guia(size_t(rodajas), 0);
    long long en_modelo = 0, sin_guia = 0;
    Recorrer(k, [&](int s, int f, int c, const double*, double t, const double*, double d) {
        const int r = static_cast<int>(std::floor(t * largo));
        if (r >= rodajas || d <= a.radio_agujero + 0.5 || d > fuera)
            return;
        const size_t i = Indice(v, s, f, c);
        ++anillo[size_t(r)];
        if (v.datos[i] >= h) {
            ++guia[size_t(r)];
            return;
        }
        ++sin_guia;
        // elemento is null outside mode 2; en_modelo then stays 0 and the default reason stands.
        en_modelo += elemento && elemento[i] >= umbral;
    });
    // At least half the ring: of 40 voxels, 20 are enough. A slab without voxels in the volume
    // never holds.
    auto entera = [&](int r) { return anillo[size_t(r)] > 0 && 2 * guia[size_t(r)] >= anillo[size_t(r)]; };
    int mejor = 0;
    // A pin's longest run may lie anywhere along the seat. A sleeve goes in from B, so its run has
    // to start at that end and stops at the first slab that fails.
    if (a.pin) {
        for (int r = 0, racha = 0; r < rodajas; ++r) {
            racha = entera(r) ? racha + 1 : 0;
            mejor = std::max(mejor, racha);
        }
    } else {
        // From the top end inside the volume: a seat that runs out of the carved volume is
        // read from the volume's face.
        int r = rodajas - 1;
        while (r >= 0 && anillo[size_t(r)] == 0)
            --r;
        for (; r >= 0 && entera(r); --r)
            ++mejor;
    }
    fallo.pared_mm = static_cast<float>(mejor / voxeles_mm);
    // The small margin absorbs rounding when the run measures exactly the minimum.
    if (mejor / voxeles_mm >= ASIENTO_MINIMO_MM - 1e-6)
        return true;
    // The element is blamed when it holds more than half of the missing wall: 30 of 50 empty ring
    // voxels name it, 25 of 50 do not.
    if (2 * en_modelo > sin_guia)
        fallo.motivo = MotivoAsiento::DentroDelModelo;
    return false;
}
} // namespace

// An index outside 0..2 falls back to the middle diameter, 6.14.
float DiametroBuje(int buje)
{
    static const float diametros[3] = {4.8f, 6.14f, 7.15f};
    return buje >= 0 && buje <= 2 ? diametros[buje] : diametros[1];
}

// Keeping h at 1 or more stops empty voxels from passing as material, and keeping it at 254 or
// less leaves 255 for h + 1 in a byte.
int AcotarUmbralGuia(int u)
{
    return std::clamp(u, 1, 254);
}

// voxeles, puntos and indice_ describe the same entries by position, so they must be emptied
// together. sin_memoria is not touched here; PerforarCanalesImplantes sets it once the run ends.
void ListaBordesCanal::Vaciar()
{
    voxeles.clear();
    puntos.clear();
    canales.clear();
    asientos_fallidos.clear();
    choques.clear();
    ciegos.clear();
    voxeles_sueltos = 0;
    indice_.clear();
}

// Gives a position valid in both voxeles and puntos, or -1.
int ListaBordesCanal::Buscar(int s, int f, int c) const
{
    const auto it = indice_.find(Clave(s, f, c));
    return it == indice_.end() ? -1 : it->second;
}

// Does not look for repeats: callers ask Buscar first. When the list is full it refuses and
// changes nothing; the trace is printed once, as the last place is taken.
bool ListaBordesCanal::Agregar(int s, int f, int c, const float punto[3], const char* traza)
{
    if (Cantidad() >= CTD_MAX_VOXELES_BORDE)
        return false;
    // Uses the count before the insertions below, which is the position the new entry is about to
    // take.
    indice_.emplace(Clave(s, f, c), Cantidad());
    voxeles.push_back({s, f, c});
    puntos.push_back({punto[0], punto[1], punto[2]});
    if (Cantidad() == CTD_MAX_VOXELES_BORDE && traza)
        std::printf("%s\n", traza);
    return true;
}

// Splits the voxels by distance: with rv = 3, one at 2.4 is emptied, one at 2.8 keeps its material
// and gets a point on the wall, and one at 3.6 is left alone.
void VaciarCilindroGuia(const VolumenGuia& v, const float A[3], const float B[3], float rv, int h,
                        ListaBordesCanal& lista)
{
    Cilindro k;
    if (!PrepararCilindro(v, A, B, rv, k))
        return;
    // Recorded whenever the cylinder meets the volume, even if no material is found in it.
    // Perforar adds the owner afterwards.
    lista.canales.push_back(CanalGuia{{A[0], A[1], A[2]}, {B[0], B[1], B[2]}, rv});
    h = AcotarUmbralGuia(h);
    Recorrer(k, [&](int s, int f, int c, const double P[3], double, const double F[3], double d) {
        unsigned char& vox = v.datos[Indice(v, s, f, c)];
        if (d <= k.rv - 0.5) {
            vox = 0;
            return;
        }
        if (d > k.rv + 0.5 || vox < h)
            return;
        double dir[3], enB[3], enA[3], enF[3];
        Direccion(P, F, d, dir);
        for (int e = 0; e < 3; ++e) {
            enB[e] = k.B[e] + k.rv * dir[e];
            enA[e] = k.A[e] + k.rv * dir[e];
            enF[e] = F[e] + k.rv * dir[e];
        }
        // A wall voxel within 1.75 voxels of an end's rim is drawn to that rim, B's before A's,
        // and otherwise straight out to the wall.
        const double* punto = Distancia(P, enB) < 1.75 ? enB : Distancia(P, enA) < 1.75 ? enA : enF;
        float pf[3];
        PuntoFloat(punto, pf);
        const int i = lista.Buscar(s, f, c);
        // The channel carved last decides the point of a voxel shared by several.
        if (i >= 0)
            lista.puntos[i] = {pf[0], pf[1], pf[2]};
        else
            lista.Agregar(s, f, c, pf, "Ops-1");
    });
}

// Fills the cylinder with h + 1 where the guide does not stand in the way. The walks compare with
// h exactly, so the volume must hold h for guide, and seat voxels already filled here do not pass
// as guide.
void LlenarCilindroConectado(const VolumenGuia& v, const float A[3], const float B[3], float rv,
                             int h, ListaBordesCanal& lista)
{
    Cilindro k;
    if (!PrepararCilindro(v, A, B, rv, k))
        return;
    h = AcotarUmbralGuia(h);
    // One voxel as a fraction of the whole axis. The walks below cover only the stretch from the
    // foot to an end, so their steps are a voxel or shorter.
    const double paso_eje = 1.0 / std::sqrt(k.largo2);
    Recorrer(k, [&](int s, int f, int c, const double P[3], double t, const double F[3], double d) {
        unsigned char& vox = v.datos[Indice(v, s, f, c)];
        if (d > k.rv + 0.5 || vox == h)
            return;
        // Outward from the axis: material followed by something else.
        bool golpe1 = false;
        if (d > 0.0) {
            bool material = false;
            // Half-voxel steps from the axis to P. Guide material followed by a voxel of another
            // value means that P lies behind a wall of the guide. Positions outside the volume are
            // passed over.
            Caminar(F, P, 0.5 / d, 0.5 / d, [&](const double Q[3]) {
                const int x = ValorEn(v, Q);
                if (x < 0)
                    return false;
                if (x == h)
                    material = true;
                else if (material)
                    golpe1 = true;
                return golpe1;
            });
        }
        // Walks from P parallel to the axis, as far as the plane of the given end, looking for
        // guide material.
        auto golpe_hacia = [&](const double extremo[3]) {
            double fin[3];
            for (int e = 0; e < 3; ++e)
                fin[e] = P[e] + (extremo[e] - F[e]);
            bool golpe = false;
            Caminar(P, fin, 0.0, paso_eje, [&](const double Q[3]) {
                golpe = ValorEn(v, Q) == h;
                return golpe;
            });
            return golpe;
        };
        // A voxel with nothing between it and the axis or B is filled. One shut off on either of
        // those sides is filled only if guide material also lies towards A, so the seat closes
        // gaps but does not spill past the guide.
        const bool golpe2 = !golpe1 && golpe_hacia(k.B);
        const bool llenar = (!golpe1 && !golpe2) || golpe_hacia(k.A);
        if (!llenar)
            return;
        // Edge voxels are those in the last tenth before B and those from 0.6 voxels inside the
        // radius outward. Elsewhere a voxel that already holds something is left as it is.
        const bool borde = t > 0.9 || d >= k.rv - 0.6;
        if (vox != 0 && !borde)
            return;
        vox = static_cast<unsigned char>(h + 1);
        // The first point recorded is kept, unlike in VaciarCilindroGuia, where a later one
        // replaces it.
        if (!borde || lista.Buscar(s, f, c) >= 0)
            return;
        double dir[3], punto[3];
        Direccion(P, F, d, dir);
        if (t <= 0.9) {
            for (int e = 0; e < 3; ++e)
                punto[e] = F[e] + k.rv * dir[e];
        } else {
            double kk = k.rv;
            // For a voxel of the end face away from the rim, tries points along its radius on B's
            // plane every 0.05 and keeps the nearest, so the face stays flat. With rv = 3 there
            // are 61 tries, and a voxel 1.2 from the axis ends at about 1.2. If none is nearer
            // than rv, the rim is used.
            if (d < k.rv - 0.6) {
                double mejor = k.rv;
                for (int i = 0;; ++i) {
                    const double prueba = 0.05 * i;
                    if (prueba > k.rv + 1e-9)
                        break;
                    double q[3];
                    for (int e = 0; e < 3; ++e)
                        q[e] = k.B[e] + dir[e] * prueba;
                    const double dist = Distancia(P, q);
                    if (dist < mejor) {
                        mejor = dist;
                        kk = prueba;
                    }
                }
            }
            for (int e = 0; e < 3; ++e)
                punto[e] = k.B[e] + dir[e] * kk;
        }
        float pf[3];
        PuntoFloat(punto, pf);
        lista.Agregar(s, f, c, pf, "Ops-2");
    });
}

// Makes no test of union with the guide and records no edge points. Guide voxels inside the
// cylinder also become h + 1, so QuitarAsientosSueltos judges the union by guide left outside it.
// `elemento` must have the volume's dimensions, as both are read with one index.
void LlenarCilindroFueraElemento(const VolumenGuia& v, const float A[3], const float B[3], float rv,
                                 int h, const unsigned char* elemento, int umbral)
{
    Cilindro k;
    if (!elemento || !PrepararCilindro(v, A, B, rv, k))
        return;
    h = AcotarUmbralGuia(h);
    Recorrer(k, [&](int s, int f, int c, const double*, double, const double*, double d) {
        const size_t i = Indice(v, s, f, c);
        if (d <= k.rv + 0.5 && elemento[i] < umbral)
            v.datos[i] = static_cast<unsigned char>(h + 1);
    });
}

namespace {

bool Perforar(const VolumenGuia& v, int h, const MarcoCanales& m, ListaBordesCanal& lista)
{
    const float mm = m.escala_mm;
    // World units per mm times voxels per world unit. With 0.01 and 400 there are 4 voxels per mm,
    // so a radius of 3 mm becomes 12.
    const double voxeles_mm = mm * VoxelesPorUnidad(m.marco, v.columnas, v.filas, v.rodajas);
    // A world point to voxel (slice, row, column).
    auto voxel = [&](const double w[3], float out[3]) {
        const float p[3] = {float(w[0]), float(w[1]), float(w[2])};
        float cfs[3];
        MundoAVoxelContinuo(m.marco, p, cfs, v.columnas, v.filas, v.rodajas);
        // The conversion gives column, row, slice; the carving works with slice, row, column.
        out[0] = cfs[2];
        out[1] = cfs[1];
        out[2] = cfs[0];
    };
    auto radio = [&](double r_mm) { return static_cast<float>(r_mm * voxeles_mm); };
    // escala is a distance in mm along the axis, which holds only when eje has unit length.
    auto a_lo_largo = [&](const float pos[3], const float eje[3], double escala, float out[3]) {
        const double w[3] = {pos[0] + eje[0] * escala * mm, pos[1] + eje[1] * escala * mm,
                             pos[2] + eje[2] * escala * mm};
        voxel(w, out);
    };

    // Mode 2 fills a seat outside the element; otherwise a pin's seat, and in mode 1 a sleeve's,
    // is joined to the guide. What is not joined is not kept below.
    auto llenar = [&](const float A[3], const float B[3], float r, bool pin) {
        // In modes other than 1 and 2 a sleeve gets no filling, yet its seat is still checked
        // below against the material the guide already has.
        if (m.modo_acople == 2)
            LlenarCilindroFueraElemento(v, A, B, r, h, m.elemento, m.umbral);
        else if (pin || m.modo_acople == 1)
            LlenarCilindroConectado(v, A, B, r, h, lista);
    };
    // Empties a channel of implant or pin i.
    auto vaciar = [&](const float A[3], const float B[3], float r, bool pin, int i) {
        // VaciarCilindroGuia adds no channel when the cylinder misses the volume, so only entries
        // past the old size are given this owner.
        const size_t antes = lista.canales.size();
        VaciarCilindroGuia(v, A, B, r, h, lista);
        for (size_t k = antes; k < lista.canales.size(); ++k) {
            lista.canales[k].pin = pin;
            lista.canales[k].indice = i;
        }
    };
    std::vector<Asiento> asientos;
    // Each hole's inner end and the far end of its drill's axis past it.
    struct Fondo
    {
        bool pin;
        int indice;
        std::array<float, 3> desde, hacia;
    };
    std::vector<Fondo> fondos;
    for (int i = 0; i < m.ctd_implantes; ++i) {
        const RegistroImplante& imp = m.implantes[i];
        // The sign turns the axis for 'S', so that positive distances run towards the head in both
        // jaws.
        const double s = imp.maxilar == 'S' ? -1.0 : 1.0;
        // The sleeve plus a wall on each side: 6.14 with walls of 1.5 gives (6.14 + 3) / 2 = 4.57
        // mm.
        const float r1 = radio((DiametroBuje(imp.buje) + 2.0 * m.pared_mm) / 2.0);
        float A[3], B[3];
        // With a length of 10 the seat runs from 5 to 14 mm from the implant's centre.
        a_lo_largo(imp.posicion, imp.eje, s * imp.longitud / 2.0, A);
        a_lo_largo(imp.posicion, imp.eje, s * (imp.longitud / 2.0 + 9.0), B);
        llenar(A, B, r1, false);
        Asiento asiento;
        std::copy(A, A + 3, asiento.A);
        std::copy(B, B + 3, asiento.B);
        asiento.radio = r1;
        asiento.radio_agujero = radio((DiametroBuje(imp.buje) + m.holgura_implante_mm) / 2.0);
        asiento.indice = i;
        asientos.push_back(asiento);
        // The seat's room runs 25 mm past the seat, and on a voxel at a time while the guide still
        // has material across it: the channel always opens on the guide's outside.
        double fin = imp.longitud / 2.0 + 25.0;
        const double paso = 1.0 / voxeles_mm;
        // Bounds the search: it goes on for at most as many voxels as the volume's largest side.
        const double tope = fin + std::max({v.rodajas, v.filas, v.columnas}) * paso;
        for (; fin < tope; fin += paso) {
            // Looks at one voxel-thick disc at a time and stops at the first without material, or
            // once the disc is off the volume.
            a_lo_largo(imp.posicion, imp.eje, s * fin, A);
            a_lo_largo(imp.posicion, imp.eje, s * (fin + paso), B);
            if (!HayMaterialDentro(v, A, B, r1, h))
                break;
        }
        // The room starts where the seat ends. For a length of 10 it goes from 14 mm to at least 5
        // + 25 = 30 mm, and further if the search moved fin.
        a_lo_largo(imp.posicion, imp.eje, s * (imp.longitud / 2.0 + 9.0), A);
        a_lo_largo(imp.posicion, imp.eje, s * fin, B);
        vaciar(A, B, r1, false, i);
    }
    // A second pass, after the sleeve seats of the first are filled; in a single loop the seat of
    // a later implant could close a hole already carved.
    for (int i = 0; i < m.ctd_implantes; ++i) {
        const RegistroImplante& imp = m.implantes[i];
        const double s = imp.maxilar == 'S' ? -1.0 : 1.0;
        const float r2 = radio(RadioAgujeroImplante(imp, m));
        float A[3], B[3], fondo[3];
        a_lo_largo(imp.posicion, imp.eje, s * AGUJERO_IMPLANTE_DESDE_MM, A);
        a_lo_largo(imp.posicion, imp.eje, s * (imp.longitud / 2.0 + AGUJERO_IMPLANTE_HASTA_MM), B);
        vaciar(A, B, r2, false, i);
        // A point 20 mm behind the hole's inner end, at 1 - 20 = -19 mm, gives the direction and
        // the reach of the blind-channel check.
        a_lo_largo(imp.posicion, imp.eje, s * (AGUJERO_IMPLANTE_DESDE_MM - ALCANCE_CANAL_CIEGO_MM), fondo);
        fondos.push_back({false, i, {A[0], A[1], A[2]}, {fondo[0], fondo[1], fondo[2]}});
    }
    for (int i = 0; i < m.ctd_clips; ++i) {
        const RegistroClip& clip = m.clips[i];
        float A[3], B[3];
        // The seat lies between 3.5 and -6.5 mm, with B at the same place as the hole's inner end.
        a_lo_largo(clip.posicion, clip.eje, 3.5, A);
        a_lo_largo(clip.posicion, clip.eje, -6.5, B);
        llenar(A, B, radio(2.98), true);
        Asiento asiento;
        std::copy(A, A + 3, asiento.A);
        std::copy(B, B + 3, asiento.B);
        asiento.radio = radio(2.98);
        asiento.radio_agujero = radio(RadioAgujeroPin(m));
        asiento.pin = true;
        asiento.indice = i;
        asientos.push_back(asiento);
        // A and B are reused for the hole; the seat has already copied its own ends.
        a_lo_largo(clip.posicion, clip.eje, AGUJERO_PIN_DESDE_MM, A);
        a_lo_largo(clip.posicion, clip.eje, AGUJERO_PIN_HASTA_MM, B);
        vaciar(A, B, asiento.radio_agujero, true, i);
        float fondo[3];
        a_lo_largo(clip.posicion, clip.eje, AGUJERO_PIN_DESDE_MM - ALCANCE_CANAL_CIEGO_MM, fondo);
        fondos.push_back({true, i, {A[0], A[1], A[2]}, {fondo[0], fondo[1], fondo[2]}});
    }
    if (!asientos.empty()) {
        // Waits until the last channel is carved, because carving may cut a seat off from the
        // guide.
        lista.voxeles_sueltos = QuitarAsientosSueltos(v, AcotarUmbralGuia(h));
        if (lista.voxeles_sueltos < 0) {
            // The -1 is an error mark, not a count, and must not stay in the list.
            lista.voxeles_sueltos = 0;
            return false;
        }
    }
    // Runs after the loose voxels are gone, so the wall measured is the one that remains.
    for (const Asiento& a : asientos) {
        AsientoFallido fallo;
        if (!AsientoHecho(v, AcotarUmbralGuia(h), a, voxeles_mm, m.modo_acople == 2 ? m.elemento : nullptr, m.umbral,
                          fallo))
            lista.asientos_fallidos.push_back(fallo);
    }
    for (const Fondo& f : fondos) {
        // Read from the finished volume, so material that another channel has removed no longer
        // counts.
        const double mm_material = MaterialEnEje(v, AcotarUmbralGuia(h), f.desde.data(), f.hacia.data()) / voxeles_mm;
        if (mm_material >= CANAL_CIEGO_MINIMO_MM)
            lista.ciegos.push_back({f.pin, f.indice, float(mm_material)});
    }
    lista.choques = ChoquesCanales(m);
    return true;
}

} // namespace

// Purely geometric: it compares axes and radii of the plan and reads no volume. A scale that is
// not positive, or a missing array, gives an empty list.
std::vector<ChoqueCanales> ChoquesCanales(const MarcoCanales& m)
{
    std::vector<ChoqueCanales> choques;
    const double mm = m.escala_mm;
    if (!(mm > 0) || !std::isfinite(mm) || (m.ctd_implantes > 0 && !m.implantes) || (m.ctd_clips > 0 && !m.clips))
        return choques;
    struct Agujero
    {
        bool pin;
        int indice;
        double a[3], b[3], radio;   // world units, radius in mm
    };
    std::vector<Agujero> agujeros;
    auto agregar = [&](bool pin, int i, const float pos[3], const float eje[3], double desde, double hasta, double r) {
        Agujero g{pin, i, {}, {}, r};
        for (int e = 0; e < 3; ++e) {
            // The ends are in world units and the radii in mm, so the distance between axes is
            // divided by mm before they are compared.
            g.a[e] = pos[e] + eje[e] * desde * mm;
            g.b[e] = pos[e] + eje[e] * hasta * mm;
        }
        agujeros.push_back(g);
    };
    for (int i = 0; i < m.ctd_implantes; ++i) {
        const RegistroImplante& imp = m.implantes[i];
        const double s = imp.maxilar == 'S' ? -1.0 : 1.0;
        // Starts at the head, not at the carving's inner end 1 mm from the centre, so the stretch
        // beside the implant's body takes no part in clashes.
        agregar(false, i, imp.posicion, imp.eje, s * imp.longitud / 2.0,
                s * (imp.longitud / 2.0 + AGUJERO_IMPLANTE_HASTA_MM), RadioAgujeroImplante(imp, m));
    }
    for (int i = 0; i < m.ctd_clips; ++i)
        agregar(true, i, m.clips[i].posicion, m.clips[i].eje, AGUJERO_PIN_DESDE_MM, AGUJERO_PIN_HASTA_MM,
                RadioAgujeroPin(m));
    for (std::size_t i = 0; i < agujeros.size(); ++i)
        for (std::size_t j = i + 1; j < agujeros.size(); ++j) {
            const Agujero &x = agujeros[i], &y = agujeros[j];
            // How far the two holes run into each other: radii of 3.12 and 1.9 with axes 4.5 mm
            // apart overlap by 0.52 mm.
            const double corte = x.radio + y.radio - DistanciaSegmentos(x.a, x.b, y.a, y.b) / mm;
            if (corte > 0 && std::isfinite(corte))
                choques.push_back({x.pin, x.indice, y.pin, y.indice, float(corte)});
        }
    return choques;
}

// An invalid frame returns false with the list untouched, sin_memoria included. After a failure
// further on, the volume may be partly carved and the list partly filled.
bool PerforarCanalesImplantes(const VolumenGuia& v, int h, const MarcoCanales& m, ListaBordesCanal& lista)
{
    if (!MarcoValido(v, m))
        return false;
    lista.Vaciar();
    bool hecho = false;
    try {
        hecho = Perforar(v, h, m, lista);
    } catch (const std::bad_alloc&) {
        hecho = false;
    }
    lista.sin_memoria = !hecho;
    return hecho;
}

// The frame is checked before the first write, so a refused call leaves the volume as it was.
bool CrearVolumenGuiaProtesis(const VolumenGuia& v, int u, const MarcoCanales& marco,
                              ListaBordesCanal& lista, ProgresoGuia* progreso)
{
    if (!MarcoValido(v, marco))
        return false;
    u = AcotarUmbralGuia(u);
    if (progreso)
        progreso->Valor(10);
    const size_t n = static_cast<size_t>(v.rodajas) * static_cast<size_t>(v.filas)
                     * static_cast<size_t>(v.columnas);
    // Leaves just two values, which the exact comparisons with h in LlenarCilindroConectado need
    // and which frees u + 1 for seats. With u = 100, 99 becomes 0 and 180 becomes 100.
    for (size_t i = 0; i < n; ++i)
        v.datos[i] = v.datos[i] < u ? 0 : static_cast<unsigned char>(u);
    const bool hecho = PerforarCanalesImplantes(v, u, marco, lista);
    if (progreso)
        progreso->Valor(25);
    return hecho;
}

// malla is emptied first, so a failure never leaves an earlier guide in it.
ResultadoMallaGuia ConstruirMallaGuia(const uint8_t* volumen, int rodajas, int filas, int columnas, int u,
                                      const std::vector<CanalGuia>& canales, MallaGuia& malla, ProgresoGuia* progreso,
                                      bool suavizar, int max_triangulos)
{
    malla = MallaGuia();
    if (!volumen || rodajas <= 0 || filas <= 0 || columnas <= 0)
        return ResultadoMallaGuia::SinRegion;
    if (progreso)
        progreso->Valor(35);
    EntradaSuperficieGuia e;
    e.volumen = volumen;
    e.rodajas = rodajas;
    e.filas = filas;
    e.columnas = columnas;
    e.umbral = AcotarUmbralGuia(u);
    e.canales = canales;
    e.suavizar = suavizar;
    e.max_triangulos = max_triangulos;
    ResultadoSuperficieGuia r;
    const FalloSuperficieGuia f = ConstruirSuperficieGuia(e, r, progreso);
    // Copied before the outcome is examined, so the lines survive a failure.
    malla.aviso = r.log;
    if (f == FalloSuperficieGuia::SinMaterial)
        return ResultadoMallaGuia::SinRegion;
    if (f == FalloSuperficieGuia::SinMemoria)
        return ResultadoMallaGuia::SinMemoria;
    if (f == FalloSuperficieGuia::Capacidad) {
        malla.triangulos_sin_cabida = r.triangulos_sin_cabida;
        return ResultadoMallaGuia::Capacidad;
    }
    malla.superficie = std::move(r.malla);
    malla.chequeo = r.chequeo;
    malla.piezas = r.piezas;
    malla.canal_hondos = r.canal_hondos;
    if (progreso)
        progreso->Valor(100);
    return ResultadoMallaGuia::Construida;
}

// The outputs are optional and stay untouched when the result is false. A depth of 0.8 voxels with
// voxels of 0.25 mm counts as 0.2 mm.
bool ParedCanalFueraDeSitio(const std::vector<float>& hondos, float tamano_voxel_mm, int* cuantos, double* mm,
                            QByteArray* linea)
{
    int n = 0;
    double peor = 0;
    for (float h : hondos) {
        const double hondo = double(h) * double(tamano_voxel_mm);
        // Negated so that a NaN depth is skipped too.
        if (!(hondo > TOLERANCIA_PARED_CANAL_MM))
            continue;
        ++n;
        peor = std::max(peor, hondo);
    }
    if (n == 0)
        return false;
    if (cuantos)
        *cuantos = n;
    if (mm)
        *mm = peor;
    if (linea)
        *linea = "Guia: la pared de un canal no se pudo colocar: " + QByteArray::number(n) + " vertices quedan hasta " +
                 QByteArray::number(peor, 'f', 2) + " mm dentro del canal\n";
    return true;
}

const char* const LOG_RESERVA_GUIA_PROTESIS =
    "depende_de->img_p = (unsigned char*)malloc(depende_de->ctd_rodajas_p * depende_de->ctd_filas_p "
    "*depende_de->ctd_columnas_p);\n";

// The previous volume is released before anything is read, so a failure leaves it empty; *d
// changes only on success.
ResultadoCargaProtesis CargarVolumenProtesis(const QByteArray& base, MemoriaTexeles* volumen,
                                             DimensionesVolumen* d, ProgresoGuia* progreso,
                                             const Reservador& reservar)
{
    volumen->reset();
    DimensionesVolumen leidas;
    // Dimensions and file size are checked before the voxels are read, which gives each defect its
    // own result.
    switch (ComprobarVolumenMarcado(base, &leidas)) {
    case ControlVolumenMarcado::ok: break;
    case ControlVolumenMarcado::falta_dim: return ResultadoCargaProtesis::falta_dim;
    case ControlVolumenMarcado::dim_invalido: return ResultadoCargaProtesis::dim_invalido;
    case ControlVolumenMarcado::falta_sf: return ResultadoCargaProtesis::falta_sf;
    case ControlVolumenMarcado::sf_corto: return ResultadoCargaProtesis::sf_corto;
    }
    const int rodajas = leidas.rodajas;
    auto avance = [&](int k) {
        // Integer division moves the value in steps of a tenth of the volume. With 200 slices, k =
        // 101 gives 1000 / 200 = 5, then 495 / 100 = 4, and reports 5; k = 200 reports 9.
        if (progreso)
            progreso->Valor(((k - 1) * 10 / rodajas) * 99 / 100 + 1);
    };
    MemoriaTexeles leido;
    switch (LeerVoxelesMarcado(base + ".sf", leidas, LOG_RESERVA_GUIA_PROTESIS, &leido, avance, reservar)) {
    case ResultadoVolumen::ok: break;
    case ResultadoVolumen::sin_memoria: return ResultadoCargaProtesis::sin_memoria;
    case ResultadoVolumen::falta: return ResultadoCargaProtesis::falta_sf;
    default: return ResultadoCargaProtesis::sf_corto;
    }
    *volumen = std::move(leido);
    *d = leidas;
    return ResultadoCargaProtesis::ok;
}

namespace {

// The message breaks lines at blanks: `texto` with its blanks unbreakable.
QString Inseparable(QString texto)
{
    return texto.replace(QLatin1Char(' '), QChar(QChar::Nbsp));
}

// "<implante>1", "<pin>2": the name of implant or pin `indice` (from 0).
QString NombreElemento(bool es_pin, int indice, const QString& implante, const QString& pin)
{
    return (es_pin ? pin : implante) + QString::number(indice + 1);
}

} // namespace

QString NombreCanal(const CanalGuia& canal, const QString& implante, const QString& pin)
{
    // A negative index marks a channel without an owner, which gets an empty name.
    return canal.indice < 0 ? QString() : NombreElemento(canal.pin, canal.indice, implante, pin);
}

QString TextoRegionesGuia(const QString& plantilla, const std::vector<CascaraMalla>& cascaras, bool piezas,
                          const std::vector<CanalGuia>& canales, const QString& implante, const QString& pin,
                          float tamano_voxel_mm)
{
    // The sign of the volume separates the two uses: positive shells are pieces, negative ones
    // cavities. A shell of volume 0 appears in neither list.
    std::vector<const CascaraMalla*> orden;
    for (const CascaraMalla& c : cascaras)
        if (piezas ? c.volumen > 0 : c.volumen < 0)
            orden.push_back(&c);
    // Largest first by absolute size; the stable sort keeps equal ones in their original order, so
    // the text does not vary.
    std::stable_sort(orden.begin(), orden.end(),
                     [](const CascaraMalla* a, const CascaraMalla* b) { return std::fabs(a->volumen) > std::fabs(b->volumen); });
    // Shell volumes are in cubic voxels: with voxels of 0.3 mm the factor is 0.027, and 1000 of
    // them read as 27.0 mm³.
    const double voxel = double(tamano_voxel_mm) * tamano_voxel_mm * tamano_voxel_mm;
    QStringList lista;
    for (size_t k = 0; k < orden.size() && k < size_t(MAX_REGIONES_TEXTO); ++k) {
        const CascaraMalla& c = *orden[k];
        QString region = Inseparable(QString::number(std::fabs(c.volumen) * voxel, 'f', 1) + QStringLiteral(" mm³"));
        // The largest piece is left without a channel name; smaller pieces, and each cavity, are
        // named by the nearest channel.
        const int canal = piezas && k == 0 ? -1 : CanalMasCercano(canales, c.centro);
        const QString nombre = canal < 0 ? QString() : NombreCanal(canales[size_t(canal)], implante, pin);
        if (!nombre.isEmpty())
            region += QStringLiteral(" (") + Inseparable(nombre) + QLatin1Char(')');
        lista << region;
    }
    QString texto = lista.join(QStringLiteral(", "));
    if (orden.size() > size_t(MAX_REGIONES_TEXTO))
        texto += QStringLiteral(" (+%1)").arg(orden.size() - size_t(MAX_REGIONES_TEXTO));
    // The first argument is the full count, including regions summed up as "(+n)". The text goes
    // in last, so a percent sign in a name is not taken for a placeholder.
    return plantilla.arg(orden.size()).arg(texto);
}

QString TextoChoquesCanales(const QString& plantilla, const std::vector<ChoqueCanales>& choques,
                            const QString& implante, const QString& pin)
{
    QStringList pares;
    // Each pair is made unbreakable as a whole, so lines can break only after the commas between
    // pairs.
    for (const ChoqueCanales& c : choques)
        pares << Inseparable(NombreElemento(c.pin_a, c.indice_a, implante, pin) + QStringLiteral(" / ") +
                             NombreElemento(c.pin_b, c.indice_b, implante, pin) + QStringLiteral(" (") +
                             QString::number(double(c.mm), 'f', 2) + QStringLiteral(" mm)"));
    return plantilla.arg(pares.join(QStringLiteral(", ")));
}

QString TextoCanalesCiegos(const QString& plantilla, const std::vector<CanalCiego>& ciegos, const QString& implante,
                           const QString& pin)
{
    QStringList lista;
    for (const CanalCiego& c : ciegos)
        lista << Inseparable(NombreElemento(c.pin, c.indice, implante, pin) + QStringLiteral(" (") +
                             QString::number(double(c.mm), 'f', 2) + QStringLiteral(" mm)"));
    return plantilla.arg(lista.join(QStringLiteral(", ")));
}

QString TextoAsientosFallidos(const std::vector<AsientoFallido>& fallidos, const QString& implante,
                              const QString& pin, const QString& dentro_modelo, const QString& fuera_guia)
{
    QStringList parrafos;
    // Fixes the order of the paragraphs, one for each reason; a reason without seats adds none.
    for (MotivoAsiento motivo : {MotivoAsiento::DentroDelModelo, MotivoAsiento::FueraDeLaGuia}) {
        QStringList nombres;
        for (const AsientoFallido& f : fallidos)
            if (f.motivo == motivo)
                nombres << Inseparable(NombreElemento(f.pin, f.indice, implante, pin));
        if (!nombres.isEmpty())
            parrafos << (motivo == MotivoAsiento::DentroDelModelo ? dentro_modelo : fuera_guia)
                            .arg(nombres.join(QStringLiteral(", ")));
    }
    return parrafos.join(QStringLiteral("\\n\\n"));
}

QByteArray LineaAsientosSueltos(const ListaBordesCanal& lista)
{
    // An empty line means there is nothing to report.
    if (lista.voxeles_sueltos <= 0)
        return QByteArray();
    return "Guia: " + QByteArray::number(lista.voxeles_sueltos) +
           " voxeles de asientos sin union con la guia no se forman\n";
}
