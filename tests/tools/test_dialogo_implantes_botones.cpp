// The implant dialog's add and clone buttons, Cancel and Accept in any order: one dialog at
// most, and the modes follow the buttons.
#include <QtTest>

#include "dialogo_implantes_prueba.h"

class TestDialogoImplantes : public QObject
{
    Q_OBJECT

    EscenaCompartida compartida;

private slots:
    // Any order of the add, clone, Cancel and Accept buttons leaves at most one dialog, and the
    // modes follow the buttons. a: add, c: clone, x: Cancel, k: Accept (row 1, upper jaw).
    void ordenDeBotones_data()
    {
        QTest::addColumn<QString>("botones");
        for (const char* s : {"aa", "ac", "ca", "cc", "aca", "caa", "acx", "ack", "aaak", "caak", "cacak", "axak",
                              "acaakcx", "ccaac", "aaccak"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void ordenDeBotones()
    {
        QFETCH(QString, botones);
        Escena& e = compartida.Tomar();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QVERIFY(EscenaCompartida::Libre(w));
        w->mostrar_ayuda_implante = false;
        w->maxilar_inferior = 'I';
        RespondedorMensajes r;
        r.responder(1, 100);  // none expected; any is recorded, not waited on
        bool agregar = false, clonar = false, abierto = false;
        int colocados = w->ctd_implantes;
        for (const QChar b : botones) {
            if (b == QLatin1Char('a')) {
                Pulsar(w->boton_agregar_implante);
                abierto = !agregar;
                agregar = !agregar;
            } else if (b == QLatin1Char('c')) {
                Pulsar(w->boton_clonar_implante);
                abierto = !clonar;
                agregar = clonar = !clonar;
            } else {
                QVERIFY2(w->dialogo_implantes, "a dialog to press in");
                QPushButton* boton = w->boton_aceptar_implante;
                if (b == QLatin1Char('x')) {
                    boton = BotonCancelar(w);
                    QVERIFY(boton);
                } else {
                    Elegir(w, 1, 1);
                    ++colocados;
                }
                Clic(boton);
                abierto = agregar = clonar = false;
            }
            QVERIFY(Dialogos(w, true) <= 1);
            BarrerBorrados();
            QCOMPARE(Dialogos(w, false), abierto ? 1 : 0);
            QCOMPARE(bool(w->dialogo_implantes), abierto);
            QCOMPARE(w->modo_agregar_implante, agregar);
            QCOMPARE(w->modo_clonar, clonar);
            QCOMPARE(w->ctd_implantes, colocados);
        }
        QCOMPARE(r.textos, QStringList());
    }
};

DV_QTEST_MAIN_GL(TestDialogoImplantes)
#include "test_dialogo_implantes_botones.moc"
