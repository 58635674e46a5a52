// The views draw again when a dialog over them closes, without a pointer move or any other
// event: as the dialog goes, before the code that closed it goes on, the display shows the
// views' picture again (not the dialog's), and each shown view swaps a new frame.
#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "capturas_prueba.h"
#include "entorno_prueba.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/mensaje.h"
#include "shell/preferencias.h"
#include "shell/window.h"
#include "views/glwidget.h"

class TestRepintadoDialogos : public QObject
{
    Q_OBJECT

private slots:
    // A modal message (as the coupling result shows), the implant dialog and the preferences.
    void dialogos_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::newRow("mensaje") << 0;
        QTest::newRow("implantes") << 1;
        QTest::newRow("preferencias") << 2;
    }
    void dialogos()
    {
        QFETCH(int, dialogo);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        ProyectoVistas proyecto(entorno, w);
        QVERIFY(proyecto.valido);
        QVERIFY(w->ActualizarEstadoProyecto());
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        GLWidget* vistas[] = {w->glWidgetPrincipal, w->glWidgetPanoramica};
        // The display once the project's load is over and the views have drawn.
        QTRY_VERIFY(!w->barra_progreso->isVisible());
        QVERIFY(CuadrosAlDia({vistas[0], vistas[1]}));
        QImage antes[2];
        std::unique_ptr<QSignalSpy> cuadros[2];  // frames drawn from just before the dialog closes
        for (int i = 0; i < 2; ++i)
            QTRY_VERIFY((antes[i] = EnPantalla(vistas[i]), Claros(antes[i]) > 100));

        QImage despues[2];  // the display right after the close, no event served in between
        const auto leer_despues = [&despues, &vistas]() {
            for (int i = 0; i < 2; ++i)
                despues[i] = EnPantalla(vistas[i]);
        };
        // The dialog is over the views while it shows.
        QRect sobre;
        if (dialogo == 0) {
            AlAparecer(w, QStringLiteral("the message"), [w]() -> QWidget* {
                QWindow* ventana = w->mensaje ? w->mensaje->windowHandle() : nullptr;
                return ventana && ventana->isExposed() ? w->mensaje : nullptr;
            }, [w, &cuadros, &vistas, &sobre](QWidget*) {
                // On the display over the views before it goes.
                w->mensaje->repaint();
                sobre = w->mensaje->frameGeometry();
                for (int i = 0; i < 2; ++i)
                    cuadros[i].reset(new QSignalSpy(vistas[i], &QOpenGLWidget::frameSwapped));
                w->mensaje->botones[0]->click();
            });
            w->PreguntarMensaje(w->textos[125], w->textos[126], 1);
            leer_despues();
        } else {
            QDialog* d = nullptr;
            if (dialogo == 1) {
                w->mostrarImplantes();
                d = w->dialogo_implantes;
            } else {
                w->accion_fijar_preferencias->trigger();
                d = w->preferencias;
            }
            QVERIFY(QTest::qWaitForWindowExposed(d));
            d->repaint();
            sobre = d->frameGeometry();
            for (int i = 0; i < 2; ++i)
                cuadros[i].reset(new QSignalSpy(vistas[i], &QOpenGLWidget::frameSwapped));
            if (dialogo == 1)
                w->cancelarInsertarImplante();
            else
                w->preferencias->Preferencias_Salir();
            leer_despues();
            QVERIFY(!d->isVisible());
        }
        bool cubierta = false;
        for (int i = 0; i < 2; ++i) {
            const QRect vista(vistas[i]->mapToGlobal(QPoint(0, 0)), vistas[i]->size());
            cubierta = cubierta || vista.intersects(sobre);
            // At once: the picture without the dialog, to within the pixels a redraw may move.
            QVERIFY2(Diferentes(despues[i], antes[i]) < despues[i].width() * despues[i].height() / 100,
                     qPrintable(QStringLiteral("%1: %2 pixels differ right after the close")
                                    .arg(vistas[i]->objectName())
                                    .arg(Diferentes(despues[i], antes[i]))));
        }
        QVERIFY(cubierta);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(cuadros[i]);
            QTRY_VERIFY2(cuadros[i]->count() > 0, qPrintable(vistas[i]->objectName()));
            // The same picture as before the dialog, on the display.
            QTRY_COMPARE(Claros(EnPantalla(vistas[i])), Claros(antes[i]));
        }
    }
};

DV_QTEST_MAIN_GL(TestRepintadoDialogos)
#include "test_repintado_dialogos.moc"
