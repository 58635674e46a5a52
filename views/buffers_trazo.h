#pragma once

// Vertex arrays the views keep between frames, built only when what they come from changed.
#include <vector>

#include "views/trazo.h"

struct ModeloSTL;

// Floats per vertex of a model's array: x y z, then the triangle's normal.
constexpr int FLOATS_VERTICE_MODELO = 6;

// What a model's array was built from: equal keys give the same array.
struct ClaveBufferModelo {
    const float* vertice = nullptr;
    int ctd_vertices = 0;
    unsigned version = 0;
    bool espejo_z = false;
    float desplazamiento[3] = {};

    bool operator==(const ClaveBufferModelo& o) const
    {
        return vertice == o.vertice && ctd_vertices == o.ctd_vertices && version == o.version &&
               espejo_z == o.espejo_z && desplazamiento[0] == o.desplazamiento[0] &&
               desplazamiento[1] == o.desplazamiento[1] && desplazamiento[2] == o.desplazamiento[2];
    }
    bool operator!=(const ClaveBufferModelo& o) const { return !(*this == o); }
};

// `desplazamiento` null: not moved.
ClaveBufferModelo ClaveModelo(const ModeloSTL& m, bool espejo_z, const float* desplazamiento);

// The whole triangles of a model as the immediate path draws them: each vertex with z negated
// when `espejo_z`, plus the key's displacement, with its triangle's stored normal unchanged.
// Empty without both arrays or without a whole triangle.
void ArmarVerticesModelo(const ModeloSTL& m, const ClaveBufferModelo& clave, std::vector<float>& salida);

// Floats per vertex of a recorded stroke: x y z, then r g b a.
constexpr int FLOATS_VERTICE_TRAZO = 7;

// A sink that keeps what it is given: each vertex with the colour current at it, each primitive
// its mode, first vertex and count, in order; the colour current at the end. Normals, widths
// and sizes are not kept (for strokes drawn without them).
class GrabacionTrazo : public SumideroVertices
{
public:
    void Comenzar(unsigned modo) override;
    void Color(float r, float g, float b, float a) override;
    void Vertice(float x, float y, float z) override;
    void Terminar() override;

    std::vector<float> vertices;
    std::vector<unsigned> modos;
    std::vector<int> primeros, cuentas;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};

private:
    bool abierta = false;
};
