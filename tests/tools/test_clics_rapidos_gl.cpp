// Quick clicks on the loaded workspace, sent as Qt delivers them: the tools that take points by
// clicks (arch points, nerve marks, a measurement) count every click, the ones that come as
// double clicks too.
#include <QtTest>

#include <cmath>

#include "escena_vistas.h"
#include "tools/herramienta_arco.h"
#include "views/glwidget.h"

namespace {

// Left clicks at `puntos` as Qt delivers clicks that each follow the last within the
// double-click interval (400 ms; say 0.3 s apart): every second press comes as a double click.
void ClicsRapidos(GLWidget* v, const QVector<QPoint>& puntos)
{
    for (int k = 0; k < puntos.size(); ++k) {
        if (k % 2 == 0)
            QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, puntos[k]);
        else
            QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, puntos[k]);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, puntos[k]);
    }
}

QPoint Fraccion(GLWidget* v, double fx, double fy)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    return QPoint(int(fx * ancho), int(fy * alto));
}

} // namespace

class TestClicsRapidosGL : public QObject
{
    Q_OBJECT

private slots:
    // Quick clicks of the tools that take points by clicks: each click counts, the ones Qt
    // delivers as double clicks too.
    void cadaClicCuenta_data()
    {
        QTest::addColumn<int>("herramienta");   // 0 arch points, 1 nerve marks, 2 a measurement
        QTest::addColumn<int>("clics");
        QTest::addColumn<int>("esperados");
        QTest::newRow("arco en la axial: siete puntos") << 0 << 7 << 7;
        QTest::newRow("nervio en la seccion: cuatro marcas") << 1 << 4 << 4;
        QTest::newRow("medicion en la axial: dos puntos, una medida") << 2 << 2 << 1;
    }
    void cadaClicCuenta()
    {
        QFETCH(int, herramienta);
        QFETCH(int, clics);
        QFETCH(int, esperados);
        EscenaVistas e;
        QVERIFY(e.cargado && e.Mostrar());
        Window* w = e.w;
        GLWidget* v = herramienta == 1 ? w->glWidgetSeccion : w->glWidgetAxial;
        RespondedorMensajes mensajes;
        RespondedorMenus menus;
        QVector<QPoint> puntos;
        for (int k = 0; k < clics; ++k) {
            // Left to right along an arch, or along the cross-section at two heights.
            const double fx = 0.2 + 0.6 * k / qMax(1, clics - 1);
            const double fy = herramienta == 1 ? 0.4 + 0.1 * (k % 2) : 0.4 + 0.3 * (fx - 0.5) * (fx - 0.5);
            puntos << Fraccion(v, fx, fy);
        }
        if (herramienta == 0) {
            v->ReiniciarPoligonal();
            v->Poligonal();
            // Each point is a new one the tool takes: far enough from the last, the polygon's
            // handle and the section centre.
            for (int k = 1; k < clics; ++k)
                QVERIFY(PosicionEnVista(v, puntos[k]).x - PosicionEnVista(v, puntos[k - 1]).x > HUECO_PUNTO_NUEVO);
            for (const QPoint& p : puntos)
                QVERIFY(std::hypot(PosicionEnVista(v, p).x - ASA_POLIGONAL_X, PosicionEnVista(v, p).y - ASA_POLIGONAL_Y) >
                        2 * RADIO_PUNTO_ARCO);
        } else if (herramienta == 1) {
            mensajes.responder(1);
            w->CambiobotNervio_Izq();
            QVERIFY(v->nervio_izq_activo && w->punto_seccion[0] > 0.0f);
            menus.responder(1, clics);   // where the section crosses the nerve: "after the last mark"
        } else {
            v->PonerModoMedicion();
            QVERIFY(v->estado_medicion > 0);
        }
        const int antes = herramienta == 2 ? w->ctd_mediciones : 0;
        ClicsRapidos(v, puntos);
        if (herramienta == 0) {
            QCOMPARE(w->ctd_ptos, esperados);
            for (int k = 0; k < clics; ++k)
                QCOMPARE(w->poligonal[k][0], PosicionEnVista(v, puntos[k]).x);
        } else if (herramienta == 1) {
            QCOMPARE(v->ctd_marcas_nervio[0], esperados);
        } else {
            QCOMPARE(w->ctd_mediciones - antes, esperados);
            QCOMPARE(v->estado_medicion, 0);
        }
    }
};

DV_QTEST_MAIN_GL(TestClicsRapidosGL)
#include "test_clics_rapidos_gl.moc"
