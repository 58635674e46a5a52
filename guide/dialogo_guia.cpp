#include "guide/dialogo_guia.h"

#include <QProgressDialog>

#include "shell/dialogo_progreso.h"
#include "shell/window.h"

DialogoProgresoGuia::DialogoProgresoGuia(Window* w, QWidget* padre, int entrada)
    : w_(w), dialogo_(CrearDialogoProgreso(w, padre, w->textos[entrada]))
{
    dialogo_->show();
}

DialogoProgresoGuia::~DialogoProgresoGuia()
{
    Cerrar();
}

void DialogoProgresoGuia::Etiqueta(int entrada)
{
    if (dialogo_)
        dialogo_->setLabelText(w_->textos[entrada]);
}

void DialogoProgresoGuia::Valor(int valor)
{
    if (dialogo_)
        dialogo_->setValue(valor);
}

void DialogoProgresoGuia::Cerrar()
{
    CerrarDialogoProgreso(dialogo_);
}
