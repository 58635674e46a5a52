// Labels over the views: orientation letters, implant numbers, measurements; the
// screenshot folder.
#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::DibujarMediciones() {}
void GLWidget::EtiquetasOrientacion() {}
void GLWidget::EtiquetasImplantes() {}
void GLWidget::AsegurarCarpetaImagenes() {}
void GLWidget::CrearCarpetaImagenes() {}
