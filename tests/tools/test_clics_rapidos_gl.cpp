// Quick clicks on the loaded workspace, sent as Qt delivers them: the tools that take points by
// clicks (arch points, nerve marks, a measurement, the guide boundary) count every click, the
// ones that come as double clicks too, in order, however fast they come and whether or not the
// views drew in between.
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <thread>

#include "capturas_prueba.h"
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

// Clicks given to the window as the window system gives them, each stamped with its own time:
// Qt moves the pointer to a click's place first and makes a double click of two presses of one
// place within the double-click interval. The presses reach the view directly, with no event
// processing of their own.
class ClicsPorVentana
{
public:
    void Clic(GLWidget* v, QPoint p, Qt::KeyboardModifiers mod, int ms_desde_el_anterior)
    {
        QWindow* ventana = v->window()->windowHandle();
        const QPointF local = v->mapTo(v->window(), p), global = v->mapToGlobal(p);
        tiempo += ulong(qMax(1, ms_desde_el_anterior));
        qt_handleMouseEvent(ventana, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, mod,
                            int(tiempo));
        tiempo += 5;
        qt_handleMouseEvent(ventana, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, mod,
                            int(tiempo));
    }

private:
    // Later than any time an earlier test function stamped.
    static inline ulong tiempo = 1000000;
};

// The arch of `n` points across the axial view, left to right.
QVector<QPoint> PuntosArco(GLWidget* v, int n)
{
    QVector<QPoint> puntos;
    for (int k = 0; k < n; ++k) {
        const double fx = 0.2 + 0.6 * k / qMax(1, n - 1);
        puntos << Fraccion(v, fx, 0.4 + 0.3 * (fx - 0.5) * (fx - 0.5));
    }
    return puntos;
}

// How the clicks come: all at once (a few ms apart, nothing processed in between), all at once
// with a redraw of every view asked for after each press and not yet done, or by the clock from
// another thread, as a hand clicks, queueing behind whatever the views are drawing.
enum class Ritmo { Juntos, RepintadoPendiente, Reloj };

// Sends clicks at `puntos` to v at `ritmo`, `ms` apart; returns once all are processed and v has
// shown a frame drawn after the last one.
void Clicar(ClicsPorVentana& clics, GLWidget* v, const QVector<QPoint>& puntos, Qt::KeyboardModifiers mod, Ritmo ritmo,
            int ms)
{
    Window* w = v->depende_de;
    int cuadros = 0;
    const QMetaObject::Connection conexion = QObject::connect(v, &QOpenGLWidget::frameSwapped, [&] { ++cuadros; });
    QElapsedTimer reloj;
    reloj.start();
    int procesados = 0;
    qint64 ultimo = 0;
    int antes = 0;
    // The time and frame count as the last click is processed.
    auto procesado = [&] {
        if (++procesados == puntos.size()) {
            ultimo = reloj.elapsed();
            antes = cuadros;
        }
    };
    if (ritmo != Ritmo::Reloj) {
        for (const QPoint& p : puntos) {
            clics.Clic(v, p, mod, ms);
            if (ritmo == Ritmo::RepintadoPendiente)
                w->RepintarVistas();
            procesado();
        }
    } else {
        // Each click is stamped with the time the thread gave it and handed to the window when
        // the event loop comes to it.
        QObject receptor;
        std::thread mano([&] {
            qint64 anterior = 0;
            for (const QPoint& p : puntos) {
                // The pause paces the clicks as a hand does, whatever the window is doing; the
                // test waits on the clicks processed, never on this time.
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                const qint64 ahora = reloj.elapsed();
                const int desde_el_anterior = int(ahora - anterior);
                anterior = ahora;
                QMetaObject::invokeMethod(
                    &receptor,
                    [&, p, desde_el_anterior] {
                        clics.Clic(v, p, mod, desde_el_anterior);
                        procesado();
                    },
                    Qt::QueuedConnection);
            }
        });
        const bool todos = QTest::qWaitFor([&] { return procesados == puntos.size(); }, 120000);
        mano.join();
        QVERIFY2(todos, qPrintable(QStringLiteral("%1 of %2 clicks processed").arg(procesados).arg(puntos.size())));
    }
    QVERIFY(QTest::qWaitFor([&] { return cuadros > antes; }, 120000));
    QObject::disconnect(conexion);
    qInfo("%d clicks %d ms apart: the last processed at %lld ms, drawn %lld ms after it", procesados, ms, ultimo,
          reloj.elapsed() - ultimo);
}

// An acrylic block (grey 48) filling most of the complement, as a scanned guide model is.
VolumenPrueba BloqueAcrilico()
{
    VolumenPrueba v;
    v.generador = [v](uint8_t* voxeles) {
        for (int z = 4; z < 20; ++z)
            for (int y = 4; y < 28; ++y)
                for (int x = 4; x < 36; ++x)
                    voxeles[(std::size_t(z) * v.filas + y) * v.columnas + x] = 48;
    };
    return v;
}

// Pixels of a frame in colour c (each channel within 60 of it).
int PixelesDeColor(const QImage& imagen, QColor c)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - c.red()) < 60 && std::abs(qGreen(p) - c.green()) < 60 &&
                std::abs(qBlue(p) - c.blue()) < 60)
                ++n;
        }
    return n;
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

    // Arch points clicked through the window faster than the views draw: each click is a
    // point, in the order clicked.
    void arcoPorLaVentana_data()
    {
        QTest::addColumn<int>("ritmo");
        QTest::addColumn<int>("ms");
        QTest::newRow("juntos") << int(Ritmo::Juntos) << 10;
        QTest::newRow("un repintado pendiente tras cada presion") << int(Ritmo::RepintadoPendiente) << 200;
        QTest::newRow("cada 200 ms, las vistas dibujando") << int(Ritmo::Reloj) << 200;
    }
    void arcoPorLaVentana()
    {
        QFETCH(int, ritmo);
        QFETCH(int, ms);
        EscenaVistas e;
        QVERIFY(e.cargado && e.Mostrar());
        Window* w = e.w;
        GLWidget* v = w->glWidgetAxial;
        v->ReiniciarPoligonal();
        v->Poligonal();
        const QVector<QPoint> puntos = PuntosArco(v, 7);
        ClicsPorVentana clics;
        Clicar(clics, v, puntos, Qt::NoModifier, Ritmo(ritmo), ms);
        if (QTest::currentTestFailed())
            return;
        qInfo("arch points taken: %d of %d clicked", w->ctd_ptos, int(puntos.size()));
        QCOMPARE(w->ctd_ptos, int(puntos.size()));
        for (int k = 0; k < puntos.size(); ++k) {
            const PosicionRaton p = PosicionEnVista(v, puntos[k]);
            QCOMPARE(w->poligonal[k][0], p.x);
            QCOMPARE(w->poligonal[k][1], p.y);
        }
        GuardarCaptura(v->grabFramebuffer(), QStringLiteral("clics_arco_%1").arg(QTest::currentDataTag()));
    }

    // Shift+clicks on the model in limits mode, the view never told of the Shift key and the
    // pointer's last move elsewhere: each press marks the voxel under itself, in order; the
    // curve stays yellow while the pointer rests on its first mark, and the click there closes
    // it and turns it magenta.
    void limitesPorLaVentana_data()
    {
        QTest::addColumn<int>("ritmo");
        QTest::addColumn<int>("ms");
        QTest::newRow("juntos") << int(Ritmo::Juntos) << 10;
        QTest::newRow("cada 200 ms, las vistas dibujando") << int(Ritmo::Reloj) << 200;
    }
    void limitesPorLaVentana()
    {
        QFETCH(int, ritmo);
        QFETCH(int, ms);
        EscenaVistas e(BloqueAcrilico());
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        QVERIFY(e.CargarElementoModo2(true));
        v->CalibrarComplemento();
        QVERIFY(e.Mostrar());
        w->boton_limites_guia->click();
        QVERIFY(w->modo_limites);
        QCOMPARE(w->ctd_marcas_guia, 0);

        const QPoint c = v->rect().center();
        const QVector<QPoint> puntos = {c + QPoint(-40, -30), c + QPoint(40, -30), c + QPoint(40, 30),
                                        c + QPoint(-40, 30)};
        // The voxel under each point, as the pointer resting there with Shift shows it.
        auto bajo = [&](QPoint p) {
            QMouseEvent m(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
            QCoreApplication::sendEvent(v, &m);
            return w->cursor_guia;
        };
        QVector<CandidatoVoxel> esperados;
        for (const QPoint& p : puntos) {
            esperados << bajo(p);
            QVERIFY(esperados.last().encontrado);
        }
        QCOMPARE(w->ctd_marcas_guia, 0);
        // The last move found the fourth point's voxel; the Shift key goes up where the view
        // does not see it.
        v->shift_presionado = false;

        ClicsPorVentana clics;
        Clicar(clics, v, puntos, Qt::ShiftModifier, Ritmo(ritmo), ms);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->ctd_marcas_guia, int(puntos.size()));
        QCOMPARE(w->estado_marcas_guia, 0);
        for (int k = 0; k < puntos.size(); ++k)
            for (int j = 0; j < 3; ++j)
                QCOMPARE(w->voxeles_marcas_guia[k][j], esperados[k].voxel[j]);

        const QColor amarillo(255, 255, 0), magenta(255, 0, 255);
        // The pointer rests on the first mark; Shift up, so that its own cursor is not drawn.
        bajo(puntos[0]);
        QCOMPARE(w->marca_guia_resaltada, 0);
        v->shift_presionado = false;
        const QImage abierta = v->grabFramebuffer();
        GuardarCaptura(abierta, QStringLiteral("limites_abierta_%1").arg(QTest::currentDataTag()));
        QVERIFY(PixelesDeColor(abierta, amarillo) > 0);
        QCOMPARE(PixelesDeColor(abierta, magenta), 0);

        clics.Clic(v, puntos[0] + QPoint(1, 0), Qt::ShiftModifier, ms);
        QCOMPARE(w->ctd_marcas_guia, int(puntos.size()) + 1);
        QCOMPARE(w->estado_marcas_guia, 2);
        for (int j = 0; j < 3; ++j)
            QCOMPARE(w->voxeles_marcas_guia[puntos.size()][j], w->voxeles_marcas_guia[0][j]);
        v->shift_presionado = false;
        const QImage cerrada = v->grabFramebuffer();
        GuardarCaptura(cerrada, QStringLiteral("limites_cerrada_%1").arg(QTest::currentDataTag()));
        QVERIFY(PixelesDeColor(cerrada, magenta) > 0);
        QCOMPARE(PixelesDeColor(cerrada, amarillo), 0);
    }
};

DV_QTEST_MAIN_GL(TestClicsRapidosGL)
#include "test_clics_rapidos_gl.moc"
