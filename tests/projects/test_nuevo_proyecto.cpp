// The new-project logic without widgets: the next free code, the series header as the form
// shows it, the project record and the checks of the framed box.
#include <QDir>
#include <QtTest>

#include "carpeta_prueba.h"
#include "projects/nuevo_proyecto.h"

// Compares the functions behind creating a project with fixed expected values. Qt Test calls
// codigo and marco once for each row added by codigo_data and marco_data, so the column names and
// types there must match the QFETCH lines. The codigo rows make real folders under a test
// directory, while the other slots work on values in memory. The slots share no state, so a row
// can be added without touching the rest.
class TestNuevoProyecto : public QObject
{
    Q_OBJECT

private slots:
    void codigo_data()
    {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QStringList>("carpetas");
        QTest::addColumn<long long>("codigo");
        QTest::addColumn<bool>("libre");
        // The search counts up from the stored value until a folder is absent: 17 and 18 exist, so
        // the answer is 19.
        QTest::newRow("17 with 17 and 18 taken") << QByteArray("17") << QStringList{"17", "18"} << 19LL << true;
        QTest::newRow("free at once") << QByteArray("42") << QStringList{"17"} << 42LL << true;
        // An absent value starts the search at 0; folder 0 exists, so the result is 1.
        QTest::newRow("missing key") << QByteArray() << QStringList{"0"} << 1LL << true;
        QTest::newRow("not a number") << QByteArray("abc") << QStringList() << 0LL << true;
        QTest::newRow("negative") << QByteArray("-5") << QStringList() << 0LL << true;
        // Eleven digits: the first ten are read, and ten digits overflow an int.
        QTest::newRow("eleven digits") << QByteArray("12345678901") << QStringList() << 1234567890LL << true;
        // A start beyond the range of the search comes back unchanged, and libre is false because
        // its folder exists. The code alone therefore does not tell whether it can be used.
        QTest::newRow("start above the search, folder present")
            << QByteArray("12345678") << QStringList{"12345678"} << 12345678LL << false;
        // Both codes are taken, so the search stops at 9999999 and reports it as not free instead
        // of going on to 10000000.
        QTest::newRow("search runs out") << QByteArray("9999998") << QStringList{"9999998", "9999999"}
                                         << 9999999LL << false;
    }
    void codigo()
    {
        QFETCH(QByteArray, valor);
        QFETCH(QStringList, carpetas);
        QFETCH(long long, codigo);
        QFETCH(bool, libre);
        CarpetaPrueba dir;
        const QString datos = dir.path() + QStringLiteral("/datos");
        for (const QString& c : carpetas)
            QVERIFY(QDir().mkpath(datos + QLatin1Char('/') + c));
        const CodigoProyecto c = SiguienteCodigoProyecto(valor, datos);
        QCOMPARE(c.codigo, codigo);
        QCOMPARE(c.libre, libre);
        // The path must belong to the returned code, also in the rows where libre is false.
        QCOMPARE(c.ultima_ruta, datos + QLatin1Char('/') + QString::number(codigo));
    }

    void esCodigo()
    {
        QVERIFY(EsCodigoProyecto(QStringLiteral("0")));
        QVERIFY(EsCodigoProyecto(QStringLiteral("1234567890")));
        // One to ten digits and nothing else pass. Text such as ../1 joined to a path would lead
        // out of the data folder.
        for (const char* malo : {"", "12345678901", "1a", "../1", "-1", " 1"})
            QVERIFY2(!EsCodigoProyecto(QString::fromLatin1(malo)), malo);
    }

    void cabecera()
    {
        QCOMPARE(FechaCabeceraDicom("19620723"), QStringLiteral("23/07/1962"));
        // Missing month and day leave their places empty but keep both slashes.
        QCOMPARE(FechaCabeceraDicom("1962"), QStringLiteral("//1962"));
        // The patient's sex as the file gives it: nothing is not male.
        QCOMPARE(SexoCabeceraDicom('O'), QStringLiteral("O"));
        QCOMPARE(SexoCabeceraDicom('M'), QStringLiteral("M"));
        QCOMPARE(SexoCabeceraDicom(0), QString());
        QCOMPARE(SexoCabeceraDicom(' '), QString());
        QCOMPARE(NombreCabeceraDicom("LOPEZ^JUAN^CARLOS"), QStringLiteral("LOPEZ JUAN CARLOS"));
        // The name is cut at 255 characters. Component separators become blanks, as the line above
        // shows.
        QCOMPARE(NombreCabeceraDicom(QByteArray(300, 'A')).size(), 255);
        // Latin-1 bytes that are not UTF-8 keep their characters.
        QCOMPARE(NombreCabeceraDicom("N\xfa\xf1" "ez^Ana"), QString::fromUtf8("Núñez Ana"));
        // Valid UTF-8 is decoded as such: seven bytes give five characters. The literal is split
        // because the e would otherwise be read as part of the hex escape.
        QCOMPARE(NombreCabeceraDicom("N\xc3\xba\xc3\xb1" "ez"), QString::fromUtf8("Núñez"));
    }

    void ficha()
    {
        DatosFicha d;
        d.codigo = QStringLiteral(" 17 ");
        d.apellido_nombre = QStringLiteral("LOPEZ JUAN");
        d.clinica = QStringLiteral("Clinica\nNorte");   // a line break cannot shift the lines
        d.tipo_instalacion = QStringLiteral("LB");
        d.creacion = QDateTime(QDate(2027, 1, 2), QTime(9, 10, 5));
        d.tamano_voxel[0] = 0.390625f;
        d.tamano_voxel[1] = 0.4f;
        d.tamano_voxel[2] = 0.123456789f;
        const QList<QByteArray> lineas = TextoFicha(d).split('\n');
        QCOMPARE(lineas.size(), 26);   // 25 lines, each ended by a line feed
        QVERIFY(lineas.last().isEmpty());
        // The code is written with its blanks; only the line break in the clinic name is removed.
        QCOMPARE(lineas[0], QByteArray(" 17 "));
        QCOMPARE(lineas[2], QByteArray("LOPEZ JUAN"));
        QCOMPARE(lineas[6], QByteArray("ClinicaNorte"));
        QCOMPARE(lineas[8], QByteArray("X"));
        QCOMPARE(lineas[9], QByteArray("X"));
        QCOMPARE(lineas[15], QByteArray("LB"));
        QCOMPARE(lineas[19], QByteArray("02.01.2027"));
        QCOMPARE(lineas[20], QByteArray("09:10:05"));
        QCOMPARE(lineas[21], QByteArray("02.01.2027"));
        // Sizes carry at most six significant digits without trailing zeros, so 0.4f prints as 0.4
        // and 0.123456789f as 0.123457.
        QCOMPARE(lineas[22], QByteArray("0.390625"));
        QCOMPARE(lineas[23], QByteArray("0.4"));
        QCOMPARE(lineas[24], QByteArray("0.123457"));
    }

    void marco_data()
    {
        QTest::addColumn<long long>("filas");
        QTest::addColumn<long long>("columnas");
        QTest::addColumn<long long>("rodajas");
        QTest::addColumn<int>("resultado");
        const int ok = int(ControlMarco::aceptado), grande = int(ControlMarco::demasiado_grande),
                  degenerado = int(ControlMarco::degenerado);
        // The limit is inclusive: 300 x 500 x 300 is exactly 45,000,000.
        QTest::newRow("exactly 45,000,000") << 300LL << 500LL << 300LL << ok;
        // This box is both over the limit and one voxel thick; degenerado takes precedence.
        QTest::newRow("45,000,001") << 45000001LL << 1LL << 1LL << degenerado;
        // 2 x 3 x 7,500,001 is 45,000,006, the smallest box on a 2 x 3 face that passes the limit.
        QTest::newRow("one over") << 2LL << 3LL << 7500001LL << grande;
        QTest::newRow("one voxel thick") << 1LL << 500LL << 300LL << degenerado;
        QTest::newRow("none") << 0LL << 0LL << 0LL << degenerado;
        QTest::newRow("two") << 2LL << 2LL << 2LL << ok;
        // The full product is near 9.9e27, far beyond 64 bits, so the check must refuse the box
        // without relying on a wrapped product.
        QTest::newRow("huge axes") << 2147483647LL << 2147483647LL << 2147483647LL << grande;
    }
    void marco()
    {
        QFETCH(long long, filas);
        QFETCH(long long, columnas);
        QFETCH(long long, rodajas);
        QFETCH(int, resultado);
        QCOMPARE(int(ControlarMarco(filas, columnas, rodajas, 45000000LL)), resultado);
    }
};

QTEST_APPLESS_MAIN(TestNuevoProyecto)
#include "test_nuevo_proyecto.moc"
