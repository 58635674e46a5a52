// The report layouts as lists of drawing commands: page counts, where the rows, notes and
// captures land, the page texts, outside texts printed verbatim, and the painter's failures.
#include <QtTest>

#include "guide/reportes.h"
#include "shell/idioma.h"

namespace {

// Mixes characters that different mistakes would alter: "%1" is consumed by a later QString::arg,
// "%s" by printf formatting, "<b>" and "&" by rich text, and the accents by a narrow encoding.
const QString kRaro = QStringLiteral("Ñúñez-O'Brien & \"Ana\" %s %1 <b>x</b>");

// Reads the language table from the source tree, so the expected texts in the tests are those of
// the real language files.
QStringList Textos(const char* idioma)
{
    // The table is filled through a plain pointer and a size, so the vector needs its full length
    // before the call; the returned count then cuts off the unused tail.
    QVector<QString> t(500);
    const int n = CargarTablaIdioma(QStringLiteral(DV_SOURCE_DIR "/resources/idiomas/%1.txt").arg(QLatin1String(idioma)),
                                    t.data(), t.size());
    return QStringList(t.mid(0, n).toList());
}

// Builds a planning with predictable contents. A negative `lineas_notas` means there is no notes
// file, while 0 means a file without lines; the layout receives the difference through
// `hay_notas`.
DatosReporte Datos(int implantes, int lineas_notas, int capturas, const char* idioma = "castellano")
{
    DatosReporte d;
    d.textos = Textos(idioma);
    // The blanks are deliberate: the titles are expected to end in "Proyecto:120", so the layouts
    // must trim the code.
    d.codigo = QStringLiteral(" 120 ");
    d.paciente = QStringLiteral("Perez, Juan");
    for (int i = 0; i < implantes; ++i) {
        FilaImplanteReporte f;
        f.marca = QStringLiteral("Marca");
        f.marca_linea = QStringLiteral("Linea");
        f.diametro = QStringLiteral("3.3");
        f.longitud = QStringLiteral("10");
        f.tiene_pilar = true;
        // Cycling through 0, 1 and 2 gives three implants different abutments and bushings, so a
        // text such as "25" or "M" occurs once and Posicion can find it.
        f.pilar = i % 3;
        f.buje = i % 3;
        d.implantes.append(f);
    }
    d.hay_notas = lineas_notas >= 0;
    for (int i = 0; i < lineas_notas; ++i)
        d.lineas_notas.append(QStringLiteral("nota %1").arg(i + 1));
    // The folder does not exist, yet the tests expect the image commands: laying out a capture
    // must not depend on opening its file.
    d.carpeta_imagenes = QStringLiteral("/no/existe/");
    for (int i = 0; i < capturas; ++i)
        d.capturas.append(QStringLiteral("Vista-%1.jpg").arg(i + 1));
    return d;
}

// Commands of a page of the given kind and text (empty: any text).
QVector<ComandoDibujo> Buscar(const PaginaReporte& p, ComandoDibujo::Tipo tipo, const QString& texto = QString())
{
    // Matches keep their drawing order, which the tests that index the result rely on.
    QVector<ComandoDibujo> r;
    for (const ComandoDibujo& c : p)
        if (c.tipo == tipo && (texto.isEmpty() || c.texto == texto))
            r.append(c);
    return r;
}

// The single command with that text; its position, or (-1, -1).
QPoint Posicion(const PaginaReporte& p, const QString& texto)
{
    // Compares the text with commands of any kind. No match and several matches both give (-1,
    // -1), so a test that expects a real position also proves that the text is drawn once on the
    // page.
    QVector<ComandoDibujo> r;
    for (const ComandoDibujo& c : p)
        if (c.texto == texto)
            r.append(c);
    return r.size() == 1 ? r[0].zona.topLeft() : QPoint(-1, -1);
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot it is named after. The tests share no fields; each builds its own DatosReporte, so their
// order does not matter.
class TestReportes : public QObject
{
    Q_OBJECT

private slots:
    void cantidadPaginas_data()
    {
        QTest::addColumn<int>("implantes");
        QTest::addColumn<int>("notas");  // lines; -1 no notes file
        QTest::addColumn<int>("capturas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("nothing") << 0 << -1 << 0 << 1;
        QTest::newRow("empty notes file") << 0 << 0 << 0 << 1;
        QTest::newRow("three implants") << 3 << -1 << 0 << 1;
        // Captures start on a page of their own, four to a page: four give 1 + 1 pages, and the
        // fifth in the next row opens another.
        QTest::newRow("four captures") << 0 << -1 << 4 << 2;
        QTest::newRow("five captures") << 0 << -1 << 5 << 3;
        QTest::newRow("39 note lines") << 0 << 39 << 0 << 1;
        QTest::newRow("notes overflowing once") << 0 << 40 << 0 << 2;
        // Page 1 takes 39 lines when there are no implants and a following page takes 48. An exact
        // fit must not leave an empty third page.
        QTest::newRow("notes filling two pages exactly") << 0 << 39 + 48 << 0 << 2;
        QTest::newRow("12 implants") << 12 << -1 << 0 << 1;
        // Page 1 has room for 12 table rows; the thirteenth moves to page 2.
        QTest::newRow("13 implants") << 13 << -1 << 0 << 2;
        QTest::newRow("19 implants") << 19 << -1 << 0 << 2;
        // Page 2 holds rows 13-19 (y 170..500), 23 note lines (595..1035), page 3 the other
        // 7; the captures take pages 4 and 5.
        QTest::newRow("19 implants, 30 note lines, five captures") << 19 << 30 << 5 << 5;
        // 12 rows end page 1 at y0 = 1010: heading and first line fit, the second does not.
        QTest::newRow("12 implants, one note line") << 12 << 1 << 0 << 1;
        // The heading goes 20 units below the end of the table and the notes follow every 20:
        // heading at 1030, first line at 1050, second at 1070, which is past the limit.
        QTest::newRow("12 implants, two note lines") << 12 << 2 << 0 << 2;
    }
    void cantidadPaginas()
    {
        QFETCH(int, implantes);
        QFETCH(int, notas);
        QFETCH(int, capturas);
        QFETCH(int, paginas);
        const PaginasReporte p = MaquetarReporteRotulado(Datos(implantes, notas, capturas));
        QCOMPARE(p.size(), paginas);
        // Every page carries the header, and nothing of the body runs below the limit.
        for (int i = 0; i < p.size(); ++i) {
            QCOMPARE(Buscar(p[i], ComandoDibujo::Imagen, QStringLiteral(":/recursos/images/logo_completo.png")).size(), 1);
            QVERIFY(!Buscar(p[i], ComandoDibujo::TextoRectangulo, QStringLiteral("Reporte Rotulado - Proyecto:120")).isEmpty());
            for (const ComandoDibujo& c : p[i]) {
                // The y of a TextoPunto is the text's baseline, so it may lie on the limit itself.
                // An image must end above it, and a text rectangle only has to start above it.
                if (c.tipo == ComandoDibujo::TextoPunto)
                    QVERIFY2(c.zona.y() <= kLimiteCuerpoReporte, qPrintable(c.texto));
                if (c.tipo == ComandoDibujo::Imagen)
                    QVERIFY2(c.zona.bottom() < kLimiteCuerpoReporte, qPrintable(c.texto));
                if (c.tipo == ComandoDibujo::TextoRectangulo)
                    QVERIFY2(c.zona.y() < kLimiteCuerpoReporte, qPrintable(c.texto));
            }
        }
        // Each note line and each capture is printed once.
        int lineas = 0, imagenes = 0;
        for (const PaginaReporte& pg : p) {
            for (const ComandoDibujo& c : pg) {
                // The comparison is case sensitive, so the heading "Notas del Proyecto" is not
                // counted as a note line.
                lineas += c.texto.startsWith(QLatin1String("nota ")) ? 1 : 0;
                // The caption under a capture also ends in ".jpg"; checking the kind counts the
                // picture alone.
                imagenes += c.tipo == ComandoDibujo::Imagen && c.texto.endsWith(QLatin1String(".jpg")) ? 1 : 0;
            }
        }
        // Turns the -1 of "no notes file" into zero expected lines.
        QCOMPARE(lineas, std::max(notas, 0));
        QCOMPARE(imagenes, capturas);
    }

    void posicionesTablaYNotas()
    {
        const PaginasReporte p = MaquetarReporteRotulado(Datos(3, 2, 0));
        QCOMPARE(p.size(), 1);
        // Rows are 55 units apart: 350, 405, 460.
        QCOMPARE(Posicion(p[0], QStringLiteral("#1")), QPoint(40, 350));
        QCOMPARE(Posicion(p[0], QStringLiteral("#2")), QPoint(40, 405));
        QCOMPARE(Posicion(p[0], QStringLiteral("#3")), QPoint(40, 460));
        const auto base = Buscar(p[0], ComandoDibujo::Imagen, QStringLiteral(":/recursos/images/base_cuadro_implantes.png"));
        QCOMPARE(base.size(), 1);
        QCOMPARE(base[0].zona, QRect(10, 494, 520, 9));
        // Three rows take two separator pictures, and the last row is closed by the base picture
        // instead.
        QCOMPARE(Buscar(p[0], ComandoDibujo::Imagen, QStringLiteral(":/recursos/images/lineas_cuadro_implantes.png")).size(), 2);
        // The third row ends at 460 + 55 = 515; the heading comes 20 units lower and the first
        // note another 20.
        QCOMPARE(Posicion(p[0], QStringLiteral("Notas del Proyecto")), QPoint(10, 535));
        QCOMPARE(Posicion(p[0], QStringLiteral("nota 1")), QPoint(10, 555));
        // The three rows share this size, so Posicion finds several matches and gives (-1, -1);
        // the next check counts them.
        QCOMPARE(Posicion(p[0], QStringLiteral("3.3x10")), QPoint(-1, -1));  // one per row
        QCOMPARE(Buscar(p[0], ComandoDibujo::TextoRectangulo, QStringLiteral("3.3x10")).size(), 3);
        // Abutment angle of `pilar` 2 and bushing letters.
        QCOMPARE(Posicion(p[0], QStringLiteral("25")), QPoint(380, 460));
        QCOMPARE(Posicion(p[0], QStringLiteral("M")), QPoint(485, 405));
        QCOMPARE(Posicion(p[0], QStringLiteral("Pág.1/1")), QPoint(665, 64));
    }

    void implanteSinPilar()
    {
        DatosReporte d = Datos(1, -1, 0);
        d.implantes[0].tiene_pilar = false;
        // The braced list holds copies of the two first pages, so they outlive the temporary
        // reports. The abutment column is at x 380 in the labelled report and at x 570 in the
        // materials list; one condition covers both.
        for (const PaginaReporte& pg : {MaquetarReporteRotulado(d)[0], MaquetarOrdenMateriales(d)[0]})
            for (const ComandoDibujo& c : pg)
                QVERIFY(!(c.tipo == ComandoDibujo::TextoRectangulo && (c.zona.x() == 380 || c.zona.x() == 570)));
    }

    void tablaContinuaEnPagina2()
    {
        const PaginasReporte p = MaquetarReporteRotulado(Datos(19, 1, 0));
        QCOMPARE(p.size(), 2);
        QCOMPARE(Posicion(p[0], QStringLiteral("#12")), QPoint(40, 955));
        QCOMPARE(Posicion(p[1], QStringLiteral("#13")), QPoint(40, 170));
        // Rows restart at 170 on page 2, so row 19, the seventh there, is at 170 + 6 * 55 = 500.
        // The notes heading keeps its distance of 75 and lands at 575.
        QCOMPARE(Posicion(p[1], QStringLiteral("#19")), QPoint(40, 500));
        QCOMPARE(Buscar(p[1], ComandoDibujo::Imagen, QStringLiteral(":/recursos/images/titulo_cuadro_implantes.png"))[0].zona,
                 QRect(10, 110, 520, 97));
        QCOMPARE(Posicion(p[1], QStringLiteral("#Implante")), QPoint(24, 115));
        QCOMPARE(Posicion(p[1], QStringLiteral("del Buje")), QPoint(460, 125));
        QCOMPARE(Posicion(p[1], QStringLiteral("Notas del Proyecto")), QPoint(10, 575));
        QCOMPARE(Posicion(p[0], QStringLiteral("Pág.1/2")), QPoint(665, 64));
        // The Spanish label has a blank after the point here but none on page 1; the comparison is
        // exact, so both forms are fixed by this test.
        QCOMPARE(Posicion(p[1], QStringLiteral("Pág. 2/2")), QPoint(665, 64));
    }

    void capturas()
    {
        const PaginasReporte p = MaquetarReporteRotulado(Datos(0, -1, 5, "english"));
        QCOMPARE(p.size(), 3);
        // Squares of 270 stand in two columns, at x 10 and 300. The first capture page starts them
        // at y 130, with the second row 320 lower; the next page starts at 110. The name goes 4
        // units below its square.
        QCOMPARE(Buscar(p[1], ComandoDibujo::Imagen, QStringLiteral("/no/existe/Vista-2.jpg"))[0].zona, QRect(300, 130, 270, 270));
        QCOMPARE(Posicion(p[1], QStringLiteral("Vista-2.jpg")), QPoint(300, 404));
        QCOMPARE(Buscar(p[1], ComandoDibujo::Imagen, QStringLiteral("/no/existe/Vista-3.jpg"))[0].zona, QRect(10, 450, 270, 270));
        QCOMPARE(Buscar(p[2], ComandoDibujo::Imagen, QStringLiteral("/no/existe/Vista-5.jpg"))[0].zona, QRect(10, 110, 270, 270));
        QCOMPARE(Posicion(p[0], QStringLiteral("Page 1/3")), QPoint(665, 64));
        QCOMPARE(Posicion(p[2], QStringLiteral("Page 3/3")), QPoint(665, 64));
        QVERIFY(!Buscar(p[2], ComandoDibujo::TextoRectangulo, QStringLiteral("Labeled report - Project:120")).isEmpty());
        // Captures keep their proportions in their squares; the page's own pictures fill theirs.
        QVERIFY(Buscar(p[1], ComandoDibujo::Imagen, QStringLiteral("/no/existe/Vista-2.jpg"))[0].proporcional);
        QVERIFY(!Buscar(p[0], ComandoDibujo::Imagen, QStringLiteral(":/recursos/images/logo_completo.png"))[0].proporcional);
    }

    // A wide view's capture is not squeezed into the report's square.
    void zonaProporcional_data()
    {
        QTest::addColumn<QSize>("imagen");
        QTest::addColumn<QRect>("zona");
        QTest::addColumn<QRect>("esperada");
        // The width fills the square, the height is 270 * 548 / 653 = 226 after truncation, and
        // the spare 44 units are split in two: 130 + 22 = 152.
        QTest::newRow("main view 653x548") << QSize(653, 548) << QRect(10, 130, 270, 270) << QRect(10, 152, 270, 226);
        // The height fills the square and the width becomes 135; half of the spare 135 truncates
        // to 67, so x is 367.
        QTest::newRow("tall") << QSize(100, 200) << QRect(300, 130, 270, 270) << QRect(367, 130, 135, 270);
        // A picture smaller than the square is enlarged to fill it.
        QTest::newRow("square") << QSize(50, 50) << QRect(10, 110, 270, 270) << QRect(10, 110, 270, 270);
        // An invalid size has no proportions to keep, so the zone comes back unchanged.
        QTest::newRow("unreadable") << QSize(-1, -1) << QRect(10, 110, 270, 270) << QRect(10, 110, 270, 270);
    }
    void zonaProporcional()
    {
        QFETCH(QSize, imagen);
        QFETCH(QRect, zona);
        QFETCH(QRect, esperada);
        QCOMPARE(ZonaProporcional(imagen, zona), esperada);
    }

    void textosDeAfuera_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("impreso");
        QTest::newRow("odd characters") << kRaro << kRaro;
        QTest::newRow("line feed inside") << QStringLiteral("Ana\nBelén") << QStringLiteral("Ana Belén");
        // The literal is split after \x7f because a hexadecimal escape takes all the digits that
        // follow, and the "d" would become part of it.
        QTest::newRow("tab, CR, DEL, C1") << QStringLiteral("a\tb\rc\x7f" "d\u0085e") << QStringLiteral("a b c d e");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a b");
        // Controls at the ends must not leave blanks behind: trimming has to cover what they turn
        // into.
        QTest::newRow("surrounding blanks and controls") << QStringLiteral(" \n x \t") << QStringLiteral("x");
    }
    void textosDeAfuera()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, impreso);
        QCOMPARE(TextoImprimible(entrada), impreso);
        // Zero note lines, not -1, keeps `hay_notas` true, so the line assigned below is printed.
        DatosReporte d = Datos(1, 0, 0);
        d.paciente = entrada;
        d.odontologo = QStringLiteral("Dr. X");
        // A list of one element: a line feed inside the text must become a blank, not a second
        // note line.
        d.lineas_notas = QStringList(entrada);
        d.implantes[0].marca = entrada;
        const PaginaReporte p = MaquetarReporteRotulado(d)[0];
        QCOMPARE(Posicion(p, QStringLiteral("Paciente:") + impreso), QPoint(10, 110));
        // The dentist's line stays 20 units below the patient's whatever the patient text holds,
        // and the first table row also keeps its place.
        QCOMPARE(Posicion(p, QStringLiteral("Odontólogo:Dr. X")), QPoint(10, 130));
        QCOMPARE(Buscar(p, ComandoDibujo::TextoPunto, impreso).size(), 1);
        QCOMPARE(Posicion(p, QStringLiteral("#1")), QPoint(40, 350));
        QCOMPARE(Buscar(MaquetarOrdenMateriales(d)[0], ComandoDibujo::TextoRectangulo, impreso).size(), 1);
    }

    void lineasNotas()
    {
        QCOMPARE(LineasNotas(QByteArray()), QStringList());
        // The carriage return goes with the line feed, and the final line feed does not add an
        // empty line. An empty line in the middle, as in the next case, is kept.
        QCOMPARE(LineasNotas("uno\r\ndos\n"), QStringList({QStringLiteral("uno"), QStringLiteral("dos")}));
        QCOMPARE(LineasNotas("a\n\nb"), QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
        // The two bytes are one letter in UTF-8, the encoding the notes are read in.
        QCOMPARE(LineasNotas("Ni\xc3\xb1o"), QStringList(QStringLiteral("Niño")));
    }

    void ordenMateriales()
    {
        DatosReporte d = Datos(2, -1, 0);
        FilaClipReporte c;
        c.nombre = QStringLiteral("Clip");
        c.diametro = QStringLiteral("1.5");
        c.longitud = QStringLiteral("8");
        d.clips.append(c);
        const PaginasReporte p = MaquetarOrdenMateriales(d);
        QCOMPARE(p.size(), 1);
        QCOMPARE(Posicion(p[0], QStringLiteral("Listado de materiales - Proyecto:120")), QPoint(10, 60));
        QCOMPARE(Posicion(p[0], QStringLiteral("Pág.1")), QPoint(665, 64));
        QCOMPARE(Buscar(p[0], ComandoDibujo::Rectangulo)[0].zona, QRect(2, 130, 750, 35));
        QCOMPARE(Posicion(p[0], QStringLiteral("Implante #1")), QPoint(15, 175));
        QCOMPARE(Posicion(p[0], QStringLiteral("Implante #2")), QPoint(15, 195));
        // Pins continue the list after the implants, at the same step of 20, with their own
        // numbering from 1.
        QCOMPARE(Posicion(p[0], QStringLiteral("Pin #1")), QPoint(15, 215));
        QCOMPARE(Posicion(p[0], QStringLiteral("1.5x8")), QPoint(450, 215));
        const auto guiones = Buscar(p[0], ComandoDibujo::TextoRectangulo, QStringLiteral("---"));
        // A pin has no abutment or bushing, so both columns show dashes on its row, left to right.
        QCOMPARE(guiones.size(), 2);
        QCOMPARE(guiones[0].zona.topLeft(), QPoint(570, 215));
        QCOMPARE(guiones[1].zona.topLeft(), QPoint(670, 215));
        // The second implant has `pilar` 1, printed as 15 degrees in the abutment column.
        QCOMPARE(Posicion(p[0], QStringLiteral("15")), QPoint(570, 195));
    }

    void etiquetaEnvio()
    {
        // No implants or notes: the label is built from the project and contact fields alone, so
        // the phone and hours are filled in here.
        DatosReporte d = Datos(0, -1, 0, "english");
        d.telefono = QStringLiteral("555-1234");
        d.horarios = QStringLiteral("9-18");
        const PaginasReporte p = MaquetarEtiquetaEnvio(d);
        QCOMPARE(p.size(), 1);
        QCOMPARE(Buscar(p[0], ComandoDibujo::Rectangulo)[0].zona, QRect(2, 7, 400, 170));
        QCOMPARE(Posicion(p[0], QStringLiteral("S H I P P I N G")), QPoint(10, 10));
        QCOMPARE(Posicion(p[0], QStringLiteral("Project code:120")), QPoint(10, 50));
        QCOMPARE(Posicion(p[0], QStringLiteral("Phone:555-1234")), QPoint(10, 130));
        QCOMPARE(Posicion(p[0], QStringLiteral("Office hours:9-18")), QPoint(10, 150));
    }
};

// Runs on a QCoreApplication, without a display. The layout functions must therefore do without
// QPixmap and font metrics, which need a GUI application.
QTEST_GUILESS_MAIN(TestReportes)
#include "test_reportes.moc"
