/*
 * Plain calculations for limits mode, free of widgets and of shared state: each result depends on
 * the arguments alone, and only the step flags are changed in place.
 */
#include "guide/modo_limites.h"

#include <algorithm>

namespace {

// Position and size are truncated separately, so a right edge can fall a pixel short: at sx 1.5, x
// 49 and width 93 give 73 + 139 = 212, though 142 x 1.5 is 213.
QRect Diseno(float sx, float sy, int x, int y, int ancho, int alto)
{
    return QRect(int(float(x) * sx), int(float(y) * sy), int(float(ancho) * sx), int(float(alto) * sy));
}

} // namespace

GeometriaPanelLimites CalcularGeometriaPanelLimites(float sx, float sy)
{
    GeometriaPanelLimites g;
    g.panel = Diseno(sx, sy, 17, 184, 328, 548);
    g.fondo = QRect(0, 0, g.panel.width(), g.panel.height());
    g.crear = Diseno(sx, sy, 49, 507, 93, 24);
    g.aceptar = Diseno(sx, sy, 159, 507, 93, 24);
    return g;
}

int UmbralMarcasGuia(int umbral_complemento)
{
    return std::clamp(umbral_complemento, 1, 255);
}

ValoresAjuste ValoresModeloLimites(const ValoresAjuste& modelo, int umbral_complemento)
{
    constexpr int ANCHO = 4;
    ValoresAjuste v = modelo;
    // For threshold 100 the centre is 100 - 1 + 2 = 101, and width 4 spans 99 to 103.
    v[AJ_POS_VENTANA] = UmbralMarcasGuia(umbral_complemento) - 1 + ANCHO / 2;
    v[AJ_ANCHO_VENTANA] = ANCHO;
    return v;
}

float CorteAxialCreacionGuia(char maxilar_inferior, float z_min, float z_max)
{
    const float corte = maxilar_inferior == 'S' ? 0.5f : -0.5f;
    // A degenerate box (min above max) yields its top: nothing above it is in the volume.
    return std::min(z_max, std::max(z_min, corte));
}

void PasosAlSalirDeLimites(bool pasos[CTD_PASOS], int modo_acople, int ctd_marcas_guia)
{
    if (modo_acople != 2)
        return;
    // With marks present, step 10 keeps whatever value it had.
    if (ctd_marcas_guia > 0) {
        pasos[9] = true;
    } else {
        pasos[9] = false;
        pasos[10] = false;
    }
}
