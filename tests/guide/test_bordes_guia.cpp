// Guide boundary geometry and element preparation: the contour's world points and their way
// back, crossings of a plan line with the contour, the nearest arch segment, the inside tests,
// the one-voxel cleanup, the separation band and its file, and the undercut walk filling a
// mushroom-shaped element in each jaw.
#include <QtTest>

#include <QTemporaryDir>
#include <QVector3D>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "arco_prueba.h"
#include "guide/bordes_guia.h"
#include "tools/geometria.h"

namespace {

using Puntos = QList<QPointF>;

// Wrapped in a struct so that Q_DECLARE_METATYPE below can register one plain type name and a data
// row can carry a whole contour. Points are joined in order and the last is not joined to the
// first: a two-point contour gives one segment, so a closed contour repeats its first mark.
struct Contorno {
    std::vector<std::array<float, 3>> p;
};

// Copies the row's points into the fixed table that InterseccionSeccionContorno takes and returns
// its count of crossings. The line is y = pendiente * x + ordenada in plan; with pendiente at
// SIN_VALOR it is vertical and ordenada holds its x.
int Cruces(const Contorno& c, float pendiente, float ordenada, const float ref[3],
           float out[LIMITE_CRUCES_CONTORNO][3])
{
    float puntos[LIMITE_MARCAS_GUIA][3] = {};
    for (size_t k = 0; k < c.p.size() && k < LIMITE_MARCAS_GUIA; ++k)
        for (int e = 0; e < 3; ++e)
            puntos[k][e] = c.p[k][e];
    return InterseccionSeccionContorno(ref, pendiente, ordenada, out, puntos, int(c.p.size()));
}

// Takes ints so that greys above 127 can be listed beside zeros. Where char is signed, 200 is held
// as -56, and the cast to uint8_t in Volumen brings 200 back.
QByteArray Bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// Volume of n³ voxels over the box -1..1; the world frame is the box itself.
constexpr int N = 24;
// Only the box is set; the coupling keeps its default values. Slice k then has its centre at -1 +
// 2 * (k + 0.5) / 24, the value voxelDentroDeLimites expects for slice 11.
MarcoGuia MarcoCaja()
{
    MarcoGuia m;
    const float caja[6] = {-1, -1, -1, 1, 1, 1};
    std::copy(caja, caja + 6, m.caja_volumen);
    return m;
}

// Slices vary slowest and columns fastest. The index is linear, so a column of -1 lands on the
// last column of the row before, which rayoFueraDelVolumen relies on. The casts come before the
// products so that they are computed in size_t.
size_t Indice(int k, int j, int i)
{
    return size_t(k) * N * N + size_t(j) * N + i;
}

}  // namespace

// Must stand at global scope, outside the unnamed namespace, and ahead of the addColumn and QFETCH
// calls that use the type.
Q_DECLARE_METATYPE(Contorno)

class TestBordesGuia : public QObject {
    Q_OBJECT

private slots:
    // The contour's world points go back to their marks' voxels under every turn at once.
    void contornoIdaYVuelta()
    {
        // Box, centre, coupling points, angles and volume rotation all differ from axis to axis,
        // so a step left out or an axis swapped on the way back moves the voxel. With symmetric or
        // zero values such a mistake could cancel out.
        MarcoGuia m;
        const float caja[6] = {-0.9f, -0.7f, -0.4f, 0.8f, 0.6f, 0.5f};
        std::copy(caja, caja + 6, m.caja_volumen);
        const float centro[3] = {0.3f, -0.2f, 0.15f};
        const float a[3] = {0.1f, -0.3f, 0.05f}, b[3] = {-0.2f, 0.25f, 0.1f};
        const float ang[3] = {-35, 22, 140}, rot[3] = {0.4f, -1.1f, 2.3f};
        for (int e = 0; e < 3; ++e) {
            m.centro_escena[e] = centro[e];
            m.transformacion_acople.punto_a[e] = a[e];
            m.transformacion_acople.punto_b[e] = b[e];
            m.transformacion_acople.angulos[e] = ang[e];
            m.rotacion_volumen[e] = rot[e];
        }
        // Three different sizes, so that mixing up two axes changes the result.
        const int nc = 31, nr = 17, ns = 12;
        int marcas[70][3];
        // The remainders keep each mark inside the volume while it jumps between neighbours: mark
        // 5 is column 35 % 31 = 4, row 25 % 17 = 8, slice 15 % 12 = 3.
        for (int k = 0; k < 70; ++k) {
            marcas[k][0] = (k * 7) % nc;
            marcas[k][1] = (k * 5) % nr;
            marcas[k][2] = (k * 3) % ns;
        }
        LimitesGuia l;
        l.marco = m;
        FijarContornoGuia(l, marcas, 70, nc, nr, ns);
        // 70 marks are offered and the contour keeps as many as its table holds; the loop below
        // checks just the kept ones.
        QCOMPARE(l.ctd_contorno, LIMITE_MARCAS_GUIA);
        for (int k = 0; k < l.ctd_contorno; ++k) {
            int ijk[3];
            MundoAIndiceVoxel(m, l.contorno[k], ijk, nc, nr, ns);
            QVERIFY2(ijk[0] == marcas[k][0] && ijk[1] == marcas[k][1] && ijk[2] == marcas[k][2],
                     qPrintable(QString("mark %1").arg(k)));
        }
        // The turn is really there: the world point is not the box point.
        float q[3];
        VoxelACaja(m.caja_volumen, marcas[5], nc, nr, ns, q);
        QVERIFY(std::fabs(q[0] - l.contorno[5][0]) + std::fabs(q[1] - l.contorno[5][1]) > 0.05f);
    }

    void cruces_data()
    {
        QTest::addColumn<Contorno>("contorno");
        QTest::addColumn<float>("pendiente");
        QTest::addColumn<float>("ordenada");
        QTest::addColumn<QVector<QVector3D>>("esperado");
        using C = Contorno;
        using E = QVector<QVector3D>;
        // A single mark makes no segment, so even a line passing near it has nothing to cross.
        QTest::newRow("one mark") << C{{{0, -1, 0}}} << 0.0f << 0.0f << E{};
        // Both ends agree in plan and in height, and the line x = 0.5 runs through them, yet no
        // crossing is reported. Equal plan points with different heights are another case, tested
        // further down.
        QTest::newRow("segment of equal ends") << C{{{0.5f, -1, 0.2f}, {0.5f, -1, 0.2f}}}
                                               << SIN_VALOR << 0.5f << E{};
        QTest::newRow("parallel") << C{{{-1, 0.2f, 0}, {1, 0.2f, 0}}} << 0.0f << 0.0f << E{};
        QTest::newRow("on the line gives both ends")
            << C{{{-1, 0.2f, 0.1f}, {1, 0.2f, 0.3f}}} << 0.0f << 0.2f
            << E{{-1, 0.2f, 0.1f}, {1, 0.2f, 0.3f}};
        // Height interpolated; the nearer crossing to the reference (0, 0, 0) first.
        QTest::newRow("vertical line, sorted")
            << C{{{-1, -1, 0}, {1, -1, 0.4f}, {1, 0.5f, 0.4f}, {-1, 0.5f, 0}}} << SIN_VALOR
            << 0.5f << E{{0.5f, 0.5f, 0.3f}, {0.5f, -1, 0.3f}};
        // Here the segment has no slope of its own: y = x meets x = 0.3 at y = 0.3, which is (0.3
        // + 1) / 2 = 0.65 of the way up, hence height 0.65.
        QTest::newRow("vertical segment") << C{{{0.3f, -1, 0}, {0.3f, 1, 1}}} << 1.0f << 0.0f
                                          << E{{0.3f, 0.3f, 0.65f}};
        // The two lines meet at x = 1.5, past the segment's end at x = 1, so the meeting point is
        // discarded.
        QTest::newRow("oblique, beyond the segment")
            << C{{{0, 0, 0}, {1, 1, 0}}} << -1.0f << 3.0f << E{};
        // The line gives y = 0.2 + 0.2 = 0.4 at x = 0.2 and so passes through the shared plan
        // point. The answer is one crossing halfway between the heights: (0.1 + 0.5) / 2 = 0.3.
        QTest::newRow("one plan point, two heights, crossed")
            << C{{{0.2f, 0.4f, 0.1f}, {0.2f, 0.4f, 0.5f}}} << 1.0f << 0.2f
            << E{{0.2f, 0.4f, 0.3f}};
        QTest::newRow("one plan point, two heights, missed")
            << C{{{0.2f, 0.4f, 0.1f}, {0.2f, 0.4f, 0.5f}}} << 1.0f << 0.5f << E{};
        // 63 segments on the line offer 126 points: 64 kept, nothing written past the table.
        Contorno zigzag;
        // x alternates between -0.5 and 0.5 at a constant y of 0.1, so each segment lies on the
        // line and offers both ends, while the heights rise from 0 to 0.63 and give the ordering
        // something to sort.
        for (int k = 0; k < 64; ++k)
            zigzag.p.push_back({k % 2 ? 0.5f : -0.5f, 0.1f, 0.01f * k});
        E llenos;
        // Placeholders: only their number matters, because cruces() returns before comparing
        // coordinates when the table is full.
        for (int k = 0; k < 64; ++k)
            llenos << QVector3D();
        QTest::newRow("overflow keeps 64") << zigzag << 0.0f << 0.1f << llenos;
    }
    void cruces()
    {
        QFETCH(Contorno, contorno);
        QFETCH(float, pendiente);
        QFETCH(float, ordenada);
        QFETCH(QVector<QVector3D>, esperado);
        const float ref[3] = {0, 0, 0};
        float out[LIMITE_CRUCES_CONTORNO][3];
        const int n = Cruces(contorno, pendiente, ordenada, ref, out);
        // Compared first, since QCOMPARE leaves the test on a mismatch and the loops below index
        // both lists up to n.
        QCOMPARE(n, esperado.size());
        // A full table is checked for order alone: squared distance to the origin must not fall
        // from one crossing to the next. y is left out of the sum because it is 0.1 for each point
        // of that row.
        if (n == LIMITE_CRUCES_CONTORNO) {
            for (int k = 1; k < n; ++k)
                QVERIFY(out[k - 1][0] * out[k - 1][0] + out[k - 1][2] * out[k - 1][2]
                        <= out[k][0] * out[k][0] + out[k][2] * out[k][2] + 1e-6f);
            return;
        }
        for (int k = 0; k < n; ++k)
            QVERIFY2(std::fabs(out[k][0] - esperado[k].x()) < 1e-5f
                         && std::fabs(out[k][1] - esperado[k].y()) < 1e-5f
                         && std::fabs(out[k][2] - esperado[k].z()) < 1e-5f,
                     qPrintable(QString("crossing %1: (%2, %3, %4)")
                                    .arg(k).arg(out[k][0]).arg(out[k][1]).arg(out[k][2])));
    }

    // A segment counts only when the foot of the perpendicular from p falls within it; -1 means
    // that none does, and the distance column is then not read.
    void tramoMasCercano_data()
    {
        QTest::addColumn<Puntos>("arco");
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<int>("tramo");
        QTest::addColumn<float>("distancia");
        QTest::newRow("one point has no segment") << Puntos{{0, 0}} << QPointF(0, 0.1) << -1 << 0.0f;
        // The distance from (0, 1) to y = x is 1 / sqrt(2), the same as sqrt(0.5).
        QTest::newRow("oblique") << Puntos{{-1, -1}, {1, 1}} << QPointF(0, 1) << 0
                                 << float(std::sqrt(0.5));
        // The foot on y = x is at (1 + 1.2) / 2 = 1.1, beyond the end at 0.
        QTest::newRow("foot beyond the end") << Puntos{{-1, -1}, {0, 0}} << QPointF(1, 1.2) << -1
                                             << 0.0f;
        // A horizontal segment counts only over its own span, as an oblique one does.
        // (-0.3, 0.38) is 0.02 from the horizontal segment's line but beside its span.
        QTest::newRow("horizontal, beside it")
            << Puntos{{-0.6, 0}, {-0.2, 0.4}, {0.2, 0.4}, {0.6, 0}} << QPointF(-0.3, 0.38)
            << 0 << float(0.08 / std::sqrt(2.0));
        QTest::newRow("horizontal, over it")
            << Puntos{{-0.6, 0}, {-0.2, 0.4}, {0.2, 0.4}, {0.6, 0}} << QPointF(0.1, 0.35) << 1
            << 0.05f;
        // The feet on the other two segments fall outside their spans, so the last one is chosen
        // at 0.05 / sqrt(2) = 0.035.
        QTest::newRow("nearest of three")
            << Puntos{{-0.6, 0}, {-0.2, 0.4}, {0.2, 0.4}, {0.6, 0}} << QPointF(0.45, 0.2) << 2
            << float(std::fabs(-0.45 - 0.2 + 0.6) / std::sqrt(2.0));
    }
    void tramoMasCercano()
    {
        QFETCH(Puntos, arco);
        QFETCH(QPointF, p);
        QFETCH(int, tramo);
        QFETCH(float, distancia);
        const DatosPoligonal a = ArcoPrueba(arco, false);
        const float q[2] = {float(p.x()), float(p.y())};
        // Starting values no row expects, so an output left unwritten shows up in the checks
        // below.
        float n = -7, o = -7, d = -7;
        QCOMPARE(TramoMasCercano(a, q, &n, &o, &d), tramo);
        if (tramo < 0)
            return;
        QVERIFY2(std::fabs(d - distancia) < 1e-5f, qPrintable(QString::number(d)));
        // The normal through p is perpendicular to the segment and passes through p.
        float m, mn;
        PendienteTramo(a, tramo, &m, &mn);
        QCOMPARE(n, mn);
        // Over a horizontal segment the normal is vertical and its slope is the marker SIN_VALOR,
        // for which y = n * x + o does not hold.
        if (!IgualesFloat(n, SIN_VALOR))
            QVERIFY(std::fabs(q[1] - (n * q[0] + o)) < 1e-5f);
    }

    // In the lower jaw ('S') a point is inside strictly above the deciding crossing's height, for
    // other letters strictly below it; a point at that very height is outside. The height returned
    // is the crossing's own z, not p's.
    void dentroDeLimites_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<int>("ctd");
        QTest::addColumn<QVector3D>("p");
        QTest::addColumn<bool>("dentro");
        QTest::addColumn<float>("altura");
        // Crossings c0 = (0, 0.5, 0.1) and c1 = (0, -0.5, -0.1); r = (0, 0.3, 0.2); g = 2 × 3 / 30.
        QTest::newRow("no crossing") << 'S' << 0 << QVector3D(0, 0.3f, 0.5f) << false << 0.0f;
        QTest::newRow("lower, at the crossing's height") << 'S' << 1 << QVector3D(0, 0.3f, 0.1f)
                                                         << false << 0.0f;
        QTest::newRow("lower, above") << 'S' << 1 << QVector3D(0, 0.3f, 0.1001f) << true << 0.1f;
        QTest::newRow("upper, at the height") << 'N' << 1 << QVector3D(0, 0.3f, 0.1f) << false
                                              << 0.0f;
        QTest::newRow("upper, below") << 'N' << 1 << QVector3D(0, 0.3f, 0.0999f) << true << 0.1f;
        QTest::newRow("not set counts as upper") << 'I' << 1 << QVector3D(0, 0.3f, 0.0f) << true
                                                 << 0.1f;
        // With g = 0.2, an offset of 0.21 from r in plan is rejected although the height would
        // pass; 0.19 in the next row is accepted.
        QTest::newRow("beyond the thickness") << 'S' << 1 << QVector3D(0.21f, 0.3f, 0.5f)
                                              << false << 0.0f;
        QTest::newRow("within the thickness") << 'S' << 1 << QVector3D(0.19f, 0.3f, 0.5f)
                                              << true << 0.1f;
        // Nearer to c1 in plan: c1 decides (above -0.1 but not above 0.1).
        // Two crossings: the one nearer to p in plan decides.
        QTest::newRow("first nearer, lower") << 'S' << 2 << QVector3D(0, 0.15f, 0.05f) << false
                                             << 0.0f;
        QTest::newRow("first nearer, upper") << 'N' << 2 << QVector3D(0, 0.15f, 0.05f) << true
                                             << 0.1f;
        QTest::newRow("second nearer, lower") << 'S' << 2 << QVector3D(0, -0.15f, 0.0f) << true
                                              << -0.1f;
        // Distances are 0.38 to c1 and 0.62 to c0. 0.05 is not below c1's height of -0.1, whereas
        // c0's 0.1 would have let it in.
        QTest::newRow("second nearer, upper") << 'N' << 2 << QVector3D(0, -0.12f, 0.05f)
                                              << false << 0.0f;
    }
    void dentroDeLimites()
    {
        QFETCH(char, maxilar);
        QFETCH(int, ctd);
        QFETCH(QVector3D, p);
        QFETCH(bool, dentro);
        QFETCH(float, altura);
        const float cruces[2][3] = {{0, 0.5f, 0.1f}, {0, -0.5f, -0.1f}};
        const float r[3] = {0, 0.3f, 0.2f};
        // A p nearer to c1 than c0 must still be within g of r: keep r's plan point for those.
        float q[3] = {p.x(), p.y(), p.z()};
        const float* rr = r;
        float r2[3] = {q[0], q[1], r[2]};
        // With two crossings r takes p's own x and y, so the thickness test cannot reject p and
        // the row tests only the choice of crossing.
        if (ctd == 2)
            rr = r2;
        // h is compared only for inside points; 99 makes a missing write visible there.
        float h = 99;
        QCOMPARE(DentroDeLimites(q, 30, ctd, 3, &h, cruces, rr, maxilar), dentro);
        if (dentro)
            QCOMPARE(h, altura);
    }

    // A voxel's inside test runs through its world point, the arch and the contour.
    void voxelDentroDeLimites()
    {
        const DatosPoligonal arco = ArcoPrueba(Puntos{{-0.6, 0}, {0.6, 0}}, false);
        LimitesGuia l;
        l.marco = MarcoCaja();
        l.arco = &arco;
        l.semilargo_seccion = 0.8f;
        l.maxilar_inferior = 'S';
        // Marks are given as column, row, slice. The fifth repeats the first to close the square,
        // so a section across the middle of the arch meets it twice.
        const int marcas[5][3] = {{2, 2, 11}, {21, 2, 11}, {21, 21, 11}, {2, 21, 11}, {2, 2, 11}};
        FijarContornoGuia(l, marcas, 5, N, N, N);
        float cruces[LIMITE_CRUCES_CONTORNO][3];
        float h = 0;
        int ctd = -1, D = 0;
        // These voxels are given as slice, row, column, the reverse of the marks. Against the
        // contour's slice 11, slice 15 is above and slice 8 below; column 23 lies near x = 1, past
        // the arch's end at 0.6.
        const int encima[3] = {15, 12, 12}, debajo[3] = {8, 12, 12}, lejos[3] = {15, 12, 23};
        QVERIFY(VoxelDentroDeLimites(l, encima, N, N, N, 2, &h, cruces, &ctd, &D));
        QCOMPARE(D, N);
        QCOMPARE(ctd, 2);
        QVERIFY(std::fabs(h - (-1.0f + 2.0f * 11.5f / N)) < 1e-5f);   // slice 11's texel centre
        QVERIFY(!VoxelDentroDeLimites(l, debajo, N, N, N, 2, &h, cruces, &ctd, &D));
        // Past the arch's end: no segment holds its foot.
        QVERIFY(!VoxelDentroDeLimites(l, lejos, N, N, N, 2, &h, cruces, &ctd, &D));
        // ctd still held 2 from the earlier calls, so this shows that the count is cleared when no
        // segment is found.
        QCOMPARE(ctd, 0);
        // The same voxel that was outside in the lower jaw is inside in the upper, since the side
        // of the boundary that counts is reversed.
        l.maxilar_inferior = 'N';
        QVERIFY(VoxelDentroDeLimites(l, debajo, N, N, N, 2, &h, cruces, &ctd, &D));
        const DatosPoligonal punto = ArcoPrueba(Puntos{{0, 0}}, false);
        l.arco = &punto;
        QVERIFY(!VoxelDentroDeLimites(l, debajo, N, N, N, 2, &h, cruces, &ctd, &D));
    }

    // Patterns along one axis, the same across the other two, so only that scan acts.
    void transiciones_data()
    {
        QTest::addColumn<int>("eje");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        const char M = char(200);
        for (int eje = 0; eje < 3; ++eje) {
            const QByteArray e = QByteArray::number(eje);
            QTest::newRow("lone speck " + e) << eje << 100 << Bytes({0, M, 0, 0, 0, 0})
                                             << Bytes({0, 99, 0, 0, 0, 0});
            QTest::newRow("lone gap " + e) << eje << 100 << Bytes({M, M, 0, M, M, M})
                                           << Bytes({M, M, char(177), M, M, M});
        }
        // Only a gap of a single voxel between material on both sides is filled, so a real
        // two-voxel opening survives.
        QTest::newRow("two-voxel gap stays") << 1 << 100 << Bytes({M, M, 0, 0, M, M})
                                             << Bytes({M, M, 0, 0, M, M});
        QTest::newRow("speck at the line's end stays") << 2 << 100 << Bytes({0, 0, 0, 0, 0, M})
                                                       << Bytes({0, 0, 0, 0, 0, M});
        // Threshold 0 would write -1, a 255: the threshold and the band's low end are taken as 1.
        QTest::newRow("threshold 0, speck") << 0 << 0 << Bytes({0, M, 0, 0, 0, 0})
                                            << Bytes({0, 0, 0, 0, 0, 0});
        QTest::newRow("threshold 0, gap") << 0 << 0 << Bytes({M, M, 0, M, M, M})
                                          << Bytes({M, M, 128, M, M, M});
    }
    void transiciones()
    {
        QFETCH(int, eje);
        QFETCH(int, umbral);
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        const int largo = antes.size();
        // Sizes are slices, rows, columns. The tested axis takes the pattern's length and the
        // others keep 3, 4 and 5, all different, so that a wrong stride shows up in the comparison
        // of the whole volume.
        const int n[3] = {eje == 0 ? largo : 3, eje == 2 ? largo : 4, eje == 1 ? largo : 5};
        auto volumen = Volumen(n, eje, antes);
        QVERIFY(CorregirTransicionesOpacidad(volumen.data(), umbral, 255, umbral, n[0], n[1], n[2]));
        QCOMPARE(volumen, Volumen(n, eje, despues));
    }

    // 254 is kept for the band alone: greys 254 and 255 already present become 253 first. Then up
    // to s air voxels on each side of material are marked 254, so s = 2 around voxels 4 and 5
    // marks 2, 3, 6 and 7. Zero or a negative s changes the greys and adds no band.
    void separacion_data()
    {
        QTest::addColumn<int>("eje");
        QTest::addColumn<int>("s");
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        const char M = char(200), B = char(254), F = char(255), T = char(253);
        const QByteArray linea = Bytes({0, 0, 0, 0, M, F, 0, 0, 0, 0});
        QTest::newRow("0: greys only") << 0 << 0 << linea << Bytes({0, 0, 0, 0, M, T, 0, 0, 0, 0});
        QTest::newRow("negative: greys only")
            << 1 << -3 << Bytes({0, B, 0, 0, M, F, 0, 0, 0, 0})
            << Bytes({0, T, 0, 0, M, T, 0, 0, 0, 0});
        for (int eje = 0; eje < 3; ++eje)
            QTest::newRow(qPrintable(QString("2 across axis %1").arg(eje)))
                << eje << 2 << linea << Bytes({0, 0, B, B, M, T, B, B, 0, 0});
        // INT_MAX also guards against index sums that would overflow when the band's end is worked
        // out from s.
        QTest::newRow("huge stops at the line's ends")
            << 2 << INT_MAX << linea << Bytes({B, B, B, B, M, T, B, B, B, B});
        QTest::newRow("material at the line's start") << 1 << 3 << Bytes({M, M, 0, 0, 0, 0, 0, 0, 0, 0})
                                                       << Bytes({M, M, B, B, B, 0, 0, 0, 0, 0});
    }
    void separacion()
    {
        QFETCH(int, eje);
        QFETCH(int, s);
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        const int largo = antes.size();
        const int n[3] = {eje == 0 ? largo : 3, eje == 2 ? largo : 4, eje == 1 ? largo : 5};
        auto volumen = Volumen(n, eje, antes);
        QVERIFY(MarcarSeparacionGuia(volumen.data(), 100, 255, 100, n[0], n[1], n[2], s));
        QCOMPARE(volumen, Volumen(n, eje, despues));
    }

    // Leading spaces and trailing text are ignored, text without a number reads as 0, and a number
    // too large for int is held at the nearest limit instead of wrapping round.
    void separacionDeTexto_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<int>("s");
        QTest::newRow("plain") << QByteArray("3\n") << 3;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("  -4 voxels") << -4;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("no number") << QByteArray("tres") << 0;
        QTest::newRow("huge") << QByteArray("99999999999999999999") << INT_MAX;
        QTest::newRow("huge negative") << QByteArray("-99999999999999999999") << INT_MIN;
    }
    void separacionDeTexto()
    {
        QFETCH(QByteArray, texto);
        QFETCH(int, s);
        QCOMPARE(SeparacionDeTexto(texto), s);
    }

    void leerSeparacion()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ruta = dir.filePath("GQ_sep.txt");
        // The file does not exist yet: a missing one reads as 0, which means no band.
        QCOMPARE(LeerSeparacionGuia(ruta), 0);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("2\n");
        // Closing flushes the buffered text to disk; without it the reader might find an empty
        // file and return 0.
        f.close();
        QCOMPARE(LeerSeparacionGuia(ruta), 2);
    }

    // A failed state allocation stops the step with false; nothing is read or written through it.
    void estadoSinMemoria()
    {
        // The allocator is reached through a replaceable function pointer shared by the whole
        // program, so the old value is kept for putting back.
        auto anterior = reservar_estados_bordes;
        reservar_estados_bordes = [](std::size_t) -> void* { return nullptr; };
        std::vector<uint8_t> v(4 * 4 * 4, 200);
        const bool limpio = CorregirTransicionesOpacidad(v.data(), 100, 255, 100, 4, 4, 4);
        const bool separado = MarcarSeparacionGuia(v.data(), 100, 255, 100, 4, 4, 4, 2);
        // Restored before the checks: a failing QVERIFY returns from the function at once and
        // would leave later tests with an allocator that gives null.
        reservar_estados_bordes = anterior;
        QVERIFY(!limpio);
        QVERIFY(!separado);
        QCOMPARE(v, std::vector<uint8_t>(4 * 4 * 4, 200));
    }

    // The mushroom: a stem with a wider cap nearer the axial cut. Walking the arch fills the
    // stem's undercut under the cap, within the contour's span and down (lower jaw) or up
    // (upper jaw) to the boundary's height plus the guide thickness; a cap of grey 255 is no
    // hit until the separation step turns it into 253.
    void setaEnElRecorrido_data()
    {
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<int>("t");
        QTest::addColumn<bool>("sombrero_255");
        QTest::addColumn<bool>("separar");
        QTest::addColumn<int>("ultima_rodaja");
        QTest::newRow("lower jaw") << 'S' << 0 << false << false << 13;
        QTest::newRow("lower jaw, thickness 2") << 'S' << 2 << false << false << 11;
        QTest::newRow("upper jaw") << 'N' << 0 << false << false << 13;
        QTest::newRow("upper jaw, thickness 2") << 'N' << 2 << false << false << 11;
        QTest::newRow("cap of 255 is no hit") << 'S' << 0 << true << false << 16;
        QTest::newRow("cap of 255 after separation") << 'N' << 0 << true << true << 13;
    }
    void setaEnElRecorrido()
    {
        QFETCH(char, maxilar);
        QFETCH(int, t);
        QFETCH(bool, sombrero_255);
        QFETCH(bool, separar);
        QFETCH(int, ultima_rodaja);
        const bool inferior = maxilar == 'S';
        // Slices counted from the crowns' side: k in the lower jaw, N - 1 - k in the upper.
        auto rodaja = [&](int k) { return inferior ? k : N - 1 - k; };
        std::vector<uint8_t> v(size_t(N) * N * N, 0);
        const uint8_t sombrero = sombrero_255 ? 255 : 200;
        // The cap fills slices 16 and 17 over rows 7 to 16, the stem slices 0 to 15 over rows 10
        // to 13. That leaves rows 7 to 9 and 14 to 16 as air beneath the cap.
        for (int k = 0; k <= 17; ++k)
            for (int j = 7; j <= 16; ++j)
                for (int i = 9; i <= 14; ++i) {
                    const bool tallo = k <= 15 && j >= 10 && j <= 13;
                    if (k >= 16)
                        v[Indice(rodaja(k), j, i)] = sombrero;
                    else if (tallo)
                        v[Indice(rodaja(k), j, i)] = 200;
                }
        if (separar)
            QVERIFY(MarcarSeparacionGuia(v.data(), 100, 255, 100, N, N, N, 0));
        // Copied after the separation step, so that a cap turned from 255 to 253 counts as the
        // starting state and not as a change made by the walk.
        const std::vector<uint8_t> antes = v;

        const DatosPoligonal arco = ArcoPrueba(Puntos{{-0.6, 0}, {0.6, 0}}, false);
        LimitesGuia l;
        l.marco = MarcoCaja();
        l.arco = &arco;
        l.maxilar_inferior = maxilar;
        const int z = rodaja(13);
        // The contour spans only columns 11 and 12, though the element spans 9 to 14; the outer
        // columns must therefore stay as they were.
        const int marcas[5][3] = {{11, 5, z}, {12, 5, z}, {12, 18, z}, {11, 18, z}, {11, 5, z}};
        FijarContornoGuia(l, marcas, 5, N, N, N);
        DatosLineaSeccion seccion;
        seccion.semilargo_seccion[0] = seccion.semilargo_seccion[1] = 0.8f;
        float caja[6] = {};
        QVector<int> valores;
        // The axial cut sits just beyond the cap: slice 17 has its centre at -1 + 2 * 17.5 / 24 =
        // 0.458, and the upper jaw mirrors it.
        const float L = inferior ? 0.5f : -0.5f;
        const int llenas = RecorrerCurvaArmandoGuia(l, seccion, L, 100, v.data(), N, N, N, t,
                                                    caja, [&](int x) { valores << x; });
        // This is not the number of voxels changed: the row whose 255 cap is no hit expects an
        // unchanged volume and still needs more than 20 here.
        QVERIFY(llenas > 20);
        QCOMPARE(valores.first(), 0);
        QCOMPARE(valores.last(), 100);
        // Progress must rise strictly, so no percentage is reported twice.
        for (int k = 1; k < valores.size(); ++k)
            QVERIFY(valores[k] > valores[k - 1]);
        // caja holds the last ray as x and y of one end, x and y of the other, the axial cut's
        // height and the boundary's height. Rows 5 and 18 mirror each other, so both ends share
        // one distance from y = 0; fabs leaves their order open.
        QCOMPARE(caja[4], L);
        QVERIFY(std::fabs(caja[5] - l.contorno[0][2]) < 1e-5f);
        QVERIFY(std::fabs(std::fabs(caja[1]) - l.contorno[2][1]) < 1e-5f);
        QVERIFY(std::fabs(std::fabs(caja[3]) - l.contorno[2][1]) < 1e-5f);

        for (int k = 0; k < N; ++k)
            for (int j = 0; j < N; ++j)
                for (int i = 0; i < N; ++i) {
                    const size_t x = Indice(rodaja(k), j, i);
                    // Under the cap everything is material; what was air there is 255.
                    const bool debajo = k >= ultima_rodaja && k <= 15 && i >= 11 && i <= 12
                                        && j >= 7 && j <= 16;
                    const int esperado = debajo && antes[x] < 100 ? 255 : antes[x];
                    // Material within the filled zone may end with another grey as long as it
                    // stays material. Everywhere else the value must be exactly the old one.
                    const bool bien = debajo && antes[x] >= 100 ? v[x] >= 100 : v[x] == esperado;
                    if (!bien)
                        QFAIL(qPrintable(QString("voxel (slice %1, row %2, column %3) = %4, "
                                                 "expected %5")
                                             .arg(rodaja(k)).arg(j).arg(i).arg(v[x])
                                             .arg(esperado)));
                }
    }

    // A section crossing the boundary once takes the section line's own ends as the ray.
    void unCruceUsaLosExtremos()
    {
        const DatosPoligonal arco = ArcoPrueba(Puntos{{-0.6, 0}, {0.6, 0}}, false);
        LimitesGuia l;
        l.marco = MarcoCaja();
        l.arco = &arco;
        l.maxilar_inferior = 'S';
        // Two marks give one open segment at row 5 with no far side, so each section over it
        // crosses once.
        const int marcas[2][3] = {{11, 5, 17}, {12, 5, 17}};
        FijarContornoGuia(l, marcas, 2, N, N, N);
        DatosLineaSeccion seccion;
        // Unequal half-lengths tell the two ends apart: the ray must run from y = 0.8 to y = -0.7,
        // which swapped or shared lengths would not give.
        seccion.semilargo_seccion[0] = 0.8f;
        seccion.semilargo_seccion[1] = 0.7f;
        std::vector<uint8_t> v(size_t(N) * N * N, 0);
        float caja[6] = {};
        // The progress callback may be null, and the result is above 0 even in a volume without
        // material.
        QVERIFY(RecorrerCurvaArmandoGuia(l, seccion, 0.5f, 100, v.data(), N, N, N, 0, caja,
                                         nullptr)
                > 0);
        QVERIFY(caja[0] > l.contorno[0][0] - 1e-5f && caja[0] < l.contorno[1][0] + 1e-5f);
        QCOMPARE(caja[2], caja[0]);
        QVERIFY(std::fabs(caja[1] - 0.8f) < 1e-5f);
        QVERIFY(std::fabs(caja[3] + 0.7f) < 1e-5f);
        QCOMPARE(caja[4], 0.5f);
        QVERIFY(std::fabs(caja[5] - l.contorno[0][2]) < 1e-5f);
    }

    void recorridoSinArco()
    {
        const DatosPoligonal arco = ArcoPrueba(Puntos{{0, 0}}, false);
        LimitesGuia l;
        l.marco = MarcoCaja();
        l.arco = &arco;
        const int marcas[2][3] = {{0, 0, 0}, {N - 1, N - 1, 0}};
        FijarContornoGuia(l, marcas, 2, N, N, N);
        std::vector<uint8_t> v(size_t(N) * N * N, 200);
        // Known values, so that the last check can tell that caja was left alone when the arch has
        // no segment to walk.
        float caja[6] = {1, 2, 3, 4, 5, 6};
        int llamadas = 0;
        QCOMPARE(RecorrerCurvaArmandoGuia(l, DatosLineaSeccion{}, 0.5f, 100, v.data(), N, N, N,
                                          0, caja, [&](int) { ++llamadas; }),
                 0);
        QCOMPARE(llamadas, 0);
        QCOMPARE(caja[5], 6.0f);
    }

    // Rays outside the volume: samples there count for nothing and nothing is written out of
    // bounds (a negative column would alias the row before).
    void rayoFueraDelVolumen()
    {
        const MarcoGuia m = MarcoCaja();
        std::vector<uint8_t> v(size_t(N) * N * N, 0);
        // Material at the last column of row 11: column -1 of row 12 by the linear index.
        for (int k = 0; k < N; ++k)
            v[Indice(k, 11, N - 1)] = 200;
        const std::vector<uint8_t> antes = v;
        const float Q[2] = {-1.5f, 0.0435f}, V[2] = {-1.05f, 0.0435f}; // row 12, columns < 0
        // The heights of 1.3 and -1.3 also run past the box, so the ray leaves the volume along
        // slices as well as columns. The upper-jaw call takes them in the opposite order.
        RellenarSocavadosInferior(m, 100, 1.3f, -1.3f, Q, V, v.data(), N, N, N, N, 0);
        RellenarSocavadosSuperior(m, 100, -1.3f, 1.3f, Q, V, v.data(), N, N, N, N, 0);
        QCOMPARE(v, antes);
        // Past the far face the index is capped at the last voxel: material in the last column
        // up to slice 11 must not be seen from a ray beyond it, or the heights above it, where
        // nothing is hit, would be filled between the silhouettes in the upper jaw.
        std::fill(v.begin(), v.end(), 0);
        for (int k = 0; k <= 11; ++k)
            v[Indice(k, 12, N - 1)] = 200;
        const std::vector<uint8_t> borde = v;
        // Both x values are beyond the box's far face at 1, so no sample of this ray lies in the
        // volume.
        const float Q2[2] = {1.2f, 0.0435f}, V2[2] = {1.5f, 0.0435f};
        RellenarSocavadosSuperior(m, 100, -0.9f, 0.9f, Q2, V2, v.data(), N, N, N, N, 0);
        RellenarSocavadosInferior(m, 100, 0.9f, -0.9f, Q2, V2, v.data(), N, N, N, N, 0);
        QCOMPARE(v, borde);
    }

private:
    // Repeats the pattern along eje for each position of the other two axes. Lines along those
    // axes are then constant and hold no transition, so the step under test can act only along
    // eje.
    static std::vector<uint8_t> Volumen(const int n[3], int eje, const QByteArray& linea)
    {
        std::vector<uint8_t> v(size_t(n[0]) * n[1] * n[2]);
        for (int k = 0; k < n[0]; ++k)
            for (int j = 0; j < n[1]; ++j)
                for (int i = 0; i < n[2]; ++i) {
                    const int p = eje == 0 ? k : eje == 1 ? i : j;
                    v[(size_t(k) * n[1] + j) * n[2] + i] = uint8_t(linea[p]);
                }
        return v;
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBordesGuia)
#include "test_bordes_guia.moc"
