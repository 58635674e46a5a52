#pragma once

#include <memory>

#include "guide/progreso_guia.h"

class QProgressDialog;
class QWidget;
class Window;

// A guide build's progress in the workspace's progress dialog: the label is a text-table
// entry, told to the progress hook (guide/progreso_guia.h) whenever it changes; every value
// lets pending events through (the dialog is window-modal). The dialog is
// closed and deleted by Cerrar or with the object.
class DialogoProgresoGuia : public ProgresoGuia
{
public:
    DialogoProgresoGuia(Window* w, QWidget* padre, int entrada);
    ~DialogoProgresoGuia() override;
    DialogoProgresoGuia(const DialogoProgresoGuia&) = delete;
    DialogoProgresoGuia& operator=(const DialogoProgresoGuia&) = delete;

    void Etiqueta(int entrada) override;
    void Valor(int valor) override;
    void Cerrar();
    QProgressDialog* Dialogo() const { return dialogo_.get(); }

private:
    Window* w_;
    std::unique_ptr<QProgressDialog> dialogo_;
    int entrada_;   // the label shown
};
