#pragma once

#include <cstddef>
#include <cstdint>

// Small rules of frame drawing, without GL: colours and texts of the overlays the frame draws
// itself, the box edges, and a fingerprint of what a view drew.

// Colour of the guide boundary curve and its marks: magenta (1, 0, 1, 1) once the boundary is
// closed (estado 2), yellow (1, 1, 0, 1) before, wherever the mouse is: the change of colour
// tells that the curve closed.
void ColorMarcasGuia(int estado_marcas_guia, float color[4]);

// The edges of a box (xmin, ymin, zmin, xmax, ymax, zmax) as 12 segments, 24 points of x, y, z:
// the loop at z min, the loop at z max, the four vertical edges.
void AristasCaja(const float caja[6], float puntos[24][3]);

// Opacity correction of a volume pass: the distance between the slabs a view composites, in
// voxels of the largest axis (n_mayor voxels over 2 view units), so that a volume looks the
// same at any slab spacing. Plane stacks (kinds 1-4, 6, 10, 11) are paso_cortes apart, the
// arch ribbon's 50 layers 0.04 semilargo, the tangential planes 0.02 semilargo; the one
// section plane (kind 8) composites nothing: 1. A spacing of no use gives 1.
float CorreccionOpacidad(int tipo_vista, float paso_cortes, float semilargo, int n_mayor);

// FNV-1a over bytes, continuing from `semilla` (start with HUELLA_INICIAL).
constexpr uint64_t HUELLA_INICIAL = 1469598103934665603ull;
uint64_t Huella(const void* datos, std::size_t n, uint64_t semilla);

// The factor by which the main view (kind 4) draws fewer pixels each way while it moves (its
// slab spacing is not the fine one): `reduccion` when above 1, else 1; every other view and
// the view at rest draw at full size.
int FactorReduccion(int tipo_vista, float paso_cortes, float paso_cortes_fino, int reduccion);

// Milliseconds after the last of a run of wheel turns at which the main view, drawn coarse
// and reduced while they follow each other, draws its fine, full-size frame again.
constexpr int MS_REPOSO_RUEDA = 300;

// The size of a frame of ancho x alto pixels drawn `factor` times smaller each way, rounded up,
// at least 1 x 1.
void TamanoReducido(int ancho, int alto, int factor, int* ancho_reducido, int* alto_reducido);
