#pragma once

// Checks of a triangle mesh. The program runs the strict check of the guide's indexed surface
// (ChequearMalla over a SuperficieGuia, step 6 of guide/superficie_guia.h). The lattice check
// (ChequearMalla over TrianguloRed: topology from the lattice vertices, geometry from the written
// positions, the lattice points themselves when none are given) serves the tests and the
// benchmarks' reference surface only.
//
// A closed, consistently wound surface has no open edge, every edge in exactly two
// triangles running opposite ways along it, Euler characteristic 2 - 2 x genus per shell
// and, wound outward, a positive signed volume.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "guide/malla_superficie.h"

// A lattice point (slice, row, column) and a triangle of three, as plain meshes over a voxel
// lattice have them (the benchmarks' reference surface).
using PuntoRed = std::array<int16_t, 3>;
using TrianguloRed = std::array<PuntoRed, 3>;

// A shell of an indexed surface (triangles joined through shared vertices): its signed volume
// (positive wound outward, negative facing a cavity) and its centre, the mean of its vertices.
struct CascaraMalla {
    double volumen = 0;
    std::array<float, 3> centro{};
};

struct ChequeoMalla {
    int triangulos = 0;
    int vertices = 0;                // distinct vertices
    int aristas = 0;                 // distinct edges
    int aristas_abiertas = 0;        // in one triangle only
    int bordes = 0;                  // boundary loops: connected groups of open edges
    int aristas_multiples = 0;       // in more than two triangles
    int aristas_mismo_sentido = 0;   // in two triangles that run the same way along them
    int triangulos_repetidos = 0;    // same three vertices as an earlier triangle
    int degenerados = 0;             // zero area in the written positions
    int volteados = 0;               // written normal against the lattice normal
    int euler = 0;                   // vertices - edges + triangles
    double volumen = 0;              // signed volume of the written positions
    // The indexed surface's check (ChequearMalla over a SuperficieGuia) only:
    int no_variedad = 0;             // vertices whose triangles do not form one fan
    int cascaras_fuera = 0;          // shells of positive volume (outward)
    int cascaras_dentro = 0;         // shells of negative volume (facing a cavity)
    int piezas = -1;                 // expected outward shells, -1 unknown
    int cavidades = -1;              // expected inward shells, -1 unknown
    double volumen_voxeles = -1;     // the material's voxel volume, -1 unknown
    double tolerancia_volumen = 0.2; // allowed relative difference from it
    std::vector<CascaraMalla> cascaras;   // every shell

    bool Cerrada() const
    {
        return aristas_abiertas == 0 && aristas_multiples == 0 && aristas_mismo_sentido == 0 &&
               triangulos_repetidos == 0;
    }
    bool VolumenFuera() const;
    bool CascarasFuera() const;
    // Closed, 2-manifold, no degenerate or repeated triangle, the shells and the volume as
    // expected: a mesh that may be printed.
    bool Valida() const
    {
        return Cerrada() && no_variedad == 0 && degenerados == 0 && volteados == 0 && !CascarasFuera() &&
               !VolumenFuera();
    }
    // One line of the figures, for the log.
    std::string Texto() const;
};

// `posiciones` (optional): the written position of each triangle's three vertices.
ChequeoMalla ChequearMalla(const TrianguloRed* triangulos, int ctd, const float (*posiciones)[3][3] = nullptr);

// Signed volume of the triangles over their lattice points (or positions when given).
double VolumenConSigno(const TrianguloRed* triangulos, int ctd, const float (*posiciones)[3][3] = nullptr);

// What the strict check compares the surface with.
struct ReferenciaChequeo
{
    int piezas = -1;          // pieces of material: one outward shell each
    int cavidades = -1;       // enclosed air regions: one inward shell each
    double voxeles = -1;      // material voxels: the enclosed volume, in voxel units
    double tolerancia = 0.2;
};

// The strict check of the guide surface: every edge in exactly two triangles running opposite
// ways, the triangles around each vertex one fan, no degenerate or repeated triangle, the
// shells (connected through shared vertices) by the sign of their volume against the pieces
// and cavities, and the enclosed volume against the voxels.
ChequeoMalla ChequearMalla(const SuperficieGuia& s, const ReferenciaChequeo& referencia = ReferenciaChequeo());

// The warning when a mesh fails its check, naming what failed, in the interface language ('I'
// English, otherwise Spanish); lines broken by a literal backslash-n as in the text table.
QString TextoAvisoMallaAbierta(char idioma, const ChequeoMalla& c);
