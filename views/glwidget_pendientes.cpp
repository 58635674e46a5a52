// View operations whose full work is not built yet: the screenshot button of the bars and the
// guide surface. Each keeps the state its callers rely on.
#include <cstdlib>

#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::SacarFoto() {}

// The smoothing table comes with the guide builder: no node yet.
bool GLWidget::BuscarNodoSuavizado(int, int, int, float*)
{
    return false;
}

// The guide surface file comes later: the surface stays empty.
void GLWidget::LeerSuavizado() {}
// No guide surface exists yet, so there is nothing to write.
bool GLWidget::GuardarSuavizado()
{
    return true;
}
void GLWidget::LiberarTablaSuavizado()
{
    std::free(tabla_suavizado);
    tabla_suavizado = nullptr;
    ctd_ptos_suavizado = 0;
}
