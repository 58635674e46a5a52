#pragma once

// The guide's ASCII STL file: the guide mesh in millimetres, then the label's glyph triangles.
//
//   <header>\n                                    first word "solid" (CabeceraSTL)
//   per guide triangle: "  facet normal %e %e %e\n", "    outer loop\n",
//     "      vertex %e %e %e\n" for its three vertices in order, "    endloop\n", "  endfacet\n"
//   per label triangle, the same with tabs ("\t", "\t\t", "\t\t\t")
//   "endsolid vcg\n"
// Line feeds only; numbers as printf's "%e" in the "C" locale.
//
// A guide vertex (x column, y row, z slice, voxel units) is written times the voxel size; so are
// the label's vertices, which come in the same frame. Each facet's normal is the unit
// right-hand normal of its vertices as written, a component below 0.01 in magnitude written as
// 0; a facet of no area gets 0 0 0.

#include <QByteArray>

#include <array>

#include "guide/progreso_guia.h"
#include "guide/malla_superficie.h"
#include "projects/texto_formato.h"

struct EntradaSTL
{
    // The guide surface; at most CTD_MAX_TRIANGULOS_GUIA of its triangles are read (the builders
    // never make more), a triangle indexing outside its vertices is skipped.
    const SuperficieGuia* superficie = nullptr;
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
};

// The first line from the text-table entry: its first word lowercased ("Solid STL ..." becomes
// "solid STL ..."), "solid " put before a text that does not start with that word, line ends
// dropped.
QByteArray CabeceraSTL(const QByteArray& entrada);

// Writes the file's bytes into the sink. Progress: when t × 99 / T (T the triangles read)
// changes, its value × 99 / 100 + 1; 100 once every byte is written. False as soon as the sink refuses bytes.
bool EscribirSTL(const EntradaSTL& e, SumideroBytes& sumidero, ProgresoGuia* progreso = nullptr,
                 ResultadoSTL* resultado = nullptr);

// The same bytes in memory, for a caller that needs them before the file is written (then with
// GrabarArchivoCompleto). Empty when there is no triangle to read.
QByteArray BytesSTL(const EntradaSTL& e, ProgresoGuia* progreso = nullptr);

// "guia_quirurgica.stl" at `ruta`: with no triangle to read nothing is written and an existing
// file stays untouched (true); otherwise the file is replaced through GrabarArchivoSeguro.
// False on any failure, the old file as it was.
bool GrabarArchivoSTL(const QByteArray& ruta, const EntradaSTL& e, ProgresoGuia* progreso = nullptr,
                      ResultadoSTL* resultado = nullptr, const FalloGrabacion* fallo = nullptr);

// Triangles the writer reads from the entry.
int TriangulosSTL(const EntradaSTL& e);
