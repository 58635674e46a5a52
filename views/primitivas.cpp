#include "views/primitivas.h"

void DibujarEsfera(SumideroVertices&, float, float, float, float, float) {}
void DibujarCuboCentrado(SumideroVertices&, float, float, float, float) {}
void DibujarCubo(SumideroVertices&) {}
void DibujarCirculo(SumideroVertices&, float, float, float, float) {}
void DibujarArco(SumideroVertices&, const char*, float, float, float, float, float, float) {}
void DibujarFlechaDoble(SumideroVertices&, float, float, float, char, char, int) {}
