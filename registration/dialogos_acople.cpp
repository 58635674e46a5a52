#include "registration/dialogos_acople.h"

#include "shell/window.h"

Panel_izq_ac::Panel_izq_ac(QWidget* parent) : QDialog(parent) { hide(); }
Panel_der_ac::Panel_der_ac(QWidget* parent) : QDialog(parent) { hide(); }
Dialogo::Dialogo(QWidget* parent) : QDialog(parent) { hide(); }

// The panel's count labels come with the coupling workflow.
void Panel_izq_ac::ActualizarCantidadMarcas(int, int) {}

// The coupling workflow comes later; until then cancelling leaves both marking modes.
void Panel_izq_ac::Panel_izq_ac_Cancelar()
{
    if (auto* w = qobject_cast<Window*>(parentWidget())) {
        w->marcando_paciente = false;
        w->marcando_elemento = false;
    }
    hide();
}
