// The coupling marks on a loaded loose project: the counts, a marking cancel that restores marks
// and transforms, and the marks files; in a packed project, the transforms kept as one write.
#include <QtTest>

#include "dialogos_acople_prueba.h"
#include "projects/archivo_proyecto.h"

class TestDialogosAcople : public QObject
{
    Q_OBJECT

private slots:
    // The coupling views' painting shows both counts, 0 and 0 included.
    void cantidades_data()
    {
        QTest::addColumn<int>("np");
        QTest::addColumn<int>("ne");
        QTest::newRow("ninguna") << 0 << 0;
        QTest::newRow("seis y seis") << 6 << 6;
        QTest::newRow("tres y cinco") << 3 << 5;
    }
    void cantidades()
    {
        QFETCH(int, np);
        QFETCH(int, ne);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->CambioMarcasPaciente(2);
        QVERIFY(w->marcando_paciente);
        w->marcas_paciente = Marcas(np, 3);
        w->marcas_elemento = Marcas(ne, 5);
        w->panel_izq_ac->show();
        w->glWidgetPaciente->show();
        w->glWidgetPaciente->grabFramebuffer();
        Panel_izq_ac* p = w->panel_izq_ac;
        QVERIFY(p->etiqueta_marcas_paciente->isVisible() && p->etiqueta_marcas_elemento->isVisible());
        QCOMPARE(p->etiqueta_marcas_paciente->text(), QString::number(np));
        QCOMPARE(p->etiqueta_marcas_elemento->text(), QString::number(ne));
        w->CambioMarcasPaciente(2);
        p->hide();
    }

    // The whole road by clicks: mode chosen (flag 5 in "BH.txt"), marking with the coupling kept
    // in its files and cleared, marks moved, Cancel: marks, files, transforms, flags and use
    // counts as before.
    void cancelar_restaura()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* principal = w->glWidgetPrincipal;
        const MarcasAcople mp = Marcas(4, 1), me = Marcas(4, 2);
        e.Escribir(QStringLiteral("marcas_tp.txt"), EscribirMarcasAcople(mp));
        e.Escribir(QStringLiteral("marcas_tm.txt"), EscribirMarcasAcople(me));
        ElegirModo(w, 1);
        QCOMPARE(w->modo_acople, 1);
        QVERIFY(w->pasos[5]);
        QVERIFY(w->marcando_paciente && w->marcando_elemento);
        QVERIFY(Marcando(w));
        QCOMPARE(w->usos_It, 1);
        QCOMPARE(w->usos_Im, 1);
        // Each marking volume is the project's pair, loaded by its marking.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->It), e.proyecto.volumen.Voxeles().size()),
                 e.Leer(QStringLiteral("sisodo.sf")));
        QCOMPARE((QVector<int>{w->ctd_filas_m, w->ctd_columnas_m, w->ctd_rodajas_m}), (QVector<int>{32, 40, 24}));
        QCOMPARE(w->umbral_vistas_acople[0], w->umbral_marcas);
        QCOMPARE(w->umbral_vistas_acople[1], w->umbral_marcas);
        QVERIFY(Iguales(w->marcas_paciente, mp) && Iguales(w->marcas_elemento, me));
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), BH("1001110000000", 1));
        // Choosing the mode dropped the earlier coupling; marking keeps the (null) one in files.
        QVERIFY(Nula(principal->transformacion_acople));

        // A new marking over a coupling: it is stored and cleared while marking.
        Panel_izq_ac* p = w->panel_izq_ac;
        QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        const TransformacionAcople t = Transformacion(0.5f), t1 = Transformacion(3.0f);
        principal->transformacion_acople = t;
        principal->transformacion_acople_1 = t1;
        const QByteArray bh = e.Leer(QStringLiteral("BH.txt"));
        QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
        QVERIFY(Marcando(w));
        QVERIFY(Nula(principal->transformacion_acople) && Nula(principal->transformacion_acople_1));
        QCOMPARE(e.Leer(QStringLiteral("trt.txt")), EscribirTransformacion(t, w->rotacion_volumen));
        QCOMPARE(e.Leer(QStringLiteral("trt_1.txt")), EscribirTransformacion(t1, w->rotacion_volumen));

        w->marcas_paciente = Marcas(5, 7);
        w->marcas_elemento.ctd_marcas = 1;
        QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        QVERIFY(w->boton_paso3_1->isVisible() && w->boton_paso3_2->isVisible());
        QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
        QVERIFY(Iguales(w->marcas_paciente, mp) && Iguales(w->marcas_elemento, me));
        QCOMPARE(e.Leer(QStringLiteral("marcas_tp.txt")), EscribirMarcasAcople(mp));
        QCOMPARE(e.Leer(QStringLiteral("marcas_tm.txt")), EscribirMarcasAcople(me));
        QVERIFY(Iguales(principal->transformacion_acople, t) && Iguales(principal->transformacion_acople_1, t1));
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), bh);
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
        QVERIFY(!w->It && !w->Im);
    }

    // Marking keeps the coupling's two transforms in a packed project's archive as one write:
    // failed (EIO) or killed before the rename the archive keeps the pair it had, byte for byte,
    // and a Cancel reads that pair back whole; once renamed it holds the new pair, both. One
    // workspace for every case: each starts from the same archive.
    void marcarGuardaAcopleUnaEscritura()
    {
        using F = ArchivoProyecto::FalloSimulado;
        const struct
        {
            const char* caso;
            F::Punto punto;
            bool abandonar;
            bool nuevo; // the archive holds the new pair after it
        } casos[] = {{"written", F::NINGUNO, false, true},
                     {"write fails (EIO)", F::ESCRITURA, false, false},
                     {"killed before the rename", F::SINCRONIZADO, true, false},
                     {"killed after the rename", F::SINCRONIZADO_CARPETA, true, true}};
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* principal = w->glWidgetPrincipal;
        w->proyecto_empaquetado = true;
        ElegirModo(w, 1);
        QVERIFY(Marcando(w));
        Panel_izq_ac* p = w->panel_izq_ac;
        QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        // The pair in the archive, and another in the views.
        const TransformacionAcople t = Transformacion(0.5f), t1 = Transformacion(3.0f);
        QVERIFY(w->GrabarTextoProyecto("trt.txt", EscribirTransformacion(t, w->rotacion_volumen)));
        QVERIFY(w->GrabarTextoProyecto("trt_1.txt", EscribirTransformacion(t1, w->rotacion_volumen)));
        const QByteArray antes = e.Leer(QStringLiteral("proyecto.dat"));
        const TransformacionAcople n = Transformacion(1.5f), n1 = Transformacion(4.0f);
        for (const auto& c : casos) {
            e.Escribir(QStringLiteral("proyecto.dat"), antes);
            principal->transformacion_acople = n;
            principal->transformacion_acople_1 = n1;
            F f;
            f.punto = c.punto;
            f.abandonar = c.abandonar;
            f.tras_bytes = antes.size() / 2;
            w->fallo_archivo_proyecto = &f;
            QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
            w->fallo_archivo_proyecto = nullptr;
            QVERIFY2(Marcando(w), c.caso);

            const QByteArray dat = e.Leer(QStringLiteral("proyecto.dat"));
            QVERIFY2(ArchivoProyecto::Revisar(dat).cierre == ArchivoProyecto::Revision::CIERRE_VALIDO, c.caso);
            if (c.nuevo) {
                QVERIFY2(e.Registro("trt.txt") == EscribirTransformacion(n, w->rotacion_volumen), c.caso);
                QVERIFY2(e.Registro("trt_1.txt") == EscribirTransformacion(n1, w->rotacion_volumen), c.caso);
            } else {
                QVERIFY2(dat == antes, c.caso);
            }
            QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
            QVERIFY2(VistasNormalesVisibles(w), c.caso);
            // Killed, the process is gone: only the disk counts.
            if (!c.abandonar) {
                QVERIFY2(Iguales(principal->transformacion_acople, c.nuevo ? n : t), c.caso);
                QVERIFY2(Iguales(principal->transformacion_acople_1, c.nuevo ? n1 : t1), c.caso);
            }
        }
    }

    // The marks files as written by leaving a marking, byte for byte, in each mode's pair; and
    // read back on entering. A missing file reads as no marks.
    void archivos_marcas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("tp");
        QTest::addColumn<QString>("tm");
        QTest::newRow("radiopacas") << 1 << "marcas_tp.txt" << "marcas_tm.txt";
        QTest::newRow("usuario") << 2 << "marcas_acople_tp.txt" << "marcas_acople_tm.txt";
    }
    void archivos_marcas()
    {
        QFETCH(int, modo);
        QFETCH(QString, tp);
        QFETCH(QString, tm);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->marcas_paciente = Marcas(3, 1);
        w->marcas_elemento = Marcas(2, 1);
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 0);

        MarcasAcople una;
        una.ctd_marcas = 1;
        una.voxeles[0][0] = 12;
        una.voxeles[0][1] = 40;
        una.voxeles[0][2] = 7;
        una.posiciones[0][0] = 0.25f;
        una.posiciones[0][1] = -0.125f;
        una.posiciones[0][2] = 0.5f;
        w->marcas_paciente = una;
        w->marcas_elemento = Marcas(2, 3);
        w->marcas_elemento.posiciones[1][2] = -12.5f;
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(e.Leer(tp), QByteArray("1\n12 40 7 0.250000 -0.125000 0.500000 \n"));
        QCOMPARE(e.Leer(tm), QByteArray("2\n3 4 5 0.375000 0.125000 -0.125000 \n"
                                        "13 14 15 0.500000 0.250000 -12.500000 \n"));

        w->marcas_paciente = MarcasAcople();
        w->marcas_elemento = MarcasAcople();
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QVERIFY(Iguales(w->marcas_paciente, una));
        QCOMPARE(w->marcas_elemento.ctd_marcas, 2);
        QCOMPARE(w->marcas_elemento.posiciones[1][2], -12.5f);
        QCOMPARE(w->umbral_vistas_acople[0], modo == 1 ? w->umbral_marcas : 85);
        QCOMPARE(w->umbral_vistas_acople[1], modo == 1 ? w->umbral_marcas : w->glWidgetPrincipal->umbral);
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
        QVERIFY(!w->It && !w->Im);
    }
};

DV_QTEST_MAIN_GL(TestDialogosAcople)
#include "test_dialogos_acople_marcas.moc"
