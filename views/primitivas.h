#pragma once

#include "views/trazo.h"

// Wire primitives the overlays and the placed objects share. Each emits its vertices into a
// sink and, except DibujarFlechaDoble, opens and closes its own primitive.

// A wire sphere of latitude rings (closed loops of 315 points), from pi/2 down by `paso`.
void DibujarEsfera(SumideroVertices& s, float x, float y, float z, float radio, float paso);
// A wire cube of edge `lado` centred on the point.
void DibujarCuboCentrado(SumideroVertices& s, float x, float y, float z, float lado);
// The wire cube -1..1 in cube white.
void DibujarCubo(SumideroVertices& s);
// A circle in the plane z = z: 628 segments from 0 to 6.28 rad (0.0032 rad short of closing).
void DibujarCirculo(SumideroVertices& s, float x, float y, float z, float radio);
// An arc in the plane "XY", "YZ" or "XZ", angles in degrees, `hasta` excluded.
void DibujarArco(SumideroVertices& s, const char* plano, float a, float b, float c, float radio, float desde,
                 float hasta);
// The drag-handle glyph: six segments emitted into an open line primitive; an unsupported
// (eje, plano) pair emits nothing.
void DibujarFlechaDoble(SumideroVertices& s, float x, float y, float z, char eje, char plano, int pequena);
