#include "tools/coordenadas_raton.h"

#include <cmath>

int RedondearPresion(double v)
{
    return int(std::floor(v + 0.5));
}

int RedondearMovimiento(double v)
{
    return int(std::lround(v));
}

PosicionRaton MapearRaton(int tipo_vista, float ancho, float alto, const float centro_pan[2], int escala, int px,
                          int py)
{
    PosicionRaton p;
    p.px = px;
    p.py = py;
    if (ancho <= 0.0f || alto <= 0.0f || escala == 0)
        return p;
    const float k = (tipo_vista == 4 || tipo_vista == 10 || tipo_vista == 11) ? 0.25f : tipo_vista == 8 ? 0.5f : 0.0f;
    const float offx = -k * ancho * centro_pan[0];
    const float offy = k * alto * centro_pan[1];
    p.X = 2.0f * (float(px) - offx) / ancho - 1.0f;
    p.Y = 2.0f * (alto - (float(py) - offy)) / alto - 1.0f;
    p.x = p.X * 120.0f / float(escala);
    p.y = p.Y * 120.0f / float(escala);
    return p;
}
