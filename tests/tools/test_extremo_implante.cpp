// The implant end point from a model's vertices: the height, and the mean of the vertices at
// the end the jaw letter names.
#include <QtTest>

#include "tools/extremo_implante.h"

using Vertices = QVector<float>;

class TestExtremoImplante : public QObject
{
    Q_OBJECT

private slots:
    void extremo_data()
    {
        QTest::addColumn<Vertices>("vertices");
        QTest::addColumn<char>("maxilar");
        QTest::addColumn<float>("altura");
        QTest::addColumn<Vertices>("centro");
        // z in {-3, 0, 5}: two vertices at each end, one between them.
        const Vertices modelo = {1, 2, -3, 0, 0, 0, 3, 4, -3, 5, 6, 5, 7, 10, 5};
        QTest::newRow("inferior") << modelo << 'I' << 8.0f << Vertices{2, 3, -3};
        QTest::newRow("superior") << modelo << 'S' << 8.0f << Vertices{6, 8, 5};
        QTest::newRow("sin maxilar") << modelo << '\0' << 8.0f << Vertices{6, 8, 5};
        QTest::newRow("un vertice") << Vertices{1, 2, 3} << 'I' << 0.0f << Vertices{1, 2, 3};
        QTest::newRow("vacio") << Vertices{} << 'I' << -2000000.0f << Vertices{0, 0, 0};
    }
    void extremo()
    {
        QFETCH(Vertices, vertices);
        QFETCH(char, maxilar);
        QFETCH(float, altura);
        QFETCH(Vertices, centro);
        float c[3] = {9, 9, 9}, h = 0.0f;
        ExtremoImplante(vertices.isEmpty() ? nullptr : vertices.constData(), vertices.size() / 3, maxilar, c, &h);
        QCOMPARE(h, altura);
        QCOMPARE(Vertices(c, c + 3), centro);
    }

    // A model with an array but no vertex counts as empty.
    void sin_vertices()
    {
        const float v[3] = {1, 2, 3};
        float c[3] = {9, 9, 9}, h = 0.0f;
        ExtremoImplante(v, 0, 'S', c, &h);
        QCOMPARE(h, -2000000.0f);
        QCOMPARE(Vertices(c, c + 3), (Vertices{0, 0, 0}));
    }
};

QTEST_APPLESS_MAIN(TestExtremoImplante)
#include "test_extremo_implante.moc"
