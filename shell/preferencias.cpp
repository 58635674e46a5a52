#include "shell/preferencias.h"

Preferencias::Preferencias(QWidget* parent) : QDialog(parent) { hide(); }
