// The workspace reads its catalogues and digit glyphs when it is built, and its views load
// the models into its table.
#include <QFile>
#include <QtTest>

#include <cstring>

#include "entorno_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

class TestCatalogosVentana : public QObject
{
    Q_OBJECT

private slots:
    void construccionYCarga()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(w);

        QCOMPARE(w->tabla_implantes[19].archivo_stl, "5X16.stl");
        QCOMPARE(w->tabla_clips[0].archivo_stl, "clip.stl");
        QCOMPARE(w->tabla_clips[3].diametro, "FIN");
        for (int d = 0; d < CTD_DIGITOS; ++d)
            QVERIFY(w->ctd_vertices_digitos[d] > 0);

        // The main view's start-up without implants, then one implant and one pin.
        GLWidget* v = w->glWidgetPrincipal;
        QVERIFY(v);
        w->escala_mm = 0.01f;
        v->CargarSTLBujes();
        v->CargarSTLPilares();
        QCOMPARE(w->ctd_stls, 7);
        QCOMPARE(w->modelo_buje_clip, 3);
        QCOMPARE(w->modelo_pilar[2], 6);
        v->CargarSTLImplante(0, 19, 'I');
        QCOMPARE(w->implantes[0].modelo_stl, 7);
        w->glWidgetSeccion->CargarSTLClip(0, 0);  // any view works on its Window's table
        QCOMPARE(w->clips[0].modelo_stl, 8);
        QCOMPARE(w->ctd_stls, 9);

        // Slots outside the records load nothing and are logged.
        v->CargarSTLImplante(20, 0, 'I');
        v->CargarSTLClip(-1, 0);
        QCOMPARE(w->ctd_stls, 9);
        QVERIFY(entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("CargarSTLClip")));

        w->VaciarModelosSTL();
        QCOMPARE(w->ctd_stls, 0);
        QVERIFY(w->stl[7].vertice == nullptr);
    }
};

DV_QTEST_MAIN(TestCatalogosVentana)
#include "test_catalogos_ventana.moc"
