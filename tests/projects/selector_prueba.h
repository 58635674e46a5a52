#pragma once
// Answers the workspace's folder chooser and recent-projects pop-up as the user would.

#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "entorno_prueba.h"
#include "projects/preview_file_dialog.h"
#include "shell/window.h"

// Runs `accion` on the chooser once it is showing (AlAparecer: a test held elsewhere meanwhile
// fails naming the chooser).
inline void AlAbrirSelector(Window* w, std::function<void(PreviewFileDialog*)> accion)
{
    AlAparecer(w, QStringLiteral("the folder chooser"), [w]() -> QWidget* {
        return w->selector_carpeta && w->selector_carpeta->isVisible() ? w->selector_carpeta : nullptr;
    }, [accion](QWidget* d) { accion(static_cast<PreviewFileDialog*>(d)); });
}

// Runs `accion` on the recent-projects pop-up once it shows (AlAparecer: a test held
// elsewhere meanwhile fails naming the pop-up). Call it just before the pop-up opens: it first
// lets the focus of a window closed just before go.
inline void AlMostrarseRecientes(Window* w, std::function<void(QMenu*)> accion)
{
    EsperarFocoLiberado();
    AlAparecer(w, QStringLiteral("the recent-projects pop-up"), [w]() -> QWidget* {
        return w->menu_recientes && w->menu_recientes->isVisible() ? w->menu_recientes : nullptr;
    }, [accion](QWidget* m) { accion(static_cast<QMenu*>(m)); });
}

// Presses the chooser's own accept button.
inline void Elegir(PreviewFileDialog* d)
{
    auto* botones = d->findChild<QDialogButtonBox*>();
    QVERIFY(botones);
    QPushButton* elegir = botones->button(QDialogButtonBox::Open);
    QVERIFY(elegir && elegir->isEnabled());
    elegir->click();
}
