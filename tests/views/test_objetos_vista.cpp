// The rules of the placed objects without GL: the placement rotation and matrices, the gates
// of the tangential and cross-section views, the abutment base, the rings, the label-digit
// frame, the selection materials and the clearance warnings with their console lines.
#include <QLocale>
#include <QtTest>
#include <clocale>
#include <cmath>

#include "shell/idioma.h"
#include "views/nervio_vista.h"
#include "views/objetos_vista.h"

namespace {

// Stays a finite number so that it can be passed as an ordinary slope: a level arch has slope 0
// and this one for its perpendicular, and a vertical arch has the two swapped.
constexpr float V = 1000000.0f;   // slope of a vertical line

// A NaN or an infinity in one of the nine elements is enough to fail, so a division by zero inside
// the rotation shows up here even where a later tolerance check is less telling.
bool Finito(const float a[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(a[i][j]))
                return false;
    return true;
}

// Divides by w, so what is compared is the final clip position. Called with a null point it gives
// the place where a placement matrix puts the model's own origin, which is how the tests below
// read most matrices.
QVector3D Clip(const QMatrix4x4& m, const QVector3D& p)
{
    const QVector4D c = m * QVector4D(p, 1.0f);
    return QVector3D(c.x(), c.y(), c.z()) / c.w();
}

// The language table as the program loads it.
QVector<QString> Tabla(const QString& idioma)
{
    // The 500 slots are also the limit handed to the loader. Cutting the table to the returned
    // count lets a caller check through size() that enough texts were read.
    QVector<QString> t(500);
    const int n = CargarTablaIdioma(QStringLiteral(DV_SOURCE_DIR "/resources/idiomas/%1.txt").arg(idioma), t.data(), 500);
    t.resize(n);
    return t;
}

} // namespace

// Qt Test runs each private slot as a test and, for a slot X, first takes the rows from X_data
// where there is one. A failed QVERIFY or QCOMPARE returns from the slot at once, so a check
// placed first protects the lines after it. Each test builds its own inputs and shares nothing
// through the class.
class TestObjetosVista : public QObject
{
    Q_OBJECT

private slots:
    // The axes are of unit length. The hard region is around -z: the shortest turn from +z has no
    // unique axis there, and a formula dividing by 1 + z breaks down.
    void rotacion_data()
    {
        QTest::addColumn<QVector3D>("eje");
        QTest::newRow("+z") << QVector3D(0, 0, 1);
        QTest::newRow("-z") << QVector3D(0, 0, -1);
        QTest::newRow("x") << QVector3D(1, 0, 0);
        QTest::newRow("tilted") << QVector3D(0.3f, -0.2f, 0.932738f);
        QTest::newRow("tilted downwards") << QVector3D(-0.6f, 0.1f, -0.793725f);
        // 1 + z is about 1.2e-7 here and 5e-5 in the next row, so the two rows lie on either side
        // of a 1e-6 threshold.
        QTest::newRow("within 1e-6 of -z") << QVector3D(0.0005f, 0.0f, -0.999999875f);
        QTest::newRow("near -z") << QVector3D(0.0f, 0.01f, -0.99995f);
    }
    void rotacion()
    {
        QFETCH(QVector3D, eje);
        const float e[3] = {eje.x(), eje.y(), eje.z()};
        float a[3][3];
        // The result is indexed row first, so the third column, a[i][2], is the image of +z.
        RotacionColocacion(e, a);
        QVERIFY(Finito(a));
        // A carries +z onto the axis and is a proper rotation.
        const QVector3D z(a[0][2], a[1][2], a[2][2]);
        // The tolerance is wider than float rounding needs: an axis 0.0005 off -z may be handled
        // as -z itself and still pass, since 0.0005 is below 1e-3.
        QVERIFY2((z - eje.normalized()).length() < 1e-3f, qPrintable(QStringLiteral("A z = (%1, %2, %3)")
                                                                         .arg(z.x()).arg(z.y()).arg(z.z())));
        const QMatrix4x4 m = MatrizRotacionColocacion(e);
        QVERIFY((m * QVector3D(0, 0, 1) - eje.normalized()).length() < 1e-3f);
        // A determinant of +1 rules out a mirrored frame, which would turn the models inside out.
        // The product with the transpose then rules out scale and shear, which the determinant
        // alone could miss.
        QVERIFY(qAbs(m.determinant() - 1.0) < 1e-4);
        const QMatrix4x4 mt = m * m.transposed();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                QVERIFY(qAbs(mt(i, j) - (i == j ? 1.0f : 0.0f)) < 1e-4f);
    }

    // A null axis has no direction and cannot be normalised. The result must still be finite and
    // leave z where it is, so the object stays upright instead of vanishing in NaN.
    void rotacionEjeNulo()
    {
        const float cero[3] = {0, 0, 0};
        float a[3][3];
        RotacionColocacion(cero, a);
        QVERIFY(Finito(a));
        QCOMPARE(a[2][2], 1.0f);
    }

    void matrizPorTipo()
    {
        const float eje[3] = {0, 0, 1};
        EntradaColocacion e;
        // The ranges are unequal in depth and not of unit size, so a placement that forgot to
        // apply the view's matrix would not match by chance.
        e.matriz.ortho(-2, 2, -2, 2, -4, 4);
        e.centro_escena[0] = 0.1f;
        e.punto_seccion[0] = 0.2f;
        e.punto_seccion[1] = -0.1f;
        // The factor is escala / 120: 240 gives 2 here, and the 120 used in seccionMismoLado gives
        // 1.
        e.escala = 240;   // e = 2

        // Kinds 4 and 6: the view's matrix at the position relative to the scene centre.
        const float p[3] = {0.5f, 0.3f, -0.2f};
        for (int tipo : {4, 6}) {
            e.tipo = tipo;
            // The model origin has to land where the view's matrix sends p minus the centre: 0.5 -
            // 0.1 = 0.4 in x, with y and z unchanged because the centre is 0 there.
            QVERIFY((Clip(MatrizColocacion(e, p, eje), QVector3D()) - Clip(e.matriz, QVector3D(0.4f, 0.3f, -0.2f))).length() <
                    1e-5f);
        }
        // Kind 7: along the arch (slope m) to the right, height upwards, both scaled by e.
        e.tipo = 7;
        // Slope 1 makes the arch direction (s, s). The point q lies 0.1 along it from the section
        // point and 0.15 up, so doubled it lands at (0.2, 0.3). The scene centre's x of 0.1 plays
        // no part in this kind.
        e.pendiente = 1.0f;
        const float s = std::sqrt(0.5f);
        const float q[3] = {0.2f + 0.1f * s, -0.1f + 0.1f * s, 0.15f};
        QVERIFY((Clip(MatrizColocacion(e, q, eje), QVector3D()) - QVector3D(0.2f, 0.3f, 0.0f)).length() < 1e-4f);
        // Kind 8: across the arch (slope n), panned.
        e.tipo = 8;
        // The right direction is given as a unit vector, not as a slope. The point r is 0.1 along
        // it, and the pan is taken off after scaling: 0.1 * 2 - 0.05 = 0.15. Panning before
        // scaling would give 0.1.
        e.derecha_seccion[0] = s;
        e.derecha_seccion[1] = -s;
        e.centro_pan[0] = 0.05f;
        const float r[3] = {0.2f + 0.1f * s, -0.1f - 0.1f * s, 0.15f};
        QVERIFY((Clip(MatrizColocacion(e, r, eje), QVector3D()) - QVector3D(0.15f, 0.3f, 0.0f)).length() < 1e-4f);
        // A level arch: the view's right is -y.
        e.derecha_seccion[0] = 0.0f;
        // From the section point (0.2, -0.1) to t is +0.1 in y, which is -0.1 along a right of -y:
        // -0.1 * 2 - 0.05 = -0.25.
        e.derecha_seccion[1] = -1.0f;
        const float t[3] = {0.2f, 0.0f, 0.0f};
        QVERIFY((Clip(MatrizColocacion(e, t, eje), QVector3D()) - QVector3D(-0.25f, 0.0f, 0.0f)).length() < 1e-4f);
        // Any other kind keeps the view's matrix.
        e.tipo = 5;
        // With a kind that has no placement of its own, neither the position nor the axis may
        // leave a trace in the matrix.
        QCOMPARE(MatrizColocacion(e, p, eje), e.matriz);
    }

    // Kinds 7 and 8 draw an object's points only within the slab about the view's plane: the
    // clip depth of a point d off the plane (across the arch in 7, along it in 8) is d over the
    // slab's half-thickness, whatever the zoom; its place on screen does not depend on the slab.
    void corteLosa_data()
    {
        // With the half-thickness of 0.05 used by the test, 0.049 and 0.051 fall just inside and
        // just outside the slab, and the negative values check its other face.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("d");
        for (int tipo : {7, 8}) {
            const QByteArray t = QByteArray::number(tipo);
            for (float d : {0.0f, 0.02f, -0.035f, 0.049f, 0.051f, -0.051f, 0.3f})
                QTest::newRow(t + " at " + QByteArray::number(d)) << tipo << d;
        }
    }
    void corteLosa()
    {
        QFETCH(int, tipo);
        QFETCH(float, d);
        const float h = 0.05f;
        const float s = std::sqrt(0.5f);
        EntradaColocacion e;
        e.tipo = tipo;
        e.escala = 240;
        e.punto_seccion[0] = 0.2f;
        e.punto_seccion[1] = -0.1f;
        e.pendiente = 1.0f;            // kind 7: the plane runs along (1, 1), its normal (-1, 1)
        e.derecha_seccion[0] = s;      // kind 8: the plane runs along (1, -1), its normal (1, 1)
        e.derecha_seccion[1] = -s;
        // The normal is perpendicular to the plane of each kind, and (normal[1], -normal[0]) is
        // the direction along it: (s, s) in kind 7 and (s, -s) in kind 8. The point p below is
        // built from these two, so d and a_lo_largo stay independent.
        const float normal[2] = {tipo == 7 ? -s : s, s};
        const float a_lo_largo = 0.1f;   // along the plane, on screen
        // A tilted axis on purpose: the rotation leaves the model's origin in place, so it must
        // change neither the depth nor the screen position measured here.
        const float eje[3] = {0.3f, -0.2f, 0.932738f};
        const float p[3] = {e.punto_seccion[0] + d * normal[0] + a_lo_largo * normal[1],
                            e.punto_seccion[1] + d * normal[1] - a_lo_largo * normal[0], 0.15f};
        // Taken before semilargo_losa is set, as the reference for the same placement without a
        // slab.
        const QVector3D sin_losa = Clip(MatrizColocacion(e, p, eje), QVector3D());
        e.semilargo_losa = h;
        const QVector3D c = Clip(MatrizColocacion(e, p, eje), QVector3D());
        // Only the size of the depth is checked, not which side is nearer. For d = -0.035 it is
        // 0.035 / 0.05 = 0.7, although the scale is 2.
        QVERIFY2(std::fabs(std::fabs(c.z()) - std::fabs(d) / h) < 1e-4f, qPrintable(QString::number(c.z())));
        // The clip volume ends at depth 1, so being drawn must agree with being inside the slab:
        // 0.049 gives 0.98 and is kept, 0.051 gives 1.02 and is cut.
        QCOMPARE(std::fabs(c.z()) <= 1.0f, std::fabs(d) <= h);
        QVERIFY((c.toVector2D() - sin_losa.toVector2D()).length() < 1e-5f);
        // A point of the volume frame drawn as it lies lands where the object does.
        const float origen[3] = {0.0f, 0.0f, 0.0f};
        QVERIFY((Clip(MatrizPosicion(e, origen), QVector3D(p[0], p[1], p[2])) - c).length() < 1e-5f);
        // The height 0.15 times the factor 2. The slab may squeeze the depth but not this axis.
        QVERIFY(std::fabs(std::fabs(c.y()) - 0.3f) < 1e-4f);
        // Without a slab the depth range stays the view's: e |d| within 1.
        QVERIFY(std::fabs(std::fabs(sin_losa.z()) - 2.0f * std::fabs(d)) < 1e-4f);
    }

    // A mark or an object placed at u along the section (the nerve tool's direction) is drawn at
    // u: the nerve crossings' abscissa and the objects' placement agree with the section image
    // whatever the arch's slope.
    void seccionMismoLado_data()
    {
        // Stored as x0, y0, x1, y1. The four segments are centred on the origin and differ only in
        // direction, so a failing row points at the handling of the slope.
        QTest::addColumn<QVector<float>>("puntos");  // the two points of the arch segment
        QTest::newRow("negative slope") << QVector<float>{-0.5f, 0.5f, 0.5f, -0.5f};
        QTest::newRow("positive slope") << QVector<float>{-0.5f, -0.5f, 0.5f, 0.5f};
        QTest::newRow("level") << QVector<float>{-0.5f, 0.0f, 0.5f, 0.0f};
        QTest::newRow("vertical") << QVector<float>{0.0f, -0.5f, 0.0f, 0.5f};
    }
    void seccionMismoLado()
    {
        QFETCH(QVector<float>, puntos);
        DatosPoligonal arco;
        for (int i = 0; i < 2; ++i) {
            arco.poligonal[i][0] = puntos[2 * i];
            arco.poligonal[i][1] = puntos[2 * i + 1];
        }
        arco.ctd_ptos = 2;
        DatosLineaSeccion sec;
        sec.seccion_definida = true;
        sec.semilargo_seccion[0] = sec.semilargo_seccion[1] = 0.3f;
        sec.segmento_seccion[1] = 1;
        for (int k = 0; k < 2; ++k)
            sec.punto_seccion[k] = 0.5f * (puntos[k] + puntos[2 + k]);
        // Has to run before the two calls that take the arch and the section afterwards, since
        // they work from the section line.
        CalcularLineaSeccion(arco, sec);
        float d[2];
        DireccionMarcasSeccion(arco, sec, d);
        // The direction must be of unit length, otherwise u would not be a distance and the
        // abscissa could not match it.
        QVERIFY(std::fabs(std::hypot(d[0], d[1]) - 1.0f) < 1e-5f);
        const float u = 0.15f;
        const float p[3] = {sec.punto_seccion[0] + u * d[0], sec.punto_seccion[1] + u * d[1], 0.0f};
        SeccionCruces c;
        QVERIFY(LeerSeccionCruces(arco, sec, &c));
        // Going from u to a point and back through the nerve crossings' abscissa must return u
        // with its sign; a reversed direction would give -0.15.
        QVERIFY(std::fabs(AbscisaSeccion(c, p) - u) < 1e-5f);
        EntradaColocacion e;
        e.tipo = 8;
        // Factor 1 and no pan, so the clip x can be compared with u directly.
        e.escala = 120;
        std::copy(sec.punto_seccion, sec.punto_seccion + 2, e.punto_seccion);
        std::copy(d, d + 2, e.derecha_seccion);
        const float eje[3] = {0, 0, 1};
        QVERIFY((Clip(MatrizColocacion(e, p, eje), QVector3D()) - QVector3D(u, 0.0f, 0.0f)).length() < 1e-4f);
    }

    // Level arch segment (-0.5, 0)..(0.5, 0): m 0, n vertical; section point at the origin,
    // section ends at y = +-0.3. A tilted segment of slope 1 through (0.5, 0.5) too.
    void puertaSeccion_data()
    {
        // The two limits are separate. Along the arch, 0.3 is still in view and 0.45 is not; along
        // the section, the ends bound it and belong to it, so -0.3 passes and 0.35 does not.
        QTest::addColumn<bool>("inclinado");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("en_vista");
        QTest::newRow("on the section") << false << 0.0f << 0.1f << true;
        QTest::newRow("a little off") << false << 0.0025f << -0.1f << true;
        QTest::newRow("0.3 along the arch") << false << 0.3f << 0.1f << true;
        QTest::newRow("0.45 along the arch") << false << 0.45f << 0.1f << false;
        QTest::newRow("beyond the section end") << false << 0.0f << 0.35f << false;
        QTest::newRow("section end included") << false << 0.0f << -0.3f << true;
        QTest::newRow("tilted, on the section") << true << 0.5f - 0.14f << 0.5f + 0.14f << true;
        // Moving by (0.01, 0.01) goes along the arch, about 0.014 off the section plane, which is
        // within the tolerance.
        QTest::newRow("tilted, off the plane") << true << 0.5f - 0.14f + 0.01f << 0.5f + 0.14f + 0.01f << true;
        // The point (0.2, 0.8) lies on the section's line but past its end at (0.3, 0.7).
        QTest::newRow("tilted, beyond the end") << true << 0.5f - 0.3f << 0.5f + 0.3f << false;
    }
    void puertaSeccion()
    {
        QFETCH(bool, inclinado);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, en_vista);
        // The height is the same in each row, so the rows differ only in plan.
        const float p[3] = {x, y, 0.2f};
        if (!inclinado) {
            const float ps[2] = {0.0f, 0.0f};
            const float ext[2][2] = {{0.0f, 0.3f}, {0.0f, -0.3f}};
            // The last two arguments are the slope of the arch and that of its perpendicular. They
            // must match the section ends, which here run along y.
            QCOMPARE(EnVistaSeccion(p, ext, ps, 0.0f, V), en_vista);
        } else {
            const float ps[2] = {0.5f, 0.5f};
            const float ext[2][2] = {{0.5f - 0.2f, 0.5f + 0.2f}, {0.5f + 0.2f, 0.5f - 0.2f}};
            QCOMPARE(EnVistaSeccion(p, ext, ps, 1.0f, -1.0f), en_vista);
        }
    }

    // Tangential view on the same level segment: q = (x, 0); radius 0.05.
    void puertaTangencial_data()
    {
        // Along the arch the object's whole width has to fit: 0.34 + 0.05 = 0.39 is accepted and
        // 0.36 + 0.05 = 0.41 is refused. Across the arch 0.39 passes and 0.4 is already out.
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("en_vista");
        QTest::newRow("inside") << 0.2f << 0.1f << true;
        QTest::newRow("near the side, the radius fits") << -0.34f << -0.39f << true;
        QTest::newRow("the radius crosses the side") << 0.36f << 0.0f << false;
        QTest::newRow("0.4 across") << 0.0f << 0.4f << false;
    }
    void puertaTangencial()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, en_vista);
        const float p[3] = {x, y, 0.0f}, ps[2] = {0.0f, 0.0f};
        QCOMPARE(EnVistaTangencial(p, 0.05f, ps, 0.0f, V), en_vista);
        // The same geometry turned 90 degrees: a vertical arch segment.
        const float p2[3] = {-y, x, 0.0f};
        QCOMPARE(EnVistaTangencial(p2, 0.05f, ps, V, 0.0f), en_vista);
    }

    void basePilar()
    {
        // Six vertices as x, y, z triples. The base is the mean of those at the extreme height,
        // lowest for the lower jaw and highest for the upper. The y values 5, 1 and 0 at z -1
        // average to 2, and the x values 1 and 3 at z 2 average to 2. The vertex (9, 9, 0) is at
        // neither extreme and would spoil a mean over them all.
        const float v[] = {1, 0, 2, 3, 0, 2, 0, 5, -1, 0, 1, -1, 0, 0, -1, 9, 9, 0};
        float b[3];
        BasePilar(v, 6, true, b);     // lower jaw: the three at z -1
        QCOMPARE(QVector3D(b[0], b[1], b[2]), QVector3D(0, 2, -1));
        BasePilar(v, 6, false, b);    // upper jaw: the two at z 2
        QCOMPARE(QVector3D(b[0], b[1], b[2]), QVector3D(2, 0, 2));
        // With no vertices there is nothing to average: the result is the origin, not a division
        // by a zero count.
        BasePilar(nullptr, 0, true, b);
        QCOMPARE(QVector3D(b[0], b[1], b[2]), QVector3D(0, 0, 0));
    }

    void anillos()
    {
        // 10 mm long, 4 mm wide, 0.05 units per mm, upper jaw (dir -z).
        const std::vector<AnilloImplante> a = AnillosImplante(10.0f, 4.0f, 0.05f, -1.0f);
        // Checked first because front() and back() are undefined on an empty vector.
        QCOMPARE(int(a.size()), 20);
        QCOMPARE(a.front().radio, 0.0f);
        // The radius grows by a twentieth of the half width per ring. The half width is 2 mm *
        // 0.05 = 0.1, so ring 19 has 0.095 and the full radius is not reached.
        QVERIFY(qAbs(a.back().radio - 0.1f * 19.0f / 20.0f) < 1e-6f);
        QVERIFY(qAbs(a.front().centro[2] - 5.8f * 0.05f) < 1e-6f);
        // Each ring steps back 0.04 mm from 5.8 mm, so the last is at 5.8 - 0.76 = 5.04 mm, just
        // outside the 5 mm half length. Together with the growing radius the rings form a cone.
        QVERIFY(qAbs(a.back().centro[2] - (5.8f - 0.04f * 19.0f) * 0.05f) < 1e-6f);
        // A model without width has no rings, so a caller gets an empty list and not twenty
        // points.
        QVERIFY(AnillosImplante(10.0f, 0.0f, 0.05f, 1.0f).empty());
    }

    void corteAxial()
    {
        float a[3][3];
        const float eje[3] = {0, 0, -1};
        RotacionColocacion(eje, a);
        const float arriba[3] = {0, 0, -0.1f}, abajo[3] = {0, 0, 0.1f};   // model z turned over
        // The height compared with the cut is the rotated z plus the position minus the scene
        // centre: 0.1 passes under 0.15, 0.3 does not, and taking off a centre of 0.2 brings 0.3
        // back to 0.1.
        QVERIFY(BajoCorteAxial(a, abajo, 0.2f, 0.0f, 0.15f));      // -0.1 + 0.2
        QVERIFY(!BajoCorteAxial(a, arriba, 0.2f, 0.0f, 0.15f));    // 0.1 + 0.2
        QVERIFY(BajoCorteAxial(a, arriba, 0.2f, 0.2f, 0.15f));     // centred on the implant
    }

    void marcoDigitos()
    {
        // The first row is the origin, the other two are directions and not points. The second
        // direction need not be perpendicular to the first: (0.6, 0.8, 0) loses its part along x
        // and is normalised to (0, 1, 0). The normal is v cross u, hence -z.
        const float marco[3][3] = {{0.1f, 0.2f, 0.3f}, {1, 0, 0}, {0.6f, 0.8f, 0}};
        MarcoDigitos m;
        QVERIFY(CalcularMarcoDigitos(marco, &m));
        QCOMPARE(QVector3D(m.n[0], m.n[1], m.n[2]), QVector3D(0, 0, -1));
        QCOMPARE(QVector3D(m.v[0], m.v[1], m.v[2]), QVector3D(0, 1, 0));
        // Glyph (1, 2, 3) of the second character, scale 0.5, scene centred at (0.1, 0, 0).
        const float g[3] = {1, 2, 3}, centro[3] = {0.1f, 0, 0};
        float q[3];
        // The character index shifts the glyph by 1.75 units, so x is 1 + 1.75 = 2.75 before
        // scaling. The glyph's y runs against v, giving 0.2 - 0.5 * 2, and its z runs along n,
        // giving 0.3 - 0.5 * 3. The scene centre is taken off last.
        PuntoGlifo(m, 0.5f, 1, g, centro, q);
        QVERIFY((QVector3D(q[0], q[1], q[2]) - QVector3D(0.1f + 0.5f * 2.75f - 0.1f, 0.2f - 1.0f, 0.3f - 1.5f)).length() <
                1e-5f);
    }

    void marcoDegenerado_data()
    {
        // None of these pairs spans a plane. The NaN row matters because comparisons with NaN are
        // false, so a test of the form "length below a limit" would let it through.
        QTest::addColumn<QVector3D>("u");
        QTest::addColumn<QVector3D>("v");
        QTest::newRow("three coincident points") << QVector3D(0, 0, 0) << QVector3D(0, 0, 0);
        QTest::newRow("collinear") << QVector3D(1, 0, 0) << QVector3D(-1, 0, 0);
        QTest::newRow("not a number") << QVector3D(qQNaN(), 0, 0) << QVector3D(0, 1, 0);
    }
    void marcoDegenerado()
    {
        QFETCH(QVector3D, u);
        QFETCH(QVector3D, v);
        const float marco[3][3] = {{0, 0, 0}, {u.x(), u.y(), u.z()}, {v.x(), v.y(), v.z()}};
        MarcoDigitos m;
        std::fill(&m.o[0], &m.o[0] + 12, 7.0f);
        // The frame is refused through the return value, so a caller can leave the digits undrawn
        // instead of normalising a null vector.
        QVERIFY(!CalcularMarcoDigitos(marco, &m));
        float n[3];
        const float p[3] = {1, 1, 1};
        QVERIFY(!NormalTriangulo(p, p, p, n));
    }

    void materiales_data()
    {
        // Selection needs both the flag and the matching index, so an index left over after the
        // flag is cleared selects nothing. Selection wins over the highlight, and the highlight
        // colours implants only: in its row the clip with the same index stays red.
        QTest::addColumn<int>("i");
        QTest::addColumn<bool>("seleccionado");
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("resaltado");
        QTest::addColumn<int>("implante");
        QTest::addColumn<int>("clip");
        QTest::newRow("plain") << 0 << false << -1 << -1 << int(MATERIAL_ROJO) << int(MATERIAL_ROJO);
        QTest::newRow("selected") << 2 << true << 2 << -1 << int(MATERIAL_VERDE) << int(MATERIAL_VERDE);
        QTest::newRow("selected and highlighted") << 2 << true << 2 << 2 << int(MATERIAL_VERDE) << int(MATERIAL_VERDE);
        QTest::newRow("highlighted") << 1 << true << 2 << 1 << int(MATERIAL_NARANJA) << int(MATERIAL_ROJO);
        QTest::newRow("flag cleared, index kept") << 2 << false << 2 << -1 << int(MATERIAL_ROJO) << int(MATERIAL_ROJO);
    }
    void materiales()
    {
        QFETCH(int, i);
        QFETCH(bool, seleccionado);
        QFETCH(int, indice);
        QFETCH(int, resaltado);
        QFETCH(int, implante);
        QFETCH(int, clip);
        QCOMPARE(MaterialImplante(i, seleccionado, indice, resaltado), implante);
        QCOMPARE(MaterialClip(i, seleccionado, indice), clip);
        QCOMPARE(MaterialDeSeleccion(MATERIAL_NARANJA).difusa[1], 0.73f);
        // Valid model indices run from 0 to count - 1, so both -1 and the count itself are refused
        // before they can index an array.
        QVERIFY(!ModeloUtilizable(-1, 5) && !ModeloUtilizable(5, 5) && ModeloUtilizable(4, 5));
    }

    void formato_data()
    {
        // The rows share the values 7, 0.25 and 9, which the numeric conversions consume from left
        // to right. A double percent and the unsupported %s and %x take no value, so the %d after
        // them still gets 7. What cannot be filled, such as the fourth conversion, remains in the
        // text as written.
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("int and mm") << "n %d: %3.2f mm" << "n 7: 0.25 mm";
        QTest::newRow("width") << "[%6.1f]" << "[   7.0]";
        QTest::newRow("percent") << "100%% %d" << "100% 7";
        QTest::newRow("values run out") << "%d %f %d %d" << "7 0.250000 9 %d";
        QTest::newRow("other conversions kept") << "%s %x %d" << "%s %x 7";
        QTest::newRow("width too large kept") << "%999999f" << "%999999f";
        QTest::newRow("trailing percent") << "a %" << "a %";
    }
    void formato()
    {
        QFETCH(QString, plantilla);
        QFETCH(QString, esperado);
        QCOMPARE(FormatoTexto(plantilla, {7.0, 0.25, 9.0}), esperado);
    }

    void formatoSinLocale()
    {
        // Both the C library's locale and Qt's default are switched, since either could put a
        // decimal comma into the number, as in "1,50".
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        const QLocale anterior;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString s = FormatoTexto(QStringLiteral("%3.2f"), {1.5});
        // Both are put back before the comparison, because a failing QCOMPARE leaves the slot and
        // would carry the German format into the tests that follow.
        QLocale::setDefault(anterior);
        std::setlocale(LC_NUMERIC, "C");
        QCOMPARE(s, QStringLiteral("1.50"));
    }

    // Selected implant 0 of 3 with 2 pins, 0.05 units per mm, critical distance 10 mm.
    void consola_data()
    {
        // The texts are compared exactly, including the trailing space in the Spanish pin line.
        // Numbers in them count from 1, so index 1 is printed as implant 2. The nerve distance
        // chooses its line: 0.1 mm is under the 0.25 mm voxel and gives the damage alert, 0.5 mm
        // gives the plain distance, and 12 mm is beyond the critical distance and gives none.
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<bool>("implante");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<float>("nervio_mm");
        QTest::addColumn<QStringList>("lineas");
        const QString es = QStringLiteral("castellano"), en = QStringLiteral("english");
        QTest::newRow("es implant, nerve below the voxel")
            << es << true << false << 0.1f
            << QStringList{QStringLiteral("La distancia del implante seleccionado al implante 2 es de 4.00 mm."),
                           QStringLiteral("La distancia del implante seleccionado al pin 2 es de 3.00 mm. "),
                           QStringLiteral("La distancia del buje del implante seleccionado al buje del implante 3 es de "
                                          "2.00 mm."),
                           QStringLiteral("¡ Alerta ! El implante seleccionado está dañando al nervio (distancia menor a "
                                          "0.25 mm, que es la resolución de la tomografía)")};
        QTest::newRow("en implant, nerve below the voxel")
            << en << true << false << 0.1f
            << QStringList{QStringLiteral("The distance from the selected implant to implant 2 is 4.00 mm."),
                           QStringLiteral("The distance from the selected implant to pin 2 is 3.00 mm."),
                           QStringLiteral("The distance from the guide tube of the selected implant to the guide tube of "
                                          "implant 3 is 2.00 mm."),
                           QStringLiteral("Warning ! The selected implant is damaging the nerve (distance less than "
                                          "0.25 mm, which is the resolution of the tomography)")};
        QTest::newRow("en implant, nerve above the voxel")
            << en << true << false << 0.5f
            << QStringList{QStringLiteral("The distance from the selected implant to implant 2 is 4.00 mm."),
                           QStringLiteral("The distance from the selected implant to pin 2 is 3.00 mm."),
                           QStringLiteral("The distance from the guide tube of the selected implant to the guide tube of "
                                          "implant 3 is 2.00 mm."),
                           QStringLiteral("The distance from the selected implant to the nerve is 0.50 mm")};
        QTest::newRow("es pin")
            << es << false << true << 0.5f
            << QStringList{QStringLiteral("La distancia del pin seleccionado al implante 1 es de 5.00 mm."),
                           QStringLiteral("La distancia del pin seleccionado al nervio es de 8.00 mm.")};
        QTest::newRow("en both: the implant's lines first")
            << en << true << true << 12.0f
            << QStringList{QStringLiteral("The distance from the selected implant to implant 2 is 4.00 mm."),
                           QStringLiteral("The distance from the selected implant to pin 2 is 3.00 mm."),
                           QStringLiteral("The distance from the guide tube of the selected implant to the guide tube of "
                                          "implant 3 is 2.00 mm."),
                           QStringLiteral("The distance from the selected pin to implant 1 is 5.00 mm."),
                           QStringLiteral("The distance from the selected pin to the nerve is 8.00 mm.")};
        QTest::newRow("nothing selected") << en << false << false << 0.1f << QStringList();
    }
    void consola()
    {
        QFETCH(QString, idioma);
        QFETCH(bool, implante);
        QFETCH(bool, clip);
        QFETCH(float, nervio_mm);
        QFETCH(QStringList, lineas);
        const QVector<QString> textos = Tabla(idioma);
        // A missing or shortened language file stops the test here, instead of showing up as odd
        // differences between lines.
        QVERIFY(textos.size() > 463);

        // The measures are stored in scene units while limits and texts are in mm, so 4 mm is
        // entered as 0.2.
        const float mm = 0.05f;
        EstadoDistancias e;
        e.implante_seleccionado = implante;
        e.indice_implante = 0;
        e.ctd_implantes = 3;
        e.clip_seleccionado = clip;
        e.indice_clip = 1;
        e.ctd_clips = 2;
        e.escala_mm = mm;
        // Entries not set below must not warn: the distance from the implant to pin 1 is left as
        // constructed, and no row expects a line for it.
        MedidasDistancias m;
        m.d[MEDIDA_IMPLANTE_IMPLANTES][0] = 0.0f;          // itself: never a warning
        m.d[MEDIDA_IMPLANTE_IMPLANTES][1] = 4.0f * mm;
        m.d[MEDIDA_IMPLANTE_IMPLANTES][2] = 10.0f * mm;    // at the critical distance: not near
        m.d[MEDIDA_IMPLANTE_CLIPS][1] = 3.0f * mm;
        m.d[MEDIDA_IMPLANTE_NERVIO][0] = nervio_mm * mm;
        m.d[MEDIDA_BUJE_BUJES][2] = 2.0f * mm;
        m.d[MEDIDA_BUJE_BUJES][0] = 0.0f;
        m.d[MEDIDA_CLIP_IMPLANTES][0] = 5.0f * mm;
        // At 1 mm this would be the nearest implant of all, so it would show at once if the loop
        // ran over the array's size and not over the count of implants.
        m.d[MEDIDA_CLIP_IMPLANTES][5] = 1.0f * mm;         // beyond ctd_implantes
        m.d[MEDIDA_CLIP_NERVIO][0] = 8.0f * mm;
        // Marks one coordinate of each closest point with its own value, so that swapped or lost
        // points are noticed further down.
        m.a[MEDIDA_BUJE_BUJES][2][0] = 0.25f;
        m.b[MEDIDA_BUJE_BUJES][2][1] = -0.5f;

        const std::vector<Advertencia> a = AdvertenciasDistancias(e, m);
        // The lines follow the kind of measure and not the order of the assignments above:
        // implants, pins, sleeves, then the nerve. The last argument is the voxel size in mm.
        QCOMPARE(LineasConsolaDistancias(a, textos.constData(), textos.size(), 0.25f), lineas);
        if (implante) {
            // The sleeve warning carries its two closest points.
            auto buje = std::find_if(a.begin(), a.end(), [](const Advertencia& x) { return x.medida == MEDIDA_BUJE_BUJES; });
            // Must precede the uses of the iterator below, since end() cannot be dereferenced.
            QVERIFY(buje != a.end());
            QCOMPARE(buje->indice, 2);
            QCOMPARE(buje->a[0], 0.25f);
            QCOMPARE(buje->b[1], -0.5f);
        }
    }

    void sinEscala()
    {
        EstadoDistancias e;
        e.implante_seleccionado = true;
        e.indice_implante = 0;
        e.ctd_implantes = 2;
        // Without a scale no distance can be turned into mm, so even two touching implants, at
        // distance 0, give no warning.
        e.escala_mm = 0.0f;
        MedidasDistancias m;
        m.d[MEDIDA_IMPLANTE_IMPLANTES][1] = 0.0f;
        QVERIFY(AdvertenciasDistancias(e, m).empty());
        // The kinds of measure have different capacities, so a loop over one of them needs its own
        // size: 8 for pins and 20 for implants.
        QCOMPARE(TamanoMedida(MEDIDA_IMPLANTE_CLIPS), 8);
        QCOMPARE(TamanoMedida(MEDIDA_CLIP_IMPLANTES), 20);
    }

    void matrizCentrada()
    {
        // The second angle is applied about the first axis and the first angle about the second,
        // both negated. Qt multiplies on the right, so a point is turned by -10, then by -20, and
        // scaled last; swapping the two rotations gives another matrix.
        const float inclinacion[3] = {10.0f, 20.0f, 0.0f};
        QMatrix4x4 esperada;
        esperada.scale(3.0f);
        esperada.rotate(-20.0f, QVector3D(1, 0, 0));
        esperada.rotate(-10.0f, QVector3D(0, 1, 0));
        QVERIFY(qFuzzyCompare(MatrizCentradaEnImplante(QMatrix4x4(), inclinacion, V, 0.0f), esperada));
        QMatrix4x4 inclinada;
        inclinada.scale(3.0f);
        // The axes follow the slopes passed in: the last argument, -1, gives (1, -1, 0) for the 20
        // degree turn and the one before it, 1, gives (1, 1, 0) for the 10 degree turn. They are
        // normalised here to make them unit directions.
        inclinada.rotate(-20.0f, QVector3D(1, -1, 0).normalized());
        inclinada.rotate(-10.0f, QVector3D(1, 1, 0).normalized());
        QVERIFY(qFuzzyCompare(MatrizCentradaEnImplante(QMatrix4x4(), inclinacion, 1.0f, -1.0f), inclinada));
    }
};

// Runs with a core application only, so no display is needed; the vectors and matrices used here
// work without a GUI application.
QTEST_GUILESS_MAIN(TestObjetosVista)
#include "test_objetos_vista.moc"
