// The guide surface in a loaded project: "sisodo.def" written by the save in the surface format
// and read back when the project opens (the same surface, the same STL byte for byte), a
// project saved in the older lattice format still opening, drawing and exporting, damaged
// files refused whole, and the label cursor snapping to the surface's vertices.
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

#include "espacio_proyecto.h"
#include "guia_prueba.h"
#include "guide/archivo_superficie.h"
#include "projects/formatos_marcas.h"
#include "views/glwidget.h"

namespace {

void VerificarVacia(const Window* w)
{
    QCOMPARE(w->ctd_triangulos, 0);
    QVERIFY(w->superficie_guia.Vacia());
    QVERIFY(!w->guia_creada);
}

// The saved file of a project with the block in place.
QByteArray ArchivoDelCubo()
{
    EspacioProyecto e;
    if (!e.w->ActualizarEstadoProyecto())
        return {};
    ColocarCubo(e.w);
    if (QTest::currentTestFailed() || !e.w->GrabarProyecto())
        return {};
    return e.Leer(QStringLiteral("sisodo.def"));
}

// A lattice file as projects saved before the surface format have it: a unit cube at voxel
// (slice 4, row 5, column 6), wound as the STL writer turns outward, its corner (4, 5, 6)
// smoothed to (4.25, 5.5, 6.75).
QByteArray ArchivoReticulado()
{
    const int16_t o[3] = {4, 5, 6};
    auto P = [&](int a, int b, int c) { return std::array<int16_t, 3>{{int16_t(o[0] + a), int16_t(o[1] + b), int16_t(o[2] + c)}}; };
    const int caras[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}},
    };
    std::vector<std::array<std::array<int16_t, 3>, 3>> t;
    for (const auto& c : caras) {
        t.push_back({P(c[0][0], c[0][1], c[0][2]), P(c[2][0], c[2][1], c[2][2]), P(c[1][0], c[1][1], c[1][2])});
        t.push_back({P(c[0][0], c[0][1], c[0][2]), P(c[3][0], c[3][1], c[3][2]), P(c[2][0], c[2][1], c[2][2])});
    }
    std::vector<std::array<float, 3>> normales(t.size(), {0, 0, 1});
    NodoSuavizado nodo{{4, 5, 6}, {4.25f, 5.5f, 6.75f}};
    QByteArray bytes, aviso;
    EscribirSuperficie(reinterpret_cast<const int16_t(*)[3][3]>(t.data()),
                       reinterpret_cast<const float(*)[3]>(normales.data()), int(t.size()), &nodo, 1, &bytes, &aviso);
    return bytes;
}

// The block guide with its channels in place, the main view alone on screen.
void CuboEnPantalla(Window* w)
{
    ColocarCubo(w, true);
    if (QTest::currentTestFailed())
        return;
    w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
    w->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(w->window()));
}

enum Dano { CORTO, LARGO, EXCESO, INDICE, VERSION, NO_FINITO };

} // namespace

class TestSuperficieGL : public QObject
{
    Q_OBJECT

private slots:
    // Saved, opened again, saved again: the same surface, the same file, the same STL, and the
    // main view draws the same picture of it as before the close.
    void grabarYAbrir()
    {
        QByteArray primero, stl;
        SuperficieGuia esperada;
        QImage antes;
        {
            EspacioProyecto e;
            Window* w = e.w;
            QVERIFY(w->ActualizarEstadoProyecto());
            // Without a guide the save leaves no file.
            QVERIFY(w->GrabarProyecto());
            QVERIFY(!QFile::exists(e.proyecto.carpeta + QStringLiteral("sisodo.def")));

            ColocarCubo(w);
            if (QTest::currentTestFailed())
                return;
            // A surface whose guide is gone (a closed project's) is not written.
            w->guia_creada = false;
            QVERIFY(w->GrabarProyecto());
            QVERIFY(!QFile::exists(e.proyecto.carpeta + QStringLiteral("sisodo.def")));
            w->guia_creada = true;
            QVERIFY(w->GrabarProyecto());
            primero = e.Leer(QStringLiteral("sisodo.def"));
            stl = e.Leer(QStringLiteral("guia_quirurgica.stl"));
            esperada = w->superficie_guia;
            w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
            w->window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(w->window()));
            antes = w->glWidgetPrincipal->grabFramebuffer();
        }
        QVERIFY(primero.startsWith("DVSG"));
        QCOMPARE(primero.size(), 16 + 12 * int(esperada.vertices.size()) + 12 * int(esperada.triangulos.size()));
        QVERIFY(stl.startsWith("solid"));

        EspacioProyecto e;
        Window* w = e.w;
        e.Escribir(QStringLiteral("sisodo.def"), primero);
        QVERIFY(w->ActualizarEstadoProyecto());
        QVERIFY(w->guia_creada);
        QVERIFY(w->ver_guia);
        QVERIFY(w->superficie_guia.vertices == esperada.vertices);
        QVERIFY(w->superficie_guia.triangulos == esperada.triangulos);
        QCOMPARE(w->ctd_triangulos, esperada.CtdTriangulos());

        // The main view draws the loaded triangles.
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        const QImage despues = w->glWidgetPrincipal->grabFramebuffer();
        QVERIFY(w->malla_guia_armada);
        QCOMPARE(int(w->malla_guia.size()), w->ctd_triangulos * 3 * FLOATS_VERTICE);
        QCOMPARE(despues, antes);
        w->ver_guia = false;
        QVERIFY(w->glWidgetPrincipal->grabFramebuffer() != antes);  // the guide is in the picture
        w->ver_guia = true;

        QVERIFY(w->GrabarProyecto());
        QCOMPARE(e.Leer(QStringLiteral("sisodo.def")), primero);
        QCOMPARE(e.Leer(QStringLiteral("guia_quirurgica.stl")), stl);

        // A damaged file read over a loaded guide leaves it as it was.
        e.Escribir(QStringLiteral("sisodo.def"), primero.left(primero.size() - 1));
        w->glWidgetPrincipal->LeerSuavizado();
        QVERIFY(w->superficie_guia.triangulos == esperada.triangulos);
        QVERIFY(w->guia_creada);
    }

    // Closed and opened again in the same workspace, as the user does: the guide's channels are
    // drawn as they were.
    void canalesTrasReabrir()
    {
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        CuboEnPantalla(w);
        if (QTest::currentTestFailed())
            return;
        const QImage antes = w->glWidgetPrincipal->grabFramebuffer();
        QVERIFY(w->GrabarProyecto());
        QVERIFY(e.Reabrir());
        QVERIFY(w->guia_creada);
        const QImage despues = w->glWidgetPrincipal->grabFramebuffer();
        QCOMPARE(PixelesDistintos(antes, despues), 0);
    }

    // A coupled complement shown see-through over the guide hides none of the guide: where the
    // guide alone shows, the picture with both is never the complement over the background
    // (the channels went black so); before the close and after opening again.
    void canalesBajoComplemento()
    {
        EspacioProyecto e;
        Window* w = e.w;
        // The scanned element: a faint slice just under the block's top, whole across the mouth
        // of its upright channel (a scan is not drilled).
        VolumenPrueba elemento;
        elemento.generador = [&](uint8_t* v) {
            const int k = 14;
            for (int j = 11; j < 21; ++j)
                for (int i = 15; i < 25; ++i)
                    v[(size_t(k) * elemento.filas + j) * elemento.columnas + i] = 100;
        };
        QVERIFY(EscribirVolumenPrueba(e.proyecto.carpeta + QStringLiteral("protesis"), elemento));
        // Coupled where it was scanned: the coupling the project holds.
        const float sin_giro[3] = {0, 0, 0};
        e.Escribir(QStringLiteral("trt.txt"), EscribirTransformacion(TransformacionAcople(), sin_giro));
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* principal = w->glWidgetPrincipal;
        w->modo_acople = 1;
        for (int i = 0; i <= 7; ++i)
            w->pasos[i] = true;
        w->ActualizarPasos(true);
        CuboEnPantalla(w);
        if (QTest::currentTestFailed())
            return;

        auto verificar = [&](const char* cuando) {
            QVERIFY2(principal->ver_protesis && w->ComplementoAcoplado() && w->ver_guia, cuando);
            principal->transparencia_paciente = 9;   // the patient's bright box stays out of the picture
            const int transparencia = principal->transparencia_modelo;
            QVERIFY2(transparencia > 10, cuando);
            auto grabar = [&](bool guia, bool complemento) {
                w->ver_guia = guia;
                principal->transparencia_modelo = complemento ? transparencia : 10;
                return principal->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            };
            const QImage ambos = grabar(true, true), solo_complemento = grabar(false, true);
            const QImage solo_guia = grabar(true, false), nada = grabar(false, false);
            w->ver_guia = true;
            principal->transparencia_modelo = transparencia;
            int guia = 0, complemento_en_guia = 0, ocultos = 0;
            for (int y = 0; y < nada.height(); ++y)
                for (int x = 0; x < nada.width(); ++x) {
                    if (!PixelDistinto(solo_guia.pixel(x, y), nada.pixel(x, y)))
                        continue;
                    ++guia;
                    complemento_en_guia += PixelDistinto(solo_complemento.pixel(x, y), nada.pixel(x, y));
                    // The complement over the background where the guide should show under it.
                    ocultos += PixelDistinto(ambos.pixel(x, y), solo_guia.pixel(x, y)) &&
                               !PixelDistinto(ambos.pixel(x, y), solo_complemento.pixel(x, y));
                }
            QVERIFY2(guia > 500, cuando);
            // The complement shows where the guide does: in its channels at least.
            QVERIFY2(complemento_en_guia > 100, cuando);
            QVERIFY2(ocultos == 0, qPrintable(QStringLiteral("%1: %2 of the guide's %3 pixels hidden by the complement")
                                                  .arg(QLatin1String(cuando)).arg(ocultos).arg(guia)));
        };
        verificar("before the close");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(w->GrabarProyecto());
        QVERIFY(e.Reabrir());
        QVERIFY(w->guia_creada);
        verificar("opened again");
    }

    // A project saved in the lattice format opens with its smoothed mesh, draws it and exports
    // it as before: the third, second and first vertex of each triangle, smoothed where the
    // table says so; saved again it is written in the surface format.
    void formatoReticulado()
    {
        const QByteArray viejo = ArchivoReticulado();
        QCOMPARE(viejo.size(), 8 + 30 * 12 + 18);
        EspacioProyecto e;
        Window* w = e.w;
        e.Escribir(QStringLiteral("sisodo.def"), viejo);
        QVERIFY(w->ActualizarEstadoProyecto());
        QVERIFY(w->guia_creada);
        QCOMPARE(w->ctd_triangulos, 12);
        QCOMPARE(int(w->superficie_guia.vertices.size()), 8);
        const ChequeoMalla c = ChequearMalla(w->superficie_guia);
        QVERIFY2(c.Cerrada() && c.no_variedad == 0, c.Texto().c_str());
        // Written as (x column, y row, z slice): the cube faces outward there too (its smoothed
        // corner takes half of it).
        QVERIFY2(std::fabs(c.volumen - 0.5) < 1e-4, qPrintable(QString::number(c.volumen)));
        QVERIFY(std::find(w->superficie_guia.vertices.begin(), w->superficie_guia.vertices.end(),
                          std::array<float, 3>{{6.75f, 5.5f, 4.25f}}) != w->superficie_guia.vertices.end());

        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        w->glWidgetPrincipal->grabFramebuffer();
        QCOMPARE(int(w->malla_guia.size()), 12 * 3 * FLOATS_VERTICE);

        QVERIFY(w->GrabarProyecto());
        const QByteArray stl = e.Leer(QStringLiteral("guia_quirurgica.stl"));
        QCOMPARE(stl.count("facet normal"), 12);
        // The first triangle (4,5,6) (4,6,7) (4,6,6) goes out third vertex first.
        const float mm = w->tamano_voxel_mm;
        const QList<QByteArray> lineas = stl.split('\n');
        QVERIFY(lineas.size() > 5);
        QCOMPARE(lineas[3].trimmed(), QByteArray("vertex ") + QByteArray::number(6 * mm, 'e', 6) + ' ' +
                                          QByteArray::number(6 * mm, 'e', 6) + ' ' + QByteArray::number(4 * mm, 'e', 6));
        QCOMPARE(lineas[5].trimmed(), QByteArray("vertex ") + QByteArray::number(6.75f * mm, 'e', 6) + ' ' +
                                          QByteArray::number(5.5f * mm, 'e', 6) + ' ' +
                                          QByteArray::number(4.25f * mm, 'e', 6));
        QVERIFY(e.Leer(QStringLiteral("sisodo.def")).startsWith("DVSG"));
    }

    void danado_data()
    {
        QTest::addColumn<int>("dano");
        QTest::newRow("one byte short") << int(CORTO);
        QTest::newRow("one byte over") << int(LARGO);
        QTest::newRow("triangle count over the capacity") << int(EXCESO);
        QTest::newRow("an index out of the vertices") << int(INDICE);
        QTest::newRow("unknown version") << int(VERSION);
        QTest::newRow("a vertex not finite") << int(NO_FINITO);
    }
    // A damaged file is refused whole when the project opens: no guide, and a log line.
    void danado()
    {
        QFETCH(int, dano);
        static const QByteArray bueno = ArchivoDelCubo();
        QVERIFY(!bueno.isEmpty());
        QByteArray b = bueno;
        const quint32 V = qFromBigEndian<quint32>(b.constData() + 8);
        switch (dano) {
        case CORTO: b.chop(1); break;
        case LARGO: b.append('\0'); break;
        case EXCESO: qToBigEndian<quint32>(512001, b.data() + 12); break;
        case INDICE: qToBigEndian<quint32>(V, b.data() + b.size() - 4); break;
        case VERSION: qToBigEndian<quint32>(2, b.data() + 4); break;
        case NO_FINITO: qToBigEndian<quint32>(0x7fc00000u, b.data() + 16); break;
        }
        EspacioProyecto e;
        e.Escribir(QStringLiteral("sisodo.def"), b);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        VerificarVacia(e.w);
        QVERIFY(e.entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("sisodo.def")));
    }

    // The label cursor stops on a vertex of the guide surface, at that vertex, and nowhere
    // without one.
    void cursorRotulo()
    {
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* v = w->glWidgetPrincipal;
        // The block's centre voxel (column, row, slice) in the device frame of the main view.
        const int centro[3] = {20, 16, 12};
        float mundo[3];
        v->VoxelAMundo(centro, w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, mundo);
        const QVector3D d = v->matriz.map(QVector3D(mundo[0], mundo[1], mundo[2]));

        v->BuscarCursorRotulo(d.x(), d.y());
        QVERIFY(!w->cursor_en_superficie);

        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        v->BuscarCursorRotulo(d.x(), d.y());
        QVERIFY(w->cursor_en_superficie);
        const int* c = w->cursor_3d.voxel;
        // On the block's near face, not inside it.
        QVERIFY2(c[0] <= 15 || c[0] >= 24 || c[1] <= 11 || c[1] >= 20 || c[2] <= 9 || c[2] >= 14,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c[0]).arg(c[1]).arg(c[2])));
        // The cursor stands on a surface vertex near that voxel.
        const float p[3] = {float(c[0]), float(c[1]), float(c[2])};
        const int vertice = w->indice_superficie.Cercano(w->superficie_guia, p, RADIO_VERTICE_CURSOR);
        QVERIFY(vertice >= 0);
        float en_mundo[3];
        PuntoSuperficieAMundo(v->MarcoMundo(), w->superficie_guia.vertices[std::size_t(vertice)].data(),
                              w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, en_mundo);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(w->cursor_3d.posicion[k], en_mundo[k]);

        // A ray beside the block finds no vertex, nor does any ray once the guide is gone.
        v->BuscarCursorRotulo(0.98f, 0.98f);
        QVERIFY(!w->cursor_en_superficie);
        w->guia_creada = false;
        v->BuscarCursorRotulo(d.x(), d.y());
        QVERIFY(!w->cursor_en_superficie);
    }

    // Closing the project drops its guide surface, so the next project neither draws nor saves it.
    void cerrarSueltaMalla()
    {
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(w->CerrarProyectoAceptar());
        VerificarVacia(w);
        QVERIFY(w->indice_superficie.Vacio());
    }
};

DV_QTEST_MAIN_GL(TestSuperficieGL)

#include "test_superficie_gl.moc"
