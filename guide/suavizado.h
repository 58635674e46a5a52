#pragma once

// The smoothing table of a guide surface stored in the lattice format (projects saved before
// the indexed surface; guide/archivo_superficie.h): for each surface voxel, the point drawn in
// its place. The table is a flat array sorted by (slice, row, column), compared
// lexicographically, so a vertex's point is one binary search away.

#include <cstdint>

// A node of the guide surface's smoothing table: the voxel (slice, row, column) and its
// smoothed point (z, y, x), in voxel units. An empty node holds -1, -1, -1 and 0, 0, 0.
struct NodoSuavizado {
    int16_t voxel[3];
    float suavizado[3];
};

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
