// Layout of the planning views and their panels, and the swaps into the main area.
#include <QtTest>

#include "shell/disposicion_vistas.h"

using Rect = QVector<int>;

namespace {

// Copies the four ints of a raw array into a vector, because QCOMPARE on two arrays would not
// compare their contents element by element. The order is left, top, width, height, and the
// argument must point to at least four ints.
Rect R(const int r[4])
{
    return Rect{r[0], r[1], r[2], r[3]};
}

} // namespace

class TestDisposicionVistas : public QObject
{
    Q_OBJECT

private slots:
    void geometria_data();
    void geometria();
    void panelesBajanEnPantallaBaja();
    void intercambio_data();
    void intercambio();
};

void TestDisposicionVistas::geometria_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    QTest::addColumn<QVector<Rect>>("areas");
    QTest::addColumn<QVector<Rect>>("paneles");
    QTest::addColumn<QVector<Rect>>("acople");
    // Index 0 is the main area, 1 and 2 the left column, 3 and 4 the right one. Panels of 0, 1 and
    // 2 start at their area's right edge (354 + 653 = 1007, 14 + 326 = 340); those of 3 and 4 end
    // at its left edge (1021 - 166 = 855).
    QTest::newRow("1366x768") << 1366 << 768
        << QVector<Rect>{{354, 173, 653, 548}, {14, 173, 326, 268}, {14, 452, 326, 268}, {1021, 173, 326, 268},
                         {1021, 452, 326, 268}}
        << QVector<Rect>{{1007, 173, 166, 272}, {340, 173, 166, 253}, {340, 452, 166, 253}, {855, 173, 166, 253},
                         {855, 452, 166, 287}}
        << QVector<Rect>{{283, 173, 799, 268}, {283, 452, 799, 268}};
    // The areas grow with the screen, but the panels keep their 166 width and their heights of
    // 272, 253 and 287.
    QTest::newRow("1920x1080") << 1920 << 1080
        << QVector<Rect>{{499, 248, 919, 788}, {20, 248, 459, 385}, {20, 650, 459, 385}, {1438, 248, 459, 385},
                         {1438, 650, 459, 385}}
        << QVector<Rect>{{1418, 248, 166, 272}, {479, 248, 166, 253}, {479, 650, 166, 253}, {1272, 248, 166, 253},
                         {1272, 650, 166, 287}}
        << QVector<Rect>{{398, 248, 1123, 385}, {398, 650, 1123, 385}};
}

void TestDisposicionVistas::geometria()
{
    QFETCH(int, ancho);
    QFETCH(int, alto);
    QFETCH(QVector<Rect>, areas);
    QFETCH(QVector<Rect>, paneles);
    QFETCH(QVector<Rect>, acople);
    const DisposicionVistas d = CalcularDisposicionVistas(CalcularMetricas(ancho, alto));
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(R(d.rect_area[k]), areas[k]);
        QCOMPARE(R(d.rect_panel[k]), paneles[k]);
    }
    for (int k = 0; k < 2; ++k)
        QCOMPARE(R(d.rect_acople[k]), acople[k]);
}

void TestDisposicionVistas::panelesBajanEnPantallaBaja()
{
    // Below the slots the lower panels would pass the bottom: they end at the screen's edge.
    const MetricasPantalla m = CalcularMetricas(1024, 560);
    const DisposicionVistas d = CalcularDisposicionVistas(m);
    const int y2 = m.y_area_trabajo + m.tamano_vista[1][1] + m.separacion_vistas[1];
    // Proves that this screen triggers the shift: if the 253 panel overflows at this top, the 287
    // one does too. The tops then expected are 307 and 273.
    QVERIFY(y2 + 253 > 560);
    QCOMPARE(d.rect_panel[2][1], 560 - 253);
    QCOMPARE(d.rect_panel[4][1], 560 - 287);
    // On a taller screen only the taller panel moves.
    const DisposicionVistas e = CalcularDisposicionVistas(CalcularMetricas(1024, 600));
    // From 346 the 253 panel ends at 599 and still fits in 600. The 287 panel would end at 633, so
    // it starts at 313 instead.
    QCOMPARE(e.rect_panel[2][1], 346);
    QCOMPARE(e.rect_panel[4][1], 600 - 287);
}

void TestDisposicionVistas::intercambio_data()
{
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("despues");
    // One call goes straight from slot 1 to slot 3, with no restore in between.
    QTest::newRow("swap 3 while 1 is in") << 1 << 3 << 3;
    QTest::newRow("same slot restores") << 2 << 2 << 0;
    QTest::newRow("0 restores") << 4 << 0 << 0;
    QTest::newRow("0 with none in") << 0 << 0 << 0;
    QTest::newRow("first swap") << 0 << 4 << 4;
}

void TestDisposicionVistas::intercambio()
{
    QFETCH(int, antes);
    QFETCH(int, pedido);
    QFETCH(int, despues);
    QCOMPARE(SlotIntercambiado(antes, pedido), despues);

    const DisposicionVistas d = CalcularDisposicionVistas(CalcularMetricas(1366, 768));
    // Indexed by view, not by place: u[3] says where view 3 went, even when that is the main area.
    UbicacionVista u[5];
    UbicacionesVistas(d.rect_area, d.rect_panel, despues, u);
    // Adds up booleans, so 1 means that exactly one view claims the main area.
    int en_principal = 0;
    for (int r = 0; r < 5; ++r)
        en_principal += u[r].en_area_principal;
    QCOMPARE(en_principal, 1);
    for (int r = 1; r < 5; ++r) {
        if (r == despues) {
            // The slot's view in the main area keeps its own panel height at the main panel.
            QCOMPARE(R(u[r].area), R(d.rect_area[0]));
            // With despues 3, view 3 takes the main panel's left, 1007, and keeps its height of
            // 253 instead of taking 272.
            QCOMPARE(u[r].panel[0], d.rect_panel[0][0]);
            QCOMPARE(u[r].panel[3], r == 4 ? 287 : 253);
            QVERIFY(u[r].en_area_principal);
        } else {
            QCOMPARE(R(u[r].area), R(d.rect_area[r]));
            QCOMPARE(R(u[r].panel), R(d.rect_panel[r]));
        }
    }
    if (despues != 0) {
        // The main view in the slot keeps 272.
        QCOMPARE(R(u[0].area), R(d.rect_area[despues]));
        // The reverse move: with despues 3, the main view's panel goes to left 855 and stays 272
        // high, not the 253 of that slot.
        QCOMPARE(u[0].panel[0], d.rect_panel[despues][0]);
        QCOMPARE(u[0].panel[3], 272);
        QVERIFY(!u[0].en_area_principal);
    } else {
        QCOMPARE(R(u[0].area), R(d.rect_area[0]));
        QVERIFY(u[0].en_area_principal);
    }
}

QTEST_APPLESS_MAIN(TestDisposicionVistas)
#include "test_disposicion_vistas.moc"
