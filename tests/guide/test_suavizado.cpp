// Smoothing table of the guide surface: the node search, the weights and the faces.

#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

#include "guide/suavizado.h"

namespace {

NodoSuavizado Nodo(int s, int r, int c)
{
    NodoSuavizado n;
    n.voxel[0] = int16_t(s);
    n.voxel[1] = int16_t(r);
    n.voxel[2] = int16_t(c);
    n.suavizado[0] = s + 0.25f;
    n.suavizado[1] = r + 0.5f;
    n.suavizado[2] = c + 0.75f;
    return n;
}

struct Volumen {
    int rodajas, filas, columnas;
    std::vector<uint8_t> v;
    Volumen(int s, int r, int c) : rodajas(s), filas(r), columnas(c), v(size_t(s) * r * c, 0) {}
    uint8_t& at(int s, int r, int c) { return v[(size_t(s) * filas + r) * columnas + c]; }
};

// Builds a table with room for every non-zero voxel.
std::vector<NodoSuavizado> Armar(const Volumen& vol, ResultadoSuavizado* res = nullptr)
{
    int capacidad = 0;
    for (uint8_t b : vol.v)
        capacidad += b != 0;
    std::vector<NodoSuavizado> tabla(static_cast<size_t>(capacidad));
    int ctd = -1;
    QByteArray aviso;
    const ResultadoSuavizado r = ArmarTablaSuavizado(vol.v.data(), vol.rodajas, vol.filas, vol.columnas,
                                                     tabla.data(), capacidad, &ctd, &aviso);
    if (res)
        *res = r;
    tabla.resize(size_t(ctd));
    return tabla;
}

}  // namespace

using Tabla = QVector<QVector<int>>;  // nodes as (slice, row, column)

class TestSuavizado : public QObject
{
    Q_OBJECT

private slots:
    // Search on small tables: found position, or where the voxel would go.
    void busqueda_data()
    {
        QTest::addColumn<Tabla>("tabla");
        QTest::addColumn<QVector<int>>("voxel");
        QTest::addColumn<bool>("hallado");
        QTest::addColumn<int>("pos");
        const Tabla uno{{3, 4, 5}};
        QTest::newRow("vacia") << Tabla{} << QVector<int>{0, 0, 0} << false << 0;
        QTest::newRow("uno: igual") << uno << QVector<int>{3, 4, 5} << true << 0;
        QTest::newRow("uno: menor") << uno << QVector<int>{3, 4, 4} << false << 0;
        QTest::newRow("uno: mayor") << uno << QVector<int>{3, 5, 0} << false << 1;
        const Tabla borde{{0, 1499, 1499}, {1, 0, 0}};
        QTest::newRow("fila 1499 antes de rodaja 1") << borde << QVector<int>{0, 1499, 1499} << true << 0;
        QTest::newRow("rodaja 1 despues") << borde << QVector<int>{1, 0, 0} << true << 1;
        QTest::newRow("entre ambos") << borde << QVector<int>{0, 1499, 1500} << false << 1;
        // Columns past 1500 still sort by row first.
        const Tabla anchas{{0, 0, 2000}, {0, 1, 0}, {0, 1, 2100}, {954, 0, 0}, {2100, 2100, 2100}};
        QTest::newRow("columna 2000 antes de fila 1") << anchas << QVector<int>{0, 1, 0} << true << 1;
        QTest::newRow("columna 2100") << anchas << QVector<int>{0, 1, 2100} << true << 2;
        QTest::newRow("rodaja 954") << anchas << QVector<int>{954, 0, 0} << true << 3;
        QTest::newRow("ultimo") << anchas << QVector<int>{2100, 2100, 2100} << true << 4;
        QTest::newRow("mas alla del ultimo") << anchas << QVector<int>{2100, 2100, 2101} << false << 5;
        QTest::newRow("antes del primero") << anchas << QVector<int>{0, 0, 1999} << false << 0;
    }
    void busqueda()
    {
        QFETCH(Tabla, tabla);
        QFETCH(QVector<int>, voxel);
        QFETCH(bool, hallado);
        QFETCH(int, pos);
        std::vector<NodoSuavizado> nodos;
        for (const auto& v : tabla)
            nodos.push_back(Nodo(v[0], v[1], v[2]));
        int p = -7;
        QCOMPARE(BuscarNodoSuavizado(nodos.data(), int(nodos.size()), voxel[0], voxel[1], voxel[2], &p), hallado);
        QCOMPARE(p, pos);
    }

    // Every probe of random sorted tables of every size up to 40 agrees with a linear scan.
    void busqueda_contra_recorrido()
    {
        std::mt19937 azar(19);
        std::uniform_int_distribution<int> d(0, 3);
        for (int n = 0; n <= 40; ++n) {
            std::vector<NodoSuavizado> nodos;
            for (int s = 0; s < 4 && int(nodos.size()) < n; ++s)
                for (int r = 0; r < 4 && int(nodos.size()) < n; ++r)
                    for (int c = 0; c < 4 && int(nodos.size()) < n; ++c)
                        if (d(azar) != 0)
                            nodos.push_back(Nodo(s, r, c));
            const int ctd = int(nodos.size());
            for (int s = -1; s <= 4; ++s)
                for (int r = -1; r <= 4; ++r)
                    for (int c = -1; c <= 4; ++c) {
                        int esperado = 0;
                        while (esperado < ctd && (nodos[esperado].voxel[0] < s ||
                                                  (nodos[esperado].voxel[0] == s &&
                                                   (nodos[esperado].voxel[1] < r ||
                                                    (nodos[esperado].voxel[1] == r && nodos[esperado].voxel[2] < c)))))
                            ++esperado;
                        const bool existe = esperado < ctd && nodos[esperado].voxel[0] == s &&
                                            nodos[esperado].voxel[1] == r && nodos[esperado].voxel[2] == c;
                        int pos = -1;
                        QCOMPARE(BuscarNodoSuavizado(nodos.data(), ctd, s, r, c, &pos), existe);
                        QCOMPARE(pos, esperado);
                    }
        }
    }

    // A vertex takes its node's point as (x, y, z) = (column, row, slice); without a node it
    // keeps its index.
    void punto_vertice()
    {
        const NodoSuavizado nodos[2] = {Nodo(2, 3, 4), Nodo(2, 3, 9)};
        float xyz[3];
        QVERIFY(PuntoVerticeSuavizado(nodos, 2, 2, 3, 9, xyz));
        QCOMPARE(xyz[0], 9.75f);
        QCOMPARE(xyz[1], 3.5f);
        QCOMPARE(xyz[2], 2.25f);
        QVERIFY(!PuntoVerticeSuavizado(nodos, 2, 2, 3, 5, xyz));
        QCOMPARE(xyz[0], 5.0f);
        QCOMPARE(xyz[1], 3.0f);
        QCOMPARE(xyz[2], 2.0f);
        QVERIFY(!PuntoVerticeSuavizado(nullptr, 0, 7, 8, 1, xyz));
        QCOMPARE(xyz[0], 1.0f);
        QCOMPARE(xyz[2], 7.0f);
    }

    // The point of a voxel at (4, 4, 4) of a 9^3 volume, given the offsets (dz, dy, dx) of its
    // other non-zero voxels.
    void pesos_data()
    {
        using Desplazamientos = QVector<QVector<int>>;
        QTest::addColumn<Desplazamientos>("vecinos");
        QTest::addColumn<QVector<double>>("movimiento");  // (dz, dy, dx) of the point
        const double tercio = 0.97 / 3;
        QTest::newRow("solo: se queda") << Desplazamientos{} << QVector<double>{0, 0, 0};
        QTest::newRow("uno a 1 en x: se queda") << Desplazamientos{{0, 0, 1}} << QVector<double>{0, 0, 0};
        QTest::newRow("a 1 y 2 en x") << Desplazamientos{{0, 0, 1}, {0, 0, 2}} << QVector<double>{0, 0, tercio};
        QTest::newRow("a 1 y 2 en y") << Desplazamientos{{0, -1, 0}, {0, -2, 0}} << QVector<double>{0, -tercio, 0};
        QTest::newRow("a 1 y 2 en z") << Desplazamientos{{1, 0, 0}, {2, 0, 0}} << QVector<double>{tercio, 0, 0};
        QTest::newRow("simetricos: se queda") << Desplazamientos{{0, 0, 1}, {0, 0, -1}, {0, 2, 0}, {0, -2, 0}}
                                              << QVector<double>{0, 0, 0};
        QTest::newRow("a 3 no cuenta") << Desplazamientos{{0, 0, 1}, {0, 0, 3}, {3, 3, 3}} << QVector<double>{0, 0, 0};
        // dmax = 2 (the z neighbour, weight 0); the diagonal one weighs 2 - sqrt(2).
        const double w = 2 - std::sqrt(2.0);
        QTest::newRow("diagonal y z a 2")
            << Desplazamientos{{0, 1, 1}, {2, 0, 0}} << QVector<double>{0, 0.97 * w / (2 + w), 0.97 * w / (2 + w)};
        // dmax = sqrt(12) (corner); weights: self sqrt(12), x neighbour sqrt(12) - 1, corner 0.
        const double m = std::sqrt(12.0);
        QTest::newRow("esquina") << Desplazamientos{{0, 0, -1}, {2, 2, 2}}
                                 << QVector<double>{0, 0, -0.97 * (m - 1) / (2 * m - 1)};
    }
    void pesos()
    {
        using Desplazamientos = QVector<QVector<int>>;
        QFETCH(Desplazamientos, vecinos);
        QFETCH(QVector<double>, movimiento);
        Volumen vol(9, 9, 9);
        vol.at(4, 4, 4) = 1;
        for (const auto& d : vecinos)
            vol.at(4 + d[0], 4 + d[1], 4 + d[2]) = 200;
        const std::vector<NodoSuavizado> tabla = Armar(vol);
        int pos = -1;
        QVERIFY(BuscarNodoSuavizado(tabla.data(), int(tabla.size()), 4, 4, 4, &pos));
        for (int e = 0; e < 3; ++e)
            QVERIFY2(std::fabs(tabla[pos].suavizado[e] - (4 + movimiento[e])) < 1e-5,
                     qPrintable(QString("eje %1: %2").arg(e).arg(tabla[pos].suavizado[e], 0, 'f', 7)));
    }

    // Only voxels at least two voxels from every face get a node, in (slice, row, column)
    // order; a solid volume keeps them on their voxels.
    void ejes_data()
    {
        QTest::addColumn<int>("rodajas");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<int>("nodos");
        QTest::newRow("5 x 5 x 5") << 5 << 5 << 5 << 1;
        QTest::newRow("4 rodajas") << 4 << 9 << 9 << 0;
        QTest::newRow("4 filas") << 9 << 4 << 9 << 0;
        QTest::newRow("4 columnas") << 9 << 9 << 4 << 0;
        QTest::newRow("5 columnas") << 7 << 8 << 5 << 3 * 4 * 1;
        QTest::newRow("6 x 7 x 8") << 6 << 7 << 8 << 2 * 3 * 4;
        QTest::newRow("1 x 1 x 1") << 1 << 1 << 1 << 0;
        QTest::newRow("sin voxeles") << 0 << 0 << 0 << 0;
    }
    void ejes()
    {
        QFETCH(int, rodajas);
        QFETCH(int, filas);
        QFETCH(int, columnas);
        QFETCH(int, nodos);
        Volumen vol(rodajas, filas, columnas);
        std::fill(vol.v.begin(), vol.v.end(), uint8_t(1));
        const int capacidad = int(vol.v.size());
        std::vector<NodoSuavizado> tabla(static_cast<size_t>(capacidad));
        int ctd = -1;
        QCOMPARE(ArmarTablaSuavizado(vol.v.data(), rodajas, filas, columnas, tabla.data(), capacidad, &ctd, nullptr),
                 ResultadoSuavizado::Armada);
        QCOMPARE(ctd, nodos);
        const int maximo[3] = {rodajas - 3, filas - 3, columnas - 3};
        for (int i = 0; i < ctd; ++i)
            for (int e = 0; e < 3; ++e) {
                QVERIFY(tabla[i].voxel[e] >= 2 && tabla[i].voxel[e] <= maximo[e]);
                // Every neighbourhood of a solid volume is symmetric.
                QCOMPARE(tabla[i].suavizado[e], float(tabla[i].voxel[e]));
            }
        for (int i = 1; i < ctd; ++i)
            QVERIFY(VoxelAnterior(tabla[i - 1].voxel, tabla[i].voxel));
        // The nodes past the ones built are empty.
        for (int i = ctd; i < capacidad; ++i) {
            QCOMPARE(tabla[i].voxel[0], int16_t(-1));
            QCOMPARE(tabla[i].voxel[2], int16_t(-1));
            QCOMPARE(tabla[i].suavizado[1], 0.0f);
        }
    }

    // A random volume of unequal sides against a plain double-precision model of the rule:
    // the table is sorted, holds exactly the non-zero voxels away from the faces, and each
    // point matches.
    void volumen_aleatorio_contra_modelo()
    {
        Volumen vol(9, 11, 13);
        std::mt19937 azar(7);
        for (auto& b : vol.v)
            b = (azar() % 3 == 0) ? uint8_t(1 + azar() % 255) : 0;
        const std::vector<NodoSuavizado> tabla = Armar(vol);
        int esperados = 0;
        for (int s = 0; s < vol.rodajas; ++s)
            for (int r = 0; r < vol.filas; ++r)
                for (int c = 0; c < vol.columnas; ++c) {
                    const bool dentro = s >= 2 && s < vol.rodajas - 2 && r >= 2 && r < vol.filas - 2 && c >= 2 &&
                                        c < vol.columnas - 2;
                    int pos = -1;
                    const bool hallado = BuscarNodoSuavizado(tabla.data(), int(tabla.size()), s, r, c, &pos);
                    QCOMPARE(hallado, dentro && vol.at(s, r, c) != 0);
                    if (!hallado)
                        continue;
                    ++esperados;
                    double dmax = 0;
                    for (int dz = -2; dz <= 2; ++dz)
                        for (int dy = -2; dy <= 2; ++dy)
                            for (int dx = -2; dx <= 2; ++dx)
                                if (vol.at(s + dz, r + dy, c + dx))
                                    dmax = std::max(dmax, std::sqrt(double(dx * dx + dy * dy + dz * dz)));
                    double suma = 0, a[3] = {0, 0, 0};
                    for (int dz = -2; dz <= 2; ++dz)
                        for (int dy = -2; dy <= 2; ++dy)
                            for (int dx = -2; dx <= 2; ++dx)
                                if (vol.at(s + dz, r + dy, c + dx)) {
                                    const double w = dmax - std::sqrt(double(dx * dx + dy * dy + dz * dz));
                                    suma += w;
                                    a[0] += w * dz;
                                    a[1] += w * dy;
                                    a[2] += w * dx;
                                }
                    const int voxel[3] = {s, r, c};
                    for (int e = 0; e < 3; ++e) {
                        const double esperado = voxel[e] + (suma > 0 ? 0.97 * a[e] / suma : 0.0);
                        QVERIFY2(std::fabs(tabla[pos].suavizado[e] - esperado) < 1e-4,
                                 qPrintable(QString("(%1,%2,%3) eje %4").arg(s).arg(r).arg(c).arg(e)));
                    }
                }
        QCOMPARE(int(tabla.size()), esperados);
        QVERIFY(esperados > 50);
    }

    // Refusals leave an empty table and a line for the log; nothing is written past the room.
    void rechazos_data()
    {
        QTest::addColumn<int>("rodajas");
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<int>("capacidad");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("nodos");
        const int armada = int(ResultadoSuavizado::Armada);
        QTest::newRow("2147 rodajas") << 2147 << 5 << 5 << 2143 << armada << 2143;
        QTest::newRow("2148 rodajas") << 2148 << 5 << 5 << 2148 << int(ResultadoSuavizado::LadoExcesivo) << 0;
        QTest::newRow("2148 filas") << 5 << 2148 << 5 << 2148 << int(ResultadoSuavizado::LadoExcesivo) << 0;
        QTest::newRow("2148 columnas") << 5 << 5 << 2148 << 2148 << int(ResultadoSuavizado::LadoExcesivo) << 0;
        QTest::newRow("sin lugar") << 7 << 7 << 7 << 26 << int(ResultadoSuavizado::SinLugar) << 0;
        QTest::newRow("lugar justo") << 7 << 7 << 7 << 27 << armada << 27;
        QTest::newRow("sin capacidad") << 5 << 5 << 5 << 0 << int(ResultadoSuavizado::SinLugar) << 0;
    }
    void rechazos()
    {
        QFETCH(int, rodajas);
        QFETCH(int, filas);
        QFETCH(int, columnas);
        QFETCH(int, capacidad);
        QFETCH(int, resultado);
        QFETCH(int, nodos);
        // A thin bar along the long axis, so a large side stays a small volume.
        Volumen vol(rodajas, filas, columnas);
        std::fill(vol.v.begin(), vol.v.end(), uint8_t(9));
        std::vector<NodoSuavizado> tabla(size_t(capacidad), Nodo(1, 1, 1));
        int ctd = -1;
        QByteArray aviso;
        QCOMPARE(int(ArmarTablaSuavizado(vol.v.data(), rodajas, filas, columnas, tabla.data(), capacidad, &ctd,
                                         &aviso)),
                 resultado);
        QCOMPARE(ctd, nodos);
        QCOMPARE(aviso.isEmpty(), resultado == int(ResultadoSuavizado::Armada));
        for (int i = ctd; i < capacidad; ++i)
            QVERIFY(tabla[i].voxel[0] == -1 && tabla[i].voxel[1] == -1 && tabla[i].voxel[2] == -1 &&
                    tabla[i].suavizado[0] == 0.0f && tabla[i].suavizado[2] == 0.0f);
        if (ctd > 0) {
            int pos = -1;
            QVERIFY(BuscarNodoSuavizado(tabla.data(), ctd, rodajas - 3, filas - 3, columnas - 3, &pos));
            QCOMPARE(pos, ctd - 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestSuavizado)
#include "test_suavizado.moc"
