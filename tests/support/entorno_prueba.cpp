#include "entorno_prueba.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "registration/dialogos_acople.h"
#include "shell/fuentes.h"
#include "shell/mensaje.h"

namespace {
// The widget tests lay text out at the program's resolution: set while static objects are
// made, before the test's main makes the application object.
[[maybe_unused]] const bool resolucion_del_programa = (FijarResolucionTexto(), true);
} // namespace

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

void RespondedorMensajes::responder(int boton, int veces)
{
    QTimer::singleShot(50, &contexto, [this, boton, veces]() { intentar(boton, veces); });
}

void RespondedorMensajes::intentar(int boton, int restantes)
{
    Mensaje* m = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* candidato = qobject_cast<Mensaje*>(w); candidato && candidato->isVisible())
            m = candidato;
    }
    if (!m || !m->botones[boton - 1]) {
        QTimer::singleShot(20, &contexto, [this, boton, restantes]() { intentar(boton, restantes); });
        return;
    }
    QString titulo;
    for (QLabel* l : m->lineas_titulo)
        if (l->isVisible())
            titulo += l->text() + QLatin1Char(' ');
    titulos << titulo.simplified();
    QString texto;
    for (QLabel* l : m->lineas_texto)
        if (l->isVisible()) {
            // A word broken across lines reads as one.
            if (l->property("sigue_palabra").toBool() && texto.endsWith(QLatin1Char(' ')))
                texto.chop(1);
            texto += l->text() + QLatin1Char(' ');
        }
    textos << texto.simplified();
    ++mostrados;
    m->botones[boton - 1]->click();
    if (restantes > 1)
        QTimer::singleShot(20, &contexto, [this, boton, restantes]() { intentar(boton, restantes - 1); });
}

void RespondedorMenus::responder(int entrada, int veces)
{
    // A window that has just closed (a message answered, a progress dialog done) holds the
    // focus until the X server's focus change arrives, and its arrival closes any pop-up open
    // by then: let it arrive before the menu opens.
    static_cast<void>(QTest::qWaitFor([]() {
        const QWindow* foco = QGuiApplication::focusWindow();
        return !foco || foco->isVisible();
    }, 10000));
    QTimer::singleShot(50, &contexto, [this, entrada, veces]() { intentar(entrada, veces); });
}

void RespondedorMenus::intentar(int entrada, int restantes)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) {
        QTimer::singleShot(20, &contexto, [this, entrada, restantes]() { intentar(entrada, restantes); });
        return;
    }
    QList<QAction*> acciones;
    QStringList textos;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) {
            acciones << a;
            textos << a->text();
        }
    entradas << textos;
    ++mostrados;
    const bool elegir = entrada >= 1 && entrada <= acciones.size();
    if (elegir)
        menu->setActiveAction(acciones[entrada - 1]);
    QKeyEvent tecla(QEvent::KeyPress, elegir ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &tecla);
    if (restantes > 1)
        QTimer::singleShot(20, &contexto, [this, entrada, restantes]() { intentar(entrada, restantes - 1); });
}

void RespondedorModoAcople::responder(int opcion, int veces)
{
    QTimer::singleShot(50, &contexto, [this, opcion, veces]() { intentar(opcion, veces); });
}

void RespondedorModoAcople::intentar(int opcion, int restantes)
{
    Dialogo* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* candidato = qobject_cast<Dialogo*>(w); candidato && candidato->isVisible())
            d = candidato;
    if (!d) {
        QTimer::singleShot(20, &contexto, [this, opcion, restantes]() { intentar(opcion, restantes); });
        return;
    }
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
        QTimer::singleShot(20, &contexto, [this, opcion, restantes]() { intentar(opcion, restantes - 1); });
}

void RetenerControladorGL()
{
    for (const char* carpeta : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/dri/", "/usr/lib64/dri/"})
        for (const char* nombre : {"swrast_dri.so", "kms_swrast_dri.so"})
            dlopen((QByteArray(carpeta) + nombre).constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void SimularControladorGL21()
{
    qputenv("MESA_GL_VERSION_OVERRIDE", "2.1");
    qputenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_depth_clamp -GL_ARB_framebuffer_sRGB -GL_EXT_framebuffer_sRGB");
}
