// Plain mesh check: open edges, boundary loops, shared and same-way edges, Euler
// characteristic, degenerate and turned-over triangles, signed volume, the warning.
#include <QtTest>

#include "guide/chequeo_malla.h"

namespace {

// Builds small meshes by hand and compares what ChequearMalla counts on them with values worked
// out on paper. The lattice tests start from Tetraedro(), change or drop a face, and read the
// resulting ChequeoMalla; one of them also passes written float positions alongside the lattice
// triangles, and the shell test uses the overload for an indexed surface. The warning tests hand a
// ChequeoMalla, either computed or filled in directly, to TextoAvisoMallaAbierta and search the
// text. The tests share no state, so they can run in any order.
PuntoRed P(int a, int b, int c)
{
    // The casts are needed because list initialization rejects narrowing from int to int16_t.
    return PuntoRed{{int16_t(a), int16_t(b), int16_t(c)}};
}

// Right tetrahedron with legs 2, wound outward: signed volume 8 / 6.
std::vector<TrianguloRed> Tetraedro()
{
    const PuntoRed o = P(0, 0, 0), x = P(2, 0, 0), y = P(0, 2, 0), z = P(0, 0, 2);
    // Each of the six edges is walked once in each direction: the first face goes from o to y, the
    // third from y to o. Tests address the last face, (x, y, z), as index 3 or through pop_back,
    // so the order of the faces matters too.
    return {{{o, y, x}}, {{o, x, z}}, {{o, z, y}}, {{x, y, z}}};
}

}  // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data. QFETCH finds a
// column by its name, and the type must match the one given to addColumn.
class TestChequeoMalla : public QObject {
    Q_OBJECT

private slots:
    void figuras_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("cerrada");
        QTest::addColumn<int>("abiertas");
        QTest::addColumn<int>("bordes");
        QTest::addColumn<int>("multiples");
        QTest::addColumn<int>("mismo_sentido");
        QTest::addColumn<int>("repetidos");
        QTest::addColumn<int>("euler");
        // Euler is vertices minus edges plus faces, here 4 - 6 + 4 = 2.
        QTest::newRow("closed tetrahedron") << 0 << true << 0 << 0 << 0 << 0 << 0 << 2;
        // The three edges of the lost face keep one triangle each and form a single loop; 4 - 6 +
        // 3 = 1.
        QTest::newRow("one face missing") << 1 << false << 3 << 1 << 0 << 0 << 0 << 1;
        QTest::newRow("one face turned") << 2 << false << 0 << 0 << 0 << 3 << 0 << 2;
        // Each edge of the doubled face now has three triangles. These count as multiple and not
        // as same-way, although the two copies run along them in the same direction; 4 - 6 + 5 =
        // 3.
        QTest::newRow("one face twice") << 3 << false << 0 << 0 << 3 << 0 << 1 << 3;
        // Nothing is shared, so all six edges are open in two loops; 6 - 6 + 2 = 2.
        QTest::newRow("two loose triangles") << 4 << false << 6 << 2 << 0 << 0 << 0 << 2;
        // A mesh without triangles counts as closed, so Cerrada() alone does not show that there
        // is a surface.
        QTest::newRow("empty") << 5 << true << 0 << 0 << 0 << 0 << 0 << 0;
    }
    void figuras()
    {
        QFETCH(int, caso);
        QFETCH(bool, cerrada);
        QFETCH(int, abiertas);
        QFETCH(int, bordes);
        QFETCH(int, multiples);
        QFETCH(int, mismo_sentido);
        QFETCH(int, repetidos);
        QFETCH(int, euler);
        std::vector<TrianguloRed> t = Tetraedro();
        // Case 0 leaves the tetrahedron as built. Swapping two corners in case 2 reverses the
        // face, so it runs along its three edges in the same direction as its neighbours.
        if (caso == 1)
            t.pop_back();
        else if (caso == 2)
            std::swap(t[3][0], t[3][1]);
        else if (caso == 3)
            t.push_back(t[3]);
        else if (caso == 4)
            t = {{{P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)}}, {{P(5, 0, 0), P(6, 0, 0), P(5, 1, 0)}}};
        else if (caso == 5)
            t.clear();
        const ChequeoMalla m = ChequearMalla(t.data(), int(t.size()));
        QCOMPARE(m.Cerrada(), cerrada);
        QCOMPARE(m.aristas_abiertas, abiertas);
        QCOMPARE(m.bordes, bordes);
        QCOMPARE(m.aristas_multiples, multiples);
        QCOMPARE(m.aristas_mismo_sentido, mismo_sentido);
        QCOMPARE(m.triangulos_repetidos, repetidos);
        QCOMPARE(m.euler, euler);
        if (caso == 0)
            QCOMPARE(m.volumen, 8.0 / 6.0);
    }

    // Written positions: a collapsed triangle is degenerate, a crossed one turned over.
    void posiciones_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("degenerados");
        QTest::addColumn<int>("volteados");
        QTest::newRow("as the lattice") << 0 << 0 << 0;
        QTest::newRow("moved a little") << 1 << 0 << 0;
        QTest::newRow("collapsed onto a line") << 2 << 1 << 0;
        QTest::newRow("vertex pulled across") << 3 << 0 << 1;
    }
    void posiciones()
    {
        QFETCH(int, caso);
        QFETCH(int, degenerados);
        QFETCH(int, volteados);
        std::vector<TrianguloRed> t = Tetraedro();
        // Nine floats per triangle, 36 here. The pointer p below looks into this buffer, which
        // must not be resized while p is in use.
        std::vector<float> pos(t.size() * 9);
        auto p = reinterpret_cast<float(*)[3][3]>(pos.data());
        for (size_t i = 0; i < t.size(); ++i)
            for (int v = 0; v < 3; ++v)
                for (int k = 0; k < 3; ++k)
                    p[i][v][k] = t[i][size_t(v)][size_t(k)];
        // Only face 3's own copy of a corner is changed; the other faces keep theirs. In case 2
        // the third corner lands on the midpoint (1, 1, 0) of the other two, which leaves no area.
        if (caso == 1)
            p[3][2][2] = 1.8f;
        else if (caso == 2)
            for (int k = 0; k < 3; ++k)
                p[3][2][k] = (p[3][0][k] + p[3][1][k]) / 2;
        else if (caso == 3) {
            // Third vertex of the face (x, y, z) taken past the line x-y.
            p[3][2][0] = 2;
            // With the corner at (2, 2, 0) the face's cross product goes from (4, 4, 4) to (0, 0,
            // -4). Their dot product is -16, so the face now looks the other way.
            p[3][2][1] = 2;
            p[3][2][2] = 0;
        }
        const ChequeoMalla m = ChequearMalla(t.data(), int(t.size()), p);
        QCOMPARE(m.degenerados, degenerados);
        QCOMPARE(m.volteados, volteados);
        // Closedness follows the lattice points, not the written positions: in case 1 face 3 has
        // its corner at height 1.8 while its neighbours have it at 2, and the mesh still counts as
        // closed.
        QVERIFY(m.Cerrada());
    }

    // The warning names the open edges and holes in either language.
    void aviso()
    {
        std::vector<TrianguloRed> t = Tetraedro();
        t.pop_back();
        const ChequeoMalla m = ChequearMalla(t.data(), int(t.size()));
        for (char idioma : {'E', 'I'}) {
            const QString texto = TextoAvisoMallaAbierta(idioma, m);
            // The spaces around the digits keep a longer number such as 13 from matching.
            QVERIFY2(texto.contains(QStringLiteral(" 3 ")) && texto.contains(QStringLiteral(" 1 ")), qPrintable(texto));
            QVERIFY(texto.contains(QStringLiteral("STL")));
        }
    }

    // Each count of the warning takes the form of its noun that agrees with it: one, or any other.
    void aviso_cantidades_data()
    {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QStringList>("castellano");
        QTest::addColumn<QStringList>("ingles");
        QTest::newRow("one") << 1
            << QStringList{"1 arista abierta en 1 agujero", "1 arista o triángulo defectuoso",
                           "1 vértice donde", "1 triángulo sin área", "1 triángulo dado vuelta",
                           "1 cáscara exterior y 1 interior para 2 piezas y 0 cavidades"}
            << QStringList{"1 open edge in 1 hole", "1 faulty edge or triangle", "1 vertex where",
                           "1 triangle without area", "1 triangle turned over",
                           "1 outer shell and 1 inner shell for 2 pieces and 0 cavities"};
        QTest::newRow("two") << 2
            << QStringList{"2 aristas abiertas en 2 agujeros", "2 aristas o triángulos defectuosos",
                           "2 vértices donde", "2 triángulos sin área", "2 triángulos dados vuelta",
                           "2 cáscaras exteriores y 2 interiores para 1 pieza y 1 cavidad"}
            << QStringList{"2 open edges in 2 holes", "2 faulty edges or triangles", "2 vertices where",
                           "2 triangles without area", "2 triangles turned over",
                           "2 outer shells and 2 inner shells for 1 piece and 1 cavity"};
    }
    void aviso_cantidades()
    {
        QFETCH(int, cantidad);
        QFETCH(QStringList, castellano);
        QFETCH(QStringList, ingles);
        ChequeoMalla m;
        m.aristas_abiertas = m.bordes = m.aristas_multiples = m.no_variedad = m.degenerados = m.volteados =
            m.cascaras_fuera = m.cascaras_dentro = cantidad;
        // Pieces and cavities run against the shell counts, 2 and 0 for one, 1 and 1 for two, so a
        // noun that took its form from the wrong count would show.
        m.piezas = 3 - cantidad;
        m.cavidades = cantidad - 1;
        // make_pair gives both elements the same type, which the braced list needs to be deduced.
        for (const auto& [idioma, esperados] : {std::make_pair('E', castellano), std::make_pair('I', ingles)}) {
            const QString texto = TextoAvisoMallaAbierta(idioma, m);
            for (const QString& e : esperados)
                QVERIFY2(texto.contains(e), qPrintable(texto + QStringLiteral(" lacks ") + e));
        }
    }

    // The indexed surface's shells: each one's signed volume and centre, an outward piece and a
    // cavity (wound inward) apart.
    void cascaras()
    {
        SuperficieGuia s;
        for (int pieza = 0; pieza < 2; ++pieza) {
            // Index of this piece's first vertex, 0 and then 4, added to the face indices below.
            const int32_t base = int32_t(s.vertices.size());
            const float x0 = pieza ? 10.0f : 0.0f;
            s.vertices.push_back({x0, 0, 0});
            s.vertices.push_back({x0 + 2, 0, 0});
            s.vertices.push_back({x0, 2, 0});
            s.vertices.push_back({x0, 0, 2});
            // o, x, y, z of Tetraedro(), its faces; the second wound the other way.
            const std::array<std::array<int32_t, 3>, 4> caras = {{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
            for (const auto& c : caras)
                s.triangulos.push_back(pieza ? std::array<int32_t, 3>{base + c[0], base + c[2], base + c[1]}
                                             : std::array<int32_t, 3>{base + c[0], base + c[1], base + c[2]});
        }
        const ChequeoMalla m = ChequearMalla(s);
        QCOMPARE(m.cascaras_fuera, 1);
        QCOMPARE(m.cascaras_dentro, 1);
        QCOMPARE(int(m.cascaras.size()), 2);
        for (const CascaraMalla& c : m.cascaras) {
            // The sign of the volume tells which shell this is, so the test does not depend on
            // their order in the list.
            const bool fuera = c.volumen > 0;
            QVERIFY(std::fabs(std::fabs(c.volumen) - 8.0 / 6.0) < 1e-9);
            // The mean of the corner x values: (0 + 2 + 0 + 0) / 4 = 0.5, and 10 more for the
            // shifted piece.
            QCOMPARE(c.centro[0], fuera ? 0.5f : 10.5f);
            QCOMPARE(c.centro[1], 0.5f);
            QCOMPARE(c.centro[2], 0.5f);
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestChequeoMalla)
#include "test_chequeo_malla.moc"
