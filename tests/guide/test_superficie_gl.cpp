// The guide surface in a loaded project: "sisodo.def" written by the save and read back when
// the project opens (mesh, vertex table and smoothing table), damaged files refused, and the
// label cursor snapping to the mesh's vertices.
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "espacio_proyecto.h"
#include "guia_prueba.h"
#include "guide/suavizado.h"
#include "guide/triangulador.h"
#include "views/glwidget.h"

namespace {

// The main view's smoothing table and the workspace's mesh, copied for comparison.
struct Instantanea
{
    std::vector<TrianguloRed> triangulos;
    std::vector<std::array<float, 3>> normales;
    std::vector<PuntoRed> vertices;
    std::vector<std::vector<int>> incidentes;
    QByteArray nodos;   // the nodes' bytes

    explicit Instantanea(const Window* w)
    {
        const Triangulador& t = w->este_triangular;
        triangulos.assign(t.triangulos.begin(), t.triangulos.begin() + w->ctd_triangulos);
        normales.assign(t.normales.begin(), t.normales.begin() + w->ctd_triangulos);
        for (int i = 0; i < t.CtdVertices(); ++i) {
            vertices.push_back(t.VerticeEn(i).punto);
            incidentes.push_back(t.VerticeEn(i).triangulos);
        }
        const GLWidget* p = w->glWidgetPrincipal;
        for (int i = 0; i < p->ctd_ptos_suavizado; ++i) {
            const NodoSuavizado& n = p->tabla_suavizado[i];
            nodos.append(reinterpret_cast<const char*>(n.voxel), sizeof n.voxel);
            nodos.append(reinterpret_cast<const char*>(n.suavizado), sizeof n.suavizado);
        }
    }
};

void VerificarVacia(const Window* w)
{
    QCOMPARE(w->ctd_triangulos, 0);
    QVERIFY(!w->TriangulosGuia());
    QVERIFY(!w->guia_creada);
    QCOMPARE(w->este_triangular.CtdVertices(), 0);
    QCOMPARE(w->glWidgetPrincipal->ctd_ptos_suavizado, 0);
    QVERIFY(!w->glWidgetPrincipal->tabla_suavizado);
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

enum Dano { CORTO, LARGO, EXCESO, DESORDEN };

} // namespace

class TestSuperficieGL : public QObject
{
    Q_OBJECT

private slots:
    // Saved, opened again, saved again: the same mesh, vertex table, smoothing table and bytes.
    void grabarYAbrir()
    {
        QByteArray primero;
        Instantanea* antes = nullptr;
        {
            EspacioProyecto e;
            Window* w = e.w;
            QVERIFY(w->ActualizarEstadoProyecto());
            // A file of two zero counts changes nothing; without a guide the save leaves no file.
            e.Escribir(QStringLiteral("sisodo.def"), QByteArray(8, '\0'));
            w->glWidgetPrincipal->LeerSuavizado();
            VerificarVacia(w);
            QVERIFY(w->GrabarProyecto());
            QVERIFY(!QFile::exists(e.proyecto.carpeta + QStringLiteral("sisodo.def")));

            ColocarCubo(w);
            if (QTest::currentTestFailed())
                return;
            // A mesh and table whose guide is gone (a closed project's) are not written.
            w->guia_creada = false;
            QVERIFY(w->GrabarProyecto());
            QVERIFY(!QFile::exists(e.proyecto.carpeta + QStringLiteral("sisodo.def")));
            w->guia_creada = true;
            QVERIFY(w->GrabarProyecto());
            primero = e.Leer(QStringLiteral("sisodo.def"));
            antes = new Instantanea(w);
        }
        const std::unique_ptr<Instantanea> esperado(antes);
        QCOMPARE(primero.size(), 8 + 30 * int(esperado->triangulos.size()) + esperado->nodos.size());

        EspacioProyecto e;
        Window* w = e.w;
        e.Escribir(QStringLiteral("sisodo.def"), primero);
        QVERIFY(w->ActualizarEstadoProyecto());
        QVERIFY(w->guia_creada);
        QVERIFY(w->ver_guia);
        QVERIFY(w->TriangulosGuia());
        const Instantanea leida(w);
        QVERIFY(leida.triangulos == esperado->triangulos);
        QVERIFY(leida.normales == esperado->normales);   // lattice normals are whole numbers
        QVERIFY(leida.vertices == esperado->vertices);
        QVERIFY(leida.incidentes == esperado->incidentes);
        QCOMPARE(leida.nodos.size(), esperado->nodos.size());
        // Smoothed points come back within the file's 1e-6 step.
        const GLWidget* p = w->glWidgetPrincipal;
        for (int i = 0; i < p->ctd_ptos_suavizado; ++i) {
            const NodoSuavizado& n = p->tabla_suavizado[i];
            NodoSuavizado o;
            std::memcpy(o.voxel, esperado->nodos.constData() + 18 * i, sizeof o.voxel);
            std::memcpy(o.suavizado, esperado->nodos.constData() + 18 * i + 6, sizeof o.suavizado);
            QVERIFY(std::equal(n.voxel, n.voxel + 3, o.voxel));
            for (int k = 0; k < 3; ++k)
                QVERIFY2(std::abs(n.suavizado[k] - o.suavizado[k]) <= 1e-5f, qPrintable(QString::number(i)));
        }
        // The drawing reads the smoothed point of a vertex that has a node.
        float xyz[3];
        const NodoSuavizado& n = p->tabla_suavizado[0];
        QVERIFY(w->glWidgetSeccion->BuscarNodoSuavizado(n.voxel[0], n.voxel[1], n.voxel[2], xyz));
        QCOMPARE(xyz[0], n.suavizado[2]);
        QCOMPARE(xyz[2], n.suavizado[0]);

        // The main view's frame builds its guide mesh from the loaded triangles.
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        w->glWidgetPrincipal->grabFramebuffer();
        QVERIFY(w->malla_guia_armada);
        QCOMPARE(int(w->malla_guia.size()), w->ctd_triangulos * 3 * FLOATS_VERTICE);

        QVERIFY(w->GrabarProyecto());
        QCOMPARE(e.Leer(QStringLiteral("sisodo.def")), primero);

        // A damaged file read over a loaded guide leaves it as it was.
        e.Escribir(QStringLiteral("sisodo.def"), primero.left(primero.size() - 1));
        w->glWidgetPrincipal->LeerSuavizado();
        const Instantanea despues(w);
        QVERIFY(despues.triangulos == esperado->triangulos);
        QVERIFY(despues.vertices == esperado->vertices);
        QCOMPARE(despues.nodos, leida.nodos);
    }

    void danado_data()
    {
        QTest::addColumn<int>("dano");
        QTest::newRow("one byte short") << int(CORTO);
        QTest::newRow("one byte over") << int(LARGO);
        QTest::newRow("triangle count over the capacity") << int(EXCESO);
        QTest::newRow("nodes out of order") << int(DESORDEN);
    }
    // A damaged file is refused whole when the project opens: no guide.
    void danado()
    {
        QFETCH(int, dano);
        static const QByteArray bueno = ArchivoDelCubo();
        QVERIFY(!bueno.isEmpty());
        QByteArray b = bueno;
        const qint32 t = qFromBigEndian<qint32>(b.constData());
        const int nodos = 4 + 30 * t + 4;
        switch (dano) {
        case CORTO: b.chop(1); break;
        case LARGO: b.append('\0'); break;
        case EXCESO: qToBigEndian<qint32>(512001, b.data()); break;
        case DESORDEN: {
            QVERIFY(b.size() >= nodos + 36);
            const QByteArray a = b.mid(nodos, 18);
            b.replace(nodos, 18, b.mid(nodos + 18, 18));
            b.replace(nodos + 18, 18, a);
            break;
        }
        }
        EspacioProyecto e;
        e.Escribir(QStringLiteral("sisodo.def"), b);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        VerificarVacia(e.w);
    }

    // The label cursor stops on a vertex of the guide surface, and nowhere without one.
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
        int pos = 0;
        QVERIFY(w->este_triangular.BuscarVertice(
            PuntoRed{{int16_t(c[2]), int16_t(c[1]), int16_t(c[0])}}, pos));
        // On the block's near face, not inside it.
        QVERIFY2(c[0] == 14 || c[0] == 25 || c[1] == 10 || c[1] == 21 || c[2] == 8 || c[2] == 15,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c[0]).arg(c[1]).arg(c[2])));

        // A ray beside the block finds no vertex, nor does any ray once the guide is gone.
        v->BuscarCursorRotulo(0.98f, 0.98f);
        QVERIFY(!w->cursor_en_superficie);
        w->guia_creada = false;
        v->BuscarCursorRotulo(d.x(), d.y());
        QVERIFY(!w->cursor_en_superficie);
    }

    // Closing the project drops its guide mesh, so the next project neither draws nor saves it.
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
        QVERIFY(w->este_triangular.triangulos.empty());
        QCOMPARE(w->glWidgetPrincipal->voxeles_borde.Cantidad(), 0);
    }
};

DV_QTEST_MAIN_GL(TestSuperficieGL)

#include "test_superficie_gl.moc"
