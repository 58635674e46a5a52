#pragma once

#include "shell/pasos.h"

// Limit lines of the framing views (kinds 1, 2, 3: planes XY, YZ, XZ) and of the panoramic
// view (kind 5), and the rotation handles of the framing views: what a press grabs and what a
// drag with the left button does to the limits.
//
// Limits by tipo_limite, in view units: 0 x max, 1 x min, 2 y max, 3 y min, 4 z max (the axial
// cut in the panoramic view), 5 z min, 6 the separation plane; 7 names the panoramic view's
// cross-section marker. A box is (xmin, ymin, zmin, xmax, ymax, zmax); voxel counts are
// (rows, columns, slices), so the one-voxel steps are sx = x extent / columns, sy = y extent /
// rows, sz = z extent / slices.

constexpr int CTD_LIMITES = 7;
constexpr int LIMITE_SEPARACION = 6;
constexpr int LIMITE_MARCADOR_SECCION = 7;
// The z limits of a framing view stay at least this many slices apart when dragged.
constexpr int RODAJAS_MINIMAS_Z = 256;
// Rotation of the framed volume, degrees per axis.
constexpr int ROTACION_MAXIMA_MARCO = 30;

// What a press in a framing view takes: a limit (-1 none) and a rotation handle, given as the
// workspace timer state that repeats its step (2..7, 0 none).
struct AgarreMarco {
    int limite = -1;
    int estado_reloj = 0;
};

// The grab of a press at view point (x, y) in framing view `tipo_vista`. Each line is tried in
// a fixed order and a later hit overwrites an earlier one. A line is near when the press lies
// within 0.1 of it across, within 0.1 of the middle of the crossing pair along it, and nearer
// to it than to its partner; every maximum line but view 2's y maximum also needs x < 1.06
// and y < 1.06, where the handles begin. View 2 grabs the separation
// plane within 0.1 of it for 0.85 < x < 0.95. The handles: right 1.06 <= x <= 1.14 and
// 0.93 <= y <= 1.0, upper 0.93 <= x <= 1.0 and 1.06 <= y <= 1.14. While the complement scan is
// framed (`es_protesis`) neither the handles nor the separation plane are drawn, and neither
// is grabbed.
AgarreMarco AgarrarEnMarco(int tipo_vista, const float limites[CTD_LIMITES], bool es_protesis, float x, float y);

// The y of the cross-section marker's handle in the panoramic view for axial cut `corte`:
// -0.5 above a cut over the middle, 0.5 otherwise (kept clear of the cut).
float AlturaMarcadorSeccion(float corte);

// The grab of a press at view point (x, y) in the panoramic view; -1 when nothing is near.
// In this order, a later hit winning: the axial cut within 0.2 of it and |x| < 0.2; the
// separation plane, only while it is shown (`separacion_visible`), within 0.2 of it and of
// x = -0.5; the cross-section marker within 0.2 of its x `pos_corte` and of its handle's y.
int AgarrarEnPanoramica(const float limites[CTD_LIMITES], bool separacion_visible, float pos_corte, float x,
                        float y);

// Degrees a rotation step of timer state `estado` turns: 2 -1 and 3 +1 about z, 4 +1 and 5 -1
// about x, 6 -1 and 7 +1 about y; 0 for any other state.
int GiroDeEstado(int estado);

// `angulo` after the step of timer state `estado` when that state turns about `eje`
// (AccionReloj::RotarZ, RotarX or RotarY), kept within +-ROTACION_MAXIMA_MARCO; unchanged for
// a state of another axis.
int RotacionTrasPaso(AccionReloj eje, int angulo, int estado);

// The limits a drag step changed, with their new values, in the order they are to be told.
struct CambiosLimites {
    int ctd = 0;
    int limite[2] = {-1, -1};
    float valor[2] = {};
};

// One drag step of limit `limite` of framing view `tipo_vista` to view point (vx, vy); updates
// `limites` and returns the limits whose value changed. Limits 0, 1 follow vx; 2, 3 vy in view
// 1 and vx otherwise; 4, 5, 6 vy. The value is clamped into the box; a maximum kept one voxel
// step above its minimum and a minimum one step below its maximum. A z limit keeps its value
// when fewer than RODAJAS_MINIMAS_Z slices would lie between the raw mouse coordinate and the
// partner limit. For the complement scan (`es_protesis`) a pair keeps its width: the partner
// is set from the new value and clamped into the box, and the dragged limit follows it; the
// separation plane has no partner.
CambiosLimites ArrastrarEnMarco(int tipo_vista, int limite, float limites[CTD_LIMITES], const float caja[6],
                                const int dims[3], bool es_protesis, float vx, float vy);

// One drag step of the axial cut (4) or the separation plane (6) of the panoramic view to view
// height vy, clamped into the box's z range; updates `limites` and returns what changed.
// Other limits change nothing here.
CambiosLimites ArrastrarEnPanoramica(int limite, float limites[CTD_LIMITES], const float caja[6], float vy);

// A point on an arch segment from a to b (a[0] < b[0]) kept within it: left of a it becomes a,
// right of b it becomes b.
void AjustarATramo(float p[2], const float a[2], const float b[2]);

// The separation plane's place in the box's z range, 0..1; 0 for an empty range.
float FraccionSeparacion(float limite_separacion, const float caja[6]);
