// The formatted reader of the small text files: numbers that float cannot hold are consumed
// with their own characters only, keep the target's value and leave one log line.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "projects/texto_formato.h"

class TestTextoFormato : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;  // the working directory: the log is written there

    QByteArray Log() const
    {
        QFile f(QStringLiteral("log_dentivox.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    void init() { QFile::remove(QStringLiteral("log_dentivox.txt")); }

    void real_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("leido");
        QTest::addColumn<float>("valor");      // -7 is the value the target held
        QTest::addColumn<QByteArray>("resto");  // the text after the reader's position
        QTest::addColumn<QByteArray>("log");    // the number quoted in the log line; empty: none

        QTest::newRow("decimal") << QByteArray(" 3.5\n8") << true << 3.5f << QByteArray("\n8") << QByteArray();
        QTest::newRow("exponent in range") << QByteArray("-2.5e2 8") << true << -250.0f << QByteArray(" 8") << QByteArray();
        QTest::newRow("beyond float") << QByteArray("1e39\n200\n") << true << -7.0f << QByteArray("\n200\n")
                                      << QByteArray("1e39");
        QTest::newRow("beyond float, negative") << QByteArray("\n-1e39\n200") << true << -7.0f << QByteArray("\n200")
                                                << QByteArray("-1e39");
        QTest::newRow("just beyond the largest float") << QByteArray("3.4028236e38 1") << true << -7.0f
                                                       << QByteArray(" 1") << QByteArray("3.4028236e38");
        QTest::newRow("below the smallest float") << QByteArray("1e-50 1") << true << -7.0f << QByteArray(" 1")
                                                  << QByteArray("1e-50");
        QTest::newRow("400 digits") << QByteArray("1" + QByteArray(400, '0') + " 1") << true << -7.0f << QByteArray(" 1")
                                    << QByteArray("1" + QByteArray(39, '0') + "...");
        QTest::newRow("nan") << QByteArray("nan 1") << true << -7.0f << QByteArray(" 1") << QByteArray("nan");
        QTest::newRow("negative infinity") << QByteArray("-infinity 1") << true << -7.0f << QByteArray(" 1")
                                           << QByteArray("-infinity");
        // Only the number's characters are taken, as scanf would.
        QTest::newRow("letters after a number") << QByteArray("12abc") << true << 12.0f << QByteArray("abc") << QByteArray();
        QTest::newRow("letters after a refused number") << QByteArray("1e39abc") << true << -7.0f << QByteArray("abc")
                                                        << QByteArray("1e39");
        QTest::newRow("exponent without digits") << QByteArray("1e+ 2") << true << 1.0f << QByteArray("e+ 2") << QByteArray();
        // No number at all: nothing is consumed.
        QTest::newRow("word") << QByteArray(" abc") << false << -7.0f << QByteArray(" abc") << QByteArray();
        QTest::newRow("sign alone") << QByteArray("- 1") << false << -7.0f << QByteArray("- 1") << QByteArray();
        QTest::newRow("two signs") << QByteArray("+-1") << false << -7.0f << QByteArray("+-1") << QByteArray();
        QTest::newRow("only blanks") << QByteArray(" \n") << false << -7.0f << QByteArray(" \n") << QByteArray();
    }
    void real()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, leido);
        QFETCH(float, valor);
        QFETCH(QByteArray, resto);
        QFETCH(QByteArray, log);
        LectorFormato l(texto, "prueba.txt");
        float v = -7.0f;
        QCOMPARE(l.Real(&v), leido);
        QCOMPARE(v, valor);
        QCOMPARE(texto.mid(l.Posicion()), resto);
        QCOMPARE(Log(), log.isEmpty() ? QByteArray()
                                      : "prueba.txt: valor numerico no admitido (" + log + "), se conserva el anterior\n");
    }

    // Each refused number gives its own line; a reader without a file name writes the bare line.
    void una_linea_por_valor()
    {
        LectorFormato l("nan 1e39 4");
        float a = 1.0f, b = 2.0f, c = 3.0f;
        QVERIFY(l.Real(&a) && l.Real(&b) && l.Real(&c));
        QCOMPARE(a, 1.0f);
        QCOMPARE(b, 2.0f);
        QCOMPARE(c, 4.0f);
        QCOMPARE(Log(), QByteArray("valor numerico no admitido (nan), se conserva el anterior\n"
                                   "valor numerico no admitido (1e39), se conserva el anterior\n"));
    }

    // Integers beyond int saturate; their digits are consumed all the same.
    void entero_consume_sus_cifras()
    {
        LectorFormato l("99999999999\n-99999999999\n12abc");
        int a = 0, b = 0, c = 0;
        QVERIFY(l.Entero(&a) && l.Entero(&b) && l.Entero(&c));
        QCOMPARE(a, std::numeric_limits<int>::max());
        QCOMPARE(b, std::numeric_limits<int>::min());
        QCOMPARE(c, 12);
        QByteArray resto;
        QVERIFY(l.Palabra(&resto));
        QCOMPARE(resto, QByteArray("abc"));
        QCOMPARE(Log(), QByteArray());
    }

    // The line reader of other files keeps the plain contract: a refused number is no number.
    void leer_real_formato_sin_avance()
    {
        const QByteArray t = "1e39 2";
        const char* p = t.constData();
        float v = -7.0f;
        QVERIFY(!LeerRealFormato(p, t.constData() + t.size(), &v));
        QCOMPARE(p, t.constData());
        QCOMPARE(v, -7.0f);
    }
};

QTEST_GUILESS_MAIN(TestTextoFormato)
#include "test_texto_formato.moc"
