// The workspace's views: swaps into the main area, the save action, the small view slots,
// the load's stop at a failing view, and the step toolbar's buttons over their background.
#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include "entorno_prueba.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Gives the layout's int array the type that QWidget::geometry() returns, so the two can be
// compared directly. The last two ints are width and height, not the right and bottom edges.
QRect Area(const int r[4])
{
    return QRect(r[0], r[1], r[2], r[3]);
}

} // namespace

class TestEstadoVistas : public QObject
{
    Q_OBJECT

private slots:
    void intercambios()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->IntercambiarPanoramicaConPrincipal(1);
        w->IntercambiarPanoramicaConPrincipal(3);
        QCOMPARE(w->pantalla_intercambiada, 3);
        // The second swap must also undo the first: the panoramic view returns to slot 1, while
        // the main view moves on to slot 3.
        QCOMPARE(w->glWidgetPanoramica->geometry(), Area(w->rect_area[1]));
        QCOMPARE(w->glWidgetTangencial->geometry(), Area(w->rect_area[0]));
        QCOMPARE(w->glWidgetPrincipal->geometry(), Area(w->rect_area[3]));
        QVERIFY(w->glWidgetTangencial->en_area_principal);
        QVERIFY(!w->glWidgetPrincipal->en_area_principal);
        QVERIFY(!w->glWidgetPanoramica->en_area_principal);
        // Panel heights travel with the view: the tangential one keeps 253 in the main area and
        // the main one keeps 272 in slot 3.
        QCOMPARE(w->glWidgetTangencial->geometria_panel[3], 253);
        QCOMPARE(w->glWidgetPrincipal->geometria_panel[3], 272);
        // The slot in place, asked again, restores the layout.
        w->IntercambiarPanoramicaConPrincipal(3);
        QCOMPARE(w->pantalla_intercambiada, 0);
        QCOMPARE(w->glWidgetPrincipal->geometry(), Area(w->rect_area[0]));
        QCOMPARE(w->glWidgetTangencial->geometry(), Area(w->rect_area[3]));
        QVERIFY(w->glWidgetPrincipal->en_area_principal);
    }

    void accionGuardar()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // Watches from before the first call, so a change signal from any of the three calls is
        // counted.
        QSignalSpy cambios(w->accion_guardar_proyecto, &QAction::changed);
        w->ProyectoModificado(false);
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        w->ProyectoModificado(true);
        w->ProyectoModificado(true);
        QVERIFY(w->accion_guardar_proyecto->isEnabled());
        // The step from disabled to enabled accounts for the single signal. Neither the call with
        // false nor the repeated call with true may emit another.
        QCOMPARE(cambios.count(), 1);
    }

    void ranurasPequenas()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // Busy: nothing changes.
        w->ocupado = true;
        // The same calls are made here while busy and again below when free, so the flags staying
        // false is due to ocupado alone.
        w->Accesorios();
        w->AgregarClip();
        QVERIFY(!w->ver_accesorios);
        QVERIFY(!w->modo_agregar_clip);
        w->ocupado = false;
        w->Accesorios();
        QVERIFY(w->ver_accesorios);
        // Pressing add-pin twice leaves the mode with arrow cursors.
        w->glWidgetSeccion->setCursor(Qt::CrossCursor);
        w->AgregarClip();
        QVERIFY(w->modo_agregar_clip);
        QVERIFY(w->proyecto_modificado);
        w->AgregarClip();
        QVERIFY(!w->modo_agregar_clip);
        // The section view was given a cross cursor beforehand, so its arrow must come from the
        // add-pin calls and is not just the default.
        for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetSeccion, w->glWidgetTangencial})
            QCOMPARE(v->cursor().shape(), Qt::ArrowCursor);
        // The critical-distance console follows the view menu.
        w->onAddVisualizacionErrores();
        // Both flags are tested after each call, since the view option and the console must turn
        // on and off together.
        QVERIFY(w->ver_distancias && w->consola_activa);
        w->onAddVisualizacionErrores();
        QVERIFY(!w->ver_distancias && !w->consola_activa);
    }

    void cargaSeDetieneEnLaVistaQueFalla()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        ProyectoVistas proyecto(entorno, w);
        // QVERIFY returns from the test on failure, so the load below runs only with a valid
        // project.
        QVERIFY(proyecto.valido);
        // The axial view's volume is gone by the time it starts.
        struct Quitar : QObject {
            QString archivo;
            bool eventFilter(QObject*, QEvent* e) override
            {
                // Deletes the file at the moment the axial view is shown, after the load has
                // begun. Returning false lets the event go on to the widget, so the view starts as
                // usual.
                if (e->type() == QEvent::Show)
                    QFile::remove(archivo);
                return false;
            }
        } quitar;
        quitar.archivo = proyecto.carpeta + QStringLiteral("sisodo.dim");
        // The path is set before the filter goes in, so a Show event cannot find it empty. The
        // filter object is declared after the window and destroyed before it; Qt then drops it
        // from the widget's filters.
        w->glWidgetAxial->installEventFilter(&quitar);
        RespondedorMensajes respondedor;
        // Prepared before the load, because the message appears as a result of it.
        respondedor.responder(1);
        QVERIFY(!w->ActualizarEstadoProyecto());
        QTRY_COMPARE(respondedor.mostrados, 1);
        // These two views were ready before the axial one failed and stay so. The axial view and
        // the four checked with it must not be ready, which shows that the load did not carry on
        // past the failure.
        QVERIFY(w->glWidgetPrincipal->listo_para_dibujar);
        QVERIFY(w->glWidgetPanoramica->listo_para_dibujar);
        for (GLWidget* v : {w->glWidgetAxial, w->glWidgetTangencial, w->glWidgetSeccion, w->glWidgetPaciente,
                            w->glWidgetElemento})
            QVERIFY(!v->listo_para_dibujar);
        QVERIFY(!w->barra_progreso->isVisible());
    }

    void botonesDeLaBarraSinBisel_data()
    {
        QTest::addColumn<bool>("paso_encendido");
        QTest::newRow("state 0") << false;
        QTest::newRow("a lit step") << true;
    }

    void botonesDeLaBarraSinBisel()
    {
        QFETCH(bool, paso_encendido);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        if (paso_encendido) {
            // The fields are set directly, without going through the program's steps, so
            // ActualizarPasos has to be called to bring the toolbar in line with them.
            w->estado_aplicacion = 1;
            w->pasos[0] = true;
            w->ActualizarPasos(false);
        }
        QVERIFY(ColaAtendida());
        // Both grabs are converted to the same format, so their pixels can be compared as plain
        // values.
        const QImage imagen = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // What the buttons cover is what the toolbar shows with the buttons hidden.
        QList<QPushButton*> botones;
        // Restricted to direct children of the workspace, whose geometry is in the same
        // coordinates as the grabbed image.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            // The notes button draws its own picture.
            if (b->isVisible() && b->icon().isNull() && b->geometry().bottom() < w->y_area_trabajo &&
                b->parentWidget() == w)
                botones << b;
        // Without this, an empty list would let the loop below pass with nothing checked.
        QVERIFY(botones.size() > 10);
        for (QPushButton* b : botones)
            b->hide();
        const QImage fondo = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QPushButton* b : botones) {
            // Clipped to the image, because reading a pixel outside it gives no valid colour.
            const QRect r = b->geometry() & imagen.rect();
            int distintos = 0;
            int mas_claros = 0;
            QSet<QRgb> colores;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    distintos += imagen.pixel(x, y) != fondo.pixel(x, y);
                    // A margin of 2 grey levels is ignored: over a background of 100, a pixel of
                    // 102 does not count and one of 103 does.
                    mas_claros += qGray(imagen.pixel(x, y)) > qGray(fondo.pixel(x, y)) + 2;
                    colores.insert(imagen.pixel(x, y));
                }
            const QString detalle =
                b->objectName() + QStringLiteral(": %1 of %2").arg(distintos).arg(r.width() * r.height());
            // The limits are shares of the button's area: under a quarter of pixels changed when
            // enabled, under a twentieth lighter when disabled. For 40 x 40 = 1600 pixels that
            // allows at most 399 and 79.
            if (b->isEnabled()) {
                // A button may draw its focus or icon, never an opaque face over the toolbar.
                QVERIFY2(distintos * 4 < r.width() * r.height(), qPrintable(detalle));
            } else {
                // An off button dims what lies under it: darker, never a flat face.
                QVERIFY2(mas_claros * 20 < r.width() * r.height(), qPrintable(detalle));
                // A face painted in one flat colour would give a single entry. At least nine
                // colours means that the toolbar's shading still shows through.
                QVERIFY2(colores.size() > 8, qPrintable(detalle));
            }
        }
    }
};

DV_QTEST_MAIN_GL(TestEstadoVistas)

#include "test_estado_vistas.moc"
