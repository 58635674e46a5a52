// The nerves as the views draw them, without GL: the tube's rings and colours, the joints,
// the panoramic arc position, the section abscissa and plane test of the crossings, the mark
// label's pixel, and the guide mask's section points with their near-point filter.
#include <QtTest>

#include <cmath>
#include <random>
#include <set>

#include "tools/geometria.h"
#include "views/nervio_vista.h"

namespace {

using Puntos = std::vector<std::array<float, 2>>;

bool Finito(const float* v, int n)
{
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(v[k]))
            return false;
    return true;
}

bool MismoColor(const float a[4], const float b[4])
{
    for (int k = 0; k < 4; ++k)
        if (!qFuzzyCompare(1.0f + a[k], 1.0f + b[k]))
            return false;
    return true;
}

// The pairwise rule: each point against every point kept before it.
Puntos FiltroIngenuo(const Puntos& candidatos, float radio, int maximo)
{
    Puntos kept;
    for (const auto& p : candidatos) {
        if (int(kept.size()) >= maximo)
            break;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]))
            continue;
        bool cerca = false;
        for (const auto& q : kept)
            if (FiltroPuntosCercanos::Cerca(p[0], p[1], q[0], q[1], radio)) {
                cerca = true;
                break;
            }
        if (!cerca)
            kept.push_back(p);
    }
    return kept;
}

// A mask on a box -1..1 with the identity registration: voxel i of n sits at -1 + 2i/(n - 1).
struct Mascara {
    int columnas, filas, rodajas;
    std::vector<unsigned char> datos;
    explicit Mascara(int c = 41, int f = 41, int r = 21)
        : columnas(c), filas(f), rodajas(r), datos(size_t(c) * f * r, 0)
    {
    }
    unsigned char& En(int c, int f, int r) { return datos[(size_t(r) * filas + f) * columnas + c]; }
    EntradaMascaraSeccion Entrada(float sx, float sy, float pendiente_normal, float semilargo)
    {
        EntradaMascaraSeccion e;
        e.volumen = datos.data();
        e.columnas = columnas;
        e.filas = filas;
        e.rodajas = rodajas;
        e.punto_seccion[0] = sx;
        e.punto_seccion[1] = sy;
        e.pendiente_normal = pendiente_normal;
        e.semilargo = semilargo;
        e.zmin = -1.0f;
        e.zmax = 1.0f;
        const float caja[6] = {-1, -1, -1, 1, 1, 1};
        std::copy(caja, caja + 6, e.marco.caja_volumen);
        return e;
    }
};

Puntos Candidatos(const EntradaMascaraSeccion& e)
{
    Puntos todos;
    RecorrerMascaraSeccion(e, [&todos](float x, float y) {
        todos.push_back({x, y});
        return true;
    });
    return todos;
}

} // namespace

class TestNervioVista : public QObject
{
    Q_OBJECT

private slots:
    void anillosDelTubo_data()
    {
        QTest::addColumn<int>("marcas");
        QTest::newRow("one mark draws nothing") << 1;
        QTest::newRow("two marks") << 2;
        QTest::newRow("four marks, one vertical segment") << 4;
    }

    void anillosDelTubo()
    {
        QFETCH(int, marcas);
        const float p[4][3] = {{-0.3f, 0.1f, 0.0f}, {0.1f, 0.2f, 0.05f}, {0.1f, 0.2f, 0.3f}, {0.4f, -0.1f, 0.3f}};
        EstiloNervio estilo;
        const std::vector<AnilloNervio> anillos = AnillosNervio(p, marcas, estilo);
        if (marcas < 2) {
            QVERIFY(anillos.empty());
            return;
        }
        QCOMPARE(int(anillos.size()), 100 * (marcas - 1));
        float base[4], blanco[4], amarillo[4], verde[4];
        ColoresNervio(estilo, base, blanco, amarillo, verde);
        for (int i = 0; i + 1 < marcas; ++i) {
            double d[3];
            for (int k = 0; k < 3; ++k)
                d[k] = p[i + 1][k] - p[i][k];
            const double largo = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (double& c : d)
                c /= largo;
            for (int r = 0; r < 100; ++r) {
                const AnilloNervio& a = anillos[size_t(i) * 100 + r];
                // The centre walks the segment in steps of 0.01.
                for (int k = 0; k < 3; ++k)
                    QVERIFY(std::fabs(a.centro[k] - (p[i][k] + 0.01 * r * (p[i + 1][k] - p[i][k]))) < 1e-5);
                // 32 offsets of the tube radius across the segment, a turn apart by 2 pi / 32.
                for (int j = 0; j < 32; ++j) {
                    const float* v = a.desplazamientos[j];
                    const double n = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
                    QVERIFY(std::fabs(n - 0.02) < 1e-6);
                    QVERIFY(std::fabs(v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) < 1e-6);
                    const float* w = a.desplazamientos[(j + 1) % 32];
                    const double coseno = (double(v[0]) * w[0] + double(v[1]) * w[1] + double(v[2]) * w[2]) / (0.02 * 0.02);
                    QVERIFY(std::fabs(coseno - std::cos(0.19635)) < 1e-4);
                }
            }
            // White at every mark, the base colour along the segment.
            QVERIFY(MismoColor(anillos[size_t(i) * 100].color, blanco));
            QVERIFY(MismoColor(anillos[size_t(i) * 100 + 1].color, base));
            QVERIFY(MismoColor(anillos[size_t(i) * 100 + 50].color, base));
            const bool ultimo = i + 2 == marcas;
            QVERIFY(MismoColor(anillos[size_t(i) * 100 + 99].color, ultimo ? blanco : base));
            QVERIFY(MismoColor(anillos[size_t(i) * 100 + 97].color, base));
        }
    }

    void coloresDelNervio_data()
    {
        QTest::addColumn<int>("nervio");
        QTest::addColumn<int>("transparencia");
        QTest::addColumn<QVector<float>>("base");
        QTest::newRow("left nerve opaque") << 0 << 100 << QVector<float>{1, 0, 0, 1};
        QTest::newRow("right nerve opaque") << 1 << 100 << QVector<float>{0, 0, 1, 1};
        QTest::newRow("left nerve at 40") << 0 << 40 << QVector<float>{0.4f, 0, 0, 0.4f};
        QTest::newRow("right nerve at 25") << 1 << 25 << QVector<float>{0, 0, 0.25f, 0.25f};
    }

    void coloresDelNervio()
    {
        QFETCH(int, nervio);
        QFETCH(int, transparencia);
        QFETCH(QVector<float>, base);
        EstiloNervio e;
        e.nervio = nervio;
        e.transparencia = transparencia;
        const float p[2][3] = {{0, 0, 0}, {0.2f, 0, 0}};
        const std::vector<AnilloNervio> anillos = AnillosNervio(p, 2, e);
        const float t = transparencia / 100.0f;
        const float blanco[4] = {t, t, t, t};
        QVERIFY(MismoColor(anillos[0].color, blanco));
        QVERIFY(MismoColor(anillos[40].color, base.constData()));
    }

    // While a mark insert is offered, the rings at its two crossings are yellow and green and
    // the marks lose their white.
    void insercionOfrecida_data()
    {
        QTest::addColumn<float>("desvio");
        QTest::addColumn<bool>("marcado");
        QTest::newRow("crossings on the ring centres") << 0.0f << true;
        QTest::newRow("0.0015 off: still within") << 0.0015f << true;
        QTest::newRow("0.0025 off: not") << 0.0025f << false;
    }

    void insercionOfrecida()
    {
        QFETCH(float, desvio);
        QFETCH(bool, marcado);
        const float p[3][3] = {{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.2f, 0}};
        EstiloNervio e;
        e.marca_insertada = true;
        // Ring 30 of the first segment at (0.06, 0, 0); ring 60 of the second at (0.2, 0.12, 0).
        const float a[3] = {0.06f, 0.0f, desvio}, b[3] = {0.2f, 0.12f, desvio};
        std::copy(a, a + 3, e.tramo_insertado[0]);
        std::copy(b, b + 3, e.tramo_insertado[1]);
        const std::vector<AnilloNervio> anillos = AnillosNervio(p, 3, e);
        float base[4], blanco[4], amarillo[4], verde[4];
        ColoresNervio(e, base, blanco, amarillo, verde);
        QVERIFY(MismoColor(anillos[0].color, base));
        QVERIFY(MismoColor(anillos[100].color, base));
        QVERIFY(MismoColor(anillos[199].color, base));
        QVERIFY(MismoColor(anillos[30].color, marcado ? amarillo : base));
        QVERIFY(MismoColor(anillos[160].color, marcado ? verde : base));
        QVERIFY(MismoColor(anillos[31].color, base));
        QVERIFY(MismoColor(anillos[161].color, base));
        // The joint at the middle mark takes the colour of that mark: none offered there.
        const std::vector<PuntoColor> junta = JuntaNervio(p, 3, 1, e);
        QVERIFY(!junta.empty());
        QVERIFY(MismoColor(junta.front().color, base));
        // An insert offered at the mark itself colours the joint yellow.
        std::copy(p[1], p[1] + 3, e.tramo_insertado[0]);
        QVERIFY(MismoColor(JuntaNervio(p, 3, 1, e).front().color, amarillo));
    }

    // The joint turns the ring from one direction to the next; directions that cancel have no
    // axis to turn about and give no joint, and nothing anywhere turns NaN.
    void juntas_data()
    {
        QTest::addColumn<QVector<float>>("marcas");
        QTest::addColumn<bool>("junta");
        QTest::newRow("right angle") << QVector<float>{0, 0, 0, 0.2f, 0, 0, 0.2f, 0.2f, 0} << true;
        QTest::newRow("bend in height") << QVector<float>{0, 0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, -0.1f} << true;
        QTest::newRow("back along x") << QVector<float>{0, 0, 0, 0.2f, 0, 0, 0.1f, 0, 0} << false;
        QTest::newRow("back along z") << QVector<float>{0, 0, 0, 0, 0, 0.2f, 0, 0, 0} << false;
        QTest::newRow("back along a slant") << QVector<float>{0, 0, 0, 0.1f, 0.2f, 0.3f, 0, 0, 0} << false;
        QTest::newRow("repeated mark") << QVector<float>{0, 0, 0, 0.2f, 0, 0, 0.2f, 0, 0} << true;
        QTest::newRow("three equal marks") << QVector<float>{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f} << false;
    }

    void juntas()
    {
        QFETCH(QVector<float>, marcas);
        QFETCH(bool, junta);
        const float(*p)[3] = reinterpret_cast<const float(*)[3]>(marcas.constData());
        const EstiloNervio e;
        const std::vector<PuntoColor> puntos = JuntaNervio(p, 3, 1, e);
        QCOMPARE(puntos.empty(), !junta);
        if (junta) {
            QCOMPARE(int(puntos.size()), 3200);
            for (const PuntoColor& q : puntos) {
                QVERIFY(Finito(q.punto, 3));
                const double dx = q.punto[0] - p[1][0], dy = q.punto[1] - p[1][1], dz = q.punto[2] - p[1][2];
                QVERIFY(std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - 0.02) < 1e-6);
            }
        }
        for (const AnilloNervio& a : AnillosNervio(p, 3, e)) {
            QVERIFY(Finito(a.centro, 3));
            QVERIFY(Finito(&a.desplazamientos[0][0], 96));
        }
        // Only inner marks have joints.
        QVERIFY(JuntaNervio(p, 3, 0, e).empty());
        QVERIFY(JuntaNervio(p, 3, 2, e).empty());
    }

    // The arc position: the segments before the projected one, plus the distance from its first
    // point to the foot.
    void posicionEnArco_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("proyecta");
        QTest::addColumn<double>("posicion");
        // Arch (-0.5, 0), (0, 0), (0.3, 0.4): lengths 0.5 and 0.5.
        QTest::newRow("first segment") << -0.2f << 0.1f << true << 0.3;
        QTest::newRow("second segment") << 0.15f - 0.08f << 0.2f + 0.06f << true << 0.75;
        QTest::newRow("first point") << -0.5f << -0.1f << true << 0.0;
        QTest::newRow("beyond the arch") << 0.9f << 0.9f << false << 0.0;
    }

    void posicionEnArco()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, proyecta);
        QFETCH(double, posicion);
        DatosPoligonal arco;
        const float puntos[3][2] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.4f}};
        for (int i = 0; i < 3; ++i)
            std::copy(puntos[i], puntos[i] + 2, arco.poligonal[i]);
        arco.ctd_ptos = 3;
        QVERIFY(std::fabs(LargoArco(arco) - 1.0) < 1e-6);
        double a = -1.0;
        QCOMPARE(PosicionEnArco(arco, x, y, &a), proyecta);
        if (proyecta)
            QVERIFY2(std::fabs(a - posicion) < 1e-5, qPrintable(QString::number(a)));
        // A caller's projector stands in for the arch's own.
        int llamadas = 0;
        const ProyectorArco fijo = [&](float, float, float pie[2]) {
            ++llamadas;
            pie[0] = 0.15f;
            pie[1] = 0.2f;
            return 1;
        };
        QVERIFY(PosicionEnArco(arco, x, y, &a, fijo));
        QCOMPARE(llamadas, 1);
        QVERIFY(std::fabs(a - 0.75) < 1e-6);
        QVERIFY(!PosicionEnArco(arco, x, y, &a, [](float, float, float[2]) { return -1; }));
        // The band across the panoramic box: x along the arc, the ring's height, depth along y.
        const float caja[6] = {-0.8f, -0.6f, -0.5f, 0.8f, 0.6f, 0.5f};
        float v[3];
        VerticeBandaPanoramica(0.75, 1.0, caja, 0.1f, -0.02f, v);
        QVERIFY(std::fabs(v[0] - 0.4f) < 1e-6f);
        QVERIFY(std::fabs(v[1] - 0.08f) < 1e-6f);
        QVERIFY(std::fabs(v[2] - 0.9f) < 1e-6f);
        // No arch, no length: nothing to place a band on.
        arco.ctd_ptos = 1;
        QCOMPARE(LargoArco(arco), 0.0);
        QVERIFY(!PosicionEnArco(arco, x, y, &a));
    }

    // The crossings' plane test f(p) and signed abscissa h(p). The arch segment runs along x at
    // y = 0.2; the section stands across it at S, end 0 on the side of positive y.
    void abscisaSeccion_data()
    {
        QTest::addColumn<float>("sx");
        QTest::addColumn<QVector<float>>("p");
        QTest::addColumn<double>("f");
        QTest::addColumn<float>("h");
        QTest::addColumn<bool>("en_seccion");
        // A level arch (slope 0): the view shows end 1's side to the right on both sides.
        QTest::newRow("left, towards end 0") << -0.1f << QVector<float>{-0.1f, 0.4f, 0.3f} << 0.0 << -0.2f << true;
        QTest::newRow("left, towards end 1") << -0.1f << QVector<float>{-0.1f, 0.1f, 0.0f} << 0.0 << 0.1f << true;
        QTest::newRow("right, towards end 0") << 0.1f << QVector<float>{0.1f, 0.4f, 0.0f} << 0.0 << -0.2f << true;
        QTest::newRow("right, towards end 1") << 0.1f << QVector<float>{0.1f, 0.1f, 0.0f} << 0.0 << 0.1f << true;
        QTest::newRow("0.0015 off the plane") << -0.1f << QVector<float>{-0.0985f, 0.3f, 0.0f} << 0.0015 << -0.1000112f << true;
        QTest::newRow("0.003 off the plane") << -0.1f << QVector<float>{-0.103f, 0.3f, 0.0f} << -0.003 << -0.100045f << false;
        QTest::newRow("at the arch point") << -0.1f << QVector<float>{-0.1f, 0.2f, 0.5f} << 0.0 << 0.0f << true;
    }

    void abscisaSeccion()
    {
        QFETCH(float, sx);
        QFETCH(QVector<float>, p);
        QFETCH(double, f);
        QFETCH(float, h);
        QFETCH(bool, en_seccion);
        DatosPoligonal arco;
        const float puntos[3][2] = {{-0.8f, 0.2f}, {0.0f, 0.2f}, {0.8f, 0.2f}};
        for (int i = 0; i < 3; ++i)
            std::copy(puntos[i], puntos[i] + 2, arco.poligonal[i]);
        arco.ctd_ptos = 3;
        DatosLineaSeccion s;
        s.seccion_definida = true;
        s.punto_seccion[0] = sx;
        s.punto_seccion[1] = 0.2f;
        s.semilargo_seccion[0] = s.semilargo_seccion[1] = 0.4f;
        s.segmento_seccion[0] = sx < 0 ? 0 : 1;
        s.segmento_seccion[1] = s.segmento_seccion[0] + 1;
        CalcularLineaSeccion(arco, s);
        SeccionCruces c;
        QVERIFY(LeerSeccionCruces(arco, s, &c));
        QVERIFY(std::fabs(DistanciaPlanoSeccion(c, p.constData()) / 0.8 - f) < 1e-5);
        QVERIFY2(std::fabs(AbscisaSeccion(c, p.constData()) - h) < 1e-5,
                 qPrintable(QString::number(AbscisaSeccion(c, p.constData()))));
        QCOMPARE(MarcaEnSeccion(c, p.constData()), en_seccion);
        // A segment outside the polygon's slots is no section.
        s.segmento_seccion[1] = CTD_SLOTS_POLIGONAL;
        QVERIFY(!LeerSeccionCruces(arco, s, &c));
    }

    void pixelEtiquetaCruce_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<float>("h");
        QTest::addColumn<float>("z");
        QTest::addColumn<int>("escala");
        QTest::addColumn<float>("pan_x");
        QTest::addColumn<float>("pan_y");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // 400 x 300 pixels: 150 pixels per view unit both ways.
        QTest::newRow("mark 3") << 3 << 0.2f << 0.15f << 120 << 0.0f << 0.0f << 228 << 120;
        QTest::newRow("mark 12 is wider") << 12 << 0.2f << 0.15f << 120 << 0.0f << 0.0f << 225 << 120;
        QTest::newRow("mark 9 is not") << 9 << 0.2f << 0.15f << 120 << 0.0f << 0.0f << 228 << 120;
        QTest::newRow("zoomed and panned") << 0 << 0.2f << 0.15f << 240 << 0.1f << -0.2f << 243 << 67;
        QTest::newRow("truncated towards zero") << 1 << -1.6049f << 0.0f << 120 << 0.0f << 0.0f << -42 << 143;
    }

    void pixelEtiquetaCruce()
    {
        QFETCH(int, indice);
        QFETCH(float, h);
        QFETCH(float, z);
        QFETCH(int, escala);
        QFETCH(float, pan_x);
        QFETCH(float, pan_y);
        QFETCH(int, x);
        QFETCH(int, y);
        const float pan[2] = {pan_x, pan_y};
        int px = 0, py = 0;
        PixelEtiquetaCruce(indice, h, z, 400.0f, 300.0f, escala, pan, &px, &py);
        QCOMPARE(px, x);
        QCOMPARE(py, y);
    }

    // The grid keeps exactly what the pairwise rule keeps, in the same order, up to the cap.
    void filtroComoElIngenuo_data()
    {
        QTest::addColumn<unsigned>("semilla");
        QTest::addColumn<int>("ctd");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<double>("paso");
        QTest::newRow("lattice of half the radius") << 1u << 6000 << 2000 << 0.0005;
        QTest::newRow("lattice of the radius, hits the cap") << 2u << 20000 << 2000 << 0.001;
        QTest::newRow("lattice of 0.0007") << 3u << 5000 << 2000 << 0.0007;
        QTest::newRow("loose cloud") << 4u << 3000 << 2000 << 0.0;
        QTest::newRow("small cap") << 5u << 3000 << 17 << 0.0005;
    }

    void filtroComoElIngenuo()
    {
        QFETCH(unsigned, semilla);
        QFETCH(int, ctd);
        QFETCH(int, maximo);
        QFETCH(double, paso);
        std::mt19937 azar(semilla);
        // Points on a lattice (near the radius and the cell edges) with a jitter of a few
        // float steps, around the origin and far from it, with duplicates; or a loose cloud.
        std::uniform_int_distribution<int> celda(-40, 40);
        std::uniform_real_distribution<double> jitter(-3e-7, 3e-7), nube(-0.05, 0.05);
        std::uniform_int_distribution<int> lejos(0, 3);
        Puntos candidatos;
        for (int i = 0; i < ctd; ++i) {
            const double base = lejos(azar) == 0 ? 0.9137 : 0.0;
            if (paso > 0.0)
                candidatos.push_back({float(base + celda(azar) * paso + jitter(azar)),
                                      float(-base + celda(azar) * paso + jitter(azar))});
            else
                candidatos.push_back({float(base + nube(azar)), float(nube(azar))});
        }
        candidatos.push_back({std::nanf(""), 0.0f});
        candidatos.insert(candidatos.begin() + 5, {0.0f, std::numeric_limits<float>::infinity()});
        FiltroPuntosCercanos filtro(0.001f, maximo);
        for (const auto& p : candidatos)
            filtro.Agregar(p[0], p[1]);
        const Puntos esperado = FiltroIngenuo(candidatos, 0.001f, maximo);
        QVERIFY(int(esperado.size()) <= maximo);
        QVERIFY(esperado.size() > 10);
        QCOMPARE(filtro.Puntos().size(), esperado.size());
        QVERIFY(filtro.Puntos() == esperado);
    }

    // A point exactly one radius away stays; nearer goes.
    void filtroEnElBorde()
    {
        FiltroPuntosCercanos f(0.25f, 10);
        QVERIFY(f.Agregar(0.0f, 0.0f));
        QVERIFY(!f.Agregar(0.0f, 0.0f));
        QVERIFY(!f.Agregar(0.2499f, 0.0f));
        QVERIFY(f.Agregar(0.25f, 0.0f));
        QVERIFY(f.Agregar(-0.15f, -0.2f));    // 0.25 from the origin
        QVERIFY(!f.Agregar(0.12f, 0.12f));
        QCOMPARE(int(f.Puntos().size()), 3);
    }

    // A single voxel of the mask on the section lands at its place in the section view: along
    // the section from S, and at its height.
    void mascaraUnVoxel_data()
    {
        QTest::addColumn<float>("pendiente_normal");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("rodaja");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        // Voxel i of n drawn at its texel centre, -1 + (2i + 1)/n. S at the origin.
        const auto de41 = [](int i) { return -1.0f + float(2 * i + 1) / 41.0f; };
        const auto de21 = [](int i) { return -1.0f + float(2 * i + 1) / 21.0f; };
        QTest::newRow("section along x") << 0.0f << 26 << 20 << 14 << de41(26) << de21(14);
        QTest::newRow("section along x, behind S") << 0.0f << 12 << 20 << 3 << de41(12) << de21(3);
        QTest::newRow("section along the diagonal")
            << 1.0f << 26 << 26 << 10 << float(de41(26) * std::sqrt(2.0)) << de21(10);
        QTest::newRow("vertical section") << 1e6f << 20 << 28 << 20 << de41(28) << de21(20);
    }

    void mascaraUnVoxel()
    {
        QFETCH(float, pendiente_normal);
        QFETCH(int, columna);
        QFETCH(int, fila);
        QFETCH(int, rodaja);
        QFETCH(float, x);
        QFETCH(float, y);
        Mascara m;
        m.En(columna, fila, rodaja) = 1;
        const Puntos puntos = PuntosMascaraSeccion(m.Entrada(0.0f, 0.0f, pendiente_normal, 0.9f));
        QCOMPARE(int(puntos.size()), 1);
        QVERIFY2(std::fabs(puntos[0][0] - x) < 1e-4f && std::fabs(puntos[0][1] - y) < 1e-4f,
                 qPrintable(QStringLiteral("(%1, %2)").arg(puntos[0][0]).arg(puntos[0][1])));
        // The same voxel off the section is not sampled.
        Mascara fuera;
        fuera.En(columna, qMin(fila + 4, 40), rodaja) = 1;
        if (pendiente_normal == 0.0f)
            QVERIFY(PuntosMascaraSeccion(fuera.Entrada(0.0f, 0.0f, pendiente_normal, 0.9f)).empty());
    }

    // Synthetic masks: never more than 2000 points, and the set a pairwise filter keeps of the
    // same samples.
    void mascaraComoLaIngenua_data()
    {
        QTest::addColumn<unsigned>("semilla");
        QTest::addColumn<double>("llenado");
        QTest::addColumn<float>("pendiente_normal");
        QTest::addColumn<float>("semilargo");
        QTest::newRow("sparse, along x") << 11u << 0.05 << 0.0f << 0.9f;
        QTest::newRow("half full, slanted") << 12u << 0.5 << 0.7f << 0.9f;
        QTest::newRow("full, diagonal: the cap") << 13u << 1.0 << 1.0f << 1.5f;
        QTest::newRow("full, steep, ends clamped") << 14u << 1.0 << -3.0f << 3.0f;
    }

    void mascaraComoLaIngenua()
    {
        QFETCH(unsigned, semilla);
        QFETCH(double, llenado);
        QFETCH(float, pendiente_normal);
        QFETCH(float, semilargo);
        Mascara m(81, 81, 41);
        std::mt19937 azar(semilla);
        std::bernoulli_distribution lleno(llenado);
        for (auto& v : m.datos)
            v = lleno(azar) ? 255 : 0;
        const EntradaMascaraSeccion e = m.Entrada(0.05f, -0.1f, pendiente_normal, semilargo);
        const Puntos puntos = PuntosMascaraSeccion(e);
        QVERIFY(!puntos.empty());
        QVERIFY(puntos.size() <= 2000);
        QVERIFY(puntos == FiltroIngenuo(Candidatos(e), 0.001f, 2000));
        if (llenado == 1.0)
            QCOMPARE(int(puntos.size()), 2000);
        // Every point lies within the section's reach and the box's heights.
        for (const auto& p : puntos)
            QVERIFY(std::fabs(p[0]) < 3.0f && std::fabs(p[1]) <= 1.0001f);
    }

    void mascaraSinDatos()
    {
        Mascara m;
        EntradaMascaraSeccion e = m.Entrada(0.0f, 0.0f, 0.0f, 0.5f);
        e.volumen = nullptr;
        QVERIFY(PuntosMascaraSeccion(e).empty());
        e = m.Entrada(0.0f, 0.0f, 0.0f, 0.5f);
        e.rodajas = 0;
        QVERIFY(PuntosMascaraSeccion(e).empty());
        // An empty mask samples but keeps nothing.
        QVERIFY(PuntosMascaraSeccion(m.Entrada(0.0f, 0.0f, 0.0f, 0.5f)).empty());
    }
};

QTEST_APPLESS_MAIN(TestNervioVista)
#include "test_nervio_vista.moc"
