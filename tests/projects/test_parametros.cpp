// The data folder's settings files on bytes: lookups and rewrites of "parametros.txt", the
// recent-project list and the clinic list.

#include <QtTest>

#include "projects/parametros.h"

// Runs the functions that parse and rebuild the settings, recent-project and clinic texts on byte
// arrays, with no file opened. Tables of rows give the input and the exact bytes or lists
// expected, and the slot of the same name without _data runs once per row. The rewriting tests for
// settings and clinics also parse their own output, so writer and reader have to agree on the
// format. Parameters pass through SepararParametros first, and both lookup and rewrite work on its
// result.
class TestParametros : public QObject
{
    Q_OBJECT

private slots:
    void buscar_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<bool>("encontrado");
        QTest::addColumn<QByteArray>("valor");

        QTest::newRow("blancos alrededor") << QByteArray("{>NOM_DIR_DICOM<}   /home/ana/dicom \n") << QByteArray("NOM_DIR_DICOM")
                                           << true << QByteArray("/home/ana/dicom");
        // A value runs to the next opening brace, not to the end of the line. The outer blanks go,
        // while the line break between Calle 1 and Piso 2 stays.
        QTest::newRow("valor de varias lineas")
            << QByteArray("{>DIRECCION_CLINICA<} \n\tCalle 1\nPiso 2\n \n{>NOMBRE_CLINICA<} Sur\n")
            << QByteArray("DIRECCION_CLINICA") << true << QByteArray("Calle 1\nPiso 2");
        // Keys are compared whole: neither a shorter key, as here, nor a longer one, as in the
        // next row, may match.
        QTest::newRow("prefijo de la clave") << QByteArray("{>NOM_DIR_DICOM<} /d\n") << QByteArray("NOM") << false
                                             << QByteArray();
        QTest::newRow("clave mas larga que la del archivo") << QByteArray("{>NOM<} /d\n") << QByteArray("NOM_DIR_DICOM")
                                                            << false << QByteArray();
        // With a repeated key the earlier entry is the one read.
        QTest::newRow("gana la primera") << QByteArray("{>A<} uno\n{>A<} dos\n") << QByteArray("A") << true
                                         << QByteArray("uno");
        QTest::newRow("CR LF") << QByteArray("{>A<} x\r\n{>B<} y\r\n") << QByteArray("B") << true << QByteArray("y");
        // A lone brace ends the value too, even when no key follows it, so y is lost.
        QTest::newRow("valor hasta la llave") << QByteArray("{>A<} x{y\n{>B<} z\n") << QByteArray("A") << true
                                              << QByteArray("x");
        // Without the closing mark there is no entry, even when the key asked for equals all the
        // remaining text.
        QTest::newRow("clave sin fin") << QByteArray("{>A sin cierre\n") << QByteArray("A sin cierre\n") << false
                                       << QByteArray();
        QTest::newRow("vacio") << QByteArray() << QByteArray("A") << false << QByteArray();
        // A very long key must not upset the entry after it; the whole text still fits within the
        // bytes that are read.
        QTest::newRow("clave de 10000 bytes") << QByteArray("{>" + QByteArray(10000, 'K') + "<} v\n{>A<} w\n")
                                              << QByteArray("A") << true << QByteArray("w");
        // The opening {>A<} and its blank take 6 bytes, so the limit falls inside the run of x.
        // The value of A keeps the limit minus 6 bytes, and B lies wholly beyond it.
        QByteArray largo = "{>A<} " + QByteArray(BYTES_ARCHIVO_PARAMETROS, 'x') + "\n{>B<} y\n";
        QTest::newRow("solo los primeros 12500 bytes") << largo << QByteArray("B") << false << QByteArray();
        QTest::newRow("valor cortado en 12500 bytes")
            << largo << QByteArray("A") << true << QByteArray(BYTES_ARCHIVO_PARAMETROS - 6, 'x');
    }
    void buscar()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QByteArray, clave);
        QFETCH(bool, encontrado);
        QFETCH(QByteArray, valor);
        // The old content shows that a failed lookup empties the output: the rows with encontrado
        // false expect an empty value, not previo.
        QByteArray v = "previo";
        QCOMPARE(BuscarParametro(SepararParametros(contenido), clave, &v), encontrado);
        QCOMPARE(v, valor);
    }

    void grabar_data()
    {
        QTest::addColumn<QByteArray>("anterior");
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QByteArray>("esperado");

        // An existing key is rewritten in its place, so the order of the entries does not change.
        QTest::newRow("codigo 12 pasa a 13")
            << QByteArray("{>NOM_DIR_DICOM<} /home/ana/dicom\n{>PROX_COD_PROJ<} 12\n{>NOMBRE_CLINICA<} Sur\n"
                          "{>DIRECCION_CLINICA<} Calle 1\n")
            << QByteArray("PROX_COD_PROJ") << QByteArray("13")
            << QByteArray("{>NOM_DIR_DICOM<} /home/ana/dicom\n{>PROX_COD_PROJ<} 13\n{>NOMBRE_CLINICA<} Sur\n"
                          "{>DIRECCION_CLINICA<} Calle 1\n");
        // Text outside any entry is not carried over to the new file.
        QTest::newRow("archivo sin entradas") << QByteArray("texto suelto\n") << QByteArray("PROX_COD_PROJ")
                                              << QByteArray("1") << QByteArray("{>PROX_COD_PROJ<} 1\n");
        // Blanks around an old entry are reduced to the single one after its key, and an unknown
        // key is appended at the end.
        QTest::newRow("entrada nueva al final") << QByteArray("  {>A<}   x  \n") << QByteArray("B") << QByteArray("y")
                                                << QByteArray("{>A<} x\n{>B<} y\n");
        // The value tries to open a second entry. Dropping the line break, the { and the <} leaves
        // plain text, so PROX_COD_PROJ cannot be set through a clinic name.
        QTest::newRow("no se falsifica una entrada")
            << QByteArray("{>A<} x\n") << QByteArray("NOMBRE_CLINICA") << QByteArray("Sur\r\n{>PROX_COD_PROJ<} 1")
            << QByteArray("{>A<} x\n{>NOMBRE_CLINICA<} Sur>PROX_COD_PROJ 1\n");
        // Control characters are removed, not replaced by blanks, so the tab leaves no gap.
        QTest::newRow("sin caracteres de control") << QByteArray() << QByteArray("A") << QByteArray("Cl\x01\tnica\x7f")
                                                   << QByteArray("{>A<} Clnica\n");
        // The bytes of the other entries stay as the file held them, a CR before a line feed too.
        QTest::newRow("CR dentro de un valor")
            << QByteArray("{>DIRECCION_CLINICA<} Calle 1\r\nPiso 2\n{>A<} x\n") << QByteArray("A") << QByteArray("y")
            << QByteArray("{>DIRECCION_CLINICA<} Calle 1\r\nPiso 2\n{>A<} y\n");
        QTest::newRow("CR dentro de una clave")
            << QByteArray("{>CLA\r\nVE<} v\n{>A<} x\n") << QByteArray("A") << QByteArray("y")
            << QByteArray("{>CLA\r\nVE<} v\n{>A<} y\n");
        // Only the entry being set gets a bare line feed; the untouched one keeps its CR.
        QTest::newRow("fines CR LF de las otras entradas")
            << QByteArray("{>A<} x\r\n{>B<} y\r\n") << QByteArray("B") << QByteArray("z")
            << QByteArray("{>A<} x\r\n{>B<} z\n");
        QTest::newRow("CR suelto") << QByteArray("{>A<} a\rb\r\r\n") << QByteArray("B") << QByteArray("y")
                                   << QByteArray("{>A<} a\rb\r\r\n{>B<} y\n");
        // One pass is not enough: taking <} out of <<}} leaves another <}, and removing the { from
        // <{} forms one as well. The cleaning must leave none, since a value holding it could be
        // taken for the end of a key.
        QTest::newRow("<} que se forma al limpiar") << QByteArray() << QByteArray("A") << QByteArray("a<<}}b<{}c")
                                                    << QByteArray("{>A<} abc\n");
    }
    void grabar()
    {
        QFETCH(QByteArray, anterior);
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, valor);
        QFETCH(QByteArray, esperado);
        const QByteArray nuevo = ArmarParametros(SepararParametros(anterior), clave, valor);
        QCOMPARE(nuevo, esperado);
        // The rewritten file reads back the value just set (as cleaned).
        QByteArray v;
        // The key is cleaned in the same way before the lookup, because the file holds its cleaned
        // form.
        QVERIFY(BuscarParametro(SepararParametros(nuevo), LimpiarTextoParametro(clave), &v));
        // The reader drops blanks around a value, hence trimmed on the expected side.
        QCOMPARE(v, LimpiarTextoParametro(valor).trimmed());
    }

    void ultimos_proyectos_data()
    {
        QTest::addColumn<QByteArray>("anterior");
        QTest::addColumn<int>("nro");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QByteArray>("esperado");

        // The old line with the same code is removed and the new one goes first, so a project
        // appears once, with its latest text.
        QTest::newRow("12 en tercer lugar sube") << QByteArray("20 Ana\n15 Luis\n12 Eva\n9 Rosa\n") << 12
                                                 << QStringLiteral("12 Eva Paz\n")
                                                 << QByteArray("12 Eva Paz\n20 Ana\n15 Luis\n9 Rosa\n");
        // The list holds seven lines at most: 8 enters at the top and the oldest, 1, falls off.
        QTest::newRow("siete lineas siguen siendo siete")
            << QByteArray("7 g\n6 f\n5 e\n4 d\n3 c\n2 b\n1 a\n") << 8 << QStringLiteral("8 h\n")
            << QByteArray("8 h\n7 g\n6 f\n5 e\n4 d\n3 c\n2 b\n");
        QTest::newRow("lista vacia") << QByteArray() << 3 << QStringLiteral("3 Ana\n") << QByteArray("3 Ana\n");
        QTest::newRow("blancos delante del codigo") << QByteArray("  3 x\n\t4 y\n") << 4 << QStringLiteral("4 z\n")
                                                    << QByteArray("4 z\n  3 x\n");
        // Tab, CR, 0x01 and U+0085 (the bytes C2 85) are dropped, while the accented letters are
        // kept and written as UTF-8.
        QTest::newRow("caracteres de control fuera")
            << QByteArray("1 a\n") << 2 << QString::fromUtf8("2 Mu\xc3\xb1oz\tJos\xc3\xa9\r\x01\xc2\x85\n")
            << QByteArray("2 Mu\xc3\xb1ozJos\xc3\xa9\n1 a\n");
        // Unlike the parameters, old lines here lose their CR, and a missing line feed is added to
        // both the new line and the last old one.
        QTest::newRow("linea sin fin de linea") << QByteArray("1 a\r\n2 b") << 3 << QStringLiteral("3 c")
                                                << QByteArray("3 c\n1 a\n2 b\n");
    }
    void ultimos_proyectos()
    {
        QFETCH(QByteArray, anterior);
        QFETCH(int, nro);
        QFETCH(QString, linea);
        QFETCH(QByteArray, esperado);
        QCOMPARE(ArmarUltimosProyectos(anterior, nro, linea), esperado);
    }

    void codigo_linea()
    {
        QCOMPARE(CodigoLineaUltimosProyectos("  120 Ana\n"), 120);
        // A line that does not begin with a number gives 0, the same result as an empty line.
        QCOMPARE(CodigoLineaUltimosProyectos("Ana 12\n"), 0);
        QCOMPARE(CodigoLineaUltimosProyectos("\n"), 0);
    }

    void clinicas_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("direcciones");
        // Lines alternate name and address, and an empty line ends the list even where an address
        // is due. Sur is kept without one, so the address list can be one shorter than the name
        // list, and Oeste is not read.
        QTest::newRow("segundo par sin direccion") << QByteArray("Norte\nCalle 1\nSur\n\nOeste\nCalle 3\n")
                                                   << QStringList{"Norte", "Sur"} << QStringList{"Calle 1"};
        QTest::newRow("hasta el final") << QByteArray("Norte\r\nCalle 1\r\nSur") << QStringList{"Norte", "Sur"}
                                        << QStringList{"Calle 1"};
        QTest::newRow("vacio") << QByteArray() << QStringList() << QStringList();
    }
    void clinicas()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QStringList, nombres);
        QFETCH(QStringList, direcciones);
        // Both lists start filled to show that the call replaces their content instead of
        // appending to it.
        QStringList n{"previo"}, d{"previo"};
        SepararClinicas(contenido, &n, &d);
        QCOMPARE(n, nombres);
        QCOMPARE(d, direcciones);
    }

    // A clinic added to the list is read back: it goes before the empty line that ends it.
    void agregar_clinica_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("vacio") << QByteArray() << QByteArray("Este\nCalle 9\n");
        QTest::newRow("termina en linea vacia") << QByteArray("Norte\nCalle 1\n\n")
                                                << QByteArray("Norte\nCalle 1\nEste\nCalle 9\n\n");
        // The old CR LF endings and the text after the empty line stay as they were; the two added
        // lines end in a bare line feed.
        QTest::newRow("algo tras la linea vacia") << QByteArray("Norte\r\nCalle 1\r\n\r\nViejo\n")
                                                  << QByteArray("Norte\r\nCalle 1\r\nEste\nCalle 9\n\r\nViejo\n");
        // The last line needs its line feed first, or the new name would be joined to Calle 1.
        QTest::newRow("sin salto final") << QByteArray("Norte\nCalle 1")
                                         << QByteArray("Norte\nCalle 1\nEste\nCalle 9\n");
        // An empty first line means an empty list, so the clinic goes at the very start and Norte
        // remains outside the list.
        QTest::newRow("empieza vacio") << QByteArray("\nNorte\n") << QByteArray("Este\nCalle 9\n\nNorte\n");
    }
    void agregar_clinica()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QByteArray, esperado);
        const QByteArray nuevo = AgregarClinica(contenido, QStringLiteral("Este"), QStringLiteral("Calle 9"));
        QCOMPARE(nuevo, esperado);
        QStringList n, d;
        SepararClinicas(nuevo, &n, &d);
        // Membership is checked, not position, because some rows already hold another clinic
        // before the new one.
        QVERIFY(n.contains(QStringLiteral("Este")));
        QVERIFY(d.contains(QStringLiteral("Calle 9")));
    }
};

QTEST_APPLESS_MAIN(TestParametros)
#include "test_parametros.moc"
