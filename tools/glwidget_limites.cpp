// Limit lines and rotation handles of the framing and panoramic views.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::PresionLimites(float, float) {}
void GLWidget::MovimientoLimites(int, int, float, float, bool) {}
void GLWidget::RotarPasoZ(int) {}
void GLWidget::RotarPasoX(int) {}
void GLWidget::RotarPasoY(int) {}
