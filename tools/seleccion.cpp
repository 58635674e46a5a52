/*
 * Finds what a mouse press points at and edits the objects and marks that the press concerns. A
 * press becomes a ray through the scene or a point on a section. The searches sample that ray from
 * its near end, or test the point against records in index order, and stop at the first hit. Press
 * handlers turn hits into selection and grip flags, while the placing and menu functions keep
 * records, counts, visibility flags and selected indices in step. Marks follow a similar route: a
 * search yields a voxel candidate, and the editing functions add, remove, insert or drag marks
 * with it. Two small functions at the end serve the double click.
 */
#include "tools/seleccion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tools/geometria.h"
#include "views/matrices_vista.h"
#include "views/objetos_vista.h"

namespace {

// The comparison is strict, so a point exactly RADIO_PICKING away does not count as near.
bool Cerca(const float p[3], const float q[3])
{
    return DistanciaPuntos(p, q) < RADIO_PICKING;
}

// Walks the ray outside and the records inside, so the object met first from the near end wins,
// whatever its index. Two objects met at the same sample go to the lower index. The ray is cut
// into 100 steps of equal size, so the distance between samples grows with the length of the ray.
template <class Registro>
Impacto BuscarEnRayo(const RayoPicking& rayo, const Registro* r, int ctd, float escala_mm, bool extremos)
{
    Impacto h;
    // This bound is the implant slot count for either record type. The pin wrapper has to limit
    // the count to CTD_CLIPS before it calls, because a count of 20 would pass here and run beyond
    // 8 pin slots.
    ctd = std::clamp(ctd, 0, int(CTD_IMPLANTES));
    for (int k = 0; k <= 100; ++k) {
        float p[3];
        PuntoRayo(rayo, 0.01f * float(k), p);
        for (int i = 0; i < ctd; ++i) {
            const bool centro = Cerca(p, r[i].posicion);
            bool a = false, b = false;
            if (extremos) {
                float ea[3], eb[3];
                ExtremosObjeto(r[i].posicion, r[i].eje, r[i].longitud, escala_mm, ea, eb);
                a = Cerca(p, ea);
                b = Cerca(p, eb);
            }
            if (centro || a || b) {
                h.indice = i;
                // A hit on the centre counts as end a. Both flags can be set when b is within the
                // radius of the same sample.
                h.a = centro || a;
                h.b = b;
                return h;
            }
        }
    }
    return h;
}

// Returns the first record in index order that is near q, not the nearest one. With an active
// projection the object is first moved so that its centre falls on the line through t.punto with
// slope t.m, travelling along slope t.mn.
template <class Registro>
Impacto BuscarEnPunto(const float q[3], const Registro* r, int ctd, float escala_mm, const ProyeccionTangencial& t)
{
    Impacto h;
    ctd = std::clamp(ctd, 0, int(CTD_IMPLANTES));
    for (int i = 0; i < ctd; ++i) {
        const float* c = r[i].posicion;
        // The offset stays zero when the projection is off or the two lines give no intersection,
        // and the object is then tested where it stands. With centre (5, 7) and intersection (5,
        // 4) the offset is (0, 3), so centre and ends all move 3 down in y. The height is never
        // shifted.
        float o[3] = {0.0f, 0.0f, 0.0f};
        float f[2];
        if (t.activa && InterseccionRectas(t.punto, t.m, c, t.mn, f)) {
            o[0] = c[0] - f[0];
            o[1] = c[1] - f[1];
        }
        float ea[3], eb[3];
        ExtremosObjeto(c, r[i].eje, r[i].longitud, escala_mm, ea, eb);
        float vc[3], va[3], vb[3];
        for (int k = 0; k < 3; ++k) {
            vc[k] = c[k] - o[k];
            va[k] = ea[k] - o[k];
            vb[k] = eb[k] - o[k];
        }
        const bool a = Cerca(vc, q) || Cerca(va, q);
        const bool b = Cerca(vb, q);
        if (a || b) {
            h.indice = i;
            // Here the grips exclude each other and b wins, unlike the ray search, where both can
            // be set.
            h.a = a && !b;
            h.b = b;
            return h;
        }
    }
    return h;
}

// Every field of an implant record but the reserved byte and parametro_v1.
void CopiarImplante(RegistroImplante& destino, const RegistroImplante& origen)
{
    // These two values belong to the slot, not to the implant in it. They are saved around a
    // whole-record assignment, so a field added to the record later is copied without a change
    // here.
    const unsigned char reservado = destino.reservado;
    const float v1 = destino.parametro_v1;
    destino = origen;
    destino.reservado = reservado;
    destino.parametro_v1 = v1;
}

void IntercambiarImplantes(RegistroImplante& a, RegistroImplante& b)
{
    // The full copy has to be taken first, since the next line overwrites a.
    RegistroImplante t = a;
    CopiarImplante(a, b);
    CopiarImplante(b, t);
}

// An index that designates record `de` designates `a` afterwards, and the reverse.
void SeguirIntercambio(int& indice, int de, int a)
{
    // The second test must be an else: with de 4 and a 1, an index of 4 becomes 1, and a separate
    // second test would turn it straight back into 4.
    if (indice == de)
        indice = a;
    else if (indice == a)
        indice = de;
}

// The index of a record after record `borrado` was removed: -1 for it, one less above it.
void SeguirBorrado(int& indice, int borrado)
{
    // With record 2 removed, an index of 2 becomes -1, 5 becomes 4, and 1 or -1 stay as they are.
    if (indice == borrado)
        indice = -1;
    else if (indice > borrado)
        --indice;
}

} // namespace

// --- The ray -------------------------------------------------------------------------------

bool CalcularRayo(const QMatrix4x4& matriz, float X, float Y, RayoPicking* rayo)
{
    // Maps the same X and Y at depths -1 and 1 back through the inverse matrix to get the two ends
    // of the ray. Only the first three columns of the inverse are used and nothing is divided by
    // w, so a translation held in an affine matrix does not move the ray.
    bool invertible = false;
    const QMatrix4x4 inv = matriz.inverted(&invertible);
    *rayo = RayoPicking();
    // The output has already been reset at this point, so a failed call leaves a default ray and
    // not the one of an earlier call.
    if (!invertible)
        return false;
    const float z[2] = {-1.0f, 1.0f};
    float* destino[2] = {rayo->cerca, rayo->lejos};
    for (int e = 0; e < 2; ++e)
        for (int f = 0; f < 3; ++f)
            destino[e][f] = inv(f, 0) * X + inv(f, 1) * Y + inv(f, 2) * z[e];
    return true;
}

// Linear between the ends: t 0 gives cerca, t 1 gives lejos. Values outside that range are not
// clamped and extrapolate the line.
void PuntoRayo(const RayoPicking& rayo, float t, float out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = rayo.cerca[k] + t * (rayo.lejos[k] - rayo.cerca[k]);
}

// --- Implants, pins and plane handles ------------------------------------------------------

void ExtremosObjeto(const float posicion[3], const float eje[3], float longitud, float escala_mm, float a[3],
                    float b[3])
{
    // Half the length in mm, turned into scene units. A length of 11.5 at a scale of 0.01 puts
    // each end 0.0575 from the centre, a on the positive side of the axis and b on the negative.
    // The axis must have unit length or the ends land at the wrong distance.
    const float m = longitud * 0.5f * escala_mm;
    for (int k = 0; k < 3; ++k) {
        a[k] = posicion[k] + eje[k] * m;
        b[k] = posicion[k] - eje[k] * m;
    }
}

Impacto BuscarImplanteEnRayo(const RayoPicking& rayo, const RegistroImplante* implantes, int ctd, float escala_mm,
                             bool extremos)
{
    return BuscarEnRayo(rayo, implantes, std::min(ctd, CTD_IMPLANTES), escala_mm, extremos);
}

// The limit of CTD_CLIPS applied here is what keeps the shared search inside the pin array.
Impacto BuscarClipEnRayo(const RayoPicking& rayo, const RegistroClip* clips, int ctd, float escala_mm, bool extremos)
{
    return BuscarEnRayo(rayo, clips, std::min(ctd, CTD_CLIPS), escala_mm, extremos);
}

Impacto BuscarImplanteEnPunto(const float q[3], const RegistroImplante* implantes, int ctd, float escala_mm,
                              const ProyeccionTangencial& proyeccion)
{
    return BuscarEnPunto(q, implantes, std::min(ctd, CTD_IMPLANTES), escala_mm, proyeccion);
}

Impacto BuscarClipEnPunto(const float q[3], const RegistroClip* clips, int ctd, float escala_mm,
                          const ProyeccionTangencial& proyeccion)
{
    return BuscarEnPunto(q, clips, std::min(ctd, CTD_CLIPS), escala_mm, proyeccion);
}

// Gives the four grips of the section plane, all at height zmax. Returns false and leaves asas
// untouched when the section is undefined or its segment indices fall outside the polyline or its
// slots.
bool AsasPlano(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float zmax, float asas[4][3])
{
    const int i0 = seccion.segmento_seccion[0], i1 = seccion.segmento_seccion[1];
    if (!seccion.seccion_definida || arco.ctd_ptos < 2 || i0 < 0 || i1 < 0 || i0 >= arco.ctd_ptos ||
        i1 >= arco.ctd_ptos || i0 >= CTD_SLOTS_POLIGONAL || i1 >= CTD_SLOTS_POLIGONAL)
        return false;
    const float* p0 = arco.poligonal[i0];
    const float* p1 = arco.poligonal[i1];
    // Offset used for a segment whose two x values are equal, where the slope below would divide
    // by zero.
    float d[2] = {0.0f, -0.4f};
    if (!IgualesFloat(p0[0], p1[0])) {
        // Builds a vector of length 0.4 along the arc segment. A slope of 0.75 gives r 1.25 and
        // the offset (0.32, 0.24).
        const double m = (double(p1[1]) - p0[1]) / (double(p1[0]) - p0[0]);
        const double r = std::sqrt(m * m + 1.0);
        d[0] = float(0.4 / r);
        d[1] = float(0.4 * m / r);
    }
    const float* c = seccion.punto_seccion;
    // The order fixes the handle numbers that BuscarAsaPlano returns: 0 and 1 lie on either side
    // of the section point along the arc, 2 and 3 are the ends of the section line.
    const float puntos[4][2] = {{c[0] - d[0], c[1] - d[1]},
                                {c[0] + d[0], c[1] + d[1]},
                                {seccion.extremos_seccion[0][0], seccion.extremos_seccion[0][1]},
                                {seccion.extremos_seccion[1][0], seccion.extremos_seccion[1][1]}};
    for (int h = 0; h < 4; ++h) {
        asas[h][0] = puntos[h][0];
        asas[h][1] = puntos[h][1];
        asas[h][2] = zmax;
    }
    return true;
}

// Same walk as the object searches: the handle met first from the near end wins, then the lower
// number. An undefined section gives -1, just like a miss.
int BuscarAsaPlano(const RayoPicking& rayo, const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float zmax)
{
    float asas[4][3];
    if (!AsasPlano(arco, seccion, zmax, asas))
        return -1;
    for (int k = 0; k <= 100; ++k) {
        float p[3];
        PuntoRayo(rayo, 0.01f * float(k), p);
        for (int h = 0; h < 4; ++h)
            if (Cerca(p, asas[h]))
                return h;
    }
    return -1;
}

// --- Selection and placed objects ------------------------------------------------------------

namespace {

// A hit selects its implant (highlighted unless another one was selected) and takes the ends
// the hit touched; the pin selection goes.
void SeleccionarImplante(ObjetosColocados& o, const Impacto& hi, ResultadoPicking& r)
{
    // When an implant was selected before, the press handlers have already pointed the highlight
    // at it. So selecting A and then B leaves B selected and A highlighted, and ColocarImplante
    // can later clone from the highlighted one.
    if (!r.implante_previo)
        o.implante_resaltado = hi.indice;
    o.indice_implante = hi.indice;
    o.implante_seleccionado = 1;
    o.clip_seleccionado = 0;
    o.agarre_implante_a = hi.a;
    o.agarre_implante_b = hi.b;
    r.implante = hi.indice;
}

void SeleccionarClip(ObjetosColocados& o, const Impacto& hc, ResultadoPicking& r)
{
    o.indice_clip = hc.indice;
    o.clip_seleccionado = 1;
    o.implante_seleccionado = 0;
    o.agarre_clip_a = hc.a;
    o.agarre_clip_b = hc.b;
    r.clip = hc.indice;
}

} // namespace

// Tries implants, then pins, then plane handles, and stops at the first kind that is hit. Missing
// all three leaves nothing selected.
ResultadoPicking PresionIzquierda3D(ObjetosColocados o, const RayoPicking& rayo, float escala_mm,
                                    const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float zmax)
{
    ResultadoPicking r;
    // Has to be read before the next line clears the flag: both the highlight and the restoring
    // step at the end depend on it.
    r.implante_previo = o.implante_seleccionado != 0;
    o.implante_seleccionado = 0;
    if (r.implante_previo)
        o.implante_resaltado = o.indice_implante;

    const Impacto hi = BuscarImplanteEnRayo(rayo, o.implantes, o.ctd_implantes, escala_mm, true);
    if (hi.indice >= 0) {
        SeleccionarImplante(o, hi, r);
        return r;
    }
    // Reached only when no implant was hit. In the other case SeleccionarImplante has already
    // dropped the pin selection.
    r.clip_previo = o.clip_seleccionado != 0;
    o.clip_seleccionado = 0;
    const Impacto hc = BuscarClipEnRayo(rayo, o.clips, o.ctd_clips, escala_mm, true);
    if (hc.indice >= 0) {
        SeleccionarClip(o, hc, r);
        return r;
    }
    r.asa = BuscarAsaPlano(rayo, arco, seccion, zmax);
    if (r.asa >= 0) {
        // Pressing a plane handle moves the plane and is no deselection, so the flags cleared
        // above are put back.
        if (r.implante_previo)
            o.implante_seleccionado = 1;
        if (r.clip_previo)
            o.clip_seleccionado = 1;
    }
    return r;
}

// The press on a section or slice, with the same priority of implants over pins but without plane
// handles. Grip flags are cleared before each search because a miss must not leave an end held
// from an earlier press.
ResultadoPicking PresionEnPlano(ObjetosColocados o, const float q[3], float escala_mm,
                                const ProyeccionTangencial& proyeccion)
{
    ResultadoPicking r;
    r.implante_previo = o.implante_seleccionado != 0;
    o.agarre_implante_a = o.agarre_implante_b = false;
    o.implante_seleccionado = 0;
    if (r.implante_previo)
        o.implante_resaltado = o.indice_implante;
    const Impacto hi = BuscarImplanteEnPunto(q, o.implantes, o.ctd_implantes, escala_mm, proyeccion);
    if (hi.indice >= 0) {
        SeleccionarImplante(o, hi, r);
        return r;
    }
    r.clip_previo = o.clip_seleccionado != 0;
    o.agarre_clip_a = o.agarre_clip_b = false;
    o.clip_seleccionado = 0;
    const Impacto hc = BuscarClipEnPunto(q, o.clips, o.ctd_clips, escala_mm, proyeccion);
    if (hc.indice >= 0)
        SeleccionarClip(o, hc, r);
    return r;
}

// Flips the sign of x on a mirrored section. Applying it twice with the same slope gives back the
// first value, so it serves in both directions.
float CoordenadaSeccion(float x, float pendiente)
{
    return SeccionEspejada(pendiente) ? -x : x;
}

// Sorts by ascending x with pairwise exchanges, carrying visibility and both indices along so that
// they keep designating the same implants. With x values 3, 1, 2 and index 0 selected, the first
// exchange moves the index to 1 and the second to 2, where x is 3.
void OrdenarImplantesPorX(ObjetosColocados o)
{
    const int n = std::clamp(o.ctd_implantes, 0, int(CTD_IMPLANTES));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (o.implantes[i].posicion[0] > o.implantes[j].posicion[0]) {
                IntercambiarImplantes(o.implantes[i], o.implantes[j]);
                std::swap(o.implante_visible[i], o.implante_visible[j]);
                SeguirIntercambio(o.indice_implante, j, i);
                SeguirIntercambio(o.implante_resaltado, j, i);
            }
}

// Fills the first free slot, lets the callback adjust it, then sorts. Returns the index after
// sorting, which may differ from the slot that was filled, or -1 when the slots are used up or no
// catalogue row is chosen.
int ColocarImplante(ObjetosColocados o, const FilaTablaImplantes& fila, int fila_catalogo, char maxilar,
                    const float posicion[3], bool clonar, const std::function<void(int)>& ubicar)
{
    const int n = o.ctd_implantes;
    // One slot always stays free: with 18 implants a nineteenth is accepted, with 19 the call is
    // refused. AccionMenuImplante relies on a slot behind the last implant that it can reset.
    if (n < 0 || n > CTD_IMPLANTES - 2 || fila_catalogo == -1)
        return -1;
    RegistroImplante& r = o.implantes[n];
    std::copy(posicion, posicion + 3, r.posicion);
    // Text that does not start with a number reads as 0, for the integer below as well.
    r.diametro = float(std::atof(fila.diametro));
    r.longitud = float(std::atof(fila.longitud));
    r.buje = std::atoi(fila.codigo_buje);
    r.pilar = 0;
    r.tiene_pilar = 0;
    r.maxilar = maxilar;
    r.fila_catalogo = fila_catalogo;
    const int modelo = o.implante_resaltado;
    // Only tilt and axis are cloned; size and sleeve come from the catalogue row. The upper bound
    // n keeps the slot now being filled from serving as its own model.
    if (clonar && modelo >= 0 && modelo < n) {
        std::copy(o.implantes[modelo].inclinacion, o.implantes[modelo].inclinacion + 3, r.inclinacion);
        std::copy(o.implantes[modelo].eje, o.implantes[modelo].eje + 3, r.eje);
    } else {
        std::fill(r.inclinacion, r.inclinacion + 3, 0.0f);
        r.eje[0] = r.eje[1] = 0.0f;
        r.eje[2] = 1.0f;
    }
    o.implante_seleccionado = 1;
    o.clip_seleccionado = 0;
    o.agarre_implante_a = true;
    o.agarre_implante_b = false;
    // Set before sorting so that OrdenarImplantesPorX can follow the new record.
    o.indice_implante = n;
    // The callback sees the record filled in and selected, but not yet counted or sorted. It may
    // therefore still change the position that decides the final order.
    if (ubicar)
        ubicar(n);
    // The count has to grow before the sort, otherwise the new implant would be left out of it.
    o.ctd_implantes = n + 1;
    OrdenarImplantesPorX(o);
    return o.indice_implante;
}

// Lays the pin horizontally along the slope mn that PendienteTramo gives for the arc segment,
// pointing towards the first end of the section.
void EjeClip(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float eje[3])
{
    float m = 0.0f, mn = 0.0f;
    PendienteTramo(arco, seccion.segmento_seccion[0], &m, &mn);
    const double r = std::sqrt(1.0 + double(mn) * mn);
    double v[2] = {1.0 / r, double(mn) / r};
    const double h[2] = {double(seccion.extremos_seccion[0][0]) - seccion.punto_seccion[0],
                         double(seccion.extremos_seccion[0][1]) - seccion.punto_seccion[1]};
    // A negative dot product means the direction points away from that end. With mn -0.75 the unit
    // vector is (0.8, -0.6); for an end at offset (-2, 1) the product is -2.2, so the axis becomes
    // (-0.8, 0.6).
    if (h[0] * v[0] + h[1] * v[1] < 0.0) {
        v[0] = -v[0];
        v[1] = -v[1];
    }
    eje[0] = float(v[0]);
    eje[1] = float(v[1]);
    eje[2] = 0.0f;
}

// Takes the next pin slot and returns its index, or -1 once 7 pins are placed. Pins are not
// sorted, so the index stays valid until a pin is deleted.
int ColocarClip(ObjetosColocados o, const FilaTablaClips& fila0, const DatosPoligonal& arco,
                const DatosLineaSeccion& seccion, float altura, const std::function<void(int)>& ubicar)
{
    const int m = o.ctd_clips;
    if (m < 0 || m > CTD_CLIPS - 2)
        return -1;
    RegistroClip& r = o.clips[m];
    r.diametro = float(std::atof(fila0.diametro));
    r.longitud = float(std::atof(fila0.longitud));
    r.maxilar = 'I';
    std::fill(r.inclinacion, r.inclinacion + 3, 0.0f);
    // Must name the row passed as fila0, because ReconstruirTablaModelos later loads the model by
    // this number.
    r.fila_catalogo = 0;
    EjeClip(arco, seccion, r.eje);
    r.posicion[0] = seccion.punto_seccion[0];
    r.posicion[1] = seccion.punto_seccion[1];
    r.posicion[2] = altura;
    o.clip_seleccionado = 1;
    o.implante_seleccionado = 0;
    o.agarre_clip_a = true;
    o.agarre_clip_b = false;
    o.indice_clip = m;
    if (ubicar)
        ubicar(m);
    o.ctd_clips = m + 1;
    return m;
}

// Answers true while one entry is still left, so the last place in the table is not counted as
// available.
bool TablaModelosLlena(int ctd_stls)
{
    return ctd_stls >= CTD_MODELOS_STL - 1;
}

// Empties the model table and loads it again from the placed objects. Entries are referred to by
// index, so every stored index has to be reset before the first load.
void ReconstruirTablaModelos(TablaModelos t, ObjetosColocados o, const FilaTablaImplantes tabla_implantes[],
                             const FilaTablaClips tabla_clips[], float escala_mm, const QString& carpeta)
{
    VaciarTablaSTL(t.stl, &t.ctd_stls);
    // Goes through all slots, not just the placed ones, so that no unused record keeps an index
    // into the emptied table.
    for (int i = 0; i < CTD_IMPLANTES; ++i)
        o.implantes[i].modelo_stl = -1;
    for (int i = 0; i < CTD_CLIPS; ++i)
        o.clips[i].modelo_stl = -1;
    std::fill(t.modelo_buje, t.modelo_buje + 3, -1);
    std::fill(t.modelo_pilar, t.modelo_pilar + 3, -1);
    t.modelo_buje_clip = -1;
    for (int i = 0; i < std::clamp(o.ctd_implantes, 0, int(CTD_IMPLANTES)); ++i) {
        RegistroImplante& r = o.implantes[i];
        CargarModeloImplante(t.stl, &t.ctd_stls, tabla_implantes, &r, r.fila_catalogo, r.maxilar, escala_mm, carpeta);
    }
    for (int i = 0; i < std::clamp(o.ctd_clips, 0, int(CTD_CLIPS)); ++i)
        CargarModeloClip(t.stl, &t.ctd_stls, tabla_clips, &o.clips[i], o.clips[i].fila_catalogo, escala_mm, carpeta);
    CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, escala_mm, carpeta);
    CargarModelosPilares(t.stl, &t.ctd_stls, t.modelo_pilar, escala_mm, carpeta);
}

// Marks a slot as empty. Position, tilt, axis, reservado and parametro_v1 keep their values.
// Sleeve, abutment kind and catalogue row become -1, whereas a newly constructed record holds 0
// there.
void LimpiarRegistroImplante(RegistroImplante* r)
{
    r->maxilar = 0;
    r->modelo_stl = -1;
    r->angulo_pilar = 0.0f;
    r->tiene_pilar = 1;
    r->pilar_visible = 1;
    r->longitud = 0.0f;
    r->diametro = 0.0f;
    r->buje = -1;
    r->pilar = -1;
    r->fila_catalogo = -1;
}

void LimpiarRegistroClip(RegistroClip* r)
{
    r->maxilar = 0;
    r->modelo_stl = -1;
    r->longitud = 0.0f;
    r->diametro = 0.0f;
    r->fila_catalogo = -1;
}

// Answer 1 deletes the implant, 2 takes its abutment away, and 3 to 5 fit abutment kind 0 to 2.
// Other answers, or an index outside the placed implants, change no placed implant.
ResultadoMenu AccionMenuImplante(ObjetosColocados o, int implante, int respuesta)
{
    ResultadoMenu r;
    const int n = std::clamp(o.ctd_implantes, 0, int(CTD_IMPLANTES));
    if (implante >= 0 && implante < n) {
        RegistroImplante& e = o.implantes[implante];
        switch (respuesta) {
        case 1: {
            // Closes the gap from the front, each slot taking its successor. Visibility lives in a
            // separate array and has to move in the same loop.
            for (int k = implante; k + 1 < n; ++k) {
                CopiarImplante(o.implantes[k], o.implantes[k + 1]);
                o.implante_visible[k] = o.implante_visible[k + 1];
            }
            // The freed slot becomes visible again, or the next implant placed there would inherit
            // a hidden state.
            o.implante_visible[n - 1] = true;
            // Must come before SeguirBorrado, which turns the index into -1 and would make this
            // comparison fail.
            if (o.implante_seleccionado && o.indice_implante == implante)
                o.implante_seleccionado = 0;
            SeguirBorrado(o.indice_implante, implante);
            SeguirBorrado(o.implante_resaltado, implante);
            o.ctd_implantes = n - 1;
            r.borrado = r.modificado = true;
            r.sin_implantes = o.ctd_implantes == 0;
            r.sin_objetos = r.sin_implantes && o.ctd_clips <= 0;
            break;
        }
        case 2:
            e.tiene_pilar = 0;
            r.modificado = true;
            break;
        case 3:
        case 4:
        case 5:
            e.tiene_pilar = 1;
            // Answer 4, for example, gives kind 1, the 15 degree abutment.
            e.pilar = respuesta - 3;
            r.modificado = true;
            break;
        default:
            break;
        }
    }
    // Runs after every answer. Following a deletion the count is already lower, so this resets the
    // slot just vacated. The upper bound matters when all slots are counted and none lies behind
    // the last.
    if (o.ctd_implantes >= 0 && o.ctd_implantes < CTD_IMPLANTES)
        LimpiarRegistroImplante(&o.implantes[o.ctd_implantes]);
    return r;
}

// Only answer 1 acts, and it deletes the pin. A pin record has no fields tied to its slot, so
// whole records are moved.
ResultadoMenu AccionMenuClip(ObjetosColocados o, int clip, int respuesta)
{
    ResultadoMenu r;
    const int n = std::clamp(o.ctd_clips, 0, int(CTD_CLIPS));
    if (respuesta != 1 || clip < 0 || clip >= n)
        return r;
    for (int k = clip; k + 1 < n; ++k)
        o.clips[k] = o.clips[k + 1];
    if (o.clip_seleccionado && o.indice_clip == clip)
        o.clip_seleccionado = 0;
    SeguirBorrado(o.indice_clip, clip);
    o.ctd_clips = n - 1;
    LimpiarRegistroClip(&o.clips[o.ctd_clips]);
    r.borrado = r.modificado = true;
    r.sin_objetos = o.ctd_clips == 0 && o.ctd_implantes <= 0;
    r.sin_implantes = o.ctd_implantes <= 0;
    return r;
}

// --- Marks -----------------------------------------------------------------------------------

float DistanciaVoxeles(const int a[3], const int b[3])
{
    // Measured in voxel indices, without regard to the voxel size in mm. Converting before
    // subtracting keeps large indices from overflowing an int.
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double d = double(a[k]) - b[k];
        s += d * d;
    }
    return float(std::sqrt(s));
}

// Flood fill from the seed over face neighbours with a grey value of at least minimo. Returns
// false as soon as the region gets radio voxels away from the seed along an axis, or touches the
// volume border when that counts as a limit. On success centro receives the mean voxel position;
// on failure it is left untouched. The seed must lie in the volume, and its own grey value is not
// tested.
bool RegionCompacta(const VolumenBusqueda& v, const int semilla[3], int minimo, int radio, bool borde_es_limite,
                    float centro[3])
{
    const int n[3] = {v.columnas, v.filas, v.rodajas};
    const int lado = 2 * radio + 1;
    std::vector<char> visto(std::size_t(lado) * lado * lado, 0);
    auto marca = [&](const int q[3]) -> char& {
        // Maps a voxel to its place in a cube centred on the seed. With radio 2 the side is 5 and
        // the seed lands at 2 + 5 * (2 + 5 * 2) = 62, the middle of 125 cells.
        return visto[std::size_t(q[0] - semilla[0] + radio) +
                     std::size_t(lado) * (std::size_t(q[1] - semilla[1] + radio) +
                                          std::size_t(lado) * std::size_t(q[2] - semilla[2] + radio))];
    };
    std::vector<std::array<int, 3>> pendientes = {{semilla[0], semilla[1], semilla[2]}};
    marca(semilla) = 1;
    double suma[3] = {0.0, 0.0, 0.0};
    long long cuenta = 0;
    while (!pendientes.empty()) {
        const std::array<int, 3> p = pendientes.back();
        pendientes.pop_back();
        // This test also guards the array: a voxel that passes is at most radio - 1 from the seed,
        // so its neighbours are at most radio away and still have a cell in the cube.
        for (int e = 0; e < 3; ++e)
            if (std::abs(p[e] - semilla[e]) >= radio || (borde_es_limite && (p[e] == 0 || p[e] == n[e] - 1)))
                return false;
        for (int e = 0; e < 3; ++e)
            suma[e] += p[e];
        ++cuenta;
        // `p` lies inside the cube: its neighbours lie in it too.
        for (int e = 0; e < 3; ++e)
            for (int paso : {-1, 1}) {
                int q[3] = {p[0], p[1], p[2]};
                q[e] += paso;
                // The range test has to come first, since the grey value may only be read inside
                // the volume.
                if (q[e] < 0 || q[e] >= n[e] || v.Gris(q) < minimo || marca(q))
                    continue;
                // Marked when queued and not when taken out, so a voxel with several bright
                // neighbours is counted once in the mean.
                marca(q) = 1;
                pendientes.push_back({q[0], q[1], q[2]});
            }
    }
    if (centro)
        for (int e = 0; e < 3; ++e)
            centro[e] = float(suma[e] / double(cuenta));
    return true;
}

// Looks for the bead near a clicked voxel: first the closest voxel at or above the threshold, then
// the centre of its region. Fails when none is in reach or the region is too large to be a bead.
bool CentroBolitaCercana(const VolumenBusqueda& v, const int voxel[3], int umbral_bolitas, float centro[3])
{
    if (!v.voxeles || v.columnas < 1 || v.filas < 1 || v.rodajas < 1)
        return false;
    const int n[3] = {v.columnas, v.filas, v.rodajas};
    for (int e = 0; e < 3; ++e)
        if (voxel[e] < 0 || voxel[e] >= n[e])
            return false;
    // The nearest voxel of the threshold within reach.
    const int a = ALCANCE_BOLITA_MARCA;
    // Starting one above the squared reach lets the strict comparison below accept voxels exactly
    // at the limit. With a reach of 3 the start is 10, so an offset of (3, 0, 0) with 9 passes and
    // (2, 2, 2) with 12 does not.
    int semilla[3] = {0, 0, 0}, mejor = a * a + 1;
    for (int dz = -a; dz <= a; ++dz)
        for (int dy = -a; dy <= a; ++dy)
            for (int dx = -a; dx <= a; ++dx) {
                const int d = dx * dx + dy * dy + dz * dz;
                const int q[3] = {voxel[0] + dx, voxel[1] + dy, voxel[2] + dz};
                if (d >= mejor || q[0] < 0 || q[1] < 0 || q[2] < 0 || q[0] >= n[0] || q[1] >= n[1] || q[2] >= n[2] ||
                    v.Gris(q) < umbral_bolitas)
                    continue;
                mejor = d;
                std::copy(q, q + 3, semilla);
            }
    if (mejor > a * a)
        return false;
    // Its region, which must not reach the faces of the bead's cube.
    return RegionCompacta(v, semilla, umbral_bolitas, RADIO_BOLITA_MARCA, false, centro);
}

// Applies one click to the coupling marks and returns what happened as combined bits. The right
// button deletes the first mark found near the candidate, the left one adds a mark. With both set,
// the deletion comes first and can free the slot that the addition needs.
unsigned EditarMarcasAcople(MarcasAcople& marcas, const CandidatoVoxel& candidato, bool izquierdo, bool derecho,
                            int modo_acople, const VolumenBusqueda& volumen, int umbral, int umbral_bolitas,
                            const float caja[6])
{
    if (!candidato.encontrado)
        return 0;
    unsigned r = 0;
    marcas.ctd_marcas = std::clamp(marcas.ctd_marcas, 0, LIMITE_MARCAS_ACOPLE);
    int cercana = -1;
    for (int i = 0; i < marcas.ctd_marcas && cercana < 0; ++i)
        if (DistanciaVoxeles(marcas.voxeles[i], candidato.voxel) < float(DISTANCIA_MARCA_ACOPLE))
            cercana = i;
    if (cercana >= 0 && derecho) {
        for (int i = cercana; i + 1 < marcas.ctd_marcas; ++i)
            for (int k = 0; k < 3; ++k) {
                marcas.voxeles[i][k] = marcas.voxeles[i + 1][k];
                marcas.posiciones[i][k] = marcas.posiciones[i + 1][k];
            }
        --marcas.ctd_marcas;
        r |= MARCA_BORRADA;
    }
    if (!izquierdo)
        return r;
    if (marcas.ctd_marcas > LIMITE_MARCAS_ACOPLE - 1)
        return r | MARCAS_COMPLETAS;
    int voxel[3] = {candidato.voxel[0], candidato.voxel[1], candidato.voxel[2]};
    float posicion[3] = {candidato.posicion[0], candidato.posicion[1], candidato.posicion[2]};
    float c[3];
    // Modes 1 and 2 replace the clicked voxel by the centre of the bright region around it. If
    // that centre cannot be found, the mark stays at the candidate itself.
    if (modo_acople == 1 && volumen.voxeles &&
        CentroideVoxeles(volumen.voxeles, candidato.voxel, c, volumen.columnas, volumen.filas, volumen.rodajas,
                         umbral)) {
        const double centroide[3] = {c[0], c[1], c[2]};
        VoxelACaja(caja, centroide, volumen.columnas, volumen.filas, volumen.rodajas, posicion);
        for (int k = 0; k < 3; ++k)
            voxel[k] = int(c[k]);
    } else if (modo_acople == 2 && CentroBolitaCercana(volumen, candidato.voxel, umbral_bolitas, c)) {
        const double centro[3] = {c[0], c[1], c[2]};
        VoxelACaja(caja, centro, volumen.columnas, volumen.filas, volumen.rodajas, posicion);
        for (int k = 0; k < 3; ++k)
            voxel[k] = int(std::lround(c[k]));
    }
    const int i = marcas.ctd_marcas;
    for (int k = 0; k < 3; ++k) {
        marcas.voxeles[i][k] = voxel[k];
        marcas.posiciones[i][k] = posicion[k];
    }
    ++marcas.ctd_marcas;
    return r | MARCA_AGREGADA;
}

namespace {

// Does not check the capacity: the caller must make sure that ctd is below LIMITE_MARCAS_GUIA.
void AgregarMarcaGuia(MarcasGuiaRef m, const CandidatoVoxel& c)
{
    for (int k = 0; k < 3; ++k) {
        m.voxeles[m.ctd][k] = c.voxel[k];
        m.posiciones[m.ctd][k] = c.posicion[k];
    }
    ++m.ctd;
}

} // namespace

// Edits the guide curve through three states: 0 while it is open, 1 while the pointer is over the
// first mark so that a left click closes it, and 2 once closed. An open curve takes new marks at
// its end; a closed one has its marks dragged or gets marks inserted between them. The caller
// moves marks through AplicarCandidatoGuia when arrastrar comes back true.
void EditarMarcasGuia(MarcasGuiaRef m, CandidatoVoxel& candidato, bool izquierdo, bool derecho, bool medio,
                      DialogosMarcasGuia& dialogos, bool* arrastrar)
{
    *arrastrar = false;
    if (!candidato.encontrado)
        return;
    m.ctd = std::clamp(m.ctd, 0, LIMITE_MARCAS_GUIA);
    const int* K = candidato.voxel;
    auto d = [&](int i) { return DistanciaVoxeles(K, m.voxeles[i]); };
    const float cerca = float(DISTANCIA_MARCA_GUIA);

    // A curve counts as closed only while its last mark lies near the first. This also takes back
    // state 1 once the pointer has left the first mark of an open curve.
    if (m.ctd == 0 || (m.ctd >= 2 && DistanciaVoxeles(m.voxeles[m.ctd - 1], m.voxeles[0]) >= cerca))
        m.estado = 0;
    if (m.estado == 0 && m.ctd >= 2 && d(0) < cerca)
        m.estado = 1;
    if (m.estado == 1) {
        if (m.ctd >= LIMITE_MARCAS_GUIA) {
            dialogos.MensajeDemasiadas();
        } else if (izquierdo) {
            // The closing mark lands near the first one, which is what keeps the test at the top
            // from reopening the curve on the next call.
            AgregarMarcaGuia(m, candidato);
            m.estado = 2;
        }
        return;
    }
    // An index equal to the count means that no mark is near.
    int i = m.ctd;
    for (int k = 0; k < m.ctd; ++k)
        if (d(k) < cerca) {
            i = k;
            break;
        }
    if (i < m.ctd && derecho) {
        const int respuesta = dialogos.MenuMarcas();
        if (respuesta == 1) {
            // Has to be worked out before the count drops. Removing the first or last mark takes
            // away the closure, so the curve returns to state 0.
            const bool extremo = i == 0 || i == m.ctd - 1;
            for (int k = i; k + 1 < m.ctd; ++k)
                for (int e = 0; e < 3; ++e) {
                    m.voxeles[k][e] = m.voxeles[k + 1][e];
                    m.posiciones[k][e] = m.posiciones[k + 1][e];
                }
            --m.ctd;
            if (extremo || m.ctd <= 2)
                m.estado = 0;
            return;
        }
        if (respuesta == 2) {
            m.ctd = 0;
            m.estado = 0;
            return;
        }
    }
    if (m.estado == 2) {
        if (izquierdo || medio) {
            if (i == m.ctd) {
                m.resaltada = -1;
                return;
            }
            if (medio) {
                // Only between two marks: the last mark has no following one to blend with.
                if (m.ctd >= LIMITE_MARCAS_GUIA || i == m.ctd - 1)
                    return;
                // Shifts from the top down so that no mark is overwritten before it is copied.
                // With 5 marks and i 1, slots 4, 3 and 2 move to 5, 4 and 3, and slot 2 is free
                // for the new mark.
                for (int k = m.ctd; k > i + 1; --k)
                    for (int e = 0; e < 3; ++e) {
                        m.voxeles[k][e] = m.voxeles[k - 1][e];
                        m.posiciones[k][e] = m.posiciones[k - 1][e];
                    }
                // Slot i + 2 now holds the mark that followed i.
                for (int e = 0; e < 3; ++e) {
                    // The new mark sits a fifth of the way towards the next one: coordinates 10
                    // and 20 give 12, and fractions of a voxel are cut off. The candidate takes
                    // the same place, so it agrees with the inserted mark.
                    m.voxeles[i + 1][e] = int(0.8f * float(m.voxeles[i][e]) + 0.2f * float(m.voxeles[i + 2][e]));
                    m.posiciones[i + 1][e] = 0.8f * m.posiciones[i][e] + 0.2f * m.posiciones[i + 2][e];
                    candidato.voxel[e] = m.voxeles[i + 1][e];
                    candidato.posicion[e] = m.posiciones[i + 1][e];
                }
                ++m.ctd;
                return;
            }
            *arrastrar = true;
            // AplicarCandidatoGuia moves the mark with this index while the drag lasts.
            m.resaltada = i;
            return;
        }
        if (m.ctd >= LIMITE_MARCAS_GUIA)
            dialogos.MensajeDemasiadas();
        return;
    }
    if (m.ctd >= LIMITE_MARCAS_GUIA)
        dialogos.MensajeDemasiadas();
    else if (izquierdo)
        AgregarMarcaGuia(m, candidato);
}

// During a drag the highlighted mark follows the candidate. Otherwise the candidate snaps to the
// first mark within reach and that mark is highlighted, or the highlight is removed if none is
// near.
void AplicarCandidatoGuia(MarcasGuiaRef m, CandidatoVoxel& candidato, bool arrastrando)
{
    if (!candidato.encontrado)
        return;
    const int n = std::clamp(m.ctd, 0, LIMITE_MARCAS_GUIA);
    if (arrastrando && m.resaltada >= 0) {
        if (m.resaltada >= n)
            return;
        auto tomar = [&](int i) {
            for (int k = 0; k < 3; ++k) {
                m.voxeles[i][k] = candidato.voxel[k];
                m.posiciones[i][k] = candidato.posicion[k];
            }
        };
        tomar(m.resaltada);
        // The last mark closes the curve on top of the first, so it has to travel with it.
        if (m.resaltada == 0)
            tomar(n - 1);
        return;
    }
    m.resaltada = -1;
    for (int i = 0; i < n; ++i)
        if (DistanciaVoxeles(m.voxeles[i], candidato.voxel) < float(DISTANCIA_MARCA_GUIA)) {
            m.resaltada = i;
            for (int k = 0; k < 3; ++k) {
                candidato.voxel[k] = m.voxeles[i][k];
                candidato.posicion[k] = m.posiciones[i][k];
            }
            return;
        }
}

// --- Searches along the ray ------------------------------------------------------------------

bool VoxelNormalizado(const float u[3], const VolumenBusqueda& v, int voxel[3], int* gris)
{
    // The grey value is written only on success, but voxel may already hold an index when the
    // later range check fails.
    if (!v.voxeles || v.columnas < 1 || v.filas < 1 || v.rodajas < 1)
        return false;
    // Written as a negated range so that a NaN coordinate is rejected too.
    for (int k = 0; k < 3; ++k)
        if (!(u[k] >= 0.0f && u[k] <= 1.0f))
            return false;
    NormalizadoAIndiceVoxel(u, voxel, v.columnas, v.filas, v.rodajas);
    const int n[3] = {v.columnas, v.filas, v.rodajas};
    for (int k = 0; k < 3; ++k)
        if (voxel[k] < 0 || voxel[k] >= n[k])
            return false;
    *gris = v.Gris(voxel);
    return true;
}

// Returns the first of 1001 samples whose voxel reaches the threshold. Mode 0 searches the whole
// volume, mode 1 only the part with normalized height below separacion, mode 2 the part from it
// upwards.
CandidatoVoxel BuscarCandidatoPaciente(const RayoPicking& rayo, const VolumenBusqueda& v, const float caja[6],
                                       const float centro_escena[3], int modo_semi, float separacion, int umbral)
{
    CandidatoVoxel c;
    if (modo_semi < 0 || modo_semi > 2)
        return c;
    for (int k = 0; k <= 1000; ++k) {
        float p[3], u[3];
        PuntoRayo(rayo, 0.001f * float(k), p);
        NormalizarEnCaja(caja, p, u);
        if ((modo_semi == 1 && !(u[2] < separacion)) || (modo_semi == 2 && !(u[2] >= separacion)))
            continue;
        int voxel[3], gris = 0;
        if (VoxelNormalizado(u, v, voxel, &gris) && gris >= umbral) {
            c.encontrado = true;
            std::copy(voxel, voxel + 3, c.voxel);
            for (int e = 0; e < 3; ++e)
                c.posicion[e] = p[e] - centro_escena[e];
            c.gris = gris;
            return c;
        }
    }
    return c;
}

// Without a curve this takes the first sample at or above the threshold. With one it repeats the
// compositing of the picture along the ray and picks the sample where the visible brightness
// builds up, so that faint layers in front are passed over.
CandidatoVoxel BuscarCandidatoElemento(const RayoPicking& rayo, const VolumenBusqueda& v, const float caja[6],
                                       const float centro_protesis[3], int umbral, const float (*curva)[4])
{
    struct Muestra { float q[3]; int voxel[3]; int gris; double brillo; };
    CandidatoVoxel c;
    auto tomar = [&c](const Muestra& m) {
        c.encontrado = true;
        std::copy(m.voxel, m.voxel + 3, c.voxel);
        std::copy(m.q, m.q + 3, c.posicion);
        c.gris = m.gris;
        return c;
    };
    // With `curva`, the picture composited front to back: each sample at or above the threshold
    // keeps the brightness reached once it is added.
    std::vector<Muestra> candidatas;
    double brillo = 0.0, transmitido = 1.0;
    float u_previo[3] = {0, 0, 0};
    bool hay_previo = false;
    const double n[3] = {double(v.columnas), double(v.filas), double(v.rodajas)};
    for (int k = 0; k <= 1000; ++k) {
        Muestra m{};
        float u[3];
        PuntoRayo(rayo, 0.001f * float(k), m.q);
        for (int e = 0; e < 3; ++e)
            m.q[e] += centro_protesis[e];
        NormalizarEnCaja(caja, m.q, u);
        const bool dentro = VoxelNormalizado(u, v, m.voxel, &m.gris);
        if (!curva) {
            if (dentro && m.gris >= umbral)
                return tomar(m);
            continue;
        }
        // Stays 0 for the first sample, which therefore adds no opacity.
        double paso = 0.0;   // voxels since the previous sample
        for (int e = 0; hay_previo && e < 3; ++e)
            paso += std::pow((double(u[e]) - u_previo[e]) * n[e], 2);
        paso = std::sqrt(paso);
        // Updated outside the volume as well, so the first sample inside gets an ordinary step
        // length and not the whole way from the start of the ray.
        std::copy(u, u + 3, u_previo);
        hay_previo = true;
        if (!dentro)
            continue;
        const float* fila = curva[std::clamp(m.gris, 0, 255)];
        // The curve gives opacity per voxel of travel and is adapted here to the real step. An
        // opacity of 0.5 over 2 voxels becomes 1 - 0.5 * 0.5 = 0.75, and over a step of 0 it
        // becomes 0.
        const double opacidad = 1.0 - std::pow(1.0 - std::clamp(double(fila[3]), 0.0, 1.0), paso);
        brillo += transmitido * opacidad * double(fila[0]);
        transmitido *= 1.0 - opacidad;
        m.brillo = brillo;
        if (m.gris >= umbral)
            candidatas.push_back(m);
        // So little light gets through by now that later samples could hardly change the total.
        if (transmitido < 1e-4)
            break;
    }
    if (!curva)
        return c;
    // Samples are in ray order, so this takes the first one where at least half of the final
    // brightness is reached. With a total of 0.8, a sample at 0.1 is passed over and one at 0.45
    // is taken.
    for (const Muestra& m : candidatas)
        if (brillo > 0.0 && m.brillo >= 0.5 * brillo)
            return tomar(m);
    // No sample qualified, so the search is repeated without the curve, by threshold alone.
    return BuscarCandidatoElemento(rayo, v, caja, centro_protesis, umbral);
}

// Finds the point where the ray first enters bright material, finer than the sampling step: the
// ray is clipped to the box, walked in short steps, and the last interval is then bisected.
CandidatoVoxel BuscarCandidatoGuia(const RayoPicking& rayo, const VolumenBusqueda& v, const MarcoVoxelMundo& marco,
                                   int umbral)
{
    CandidatoVoxel c;
    if (!v.voxeles || v.columnas < 1 || v.filas < 1 || v.rodajas < 1)
        return c;
    // The ray in the complement's box, where it is a straight line too (the coupling is rigid).
    const ConversorMundoVoxel conversor(marco, 1, 1, 1);
    float a[3], b[3];
    conversor.MundoACaja(rayo.cerca, a);
    conversor.MundoACaja(rayo.lejos, b);
    // Only the part of the ray inside the box is walked, in steps of at most a quarter voxel
    // along every axis: no voxel the ray crosses is stepped over, whatever the zoom.
    const float* caja = marco.caja_volumen;
    const int n[3] = {v.columnas, v.filas, v.rodajas};
    double desde = 0.0, hasta = 1.0, paso = 1.0;
    for (int e = 0; e < 3; ++e) {
        const double d = double(b[e]) - a[e], lo = caja[e], hi = caja[e + 3];
        if (!(hi > lo))
            return c;
        // The ray runs parallel to these two faces, so it is either between them all along or
        // misses the box. Dividing by d would be meaningless here.
        if (std::fabs(d) < 1e-12) {
            if (a[e] < lo || a[e] > hi)
                return c;
            continue;
        }
        // Ray parameters at the two faces of this axis. Going from -1 to 3 through a box from 0 to
        // 2 gives 0.25 and 0.75; the overlap of the three axes is the part inside.
        double ta = (lo - a[e]) / d, tb = (hi - a[e]) / d;
        if (ta > tb)
            std::swap(ta, tb);
        desde = std::max(desde, ta);
        hasta = std::min(hasta, tb);
        // For the same axis with 100 voxels the limit is 0.25 * 2 / 100 / 4 = 0.00125 of the ray.
        // The smallest limit of the three axes is kept.
        paso = std::min(paso, 0.25 * (hi - lo) / n[e] / std::fabs(d));
    }
    if (!(desde <= hasta))
        return c;
    float q[3];
    int voxel[3], gris = 0;
    // Besides answering, this leaves q, voxel and gris set for the last t tested, and the result
    // is read from them.
    auto brillante = [&](double t) {
        float u[3];
        for (int e = 0; e < 3; ++e)
            q[e] = float(a[e] + t * (double(b[e]) - a[e]));
        NormalizarEnCaja(caja, q, u);
        return VoxelNormalizado(u, v, voxel, &gris) && gris >= umbral;
    };
    const long pasos = long(std::ceil((hasta - desde) / paso));
    for (long k = 0; k <= pasos; ++k) {
        // The cap makes the last sample fall on the exit point and not behind it.
        const double t = std::min(hasta, desde + double(k) * paso);
        if (!brillante(t))
            continue;
        // The surface between the last dark step and this one, to a 1/4096 of a step.
        double oscuro = std::max(desde, t - paso), claro = t;
        // Twelve halvings give the 1/4096, with claro staying bright throughout. At k 0 there is
        // no dark sample before this one, so the entry point itself is taken.
        for (int i = 0; k > 0 && i < 12; ++i) {
            const double medio = 0.5 * (oscuro + claro);
            (brillante(medio) ? claro : oscuro) = medio;
        }
        // The last halving may have tested a dark point, so the bright end is evaluated again to
        // bring q, voxel and gris back in line with it.
        brillante(claro);
        c.encontrado = true;
        std::copy(q, q + 3, c.posicion);
        std::copy(voxel, voxel + 3, c.voxel);
        c.gris = gris;
        return c;
    }
    return c;
}

// Accepts fractional voxel coordinates, as a surface mesh has them, and goes from voxel to box and
// from box to world.
void PuntoSuperficieAMundo(const MarcoVoxelMundo& marco, const float xyz[3], int columnas, int filas, int rodajas,
                           float out[3])
{
    const double v[3] = {xyz[0], xyz[1], xyz[2]};
    float caja[3];
    VoxelACaja(marco.caja_volumen, v, columnas, filas, rodajas, caja);
    CajaAMundo(marco, caja, out);
}

// Returns the first voxel along the ray for which es_vertice answers true. Without that function
// or with an empty grid nothing is found.
CandidatoVoxel BuscarCursorSuperficie(const RayoPicking& rayo, const MarcoVoxelMundo& marco, int columnas, int filas,
                                      int rodajas, const std::function<bool(int, int, int)>& es_vertice)
{
    CandidatoVoxel c;
    if (!es_vertice || columnas < 1 || filas < 1 || rodajas < 1)
        return c;
    const ConversorMundoVoxel conversor(marco, columnas, filas, rodajas);   // composed once per search
    for (int k = 0; k <= 1000; ++k) {
        float p[3], q[3], u[3];
        PuntoRayo(rayo, 0.001f * float(k), p);
        conversor.MundoACaja(p, q);
        NormalizarEnCaja(marco.caja_volumen, q, u);
        if (!(u[0] >= 0.0f && u[0] <= 1.0f && u[1] >= 0.0f && u[1] <= 1.0f && u[2] >= 0.0f && u[2] <= 1.0f))
            continue;
        int voxel[3];
        NormalizadoAIndiceVoxel(u, voxel, columnas, filas, rodajas);
        // The callback takes its arguments as slice, row, column, the reverse of the order in
        // voxel.
        if (voxel[0] < 0 || voxel[1] < 0 || voxel[2] < 0 || !es_vertice(voxel[2], voxel[1], voxel[0]))
            continue;
        c.encontrado = true;
        std::copy(voxel, voxel + 3, c.voxel);
        // The position comes from the voxel and not from the sample, so the cursor snaps to the
        // grid.
        conversor.VoxelAMundo(voxel, c.posicion);
        return c;
    }
    return c;
}

// --- Double click ----------------------------------------------------------------------------

MatricesIniciales MatricesDobleClic(const float angulos_imagenes[3])
{
    const float sin_pan[2] = {0.0f, 0.0f};
    // The main view's turn order and uniform scale, for the coupling views too.
    const Matrices3D base = MatricesVista3D(4, sin_pan, angulos_imagenes, 180);
    MatricesIniciales m;
    m.proyeccion = base.proyeccion;
    m.modelo = base.modelo;
    m.factor_escala = base.factor_escala;
    // The model matrix is applied to a point first, then the projection.
    m.matriz = m.proyeccion * m.modelo;
    return m;
}

// While points are being taken, the double click counts as an ordinary press whatever the view, so
// this test must stay first. Types 10 and 11 restore the 3D view only when the cursor is off the
// volume.
DobleClic AccionDobleClic(int tipo, bool cursor_en_volumen, bool toma_puntos)
{
    if (toma_puntos)
        return DobleClic::Presion;
    if (tipo == 4 || ((tipo == 10 || tipo == 11) && !cursor_en_volumen))
        return DobleClic::Restaurar3D;
    if (tipo == 8)
        return DobleClic::RestaurarSeccion;
    return DobleClic::Presion;
}
