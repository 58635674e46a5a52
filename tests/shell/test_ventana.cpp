// The main window and workspace built for real on the X display.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "entorno_prueba.h"
#include "esperas_prueba.h"
#include "shell/mainwindow.h"
#include "shell/mensaje.h"
#include "shell/window.h"

namespace {

// Builds the main window in a test environment and checks its menus, messages, start-up, closing,
// and handling of input and state changes. The environment is created before the window in each
// test, since the window does its start-up work in its constructor. Messages block their caller
// until answered, so a test arms its responder or AlAparecer callback first, then triggers the
// message, and checks what was recorded once the call returns. Event filters count what a final
// state would not show, such as a dialog that appears only briefly or input that climbs to a
// parent.
QStringList TitulosMenus(QMenuBar* barra)
{
    QStringList t;
    for (QAction* a : barra->actions())
        t << a->text();
    return t;
}

// Separators become "-", so the expected lists fix their positions as well as the order of the
// entries.
QStringList Acciones(QMenu* menu)
{
    QStringList t;
    for (QAction* a : menu->actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

// Counts the events of one type that reach the objects it filters, and lets them through.
class ObservadorEventos : public QObject
{
public:
    explicit ObservadorEventos(QEvent::Type tipo_) : tipo(tipo_) {}
    // One observer can be installed on several objects and adds them into one total: an event that
    // climbs through two watched parents counts twice.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == tipo)
            ++vistos;
        return false;
    }
    QEvent::Type tipo;
    int vistos = 0;
};

// Counts the Show events that reach any progress dialog of the application. A machine under
// load is modelled by `retraso_ms` spent on each palette or style change a dialog takes: the
// time a dialog measures from its construction to its first value then passes a short minimum
// duration (a few ms), or the estimate a first value gives after 50 ms (a long stall).
class ObservadorProgreso : public QObject
{
public:
    explicit ObservadorProgreso(int retraso_ms_) : retraso_ms(retraso_ms_) {}
    // Installed on the application, this filter sees the events of all its widgets, hence the cast
    // before anything is counted or delayed.
    bool eventFilter(QObject* objeto, QEvent* e) override
    {
        if (!qobject_cast<QProgressDialog*>(objeto))
            return false;
        if (e->type() == QEvent::Show)
            ++mostrados;
        else if (retraso_ms > 0 && (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange))
            // A stall, not a wait: it makes the start-up as slow as a loaded machine's.
            QThread::msleep(static_cast<unsigned long>(retraso_ms));
        // The event goes on to the dialog even after a delay, so the dialog behaves as usual, only
        // later.
        return false;
    }
    int retraso_ms;
    int mostrados = 0;
};

// Counts the moves that get past the main window's own event handling.
class VentanaObservada : public MainWindow
{
public:
    using MainWindow::MainWindow;
    int movimientos = 0;

protected:
    // Runs only when MainWindow passes a move on to the normal dispatch; a move it swallows
    // earlier leaves the count unchanged.
    void moveEvent(QMoveEvent*) override { ++movimientos; }
};

} // namespace

// QtTest stores data columns as QVariant, and this type has to be declared before
// entradaConsumida_data and entradaConsumida can use it in one.
Q_DECLARE_METATYPE(QSharedPointer<QEvent>)

class TestVentana : public QObject
{
    Q_OBJECT

private slots:
    void menus_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<QStringList>("proyecto");
        QTest::addColumn<QStringList>("ayuda");
        QTest::newRow("castellano") << 'E' << QStringList{"&Proyecto", "P&referencias", "V&er", "A&yuda"}
                                    << QStringList{"Nuevo proyecto", "Abrir proyecto", "Guardar proyecto",
                                                   "Cerrar proyecto", "-", "Proyectos recientes", "-", "Salir"}
                                    << QStringList{"Acerca de Dentivox", "Manual del usuario", "Ver Dentivox en la web"};
        QTest::newRow("ingles") << 'I' << QStringList{"&Project", "P&references", "V&iew", "H&elp"}
                                << QStringList{"New project", "Open project", "Save project", "Close project", "-",
                                               "Recent projects", "-", "Exit"}
                                << QStringList{"About Dentivox", "User manual", "Dentivox website"};
    }
    void menus()
    {
        QFETCH(char, idioma);
        QFETCH(QStringList, titulos);
        QFETCH(QStringList, proyecto);
        QFETCH(QStringList, ayuda);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        QVERIFY(ventana.ArranqueCorrecto());
        Window* w = ventana.espacio_trabajo;
        // The workspace builds the menu bar and the window must carry that same object, not a
        // second one.
        QCOMPARE(ventana.menuBar(), w->barra_menu);
        QCOMPARE(TitulosMenus(w->barra_menu), titulos);
        QCOMPARE(Acciones(w->menu_archivo), proyecto);
        QCOMPARE(Acciones(w->menu_ayuda), ayuda);
        // Without a project only save and close are off.
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        QVERIFY(!w->accion_cerrar_proyecto->isEnabled());
        QVERIFY(w->accion_nuevo_proyecto->isEnabled());
        QVERIFY(w->accion_lista_implantes->isCheckable());
        // The test never calls show(), so the window has to show itself while it is being
        // constructed.
        QVERIFY(ventana.isVisible());
        QVERIFY(ventana.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(ventana.windowTitle(), QStringLiteral("Dentivox"));
        QCOMPARE(w->carpeta_imagenes, idioma == 'I' ? QStringLiteral("images ingles") : QStringLiteral("images"));
        // The progress dialog stays hidden until an operation uses it: a timer of its own that
        // would show it is waited for.
        for (QTimer* t : w->barra_progreso->findChildren<QTimer*>())
            if (t->isActive()) {
                // The spy must exist before the wait. The wait ends as soon as the timer fires;
                // the remaining time plus the margin is only its upper limit. Inactive timers are
                // passed over because they would never fire.
                QSignalSpy vencido(t, &QTimer::timeout);
                QVERIFY(vencido.wait(t->remainingTime() + kEsperaCondicionMs));
            }
        QVERIFY(ColaAtendida());
        // Checked only after the timers have fired, since before that a dialog still due to appear
        // would also count as hidden.
        QVERIFY(!w->barra_progreso->isVisible());
    }

    // No progress dialog shows during the start, not even for a moment: a map and an unmap in
    // one flush would flash a grey box over the starting window without leaving a window
    // behind. Every Show event is counted until the dialogs' own show timers have run out.
    void arranqueSinProgreso_data()
    {
        QTest::addColumn<int>("retraso_ms");
        QTest::newRow("ritmo propio") << 0;
        QTest::newRow("equipo cargado") << 3;
        // One stall of 60 ms already exceeds the 50 ms after which a first value gives an
        // estimate, while the 3 ms row aims at a minimum duration of a few ms.
        QTest::newRow("equipo muy cargado") << 60;
    }
    void arranqueSinProgreso()
    {
        QFETCH(int, retraso_ms);
        EntornoPrueba entorno;
        // Declared before the window and so destroyed after it: when a check returns early, the
        // filter still exists while the window is torn down.
        ObservadorProgreso observador(retraso_ms);
        // Must come before the window is built, because a dialog could show and hide again inside
        // the constructor.
        qApp->installEventFilter(&observador);
        MainWindow ventana('E');
        QVERIFY(ventana.ArranqueCorrecto());
        const QList<QProgressDialog*> dialogos = ventana.findChildren<QProgressDialog*>();
        // Without this check, a start that created no progress dialog would skip the loops and
        // pass with a count of 0.
        QVERIFY(!dialogos.isEmpty());
        for (QProgressDialog* d : dialogos)
            for (QTimer* t : d->findChildren<QTimer*>())
                if (t->isActive()) {
                    QSignalSpy vencido(t, &QTimer::timeout);
                    QVERIFY(vencido.wait(t->remainingTime() + kEsperaCondicionMs));
                }
        QVERIFY(ColaAtendida());
        qApp->removeEventFilter(&observador);
        QCOMPARE(observador.mostrados, 0);
    }

    void tablaIdioma()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        // Checked before the entries, so that the indices 114 and 499 below are read from a table
        // of the expected size.
        QCOMPARE(ventana.espacio_trabajo->ctd_textos, CTD_TEXTOS);
        QCOMPARE(ventana.espacio_trabajo->textos[114], QStringLiteral("Continuar"));
        QVERIFY(ventana.espacio_trabajo->textos[499].isEmpty());
    }

    void acercaDe()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        RespondedorMensajes r;
        // Armed before the action is triggered, because the message must be answered for trigger()
        // to return.
        r.responder(1);
        ventana.espacio_trabajo->accion_acerca->trigger();
        QCOMPARE(r.mostrados, 1);
        // value(0) gives an empty string when nothing was recorded, so the comparison fails
        // cleanly where at(0) would assert.
        QCOMPARE(r.titulos.value(0).trimmed(), QStringLiteral("About Dentivox"));
        QVERIFY(r.textos.value(0).contains(QStringLiteral("Dentivox is a software for planning dental implant surgery.")));
        QVERIFY(r.textos.value(0).contains(QStringLiteral("Version 1.0, revision 20220816")));
    }

    // Buttons are numbered from 1, as in the value PreguntarMensaje returns. That number has
    // meaning only together with the type: 2 is "No" for type 2 but "Ayuda" for type 4.
    void preguntar_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("boton");
        QTest::addColumn<QStringList>("etiquetas");
        QTest::newRow("continuar") << 1 << 1 << QStringList{"Continuar"};
        QTest::newRow("si/no: no") << 2 << 2 << QStringList{"Sí", "No"};
        QTest::newRow("si/no/cancelar: cancelar") << 3 << 3 << QStringList{"Sí", "No", "Cancelar"};
        QTest::newRow("continuar/ayuda: ayuda") << 4 << 2 << QStringList{"Continuar", "Ayuda"};
    }
    void preguntar()
    {
        QFETCH(int, tipo);
        QFETCH(int, boton);
        QFETCH(QStringList, etiquetas);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QStringList vistas;
        QRect geometria;
        // Declared after the locals that the callback captures by reference, and so destroyed
        // before them.
        QObject contexto;
        // The first function returns null until the message is visible, and the second then acts
        // on it. Both are set up before PreguntarMensaje, which returns only once a button has
        // been pressed.
        AlAparecer(&contexto, QStringLiteral("the message"), [w]() -> QWidget* {
            return w->mensaje->isVisible() ? w->mensaje : nullptr;
        }, [&](QWidget*) {
            // Slots without a button are null: type 1 fills one and type 3 fills three. Labels are
            // read here because the buttons no longer exist after closing.
            for (QPushButton* b : w->mensaje->botones)
                if (b)
                    vistas << b->text();
            geometria = w->mensaje->geometry();
            // Button numbers start at 1 and the array at 0, so button 3 is botones[2]. The click
            // comes last because it closes the message.
            w->mensaje->botones[boton - 1]->click();
        });
        QCOMPARE(w->PreguntarMensaje(QStringLiteral("Pregunta"), QStringLiteral("Texto corto"), tipo), boton);
        QCOMPARE(vistas, etiquetas);
        // Centred on the 1366 x 768 screen, 350 wide: one title line and one text line.
        QCOMPARE(geometria.width(), 350);
        // The parts add up to 187 pixels.
        QCOMPARE(geometria.height(), 12 + 49 + 20 + 36 + 70);
        QCOMPARE(geometria.x(), (1366 - 350) / 2);
        // Both halves are rounded down separately: 384 - 93 = 291. The form (768 - 187) / 2 would
        // give 290.
        QCOMPARE(geometria.y(), 768 / 2 - geometria.height() / 2);
        // The buttons are gone once the dialog has closed.
        for (QPushButton* b : w->mensaje->botones)
            QVERIFY(!b);
    }

    void teclasNoCierran()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // These starting values fail the checks at the end, so the test cannot pass if the
        // callback never ran.
        bool abierto_tras_teclas = false;
        int respuesta_tras_teclas = -1;
        QObject contexto;
        AlAparecer(&contexto, QStringLiteral("the message"), [w]() -> QWidget* {
            return w->mensaje->isVisible() ? w->mensaje : nullptr;
        }, [&](QWidget*) {
            // These are the keys a plain QDialog reacts to: Escape rejects it, and Return or Enter
            // presses its default button.
            for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(w->mensaje, Qt::Key(tecla));
            // Lets a close that was only queued take effect before visibility is read.
            QCoreApplication::processEvents();
            abierto_tras_teclas = w->mensaje->isVisible();
            respuesta_tras_teclas = w->mensaje->respuesta;
            // The message has to be closed by its button, or MostrarMensaje below would not
            // return.
            w->mensaje->botones[0]->click();
        });
        QCOMPARE(w->MostrarMensaje(QStringLiteral("Titulo"), QStringLiteral("Texto")), 1);
        QVERIFY(abierto_tras_teclas);
        // 0 stands for no answer yet, since button numbers start at 1.
        QCOMPARE(respuesta_tras_teclas, 0);
    }

    void sinInstalacion()
    {
        EntornoPrueba entorno(false);
        RespondedorMensajes r;
        // Both messages appear inside the MainWindow constructor, so the responder must be ready
        // before the window is declared.
        r.responder(1, 2);
        MainWindow ventana('E');
        QVERIFY(!ventana.ArranqueCorrecto());
        QCOMPARE(r.mostrados, 2);
        QCOMPARE(r.titulos.value(0).trimmed(), QStringLiteral("Error en archivo de instalación."));
        QCOMPARE(r.titulos.value(1).trimmed(), QStringLiteral("Proyecto"));
        QVERIFY(r.textos.value(1).contains(QStringLiteral("No se pudo leer archivos instalación.")));
        // After a failed start the window and its workspace exist but the main view is null, so
        // ArranqueCorrecto has to be consulted before using it.
        QVERIFY(!ventana.espacio_trabajo->glWidgetPrincipal);
    }

    void minimizar()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        // The signal carries 1 when the window is minimised and 2 when it is restored.
        QSignalSpy espia(&ventana, &MainWindow::MinimizarVentanas);
        ventana.setWindowState(Qt::WindowMinimized);
        // The window system may report the change later, so the test waits for it; restoring
        // before it arrives could merge the two changes.
        QTRY_COMPARE(espia.count(), 1);
        QCOMPARE(espia.at(0).at(0).toInt(), 1);
        ventana.setWindowState(Qt::WindowNoState);
        QTRY_COMPARE(espia.count(), 2);
        QCOMPARE(espia.at(1).at(0).toInt(), 2);
    }

    void cierreSinCambios()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        QString titulo, texto;
        QObject contexto;
        // This message is a QMessageBox and not the workspace's own dialog, so it is looked for
        // among the top-level windows.
        AlAparecer(&contexto, QStringLiteral("the closing message"), []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* caja = qobject_cast<QMessageBox*>(w); caja && caja->isVisible())
                    return caja;
            return nullptr;
        }, [&](QWidget* v) {
            auto* caja = static_cast<QMessageBox*>(v);
            // Copied before the click, because the box may no longer exist once close() has
            // returned.
            titulo = caja->windowTitle();
            texto = caja->text();
            caja->button(QMessageBox::Ok)->click();
        });
        ventana.close();
        QCOMPARE(titulo, QStringLiteral("Unexpected interruption!!"));
        QCOMPARE(texto, QStringLiteral("Dentivox will be closed."));
    }

    // The workspace swallows input addressed to it: its own handling keeps the event accepted
    // (Qt's default handlers ignore input), and no ancestor sees it (ignored input climbs to
    // the parent widgets).
    void entradaConsumida_data()
    {
        QTest::addColumn<QSharedPointer<QEvent>>("evento");
        const QPointF p(5, 5);
        // The buttons argument is the state after the event, which is why the release row passes
        // NoButton while the press and drag rows pass the left button.
        auto raton = [&](QEvent::Type t, Qt::MouseButtons botones) {
            return QSharedPointer<QEvent>(new QMouseEvent(t, p, Qt::LeftButton, botones, Qt::NoModifier));
        };
        QTest::newRow("pulsar") << raton(QEvent::MouseButtonPress, Qt::LeftButton);
        QTest::newRow("soltar") << raton(QEvent::MouseButtonRelease, Qt::NoButton);
        QTest::newRow("doble clic") << raton(QEvent::MouseButtonDblClick, Qt::LeftButton);
        QTest::newRow("arrastrar") << raton(QEvent::MouseMove, Qt::LeftButton);
        // An angle delta of 120 is one notch of an ordinary mouse wheel.
        QTest::newRow("rueda") << QSharedPointer<QEvent>(new QWheelEvent(p, p, QPoint(), QPoint(0, 120), Qt::NoButton,
                                                                         Qt::NoModifier, Qt::NoScrollPhase, false));
        QTest::newRow("tecla") << QSharedPointer<QEvent>(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QTest::newRow("soltar tecla")
            << QSharedPointer<QEvent>(new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    }
    void entradaConsumida()
    {
        QFETCH(QSharedPointer<QEvent>, evento);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // Without a parent no filter would be installed, and the count of 0 at the end would prove
        // nothing.
        QVERIFY(w->parentWidget());
        ObservadorEventos observador(evento->type());
        for (QWidget* a = w->parentWidget(); a; a = a->parentWidget())
            a->installEventFilter(&observador);
        // Set beforehand, so a cleared flag after the call can only come from the handler ignoring
        // the event.
        evento->accept();
        // Called through QObject, where event() is public; it is virtual, so the workspace's own
        // version still runs. A direct call reaches this widget alone and tests its handling in
        // isolation.
        QVERIFY(static_cast<QObject*>(w)->event(evento.data()));
        QVERIFY(evento->isAccepted());
        // This second delivery goes through QApplication, which is what offers ignored input to
        // the parents, where the observer would count it.
        QVERIFY(QApplication::sendEvent(w, evento.data()));
        QCOMPARE(observador.vistos, 0);
    }

    // Other events reach the workspace's own handling; the main window swallows moves.
    void otrosEventos()
    {
        EntornoPrueba entorno;
        VentanaObservada ventana('E');
        Window* w = ventana.espacio_trabajo;
        // With this policy QWidget's own event handling emits the signal, so the signal shows that
        // the workspace let the event through.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QSignalSpy menu(w, &QWidget::customContextMenuRequested);
        QContextMenuEvent contexto(QContextMenuEvent::Mouse, QPoint(7, 9));
        QApplication::sendEvent(w, &contexto);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toPoint(), QPoint(7, 9));
        // Building and showing the window may already have produced moves, so only the difference
        // counts.
        const int antes = ventana.movimientos;
        QMoveEvent mover(QPoint(10, 10), QPoint(0, 0));
        // A true result with an unchanged count means the window handled the move itself, before
        // moveEvent.
        QVERIFY(QApplication::sendEvent(&ventana, &mover));
        QCOMPARE(ventana.movimientos, antes);
    }
};

DV_QTEST_MAIN(TestVentana)
#include "test_ventana.moc"
