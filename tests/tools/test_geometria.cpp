// Plain vector geometry: axis rotations, Rodrigues rotation, tolerant comparison, point-segment
// distance in the plane and closest points of two segments in space.
#include <QtTest>

#include <cmath>
#include <random>

#include "tools/geometria.h"

namespace {

// Checks the geometry functions of tools/geometria.h against hand-worked cases and against results
// computed a second way. For the table tests, Qt Test runs each slot once per row of the _data
// slot with the same name, and the body unpacks the row into the plain arrays the functions take.
// The random tests use fixed seeds, so a failing case number means the same input on the next run.
// No state passes between slots, but DistanciaPuntos, checked on its own in one slot, also serves
// as the measure in the segment tests.
const double kPi = 3.14159265358979323846;

// Carries three floats through a test table as one value, since a plain array cannot be a column
// type. Tests of functions that work in double widen the fields when they unpack them.
struct V3 {
    float x, y, z;
};

}  // namespace

// Must stand at global scope, after V3 is complete and before its first use in addColumn or
// QFETCH, so the anonymous namespace is closed first.
Q_DECLARE_METATYPE(V3)

class TestGeometria : public QObject {
    Q_OBJECT

private slots:
    // Each axis is tried with its capital and its small letter, and both must give the same turn.
    // Angles are in radians.
    void matrizRotacionEje_data()
    {
        QTest::addColumn<char>("eje");
        QTest::addColumn<double>("angulo");
        QTest::addColumn<V3>("entrada");
        QTest::addColumn<V3>("esperado");
        // Right-handed: a quarter turn takes each axis to the next one.
        QTest::newRow("X quarter turn: y -> z") << 'X' << kPi / 2 << V3{0, 1, 0} << V3{0, 0, 1};
        QTest::newRow("x lower case") << 'x' << kPi / 2 << V3{0, 1, 0} << V3{0, 0, 1};
        QTest::newRow("Y quarter turn: z -> x") << 'Y' << kPi / 2 << V3{0, 0, 1} << V3{1, 0, 0};
        QTest::newRow("y lower case") << 'y' << kPi / 2 << V3{0, 0, 1} << V3{1, 0, 0};
        QTest::newRow("Z quarter turn: x -> y") << 'Z' << kPi / 2 << V3{1, 0, 0} << V3{0, 1, 0};
        QTest::newRow("z lower case") << 'z' << kPi / 2 << V3{1, 0, 0} << V3{0, 1, 0};
        // At 1 radian neither the sine nor the cosine is 0 or 1, so a term put in the wrong row or
        // column would move this vector. The length of 2 must also survive.
        QTest::newRow("Z keeps its axis") << 'Z' << 1.0 << V3{0, 0, 2} << V3{0, 0, 2};
        // The inverse of the first row: y' = cos·y - sin·z = 0 - (-1)·1 = 1, so z comes back to y.
        QTest::newRow("X negative angle") << 'X' << -kPi / 2 << V3{0, 0, 1} << V3{0, 1, 0};
    }

    // Compares with a tolerance because the float nearest to pi/2 has a cosine of about -4e-8, not
    // 0, so components expected to be 0 come out slightly off.
    void matrizRotacionEje()
    {
        QFETCH(char, eje);
        QFETCH(double, angulo);
        QFETCH(V3, entrada);
        QFETCH(V3, esperado);
        float m[3][3];
        MatrizRotacionEje(static_cast<float>(angulo), eje, m);
        const float v[3] = {entrada.x, entrada.y, entrada.z};
        float out[3];
        MultiplicarMatrizVector(m, v, out);
        QVERIFY(std::fabs(out[0] - esperado.x) < 1e-6f);
        QVERIFY(std::fabs(out[1] - esperado.y) < 1e-6f);
        QVERIFY(std::fabs(out[2] - esperado.z) < 1e-6f);
    }

    // With a letter that names no axis, the output keeps what the caller had in it. The matrix is
    // filled with 1 to 9 so that any written element shows: element [1][2], for example, must
    // still be 3·1 + 2 + 1 = 6.
    void matrizRotacionEjeLetraDesconocidaNoTocaLaMatriz()
    {
        float m[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        MatrizRotacionEje(0.7f, 'Q', m);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                QCOMPARE(m[i][j], float(3 * i + j + 1));
    }

    // Input and output may be the same array. The matrix cycles the components, so the last result
    // needs the first input: writing straight into v would have replaced v[0] with 2 by then, and
    // v[2] would end as 2 instead of 1.
    void multiplicarMatrizVectorEnElMismoArreglo()
    {
        const float m[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
        float v[3] = {1, 2, 3};
        MultiplicarMatrizVector(m, v, v);
        QCOMPARE(v[0], 2.0f);
        QCOMPARE(v[1], 3.0f);
        QCOMPARE(v[2], 1.0f);
    }

    void rotarVectorEje_data()
    {
        QTest::addColumn<V3>("v");
        QTest::addColumn<V3>("eje");
        QTest::addColumn<double>("angulo");
        QTest::addColumn<V3>("esperado");
        // Component of the unit vector along the diagonal; the axes in this table all have length
        // 1. A third of a turn about the diagonal cycles the coordinate axes, taking x to y.
        const float r3 = float(1.0 / std::sqrt(3.0));
        QTest::newRow("x about z, quarter turn") << V3{1, 0, 0} << V3{0, 0, 1} << kPi / 2 << V3{0, 1, 0};
        QTest::newRow("y about x, quarter turn") << V3{0, 1, 0} << V3{1, 0, 0} << kPi / 2 << V3{0, 0, 1};
        QTest::newRow("z about y, quarter turn") << V3{0, 0, 1} << V3{0, 1, 0} << kPi / 2 << V3{1, 0, 0};
        QTest::newRow("x about the diagonal, third of a turn")
            << V3{1, 0, 0} << V3{r3, r3, r3} << 2 * kPi / 3 << V3{0, 1, 0};
        QTest::newRow("vector on the axis stays") << V3{0, 0, 3} << V3{0, 0, 1} << 1.234 << V3{0, 0, 3};
        // Only the part across the axis turns: (1, 2) becomes (-1, -2), while the 5 along z stays.
        QTest::newRow("half turn about z") << V3{1, 2, 5} << V3{0, 0, 1} << kPi << V3{-1, -2, 5};
    }

    void rotarVectorEje()
    {
        QFETCH(V3, v);
        QFETCH(V3, eje);
        QFETCH(double, angulo);
        QFETCH(V3, esperado);
        const double vd[3] = {v.x, v.y, v.z};
        const double ed[3] = {eje.x, eje.y, eje.z};
        double out[3];
        RotarVectorEje(vd, ed, angulo, out);
        QVERIFY2(std::fabs(out[0] - esperado.x) < 1e-6, qPrintable(QString::number(out[0])));
        QVERIFY2(std::fabs(out[1] - esperado.y) < 1e-6, qPrintable(QString::number(out[1])));
        QVERIFY2(std::fabs(out[2] - esperado.z) < 1e-6, qPrintable(QString::number(out[2])));
    }

    // Both rotation helpers turn the same way about the coordinate axes, and the result may be
    // written over the input.
    void rotarVectorEjeConcuerdaConLaMatrizDeEje()
    {
        const char letras[3] = {'X', 'Y', 'Z'};
        for (int k = 0; k < 3; ++k) {
            double eje[3] = {0, 0, 0};
            eje[k] = 1;
            double v[3] = {0.3, -0.7, 0.2};
            float m[3][3];
            MatrizRotacionEje(0.6f, letras[k], m);
            // A separate copy in float for the matrix path; the expected value is ready before
            // RotarVectorEje overwrites v.
            const float vf[3] = {0.3f, -0.7f, 0.2f};
            float esperado[3];
            MultiplicarMatrizVector(m, vf, esperado);
            // Passes v as both input and output. For the Z axis the result is about (0.643,
            // -0.408, 0.2): 0.3·cos 0.6 + 0.7·sin 0.6, then 0.3·sin 0.6 - 0.7·cos 0.6, with z
            // unchanged.
            RotarVectorEje(v, eje, 0.6, v);
            for (int j = 0; j < 3; ++j)
                QVERIFY(std::fabs(v[j] - esperado[j]) < 1e-6);
        }
    }

    // The rows enclose the tolerance from both sides, with differences of about 9e-6 and 2e-5;
    // none sits exactly on 1e-5, where float rounding would decide the outcome.
    void igualesFloat_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<bool>("iguales");
        QTest::newRow("within 1e-5") << 1.0f << 1.000009f << true;
        QTest::newRow("beyond 1e-5") << 1.0f << 1.00002f << false;
        QTest::newRow("negative side") << -0.5f << -0.500009f << true;
        QTest::newRow("the vertical-slope sentinel") << 1000000.0f << 1000000.0f << true;
        // The tolerance is absolute, not scaled to the values. Near 1e6 neighbouring floats lie
        // 0.0625 apart, far more than 1e-5, so only identical values count as equal there.
        QTest::newRow("one float step of 1e6 is 0.0625") << 1000000.0f << 1000000.0625f << false;
        QTest::newRow("NaN is never equal") << std::nanf("") << std::nanf("") << false;
    }

    void igualesFloat()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(bool, iguales);
        QCOMPARE(IgualesFloat(a, b), iguales);
        // The order of the arguments must not change the answer.
        QCOMPARE(IgualesFloat(b, a), iguales);
    }

    // The difference is (3, 4, 0), hence the distance 5. The third components are equal, but still
    // add 9 to the product.
    void distanciaYProducto()
    {
        const float p[3] = {1, 2, 3}, q[3] = {4, 6, 3};
        QCOMPARE(DistanciaPuntos(p, q), 5.0f);
        QCOMPARE(ProductoEscalar(p, q), 4.0f + 12.0f + 9.0f);
    }

    // Rows cover horizontal, vertical and sloped segments, with the foot of the perpendicular
    // inside and past each end. Past an end, the distance is to that end point and not to the
    // infinite line.
    void distanciaPuntoSegmento2D_data()
    {
        QTest::addColumn<float>("px");
        QTest::addColumn<float>("py");
        QTest::addColumn<float>("x1");
        QTest::addColumn<float>("y1");
        QTest::addColumn<float>("x2");
        QTest::addColumn<float>("y2");
        QTest::addColumn<float>("distancia");
        QTest::newRow("horizontal, above the middle") << 0.5f << 1.0f << 0.f << 0.f << 1.f << 0.f << 1.0f;
        QTest::newRow("horizontal, past E2") << 2.0f << 0.0f << 0.f << 0.f << 1.f << 0.f << 1.0f;
        QTest::newRow("horizontal, past E1") << -3.0f << 4.0f << 0.f << 0.f << 1.f << 0.f << 5.0f;
        // E1 is the right-hand end here, so the ends need not come in increasing x. From (4, 4) to
        // E1 at (1, 0) the offsets are 3 and 4, giving 5.
        QTest::newRow("horizontal reversed, past E1") << 4.0f << 4.0f << 1.f << 0.f << 0.f << 0.f << 5.0f;
        QTest::newRow("horizontal, over an end") << 1.0f << -0.25f << 0.f << 0.f << 1.f << 0.f << 0.25f;
        QTest::newRow("vertical, beside the middle") << 0.5f << 0.5f << 0.f << 0.f << 0.f << 1.f << 0.5f;
        QTest::newRow("vertical, below E1") << 3.0f << -4.0f << 0.f << 0.f << 0.f << 1.f << 5.0f;
        QTest::newRow("vertical, above E2") << 0.0f << 3.0f << 0.f << 0.f << 0.f << 1.f << 2.0f;
        // The projection falls at t = (4·2 + 2·2) / 8 = 1.5, past E2, so the distance is from (4,
        // 2) to (2, 2). The line itself passes closer, at about 1.41.
        QTest::newRow("slope 1, foot past E2") << 4.0f << 2.0f << 0.f << 0.f << 2.f << 2.f << 2.0f;
        QTest::newRow("slope 1, foot past E1") << -1.0f << -3.0f << 0.f << 0.f << 2.f << 2.f << std::sqrt(10.0f);
        QTest::newRow("slope 1, foot inside") << 0.0f << 2.0f << 0.f << 0.f << 2.f << 2.f << std::sqrt(2.0f);
        // Here t = 1/5, so the foot is (0.2, -0.4) and the distance is sqrt(0.64 + 0.16), which
        // equals 2/sqrt(5).
        QTest::newRow("slope -2, foot inside") << 1.0f << 0.0f << 0.f << 0.f << 1.f << -2.f << 2.0f / std::sqrt(5.0f);
        // A segment of no length is its point: two clicks on one spot stay pickable.
        QTest::newRow("no length, away") << 3.0f << 5.0f << 0.f << 1.f << 0.f << 1.f << 5.0f;
        QTest::newRow("no length, on it") << 0.2f << 0.3f << 0.2f << 0.3f << 0.2f << 0.3f << 0.0f;
        QTest::newRow("no length, beside at the same y") << 0.25f << 0.3f << 0.2f << 0.3f << 0.2f << 0.3f << 0.05f;
    }

    void distanciaPuntoSegmento2D()
    {
        QFETCH(float, px);
        QFETCH(float, py);
        QFETCH(float, x1);
        QFETCH(float, y1);
        QFETCH(float, x2);
        QFETCH(float, y2);
        QFETCH(float, distancia);
        const float d = DistanciaPuntoSegmento2D(px, py, x1, y1, x2, y2);
        QVERIFY2(std::fabs(d - distancia) < 1e-5f, qPrintable(QString::number(d)));
    }

    // Against the textbook clamp-the-projection distance on random segments of the view range.
    void distanciaPuntoSegmento2DContraReferencia()
    {
        std::mt19937 gen(12345);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (int k = 0; k < 20000; ++k) {
            const float px = u(gen), py = u(gen), x1 = u(gen), y1 = u(gen);
            float x2 = u(gen), y2 = u(gen);
            // Random coordinates would hardly ever match exactly, so one case in ten is made
            // vertical and another one in ten horizontal.
            if (k % 10 == 0)
                x2 = x1;  // vertical
            if (k % 10 == 1)
                y2 = y1;  // horizontal
            const double dx = double(x2) - x1, dy = double(y2) - y1;
            const double l2 = dx * dx + dy * dy;
            // The position of the foot along the segment, 0 at E1 and 1 at E2 once clamped. A
            // segment of no length takes t = 0, which avoids dividing by zero and measures to E1.
            double t = l2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / l2 : 0.0;
            t = std::fmin(1.0, std::fmax(0.0, t));
            const double ref = std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
            const float d = DistanciaPuntoSegmento2D(px, py, x1, y1, x2, y2);
            QVERIFY2(std::fabs(d - ref) < 1e-4,
                     qPrintable(QStringLiteral("P(%1,%2) E1(%3,%4) E2(%5,%6): %7 vs %8")
                                    .arg(px).arg(py).arg(x1).arg(y1).arg(x2).arg(y2).arg(d).arg(ref)));
        }
    }

    // Each row gives the expected point on the first segment, then the one on the second, then
    // their distance.
    void puntosMasCercanosSegmentos_data()
    {
        QTest::addColumn<V3>("p0");
        QTest::addColumn<V3>("p1");
        QTest::addColumn<V3>("q0");
        QTest::addColumn<V3>("q1");
        QTest::addColumn<V3>("c1");
        QTest::addColumn<V3>("c2");
        QTest::addColumn<float>("distancia");
        QTest::newRow("crossing perpendicular")
            << V3{-1, 0, 0} << V3{1, 0, 0} << V3{0, -1, 1} << V3{0, 1, 1} << V3{0, 0, 0} << V3{0, 0, 1} << 1.0f;
        // Every pair of facing points with x from 1 to 2 is equally near. The row expects the pair
        // at x = 1, so another choice among the ties would fail here even with the right distance.
        QTest::newRow("parallel, overlapping")
            << V3{0, 0, 0} << V3{2, 0, 0} << V3{1, 1, 0} << V3{3, 1, 0} << V3{1, 0, 0} << V3{1, 1, 0} << 1.0f;
        QTest::newRow("parallel, apart along the line")
            << V3{0, 0, 0} << V3{1, 0, 0} << V3{3, 1, 0} << V3{5, 1, 0} << V3{1, 0, 0} << V3{3, 1, 0} << std::sqrt(5.0f);
        QTest::newRow("skew, both clamped at ends")
            << V3{0, 0, 0} << V3{1, 0, 0} << V3{2, 1, 1} << V3{2, 3, 1} << V3{1, 0, 0} << V3{2, 1, 1} << std::sqrt(3.0f);
        QTest::newRow("T: end of one on the middle of the other")
            << V3{0, 0, 0} << V3{2, 0, 0} << V3{1, 0.5f, 0} << V3{1, 3, 0} << V3{1, 0, 0} << V3{1, 0.5f, 0} << 0.5f;
        QTest::newRow("first of no length")
            << V3{1, 1, 0} << V3{1, 1, 0} << V3{0, 0, 0} << V3{2, 0, 0} << V3{1, 1, 0} << V3{1, 0, 0} << 1.0f;
        // The nearest end is (2, 0, 0); the offset to (3, 0, 4) is (1, 0, 4), giving sqrt(17).
        QTest::newRow("second of no length, past its end")
            << V3{0, 0, 0} << V3{2, 0, 0} << V3{3, 0, 4} << V3{3, 0, 4} << V3{2, 0, 0} << V3{3, 0, 4} << std::sqrt(17.0f);
        QTest::newRow("both of no length")
            << V3{0, 0, 0} << V3{0, 0, 0} << V3{0, 3, 4} << V3{0, 3, 4} << V3{0, 0, 0} << V3{0, 3, 4} << 5.0f;
    }

    // The points are checked as well as the distance, and their order matters: r1 belongs to the
    // first segment and r2 to the second.
    void puntosMasCercanosSegmentos()
    {
        QFETCH(V3, p0);
        QFETCH(V3, p1);
        QFETCH(V3, q0);
        QFETCH(V3, q1);
        QFETCH(V3, c1);
        QFETCH(V3, c2);
        QFETCH(float, distancia);
        const float a0[3] = {p0.x, p0.y, p0.z}, a1[3] = {p1.x, p1.y, p1.z};
        const float b0[3] = {q0.x, q0.y, q0.z}, b1[3] = {q1.x, q1.y, q1.z};
        float r1[3], r2[3];
        const float d = PuntosMasCercanosSegmentos(a0, a1, b0, b1, r1, r2);
        QVERIFY2(std::fabs(d - distancia) < 1e-5f, qPrintable(QString::number(d)));
        const float e1[3] = {c1.x, c1.y, c1.z}, e2[3] = {c2.x, c2.y, c2.z};
        QVERIFY(DistanciaPuntos(r1, e1) < 1e-5f);
        QVERIFY(DistanciaPuntos(r2, e2) < 1e-5f);
    }

    // On random segments (some of no length, some parallel) the result is finite, its points
    // lie on their segments, and no sampled pair of points is closer.
    void puntosMasCercanosSegmentosContraMuestreo()
    {
        std::mt19937 gen(777);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        const int muestras = 60;
        for (int k = 0; k < 400; ++k) {
            float p0[3], p1[3], q0[3], q1[3];
            for (int j = 0; j < 3; ++j) {
                p0[j] = u(gen);
                p1[j] = u(gen);
                q0[j] = u(gen);
                q1[j] = u(gen);
            }
            // Of every seven cases, one has a first segment of no length, one a second of no
            // length, and one a second parallel to the first at half its length. The other four
            // stay fully random.
            if (k % 7 == 0)
                for (int j = 0; j < 3; ++j)
                    p1[j] = p0[j];
            if (k % 7 == 1)
                for (int j = 0; j < 3; ++j)
                    q1[j] = q0[j];
            if (k % 7 == 2)
                for (int j = 0; j < 3; ++j)
                    q1[j] = q0[j] + 0.5f * (p1[j] - p0[j]);
            float c1[3], c2[3];
            const float d = PuntosMasCercanosSegmentos(p0, p1, q0, q1, c1, c2);
            QVERIFY(std::isfinite(d));
            QVERIFY(std::fabs(d - DistanciaPuntos(c1, c2)) < 1e-6f);
            // A point on a segment splits its length, so its distances to the two ends add up to
            // the whole. This also holds for a segment of no length, where the point must coincide
            // with both ends.
            QVERIFY(std::fabs(DistanciaPuntos(c1, p0) + DistanciaPuntos(c1, p1) - DistanciaPuntos(p0, p1)) < 1e-5f);
            QVERIFY(std::fabs(DistanciaPuntos(c2, q0) + DistanciaPuntos(c2, q1) - DistanciaPuntos(q0, q1)) < 1e-5f);
            float minimo = 1e9f;
            for (int i = 0; i <= muestras; ++i) {
                for (int j = 0; j <= muestras; ++j) {
                    // Indices run up to and including muestras, so s and t reach exactly 0 and 1
                    // and the end points, where clamped solutions lie, are sampled too.
                    const float s = float(i) / muestras, t = float(j) / muestras;
                    float a[3], b[3];
                    for (int c = 0; c < 3; ++c) {
                        a[c] = p0[c] + s * (p1[c] - p0[c]);
                        b[c] = q0[c] + t * (q1[c] - q0[c]);
                    }
                    minimo = std::fmin(minimo, DistanciaPuntos(a, b));
                }
            }
            // The check goes one way only: the grid of 61 by 61 pairs can miss the nearest one, so
            // d may be below the sampled minimum, but it may exceed it only by rounding.
            QVERIFY2(d <= minimo + 1e-5f, qPrintable(QStringLiteral("case %1: %2 > %3").arg(k).arg(d).arg(minimo)));
        }
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGeometria)
#include "test_geometria.moc"
