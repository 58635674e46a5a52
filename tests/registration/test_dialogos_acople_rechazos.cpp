// The coupling's refusals on a loaded loose project: a prosthesis not loaded, a patient volume
// that cannot be had, a marks file that cannot be written.
#include <QtTest>

#include "dialogos_acople_prueba.h"

class TestDialogosAcopleRechazos : public QObject
{
    Q_OBJECT

private slots:
    // Refusals: a prosthesis not loaded leaves the complement unmarked with its message (the
    // patient is marked, and the cancel leaves only that marking); a patient volume that cannot
    // be had starts nothing; a marks file that cannot be written is named in a message.
    void rechazos()
    {
        {
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            w->glWidgetPrincipal->protesis_cargada = false;
            w->modo_acople = 2;
            w->pasos[5] = true;
            w->ActualizarPasos(true);
            RespondedorMensajes mensajes;
            mensajes.responder(1);
            QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), w->textos[417]);
            QCOMPARE(mensajes.textos.value(0), w->textos[477]);
            QVERIFY(Marcando(w));
            QVERIFY(w->marcando_paciente && !w->marcando_elemento);
            QCOMPARE(w->usos_It, 1);
            QCOMPARE(w->usos_Im, 0);
            QVERIFY(!w->Im);
            QTest::mouseClick(w->panel_izq_ac->boton_cancelar, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
            QCOMPARE(w->usos_It, 0);
            QCOMPARE(w->usos_Im, 0);
        }
        {
            // The patient's pair without its counts: the loader tells why, once.
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("sisodo.dim")));
            w->modo_acople = 1;
            w->pasos[5] = true;
            w->ActualizarPasos(true);
            const TransformacionAcople t = Transformacion(2.0f);
            w->glWidgetPrincipal->transformacion_acople = t;
            RespondedorMensajes mensajes;
            mensajes.responder(1, 2);
            QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[53]));
            QCOMPARE(mensajes.textos.value(0), Mostrado(w->textos[223]));
            QVERIFY(VistasNormalesVisibles(w));
            QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
            QVERIFY(!w->It && !w->Im);
            QCOMPARE(w->usos_It, 0);
            QCOMPARE(w->usos_Im, 0);
            QVERIFY(Iguales(w->glWidgetPrincipal->transformacion_acople, t));
            QVERIFY(w->boton_paso3_2->isVisible());
        }
        {
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            // A folder where the file should go: nothing can be written in its place.
            QVERIFY(QDir().mkpath(e.proyecto.carpeta + QStringLiteral("marcas_tp.txt")));
            w->CambioMarcasPaciente(1);
            QVERIFY(w->marcando_paciente);
            RespondedorMensajes mensajes;
            mensajes.responder(1);
            w->CambioMarcasPaciente(1);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), w->textos[53]);
            QVERIFY(mensajes.textos.value(0).contains(QStringLiteral("marcas_tp.txt")));
            QVERIFY(!w->marcando_paciente);
            QCOMPARE(w->usos_It, 0);
        }
    }
};

DV_QTEST_MAIN_GL(TestDialogosAcopleRechazos)
#include "test_dialogos_acople_rechazos.moc"
