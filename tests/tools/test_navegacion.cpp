// Navigation logic without widgets: wheel steps and the zoom slot table, the trackball and pan
// steps, the implant drags, the key table and display steps, the arrow moves along the section
// and the arch, the turns about a grabbed end, and the menu texts.
#include <QtTest>
#include <cmath>
#include <cstring>

#include "tools/geometria.h"
#include "tools/navegacion.h"

// Each check calls a plain function from the navigation header and compares its result with
// numbers worked out by hand or by an independent formula. Table-driven checks come in pairs: the
// slot ending in _data fills named rows, and Qt Test runs its partner once per row, which fetches
// the columns by name and type. The enum types are registered here as metatypes so that they can
// serve as columns. The arch checks build a fresh fixture per run, place its current point on a
// segment, move it and then read the same structures back. The turn checks work likewise on an
// implant or clip record, so no state passes from one check to the next.
Q_DECLARE_METATYPE(FamiliaLupa)
Q_DECLARE_METATYPE(AccionTecla)
Q_DECLARE_METATYPE(MarcoFlechas)

namespace {

// This tolerance is absolute, not relative. It suits coordinates of about 1, but on a value near
// 0.001 it already allows about one percent.
constexpr float kEps = 1e-5f;

// The limit itself counts as close. A NaN on either side makes the comparison false, so a broken
// result fails the check instead of slipping through.
bool Cerca(float a, float b, float eps = kEps)
{
    return std::fabs(a - b) <= eps;
}

// Compares the sixteen stored floats in storage order. Both matrices use the same layout, so the
// order has no effect on the result.
bool MatricesCerca(const QMatrix4x4& a, const QMatrix4x4& b, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (!Cerca(a.constData()[i], b.constData()[i], eps))
            return false;
    return true;
}

// A three-point arch (-0.5, 0), (0, 0.25), (0.5, 0): slopes 0.5 and -0.5.
struct ArcoPrueba {
    // The two members belong together: the section holds indices and a point that make sense only
    // against this arch, so a check that alters one must keep the other in mind.
    DatosPoligonal arco;
    DatosLineaSeccion seccion;
    ArcoPrueba()
    {
        const float p[3][2] = {{-0.5f, 0.0f}, {0.0f, 0.25f}, {0.5f, 0.0f}};
        // Copies the three points as one block, which relies on the arch storing its points as
        // consecutive float pairs.
        std::memcpy(arco.poligonal, p, sizeof p);
        arco.ctd_ptos = 3;
        // The curve is rebuilt from the points, so this has to come after both the points and
        // their count are set.
        ReconstruirSplineArco(arco);
        seccion.seccion_definida = true;
        // Both half-lengths are equal, so the section line reaches 0.2 to each side of the current
        // point.
        seccion.semilargo_seccion[0] = seccion.semilargo_seccion[1] = 0.2f;
    }
    // Puts the current point on segment k at distance t along it from its first point.
    void Ubicar(int k, float t)
    {
        // Needs k + 1 to be a valid point and the two points to differ, since the length is a
        // divisor below. With k = 0 and t = 0.2 the length is 0.559, so the point lands at about
        // (-0.321, 0.089).
        const float dx = arco.poligonal[k + 1][0] - arco.poligonal[k][0];
        const float dy = arco.poligonal[k + 1][1] - arco.poligonal[k][1];
        const float l = std::sqrt(dx * dx + dy * dy);
        seccion.segmento_seccion[0] = k;
        seccion.segmento_seccion[1] = k + 1;
        seccion.punto_seccion[0] = arco.poligonal[k][0] + t * dx / l;
        seccion.punto_seccion[1] = arco.poligonal[k][1] + t * dy / l;
        // The line's ends depend on the point and the segment, so they are computed last;
        // otherwise they would still describe the previous position.
        CalcularLineaSeccion(arco, seccion);
    }
};

void Girar2D(float v[2], double a)
{
    // Both components are saved first because v[0] is overwritten before v[1] is computed. A
    // positive angle in radians turns counterclockwise.
    const double x = v[0], y = v[1];
    v[0] = float(x * std::cos(a) - y * std::sin(a));
    v[1] = float(x * std::sin(a) + y * std::cos(a));
}

// Gives the angle in degrees, from 0 to 180. The vectors need not have unit length, but neither
// may be zero, as the product of their lengths is a divisor.
double Angulo(const float a[3], const float b[3])
{
    double p = 0, na = 0, nb = 0;
    for (int i = 0; i < 3; ++i) {
        p += double(a[i]) * b[i];
        na += double(a[i]) * a[i];
        nb += double(b[i]) * b[i];
    }
    // Rounding can push the cosine of two parallel vectors slightly past 1, where acos yields NaN,
    // so it is held to the range -1 to 1 first.
    return std::acos(std::max(-1.0, std::min(1.0, p / std::sqrt(na * nb)))) * 180.0 / M_PI;
}

} // namespace

// The private slots are the checks that Qt Test finds through the meta-object. Names matter here:
// a data slot is tied to its check by name alone, so renaming one means renaming the other.
class TestNavegacion : public QObject
{
    Q_OBJECT

private slots:
    // --- wheel ---
    void pasosRueda_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("pasos");
        QTest::addColumn<int>("reloj");
        // A notch of 120 gives 8 steps, so a step is worth 15 units of delta.
        QTest::newRow("notch") << 120 << false << false << 8 << 8;
        QTest::newRow("notch back") << -120 << false << false << -8 << -8;
        // With Control the steps are divided by 5 as integers: 8 / 5 is 1, and -8 / 5 is -1
        // because C++ division truncates toward zero. Both directions therefore move by the same
        // amount.
        QTest::newRow("control: 8/5") << 120 << true << false << 8 << 1;
        QTest::newRow("control toward zero") << -120 << true << false << -8 << -1;
        QTest::newRow("shift") << 120 << false << true << 8 << 200;
        // The order of operations shows here: the division comes before the factor of 25, so 8
        // gives 1 and then 25. Multiplying first would give 200 / 5 = 40.
        QTest::newRow("both") << 120 << true << true << 8 << 25;
        // 8 / 15 is 0.53 and rounds up to one step, while the 7 in the next row is 0.47 and gives
        // none.
        QTest::newRow("half notch rounds") << 8 << false << false << 1 << 1;
        QTest::newRow("below half") << 7 << false << false << 0 << 0;
        // Four steps divided by 5 give 0, and the Shift factor cannot bring that back, so small
        // wheel moves with Control held leave the value where it is.
        QTest::newRow("control under 5 steps") << 60 << true << true << 4 << 0;
    }
    void pasosRueda()
    {
        QFETCH(int, delta);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        QFETCH(int, pasos);
        QFETCH(int, reloj);
        QCOMPARE(PasosRueda(delta), pasos);
        // The clock step is computed from the rounded step count, not from the raw delta, so the
        // two functions are checked in the order they are chained.
        QCOMPARE(PasoRelojRueda(PasosRueda(delta), control, shift), reloj);
    }

    void familiaLupa_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVector<int>>("posiciones");
        QTest::addColumn<FamiliaLupa>("familia");
        // At home each entry equals its own index. The three layouts below each exchange entry 0
        // with one other: 2 for the axial view, 1 for the panoramic and 4 for the section.
        const QVector<int> propias{0, 1, 2, 3, 4};
        const QVector<int> axial_arriba{2, 1, 0, 3, 4};
        const QVector<int> panoramica_arriba{1, 0, 2, 3, 4};
        const QVector<int> seccion_arriba{4, 1, 2, 3, 0};
        QTest::newRow("main at home") << 4 << propias << FamiliaLupa::P0;
        // The zoom family follows what is shown, not the window type: type 4 holding the axial
        // view gives P2, the same as type 6 at home, and type 6 then gives P0.
        QTest::newRow("main, axial swapped up") << 4 << axial_arriba << FamiliaLupa::P2;
        QTest::newRow("main, panoramic swapped up") << 4 << panoramica_arriba << FamiliaLupa::P4;
        QTest::newRow("axial at home") << 6 << propias << FamiliaLupa::P2;
        QTest::newRow("axial swapped up") << 6 << axial_arriba << FamiliaLupa::P0;
        QTest::newRow("panoramic at home") << 5 << propias << FamiliaLupa::P4;
        QTest::newRow("panoramic swapped up") << 5 << panoramica_arriba << FamiliaLupa::P0;
        // Type 7 keeps P4 even though the panoramic view has moved, because that exchange leaves
        // entry 3 in place.
        QTest::newRow("tangential, panoramic swapped") << 7 << panoramica_arriba << FamiliaLupa::P4;
        QTest::newRow("section swapped up") << 8 << seccion_arriba << FamiliaLupa::P0;
        QTest::newRow("patient coupling") << 10 << propias << FamiliaLupa::Acople;
        // The coupling types ignore the layout, so an exchange among the other views has no effect
        // on them.
        QTest::newRow("element coupling") << 11 << axial_arriba << FamiliaLupa::Acople;
        QTest::newRow("framing view") << 2 << propias << FamiliaLupa::Ninguna;
    }
    void familiaLupa()
    {
        QFETCH(int, tipo);
        QFETCH(QVector<int>, posiciones);
        QFETCH(FamiliaLupa, familia);
        QCOMPARE(FamiliaLupaRueda(tipo, posiciones.constData()), familia);
    }

    void escalaAcople_data()
    {
        QTest::addColumn<int>("escala");
        QTest::addColumn<bool>("acercar");
        QTest::addColumn<int>("nueva");
        // The scale is kept between 10 and 720. Zooming in from 700 would overshoot, so it stops
        // at 720, and a scale already at a limit stays there when pushed further.
        QTest::newRow("700 in clamps") << 700 << true << 720;
        QTest::newRow("10 out stays") << 10 << false << 10;
        QTest::newRow("100 in") << 100 << true << 110;
        QTest::newRow("100 out truncates") << 100 << false << 90;
        QTest::newRow("720 in stays") << 720 << true << 720;
    }
    void escalaAcople()
    {
        QFETCH(int, escala);
        QFETCH(bool, acercar);
        QFETCH(int, nueva);
        QCOMPARE(EscalaAcopleRueda(escala, acercar), nueva);
    }

    // --- trackball and pan ---
    void trackballGiraSobreEjesDePantalla()
    {
        // Whatever the model's turn, a horizontal move at the centre turns about the screen's
        // y axis by 3 degrees, 0.5 with Control.
        for (bool control : {false, true}) {
            // The starting turn is deliberately skewed about two axes. With an identity model, a
            // turn about the model's own y axis would look the same as one about the screen's.
            QMatrix4x4 modelo;
            modelo.rotate(40.0f, 1, 0, 0);
            modelo.rotate(-25.0f, 0, 0, 1);
            QMatrix4x4 proyeccion;
            proyeccion.ortho(-2, 2, -2, 2, -4, 4);
            QMatrix4x4 matriz = proyeccion * modelo;
            QMatrix4x4 esperado;
            esperado.rotate(control ? 0.5f : 3.0f, 0, 1, 0);
            // The new turn is multiplied on the left, so it acts after the model's own turn and
            // thus about screen axes. On the right it would act about the model's axes.
            esperado = esperado * modelo;
            float eje[3] = {};
            QVERIFY(GirarTrackball(0.0f, 0.0f, 7, 0, control, &modelo, &matriz, eje));
            QVERIFY(MatricesCerca(modelo, esperado));
            // The projection is not passed to the call, so the combined matrix has to receive the
            // same turn while keeping its projection part. If the two drifted apart, the drawn
            // view would no longer match the stored model.
            QVERIFY(MatricesCerca(matriz, proyeccion * esperado));
        }
    }

    void trackballPasoFijoYBordes()
    {
        float g[3];
        // Any step turns by f degrees in all, whatever the speed.
        for (int paso : {1, 5, 60}) {
            // Integer division makes the three moves (1, 0), (5, -2) and (60, -30), so direction
            // and size both vary while the turn must stay at 3 degrees.
            QVERIFY(PasoTrackball(0.3f, -0.2f, paso, -paso / 2, false, g));
            QVERIFY(Cerca(std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]), 3.0f));
        }
        // Near the top edge a horizontal move mostly rolls (about z).
        QVERIFY(PasoTrackball(0.0f, 1.0f, 4, 0, false, g));
        // The turn is split between axes according to where the mouse is: at the centre it is all
        // about y, and here the z part must be over four times the y part.
        QVERIFY(std::fabs(g[2]) > 4 * std::fabs(g[1]));
        // Near the right edge a vertical move mostly rolls.
        QVERIFY(PasoTrackball(1.0f, 0.0f, 0, 4, false, g));
        QVERIFY(std::fabs(g[2]) > 4 * std::fabs(g[0]));
    }

    void trackballSinMovimientoNoGira()
    {
        QMatrix4x4 modelo;
        modelo.rotate(30.0f, 0, 1, 0);
        const QMatrix4x4 antes = modelo;
        QMatrix4x4 matriz = modelo;
        float eje[3] = {0.0f, 1.0f, 0.0f};
        // A move of (0, 0) has no direction, and normalising it would divide by zero. The call has
        // to return false and leave the matrices and the axis as they were.
        QVERIFY(!GirarTrackball(0.5f, 0.5f, 0, 0, false, &modelo, &matriz, eje));
        QCOMPARE(modelo, antes);
        QCOMPARE(matriz, antes);
        for (int i = 0; i < 16; ++i)
            QVERIFY(std::isfinite(modelo.constData()[i]));
        QCOMPARE(eje[1], 1.0f);
    }

    void pan()
    {
        // Both axes at the shorter side's scale, as the views draw: 4 x 10 / 300 across too.
        float c[2] = {0.1f, 0.0f};
        PasoPan(c, 10, -6, 400.0f, 300.0f, 4.0f);
        // The shorter side is 300, so x moves by -10 x 4 / 300, from 0.1 to about -0.033, and y by
        // -6 x 4 / 300 = -0.08. The signs differ because the two axes are handled in opposite
        // directions.
        QVERIFY(Cerca(c[0], 0.1f - 40.0f / 300.0f) && Cerca(c[1], -0.08f));
        // A width of zero must leave the centre alone. The shorter side would then be the divisor,
        // so the expected values are those of the previous call.
        PasoPan(c, 10, -6, 0.0f, 300.0f, 4.0f);
        QVERIFY(Cerca(c[0], 0.1f - 40.0f / 300.0f) && Cerca(c[1], -0.08f));
    }

    // --- implant drags ---
    void seccionEspejada()
    {
        // The section image shows end 1 on the right for slopes >= 0: drags mirror there.
        QVERIFY(SeccionEspejada(0.5f));
        QVERIFY(SeccionEspejada(0.0f));
        // A vertical arch has no finite slope and is marked with SIN_VALOR, which counts as
        // mirrored, just like zero.
        QVERIFY(SeccionEspejada(SIN_VALOR));
        QVERIFY(!SeccionEspejada(-0.5f));
    }

    void arrastreTangencial_data()
    {
        QTest::addColumn<float>("m");
        QTest::addColumn<float>("n");
        QTest::newRow("horizontal arch") << 0.0f << SIN_VALOR;
        QTest::newRow("slope 1") << 1.0f << -1.0f;
        QTest::newRow("vertical arch") << SIN_VALOR << 0.0f;
    }
    void arrastreTangencial()
    {
        // The object keeps its offset from the arch tangent and follows the mouse along it.
        QFETCH(float, m);
        QFETCH(float, n);
        const float arco[2] = {0.0f, 0.2f};
        // The vertical marker is tested before the slope is used, since it is not a real slope and
        // would give a meaningless tangent.
        const bool vertical = IgualesFloat(m, SIN_VALOR);
        const float t[2] = {vertical ? 0.0f : 1.0f / std::sqrt(1 + m * m), vertical ? 1.0f : m / std::sqrt(1 + m * m)};
        // The tangent turned by 90 degrees, so an offset along it is purely a distance away from
        // the arch direction.
        const float nn[2] = {-t[1], t[0]};
        // Object 0.1 off the tangent and 0.05 along it; the mouse 0.15 along it.
        float pos[3] = {arco[0] + 0.05f * t[0] + 0.1f * nn[0], arco[1] + 0.05f * t[1] + 0.1f * nn[1], 0.5f};
        const float p[3] = {arco[0] + 0.15f * t[0], arco[1] + 0.15f * t[1], 0.7f};
        ArrastreTangencial(arco, m, n, p, pos);
        // The along-arch part is replaced by the mouse's 0.15, while the 0.1 offset is kept. For
        // slope 1 the object goes from about (-0.035, 0.306) to (0.035, 0.377).
        QVERIFY(Cerca(pos[0], arco[0] + 0.15f * t[0] + 0.1f * nn[0]));
        QVERIFY(Cerca(pos[1], arco[1] + 0.15f * t[1] + 0.1f * nn[1]));
        // Height is taken from the mouse directly, 0.5 becoming 0.7, with no offset kept.
        QCOMPARE(pos[2], 0.7f);
    }

    // --- keys ---
    void tablaTeclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<AccionTecla>("accion");
        QTest::newRow("ctrl+1") << int(Qt::Key_1) << false << true << 4 << AccionTecla::FinoMenos;
        // With both modifiers held, Control decides the direction, so the value goes down as with
        // Control alone.
        QTest::newRow("ctrl+shift+1 lowers") << int(Qt::Key_1) << true << true << 6 << AccionTecla::FinoMenos;
        QTest::newRow("shift+1") << int(Qt::Key_1) << true << false << 4 << AccionTecla::FinoMas;
        // Qt reports a shifted digit as the symbol the keyboard layout prints on it, so the same
        // physical key can arrive as a digit or a symbol. These rows hold both forms to one
        // action.
        QTest::newRow("shift+1 as '!'") << int(Qt::Key_Exclam) << true << false << 4 << AccionTecla::FinoMas;
        QTest::newRow("ctrl+shift+1 as '!'") << int(Qt::Key_Exclam) << true << true << 4 << AccionTecla::FinoMenos;
        QTest::newRow("shift+2 as '@'") << int(Qt::Key_At) << true << false << 7 << AccionTecla::GruesoMas;
        QTest::newRow("shift+2 as '\"'") << int(Qt::Key_QuoteDbl) << true << true << 7 << AccionTecla::GruesoMenos;
        // Without Shift the symbol does not stand for the digit key, so it does nothing.
        QTest::newRow("'!' without shift") << int(Qt::Key_Exclam) << false << false << 4 << AccionTecla::Ninguna;
        QTest::newRow("1 alone") << int(Qt::Key_1) << false << false << 4 << AccionTecla::Ninguna;
        QTest::newRow("ctrl+shift+2 lowers") << int(Qt::Key_2) << true << true << 8 << AccionTecla::GruesoMenos;
        QTest::newRow("shift+2") << int(Qt::Key_2) << true << false << 8 << AccionTecla::GruesoMas;
        QTest::newRow("#") << int(Qt::Key_NumberSign) << true << false << 10 << AccionTecla::SeparacionBaja;
        QTest::newRow("3") << int(Qt::Key_3) << false << false << 5 << AccionTecla::SeparacionSube;
        QTest::newRow("4 anywhere") << int(Qt::Key_4) << false << false << 11 << AccionTecla::ModoSemiTexturas;
        // Backspace depends on the window: type 10 erases a patient mark, type 11 an element mark,
        // and type 4 ignores it.
        QTest::newRow("backspace patient") << int(Qt::Key_Backspace) << false << false << 10
                                           << AccionTecla::BorrarMarcaPaciente;
        QTest::newRow("backspace element") << int(Qt::Key_Backspace) << false << false << 11
                                           << AccionTecla::BorrarMarcaElemento;
        QTest::newRow("backspace main") << int(Qt::Key_Backspace) << false << false << 4 << AccionTecla::Ninguna;
        QTest::newRow("C") << int(Qt::Key_C) << false << false << 7 << AccionTecla::VarianteImplantes;
        QTest::newRow(".") << int(Qt::Key_Period) << true << false << 4 << AccionTecla::Luz;
        QTest::newRow("shift+. as '>'") << int(Qt::Key_Greater) << true << false << 4 << AccionTecla::Luz;
        QTest::newRow("shift+. as ':'") << int(Qt::Key_Colon) << true << false << 8 << AccionTecla::Luz;
        QTest::newRow("I") << int(Qt::Key_I) << false << false << 4 << AccionTecla::MenuVisibilidad;
        QTest::newRow("L") << int(Qt::Key_L) << false << false << 6 << AccionTecla::Consola;
        QTest::newRow("S") << int(Qt::Key_S) << false << false << 4 << AccionTecla::SuavizarGuia;
        QTest::newRow("U") << int(Qt::Key_U) << false << false << 4 << AccionTecla::MallaAlambre;
        // Plus and minus act on the overlay in the slice windows tested here, types 6 and 8, and
        // are ignored in types 10 and 1.
        QTest::newRow("+ axial") << int(Qt::Key_Plus) << false << false << 6 << AccionTecla::OverlayMas;
        QTest::newRow("- section") << int(Qt::Key_Minus) << false << false << 8 << AccionTecla::OverlayMenos;
        QTest::newRow("+ coupling") << int(Qt::Key_Plus) << false << false << 10 << AccionTecla::Ninguna;
        QTest::newRow("- framing") << int(Qt::Key_Minus) << false << false << 1 << AccionTecla::Ninguna;
        QTest::newRow("left main") << int(Qt::Key_Left) << false << false << 4 << AccionTecla::Flechas;
        QTest::newRow("up tangential") << int(Qt::Key_Up) << true << false << 7 << AccionTecla::Flechas;
        QTest::newRow("down section") << int(Qt::Key_Down) << false << true << 8 << AccionTecla::Flechas;
        // Arrows are accepted in types 4, 7 and 8 with or without modifiers, but not in the axial
        // or panoramic window.
        QTest::newRow("left axial") << int(Qt::Key_Left) << false << false << 6 << AccionTecla::Ninguna;
        QTest::newRow("right panoramic") << int(Qt::Key_Right) << false << false << 5 << AccionTecla::Ninguna;
        QTest::newRow("other key") << int(Qt::Key_Q) << false << false << 4 << AccionTecla::Ninguna;
    }
    void tablaTeclas()
    {
        QFETCH(int, tecla);
        QFETCH(bool, shift);
        QFETCH(bool, control);
        QFETCH(int, tipo);
        QFETCH(AccionTecla, accion);
        QCOMPARE(AccionDeTecla(tecla, shift, control, tipo), accion);
    }

    void espaciadoNuncaBajoElMinimo()
    {
        float paso = 0.004f;
        // Ten presses go well past the floor, which is reached after about three or four, so the
        // later ones check that the value holds there.
        for (int i = 0; i < 10; ++i) {
            paso = PasoCortesTecla(paso, false);
            // This comparison is exact, so even a rounding error that dips slightly under the
            // minimum fails.
            QVERIFY(paso >= PASO_CORTES_MINIMO);
        }
        QCOMPARE(paso, PASO_CORTES_MINIMO);
        QVERIFY(Cerca(PasoCortesTecla(paso, true), 0.002f));
        QVERIFY(Cerca(PasoCortesTecla(0.002f, false), 0.001f));
    }

    void intensidadOverlay()
    {
        float v = IntensidadOverlayTecla(0.03f, false);
        // QCOMPARE on floats is relative, so against zero it passes only for an exact zero. 0.03
        // less the step of 0.05 must be clamped, not merely come out small.
        QCOMPARE(v, 0.0f);
        QCOMPARE(IntensidadOverlayTecla(v, false), 0.0f);
        QCOMPARE(IntensidadOverlayTecla(0.98f, true), 1.0f);
        QVERIFY(Cerca(IntensidadOverlayTecla(0.5f, true), 0.55f));
    }

    void luzYSeparacion()
    {
        float pos[2];
        const float a = AnguloLuzTecla(0.0f, false, pos);
        QVERIFY(Cerca(a, -0.1f));
        // The position lies on a circle of radius 10 at the new angle, so the function returns the
        // angle and also fills in the matching point.
        QVERIFY(Cerca(pos[0], float(10 * std::cos(-0.1))) && Cerca(pos[1], float(10 * std::sin(-0.1))));
        QVERIFY(Cerca(AnguloLuzTecla(a, true, pos), 0.0f));
        QVERIFY(Cerca(pos[0], 10.0f) && Cerca(pos[1], 0.0f));

        const float caja[6] = {-1, -1, -0.5f, 1, 1, 0.5f};
        // The box lists its minimum corner and then its maximum, so z runs from -0.5 to 0.5 and
        // 0.25 maps to 0.75 / 1.
        QVERIFY(Cerca(SeparacionNormalizada(0.25f, caja, 0.0f), 0.75f));
        // The result is not clamped: a height 0.01 below the box gives -0.01.
        QVERIFY(Cerca(SeparacionNormalizada(-0.51f, caja, 0.0f), -0.01f));
        const float plana[6] = {-1, -1, 0, 1, 1, 0};
        // A flat box has no height to divide by, so the last argument is returned instead.
        QCOMPARE(SeparacionNormalizada(0.3f, plana, 0.4f), 0.4f);
    }

    // --- arrows ---
    void marcoFlechas()
    {
        // Types 8 and 7 fix the frame whatever the flags say. Type 4 goes by the flags, and the
        // first one wins when both are set.
        QCOMPARE(MarcoDeFlechas(8, false, true), MarcoFlechas::Seccion);
        QCOMPARE(MarcoDeFlechas(7, true, false), MarcoFlechas::Tangencial);
        QCOMPARE(MarcoDeFlechas(4, true, true), MarcoFlechas::Seccion);
        QCOMPARE(MarcoDeFlechas(4, false, true), MarcoFlechas::Tangencial);
        QCOMPARE(MarcoDeFlechas(4, false, false), MarcoFlechas::Ninguno);
        QCOMPARE(MarcoDeFlechas(6, true, true), MarcoFlechas::Ninguno);
    }

    // Left/Right over the cross-section move along the section line as drawn: on a curved arch,
    // whose curve normal is off the segment's normal, an object in the plane stays in it step
    // after step, and Right goes towards growing x.
    void moverEnSeccion_data()
    {
        QTest::addColumn<bool>("curva");
        QTest::addColumn<int>("segmento");
        QTest::addColumn<float>("t");
        QTest::newRow("curve, first segment") << true << 0 << 0.15f;
        QTest::newRow("curve, second segment") << true << 1 << 0.4f;
        QTest::newRow("polygon only") << false << 0 << 0.2f;
    }
    void moverEnSeccion()
    {
        QFETCH(bool, curva);
        QFETCH(int, segmento);
        QFETCH(float, t);
        ArcoPrueba a;
        if (!curva)
            a.arco.spline_valido = false;
        a.Ubicar(segmento, t);
        // This points into the fixture instead of copying, so later distances are measured from
        // the section's current point.
        const float* S = a.seccion.punto_seccion;
        float tramo[2];
        TramoSeccion(a.arco, a.seccion, tramo);
        // Distance of p from the section plane, along the arch.
        const auto fuera = [&](const float p[3]) {
            // Projects the displacement onto the arch direction at the section. The result is zero
            // for a point in the section plane, however far it has moved along the section line.
            return std::fabs(tramo[0] * (p[0] - S[0]) + tramo[1] * (p[1] - S[1])) / std::hypot(tramo[0], tramo[1]);
        };
        if (curva) {
            // The fixture's point: the curve's normal is well off the segment's.
            const double dx = a.arco.poligonal[segmento + 1][0] - a.arco.poligonal[segmento][0];
            const double dy = a.arco.poligonal[segmento + 1][1] - a.arco.poligonal[segmento][1];
            const double coseno = (tramo[0] * dx + tramo[1] * dy) / (std::hypot(tramo[0], tramo[1]) * std::hypot(dx, dy));
            // Guards the fixture itself: the curve and segment directions must differ by more than
            // 5 degrees. If they agreed, a move along the wrong normal would still pass.
            QVERIFY2(coseno < std::cos(5.0 * M_PI / 180.0), qPrintable(QString::number(coseno)));
        }
        float p[3] = {S[0], S[1], 0.3f};
        for (int paso = 1; paso <= 40; ++paso) {
            MoverEnSeccion(a.arco, a.seccion, p, +1);
            // Checked after each step, so a small sideways drift is caught when it first exceeds
            // the limit and the message names the step.
            QVERIFY2(fuera(p) < 1e-4, qPrintable(QString::number(paso)));
        }
        QVERIFY(p[0] > S[0]);
        QVERIFY(Cerca(float(std::hypot(p[0] - S[0], p[1] - S[1])), 40 * PASO_FLECHA));
        QCOMPARE(p[2], 0.3f);
        // 80 steps back undo the 40 forward and go 40 further, so the object ends as far out on
        // the other side.
        for (int paso = 1; paso <= 80; ++paso) {
            MoverEnSeccion(a.arco, a.seccion, p, -1);
            QVERIFY2(fuera(p) < 1e-4, qPrintable(QString::number(-paso)));
        }
        QVERIFY(Cerca(float(std::hypot(p[0] - S[0], p[1] - S[1])), 40 * PASO_FLECHA));
        QVERIFY(p[0] < S[0]);
    }

    void moverAlArcoDentroDelTramo()
    {
        ArcoPrueba a;
        a.Ubicar(0, 0.2f);
        // Copied by value because the move below changes the section point in place.
        const float c[2] = {a.seccion.punto_seccion[0], a.seccion.punto_seccion[1]};
        float obj[3] = {c[0] + 0.03f, c[1] - 0.02f, 0.1f};
        // The unit direction of a slope of 0.5, about (0.894, 0.447). A step of 0.005 adds about
        // (0.0045, 0.0022).
        const float d[2] = {float(2 / std::sqrt(5.0)), float(1 / std::sqrt(5.0))};
        QVERIFY(MoverAlArco(a.arco, a.seccion, obj, +1));
        QVERIFY(Cerca(a.seccion.punto_seccion[0], c[0] + 0.005f * d[0]));
        QVERIFY(Cerca(a.seccion.punto_seccion[1], c[1] + 0.005f * d[1]));
        // The object moves by the same vector as the section point, so its offset of (0.03, -0.02)
        // is unchanged within a straight segment.
        QVERIFY(Cerca(obj[0], c[0] + 0.03f + 0.005f * d[0]) && Cerca(obj[1], c[1] - 0.02f + 0.005f * d[1]));
        QCOMPARE(obj[2], 0.1f);
        QCOMPARE(a.seccion.segmento_seccion[0], 0);
        // The section line follows the point.
        DatosLineaSeccion s = a.seccion;
        // The line is recomputed on a copy and compared, which would expose a move that shifted
        // the point but left the old line ends behind.
        CalcularLineaSeccion(a.arco, s);
        QVERIFY(Cerca(s.extremos_seccion[0][0], a.seccion.extremos_seccion[0][0]));
    }

    void moverAlArcoCambiaDeTramo_data()
    {
        QTest::addColumn<int>("sentido");
        QTest::newRow("left onto the first segment") << -1;
        QTest::newRow("right onto the second segment") << +1;
    }
    void moverAlArcoCambiaDeTramo()
    {
        // 0.003 along the segment from the common point, then one step towards it.
        QFETCH(int, sentido);
        ArcoPrueba a;
        const int desde = sentido < 0 ? 1 : 0;
        const float largo = std::sqrt(0.5f * 0.5f + 0.25f * 0.25f);
        // A step is 0.005 and the common point only 0.003 away, so one step has to cross onto the
        // other segment.
        a.Ubicar(desde, sentido < 0 ? 0.003f : largo - 0.003f);
        const float m = desde == 0 ? 0.5f : -0.5f;
        const float m2 = -m;
        const float o[2] = {0.02f, 0.05f};
        float obj[3] = {a.seccion.punto_seccion[0] + o[0], a.seccion.punto_seccion[1] + o[1], 0.4f};
        QVERIFY(MoverAlArco(a.arco, a.seccion, obj, sentido));
        // The index pair moves together, from (0, 1) to (1, 2) or back, and must stay consecutive.
        QCOMPARE(a.seccion.segmento_seccion[0], 1 - desde);
        QCOMPARE(a.seccion.segmento_seccion[1], 2 - desde);
        // The common point of the two segments, 0.0001 x (1, m) beyond it, m the old slope.
        const float esperado[2] = {0.0f + sentido * 0.0001f, 0.25f + sentido * 0.0001f * m};
        QVERIFY(Cerca(a.seccion.punto_seccion[0], esperado[0]));
        QVERIFY(Cerca(a.seccion.punto_seccion[1], esperado[1]));
        // The offset turns with the arch direction.
        float girado[2] = {o[0], o[1]};
        // Going right the direction swings by about -53.13 degrees, with cosine 0.6 and sine -0.8,
        // so the offset (0.02, 0.05) becomes (0.052, 0.014). Without this turn the object would
        // change its place relative to the arch.
        Girar2D(girado, std::atan(double(m2)) - std::atan(double(m)));
        QVERIFY(Cerca(obj[0], esperado[0] + girado[0]));
        QVERIFY(Cerca(obj[1], esperado[1] + girado[1]));
        QCOMPARE(obj[2], 0.4f);
    }

    void moverAlArcoEnLosExtremosNoHaceNada_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("right past the last point") << 0;
        QTest::newRow("left before the first point") << 1;
        QTest::newRow("no section") << 2;
        QTest::newRow("one arch point") << 3;
        QTest::newRow("segment index out of range") << 4;
        QTest::newRow("no arch points") << 5;
    }
    void moverAlArcoEnLosExtremosNoHaceNada()
    {
        QFETCH(int, caso);
        ArcoPrueba a;
        const float largo = std::sqrt(0.5f * 0.5f + 0.25f * 0.25f);
        // Case 0 sits 0.003 before the last point and steps right; the others sit 0.003 after the
        // first and step left. The faults are applied afterwards because placing the point needs a
        // valid arch.
        a.Ubicar(caso == 0 ? 1 : 0, caso == 0 ? largo - 0.003f : 0.003f);
        if (caso == 2)
            a.seccion.seccion_definida = false;
        if (caso == 3)
            a.arco.ctd_ptos = 1;
        if (caso == 4)
            a.seccion.segmento_seccion[0] = 2;
        if (caso == 5)
            a.arco.ctd_ptos = 0;
        const DatosLineaSeccion antes = a.seccion;
        float obj[3] = {0.1f, 0.2f, 0.3f};
        QVERIFY(!MoverAlArco(a.arco, a.seccion, obj, caso == 0 ? +1 : -1));
        // The whole structure is compared, so a refusal that had already altered an index or a
        // line end would be noticed.
        QVERIFY(std::memcmp(&antes, &a.seccion, sizeof antes) == 0);
        QVERIFY(obj[0] == 0.1f && obj[1] == 0.2f && obj[2] == 0.3f);
    }

    void giroSobreExtremo_data()
    {
        QTest::addColumn<MarcoFlechas>("marco");
        QTest::addColumn<float>("m");
        QTest::addColumn<bool>("a");
        QTest::addColumn<bool>("b");
        // The slopes include a horizontal and a vertical arch, the two cases where the slope or
        // its perpendicular has no finite value. Together with two frames and three grabs this
        // makes 24 rows.
        const float n[] = {0.5f, -0.5f, 0.0f, SIN_VALOR};
        for (MarcoFlechas marco : {MarcoFlechas::Seccion, MarcoFlechas::Tangencial})
            for (float m : n)
                for (int g = 0; g < 3; ++g)
                    QTest::addRow("%s m=%g grab %s", marco == MarcoFlechas::Seccion ? "section" : "tangential",
                                  double(m), g == 0 ? "A" : g == 1 ? "B" : "both")
                        << marco << m << (g != 1) << (g != 0);
    }
    void giroSobreExtremo()
    {
        // The index g becomes two flags: 0 sets a alone, 1 sets b alone and 2 sets both.
        QFETCH(MarcoFlechas, marco);
        QFETCH(float, m);
        QFETCH(bool, a);
        QFETCH(bool, b);
        float n;
        if (IgualesFloat(m, SIN_VALOR))
            n = 0.0f;
        else
            n = IgualesFloat(m, 0.0f) ? SIN_VALOR : -1.0f / m;
        RegistroImplante r;
        const float p0[3] = {0.1f, 0.2f, 0.3f};
        const float e0[3] = {0.0f, 0.0f, 2.0f};   // not a unit vector: made one first
        std::memcpy(r.posicion, p0, sizeof p0);
        std::memcpy(r.eje, e0, sizeof e0);
        r.longitud = 10.0f;
        // The two tilts start at different nonzero values, so a change to the wrong one, or a
        // reset instead of an addition, shows up.
        r.inclinacion[0] = 4.0f;
        r.inclinacion[1] = -2.0f;
        const float escala = 0.01f;
        // Half the length in scene units: 0.5 x 10 x 0.01 = 0.05. End A is then at z 0.35 and end
        // B at 0.25.
        const float medio = 0.5f * r.longitud * escala;
        const float extremo_a[3] = {p0[0], p0[1], p0[2] + medio};
        const float extremo_b[3] = {p0[0], p0[1], p0[2] - medio};
        const float eje_unidad[3] = {0, 0, 1};

        // The object passed in refers to the record's own fields, so the results are read from r
        // afterwards.
        QVERIFY(GirarObjeto(ObjetoDe(r), marco, m, n, a, b, escala, -1));
        // The grabbed end stays; one end only turns by 1.5 degrees, both by 3.
        if (a != b) {
            const float* fijo = a ? extremo_a : extremo_b;
            const float lado = a ? 1.0f : -1.0f;
            // End A lies along +axis from the centre and B along -axis. The end is rebuilt from
            // the new centre and axis, so both must have changed consistently for it to stay put.
            for (int i = 0; i < 3; ++i)
                QVERIFY(Cerca(r.posicion[i] + lado * r.eje[i] * medio, fijo[i]));
        }
        QVERIFY(std::fabs(Angulo(eje_unidad, r.eje) - (a && b ? 0.0 : 1.5)) < 1e-3);
        // The turn is about the frame's horizontal direction: the axis keeps its component
        // along it.
        const float pend = marco == MarcoFlechas::Seccion ? m : n;
        const float dir[3] = {IgualesFloat(pend, SIN_VALOR) ? 0.0f : 1.0f, IgualesFloat(pend, SIN_VALOR) ? 1.0f : pend, 0};
        // The axis starts vertical, at right angles to this direction, and a turn about it keeps
        // the product at zero. The vector needs no unit length for that.
        QVERIFY(Cerca(float(ProductoEscalar(r.eje, dir)), 0.0f));
        // The section frame records its turn in tilt 0 and the tangential frame in tilt 1; the
        // other must not change.
        const int k = marco == MarcoFlechas::Seccion ? 0 : 1;
        if (a != b)
            QVERIFY(Cerca(std::fabs(r.inclinacion[k] - (k == 0 ? 4.0f : -2.0f)), 1.5f));
        QCOMPARE(r.inclinacion[1 - k], k == 0 ? -2.0f : 4.0f);

        if (a && b) {
            // Both ends: the two swings cancel in the axis and the tilt; the object shifts.
            QVERIFY(Cerca(r.inclinacion[k], k == 0 ? 4.0f : -2.0f));
            return;
        }
        // Shift+Right undoes Shift+Left.
        QVERIFY(GirarObjeto(ObjetoDe(r), marco, m, n, a, b, escala, +1));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(Cerca(r.posicion[i], p0[i]));
            QVERIFY(Cerca(r.eje[i], eje_unidad[i]));
        }
        QVERIFY(Cerca(r.inclinacion[0], 4.0f) && Cerca(r.inclinacion[1], -2.0f));
    }

    void sentidoDelGiro()
    {
        // Shift+Left on an upright implant taken at A, arch slope 0.5: in the section frame
        // the axis turns about (1, 0.5) towards (1, -2); in the tangential frame about the
        // section direction (1, -2) towards (2, 1).
        for (MarcoFlechas marco : {MarcoFlechas::Seccion, MarcoFlechas::Tangencial}) {
            RegistroImplante r;
            r.eje[2] = 1.0f;
            r.longitud = 10.0f;
            QVERIFY(GirarObjeto(ObjetoDe(r), marco, 0.5f, -2.0f, true, false, 0.01f, -1));
            // The horizontal part of a unit axis tilted by 1.5 degrees is sin(1.5) = 0.0262.
            // Divided by the length of (1, -2), which is the square root of 5, this gives 0.0117,
            // so the section case expects about (0.0117, -0.0234).
            const float s = float(std::sin(1.5 * M_PI / 180.0) / std::sqrt(5.0));
            const float esperado[2] = {marco == MarcoFlechas::Seccion ? s : 2 * s,
                                       marco == MarcoFlechas::Seccion ? -2 * s : s};
            // The signs are compared here as well as the sizes, which fixes the direction of the
            // turn and not just its amount.
            QVERIFY2(Cerca(r.eje[0], esperado[0], 1e-4f) && Cerca(r.eje[1], esperado[1], 1e-4f),
                     qPrintable(QStringLiteral("%1 %2").arg(r.eje[0]).arg(r.eje[1])));
        }
    }

    void giroSinAgarreNiEje()
    {
        RegistroClip c;
        c.eje[2] = 1.0f;
        c.longitud = 8.0f;
        const RegistroClip antes = c;
        // No grabbed end means no pivot, so the call is refused and the clip stays unchanged. The
        // next call does the same for a missing frame.
        QVERIFY(!GirarObjeto(ObjetoDe(c), MarcoFlechas::Seccion, 0.5f, -2.0f, false, false, 0.01f, 1));
        QVERIFY(std::memcmp(&antes, &c, sizeof c) == 0);
        QVERIFY(!GirarObjeto(ObjetoDe(c), MarcoFlechas::Ninguno, 0.5f, -2.0f, true, false, 0.01f, 1));
        // A zero axis cannot be made a unit vector. The call must be refused before dividing by
        // its length, or NaN would spread into the position.
        c.eje[2] = 0.0f;
        QVERIFY(!GirarObjeto(ObjetoDe(c), MarcoFlechas::Tangencial, 0.5f, -2.0f, true, true, 0.01f, 1));
        for (float v : c.posicion)
            QVERIFY(std::isfinite(v));
    }

    // --- menu texts ---
    void textosMenu()
    {
        QCOMPARE(ReemplazarNumero(QStringLiteral("Borrar Implante #%d"), 3), QStringLiteral("Borrar Implante #3"));
        // Just the first placeholder is replaced, so a second one stays in the text as it is; a
        // text without any comes back unchanged.
        QCOMPARE(ReemplazarNumero(QStringLiteral(" Delete pin #%d of %d"), 12), QStringLiteral(" Delete pin #12 of %d"));
        QCOMPARE(ReemplazarNumero(QStringLiteral("Salir"), 1), QStringLiteral("Salir"));

        // Zero-filling makes the text fields empty strings, so row 3 has nothing but its code when
        // it is used below.
        FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES] = {};
        std::strcpy(tabla[2].diametro, "3.75");
        std::strcpy(tabla[2].longitud, "11.5");
        std::strcpy(tabla[2].marca, "Marca");
        std::strcpy(tabla[2].codigo_buje, "1x");
        std::strcpy(tabla[2].marca_linea, "Línea A");
        std::strcpy(tabla[3].codigo_buje, "9");
        const QString o = QStringLiteral("Ocultar implante"), m = QStringLiteral("Mostrar implante"),
                      b = QStringLiteral("Buje");
        // The first argument is the number shown and the third is the table row; they are
        // independent. Code 1x puts the letter M after the sleeve word.
        QCOMPARE(EntradaVisibilidad(8, true, 2, tabla, o, m, b),
                 QStringLiteral("#8  Ocultar implante  (3.75x11.5 Marca Buje M Línea A)"));
        QCOMPARE(EntradaVisibilidad(1, false, 2, tabla, o, m, b),
                 QStringLiteral("#1  Mostrar implante  (3.75x11.5 Marca Buje M Línea A)"));
        // Empty fields keep their separators. Code 9 yields a blank in place of the letter, which
        // with the spaces around it makes three before the closing bracket.
        QCOMPARE(EntradaVisibilidad(2, true, 3, tabla, o, m, b), QStringLiteral("#2  Ocultar implante  (x  Buje   )"));
        // Row -1 and, below, a row equal to the table size are both outside the table, so the
        // brackets stay empty and the table is not read.
        QCOMPARE(EntradaVisibilidad(3, true, -1, tabla, o, m, b), QStringLiteral("#3  Ocultar implante  ()"));
        QCOMPARE(EntradaVisibilidad(3, true, CTD_FILAS_IMPLANTES, tabla, o, m, b),
                 QStringLiteral("#3  Ocultar implante  ()"));
    }
};

// Runs the checks without creating an application object, which suffices because no event loop or
// widget is used. The moc output is included afterwards since the class with Q_OBJECT is defined
// in this source file, not in a header.
QTEST_APPLESS_MAIN(TestNavegacion)
#include "test_navegacion.moc"
