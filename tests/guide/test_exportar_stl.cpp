// The guide's STL writer and the label's glyphs in the guide's frame: files read back with the
// model reader plus an edge check, the safe replacement failing at each step, the label laid on
// a face of a box guide.
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "carpeta_prueba.h"
#include "guide/exportar_stl.h"
#include "guide/rotulo_guia.h"
#include "shell/idioma.h"
#include "tools/catalogos.h"
#include "tools/modelos_stl.h"
#include "views/volumen_textura.h"

namespace {

using V3 = std::array<float, 3>;

// Takes bytes in memory; refuses the byte at `limite` and all after it (-1: never).
class SumideroMemoria : public SumideroBytes
{
public:
    explicit SumideroMemoria(long long limite = -1) : limite_(limite) {}
    bool Escribir(const char* datos, std::size_t n) override
    {
        if (limite_ >= 0 && bytes.size() + (long long)n > limite_) {
            bytes.append(datos, int(limite_ - bytes.size()));
            return false;
        }
        bytes.append(datos, int(n));
        return true;
    }
    QByteArray bytes;

private:
    long long limite_;
};

class ProgresoGrabado : public ProgresoGuia
{
public:
    void Valor(int v) override { valores.push_back(v); }
    std::vector<int> valores;
};

// A file read back: its facets' normals and vertices.
struct Leido
{
    bool ok = false;
    std::vector<V3> normales;
    std::vector<V3> vertices;   // three per facet
    int Facetas() const { return int(vertices.size() / 3); }
};

Leido Leer(const QByteArray& b)
{
    Leido l;
    PasadaSTL cuenta;
    if (!RecorrerSTL(b.constData(), b.size(), &cuenta) || cuenta.ctd_vertices % 3 != 0)
        return l;
    l.vertices.resize(size_t(cuenta.ctd_vertices));
    l.normales.resize(size_t(cuenta.ctd_vertices / 3));
    std::vector<float> normal(size_t(cuenta.ctd_vertices));   // room for 3 per facet
    PasadaSTL p;
    p.vertice = l.vertices.empty() ? nullptr : l.vertices[0].data();
    p.normal = normal.data();
    p.capacidad = cuenta.ctd_vertices;
    l.ok = RecorrerSTL(b.constData(), b.size(), &p) && p.ctd_vertices == cuenta.ctd_vertices;
    for (size_t t = 0; t < l.normales.size(); ++t)
        l.normales[t] = {normal[3 * t], normal[3 * t + 1], normal[3 * t + 2]};
    return l;
}

// Edge check of facets [desde, hasta): every directed edge once and its reverse once (a closed,
// consistently wound shell), and the signed volume.
struct Cierre
{
    bool cerrado = false;
    double volumen = 0;
};

Cierre Cerrar(const Leido& l, int desde, int hasta)
{
    std::map<std::pair<V3, V3>, int> aristas;
    Cierre c;
    for (int t = desde; t < hasta; ++t) {
        const V3* v = &l.vertices[size_t(3 * t)];
        for (int k = 0; k < 3; ++k)
            ++aristas[{v[k], v[(k + 1) % 3]}];
        c.volumen += (double(v[0][0]) * (double(v[1][1]) * v[2][2] - double(v[1][2]) * v[2][1]) -
                      double(v[0][1]) * (double(v[1][0]) * v[2][2] - double(v[1][2]) * v[2][0]) +
                      double(v[0][2]) * (double(v[1][0]) * v[2][1] - double(v[1][1]) * v[2][0])) /
                     6.0;
    }
    c.cerrado = !aristas.empty();
    for (const auto& a : aristas) {
        const auto r = aristas.find({a.first.second, a.first.first});
        if (a.second != 1 || r == aristas.end() || r->second != 1)
            c.cerrado = false;
    }
    return c;
}

// Every facet's normal is the unit right-hand normal of its vertices (up to the file's digits).
bool NormalesConcuerdan(const Leido& l, int desde, int hasta)
{
    for (int t = desde; t < hasta; ++t) {
        const V3* v = &l.vertices[size_t(3 * t)];
        double x[3];
        const double a[3] = {v[1][0] - v[0][0], v[1][1] - v[0][1], v[1][2] - v[0][2]};
        const double b[3] = {v[2][0] - v[0][0], v[2][1] - v[0][1], v[2][2] - v[0][2]};
        x[0] = a[1] * b[2] - a[2] * b[1];
        x[1] = a[2] * b[0] - a[0] * b[2];
        x[2] = a[0] * b[1] - a[1] * b[0];
        const double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        for (int e = 0; e < 3; ++e)
            if (std::abs(x[e] / n - l.normales[size_t(t)][e]) > 0.011)
                return false;
    }
    return true;
}

// Outward triangles of the lattice box [lo, hi] (x column, y row, z slice), two per face.
std::vector<std::array<V3, 3>> CajaExterior(const float lo[3], const float hi[3])
{
    std::vector<std::array<V3, 3>> t;
    for (int a = 0; a < 3; ++a)
        for (int lado = 0; lado < 2; ++lado) {
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            V3 q[4];
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                q[k][a] = lado ? hi[a] : lo[a];
                q[k][b] = uv[k][0] ? hi[b] : lo[b];
                q[k][c] = uv[k][1] ? hi[c] : lo[c];
            }
            // (b, c) counter-clockwise faces +a.
            if (lado)
                t.push_back({q[0], q[1], q[2]}), t.push_back({q[0], q[2], q[3]});
            else
                t.push_back({q[0], q[2], q[1]}), t.push_back({q[0], q[3], q[2]});
        }
    return t;
}

// The surface of triangles given as written (x, y, z, in writing order), each with its own
// three vertices.
SuperficieGuia Superficie(const std::vector<std::array<V3, 3>>& escritos)
{
    SuperficieGuia m;
    for (const auto& e : escritos) {
        const int32_t n = int32_t(m.vertices.size());
        for (const V3& v : e)
            m.vertices.push_back(v);
        m.triangulos.push_back({n, n + 1, n + 2});
    }
    return m;
}

EntradaSTL Entrada(const SuperficieGuia& m, float mm = 1.0f)
{
    EntradaSTL e;
    e.superficie = &m;
    e.tamano_voxel_mm = mm;
    e.cabecera = "solid prueba";
    return e;
}

QByteArray Escribir(const EntradaSTL& e, ResultadoSTL* r = nullptr, ProgresoGuia* p = nullptr)
{
    SumideroMemoria s;
    if (!EscribirSTL(e, s, p, r))
        return {};
    return s.bytes;
}

struct Glifos
{
    std::unique_ptr<float[][MAX_VERTICES_DIGITO][3]> v{new float[CTD_DIGITOS][MAX_VERTICES_DIGITO][3]};
    int ctd[CTD_DIGITOS] = {};
    bool ok = false;
    Glifos() { ok = LeerGlifosDigitos(QStringLiteral(":/recursos/stl/"), v.get(), ctd) == CTD_DIGITOS; }
};

// A real project's frame: the box and scale the volume load gives for these counts.
struct Marco
{
    int C = 120, F = 100, S = 80;
    float mm = 0.3f;
    float escala_mm = 1.0f;
    MarcoVoxelMundo m;
    Marco()
    {
        const float tamano[3] = {mm, mm, mm};
        float t = 0;
        bool supuesto = false;
        CajaVolumen(F, C, S, tamano, false, m.caja_volumen, &escala_mm, &t, &supuesto);
    }
    void Mundo(const int voxel[3], float p[3]) const { VoxelAMundo(m, voxel, C, F, S, p); }
    // The label `texto` on the plane of three voxels, with this frame and the glyphs.
    EntradaRotulo Rotulo(const Glifos& g, const char* texto, const int voxeles[3][3]) const
    {
        EntradaRotulo er;
        er.rotulo = texto;
        for (int k = 0; k < 3; ++k)
            Mundo(voxeles[k], er.plano[k]);
        er.escala_mm = escala_mm;
        er.vertices_digitos = g.v.get();
        er.ctd_vertices_digitos = g.ctd;
        er.marco = m;
        er.columnas = C;
        er.filas = F;
        er.rodajas = S;
        return er;
    }
};

} // namespace

class TestExportarSTL : public QObject
{
    Q_OBJECT

private slots:
    // A closed outward box comes back closed and outward, its volume the voxel volume times the
    // voxel size cubed, every normal the unit normal of its winding. Lines end in LF only.
    void cajaCerrada()
    {
        const float lo[3] = {3, 4, 5}, hi[3] = {4, 5, 6};
        const SuperficieGuia m = Superficie(CajaExterior(lo, hi));
        QCOMPARE(m.CtdTriangulos(), 12);
        ProgresoGrabado progreso;
        ResultadoSTL r;
        const QByteArray b = Escribir(Entrada(m, 0.5f), &r, &progreso);
        QCOMPARE(r.facetas_guia, 12);
        QVERIFY(!b.contains('\r'));
        QVERIFY(b.startsWith("solid prueba\n"));
        QVERIFY(b.endsWith("\n  endfacet\nendsolid vcg\n"));

        const Leido l = Leer(b);
        QVERIFY(l.ok);
        QCOMPARE(l.Facetas(), 12);
        const Cierre c = Cerrar(l, 0, 12);
        QVERIFY(c.cerrado);
        QVERIFY(std::abs(c.volumen - 0.125) < 1e-6);
        QVERIFY(NormalesConcuerdan(l, 0, 12));
        // Progress rises from 1 and reaches 100 once the file is written.
        QVERIFY(!progreso.valores.empty());
        QCOMPARE(progreso.valores.front(), 1);
        QCOMPARE(progreso.valores.back(), 100);
        QVERIFY(std::is_sorted(progreso.valores.begin(), progreso.valores.end()));
        QVERIFY(progreso.valores.end()[-2] < 100);
        // The same bytes in memory, and the same progress; none without a triangle.
        ProgresoGrabado en_memoria;
        QCOMPARE(BytesSTL(Entrada(m, 0.5f), &en_memoria), b);
        QVERIFY(en_memoria.valores == progreso.valores);
        const SuperficieGuia ninguna;
        QVERIFY(BytesSTL(Entrada(ninguna)).isEmpty());
    }

    // A vertex between voxels is written as it stands, times the voxel size, its three
    // vertices in the stored order.
    void posicion()
    {
        SuperficieGuia m;
        m.vertices = {{30.4f, 20.3f, 10.2f}, {31, 20, 10}, {30, 21, 10}};
        m.triangulos = {{1, 2, 0}};
        const Leido l = Leer(Escribir(Entrada(m, 0.5f)));
        QVERIFY(l.ok);
        QCOMPARE(l.Facetas(), 1);
        const float esperado[3] = {15.2f, 10.15f, 5.1f};
        for (int k = 0; k < 3; ++k)
            QVERIFY2(std::abs(l.vertices[2][size_t(k)] - esperado[k]) < 2e-5f,
                     qPrintable(QString::number(l.vertices[2][size_t(k)])));
        QCOMPARE(l.vertices[0][0], 15.5f);
    }

    // The written normal: unit, of the winding; a component of 0.005 is written 0; a facet of
    // no area 0 0 0.
    void normales_data()
    {
        QTest::addColumn<QVector<float>>("puntos");   // (x, y, z) of the three vertices in order
        QTest::addColumn<QVector<float>>("esperado");
        QTest::newRow("slice plane") << QVector<float>{0, 0, 5, 2, 0, 5, 0, 2, 5} << QVector<float>{0, 0, 1};
        // (0,0,0), (1,0,-0.005), (0,1,0): normal (0.005, 0, 1) unit.
        QTest::newRow("small x component")
            << QVector<float>{0, 0, 5, 1, 0, 4.995f, 0, 1, 5} << QVector<float>{0, 0, 1};
        QTest::newRow("no area") << QVector<float>{0, 0, 5, 1, 0, 5, 2, 0, 5} << QVector<float>{0, 0, 0};
    }
    void normales()
    {
        QFETCH(QVector<float>, puntos);
        QFETCH(QVector<float>, esperado);
        SuperficieGuia m;
        for (int k = 0; k < 3; ++k)
            m.vertices.push_back({puntos[3 * k], puntos[3 * k + 1], puntos[3 * k + 2]});
        m.triangulos = {{0, 1, 2}};
        const QByteArray b = Escribir(Entrada(m));
        QVERIFY(!b.contains("nan"));
        const Leido l = Leer(b);
        QVERIFY(l.ok);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(std::abs(l.normales[0][size_t(k)] - esperado[k]) < 1e-4f,
                     qPrintable(QString::number(l.normales[0][size_t(k)])));
    }

    // A triangle indexing outside the vertices is skipped; no surface writes no facet.
    void cuentas()
    {
        const float lo[3] = {3, 4, 5}, hi[3] = {4, 5, 6};
        SuperficieGuia m = Superficie(CajaExterior(lo, hi));
        m.triangulos[4][1] = int32_t(m.vertices.size());
        m.triangulos[5][2] = -1;
        ResultadoSTL r;
        const Leido l = Leer(Escribir(Entrada(m), &r));
        QVERIFY(l.ok);
        QCOMPARE(r.facetas_guia, 10);
        QCOMPARE(l.Facetas(), 10);
        EntradaSTL e;
        e.cabecera = "solid prueba";
        QCOMPARE(TriangulosSTL(e), 0);
        QCOMPARE(Leer(Escribir(e, &r)).Facetas(), 0);
    }

    // The first line in both languages begins with lowercase "solid"; the last is "endsolid vcg".
    void cabecera_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QByteArray>("primera");
        QTest::newRow("Spanish") << ":/recursos/idiomas/castellano.txt" << QByteArray("solid STL generado por Dentivox");
        QTest::newRow("English") << ":/recursos/idiomas/english.txt" << QByteArray("solid STL created by Dentivox");
    }
    void cabecera()
    {
        QFETCH(QString, tabla);
        QFETCH(QByteArray, primera);
        std::vector<QString> textos(400);
        QVERIFY(CargarTablaIdioma(tabla, textos.data(), int(textos.size())) > 213);
        SuperficieGuia m;
        m.vertices = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}};
        m.triangulos = {{0, 1, 2}};
        EntradaSTL e = Entrada(m);
        e.cabecera = CabeceraSTL(textos[213].toLocal8Bit());
        const QByteArray b = Escribir(e);
        QVERIFY(b.startsWith(primera + "\n  facet normal "));
        QVERIFY(b.endsWith("  endfacet\nendsolid vcg\n"));
        QVERIFY(!b.contains('\r'));
        QCOMPARE(CabeceraSTL("STL\r\n"), QByteArray("solid STL  "));
    }

    // A sink that refuses the byte at any offset ends the write with false.
    void sumideroFalla()
    {
        const float lo[3] = {3, 4, 5}, hi[3] = {4, 5, 6};
        const SuperficieGuia m = Superficie(CajaExterior(lo, hi));
        const QByteArray todo = Escribir(Entrada(m));
        QVERIFY(todo.size() > 1000);
        for (int limite = 0; limite < todo.size(); ++limite) {
            SumideroMemoria s(limite);
            QVERIFY2(!EscribirSTL(Entrada(m), s), qPrintable(QString::number(limite)));
            QCOMPARE(s.bytes, todo.left(limite));
        }
        SumideroMemoria s(todo.size());
        QVERIFY(EscribirSTL(Entrada(m), s));
    }

    // The file replaced through a temporary file: any failure before the rename leaves the old
    // file as it was, and every failure leaves no temporary file; no triangle leaves the file
    // untouched.
    void grabacion_data()
    {
        QTest::addColumn<int>("punto");
        QTest::addColumn<long long>("tras");
        QTest::addColumn<bool>("vacia");
        QTest::addColumn<bool>("ok");
        QTest::newRow("written") << int(FalloGrabacion::NINGUNO) << 0LL << false << true;
        QTest::newRow("no triangles") << int(FalloGrabacion::NINGUNO) << 0LL << true << true;
        QTest::newRow("create") << int(FalloGrabacion::CREAR) << 0LL << false << false;
        QTest::newRow("first byte") << int(FalloGrabacion::ESCRITURA) << 0LL << false << false;
        QTest::newRow("byte 1") << int(FalloGrabacion::ESCRITURA) << 1LL << false << false;
        QTest::newRow("byte 700") << int(FalloGrabacion::ESCRITURA) << 700LL << false << false;
        QTest::newRow("last byte") << int(FalloGrabacion::ESCRITURA) << -1LL << false << false;
        QTest::newRow("flush") << int(FalloGrabacion::VOLCADO) << 0LL << false << false;
        QTest::newRow("rename") << int(FalloGrabacion::RENOMBRE) << 0LL << false << false;
        // The new file is in place, but its folder's entry is not known to be on the disk.
        QTest::newRow("folder sync") << int(FalloGrabacion::SINCRONIZADO_CARPETA) << 0LL << false << false;
    }
    void grabacion()
    {
        QFETCH(int, punto);
        QFETCH(long long, tras);
        QFETCH(bool, vacia);
        QFETCH(bool, ok);
        CarpetaPrueba dir;
        const QByteArray viejo = "solid vieja\nendsolid vcg\n";
        const QByteArray ruta = QFile::encodeName(dir.escribir(QStringLiteral("guia_quirurgica.stl"), viejo));
        QVERIFY(!ruta.isEmpty());
        const float lo[3] = {3, 4, 5}, hi[3] = {4, 5, 6};
        const SuperficieGuia m = Superficie(CajaExterior(lo, hi));
        EntradaSTL e = Entrada(m);
        const QByteArray nuevo = Escribir(e);
        const SuperficieGuia ninguna;
        if (vacia)
            e.superficie = &ninguna;
        FalloGrabacion f;
        f.punto = FalloGrabacion::Punto(punto);
        f.tras_bytes = tras < 0 ? nuevo.size() - 1 : tras;
        QCOMPARE(GrabarArchivoSTL(ruta, e, nullptr, nullptr, &f), ok);
        const bool renombrado = ok || f.punto == FalloGrabacion::SINCRONIZADO_CARPETA;
        QCOMPARE(dir.leer(QStringLiteral("guia_quirurgica.stl")), renombrado && !vacia ? nuevo : viejo);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("guia_quirurgica.stl.tmp"))));
    }

    // The label "0042" and others on a face of a box guide, in a real project's frame: guide
    // facets, then each glyph a closed outward shell starting 1.75 glyph units after the
    // previous one along u from P2, standing along n from 0.005 world units inside the face,
    // 2.41 mm tall at scale 1. Bad planes and scales give the guide alone and a log line.
    void rotulo_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<float>("escala");
        QTest::addColumn<bool>("arriba");   // top face (n up) or bottom face (n down)
        QTest::addColumn<int>("plano");     // 0 good, 1 collinear, 2 coincident
        QTest::addColumn<int>("resultado");
        const int ok = int(ResultadoRotulo::Colocado);
        QTest::newRow("0042 top") << QByteArray("0042") << 1.0f << true << 0 << ok;
        QTest::newRow("0042 bottom") << QByteArray("0042") << 1.0f << false << 0 << ok;
        QTest::newRow("two digits") << QByteArray("42") << 1.0f << true << 0 << ok;
        QTest::newRow("scale 0.50") << QByteArray("0042") << 0.5f << true << 0 << ok;
        QTest::newRow("collinear") << QByteArray("0042") << 1.0f << true << 1 << int(ResultadoRotulo::PlanoInvalido);
        QTest::newRow("coincident") << QByteArray("0042") << 1.0f << true << 2 << int(ResultadoRotulo::PlanoInvalido);
        QTest::newRow("scale 0") << QByteArray("0042") << 0.0f << true << 0 << int(ResultadoRotulo::EscalaInvalida);
        QTest::newRow("scale nan") << QByteArray("0042") << std::nanf("") << true << 0
                                   << int(ResultadoRotulo::EscalaInvalida);
    }
    void rotulo()
    {
        QFETCH(QByteArray, texto);
        QFETCH(float, escala);
        QFETCH(bool, arriba);
        QFETCH(int, plano);
        QFETCH(int, resultado);
        const Glifos g;
        QVERIFY(g.ok);
        const Marco marco;

        // The guide: a lattice box over columns 20..100, rows 20..80, slices 10..70.
        const float lo[3] = {20, 20, 10}, hi[3] = {100, 80, 70};
        const SuperficieGuia m = Superficie(CajaExterior(lo, hi));
        // Label points on the face: text along +columns; n outward (+z on top, -z below).
        const int s = arriba ? 70 : 10;
        int voxeles[3][3] = {{40, 50, s}, {60, 50, s}, {40, arriba ? 40 : 60, s}};
        if (plano == 1)
            std::copy(voxeles[0], voxeles[0] + 3, voxeles[2]), voxeles[2][0] = 80;
        if (plano == 2)
            std::copy(voxeles[0], voxeles[0] + 3, voxeles[1]);
        EntradaRotulo er = marco.Rotulo(g, texto.constData(), voxeles);
        er.escala_rotulo = escala;
        std::vector<V3> vertices;
        QByteArray aviso;
        QCOMPARE(int(VerticesRotuloGuia(er, &vertices, &aviso)), resultado);
        QCOMPARE(aviso.isEmpty(), resultado == int(ResultadoRotulo::Colocado));

        EntradaSTL e = Entrada(m, marco.mm);
        e.rotulo = vertices.data();
        e.ctd_rotulo = int(vertices.size());
        ResultadoSTL r;
        const Leido l = Leer(Escribir(e, &r));
        QVERIFY(l.ok);
        int esperadas = 0;
        for (const char c : texto)
            esperadas += g.ctd[c - '0'] / 3;
        if (resultado != int(ResultadoRotulo::Colocado))
            esperadas = 0;
        QCOMPARE(r.facetas_rotulo, esperadas);
        QCOMPARE(l.Facetas(), 12 + esperadas);
        if (texto == "0042" && esperadas)
            QCOMPARE(esperadas, 592);
        if (!esperadas)
            return;

        // P2 in the file's frame; u = +x, up = +y on top and -y below, n = +z on top, -z below.
        const float P2[3] = {voxeles[2][0] * marco.mm, voxeles[2][1] * marco.mm, voxeles[2][2] * marco.mm};
        const float arr = arriba ? 1.0f : -1.0f;
        int t0 = 12;
        for (int k = 0; k < texto.size(); ++k) {
            const int d = texto[k] - '0';
            const int n = g.ctd[d] / 3;
            const Cierre c = Cerrar(l, t0, t0 + n);
            QVERIFY2(c.cerrado, qPrintable(QString::number(k)));
            QVERIFY(c.volumen > 0);
            QVERIFY(NormalesConcuerdan(l, t0, t0 + n));
            float gx = 1e9f, xmin = 1e9f, ymin = 1e9f, ymax = -1e9f, nmin = 1e9f, nmax = -1e9f;
            for (int i = 0; i < g.ctd[d]; ++i)
                gx = std::min(gx, g.v[d][i][0]);
            for (int i = 3 * t0; i < 3 * (t0 + n); ++i) {
                const V3& v = l.vertices[size_t(i)];
                xmin = std::min(xmin, v[0] - P2[0]);
                ymin = std::min(ymin, arr * (v[1] - P2[1]));
                ymax = std::max(ymax, arr * (v[1] - P2[1]));
                nmin = std::min(nmin, arr * (v[2] - P2[2]));
                nmax = std::max(nmax, arr * (v[2] - P2[2]));
            }
            const float origen = (1.75f * k + gx) * escala;
            QVERIFY2(std::abs(xmin - origen) <= 0.02f * origen + 0.01f, qPrintable(QString::number(xmin)));
            QVERIFY2(std::abs((ymax - ymin) - 2.41f * escala) <= 0.02f * 2.41f * escala,
                     qPrintable(QString::number(ymax - ymin)));
            // The glyph stands out along n from just inside the face.
            const float hundido = HUNDIMIENTO_ROTULO / marco.escala_mm;
            QVERIFY2(std::abs(nmin + hundido) < 0.01f, qPrintable(QString::number(nmin)));
            QVERIFY(std::abs(nmax - (escala - hundido)) < 0.02f * escala);
            t0 += n;
        }
    }

    // With coupling angles, rotacion_volumen and centro_escena: the plane points come back on
    // their voxels, and the label is the same as with centro_escena 0.
    void rotuloMarcoGirado()
    {
        const Glifos g;
        QVERIFY(g.ok);
        Marco marco;
        marco.m.transformacion_acople.punto_a[0] = 0.1f;
        marco.m.transformacion_acople.punto_a[2] = -0.05f;
        marco.m.transformacion_acople.punto_b[1] = 0.07f;
        marco.m.transformacion_acople.angulos[0] = 12.0f;
        marco.m.transformacion_acople.angulos[1] = -7.0f;
        marco.m.transformacion_acople.angulos[2] = 25.0f;
        marco.m.rotacion_volumen[0] = 0.2f;
        marco.m.rotacion_volumen[1] = -0.1f;
        marco.m.rotacion_volumen[2] = 0.3f;
        const int voxeles[3][3] = {{40, 50, 70}, {60, 50, 70}, {40, 40, 70}};
        EntradaRotulo er = marco.Rotulo(g, "0042", voxeles);   // placed with centro_escena 0
        for (int k = 0; k < 3; ++k) {
            float t[3], v[3];
            MundoACoordenadasCaja(er.marco, er.plano[k], t);
            CajaACoordenadasGuia(t, marco.C, marco.F, marco.S, v);
            for (int e = 0; e < 3; ++e)
                QVERIFY2(std::abs(v[e] - voxeles[k][e]) < 0.01f, qPrintable(QString::number(v[e])));
        }
        std::vector<V3> sin_centro, con_centro;
        QByteArray aviso;
        QCOMPARE(VerticesRotuloGuia(er, &sin_centro, &aviso), ResultadoRotulo::Colocado);
        er.marco.centro_escena[0] = 0.3f;
        er.marco.centro_escena[1] = -0.2f;
        er.marco.centro_escena[2] = 0.1f;
        QCOMPARE(VerticesRotuloGuia(er, &con_centro, &aviso), ResultadoRotulo::Colocado);
        QCOMPARE(int(sin_centro.size()), 3 * 592);
        QVERIFY(sin_centro == con_centro);
        // Every glyph still stands out of the face (slice 70, n = +z in the guide's frame).
        float zmin = 1e9f;
        for (const V3& v : sin_centro)
            zmin = std::min(zmin, v[2]);
        QVERIFY(zmin > 69.0f && zmin < 70.0f);
    }
};

QTEST_GUILESS_MAIN(TestExportarSTL)
#include "test_exportar_stl.moc"
