// Overlays of the views: cut planes, arch, crop limits, handles and wire shapes.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::DibujarPlanosCorte() {}
void GLWidget::DibujarCurvaPanoramica() {}
void GLWidget::DibujarLimites(bool) {}
void GLWidget::DibujarCubo() {}
void GLWidget::DibujarManijasRotacion() {}
void GLWidget::DibujarEsfera(const float*, float, float) {}
void GLWidget::DibujarCuboCentrado(const float*, float) {}
