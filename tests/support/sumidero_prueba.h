#pragma once
// A vertex sink that records what a drawing emitted, for tests without GL.

#include <QVector>
#include <array>

#include "views/trazo.h"

class SumideroGrabado : public SumideroVertices
{
public:
    struct Primitiva {
        unsigned modo = 0;
        QVector<std::array<float, 3>> vertices;
        QVector<std::array<float, 4>> colores;   // the colour current at each vertex
        float ancho_linea = 1.0f;                // the width current when it began
    };

    void Comenzar(unsigned modo) override
    {
        Primitiva p;
        p.modo = modo;
        p.ancho_linea = ancho_;
        primitivas.append(p);
        abierta_ = true;
    }
    void Color(float r, float g, float b, float a) override { color_ = {r, g, b, a}; }
    void Vertice(float x, float y, float z) override
    {
        // A vertex outside a primitive is recorded into one of mode ~0u, so that tests see it.
        if (!abierta_)
            Comenzar(~0u);
        primitivas.last().vertices.append({x, y, z});
        primitivas.last().colores.append(color_);
    }
    void Terminar() override { abierta_ = false; }
    void AnchoLinea(float ancho) override { ancho_ = ancho; }

    QVector<Primitiva> primitivas;
    int Vertices() const
    {
        int n = 0;
        for (const Primitiva& p : primitivas)
            n += p.vertices.size();
        return n;
    }

private:
    std::array<float, 4> color_{{1.0f, 1.0f, 1.0f, 1.0f}};
    float ancho_ = 1.0f;
    bool abierta_ = false;
};

// A sink that drops every vertex: the views draw no overlays over the picture.
class SumideroNulo : public SumideroVertices
{
public:
    void Comenzar(unsigned) override {}
    void Color(float, float, float, float) override {}
    void Vertice(float, float, float) override {}
    void Terminar() override {}
};
