// The guide volume from the boundary: the shell against a plain-loop model, the shell with no
// thickness, the whole run closing its mesh (with a channel carved through the cap), the
// undercut of a mushroom-shaped element kept out of the guide in each jaw, and the failure ends.
#include <QtTest>

#include <cmath>
#include <vector>

#include "arco_prueba.h"
#include "guide/guia_limites.h"

namespace {

constexpr int N = 32;

size_t Indice(int k, int j, int i)
{
    return size_t(k) * N * N + size_t(j) * N + i;
}

// An element in a cube of N³ voxels over the box -1..1 (the world frame is the box), an arch
// along x at y = 0 and a square boundary at slice z over rows and columns 3..28.
struct Fixture {
    DatosPoligonal arco = ArcoPrueba(QList<QPointF>{{-0.8, 0}, {0.8, 0}}, false);
    std::vector<uint8_t> im = std::vector<uint8_t>(size_t(N) * N * N, 0);
    EntradaGuiaLimites en;
    bool inferior = true;

    explicit Fixture(char maxilar, int t, int z_crowns_side)
    {
        inferior = maxilar == 'S';
        en.rodajas = en.filas = en.columnas = N;
        en.umbral = 100;
        en.t = t;
        en.limites.marco.caja_volumen[0] = en.limites.marco.caja_volumen[1] =
            en.limites.marco.caja_volumen[2] = -1;
        en.limites.marco.caja_volumen[3] = en.limites.marco.caja_volumen[4] =
            en.limites.marco.caja_volumen[5] = 1;
        en.limites.arco = &arco;
        en.limites.semilargo_seccion = 0.9f;
        en.limites.maxilar_inferior = maxilar;
        const int z = Rodaja(z_crowns_side);
        const int marcas[5][3] = {{3, 3, z}, {28, 3, z}, {28, 28, z}, {3, 28, z}, {3, 3, z}};
        FijarContornoGuia(en.limites, marcas, 5, N, N, N);
        en.seccion.semilargo_seccion[0] = en.seccion.semilargo_seccion[1] = 0.9f;
        en.corte_axial = inferior ? 0.5f : -0.5f;
        // Seed section through column 16, from the crowns' side down.
        const float K0[3] = {16, 0, float(Rodaja(N - 1))}, K1[3] = {16, 0, float(Rodaja(0))},
                    K2[3] = {16, N - 1, float(Rodaja(N - 1))};
        for (int e = 0; e < 3; ++e) {
            en.esquinas_semilla[0][e] = K0[e];
            en.esquinas_semilla[1][e] = K1[e];
            en.esquinas_semilla[2][e] = K2[e];
        }
    }
    // The axial cut at the boundary's height: a block has no undercut, so the walk is kept
    // short.
    void CorteEnElBorde() { en.corte_axial = en.limites.contorno[0][2]; }
    // Slices counted from the roots: k in the lower jaw, N - 1 - k in the upper.
    int Rodaja(int k) const { return inferior ? k : N - 1 - k; }
    void Bloque(int k0, int k1, int j0, int j1, int i0, int i1, uint8_t g = 200)
    {
        for (int k = k0; k <= k1; ++k)
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    im[Indice(Rodaja(k), j, i)] = g;
    }
    bool Generar(ResultadoGuiaLimites& r)
    {
        en.im = im.data();
        return GenerarGuiaDesdeLimites(en, r);
    }
};

// Step 12 with its plain loops: the ball by √ over the full cube of offsets.
void CascaronLiteral(const LimitesGuia& l, const uint8_t* e, const uint8_t* im, uint8_t* ig, int u,
                     int t)
{
    float cruces[LIMITE_CRUCES_CONTORNO][3];
    for (int s = 0; s < N; ++s)
        for (int f = 0; f < N; ++f)
            for (int c = 0; c < N; ++c) {
                if (!e[Indice(s, f, c)])
                    continue;
                const int P[3] = {s, f, c}, vP[3] = {c, f, s};
                float h, r[3];
                int ctd, D;
                if (!VoxelDentroDeLimites(l, P, N, N, N, t, &h, cruces, &ctd, &D))
                    continue;
                VoxelAMundo(l.marco, vP, N, N, N, r);
                auto dentro = [&](int a, int b, int cc) {
                    const int v[3] = {cc, b, a};
                    float p[3];
                    VoxelAMundo(l.marco, v, N, N, N, p);
                    return DentroDeLimites(p, D, ctd, t, &h, cruces, r, l.maxilar_inferior);
                };
                for (int l1 = -1; l1 <= 1; ++l1)
                    for (int m1 = -1; m1 <= 1; ++m1)
                        for (int k1 = -1; k1 <= 1; ++k1) {
                            const int qs = s + l1, qf = f + m1, qc = c + k1;
                            if ((l1 == 0 && m1 == 0 && k1 == 0) || qs < 0 || qf < 0 || qc < 0
                                || qs >= N || qf >= N || qc >= N || im[Indice(qs, qf, qc)] >= u)
                                continue;
                            if (ig[Indice(qs, qf, qc)] != 127 && dentro(qs, qf, qc))
                                ig[Indice(qs, qf, qc)] = 127;
                            for (int a = -t; a <= t; ++a)
                                for (int b = -t; b <= t; ++b)
                                    for (int cc = -t; cc <= t; ++cc) {
                                        if (std::sqrt(float(a * a + b * b + cc * cc)) > t)
                                            continue;
                                        const int ws = qBound(0, qs + a, N - 1),
                                                  wf = qBound(0, qf + b, N - 1),
                                                  wc = qBound(0, qc + cc, N - 1);
                                        const size_t x = Indice(ws, wf, wc);
                                        if (ig[x] != 127 && im[x] < u && dentro(ws, wf, wc))
                                            ig[x] = 127;
                                    }
                        }
            }
}

}  // namespace

class TestGuiaLimites : public QObject {
    Q_OBJECT

private slots:
    // The precomputed ball gives the voxels of the plain loops, also where it reaches past a
    // face (the element touches row 0 and the last column).
    void cascaronComoLosLazos_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<int>("t");
        QTest::addColumn<bool>("en_la_cara");
        QTest::newRow("lower, t 0") << 'S' << 0 << false;
        QTest::newRow("lower, t 2") << 'S' << 2 << false;
        QTest::newRow("lower, t 3, at a face") << 'S' << 3 << true;
        QTest::newRow("upper, t 3") << 'N' << 3 << false;
    }
    void cascaronComoLosLazos()
    {
        QFETCH(char, maxilar);
        QFETCH(int, t);
        QFETCH(bool, en_la_cara);
        Fixture fx(maxilar, t, 6);
        if (en_la_cara)
            fx.Bloque(0, 14, 0, 20, 8, N - 1);
        else
            fx.Bloque(0, 14, 9, 22, 8, 23);
        std::vector<uint8_t> e(fx.im.size()), a(fx.im.size()), b(fx.im.size());
        MarcarVoxelesSuperficie(e.data(), fx.im.data(), 100, 255, 100, N, N, N);
        const int64_t n = ConstruirCascaron(fx.en.limites, e.data(), fx.im.data(), a.data(), N, N, N,
                                            100, t);
        CascaronLiteral(fx.en.limites, e.data(), fx.im.data(), b.data(), 100, t);
        QVERIFY(n > 0);
        QCOMPARE(int64_t(std::count(a.begin(), a.end(), 127)), n);
        QVERIFY(a == b);
        // Guide only in air, and only on the crowns' side of the boundary.
        for (size_t x = 0; x < a.size(); ++x)
            if (a[x])
                QVERIFY(fx.im[x] < 100);
    }

    // With no thickness only air neighbours of the element's surface become guide.
    void cascaronSinEspesor()
    {
        Fixture fx('S', 0, 6);
        fx.Bloque(0, 14, 9, 22, 8, 23);
        std::vector<uint8_t> e(fx.im.size()), ig(fx.im.size());
        MarcarVoxelesSuperficie(e.data(), fx.im.data(), 100, 255, 100, N, N, N);
        QVERIFY(ConstruirCascaron(fx.en.limites, e.data(), fx.im.data(), ig.data(), N, N, N, 100, 0) > 0);
        for (int k = 0; k < N; ++k)
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    if (!ig[Indice(k, j, i)])
                        continue;
                    bool junto = false;
                    for (int l = -1; l <= 1; ++l)
                        for (int m = -1; m <= 1; ++m)
                            for (int c = -1; c <= 1; ++c) {
                                const int s = k + l, f = j + m, cc = i + c;
                                if (s >= 0 && f >= 0 && cc >= 0 && s < N && f < N && cc < N
                                    && e[Indice(s, f, cc)])
                                    junto = true;
                            }
                    QVERIFY2(junto, qPrintable(QString("voxel %1 %2 %3").arg(k).arg(j).arg(i)));
                }
    }

    // The whole run on a block: a closed mesh, wound outward; a channel carved through the cap
    // by the caller's routine makes one handle.
    void mallaCerrada_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<bool>("canal");
        QTest::addColumn<bool>("suavizar");
        QTest::addColumn<int>("euler");
        QTest::newRow("lower") << 'S' << false << false << 2;
        QTest::newRow("lower, smoothed") << 'S' << false << true << 2;
        QTest::newRow("upper") << 'N' << false << false << 2;
        QTest::newRow("lower, channel") << 'S' << true << true << 0;
    }
    void mallaCerrada()
    {
        QFETCH(char, maxilar);
        QFETCH(bool, canal);
        QFETCH(bool, suavizar);
        QFETCH(int, euler);
        Fixture fx(maxilar, 3, 8);
        fx.Bloque(0, 18, 9, 22, 8, 23);
        fx.CorteEnElBorde();
        fx.en.suavizar = suavizar;
        int llamadas = 0;
        if (canal)
            fx.en.perforar = [&](uint8_t* v, int s, int f, int c, uint8_t material) {
                ++llamadas;
                if (s != N || f != N || c != N || material != 127)
                    return false;
                for (int k = 19; k < N; ++k)
                    for (int j = 13; j <= 18; ++j)
                        for (int i = 13; i <= 18; ++i)
                            v[Indice(fx.Rodaja(k), j, i)] = 0;
                return true;
            };
        ResultadoGuiaLimites r;
        QVERIFY(fx.Generar(r));
        QCOMPARE(llamadas, canal ? 1 : 0);
        QVERIFY(r.guia_creada);
        QVERIFY(r.triangulador.malla_lista);
        QVERIFY(r.ctd_triangulos > 100);
        QVERIFY2(r.chequeo.Cerrada(), r.chequeo.Texto().c_str());
        QCOMPARE(r.chequeo.euler, euler);
        QVERIFY(r.chequeo.volumen > 0);
        QCOMPARE(r.chequeo.degenerados, 0);
        QCOMPARE(r.ctd_suavizado > 0, suavizar);
        // The outer two layers hold nothing.
        for (int k = 0; k < N; ++k)
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i)
                    if (k < 2 || j < 2 || i < 2 || k >= N - 2 || j >= N - 2 || i >= N - 2)
                        QCOMPARE(int(r.ig[Indice(k, j, i)]), 0);
        // e1 holds the element's surface, e the guide's.
        QVERIFY(r.e1[Indice(fx.Rodaja(18), 15, 15)] != 0);
        QVERIFY(r.e[Indice(fx.Rodaja(18), 15, 15)] == 0);
    }

    // A mushroom: the walk fills under the hat, so no guide voxel lies there, in either jaw.
    void socavadoFueraDeLaGuia_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::newRow("lower jaw") << 'S';
        QTest::newRow("upper jaw") << 'N';
    }
    void socavadoFueraDeLaGuia()
    {
        QFETCH(char, maxilar);
        Fixture fx(maxilar, 3, 14);
        fx.Bloque(0, 17, 13, 18, 9, 22);   // stem
        fx.Bloque(18, 21, 8, 23, 9, 22);   // hat
        ResultadoGuiaLimites r;
        QVERIFY(fx.Generar(r));
        QVERIFY2(r.chequeo.Cerrada(), r.chequeo.Texto().c_str());
        int bajo_sombrero = 0, guia = 0;
        for (int k = 15; k <= 17; ++k)
            for (int j = 8; j <= 23; ++j)
                for (int i = 11; i <= 20; ++i) {
                    const bool debajo = j < 13 || j > 18;
                    if (debajo && r.ig[Indice(fx.Rodaja(k), j, i)])
                        ++bajo_sombrero;
                }
        for (uint8_t g : r.ig)
            guia += g == 127;
        QCOMPARE(bajo_sombrero, 0);
        QVERIFY(guia > 500);
        // What the walk filled is material now.
        QVERIFY(fx.im[Indice(fx.Rodaja(15), 10, 15)] >= 100);
    }

    // The seed scan goes across the section from end 1, top down in each step; none found
    // leaves the last voxel visited (end 0's bottom, clamped).
    void semillaEnLaSeccion_data()
    {
        QTest::addColumn<QVector<int>>("lleno");   // voxels (column, row, slice) with a code
        QTest::addColumn<bool>("hallada");
        QTest::addColumn<QVector<int>>("semilla");
        QTest::newRow("first across wins over higher") << QVector<int>{5, 3, 2, 5, 9, 7} << true
                                                       << QVector<int>{5, 3, 2};
        QTest::newRow("higher first within a step") << QVector<int>{5, 4, 2, 5, 4, 6} << true
                                                    << QVector<int>{5, 4, 6};
        QTest::newRow("off the section") << QVector<int>{6, 4, 2} << false
                                         << QVector<int>{5, N - 1, 0};
        QTest::newRow("empty") << QVector<int>{} << false << QVector<int>{5, N - 1, 0};
    }
    void semillaEnLaSeccion()
    {
        QFETCH(QVector<int>, lleno);
        QFETCH(bool, hallada);
        QFETCH(QVector<int>, semilla);
        std::vector<uint8_t> e(size_t(N) * N * N, 0);
        for (int k = 0; k + 2 < lleno.size(); k += 3)
            e[Indice(lleno[k + 2], lleno[k + 1], lleno[k])] = 1;
        // Corners past the volume are clamped.
        const float K0[3] = {5, 0, N + 3}, K1[3] = {5, 0, -4}, K2[3] = {5, N + 2, N + 3};
        int s[3] = {-1, -1, -1};
        QCOMPARE(BuscarSemillaGuia(e.data(), N, N, N, K0, K1, K2, s), hallada);
        QCOMPARE(QVector<int>({s[0], s[1], s[2]}), semilla);
    }

    // The seed section's implant: the first whose section meets the boundary, else 0.
    void implanteDeLaSemilla_data()
    {
        QTest::addColumn<QVector<float>>("xy");   // plan positions of the implants
        QTest::addColumn<int>("elegido");
        QTest::newRow("first on the arch") << QVector<float>{0.2f, 0.1f, -0.3f, 0} << 0;
        QTest::newRow("first past the arch's end") << QVector<float>{0.95f, 0, -0.3f, 0} << 1;
        QTest::newRow("none crosses: implant 0") << QVector<float>{0.95f, 0, -0.9f, 0.2f} << 0;
        QTest::newRow("no implants") << QVector<float>{} << 0;
    }
    void implanteDeLaSemilla()
    {
        QFETCH(QVector<float>, xy);
        QFETCH(int, elegido);
        // The boundary spans columns 3..28 (x about -0.8..0.8); the arch runs to x = 0.8.
        Fixture fx('S', 2, 8);
        std::vector<RegistroImplante> implantes(size_t(xy.size() / 2));
        for (size_t i = 0; i < implantes.size(); ++i) {
            implantes[i].posicion[0] = xy[int(2 * i)];
            implantes[i].posicion[1] = xy[int(2 * i + 1)];
        }
        QCOMPARE(ImplanteSemillaGuia(fx.en.limites, implantes.data(), int(implantes.size())), elegido);
    }

    // The seed corners: the section's ends at its half-length along the arch's normal, clamped
    // to the frame, at the box's top and bottom, taken into the volume by the exact inverse of
    // the voxel conversion, also under a turned frame.
    void esquinasDeLaSemilla_data()
    {
        QTest::addColumn<float>("y");          // section point (0.2, y) on the arch's segment
        QTest::addColumn<bool>("girado");
        QTest::addColumn<float>("y_fin1");     // plan y of end 1
        QTest::addColumn<float>("y_fin0");     // plan y of end 0
        QTest::newRow("within the frame") << 0.0f << false << 0.9f << -0.9f;
        QTest::newRow("end 1 clamped") << 0.5f << false << 1.0f << -0.4f;
        QTest::newRow("turned frame") << 0.0f << true << 0.9f << -0.9f;
    }
    void esquinasDeLaSemilla()
    {
        QFETCH(float, y);
        QFETCH(bool, girado);
        QFETCH(float, y_fin1);
        QFETCH(float, y_fin0);
        Fixture fx('S', 2, 8);
        MarcoVoxelMundo& m = fx.en.limites.marco;
        if (girado) {
            m.rotacion_volumen[0] = 0.3f;
            m.rotacion_volumen[1] = -0.2f;
            m.rotacion_volumen[2] = 0.1f;
            m.centro_escena[0] = 0.1f;
            m.centro_escena[2] = -0.2f;
            m.transformacion_acople.angulos[2] = 12.0f;
            m.transformacion_acople.punto_a[0] = 0.05f;
        }
        DatosLineaSeccion seccion;
        seccion.punto_seccion[0] = 0.2f;
        seccion.punto_seccion[1] = y;
        seccion.semilargo_seccion[0] = 0.9f;
        float K[3][3];
        EsquinasSeccionSemilla(fx.en.limites, seccion, N, N, N, K);
        const float esperado[3][3] = {{0.2f, y_fin1, 1}, {0.2f, y_fin1, -1}, {0.2f, y_fin0, 1}};
        for (int k = 0; k < 3; ++k) {
            // The corner's nearest voxel goes back to the world point within half a voxel diagonal.
            const int v[3] = {int(std::lround(K[k][0])), int(std::lround(K[k][1])), int(std::lround(K[k][2]))};
            float p[3];
            VoxelAMundo(m, v, N, N, N, p);
            const float d = std::hypot(p[0] - esperado[k][0], p[1] - esperado[k][1], p[2] - esperado[k][2]);
            QVERIFY2(d < 0.06f, qPrintable(QString("corner %1 off by %2").arg(k).arg(d)));
            if (!girado)
                for (int e = 0; e < 3; ++e)
                    QVERIFY(std::abs(K[k][e] - (esperado[k][e] + 1) / 2 * (N - 1)) < 1e-3f);
        }
    }

    // Failure ends: nothing kept.
    void fallos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("fallo");
        QTest::newRow("no boundary crossing: empty region") << 0 << int(FalloGuia::SinRegion);
        QTest::newRow("allocation of Ig") << 1 << int(FalloGuia::Memoria);
        QTest::newRow("allocation of e1") << 3 << int(FalloGuia::Memoria);
        QTest::newRow("carving failed") << 4 << int(FalloGuia::Canales);
    }
    void fallos()
    {
        QFETCH(int, caso);
        QFETCH(int, fallo);
        Fixture fx('S', 2, 8);
        fx.Bloque(0, 18, 9, 22, 8, 23);
        fx.CorteEnElBorde();
        if (caso == 0)
            fx.en.limites.ctd_contorno = 0;
        static int cuenta, falla;
        cuenta = 0;
        falla = caso >= 1 && caso <= 3 ? caso : -1;
        reservar_volumen_guia = [](std::vector<uint8_t>& v, std::size_t n) {
            if (++cuenta == falla)
                return false;
            v.assign(n, 0);
            return true;
        };
        if (caso == 4)
            fx.en.perforar = [](uint8_t*, int, int, int, uint8_t) { return false; };
        ResultadoGuiaLimites r;
        const bool ok = fx.Generar(r);
        reservar_volumen_guia = [](std::vector<uint8_t>& v, std::size_t n) {
            v.assign(n, 0);
            return true;
        };
        QVERIFY(!ok);
        QCOMPARE(int(r.fallo), fallo);
        QVERIFY(r.ig.empty() && r.e.empty() && r.e1.empty());
        QCOMPARE(r.ctd_triangulos, 0);
        QVERIFY(!r.guia_creada && !r.triangulador.malla_lista);
        if (fallo == int(FalloGuia::Memoria))
            QVERIFY(r.log.contains("malloc"));
    }
};

QTEST_GUILESS_MAIN(TestGuiaLimites)
#include "test_guia_limites.moc"
