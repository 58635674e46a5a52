// The proximity display on the workspace's own clearance operations: with one implant and one
// pin placed, selecting each in turn lists the other with the measured gap.
#include <QtTest>

#include "escena_vistas.h"
#include "shell/console.h"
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
};

DV_QTEST_MAIN_GL(TestDistanciasVentana)
#include "test_distancias_ventana.moc"
