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

// The shell with its plain loops: the ball by √ over the full cube of offsets.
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
    // Surface codes of a 5x5x5 block in a 9^3 volume, a full 5^3 volume and an empty one.
    void marcado_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<QVector<int>>("voxel");   // slice, row, column, expected code
        // The block's 98 boundary voxels, not its 27 inner ones.
        QTest::newRow("block, corner") << 0 << 98 << QVector<int>{2, 2, 2, 6};
        QTest::newRow("block, inner") << 0 << 98 << QVector<int>{4, 4, 4, 0};
        QTest::newRow("block, top face middle") << 0 << 98 << QVector<int>{2, 4, 4, 2};
        QTest::newRow("block, high row face") << 0 << 98 << QVector<int>{4, 6, 4, 5};
        // A run still inside at the last slice gets its entry code 1 from the decreasing scan,
        // never an exit code.
        QTest::newRow("full, last slice") << 1 << 5 * 5 * 5 - 27 << QVector<int>{4, 2, 2, 1};
        QTest::newRow("full, first slice") << 1 << 5 * 5 * 5 - 27 << QVector<int>{0, 2, 2, 1};
        QTest::newRow("empty") << 2 << 0 << QVector<int>{1, 1, 1, 0};
    }
    void marcado()
    {
        QFETCH(int, caso);
        QFETCH(int, cuenta);
        QFETCH(QVector<int>, voxel);
        const int n = caso == 0 ? 9 : caso == 1 ? 5 : 3;
        std::vector<uint8_t> v(size_t(n) * n * n, 0);
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const bool bloque = k >= 2 && k <= 6 && j >= 2 && j <= 6 && i >= 2 && i <= 6;
                    if ((caso == 0 && bloque) || caso == 1)
                        v[(size_t(k) * n + j) * n + i] = 200;
                }
        std::vector<uint8_t> e(v.size(), 77);
        QCOMPARE(MarcarVoxelesSuperficie(e.data(), v.data(), 100, 255, 100, n, n, n), cuenta);
        QCOMPARE(int(e[(size_t(voxel[0]) * n + voxel[1]) * n + voxel[2]]), voxel[3]);
    }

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

    // The whole run on a block: a closed, 2-manifold surface, one outward shell, the volume of
    // the guide's voxels; a channel carved through the cap by the caller's routine makes one
    // handle, its wall on the cylinder the routine hands back.
    void mallaCerrada_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<bool>("canal");
        QTest::addColumn<int>("euler");
        QTest::newRow("lower") << 'S' << false << 2;
        QTest::newRow("upper") << 'N' << false << 2;
        QTest::newRow("lower, channel") << 'S' << true << 0;
    }
    void mallaCerrada()
    {
        QFETCH(char, maxilar);
        QFETCH(bool, canal);
        QFETCH(int, euler);
        Fixture fx(maxilar, 3, 8);
        fx.Bloque(0, 18, 9, 22, 8, 23);
        fx.CorteEnElBorde();
        int llamadas = 0;
        const float R = 3.0f, eje[2] = {15.5f, 15.5f};   // (row, column)
        if (canal)
            fx.en.perforar = [&](uint8_t* v, int s, int f, int c, uint8_t material, std::vector<CanalGuia>* canales) {
                ++llamadas;
                if (s != N || f != N || c != N || material != 127)
                    return false;
                for (int k = 0; k < N; ++k)
                    for (int j = 0; j < N; ++j)
                        for (int i = 0; i < N; ++i)
                            if (std::hypot(j - eje[0], i - eje[1]) <= R - 0.5f)
                                v[Indice(k, j, i)] = 0;
                canales->push_back(CanalGuia{{0.0f, eje[0], eje[1]}, {float(N - 1), eje[0], eje[1]}, R});
                return true;
            };
        ResultadoGuiaLimites r;
        QVERIFY(fx.Generar(r));
        QCOMPARE(llamadas, canal ? 1 : 0);
        QVERIFY(r.guia_creada);
        QVERIFY(r.superficie.CtdTriangulos() > 100);
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        QCOMPARE(r.chequeo.euler, euler);
        QCOMPARE(r.chequeo.no_variedad, 0);
        QCOMPARE(r.chequeo.cascaras_fuera, 1);
        QCOMPARE(r.chequeo.cascaras_dentro, 0);
        QCOMPARE(r.piezas, 1);
        const double voxeles = double(std::count(r.ig.begin(), r.ig.end(), uint8_t(127)));
        QVERIFY2(std::fabs(r.chequeo.volumen / voxeles - 1) <= 0.1, qPrintable(QString::number(r.chequeo.volumen / voxeles)));
        if (canal) {
            // The channel's wall lies on the cylinder (the rims' vertices, facing up or down and
            // rounded by the smoothing, stay where it left them).
            int cerca = 0, sobre = 0;
            for (const auto& p : r.superficie.vertices) {
                const double d = std::hypot(p[1] - eje[0], p[0] - eje[1]);
                cerca += d <= R + 1;
                sobre += std::fabs(d - R) <= 0.1;
            }
            QVERIFY2(sobre > 40 && sobre * 3 > cerca, qPrintable(QStringLiteral("%1 of %2").arg(sobre).arg(cerca)));
        }
        // e1 holds the element's surface.
        QVERIFY(r.e1[Indice(fx.Rodaja(18), 15, 15)] != 0);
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

    // Failure ends: nothing kept.
    void fallos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("fallo");
        QTest::newRow("no boundary crossing: empty region") << 0 << int(FalloGuia::SinRegion);
        QTest::newRow("allocation of Ig") << 1 << int(FalloGuia::Memoria);
        QTest::newRow("allocation of e1") << 3 << int(FalloGuia::Memoria);
        QTest::newRow("carving failed") << 4 << int(FalloGuia::Canales);
        QTest::newRow("surface over the capacity") << 5 << int(FalloGuia::Capacidad);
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
            fx.en.perforar = [](uint8_t*, int, int, int, uint8_t, std::vector<CanalGuia>*) { return false; };
        if (caso == 5)
            fx.en.max_triangulos = 50;
        ResultadoGuiaLimites r;
        const bool ok = fx.Generar(r);
        reservar_volumen_guia = [](std::vector<uint8_t>& v, std::size_t n) {
            v.assign(n, 0);
            return true;
        };
        QVERIFY(!ok);
        QCOMPARE(int(r.fallo), fallo);
        QVERIFY(r.ig.empty() && r.e.empty() && r.e1.empty());
        QVERIFY(r.superficie.Vacia());
        QVERIFY(!r.guia_creada);
        if (fallo == int(FalloGuia::Memoria))
            QVERIFY(r.log.contains("malloc"));
        QCOMPARE(r.triangulos_sin_cabida > 50, fallo == int(FalloGuia::Capacidad));
    }
};

QTEST_GUILESS_MAIN(TestGuiaLimites)
#include "test_guia_limites.moc"
