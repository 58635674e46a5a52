// The plan a guide is built from: a change to anything the builder of the coupling mode reads
// gives another fingerprint, a change to anything else gives the same one. The guide's record
// reads back what it wrote and refuses anything else, and an opening takes the guide as current
// only for the plan, the STL and the surface recorded with it, its inputs read whole.
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "guide/vigencia_guia.h"

namespace {

// Two implants, a pin, a three-point arch, two marks, every value set.
struct Plan
{
    // Arrays at full capacity: a case can fill a slot beyond the counts set below and check
    // whether that slot enters the fingerprint.
    RegistroImplante implantes[CTD_IMPLANTES];
    RegistroClip clips[CTD_CLIPS];
    // The rows not listed start as zeros, so raising ctd_marcas from 2 to 3 adds the mark {0, 0,
    // 0} without touching this array.
    int marcas[LIMITE_MARCAS_GUIA][3] = {{10, 20, 30}, {40, 50, 60}};
    DatosPoligonal arco;
    // Points into the arrays and the arch above. A copied Plan would still point at the first
    // one's data, so the cases change a Plan in place, through a reference.
    PlanGuia p;

    explicit Plan(int modo)
    {
        // The two implants differ only in posicion[0], 0.1 and 0.2. Slots from 2 on keep their
        // defaults, and ctd_implantes leaves them out.
        for (int i = 0; i < 2; ++i) {
            RegistroImplante& r = implantes[i];
            r.posicion[0] = 0.1f * (i + 1);
            r.eje[2] = 1.0f;
            r.inclinacion[0] = 5.0f;
            r.longitud = 10.0f;
            r.diametro = 3.75f;
            r.maxilar = 'I';
            r.buje = 1;
        }
        clips[0].posicion[1] = 0.3f;
        clips[0].eje[2] = 1.0f;
        clips[0].longitud = 8.0f;
        clips[0].diametro = 1.5f;
        arco.ctd_ptos = 3;
        for (int i = 0; i < 3; ++i) {
            // The three points lie at x = -0.8, 0 and 0.8, with the same y.
            arco.poligonal[i][0] = -0.8f + 0.8f * i;
            arco.poligonal[i][1] = 0.2f;
        }
        p.implantes = implantes;
        p.ctd_implantes = 2;
        p.clips = clips;
        p.ctd_clips = 1;
        p.acople.angulos[2] = 1.0f;
        p.modo_acople = modo;
        p.umbral = 128;
        p.espesor_pared_buje = 2.0f;
        p.espesor_guia = 3.0f;
        p.espacio_buje_implante = 0.1f;
        p.espacio_buje_clip = 0.2f;
        p.suavizar = true;
        p.voxeles_marcas = marcas;
        p.ctd_marcas = 2;
        p.arco = &arco;
        p.semilargo_seccion[0] = p.semilargo_seccion[1] = 0.3f;
        p.maxilar_inferior = 'S';
    }
};

using Cambio = std::function<void(Plan&)>;

// Builds the same record on each call, so a test can compare what it holds against a fresh one
// instead of keeping a copy.
RegistroVigenciaGuia RegistroEjemplo()
{
    RegistroVigenciaGuia r;
    r.plan_conocido = true;
    // Starts with two zero digits on purpose: written without padding to 16 digits, it would lose
    // them, and the row with 15 digits relies on the first being a zero.
    r.huella_plan = 0x00ab'cdef'0123'4567ULL;
    r.stl = IdentidadDeBytes("solid guia\nendsolid vcg\n");
    r.superficie = IdentidadDeBytes(QByteArray(300, 'x'));
    return r;
}

// An opening whose guide is current: the record found and read, the files as recorded.
GuiaAlAbrir AperturaVigente()
{
    // The plan and both files are copied from the record itself, so they match by construction and
    // each row needs to spoil only what it is about. The fields not set here keep their defaults.
    GuiaAlAbrir g;
    g.hay_registro = g.registro_legible = true;
    g.registro = RegistroEjemplo();
    g.huella_plan = g.registro.huella_plan;
    g.stl = g.registro.stl;
    g.superficie = g.registro.superficie;
    return g;
}

using CambioApertura = std::function<void(GuiaAlAbrir&)>;

} // namespace

// QtTest carries column values in a QVariant, which needs these types declared. The macro works
// only at global scope, hence after the anonymous namespace closes and before the first addColumn
// that uses them.
Q_DECLARE_METATYPE(Cambio)
Q_DECLARE_METATYPE(CambioApertura)

class TestVigenciaGuia : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before entradas and calls that once per row. Each case gives two rows, one
    // per coupling mode, because the same change can matter to one builder and not to the other.
    void entradas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("cambia");
        // What each mode's builder reads: 1 the prosthesis guide, 2 the limits guide.
        struct Caso {
            const char* nombre;
            Cambio cambio;
            // Whether the fingerprint must change in each mode. False is as strict as true: it
            // demands an equal fingerprint, so that an edit the builder does not read leaves the
            // guide current.
            bool protesis, limites;
        };
        // A field newly read by a builder needs a case here with its two expectations. Slots past
        // the count are tested in pairs: writing to implant 2 with the count at 2 changes nothing,
        // while raising the count to 3 does.
        const Caso casos[] = {
            {"implant position", [](Plan& p) { p.implantes[1].posicion[2] += 0.01f; }, true, true},
            {"implant axis", [](Plan& p) { p.implantes[0].eje[0] = 0.1f; }, true, true},
            {"implant length", [](Plan& p) { p.implantes[0].longitud = 11.5f; }, true, true},
            {"implant jaw", [](Plan& p) { p.implantes[0].maxilar = 'S'; }, true, true},
            {"implant sleeve", [](Plan& p) { p.implantes[0].buje = 2; }, true, true},
            {"an implant more", [](Plan& p) { p.p.ctd_implantes = 3; }, true, true},
            {"implant diameter", [](Plan& p) { p.implantes[0].diametro = 4.2f; }, false, false},
            {"implant inclination", [](Plan& p) { p.implantes[0].inclinacion[1] = 7.0f; }, false, false},
            {"implant abutment", [](Plan& p) { p.implantes[0].pilar = 2; p.implantes[0].angulo_pilar = 25.0f; }, false, false},
            {"implant model and catalogue row", [](Plan& p) { p.implantes[0].modelo_stl = 4; p.implantes[0].fila_catalogo = 7; }, false, false},
            {"implant slot past the count", [](Plan& p) { p.implantes[2].posicion[0] = 1.0f; }, false, false},
            {"pin position", [](Plan& p) { p.clips[0].posicion[0] += 0.01f; }, true, true},
            {"pin axis", [](Plan& p) { p.clips[0].eje[1] = 0.1f; }, true, true},
            {"pin length and diameter", [](Plan& p) { p.clips[0].longitud = 12.0f; p.clips[0].diametro = 2.0f; }, false, false},
            {"pin inclination and jaw", [](Plan& p) { p.clips[0].inclinacion[0] = 3.0f; p.clips[0].maxilar = 'S'; }, false, false},
            {"coupling", [](Plan& p) { p.p.acople.punto_a[0] = 0.5f; }, true, true},
            {"volume rotation", [](Plan& p) { p.p.rotacion_volumen[1] = 0.1f; }, true, true},
            {"complement threshold", [](Plan& p) { p.p.umbral = 140; }, true, true},
            {"sleeve wall", [](Plan& p) { p.p.espesor_pared_buje = 2.5f; }, true, true},
            {"sleeve clearance", [](Plan& p) { p.p.espacio_buje_implante = 0.9f; }, true, true},
            {"pin clearance", [](Plan& p) { p.p.espacio_buje_clip = 0.9f; }, true, true},
            {"smoothing", [](Plan& p) { p.p.suavizar = false; }, true, true},
            {"guide thickness", [](Plan& p) { p.p.espesor_guia = 2.0f; }, false, true},
            {"boundary mark moved", [](Plan& p) { p.marcas[1][2] = 61; }, false, true},
            {"boundary mark added", [](Plan& p) { p.p.ctd_marcas = 3; }, false, true},
            {"arch point moved", [](Plan& p) { p.arco.poligonal[1][1] = 0.25f; }, false, true},
            {"arch point added", [](Plan& p) { p.arco.poligonal[3][0] = 1.2f; p.arco.ctd_ptos = 4; }, false, true},
            {"arch slot past the count", [](Plan& p) { p.arco.poligonal[5][0] = 1.0f; }, false, false},
            {"arch point selected", [](Plan& p) { p.arco.punto_seleccionado = 1; p.arco.modo_poligonal = true; }, false, false},
            {"section half-length towards end 0", [](Plan& p) { p.p.semilargo_seccion[0] = 0.35f; }, false, true},
            {"section half-length towards end 1", [](Plan& p) { p.p.semilargo_seccion[1] = 0.35f; }, false, true},
            {"jaw", [](Plan& p) { p.p.maxilar_inferior = 'N'; }, false, true},
        };
        for (const Caso& c : casos) {
            QTest::addRow("prosthesis: %s", c.nombre) << 1 << c.cambio << c.protesis;
            QTest::addRow("limits: %s", c.nombre) << 2 << c.cambio << c.limites;
        }
    }
    void entradas()
    {
        QFETCH(int, modo);
        QFETCH(Cambio, cambio);
        QFETCH(bool, cambia);
        Plan plan(modo);
        const uint64_t antes = HuellaPlanGuia(plan.p);
        // A second Plan, built apart, has its arrays at other addresses. Equal fingerprints show
        // that the contents are hashed and not the pointers, without which no saved fingerprint
        // could match after reopening.
        QCOMPARE(HuellaPlanGuia(Plan(modo).p), antes);
        cambio(plan);
        QCOMPARE(HuellaPlanGuia(plan.p) != antes, cambia);
    }

    // What is written is read back as it was, a plan not known and a missing file included.
    void registroIdaYVuelta()
    {
        RegistroVigenciaGuia r = RegistroEjemplo();
        // The first pass writes the full example; the changes at the end of the loop make the
        // second one write an unknown plan, fingerprint 0 and an STL with no identity.
        for (int vez = 0; vez < 2; ++vez) {
            const QByteArray texto = EscribirVigenciaGuia(r);
            RegistroVigenciaGuia leido;
            // Set to the opposite of what is expected, so the comparison fails if the reader
            // leaves the field untouched.
            leido.plan_conocido = !r.plan_conocido;
            QVERIFY2(LeerVigenciaGuia(texto, &leido, nullptr), texto.constData());
            QCOMPARE(leido.plan_conocido, r.plan_conocido);
            QCOMPARE(leido.huella_plan, r.huella_plan);
            QVERIFY(leido.stl == r.stl);
            QVERIFY(leido.superficie == r.superficie);
            r.plan_conocido = false;
            r.huella_plan = 0;
            r.stl = IdentidadArchivo();
        }
    }

    // Anything but the lines as written is refused whole, and what was held stays.
    void registroIlegible_data()
    {
        QTest::addColumn<QByteArray>("texto");
        const QByteArray bueno = EscribirVigenciaGuia(RegistroEjemplo());
        // The text ends in a line feed, so the split leaves an empty last element, and joining the
        // list again restores that line feed. Index 0 is the version, 1 the plan, 2 the STL and 3
        // the surface.
        const QList<QByteArray> l = bueno.split('\n');
        auto con = [&](int i, const QByteArray& linea) {
            // Works on a copy, so each row starts from the good lines with a single one replaced.
            QList<QByteArray> m = l;
            m[i] = linea;
            return m.join('\n');
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the last line") << bueno.left(bueno.size() - 10);
        QTest::newRow("no last line feed") << bueno.left(bueno.size() - 1);
        QTest::newRow("a line more") << bueno + "otro 1\n";
        QTest::newRow("CR LF") << QByteArray(bueno).replace("\n", "\r\n");
        QTest::newRow("another version") << con(0, "vigencia_guia 2");
        // "plan " takes five characters, so mid(6) also drops the first digit. That digit is a
        // zero and the number stays the same: only the count of digits can refuse it.
        QTest::newRow("plan of 15 digits") << con(1, "plan " + l[1].mid(6));
        // Capitals for the whole line, then the keyword back in lower case, so that the digits a
        // to f are the only difference.
        QTest::newRow("plan in capitals") << con(1, l[1].toUpper().replace("PLAN", "plan"));
        QTest::newRow("plan not hex") << con(1, "plan 00abcdef0123456g");
        QTest::newRow("stl without checksum") << con(2, "stl 25");
        QTest::newRow("stl negative size") << con(2, "stl -25 " + l[2].split(' ').value(2));
        QTest::newRow("stl checksum short") << con(2, l[2].left(l[2].size() - 2));
        // Leaves an empty line in its place, so the number of lines stays the same.
        QTest::newRow("surface line missing") << con(3, QByteArray());
        // The surface line stands in the STL's place as well as in its own, so the keyword has to
        // be checked and not just the shape of the line.
        QTest::newRow("lines swapped") << con(2, l[3]);
        QTest::newRow("zero bytes") << QByteArray(bueno.size(), '\0');
    }
    void registroIlegible()
    {
        QFETCH(QByteArray, texto);
        RegistroVigenciaGuia r = RegistroEjemplo();
        QByteArray aviso;
        QVERIFY(!LeerVigenciaGuia(texto, &r, &aviso));
        QVERIFY(aviso.startsWith(kRegistroVigenciaGuia));
        // Compares the written forms, which covers every field the record saves: a reader that
        // filled some fields before finding the bad line would fail here.
        QCOMPARE(EscribirVigenciaGuia(r), EscribirVigenciaGuia(RegistroEjemplo()));
    }

    // A file's identity read in pieces is that of its bytes; no file, none.
    void identidadDeArchivo()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Larger than one piece of the reader.
        QByteArray bytes((3 << 20) + 17, '\0');
        // i * 7 alone repeats every 256 bytes; the shift adds one every 2048, so byte 0 is 0 and
        // byte 2048 is 1.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + (i >> 11));
        const QByteArray ruta = QFile::encodeName(dir.path() + QStringLiteral("/guia_quirurgica.stl"));
        QFile f(QFile::decodeName(ruta));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        // Closing flushes what QFile still buffers; without it the reader could find a shorter
        // file.
        f.close();
        IdentidadArchivo id;
        QVERIFY(IdentidadDeArchivo(ruta, &id));
        QCOMPARE(id.tamano, (long long)bytes.size());
        QCOMPARE(id.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QVERIFY(id == IdentidadDeBytes(bytes));
        // One bit flipped in the middle keeps the size, so only the checksum can tell the two
        // apart.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        QVERIFY(id != IdentidadDeBytes(bytes));
        QVERIFY(!IdentidadDeArchivo(ruta + ".falta", &id));
        // id held a good identity until the failed call, so this shows that a failure resets it
        // instead of leaving the old one.
        QCOMPARE(id.tamano, -1LL);
    }

    // Current only with everything as recorded; a project saved before the record keeps its own
    // mark unless its archive is damaged.
    void alAbrir_data()
    {
        QTest::addColumn<CambioApertura>("cambio");
        QTest::addColumn<bool>("vigente");   // current for the plan as read
        // Not the opposite of vigente: a changed plan has both false, since the guide's base is
        // intact and its fingerprint just differs from the plan's.
        QTest::addColumn<bool>("perdida");   // out of date whatever the plan
        QTest::newRow("as recorded") << CambioApertura([](GuiaAlAbrir&) {}) << true << false;
        QTest::newRow("plan changed") << CambioApertura([](GuiaAlAbrir& g) { g.huella_plan ^= 1; }) << false << false;
        QTest::newRow("another STL") << CambioApertura([](GuiaAlAbrir& g) {
            g.stl = IdentidadDeBytes("solid otra\n");
        }) << false << true;
        QTest::newRow("no STL") << CambioApertura([](GuiaAlAbrir& g) { g.stl = IdentidadArchivo(); }) << false << true;
        // Size 300 becomes 301 with the checksum untouched, so the size counts by itself.
        QTest::newRow("another surface") << CambioApertura([](GuiaAlAbrir& g) {
            g.superficie.tamano += 1;
        }) << false << true;
        QTest::newRow("an input record lost") << CambioApertura([](GuiaAlAbrir& g) {
            g.entradas_enteras = false;
        }) << false << true;
        QTest::newRow("record unreadable") << CambioApertura([](GuiaAlAbrir& g) {
            g.registro_legible = false;
        }) << false << true;
        QTest::newRow("plan not known") << CambioApertura([](GuiaAlAbrir& g) {
            g.registro.plan_conocido = false;
        }) << false << true;
        // With no record there is no fingerprint to compare, so the plan as read is taken as the
        // guide's, and flipping a bit of it changes nothing.
        QTest::newRow("saved before, current") << CambioApertura([](GuiaAlAbrir& g) {
            g.hay_registro = g.registro_legible = false;
            g.huella_plan ^= 1;
        }) << true << false;
        QTest::newRow("saved before, marked out of date") << CambioApertura([](GuiaAlAbrir& g) {
            g.hay_registro = g.registro_legible = false;
            g.marcada_desactualizada = true;
        }) << false << true;
        QTest::newRow("saved before, archive damaged") << CambioApertura([](GuiaAlAbrir& g) {
            g.hay_registro = g.registro_legible = false;
            g.archivo_danado = true;
        }) << false << true;
        // The counterpart of the row before: with a readable record that matches, the damage flag
        // does not decide.
        QTest::newRow("damaged elsewhere, record whole") << CambioApertura([](GuiaAlAbrir& g) {
            g.archivo_danado = true;
        }) << true << false;
        QTest::newRow("saved before, input lost") << CambioApertura([](GuiaAlAbrir& g) {
            g.hay_registro = g.registro_legible = false;
            g.entradas_enteras = false;
        }) << false << true;
    }
    void alAbrir()
    {
        QFETCH(CambioApertura, cambio);
        QFETCH(bool, vigente);
        QFETCH(bool, perdida);
        GuiaAlAbrir g = AperturaVigente();
        cambio(g);
        const VigenciaAlAbrir v = DecidirVigenciaAlAbrir(g);
        QCOMPARE(v.base_perdida, perdida);
        // Both conditions are needed: a lost base rules the guide out even if the fingerprints
        // happen to agree.
        QCOMPARE(!v.base_perdida && v.huella_guia == g.huella_plan, vigente);
    }
};

// Runs on a QCoreApplication, with no window or display, so nothing here may use widgets.
QTEST_GUILESS_MAIN(TestVigenciaGuia)
#include "test_vigencia_guia.moc"
