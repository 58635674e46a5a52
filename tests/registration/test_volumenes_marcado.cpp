// Marking volumes: the use count, the checks and read of a ".dim" / ".sf" pair, and the
// complement crop (box, even counts, slice order, samples outside, rotations).
#include <QtTest>

#include <algorithm>
#include <cmath>

#include <cstdlib>
#include <vector>

#include "bolitas_prueba.h"
#include "carpeta_prueba.h"
#include "registration/volumenes_marcado.h"
#include "views/volumen_textura.h"

namespace {

// A scan whose every voxel differs: 1 + its index in file order (fewer than 256 voxels).
std::vector<uint8_t> Numerado(int nf, int nk, int ns)
{
    std::vector<uint8_t> v(std::size_t(nf) * nk * ns);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t(1 + i);
    return v;
}

// Position of index i on an axis of n voxels spanning [-semi, semi], in float as the views keep it.
float Lugar(int i, int n, float semi)
{
    return float(-semi + 2.0 * semi * i / (n - 1));
}

} // namespace

class TestVolumenesMarcado : public QObject
{
    Q_OBJECT

private slots:
    // Beads of the scan land in the crop where the grid and the turn put them: the weighted
    // centroid of each within 0.05 voxel of its true place, onto the project's 0.4 mm grid.
    void bolitas_data()
    {
        QTest::addColumn<QVector<int>>("cuentas");      // columns, rows, slices
        QTest::addColumn<QVector<double>>("tam");       // column, row, slice mm
        QTest::addColumn<QVector<double>>("angulos");   // about x, y, z
        QTest::addColumn<QVector<double>>("centros");   // column, row, file slice per bead
        QTest::newRow("unturned, 1 mm slices onto the grid")
            << QVector<int>{48, 40, 20} << QVector<double>{0.4, 0.4, 1.0} << QVector<double>{0, 0, 0}
            << QVector<double>{12.3, 11.6, 5.3, 34.7, 27.45, 9.6, 20.5, 28.2, 15.75, 36.1, 12.4, 14.45};
        QTest::newRow("turned 10 degrees on each axis")
            << QVector<int>{64, 48, 24} << QVector<double>{0.4, 0.4, 0.4} << QVector<double>{10, 10, 10}
            << QVector<double>{14.3, 13.6, 13.4, 49.7, 16.45, 7.6, 30.5, 34.2, 13.0};
        QTest::newRow("turned, 1 mm slices onto the grid")
            << QVector<int>{56, 48, 16} << QVector<double>{0.4, 0.4, 1.0} << QVector<double>{-8, 12, 6}
            << QVector<double>{16.2, 14.7, 7.35, 40.6, 18.1, 8.8, 27.4, 34.3, 7.6};
    }

    void bolitas()
    {
        QFETCH(QVector<int>, cuentas);
        QFETCH(QVector<double>, tam);
        QFETCH(QVector<double>, angulos);
        QFETCH(QVector<double>, centros);
        const int nk = cuentas[0], nf = cuentas[1], ns = cuentas[2];
        const double lado = 0.4, sigma = 0.8;
        std::vector<bolitas::Punto> puntos;
        for (int b = 0; b + 2 < centros.size(); b += 3)
            puntos.push_back({centros[b], centros[b + 1], centros[b + 2]});
        const double t[3] = {tam[0], tam[1], tam[2]};
        const std::vector<uint8_t> v = bolitas::Volumen(nf, nk, ns, t, puntos, sigma);

        const float serie[3] = {float(tam[1]), float(tam[0]), float(tam[2])};
        float caja[6];
        QVERIFY(CajaSerie(nf, nk, ns, serie, caja));
        const float l[6] = {caja[3], caja[0], caja[4], caja[1], caja[5], caja[2]};
        const double paso[3] = {lado / tam[0], lado / tam[1], lado / tam[2]};
        CajaRecorte c;
        QVERIFY(CalcularCajaRecorte(l, caja, nf, nk, ns, &c, paso));
        std::vector<uint8_t> salida(std::size_t(c.nx) * c.ny * c.nz);
        const float giro[3] = {float(angulos[0]), float(angulos[1]), float(angulos[2])};
        RecortarVolumen(v.data(), nf, nk, ns, caja, c, giro, salida.data());

        bolitas::Malla m;
        m.bajo[0] = c.bajo[0];
        m.bajo[1] = c.bajo[1];
        m.alta = c.s_hi;
        for (int e = 0; e < 3; ++e) {
            m.paso[e] = c.paso[e];
            m.radianes[e] = angulos[e] * 3.14159 / 180.0;
        }
        const int n[3] = {nk, nf, ns};
        // A bead fades to 0 within 3.5 sigma; each lies whole inside the crop.
        const double radio = 3.5 * sigma / lado;
        const double error = bolitas::PeorError(salida.data(), c.nx, c.ny, c.nz, puntos, n, t, m, radio);
        QVERIFY2(error >= 0.0 && error < 0.05, qPrintable(QString("a bead %1 voxel off").arg(error)));
    }

    // Two uses, then the releases: the buffer lives until the last one; the count never goes
    // below 0; an acquire with uses but no buffer, or a buffer but no uses, loads again.
    void usos()
    {
        unsigned char* buffer = nullptr;
        int usos = 0;
        int cargas = 0;
        auto cargar = [&] {
            ++cargas;
            std::free(buffer);
            buffer = static_cast<unsigned char*>(std::malloc(16));
        };
        QVERIFY(AdquirirUsoVolumen(buffer, usos, cargar));
        QVERIFY(AdquirirUsoVolumen(buffer, usos, cargar));
        QCOMPARE(cargas, 1);
        QCOMPARE(usos, 2);
        LiberarUsoVolumen(buffer, usos);
        QVERIFY(buffer);
        QCOMPARE(usos, 1);
        LiberarUsoVolumen(buffer, usos);
        QVERIFY(!buffer);
        QCOMPARE(usos, 0);
        LiberarUsoVolumen(buffer, usos);
        QCOMPARE(usos, 0);

        usos = 3;  // uses left over without a volume
        QVERIFY(AdquirirUsoVolumen(buffer, usos, cargar));
        QCOMPARE(cargas, 2);
        QCOMPARE(usos, 1);
        usos = 0;  // a buffer nobody counts is replaced, not reused
        QVERIFY(AdquirirUsoVolumen(buffer, usos, cargar));
        QCOMPARE(cargas, 3);
        QCOMPARE(usos, 1);
        LiberarUsoVolumen(buffer, usos);
        QVERIFY(!buffer);
    }

    // A load that gives no buffer counts no use.
    void cargaFallidaSinUsos()
    {
        unsigned char* buffer = nullptr;
        int usos = 0;
        QVERIFY(!AdquirirUsoVolumen(buffer, usos, [] {}));
        QCOMPARE(usos, 0);
        QVERIFY(!AdquirirUsoVolumen(buffer, usos, [] {}));
        QCOMPARE(usos, 0);
    }

    void comprobar_data()
    {
        QTest::addColumn<QByteArray>("dim");    // empty: no ".dim"
        QTest::addColumn<int>("bytes_sf");      // -1: no ".sf"
        QTest::addColumn<int>("resultado");
        using C = ControlVolumenMarcado;
        QTest::newRow("whole") << QByteArray("4 5 6\n-1000 5000") << 120 << int(C::ok);
        QTest::newRow("sf longer") << QByteArray("4 5 6\n") << 121 << int(C::ok);
        QTest::newRow("sf one byte short") << QByteArray("4 5 6\n-1000 5000") << 119 << int(C::sf_corto);
        QTest::newRow("sf empty") << QByteArray("4 5 6") << 0 << int(C::sf_corto);
        QTest::newRow("no sf") << QByteArray("4 5 6") << -1 << int(C::falta_sf);
        QTest::newRow("no dim") << QByteArray() << 120 << int(C::falta_dim);
        QTest::newRow("zero rows") << QByteArray("0 5 6") << 0 << int(C::dim_invalido);
        QTest::newRow("negative columns") << QByteArray("4 -5 6") << 120 << int(C::dim_invalido);
        QTest::newRow("counts missing") << QByteArray("4 5") << 120 << int(C::dim_invalido);
        QTest::newRow("45,000,000 voxels pass the count") << QByteArray("3000 3000 5") << 16 << int(C::sf_corto);
        QTest::newRow("45,000,001 voxels") << QByteArray("41 347 3163") << 16 << int(C::dim_invalido);
        QTest::newRow("beyond 32 bits") << QByteArray("30000 30000 30000") << 16 << int(C::dim_invalido);
    }

    // The pair is judged before anything is read: the counts are only given for a usable pair.
    void comprobar()
    {
        QFETCH(QByteArray, dim);
        QFETCH(int, bytes_sf);
        QFETCH(int, resultado);
        CarpetaPrueba dir;
        if (!dim.isEmpty())
            QVERIFY(!dir.escribir(QStringLiteral("v.dim"), dim).isEmpty());
        if (bytes_sf >= 0)
            QVERIFY(!dir.escribir(QStringLiteral("v.sf"), QByteArray(bytes_sf, 'a')).isEmpty());
        DimensionesVolumen d;
        d.filas = 77;
        const ControlVolumenMarcado r = ComprobarVolumenMarcado(QFile::encodeName(dir.filePath(QStringLiteral("v"))), &d);
        QCOMPARE(int(r), resultado);
        if (r == ControlVolumenMarcado::ok)
            QCOMPARE(d.Voxeles(), 120LL);
        else
            QCOMPARE(d.filas, 77);
    }

    // Slice by slice into one buffer, progress before each slice; a refused allocation and a
    // file cut short give no buffer.
    void leerVoxeles()
    {
        CarpetaPrueba dir;
        const std::vector<uint8_t> v = Numerado(2, 3, 4);
        const QByteArray sf(reinterpret_cast<const char*>(v.data()), int(v.size()));
        const QByteArray ruta = QFile::encodeName(dir.escribir(QStringLiteral("v.sf"), sf));
        DimensionesVolumen d;
        d.filas = 2;
        d.columnas = 3;
        d.rodajas = 4;

        MemoriaTexeles m;
        QList<int> pasos;
        QCOMPARE(int(LeerVoxelesMarcado(ruta, d, "reserva", &m, [&](int k) { pasos << k; })),
                 int(ResultadoVolumen::ok));
        QVERIFY(m);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.get()), sf.size()), sf);
        QCOMPARE(pasos, (QList<int>{1, 2, 3, 4}));

        QCOMPARE(int(LeerVoxelesMarcado(ruta, d, "reserva fallida", &m, {}, [](std::size_t) { return nullptr; })),
                 int(ResultadoVolumen::sin_memoria));
        QVERIFY(!m);
        QVERIFY(dir.leer(QStringLiteral("log_dentivox.txt")).contains("reserva fallida"));

        d.rodajas = 5;
        QCOMPARE(int(LeerVoxelesMarcado(ruta, d, "reserva", &m)), int(ResultadoVolumen::invalido));
        QVERIFY(!m);
    }

    void recorte_data()
    {
        // Limits as voxel indices (lo, hi) per axis, then the kept indices expected.
        QTest::addColumn<QVector<int>>("limites");  // c_lo, c_hi, r_lo, r_hi, s_lo, s_hi
        QTest::addColumn<QVector<int>>("esperado");
        QTest::addColumn<bool>("fuera");
        QTest::newRow("whole scan, odd columns and rows")
            << QVector<int>{0, 6, 0, 4, 0, 5} << QVector<int>{1, 6, 1, 4, 0, 5} << false;
        QTest::newRow("odd on every axis: the lowest index dropped")
            << QVector<int>{1, 5, 1, 3, 1, 5} << QVector<int>{2, 5, 2, 3, 2, 5} << false;
        QTest::newRow("even box") << QVector<int>{2, 5, 0, 3, 0, 3} << QVector<int>{2, 5, 0, 3, 0, 3} << false;
        QTest::newRow("columns beyond both sides")
            << QVector<int>{-2, 7, 0, 3, 2, 5} << QVector<int>{-2, 7, 0, 3, 2, 5} << true;
        QTest::newRow("slices above the top") << QVector<int>{0, 5, 1, 4, 3, 6} << QVector<int>{0, 5, 1, 4, 3, 6}
                                              << true;
    }

    // Without rotation the output is the kept block, the highest file slice first; what lies
    // outside the scan comes out 0.
    void recorte()
    {
        QFETCH(QVector<int>, limites);
        QFETCH(QVector<int>, esperado);
        QFETCH(bool, fuera);
        const int nf = 5, nk = 7, ns = 6;   // columns the longest axis: x spans -1..1
        const float semi[3] = {1.0f, 5.0f / 7.0f, 6.0f / 7.0f};
        const float caja[6] = {-semi[0], -semi[1], -semi[2], semi[0], semi[1], semi[2]};
        const int n[3] = {nk, nf, ns};
        float l[6];
        for (int a = 0; a < 3; ++a) {
            l[2 * a] = Lugar(limites[2 * a + 1], n[a], semi[a]);
            l[2 * a + 1] = Lugar(limites[2 * a], n[a], semi[a]);
        }
        CajaRecorte c;
        QVERIFY(CalcularCajaRecorte(l, caja, nf, nk, ns, &c));
        QCOMPARE((QVector<int>{c.c_lo, c.c_hi, c.r_lo, c.r_hi, c.s_lo, c.s_hi}), esperado);
        QCOMPARE(c.fuera, fuera);
        if (QTest::currentDataTag() == QByteArray("columns beyond both sides"))
            QCOMPARE(LineaCajaFuera(c, nf, nk, ns),
                     QByteArray("Recorte del complemento: la caja (columnas -2..7, filas 0..3, rodajas 2..5) sale del "
                                "escaneo (7 columnas, 5 filas, 6 rodajas); lo de fuera queda en 0"));
        QCOMPARE(c.nx, c.c_hi - c.c_lo + 1);
        QVERIFY(c.nx % 2 == 0 && c.ny % 2 == 0 && c.nz % 2 == 0);

        const std::vector<uint8_t> v = Numerado(nf, nk, ns);
        std::vector<uint8_t> salida(std::size_t(c.nx) * c.ny * c.nz, 0xEE);
        const float angulos[3] = {0.0f, 0.0f, 0.0f};
        QList<int> pasos;
        RecortarVolumen(v.data(), nf, nk, ns, caja, c, angulos, salida.data(), [&](int j) { pasos << j; });
        QCOMPARE(pasos.size(), c.nz);
        for (int j = 0; j < c.nz; ++j)
            for (int y = 0; y < c.ny; ++y)
                for (int x = 0; x < c.nx; ++x) {
                    const int k = esperado[5] - j, r = esperado[2] + y, col = esperado[0] + x;
                    const bool dentro = k >= 0 && k < ns && r >= 0 && r < nf && col >= 0 && col < nk;
                    const int valor = dentro ? v[(std::size_t(k) * nf + r) * nk + col] : 0;
                    QCOMPARE(int(salida[(std::size_t(j) * c.ny + y) * c.nx + x]), valor);
                }
    }

    // On the project's cubic grid: slices of 1.0 mm taken at 0.4 mm are 2.5 output slices
    // each, down from the highest, read between the two scan slices about each (the values
    // rise by 36 a slice; a grey level lost to truncation).
    void recorte_en_malla()
    {
        const int n = 6;
        const float caja[6] = {-1, -1, -1, 1, 1, 1};
        const float l[6] = {1, -1, 1, -1, 1, -1};
        const double paso[3] = {1.0, 1.0, 0.4};
        CajaRecorte c;
        QVERIFY(CalcularCajaRecorte(l, caja, n, n, n, &c, paso));
        // 5 / 0.4 = 12.5 steps: 13 points, odd, 12 kept from 5.0 down to 0.6.
        QCOMPARE((QVector<int>{c.nx, c.ny, c.nz}), (QVector<int>{6, 6, 12}));
        QVERIFY(std::fabs(c.bajo[2] - 0.6) < 1e-9);
        QCOMPARE(c.s_lo, 1);
        const std::vector<uint8_t> v = Numerado(n, n, n);
        std::vector<uint8_t> salida(std::size_t(c.nx) * c.ny * c.nz);
        const float angulos[3] = {0.0f, 0.0f, 0.0f};
        RecortarVolumen(v.data(), n, n, n, caja, c, angulos, salida.data());
        for (int j = 0; j < c.nz; ++j) {
            const double k = 5.0 - 0.4 * j;
            const double esperado = v[(std::size_t(1) * n + 2) * n + 3] + (k - 1.0) * n * n;
            const int valor = salida[(std::size_t(j) * c.ny + 2) * c.nx + 3];
            QVERIFY2(valor <= esperado + 1e-9 && valor > esperado - 2.0,
                     qPrintable(QString("slice %1: %2, %3").arg(j).arg(valor).arg(esperado)));
        }
    }

    void giros_data()
    {
        // Where output voxel (column, row, file slice) samples the scan: per source axis,
        // +a reads output axis a, -a its mirror (n - 1 - value); axes 1 column, 2 row, 3 slice.
        QTest::addColumn<float>("ax");
        QTest::addColumn<float>("ay");
        QTest::addColumn<float>("az");
        QTest::addColumn<QVector<int>>("fuente");
        QTest::newRow("none") << 0.0f << 0.0f << 0.0f << QVector<int>{1, 2, 3};
        QTest::newRow("under a degree") << 0.9f << -0.9f << 0.5f << QVector<int>{1, 2, 3};
        QTest::newRow("x 90") << 90.0f << 0.0f << 0.0f << QVector<int>{1, -3, 2};
        QTest::newRow("y 90") << 0.0f << 90.0f << 0.0f << QVector<int>{3, 2, -1};
        QTest::newRow("z 90") << 0.0f << 0.0f << 90.0f << QVector<int>{-2, 1, 3};
        QTest::newRow("x then z") << 90.0f << 0.0f << 90.0f << QVector<int>{3, 1, 2};
        QTest::newRow("z -90, x 0.5 skipped") << 0.5f << 0.0f << -90.0f << QVector<int>{2, -1, 3};
    }

    // On a cube the quarter turns map voxels onto voxels: x first, then y, then z. Three scans
    // each number one axis (10 + 40 per voxel), so a read tells where it came from; the three
    // truncations of the interpolation may lose a grey level each, and as 3.14159 is not quite
    // pi a face voxel may read a hair outside the scan, 0.
    void giros()
    {
        QFETCH(float, ax);
        QFETCH(float, ay);
        QFETCH(float, az);
        QFETCH(QVector<int>, fuente);
        const int n = 6;
        const float caja[6] = {-1, -1, -1, 1, 1, 1};
        const float l[6] = {1, -1, 1, -1, 1, -1};
        CajaRecorte c;
        QVERIFY(CalcularCajaRecorte(l, caja, n, n, n, &c));
        QCOMPARE(c.nz, n);
        const float angulos[3] = {ax, ay, az};
        for (int eje = 0; eje < 3; ++eje) {
            std::vector<uint8_t> v(std::size_t(n) * n * n);
            for (int k = 0; k < n; ++k)
                for (int r = 0; r < n; ++r)
                    for (int col = 0; col < n; ++col) {
                        const int indice[3] = {col, r, k};
                        v[(std::size_t(k) * n + r) * n + col] = uint8_t(10 + 40 * indice[eje]);
                    }
            std::vector<uint8_t> salida(std::size_t(n) * n * n);
            RecortarVolumen(v.data(), n, n, n, caja, c, angulos, salida.data());
            for (int j = 0; j < n; ++j)
                for (int r = 0; r < n; ++r)
                    for (int col = 0; col < n; ++col) {
                        const int salida_ejes[3] = {col, r, n - 1 - j};
                        const int e = std::abs(fuente[eje]) - 1;
                        const int origen = fuente[eje] > 0 ? salida_ejes[e] : n - 1 - salida_ejes[e];
                        const int valor = 10 + 40 * origen;
                        const int leido = salida[(std::size_t(j) * n + r) * n + col];
                        const bool cara = std::min({col, r, j}) == 0 || std::max({col, r, j}) == n - 1;
                        QVERIFY2((leido <= valor && leido >= valor - 3) || (cara && leido == 0 && (ax || ay || az)),
                                 qPrintable(QString("axis %1, voxel %2 %3 %4: %5, %6")
                                                .arg(eje).arg(col).arg(r).arg(j).arg(leido).arg(valor)));
                    }
        }
    }

    void degenerado_data()
    {
        QTest::addColumn<int>("nf");
        QTest::addColumn<int>("nk");
        QTest::addColumn<int>("ns");
        QTest::addColumn<float>("x_min");   // lower x limit; the box spans -1..1 on every axis
        QTest::newRow("scan of one slice") << 6 << 6 << 1 << -1.0f;
        QTest::newRow("scan of one column") << 6 << 1 << 6 << -1.0f;
        QTest::newRow("box of one column") << 6 << 6 << 6 << 1.0f;
        QTest::newRow("inverted box") << 6 << 6 << 6 << 1.5f;
    }

    // Fewer than 2 voxels to keep on an axis: refused, nothing given.
    void degenerado()
    {
        QFETCH(int, nf);
        QFETCH(int, nk);
        QFETCH(int, ns);
        QFETCH(float, x_min);
        const float caja[6] = {-1, -1, -1, 1, 1, 1};
        const float l[6] = {1, x_min, 1, -1, 1, -1};
        CajaRecorte c;
        c.nx = 9;
        QVERIFY(!CalcularCajaRecorte(l, caja, nf, nk, ns, &c));
        QCOMPARE(c.nx, 0);
    }
};

QTEST_APPLESS_MAIN(TestVolumenesMarcado)
#include "test_volumenes_marcado.moc"
