#pragma once

#include "tools/arco_seccion.h"

// Geometry of the view overlays that does not depend on GL: the frame of a hovered view and
// the tangent direction at the arch point.

// The frame drawn around the visible range of the tangential or cross-section view while the
// pointer is over it: half width and top and bottom heights.
struct MarcoResalte {
    float medio_ancho = 0.4f;
    float arriba = 0.0f;
    float abajo = 0.0f;
};

// With v = 120 / escala (an escala below 1 counts as 1): half width 0.4, or v - 0.005 when v
// is below 0.4; the box's heights, each pulled 0.005 inside +-v when they lie beyond it.
MarcoResalte MarcoVistaResaltada(int escala, float zmin, float zmax);

// Half of the tangential plane's trace in the axial plane at the section point: (0, -0.4) on a
// vertical arch segment, else 0.4 along (1, m) with m the curve's derivative at the point (the
// segment's slope without a curve).
void DireccionTangente(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float d[2]);
