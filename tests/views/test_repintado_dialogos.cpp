// The views under a dialog keep their picture while it is open, also when they draw again
// meanwhile; and they draw again when it closes, without a pointer move or any other event: as
// the dialog goes, before the code that closed it goes on, the display shows the views' picture
// again (not the dialog's), and each shown view swaps a new frame.
#include <QAction>
#include <QPainter>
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
#include "espacio_proyecto.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/mensaje.h"
#include "shell/preferencias.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// `imagen`, the display's picture of `vista`, with the part the global rectangle `tapada`
// covers and the view's own buttons and bars filled with one grey: two pictures so filled
// compare only where the view's frame shows.
QImage SinTapar(QImage imagen, QWidget* vista, const QRect& tapada)
{
    QPainter pintor(&imagen);
    pintor.fillRect(tapada.translated(-vista->mapToGlobal(QPoint(0, 0))), QColor(128, 128, 128));
    for (QWidget* hijo : vista->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (hijo->isVisible())
            pintor.fillRect(hijo->geometry(), QColor(128, 128, 128));
    return imagen;
}

// The synthetic project open in its workspace, the window on screen.
bool Mostrado(EspacioProyecto& e)
{
    return e.proyecto.valido && e.w->ActualizarEstadoProyecto() && QTest::qWaitForWindowExposed(&e.ventana);
}

} // namespace

class TestRepintadoDialogos : public QObject
{
    Q_OBJECT

private slots:
    // Each of the five views under the message and under the implant catalogue (opened by its
    // button): once the dialog shows, and after the view has drawn again with the dialog open
    // (as any change to what it shows makes it), the display shows the view's picture, not
    // black, wherever the dialog leaves it in sight.
    void vista_bajo_dialogo_data()
    {
        QTest::addColumn<int>("dialogo");
        QTest::addColumn<int>("vista");
        const char* const dialogos[3] = {"mensaje", "implantes", "mensaje_retenidas"};
        const char* const vistas[5] = {"principal", "panoramica", "axial", "tangencial", "seccion"};
        for (int d = 0; d < 3; ++d)
            for (int v = 0; v < 5; ++v)
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(dialogos[d], vistas[v]))) << d << v;
    }
    void vista_bajo_dialogo()
    {
        QFETCH(int, dialogo);
        QFETCH(int, vista);
        EspacioProyecto e;
        Window* w = e.w;
        MainWindow& ventana = e.ventana;
        QVERIFY(Mostrado(e));
        QTRY_VERIFY(!w->barra_progreso->isVisible());
        GLWidget* const vistas[5] = {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial,
                                     w->glWidgetTangencial, w->glWidgetSeccion};
        GLWidget* const v = vistas[vista];
        // The main view zoomed in with its bar's button: the box it shows reaches out from under
        // the dialogs, which open at the middle of the views' area.
        if (v == w->glWidgetPrincipal)
            for (int i = 0; i < 6; ++i) {
                v->P0LupaMas();
                v->P0LupaMas_abandona();
            }
        QVERIFY(CuadrosAlDia(std::vector<QOpenGLWidget*>(std::begin(vistas), std::end(vistas))));
        QImage antes;
        QTRY_VERIFY((antes = EnPantalla(v), Claros(antes) > 100));
        GuardarCaptura(EnPantalla(&ventana), QStringLiteral("bajo_dialogo_%1_antes").arg(QTest::currentDataTag()));

        // Read from inside the dialog's life: the modal message's loop, or the catalogue shown.
        QRect sobre;
        QImage al_abrir, repintada;
        bool repintado = false;
        const auto con_dialogo = [&](QWidget* d) {
            d->repaint();
            sobre = d->frameGeometry();
            QVERIFY(ColaAtendida());
            al_abrir = EnPantalla(v);
            GuardarCaptura(EnPantalla(&ventana), QStringLiteral("bajo_dialogo_%1_abierto").arg(QTest::currentDataTag()));
            QSignalSpy cuadros(v, &QOpenGLWidget::frameSwapped);
            v->update();
            repintado = QTest::qWaitFor([&cuadros]() { return cuadros.count() > 0; }, kEsperaCondicionMs);
            QVERIFY(ColaAtendida());
            repintada = EnPantalla(v);
            GuardarCaptura(EnPantalla(&ventana), QStringLiteral("bajo_dialogo_%1_repintado").arg(QTest::currentDataTag()));
        };
        if (dialogo != 1) {
            AlAparecer(w, QStringLiteral("the message"), [w]() -> QWidget* {
                QWindow* ventana = w->mensaje ? w->mensaje->windowHandle() : nullptr;
                return ventana && ventana->isExposed() ? w->mensaje : nullptr;
            }, [w, &con_dialogo](QWidget* d) {
                con_dialogo(d);
                w->mensaje->botones[0]->click();
            });
            if (dialogo == 0) {
                w->MostrarMensaje(w->textos[125], w->textos[126]);
            } else {
                // The guide's Create button in coupling mode 1, the complement shown: the build,
                // which holds the views' drawing while it runs, tells that the coupling file
                // cannot be read (the project has none).
                w->modo_acople = 1;
                w->glWidgetPrincipal->ver_protesis = true;
                w->CrearGuiaQuirurgica();
                QVERIFY(!w->guia_creada);
            }
        } else {
            w->AgregarImplante();
            QVERIFY(w->dialogo_implantes);
            QVERIFY(QTest::qWaitForWindowExposed(w->dialogo_implantes));
            con_dialogo(w->dialogo_implantes);
            w->cancelarInsertarImplante();
        }
        QVERIFY(!sobre.isEmpty());
        QVERIFY2(repintado, "the view swapped no frame with the dialog open");
        // The grey fill alone counts as bright in both pictures.
        const QImage referencia = SinTapar(antes, v, sobre);
        QImage negra(antes.size(), QImage::Format_RGB32);
        negra.fill(Qt::black);
        const int tapados = Claros(SinTapar(negra, v, sobre));
        QVERIFY2(Claros(referencia) - tapados > 100, "the dialog covers the whole view");
        // A redraw of the same state may move a few pixels, never a tenth of what the view shows.
        const int limite = (Claros(referencia) - tapados) / 10;
        for (const QImage* durante : {&al_abrir, &repintada}) {
            const QImage vista_durante = SinTapar(*durante, v, sobre);
            QVERIFY2(Diferentes(vista_durante, referencia) < limite,
                     qPrintable(QStringLiteral("%1 of %2 pixels differ %3 (%4 bright, %5 before)")
                                    .arg(Diferentes(vista_durante, referencia))
                                    .arg(antes.width() * antes.height())
                                    .arg(durante == &al_abrir ? "as the dialog opens" : "after a redraw")
                                    .arg(Claros(vista_durante) - tapados)
                                    .arg(Claros(referencia) - tapados)));
        }
    }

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
        EspacioProyecto e;
        Window* w = e.w;
        QVERIFY(Mostrado(e));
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
