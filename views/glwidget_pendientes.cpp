// View operations whose full work is not built yet: the control bars, the arch
// edit mode and the implant list. Each keeps the state its callers rely on.
#include <cstdlib>

#include "shell/window.h"
#include "views/glwidget.h"

void GLWidget::CrearBarra3D(int posicion)
{
    barra3d_desplegada = false;
    panel_controles_visible = false;
    depende_de->posicion_vista[0] = posicion;
}

void GLWidget::CrearBarraAxial(int posicion)
{
    barra_axial_desplegada = false;
    panel_controles_visible = false;
    depende_de->posicion_vista[2] = posicion;
    estado_medicion = 0;
}

void GLWidget::CrearBarraAux(int posicion, int indice)
{
    barra_aux_desplegada = false;
    panel_controles_visible = false;
    posicion_barra = posicion;
    depende_de->posicion_vista[posicion] = indice;
    if (posicion == 3 || posicion == 4)
        estado_medicion = 0;
}

void GLWidget::DesconectarControlesP0() {}
void GLWidget::DesconectarControlesP2() {}
void GLWidget::DesconectarControlesP4() {}

void GLWidget::P0MaxMin()
{
    barra3d_desplegada = !barra3d_desplegada;
}

void GLWidget::P2MaxMin()
{
    barra_axial_desplegada = !barra_axial_desplegada;
}

void GLWidget::P4MaxMin()
{
    barra_aux_desplegada = !barra_aux_desplegada;
}

namespace {

// Swaps the view of slot k with the main area, or back when it is there.
void Cambiar(Window* w, int k)
{
    if (k < 1 || k > 4)
        return;
    if (w->pantalla_intercambiada != 0 && w->pantalla_intercambiada != k)
        return;
    const bool volver = w->pantalla_intercambiada == k;
    w->IntercambiarPanoramicaConPrincipal(k);
    w->posicion_vista[0] = volver ? 0 : k;
    w->posicion_vista[k] = volver ? k : 0;
}

} // namespace

void GLWidget::P2Cambio()
{
    Cambiar(depende_de, 2);
}

void GLWidget::P4Cambio()
{
    Cambiar(depende_de, posicion_barra);
}

void GLWidget::Poligonal() {}
void GLWidget::MenuVisibilidadImplantes() {}

// The smoothing table comes with the guide builder: no node yet.
bool GLWidget::BuscarNodoSuavizado(int, int, int, float*)
{
    return false;
}

// The guide surface file and the guide button come later: the surface stays empty and the
// guide display flag is only flipped.
void GLWidget::LeerSuavizado() {}
void GLWidget::VisualizarGQ()
{
    depende_de->ver_guia = !depende_de->ver_guia;
}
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
