// Frames of the views drawn for real (Mesa's software renderer): the volume colours against the
// display curve, the jaw display in the first frame after a change, and the main view's coarse,
// reduced frames while wheel turns follow each other.
#include <QApplication>
#include <QOpenGLFramebufferObject>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <memory>

#include "cuadros_prueba.h"
#include "escena_vistas.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/marco_dibujo.h"

namespace {

// Grey levels of the bands, each kRodajasBanda slices thick, bottom to top.
const int kNiveles[] = {60, 99, 100, 101};
const int kRodajasBanda = 6;

VolumenPrueba VolumenBandas()
{
    VolumenPrueba v;
    v.columnas = 40;
    v.filas = 32;
    v.rodajas = kRodajasBanda * 4;
    v.generador = [v](uint8_t* voxeles) {
        const size_t rodaja = size_t(v.columnas) * v.filas;
        for (int z = 0; z < v.rodajas; ++z)
            std::fill(voxeles + z * rodaja, voxeles + (z + 1) * rodaja, uint8_t(kNiveles[z / kRodajasBanda]));
    };
    return v;
}

void Rueda(QWidget* v, int delta)
{
    const QPoint centro(v->width() / 2, v->height() / 2);
    QWheelEvent e(QPointF(centro), QPointF(v->mapToGlobal(centro)), QPoint(), QPoint(0, delta), Qt::RightButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

} // namespace

class TestCuadroPrincipalGl : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaVistas> escena;
    Window* w = nullptr;
    GLWidget* principal = nullptr;

private slots:
    void initTestCase()
    {
        escena = std::make_unique<EscenaVistas>(VolumenBandas());
        QVERIFY(escena->cargado);
        QVERIFY(escena->Mostrar());
        w = escena->w;
        principal = w->glWidgetPrincipal;
        w->pasos[7] = true;  // the complement is coupled
    }
    void cleanupTestCase() { escena.reset(); }

    // A complement not yet coupled is left out of the main and cross-section views, which show
    // the patient as without it; while the coupling runs, and once it is done, it is drawn.
    void complementoSinAcoplar_data()
    {
        QTest::addColumn<bool>("seccion");
        QTest::newRow("main view") << false;
        QTest::newRow("cross-section") << true;
    }
    void complementoSinAcoplar()
    {
        QFETCH(bool, seccion);
        GLWidget* v = seccion ? w->glWidgetSeccion : principal;
        const bool protesis = principal->ver_protesis;
        const int transparencia = principal->transparencia_modelo;
        principal->transparencia_modelo = 60;
        principal->ver_protesis = false;
        const QImage paciente = v->grabFramebuffer();
        principal->ver_protesis = true;
        w->pasos[7] = false;
        const QImage sin_acoplar = v->grabFramebuffer();
        w->acoplando = true;
        const QImage acoplando = v->grabFramebuffer();
        w->acoplando = false;
        w->pasos[7] = true;
        const QImage acoplado = v->grabFramebuffer();
        principal->ver_protesis = protesis;
        principal->transparencia_modelo = transparencia;
        QCOMPARE(sin_acoplar, paciente);
        QVERIFY(acoplando != paciente);
        QCOMPARE(acoplado, acoplando);
    }

    // The cross-section's one plane over black shows colour x opacity of the band's level, as
    // the curve gives it; a narrow window makes neighbouring levels far apart.
    void curvaEnPantalla_data()
    {
        QTest::addColumn<int>("banda");
        QTest::newRow("below the window: black") << 0;
        QTest::newRow("a quarter up the window") << 1;
        QTest::newRow("mid window") << 2;
        QTest::newRow("three quarters up") << 3;
    }
    void curvaEnPantalla()
    {
        QFETCH(int, banda);
        GLWidget* s = w->glWidgetSeccion;
        const bool protesis = principal->ver_protesis;
        principal->ver_protesis = false;
        s->escala = 120;
        s->brillo_paciente = 10;
        s->contraste_paciente = 50;
        s->pos_ventana_paciente = 100;
        s->ancho_ventana_paciente = 2;
        s->transparencia_paciente = 100;
        s->gama_paciente = 50;
        const QImage img = s->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        principal->ver_protesis = protesis;

        float curva[CTD_NIVELES_CURVA][4];
        const float gris[3] = {1.0f, 1.0f, 1.0f};
        CurvaVolumen(CalcularUniformes(ValoresPaciente(*s), false), 1.0f, gris, curva);
        const float* c = curva[kNiveles[banda]];
        const double esperado = 255.0 * c[0] * c[3];
        // The band's middle slice, left of the section line.
        const float* b = s->caja_volumen;
        const float z = b[2] + (b[5] - b[2]) * (banda + 0.5f) / 4.0f;
        const QPoint p = PixelDeClip(s->matriz, QVector3D(-0.2f, z, 0.0f), img.size());
        QVERIFY(img.rect().contains(p));
        const QRgb px = img.pixel(p);
        QVERIFY2(std::abs(qRed(px) - esperado) <= 2.0 && qRed(px) == qGreen(px) && qGreen(px) == qBlue(px),
                 qPrintable(QStringLiteral("(%1, %2, %3), expected %4").arg(qRed(px)).arg(qGreen(px)).arg(qBlue(px))
                                .arg(esperado)));
    }

    // The complement's pass sends the jaw display itself: the first frame after a change
    // already fades the complement by the new mode.
    void modoMaxilaresAlPrimerCuadro_data()
    {
        QTest::addColumn<int>("modo");
        QTest::newRow("lower part") << 1;
        QTest::newRow("upper part") << 2;
        QTest::newRow("both faded") << 3;
    }
    void modoMaxilaresAlPrimerCuadro()
    {
        QFETCH(int, modo);
        principal->ver_protesis = true;
        principal->transparencia_modelo = 60;
        principal->transparencia_paciente = 50;
        principal->separacion = 0.5f;
        principal->modo_semi_texturas = 0;
        const QImage sin_modo = principal->grabFramebuffer();
        principal->modo_semi_texturas = modo;
        const QImage primero = principal->grabFramebuffer();
        const QImage segundo = principal->grabFramebuffer();
        principal->modo_semi_texturas = 0;
        QVERIFY(primero != sin_modo);
        QCOMPARE(primero, segundo);
    }

    // Wheel notches in a row draw the main view as a drag does (coarse slabs, reduced frame):
    // no fine frame while the wheel turns, that is until the moment of rest after a notch; once
    // it has passed the view draws the fine, full-size frame. Other repaints (an expose, a late
    // frame) may come at any time: each is held to the state of the wheel when it is drawn.
    void ruedaEnMovimiento()
    {
        struct Cuadro
        {
            float paso;
            bool en_movimiento;
        };
        struct Pintados : QObject
        {
            GLWidget* v = nullptr;
            QVector<Cuadro> cuadros;
            bool eventFilter(QObject*, QEvent* ev) override
            {
                if (ev->type() == QEvent::Paint)
                    cuadros.append({v->paso_cortes, v->reposo_rueda && v->reposo_rueda->isActive()});
                return false;
            }
        } pintados;
        pintados.v = principal;
        QCOMPARE(principal->paso_cortes, paso_cortes_fino);
        QVERIFY(principal->reduccion_en_movimiento > 1);
        const int escala = principal->escala;
        // Long enough that the notches of this loop mostly fall within one movement.
        const int reposo = principal->ms_reposo_rueda;
        principal->ms_reposo_rueda = 1500;
        principal->installEventFilter(&pintados);
        for (int i = 0; i < 3; ++i) {
            Rueda(principal, 120);
            QCOMPARE(principal->paso_cortes, paso_cortes_grueso);
            QCoreApplication::processEvents();
        }
        QVERIFY(principal->escala != escala);
        QTRY_COMPARE_WITH_TIMEOUT(principal->paso_cortes, paso_cortes_fino, 5000);
        QTRY_VERIFY(!pintados.cuadros.isEmpty() && pintados.cuadros.last().paso == paso_cortes_fino);
        principal->removeEventFilter(&pintados);
        principal->ms_reposo_rueda = reposo;
        QStringList vistos;
        int gruesos = 0;
        for (const Cuadro& c : pintados.cuadros) {
            vistos << QStringLiteral("%1%2").arg(c.paso == paso_cortes_fino ? "fine" : "coarse",
                                                 c.en_movimiento ? " (moving)" : "");
            gruesos += c.en_movimiento && c.paso == paso_cortes_grueso;
        }
        const QString lista = vistos.join(QStringLiteral(", "));
        for (const Cuadro& c : pintados.cuadros)
            QVERIFY2(!c.en_movimiento || c.paso == paso_cortes_grueso, qPrintable(lista));
        QVERIFY2(gruesos >= 1, qPrintable(lista));
        // The coarse frames are drawn into the reduced frame.
        float ancho_vista = 0.0f, alto_vista = 0.0f;
        principal->TamanoVista(&ancho_vista, &alto_vista);
        int ancho = 0, alto = 0;
        TamanoReducido(int(ancho_vista), int(alto_vista), principal->reduccion_en_movimiento, &ancho, &alto);
        QVERIFY(principal->cuadro_reducido);
        QCOMPARE(principal->cuadro_reducido->size(), QSize(ancho, alto));
        principal->setEscala(escala);
    }
};

DV_QTEST_MAIN_GL(TestCuadroPrincipalGl)
#include "test_cuadro_principal_gl.moc"
