// The ASCII STL reader, the model table loaders and the compiled-in models.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "carpeta_prueba.h"
#include "tools/catalogos.h"
#include "tools/modelos_stl.h"

namespace {

const float kEscala = 0.0125f;  // normalised units per mm of the tests
const QString kRecursos = QStringLiteral(":/recursos/stl/");

// A facet in the written form; `normal` and the vertex lines verbatim.
QByteArray Faceta(const char* normal, const char* a, const char* b, const char* c)
{
    return QByteArray("facet normal ") + normal + "\n outer loop\n  vertex " + a + "\n  vertex " + b +
           "\n  vertex " + c + "\n endloop\nendfacet\n";
}

const QByteArray kDosFacetas = "solid dos\n" + Faceta("0 0 1", "0 0 0", "2 0 0", "0 4 0") +
                               Faceta("0 0 -1", "0 0 6", "0 4 6", "2 0 6") + "endsolid dos\n";

struct Extension {
    float minimo[3];
    float maximo[3];
};

Extension ExtensionVertices(const float* v, int n)
{
    Extension e = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (int k = 0; k < n; ++k)
        for (int a = 0; a < 3; ++a) {
            e.minimo[a] = std::min(e.minimo[a], v[3 * k + a]);
            e.maximo[a] = std::max(e.maximo[a], v[3 * k + a]);
        }
    return e;
}

// Every edge of the mesh is used once in each direction: the mesh is closed and consistently oriented.
bool MallaCerrada(const float* v, int n)
{
    std::map<std::array<float, 6>, int> aristas;
    for (int t = 0; t < n / 3; ++t)
        for (int e = 0; e < 3; ++e) {
            const float* p = v + 9 * t + 3 * e;
            const float* q = v + 9 * t + 3 * ((e + 1) % 3);
            ++aristas[{p[0], p[1], p[2], q[0], q[1], q[2]}];
        }
    for (const auto& [a, veces] : aristas) {
        const auto inversa = aristas.find({a[3], a[4], a[5], a[0], a[1], a[2]});
        if (veces != 1 || inversa == aristas.end() || inversa->second != 1)
            return false;
    }
    return true;
}

// The unit normal of triangle t from its winding.
std::array<float, 3> NormalGeometrica(const float* v, int t)
{
    const float* a = v + 9 * t;
    const float u[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
    const float w[3] = {a[6] - a[0], a[7] - a[1], a[8] - a[2]};
    std::array<float, 3> n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const float m = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& x : n)
        x /= m;
    return n;
}

// Every triangle's winding agrees with its stored normal (the model is lit from outside).
bool NormalesCoinciden(const ModeloSTL& m)
{
    for (int t = 0; t < m.ctd_vertices / 3; ++t) {
        const auto g = NormalGeometrica(m.vertice, t);
        const float* n = m.normal + 3 * t;
        if (g[0] * n[0] + g[1] * n[1] + g[2] * n[2] < 0.99f)
            return false;
    }
    return true;
}

FilaTablaImplantes* TablaImplantes()
{
    static FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES];
    static bool leida = false;
    if (!leida) {
        LeerCatalogoImplantes(kRecursos + QStringLiteral("Tabla_Implantes.txt"), tabla);
        leida = true;
    }
    return tabla;
}

FilaTablaClips* TablaClips()
{
    static FilaTablaClips tabla[CTD_FILAS_CLIPS];
    static bool leida = false;
    if (!leida) {
        LeerCatalogoClips(kRecursos + QStringLiteral("Tabla_Clips.txt"), tabla);
        leida = true;
    }
    return tabla;
}

// The model table as the workspace holds it.
struct Tabla {
    ModeloSTL stl[CTD_MODELOS_STL];
    int ctd_stls = 0;
    int modelo_buje[3] = {-1, -1, -1};
    int modelo_buje_clip = -1;
    int modelo_pilar[3] = {-1, -1, -1};

    // Fills the table up to `n` entries with a small model.
    void Llenar(int n, const QString& ruta)
    {
        while (ctd_stls < n) {
            CajaSTL caja;
            QVERIFY(CargarModeloSTL(ruta, kEscala, &caja, CENTRAR_XYZ, false, &stl[ctd_stls]));
            ++ctd_stls;
        }
    }
};

} // namespace

class TestModelosSTL : public QObject
{
    Q_OBJECT

    CarpetaPrueba dir;  // the current directory: the log file goes here

    static QByteArray LeerRecurso(const QString& nombre)
    {
        QFile f(kRecursos + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }

    // The grammar: what is accepted, what is rejected, and the vertex count.
    void gramatica_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<int>("vertices");

        const QByteArray f = Faceta("0 0 1", "0 0 0", "1 0 0", "0 1 0");
        QTest::newRow("solid and endsolid only") << QByteArray("solid vacio\nendsolid vacio\n") << true << 0;
        QTest::newRow("two facets") << kDosFacetas << true << 6;
        QTest::newRow("CR LF line ends") << QByteArray(kDosFacetas).replace("\n", "\r\n") << true << 6;
        QTest::newRow("no final line end") << QByteArray("solid a\n" + f + "endsolid") << true << 3;
        QTest::newRow("words anywhere in the line")
            << QByteArray("  solid x\n\tfacet normal 0 0 1\n\t\tmy outer loop!\n v 0 0 0\n v 1 0 0\n v 0 1 0\n"
                          "  --endloop--\n  xendfacetx\n  xx endsolid\n")
            << true << 3;
        QTest::newRow("any line in a facet's place is a facet line")
            << QByteArray("solid a\nhola\n outer loop\n1\n2\n3\nendloop\nendfacet\nendsolid\n") << true << 3;
        QTest::newRow("text after endsolid is not read") << QByteArray("solid a\n" + f + "endsolid\ngarbage\n")
                                                         << true << 3;
        QTest::newRow("first line without solid") << QByteArray("sol id\n" + f + "endsolid\n") << false << 0;
        QTest::newRow("empty text") << QByteArray() << false << 0;
        QTest::newRow("missing outer loop")
            << QByteArray("solid a\n" + f + QByteArray(f).replace("outer loop", "outer") + "endsolid\n") << false
            << 0;
        QTest::newRow("missing endloop") << QByteArray("solid a\n" + QByteArray(f).replace("endloop", "end")
                                                       + "endsolid\n")
                                         << false << 0;
        QTest::newRow("last facet lacks endfacet")
            << QByteArray("solid a\n" + f + QByteArray(f).replace("endfacet\n", "") + "endsolid\n") << false << 0;
        QTest::newRow("file ends before endsolid") << QByteArray("solid a\n" + f) << false << 0;
        QTest::newRow("four vertex lines") << QByteArray("solid a\n" + QByteArray(f).replace(" endloop",
                                                                                             "  vertex 0 0 0\n endloop")
                                                         + "endsolid\n")
                                           << false << 0;
    }
    void gramatica()
    {
        QFETCH(QByteArray, texto);
        QFETCH(bool, aceptado);
        QFETCH(int, vertices);
        PasadaSTL cuenta;
        QCOMPARE(RecorrerSTL(texto.constData(), texto.size(), &cuenta), aceptado);
        if (aceptado)
            QCOMPARE(cuenta.ctd_vertices, vertices);
    }

    // Numbers in the "%f" forms; a line short of numbers keeps the previous vertex's values.
    void valores_data()
    {
        QTest::addColumn<QByteArray>("linea");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<float>("z");
        QTest::newRow("decimal") << QByteArray("vertex 1.5 -2.25 3") << 1.5f << -2.25f << 3.0f;
        QTest::newRow("exponent and signs") << QByteArray("  vertex +1.5e1 -2.5E-1 .5") << 15.0f << -0.25f << 0.5f;
        QTest::newRow("tabs and trailing text") << QByteArray("\tvertex\t1\t2\t3 fin") << 1.0f << 2.0f << 3.0f;
        QTest::newRow("two numbers") << QByteArray("vertex 7 8") << 7.0f << 8.0f << 30.0f;
        QTest::newRow("stops at the first non-number") << QByteArray("vertex 7 x 9") << 7.0f << 20.0f << 30.0f;
        QTest::newRow("no numbers") << QByteArray("vertex") << 10.0f << 20.0f << 30.0f;
        QTest::newRow("decimal comma") << QByteArray("vertex 1,5 2 3") << 1.0f << 20.0f << 30.0f;
    }
    void valores()
    {
        QFETCH(QByteArray, linea);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(float, z);
        const QByteArray texto = "solid a\nfacet normal 0 0 1\n outer loop\n vertex 0 0 0\n vertex 10 20 30\n" +
                                 linea + "\n endloop\n endfacet\nendsolid\n";
        float v[9] = {};
        PasadaSTL pasada;
        pasada.vertice = v;
        pasada.capacidad = 3;
        QVERIFY(RecorrerSTL(texto.constData(), texto.size(), &pasada));
        QCOMPARE(v[6], x);
        QCOMPARE(v[7], y);
        QCOMPARE(v[8], z);
    }

    // The reading pass: scaled vertices in file order, normals as written, the box as written,
    // and nothing stored past the capacity.
    void lectura()
    {
        float v[18] = {};
        float n[6] = {};
        CajaSTL caja;
        PasadaSTL pasada;
        pasada.escala = 0.5f;
        pasada.vertice = v;
        pasada.normal = n;
        pasada.capacidad = 6;
        pasada.caja = &caja;
        QVERIFY(RecorrerSTL(kDosFacetas.constData(), kDosFacetas.size(), &pasada));
        QCOMPARE(pasada.ctd_vertices, 6);
        const float esperados[18] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 1, 0, 3};
        for (int i = 0; i < 18; ++i)
            QCOMPARE(v[i], esperados[i]);
        const float normales[6] = {0, 0, 1, 0, 0, -1};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(n[i], normales[i]);
        QCOMPARE(caja.minimo[2], 0.0f);
        QCOMPARE(caja.maximo[1], 4.0f);
        QCOMPARE(caja.maximo[2], 6.0f);

        // A capacity of one triangle keeps the second out of the arrays (sanitizers watch).
        auto v3 = std::make_unique<float[]>(9);
        auto n3 = std::make_unique<float[]>(3);
        PasadaSTL corta;
        corta.vertice = v3.get();
        corta.normal = n3.get();
        corta.capacidad = 3;
        QVERIFY(RecorrerSTL(kDosFacetas.constData(), kDosFacetas.size(), &corta));
        QCOMPARE(corta.ctd_vertices, 6);
        QCOMPARE(v3[8], 0.0f);
        QCOMPARE(n3[2], 1.0f);
    }

    // Centring on the box and mirroring: z negated, normals' z negated, winding reversed so
    // that the winding still agrees with the normal.
    void centradoYEspejo()
    {
        const QString ruta = dir.escribir(QStringLiteral("dos.stl"), kDosFacetas);
        ModeloSTL recto, espejo;
        CajaSTL c1, c2;
        QVERIFY(CargarModeloSTL(ruta, 0.5f, &c1, CENTRAR_XYZ, false, &recto));
        QVERIFY(CargarModeloSTL(ruta, 0.5f, &c2, CENTRAR_XYZ, true, &espejo));
        QCOMPARE(recto.ctd_vertices, 6);
        QCOMPARE(espejo.ctd_vertices, 6);
        const Extension e = ExtensionVertices(recto.vertice, 6);
        // Box x 0..2, y 0..4, z 0..6 in mm: centred to half of each span, times 0.5.
        QCOMPARE(e.minimo[0], -0.5f);
        QCOMPARE(e.maximo[1], 1.0f);
        QCOMPARE(e.minimo[2], -1.5f);
        QCOMPARE(e.maximo[2], 1.5f);
        for (int t = 0; t < 2; ++t) {
            const float* r = recto.vertice + 9 * t;
            const float* m = espejo.vertice + 9 * t;
            const int orden[3] = {0, 2, 1};
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(m[3 * k], r[3 * orden[k]]);
                QCOMPARE(m[3 * k + 1], r[3 * orden[k] + 1]);
                QCOMPARE(m[3 * k + 2], -r[3 * orden[k] + 2]);
            }
            QCOMPARE(espejo.normal[3 * t + 2], -recto.normal[3 * t + 2]);
            const auto g = NormalGeometrica(espejo.vertice, t);
            QCOMPARE(g[2], espejo.normal[3 * t + 2]);
        }

        // Centring on z only leaves x and y as written, scaled.
        ModeloSTL solo_z;
        CajaSTL c3;
        QVERIFY(CargarModeloSTL(ruta, 0.5f, &c3, CENTRAR_Z, false, &solo_z));
        QCOMPARE(solo_z.vertice[3], 1.0f);
        QCOMPARE(solo_z.vertice[7], 2.0f);
        QCOMPARE(solo_z.vertice[2], -1.5f);
    }

    // A rejected model leaves the entry as it was; a zero-vertex model is a valid entry.
    void rechazoYVacio()
    {
        const QString buena = dir.escribir(QStringLiteral("buena.stl"), kDosFacetas);
        const QString sin_fin = dir.escribir(QStringLiteral("sin_fin.stl"),
                                         QByteArray(kDosFacetas).replace("endfacet\nendsolid", "endsolid"));
        const QString vacia = dir.escribir(QStringLiteral("vacia.stl"), "solid v\nendsolid v\n");
        ModeloSTL m;
        CajaSTL caja;
        QVERIFY(CargarModeloSTL(buena, 1.0f, &caja, CENTRAR_XYZ, false, &m));
        const float* antes = m.vertice;
        CajaSTL caja2;
        QVERIFY(!CargarModeloSTL(sin_fin, 1.0f, &caja2, CENTRAR_XYZ, false, &m));
        QVERIFY(!CargarModeloSTL(dir.filePath(QStringLiteral("no_existe.stl")), 1.0f, &caja2, CENTRAR_XYZ, false,
                                 &m));
        QCOMPARE(m.vertice, antes);
        QCOMPARE(m.ctd_vertices, 6);
        CajaSTL caja3;
        QVERIFY(CargarModeloSTL(vacia, 1.0f, &caja3, CENTRAR_XYZ, true, &m));
        QCOMPARE(m.ctd_vertices, 0);
        QVERIFY(m.vertice == nullptr);
    }

    // Catalogue row 0 ("3,3X8.stl", z 0.2 .. 8.2) centred: lower jaw z -4..4 mm; upper jaw
    // the same vertices with z negated and the winding reversed.
    void implanteInferiorYSuperior()
    {
        Tabla t;
        RegistroImplante inferior, superior;
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &inferior, 0, 'I', kEscala);
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &superior, 0, 'S', kEscala);
        QCOMPARE(t.ctd_stls, 2);
        QCOMPARE(inferior.modelo_stl, 0);
        QCOMPARE(superior.modelo_stl, 1);
        const ModeloSTL& a = t.stl[0];
        const ModeloSTL& b = t.stl[1];
        QCOMPARE(a.ctd_vertices, b.ctd_vertices);
        const Extension e = ExtensionVertices(a.vertice, a.ctd_vertices);
        QVERIFY(std::fabs(e.minimo[2] + 4 * kEscala) < 1e-6f);
        QVERIFY(std::fabs(e.maximo[2] - 4 * kEscala) < 1e-6f);
        QVERIFY(std::fabs(e.maximo[0] - 1.85f * kEscala) < 1e-6f);
        for (int k = 0; k < a.ctd_vertices; ++k) {
            const int espejo = k % 3 == 0 ? k : (k % 3 == 1 ? k + 1 : k - 1);
            QCOMPARE(b.vertice[3 * espejo], a.vertice[3 * k]);
            QCOMPARE(b.vertice[3 * espejo + 2], -a.vertice[3 * k + 2]);
        }
        // Both are lit from outside: the winding agrees with the stored normals.
        QVERIFY(NormalesCoinciden(a));
        QVERIFY(NormalesCoinciden(b));
    }

    // An implant keeps its model while the jaw is the same, whatever the row; another jaw
    // gets a new entry and the old one stays.
    void implanteYaCargado()
    {
        Tabla t;
        RegistroImplante r;
        r.maxilar = 'I';
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &r, 3, 'I', kEscala);
        QCOMPARE(t.ctd_stls, 1);
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &r, 19, 'I', kEscala);
        QCOMPARE(t.ctd_stls, 1);
        QCOMPARE(r.modelo_stl, 0);
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &r, 19, 'S', kEscala);
        QCOMPARE(t.ctd_stls, 2);
        QCOMPARE(r.modelo_stl, 1);
        QVERIFY(t.stl[0].ctd_vertices > 0);

        // A row naming no file, and a row outside the catalogue, load nothing.
        FilaTablaImplantes sin_archivo[CTD_FILAS_IMPLANTES];
        std::memcpy(sin_archivo, TablaImplantes(), sizeof sin_archivo);
        sin_archivo[5].archivo_stl[0] = '\0';
        RegistroImplante nuevo;
        CargarModeloImplante(t.stl, &t.ctd_stls, sin_archivo, &nuevo, 5, 'I', kEscala);
        CargarModeloImplante(t.stl, &t.ctd_stls, sin_archivo, &nuevo, 20, 'I', kEscala);
        CargarModeloImplante(t.stl, &t.ctd_stls, sin_archivo, &nuevo, -1, 'I', kEscala);
        QCOMPARE(t.ctd_stls, 2);
        QCOMPARE(nuevo.modelo_stl, -1);
    }

    // With 63 entries an implant is not loaded but a pin still is, as entry 63; then the
    // table is full.
    void tablaLlena()
    {
        Tabla t;
        t.Llenar(63, dir.escribir(QStringLiteral("lleno.stl"), kDosFacetas));
        RegistroImplante implante;
        CargarModeloImplante(t.stl, &t.ctd_stls, TablaImplantes(), &implante, 0, 'I', kEscala);
        QCOMPARE(t.ctd_stls, 63);
        QCOMPARE(implante.modelo_stl, -1);
        RegistroClip pin, otro;
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &pin, 0, kEscala);
        QCOMPARE(t.ctd_stls, 64);
        QCOMPARE(pin.modelo_stl, 63);
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &otro, 0, kEscala);
        QCOMPARE(t.ctd_stls, 64);
        QCOMPARE(otro.modelo_stl, -1);
        // Sleeves and abutments need fewer than 60 entries.
        CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, kEscala);
        CargarModelosPilares(t.stl, &t.ctd_stls, t.modelo_pilar, kEscala);
        QCOMPARE(t.modelo_buje[0], -1);
        QCOMPARE(t.modelo_pilar[0], -1);
    }

    // Pins: a pin with a model keeps it; rows past the catalogue's end name no file.
    void clips()
    {
        Tabla t;
        RegistroClip pin;
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &pin, 3, kEscala);  // the "FIN" row
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &pin, 8, kEscala);
        QCOMPARE(t.ctd_stls, 0);
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &pin, 0, kEscala);
        CargarModeloClip(t.stl, &t.ctd_stls, TablaClips(), &pin, 0, kEscala);
        QCOMPARE(t.ctd_stls, 1);
        const Extension e = ExtensionVertices(t.stl[0].vertice, t.stl[0].ctd_vertices);
        QVERIFY(std::fabs(e.minimo[2] + 12 * kEscala) < 1e-6f);
        QVERIFY(std::fabs(e.maximo[0] - 2.475f * kEscala) < 1e-6f);
    }

    // The main view's start-up without implants: sleeves in 0..3, abutments in 4..6, sleeves
    // centred on the box grown over the call, abutments shifted along z by 4.25 mm.
    void arranqueSinImplantes()
    {
        Tabla t;
        CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, kEscala);
        CargarModelosPilares(t.stl, &t.ctd_stls, t.modelo_pilar, kEscala);
        QCOMPARE(t.ctd_stls, 7);
        QCOMPARE(t.modelo_buje[0], 0);
        QCOMPARE(t.modelo_buje[1], 1);
        QCOMPARE(t.modelo_buje[2], 2);
        QCOMPARE(t.modelo_buje_clip, 3);
        QCOMPARE(t.modelo_pilar[0], 4);
        QCOMPARE(t.modelo_pilar[1], 5);
        QCOMPARE(t.modelo_pilar[2], 6);

        auto cerca = [](float a, float b) { return std::fabs(a - b) < 2e-5f; };
        // Small, medium, large: z 0..4 mm, centred on x and y.
        for (int i = 0; i < 3; ++i) {
            const ModeloSTL& m = t.stl[i];
            const Extension e = ExtensionVertices(m.vertice, m.ctd_vertices);
            QVERIFY(cerca(e.minimo[2], -2 * kEscala));
            QVERIFY(cerca(e.maximo[2], 2 * kEscala));
            QVERIFY(cerca(e.minimo[0], -e.maximo[0]));
        }
        // The pin sleeve (z 0..11) is centred on the box of all four, z centre 5.5 mm, then
        // mirrored.
        const Extension pin = ExtensionVertices(t.stl[3].vertice, t.stl[3].ctd_vertices);
        QVERIFY(cerca(pin.minimo[2], -5.5f * kEscala));
        QVERIFY(cerca(pin.maximo[2], 5.5f * kEscala));
        QVERIFY(cerca(pin.maximo[0], 2.2f * kEscala));
        QVERIFY(NormalesCoinciden(t.stl[3]));
        // Abutments: bases line up at -4.25 mm; x and y as written, scaled.
        const float centros[3][2] = {{260.3f, 328.3f}, {280.0f, 130.1f}, {282.2f, 134.9f}};
        const float altos[3] = {8.5f, 8.21f, 7.70f};
        for (int i = 0; i < 3; ++i) {
            const ModeloSTL& m = t.stl[4 + i];
            const Extension e = ExtensionVertices(m.vertice, m.ctd_vertices);
            QVERIFY(cerca(e.minimo[2], -4.25f * kEscala));
            QVERIFY(cerca(e.maximo[2], (altos[i] - 4.25f) * kEscala));
            QVERIFY(std::fabs((e.minimo[0] + e.maximo[0]) / 2 - centros[i][0] * kEscala) < 1e-4f);
            QVERIFY(std::fabs((e.minimo[1] + e.maximo[1]) / 2 - centros[i][1] * kEscala) < 1e-4f);
        }
    }

    // A sleeve that breaks the grammar ends the call: the ones before it stay loaded.
    void bujeRechazado()
    {
        QDir(dir.path()).mkpath(QStringLiteral("roto"));
        for (const char* n : {"buje_chico.stl", "buje_mediano.stl", "buje_clip.stl"})
            dir.escribir(QStringLiteral("roto/") + QLatin1String(n), LeerRecurso(QLatin1String(n)));
        dir.escribir(QStringLiteral("roto/buje_grande.stl"),
                 LeerRecurso(QStringLiteral("buje_grande.stl")).replace("endsolid", "fin"));
        Tabla t;
        CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, kEscala,
                           dir.filePath(QStringLiteral("roto")) + QLatin1Char('/'));
        QCOMPARE(t.ctd_stls, 2);
        QCOMPARE(t.modelo_buje[1], 1);
        QCOMPARE(t.modelo_buje[2], -1);
        QCOMPARE(t.modelo_buje_clip, -1);
    }

    // The table never leaks: an entry reused after a count-only reset, and a table emptied
    // with its arrays, free what they held (the leak checker watches at exit).
    void sinFugas()
    {
        Tabla t;
        CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, kEscala);
        for (ModeloSTL& m : t.stl)
            m.ctd_vertices = 0;
        t.ctd_stls = 0;
        CargarModelosBujes(t.stl, &t.ctd_stls, t.modelo_buje, &t.modelo_buje_clip, kEscala);
        QCOMPARE(t.ctd_stls, 4);
        VaciarTablaSTL(t.stl, &t.ctd_stls);
        QCOMPARE(t.ctd_stls, 0);
        QVERIFY(t.stl[0].vertice == nullptr);
        QCOMPARE(t.stl[3].ctd_vertices, 0);
    }

    // Every compiled-in model parses with the grammar, is closed, and has its extents (mm).
    void modelosCompilados_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<float>("ancho_x");
        QTest::addColumn<float>("ancho_y");
        QTest::addColumn<float>("z_min");
        QTest::addColumn<float>("z_max");
        QTest::addColumn<float>("centro_x");
        QTest::addColumn<float>("centro_y");

        const struct { const char* diametro; float ancho; } anchos[] = {
            {"3.3", 3.70f}, {"3.75", 3.85f}, {"4.2", 4.20f}, {"5", 4.95f}};
        const FilaTablaImplantes* tabla = TablaImplantes();
        for (int i = 0; i < CTD_FILAS_IMPLANTES; ++i) {
            float ancho = 0;
            for (const auto& a : anchos)
                if (std::strcmp(a.diametro, tabla[i].diametro) == 0)
                    ancho = a.ancho;
            const float largo = QByteArray(tabla[i].longitud).toFloat();
            QTest::newRow(tabla[i].archivo_stl) << QString::fromLatin1(tabla[i].archivo_stl) << ancho << ancho
                                                << 0.2f << largo + 0.2f << 0.0f << 0.0f;
        }
        QTest::newRow("buje_chico") << "buje_chico.stl" << 5.9f << 5.9f << 0.0f << 4.0f << 0.0f << 0.0f;
        QTest::newRow("buje_mediano") << "buje_mediano.stl" << 6.82f << 6.82f << 0.0f << 4.0f << 0.0f << 0.0f;
        QTest::newRow("buje_grande") << "buje_grande.stl" << 8.0f << 8.0f << 0.0f << 4.0f << 0.0f << 0.0f;
        QTest::newRow("buje_clip") << "buje_clip.stl" << 4.4f << 4.4f << 0.0f << 11.0f << 0.0f << 0.0f;
        QTest::newRow("pilar_0") << "pilar_0.stl" << 4.0f << 4.0f << 0.0f << 8.5f << 260.3f << 328.3f;
        QTest::newRow("pilar_15") << "pilar_15.stl" << 6.2f << 3.98f << 0.0f << 8.21f << 280.0f << 130.1f;
        QTest::newRow("pilar_25") << "pilar_25.stl" << 7.59f << 3.98f << 0.0f << 7.70f << 282.2f << 134.9f;
        QTest::newRow("clip") << "clip.stl" << 4.95f << 4.95f << 0.0f << 24.0f << 0.0f << 0.0f;
        for (char d = '0'; d <= '9'; ++d) {
            const QByteArray n = QByteArray(1, d) + ".stl";
            QTest::newRow(n.constData()) << QString::fromLatin1(n) << 1.77f << 2.41f << 0.0f << 1.0f << 0.885f
                                         << 1.205f;
        }
    }
    void modelosCompilados()
    {
        QFETCH(QString, nombre);
        QFETCH(float, ancho_x);
        QFETCH(float, ancho_y);
        QFETCH(float, z_min);
        QFETCH(float, z_max);
        QFETCH(float, centro_x);
        QFETCH(float, centro_y);
        ModeloSTL m;
        CajaSTL caja;
        QVERIFY(CargarModeloSTL(kRecursos + nombre, 1.0f, &caja, 0, false, &m));
        QVERIFY(m.ctd_vertices > 0);
        QVERIFY(m.ctd_vertices % 3 == 0);
        const float tol = 1e-3f;
        QVERIFY2(std::fabs(caja.maximo[0] - caja.minimo[0] - ancho_x) < tol, qPrintable(nombre));
        QVERIFY(std::fabs(caja.maximo[1] - caja.minimo[1] - ancho_y) < tol);
        QVERIFY(std::fabs(caja.minimo[2] - z_min) < tol);
        QVERIFY(std::fabs(caja.maximo[2] - z_max) < tol);
        QVERIFY(std::fabs((caja.maximo[0] + caja.minimo[0]) / 2 - centro_x) < tol);
        QVERIFY(std::fabs((caja.maximo[1] + caja.minimo[1]) / 2 - centro_y) < tol);
        QVERIFY(MallaCerrada(m.vertice, m.ctd_vertices));
        QVERIFY(NormalesCoinciden(m));
        if (nombre.size() == 5) {
            // A digit glyph fits the glyph table.
            QVERIFY(m.ctd_vertices <= 1023);
            QVERIFY(caja.minimo[0] >= 0 && caja.minimo[1] >= 0 && caja.maximo[0] <= 1.77f + tol &&
                    caja.maximo[1] <= 2.41f + tol);
        }
    }

    // The reader on the largest compiled-in model: both passes, allocation, centring, mirroring.
    void benchmarkMayorModelo()
    {
        QString mayor;
        qint64 tamano = 0;
        for (const QString& n : QDir(kRecursos).entryList({QStringLiteral("*.stl")}, QDir::Files)) {
            const qint64 s = LeerRecurso(n).size();
            if (s > tamano) {
                tamano = s;
                mayor = n;
            }
        }
        QVERIFY(!mayor.isEmpty());
        ModeloSTL m;
        QBENCHMARK {
            CajaSTL caja;
            QVERIFY(CargarModeloSTL(kRecursos + mayor, kEscala, &caja, CENTRAR_XYZ, true, &m));
        }
        static bool dicho = false;  // the benchmark runs this function several times
        if (!dicho)
            qInfo("%s: %lld bytes, %d vertices", qPrintable(mayor), tamano, m.ctd_vertices);
        dicho = true;
    }
};

QTEST_GUILESS_MAIN(TestModelosSTL)
#include "test_modelos_stl.moc"
