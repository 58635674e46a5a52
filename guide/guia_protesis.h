#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "guide/chequeo_malla.h"
#include "guide/malla_superficie.h"
#include "guide/progreso_guia.h"
#include "guide/superficie_guia.h"
#include "registration/volumenes_marcado.h"
#include "tools/registros.h"
#include "views/conversiones_vista.h"

// The implant channels of a guide volume and the two-valued guide volume of coupling mode 1.
//
// Volumes are bytes slice after slice, each slice rows of columns; a voxel is addressed
// (slice, row, column). The channels are cylinders in voxel coordinates: an end point in the
// world frame goes to the volume by MundoAVoxelContinuo (the unrounded inverse of
// VoxelAMundo), a radius r in millimetres is r × escala_mm world units times the volume's own
// voxels per world unit (its largest count over its box's width there): a volume smaller than
// the patient's carves its channels at their true size all the same.
// A voxel P of a cylinder's box counts when its parameter t = (P - A)·(B - A) / |B - A|² lies
// in 0..1; F = A + t (B - A) is its foot on the axis and d = |P - F|.

constexpr int CTD_MAX_VOXELES_BORDE = 180000;

// Sleeve diameters (mm) by size 0, 1, 2; any other size takes size 1.
float DiametroBuje(int buje);

// Why a sleeve or pin cannot be seated: its seat's wall lies in the model (the element of
// coupling mode 2), or it does not reach the guide's material.
enum class MotivoAsiento { DentroDelModelo, FueraDeLaGuia };

// A seat is made when its wall (the ring between the hole and the seat's outside, the guide's
// material on at least half of it across the axis) runs for ASIENTO_MINIMO_MM along the axis:
// from the seat's top end for a sleeve, anywhere along the seat for a pin.
constexpr double ASIENTO_MINIMO_MM = 2.0;

struct AsientoFallido
{
    bool pin = false;
    int indice = 0;            // in the implant or pin list
    MotivoAsiento motivo = MotivoAsiento::FueraDeLaGuia;
    float pared_mm = 0;        // the whole wall found, in mm
};

// Two holes of the plan that cut into each other: a sleeve's hole (the sleeve's diameter and the
// implant clearance, from the implant's head to 10 mm past it) or a pin's hole (3.6 mm and the
// pin clearance, from 6.5 mm below the pin's position to 10 mm above it), each a cylinder about
// its axis; `mm` is how far they cut into each other: the sum of their radii less the shortest
// distance between their axes, in mm.
struct ChoqueCanales
{
    bool pin_a = false;
    int indice_a = 0;
    bool pin_b = false;
    int indice_b = 0;
    float mm = 0;
};

// Guide material left on a drill's axis past the inner end of its hole (a blind channel): the
// run of material on the axis that starts within a voxel of the hole's end (the axis followed
// 20 mm on), in mm.
struct CanalCiego
{
    bool pin = false;
    int indice = 0;
    float mm = 0;
};
// A run shorter than this is the carving's rounding at the hole's end.
constexpr double CANAL_CIEGO_MINIMO_MM = 0.5;

// The voxels of the channel walls, each with an exact point on its cylinder wall in voxel
// units (slice, row, column); at most CTD_MAX_VOXELES_BORDE, a voxel listed once.
struct ListaBordesCanal
{
    std::vector<std::array<int, 3>> voxeles;
    std::vector<std::array<float, 3>> puntos;
    // The emptied cylinders themselves, in carving order: the surface's drill channels.
    std::vector<CanalGuia> canales;
    // The seats that could not be made, in carving order (implants, then pins).
    std::vector<AsientoFallido> asientos_fallidos;
    // The holes that cut into each other, implants before pins, each pair once.
    std::vector<ChoqueCanales> choques;
    // The holes whose drill meets guide material past their inner end, in carving order.
    std::vector<CanalCiego> ciegos;
    // Seat voxels not joined to the guide's material, which the carving did not keep.
    long long voxeles_sueltos = 0;
    // The carving found no room for its work: the volume is left part carved.
    bool sin_memoria = false;

    int Cantidad() const { return static_cast<int>(voxeles.size()); }
    void Vaciar();
    // Slot of a listed voxel, -1 when absent.
    int Buscar(int s, int f, int c) const;
    // Appends when there is room; false when the list was full. Prints `traza` to standard
    // output when this append fills the list.
    bool Agregar(int s, int f, int c, const float punto[3], const char* traza);

private:
    std::unordered_map<long long, int> indice_;
};

// A guide volume: bytes and counts.
struct VolumenGuia
{
    unsigned char* datos = nullptr;
    int rodajas = 0;
    int filas = 0;
    int columnas = 0;
};

// What the carving reads from the views and the planning.
struct MarcoCanales
{
    MarcoVoxelMundo marco;          // box, centro_escena, coupling, rotacion_volumen
    float escala_mm = 1.0f;         // world units per millimetre
    const RegistroImplante* implantes = nullptr;
    int ctd_implantes = 0;
    const RegistroClip* clips = nullptr;
    int ctd_clips = 0;
    int modo_acople = 1;            // 1 seats joined to the guide, 2 seats outside the element and joined
    float pared_mm = 1.0f;          // wall of the sleeve seat
    float holgura_implante_mm = 0.0f;
    float holgura_clip_mm = 0.0f;
    const unsigned char* elemento = nullptr; // mode 2: element volume of the guide's counts
    int umbral = 128;                        // mode 2: material of the element from here
};

// The material value clamped to 1..254 (h + 1 stays a byte, 0 is never material).
int AcotarUmbralGuia(int u);

// Cylinder operations, ends and radius in voxel units (slice, row, column). Material is a
// value >= h (emptying) or exactly h (connected seat); h is clamped as above. A degenerate
// axis (A = B) touches nothing.
//   Vaciar: d <= rv - 0.5 becomes 0; a material voxel with d <= rv + 0.5 is a wall voxel,
//     listed (or its point replaced) with the wall point nearest the B end, the A end or F.
//   LlenarConectado: seat voxels not exactly h that are outside the guide or reach it along
//     the axis become h + 1; those near the wall or the B end are listed once. Its walks
//     floor their positions, so a point below 0 is outside and never read.
//   LlenarFueraElemento: d <= rv + 0.5 where the element is below `umbral` becomes h + 1.
void VaciarCilindroGuia(const VolumenGuia& v, const float A[3], const float B[3], float rv, int h,
                        ListaBordesCanal& lista);
void LlenarCilindroConectado(const VolumenGuia& v, const float A[3], const float B[3], float rv,
                             int h, ListaBordesCanal& lista);
void LlenarCilindroFueraElemento(const VolumenGuia& v, const float A[3], const float B[3], float rv,
                                 int h, const unsigned char* elemento, int umbral);

// The holes of the plan's implants and pins that cut into each other (ChoqueCanales), from the
// plan alone: positions and axes in world units, escala_mm world units per mm.
std::vector<ChoqueCanales> ChoquesCanales(const MarcoCanales& marco);

// Carves the seats, spaces and holes of every implant, then every pin, into `v` with the
// material value h, and rebuilds `lista`; each channel names its implant or pin. Seat material
// (h + 1) that is not joined through faces to other material is not kept (counted in
// voxeles_sueltos); every seat that is not made as above is listed in asientos_fallidos, the
// holes that cut into each other in choques, and the holes whose drill axis meets material (h or
// more) from their inner end onwards for CANAL_CIEGO_MINIMO_MM or more in ciegos. False,
// with nothing touched, for a missing volume, counts below 1, bad implant or pin lists, or mode 2
// with channels but without the element; false with lista.sin_memoria set when a buffer of the
// work (reservar_volumen_guia, guide/guia_limites.h, or any other) could not be had.
bool PerforarCanalesImplantes(const VolumenGuia& v, int h, const MarcoCanales& marco,
                              ListaBordesCanal& lista);

// The guide volume of coupling mode 1 from the prosthesis volume, in place: below u 0, else u
// (u clamped to 1..254). Then the channels with h = u. Progress 10 before, 25 after.
// False, with nothing touched, when the carving refuses its arguments; false with
// lista.sin_memoria set when the carving found no room.
bool CrearVolumenGuiaProtesis(const VolumenGuia& v, int u, const MarcoCanales& marco,
                              ListaBordesCanal& lista, ProgresoGuia* progreso = nullptr);

enum class ResultadoMallaGuia {
    Construida,
    SinMemoria,   // the surface found no room
    Capacidad,    // the surface has more triangles than the STL file holds
    SinRegion,    // no material
};

// What a surface build leaves.
struct MallaGuia
{
    SuperficieGuia superficie;
    ChequeoMalla chequeo;           // the strict check of the surface
    int piezas = 0;                 // pieces of the guide kept
    int triangulos_sin_cabida = 0;  // Capacidad: the surface's triangles
    std::vector<float> canal_hondos; // every vertex inside a channel: how deep, in voxels
    QByteArray aviso;               // lines for the log
};

// Vertices standing into a drill channel more than 0.05 mm (`hondos` in voxels of
// tamano_voxel_mm): true when there is one, with *cuantos their count, *mm the deepest and
// *linea the log line.
constexpr double TOLERANCIA_PARED_CANAL_MM = 0.05;
bool ParedCanalFueraDeSitio(const std::vector<float>& hondos, float tamano_voxel_mm, int* cuantos, double* mm,
                            QByteArray* linea);

// The surface of a two-valued guide volume (material u) with the drill channels carved into
// it (guide/superficie_guia.h), smoothed when `suavizar`, of at most `max_triangulos`. Progress
// 35 before, then the surface's own. On any failure the surface is empty.
ResultadoMallaGuia ConstruirMallaGuia(const uint8_t* volumen, int rodajas, int filas, int columnas, int u,
                                      const std::vector<CanalGuia>& canales, MallaGuia& malla,
                                      ProgresoGuia* progreso = nullptr, bool suavizar = true,
                                      int max_triangulos = CTD_MAX_TRIANGULOS_GUIA);

// The implant or pin a channel was carved for, as "<implante>1" or "<pin>2"; empty for none.
QString NombreCanal(const CanalGuia& canal, const QString& implante, const QString& pin);

// Regions of the guide's surface told to the user, as the STL holds them: its pieces (`piezas`:
// the shells of positive volume) or its closed cavities (the shells of negative volume).
// `plantilla` with %1 their count and %2 the list, largest first, of each one's volume in mm³
// (the shell's signed volume, in voxel units, times the voxel's volume) and, but for the largest
// piece, the implant or pin whose channel runs nearest to its centre: "52304.4 mm³, 2.2 mm³
// (<implante>2)", a volume and a name each kept on one line. At most MAX_REGIONES_TEXTO are
// listed, then "(+n)".
constexpr int MAX_REGIONES_TEXTO = 6;
QString TextoRegionesGuia(const QString& plantilla, const std::vector<CascaraMalla>& cascaras, bool piezas,
                          const std::vector<CanalGuia>& canales, const QString& implante, const QString& pin,
                          float tamano_voxel_mm);

// The refusal of holes that cut into each other: `plantilla` with %1 the pairs, "<implante>2 /
// <implante>3 (2.48 mm)", each pair kept on one line.
QString TextoChoquesCanales(const QString& plantilla, const std::vector<ChoqueCanales>& choques,
                            const QString& implante, const QString& pin);

// The warning of blind channels: `plantilla` with %1 the holes and their material, "<pin>1
// (3.00 mm)", each kept on one line.
QString TextoCanalesCiegos(const QString& plantilla, const std::vector<CanalCiego>& ciegos, const QString& implante,
                           const QString& pin);

// The message of seats that could not be made: `dentro_modelo` and `fuera_guia` (each with %1
// the channels' names, "<implante>1, <pin>2") for the seats of each reason, one paragraph each,
// an empty line between them (the message's line break, "\\n"). A name is not broken across lines.
QString TextoAsientosFallidos(const std::vector<AsientoFallido>& fallidos, const QString& implante,
                              const QString& pin, const QString& dentro_modelo, const QString& fuera_guia);

// The log line of the seat voxels the carving did not keep; empty when none.
QByteArray LineaAsientosSueltos(const ListaBordesCanal& lista);

// Log line of a failed allocation of the prosthesis guide volume.
extern const char* const LOG_RESERVA_GUIA_PROTESIS;

// Loads the prosthesis volume `base`.dim / `base`.sf (8-bit path without extension) through the
// validated reader: the pair is checked before anything is allocated, then read slice by slice
// with progress (k x 10 / slices) x 99 / 100 + 1 before slice k. Anything but ok leaves
// *volumen empty; sin_memoria writes the log line above.
enum class ResultadoCargaProtesis { ok, falta_dim, dim_invalido, falta_sf, sf_corto, sin_memoria };
ResultadoCargaProtesis CargarVolumenProtesis(const QByteArray& base, MemoriaTexeles* volumen,
                                             DimensionesVolumen* d, ProgresoGuia* progreso = nullptr,
                                             const Reservador& reservar = Reservador());
