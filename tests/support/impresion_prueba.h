#pragma once
// The print dialog answered as a user would.

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "entorno_prueba.h"

namespace {

// Answers the next print dialog: records its title, parent and proposed file, then prints to
// `archivo` (when given) or cancels.
class RespondedorImpresion
{
public:
    void responder(const QString& archivo, bool aceptar = true)
    {
        QTimer::singleShot(50, &contexto, [=]() { intentar(archivo, aceptar); });
    }
    QString titulo, propuesto;
    QWidget* padre = nullptr;
    std::function<void()> despues;  // runs once the dialog has accepted, before printing
    int mostrados = 0;

private:
    void intentar(const QString& archivo, bool aceptar)
    {
        AlAparecer(&contexto, QStringLiteral("the print dialog"), []() -> QWidget* {
            QPrintDialog* d = nullptr;
            for (QWidget* x : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<QPrintDialog*>(x); c && c->isVisible())
                    d = c;
            return d;
        }, [=](QWidget* v) { imprimir(static_cast<QPrintDialog*>(v), archivo, aceptar); });
    }
    void imprimir(QPrintDialog* d, const QString& archivo, bool aceptar)
    {
        ++mostrados;
        titulo = d->windowTitle();
        padre = d->parentWidget();
        auto* campo = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        propuesto = campo ? campo->text() : QString();
        auto* botones = d->findChild<QDialogButtonBox*>();
        if (!aceptar || !campo || !botones) {
            d->reject();
            return;
        }
        campo->setText(archivo);
        botones->button(QDialogButtonBox::Ok)->click();
        if (despues)
            despues();
    }
    QObject contexto;
};

} // namespace
