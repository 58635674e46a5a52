// Drill channels carved by the real carving and meshed by both guide builders (the prosthesis
// volume of coupling mode 1 and the shell over the element of mode 2): for every placement the
// surface passes its check, no triangle is turned over by the channel snap, no two adjacent faces
// fold onto each other, and the channel walls lie on their cylinders.
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "arco_prueba.h"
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
    std::vector<std::array<double, 3>> normales(s.vertices.size(), {0, 0, 0});
    for (const auto& t : s.triangulos) {
        const auto &a = s.vertices[size_t(t[0])], &b = s.vertices[size_t(t[1])], &c = s.vertices[size_t(t[2])];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        for (int32_t v : t)
            for (int e = 0; e < 3; ++e)
                normales[size_t(v)][size_t(e)] += n[e];
    }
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
};

QTEST_GUILESS_MAIN(TestCanalesGuia)
#include "test_canales_guia.moc"
