#pragma once

// The guide's ASCII STL file: the guide mesh in millimetres, then the label's glyph triangles.
//
//   <header>\n                                    first word "solid" (CabeceraSTL)
//   per guide triangle (empty ones, first vertex slice -1, skipped):
//     "  facet normal %e %e %e\n", "    outer loop\n",
//     "      vertex %e %e %e\n" for the third, second and first vertex,
//     "    endloop\n", "  endfacet\n"
//   per label triangle, the same with tabs ("\t", "\t\t", "\t\t\t") and the vertices in order
//   "endsolid vcg\n"
// Line feeds only; numbers as printf's "%e" in the "C" locale.
//
// A guide vertex (slice, row, column) is written at (x, y, z) = (column, row, slice), or its
// node's smoothed point when smoothing is on and the node exists (else the lattice point), or,
// when the voxel is on the wall list, the first listed wall point of that voxel; all times the
// voxel size. Label vertices come in the guide's frame (x column, y row, z slice, voxel units)
// and are scaled the same way. Each facet's normal is the unit right-hand normal of its
// vertices as written, a component below 0.01 in magnitude written as 0; a facet of no area
// gets 0 0 0. The guide triangle's stored normal is made unit in place (the surface file keeps
// it).

#include <QByteArray>

#include <array>

#include "guide/progreso_guia.h"
#include "guide/suavizado.h"
#include "guide/triangulador.h"
#include "projects/texto_formato.h"

struct EntradaSTL
{
    // The mesh; at most min(ctd_triangulos, CTD_MAX_TRIANGULOS, the mesh's arrays) triangles
    // are read.
    Triangulador* malla = nullptr;
    int ctd_triangulos = 0;
    bool suavizar = false;
    const NodoSuavizado* tabla_suavizado = nullptr;
    int ctd_suavizado = 0;
    // Wall list: voxels (slice, row, column) and their exact points (slice, row, column).
    const std::array<int, 3>* voxeles_borde = nullptr;
    const std::array<float, 3>* puntos_borde = nullptr;
    int ctd_borde = 0;
    // Label vertices, three per triangle (a last incomplete group is not written).
    const std::array<float, 3>* rotulo = nullptr;
    int ctd_rotulo = 0;
    float tamano_voxel_mm = 1.0f;
    QByteArray cabecera;   // the first line, without its line feed
};

struct ResultadoSTL
{
    int facetas_guia = 0;
    int facetas_rotulo = 0;
    int sin_nodo = 0;      // vertices written at their lattice point for want of a smoothing node
    QByteArray aviso;      // one log line when sin_nodo > 0
};

// The first line from the text-table entry: its first word lowercased ("Solid STL ..." becomes
// "solid STL ..."), "solid " put before a text that does not start with that word, line ends
// dropped.
QByteArray CabeceraSTL(const QByteArray& entrada);

// Writes the file's bytes into the sink. Progress: when t × 99 / T (T the triangles read)
// changes, its value × 99 / 100 + 1; 0 at the end. False as soon as the sink refuses bytes.
bool EscribirSTL(const EntradaSTL& e, SumideroBytes& sumidero, ProgresoGuia* progreso = nullptr,
                 ResultadoSTL* resultado = nullptr);

// "guia_quirurgica.stl" at `ruta`: with no triangle to read nothing is written and an existing
// file stays untouched (true); otherwise the file is replaced through GrabarArchivoSeguro.
// False on any failure, the old file as it was.
bool GrabarArchivoSTL(const QByteArray& ruta, const EntradaSTL& e, ProgresoGuia* progreso = nullptr,
                      ResultadoSTL* resultado = nullptr, const FalloGrabacion* fallo = nullptr);

// Triangles the writer reads from the entry.
int TriangulosSTL(const EntradaSTL& e);
