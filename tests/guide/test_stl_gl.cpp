// The guide's STL file through the real project save: no guide leaves the file alone, the
// label goes on the guide's face whatever the scene centre, the wall list of another mesh is
// never used, and a failed write keeps the old file and the project modified, its guide out of
// date for an opening.
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "espacio_proyecto.h"
#include "guia_prueba.h"
#include "projects/texto_formato.h"
#include "shell/dialogo_progreso.h"
#include "shell/idioma.h"
#include "tools/modelos_stl.h"
#include "views/glwidget.h"

namespace {

const QString kSTL = QStringLiteral("guia_quirurgica.stl");

// Label "0042" on the block's top face (slice 15, its surface half a voxel above), text along
// the columns, relief upwards: each point on the surface vertex the cursor snaps to.
void ColocarRotulo(Window* w)
{
    const int voxeles[3][3] = {{16, 18, 15}, {22, 18, 15}, {16, 13, 15}};
    GLWidget* p = w->glWidgetPrincipal;
    for (int k = 0; k < 3; ++k) {
        const float q[3] = {float(voxeles[k][0]), float(voxeles[k][1]), float(voxeles[k][2])};
        const int v = w->indice_superficie.Cercano(w->superficie_guia, q, RADIO_VERTICE_CURSOR);
        QVERIFY(v >= 0);
        PuntoSuperficieAMundo(p->MarcoMundo(), w->superficie_guia.vertices[std::size_t(v)].data(), w->ctd_columnas_p,
                              w->ctd_filas_p, w->ctd_rodajas_p, w->plano_rotulo[k]);
        std::copy(voxeles[k], voxeles[k] + 3, w->voxeles_rotulo[k]);
    }
    std::strcpy(w->rotulo, "0042");
    w->estado_rotulo = 3;
    w->escala_rotulo = 1.0f;
}


// Vertices of a file read back (three per facet); empty when it breaks the grammar.
std::vector<std::array<float, 3>> Vertices(const QByteArray& b)
{
    PasadaSTL cuenta;
    if (!RecorrerSTL(b.constData(), b.size(), &cuenta))
        return {};
    std::vector<std::array<float, 3>> v(size_t(cuenta.ctd_vertices));
    PasadaSTL p;
    p.vertice = v.empty() ? nullptr : v[0].data();
    p.capacidad = cuenta.ctd_vertices;
    if (!RecorrerSTL(b.constData(), b.size(), &p))
        return {};
    return v;
}

} // namespace

class TestSTLGL : public QObject
{
    Q_OBJECT

private slots:
    void guardar()
    {
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* p = w->glWidgetPrincipal;
        const QString ruta = e.proyecto.carpeta + kSTL;

        // No guide: the save leaves an existing file as it was, whatever the label state.
        e.Escribir(kSTL, "viejo");
        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        ColocarRotulo(w);
        w->guia_creada = false;
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(e.Leer(kSTL), QByteArray("viejo"));
        w->guia_creada = true;

        // The guide with its label: one solid, the guide's facets and the 592 of "0042".
        const int dialogos = w->findChildren<QProgressDialog*>().size();
        QVERIFY(w->GrabarProyecto());
        const QByteArray archivo = e.Leer(kSTL);
        QVERIFY(archivo.startsWith("solid STL generado por Dentivox\n  facet normal "));
        QVERIFY(archivo.endsWith("\tendfacet\nendsolid vcg\n"));
        QVERIFY(!archivo.contains('\r'));
        // With DV_CAPTURAS set to a folder the file is kept there for viewing.
        if (qEnvironmentVariableIsSet("DV_CAPTURAS")) {
            QDir().mkpath(qEnvironmentVariable("DV_CAPTURAS"));
            QFile copia(qEnvironmentVariable("DV_CAPTURAS") + QStringLiteral("/guia_quirurgica.stl"));
            if (copia.open(QIODevice::WriteOnly))
                copia.write(archivo);
        }
        // The guide's record holds the files as written: an opening takes the guide as current.
        w->VigenciaGuiaAlAbrir();
        QVERIFY(w->GuiaVigente());
        const std::vector<std::array<float, 3>> v = Vertices(archivo);
        const int guia = w->superficie_guia.CtdTriangulos();
        QCOMPARE(int(v.size()), 3 * (guia + 592));
        QCOMPARE(w->findChildren<QProgressDialog*>().size(), dialogos);
        // The glyphs stand on the top face (at 15.5, between the voxels), sunk just below it.
        const float mm = w->tamano_voxel_mm;
        float zmin = 1e9f;
        for (size_t i = size_t(3 * guia); i < v.size(); ++i)
            zmin = std::min(zmin, v[i][2]);
        QVERIFY2(zmin > 15.0f * mm && zmin < 15.5f * mm, qPrintable(QString::number(zmin / mm)));

        // The implant-centred mode's scene centre does not move the label.
        p->centro_escena[0] = 0.1f;
        p->centro_escena[1] = -0.05f;
        p->centro_escena[2] = 0.02f;
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(e.Leer(kSTL), archivo);
        std::fill(p->centro_escena, p->centro_escena + 3, 0.0f);

        // The surface read back from the project's file writes the same file.
        p->LeerSuavizado();
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(e.Leer(kSTL), archivo);
    }

    // Any failure of the write: the old file byte for byte, no temporary file, a log line, the
    // save's message naming the file and the project still modified. The guide's record names
    // the STL the save meant to write: an opening finds another beside it, the guide out of date.
    void fallo_data()
    {
        QTest::addColumn<int>("punto");
        QTest::addColumn<long long>("tras");
        QTest::newRow("create") << int(FalloGrabacion::CREAR) << 0LL;
        QTest::newRow("first byte") << int(FalloGrabacion::ESCRITURA) << 0LL;
        QTest::newRow("byte 70000") << int(FalloGrabacion::ESCRITURA) << 70000LL;
        QTest::newRow("flush") << int(FalloGrabacion::VOLCADO) << 0LL;
        QTest::newRow("rename") << int(FalloGrabacion::RENOMBRE) << 0LL;
    }
    void fallo()
    {
        QFETCH(int, punto);
        QFETCH(long long, tras);
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        ColocarRotulo(w);
        QVERIFY(w->GrabarProyecto());
        const QByteArray viejo = e.Leer(kSTL);
        QVERIFY(viejo.size() > 70000);

        w->escala_rotulo = 0.5f;
        w->ProyectoModificado(true);
        FalloGrabacion f;
        f.punto = FalloGrabacion::Punto(punto);
        f.tras_bytes = tras;
        w->glWidgetPrincipal->fallo_stl = &f;
        const int dialogos = w->findChildren<QProgressDialog*>().size();
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QVERIFY(!w->GrabarProyecto());
        w->glWidgetPrincipal->fallo_stl = nullptr;
        QCOMPARE(mensajes.mostrados, 1);
        QVERIFY2(mensajes.textos.value(0).contains(kSTL), qPrintable(mensajes.textos.value(0)));
        QVERIFY(w->proyecto_modificado);
        QCOMPARE(e.Leer(kSTL), viejo);
        QVERIFY(!QFile::exists(e.proyecto.carpeta + kSTL + QStringLiteral(".tmp")));
        QCOMPARE(w->findChildren<QProgressDialog*>().size(), dialogos);
        QVERIFY(e.entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("guia_quirurgica.stl")));
        w->VigenciaGuiaAlAbrir();
        QVERIFY(!w->GuiaVigente());
    }

    // The writer's progress dialog in both languages: its text fits; saved into the test's
    // temporary folder, or DV_CAPTURAS when set.
    void dialogo_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::newRow("Spanish") << ":/recursos/idiomas/castellano.txt";
        QTest::newRow("English") << ":/recursos/idiomas/english.txt";
    }
    void dialogo()
    {
        QFETCH(QString, tabla);
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(CargarTablaIdioma(tabla, w->textos, CTD_TEXTOS) > 309);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        std::unique_ptr<QProgressDialog> d = CrearDialogoProgreso(w, w->glWidgetPrincipal, w->textos[309], 10);
        d->setValue(40);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QLabel* etiqueta = d->findChild<QLabel*>();
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->text(), w->textos[309]);
        QVERIFY(etiqueta->fontMetrics().horizontalAdvance(etiqueta->text()) <= etiqueta->contentsRect().width());
        QTemporaryDir temporal;
        const QString carpeta =
            qEnvironmentVariableIsSet("DV_CAPTURAS") ? qEnvironmentVariable("DV_CAPTURAS") : temporal.path();
        QVERIFY(d->grab().save(QStringLiteral("%1/dialogo_stl_%2.png").arg(carpeta, QFileInfo(tabla).baseName())));
        CerrarDialogoProgreso(d);
    }
};

DV_QTEST_MAIN_GL(TestSTLGL)

#include "test_stl_gl.moc"
