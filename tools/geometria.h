#pragma once

// Plain vector geometry shared by the planning tools, the clearance checks, the prosthesis
// registration and the guide generation. Points and vectors are (x, y, z) triples; matrices
// are 3 x 3, row-major, applied to column vectors; angles are in radians. No state, no
// allocation, no failure.

// Sentinel for a missing value: the slope of a vertical segment, a distance that has no meaning.
constexpr float SIN_VALOR = 1000000.0f;

// Tolerance that decides equality of coordinates.
constexpr float TOLERANCIA_COORDENADA = 0.00001f;

// Right-handed rotation matrix about the axis 'X', 'Y' or 'Z' (either case) by angulo radians.
// Any other letter leaves m as it was.
void MatrizRotacionEje(float angulo, char eje, float m[3][3]);

// out = m · v. out may be the same array as v.
void MultiplicarMatrizVector(const float m[3][3], const float v[3], float out[3]);

// out = v rotated about the unit axis eje by angulo_rad radians (Rodrigues), right-handed.
// The axis is not normalised here. out may be the same array as v.
void RotarVectorEje(const double v[3], const double eje[3], double angulo_rad, double out[3]);
// The matrix RotarVectorEje applies, and its product accumulated row by row (out may alias v):
// together they give RotarVectorEje's result bit for bit.
void MatrizRotacionEje(const double eje[3], double angulo_rad, double r[3][3]);
void AplicarMatriz3(const double r[3][3], const double v[3], double out[3]);

// True when |a - b| < 0.00001, the difference taken in double precision.
bool IgualesFloat(float a, float b);

float DistanciaPuntos(const float p[3], const float q[3]);
float ProductoEscalar(const float a[3], const float b[3]);

// Distance in the plane from (px, py) to the segment (x1, y1)-(x2, y2). A segment of no length
// gives the distance to its point.
float DistanciaPuntoSegmento2D(float px, float py, float x1, float y1, float x2, float y2);

// Closest points of the segments p0-p1 and q0-q1: writes the point on the first segment to
// c1 and the one on the second to c2 and returns their distance. A segment of no length
// contributes its end point.
float PuntosMasCercanosSegmentos(const float p0[3], const float p1[3], const float q0[3],
                                 const float q1[3], float c1[3], float c2[3]);
