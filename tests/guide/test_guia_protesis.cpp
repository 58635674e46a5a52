// Implant channels carved into a guide volume and the two-valued prosthesis guide volume: the
// hole's axis lands on the planned implant under identity and turned couplings, the jaw side,
// the cylinder boundaries and box clamping, the seats, value clamping and refused arguments.
#include <QtTest>


#include <array>
#include <cmath>
#include <vector>

#include "carpeta_prueba.h"
#include "guide/chequeo_malla.h"
#include "guide/guia_limites.h"
#include "guide/guia_protesis.h"
#include "medidas_stl_prueba.h"
#include "mundo_voxel_prueba.h"
#include "shell/disposicion_mensaje.h"
#include "shell/idioma.h"

Q_DECLARE_METATYPE(std::vector<float>)

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }

// Distance of point p to the line through o with unit direction u.
double DistLinea(const Vec& p, const Vec& o, const Vec& u)
{
    const Vec d = Sub(p, o);
    const double t = Dot(d, u);
    return Norm({d[0] - t * u[0], d[1] - t * u[1], d[2] - t * u[2]});
}

// Centroid and principal axis (column, row, slice) of the voxels equal to `valor`.
void AjustarEje(const std::vector<unsigned char>& vol, int ns, int nf, int nc, int valor, Vec& c,
                Vec& eje, long& n)
{
    c = {0, 0, 0};
    n = 0;
    double m[3][3] = {};
    for (int s = 0; s < ns; ++s)
        for (int f = 0; f < nf; ++f)
            for (int k = 0; k < nc; ++k)
                if (vol[(size_t(s) * nf + f) * nc + k] == valor) {
                    const double p[3] = {double(k), double(f), double(s)};
                    for (int a = 0; a < 3; ++a) {
                        c[a] += p[a];
                        for (int b = 0; b < 3; ++b)
                            m[a][b] += p[a] * p[b];
                    }
                    ++n;
                }
    for (int a = 0; a < 3; ++a)
        c[a] /= n;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            m[a][b] = m[a][b] / n - c[a] * c[b];
    eje = {0.3, 0.2, 1.0};
    for (int it = 0; it < 200; ++it) {
        Vec x = {0, 0, 0};
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                x[a] += m[a][b] * eje[b];
        const double l = Norm(x);
        eje = {x[0] / l, x[1] / l, x[2] / l};
    }
}

// A cube volume of `n` voxels a side filled with `valor`.
struct Cubo {
    int n;
    std::vector<unsigned char> datos;
    Cubo(int lado, unsigned char valor) : n(lado), datos(size_t(lado) * lado * lado, valor) {}
    VolumenGuia Vol() { return {datos.data(), n, n, n}; }
    unsigned char& At(int s, int f, int c) { return datos[(size_t(s) * n + f) * n + c]; }
};

struct ProgresoRegistrado : ProgresoGuia {
    std::vector<int> valores;
    void Valor(int v) override { valores.push_back(v); }
};

// A 40-voxel cube frame, box -1..1, 0.3 mm voxels, one vertical implant at its centre.
MarcoCanales MarcoCubo(const RegistroImplante* imp, int ctd)
{
    MarcoCanales m;
    const float caja[6] = {-1, -1, -1, 1, 1, 1};
    std::copy(caja, caja + 6, m.marco.caja_volumen);
    m.escala_mm = (2.0f / 39.0f) / 0.3f;
    m.implantes = imp;
    m.ctd_implantes = ctd;
    m.pared_mm = 1.0f;
    return m;
}

RegistroImplante ImplanteVertical(char maxilar, int buje = 1)
{
    RegistroImplante imp;
    imp.eje[2] = 1.0f;
    imp.longitud = 6.0f;
    imp.maxilar = maxilar;
    imp.buje = buje;
    return imp;
}

} // namespace

class TestGuiaProtesis : public QObject
{
    Q_OBJECT

private slots:
    void conversionContinua();
    void canales_data();
    void canales();
    void maxilarOpuesto();
    void limitesCilindro_data();
    void limitesCilindro();
    void cilindroEnCara();
    void asientos();
    void tamanoBujeYValores();
    void argumentosRechazados_data();
    void argumentosRechazados();
    void capacidadLista();
    void clips();
    void mallaGuia_data();
    void mallaGuia();
    void mallaGuiaFallida();
    void paredCanalFueraDeSitio_data();
    void paredCanalFueraDeSitio();
    void textoAsientos_data();
    void textoAsientos();
    void regionesGuia_data();
    void regionesGuia();
    void regionesEnLaMalla();
    void choquesCanales_data();
    void choquesCanales();
    void canalCiego_data();
    void canalCiego();
    void sinMemoria();
    void cargaProtesis_data();
    void cargaProtesis();
};

void TestGuiaProtesis::conversionContinua()
{
    MarcoVoxelMundo m;
    const float caja[6] = {-0.8f, -0.6f, -1.0f, 0.7f, 0.9f, 1.1f};
    std::copy(caja, caja + 6, m.caja_volumen);
    m.centro_escena[0] = 0.1f;
    m.centro_escena[1] = -0.2f;
    m.centro_escena[2] = 0.3f;
    m.transformacion_acople.angulos[0] = 12.0f;
    m.transformacion_acople.angulos[1] = -7.0f;
    m.transformacion_acople.angulos[2] = 31.0f;
    m.transformacion_acople.punto_a[0] = 0.2f;
    m.transformacion_acople.punto_b[2] = -0.1f;
    m.rotacion_volumen[0] = 0.3f;
    m.rotacion_volumen[1] = -0.2f;
    m.rotacion_volumen[2] = 0.5f;
    const int nc = 50, nf = 60, ns = 40;
    for (const auto& v : {std::array<int, 3>{0, 0, 0}, {49, 59, 39}, {17, 3, 28}}) {
        float w[3], c[3];
        VoxelAMundo(m, v.data(), nc, nf, ns, w);
        MundoAVoxelContinuo(m, w, c, nc, nf, ns);
        int r[3];
        MundoAIndiceVoxel(m, w, r, nc, nf, ns);
        for (int e = 0; e < 3; ++e) {
            QVERIFY2(std::fabs(c[e] - v[e]) < 1e-3, qPrintable(QString::number(c[e])));
            QCOMPARE(r[e], v[e]);
        }
    }
    // Half-way between two voxels stays half-way; beyond the volume it is not capped.
    const double medio[3] = {10.5, 20.25, -3.0};
    const Vec w = MundoDeVoxel(m, medio, nc, nf, ns);
    const float wf[3] = {float(w[0]), float(w[1]), float(w[2])};
    float c[3];
    MundoAVoxelContinuo(m, wf, c, nc, nf, ns);
    for (int e = 0; e < 3; ++e)
        QVERIFY2(std::fabs(c[e] - medio[e]) < 1e-3, qPrintable(QString::number(c[e])));
}

void TestGuiaProtesis::canales_data()
{
    QTest::addColumn<bool>("girado");
    QTest::newRow("identity coupling") << false;
    QTest::newRow("coupling turned and shifted") << true;
}

void TestGuiaProtesis::canales()
{
    QFETCH(bool, girado);
    const int nc = 100, nf = 100, ns = 130;
    const int D = 130;
    MarcoCanales m;
    const float lado = float(nc - 1) / float(D - 1);
    const float caja[6] = {-lado, -lado, -1.0f, lado, lado, 1.0f};
    std::copy(caja, caja + 6, m.marco.caja_volumen);
    if (girado) {
        m.marco.transformacion_acople.angulos[0] = 10.0f;
        m.marco.transformacion_acople.angulos[2] = 20.0f;
        const float a[3] = {0.05f, -0.03f, 0.02f}, b[3] = {0.01f, 0.02f, -0.04f};
        std::copy(a, a + 3, m.marco.transformacion_acople.punto_a);
        std::copy(b, b + 3, m.marco.transformacion_acople.punto_b);
    }
    m.escala_mm = (2.0f / float(D - 1)) / 0.3f;
    m.pared_mm = 1.0f;
    m.holgura_implante_mm = 0.2f;

    // The implant sits at voxel (50, 50, 25), its axis tilted 15 degrees from the slice axis in
    // the volume's own frame, then taken into the world.
    const double base[3] = {50, 50, 25};
    const Vec pos = MundoDeVoxel(m.marco, base, nc, nf, ns);
    const double ang = 15.0 * M_PI / 180.0;
    const double extremo[3] = {50 + 10 * std::sin(ang), 50, 25 + 10 * std::cos(ang)};
    Vec eje = Sub(MundoDeVoxel(m.marco, extremo, nc, nf, ns), pos);
    const double l = Norm(eje);
    eje = {eje[0] / l, eje[1] / l, eje[2] / l};
    RegistroImplante imp;
    for (int e = 0; e < 3; ++e) {
        imp.posicion[e] = float(pos[e]);
        imp.eje[e] = float(eje[e]);
    }
    imp.longitud = 8.0f;
    imp.maxilar = 'I';
    m.implantes = &imp;
    m.ctd_implantes = 1;

    // Material up to slice 109, below the threshold above it (not 0: the fit takes the 0
    // voxels): the guide ends inside the seat's room, whose end the carving keeps.
    std::vector<unsigned char> vol(size_t(nc) * nf * ns, 200);
    std::fill(vol.begin() + long(size_t(110) * nf * nc), vol.end(), 50);
    ListaBordesCanal lista;
    QVERIFY(PerforarCanalesImplantes({vol.data(), ns, nf, nc}, 200, m, lista));
    Vec c, u;
    long n = 0;
    AjustarEje(vol, ns, nf, nc, 0, c, u, n);
    QVERIFY(n > 1000);
    // The whole channel stays inside the volume, so its fit is not cut by a face.
    for (int s : {0, ns - 1})
        for (int f = 0; f < nf; ++f)
            for (int k = 0; k < nc; ++k)
                QVERIFY(vol[(size_t(s) * nf + f) * nc + k] != 0);
    QVERIFY(lista.Cantidad() > 0);

    const double c0[3] = {c[0], c[1], c[2]};
    const double c1[3] = {c[0] + 40 * u[0], c[1] + 40 * u[1], c[2] + 40 * u[2]};
    const double tolerancia = 0.1 * m.escala_mm;
    for (const double* p : {c0, c1}) {
        const double dist = DistLinea(MundoDeVoxel(m.marco, p, nc, nf, ns), pos, eje);
        QVERIFY2(dist < tolerancia, qPrintable(QString("%1 mm").arg(dist / m.escala_mm)));
    }
}

void TestGuiaProtesis::maxilarOpuesto()
{
    double media[2] = {};
    int i = 0;
    for (char maxilar : {'I', 'S'}) {
        Cubo cubo(40, 150);
        const RegistroImplante imp = ImplanteVertical(maxilar);
        ListaBordesCanal lista;
        QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 150, MarcoCubo(&imp, 1), lista));
        long n = 0;
        for (int s = 0; s < 40; ++s)
            for (int f = 0; f < 40; ++f)
                for (int c = 0; c < 40; ++c)
                    if (cubo.At(s, f, c) == 0) {
                        media[i] += s;
                        ++n;
                    }
        QVERIFY(n > 0);
        media[i++] /= n;
        // 3 mm along the axis on the lower jaw's side: the hole for 'I' only.
        QCOMPARE(cubo.At(int(19.5 + 10), 19, 19) == 0, maxilar == 'I');
        QCOMPARE(cubo.At(int(19.5 - 10), 19, 19) == 0, maxilar == 'S');
    }
    QVERIFY2(media[0] > 25 && media[1] < 14, qPrintable(QString("%1 %2").arg(media[0]).arg(media[1])));
}

void TestGuiaProtesis::limitesCilindro_data()
{
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("df");
    QTest::addColumn<int>("dc");
    QTest::addColumn<int>("material");
    QTest::addColumn<int>("valor");
    QTest::addColumn<bool>("listado");
    // Axis along the slices from 5 to 15 at row 10, column 10; rv = 2.5.
    QTest::newRow("on the axis") << 10 << 0 << 0 << 100 << 0 << false;
    QTest::newRow("d = rv - 0.5") << 10 << 2 << 0 << 100 << 0 << false;
    QTest::newRow("d = 2.24, wall") << 10 << 2 << 1 << 100 << 100 << true;
    QTest::newRow("d = rv + 0.5, wall") << 10 << 3 << 0 << 100 << 100 << true;
    QTest::newRow("d = rv + 0.5, above h") << 10 << 0 << -3 << 220 << 220 << true;
    QTest::newRow("d = rv + 0.5, not material") << 10 << 3 << 0 << 99 << 99 << false;
    QTest::newRow("d = 3.16, outside") << 10 << 3 << 1 << 100 << 100 << false;
    QTest::newRow("t = 0") << 5 << 0 << 0 << 100 << 0 << false;
    QTest::newRow("t = 1") << 15 << 1 << 1 << 100 << 0 << false;
    QTest::newRow("t < 0") << 4 << 0 << 0 << 100 << 100 << false;
    QTest::newRow("t > 1") << 16 << 0 << 0 << 100 << 100 << false;
}

void TestGuiaProtesis::limitesCilindro()
{
    QFETCH(int, s);
    QFETCH(int, df);
    QFETCH(int, dc);
    QFETCH(int, material);
    QFETCH(int, valor);
    QFETCH(bool, listado);
    Cubo cubo(21, 100);
    cubo.At(s, 10 + df, 10 + dc) = static_cast<unsigned char>(material);
    ListaBordesCanal lista;
    const float A[3] = {5, 10, 10}, B[3] = {15, 10, 10};
    VaciarCilindroGuia(cubo.Vol(), A, B, 2.5f, 100, lista);
    QCOMPARE(int(cubo.At(s, 10 + df, 10 + dc)), valor);
    const int i = lista.Buscar(s, 10 + df, 10 + dc);
    QCOMPARE(i >= 0, listado);
    if (listado && s == 10 && dc == 0) {
        // Far from both ends the exact point is on the wall straight out from the axis.
        QCOMPARE(lista.puntos[i][0], 10.0f);
        QCOMPARE(lista.puntos[i][1], 10.0f + 2.5f * (df > 0 ? 1 : df < 0 ? -1 : 0));
    }
    if (listado && dc == -3)
        QCOMPARE(lista.puntos[i][2], 7.5f);
}

void TestGuiaProtesis::cilindroEnCara()
{
    // A cylinder reaching past the low slice face and one wholly outside the volume.
    Cubo cubo(12, 100);
    ListaBordesCanal lista;
    const float A[3] = {-6, 5, 5}, B[3] = {3, 5, 5};
    VaciarCilindroGuia(cubo.Vol(), A, B, 3.0f, 100, lista);
    QCOMPARE(int(cubo.At(0, 5, 5)), 0);
    QCOMPARE(int(cubo.At(3, 7, 5)), 0);
    QCOMPARE(int(cubo.At(4, 5, 5)), 100);
    QCOMPARE(int(cubo.At(0, 5, 11)), 100);
    for (const auto& v : lista.voxeles)
        for (int e = 0; e < 3; ++e)
            QVERIFY(v[e] >= 0 && v[e] < 12);
    const Cubo antes = cubo;
    const float C[3] = {-20, 5, 5}, E[3] = {-10, 5, 5};
    VaciarCilindroGuia(cubo.Vol(), C, E, 3.0f, 100, lista);
    LlenarCilindroConectado(cubo.Vol(), C, E, 3.0f, 100, lista);
    QVERIFY(cubo.datos == antes.datos);
    // A degenerate axis touches nothing.
    VaciarCilindroGuia(cubo.Vol(), B, B, 3.0f, 100, lista);
    QVERIFY(cubo.datos == antes.datos);
}

void TestGuiaProtesis::asientos()
{
    // Guide material h = 100 in slices 0..9; a 40 marks an odd voxel inside the seat.
    Cubo cubo(21, 0);
    for (int s = 0; s < 10; ++s)
        for (int f = 0; f < 21; ++f)
            for (int c = 0; c < 21; ++c)
                cubo.At(s, f, c) = 100;
    cubo.At(13, 10, 10) = 40;
    cubo.At(13, 10, 13) = 40;
    const Cubo antes = cubo;
    ListaBordesCanal lista;
    const float A[3] = {8, 10, 10}, B[3] = {16, 10, 10};
    LlenarCilindroConectado(cubo.Vol(), A, B, 3.0f, 100, lista);
    for (int s = 0; s < 21; ++s)
        for (int f = 0; f < 21; ++f)
            for (int c = 0; c < 21; ++c) {
                if (antes.datos[(size_t(s) * 21 + f) * 21 + c] == 100)
                    QCOMPARE(int(cubo.At(s, f, c)), 100);
            }
    QCOMPARE(int(cubo.At(12, 10, 10)), 101);
    QCOMPARE(int(cubo.At(16, 13, 10)), 101);
    QCOMPARE(int(cubo.At(13, 10, 10)), 40);  // inside the seat, away from the wall
    QCOMPARE(int(cubo.At(13, 10, 13)), 101); // near the wall
    QCOMPARE(int(cubo.At(17, 10, 10)), 0);
    QVERIFY(lista.Buscar(12, 13, 10) >= 0);  // at the wall
    QVERIFY(lista.Buscar(12, 10, 10) < 0);   // inside, away from both
    const int i = lista.Buscar(16, 10, 10);  // the far end's centre: its point is B itself
    QVERIFY(i >= 0);
    QCOMPARE(lista.puntos[i][0], 16.0f);
    QCOMPARE(lista.puntos[i][1], 10.0f);

    // Outside the element: only where the element is below the threshold.
    Cubo guia(21, 0), elemento(21, 0);
    elemento.At(12, 10, 10) = 90;
    elemento.At(12, 10, 11) = 89;
    LlenarCilindroFueraElemento(guia.Vol(), A, B, 3.0f, 127, elemento.datos.data(), 90);
    QCOMPARE(int(guia.At(12, 10, 10)), 0);
    QCOMPARE(int(guia.At(12, 10, 11)), 128);
    QCOMPARE(int(guia.At(12, 13, 10)), 128); // d = rv
    QCOMPARE(int(guia.At(12, 14, 10)), 0);
}

void TestGuiaProtesis::tamanoBujeYValores()
{
    // A size outside 0..2 carves exactly as size 1, in the seat and in the hole (the material
    // reaches into the seat, which is kept joined to it).
    std::vector<unsigned char> resultado[3];
    int i = 0;
    for (int buje : {1, 7, 0}) {
        Cubo cubo(40, 0);
        for (int s = 0; s < 32; ++s)
            for (int f = 0; f < 40; ++f)
                for (int c = 0; c < 40; ++c)
                    cubo.At(s, f, c) = 150;
        const RegistroImplante imp = ImplanteVertical('I', buje);
        ListaBordesCanal lista;
        QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 150, MarcoCubo(&imp, 1), lista));
        resultado[i++] = cubo.datos;
    }
    QVERIFY(resultado[0] == resultado[1]);
    QVERIFY(resultado[0] != resultado[2]);

    // Two values with u clamped: 0 stays empty, 255 does not wrap the seats.
    for (int u : {0, 255}) {
        Cubo cubo(20, 0);
        cubo.At(1, 1, 1) = 5;
        cubo.At(2, 2, 2) = 254;
        ProgresoRegistrado progreso;
        ListaBordesCanal lista;
        QVERIFY(CrearVolumenGuiaProtesis(cubo.Vol(), u, MarcoCubo(nullptr, 0), lista, &progreso));
        QCOMPARE(progreso.valores, (std::vector<int>{10, 25}));
        QCOMPARE(int(cubo.At(0, 0, 0)), 0);
        QCOMPARE(int(cubo.At(1, 1, 1)), u == 0 ? 1 : 0);
        QCOMPARE(int(cubo.At(2, 2, 2)), u == 0 ? 1 : 254);
        Cubo vacio(10, 0);
        const float A[3] = {2, 5, 5}, B[3] = {7, 5, 5};
        LlenarCilindroConectado(vacio.Vol(), A, B, 2.0f, u, lista);
        QCOMPARE(int(vacio.At(4, 5, 5)), u == 0 ? 2 : 255);
    }
}

void TestGuiaProtesis::argumentosRechazados_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("no volume") << 0;
    QTest::newRow("no slices") << 1;
    QTest::newRow("implants without records") << 2;
    QTest::newRow("negative implant count") << 3;
    QTest::newRow("pins without records") << 4;
    QTest::newRow("mode 2 without element") << 5;
}

void TestGuiaProtesis::argumentosRechazados()
{
    QFETCH(int, caso);
    Cubo cubo(20, 77);
    const RegistroImplante imp = ImplanteVertical('I');
    MarcoCanales m = MarcoCubo(&imp, 1);
    VolumenGuia v = cubo.Vol();
    switch (caso) {
    case 0: v.datos = nullptr; break;
    case 1: v.rodajas = 0; break;
    case 2: m.implantes = nullptr; break;
    case 3: m.ctd_implantes = -1; break;
    case 4: m.ctd_clips = 2; break;
    case 5: m.modo_acople = 2; break;
    }
    ListaBordesCanal lista;
    const float p[3] = {1, 2, 3};
    lista.Agregar(1, 1, 1, p, nullptr);
    const Cubo antes = cubo;
    QVERIFY(!PerforarCanalesImplantes(v, 77, m, lista));
    QVERIFY(!CrearVolumenGuiaProtesis(v, 77, m, lista));
    QVERIFY(cubo.datos == antes.datos);
    QCOMPARE(lista.Cantidad(), 1);

    // Without implants or pins the carving changes nothing and empties the list.
    if (caso == 0) {
        QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 77, MarcoCubo(nullptr, 0), lista));
        QVERIFY(cubo.datos == antes.datos);
        QCOMPARE(lista.Cantidad(), 0);
    }
}

void TestGuiaProtesis::capacidadLista()
{
    ListaBordesCanal lista;
    const float p[3] = {0, 0, 0};
    for (int i = 0; i < CTD_MAX_VOXELES_BORDE; ++i)
        QVERIFY(lista.Agregar(i / 400, i % 400, 0, p, nullptr));
    // Full: a carving adds nothing more but still carves and replaces listed points. The axis
    // runs along column 2, so the wall band (1 < d <= 2) meets listed voxels of column 0.
    Cubo cubo(21, 100);
    const float A[3] = {5, 10, 2}, B[3] = {15, 10, 2};
    const float q[3] = {-1, -1, -1};
    QVERIFY(!lista.Agregar(20, 20, 20, q, nullptr));
    VaciarCilindroGuia(cubo.Vol(), A, B, 1.5f, 100, lista);
    QCOMPARE(lista.Cantidad(), CTD_MAX_VOXELES_BORDE);
    QCOMPARE(int(cubo.At(10, 10, 2)), 0);
    QCOMPARE(int(cubo.At(10, 10, 4)), 100);
    QVERIFY(lista.Buscar(10, 10, 4) < 0);
    const int i = lista.Buscar(10, 10, 0);
    QVERIFY(i >= 0);
    QCOMPARE(lista.puntos[i][2], 0.5f);
}

void TestGuiaProtesis::clips()
{
    // Guide material in slices 20.. only; a pin at the centre along +slice. Its seat fills the
    // empty side down to 6.5 mm, its hole runs from -6.5 to +10 mm; the jaw letter plays no part.
    std::vector<unsigned char> resultado[2];
    int i = 0;
    for (char maxilar : {'I', 'S'}) {
        Cubo cubo(40, 0);
        for (int s = 20; s < 40; ++s)
            for (int f = 0; f < 40; ++f)
                for (int c = 0; c < 40; ++c)
                    cubo.At(s, f, c) = 90;
        RegistroClip clip;
        clip.eje[2] = 1.0f;
        clip.maxilar = maxilar;
        MarcoCanales m = MarcoCubo(nullptr, 0);
        m.clips = &clip;
        m.ctd_clips = 1;
        m.modo_acople = 0;
        ListaBordesCanal lista;
        QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 90, m, lista));
        QCOMPARE(int(cubo.At(10, 19, 27)), 91); // seat, outside the hole (d = 7.5 voxels)
        QCOMPARE(int(cubo.At(10, 19, 19)), 0);  // hole below
        QCOMPARE(int(cubo.At(40 - 10, 19, 19)), 0); // hole in the material, 3.15 mm up
        QCOMPARE(int(cubo.At(30, 19, 27)), 90);
        QCOMPARE(int(cubo.At(10, 19, 31)), 0);  // beyond the seat's radius (9.9 voxels)
        QVERIFY(lista.Cantidad() > 0);
        // The pin's hole names it.
        QCOMPARE(lista.canales.size(), std::size_t(1));
        QVERIFY(lista.canales[0].pin);
        QCOMPARE(lista.canales[0].indice, 0);
        resultado[i++] = cubo.datos;
    }
    QVERIFY(resultado[0] == resultado[1]);
}

void TestGuiaProtesis::mallaGuia_data()
{
    QTest::addColumn<bool>("canal");
    QTest::addColumn<int>("euler");
    QTest::newRow("plain block") << false << 2;
    QTest::newRow("block with a channel through") << true << 0;
}

void TestGuiaProtesis::mallaGuia()
{
    // A prosthesis block (grey 180, threshold 120) through the mode-1 road: two values, the
    // channel of one implant below it, then the mesh.
    QFETCH(bool, canal);
    QFETCH(int, euler);
    Cubo cubo(40, 0);
    for (int s = 8; s <= 20; ++s)
        for (int f = 4; f <= 35; ++f)
            for (int c = 4; c <= 35; ++c)
                cubo.At(s, f, c) = 180;
    RegistroImplante imp = ImplanteVertical('I');
    imp.posicion[2] = -1.0f + 2.0f * 2.0f / 39.0f; // slice 2
    MarcoCanales m = MarcoCubo(&imp, canal ? 1 : 0);
    m.modo_acople = 0;
    ListaBordesCanal lista;
    QVERIFY(CrearVolumenGuiaProtesis(cubo.Vol(), 120, m, lista));
    QCOMPARE(int(cubo.At(14, 19, 19)), canal ? 0 : 120);

    // The carving handed the channel's cylinders back, each naming its implant.
    QCOMPARE(lista.canales.empty(), !canal);
    for (const CanalGuia& c : lista.canales)
        QVERIFY(!c.pin && c.indice == 0);

    MallaGuia malla;
    ProgresoRegistrado progreso;
    QCOMPARE(ConstruirMallaGuia(cubo.datos.data(), 40, 40, 40, 120, lista.canales, malla, &progreso),
             ResultadoMallaGuia::Construida);
    const ChequeoMalla& ch = malla.chequeo;
    QVERIFY2(ch.Valida(), ch.Texto().c_str());
    QCOMPARE(ch.triangulos, malla.superficie.CtdTriangulos());
    QCOMPARE(ch.euler, euler);
    QCOMPARE(ch.cascaras_fuera, 1);
    QCOMPARE(malla.piezas, 1);
    QVERIFY(ch.volumen > 0);
    QCOMPARE(progreso.valores.front(), 35);
    QCOMPARE(progreso.valores.back(), 100);
    for (size_t i = 1; i < progreso.valores.size(); ++i)
        QVERIFY(progreso.valores[i] >= progreso.valores[i - 1]);
}

void TestGuiaProtesis::mallaGuiaFallida()
{
    // Every failure leaves no mesh and zero counts.
    auto bloque = []() {
        Cubo cubo(40, 0);
        for (int s = 26; s <= 34; ++s)
            for (int f = 26; f <= 34; ++f)
                for (int c = 26; c <= 34; ++c)
                    cubo.At(s, f, c) = 200;
        return cubo;
    };
    MallaGuia malla;
    {
        Cubo gris = bloque();
        QCOMPARE(ConstruirMallaGuia(gris.datos.data(), 40, 40, 40, 201, {}, malla), ResultadoMallaGuia::SinRegion);
        QVERIFY(malla.superficie.Vacia());
    }
    {
        // A lone voxel is a speck, dropped: nothing is left.
        Cubo b(40, 0);
        b.At(20, 20, 20) = 200;
        QCOMPARE(ConstruirMallaGuia(b.datos.data(), 40, 40, 40, 200, {}, malla), ResultadoMallaGuia::SinRegion);
        QVERIFY(malla.superficie.Vacia());
        QVERIFY(malla.aviso.contains("1 piezas sueltas"));
    }
    {
        // No room for the surface's volume.
        Cubo b = bloque();
        const auto reservar = reservar_volumen_guia;
        reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) { return false; };
        const ResultadoMallaGuia r = ConstruirMallaGuia(b.datos.data(), 40, 40, 40, 200, {}, malla);
        reservar_volumen_guia = reservar;
        QCOMPARE(r, ResultadoMallaGuia::SinMemoria);
        QVERIFY(malla.superficie.Vacia());
    }
    {
        // More triangles than the capacity: refused with their count.
        Cubo b = bloque();
        QCOMPARE(ConstruirMallaGuia(b.datos.data(), 40, 40, 40, 200, {}, malla, nullptr, true, 4),
                 ResultadoMallaGuia::Capacidad);
        QVERIFY(malla.superficie.Vacia());
        QVERIFY(malla.triangulos_sin_cabida > 4);
    }
}

// The user hears of every vertex standing more than 0.05 mm into a bore, and of the deepest.
void TestGuiaProtesis::paredCanalFueraDeSitio_data()
{
    QTest::addColumn<std::vector<float>>("hondos");   // voxels
    QTest::addColumn<float>("voxel_mm");
    QTest::addColumn<int>("cuantos");   // 0: no warning
    QTest::addColumn<QByteArray>("mm");
    QTest::newRow("every wall in place") << std::vector<float>{} << 0.4f << 0 << QByteArray();
    QTest::newRow("a hair in, 0.012 mm") << std::vector<float>{0.03f, 0.03f} << 0.4f << 0 << QByteArray();
    QTest::newRow("0.084 mm in, among shallower ones") << std::vector<float>{0.03f, 0.21f, 0.15f} << 0.4f << 2
                                                       << QByteArray("0.08");
    QTest::newRow("the same voxels, smaller") << std::vector<float>{0.21f} << 0.2f << 0 << QByteArray();
    QTest::newRow("one vertex deep in a sleeve's room")
        << std::vector<float>{0.03f, 0.13f, 1.045f, 0.6f} << 0.4f << 3 << QByteArray("0.42");
}

void TestGuiaProtesis::paredCanalFueraDeSitio()
{
    QFETCH(std::vector<float>, hondos);
    QFETCH(float, voxel_mm);
    QFETCH(int, cuantos);
    QFETCH(QByteArray, mm);
    int n = -1;
    double hondo = -1;
    QByteArray linea;
    QCOMPARE(ParedCanalFueraDeSitio(hondos, voxel_mm, &n, &hondo, &linea), cuantos > 0);
    if (cuantos == 0) {
        QCOMPARE(n, -1);
        QVERIFY(linea.isEmpty());
        return;
    }
    QCOMPARE(n, cuantos);
    QCOMPARE(QByteArray::number(hondo, 'f', 2), mm);
    QVERIFY2(linea.contains(QByteArray::number(cuantos) + " vertices") && linea.contains(mm + " mm") &&
                 linea.endsWith('\n'),
             linea.constData());
}

// The refusal of seats of both reasons, laid out in the message as the dialog lays it out: each
// paragraph whole on lines of its own, an empty line between them, nothing cut off at the
// dialog's last line, no name broken; the advice on seats off the guide fits the mode (the
// prosthesis mode has no boundary to draw).
void TestGuiaProtesis::textoAsientos_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<int>("fuera_guia");
    QTest::addColumn<QString>("borde");   // the word of the boundary
    QTest::addColumn<bool>("con_borde");
    const char* tablas[2][2] = {{"Spanish", ":/recursos/idiomas/castellano.txt"},
                                {"English", ":/recursos/idiomas/english.txt"}};
    for (const auto& t : tablas) {
        const QString borde = QString::fromLatin1(t[0]) == QLatin1String("Spanish") ? "borde" : "boundary";
        QTest::newRow(qPrintable(QStringLiteral("%1, boundary mode").arg(t[0]))) << t[1] << 599 << borde << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, prosthesis mode").arg(t[0]))) << t[1] << 635 << borde << false;
    }
}

void TestGuiaProtesis::textoAsientos()
{
    QFETCH(QString, tabla);
    QFETCH(int, fuera_guia);
    QFETCH(QString, borde);
    QFETCH(bool, con_borde);
    std::vector<QString> textos(700);
    QVERIFY(CargarTablaIdioma(tabla, textos.data(), int(textos.size())) > 636);
    // In carving order: the implants, then the pins.
    const std::vector<AsientoFallido> fallidos = {
        {false, 0, MotivoAsiento::DentroDelModelo, 0.5f}, {false, 1, MotivoAsiento::DentroDelModelo, 0.0f},
        {false, 2, MotivoAsiento::DentroDelModelo, 1.2f}, {false, 3, MotivoAsiento::FueraDeLaGuia, 0.0f},
        {true, 0, MotivoAsiento::FueraDeLaGuia, 0.0f}};
    const QString texto =
        TextoAsientosFallidos(fallidos, textos[200], textos[201], textos[598], textos[size_t(fuera_guia)]);
    const DisposicionMensaje d = CalcularDisposicionMensaje(textos[233], texto, 1, 1.0f, 1.0f,
                                                            [](const QString& s) { return 7 * int(s.size()); });
    QVERIFY2(d.n_x < MAX_LINEAS_TEXTO, qPrintable(QString::number(d.n_x)));
    QStringList lineas;
    int vacia = -1;
    for (int i = 0; i < d.n_x; ++i) {
        QVERIFY2(!d.texto[i].contains(QLatin1Char('\n')), qPrintable(d.texto[i]));
        lineas << d.texto[i];
        if (d.texto[i].trimmed().isEmpty()) {
            QCOMPARE(vacia, -1);
            vacia = i;
        }
    }
    QVERIFY(vacia > 0);
    auto nombre = [&](int entrada, int i) {
        return QString(textos[size_t(entrada)] + QString::number(i)).replace(QLatin1Char(' '), QChar(QChar::Nbsp));
    };
    const QString dentro = nombre(200, 1) + ", " + nombre(200, 2) + ", " + nombre(200, 3);
    const QString fuera = nombre(200, 4) + ", " + nombre(201, 1);
    auto parrafo = [](const QString& t) { return QString(t).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified(); };
    QCOMPARE(lineas.mid(0, vacia).join(QLatin1Char(' ')).simplified(), parrafo(textos[598].arg(dentro)));
    QCOMPARE(lineas.mid(vacia + 1).join(QLatin1Char(' ')).simplified(),
             parrafo(textos[size_t(fuera_guia)].arg(fuera)));
    for (int i : {1, 2, 3, 4}) {
        const QString n = nombre(i == 4 ? 201 : 200, i == 4 ? 1 : i);
        QVERIFY2(std::any_of(lineas.begin(), lineas.end(), [&](const QString& l) { return l.contains(n); }),
                 qPrintable(n));
    }
    QCOMPARE(texto.contains(borde, Qt::CaseInsensitive), con_borde);
}

// The pieces and cavities told by volume, largest first, each but the guide's largest piece with
// the implant or pin whose channel passes nearest; a volume's number and unit on one line ("_"
// below: a blank the message does not break at).
void TestGuiaProtesis::regionesGuia_data()
{
    QTest::addColumn<bool>("piezas");
    QTest::addColumn<bool>("con_canales");
    QTest::addColumn<int>("regiones");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("pieces") << true << true << 3 << "3|12500.0_mm³, 8.0_mm³ (I2), 2.1_mm³ (P1)";
    QTest::newRow("cavities") << false << true << 3 << "3|12500.0_mm³ (I1), 8.0_mm³ (I2), 2.1_mm³ (P1)";
    QTest::newRow("pieces, no channels") << true << false << 3 << "3|12500.0_mm³, 8.0_mm³, 2.1_mm³";
    QTest::newRow("more cavities than the list holds")
        << false << true << 8 << "8|12500.0_mm³ (I1), 8.0_mm³ (I2), 2.1_mm³ (P1), 0.9_mm³ (I1), 0.9_mm³ (I1), "
                                 "0.9_mm³ (I1) (+2)";
}

void TestGuiaProtesis::regionesGuia()
{
    QFETCH(bool, piezas);
    QFETCH(bool, con_canales);
    QFETCH(int, regiones);
    QFETCH(QString, esperado);
    // Channels in (slice, row, column): implant 1's room and hole along the slices at column 10,
    // implant 2's at column 40, pin 1's hole along the columns at slice 50.
    std::vector<CanalGuia> canales;
    if (con_canales)
        canales = {{{10, 20, 10}, {30, 20, 10}, 4, false, 0}, {{2, 20, 10}, {12, 20, 10}, 3, false, 0},
                   {{10, 20, 40}, {30, 20, 40}, 4, false, 1}, {{50, 20, 0}, {50, 20, 30}, 2, true, 0}};
    // Shells with centres in (column, row, slice): a large one around implant 1, a small one
    // inside implant 2's room, a smaller one by the pin; more small ones by implant 1. Those
    // asked for are of their sign (outward pieces, inward cavities); a shell of the other sign
    // is among them and never listed.
    const double signo = piezas ? 1.0 : -1.0;
    std::vector<CascaraMalla> cascaras = {{signo * 64, {41, 21, 25}}, {-signo * 900000, {12, 20, 15}},
                                          {signo * 100000, {12, 20, 15}}, {signo * 17, {20, 21, 52}}};
    for (int i = 3; i < regiones; ++i)
        cascaras.push_back({signo * 7, {9, 19, 4}});
    QCOMPARE(TextoRegionesGuia(QStringLiteral("%1|%2"), cascaras, piezas, canales, QStringLiteral("I"),
                               QStringLiteral("P"), 0.5f),
             esperado.replace(QLatin1Char('_'), QChar(QChar::Nbsp)));
}

// Through the mode-1 road, 1 mm voxels: two implants under a slab, a loose cube left inside the
// second one's room and a closed pocket in the slab by the first. The piece is named by the
// second implant, the pocket by the first.
void TestGuiaProtesis::regionesEnLaMalla()
{
    Cubo cubo(40, 0);
    for (int s = 8; s <= 20; ++s)
        for (int f = 4; f <= 35; ++f)
            for (int c = 4; c <= 35; ++c)
                cubo.At(s, f, c) = 180;
    RegistroImplante imp[2] = {ImplanteVertical('I'), ImplanteVertical('I')};
    for (int i = 0; i < 2; ++i) {
        imp[i].posicion[0] = -1.0f + 2.0f * (i ? 30.0f : 10.0f) / 39.0f;   // columns 10 and 30
        imp[i].posicion[1] = -1.0f + 2.0f * 20.0f / 39.0f;                 // row 20
        imp[i].posicion[2] = -1.0f + 2.0f * 2.0f / 39.0f;                  // slice 2
    }
    MarcoCanales m = MarcoCubo(imp, 2);
    m.escala_mm = 2.0f / 39.0f;
    ListaBordesCanal lista;
    QVERIFY(CrearVolumenGuiaProtesis(cubo.Vol(), 120, m, lista));
    QVERIFY(lista.asientos_fallidos.empty());
    // Both rooms are open through the slab's top.
    QCOMPARE(int(cubo.At(20, 20, 30)), 0);
    QCOMPARE(int(cubo.At(20, 20, 10)), 0);
    for (int s = 16; s <= 18; ++s)
        for (int f = 19; f <= 21; ++f)
            for (int c = 29; c <= 31; ++c)
                cubo.At(s, f, c) = 120;
    for (int s = 11; s <= 13; ++s)
        for (int f = 28; f <= 30; ++f)
            for (int c = 14; c <= 16; ++c)
                cubo.At(s, f, c) = 0;
    MallaGuia malla;
    QCOMPARE(ConstruirMallaGuia(cubo.datos.data(), 40, 40, 40, 120, lista.canales, malla), ResultadoMallaGuia::Construida);
    QCOMPARE(malla.piezas, 2);
    QCOMPARE(malla.chequeo.cascaras_fuera, 2);
    QCOMPARE(malla.chequeo.cascaras_dentro, 1);
    // The volumes told are those of the shells the STL holds (0.4 mm voxels), measured apart on
    // the file read back: the loose cube's 27 voxels are not its printed volume.
    const float voxel_mm = 0.4f;
    SuperficieGuia stl;
    QVERIFY(STLEscritoYLeido(malla.superficie, voxel_mm, &stl));
    const std::vector<double> volumenes = VolumenesPiezas(stl);
    QCOMPARE(int(volumenes.size()), 3);
    const QString nbsp(QChar(QChar::Nbsp));
    const QString suelta = QString::number(volumenes[1], 'f', 1);
    QVERIFY2(suelta != QString::number(27 * 0.064, 'f', 1), qPrintable(suelta));
    const QString piezas = TextoRegionesGuia(QStringLiteral("%1|%2"), malla.chequeo.cascaras, true, lista.canales,
                                             QStringLiteral("I"), QStringLiteral("P"), voxel_mm);
    QVERIFY2(piezas.startsWith(QStringLiteral("2|") + QString::number(volumenes[0], 'f', 1) + nbsp) &&
                 piezas.endsWith(", " + suelta + nbsp + "mm³ (I2)"),
             qPrintable(piezas + " against " + suelta));
    QCOMPARE(TextoRegionesGuia(QStringLiteral("%1|%2"), malla.chequeo.cascaras, false, lista.canales,
                               QStringLiteral("I"), QStringLiteral("P"), voxel_mm),
             "1|" + QString::number(-volumenes[2], 'f', 1) + nbsp + "mm³ (I1)");
}

// Holes of the plan that cut into each other, from the plan alone (world units of a millimetre):
// the pair and how far, a sleeve's hole from the implant's head to 10 mm past it, a pin's from
// 6.5 mm below it to 10 mm above.
void TestGuiaProtesis::choquesCanales_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("esperado");   // TextoChoquesCanales("%1"), '_' for the unbreakable blank
    QTest::newRow("6.14 mm sleeves 3.66 mm apart") << 0 << "I1_/_I2_(2.48_mm)";
    QTest::newRow("sleeves 6.2 mm apart") << 1 << "";
    QTest::newRow("clearance widens the holes") << 2 << "I1_/_I2_(0.28_mm)";
    QTest::newRow("side by side but one 30 mm higher") << 3 << "";
    QTest::newRow("a pin's hole 1.94 mm from a sleeve's axis") << 4 << "I1_/_P1_(2.93_mm)";
    QTest::newRow("upper jaw: sleeves above the heads, crossing") << 5 << "I1_/_I2_(6.14_mm)";
    QTest::newRow("three implants, two pairs") << 6 << "I1_/_I2_(2.48_mm), I2_/_I3_(2.48_mm)";
}

void TestGuiaProtesis::choquesCanales()
{
    QFETCH(int, caso);
    QFETCH(QString, esperado);
    RegistroImplante imp[3] = {ImplanteVertical('I'), ImplanteVertical('I'), ImplanteVertical('I')};
    RegistroClip clip;
    MarcoCanales m = MarcoCubo(imp, 2);
    m.escala_mm = 1.0f;
    switch (caso) {
    case 0: imp[1].posicion[0] = 3.66f; break;
    case 1: imp[1].posicion[0] = 6.2f; break;
    case 2:
        // Each hole 0.14 mm wider across.
        imp[1].posicion[0] = 6.0f;
        m.holgura_implante_mm = 0.14f;
        break;
    case 3:
        imp[1].posicion[0] = 3.66f;
        imp[1].posicion[2] = 30.0f;
        break;
    case 4:
        // The pin stands over the sleeve, its hole along the sleeve's whole stretch.
        clip.posicion[0] = 1.94f;
        clip.posicion[2] = 8.0f;
        clip.eje[2] = 1.0f;
        m.ctd_implantes = 1;
        m.clips = &clip;
        m.ctd_clips = 1;
        break;
    case 5:
        // Upper jaw: the heads 20 mm apart, the axes leaning into each other: the sleeves run
        // downwards past the heads and cross there.
        for (int i = 0; i < 2; ++i) {
            imp[i].maxilar = 'S';
            imp[i].posicion[0] = i ? 10.0f : -10.0f;
            imp[i].eje[0] = i ? 0.8f : -0.8f;
            imp[i].eje[2] = 0.6f;
        }
        break;
    case 6:
        imp[1].posicion[0] = 3.66f;
        imp[2].posicion[0] = 7.32f;
        m.ctd_implantes = 3;
        break;
    }
    const std::vector<ChoqueCanales> choques = ChoquesCanales(m);
    QCOMPARE(TextoChoquesCanales(QStringLiteral("%1"), choques, QStringLiteral("I"), QStringLiteral("P")),
             esperado.replace(QLatin1Char('_'), QChar(QChar::Nbsp)));
    // The carving reports the same pairs.
    Cubo cubo(40, 150);
    ListaBordesCanal lista;
    m.escala_mm = (2.0f / 39.0f) / 0.3f;
    for (RegistroImplante& i : imp)
        for (float& x : i.posicion)
            x *= m.escala_mm;
    for (float& x : clip.posicion)
        x *= m.escala_mm;
    QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 150, m, lista));
    QCOMPARE(int(lista.choques.size()), int(choques.size()));
}

// Guide material on a drill's axis past its hole's inner end (0.3 mm voxels, the implant's hole
// ends 1 mm past its centre at slice 22.8, its drill runs on down the slices): told with the
// length of material met on the axis from the hole's end.
void TestGuiaProtesis::canalCiego_data()
{
    QTest::addColumn<int>("desde");     // the material's first slice (a pin's: past slice 19)
    QTest::addColumn<bool>("pin");      // a pin's hole instead, its end at slice 19.5
    QTest::addColumn<double>("mm");     // told, 0 for none
    QTest::newRow("material ends at the hole's end") << 23 << false << 0.0;
    QTest::newRow("a voxel's rounding past the end") << 22 << false << 0.0;
    QTest::newRow("2 mm of material past the hole") << 17 << false << 1.8;
    QTest::newRow("material down to the volume's face") << 0 << false << 6.85;
    QTest::newRow("pin: material ends at its hole's end") << 0 << true << 0.0;
    QTest::newRow("pin: 1 mm of material past its hole") << -3 << true << 1.2;
}

void TestGuiaProtesis::canalCiego()
{
    QFETCH(int, desde);
    QFETCH(bool, pin);
    QFETCH(double, mm);
    Cubo cubo(40, 0);
    RegistroImplante imp = ImplanteVertical('I');
    RegistroClip clip;
    MarcoCanales m = MarcoCubo(&imp, 1);
    if (pin) {
        // The pin along +slice, 6.5 mm over the centre: its hole's end at slice 19.5.
        clip.eje[2] = 1.0f;
        clip.posicion[2] = 6.5f * m.escala_mm;
        m.ctd_implantes = 0;
        m.clips = &clip;
        m.ctd_clips = 1;
        desde += 19;
    }
    for (int s = std::max(desde, 0); s < 40; ++s)
        for (int f = 0; f < 40; ++f)
            for (int c = 0; c < 40; ++c)
                cubo.At(s, f, c) = 150;
    ListaBordesCanal lista;
    QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 150, m, lista));
    if (mm == 0) {
        QVERIFY2(lista.ciegos.empty(), qPrintable(QString::number(lista.ciegos.empty() ? 0.0 : lista.ciegos[0].mm)));
        return;
    }
    QCOMPARE(int(lista.ciegos.size()), 1);
    QCOMPARE(lista.ciegos[0].pin, pin);
    QCOMPARE(lista.ciegos[0].indice, 0);
    QVERIFY2(std::fabs(lista.ciegos[0].mm - mm) <= 0.2, qPrintable(QString::number(lista.ciegos[0].mm)));
    const QString texto = TextoCanalesCiegos(QStringLiteral("%1"), lista.ciegos, QStringLiteral("I"), QStringLiteral("P"));
    QCOMPARE(texto, QString((pin ? QStringLiteral("P1") : QStringLiteral("I1")) + QStringLiteral(" (") +
                            QString::number(double(lista.ciegos[0].mm), 'f', 2) + QStringLiteral(" mm)"))
                        .replace(QLatin1Char(' '), QChar(QChar::Nbsp)));
}

// No room for the carving's work: false, with the lack of memory told apart; the carving works
// again once there is room. The seat walk finds no room either way: its marks are refused, or
// its work throws std::bad_alloc (the throwing allocation stands in for the walk's own list).
void TestGuiaProtesis::sinMemoria()
{
    const auto reservar = reservar_volumen_guia;
    const RegistroImplante imp = ImplanteVertical('I');
    for (bool lanza : {false, true})
        for (bool protesis : {false, true}) {
            Cubo cubo(40, 150);
            ListaBordesCanal lista;
            if (lanza)
                reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) -> bool { throw std::bad_alloc(); };
            else
                reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) { return false; };
            const bool hecho = protesis ? CrearVolumenGuiaProtesis(cubo.Vol(), 150, MarcoCubo(&imp, 1), lista)
                                        : PerforarCanalesImplantes(cubo.Vol(), 150, MarcoCubo(&imp, 1), lista);
            reservar_volumen_guia = reservar;
            QVERIFY(!hecho);
            QVERIFY(lista.sin_memoria);
            QVERIFY(PerforarCanalesImplantes(cubo.Vol(), 150, MarcoCubo(&imp, 1), lista));
            QVERIFY(!lista.sin_memoria);
        }
    // Refused arguments are not a lack of memory.
    Cubo cubo(40, 150);
    ListaBordesCanal lista;
    VolumenGuia v = cubo.Vol();
    v.datos = nullptr;
    QVERIFY(!PerforarCanalesImplantes(v, 150, MarcoCubo(&imp, 1), lista));
    QVERIFY(!lista.sin_memoria);
}

void TestGuiaProtesis::cargaProtesis_data()
{
    QTest::addColumn<QByteArray>("dim");
    QTest::addColumn<int>("bytes_sf"); // -1: no ".sf"
    QTest::addColumn<bool>("sin_memoria");
    QTest::addColumn<int>("resultado");
    QTest::newRow("ok") << QByteArray("3 4 5\n") << 60 << false << int(ResultadoCargaProtesis::ok);
    QTest::newRow("no .dim") << QByteArray() << 60 << false << int(ResultadoCargaProtesis::falta_dim);
    QTest::newRow("bad .dim") << QByteArray("3 x 5\n") << 60 << false
                              << int(ResultadoCargaProtesis::dim_invalido);
    QTest::newRow("no .sf") << QByteArray("3 4 5\n") << -1 << false << int(ResultadoCargaProtesis::falta_sf);
    QTest::newRow("short .sf") << QByteArray("3 4 5\n") << 59 << false << int(ResultadoCargaProtesis::sf_corto);
    QTest::newRow("no memory") << QByteArray("3 4 5\n") << 60 << true << int(ResultadoCargaProtesis::sin_memoria);
}

void TestGuiaProtesis::cargaProtesis()
{
    QFETCH(QByteArray, dim);
    QFETCH(int, bytes_sf);
    QFETCH(bool, sin_memoria);
    QFETCH(int, resultado);
    CarpetaPrueba dir; // the log goes there
    QVERIFY(dir.isValid());
    const QByteArray base = QFile::encodeName(dir.filePath("protesis"));
    if (!dim.isEmpty())
        QVERIFY(!dir.escribir("protesis.dim", dim).isEmpty());
    QByteArray sf;
    for (int i = 0; i < bytes_sf; ++i)
        sf.append(char(i * 7));
    if (bytes_sf >= 0)
        QVERIFY(!dir.escribir("protesis.sf", sf).isEmpty());
    MemoriaTexeles v(static_cast<uint8_t*>(std::malloc(4)));
    DimensionesVolumen d;
    ProgresoRegistrado progreso;
    const Reservador falla = [](std::size_t) -> void* { return nullptr; };
    QCOMPARE(int(CargarVolumenProtesis(base, &v, &d, &progreso, sin_memoria ? falla : Reservador())), resultado);
    if (sin_memoria)
        QVERIFY(dir.leer("log_dentivox.txt").contains(LOG_RESERVA_GUIA_PROTESIS));
    if (resultado != int(ResultadoCargaProtesis::ok)) {
        QVERIFY(!v);
        return;
    }
    QCOMPARE(d.filas, 3);
    QCOMPARE(d.columnas, 4);
    QCOMPARE(d.rodajas, 5);
    QVERIFY(std::equal(sf.constBegin(), sf.constEnd(), reinterpret_cast<const char*>(v.get())));
    QCOMPARE(progreso.valores, (std::vector<int>{1, 2, 4, 6, 8}));
}

QTEST_GUILESS_MAIN(TestGuiaProtesis)
#include "test_guia_protesis.moc"
