#pragma once

// Immediate-mode drawing goes through a vertex sink: the program's keeps each primitive in a
// vertex buffer (views/trazo_conservado.h), the plain GL one issues glBegin/glEnd, a test's
// records what a frame drew.
class SumideroVertices
{
public:
    virtual ~SumideroVertices() = default;
    // `modo` is a GL primitive (GL_LINES, GL_LINE_STRIP, GL_LINE_LOOP, GL_POINTS, ...).
    virtual void Comenzar(unsigned modo) = 0;
    virtual void Color(float r, float g, float b, float a) = 0;
    virtual void Vertice(float x, float y, float z) = 0;
    virtual void Terminar() = 0;
    // State between primitives; a recording sink may ignore it.
    virtual void Normal(float, float, float) {}
    virtual void AnchoLinea(float) {}
    virtual void TamanoPunto(float) {}
};

// The sink of the program: fixed-function calls in the current context.
SumideroVertices& SumideroGL();
