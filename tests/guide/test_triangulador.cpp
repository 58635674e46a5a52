// Surface marking, seed triangle, vertex table, cell frames and conflict templates, and the
// advancing-front mesh over small solids.
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "guide/chequeo_malla.h"
#include "guide/triangulador.h"
#include "tools/seleccion.h"

namespace {

// Byte volume stored slice by slice, then row by row, so the column index moves fastest. The size
// is built up from a `size_t`, which keeps the product from overflowing `int`, and every voxel
// starts at 0, meaning empty.
struct Volumen {
    int s, r, c;
    std::vector<uint8_t> v;
    Volumen(int s_, int r_, int c_) : s(s_), r(r_), c(c_), v(size_t(s_) * r_ * c_, 0) {}
    // Arguments go slice, row, column, with no bounds check. In a 9x9x9 volume, `at(2, 2, 2)` is
    // byte (2 * 9 + 2) * 9 + 2 = 182. Tests that index the code array by hand repeat this same
    // formula.
    uint8_t& at(int k, int j, int i) { return v[(size_t(k) * r + j) * c + i]; }
};

// Fills a volume from a predicate called as (slice, row, column). The indices arrive as doubles so
// shapes can be centred between voxels, such as 7.5, without integer rounding. Solid voxels get
// 200, which lies between the 100 and 255 passed to the marking calls; the rest stay 0.
Volumen Solido(int s, int r, int c, const std::function<bool(double, double, double)>& dentro)
{
    Volumen vol(s, r, c);
    for (int k = 0; k < s; ++k)
        for (int j = 0; j < r; ++j)
            for (int i = 0; i < c; ++i)
                vol.at(k, j, i) = dentro(k, j, i) ? 200 : 0;
    return vol;
}

// Keeps each progress value in the order it was reported, so a test can check the first, the last
// and that none goes back.
class Registro : public ProgresoTriangulacion
{
public:
    std::vector<int> valores;
    void Valor(int v) override { valores.push_back(v); }
};

// What one run leaves behind. If no seed is found, `resultado` stays -1, the counts stay 0 and
// `codigos` stays empty, so a test comparing `resultado` with 1 also catches a failed seed search.
// The `unique_ptr` makes it movable but not copyable.
struct Corrida {
    std::unique_ptr<Triangulador> t;
    int resultado = -1;
    int ctd_triangulos = 0;
    int ctd_aristas = 0;
    int voxeles = 0;
    int semilla[3][3];
    Registro progreso;
    // Surface codes of the run, kept because the smoothing table is built from them after the mesh
    // exists.
    std::vector<uint8_t> codigos;
};

// The builders' road: clear the faces, mark, seed near `punto` (column, row, slice), grow.
Corrida Triangular(Volumen& vol, const int punto[3], int max_triangulos = CTD_MAX_TRIANGULOS, bool limpiar = true)
{
    Corrida r;
    r.t = std::make_unique<Triangulador>(max_triangulos);
    // Clearing changes the caller's volume in place and has to come before marking, since the
    // codes are computed from what is left. A caller that wants the original solid count must take
    // it before this call.
    if (limpiar)
        LimpiarCapasExteriores(vol.v.data(), vol.s, vol.r, vol.c);
    std::vector<uint8_t> codigos(vol.v.size());
    r.voxeles = MarcarVoxelesSuperficie(codigos.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
    float normal[3];
    uint8_t orientacion = 0;
    if (!BuscarTrianguloSemilla(r.semilla, normal, orientacion, codigos.data(), vol.s, vol.r, vol.c, punto))
        return r;
    // Must be set before `Triangular`: it gives the room for vertices, and the run fails with 0
    // when it is smaller than the surface needs, as the "table too small" row of `limites` shows.
    // The count of marked voxels is enough because each vertex is a marked voxel.
    r.t->ctd_ptos_reconstruidos = r.voxeles;
    r.resultado = r.t->Triangular(r.ctd_triangulos, r.ctd_aristas, r.semilla, normal, orientacion, codigos.data(),
                                  vol.s, vol.r, vol.c, &r.progreso);
    // The codes are handed over only after the growth has finished reading them through the raw
    // pointer.
    r.codigos = std::move(codigos);
    return r;
}

// Shortens writing a lattice point in (slice, row, column) order. Coordinates are narrowed to 16
// bits, so values must stay within -32768 to 32767.
PuntoRed P(int a, int b, int c)
{
    return PuntoRed{{int16_t(a), int16_t(b), int16_t(c)}};
}

}  // namespace

// Each slot with a `_data` partner runs once per row that partner adds, fetching the columns by
// name; the others run once. No state is shared between slots: each builds its own volume and its
// own `Triangulador`, so they can run alone or in any order.
class TestTriangulador : public QObject {
    Q_OBJECT

private slots:
    void marcado_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("un_lado");
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<QVector<int>>("voxel");   // slice, row, column, expected code
        // A 5x5x5 block in a 9^3 volume: its 98 boundary voxels, not its 27 inner ones.
        QTest::newRow("block, corner") << 0 << false << 98 << QVector<int>{2, 2, 2, 6};
        // Inner voxels must read 0. The block has 5 * 5 * 5 = 125 voxels and its inner 3 * 3 * 3 =
        // 27 touch no face, which leaves the 98 counted; a corner lies on three faces yet is
        // counted once and holds one code.
        QTest::newRow("block, inner") << 0 << false << 98 << QVector<int>{4, 4, 4, 0};
        QTest::newRow("block, top face middle") << 0 << false << 98 << QVector<int>{2, 4, 4, 2};
        QTest::newRow("block, high row face") << 0 << false << 98 << QVector<int>{4, 6, 4, 5};
        // Decreasing scans only: a block inside the volume gets all its faces, an object on
        // index 0 of an axis never leaves it on that scan and misses that face.
        QTest::newRow("block, one side") << 0 << true << 98 << QVector<int>{4, 6, 4, 5};
        // The decreasing scans mark only the faces at index 4 of each axis here. The voxels on
        // none of them form a 4 * 4 * 4 block, so the count is 125 - 64 = 61, and the middle of
        // slice 0 keeps code 0.
        QTest::newRow("full, one side, face 0 missed") << 1 << true << 61 << QVector<int>{0, 2, 2, 0};
        QTest::newRow("full, one side, last slice") << 1 << true << 61 << QVector<int>{4, 2, 2, 1};
        // A full volume: a run still inside at the last slice gets its entry code 1 from the
        // decreasing scan, never an exit code.
        QTest::newRow("full, last slice") << 1 << false << 5 * 5 * 5 - 27 << QVector<int>{4, 2, 2, 1};
        QTest::newRow("full, first slice") << 1 << false << 5 * 5 * 5 - 27 << QVector<int>{0, 2, 2, 1};
        QTest::newRow("empty") << 2 << false << 0 << QVector<int>{1, 1, 1, 0};
    }
    void marcado()
    {
        QFETCH(int, caso);
        QFETCH(bool, un_lado);
        QFETCH(int, cuenta);
        QFETCH(QVector<int>, voxel);
        // Case 0 is the block from index 2 to 6 on each axis, case 1 a volume that is solid right
        // up to its faces, and any other case an empty one.
        Volumen vol = caso == 0 ? Solido(9, 9, 9, [](double k, double j, double i) {
            return k >= 2 && k <= 6 && j >= 2 && j <= 6 && i >= 2 && i <= 6;
        })
                      : caso == 1 ? Solido(5, 5, 5, [](double, double, double) { return true; })
                                  : Volumen(3, 3, 3);
        // The buffer starts at 77 rather than 0, so the rows that expect code 0 prove the marking
        // writes unmarked voxels too and does not rely on a zeroed buffer.
        std::vector<uint8_t> e(vol.v.size(), 77);
        const int n = un_lado ? MarcarVoxelesSuperficieUnLado(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c)
                              : MarcarVoxelesSuperficie(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
        QCOMPARE(n, cuenta);
        QCOMPARE(int(e[(size_t(voxel[0]) * vol.r + voxel[1]) * vol.c + voxel[2]]), voxel[3]);
    }

    void limpiarCapas()
    {
        // The three sizes differ so that mixing up axes shows. Two layers go from each side, which
        // leaves slices 2 to 5, rows 2 to 6 and columns 2 to 7.
        Volumen vol = Solido(8, 9, 10, [](double, double, double) { return true; });
        LimpiarCapasExteriores(vol.v.data(), vol.s, vol.r, vol.c);
        int quedan = 0;
        for (uint8_t x : vol.v)
            quedan += x != 0;
        QCOMPARE(quedan, 4 * 5 * 6);
        // The two opposite corners of what must remain, followed by two voxels just outside it,
        // one on the high slice side and one on the low column side.
        QCOMPARE(int(vol.at(2, 2, 2)), 200);
        QCOMPARE(int(vol.at(5, 6, 7)), 200);
        QCOMPARE(int(vol.at(6, 4, 4)), 0);
        QCOMPARE(int(vol.at(4, 4, 1)), 0);
    }

    // `posicion` is where the point is, or, when it is absent, where it would have to be inserted
    // to keep the table sorted. With columns 5, 7 and 9, column 8 is missing and belongs at index
    // 2, while column 10 belongs at 3, one past the end.
    void buscarVertice_data()
    {
        QTest::addColumn<QVector<int>>("columnas");   // table entries (0, 0, c)
        QTest::addColumn<QVector<int>>("punto");
        QTest::addColumn<bool>("hallado");
        QTest::addColumn<int>("posicion");
        QTest::newRow("empty table") << QVector<int>{} << QVector<int>{0, 0, 8} << false << 0;
        QTest::newRow("between") << QVector<int>{5, 7, 9} << QVector<int>{0, 0, 8} << false << 2;
        QTest::newRow("last") << QVector<int>{5, 7, 9} << QVector<int>{0, 0, 9} << true << 2;
        QTest::newRow("first") << QVector<int>{5, 7, 9} << QVector<int>{0, 0, 5} << true << 0;
        QTest::newRow("below all") << QVector<int>{5, 7, 9} << QVector<int>{0, 0, 4} << false << 0;
        QTest::newRow("above all") << QVector<int>{5, 7, 9} << QVector<int>{0, 0, 10} << false << 3;
        // Compared by (slice, row, column): a wide column stays before the next row.
        QTest::newRow("column 1500 before next row") << QVector<int>{5, 7, 9} << QVector<int>{0, 1, 0} << false << 3;
        // The slice is compared first, so (1, 0, 0) comes after each entry of slice 0 although its
        // row and column are smaller.
        QTest::newRow("next slice after wide rows") << QVector<int>{5, 7, 9} << QVector<int>{1, 0, 0} << false << 3;
    }
    void buscarVertice()
    {
        QFETCH(QVector<int>, columnas);
        QFETCH(QVector<int>, punto);
        QFETCH(bool, hallado);
        QFETCH(int, posicion);
        auto t = std::make_unique<Triangulador>();
        t->ReservarTabla(8);
        // Insertion relies on the position left by a failed search, so the search has to come
        // first. A successful insertion returns the position it was given.
        for (int c : columnas) {
            int pos = -1;
            QVERIFY(!t->BuscarVertice(P(0, 0, c), pos));
            QCOMPARE(t->InsertarVertice(P(0, 0, c), pos), pos);
        }
        // This row needs a fourth entry with a very wide column. A key that packed row and column
        // too tightly would sort (0, 0, 1500) after (0, 1, 0). The tag is compared through
        // `QByteArray` so that the text is compared and not the pointers.
        if (QTest::currentDataTag() == QByteArray("column 1500 before next row")) {
            int pos;
            t->BuscarVertice(P(0, 0, 1500), pos);
            t->InsertarVertice(P(0, 0, 1500), pos);
            QCOMPARE(pos, 3);
        }
        int pos = -1;
        QCOMPARE(t->BuscarVertice(P(punto[0], punto[1], punto[2]), pos), hallado);
        // The extra entry moves the expected place up by one: (0, 1, 0) now belongs at 4, after
        // columns 5, 7, 9 and 1500.
        QCOMPARE(pos, posicion + (QTest::currentDataTag() == QByteArray("column 1500 before next row") ? 1 : 0));
        // Strictly increasing neighbours prove both that the table is sorted and that no point is
        // stored twice.
        for (int i = 1; i < t->CtdVertices(); ++i)
            QVERIFY(t->VerticeEn(i - 1).punto < t->VerticeEn(i).punto);
    }

    void limitesTabla()
    {
        auto t = std::make_unique<Triangulador>();
        // Room for two vertices only, so that both limits, incident triangles per vertex and
        // vertices per table, are reached with few insertions.
        t->ReservarTabla(2);
        for (int i = 0; i < CTD_MAX_INCIDENTES; ++i)
            QVERIFY(t->AgregarTrianguloAVertice(P(3, 4, 5), i));
        // Triangles 0 to 63 have filled the vertex's list, so the next one is refused and the list
        // keeps its 64 entries.
        QVERIFY(!t->AgregarTrianguloAVertice(P(3, 4, 5), 64));
        QCOMPARE(int(t->Incidentes(P(3, 4, 5))->size()), 64);
        QVERIFY(t->AgregarTrianguloAVertice(P(1, 1, 1), 0));
        // Full table: the third vertex is refused and nothing moves.
        QVERIFY(!t->AgregarTrianguloAVertice(P(2, 2, 2), 1));
        int pos;
        // Index 1 is the correct sorted place for (2, 2, 2), between (1, 1, 1) and (3, 4, 5). The
        // refusal with -1 is therefore due to the full table and not to a wrong position.
        QCOMPARE(t->InsertarVertice(P(2, 2, 2), 1), -1);
        QCOMPARE(t->CtdVertices(), 2);
        QVERIFY(!t->BuscarVertice(P(2, 2, 2), pos));
        // A point that is not in the table gives a null list, which callers have to test before
        // reading it.
        QVERIFY(t->Incidentes(P(9, 9, 9)) == nullptr);
    }

    void orientar_data()
    {
        QTest::addColumn<QVector<int>>("tri");
        QTest::addColumn<int>("orientacion");
        // Normal (0, -1, 0)-ward is kept; a normal perpendicular to it is turned.
        QTest::newRow("against reference") << QVector<int>{0, 0, 0, 0, 0, 1, 1, 0, 0} << 1;
        // The sides from the first vertex are (1, 0, 0) and (0, 0, 1), whose cross product is (0,
        // -1, 0). Its dot product with the reference is 1, so the triangle stays as it is and the
        // orientation is 0.
        QTest::newRow("along reference") << QVector<int>{0, 0, 0, 1, 0, 0, 0, 0, 1} << 0;
        // Here the cross product is (0, 0, 1) and the dot product is 0. Zero counts as not along
        // the reference, so the triangle is turned and the orientation is 1.
        QTest::newRow("perpendicular") << QVector<int>{0, 0, 0, 1, 0, 0, 0, 1, 0} << 1;
    }
    void orientar()
    {
        QFETCH(QVector<int>, tri);
        QFETCH(int, orientacion);
        int t[3][3];
        for (int i = 0; i < 9; ++i)
            t[i / 3][i % 3] = tri[i];
        const float ref[3] = {0, -1, 0};
        float n[3];
        // Starts at a value that no row expects, so an output left unwritten would fail the
        // comparison.
        uint8_t o = 9;
        OrientarTrianguloSemilla(t, ref, n, o);
        QCOMPARE(int(o), orientacion);
        // Turning is done by swapping the first two vertices. With orientation 1, the returned
        // vertex 0 must be the input's vertex 1, at offset 3, and the returned vertex 1 the
        // input's vertex 0.
        const int primero = orientacion ? 3 : 0;
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(t[0][k], tri[primero + k]);
            QCOMPARE(t[1][k], tri[3 - primero + k]);
        }
        // The normal returned is the one of the returned triangle.
        const int e1[3] = {t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        const int e2[3] = {t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        // The expected normal is the plain cross product, not scaled to length 1. Its inputs are
        // small integers, so exact comparison of the floats is sound.
        QCOMPARE(n[0], float(e1[1] * e2[2] - e1[2] * e2[1]));
        QCOMPARE(n[1], float(e1[2] * e2[0] - e1[0] * e2[2]));
        QCOMPARE(n[2], float(e1[0] * e2[1] - e1[1] * e2[0]));
    }

    // The rotation is about the centre of the unit cell, 0.5 on both turned axes, and the result
    // is rounded to the lattice. A half turn about axis 2 takes (2, 0, 0) to (1 - 2, 1 - 0, 0) =
    // (-1, 1, 0).
    void rotarPuntoCelda_data()
    {
        QTest::addColumn<QVector<int>>("punto");
        QTest::addColumn<int>("eje");
        QTest::addColumn<float>("angulo");
        QTest::addColumn<QVector<int>>("esperado");
        QTest::newRow("half turn about 2") << QVector<int>{2, 0, 0} << 2 << 180.f << QVector<int>{-1, 1, 0};
        QTest::newRow("quarter about 0") << QVector<int>{0, 0, 0} << 0 << 90.f << QVector<int>{0, 0, 1};
        QTest::newRow("quarter about 1") << QVector<int>{1, 0, 0} << 1 << 90.f << QVector<int>{1, 0, 1};
        QTest::newRow("three quarters about 1") << QVector<int>{1, 0, 0} << 1 << 270.f << QVector<int>{0, 0, 0};
        // Measured from the centre the point is (1.5, -0.5). Turned by 30 degrees it becomes about
        // (1.05, -1.18), and with the centre added back (1.55, -0.68), which rounds to (2, -1).
        QTest::newRow("30 degrees, rounded") << QVector<int>{2, 0, 0} << 2 << 30.f << QVector<int>{2, -1, 0};
        QTest::newRow("back and forth") << QVector<int>{-1, 2, 1} << 1 << -90.f << QVector<int>{1, 2, 2};
        QTest::newRow("axis 3 leaves output") << QVector<int>{1, 1, 1} << 3 << 90.f << QVector<int>{7, 7, 7};
    }
    void rotarPuntoCelda()
    {
        QFETCH(QVector<int>, punto);
        QFETCH(int, eje);
        QFETCH(float, angulo);
        QFETCH(QVector<int>, esperado);
        // Filled with 7 so that the axis 3 row can show that an axis out of range writes nothing.
        int out[3] = {7, 7, 7};
        RotarPuntoCelda(punto.data(), eje, angulo, out);
        QCOMPARE((QVector<int>{out[0], out[1], out[2]}), esperado);
        // Only quarter turns map lattice points exactly onto lattice points, so only they can be
        // undone by the opposite angle; at other angles the rounding loses the position. Axis 3 is
        // left out because it would leave `vuelta` unset.
        if (eje <= 2 && std::fmod(angulo, 90.f) == 0) {
            int vuelta[3];
            RotarPuntoCelda(out, eje, -angulo, vuelta);
            QCOMPARE((QVector<int>{vuelta[0], vuelta[1], vuelta[2]}), punto);
        }
    }

    void plantillas_data()
    {
        QTest::addColumn<char>("clase");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("cuenta");
        // Expected template sizes for positions 1 to 6 of classes A and B. Class C has 28 at each
        // position, so it needs no table.
        const int a[6] = {28, 28, 11, 11, 11, 11}, b[6] = {31, 31, 28, 28, 11, 11};
        for (int p = 1; p <= 6; ++p) {
            QTest::addRow("A%d", p) << 'A' << p << a[p - 1];
            QTest::addRow("B%d", p) << 'B' << p << b[p - 1];
            QTest::addRow("C%d", p) << 'C' << p << 28;
        }
        // A class or position outside the known ones gives an empty template, reported as a count
        // of 0.
        QTest::newRow("unknown class") << 'D' << 1 << 0;
        QTest::newRow("position 0") << 'A' << 0 << 0;
        QTest::newRow("position 7") << 'B' << 7 << 0;
    }
    void plantillas()
    {
        QFETCH(char, clase);
        QFETCH(int, posicion);
        QFETCH(int, cuenta);
        int t[CTD_MAX_PLANTILLA][3][3];
        QCOMPARE(TriangulosConflicto(t, clase, posicion), cuenta);
        // Triangles are held as sets of vertices, so two that differ only in vertex order or
        // winding count as the same. The final size check then proves that the template has no
        // duplicates.
        std::set<std::set<std::array<int, 3>>> distintos;
        for (int i = 0; i < cuenta; ++i) {
            std::set<std::array<int, 3>> tri;
            for (int v = 0; v < 3; ++v) {
                tri.insert({t[i][v][0], t[i][v][1], t[i][v][2]});
                // Template coordinates are relative to a cell whose corners are 0 and 1. The range
                // -1 to 2 admits the cell itself and one lattice step around it.
                for (int k = 0; k < 3; ++k)
                    QVERIFY(t[i][v][k] >= -1 && t[i][v][k] <= 2);
            }
            // A set with fewer than three points would mean a degenerate triangle with a repeated
            // vertex.
            QCOMPARE(int(tri.size()), 3);
            distintos.insert(tri);
        }
        QCOMPARE(int(distintos.size()), cuenta);
    }

    // Checked by hand from the rule: triangles that must and must not be in a template.
    void plantillaContenido_data()
    {
        QTest::addColumn<char>("clase");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<QVector<int>>("tri");
        QTest::addColumn<bool>("dentro");
        QTest::newRow("A1 coplanar overlap") << 'A' << 1 << QVector<int>{0, 1, 1, 1, 1, 1, 1, 0, 0} << true;
        QTest::newRow("A1 into the neighbour cell") << 'A' << 1 << QVector<int>{0, 0, 1, 0, 1, 0, -1, 0, 1} << true;
        QTest::newRow("A1 shares only a side, other plane") << 'A' << 1 << QVector<int>{0, 1, 1, 1, 1, 1, 0, 2, 1} << false;
        QTest::newRow("B5 face square") << 'B' << 5 << QVector<int>{0, 1, 0, 1, 1, 1, 0, 1, 1} << true;
        // This row and the next share the side (0, 1, 0) to (1, 1, 1). Their third vertices have 2
        // and 0 as middle coordinate, so they lie on either side of the plane where that
        // coordinate is 1, and both must be in the template.
        QTest::newRow("B5 other diagonal, above") << 'B' << 5 << QVector<int>{0, 1, 0, 1, 1, 1, 1, 2, 0} << true;
        QTest::newRow("B5 other diagonal, below") << 'B' << 5 << QVector<int>{0, 1, 0, 1, 1, 1, 1, 0, 1} << true;
        QTest::newRow("B5 shares vertex only") << 'B' << 5 << QVector<int>{0, 1, 0, -1, 1, 0, -1, 0, 0} << false;
        QTest::newRow("C3 itself") << 'C' << 3 << QVector<int>{1, 0, 0, 0, 1, 1, 0, 0, 0} << true;
    }
    void plantillaContenido()
    {
        QFETCH(char, clase);
        QFETCH(int, posicion);
        QFETCH(QVector<int>, tri);
        QFETCH(bool, dentro);
        int t[CTD_MAX_PLANTILLA][3][3];
        const int n = TriangulosConflicto(t, clase, posicion);
        // The wanted triangle is compared as a set of three points, so neither the order in which
        // the template lists its vertices nor their winding matters.
        std::set<std::array<int, 3>> buscado;
        for (int v = 0; v < 3; ++v)
            buscado.insert({tri[3 * v], tri[3 * v + 1], tri[3 * v + 2]});
        bool hallado = false;
        for (int i = 0; i < n; ++i) {
            std::set<std::array<int, 3>> s;
            for (int v = 0; v < 3; ++v)
                s.insert({t[i][v][0], t[i][v][1], t[i][v][2]});
            hallado = hallado || s == buscado;
        }
        QCOMPARE(hallado, dentro);
    }

    // Every edge and candidate that can meet in the growth gets a frame that carries the
    // template's new triangle exactly onto the edge and the candidate.
    void marcosCanonicos()
    {
        // Counts the pairs that pass the filters below, so that the test cannot succeed by
        // skipping them all.
        int configuraciones = 0;
        for (int b = 0; b < 27; ++b)
            for (int v = 0; v < 27; ++v) {
                // The loop counters are read as three base-3 digits, each shifted to -1, 0 or 1.
                // For example 14 gives (0, 0, 1), and 13 gives (0, 0, 0).
                const int db[3] = {b / 9 - 1, b / 3 % 3 - 1, b % 3 - 1};
                const int dv[3] = {v / 9 - 1, v / 3 % 3 - 1, v % 3 - 1};
                // The base point has three different coordinates, so a frame that swapped axes
                // would carry the triangle to a visibly different place.
                const int A[3] = {10, 20, 30};
                const int arista[6] = {A[0], A[1], A[2], A[0] + db[0], A[1] + db[1], A[2] + db[2]};
                const int V[3] = {A[0] + dv[0], A[1] + dv[1], A[2] + dv[2]};
                // Drops pairs where two of the three points coincide: index 13 is a zero offset,
                // and equal indices put the candidate on the edge's far end.
                if (b == 13 || v == 13 || v == b)
                    continue;
                const float dA = DistanciaVoxeles(V, A), dB = DistanciaVoxeles(V, arista + 3);
                // The limits sit just above the square roots of 3 and 2. A candidate may be a full
                // cell diagonal from one end of the edge, but then at most a face diagonal from
                // the other.
                if (!((dA < 1.733f && dB < 1.415f) || (dA < 1.415f && dB < 1.733f)))
                    continue;
                ++configuraciones;
                MarcoCelda m;
                ClasificarCelda(arista, V, m);
                // A position below 1 would mean that no template fits this edge and candidate. The
                // message gives both counters, which identify the failing pair.
                QVERIFY2(m.posicion >= 1, qPrintable(QString("B-A %1 V-A %2").arg(b).arg(v)));
                int t[CTD_MAX_PLANTILLA][3][3];
                QVERIFY(TriangulosConflicto(t, m.clase, m.posicion) > 0);
                std::set<std::array<int, 3>> llevado, real;
                // The template's first triangle is the new triangle itself. Carried from cell to
                // lattice coordinates, it must land on the edge's two ends and the candidate, in
                // whatever order.
                for (int i = 0; i < 3; ++i) {
                    int red[3];
                    CeldaARed(m, t[0][i], red);
                    llevado.insert({red[0], red[1], red[2]});
                }
                real.insert({A[0], A[1], A[2]});
                real.insert({arista[3], arista[4], arista[5]});
                real.insert({V[0], V[1], V[2]});
                QVERIFY2(llevado == real, qPrintable(QString("B-A %1 V-A %2").arg(b).arg(v)));
            }
        QVERIFY(configuraciones > 100);
    }

    void semilla_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<bool>("hallada");
        QTest::newRow("block near the seed point") << 0 << true;
        QTest::newRow("block far from the seed point: mean position") << 1 << true;
        QTest::newRow("surface on slice and column 0") << 2 << true;
        QTest::newRow("empty") << 3 << false;
        QTest::newRow("single voxel") << 4 << false;
    }
    void semilla()
    {
        QFETCH(int, caso);
        QFETCH(bool, hallada);
        // Starts empty and stays so for case 3, which has no branch below.
        Volumen vol(12, 12, 12);
        if (caso == 0 || caso == 1)
            vol = Solido(12, 12, 12, [](double k, double j, double i) {
                return k >= 3 && k <= 8 && j >= 4 && j <= 8 && i >= 3 && i <= 9;
            });
        else if (caso == 2)
            vol = Solido(12, 12, 12, [](double k, double j, double i) { return k <= 3 && j >= 2 && i <= 3; });
        else if (caso == 4)
            vol.at(5, 5, 5) = 200;
        std::vector<uint8_t> e(vol.v.size());
        MarcarVoxelesSuperficie(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
        // Seed points are given as (column, row, slice), the reverse of the lattice order used for
        // the vertices in `t`. The far point lies outside the 12-voxel volume, and the border
        // point is on column 0, row 2, slice 0.
        const int punto_cerca[3] = {6, 6, 6}, punto_lejos[3] = {200, 200, 200}, punto_borde[3] = {0, 2, 0};
        const int* punto = caso == 1 ? punto_lejos : caso == 2 ? punto_borde : punto_cerca;
        int t[3][3];
        float n[3];
        uint8_t o;
        QCOMPARE(BuscarTrianguloSemilla(t, n, o, e.data(), vol.s, vol.r, vol.c, punto), hallada);
        // Without a seed, the vertices, the normal and the orientation may be unset, so they must
        // not be read.
        if (!hallada)
            return;
        // Each seed vertex must be a marked voxel and each pair must lie within one cell diagonal,
        // the same limit the growth uses for its sides.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(e[(size_t(t[i][0]) * vol.r + t[i][1]) * vol.c + t[i][2]] != 0);
            for (int j = i + 1; j < 3; ++j)
                QVERIFY(DistanciaVoxeles(t[i], t[j]) < 1.733f);
        }
        // This is the dot product of the normal with the reference (0, -1, 0). It must be strictly
        // positive, so in these cases the seed faces low rows.
        QVERIFY(-n[1] > 0);
        if (caso == 0)
            QCOMPARE(t[0][1], 4);   // on the block's low-row face
    }

    void mallas_data()
    {
        // For a closed surface the Euler number is 2 minus twice the genus: 2 for ball-like
        // solids, 0 for a torus, -2 with two channels. The bounds are an absolute volume for the
        // cube and a fraction of the solid voxel count for the other cases.
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("euler");
        QTest::addColumn<double>("volumen_min");
        QTest::addColumn<double>("volumen_max");
        // Volume bounds: the surface runs through the outer voxels' centres.
        QTest::newRow("cube 20") << 0 << 2 << 19 * 19 * 19 * 0.98 << 19 * 19 * 19 * 1.02;
        // The mesh passes through the centres of the outer voxels and so leaves out about half a
        // voxel all round, which keeps the ratio below 1. A larger solid has relatively less of
        // that skin, hence the tight lower bound here.
        QTest::newRow("sphere r 30") << 1 << 2 << 0.93 << 1.0;
        QTest::newRow("torus") << 2 << 0 << 0.8 << 1.0;
        // A slab 6 voxels thick with two round channels through it: genus 2. The surface through
        // the outer voxels' centres leaves a thin slab well under its voxel count.
        QTest::newRow("slab with two channels") << 3 << -2 << 0.6 << 0.8;
        // An arched band with flat top and bottom: where its staircase walls meet the flat faces
        // a triangle folding back onto its neighbour would close a wedge and leave holes.
        QTest::newRow("arched band") << 4 << 2 << 0.6 << 0.8;
        // A U-shaped cap 3 voxels thick over the arch, two channels through its top: genus 2.
        // Walls of 3 voxels keep the two sides' surface voxels apart.
        QTest::newRow("U cap with two channels") << 5 << -2 << 0.3 << 0.7;
        // 2 voxels thick, every voxel of the walls is a surface voxel of both sides, and the
        // front crosses between them.
        QTest::newRow("U cap 2 voxels thick") << 6 << -2 << 0.3 << 0.7;
    }
    void mallas()
    {
        QFETCH(int, caso);
        QFETCH(int, euler);
        QFETCH(double, volumen_min);
        QFETCH(double, volumen_max);
        // A placeholder, since `Volumen` has no default constructor; each branch below assigns the
        // real one. The branches keep their solids out of the two outer layers, so clearing those
        // does not change the shapes.
        Volumen vol(1, 1, 1);
        int punto[3];
        if (caso == 0) {
            vol = Solido(26, 26, 26, [](double k, double j, double i) {
                return k >= 3 && k < 23 && j >= 3 && j < 23 && i >= 3 && i < 23;
            });
        } else if (caso == 1) {
            vol = Solido(66, 66, 66, [](double k, double j, double i) {
                return (k - 32.5) * (k - 32.5) + (j - 32.5) * (j - 32.5) + (i - 32.5) * (i - 32.5) <= 900;
            });
        } else if (caso == 3) {
            vol = Solido(20, 12, 40, [](double k, double j, double i) {
                const bool caja = k >= 4 && k <= 15 && j >= 3 && j <= 8 && i >= 4 && i <= 35;
                // Both channels depend only on column and slice, so they run along the row axis
                // through the full thickness of the slab.
                const bool h1 = (i - 12) * (i - 12) + (k - 9.5) * (k - 9.5) <= 9;
                const bool h2 = (i - 27) * (i - 27) + (k - 9.5) * (k - 9.5) <= 9;
                return caja && !h1 && !h2;
            });
        } else if (caso == 5 || caso == 6) {
            vol = Solido(40, 20, 56, [caso](double k, double j, double i) {
                // Wall thickness of the cap, 3 or 2 voxels; it is the only difference between
                // cases 5 and 6.
                const int g = caso == 5 ? 3 : 2;
                const double radio = std::sqrt((i - 27.5) * (i - 27.5) + (k - 4) * (k - 4));
                const bool fuera = k >= 4 && radio >= 10 && radio <= 22 && j >= 3 && j <= 15;
                // The hollow leaves `g` voxels at the inner and outer radius and at the low rows.
                // It has no upper row limit, so the cap is open towards high rows.
                const bool hueco = radio > 10 + g && radio < 22 - g && j >= 3 + g;
                // The channel centres lie on radius 16, halfway between 10 and 22, so both
                // channels pierce the closed low-row side in the middle of the hollow without
                // touching the side walls.
                const double x1 = 27.5 + 16 * std::cos(0.6), z1 = 4 + 16 * std::sin(0.6);
                const double x2 = 27.5 + 16 * std::cos(2.5), z2 = 4 + 16 * std::sin(2.5);
                const bool canal = (i - x1) * (i - x1) + (k - z1) * (k - z1) <= 4 ||
                                   (i - x2) * (i - x2) + (k - z2) * (k - z2) <= 4;
                return fuera && !hueco && !canal;
            });
        } else if (caso == 4) {
            vol = Solido(36, 12, 48, [](double k, double j, double i) {
                const double radio = std::sqrt((i - 23.5) * (i - 23.5) + (k - 4) * (k - 4));
                return k >= 4 && radio >= 12 && radio <= 20 && j >= 3 && j <= 8;
            });
        } else {
            vol = Solido(44, 16, 44, [](double k, double j, double i) {
                // Distance from the ring of radius 13 in the slice and column plane, negative on
                // its inner side. The next line keeps the points within 5 of that ring, which
                // makes a tube turning about the row axis.
                const double d = std::sqrt((k - 21.5) * (k - 21.5) + (i - 21.5) * (i - 21.5)) - 13;
                return d * d + (j - 7.5) * (j - 7.5) <= 25;
            });
        }
        punto[0] = vol.c / 2;
        punto[1] = vol.r / 2;
        punto[2] = vol.s / 2;
        // The middle of the volume falls in the torus's hole. Slice 34 puts the seed point inside
        // the tube, 13 slices from the centre.
        if (caso == 2)
            punto[2] = 21 + 13;
        // Counted before the run because `Triangular` clears the outer layers of the same volume.
        long solidos = 0;
        for (uint8_t x : vol.v)
            solidos += x != 0;
        QElapsedTimer reloj;
        reloj.start();
        Corrida r = Triangular(vol, punto);
        qInfo("%s: %d surface voxels, %d triangles, %lld ms", QTest::currentDataTag(), r.voxeles, r.ctd_triangulos,
              reloj.elapsed());
        QCOMPARE(r.resultado, 1);
        const ChequeoMalla m = ChequearMalla(r.t->triangulos.data(), r.ctd_triangulos);
        qInfo("%s", m.Texto().c_str());
        // The expected failure applies to the very next check, the one on open edges, so it must
        // stay directly before it. `Abort` then ends this row there, and the later checks are not
        // run for it.
        if (caso == 6)
            QEXPECT_FAIL("U cap 2 voxels thick", "walls under 3 voxels do not close", Abort);
        QCOMPARE(m.aristas_abiertas, 0);
        QCOMPARE(m.aristas_multiples, 0);
        QCOMPARE(m.aristas_mismo_sentido, 0);
        QCOMPARE(m.triangulos_repetidos, 0);
        QCOMPARE(m.euler, euler);
        // The volume is signed by the winding of the triangles, so a positive value means that the
        // mesh faces outward.
        QVERIFY(m.volumen > 0);
        const double volumen = caso == 0 ? m.volumen : m.volumen / double(solidos);
        qInfo("volume %.1f, %.3f of the %ld solid voxels", m.volumen, m.volumen / double(solidos), solidos);
        QVERIFY2(volumen >= volumen_min && volumen <= volumen_max, qPrintable(QString::number(volumen)));
        if (caso == 1) {
            // Smoothed, the sphere keeps its volume and no face collapses or turns over.
            std::vector<NodoSuavizado> tabla(size_t(r.voxeles));
            // The smoothing table gets one slot per surface voxel and is built from the codes
            // saved by the run. The call reports in `nodos` how many nodes the second check may
            // read.
            int nodos = 0;
            QCOMPARE(ArmarTablaSuavizado(r.codigos.data(), vol.s, vol.r, vol.c, tabla.data(), r.voxeles, &nodos, nullptr),
                     ResultadoSuavizado::Armada);
            // Same triangles as before, now measured at the smoothed positions. The volume has to
            // meet the same bounds as the raw mesh, so smoothing may not shrink the sphere
            // noticeably.
            const ChequeoMalla ms = ChequearMallaEscrita(r.t->triangulos.data(), r.ctd_triangulos, tabla.data(), nodos);
            qInfo("smoothed: %s; %.3f of the solid voxels", ms.Texto().c_str(), ms.volumen / double(solidos));
            QVERIFY(ms.volumen / double(solidos) >= volumen_min && ms.volumen / double(solidos) <= volumen_max);
            QCOMPARE(ms.degenerados, 0);
            QCOMPARE(ms.volteados, 0);
        }
        // Every surface voxel became a vertex: no corner was cut.
        QCOMPARE(m.vertices, r.voxeles);
        // Progress from 35 to 90, never back.
        QVERIFY(!r.progreso.valores.empty());
        QCOMPARE(r.progreso.valores.front(), 35);
        for (size_t i = 1; i < r.progreso.valores.size(); ++i)
            QVERIFY(r.progreso.valores[i] >= r.progreso.valores[i - 1]);
        QCOMPARE(r.progreso.valores.back(), 90);
        // Every vertex is a surface voxel, every side joins lattice neighbours.
        for (int i = 0; i < r.ctd_triangulos; ++i)
            for (int v = 0; v < 3; ++v) {
                const PuntoRed& a = r.t->triangulos[size_t(i)][size_t(v)];
                const PuntoRed& b = r.t->triangulos[size_t(i)][size_t((v + 1) % 3)];
                // Squared distance between consecutive vertices: 1 along an axis, 2 across a cell
                // face, 3 across the cell. Zero would be a repeated vertex, and more than 3 a side
                // that leaves its cell.
                int d2 = 0;
                for (int k = 0; k < 3; ++k)
                    d2 += (a[size_t(k)] - b[size_t(k)]) * (a[size_t(k)] - b[size_t(k)]);
                QVERIFY(d2 >= 1 && d2 <= 3);
            }
        QCOMPARE(r.ctd_aristas <= CTD_MAX_ARISTAS, true);
        // The cursor has passed each edge put on the front, so the growth ended because nothing
        // was left to try and not because a capacity stopped it.
        QCOMPARE(r.t->cursor_frente, r.ctd_aristas);
    }

    // The candidates of every open edge of a half-grown mesh, against a plain reading of the
    // rule: surface voxels near both ends, sides with room for one more triangle, the new
    // triangle (A, B, V) running against its neighbours, ordered by distance to the target.
    void candidatos()
    {
        // The ball reaches from index 3 to 12, so neighbours of its surface stay within 2 to 13.
        // The loops below can therefore index the codes without bounds checks.
        Volumen vol = Solido(16, 16, 16, [](double k, double j, double i) {
            return (k - 7.5) * (k - 7.5) + (j - 7.5) * (j - 7.5) + (i - 7.5) * (i - 7.5) <= 30;
        });
        const int punto[3] = {8, 8, 8};
        // Stopping at 60 triangles leaves a front with open edges to examine. Reaching this
        // capacity still counts as a normal end, so the result is 1.
        Corrida r = Triangular(vol, punto, 60);
        QCOMPARE(r.resultado, 1);
        std::vector<uint8_t> e(vol.v.size());
        MarcarVoxelesSuperficie(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
        Triangulador& t = *r.t;
        // Tells whether a triangle already runs along this side from `a` to `b`, in that
        // direction. It looks only at the triangles incident to `a`, whose list is null if `a` is
        // not a vertex yet.
        auto dirigida = [&](const PuntoRed& a, const PuntoRed& b) {
            const std::vector<int>* l = t.Incidentes(a);
            if (l)
                for (int i : *l)
                    for (int v = 0; v < 3; ++v)
                        if (t.triangulos[size_t(i)][size_t(v)] == a && t.triangulos[size_t(i)][size_t((v + 1) % 3)] == b)
                            return true;
            return false;
        };
        int probadas = 0, conflictos = 0, candidatos_probados = 0;
        // Edges before the cursor have been dealt with, so only those from it onward are pending.
        // `frente` and `opuestos` run in parallel: the same index gives an edge and the third
        // vertex of its triangle.
        for (size_t f = size_t(t.cursor_frente); f < t.frente.size(); ++f) {
            const PuntoRed A = t.frente[f][0], B = t.frente[f][1], O = t.opuestos[f];
            // A pending edge may have been closed meanwhile by a triangle grown from another edge.
            // Only those with exactly one triangle still need a candidate.
            if (t.ContarTriangulosDeArista(A, B) != 1)
                continue;
            ++probadas;
            std::set<PuntoRed> esperados;
            for (int ds = -1; ds <= 1; ++ds)
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const PuntoRed V = P(A[0] + ds, A[1] + dr, A[2] + dc);
                        // The edge's own ends and the opposite vertex are left out, the latter
                        // because it would repeat the triangle that is already there, and so are
                        // voxels that are not on the surface.
                        if (V == A || V == B || V == O || !e[(size_t(V[0]) * vol.r + V[1]) * vol.c + V[2]])
                            continue;
                        const int a[3] = {A[0], A[1], A[2]}, b[3] = {B[0], B[1], B[2]}, v[3] = {V[0], V[1], V[2]};
                        const float dA = DistanciaVoxeles(v, a), dB = DistanciaVoxeles(v, b);
                        if (!((dA < 1.733f && dB < 1.415f) || (dA < 1.415f && dB < 1.733f)))
                            continue;
                        if (t.ContarTriangulosDeArista(A, V) > 1 || t.ContarTriangulosDeArista(B, V) > 1)
                            continue;
                        // The triangle (A, B, V) goes from B to V and from V to A. A triangle
                        // already on side A-V must therefore run from A to V, and one on B-V from
                        // V to B, or both would use the side in the same direction.
                        if (t.ContarTriangulosDeArista(A, V) == 1 && !dirigida(A, V))
                            continue;
                        if (t.ContarTriangulosDeArista(B, V) == 1 && !dirigida(V, B))
                            continue;
                        esperados.insert(V);
                    }
            const PuntoRed arista[2] = {A, B};
            // The call returns how many candidates it found and leaves them, in order, in
            // `candidatos`, which the loops below read up to `n`.
            const int n = t.BuscarCandidatos(arista, O, e.data(), vol.s, vol.r, vol.c);
            std::set<PuntoRed> hallados;
            for (int i = 0; i < n; ++i)
                hallados.insert(P(t.candidatos[i][0], t.candidatos[i][1], t.candidatos[i][2]));
            // Equal sizes prove that no candidate is listed twice; the set comparison after it
            // then proves that none is missing or extra.
            QCOMPARE(int(hallados.size()), n);
            QVERIFY(hallados == esperados);
            // The growth's carried templates answer as the frame and template do.
            for (int i = 0; i < n; ++i) {
                const int ab[6] = {A[0], A[1], A[2], B[0], B[1], B[2]};
                MarcoCelda marco;
                ClasificarCelda(ab, t.candidatos[i], marco);
                const PuntoRed V = P(t.candidatos[i][0], t.candidatos[i][1], t.candidatos[i][2]);
                // The same question is answered by two routes: one from the three points alone,
                // the other from the frame just classified. They must agree for each candidate,
                // whichever answer is right.
                QCOMPARE(t.HayConflicto(A, B, V, vol.s, vol.r, vol.c),
                         t.HayTriangulosEnConflicto(marco, vol.s, vol.r, vol.c));
                conflictos += t.HayConflicto(A, B, V, vol.s, vol.r, vol.c);
                ++candidatos_probados;
            }
            // Target: half a unit back from the edge's triangle, 1.4142 off its plane.
            double M[3], G[3], u[3], nn[3], lu = 0, ln = 0;
            // Worked example: A = (0, 0, 0), B = (0, 0, 1), O = (1, 0, 0). The cross product is
            // (0, 1, 0), the edge's middle is (0, 0, 0.5), and the unit vector towards the
            // centroid is about (0.894, 0, -0.447). The target becomes about (-0.447, -1.414,
            // 0.724).
            const double ba[3] = {double(B[0] - A[0]), double(B[1] - A[1]), double(B[2] - A[2])};
            const double oa[3] = {double(O[0] - A[0]), double(O[1] - A[1]), double(O[2] - A[2])};
            nn[0] = ba[1] * oa[2] - ba[2] * oa[1];
            nn[1] = ba[2] * oa[0] - ba[0] * oa[2];
            nn[2] = ba[0] * oa[1] - ba[1] * oa[0];
            for (int k = 0; k < 3; ++k) {
                M[k] = (A[size_t(k)] + B[size_t(k)]) / 2.0;
                G[k] = (A[size_t(k)] + B[size_t(k)] + O[size_t(k)]) / 3.0;
                u[k] = G[k] - M[k];
                lu += u[k] * u[k];
                ln += nn[k] * nn[k];
            }
            // Starts below any distance so that the first candidate passes.
            double anterior = -1;
            for (int i = 0; i < n; ++i) {
                double d = 0;
                for (int k = 0; k < 3; ++k) {
                    const double objetivo = M[k] - 0.5 * u[k] / std::sqrt(lu) - 1.4142 * nn[k] / std::sqrt(ln);
                    d += (t.candidatos[i][k] - objetivo) * (t.candidatos[i][k] - objetivo);
                }
                d = std::sqrt(d);
                // Distances may not decrease along the list, so the nearest candidate comes first.
                // The small margin absorbs rounding differences between this double calculation
                // and the order being checked.
                QVERIFY(d >= anterior - 1e-5);
                anterior = d;
            }
        }
        // Makes sure that the half-grown mesh gave enough open edges for the comparison to mean
        // something.
        QVERIFY(probadas >= 10);
        // Both answers occur.
        QVERIFY(conflictos > 0 && conflictos < candidatos_probados);
    }

    // An object filling the volume: on the faces the surface has no voxels beyond it, the seed
    // search meets slice and column -1 and templates reach outside the volume. Uncleared, the
    // run still ends within bounds with a consistent mesh; with the two outer layers cleared
    // the mesh is the closed, outward box.
    void objetoEnLasCaras_data()
    {
        QTest::addColumn<bool>("limpiar");
        QTest::newRow("faces not cleared") << false;
        QTest::newRow("faces cleared") << true;
    }
    void objetoEnLasCaras()
    {
        QFETCH(bool, limpiar);
        // Three different sizes, solid up to every face. The seed point is again (column, row,
        // slice), near the middle.
        Volumen vol = Solido(7, 8, 9, [](double, double, double) { return true; });
        const int punto[3] = {4, 4, 3};
        Corrida r = Triangular(vol, punto, CTD_MAX_TRIANGULOS, limpiar);
        QCOMPARE(r.resultado, 1);
        const ChequeoMalla m = ChequearMalla(r.t->triangulos.data(), r.ctd_triangulos);
        // These three hold with or without clearing. Closure is required only in the cleared case,
        // where the surface has empty voxels all round.
        QCOMPARE(m.aristas_multiples, 0);
        QCOMPARE(m.aristas_mismo_sentido, 0);
        QCOMPARE(m.triangulos_repetidos, 0);
        if (limpiar) {
            QVERIFY(m.Cerrada());
            QCOMPARE(m.euler, 2);
            // Clearing leaves 3 x 4 x 5 solid voxels. The surface joins the centres of the outer
            // ones, so each side is one shorter: 2 * 3 * 4 = 24.
            QCOMPARE(m.volumen, 2.0 * 3 * 4);
        }
    }

    // A seed whose normal is perpendicular to (0, -1, 0) cannot be oriented by it: the mesh is
    // turned outward by its signed volume.
    void semillaPerpendicular()
    {
        Volumen vol = Solido(16, 16, 16, [](double k, double j, double i) {
            return k >= 3 && k < 13 && j >= 3 && j < 13 && i >= 3 && i < 13;
        });
        std::vector<uint8_t> e(vol.v.size());
        const int n = MarcarVoxelesSuperficie(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
        // On the column face 3: (slice, row, column), normal along the column axis.
        for (int giro = 0; giro < 2; ++giro) {
            // This winding has normal (0, 0, -1), which faces out of the block. Being
            // perpendicular to the reference it is turned, so the growth starts facing inward;
            // with two vertices swapped it starts facing outward. The two passes therefore cover
            // both a mesh that needs turning and one that does not.
            int t[3][3] = {{6, 6, 3}, {6, 7, 3}, {7, 6, 3}};
            if (giro)
                std::swap(t[1], t[2]);
            const float ref[3] = {0, -1, 0};
            float normal[3];
            uint8_t o;
            OrientarTrianguloSemilla(t, ref, normal, o);
            QCOMPARE(int(o), 1);
            auto tri = std::make_unique<Triangulador>();
            tri->ctd_ptos_reconstruidos = n;
            int ctd = 0, aristas = 0;
            QCOMPARE(tri->Triangular(ctd, aristas, t, normal, o, e.data(), vol.s, vol.r, vol.c), 1);
            const ChequeoMalla m = ChequearMalla(tri->triangulos.data(), ctd);
            QVERIFY(m.Cerrada());
            QCOMPARE(m.euler, 2);
            // Outward, with every surface voxel used: no corner cut.
            QCOMPARE(m.volumen, 9.0 * 9 * 9);
            QCOMPARE(m.vertices, n);
            // A return of false means that nothing was turned: the run has already left the mesh
            // facing outward.
            QVERIFY(!InvertirSiVolumenNegativo(tri->triangulos.data(), tri->normales.data(), ctd));
            // Stored normals follow the triangles.
            const TrianguloRed& a = tri->triangulos[0];
            // If the triangles were turned but their normals were not, the stored normal would
            // have the opposite sign to this one, recomputed from the final vertex order.
            const float e1[3] = {float(a[1][0] - a[0][0]), float(a[1][1] - a[0][1]), float(a[1][2] - a[0][2])};
            const float e2[3] = {float(a[2][0] - a[0][0]), float(a[2][1] - a[0][1]), float(a[2][2] - a[0][2])};
            QCOMPARE(tri->normales[0][0], e1[1] * e2[2] - e1[2] * e2[1]);
            QCOMPARE(tri->normales[0][2], e1[0] * e2[1] - e1[1] * e2[0]);
        }
    }

    // The run's per-voxel index gives the table that the plain sorted insertion gives.
    void tablaComoLazosSimples()
    {
        Volumen vol = Solido(14, 14, 14, [](double k, double j, double i) {
            return (k - 6.5) * (k - 6.5) + (j - 6.5) * (j - 6.5) + (i - 6.5) * (i - 6.5) <= 20;
        });
        const int punto[3] = {7, 7, 7};
        Corrida r = Triangular(vol, punto);
        QCOMPARE(r.resultado, 1);
        auto plano = std::make_unique<Triangulador>();
        plano->ReservarTabla(r.voxeles);
        // Triangles are added in index order, so each vertex's incident list comes out in
        // increasing order. The lists are compared element by element below, so their order
        // matters.
        for (int i = 0; i < r.ctd_triangulos; ++i)
            for (const PuntoRed& p : r.t->triangulos[size_t(i)])
                QVERIFY(plano->AgregarTrianguloAVertice(p, i));
        // A mesh read back from a file rebuilds the same table.
        auto leido = std::make_unique<Triangulador>();
        // Only the triangles are copied; the vertex table has to be rebuilt from them alone.
        leido->triangulos = r.t->triangulos;
        QVERIFY(leido->ReconstruirTabla(r.ctd_triangulos));
        for (const Triangulador* otro : {plano.get(), leido.get()}) {
            QCOMPARE(r.t->CtdVertices(), otro->CtdVertices());
            for (int i = 0; i < otro->CtdVertices(); ++i) {
                QCOMPARE(r.t->VerticeEn(i).punto, otro->VerticeEn(i).punto);
                QCOMPARE(r.t->VerticeEn(i).triangulos, otro->VerticeEn(i).triangulos);
            }
        }
        // Look-ups after the run go through the sorted table.
        const TrianguloRed& t0 = r.t->triangulos[0];
        QVERIFY(r.t->ExisteTriangulo(t0, vol.s, vol.r, vol.c));
        // In the closed mesh this side has its two triangles. With no place left on it, asking for
        // the edge's triangle gives -1.
        QCOMPARE(r.t->ContarTriangulosDeArista(t0[0], t0[1]), 2);
        QCOMPARE(r.t->ObtenerTrianguloDeEstaArista(t0[0], t0[1]), -1);
        // An existing triangle conflicts with itself, whichever side is the edge.
        for (int i = 0; i < r.ctd_triangulos; i += 7) {
            // Each seventh triangle is enough of a sample. Both calls describe the same triangle,
            // once from side 0-1 and once from side 2-1 with the order reversed.
            const TrianguloRed& t = r.t->triangulos[size_t(i)];
            QVERIFY(r.t->HayConflicto(t[0], t[1], t[2], vol.s, vol.r, vol.c));
            QVERIFY(r.t->HayConflicto(t[2], t[1], t[0], vol.s, vol.r, vol.c));
        }
        // Out of the volume: absent.
        TrianguloRed fuera = t0;
        // One past the last column. In a flat index this would be the same position as column 0 of
        // the next row, so the bounds have to be checked before any per-voxel lookup.
        fuera[0][2] = int16_t(vol.c);
        QVERIFY(!r.t->ExisteTriangulo(fuera, vol.s, vol.r, vol.c));
    }

    void limites_data()
    {
        QTest::addColumn<int>("max_triangulos");
        QTest::addColumn<int>("max_aristas");
        QTest::addColumn<int>("ctd_ptos");
        QTest::addColumn<int>("resultado");
        // Stopped by a capacity: a normal end with that capacity reached.
        QTest::newRow("triangle capacity") << 100 << CTD_MAX_ARISTAS << -1 << 1;
        // The limit here is 40 edges on the front, with triangles at their normal maximum. A
        // `ctd_ptos` of -1 stands for the real number of surface voxels.
        QTest::newRow("front capacity") << CTD_MAX_TRIANGULOS << 40 << -1 << 1;
        // A vertex table smaller than the surface: an internal inconsistency.
        QTest::newRow("table too small") << CTD_MAX_TRIANGULOS << CTD_MAX_ARISTAS << 20 << 0;
    }
    void limites()
    {
        QFETCH(int, max_triangulos);
        QFETCH(int, max_aristas);
        QFETCH(int, ctd_ptos);
        QFETCH(int, resultado);
        Volumen vol = Solido(16, 16, 16, [](double k, double j, double i) {
            return k >= 3 && k < 13 && j >= 3 && j < 13 && i >= 3 && i < 13;
        });
        std::vector<uint8_t> e(vol.v.size());
        const int n = MarcarVoxelesSuperficie(e.data(), vol.v.data(), 100, 255, 100, vol.s, vol.r, vol.c);
        const int punto[3] = {8, 8, 8};
        int t[3][3];
        float normal[3];
        uint8_t o;
        QVERIFY(BuscarTrianguloSemilla(t, normal, o, e.data(), vol.s, vol.r, vol.c, punto));
        auto tri = std::make_unique<Triangulador>(max_triangulos, max_aristas);
        tri->ctd_ptos_reconstruidos = ctd_ptos < 0 ? n : ctd_ptos;
        // Recognisable starting values: when the run fails, the two counts must be left untouched.
        int ctd = -5, aristas = -5;
        QCOMPARE(tri->Triangular(ctd, aristas, t, normal, o, e.data(), vol.s, vol.r, vol.c), resultado);
        if (resultado == 1) {
            // Either capacity may be the one that stopped the run, but neither may be exceeded,
            // and the containers must hold exactly as many elements as the counts report.
            QVERIFY(ctd == max_triangulos || aristas == max_aristas);
            QVERIFY(ctd <= max_triangulos && aristas <= max_aristas);
            QCOMPARE(int(tri->triangulos.size()), ctd);
            QCOMPARE(int(tri->frente.size()), aristas);
        } else {
            QCOMPARE(ctd, -5);
            QCOMPARE(aristas, -5);
        }
    }
};

// Runs the slots without a graphical session. The include after it is needed because the class
// with `Q_OBJECT` is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTriangulador)
#include "test_triangulador.moc"
