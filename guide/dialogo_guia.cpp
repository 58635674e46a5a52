/*
 * Drives one progress dialog for a guide build; once that dialog is gone, new labels and values
 * are ignored.
 */
#include "guide/dialogo_guia.h"

#include <QProgressDialog>

#include "shell/dialogo_progreso.h"
#include "shell/window.h"

DialogoProgresoGuia::DialogoProgresoGuia(Window* w, QWidget* padre, int entrada)
    : w_(w), dialogo_(CrearDialogoProgreso(w, padre, w->textos[entrada])), entrada_(entrada)
{
    dialogo_->show();
    AnunciarEtiquetaGuia(entrada);
}

DialogoProgresoGuia::~DialogoProgresoGuia()
{
    Cerrar();
}

void DialogoProgresoGuia::Etiqueta(int entrada)
{
    // A repeated entry stops here, so the progress hook is told of real changes only.
    if (!dialogo_ || entrada == entrada_)
        return;
    entrada_ = entrada;
    dialogo_->setLabelText(w_->textos[entrada]);
    AnunciarEtiquetaGuia(entrada);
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
