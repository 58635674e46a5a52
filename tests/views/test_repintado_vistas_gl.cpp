// What a view repaints and rebuilds, on the synthetic project with its objects: a click that
// moves the cross-section repaints each view whose picture changes once and no other, and
// rebuilds only the geometry of the views that show the section's neighbourhood; the main view
// draws reduced while it moves and exactly as before at rest.
#include <QtTest>

#include <vector>

#include "cuadros_prueba.h"
#include "escena_objetos.h"
#include "views/marco_dibujo.h"

class TestRepintadoVistasGL : public QObject
{
    Q_OBJECT

private slots:
    void factorReduccion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("paso");
        QTest::addColumn<int>("reduccion");
        QTest::addColumn<int>("factor");
        QTest::newRow("main view moving") << 4 << 0.004f << 2 << 2;
        QTest::newRow("main view at rest") << 4 << 0.002f << 2 << 1;
        QTest::newRow("reduction off") << 4 << 0.004f << 1 << 1;
        QTest::newRow("reduction of no use") << 4 << 0.004f << 0 << 1;
        QTest::newRow("cross-section view moving") << 8 << 0.004f << 2 << 1;
    }


    void factorReduccion()
    {
        QFETCH(int, tipo);
        QFETCH(float, paso);
        QFETCH(int, reduccion);
        QFETCH(int, factor);
        QCOMPARE(FactorReduccion(tipo, paso, 0.002f, reduccion), factor);
        int a = 0, b = 0;
        TamanoReducido(653, 548, factor, &a, &b);
        QCOMPARE(a, (653 + factor - 1) / factor);
        QCOMPARE(b, (548 + factor - 1) / factor);
        TamanoReducido(0, 1, 3, &a, &b);
        QCOMPARE(a, 1);
        QCOMPARE(b, 1);
    }

    // A click in the axial view moves the cross-section: the five planning views, whose
    // pictures all show the section, paint once each; only the tangential and cross-section
    // views rebuild their geometry. The same frames again rebuild nothing, strokes included.
    void clicEnLaAxial()
    {
        EscenaObjetos e;
        QVERIFY(e.listo);
        Window* w = e.w;
        const std::vector<GLWidget*> vistas = e.Planificacion();
        std::vector<ContadorPintadas> contadores(vistas.size());
        std::vector<ContadorPintadas*> punteros;
        for (size_t i = 0; i < vistas.size(); ++i) {
            vistas[i]->installEventFilter(&contadores[i]);
            punteros.push_back(&contadores[i]);
            vistas[i]->update();
        }
        Asentar(punteros);
        auto armadas = [&vistas]() {
            std::vector<int> n;
            for (GLWidget* v : vistas)
                n.push_back(v->geometrias_armadas);
            return n;
        };
        auto trazos = [&vistas]() {
            std::vector<int> n;
            for (GLWidget* v : vistas)
                n.push_back(v->trazos_armados);
            return n;
        };
        QVERIFY(!w->modo_poligonal);
        const float antes = w->punto_seccion[0];
        const std::vector<int> armadas_antes = armadas();
        for (ContadorPintadas& c : contadores)
            c.n = 0;
        const QPoint clic = PixelDeVista(w->glWidgetAxial, e.proyecto.x_seccion + 0.3f, e.proyecto.y_arco).toPoint();
        QTest::mouseClick(w->glWidgetAxial, Qt::LeftButton, Qt::NoModifier, clic);
        Asentar(punteros);
        QVERIFY(w->punto_seccion[0] != antes);
        const std::vector<int> armadas_clic = armadas();
        const std::vector<int> trazos_clic = trazos();
        for (size_t i = 0; i < vistas.size(); ++i) {
            QVERIFY2(contadores[i].n == 1, qPrintable(QStringLiteral("view %1 painted %2 times")
                                                           .arg(vistas[i]->tipo_vista)
                                                           .arg(contadores[i].n)));
            const bool sigue_seccion =
                vistas[i]->tipo_vista == VISTA_TANGENCIAL || vistas[i]->tipo_vista == VISTA_SECCION;
            QVERIFY2((armadas_clic[i] > armadas_antes[i]) == sigue_seccion,
                     qPrintable(QStringLiteral("view %1").arg(vistas[i]->tipo_vista)));
        }

        // Nothing changed: the same frames rebuild nothing.
        for (GLWidget* v : vistas)
            v->update();
        Asentar(punteros);
        QCOMPARE(armadas(), armadas_clic);
        QCOMPARE(trazos(), trazos_clic);
        for (size_t i = 0; i < vistas.size(); ++i)
            vistas[i]->removeEventFilter(&contadores[i]);
    }

    // While it moves the main view draws reduced and scaled up; at rest its picture is exactly
    // the one drawn before the move.
    void reducidaEnMovimiento()
    {
        EscenaObjetos e;
        QVERIFY(e.listo);
        GLWidget* p = e.w->glWidgetPrincipal;
        QCOMPARE(p->paso_cortes, paso_cortes_fino);
        const QImage reposo = p->grabFramebuffer();
        p->paso_cortes = paso_cortes_grueso;
        const QImage reducida = p->grabFramebuffer();
        p->reduccion_en_movimiento = 1;
        const QImage completa = p->grabFramebuffer();
        p->reduccion_en_movimiento = 2;
        QCOMPARE(reducida.size(), reposo.size());
        QVERIFY(reducida != completa);
        // The reduced frame is the full one scaled: the same picture, softer.
        const QImage a = reducida.convertToFormat(QImage::Format_RGB32);
        const QImage b = completa.convertToFormat(QImage::Format_RGB32);
        qint64 diferencia = 0, brillo = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                diferencia += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
                brillo += qGray(b.pixel(x, y));
            }
        QVERIFY(brillo > 0);
        QVERIFY2(diferencia < brillo / 2, qPrintable(QStringLiteral("%1 of %2").arg(diferencia).arg(brillo)));
        p->paso_cortes = paso_cortes_fino;
        QCOMPARE(p->grabFramebuffer(), reposo);
    }
};

DV_QTEST_MAIN_GL(TestRepintadoVistasGL)
#include "test_repintado_vistas_gl.moc"
