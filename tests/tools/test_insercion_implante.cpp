// The implant dialog's Accept checks (messages in order, acceptance, the resulting jaws) and
// the split of the table's column titles.
#include <QtTest>

#include "tools/insercion_implante.h"

// Makes the vector usable as a QVariant value, so addColumn and QFETCH can carry the expected
// message list; it has to stand at global scope before its first use.
Q_DECLARE_METATYPE(std::vector<int>)

class TestInsercionImplante : public QObject
{
    Q_OBJECT

private slots:
    void revisar_data()
    {
        QTest::addColumn<bool>("superior");
        QTest::addColumn<bool>("inferior");
        // -1 stands for no selected row; 0 is a real row and is accepted below.
        QTest::addColumn<int>("fila");
        // The planning's code answers "is it the lower jaw?": 'S' is lower, 'N' is upper, and 'I'
        // is a planning with no jaw fixed yet.
        QTest::addColumn<char>("planificacion");
        QTest::addColumn<std::vector<int>>("mensajes");
        QTest::addColumn<bool>("aceptada");
        // Here the letters mean something else: 'S' is the upper jaw and 'I' the lower. Choosing
        // the upper jaw thus gives 'S' in this column and 'N' in the next. Refused rows carry a
        // filler 'I' that revisar() does not compare.
        QTest::addColumn<char>("elegido");
        QTest::addColumn<char>("despues");

        const int sin_maxilar = TEXTO_SIN_MAXILAR, sin_implante = TEXTO_SIN_IMPLANTE,
                  opuesto = TEXTO_MAXILAR_OPUESTO;
        // Refusals leave the planning's jaw as it was.
        QTest::newRow("nada elegido: dos mensajes") << false << false << -1 << 'I'
                                                    << std::vector<int>{sin_maxilar, sin_implante} << false << 'I' << 'I';
        QTest::newRow("fila sin maxilar") << false << false << 3 << 'I' << std::vector<int>{sin_maxilar} << false << 'I'
                                          << 'I';
        // A jaw already fixed in the planning does not stand in for the missing choice: the
        // message still appears.
        QTest::newRow("fila sin maxilar, planificacion inferior")
            << false << false << 3 << 'S' << std::vector<int>{sin_maxilar} << false << 'I' << 'S';
        QTest::newRow("maxilar sin fila") << true << false << -1 << 'I' << std::vector<int>{sin_implante} << false << 'I'
                                          << 'I';
        QTest::newRow("superior contra inferior, con fila")
            << true << false << 0 << 'S' << std::vector<int>{opuesto} << false << 'I' << 'S';
        QTest::newRow("inferior contra superior, con fila")
            << false << true << 19 << 'N' << std::vector<int>{opuesto} << false << 'I' << 'N';
        // The checks do not stop at the first failure: the jaw conflict is reported first, then
        // the missing row.
        QTest::newRow("opuesto sin fila: los dos mensajes")
            << true << false << -1 << 'S' << std::vector<int>{opuesto, sin_implante} << false << 'I' << 'S';

        // Acceptance fixes the planning's jaw to the chosen one.
        QTest::newRow("planificacion nueva, superior") << true << false << 5 << 'I' << std::vector<int>{} << true << 'S'
                                                       << 'N';
        QTest::newRow("planificacion nueva, inferior") << false << true << 0 << 'I' << std::vector<int>{} << true << 'I'
                                                       << 'S';
        QTest::newRow("mismo maxilar inferior") << false << true << 7 << 'S' << std::vector<int>{} << true << 'I' << 'S';
        QTest::newRow("mismo maxilar superior") << true << false << 19 << 'N' << std::vector<int>{} << true << 'S' << 'N';
        // A code other than 'S' or 'N' raises no conflict, so 'x' acts like an undecided planning
        // and becomes 'S' for the lower jaw.
        QTest::newRow("codigo de maxilar desconocido") << false << true << 2 << 'x' << std::vector<int>{} << true << 'I'
                                                       << 'S';
    }
    void revisar()
    {
        QFETCH(bool, superior);
        QFETCH(bool, inferior);
        QFETCH(int, fila);
        QFETCH(char, planificacion);
        QFETCH(std::vector<int>, mensajes);
        QFETCH(bool, aceptada);
        QFETCH(char, elegido);
        QFETCH(char, despues);
        EleccionImplante e;
        e.superior = superior;
        e.inferior = inferior;
        e.fila_tabla = fila;
        e.maxilar_inferior = planificacion;
        const ResultadoInsercion r = RevisarInsercionImplante(e);
        // Compares the whole vector, so order and count matter as well as the ids.
        QCOMPARE(r.mensajes, mensajes);
        QCOMPARE(r.aceptada, aceptada);
        // A refusal must give -1 even when a row was selected, as with row 3 and no jaw.
        QCOMPARE(r.fila_implante_elegida, aceptada ? fila : -1);
        if (aceptada)
            QCOMPARE(r.maxilar_elegido, elegido);
        QCOMPARE(r.maxilar_inferior, despues);
    }

    // The expected titles follow from collapsing whitespace over the whole text first and
    // splitting at commas afterwards. Outer blanks vanish, but a single space beside a comma stays
    // with its title: " Marca/modelo , Diámetro " begins with "Marca/modelo ".
    void titulos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("titulos");
        QTest::newRow("castellano") << QStringLiteral(" Marca/modelo , Diámetro , Largo ")
                                    << QStringList{QStringLiteral("Marca/modelo "), QStringLiteral(" Diámetro "),
                                                   QStringLiteral(" Largo")};
        QTest::newRow("ingles") << QStringLiteral("Brand/Model , Diameter , Length")
                                << QStringList{QStringLiteral("Brand/Model "), QStringLiteral(" Diameter "),
                                               QStringLiteral(" Length")};
        // Tabs and line breaks count as whitespace: the text becomes "a b, c" before the split,
        // which leaves " c" with its space.
        QTest::newRow("tabuladores y saltos") << QStringLiteral("a\t\t b,\nc") << QStringList{QStringLiteral("a b"),
                                                                                          QStringLiteral(" c")};
        // Empty parts are kept so that later titles hold their column position: four commas give
        // five entries.
        QTest::newRow("partes vacias") << QStringLiteral(",a,,b,") << QStringList{QString(), QStringLiteral("a"), QString(),
                                                                                  QStringLiteral("b"), QString()};
        QTest::newRow("sin comas") << QStringLiteral(" uno ") << QStringList{QStringLiteral("uno")};
        // An empty text still gives one empty title, not an empty list.
        QTest::newRow("vacio") << QString() << QStringList{QString()};
    }
    void titulos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, titulos);
        QCOMPARE(TitulosColumnasImplantes(texto), titulos);
    }
};

// Runs on a QCoreApplication, so these tests need no display; widgets cannot be created here.
QTEST_GUILESS_MAIN(TestInsercionImplante)
#include "test_insercion_implante.moc"
