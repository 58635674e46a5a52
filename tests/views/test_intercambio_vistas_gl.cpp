// Swapping views through their bars on a loaded project: real clicks on the swap button, the
// refusal of a second swap, the bar states and sliders a swap keeps, and the centring button
// carried by a swapped-in view.
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "escena_vistas.h"
#include "views/glwidget.h"

using Escena = EscenaVistas;

// Exchanges the main view with another view and checks what each ends up carrying. A swap
// exchanges entry 0 of posicion_vista with the other view's entry, and the two views also trade
// bars: the 3D bar goes to the swapped-in view and that view's bar to the main one. Each test
// builds its own scene and stops if the project did not load. Completed swaps are followed by
// BarrerBorrados before the checks, and a second swap undoes the first, which the tests use to
// check the way back.
class TestIntercambioVistasGL : public QObject
{
    Q_OBJECT

private slots:
    void clicRealIntercambia()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        QVERIFY(e.Mostrar());
        QPushButton* b = w->glWidgetTangencial->boton_cambiar;
        QVERIFY(b && b->isVisible());
        // Taken once, before the first swap, so the second click lands on the same screen point
        // whichever widget is there by then.
        const QPoint global = b->mapToGlobal(b->rect().center());
        QWidget* raiz = w->window();
        auto clic = [&]() {
            // The target is looked up by position, not through the saved pointer, so a widget
            // covering the button or an empty spot fails the cast.
            QWidget* en = raiz->childAt(raiz->mapFromGlobal(global));
            QVERIFY(qobject_cast<QPushButton*>(en));
            QTest::mouseClick(en, Qt::LeftButton, Qt::NoModifier, en->mapFromGlobal(global));
            QApplication::processEvents();
            BarrerBorrados();
        };
        clic();
        QCOMPARE(w->posicion_vista[0], 3);
        QCOMPARE(w->posicion_vista[3], 0);
        QCOMPARE(w->pantalla_intercambiada, 3);
        QVERIFY(w->glWidgetTangencial->en_area_principal);
        // The main view now sits in the tangential slot with its bar: the same place swaps back.
        QVERIFY(w->glWidgetPrincipal->boton_cambiar);
        clic();
        QCOMPARE(w->posicion_vista[0], 0);
        QCOMPARE(w->posicion_vista[3], 3);
        QCOMPARE(w->pantalla_intercambiada, 0);
        QVERIFY(w->glWidgetPrincipal->en_area_principal);
    }

    void intercambioRechazado()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->glWidgetAxial->P2Cambio();
        BarrerBorrados();
        QCOMPARE(w->posicion_vista[0], 2);
        QPushButton* cambiar = w->glWidgetTangencial->boton_cambiar;
        RespondedorMensajes respondedor;
        // The answer is set before the swap is requested, so it is ready when the message appears.
        respondedor.responder(1);
        w->glWidgetTangencial->P4Cambio();
        // Polls with the event loop running, so the message need not be up when P4Cambio returns.
        QTRY_COMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.first(), w->textos[410].simplified());
        QCOMPARE(respondedor.textos.first(), w->textos[411].simplified());
        // Only the axial swap shows, with entries 0 and 2 exchanged; an accepted second swap would
        // have changed entry 3 as well.
        const int esperado[5] = {2, 1, 0, 3, 4};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->posicion_vista[i], esperado[i]);
        // The same pointer as before: a refused swap leaves the tangential bar's button in place.
        QCOMPARE(w->glWidgetTangencial->boton_cambiar, cambiar);
        // Pressing the axial bar's swap button, now on the main view, swaps back.
        w->glWidgetPrincipal->boton_cambiar->click();
        BarrerBorrados();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->posicion_vista[i], i);
    }

    void estadoTrasIntercambio_data()
    {
        // rol indexes vistas; the two flags say whether the main view's bar and the other view's
        // bar are expanded before the swap.
        QTest::addColumn<int>("rol");
        QTest::addColumn<bool>("principal");
        QTest::addColumn<bool>("vista");
        QTest::newRow("axial, main expanded") << 2 << true << false;
        QTest::newRow("axial, axial expanded") << 2 << false << true;
        QTest::newRow("section, both") << 4 << true << true;
        QTest::newRow("panoramic, neither") << 1 << false << false;
    }
    void estadoTrasIntercambio()
    {
        QFETCH(int, rol);
        QFETCH(bool, principal);
        QFETCH(bool, vista);
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        GLWidget* v = w->vistas[rol];
        const DisposicionBarra propia = rol == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
        // Both bars start expanded, so a single toggle collapses one and a true flag needs no
        // action.
        if (!principal)
            m->P0MaxMin();
        if (!vista)
            v->BotonBarra(propia, ElementoBarra::MaxMin)->click();
        // Three different values, so a slider wired to the wrong field shows up.
        m->transparencia_paciente = 37;
        m->transparencia_modelo = 44;
        m->transparencia_nervios = 81;
        const int de_la_vista = v->transparencia_paciente;
        (rol == 2 ? v->P2Cambio() : v->P4Cambio());
        BarrerBorrados();
        // The expanded state stays with the view, not the bar: in the row "axial, main expanded"
        // the main view's axial bar is open and the axial view's 3D bar is collapsed.
        QCOMPARE(m->BarraDesplegada(propia), principal);
        QCOMPARE(v->barra3d_desplegada, vista);
        // isHidden reads the button's own flag, so the result does not depend on the window being
        // on screen.
        QCOMPARE(v->boton3d_lupa_mas->isHidden(), !vista);
        QCOMPARE(m->BotonBarra(propia, ElementoBarra::LupaMas)->isHidden(), !principal);
        // The 3D bar's sliders show the main view's values, and moving one keeps it there.
        QCOMPARE(v->slider_tom_paciente->value(), 37);
        QCOMPARE(v->slider_tom_modelo->value(), 44);
        QCOMPARE(v->slider_nervio->value(), 81);
        QCOMPARE(m->transparencia_paciente, 37);
        v->slider_tom_paciente->setValue(38);
        QCOMPARE(m->transparencia_paciente, 38);
        QCOMPARE(v->transparencia_paciente, de_la_vista);
        (rol == 2 ? v->P2Cambio() : v->P4Cambio());
        BarrerBorrados();
        // After swapping back each view has its first bar again with its state kept, and the
        // slider shows the 38 set during the swap, not the earlier 37.
        QCOMPARE(m->barra3d_desplegada, principal);
        QCOMPARE(v->BarraDesplegada(propia), vista);
        QCOMPARE(m->slider_tom_paciente->value(), 38);
    }

    void centradoConAxialIntercambiado()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->glWidgetAxial->P2Cambio();
        BarrerBorrados();
        // The centring button exists only on the view holding the 3D bar, so the main view's call
        // has to update a button owned by the axial view.
        QVERIFY(!w->glWidgetPrincipal->boton3d_centrar);
        QPushButton* b = w->glWidgetAxial->boton3d_centrar;
        QVERIFY(b);
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        // A changed key proves only that the icon was replaced; the pixel comparison below tells
        // which image it now has, index 1 for on and 0 for off.
        const qint64 antes = b->icon().cacheKey();
        w->glWidgetPrincipal->VisualizarCentradoEnImplante();
        QCOMPARE(w->glWidgetPrincipal->centrado_en_implante, 1.0f);
        const qint64 prendido = b->icon().cacheKey();
        QVERIFY(prendido != antes);
        QCOMPARE(b->icon().pixmap(b->iconSize()).toImage(),
                 w->glWidgetAxial->imagenes_barra3d[int(ElementoBarra::Centrar)][1].toImage());
        w->glWidgetPrincipal->VisualizarCentradoEnImplante();
        QCOMPARE(w->glWidgetPrincipal->centrado_en_implante, 0.0f);
        QCOMPARE(b->icon().pixmap(b->iconSize()).toImage(),
                 w->glWidgetAxial->imagenes_barra3d[int(ElementoBarra::Centrar)][0].toImage());
    }
};

DV_QTEST_MAIN_GL(TestIntercambioVistasGL)
#include "test_intercambio_vistas_gl.moc"
