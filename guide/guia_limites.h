#pragma once

// The guide volume built from the boundary drawn on the element, and its surface mesh.
//
// One pass over byte volumes (slices × rows × columns, voxel (k, j, i) at k × rows × columns +
// j × columns + i), grey u (the element threshold, taken within 1..254) and above material:
//   1. prepare the element in place: one-voxel cleanup, separation band, undercut walk;
//   2. the shell: every air voxel within t voxels of a surface voxel of the element that lies
//      inside the boundary, itself inside the boundary, becomes 127 in `Ig`;
//   3. the channels are carved by the caller's routine, which hands back their cylinders, and
//      the guide surface is built from `Ig` (guide/superficie_guia.h) with those channels.
// On any failure the result is emptied and false returned; the element volume stays prepared.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>

#include "guide/bordes_guia.h"
#include "guide/chequeo_malla.h"
#include "guide/progreso_guia.h"
#include "guide/superficie_guia.h"
#include "tools/registros.h"

constexpr uint8_t MATERIAL_GUIA = 127;


// Code volume of the voxels where a scan line enters (minimo <= g <= maximo) or leaves
// (g < umbral_salida, code on the previous voxel) the object: 1/2 along slices, 3/4 along
// columns, 5/6 along rows; six scans, later ones overwriting. Returns the non-zero count.
int MarcarVoxelesSuperficie(uint8_t* codigos, const uint8_t* volumen, int minimo, int maximo, int umbral_salida,
                            int rodajas, int filas, int columnas);

// Air neighbours (grey below `umbral`) of voxel (slice, row, column), in the order slice offset
// -1..1, row offset -1..1, column offset -1..1, the voxel itself left out, only voxels inside
// the volume. Returns their count (also in *ctd when given).
int VecinosBajoUmbral(const int voxel[3], const uint8_t* volumen, int rodajas, int filas,
                      int columnas, int umbral, int vecinos[26][3], int* ctd = nullptr);

// Offsets (slice, row, column) of the ball of radius t, in nested slice, row, column order,
// those with l² + m² + k² <= t². Empty for t < 0.
std::vector<std::array<int, 3>> DesplazamientosBola(int t);

// The shell: writes 127 into `ig` as said above. `e` holds the element's surface codes,
// `im` the prepared element. Progress values slice × 100 / slices. Returns the voxels set.
int64_t ConstruirCascaron(const LimitesGuia& limites, const uint8_t* e, const uint8_t* im,
                          uint8_t* ig, int rodajas, int filas, int columnas, int umbral, int t,
                          const std::function<void(int)>& progreso = {});

// The channel carving: given the guide volume, its counts and the material value, it appends
// the emptied cylinders to `canales`; false when it failed.
using PerforarCanales = std::function<bool(uint8_t* volumen, int rodajas, int filas, int columnas, uint8_t material,
                                           std::vector<CanalGuia>* canales)>;

struct EntradaGuiaLimites {
    uint8_t* im = nullptr;     // element volume, prepared in place
    int rodajas = 0, filas = 0, columnas = 0;
    int umbral = 128;
    int t = 0;                 // guide thickness in voxels
    int separacion = 0;        // separation band in voxels
    LimitesGuia limites;       // frame, arch, jaw and boundary contour (world points)
    DatosLineaSeccion seccion; // the section whose half-lengths the walk uses
    float corte_axial = 0.5f;  // the walk's axial cut
    PerforarCanales perforar;  // empty: no channels
    bool suavizar = true;      // the surface's smoothing passes
    int max_triangulos = CTD_MAX_TRIANGULOS_GUIA;   // the surface's capacity
};

// Codes of the failure ends (the text-table entries of the message).
enum class FalloGuia {
    Ninguno = 0,
    Memoria = 1,
    Preparacion = 2,
    Canales = 3,
    SinRegion = 217,
    Cancelada = 220,
    Capacidad = 560,   // the surface has more triangles than the STL file holds
};

struct ResultadoGuiaLimites {
    std::vector<uint8_t> ig, e, e1;
    SuperficieGuia superficie;
    ChequeoMalla chequeo;           // the strict check of the surface
    int piezas = 0;                 // pieces of the guide kept
    float caja_guia[6] = {};
    FalloGuia fallo = FalloGuia::Ninguno;
    int triangulos_sin_cabida = 0;  // Capacidad: the surface's triangles
    std::vector<float> canal_hondos; // every vertex inside a channel: how deep, in voxels
    QByteArray log;                 // lines for the log
    bool guia_creada = false;
};

// The whole run. True with the result filled; false with every buffer of the result freed,
// the counts 0 and `fallo` set.
bool GenerarGuiaDesdeLimites(const EntradaGuiaLimites& entrada, ResultadoGuiaLimites& r,
                             ProgresoGuia* progreso = nullptr);

// Allocation of the run's volumes, replaceable by tests (false: failure).
extern bool (*reservar_volumen_guia)(std::vector<uint8_t>& v, std::size_t bytes);
