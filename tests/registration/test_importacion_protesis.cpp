// The prosthesis import as the step-3 slot runs it on a coupled loose project: every way it
// can end without a new scan loses nothing of the project, the recorded folder is reused
// without conversion or framing, and a failed first import leaves no prosthesis pair.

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
#include "../projects/series_dicom_prueba.h"
#include "escena_vistas.h"
#include "projects/formatos_marcas.h"
#include "registration/importar_protesis.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

using namespace prueba_dicom;

namespace {

using Archivos = std::map<QString, QByteArray>;

Archivos Instantanea(const QString& carpeta)
{
    Archivos a;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        a[n] = LeerTodo(carpeta + n);
    return a;
}

QStringList Nombres(const Archivos& a)
{
    QStringList n;
    for (const auto& e : a)
        n << e.first;
    return n;
}

QString SinBlancos(QString s) { return s.remove(QLatin1Char(' ')); }

bool MismaTransformacion(const TransformacionAcople& a, const TransformacionAcople& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.punto_a[k] != b.punto_a[k] || a.punto_b[k] != b.punto_b[k] || a.angulos[k] != b.angulos[k])
            return false;
    return true;
}

// A series of 16 x 20 pixels at `espaciado` mm (pixel and slice).
bool Serie(const QString& carpeta, int ctd, const QByteArray& espaciado = "0.25")
{
    SerieDicom s;
    s.filas = 16;
    s.columnas = 20;
    s.espaciado_pixel = espaciado + "\\" + espaciado;
    s.espesor_corte = espaciado;
    return !EscribirSerie(carpeta, s, ctd, Rampa).isEmpty();
}

// Cancels the conversion's progress dialog once it reaches `valor`; records where it was.
void CancelarProgresoEn(int valor, int* cancelado_en)
{
    for (QWidget* v : QApplication::topLevelWidgets() + QApplication::allWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(v); p && p->isVisible() && p->value() >= valor) {
            *cancelado_en = p->value();
            QMetaObject::invokeMethod(p, "cancel");
            return;
        }
    QTimer::singleShot(0, [valor, cancelado_en]() { CancelarProgresoEn(valor, cancelado_en); });
}

// A loaded project coupled in mode 1: the prosthesis pair loaded, transforms, the four marks
// files, the step flags and the folder of its prosthesis series.
struct Acoplado : EscenaVistas
{
    Acoplado()
    {
        if (!cargado)
            return;
        cargado = false;
        series = entorno.ruta() + QStringLiteral("/dicom/");
        carpeta_vieja = series + QStringLiteral("protesis vieja");
        if (!Serie(carpeta_vieja, 3))
            return;
        TransformacionAcople t;
        const float v[9] = {0.1f, -0.2f, 0.3f, 0.15f, -0.25f, 0.05f, 4.5f, -3.25f, 12.0f};
        std::copy(v, v + 3, t.punto_b);
        std::copy(v + 3, v + 6, t.punto_a);
        std::copy(v + 6, v + 9, t.angulos);
        const float rotacion[3] = {0.01f, 0.02f, -0.03f};
        TransformacionAcople t1 = t;
        t1.punto_b[0] = 11.0f;
        t1.punto_a[2] = 7.0f;
        MarcasAcople m;
        m.ctd_marcas = 3;
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) {
                m.voxeles[i][k] = 2 + i + k;
                m.posiciones[i][k] = 0.1f * float(i - k);
            }
        ArchivoBH bh;
        for (int k = 0; k <= 7; ++k)
            bh.pasos[k] = true;
        bh.modo_acople = 1;
        Escribir("trt.txt", EscribirTransformacion(t, rotacion));
        Escribir("trt_1.txt", EscribirTransformacion(t1, rotacion));
        for (const char* n : {"marcas_tp.txt", "marcas_tm.txt", "marcas_acople_tp.txt", "marcas_acople_tm.txt"})
            Escribir(n, EscribirMarcasAcople(m));
        Escribir("BH.txt", EscribirBH(bh));
        Escribir("ruta_protesis.txt", EscribirRutaProtesis(carpeta_vieja));

        w->LeerBH();
        w->LeerTransformaciones();
        w->es_protesis = true;
        if (w->glWidgetPrincipal->CargarTexturaComplemento() != 1)
            return;
        w->ProyectoModificado(false);
        cargado = w->seccion_definida && w->pasos[7] && w->modo_acople == 1;
    }

    QString series;
    QString carpeta_vieja;
};

} // namespace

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
        QObject contexto;
        bool abierto = false;
        QTimer::singleShot(300, &contexto, [&]() {
            if (w->selector_carpeta) {
                abierto = true;
                w->selector_carpeta->reject();
            }
        });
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
        QTest::qWait(350);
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

    // Every import that brings no new scan: its messages, then the project exactly as before.
    void nada_se_pierde_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QList<int>>("entradas");   // title, text, ... after the replace question
        QTest::addColumn<QString>("detalle");       // the end of the last text
        QTest::newRow("selector cancelado") << "cancelado" << QList<int>{} << QString();
        QTest::newRow("sin DICOM") << "vacia" << QList<int>{98, 100} << QString();
        QTest::newRow("rodajas de dos tamanos") << "distintas" << QList<int>{98, 101}
                                                << QStringLiteral("IM0002: filas o columnas distintas de las del "
                                                                  "primer archivo");
        QTest::newRow("cancelada en la rodaja 5") << "cancelar" << QList<int>{98, 101} << QString();
        QTest::newRow("mas de 600 archivos") << "muchos" << QList<int>{103, 480} << QString();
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
                QVERIFY2(SinBlancos(respuestas.textos[m + 1]).startsWith(SinBlancos(w->textos[texto])),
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

    // The folder recorded for the project's scan: no conversion, no framing, the volume
    // reloaded and the coupling steps open again; without its ".dim" the user is told.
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
        const Archivos despues = Instantanea(carpeta);
        QCOMPARE(Nombres(despues), Nombres(antes));
        for (const char* n : {"protesis.sf", "protesis.dim", "trt.txt", "trt_1.txt", "ruta_protesis.txt"})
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
