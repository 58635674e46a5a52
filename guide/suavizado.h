#pragma once

// The guide surface's smoothing table: for every surface voxel away from the faces of the
// volume, a point pulled towards the weighted centre of the non-zero voxels of its 5x5x5
// neighbourhood. The table is a flat array sorted by (slice, row, column), compared
// lexicographically, so a vertex's point is one binary search away.

#include <QByteArray>
#include <cstdint>

// A node of the guide surface's smoothing table: the voxel (slice, row, column) and its
// smoothed point (z, y, x), in voxel units. An empty node holds -1, -1, -1 and 0, 0, 0.
struct NodoSuavizado {
    int16_t voxel[3];
    float suavizado[3];
};

// Largest side of a volume the table (and the surface file, which stores points as
// value x 1e6 in 32 bits) can hold.
constexpr int LADO_MAXIMO_SUAVIZADO = 2147;

// Makes a node empty.
void VaciarNodoSuavizado(NodoSuavizado* nodo);

// Whether voxel a sorts before voxel b: slice, then row, then column.
bool VoxelAnterior(const int16_t a[3], const int16_t b[3]);

// Binary search of the ctd nodes of `tabla`, sorted as above. True with *pos = the node's
// index when a node of that voxel exists; false with *pos = the index of the first node that
// sorts after it (ctd when none; 0 on an empty table).
bool BuscarNodoSuavizado(const NodoSuavizado* tabla, int ctd, int rodaja, int fila, int columna, int* pos);

// The drawn position of a mesh vertex, as (x column, y row, z slice): its node's point when
// the table has one, else the voxel index itself. True when a node was found.
bool PuntoVerticeSuavizado(const NodoSuavizado* tabla, int ctd, int rodaja, int fila, int columna,
                           float xyz[3]);

enum class ResultadoSuavizado {
    Armada,        // the table holds *ctd nodes
    LadoExcesivo,  // a side over LADO_MAXIMO_SUAVIZADO: no table
    SinLugar,      // more surface voxels than `capacidad`: no table
};

// Builds the table from an 8-bit volume (slices x rows x columns, columns fastest) whose
// non-zero voxels are the surface. Voxels within two voxels of a face get no node. Each node's
// point is the voxel moved 97 % of the way to the centre of its non-zero neighbours weighted
// by dmax - d (d the distance, dmax the largest); a voxel with no non-zero neighbour stays put.
// `tabla` has room for `capacidad` nodes; every node past the ones built is left empty.
// On failure *ctd is 0, every node is empty and `aviso` holds a line for the log.
ResultadoSuavizado ArmarTablaSuavizado(const uint8_t* volumen, int rodajas, int filas, int columnas,
                                       NodoSuavizado* tabla, int capacidad, int* ctd, QByteArray* aviso);
