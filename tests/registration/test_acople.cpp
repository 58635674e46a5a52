// Mark refinement, pairing, distances and the coupling search against its plain-loop form.
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "acople_literal.h"
#include "projects/formatos_marcas.h"
#include "registration/acople.h"

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<double>)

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
    // A ball adding `gris` times the part of each voxel it fills (sampled 6 x 6 x 6).
    void Bolita(const double c[3], double radio, int gris)
    {
        for (int z = 0; z < rodajas; ++z)
            for (int y = 0; y < filas; ++y)
                for (int x = 0; x < columnas; ++x) {
                    int dentro = 0;
                    for (int k = 0; k < 216; ++k) {
                        const double d[3] = {x - 0.5 + (k % 6 + 0.5) / 6 - c[0], y - 0.5 + (k / 6 % 6 + 0.5) / 6 - c[1],
                                             z - 0.5 + (k / 36 + 0.5) / 6 - c[2]};
                        dentro += d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= radio * radio;
                    }
                    if (dentro)
                        At(x, y, z) = (unsigned char)std::min(255L, std::lround(At(x, y, z) + gris * dentro / 216.0));
                }
    }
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


// A series of 0.3 mm pixels and slices `rodaja_mm` thick (each the mean over its thickness, as a
// scanner sees it), the first at `fase_mm`, resampled linearly onto 0.3 mm voxels as a project
// is: grey 50, beads of radius 1.2 mm adding 150 times the part of each voxel they fill, and a
// block of grey 130 (a tooth).
constexpr double kVoxelMm = 0.3, kRadioMm = 1.2;
struct SerieGruesa
{
    int lado;                       // voxels a side
    double rodaja_mm, fase_mm;
    std::vector<std::array<double, 3>> bolitas; // centres, mm
    double diente[2] = {1e9, 1e9};  // the tooth: x from diente[0] mm on, z up to diente[1] mm

    // Part of the box lo..hi (mm) inside the beads (sampled) and inside the tooth (exact).
    void Partes(const double lo[3], const double hi[3], double* bolita, double* diente_parte) const
    {
        *bolita = 0.0;
        for (const auto& c : bolitas) {
            bool lejos = false;
            for (int e = 0; e < 3; ++e)
                lejos = lejos || lo[e] > c[e] + kRadioMm || hi[e] < c[e] - kRadioMm;
            if (lejos)
                continue;
            const int nz = 6 * std::max(1, int(std::lround((hi[2] - lo[2]) / kVoxelMm)));
            int dentro = 0;
            for (int k = 0; k < 36 * nz; ++k) {
                const double d[3] = {lo[0] + (k % 6 + 0.5) / 6 * (hi[0] - lo[0]) - c[0],
                                     lo[1] + (k / 6 % 6 + 0.5) / 6 * (hi[1] - lo[1]) - c[1],
                                     lo[2] + (k / 36 + 0.5) / nz * (hi[2] - lo[2]) - c[2]};
                dentro += d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= kRadioMm * kRadioMm;
            }
            *bolita += dentro / (36.0 * nz);
        }
        auto tramo = [](double a, double b, double desde, double hasta) {
            return std::max(0.0, std::min(b, hasta) - std::max(a, desde)) / (b - a);
        };
        *diente_parte = tramo(lo[0], hi[0], diente[0], 1e9) * tramo(lo[2], hi[2], -1e9, diente[1]);
    }

    std::vector<unsigned char> Volumen() const
    {
        const int rodajas = int((lado * kVoxelMm - fase_mm) / rodaja_mm) + 2;
        std::vector<double> serie(std::size_t(rodajas) * lado * lado);
        for (int k = 0; k < rodajas; ++k)
            for (int y = 0; y < lado; ++y)
                for (int x = 0; x < lado; ++x) {
                    const double z = fase_mm + k * rodaja_mm;
                    const double lo[3] = {(x - 0.5) * kVoxelMm, (y - 0.5) * kVoxelMm, z - rodaja_mm / 2};
                    const double hi[3] = {(x + 0.5) * kVoxelMm, (y + 0.5) * kVoxelMm, z + rodaja_mm / 2};
                    double b, d;
                    Partes(lo, hi, &b, &d);
                    serie[(std::size_t(k) * lado + y) * lado + x] = 50.0 + 150.0 * b + 80.0 * d;
                }
        std::vector<unsigned char> v(std::size_t(lado) * lado * lado);
        for (int z = 0; z < lado; ++z) {
            const double t = std::max(0.0, (z * kVoxelMm - fase_mm) / rodaja_mm);
            const int k = std::min(rodajas - 2, int(t));
            const double f = t - k;
            for (std::size_t i = 0; i < std::size_t(lado) * lado; ++i) {
                const double g = (1 - f) * serie[std::size_t(k) * lado * lado + i] +
                                 f * serie[std::size_t(k + 1) * lado * lado + i];
                v[std::size_t(z) * lado * lado + i] = (unsigned char)std::min(255L, std::lround(g));
            }
        }
        return v;
    }
};

} // namespace

class TestAcople : public QObject
{
    Q_OBJECT

private slots:
    void refinamiento_data();
    void refinamiento();
    void refinamientoDesdeElDiente();
    void refinamientoRodajasGruesas_data();
    void refinamientoRodajasGruesas();
    void acopleRodajasGruesas_data();
    void acopleRodajasGruesas();
    void refinamientoFueraNoTocaNada_data();
    void refinamientoFueraNoTocaNada();
    void emparejamiento_data();
    void emparejamiento();
    void distanciasVacias();
    void busquedaIgualALaTranscripcion_data();
    void busquedaIgualALaTranscripcion();
    void conjuntosIdenticosDanTrtIdentidad();
    void desplazamientoPuro();
    void ajusteEntreTodasLasParejas();
    void rotacionMinimosCuadrados_data();
    void rotacionMinimosCuadrados();
    void afinarAngulos();
    void reporteYProgreso();
    void puntoDeCajaIdaYVuelta();
};

// Volume 40 x 30 x 20 (columns, rows, slices) of grey 50; a bright block or beads, and marks.
// A bead: radius 3 about a centre between voxels, grey 50 + 150 times the part of each voxel it
// fills (as a scanner's partial volume).
const double kBolita[3] = {15.3, 12.6, 9.8};
const double kVecina[3] = {23.3, 12.6, 9.8};   // 8 voxels along x: inside the first bead's cube

void TestAcople::refinamiento_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<Marcas>("marcas");
    QTest::addColumn<std::vector<double>>("esperado");
    // Uniform grey: no bead stands out, the mark stays, also at the corner and the far faces.
    QTest::newRow("uniforme") << 0 << Marcas{20, 15, 10} << std::vector<double>{20, 15, 10};
    QTest::newRow("esquina") << 0 << Marcas{0, 0, 0} << std::vector<double>{0, 0, 0};
    QTest::newRow("caras lejanas") << 0 << Marcas{39, 29, 19} << std::vector<double>{39, 29, 19};
    // A 3x3x2 block (x 10..12, y 5..7, z 4..5) of 200: its centroid (11, 6, 4.5), not truncated.
    QTest::newRow("cuenta") << 1 << Marcas{10, 5, 4} << std::vector<double>{11, 6, 4.5};
    // The bead from its nearest voxel, and from the top voxel of the marking threshold 150.
    QTest::newRow("bolita") << 2 << Marcas{15, 13, 10} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    QTest::newRow("bolita por su superficie")
        << 2 << Marcas{15, 13, 12} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    // A second bead in the cube is not part of the first.
    QTest::newRow("bolita vecina") << 3 << Marcas{15, 13, 10} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    // A structure less bright than the bead touching it (grey 120 from column 18 on, where the
    // bead ends): only what the bead adds to the voxels they share counts.
    QTest::newRow("estructura pegada") << 4 << Marcas{15, 13, 10}
                                       << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    // Two marks on one bead: the second finds its voxel taken (0) and stays.
    QTest::newRow("dos marcas en una bolita") << 2 << Marcas{15, 13, 10, 16, 13, 10}
                                              << std::vector<double>{kBolita[0], kBolita[1], kBolita[2], 16, 13, 10};
    // A bead in air (all 0 around it) is refined as one in resin, from its voxel and from its
    // surface; a second mark on it, and a mark in plain air, stay.
    QTest::newRow("bolita en aire") << 5 << Marcas{15, 13, 10} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    QTest::newRow("bolita en aire por su superficie")
        << 5 << Marcas{15, 13, 12} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2]};
    QTest::newRow("dos marcas en una bolita en aire")
        << 5 << Marcas{15, 13, 10, 16, 13, 10} << std::vector<double>{kBolita[0], kBolita[1], kBolita[2], 16, 13, 10};
    QTest::newRow("aire") << 6 << Marcas{20, 15, 10} << std::vector<double>{20, 15, 10};
}

void TestAcople::refinamiento()
{
    QFETCH(int, caso);
    QFETCH(Marcas, marcas);
    QFETCH(std::vector<double>, esperado);
    Volumen v(30, 40, 20, caso >= 5 ? 0 : 50);
    if (caso == 1)
        v.Caja(10, 5, 4, 12, 7, 5, 200);
    if (caso == 4)
        v.Caja(18, 8, 5, 30, 17, 14, 120);
    if (caso >= 2 && caso <= 5)
        v.Bolita(kBolita, 3.0, 150);
    if (caso == 3)
        v.Bolita(kVecina, 3.0, 150);
    int m[6][3];
    double salida[6][3] = {};
    ATriples(marcas, m);
    const int n = int(marcas.size() / 3);
    QVERIFY(RefinarMarcas(v.v.get(), v.filas, v.columnas, v.rodajas, m, n, salida));
    for (int k = 0; k < n; ++k)
        for (int e = 0; e < 3; ++e)
            QVERIFY2(std::fabs(salida[k][e] - esperado[3 * k + e]) <= 0.03,
                     qPrintable(QStringLiteral("mark %1 axis %2: %3").arg(k).arg(e).arg(salida[k][e])));
    if (caso == 1) {
        // The bead and the ring around it are consumed, the background beyond is not.
        QCOMPARE(int(v.At(11, 6, 4)), 0);
        QCOMPARE(int(v.At(13, 6, 4)), 0);
        QCOMPARE(int(v.At(14, 6, 4)), 50);
    }
    if (caso == 3)
        QCOMPARE(int(v.At(23, 13, 10)), 200);
}

// A click on the edge of a bead that met the tooth it touches (grey 120, columns 19..22, taller
// than the cube), three voxels from the bead's full voxels: refined on the bead, not on the tooth
// (the bead's side against the tooth weighs less: within 0.15 voxel).
void TestAcople::refinamientoDesdeElDiente()
{
    Volumen v(30, 40, 20, 50);
    v.Bolita(kBolita, 3.0, 150);
    v.Caja(19, 5, 0, 22, 25, 19, 120);
    const int m[1][3] = {{20, 13, 10}};
    double salida[1][3] = {};
    QVERIFY(RefinarMarcas(v.v.get(), v.filas, v.columnas, v.rodajas, m, 1, salida));
    const double d = std::sqrt(std::pow(salida[0][0] - kBolita[0], 2) + std::pow(salida[0][1] - kBolita[1], 2) +
                               std::pow(salida[0][2] - kBolita[2], 2));
    QVERIFY2(d <= 0.15, qPrintable(QString::number(d)));
}

// Beads at sub-voxel offsets in volumes resampled from slices thicker than the voxel: a bead
// alone is refined to its centre without a bias of the slice spacing; one touching a tooth
// beside it or below it (along the slices) stays on its bead, not drawn onto the tooth.
void TestAcople::refinamientoRodajasGruesas_data()
{
    QTest::addColumn<double>("rodaja");
    QTest::addColumn<double>("fase");
    QTest::addColumn<std::vector<double>>("centro");
    QTest::addColumn<int>("diente"); // 0 none, 1 beside (x), 2 below (z)
    QTest::addColumn<double>("tope"); // mm, each axis
    const std::vector<std::vector<double>> centros{{6.07, 6.11, 6.13}, {6.16, 5.98, 6.27}, {5.93, 6.04, 6.41}};
    for (double rodaja : {0.6, 1.0})
        for (std::size_t c = 0; c < centros.size(); ++c)
            for (int diente : {0, 1, 2})
                QTest::addRow("%.1f mm, centro %d, diente %d", rodaja, int(c), diente)
                    << rodaja << 0.05 + 0.11 * c << centros[c] << diente << (diente ? 0.15 : 0.01);
}

void TestAcople::refinamientoRodajasGruesas()
{
    QFETCH(double, rodaja);
    QFETCH(double, fase);
    QFETCH(std::vector<double>, centro);
    QFETCH(int, diente);
    QFETCH(double, tope);
    SerieGruesa s{40, rodaja, fase, {{centro[0], centro[1], centro[2]}}};
    if (diente == 1)
        s.diente[0] = centro[0] + kRadioMm;
    if (diente == 2) {
        s.diente[0] = -1e9;
        s.diente[1] = centro[2] - kRadioMm;
    }
    std::vector<unsigned char> v = s.Volumen();
    const int m[1][3] = {{int(std::lround(centro[0] / kVoxelMm)), int(std::lround(centro[1] / kVoxelMm)),
                          int(std::lround(centro[2] / kVoxelMm))}};
    double salida[1][3];
    QVERIFY(RefinarMarcas(v.data(), s.lado, s.lado, s.lado, m, 1, salida));
    for (int e = 0; e < 3; ++e) {
        const double error = salida[0][e] * kVoxelMm - centro[e];
        QVERIFY2(std::fabs(error) <= tope, qPrintable(QStringLiteral("axis %1: %2 mm").arg(e).arg(error)));
    }
}

// Two scans of six beads (one with a tooth under a bead), the second turned and shifted by a
// known transform, both from slices thicker than the voxel: the coupling of the refined marks
// puts each bead on its partner.
void TestAcople::acopleRodajasGruesas_data()
{
    QTest::addColumn<double>("rodaja");
    QTest::addColumn<double>("tope_medio");
    QTest::addColumn<double>("tope_maximo");
    QTest::newRow("0.6 mm") << 0.6 << 0.01 << 0.015;
    QTest::newRow("1.0 mm") << 1.0 << 0.02 << 0.03;
}

void TestAcople::acopleRodajasGruesas()
{
    QFETCH(double, rodaja);
    QFETCH(double, tope_medio);
    QFETCH(double, tope_maximo);
    const double centros[6][3] = {{4.03, 4.51, 5.17}, {13.88, 4.26, 6.02}, {16.41, 12.93, 8.49},
                                  {3.62, 15.07, 9.33}, {10.17, 10.71, 11.86}, {15.52, 16.38, 13.14}};
    const double ang[3] = {3.0, -2.5, 5.0};
    const double medio[3] = {10.0, 10.0, 9.0}, desplazamiento[3] = {0.37, -0.41, 0.23};
    SerieGruesa t{67, rodaja, 0.05, {}}, p{67, rodaja, 0.21, {}};
    double protesis[6][3];
    for (int k = 0; k < 6; ++k) {
        t.bolitas.push_back({centros[k][0], centros[k][1], centros[k][2]});
        const double d[3] = {centros[k][0] - medio[0], centros[k][1] - medio[1], centros[k][2] - medio[2]};
        RotarAngulos(d, ang[0], ang[1], ang[2], protesis[k]);
        for (int e = 0; e < 3; ++e)
            protesis[k][e] += medio[e] + desplazamiento[e];
        p.bolitas.push_back({protesis[k][0], protesis[k][1], protesis[k][2]});
    }
    // Bead 2 stands on a tooth, which passes 0.2 mm beside bead 1.
    t.diente[0] = 15.3;
    t.diente[1] = centros[2][2] - kRadioMm;
    std::vector<unsigned char> vt = t.Volumen(), vp = p.Volumen();
    int mt[6][3], mp[6][3];
    for (int k = 0; k < 6; ++k)
        for (int e = 0; e < 3; ++e) {
            mt[k][e] = int(std::lround(centros[k][e] / kVoxelMm));
            mp[k][e] = int(std::lround(protesis[k][e] / kVoxelMm));
        }
    double T[6][3], P[6][3];
    QVERIFY(RefinarMarcas(vt.data(), t.lado, t.lado, t.lado, mt, 6, T));
    QVERIFY(RefinarMarcas(vp.data(), p.lado, p.lado, p.lado, mp, 6, P));
    int pareja[6] = {}, ctd = 0;
    EmparejarMarcas(P, 6, T, 6, pareja, &ctd);
    QVERIFY(ParejaBiunivoca(pareja, 6));
    const ResultadoBusqueda r = BuscarAcople(P, T, pareja, 6);
    double angulos[3];
    AfinarAngulosAcople(P, T, pareja, 6, r.angulos, angulos);
    const TransformacionAcople a = AjusteAcople(P, T, pareja, 6, angulos);
    double media = 0.0, maximo = 0.0;
    for (int k = 0; k < 6; ++k) {
        double q[3], x[3];
        for (int e = 0; e < 3; ++e)
            q[e] = protesis[k][e] / kVoxelMm - a.punto_b[e];
        RotarAngulos(q, a.angulos[0], a.angulos[1], a.angulos[2], x);
        double d2 = 0.0;
        for (int e = 0; e < 3; ++e)
            d2 += std::pow((x[e] + a.punto_a[e]) * kVoxelMm - centros[k][e], 2);
        media += std::sqrt(d2) / 6;
        maximo = std::max(maximo, std::sqrt(d2));
    }
    std::printf("%s slices: beads off by mean %.4f, max %.4f mm\n", QTest::currentDataTag(), media, maximo);
    QVERIFY2(media <= tope_medio, qPrintable(QString::number(media)));
    QVERIFY2(maximo <= tope_maximo, qPrintable(QString::number(maximo)));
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
    int m[6][3];
    double salida[6][3] = {};
    ATriples(marcas, m);
    QVERIFY(!RefinarMarcas(v.v.get(), v.filas, v.columnas, v.rodajas, m, int(marcas.size() / 3), salida));
    QVERIFY(std::all_of(v.v.get(), v.v.get() + v.Bytes(), [](unsigned char g) { return g == 50; }));
    for (const auto& s : salida)
        QVERIFY(s[0] == 0 && s[1] == 0 && s[2] == 0);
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
    double d[4][3];
    MarcasReales(m, 4, d);
    const ErroresAcople e = ErroresDeAcople(d, d, pareja, 4, r.angulos);
    QCOMPARE(e.maximo, 0.0f);
    QCOMPARE(e.minimo, 0.0f);
    // Both points are the marks' centroid.
    const float rotacion[3] = {0.0f, 0.0f, 0.0f};
    QCOMPARE(EscribirTransformacion(AjusteAcople(d, d, pareja, 4, r.angulos), rotacion),
             QByteArray("28.750000 39.000000 39.000000 28.750000 39.000000 39.000000 0.000000 0.000000 0.000000\n"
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
    double p[3][3], t[3][3];
    MarcasReales(P, 3, p);
    MarcasReales(T, 3, t);
    const TransformacionAcople a = AjusteAcople(p, t, pareja, 3, r.angulos);
    QCOMPARE(a.punto_a[0] - a.punto_b[0], 7.0f);
    QCOMPARE(a.punto_a[1] - a.punto_b[1], -4.0f);
    QCOMPARE(a.punto_a[2] - a.punto_b[2], 12.0f);
    QCOMPARE(a.angulos[0], 0.0f);
}

// One patient mark 0.8 voxels off: the translation fits all pairs, so no pair is exact and the
// error spreads (0.6 at the moved mark, 0.2 at the others), where a translation pinned on one
// pair shows 0 there and the whole 0.8 elsewhere. The pairing is P[i] -> T[3 - i].
void TestAcople::ajusteEntreTodasLasParejas()
{
    const double P[4][3] = {{10, 20, 30}, {50, 22, 31}, {15, 70, 35}, {40, 44, 60.5}};
    double T[4][3];
    const int pareja[4] = {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i)
        for (int e = 0; e < 3; ++e)
            T[pareja[i]][e] = P[i][e] + (e == 0 ? 7.25 : e == 1 ? -4 : 12) + (i == 0 && e == 0 ? 0.8 : 0.0);
    const double cero[3] = {0, 0, 0};
    const TransformacionAcople a = AjusteAcople(P, T, pareja, 4, cero);
    QCOMPARE(a.punto_b[0], 28.75f);
    QCOMPARE(a.punto_b[2], 39.125f);
    QCOMPARE(a.punto_a[0] - a.punto_b[0], 7.45f);
    QCOMPARE(a.punto_a[1] - a.punto_b[1], -4.0f);
    const ErroresAcople e = ErroresDeAcople(P, T, pareja, 4, cero);
    QVERIFY(std::fabs(e.maximo - 0.6f) < 1e-5f);
    QVERIFY(std::fabs(e.minimo - 0.2f) < 1e-5f);
    QVERIFY(std::fabs(e.suma - 1.2f) < 1e-5f);
    // A turn about the centroid: the residuals are those of the turned marks.
    const double giro[3] = {0, 0, 90};
    double Tg[4][3];
    for (int i = 0; i < 4; ++i) {
        const double d[3] = {P[i][0] - 28.75, P[i][1] - 39.0, P[i][2] - 39.125};
        RotarAngulos(d, 0, 0, 90, Tg[pareja[i]]);
        for (int k = 0; k < 3; ++k)
            Tg[pareja[i]][k] += 100.0;
    }
    const ErroresAcople eg = ErroresDeAcople(P, Tg, pareja, 4, giro);
    QVERIFY(eg.maximo < 1e-5f);
    const TransformacionAcople ag = AjusteAcople(P, Tg, pareja, 4, giro);
    QVERIFY(std::fabs(ag.punto_a[0] - 100.0f) < 1e-4f && std::fabs(ag.punto_a[1] - 100.0f) < 1e-4f);
}

namespace {

// Sum of |R a[i] - b[i]|².
double SumaCuadrados(const double R[3][3], const double a[][3], const double b[][3], int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        for (int e = 0; e < 3; ++e)
            s += std::pow(R[e][0] * a[i][0] + R[e][1] * a[i][1] + R[e][2] * a[i][2] - b[i][e], 2);
    return s;
}

// The matrix of RotarAngulos, column by column.
void MatrizDeAngulos(const double ang[3], double R[3][3])
{
    for (int j = 0; j < 3; ++j) {
        const double e[3] = {double(j == 0), double(j == 1), double(j == 2)};
        double c[3];
        RotarAngulos(e, ang[0], ang[1], ang[2], c);
        for (int i = 0; i < 3; ++i)
            R[i][j] = c[i];
    }
}

} // namespace

// Six centred points turned by known angles, with or without noise (a fixed pattern of up to
// `ruido` on each coordinate): without noise the rotation comes back exactly; with it the
// result fits better than the true rotation and than any small turn of itself. Its angles,
// taken near the true ones, rebuild it through RotarAngulos.
void TestAcople::rotacionMinimosCuadrados_data()
{
    QTest::addColumn<std::vector<double>>("angulos");
    QTest::addColumn<double>("ruido");
    QTest::addColumn<int>("n");
    QTest::newRow("identidad") << std::vector<double>{0, 0, 0} << 0.0 << 6;
    QTest::newRow("como la demo") << std::vector<double>{175.75, 177.375, 174.8} << 0.0 << 6;
    QTest::newRow("como la demo, ruido") << std::vector<double>{175.75, 177.375, 174.8} << 0.3 << 6;
    QTest::newRow("grande, ruido") << std::vector<double>{-120, 35, 80} << 0.5 << 5;
    QTest::newRow("y a 90") << std::vector<double>{30, 90, -40} << 0.0 << 4;
    QTest::newRow("tres marcas") << std::vector<double>{10, -20, 30} << 0.2 << 3;
}

void TestAcople::rotacionMinimosCuadrados()
{
    QFETCH(std::vector<double>, angulos);
    QFETCH(double, ruido);
    QFETCH(int, n);
    const double base[6][3] = {{-40, -12, 5}, {38, -10, -6}, {-5, 30, 8}, {20, 25, -9}, {-25, 5, -4}, {12, -28, 6}};
    double A[6][3], B[6][3], verdadera[3][3];
    MatrizDeAngulos(angulos.data(), verdadera);
    for (int i = 0; i < n; ++i) {
        std::copy(base[i], base[i] + 3, A[i]);
        RotarAngulos(A[i], angulos[0], angulos[1], angulos[2], B[i]);
        for (int e = 0; e < 3; ++e)
            B[i][e] += ruido * std::sin(7.3 * i + 2.1 * e + 0.4);
    }
    double R[3][3];
    QVERIFY(RotacionMinimosCuadrados(A, B, n, R));
    // A proper rotation.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QVERIFY(std::fabs(R[i][0] * R[j][0] + R[i][1] * R[j][1] + R[i][2] * R[j][2] - (i == j)) < 1e-12);
    const double det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                       R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) + R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
    QVERIFY(std::fabs(det - 1.0) < 1e-12);
    const double s = SumaCuadrados(R, A, B, n);
    if (ruido == 0.0) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                QVERIFY2(std::fabs(R[i][j] - verdadera[i][j]) < 1e-9, qPrintable(QString::number(R[i][j] - verdadera[i][j])));
    } else {
        QVERIFY(s < SumaCuadrados(verdadera, A, B, n));
        // No small turn about an axis fits better.
        for (int eje = 0; eje < 3; ++eje)
            for (double grados : {-0.01, 0.01}) {
                const double d[3] = {eje == 0 ? grados : 0, eje == 1 ? grados : 0, eje == 2 ? grados : 0};
                double G[3][3], RG[3][3] = {};
                MatrizDeAngulos(d, G);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k)
                            RG[i][j] += G[i][k] * R[k][j];
                QVERIFY(s <= SumaCuadrados(RG, A, B, n));
            }
    }
    // Its angles near the true ones rebuild it.
    double a[3], M[3][3];
    AngulosDeRotacion(R, angulos.data(), a);
    MatrizDeAngulos(a, M);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QVERIFY(std::fabs(M[i][j] - R[i][j]) < 1e-9);
    if (angulos[1] != 90.0)
        for (int e = 0; e < 3; ++e)
            QVERIFY2(std::fabs(a[e] - angulos[e]) < (ruido == 0.0 ? 1e-6 : 2.0), qPrintable(QString::number(a[e])));
}

// The search's angles a quantisation step off a noise-free turn are finished onto it; angles
// that cannot be bettered, and too few marks, are kept as they are.
void TestAcople::afinarAngulos()
{
    const double P[4][3] = {{10, 20, 30}, {50, 22, 31}, {15, 70, 35}, {40, 44, 60.5}};
    const double verdad[3] = {175.75, 177.375, 174.8};
    const int pareja[4] = {2, 0, 3, 1};
    double T[4][3];
    for (int i = 0; i < 4; ++i) {
        RotarAngulos(P[i], verdad[0], verdad[1], verdad[2], T[pareja[i]]);
        for (int e = 0; e < 3; ++e)
            T[pareja[i]][e] += 100.0 + e;
    }
    const double busqueda[3] = {175.775, 177.35, 174.8};
    double a[3];
    QVERIFY(AfinarAngulosAcople(P, T, pareja, 4, busqueda, a));
    for (int e = 0; e < 3; ++e)
        QVERIFY2(std::fabs(a[e] - verdad[e]) < 1e-6, qPrintable(QString::number(a[e])));
    QVERIFY(ErroresDeAcople(P, T, pareja, 4, a).maximo < 1e-4f);
    QVERIFY(ErroresDeAcople(P, T, pareja, 4, busqueda).maximo > 0.01f);
    // Already the best: kept.
    double b[3];
    QVERIFY(!AfinarAngulosAcople(P, T, pareja, 4, a, b));
    QCOMPARE(std::vector<double>(b, b + 3), std::vector<double>(a, a + 3));
    // One mark: nothing to turn by.
    const int una[1] = {0};
    QVERIFY(!AfinarAngulosAcople(P, P, una, 1, busqueda, b));
    QCOMPARE(std::vector<double>(b, b + 3), std::vector<double>(busqueda, busqueda + 3));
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
    e.suma = 3.0f;
    QCOMPARE(TextoReporteAcople(textos.data(), 500, 4, 4, e, angulos, 0.5f),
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
    const double v[3] = {199, 0, 40};
    float p[3];
    PuntoAcopleEnCaja(caja, centro, v, 200, 180, 80, p);
    // Each voxel where the view draws its centre: half a voxel in from the box's faces.
    QVERIFY(std::fabs(p[0] - (1.0f - 0.005f - 0.1f)) < 1e-6f);
    QVERIFY(std::fabs(p[1] - (-0.9f + 0.005f)) < 1e-6f);
    QVERIFY(std::fabs(p[2] - (40.5f / 80.0f * 0.8f - 0.4f)) < 1e-6f);
    int w[3];
    VoxelDePuntoAcople(caja, centro, p, 200, 180, 80, w);
    QCOMPARE(std::vector<int>(w, w + 3), (std::vector<int>{199, 0, 40}));
    // A point between voxel centres lies between their box points.
    const double medio[3] = {98.5, 0.25, 40};
    PuntoAcopleEnCaja(caja, centro, medio, 200, 180, 80, p);
    QVERIFY(std::fabs(p[0] - (-1.0f + 99.0f / 200.0f * 2.0f - 0.1f)) < 1e-6f);
    QVERIFY(std::fabs(p[1] - (-0.9f + 0.75f / 180.0f * 1.8f)) < 1e-6f);
}

QTEST_APPLESS_MAIN(TestAcople)
#include "test_acople.moc"
