/*
 * Builds the vertex arrays, index lists and comparison prints used to keep drawn geometry from one
 * frame to the next. For a model, a key is made first, the triangle list is built from that same
 * key, and the list can then be reduced to distinct vertices plus indices. Strokes and single
 * primitives are recorded through a Comenzar, Vertice, Terminar sequence that carries the current
 * colour along. The recorded stroke lists then become a few indexed draws. A recorded primitive is
 * packed into one interleaved array, which can be compared by print and then by bits.
 */
#include "views/buffers_trazo.h"

#include <QtGui/qopengl.h>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "tools/modelos_stl.h"
#include "views/marco_dibujo.h"
#include "views/objetos_vista.h"

// The key keeps the model's vertex pointer, not a copy of the data. Vertices rewritten in place
// with the same count are therefore told apart only by `version`.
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

uint64_t HuellaClaveModelo(const ClaveBufferModelo& c, int ctd_indices)
{
    // Field by field: the struct's padding holds no value.
    const uintptr_t vertice = reinterpret_cast<uintptr_t>(c.vertice);
    uint64_t h = Huella(&vertice, sizeof vertice, HUELLA_INICIAL);
    const int enteros[5] = {c.ctd_vertices, int(c.version), c.espejo_z ? 1 : 0, c.cortado ? 1 : 0, ctd_indices};
    h = Huella(enteros, sizeof enteros, h);
    h = Huella(c.desplazamiento, sizeof c.desplazamiento, h);
    // The cut values count only for a cut key, matching operator==, which ignores them otherwise.
    if (c.cortado) {
        const float corte[6] = {c.fila_z[0], c.fila_z[1], c.fila_z[2], c.posicion_z, c.centro_z, c.corte};
        h = Huella(corte, sizeof corte, h);
    }
    return h;
}

// Only the third row of `a` goes into the key, so a rotation that changes just the other two rows
// leaves the key, and the array built from it, as they were.
ClaveBufferModelo ClaveModeloCortado(const ModeloSTL& m, const float a[3][3], float posicion_z, float centro_z,
                                     float corte)
{
    ClaveBufferModelo c = ClaveModelo(m, false, nullptr);
    c.cortado = true;
    std::copy(a[2], a[2] + 3, c.fila_z);
    c.posicion_z = posicion_z;
    c.centro_z = centro_z;
    c.corte = corte;
    return c;
}

void ArmarVerticesModelo(const ModeloSTL& m, const ClaveBufferModelo& clave, std::vector<float>& salida)
{
    salida.clear();
    if (!m.vertice || !m.normal || m.ctd_vertices < 3)
        return;
    // Integer division drops an incomplete last triangle: 8 vertices give 2 triangles.
    const int triangulos = m.ctd_vertices / 3;
    salida.reserve(size_t(triangulos) * 3 * FLOATS_VERTICE_MODELO);
    const float z = clave.espejo_z ? -1.0f : 1.0f;
    const float* d = clave.desplazamiento;
    // Only the third row of the rotation is read by the cut.
    const float a[3][3] = {{}, {}, {clave.fila_z[0], clave.fila_z[1], clave.fila_z[2]}};
    auto bajo_corte = [&](const float* v) {
        return !clave.cortado || BajoCorteAxial(a, v, clave.posicion_z, clave.centro_z, clave.corte);
    };
    for (int t = 0; t < triangulos; ++t) {
        // Nine position floats but only three normal floats per triangle: triangle 2 starts at
        // float 18 of `vertice` and float 6 of `normal`.
        const float* v0 = m.vertice + 9 * size_t(t);
        // One vertex failing the test drops the whole triangle; none is clipped. The test takes
        // the stored vertex, before mirroring and displacement.
        if (!bajo_corte(v0) || !bajo_corte(v0 + 3) || !bajo_corte(v0 + 6))
            continue;
        const float* n = m.normal + 3 * size_t(t);
        for (int k = 0; k < 3; ++k) {
            const float* v = m.vertice + 9 * size_t(t) + 3 * k;
            // The mirror comes before the displacement: z = 4 with a displacement of 1 gives -3,
            // not -5.
            salida.insert(salida.end(), {v[0] + d[0], v[1] + d[1], z * v[2] + d[2], n[0], n[1], n[2]});
        }
    }
}

// Vertices A B C C B D give `unicos` A B C D and `indices` 0 1 2 2 1 3. `lista` must not be the
// same vector as `unicos`, which is cleared before `lista` is read.
void IndexarVertices(const std::vector<float>& lista, int floats, std::vector<float>& unicos,
                     std::vector<unsigned>& indices)
{
    unicos.clear();
    indices.clear();
    if (floats < 1)
        return;
    const size_t n = lista.size() / size_t(floats);
    indices.reserve(n);
    // Vertices are compared by their bits: equal bits shade and rasterise alike.
    struct Hash {
        const std::vector<float>* datos;
        int floats;
        size_t operator()(size_t i) const
        {
            size_t h = 1469598103934665603ull;
            const unsigned char* b = reinterpret_cast<const unsigned char*>(datos->data() + i * size_t(floats));
            // Working on bytes keeps 0.0 and -0.0 as separate vertices, though they compare equal
            // as floats.
            for (size_t k = 0; k < size_t(floats) * sizeof(float); ++k)
                h = (h ^ b[k]) * 1099511628211ull;
            return h;
        }
    };
    struct Igual {
        const std::vector<float>* datos;
        int floats;
        bool operator()(size_t i, size_t j) const
        {
            return std::memcmp(datos->data() + i * size_t(floats), datos->data() + j * size_t(floats),
                               size_t(floats) * sizeof(float)) == 0;
        }
    };
    // The map's keys are vertex positions in `lista`; hashing and equality look the floats up
    // there, so no vertex is copied into the map.
    std::unordered_map<size_t, unsigned, Hash, Igual> vistos(n, Hash{&lista, floats}, Igual{&lista, floats});
    for (size_t i = 0; i < n; ++i) {
        // The number offered is the one the vertex would get if new. When an equal vertex is
        // already present, emplace changes nothing and returns the earlier number.
        const auto r = vistos.emplace(i, unsigned(unicos.size() / size_t(floats)));
        if (r.second)
            unicos.insert(unicos.end(), lista.begin() + long(i) * floats, lista.begin() + long(i + 1) * floats);
        indices.push_back(r.first->second);
    }
}

// The colour is not reset here, so a primitive starts with the last one set, even by an earlier
// primitive.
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

namespace {

// The draw a primitive joins: lines of any kind join GL_LINES.
unsigned ModoLote(unsigned modo)
{
    return modo == GL_LINE_STRIP || modo == GL_LINE_LOOP ? unsigned(GL_LINES) : modo;
}

// These modes read independent groups of one, two or three indices, so lists can be put end to
// end. Joined strips or fans would be linked by extra triangles.
bool Unible(unsigned modo)
{
    return modo == GL_POINTS || modo == GL_LINES || modo == GL_TRIANGLES;
}

} // namespace

void LotesTrazo(const std::vector<unsigned>& modos, const std::vector<int>& primeros,
                const std::vector<int>& cuentas, std::vector<unsigned>& indices, std::vector<LoteTrazo>& lotes)
{
    indices.clear();
    lotes.clear();
    // Lists of unequal length are read only as far as the shortest.
    const size_t n = std::min(modos.size(), std::min(primeros.size(), cuentas.size()));
    for (size_t i = 0; i < n; ++i) {
        const unsigned modo = ModoLote(modos[i]);
        const unsigned p = unsigned(primeros[i]);
        const int c = cuentas[i];
        const size_t antes = indices.size();
        switch (modos[i]) {
        case GL_LINES:
            // A leftover odd vertex is left out; kept, it would shift the pairs of every line
            // primitive joined after it.
            for (int k = 0; k + 1 < c; k += 2)
                indices.insert(indices.end(), {p + unsigned(k), p + unsigned(k) + 1});
            break;
        case GL_LINE_STRIP:
        case GL_LINE_LOOP:
            // Four vertices from 10 give 10-11, 11-12, 12-13, and a loop adds 13-10. The c >= 2
            // test keeps a one-vertex loop from producing a segment.
            for (int k = 0; k + 1 < c; ++k)
                indices.insert(indices.end(), {p + unsigned(k), p + unsigned(k) + 1});
            if (modos[i] == GL_LINE_LOOP && c >= 2)
                indices.insert(indices.end(), {p + unsigned(c) - 1, p});
            break;
        case GL_TRIANGLES:
            // Only starts at multiples of 3 with two vertices after them count: 7 vertices give
            // triangles at 0 and 3.
            for (int k = 0; k + 2 < c; ++k)
                if (k % 3 == 0)
                    indices.insert(indices.end(), {p + unsigned(k), p + unsigned(k) + 1, p + unsigned(k) + 2});
            break;
        default:
            for (int k = 0; k < c; ++k)
                indices.push_back(p + unsigned(k));
            break;
        }
        const int agregados = int(indices.size() - antes);
        if (agregados == 0)
            continue;
        // Joining needs only a larger count, because the last draw's indices end exactly where the
        // new ones begin; dropped primitives added none in between.
        if (!lotes.empty() && lotes.back().modo == modo && Unible(modo))
            lotes.back().cuenta += agregados;
        else
            lotes.push_back({modo, int(antes), agregados});
    }
}

// Different primitives may share a print, so MismoDibujo has to confirm a match. The colour and
// normal left current enter neither of them.
uint64_t PrimitivaGrabada::Huella() const
{
    // Word by word: the data runs to tens of thousands of floats.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ (uint64_t(modo) << 8) ^ (con_color ? 1u : 0u) ^ (con_normal ? 2u : 0u);
    auto mezclar = [&h](uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    };
    mezclar(uint64_t(ctd_vertices));
    const size_t n = datos.size();
    const unsigned char* b = reinterpret_cast<const unsigned char*>(datos.data());
    size_t i = 0;
    // Two floats are mixed per step and an odd last one alone: 7 floats take three pairs and one
    // single. memcpy reads them without alignment or aliasing trouble.
    for (; i + 2 <= n; i += 2) {
        uint64_t v;
        std::memcpy(&v, b + i * sizeof(float), sizeof v);
        mezclar(v);
    }
    if (i < n) {
        uint32_t v;
        std::memcpy(&v, b + i * sizeof(float), sizeof v);
        mezclar(v);
    }
    return h ^ (h >> 29);
}

bool PrimitivaGrabada::MismoDibujo(const PrimitivaGrabada& o) const
{
    // The sizes are compared before memcmp, which would otherwise read past the shorter array. The
    // empty case skips it because data() may then be null.
    return modo == o.modo && con_color == o.con_color && con_normal == o.con_normal &&
           ctd_vertices == o.ctd_vertices && datos.size() == o.datos.size() &&
           (datos.empty() || std::memcmp(datos.data(), o.datos.data(), datos.size() * sizeof(float)) == 0);
}

void GrabadorPrimitiva::Comenzar(unsigned modo)
{
    abierta = true;
    posiciones.clear();
    colores.clear();
    normales.clear();
    // The packed array keeps its memory from one primitive to the next.
    std::vector<float> datos = std::move(primitiva.datos);
    // Clears con_color and con_normal, so the next Color or Normal counts as the first of this
    // primitive.
    primitiva = PrimitivaGrabada();
    primitiva.datos = std::move(datos);
    primitiva.modo = modo;
}

// Fills in the values of vertices given before the attribute was first set: three vertices before
// the first colour put 12 floats in `valores`. With no earlier vertices, `actual` is not called.
void GrabadorPrimitiva::Primero(bool& fijado, std::vector<float>& valores, int n,
                                const std::function<void(float*)>& actual)
{
    if (fijado)
        return;
    fijado = true;
    const size_t previos = posiciones.size() / 3;
    if (previos == 0)
        return;
    float a[4] = {};
    actual(a);
    for (size_t i = 0; i < previos; ++i)
        valores.insert(valores.end(), a, a + n);
}

void GrabadorPrimitiva::Color(const float c[4], const std::function<void(float*)>& actual)
{
    Primero(primitiva.con_color, colores, 4, actual);
    std::copy(c, c + 4, color);
}

void GrabadorPrimitiva::Normal(const float n[3], const std::function<void(float*)>& actual)
{
    Primero(primitiva.con_normal, normales, 3, actual);
    std::copy(n, n + 3, normal);
}

void GrabadorPrimitiva::Vertice(float x, float y, float z)
{
    if (!abierta)
        return;
    posiciones.insert(posiciones.end(), {x, y, z});
    // Once an attribute is set, its list grows with each vertex. Together with the filling done by
    // Primero, this keeps it as long as the position list, which Terminar relies on.
    if (primitiva.con_color)
        colores.insert(colores.end(), color, color + 4);
    if (primitiva.con_normal)
        normales.insert(normales.end(), normal, normal + 3);
}

// Interleaves the separate lists, since the layout is known only once the primitive is complete. A
// colour without a normal gives 7 floats per vertex; a normal without a colour gives 6, with the
// normal at float 3.
const PrimitivaGrabada& GrabadorPrimitiva::Terminar()
{
    abierta = false;
    PrimitivaGrabada& p = primitiva;
    p.ctd_vertices = int(posiciones.size() / 3);
    // Meaningful only when con_color or con_normal is set; otherwise these hold values from an
    // earlier primitive or the initial zeros.
    std::copy(color, color + 4, p.color);
    std::copy(normal, normal + 3, p.normal);
    p.datos.clear();
    p.datos.reserve(size_t(p.ctd_vertices) * size_t(p.Floats()));
    for (int i = 0; i < p.ctd_vertices; ++i) {
        p.datos.insert(p.datos.end(), posiciones.begin() + 3 * i, posiciones.begin() + 3 * i + 3);
        if (p.con_color)
            p.datos.insert(p.datos.end(), colores.begin() + 4 * i, colores.begin() + 4 * i + 4);
        if (p.con_normal)
            p.datos.insert(p.datos.end(), normales.begin() + 3 * i, normales.begin() + 3 * i + 3);
    }
    return p;
}
