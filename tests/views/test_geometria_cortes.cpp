// Slab geometry: box line lists, the dominant axis, the plane stacks, the axial stack, the arch
// ribbon, the tangential and section planes and the guide surface mesh.
#include <QtTest>

#include <QMatrix4x4>
#include <QPointF>
#include <cmath>
#include <limits>
#include <vector>

#include "arco_prueba.h"
#include "tools/arco_seccion.h"
#include "views/geometria_cortes.h"

namespace {

using Puntos = QList<QPointF>;

constexpr float CAJA[6] = {-1.0f, -0.8f, -0.5f, 1.0f, 0.8f, 0.7f};

DatosPoligonal Arco(const Puntos& puntos, bool con_curva = true)
{
    return ArcoPrueba(puntos, con_curva);
}

DatosLineaSeccion Seccion(float x, float y, int segmento, float e0x, float e0y, float e1x,
                          float e1y, float h0 = 0.3f)
{
    DatosLineaSeccion s;
    s.seccion_definida = true;
    s.punto_seccion[0] = x;
    s.punto_seccion[1] = y;
    s.segmento_seccion[0] = segmento;
    s.segmento_seccion[1] = segmento + 1;
    s.semilargo_seccion[0] = h0;
    s.semilargo_seccion[1] = h0;
    s.extremos_seccion[0][0] = e0x;
    s.extremos_seccion[0][1] = e0y;
    s.extremos_seccion[1][0] = e1x;
    s.extremos_seccion[1][1] = e1y;
    return s;
}

const float* V(const std::vector<float>& v, int i)
{
    return v.data() + 6 * i;
}

int Vertices(const std::vector<float>& v)
{
    return int(v.size() / 6);
}

bool Cerca(double a, double b, double tol = 1e-5)
{
    return std::fabs(a - b) < tol;
}

bool TodoFinito(const std::vector<float>& v)
{
    for (float x : v)
        if (!std::isfinite(x))
            return false;
    return true;
}

float Norm(const float caja[6], int e, float v)
{
    return (v - caja[e]) / (caja[e + 3] - caja[e]);
}

// Stack input whose line list comes from caja_lineas and whose stacking range from caja.
EntradaPilaCortes Entrada(const float caja_lineas[6], const float caja[6], float paso,
                          QVector3D centro)
{
    EntradaPilaCortes e;
    ArmarCajaLimites(caja_lineas, e.lineas_caja);
    float unidad[6];
    ArmarCajaRecorte(unidad, e.lineas_caja_textura);
    std::copy(caja, caja + 6, e.caja);
    e.paso_cortes = paso;
    e.centro_escena[0] = centro.x();
    e.centro_escena[1] = centro.y();
    e.centro_escena[2] = centro.z();
    return e;
}

} // namespace

Q_DECLARE_METATYPE(Puntos)

class TestGeometriaCortes : public QObject {
    Q_OBJECT

private slots:
    // Each face lies on its plane, its corners run (lo, lo) (hi, lo) (hi, hi) (lo, hi) over
    // the free axes, and the texture list is the geometry list normalised by the box.
    void caja_limites()
    {
        const float caja[6] = {-2.0f, 1.0f, 3.0f, 4.0f, 5.0f, 9.0f};
        float lineas[24][3], textura[24][3], unidad[6];
        ArmarCajaLimites(caja, lineas);
        ArmarCajaRecorte(unidad, textura);
        const float esperada[6] = {0, 0, 0, 1, 1, 1};
        for (int e = 0; e < 6; ++e)
            QCOMPARE(unidad[e], esperada[e]);
        // Face: fixed axis and side, in list order.
        const int eje_cara[6] = {1, 1, 2, 2, 0, 0};
        const int lado_cara[6] = {0, 1, 0, 1, 0, 1};
        const int lo_hi[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int c = 0; c < 6; ++c) {
            const int fijo = eje_cara[c];
            int libres[2], n = 0;
            for (int e = 0; e < 3; ++e)
                if (e != fijo)
                    libres[n++] = e;
            for (int k = 0; k < 4; ++k) {
                const float* p = lineas[4 * c + k];
                QCOMPARE(p[fijo], caja[fijo + 3 * lado_cara[c]]);
                for (int l = 0; l < 2; ++l)
                    QCOMPARE(p[libres[l]], caja[libres[l] + 3 * lo_hi[k][l]]);
                for (int e = 0; e < 3; ++e)
                    QCOMPARE(textura[4 * c + k][e], Norm(caja, e, p[e]));
            }
        }
    }

    void eje_dominante_data()
    {
        QTest::addColumn<QMatrix4x4>("matriz");
        QTest::addColumn<int>("eje");
        QTest::addColumn<bool>("ascendente");
        QMatrix4x4 m;
        QTest::newRow("identity: z from the top") << m << 2 << false;
        m.translate(3, -2, 5);
        QTest::newRow("translation only") << m << 2 << false;
        auto rotada = [](float angulo, float x, float y, float z) {
            QMatrix4x4 r;
            r.scale(2.0f);
            r.rotate(angulo, x, y, z);
            return r;
        };
        QTest::newRow("y +90: x ascending") << rotada(90, 0, 1, 0) << 0 << true;
        QTest::newRow("y -90: x descending") << rotada(-90, 0, 1, 0) << 0 << false;
        QTest::newRow("x +90: y descending") << rotada(90, 1, 0, 0) << 1 << false;
        QTest::newRow("x -90: y ascending") << rotada(-90, 1, 0, 0) << 1 << true;
        QTest::newRow("x 180: z ascending") << rotada(180, 1, 0, 0) << 2 << true;
        QTest::newRow("y 30: z still") << rotada(30, 0, 1, 0) << 2 << false;
        QTest::newRow("singular: as identity") << QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0)
                                               << 2 << false;
    }
    void eje_dominante()
    {
        QFETCH(QMatrix4x4, matriz);
        QFETCH(int, eje);
        QFETCH(bool, ascendente);
        const EjeApilado r = EjeDominante(matriz);
        QCOMPARE(r.eje, eje);
        QCOMPARE(r.ascendente, ascendente);
    }

    // Every plane of each stack: count and order of f, the stacking position from the given
    // box, the two other coordinates from the line list's face, centro_escena subtracted, the
    // texture f on the stacking axis and the unit corner on the others.
    void pilas_data()
    {
        QTest::addColumn<int>("eje");
        QTest::addColumn<bool>("ascendente");
        for (int e = 0; e < 3; ++e)
            for (int a = 0; a < 2; ++a)
                QTest::addRow("axis %d %s", e, a ? "ascending" : "descending") << e << bool(a);
    }
    void pilas()
    {
        QFETCH(int, eje);
        QFETCH(bool, ascendente);
        const float lineas[6] = {-1.0f, -0.9f, -0.4f, 1.0f, 0.9f, 0.6f};
        const float caja[6] = {-2.0f, -1.5f, -1.0f, 2.0f, 1.5f, 1.0f}; // as loaded
        const QVector3D centro(0.1f, -0.2f, 0.3f);
        const EntradaPilaCortes entrada = Entrada(lineas, caja, 0.25f, centro);
        std::vector<float> v;
        ArmarPilaEje(entrada, EjeApilado{eje, ascendente}, v);
        QCOMPARE(Vertices(v), 5 * 4);
        int libres[2], n = 0;
        for (int e = 0; e < 3; ++e)
            if (e != eje)
                libres[n++] = e;
        const int lo_hi[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int plano = 0; plano < 5; ++plano) {
            const float f = ascendente ? 0.25f * plano : 1.0f - 0.25f * plano;
            for (int k = 0; k < 4; ++k) {
                const float* p = V(v, 4 * plano + k);
                QCOMPARE(p[3 + eje], f);
                QVERIFY(Cerca(p[eje], caja[eje] + f * (caja[eje + 3] - caja[eje]) - centro[eje]));
                for (int l = 0; l < 2; ++l) {
                    const int e = libres[l];
                    QVERIFY(Cerca(p[e], lineas[e + 3 * lo_hi[k][l]] - centro[e]));
                    QCOMPARE(p[3 + e], float(lo_hi[k][l]));
                }
            }
        }
    }

    // Fine spacing: up to 501 planes inside 0..1; a spacing that is no positive number, none.
    void pilas_paso()
    {
        EntradaPilaCortes entrada = Entrada(CAJA, CAJA, 0.002f, QVector3D());
        std::vector<float> v;
        ArmarPilaEje(entrada, EjeApilado{2, false}, v);
        QVERIFY(Vertices(v) >= 500 * 4 && Vertices(v) <= 501 * 4);
        for (int i = 0; i < Vertices(v); ++i)
            QVERIFY(V(v, i)[5] >= 0.0f && V(v, i)[5] <= 1.0f);
        for (float paso : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()}) {
            entrada.paso_cortes = paso;
            ArmarPilaEje(entrada, EjeApilado{0, true}, v);
            QCOMPARE(Vertices(v), 0);
        }
        // A step that stops moving f ends the stack instead of looping.
        entrada.paso_cortes = 1e-12f;
        ArmarPilaEje(entrada, EjeApilado{1, false}, v);
        QVERIFY(Vertices(v) > 0 && Vertices(v) <= 100001 * 4);
    }

    void pila_axial_data()
    {
        QTest::addColumn<float>("corte");
        QTest::addColumn<int>("planos");
        // Box z -0.5..0.7 (height 1.2), spacing 0.25.
        QTest::newRow("cut below zmin: none") << -0.6f << 0;
        QTest::newRow("cut at zmin: one") << -0.5f << 1;
        QTest::newRow("cut half way") << 0.1f << 3;
        QTest::newRow("cut at zmax") << 0.7f << 5;
        QTest::newRow("cut above zmax: stops at the top") << 2.0f << 5;
    }
    void pila_axial()
    {
        QFETCH(float, corte);
        QFETCH(int, planos);
        const EntradaPilaCortes entrada = Entrada(CAJA, CAJA, 0.25f, QVector3D(0.3f, 0.3f, 0.3f));
        std::vector<float> v;
        ArmarPilaAxial(entrada, corte, v);
        QCOMPARE(Vertices(v), planos * 4);
        const int lo_hi[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < Vertices(v); ++i) {
            const float* p = V(v, i);
            const float f = 0.25f * (i / 4);
            QCOMPARE(p[5], f);
            // No centro_escena shift.
            QVERIFY(Cerca(p[2], CAJA[2] + f * (CAJA[5] - CAJA[2])));
            QCOMPARE(p[0], CAJA[0 + 3 * lo_hi[i % 4][0]]);
            QCOMPARE(p[1], CAJA[1 + 3 * lo_hi[i % 4][1]]);
            QVERIFY(p[2] <= corte + 1e-6f);
        }
    }

    void cinta_sin_curva_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<bool>("con_curva");
        QTest::newRow("two points") << Puntos{{-0.5, 0}, {0.5, 0}} << true;
        QTest::newRow("three points, spline not built")
            << Puntos{{-0.5, 0}, {0, 0.3}, {0.5, 0}} << false;
        QTest::newRow("no points") << Puntos{} << true;
    }
    void cinta_sin_curva()
    {
        QFETCH(Puntos, puntos);
        QFETCH(bool, con_curva);
        std::vector<float> v(12, 1.0f);
        ArmarCintaArco(Arco(puntos, con_curva), 0.2f, CAJA, v);
        QCOMPARE(v.size(), size_t(0));
    }

    // 501 x 50 quads per segment, all finite, also where the slope is 0 (a straight arch, and
    // the apex where the monotone curve is flat).
    void cinta_finita_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::newRow("straight: k = 0 everywhere") << Puntos{{-0.5, 0}, {0, 0}, {0.5, 0}};
        QTest::newRow("apex: k = 0 at the middle point")
            << Puntos{{-0.6, -0.3}, {0, 0.4}, {0.6, -0.3}};
        QTest::newRow("four points") << Puntos{{-0.7, -0.4}, {-0.3, 0.3}, {0.2, 0.4}, {0.7, -0.2}};
    }
    void cinta_finita()
    {
        QFETCH(Puntos, puntos);
        const DatosPoligonal arco = Arco(puntos);
        QVERIFY(arco.spline_valido);
        std::vector<float> v;
        ArmarCintaArco(arco, 0.25f, CAJA, v);
        QCOMPARE(Vertices(v), (puntos.size() - 1) * 501 * 50 * 4);
        QVERIFY(TodoFinito(v));
    }

    // Straight arch along y = 0: layer v sits at y = -v H; s follows x, runs from X1 to X2.
    void cinta_recta()
    {
        const DatosPoligonal arco = Arco({{-0.5, 0}, {0, 0}, {0.5, 0}});
        const float h = 0.25f;
        std::vector<float> v;
        ArmarCintaArco(arco, h, CAJA, v);
        // Segment 1, sample 250 (x = 0.25), layer 10 (v = -0.6).
        const int quad = (1 * 501 + 250) * 50 + 10;
        const float* a = V(v, 4 * quad);
        const float* b = V(v, 4 * quad + 1);
        QVERIFY(Cerca(a[2], -0.6f));
        QVERIFY(Cerca(a[4], Norm(CAJA, 1, 0.6f * h)));
        QVERIFY(Cerca(a[3], Norm(CAJA, 0, 0.25f - 0.02f)));
        QVERIFY(Cerca(b[3], Norm(CAJA, 0, 0.25f + 0.02f)));
        // Arc position of 0.25 on a polygon of length 1 from -0.5: X = 2 * 0.75 - 1.
        QVERIFY(Cerca(a[0], 2.0f * (0.75f - 0.01f) - 1.0f));
        QVERIFY(Cerca(b[0], 2.0f * (0.75f + 0.01f) - 1.0f));
    }

    // Quads of a curved arch against the positions, layer centres and texture points computed
    // here with the original normal (1, -1/k)/sqrt(1 + 1/k^2) and its sign rule (k != 0).
    void cinta_curva_data()
    {
        QTest::addColumn<int>("tramo");
        QTest::addColumn<int>("muestra");
        QTest::addColumn<int>("capa");
        QTest::newRow("rising, first layer") << 0 << 100 << 0;
        QTest::newRow("rising, last layer") << 0 << 400 << 49;
        QTest::newRow("near the top") << 1 << 30 << 20;
        QTest::newRow("falling, outer layer") << 2 << 250 << 3;
        QTest::newRow("falling, end of the arch") << 2 << 500 << 37;
        QTest::newRow("start of the arch") << 0 << 0 << 25;
    }
    void cinta_curva()
    {
        QFETCH(int, tramo);
        QFETCH(int, muestra);
        QFETCH(int, capa);
        const Puntos puntos{{-0.7, -0.4}, {-0.3, 0.3}, {0.2, 0.4}, {0.7, -0.2}};
        const DatosPoligonal arco = Arco(puntos);
        const float h = 0.2f;
        std::vector<float> v;
        ArmarCintaArco(arco, h, CAJA, v);

        double largo[3], total = 0, antes = 0;
        for (int i = 0; i < 3; ++i) {
            const QPointF d = puntos[i + 1] - puntos[i];
            largo[i] = std::hypot(d.x(), d.y());
            total += largo[i];
        }
        for (int i = 0; i < tramo; ++i)
            antes += largo[i];
        const double u = 0.002 * muestra;
        const double x = (1 - u) * puntos[tramo].x() + u * puntos[tramo + 1].x();
        const double y = arco.spline_arco.Valor(x);
        const double k = arco.spline_arco.Derivada(x);
        QVERIFY(k != 0.0);
        const double capa_v = -1.0 + 0.04 * capa;
        const double r = std::sqrt(1 + 1 / (k * k));
        const double n[2] = {1 / r, -1 / k / r};
        const double signo = k > 0 ? 1.0 : -1.0;
        const double cx = x + signo * capa_v * h * n[0];
        const double cy = y + signo * capa_v * h * n[1];
        const double x1 = 2 * ((u - 0.02) * largo[tramo] + antes) / total - 1;
        const double x2 = 2 * ((u + 0.02) * largo[tramo] + antes) / total - 1;

        const int quad = (tramo * 501 + muestra) * 50 + capa;
        const double esperado[4][5] = {
            {x1, CAJA[5], cx - 0.02, cy - 0.02 * k, 1},
            {x2, CAJA[5], cx + 0.02, cy + 0.02 * k, 1},
            {x2, CAJA[2], cx + 0.02, cy + 0.02 * k, 0},
            {x1, CAJA[2], cx - 0.02, cy - 0.02 * k, 0},
        };
        for (int j = 0; j < 4; ++j) {
            const float* p = V(v, 4 * quad + j);
            QVERIFY2(Cerca(p[0], esperado[j][0]), qPrintable(QString::number(j)));
            QCOMPARE(p[1], float(esperado[j][1]));
            QVERIFY(Cerca(p[2], capa_v));
            QVERIFY2(Cerca(p[3], Norm(CAJA, 0, float(esperado[j][2]))), "vertex");
            QVERIFY2(Cerca(p[4], Norm(CAJA, 1, float(esperado[j][3]))), "vertex");
            QCOMPARE(p[5], float(esperado[j][4]));
        }
    }

    void firma_cinta()
    {
        DatosPoligonal arco = Arco({{-0.6, -0.3}, {0, 0.4}, {0.6, -0.3}});
        const FirmaCintaArco base = FirmarCintaArco(arco, 0.2f, CAJA);
        QVERIFY(base == FirmarCintaArco(arco, 0.2f, CAJA));
        // A stale point beyond ctd_ptos counts for nothing.
        arco.poligonal[5][0] = 9.0f;
        QVERIFY(base == FirmarCintaArco(arco, 0.2f, CAJA));

        DatosPoligonal movido = arco;
        movido.poligonal[1][1] = 0.41f;
        QVERIFY(base != FirmarCintaArco(movido, 0.2f, CAJA));
        QVERIFY(base != FirmarCintaArco(arco, 0.21f, CAJA));
        float caja[6];
        std::copy(CAJA, CAJA + 6, caja);
        caja[5] = 0.8f;
        QVERIFY(base != FirmarCintaArco(arco, 0.2f, caja));
        DatosPoligonal sin_curva = arco;
        sin_curva.spline_valido = false;
        QVERIFY(base != FirmarCintaArco(sin_curva, 0.2f, CAJA));
        DatosPoligonal menos = arco;
        menos.ctd_ptos = 2;
        QVERIFY(base != FirmarCintaArco(menos, 0.2f, CAJA));
    }

    // 101 planes across a slab of +-H about the section point, end 0's side at w = -H, each 0.8
    // long along the arch; (dx, dy) is the section line's direction towards end 0.
    void planos_tangenciales_data()
    {
        QTest::addColumn<bool>("con_curva");
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<double>("hx");
        QTest::addColumn<double>("hy");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        const double r = std::sqrt(2.0);
        QTest::newRow("segment slope 1") << false << Puntos{{-0.4, -0.2}, {0.2, 0.4}} << 0.4 / r << 0.4 / r
                                         << -1.0 / r << 1.0 / r;
        QTest::newRow("vertical segment") << false << Puntos{{0.1, -0.2}, {0.1, 0.4}} << 0.0 << -0.4 << 1.0
                                          << 0.0;
        // Straight three-point curve: slope 0.
        QTest::newRow("curve") << true << Puntos{{-0.6, 0.1}, {0, 0.1}, {0.6, 0.1}} << 0.4 << 0.0 << 0.0 << 1.0;
    }
    void planos_tangenciales()
    {
        QFETCH(bool, con_curva);
        QFETCH(Puntos, puntos);
        QFETCH(double, hx);
        QFETCH(double, hy);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const float caja[6] = {-1, -1, -0.5f, 1, 1, 0.5f};
        const DatosPoligonal arco = Arco(puntos, con_curva);
        QCOMPARE(arco.spline_valido, con_curva);
        // The section line is 0.3 long each way; the slab only 0.05.
        const DatosLineaSeccion s = Seccion(0.1f, 0.1f, 0, 0.3f, 0.2f, -0.1f, 0.0f, 0.3f);
        const double H = 0.05;
        std::vector<float> v;
        ArmarPlanosTangenciales(arco, s, caja, float(H), v);
        QCOMPARE(Vertices(v), 101 * 4);
        QVERIFY(TodoFinito(v));
        for (int j : {0, 37, 50, 100}) {
            const double w = (0.02 * j - 1) * H;
            const double px = 0.1 - w * dx, py = 0.1 - w * dy;
            const float* a = V(v, 4 * j);
            const float* b = V(v, 4 * j + 2);
            QVERIFY(Cerca(a[2], w));
            QCOMPARE(a[0], -0.4f);
            QCOMPARE(b[0], 0.4f);
            QCOMPARE(a[1], caja[5]);
            QCOMPARE(b[1], caja[2]);
            QCOMPARE(a[5], 1.0f);
            QCOMPARE(b[5], 0.0f);
            // Texture back to the plane: s = (x + 1)/2.
            QVERIFY(Cerca(2 * a[3] - 1, px - hx));
            QVERIFY(Cerca(2 * a[4] - 1, py - hy));
            QVERIFY(Cerca(2 * b[3] - 1, px + hx));
            QVERIFY(Cerca(2 * b[4] - 1, py + hy));
        }
        for (float nula : {0.0f, -0.05f, std::numeric_limits<float>::quiet_NaN()}) {
            ArmarPlanosTangenciales(arco, s, caja, nula, v);
            QVERIFY(v.empty());
        }
    }

    // The plane's right edge (view x 0.4) shows end 1's side for a rising or level segment and
    // end 0's for a falling one; a vertical segment lifts both by 0.0005.
    void plano_seccion_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<double>("xb");
        QTest::addColumn<double>("extra");
        QTest::newRow("rising") << Puntos{{-0.5, -0.5}, {0.5, 0.5}} << 0.4 << 0.0;
        QTest::newRow("level") << Puntos{{-0.5, 0}, {0.5, 0}} << 0.4 << 0.0;
        QTest::newRow("falling") << Puntos{{-0.5, 0.5}, {0.5, -0.5}} << -0.4 << 0.0;
        QTest::newRow("vertical") << Puntos{{0, -0.5}, {0, 0.5}} << 0.4 << 0.0005;
    }
    void plano_seccion()
    {
        QFETCH(Puntos, puntos);
        QFETCH(double, xb);
        QFETCH(double, extra);
        const float caja[6] = {-1, -1, -0.5f, 1, 1, 0.5f};
        const DatosPoligonal arco = Arco(puntos, false);
        // Ends 1.0 and 0.5 away along (0.6, 0.8).
        const DatosLineaSeccion s = Seccion(0, 0, 0, 0.6f, 0.8f, -0.3f, -0.4f);
        std::vector<float> v;
        ArmarPlanoSeccion(arco, s, caja, v);
        QCOMPARE(Vertices(v), 4);
        const double pa[2] = {0.24, 0.32 + extra}, pb[2] = {-0.24, -0.32 + extra};
        const double xs[4] = {xb, -xb, -xb, xb};
        const double* tex[4] = {pb, pa, pa, pb};
        const float zs[4] = {caja[5], caja[5], caja[2], caja[2]};
        for (int i = 0; i < 4; ++i) {
            const float* p = V(v, i);
            QVERIFY(Cerca(p[0], xs[i]));
            QCOMPARE(p[1], zs[i]);
            QCOMPARE(p[2], 0.0f);
            QVERIFY(Cerca(2 * p[3] - 1, tex[i][0]));
            QVERIFY(Cerca(2 * p[4] - 1, tex[i][1]));
            QCOMPARE(p[5], i < 2 ? 1.0f : 0.0f);
        }
    }

    // An end on the point itself: the other end's direction, reversed; both: nothing.
    void plano_seccion_extremo_en_el_punto()
    {
        const float caja[6] = {-1, -1, -0.5f, 1, 1, 0.5f};
        const DatosPoligonal arco = Arco({{-0.5, -0.5}, {0.5, 0.5}}, false);
        std::vector<float> v;
        ArmarPlanoSeccion(arco, Seccion(0, 0, 0, 0.6f, 0.8f, 0, 0), caja, v);
        QCOMPARE(Vertices(v), 4);
        QVERIFY(TodoFinito(v));
        QVERIFY(Cerca(2 * V(v, 0)[3] - 1, -0.24));
        QVERIFY(Cerca(2 * V(v, 0)[4] - 1, -0.32));
        ArmarPlanoSeccion(arco, Seccion(0.1f, 0.1f, 0, 0.1f, 0.1f, 0.1f, 0.1f), caja, v);
        QCOMPARE(Vertices(v), 0);
    }

    // The model pass: P+- across the segment, each corner through the transform, then
    // normalised in all three axes.
    void plano_seccion_modelo_data()
    {
        QTest::addColumn<Puntos>("puntos");
        QTest::addColumn<bool>("con_transformacion");
        QTest::addColumn<double>("ux");
        QTest::addColumn<double>("uy");
        QTest::addColumn<double>("extra");
        const double r = std::sqrt(2.0);
        QTest::newRow("rising, identity") << Puntos{{-0.5, -0.5}, {0.5, 0.5}} << false << 1 / r
                                          << -1 / r << 0.0;
        QTest::newRow("rising, shifted") << Puntos{{-0.5, -0.5}, {0.5, 0.5}} << true << 1 / r
                                         << -1 / r << 0.0;
        QTest::newRow("vertical") << Puntos{{0, -0.5}, {0, 0.5}} << true << 1.0 << 0.0 << 0.0005;
        // A level segment lies as a rising one does: the model is not mirrored against the
        // patient's plane.
        QTest::newRow("level") << Puntos{{-0.5, 0}, {0.5, 0}} << false << 0.0 << -1.0 << 0.0;
    }
    void plano_seccion_modelo()
    {
        QFETCH(Puntos, puntos);
        QFETCH(bool, con_transformacion);
        QFETCH(double, ux);
        QFETCH(double, uy);
        QFETCH(double, extra);
        const float caja[6] = {-1, -1, -1, 1, 1, 1};
        const float d[3] = {0.1f, -0.05f, 0.2f};
        TransformacionPunto t;
        if (con_transformacion)
            t = [d](const float in[3], float out[3]) {
                for (int e = 0; e < 3; ++e)
                    out[e] = in[e] + d[e];
            };
        const double dx = con_transformacion ? d[0] : 0, dy = con_transformacion ? d[1] : 0;
        const double dz = con_transformacion ? d[2] : 0;
        std::vector<float> v;
        ArmarPlanoSeccionModelo(Arco(puntos, false), Seccion(0.1f, 0.2f, 0, 0, 0, 0, 0), caja, t,
                                v);
        QCOMPARE(Vertices(v), 4);
        const double signo[4] = {-1, 1, 1, -1};
        const double z[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            const float* p = V(v, i);
            QVERIFY(Cerca(p[0], 0.4 * signo[i]));
            QCOMPARE(p[1], float(z[i]));
            QVERIFY(Cerca(2 * p[3] - 1, 0.1 + signo[i] * 0.4 * ux + dx, 1e-4));
            QVERIFY(Cerca(2 * p[4] - 1, 0.2 + signo[i] * 0.4 * uy + extra + dy, 1e-4));
            QVERIFY(Cerca(2 * p[5] - 1, z[i] + dz));
        }
    }

    // (index + 0.5)/n across the box, as the texture draws the voxel, minus centro_escena,
    // fractional indices as they are; triangles drawn third, second, first vertex; a triangle indexing outside
    // the vertices skipped; normal (Q - P) x (R - P) over the drawn order.
    void malla_superficie()
    {
        const float caja[6] = {-1, -2, -3, 1, 2, 3};
        const float centro[3] = {0.5f, 0.25f, -0.5f};
        // (x column, y row, z slice); volume 5 columns, 9 rows, 4 slices.
        SuperficieGuia s;
        s.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 8, 0}, {4, 8, 3}, {2, 4, 1.5f}};
        s.triangulos = {
            {2, 1, 0},   // drawn (0,0,0) (4,0,0) (0,8,0): z = zmin, counter-clockwise seen from +z
            {0, 1, 9},   // outside the vertices
            {3, 3, 3},   // degenerate, at the far corner
        };
        std::vector<float> v;
        ArmarMallaSuperficie(s, 5, 9, 4, caja, centro, v);
        QCOMPARE(Vertices(v), 6);
        QVERIFY(TodoFinito(v));
        const float x0 = -1 + 2 * 0.5f / 5 - centro[0], x4 = -1 + 2 * 4.5f / 5 - centro[0];
        const float y0 = -2 + 4 * 0.5f / 9 - centro[1], y8 = -2 + 4 * 8.5f / 9 - centro[1];
        const float z0 = -3 + 6 * 0.5f / 4 - centro[2], z3 = -3 + 6 * 3.5f / 4 - centro[2];
        const float esperado[6][6] = {
            {0, 0, 1, x0, y0, z0}, {0, 0, 1, x4, y0, z0},
            {0, 0, 1, x0, y8, z0}, {0, 0, 0, x4, y8, z3},
            {0, 0, 0, x4, y8, z3}, {0, 0, 0, x4, y8, z3},
        };
        for (int i = 0; i < 6; ++i)
            for (int e = 0; e < 6; ++e)
                QVERIFY2(Cerca(V(v, i)[e], esperado[i][e]),
                         qPrintable(QString("%1 %2").arg(i).arg(e)));

        // A vertex between voxels: (x 2, y 4, z 1.5) is the box centre.
        s.triangulos = {{2, 4, 0}};
        ArmarMallaSuperficie(s, 5, 9, 4, caja, centro, v);
        QCOMPARE(Vertices(v), 3);
        QVERIFY(Cerca(V(v, 1)[3], 0.0f - centro[0]));
        QVERIFY(Cerca(V(v, 1)[4], 0.0f - centro[1]));
        QVERIFY(Cerca(V(v, 1)[5], 0.0f - centro[2]));
        QVERIFY(Cerca(V(v, 0)[3], x0));
        const float* n = V(v, 0);
        QVERIFY(Cerca(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0));

        // An axis of one voxel sits mid-box, as its one texel is drawn.
        ArmarMallaSuperficie(s, 5, 9, 1, caja, centro, v);
        QVERIFY(Cerca(V(v, 0)[5], 0.5f * (caja[2] + caja[5]) - centro[2]));
        ArmarMallaSuperficie(SuperficieGuia(), 5, 9, 4, caja, centro, v);
        QCOMPARE(Vertices(v), 0);
    }
};

QTEST_GUILESS_MAIN(TestGeometriaCortes)
#include "test_geometria_cortes.moc"
