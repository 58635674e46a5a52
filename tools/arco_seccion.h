#pragma once

#include "tools/spline_cubica.h"

// Geometry of the dental arch and of the cross-section, on plain records. Arch coordinates
// are the axial view's normalised coordinates (x right, y up, about -1..1), plus a height.

// Slots of the arch polygon; at most MAX_PTOS_POLIGONAL are used, the last slot never.
constexpr int CTD_SLOTS_POLIGONAL = 25;
constexpr int MAX_PTOS_POLIGONAL = 24;
// Nerve mark slots per nerve (at most 19 used).
constexpr int CTD_MARCAS_NERVIO = 20;

// The arch polygon drawn in the axial view, with its curve y(x).
struct DatosPoligonal {
    float poligonal[CTD_SLOTS_POLIGONAL][2] = {}; // points (x, y), strictly increasing x
    int ctd_ptos = 0;
    int punto_seleccionado = -1;
    bool modo_poligonal = false;
    bool cursor_sobre_punto = false;
    bool arrastrando_punto = false;
    float punto_arrastre[2] = {};
    SplineCubica spline_arco;
    bool spline_valido = false; // spline_arco is built from the current points (3 or more)
};

// The cross-section line, perpendicular to the arch at the current arch point. End 0 lies on
// the side of the arch normal with positive y (increasing x for a horizontal normal).
struct DatosLineaSeccion {
    bool seccion_definida = false;
    float punto_seccion[2] = {};
    float semilargo_seccion[2] = {}; // half-lengths towards end 0 and towards end 1
    int segmento_seccion[2] = {};    // polygon points around the current point; [1] = [0] + 1
    bool arrastrando_seccion = false;
    float extremos_seccion[2][2] = {};
    // Half-thickness of the slab across the arch: the panoramic's about the arch, the
    // tangential view's about the section point, and the one the tangential and cross-section
    // views draw the placed objects in. The wheel steps it with the half-lengths.
    float semilargo_panoramica = 0.0f;
};

// Rebuilds spline_arco from the polygon (set the points, then the monotone step) when it has
// 3 or more points; spline_valido tells whether it did.
void ReconstruirSplineArco(DatosPoligonal& arco);

// Slope of the polygon segment from point i to point i + 1 and of its normal; a vertical
// segment (x equal within 1e-5) gives 1e6 and 0, a horizontal one 0 and 1e6. An index outside
// the table counts as a horizontal segment.
void PendienteTramo(const DatosPoligonal& arco, int i, float* pendiente, float* pendiente_normal);

// Recomputes extremos_seccion from punto_seccion, the half-lengths and the arch direction
// (the curve's derivative when spline_valido, else the slope of the current segment).
void CalcularLineaSeccion(const DatosPoligonal& arco, DatosLineaSeccion& seccion);

// x of the current arch point in a panoramic view whose box spans [xmin, xmax]: the arc length
// up to the point over the polygon's length. xmax when the point is on no segment.
float PosicionPanoramicaDelCorte(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                                 float xmin, float xmax);

// The inverse: the arch point at panoramic x. 1 with the point (and segmento_seccion set to
// its segment), 0 when there is none (fewer than 2 points, x at or past xmax).
int PuntoCurvaDesdePanoramica(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float x,
                              float xmin, float xmax, float* px, float* py);

// Perpendicular foot of (x, y) on the nearest polygon segment that holds it, or an inner corner
// when that is nearer, nearer than 2. The index of that segment's (corner's) first point, or -1
// with the foot (0, 0): beyond the arch's ends a point projects nowhere.
int ProyectarSobreCurva(const DatosPoligonal& arco, float x, float y, float pie[2]);

// The point of the arch curve nearest to (x, y), x within the polygon's x range, and the
// index of the polygon segment whose x range holds it; -1 without a curve.
int PuntoCurvaMasCercano(const DatosPoligonal& arco, float x, float y, float punto[2]);

// Moves the current point to the projection of (x, y) and recomputes the line; false, with
// nothing changed, when the point projects nowhere. With a curve the point is the curve point
// nearest to (x, y), so that it lies on the curve the section follows.
bool UbicarSeccionEnPunto(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float x,
                          float y);

// Unit direction of the section line at the current point, towards end 0: the curve's
// normal there when there is a curve, else the current segment's normal.
void DireccionSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, double* dx, double* dy);

// The current segment's vector (second point minus first), turned to lie along the arch where
// the section line crosses it (perpendicular to that line, as drawn) when there is a curve;
// its length and sense stay the segment's. The off-plane tests of the cross-section use it.
void TramoSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float tramo[2]);

// Whether the cross-section view shows the section mirrored (end 1's side to the right) for a
// current segment of this slope: slopes >= 0, vertical (1e6) included.
bool SeccionEspejada(float pendiente);

// The unit direction along the section line that the cross-section view shows to the right
// (its x grows that way): towards end 0 while the current segment's slope is negative, towards
// end 1 otherwise (a vertical segment counts as positive). Marks, objects and crossings in that
// view all use it. (0, 0) when the line has no length.
void DireccionMarcasSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float d[2]);

// Point of the axial frame for cross-section coordinates (u along the line towards end 0,
// v the height).
void PuntoSeccionAVolumen(const DatosLineaSeccion& seccion, float u, float v, float* x, float* y,
                          float* z);

// Point of the axial frame for tangential coordinates (w along the current polygon segment,
// from its first to its second point; v the height).
void PuntoNormalSeccionAVolumen(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                                float w, float v, float* x, float* y, float* z);

// Crossings of the section plane with the nerve of the current point's side (x < 0 nerve 1,
// else nerve 0), at most 2, in the nerve's order. Unused entries of puntos hold 1e6; the
// crossed nerve segments go to segmento_cruce. True when there is at least one.
bool InterseccionSeccionNervio(const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                               const float marcas_nervio[2][CTD_MARCAS_NERVIO][3],
                               const int ctd_marcas_nervio[2], float puntos[2][3], int* ctd,
                               int segmento_cruce[2]);

// Pixel size of a view of kind tipo from the layout table (0 x 0 for an unknown kind).
void TamanoVistaPorTipo(int tipo, bool en_area_principal, const int tamano_vista[7][2],
                        float* ancho, float* alto);

// Mean (column, row, slice) of the voxels at or above umbral in the 17-voxel cube centred on
// voxel, clipped to the volume. 1 with the mean, 0 with voxel itself when none counts.
int CentroideVoxeles(const unsigned char* volumen, const int voxel[3], float out[3], int columnas,
                     int filas, int rodajas, int umbral);
