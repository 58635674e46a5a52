#pragma once

// Vertex arrays the views keep between frames, built only when what they come from changed.
#include <chrono>
#include <cstdint>
#include <functional>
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
    // The axial cut: only triangles whose three (unmoved) vertices lie at or below it
    // (BajoCorteAxial with the third row of the placement rotation).
    bool cortado = false;
    float fila_z[3] = {};
    float posicion_z = 0.0f, centro_z = 0.0f, corte = 0.0f;

    bool operator==(const ClaveBufferModelo& o) const
    {
        return vertice == o.vertice && ctd_vertices == o.ctd_vertices && version == o.version &&
               espejo_z == o.espejo_z && desplazamiento[0] == o.desplazamiento[0] &&
               desplazamiento[1] == o.desplazamiento[1] && desplazamiento[2] == o.desplazamiento[2] &&
               cortado == o.cortado &&
               (!cortado || (fila_z[0] == o.fila_z[0] && fila_z[1] == o.fila_z[1] && fila_z[2] == o.fila_z[2] &&
                             posicion_z == o.posicion_z && centro_z == o.centro_z && corte == o.corte));
    }
    bool operator!=(const ClaveBufferModelo& o) const { return !(*this == o); }
};

// `desplazamiento` null: not moved.
ClaveBufferModelo ClaveModelo(const ModeloSTL& m, bool espejo_z, const float* desplazamiento);

// A print of what a model's array built from `clave` draws with `ctd_indices` indices.
uint64_t HuellaClaveModelo(const ClaveBufferModelo& clave, int ctd_indices);

// The key of a model body cut by the axial view: `a` the placement rotation.
ClaveBufferModelo ClaveModeloCortado(const ModeloSTL& m, const float a[3][3], float posicion_z, float centro_z,
                                     float corte);

// The whole triangles of a model as the immediate path draws them: each vertex with z negated
// when `espejo_z`, plus the key's displacement, with its triangle's stored normal unchanged;
// a cut key keeps only the triangles below its cut. Empty without both arrays or without a
// whole triangle.
void ArmarVerticesModelo(const ModeloSTL& m, const ClaveBufferModelo& clave, std::vector<float>& salida);

// A triangle list of `floats` floats per vertex as its distinct vertices (bit-equal ones once,
// in order of first use) and the indices that draw the same triangles in the same order.
void IndexarVertices(const std::vector<float>& lista, int floats, std::vector<float>& unicos,
                     std::vector<unsigned>& indices);

// One draw of a kept stroke: `cuenta` indices from `primero` drawn as `modo`.
struct LoteTrazo {
    unsigned modo = 0;
    int primero = 0;
    int cuenta = 0;
};

// The primitives of a stroke (mode, first vertex and count of each, in order) as few indexed
// draws giving the same segments in the same order: a row of line primitives (lines, strips,
// loops) becomes one GL_LINES draw, a row of points or of separate triangles one draw of its
// mode, any other primitive a draw of its own. Primitives that draw nothing are dropped.
void LotesTrazo(const std::vector<unsigned>& modos, const std::vector<int>& primeros,
                const std::vector<int>& cuentas, std::vector<unsigned>& indices, std::vector<LoteTrazo>& lotes);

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

// One immediate-mode primitive as it was given, packed for a vertex buffer: per vertex x y z,
// then r g b a when the primitive set a colour, then the normal when it set one. Without them
// the colour and normal current in GL apply, as they do to glBegin .. glEnd.
struct PrimitivaGrabada {
    unsigned modo = 0;
    bool con_color = false, con_normal = false;
    int ctd_vertices = 0;
    std::vector<float> datos;
    // What the primitive leaves current, when it set it.
    float color[4] = {}, normal[3] = {};

    int Floats() const { return 3 + (con_color ? 4 : 0) + (con_normal ? 3 : 0); }
    // Of the mode, the layout and the data: equal primitives have equal prints.
    uint64_t Huella() const;
    // Same mode, layout and bits: they draw the same.
    bool MismoDibujo(const PrimitivaGrabada& o) const;
};

// Gathers one primitive between Comenzar and Terminar. A colour or normal first set after some
// vertices gives those the one current before the primitive, read once through `actual`.
class GrabadorPrimitiva
{
public:
    void Comenzar(unsigned modo);
    bool Abierta() const { return abierta; }
    void Color(const float c[4], const std::function<void(float*)>& actual);
    void Normal(const float n[3], const std::function<void(float*)>& actual);
    // Outside a primitive a vertex is dropped, as GL drops it.
    void Vertice(float x, float y, float z);
    // The primitive gathered since Comenzar (valid until the next Comenzar).
    const PrimitivaGrabada& Terminar();

private:
    // The primitive's first colour (n 4) or normal (n 3): earlier vertices take `actual`'s.
    void Primero(bool& fijado, std::vector<float>& valores, int n, const std::function<void(float*)>& actual);

    bool abierta = false;
    std::vector<float> posiciones, colores, normales;
    float color[4] = {}, normal[3] = {};
    PrimitivaGrabada primitiva;
};

// Adds the milliseconds of its scope to `total` (the views' geometry building time).
class CronometroGeometria
{
public:
    explicit CronometroGeometria(double& total) : total(total), inicio(std::chrono::steady_clock::now()) {}
    ~CronometroGeometria()
    {
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    }
    CronometroGeometria(const CronometroGeometria&) = delete;
    CronometroGeometria& operator=(const CronometroGeometria&) = delete;

private:
    double& total;
    std::chrono::steady_clock::time_point inicio;
};
