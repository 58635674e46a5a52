// The wire primitives on a recording sink: what each emits, without GL.
#include <QtGui/qopengl.h>
#include <QtTest>
#include <cmath>

#include "sumidero_prueba.h"
#include "views/primitivas.h"
#include "views/trazos_overlay.h"

namespace {

using Vertice = std::array<float, 3>;

// Compares each coordinate on its own with an absolute, strict tolerance; a NaN coordinate makes
// its comparison false, so it can't pass as near.
bool Cerca(const Vertice& v, float x, float y, float z, float tol = 1e-5f)
{
    return std::fabs(v[0] - x) < tol && std::fabs(v[1] - y) < tol && std::fabs(v[2] - z) < tol;
}

// Relies on the default number format of QString::arg, which keeps six significant digits: float
// results that differ only beyond those digits give the same text, which lets Segmentos compare by
// plain string equality.
QString Texto(const Vertice& v)
{
    return QStringLiteral("(%1, %2, %3)").arg(v[0]).arg(v[1]).arg(v[2]);
}

// The segment set of a GL_LINES vertex list, each segment as text with its ends ordered.
QStringList Segmentos(const QVector<Vertice>& v)
{
    QStringList s;
    // Vertices are taken two by two, as GL_LINES does; a last vertex without a partner is left
    // out, and an empty list gives an empty result.
    for (int i = 0; i + 1 < v.size(); i += 2) {
        QString a = Texto(v[i]), b = Texto(v[i + 1]);
        // The smaller text goes first, so a segment drawn from A to B equals one drawn from B to
        // A.
        s << (a < b ? a + QLatin1String("-") + b : b + QLatin1String("-") + a);
    }
    // Sorting removes the order of emission from the comparison. Repeated segments stay in the
    // list, so drawing one twice still shows as a difference.
    s.sort();
    return s;
}

} // namespace

// Each test draws into sinks of its own and then reads the recorded primitives, their mode and
// vertices. Nothing is shared between tests, so they can run singly or in any order.
class TestPrimitivas : public QObject
{
    Q_OBJECT

private slots:
    // A full turn at 0.02 rad per step is 314.16 steps, hence 315 points in each ring counting the
    // first.
    void esfera()
    {
        SumideroGrabado s;
        DibujarEsfera(s, 0.1f, -0.2f, 0.3f, 0.5f, 0.02f);
        // Latitudes pi/2 - k * 0.02 above -pi/2: k = 0 .. 157.
        QCOMPARE(s.primitivas.size(), 158);
        for (const auto& p : s.primitivas) {
            QCOMPARE(p.modo, unsigned(GL_LINE_LOOP));
            QCOMPARE(p.vertices.size(), 315);
            for (const Vertice& v : p.vertices) {
                // Distance to the centre (0.1, -0.2, 0.3), built from two nested two-argument
                // hypots; each vertex must lie on the radius 0.5.
                const float d = std::hypot(std::hypot(v[0] - 0.1f, v[1] + 0.2f), v[2] - 0.3f);
                QVERIFY(std::fabs(d - 0.5f) < 1e-4f);
            }
        }
        // The first ring sits on the north pole; every ring starts at theta = 3.14159.
        QVERIFY(std::fabs(s.primitivas[0].vertices[0][2] - 0.8f) < 1e-5f);
        // A ring away from the poles pins down the formula: for k = 50, phi = 0.570795, so rho is
        // about 0.421 and the height about 0.570.
        const auto& anillo = s.primitivas[50].vertices;
        const float phi = 1.570795f - 50 * 0.02f, rho = 0.5f * std::cos(phi);
        QVERIFY(Cerca(anillo[0], 0.1f + rho * std::sin(3.14159f), -0.2f + rho * std::cos(3.14159f),
                      0.3f + 0.5f * std::sin(phi), 1e-4f));
        // The last ring, k = 157, is at phi = 1.570795 - 3.14 = -1.569205, just short of the south
        // pole at height -0.2.
        QVERIFY(s.primitivas.last().vertices[0][2] > 0.3f - 0.5f);

        // A step that would never reach the pole draws nothing.
        SumideroGrabado nulo;
        // Zero would stay at the first latitude and a negative step would move away from the end.
        // NaN needs its own case because a test such as "step <= 0" is false for it.
        DibujarEsfera(nulo, 0, 0, 0, 1, 0.0f);
        DibujarEsfera(nulo, 0, 0, 0, 1, -0.1f);
        DibujarEsfera(nulo, 0, 0, 0, 1, std::nanf(""));
        QCOMPARE(nulo.primitivas.size(), 0);
    }

    void cubos()
    {
        SumideroGrabado s;
        // The last argument is the whole edge, so the corners lie 0.25 from the centre on each
        // axis: 1 + 0.25 = 1.25 and 1 - 0.25 = 0.75 in x.
        DibujarCuboCentrado(s, 1.0f, 2.0f, 3.0f, 0.5f);
        QCOMPARE(s.primitivas.size(), 3);
        QCOMPARE(s.primitivas[0].modo, unsigned(GL_LINE_STRIP));
        QCOMPARE(s.primitivas[1].modo, unsigned(GL_LINE_STRIP));
        QCOMPARE(s.primitivas[2].modo, unsigned(GL_LINES));
        QCOMPARE(s.primitivas[0].vertices.size(), 5);
        QCOMPARE(s.primitivas[2].vertices.size(), 8);
        QVERIFY(Cerca(s.primitivas[0].vertices[0], 1.25f, 2.25f, 3.25f));
        QVERIFY(Cerca(s.primitivas[0].vertices[2], 0.75f, 1.75f, 3.25f));
        QCOMPARE(s.primitivas[0].vertices[4], s.primitivas[0].vertices[0]);  // the strip closes itself
        QVERIFY(Cerca(s.primitivas[1].vertices[1], 0.75f, 2.25f, 2.75f));
        // The four remaining edges join both strips: each pair keeps x and y and spans the full
        // edge of 0.5 in z.
        for (int i = 0; i < 8; i += 2) {
            const Vertice& a = s.primitivas[2].vertices[i];
            const Vertice& b = s.primitivas[2].vertices[i + 1];
            QCOMPARE(a[0], b[0]);
            QCOMPARE(a[1], b[1]);
            QCOMPARE(std::fabs(a[2] - b[2]), 0.5f);
        }

        // This cube has its corners at -1 and 1. Line loops close by themselves, so each face
        // takes 4 vertices instead of the 5 of a strip: 4 + 4 + 8 = 16.
        SumideroGrabado c;
        DibujarCubo(c);
        QCOMPARE(c.primitivas.size(), 3);
        QCOMPARE(c.primitivas[0].modo, unsigned(GL_LINE_LOOP));
        QCOMPARE(c.primitivas[1].modo, unsigned(GL_LINE_LOOP));
        QCOMPARE(c.primitivas[2].modo, unsigned(GL_LINES));
        QCOMPARE(c.Vertices(), 16);
        QVERIFY(Cerca(c.primitivas[0].vertices[0], -1, -1, -1));
        QVERIFY(Cerca(c.primitivas[1].vertices[2], 1, 1, 1));
        // The expected colour is wrapped in parentheses because the commas within its braces would
        // otherwise split the macro's arguments.
        for (const auto& p : c.primitivas)
            for (const auto& col : p.colores)
                QCOMPARE(col, (std::array<float, 4>{{1.0f, 1.0f, 1.0f, 0.5f}}));
    }

    void circulo()
    {
        SumideroGrabado s;
        DibujarCirculo(s, 0.5f, -0.5f, 0.2f, 0.3f);
        QCOMPARE(s.primitivas.size(), 1);
        QCOMPARE(s.primitivas[0].modo, unsigned(GL_LINES));
        const auto& v = s.primitivas[0].vertices;
        QCOMPARE(v.size(), 2 * 628);
        // Consecutive segments join; the first starts at angle 0 (straight up from the centre).
        for (int i = 1; i + 1 < v.size(); i += 2)
            QCOMPARE(v[i], v[i + 1]);
        QVERIFY(Cerca(v[0], 0.5f, -0.2f, 0.2f));
        // The last point is at 6.28 rad: the gap to the start is 2 pi - 6.28 = 0.0032 rad.
        const Vertice& ultimo = v.last();
        // Angles run from +y towards +x, so atan2 takes the x offset first. Its result lies within
        // -pi .. pi, and 6.28 comes back as 6.28 - 2 pi = -0.0032; adding the gap must give about
        // 0.
        const double angulo = std::atan2(ultimo[0] - 0.5, ultimo[1] + 0.5);
        QVERIFY2(std::fabs(angulo + (2 * M_PI - 6.28)) < 1e-4, qPrintable(QString::number(angulo)));
        // For so small an angle chord and arc are practically equal: 0.3 * 0.0032 is about
        // 0.00096.
        const double hueco = std::hypot(ultimo[0] - v[0][0], ultimo[1] - v[0][1]);
        QVERIFY(std::fabs(hueco - 0.3 * (2 * M_PI - 6.28)) < 1e-4);
        for (const Vertice& p : v)
            QCOMPARE(p[2], 0.2f);
    }

    void arco_data()
    {
        QTest::addColumn<QString>("plano");
        QTest::addColumn<float>("c");
        QTest::addRow("XY") << "XY" << 0.0f;
        QTest::addRow("YZ c<0") << "YZ" << -1.0f;
        QTest::addRow("XZ c<0") << "XZ" << -1.0f;
        QTest::addRow("XZ c>0") << "XZ" << 0.5f;
    }

    void arco()
    {
        QFETCH(QString, plano);
        QFETCH(float, c);
        // Holds the Latin-1 bytes for the whole test; the pointers from constData() passed to both
        // calls point into it.
        const QByteArray p = plano.toLatin1();
        SumideroGrabado s;
        DibujarArco(s, p.constData(), 1.0f, 1.0f, c, 0.1f, 0.0f, 90.0f);
        QCOMPARE(s.primitivas.size(), 1);
        QCOMPARE(s.primitivas[0].modo, unsigned(GL_LINES));
        const auto& v = s.primitivas[0].vertices;
        // Angles 0, 0.01, .. 1.57 below 90 * 3.1416 / 180 = 1.5708: 158 points, 157 segments.
        QCOMPARE(v.size(), 2 * 157);
        for (int i = 1; i + 1 < v.size(); i += 2)
            QCOMPARE(v[i], v[i + 1]);
        // In YZ and XZ the arc bulges away from depth 0: c = -1 starts at -1.1, c = 0.5 at 0.6.
        // Zero counts as positive.
        const float t = 1.57f, sg = c < 0 ? -1.0f : 1.0f;
        const float r = 0.1f;
        if (plano == QLatin1String("XY")) {
            QVERIFY(Cerca(v[0], 1.0f, 1.1f, c));          // the very first point at depth c
            QVERIFY(Cerca(v[1], 1.0f + r * std::sin(0.01f), 1.0f + r * std::cos(0.01f), 0.1f));
            for (int i = 1; i < v.size(); ++i)
                QCOMPARE(v[i][2], 0.1f);
            QVERIFY(Cerca(v.last(), 1.0f + r * std::sin(t), 1.0f + r * std::cos(t), 0.1f, 1e-4f));
        } else if (plano == QLatin1String("YZ")) {
            QVERIFY(Cerca(v[0], 1.0f, 1.0f, c + sg * r));
            QVERIFY(Cerca(v.last(), 1.0f, 1.0f + r * std::sin(t), c + sg * r * std::cos(t), 1e-4f));
        } else {
            QVERIFY(Cerca(v[0], 1.0f, 1.0f, c + sg * r));
            QVERIFY(Cerca(v.last(), 1.0f + r * std::sin(t), 1.0f, c + sg * r * std::cos(t), 1e-4f));
        }
        // `hasta` itself is never reached, even for a full turn.
        SumideroGrabado vuelta;
        DibujarArco(vuelta, p.constData(), 0, 0, c, 1.0f, 0.0f, 360.0f);
        const float fin = 360.0f * 3.1416f / 180.0f;
        // Each segment has two vertices and the points are joined, so n segments end at angle n *
        // 0.01: 628 of them reach 6.28, below the limit 6.2832.
        const int n = vuelta.primitivas[0].vertices.size() / 2;
        QVERIFY(n >= 628 && n <= 629);
        const float ultimo = static_cast<float>(n) * 0.01f;
        QVERIFY(ultimo < fin);
    }

    void arcoSinSegmentos()
    {
        // Covers an empty range, a reversed one, an unknown plane and a null plane. Only vertices
        // are counted, so a primitive opened and closed with nothing in it is accepted too.
        SumideroGrabado s;
        DibujarArco(s, "XY", 0, 0, 0, 1, 90.0f, 90.0f);
        DibujarArco(s, "XY", 0, 0, 0, 1, 90.0f, 0.0f);
        DibujarArco(s, "ZZ", 0, 0, 0, 1, 0.0f, 90.0f);
        DibujarArco(s, nullptr, 0, 0, 0, 1, 0.0f, 90.0f);
        QCOMPARE(s.Vertices(), 0);
    }

    void flechaDoble_data()
    {
        QTest::addColumn<char>("eje");
        QTest::addColumn<char>("plano");
        QTest::addColumn<int>("pequena");
        // The six ordered pairs of different axes; with both sizes they make 12 rows.
        const char pares[6][2] = {{'Y', 'X'}, {'X', 'Y'}, {'Y', 'Z'}, {'Z', 'Y'}, {'X', 'Z'}, {'Z', 'X'}};
        for (const auto& p : pares)
            for (int pequena : {0, 1})
                QTest::addRow("%c%c %d", p[0], p[1], pequena) << p[0] << p[1] << pequena;
    }

    void flechaDoble()
    {
        QFETCH(char, eje);
        QFETCH(char, plano);
        QFETCH(int, pequena);
        SumideroGrabado s;
        // The caller opens and closes the GL_LINES primitive around the arrow, which lets several
        // shapes share one.
        s.Comenzar(GL_LINES);
        DibujarFlechaDoble(s, 0.5f, 0.25f, -0.5f, eje, plano, pequena);
        s.Terminar();
        // Emitted into the primitive that was open: no primitive of its own.
        QCOMPARE(s.primitivas.size(), 1);
        const auto& v = s.primitivas[0].vertices;
        QCOMPARE(v.size(), 12);
        // L is the distance from the centre to each tip, B how far a barb runs back along the axis
        // and out to the side.
        const float L = pequena == 1 ? 0.05f : 0.1f, B = pequena == 1 ? 0.025f : 0.035f;
        auto unidad = [](char c) {
            return Vertice{{c == 'X' ? 1.0f : 0.0f, c == 'Y' ? 1.0f : 0.0f, c == 'Z' ? 1.0f : 0.0f}};
        };
        const Vertice e = unidad(eje), q = unidad(plano), P{{0.5f, 0.25f, -0.5f}};
        auto punto = [&](float ke, float kq) {
            return Vertice{{P[0] + ke * e[0] + kq * q[0], P[1] + ke * e[1] + kq * q[1], P[2] + ke * e[2] + kq * q[2]}};
        };
        // Two half shafts and two barbs per tip make 6 segments. For axis Y, plane X and the large
        // size, the upper tip is at y = 0.35 and its barbs end at x = 0.5 ± 0.035, y = 0.315.
        QVector<Vertice> esperado{punto(0, 0),          punto(L, 0),  punto(0, 0),           punto(-L, 0),
                                  punto(L, 0),          punto(L - B, B), punto(L, 0),        punto(L - B, -B),
                                  punto(-L, 0),         punto(-(L - B), B), punto(-L, 0),    punto(-(L - B), -B)};
        QCOMPARE(Segmentos(v), Segmentos(esperado));
    }

    void flechaDobleParNoSoportado_data()
    {
        QTest::addColumn<char>("eje");
        QTest::addColumn<char>("plano");
        QTest::addRow("XX") << 'X' << 'X';
        QTest::addRow("YY") << 'Y' << 'Y';
        // Besides a repeated axis, lower-case letters and letters that name no axis are refused.
        QTest::addRow("ZZ") << 'Z' << 'Z';
        QTest::addRow("xy") << 'x' << 'y';
        QTest::addRow("WX") << 'W' << 'X';
    }

    void flechaDobleParNoSoportado()
    {
        QFETCH(char, eje);
        QFETCH(char, plano);
        SumideroGrabado s;
        DibujarFlechaDoble(s, 0, 0, 0, eje, plano, 0);
        DibujarFlechaDoble(s, 0, 0, 0, eje, plano, 1);
        QCOMPARE(s.primitivas.size(), 0);
        QCOMPARE(s.Vertices(), 0);
    }
    void direccionTangente()
    {
        DatosPoligonal arco;
        DatosLineaSeccion seccion;
        const float puntos[3][2] = {{-0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}};
        for (int i = 0; i < 3; ++i) {
            arco.poligonal[i][0] = puntos[i][0];
            arco.poligonal[i][1] = puntos[i][1];
        }
        arco.ctd_ptos = 3;
        // The section sits in the middle of the first segment, between points 0 and 1.
        seccion.segmento_seccion[0] = 0;
        seccion.segmento_seccion[1] = 1;
        seccion.punto_seccion[0] = -0.25f;
        seccion.punto_seccion[1] = 0.25f;
        // Without a curve: the segment's slope 1.
        float d[2];
        DireccionTangente(arco, seccion, d);
        QVERIFY(std::fabs(d[0] - 0.4f / std::sqrt(2.0f)) < 1e-6f && std::fabs(d[1] - d[0]) < 1e-6f);
        // With the curve: its derivative at the point.
        ReconstruirSplineArco(arco);
        QVERIFY(arco.spline_valido);
        // The curve gives y as a function of x, so it is evaluated at the section's x, and the
        // ratio d[1] / d[0] must equal this slope.
        const float m = static_cast<float>(arco.spline_arco.Derivada(-0.25));
        DireccionTangente(arco, seccion, d);
        QVERIFY(std::fabs(d[1] / d[0] - m) < 1e-5f);
        QVERIFY(std::fabs(std::hypot(d[0], d[1]) - 0.4f) < 1e-6f);
        // A vertical segment: straight down.
        arco.poligonal[1][0] = -0.5f;
        // The curve isn't rebuilt after the point moves and is still marked valid, so this also
        // checks that a vertical segment takes precedence over the curve.
        DireccionTangente(arco, seccion, d);
        QCOMPARE(d[0], 0.0f);
        QCOMPARE(d[1], -0.4f);
    }

    void marcoResaltado_data()
    {
        QTest::addColumn<int>("escala");
        QTest::addColumn<float>("medio_ancho");
        QTest::addColumn<float>("arriba");
        QTest::addColumn<float>("abajo");
        // Box heights -0.5 .. 0.7.
        QTest::addRow("v 1.2") << 100 << 0.4f << 0.7f << -0.5f;
        // The visible half-extent v is 120 / escala. An edge beyond it is pulled in to v - 0.005,
        // here 0.7 to 0.595, while -0.5 is still in sight and stays.
        QTest::addRow("v 0.6") << 200 << 0.4f << 0.595f << -0.5f;
        QTest::addRow("v 0.4") << 300 << 0.4f << 0.395f << -0.395f;
        // Only here is the half-width 0.4 beyond v, so it shrinks as well; at v 0.4 it just fits
        // and keeps its value.
        QTest::addRow("v 0.3") << 400 << 0.295f << 0.295f << -0.295f;
        QTest::addRow("escala 0 as 1") << 0 << 0.4f << 0.7f << -0.5f;
        QTest::addRow("escala -5 as 1") << -5 << 0.4f << 0.7f << -0.5f;
    }

    void marcoResaltado()
    {
        QFETCH(int, escala);
        QFETCH(float, medio_ancho);
        QFETCH(float, arriba);
        QFETCH(float, abajo);
        const MarcoResalte m = MarcoVistaResaltada(escala, -0.5f, 0.7f);
        QVERIFY(std::fabs(m.medio_ancho - medio_ancho) < 1e-6f);
        QVERIFY(std::fabs(m.arriba - arriba) < 1e-6f);
        QVERIFY(std::fabs(m.abajo - abajo) < 1e-6f);
    }
};

// No application object is created: the tests need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestPrimitivas)
#include "test_primitivas.moc"
