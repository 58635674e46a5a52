// The prosthesis import as the step-3 slot runs it on a coupled loose project: the ways in that
// open no chooser, the recorded folder reused without conversion or framing, and a failed
// first import that leaves no prosthesis pair.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <map>
#include <memory>

#include "../projects/selector_prueba.h"
#include "importacion_protesis_prueba.h"
#include "registration/importar_protesis.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"
#include "esperas_prueba.h"

class TestImportacionProtesis : public QObject
{
    Q_OBJECT

    std::unique_ptr<Acoplado> e;

private slots:
    void initTestCase()
    {
        e = std::make_unique<Acoplado>();
        QVERIFY(e->cargado);
    }
    void cleanupTestCase() { e.reset(); }

    // The ways in that open no chooser: a message, or nothing, and the project as it was.
    void sin_selector_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("mensajes");
        QTest::newRow("sin arco") << "arco" << 1;
        QTest::newRow("sin seccion") << "seccion" << 1;
        QTest::newRow("ocupado") << "ocupado" << 0;
        QTest::newRow("no reemplazar") << "no" << 1;
        QTest::newRow("paso 3 abierto") << "paso3" << 0;
    }
    void sin_selector()
    {
        QFETCH(QString, caso);
        QFETCH(int, mensajes);
        Window* w = e->w;
        const Archivos antes = Instantanea(e->proyecto.carpeta);
        w->ActualizarPasos(false);
        bool pasos[CTD_PASOS];
        std::copy(w->pasos, w->pasos + CTD_PASOS, pasos);
        // A chooser is refused as soon as it shows, from its own loop.
        bool abierto = false;
        QTimer guardia;
        QObject::connect(&guardia, &QTimer::timeout, [&]() {
            if (w->selector_carpeta && w->selector_carpeta->isVisible()) {
                abierto = true;
                w->selector_carpeta->reject();
            }
        });
        guardia.start(20);
        RespondedorMensajes respuestas;
        respuestas.responder(caso == "no" ? 2 : 1, 3);
        RespondedorModoAcople modo;
        modo.responder(0);
        if (caso == "arco") {
            w->pasos[0] = false;
            w->BotonPaso3();
        } else if (caso == "paso3") {
            QVERIFY(!w->icono_paso3_1->isHidden());
            w->BotonPaso3();
            QVERIFY(!w->icono_paso3_1->isHidden());   // the open arch keeps step 3 open
        } else {
            w->seccion_definida = caso != "seccion";
            w->ocupado = caso == "ocupado";
            w->onAddCargarProtesis();
        }
        // Nothing left queued opens a chooser or a message later.
        QVERIFY(ColaAtendida());
        guardia.stop();
        w->seccion_definida = true;
        w->ocupado = false;
        std::copy(pasos, pasos + CTD_PASOS, w->pasos);
        QVERIFY(!abierto);
        QCOMPARE(respuestas.mostrados, mensajes);
        // Keeping the scan in place offers the mode choice for it.
        QCOMPARE(modo.mostrados, caso == "no" ? 1 : 0);
        if (caso == "no") {
            QCOMPARE(respuestas.titulos[0], w->textos[383].simplified());
            QVERIFY(w->es_protesis && w->glWidgetPrincipal->protesis_cargada);
        } else if (mensajes) {
            QCOMPARE(respuestas.titulos[0], w->textos[108].simplified());
            QCOMPARE(respuestas.textos[0], w->textos[109].simplified());
        }
        if (caso == "paso3")
            QVERIFY(w->pasos[3]);
        QVERIFY(Instantanea(e->proyecto.carpeta) == antes);
    }

    // The folder recorded for the project's scan: no conversion, no framing, the volume
    // reloaded, its coupling lost and the coupling steps open again; without its ".dim" the user
    // is told.
    void misma_carpeta()
    {
        Window* w = e->w;
        GLWidget* principal = w->glWidgetPrincipal;
        const QString carpeta = e->proyecto.carpeta;
        const Archivos antes = Instantanea(carpeta);
        principal->protesis_cargada = principal->ver_protesis = false;
        AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
        {
            RespondedorMensajes respuestas;
            respuestas.responder(1, 3);
            RespondedorModoAcople modo;
            modo.responder(0);
            QVERIFY(!w->panel_imagenes->isVisible());
            w->onAddCargarProtesis();
            QCOMPARE(respuestas.mostrados, 1);   // the replace question only
            QCOMPARE(modo.mostrados, 1);         // then the mode choice on the reloaded scan
        }
        QVERIFY(!w->panel_imagenes->isVisible());
        QVERIFY(principal->protesis_cargada && principal->ver_protesis);
        QVERIFY(w->pasos[4]);
        for (int k = 5; k <= 12; ++k)
            QVERIFY2(!w->pasos[k], qPrintable(QString::number(k)));
        // The coupling the user agreed to lose is gone, in memory and on disk, with its steps.
        QVERIFY(MismaTransformacion(principal->transformacion_acople, TransformacionAcople()));
        QVERIFY(MismaTransformacion(principal->transformacion_acople_1, TransformacionAcople()));
        QVERIFY(w->proyecto_modificado);
        const Archivos despues = Instantanea(carpeta);
        QStringList sin_acople = Nombres(antes);
        QVERIFY(sin_acople.removeOne(QStringLiteral("trt.txt")) && sin_acople.removeOne(QStringLiteral("trt_1.txt")));
        QCOMPARE(Nombres(despues), sin_acople);
        for (const char* n : {"protesis.sf", "protesis.dim", "ruta_protesis.txt"})
            QVERIFY2(despues.at(n) == antes.at(n), n);
        ArchivoBH bh;
        QByteArray aviso;
        QVERIFY(LeerBH(despues.at("BH.txt"), &bh, &aviso));
        QVERIFY(bh.pasos[4] && !bh.pasos[5]);

        // The volume's ".dim" gone: the loader is silent, the import is not.
        QVERIFY(QFile::remove(carpeta + "protesis.dim"));
        bool pasos[CTD_PASOS];
        std::copy(w->pasos, w->pasos + CTD_PASOS, pasos);
        AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
        RespondedorMensajes respuestas;
        respuestas.responder(1, 4);
        RespondedorModoAcople modo;
        modo.responder(0);
        w->onAddCargarProtesis();
        QCOMPARE(respuestas.mostrados, 2);
        QCOMPARE(modo.mostrados, 1);   // offered for the scan still loaded
        QCOMPARE(respuestas.titulos[1], w->textos[53].simplified());
        QVERIFY2(SinBlancos(w->textos[223]).startsWith(SinBlancos(respuestas.textos[1])), qPrintable(respuestas.textos[1]));
        QVERIFY(!w->panel_imagenes->isVisible());
        QVERIFY(std::equal(pasos, pasos + CTD_PASOS, w->pasos));
        QVERIFY(!QFile::exists(carpeta + "protesis.dim.copia"));
        QVERIFY(QFile::exists(carpeta + "protesis.sf"));
    }

    // A first import cancelled halfway: no prosthesis pair at all afterwards.
    void primera_importacion_fallida()
    {
        EspacioProyecto p;
        QVERIFY(p.proyecto.valido);
        Window* w = p.w;
        const QString carpeta = p.proyecto.carpeta;
        for (const char* n : {"protesis.sf", "protesis.dim"})
            QVERIFY(QFile::remove(carpeta + n));
        const Archivos antes = Instantanea(carpeta);
        w->seccion_definida = true;
        const QString c = p.entorno.ruta() + QStringLiteral("/dicom/primera");
        QVERIFY(Serie(c, 8));
        // Without folder files the chooser starts at the setting's folder.
        p.entorno.escribirArchivo("base/datos/parametros.txt",
                                  "{>NOM_DIR_DICOM<} " + QFile::encodeName(p.entorno.ruta() + "/dicom") + "\n");
        QString inicio;
        AlAbrirSelector(w, [&](PreviewFileDialog* d) {
            inicio = d->directory().absolutePath();
            d->setDirectory(c);
            Elegir(d);
        });
        int cancelado_en = -1;
        CancelarProgresoEn(9, &cancelado_en);
        RespondedorMensajes respuestas;
        respuestas.responder(1, 3);
        RespondedorModoAcople modo;
        modo.responder(0);
        // Step 3 entered with the arch drawn and no scan yet: the import starts.
        w->pasos[0] = true;
        w->icono_paso3_1->hide();
        w->BotonPaso3();
        QVERIFY(w->pasos[3]);
        QVERIFY(!w->icono_paso3_1->isHidden());
        QCOMPARE(inicio, p.entorno.ruta() + "/dicom");
        QCOMPARE(w->carpeta_dicom, p.entorno.ruta() + "/dicom");
        QCOMPARE(cancelado_en, 9);
        QCOMPARE(respuestas.mostrados, 1);
        QCOMPARE(respuestas.titulos[0], w->textos[98].simplified());
        QCOMPARE(respuestas.textos[0], w->textos[101].simplified());
        Archivos despues = Instantanea(carpeta);
        despues.erase("BH.txt");   // step 3 entered
        QCOMPARE(Nombres(despues), Nombres(antes));
        QVERIFY(!w->es_protesis);
        QVERIFY(!w->pasos[4]);
        QCOMPARE(modo.mostrados, 0);   // no scan, no mode choice
    }
};

DV_QTEST_MAIN_GL(TestImportacionProtesis)
#include "test_importacion_protesis.moc"
