// The placed objects drawn from the buffers the views keep, against vertex by vertex on the
// synthetic project: the implant rings, the objects without the volume, the axial view's cut
// bodies and models read again into other slots.
#include <QtTest>

#include "escena_objetos.h"

class TestObjetosGuardadosGL : public QObject
{
    Q_OBJECT

private slots:
    // The same pixels in each case; a cut or a model read again is drawn from buffers built
    // anew, and the same cut from those already built.
    void mismosPixeles()
    {
        EscenaObjetos e;
        QVERIFY(e.listo);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPrincipal;
        const std::vector<GLWidget*> todas = e.Planificacion();
        w->variante_dibujo_implantes = true;
        w->implante_seleccionado = 0;
        QVERIFY2(e.MismosPixeles(todas), "implant rings, nothing selected");
        for (GLWidget* v : w->vistas)
            v->transparencia_paciente = 9;
        QVERIFY2(e.MismosPixeles(todas), "objects alone");

        // The axial cut through the implants: their cut bodies are drawn from buffers built for
        // that cut, and again only when the cut moves.
        GLWidget* axial = w->glWidgetAxial;
        axial->limites[4] = e.proyecto.caja_centro[2] - axial->centro_escena[2];
        const int antes_del_corte = axial->geometrias_armadas;
        QVERIFY2(e.MismosPixeles({axial}), "axial cut through the implants");
        const int cortadas = axial->geometrias_armadas;
        QVERIFY(cortadas > antes_del_corte);
        QVERIFY2(e.MismosPixeles({axial}), "the same cut");
        QCOMPARE(axial->geometrias_armadas, cortadas);

        // The models read again into other slots: drawn from buffers built anew.
        const int armadas = p->geometrias_armadas;
        e.RecargarModelos();
        QVERIFY2(e.MismosPixeles(todas), "models read again");
        QVERIFY(p->geometrias_armadas > armadas);
    }
};

DV_QTEST_MAIN_GL(TestObjetosGuardadosGL)
#include "test_objetos_guardados_gl.moc"
