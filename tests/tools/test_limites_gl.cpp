// Limit lines and rotation handles under real mouse events: a limit dragged in a framing view
// tells the other framing views, a held rotation handle turns all three until the release,
// the panoramic view's cut, separation plane and cross-section marker follow the mouse, and a
// move without the left button ends a grab.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

#include "escena_vistas.h"
#include "esperas_prueba.h"
#include "tools/limites.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

// Moves carry the buttons held, which QTest's widget moves cannot.
void Mover(QWidget* v, QPoint p, Qt::MouseButtons botones)
{
    QMouseEvent e(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

QPoint Pixel(GLWidget* v, float vx, float vy)
{
    return PixelDeVista(v, vx, vy).toPoint();
}

// Left press at view point `desde`, moves with the button held in four steps to `hasta`,
// release there.
void Arrastrar(GLWidget* v, QPointF desde, QPointF hasta)
{
    const QPoint a = Pixel(v, float(desde.x()), float(desde.y()));
    const QPoint b = Pixel(v, float(hasta.x()), float(hasta.y()));
    QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, a);
    for (int k = 1; k <= 4; ++k)
        Mover(v, a + (b - a) * k / 4, Qt::LeftButton);
    QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, b);
}

// One view unit in pixels is 1/escala of 120 device units; half a pixel of rounding either
// way, and a little more.
float Tolerancia(GLWidget* v)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    return 1.5f * 2.0f / qMin(ancho, alto) * 120.0f / float(v->escala);
}

// The loaded workspace with its area-of-interest window up on the patient series, as an
// import shows it: the window's own three framing views, connected to each other.
struct Marco : EscenaVistas
{
    Marco()
    {
        if (!cargado)
            return;
        w->es_protesis = false;
        mostrado = Mostrar();
        w->panel_imagenes->show();
        w->panel_imagenes->raise();
        area[0] = w->glWidgetAreaXY;
        area[1] = w->glWidgetAreaYZ;
        area[2] = w->glWidgetAreaXZ;
        listo = mostrado;
        for (GLWidget* v : area) {
            v->show();
            listo = v->InicializarVista() && listo;
        }
        listo = listo && QTest::qWaitForWindowExposed(area[0]);
        // The first frames (texture upload, shaders) are drawn before the test's timing.
        for (GLWidget* v : area)
            v->grabFramebuffer();
        QCoreApplication::processEvents();
    }

    void Rotaciones(int z)
    {
        for (GLWidget* v : area)
            v->rotacion_z = z;
    }
    bool MismaRotacionZ(int z) const
    {
        for (GLWidget* v : area)
            if (v->rotacion_z != z)
                return false;
        return true;
    }

    GLWidget* area[3] = {};
    bool mostrado = false;
    bool listo = false;
};

// One workspace for the cases of a kind, handed to each with the limits, rotations and complement
// flag it had when made: what a case drags or turns does not reach the next.
template <class T>
class Comun
{
public:
    T& Tomar()
    {
        if (!escena) {
            escena.reset(new T);
            Guardar();
        }
        Window* w = escena->w;
        w->es_protesis = false;
        for (int i = 0; i < kVistas; ++i) {
            GLWidget* v = Vista(w, i);
            std::copy(limites[i], limites[i] + 7, v->limites);
            v->rotacion_z = rotacion_z[i];
        }
        return *escena;
    }
    void Soltar() { escena.reset(); }

private:
    static constexpr int kVistas = 8;
    static GLWidget* Vista(Window* w, int i)
    {
        GLWidget* vistas[kVistas] = {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial,
                                     w->glWidgetTangencial, w->glWidgetSeccion, w->glWidgetAreaXY,
                                     w->glWidgetAreaYZ, w->glWidgetAreaXZ};
        return vistas[i];
    }
    void Guardar()
    {
        for (int i = 0; i < kVistas; ++i) {
            GLWidget* v = Vista(escena->w, i);
            std::copy(v->limites, v->limites + 7, limites[i]);
            rotacion_z[i] = v->rotacion_z;
        }
    }
    std::unique_ptr<T> escena;
    float limites[kVistas][7] = {};
    int rotacion_z[kVistas] = {};
};

// The loaded workspace, shown.
struct Mostrada : EscenaVistas
{
    Mostrada() { mostrado = cargado && Mostrar(); }
    bool mostrado = false;
};

QString Captura(const QString& nombre)
{
    return RutaCaptura(QStringLiteral("limites_%1.png").arg(nombre));
}

} // namespace

class TestLimitesGL : public QObject
{
    Q_OBJECT

    Comun<Marco> marco;
    Comun<Mostrada> vistas;

private slots:
    void cleanupTestCase()
    {
        marco.Soltar();
        vistas.Soltar();
    }

    // A line dragged in the XY view: each changed limit is told once per step with its value,
    // the other framing views take it; the complement scan's pair moves together.
    void arrastreEnMarco_data()
    {
        QTest::addColumn<bool>("es_protesis");
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("pareja");
        QTest::newRow("x max") << false << 0 << -1;
        QTest::newRow("complement y min") << true << 3 << 2;
    }

    void arrastreEnMarco()
    {
        QFETCH(bool, es_protesis);
        QFETCH(int, limite);
        QFETCH(int, pareja);
        Marco& m = marco.Tomar();
        QVERIFY(m.listo);
        Window* w = m.w;
        GLWidget* xy = m.area[0];
        w->es_protesis = es_protesis;
        // A box smaller than the volume, so that the complement's pair can move.
        const float inicial[7] = {0.6f, -0.6f, 0.4f, -0.4f, 0.5f, -0.5f, 0.0f};
        for (GLWidget* v : m.area)
            std::copy(inicial, inicial + 7, v->limites);
        const float mitad_x = 0.0f, mitad_y = 0.0f;
        const QPointF desde = limite == 0 ? QPointF(0.58, mitad_y) : QPointF(mitad_x, -0.38);
        const QPointF hasta = limite == 0 ? QPointF(0.2, mitad_y) : QPointF(mitad_x, -0.6);
        const float objetivo = limite == 0 ? 0.2f : -0.6f;

        QSignalSpy avisos(xy, &GLWidget::LimiteActualizado);
        Arrastrar(xy, desde, hasta);
        QCOMPARE(xy->limite_arrastrado, limite);
        QVERIFY2(std::fabs(xy->limites[limite] - objetivo) < Tolerancia(xy),
                 qPrintable(QString::number(xy->limites[limite])));
        QVERIFY(!avisos.isEmpty());
        bool visto_pareja = false;
        for (const QList<QVariant>& a : avisos) {
            const int l = a.at(0).toInt();
            QVERIFY2(l == limite || l == pareja, qPrintable(QString::number(l)));
            visto_pareja = visto_pareja || l == pareja;
        }
        QCOMPARE(visto_pareja, pareja >= 0);
        // The last values told are the view's own, and the other views hold them.
        for (int l : {limite, pareja}) {
            if (l < 0)
                continue;
            float ultimo = std::nanf("");
            for (const QList<QVariant>& a : avisos)
                if (a.at(0).toInt() == l)
                    ultimo = a.at(1).toFloat();
            QCOMPARE(ultimo, xy->limites[l]);
            QCOMPARE(m.area[1]->limites[l], xy->limites[l]);
            QCOMPARE(m.area[2]->limites[l], xy->limites[l]);
        }
        if (pareja >= 0)
            QVERIFY(std::fabs((xy->limites[2] - xy->limites[3]) - 0.8f) < 1e-5f);
        else
            QCOMPARE(xy->limites[1], inicial[1]);

        const QImage imagen = w->panel_imagenes->grab().toImage();
        QVERIFY(imagen.save(Captura(es_protesis ? QStringLiteral("complemento") : QStringLiteral("marco"))));
    }

    // A move without the left button ends the grab, and so does a press that grabs nothing; a
    // later move with the button drags nothing.
    void movimientoSinBotonSuelta_data()
    {
        QTest::addColumn<bool>("panoramica");
        QTest::newRow("framing view") << false;
        QTest::newRow("panoramic view") << true;
    }

    void movimientoSinBotonSuelta()
    {
        QFETCH(bool, panoramica);
        Marco& m = marco.Tomar();
        QVERIFY(m.listo);
        Window* w = m.w;
        GLWidget* v = panoramica ? w->glWidgetPanoramica : m.area[0];
        const float x0 = panoramica ? v->PosicionPanoramicaDelCorte() : v->limites[0] - 0.02f;
        const float y0 = panoramica ? AlturaMarcadorSeccion(v->limites[4]) : 0.0f;
        const QPoint p = Pixel(v, x0, y0);
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(v->limite_arrastrado, panoramica ? LIMITE_MARCADOR_SECCION : 0);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, p);
        Mover(v, p + QPoint(-3, 1), Qt::NoButton);
        QCOMPARE(v->limite_arrastrado, -1);

        const float punto = w->punto_seccion[0];
        float limites[7];
        std::copy(v->limites, v->limites + 7, limites);
        QSignalSpy avisos(v, &GLWidget::LimiteActualizado);
        for (int k = 1; k <= 3; ++k)
            Mover(v, p + QPoint(-10 * k, 0), Qt::LeftButton);
        QVERIFY(avisos.isEmpty());
        QVERIFY(std::equal(limites, limites + 7, v->limites));
        QCOMPARE(w->punto_seccion[0], punto);

        // A press that grabs nothing lets go as well: after a grab and its release, a press far
        // from every line and handle drags nothing. In the panoramic view that is a height away
        // from the cut and from the marker's handle.
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(v->limite_arrastrado, panoramica ? LIMITE_MARCADOR_SECCION : 0);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, p);
        float y_lejos = 0.1f;
        if (panoramica)
            for (float y : {0.9f, -0.9f, 0.1f, -0.1f})
                if (std::fabs(y - v->limites[4]) > 0.3f && std::fabs(y - AlturaMarcadorSeccion(v->limites[4])) > 0.3f) {
                    y_lejos = y;
                    break;
                }
        const QPoint lejos = Pixel(v, 0.1f, y_lejos);
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, lejos);
        QCOMPARE(v->limite_arrastrado, -1);
        for (int k = 1; k <= 3; ++k)
            Mover(v, lejos + QPoint(-10 * k, 0), Qt::LeftButton);
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, lejos + QPoint(-30, 0));
        QVERIFY(avisos.isEmpty());
        QVERIFY(std::equal(limites, limites + 7, v->limites));
        QCOMPARE(w->punto_seccion[0], punto);
    }

    // Holding the XY view's right handle turns z by one at once and every 200 ms in all three
    // views; the release stops it; at 30 further steps leave 30.
    void manijaDeRotacion()
    {
        Marco& m = marco.Tomar();
        QVERIFY(m.listo);
        Window* w = m.w;
        GLWidget* xy = m.area[0];
        const QPoint manija = Pixel(xy, 1.10f, 0.95f);

        QTest::mousePress(xy, Qt::LeftButton, Qt::NoModifier, manija);
        QVERIFY(m.MismaRotacionZ(1));
        QCOMPARE(w->estado_reloj, 3);
        // Held until six steps (about 1 s); a loaded machine may fire the timer late, never early.
        QElapsedTimer reloj;
        reloj.start();
        QVERIFY(QTest::qWaitFor([xy]() { return xy->rotacion_z >= 6; }, kEsperaCondicionMs));
        const qint64 transcurrido = reloj.elapsed();
        const int z = xy->rotacion_z;
        QVERIFY2(z == 6 || z == 7, qPrintable(QString::number(z)));
        QVERIFY2(transcurrido >= (z - 1) * 200 - 50, qPrintable(QString::number(transcurrido)));
        QVERIFY(m.MismaRotacionZ(z));
        QTest::mouseRelease(xy, Qt::LeftButton, Qt::NoModifier, manija);
        QCOMPARE(w->estado_reloj, 0);
        // A stopped timer fires no more: once what the release left queued is served, none runs.
        QVERIFY(ColaAtendida());
        QVERIFY(!w->reloj->isActive());
        QVERIFY(m.MismaRotacionZ(z));
        const QImage imagen = w->panel_imagenes->grab().toImage();
        QVERIFY(imagen.save(Captura(QStringLiteral("rotacion"))));

        // The upper handle turns back; at the top the right one holds still.
        const QPoint arriba = Pixel(xy, 0.95f, 1.10f);
        QTest::mousePress(xy, Qt::LeftButton, Qt::NoModifier, arriba);
        QVERIFY(m.MismaRotacionZ(z - 1));
        QCOMPARE(w->estado_reloj, 2);
        QTest::mouseRelease(xy, Qt::LeftButton, Qt::NoModifier, arriba);
        m.Rotaciones(30);
        QSignalSpy pasos(w, &Window::RelojAtendido);
        QTest::mousePress(xy, Qt::LeftButton, Qt::NoModifier, manija);
        // Held over two of the timer's steps.
        QTRY_VERIFY_WITH_TIMEOUT(pasos.count() >= 2, kEsperaCondicionMs);
        QVERIFY(m.MismaRotacionZ(30));
        QTest::mouseRelease(xy, Qt::LeftButton, Qt::NoModifier, manija);
        QCOMPARE(w->estado_reloj, 0);
    }

    // The panoramic view's cut and separation plane: dragged within the box, told to the
    // planning views; the separation also sets the main view's shader value and the patient
    // coupling view's plane.
    void arrastreEnPanoramica_data()
    {
        QTest::addColumn<int>("limite");
        QTest::newRow("axial cut") << 4;
        QTest::newRow("separation") << 6;
    }

    void arrastreEnPanoramica()
    {
        QFETCH(int, limite);
        Mostrada& e = vistas.Tomar();
        QVERIFY(e.mostrado);
        Window* w = e.w;
        GLWidget* pan = w->glWidgetPanoramica;
        GLWidget* principal = w->glWidgetPrincipal;
        principal->modo_semi_texturas = 1;   // the separation plane is shown
        pan->limites[4] = 0.3f;
        pan->limites[6] = -0.1f;
        const float x = limite == 4 ? 0.0f : -0.5f;
        const float zmin = pan->caja_volumen[2];
        const float hasta = limite == 4 ? zmin + 0.1f : zmin - 0.5f;   // the separation past the box
        const float esperado = limite == 4 ? hasta : zmin;

        QSignalSpy avisos(pan, &GLWidget::LimiteActualizado);
        Arrastrar(pan, QPointF(x, pan->limites[limite] + 0.05), QPointF(x, hasta));
        QCOMPARE(pan->limite_arrastrado, limite);
        QVERIFY(!avisos.isEmpty());
        QCOMPARE(avisos.last().at(0).toInt(), limite);
        QVERIFY2(std::fabs(pan->limites[limite] - esperado) < Tolerancia(pan),
                 qPrintable(QString::number(pan->limites[limite])));
        for (GLWidget* v : {w->glWidgetAxial, principal, w->glWidgetSeccion, w->glWidgetTangencial})
            QCOMPARE(v->limites[limite], pan->limites[limite]);
        if (limite == 6) {
            QCOMPARE(principal->separacion, FraccionSeparacion(principal->limites[6], pan->caja_volumen));
            QCOMPARE(w->glWidgetPaciente->limites[6], principal->limites[6]);
        }
    }

    // The cross-section marker: dragged along the arch it moves the section and marks the
    // project modified; past the right end of the box the section stays.
    void marcadorDeSeccion()
    {
        Mostrada& e = vistas.Tomar();
        QVERIFY(e.mostrado);
        Window* w = e.w;
        GLWidget* pan = w->glWidgetPanoramica;
        w->ProyectoModificado(false);
        const float p0 = pan->PosicionPanoramicaDelCorte();
        const float y = AlturaMarcadorSeccion(pan->limites[4]);
        const float x_antes = w->punto_seccion[0];

        Arrastrar(pan, QPointF(p0, y), QPointF(p0 + 0.3, y));
        QVERIFY2(std::fabs(pan->PosicionPanoramicaDelCorte() - (p0 + 0.3f)) < Tolerancia(pan),
                 qPrintable(QString::number(pan->PosicionPanoramicaDelCorte())));
        QVERIFY(w->punto_seccion[0] > x_antes);
        QVERIFY(w->proyecto_modificado);
        // The line was rebuilt at the new point: the arch runs along x, the line across it.
        QVERIFY(std::fabs(w->extremos_seccion[0][0] - w->punto_seccion[0]) < 1e-4f);
        QVERIFY(std::fabs(w->extremos_seccion[1][0] - w->punto_seccion[0]) < 1e-4f);

        // One move past the right end of the box.
        const float punto[2] = {w->punto_seccion[0], w->punto_seccion[1]};
        const QPoint marcador = Pixel(pan, pan->PosicionPanoramicaDelCorte(), y);
        const QPoint fuera = Pixel(pan, pan->caja_volumen[3] + 0.2f, y);
        QTest::mousePress(pan, Qt::LeftButton, Qt::NoModifier, marcador);
        QCOMPARE(pan->limite_arrastrado, LIMITE_MARCADOR_SECCION);
        Mover(pan, fuera, Qt::LeftButton);
        QTest::mouseRelease(pan, Qt::LeftButton, Qt::NoModifier, fuera);
        QCOMPARE(w->punto_seccion[0], punto[0]);
        QCOMPARE(w->punto_seccion[1], punto[1]);
        const QImage imagen = pan->grabFramebuffer();
        QVERIFY(imagen.save(Captura(QStringLiteral("panoramica"))));
    }
};

DV_QTEST_MAIN_GL(TestLimitesGL)
#include "test_limites_gl.moc"
