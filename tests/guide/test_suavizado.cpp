// Smoothing table of a lattice surface file: the node search and the drawn point.

#include <QtTest>

#include <random>
#include <vector>

#include "guide/suavizado.h"

namespace {

// Builds a node whose smoothed point is its voxel shifted by a different fraction on each axis, so
// a swapped axis shows in the result: (2, 3, 9) gives 2.25, 3.5, 9.75. The indices are narrowed to
// 16 bits, so they must not exceed 32767.
NodoSuavizado Nodo(int s, int r, int c)
{
    NodoSuavizado n;
    n.voxel[0] = int16_t(s);
    n.voxel[1] = int16_t(r);
    n.voxel[2] = int16_t(c);
    n.suavizado[0] = s + 0.25f;
    n.suavizado[1] = r + 0.5f;
    n.suavizado[2] = c + 0.75f;
    return n;
}

}  // namespace

using Tabla = QVector<QVector<int>>;  // nodes as (slice, row, column)

class TestSuavizado : public QObject
{
    Q_OBJECT

private slots:
    // Search on small tables: found position, or where the voxel would go.
    void busqueda_data()
    {
        QTest::addColumn<Tabla>("tabla");
        QTest::addColumn<QVector<int>>("voxel");
        QTest::addColumn<bool>("hallado");
        QTest::addColumn<int>("pos");
        const Tabla uno{{3, 4, 5}};
        QTest::newRow("vacia") << Tabla{} << QVector<int>{0, 0, 0} << false << 0;
        QTest::newRow("uno: igual") << uno << QVector<int>{3, 4, 5} << true << 0;
        QTest::newRow("uno: menor") << uno << QVector<int>{3, 4, 4} << false << 0;
        QTest::newRow("uno: mayor") << uno << QVector<int>{3, 5, 0} << false << 1;
        // These rows catch a search that packs the voxel into one number with 1500 per axis. Probe
        // (0, 1499, 1500) would give 1499 * 1500 + 1500 = 2250000, the same key as (1, 0, 0), and
        // be reported as found; compared axis by axis it falls between the two nodes, at 1.
        const Tabla borde{{0, 1499, 1499}, {1, 0, 0}};
        QTest::newRow("fila 1499 antes de rodaja 1") << borde << QVector<int>{0, 1499, 1499} << true << 0;
        QTest::newRow("rodaja 1 despues") << borde << QVector<int>{1, 0, 0} << true << 1;
        QTest::newRow("entre ambos") << borde << QVector<int>{0, 1499, 1500} << false << 1;
        // Columns past 1500 still sort by row first.
        const Tabla anchas{{0, 0, 2000}, {0, 1, 0}, {0, 1, 2100}, {954, 0, 0}, {2100, 2100, 2100}};
        QTest::newRow("columna 2000 antes de fila 1") << anchas << QVector<int>{0, 1, 0} << true << 1;
        QTest::newRow("columna 2100") << anchas << QVector<int>{0, 1, 2100} << true << 2;
        QTest::newRow("rodaja 954") << anchas << QVector<int>{954, 0, 0} << true << 3;
        QTest::newRow("ultimo") << anchas << QVector<int>{2100, 2100, 2100} << true << 4;
        QTest::newRow("mas alla del ultimo") << anchas << QVector<int>{2100, 2100, 2101} << false << 5;
        QTest::newRow("antes del primero") << anchas << QVector<int>{0, 0, 1999} << false << 0;
    }
    // Table rows must be listed in ascending slice, row, column order, since they are passed to
    // the search unsorted.
    void busqueda()
    {
        QFETCH(Tabla, tabla);
        QFETCH(QVector<int>, voxel);
        QFETCH(bool, hallado);
        QFETCH(int, pos);
        std::vector<NodoSuavizado> nodos;
        for (const auto& v : tabla)
            nodos.push_back(Nodo(v[0], v[1], v[2]));
        // No row expects -7, so a search that leaves the position unwritten fails even when its
        // return value is right.
        int p = -7;
        QCOMPARE(BuscarNodoSuavizado(nodos.data(), int(nodos.size()), voxel[0], voxel[1], voxel[2], &p), hallado);
        QCOMPARE(p, pos);
    }

    // Every probe of random sorted tables of every size up to 40 agrees with a linear scan.
    void busqueda_contra_recorrido()
    {
        // The fixed seed repeats the same tables on each run, so a failure can be reproduced.
        std::mt19937 azar(19);
        std::uniform_int_distribution<int> d(0, 3);
        for (int n = 0; n <= 40; ++n) {
            std::vector<NodoSuavizado> nodos;
            // Walking slice, row and column in nested order yields sorted nodes without
            // duplicates. About one voxel in four is skipped, which leaves gaps to probe.
            for (int s = 0; s < 4 && int(nodos.size()) < n; ++s)
                for (int r = 0; r < 4 && int(nodos.size()) < n; ++r)
                    for (int c = 0; c < 4 && int(nodos.size()) < n; ++c)
                        if (d(azar) != 0)
                            nodos.push_back(Nodo(s, r, c));
            const int ctd = int(nodos.size());
            // Probes run one step past the 0 to 3 range on both sides, reaching positions before
            // the first node and after the last.
            for (int s = -1; s <= 4; ++s)
                for (int r = -1; r <= 4; ++r)
                    for (int c = -1; c <= 4; ++c) {
                        int esperado = 0;
                        // Stops at the first node not below the probe in slice, row, column order.
                        // With nodes (0, 0, 1) and (0, 1, 0), probe (0, 0, 2) stops at 1.
                        while (esperado < ctd && (nodos[esperado].voxel[0] < s ||
                                                  (nodos[esperado].voxel[0] == s &&
                                                   (nodos[esperado].voxel[1] < r ||
                                                    (nodos[esperado].voxel[1] == r && nodos[esperado].voxel[2] < c)))))
                            ++esperado;
                        // The bound is tested first because the scan ends at ctd when every node
                        // is below the probe.
                        const bool existe = esperado < ctd && nodos[esperado].voxel[0] == s &&
                                            nodos[esperado].voxel[1] == r && nodos[esperado].voxel[2] == c;
                        int pos = -1;
                        QCOMPARE(BuscarNodoSuavizado(nodos.data(), ctd, s, r, c, &pos), existe);
                        QCOMPARE(pos, esperado);
                    }
        }
    }

    // A vertex takes its node's point as (x, y, z) = (column, row, slice); without a node it
    // keeps its index.
    void punto_vertice()
    {
        // Both nodes share slice and row, so only the column tells them apart.
        const NodoSuavizado nodos[2] = {Nodo(2, 3, 4), Nodo(2, 3, 9)};
        float xyz[3];
        QVERIFY(PuntoVerticeSuavizado(nodos, 2, 2, 3, 9, xyz));
        QCOMPARE(xyz[0], 9.75f);
        QCOMPARE(xyz[1], 3.5f);
        QCOMPARE(xyz[2], 2.25f);
        // Column 5 lies between the two nodes. The call returns false yet must still overwrite
        // xyz, which holds the previous point.
        QVERIFY(!PuntoVerticeSuavizado(nodos, 2, 2, 3, 5, xyz));
        QCOMPARE(xyz[0], 5.0f);
        QCOMPARE(xyz[1], 3.0f);
        QCOMPARE(xyz[2], 2.0f);
        // A null table with a count of 0 is valid input and takes the same fallback.
        QVERIFY(!PuntoVerticeSuavizado(nullptr, 0, 7, 8, 1, xyz));
        QCOMPARE(xyz[0], 1.0f);
        QCOMPARE(xyz[2], 7.0f);
    }
};

QTEST_GUILESS_MAIN(TestSuavizado)
#include "test_suavizado.moc"
