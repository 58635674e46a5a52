#pragma once

// The guide label's glyphs in the guide's frame, for the STL file.
//
// The label lies on the plane of three world points P0, P1, P2 (the label cursor's points):
// the frame and the glyph vertex placement are the view's own (MarcoRotulo, CalcularMarcoDigitos,
// PuntoGlifo), so character k sits 1.75·k glyph units from P2 along u = P1 - P0 and the file
// shows the label where the view draws it. Each vertex then sinks 0.005 world units along -n,
// into the surface, and goes to the guide volume's box coordinates (0..1 per axis) by the exact
// inverse of the label cursor's conversion with centro_escena 0 (points are placed only outside
// the implant-centred mode), and to guide voxel units by FraccionAIndice, where the guide's
// mesh has its lattice.

#include <QByteArray>

#include <array>
#include <vector>

#include "tools/catalogos.h"
#include "views/conversiones_vista.h"

constexpr float HUNDIMIENTO_ROTULO = 0.005f;

struct EntradaRotulo
{
    const char* rotulo = nullptr;      // up to four characters; non-digits keep their place empty
    float plano[3][3] = {};            // P0, P1, P2 in the main view's world frame
    float escala_rotulo = 1.0f;
    float escala_mm = 1.0f;            // world units per millimetre
    const float (*vertices_digitos)[MAX_VERTICES_DIGITO][3] = nullptr;
    const int* ctd_vertices_digitos = nullptr;
    MarcoVoxelMundo marco;             // the main view's; its centro_escena is not used
    int columnas = 0, filas = 0, rodajas = 0;   // the guide volume's counts
};

enum class ResultadoRotulo {
    Colocado,
    PlanoInvalido,   // coincident or collinear points
    EscalaInvalida,  // a scale that is not a finite value above 0
    SinMemoria,
    SinVolumen,      // a guide volume count below 1
};

// World point → box coordinates of the guide volume (0..1 per axis inside the box).
void MundoACoordenadasCaja(const MarcoVoxelMundo& marco, const float p[3], float t[3]);

// Box coordinates → guide voxel units (column, row, slice): FraccionAIndice(t, n).
void CajaACoordenadasGuia(const float t[3], int columnas, int filas, int rodajas, float out[3]);

// Appends the label's glyph vertices (three per triangle, glyph after glyph) in box coordinates.
// On anything but Colocado nothing is appended and `aviso` holds one log line.
ResultadoRotulo CalcularVerticesRotulo(const EntradaRotulo& e, std::vector<std::array<float, 3>>* vertices,
                                       QByteArray* aviso);

// The same, then each vertex into guide voxel units: what the STL writer takes. Counts below 1
// give SinVolumen.
ResultadoRotulo VerticesRotuloGuia(const EntradaRotulo& e, std::vector<std::array<float, 3>>* vertices,
                                   QByteArray* aviso);
