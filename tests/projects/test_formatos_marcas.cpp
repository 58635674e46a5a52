// Step flags, guide marks, coupling marks and transforms on bytes.

#include <QtTest>

#include "projects/formatos_marcas.h"

// Feeds byte arrays to the readers, checks the fields they fill and, for complete inputs, compares
// the writers' output byte for byte with the expected text. The tests share no state, since each
// builds its own records. Damaged input is checked for what survives in the record as well as for
// the false result, because the readers differ: some keep a partial record, and the transform
// reader keeps the old one.
class TestFormatosMarcas : public QObject
{
    Q_OBJECT

private slots:
    void bh_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("salida");
        QTest::addColumn<bool>("ok");
        const QByteArray pasos = "1\n1\n0\n1\n0\n0\n0\n0\n1\n0\n0\n0\n1\n";
        QTest::newRow("14 lineas") << pasos + "2\n" << pasos + "2\n" << true;
        // The test presets modo_acople to 1, so the 0 written here shows that a missing 14th line
        // resets the mode and still counts as a whole file.
        QTest::newRow("13 lineas: modo 0") << pasos << pasos + "0\n" << true;
        QTest::newRow("sin fin de linea") << pasos + "1" << pasos + "1\n" << true;
        // Any nonzero number reads as true, so 5 and -1 are both written back as 1.
        QTest::newRow("5 es verdadero") << QByteArray("5\n-1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n")
                                        << QByteArray("1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n") << true;
        QTest::newRow("modo fuera de rango") << pasos + "7\n" << pasos + "0\n" << false;
        QTest::newRow("CR LF") << QByteArray(pasos + "2\n").replace("\n", "\r\n") << pasos + "2\n" << true;
    }
    void bh()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, salida);
        QFETCH(bool, ok);
        ArchivoBH bh;
        bh.modo_acople = 1;
        QCOMPARE(LeerBH(entrada, &bh, nullptr), ok);
        QCOMPARE(EscribirBH(bh), salida);
    }

    void bh_incompleto()
    {
        ArchivoBH bh;
        bh.pasos[5] = true;
        bh.modo_acople = 2;
        QByteArray aviso;
        QVERIFY(!LeerBH("1\n1\n1\n", &bh, &aviso));
        QVERIFY(bh.pasos[2]);
        QVERIFY(bh.pasos[5]); // not reached: unchanged
        // A file that stops before its 13 steps leaves the mode alone, unlike one that lacks just
        // the mode line.
        QCOMPARE(bh.modo_acople, 2);
        QVERIFY(aviso.startsWith("BH.txt: "));
    }

    void marcas_guia()
    {
        const QByteArray t = "2\n2\n12 40 7 0.250000 -0.125000 0.500000 \n1 2 3 0.000000 1.000000 -1.000000 \n";
        ArchivoMarcasGuia m;
        QVERIFY(LeerMarcasGuia(t, &m, nullptr));
        QCOMPARE(m.estado, 2);
        QCOMPARE(m.ctd, 2);
        QCOMPARE(m.voxeles[0][1], 40);
        QCOMPARE(m.posiciones[0][1], -0.125f);
        QCOMPARE(EscribirMarcasGuia(m), t);

        QByteArray mil = "1\n1000\n";
        for (int i = 0; i < 1000; ++i)
            mil += QByteArray::number(i) + " 0 0 0.0 0.0 0.0\n";
        QByteArray aviso;
        QVERIFY(!LeerMarcasGuia(mil, &m, &aviso));
        QCOMPARE(m.ctd, LIMITE_MARCAS_GUIA);
        QCOMPARE(m.voxeles[63][0], 63);
        QCOMPARE(m.estado, 1);
        QCOMPARE(aviso, QByteArray("marcas_gq.txt: cantidad 1000 fuera de 0..64"));

        // m still holds 64 marks and state 1 from the previous read, so the zeros show that empty
        // text clears the record.
        QVERIFY(!LeerMarcasGuia("", &m, nullptr));
        QCOMPARE(m.ctd, 0);
        QCOMPARE(m.estado, 0);
    }

    void marcas_acople()
    {
        const QByteArray una = "1\n12 40 7 0.250000 -0.125000 0.500000 \n";
        MarcasAcople m;
        QVERIFY(LeerMarcasAcople(una, "marcas_tm.txt", &m, nullptr));
        QCOMPARE(m.ctd_marcas, 1);
        QCOMPARE(m.voxeles[0][2], 7);
        QCOMPARE(EscribirMarcasAcople(m), una);

        QByteArray aviso;
        // mid(2) cuts the "1\n" count off una, leaving one mark line to repeat. The header
        // declares 1000 marks but eight follow, enough to reach the limit.
        QVERIFY(!LeerMarcasAcople("1000\n" + una.mid(2).repeated(8), "marcas_tm.txt", &m, &aviso));
        QCOMPARE(m.ctd_marcas, LIMITE_MARCAS_ACOPLE);
        QVERIFY(aviso.startsWith("marcas_tm.txt: cantidad 1000"));

        // A mark cut off: the complete ones stay.
        QVERIFY(!LeerMarcasAcople("3\n1 2 3 0 0 0\n4 5 6 0 0\n", "marcas_acople_tm.txt", &m, nullptr));
        QCOMPARE(m.ctd_marcas, 1);
    }

    void transformacion()
    {
        const QByteArray t = "0.100000 0.200000 0.300000 -0.400000 -0.500000 -0.600000 10.000000 -20.000000 "
                             "30.000000\n0.010000 0.020000 0.030000\n";
        TransformacionAcople tr;
        float rotacion[3] = {9, 9, 9};
        QVERIFY(LeerTransformacion(t, "trt.txt", &tr, rotacion, nullptr));
        QCOMPARE(tr.punto_b[0], 0.1f);
        QCOMPARE(tr.punto_a[2], -0.6f);
        QCOMPARE(tr.angulos[1], -20.0f);
        QCOMPARE(rotacion[2], 0.03f);
        QCOMPARE(EscribirTransformacion(tr, rotacion), t);

        // A cut-off file changes nothing.
        TransformacionAcople otra = tr;
        otra.punto_b[0] = 5.0f;
        // Eleven of the twelve numbers are present. Values must reach the outputs after the last
        // one parses, or punto_b[0] would become 1.
        QVERIFY(!LeerTransformacion("1 2 3 4 5 6 7 8 9\n1 2", "trt_1.txt", &otra, rotacion, nullptr));
        QCOMPARE(otra.punto_b[0], 5.0f);
        QCOMPARE(rotacion[2], 0.03f);
    }
};

QTEST_APPLESS_MAIN(TestFormatosMarcas)
#include "test_formatos_marcas.moc"
