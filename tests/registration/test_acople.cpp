// Mark refinement, pairing, distances and the coupling search against its plain-loop form.
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "acople_literal.h"
#include "projects/formatos_marcas.h"
#include "registration/acople.h"

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

using Marcas = std::vector<int>; // triples, flattened

// A heap volume of exactly its size, so that ASan sees any step outside it.
struct Volumen
{
    int filas, columnas, rodajas;
    std::unique_ptr<unsigned char[]> v;
    Volumen(int f, int c, int r, unsigned char fondo) : filas(f), columnas(c), rodajas(r), v(new unsigned char[Bytes()])
    {
        std::memset(v.get(), fondo, Bytes());
    }
    std::size_t Bytes() const { return std::size_t(filas) * columnas * rodajas; }
    unsigned char& At(int x, int y, int z) { return v[(std::size_t(z) * filas + y) * columnas + x]; }
    void Caja(int x0, int y0, int z0, int x1, int y1, int z1, unsigned char g)
    {
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    At(x, y, z) = g;
    }
};

void ATriples(const Marcas& m, int out[][3])
{
    for (std::size_t i = 0; i < m.size(); ++i)
        out[i / 3][i % 3] = m[i];
}

} // namespace

class TestAcople : public QObject
{
    Q_OBJECT

private slots:
    void refinamiento_data();
    void refinamiento();
    void refinamientoFueraNoTocaNada_data();
    void refinamientoFueraNoTocaNada();
    void emparejamiento_data();
    void emparejamiento();
    void distanciasVacias();
    void busquedaIgualALaTranscripcion_data();
    void busquedaIgualALaTranscripcion();
    void conjuntosIdenticosDanTrtIdentidad();
    void desplazamientoPuro();
    void reporteYProgreso();
    void puntoDeCajaIdaYVuelta();
};

// Volume 40 x 30 x 20 (columns, rows, slices) of grey 50; a bright block and marks.
void TestAcople::refinamiento_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<Marcas>("marcas");
    QTest::addColumn<Marcas>("esperado");
    // Uniform grey: the whole 17-cube is accepted, its centroid is the mark.
    QTest::newRow("uniforme") << 0 << Marcas{20, 15, 10} << Marcas{20, 15, 10};
    // A 3x3x2 block (x 10..12, y 5..7, z 4..5) of 200: centroid (11, 6, 4.5) truncated to 4.
    QTest::newRow("cuenta") << 1 << Marcas{10, 5, 4} << Marcas{11, 6, 4};
    // At the corner the cube is clipped to x, y, z 0..8: centroid 4 on each axis.
    QTest::newRow("esquina") << 0 << Marcas{0, 0, 0} << Marcas{4, 4, 4};
    // On the far faces: x 31..39, y 21..29, z 11..19.
    QTest::newRow("caras lejanas") << 0 << Marcas{39, 29, 19} << Marcas{35, 25, 15};
    // Overlapping cubes: the second mark's centre was zeroed by the first (grey 0), so only the
    // zeroed voxels count for it: x 14..28 of its own cube x 14..30.
    QTest::newRow("solapados") << 0 << Marcas{20, 15, 10, 22, 15, 10} << Marcas{20, 15, 10, 21, 15, 10};
}

void TestAcople::refinamiento()
{
    QFETCH(int, caso);
    QFETCH(Marcas, marcas);
    QFETCH(Marcas, esperado);
    Volumen v(30, 40, 20, 50);
    if (caso == 1)
        v.Caja(10, 5, 4, 12, 7, 5, 200);
    int m[6][3], salida[6][3] = {};
    ATriples(marcas, m);
    const int n = int(marcas.size() / 3);
    QVERIFY(RefinarMarcas(v.v.get(), v.filas, v.columnas, v.rodajas, m, n, salida));
    Marcas obtenido;
    for (int k = 0; k < n; ++k)
        obtenido.insert(obtenido.end(), salida[k], salida[k] + 3);
    QCOMPARE(obtenido, esperado);
    if (caso == 1) {
        // The bead is consumed, the background is not.
        QCOMPARE(int(v.At(11, 6, 4)), 0);
        QCOMPARE(int(v.At(13, 6, 4)), 50);
    }
}

void TestAcople::refinamientoFueraNoTocaNada_data()
{
    QTest::addColumn<Marcas>("marcas");
    QTest::newRow("x = columnas") << Marcas{5, 5, 5, 40, 5, 5};
    QTest::newRow("y negativa") << Marcas{5, -1, 5};
    QTest::newRow("z = rodajas") << Marcas{5, 5, 20};
}

void TestAcople::refinamientoFueraNoTocaNada()
{
    QFETCH(Marcas, marcas);
    Volumen v(30, 40, 20, 50);
    int m[6][3], salida[6][3] = {};
    ATriples(marcas, m);
    QVERIFY(!RefinarMarcas(v.v.get(), v.filas, v.columnas, v.rodajas, m, int(marcas.size() / 3), salida));
    QVERIFY(std::all_of(v.v.get(), v.v.get() + v.Bytes(), [](unsigned char g) { return g == 50; }));
    for (const auto& s : salida)
        QCOMPARE(s[0] | s[1] | s[2], 0);
}

void TestAcople::emparejamiento_data()
{
    QTest::addColumn<Marcas>("a");
    QTest::addColumn<Marcas>("b");
    QTest::addColumn<std::vector<int>>("pareja");
    QTest::addColumn<bool>("biunivoca");
    const Marcas base{0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 35, 7, 9, 11};
    QTest::newRow("mismo orden") << base << base << std::vector<int>{0, 1, 2, 3, 4} << true;
    // b holds the marks of a in the order 3, 0, 4, 1, 2 and shifted: a[0] is b[1], and so on.
    Marcas b;
    for (int j : {3, 0, 4, 1, 2})
        for (int e = 0; e < 3; ++e)
            b.push_back(base[3 * j + e] + 100);
    QTest::newRow("permutadas") << base << b << std::vector<int>{1, 3, 4, 0, 2} << true;
    // A regular tetrahedron: every score is 0, every mark goes to the last.
    const Marcas tetraedro{0, 0, 0, 10, 10, 0, 10, 0, 10, 0, 10, 10};
    QTest::newRow("equilatero") << tetraedro << tetraedro << std::vector<int>{3, 3, 3, 3} << false;
    // Isosceles: marks 1 and 2 of b have equal distance lists; both of a's go to the higher.
    const Marcas isosceles{0, 0, 0, 10, 0, 0, -10, 0, 0};
    QTest::newRow("empate al mayor indice") << isosceles << isosceles << std::vector<int>{0, 2, 2} << false;
}

void TestAcople::emparejamiento()
{
    QFETCH(Marcas, a);
    QFETCH(Marcas, b);
    QFETCH(std::vector<int>, pareja);
    QFETCH(bool, biunivoca);
    int ma[6][3], mb[6][3], p[6] = {}, ctd = -1;
    ATriples(a, ma);
    ATriples(b, mb);
    const int n = int(a.size() / 3);
    EmparejarMarcas(ma, n, mb, n, p, &ctd);
    QCOMPARE(ctd, n);
    QCOMPARE(std::vector<int>(p, p + n), pareja);
    QCOMPARE(ParejaBiunivoca(p, n), biunivoca);
}

void TestAcople::distanciasVacias()
{
    const double p[1][3] = {{0, 0, 0}}, q[1][3] = {{3, 4, 0}};
    QCOMPARE(double(MinimaDistancia(p, q, 0)), 999999.999);
    QCOMPARE(double(MaximaDistancia(p, q, 0)), 0.0);
    QCOMPARE(double(SumaDistancias(p, q, 0)), 0.0);
    QCOMPARE(double(SumaDistancias(p, q, 1)), 5.0);
    const double a[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}, b[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    QCOMPARE(double(MaximaDistancia(a, b, 3)), 2.0);
    QCOMPARE(double(MinimaDistancia(a, b, 3)), 0.0);
}

void TestAcople::busquedaIgualALaTranscripcion_data()
{
    QTest::addColumn<Marcas>("P");
    QTest::addColumn<Marcas>("T");
    QTest::addColumn<std::vector<int>>("pareja");
    QTest::newRow("3 desplazadas") << Marcas{10, 20, 30, 40, 22, 31, 15, 60, 35}
                                   << Marcas{17, 25, 28, 47, 27, 29, 22, 65, 33} << std::vector<int>{0, 1, 2};
    QTest::newRow("4 permutadas") << Marcas{0, 0, 0, 30, 0, 0, 0, 45, 0, 5, 5, 20}
                                  << Marcas{0, 45, 0, 5, 5, 20, 0, 0, 0, 30, 0, 0} << std::vector<int>{2, 3, 0, 1};
    // 90 degrees about z: (x, y, z) -> (-y, x, z), shifted.
    QTest::newRow("4 a 90 en z") << Marcas{0, 0, 0, 30, 0, 0, 0, 45, 0, 5, 5, 20}
                                 << Marcas{100, 100, 0, 100, 130, 0, 55, 100, 0, 95, 105, 20}
                                 << std::vector<int>{0, 1, 2, 3};
    // A large turn, slightly noisy: about (-150, 40, 110) degrees.
    QTest::newRow("6 giro grande") << Marcas{12, 40, 7, 60, 35, 10, 88, 70, 22, 30, 95, 18, 55, 120, 30, 95, 110, 12}
                                   << Marcas{150, 80, 60, 158, 42, 88, 140, 9, 95, 119, 67, 93, 109, 37, 112, 110, 12, 78}
                                   << std::vector<int>{0, 1, 2, 3, 4, 5};
}

void TestAcople::busquedaIgualALaTranscripcion()
{
    QFETCH(Marcas, P);
    QFETCH(Marcas, T);
    QFETCH(std::vector<int>, pareja);
    int p[6][3], t[6][3];
    ATriples(P, p);
    ATriples(T, t);
    const int n = int(pareja.size());
    std::vector<literal::Paso> traza_literal;
    const ResultadoBusqueda ref = literal::BuscarAcople(p, t, pareja.data(), n, &traza_literal);
    for (int hilos : {1, 8}) {
        literal::Grabador g;
        const ResultadoBusqueda r = BuscarAcopleHilos(p, t, pareja.data(), n, hilos, &g);
        QCOMPARE(r.pivote, ref.pivote);
        for (int e = 0; e < 3; ++e)
            QCOMPARE(r.angulos[e], ref.angulos[e]); // exact: same operations
        QCOMPARE(r.puntaje, ref.puntaje);
        QCOMPARE(r.evaluaciones, ref.evaluaciones);
        QCOMPARE(g.traza.size(), traza_literal.size());
        QVERIFY(g.traza == traza_literal);
    }
}

void TestAcople::conjuntosIdenticosDanTrtIdentidad()
{
    const int m[4][3] = {{10, 20, 30}, {50, 22, 31}, {15, 70, 35}, {40, 44, 60}};
    int pareja[4] = {}, ctd = 0;
    EmparejarMarcas(m, 4, m, 4, pareja, &ctd);
    QCOMPARE(std::vector<int>(pareja, pareja + 4), (std::vector<int>{0, 1, 2, 3}));
    const ResultadoBusqueda r = BuscarAcople(m, m, pareja, 4);
    QCOMPARE(r.pivote, 0);
    QCOMPARE(r.puntaje, 0.0f);
    QCOMPARE(r.angulos[0], 0.0);
    QCOMPARE(r.angulos[1], 0.0);
    QCOMPARE(r.angulos[2], 0.0);
    const ErroresAcople e = ErroresDeAcople(m, m, pareja, 4, r);
    QCOMPARE(e.maximo, 0.0f);
    QCOMPARE(e.minimo, 0.0f);
    const float rotacion[3] = {0.0f, 0.0f, 0.0f};
    QCOMPARE(EscribirTransformacion(TransformacionVoxeles(m, m, pareja, r), rotacion),
             QByteArray("10.000000 20.000000 30.000000 10.000000 20.000000 30.000000 0.000000 0.000000 0.000000\n"
                        "0.000000 0.000000 0.000000\n"));
}

void TestAcople::desplazamientoPuro()
{
    const int P[3][3] = {{10, 20, 30}, {50, 22, 31}, {15, 70, 35}};
    int T[3][3];
    for (int i = 0; i < 3; ++i)
        for (int e = 0; e < 3; ++e)
            T[i][e] = P[i][e] + (e == 0 ? 7 : e == 1 ? -4 : 12);
    const int pareja[3] = {0, 1, 2};
    const ResultadoBusqueda r = BuscarAcople(P, T, pareja, 3);
    QCOMPARE(r.puntaje, 0.0f);
    const TransformacionAcople t = TransformacionVoxeles(P, T, pareja, r);
    QCOMPARE(t.punto_a[0] - t.punto_b[0], 7.0f);
    QCOMPARE(t.punto_a[1] - t.punto_b[1], -4.0f);
    QCOMPARE(t.punto_a[2] - t.punto_b[2], 12.0f);
    QCOMPARE(t.angulos[0], 0.0f);
}

void TestAcople::reporteYProgreso()
{
    QCOMPARE(ValorProgresoBusqueda(1, 3), 1);
    QCOMPARE(ValorProgresoBusqueda(73, 3), 18);
    QCOMPARE(ValorProgresoBusqueda(405, 3), 100);
    QCOMPARE(ValorProgresoLectura(1, 100), 1);
    QCOMPARE(ValorProgresoLectura(100, 100), 100);

    std::vector<QString> textos(500);
    textos[267] = "%d original markers were found and\\n%d in the complement\\n";
    textos[268] = "with %d matches.\\nThe mean error is %f mm.\\n";
    textos[269] = "The maximum error is %f mm.\\n";
    textos[270] = "The minimum error is %f mm.\\n";
    textos[271] = "The angles of rotation are %f in X, %f in Y, and %f in Z.";
    ErroresAcople e;
    e.maximo = 2.0f;
    e.minimo = 0.0f;
    const double angulos[3] = {1.5, -2.25, 180.0};
    QCOMPARE(TextoReporteAcople(textos.data(), 500, 4, 4, 3.0f, e, angulos, 0.5f),
             QString("4 original markers were found and\\n4 in the complement\\n"
                     "with 4 matches.\\nThe mean error is 0.375000 mm.\\n"
                     "The maximum error is 1.000000 mm.\\n"
                     "The minimum error is 0.000000 mm.\\n"
                     "The angles of rotation are 1.500000 in X, -2.250000 in Y, and 180.000000 in Z."));
}

void TestAcople::puntoDeCajaIdaYVuelta()
{
    // A 200 x 180 x 80 volume in a box -1..1 x -0.9..0.9 x -0.4..0.4, scene centre (0.1, 0, 0).
    const float caja[6] = {-1.0f, -0.9f, -0.4f, 1.0f, 0.9f, 0.4f};
    const float centro[3] = {0.1f, 0.0f, 0.0f};
    const int v[3] = {199, 0, 40};
    float p[3];
    PuntoAcopleEnCaja(caja, centro, v, 200, 180, 80, p);
    QCOMPARE(p[0], 0.9f);
    QCOMPARE(p[1], -0.9f);
    QVERIFY(std::fabs(p[2] - 40.0f / 79.0f * 0.8f + 0.4f) < 1e-6f);
    int w[3];
    VoxelDePuntoAcople(caja, centro, p, 200, 180, 80, w);
    QCOMPARE(std::vector<int>(w, w + 3), std::vector<int>(v, v + 3));
}

QTEST_APPLESS_MAIN(TestAcople)
#include "test_acople.moc"
