// The main view's load of a project: the complement's calibration, the step flags without a
// complement, and measurements kept when an area-of-interest view starts inside a project.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "espacio_proyecto.h"
#include "projects/calibracion_complemento.h"
#include "projects/formatos_marcas.h"
#include "proyecto_vistas.h"
#include "shell/preferencias.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

struct Espacio : EspacioProyecto
{
    // The main view started alone, as the load starts it first.
    bool IniciarPrincipal()
    {
        GLWidget* v = w->glWidgetPrincipal;
        v->show();
        v->hide();
        return v->InicializarVista();
    }
};

// The automatic threshold of the fixture's complement: the valley just above its background.
constexpr int kAutomatico = 59;

} // namespace

class TestCargaProyecto : public QObject
{
    Q_OBJECT

private slots:
    void decision_data()
    {
        QTest::addColumn<int>("guardado");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<int>("umbral");
        QTest::addColumn<bool>("modificado");
        QTest::newRow("none stored") << 0 << 0 << false << 59 << false;
        QTest::newRow("the automatic value") << 59 << 0 << false << 59 << false;
        QTest::newRow("another, kept") << 100 << 1 << true << 100 << false;
        QTest::newRow("another, replaced") << 100 << 2 << true << 59 << true;
    }

    void decision()
    {
        QFETCH(int, guardado);
        QFETCH(int, respuesta);
        QFETCH(bool, pregunta);
        QFETCH(int, umbral);
        QFETCH(bool, modificado);
        QCOMPARE(PreguntarCalibracion(kAutomatico, guardado), pregunta);
        const Calibracion c = DecidirCalibracion(kAutomatico, guardado, respuesta);
        QCOMPARE(c.umbral, umbral);
        QCOMPARE(c.modificado, modificado);
    }

    void calibracion_data()
    {
        QTest::addColumn<QByteArray>("archivo");   // empty: no file
        QTest::addColumn<int>("respuesta");        // 0: no question expected
        QTest::addColumn<int>("umbral");
        QTest::addColumn<bool>("modificado");
        QTest::newRow("missing") << QByteArray() << 0 << kAutomatico << false;
        QTest::newRow("zero") << QByteArray("0\n") << 0 << kAutomatico << false;
        QTest::newRow("equal") << QByteArray("59\n") << 0 << kAutomatico << false;
        QTest::newRow("different, yes") << QByteArray("100\n") << 1 << 100 << false;
        QTest::newRow("different, no") << QByteArray("100\n") << 2 << kAutomatico << true;
    }

    void calibracion()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(int, respuesta);
        QFETCH(int, umbral);
        QFETCH(bool, modificado);
        Espacio e;
        if (!archivo.isEmpty())
            e.Escribir(QStringLiteral("calibracion.txt"), archivo);
        RespondedorMensajes respondedor;
        if (respuesta)
            respondedor.responder(respuesta);
        QVERIFY(e.IniciarPrincipal());
        if (respuesta) {
            QTRY_COMPARE(respondedor.mostrados, 1);
            QCOMPARE(respondedor.titulos.first(), e.w->textos[242].simplified());
            // Both values in Hounsfield units: grey g is round(g 6000 / 255) - 1000.
            QVERIFY2(respondedor.textos.first().contains(QStringLiteral("388")) &&
                         respondedor.textos.first().contains(QStringLiteral("1353")),
                     qPrintable(respondedor.textos.first()));
        } else {
            QCOMPARE(respondedor.mostrados, 0);
        }
        QCOMPARE(e.w->glWidgetPrincipal->umbral, umbral);
        QVERIFY(e.w->es_protesis);
        QCOMPARE(e.w->proyecto_modificado, modificado);
        // Written with the project, not by the opening.
        QCOMPARE(e.Leer(QStringLiteral("calibracion.txt")), archivo);
        QVERIFY(e.w->glWidgetPrincipal->protesis_cargada);
    }

    // The threshold set in the preferences, as the next opening reads it: typed back as the
    // dialog first showed it, nothing is asked; another value is named in the question as it
    // was typed.
    void calibracionTrasPreferencias_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("umbral");
        QTest::newRow("el automatico de vuelta") << "388" << kAutomatico;
        QTest::newRow("otro") << "1353" << 100;
        QTest::newRow("otro, 59") << "59" << 45;
    }
    void calibracionTrasPreferencias()
    {
        QFETCH(QString, tecleado);
        QFETCH(int, umbral);
        Espacio e;
        Window* w = e.w;
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        QVERIFY(e.IniciarPrincipal());
        QCOMPARE(respondedor.mostrados, 0);
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QCOMPARE(p->campo_uh_complemento->text(), QStringLiteral("388"));
        for (const QString& texto : {QStringLiteral("600"), tecleado}) {
            p->campo_uh_complemento->setText(texto);
            p->boton_guardar->click();
        }
        QCOMPARE(w->glWidgetPrincipal->umbral, umbral);
        QCOMPARE(p->campo_uh_complemento->text(), tecleado);
        QCOMPARE(e.Leer(QStringLiteral("calibracion.txt")), QByteArray::number(umbral) + '\n');

        w->glWidgetPrincipal->CalibrarComplemento();
        if (umbral == kAutomatico) {
            QCOMPARE(respondedor.mostrados, 0);
        } else {
            QCOMPARE(respondedor.mostrados, 1);
            const QString pregunta = respondedor.textos.first();
            QVERIFY2(pregunta.contains(QStringLiteral("388")) && pregunta.contains(tecleado), qPrintable(pregunta));
        }
        QCOMPARE(w->glWidgetPrincipal->umbral, umbral);
    }

    // Flags kept saying every step is done, on a project holding an arch and nothing else: the
    // steps stand on what was read, and the flags file is left as it was.
    void sinComplementoSeBorranLosPasos()
    {
        Espacio e;
        for (const char* nombre : {"protesis.sf", "protesis.dim"})
            QFile::remove(e.proyecto.carpeta + QLatin1String(nombre));
        ArchivoBH bh;
        for (bool& p : bh.pasos)
            p = true;
        bh.modo_acople = 1;
        e.Escribir(QStringLiteral("BH.txt"), EscribirBH(bh));
        QVERIFY(e.w->ActualizarEstadoProyecto());
        QVERIFY(!e.w->es_protesis);
        for (int i = 0; i < CTD_PASOS; ++i)
            QVERIFY2(e.w->pasos[i] == (i == 0 || i == 3), qPrintable(QString::number(i)));
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), EscribirBH(bh));
        QVERIFY(!e.w->accion_guardar_proyecto->isEnabled());
    }

    void reinicioDelEstado()
    {
        Espacio e;
        Window* w = e.w;
        QLabel* etiquetas[3] = {w->etiqueta_uh_paciente, w->etiqueta_uh_elemento, w->etiqueta_marcas_guia};
        for (QLabel* l : etiquetas)
            QVERIFY(l && !l->isVisible());
        w->implantes[3].modelo_stl = 7;
        w->implantes[3].parametro_v1 = 1.0f;
        w->clips[2].maxilar = 'S';
        w->guia_creada = true;
        w->ver_guia = false;
        w->marcas_paciente.ctd_marcas = 4;
        w->ctd_marcas_guia = 9;
        w->estado_marcas_guia = 2;
        w->spline_valido = true;
        w->etiqueta_marcas_guia->show();
        // A drag left over from the project before would move an implant of the next one.
        w->arrastre_implante_seccion = w->arrastre_clip_tangencial = true;
        w->InicializarEstado();
        QVERIFY(!w->arrastre_implante_seccion && !w->arrastre_clip_tangencial);
        QCOMPARE(w->implantes[3].modelo_stl, -1);
        QCOMPARE(w->implantes[3].parametro_v1, 9.0f);
        QCOMPARE(w->clips[2].maxilar, char(0));
        QVERIFY(!w->guia_creada && w->ver_guia);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        QCOMPARE(w->ctd_marcas_guia, 0);
        QCOMPARE(w->estado_marcas_guia, 0);
        QVERIFY(!w->spline_valido);
        // The labels are made once and hidden again.
        const QLabel* despues[3] = {w->etiqueta_uh_paciente, w->etiqueta_uh_elemento, w->etiqueta_marcas_guia};
        for (int k = 0; k < 3; ++k)
            QCOMPARE(despues[k], etiquetas[k]);
        QVERIFY(!w->etiqueta_marcas_guia->isVisible());
    }

    // Cancel on a prosthesis framing: the new scan's files go and the backups come back; with
    // no backup no prosthesis volume is left, so the project no longer has one.
    void cancelarMarcoProtesis_data()
    {
        QTest::addColumn<bool>("copias");
        QTest::newRow("with backups") << true;
        QTest::newRow("without backups") << false;
    }
    void cancelarMarcoProtesis()
    {
        QFETCH(bool, copias);
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        const QByteArray sf = e.Leer(QStringLiteral("protesis.sf"));
        const QByteArray dim = e.Leer(QStringLiteral("protesis.dim"));
        if (copias) {
            e.Escribir(QStringLiteral("protesis.sf.copia"), sf);
            e.Escribir(QStringLiteral("protesis.dim.copia"), dim);
        }
        e.Escribir(QStringLiteral("protesis.dim"), "2 2 2\n-1000 5000\n");   // the scan being framed
        e.Escribir(QStringLiteral("protesis.sf"), QByteArray(8, 'x'));
        w->es_protesis = true;
        w->carpeta_protesis = w->carpeta_proyecto;
        w->modificado_antes_protesis = false;
        w->ProyectoModificado(true);
        QVERIFY(!w->armar_ImagenesCancelar());
        QCOMPARE(w->es_protesis, copias);
        QCOMPARE(w->glWidgetPrincipal->ver_protesis, copias);
        QVERIFY(!w->proyecto_modificado);
        QCOMPARE(e.Leer(QStringLiteral("protesis.sf")), copias ? sf : QByteArray());
        QCOMPARE(e.Leer(QStringLiteral("protesis.dim")), copias ? dim : QByteArray());
        for (const char* nombre : {"protesis.sf", "protesis.dim", "protesis.sf.copia", "protesis.dim.copia"})
            if (!copias || QByteArray(nombre).endsWith("copia"))
                QVERIFY2(!QFile::exists(e.proyecto.carpeta + QLatin1String(nombre)), nombre);
    }

    void medicionesSobrevivenAUnaVistaDeArea()
    {
        Espacio e;
        QVERIFY(e.w->ActualizarEstadoProyecto());
        e.w->ctd_mediciones = 2;
        e.w->es_protesis = false;
        GLWidget* area = new GLWidget(VISTA_AREA_XY, e.w);
        e.w->glWidgetAreaXY = area;
        area->setGeometry(0, 0, 200, 200);
        area->show();
        QVERIFY(area->InicializarVista());
        QCOMPARE(e.w->ctd_mediciones, 2);
    }
};

DV_QTEST_MAIN_GL(TestCargaProyecto)
#include "test_carga_proyecto.moc"
