// The resampling of project creation: exact copies of framed blocks (slices reversed, odd
// counts dropping their first index, z counted in file order), the separation line, refused
// frames, rotated frames against a per-voxel reference written here from the literal steps,
// and the same bytes and a sound progress for any thread count.

#include <QtTest>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "projects/formatos_planificacion.h"
#include "bolitas_prueba.h"
#include "projects/remuestreo.h"
#include "tools/geometria.h"
#include "views/volumen_textura.h"

namespace {

enum class Patron { rodaja, columna, mixto };

// A staging volume in file order; its views' box as CajaVolumen makes it.
struct Staging {
    int R = 0, N = 0, S = 0;
    std::vector<uint8_t> v;
    float caja[6] = {}; // x min, y min, z min, x max, y max, z max
    float tam[3] = {0.3f, 0.3f, 0.3f};

    Staging(int filas, int columnas, int rodajas, Patron p) : R(filas), N(columnas), S(rodajas)
    {
        v.resize(std::size_t(R) * N * S);
        for (int s = 0; s < S; ++s)
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < N; ++c)
                    v[(std::size_t(s) * R + r) * N + c] = uint8_t(
                        p == Patron::rodaja ? s : p == Patron::columna ? c : (s * 7 + r * 3 + c) & 0xFF);
        float escala = 0, voxel = 0;
        CajaVolumen(R, N, S, tam, false, caja, &escala, &voxel);
    }

    uint8_t At(int s, int r, int c) const { return v[(std::size_t(s) * R + r) * N + c]; }

    // The box coordinate of index i of an n-voxel axis (0 x, 1 y, 2 z).
    float Coord(int eje, double i) const
    {
        const int n = eje == 0 ? N : eje == 1 ? R : S;
        return float(caja[eje] + i / (n - 1) * (caja[eje + 3] - caja[eje]));
    }

    // The staging "limites.txt" of a frame over columns xa..xb, rows ya..yb, file slices za..zb.
    ArchivoLimites Marco(int xa, int xb, int ya, int yb, int za, int zb, int a0 = 0, int a1 = 0, int a2 = 0) const
    {
        ArchivoLimites l;
        const float r[6] = {Coord(0, xb), Coord(0, xa), Coord(1, yb), Coord(1, ya), Coord(2, zb), Coord(2, za)};
        const float b[6] = {caja[3], caja[0], caja[4], caja[1], caja[5], caja[2]};
        std::copy(r, r + 6, l.recorte);
        std::copy(b, b + 6, l.caja);
        l.angulos[0] = a0;
        l.angulos[1] = a1;
        l.angulos[2] = a2;
        l.con_separacion = true;
        l.separacion = 0.5f;
        return l;
    }

    ResultadoRemuestreo Remuestrear(const ArchivoLimites& l, VolumenRemuestreado* out, int hilos = 0,
                                    const ProgresoRemuestreo& p = ProgresoRemuestreo()) const
    {
        return RemuestrearVolumen(v.data(), v.size(), R, N, S, l, caja, tam, out, p, hilos);
    }
};

// The literal per-voxel steps (reversed working volume, box point, three rotations, indices,
// InterpolarOpacidadVolumen), over the index ranges the resampler reports. The round trip
// index -> box -> index lands a few ulps beside whole indices, which the truncating
// interpolation would turn into a grey level or two less; a position within 1e-7 of a whole
// index is taken as that index (the exact copy of the unrotated case). A source position
// less than a millionth of a voxel outside counts as on the border and is sampled there.
struct Referencia {
    std::vector<int> valor; // -1 outside
    long dentro = 0, fuera = 0, borde = 0;
};

Referencia ReferenciaLiteral(const Staging& st, const ArchivoLimites& l, const VolumenRemuestreado& o)
{
    const int R = st.R, N = st.N, S = st.S;
    std::vector<uint8_t> trabajo(st.v.size());
    const std::size_t tam = std::size_t(R) * N;
    for (int s = 0; s < S; ++s)
        std::copy(st.v.begin() + s * tam, st.v.begin() + (s + 1) * tam, trabajo.begin() + (S - 1 - s) * tam);
    const double xmin = st.caja[0], ymin = st.caja[1], zmin = st.caja[2];
    const double XE = st.caja[3] - xmin, YE = st.caja[4] - ymin, ZE = st.caja[5] - zmin;
    const double ex[3] = {1, 0, 0}, ey[3] = {0, 1, 0}, ez[3] = {0, 0, 1};
    const bool rotar = l.angulos[0] || l.angulos[1] || l.angulos[2];
    Referencia ref;
    ref.valor.assign(std::size_t(o.nx) * o.ny * o.nz, 0);
    // Working slices of file slices z1 .. z0.
    for (int z = S - 1 - o.z1; z <= S - 1 - o.z0; ++z)
        for (int y = o.y0; y <= o.y1; ++y)
            for (int x = o.x0; x <= o.x1; ++x) {
                // A voxel's point is its texel's centre, (index + 0.5) / n of the box.
                double p[3] = {xmin + (x + 0.5) / N * XE, ymin + (y + 0.5) / R * YE,
                               zmin + (S - 1 - z + 0.5) / S * ZE};
                if (rotar) {
                    RotarVectorEje(p, ex, -l.angulos[0] * 3.14159 / 180, p);
                    RotarVectorEje(p, ey, l.angulos[1] * 3.14159 / 180, p);
                    RotarVectorEje(p, ez, l.angulos[2] * 3.14159 / 180, p);
                }
                double cx = (p[0] - xmin) / XE * N - 0.5;
                double cy = (p[1] - ymin) / YE * R - 0.5;
                double cz = S - 1 - ((p[2] - zmin) / ZE * S - 0.5);
                for (double* c : {&cx, &cy, &cz})
                    if (std::fabs(*c - std::nearbyint(*c)) < 1e-7)
                        *c = std::nearbyint(*c);
                const double m = 1e-6;
                const bool dentro = cx >= 0 && cx <= N - 1 && cy >= 0 && cy <= R - 1 && cz >= 0 && cz <= S - 1;
                const bool fuera = cx < -m || cx > N - 1 + m || cy < -m || cy > R - 1 + m || cz < -m
                    || cz > S - 1 + m;
                int v = -1;
                if (!fuera) {
                    ++(dentro ? ref.dentro : ref.borde);
                    cx = qBound(0.0, cx, N - 1.0);
                    cy = qBound(0.0, cy, R - 1.0);
                    cz = qBound(0.0, cz, S - 1.0);
                    v = InterpolarOpacidadVolumen(cy, cx, cz, R, N, S, trabajo.data());
                } else {
                    ++ref.fuera;
                }
                const std::size_t i = (std::size_t(z - (S - 1 - o.z1)) * o.ny + (y - o.y0)) * o.nx + (x - o.x0);
                ref.valor[i] = v;
            }
    return ref;
}

} // namespace

Q_DECLARE_METATYPE(Patron)
Q_DECLARE_METATYPE(ResultadoRemuestreo)

class TestRemuestreo : public QObject
{
    Q_OBJECT

private slots:
    // Frames without rotation: the counts, the first indices kept, and every voxel equal to
    // the staging voxel of column x0 + i, row y0 + j, file slice z1 - k.
    void copia_exacta_data()
    {
        QTest::addColumn<int>("R");
        QTest::addColumn<int>("N");
        QTest::addColumn<int>("S");
        QTest::addColumn<Patron>("patron");
        QTest::addColumn<QVector<int>>("marco"); // xa xb ya yb za zb
        QTest::addColumn<QVector<int>>("esperado"); // nx ny nz x0 y0 z1

        QTest::newRow("full frame: the volume reversed")
            << 64 << 48 << 100 << Patron::rodaja << QVector<int>{0, 47, 0, 63, 0, 99}
            << QVector<int>{48, 64, 100, 0, 0, 99};
        QTest::newRow("file slices 5..45: 40 slices, first 45, last 6")
            << 64 << 48 << 100 << Patron::rodaja << QVector<int>{0, 47, 0, 63, 5, 45}
            << QVector<int>{48, 64, 40, 0, 0, 45};
        QTest::newRow("101 columns: 100 from one column later")
            << 6 << 128 << 4 << Patron::columna << QVector<int>{10, 110, 0, 5, 0, 3}
            << QVector<int>{100, 6, 4, 11, 0, 3};
        QTest::newRow("odd counts on every axis")
            << 64 << 48 << 100 << Patron::mixto << QVector<int>{3, 41, 5, 51, 7, 61}
            << QVector<int>{38, 46, 54, 4, 6, 61};
        QTest::newRow("three voxels keep two")
            << 64 << 48 << 100 << Patron::mixto << QVector<int>{20, 22, 30, 32, 97, 99}
            << QVector<int>{2, 2, 2, 21, 31, 99};
    }

    void copia_exacta()
    {
        QFETCH(int, R);
        QFETCH(int, N);
        QFETCH(int, S);
        QFETCH(Patron, patron);
        QFETCH(QVector<int>, marco);
        QFETCH(QVector<int>, esperado);
        const Staging st(R, N, S, patron);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(st.Marco(marco[0], marco[1], marco[2], marco[3], marco[4], marco[5]), &o),
                 ResultadoRemuestreo::ok);
        QCOMPARE(QVector<int>({o.nx, o.ny, o.nz, o.x0, o.y0, o.z1}), esperado);
        QCOMPARE(o.voxeles.size(), std::size_t(o.nx) * o.ny * o.nz);
        for (int k = 0; k < o.nz; ++k)
            for (int j = 0; j < o.ny; ++j)
                for (int i = 0; i < o.nx; ++i) {
                    const uint8_t v = o.voxeles[(std::size_t(k) * o.ny + j) * o.nx + i];
                    if (v != st.At(o.z1 - k, o.y0 + j, o.x0 + i))
                        QFAIL(qPrintable(QString("voxel %1 %2 %3").arg(i).arg(j).arg(k)));
                }
    }

    // The full frame gives the staging volume reversed, and its ".dim" text exactly.
    void volumen_completo_y_dim()
    {
        const Staging st(64, 48, 100, Patron::rodaja);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(st.Marco(0, 47, 0, 63, 0, 99), &o), ResultadoRemuestreo::ok);
        std::vector<uint8_t> invertido;
        for (int s = st.S - 1; s >= 0; --s)
            invertido.insert(invertido.end(), st.v.begin() + std::size_t(s) * 64 * 48,
                             st.v.begin() + std::size_t(s + 1) * 64 * 48);
        QVERIFY(std::equal(o.voxeles.begin(), o.voxeles.end(), invertido.begin(), invertido.end()));
        QCOMPARE(TextoDimensionesVolumen(o.ny, o.nx, o.nz, -1000, 5000), QByteArray("64 48 100\n-1000 5000\n"));
        // The reader of the views takes it back.
        DimensionesVolumen d;
        QCOMPARE(InterpretarDimensionesVolumen(TextoDimensionesVolumen(o.ny, o.nx, o.nz, -1000, 5000), "sisodo.dim", &d),
                 ResultadoVolumen::ok);
        QCOMPARE(QVector<int>({d.filas, d.columnas, d.rodajas, d.uh_minimo, d.uh_maximo}),
                 QVector<int>({64, 48, 100, -1000, 5000}));
    }

    // The separation line counts in file order: placed on file slice t, the project slice at
    // f of the way holds t.
    void separacion_data()
    {
        QTest::addColumn<bool>("con_separacion");
        QTest::addColumn<double>("indice"); // file-slice index of the line; unused without it
        QTest::addColumn<int>("rodaja");    // its file slice t
        QTest::newRow("on file slice 20") << true << 20.3 << 20;
        QTest::newRow("on file slice 44") << true << 44.6 << 44;
        QTest::newRow("on file slice 6") << true << 6.4 << 6;
        QTest::newRow("missing: 0.5 of the box, file slice 74") << false << 0.0 << 74;
    }

    void separacion()
    {
        QFETCH(bool, con_separacion);
        QFETCH(double, indice);
        QFETCH(int, rodaja);
        const Staging st(64, 48, 100, Patron::rodaja);
        ArchivoLimites l = st.Marco(0, 47, 0, 63, 5, 45);
        l.con_separacion = con_separacion;
        l.separacion = con_separacion ? st.Coord(2, indice) : 0.0f;
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(l, &o), ResultadoRemuestreo::ok);
        const double f = double(45 - rodaja) / (45 - 6);
        QCOMPARE(o.separacion, f);
        QCOMPARE(o.limite_separacion, float((2 * f - 1) * 40 / 64));
        const long k = std::lround(o.separacion * (o.nz - 1));
        if (k >= 0 && k < o.nz)
            QCOMPARE(int(o.voxeles[std::size_t(k) * o.nx * o.ny]), rodaja);
    }

    // Refused frames and inputs; nothing is written into the result.
    void rechazos_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<ResultadoRemuestreo>("resultado");
        for (const char* c : {"one column", "one row", "one slice", "limits crossed"})
            QTest::newRow(c) << QString(c) << ResultadoRemuestreo::marco_degenerado;
        for (const char* c : {"box without height in limites.txt", "short staging bytes", "one staging row",
                              "views' box without extent", "limit not finite", "frame wider than the volume"})
            QTest::newRow(c) << QString(c) << ResultadoRemuestreo::datos_invalidos;
    }

    void rechazos()
    {
        QFETCH(QString, caso);
        QFETCH(ResultadoRemuestreo, resultado);
        Staging st(64, 48, 100, Patron::rodaja);
        ArchivoLimites l = st.Marco(0, 47, 0, 63, 0, 99, 0, 0, 10);
        std::size_t bytes = st.v.size();
        int R = st.R;
        if (caso == "one column")
            l = st.Marco(10, 10, 0, 63, 0, 99);
        else if (caso == "one row")
            l = st.Marco(0, 47, 63, 63, 0, 99, 5, 0, 0);
        else if (caso == "one slice")
            l = st.Marco(0, 47, 0, 63, 30, 30);
        else if (caso == "limits crossed")
            l = st.Marco(20, 10, 0, 63, 0, 99);
        else if (caso == "box without height in limites.txt")
            l.caja[4] = l.caja[5];
        else if (caso == "short staging bytes")
            bytes -= 1;
        else if (caso == "one staging row")
            R = 1;
        else if (caso == "views' box without extent")
            st.caja[5] = st.caja[2];
        else if (caso == "limit not finite")
            l.recorte[3] = std::numeric_limits<float>::quiet_NaN();
        else if (caso == "frame wider than the volume")
            l.recorte[0] = st.Coord(0, 60);
        VolumenRemuestreado o;
        o.nx = -7;
        QCOMPARE(RemuestrearVolumen(st.v.data(), bytes, R, st.N, st.S, l, st.caja, st.tam, &o), resultado);
        QCOMPARE(o.nx, -7);
        QVERIFY(o.voxeles.empty());
    }

    // Rotated frames: each voxel within one grey level of the literal reference where the
    // source lies inside, 0 where it lies outside.
    void rotado_data()
    {
        QTest::addColumn<Patron>("patron");
        QTest::addColumn<QVector<int>>("marco");   // xa xb ya yb za zb
        QTest::addColumn<QVector<int>>("angulos"); // about x, y, z
        QTest::addColumn<bool>("con_fuera");       // some voxels fall outside

        QTest::newRow("10 degrees about z, full frame")
            << Patron::rodaja << QVector<int>{0, 47, 0, 63, 0, 99} << QVector<int>{0, 0, 10} << true;
        QTest::newRow("5 about x and 10 about z, slices 5..45")
            << Patron::rodaja << QVector<int>{0, 47, 0, 63, 5, 45} << QVector<int>{5, 0, 10} << true;
        QTest::newRow("-7, 4, 12 inside the volume")
            << Patron::rodaja << QVector<int>{8, 39, 10, 53, 20, 79} << QVector<int>{-7, 4, 12} << false;
        QTest::newRow("30 about y, mixed pattern")
            << Patron::mixto << QVector<int>{0, 47, 0, 63, 0, 99} << QVector<int>{0, 30, 0} << true;
        QTest::newRow("-30 about x, odd frame")
            << Patron::rodaja << QVector<int>{3, 40, 2, 60, 11, 88} << QVector<int>{-30, 0, 0} << true;
    }

    void rotado()
    {
        QFETCH(Patron, patron);
        QFETCH(QVector<int>, marco);
        QFETCH(QVector<int>, angulos);
        QFETCH(bool, con_fuera);
        const Staging st(64, 48, 100, patron);
        const ArchivoLimites l =
            st.Marco(marco[0], marco[1], marco[2], marco[3], marco[4], marco[5], angulos[0], angulos[1], angulos[2]);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(l, &o), ResultadoRemuestreo::ok);
        const Referencia ref = ReferenciaLiteral(st, l, o);
        QVERIFY(ref.dentro > 0);
        QCOMPARE(ref.fuera > 0, con_fuera);
        for (std::size_t i = 0; i < ref.valor.size(); ++i) {
            const int v = o.voxeles[i];
            const bool bien = ref.valor[i] < 0 ? v == 0 : std::abs(v - ref.valor[i]) <= 1;
            if (!bien)
                QFAIL(qPrintable(QString("voxel %1: %2, reference %3").arg(i).arg(v).arg(ref.valor[i])));
        }
    }

    // A turned frame neither shears nor shifts: beads far from the centre land where the turn
    // of their points puts them, the weighted centroid of each within 0.05 voxel.
    void bolitas_data()
    {
        QTest::addColumn<QVector<int>>("cuentas");    // columns, rows, slices
        QTest::addColumn<QVector<float>>("tam");      // rows, columns, slices (mm)
        QTest::addColumn<QVector<int>>("angulos");    // about x, y, z
        QTest::addColumn<QVector<double>>("centros"); // column, row, file slice per bead
        QTest::newRow("10 degrees on each axis, 60 x 44 x 24")
            << QVector<int>{60, 44, 24} << QVector<float>{0.4f, 0.4f, 0.4f} << QVector<int>{10, 10, 10}
            << QVector<double>{13.3, 12.6, 15.4, 46.7, 15.45, 11.0, 29.5, 31.2, 9.8};
        QTest::newRow("-7, 4, 12 with 1 mm slices")
            << QVector<int>{56, 48, 16} << QVector<float>{0.4f, 0.4f, 1.0f} << QVector<int>{-7, 4, 12}
            << QVector<double>{16.2, 14.7, 7.35, 40.6, 18.1, 8.8, 27.4, 34.3, 7.6};
        QTest::newRow("unturned, 1 mm slices")
            << QVector<int>{48, 40, 20} << QVector<float>{0.4f, 0.4f, 1.0f} << QVector<int>{0, 0, 0}
            << QVector<double>{12.3, 11.6, 5.3, 34.7, 27.45, 9.6, 20.5, 28.2, 15.75};
    }

    void bolitas()
    {
        QFETCH(QVector<int>, cuentas);
        QFETCH(QVector<float>, tam);
        QFETCH(QVector<int>, angulos);
        QFETCH(QVector<double>, centros);
        Staging st(cuentas[1], cuentas[0], cuentas[2], Patron::rodaja);
        std::copy(tam.begin(), tam.end(), st.tam);
        QVERIFY(CajaSerie(st.R, st.N, st.S, st.tam, st.caja));
        const double sigma = 0.8;
        std::vector<bolitas::Punto> puntos;
        for (int b = 0; b + 2 < centros.size(); b += 3)
            puntos.push_back({centros[b], centros[b + 1], centros[b + 2]});
        const double t[3] = {tam[1], tam[0], tam[2]};
        st.v = bolitas::Volumen(st.R, st.N, st.S, t, puntos, sigma);
        const ArchivoLimites l = st.Marco(0, st.N - 1, 0, st.R - 1, 0, st.S - 1, angulos[0], angulos[1], angulos[2]);
        RangosMarco r;
        QCOMPARE(CalcularRangosMarco(st.R, st.N, st.S, l, st.caja, st.tam, &r), ResultadoRemuestreo::ok);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(l, &o), ResultadoRemuestreo::ok);

        bolitas::Malla m;
        m.bajo[0] = r.bajo[0];
        m.bajo[1] = r.bajo[1];
        m.alta = r.z1;
        std::copy(r.paso, r.paso + 3, m.paso);
        m.radianes[0] = -angulos[0] * 3.14159 / 180;
        m.radianes[1] = angulos[1] * 3.14159 / 180;
        m.radianes[2] = angulos[2] * 3.14159 / 180;
        const int n[3] = {st.N, st.R, st.S};
        // A bead fades to 0 within 3.5 sigma; each lies whole inside the frame.
        const double radio = 3.5 * sigma / r.tamano_mm;
        const double error = bolitas::PeorError(o.voxeles.data(), o.nx, o.ny, o.nz, puntos, n, t, m, radio);
        QVERIFY2(error >= 0.0 && error < 0.05, qPrintable(QString("a bead %1 voxel off").arg(error)));
    }

    // 10 degrees about z: the voxels whose source leaves the volume are 0, and the first and
    // last slices keep their values inside.
    void rotado_ceros_fuera()
    {
        const Staging st(64, 48, 100, Patron::rodaja);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(st.Marco(0, 47, 0, 63, 0, 99, 0, 0, 10), &o), ResultadoRemuestreo::ok);
        const auto at = [&](int k, int j, int i) { return int(o.voxeles[(std::size_t(k) * o.ny + j) * o.nx + i]); };
        for (int k : {0, 1, 50, 99}) {
            const int s = 99 - k;
            // The corners of a 48 x 64 frame turned by 10 degrees leave the volume.
            QCOMPARE(at(k, 0, 0), 0);
            QCOMPARE(at(k, 0, 47), 0);
            QCOMPARE(at(k, 63, 0), 0);
            QCOMPARE(at(k, 63, 47), 0);
            // The centre stays inside: slice s holds s (one grey level lost to truncation).
            QVERIFY2(std::abs(at(k, 32, 24) - s) <= 1 && at(k, 32, 24) <= s, qPrintable(QString::number(k)));
        }
    }

    // Unequal voxel sizes: cubic voxels of the smallest size (a size missing counts 0.25 mm);
    // each axis holds the grid points from its high end down, an odd count dropping the lowest;
    // a slice pattern shows each project slice at its height in file slices.
    void malla_cubica_data()
    {
        QTest::addColumn<QVector<float>>("tam");    // rows, columns, slices (mm)
        QTest::addColumn<QVector<int>>("esperado"); // nx ny nz
        QTest::addColumn<float>("lado");
        QTest::newRow("0.4 / 0.4 / 0.4: the block as it is") << QVector<float>{0.4f, 0.4f, 0.4f}
                                                              << QVector<int>{48, 64, 100} << 0.4f;
        QTest::newRow("0.4 / 0.4 / 0.5: 99 slices of 0.5 mm in 124 of 0.4")
            << QVector<float>{0.4f, 0.4f, 0.5f} << QVector<int>{48, 64, 124} << 0.4f;
        QTest::newRow("0.3 / 0.3 / 1.0: 331 points, odd, 330 kept")
            << QVector<float>{0.3f, 0.3f, 1.0f} << QVector<int>{48, 64, 330} << 0.3f;
        QTest::newRow("rows of 0.5 mm") << QVector<float>{0.5f, 0.4f, 0.4f} << QVector<int>{48, 78, 100} << 0.4f;
        QTest::newRow("no slice thickness: 0.25 mm")
            << QVector<float>{0.4f, 0.4f, 0.0f} << QVector<int>{76, 100, 100} << 0.25f;
    }

    void malla_cubica()
    {
        QFETCH(QVector<float>, tam);
        QFETCH(QVector<int>, esperado);
        QFETCH(float, lado);
        Staging st(64, 48, 100, Patron::rodaja);
        std::copy(tam.begin(), tam.end(), st.tam);
        QVERIFY(CajaSerie(st.R, st.N, st.S, st.tam, st.caja));
        const ArchivoLimites l = st.Marco(0, 47, 0, 63, 0, 99);
        RangosMarco r;
        QCOMPARE(CalcularRangosMarco(st.R, st.N, st.S, l, st.caja, st.tam, &r), ResultadoRemuestreo::ok);
        QCOMPARE(QVector<int>({r.nx, r.ny, r.nz}), esperado);
        QCOMPARE(r.tamano_mm, lado);
        QCOMPARE(TamanoVoxelCubico(st.tam), lado);
        VolumenRemuestreado o;
        QCOMPARE(st.Remuestrear(l, &o), ResultadoRemuestreo::ok);
        QCOMPARE(QVector<int>({o.nx, o.ny, o.nz}), esperado);
        QCOMPARE(o.tamano_mm, lado);
        const double paso = lado / (tam[2] > 0 ? tam[2] : 0.25f);
        for (int k = 0; k < o.nz; k += 7) {
            const double altura = 99 - k * paso; // file slice, whose voxels hold its number
            const int v = o.voxeles[(std::size_t(k) * o.ny + o.ny / 2) * o.nx + o.nx / 2];
            QVERIFY2(std::fabs(v - altura) <= 1.0, qPrintable(QString("slice %1: %2, %3").arg(k).arg(v).arg(altura)));
        }
    }

    // Project voxels per series voxel, and which records are cubic.
    void factores_y_cubicos()
    {
        const float serie[3] = {0.4f, 0.4f, 0.5f};
        double f[3];
        FactoresMallaCubica(serie, 0.4f, f);
        QCOMPARE(f[0], 1.0);
        QCOMPARE(f[1], 1.0);
        QVERIFY(std::fabs(f[2] - 1.25) < 1e-6);
        QVERIFY(!VoxelesCubicos(serie));
        const float cubico[3] = {0.4f, 0.4f, 0.4f}, sin_dato[3] = {0.25f, 0.0f, -1.0f};
        QVERIFY(VoxelesCubicos(cubico));
        QVERIFY(VoxelesCubicos(sin_dato));
        float lado = -1.0f;
        QVERIFY(LadoMallaCubica(serie, nullptr, &lado));
        QCOMPARE(lado, 0.4f);
        QVERIFY(LadoMallaCubica(serie, cubico, &lado));
        QCOMPARE(lado, 0.4f);
        lado = -1.0f;
        QVERIFY(!LadoMallaCubica(cubico, serie, &lado));
        QCOMPARE(lado, -1.0f);
    }

    // Any thread count gives the same bytes; the progress advances on the calling thread to
    // the slice count.
    void hilos_y_progreso_data()
    {
        QTest::addColumn<QVector<int>>("angulos");
        QTest::newRow("rotated") << QVector<int>{5, -3, 10};
        QTest::newRow("unrotated") << QVector<int>{0, 0, 0};
    }

    void hilos_y_progreso()
    {
        QFETCH(QVector<int>, angulos);
        const Staging st(64, 48, 100, Patron::mixto);
        const ArchivoLimites l = st.Marco(2, 45, 1, 60, 3, 96, angulos[0], angulos[1], angulos[2]);
        VolumenRemuestreado uno;
        QCOMPARE(st.Remuestrear(l, &uno, 1), ResultadoRemuestreo::ok);
        for (int hilos : {1, 2, 3, 8, 200}) {
            VolumenRemuestreado o;
            std::vector<int> llamadas;
            bool otro_hilo = false;
            const std::thread::id llamador = std::this_thread::get_id();
            QCOMPARE(st.Remuestrear(l, &o, hilos,
                                    [&](int hechas, int total) {
                                        otro_hilo |= std::this_thread::get_id() != llamador;
                                        QCOMPARE(total, 94);
                                        llamadas.push_back(hechas);
                                    }),
                     ResultadoRemuestreo::ok);
            QVERIFY2(o.voxeles == uno.voxeles, qPrintable(QString::number(hilos)));
            QVERIFY(!otro_hilo);
            QVERIFY(!llamadas.empty());
            QCOMPARE(llamadas.back(), 94);
            QVERIFY(std::is_sorted(llamadas.begin(), llamadas.end()));
            QVERIFY(std::adjacent_find(llamadas.begin(), llamadas.end()) == llamadas.end());
            if (hilos == 1)
                QCOMPARE(int(llamadas.size()), 94);
        }
    }
};

QTEST_GUILESS_MAIN(TestRemuestreo)
#include "test_remuestreo.moc"
