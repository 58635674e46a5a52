#pragma once
// Answers the workspace's folder chooser as the user would.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "projects/preview_file_dialog.h"
#include "shell/window.h"

// Runs `accion` on the chooser once it is showing.
inline void AlAbrirSelector(Window* w, std::function<void(PreviewFileDialog*)> accion)
{
    QTimer::singleShot(20, [w, accion]() {
        if (w->selector_carpeta && w->selector_carpeta->isVisible())
            accion(w->selector_carpeta);
        else
            AlAbrirSelector(w, accion);
    });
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
