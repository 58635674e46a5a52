// The two language tables compiled into the program: entry numbering, exact texts,
// line counts and the on-disk form (UTF-8, CR LF, no BOM).
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include "shell/idioma.h"

namespace {

// The ":/" prefix makes these Qt resource paths, read from inside the program and not from the
// disk.
const char* const kCastellano = ":/recursos/idiomas/castellano.txt";
const char* const kEnglish = ":/recursos/idiomas/english.txt";
// Serves as array size, as the limit given to the loader and as the expected line count, so valid
// entries run from 0 to 660. Adding a line to the tables means raising it and adding the line to
// both files.
const int kCapacidad = 661;

// Decodes the literals as UTF-8 explicitly, so accents and signs such as "¡" compare correctly
// with the loaded text.
QString U(const char* texto) { return QString::fromUtf8(texto); }

}  // namespace

// The tables are loaded once and then only read by the tests, so no test depends on another having
// run before it.
class TestIdioma : public QObject {
    Q_OBJECT

    QString es_[kCapacidad];
    QString en_[kCapacidad];
    int ctd_es_ = 0;
    int ctd_en_ = 0;

private slots:
    // QtTest runs this slot before the test functions. The counts are just stored here;
    // cantidades() is what checks them, so a short load shows up there and in the entries left
    // empty.
    void initTestCase()
    {
        ctd_es_ = CargarTablaIdioma(QString::fromLatin1(kCastellano), es_, kCapacidad);
        ctd_en_ = CargarTablaIdioma(QString::fromLatin1(kEnglish), en_, kCapacidad);
    }

    // Entry n of each table is line n + 1 of its resource, kept byte for byte: typos,
    // "<br>" marks, leading and trailing blanks, and backslash-n as two characters.
    void entradas_data()
    {
        // The first column is the index into both arrays; the other two are the complete texts
        // expected there, not fragments.
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("castellano");
        QTest::addColumn<QString>("ingles");

        QTest::newRow("7 form caption") << 7 << U("Sexo:") << U("Sex:");
        QTest::newRow("42 install record") << 42 << U("No se pudo leer archivos instalación.")
                                            << U("Installation files cannot be read");
        // The blank after "file" is part of the expected text: a loader that trimmed its lines
        // would fail here.
        QTest::newRow("48 trailing blank") << 48 << U("Problemas lectura archivos") << U("Unable to save file ");
        // Entries 53 and 60 share their English text but differ in Castilian, so an entry is
        // identified by its number and not by its English wording.
        QTest::newRow("53 file title") << 53 << U("Problema de archivos") << U("File error");
        QTest::newRow("60 file title") << 60 << U("Error de archivos") << U("File error");
        QTest::newRow("64 English typo") << 64 << U("No se pudo abrir archivo intermedio tomografia.sf")
                                          << U("Unable to open intermidiate file tomografia.sf");
        QTest::newRow("112 yes") << 112 << U("Sí") << U("Yes");
        QTest::newRow("114 continue") << 114 << U("Continuar") << U("Continue");
        // Adjacent literals are joined by the compiler, so this is one long line of the table
        // although it is split here.
        QTest::newRow("117 index header") << 117
            << U("Código del Proyecto , Fecha de Creación , Código de identificación , Apellido y Nombre, "
                 "Fecha de Nacimiento, FC, FN")
            << U("Project code, Date of Creation, Identification code, Last / First Name, Date of birth, CD, DB");
        QTest::newRow("130 column titles") << 130 << U(" Marca/modelo , Diámetro , Largo ")
                                            << U("Brand/Model , Diameter , Length");
        QTest::newRow("154 help menu item") << 154 << U("Acerca de Dentivox") << U("About Dentivox");
        QTest::newRow("203 shipping label title") << 203 << U("E N V Í O") << U("S H I P P I N G");
        QTest::newRow("313 capture caption") << 313 << U("Vista panorámica") << U("Panoramic View");
        // In Qt menus "&" marks the letter used as the keyboard shortcut, so it has to survive
        // loading.
        QTest::newRow("142 accelerator") << 142 << U("&Proyecto") << U("&Project");
        // An empty line still takes up its number. If the loader skipped it, entry 188 and those
        // after it would move down by one.
        QTest::newRow("187 empty in both") << 187 << QString() << QString();
        // The doubled backslash in the source stands for one backslash followed by the letter n,
        // two characters in the table, and not for a line feed.
        QTest::newRow("223 ends with backslash-n") << 223 << U("No se encontro el archivo con extension .dim\\n")
                                                   << U("Cannot find file with the extension .dim\\n");
        QTest::newRow("259 three lines") << 259
            << U("Debe posicionar la línea de sección\\ndel lado izquierdo del paciente\\n(ver letra I en la imagen axial).")
            << U("The cross-sectional line must be moved\\nto the left side of the patient\\n(see letter L in the axial window).");
        QTest::newRow("267 ends with backslash-n") << 267
            << U("Se encontraron %d marcas originales y\\n%d en complemento\\n")
            << U("%d original markers were found and\\n%d in the complement\\n");
        QTest::newRow("283 project") << 283 << U("Proyecto") << U("Project");
        // The leading blank belongs to the English text alone, so blanks cannot be normalised in
        // the same way for both tables.
        QTest::newRow("306 leading blank in English") << 306 << U("Borrar Implante #%d") << U(" Delete Implant #%d");
        QTest::newRow("320 same in both") << 320 << U("Axial") << U("Axial");
        QTest::newRow("343 format") << 343 << U("(%d marcas)") << U("(%d marks) ");
        // The Castilian half ends in a blank, which separates it from "de contención" at the start
        // of entry 373.
        QTest::newRow("372 first half of a label") << 372 << U("Espesor de la pared del cilindro ")
                                                   << U("Wall thickness of the guide tube's");
        QTest::newRow("373 second half of a label") << 373 << U("de contención del buje (mm):")
                                                    << U("seating cylinder (mm):");
        QTest::newRow("392 backslash-n") << 392
            << U("Los implantes ya agregados corresponden al maxilar opuesto.\\nPor favor revise su elección.")
            << U("Implants already placed correspond to the opposite maxillary.\\nPlease, check your choice.");
        QTest::newRow("423 br") << 423
            << U("Presione aquí para activar la edición del trazado del nervio DERECHO.<br>")
            << U("Click here to trace the RIGHT nerve.<br>");
        QTest::newRow("429 several br") << 429
            << U("Paso 6.<br>Para imprimir los reportes:<br>- rotulado<br>- materiales,<br>- envío,<br> presione los "
                 "botones que se encuentran en este paso de la barra de tareas.<br>")
            << U("Step 6.<br> Click the corresponding button to print the desired report.<br>");
        QTest::newRow("442 acute accents as quotes") << 442
            << U("El procedimiento para definir las marcas en común no ha sido completado (presione ´Cancelar´ o "
                 "´Aceptar´). ¿Desea, de todas formas, abandonar este procedimiento?")
            << U("The definition of common marks is incomplete. Do you wish to cancel the procedure and close the project?");
        // The format asks for two decimals, so a distance of 0.3 is shown as 0.30.
        QTest::newRow("463 the unit after the figure") << 463
            << U("¡ Alerta ! El implante seleccionado está dañando al nervio (distancia menor a %3.2f mm, que es la "
                 "resolución de la tomografía)")
            << U("Warning ! The selected implant is damaging the nerve (distance less than %3.2f mm, which is the "
                 "resolution of the tomography)");
        QTest::newRow("467 two leading blanks") << 467 << U("  Modo de acoplamiento") << U("  Alignment method");
        QTest::newRow("474 leading blank in both") << 474 << U(" Borrar pin #%d") << U(" Delete pin #%d");
        QTest::newRow("477 last English line") << 477 << U("Debe cargar previamente el complemento.")
                                               << U("The complement must be loaded previously.");
        // These places are numbered, as QString::arg expects, while other entries use printf forms
        // such as %d. The two kinds are filled in differently, so a text cannot change from one to
        // the other without changing its caller.
        QTest::newRow("480 folder of too many DICOM files") << 480
            << U("La carpeta contiene %1 archivos DICOM; una serie puede tener %2 como máximo.")
            << U("The folder holds %1 DICOM files; a series may have at most %2.");
        QTest::newRow("585 one planning entry") << 585
            << U("No se pudo leer %1 entrada de %2.\\nAl grabar, el archivo leído se conserva como %3.")
            << U("%1 entry of %2 could not be read.\\nOn saving, the file as read is kept as %3.");
        QTest::newRow("586 one guide mark") << 586 << U("(%d marca)") << U("(%d mark)");
        QTest::newRow("587 one patient mark") << 587
            << U("Se encontró %d marca original y %d en el complemento.\\n")
            << U("%d original marker was found and %d in the complement\\n");
        QTest::newRow("651 marks accept title") << 651
            << U("Acoplamiento entre tomografía del paciente y el elemento.")
            << U("Alignment of the patient's CT scan and the complement.");
        QTest::newRow("653 too few marks") << 653 << U("Debe señalar, al menos, 3 marcas en la tomografía del paciente.")
                                           << U("You must mark at least 3 markers in the patient's CT scan.");
    }

    void entradas()
    {
        QFETCH(int, entrada);
        QFETCH(QString, castellano);
        QFETCH(QString, ingles);
        // Both languages are compared for the same number, so a line added or lost in one file
        // shows up as a mismatch in that language.
        QCOMPARE(es_[entrada], castellano);
        QCOMPARE(en_[entrada], ingles);
    }

    // Both tables fill the capacity: entries 478 and 479 empty (the English one pads them),
    // then the entries added after them; an entry is empty in both tables or in neither.
    void cantidades()
    {
        QCOMPARE(ctd_es_, kCapacidad);
        QCOMPARE(ctd_en_, kCapacidad);
        // The arrays decay to pointers here, so the loop visits both tables without copying their
        // strings.
        for (const QString* t : {es_, en_}) {
            QVERIFY(!t[477].isEmpty());
            QVERIFY(t[478].isEmpty());
            QVERIFY(t[479].isEmpty());
            for (int k = 480; k < 483; ++k)
                QVERIFY(!t[k].isEmpty());
        }
        // Compares emptiness, not text, from 480 to 660. The message carries the entry number,
        // since the loop would not otherwise tell which one failed.
        for (int k = 480; k < kCapacidad; ++k)
            QVERIFY2(es_[k].isEmpty() == en_[k].isEmpty(), qPrintable(QString::number(k)));
    }

    // A counted text has its form for one and its form for other counts; both forms of a
    // pair take the same arguments, in both tables.
    void formas_por_cantidad_data()
    {
        // Both columns hold entry numbers, not counts: the form for one and the form for other
        // counts.
        QTest::addColumn<int>("uno");
        QTest::addColumn<int>("varios");
        // The two numbers of a pair follow no fixed distance or order, so the pairs have to be
        // listed by hand.
        QTest::newRow("planning entries") << 585 << 506;
        QTest::newRow("guide marks") << 586 << 343;
        QTest::newRow("patient marks") << 587 << 228;
    }
    void formas_por_cantidad()
    {
        QFETCH(int, uno);
        QFETCH(int, varios);
        // Matches a printf place such as "%d" or "%3.2f", or a numbered one such as "%1". In "%1
        // entry" the first alternative fails for lack of d or f, and the second then takes the
        // digit.
        const QRegularExpression argumento(QStringLiteral("%([0-9.]*[df]|\\d)"));
        auto argumentos = [&](const QString& t) {
            QStringList r;
            // Collects the places in the order they appear, so entry 587 gives "%d", "%d" and
            // entry 585 gives "%1", "%2", "%3". The comparison below is therefore sensitive to
            // order as well as to kind.
            for (auto m = argumento.globalMatch(t); m.hasNext();)
                r << m.next().captured();
            return r;
        };
        for (const QString* t : {es_, en_}) {
            QVERIFY(t[uno] != t[varios]);
            // Two texts without arguments would give two equal empty lists, and the next
            // comparison would pass without testing anything.
            QVERIFY(!argumentos(t[uno]).isEmpty());
            QCOMPARE(argumentos(t[uno]), argumentos(t[varios]));
            // This is conclusive because the two forms were found to differ above.
            QCOMPARE(SegunCantidad(1, t[uno], t[varios]), t[uno]);
        }
    }

    // The form agreeing with a count: the one for one only, negatives and zero included.
    void segun_cantidad_data()
    {
        QTest::addColumn<qlonglong>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("0") << 0LL << U("0 piezas");
        QTest::newRow("1") << 1LL << U("1 pieza");
        QTest::newRow("2") << 2LL << U("2 piezas");
        QTest::newRow("-1") << -1LL << U("-1 piezas");
        // The number as a whole decides, not its last digit: 21 takes the plural although it ends
        // in 1.
        QTest::newRow("21") << 21LL << U("21 piezas");
        // This is 2^32 + 1. Cut down to 32 bits it would become 1 and pick "pieza", so the count
        // must stay 64 bits wide all the way.
        QTest::newRow("past int") << 4294967297LL << U("4294967297 piezas");
    }
    void segun_cantidad()
    {
        QFETCH(qlonglong, cantidad);
        QFETCH(QString, texto);
        // The result is the count, one blank and the chosen form, which checks the number's text
        // together with the choice.
        QCOMPARE(ConCantidad(cantidad, U("pieza"), U("piezas")), texto);
    }

    // Every entry is one line: no line-end character and nothing undecodable.
    void una_linea_por_entrada()
    {
        for (int i = 0; i < kCapacidad; ++i) {
            for (const QString* t : {&es_[i], &en_[i]}) {
                // The replacement character is what Qt's UTF-8 decoding puts in place of bytes it
                // cannot read. The backslash-n pairs of the texts are not caught here, as they are
                // ordinary characters.
                if (t->contains(QLatin1Char('\r')) || t->contains(QLatin1Char('\n'))
                    || t->contains(QChar(QChar::ReplacementCharacter)))
                    QFAIL(qPrintable(QStringLiteral("entry %1: %2").arg(i).arg(*t)));
            }
        }
    }

    // The files themselves: UTF-8 without BOM, every line ended by CR LF and nothing else.
    void forma_del_archivo_data()
    {
        QTest::addColumn<QString>("recurso");
        QTest::addColumn<int>("lineas");
        QTest::newRow("castellano") << QString::fromLatin1(kCastellano) << kCapacidad;
        QTest::newRow("english") << QString::fromLatin1(kEnglish) << kCapacidad;
    }

    void forma_del_archivo()
    {
        QFETCH(QString, recurso);
        QFETCH(int, lineas);
        QFile archivo(recurso);
        // Opened without the Text flag, which could translate line ends on reading and hide the
        // bytes under test.
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QByteArray datos = archivo.readAll();
        QVERIFY(!datos.startsWith("\xEF\xBB\xBF"));
        // With this, the last line is complete too, so the number of line ends equals the number
        // of lines.
        QVERIFY(datos.endsWith("\r\n"));
        // The three counts work together. If LF and CR LF occur equally often, no LF stands alone;
        // if CR and CR LF do, no CR stands alone. At 661 each, the file has exactly one line per
        // entry.
        QCOMPARE(datos.count('\n'), lineas);
        QCOMPARE(datos.count("\r\n"), lineas);
        QCOMPARE(datos.count('\r'), lineas);
        QVERIFY(!datos.contains('\0'));
        // Decoding and encoding again must give back the same bytes. An invalid byte would become
        // the replacement character and return as three other bytes, so the comparison would fail.
        QCOMPARE(QString::fromUtf8(datos).toUtf8(), datos);
    }
};

// Runs with a core application and no GUI, which is enough for resources and strings and needs no
// display.
QTEST_GUILESS_MAIN(TestIdioma)
#include "test_idioma.moc"
