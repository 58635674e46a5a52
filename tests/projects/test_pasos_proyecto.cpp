// A project opens showing what it holds: each step ticked on what was read of it, the guide's
// step only on a guide that is current; opening, looking and closing without a save leave its
// archive as it was. A project closed without saving opens as it was last saved, and its axial
// cut lies inside the volume whatever was kept of it.
#include <QAction>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "plan_prueba.h"
#include "views/volumen_textura.h"

Q_DECLARE_METATYPE(OpcionesPlan)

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

DV_QTEST_MAIN_GL(TestPasosProyecto)
#include "test_pasos_proyecto.moc"
