// Measurements in the axial, tangential and cross-section views.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::PonerModoMedicion() {}
void GLWidget::QuitarModoMedicion() {}
bool GLWidget::PresionMedicion(float, float, bool, bool)
{
    return false;
}
void GLWidget::MovimientoMedicion(float, float) {}
