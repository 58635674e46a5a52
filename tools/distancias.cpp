/*
 * Measures clearances by turning each object into a cylinder, sampling its side as rings of points
 * and searching for the nearest pair of points. The plan-level functions check the selection,
 * build the cylinders and pass them to the list or nerve routines, which all end in the same walk.
 * That walk takes a distance to beat, so a nerve made of several segments can carry its best
 * result from one to the next. An axis-to-axis test comes before the walk in the list routines
 * and, on request, in the nerve routine. Entries that are not measured hold SIN_VALOR.
 */
#include "tools/distancias.h"

#include <algorithm>
#include <cmath>

#include "tools/arco_seccion.h"
#include "tools/geometria.h"

namespace {

// u = 0 ... 0.12 in steps of 0.02, then steps of 0.1 in single precision up to 0.92, and 1.
struct Anillos {
    float u[CTD_ANILLOS_CILINDRO];
    Anillos()
    {
        const float primeras[7] = {0.0f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.12f};
        int n = 0;
        for (float x : primeras)
            u[n++] = x;
        // Adds the eight values 0.22 to 0.92 after the seven above, which leaves the sixteenth
        // place for the exact end u = 1. The bound on n keeps that last place free whatever the
        // rounding of the sum.
        for (float x = 0.12f + 0.1f; x <= 1.0f && n < CTD_ANILLOS_CILINDRO - 1; x += 0.1f)
            u[n++] = x;
        u[n] = 1.0f;
    }
};

const Anillos kAnillos;

} // namespace

namespace {

constexpr float kRadioBujeMedio = 3.01f;   // mm
constexpr float kRadioCollarMedio = 3.41f; // mm

struct Superficie {
    float p[CTD_ANILLOS_CILINDRO][CTD_GIROS_CILINDRO][3];
    float centro[CTD_ANILLOS_CILINDRO][3];
    float radio[CTD_ANILLOS_CILINDRO];
};

// A vector perpendicular to d of length r.
void VectorRadial(const float d[3], float r, float out[3])
{
    float v[3] = {0.0f, 0.0f, 1.0f};
    // Fixes x and y at 0.1 and solves v . d = 0 for z, so d = (0, 0, 1) gives (0.1, 0.1, 0) before
    // scaling. When d has almost no z the division would blow up, and the z axis is itself
    // perpendicular enough. Neither choice has zero length, so the scaling below can divide by it.
    if (std::fabs(d[2]) >= TOLERANCIA_COORDENADA) {
        v[0] = 0.1f;
        v[1] = 0.1f;
        v[2] = -(0.1f * d[0] + 0.1f * d[1]) / d[2];
    }
    const float largo = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] * r / largo;
}

void ArmarSuperficie(const Cilindro& c, float escala_mm, Superficie& s)
{
    float d[3] = {c.b[0] - c.a[0], c.b[1] - c.a[1], c.b[2] - c.a[2]};
    const float largo = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A cylinder whose ends coincide keeps a zero direction instead of dividing by zero.
    if (largo > 0.0f)
        for (float& x : d)
            x /= largo;
    const float r_collar = RadioCollar(c.radio, escala_mm);
    float radial[2][3];
    VectorRadial(d, c.radio, radial[0]);
    VectorRadial(d, r_collar, radial[1]);
    // The two radius vectors turned once for every ring.
    float girado[2][CTD_GIROS_CILINDRO][3];
    const double eje[3] = {d[0], d[1], d[2]};
    for (int t = 0; t < 2; ++t) {
        const double v[3] = {radial[t][0], radial[t][1], radial[t][2]};
        for (int k = 0; k < CTD_GIROS_CILINDRO; ++k) {
            double g[3];
            // 32 steps of 0.19635 make one full turn, so the last point, k = 31, stops one step
            // short of the first and does not duplicate it.
            RotarVectorEje(v, eje, double(float(k) * PASO_GIRO_CILINDRO), g);
            for (int i = 0; i < 3; ++i)
                girado[t][k][i] = float(g[i]);
        }
    }
    for (int j = 0; j < CTD_ANILLOS_CILINDRO; ++j) {
        const float u = kAnillos.u[j];
        // Rings 0 to 5 (u = 0 to 0.1) take the collar vector and ring 6 (u = 0.12) is the first on
        // the body radius. Since u = 0 lies at end b, the order of the two ends decides where the
        // collar goes. For cylinders without a collar both vectors have the same length.
        const int t = u <= 0.1f ? 1 : 0;
        for (int i = 0; i < 3; ++i)
            s.centro[j][i] = u * c.a[i] + (1.0f - u) * c.b[i];
        s.radio[j] = t ? r_collar : c.radio;
        for (int k = 0; k < CTD_GIROS_CILINDRO; ++k)
            for (int i = 0; i < 3; ++i)
                s.p[j][k][i] = s.centro[j][i] + girado[t][k][i];
    }
}

float Cuadrado(const float p[3], const float q[3])
{
    const float dx = p[0] - q[0];
    const float dy = p[1] - q[1];
    const float dz = p[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

void Copiar(const float* de, float* a)
{
    std::copy(de, de + 3, a);
}

// The sampled walk. Only pairs strictly nearer than `cota` are recorded; returns the distance
// of the recorded pair, 0 on contact, or `cota` when no pair beat it (outputs untouched).
float Recorrer(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel, float cota, float out1[3],
               float out2[3])
{
    // Two surfaces are some 25 KB: kept off the stack of the caller's frame chain.
    static thread_local Superficie s1, s2;
    ArmarSuperficie(c1, escala_mm, s1);
    ArmarSuperficie(c2, escala_mm, s2);

    // A ring pair cannot hold a pair nearer than its centres' distance minus both radii. The
    // bound is lowered by a rounding margin so that no pair that would win is skipped.
    float cota_anillos[CTD_ANILLOS_CILINDRO][CTD_ANILLOS_CILINDRO];
    for (int i = 0; i < CTD_ANILLOS_CILINDRO; ++i)
        for (int j = 0; j < CTD_ANILLOS_CILINDRO; ++j) {
            const float centros = DistanciaPuntos(s1.centro[i], s2.centro[j]);
            const float margen = 1e-5f * (centros + s1.radio[i] + s2.radio[j]) + 1e-7f;
            cota_anillos[i][j] = centros - s1.radio[i] - s2.radio[j] - margen;
        }

    float mejor = cota;
    // Squares are compared first so that the square root is taken only for candidates that may
    // win.
    float mejor2 = cota * cota;
    // These point into the thread's shared surfaces, which the next call overwrites, so the
    // coordinates are copied out before returning.
    const float* m1 = nullptr;
    const float* m2 = nullptr;
    for (int i = 0; i < CTD_ANILLOS_CILINDRO; ++i)
        for (int k = 0; k < CTD_GIROS_CILINDRO; ++k) {
            const float* p = s1.p[i][k];
            for (int j = 0; j < CTD_ANILLOS_CILINDRO; ++j) {
                // Tested again for each point because mejor shrinks during the walk. With centres
                // 1.0 apart and radii 0.2 and 0.3 the bound is just under 0.5, so the ring pair is
                // skipped once a pair at 0.45 is known. Skipping does not change which pair is
                // found first, since an equal distance would not replace it.
                if (!(cota_anillos[i][j] < mejor))
                    continue;
                for (int l = 0; l < CTD_GIROS_CILINDRO; ++l) {
                    const float d2 = Cuadrado(p, s2.p[j][l]);
                    if (d2 < mejor2) {
                        // Squares can tie where the distances differ: the distance decides.
                        const float d = DistanciaPuntos(p, s2.p[j][l]);
                        if (!(d < mejor))
                            continue;
                        mejor = d;
                        mejor2 = d2;
                        m1 = p;
                        m2 = s2.p[j][l];
                        // Stops at the first pair within a voxel, which need not be the nearest
                        // one. The exact 0 returned is what the nerve loop tests for.
                        if (d < voxel) {
                            Copiar(m1, out1);
                            Copiar(m2, out2);
                            return 0.0f;
                        }
                    }
                }
            }
        }
    if (m1) {
        Copiar(m1, out1);
        Copiar(m2, out2);
    }
    return mejor;
}

} // namespace

Cilindro CilindroObjeto(const float posicion[3], const float eje[3], float longitud_mm, float diametro_mm,
                        float escala_mm)
{
    Cilindro c;
    // End a lies towards +eje and end b towards -eje. The axis is not normalised here, so it must
    // come with unit length for the body to have its stated length. A 10 mm body at 0.02 units per
    // mm reaches 0.1 units each way.
    const float medio = longitud_mm * escala_mm / 2.0f;
    for (int i = 0; i < 3; ++i) {
        c.a[i] = posicion[i] + eje[i] * medio;
        c.b[i] = posicion[i] - eje[i] * medio;
    }
    c.radio = diametro_mm * escala_mm / 2.0f;
    return c;
}

float RadioBuje(int buje, float escala_mm)
{
    if (buje == 0)
        return escala_mm * 2.35f;
    if (buje == 2)
        return escala_mm * 3.5f;
    return escala_mm * kRadioBujeMedio;
}

Cilindro CilindroBuje(const RegistroImplante& r, float escala_mm)
{
    const float lado = r.maxilar == 'I' ? 1.0f : -1.0f;
    Cilindro c;
    // Distances are taken from the implant's centre: a 10 mm implant has its sleeve from 11 mm to
    // 14.57 mm. The far end must stay in b, because the collar rings are sampled from b and so
    // fall on the outer end of the sleeve.
    const float desde = escala_mm * (r.longitud / 2.0f + 6.0f);
    const float hasta = escala_mm * (r.longitud / 2.0f + 6.0f + 3.57f);
    for (int i = 0; i < 3; ++i) {
        c.a[i] = r.posicion[i] + lado * r.eje[i] * desde;
        c.b[i] = r.posicion[i] + lado * r.eje[i] * hasta;
    }
    c.radio = RadioBuje(r.buje, escala_mm);
    return c;
}

float RadioCollar(float radio, float escala_mm)
{
    // A Cilindro does not record what it models, so the medium sleeve is recognised by its radius.
    // RadioBuje must therefore build that radius from the same constant.
    return IgualesFloat(radio, kRadioBujeMedio * escala_mm) ? kRadioCollarMedio * escala_mm : radio;
}

float DistanciaCilindros(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel, float out1[3],
                         float out2[3])
{
    // Starting from SIN_VALOR makes it the result when no pair is nearer than that.
    return Recorrer(c1, c2, escala_mm, voxel, SIN_VALOR, out1, out2);
}

float DistanciaCilindrosConEjes(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel,
                                float out1[3], float out2[3])
{
    // Bodies that run through each other can still have their sampled surfaces more than a voxel
    // apart, so the walk alone could report a gap. The axis test catches that case first. When it
    // does not apply, the walk replaces the axis points with surface points.
    if (PuntosMasCercanosSegmentos(c1.a, c1.b, c2.a, c2.b, out1, out2) < c1.radio + c2.radio)
        return 0.0f;
    return DistanciaCilindros(c1, c2, escala_mm, voxel, out1, out2);
}

float DistanciaCilindroNervio(const Cilindro& c, const float (*marcas)[3], int ctd_marcas, bool contacto_rapido,
                              float escala_mm, float voxel, float out_objeto[3], float out_nervio[3])
{
    if (!marcas || ctd_marcas < 2)
        return SIN_VALOR;
    float mejor = SIN_VALOR;
    for (int k = 0; k + 1 < ctd_marcas; ++k) {
        Cilindro tramo;
        Copiar(marcas[k], tramo.a);
        Copiar(marcas[k + 1], tramo.b);
        // This radius is already in volume units, so it is not multiplied by escala_mm like the
        // millimetre sizes.
        tramo.radio = RADIO_NERVIO;
        if (contacto_rapido) {
            // Kept apart from the outputs, which must go on holding the best pair of the earlier
            // segments when this axis test finds no contact.
            float p[3], q[3];
            if (PuntosMasCercanosSegmentos(c.a, c.b, tramo.a, tramo.b, p, q) < c.radio + RADIO_NERVIO) {
                Copiar(p, out_objeto);
                Copiar(q, out_nervio);
                return 0.0f;
            }
        }
        // Seeded with the best so far: a segment is taken only when strictly nearer, which
        // gives the same pair as searching it alone.
        mejor = Recorrer(c, tramo, escala_mm, voxel, mejor, out_objeto, out_nervio);
        // Comparing with exact zero works because contact returns the literal 0; no later segment
        // can be strictly nearer.
        if (mejor == 0.0f)
            break;
    }
    return mejor;
}

int NervioDelLado(const float posicion[3])
{
    return posicion[0] > 0.0f ? 0 : 1;
}

void DistanciasCilindroLista(const Cilindro& seleccionado, const Cilindro* otros, int ctd_otros, int excluido,
                             int capacidad, float escala_mm, float voxel, float (*a)[3], float (*b)[3],
                             float* dist)
{
    // The whole capacity is reset, not just the entries in use, so results for objects that have
    // since been removed do not linger.
    for (int i = 0; i < capacidad; ++i) {
        dist[i] = SIN_VALOR;
        std::fill(a[i], a[i] + 3, 0.0f);
        std::fill(b[i], b[i] + 3, 0.0f);
    }
    const int ctd = std::min(std::max(ctd_otros, 0), capacidad);
    // Index i is the same in the input and in all three outputs. Without the exclusion, a selected
    // object in its own list would share its axis and report contact with itself.
    for (int i = 0; i < ctd; ++i)
        if (i != excluido)
            dist[i] = DistanciaCilindrosConEjes(seleccionado, otros[i], escala_mm, voxel, a[i], b[i]);
}

namespace {

int Ctd(int ctd, int capacidad)
{
    return std::min(std::max(ctd, 0), capacidad);
}

// The index is checked against the clamped count, so it also fits the local arrays of
// CTD_IMPLANTES cylinders that are indexed with it later.
bool ImplanteElegido(const PlanDistancias& p)
{
    return p.implantes && p.implante_seleccionado && p.indice_implante >= 0 &&
           p.indice_implante < Ctd(p.ctd_implantes, CTD_IMPLANTES);
}

bool PinElegido(const PlanDistancias& p)
{
    return p.clips && p.clip_seleccionado && p.indice_clip >= 0 && p.indice_clip < Ctd(p.ctd_clips, CTD_CLIPS);
}

// One template serves implants and pins because both records name these four fields alike.
template <class Registro>
Cilindro Cuerpo(const Registro& r, float escala_mm)
{
    return CilindroObjeto(r.posicion, r.eje, r.longitud, r.diametro, escala_mm);
}

// Bodies (or sleeves) of the placed implants; returns their count.
int CilindrosImplantes(const PlanDistancias& p, bool bujes, Cilindro out[CTD_IMPLANTES])
{
    const int ctd = p.implantes ? Ctd(p.ctd_implantes, CTD_IMPLANTES) : 0;
    for (int i = 0; i < ctd; ++i)
        out[i] = bujes ? CilindroBuje(p.implantes[i], p.escala_mm) : Cuerpo(p.implantes[i], p.escala_mm);
    return ctd;
}

void ImplanteAImplantes(const PlanDistancias& p, bool bujes, float (*a)[3], float (*b)[3], float* dist)
{
    Cilindro c[CTD_IMPLANTES];
    const int ctd = CilindrosImplantes(p, bujes, c);
    // With no valid selection or no second implant, a count of 0 goes to the list routine, which
    // then only resets the outputs. The empty cylinder passed in that case is not measured.
    const bool medir = ImplanteElegido(p) && ctd >= 2;
    DistanciasCilindroLista(medir ? c[p.indice_implante] : Cilindro(), c, medir ? ctd : 0, p.indice_implante,
                            CTD_IMPLANTES, p.escala_mm, p.tamano_voxel_mm * p.escala_mm, a, b, dist);
}

float ANervio(const PlanDistancias& p, const Cilindro& c, const float posicion[3], bool contacto_rapido, float a[3],
              float b[3])
{
    // Only the nerve on the side of the object's centre is measured, even if the body reaches
    // across x = 0.
    const int nervio = NervioDelLado(posicion);
    return DistanciaCilindroNervio(c, p.marcas_nervio[nervio], Ctd(p.ctd_marcas_nervio[nervio], CTD_MARCAS_NERVIO),
                                   contacto_rapido,
                                   p.escala_mm, p.tamano_voxel_mm * p.escala_mm, a, b);
}

} // namespace

void DistanciasImplanteAImplantes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist)
{
    ImplanteAImplantes(p, false, a, b, dist);
}

void DistanciasBujeABujes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist)
{
    ImplanteAImplantes(p, true, a, b, dist);
}

void DistanciasImplanteAPines(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist)
{
    const bool medir = ImplanteElegido(p) && p.clips;
    const int ctd = medir ? Ctd(p.ctd_clips, CTD_CLIPS) : 0;
    Cilindro pines[CTD_CLIPS];
    for (int i = 0; i < ctd; ++i)
        pines[i] = Cuerpo(p.clips[i], p.escala_mm);
    // The exclusion is -1 because the selected implant is not in the list of pins, and an equal
    // index there means a different object.
    DistanciasCilindroLista(medir ? Cuerpo(p.implantes[p.indice_implante], p.escala_mm) : Cilindro(), pines, ctd, -1,
                            CTD_CLIPS, p.escala_mm, p.tamano_voxel_mm * p.escala_mm, a, b, dist);
}

void DistanciasPinAImplantes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist)
{
    Cilindro c[CTD_IMPLANTES];
    const int ctd = CilindrosImplantes(p, false, c);
    const bool medir = PinElegido(p);
    // The same scheme with the roles swapped: a[i] lies on the pin and b[i] on implant i.
    DistanciasCilindroLista(medir ? Cuerpo(p.clips[p.indice_clip], p.escala_mm) : Cilindro(), c, medir ? ctd : 0, -1,
                            CTD_IMPLANTES, p.escala_mm, p.tamano_voxel_mm * p.escala_mm, a, b, dist);
}

float DistanciaImplanteANervio(const PlanDistancias& p, float a[3], float b[3])
{
    // Returns without writing a or b, so callers must check the distance before using the points.
    if (!ImplanteElegido(p))
        return SIN_VALOR;
    const RegistroImplante& r = p.implantes[p.indice_implante];
    // Without the quick axis test, contact is reported only when sampled points come within a
    // voxel.
    return ANervio(p, Cuerpo(r, p.escala_mm), r.posicion, false, a, b);
}

float DistanciaPinANervio(const PlanDistancias& p, float a[3], float b[3])
{
    if (!PinElegido(p))
        return SIN_VALOR;
    const RegistroClip& r = p.clips[p.indice_clip];
    // Here an axis distance below the two radii is already contact, and a and b then lie on the
    // axes rather than on the surfaces.
    return ANervio(p, Cuerpo(r, p.escala_mm), r.posicion, true, a, b);
}
