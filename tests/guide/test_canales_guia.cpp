// Drill channels carved by the real carving and meshed by both guide builders (the prosthesis
// volume of coupling mode 1 and the shell over the element of mode 2): for every placement the
// surface passes its check, no triangle is turned over by the channel snap, no two adjacent faces
// fold onto each other, and the channel walls lie on their cylinders.
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>


#include "arco_prueba.h"
#include "medidas_stl_prueba.h"
#include "guide/guia_limites.h"
#include "guide/guia_protesis.h"
#include "mundo_voxel_prueba.h"
#include "pliegues_prueba.h"

namespace {

constexpr int N = 48;                 // cube side in voxels
constexpr float VOXEL_MM = 0.5f;

size_t Indice(int k, int j, int i)
{
    return (size_t(k) * N + size_t(j)) * N + size_t(i);
}

// The cube over the box -1..1, identity coupling.
MarcoVoxelMundo MarcoCubo()
{
    MarcoVoxelMundo m;
    const float caja[6] = {-1, -1, -1, 1, 1, 1};
    std::copy(caja, caja + 6, m.caja_volumen);
    return m;
}

// World point of a fractional voxel (column, row, slice) of the cube.
std::array<float, 3> Mundo(const MarcoVoxelMundo& m, const std::array<double, 3>& v)
{
    const std::array<double, 3> w = MundoDeVoxel(m, v.data(), N, N, N);
    return {float(w[0]), float(w[1]), float(w[2])};
}

// A channel of the plan in voxel units: the point (column, row, slice) and the axis direction.
struct Eje
{
    std::array<double, 3> punto;
    std::array<double, 3> direccion;
};

struct Colocacion
{
    std::vector<Eje> implantes;
    std::vector<Eje> clips;
};

// Placements over a guide whose material spans columns and rows 4..43; implants rooted at
// slice `raiz`, tilted `inclinacion` degrees about the row axis.
Colocacion Colocar(int caso, double raiz)
{
    const double a = 12.0 * M_PI / 180.0;
    const std::array<double, 3> vertical = {0, 0, 1}, inclinado = {std::sin(a), 0.3 * std::sin(a), std::cos(a)};
    switch (caso) {
    case 0: return {{{{24.0, 24.0, raiz}, vertical}}, {}};                             // centred
    case 1: return {{{{22.3, 25.1, raiz}, inclinado}}, {}};                            // centred, tilted
    case 2: return {{{{13.0, 24.0, raiz}, vertical}}, {}};                             // near a side
    case 3: return {{{{5.5, 24.5, raiz}, inclinado}}, {}};                             // across the edge
    case 4: return {{{{16.5, 24.0, raiz}, vertical}, {{31.5, 24.0, raiz}, inclinado}}, {}};  // two, close
    default: return {{}, {{{24.0, 24.0, raiz + 14}, {1, 0.15, 0}}}};                   // pin sideways
    }
}

struct Plan
{
    std::vector<RegistroImplante> implantes;
    std::vector<RegistroClip> clips;
    MarcoCanales marco;
};

void Planificar(const Colocacion& c, int modo, Plan& p)
{
    p.marco.marco = MarcoCubo();
    p.marco.escala_mm = (2.0f / float(N - 1)) / VOXEL_MM;
    p.marco.pared_mm = 1.0f;
    p.marco.holgura_implante_mm = 0.2f;
    p.marco.holgura_clip_mm = 0.2f;
    p.marco.modo_acople = modo;
    auto eje = [&](const Eje& e, float* posicion, float* unidad) {
        const std::array<float, 3> a = Mundo(p.marco.marco, e.punto);
        const std::array<double, 3> punta = {e.punto[0] + e.direccion[0], e.punto[1] + e.direccion[1],
                                             e.punto[2] + e.direccion[2]};
        const std::array<float, 3> b = Mundo(p.marco.marco, punta);
        const double l = std::hypot(std::hypot(b[0] - a[0], b[1] - a[1]), b[2] - a[2]);
        for (int k = 0; k < 3; ++k) {
            posicion[k] = a[size_t(k)];
            unidad[k] = float((b[size_t(k)] - a[size_t(k)]) / l);
        }
    };
    for (const Eje& e : c.implantes) {
        RegistroImplante imp;
        eje(e, imp.posicion, imp.eje);
        imp.longitud = 8.0f;
        imp.maxilar = 'I';
        imp.buje = 1;
        p.implantes.push_back(imp);
    }
    for (const Eje& e : c.clips) {
        RegistroClip clip;
        eje(e, clip.posicion, clip.eje);
        p.clips.push_back(clip);
    }
    p.marco.implantes = p.implantes.data();
    p.marco.ctd_implantes = int(p.implantes.size());
    p.marco.clips = p.clips.data();
    p.marco.ctd_clips = int(p.clips.size());
}

// The channels' walls: vertices beside an axis (2 voxels or more from its ends), within a voxel
// of the wall and facing the axis (area-weighted normal at a cosine over 0.7); how many, and how
// many of them lie within 0.05 voxel of the cylinder.
void Pared(const SuperficieGuia& s, const std::vector<CanalGuia>& canales, int& en_pared, int& sobre)
{
    const std::vector<std::array<double, 3>> normales = NormalesVertices(s);
    en_pared = sobre = 0;
    for (const CanalGuia& c : canales) {
        const double A[3] = {c.a[2], c.a[1], c.a[0]}, B[3] = {c.b[2], c.b[1], c.b[0]};
        const double D[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
        const double L = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
        for (size_t v = 0; v < s.vertices.size(); ++v) {
            const auto& p = s.vertices[v];
            const double P[3] = {p[0] - A[0], p[1] - A[1], p[2] - A[2]};
            const double t = (P[0] * D[0] + P[1] * D[1] + P[2] * D[2]) / (L * L);
            if (t * L < 2 || (1 - t) * L < 2)
                continue;
            const double r[3] = {P[0] - t * D[0], P[1] - t * D[1], P[2] - t * D[2]};
            const double d = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            const auto& n = normales[v];
            const double ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (std::fabs(d - c.radio) > 1 || !(ln > 0) || -(n[0] * r[0] + n[1] * r[1] + n[2] * r[2]) / (ln * d) <= 0.7)
                continue;
            ++en_pared;
            sobre += std::fabs(d - c.radio) <= 0.05;
        }
    }
}

struct Resultado
{
    SuperficieGuia malla;
    ChequeoMalla chequeo;
    std::vector<CanalGuia> canales;
};

// Mode 1: a prosthesis slab (grey 180, threshold 120), slices 14..30.
bool GuiaProtesis(const Colocacion& c, Resultado& r)
{
    Plan plan;
    Planificar(c, 1, plan);
    std::vector<uint8_t> v(size_t(N) * N * N, 0);
    for (int k = 14; k <= 30; ++k)
        for (int j = 4; j <= 43; ++j)
            for (int i = 4; i <= 43; ++i)
                v[Indice(k, j, i)] = 180;
    ListaBordesCanal lista;
    if (!CrearVolumenGuiaProtesis({v.data(), N, N, N}, 120, plan.marco, lista))
        return false;
    MallaGuia malla;
    if (ConstruirMallaGuia(v.data(), N, N, N, 120, lista.canales, malla) != ResultadoMallaGuia::Construida)
        return false;
    r.malla = std::move(malla.superficie);
    r.chequeo = malla.chequeo;
    r.canales = lista.canales;
    return true;
}

// Mode 2: an element block (grey 200, threshold 100), slices 0..18, under a shell 3 voxels
// thick inside a square boundary at slice 12; the seats are filled outside the element.
bool GuiaLimites(const Colocacion& c, Resultado& r)
{
    const DatosPoligonal arco = ArcoPrueba(QList<QPointF>{{-0.8, 0}, {0.8, 0}}, false);
    std::vector<uint8_t> im(size_t(N) * N * N, 0);
    for (int k = 0; k <= 18; ++k)
        for (int j = 8; j <= 39; ++j)
            for (int i = 8; i <= 39; ++i)
                im[Indice(k, j, i)] = 200;
    EntradaGuiaLimites en;
    en.im = im.data();
    en.rodajas = en.filas = en.columnas = N;
    en.umbral = 100;
    en.t = 3;
    en.limites.marco.caja_volumen[0] = en.limites.marco.caja_volumen[1] = en.limites.marco.caja_volumen[2] = -1;
    en.limites.marco.caja_volumen[3] = en.limites.marco.caja_volumen[4] = en.limites.marco.caja_volumen[5] = 1;
    en.limites.arco = &arco;
    en.limites.semilargo_seccion = 0.9f;
    en.limites.maxilar_inferior = 'S';
    const int z = 12;
    const int marcas[5][3] = {{3, 3, z}, {44, 3, z}, {44, 44, z}, {3, 44, z}, {3, 3, z}};
    FijarContornoGuia(en.limites, marcas, 5, N, N, N);
    en.seccion.semilargo_seccion[0] = en.seccion.semilargo_seccion[1] = 0.9f;
    en.corte_axial = en.limites.contorno[0][2];   // a block has no undercut: a short walk
    Plan plan;
    Planificar(c, 2, plan);
    plan.marco.elemento = im.data();
    plan.marco.umbral = 100;
    ListaBordesCanal lista;
    en.perforar = [&](uint8_t* v, int s, int f, int cc, uint8_t material, std::vector<CanalGuia>* canales) {
        if (!PerforarCanalesImplantes({v, s, f, cc}, material, plan.marco, lista))
            return false;
        *canales = lista.canales;
        return true;
    };
    ResultadoGuiaLimites rl;
    if (!GenerarGuiaDesdeLimites(en, rl))
        return false;
    r.malla = std::move(rl.superficie);
    r.chequeo = rl.chequeo;
    r.canales = lista.canales;
    return true;
}


// --- A guide at the demo's sizes, measured on its written STL alone. ---

// The patient: 256 voxels of 0.4 mm along its largest side, its box -1..1 there. The carved
// volume (the prosthesis scan, or the element of the boundary mode): 220 x 64 x 64 voxels at the
// same size, in its own box, turned by the coupling.
constexpr float DEMO_VOXEL_MM = 0.4f;
constexpr int DEMO_PACIENTE = 256;
constexpr int DC = 220, DF = 140, DS = 78;
constexpr float DEMO_PARED_MM = 2.2f, DEMO_HOLGURA_IMPLANTE_MM = 0.1f, DEMO_HOLGURA_PIN_MM = 0.2f;

size_t IndiceDemo(int k, int j, int i)
{
    return (size_t(k) * DF + size_t(j)) * DC + size_t(i);
}

MarcoVoxelMundo MarcoDemo()
{
    MarcoVoxelMundo m;
    const float x = float(DC) / DEMO_PACIENTE, y = float(DF) / DEMO_PACIENTE, z = float(DS) / DEMO_PACIENTE;
    const float caja[6] = {-x, -y, -z, x, y, z};
    std::copy(caja, caja + 6, m.caja_volumen);
    m.transformacion_acople.angulos[0] = 4.0f;
    m.transformacion_acople.angulos[1] = -3.0f;
    m.transformacion_acople.angulos[2] = 5.0f;
    return m;
}

// The demo's three implants (4.2 x 10, 3.75 x 10, 3.75 x 10, sleeve M), the last near the guide's
// long edge, and a pin sideways through it; implants rooted at slice 0, tilted a little.
struct PlanDemo
{
    std::vector<RegistroImplante> implantes;
    std::vector<RegistroClip> clips;
    MarcoCanales marco;
    std::vector<Taladro> taladros;
};

// Where the pin goes: through the guide, or off it (below the shell's lower edge in the
// boundary mode, beside the slab in the prosthesis mode).
enum class PinDemo { Guia, Fuera };

void PlanificarDemo(int modo, PlanDemo& p, PinDemo pin = PinDemo::Guia)
{
    p.marco.marco = MarcoDemo();
    p.marco.escala_mm = 2.0f / (DEMO_PACIENTE * DEMO_VOXEL_MM);
    p.marco.pared_mm = DEMO_PARED_MM;
    p.marco.holgura_implante_mm = DEMO_HOLGURA_IMPLANTE_MM;
    p.marco.holgura_clip_mm = DEMO_HOLGURA_PIN_MM;
    p.marco.modo_acople = modo;
    // World point and unit axis of a voxel point and direction; the same in STL millimetres.
    auto colocar = [&](const std::array<double, 3>& v, const std::array<double, 3>& dir, float* posicion,
                       float* eje, Taladro& t) {
        const std::array<double, 3> a = MundoDeVoxel(p.marco.marco, v.data(), DC, DF, DS);
        const double punta[3] = {v[0] + dir[0], v[1] + dir[1], v[2] + dir[2]};
        const std::array<double, 3> b = MundoDeVoxel(p.marco.marco, punta, DC, DF, DS);
        const double l = std::hypot(std::hypot(b[0] - a[0], b[1] - a[1]), b[2] - a[2]);
        const double ld = std::hypot(std::hypot(dir[0], dir[1]), dir[2]);
        for (int k = 0; k < 3; ++k) {
            posicion[k] = float(a[size_t(k)]);
            eje[k] = float((b[size_t(k)] - a[size_t(k)]) / l);
            t.punto[size_t(k)] = v[size_t(k)] * DEMO_VOXEL_MM;
            t.direccion[size_t(k)] = dir[size_t(k)] / ld;
        }
    };
    struct Implante { std::array<double, 3> punto, direccion; float diametro; };
    const Implante implantes[3] = {{{50, 34, 0}, {0.10, 0.05, 1}, 4.2f},
                                   {{110, 32, 0}, {-0.08, 0.0, 1}, 3.75f},
                                   {{165, 17, 0}, {0.0, -0.12, 1}, 3.75f}};
    const char* nombres[3] = {"implant 1", "implant 2", "implant 3 (edge)"};
    for (int i = 0; i < 3; ++i) {
        RegistroImplante imp;
        Taladro t;
        colocar(implantes[i].punto, implantes[i].direccion, imp.posicion, imp.eje, t);
        imp.longitud = 10.0f;
        imp.diametro = implantes[i].diametro;
        imp.maxilar = 'I';
        imp.buje = 1;
        p.implantes.push_back(imp);
        // The sleeve's hole below the seat's top, the seat's own room above it.
        const double L = imp.longitud / 2.0;
        t.nombre = nombres[i];
        t.radio = (DiametroBuje(1) + DEMO_HOLGURA_IMPLANTE_MM) / 2.0;
        t.desde = 1.0;
        t.hasta = L + 9.0;
        t.agujero = true;
        p.taladros.push_back(t);
        t.radio = DiametroBuje(1) / 2.0 + DEMO_PARED_MM;
        t.desde = L + 9.0;
        t.hasta = L + 25.0;
        t.agujero = false;
        p.taladros.push_back(t);
    }
    RegistroClip clip;
    Taladro t;
    // Through the slab's middle; through the shell's side wall in the boundary mode.
    const std::array<double, 3> punto_pin = pin == PinDemo::Fuera ? (modo == 1 ? std::array<double, 3>{195, 100, 28}
                                                                              : std::array<double, 3>{195, 2, 4})
                                           : (modo == 1 ? std::array<double, 3>{195, 30, 28}
                                                        : std::array<double, 3>{195, 2, 14});
    colocar(punto_pin, {0.1, 1, 0.05}, clip.posicion, clip.eje, t);
    t.nombre = "pin";
    t.radio = (3.6 + DEMO_HOLGURA_PIN_MM) / 2.0;
    t.desde = -6.5;
    t.hasta = 10.0;
    t.agujero = true;
    p.clips.push_back(clip);
    p.taladros.push_back(t);
    p.marco.implantes = p.implantes.data();
    p.marco.ctd_implantes = int(p.implantes.size());
    p.marco.clips = p.clips.data();
    p.marco.ctd_clips = int(p.clips.size());
}

// What a scanned prosthesis leaves in the carved volume (as the demo's does): a groove behind a
// one-voxel wall beside implant 2's hole, a speck held by an edge alone, a spike two voxels tall
// on the top.
void Defectos(std::vector<uint8_t>& v, uint8_t material)
{
    // Implant 2's axis runs from column 110, row 32 at slice 0 by -0.08 column a slice; its hole
    // is 7.8 voxels in radius, carved to 7.3: a groove 8.2 to 8.7 voxels out, a quarter round.
    for (int k = 22; k <= 30; ++k) {
        const double eje = 110 - 0.08 * k;
        for (int j = 20; j <= 32; ++j)
            for (int i = 98; i <= 110; ++i) {
                const double d = std::hypot(i - eje, j - 32.0);
                if (d > 8.2 && d < 8.7)
                    v[IndiceDemo(k, j, i)] = 0;
            }
    }
    v[IndiceDemo(41, 5, 140)] = material;
    v[IndiceDemo(41, 30, 80)] = v[IndiceDemo(42, 30, 80)] = material;
}

// The seats the carving could not make, as "implant 1: inside the model", "pin 1: off the guide".
QStringList Fallidos(const ListaBordesCanal& lista)
{
    QStringList n;
    for (const AsientoFallido& f : lista.asientos_fallidos)
        n << QStringLiteral("%1 %2: %3")
                 .arg(f.pin ? "pin" : "implant")
                 .arg(f.indice + 1)
                 .arg(f.motivo == MotivoAsiento::DentroDelModelo ? "inside the model" : "off the guide");
    return n;
}

// The plan's faults the carving finds besides the seats, as lines: holes that cut into each
// other, material past a hole's end.
QByteArray OtrosFallos(const ListaBordesCanal& lista)
{
    QByteArray n;
    for (const ChoqueCanales& c : lista.choques)
        n += QStringLiteral("holes of %1 %2 and %3 %4 cut %5 mm into each other\n")
                 .arg(c.pin_a ? "pin" : "implant")
                 .arg(c.indice_a + 1)
                 .arg(c.pin_b ? "pin" : "implant")
                 .arg(c.indice_b + 1)
                 .arg(double(c.mm), 0, 'f', 2)
                 .toUtf8();
    for (const CanalCiego& c : lista.ciegos)
        n += QStringLiteral("%1 %2: %3 mm of material past its hole\n")
                 .arg(c.pin ? "pin" : "implant")
                 .arg(c.indice + 1)
                 .arg(double(c.mm), 0, 'f', 2)
                 .toUtf8();
    return n;
}

// The material on a hole's drill axis past its inner end (`desde`), measured on the STL alone:
// from inside the hole, 1 mm before that end, along the axis away from the hole for 21 mm, the
// first stretch inside the surface, when it begins within 1 mm of the end; 0 otherwise.
double MaterialPasadoElFondo(const SuperficieGuia& stl, const Taladro& t)
{
    std::array<double, 3> o, d;
    for (size_t e = 0; e < 3; ++e) {
        d[e] = -t.direccion[e];
        o[e] = t.punto[e] + (t.desde + 1.0) * t.direccion[e];
    }
    auto resta = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto cruz = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto punto = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    // Where the ray crosses the surface (Moller-Trumbore), nearest first.
    std::vector<double> cruces;
    for (const auto& tri : stl.triangulos) {
        std::array<double, 3> v[3];
        for (size_t k = 0; k < 3; ++k)
            for (size_t e = 0; e < 3; ++e)
                v[k][e] = stl.vertices[size_t(tri[k])][e];
        const auto e1 = resta(v[1], v[0]), e2 = resta(v[2], v[0]);
        const auto p = cruz(d, e2);
        const double det = punto(e1, p);
        if (std::fabs(det) < 1e-12)
            continue;
        const auto s0 = resta(o, v[0]);
        const double u = punto(s0, p) / det;
        const auto q = cruz(s0, e1);
        const double w = punto(d, q) / det;
        const double a = punto(e2, q) / det;
        if (u >= 0 && w >= 0 && u + w <= 1 && a >= 0 && a <= 21.0)
            cruces.push_back(a);
    }
    std::sort(cruces.begin(), cruces.end());
    // A ray through an edge or a vertex meets each of its triangles there.
    cruces.erase(std::unique(cruces.begin(), cruces.end(), [](double a, double b) { return b - a < 1e-6; }),
                 cruces.end());
    if (cruces.size() < 2 || cruces[0] > 2.0)
        return 0;
    return cruces[1] - cruces[0];
}

// Builds the guide in either mode and writes it as the program does; the STL read back. When
// a seat cannot be made there is no guide, as in the program: `fallidos` says which, `stl` is
// empty.
bool GuiaDemo(bool limites, PlanDemo& plan, SuperficieGuia& stl, ChequeoMalla& chequeo, QByteArray& log,
              QStringList& fallidos, bool defectos = false, bool alto = false, PinDemo pin = PinDemo::Guia)
{
    PlanificarDemo(limites ? 2 : 1, plan, pin);
    SuperficieGuia malla;
    if (!limites) {
        // The prosthesis: a slab over slices 16..40 (a tall one up to the second last, past the
        // seats' 25 mm room), rows 6..57, columns 20..205.
        std::vector<uint8_t> v(size_t(DC) * DF * DS, 0);
        for (int k = 16; k <= (alto ? DS - 2 : 40); ++k)
            for (int j = 6; j <= 57; ++j)
                for (int i = 20; i <= 205; ++i)
                    v[IndiceDemo(k, j, i)] = 180;
        ListaBordesCanal lista;
        if (!CrearVolumenGuiaProtesis({v.data(), DS, DF, DC}, 120, plan.marco, lista))
            return false;
        fallidos = Fallidos(lista);
        if (!fallidos.isEmpty())
            return true;
        if (defectos)
            Defectos(v, 180);
        MallaGuia m;
        if (ConstruirMallaGuia(v.data(), DS, DF, DC, 120, lista.canales, m) != ResultadoMallaGuia::Construida)
            return false;
        malla = std::move(m.superficie);
        chequeo = m.chequeo;
        log = m.aviso + OtrosFallos(lista);
    } else {
        // The element: a block over slices 0..24 (a tall one up to 6 below the top), rows 10..53,
        // columns 24..200, under a shell 4 voxels thick inside a boundary drawn around it at slice 20.
        const DatosPoligonal arco = ArcoPrueba(QList<QPointF>{{-0.8, 0}, {0.8, 0}}, false);
        std::vector<uint8_t> im(size_t(DC) * DF * DS, 0);
        for (int k = 0; k <= (alto ? DS - 6 : 24); ++k)
            for (int j = 10; j <= 53; ++j)
                for (int i = 24; i <= 200; ++i)
                    im[IndiceDemo(k, j, i)] = 200;
        EntradaGuiaLimites en;
        en.im = im.data();
        en.rodajas = DS;
        en.filas = DF;
        en.columnas = DC;
        en.umbral = 100;
        en.t = 4;
        static_cast<MarcoVoxelMundo&>(en.limites.marco) = plan.marco.marco;
        en.limites.marco.escala_mm = plan.marco.escala_mm;
        en.limites.arco = &arco;
        en.limites.semilargo_seccion = 0.9f;
        en.limites.maxilar_inferior = 'S';
        const int z = 20;
        const int marcas[5][3] = {{16, 3, z}, {208, 3, z}, {208, 60, z}, {16, 60, z}, {16, 3, z}};
        FijarContornoGuia(en.limites, marcas, 5, DC, DF, DS);
        en.seccion.semilargo_seccion[0] = en.seccion.semilargo_seccion[1] = 0.9f;
        en.corte_axial = en.limites.contorno[0][2];
        plan.marco.elemento = im.data();
        plan.marco.umbral = 100;
        ListaBordesCanal lista;
        en.perforar = [&](uint8_t* v, int s, int f, int c, uint8_t material, std::vector<CanalGuia>* canales) {
            if (!PerforarCanalesImplantes({v, s, f, c}, material, plan.marco, lista))
                return false;
            fallidos = Fallidos(lista);
            *canales = lista.canales;
            return fallidos.isEmpty();
        };
        ResultadoGuiaLimites r;
        if (!GenerarGuiaDesdeLimites(en, r))
            return !fallidos.isEmpty() && r.fallo == FalloGuia::Canales;
        malla = std::move(r.superficie);
        chequeo = r.chequeo;
        log = r.log + OtrosFallos(lista);
    }
    return STLEscritoYLeido(malla, DEMO_VOXEL_MM, &stl);
}

} // namespace

class TestCanalesGuia : public QObject
{
    Q_OBJECT

private slots:
    void canales_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("limites");
        const char* nombres[] = {"centred", "centred, tilted", "near a side", "across the edge, tilted",
                                 "two channels close together", "pin through the guide sideways"};
        for (int caso = 0; caso < 6; ++caso) {
            QTest::newRow(qPrintable(QStringLiteral("prosthesis: %1").arg(nombres[caso]))) << caso << false;
            QTest::newRow(qPrintable(QStringLiteral("boundary: %1").arg(nombres[caso]))) << caso << true;
        }
    }
    void canales()
    {
        QFETCH(int, caso);
        QFETCH(bool, limites);
        Resultado r;
        QVERIFY(limites ? GuiaLimites(Colocar(caso, 6), r) : GuiaProtesis(Colocar(caso, 6), r));
        QVERIFY(!r.canales.empty());
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        // Counted from the triangles written, not by the builder.
        QCOMPARE(pliegues_prueba::Volteados(r.malla.vertices, r.malla.triangulos), 0);
        QCOMPARE(pliegues_prueba::Pliegues(r.malla.vertices, r.malla.triangulos), 0);
        // One triangle turned on purpose is seen, and folds against its three neighbours.
        auto turnados = r.malla.triangulos;
        std::swap(turnados[turnados.size() / 2][0], turnados[turnados.size() / 2][1]);
        QCOMPARE(pliegues_prueba::Volteados(r.malla.vertices, turnados), 1);
        QVERIFY(pliegues_prueba::Pliegues(r.malla.vertices, turnados) > 0);

        // The walls on their cylinders.
        int en_pared = 0, sobre = 0;
        Pared(r.malla, r.canales, en_pared, sobre);
        qInfo("%d triangles, %d wall vertices, %d on the cylinder", r.chequeo.triangulos, en_pared, sobre);
        QVERIFY(en_pared > 300);
        QVERIFY2(sobre >= 0.8 * en_pared, qPrintable(QStringLiteral("%1 of %2").arg(sobre).arg(en_pared)));
    }

    // A guide at the demo's sizes (a 220-voxel carved volume under a 256-voxel patient), both
    // modes, measured on the written STL alone: every bore of the plan at the sleeve's or pin's
    // diameter plus its clearance, no wall standing into it, every seat joined to the guide in
    // one piece, no two triangles crossing, no fold. With the scan's own flaws, the mesh is as
    // sound, and the hole wall that a groove holds back is told. A seat that cannot be made
    // leaves no guide and is named with why.
    void tamano_demo_data()
    {
        QTest::addColumn<bool>("limites");
        QTest::addColumn<bool>("defectos");
        QTest::addColumn<bool>("alto");
        QTest::addColumn<int>("pin");
        QTest::addColumn<QStringList>("fallidos");
        const int guia = int(PinDemo::Guia), fuera = int(PinDemo::Fuera);
        const QStringList ninguno;
        QTest::newRow("prosthesis") << false << false << false << guia << ninguno;
        QTest::newRow("boundary") << true << false << false << guia << ninguno;
        QTest::newRow("prosthesis with a groove behind a hole wall, a speck and a spike")
            << false << true << false << guia << ninguno;
        QTest::newRow("prosthesis rising past the seats' room") << false << false << true << guia << ninguno;
        // The sleeves' seats lie wholly in the element; the third, at its edge, half in it.
        QTest::newRow("boundary over an element rising past the seats' room")
            << true << false << true << guia
            << QStringList{"implant 1: inside the model", "implant 2: inside the model", "implant 3: inside the model"};
        QTest::newRow("prosthesis with the pin beside it") << false << false << false << fuera
                                                           << QStringList{"pin 1: off the guide"};
        QTest::newRow("boundary with the pin below the guide's edge") << true << false << false << fuera
                                                                      << QStringList{"pin 1: off the guide"};
    }
    void tamano_demo()
    {
        QFETCH(bool, limites);
        QFETCH(bool, defectos);
        QFETCH(bool, alto);
        QFETCH(int, pin);
        QFETCH(QStringList, fallidos);
        PlanDemo plan;
        SuperficieGuia stl;
        ChequeoMalla chequeo;
        QByteArray log;
        QStringList sin_asiento;
        QVERIFY(GuiaDemo(limites, plan, stl, chequeo, log, sin_asiento, defectos, alto, PinDemo(pin)));
        if (sin_asiento != fallidos)
            qInfo() << "seats not made:" << sin_asiento;
        QCOMPARE(sin_asiento, fallidos);
        if (!fallidos.isEmpty()) {
            QVERIFY(stl.Vacia());
            return;
        }
        QVERIFY2(chequeo.Valida(), chequeo.Texto().c_str());
        // One piece, counted on the written STL.
        int piezas = 0;
        QStringList mm3;
        for (double v : VolumenesPiezas(stl)) {
            mm3 << QString::number(v, 'f', 1);
            piezas += v > 0;
        }
        qInfo("shells (mm3, a cavity's negative): %s", qPrintable(mm3.join(", ")));
        QCOMPARE(piezas, 1);
        const int cruces = Autointersecciones(stl),
                  pliegues = pliegues_prueba::Pliegues(stl.vertices, stl.triangulos);
        qInfo("%d triangles; %d crossing pairs, %d folds; log:\n%s", stl.CtdTriangulos(), cruces, pliegues,
              log.constData());
        // The demo's holes stand clear of each other.
        QVERIFY(!log.contains("into each other"));
        // Material past a hole's inner end is told as the written STL holds it: the demo's pin
        // runs through the slab's middle, its hole ending some 3 mm inside the slab, which the
        // drill meets.
        const QRegularExpression ciego(QStringLiteral("^(pin|implant) (\\d+): ([0-9.]+) mm of material past its hole$"),
                                       QRegularExpression::MultilineOption);
        std::map<QString, double> dichos;
        for (auto it = ciego.globalMatch(QString::fromUtf8(log)); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            dichos[c.captured(1) + QLatin1Char(' ') + c.captured(2)] = c.captured(3).toDouble();
        }
        int implante = 0;
        for (const Taladro& t : plan.taladros) {
            if (!t.agujero)
                continue;
            const QString nombre = QByteArray(t.nombre) == "pin" ? QStringLiteral("pin 1")
                                                                  : QStringLiteral("implant %1").arg(++implante);
            const double en_stl = MaterialPasadoElFondo(stl, t);
            const double dicho = dichos.count(nombre) ? dichos[nombre] : 0.0;
            qInfo("%s: %.2f mm of material past its hole in the STL, %.2f mm told", qPrintable(nombre), en_stl, dicho);
            if (en_stl >= CANAL_CIEGO_MINIMO_MM + DEMO_VOXEL_MM)
                QVERIFY2(std::fabs(dicho - en_stl) <= DEMO_VOXEL_MM, qPrintable(nombre));
            else if (en_stl < CANAL_CIEGO_MINIMO_MM - DEMO_VOXEL_MM)
                QVERIFY2(dicho == 0.0, qPrintable(nombre));
        }
        QCOMPARE(!limites && pin == int(PinDemo::Guia), dichos.count(QStringLiteral("pin 1")) == 1);
        bool bien = true;
        for (const Taladro& t : plan.taladros) {
            const bool como_pedido = TaladroComoPedido(stl, t);
            // The groove holds implant 2's hole wall short of its cylinder, and the builder says so.
            if (defectos && t.agujero && QByteArray(t.nombre) == "implant 2") {
                QVERIFY(log.contains("vertices de los canales quedan antes de su cilindro"));
                QVERIFY(MedirTaladro(stl, t).dentro == 0 || log.contains("vertices dentro de los canales"));
                continue;
            }
            bien = bien && como_pedido;
        }
        QVERIFY(bien);
        QCOMPARE(cruces, 0);
        QCOMPARE(pliegues, 0);
    }
};

QTEST_GUILESS_MAIN(TestCanalesGuia)
#include "test_canales_guia.moc"
