// The wheel on a loaded workspace, with real events: the arch steps it starts in the planning
// views, and the zoom through the bar a view carries.
#include "teclado_prueba.h"

// No check here looks at a picture: the views' drawing is held, so events draw no frame.
inline void Sostener(Escena& e)
{
    e.w->glWidgetPrincipal->dibujo_habilitado = false;
}

class TestRuedaGL : public QObject
{
    Q_OBJECT

    EscenaComun comun;

private slots:
    void cleanupTestCase() { comun.Soltar(); }

    // --- wheel ---
    void ruedaPasaElArcoAlReloj_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("paso");
        QTest::newRow("panoramic") << 1 << false << false << 8;
        QTest::newRow("panoramic, control") << 1 << true << false << 1;
        QTest::newRow("panoramic, shift") << 1 << false << true << 200;
        QTest::newRow("panoramic, both") << 1 << true << true << 25;
        QTest::newRow("axial") << 2 << false << false << 8;
        QTest::newRow("main") << 0 << false << false << 8;
    }
    void ruedaPasaElArcoAlReloj()
    {
        QFETCH(int, vista);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        QFETCH(int, paso);
        Escena& e = comun.Tomar();
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        GLWidget* v = w->vistas[vista];
        e.ImplanteEnSeccion();
        if (control)
            Modificador(v, Qt::Key_Control, true);
        if (shift)
            Modificador(v, Qt::Key_Shift, true);
        QSignalSpy atendido(w, &Window::RelojAtendido);
        const int escala = w->escala_panoramica;
        // The current point at the middle of the first segment: the step stays inside it.
        w->segmento_seccion[0] = 0;
        w->segmento_seccion[1] = 1;
        const float ancho = w->poligonal[1][0] - w->poligonal[0][0];
        const float x0 = 0.5f * (w->poligonal[0][0] + w->poligonal[1][0]);
        w->punto_seccion[0] = x0;
        Rueda(v, QPoint(0, 120), Qt::NoButton);
        QCOMPARE(w->paso_reloj, paso);
        QCOMPARE(w->estado_reloj, 1);
        QCOMPARE(w->implante_seleccionado, 0);
        QVERIFY(atendido.wait(2000));
        QCOMPARE(atendido.first().first().toInt(), 1);
        QCOMPARE(w->estado_reloj, 0);
        QCOMPARE(w->escala_panoramica, escala);
        QVERIFY2(std::fabs(w->punto_seccion[0] - (x0 + float(paso) / 500.0f * ancho)) < 1e-5f,
                 qPrintable(QString::number(w->punto_seccion[0])));
        QCOMPARE(w->segmento_seccion[0], 0);
        Modificador(v, Qt::Key_Control, false);
        Modificador(v, Qt::Key_Shift, false);
    }

    void ruedaFueraDeLasVistasDePlanificacion()
    {
        // Views other than 4 to 8 do not step the arch (nor stop a held rotation repeat).
        Escena e;
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        for (GLWidget* v : {w->glWidgetPaciente, w->glWidgetElemento, w->glWidgetAreaXY, w->glWidgetAreaXZ}) {
            w->estado_reloj = 3;
            w->paso_reloj = 77;
            Rueda(v, QPoint(0, 120), Qt::NoButton);
            QCOMPARE(w->estado_reloj, 3);
            QCOMPARE(w->paso_reloj, 77);
        }
        w->estado_reloj = 0;
        // No whole step: nothing at all.
        Rueda(w->glWidgetPanoramica, QPoint(4, 7), Qt::NoButton);
        QCOMPARE(w->paso_reloj, 77);
    }

    void ruedaDerechaConShiftEnAxial()
    {
        // Right button and Shift in the axial view change the section's half-lengths (the arch
        // tool's op 6); they zoom nothing.
        Escena e;
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        GLWidget* a = w->glWidgetAxial;
        Modificador(a, Qt::Key_Shift, true);
        const int escala = w->escala_axial;
        w->semilargo_seccion[0] = 0.2f;
        w->semilargo_seccion[1] = 0.15f;
        Rueda(a, QPoint(0, 120), Qt::RightButton);
        // Both take the first one's value plus 8/1000.
        QVERIFY(std::fabs(w->semilargo_seccion[0] - 0.208f) < 1e-6f);
        QVERIFY(std::fabs(w->semilargo_seccion[1] - 0.208f) < 1e-6f);
        Rueda(a, QPoint(0, -120), Qt::RightButton);
        QVERIFY(std::fabs(w->semilargo_seccion[0] - 0.2f) < 1e-6f);
        QVERIFY(std::fabs(w->semilargo_seccion[1] - 0.2f) < 1e-6f);
        QCOMPARE(w->escala_axial, escala);
        QCOMPARE(a->escala, escala);
        QCOMPARE(w->estado_reloj, 0);
        // Elsewhere right and Shift do nothing.
        GLWidget* p = w->glWidgetPanoramica;
        Modificador(p, Qt::Key_Shift, true);
        const int ep = w->escala_panoramica;
        Rueda(p, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(w->escala_panoramica, ep);
    }

    void ruedaDerechaAcerca_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<int>("intercambio");   // view swapped into the main area first, 0 none
        QTest::addColumn<int>("delta_x");
        QTest::addColumn<int>("delta_y");
        for (int vista = 0; vista < 5; ++vista) {
            QTest::addRow("view %d in", vista) << vista << 0 << 0 << 120;
            QTest::addRow("view %d out", vista) << vista << 0 << 0 << -120;
        }
        QTest::newRow("horizontal only zooms out") << 3 << 0 << 120 << 0;
        QTest::newRow("axial swapped up: axial") << 2 << 2 << 0 << 120;
        QTest::newRow("axial swapped up: main") << 0 << 2 << 0 << 120;
        QTest::newRow("section swapped up: section") << 4 << 4 << 0 << -120;
        QTest::newRow("section swapped up: main") << 0 << 4 << 0 << 120;
        QTest::newRow("tangential swapped up: panoramic") << 1 << 3 << 0 << 120;
    }
    void ruedaDerechaAcerca()
    {
        QFETCH(int, vista);
        QFETCH(int, intercambio);
        QFETCH(int, delta_x);
        QFETCH(int, delta_y);
        // A swap is not undone here: those rows take a workspace of their own.
        std::unique_ptr<Escena> propia(intercambio ? new Escena : nullptr);
        Escena& e = propia ? *propia : comun.Tomar();
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        if (intercambio == 2)
            w->glWidgetAxial->P2Cambio();
        else if (intercambio)
            w->vistas[intercambio]->P4Cambio();
        BarrerBorrados();
        GLWidget* v = w->vistas[vista];
        int* escalas[5] = {&w->escala_principal, &w->escala_panoramica, &w->escala_axial, &w->escala_tangencial,
                           &w->escala_seccion};
        // The bar the view carries: the 3D bar in the main area, its own bar at home, and the
        // main view carries the bar of the view swapped up.
        DisposicionBarra barra;
        if (w->posicion_vista[vista] == 0)
            barra = DisposicionBarra::Barra3D;
        else if (vista == 0)
            barra = intercambio == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
        else
            barra = vista == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
        const bool acercar = PasosRueda(delta_y) > 0;
        const int antes = *escalas[vista];
        int otras[5];
        float pasos[5];
        for (int i = 0; i < 5; ++i) {
            otras[i] = w->vistas[i]->escala;
            pasos[i] = w->vistas[i]->paso_cortes;
        }
        const int esperado = PasoZoom(barra, vista, antes, acercar);
        QVERIFY(esperado != antes);
        Rueda(v, QPoint(delta_x, delta_y), Qt::RightButton);
        const int despues = *escalas[vista];
        const int reloj = w->estado_reloj;
        int tras[5];
        for (int i = 0; i < 5; ++i)
            tras[i] = w->vistas[i]->escala;
        // The shared workspace back as it was for the next row.
        *escalas[vista] = antes;
        for (int i = 0; i < 5; ++i) {
            w->vistas[i]->escala = otras[i];
            w->vistas[i]->paso_cortes = pasos[i];
        }
        QCOMPARE(despues, esperado);
        QCOMPARE(tras[vista], esperado);
        QCOMPARE(reloj, 0);
        for (int i = 0; i < 5; ++i)
            if (i != vista)
                QCOMPARE(tras[i], otras[i]);
    }

    void ruedaDerechaEnVistasDeAcople()
    {
        Escena e;
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPaciente;
        p->setEscala(700);
        Rueda(p, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(p->escala, 720);
        GLWidget* el = w->glWidgetElemento;
        el->setEscala(11);
        Rueda(el, QPoint(0, -120), Qt::RightButton);
        QCOMPARE(el->escala, 10);
        Rueda(el, QPoint(0, -120), Qt::RightButton);
        QCOMPARE(el->escala, 10);
        // The framing views have no zoom of their own.
        const int antes = w->glWidgetAreaXY->escala;
        Rueda(w->glWidgetAreaXY, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(w->glWidgetAreaXY->escala, antes);
    }
};

DV_QTEST_MAIN_GL(TestRuedaGL)
#include "test_rueda_gl.moc"
