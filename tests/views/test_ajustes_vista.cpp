// Display settings: uniform values, ".aju" reading and writing, the preset paths, the load and
// save merge rules, the setters' rule, the framed-box size, and the committed presets.

#include <QtTest>

#include <climits>
#include <cmath>

#include "carpeta_prueba.h"
#include "views/ajustes_vista.h"

// Lets QTest columns and QFETCH carry a ValoresAjuste. It specialises a Qt template, so it has to
// stay at global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(ValoresAjuste)

namespace {

// The reset state as file text: patient, model, contour and nerve opacity, option 0.
// escribirPreset compares it byte for byte, so the single spaces and the final line break matter.
const QByteArray kInicial = "25 65 127 255 50 50\n15 65 127 255 50 50\n50 100\n0\n";

// A settings record where every member differs from the others and from the defaults.
AjustesVista AjustesDistintos()
{
    AjustesVista a;
    // The order in all three sets is brightness, contrast, window position, window width, opacity,
    // gamma. The value at index i is i + 1, i + 11 or i + 21, so the opacities are 5, 15 and 25.
    FijarValoresPaciente(&a, {1, 2, 3, 4, 5, 6});
    FijarValoresModelo(&a, {11, 12, 13, 14, 15, 16});
    FijarValoresModeloUsuario(&a, {21, 22, 23, 24, 25, 26});
    a.transparencia_contorno = 70;
    a.transparencia_nervios = 80;
    // Neither the default option 0 nor the user option 1, so a test sees whether the option was
    // kept, reset or switched.
    a.opcion_visualizacion = 3;
    return a;
}

} // namespace

// The tests call functions on plain records and files, without a window, which is why the program
// runs without a GUI application.
class TestAjustesVista : public QObject
{
    Q_OBJECT

private slots:
    // QTest feeds a slot from the slot of the same name ending in _data; renaming one without the
    // other leaves the test without its rows.
    void uniformes_data();
    void uniformes();
    void uniformesValoresExtremos();
    void curva_data();
    void curva();
    void curvaValoresExtremos();
    void reinicio();

    void leerPreset_data();
    void leerPreset();
    void escribirPreset();
    void presetElemento();
    void archivoPreset();
    void rutas();

    void cargaUsuario();
    void cargaPredefinida();
    void guardadoUsuario();
    void guardadoYRecargaConservaNervios();
    void aplicarElemento();

    void setters_data();
    void setters();
    void settersBarra();

    void cajaEnmarcada_data();
    void cajaEnmarcada();

    void presetsIncluidos();
};

// ---------------------------------------------------------------------------------------

void TestAjustesVista::uniformes_data()
{
    // Column names and types must match the QFETCH calls in uniformes, which are resolved at run
    // time.
    QTest::addColumn<ValoresAjuste>("v");
    QTest::addColumn<bool>("media");
    QTest::addColumn<float>("brillo");
    QTest::addColumn<float>("tg");
    QTest::addColumn<float>("desde");
    QTest::addColumn<float>("hasta");
    QTest::addColumn<float>("transparencia");
    QTest::addColumn<float>("gama");

    // Neutral: b 10, c 50, t 20, g 50; the patient window of p 127, w 255 clamps to 0..1.
    QTest::newRow("neutro") << ValoresAjuste{10, 50, 127, 255, 20, 50} << false << 0.0f << 1.0f << 0.0f
                            << 1.0f << 1.0f << 1.0f;
    // The same window for the model in the main view: half-width 127.5, upper 254.5/255.
    QTest::newRow("modelo en vista principal") << ValoresAjuste{10, 50, 127, 255, 20, 50} << true << 0.0f
                                               << 1.0f << 0.0f << float(254.5 / 255.0) << 1.0f << 1.0f;
    // Brightness is (30 - 10) / 10 = 2, contrast 0 gives a flat slope, and the window is 100 plus
    // and minus the full 20, so 80 to 120. Opacity is 100 / 20 = 5 and gamma 100 / 50 = 2.
    QTest::newRow("contraste 0") << ValoresAjuste{30, 0, 100, 20, 100, 100} << false << 2.0f << 0.0f
                                 << float(80 / 255.0) << float(120 / 255.0) << 5.0f << 2.0f;
    // With the half-width flag the same 20 gives 100 plus and minus 10, so 90 to 110. Contrast 75
    // is an angle of 1.5 times 45 degrees, brightness 0 gives -1 and opacity 0 gives 0.
    QTest::newRow("ventana media estrecha") << ValoresAjuste{0, 75, 100, 20, 0, 25} << true << -1.0f
                                           << float(std::tan(1.5 * 3.14159 / 4)) << float(90 / 255.0)
                                           << float(110 / 255.0) << 0.0f << 0.5f;
    // The edges are 240 and 260; the upper one is cut to 255, that is 1.0.
    QTest::newRow("ventana sobre 255") << ValoresAjuste{10, 50, 250, 10, 20, 50} << false << 0.0f << 1.0f
                                       << float(240 / 255.0) << 1.0f << 1.0f << 1.0f;
}

void TestAjustesVista::uniformes()
{
    QFETCH(ValoresAjuste, v);
    QFETCH(bool, media);
    const UniformesVolumen u = CalcularUniformes(v, media);
    QFETCH(float, brillo);
    QFETCH(float, tg);
    QFETCH(float, desde);
    QFETCH(float, hasta);
    QFETCH(float, transparencia);
    QFETCH(float, gama);
    QVERIFY(std::fabs(u.brillo - brillo) < 1e-6f);
    // This tolerance is wider than the others because the slope at contrast 50 uses 3.14159 for pi
    // and falls about 1.3e-6 short of the expected 1.0.
    QVERIFY2(std::fabs(u.tg_contraste - tg) < 1e-5f, qPrintable(QString::number(u.tg_contraste)));
    QVERIFY2(std::fabs(u.desde_ventana - desde) < 1e-6f, qPrintable(QString::number(u.desde_ventana)));
    QVERIFY2(std::fabs(u.hasta_ventana - hasta) < 1e-6f, qPrintable(QString::number(u.hasta_ventana)));
    QVERIFY(std::fabs(u.transparencia - transparencia) < 1e-6f);
    QVERIFY(std::fabs(u.gama - gama) < 1e-6f);
    // cte_gama normalises the curve: cte_gama * (255 v)^gama is 255 at v = 1.
    QVERIFY2(std::fabs(u.cte_gama * std::pow(255.0f, u.gama) - 255.0f) < 1e-3f,
             qPrintable(QString::number(u.cte_gama)));
}

void TestAjustesVista::uniformesValoresExtremos()
{
    // Contrast 100 is steep but finite; ints at their limits neither overflow nor give NaN.
    const UniformesVolumen c100 = CalcularUniformes(10, 100, 127, 255, 20, 50, false);
    // Contrast 100 is an angle of 2 * 3.14159 / 4, just short of a right angle, so the tangent is
    // very large but still finite.
    QVERIFY(std::isfinite(c100.tg_contraste) && c100.tg_contraste > 1e4f);
    // Position minus width is INT_MAX - INT_MIN here, which does not fit an int: the window edges
    // have to be worked out in a wider type before they are cut to 0..1.
    const UniformesVolumen u = CalcularUniformes(INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, true);
    QVERIFY(!std::isnan(u.desde_ventana) && !std::isnan(u.hasta_ventana) && !std::isnan(u.cte_gama));
    QVERIFY(u.hasta_ventana <= 1.0f && u.desde_ventana >= 0.0f);
}

void TestAjustesVista::curva_data()
{
    QTest::addColumn<ValoresAjuste>("v");
    QTest::addColumn<bool>("media");
    // The factor on the opacity's exponent for slabs thinner than a voxel. The expected opacity is
    // 1 - exp(-2 * opacity * correction * value), with the opacity uniform of CalcularUniformes.
    QTest::addColumn<float>("correccion");
    QTest::addColumn<bool>("complemento");
    QTest::addColumn<int>("nivel");
    QTest::addColumn<float>("valor");
    QTest::addColumn<float>("alfa");

    const ValoresAjuste neutro{10, 50, 127, 255, 20, 50};
    // v = g, opacity 1 - exp(-2 v).
    QTest::newRow("neutral") << neutro << false << 1.0f << false << 51 << 0.2f << float(1 - std::exp(-0.4));
    // The tint scales the colour alone: value 0.2 gives 0.2, 0.17 and 0.09, and the opacity equals
    // that of the neutral row.
    QTest::newRow("complement tint") << neutro << false << 1.0f << true << 51 << 0.2f << float(1 - std::exp(-0.4));
    // Gamma 2: (255 g)^2 / 255^2; gamma 0.5: sqrt(g).
    QTest::newRow("gamma 2") << ValoresAjuste{10, 50, 127, 255, 20, 100} << false << 1.0f << false << 51 << 0.04f
                             << float(1 - std::exp(-0.08));
    QTest::newRow("gamma 0.5") << ValoresAjuste{10, 50, 127, 255, 20, 25} << false << 1.0f << false << 51
                               << float(std::sqrt(0.2)) << float(1 - std::exp(-2 * std::sqrt(0.2)));
    // Window 80..120: a quarter in at 90, nothing at its floor, saturated above it.
    const ValoresAjuste ventana{10, 50, 100, 20, 20, 50};
    // Level 90 lies (90 - 80) / (120 - 80) = 0.25 into the window, and the opacity exponent is -2
    // * 0.25 = -0.5.
    QTest::newRow("window inside") << ventana << false << 1.0f << false << 90 << 0.25f << float(1 - std::exp(-0.5));
    QTest::newRow("window floor") << ventana << false << 1.0f << false << 80 << 0.0f << 0.0f;
    QTest::newRow("window above") << ventana << false << 1.0f << false << 130 << 1.0f << float(1 - std::exp(-2.0));
    // The model's half window in the main view: 0..254.5.
    QTest::newRow("half window") << neutro << true << 1.0f << false << 200 << float(200 / 254.5)
                                 << float(1 - std::exp(-2 * 200 / 254.5));
    // Contrast 75: slope tan(67.5 degrees) about mid grey.
    const double tg = std::tan(1.5 * 3.14159 / 4);
    // Level 153 is 0.6, so 0.1 above mid grey; the slope of about 2.414 turns that into 0.5 +
    // 0.241 = 0.741.
    QTest::newRow("contrast") << ValoresAjuste{10, 75, 127, 255, 20, 50} << false << 1.0f << false << 153
                              << float(0.1 * tg + 0.5) << float(1 - std::exp(-2 * (0.1 * tg + 0.5)));
    // Brightness 30 lifts level 0 to 0.1: it is drawn.
    QTest::newRow("brightness lifts black") << ValoresAjuste{30, 50, 127, 255, 20, 50} << false << 1.0f << false << 0
                                            << 0.1f << float(1 - std::exp(-0.2));
    // Opacity 100 (5) through slabs a quarter voxel apart.
    QTest::newRow("thin slabs") << ValoresAjuste{10, 50, 127, 255, 100, 50} << false << 0.25f << false << 102
                                << 0.4f << float(1 - std::exp(-1.0));
    // The faint opacity of very thin slabs is kept, not rounded away.
    QTest::newRow("faint opacity") << neutro << false << 0.001f << false << 3 << float(3 / 255.0)
                                   << float(1 - std::exp(-2 * 0.001 * 3 / 255.0));
}

// Runs both steps in a row, the uniforms from the six settings and then the table from the
// uniforms, so a failure here with uniformes passing points to CurvaVolumen.
void TestAjustesVista::curva()
{
    QFETCH(ValoresAjuste, v);
    QFETCH(bool, media);
    QFETCH(float, correccion);
    QFETCH(bool, complemento);
    QFETCH(int, nivel);
    QFETCH(float, valor);
    QFETCH(float, alfa);
    const float gris[3] = {1.0f, 1.0f, 1.0f}, tinte[3] = {1.0f, 0.85f, 0.45f};
    const float* color = complemento ? tinte : gris;
    // One row per grey level: three colour channels, then the opacity.
    float tabla[CTD_NIVELES_CURVA][4];
    CurvaVolumen(CalcularUniformes(v, media), correccion, color, tabla);
    const float* t = tabla[nivel];
    for (int k = 0; k < 3; ++k)
        QVERIFY2(std::fabs(t[k] - valor * color[k]) < 2e-5f, qPrintable(QStringLiteral("%1: %2").arg(k).arg(t[k])));
    // Relative: a faint opacity must not round to another or to zero. (Contrast 50 is a slope
    // of tan(3.14159/4), a hair under 1: black comes out 7e-7.)
    QVERIFY2(alfa == 0.0f ? t[3] < 1e-5f : std::fabs(t[3] / alfa - 1.0f) < 1e-4f,
             qPrintable(QString::number(double(t[3]), 'g', 9)));
}

// Covers the ranges of the whole table, where curva checks single levels.
void TestAjustesVista::curvaValoresExtremos()
{
    // The steepest contrast and ints at their limits still give colours and opacities in 0..1
    // (no NaN reaches the shader); with a positive slope the curve never falls.
    const float gris[3] = {1.0f, 1.0f, 1.0f};
    float tabla[CTD_NIVELES_CURVA][4];
    // The steepest slope, integer limits in all six settings, and a huge gamma on its own, where
    // powers can overflow to infinity or vanish to zero.
    for (const UniformesVolumen& u : {CalcularUniformes(10, 100, 127, 255, 20, 50, false),
                                      CalcularUniformes(INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, true),
                                      CalcularUniformes(10, 60, 127, 255, 20, INT_MAX, false)}) {
        CurvaVolumen(u, 1.0f, gris, tabla);
        for (int n = 0; n < CTD_NIVELES_CURVA; ++n)
            for (int k = 0; k < 4; ++k)
                QVERIFY2(tabla[n][k] >= 0.0f && tabla[n][k] <= 1.0f,
                         qPrintable(QStringLiteral("level %1, channel %2: %3").arg(n).arg(k).arg(tabla[n][k])));
    }
    // Contrast 60 gives a positive slope and gamma 70 an exponent of 1.4, so colour and opacity
    // may stay level but not drop. With the grey tint, channel 0 stands for all three colours.
    CurvaVolumen(CalcularUniformes(10, 60, 127, 255, 20, 70, false), 1.0f, gris, tabla);
    for (int n = 1; n < CTD_NIVELES_CURVA; ++n)
        QVERIFY(tabla[n][0] >= tabla[n - 1][0] && tabla[n][3] >= tabla[n - 1][3]);
}

void TestAjustesVista::reinicio()
{
    // Starts from values unlike the defaults, so a member the reset forgets shows up.
    AjustesVista a = AjustesDistintos();
    ReiniciarAjustesVista(&a);
    QCOMPARE(ValoresPaciente(a), (ValoresAjuste{25, 65, 127, 255, 50, 50}));
    QCOMPARE(ValoresModelo(a), (ValoresAjuste{15, 65, 127, 255, 50, 50}));
    QCOMPARE(a.transparencia_contorno, 50);
    QCOMPARE(a.transparencia_nervios, 100);
    // The user copies and the option are not part of the reset.
    QCOMPARE(ValoresModeloUsuario(a), (ValoresAjuste{21, 22, 23, 24, 25, 26}));
    QCOMPARE(a.opcion_visualizacion, 3);
    // A new record starts from the reset values.
    const AjustesVista nuevo;
    // Compared with the record just reset: the member defaults and ReiniciarAjustesVista have to
    // be changed together.
    QCOMPARE(ValoresPaciente(nuevo), ValoresPaciente(a));
    QCOMPARE(ValoresModelo(nuevo), ValoresModelo(a));
}

// ---------------------------------------------------------------------------------------

void TestAjustesVista::leerPreset_data()
{
    // usable is the reader's return value and con_aviso whether it leaves a log line. Usable with
    // a log line means one value was replaced or dropped; in these rows an unusable text is logged
    // too. A bar of -1 means absent.
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("con_aviso");
    QTest::addColumn<bool>("tiene_opcion");
    QTest::addColumn<int>("opcion");
    QTest::addColumn<int>("barra");

    // The numbers run from 1 to 14, so a value read from the wrong place shows.
    QTest::newRow("completo") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n2\n") << true << false << true << 2 << -1;
    // Line 5, the view's bar: 0 or 1; anything else counts as absent and is logged.
    QTest::newRow("barra desplegada") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n2\n1\n") << true << false
                                      << true << 2 << 1;
    QTest::newRow("barra plegada CRLF") << QByteArray("1 2 3 4 5 6\r\n7 8 9 10 11 12\r\n13 14\r\n3\r\n0\r\n")
                                        << true << false << true << 3 << 0;
    QTest::newRow("barra 2") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n2\n2\n") << true << true << true << 2
                             << -1;
    QTest::newRow("barra no numerica") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n4\nx\n") << true << true
                                       << true << 4 << -1;
    QTest::newRow("barra tras opcion 7") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n7\n1\n") << true << true
                                         << true << 0 << 1;
    QTest::newRow("sin linea 4") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n") << true << false << false << 0 << -1;
    QTest::newRow("sin salto final") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14") << true << false << false << 0 << -1;
    QTest::newRow("CRLF") << QByteArray("1 2 3 4 5 6\r\n7 8 9 10 11 12\r\n13 14\r\n4\r\n") << true << false << true << 4 << -1;
    // Numbers are separated by any white space, so line breaks do not count: the fifteenth number
    // is the option wherever it stands.
    QTest::newRow("una sola linea") << QByteArray("1 2 3 4 5 6 7 8 9 10 11 12 13 14 1") << true << false << true << 1 << -1;
    // A number out of range still counts as an option given, with the value 0. Text that is no
    // number, as in the row with xyz below, counts as no option at all.
    QTest::newRow("opcion 7") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n7\n") << true << true << true << 0 << -1;
    QTest::newRow("opcion negativa") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n-1\n") << true << true << true << 0 << -1;
    QTest::newRow("linea 4 no numerica") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\nxyz\n") << true << true << false << 0 << -1;
    // Thirteen numbers are one too few. The first fourteen are required; only the option and the
    // bar may be missing.
    QTest::newRow("linea 3 corta") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13\n") << false << true << false << 0 << -1;
    QTest::newRow("letras en linea 1") << QByteArray("1 2 x 4 5 6\n7 8 9 10 11 12\n13 14\n") << false << true << false << 0 << -1;
    QTest::newRow("vacio") << QByteArray() << false << true << false << 0 << -1;
    // The text after the blanks would be valid by itself, so only the length limit can refuse it.
    QTest::newRow("demasiado largo")
        << (QByteArray(LARGO_MAXIMO_PRESET, ' ') + "1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n") << false << true << false << 0 << -1;
}

void TestAjustesVista::leerPreset()
{
    QFETCH(QByteArray, texto);
    QFETCH(bool, usable);
    QFETCH(bool, con_aviso);
    PresetAju p;
    p.transparencia_nervios = -77; // marks an untouched record
    // Filled beforehand: a reader that succeeds without clearing the old message fails the check
    // on con_aviso.
    QByteArray aviso = "anterior";
    QCOMPARE(LeerPresetAju(texto, &p, &aviso), usable);
    QCOMPARE(!aviso.isEmpty(), con_aviso);
    if (!usable) {
        // A refused text must leave the record alone, so the caller can go on with the values it
        // had.
        QCOMPARE(p.transparencia_nervios, -77);
        return;
    }
    QCOMPARE(p.paciente, (ValoresAjuste{1, 2, 3, 4, 5, 6}));
    QCOMPARE(p.modelo, (ValoresAjuste{7, 8, 9, 10, 11, 12}));
    QCOMPARE(p.transparencia_contorno, 13);
    QCOMPARE(p.transparencia_nervios, 14);
    QTEST(p.tiene_opcion, "tiene_opcion");
    QTEST(p.opcion, "opcion");
    QTEST(p.barra, "barra");
}

void TestAjustesVista::escribirPreset()
{
    PresetAju p;
    QByteArray aviso;
    QVERIFY(LeerPresetAju(kInicial, &p, &aviso));
    // Reading and writing back gives the same bytes, option line included.
    QCOMPARE(EscribirPresetAju(p), kInicial);
    p.tiene_opcion = false;
    p.paciente[AJ_BRILLO] = -5;
    QCOMPARE(EscribirPresetAju(p), QByteArray("-5 65 127 255 50 50\n15 65 127 255 50 50\n50 100\n"));
    // Values beyond the panel's ranges are kept as they are; beyond int they saturate.
    QVERIFY(LeerPresetAju("300 -2 999 0 0 0 0 0 0 0 0 99999999999\n0 0\n", &p, &aviso));
    QCOMPARE(p.paciente, (ValoresAjuste{300, -2, 999, 0, 0, 0}));
    // The twelfth number, 99999999999, is the model's gamma; it stops at INT_MAX instead of
    // wrapping round.
    QCOMPARE(p.modelo[AJ_GAMA], INT_MAX);
}

void TestAjustesVista::presetElemento()
{
    // An element preset is a single line of six numbers, with no opacities, option or bar after
    // it.
    ValoresAjuste v{};
    QByteArray aviso;
    QVERIFY(LeerPresetElemento("15 65 90 90 40 50\n", &v, &aviso));
    QVERIFY(aviso.isEmpty());
    QCOMPARE(v, (ValoresAjuste{15, 65, 90, 90, 40, 50}));
    QCOMPARE(EscribirPresetElemento(v), QByteArray("15 65 90 90 40 50\n"));
    QVERIFY(!LeerPresetElemento("15 65 90 90 40\n", &v, &aviso));
    QVERIFY(!aviso.isEmpty());
    // The five-number text was refused, so the six values read before are still there whole.
    QCOMPARE(v, (ValoresAjuste{15, 65, 90, 90, 40, 50}));
}

void TestAjustesVista::archivoPreset()
{
    CarpetaPrueba dir;
    QVERIFY(dir.isValid());
    PresetAju p;
    QByteArray aviso = "anterior";

    // Missing: false and no log line (the caller decides what to say).
    QVERIFY(!LeerArchivoPreset(QFile::encodeName(dir.filePath("no_existe.aju")), &p, &aviso));
    // The old message is cleared even though the read failed, so false with an empty message tells
    // a missing file from a bad one.
    QVERIFY(aviso.isEmpty());
    // An empty path is handled like a missing file. The path functions return one for a view or
    // option that has no preset, so their result can be passed on unchecked.
    QVERIFY(!LeerArchivoPreset(QByteArray(), &p, &aviso));

    // Option 9 is out of range but the file stays usable: the option becomes 0, and the log line
    // opens with the path so that the file can be found.
    const QByteArray ok = QFile::encodeName(dir.escribir("ok.aju", "1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n9\n"));
    QVERIFY(LeerArchivoPreset(ok, &p, &aviso));
    QCOMPARE(p.opcion, 0);
    QVERIFY2(aviso.startsWith(ok) && aviso.contains("9"), aviso.constData());

    // A long file is refused without reading it all.
    const QByteArray largo = QFile::encodeName(dir.escribir("largo.aju", QByteArray(1 << 20, '7')));
    QVERIFY(!LeerArchivoPreset(largo, &p, &aviso));
    QVERIFY(aviso.startsWith(largo));

    ValoresAjuste v{};
    const QByteArray elem = QFile::encodeName(dir.escribir("e.aju", "1 2 3 4 5 6\n"));
    QVERIFY(LeerArchivoPresetElemento(elem, &v, &aviso));
    QCOMPARE(v, (ValoresAjuste{1, 2, 3, 4, 5, 6}));
    // Unlike the full preset above, only the return value is checked here for a missing file.
    QVERIFY(!LeerArchivoPresetElemento(QFile::encodeName(dir.filePath("nada.aju")), &v, &aviso));
}

void TestAjustesVista::rutas()
{
    const QString base = QStringLiteral("/datos/cl\u00ednica");
    // The accented letter is the one byte ED, where UTF-8 would take two. The hex escape ends at
    // the n because that is no hex digit; a letter from a to f there would be swallowed by it.
    const QByteArray base8 = QByteArray("/datos/cl\xednica"); // Latin-1, not UTF-8
    QCOMPARE(RutaPresetPredefinido(base, 4, 0), base8 + "/recursos/ajustes_vista/Principal_inicial.aju");
    // View types 4, 10 and 11 share the Principal files. The file number is the option less one,
    // so options 2, 3 and 4 give vis_1, vis_2 and vis_3, and option 0 gives inicial.
    QCOMPARE(RutaPresetPredefinido(base, 10, 2), base8 + "/recursos/ajustes_vista/Principal_vis_1.aju");
    QCOMPARE(RutaPresetPredefinido(base, 11, 4), base8 + "/recursos/ajustes_vista/Principal_vis_3.aju");
    QCOMPARE(RutaPresetPredefinido(base, 5, 3), base8 + "/recursos/ajustes_vista/Panoramica_vis_2.aju");
    QCOMPARE(RutaPresetPredefinido(base, 6, 0), base8 + "/recursos/ajustes_vista/Axial_inicial.aju");
    QCOMPARE(RutaPresetPredefinido(base, 7, 0), base8 + "/recursos/ajustes_vista/Frontal_inicial.aju");
    QCOMPARE(RutaPresetPredefinido(base, 8, 0), base8 + "/recursos/ajustes_vista/Seccion_inicial.aju");
    // Option 1 is the user's own and has no built-in file; -1 and 5 lie just outside the range.
    for (int opcion : {-1, 1, 5})
        QVERIFY(RutaPresetPredefinido(base, 4, opcion).isEmpty());
    // View types without presets get an empty path, not a made-up file name.
    for (int tipo : {0, 1, 2, 3, 9, 12})
        QVERIFY(RutaPresetPredefinido(base, tipo, 0).isEmpty());

    // The project folder is already in bytes and is used as it stands. It must end in a slash,
    // because the file name is simply appended.
    const QByteArray proyecto = "/p/caso\xf1/";
    QCOMPARE(RutaPresetUsuario(proyecto, 8), proyecto + "Seccion.aju");
    QCOMPARE(NombrePresetUsuario(7), QByteArray("Frontal.aju"));
    QVERIFY(RutaPresetUsuario(proyecto, 2).isEmpty());

    // Mode 1 is acrylic and mode 2 plaster, each with a second file for the contour; modes 0 and 3
    // have none.
    QCOMPARE(RutaPresetElemento(base, 1, false), base8 + "/recursos/ajustes_vista/Elemento_Acrilico.aju");
    QCOMPARE(RutaPresetElemento(base, 1, true), base8 + "/recursos/ajustes_vista/Elemento_Acrilico_contorno.aju");
    QCOMPARE(RutaPresetElemento(base, 2, false), base8 + "/recursos/ajustes_vista/Elemento_Yeso.aju");
    QCOMPARE(RutaPresetElemento(base, 2, true), base8 + "/recursos/ajustes_vista/Elemento_Yeso_contorno.aju");
    QVERIFY(RutaPresetElemento(base, 0, false).isEmpty());
    QVERIFY(RutaPresetElemento(base, 3, true).isEmpty());
}

// ---------------------------------------------------------------------------------------

void TestAjustesVista::cargaUsuario()
{
    PresetAju p;
    QByteArray aviso;
    // Not one of these numbers occurs in AjustesDistintos, so a value that was not loaded is told
    // apart from one that was.
    QVERIFY(LeerPresetAju("31 32 33 34 35 36\n41 42 43 44 45 46\n51 52\n4\n", &p, &aviso));

    // Project load (negative option): every value, the nerve opacity included, and the file's option.
    AjustesVista a = AjustesDistintos();
    // The return value is the option the load goes on with; here it is the 4 of the file, which
    // also lands in the record.
    QCOMPARE(AplicarPresetUsuario(&a, &p, -1), 4);
    QCOMPARE(ValoresPaciente(a), (ValoresAjuste{31, 32, 33, 34, 35, 36}));
    QCOMPARE(ValoresModelo(a), (ValoresAjuste{41, 42, 43, 44, 45, 46}));
    QCOMPARE(a.transparencia_contorno, 51);
    QCOMPARE(a.transparencia_nervios, 52);
    QCOMPARE(a.opcion_visualizacion, 4);
    // The user copies of the model are not part of what a load fills in.
    QCOMPARE(ValoresModeloUsuario(a), (ValoresAjuste{21, 22, 23, 24, 25, 26}));

    // Without line 4 the option becomes 0; an explicit user option is kept as the result.
    p.tiene_opcion = false;
    a = AjustesDistintos();
    QCOMPARE(AplicarPresetUsuario(&a, &p, -1), 0);
    QCOMPARE(a.opcion_visualizacion, 0);
    a = AjustesDistintos();
    QCOMPARE(AplicarPresetUsuario(&a, &p, 1), 1);
    // The return value and the record are separate results: the asked option 1 comes back while
    // the record holds 0, as the preset has no option.
    QCOMPARE(a.opcion_visualizacion, 0);

    // Missing user preset: nothing changes and the load goes on with the default preset.
    a = AjustesDistintos();
    // A null preset stands for a file that could not be read. The result is 0, the default preset,
    // but the record keeps its option 3.
    QCOMPARE(AplicarPresetUsuario(&a, nullptr, -1), 0);
    QCOMPARE(ValoresPaciente(a), ValoresPaciente(AjustesDistintos()));
    QCOMPARE(a.opcion_visualizacion, 3);
}

void TestAjustesVista::cargaPredefinida()
{
    // "Visualizacion 2": only the patient values and the option change; the model opacity takes
    // the contour opacity.
    PresetAju p;
    QByteArray aviso;
    QVERIFY(LeerPresetAju("31 32 33 34 35 36\n41 42 43 44 45 46\n51 52\n3\n", &p, &aviso));
    AjustesVista a = AjustesDistintos();
    a.opcion_visualizacion = 0;
    AplicarPresetPredefinido(&a, p);
    QCOMPARE(ValoresPaciente(a), (ValoresAjuste{31, 32, 33, 34, 35, 36}));
    // Five of the model's values stay. The opacity goes from 15 to 70, the contour opacity the
    // record already had, and not to the preset's 51.
    QCOMPARE(ValoresModelo(a), (ValoresAjuste{11, 12, 13, 14, 70, 16}));
    QCOMPARE(a.transparencia_contorno, 70);
    QCOMPARE(a.transparencia_nervios, 80);
    QCOMPARE(ValoresModeloUsuario(a), (ValoresAjuste{21, 22, 23, 24, 25, 26}));
    QCOMPARE(a.opcion_visualizacion, 3);

    // Without line 4 the option stays.
    p.tiene_opcion = false;
    a = AjustesDistintos();
    // With no option in the preset, nothing overwrites this 2.
    a.opcion_visualizacion = 2;
    AplicarPresetPredefinido(&a, p);
    QCOMPARE(a.opcion_visualizacion, 2);

    // Option 1 is left out because it stands for the user's own values; -1 and 5 test both ends of
    // the range.
    QVERIFY(EsOpcionPredefinida(0) && EsOpcionPredefinida(2) && EsOpcionPredefinida(4));
    QVERIFY(!EsOpcionPredefinida(1) && !EsOpcionPredefinida(-1) && !EsOpcionPredefinida(5));
}

void TestAjustesVista::guardadoUsuario()
{
    PresetAju vis1;
    QByteArray aviso;
    // The 99s, 98 and 97 must not appear in the saved text: only the patient line of a built-in
    // preset is used in a save.
    QVERIFY(LeerPresetAju("20 70 170 85 50 60\n99 99 99 99 99 99\n98 97\n2\n", &vis1, &aviso));
    const AjustesVista a = AjustesDistintos();

    // Saving while "Visualizacion 1" shows: its patient values, the user copies of the model,
    // the model opacity and the nerve opacity, and 2 on line 4.
    QCOMPARE(BytesPresetUsuario(a, 2, &vis1),
             QByteArray("20 70 170 85 50 60\n21 22 23 24 25 26\n15 80\n2\n"));
    // The user option writes the values on screen and ignores a built-in record.
    QCOMPARE(BytesPresetUsuario(a, 1, &vis1), QByteArray("1 2 3 4 5 6\n21 22 23 24 25 26\n15 80\n1\n"));
    // A built-in preset that could not be read leaves the values on screen.
    QCOMPARE(BytesPresetUsuario(a, 0, nullptr), QByteArray("1 2 3 4 5 6\n21 22 23 24 25 26\n15 80\n0\n"));
    // The view's bar goes on line 5; a reader of lines 1 to 4 gets the same preset from it.
    const QByteArray con_barra = BytesPresetUsuario(a, 2, &vis1, 0);
    QCOMPARE(con_barra, QByteArray("20 70 170 85 50 60\n21 22 23 24 25 26\n15 80\n2\n0\n"));
    QCOMPARE(BytesPresetUsuario(a, 1, &vis1, 1), QByteArray("1 2 3 4 5 6\n21 22 23 24 25 26\n15 80\n1\n1\n"));
    PresetAju leido;
    QVERIFY(LeerPresetAju(con_barra, &leido, &aviso));
    QVERIFY(aviso.isEmpty());
    QCOMPARE(leido.barra, 0);
    QCOMPARE(EscribirPresetAju(leido), con_barra);
    // Dropping the option drops the bar with it, although the bar is still 0 in the record.
    // Written alone it would stand in the option's place and be read back as one.
    leido.tiene_opcion = false;
    QCOMPARE(EscribirPresetAju(leido), QByteArray("20 70 170 85 50 60\n21 22 23 24 25 26\n15 80\n"));
}

void TestAjustesVista::guardadoYRecargaConservaNervios()
{
    // What a save writes comes back on the next project load, the nerve opacity included.
    AjustesVista a = AjustesDistintos();
    // Unlike both the 80 of the record and the reset value 100 that the new record starts with, so
    // only the file can supply it.
    a.transparencia_nervios = 35;
    const QByteArray bytes = BytesPresetUsuario(a, 1, nullptr);
    PresetAju p;
    QByteArray aviso;
    QVERIFY(LeerPresetAju(bytes, &p, &aviso));
    AjustesVista b;
    QCOMPARE(AplicarPresetUsuario(&b, &p, -1), 1);
    QCOMPARE(b.transparencia_nervios, 35);
    QCOMPARE(ValoresPaciente(b), ValoresPaciente(a));
    // The trip is not symmetrical: the user copies are written, and the load puts them into the
    // model values on screen.
    QCOMPARE(ValoresModelo(b), ValoresModeloUsuario(a));
    // The model opacity comes back as the contour opacity. AplicarPresetPredefinido later copies
    // the contour opacity into the model's, so the saved opacity returns to the model when a
    // built-in preset follows.
    QCOMPARE(b.transparencia_contorno, a.transparencia_modelo);
}

void TestAjustesVista::aplicarElemento()
{
    AjustesVista a = AjustesDistintos();
    AplicarPresetElemento(&a, {15, 70, 150, 80, 60, 50});
    QCOMPARE(ValoresModelo(a), (ValoresAjuste{15, 70, 150, 80, 60, 50}));
    // The preset's opacity of 60 goes to two places, the model's opacity and the contour's, which
    // keeps the two equal.
    QCOMPARE(a.transparencia_contorno, 60);
    QCOMPARE(ValoresPaciente(a), ValoresPaciente(AjustesDistintos()));
    QCOMPARE(ValoresModeloUsuario(a), ValoresModeloUsuario(AjustesDistintos()));
}

// ---------------------------------------------------------------------------------------

void TestAjustesVista::setters_data()
{
    // cual is the index of the setting, tipo the view type, and objeto the target: 1 patient, 2
    // model, 3 contour. activos tells a change by the user from one made by the program.
    QTest::addColumn<int>("cual");
    QTest::addColumn<int>("valor");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("objeto");
    QTest::addColumn<bool>("activos");
    QTest::addColumn<int>("opcion");
    // Expected: flags, option after, patient / model / user copy of the value after.
    QTest::addColumn<bool>("marcar");
    QTest::addColumn<bool>("cambio");
    QTest::addColumn<bool>("campo");
    QTest::addColumn<int>("opcion_fin");
    QTest::addColumn<int>("paciente_fin");
    QTest::addColumn<int>("modelo_fin");
    QTest::addColumn<int>("usuario_fin");

    // AjustesDistintos: patient 1..6, model 11..16, user copies 21..26.
    QTest::newRow("brillo con opcion predefinida pasa a usuario")
        << int(AJ_BRILLO) << 40 << 4 << 1 << true << 2 << true << true << true << 1 << 40 << 11 << 21;
    // With the controls inactive the value changes but option 2 stays, so a program that fills in
    // the sliders does not turn a built-in option into the user's.
    QTest::newRow("movido por el programa no cambia la opcion")
        << int(AJ_BRILLO) << 40 << 5 << 1 << false << 2 << false << true << true << 2 << 40 << 11 << 21;
    // View type 1 takes the value, yet it neither switches the option nor asks for its field to be
    // updated, even with active controls.
    QTest::newRow("vista de area sin panel")
        << int(AJ_BRILLO) << 40 << 1 << 1 << true << 0 << false << true << false << 0 << 40 << 11 << 21;
    // The option goes from 0 to 1 in the same call and the copy follows. The switch has to come
    // before the copy is decided, or the user's first change would be lost from it.
    QTest::newRow("modelo al pasar a usuario guarda la copia")
        << int(AJ_GAMA) << 90 << 8 << 2 << true << 0 << true << true << true << 1 << 6 << 90 << 90;
    // The option stays 0, so the model on screen takes 90 while the user copy keeps its 26.
    QTest::newRow("modelo sin opcion de usuario no toca la copia")
        << int(AJ_GAMA) << 90 << 8 << 2 << false << 0 << false << true << true << 0 << 6 << 90 << 26;
    // Moving a control with the contour selected still switches to the user option, though none of
    // the three sets takes the value.
    QTest::newRow("contorno no cambia valores")
        << int(AJ_CONTRASTE) << 90 << 8 << 3 << true << 0 << true << false << true << 1 << 2 << 12 << 22;
    // The patient's window position is already 3 and the option already 1, so there is nothing to
    // mark or redraw; only the field is still updated.
    QTest::newRow("mismo valor")
        << int(AJ_POS_VENTANA) << 3 << 6 << 1 << true << 1 << false << false << true << 1 << 3 << 13 << 23;
    // No switch is marked because option 1 was already set, and that is enough for the copy to
    // follow the model.
    QTest::newRow("ancho del modelo en opcion de usuario")
        << int(AJ_ANCHO_VENTANA) << 200 << 4 << 2 << true << 1 << false << true << true << 1 << 4 << 200 << 200;
}

void TestAjustesVista::setters()
{
    QFETCH(int, cual);
    QFETCH(int, valor);
    QFETCH(int, tipo);
    QFETCH(int, objeto);
    QFETCH(bool, activos);
    QFETCH(int, opcion);
    AjustesVista a = AjustesDistintos();
    a.opcion_visualizacion = opcion;
    const EfectoSetter e = AplicarValorAjuste(&a, IndiceAjuste(cual), valor, tipo, objeto, activos);
    // QTEST compares with the column of the given name in the current row, so these names are tied
    // to those in setters_data.
    QTEST(e.marcar_opcion_usuario, "marcar");
    QTEST(e.cambio, "cambio");
    QTEST(e.actualizar_campo, "campo");
    QTEST(a.opcion_visualizacion, "opcion_fin");
    QTEST(ValoresPaciente(a)[cual], "paciente_fin");
    QTEST(ValoresModelo(a)[cual], "modelo_fin");
    QTEST(ValoresModeloUsuario(a)[cual], "usuario_fin");
    // Nothing else moves.
    AjustesVista b = AjustesDistintos();
    // The other five settings are compared with a fresh record in all three sets, which catches a
    // write to a neighbouring index.
    for (int i = 0; i < 6; ++i) {
        if (i == cual)
            continue;
        QCOMPARE(ValoresPaciente(a)[i], ValoresPaciente(b)[i]);
        QCOMPARE(ValoresModelo(a)[i], ValoresModelo(b)[i]);
        QCOMPARE(ValoresModeloUsuario(a)[i], ValoresModeloUsuario(b)[i]);
    }
}

void TestAjustesVista::settersBarra()
{
    AjustesVista a = AjustesDistintos();
    // These setters return whether the value changed: 15 is already the model's opacity, so the
    // first call is false.
    QVERIFY(!FijarTransparenciaProtesis(&a, 15));
    QVERIFY(FijarTransparenciaProtesis(&a, 30));
    QCOMPARE(a.transparencia_modelo, 30);
    QCOMPARE(a.transparencia_modelo_usuario, 25); // option 3: the copy stays
    a.opcion_visualizacion = 1;
    QVERIFY(FijarTransparenciaProtesis(&a, 31));
    // With option 1 the user copy follows the model's opacity, as it does in AplicarValorAjuste.
    QCOMPARE(a.transparencia_modelo_usuario, 31);

    QVERIFY(!FijarTransparenciaPaciente(&a, 5));
    QVERIFY(FijarTransparenciaPaciente(&a, 9));
    QCOMPARE(a.transparencia_paciente, 9);
    QVERIFY(!FijarTransparenciaNervios(&a, 80));
    // Zero is an ordinary opacity and is stored, not taken as a missing value.
    QVERIFY(FijarTransparenciaNervios(&a, 0));
    QCOMPARE(a.transparencia_nervios, 0);
}

// ---------------------------------------------------------------------------------------

void TestAjustesVista::cajaEnmarcada_data()
{
    // The two arrays are laid out differently: the limits go axis by axis with the maximum first,
    // the box gives its three minima and then its three maxima.
    QTest::addColumn<QVector<float>>("limites"); // 0 x max, 1 x min, 2 y max, 3 y min, 4 z max, 5 z min
    QTest::addColumn<QVector<float>>("caja");    // xmin, ymin, zmin, xmax, ymax, zmax
    QTest::addColumn<int>("nf");
    QTest::addColumn<int>("nc");
    QTest::addColumn<int>("nr");
    QTest::addColumn<qlonglong>("filas");
    QTest::addColumn<qlonglong>("columnas");
    QTest::addColumn<qlonglong>("rodajas");
    QTest::addColumn<bool>("bajo");

    const QVector<float> todo{1, -1, 1, -1, 1, -1, 0};
    const QVector<float> cubo{-1, -1, -1, 1, 1, 1};
    // 209 * 139 * 1549 = 44,999,999, one below the limit of 45,000,000. The next row is 400 * 450
    // * 250, the limit itself, and no longer counts as under it.
    QTest::newRow("un voxel menos que el limite") << todo << cubo << 209 << 139 << 1549 << 209LL << 139LL << 1549LL << true;
    QTest::newRow("exactamente el limite") << todo << cubo << 400 << 450 << 250 << 400LL << 450LL << 250LL << false;
    // Half of x and half of y are framed: 501 * 0.5 = 250.5 is cut to 250 on each of the two axes
    // before multiplying, and z stays whole.
    QTest::newRow("truncado por eje") << QVector<float>{0.5f, -0.5f, 1, 0, 1, -1, 0} << cubo << 501 << 501 << 301
                                      << 250LL << 250LL << 301LL << true;
    // The framed part is measured against the box's own size: x is 1 of 2, y 0.5 of 1 and z 0.25
    // of 0.5, so each count is halved.
    QTest::newRow("caja no cubica") << QVector<float>{0.5f, -0.5f, 0.25f, -0.25f, 0.125f, -0.125f, 0}
                                    << QVector<float>{-1, -0.5f, -0.25f, 1, 0.5f, 0.25f} << 400 << 500 << 250
                                    << 200LL << 250LL << 125LL << true;
    // A maximum below the minimum gives 0 columns, not a negative count, and with it no voxels at
    // all.
    QTest::newRow("limites invertidos") << QVector<float>{-1, 1, 1, -1, 1, -1, 0} << cubo << 600 << 600 << 600
                                        << 600LL << 0LL << 600LL << true;
    // The box has no height, so the row count is a division by zero; it is held at INT_MAX and the
    // result is not under the limit.
    QTest::newRow("caja degenerada") << todo << QVector<float>{-1, 0, -1, 1, 0, 1} << 600 << 600 << 600
                                     << qlonglong(INT_MAX) << 600LL << 600LL << false;
    // Three counts of INT_MAX multiply to far more than 64 bits hold, and the product must still
    // not come out negative.
    QTest::newRow("recuentos enormes") << todo << cubo << INT_MAX << INT_MAX << INT_MAX << qlonglong(INT_MAX)
                                       << qlonglong(INT_MAX) << qlonglong(INT_MAX) << false;
}

void TestAjustesVista::cajaEnmarcada()
{
    QFETCH(QVector<float>, limites);
    QFETCH(QVector<float>, caja);
    QFETCH(int, nf);
    QFETCH(int, nc);
    QFETCH(int, nr);
    QFETCH(bool, bajo);
    const CajaEnmarcada c = CalcularCajaEnmarcada(limites.constData(), caja.constData(), nf, nc, nr);
    QTEST(qlonglong(c.filas), "filas");
    QTEST(qlonglong(c.columnas), "columnas");
    QTEST(qlonglong(c.rodajas), "rodajas");
    QVERIFY(c.voxeles >= 0);
    // The exact product is compared only where all three counts are moderate, as the test's own
    // multiplication would overflow in the row of huge counts. For the rest the check above must
    // do.
    if (c.filas < 3000000 && c.columnas < 3000000 && c.rodajas < 3000000)
        QCOMPARE(qlonglong(c.voxeles), qlonglong(c.filas * c.columnas * c.rodajas));
    QCOMPARE(c.bajo_limite, bajo);
    // The background alone tells the two cases apart. The styles are compared as text, not as
    // pointers.
    QCOMPARE(QByteArray(c.estilo), QByteArray(bajo ? "background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px"
                                                   : "background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px"));
}

// ---------------------------------------------------------------------------------------

void TestAjustesVista::presetsIncluidos()
{
    // Installed as the demo script does: every committed ".aju" into <base>/recursos/ajustes_vista.
    CarpetaPrueba dir;
    QVERIFY(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("datos"));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/recursos/ajustes_vista")));
    const QDir fuente(QStringLiteral(DV_SOURCE_DIR "/resources/ajustes_vista"));
    const QStringList archivos = fuente.entryList({QStringLiteral("*.aju")}, QDir::Files);
    // Five views with four built-in options make 20 files, and two element modes with and without
    // contour make 4 more. A preset added or removed needs this number and the loops below
    // changed.
    QCOMPARE(archivos.size(), 24);
    for (const QString& a : archivos)
        QVERIFY(QFile::copy(fuente.filePath(a), base + QStringLiteral("/recursos/ajustes_vista/") + a));
    // The ranges in index order: brightness, contrast and opacity up to 100, both window values up
    // to 255, gamma up to 200. The reader itself accepts values outside them, so they are checked
    // here.
    const auto enRango = [](const ValoresAjuste& v) {
        return v[0] >= 0 && v[0] <= 100 && v[1] >= 0 && v[1] <= 100 && v[2] >= 0 && v[2] <= 255 && v[3] >= 0 &&
               v[3] <= 255 && v[4] >= 0 && v[4] <= 100 && v[5] >= 0 && v[5] <= 200;
    };
    // View types 10 and 11 are left out because they read the same files as type 4.
    for (int tipo : {4, 5, 6, 7, 8}) {
        // Option 1 is skipped, as it has no built-in file and its path would be empty.
        for (int opcion : {0, 2, 3, 4}) {
            const QByteArray ruta = RutaPresetPredefinido(base, tipo, opcion);
            PresetAju p;
            QByteArray aviso;
            QVERIFY2(LeerArchivoPreset(ruta, &p, &aviso), ruta.constData());
            // A file with a bad option or bar is still usable, so the return value alone would let
            // it pass; the empty message rules that out.
            QVERIFY2(aviso.isEmpty(), aviso.constData());
            QVERIFY2(p.tiene_opcion && p.opcion == opcion, ruta.constData());
            QVERIFY2(enRango(p.paciente) && enRango(p.modelo), ruta.constData());
            QVERIFY(p.transparencia_contorno >= 0 && p.transparencia_contorno <= 100);
            QVERIFY(p.transparencia_nervios >= 0 && p.transparencia_nervios <= 100);
            if (opcion == 0) {
                // The default preset keeps the reset state but for the patient's window.
                AjustesVista reinicio;
                ReiniciarAjustesVista(&reinicio);
                // The patient values are not compared, since the default preset is allowed a
                // window of its own.
                QCOMPARE(p.modelo, ValoresModelo(reinicio));
                QCOMPARE(p.transparencia_contorno, reinicio.transparencia_contorno);
                QCOMPARE(p.transparencia_nervios, reinicio.transparencia_nervios);
            }
        }
    }
    // Modes 1 and 2 with and without contour, the four element files; their one line has no option
    // to check.
    for (int modo : {1, 2}) {
        for (bool contorno : {false, true}) {
            const QByteArray ruta = RutaPresetElemento(base, modo, contorno);
            ValoresAjuste v{};
            QByteArray aviso;
            QVERIFY2(LeerArchivoPresetElemento(ruta, &v, &aviso), ruta.constData());
            QVERIFY2(enRango(v), ruta.constData());
            // The model pass of the main view draws only above opacity 10.
            QVERIFY(v[AJ_TRANSPARENCIA] > 10);
        }
    }
}

QTEST_GUILESS_MAIN(TestAjustesVista)
#include "test_ajustes_vista.moc"
