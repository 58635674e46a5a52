/*
 * Converts between whole pixels and the centred, y-up frame of a view, using one scale for both
 * axes. Everything derives from half the shorter side, so an 800 x 600 view has 300 pixels per
 * unit and half-spans of 4/3 and 1.
 */
#include "tools/coordenadas_raton.h"

#include <algorithm>
#include <cmath>

// The two roundings differ on negative halves: -2.5 gives -2 here and -3 in RedondearMovimiento.
int RedondearPresion(double v)
{
    return int(std::floor(v + 0.5));
}

int RedondearMovimiento(double v)
{
    return int(std::lround(v));
}

float PixelesPorUnidad(float ancho, float alto)
{
    // Written as a negated comparison so that NaN sizes also count as empty.
    if (!(ancho > 0.0f) || !(alto > 0.0f))
        return 0.0f;
    return 0.5f * std::min(ancho, alto);
}

void SemiejesVista(float ancho, float alto, float* semieje_x, float* semieje_y)
{
    const float u = PixelesPorUnidad(ancho, alto);
    *semieje_x = u > 0.0f ? 0.5f * ancho / u : 1.0f;
    *semieje_y = u > 0.0f ? 0.5f * alto / u : 1.0f;
}

float PixelHorizontal(float ancho, float alto, float v)
{
    return 0.5f * ancho + v * PixelesPorUnidad(ancho, alto);
}

float PixelVertical(float ancho, float alto, float v)
{
    return 0.5f * alto - v * PixelesPorUnidad(ancho, alto);
}

PosicionRaton MapearRaton(int tipo_vista, float ancho, float alto, const float centro_pan[2], int escala, int px,
                          int py, float unidad_x)
{
    PosicionRaton p;
    p.px = px;
    p.py = py;
    const float u = PixelesPorUnidad(ancho, alto);
    // Leaves before either division by zero, keeping the pixel but zero coordinates.
    if (!(u > 0.0f) || escala == 0)
        return p;
    const float k = (tipo_vista == 4 || tipo_vista == 10 || tipo_vista == 11) ? 0.5f : tipo_vista == 8 ? 1.0f : 0.0f;
    p.X = (float(px) - 0.5f * ancho) / u + k * centro_pan[0];
    p.Y = (0.5f * alto - float(py)) / u + k * centro_pan[1];
    p.x = p.X * 120.0f / float(escala);
    p.y = p.Y * 120.0f / float(escala);
    if (unidad_x > 0.0f)
        p.x /= unidad_x;
    return p;
}
