// The view's arch and section operations on a real workspace: they read and write the
// Window's records, use the view's own box, nerves and kind, and report a failed placement.
#include <QtTest>

#include "entorno_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Lays a four-point arch and a section at the midpoint of its first segment, between (-0.4, -0.4)
// and (0, 0), reaching 0.3 to each side. It writes the records directly and leaves
// extremos_seccion alone, so a test that reads the line's ends calls CalcularLineaSeccion first.
void PonerArco(Window* w)
{
    const float puntos[4][2] = {{-0.4f, -0.4f}, {0.0f, 0.0f}, {0.4f, 0.0f}, {0.8f, 0.4f}};
    w->ctd_ptos = 4;
    for (int i = 0; i < 4; ++i) {
        w->poligonal[i][0] = puntos[i][0];
        w->poligonal[i][1] = puntos[i][1];
    }
    w->seccion_definida = true;
    w->punto_seccion[0] = -0.2f;
    w->punto_seccion[1] = -0.2f;
    w->segmento_seccion[0] = 0;
    w->segmento_seccion[1] = 1;
    w->semilargo_seccion[0] = 0.3f;
    w->semilargo_seccion[1] = 0.3f;
}

}  // namespace

class TestArcoVista : public QObject {
    Q_OBJECT

private slots:
    void ubicarSeccion_data()
    {
        // QFETCH asks for these exact types and the rows must stream them, hence the char literals
        // and the f suffixes.
        QTest::addColumn<char>("idioma");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<QString>("titulo");  // empty: placed, no message
        QTest::addColumn<QString>("texto");
        // (0.2, 0.3) has a perpendicular foot on two segments: (0.2, 0) on segment 1-2, 0.3 away,
        // and (0.45, 0.05) on segment 2-3, about 0.354 away. The row expects the nearer one.
        QTest::newRow("implant on the arch") << 'E' << false << 0.2f << 0.3f << QString() << QString();
        QTest::newRow("pin on the arch") << 'I' << true << 0.2f << 0.3f << QString() << QString();
        // The point (0.2, 2.5) does have a foot on segment 1-2, at (0.2, 0), but 2.5 away, so this
        // row fails on distance.
        QTest::newRow("implant far away, Spanish")
            << 'E' << false << 0.2f << 2.5f << QStringLiteral("Dentivox tiene un problema")
            << QStringLiteral("Falla en posicionar un plano de sección");
        QTest::newRow("pin far away, Spanish")
            << 'E' << true << 0.2f << 2.5f << QStringLiteral("Dentivox tiene un problema")
            << QStringLiteral("Falla en posicionar un plano de sección.");
        // The point (1.5, 0) lies past the arch's last point, with no perpendicular foot on any of
        // the three segments.
        QTest::newRow("implant far away, English")
            << 'I' << false << 1.5f << 0.0f << QStringLiteral("Dentivox has a problem")
            << QStringLiteral("Failure in positioning the cross-sectional plane");
        // The final full stop moves between title and text from row to row, so each row spells out
        // both strings; the comparison trims only outer blanks.
        QTest::newRow("pin far away, English")
            << 'I' << true << 1.5f << 0.0f << QStringLiteral("Dentivox has a problem.")
            << QStringLiteral("Failure in positioning the cross-sectional plane");
    }

    void ubicarSeccion()
    {
        QFETCH(char, idioma);
        QFETCH(bool, pin);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        // Declared before the main window, so that it is destroyed after it.
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        // A failed QVERIFY returns here, before the workspace pointer is used.
        QVERIFY(ventana.ArranqueCorrecto());
        Window* w = ventana.espacio_trabajo;
        PonerArco(w);
        GLWidget vista(VISTA_SECCION, w);
        vista.CalcularLineaSeccion();
        // Kept to show that a failed placement leaves the section line where it was.
        const float extremo_antes[2] = {w->extremos_seccion[0][0], w->extremos_seccion[0][1]};
        if (pin) {
            w->clips[3].posicion[0] = x;
            w->clips[3].posicion[1] = y;
        } else {
            w->implantes[5].posicion[0] = x;
            w->implantes[5].posicion[1] = y;
        }

        // Armed in every row: an unexpected message is answered and counted, not left modal.
        RespondedorMensajes r;
        r.responder(1);
        if (pin)
            vista.UbicarSeccionEnPin(3);
        else
            vista.UbicarSeccionEnImplante(5);

        if (titulo.isEmpty()) {
            QCOMPARE(r.mostrados, 0);
            QCOMPARE(w->punto_seccion[0], 0.2f);
            // QCOMPARE tolerates a relative error only, so against zero the value must be exactly
            // 0; both ends of segment 1-2 have y = 0.
            QCOMPARE(w->punto_seccion[1], 0.0f);
            QCOMPARE(w->segmento_seccion[0], 1);
            QCOMPARE(w->segmento_seccion[1], 2);
            // The section is perpendicular to the horizontal segment 1-2, so its first end lies
            // 0.3 above y = 0.
            QVERIFY(qAbs(w->extremos_seccion[0][1] - 0.3f) < 1e-6f);
        } else {
            QCOMPARE(r.mostrados, 1);
            QCOMPARE(r.titulos.value(0).trimmed(), titulo);
            QCOMPARE(r.textos.value(0).trimmed(), texto);
            QCOMPARE(w->punto_seccion[0], -0.2f);
            QCOMPARE(w->segmento_seccion[0], 0);
            QCOMPARE(w->extremos_seccion[0][0], extremo_antes[0]);
            QCOMPARE(w->extremos_seccion[0][1], extremo_antes[1]);
        }
    }

    // Each view answers with its own box, nerves and kind.
    void datosDeLaVista()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        QVERIFY(ventana.ArranqueCorrecto());
        Window* w = ventana.espacio_trabajo;
        PonerArco(w);
        GLWidget panoramica(VISTA_PANORAMICA, w);
        panoramica.caja_volumen[0] = -0.5f;
        panoramica.caja_volumen[3] = 1.5f;
        const float xp = panoramica.PosicionPanoramicaDelCorte();
        QVERIFY(xp > -0.5f && xp < 1.5f);
        float px = 0, py = 0;
        // A wrong segment on purpose: the 0 checked below can then only have been written by the
        // call.
        w->segmento_seccion[0] = 2;
        QCOMPARE(panoramica.PuntoCurvaDesdePanoramica(xp, &px, &py), 1);
        // The panoramic position maps back to the section point it came from, (-0.2, -0.2).
        QVERIFY(qAbs(px + 0.2f) < 1e-5f && qAbs(py + 0.2f) < 1e-5f);
        QCOMPARE(w->segmento_seccion[0], 0);

        GLWidget seccion(VISTA_SECCION, w);
        seccion.ctd_marcas_nervio[1] = 2;  // x < 0: the right nerve
        // The sums x + y are -0.2 and -0.5, on either side of the plane's -0.4, so the nerve
        // crosses it once, two thirds of the way along, near (-0.133, -0.267).
        const float marcas[2][3] = {{-0.3f, 0.1f, 0.0f}, {-0.05f, -0.45f, 0.0f}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                seccion.marcas_nervio[1][i][j] = marcas[i][j];
        float puntos[2][3];
        int ctd = 0;
        // No segment has index -1, so the 0 below proves that the call recorded the crossing.
        w->segmento_cruce_nervio[0] = -1;
        QVERIFY(seccion.InterseccionSeccionNervio(puntos, &ctd));
        QCOMPARE(ctd, 1);
        QCOMPARE(w->segmento_cruce_nervio[0], 0);
        QVERIFY(qAbs(puntos[0][0] + puntos[0][1] + 0.4f) < 1e-5f);  // on the plane x + y = -0.4
        QVERIFY(!panoramica.InterseccionSeccionNervio(puntos, &ctd));  // that view has no nerve

        float ancho = 0, alto = 0;
        seccion.TamanoVista(&ancho, &alto);
        QCOMPARE(ancho, float(w->tamano_vista[4][0]));
        QCOMPARE(alto, float(w->tamano_vista[4][1]));
        // The same view now takes its size from row 0 of tamano_vista instead of row 4.
        seccion.en_area_principal = true;
        seccion.TamanoVista(&ancho, &alto);
        QCOMPARE(ancho, float(w->tamano_vista[0][0]));
        QCOMPARE(alto, float(w->tamano_vista[0][1]));
    }
};

DV_QTEST_MAIN(TestArcoVista)
#include "test_arco_vista.moc"
