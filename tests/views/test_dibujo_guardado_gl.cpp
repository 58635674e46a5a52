// The geometry the views keep between frames, drawn for real on the synthetic project: every
// view kind and display mode draws the same pixels from its kept buffers as vertex by vertex.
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
};

DV_QTEST_MAIN_GL(TestDibujoGuardadoGL)
#include "test_dibujo_guardado_gl.moc"
