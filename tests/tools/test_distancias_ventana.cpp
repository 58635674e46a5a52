// The proximity display on the workspace's own clearance operations: with one implant and one
// pin placed, selecting each in turn lists the other with the measured gap; every change to an
// implant or a nerve is checked in the next frame, and the console opens on the present state.
#include <QtTest>
#include <cmath>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "shell/console.h"
#include "shell/idioma.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

constexpr float kEscalaMm = 0.04f;  // volume units per mm
constexpr int kFila = 6;            // catalogue row 3.75 x 10

// The fixed part of a console text, before its first conversion.
QString Prefijo(const QString& plantilla)
{
    return plantilla.section(QLatin1Char('%'), 0, 0);
}

// The pending repaints, and nothing else: no grab, no click.
void Asentar()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

constexpr float kZNervio = -0.3f;  // the nerve's axis, along y at x = 0.1 (left side)
constexpr float kBajada = 0.1f;    // 2.5 mm: from 2 mm above the nerve to its axis

// A shown workspace with a selected upright implant of 10 x 3.75 mm over the left nerve, its
// tip 2 mm (0.08 units) above the nerve's surface, and the critical distance at 1 mm.
struct EscenaNervio : EscenaVistas
{
    bool Preparar()
    {
        if (!cargado || !Mostrar())
            return false;
        SoloObjetos(kEscalaMm);
        w->tamano_voxel_mm = 0.4f;
        w->distancia_critica = 1.0f;
        const float c[3] = {0.1f, 0.0f, kZNervio + 0.02f + 0.08f + 0.2f};
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        ColocarImplante(0, kFila, c, eje);
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        w->agarre_implante_a = true;
        GLWidget* v = w->glWidgetPrincipal;
        const float marcas[3][3] = {{0.1f, -0.1f, kZNervio}, {0.1f, 0.0f, kZNervio}, {0.1f, 0.1f, kZNervio}};
        std::copy(&marcas[0][0], &marcas[0][0] + 9, &v->marcas_nervio[0][0][0]);
        v->ctd_marcas_nervio[0] = 3;
        return true;
    }
    QString Consola() const { return w->consola_distancias->toPlainText(); }
    bool Alerta() const { return Consola().startsWith(Prefijo(w->textos[463])); }
};

} // namespace

class TestDistanciasVentana : public QObject {
    Q_OBJECT

private slots:
    void implanteYPinPorTurno()
    {
        EscenaVistas e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        e.SoloObjetos(kEscalaMm);
        w->tamano_voxel_mm = 0.4f;
        GLWidget* v = w->glWidgetPrincipal;
        const float c[3] = {0.0f, 0.0f, 0.0f};
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        e.ColocarImplante(0, kFila, c, eje);
        // A vertical pin of 1.5 mm, its axis 4 mm away: 4 - 1.875 - 0.75 = 1.375 mm apart.
        RegistroClip& pin = w->clips[0];
        pin = RegistroClip();
        pin.posicion[0] = 4.0f * kEscalaMm;
        std::copy(eje, eje + 3, pin.eje);
        pin.longitud = 10.0f;
        pin.diametro = 1.5f;
        w->ctd_clips = 1;
        w->distancia_critica = 10.0f;
        w->ver_distancias = true;
        w->consola_activa = true;
        QVERIFY(w->consola_distancias);
        const QString implante_a_pin = Prefijo(w->textos[273]);
        const QString pin_a_implante = Prefijo(w->textos[276]);
        QVERIFY(!implante_a_pin.isEmpty() && !pin_a_implante.isEmpty() && implante_a_pin != pin_a_implante);

        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        v->grabFramebuffer();
        QString texto = w->consola_distancias->toPlainText();
        QVERIFY2(texto.startsWith(implante_a_pin) && texto.contains(QLatin1String("1.3")), qPrintable(texto));
        QVERIFY(!texto.contains(pin_a_implante));

        w->implante_seleccionado = 0;
        w->clip_seleccionado = 1;
        w->indice_clip = 0;
        v->grabFramebuffer();
        texto = w->consola_distancias->toPlainText();
        QVERIFY2(texto.startsWith(pin_a_implante) && texto.contains(QLatin1String("1.3")), qPrintable(texto));
        QVERIFY(!texto.contains(implante_a_pin));
    }

    // Each way of changing the plan puts the implant's tip on the nerve; the open console shows
    // the alert after the pending repaints alone.
    void alertaTrasCadaCambio_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("flechas") << QStringLiteral("flechas");
        QTest::newRow("registro editado") << QStringLiteral("registro");
        QTest::newRow("carga") << QStringLiteral("carga");
        QTest::newRow("nervio") << QStringLiteral("nervio");
    }
    void alertaTrasCadaCambio()
    {
        QFETCH(QString, cambio);
        EscenaNervio e;
        QVERIFY(e.Preparar());
        Window* w = e.w;
        w->onAddVisualizacionErrores();
        QVERIFY(w->ver_distancias && w->consola_distancias->isVisible());
        Asentar();
        QVERIFY2(e.Consola().isEmpty(), qPrintable(e.Consola()));

        RegistroImplante& r = w->implantes[0];
        if (cambio == QLatin1String("flechas")) {
            GLWidget* seccion = w->glWidgetSeccion;
            const float paso = 0.005f;  // one arrow press
            for (int i = 0; i < qRound(kBajada / paso); ++i)
                QTest::keyClick(seccion, Qt::Key_Down);
        } else if (cambio == QLatin1String("registro")) {
            // The dialogs, the clone and the menus rewrite the record and mark the project.
            r.posicion[2] -= kBajada;
            w->ProyectoModificado(true);
        } else if (cambio == QLatin1String("carga")) {
            r.posicion[2] -= kBajada;
            w->ProyectoModificado(false);
        } else {
            GLWidget* v = w->glWidgetPrincipal;
            float datos[CTD_MARCAS_NERVIO * 3] = {};
            std::copy(&v->marcas_nervio[0][0][0], &v->marcas_nervio[0][0][0] + 9, datos);
            for (int i = 0; i < 3; ++i)
                datos[3 * i + 2] += kBajada;
            v->DatosNervioActualizados(3, datos);
        }
        QVERIFY2(std::fabs(r.posicion[2] - 0.2f - kZNervio) < 1e-4f || cambio == QLatin1String("nervio"),
                 qPrintable(QString::number(r.posicion[2])));
        Asentar();
        QVERIFY2(e.Alerta(), qPrintable(e.Consola()));
    }

    // The console opens on the state of the plan as it is, and follows it while open.
    void ventanaAlAbrir_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::newRow("castellano") << 'E';
        QTest::newRow("ingles") << 'I';
    }
    void ventanaAlAbrir()
    {
        QFETCH(char, idioma);
        EscenaNervio e;
        QVERIFY(e.Preparar());
        Window* w = e.w;
        w->idioma = idioma;
        QCOMPARE(CargarTablaIdioma(idioma == 'I' ? QStringLiteral(":/recursos/idiomas/english.txt")
                                                 : QStringLiteral(":/recursos/idiomas/castellano.txt"),
                                   w->textos, CTD_TEXTOS),
                 CTD_TEXTOS);
        w->implantes[0].posicion[2] -= kBajada;  // on the nerve before the console opens
        w->onAddVisualizacionErrores();
        QVERIFY2(e.Alerta(), qPrintable(e.Consola()));
        GuardarCaptura(w->consola_distancias->grab().toImage(), QStringLiteral("consola_distancias_%1").arg(idioma));

        w->implantes[0].posicion[2] += kBajada;  // back to 2 mm: no pair is near
        w->ProyectoModificado(true);
        Asentar();
        QVERIFY2(e.Consola().isEmpty(), qPrintable(e.Consola()));

        w->onAddVisualizacionErrores();  // closed
        QVERIFY(!w->consola_distancias->isVisible());
        w->implantes[0].posicion[2] -= kBajada;
        w->ProyectoModificado(true);
        Asentar();
        w->onAddVisualizacionErrores();  // opened again on the new state
        QVERIFY2(e.Alerta(), qPrintable(e.Consola()));
    }
};

DV_QTEST_MAIN_GL(TestDistanciasVentana)
#include "test_distancias_ventana.moc"
