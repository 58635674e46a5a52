// Arch and cross-section geometry on plain records: the section line, the panoramic mapping
// and its inverse, projection onto the arch, section and tangential coordinates, nerve
// crossings, view sizes and the centroid of bright voxels.
#include <QtTest>

#include <QList>
#include <QPointF>
#include <QVector3D>
#include <cmath>
#include <vector>

#include "arco_prueba.h"
#include "tools/arco_seccion.h"

namespace {

using Puntos = QList<QPointF>;
using Marcas = QList<QVector3D>;

// The curve is built only on request; without it the tests below measure against the straight
// segments of the polygon.
DatosPoligonal Arco(const Puntos& puntos, bool con_curva = false)
{
    return ArcoPrueba(puntos, con_curva);
}

// Fills in the point, its segment as two consecutive indices, and the half-lengths towards end 0
// (h0) and end 1 (h1). The ends themselves are not computed here: a test that reads
// extremos_seccion has to call CalcularLineaSeccion first.
DatosLineaSeccion Seccion(float x, float y, int segmento, float h0 = 0.3f, float h1 = 0.3f)
{
    DatosLineaSeccion s;
    s.seccion_definida = true;
    s.punto_seccion[0] = x;
    s.punto_seccion[1] = y;
    s.segmento_seccion[0] = segmento;
    s.segmento_seccion[1] = segmento + 1;
    s.semilargo_seccion[0] = h0;
    s.semilargo_seccion[1] = h1;
    return s;
}

// The tolerance is absolute, and a NaN on either side compares false, so it fails the check
// instead of slipping through.
bool Cerca(double a, double b, double tol = 1e-5)
{
    return std::fabs(a - b) < tol;
}

}  // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds the aliases.
Q_DECLARE_METATYPE(Puntos)
Q_DECLARE_METATYPE(Marcas)

class TestArcoSeccion : public QObject {
    Q_OBJECT

private slots:
    void spline_del_arco()
    {
        // The flag is set by hand before the rebuild, so the check shows that a stale true is
        // cleared when two points cannot give a curve.
        DatosPoligonal arco = Arco({{-0.5, 0.0}, {0.0, 0.5}});
        arco.spline_valido = true;
        ReconstruirSplineArco(arco);
        QVERIFY(!arco.spline_valido);  // a curve needs three points

        arco = Arco({{-0.5, 0.0}, {0.0, 0.5}, {0.5, 0.0}}, true);
        QVERIFY(arco.spline_valido);
        // The curve passes through its points: at x = 0 it returns the middle point's y.
        QVERIFY(Cerca(arco.spline_arco.Valor(0.0), 0.5));

        arco = Arco({{-0.5, 0.0}, {0.0, 0.5}, {0.0, 0.2}}, true);
        QVERIFY(!arco.spline_valido);  // repeated x: no curve rather than a wrong one
    }

    // A slope of 1000000 stands for vertical. The normal is -1 / slope, so a horizontal segment
    // has the normal 1000000 and a vertical one the normal 0.
    void pendienteTramo_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<int>("tramo");
        QTest::addColumn<float>("pendiente");
        QTest::addColumn<float>("normal");
        QTest::newRow("horizontal") << Puntos{{0, 0.2}, {0.4, 0.2}} << 0 << 0.0f << 1000000.0f;
        // The x values differ by 0.000005, below the 1e-5 limit, so the segment counts as vertical
        // although its quotient would be 100000.
        QTest::newRow("vertical within 1e-5") << Puntos{{0.1, 0}, {0.100005, 0.5}} << 0 << 1000000.0f << 0.0f;
        // Segment 1 rises 0.2 over 0.1, hence slope 2 and normal -0.5; segment 0 has slope 1, so
        // reading the wrong segment shows.
        QTest::newRow("slope 2") << Puntos{{0, 0}, {0.1, 0.1}, {0.2, 0.3}} << 1 << 2.0f << -0.5f;
        // Two points form only segment 0, whose slope is 1. An index out of range gives the values
        // of a horizontal segment, not those of the nearest valid one.
        QTest::newRow("index past the table") << Puntos{{0, 0}, {1, 1}} << 24 << 0.0f << 1000000.0f;
        QTest::newRow("negative index") << Puntos{{0, 0}, {1, 1}} << -1 << 0.0f << 1000000.0f;
    }

    void pendienteTramo()
    {
        QFETCH(Puntos, puntos);
        QFETCH(int, tramo);
        QFETCH(float, pendiente);
        QFETCH(float, normal);
        // No row expects -7, so an output that is left unwritten fails.
        float m = -7, n = -7;
        PendienteTramo(Arco(puntos), tramo, &m, &n);
        QVERIFY2(Cerca(m, pendiente), qPrintable(QString::number(m)));
        QVERIFY2(Cerca(n, normal), qPrintable(QString::number(n)));
    }

    // The expected ends are worked out for half-lengths 0.3 towards end 0 and 0.2 towards end 1,
    // the values the test passes. End 0 lies on the side of greater y, except where the line is
    // horizontal.
    void calcularLineaSeccion_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<bool>("con_curva");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<int>("tramo");
        QTest::addColumn<QPointF>("extremo0");
        QTest::addColumn<QPointF>("extremo1");
        const double r2 = 1.0 / std::sqrt(2.0), r5 = 1.0 / std::sqrt(5.0);
        // Curve slope 0 at the top of the arch: a vertical line, end 0 upwards.
        QTest::newRow("three-point arch, top")
            << Puntos{{-0.5, 0}, {0, 0.5}, {0.5, 0}} << true << QPointF(0, 0.5) << 0
            << QPointF(0, 0.8) << QPointF(0, 0.3);
        // The three points are in line, so the curve has slope -0.5 throughout and the normal has
        // slope 2. Its unit vector is (1, 2) / sqrt 5; 0.3 of it leads to end 0 and -0.2 of it to
        // end 1.
        QTest::newRow("curve of slope -0.5")
            << Puntos{{-0.5, 0.25}, {0, 0}, {0.5, -0.25}} << true << QPointF(0.2, -0.1) << 1
            << QPointF(0.2 + 0.3 * r5, -0.1 + 0.6 * r5) << QPointF(0.2 - 0.2 * r5, -0.1 - 0.4 * r5);
        // A slope of 1e-30 used to overflow the normal slope; the line is vertical.
        QTest::newRow("curve of a tiny slope")
            << Puntos{{-0.5, 0}, {0, 0}, {0.5, 1e-30}} << true << QPointF(0.25, 0) << 1
            << QPointF(0.25, 0.3) << QPointF(0.25, -0.2);
        QTest::newRow("horizontal segment") << Puntos{{-0.5, 0.1}, {0.5, 0.1}} << false << QPointF(0, 0.1) << 0
                                            << QPointF(0, 0.4) << QPointF(0, -0.1);
        // A vertical segment has a horizontal normal: end 0 towards increasing x.
        QTest::newRow("vertical segment") << Puntos{{0.1, 0}, {0.100005, 0.5}} << false << QPointF(0.1, 0.2)
                                          << 0 << QPointF(0.4, 0.2) << QPointF(-0.1, 0.2);
        // Slope 1 has the normal direction (-1, 1) / sqrt 2: end 0 goes up and to the left, while
        // on the falling segment below it goes up and to the right.
        QTest::newRow("rising segment") << Puntos{{0, 0}, {1, 1}} << false << QPointF(0.5, 0.5) << 0
                                        << QPointF(0.5 - 0.3 * r2, 0.5 + 0.3 * r2)
                                        << QPointF(0.5 + 0.2 * r2, 0.5 - 0.2 * r2);
        QTest::newRow("falling segment") << Puntos{{0, 1}, {1, 0}} << false << QPointF(0.5, 0.5) << 0
                                         << QPointF(0.5 + 0.3 * r2, 0.5 + 0.3 * r2)
                                         << QPointF(0.5 - 0.2 * r2, 0.5 - 0.2 * r2);
    }

    void calcularLineaSeccion()
    {
        QFETCH(Puntos, puntos);
        QFETCH(bool, con_curva);
        QFETCH(QPointF, punto);
        QFETCH(int, tramo);
        QFETCH(QPointF, extremo0);
        QFETCH(QPointF, extremo1);
        const DatosPoligonal arco = Arco(puntos, con_curva);
        // Guards the rows themselves: at the top of the arch the curve has slope 0 but segment 0
        // has slope 1, so a curve that failed to build would change what the row measures.
        QCOMPARE(arco.spline_valido, con_curva);
        // The half-lengths differ on purpose of the check: equal ones would hide an exchange of
        // the two.
        DatosLineaSeccion s = Seccion(float(punto.x()), float(punto.y()), tramo, 0.3f, 0.2f);
        CalcularLineaSeccion(arco, s);
        const QString res = QStringLiteral("(%1, %2) (%3, %4)")
                                .arg(s.extremos_seccion[0][0]).arg(s.extremos_seccion[0][1])
                                .arg(s.extremos_seccion[1][0]).arg(s.extremos_seccion[1][1]);
        QVERIFY2(Cerca(s.extremos_seccion[0][0], extremo0.x()) && Cerca(s.extremos_seccion[0][1], extremo0.y()),
                 qPrintable(res));
        QVERIFY2(Cerca(s.extremos_seccion[1][0], extremo1.x()) && Cerca(s.extremos_seccion[1][1], extremo1.y()),
                 qPrintable(res));
    }

    // The panoramic x of the current point, and back: the same point and the same segment.
    void panoramicaIdaYVuelta_data()
    {
        // f is the fraction of the way along the segment. The rows keep it strictly between 0 and
        // 1, because a vertex belongs to two segments and the index coming back would be
        // ambiguous.
        QTest::addColumn<int>("tramo");
        QTest::addColumn<double>("f");
        QTest::addColumn<float>("xmin");
        QTest::addColumn<float>("xmax");
        QTest::newRow("first segment") << 0 << 0.3 << -1.0f << 1.0f;
        // This segment runs from (-0.5, 0.2) to (-0.49, 0.45): only 0.01 wide in x but 0.25 high,
        // so a mapping by x instead of by length would go astray.
        QTest::newRow("steep segment") << 1 << 0.77 << -1.0f << 1.0f;
        QTest::newRow("middle, other box") << 2 << 0.5 << -0.8f << 0.6f;
        QTest::newRow("last segment") << 3 << 0.01 << -0.8f << 0.6f;
        QTest::newRow("near the end") << 3 << 0.999 << -1.0f << 1.0f;
    }

    void panoramicaIdaYVuelta()
    {
        QFETCH(int, tramo);
        QFETCH(double, f);
        QFETCH(float, xmin);
        QFETCH(float, xmax);
        const DatosPoligonal arco = Arco({{-0.7, -0.3}, {-0.5, 0.2}, {-0.49, 0.45}, {0.2, 0.5}, {0.7, -0.2}});
        const float* a = arco.poligonal[tramo];
        const float* b = arco.poligonal[tramo + 1];
        const DatosLineaSeccion s = Seccion(float(a[0] + f * (b[0] - a[0])), float(a[1] + f * (b[1] - a[1])), tramo);

        const float xp = PosicionPanoramicaDelCorte(arco, s, xmin, xmax);
        // Strictly inside the box, because the edges have meanings of their own: xmax gives no
        // point on the way back and xmin gives the first one.
        QVERIFY(xp > xmin && xp < xmax);
        // The way back starts from segment 0 and a zero point, so for the later segments the right
        // indices can only come from the call.
        DatosLineaSeccion vuelta = Seccion(0, 0, 0);
        float px = 9, py = 9;
        QCOMPARE(PuntoCurvaDesdePanoramica(arco, vuelta, xp, xmin, xmax, &px, &py), 1);
        QVERIFY2(Cerca(px, s.punto_seccion[0]) && Cerca(py, s.punto_seccion[1]),
                 qPrintable(QStringLiteral("%1 %2").arg(px).arg(py)));
        QCOMPARE(vuelta.segmento_seccion[0], tramo);
        QCOMPARE(vuelta.segmento_seccion[1], tramo + 1);
    }

    void panoramicaValoresYBordes()
    {
        // Lengths 5 and 5: the point 2.5 along the first maps a quarter of the box.
        const DatosPoligonal arco = Arco({{0, 0}, {3, 4}, {6, 0}});
        // In numbers: 2.5 of the total length 10 is 0.25, and -1 + 0.25 * 2 = -0.5.
        QCOMPARE(PosicionPanoramicaDelCorte(arco, Seccion(1.5f, 2.0f, 0), -1.0f, 1.0f), -0.5f);
        // Off the polygon's x range: no segment holds it.
        QCOMPARE(PosicionPanoramicaDelCorte(arco, Seccion(7.0f, 0.0f, 1), -1.0f, 1.0f), 1.0f);

        // Starting on segment 1 lets the loop tell a kept index from one reset to 0.
        DatosLineaSeccion s = Seccion(0, 0, 1);
        float px = 9, py = 9;
        for (float x : {1.0f, 1.5f}) {  // at and past the right edge: no point, segment kept
            QCOMPARE(PuntoCurvaDesdePanoramica(arco, s, x, -1.0f, 1.0f, &px, &py), 0);
            QCOMPARE(s.segmento_seccion[0], 1);
        }
        for (float x : {-1.0f, -3.0f}) {  // at and past the left edge: the first point
            // Back to segment 1 on each pass, so the 0 expected below has to be written by the
            // call.
            s = Seccion(0, 0, 1);
            QCOMPARE(PuntoCurvaDesdePanoramica(arco, s, x, -1.0f, 1.0f, &px, &py), 1);
            QCOMPARE(px, 0.0f);
            QCOMPARE(py, 0.0f);
            QCOMPARE(s.segmento_seccion[0], 0);
        }
        // 0.5 is three quarters of the box, so 7.5 of the length 10: 2.5 into the second segment,
        // which is its middle (4.5, 2).
        QCOMPARE(PuntoCurvaDesdePanoramica(arco, s, 0.5f, -1.0f, 1.0f, &px, &py), 1);
        QVERIFY(Cerca(px, 4.5) && Cerca(py, 2.0));
        QCOMPARE(s.segmento_seccion[0], 1);

        // One point: no panoramic position and no point.
        const DatosPoligonal uno = Arco({{0.1, 0.1}});
        QCOMPARE(PosicionPanoramicaDelCorte(uno, Seccion(0.1f, 0.1f, 0), -1.0f, 1.0f), 1.0f);
        // Segment 3 does not exist in this arch; it serves as a mark to show that a failed call
        // leaves the index alone.
        s = Seccion(0, 0, 3);
        QCOMPARE(PuntoCurvaDesdePanoramica(uno, s, 0.0f, -1.0f, 1.0f, &px, &py), 0);
        QCOMPARE(s.segmento_seccion[0], 3);
    }

    // The result is the index of the segment holding the nearest perpendicular foot, or -1 with
    // the foot set to (0, 0).
    void proyectarSobreCurva_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QPointF>("pie");
        const Puntos arco{{-0.4, -0.4}, {0, 0}, {0.4, 0}, {0.8, 0.4}};
        QTest::newRow("over the horizontal segment") << arco << QPointF(0.2, 0.3) << 1 << QPointF(0.2, 0);
        QTest::newRow("sloped segment") << arco << QPointF(-0.3, 0.1) << 0 << QPointF(-0.1, -0.1);
        // The foot on segment 0 is about 0.42 away and the one on segment 1 is 0.5 away, so the
        // later, farther one must not replace the first.
        QTest::newRow("nearer of two feet") << arco << QPointF(0.1, -0.5) << 0 << QPointF(-0.2, -0.2);
        // The foot (0.2, 0) lies within segment 1 but 2.5 away, beyond the limit of 2.
        QTest::newRow("farther than 2") << arco << QPointF(0.2, 2.5) << -1 << QPointF(0, 0);
        // The last point (0.8, 0.4) is only about 0.81 away, yet the answer is -1: an end of the
        // polygon does not stand in for a missing foot as a corner between segments does.
        QTest::newRow("feet outside their segments") << arco << QPointF(1.5, 0.0) << -1 << QPointF(0, 0);
        // The three perpendicular feet all fall outside their segments, so the corner is taken,
        // and the index is that of the segment starting there, 2.
        QTest::newRow("outside a corner: the corner") << arco << QPointF(0.5, -0.3) << 2 << QPointF(0.4, 0);
        QTest::newRow("inside a corner: a foot") << arco << QPointF(0.35, 0.05) << 1 << QPointF(0.35, 0);
        // Both segments have their foot at the shared point (0, 0), 0.2 away; the tie goes to the
        // lower index.
        QTest::newRow("equal distance: earlier segment")
            << Puntos{{-0.4, 0}, {0, 0}, {0.4, 0}} << QPointF(0, 0.2) << 0 << QPointF(0, 0);
        // The 0.000005 of x is treated as vertical, so the foot keeps the point's own y, 0.25. It
        // is 0.1 away, against 0.25 for the foot on the next segment.
        QTest::newRow("vertical segment")
            << Puntos{{0, 0}, {0.000005, 0.5}, {0.5, 0.5}} << QPointF(0.1, 0.25) << 0 << QPointF(0, 0.25);
        QTest::newRow("one point") << Puntos{{0, 0}} << QPointF(0, 0) << -1 << QPointF(0, 0);
    }

    void proyectarSobreCurva()
    {
        QFETCH(Puntos, puntos);
        QFETCH(QPointF, punto);
        QFETCH(int, indice);
        QFETCH(QPointF, pie);
        // Started at 9 so that the rows with -1 also prove that (0, 0) is written to the output.
        float f[2] = {9, 9};
        QCOMPARE(ProyectarSobreCurva(Arco(puntos), float(punto.x()), float(punto.y()), f), indice);
        QVERIFY2(Cerca(f[0], pie.x()) && Cerca(f[1], pie.y()), qPrintable(QStringLiteral("%1 %2").arg(f[0]).arg(f[1])));
    }

    void ubicarSeccionEnPunto()
    {
        const DatosPoligonal arco = Arco({{-0.4, -0.4}, {0, 0}, {0.4, 0}, {0.8, 0.4}});
        DatosLineaSeccion s = Seccion(-0.2f, -0.2f, 0);
        // Computes real ends before the copy is taken, so the comparison after the failed move
        // covers them as well.
        CalcularLineaSeccion(arco, s);
        const DatosLineaSeccion antes = s;

        // The point is 2.5 from the arch, so the projection fails and the section must stay as it
        // was: point, segment and ends.
        QVERIFY(!UbicarSeccionEnPunto(arco, s, 0.2f, 2.5f));
        for (int k = 0; k < 2; ++k) {
            QCOMPARE(s.punto_seccion[k], antes.punto_seccion[k]);
            QCOMPARE(s.segmento_seccion[k], antes.segmento_seccion[k]);
            QCOMPARE(s.extremos_seccion[k][0], antes.extremos_seccion[k][0]);
            QCOMPARE(s.extremos_seccion[k][1], antes.extremos_seccion[k][1]);
        }

        // The point drops to (0.2, 0) on horizontal segment 1. The ends are renewed in the same
        // call: with the half-length 0.3, end 0 is at (0.2, 0.3).
        QVERIFY(UbicarSeccionEnPunto(arco, s, 0.2f, 0.3f));
        QCOMPARE(s.punto_seccion[0], 0.2f);
        QCOMPARE(s.punto_seccion[1], 0.0f);
        QCOMPARE(s.segmento_seccion[0], 1);
        QCOMPARE(s.segmento_seccion[1], 2);
        QVERIFY(Cerca(s.extremos_seccion[0][0], 0.2) && Cerca(s.extremos_seccion[0][1], 0.3));

        // An implant moved outward past a corner: the section goes through the corner.
        QVERIFY(UbicarSeccionEnPunto(arco, s, 0.5f, -0.3f));
        QCOMPARE(s.punto_seccion[0], 0.4f);
        QCOMPARE(s.punto_seccion[1], 0.0f);
        // The corner is shared by segments 1 and 2, and the section is given the one that starts
        // there.
        QCOMPARE(s.segmento_seccion[0], 2);
    }

    void coordenadasSeccionYTangencial()
    {
        // Rising segment: the section runs along (-1, 1) / sqrt 2 towards end 0, the
        // tangential plane along (1, 1) / sqrt 2.
        const DatosPoligonal arco = Arco({{0, 0}, {1, 1}});
        // End 1 is only 0.1 away, so the coordinate -0.2 used below lies past it: the distance is
        // measured from the section point and not cut off at the line's ends.
        DatosLineaSeccion s = Seccion(0.5f, 0.5f, 0, 0.3f, 0.1f);
        CalcularLineaSeccion(arco, s);
        const double r2 = 1.0 / std::sqrt(2.0);
        float x, y, z;
        // The first coordinate runs along the section, positive towards end 0, and the second
        // passes through unchanged as z.
        PuntoSeccionAVolumen(s, 0.2f, -0.35f, &x, &y, &z);
        QVERIFY(Cerca(x, 0.5 - 0.2 * r2) && Cerca(y, 0.5 + 0.2 * r2));
        QCOMPARE(z, -0.35f);
        PuntoSeccionAVolumen(s, -0.2f, 0.0f, &x, &y, &z);
        QVERIFY(Cerca(x, 0.5 + 0.2 * r2) && Cerca(y, 0.5 - 0.2 * r2));

        // The tangential coordinate is positive in the direction in which the arch's points
        // advance, so 0.2 adds to both x and y here.
        PuntoNormalSeccionAVolumen(arco, s, 0.2f, 0.1f, &x, &y, &z);
        QVERIFY(Cerca(x, 0.5 + 0.2 * r2) && Cerca(y, 0.5 + 0.2 * r2));
        QCOMPARE(z, 0.1f);

        // A vertical segment going down gives (0, -1), even with a curve through the points.
        const DatosPoligonal bajada = Arco({{0, 0.5}, {0.000005, 0}, {0.5, 0.2}}, true);
        QVERIFY(bajada.spline_valido);
        // This section has no computed ends, so the direction has to come from the arch. Going
        // down 0.1 from y = 0.25 gives 0.15.
        PuntoNormalSeccionAVolumen(bajada, Seccion(0, 0.25f, 0), 0.1f, 0.0f, &x, &y, &z);
        QVERIFY(Cerca(x, 0.0) && Cerca(y, 0.15));
    }

    // The sign of the section point's x picks the nerve. Each row gives both nerves, the crossings
    // expected on the chosen one, and the index of the mark that starts each crossed segment.
    void interseccionSeccionNervio_data()
    {
        QTest::addColumn<Puntos>("arco");
        QTest::addColumn<QPointF>("punto");
        QTest::addColumn<Marcas>("izquierdo");
        QTest::addColumn<Marcas>("derecho");
        QTest::addColumn<Marcas>("cruces");
        QTest::addColumn<QList<int>>("segmentos");
        const Puntos horizontal{{-0.5, 0}, {0.5, 0}};
        // With a horizontal arch the section plane is x = the current x.
        const Marcas izquierdo{{0.0f, 0.2f, -0.1f}, {0.2f, 0.3f, -0.1f}, {0.25f, 0.35f, -0.2f}};
        // At x = -0.1 this segment is two thirds done, which gives y = 0.4 and z = 0.2. It ends at
        // x = 0, so the row for x = 0 would return (0, 0.5, 0.3) if it took this nerve.
        const Marcas derecho{{-0.3f, 0.2f, 0.0f}, {0.0f, 0.5f, 0.3f}};
        QTest::newRow("left nerve, one crossing")
            << horizontal << QPointF(0.1, 0) << izquierdo << derecho
            << Marcas{{0.1f, 0.25f, -0.1f}} << QList<int>{0};
        QTest::newRow("x = 0 counts to the left")
            << horizontal << QPointF(0.0, 0) << izquierdo << derecho
            << Marcas{{0.0f, 0.2f, -0.1f}} << QList<int>{0};
        // The left nerve also crosses x = -0.1, at y = 0, so taking the wrong one gives a
        // different point.
        QTest::newRow("right nerve for x < 0")
            << horizontal << QPointF(-0.1, 0) << Marcas{{-0.2f, 0, 0}, {0.2f, 0, 0}} << derecho
            << Marcas{{-0.1f, 0.4f, 0.2f}} << QList<int>{0};
        // The single mark lies right in the plane, but a crossing needs a segment and so two
        // marks.
        QTest::newRow("nerve of one mark")
            << horizontal << QPointF(0.1, 0) << Marcas{{0.1f, 0.2f, 0}} << derecho << Marcas{} << QList<int>{};
        // Segment 0 stops short of the plane, segment 1 meets it a third of the way (y = 0.1 / 3)
        // and segment 2 halfway. Segment 3 crosses too, but the output has room for two points.
        QTest::newRow("stops after two crossings")
            << horizontal << QPointF(0.1, 0)
            << Marcas{{0.0f, 0, 0}, {0.05f, 0, 0}, {0.2f, 0.1f, 0}, {0.0f, 0.2f, 0}, {0.2f, 0.3f, 0}} << derecho
            << Marcas{{0.1f, 1.0f / 30, 0}, {0.1f, 0.15f, 0}} << QList<int>{1, 2};
        // Lying in the plane: no crossing rather than a point at a division by zero.
        QTest::newRow("segment parallel to the plane")
            << horizontal << QPointF(0.1, 0) << Marcas{{0.1f, 0.2f, 0}, {0.1f, 0.4f, 0.1f}} << derecho
            << Marcas{} << QList<int>{};
        // The line meets the plane four segment-lengths away; the x range alone would take it.
        QTest::newRow("crossing past the segment's end")
            << Puntos{{-0.5, -0.5}, {0.5, 0.5}} << QPointF(0.1, 0.1) << Marcas{{0.3f, -0.5f, 0}, {0.3f, -0.4f, 0}}
            << derecho << Marcas{} << QList<int>{};
        // The section plane is x + y = 0.2, so at x = 0.3 it is met at y = -0.1, the middle of the
        // segment.
        QTest::newRow("sloped arch, crossing inside")
            << Puntos{{-0.5, -0.5}, {0.5, 0.5}} << QPointF(0.1, 0.1) << Marcas{{0.3f, -0.2f, 0.1f}, {0.3f, 0.0f, 0.3f}}
            << derecho << Marcas{{0.3f, -0.1f, 0.2f}} << QList<int>{0};
    }

    void interseccionSeccionNervio()
    {
        QFETCH(Puntos, arco);
        QFETCH(QPointF, punto);
        QFETCH(Marcas, izquierdo);
        QFETCH(Marcas, derecho);
        QFETCH(Marcas, cruces);
        QFETCH(QList<int>, segmentos);
        // Index 0 is the left nerve and 1 the right. Places past each count stay zero and are kept
        // out by ctd_marcas, not by their content.
        float marcas[2][CTD_MARCAS_NERVIO][3] = {};
        const int ctd_marcas[2] = {izquierdo.size(), derecho.size()};
        for (int i = 0; i < izquierdo.size(); ++i)
            for (int j = 0; j < 3; ++j)
                marcas[0][i][j] = izquierdo[i][j];
        for (int i = 0; i < derecho.size(); ++i)
            for (int j = 0; j < 3; ++j)
                marcas[1][i][j] = derecho[i][j];

        const DatosPoligonal a = Arco(arco);
        // The ends are not computed, so the plane has to follow from the arch's slope and the
        // section point alone.
        const DatosLineaSeccion s = Seccion(float(punto.x()), float(punto.y()), 0);
        float puntos[2][3];
        int ctd = -1;
        int cruce[2] = {-1, -1};
        const bool hay = InterseccionSeccionNervio(a, s, marcas, ctd_marcas, puntos, &ctd, cruce);
        QCOMPARE(hay, !cruces.isEmpty());
        QCOMPARE(ctd, cruces.size());
        for (int k = 0; k < 2; ++k) {
            for (int j = 0; j < 3; ++j) {
                // Slots without a crossing must hold 1000000 in the three coordinates, so the
                // output is checked in full even when nothing is found.
                const float esperado = k < cruces.size() ? cruces[k][j] : 1000000.0f;
                QVERIFY2(Cerca(puntos[k][j], esperado), qPrintable(QStringLiteral("point %1: %2 %3 %4")
                                                                      .arg(k).arg(puntos[k][0]).arg(puntos[k][1]).arg(puntos[k][2])));
            }
        }
        // Indices are compared only for the crossings found; the test leaves open what the other
        // places of cruce hold.
        for (int k = 0; k < segmentos.size(); ++k)
            QCOMPARE(cruce[k], segmentos[k]);
    }

    // fila is the row of the size table that a view kind should use. In the main area kinds 4 to 8
    // share row 0, whereas kind 3 keeps row 2 there.
    void tamanoVista_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<int>("fila");  // -1: 0 x 0
        QTest::newRow("area XY") << 1 << false << 2;
        QTest::newRow("area XZ in the main area") << 3 << true << 2;
        QTest::newRow("main") << 4 << false << 1;
        QTest::newRow("main, main area") << 4 << true << 0;
        QTest::newRow("panoramic") << 5 << false << 1;
        QTest::newRow("panoramic, main area") << 5 << true << 0;
        QTest::newRow("axial") << 6 << false << 2;
        QTest::newRow("axial, main area") << 6 << true << 0;
        QTest::newRow("tangential") << 7 << false << 3;
        QTest::newRow("tangential, main area") << 7 << true << 0;
        QTest::newRow("section") << 8 << false << 4;
        QTest::newRow("section, main area") << 8 << true << 0;
        // Kinds 0 and 9 have no view size and must give 0 x 0, not a leftover row.
        QTest::newRow("kind 9") << 9 << false << -1;
        QTest::newRow("patient coupling") << 10 << true << 5;
        QTest::newRow("element coupling") << 11 << false << 6;
        QTest::newRow("kind 0") << 0 << false << -1;
    }

    void tamanoVista()
    {
        QFETCH(int, tipo);
        QFETCH(bool, principal);
        QFETCH(int, fila);
        int tabla[7][2];
        // Widths 100 to 106 and heights 200 to 206 are all different, so a wrong row or an
        // exchange of width and height shows in the result.
        for (int i = 0; i < 7; ++i) {
            tabla[i][0] = 100 + i;
            tabla[i][1] = 200 + i;
        }
        float w = -1, h = -1;
        TamanoVistaPorTipo(tipo, principal, tabla, &w, &h);
        QCOMPARE(w, fila < 0 ? 0.0f : float(100 + fila));
        QCOMPARE(h, fila < 0 ? 0.0f : float(200 + fila));
    }

    // voxel is the centre of the searched cube. A result of 1 comes with the mean position of the
    // bright voxels found, and 0 comes with the starting voxel itself as centre.
    void centroideVoxeles_data()
    {
        QTest::addColumn<QList<QVector3D>>("brillantes");
        QTest::addColumn<QVector3D>("voxel");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QVector3D>("centro");
        QTest::newRow("none bright") << QList<QVector3D>{} << QVector3D(5, 5, 5) << 0 << QVector3D(5, 5, 5);
        // The mean is taken per axis: (5 + 7) / 2 = 6, (5 + 4) / 2 = 4.5 and (5 + 6) / 2 = 5.5. It
        // is not rounded to a whole voxel.
        QTest::newRow("two voxels") << QList<QVector3D>{{5, 5, 5}, {7, 4, 6}} << QVector3D(5, 5, 5) << 1
                                    << QVector3D(6, 4.5f, 5.5f);
        // The bright voxel is 9 columns from the centre. The last row still finds one 5 columns
        // away, so the cube's reach lies between the two.
        QTest::newRow("outside the cube") << QList<QVector3D>{{14, 5, 5}} << QVector3D(5, 5, 5) << 0
                                          << QVector3D(5, 5, 5);
        // (13, 4, 5) follows (-7, 5, 5) in memory: it belongs to another row and stays out.
        QTest::newRow("no wrap into the previous row")
            << QList<QVector3D>{{2, 5, 5}, {13, 4, 5}} << QVector3D(1, 5, 5) << 1 << QVector3D(2, 5, 5);
        // (0, 0, 6) sits in memory where row 10 of slice 5 would start: both come to 1200. A
        // search below the last row, 9, has to be clipped, or it would pick up this voxel.
        QTest::newRow("no wrap into the next slice")
            << QList<QVector3D>{{0, 0, 6}} << QVector3D(2, 9, 5) << 0 << QVector3D(2, 9, 5);
        // The centre may lie outside the volume, here at x = -3; the part of the cube that falls
        // inside is still searched.
        QTest::newRow("voxel off the volume") << QList<QVector3D>{{0, 2, 2}} << QVector3D(-3, 2, 2) << 1
                                              << QVector3D(0, 2, 2);
    }

    void centroideVoxeles()
    {
        QFETCH(QList<QVector3D>, brillantes);
        QFETCH(QVector3D, voxel);
        QFETCH(int, resultado);
        QFETCH(QVector3D, centro);
        // Three different sizes, so that exchanged dimensions give a wrong position.
        const int columnas = 20, filas = 10, rodajas = 8;
        // The background is one below the threshold of 100 and the bright voxels are exactly on
        // it, which pins the comparison down as 100 or more.
        std::vector<unsigned char> volumen(columnas * filas * rodajas, 99);
        for (const QVector3D& b : brillantes)
            volumen[int(b.z()) * columnas * filas + int(b.y()) * columnas + int(b.x())] = 100;
        const int v[3] = {int(voxel.x()), int(voxel.y()), int(voxel.z())};
        float out[3];
        // out starts uninitialised and is compared in the rows with result 0 too, so the function
        // has to write it in both cases.
        QCOMPARE(CentroideVoxeles(volumen.data(), v, out, columnas, filas, rodajas, 100), resultado);
        QCOMPARE(out[0], centro.x());
        QCOMPARE(out[1], centro.y());
        QCOMPARE(out[2], centro.z());
    }
};

// Runs the tests under a QCoreApplication, with no display, which is enough because the functions
// work on plain records. The moc output is included after it because the Q_OBJECT class is defined
// in this source file.
QTEST_GUILESS_MAIN(TestArcoSeccion)
#include "test_arco_seccion.moc"
