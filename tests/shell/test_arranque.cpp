// Start-up values, screen metrics, the log and the message layout rules.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/arranque.h"
#include "shell/disposicion_mensaje.h"
#include "shell/log.h"
#include "shell/metricas.h"

namespace {

// Gives an empty array both for an empty file and for one that can't be opened, so a comparison
// with QByteArray() accepts either.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Eight pixels per character: wrap limits become character counts.
int AnchoFijo(const QString& s)
{
    // The count is of UTF-16 units, so an accented letter or the one-character ellipsis also
    // measures 8 px.
    return 8 * s.size();
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// _data. The functions under test read and write files by relative name, so init and cleanup wrap
// each run in a temporary working directory. The expected values are literals, so a change to a
// layout or metrics rule must be carried into the tables by hand.
class TestArranque : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test row. The directory is shared by the whole run, so the log a previous
    // row left behind is removed here; version_gl.txt stays, and versionGL overwrites it for each
    // row.
    void init()
    {
        QVERIFY(dir.isValid());
        anterior = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile::remove(QStringLiteral("log_dentivox.txt"));
    }
    // Runs after each row, even a failed one, so the process has left the temporary directory by
    // the time dir deletes it.
    void cleanup() { QDir::setCurrent(anterior); }

    void idioma_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<char>("esperado");
        QTest::newRow("sin argumento") << QStringList{} << 'E';
        QTest::newRow("I") << QStringList{"I"} << 'I';
        QTest::newRow("Ingles") << QStringList{"Ingles"} << 'I';
        QTest::newRow("IT") << QStringList{"IT"} << 'I';
        QTest::newRow("i minuscula") << QStringList{"i"} << 'E';
        QTest::newRow("English") << QStringList{"English"} << 'E';
        QTest::newRow("vacio") << QStringList{""} << 'E';
        QTest::newRow("segundo ignorado") << QStringList{"E", "I"} << 'E';
    }
    void idioma()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(char, esperado);
        // The first entry stands for the program name, as in a real argv, so the language argument
        // lands at index 1. This list owns the bytes argv points to and must outlive it.
        QList<QByteArray> datos{"Dentivox"};
        for (const QString& a : argumentos)
            datos << a.toUtf8();
        QVector<char*> argv;
        // The reference matters: with a copy, data() would point into a temporary that dies at the
        // end of each turn.
        for (QByteArray& d : datos)
            argv << d.data();
        QCOMPARE(IdiomaDeArgumentos(argv.size(), argv.data()), esperado);
    }

    void versionGL_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("mayor");
        QTest::addColumn<int>("menor");
        QTest::newRow("2 1") << QByteArray("2 1\n") << 2 << 1;
        QTest::newRow("3 3 sin fin de linea") << QByteArray("3 3") << 3 << 3;
        QTest::newRow("basura") << QByteArray("abc") << 2 << 1;
        // One number is not half accepted: "4" gives 2 and 1, not 4 and 1. Both numbers must be
        // readable or both fall back to the default.
        QTest::newRow("un solo numero") << QByteArray("4\n") << 2 << 1;
    }
    void versionGL()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(int, mayor);
        QFETCH(int, menor);
        QFile f(QStringLiteral("version_gl.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        // Closing flushes the bytes to disk before LeerVersionGL opens the same file by name.
        f.close();
        const VersionGL v = LeerVersionGL("version_gl.txt");
        QCOMPARE(v.mayor, mayor);
        QCOMPARE(v.menor, menor);
    }
    void versionGLSinArchivo()
    {
        const VersionGL v = LeerVersionGL("no_existe.txt");
        QCOMPARE(v.mayor, 2);
        QCOMPARE(v.menor, 1);
    }

    void log()
    {
        // This line must leave no trace: IniciarLog empties the log, whatever was written before
        // it.
        EscribirLog("antes de iniciar");
        IniciarLog();
        QCOMPARE(Leer(QStringLiteral("log_dentivox.txt")), QByteArray());
        EscribirLog("una linea");
        EscribirLog("con fin\n");
        EscribirLog("La versión de opengl es ");
        // EscribirLog adds a line end to every text, even one that already has its own, so "con
        // fin\n" leaves a blank line after it.
        QCOMPARE(Leer(QStringLiteral("log_dentivox.txt")),
                 QByteArray("una linea\ncon fin\n\nLa versión de opengl es \n"));
        // Starting the log a second time discards the earlier lines instead of appending to them.
        IniciarLog();
        QCOMPARE(Leer(QStringLiteral("log_dentivox.txt")), QByteArray());
    }

    void errorGL_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QByteArray>("linea");
        QTest::newRow("1282") << 1282 << true
                              << QByteArray("GL_INVALID_OPERATION (1282) -> La operacion no es permitida en el "
                                            "estado actual en Error GL en prueba\n");
        QTest::newRow("1280") << 1280 << true
                              << QByteArray("GL_INVALID_ENUM (1280) -> Se especifico un valor inaceptable para un "
                                            "argumento enum en Error GL en prueba\n");
        QTest::newRow("1285") << 1285 << true
                              << QByteArray("GL_OUT_OF_MEMORY (1285) -> No hay suficiente memoria para ejecutar el "
                                            "comando en Error GL en prueba\n");
        // A code without a name, zero included, returns false but is still logged, with question
        // marks for its name and description.
        QTest::newRow("0") << 0 << false << QByteArray("? (0) -> ?? en Error GL en prueba\n");
        QTest::newRow("1286") << 1286 << false << QByteArray("? (1286) -> ?? en Error GL en prueba\n");
    }
    void errorGL()
    {
        QFETCH(int, codigo);
        QFETCH(bool, error);
        QFETCH(QByteArray, linea);
        IniciarLog();
        QCOMPARE(RegistrarErrorGL(codigo, "Error GL en prueba"), error);
        QCOMPARE(Leer(QStringLiteral("log_dentivox.txt")), linea);
    }

    void metricas_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<QVector<int>>("valores");
        // margen_x, y_area_trabajo, separacion (x, y), vista 0 (w, h), vista 1 (w, h),
        // vista 5 (w, h), barra 3d alto, ancho, barra aux ancho, alto
        QTest::newRow("1366x768") << 1366 << 768
                                  << QVector<int>{14, 173, 14, 11, 653, 548, 326, 268, 799, 268, 559, 59, 46, 274};
        // These are not the first row multiplied by the screen ratio: 173 * 1080 / 768 is about
        // 243, yet y_area_trabajo is 248.
        QTest::newRow("1920x1080") << 1920 << 1080
                                   << QVector<int>{20, 248, 20, 17, 919, 788, 459, 385, 1123, 385, 804, 84, 66, 394};
    }
    void metricas()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(QVector<int>, valores);
        const MetricasPantalla m = CalcularMetricas(ancho, alto);
        // The order here must match that of the numbers in each row, since the two lists are
        // compared position by position.
        const QVector<int> obtenidos{m.margen_x, m.y_area_trabajo, m.separacion_vistas[0], m.separacion_vistas[1],
                                     m.tamano_vista[0][0], m.tamano_vista[0][1], m.tamano_vista[1][0],
                                     m.tamano_vista[1][1], m.tamano_vista[5][0], m.tamano_vista[5][1],
                                     m.alto_barra_3d, m.ancho_barra_3d, m.ancho_barra_aux, m.alto_barra_aux};
        QCOMPARE(obtenidos, valores);
    }
    void metricasPantallaDiseno()
    {
        const MetricasPantalla m = CalcularMetricas(1366, 768);
        // QCOMPARE on floats is approximate, to about one part in 100000, so the last digits of
        // these literals need not be exact.
        QCOMPARE(m.escala_x, 1.4531915f);
        QCOMPARE(m.escala_y, 1.1933334f);
        QCOMPARE(m.rx(), 1.0f);
        QCOMPARE(m.ry(), 1.0f);
        // DisenoX adds the margin to the scaled position, 141 + 14 = 155, while DisenoAncho only
        // scales, so a width stays 143 at factor 1.
        QCOMPARE(m.DisenoX(141), 155);
        QCOMPARE(m.DisenoAncho(143), 143);
    }

    void titulo_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("alto_linea");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("segunda");
        QTest::newRow("22 caracteres") << QString(22, QLatin1Char('a')) << 1 << 49 << "  " + QString(22, 'a') << "";
        // The doubled backslash puts two characters in the title, a backslash and an n, and the
        // layout takes that pair as a line break. Each title line gets two leading blanks, and two
        // lines share the space with a height of 24 each instead of 49.
        QTest::newRow("dos palabras con barra n") << "Hola\\nMundo" << 2 << 24 << "  Hola" << "  Mundo";
        QTest::newRow("vacio") << "" << 0 << 49 << "" << "";
        // The third line is dropped without a mark. "ccc" would bring the second line to 37
        // characters, 296 px, and still doesn't join it, so titles wrap sooner than the text,
        // whose limit is 329 px.
        QTest::newRow("tres lineas se corta")
            << "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ccc" << 2 << 24
            << "  aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" << "  bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
        QTest::newRow("barra sin n se conserva") << "a\\b" << 1 << 49 << "  a\\b" << "";
    }
    void titulo()
    {
        QFETCH(QString, titulo);
        QFETCH(int, lineas);
        QFETCH(int, alto_linea);
        QFETCH(QString, primera);
        QFETCH(QString, segunda);
        const DisposicionMensaje d = CalcularDisposicionMensaje(titulo, QString(), 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(d.n_t, lineas);
        QCOMPARE(d.lh, alto_linea);
        QCOMPARE(d.titulo[0], primera);
        QCOMPARE(d.titulo[1], segunda);
        // The bands lie right above and below the title lines.
        QCOMPARE(d.m, 6);
        // The text part counts 18 px for one line more than there are, hence 18 * 1 for an empty
        // text. One title line gives 12 + 49 + 20 + 18 + 70 = 169, two give 168.
        QCOMPARE(d.alto, int(2 * 6 + lineas * alto_linea + 20 + 18 * 1 + 70));
    }

    void texto()
    {
        // L = 350 - 20 - 1 = 329 px: at most 41 characters of 8 px.
        const DisposicionMensaje vacio = CalcularDisposicionMensaje("T", "", 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(vacio.n_x, 0);
        QCOMPARE(vacio.limite, 329.0f);

        const DisposicionMensaje d = CalcularDisposicionMensaje("T", "uno dos\\ntres", 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(d.n_x, 2);
        QCOMPARE(d.texto[0], QStringLiteral(" uno dos"));
        QCOMPARE(d.texto[1], QStringLiteral(" tres"));

        // Wrapping starts the next line with the word itself.
        const QString palabras = QString("abcdefghi ").repeated(6).trimmed();
        // Six words of nine letters. With its leading blank, the first line holds four of them in
        // 40 characters, 320 px; a fifth would need 50. The leading blank belongs to lines that
        // start the text or follow a break, not to wrapped ones.
        const DisposicionMensaje partido = CalcularDisposicionMensaje("T", palabras, 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(partido.n_x, 2);
        QCOMPARE(partido.texto[0], QStringLiteral(" abcdefghi abcdefghi abcdefghi abcdefghi"));
        QCOMPARE(partido.texto[1], QStringLiteral("abcdefghi abcdefghi"));

        // Never more than fifteen lines; the height counts fifteen.
        const DisposicionMensaje muchas =
            CalcularDisposicionMensaje("T", QString("linea\\n").repeated(30), 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(muchas.n_x, 15);
        // Fifteen lines plus the extra one make 18 * 16, so the height stops at 439 however long
        // the text is.
        QCOMPARE(muchas.alto, int(12 + 49 + 20 + 18 * 16 + 70));
    }

    // Text past the fifteenth line is told by an ellipsis ending that line, inside the limit;
    // fifteen lines and blanks or breaks after them are the whole text.
    void texto_cortado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("cortado");
        QTest::addColumn<QString>("ultima");
        // Fourteen breaks and a last word fill exactly fifteen lines, the longest text that is
        // shown whole.
        const QString quince = QString("linea\\n").repeated(14) + "fin";
        QTest::newRow("quince lineas") << quince << false << " fin";
        QTest::newRow("quince y saltos") << quince + "\\n\\n  " << false << " fin";
        QTest::newRow("una mas") << quince + "\\nsigue" << true << QString(" fin\u2026");
        // " fin" and three words make 34 characters, 35 with the ellipsis; a fourth word would
        // make 44, over the 41 that fit.
        QTest::newRow("palabras despues") << quince + " " + QString("abcdefghi ").repeated(5) << true
                                          << QString(" fin abcdefghi abcdefghi abcdefghi\u2026");
        // The line could hold 41 letters, but one gives way to the ellipsis: 40 + 1 characters are
        // 328 px, within 329.
        QTest::newRow("palabra larga") << QString("linea\\n").repeated(14) + QString("x").repeated(100) << true
                                       << QString("x").repeated(40) + QString("\u2026");
    }
    void texto_cortado()
    {
        QFETCH(QString, texto);
        QFETCH(bool, cortado);
        QFETCH(QString, ultima);
        const DisposicionMensaje d = CalcularDisposicionMensaje("T", texto, 1, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(d.n_x, 15);
        QCOMPARE(d.cortado, cortado);
        QCOMPARE(d.texto[14], ultima);
        QVERIFY(AnchoFijo(d.texto[14]) <= d.limite);
    }

    // A word wider than a line is broken across lines, after a separator in the line's second
    // half when there is one; the lines keep every character, and none is wider than L.
    void palabraAncha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("lineas");
        const QString x60(60, QLatin1Char('x'));
        // A word too wide for a line starts without the leading blank, so the first piece uses all
        // 41 characters. The remaining 19 open the next line, and later words join them there.
        QTest::newRow("first word") << x60 + " fin" << QStringList{QString(41, 'x'), QString(19, 'x') + " fin"};
        QTest::newRow("after a word") << "El archivo " + x60
                                      << QStringList{" El archivo", QString(41, 'x'), QString(19, 'x')};
        // The cut falls after the last slash that fits: the piece up to "proyectos/" has 39
        // characters, and adding "17/" would make 42.
        const QString ruta = QStringLiteral("/home/usuario/dentivox/datos/proyectos/17/proyecto.dat.");
        QTest::newRow("path, at its slashes")
            << "Archivo " + ruta + " dañado"
            << QStringList{" Archivo", "/home/usuario/dentivox/datos/proyectos/", "17/proyecto.dat. dañado"};
        const QString nombre = QString(60, QLatin1Char('n')) + QStringLiteral(".dcm");
        // The only separator, the dot, lies past the 41st character, so the name is cut at full
        // width.
        QTest::newRow("64-character file name, before a line break")
            << nombre + "\\nfin" << QStringList{QString(41, 'n'), QString(19, 'n') + ".dcm", " fin"};
        // Dots serve as separators too: the first piece ends at its 36th character, since the next
        // group would take it to 47.
        QTest::newRow("UID") << QStringLiteral("UID 1.2.840.113619.2.55.3.604688119.868.1234567890.123.4567")
                             << QStringList{" UID", "1.2.840.113619.2.55.3.604688119.868.", "1234567890.123.4567"};
    }
    void palabraAncha()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, lineas);
        const DisposicionMensaje d = CalcularDisposicionMensaje("T", texto, 1, 1.0f, 1.0f, AnchoFijo);
        QStringList vistas;
        QString leido;
        for (int j = 0; j < d.n_x; ++j) {
            vistas << d.texto[j];
            QVERIFY2(AnchoFijo(d.texto[j]) <= d.limite, qPrintable(d.texto[j]));
            // sigue_palabra[j] marks a line that continues the word cut on the line before. Such
            // lines are joined directly; the others get a blank between them, and simplified()
            // later removes the doubled ones.
            leido += (j > 0 && !d.sigue_palabra[j] ? QStringLiteral(" ") : QString()) + d.texto[j];
        }
        QCOMPARE(vistas, lineas);
        // Read back, the broken word is whole again.
        QCOMPARE(leido.simplified(), QString(texto).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified());
    }

    void botones_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVector<int>>("x");
        QTest::addColumn<QVector<int>>("entradas");
        QTest::addColumn<int>("ancho_boton");
        // In each row the buttons are centred in a width of 350: one leaves 120 + 110 + 120, three
        // of 80 leave 35 at each side and 20 between them. Types 2 and 4 share positions and
        // differ only in their label entries.
        QTest::newRow("1") << 1 << QVector<int>{120} << QVector<int>{114} << 110;
        QTest::newRow("2") << 2 << QVector<int>{50, 190} << QVector<int>{112, 113} << 110;
        QTest::newRow("3") << 3 << QVector<int>{35, 135, 235} << QVector<int>{112, 113, 30} << 80;
        QTest::newRow("4") << 4 << QVector<int>{50, 190} << QVector<int>{114, 475} << 110;
    }
    void botones()
    {
        QFETCH(int, tipo);
        QFETCH(QVector<int>, x);
        QFETCH(QVector<int>, entradas);
        QFETCH(int, ancho_boton);
        const DisposicionMensaje d = CalcularDisposicionMensaje("T", "texto", tipo, 1.0f, 1.0f, AnchoFijo);
        QCOMPARE(d.ctd_botones, x.size());
        QCOMPARE(d.ancho_boton, ancho_boton);
        for (int b = 0; b < x.size(); ++b) {
            QCOMPARE(d.x_boton[b], x[b]);
            QCOMPARE(d.texto_boton[b], entradas[b]);
        }
        // The buttons hang from the bottom edge, so they move down with the text as the message
        // grows.
        QCOMPARE(d.y_botones, d.alto - 50);
    }

private:
    QTemporaryDir dir;
    // Working directory before the test; init sets it and cleanup returns to it.
    QString anterior;
};

// This main creates no GUI application, so the tests can't rely on fonts or widgets; text widths
// come from AnchoFijo.
QTEST_GUILESS_MAIN(TestArranque)
#include "test_arranque.moc"
