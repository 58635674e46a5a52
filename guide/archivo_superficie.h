#pragma once

// "sisodo.def" holds the guide surface in one of two formats, told apart by the first bytes.
//
// The surface format (what the program writes), big-endian:
//   "DVSG"                          magic
//   uint32 1                        version
//   uint32 V, uint32 T              vertex and triangle counts: 1 <= T <= 512,000, 3 <= V <= 3 T
//   V x float32 x 3                 vertices (x column, y row, z slice), voxel units, IEEE bits
//   T x uint32 x 3                  triangles, each index below V
// exactly 16 + 12 V + 12 T bytes, every vertex finite. Anything else is refused whole.
//
// The lattice format of projects saved before it (read only, its first byte is 0):
//
// "sisodo.def": the guide's triangle mesh and its smoothing table, raw bytes, every number
// big-endian two's complement; a float is stored as the int32 nearest to value x 1e6 and read
// back as that integer / 1e6.
//
//   int32  T                        triangle count, 0..512,000
//   int16  9 x T                    each triangle's three vertices (slice, row, column)
//   int32  3 x T                    each triangle's normal (slice, row, column) x 1e6
//   int32  N                        node count, >= 0
//   N x (int16 x 3, int32 x 3)      node voxel (slice, row, column), point (same order) x 1e6
//
// The file is exactly 8 + 30 T + 18 N bytes and its nodes are strictly ascending by
// (slice, row, column). The reader checks the whole file before it writes anything out. The
// program only reads this format; its writer (EscribirSuperficie) makes the old projects' files
// for the tests, and never produces a file the reader would refuse.

#include <QByteArray>
#include <cstdint>

#include "guide/malla_superficie.h"
#include "guide/suavizado.h"

// Bytes of a file of T triangles and N nodes.
long long LargoArchivoSuperficie(long long ctd_triangulos, long long ctd_nodos);

// The file's bytes for ctd_triangulos triangles and normals and ctd_nodos nodes. False, with
// `bytes` untouched and a line for the log in `aviso`, when a count is out of bounds, the nodes
// are not strictly ascending, or a value does not fit (not finite, or |value x 1e6| over 32 bits).
bool EscribirSuperficie(const int16_t (*triangulos)[3][3], const float (*normales)[3], int ctd_triangulos,
                        const NodoSuavizado* nodos, int ctd_nodos, QByteArray* bytes, QByteArray* aviso);

// Checks a whole file: true with its counts; false with a line for the log in `aviso` when
// T > 512,000 or negative, N is negative, the length is not 8 + 30 T + 18 N, or the nodes are
// not strictly ascending.
bool ComprobarSuperficie(const QByteArray& bytes, int* ctd_triangulos, int* ctd_nodos, QByteArray* aviso);

// Reads a file checked as above into room for `capacidad_triangulos` triangles and normals and
// `capacidad_nodos` nodes, setting the counts. False, with nothing written and a line in
// `aviso`, when the check fails or the file holds more than the room given.
bool LeerSuperficie(const QByteArray& bytes, int16_t (*triangulos)[3][3], float (*normales)[3],
                    int capacidad_triangulos, int* ctd_triangulos, NodoSuavizado* nodos, int capacidad_nodos,
                    int* ctd_nodos, QByteArray* aviso);

// The surface format's bytes; false with a log line in `aviso` for a surface the reader would
// refuse (counts out of bounds, an index out of the mesh, a vertex not finite).
bool EscribirSuperficieGuia(const SuperficieGuia& s, QByteArray* bytes, QByteArray* aviso);

// Whether the bytes start with the surface format's magic.
bool EsSuperficieGuia(const QByteArray& bytes);

// Reads the surface format: true with the surface; false, `s` untouched and a log line in
// `aviso`, when anything is out of bounds.
bool LeerSuperficieGuia(const QByteArray& bytes, SuperficieGuia* s, QByteArray* aviso);

// A lattice mesh read from the old format as the surface the views and the STL take: each
// vertex at its smoothing node's point when the table has one, else at its voxel; the
// triangles in the order the STL writer always wrote them (third, second, first vertex);
// empty triangles (first slice -1) left out.
SuperficieGuia SuperficieDesdeRed(const int16_t (*triangulos)[3][3], int ctd_triangulos, const NodoSuavizado* nodos,
                                  int ctd_nodos);
