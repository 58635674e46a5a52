// The guide on the demo's own series: the phantom writer run, its patient imported and resampled
// whole and a complement cropped onto the same grid, as a project has them; the coupling by the
// program's marks (refined on the beads) or by the user's (placed on them); two implants in the
// edentulous stretch and a pin planned on the patient; then the guide built by the mode that
// complement serves: over the stone model from a boundary drawn around the stretch, or from the
// radiographic prosthesis. Every seat is made, and the written STL is one piece, no two of its
// triangles crossing, every bore open and at its size.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "arco_prueba.h"
#include "fantoma_demo_prueba.h"
#include "guide/guia_limites.h"
#include "guide/guia_protesis.h"
#include "guide/modo_limites.h"
#include "medidas_stl_prueba.h"
#include "mundo_voxel_prueba.h"
#include "views/volumen_textura.h"

using namespace fantoma_demo;

namespace {

// The writer's arch centre line (patient series voxels) and its bone's top slice there.
std::array<double, 2> PuntoArco(double t)
{
    const double angulo = t * 1.25;
    return {128.0 + 80.0 * std::sin(angulo), 70.0 + 95.0 * (1.0 - std::cos(angulo))};
}
double TechoHueso(double t)
{
    return 62.0 - 8.0 * std::fabs(t);
}
// Unit normal of the arch in plan, towards the lips and cheeks.
std::array<double, 2> NormalFuera(double t)
{
    const double angulo = t * 1.25;
    const double tx = 80.0 * std::cos(angulo), ty = 95.0 * std::sin(angulo);
    const double l = std::hypot(tx, ty);
    return {ty / l, -tx / l};
}

// The plan on the patient, by the arch's parameter: the implants (10 x 3.75 mm, sleeve M, heads
// at the bone's top) in the stretch the writer leaves without teeth; the pin beside them from the
// cheek side, 3 mm off the ridge and 2 mm above the bone's top, pointing into the ridge 45
// degrees down; the boundary along the ridge's sides (the writer's ridge is 10 voxels wide each
// side) 1.5 mm below the bone's top, around the stretch and the tooth after it.
constexpr double kImplantes[2] = {-0.17, 0.04};
constexpr double kPin = 0.17;
constexpr double kPinSobreHueso = 4.0;   // slices
constexpr double kBordeDesde = -0.26, kBordeHasta = 0.30;
constexpr double kRadioReborde = 10.0;
constexpr float kParedMm = 2.2f, kEspesorMm = 3.0f;
// The complement's marks in another order: its k-th is on the patient's bead kOrden[k].
constexpr int kOrden[6] = {3, 0, 5, 1, 4, 2};

} // namespace

class TestGuiaFantoma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void guia_data();
    void guia();

private:
    QTemporaryDir dir_;
    Volumen paciente_;
    Volumen complemento_[2];   // the prosthesis, the stone model
    Verdad verdad_[2];
    float tamano_mm_ = 0;
};

void TestGuiaFantoma::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QString serie = dir_.path() + QStringLiteral("/fantoma");
    QVERIFY(Generar(QStringLiteral(DV_GENERAR_FANTOMA), serie));
    const QByteArray destino = QFile::encodeName(dir_.path());
    QVERIFY(CargarPaciente(serie, destino + "/tomografia", &paciente_, &tamano_mm_));
    const char* carpetas[2] = {"_guia", "_modelo"};
    for (int i = 0; i < 2; ++i) {
        const QString carpeta = serie + QLatin1String(carpetas[i]);
        QVERIFY(LeerVerdad(carpeta + QStringLiteral("/transformacion.txt"), &verdad_[i]));
        QVERIFY(CargarComplemento(carpeta, destino + "/protesis" + QByteArray::number(i), tamano_mm_, &complemento_[i]));
        std::printf("complement %d: %d x %d x %d voxels\n", i, complemento_[i].columnas, complemento_[i].filas,
                    complemento_[i].rodajas);
    }
}

void TestGuiaFantoma::guia_data()
{
    QTest::addColumn<bool>("modelo");
    QTest::addColumn<int>("modo_marcas");
    QTest::newRow("stone model, boundary, the program's marks") << true << 1;
    QTest::newRow("stone model, boundary, the user's marks") << true << 2;
    QTest::newRow("prosthesis, the program's marks") << false << 1;
}

void TestGuiaFantoma::guia()
{
    QFETCH(bool, modelo);
    QFETCH(int, modo_marcas);
    const Volumen& p = complemento_[modelo ? 1 : 0];
    const Verdad& verdad = verdad_[modelo ? 1 : 0];
    const double mm = tamano_mm_;

    // The coupling as the main view computes it, from marks on the beads' voxels: refined by the
    // program, or kept where placed.
    int mt[6][3], mp[6][3];
    double bolita_t[6][3], bolita_p[6][3];
    for (int k = 0; k < 6; ++k) {
        paciente_.DeSerie(verdad.bolitas_paciente[k], bolita_t[k]);
        p.DeSerie(verdad.bolitas_complemento[kOrden[k]], bolita_p[k]);
        for (int e = 0; e < 3; ++e) {
            mt[k][e] = int(std::lround(bolita_t[k][e]));
            mp[k][e] = int(std::lround(bolita_p[k][e]));
        }
    }
    double T[6][3], P[6][3];
    QVERIFY(MarcasDeAcople(modo_marcas == 1, paciente_, p, mt, mp, T, P));
    int pareja[6] = {}, ctd = 0;
    EmparejarMarcas(P, 6, T, 6, pareja, &ctd);
    QVERIFY(ParejaBiunivoca(pareja, 6));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(pareja[k], kOrden[k]);
    const ResultadoBusqueda busqueda = BuscarAcople(P, T, pareja, 6);
    double angulos[3];
    AfinarAngulosAcople(P, T, pareja, 6, busqueda.angulos, angulos);
    const TransformacionAcople leido = LeerTrt1(AjusteAcople(P, T, pareja, 6, angulos));
    // Each complement bead carried by the fit lands on its patient bead.
    double lejos = 0;
    for (int k = 0; k < 6; ++k) {
        const double d[3] = {bolita_p[k][0] - leido.punto_b[0], bolita_p[k][1] - leido.punto_b[1],
                             bolita_p[k][2] - leido.punto_b[2]};
        double x[3];
        RotarAngulos(d, leido.angulos[0], leido.angulos[1], leido.angulos[2], x);
        const double* b = bolita_t[kOrden[k]];
        lejos = std::max(lejos, std::sqrt(std::pow(x[0] + leido.punto_a[0] - b[0], 2) +
                                          std::pow(x[1] + leido.punto_a[1] - b[1], 2) +
                                          std::pow(x[2] + leido.punto_a[2] - b[2], 2)) * mm);
    }
    std::printf("%s: beads off by up to %.3f mm after the coupling\n", QTest::currentDataTag(), lejos);
    QVERIFY2(lejos <= 0.3, qPrintable(QString::number(lejos)));

    // The frames: the patient's box, and the complement's voxels placed by the coupling.
    const int cuenta_t[3] = {paciente_.columnas, paciente_.filas, paciente_.rodajas};
    const int cuenta_p[3] = {p.columnas, p.filas, p.rodajas};
    float caja[6];
    const MarcoVoxelMundo marco = MarcoDeAcople(leido, cuenta_t, cuenta_p, caja);
    MarcoVoxelMundo marco_paciente;
    std::copy(caja, caja + 6, marco_paciente.caja_volumen);
    const float escala_mm = float(2.0 / (std::max({cuenta_t[0], cuenta_t[1], cuenta_t[2]}) * mm));
    // A patient series point (column, row, slice counted upwards) in the world.
    auto mundo = [&](double c, double f, double z) {
        const double s[3] = {c, f, z};
        double v[3];
        paciente_.DeSerie(s, v);
        return MundoDeVoxel(marco_paciente, v, cuenta_t[0], cuenta_t[1], cuenta_t[2]);
    };
    // A world point in the complement's voxels, and its millimetres in the written STL.
    auto en_complemento = [&](const std::array<double, 3>& w, float out[3]) {
        const float q[3] = {float(w[0]), float(w[1]), float(w[2])};
        MundoAVoxelContinuo(marco, q, out, cuenta_p[0], cuenta_p[1], cuenta_p[2]);
    };
    // Position and unit axis in the world, and the bore's axis in the STL, of a patient point
    // and direction.
    auto colocar = [&](const std::array<double, 3>& s, const std::array<double, 3>& dir, float posicion[3],
                       float eje[3], Taladro& t) {
        const std::array<double, 3> a = mundo(s[0], s[1], s[2]);
        const std::array<double, 3> b = mundo(s[0] + dir[0], s[1] + dir[1], s[2] + dir[2]);
        const double l = std::hypot(std::hypot(b[0] - a[0], b[1] - a[1]), b[2] - a[2]);
        float va[3], vb[3];
        en_complemento(a, va);
        const std::array<double, 3> punta = {a[0] + (b[0] - a[0]) / l, a[1] + (b[1] - a[1]) / l,
                                             a[2] + (b[2] - a[2]) / l};
        en_complemento(punta, vb);
        const double lv = std::hypot(std::hypot(vb[0] - va[0], vb[1] - va[1]), vb[2] - va[2]);
        for (int e = 0; e < 3; ++e) {
            posicion[e] = float(a[size_t(e)]);
            eje[e] = float((b[size_t(e)] - a[size_t(e)]) / l);
            t.punto[size_t(e)] = va[e] * mm;
            t.direccion[size_t(e)] = (vb[e] - va[e]) / lv;
        }
    };

    // The plan: the implants upright in the stretch, the pin level, pointing into the ridge.
    std::vector<RegistroImplante> implantes;
    std::vector<RegistroClip> clips;
    std::vector<Taladro> taladros;
    const char* nombres[2] = {"implant 1", "implant 2"};
    for (int i = 0; i < 2; ++i) {
        const std::array<double, 2> c = PuntoArco(kImplantes[i]);
        // The head at the bone's top; the slices are 0.5 mm.
        const double cabeza = TechoHueso(kImplantes[i]);
        RegistroImplante imp;
        Taladro t;
        colocar({c[0], c[1], cabeza - 10.0}, {0, 0, 1}, imp.posicion, imp.eje, t);
        imp.longitud = 10.0f;
        imp.diametro = 3.75f;
        imp.maxilar = 'I';
        imp.buje = 1;
        implantes.push_back(imp);
        t.nombre = nombres[i];
        t.radio = DiametroBuje(1) / 2.0;
        t.desde = 1.0;
        t.hasta = imp.longitud / 2.0 + 9.0;
        t.agujero = true;
        taladros.push_back(t);
    }
    {
        const std::array<double, 2> c = PuntoArco(kPin), n = NormalFuera(kPin);
        const double fuera = kRadioReborde + 3.0 / 0.4;
        RegistroClip clip;
        Taladro t;
        colocar({c[0] + fuera * n[0], c[1] + fuera * n[1], TechoHueso(kPin) + kPinSobreHueso},
                {-n[0], -n[1], -0.4 / 0.5}, clip.posicion, clip.eje, t);
        clips.push_back(clip);
        t.nombre = "pin";
        t.radio = 3.6 / 2.0;
        t.desde = -6.5;
        t.hasta = 10.0;
        t.agujero = true;
        taladros.push_back(t);
    }
    MarcoCanales canales;
    canales.marco = marco;
    canales.escala_mm = escala_mm;
    canales.implantes = implantes.data();
    canales.ctd_implantes = int(implantes.size());
    canales.clips = clips.data();
    canales.ctd_clips = int(clips.size());
    canales.modo_acople = modelo ? 2 : 1;
    canales.pared_mm = kParedMm;

    // The complement's threshold as the program starts it: its histogram's.
    HistogramaGris h{};
    AcumularHistograma(p.voxeles.data(), p.voxeles.size(), &h);
    const int umbral = UmbralDeHistograma(h);
    std::printf("%s: threshold %d\n", QTest::currentDataTag(), umbral);

    std::vector<uint8_t> v = p.voxeles;
    ListaBordesCanal lista;
    SuperficieGuia malla;
    ChequeoMalla chequeo;
    int piezas = 0;
    std::vector<float> hondos;
    QByteArray log;
    if (modelo) {
        // The arch through the writer's centre line; the boundary along the ridge's sides.
        QList<QPointF> puntos;
        for (int i = 0; i <= 20; ++i) {
            const double t = -1.0 + 0.1 * i;
            const std::array<double, 2> c = PuntoArco(t);
            const std::array<double, 3> w = mundo(c[0], c[1], TechoHueso(t));
            puntos << QPointF(w[0], w[1]);
        }
        const DatosPoligonal arco = ArcoPrueba(puntos, true);
        int marcas[LIMITE_MARCAS_GUIA][3];
        int n = 0;
        for (int lado : {1, -1})
            for (int q = 0; q <= 14; ++q) {
                const double t = lado > 0 ? kBordeDesde + (kBordeHasta - kBordeDesde) * q / 14.0
                                          : kBordeHasta - (kBordeHasta - kBordeDesde) * q / 14.0;
                const std::array<double, 2> c = PuntoArco(t), nf = NormalFuera(t);
                const double d = lado * kRadioReborde;
                float x[3];
                en_complemento(mundo(c[0] + d * nf[0], c[1] + d * nf[1], TechoHueso(t) - 3.0), x);
                for (int e = 0; e < 3; ++e)
                    marcas[n][e] = int(std::lround(x[e]));
                ++n;
            }
        std::copy(marcas[0], marcas[0] + 3, marcas[n++]);

        EntradaGuiaLimites en;
        en.im = v.data();
        en.rodajas = p.rodajas;
        en.filas = p.filas;
        en.columnas = p.columnas;
        en.umbral = umbral;
        en.t = int(kEspesorMm / mm);
        static_cast<MarcoVoxelMundo&>(en.limites.marco) = marco;
        en.limites.marco.escala_mm = escala_mm;
        en.limites.arco = &arco;
        en.limites.semilargo_seccion = 12.0f * escala_mm;
        en.limites.maxilar_inferior = 'S';
        FijarContornoGuia(en.limites, marcas, n, p.columnas, p.filas, p.rodajas);
        en.seccion.semilargo_seccion[0] = en.seccion.semilargo_seccion[1] = en.limites.semilargo_seccion;
        en.corte_axial = CorteAxialCreacionGuia('S', caja[2], caja[5]);
        canales.elemento = v.data();
        canales.umbral = umbral;
        en.perforar = [&](uint8_t* g, int s, int f, int c, uint8_t material, std::vector<CanalGuia>* cilindros) {
            if (!PerforarCanalesImplantes({g, s, f, c}, material, canales, lista))
                return false;
            *cilindros = lista.canales;
            return lista.asientos_fallidos.empty();
        };
        ResultadoGuiaLimites r;
        const bool hecha = GenerarGuiaDesdeLimites(en, r);
        for (const AsientoFallido& f : lista.asientos_fallidos)
            qInfo("%s %d not seated (%s), wall %.2f mm", f.pin ? "pin" : "implant", f.indice + 1,
                  f.motivo == MotivoAsiento::DentroDelModelo ? "inside the model" : "off the guide",
                  double(f.pared_mm));
        QVERIFY(lista.asientos_fallidos.empty());
        QVERIFY2(hecha, qPrintable(QString::number(int(r.fallo))));
        malla = std::move(r.superficie);
        chequeo = r.chequeo;
        piezas = r.piezas;
        hondos = r.canal_hondos;
        log = r.log;
    } else {
        QVERIFY(CrearVolumenGuiaProtesis({v.data(), p.rodajas, p.filas, p.columnas}, umbral, canales, lista));
        QVERIFY(lista.asientos_fallidos.empty());
        MallaGuia m;
        QCOMPARE(ConstruirMallaGuia(v.data(), p.rodajas, p.filas, p.columnas, umbral, lista.canales, m),
                 ResultadoMallaGuia::Construida);
        malla = std::move(m.superficie);
        chequeo = m.chequeo;
        piezas = m.piezas;
        hondos = m.canal_hondos;
        log = m.aviso;
    }
    int dentro = 0;
    double hondo = 0;
    QByteArray linea;
    if (ParedCanalFueraDeSitio(hondos, tamano_mm_, &dentro, &hondo, &linea))
        qInfo("the program tells of %d vertices inside a channel, up to %.2f mm deep", dentro, hondo);
    // Over the model every seat is joined to the guide whole; the prosthesis's carving drops
    // the bits of a seat that reach past the acrylic.
    qInfo("%lld seat voxels not joined", lista.voxeles_sueltos);
    if (modelo)
        QCOMPARE(lista.voxeles_sueltos, 0LL);
    QVERIFY2(chequeo.Valida(), chequeo.Texto().c_str());
    QCOMPARE(piezas, 1);

    // Measured on the written STL alone.
    SuperficieGuia stl;
    QVERIFY(STLEscritoYLeido(malla, tamano_mm_, &stl));
    int cascaras = 0;
    QStringList mm3;
    for (double x : VolumenesPiezas(stl)) {
        mm3 << QString::number(x, 'f', 1);
        cascaras += x > 0;
    }
    const int cruces = Autointersecciones(stl);
    qInfo("%d triangles; shells (mm3, a cavity's negative): %s; %d crossing pairs; log:\n%s", stl.CtdTriangulos(),
          qPrintable(mm3.join(", ")), cruces, log.constData());
    QCOMPARE(cascaras, 1);
    // A bore's guide ends on the surface it rests on, which its rim follows. The prosthesis's
    // underside lies by the implants' heads: their holes are measured from a millimetre above
    // them. Over the model each bore is measured along the longest stretch of its axis where the
    // model stays a voxel clear of it.
    if (!modelo)
        for (Taladro& t : taladros)
            if (t.desde > 0)
                t.desde = 10.0 / 2.0 + 1.0;
    if (modelo)
        for (Taladro& t : taladros) {
            auto libre = [&](double a) {
                std::array<double, 3> u = {1, 0, 0};
                if (std::fabs(t.direccion[0]) > 0.9)
                    u = {0, 1, 0};
                const double ud = u[0] * t.direccion[0] + u[1] * t.direccion[1] + u[2] * t.direccion[2];
                for (int e = 0; e < 3; ++e)
                    u[size_t(e)] -= ud * t.direccion[size_t(e)];
                const double lu = std::hypot(std::hypot(u[0], u[1]), u[2]);
                const std::array<double, 3> w = {(t.direccion[1] * u[2] - t.direccion[2] * u[1]) / lu,
                                                 (t.direccion[2] * u[0] - t.direccion[0] * u[2]) / lu,
                                                 (t.direccion[0] * u[1] - t.direccion[1] * u[0]) / lu};
                const double r = t.radio + mm;
                for (int k = 0; k < 32; ++k) {
                    const double g = 2 * M_PI * k / 32;
                    int x[3];
                    for (int e = 0; e < 3; ++e)
                        x[e] = int(std::lround((t.punto[size_t(e)] + a * t.direccion[size_t(e)] +
                                                r * (std::cos(g) * u[size_t(e)] / lu + std::sin(g) * w[size_t(e)])) /
                                               mm));
                    if (x[0] >= 0 && x[1] >= 0 && x[2] >= 0 && x[0] < p.columnas && x[1] < p.filas && x[2] < p.rodajas &&
                        p.Gris(x[0], x[1], x[2]) >= umbral)
                        return false;
                }
                return true;
            };
            double mejor_desde = t.desde, mejor_hasta = t.desde, desde = t.desde;
            for (double a = t.desde; a <= t.hasta + 1e-9; a += 0.05) {
                if (!libre(a)) {
                    desde = a + 0.05;
                    continue;
                }
                if (a - desde > mejor_hasta - mejor_desde) {
                    mejor_desde = desde;
                    mejor_hasta = a;
                }
            }
            qInfo("%s: clear of the model from %.2f to %.2f mm along its axis", t.nombre, mejor_desde, mejor_hasta);
            QVERIFY(mejor_hasta - mejor_desde >= 2.0);
            t.desde = mejor_desde;
            t.hasta = mejor_hasta;
        }
    bool bien = true;
    for (const Taladro& t : taladros)
        bien = TaladroComoPedido(stl, t) && bien;
    QVERIFY(bien);
    QCOMPARE(cruces, 0);
}

QTEST_GUILESS_MAIN(TestGuiaFantoma)
#include "test_guia_fantoma.moc"
