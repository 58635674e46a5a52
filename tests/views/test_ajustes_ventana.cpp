// The display-setting slots and the presets of real views, on a project's files.
#include <QAction>
#include <QFile>
#include <QtTest>

#include "entorno_prueba.h"
#include "espacio_proyecto.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

using Espacio = EspacioProyecto;

// The six patient values in ValoresAjuste order, so that one QCOMPARE covers them all.
ValoresAjuste Paciente(const GLWidget* v)
{
    return ValoresPaciente(*v);
}

} // namespace

// Each test builds its own Espacio, so settings files, views and the modified flag do not carry
// over from one test to the next.
class TestAjustesVentana : public QObject
{
    Q_OBJECT

private slots:
    void sliderPasaAOpcionDeUsuario()
    {
        Espacio e;
        GLWidget* v = e.w->glWidgetAxial;
        v->opcion_visualizacion = 2;
        // With the controls active a new value counts as the user's: the built-in option 2 gives
        // way to 1 and the project becomes savable.
        v->controles_activos = true;
        v->setBrillo(33);
        QCOMPARE(v->opcion_visualizacion, 1);
        QCOMPARE(v->brillo_paciente, 33);
        QVERIFY(e.w->proyecto_modificado);
        QVERIFY(e.w->accion_guardar_proyecto->isEnabled());
    }

    void presetDeUsuario_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<int>("opcion");
        // The nerve opacity is 14 in each row, because a built-in preset loaded afterwards
        // replaces the patient values and leaves this one alone.
        QTest::addColumn<int>("nervios");
        // Without line 4 the option is the default one, whose built-in preset then loads.
        QTest::newRow("no line 4") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n") << 0 << 14;
        QTest::newRow("user option") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n1\n") << 1 << 14;
        QTest::newRow("option out of range") << QByteArray("1 2 3 4 5 6\n7 8 9 10 11 12\n13 14\n9\n") << 0 << 14;
    }

    void presetDeUsuario()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(int, opcion);
        QFETCH(int, nervios);
        Espacio e;
        // Written before the load, which reads the file from the project folder.
        e.Escribir(QStringLiteral("Axial.aju"), archivo);
        GLWidget* v = e.w->glWidgetAxial;
        v->CargarAjusteVista(VISTA_AXIAL, -1);
        QCOMPARE(v->opcion_visualizacion, opcion);
        // The nerve opacity of line 3 is read back.
        QCOMPARE(v->transparencia_nervios, nervios);
        QCOMPARE(v->brillo_modelo, 7);
        if (opcion == 1)
            QCOMPARE(Paciente(v), (ValoresAjuste{1, 2, 3, 4, 5, 6}));
        else {   // the built-in default preset replaced the patient values
            // The expected values are read from the same built-in file, so a change to that preset
            // does not break the test.
            PresetAju inicial;
            QByteArray aviso;
            QVERIFY(LeerArchivoPreset(RutaPresetPredefinido(e.w->carpeta_base, VISTA_AXIAL, 0), &inicial, &aviso));
            QCOMPARE(Paciente(v), inicial.paciente);
        }
    }

    void visualizacion2SoloCambiaElPaciente()
    {
        Espacio e;
        GLWidget* v = e.w->glWidgetSeccion;
        // Three values unlike each other, so the checks below show which were kept and which one
        // moved.
        v->brillo_modelo = 3;
        v->transparencia_modelo = 77;
        v->transparencia_contorno = 44;
        v->CargarAjusteVista(VISTA_SECCION, 3);
        QCOMPARE(v->opcion_visualizacion, 3);
        QCOMPARE(v->brillo_modelo, 3);
        QCOMPARE(v->transparencia_modelo, 44);   // takes the contour opacity
        PresetAju p;
        QByteArray aviso;
        QVERIFY(LeerArchivoPreset(RutaPresetPredefinido(e.w->carpeta_base, VISTA_SECCION, 3), &p, &aviso));
        QCOMPARE(Paciente(v), p.paciente);
    }

    void presetPredefinidoAusente()
    {
        Espacio e;
        // The tangential view's presets are stored under the name Frontal, and option 2 is file
        // number 1.
        QFile::remove(e.entorno.carpetaBase() + QStringLiteral("/recursos/ajustes_vista/Frontal_vis_1.aju"));
        GLWidget* v = e.w->glWidgetTangencial;
        v->brillo_paciente = 12;
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        v->CargarAjusteVista(VISTA_TANGENCIAL, 2);
        // Keeps processing events until the message has been answered, so it may also appear after
        // the load has returned.
        QTRY_COMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.first(), e.w->textos[378].simplified());
        QCOMPARE(respondedor.textos.first(), e.w->textos[379].simplified());
        // With no preset to read, the brightness set above stays.
        QCOMPARE(v->brillo_paciente, 12);
    }

    void guardarConVisualizacion1()
    {
        Espacio e;
        GLWidget* v = e.w->glWidgetPanoramica;
        v->brillo_paciente = 11;
        v->brillo_modelo_usuario = 21;
        v->transparencia_modelo = 31;
        v->transparencia_nervios = 41;
        v->opcion_visualizacion = 2;
        const AjustesVista antes = *v;
        v->GuardarAjusteUsuario(2);
        PresetAju guardado, predefinido;
        QByteArray aviso;
        QVERIFY(LeerPresetAju(e.Leer(QStringLiteral("Panoramica.aju")), &guardado, &aviso));
        QVERIFY(LeerArchivoPreset(RutaPresetPredefinido(e.w->carpeta_base, VISTA_PANORAMICA, 2), &predefinido, &aviso));
        // Option 2 is showing, so its built-in patient values are saved and not the brightness 11
        // set above.
        QCOMPARE(guardado.paciente, predefinido.paciente);
        QCOMPARE(guardado.modelo[AJ_BRILLO], 21);
        QCOMPARE(guardado.transparencia_contorno, 31);
        QCOMPARE(guardado.transparencia_nervios, 41);
        QVERIFY(guardado.tiene_opcion);
        QCOMPARE(guardado.opcion, 2);
        // Saving leaves the screen as it was.
        QCOMPARE(ValoresPaciente(*v), ValoresPaciente(antes));
        QCOMPARE(v->opcion_visualizacion, 2);
    }

    void opacidadDelModeloPasaALaSeccion()
    {
        Espacio e;
        e.w->glWidgetPrincipal->setTransparenciaProtesis(33);
        QCOMPARE(e.w->glWidgetPrincipal->transparencia_modelo, 33);
        // The setter was called on the main view only; the section view must follow it.
        QCOMPARE(e.w->glWidgetSeccion->transparencia_modelo, 33);
        QVERIFY(e.w->proyecto_modificado);
    }

    void zoomSoloConValoresValidos()
    {
        Espacio e;
        GLWidget* v = e.w->glWidgetPaciente;
        v->escala = 180;
        v->factor_escala = 1.5f;
        v->modelo_3d.setToIdentity();
        v->modelo_3d.scale(1.5f, 1.5f, 3.0f);   // the aspect set at load
        v->matriz = v->modelo_3d;
        // Zero and negative zooms are ignored and the scale stays 180.
        for (int valor : {0, -5})
            v->setEscala(valor);
        QCOMPARE(v->escala, 180);
        // Up to 240, down to 90 and back to 180: the steps 240/180, 90/240 and 180/90 multiply to
        // 1, so the matrix must end as it began.
        for (int valor : {240, 90, 180}) {
            v->setEscala(valor);
            QCOMPARE(v->escala, valor);
        }
        // Back at 180 the matrices are as loaded: no aspect compounded.
        QVERIFY(qFuzzyCompare(v->modelo_3d(2, 2), 3.0f));
        QVERIFY(qFuzzyCompare(v->modelo_3d(0, 0), 1.5f));
    }
};

DV_QTEST_MAIN(TestAjustesVentana)
#include "test_ajustes_ventana.moc"
