#pragma once

// A mouse position in a view's coordinates. (ancho, alto) is the view's pixel size by kind;
// the pan offset `centro_pan` counts 0.25 of the size in the 3D views (kinds 4, 10, 11), 0.5 in
// the cross-section view (8) and nothing elsewhere.
struct PosicionRaton {
    int px = 0, py = 0;         // whole pixels
    float X = 0.0f, Y = 0.0f;   // normalised device coordinates, y upwards
    float x = 0.0f, y = 0.0f;   // view units: 120 * X / escala, 120 * Y / escala
};

// The press rounds halves upwards (floor(v + 0.5)), the move handler away from zero.
int RedondearPresion(double v);
int RedondearMovimiento(double v);

// Maps whole-pixel (px, py) of a view of kind `tipo_vista`; an empty size or a zero zoom gives
// the view centre's coordinates.
PosicionRaton MapearRaton(int tipo_vista, float ancho, float alto, const float centro_pan[2], int escala, int px,
                          int py);
