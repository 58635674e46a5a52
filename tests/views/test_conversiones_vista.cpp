// Voxel, box, normalised and world conversions: the world point of a voxel against hand-worked
// turns, the exact round trip voxel -> world -> voxel, rounding and bounds of the two index
// forms, and the main view's model frame.
#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

#include "views/conversiones_vista.h"

namespace {

const double kPi = 3.14159265358979323846;

struct V3 {
    float x, y, z;
};

MarcoVoxelMundo Crear(const V3& angulos, const V3& rotacion, const V3& centro, const V3& a,
                      const V3& b, const float caja[6])
{
    MarcoVoxelMundo m;
    for (int e = 0; e < 6; ++e)
        m.caja_volumen[e] = caja[e];
    const float* fuentes[5] = {&angulos.x, &rotacion.x, &centro.x, &a.x, &b.x};
    for (int e = 0; e < 3; ++e) {
        m.transformacion_acople.angulos[e] = fuentes[0][e];
        m.rotacion_volumen[e] = fuentes[1][e];
        m.centro_escena[e] = fuentes[2][e];
        m.transformacion_acople.punto_a[e] = fuentes[3][e];
        m.transformacion_acople.punto_b[e] = fuentes[4][e];
    }
    return m;
}

const float kCajaUnidad[6] = {-1, -1, -1, 1, 1, 1};
const float kCajaAsimetrica[6] = {-0.9f, -0.4f, -0.3f, 0.8f, 0.6f, 0.35f};

constexpr int NC = 7, NR = 5, NS = 3;

}  // namespace

Q_DECLARE_METATYPE(V3)
Q_DECLARE_METATYPE(MarcoVoxelMundo)

class TestConversionesVista : public QObject {
    Q_OBJECT

    // Frames for the round trip: each turn and shift alone, then all at once.
    void filasMarcos()
    {
        QTest::addColumn<MarcoVoxelMundo>("marco");
        const V3 cero{0, 0, 0};
        QTest::newRow("identity") << Crear(cero, cero, cero, cero, cero, kCajaUnidad);
        QTest::newRow("coupling angles")
            << Crear(V3{17, -33, 71}, cero, cero, cero, cero, kCajaUnidad);
        QTest::newRow("coupling points")
            << Crear(cero, cero, cero, V3{0.2f, -0.1f, 0.3f}, V3{-0.15f, 0.05f, 0.4f},
                     kCajaAsimetrica);
        QTest::newRow("volume rotation")
            << Crear(cero, V3{0.3f, -0.7f, 1.1f}, cero, cero, cero, kCajaUnidad);
        QTest::newRow("scene centre")
            << Crear(cero, cero, V3{0.25f, -0.5f, 0.125f}, cero, cero, kCajaUnidad);
        // The centre only shows through a turn: it is the pivot.
        QTest::newRow("scene centre as pivot")
            << Crear(V3{0, 0, 40}, V3{0.6f, 0, 0}, V3{0.25f, -0.5f, 0.125f}, cero, cero,
                     kCajaUnidad);
        QTest::newRow("all at once")
            << Crear(V3{-48, 12.5f, 133}, V3{-0.4f, 0.9f, 2.5f}, V3{0.3f, 0.1f, -0.2f},
                     V3{0.12f, -0.31f, 0.05f}, V3{-0.2f, 0.22f, 0.1f}, kCajaAsimetrica);
    }

private slots:
    void voxelAMundo_data()
    {
        QTest::addColumn<MarcoVoxelMundo>("marco");
        QTest::addColumn<V3>("voxel");
        QTest::addColumn<V3>("esperado");
        const V3 cero{0, 0, 0};
        const float r = float(kPi / 2);
        // Voxel i of n sits where the texture draws its centre, (i + 0.5) / n across the box:
        // voxel (6, 0, 0) of the unit box is (x6, y0, z0), the centre voxel (3, 2, 1) is 0.
        const float x6 = -1 + 2 * 6.5f / NC, y0 = -1 + 2 * 0.5f / NR, z0 = -1 + 2 * 0.5f / NS;
        QTest::newRow("index centre over n")
            << Crear(cero, cero, cero, cero, cero, kCajaAsimetrica) << V3{2, 4, 1}
            << V3{-0.9f + 1.7f * 2.5f / NC, -0.4f + 4.5f / NR, -0.3f + 0.65f * 1.5f / NS};
        QTest::newRow("shift B onto A")
            << Crear(cero, cero, cero, V3{0.1f, 0.2f, 0.3f}, V3{0.3f, 0.2f, 0.1f}, kCajaUnidad)
            << V3{6, 0, 0} << V3{x6 - 0.2f, y0, z0 + 0.2f};
        QTest::newRow("angle about z")
            << Crear(V3{0, 0, 90}, cero, cero, cero, cero, kCajaUnidad) << V3{6, 0, 0}
            << V3{-y0, x6, z0};
        // x first, then z: (0, y, 0) -> (0, 0, y) -> (0, 0, y); z first would give (-y, 0, 0).
        const float y4 = -1 + 2 * 4.5f / NR;
        QTest::newRow("angles x before z")
            << Crear(V3{90, 0, 90}, cero, cero, cero, cero, kCajaUnidad) << V3{3, 4, 1}
            << V3{0, 0, y4};
        // z by r0, then y by r1: (x, 0, 0) -> (0, x, 0) -> (0, x, 0); y first gives (0, 0, -x).
        QTest::newRow("volume rotation z then y")
            << Crear(cero, V3{r, r, 0}, cero, cero, cero, kCajaUnidad) << V3{6, 2, 1}
            << V3{0, x6, 0};
        // The third volume angle turns about z again.
        QTest::newRow("third volume angle about z")
            << Crear(cero, V3{0, 0, r}, cero, cero, cero, kCajaUnidad) << V3{6, 2, 1}
            << V3{0, x6, 0};
        // Turns about the scene centre: (x6 + 0.5, y0, z0) -> (-y0, x6 + 0.5, z0), minus the
        // centre.
        QTest::newRow("scene centre is the pivot")
            << Crear(V3{0, 0, 90}, cero, V3{0.5f, 0, 0}, cero, cero, kCajaUnidad) << V3{6, 0, 0}
            << V3{-y0 - 0.5f, x6 + 0.5f, z0};
    }
    void voxelAMundo()
    {
        QFETCH(MarcoVoxelMundo, marco);
        QFETCH(V3, voxel);
        QFETCH(V3, esperado);
        const int v[3] = {int(voxel.x), int(voxel.y), int(voxel.z)};
        float w[3];
        VoxelAMundo(marco, v, NC, NR, NS, w);
        QVERIFY2(std::fabs(w[0] - esperado.x) < 1e-5f && std::fabs(w[1] - esperado.y) < 1e-5f
                     && std::fabs(w[2] - esperado.z) < 1e-5f,
                 qPrintable(QString("(%1, %2, %3)").arg(w[0]).arg(w[1]).arg(w[2])));
    }

    void idaYVuelta_data() { filasMarcos(); }
    void idaYVuelta()
    {
        QFETCH(MarcoVoxelMundo, marco);
        for (int k = 0; k < NS; ++k)
            for (int j = 0; j < NR; ++j)
                for (int i = 0; i < NC; ++i) {
                    const int v[3] = {i, j, k};
                    float w[3];
                    VoxelAMundo(marco, v, NC, NR, NS, w);
                    int ijk[3] = {-9, -9, -9};
                    MundoAIndiceVoxel(marco, w, ijk, NC, NR, NS);
                    QVERIFY2(ijk[0] == i && ijk[1] == j && ijk[2] == k,
                             qPrintable(QString("voxel (%1, %2, %3) came back (%4, %5, %6)")
                                            .arg(i).arg(j).arg(k)
                                            .arg(ijk[0]).arg(ijk[1]).arg(ijk[2])));
                    // The box point comes back too, not only its index.
                    float q[3], caja[3];
                    MundoACaja(marco, w, q);
                    VoxelACaja(marco.caja_volumen, v, NC, NR, NS, caja);
                    for (int e = 0; e < 3; ++e)
                        QVERIFY(std::fabs(q[e] - caja[e]) < 1e-5f);
                }
    }

    // Nearest index: up to half a voxel either way stays in the voxel, a hair below it too;
    // outside the box the index is capped above and unbounded below.
    void mundoAIndiceVoxelRedondea_data()
    {
        QTest::addColumn<double>("desvio"); // in voxels along x, from voxel 4
        QTest::addColumn<int>("columna");
        QTest::newRow("a hair below") << -1e-6 << 4;
        QTest::newRow("0.49 below") << -0.49 << 4;
        QTest::newRow("0.49 above") << 0.49 << 4;
        QTest::newRow("0.6 below") << -0.6 << 3;
        QTest::newRow("0.6 above") << 0.6 << 5;
        QTest::newRow("beyond the top: capped") << 5.0 << NC - 1;
        QTest::newRow("below the box: no lower bound") << -6.0 << -2;
    }
    void mundoAIndiceVoxelRedondea()
    {
        QFETCH(double, desvio);
        QFETCH(int, columna);
        const V3 cero{0, 0, 0};
        const MarcoVoxelMundo marco =
            Crear(V3{10, 20, 30}, V3{0.1f, 0.2f, 0.3f}, cero, cero, cero, kCajaUnidad);
        // A box point off voxel (4, 2, 1) along x, taken into the world and back.
        const float paso = 2.0f / NC;
        const float q[3] = {float(-1 + (4.5 + desvio) * paso), 0, 0};
        float w[3];
        CajaAMundo(marco, q, w);
        int ijk[3];
        MundoAIndiceVoxel(marco, w, ijk, NC, NR, NS);
        QCOMPARE(ijk[0], columna);
        QCOMPARE(ijk[1], 2);
        QCOMPARE(ijk[2], 1);
    }

    void normalizadoAIndiceVoxel_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("columna");
        QTest::newRow("1 is the last column") << 1.0f << NC - 1;
        QTest::newRow("slightly above 1") << 1.0001f << NC - 1;
        QTest::newRow("far above") << 5.0f << NC - 1;
        QTest::newRow("truncates, never rounds") << 0.857f << NC - 2;   // 5.999 of 7
        QTest::newRow("0") << 0.0f << 0;
        QTest::newRow("truncates towards zero") << -0.1f << 0;
        QTest::newRow("no lower bound") << -0.5f << -3;
        QTest::newRow("huge stays capped") << 1e30f << NC - 1;
        QTest::newRow("huge negative saturates") << -1e30f << INT_MIN;
        QTest::newRow("NaN is outside") << std::numeric_limits<float>::quiet_NaN() << -1;
    }
    void normalizadoAIndiceVoxel()
    {
        QFETCH(float, x);
        QFETCH(int, columna);
        const float p[3] = {x, 0.5f, 1.0f};
        int ijk[3];
        NormalizadoAIndiceVoxel(p, ijk, NC, NR, NS);
        QCOMPARE(ijk[0], columna);
        QCOMPARE(ijk[1], 2);
        QCOMPARE(ijk[2], NS - 1);
    }

    // An axis of one voxel, or a box of no extent, gives finite points and index 0.
    void ejeDeUnVoxel()
    {
        const float caja[6] = {-1, 0.5f, -1, 1, 0.5f, 1};
        const MarcoVoxelMundo marco =
            Crear(V3{5, 6, 7}, V3{0.1f, 0.2f, 0.3f}, V3{0.1f, 0, 0}, V3{}, V3{}, caja);
        const int v[3] = {2, 0, 0};
        float w[3];
        VoxelAMundo(marco, v, 5, 1, 1, w);
        QVERIFY(std::isfinite(w[0]) && std::isfinite(w[1]) && std::isfinite(w[2]));
        int ijk[3];
        MundoAIndiceVoxel(marco, w, ijk, 5, 1, 1);
        QCOMPARE(ijk[0], 2);
        QCOMPARE(ijk[1], 0);
        QCOMPARE(ijk[2], 0);
    }

    // Without volume rotation and scene centre, the model frame of the main view undoes the
    // coupling: TransformarAVistaPrincipal(VoxelAMundo(v)) is v's box point.
    void transformarAVistaPrincipalDeshaceAcople_data()
    {
        QTest::addColumn<MarcoVoxelMundo>("marco");
        const V3 cero{0, 0, 0};
        QTest::newRow("angles")
            << Crear(V3{17, -33, 71}, cero, cero, cero, cero, kCajaUnidad);
        QTest::newRow("angles and points")
            << Crear(V3{-48, 12.5f, 133}, cero, cero, V3{0.12f, -0.31f, 0.05f},
                     V3{-0.2f, 0.22f, 0.1f}, kCajaAsimetrica);
    }
    void transformarAVistaPrincipalDeshaceAcople()
    {
        QFETCH(MarcoVoxelMundo, marco);
        for (int k = 0; k < NS; ++k)
            for (int j = 0; j < NR; ++j)
                for (int i = 0; i < NC; ++i) {
                    const int v[3] = {i, j, k};
                    float w[3], q[3], caja[3];
                    VoxelAMundo(marco, v, NC, NR, NS, w);
                    TransformarAVistaPrincipal(marco.transformacion_acople, w[0], w[1], w[2], q);
                    VoxelACaja(marco.caja_volumen, v, NC, NR, NS, caja);
                    for (int e = 0; e < 3; ++e)
                        QVERIFY(std::fabs(q[e] - caja[e]) < 1e-5f);
                }
    }

    // A hand-worked case: minus A, a quarter turn back about z, plus B.
    void transformarAVistaPrincipalValor()
    {
        TransformacionAcople t;
        t.punto_a[0] = 1.0f;
        t.punto_b[2] = 0.5f;
        t.angulos[2] = 90.0f;
        float out[3];
        TransformarAVistaPrincipal(t, 1.0f, 1.0f, 0.0f, out);
        QVERIFY(std::fabs(out[0] - 1.0f) < 1e-5f);
        QVERIFY(std::fabs(out[1]) < 1e-5f);
        QVERIFY(std::fabs(out[2] - 0.5f) < 1e-5f);
    }
};

QTEST_APPLESS_MAIN(TestConversionesVista)
#include "test_conversiones_vista.moc"
