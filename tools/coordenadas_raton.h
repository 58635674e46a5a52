#pragma once

// A mouse position in a view's coordinates. (ancho, alto) is the view's pixel size by kind.
// Both screen axes draw at one scale: the view's shorter side spans [-1, 1] of the view frame
// (the square its matrix maps to the clip volume), the longer side proportionally more, the
// picture centred (views/matrices_vista.h, MatrizAspecto). The pan offset `centro_pan` counts
// 0.5 frame units per unit in the 3D views (kinds 4, 10, 11), 1 in the cross-section view (8)
// and nothing elsewhere.
struct PosicionRaton {
    int px = 0, py = 0;         // whole pixels
    float X = 0.0f, Y = 0.0f;   // view frame coordinates, y upwards
    float x = 0.0f, y = 0.0f;   // view units: 120 * X / escala, 120 * Y / escala
};

// The press rounds halves upwards (floor(v + 0.5)), the move handler away from zero.
int RedondearPresion(double v);
int RedondearMovimiento(double v);

// Pixels per view frame unit, the same across and down: half the shorter side of an ancho x
// alto view; 0 for an empty size.
float PixelesPorUnidad(float ancho, float alto);

// Half-spans of the view frame an ancho x alto view shows: 1 on its shorter side, the longer
// side over the shorter on the other; (1, 1) for an empty size.
void SemiejesVista(float ancho, float alto, float* semieje_x, float* semieje_y);

// Pixel of a view frame point (no pan): ancho / 2 + v PixelesPorUnidad across, alto / 2 - v
// PixelesPorUnidad down (pixel rows grow downwards).
float PixelHorizontal(float ancho, float alto, float v);
float PixelVertical(float ancho, float alto, float v);

// Maps whole-pixel (px, py) of a view of kind `tipo_vista`; an empty size or a zero zoom gives
// the view centre's coordinates. `unidad_x` is the view units one horizontal model unit spans
// (the panoramic's arch half-length; 1 elsewhere): x is divided by it.
PosicionRaton MapearRaton(int tipo_vista, float ancho, float alto, const float centro_pan[2], int escala, int px,
                          int py, float unidad_x = 1.0f);
