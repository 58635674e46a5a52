// The geometry the views keep between frames, drawn for real on the synthetic project: every
// view kind and display mode draws the same pixels from its kept buffers as vertex by vertex,
// and a stroke's buffer is built only when the stroke changed.
#include <QtTest>

#include "escena_objetos.h"

class TestDibujoGuardadoGL : public QObject
{
    Q_OBJECT

private slots:
    // The kept buffers draw what the immediate path draws, pixel for pixel, in every view kind
    // and display mode.
    void mismosPixeles()
    {
        EscenaObjetos e;
        QVERIFY(e.listo);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPrincipal;
        QVERIFY2(e.MismosPixeles(e.Planificacion()), "at rest");
        QVERIFY(p->geometrias_armadas > 0);
        // The jaw display mode reaches the main and panoramic views, the keys the main view.
        for (int modo = 1; modo <= 3; ++modo) {
            p->modo_semi_texturas = modo;
            QVERIFY2(e.MismosPixeles({p, w->glWidgetPanoramica}), "jaw display mode");
        }
        p->modo_semi_texturas = 0;
        p->shift_presionado = p->control_presionado = true;
        QVERIFY2(e.MismosPixeles({p}), "Shift and Control");
        p->shift_presionado = p->control_presionado = false;
    }

    // Overlays and wire primitives (section planes, arch, limits, the selected implant's
    // sphere) come from buffers kept while they stay the same: a frame that changes nothing
    // builds none, one that moves the selection marker builds some, and buffers no frame uses
    // any more go.
    void trazosConservados()
    {
        EscenaObjetos e;
        QVERIFY(e.listo);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPrincipal;
        p->grabFramebuffer();
        const int armados = p->trazos_armados;
        const int buffers = p->trazo_conservado.Buffers();
        QVERIFY(armados > 0 && buffers > 0);
        p->grabFramebuffer();
        QCOMPARE(p->trazos_armados, armados);
        QCOMPARE(p->trazo_conservado.Buffers(), buffers);

        w->agarre_implante_b = !w->agarre_implante_b;
        p->grabFramebuffer();
        QVERIFY(p->trazos_armados > armados);
        p->grabFramebuffer();
        QCOMPARE(p->trazo_conservado.Buffers(), buffers);
        w->agarre_implante_b = !w->agarre_implante_b;
        QVERIFY2(e.MismosPixeles({p}), "the marker back at its end");
    }
};

DV_QTEST_MAIN_GL(TestDibujoGuardadoGL)
#include "test_dibujo_guardado_gl.moc"
