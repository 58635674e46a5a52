// The guide surface from a guide volume: closed and 2-manifold, its shells by piece and cavity,
// its volume against the voxels (thin parts too), the channel walls on their cylinders, the
// pieces rule, the capacity rule and the check's failures.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "guide/superficie_guia.h"

namespace {

// What stands into the bore of canalInvadido.
enum BocaCanal { ALETA, LABIO, FONDO };

struct Volumen
{
    int S = 0, F = 0, C = 0;
    std::vector<uint8_t> v;
    Volumen(int s, int f, int c) : S(s), F(f), C(c), v(std::size_t(s) * f * c, 0) {}
    uint8_t& at(int k, int j, int i) { return v[(std::size_t(k) * F + j) * C + i]; }
    void Llenar(const std::function<bool(float, float, float)>& dentro)
    {
        for (int k = 0; k < S; ++k)
            for (int j = 0; j < F; ++j)
                for (int i = 0; i < C; ++i)
                    if (dentro(float(k), float(j), float(i)))
                        at(k, j, i) = 127;
    }
    long long Material() const { return std::count(v.begin(), v.end(), uint8_t(127)); }
};

// A disc-shaped plate tilted on every axis, `grosor` voxels thick along its normal.
Volumen PlacaInclinada(float grosor)
{
    Volumen vol(40, 40, 40);
    const float n[3] = {0.3f, 0.5f, 0.81f};
    const float ln = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    vol.Llenar([&](float k, float j, float i) {
        const float p[3] = {k - 19.5f, j - 19.5f, i - 19.5f};
        const float h = (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / ln;
        const float r2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - h * h;
        return std::fabs(h) < grosor / 2 && r2 < 14 * 14;
    });
    return vol;
}

Volumen EsferaHueca()
{
    Volumen vol(36, 36, 36);
    vol.Llenar([](float k, float j, float i) {
        const float d = std::sqrt((k - 17.5f) * (k - 17.5f) + (j - 17.5f) * (j - 17.5f) + (i - 17.5f) * (i - 17.5f));
        return d >= 8 && d <= 13;
    });
    return vol;
}

// A cap 3 voxels thick over a parabolic arch (slices up, the arch in the row-column plane).
Volumen CasqueteArco()
{
    Volumen vol(30, 64, 80);
    std::vector<std::array<float, 2>> curva;
    for (float x = 12; x <= 68; x += 0.25f)
        curva.push_back({x, 14 + (x - 40) * (x - 40) / 40});
    vol.Llenar([&](float k, float j, float i) {
        if (k < 8)
            return false;
        float d2 = 1e9f;
        for (const auto& p : curva)
            d2 = std::min(d2, (p[0] - i) * (p[0] - i) + (p[1] - j) * (p[1] - j));
        const float d = std::sqrt(d2 + (k - 8) * (k - 8));
        return d > 6 && d <= 9;
    });
    return vol;
}

EntradaSuperficieGuia Entrada(const Volumen& vol, std::vector<CanalGuia> canales = {}, int max_t = CTD_MAX_TRIANGULOS_GUIA,
                              bool suavizar = true)
{
    EntradaSuperficieGuia e;
    e.volumen = vol.v.data();
    e.rodajas = vol.S;
    e.filas = vol.F;
    e.columnas = vol.C;
    e.umbral = 127;
    e.canales = std::move(canales);
    e.max_triangulos = max_t;
    e.suavizar = suavizar;
    return e;
}

ResultadoSuperficieGuia Construir(const Volumen& vol, std::vector<CanalGuia> canales = {}, int max_t = CTD_MAX_TRIANGULOS_GUIA,
                                  bool suavizar = true)
{
    const EntradaSuperficieGuia e = Entrada(vol, std::move(canales), max_t, suavizar);
    ResultadoSuperficieGuia r;
    [&] { QCOMPARE(ConstruirSuperficieGuia(e, r), FalloSuperficieGuia::Ninguno); }();
    return r;
}

} // namespace

class TestSuperficieGuia : public QObject
{
    Q_OBJECT

private slots:
    void superficie_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("fuera");
        QTest::addColumn<int>("dentro");
        QTest::addColumn<double>("tolerancia");
        QTest::newRow("tilted plate 4 voxels") << 0 << 1 << 0 << 0.10;
        QTest::newRow("tilted plate 1 voxel") << 1 << 1 << 0 << 0.20;
        QTest::newRow("hollow sphere") << 2 << 1 << 1 << 0.10;
        QTest::newRow("arch cap 3 voxels") << 3 << 1 << 0 << 0.10;
    }
    void superficie()
    {
        QFETCH(int, caso);
        QFETCH(int, fuera);
        QFETCH(int, dentro);
        QFETCH(double, tolerancia);
        const Volumen vol = caso == 0 ? PlacaInclinada(4) : caso == 1 ? PlacaInclinada(1.2f)
                          : caso == 2 ? EsferaHueca() : CasqueteArco();
        const ResultadoSuperficieGuia r = Construir(vol);
        const ChequeoMalla& c = r.chequeo;
        QVERIFY2(c.Cerrada(), c.Texto().c_str());
        QCOMPARE(c.bordes, 0);
        QCOMPARE(c.no_variedad, 0);
        QCOMPARE(c.degenerados, 0);
        QCOMPARE(c.cascaras_fuera, fuera);
        QCOMPARE(c.cascaras_dentro, dentro);
        QCOMPARE(r.piezas, fuera);
        QCOMPARE(r.cavidades, dentro);
        QVERIFY2(std::fabs(c.volumen / double(vol.Material()) - 1) <= tolerancia,
                 qPrintable(QString::number(c.volumen / double(vol.Material()))));
        QVERIFY2(c.Valida(), c.Texto().c_str());
    }

    // A slab with a drill channel: the wall's vertices on the cylinder, the mesh still closed and
    // no triangle turned over.
    void canal()
    {
        const float R = 4.0f;
        Volumen vol(24, 32, 32);
        vol.Llenar([&](float k, float j, float i) {
            const float d = std::sqrt((j - 15.3f) * (j - 15.3f) + (i - 16.1f) * (i - 16.1f));
            return k >= 6 && k < 18 && j >= 3 && j < 29 && i >= 3 && i < 29 && d > R - 0.5f;
        });
        CanalGuia canal;
        canal.a = {2.0f, 15.3f, 16.1f};
        canal.b = {22.0f, 15.3f, 16.1f};
        canal.radio = R;
        const ResultadoSuperficieGuia sin = Construir(vol);
        const ResultadoSuperficieGuia r = Construir(vol, {canal});
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        QCOMPARE(r.chequeo.volteados, 0);
        int pared = 0;
        double peor = 0, peor_sin = 0;
        for (std::size_t v = 0; v < r.malla.vertices.size(); ++v) {
            const auto& p = r.malla.vertices[v];   // (x column, y row, z slice)
            const double d = std::hypot(p[0] - 16.1, p[1] - 15.3);
            if (d > R + 1 || p[2] < 6.5 || p[2] > 16.5)
                continue;   // off the wall, or on the rims
            ++pared;
            peor = std::max(peor, std::fabs(d - R));
        }
        for (const auto& p : sin.malla.vertices) {
            const double d = std::hypot(p[0] - 16.1, p[1] - 15.3);
            if (d <= R + 1 && p[2] >= 6.5 && p[2] <= 16.5)
                peor_sin = std::max(peor_sin, std::fabs(d - R));
        }
        QVERIFY(pared > 50);
        QVERIFY2(peor <= 0.1, qPrintable(QString::number(peor)));
        QVERIFY(peor_sin > 0.1);   // without the snap the wall is faceted
        // Nothing stands into the bore.
        QVERIFY2(r.canal_hondos.empty(), qPrintable(QString::number(r.canal_hondos.size())));
        QCOMPARE(r.canal_mas_hondo, -1);
    }

    // Material standing into a channel, however deep, is told: every vertex inside the bore,
    // with its depth, as measured here on the mesh, out to the bore's ends where they open (a lip
    // left at its mouth); a bore that ends in the material has its floor there, not told.
    void canalInvadido_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<float>("hondo");   // of the fin's or the lip's voxels into the bore
        QTest::newRow("fin 1.5 voxels in") << int(ALETA) << 1.5f;
        QTest::newRow("fin 3 voxels in, near the axis") << int(ALETA) << 3.0f;
        QTest::newRow("lip 1.5 voxels in at the bore's mouth") << int(LABIO) << 1.5f;
        QTest::newRow("floor of a blind bore") << int(FONDO) << 0.0f;
    }
    void canalInvadido()
    {
        QFETCH(int, caso);
        QFETCH(float, hondo);
        const float R = 4.0f;
        Volumen vol(24, 32, 32);
        // A slab over slices 6..17, the bore along the slices.
        vol.Llenar([&](float k, float j, float i) {
            const float d = std::sqrt((j - 15.3f) * (j - 15.3f) + (i - 16.1f) * (i - 16.1f));
            const bool losa = k >= 6 && k < 18 && j >= 3 && j < 29 && i >= 3 && i < 29;
            const bool aleta = caso == ALETA && k >= 9 && k < 15 && std::fabs(j - 15.3f) <= 1.0f && i >= 16.1f + R - hondo;
            const bool labio = caso == LABIO && k < 7 && d > R - 0.5f - hondo;
            return losa && (d > R - 0.5f || aleta || labio || (caso == FONDO && k < 10));
        });
        // The bore from past the slab's face (from the floor) out past its top; a second channel
        // beside the slab, which nothing enters.
        const float desde = caso == LABIO ? 5.5f : caso == FONDO ? 9.5f : 2.0f;
        CanalGuia canal{{desde, 15.3f, 16.1f}, {22.0f, 15.3f, 16.1f}, R};
        CanalGuia lejos{{2.0f, 15.3f, 40.0f}, {22.0f, 15.3f, 40.0f}, R};
        const ResultadoSuperficieGuia r = Construir(vol, {lejos, canal});
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        // Beside the axis, from the bore's end (past the floor's voxel: the floor stands across
        // the bore) to its other end.
        int dentro = 0, junto_al_extremo = 0;
        double peor = 0;
        for (const auto& p : r.malla.vertices) {
            const double d = std::hypot(p[0] - 16.1, p[1] - 15.3);
            if (p[2] < desde + (caso == FONDO ? 1 : 0) || p[2] > 22 || !(d < R - 0.01))
                continue;
            ++dentro;
            junto_al_extremo += p[2] < desde + 1;
            peor = std::max(peor, R - d);
        }
        QCOMPARE(int(r.canal_hondos.size()), dentro);
        if (caso == FONDO) {
            QCOMPARE(r.canal_mas_hondo, -1);
            return;
        }
        QVERIFY2(peor > hondo - 1.0, qPrintable(QString::number(peor)));
        if (caso == LABIO)
            QVERIFY2(junto_al_extremo > 0, qPrintable(QString::number(junto_al_extremo)));
        const float mas = *std::max_element(r.canal_hondos.begin(), r.canal_hondos.end());
        QVERIFY2(std::fabs(mas - peor) < 1e-3, qPrintable(QStringLiteral("%1 against %2").arg(mas).arg(peor)));
        QCOMPARE(r.canal_mas_hondo, 1);
        QVERIFY(r.log.contains(QByteArray::number(dentro) + " vertices dentro de los canales"));
    }

    // Thin bars and plates keep the volume of their voxels: meshing chamfers every edge and
    // smoothing rounds them further, so a bar two voxels across lost half of it.
    void delgadas_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<double>("medida");
        QTest::newRow("tube, radius 2") << 0 << 2.0;
        QTest::newRow("tube, radius 2, slanted") << 3 << 2.0;
        QTest::newRow("tube, radius 1.5, slanted") << 3 << 1.5;
        QTest::newRow("bar 2 x 2") << 1 << 2.0;
        QTest::newRow("bar 4 x 4") << 1 << 4.0;
        QTest::newRow("plate 2 thick") << 2 << 2.0;
        QTest::newRow("plate 1 thick, slanted") << 4 << 1.0;
        QTest::newRow("plate 2 thick, slanted") << 4 << 2.0;
    }
    void delgadas()
    {
        QFETCH(int, caso);
        QFETCH(double, medida);
        Volumen vol(40, 40, 40);
        vol.Llenar([&](float k, float j, float i) {
            const float m = float(medida);
            if (caso == 0)
                return k >= 5 && k < 35 && std::hypot(j - 19.5f, i - 19.5f) <= m;
            if (caso == 1)
                return k >= 5 && k < 35 && std::fabs(j - 19.5f) < m / 2 && std::fabs(i - 19.5f) < m / 2;
            if (caso == 2)
                return k >= 5 && k < 35 && j >= 5 && j < 35 && std::fabs(i - 19.5f) < m / 2;
            // Along, or across, the unit axis a.
            const float a[3] = {0.8f, 0.36f, 0.48f};
            const float p[3] = {k - 19.5f, j - 19.5f, i - 19.5f};
            const float h = p[0] * a[0] + p[1] * a[1] + p[2] * a[2];
            const float r = std::sqrt(std::max(0.0f, p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - h * h));
            return caso == 3 ? std::fabs(h) < 15 && r <= m : std::fabs(h) < m / 2 && r < 14;
        });
        const ResultadoSuperficieGuia r = Construir(vol);
        const double proporcion = r.chequeo.volumen / double(vol.Material());
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        QVERIFY2(proporcion >= 0.95 && proporcion <= 1.1, qPrintable(QString::number(proporcion)));
    }

    // Smoothing off: the same triangles over OpenVDB's own vertices, still a valid surface.
    void sinSuavizado()
    {
        const Volumen vol = CasqueteArco();
        const ResultadoSuperficieGuia con = Construir(vol);
        const ResultadoSuperficieGuia sin = Construir(vol, {}, CTD_MAX_TRIANGULOS_GUIA, false);
        QVERIFY2(sin.chequeo.Valida(), sin.chequeo.Texto().c_str());
        QVERIFY(sin.malla.triangulos == con.malla.triangulos);
        QCOMPARE(sin.malla.vertices.size(), con.malla.vertices.size());
        QVERIFY(sin.malla.vertices != con.malla.vertices);
    }

    // A speck is dropped and logged; two real pieces are both kept.
    void piezas()
    {
        Volumen vol(30, 30, 60);
        vol.Llenar([](float k, float j, float i) {
            const bool a = k >= 5 && k < 25 && j >= 5 && j < 25 && i >= 5 && i < 25;
            const bool b = k >= 5 && k < 25 && j >= 5 && j < 25 && i >= 35 && i < 55;
            const bool mota = k >= 2 && k < 4 && j >= 2 && j < 4 && i >= 29 && i < 31;   // 8 voxels
            return a || b || mota;
        });
        const ResultadoSuperficieGuia r = Construir(vol);
        QCOMPARE(r.motas, 1);
        QCOMPARE(r.voxeles_motas, 8LL);
        QVERIFY(r.log.contains("1 piezas sueltas"));
        QCOMPARE(r.piezas, 2);
        QCOMPARE(r.chequeo.cascaras_fuera, 2);
        QVERIFY2(r.chequeo.Valida(), r.chequeo.Texto().c_str());
        // Each piece with its voxels and centre (x column, y row, z slice), in the order found.
        QCOMPARE(r.voxeles_piezas, (std::vector<long long>{8000, 8000}));
        QCOMPARE(r.centros_piezas.size(), std::size_t(2));
        for (int p = 0; p < 2; ++p) {
            const std::array<float, 3> centro = {p ? 44.5f : 14.5f, 14.5f, 14.5f};
            for (int e = 0; e < 3; ++e)
                QCOMPARE(r.centros_piezas[std::size_t(p)][std::size_t(e)], centro[std::size_t(e)]);
        }
    }

    // Closed cavities in the material, each with its voxels and centre; air open to the outside
    // (a pit in a face) is none.
    void cavidades()
    {
        Volumen vol(30, 30, 50);
        vol.Llenar([](float k, float j, float i) {
            const bool bloque = k >= 4 && k < 26 && j >= 4 && j < 26 && i >= 4 && i < 46;
            const bool cubo = k >= 8 && k <= 10 && j >= 8 && j <= 10 && i >= 8 && i <= 10;        // 27 voxels
            const bool barra = k >= 15 && k <= 16 && j >= 15 && j <= 16 && i >= 30 && i <= 33;  // 16 voxels
            const bool hoyo = k >= 20 && j >= 12 && j <= 14 && i >= 20 && i <= 22;              // open at the top
            return bloque && !cubo && !barra && !hoyo;
        });
        const ResultadoSuperficieGuia r = Construir(vol);
        QCOMPARE(r.cavidades, 2);
        QCOMPARE(r.chequeo.cascaras_dentro, 2);
        QCOMPARE(r.voxeles_cavidades, (std::vector<long long>{27, 16}));
        const std::array<float, 3> centros[2] = {{9, 9, 9}, {31.5f, 15.5f, 15.5f}};
        QCOMPARE(r.centros_cavidades.size(), std::size_t(2));
        for (int c = 0; c < 2; ++c)
            for (int e = 0; e < 3; ++e)
                QCOMPARE(r.centros_cavidades[std::size_t(c)][std::size_t(e)], centros[c][std::size_t(e)]);
    }

    // A surface over the limit is meshed again with more adaptivity until it fits, whole; one
    // that never fits is refused.
    void capacidad()
    {
        const Volumen vol = EsferaHueca();
        const ResultadoSuperficieGuia libre = Construir(vol);
        const int limite = libre.malla.CtdTriangulos() * 2 / 3;
        const ResultadoSuperficieGuia r = Construir(vol, {}, limite);
        QVERIFY(r.adaptividad > 0);
        QVERIFY(r.malla.CtdTriangulos() <= limite);
        QVERIFY(r.log.contains("adaptividad"));
        QVERIFY2(r.chequeo.Cerrada(), r.chequeo.Texto().c_str());
        QCOMPARE(r.chequeo.cascaras_fuera, 1);
        QCOMPARE(r.chequeo.cascaras_dentro, 1);

        // Too small even for the largest adaptivity: refused with the triangles it would have.
        ResultadoSuperficieGuia lleno;
        QCOMPARE(ConstruirSuperficieGuia(Entrada(vol, {}, 100), lleno), FalloSuperficieGuia::Capacidad);
        QVERIFY(lleno.triangulos_sin_cabida > 100 && lleno.triangulos_sin_cabida < libre.malla.CtdTriangulos());
        QVERIFY(lleno.malla.Vacia());
        QVERIFY(lleno.log.contains(QByteArray::number(lleno.triangulos_sin_cabida) + " triangulos no cabe en 100"));
    }

    // The check sees a planted hole and a flipped shell, and the warning names them.
    void fallos_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("hole") << 0 << QStringLiteral("open edges");
        QTest::newRow("flipped shell") << 1 << QStringLiteral("inner shells");
    }
    void fallos()
    {
        QFETCH(int, caso);
        QFETCH(QString, texto);
        const Volumen vol = EsferaHueca();
        ResultadoSuperficieGuia r = Construir(vol);
        QVERIFY(r.chequeo.Valida());
        SuperficieGuia s = r.malla;
        if (caso == 0) {
            s.triangulos.erase(s.triangulos.begin() + 10);
        } else {
            // The inner shell's triangles turned over: it faces out, into the material.
            ReferenciaChequeo ref;
            const ChequeoMalla antes = ChequearMalla(s, ref);
            QCOMPARE(antes.cascaras_dentro, 1);
            std::vector<char> interior(s.vertices.size(), 0);
            for (std::size_t v = 0; v < s.vertices.size(); ++v) {
                const auto& p = s.vertices[v];
                interior[v] = std::hypot(std::hypot(p[0] - 17.5, p[1] - 17.5), p[2] - 17.5) < 10.5;
            }
            for (auto& t : s.triangulos)
                if (interior[std::size_t(t[0])])
                    std::swap(t[1], t[2]);
        }
        ReferenciaChequeo ref;
        ref.piezas = r.piezas;
        ref.cavidades = r.cavidades;
        ref.voxeles = double(r.voxeles);
        const ChequeoMalla c = ChequearMalla(s, ref);
        QVERIFY(!c.Valida());
        QVERIFY2(TextoAvisoMallaAbierta('I', c).contains(texto), qPrintable(TextoAvisoMallaAbierta('I', c)));
        QVERIFY(!TextoAvisoMallaAbierta('E', c).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSuperficieGuia)
#include "test_superficie_guia.moc"
