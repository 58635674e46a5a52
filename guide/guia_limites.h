#pragma once

// The guide volume built from the boundary drawn on the element, and its surface mesh.
//
// One pass over byte volumes (slices × rows × columns, voxel (k, j, i) at k × rows × columns +
// j × columns + i), grey u (the element threshold, taken within 1..254) and above material:
//   1. prepare the element in place: one-voxel cleanup, separation band, undercut walk;
//   2. the shell: every air voxel within t voxels of a surface voxel of the element that lies
//      inside the boundary, itself inside the boundary, becomes 127 in `Ig`;
//   3. the channels are carved by the caller's routine, the two outer layers of `Ig` cleared,
//      its surface marked from one side, a seed found on the cross-section through an implant,
//      the front grown, the mesh checked and the smoothing table built.
// On any failure the result is emptied and false returned; the element volume stays prepared.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>

#include "guide/bordes_guia.h"
#include "guide/chequeo_malla.h"
#include "guide/progreso_guia.h"
#include "guide/suavizado.h"
#include "guide/triangulador.h"
#include "tools/registros.h"

constexpr uint8_t MATERIAL_GUIA = 127;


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

// Seed scan over a section rectangle given by its corners in voxel units (column, row, slice):
// K0 top of end 1, K1 bottom of end 1, K2 top of end 0. Across from K0 to K2, and down from the
// top within each step, the first voxel with a non-zero code is the seed (column, row, slice).
// False when none: the seed then holds the last voxel visited.
bool BuscarSemillaGuia(const uint8_t* codigos, int rodajas, int filas, int columnas,
                       const float K0[3], const float K1[3], const float K2[3], int semilla[3]);

// The implant whose cross-section seeds the mesh: the first of the ctd_implantes whose plan
// position has a nearest arch segment and whose normal line there meets the contour
// (reference: the implant's position); 0 when none does.
int ImplanteSemillaGuia(const LimitesGuia& limites, const RegistroImplante* implantes, int ctd_implantes);

// The seed scan's corners K0 (end 1, top), K1 (end 1, bottom) and K2 (end 0, top) in voxel
// units (column, row, slice) for the section through seccion.punto_seccion on its current
// segment: the ends lie semilargo_seccion[0] along the segment's normal on either side (end 1
// towards positive normal x), each coordinate clamped to -1..1, at the box's top and bottom
// heights; world points go into the volume by the exact inverse of VoxelAMundo.
void EsquinasSeccionSemilla(const LimitesGuia& limites, const DatosLineaSeccion& seccion, int columnas,
                            int filas, int rodajas, float esquinas[3][3]);

// The channel carving: given the guide volume, its counts and the material value; false when
// it failed.
using PerforarCanales =
    std::function<bool(uint8_t* volumen, int rodajas, int filas, int columnas, uint8_t material)>;

struct EntradaGuiaLimites {
    uint8_t* im = nullptr;     // element volume, prepared in place
    int rodajas = 0, filas = 0, columnas = 0;
    int umbral = 128;
    int t = 0;                 // guide thickness in voxels
    int separacion = 0;        // separation band in voxels
    LimitesGuia limites;       // frame, arch, jaw and boundary contour (world points)
    DatosLineaSeccion seccion; // the section whose half-lengths the walk uses
    float corte_axial = 0.5f;  // the walk's axial cut
    float esquinas_semilla[3][3] = {}; // K0, K1, K2 of the seed section (voxel units)
    // When set, gives the corners in place of esquinas_semilla just before the seed scan
    // (after the carving, so it may read what the carving read).
    std::function<void(float esquinas[3][3])> ubicar_semilla;
    PerforarCanales perforar;  // empty: no channels
    bool suavizar = true;
    int capacidad_suavizado = 0; // nodes; 0: one per surface voxel
};

// Codes of the failure ends (the text-table entries of the message).
enum class FalloGuia {
    Ninguno = 0,
    Memoria = 1,
    Preparacion = 2,
    Canales = 3,
    SinRegion = 217,
    SinSemilla = 218,
    Cancelada = 220,
};

struct ResultadoGuiaLimites {
    std::vector<uint8_t> ig, e, e1;
    Triangulador triangulador;
    int ctd_triangulos = 0;
    int ctd_aristas = 0;
    bool tope_triangulos = false;   // stopped at the triangle capacity (message 221)
    bool tope_aristas = false;      // stopped at the edge capacity (message 222)
    ChequeoMalla chequeo;
    std::vector<NodoSuavizado> tabla_suavizado;
    int ctd_suavizado = 0;
    float caja_guia[6] = {};
    int semilla[3] = {};
    FalloGuia fallo = FalloGuia::Ninguno;
    QByteArray log;                 // lines for the log
    bool guia_creada = false;
};

// The whole run. True with the result filled; false with every buffer of the result freed,
// the counts 0 and `fallo` set.
bool GenerarGuiaDesdeLimites(const EntradaGuiaLimites& entrada, ResultadoGuiaLimites& r,
                             ProgresoGuia* progreso = nullptr);

// Allocation of the run's volumes, replaceable by tests (false: failure).
extern bool (*reservar_volumen_guia)(std::vector<uint8_t>& v, std::size_t bytes);
