/*
 * Sets up a test's working folder and answers the windows that would otherwise block it in a modal
 * loop. A responder's responder() only arms a timer on its contexto and returns, so it is called
 * before the window opens. Inside the window's own event loop, intentar() passes a search and an
 * action to AlAparecer, and Mirar repeats the search until it finds the window. responderA() then
 * records what was shown, operates the window and, while repeats remain, starts intentar() again.
 */
#include "entorno_prueba.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "registration/dialogos_acople.h"
#include "shell/fuentes.h"
#include "shell/mensaje.h"
#include "views/glwidget.h"

namespace {
// The widget tests lay text out at the program's resolution: set while static objects are
// made, before the test's main makes the application object.
[[maybe_unused]] const bool resolucion_del_programa = (FijarResolucionTexto(), true);
} // namespace

// Without con_instalacion the data folder and version_gl.txt are still written, but no
// instalacion.txt points at the folder. An invalid temporary folder leaves nothing written, which
// valido() tells.
EntornoPrueba::EntornoPrueba(bool con_instalacion)
{
    PrepararFuentes();  // the program's fonts, as its start-up sets them
    if (!dir.isValid())
        return;
    QDir d(dir.path());
    d.mkpath(QStringLiteral("base/datos"));
    d.mkpath(QStringLiteral("base/recursos/ajustes_vista"));
    d.mkpath(QStringLiteral("base/recursos/archivos"));
    escribirArchivo(QStringLiteral("base/recursos/archivos/clinicas.txt"),
                    "Clinica Central\nAv. Siempre Viva 742\n\n");
    escribirArchivo(QStringLiteral("version_gl.txt"), "2 1\n");
    if (con_instalacion)
        escribirArchivo(QStringLiteral("instalacion.txt"), (carpetaBase() + QStringLiteral("\n")).toLocal8Bit());
}

namespace {

// The window holding the test in its loop: a pop-up, or a modal window other than a progress
// dialog (whose loop is the operation's own, which ends by itself).
QWidget* VentanaQueRetiene()
{
    // The pop-up comes first because it sits above any modal window and has to close before it.
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    QWidget* m = QApplication::activeModalWidget();
    return qobject_cast<QProgressDialog*>(m) ? nullptr : m;
}

QString Describir(QWidget* v)
{
    QString titulo = v->windowTitle();
    if (auto* m = qobject_cast<Mensaje*>(v)) {
        titulo.clear();
        for (QLabel* l : m->lineas_titulo)
            if (l->isVisible())
                titulo += l->text() + QLatin1Char(' ');
    }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(v->metaObject()->className()), titulo.simplified());
}

// Closes the pop-ups and modal windows holding the test, the innermost first.
void CerrarRetenidas()
{
    // Rejecting or closing hides a window, so the next pass finds the one beneath it. The limit of
    // 16 ends the loop when a window refuses to close.
    for (int i = 0; i < 16; ++i) {
        QWidget* v = VentanaQueRetiene();
        if (!v)
            return;
        if (auto* d = qobject_cast<QDialog*>(v))
            d->reject();
        else
            v->close();
    }
}

constexpr int kIntervaloMs = 20;
// Another window open this long is not one a helper is about to answer.
constexpr qint64 kRetenidaMs = 5000;

// State of one wait, shared by its successive timers. retenida becomes null when its window is
// deleted, so a new window at the same address is not mistaken for it.
struct Espera
{
    QObject* contexto;
    QString que;
    std::function<QWidget*()> buscar;
    std::function<void(QWidget*)> accion;
    int espera_ms;
    QDeadlineTimer plazo;
    QPointer<QWidget> retenida;
    QElapsedTimer desde;
};

// Looks once after 20 ms and re-arms itself only if neither found nor failed. Being single-shot,
// it cannot fire again while accion runs a nested event loop. Destroying contexto cancels the
// pending look.
void Mirar(const std::shared_ptr<Espera>& e)
{
    QTimer::singleShot(kIntervaloMs, e->contexto, [e]() {
        if (QWidget* v = e->buscar()) {
            e->accion(v);
            // A check failed inside a modal loop returns from the answer only.
            if (QTest::currentTestFailed() && v->isVisible())
                CerrarRetenidas();
            return;
        }
        QWidget* r = VentanaQueRetiene();
        // The count restarts whenever the holding window changes. With a 30 s wait, a window open
        // since second 10 fails the test at 30 s, but one that appears at 28 s only at about 33 s.
        if (r != e->retenida) {
            e->retenida = r;
            e->desde.start();
        }
        if (r && e->plazo.hasExpired() && e->desde.elapsed() >= kRetenidaMs) {
            // Both texts go in one arg() call, so a percent sequence inside que is not taken for a
            // placeholder.
            const QString fallo = QStringLiteral("waited %1 s for %2; %3 held the test instead")
                                      .arg(e->espera_ms / 1000.0)
                                      .arg(e->que, Describir(r));
            // qFail only records the failure; the test function stays blocked until the windows
            // holding it close.
            QTest::qFail(qPrintable(fallo), __FILE__, __LINE__);
            CerrarRetenidas();
            return;
        }
        Mirar(e);
    });
}

} // namespace

void AlAparecer(QObject* contexto, const QString& que, std::function<QWidget*()> buscar,
                std::function<void(QWidget*)> accion, int espera_ms)
{
    auto e = std::make_shared<Espera>();
    e->contexto = contexto;
    e->que = que;
    e->buscar = std::move(buscar);
    e->accion = std::move(accion);
    e->espera_ms = espera_ms;
    e->plazo = QDeadlineTimer(espera_ms);
    e->desde.start();
    Mirar(e);
}

void RespondedorMensajes::responder(int boton, int veces)
{
    QTimer::singleShot(50, &contexto, [this, boton, veces]() { intentar(boton, veces); });
}

void RespondedorMensajes::intentar(int boton, int restantes)
{
    AlAparecer(&contexto, QStringLiteral("a message with button %1").arg(boton), [boton]() -> QWidget* {
        Mensaje* m = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidato = qobject_cast<Mensaje*>(w); candidato && candidato->isVisible())
                m = candidato;
        // Buttons count from 1, so 1 is botones[0]. A message without that button is not answered,
        // and the wait goes on.
        return m && m->botones[boton - 1] ? m : nullptr;
    }, [this, boton, restantes](QWidget* v) { responderA(static_cast<Mensaje*>(v), boton, restantes); });
}

void RespondedorMensajes::responderA(Mensaje* m, int boton, int restantes)
{
    QString titulo;
    for (QLabel* l : m->lineas_titulo)
        if (l->isVisible())
            titulo += l->text() + QLatin1Char(' ');
    titulos << titulo.simplified();
    QString texto;
    // Lines "implan" and "te", the second with sigue_palabra, give "implante"; without the
    // property they give "implan te".
    for (QLabel* l : m->lineas_texto)
        if (l->isVisible()) {
            // A word broken across lines reads as one.
            if (l->property("sigue_palabra").toBool() && texto.endsWith(QLatin1Char(' ')))
                texto.chop(1);
            texto += l->text() + QLatin1Char(' ');
        }
    textos << texto.simplified();
    ++mostrados;
    // The texts are recorded before the click, which may end the dialog. The next wait is armed
    // only after click() returns.
    m->botones[boton - 1]->click();
    if (restantes > 1)
        intentar(boton, restantes - 1);
}

void EsperarFocoLiberado()
{
    // A focus window that is no longer visible means the focus change is still pending. The result
    // is dropped, so after 10 s the test simply goes on.
    static_cast<void>(QTest::qWaitFor([]() {
        const QWindow* foco = QGuiApplication::focusWindow();
        return !foco || foco->isVisible();
    }, 10000));
}

// Unlike the other responders, this one processes events before arming its timer, so other pending
// timers may fire during the call.
void RespondedorMenus::responder(int entrada, int veces)
{
    EsperarFocoLiberado();
    QTimer::singleShot(50, &contexto, [this, entrada, veces]() { intentar(entrada, veces); });
}

void RespondedorMenus::intentar(int entrada, int restantes)
{
    AlAparecer(&contexto, QStringLiteral("a pop-up menu"), []() -> QWidget* {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() ? menu : nullptr;
    }, [this, entrada, restantes](QWidget* v) { responderA(static_cast<QMenu*>(v), entrada, restantes); });
}

void RespondedorMenus::responderA(QMenu* menu, int entrada, int restantes)
{
    QList<QAction*> acciones;
    QStringList textos;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) {
            acciones << a;
            textos << a->text();
        }
    entradas << textos;
    ++mostrados;
    // Positions skip separators but count disabled entries: in "Open, separator, Close", 2 is
    // Close. Both 0 and 3 are out of range there and send Escape.
    const bool elegir = entrada >= 1 && entrada <= acciones.size();
    if (elegir)
        menu->setActiveAction(acciones[entrada - 1]);
    QKeyEvent tecla(QEvent::KeyPress, elegir ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the menu, the key does not depend on which window has the focus.
    QApplication::sendEvent(menu, &tecla);
    if (restantes > 1)
        intentar(entrada, restantes - 1);
}

void RespondedorModoAcople::responder(int opcion, int veces)
{
    QTimer::singleShot(50, &contexto, [this, opcion, veces]() { intentar(opcion, veces); });
}

void RespondedorModoAcople::intentar(int opcion, int restantes)
{
    AlAparecer(&contexto, QStringLiteral("the coupling-mode dialog"), []() -> QWidget* {
        Dialogo* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidato = qobject_cast<Dialogo*>(w); candidato && candidato->isVisible())
                d = candidato;
        return d;
    }, [this, opcion, restantes](QWidget* v) { responderA(static_cast<Dialogo*>(v), opcion, restantes); });
}

// If the dialog opens with 1 selected and opcion is 2, selecciones gets 1, then the user option
// and Accept are clicked. Values other than 1 and 2 cancel.
void RespondedorModoAcople::responderA(Dialogo* d, int opcion, int restantes)
{
    selecciones << d->modo_seleccionado;
    ++mostrados;
    if (opcion == 1 || opcion == 2) {
        if (d->modo_seleccionado != opcion)
            (opcion == 1 ? d->boton_radiopacas : d->boton_usuario)->click();
        d->boton_aceptar->click();
    } else {
        d->boton_cancelar->click();
    }
    if (restantes > 1)
        intentar(opcion, restantes - 1);
}

// Scales the shared steps in place, so a second call would make them a hundred times the original.
void CortesGruesosEnPrueba()
{
    paso_cortes_fino *= 10.0f;
    paso_cortes_grueso *= 10.0f;
}

// Mesa reads these variables from the environment; a leading minus removes an extension from those
// it reports. Values already set are overwritten.
void SimularControladorGL21()
{
    qputenv("MESA_GL_VERSION_OVERRIDE", "2.1");
    qputenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_depth_clamp -GL_ARB_framebuffer_sRGB -GL_EXT_framebuffer_sRGB");
}
