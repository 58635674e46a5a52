// Accepting the coupling marks on a loaded loose project: the count messages, and the
// registration that valid marks run.
#include <QtTest>

#include "dialogos_acople_prueba.h"
#include "shell/idioma.h"

// Clicks the accept button of the marking panel in a loaded scene and checks what follows, one
// data row at a time. An expected text that is empty marks a valid row, and that alone selects
// both the marks planted and the branch of checks. A refused row must give one message and leave
// the marking open. A valid row goes on through the registration, whose files, flags and volume
// use counts are then compared.
class TestDialogosAcople : public QObject
{
    Q_OBJECT

private slots:
    // The marks accept: wrong counts are told and marking goes on; valid ones end it with both
    // files written and flag 6 set, then the registration runs, reports, writes both transform
    // files and sets flag 7.
    void aceptar_marcas_data()
    {
        QTest::addColumn<int>("np");
        QTest::addColumn<int>("ne");
        QTest::addColumn<bool>("ingles");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        const QString titulo = QStringLiteral("Acoplamiento entre tomografía del paciente y el elemento.");
        const QString title = QStringLiteral("Alignment of the patient's CT scan and the complement.");
        // Both counts lie within 3 to 6, so only their difference can refuse them.
        QTest::newRow("3 contra 4") << 3 << 4 << false << titulo
                                    << QStringLiteral("Debe señalar igual cantidad de marcas en la tomografía del "
                                                      "paciente y de la prótesis.");
        QTest::newRow("2 y 2") << 2 << 2 << false << titulo
                               << QStringLiteral("Debe señalar, al menos, 3 marcas en la tomografía del paciente.");
        QTest::newRow("7 y 7") << 7 << 7 << false << titulo
                               << QStringLiteral("Debe señalar, a lo sumo, 6 marcas en la tomografía del paciente.");
        QTest::newRow("3 against 4") << 3 << 4 << true << title
                                     << QStringLiteral("You must mark the same number of markers in the patient's CT "
                                                       "scan and in the prosthesis scan.");
        QTest::newRow("none") << 0 << 0 << true << title
                              << QStringLiteral("You must mark at least 3 markers in the patient's CT scan.");
        QTest::newRow("7 and 7") << 7 << 7 << true << title
                                 << QStringLiteral("You must mark at most 6 markers in the patient's CT scan.");
        // The two ends of the accepted range, 3 and 6.
        QTest::newRow("3 y 3") << 3 << 3 << false << QString() << QString();
        QTest::newRow("6 y 6") << 6 << 6 << false << QString() << QString();
    }
    // The order matters: language, mode, marks and message responder must all be in place before
    // the click. Refused rows return halfway, so everything after that return concerns valid rows
    // only.
    void aceptar_marcas()
    {
        QFETCH(int, np);
        QFETCH(int, ne);
        QFETCH(bool, ingles);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        if (ingles)
            QCOMPARE(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS),
                     CTD_TEXTOS);
        // No picture is looked at: the views' drawing is held (the registration's own steps
        // still draw).
        w->glWidgetPrincipal->dibujo_habilitado = false;
        ElegirModo(w, 2);
        QVERIFY(Marcando(w));
        const bool valida = texto.isEmpty();
        const MarcasAcople mp = valida ? Repartidas(np, 0) : Marcas(np, 2);
        const MarcasAcople me = valida ? Repartidas(ne, 1) : Marcas(ne, 4);
        // Planted once marking is on, because entering a marking reads the marks from their files
        // and would overwrite them.
        w->marcas_paciente = mp;
        w->marcas_elemento = me;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QTest::mouseClick(w->panel_izq_ac->boton_aceptar, Qt::LeftButton);
        if (!valida) {
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), titulo);
            QCOMPARE(mensajes.textos.value(0), texto);
            QVERIFY(Marcando(w));
            QVERIFY(!w->pasos[6]);
            return;
        }
        QVERIFY(VistasNormalesVisibles(w));
        QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
        // Mode 2 has its own pair of marks files. The local copies serve as reference, so a change
        // made to the window's marks during the registration would not hide a wrong file.
        QCOMPARE(e.Leer(QStringLiteral("marcas_acople_tp.txt")), EscribirMarcasAcople(mp));
        QCOMPARE(e.Leer(QStringLiteral("marcas_acople_tm.txt")), EscribirMarcasAcople(me));
        // The registration's report, then its files; the marks are a pure shift, so no turn.
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[227]));
        // Only the start of the report is compared, as in "Se encontraron 3 marcas"; valid rows
        // run in Spanish, so the literal holds.
        QVERIFY2(mensajes.textos.value(0).startsWith(QStringLiteral("Se encontraron %1 marcas").arg(np)),
                 qPrintable(mensajes.textos.value(0)));
        GLWidget* principal = w->glWidgetPrincipal;
        // Each file is compared with the transform held in the view, so this proves that disk and
        // memory agree, not that the numbers are right.
        QCOMPARE(e.Leer(QStringLiteral("trt.txt")),
                 EscribirTransformacion(principal->transformacion_acople, w->rotacion_volumen));
        QCOMPARE(e.Leer(QStringLiteral("trt_1.txt")),
                 EscribirTransformacion(principal->transformacion_acople_1, w->rotacion_volumen));
        // The three angles are compared as a rotation against no rotation, so a triple that wraps
        // round a full turn still counts as unturned.
        const float* a = principal->transformacion_acople_1.angulos;
        QVERIFY(fantoma::AnguloEntre(fantoma::MatrizAngulos(a[0], a[1], a[2]), fantoma::MatrizAngulos(0, 0, 0)) < 1.0);
        QVERIFY(w->pasos[5] && w->pasos[6] && w->pasos[7] && !w->pasos[8]);
        // Read from flag 0: flags 0 and 3 to 7 are set, and the 2 is the mode.
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), BH("1001111100000", 2));
        QVERIFY(principal->ver_protesis && principal->protesis_cargada);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(!w->acoplando && !w->ocupado);
        // Marking took one use of each volume; a count above zero here would mean a buffer still
        // held after the coupling ended.
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
    }
};

DV_QTEST_MAIN_GL(TestDialogosAcople)
#include "test_dialogos_acople_aceptar.moc"
