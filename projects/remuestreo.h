#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "projects/formatos_planificacion.h"

// Project creation's resampling: the framed, rotated area of interest of the staging volume
// ("tomografia.sf") becomes the project volume ("sisodo.sf"), without files or widgets.
//
// Staging volume: R rows, N columns, S slices, file order (slice after slice, rows of
// columns), voxels of the series' own sizes (rows, columns, slices in mm), shown by the
// area-of-interest views in a box at its true proportions (x min, y min, z min, x max, y max,
// z max; extents XE, YE, ZE). The frame's limits are read as indices by column c of N at
// x = xmin + c/(N-1)*XE, row r of R at y = ymin + r/(R-1)*YE, file slice s of S at
// z = zmin + s/(S-1)*ZE; a turned voxel is placed in the box as the views place it, at its
// texel's centre (IndiceAFraccion, FraccionAIndice).
//
// The project volume has cubic voxels whose side is the smallest of the series' three sizes
// (TamanoVoxelCubico): along an axis of size s one project voxel is a step of side/s staging
// voxels. Frame: the crop limits round to index ranges x0..x1, y0..y1, z0..z1 (trunc of the
// exact index + 0.5); each axis holds the grid points hi, hi - step, ... down to its low end,
// and an odd count drops the lowest. Project voxel (column i, row j, slice k) is the box point
// of column xb + i*px, row yb + j*py and file slice z1 - k*pz (xb, yb the lowest kept
// positions), rotated about the box origin by -a0 about x, then a1 about y, then a2 about z
// (degrees * 3.14159 / 180), sampled trilinearly in the staging volume (MuestreadorMalla); a
// point outside gives 0. With equal sizes and no rotation the project volume is an exact copy
// of the framed block, slices reversed.
//
// Separation line: t = trunc((limit 6 - B5)/(B4 - B5)*(S-1)) is its file slice (B4, B5 the
// box z maximum and minimum of "limites.txt"; limit 6 is 0.5 when the file lacks it); in the
// project it lies at f = (z1 - t)/(z1 - zb) of the slices (zb the lowest kept file slice),
// limit 6 = (2f - 1)*nz/n with n the largest of nx, ny, nz.

// Memory for a whole volume: 2 MB aligned from 2 MB on and, on Linux, offered huge pages
// (touching 45 MB for the first time in 4 KB pages costs more than resampling them). Null
// when it cannot be had; released with std::free.
void* ReservarBloqueVolumen(std::size_t bytes);

// An allocator over ReservarBloqueVolumen that leaves new elements uninitialised.
template <class T>
struct AsignadorVolumen {
    using value_type = T;
    AsignadorVolumen() = default;
    template <class U>
    AsignadorVolumen(const AsignadorVolumen<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = ReservarBloqueVolumen(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const AsignadorVolumen<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const AsignadorVolumen<U>&) const noexcept
    {
        return false;
    }
};

// The bytes of a volume; resize leaves them unset.
using VoxelesVolumen = std::vector<uint8_t, AsignadorVolumen<uint8_t>>;

enum class ResultadoRemuestreo {
    ok,
    marco_degenerado, // fewer than 2 voxels on an axis after the odd-count drop
    datos_invalidos,  // counts below 2, bytes shorter than R*N*S, a box without extent, B4 = B5,
                      // a value that is not finite, or a frame larger than the volume
    sin_memoria,      // the project volume could not be allocated
};

struct VolumenRemuestreado {
    VoxelesVolumen voxeles; // nz slices of ny rows of nx bytes
    int nx = 0;             // columns
    int ny = 0;             // rows
    int nz = 0;             // slices
    // Index ranges in the staging volume (columns, rows, file slices) after the odd drop: the
    // high ends and the first whole index at or above the lowest kept position.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    float tamano_mm = 0.0f;         // side of the project's cubic voxels
    double separacion = 0.0;        // f, the separation line's place among the project slices
    float limite_separacion = 0.0f; // limit 6 of the project's "limites.txt"
};

// A voxel size in mm as every rule here and the views' volume box count it: a size that is not
// finite and > 0 (a series without slice thickness stores 0) counts as VOXEL_SUPUESTO_MM.
constexpr float VOXEL_SUPUESTO_MM = 0.25f;
float TamanoVoxelEfectivo(float tamano);

// The side of the project's cubic voxels for a series of voxel sizes `tamano_voxel` (rows,
// columns, slices, mm): the smallest of the three, each counted as TamanoVoxelEfectivo.
float TamanoVoxelCubico(const float tamano_voxel[3]);

// True when the three sizes (as TamanoVoxelCubico counts them) are equal within 1e-4 of each
// other: a project volume made with cubic voxels. A project made before has unequal ones.
bool VoxelesCubicos(const float tamano_voxel[3]);

// The side of the cubic grid a framed series (voxel sizes `serie`) is resampled onto: the
// patient's series (`proyecto` null) onto its own smallest size; a complement onto the open
// project's voxel size (`proyecto`, its record's sizes). False, *lado untouched, for a
// project with unequal sizes: its complement is cropped voxel for voxel as it always was.
bool LadoMallaCubica(const float serie[3], const float* proyecto, float* lado);

// Project voxels per series voxel along rows, columns and slices: the series' size over
// `lado` (sizes counted as TamanoVoxelCubico counts them).
void FactoresMallaCubica(const float serie[3], float lado, double factores[3]);

// The frame's index ranges in the staging volume (columns, rows, file slices) after the
// odd-count drop (as in VolumenRemuestreado), the project's cubic grid and its counts.
struct RangosMarco {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    int nx = 0, ny = 0, nz = 0;
    double paso[3] = {1.0, 1.0, 1.0}; // staging voxels per project voxel: columns, rows, slices
    double bajo[3] = {};              // lowest kept position: column, row, file slice
    float tamano_mm = 0.0f;           // side of the cubic voxels
    long long Voxeles() const { return (long long)nx * ny * nz; }
};
// ok, marco_degenerado or datos_invalidos as RemuestrearVolumen would answer before reading
// a byte.
ResultadoRemuestreo CalcularRangosMarco(int filas, int columnas, int rodajas, const ArchivoLimites& marco,
                                        const float caja_volumen[6], const float tamano_voxel[3],
                                        RangosMarco* rangos);

// Progress of the resampling: slices finished and the slice count (nz). Called on the calling
// thread only, after each slice with a growing count, the last call with done == total.
using ProgresoRemuestreo = std::function<void(int hechas, int total)>;

// Resamples `staging` (`bytes` long, R x N x S as above, voxels of `tamano_voxel`: rows,
// columns, slices in mm) through the frame of `marco` (the staging "limites.txt": recorte =
// L0..L5, caja = B0..B5, angulos, separacion when present) and the views' box
// `caja_volumen` (x min, y min, z min, x max, y max, z max) onto cubic voxels. `hilos`
// threads share the slices (0: the processors this process may run on); the bytes are the
// same for any count. `salida` is set only on ok. Checks no size cap of its own beyond the
// frame fitting in the volume.
ResultadoRemuestreo RemuestrearVolumen(const uint8_t* staging, std::size_t bytes, int filas,
                                       int columnas, int rodajas, const ArchivoLimites& marco,
                                       const float caja_volumen[6], const float tamano_voxel[3],
                                       VolumenRemuestreado* salida,
                                       const ProgresoRemuestreo& progreso = ProgresoRemuestreo(),
                                       int hilos = 0);

// The text of a volume's ".dim" file: "rows columns slices\n" then the HU clamp range
// "uh_minimo uh_maximo\n".
QByteArray TextoDimensionesVolumen(int filas, int columnas, int rodajas, int uh_minimo, int uh_maximo);

// Processors this process may run on (at least 1).
int HilosDisponibles();

// ---------------------------------------------------------------------------------------
// Sampling a grid over a volume: the project volume from the staging one, and the complement's
// crop, the same way.

// A grid over `fuente` (R rows, N columns, S slices, file order) shown in the box `caja` (x min,
// y min, z min, x max, y max, z max): output voxel (column i, row j, slice k) is the point of
// source column bajo[0] + i paso[0], row bajo[1] + j paso[1], file slice alta - k paso[2]. With
// `girar` that point is placed in the box at its texel's centre (IndiceAFraccion), turned about
// the box origin about x, then y, then z by `radianes`, and read back (FraccionAIndice). The
// source is read there trilinearly, truncating after each axis as InterpolarOpacidadVolumen
// does; a point outside it by more than 1e-9 voxel gives 0.
struct MallaMuestreo {
    const uint8_t* fuente = nullptr;
    int R = 0, N = 0, S = 0;
    float caja[6] = {};
    double bajo[2] = {};
    double alta = 0.0;
    double paso[3] = {1.0, 1.0, 1.0};
    bool girar = false;
    double radianes[3] = {};
};

// The grid of a frame over `fuente`: `bajo` (column, row; a third value ignored), the top file
// slice `alta` and `paso` as CalcularRangosMarco and CalcularCajaRecorte give them; unturned.
MallaMuestreo MallaDeMarco(const uint8_t* fuente, int R, int N, int S, const float caja[6], const double bajo[3],
                           double alta, const double paso[3]);

class MuestreadorMalla {
public:
    explicit MuestreadorMalla(const MallaMuestreo& m);
    // Output slice k, ny rows of nx bytes, into `destino`.
    void Rodaja(int k, int nx, int ny, uint8_t* destino) const;

private:
    void Girar(const double p[3], double q[3]) const;
    MallaMuestreo m_;
    double extension_[3];
    double radianes_[3];
    double paso_fila_[3]; // change of (column, row, working slice) per output column
};

