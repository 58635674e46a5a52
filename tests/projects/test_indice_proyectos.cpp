// Opening projects without widgets: the record reader, the index line and its reader, the
// browser's sort state, the recent-project list, and the index scan over a data folder, which
// must read every record in place and write nothing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "projects/indice_proyectos.h"

namespace {

// A 25-line record "ficha.txt" with the given lines (1-based) replaced.
QByteArray Ficha(const QMap<int, QByteArray>& lineas, int ctd = 25)
{
    // Lines not given get the filler "X" plus their number, such as "X23", which does not read as
    // a number. Every line ends in a line feed, the last included, and replacements numbered above
    // ctd are dropped.
    QByteArray t;
    for (int i = 1; i <= ctd; ++i)
        t += lineas.value(i, "X" + QByteArray::number(i)) + '\n';
    return t;
}

// The record of the reference project: code 19, ID7, DOE JOHN, born 15/06/1980, created
// 02.01.2024.
QMap<int, QByteArray> LineasReferencia()
{
    return {{1, "19"}, {2, "ID7"}, {3, "DOE JOHN"}, {5, "15/06/1980"}, {20, "02.01.2024"},
            {21, "10:00:00"}, {22, "02.01.2024"}, {23, "0.3"}, {24, "0.3"}, {25, "0.3"}};
}

// An archive of records, each 0x00 name 0x00 content.
QByteArray Archivo(const QVector<QPair<QByteArray, QByteArray>>& registros)
{
    // Adding the char '\0' to a QByteArray keeps the zero byte, which a C string literal would
    // lose. No zero closes the last content, so it runs to the end of the archive.
    QByteArray b;
    for (const auto& r : registros)
        b += '\0' + r.first + '\0' + r.second;
    return b;
}

// Replaces the whole file and tells whether all bytes were taken. The folder must exist already,
// since opening a file does not create it. The file is closed on return, so callers can reopen it
// at once.
bool Grabar(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Column `c` of the sorted rows.
QStringList Columna(const QVector<QStringList>& filas, int c)
{
    // Trimming takes off the padding of the code column, so expected lists can say "9" instead of
    // a 20-character text. A row too short for the column gives an empty text.
    QStringList r;
    for (const QStringList& f : filas)
        r << f.value(c).trimmed();
    return r;
}

// Rows as the index reader gives them: code, creation date, id, name, birth date, keys.
QStringList Fila(const QString& codigo, const QString& creacion, const QString& nacimiento, const QString& nombre = QStringLiteral("N"))
{
    // Turns dd/mm/yyyy into yyyymmdd, whose text order is the order in time: "02/01/2024" gives
    // "2024" + "01" + "02" = "20240102". An empty date gives an empty key.
    auto clave = [](const QString& f) { return f.mid(6, 4) + f.mid(3, 2) + f.mid(0, 2); };
    // Codes are padded on the left to 20 characters so that comparing them as text orders them as
    // numbers: without the blanks "10" would come before "9".
    return {codigo.rightJustified(20, QLatin1Char(' ')), creacion, QStringLiteral("ID"), nombre, nacimiento,
            clave(creacion), clave(nacimiento)};
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name then runs once per row, taking its columns with QFETCH; column names and
// types must match between the two.
class TestIndiceProyectos : public QObject
{
    Q_OBJECT

    QTemporaryDir trabajo;  // working directory: a failed archive read logs there

private slots:
    // Runs before the other slots. The current directory belongs to the whole process, so it stays
    // changed for all tests; they build their own paths from the temporary folders and do not rely
    // on it.
    void initTestCase()
    {
        QVERIFY(trabajo.isValid());
        QVERIFY(QDir::setCurrent(trabajo.path()));
    }

    // --- Record reader ---------------------------------------------------------------------

    void voxel_data()
    {
        QTest::addColumn<QByteArray>("ficha");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::addColumn<QStringList>("supuesto"); // the lines as stored, when one gave 0.25
        // An empty list stands for a record whose three sizes were all accepted.
        const QStringList ninguno;

        QTest::newRow("25 lines") << Ficha({{23, "0.3"}, {24, "0.4"}, {25, "1.5"}}) << 0.3f << 0.4f << 1.5f << ninguno;
        QTest::newRow("22 lines") << Ficha({}, 22) << 0.25f << 0.25f << 0.25f << QStringList{"", "", ""};
        QTest::newRow("empty record") << QByteArray() << 0.25f << 0.25f << 0.25f << QStringList{"", "", ""};
        // Each axis falls back by itself: 0.4 is kept between two bad values. The report still
        // holds all three lines, the good one included.
        QTest::newRow("letters") << Ficha({{23, "abc"}, {24, "0.4"}, {25, "mm"}}) << 0.25f << 0.4f << 0.25f
                                 << QStringList{"abc", "0.4", "mm"};
        // A size must be above zero, so a well-formed "0" or "-0.3" is replaced just as letters
        // are.
        QTest::newRow("zero and negative") << Ficha({{23, "0"}, {24, "-0.3"}, {25, "0.000"}}) << 0.25f << 0.25f
                                           << 0.25f << QStringList{"0", "-0.3", "0.000"};
        // "1e40" is a valid number but lies beyond the largest float, about 3.4e38, so it counts
        // as not finite like "nan" and "inf".
        QTest::newRow("not finite") << Ficha({{23, "nan"}, {24, "inf"}, {25, "1e40"}}) << 0.25f << 0.25f << 0.25f
                                    << QStringList{"nan", "inf", "1e40"};
        // Twenty-two filler lines are followed by raw text with mixed line ends and no final feed.
        // Blanks and the carriage return go from both the value and the reported text; "0,5" is
        // refused whole instead of being read as 0 up to the comma.
        QTest::newRow("blanks, CR LF, decimal comma")
            << QByteArray(Ficha({}, 22) + " 0.5 \r\n0,5\r\n0.2") << 0.5f << 0.25f << 0.2f
            << QStringList{"0.5", "0,5", "0.2"};
    }
    void voxel()
    {
        QFETCH(QByteArray, ficha);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        QFETCH(QStringList, supuesto);
        const FichaLeida f = LeerFicha(ficha);
        QCOMPARE(f.tamano_voxel[0], x);
        QCOMPARE(f.tamano_voxel[1], y);
        QCOMPARE(f.tamano_voxel[2], z);
        // The list is compared as well as the sizes, because a stored 0.25 and an assumed 0.25
        // give the same number and only the list tells them apart.
        QCOMPARE(f.voxel_supuesto, supuesto);
    }

    void fechaHora_data()
    {
        QTest::addColumn<QByteArray>("hora");
        QTest::addColumn<QByteArray>("fecha");
        QTest::addColumn<QTime>("hora_leida");
        QTest::addColumn<QString>("fecha_leida");

        // Time and date are read independently of each other. The rows below pair good and bad
        // values so that a bad date does not spoil a good time.
        QTest::newRow("valid") << QByteArray("09:10:05") << QByteArray("05.03.2019") << QTime(9, 10, 5) << "05.03.2019";
        QTest::newRow("CR LF record") << QByteArray("09:10:05\r") << QByteArray("05.03.2019\r") << QTime(9, 10, 5) << "05.03.2019";
        // The pattern fits but February has no day 31, so the date must be checked against the
        // calendar and comes out empty, while the time on the line before is kept.
        QTest::newRow("no such day") << QByteArray("23:59:59") << QByteArray("31.02.2019") << QTime(23, 59, 59) << "";
        QTest::newRow("slashes") << QByteArray("") << QByteArray("05/03/2019") << QTime() << "";
        QTest::newRow("one-digit day") << QByteArray("xx") << QByteArray("5.3.2019") << QTime() << "";
        // Hour 25 has the right shape but is out of range, so it gives an invalid time too.
        QTest::newRow("two-digit year") << QByteArray("25:00:00") << QByteArray("05.03.19") << QTime() << "";
    }
    void fechaHora()
    {
        QFETCH(QByteArray, hora);
        QFETCH(QByteArray, fecha);
        QFETCH(QTime, hora_leida);
        QFETCH(QString, fecha_leida);
        const FichaLeida f = LeerFicha(Ficha({{21, hora}, {22, fecha}}));
        QCOMPARE(f.hora, hora_leida);
        QCOMPARE(f.fecha, fecha_leida);
    }

    // Text lines as read, blanks included; clinic and address from lines 7 and 8.
    void textos()
    {
        const FichaLeida f = LeerFicha(Ficha({{1, "19"}, {3, "  DOE JOHN "}, {6, "Dr. Roe"}, {7, "Clinica Sur"},
                                              {8, "Calle 1, 2"}}));
        QCOMPARE(f.codigo, QStringLiteral("19"));
        QCOMPARE(f.apellido_nombre, QStringLiteral("  DOE JOHN "));
        QCOMPARE(f.odontologo, QStringLiteral("Dr. Roe"));
        QCOMPARE(f.nombre_clinica, QStringLiteral("Clinica Sur"));
        QCOMPARE(f.direccion_clinica, QStringLiteral("Calle 1, 2"));

        // A record cut after line 3 reads its later lines as empty.
        const FichaLeida corta = LeerFicha("1\n2\nANA");
        // The last line counts although no line feed closes it.
        QCOMPARE(corta.apellido_nombre, QStringLiteral("ANA"));
        QVERIFY(corta.odontologo.isEmpty() && corta.nombre_clinica.isEmpty() && corta.fecha.isEmpty());
    }

    // --- Index line --------------------------------------------------------------------------

    void lineaIndice_data()
    {
        QTest::addColumn<QByteArray>("ficha");
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QByteArray>("linea");

        const QMap<int, QByteArray> ref = LineasReferencia();
        // Copies the reference record and replaces one line, so each row differs from the
        // reference in just the field its name tells. The copy keeps changes from adding up from
        // row to row.
        auto con = [&](int n, const QByteArray& v) {
            QMap<int, QByteArray> m = ref;
            m[n] = v;
            return Ficha(m);
        };
        // Seven fields: code, creation date with its dots turned to slashes, identification, name,
        // birth date as stored, and a yyyymmdd sort key for each of the two dates.
        QTest::newRow("reference") << Ficha(ref) << "19" << QByteArray("19,02/01/2024,ID7,DOE JOHN,15/06/1980,20240102,19800615");
        // A comma inside a field becomes a blank, since the line has no quoting and an extra comma
        // would shift the later fields. The blank already after it stays, hence two in a row.
        QTest::newRow("comma in the name") << con(3, "DOE, JOHN") << "19"
                                           << QByteArray("19,02/01/2024,ID7,DOE  JOHN,15/06/1980,20240102,19800615");
        QTest::newRow("comma in the identification") << con(2, "A,B") << "19"
                                                     << QByteArray("19,02/01/2024,A B,DOE JOHN,15/06/1980,20240102,19800615");
        // The key is cut by position without checking the length: "1980" has nothing at position
        // 6, "0" at position 3 and "19" at position 0, which makes "019".
        QTest::newRow("short birth date") << con(5, "1980") << "19"
                                          << QByteArray("19,02/01/2024,ID7,DOE JOHN,1980,20240102,019");
        QTest::newRow("no birth date") << con(5, "") << "19" << QByteArray("19,02/01/2024,ID7,DOE JOHN,,20240102,");
        // A creation date not written with dots leaves both the date and its key empty. The birth
        // date differs: it is copied as stored even when it is malformed.
        QTest::newRow("bad creation date") << con(20, "2024-01-02") << "19"
                                           << QByteArray("19,,ID7,DOE JOHN,15/06/1980,,19800615");
        QTest::newRow("line 1 is a path") << con(1, "../../fuera") << "23"
                                          << QByteArray("23,02/01/2024,ID7,DOE JOHN,15/06/1980,20240102,19800615");
        // The record holds the system's 8-bit encoding while the index line is UTF-8, so the name
        // has to be converted on the way.
        QTest::newRow("non-ASCII name as UTF-8")
            << con(3, QString::fromUtf8("MUÑOZ ANA").toLocal8Bit()) << "19"
            << QString::fromUtf8("19,02/01/2024,ID7,MUÑOZ ANA,15/06/1980,20240102,19800615").toUtf8();
    }
    void lineaIndice()
    {
        QFETCH(QByteArray, ficha);
        QFETCH(QString, carpeta);
        QFETCH(QByteArray, linea);
        const QByteArray l = LineaIndice(ficha, carpeta);
        QCOMPARE(l, linea);
        // Six commas always, whatever the record holds, because readers find the fields by
        // position.
        QCOMPARE(l.count(','), 6);
    }

    // --- Index reader ------------------------------------------------------------------------

    void leerIndice()
    {
        // 243 bytes in one field, enough to overrun a 200-byte line buffer, with a last one-letter
        // word to show that capitals are still set at its end.
        const QByteArray largo = "Y" + QByteArray(240, 'x') + " z";
        const QByteArray texto = "Project code, Date of Creation,  Last / First Name ,CD\n"
                                 "19,02/01/2024,ID7,doe john,15/06/1980,20240102,19800615\n"
                                 "# comment,with,commas\n"
                                 "no comma here\n"
                                 "\n"
                                 "7,,ID8," + largo + ",,,\n"
                                 "123456789012345678901234,a,b,mcDONALD  o'neil ,e,f,g";
        // Of the six lines after the header three become rows: a line starting with "#" is skipped
        // even though it has commas, and so are a line without a comma and an empty one. The last
        // row has no final line feed.
        const IndiceLeido r = LeerIndice(texto);
        // Header cells keep one blank at their edges, but a run of blanks shrinks to one: "  Last"
        // becomes " Last".
        QCOMPARE(r.cabeceras, QStringList({"Project code", " Date of Creation", " Last / First Name ", "CD"}));
        QCOMPARE(r.filas.size(), 3);
        // The code is padded to 20 characters, here 18 blanks and "19", which is what lets it sort
        // by number. The name is given capitals.
        QCOMPARE(r.filas[0], QStringList({QString(18, QLatin1Char(' ')) + "19", "02/01/2024", "ID7", "Doe John",
                                          "15/06/1980", "20240102", "19800615"}));
        // A line over 200 bytes is one row; empty parts are kept.
        QCOMPARE(r.filas[1], QStringList({QString(19, QLatin1Char(' ')) + "7", "", "ID8", QString::fromLatin1(largo).replace(" z", " Z"),
                                          "", "", ""}));
        // Runs of blanks collapse; only first letters change; a code over 20 characters stays whole.
        QCOMPARE(r.filas[2][0], QStringLiteral("123456789012345678901234"));
        // Letters after the first are left alone, so "DONALD" stays in capitals, and an apostrophe
        // does not start a new word. The trailing blank is kept.
        QCOMPARE(r.filas[2][3], QStringLiteral("McDONALD O'neil "));

        QVERIFY(LeerIndice(QByteArray()).cabeceras.isEmpty());
        // The header reads back as the system's 8-bit encoding wrote it.
        const QString cabecera = QStringLiteral("C\u00f3digo del Proyecto , Fecha de Creaci\u00f3n");
        // Project lines are UTF-8 but the header is in the system encoding, so the reader cannot
        // decode the whole text in one way.
        QCOMPARE(LeerIndice(cabecera.toLocal8Bit() + '\n').cabeceras,
                 QStringList({QStringLiteral("C\u00f3digo del Proyecto "), QStringLiteral(" Fecha de Creaci\u00f3n")}));
        // The carriage return must not stay on the last field, where it would break comparisons
        // and sort keys.
        QVERIFY(LeerIndice("a,b\r\n1,x\r\n").filas.value(0).value(1) == QStringLiteral("x"));
    }

    // --- Sort state --------------------------------------------------------------------------

    void orden()
    {
        // Codes, dates and names each give a different order, so a sort on the wrong column shows
        // in the result. One creation date is empty to fix where such rows go.
        const QVector<QStringList> filas = {
            Fila("10", "02/01/2024", "01/01/1990", "B"),
            Fila("100", "", "31/12/1970", "C"),
            Fila("9", "15/03/2023", "15/06/1980", "A"),
        };
        int columna = 0;
        int orden[CTD_BOTONES_ORDEN];  // exactly five entries: a write past them shows under ASan
        OrdenInicial(&columna, orden);
        // The state is the sorting button, counted from 1, and one remembered order per button,
        // where 1 is ascending and 2 descending. Button n keeps its order at index n - 1.
        QCOMPARE(columna, 2);
        QCOMPARE(QVector<int>(orden, orden + CTD_BOTONES_ORDEN), QVector<int>({1, 2, 1, 1, 1}));

        // Right after the rebuild: highest code first.
        OrdenTrasReconstruir(&columna, orden);
        QCOMPARE(columna, 1);
        QCOMPARE(orden[0], 2);
        QVector<QStringList> f = filas;
        OrdenarIndice(&f, columna, orden);
        QCOMPARE(Columna(f, 0), QStringList({"100", "10", "9"}));

        // A press toggles the button's remembered order and then sorts by it: orden[0] goes from 2
        // to 1, so codes now ascend.
        PulsarBotonOrden(1, &columna, orden);
        OrdenarIndice(&f, columna, orden);
        QCOMPARE(Columna(f, 0), QStringList({"9", "10", "100"}));

        // Button 5: birth-date key, toggling from its remembered ascending order.
        PulsarBotonOrden(5, &columna, orden);
        QCOMPARE(columna, 5);
        QCOMPARE(orden[4], 2);
        OrdenarIndice(&f, columna, orden);
        // Births in 1990, 1980 and 1970, latest first.
        QCOMPARE(Columna(f, 0), QStringList({"10", "9", "100"}));
        PulsarBotonOrden(5, &columna, orden);
        OrdenarIndice(&f, columna, orden);
        QCOMPARE(Columna(f, 0), QStringList({"100", "9", "10"}));

        // Another button keeps its own order; button 1's is still ascending.
        PulsarBotonOrden(4, &columna, orden);
        OrdenarIndice(&f, columna, orden);
        // Button 4 was never pressed, so its order goes from 1 to 2 and names run from C to A.
        QCOMPARE(Columna(f, 3), QStringList({"C", "B", "A"}));
        QCOMPARE(orden[0], 1);
        QCOMPARE(orden[4], 1);

        // Button 2 starts descending, so its first press sorts ascending: an empty date first.
        PulsarBotonOrden(2, &columna, orden);
        OrdenarIndice(&f, columna, orden);
        QCOMPARE(Columna(f, 0), QStringList({"100", "9", "10"}));

        // Button 3 (identification) is stable on equal keys.
        PulsarBotonOrden(3, &columna, orden);
        // All rows share the identification "ID", and this press turns the button descending.
        // Equal rows must keep their places even so: sorting upwards and then reversing the list
        // would fail here.
        OrdenarIndice(&f, columna, orden);
        QCOMPARE(Columna(f, 0), QStringList({"100", "9", "10"}));

        // Out-of-range buttons change nothing; column 0 sorts as button 1.
        const QVector<int> antes(orden, orden + CTD_BOTONES_ORDEN);
        // Valid buttons are 1 to 5. Both calls must return before touching the array, as 0 and 6
        // would index just outside it.
        PulsarBotonOrden(0, &columna, orden);
        PulsarBotonOrden(6, &columna, orden);
        QCOMPARE(columna, 3);
        QCOMPARE(QVector<int>(orden, orden + CTD_BOTONES_ORDEN), antes);
        // The order used is that of button 1, still ascending since its only press.
        OrdenarIndice(&f, 0, orden);
        QCOMPARE(Columna(f, 0), QStringList({"9", "10", "100"}));
        QCOMPARE(ColumnaBotonOrden(0), 0);
        // The two date buttons sort by the yyyymmdd keys in columns 5 and 6 and not by the dates
        // shown, since dd/mm/yyyy compared as text would put the day first.
        QCOMPARE(ColumnaBotonOrden(2), 5);
        QCOMPARE(ColumnaBotonOrden(5), 6);

        // Short rows (an index from elsewhere) sort without reading past their ends.
        QVector<QStringList> cortas = {{"2"}, {"1", "x"}, Fila("3", "01/01/2020", "01/01/2000")};
        // Button 5 reads column 6, which the first two rows lack. Only the number of rows is
        // checked, not where the short ones land.
        OrdenarIndice(&cortas, 5, orden);
        QCOMPARE(cortas.size(), 3);
    }

    // The sorting button's arrow tells the order listed: up for ascending codes (9, 10, 100),
    // down for descending (100, 10, 9); the other buttons show none.
    void flechaOrden_data()
    {
        QTest::addColumn<int>("pulsaciones");   // presses of button 1 after the rebuild
        QTest::addColumn<int>("columna");       // the sorting button as the state holds it
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QString>("imagen");
        // In the image names "aba" goes with descending and "arr" with ascending; "base" is the
        // picture without an arrow. The listed codes are checked beside the image so that the two
        // cannot drift apart.
        QTest::newRow("after the rebuild") << 0 << 1 << QStringList{"100", "10", "9"} << "botCol1_aba.jpg";
        QTest::newRow("pressed once") << 1 << 1 << QStringList{"9", "10", "100"} << "botCol1_arr.jpg";
        QTest::newRow("pressed twice") << 2 << 1 << QStringList{"100", "10", "9"} << "botCol1_aba.jpg";
        QTest::newRow("column 0 sorts as button 1") << 0 << 0 << QStringList{"100", "10", "9"} << "botCol1_aba.jpg";
    }
    void flechaOrden()
    {
        QFETCH(int, pulsaciones);
        QFETCH(int, columna);
        QFETCH(QStringList, codigos);
        QFETCH(QString, imagen);
        int c = 0, orden[CTD_BOTONES_ORDEN];
        OrdenInicial(&c, orden);
        OrdenTrasReconstruir(&c, orden);
        for (int i = 0; i < pulsaciones; ++i)
            PulsarBotonOrden(1, &c, orden);
        // Set after the presses because a press writes the button number here. This is the only
        // way for the table to reach column 0, which no press produces.
        c = columna;
        // The dates are empty as only the codes matter; the rows start in neither order, so a sort
        // that did nothing would be noticed.
        QVector<QStringList> f = {Fila("10", "", ""), Fila("100", "", ""), Fila("9", "", "")};
        OrdenarIndice(&f, c, orden);
        QCOMPARE(Columna(f, 0), codigos);
        QCOMPARE(ImagenBotonOrden(1, c, orden), imagen);
        for (int n = 2; n <= CTD_BOTONES_ORDEN; ++n)
            QCOMPARE(ImagenBotonOrden(n, c, orden), QStringLiteral("botCol%1_base.jpg").arg(n));
        // Another button sorting (its first press turns it descending): its own arrow, button 1 none.
        PulsarBotonOrden(4, &c, orden);
        QCOMPARE(ImagenBotonOrden(4, c, orden), QStringLiteral("botCol4_aba.jpg"));
        QCOMPARE(ImagenBotonOrden(1, c, orden), QStringLiteral("botCol1_base.jpg"));
    }

    // --- Recent list -------------------------------------------------------------------------

    void recientes_data()
    {
        // The code is expected both as text and as a number, because the two can differ: "0042"
        // keeps its zeros as text while its number is 42.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QStringList>("codigos_texto");
        QTest::addColumn<QVector<int>>("codigos");
        QTest::addColumn<QStringList>("nombres");

        QTest::newRow("three lines") << QByteArray("3 ANA\n12 BEA ROS\n1 C\n") << QStringList({"3", "12", "1"})
                                     << QVector<int>({3, 12, 1}) << QStringList({"ANA", "BEA ROS", "C"});
        QTest::newRow("leading zeros") << QByteArray("0042 X\n") << QStringList({"0042"}) << QVector<int>({42})
                                       << QStringList({"X"});
        // A code takes at most eight characters. The ninth digit is not dropped but starts the
        // name, giving "9 ANA".
        QTest::newRow("nine digits") << QByteArray("123456789 ANA\n") << QStringList({"12345678"})
                                     << QVector<int>({12345678}) << QStringList({"9 ANA"});
        QTest::newRow("empty lines") << QByteArray("\n5 A\n\n\n6 B\n") << QStringList({"5", "6"}) << QVector<int>({5, 6})
                                     << QStringList({"A", "B"});
        // Blanks before the code and between code and name are skipped, while those after the name
        // are kept.
        QTest::newRow("leading blank, blanks after the code") << QByteArray("  7   ANA  \n") << QStringList({"7"})
                                                              << QVector<int>({7}) << QStringList({"ANA  "});
        QTest::newRow("no final line feed") << QByteArray("5 A\n6 B") << QStringList({"5", "6"}) << QVector<int>({5, 6})
                                            << QStringList({"A", "B"});
        QTest::newRow("code only") << QByteArray("42\n") << QStringList({"42"}) << QVector<int>({42}) << QStringList({""});
        // A code that is not a number still makes an entry, with its text kept and 0 as its
        // number.
        QTest::newRow("not a number") << QByteArray("ab1 X\n") << QStringList({"ab1"}) << QVector<int>({0})
                                      << QStringList({"X"});
        QTest::newRow("CR LF, UTF-8") << QString::fromUtf8("8 MUÑOZ\r\n").toUtf8() << QStringList({"8"})
                                      << QVector<int>({8}) << QStringList({QString::fromUtf8("MUÑOZ")});
        // Reading stops at seven entries. The empty line in the middle does not use up one of
        // them, so "7 g" still gets in.
        QTest::newRow("more than seven") << QByteArray("1 a\n2 b\n\n3 c\n4 d\n5 e\n6 f\n7 g\n8 h\n9 i\n")
                                         << QStringList({"1", "2", "3", "4", "5", "6", "7"})
                                         << QVector<int>({1, 2, 3, 4, 5, 6, 7})
                                         << QStringList({"a", "b", "c", "d", "e", "f", "g"});
        QTest::newRow("empty") << QByteArray() << QStringList() << QVector<int>() << QStringList();
    }
    void recientes()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QStringList, codigos_texto);
        QFETCH(QVector<int>, codigos);
        QFETCH(QStringList, nombres);
        const QVector<EntradaReciente> r = LeerListaRecientes(texto);
        // The entries are split into one list per field, so a failure names the field that differs
        // and a wrong count shows in each.
        QStringList ct, n;
        QVector<int> c;
        for (const EntradaReciente& e : r)
            ct << e.codigo_texto, c << e.codigo, n << e.nombre;
        QCOMPARE(ct, codigos_texto);
        QCOMPARE(c, codigos);
        QCOMPARE(n, nombres);
    }

    // --- Scan of the data folder -------------------------------------------------------------

    // Packed and loose projects are listed; folders not named by a code, folders without a
    // record and empty records are not; no archive is rewritten and nothing is extracted.
    void armarIndice()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString datos = base.path() + QStringLiteral("/datos");
        QDir d;
        // Creates a folder under the data folder and gives its path with a closing slash, ready
        // for a file name to be appended, or an empty text when it cannot be created.
        auto carpeta = [&](const QString& n) {
            const QString c = datos + QLatin1Char('/') + n;
            return d.mkpath(c) ? c + QLatin1Char('/') : QString();
        };
        auto ficha = [](const QByteArray& codigo, const QByteArray& nombre) {
            QMap<int, QByteArray> m = LineasReferencia();
            m[1] = codigo;
            m[3] = nombre;
            return Ficha(m);
        };
        QVERIFY(d.mkpath(datos));
        QVERIFY(Grabar(datos + QStringLiteral("/ultimos_proyectos.txt"), "1 A\n"));

        // A date far in the past, in UTC to stay clear of time zones. Rewriting an archive, even
        // with the same bytes, would set the present time and be caught by the comparison at the
        // end.
        const QDateTime viejo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
        QMap<QString, QByteArray> archivos;
        // "0007" shows that the folder name is used as written, zeros included. The comma in the
        // second name has to turn into a blank in its index line.
        const QVector<QPair<QString, QByteArray>> empaquetados = {
            {"3", "PRIMERO ANA"}, {"12", "SEGUNDO, BEA"}, {"0007", "TERCERO CIRO"}};
        for (const auto& p : empaquetados) {
            const QString c = carpeta(p.first);
            // The record is not first, and a record named like it follows another.
            const QByteArray bytes = Archivo({{"limites.txt", "1\n2\n"},
                                              {"ficha.txt", ficha("../../fuera", p.second)},
                                              {"a.aju", QByteArray(3000, 'a')}});
            QVERIFY(Grabar(c + "proyecto.dat", bytes));
            QFile f(c + "proyecto.dat");
            // ReadWrite does not truncate, so the archive just written keeps its content;
            // setFileTime needs the file open.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(viejo, QFileDevice::FileModificationTime));
            f.close();
            archivos[c] = bytes;
        }
        // A loose record with CR LF line ends has to give the same index line as one with plain
        // line feeds.
        QVERIFY(Grabar(carpeta("40") + "ficha.txt", ficha("40", "SUELTO DAN").replace("\n", "\r\n")));
        // Letters, and the eleven digits of the next folder, do not make a code. Such folders are
        // passed over without even a line for the log.
        QVERIFY(Grabar(carpeta("abc") + "ficha.txt", ficha("abc", "NO")));
        QVERIFY(Grabar(carpeta("12345678901") + "ficha.txt", ficha("1", "NO")));
        QVERIFY(!carpeta("55").isEmpty());
        QVERIFY(Grabar(carpeta("56") + "ficha.txt", QByteArray()));
        // An empty record and a missing one are told apart: 57 holds an empty "ficha.txt" and is
        // left out, while 58 holds none and is listed as damaged.
        QVERIFY(Grabar(carpeta("57") + "proyecto.dat", Archivo({{"ficha.txt", ""}, {"otro.txt", "x"}})));
        QVERIFY(Grabar(carpeta("58") + "proyecto.dat", Archivo({{"limites.txt", "1"}})));
        // Archives of zeros, as a crashed file system leaves them: damaged, listed as such.
        QVERIFY(Grabar(carpeta("59") + "proyecto.dat", QByteArray(152, '\0')));
        // Five bytes of text and 4091 zeros, 4096 in all: a readable start does not make the
        // archive sound.
        QVERIFY(Grabar(carpeta("60") + "proyecto.dat", QByteArray("con c") + QByteArray(4091, '\0')));
        // A plain file whose name would do as a code; only folders count as projects.
        QVERIFY(Grabar(datos + QStringLiteral("/99"), ficha("99", "A FILE")));

        const IndiceArmado r = ArmarIndiceProyectos(datos, "H1,H2", "Damaged, Project");
        // The text ends with a line feed, so splitting leaves an empty last item. The header and
        // that item are taken off, leaving just the project lines.
        QVector<QByteArray> lineas = QVector<QByteArray>::fromList(r.texto.split('\n'));
        QCOMPARE(lineas.takeFirst(), QByteArray("H1,H2"));
        QCOMPARE(lineas.takeLast(), QByteArray());
        // Three packed projects, one loose and three damaged. The damaged ones count as projects.
        QCOMPARE(r.ctd_proyectos, 7);
        QCOMPARE(lineas.size(), 7);
        // Each folder named by a code that is passed over is named for the log, with why.
        QStringList omitidas;
        for (const QByteArray& l : r.omitidas)
            omitidas << QString::fromLocal8Bit(l);
        // Folders come in no fixed order, so the messages are sorted before comparing; "danado"
        // then comes before "omitido".
        omitidas.sort();
        const QString omitida = QStringLiteral("Proyecto omitido ") + datos + QLatin1Char('/');
        const QString danada = QStringLiteral("Proyecto danado ") + datos + QLatin1Char('/');
        QCOMPARE(omitidas, (QStringList{danada + "58/: proyecto.dat danado: no contiene ficha.txt",
                                        danada + "59/: proyecto.dat danado: no contiene ficha.txt",
                                        danada + "60/: proyecto.dat danado: no contiene ficha.txt",
                                        omitida + "55/: sin ficha.txt", omitida + "56/: ficha.txt vacia",
                                        omitida + "57/: ficha.txt vacia"}));
        // Listing order is the file system's: the first line gives the first project.
        QCOMPARE(QString::fromUtf8(lineas[0].left(lineas[0].indexOf(','))), r.primer_codigo);
        const QByteArray tras_codigo = lineas[0].mid(lineas[0].indexOf(','));
        // The first name is returned with its comma, if any, so it gets the same replacement as
        // the line before being looked up. The commas on both sides make it match a whole field.
        QVERIFY(tras_codigo.contains(',' + r.primer_nombre.toUtf8().replace(',', ' ') + ','));
        QCOMPARE(r.primer_nombre, r.primer_nombre.trimmed());
        // Byte order and not number order, which is why "12" stands before "3" in the expected
        // list.
        std::sort(lineas.begin(), lineas.end());
        const QByteArray resto = ",02/01/2024,ID7,";
        const QByteArray fechas = ",15/06/1980,20240102,19800615";
        QCOMPARE(lineas, QVector<QByteArray>({"0007" + resto + "TERCERO CIRO" + fechas, "12" + resto + "SEGUNDO  BEA" + fechas,
                                              "3" + resto + "PRIMERO ANA" + fechas, "40" + resto + "SUELTO DAN" + fechas,
                                              "58,,,Damaged  Project,,,", "59,,,Damaged  Project,,,",
                                              "60,,,Damaged  Project,,,"}));
        // The browser shows them as any other, by their code.
        const IndiceLeido leido = LeerIndice(r.texto);
        bool visto = false;
        // Searched through all rows because the position depends on the folder listing. The two
        // blanks left by the replaced comma in "Damaged, Project" have become one in the index
        // reader.
        for (const QStringList& fila : leido.filas)
            visto = visto || (fila.value(0).trimmed() == QStringLiteral("59") && fila.value(3) == QStringLiteral("Damaged Project"));
        QVERIFY(visto);

        for (auto it = archivos.cbegin(); it != archivos.cend(); ++it) {
            // Same bytes, same modification time, no extracted record and no temporary file:
            // together these show that the scan read the archive in place.
            QCOMPARE(LeerBytes(it.key() + "proyecto.dat"), it.value());
            QCOMPARE(QFileInfo(it.key() + "proyecto.dat").lastModified().toUTC(), viejo);
            QVERIFY(!QFile::exists(it.key() + "ficha.txt"));
            QVERIFY(!QFile::exists(it.key() + "proyecto.tmp"));
        }
        QVERIFY(!QFile::exists(datos + QStringLiteral("/57/ficha.txt")));
        QVERIFY(!QFile::exists(datos + QStringLiteral("/58/ficha.txt")));
        QVERIFY(!QFile::exists(datos + QStringLiteral("/55/proyecto.dat")));

        // No data folder, or no project: the header alone.
        const IndiceArmado vacio = ArmarIndiceProyectos(base.path() + QStringLiteral("/nada"), "H", "Damaged Project");
        // A missing folder is no error: the result is still a readable index, with a header line
        // and no rows.
        QCOMPARE(vacio.texto, QByteArray("H\n"));
        QCOMPARE(vacio.ctd_proyectos, 0);
        QVERIFY(vacio.primer_codigo.isEmpty());
    }

    // The record of one folder: the archive's when it holds one, the loose file otherwise.
    void fichaCarpeta()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The function takes the folder as bytes in the file-name encoding with a closing slash,
        // so paths are decoded again for the Qt file helpers.
        const QByteArray c = QFile::encodeName(dir.path()) + '/';
        QByteArray t = "x";
        QByteArray motivo;
        QVERIFY(!LeerFichaCarpeta(c, &t, &motivo));
        QCOMPARE(motivo, QByteArray("sin ficha.txt"));

        QVERIFY(Grabar(QFile::decodeName(c + "ficha.txt"), "SUELTO\r\n"));
        // The reason is optional and left out here. The text comes back with CR LF reduced to LF.
        QVERIFY(LeerFichaCarpeta(c, &t));
        QCOMPARE(t, QByteArray("SUELTO\n"));

        QVERIFY(Grabar(QFile::decodeName(c + "proyecto.dat"), Archivo({{"ficha.txt", "ARCHIVADO\n"}})));
        // Both now exist and the archive wins; the loose file is not consulted.
        QVERIFY(LeerFichaCarpeta(c, &t));
        QCOMPARE(t, QByteArray("ARCHIVADO\n"));

        QVERIFY(Grabar(QFile::decodeName(c + "proyecto.dat"), Archivo({{"otro", "O"}})));
        // A file beside an archive that lacks the record is not the project's.
        motivo.clear();
        QVERIFY(!LeerFichaCarpeta(c, &t, &motivo));
        QCOMPARE(motivo, QByteArray(MOTIVO_ARCHIVO_SIN_FICHA));
        QCOMPARE(LeerBytes(QFile::decodeName(c + "ficha.txt")), QByteArray("SUELTO\r\n"));

        // Without the loose file, an archive that holds no record is damaged.
        QVERIFY(QFile::remove(QFile::decodeName(c + "ficha.txt")));
        // Same refusal and same reason as with the loose file present, so that file plays no part
        // once there is an archive.
        QVERIFY(!LeerFichaCarpeta(c, &t, &motivo));
        QCOMPARE(motivo, QByteArray(MOTIVO_ARCHIVO_SIN_FICHA));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc file has to be
// included after the class because Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(TestIndiceProyectos)
#include "test_indice_proyectos.moc"
