// The prosthesis import as the step-3 slot runs it on a coupled loose project: every way it
// can end without a new scan loses nothing of the project.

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

class TestImportacionProtesisSinEscaneo : public QObject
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

    // Every import that brings no new scan: its messages, then the project exactly as before.
    void nada_se_pierde_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QList<int>>("entradas");   // title, text, ... after the replace question
        QTest::addColumn<QString>("detalle");       // the end of the last text
        QTest::newRow("selector cancelado") << "cancelado" << QList<int>{} << QString();
        QTest::newRow("sin DICOM") << "vacia" << QList<int>{98, 100} << QString();
        // Each size a stack of one slice: no volume, refused naming both.
        QTest::newRow("rodajas de dos tamanos") << "distintas" << QList<int>{98, 601}
                                                << QStringLiteral("IM0002 (otro tamaño de imagen).");
        QTest::newRow("cancelada en la rodaja 5") << "cancelar" << QList<int>{98, 101} << QString();
        QTest::newRow("mas de 600 archivos") << "muchos" << QList<int>{98, 480} << QString();
        QTest::newRow("encuadre cancelado") << "encuadre" << QList<int>{} << QString();
        // The project's frame file is gone: the first area view cannot start on the scan.
        QTest::newRow("encuadre imposible") << "sin_limites" << QList<int>{60, 66} << QString();
    }
    void nada_se_pierde()
    {
        QFETCH(QString, caso);
        QFETCH(QList<int>, entradas);
        QFETCH(QString, detalle);
        Window* w = e->w;
        GLWidget* principal = w->glWidgetPrincipal;
        const QString carpeta = e->proyecto.carpeta;
        // The frame file comes back however the row ends.
        struct Reponer {
            QString ruta;
            QByteArray bytes;
            ~Reponer() { Grabar(ruta, bytes); }
        } const reponer{carpeta + "limites.txt", LeerTodo(carpeta + "limites.txt")};
        if (caso == "sin_limites")
            QVERIFY(QFile::remove(reponer.ruta));
        const Archivos antes = Instantanea(carpeta);
        bool pasos[CTD_PASOS];
        std::copy(w->pasos, w->pasos + CTD_PASOS, pasos);
        const TransformacionAcople t = principal->transformacion_acople, t1 = principal->transformacion_acople_1;
        const float rotacion[3] = {w->rotacion_volumen[0], w->rotacion_volumen[1], w->rotacion_volumen[2]};
        w->ProyectoModificado(caso == "vacia");  // either value must come back

        const QString c = e->series + caso;
        QDir().mkpath(c);
        if (caso == "distintas") {
            QVERIFY(Serie(c, 1));
            SerieDicom s;
            s.filas = s.columnas = 12;
            QVERIFY(!EscribirSerie(c + "/otra", s, 2, Rampa).isEmpty());
            QVERIFY(QFile::rename(c + "/otra/" + Nombre(1), c + "/" + Nombre(1)));
        } else if (caso == "cancelar") {
            QVERIFY(Serie(c, 8));
        } else if (caso == "muchos") {
            for (int k = 0; k < 601; ++k)
                QVERIFY(Grabar(c + QStringLiteral("/f%1").arg(k), QByteArray(128, '\0') + "DICM"));
        } else if (caso == "encuadre") {
            QVERIFY(Serie(c, 6, "0.3"));   // another scale than the project's: resampled onto its voxels
        } else if (caso == "sin_limites") {
            QVERIFY(Serie(c, 4));
        }

        QString titulo, inicio;
        bool importando = false;
        AlAbrirSelector(w, [&](PreviewFileDialog* d) {
            titulo = d->windowTitle();
            inicio = d->directory().absolutePath();
            importando = w->importando_protesis;
            if (caso == "cancelado") {
                d->reject();
                return;
            }
            d->setDirectory(c);
            Elegir(d);
        });
        int cancelado_en = -1;
        if (caso == "cancelar")
            CancelarProgresoEn(9, &cancelado_en);   // slice 5 of 8 under way
        RespondedorMensajes respuestas;
        respuestas.responder(1, 1 + entradas.size() / 2 + 2);
        RespondedorModoAcople modo;
        modo.responder(0);
        // The section view shows the complement in place.
        const QImage seccion_antes = w->glWidgetSeccion->grabFramebuffer();
        w->onAddCargarProtesis();
        // With the earlier scan still in place the mode choice is offered; the user cancels.
        // A framing under way offers it only once accepted.
        QCOMPARE(modo.mostrados, caso == "encuadre" ? 0 : 1);

        QCOMPARE(titulo, w->textos[96]);
        QCOMPARE(inicio, e->carpeta_vieja);   // the recorded folder
        QVERIFY(importando);
        QVERIFY(!w->importando_protesis);
        QVERIFY(!w->selector_carpeta);
        QCOMPARE(respuestas.mostrados, 1 + entradas.size() / 2);
        QCOMPARE(respuestas.titulos[0], w->textos[383].simplified());
        for (int m = 0; m < entradas.size() / 2; ++m) {
            QCOMPARE(SinBlancos(respuestas.titulos[m + 1]), SinBlancos(w->textos[entradas[2 * m]]));
            const int texto = entradas[2 * m + 1];
            if (texto == 480)
                QVERIFY2(respuestas.textos[m + 1].contains(QStringLiteral("601")), qPrintable(respuestas.textos[m + 1]));
            else if (texto >= 0)
                QVERIFY2(SinBlancos(respuestas.textos[m + 1])
                             .startsWith(SinBlancos(w->textos[texto].section(QLatin1Char('%'), 0, 0))),
                         qPrintable(respuestas.textos[m + 1]));
        }
        if (!detalle.isEmpty())
            QVERIFY2(SinBlancos(respuestas.textos.last()).endsWith(SinBlancos(detalle)),
                     qPrintable(respuestas.textos.last()));
        if (caso == "cancelar")
            QCOMPARE(cancelado_en, 9);

        if (caso == "encuadre") {
            // The new scan waits in the framing window, the old pair kept as its backup.
            QVERIFY(w->panel_imagenes->isVisible());
            QCOMPARE(w->titulo_imagenes->text(), QStringLiteral("   ") + w->textos[97]);
            QVERIFY(w->boton_restablecer_imagenes->isHidden());
            QVERIFY(w->etiqueta_indicacion_imagenes->isHidden());
            QCOMPARE(w->boton_aceptar_imagenes->styleSheet(), QString::fromLatin1(ESTILO_ACEPTAR_AREA_CLARO));
            for (GLWidget* v : {w->glWidgetAreaXY, w->glWidgetAreaYZ, w->glWidgetAreaXZ})
                QVERIFY(v->listo_para_dibujar);
            QCOMPARE(w->glWidgetAreaXY->dims_volumen[0], 16);
            QCOMPARE(w->glWidgetAreaXY->dims_volumen[2], 6);
            QCOMPARE(w->deslizadores_imagenes[0]->value(), w->glWidgetAreaXY->brillo_modelo);
            QCOMPARE(LeerTodo(carpeta + "protesis.dim"), QByteArray("16 20 6\n-1000 5000\n"));
            QCOMPARE(LeerTodo(carpeta + "protesis.sf.copia"), antes.at("protesis.sf"));
            QCOMPARE(LeerTodo(carpeta + "protesis.dim.copia"), antes.at("protesis.dim"));
            QVERIFY(w->es_protesis && w->protesis_importada && principal->ver_protesis);
            QCOMPARE(w->carpeta_dicom_protesis, c);
            const QImage captura = w->panel_imagenes->grab().toImage();
            captura.save(RutaCaptura(QStringLiteral("importacion_protesis_encuadre.png")));
            // While the new scan is framed the section view keeps showing the complement in
            // place: the scan under framing is not drawn as the coupled complement.
            const QImage seccion_encuadre = w->glWidgetSeccion->grabFramebuffer();
            GuardarCaptura(w->window()->grab().toImage(), QStringLiteral("importacion_protesis_encuadre_ventana"));
            QCOMPARE(seccion_encuadre.size(), seccion_antes.size());
            int distintos = 0;
            for (int y = 0; y < seccion_antes.height(); ++y)
                for (int x = 0; x < seccion_antes.width(); ++x)
                    distintos += qAbs(qGray(seccion_antes.pixel(x, y)) - qGray(seccion_encuadre.pixel(x, y))) > 8;
            QVERIFY2(distintos < seccion_antes.width() * seccion_antes.height() / 100,
                     qPrintable(QStringLiteral("%1 section pixels changed").arg(distintos)));
            QVERIFY(!captura.isNull());
            w->boton_cancelar_imagenes->click();
            QVERIFY(!w->panel_imagenes->isVisible());
        } else {
            QVERIFY(!w->panel_imagenes->isVisible());
        }

        // Nothing lost.
        const Archivos despues = Instantanea(carpeta);
        QCOMPARE(Nombres(despues), Nombres(antes));
        for (const auto& a : antes)
            QVERIFY2(despues.at(a.first) == a.second, qPrintable(a.first));
        QVERIFY(std::equal(pasos, pasos + CTD_PASOS, w->pasos));
        QVERIFY(MismaTransformacion(principal->transformacion_acople, t));
        QVERIFY(MismaTransformacion(principal->transformacion_acople_1, t1));
        QVERIFY(std::equal(rotacion, rotacion + 3, w->rotacion_volumen));
        QCOMPARE(w->proyecto_modificado, caso == "vacia");
        QVERIFY(w->es_protesis);
        QVERIFY(principal->protesis_cargada && principal->ver_protesis);
        QCOMPARE(w->carpeta_protesis, w->carpeta_proyecto);
    }
};

DV_QTEST_MAIN_GL(TestImportacionProtesisSinEscaneo)
#include "test_importacion_protesis_sin_escaneo.moc"
