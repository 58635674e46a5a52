// The text of "preferencias.txt" and the grey <-> HU conversions.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "shell/valores_preferencias.h"

// Checks that preference text is read into a ValoresPreferencias and written back correctly, and
// that a grey of 0 to 255 converts to a HU value within a range and back. The reading rows compare
// through the writer: the text is read into a struct, written out again and compared as one line,
// while escribir pins the writer's own format. The conversion tests check fixed pairs first and
// then take all 256 greys through both directions. The tests share one working directory, which
// must be set before the first read because the log has a relative name.
Q_DECLARE_METATYPE(ValoresPreferencias)

class TestValoresPreferencias : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;  // the working directory: the reader's log lines go there

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip the test functions, so none of them runs in the
        // directory the program was started from.
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
    }

    // In each row ayuda_previa is the opposite of the last figure in esperado, so a reader that
    // left the old flag untouched would fail.
    void leer_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("ayuda_previa");
        QTest::addColumn<QString>("esperado");  // items 1..7 as written
        QTest::newRow("solo 12.5") << QByteArray("12.5") << false
                                   << "12.500000 2.000000 150 3.000000 0.000000 0.000000 1";
        QTest::newRow("solo 12.5 con fin de linea") << QByteArray("12.5\n") << false
                                                    << "12.500000 2.000000 150 3.000000 0.000000 0.000000 1";
        QTest::newRow("siete, ultimo 0 sin fin de linea") << QByteArray("9\n2.5\n120\n4\n0.1\n0.2\n0") << true
                                                          << "9.000000 2.500000 120 4.000000 0.100000 0.200000 0";
        QTest::newRow("siete, ultimo 0 con fin de linea") << QByteArray("9\n2.5\n120\n4\n0.1\n0.2\n0\n") << true
                                                          << "9.000000 2.500000 120 4.000000 0.100000 0.200000 0";
        QTest::newRow("siete, ultimo 1") << QByteArray("9\n2.5\n120\n4\n0.1\n0.2\n1\n") << false
                                         << "9.000000 2.500000 120 4.000000 0.100000 0.200000 1";
        QTest::newRow("seis valores") << QByteArray("9\n2.5\n120\n4\n0.1\n0.2\n") << false
                                      << "9.000000 2.500000 120 4.000000 0.100000 0.200000 1";
        QTest::newRow("fin de linea CR LF") << QByteArray("9\r\n2.5\r\n120\r\n4\r\n0.1\r\n0.2\r\n0\r\n") << true
                                            << "9.000000 2.500000 120 4.000000 0.100000 0.200000 0";
        QTest::newRow("vacio") << QByteArray() << false << "10.000000 2.000000 150 3.000000 0.000000 0.000000 1";
        QTest::newRow("basura") << QByteArray("abc\n") << false
                                << "10.000000 2.000000 150 3.000000 0.000000 0.000000 1";
        // Negatives are refused item by item: -1, -2 and -3 give way to 10, 2 and 3, while the 100
        // and the final 0 of the same text are taken.
        QTest::newRow("negativos rechazados") << QByteArray("-1\n-2\n100\n-3\n-0.5\n-0.5\n0\n") << true
                                              << "10.000000 2.000000 100 3.000000 0.000000 0.000000 0";
        // The threshold is clamped, not refused: 999 becomes 255 and not the default 150.
        QTest::newRow("umbral fuera de rango") << QByteArray("10\n2\n999\n3\n0\n0\n1\n") << false
                                               << "10.000000 2.000000 255 3.000000 0.000000 0.000000 1";
        QTest::newRow("no finito") << QByteArray("nan\n") << false
                                   << "10.000000 2.000000 150 3.000000 0.000000 0.000000 1";
        // A number float cannot hold keeps its item's default; the items after it read their lines.
        QTest::newRow("1e39 en el item 2") << QByteArray("5\n1e39\n200\n4\n0\n0\n0\n") << true
                                          << "5.000000 2.000000 200 4.000000 0.000000 0.000000 0";
        QTest::newRow("-1e39 en el item 1") << QByteArray("-1e39\n2.5\n200\n4\n0\n0\n0\n") << true
                                           << "10.000000 2.500000 200 4.000000 0.000000 0.000000 0";
        QTest::newRow("nan en el item 6") << QByteArray("5\n2.5\n200\n4\n0.5\nnan\n0\n") << true
                                         << "5.000000 2.500000 200 4.000000 0.500000 0.000000 0";
        // The refused number is also the last one and has no line end, so items 4 to 7 all keep
        // their defaults: 3, 0, 0 and 1.
        QTest::newRow("1e39 al final del texto") << QByteArray("5\n2.5\n200\n1e39") << false
                                                << "5.000000 2.500000 200 3.000000 0.000000 0.000000 1";
    }
    void leer()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, ayuda_previa);
        QFETCH(QString, esperado);
        ValoresPreferencias v;
        v.distancia_critica = 77.0f;  // stale values must give way to the defaults
        v.umbral_marcas = 7;
        v.mostrar_ayuda_implante = ayuda_previa;
        LeerTextoPreferencias(texto, &v);
        // One string covers all seven items in a single comparison. The final line end is trimmed
        // first, or it would become a trailing space that esperado does not have.
        const QString escrito = QString::fromLatin1(EscribirTextoPreferencias(v)).trimmed().replace('\n', ' ');
        QCOMPARE(escrito, esperado);
    }

    // The refused value of the text above leaves one line in the log.
    void valor_no_admitido_en_el_log()
    {
        // The rows of leer log into this same directory, and the comparison below takes the whole
        // file, so any earlier log has to go first.
        QFile::remove(QStringLiteral("log_dentivox.txt"));
        ValoresPreferencias v;
        LeerTextoPreferencias("5\n1e39\n200\n4\n0\n0\n0\n", &v);
        QFile log(QStringLiteral("log_dentivox.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("preferencias.txt: valor numerico no admitido (1e39), se conserva el anterior\n"));
        // The defaults are 150 and true, so 200 here and false below show that reading went on
        // past the refused second line.
        QCOMPARE(v.umbral_marcas, 200);
        QVERIFY(!v.mostrar_ayuda_implante);
    }

    void escribir()
    {
        ValoresPreferencias v;
        v.distancia_critica = 12.5f;
        QCOMPARE(EscribirTextoPreferencias(v),
                 QByteArray("12.500000\n2.000000\n150\n3.000000\n0.000000\n0.000000\n1\n"));
        // The written text reads back to the same values.
        v.mostrar_ayuda_implante = false;
        // 0 is a valid threshold. The fresh struct r starts at 150, so a reader that took 0 for a
        // missing value would fail the comparison.
        v.umbral_marcas = 0;
        ValoresPreferencias r;
        LeerTextoPreferencias(EscribirTextoPreferencias(v), &r);
        QCOMPARE(EscribirTextoPreferencias(r), EscribirTextoPreferencias(v));
    }

    void conversiones_data()
    {
        QTest::addColumn<int>("uh_min");
        QTest::addColumn<int>("uh_max");
        QTest::addColumn<int>("uh");
        QTest::addColumn<bool>("convertido");
        QTest::addColumn<int>("gris");
        QTest::newRow("2529 vuelve a 150") << -1000 << 5000 << 2529 << true << 150;
        QTest::newRow("58 vuelve a 45") << -1000 << 5000 << 58 << true << 45;
        QTest::newRow("2600") << -1000 << 5000 << 2600 << true << 153;
        // A grey step is 6000 / 255 = 23.53 HU, so 2410 lies at 3410 / 23.53 = 144.9 and goes to
        // 145; dropping the fraction would give 144.
        QTest::newRow("entre dos grises: el mas cercano") << -1000 << 5000 << 2410 << true << 145;
        QTest::newRow("9999 se acota a 255") << -1000 << 5000 << 9999 << true << 255;
        QTest::newRow("debajo del rango se acota a 0") << -1000 << 5000 << -3000 << true << 0;
        QTest::newRow("minimo exacto") << -1000 << 5000 << -1000 << true << 0;
        QTest::newRow("maximo exacto") << -1000 << 5000 << 5000 << true << 255;
        // With an empty range the call returns false and must leave the caller's grey alone, which
        // conversiones presets to 42.
        QTest::newRow("sin volumen: rango 0") << 0 << 0 << 2600 << false << 42;
    }
    void conversiones()
    {
        QFETCH(int, uh_min);
        QFETCH(int, uh_max);
        QFETCH(int, uh);
        QFETCH(bool, convertido);
        QFETCH(int, gris);
        int g = 42;
        QCOMPARE(UHAGris(uh, uh_min, uh_max, &g), convertido);
        QCOMPARE(g, gris);
    }

    void grisAUH_data()
    {
        QTest::addColumn<int>("uh_min");
        QTest::addColumn<int>("uh_max");
        QTest::addColumn<int>("gris");
        QTest::addColumn<int>("uh");
        QTest::newRow("150") << -1000 << 5000 << 150 << 2529;
        // Grey 45 lies at -1000 + 45 * 6000 / 255 = 58.82 HU, which rounds to 59.
        QTest::newRow("45 es 59") << -1000 << 5000 << 45 << 59;
        QTest::newRow("100 es 1353") << -1000 << 5000 << 100 << 1353;
        QTest::newRow("0") << -1000 << 5000 << 0 << -1000;
        QTest::newRow("255") << -1000 << 5000 << 255 << 5000;
        QTest::newRow("sin volumen") << 0 << 0 << 200 << 0;
    }
    void grisAUH()
    {
        QFETCH(int, uh_min);
        QFETCH(int, uh_max);
        QFETCH(int, gris);
        QFETCH(int, uh);
        QCOMPARE(GrisAUH(gris, uh_min, uh_max), uh);
    }

    // Every grey's HU, typed back, gives a grey of that same HU; where a grey spans at least one
    // HU (a range of 255 or more) it is the grey itself.
    void idaYVuelta_data()
    {
        QTest::addColumn<int>("uh_min");
        QTest::addColumn<int>("uh_max");
        QTest::newRow("-1000..5000") << -1000 << 5000;
        QTest::newRow("-1024..3071") << -1024 << 3071;
        QTest::newRow("-1000..3000") << -1000 << 3000;
        QTest::newRow("-32768..32767") << -32768 << 32767;
        QTest::newRow("un UH por gris") << 0 << 255;
        QTest::newRow("256 UH") << -128 << 128;
        QTest::newRow("menos UH que grises") << -100 << 100;
        QTest::newRow("dos UH") << 7 << 9;
        // The minimum lies above the maximum here; the absolute difference of 4000 still puts this
        // row among the exact ones.
        QTest::newRow("invertido") << 3000 << -1000;
    }
    void idaYVuelta()
    {
        QFETCH(int, uh_min);
        QFETCH(int, uh_max);
        // Below 255 HU, neighbouring greys can share a value. With -100..100, grey 2 (-98.43) and
        // grey 3 (-97.65) both show -98, and -98 goes back to 2 * 255 / 200 = 2.55, kept as grey
        // 3. Grey 2 is then lost, but the HU shown stays the same.
        const bool exacto = std::abs(uh_max - uh_min) >= 255;
        for (int gris = 0; gris <= 255; ++gris) {
            const int uh = GrisAUH(gris, uh_min, uh_max);
            int guardado = -1;
            QVERIFY(UHAGris(uh, uh_min, uh_max, &guardado));
            // One data row covers 256 greys, so the message has to name the grey that failed.
            const QString caso = QStringLiteral("grey %1 shown as %2 HU, kept as grey %3").arg(gris).arg(uh).arg(guardado);
            QVERIFY2(GrisAUH(guardado, uh_min, uh_max) == uh, qPrintable(caso));
            if (exacto)
                QVERIFY2(guardado == gris, qPrintable(caso));
        }
    }
};

// No application object is created: these tests use no event loop and no widgets.
QTEST_APPLESS_MAIN(TestValoresPreferencias)
#include "test_valores_preferencias.moc"
