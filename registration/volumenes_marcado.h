#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "views/ajustes_vista.h"
#include "views/volumen_textura.h"

// The marking volumes of the coupling (a patient and a complement copy in memory, shared by a
// use count) and the complement scan's crop, without widgets.
//
// Volumes are bytes in file order: slice after slice, each slice rows of columns. Box values
// are x min, y min, z min, x max, y max, z max; the crop's limits are read as indices by an
// index i of an n-voxel axis of the scan at min + i / (n - 1) * (max - min), and its voxels are
// sampled as the patient's volume is (MuestreadorMalla). Arithmetic on the box is done in double.

// Log lines of the marking loaders' failed allocations.
extern const char* const LOG_RESERVA_MARCADO_PACIENTE;
extern const char* const LOG_RESERVA_MARCADO_ELEMENTO;

// ---------------------------------------------------------------------------------------
// Use count

// One more use of a marking volume. With uses above 0 and a buffer the count rises by one.
// Otherwise `cargar` runs (it leaves `buffer` set or null) and the count becomes 1 with a
// buffer, 0 without. True when a buffer is there afterwards.
bool AdquirirUsoVolumen(unsigned char*& buffer, int& usos, const std::function<void()>& cargar);
// One use less, never below 0; at 0 the buffer (std::malloc'd) is freed and cleared.
void LiberarUsoVolumen(unsigned char*& buffer, int& usos);

// ---------------------------------------------------------------------------------------
// Loading

// What the ".dim" / ".sf" pair of `base` (8-bit path without extension) allows: checked before
// anything is touched.
enum class ControlVolumenMarcado {
    ok,
    falta_dim,      // the ".dim" cannot be read
    dim_invalido,   // counts missing, below 1 or over LIMITE_VOXELES_AREA (logged)
    falta_sf,       // the ".sf" cannot be opened
    sf_corto,       // the ".sf" holds fewer bytes than rows x columns x slices (logged)
};
ControlVolumenMarcado ComprobarVolumenMarcado(const QByteArray& base, DimensionesVolumen* d);

// Reads the ".sf" at `ruta` (checked for `d`) one slice at a time into a new buffer from
// `reservar` (std::malloc when empty). progreso(k) runs before slice k = 1 .. slices is read.
// ok with *salida set; sin_memoria (linea_log written) without a buffer; falta or invalido
// (a short read, logged) otherwise, with *salida left empty.
ResultadoVolumen LeerVoxelesMarcado(const QByteArray& ruta, const DimensionesVolumen& d, const char* linea_log,
                                    MemoriaTexeles* salida, const std::function<void(int)>& progreso = {},
                                    const Reservador& reservar = Reservador());

// ---------------------------------------------------------------------------------------
// Box conversion

// Index of position p: the nearest, floor((p - min) (n - 1) / (max - min) + 0.5), also below min
// (a position half a voxel or more below min is outside, index -1 or less).
int CajaAIndice(double p, int n, float min, float max);

// ---------------------------------------------------------------------------------------
// Complement crop

// The voxels kept of a scan of nf rows, nk columns, ns slices: columns c_lo..c_hi, rows
// r_lo..r_hi and file slices s_lo..s_hi, each count made even by dropping its lowest index.
// On a grid of `paso` scan voxels per output voxel (columns, rows, slices; 1 voxel for voxel)
// the output holds the positions hi, hi - paso, ... not below the low end, an odd count
// dropping the lowest; `bajo` is the lowest kept position and c_lo, r_lo, s_lo the first
// whole index at or above it.
struct CajaRecorte {
    int c_lo = 0, c_hi = -1, r_lo = 0, r_hi = -1, s_lo = 0, s_hi = -1;
    int nx = 0, ny = 0, nz = 0;
    bool fuera = false;   // the box reaches outside the scan: those voxels come out 0
    double paso[3] = {1.0, 1.0, 1.0};
    double bajo[3] = {};
};

// The box of the limits (x max, x min, y max, y min, z max, z min) on the scan framed in
// `caja`, on the grid `paso` (null: voxel for voxel). False (the crop refused) when the scan or
// the box has fewer than 2 voxels on an axis.
bool CalcularCajaRecorte(const float limites[6], const float caja[6], int nf, int nk, int ns, CajaRecorte* c,
                         const double* paso = nullptr);

// The log line of a box that reaches outside the scan of nf rows, nk columns and ns slices:
// the box's index ranges and the scan's counts.
QByteArray LineaCajaFuera(const CajaRecorte& c, int nf, int nk, int ns);

// Resamples the box of the scan `entrada` (nf x nk x ns bytes, file order, shown in `caja`)
// into `salida` (nx x ny x nz bytes) as the patient's volume is resampled (MuestreadorMalla).
// The output runs down the file slices: output slice j is file slice s_hi - j*paso (column
// bajo + i*paso, row bajo + j*paso likewise). Each voxel's point is turned about x, then y,
// then z by `angulos` (degrees; an axis under 1 degree in size is skipped) and the scan read
// there trilinearly, 0 outside the scan. progreso(j) runs before output slice j.
void RecortarVolumen(const uint8_t* entrada, int nf, int nk, int ns, const float caja[6], const CajaRecorte& c,
                     const float angulos[3], uint8_t* salida, const std::function<void(int)>& progreso = {});
