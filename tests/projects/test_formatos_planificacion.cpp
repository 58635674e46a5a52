// The nine planning files on bytes: byte-exact round trips, the readers' special cases, files
// that break their bounds, the label, the character replacement and the trilinear sampling.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include "projects/formatos_planificacion.h"

namespace {

// Reads `entrada` with the reader of `archivo` and writes the record back.
QByteArray Releer(const QByteArray& archivo, const QByteArray& entrada, bool* ok)
{
    // Every branch reads into a fresh record, so a field the text lacks or the reader refuses
    // comes out with its default. The expected outputs of the tests below rely on those defaults.
    QByteArray aviso;
    if (archivo == "poligonal.def") {
        ArchivoPoligonal p;
        *ok = LeerPoligonal(entrada, &p, &aviso);
        return EscribirPoligonal(p);
    }
    if (archivo == "implantes.def") {
        ArchivoImplantes a;
        *ok = LeerImplantes(entrada, &a, &aviso);
        // The version that was read is not passed on, which is why a version 0 file comes back
        // with a V1 line.
        return EscribirImplantes(a.implantes, a.escala_mm);
    }
    if (archivo == "clips.def") {
        ArchivoClips a;
        *ok = LeerClips(entrada, &a, &aviso);
        return EscribirClips(a.clips, a.escala_mm);
    }
    if (archivo == "nervios.def") {
        ArchivoNervios n;
        *ok = LeerNervios(entrada, &n, &aviso);
        return EscribirNervios(n);
    }
    if (archivo == "medidas.def") {
        std::vector<MedicionArchivo> m;
        *ok = LeerMedidas(entrada, &m, &aviso);
        return EscribirMedidas(m);
    }
    if (archivo == "planificacion.txt") {
        QByteArray lineas[LINEAS_PLANIFICACION];
        *ok = LeerPlanificacion(entrada, lineas, &aviso);
        return EscribirPlanificacion(lineas);
    }
    if (archivo == "corte_axial.def") {
        float c = 0.0f;
        *ok = LeerCorteAxial(entrada, &c, &aviso);
        return EscribirCorteAxial(c);
    }
    if (archivo == "limites.txt") {
        ArchivoLimites l;
        *ok = LeerLimites(entrada, &l) == 16;
        // LeerLimites returns how many values it read instead of a bool, and a whole file has 16.
        return EscribirLimites(l);
    }
    if (archivo == "datos_guia_quirurgica.def") {
        ArchivoDatosGuia g;
        *ok = LeerDatosGuia(entrada, 37, &g, &aviso);
        // The 37 is the code that replaces the label when the state is 0. The inputs sent through
        // here have state 3, so their own label stays.
        return EscribirDatosGuia(g);
    }
    *ok = false;
    // An unknown name gives false and empty bytes, so a mistyped row fails instead of passing
    // unnoticed.
    return QByteArray();
}

// The entries the reader of `archivo` leaves out of its record.
int NoLeidas(const QByteArray& archivo, const QByteArray& entrada)
{
    // The -2 is a marker that no row expects. It survives if the name matches no branch or a
    // reader does not set its count.
    int n = -2;
    if (archivo == "poligonal.def") {
        ArchivoPoligonal p;
        LeerPoligonal(entrada, &p, nullptr, &n);
    } else if (archivo == "implantes.def") {
        ArchivoImplantes a;
        LeerImplantes(entrada, &a, nullptr, &n);
    } else if (archivo == "clips.def") {
        ArchivoClips a;
        LeerClips(entrada, &a, nullptr, &n);
    } else if (archivo == "nervios.def") {
        ArchivoNervios v;
        LeerNervios(entrada, &v, nullptr, &n);
    } else if (archivo == "medidas.def") {
        std::vector<MedicionArchivo> m;
        LeerMedidas(entrada, &m, nullptr, &n);
    }
    return n;
}

// The leading fields that implants and clips have in common. An implant continues with the jaw
// letter, catalogue row, sleeve, abutment and two numbers, the last of them absent in version 0; a
// clip continues with the letter and catalogue row alone. The scale follows once, after the last
// record.
const QByteArray kImplanteA = "0.100000 -0.200000 0.300000 \n"
                              "0.000000 0.000000 1.000000 \n"
                              "10.000000 0.000000 -5.000000 \n"
                              "-1\n"
                              "4.100000\n"
                              "10.000000\n";

} // namespace

// Checks the planning file readers and writers, mostly through tables: a _data slot fills the rows
// and the slot of the same name runs once per row. Releer and NoLeidas pick the reader from the
// file name in the row, so one test body serves several formats. The records are local to each
// run. Work happens in memory except in valor_no_admitido, which changes the process's current
// directory to catch the log and has to restore it.
class TestFormatosPlanificacion : public QObject
{
    Q_OBJECT

private slots:
    void ida_y_vuelta_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("salida");

        // Three points, three pairs, the half-lengths and the section segment. The half-length
        // line holds semilargo[1] before semilargo[0], so the first half-length here is 0.2, and
        // that is the slab value added to the output.
        const QByteArray poligonal = "3\n"
                                     "-0.500000 0.100000 0.000000 0.300000 0.500000 0.100000 \n"
                                     "0.100000 0.250000 \n"
                                     "0.080000 0.450000 \n"
                                     "0.120000 0.050000 \n"
                                     "0.150000 0.200000 \n"
                                     "1 2 \n";
        // A file without the panoramic slab's line (an older project) keeps the slab it was drawn
        // with, the first half-length.
        QTest::newRow("poligonal") << QByteArray("poligonal.def") << poligonal << poligonal + "0.200000 \n";
        QTest::newRow("poligonal con losa") << QByteArray("poligonal.def") << poligonal + "0.050000 \n"
                                            << poligonal + "0.050000 \n";
        // With no points the line for them is still written, but blank, and the segment is 0 0
        // because there is no second point to name.
        const QByteArray poligonal_vacia = "0\n\n0.000000 0.000000 \n0.000000 0.000000 \n0.000000 0.000000 \n"
                                           "0.200000 0.200000 \n0 0 \n";
        QTest::newRow("poligonal vacia") << QByteArray("poligonal.def") << poligonal_vacia
                                         << poligonal_vacia + "0.200000 \n";

        const QByteArray un_implante = "V1\n1\n" + kImplanteA + "S\n3\n1\n0\n15.000000\n9.000000\n0.012345\n";
        QTest::newRow("un implante") << QByteArray("implantes.def") << un_implante << un_implante;
        // Abutment 0 is a real catalogue index and -1 means none. Having both in one file shows
        // that the writer does not confuse index 0 with absence.
        const QByteArray sin_pilar = "V1\n2\n" + kImplanteA + "S\n3\n1\n0\n15.000000\n9.000000\n" + kImplanteA +
                                     "I\n19\n2\n-1\n0.000000\n7.500000\n0.012345\n";
        QTest::newRow("pilar 0 y sin pilar") << QByteArray("implantes.def") << sin_pilar << sin_pilar;
        // Version 0 has neither the V line nor the last number of the implant. The reader supplies
        // 9.0 for that number, and the writer then puts out the full version 1 layout.
        QTest::newRow("version 0 guardada como 1")
            << QByteArray("implantes.def") << QByteArray("1\n" + kImplanteA + "I\n3\n1\n-1\n0.000000\n0.012345\n")
            << QByteArray("V1\n1\n" + kImplanteA + "I\n3\n1\n-1\n0.000000\n9.000000\n0.012345\n");
        QTest::newRow("sin implantes") << QByteArray("implantes.def") << QByteArray("V1\n0\n0.012345\n")
                                       << QByteArray("V1\n0\n0.012345\n");
        QTest::newRow("maxilar sin letra") << QByteArray("implantes.def")
                                           << QByteArray("V1\n1\n" + kImplanteA + "0\n3\n1\n0\n0.000000\n9.000000\n1.000000\n")
                                           << QByteArray("V1\n1\n" + kImplanteA + "0\n3\n1\n0\n0.000000\n9.000000\n1.000000\n");

        const QByteArray clips = "1\n" + kImplanteA + "S\n2\n0.012345\n";
        QTest::newRow("clips") << QByteArray("clips.def") << clips << clips;

        // Each of the two nerves has its own count followed by that many marks. The second count
        // is 0 here, so the next line already belongs to the closing fields.
        const QByteArray nervios = "2\n0.100000 0.200000 0.300000 \n0.400000 -0.500000 0.600000 \n0\n1 0\n40\n";
        QTest::newRow("nervios") << QByteArray("nervios.def") << nervios << nervios;

        const QByteArray medidas = "2\n0.100000 0.200000 0.300000 0.400000 0.500000 0.600000 6\n"
                                   "-1.000000 0.000000 0.000000 1.000000 0.000000 0.000000 8\n";
        QTest::newRow("medidas") << QByteArray("medidas.def") << medidas << medidas;

        // The literal is split after \xed because a hex escape takes in every hex digit that
        // follows, and the c of "cula" is one. The byte is not valid UTF-8 in this place, so the
        // round trip also shows that the text is handled as raw bytes. The blank second line has
        // to keep its position.
        const QByteArray planificacion = "555-1234\n\nana@clinica.com\nMatr\xed" "cula 15\n";
        QTest::newRow("planificacion") << QByteArray("planificacion.txt") << planificacion << planificacion;

        QTest::newRow("corte axial") << QByteArray("corte_axial.def") << QByteArray("-0.250000\n")
                                     << QByteArray("-0.250000\n");

        const QByteArray limites = "0.800000 -0.800000 0.700000 -0.700000 0.500000 -0.500000 "
                                   "1.000000 -1.000000 1.000000 -1.000000 0.600000 -0.600000 0 5 -3 0.100000 ";
        QTest::newRow("limites en una linea") << QByteArray("limites.txt") << limites << limites;
        QByteArray limites_area = limites;
        // The offset of 3 skips "-3 " itself, so the break falls just before the separation. The
        // reader takes any white space between numbers, and the writer puts everything back on one
        // line.
        limites_area.insert(limites_area.indexOf("-3 ") + 3, '\n');
        QTest::newRow("limites del area de interes") << QByteArray("limites.txt") << limites_area << limites;

        // Label, state, three triples of decimals, three triples of integers and the scale. State
        // 3 makes the reader keep the label 1234 instead of the code it is given.
        const QByteArray guia = "1234\n3\n0.100000 0.200000 0.300000 \n0.400000 0.500000 0.600000 \n"
                                "0.700000 0.800000 0.900000 \n1 2 3 \n4 5 6 \n7 8 9 \n1.500000 \n";
        QTest::newRow("datos de guia") << QByteArray("datos_guia_quirurgica.def") << guia << guia;
    }
    void ida_y_vuelta()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, salida);
        bool ok = false;
        QCOMPARE(Releer(archivo, entrada, &ok), salida);
        QVERIFY(ok);
        // The same file with two-byte line ends reads alike.
        QByteArray crlf = entrada;
        crlf.replace("\n", "\r\n");
        // The expected output is still the one with single-byte line ends: a carriage return must
        // neither stay in a text line nor be written back.
        QCOMPARE(Releer(archivo, crlf, &ok), salida);
    }

    // The two half-lengths have different values so that a swap shows. The file stores them in
    // reverse order of the array, and writer and reader must both apply that reversal; if one
    // alone changed, the sides would be exchanged on loading.
    void semilargos_cada_uno_en_su_lado()
    {
        ArchivoPoligonal p;
        p.ctd_ptos = 2;
        p.puntos[1][0] = 0.5f;
        p.semilargo[0] = 0.2f;
        p.semilargo[1] = 0.15f;
        // Two points require the segment (0, 1). A pair that names one point twice is refused, and
        // LeerPoligonal would then return false.
        p.segmento[1] = 1;
        const QByteArray t = EscribirPoligonal(p);
        QVERIFY(t.contains("\n0.150000 0.200000 \n"));
        ArchivoPoligonal q;
        QVERIFY(LeerPoligonal(t, &q, nullptr));
        QCOMPARE(q.semilargo[0], 0.2f);
        QCOMPARE(q.semilargo[1], 0.15f);
        // The panoramic slab has a line of its own after them.
        p.semilargo_panoramica = 0.05f;
        QVERIFY(LeerPoligonal(EscribirPoligonal(p), &q, nullptr));
        QCOMPARE(q.semilargo_panoramica, 0.05f);
        QCOMPARE(q.semilargo[0], 0.2f);
    }

    void implantes_lectura()
    {
        const QByteArray dos = "V1\n2\n" + kImplanteA + "S\n3\n1\n0\n15.000000\n9.000000\n" + kImplanteA +
                               "I\n19\n2\n-1\n0.000000\n7.500000\n0.012345\n";
        ArchivoImplantes a;
        QVERIFY(LeerImplantes(dos, &a, nullptr));
        QCOMPARE(a.version, 1);
        QCOMPARE(int(a.implantes.size()), 2);
        // The flag is what tells the two implants apart: the first has abutment 0 and the second
        // has none.
        QVERIFY(a.implantes[0].tiene_pilar);
        QCOMPARE(a.implantes[0].pilar, 0);
        QVERIFY(!a.implantes[1].tiene_pilar);
        QCOMPARE(a.implantes[1].maxilar, 'I');
        QCOMPARE(a.implantes[1].fila_catalogo, 19);
        QCOMPARE(a.implantes[1].parametro_v1, 7.5f);

        ArchivoImplantes v0;
        // Each version 0 record ends one number earlier. If the reader looked for the version 1
        // number here, it would take the 0.1 that opens the second implant and shift every field
        // after it. The closing 1.0 is the scale.
        QVERIFY(LeerImplantes("2\n" + kImplanteA + "S\n3\n1\n0\n0.0\n" + kImplanteA + "S\n4\n0\n1\n0.0\n1.0\n",
                              &v0, nullptr));
        QCOMPARE(v0.version, 0);
        QCOMPARE(int(v0.implantes.size()), 2);
        for (const ObjetoArchivo& o : v0.implantes)
            QCOMPARE(o.parametro_v1, 9.0f);
    }

    void implantes_no_leidos_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("version 2") << QByteArray("V2\n1\n" + kImplanteA + "S\n3\n1\n0\n0.0\n9.0\n1.0\n");
        // The line starts with a valid V1 but is padded to 16 characters, which is enough for the
        // reader to refuse it.
        QTest::newRow("primera linea de 16") << QByteArray("V1              \n1\n");
        // Digits without a line end: the reader has to give up on the first line instead of taking
        // it for a version 0 count.
        QTest::newRow("primera linea de 10000 sin fin") << QByteArray(10000, '1');
    }
    void implantes_no_leidos()
    {
        QFETCH(QByteArray, texto);
        ArchivoImplantes a;
        // One implant is put in beforehand, so a reader that cleared the list before judging the
        // first line would be noticed.
        a.implantes.resize(1);
        QByteArray aviso;
        QVERIFY(!LeerImplantes(texto, &a, &aviso));
        QCOMPARE(int(a.implantes.size()), 1); // left as it was
        QVERIFY(aviso.startsWith("implantes.def: "));
    }

    // How many entries each reader leaves out: the declared counts minus those kept, unknown
    // when text holds no count, none for a whole or an empty file.
    void entradas_no_leidas_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("esperado");
        // A complete version 1 implant without the scale, so it can be repeated before the scale
        // is added once at the end.
        const QByteArray implante = kImplanteA + "S\n3\n1\n0\n0.0\n9.0\n";
        QByteArray mil = "V1\n1000\n";
        for (int i = 0; i < 1000; ++i)
            mil += implante;
        QTest::newRow("implantes enteros") << QByteArray("implantes.def") << "V1\n2\n" + implante + implante + "1.0\n" << 0;
        // The x stops the reading, since nothing marks where the next record starts. The third
        // implant is intact but is not reached, so 3 declared minus 1 kept gives 2.
        QTest::newRow("implante 2 de 3 ilegible")
            << QByteArray("implantes.def") << "V1\n3\n" + implante + "0.1 x\n" + implante + "1.0\n" << 2;
        // These records parse completely and just name rows that do not exist, so the reader drops
        // them and goes on. The third is kept, and 3 - 1 gives 2.
        QTest::newRow("filas de catalogo fuera de rango")
            << QByteArray("implantes.def")
            << "V1\n3\n" + kImplanteA + "S\n20\n1\n0\n0.0\n9.0\n" + kImplanteA + "S\n-1\n1\n0\n0.0\n9.0\n" + implante + "1.0\n"
            << 2;
        QTest::newRow("mil implantes") << QByteArray("implantes.def") << mil + "1.0\n" << 1000 - LIMITE_IMPLANTES;
        // The version is refused, yet the count after it can still be read, so the loss is known
        // to be 1. In the next row the first line itself is refused and no count is available.
        QTest::newRow("version 2") << QByteArray("implantes.def") << "V2\n1\n" + implante + "1.0\n" << 1;
        QTest::newRow("primera linea de 16") << QByteArray("implantes.def") << QByteArray("V1              \n1\n")
                                             << NO_LEIDAS_DESCONOCIDAS;
        // White space alone counts as an empty file, which has lost nothing, and not as a file
        // with an unreadable count.
        QTest::newRow("implantes vacio") << QByteArray("implantes.def") << QByteArray(" \n") << 0;
        // The last valid clip row is 7, so 8 is dropped and 7 kept.
        QTest::newRow("clip fuera de catalogo")
            << QByteArray("clips.def") << "2\n" + kImplanteA + "S\n8\n" + kImplanteA + "S\n7\n1.0\n" << 1;
        QTest::newRow("poligonal sin cantidad") << QByteArray("poligonal.def") << QByteArray("x\n0 0\n") << NO_LEIDAS_DESCONOCIDAS;
        // Two of the three declared points are complete, which leaves 1 unread.
        QTest::newRow("poligonal cortado") << QByteArray("poligonal.def") << QByteArray("3\n0 0 1 1 ") << 1;
        QTest::newRow("nervios enteros")
            << QByteArray("nervios.def") << QByteArray("1\n0 0 0\n1\n0 0 0\n1 1\n100\n") << 0;
        // The text breaks off before the second nerve's count. The first nerve is known to lack
        // two marks, but the total cannot be told, so the result is unknown and not 2.
        QTest::newRow("nervio cortado sin el derecho")
            << QByteArray("nervios.def") << QByteArray("3\n0.1 0.2 0.3\nx\n") << NO_LEIDAS_DESCONOCIDAS;
        QTest::newRow("medicion 2 de 3 ilegible")
            << QByteArray("medidas.def") << QByteArray("3\n0 0 0 1 1 1 6\nx\n0 0 0 1 1 1 6\n") << 2;
        QTest::newRow("medidas vacio") << QByteArray("medidas.def") << QByteArray() << 0;
    }
    void entradas_no_leidas()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QByteArray, texto);
        QFETCH(int, esperado);
        QCOMPARE(NoLeidas(archivo, texto), esperado);
    }

    void indices_fuera_de_rango()
    {
        // Row 20 does not exist: that implant is dropped. Sleeve 3 becomes 0, abutment 5 none.
        const QByteArray t = "V1\n3\n" + kImplanteA + "S\n20\n1\n0\n0.0\n9.0\n" + kImplanteA +
                             "S\n-1\n1\n0\n0.0\n9.0\n" + kImplanteA + "S\n4\n3\n5\n0.0\n9.0\n1.0\n";
        ArchivoImplantes a;
        QByteArray aviso;
        QVERIFY(!LeerImplantes(t, &a, &aviso));
        QCOMPARE(int(a.implantes.size()), 1);
        QCOMPARE(a.implantes[0].fila_catalogo, 4);
        QCOMPARE(a.implantes[0].buje, 0);
        QVERIFY(!a.implantes[0].tiene_pilar);
        QVERIFY(!aviso.isEmpty());

        ArchivoClips c;
        // A clip with a bad row is dropped without ending the reading, so the one after it is
        // still found.
        QVERIFY(!LeerClips("2\n" + kImplanteA + "S\n8\n" + kImplanteA + "S\n7\n1.0\n", &c, nullptr));
        QCOMPARE(int(c.clips.size()), 1);
        QCOMPARE(c.clips[0].fila_catalogo, 7);

        ArchivoPoligonal p;
        // Points 5 and 6 are consecutive but the polygon has two, so the segment falls back to (0,
        // 1).
        QVERIFY(!LeerPoligonal("2\n0 0 1 1 \n0 0 \n0 0 \n0 0 \n0.2 0.2 \n5 6 \n", &p, nullptr));
        QCOMPARE(p.segmento[0], 0);
        QCOMPARE(p.segmento[1], 1);
    }

    // The section segment names a point of the polygon and the next one; any other pair reads
    // as (0, 1), or (0, 0) below two points, and the record as not read whole.
    void segmento_de_seccion_data()
    {
        QTest::addColumn<QByteArray>("puntos");
        QTest::addColumn<QByteArray>("segmento");
        QTest::addColumn<int>("leido0");
        QTest::addColumn<int>("leido1");
        QTest::addColumn<QByteArray>("aviso");
        // Four points have indices 0 to 3, so the valid segments are 0 1, 1 2 and 2 3.
        const QByteArray cuatro = "4\n0 0 1 1 2 1 3 0 \n";
        const QByteArray uno = "1\n0 0 \n";
        QTest::newRow("consecutive") << cuatro << QByteArray("2 3") << 2 << 3 << QByteArray();
        QTest::newRow("not consecutive") << cuatro << QByteArray("0 3") << 0 << 1
                                         << QByteArray("poligonal.def: segmento 0 3 sin puntos consecutivos");
        QTest::newRow("reversed") << cuatro << QByteArray("2 1") << 0 << 1
                                  << QByteArray("poligonal.def: segmento 2 1 sin puntos consecutivos");
        QTest::newRow("one point twice") << cuatro << QByteArray("2 2") << 0 << 1
                                         << QByteArray("poligonal.def: segmento 2 2 sin puntos consecutivos");
        // The pair is consecutive, but index 4 is one past the last point. That is reported with a
        // different message from a pair that is inside the polygon and not consecutive.
        QTest::newRow("beyond the polygon") << cuatro << QByteArray("3 4") << 0 << 1
                                            << QByteArray("poligonal.def: segmento 3 4 fuera del poligono");
        // With a single point the pair 0 0 is the accepted one, although naming one point twice is
        // refused in a larger polygon.
        QTest::newRow("one point") << uno << QByteArray("0 0") << 0 << 0 << QByteArray();
        QTest::newRow("one point, a segment") << uno << QByteArray("0 1") << 0 << 0
                                              << QByteArray("poligonal.def: segmento 0 1 fuera del poligono");
    }
    void segmento_de_seccion()
    {
        QFETCH(QByteArray, puntos);
        QFETCH(QByteArray, segmento);
        QFETCH(int, leido0);
        QFETCH(int, leido1);
        QFETCH(QByteArray, aviso);
        ArchivoPoligonal p;
        QByteArray visto;
        int no_leidas = -2;
        const bool entero = LeerPoligonal(puntos + "0.5 0.5 \n0 0 \n1 1 \n0.2 0.2 \n" + segmento + " \n0.2 \n", &p, &visto,
                                          &no_leidas);
        // The reader's result and its message must agree: a warning goes with false, and no
        // warning with true.
        QCOMPARE(entero, aviso.isEmpty());
        QCOMPARE(visto, aviso);
        QCOMPARE(p.segmento[0], leido0);
        QCOMPARE(p.segmento[1], leido1);
        // Every point is kept: what was lost is the section's place on the arch.
        QCOMPARE(p.ctd_ptos, puntos.left(1).toInt());
        // A refused segment makes the reader return false but adds nothing to the unread count, so
        // the two results have to be looked at separately.
        QCOMPARE(no_leidas, 0);
    }

    // A count of 1000: every record the file holds is read and at most the bound is kept.
    void cantidades_de_1000()
    {
        QByteArray aviso;
        QByteArray puntos = "1000\n";
        for (int i = 0; i < 1000; ++i)
            puntos += QByteArray::number(i) + ".0 0.5 ";
        ArchivoPoligonal p;
        QVERIFY(!LeerPoligonal(puntos + "\n0 0 \n0 0 \n0 0 \n0.2 0.2 \n30 31 \n", &p, &aviso));
        QCOMPARE(p.ctd_ptos, LIMITE_PTOS_ARCO);
        // Point i has x equal to i, so 23 in the last slot shows that the first 24 points are the
        // ones kept.
        QCOMPARE(p.puntos[23][0], 23.0f);
        // The half-length is right only if all 1000 points were consumed. Stopping at the 24th
        // would make the reader take later points for the fields that follow.
        QCOMPARE(p.semilargo[0], 0.2f);
        // The segment 30 31 exists among the points in the file but not among the 24 kept, so it
        // becomes (0, 1).
        QCOMPARE(p.segmento[1], 1);
        // The segment was replaced as well, yet the message is still the one about the count.
        QCOMPARE(aviso, QByteArray("poligonal.def: cantidad 1000 fuera de 0..24"));

        QByteArray implantes = "V1\n1000\n";
        for (int i = 0; i < 1000; ++i)
            implantes += kImplanteA + "S\n3\n1\n0\n0.0\n9.0\n";
        ArchivoImplantes a;
        QVERIFY(!LeerImplantes(implantes + "1.0\n", &a, nullptr));
        QCOMPARE(int(a.implantes.size()), LIMITE_IMPLANTES);
        // The scale stands after the thousandth implant, so this value shows that the surplus
        // records were read through and discarded.
        QCOMPARE(a.escala_mm, 1.0f);

        ArchivoClips c;
        // A large count with a single record behind it: the text runs out and the complete clip is
        // kept.
        QVERIFY(!LeerClips("1000\n" + kImplanteA + "S\n1\n", &c, nullptr));
        QCOMPARE(int(c.clips.size()), 1);

        QByteArray nervios = "1000\n";
        for (int i = 0; i < 30; ++i)
            nervios += "0.1 0.2 0.3\n";
        ArchivoNervios n;
        // The text has 30 marks for a declared 1000 and then ends, so the first nerve is filled to
        // its limit and the second stays empty.
        QVERIFY(!LeerNervios(nervios, &n, nullptr));
        QCOMPARE(n.ctd[0], LIMITE_MARCAS_NERVIO);
        QCOMPARE(n.ctd[1], 0);

        QByteArray medidas = "1000\n";
        for (int i = 0; i < 1000; ++i)
            medidas += "0 0 0 1 1 1 6\n";
        std::vector<MedicionArchivo> m;
        QVERIFY(!LeerMedidas(medidas, &m, nullptr));
        QCOMPARE(int(m.size()), LIMITE_MEDICIONES);

        ArchivoNervios negativo;
        // A negative count means no marks for that nerve. Reading goes on with the next number, so
        // the second nerve still gets its two.
        QVERIFY(!LeerNervios("-5\n2\n0 0 0\n0 0 0\n1 1\n100\n", &negativo, nullptr));
        QCOMPARE(negativo.ctd[0], 0);
        QCOMPARE(negativo.ctd[1], 2);
    }

    void textos_de_10000_bytes()
    {
        QByteArray lineas[LINEAS_PLANIFICACION];
        QByteArray aviso;
        QVERIFY(!LeerPlanificacion(QByteArray(10000, 'a') + "\nb\nc", lineas, &aviso));
        // The long line is cut to the limit and its remainder skipped up to the line end.
        // Otherwise the surplus would spill into the next entry and move "b" and "c" down. The
        // fourth line is absent and reads as empty.
        QCOMPARE(lineas[0], QByteArray(LARGO_LINEA_PLANIFICACION, 'a'));
        QCOMPARE(lineas[1], QByteArray("b"));
        QCOMPARE(lineas[2], QByteArray("c"));
        QCOMPARE(lineas[3], QByteArray());

        ArchivoDatosGuia g;
        QVERIFY(!LeerDatosGuia(QByteArray(10000, '7') + "\n3\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n1.0\n", 37, &g,
                               &aviso));
        QCOMPARE(QByteArray(g.rotulo), QByteArray("7777"));
        // The state is on the line after the label, so reading 3 shows that the remaining sevens
        // were skipped.
        QCOMPARE(g.estado, 3);
    }

    void rotulo_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<long long>("codigo");
        QTest::addColumn<QByteArray>("rotulo");
        QTest::addColumn<int>("estado");
        const QByteArray resto = "0 0 0 \n0 0 0 \n0 0 0 \n0 0 0 \n0 0 0 \n0 0 0 \n1.0 \n";
        // State 0 ignores the 9999 in the file and builds the label from the code, padded with
        // zeros: 37 gives 0037. A longer code keeps its last four digits, so 123456 gives 3456.
        QTest::newRow("estado 0 toma el codigo") << QByteArray("9999\n0\n" + resto) << 37LL << QByteArray("0037") << 0;
        QTest::newRow("codigo de mas de 4 cifras") << QByteArray("9999\n0\n" + resto) << 123456LL << QByteArray("3456")
                                                   << 0;
        // Each character that is not a digit becomes 0 in its own place: a1b2 gives 0102.
        QTest::newRow("letras pasan a 0") << QByteArray("a1b2\n2\n" + resto) << 37LL << QByteArray("0102") << 2;
        QTest::newRow("solo cuatro caracteres") << QByteArray("123456\n3\n" + resto) << 37LL << QByteArray("1234") << 3;
        // A state of 9 is read as 3, so the label in the file is kept and not replaced by the
        // code.
        QTest::newRow("estado fuera de rango") << QByteArray("1234\n9\n" + resto) << 37LL << QByteArray("1234") << 3;
        // Empty text ends in state 0, which takes the label from the code 5.
        QTest::newRow("vacio") << QByteArray("") << 5LL << QByteArray("0005") << 0;
    }
    void rotulo()
    {
        QFETCH(QByteArray, texto);
        QFETCH(long long, codigo);
        QFETCH(QByteArray, rotulo);
        QFETCH(int, estado);
        ArchivoDatosGuia g;
        // The dashes are not digits, so any position the reader failed to set would show in the
        // comparison.
        std::strcpy(g.rotulo, "----");
        LeerDatosGuia(texto, codigo, &g, nullptr);
        QCOMPARE(QByteArray(g.rotulo), rotulo);
        QCOMPARE(g.estado, estado);
        // Whatever was read, the label written is four digits.
        QVERIFY(EscribirDatosGuia(g).startsWith(rotulo + "\n"));
    }

    void limites_campos()
    {
        ArchivoLimites l;
        l.separacion = 0.7f;
        // Fifteen values are everything but the separation. The count and con_separacion both tell
        // the caller that it was absent.
        QCOMPARE(LeerLimites("1 2 3 4 5 6 7 8 9 10 11 12 1 2 3\n", &l), 15);
        QVERIFY(!l.con_separacion);
        QCOMPARE(l.recorte[4], 5.0f);
        QCOMPARE(LeerLimites("1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 0.25 ", &l), 16);
        QVERIFY(l.con_separacion);
        QCOMPARE(l.separacion, 0.25f);
        // The x ends the reading, and the result is the number of values before it.
        QCOMPARE(LeerLimites("1 2 3 x", &l), 3);
    }

    void corte_axial_sin_valor()
    {
        float c = 0.3f;
        QVERIFY(!LeerCorteAxial("", &c, nullptr));
        QVERIFY(!LeerCorteAxial("x\n", &c, nullptr));
        QCOMPARE(c, 0.3f);
    }

    // A number float cannot hold keeps the field's default and leaves one log line; the
    // fields after it are read in their places.
    void valor_no_admitido_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("salida");
        QTest::addColumn<QByteArray>("numero");

        QByteArray implante = kImplanteA;
        // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it parses as a number
        // and is refused on conversion.
        implante.replace("4.100000\n", "1e39\n");
        QByteArray implante_leido = kImplanteA;
        implante_leido.replace("4.100000\n", "0.000000\n");
        QTest::newRow("implant diameter")
            << QByteArray("implantes.def") << QByteArray("V1\n2\n" + implante + "S\n3\n1\n0\n15.000000\n9.000000\n" +
                                                         kImplanteA + "I\n19\n2\n-1\n0.000000\n7.500000\n0.012345\n")
            << QByteArray("V1\n2\n" + implante_leido + "S\n3\n1\n0\n15.000000\n9.000000\n" + kImplanteA +
                          "I\n19\n2\n-1\n0.000000\n7.500000\n0.012345\n")
            << QByteArray("1e39");
        QTest::newRow("clip scale") << QByteArray("clips.def") << QByteArray("1\n" + kImplanteA + "S\n2\n-1e39\n")
                                    << QByteArray("1\n" + kImplanteA + "S\n2\n0.000000\n") << QByteArray("-1e39");
        // The nan takes up the place of the second point's x, which keeps 0, and 0.3 still lands
        // in its y. Skipping the token without counting it would shift the rest of the line.
        QTest::newRow("arch point")
            << QByteArray("poligonal.def")
            << QByteArray("3\n-0.5 0.1 nan 0.3 0.5 0.1 \n0.1 0.25 \n0.08 0.45 \n0.12 0.05 \n0.15 0.2 \n1 2 \n")
            << QByteArray("3\n-0.500000 0.100000 0.000000 0.300000 0.500000 0.100000 \n0.100000 0.250000 \n"
                          "0.080000 0.450000 \n0.120000 0.050000 \n0.150000 0.200000 \n1 2 \n0.200000 \n")
            << QByteArray("nan");
        QTest::newRow("nerve mark") << QByteArray("nervios.def") << QByteArray("1\n0.1 inf 0.3 \n0\n1 0\n40\n")
                                    << QByteArray("1\n0.100000 0.000000 0.300000 \n0\n1 0\n40\n") << QByteArray("inf");
        QTest::newRow("measurement") << QByteArray("medidas.def") << QByteArray("1\n0.1 0.2 0.3 1e39 0.5 0.6 6\n")
                                     << QByteArray("1\n0.100000 0.200000 0.300000 0.000000 0.500000 0.600000 6\n")
                                     << QByteArray("1e39");
        QTest::newRow("axial cut") << QByteArray("corte_axial.def") << QByteArray("nan\n") << QByteArray("0.000000\n")
                                   << QByteArray("nan");
        QTest::newRow("limits") << QByteArray("limites.txt")
                                << QByteArray("1e39 -0.8 0.7 -0.7 0.5 -0.5 1 -1 1 -1 0.6 -0.6 0 5 -3 0.1 ")
                                << QByteArray("0.000000 -0.800000 0.700000 -0.700000 0.500000 -0.500000 1.000000 "
                                              "-1.000000 1.000000 -1.000000 0.600000 -0.600000 0 5 -3 0.100000 ")
                                << QByteArray("1e39");
        // The default kept here is 1, while the scale of a clip file falls back to 0.
        QTest::newRow("guide scale")
            << QByteArray("datos_guia_quirurgica.def")
            << QByteArray("1234\n3\n0.1 0.2 0.3 \n0.4 0.5 0.6 \n0.7 0.8 0.9 \n1 2 3 \n4 5 6 \n7 8 9 \n1e39 \n")
            << QByteArray("1234\n3\n0.100000 0.200000 0.300000 \n0.400000 0.500000 0.600000 \n"
                          "0.700000 0.800000 0.900000 \n1 2 3 \n4 5 6 \n7 8 9 \n1.000000 \n")
            << QByteArray("1e39");
    }
    void valor_no_admitido()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, salida);
        QFETCH(QByteArray, numero);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString anterior = QDir::currentPath();
        // The log is opened by name in the current directory, so moving to a temporary one gives
        // this row an empty log and keeps the tests from writing where they were started.
        QVERIFY(QDir::setCurrent(dir.path()));
        bool ok = false;
        const QByteArray releido = Releer(archivo, entrada, &ok);
        QFile log(QStringLiteral("log_dentivox.txt"));
        // The substitute text tells a log that was not created from one that is empty.
        const QByteArray lineas = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("(no log)");
        // The directory is restored before the comparisons, because a failing QCOMPARE returns
        // from the function at once and would leave later rows in a directory that QTemporaryDir
        // removes.
        QVERIFY(QDir::setCurrent(anterior));
        QCOMPARE(releido, salida);
        // A refused value does not make the file count as badly read; the log line is the trace it
        // leaves.
        QVERIFY(ok);
        // The whole log is compared, so a second line or a repeated message would fail too.
        QCOMPARE(lineas, archivo + ": valor numerico no admitido (" + numero + "), se conserva el anterior\n");
    }

    void planificacion_sin_control()
    {
        // Tab, carriage return and \x01 are dropped, not replaced by a space. A control character
        // left in could break an entry over two lines, and the four entries are told apart by line
        // alone.
        const QByteArray lineas[LINEAS_PLANIFICACION] = {"555\t1234\r", "", "a\x01@b", "x"};
        QCOMPARE(EscribirPlanificacion(lineas), QByteArray("5551234\n\na@b\nx\n"));
    }

    void reemplazar_caracter()
    {
        char destino[16];
        // The buffer is filled with x so that the terminator has to come from the function. The
        // path has 14 characters and needs 15 bytes of the 16.
        std::memset(destino, 'x', sizeof destino);
        ReemplazarCaracter("/datos/a/b.txt", destino, '/', '\\');
        QCOMPARE(QByteArray(destino), QByteArray("\\datos\\a\\b.txt"));
        ReemplazarCaracter("", destino, '/', '\\');
        // An empty source still writes the terminator; without it the previous path would remain.
        QCOMPARE(destino[0], '\0');
    }

    void interpolar_opacidad_data()
    {
        QTest::addColumn<QByteArray>("volumen");
        QTest::addColumn<double>("fila");
        QTest::addColumn<double>("columna");
        QTest::addColumn<double>("rodaja");
        QTest::addColumn<int>("valor");
        // Volumes of 2 x 2 x 2 voxels: index rodaja * 4 + fila * 2 + columna.
        const QByteArray cubo("\x0a\x15\x1e\x29\x32\x3d\x46\xff", 8); // 10 21 30 41 | 50 61 70 255
        // Whole coordinates return the voxel itself: slice 1, row 1, column 0 is index 4 + 2 + 0 =
        // 6, which holds 70.
        QTest::newRow("voxel entero") << cubo << 1.0 << 0.0 << 1.0 << 70;
        // The last voxel has no neighbour on any axis, so the result must not depend on one beyond
        // the volume.
        QTest::newRow("ultimo voxel") << cubo << 1.0 << 1.0 << 1.0 << 255;
        // The mean of 10 and 21 is 15.5, and the fraction is dropped, not rounded.
        QTest::newRow("mitad entre 10 y 21") << cubo << 0.0 << 0.5 << 0.0 << 15;
        // Slices: 30, 41, 50, 148; rows: 40, 94 (94.5 truncated); columns: 67.
        QTest::newRow("centro del cubo") << cubo << 0.5 << 0.5 << 0.5 << 67;
        // Slices: 1.5 -> 1 and 2.5 -> 2; rows: 1.5 -> 1. Without the truncation of each step
        // the value would be 2.
        const QByteArray truncado("\x00\x00\x02\x00\x03\x00\x03\x00", 8);
        // The volume is built with an explicit length of 8 because its first byte is zero, and a
        // plain C string would end there.
        QTest::newRow("truncado en cada eje") << truncado << 0.5 << 0.0 << 0.5 << 1;
        QTest::newRow("fuera del volumen") << cubo << 0.0 << 1.5 << 0.0 << 0;
        // Converting -0.1 to an integer gives row 0, whose voxel is 10. The expected 0 therefore
        // requires the sign to be tested on the coordinate itself.
        QTest::newRow("negativo") << cubo << -0.1 << 0.0 << 0.0 << 0;
    }
    void interpolar_opacidad()
    {
        QFETCH(QByteArray, volumen);
        QFETCH(double, fila);
        QFETCH(double, columna);
        QFETCH(double, rodaja);
        QFETCH(int, valor);
        // The bytes are viewed as unsigned because plain char may be signed, and 0xff has to count
        // as 255. The pointer refers to volumen's own storage, which must outlive the call.
        const auto* img = reinterpret_cast<const unsigned char*>(volumen.constData());
        QCOMPARE(int(InterpolarOpacidadVolumen(fila, columna, rodaja, 2, 2, 2, img)), valor);
    }
};

// The generated main creates no application object, so these tests cannot use anything that needs
// one. The .moc include after it supplies the meta-object code for a Q_OBJECT class defined in a
// source file.
QTEST_APPLESS_MAIN(TestFormatosPlanificacion)
#include "test_formatos_planificacion.moc"
