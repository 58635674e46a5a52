// View matrices: where each kind's matrix puts known points, the upright overlays of the
// area-of-interest views, the coupling transform against the voxel conversions, the label frame
// and the zoom rule.
#include <QtTest>

#include <QVector3D>
#include <cmath>

#include "views/conversiones_vista.h"
#include "views/matrices_vista.h"

namespace {

// Turns in whole degrees about the x, y and z axes. It stays an aggregate so that rows and arrays
// can write it as {90, 0, 90}.
struct Giros {
    int x, y, z;
};

// Fills in the settings that the tests vary. An escala of 120 is zoom 1, so 240 doubles and 60
// halves; the pan defaults to none.
ParametrosMatriz Parametros(int escala, Giros g, float cx = 0, float cy = 0)
{
    ParametrosMatriz p;
    p.escala = escala;
    p.rotacion_x = g.x;
    p.rotacion_y = g.y;
    p.rotacion_z = g.z;
    p.centro_pan[0] = cx;
    p.centro_pan[1] = cy;
    return p;
}

// Distance between the two points, not a test per axis. A NaN in either makes the comparison
// false, so the check fails instead of passing unseen.
bool Cerca(const QVector3D& a, const QVector3D& b, float tol = 1e-5f)
{
    return (a - b).length() < tol;
}

// Compares element by element with an absolute tolerance. Both sides use the same storage order,
// so the column-major layout of constData() does not matter here.
bool Cerca(const QMatrix4x4& a, const QMatrix4x4& b, float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.constData()[i] - b.constData()[i]) > tol)
            return false;
    return true;
}

QString Texto(const QVector3D& v)
{
    return QString("(%1, %2, %3)").arg(v.x()).arg(v.y()).arg(v.z());
}

}  // namespace

// Test columns travel through QVariant, which needs the type registered. The macro has to stand
// outside the anonymous namespace and ahead of the first addColumn or QFETCH that uses Giros.
Q_DECLARE_METATYPE(Giros)

class TestMatricesVista : public QObject {
    Q_OBJECT

private slots:
    // A point of the volume frame and where the kind's matrix puts it on the screen (x, y of
    // normalised device coordinates), worked by hand from the axes.
    void matrizPorTipo_data()
    {
        // Each row must stream its values in this order and with exactly these types, since QtTest
        // checks both at run time.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("escala");
        QTest::addColumn<Giros>("giros");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<QVector3D>("punto");
        QTest::addColumn<QPointF>("pantalla");
        const Giros cero{0, 0, 0};
        // Kind 1 looks from behind: x mirrored.
        QTest::newRow("1: x mirrored") << 1 << 120 << cero << QPointF() << QVector3D(0.5f, 0.25f, 0)
                                       << QPointF(-0.5, 0.25);
        // 240 / 120 = 2 takes (0.25, 0.125) to (0.5, 0.25), and the mirror then gives x = -0.5.
        // The result equals that of the row above, so only the zoom differs.
        QTest::newRow("1: zoom 2") << 1 << 240 << cero << QPointF() << QVector3D(0.25f, 0.125f, 0)
                                   << QPointF(-0.5, 0.25);
        // Kind 2: y to the right, z downwards; x into the screen.
        QTest::newRow("2: y to the right") << 2 << 120 << cero << QPointF()
                                           << QVector3D(0, 0.5f, 0) << QPointF(0.5, 0);
        QTest::newRow("2: z") << 2 << 120 << cero << QPointF() << QVector3D(0, 0, 0.5f)
                              << QPointF(0, -0.5);
        // The projection is orthographic, so a point on the viewing axis lands in the centre
        // whatever its depth. A perspective or a swapped axis would show up in the other rows of
        // this kind.
        QTest::newRow("2: x on the axis") << 2 << 120 << cero << QPointF()
                                          << QVector3D(0.5f, 0, 0) << QPointF(0, 0);
        QTest::newRow("3: x mirrored") << 3 << 120 << cero << QPointF() << QVector3D(0.5f, 0, 0)
                                       << QPointF(-0.5, 0);
        QTest::newRow("3: z") << 3 << 120 << cero << QPointF() << QVector3D(0, 0, 0.5f)
                              << QPointF(0, -0.5);
        // The view's own turns come last (right): z, then y, then x.
        QTest::newRow("1: rotacion_z first") << 1 << 120 << Giros{90, 0, 90} << QPointF()
                                             << QVector3D(0.5f, 0, 0) << QPointF(0, 0);
        // The pan is taken off after the zoom and is not scaled by it: x = 2 · 0.1 - 0.2 = 0 and y
        // = 2 · 0.1 - 0.1 = 0.1. Panning before zooming would give x = -0.2.
        QTest::newRow("5: pan and zoom") << 5 << 240 << cero << QPointF(0.2, 0.1)
                                         << QVector3D(0.1f, 0.1f, 0) << QPointF(0, 0.1);
        QTest::newRow("6: as 5") << 6 << 240 << cero << QPointF(0.2, 0.1)
                                 << QVector3D(0.1f, 0.1f, 0) << QPointF(0, 0.1);
        // Rx · Ry · Rz: z first takes (0.5, 0, 0) to (0, 0.5, 0), x then to (0, 0, 0.5).
        QTest::newRow("7: turns right to left") << 7 << 120 << Giros{90, 0, 90} << QPointF()
                                                << QVector3D(0.5f, 0, 0) << QPointF(0, 0);
        // The pan is non-zero on purpose: 60 / 120 = 0.5 alone gives (0.25, -0.25), while a pan
        // taken into account would shift the point to (-0.05, -0.55).
        QTest::newRow("7: no pan") << 7 << 60 << cero << QPointF(0.3, 0.3)
                                   << QVector3D(0.5f, -0.5f, 0) << QPointF(0.25, -0.25);
        // Same sign as for kinds 5 and 6: x = 0.3 - 0.1 = 0.2, and y stays as it was.
        QTest::newRow("8: pan") << 8 << 120 << cero << QPointF(0.1, 0)
                                << QVector3D(0.3f, 0.2f, 0) << QPointF(0.2, 0.2);
    }
    void matrizPorTipo()
    {
        QFETCH(int, tipo);
        QFETCH(int, escala);
        QFETCH(Giros, giros);
        QFETCH(QPointF, pan);
        QFETCH(QVector3D, punto);
        QFETCH(QPointF, pantalla);
        // The last argument is the matrix the view already holds. It is the identity here, so the
        // expected points depend on the parameters alone.
        const QMatrix4x4 m =
            MatrizPorTipo(tipo, Parametros(escala, giros, float(pan.x()), float(pan.y())),
                          QMatrix4x4());
        const QVector3D s = m.map(punto);
        // Only x and y are compared; depth has its own test in profundidad().
        QVERIFY2(std::fabs(s.x() - pantalla.x()) < 1e-5 && std::fabs(s.y() - pantalla.y()) < 1e-5,
                 qPrintable(Texto(s)));
    }

    // Depth: the stacked kinds keep the volume inside their depth range.
    void profundidad()
    {
        // Kind 5: z 0 goes 4 units in front, far plane 10: NDC z = 0.8 - 1.
        const QMatrix4x4 m5 = MatrizPorTipo(5, Parametros(120, {0, 0, 0}), QMatrix4x4());
        QVERIFY(std::fabs(m5.map(QVector3D(0, 0, 0)).z() + 0.2f) < 1e-5f);
        const QMatrix4x4 m8 = MatrizPorTipo(8, Parametros(120, {0, 0, 0}), QMatrix4x4());
        // A point with positive z gets a negative NDC depth, that is, it lies on the near side of
        // the middle of the range.
        QVERIFY(std::fabs(m8.map(QVector3D(0, 0, 0.5f)).z() + 0.5f) < 1e-5f);
    }

    // Kinds whose matrix is kept by the view itself, plus one number that belongs to no kind: the
    // current matrix has to come back for them.
    void tiposConMatrizPropia_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("main") << 4;
        QTest::newRow("patient coupling") << 10;
        QTest::newRow("complement coupling") << 11;
        QTest::newRow("unknown") << 9;
    }
    void tiposConMatrizPropia()
    {
        QFETCH(int, tipo);
        // Neither the identity nor anything the parameters below could produce, so returning a
        // default or rebuilding the matrix would both be noticed.
        QMatrix4x4 actual;
        actual.rotate(33, 1, 2, 3);
        actual.scale(1.7f);
        // Turns, pan and zoom are all non-zero to show that they are ignored. The matrix
        // comparison is exact, with no tolerance, because the matrix should be passed through and
        // not recomputed.
        QCOMPARE(MatrizPorTipo(tipo, Parametros(240, {10, 20, 30}, 0.5f, 0.5f), actual), actual);
    }

    // The overlays of kinds 1-3 do not turn with the volume; for kind 1 they are upright:
    // Ortho · Scale(e) alone.
    void overlayErguido_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    void overlayErguido()
    {
        QFETCH(int, tipo);
        // The overlay without turns is the reference; the turned ones below must reproduce it at
        // the same zoom of 180 / 120 = 1.5.
        const ParametrosMatriz quieto = Parametros(180, {0, 0, 0});
        const QMatrix4x4 referencia =
            MatrizOverlayArea(tipo, quieto, MatrizPorTipo(tipo, quieto, QMatrix4x4()));
        // One turn about each axis, then a mixed one. Undoing the turns in the wrong order would
        // still cancel for a single axis, so only the last entry can reveal it.
        const Giros giros[] = {{30, 0, 0}, {0, -30, 0}, {0, 0, 25}, {-17, 29, -8}};
        for (const Giros& g : giros) {
            const ParametrosMatriz p = Parametros(180, g);
            // The view matrix must be built from the same p as the overlay, since the overlay is
            // computed from both.
            const QMatrix4x4 overlay =
                MatrizOverlayArea(tipo, p, MatrizPorTipo(tipo, p, QMatrix4x4()));
            QVERIFY2(Cerca(overlay, referencia),
                     qPrintable(QString("turns %1 %2 %3").arg(g.x).arg(g.y).arg(g.z)));
        }
        // For kinds 2 and 3 only the independence from the turns is checked; kind 1 is also
        // compared with a matrix built by hand.
        if (tipo == 1) {
            QMatrix4x4 erguida;
            erguida.ortho(-1, 1, -1, 1, -1, 10);
            erguida.scale(1.5f);
            QVERIFY(Cerca(referencia, erguida));
        }
    }

    // T places a box point where VoxelAMundo places the voxel: drawing and picking agree.
    void acopleComoVoxelAMundo_data()
    {
        QTest::addColumn<QVector3D>("angulos");
        QTest::addColumn<QVector3D>("rotacion");
        QTest::addColumn<QVector3D>("centro");
        QTest::addColumn<QVector3D>("a");
        QTest::addColumn<QVector3D>("b");
        const QVector3D cero;
        // With everything at zero the transform should leave the box point alone, so this row
        // compares the two voxel conversions directly.
        QTest::newRow("identity") << cero << cero << cero << cero << cero;
        QTest::newRow("coupling") << QVector3D(17, -33, 71) << cero << cero
                                  << QVector3D(0.2f, -0.1f, 0.3f) << QVector3D(-0.15f, 0.05f, 0.4f);
        QTest::newRow("volume rotation z y z") << cero << QVector3D(0.3f, -0.7f, 1.1f) << cero
                                               << cero << cero;
        // The centre comes with a turn because a pivot has no visible effect when nothing rotates
        // about it.
        QTest::newRow("scene centre") << QVector3D(0, 0, 40) << cero
                                      << QVector3D(0.25f, -0.5f, 0.125f) << cero << cero;
        // The rows above try the parts more or less on their own; this one mixes them, so that a
        // wrong order of the products shows.
        QTest::newRow("all at once")
            << QVector3D(-48, 12.5f, 133) << QVector3D(-0.4f, 0.9f, 2.5f)
            << QVector3D(0.3f, 0.1f, -0.2f) << QVector3D(0.12f, -0.31f, 0.05f)
            << QVector3D(-0.2f, 0.22f, 0.1f);
    }
    void acopleComoVoxelAMundo()
    {
        QFETCH(QVector3D, angulos);
        QFETCH(QVector3D, rotacion);
        QFETCH(QVector3D, centro);
        QFETCH(QVector3D, a);
        QFETCH(QVector3D, b);
        MarcoVoxelMundo marco;
        // Three minima, then three maxima. The sides differ (1.7, 1.0 and 0.65) and the box is off
        // the origin, so a swapped axis or a lost offset moves the points.
        const float caja[6] = {-0.9f, -0.4f, -0.3f, 0.8f, 0.6f, 0.35f};
        for (int e = 0; e < 6; ++e)
            marco.caja_volumen[e] = caja[e];
        for (int e = 0; e < 3; ++e) {
            marco.transformacion_acople.angulos[e] = angulos[e];
            marco.transformacion_acople.punto_a[e] = a[e];
            marco.transformacion_acople.punto_b[e] = b[e];
            marco.rotacion_volumen[e] = rotacion[e];
            marco.centro_escena[e] = centro[e];
        }
        // Built once for the whole grid: it depends on the coupling, the scene centre and the
        // volume rotation, not on the voxel or the box.
        const QMatrix4x4 t =
            MatrizAcople(marco.transformacion_acople, marco.centro_escena, marco.rotacion_volumen);
        const int nc = 7, nr = 5, ns = 3;
        for (int k = 0; k < ns; ++k)
            for (int j = 0; j < nr; ++j)
                for (int i = 0; i < nc; ++i) {
                    const int v[3] = {i, j, k};
                    float q[3], w[3];
                    // q is the voxel's point in the box before any coupling, w the same voxel
                    // after the full conversion; t has to carry q to w.
                    VoxelACaja(marco.caja_volumen, v, nc, nr, ns, q);
                    VoxelAMundo(marco, v, nc, nr, ns, w);
                    const QVector3D dibujado = t.map(QVector3D(q[0], q[1], q[2]));
                    const QVector3D mundo(w[0], w[1], w[2]);
                    QVERIFY2(Cerca(dibujado, mundo),
                             qPrintable(Texto(dibujado) + " vs " + Texto(mundo)));
                }
    }

    void marcoRotulo_data()
    {
        QTest::addColumn<QVector3D>("p0");
        QTest::addColumn<QVector3D>("p1");
        QTest::addColumn<QVector3D>("p2");
        QTest::addColumn<bool>("enmarca");
        QTest::newRow("right angle") << QVector3D(0, 0, 0) << QVector3D(2, 0, 0)
                                     << QVector3D(0, 0.5f, 0) << true;
        // The sides are not perpendicular: (0.3, 0, 0) · (0.2, 0.3, -0.2) = 0.06. The frame's two
        // directions therefore keep their own angle and are not made orthogonal.
        QTest::newRow("oblique") << QVector3D(0.1f, 0.2f, 0.3f) << QVector3D(0.4f, 0.2f, 0.3f)
                                 << QVector3D(0.3f, 0.5f, 0.1f) << true;
        QTest::newRow("P1 on P0") << QVector3D(0.1f, 0.2f, 0.3f) << QVector3D(0.1f, 0.2f, 0.3f)
                                  << QVector3D(0.3f, 0.5f, 0.1f) << false;
        QTest::newRow("P2 on P0") << QVector3D(0.1f, 0.2f, 0.3f) << QVector3D(0.4f, 0.2f, 0.3f)
                                  << QVector3D(0.1f, 0.2f, 0.3f) << false;
        QTest::newRow("all three on one point") << QVector3D(1, 1, 1) << QVector3D(1, 1, 1)
                                                << QVector3D(1, 1, 1) << false;
        // P2 - P0 is three times P1 - P0, but these decimals are not exact in float, so the cross
        // product may come out slightly off zero.
        QTest::newRow("collinear, same side") << QVector3D(0.1f, 0.2f, 0.3f)
                                              << QVector3D(0.2f, 0.4f, 0.6f)
                                              << QVector3D(0.4f, 0.8f, 1.2f) << false;
        // P2 = -2 · P1, so the two directions are opposite instead of equal and still span no
        // plane.
        QTest::newRow("collinear, P0 between") << QVector3D(0, 0, 0) << QVector3D(0.3f, -0.1f, 0.2f)
                                               << QVector3D(-0.6f, 0.2f, -0.4f) << false;
    }
    void marcoRotulo()
    {
        QFETCH(QVector3D, p0);
        QFETCH(QVector3D, p1);
        QFETCH(QVector3D, p2);
        QFETCH(bool, enmarca);
        const float plano[3][3] = {{p0.x(), p0.y(), p0.z()}, {p1.x(), p1.y(), p1.z()},
                                   {p2.x(), p2.y(), p2.z()}};
        float marco[3][3];
        // A recognisable filling, so that a refused call can be shown to have left the output as
        // it was.
        for (auto& fila : marco)
            for (float& x : fila)
                x = 7.0f;
        QCOMPARE(MarcoRotulo(plano, marco), enmarca);
        if (!enmarca) {
            for (auto& fila : marco)
                for (float x : fila)
                    QCOMPARE(x, 7.0f);
            return;
        }
        // Row 0 is the origin, placed at P2 and not at P0; rows 1 and 2 are the unit directions
        // from P0 to P1 and to P2.
        QVERIFY(Cerca(QVector3D(marco[0][0], marco[0][1], marco[0][2]), p2));
        QVERIFY(Cerca(QVector3D(marco[1][0], marco[1][1], marco[1][2]), (p1 - p0).normalized()));
        QVERIFY(Cerca(QVector3D(marco[2][0], marco[2][1], marco[2][2]), (p2 - p0).normalized()));
    }

    void pasoEscala_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("escala");
        QTest::addColumn<float>("factor");
        QTest::addColumn<int>("valor");
        QTest::addColumn<bool>("actua");
        QTest::addColumn<bool>("escala_matrices");
        QTest::addColumn<float>("f");
        // When nothing is to be done the test stops at the return value, so the last two columns
        // of these rows are only fillers.
        QTest::newRow("same value") << 4 << 180 << 1.5f << 180 << false << false << 1.0f;
        QTest::newRow("zero") << 4 << 180 << 1.5f << 0 << false << false << 1.0f;
        QTest::newRow("negative") << 10 << 180 << 1.5f << -60 << false << false << 1.0f;
        // f is the new factor over the old one: 240 / 120 = 2 against 1.5 gives 1.333.
        QTest::newRow("main view") << 4 << 180 << 1.5f << 240 << true << true << 2.0f / 1.5f;
        QTest::newRow("patient coupling") << 10 << 180 << 1.5f << 90 << true << true << 0.5f;
        QTest::newRow("complement coupling") << 11 << 240 << 2.0f << 360 << true << true << 1.5f;
        // The new scale is recorded but no matrix is multiplied, so f stays at 1 although the zoom
        // doubles.
        QTest::newRow("2D view stores only") << 6 << 120 << 1.0f << 240 << true << false << 1.0f;
        // With an old factor of 0 the ratio 2 / 0 would be infinite and ruin the matrices. The
        // scale is still stored, with f at 1.
        QTest::newRow("never scaled: no infinite factor") << 10 << 0 << 0.0f << 240 << true << false
                                                         << 1.0f;
    }
    void pasoEscala()
    {
        QFETCH(int, tipo);
        QFETCH(int, escala);
        QFETCH(float, factor);
        QFETCH(int, valor);
        QFETCH(bool, actua);
        QFETCH(bool, escala_matrices);
        QFETCH(float, f);
        CambioEscala cambio;
        QCOMPARE(PasoEscala(tipo, escala, factor, valor, &cambio), actua);
        if (!actua)
            return;
        QCOMPARE(cambio.escala, valor);
        QCOMPARE(cambio.factor_escala, valor / 120.0f);
        QCOMPARE(cambio.escalar_matrices, escala_matrices);
        QVERIFY(std::fabs(cambio.f - f) < 1e-6f);
    }

    // A coupling view is loaded with the aspect (s, s, s · w / h); zooming in and out and back
    // keeps that aspect and returns to the loaded matrices.
    void zoomAcopleNoAcumulaAspecto()
    {
        const float r = 1.4f;
        int escala = 180;
        float factor = escala / 120.0f;
        QMatrix4x4 proyeccion;
        // The projection is kept apart so that the combined matrix can be checked against
        // projection · model after each step.
        proyeccion.ortho(-2, 2, -2, 2, -4, 4);
        QMatrix4x4 modelo;
        modelo.rotate(-66, 1, 0, 0);
        modelo.rotate(-17, 0, 0, 1);
        // The scale goes on the right of the turns, so the columns of the model are unit vectors
        // times the scale: 1.5, 1.5 and 1.5 · 1.4 = 2.1.
        modelo.scale(factor, factor, factor * r);
        QMatrix4x4 matriz = proyeccion * modelo;
        const QMatrix4x4 modelo_carga = modelo;
        // The second 60 equals the current scale and is skipped. The other ratios, 4/3, 1/4, 35/3,
        // 1/700 and 180, multiply to 1, which is why the loaded matrices should return.
        for (int valor : {240, 60, 60, 700, 1, 180}) {
            CambioEscala cambio;
            if (!PasoEscala(VISTA_ACOPLE, escala, factor, valor, &cambio))
                continue;
            AplicarCambioEscala(cambio, &modelo, &matriz);
            // The next ratio is taken against these two values; left stale, each step would be
            // measured from the loaded scale and the errors would multiply.
            escala = cambio.escala;
            factor = cambio.factor_escala;
            // Column lengths are unaffected by the turns, so they give the scale along x and z
            // directly.
            const float sx = modelo.column(0).toVector3D().length();
            const float sz = modelo.column(2).toVector3D().length();
            QVERIFY2(std::fabs(sz / sx - r) < 1e-4f, qPrintable(QString::number(sz / sx)));
            QVERIFY(std::fabs(sx - factor) < 1e-4f);
            QVERIFY(Cerca(matriz, proyeccion * modelo));
        }
        // The tolerance allows for the float rounding of five multiplications.
        QVERIFY(Cerca(modelo, modelo_carga));
    }

private:
    static constexpr int VISTA_ACOPLE = 10;
};

// No application object is created, as the tests need only matrix arithmetic. The .moc include
// follows because the Q_OBJECT class is defined in this source and not in a header.
QTEST_APPLESS_MAIN(TestMatricesVista)
#include "test_matrices_vista.moc"
