#pragma once

// Plain check of a triangle mesh: topology from the lattice vertices, geometry from the
// written positions (the lattice points themselves when none are given).
//
// A closed, consistently wound surface has no open edge, every edge in exactly two
// triangles running opposite ways along it, Euler characteristic 2 - 2 x genus per shell
// and, wound outward, a positive signed volume.

#include <cstdint>
#include <string>

#include <QString>

#include "guide/suavizado.h"
#include "guide/triangulador.h"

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

    bool Cerrada() const
    {
        return aristas_abiertas == 0 && aristas_multiples == 0 && aristas_mismo_sentido == 0 &&
               triangulos_repetidos == 0;
    }
    // One line of the figures, for the log.
    std::string Texto() const;
};

// `posiciones` (optional): the written position of each triangle's three vertices.
ChequeoMalla ChequearMalla(const TrianguloRed* triangulos, int ctd, const float (*posiciones)[3][3] = nullptr);

// Signed volume of the triangles over their lattice points (or positions when given).
double VolumenConSigno(const TrianguloRed* triangulos, int ctd, const float (*posiciones)[3][3] = nullptr);

// When the signed volume is negative, reverses every triangle (its first two vertices, and its
// positions when given) and negates its normal (when given); true when it did.
bool InvertirSiVolumenNegativo(TrianguloRed* triangulos, std::array<float, 3>* normales, int ctd,
                               float (*posiciones)[3][3] = nullptr);

// The check over the written positions: each vertex at its smoothing node's point when the
// table (may be null) has one, else at its lattice point. `ok` is false when there was no room
// for the positions.
ChequeoMalla ChequearMallaEscrita(const TrianguloRed* triangulos, int ctd, const NodoSuavizado* tabla,
                                  int ctd_nodos, bool* ok = nullptr);

// The warning after a build whose mesh is not closed, in the interface language ('I' English,
// otherwise Spanish); lines broken by a literal backslash-n as in the text table.
QString TextoAvisoMallaAbierta(char idioma, const ChequeoMalla& c);
