#include "registration/dialogos_acople.h"

Panel_izq_ac::Panel_izq_ac(QWidget* parent) : QDialog(parent) { hide(); }
Panel_der_ac::Panel_der_ac(QWidget* parent) : QDialog(parent) { hide(); }
Dialogo::Dialogo(QWidget* parent) : QDialog(parent) { hide(); }

// The panel's count labels come with the coupling workflow.
void Panel_izq_ac::ActualizarCantidadMarcas(int, int) {}
