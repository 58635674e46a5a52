// The cross-section on a curved arch across a save and a reload of the project: centred on an
// implant, with a pin and a measurement off the arch point on its line, the cross-section and
// axial views draw the same pixels after the reload, and the measurement is still found and
// deleted there.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>

#include "escena_vistas.h"
#include "guia_prueba.h"
#include "tools/arco_seccion.h"
#include "tools/mediciones.h"
#include "views/etiquetas_calculo.h"
#include "views/glwidget.h"

namespace {

void Clic(GLWidget* v, QPoint p, Qt::MouseButton boton)
{
    QMouseEvent presion(QEvent::MouseButtonPress, p, v->mapToGlobal(p), boton, boton, Qt::NoModifier);
    QApplication::sendEvent(v, &presion);
    QMouseEvent suelta(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), boton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &suelta);
}

// The ruler button that serves view v.
QPushButton* Regla(GLWidget* v)
{
    Window* w = v->depende_de;
    return w->vistas[w->posicion_vista[v->IndiceVista()]]->boton_regla;
}

struct Cuadros
{
    QImage seccion, axial;
};

Cuadros Grabar(Window* w)
{
    return {w->glWidgetSeccion->grabFramebuffer(), w->glWidgetAxial->grabFramebuffer()};
}

} // namespace

class TestSeccionReaperturaGL : public QObject
{
    Q_OBJECT

private slots:
    void reapertura();
};

void TestSeccionReaperturaGL::reapertura()
{
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* seccion = w->glWidgetSeccion;

    // A curved arch of three points; the implant and pin stand off it, where no polygon segment
    // runs along the curve.
    const float arco[3][2] = {{-0.7f, -0.35f}, {0.0f, 0.25f}, {0.7f, -0.35f}};
    w->ctd_ptos = 3;
    for (int i = 0; i < 3; ++i)
        std::copy(arco[i], arco[i] + 2, w->poligonal[i]);
    ReconstruirSplineArco(*w);
    QVERIFY(w->spline_valido);
    w->seccion_definida = true;
    w->semilargo_seccion[0] = w->semilargo_seccion[1] = 0.3f;
    w->LeerTablaImplantes();
    const float posicion[3] = {0.33f, 0.05f, e.proyecto.caja_centro[2]}, eje[3] = {0.0f, 0.0f, 1.0f};
    e.ColocarImplante(0, 6, posicion, eje, 'I');
    seccion->UbicarSeccionEnImplante(0);
    float punto[2];
    QVERIFY(PuntoCurvaMasCercano(*w, posicion[0], posicion[1], punto) >= 0);
    QVERIFY(std::hypot(w->punto_seccion[0] - punto[0], w->punto_seccion[1] - punto[1]) < 1e-5);
    QVERIFY(std::fabs(w->punto_seccion[1] - w->spline_arco.Valor(w->punto_seccion[0])) < 1e-6);

    // The pin further along the same line; the measurement from 1 mm off the arch point down.
    float x, y, z;
    RegistroClip& pin = w->clips[0];
    pin = RegistroClip();
    seccion->PuntoSeccionAVolumen(-0.12f, e.proyecto.caja_centro[2], &x, &y, &z);
    pin.posicion[0] = x;
    pin.posicion[1] = y;
    pin.posicion[2] = z;
    pin.eje[2] = 1.0f;
    pin.diametro = 2.0f;
    pin.longitud = 15.0f;
    pin.maxilar = 'I';
    w->glWidgetPrincipal->CargarSTLClip(0, 0);
    w->ctd_clips = 1;
    RegistroMedicion& m = w->mediciones[0];
    const float u = 1.0f * w->escala_mm;
    seccion->PuntoSeccionAVolumen(u, 0.1f, &m.punto_a[0], &m.punto_a[1], &m.punto_a[2]);
    seccion->PuntoSeccionAVolumen(u, -0.1f, &m.punto_b[0], &m.punto_b[1], &m.punto_b[2]);
    m.vista = VISTA_SECCION;
    w->ctd_mediciones = 1;
    QVERIFY(e.Mostrar());

    const Cuadros antes = Grabar(w);
    float a[2], b[2];
    QVERIFY(MedicionEnVista(seccion->PlanoMediciones(), w->mediciones[0], a, b));
    // Everything is drawn: the views without the objects and the measurement look different.
    w->ctd_implantes = w->ctd_clips = w->ctd_mediciones = 0;
    const Cuadros vacios = Grabar(w);
    w->ctd_implantes = w->ctd_clips = w->ctd_mediciones = 1;
    QVERIFY(PixelesDistintos(antes.seccion, vacios.seccion) > 50);
    QVERIFY(PixelesDistintos(antes.axial, vacios.axial) > 20);

    QVERIFY(w->GrabarProyecto());
    for (RegistroMedicion& r : w->mediciones) {
        delete r.etiqueta;
        r = RegistroMedicion();
    }
    w->ctd_mediciones = w->ctd_implantes = w->ctd_clips = 0;
    QVERIFY(w->ActualizarEstadoProyecto());
    QCOMPARE(w->ctd_implantes, 1);
    QCOMPARE(w->ctd_clips, 1);
    QCOMPARE(w->ctd_mediciones, 1);
    QCOMPARE(w->mediciones[0].vista, VISTA_SECCION);
    const Cuadros despues = Grabar(w);
    QCOMPARE(PixelesDistintos(antes.seccion, despues.seccion), 0);
    QCOMPARE(PixelesDistintos(antes.axial, despues.axial), 0);

    // Found and deleted where the view draws it.
    QVERIFY(MedicionEnVista(seccion->PlanoMediciones(), w->mediciones[0], a, b));
    const float medio[2] = {0.5f * (a[0] + b[0]), 0.5f * (a[1] + b[1])};
    QCOMPARE(BuscarMedicion(w->mediciones, w->ctd_mediciones, seccion->PlanoMediciones(), medio[0], medio[1], 0), 0);
    QTest::mouseClick(Regla(seccion), Qt::LeftButton);
    RespondedorMenus menus;
    menus.responder(1);
    const QPointF pixel = PixelDeVista(seccion, medio[0], medio[1]);
    Clic(seccion, pixel.toPoint(), Qt::RightButton);
    QCOMPARE(menus.mostrados, 1);
    QCOMPARE(w->ctd_mediciones, 0);
}

DV_QTEST_MAIN_GL(TestSeccionReaperturaGL)
#include "test_seccion_reapertura_gl.moc"
