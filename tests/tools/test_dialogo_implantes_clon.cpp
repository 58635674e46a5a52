// The implant dialog's clone and add modes and what they place, nerve tracing with the dialog,
// the project close with the dialog open and the help option.
#include <QtTest>

#include "dialogo_implantes_prueba.h"

class TestDialogoImplantes : public QObject
{
    Q_OBJECT

    EscenaCompartida compartida;

    // The shared workspace with no implant placed, the jaw not yet known and no nerve traced.
    // Nothing here looks at a picture: the views' drawing is held, so clicks draw no frame.
    Escena& SinImplantes()
    {
        Escena& e = compartida.Tomar();
        Window* w = e.w;
        w->glWidgetPrincipal->dibujo_habilitado = false;
        w->ctd_implantes = 0;
        w->indice_implante = -1;
        w->implante_resaltado = -1;
        w->implante_seleccionado = 0;
        w->fila_implante_elegida = -1;
        w->maxilar_inferior = 'I';
        w->glWidgetPrincipal->nervio_izq_activo = w->glWidgetPrincipal->nervio_der_activo = false;
        return e;
    }

private slots:
    // A clone takes the highlighted implant's axis and tilt, also when the add button turned
    // the add mode off and on again in between; a plain addition stands upright.
    void clon_data()
    {
        QTest::addColumn<QString>("botones");
        QTest::addColumn<bool>("clon");
        QTest::newRow("clonar") << "c" << true;
        QTest::newRow("clonar, agregar, agregar") << "caa" << true;
        QTest::newRow("agregar") << "a" << false;
        QTest::newRow("clonar dos veces, agregar") << "cca" << false;
    }
    void clon()
    {
        QFETCH(QString, botones);
        QFETCH(bool, clon);
        Escena& e = SinImplantes();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = false;
        const float eje[3] = {0.6f, 0.0f, 0.8f};
        ImplanteModelo(e, eje);
        for (const QChar b : botones)
            Pulsar(b == QLatin1Char('c') ? w->boton_clonar_implante : w->boton_agregar_implante);
        QVERIFY(w->dialogo_implantes);
        Elegir(w, 1, 4);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 2);
        const RegistroImplante& nuevo = w->implantes[w->indice_implante];
        QCOMPARE(nuevo.fila_catalogo, 4);
        const float* esperado = clon ? eje : nullptr;
        const float vertical[3] = {0.0f, 0.0f, 1.0f};
        if (!esperado)
            esperado = vertical;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(nuevo.eje[i], esperado[i]);
        QCOMPARE(nuevo.inclinacion[0], clon ? 12.0f : 0.0f);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
    }

    // While a nerve is traced the add button refuses with the nerve message and opens nothing;
    // the clone button opens the dialog. A trace switched on while the dialog is open does not
    // keep the add mode alive after the implant is placed.
    void nervio_data()
    {
        QTest::addColumn<bool>("clonar");
        QTest::addColumn<bool>("izquierdo");
        QTest::newRow("agregar, nervio izquierdo") << false << true;
        QTest::newRow("agregar, nervio derecho") << false << false;
        QTest::newRow("clonar, nervio izquierdo") << true << true;
    }
    void nervio()
    {
        QFETCH(bool, clonar);
        QFETCH(bool, izquierdo);
        Escena& e = SinImplantes();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = false;
        bool& trazando = izquierdo ? w->glWidgetPrincipal->nervio_izq_activo : w->glWidgetPrincipal->nervio_der_activo;
        trazando = true;
        RespondedorMensajes r;
        r.responder(1, 2);  // a second message would be the nerve refusal again
        Pulsar(clonar ? w->boton_clonar_implante : w->boton_agregar_implante);
        BarrerBorrados();
        if (!clonar) {
            QCOMPARE(r.titulos, QStringList{Mostrado(w->textos[159])});
            QCOMPARE(r.textos, QStringList{Mostrado(w->textos[160])});
            QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
            QCOMPARE(Dialogos(w, false), 0);
            // The dialog opened before the trace was switched on.
            trazando = false;
            Pulsar(w->boton_agregar_implante);
            trazando = true;
        }
        QVERIFY(w->dialogo_implantes && w->dialogo_implantes->isVisible());
        QCOMPARE(w->modo_clonar, clonar);
        Elegir(w, 1, 0);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 1);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
        QCOMPARE(r.mostrados, clonar ? 0 : 1);
    }

    // Closing the project, or the planning reset of an opening, with the dialog open closes and
    // deletes it and ends the modes: nothing is left to fix the next project's jaw.
    void cierreConDialogo_data()
    {
        QTest::addColumn<bool>("cierre");
        QTest::newRow("cierre del proyecto") << true;
        QTest::newRow("reinicio de la planificacion") << false;
    }
    void cierreConDialogo()
    {
        QFETCH(bool, cierre);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->glWidgetPrincipal->dibujo_habilitado = false;
        Pulsar(w->boton_clonar_implante);
        QVERIFY(w->dialogo_implantes);
        QPointer<QDialog> dialogo = w->dialogo_implantes.data();
        QPointer<QRadioButton> superior = w->radio_superior.data();
        ClicRadio(w->radio_superior);
        ClicFila(w->lista_implantes, 2);
        RespondedorMensajes r;
        if (cierre) {
            r.responder(2);  // the save question: no
            w->onAddCerrarProyecto();
            QCOMPARE(w->estado_aplicacion, 0);
        } else {
            w->InicializarEstado();
        }
        QVERIFY(!w->dialogo_implantes && !w->radio_superior && !w->lista_implantes && !w->boton_aceptar_implante);
        QVERIFY(!dialogo->isVisible());
        BarrerBorrados();
        QVERIFY(!dialogo && !superior);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
        QCOMPARE(w->fila_implante_elegida, -1);
        QCOMPARE(w->maxilar_inferior, 'I');
    }

    // The help option at Accept: ticked, the help follows and is kept; cleared, no message
    // follows; the preference file's seventh line holds the choice.
    void ayuda_data()
    {
        QTest::addColumn<bool>("antes");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("desmarcada") << true << false;
        QTest::newRow("marcada") << false << true;
    }
    void ayuda()
    {
        QFETCH(bool, antes);
        QFETCH(bool, marcada);
        Escena& e = SinImplantes();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = antes;
        Pulsar(w->boton_agregar_implante);
        QCOMPARE(w->casilla_ayuda_implante->isChecked(), antes);
        if (marcada != antes)
            Clic(w->casilla_ayuda_implante);
        QCOMPARE(w->casilla_ayuda_implante->isChecked(), marcada);
        Elegir(w, 2, 6);
        RespondedorMensajes r;
        r.responder(1);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 1);
        QCOMPARE(r.textos, marcada ? QStringList{Mostrado(w->textos[462])} : QStringList());
        QCOMPARE(w->mostrar_ayuda_implante, marcada);
        QCOMPARE(LineaPreferencias(w, 7), QByteArray(marcada ? "1" : "0"));
    }
};

DV_QTEST_MAIN_GL(TestDialogoImplantes)
#include "test_dialogo_implantes_clon.moc"
