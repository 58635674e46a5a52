// A project opens showing what it holds: each step ticked on what was read of it, the guide's
// step only on a guide that is current; opening, looking and closing without a save leave its
// archive as it was. A project closed without saving opens as it was last saved, and its axial
// cut lies inside the volume whatever was kept of it.
#include <QAction>
#include <QCryptographicHash>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "plan_prueba.h"
#include "projects/archivo_proyecto.h"
#include "projects/formatos_planificacion.h"
#include "views/volumen_textura.h"

Q_DECLARE_METATYPE(OpcionesPlan)

using AccionCopia = std::function<void(Copia&)>;
Q_DECLARE_METATYPE(AccionCopia)

namespace {

// The ticks of steps 1..6, as digits.
QByteArray Marcados(const Window* w)
{
    QByteArray r;
    for (const QLabel* b : w->brillo_pasos)
        r += b && !b->isHidden() ? '1' : '0';
    return r;
}

QByteArray Sha1(const QString& ruta)
{
    return QCryptographicHash::hash(LeerTodo(ruta), QCryptographicHash::Sha1).toHex();
}

// The records whose content differs between two readings of an archive, or that only one holds.
QStringList Cambiados(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList r;
    for (const QString& n : a.keys() + b.keys())
        if (a.value(n, "-") != b.value(n, "-") && !r.contains(n))
            r << n;
    return r;
}

// The report buttons enabled, as digits.
QByteArray Reportes(const Window* w)
{
    QByteArray r;
    for (const QPushButton* b : {w->boton_reporte_rotulado, w->boton_reporte_materiales, w->boton_reporte_etiquetas})
        r += b && b->isEnabled() ? '1' : '0';
    return r;
}

// The three print actions called directly: how many print dialogs they opened (each is closed).
int DialogosDeImpresion(Window* w)
{
    int abiertos = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(v); d && d->isVisible()) {
                ++abiertos;
                d->reject();
            }
    });
    vigia.start(20);
    w->GenerarReporteRotulado();
    w->GenerarReporteOrdenMateriales();
    w->GenerarReporteEtiquetas();
    return abiertos;
}

// The first byte of record `nombre` changed in the archive, as a damaged disk would: the
// closing record no longer matches and the record's reader fails on it.
void DanarRegistro(Copia& c, const char* nombre)
{
    QByteArray bytes = LeerTodo(c.Archivo());
    const QByteArray cabeza = QByteArray(1, '\0') + nombre + QByteArray(1, '\0');
    const int i = bytes.indexOf(cabeza);
    QVERIFY(i >= 0);
    bytes[i + cabeza.size()] = '#';
    QVERIFY(Grabar(c.Archivo(), bytes));
}

QPoint Fraccion(GLWidget* v, double fx, double fy)
{
    return QPoint(int(fx * v->width()), int(fy * v->height()));
}

} // namespace

class TestPasosProyecto : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString plantilla_;   // a project made by the creation sequence and closed: code 17, packed

private slots:
    void initTestCase()
    {
        plantilla_ = dir_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(plantilla_));
    }

    // Each state saved and closed, then opened twice from the recent list and closed: the bar
    // shows what was saved, and neither the opening nor the closing writes to the archive.
    void reabrir_data()
    {
        QTest::addColumn<bool>("con_plan");           // false: the project as created
        QTest::addColumn<OpcionesPlan>("plan");
        QTest::addColumn<QByteArray>("marcados");     // steps 1..6 ticked
        QTest::addColumn<bool>("reportes");           // the report buttons offered
        OpcionesPlan arco;
        arco.acople = arco.objetos = arco.guia = false;
        OpcionesPlan acople;
        acople.modo = 1;
        acople.complemento = true;
        acople.objetos = acople.guia = false;
        OpcionesPlan objetos = acople;
        objetos.objetos = true;
        OpcionesPlan guia = objetos;
        guia.guia = true;
        OpcionesPlan vieja = guia;
        vieja.guia_desactualizada = true;
        OpcionesPlan guia2 = guia;
        guia2.modo = 2;
        OpcionesPlan vieja2 = vieja;
        vieja2.modo = 2;
        QTest::newRow("created") << false << OpcionesPlan() << QByteArray("000000") << false;
        QTest::newRow("arch and a nerve") << true << arco << QByteArray("110000") << false;
        QTest::newRow("coupled") << true << acople << QByteArray("111000") << false;
        QTest::newRow("implants and a pin") << true << objetos << QByteArray("111100") << true;
        QTest::newRow("prosthesis guide, current") << true << guia << QByteArray("111110") << true;
        QTest::newRow("prosthesis guide, out of date") << true << vieja << QByteArray("111100") << false;
        QTest::newRow("limits guide, current") << true << guia2 << QByteArray("111110") << true;
        QTest::newRow("limits guide, out of date") << true << vieja2 << QByteArray("111100") << false;
    }
    void reabrir()
    {
        QFETCH(bool, con_plan);
        QFETCH(OpcionesPlan, plan);
        QFETCH(QByteArray, marcados);
        QFETCH(bool, reportes);
        QString carpeta = plantilla_;
        if (con_plan) {
            carpeta = dir_.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentDataTag());
            QVERIFY(GrabarPlan(plantilla_, carpeta, plan));
        }
        Copia c(carpeta);
        Window* w = c.w;
        const QByteArray antes = Sha1(c.Archivo());
        const QMap<QString, QByteArray> registros = Registros(c.Archivo());
        for (int vez = 0; vez < 2; ++vez) {
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            QCOMPARE(mensajes.mostrados, 0);
            qInfo("%s: steps ticked %s, reports %d, proyecto.dat sha1 %s after opening", QTest::currentDataTag(),
                  Marcados(w).constData(), int(!w->icono_reporte_rotulado->isHidden()), Sha1(c.Archivo()).constData());
            QCOMPARE(Marcados(w), marcados);
            QCOMPARE(!w->icono_reporte_rotulado->isHidden(), reportes);
            QCOMPARE(w->guia_creada, plan.guia && con_plan);
            QCOMPARE(w->GuiaVigente(), plan.guia && con_plan && !plan.guia_desactualizada);
            QVERIFY(!w->proyecto_modificado);
            // Looking: the views drawn.
            for (GLWidget* v : w->vistas)
                v->update();
            QCoreApplication::processEvents();
            QCOMPARE(Cambiados(registros, Registros(c.Archivo())).join(QLatin1Char(' ')), QString());
            QCOMPARE(Sha1(c.Archivo()), antes);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(w->estado_aplicacion, 0);
            QCOMPARE(Sha1(c.Archivo()), antes);
        }
    }

    // A prosthesis guide saved current, then something it stands on changed or lost while the
    // project is closed: opened again, the guide is out of date (step 5 not ticked, the report
    // buttons off and their actions refused) and says so. A guide setting set back to the value
    // it was built with makes it current again; another STL or a lost record does not.
    void guiaDelPlanQueAbre_data()
    {
        QTest::addColumn<AccionCopia>("abierto");    // done in the open project, closed with "No"
        QTest::addColumn<AccionCopia>("cerrado");    // done to the closed project's files
        QTest::addColumn<QByteArray>("marcados");    // steps 1..6 ticked once opened
        QTest::addColumn<bool>("recuperable");       // the setting set back makes it current
        const AccionCopia nada = [](Copia&) {};
        const AccionCopia espacio_clip = [](Copia& c) {
            Window* w = c.w;
            w->espacio_buje_clip += 0.1f;
            QVERIFY(w->GrabarValoresPreferencias());
            w->RevisarVigenciaGuia();
            QVERIFY(!w->GuiaVigente());
            QVERIFY(w->proyecto_modificado);
        };
        QTest::newRow("nothing changed") << nada << nada << QByteArray("111110") << true;
        QTest::newRow("pin clearance changed, closed without saving")
            << espacio_clip << nada << QByteArray("111100") << true;
        QTest::newRow("another STL beside the archive") << nada << AccionCopia([](Copia& c) {
            const QString stl = c.carpeta + QStringLiteral("/guia_quirurgica.stl");
            QByteArray bytes = LeerTodo(stl);
            QVERIFY(bytes.size() > 100);
            bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == '1' ? '2' : '1';
            QVERIFY(Grabar(stl, bytes));
        }) << QByteArray("111100") << false;
        QTest::newRow("no STL beside the archive") << nada << AccionCopia([](Copia& c) {
            QVERIFY(QFile::remove(c.carpeta + QStringLiteral("/guia_quirurgica.stl")));
        }) << QByteArray("111100") << false;
        QTest::newRow("implants record damaged") << nada << AccionCopia([](Copia& c) {
            DanarRegistro(c, "implantes.def");
        }) << QByteArray("111000") << false;
        QTest::newRow("pins record damaged") << nada << AccionCopia([](Copia& c) {
            DanarRegistro(c, "clips.def");
        }) << QByteArray("111000") << false;
        // A sound archive whose pins record declares an entry it does not hold whole: the pin
        // read is the one the guide was built with, so the plan's fingerprint alone would pass;
        // what the guide stands on was not read whole.
        QTest::newRow("pins record lacking an entry, archive sound") << nada << AccionCopia([](Copia& c) {
            const QByteArray carpeta = QFile::encodeName(c.carpeta + QStringLiteral("/"));
            QByteArray texto;
            bool hay = false;
            QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("clips.def"), &texto, &hay) && hay);
            ArchivoClips a;
            QVERIFY(LeerClips(texto, &a, nullptr));
            QCOMPARE(int(a.clips.size()), 1);
            ObjetoArchivo otro = a.clips[0];
            otro.fila_catalogo = 99;   // no such catalogue row: the entry is left out
            a.clips.push_back(otro);
            QVERIFY(Grabar(c.carpeta + QStringLiteral("/clips.def"), EscribirClips(a.clips, a.escala_mm)));
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("clips.def")));
            QCOMPARE(ArchivoProyecto::Revisar(LeerTodo(c.Archivo())).cierre, ArchivoProyecto::Revision::CIERRE_VALIDO);
        }) << QByteArray("111100") << false;
        // Read without fault, yet the archive no longer matches its closing record and no record
        // can be singled out: nothing the guide stands on is proven whole.
        QTest::newRow("complement's folder record altered") << nada << AccionCopia([](Copia& c) {
            DanarRegistro(c, "ruta_protesis.txt");
        }) << QByteArray("111100") << false;
    }
    void guiaDelPlanQueAbre()
    {
        QFETCH(AccionCopia, abierto);
        QFETCH(AccionCopia, cerrado);
        QFETCH(QByteArray, marcados);
        QFETCH(bool, recuperable);
        const QString carpeta = dir_.path() + QStringLiteral("/guia_protesis");
        if (!QFile::exists(carpeta + QStringLiteral("/proyecto.dat"))) {
            OpcionesPlan o;
            o.modo = 1;
            o.complemento = true;
            QVERIFY(GrabarPlan(plantilla_, carpeta, o));
        }
        Copia c(carpeta);
        Window* w = c.w;
        const bool vigente = marcados == "111110";
        float espacio = 0.0f;   // the pin clearance the guide was built with
        {
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            QVERIFY(w->GuiaVigente());
            QCOMPARE(Reportes(w), QByteArray("111"));
            espacio = w->espacio_buje_clip;
            abierto(c);
            if (QTest::currentTestFailed())
                return;
            // Out of date in the session: the buttons off and the actions refused.
            if (!w->GuiaVigente()) {
                QCOMPARE(Reportes(w), QByteArray("000"));
                QCOMPARE(DialogosDeImpresion(w), 0);
                QVERIFY(!w->pasos[10]);
                QCOMPARE(w->etiqueta_estado->text(), w->textos[553]);
            }
            RespondedorMensajes al_cerrar;
            al_cerrar.responder(2);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(w->estado_aplicacion, 0);
        }
        cerrado(c);
        if (QTest::currentTestFailed())
            return;
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(w->guia_creada);
        QCOMPARE(Marcados(w), marcados);
        QCOMPARE(w->GuiaVigente(), vigente);
        QCOMPARE(Reportes(w), QByteArray(vigente ? "111" : "000"));
        QCOMPARE(w->icono_reporte_rotulado->isHidden(), !vigente);
        if (vigente)
            return;
        QCOMPARE(w->etiqueta_estado->text(), w->textos[553]);
        QCOMPARE(DialogosDeImpresion(w), 0);
        QVERIFY(!w->pasos[10]);
        // The pin clearance set back to what the guide was built with.
        w->espacio_buje_clip = espacio;
        QVERIFY(w->GrabarValoresPreferencias());
        w->RevisarVigenciaGuia();
        QCOMPARE(w->GuiaVigente(), recuperable);
        QCOMPARE(Reportes(w), QByteArray(recuperable ? "111" : "000"));
        QCOMPARE(Marcados(w), recuperable ? QByteArray("111110") : marcados);
    }

    // New project, the arch drawn with the arch tool, Close and "No": nothing of it is written,
    // and the project opens as created, with its axial cut through the volume's middle.
    void cerrarSinGrabar()
    {
        Creacion c;
        Window* w = c.w;
        QVERIFY(c.CrearTodo());
        QWidget* raiz = w->window();
        raiz->show();
        QVERIFY(QTest::qWaitForWindowExposed(raiz));
        const QString carpeta = c.datos + QStringLiteral("/17");
        const QMap<QString, QByteArray> creado = Arbol(carpeta);

        QTest::mouseClick(w->boton_paso1, Qt::LeftButton);
        QVERIFY(w->modo_poligonal);
        GLWidget* axial = w->glWidgetAxial;
        for (const QPoint& p : {Fraccion(axial, 0.5, 0.45), Fraccion(axial, 0.25, 0.55), Fraccion(axial, 0.75, 0.55)})
            QTest::mouseClick(axial, Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(w->ctd_ptos, 3);
        QCOMPARE(Marcados(w), QByteArray("100000"));
        QVERIFY(w->proyecto_modificado);

        {
            RespondedorMensajes mensajes;
            mensajes.responder(2);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(mensajes.mostrados, 1);
        }
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(Arbol(carpeta), creado);

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(AbrirPorRecientes(w));
        QCOMPARE(w->ctd_ptos, 0);
        QCOMPARE(Marcados(w), QByteArray("000000"));
        QVERIFY(!w->pasos[0]);
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], CorteAxialMedio(w->glWidgetPanoramica->caja_volumen));
    }

    // The axial cut kept with the project, opened: inside the volume it stays, outside it is
    // brought to the nearest face; none kept cuts the middle.
    void corteAxial_data()
    {
        QTest::addColumn<QByteArray>("guardado");   // "corte_axial.def"; empty: none
        QTest::addColumn<int>("esperado");          // 0 as kept, 1 the middle, 2 the top, 3 the bottom
        QTest::newRow("none kept") << QByteArray() << 1;
        QTest::newRow("inside") << EscribirCorteAxial(0.05f) << 0;
        QTest::newRow("above the volume") << EscribirCorteAxial(5.0f) << 2;
        QTest::newRow("below the volume") << EscribirCorteAxial(-5.0f) << 3;
    }
    void corteAxial()
    {
        QFETCH(QByteArray, guardado);
        QFETCH(int, esperado);
        Copia c(plantilla_);
        Window* w = c.w;
        if (!guardado.isEmpty())
            QVERIFY(c.Registrar(QStringLiteral("corte_axial.def"), guardado));
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        const float* caja = w->glWidgetPanoramica->caja_volumen;
        QVERIFY(caja[2] < 0.05f && 0.05f < caja[5]);
        const float valores[] = {0.05f, CorteAxialMedio(caja), caja[5], caja[2]};
        for (GLWidget* v : w->vistas)
            QCOMPARE(v->limites[4], valores[esperado]);
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestPasosProyecto)
#include "test_pasos_proyecto.moc"
