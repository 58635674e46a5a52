#pragma once

#include <QMatrix4x4>

#include <cstdint>
#include <functional>
#include <vector>

#include "guide/malla_superficie.h"

#include "tools/arco_seccion.h"

// Slab geometry of the views: the box line lists, the plane stacks, the arch ribbon, the
// tangential planes, the section planes and the guide surface mesh, as plain vertex arrays.
//
// Slab vertices are 6 floats (x, y, z, s, t, r): a position in view units and a 3D texture
// coordinate, 0..1 within the volume box (s along the columns, t the rows, r the slices).
// Slabs are quads, four consecutive vertices each. Mesh vertices are 6 floats too
// (nx, ny, nz, x, y, z), three per triangle. Boxes are float[6]: x min, y min, z min, x max,
// y max, z max. Every builder clears its output vector and refills it (its capacity is kept,
// so a caller that holds the vector across frames allocates once).

constexpr int FLOATS_VERTICE = 6;

// --- box line lists --------------------------------------------------------------------------

// The six faces of the box as four corners each (24 vertices of x, y, z), in this order:
// y = y min, y = y max, z = z min, z = z max, x = x min, x = x max; within a face the corners
// run (min, min), (max, min), (max, max), (min, max) over its two free axes, the first free
// axis being x for the y and z faces and y for the x faces.
void ArmarCajaLimites(const float caja[6], float lineas[24][3]);

// caja_textura becomes the unit box and lineas_textura its line list: vertex k of it is the
// texture coordinate of vertex k of any list ArmarCajaLimites builds.
void ArmarCajaRecorte(float caja_textura[6], float lineas_textura[24][3]);

// --- plane stacks (kinds 1-4, 10, 11) and the axial stack (kind 6) --------------------------

// What a stack is built from. caja gives the range on the stacking axis (the caller passes
// caja_volumen_original for kinds 1-3 and caja_volumen otherwise); the other two coordinates of
// each corner come from lineas_caja, the texture coordinates from lineas_caja_textura.
// Comparable, so a caller rebuilds only when it changed (together with EjeApilado).
struct EntradaPilaCortes {
    float lineas_caja[24][3] = {};
    float lineas_caja_textura[24][3] = {};
    float caja[6] = {};
    float paso_cortes = 0.01f;
    float centro_escena[3] = {};

    bool operator==(const EntradaPilaCortes& o) const;
    bool operator!=(const EntradaPilaCortes& o) const { return !(*this == o); }
};

// Stacking axis (0 x, 1 y, 2 z) and order of the planes.
struct EjeApilado {
    int eje = 2;
    bool ascendente = false; // f = 0, s, 2s, ... up to 1; else f = 1, 1 - s, ... down to 0

    bool operator==(const EjeApilado& o) const
    {
        return eje == o.eje && ascendente == o.ascendente;
    }
    bool operator!=(const EjeApilado& o) const { return !(*this == o); }
};

// d = inverse(matriz) applied to the direction (0, 0, 1) (translation ignored; a singular
// matrix counts as the identity). x when |dx| >= |dy| and |dx| >= |dz|, else y when
// |dy| >= |dz|, else z; ascending when that component is negative. Identity: z, descending.
EjeApilado EjeDominante(const QMatrix4x4& matriz);

// One quad per plane f (f accumulated in single precision in steps of paso_cortes while within
// 0..1): on the stacking axis min + f (max - min) of caja, the other two coordinates those of
// the face corners (x: vertices 16-19, y: 4-7, z: 8-11), all minus centro_escena; texture f on
// the stacking axis, the corner's texture on the other two. A paso_cortes that is not a
// positive number gives no planes; no stack holds more than 100001 planes.
void ArmarPilaEje(const EntradaPilaCortes& entrada, EjeApilado eje, std::vector<float>& vertices);

// Axial stack: z planes from f = 0 upwards while f <= (corte_axial - z min)/(z max - z min),
// that bound capped at 1 (no plane outside the box); none when it is negative or the box has no
// height. Corners from vertices 8-11, no centro_escena shift.
void ArmarPilaAxial(const EntradaPilaCortes& entrada, float corte_axial,
                    std::vector<float>& vertices);

// --- arch ribbon (kind 5) --------------------------------------------------------------------

// Samples per polygon segment and layers across the arch: 501 x 50 quads per segment.
constexpr int MUESTRAS_TRAMO_CINTA = 501;
constexpr int CAPAS_CINTA = 50;

// Everything the ribbon depends on; equal signatures give the same ribbon.
struct FirmaCintaArco {
    float poligonal[CTD_SLOTS_POLIGONAL][2] = {}; // used points only, the rest zero
    int ctd_ptos = 0;
    bool spline_valido = false;
    float semilargo = 0.0f;
    float caja[6] = {};

    bool operator==(const FirmaCintaArco& o) const;
    bool operator!=(const FirmaCintaArco& o) const { return !(*this == o); }
};

FirmaCintaArco FirmarCintaArco(const DatosPoligonal& arco, float semilargo, const float caja[6]);

// The arch unrolled along its arc length onto x -1..1, the box height (z max, z min) onto y and
// 50 layers v = -1, -0.96, ... 0.96 across the arch onto z. For segment i and u = 0, 0.002 ...
// 1: x on the segment, y = spline(x), k = spline'(x), n = (k, -1)/sqrt(1 + k^2), centre
// c = (x, y) + v semilargo n; texture points p1 = c - (0.02, 0.02 k) and p2 = c + (0.02, 0.02 k)
// normalised by caja in x and y; quad (X1, zmax, v) (X2, zmax, v) (X2, zmin, v) (X1, zmin, v)
// with textures (p1, 1) (p2, 1) (p2, 0) (p1, 0), X1/X2 the arc positions of u -/+ 0.02.
// No vertices when the spline is not valid or the polygon has no length.
void ArmarCintaArco(const DatosPoligonal& arco, float semilargo, const float caja[6],
                    std::vector<float>& vertices);

// --- tangential planes (kind 7) and section planes (kind 8) ----------------------------------

// The tangential slab: 101 quads across the arch, j = 0..100, w = (2 j/100 - 1) semilargo_losa,
// P = punto_seccion - w d (d the unit direction of the section line towards end 0,
// DireccionSeccion): positions (-0.4, zmax, w) (0.4, zmax, w) (0.4, zmin, w) (-0.4, zmin, w);
// textures P - h, P + h, P + h, P - h (r 1 at zmax, 0 at zmin), h half of the 0.8 plane along
// the arch (the curve's slope at the section point when the spline is valid, else the current
// segment's; (0, -0.4) for a vertical segment). No quads for a half-thickness that is not a
// positive number.
void ArmarPlanosTangenciales(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                             const float caja[6], float semilargo_losa, std::vector<float>& vertices);
// The tangential view's slab: half a voxel of the largest axis either side of its plane
// (1 / n_mayor view units, the largest axis spanning 2), so that it shows a cut through the
// teeth rather than a blend across the arch; 0 (no slab) without a volume. The panoramic's
// half-thickness stays the depth of the objects the tangential view cuts.
float SemilargoLosaTangencial(int n_mayor);

// One quad: P_A, P_B at 0.4 from punto_seccion towards E0 and E1 (+0.0005 in y on a vertical
// segment), P_B at view x 0.4 and P_A at -0.4 for a segment slope >= 0, swapped for a negative
// one; vertices (x_B, zmax, 0) (x_A, zmax, 0) (x_A, zmin, 0) (x_B, zmin, 0) with textures P_B,
// P_A, P_A, P_B. An end that coincides with the point takes the other end's direction
// reversed; no vertices when both do.
void ArmarPlanoSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                       const float caja[6], std::vector<float>& vertices);

// A point of the view into the frame of the volume sampled (TransformarAVistaPrincipal for
// the registered model); in and out may be the same array.
using TransformacionPunto = std::function<void(const float in[3], float out[3])>;

// The section plane of the model volume: u = (1, kn)/sqrt(1 + kn^2), kn the current segment's
// normal slope ((0, -1) on a level segment, whose normal slope is the 1e6 sentinel), P+- = punto_seccion +- 0.4 u (+0.0005 in y on a vertical segment); each of
// (P+-, zmax), (P+-, zmin) goes through transformar (none: identity) and is normalised by caja.
// Vertices (-0.4, zmax, 0) P- top, (0.4, zmax, 0) P+ top, (0.4, zmin, 0) P+ bottom,
// (-0.4, zmin, 0) P- bottom.
void ArmarPlanoSeccionModelo(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                             const float caja[6], const TransformacionPunto& transformar,
                             std::vector<float>& vertices);

// --- guide surface mesh ----------------------------------------------------------------------

// The guide surface as triangles: each vertex (x column, y row, z slice, voxel units) at
// min + (max - min) IndiceAFraccion(index, n) per axis of caja (column over columnas for x, row
// over filas for y, slice over rodajas for z) minus centro_escena, taken
// third, second, first (the order the views have always drawn the guide in). Normal:
// normalised (Q - P) x (R - P) over the drawn order, zero for a degenerate triangle. Stored
// normal then position, three vertices per triangle.
void ArmarMallaSuperficie(const SuperficieGuia& superficie, int columnas, int filas, int rodajas,
                          const float caja[6], const float centro_escena[3], std::vector<float>& vertices);
