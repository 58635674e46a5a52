// One voxel, one point: a bead drawn by the views, picked and marked, registered onto the
// complement and carved as a drill channel lands on the same point in every step, for volumes
// of different sizes. The views stretch each volume's texture over its box, so the centre of
// voxel c of an n-voxel axis is drawn at (c + 0.5) / n of the box: the test states that with
// its own arithmetic and holds every conversion to it.
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "guide/guia_protesis.h"
#include "registration/acople.h"
#include "tools/seleccion.h"
#include "views/conversiones_vista.h"
#include "views/matrices_vista.h"

namespace {

constexpr float kVoxelCaja = 0.01f;   // box units per voxel, on every axis of both volumes
constexpr double kMmVoxel = 0.4;       // millimetres per voxel
constexpr int kRadio = 3, kBrillo = 230, kUmbral = 150, kBolitas = 4;

struct Volumen
{
    int n[3] = {};   // columns, rows, slices
    std::vector<uint8_t> v;
    float caja[6] = {};
    Volumen(int c, int f, int s, const float centro[3]) : n{c, f, s}, v(std::size_t(c) * f * s, 10)
    {
        for (int e = 0; e < 3; ++e) {
            caja[e] = centro[e] - 0.5f * kVoxelCaja * float(n[e]);
            caja[e + 3] = centro[e] + 0.5f * kVoxelCaja * float(n[e]);
        }
    }
    void Bolita(const int c[3])
    {
        for (int z = -kRadio; z <= kRadio; ++z)
            for (int y = -kRadio; y <= kRadio; ++y)
                for (int x = -kRadio; x <= kRadio; ++x)
                    if (x * x + y * y + z * z <= kRadio * kRadio)
                        v[(std::size_t(c[2] + z) * n[1] + std::size_t(c[1] + y)) * n[0] + std::size_t(c[0] + x)] =
                            kBrillo;
    }
    // Where the texture shows the centre of voxel c: (c + 0.5) / n across the box.
    void Dibujado(const double c[3], double out[3]) const
    {
        for (int e = 0; e < 3; ++e)
            out[e] = caja[e] + (c[e] + 0.5) / n[e] * (double(caja[e + 3]) - caja[e]);
    }
    VolumenBusqueda Busqueda() const { return {v.data(), n[0], n[1], n[2]}; }
};

double DistanciaMm(const double a[3], const float b[3])
{
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2)) / kVoxelCaja *
           kMmVoxel;
}

// A vertical ray through the box point p, from above the box to below it.
RayoPicking RayoVertical(const double p[3], const float caja[6])
{
    RayoPicking r;
    const float x = float(p[0]), y = float(p[1]);
    const float cerca[3] = {x, y, caja[5] + 0.05f}, lejos[3] = {x, y, caja[2] - 0.05f};
    std::copy(cerca, cerca + 3, r.cerca);
    std::copy(lejos, lejos + 3, r.lejos);
    return r;
}

} // namespace

class TestPuntoComun : public QObject
{
    Q_OBJECT

private slots:
    void bolitaEnTodosLosPasos_data();
    void bolitaEnTodosLosPasos();
};

void TestPuntoComun::bolitaEnTodosLosPasos_data()
{
    QTest::addColumn<QVector<int>>("paciente");   // columns, rows, slices
    QTest::addColumn<QVector<int>>("complemento");
    QTest::addColumn<QVector<int>>("desplazamiento");   // patient voxel = complement voxel + this
    QTest::newRow("demo, paciente mayor") << QVector<int>{256, 256, 124} << QVector<int>{220, 140, 78}
                                          << QVector<int>{18, 60, 30};
    QTest::newRow("complemento mayor") << QVector<int>{96, 80, 60} << QVector<int>{150, 130, 90}
                                       << QVector<int>{-30, -25, -15};
    QTest::newRow("impares") << QVector<int>{101, 67, 45} << QVector<int>{63, 55, 41} << QVector<int>{20, 6, 2};
}

void TestPuntoComun::bolitaEnTodosLosPasos()
{
    QFETCH(QVector<int>, paciente);
    QFETCH(QVector<int>, complemento);
    QFETCH(QVector<int>, desplazamiento);
    const float centro_t[3] = {0.02f, -0.03f, 0.01f}, centro_p[3] = {-0.04f, 0.05f, 0.0f};
    Volumen t(paciente[0], paciente[1], paciente[2], centro_t);
    Volumen p(complemento[0], complemento[1], complemento[2], centro_p);
    // Four beads inside both volumes, apart from each other and off any symmetry.
    const double fr[kBolitas][3] = {{0.3, 0.35, 0.3}, {0.7, 0.3, 0.45}, {0.4, 0.7, 0.6}, {0.65, 0.6, 0.7}};
    int bolita_p[kBolitas][3], bolita_t[kBolitas][3];
    for (int k = 0; k < kBolitas; ++k) {
        for (int e = 0; e < 3; ++e) {
            const int lo = std::max(0, desplazamiento[e]) + kRadio + 1;
            const int hi = std::min(t.n[e], p.n[e] + desplazamiento[e]) - kRadio - 2;
            bolita_t[k][e] = lo + int(fr[k][e] * (hi - lo));
            bolita_p[k][e] = bolita_t[k][e] - desplazamiento[e];
        }
        t.Bolita(bolita_t[k]);
        p.Bolita(bolita_p[k]);
    }

    // Picked from above in each view and marked on the bead's centroid: each mark lies where
    // its view draws the bead's centre.
    double peor_marca = 0, peor_acople = 0, peor_canal = 0;   // mm, for the log
    MarcasAcople marcas_t, marcas_p;
    const float sin_centro[3] = {0, 0, 0};
    double dibujado_t[kBolitas][3];
    for (int k = 0; k < kBolitas; ++k) {
        const double ct[3] = {double(bolita_t[k][0]), double(bolita_t[k][1]), double(bolita_t[k][2])};
        const double cp[3] = {double(bolita_p[k][0]), double(bolita_p[k][1]), double(bolita_p[k][2])};
        double dibujado_p[3];
        t.Dibujado(ct, dibujado_t[k]);
        p.Dibujado(cp, dibujado_p);
        const CandidatoVoxel a =
            BuscarCandidatoPaciente(RayoVertical(dibujado_t[k], t.caja), t.Busqueda(), t.caja, sin_centro, 0, 0, kUmbral);
        const CandidatoVoxel b =
            BuscarCandidatoElemento(RayoVertical(dibujado_p, p.caja), p.Busqueda(), p.caja, sin_centro, kUmbral);
        QVERIFY(a.encontrado && b.encontrado);
        QCOMPARE(EditarMarcasAcople(marcas_t, a, true, false, 1, t.Busqueda(), kUmbral, kUmbral, t.caja), unsigned(MARCA_AGREGADA));
        QCOMPARE(EditarMarcasAcople(marcas_p, b, true, false, 1, p.Busqueda(), kUmbral, kUmbral, p.caja), unsigned(MARCA_AGREGADA));
        peor_marca = std::max({peor_marca, DistanciaMm(dibujado_t[k], marcas_t.posiciones[k]),
                               DistanciaMm(dibujado_p, marcas_p.posiciones[k])});
        QVERIFY2(DistanciaMm(dibujado_t[k], marcas_t.posiciones[k]) <= 0.05,
                 qPrintable(QString::number(DistanciaMm(dibujado_t[k], marcas_t.posiciones[k]))));
        QVERIFY2(DistanciaMm(dibujado_p, marcas_p.posiciones[k]) <= 0.05,
                 qPrintable(QString::number(DistanciaMm(dibujado_p, marcas_p.posiciones[k]))));
    }

    // Registered as the main view does it, and the complement framed in the main view.
    double T[kBolitas][3], P[kBolitas][3];
    std::vector<uint8_t> vt = t.v, vp = p.v;
    QVERIFY(RefinarMarcas(vt.data(), t.n[1], t.n[0], t.n[2], marcas_t.voxeles, kBolitas, T));
    QVERIFY(RefinarMarcas(vp.data(), p.n[1], p.n[0], p.n[2], marcas_p.voxeles, kBolitas, P));
    int pareja[kBolitas], ctd = 0;
    EmparejarMarcas(P, kBolitas, T, kBolitas, pareja, &ctd);
    QVERIFY(ParejaBiunivoca(pareja, kBolitas));
    const ResultadoBusqueda r = BuscarAcople(P, T, pareja, kBolitas);
    double angulos[3];
    AfinarAngulosAcople(P, T, pareja, kBolitas, r.angulos, angulos);
    const TransformacionAcople voxeles = AjusteAcople(P, T, pareja, kBolitas, angulos);
    MarcoVoxelMundo marco;
    const double b[3] = {voxeles.punto_b[0], voxeles.punto_b[1], voxeles.punto_b[2]};
    const double a[3] = {voxeles.punto_a[0], voxeles.punto_a[1], voxeles.punto_a[2]};
    PuntoAcopleEnCaja(t.caja, sin_centro, b, p.n[0], p.n[1], p.n[2], marco.transformacion_acople.punto_b);
    PuntoAcopleEnCaja(t.caja, sin_centro, a, t.n[0], t.n[1], t.n[2], marco.transformacion_acople.punto_a);
    std::copy(voxeles.angulos, voxeles.angulos + 3, marco.transformacion_acople.angulos);
    float escala[3];
    EscalaComplemento(t.n, p.n, escala);
    CajaComplemento(t.caja, escala, marco.transformacion_acople.punto_b, marco.caja_volumen);

    // Guide volume of the complement's counts, all material.
    std::vector<uint8_t> guia(p.v.size(), 200);
    const VolumenGuia vg{guia.data(), p.n[2], p.n[1], p.n[0]};
    for (int k = 0; k < kBolitas; ++k) {
        // The complement's bead, drawn in the main view, on the patient's.
        float w[3];
        VoxelAMundo(marco, bolita_p[k], p.n[0], p.n[1], p.n[2], w);
        peor_acople = std::max(peor_acople, DistanciaMm(dibujado_t[k], w));
        QVERIFY2(DistanciaMm(dibujado_t[k], w) <= 0.05, qPrintable(QString::number(DistanciaMm(dibujado_t[k], w))));
        // A vertical channel through the patient's drawn bead, carved into the guide volume: its
        // axis passes through the complement bead's voxel.
        ListaBordesCanal lista;
        float A[3], B[3];
        for (int extremo = 0; extremo < 2; ++extremo) {
            const float q[3] = {float(dibujado_t[k][0]), float(dibujado_t[k][1]),
                                float(dibujado_t[k][2]) + (extremo ? 0.05f : -0.05f)};
            float v[3];
            MundoAVoxelContinuo(marco, q, v, p.n[0], p.n[1], p.n[2]);
            float* destino = extremo ? B : A;
            destino[0] = v[2];
            destino[1] = v[1];
            destino[2] = v[0];
        }
        VaciarCilindroGuia(vg, A, B, 2.0f, 128, lista);
        QCOMPARE(int(lista.canales.size()), 1);
        const CanalGuia& c = lista.canales[0];
        // Distance of the bead's voxel (slice, row, column) from the channel's axis.
        const double q[3] = {double(bolita_p[k][2]), double(bolita_p[k][1]), double(bolita_p[k][0])};
        double eje[3], d[3], largo = 0, proy = 0;
        for (int e = 0; e < 3; ++e) {
            eje[e] = double(c.b[std::size_t(e)]) - c.a[std::size_t(e)];
            d[e] = q[e] - c.a[std::size_t(e)];
            largo += eje[e] * eje[e];
            proy += d[e] * eje[e];
        }
        double fuera = 0;
        for (int e = 0; e < 3; ++e)
            fuera += std::pow(d[e] - proy / largo * eje[e], 2);
        peor_canal = std::max(peor_canal, std::sqrt(fuera) * kMmVoxel);
        QVERIFY2(std::sqrt(fuera) * kMmVoxel <= 0.05, qPrintable(QString::number(std::sqrt(fuera) * kMmVoxel)));
        // The voxel carved at the bead is the bead's own.
        QCOMPARE(int(guia[(std::size_t(bolita_p[k][2]) * p.n[1] + std::size_t(bolita_p[k][1])) * p.n[0] +
                          std::size_t(bolita_p[k][0])]),
                 0);
    }
    qInfo("from the drawn bead: marks %.4f, registered complement %.4f, channel axis %.4f mm at most", peor_marca,
          peor_acople, peor_canal);
}

QTEST_APPLESS_MAIN(TestPuntoComun)
#include "test_punto_comun.moc"
