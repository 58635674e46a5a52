// Nerves: the tube, the crossings on the cross-section and the guide masks there.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::DibujarNervio(int) {}
void GLWidget::DibujarCrucesNervio(int) {}
void GLWidget::DibujarMascaraEnSeccion(unsigned char*, int) {}
