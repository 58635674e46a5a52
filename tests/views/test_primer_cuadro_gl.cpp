// A closed project leaves nothing on screen: the first frame each view shows of the next
// project, read back from the display as it is presented, holds nothing of the closed one.
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "capturas_prueba.h"
#include "entorno_prueba.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Bright pixels of `antes` that `luego` (same size) does not show alike: what only the closed
// project drew. Counts those of them `ahora` still shows into `quedan`.
int Propios(const QImage& antes, const QImage& luego, const QImage& ahora, int* quedan)
{
    int propios = 0;
    *quedan = 0;
    if (antes.size() != ahora.size() || antes.size() != luego.size())
        return 0;
    const auto cerca = [](QRgb a, QRgb b) { return qAbs(qGray(a) - qGray(b)) <= 8; };
    for (int y = 0; y < antes.height(); ++y)
        for (int x = 0; x < antes.width(); ++x)
            if (Claro(antes.pixel(x, y)) && !cerca(antes.pixel(x, y), luego.pixel(x, y))) {
                ++propios;
                *quedan += cerca(antes.pixel(x, y), ahora.pixel(x, y));
            }
    return propios;
}

} // namespace

class TestPrimerCuadro : public QObject
{
    Q_OBJECT

private slots:
    // Project A (a bright box, its arch and cuts through it) is shown, closed, and project B (all
    // dark, its arch and cuts elsewhere) opened in its place.
    void proyecto_cerrado_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::newRow("castellano") << 'E';
        QTest::newRow("ingles") << 'I';
    }
    void proyecto_cerrado()
    {
        QFETCH(char, idioma);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        ProyectoVistas a(entorno, w);
        QVERIFY(a.valido);
        QVERIFY(w->ActualizarEstadoProyecto());
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QTRY_VERIFY(!w->barra_progreso->isVisible());
        GLWidget* vistas[] = {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                              w->glWidgetSeccion};
        const std::vector<QOpenGLWidget*> todas(std::begin(vistas), std::end(vistas));
        QVERIFY(CuadrosAlDia(todas));
        QImage de_a[5];
        GuardarCaptura(EnPantalla(&ventana), QStringLiteral("primer_cuadro_%1_a").arg(QTest::currentDataTag()));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(vistas[i]->isVisible());
            QTRY_VERIFY((de_a[i] = EnPantalla(vistas[i]), Claros(de_a[i]) > 100));
        }

        // Closing ends here, whether the user saved or not.
        w->LiberarProyecto();
        for (GLWidget* v : vistas)
            QVERIFY(!v->isVisible());

        // The first frame presented with each view shown again.
        QImage primero[5];
        std::vector<QMetaObject::Connection> conexiones;
        for (int i = 0; i < 5; ++i)
            conexiones.push_back(QObject::connect(vistas[i], &QOpenGLWidget::frameSwapped, vistas[i],
                                                  [&primero, &vistas, i]() {
                                                      if (primero[i].isNull() && vistas[i]->isVisible()) {
                                                          primero[i] = EnPantalla(vistas[i]);
                                                          GuardarCaptura(EnPantalla(vistas[i]->window()),
                                                                         QStringLiteral("primer_cuadro_%1_%2")
                                                                             .arg(QTest::currentDataTag())
                                                                             .arg(i));
                                                      }
                                                  }));
        VolumenPrueba oscuro;
        oscuro.fondo = 0;
        oscuro.brillo = 0;
        const int caja[6] = {2, 10, 20, 28, 2, 8};
        std::copy(caja, caja + 6, oscuro.caja);
        // The dark volume's threshold differs from the preferences': its question is answered.
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        ProyectoVistas b(entorno, w, oscuro);
        QVERIFY(b.valido);
        QVERIFY(w->ActualizarEstadoProyecto());
        for (int i = 0; i < 5; ++i)
            QTRY_VERIFY2(!primero[i].isNull(), qPrintable(QString::number(i)));
        for (const auto& c : conexiones)
            QObject::disconnect(c);
        // B's own picture, once drawn.
        QTRY_VERIFY(!w->barra_progreso->isVisible());
        QVERIFY(CuadrosAlDia(todas));
        for (int i = 0; i < 5; ++i) {
            int quedan = 0;
            const int propios = Propios(de_a[i], EnPantalla(vistas[i]), primero[i], &quedan);
            QVERIFY2(propios > 100, qPrintable(QString::number(i)));
            QVERIFY2(quedan < propios / 20 + 1, qPrintable(QStringLiteral("view %1: %2 of %3 pixels of the closed project")
                                                            .arg(i)
                                                            .arg(quedan)
                                                            .arg(propios)));
        }
    }
};

DV_QTEST_MAIN_GL(TestPrimerCuadro)
#include "test_primer_cuadro_gl.moc"
