// Step-flag corrections and the toolbar state they give, without widgets.
#include <QtTest>

#include "shell/pasos.h"

namespace {

// Index 0 comes out leftmost, so a mismatch in a compare can be read off by position. The array
// must hold at least n values.
QString Bits(const bool* v, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += v[i] ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The inverse of Bits. The string must have at least n characters, since at() takes no index past
// the end, and a character other than '1' reads as false.
void DesdeBits(const QString& s, bool* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = s.at(i) == QLatin1Char('1');
}

// The whole toolbar state in one line: glow, progress, icons shown, buttons enabled, and the
// notes / step-3 extras.
QString Describir(const EstadoBarraPasos& e)
{
    QStringList iconos, botones, otros;
    // The order of the rows here is the order of names in the expected strings, so moving a row
    // breaks every comparison that lists both names.
    const struct { bool v; const char* n; } i[] = {
        {e.icono_nervio_izq, "nervio_izq"}, {e.icono_nervio_der, "nervio_der"},
        {e.icono_paso3_1, "paso3_1"},     {e.icono_paso3_2, "paso3_2"},       {e.icono_agregar_implante, "implante"},
        {e.icono_limites_guia, "limites"}, {e.icono_crear_guia, "crear"},     {e.iconos_reportes, "reportes"},
    };
    for (const auto& x : i)
        if (x.v)
            iconos << QString::fromLatin1(x.n);
    // The right nerve comes before the left here, the reverse of the icon table; kBase and
    // kBotonesBase follow the two orders.
    const struct { bool v; const char* n; } b[] = {
        {e.boton_paso1, "paso1"},       {e.boton_nervio_der, "nervio_der"}, {e.boton_nervio_izq, "nervio_izq"},
        {e.boton_notas, "notas"},       {e.boton_paso3_1, "paso3_1"},       {e.boton_paso3_2, "paso3_2"},
        {e.boton_agregar_clip, "clip"}, {e.boton_agregar_implante, "implante"}, {e.boton_clonar_implante, "clonar"},
        {e.boton_accesorios, "accesorios"}, {e.boton_limites_guia, "limites"}, {e.boton_crear_guia, "crear"},
    };
    for (const auto& x : b)
        if (x.v)
            botones << QString::fromLatin1(x.n);
    if (e.notas_visible)
        otros << QStringLiteral("notas_visible");
    if (e.notas_prendido)
        otros << QStringLiteral("notas_prendido");
    if (e.boton_paso3_visible)
        otros << QStringLiteral("paso3_visible");
    // An empty list still leaves the spaces on both sides of its place, which is why the rows
    // without an arch expect two spaces after "iconos". The single arg() call fills all five
    // places in one pass.
    return QStringLiteral("brillo %1 avance %2 | iconos %3 | habilitados %4 | %5")
        .arg(Bits(e.brillo, 6), Bits(e.avance, 6), iconos.join(' '), botones.join(' '), otros.join(' '));
}

// Every widget shown, lit and enabled.
EstadoBarraPasos TodoEncendido()
{
    EstadoBarraPasos e;
    // Sets the structure byte by byte, so that a newly added flag is lit without editing this
    // helper. It relies on bool being one byte and on the structure holding nothing but bool
    // members.
    bool* p = reinterpret_cast<bool*>(&e);
    for (size_t k = 0; k < sizeof e; ++k)
        p[k] = true;
    return e;
}

// Icons shown in each row where flag 0 is set; later steps append their names after these.
const QString kBase = QStringLiteral("nervio_izq nervio_der paso3_1");
// The buttons enabled in those same rows, in the order of Describir's button table.
const QString kBotonesBase = QStringLiteral("paso1 nervio_der nervio_izq notas paso3_1");

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data: the latter fills the table and
// the former runs once per row. The slots work on plain flag arrays and structures, so no row
// depends on what another left behind.
class TestPasos : public QObject
{
    Q_OBJECT

private slots:
    // Each flag string has one digit per step, with flag 0 on the left. A row gives the flags and
    // mode going in, then the flags and the Describir line expected after CorregirPasos.
    void corregir_data()
    {
        QTest::addColumn<bool>("desde_encendido");  // start from every widget on, else as built
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("pasos_corregidos");
        QTest::addColumn<QString>("barra");

        const QString planificar = QStringLiteral(" clip implante clonar accesorios");
        QTest::newRow("sin arco: todo se borra") << false << "0111111111111" << 1 << "0000000000000"
            << "brillo 000000 avance 100000 | iconos  | habilitados paso1 | notas_visible paso3_visible";
        // Same flags out and same toolbar as the row before, but starting with everything lit: the
        // widgets have to be switched off, not just left alone.
        QTest::newRow("sin arco desde encendido") << true << "0111111111111" << 2 << "0000000000000"
            << "brillo 000000 avance 100000 | iconos  | habilitados paso1 | notas_visible paso3_visible";
        // Correction can also add a flag: with flag 0 alone set, flag 3 comes back set. Progress
        // then reaches three places while only the first glow is lit.
        QTest::newRow("arco abre el paso 3") << false << "1000000000000" << 0 << "1001000000000"
            << "brillo 100000 avance 111000 | iconos " + kBase + " | habilitados " + kBotonesBase
                   + " | notas_visible notas_prendido";
        // Flag 2 without flag 1 lights the second glow; the next row gets the same glow from flag
        // 1 without flag 2.
        QTest::newRow("nervio derecho") << false << "1010000000000" << 0 << "1011000000000"
            << "brillo 110000 avance 111000 | iconos " + kBase + " | habilitados " + kBotonesBase
                   + " | notas_visible notas_prendido";
        // Flag 4 is off, so flags 5 to 12 are cleared even though they came in set.
        QTest::newRow("sin protesis se borra lo posterior") << false << "1101011111111" << 1 << "1101000000000"
            << "brillo 110000 avance 111000 | iconos " + kBase + " | habilitados " + kBotonesBase
                   + " | notas_visible notas_prendido";
        // A report stands for the objects it was printed for: it goes with them.
        QTest::newRow("sin modo: el reporte se va") << false << "1111101111111" << 2 << "1111100000000"
            << "brillo 110000 avance 111000 | iconos " + kBase + " | habilitados " + kBotonesBase
                   + " | notas_visible notas_prendido";
        // Flag 6 is off, so 7 to 12 go, but flag 5 survives and with it the paso3_2 icon and
        // button, which the row before lacks.
        QTest::newRow("sin marcas aceptadas") << false << "1111110111111" << 1 << "1111110000000"
            << "brillo 110000 avance 111000 | iconos " + kBase + " paso3_2 | habilitados " + kBotonesBase
                   + " paso3_2 | notas_visible notas_prendido";
        // Flag 7 is off, so flag 8 is cleared. Starting from all lit also checks that the
        // planning, limits, create and report widgets are put out.
        QTest::newRow("sin acoplamiento calculado") << true << "1111111010000" << 1 << "1111111000000"
            << "brillo 110000 avance 111000 | iconos " + kBase + " paso3_2 | habilitados " + kBotonesBase
                   + " paso3_2 | notas_visible notas_prendido";
        // Flag 7 brings the implant icon and the four planning buttons, with the third glow and
        // the fourth progress place.
        QTest::newRow("acoplado sin implantes") << false << "1111111100000" << 2 << "1111111100000"
            << "brillo 111000 avance 111100 | iconos " + kBase + " paso3_2 implante | habilitados " + kBotonesBase
                   + " paso3_2" + planificar + " | notas_visible notas_prendido";
        // Flag 8 fills the progress to the end and shows the reports. In mode 2 creating the guide
        // also waits for flag 9, so only the limits are offered.
        QTest::newRow("modo 2: limites sin crear") << false << "1111111110000" << 2 << "1111111110000"
            << "brillo 111100 avance 111111 | iconos " + kBase + " paso3_2 implante limites reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " limites | notas_visible notas_prendido";
        QTest::newRow("modo 2 con limite: ambos") << false << "1111111111000" << 2 << "1111111111000"
            << "brillo 111110 avance 111111 | iconos " + kBase + " paso3_2 implante limites crear reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " limites crear | notas_visible notas_prendido";
        QTest::newRow("modo 2 sin limite apaga crear") << true << "1111111110000" << 2 << "1111111110000"
            << "brillo 111100 avance 111111 | iconos " + kBase + " paso3_2 implante limites reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " limites | notas_visible notas_prendido";
        // Mode 1 has no limits step: the same flags as in the mode 2 row offer creation at once,
        // without flag 9.
        QTest::newRow("modo 1: crear tras acoplar") << false << "1111111110000" << 1 << "1111111110000"
            << "brillo 111100 avance 111111 | iconos " + kBase + " paso3_2 implante crear reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " crear | notas_visible notas_prendido";
        QTest::newRow("modo 1 con guia") << false << "1111111111000" << 1 << "1111111111000"
            << "brillo 111110 avance 111111 | iconos " + kBase + " paso3_2 implante crear reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " crear | notas_visible notas_prendido";
        // Mode 0 with flag 8: blocks 8 and 9 leave the guide widgets as they were.
        QTest::newRow("modo 0 deja la guia como estaba") << true << "1111111110000" << 0 << "1111111110000"
            << "brillo 111100 avance 111111 | iconos " + kBase + " paso3_2 implante limites crear reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " limites crear | notas_visible notas_prendido";
        // Flag 11 is off and does not pull down flag 12 after it; with 10 and 12 kept, all six
        // glows are lit.
        QTest::newRow("todo hecho con reporte") << false << "1111111111101" << 1 << "1111111111101"
            << "brillo 111111 avance 111111 | iconos " + kBase + " paso3_2 implante crear reportes | habilitados "
                   + kBotonesBase + " paso3_2" + planificar + " crear | notas_visible notas_prendido";
        // Flag 12 cannot stand without flag 8, even when everything up to flag 7 is in place.
        QTest::newRow("sin implantes se borra la bandera 12") << false << "1111111100001" << 2 << "1111111100000"
            << "brillo 111000 avance 111100 | iconos " + kBase + " paso3_2 implante | habilitados " + kBotonesBase
                   + " paso3_2" + planificar + " | notas_visible notas_prendido";
    }
    void corregir()
    {
        QFETCH(bool, desde_encendido);
        QFETCH(QString, pasos);
        QFETCH(int, modo);
        QFETCH(QString, pasos_corregidos);
        QFETCH(QString, barra);
        bool f[CTD_PASOS];
        DesdeBits(pasos, f, CTD_PASOS);
        // The starting state matters because CorregirPasos may leave some widgets untouched, as
        // the mode 0 row shows.
        EstadoBarraPasos e = desde_encendido ? TodoEncendido() : EstadoBarraPasos();
        CorregirPasos(f, modo, &e);
        QCOMPARE(Bits(f, CTD_PASOS), pasos_corregidos);
        QCOMPARE(Describir(e), barra);
        // The corrected flags are a fixed point: a second pass changes nothing.
        EstadoBarraPasos otra = e;
        CorregirPasos(f, modo, &otra);
        QCOMPARE(Bits(f, CTD_PASOS), pasos_corregidos);
        QCOMPARE(Describir(otra), barra);
    }

    void rangos_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("avance");
        QTest::newRow("normal") << 1 << 3 << "011100";
        // When the start lies after the end, the end alone is lit: 3 to 2 gives index 2.
        QTest::newRow("invertido: solo hasta") << 3 << 2 << "001000";
        QTest::newRow("mas alla de 5") << 0 << 9 << "111111";
        QTest::newRow("desde negativo") << -4 << 1 << "110000";
        QTest::newRow("todo por debajo") << -5 << -3 << "000000";
        // The two sides differ: a range wholly above 5 still lights index 5, while one wholly
        // below 0 lights nothing.
        QTest::newRow("todo por encima") << 7 << 9 << "000001";
    }
    void rangos()
    {
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, avance);
        EstadoBarraPasos e;
        MostrarPasosEn(&e, desde, hasta, true);
        QCOMPARE(Bits(e.avance, 6), avance);
        // The implant icon follows progress place 3 and the report icons place 5, so the expected
        // string also says when each must stay off.
        QCOMPARE(e.icono_agregar_implante, avance.at(3) == QLatin1Char('1'));
        QCOMPARE(e.iconos_reportes, avance.at(5) == QLatin1Char('1'));
    }

    // Glow steps count from 1, unlike the progress indices in rangos: switching step 1 off clears
    // the first digit. Out-of-range steps stay within the six places, with 7 landing on the last.
    void brillos()
    {
        EstadoBarraPasos e;
        MostrarPasoEn(&e, 0, true);
        MostrarPasoEn(&e, 7, true);
        MostrarPasoEn(&e, -100, true);
        QCOMPARE(Bits(e.brillo, 6), QStringLiteral("100001"));
        MostrarPasoEn(&e, 1, false);
        QCOMPARE(Bits(e.brillo, 6), QStringLiteral("000001"));
    }

    void invalidar_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<int>("excepto");
        QTest::addColumn<QString>("quedan");
        // Both ends are included, and 13 is one past the last flag, so only 4 to 12 are cleared.
        // An exception of -1 matches no flag.
        QTest::newRow("carga del proyecto") << 4 << 13 << -1 << "1111000000000";
        QTest::newRow("con excepcion") << 4 << 12 << 10 << "1111000000100";
        QTest::newRow("desde negativo") << -3 << 1 << -1 << "0011111111111";
        // An inverted range clears nothing here, whereas MostrarPasosEn still lights its end.
        QTest::newRow("rango vacio") << 5 << 4 << -1 << "1111111111111";
    }
    void invalidar()
    {
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(int, excepto);
        QFETCH(QString, quedan);
        // The two spare flags after the thirteen catch a write past the end, such as index 13 in
        // the first row.
        bool f[CTD_PASOS + 2];
        for (bool& b : f)
            b = true;
        InvalidarPasosEn(f, desde, hasta, excepto);
        QCOMPARE(Bits(f, CTD_PASOS), quedan);
        // Nothing past the thirteen flags is written.
        QVERIFY(f[CTD_PASOS] && f[CTD_PASOS + 1]);
    }

    // The flags of a project opened, from what it holds (arch, nerves, complement, coupling read,
    // objects, guide boundary) and the flags kept with it.
    void delProyecto_data()
    {
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("guardados");
        QTest::addColumn<QString>("pasos");
        const QString todos = QStringLiteral("1111111111111");
        // Flags 10 to 12 are taken from the kept ones whatever the project holds; the others stay
        // off here because nothing backs them.
        QTest::newRow("nothing held, every flag kept") << "000000" << 2 << todos << "0000000000111";
        QTest::newRow("arch and nerves") << "110000" << 0 << todos << "1101000000111";
        // Without a mode, flags 5 to 7 stay off although they were kept and the coupling was read.
        QTest::newRow("complement without a mode") << "101100" << 0 << todos << "1001100000111";
        QTest::newRow("coupled, mode 1") << "101100" << 1 << todos << "1001111100111";
        // Flag 8 follows the objects even with flag 7 off. CorregirPasos would clear it, so this
        // result is not yet a corrected set.
        QTest::newRow("coupling not read") << "101011" << 1 << todos << "1001111011111";
        QTest::newRow("limits guide boundary") << "101111" << 2 << todos << "1001111111111";
        // A kept flag 9 is not enough: without the boundary it comes out off.
        QTest::newRow("mode 2 without boundary") << "101110" << 2 << todos << "1001111110111";
        // The reverse case: 8 and 9 are set from the objects and the boundary with no kept flag,
        // while 5 to 7 need theirs.
        QTest::newRow("objects, no flag kept") << "101111" << 1 << "0000000000000" << "1001100011000";
        // Flag 5 stays, but with flag 6 not kept, flag 7 is off too, even though the coupling was
        // read.
        QTest::newRow("marks not accepted") << "101100" << 2 << "1111110111111" << "1001110000111";
    }
    void delProyecto()
    {
        QFETCH(QString, contenido);
        QFETCH(int, modo);
        QFETCH(QString, guardados);
        QFETCH(QString, pasos);
        bool h[6];
        DesdeBits(contenido, h, 6);
        // The braces fill the members in declaration order, which must match the order of the
        // digits in contenido.
        const ContenidoProyecto c{h[0], h[1], h[2], h[3], h[4], h[5]};
        bool g[CTD_PASOS], f[CTD_PASOS];
        DesdeBits(guardados, g, CTD_PASOS);
        // The output starts all true, so a flag that the call fails to write shows up as a stray
        // 1.
        for (bool& b : f)
            b = true;
        PasosDelProyecto(c, modo, g, f);
        QCOMPARE(Bits(f, CTD_PASOS), pasos);
    }

    void reloj_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("accion");
        // States 2 to 7 go in pairs, one pair per axis in the order Z, X, Y. The values -1, 0 and
        // 8 check both edges, where no action is due.
        const struct { int estado; AccionReloj a; } filas[] = {
            {-1, AccionReloj::Ninguna}, {0, AccionReloj::Ninguna}, {1, AccionReloj::Arco},
            {2, AccionReloj::RotarZ},   {3, AccionReloj::RotarZ},  {4, AccionReloj::RotarX},
            {5, AccionReloj::RotarX},   {6, AccionReloj::RotarY},  {7, AccionReloj::RotarY},
            {8, AccionReloj::Ninguna},
        };
        // The state goes into the row name to keep names distinct, and the action is stored as int
        // so the enum needs no metatype registration.
        for (const auto& f : filas)
            QTest::addRow("estado %d", f.estado) << f.estado << int(f.a);
    }
    void reloj()
    {
        QFETCH(int, estado);
        QFETCH(int, accion);
        QCOMPARE(int(AccionDeReloj(estado)), accion);
    }
};

// Runs without an application object, which is enough as long as no slot creates a widget.
QTEST_APPLESS_MAIN(TestPasos)
#include "test_pasos.moc"
