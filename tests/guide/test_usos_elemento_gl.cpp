// The element volume shared by limits mode: entering takes one use more of a volume already
// in use, leaving gives that use back, and the volume stays for the use held before.
#include <QtTest>

#include "escena_vistas.h"
#include "views/glwidget.h"

class TestUsosElemento : public QObject
{
    Q_OBJECT

private slots:
    void limitesCuentanSuUso()
    {
        EscenaVistas e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        QVERIFY(e.CargarElementoModo2(false));
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);

        // A use held before limits mode (a guide built on the element).
        QVERIFY(w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, QString()));
        QCOMPARE(w->usos_Im, 1);
        const unsigned char* volumen = w->Im;

        w->LimitesGuiaQuirurgica();
        QVERIFY(w->modo_limites);
        QCOMPARE(w->Im, volumen);
        QCOMPARE(w->usos_Im, 2);

        w->LimitesGuiaQuirurgica();
        QVERIFY(!w->modo_limites);
        QCOMPARE(w->Im, volumen);
        QCOMPARE(w->usos_Im, 1);

        w->LiberarVolumenMarcado(Window::VolumenMarcado::elemento);
        QVERIFY(!w->Im);
        QCOMPARE(w->usos_Im, 0);
    }
};

DV_QTEST_MAIN_GL(TestUsosElemento)
#include "test_usos_elemento_gl.moc"
