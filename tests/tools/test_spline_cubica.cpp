// The monotone cubic Hermite curve: interpolation, slopes at the points, end conditions, the
// Fritsch-Carlson step and rejected input.
#include <QtTest>

#include <cmath>
#include <vector>

#include "tools/spline_cubica.h"

namespace {

SplineCubica Construir(const std::vector<double>& x, const std::vector<double>& y, bool monotona)
{
    SplineCubica s;
    const bool ok = s.FijarPuntos(x.data(), y.data(), static_cast<int>(x.size()));
    if (ok && monotona)
        s.HacerMonotona();
    return s;
}

// Largest fall of the curve below its running maximum over a fine sampling of [a, b] (0 when
// it never decreases).
double MayorDescenso(const SplineCubica& s, double a, double b)
{
    double peor = 0.0, maximo = s.Valor(a);
    for (int i = 1; i <= 4000; ++i) {
        const double v = s.Valor(a + (b - a) * i / 4000.0);
        peor = std::fmax(peor, maximo - v);
        maximo = std::fmax(maximo, v);
    }
    return peor;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<double>)

class TestSplineCubica : public QObject {
    Q_OBJECT

private slots:
    // Exact slopes reproduce a straight line, with or without the monotone step, and the
    // natural end slopes of a line are its slope.
    void rectaReproducida_data()
    {
        QTest::addColumn<bool>("monotona");
        QTest::newRow("as built") << false;
        QTest::newRow("after the monotone step") << true;
    }

    void rectaReproducida()
    {
        QFETCH(bool, monotona);
        const std::vector<double> x = {-0.9, -0.85, -0.2, 0.05, 0.6, 0.61, 0.95};
        std::vector<double> y;
        for (double xi : x)
            y.push_back(0.3 - 1.7 * xi);
        const SplineCubica s = Construir(x, y, monotona);
        QVERIFY(!s.Vacia());
        for (int i = 0; i <= 200; ++i) {
            const double xi = -1.0 + 2.0 * i / 200.0;  // also a little outside the points
            QVERIFY2(std::fabs(s.Valor(xi) - (0.3 - 1.7 * xi)) < 1e-12, qPrintable(QString::number(xi)));
            QVERIFY(std::fabs(s.Derivada(xi) + 1.7) < 1e-12);
        }
    }

    // Inner slopes are the three-point differences: exact for a parabola on uneven spacing.
    // With the ends' second derivative set to the parabola's, the whole parabola is exact.
    void parabolaConExtremosDados()
    {
        const std::vector<double> x = {-1.0, -0.4, 0.1, 0.3, 1.2};
        std::vector<double> y;
        for (double xi : x)
            y.push_back(xi * xi);
        SplineCubica s;
        s.FijarSegundaDerivadaExtremos(2.0, 2.0);
        QVERIFY(s.FijarPuntos(x.data(), y.data(), 5));
        for (double xi : x)
            QVERIFY(std::fabs(s.Derivada(xi) - 2.0 * xi) < 1e-12);
        for (int i = 0; i <= 100; ++i) {
            const double xi = -1.0 + 2.2 * i / 100.0;
            QVERIFY(std::fabs(s.Valor(xi) - xi * xi) < 1e-12);
        }
    }

    // Natural ends: second derivative 0 at the first and last points; the curve passes through
    // every point and its derivative at a point is that point's slope from either side.
    void extremosNaturalesYNodos()
    {
        const std::vector<double> x = {0.0, 0.5, 1.5, 2.0};
        const std::vector<double> y = {1.0, 0.2, 0.7, 3.0};
        const SplineCubica s = Construir(x, y, false);
        const double h = 1e-5;
        const double d2_izq = (s.Derivada(x[0] + h) - s.Derivada(x[0])) / h;
        const double d2_der = (s.Derivada(x[3]) - s.Derivada(x[3] - h)) / h;
        QVERIFY2(std::fabs(d2_izq) < 1e-3, qPrintable(QString::number(d2_izq)));
        QVERIFY2(std::fabs(d2_der) < 1e-3, qPrintable(QString::number(d2_der)));
        for (size_t i = 0; i < x.size(); ++i) {
            QCOMPARE(s.Valor(x[i]), y[i]);
            const double izq = s.Derivada(x[i] - 1e-9), der = s.Derivada(x[i] + 1e-9);
            QVERIFY(std::fabs(izq - s.Derivada(x[i])) < 1e-6);
            QVERIFY(std::fabs(der - s.Derivada(x[i])) < 1e-6);
        }
        // Slope at the inner point 0.5: (h1 * d0 + h0 * d1) / (h0 + h1) with the secants around it.
        const double d0 = (0.2 - 1.0) / 0.5, d1 = (0.7 - 0.2) / 1.0;
        QVERIFY(std::fabs(s.Derivada(0.5) - (1.0 * d0 + 0.5 * d1) / 1.5) < 1e-12);
    }

    // Data that rise in steps: the plain curve overshoots, the monotone one never falls and
    // stays flat where two neighbouring points are level.
    void datosMonotonosSiguenMonotonos()
    {
        const std::vector<double> x = {0.0, 1.0, 2.0, 2.2, 3.0, 4.0, 5.0};
        const std::vector<double> y = {0.0, 0.0, 0.1, 5.0, 5.1, 5.1, 9.0};
        const SplineCubica libre = Construir(x, y, false);
        QVERIFY(MayorDescenso(libre, 0.0, 5.0) > 1.0);

        const SplineCubica s = Construir(x, y, true);
        QCOMPARE(MayorDescenso(s, 0.0, 5.0), 0.0);
        for (size_t i = 0; i < x.size(); ++i)
            QVERIFY(std::fabs(s.Valor(x[i]) - y[i]) < 1e-12);
        for (int i = 0; i <= 50; ++i) {
            QCOMPARE(s.Valor(i / 50.0), 0.0);  // level piece [0, 1]
            const double xi = 3.0 + i / 50.0;   // level piece [3, 4]
            QVERIFY(std::fabs(s.Valor(xi) - 5.1) < 1e-12);
        }
    }

    // Decreasing data stay decreasing; an extremum of the data gets slope 0 there (the arch).
    void decrecienteYExtremo()
    {
        const std::vector<double> x = {0.0, 0.1, 0.2, 1.0, 1.1};
        const std::vector<double> y = {9.0, 8.0, 1.0, 0.9, 0.0};
        SplineCubica s = Construir(x, y, true);
        QCOMPARE(MayorDescenso(s, 1.1, 0.0), 0.0);  // sampled right to left: never falls

        s = Construir({-0.5, 0.0, 0.5}, {0.0, 0.5, 0.0}, true);
        QCOMPARE(s.Derivada(0.0), 0.0);
        QVERIFY(s.Derivada(-0.25) > 0.0);
        QVERIFY(s.Derivada(0.25) < 0.0);
        QVERIFY(s.Valor(-0.25) <= 0.5 && s.Valor(0.25) <= 0.5);
    }

    void entradaRechazada_data()
    {
        QTest::addColumn<std::vector<double>>("x");
        QTest::addColumn<std::vector<double>>("y");
        QTest::newRow("two points") << std::vector<double>{0, 1} << std::vector<double>{0, 1};
        QTest::newRow("repeated x") << std::vector<double>{0, 1, 1} << std::vector<double>{0, 1, 2};
        QTest::newRow("decreasing x") << std::vector<double>{0, 2, 1} << std::vector<double>{0, 1, 2};
        QTest::newRow("NaN") << std::vector<double>{0, 1, 2} << std::vector<double>{0, std::nan(""), 2};
        QTest::newRow("infinite x") << std::vector<double>{0, 1, INFINITY} << std::vector<double>{0, 1, 2};
    }

    void entradaRechazada()
    {
        QFETCH(std::vector<double>, x);
        QFETCH(std::vector<double>, y);
        SplineCubica s;
        const double xs[3] = {0, 1, 2}, ys[3] = {0, 1, 4};
        QVERIFY(s.FijarPuntos(xs, ys, 3));
        QVERIFY(!s.FijarPuntos(x.data(), y.data(), static_cast<int>(x.size())));
        QVERIFY(s.Vacia());
        s.HacerMonotona();
        QCOMPARE(s.Valor(0.5), 0.0);
        QCOMPARE(s.Derivada(0.5), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestSplineCubica)
#include "test_spline_cubica.moc"
