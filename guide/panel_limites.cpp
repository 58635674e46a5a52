#include "guide/panel_limites.h"

Panel_Limites::Panel_Limites(QWidget* parent) : QDialog(parent) { hide(); }
