// Limit lines and rotation handles without widgets: what a press grabs in the framing and
// panoramic views, the rotation steps, and what a drag does to the limits (clamps, partner
// limits, the minimum slice span, the complement scan's pair moves).
#include <QtTest>
#include <cmath>

#include "tools/limites.h"

// Qt's test data tables store each column by its metatype, so this enum must be registered before
// addColumn and QFETCH can carry it. QVector<float> and QVector<int> need no such line, because Qt
// registers vectors of known types by itself.
Q_DECLARE_METATYPE(AccionReloj)

namespace {

using Limites = QVector<float>;

// x max, x min, y max, y min, z max, z min, separation; crossing middles 0.1, 0.1, 0.25.
const Limites kLimites{0.6f, -0.4f, 0.5f, -0.3f, 0.7f, -0.2f, 0.1f};
// The whole box of kCaja.
const Limites kCompletos{1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f};
// The box is ordered differently from the limits: three minimums first, then three maximums, so z
// runs from entry 2 to entry 5. A limits vector instead holds the maximum before the minimum of
// each axis.
const float kCaja[6] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

// Takes the vector by value, so the write lands in a copy and the shared constants stay as they
// are. Calls can be nested to change several entries, as in Con(Con(kLimites, 2, 0.05f), 3,
// -0.05f).
Limites Con(Limites l, int k, float v)
{
    l[k] = v;
    return l;
}

// Uses an absolute tolerance because expected values such as -0.39 are reached by float
// arithmetic, and some are 0, where the relative comparison of QCOMPARE would accept nothing but
// an exact zero. The loop runs over the size of a, so b must hold at least as many entries.
bool Cerca(const Limites& a, const Limites& b)
{
    for (int k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > 1e-5f)
            return false;
    return true;
}

// Renders the limits as they stand after a drag, for the failure message of QVERIFY2, since a bare
// false from Cerca would not show which entry is off.
QByteArray Texto(const Limites& l)
{
    QByteArray t;
    for (float v : l)
        t += QByteArray::number(v) + ' ';
    return t;
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs them by name: for each slot X
// with an X_data partner, the partner fills the table first and X then runs once per row. A
// renamed slot needs its _data partner renamed too. fraccionSeparacion has no table and runs once.
class TestLimites : public QObject
{
    Q_OBJECT

private slots:
    // Values are streamed into a row in the order of the addColumn calls, with exactly matching
    // types, hence the f suffixes. An expected limite is an index into the limits vector, or -1
    // for none; an expected estado of 0 means that no handle was hit.
    void agarreMarco_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<Limites>("limites");
        QTest::addColumn<bool>("es_protesis");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("estado");

        // XY: each line near its middle; too far along or across; nearer the partner.
        QTest::newRow("xy y max") << 1 << kLimites << false << 0.1f << 0.55f << 2 << 0;
        QTest::newRow("xy y min") << 1 << kLimites << false << 0.1f << -0.25f << 3 << 0;
        QTest::newRow("xy x max") << 1 << kLimites << false << 0.65f << 0.1f << 0 << 0;
        QTest::newRow("xy x min") << 1 << kLimites << false << -0.45f << 0.1f << 1 << 0;
        // The y max line lies at 0.5 and is grabbed around x = 0.1. This press is exactly on the
        // line but 0.11 from the middle, while the next one is at the middle but 0.11 off the
        // line; the rows above, 0.05 off, still hit.
        QTest::newRow("xy too far along") << 1 << kLimites << false << 0.21f << 0.5f << -1 << 0;
        QTest::newRow("xy too far across") << 1 << kLimites << false << 0.1f << 0.61f << -1 << 0;
        const Limites estrecho_y = Con(Con(kLimites, 2, 0.05f), 3, -0.05f);
        // With the y lines at 0.05 and -0.05, a press at -0.01 is 0.06 from the maximum and 0.04
        // from the minimum. Both are within reach, so distance has to decide and the minimum is
        // expected.
        QTest::newRow("xy nearer the partner") << 1 << estrecho_y << false << 0.1f << -0.01f << 3 << 0;
        // A box narrower than 0.2: the y max and x max tests both hold, the later one wins.
        const Limites estrecho{0.05f, -0.05f, 0.05f, -0.05f, 0.7f, -0.2f, 0.1f};
        QTest::newRow("xy last test wins") << 1 << estrecho << false << 0.04f << 0.04f << 0 << 0;
        // The handle-side bounds x < 1.06, y < 1.06 of the maximum lines.
        QTest::newRow("xy y max inside corner") << 1 << kCompletos << false << 0.0f << 1.05f << 2 << 0;
        // The press is only 0.07 off the line at 1.0, a distance that would otherwise still grab
        // it, so the miss comes from the corner bound alone. That bound keeps the maximum lines
        // clear of the rotation handles, which start at 1.06.
        QTest::newRow("xy y max past corner") << 1 << kCompletos << false << 0.0f << 1.07f << -1 << 0;
        QTest::newRow("xy x max past corner") << 1 << kCompletos << false << 1.07f << 0.0f << -1 << 0;
        // The y max line in YZ has no such corner bound: the same 1.07 that misses in the XY rows
        // above still grabs it here. The z max line of YZ and the x max line of XZ do have the
        // bound, as later rows show.
        QTest::newRow("yz y max past corner") << 2 << kCompletos << false << 1.07f << 0.0f << 2 << 0;

        // YZ: z by y about the y pair's middle, y by x about the z pair's middle.
        QTest::newRow("yz z max") << 2 << kLimites << false << 0.1f << 0.75f << 4 << 0;
        QTest::newRow("yz z min") << 2 << kLimites << false << 0.1f << -0.15f << 5 << 0;
        QTest::newRow("yz y max") << 2 << kLimites << false << 0.55f << 0.25f << 2 << 0;
        QTest::newRow("yz y min") << 2 << kLimites << false << -0.25f << 0.25f << 3 << 0;
        QTest::newRow("yz z max past corner") << 2 << kCompletos << false << 0.0f << 1.07f << -1 << 0;
        // The separation plane near the right edge only, winning over a line there.
        QTest::newRow("yz separation") << 2 << kLimites << false << 0.9f << 0.15f << 6 << 0;
        // The separation plane lies at 0.1, so this press and the next one are exactly on it and
        // miss only because of x: 0.85 and 0.95 are outside the band that 0.9 hits. The row after
        // them is inside the band but 0.11 off the plane.
        QTest::newRow("yz separation left of band") << 2 << kLimites << false << 0.85f << 0.1f << -1 << 0;
        QTest::newRow("yz separation right of band") << 2 << kLimites << false << 0.95f << 0.1f << -1 << 0;
        QTest::newRow("yz separation too far") << 2 << kLimites << false << 0.9f << 0.21f << -1 << 0;
        const Limites derecha = Con(Con(kLimites, 2, 0.9f), 6, 0.2f);
        // In derecha the y max line moves to 0.9, into the separation's band, and the separation
        // goes to 0.2. The press at (0.9, 0.2) is on both lines, being only 0.05 from the z middle
        // of 0.25.
        QTest::newRow("yz separation over y max") << 2 << derecha << false << 0.9f << 0.2f << 6 << 0;
        // Same limits and same press as the row above, but with es_protesis set the separation
        // cannot be grabbed, so the y max line beneath it is returned.
        QTest::newRow("yz y max under complement") << 2 << derecha << true << 0.9f << 0.2f << 2 << 0;

        // XZ: z by y about the x pair's middle, x by x about the z pair's middle.
        QTest::newRow("xz z max") << 3 << kLimites << false << 0.1f << 0.75f << 4 << 0;
        QTest::newRow("xz z min") << 3 << kLimites << false << 0.1f << -0.15f << 5 << 0;
        QTest::newRow("xz x max") << 3 << kLimites << false << 0.65f << 0.25f << 0 << 0;
        QTest::newRow("xz x min") << 3 << kLimites << false << -0.45f << 0.25f << 1 << 0;
        QTest::newRow("xz x max past corner") << 3 << kCompletos << false << 1.07f << 0.0f << -1 << 0;

        // Rotation handles: the right and upper one of each view, their inclusive corners.
        const int estados[3][2] = {{3, 2}, {4, 5}, {7, 6}};
        // Each pair in estados holds the state of the right handle, then of the upper one, indexed
        // by tipo - 1. Checked against the pasoRotacion rows, the right handle's states 3, 4 and 7
        // raise the angle and the upper handle's states 2, 5 and 6 lower it. With es_protesis set
        // the handles give state 0.
        for (int tipo = 1; tipo <= 3; ++tipo) {
            const int der = estados[tipo - 1][0], sup = estados[tipo - 1][1];
            QTest::addRow("handle right %d", tipo) << tipo << kLimites << false << 1.10f << 0.95f << -1 << der;
            QTest::addRow("handle upper %d", tipo) << tipo << kLimites << false << 0.95f << 1.10f << -1 << sup;
            QTest::addRow("handle under complement %d", tipo) << tipo << kLimites << true << 1.10f << 0.95f << -1 << 0;
        }
        // The right handle spans x 1.06 to 1.14 and y 0.93 to 1.0, and the upper one is the same
        // rectangle with x and y swapped. These four rows press exactly on opposite corners, so
        // they pass only while the edges count as inside.
        QTest::newRow("right handle low corner") << 1 << kLimites << false << 1.06f << 0.93f << -1 << 3;
        QTest::newRow("right handle high corner") << 1 << kLimites << false << 1.14f << 1.0f << -1 << 3;
        QTest::newRow("upper handle low corner") << 1 << kLimites << false << 0.93f << 1.06f << -1 << 2;
        QTest::newRow("upper handle high corner") << 1 << kLimites << false << 1.0f << 1.14f << -1 << 2;
        QTest::newRow("left of right handle") << 1 << kLimites << false << 1.05f << 0.95f << -1 << 0;
        QTest::newRow("above right handle") << 1 << kLimites << false << 1.10f << 1.01f << -1 << 0;
        QTest::newRow("right of right handle") << 1 << kLimites << false << 1.15f << 0.95f << -1 << 0;
        // Here x is within the right handle's range and y within the upper handle's, but neither
        // handle has both coordinates in range, so nothing may be grabbed.
        QTest::newRow("between the handles") << 1 << kLimites << false << 1.10f << 1.10f << -1 << 0;
        // The position is that of the right handle, which tipo 1 to 3 would hit; any other tipo
        // has to yield neither a limit nor a state.
        QTest::newRow("not a framing view") << 5 << kLimites << false << 1.10f << 0.95f << -1 << 0;
    }

    void agarreMarco()
    {
        QFETCH(int, tipo);
        QFETCH(Limites, limites);
        QFETCH(bool, es_protesis);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, limite);
        QFETCH(int, estado);
        // Both results are compared for every row, so a press on a line must also leave the
        // rotation state at 0, and a press on a handle must also report no limit.
        const AgarreMarco a = AgarrarEnMarco(tipo, limites.constData(), es_protesis, x, y);
        QCOMPARE(a.limite, limite);
        QCOMPARE(a.estado_reloj, estado);
    }

    // The cut is written to entry 4 and the separation to entry 6 of the limits by the test body;
    // pos_corte is the marker's x position. The expected 7 lies past the last limit index and
    // stands for the marker.
    void agarrePanoramica_data()
    {
        QTest::addColumn<float>("corte");
        QTest::addColumn<float>("separacion");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<float>("pos_corte");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("limite");

        // Handles reach further here than lines do in the framing views: this press is 0.15 above
        // the cut at 0.3 and still grabs it, while the next two rows miss by being 0.21 away, once
        // in x and once in y.
        QTest::newRow("cut near the middle") << 0.3f << -0.2f << false << 0.7f << 0.1f << 0.45f << 4;
        QTest::newRow("cut too far right") << 0.3f << -0.2f << false << 0.7f << 0.21f << 0.3f << -1;
        QTest::newRow("cut too far above") << 0.3f << -0.2f << false << 0.7f << 0.0f << 0.51f << -1;
        QTest::newRow("separation shown") << 0.3f << -0.2f << true << 0.7f << -0.5f << -0.05f << 6;
        QTest::newRow("separation hidden") << 0.3f << -0.2f << false << 0.7f << -0.5f << -0.05f << -1;
        // The separation's handle is centred on x = -0.5. The press is exactly at the separation's
        // height but 0.21 to the right of that centre, so it misses even though the separation is
        // visible.
        QTest::newRow("separation off its handle") << 0.3f << -0.2f << true << 0.7f << -0.29f << -0.2f << -1;
        // The marker's handle lies at y = -0.5 above a positive cut, else at +0.5.
        QTest::newRow("marker, cut above 0") << 0.3f << -0.2f << false << 0.4f << 0.45f << -0.5f << 7;
        QTest::newRow("marker, cut above 0, upper") << 0.3f << -0.2f << false << 0.4f << 0.4f << 0.5f << -1;
        QTest::newRow("marker, cut at 0") << 0.0f << -0.2f << false << 0.4f << 0.4f << 0.5f << 7;
        QTest::newRow("marker, cut at 0, lower") << 0.0f << -0.2f << false << 0.4f << 0.4f << -0.5f << -1;
        QTest::newRow("marker, cut below 0") << -0.3f << -0.2f << false << 0.4f << 0.35f << 0.65f << 7;
        QTest::newRow("marker too far along") << 0.3f << -0.2f << false << 0.4f << 0.61f << -0.5f << -1;
        // The separation's handle under the marker's: the marker, tested last, wins.
        QTest::newRow("marker over separation") << 0.3f << -0.5f << true << -0.5f << -0.5f << -0.5f << 7;
    }

    void agarrePanoramica()
    {
        QFETCH(float, corte);
        QFETCH(float, separacion);
        QFETCH(bool, visible);
        QFETCH(float, pos_corte);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, limite);
        const Limites l = Con(Con(kLimites, 4, corte), 6, separacion);
        QCOMPARE(AgarrarEnPanoramica(l.constData(), visible, pos_corte, x, y), limite);
    }

    // A step changes the angle by one and stops at 30 and -30. Each axis reacts only to its own
    // two states: 2 and 3 for z, 4 and 5 for x, 6 and 7 for y. For other states the angle must
    // come back unchanged, as the "ignores" rows check.
    void pasoRotacion_data()
    {
        QTest::addColumn<AccionReloj>("eje");
        QTest::addColumn<int>("angulo");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("resultado");
        QTest::newRow("z down") << AccionReloj::RotarZ << 0 << 2 << -1;
        QTest::newRow("z up") << AccionReloj::RotarZ << 0 << 3 << 1;
        QTest::newRow("z up to the top") << AccionReloj::RotarZ << 29 << 3 << 30;
        QTest::newRow("z at the top") << AccionReloj::RotarZ << 30 << 3 << 30;
        QTest::newRow("z at the bottom") << AccionReloj::RotarZ << -30 << 2 << -30;
        QTest::newRow("z from the top down") << AccionReloj::RotarZ << 30 << 2 << 29;
        QTest::newRow("z ignores an x state") << AccionReloj::RotarZ << 5 << 4 << 5;
        QTest::newRow("z ignores the arch state") << AccionReloj::RotarZ << 5 << 1 << 5;
        QTest::newRow("z ignores idle") << AccionReloj::RotarZ << 5 << 0 << 5;
        QTest::newRow("x up") << AccionReloj::RotarX << 0 << 4 << 1;
        QTest::newRow("x down") << AccionReloj::RotarX << 0 << 5 << -1;
        QTest::newRow("x ignores a z state") << AccionReloj::RotarX << 0 << 3 << 0;
        QTest::newRow("y down") << AccionReloj::RotarY << 0 << 6 << -1;
        QTest::newRow("y up") << AccionReloj::RotarY << 0 << 7 << 1;
        QTest::newRow("y at the bottom") << AccionReloj::RotarY << -30 << 6 << -30;
        QTest::newRow("y ignores an unknown state") << AccionReloj::RotarY << 3 << 8 << 3;
    }

    void pasoRotacion()
    {
        QFETCH(AccionReloj, eje);
        QFETCH(int, angulo);
        QFETCH(int, estado);
        QFETCH(int, resultado);
        QCOMPARE(RotacionTrasPaso(eje, angulo, estado), resultado);
    }

    // Box [-1, 1] on every axis, 100 rows and 200 columns: steps sx 0.01, sy 0.02.
    void arrastreMarco_data()
    {
        // The esperados column holds the whole vector, so a drag that disturbs an unrelated limit
        // fails too. The cambiados column lists the indices that must be reported, in order, with
        // the grabbed limit before its partner.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("limite");
        QTest::addColumn<Limites>("limites");
        QTest::addColumn<bool>("es_protesis");
        QTest::addColumn<int>("rodajas");
        QTest::addColumn<float>("vx");
        QTest::addColumn<float>("vy");
        QTest::addColumn<Limites>("esperados");
        QTest::addColumn<QVector<int>>("cambiados");

        const Limites L = kLimites;
        // The coordinate that the line should not follow is set to a clearly different value, here
        // 0.9, so reading the wrong axis shows up. The y max rows do the same, because y runs
        // vertically in XY and horizontally in YZ.
        QTest::newRow("x max follows x") << 1 << 0 << L << false << 400 << 0.3f << 0.9f << Con(L, 0, 0.3f)
                                         << QVector<int>{0};
        QTest::newRow("x max into the box") << 1 << 0 << L << false << 400 << 1.5f << 0.0f << Con(L, 0, 1.0f)
                                            << QVector<int>{0};
        // A limit dragged onto or past its partner stops one step short of it: -0.4 + 0.01 = -0.39
        // for x max. For y min below y max the step is 0.02, giving 0.5 - 0.02 = 0.48.
        QTest::newRow("x max onto x min") << 1 << 0 << L << false << 400 << -0.4f << 0.0f << Con(L, 0, -0.39f)
                                          << QVector<int>{0};
        QTest::newRow("x max below x min") << 1 << 0 << L << false << 400 << -0.7f << 0.0f << Con(L, 0, -0.39f)
                                           << QVector<int>{0};
        QTest::newRow("x min onto x max") << 3 << 1 << L << false << 400 << 0.6f << 0.0f << Con(L, 1, 0.59f)
                                          << QVector<int>{1};
        QTest::newRow("y max by y in XY") << 1 << 2 << L << false << 400 << 0.9f << 0.2f << Con(L, 2, 0.2f)
                                          << QVector<int>{2};
        QTest::newRow("y max by x in YZ") << 2 << 2 << L << false << 400 << 0.2f << 0.9f << Con(L, 2, 0.2f)
                                          << QVector<int>{2};
        QTest::newRow("y min above y max") << 1 << 3 << L << false << 400 << 0.0f << 0.8f << Con(L, 3, 0.48f)
                                           << QVector<int>{3};
        // A drag to the value the limit already has must report no change, even though a line is
        // grabbed.
        QTest::newRow("unchanged value") << 1 << 0 << L << false << 400 << 0.6f << 0.0f << L << QVector<int>{};
        QTest::newRow("nothing grabbed") << 1 << -1 << L << false << 400 << 0.3f << 0.3f << L << QVector<int>{};

        // z: at least 256 slices between the raw mouse height and the partner.
        const Limites desde_abajo = Con(L, 5, -1.0f);
        const Limites desde_arriba = Con(L, 4, 1.0f);
        // With 400 slices over a height of 2, one slice is 0.005. From z min at -1, a height of
        // 0.27 spans 254 slices and 0.29 spans 258. Too short a span is refused outright: z max
        // keeps its old 0.7 and is not moved to the nearest allowed height.
        QTest::newRow("400: z max under slice 256") << 2 << 4 << desde_abajo << false << 400 << 0.0f << 0.27f
                                                    << desde_abajo << QVector<int>{};
        QTest::newRow("400: z max over slice 256") << 2 << 4 << desde_abajo << false << 400 << 0.0f << 0.29f
                                                   << Con(desde_abajo, 4, 0.29f) << QVector<int>{4};
        QTest::newRow("400: z min under slice 256") << 3 << 5 << desde_arriba << false << 400 << 0.0f << -0.27f
                                                    << desde_arriba << QVector<int>{};
        QTest::newRow("400: z min over slice 256") << 3 << 5 << desde_arriba << false << 400 << 0.0f << -0.29f
                                                   << Con(desde_arriba, 5, -0.29f) << QVector<int>{5};
        QTest::newRow("400: z min below the box") << 3 << 5 << desde_arriba << false << 400 << 0.0f << -1.5f
                                                  << Con(desde_arriba, 5, -1.0f) << QVector<int>{5};
        // With 200 slices one slice is 0.01, so no height inside the box can reach 256 of them;
        // 0.95 spans only 195. The drag is therefore refused here and in the next row.
        QTest::newRow("200: z max in the box") << 2 << 4 << desde_abajo << false << 200 << 0.0f << 0.95f
                                               << desde_abajo << QVector<int>{};
        QTest::newRow("200: z min in the box") << 2 << 5 << desde_arriba << false << 200 << 0.0f << -0.95f
                                               << desde_arriba << QVector<int>{};
        // The raw coordinate counts: far above the box it clears 256 slices of 200.
        QTest::newRow("200: z max far above") << 2 << 4 << desde_abajo << false << 200 << 0.0f << 1.6f
                                              << Con(desde_abajo, 4, 1.0f) << QVector<int>{4};
        // The separation is bound only by the box. It may pass z max, which is 0.7 here, and the
        // minimum span does not apply to it even with 200 slices.
        QTest::newRow("separation into the box") << 2 << 6 << L << false << 200 << 0.0f << 1.4f << Con(L, 6, 1.0f)
                                                 << QVector<int>{6};
        QTest::newRow("separation free of slices") << 2 << 6 << L << false << 200 << 0.0f << 0.65f
                                                   << Con(L, 6, 0.65f) << QVector<int>{6};

        // Complement scan: the pair moves together and keeps its width at the box edges.
        QTest::newRow("complement y min") << 1 << 3 << L << true << 400 << 0.0f << -0.5f
                                          << Con(Con(L, 3, -0.5f), 2, 0.3f) << QVector<int>{3, 2};
        // The y pair is 0.8 wide. Dragged to -1.5, y min stops at -1.0 and y max follows to -0.2.
        QTest::newRow("complement y min at bottom") << 1 << 3 << L << true << 400 << 0.0f << -1.5f
                                                    << Con(Con(L, 3, -1.0f), 2, -0.2f) << QVector<int>{3, 2};
        // Here the partner meets the edge first: y min at 0.9 would need y max at 1.7, so y max
        // stops at 1.0 and y min is held at 0.2.
        QTest::newRow("complement y min at top") << 1 << 3 << L << true << 400 << 0.0f << 0.9f
                                                 << Con(Con(L, 3, 0.2f), 2, 1.0f) << QVector<int>{3, 2};
        QTest::newRow("complement x max") << 3 << 0 << L << true << 400 << 0.8f << 0.0f
                                          << Con(Con(L, 0, 0.8f), 1, -0.2f) << QVector<int>{0, 1};
        QTest::newRow("complement x max at right") << 3 << 0 << L << true << 400 << 1.3f << 0.0f
                                                   << Con(Con(L, 0, 1.0f), 1, 0.0f) << QVector<int>{0, 1};
        // These z rows use 1000 slices, 0.002 each, to clear the minimum span: from z min at -0.2
        // to 0.9 is 550 slices. The pair then keeps its width of 0.9.
        QTest::newRow("complement z max") << 3 << 4 << L << true << 1000 << 0.0f << 0.9f
                                          << Con(Con(L, 4, 0.9f), 5, 0.0f) << QVector<int>{4, 5};
        QTest::newRow("complement z max at top") << 3 << 4 << L << true << 1000 << 0.0f << 1.5f
                                                 << Con(Con(L, 4, 1.0f), 5, 0.1f) << QVector<int>{4, 5};
        QTest::newRow("complement z min at bottom") << 2 << 5 << L << true << 1000 << 0.0f << -1.4f
                                                    << Con(Con(L, 5, -1.0f), 4, -0.1f) << QVector<int>{5, 4};
        // The same drag with 400 slices spans 1.1 / 0.005 = 220, so the minimum span also holds
        // for pair moves, and neither limit of the pair may change.
        QTest::newRow("complement z under 256") << 3 << 4 << L << true << 400 << 0.0f << 0.9f << L
                                                << QVector<int>{};
    }

    void arrastreMarco()
    {
        QFETCH(int, tipo);
        QFETCH(int, limite);
        QFETCH(Limites, limites);
        QFETCH(bool, es_protesis);
        QFETCH(int, rodajas);
        QFETCH(float, vx);
        QFETCH(float, vy);
        QFETCH(Limites, esperados);
        QFETCH(QVector<int>, cambiados);
        // The order is rows, columns, slices. Columns divide the x extent and rows the y extent: 2
        // / 200 = 0.01 and 2 / 100 = 0.02. Swapping the first two entries would change the
        // expected one-step gaps.
        const int dims[3] = {100, 200, rodajas};
        // The drag edits the limits in place through data(). QFETCH made a local copy, and data()
        // detaches it from any shared storage, so neither the table row nor kLimites is altered.
        const CambiosLimites c = ArrastrarEnMarco(tipo, limite, limites.data(), kCaja, dims, es_protesis, vx, vy);
        QVERIFY2(Cerca(limites, esperados), Texto(limites).constData());
        // QCOMPARE leaves the function on failure, so once the counts agree the loop can index
        // cambiados with k. The loop then checks that each reported value is the one actually
        // stored, after clamping.
        QCOMPARE(c.ctd, cambiados.size());
        for (int k = 0; k < c.ctd; ++k) {
            QCOMPARE(c.limite[k], cambiados[k]);
            QCOMPARE(c.valor[k], limites[cambiados[k]]);
        }
    }

    // Only the height matters for these drags, so there is no x column. The value -1 in cambiado
    // means that no change may be reported.
    void arrastrePanoramica_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<float>("vy");
        QTest::addColumn<Limites>("esperados");
        QTest::addColumn<int>("cambiado");
        QTest::newRow("cut") << 4 << 0.3f << Con(kLimites, 4, 0.3f) << 4;
        QTest::newRow("cut above the box") << 4 << 1.3f << Con(kLimites, 4, 1.0f) << 4;
        // The cut goes down to the bottom of the box, past z min at -0.2: unlike z max in the
        // framing views, it is not stopped by its partner and needs no minimum number of slices.
        QTest::newRow("cut below the box") << 4 << -1.3f << Con(kLimites, 4, -1.0f) << 4;
        QTest::newRow("separation") << 6 << -0.6f << Con(kLimites, 6, -0.6f) << 6;
        QTest::newRow("separation unchanged") << 6 << 0.1f << kLimites << -1;
        // Index 7 is the marker, which has no entry in the seven limits, so dragging it must leave
        // them alone and report nothing.
        QTest::newRow("marker changes no limit") << 7 << 0.3f << kLimites << -1;
        QTest::newRow("nothing grabbed") << -1 << 0.3f << kLimites << -1;
    }

    void arrastrePanoramica()
    {
        QFETCH(int, limite);
        QFETCH(float, vy);
        QFETCH(Limites, esperados);
        QFETCH(int, cambiado);
        Limites l = kLimites;
        const CambiosLimites c = ArrastrarEnPanoramica(limite, l.data(), kCaja, vy);
        QVERIFY2(Cerca(l, esperados), Texto(l).constData());
        QCOMPARE(c.ctd, cambiado < 0 ? 0 : 1);
        if (cambiado >= 0)
            QCOMPARE(c.limite[0], cambiado);
    }

    // Only x decides whether the point moves. At x = 0.1 the segment's height is 0.1 + 0.6 * 0.3 =
    // 0.28, yet the point keeps its y of 0.3, so it is not projected onto the segment. Outside the
    // x range it takes both coordinates of the nearer end.
    void ajusteATramo_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("x_esperado");
        QTest::addColumn<float>("y_esperado");
        QTest::newRow("inside") << 0.1f << 0.3f << 0.1f << 0.3f;
        QTest::newRow("left of the first point") << -0.6f << 0.0f << -0.5f << 0.1f;
        QTest::newRow("right of the second point") << 0.51f << 0.0f << 0.5f << 0.4f;
    }

    void ajusteATramo()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, x_esperado);
        QFETCH(float, y_esperado);
        const float a[2] = {-0.5f, 0.1f}, b[2] = {0.5f, 0.4f};
        float p[2] = {x, y};
        AjustarATramo(p, a, b);
        QCOMPARE(p[0], x_esperado);
        QCOMPARE(p[1], y_esperado);
    }

    // The fraction is the height above the box floor over the box height: (0 + 1) / 2 = 0.5. The
    // flat box has z 0.3 at both ends, where the division would be 0 / 0, and the result must be
    // 0. QCOMPARE is relative for floats, so an expected 0 has to be met exactly.
    void fraccionSeparacion()
    {
        QCOMPARE(FraccionSeparacion(0.0f, kCaja), 0.5f);
        QCOMPARE(FraccionSeparacion(-1.0f, kCaja), 0.0f);
        const float plana[6] = {-1.0f, -1.0f, 0.3f, 1.0f, 1.0f, 0.3f};
        QCOMPARE(FraccionSeparacion(0.3f, plana), 0.0f);
    }
};

// This main creates no application object, which is enough because the functions under test take
// plain numbers and arrays and need no event loop. The moc file has to be included below since the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestLimites)
#include "test_limites.moc"
