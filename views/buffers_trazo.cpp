#include "views/buffers_trazo.h"

#include "tools/modelos_stl.h"

ClaveBufferModelo ClaveModelo(const ModeloSTL& m, bool espejo_z, const float* desplazamiento)
{
    ClaveBufferModelo c;
    c.vertice = m.vertice;
    c.ctd_vertices = m.ctd_vertices;
    c.version = m.version;
    c.espejo_z = espejo_z;
    if (desplazamiento)
        for (int k = 0; k < 3; ++k)
            c.desplazamiento[k] = desplazamiento[k];
    return c;
}

void ArmarVerticesModelo(const ModeloSTL& m, const ClaveBufferModelo& clave, std::vector<float>& salida)
{
    salida.clear();
    if (!m.vertice || !m.normal || m.ctd_vertices < 3)
        return;
    const int triangulos = m.ctd_vertices / 3;
    salida.reserve(size_t(triangulos) * 3 * FLOATS_VERTICE_MODELO);
    const float z = clave.espejo_z ? -1.0f : 1.0f;
    const float* d = clave.desplazamiento;
    for (int t = 0; t < triangulos; ++t) {
        const float* n = m.normal + 3 * size_t(t);
        for (int k = 0; k < 3; ++k) {
            const float* v = m.vertice + 9 * size_t(t) + 3 * k;
            salida.insert(salida.end(), {v[0] + d[0], v[1] + d[1], z * v[2] + d[2], n[0], n[1], n[2]});
        }
    }
}

void GrabacionTrazo::Comenzar(unsigned modo)
{
    abierta = true;
    modos.push_back(modo);
    primeros.push_back(int(vertices.size() / FLOATS_VERTICE_TRAZO));
    cuentas.push_back(0);
}

void GrabacionTrazo::Color(float r, float g, float b, float a)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void GrabacionTrazo::Vertice(float x, float y, float z)
{
    // A vertex outside Comenzar .. Terminar draws nothing, as in GL.
    if (!abierta)
        return;
    vertices.insert(vertices.end(), {x, y, z, color[0], color[1], color[2], color[3]});
    ++cuentas.back();
}

void GrabacionTrazo::Terminar()
{
    abierta = false;
}
