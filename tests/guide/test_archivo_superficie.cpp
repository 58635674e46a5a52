// The guide surface file "sisodo.def" on bytes: layout, rounding, round trip and refusals.

#include <QtTest>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "guide/archivo_superficie.h"

namespace {

// A mesh and its table as the window and the main view hold them.
struct Malla {
    // The three vectors run in parallel: normal t belongs to triangle t, while the nodes have a
    // count of their own.
    std::vector<std::array<std::array<int16_t, 3>, 3>> triangulos;
    std::vector<std::array<float, 3>> normales;
    std::vector<NodoSuavizado> nodos;

    // std::array lays its elements out contiguously, so the nested arrays can be passed as the
    // plain C arrays the writer takes. The pointer holds only until the vector is resized.
    const int16_t (*Triangulos() const)[3][3]
    {
        return reinterpret_cast<const int16_t(*)[3][3]>(triangulos.data());
    }
    const float (*Normales() const)[3] { return reinterpret_cast<const float(*)[3]>(normales.data()); }

    // The triangle count comes from `triangulos` alone, so `normales` must have the same length or
    // the writer would be handed too few normals.
    bool Escribir(QByteArray* bytes, QByteArray* aviso = nullptr) const
    {
        return EscribirSuperficie(Triangulos(), Normales(), int(triangulos.size()), nodos.data(), int(nodos.size()),
                                  bytes, aviso);
    }
};

// Index and smoothed point use the same axis order, s/r/c against zs/yr/xc. The indices are
// narrowed to int16_t, so callers keep them within 32767.
NodoSuavizado Nodo(int s, int r, int c, float zs, float yr, float xc)
{
    NodoSuavizado n;
    n.voxel[0] = int16_t(s);
    n.voxel[1] = int16_t(r);
    n.voxel[2] = int16_t(c);
    n.suavizado[0] = zs;
    n.suavizado[1] = yr;
    n.suavizado[2] = xc;
    return n;
}

// One triangle and two nodes whose bytes are spelled out below.
Malla Fixture()
{
    Malla m;
    // 300 becomes 01 2C and so fixes the byte order; -1 and the two int16_t extremes check that
    // signs survive.
    m.triangulos.push_back({{{300, -1, 0}, {1, 2, 3}, {-300, 32767, -32768}}});
    m.normales.push_back({-0.5f, 0.25f, 1.0f});
    m.nodos.push_back(Nodo(2, 3, 4, 2.25f, 3.0f, -0.5f));
    // Same s and r as the first node with a larger column, which keeps the ascending order the
    // writer demands. 2147 is close to the limit of a signed 32-bit count of millionths.
    m.nodos.push_back(Nodo(2, 3, 300, 1.5f, 2147.0f, 0.0f));
    return m;
}

// fromHex skips the spaces, so they only group the fields. Worked value: -0.5 x 1e6 = -500000,
// which is FFF85EE0 in two's complement, high byte first.
const QByteArray BYTES_FIXTURE = QByteArray::fromHex(
    "00000001"                                          // T
    "012C FFFF 0000" "0001 0002 0003" "FED4 7FFF 8000"  // vertices
    "FFF85EE0 0003D090 000F4240"                        // normal -0.5, 0.25, 1
    "00000002"                                          // N
    "0002 0003 0004 00225510 002DC6C0 FFF85EE0"         // (2, 3, 4): 2.25, 3, -0.5
    "0002 0003 012C 0016E360 7FF8 9EC0 00000000"        // (2, 3, 300): 1.5, 2147, 0
    );

// Builds a mesh the writer accepts: vertex indices from -1 to 2146, normals of unit length and
// nodes in strictly ascending voxel order. The seed is fixed by the caller, so a failing run can
// be repeated.
Malla Aleatoria(int ctd_triangulos, int ctd_nodos, unsigned semilla)
{
    std::mt19937 azar(semilla);
    std::uniform_int_distribution<int> indice(-1, 2146);
    std::uniform_real_distribution<float> unidad(-1.0f, 1.0f);
    std::uniform_real_distribution<float> lejos(-2147.0f, 2147.0f);
    Malla m;
    for (int t = 0; t < ctd_triangulos; ++t) {
        std::array<std::array<int16_t, 3>, 3> tri;
        for (auto& v : tri)
            for (auto& e : v)
                e = int16_t(indice(azar));
        m.triangulos.push_back(tri);
        std::array<float, 3> n = {unidad(azar), unidad(azar), unidad(azar)};
        // A zero vector stays zero; dividing it by its length would give NaN, which the writer
        // refuses.
        const float largo = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (auto& e : n)
            e = largo > 0 ? e / largo : 0.0f;
        m.normales.push_back(n);
    }
    // Strictly ascending voxels, points near and far from them.
    int s = 2, r = 2, c = 2;
    for (int i = 0; i < ctd_nodos; ++i) {
        // The column advances by 1 to 3, so no voxel repeats. Past 2140 it returns to 2 and the
        // row goes up, and the slice after the rows, which keeps the order by s, then r, then c.
        // The 3000 nodes of the round trip cross at least one row end.
        c += 1 + int(azar() % 3);
        if (c > 2140) {
            c = 2;
            if (++r > 2140) {
                r = 2;
                ++s;
            }
        }
        // Every fifth point lies anywhere within 2147 of the origin, the others within 1 of their
        // voxel. Function arguments have no fixed evaluation order, so another compiler may swap
        // the coordinates: compare with the generated mesh, not with constants.
        if (i % 5 == 0)
            m.nodos.push_back(Nodo(s, r, c, lejos(azar), lejos(azar), lejos(azar)));
        else
            m.nodos.push_back(Nodo(s, r, c, s + unidad(azar), r + unidad(azar), c + unidad(azar)));
    }
    return m;
}

// Reads into a mesh with room for `capacidad` triangles and nodes, first filled with a marker.
struct Lectura {
    std::vector<std::array<std::array<int16_t, 3>, 3>> triangulos;
    std::vector<std::array<float, 3>> normales;
    std::vector<NodoSuavizado> nodos;
    // -5 cannot be a real count, so finding it after a read shows that the count was not written.
    int ctd_triangulos = -5, ctd_nodos = -5;
    QByteArray aviso;

    // The markers 0.125 and 0.5 are exact in binary, which lets Intacta compare them with plain
    // inequality.
    explicit Lectura(int capacidad)
        : triangulos(size_t(capacidad), {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}}),
          normales(size_t(capacidad), {0.125f, 0.125f, 0.125f}),
          nodos(size_t(capacidad), Nodo(9, 9, 9, 0.5f, 0.5f, 0.5f))
    {
    }
    // Neither capacity may exceed the one given to the constructor: nothing here checks it, and
    // the reader would be told of room that does not exist. A smaller one is fine and is how the
    // lack of room is tested.
    bool Leer(const QByteArray& bytes, int capacidad_triangulos, int capacidad_nodos)
    {
        return LeerSuperficie(bytes, reinterpret_cast<int16_t(*)[3][3]>(triangulos.data()),
                              reinterpret_cast<float(*)[3]>(normales.data()), capacidad_triangulos, &ctd_triangulos,
                              nodos.data(), capacidad_nodos, &ctd_nodos, &aviso);
    }
    // Call it only after a successful read. With the counts still at -5 the end iterators would
    // fall before the start of the vectors.
    Malla Leida() const
    {
        Malla m;
        m.triangulos.assign(triangulos.begin(), triangulos.begin() + ctd_triangulos);
        m.normales.assign(normales.begin(), normales.begin() + ctd_triangulos);
        m.nodos.assign(nodos.begin(), nodos.begin() + ctd_nodos);
        return m;
    }
    // Scans the buffers to their full size, so a reader that copied some triangles before refusing
    // the file is caught too.
    bool Intacta() const
    {
        if (ctd_triangulos != -5 || ctd_nodos != -5)
            return false;
        for (const auto& t : triangulos)
            for (const auto& v : t)
                for (int16_t e : v)
                    if (e != 7)
                        return false;
        for (const auto& n : normales)
            for (float e : n)
                if (e != 0.125f)
                    return false;
        for (const auto& n : nodos)
            if (n.voxel[0] != 9 || n.voxel[1] != 9 || n.voxel[2] != 9 || n.suavizado[0] != 0.5f ||
                n.suavizado[1] != 0.5f || n.suavizado[2] != 0.5f)
                return false;
        return true;
    }
};

// Overwrites four bytes already present, high byte first. The cast to unsigned gives negatives
// their two's complement bits: -1 becomes FF FF FF FF.
void PonerInt32(QByteArray& b, int desde, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[desde + i] = char((uint32_t(v) >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data", so the two must be renamed together.
class TestArchivoSuperficie : public QObject
{
    Q_OBJECT

private slots:
    void bytes_de_fixture()
    {
        QByteArray bytes, aviso;
        QVERIFY(Fixture().Escribir(&bytes, &aviso));
        // Compared as spaced hex so that a failure prints readable bytes.
        QCOMPARE(bytes.toHex(' '), BYTES_FIXTURE.toHex(' '));
        // 8 bytes for the two counts, 30 for the triangle and 36 for the two nodes make 74. The
        // sum is written out so that it checks LargoArchivoSuperficie independently.
        QCOMPARE(bytes.size(), 8 + 30 * 1 + 18 * 2);
        QCOMPARE(LargoArchivoSuperficie(1, 2), 74LL);

        Lectura l(4);
        QVERIFY(l.Leer(bytes, 4, 4));
        QCOMPARE(l.ctd_triangulos, 1);
        QCOMPARE(l.ctd_nodos, 2);
        const Malla m = l.Leida();
        QCOMPARE(m.triangulos[0][0][0], int16_t(300));
        QCOMPARE(m.triangulos[0][2][2], int16_t(-32768));
        QCOMPARE(m.normales[0][0], -0.5f);
        QCOMPARE(m.normales[0][2], 1.0f);
        QCOMPARE(m.nodos[1].voxel[2], int16_t(300));
        QCOMPARE(m.nodos[1].suavizado[1], 2147.0f);
        QCOMPARE(m.nodos[0].suavizado[2], -0.5f);
        // Room past the counts is left alone.
        QCOMPARE(l.triangulos[1][0][0], int16_t(7));
        QCOMPARE(l.nodos[2].voxel[0], int16_t(9));
    }

    // An empty mesh is valid: the file is just the two zero counts, and reading it leaves the
    // buffers alone.
    void vacio()
    {
        QByteArray bytes;
        QVERIFY(Malla().Escribir(&bytes));
        QCOMPARE(bytes, QByteArray(8, '\0'));
        Lectura l(1);
        QVERIFY(l.Leer(bytes, 1, 1));
        QCOMPARE(l.ctd_triangulos, 0);
        QCOMPARE(l.ctd_nodos, 0);
        QCOMPARE(l.nodos[0].voxel[0], int16_t(9));
    }

    // Each value is stored as the nearest integer of value x 1e6.
    void redondeo_data()
    {
        QTest::addColumn<float>("valor");
        QTest::addColumn<int>("guardado");
        QTest::newRow("-0.5") << -0.5f << -500000;
        QTest::newRow("2/3") << 2.0f / 3 << 666667;
        QTest::newRow("-2/3") << -2.0f / 3 << -666667;
        QTest::newRow("1/3") << 1.0f / 3 << 333333;
        // 999999.9 millionths must go up to 1000000; truncation would store 999999.
        QTest::newRow("0.9999999") << 0.9999999f << 1000000;
        QTest::newRow("-0") << -0.0f << 0;
        QTest::newRow("2147") << 2147.0f << 2147000000;
        // The nearest float is -2147.47998046875, hence 2147479980 rather than 2147480000. The
        // product needs double precision, since floats of that size are 128 apart.
        QTest::newRow("-2147.48") << -2147.48f << -2147479980;
    }
    void redondeo()
    {
        QFETCH(float, valor);
        QFETCH(int, guardado);
        Malla m;
        m.triangulos.push_back({});
        m.normales.push_back({valor, 0.0f, 0.0f});
        QByteArray bytes;
        QVERIFY(m.Escribir(&bytes));
        // The unsigned cast turns -500000 into fff85ee0, and the padding gives short numbers their
        // eight digits: 666667 is a2c2b, then 000a2c2b.
        const QByteArray esperado = QByteArray::fromHex(QByteArray::number(uint32_t(guardado), 16).rightJustified(8, '0'));
        // The normal starts at byte 22, after the 4 of the count and the 18 of the nine vertex
        // indices.
        QCOMPARE(bytes.mid(4 + 18, 4).toHex(), esperado.toHex());
        Lectura l(1);
        QVERIFY(l.Leer(bytes, 1, 1));
        QCOMPARE(l.normales[0][0], float(guardado / 1e6));
        // Half a millionth for the rounding, plus a share of the value for float precision, which
        // dominates near 2147.
        QVERIFY(std::fabs(double(l.normales[0][0]) - double(valor)) <= 0.5e-6 + std::fabs(valor) * 1e-7);
    }

    // Written, read and written again: the same bytes, every value within half a millionth.
    void ida_y_vuelta()
    {
        const Malla m = Aleatoria(1000, 3000, 19);
        QByteArray primero, segundo;
        QVERIFY(m.Escribir(&primero));
        QCOMPARE(primero.size(), 8 + 30 * 1000 + 18 * 3000);
        Lectura l(3000);
        QVERIFY(l.Leer(primero, 1000, 3000));
        QCOMPARE(l.ctd_triangulos, 1000);
        QCOMPARE(l.ctd_nodos, 3000);
        const Malla leida = l.Leida();
        QVERIFY(leida.Escribir(&segundo));
        QCOMPARE(segundo.size(), primero.size());
        // Quantizing must be stable: 1/3 is stored as 333333, and the float read back has to round
        // to 333333 again.
        QVERIFY(segundo == primero);
        QVERIFY(leida.triangulos == m.triangulos);
        for (int t = 0; t < 1000; ++t)
            for (int e = 0; e < 3; ++e)
                QVERIFY(std::fabs(leida.normales[t][e] - m.normales[t][e]) <= 0.5e-6 + 1e-7);
        for (int i = 0; i < 3000; ++i)
            for (int e = 0; e < 3; ++e) {
                QCOMPARE(leida.nodos[i].voxel[e], m.nodos[i].voxel[e]);
                const float a = leida.nodos[i].suavizado[e], b = m.nodos[i].suavizado[e];
                // Points reach 2147, so the float error is taken relative to the value; for
                // normals, at most 1 in size, a constant was enough.
                QVERIFY(std::fabs(double(a) - double(b)) <= 0.5e-6 + std::fabs(b) * 1.2e-7);
            }
    }

    // A damaged file is refused with a line for the log and the mesh and table as they were.
    void lectura_rechazada_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("capacidad_triangulos");
        QByteArray bytes;
        Aleatoria(3, 4, 5).Escribir(&bytes);
        // 4 bytes of T and 90 of triangles put N at byte 94, the first node at 98 and the second
        // at 116.
        const int n = 4 + 30 * 3;  // where N is
        // The only row that must be read. The test recognises it by this tag, so a new name has to
        // be changed there as well.
        QTest::newRow("bien") << bytes << 3;
        QTest::newRow("menos lugar que triangulos") << bytes << 2;
        QTest::newRow("un byte de mas") << bytes + '\0' << 3;
        QTest::newRow("un byte de menos") << bytes.left(bytes.size() - 1) << 3;
        QTest::newRow("sin N") << bytes.left(n) << 3;
        QTest::newRow("4 bytes") << bytes.left(4) << 3;
        QTest::newRow("nada") << QByteArray() << 3;
        QByteArray b = bytes;
        PonerInt32(b, 0, -1);
        QTest::newRow("T negativo") << b << 3;
        // T = -3 and N = 5 would match the length of 8 bytes.
        QByteArray negativo(8 + 18 * 5 - 30 * 3, '\0');
        PonerInt32(negativo, 0, -3);
        QTest::newRow("T negativo con largo que cuadra") << negativo << 3;
        b = bytes;
        PonerInt32(b, n, -1);
        QTest::newRow("N negativo") << b << 3;
        b = bytes;
        // Five nodes still fit the room the test offers, so the refusal has to come from the
        // length: 188 bytes announced against 170 present.
        PonerInt32(b, n, 5);
        QTest::newRow("N mayor que el archivo") << b << 3;
        b = bytes;
        // Row and column are copied; the slice needs no copy because both nodes already lie in
        // slice 2.
        b[n + 4 + 18 + 5] = b[n + 4 + 5];  // second node's column = first's: same voxel
        b[n + 4 + 18 + 4] = b[n + 4 + 4];
        b[n + 4 + 18 + 3] = b[n + 4 + 3];
        b[n + 4 + 18 + 2] = b[n + 4 + 2];
        QTest::newRow("nodo repetido") << b << 3;
        // Two nodes: (2, 3, 0) then (2, 2, 2100).
        Aleatoria(3, 2, 5).Escribir(&b);
        // The row drops from 3 to 2 while the column jumps to 2100, so the order is broken. A
        // packed key with too small a row factor would miss it: with 2048, 6144 is followed by
        // 6196.
        b.replace(n + 4, 6, QByteArray::fromHex("000200030000"));
        b.replace(n + 22, 6, QByteArray::fromHex("000200020834"));
        QTest::newRow("columna ancha despues de fila mayor") << b << 3;
        // The row also offers room for 512001 triangles, so the fixed maximum is what refuses the
        // file, not the caller's capacity.
        QByteArray mucho(int(LargoArchivoSuperficie(512001, 0)), '\0');
        PonerInt32(mucho, 0, 512001);
        QTest::newRow("512001 triangulos") << mucho << 512001;
    }
    void lectura_rechazada()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, capacidad_triangulos);
        Lectura l(5);
        const bool esperado = QByteArray(QTest::currentDataTag()) == "bien";
        // Rebuilt with enough memory to back the capacity about to be promised to the reader.
        if (capacidad_triangulos > 5)
            l = Lectura(capacidad_triangulos);
        QCOMPARE(l.Leer(bytes, capacidad_triangulos, 5), esperado);
        if (esperado)
            return;
        QVERIFY(l.aviso.startsWith("sisodo.def: "));
        QVERIFY(l.Intacta());
        int t = -5, n = -5;
        QByteArray aviso;
        // ComprobarSuperficie takes no capacity, so the row refused only for lack of room is left
        // out here.
        if (capacidad_triangulos >= 3)
            QVERIFY(!ComprobarSuperficie(bytes, &t, &n, &aviso));
    }

    // The capacity: 512,000 triangles are read.
    void capacidad_justa()
    {
        // Apart from T the file is all zeros, so N, in the last four bytes, reads as 0. Only the
        // check runs, with no mesh buffers needed.
        QByteArray bytes(int(LargoArchivoSuperficie(CTD_MAX_TRIANGULOS, 0)), '\0');
        PonerInt32(bytes, 0, CTD_MAX_TRIANGULOS);
        int t = 0, n = -1;
        QVERIFY(ComprobarSuperficie(bytes, &t, &n, nullptr));
        QCOMPARE(t, CTD_MAX_TRIANGULOS);
        QCOMPARE(n, 0);
    }

    // The writer refuses what the reader would refuse or what does not fit, leaving the bytes.
    void escritura_rechazada_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("nodos desordenados") << 0;
        QTest::newRow("nodo repetido") << 1;
        QTest::newRow("punto de 2148") << 2;
        QTest::newRow("normal NaN") << 3;
        QTest::newRow("normal infinita") << 4;
        QTest::newRow("512001 triangulos") << 5;
    }
    void escritura_rechazada()
    {
        QFETCH(int, caso);
        Malla m = Fixture();
        switch (caso) {
        case 0: std::swap(m.nodos[0], m.nodos[1]); break;
        case 1: m.nodos[1] = m.nodos[0]; break;
        // 2148 x 1e6 is above 2147483647, the largest 32-bit signed value.
        case 2: m.nodos[1].suavizado[1] = 2148.0f; break;
        case 3: m.normales[0][1] = std::numeric_limits<float>::quiet_NaN(); break;
        case 4: m.normales[0][2] = -std::numeric_limits<float>::infinity(); break;
        case 5:
            // Both vectors grow together because the writer is given a single count for them.
            m.triangulos.resize(CTD_MAX_TRIANGULOS + 1);
            m.normales.resize(CTD_MAX_TRIANGULOS + 1);
            break;
        }
        // The previous content shows whether a refused write touched the output.
        QByteArray bytes = "previo", aviso;
        QVERIFY(!m.Escribir(&bytes, &aviso));
        QCOMPARE(bytes, QByteArray("previo"));
        QVERIFY(aviso.startsWith("sisodo.def: "));
        // A negative node count is refused as well, here with no arrays and no place for the
        // message.
        QVERIFY(!EscribirSuperficie(nullptr, nullptr, 0, nullptr, -1, &bytes, nullptr));
        QCOMPARE(bytes, QByteArray("previo"));
    }
};

// No window is needed, so the test runs without a GUI application. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestArchivoSuperficie)
#include "test_archivo_superficie.moc"
