#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

#include "projects/formatos_marcas.h"
#include "tools/arco_seccion.h"
#include "views/conversiones_vista.h"

// Boundary geometry of the guide shell and the preparation of the element volume before it.
//
// The boundary is the chain of guide marks (voxels of the element volume, joined mark 0 to 1
// up to the last, never back to the first) taken into the main view's world frame. A voxel
// belongs to the guide region when it lies near the arch, its cross-section line meets the
// boundary, and it lies above (lower jaw) or below (upper jaw) the nearest crossing.
//
// The element is prepared in place: one-voxel specks and gaps removed, an optional separation
// band (grey 254) laid around it, and its undercuts filled (grey 255) section by section along
// the arch so the guide comes off along the vertical. Volumes are slices × rows × columns
// bytes, voxel (slice k, row j, column i) at k × rows × columns + j × columns + i. Grey u (the
// element threshold) and above is material; the threshold is taken within 1..254 here, so no
// code written below can wrap a byte.

constexpr int LIMITE_CRUCES_CONTORNO = 64;

// The view state the guide geometry reads: the conversion frame (GLWidget::MarcoMundo) and
// the main view's volume units per millimetre.
struct MarcoGuia : MarcoVoxelMundo
{
    float escala_mm = 1.0f;
};

// What the inside tests read: the frame, the arch, the section's half-length towards end 0,
// the jaw ('S' lower jaw, anything else upper) and the boundary contour in world points.
struct LimitesGuia
{
    MarcoGuia marco;
    const DatosPoligonal* arco = nullptr;
    float semilargo_seccion = 0.0f;
    char maxilar_inferior = 'I';
    float contorno[LIMITE_MARCAS_GUIA][3] = {};
    int ctd_contorno = 0;
};

// Threshold used by the guide steps: u clamped to 1..254.
int UmbralGuia(int umbral);

// World points of the first ctd_marcas marks (column, row, slice) of a volume of the given
// counts; the count is bounded to 0..64 and returned.
int MarcasGuiaAMundo(const MarcoVoxelMundo& marco, const int voxeles[][3], int ctd_marcas,
                     int columnas, int filas, int rodajas, float puntos[LIMITE_MARCAS_GUIA][3]);
// Fills limites.contorno from the marks.
void FijarContornoGuia(LimitesGuia& limites, const int voxeles[][3], int ctd_marcas, int columnas,
                       int filas, int rodajas);

// Nearest arch segment of plan point p: its index with the slope of its normal, the normal's
// intercept through p (p.x when the normal is vertical) and the distance. A segment counts
// only when the foot of p falls on it; -1 when none counts (fewer than two points).
int TramoMasCercano(const DatosPoligonal& arco, const float p[2], float* pendiente_normal,
                    float* ordenada, float* distancia);

// Crossings of the plan line y = pendiente × x + ordenada (pendiente 1e6: the line
// x = ordenada) with the contour, sorted by distance in space from `referencia`, nearest
// first. A segment lying on the line gives both its ends; a segment reduced to one plan point
// crossed by the line gives that point at the mean of its two heights. Points past 64 are
// dropped with a trace line on standard output. Returns the count.
int InterseccionSeccionContorno(const float referencia[3], float pendiente, float ordenada,
                                float cruces[LIMITE_CRUCES_CONTORNO][3],
                                const float contorno[][3], int ctd_contorno);

// Whether p lies on the guide side of the crossing that decides for it: the first crossing,
// or the second when p is nearer to it in plan; p must also lie within the guide thickness
// 2 t / D in plan of r, the surface voxel's point, and strictly above (lower jaw) or below
// (upper jaw) the crossing, whose height goes to *altura when true.
bool DentroDeLimites(const float p[3], int D, int ctd_cruces, int t, float* altura,
                     const float cruces[][3], const float r[3], char maxilar_inferior);

// The inside test of a surface voxel (slice, row, column): its world point, its nearest arch
// segment (within the section's half-length), the crossings of that segment's normal line
// through it (handed back with their count) and DentroDeLimites with p = r. *D gets the
// largest count.
bool VoxelDentroDeLimites(const LimitesGuia& limites, const int voxel[3], int columnas, int filas,
                          int rodajas, int t, float* altura,
                          float cruces[LIMITE_CRUCES_CONTORNO][3], int* ctd_cruces, int* D);

// Three scans (across slices, columns, rows) over neighbour pairs: a lone material voxel after
// air becomes umbral - 1, a lone air voxel inside material becomes (bajo + alto) / 2. False,
// with the buffer's line logged, when a scan state could not be allocated (the scans done so
// far stay).
bool CorregirTransicionesOpacidad(uint8_t* volumen, int bajo, int alto, int umbral, int rodajas,
                                  int filas, int columnas);

// Greys 254 and 255 become 253; then, for a separation s > 0, three scans lay 254 over the s
// positions of each line before every entry into material and from every exit on, within the
// line. False, logged, when a scan state could not be allocated.
bool MarcarSeparacionGuia(uint8_t* volumen, int bajo, int alto, int umbral, int rodajas, int filas,
                          int columnas, int separacion);

// The separation of "GQ_sep.txt": its first integer ("%d", saturated to the int range); 0
// when there is none. The file form: 0 when it cannot be opened.
int SeparacionDeTexto(const QByteArray& texto);
int LeerSeparacionGuia(const QString& ruta);

// Fill one section: the vertical plane over the ray Q → V, heights from L towards the element
// (down to E - 2 t / D in the lower jaw, step 0.005, 201 ray samples; up to E + 2 t / D in the
// upper jaw, step 0.002, 501 samples). Material under an overhang seen from either end becomes
// 255; in the upper jaw a height with no hit is filled between the silhouettes seen so far.
// A sample counts only when all three of its voxel indices are inside the volume.
void RellenarSocavadosInferior(const MarcoVoxelMundo& marco, int umbral, float L, float E,
                               const float Q[2], const float V[2], uint8_t* volumen, int columnas,
                               int filas, int rodajas, int D, int t);
void RellenarSocavadosSuperior(const MarcoVoxelMundo& marco, int umbral, float L, float E,
                               const float Q[2], const float V[2], uint8_t* volumen, int columnas,
                               int filas, int rodajas, int D, int t);

// The walk along the arch: 501 sections per segment; each section whose normal line meets the
// contour is filled from the axial cut L by the fill of its jaw, between the two crossings
// nearest to (section point, L) (the section's ends when there is one), to the height E: the
// lowest of L and those crossings' heights in the lower jaw, the highest in the upper. `seccion` gives the half-lengths and is worked on as a copy, so
// the caller's section is untouched; caja_guia gets (Q.x, Q.y, V.x, V.y, L, E) of each filled
// section. Progress values 0..100, each reported once. Returns the sections filled.
int RecorrerCurvaArmandoGuia(const LimitesGuia& limites, const DatosLineaSeccion& seccion,
                             float corte_axial, int umbral, uint8_t* volumen, int columnas,
                             int filas, int rodajas, int t, float caja_guia[6],
                             const std::function<void(int)>& progreso);

// Allocation of the scan states, replaceable by tests (nullptr: failure).
extern void* (*reservar_estados_bordes)(std::size_t bytes);
