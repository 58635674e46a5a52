// The searches under the mouse of the 3D views: the label cursor, the coupling mark
// candidates and the guide boundary-mark candidate.
#include "shell/window.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"

void GLWidget::BuscarCursorRotulo(float, float) {}
void GLWidget::BuscarCursorPaciente(float, float) {}
void GLWidget::BuscarCursorElemento(float, float) {}
void GLWidget::BuscarCursorGuia(float, float) {}
