// The arrays the views keep: strokes as indexed draws, models as their distinct vertices, and
// the axial view's cut of a model body, single primitives as the kept strokes pack them.
#include <QtGui/qopengl.h>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/modelos_stl.h"
#include "views/buffers_trazo.h"
#include "views/objetos_vista.h"

using Indices = std::vector<unsigned>;
Q_DECLARE_METATYPE(Indices)

namespace {

// Two triangles: the first wholly at z <= 0, the second with a vertex at z = 1.
void ModeloDosTriangulos(ModeloSTL& m)
{
    const float v[18] = {0, 0, -1, 1, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
    const float n[6] = {0, 0, 1, 0, 1, 0};
    m.vertice = static_cast<float*>(std::malloc(sizeof v));
    m.normal = static_cast<float*>(std::malloc(sizeof n));
    std::memcpy(m.vertice, v, sizeof v);
    std::memcpy(m.normal, n, sizeof n);
    m.ctd_vertices = 6;
}

} // namespace

class TestBuffersTrazo : public QObject
{
    Q_OBJECT

private slots:
    // One primitive (first vertex 10) as the segments, points or triangles GL draws of it.
    void lotesDeUnaPrimitiva_data()
    {
        QTest::addColumn<unsigned>("modo");
        QTest::addColumn<int>("cuenta");
        QTest::addColumn<unsigned>("modo_lote");
        QTest::addColumn<Indices>("indices");
        QTest::newRow("loop of three") << unsigned(GL_LINE_LOOP) << 3 << unsigned(GL_LINES)
                                       << Indices{10, 11, 11, 12, 12, 10};
        QTest::newRow("loop of two: both ways") << unsigned(GL_LINE_LOOP) << 2 << unsigned(GL_LINES)
                                                << Indices{10, 11, 11, 10};
        QTest::newRow("loop of one") << unsigned(GL_LINE_LOOP) << 1 << 0u << Indices{};
        QTest::newRow("strip") << unsigned(GL_LINE_STRIP) << 3 << unsigned(GL_LINES) << Indices{10, 11, 11, 12};
        QTest::newRow("lines, odd vertex dropped") << unsigned(GL_LINES) << 3 << unsigned(GL_LINES)
                                                   << Indices{10, 11};
        QTest::newRow("triangles, partial one dropped")
            << unsigned(GL_TRIANGLES) << 5 << unsigned(GL_TRIANGLES) << Indices{10, 11, 12};
        QTest::newRow("triangle strip as it is")
            << unsigned(GL_TRIANGLE_STRIP) << 4 << unsigned(GL_TRIANGLE_STRIP) << Indices{10, 11, 12, 13};
    }

    void lotesDeUnaPrimitiva()
    {
        QFETCH(unsigned, modo);
        QFETCH(int, cuenta);
        QFETCH(unsigned, modo_lote);
        QFETCH(Indices, indices);
        Indices salida;
        std::vector<LoteTrazo> lotes;
        LotesTrazo({modo}, {10}, {cuenta}, salida, lotes);
        QCOMPARE(salida, indices);
        if (indices.empty()) {
            QVERIFY(lotes.empty());
            return;
        }
        QCOMPARE(int(lotes.size()), 1);
        QCOMPARE(lotes[0].modo, modo_lote);
        QCOMPARE(lotes[0].primero, 0);
        QCOMPARE(lotes[0].cuenta, int(indices.size()));
    }

    // Rows of line primitives join one draw, points between them split it, strips never join:
    // the order of what is drawn stays.
    void lotesEnOrden()
    {
        Indices indices;
        std::vector<LoteTrazo> lotes;
        LotesTrazo({GL_LINE_LOOP, GL_LINE_STRIP, GL_POINTS, GL_POINTS, GL_LINES, GL_TRIANGLE_FAN, GL_TRIANGLE_FAN},
                   {0, 3, 5, 6, 7, 9, 12}, {3, 2, 1, 1, 2, 3, 3}, indices, lotes);
        QCOMPARE(indices, (Indices{0, 1, 1, 2, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
        const std::vector<std::pair<unsigned, int>> esperados = {
            {GL_LINES, 8}, {GL_POINTS, 2}, {GL_LINES, 2}, {GL_TRIANGLE_FAN, 3}, {GL_TRIANGLE_FAN, 3}};
        QCOMPARE(int(lotes.size()), int(esperados.size()));
        int primero = 0;
        for (size_t i = 0; i < lotes.size(); ++i) {
            QCOMPARE(lotes[i].modo, esperados[i].first);
            QCOMPARE(lotes[i].cuenta, esperados[i].second);
            QCOMPARE(lotes[i].primero, primero);
            primero += lotes[i].cuenta;
        }
    }

    // Bit-equal vertices once, in order of first use; 0 and -0 differ.
    void indexarVertices()
    {
        const std::vector<float> lista = {1, 2, 3, 4, 1, 2, -0.0f, 4, 1, 2, 0.0f, 4};
        std::vector<float> unicos = {9};
        Indices indices;
        IndexarVertices(lista, 2, unicos, indices);
        QCOMPARE(unicos, (std::vector<float>{1, 2, 3, 4, -0.0f, 4, 0.0f, 4}));
        QVERIFY(std::signbit(unicos[4]) && !std::signbit(unicos[6]));
        QCOMPARE(indices, (Indices{0, 1, 0, 2, 0, 3}));
    }

    // The cut keeps the triangles whose three vertices lie at or below it, as the immediate
    // path does, and a key differs with each input of the cut.
    void modeloCortado()
    {
        ModeloSTL m;
        ModeloDosTriangulos(m);
        float a[3][3];
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        RotacionColocacion(eje, a);
        std::vector<float> v;
        ArmarVerticesModelo(m, ClaveModeloCortado(m, a, 0.5f, 0.5f, 0.0f), v);
        QCOMPARE(int(v.size()), 3 * FLOATS_VERTICE_MODELO);
        QCOMPARE(v[2], -1.0f);
        QCOMPARE(v[5], 1.0f);
        ArmarVerticesModelo(m, ClaveModeloCortado(m, a, 0.5f, 0.5f, 1.0f), v);
        QCOMPARE(int(v.size()), 6 * FLOATS_VERTICE_MODELO);
        ArmarVerticesModelo(m, ClaveModeloCortado(m, a, 0.5f, 0.5f, -2.0f), v);
        QVERIFY(v.empty());

        const ClaveBufferModelo base = ClaveModeloCortado(m, a, 0.5f, 0.5f, 0.0f);
        QVERIFY(base == ClaveModeloCortado(m, a, 0.5f, 0.5f, 0.0f));
        QVERIFY(base != ClaveModelo(m, false, nullptr));
        QVERIFY(base != ClaveModeloCortado(m, a, 0.6f, 0.5f, 0.0f));
        QVERIFY(base != ClaveModeloCortado(m, a, 0.5f, 0.4f, 0.0f));
        QVERIFY(base != ClaveModeloCortado(m, a, 0.5f, 0.5f, 0.1f));
        const float otro_eje[3] = {0.3f, 0.0f, 0.95f};
        float b[3][3];
        RotacionColocacion(otro_eje, b);
        QVERIFY(base != ClaveModeloCortado(m, b, 0.5f, 0.5f, 0.0f));
    }

    // A primitive packs what it set: positions alone, or with the colour and normal current at
    // each vertex; a colour or normal first set after some vertices gives those the one current
    // before, read once. What it leaves current is its last colour and normal.
    void primitivaGrabada()
    {
        GrabadorPrimitiva g;
        int lecturas = 0;
        auto color_actual = [&lecturas](float* c) {
            ++lecturas;
            c[0] = 0.5f, c[1] = 0.25f, c[2] = 0.0f, c[3] = 1.0f;
        };
        auto normal_actual = [&lecturas](float* n) {
            ++lecturas;
            n[0] = 0.0f, n[1] = 0.0f, n[2] = 1.0f;
        };
        g.Vertice(9, 9, 9);
        g.Comenzar(GL_LINE_LOOP);
        g.Vertice(1, 2, 3);
        g.Vertice(4, 5, 6);
        const PrimitivaGrabada sola = g.Terminar();
        QCOMPARE(sola.Floats(), 3);
        QCOMPARE(sola.ctd_vertices, 2);
        QCOMPARE(sola.datos, (std::vector<float>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(lecturas, 0);

        g.Comenzar(GL_TRIANGLES);
        g.Vertice(1, 2, 3);
        const float rojo[4] = {1, 0, 0, 1};
        g.Color(rojo, color_actual);
        g.Color(rojo, color_actual);
        const float n[3] = {1, 0, 0};
        g.Vertice(4, 5, 6);
        g.Normal(n, normal_actual);
        g.Vertice(7, 8, 9);
        const PrimitivaGrabada p = g.Terminar();
        QCOMPARE(lecturas, 2);
        QCOMPARE(p.Floats(), 10);
        QCOMPARE(p.datos, (std::vector<float>{1, 2, 3, 0.5f, 0.25f, 0, 1, 0, 0, 1,  //
                                              4, 5, 6, 1, 0, 0, 1, 0, 0, 1,           //
                                              7, 8, 9, 1, 0, 0, 1, 1, 0, 0}));
        QCOMPARE(p.color[0], 1.0f);
        QCOMPARE(p.normal[0], 1.0f);

        // Equal primitives print and compare equal; a bit, the mode or the layout tells them apart.
        g.Comenzar(GL_LINE_LOOP);
        g.Vertice(1, 2, 3);
        g.Vertice(4, 5, 6);
        PrimitivaGrabada otra = g.Terminar();
        QVERIFY(otra.MismoDibujo(sola) && otra.Huella() == sola.Huella());
        otra.datos[5] = std::nextafter(6.0f, 7.0f);
        QVERIFY(!otra.MismoDibujo(sola) && otra.Huella() != sola.Huella());
        otra.datos[5] = 6.0f;
        otra.modo = GL_LINE_STRIP;
        QVERIFY(!otra.MismoDibujo(sola) && otra.Huella() != sola.Huella());
        QVERIFY(!p.MismoDibujo(sola));
    }
};

QTEST_GUILESS_MAIN(TestBuffersTrazo)
#include "test_buffers_trazo.moc"
