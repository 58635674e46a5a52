// The coupling on the demo's own two series, against the truth the phantom writer states: the
// writer's patient and guide series imported and framed whole as the program does it (the
// patient resampled onto cubic voxels, the guide cropped onto the same grid), marks placed on
// the six beads, and the fit compared with the true bead centres and with the true transform
// along drill channels planned through the bone and the guide.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fantoma_demo_prueba.h"
#include "registration/acople.h"
#include "registration/flujo_acople.h"
#include "tools/seleccion.h"
#include "views/ajustes_vista.h"
#include "views/conversiones_vista.h"
#include "views/matrices_vista.h"
#include "views/volumen_textura.h"

using namespace fantoma_demo;

class TestAcopleDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void precision_data();
    void precision();
    void marcasUsuarioSobreLoQueSeVe();

private:
    // A fit against the truth: each bead's distance from its true centre, their mean and
    // largest, and the largest channel offset, in mm: in the volumes' voxels, and through the
    // main view's frames as the guide drills it.
    struct Medida
    {
        double bolita[6] = {};
        double bolita_media = 0, bolita_max = 0, canal_max = 0, canal_vista_max = 0;
    };
    // The marks' order on the complement: its k-th mark is on the patient's bead kOrden[k].
    static constexpr int kOrden[6] = {3, 0, 5, 1, 4, 2};
    // The true bead centres in voxels: the patient's, the complement's in mark order, and the
    // patient's in that order (pareja_t[k] is the partner of bolita_p[k]).
    void Bolitas(double bolita_t[6][3], double bolita_p[6][3], double pareja_t[6][3]) const
    {
        for (int k = 0; k < 6; ++k) {
            paciente_.DeSerie(verdad_.bolitas_paciente[k], bolita_t[k]);
            guia_.DeSerie(verdad_.bolitas_complemento[kOrden[k]], bolita_p[k]);
        }
        for (int k = 0; k < 6; ++k)
            std::copy(bolita_t[kOrden[k]], bolita_t[kOrden[k]] + 3, pareja_t[k]);
    }
    // bolita_p[k] (complement) is paired with bolita_t[k] (patient).
    Medida Medir(const TransformacionAcople& t, const double bolita_p[6][3], const double bolita_t[6][3]) const;

    QTemporaryDir dir_;
    Verdad verdad_;
    Volumen paciente_, guia_;
    float tamano_mm_ = 0.4f;

    // Patient voxel of a patient series point in mm, and likewise for the guide.
    void PacienteMmAVoxel(const double p[3], double out[3]) const
    {
        const double s[3] = {p[0] / 0.4, p[1] / 0.4, p[2] / 0.5};
        paciente_.DeSerie(s, out);
    }
    // The true transform: prosthesis voxel -> patient voxel.
    void Verdadera(const double q[3], double out[3]) const
    {
        double s[3];
        guia_.ASerie(q, s);
        const double g[3] = {s[0] * 0.4 - verdad_.centro[0] - verdad_.desplazamiento[0],
                             s[1] * 0.4 - verdad_.centro[1] - verdad_.desplazamiento[1],
                             s[2] * 0.5 - verdad_.centro[2] - verdad_.desplazamiento[2]};
        double p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = verdad_.C[k];
            for (int i = 0; i < 3; ++i)
                p[k] += verdad_.r[i][k] * g[i];
        }
        PacienteMmAVoxel(p, out);
    }
};

void TestAcopleDemo::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QString serie = dir_.path() + QStringLiteral("/fantoma");
    const QString serie_guia = dir_.path() + QStringLiteral("/fantoma_guia");
    QVERIFY(Generar(QStringLiteral(DV_GENERAR_FANTOMA), serie));
    QVERIFY(LeerVerdad(serie_guia + QStringLiteral("/transformacion.txt"), &verdad_));
    const QByteArray destino = QFile::encodeName(dir_.path());
    QVERIFY(CargarPaciente(serie, destino + "/tomografia", &paciente_, &tamano_mm_));
    QVERIFY(CargarComplemento(serie_guia, destino + "/protesis", tamano_mm_, &guia_));
    // The test's own reading of the truth: the true transform takes each stated guide bead onto
    // its patient bead.
    for (int k = 0; k < 6; ++k) {
        double q[3], t[3], x[3];
        guia_.DeSerie(verdad_.bolitas_complemento[k], q);
        paciente_.DeSerie(verdad_.bolitas_paciente[k], t);
        Verdadera(q, x);
        QVERIFY(std::hypot(std::hypot(x[0] - t[0], x[1] - t[1]), x[2] - t[2]) < 0.01);
    }
    std::printf("patient %d x %d x %d, guide %d x %d x %d voxels of %.3f mm\n", paciente_.columnas, paciente_.filas,
                paciente_.rodajas, guia_.columnas, guia_.filas, guia_.rodajas, double(tamano_mm_));
}

// Tops in mm. Refined marks: every bead and the channels within 0.1; started on the beads'
// centres, the channels within 0.05. Marks as placed are whole voxels: the complement's lie
// 0.16-0.30 from their beads' centres, which no fit of them undoes, so mode 2 keeps wider tops.
void TestAcopleDemo::precision_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("en_superficie");
    QTest::addColumn<double>("tope_medio");
    QTest::addColumn<double>("tope_maximo");
    QTest::addColumn<double>("tope_canal");
    QTest::newRow("radiopacas, centros") << 1 << false << 0.04 << 0.06 << 0.05;
    QTest::newRow("radiopacas, superficie") << 1 << true << 0.06 << 0.1 << 0.1;
    QTest::newRow("usuario, centros") << 2 << false << 0.15 << 0.19 << 0.12;
}

TestAcopleDemo::Medida TestAcopleDemo::Medir(const TransformacionAcople& t, const double bolita_p[6][3],
                                             const double bolita_t[6][3]) const
{
    // The fit as "trt_1.txt" holds it (floats): patient = R (q - punto_b) + punto_a.
    const TransformacionAcople leido = LeerTrt1(t);
    auto ajuste = [&](const double q[3], double out[3]) {
        const double d[3] = {q[0] - leido.punto_b[0], q[1] - leido.punto_b[1], q[2] - leido.punto_b[2]};
        RotarAngulos(d, leido.angulos[0], leido.angulos[1], leido.angulos[2], out);
        for (int e = 0; e < 3; ++e)
            out[e] += leido.punto_a[e];
    };
    const double mm = tamano_mm_;
    Medida m;
    const int cuenta_t[3] = {paciente_.columnas, paciente_.filas, paciente_.rodajas};
    const int cuenta_p[3] = {guia_.columnas, guia_.filas, guia_.rodajas};
    float caja[6];
    const MarcoVoxelMundo marco = MarcoDeAcople(leido, cuenta_t, cuenta_p, caja);
    // Each true prosthesis bead carried by the fit against its true patient centre.
    for (int k = 0; k < 6; ++k) {
        double x[3];
        ajuste(bolita_p[k], x);
        m.bolita[k] = std::sqrt(std::pow(x[0] - bolita_t[k][0], 2) + std::pow(x[1] - bolita_t[k][1], 2) +
                                std::pow(x[2] - bolita_t[k][2], 2)) * mm;
        m.bolita_max = std::max(m.bolita_max, m.bolita[k]);
        m.bolita_media += m.bolita[k] / 6;
    }
    // Drill channels: vertical axes through the bone of the arch up through the guide. The
    // guide is drilled where the fit puts each axis point; worn, that spot lies where the true
    // transform takes it. The offset is its distance from the axis.
    for (double a : {-0.7, -0.35, 0.0, 0.35, 0.7}) {
        const double angulo = a * 1.25;
        const double columna = 128.0 + 80.0 * std::sin(angulo), fila = 70.0 + 95.0 * (1.0 - std::cos(angulo));
        for (double rodaja = 30; rodaja <= 96; rodaja += 6) {
            const double s[3] = {columna, fila, rodaja};
            double x[3];
            paciente_.DeSerie(s, x);
            // q = fit^-1 (x) by a few fixed-point steps of the rigid fit.
            double q[3] = {x[0], x[1], x[2]};
            for (int i = 0; i < 60; ++i) {
                double y[3];
                ajuste(q, y);
                for (int e = 0; e < 3; ++e)
                    q[e] -= y[e] - x[e];
            }
            double y[3];
            Verdadera(q, y);
            // The axis runs along the patient volume's slices.
            m.canal_max = std::max(m.canal_max, std::hypot(y[0] - x[0], y[1] - x[1]) * mm);
            // The same axis point where the patient view draws it, into the guide volume as the
            // drilling converts it.
            float w[3], v[3];
            VoxelACaja(caja, x, cuenta_t[0], cuenta_t[1], cuenta_t[2], w);
            MundoAVoxelContinuo(marco, w, v, cuenta_p[0], cuenta_p[1], cuenta_p[2]);
            const double qv[3] = {v[0], v[1], v[2]};
            Verdadera(qv, y);
            m.canal_vista_max = std::max(m.canal_vista_max, std::hypot(y[0] - x[0], y[1] - x[1]) * mm);
        }
    }
    return m;
}

void TestAcopleDemo::precision()
{
    QFETCH(int, modo);
    QFETCH(bool, en_superficie);
    QFETCH(double, tope_medio);
    QFETCH(double, tope_maximo);
    QFETCH(double, tope_canal);

    // The true bead centres in both volumes; the complement's marks in another order.
    double bolita_t[6][3], bolita_p[6][3], pareja_t[6][3];
    Bolitas(bolita_t, bolita_p, pareja_t);
    // A mark as a click leaves it: the bead's voxel nearest its centre, or the first voxel of
    // the marking threshold met looking down on it.
    auto marca = [&](const Volumen& v, const double centro[3], int out[3]) {
        for (int e = 0; e < 3; ++e)
            out[e] = int(std::lround(centro[e]));
        if (en_superficie)
            while (out[2] + 1 < v.rodajas && v.Gris(out[0], out[1], out[2] + 1) >= 150)
                ++out[2];
    };
    int mt[6][3], mp[6][3];
    for (int k = 0; k < 6; ++k) {
        marca(paciente_, bolita_t[k], mt[k]);
        marca(guia_, bolita_p[k], mp[k]);
    }

    // The registration as the main view runs it: refined or placed marks, pairing, the search,
    // its angles finished by least squares, the fit of those and its errors at the marks.
    double T[6][3], P[6][3];
    QVERIFY(MarcasDeAcople(modo == 1, paciente_, guia_, mt, mp, T, P));
    const double mm = tamano_mm_;
    for (int k = 0; k < 6; ++k)
        std::printf("  mark %d: patient %.3f, complement %.3f mm from its bead's centre\n", k,
                    std::sqrt(std::pow(T[k][0] - bolita_t[k][0], 2) + std::pow(T[k][1] - bolita_t[k][1], 2) +
                              std::pow(T[k][2] - bolita_t[k][2], 2)) * mm,
                    std::sqrt(std::pow(P[k][0] - bolita_p[k][0], 2) + std::pow(P[k][1] - bolita_p[k][1], 2) +
                              std::pow(P[k][2] - bolita_p[k][2], 2)) * mm);
    int pareja[6] = {}, ctd = 0;
    EmparejarMarcas(P, 6, T, 6, pareja, &ctd);
    QVERIFY(ParejaBiunivoca(pareja, 6));
    const ResultadoBusqueda r = BuscarAcople(P, T, pareja, 6);
    double angulos[3];
    AfinarAngulosAcople(P, T, pareja, 6, r.angulos, angulos);
    const ErroresAcople errores = ErroresDeAcople(P, T, pareja, 6, angulos);
    const Medida busqueda = Medir(AjusteAcople(P, T, pareja, 6, r.angulos), bolita_p, pareja_t);
    const Medida m = Medir(AjusteAcople(P, T, pareja, 6, angulos), bolita_p, pareja_t);
    std::printf("%s: search's angles: beads off by mean %.3f, max %.3f mm, channels by up to %.3f mm\n",
                QTest::currentDataTag(), busqueda.bolita_media, busqueda.bolita_max, busqueda.canal_max);
    std::printf("%s: kept angles (%.4f, %.4f, %.4f): beads off by mean %.3f, max %.3f mm (%.3f %.3f %.3f %.3f %.3f "
                "%.3f); channels by up to %.3f mm (%.3f through the view's frames); reported mean %.3f, max %.3f, min "
                "%.3f mm\n",
                QTest::currentDataTag(), angulos[0], angulos[1], angulos[2], m.bolita_media, m.bolita_max, m.bolita[0],
                m.bolita[1], m.bolita[2], m.bolita[3], m.bolita[4], m.bolita[5], m.canal_max, m.canal_vista_max,
                double(errores.suma) / 6 * mm, double(errores.maximo) * mm, double(errores.minimo) * mm);
    QVERIFY2(m.bolita_media <= tope_medio, qPrintable(QString::number(m.bolita_media)));
    QVERIFY2(m.bolita_max <= tope_maximo, qPrintable(QString::number(m.bolita_max)));
    QVERIFY2(m.canal_max <= tope_canal, qPrintable(QString::number(m.canal_max)));
    // The views, the coupling and the drilling share one voxel mapping: the frames add nothing.
    QVERIFY2(m.canal_vista_max <= m.canal_max + 0.01, qPrintable(QString::number(m.canal_vista_max)));
    // The report is measured after the fit: no pair is exact by construction, and it does not
    // tell a closer fit than the beads get.
    QVERIFY(errores.minimo > 0.0f);
    QVERIFY2(m.bolita_media <= double(errores.suma) / 6 * mm + 0.05,
             qPrintable(QString::number(double(errores.suma) / 6 * mm)));

    // On the true centres the search's turn steps cost under 0.01 mm anywhere: what is left
    // above comes from the marks.
    int identidad[6];
    std::copy(kOrden, kOrden + 6, identidad);
    const ResultadoBusqueda rv = BuscarAcople(bolita_p, bolita_t, identidad, 6);
    const Medida exacta = Medir(AjusteAcople(bolita_p, bolita_t, identidad, 6, rv.angulos), bolita_p, pareja_t);
    QVERIFY2(exacta.bolita_max < 0.01 && exacta.canal_max < 0.01, qPrintable(QString::number(exacta.canal_max)));
}

// Mode 2 as the user marks: each bead clicked where the coupling views show it, with the
// complement's default threshold (the histogram's) and the element view's picture at its
// initial settings. The complement's acrylic, nearly black in that picture, covers its beads:
// looking at each bead along the axis where the acrylic in front of it is thinnest, the mark
// lands on the bead the view shows, not on the acrylic that the threshold alone meets, and
// the marks pair and couple.
void TestAcopleDemo::marcasUsuarioSobreLoQueSeVe()
{
    HistogramaGris h{};
    AcumularHistograma(guia_.voxeles.data(), guia_.voxeles.size(), &h);
    const int umbral_complemento = UmbralDeHistograma(h);
    float curva[CTD_NIVELES_CURVA][4];
    const float blanco[3] = {1.0f, 1.0f, 1.0f};
    CurvaVolumen(CalcularUniformes({15, 65, 127, 255, 50, 50}, false), 1.0f, blanco, curva);

    // A ray along axis d / 2 (from the high side when d is even) through voxel c of a volume
    // boxed in voxel units.
    auto rayo = [](const Volumen& v, const double c[3], int d, float caja[6]) {
        const float b[6] = {0, 0, 0, float(v.columnas - 1), float(v.filas - 1), float(v.rodajas - 1)};
        std::copy(b, b + 6, caja);
        const int voxel[3] = {int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))};
        RayoPicking r;
        VoxelACaja(caja, voxel, v.columnas, v.filas, v.rodajas, r.cerca);
        std::copy(r.cerca, r.cerca + 3, r.lejos);
        const float largo = d % 2 ? -300.0f : 300.0f;
        r.cerca[d / 2] += largo;
        r.lejos[d / 2] -= largo;
        return r;
    };
    const float cero[3] = {0, 0, 0};
    const double mm = tamano_mm_;
    const double en_bolita = 1.2 + 1.5 * mm;   // the bead's radius and its partial voxels
    const VolumenBusqueda t{paciente_.voxeles.data(), paciente_.columnas, paciente_.filas, paciente_.rodajas};
    const VolumenBusqueda p{guia_.voxeles.data(), guia_.columnas, guia_.filas, guia_.rodajas};
    int mt[6][3], mp[6][3], umbral_solo[6][3];
    double bolita_t[6][3], bolita_p[6][3], pareja_t[6][3];
    Bolitas(bolita_t, bolita_p, pareja_t);
    auto distancia = [&](const int a[3], const double b[3]) {
        return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2)) * mm;
    };
    for (int k = 0; k < 6; ++k) {
        float caja[6];
        int eje = -1;
        double mejor = 1e9;
        CandidatoVoxel solo, visto, ct;
        for (int d = 0; d < 6; ++d) {
            // The patient's mark from the same side, with its mode-2 threshold: where it is on
            // the bead, the user sees the bead there.
            const CandidatoVoxel c = BuscarCandidatoPaciente(rayo(paciente_, pareja_t[k], d, caja), t, caja, cero, 0,
                                                             0.0f, UmbralMarcadoPaciente(2, 150));
            if (!c.encontrado || distancia(c.voxel, pareja_t[k]) > en_bolita)
                continue;
            const RayoPicking r = rayo(guia_, bolita_p[k], d, caja);
            const CandidatoVoxel s = BuscarCandidatoElemento(r, p, caja, cero, umbral_complemento);
            // The acrylic in front of the complement's bead on this side, as the threshold alone
            // meets it: 2 to 12 mm first (as the user found it), then the thinnest.
            const double cubierta = s.encontrado ? distancia(s.voxel, bolita_p[k]) : 1e6;
            const double orden_lado = cubierta >= 2.0 && cubierta <= 12.0 ? cubierta - 100.0 : cubierta;
            if (orden_lado < mejor) {
                mejor = orden_lado;
                eje = d;
                solo = s;
                ct = c;
                visto = BuscarCandidatoElemento(r, p, caja, cero, umbral_complemento, curva);
            }
        }
        QVERIFY2(eje >= 0, "every bead shows on some side");
        QVERIFY(visto.encontrado);
        std::copy(solo.voxel, solo.voxel + 3, umbral_solo[k]);
        std::copy(visto.voxel, visto.voxel + 3, mp[k]);
        std::copy(ct.voxel, ct.voxel + 3, mt[k]);
        std::printf("  bead %d along axis %d: patient mark %.2f mm from its centre; complement mark %.2f mm "
                    "(threshold %d alone: %.2f mm)\n",
                    k, eje, distancia(mt[k], pareja_t[k]), distancia(mp[k], bolita_p[k]), umbral_complemento,
                    distancia(umbral_solo[k], bolita_p[k]));
        QVERIFY2(distancia(mp[k], bolita_p[k]) <= en_bolita, qPrintable(QString::number(distancia(mp[k], bolita_p[k]))));
    }

    auto acoplar_con = [&](const int marcas_t[6][3], const int marcas_p[6][3], Medida* m) {
        double T[6][3], P[6][3];
        MarcasReales(marcas_t, 6, T);
        MarcasReales(marcas_p, 6, P);
        int pareja[6] = {}, ctd = 0;
        EmparejarMarcas(P, 6, T, 6, pareja, &ctd);
        if (!ParejaBiunivoca(pareja, 6))
            return false;
        const ResultadoBusqueda r = BuscarAcople(P, T, pareja, 6);
        double angulos[3];
        AfinarAngulosAcople(P, T, pareja, 6, r.angulos, angulos);
        *m = Medir(AjusteAcople(P, T, pareja, 6, angulos), bolita_p, pareja_t);
        return true;
    };
    auto acoplar = [&](const int marcas_p[6][3], Medida* m) { return acoplar_con(mt, marcas_p, m); };
    Medida antes, ahora;
    if (acoplar(umbral_solo, &antes))
        std::printf("threshold %d alone: beads off by mean %.3f, max %.3f mm\n", umbral_complemento, antes.bolita_media,
                    antes.bolita_max);
    else
        std::printf("threshold %d alone: markers not paired\n", umbral_complemento);
    QVERIFY(acoplar(mp, &ahora));
    std::printf("marks on what the view shows: beads off by mean %.3f, max %.3f mm, channels by up to %.3f mm\n",
                ahora.bolita_media, ahora.bolita_max, ahora.canal_max);
    QVERIFY2(ahora.bolita_max <= en_bolita, qPrintable(QString::number(ahora.bolita_max)));

    // The patient's bead that sits in a tooth (202, 129, 64) clicked from the side where the ray
    // meets the tooth before the bead: the pick is on the tooth. Mode 2 places every click as
    // the press does: a mark by a bead (of the radiopacity threshold) lands at its centre.
    const int k3 = int(std::find(kOrden, kOrden + 6, 3) - kOrden);
    float caja[6];
    const CandidatoVoxel diente = BuscarCandidatoPaciente(rayo(paciente_, pareja_t[k3], 3, caja), t, caja, cero, 0,
                                                          0.0f, UmbralMarcadoPaciente(2, 150));
    QVERIFY(diente.encontrado);
    // Refined as mode 1 refines a mark, the click on the tooth goes to the bead, not the tooth.
    {
        std::vector<uint8_t> copia = paciente_.voxeles;
        const int marca[1][3] = {{diente.voxel[0], diente.voxel[1], diente.voxel[2]}};
        double refinada[1][3];
        QVERIFY(RefinarMarcas(copia.data(), paciente_.filas, paciente_.columnas, paciente_.rodajas, marca, 1,
                              refinada));
        const double d = std::sqrt(std::pow(refinada[0][0] - pareja_t[k3][0], 2) +
                                   std::pow(refinada[0][1] - pareja_t[k3][1], 2) +
                                   std::pow(refinada[0][2] - pareja_t[k3][2], 2)) * mm;
        std::printf("bead in the tooth: the click refined %.3f mm from the bead's centre\n", d);
        QVERIFY2(d <= 0.1, qPrintable(QString::number(d)));
    }
    int clic_t[6][3], colocada_t[6][3], colocada_p[6][3];
    for (int k = 0; k < 6; ++k)
        std::copy(mt[k], mt[k] + 3, clic_t[k]);
    std::copy(diente.voxel, diente.voxel + 3, clic_t[k3]);
    MarcasAcople marcas_t, marcas_p;
    for (int k = 0; k < 6; ++k) {
        CandidatoVoxel ct, cp;
        ct.encontrado = cp.encontrado = true;
        std::copy(clic_t[k], clic_t[k] + 3, ct.voxel);
        std::copy(mp[k], mp[k] + 3, cp.voxel);
        QCOMPARE(EditarMarcasAcople(marcas_t, ct, true, false, 2, t, UmbralMarcadoPaciente(2, 150), 150, caja),
                 unsigned(MARCA_AGREGADA));
        QCOMPARE(EditarMarcasAcople(marcas_p, cp, true, false, 2, p, umbral_complemento, 150, caja),
                 unsigned(MARCA_AGREGADA));
        std::copy(marcas_t.voxeles[k], marcas_t.voxeles[k] + 3, colocada_t[k]);
        std::copy(marcas_p.voxeles[k], marcas_p.voxeles[k] + 3, colocada_p[k]);
    }
    std::printf("bead in the tooth: the click meets the tooth %.2f mm from the bead's centre (grey %d); the mark "
                "lands %.2f mm from it\n",
                distancia(diente.voxel, pareja_t[k3]), diente.gris, distancia(colocada_t[k3], pareja_t[k3]));
    QVERIFY2(distancia(diente.voxel, pareja_t[k3]) > en_bolita, "the click is on the tooth");
    Medida clics, colocadas;
    QVERIFY(acoplar_con(clic_t, mp, &clics));
    QVERIFY(acoplar_con(colocada_t, colocada_p, &colocadas));
    int en_bolitas = 0;
    for (int k = 0; k < 6; ++k) {
        en_bolitas += distancia(clic_t[k], pareja_t[k]) <= en_bolita;
        en_bolitas += distancia(mp[k], bolita_p[k]) <= en_bolita;
    }
    std::printf("clicks as placed: %d of 12 on beads, beads off by mean %.3f, max %.3f mm; marks placed: beads off "
                "by mean %.3f, max %.3f mm, channels by up to %.3f mm\n",
                en_bolitas, clics.bolita_media, clics.bolita_max, colocadas.bolita_media, colocadas.bolita_max,
                colocadas.canal_max);
    // Every placed mark on its bead's centre (the nearest voxel: within half a voxel's diagonal),
    // and the fit close to the truth: what is left comes from marks kept as whole voxels.
    for (int k = 0; k < 6; ++k)
        std::printf("  mark %d placed: patient %.2f mm, complement %.2f mm from the bead's centre\n", k,
                    distancia(colocada_t[k], pareja_t[k]), distancia(colocada_p[k], bolita_p[k]));
    for (int k = 0; k < 6; ++k) {
        QVERIFY2(distancia(colocada_t[k], pareja_t[k]) <= 0.9 * mm, qPrintable(QString::number(k)));
        QVERIFY2(distancia(colocada_p[k], bolita_p[k]) <= 0.9 * mm, qPrintable(QString::number(k)));
    }
    QVERIFY2(colocadas.bolita_media <= 0.2 && colocadas.bolita_max <= 0.3,
             qPrintable(QString::number(colocadas.bolita_max)));
}

QTEST_APPLESS_MAIN(TestAcopleDemo)
#include "test_acople_demo.moc"
