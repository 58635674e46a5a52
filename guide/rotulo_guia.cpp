/*
 * Places the label's digit glyphs on the label plane and converts their vertices for the guide's
 * mesh. CalcularVerticesRotulo checks scale and plane, counts the vertices, reserves room, and
 * then appends them in box coordinates. VerticesRotuloGuia wraps it and rescales just the appended
 * vertices to voxel units.
 */
#include "guide/rotulo_guia.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "views/matrices_vista.h"
#include "views/objetos_vista.h"

void MundoACoordenadasCaja(const MarcoVoxelMundo& marco, const float p[3], float t[3])
{
    // A copy, so that clearing the scene centre leaves the caller's frame alone.
    MarcoVoxelMundo m = marco;
    std::fill(m.centro_escena, m.centro_escena + 3, 0.0f);
    float q[3];
    MundoACaja(m, p, q);
    NormalizarEnCaja(m.caja_volumen, q, t);
}

void CajaACoordenadasGuia(const float t[3], int columnas, int filas, int rodajas, float out[3])
{
    const int n[3] = {columnas, filas, rodajas};
    // Each axis depends on its own input alone, so `out` may be the same array as `t`, as
    // VerticesRotuloGuia passes it.
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(FraccionAIndice(t[e], n[e]));
}

ResultadoRotulo CalcularVerticesRotulo(const EntradaRotulo& e, std::vector<std::array<float, 3>>* vertices,
                                       QByteArray* aviso)
{
    const float f = e.escala_rotulo * e.escala_mm;
    // The product is tested too: two finite factors can overflow, and `escala_mm` may be zero or
    // negative.
    if (!(std::isfinite(e.escala_rotulo) && e.escala_rotulo > 0.0f && std::isfinite(f) && f > 0.0f)) {
        *aviso = "guia_quirurgica.stl: escala del rotulo invalida; la guia se graba sin rotulo\n";
        return ResultadoRotulo::EscalaInvalida;
    }
    float marco_rotulo[3][3];
    MarcoDigitos marco;
    if (!MarcoRotulo(e.plano, marco_rotulo) || !CalcularMarcoDigitos(marco_rotulo, &marco)) {
        *aviso = "guia_quirurgica.stl: los puntos del rotulo no definen un plano; la guia se graba sin rotulo\n";
        return ResultadoRotulo::PlanoInvalido;
    }

    // Glyph vertex counts, whole triangles only.
    int ctd[4] = {};
    std::size_t total = 0;
    for (int k = 0; k < 4 && e.rotulo && e.rotulo[k] != '\0'; ++k) {
        const char d = e.rotulo[k];
        if (d < '0' || d > '9' || !e.vertices_digitos || !e.ctd_vertices_digitos)
            continue;
        // Clamped to the glyph array's size, then cut to whole triangles: 100 vertices become 99.
        ctd[k] = std::clamp(e.ctd_vertices_digitos[d - '0'], 0, MAX_VERTICES_DIGITO) / 3 * 3;
        total += std::size_t(ctd[k]);
    }
    const std::size_t inicio = vertices->size();
    try {
        // Reserving everything first means the push_back calls below need no allocation, so
        // running out of memory leaves the list as it was.
        vertices->reserve(inicio + total);
    } catch (const std::bad_alloc&) {
        *aviso = "vertices = (float *) malloc(ctd_vertices * 3 * sizeof(float));\n";
        return ResultadoRotulo::SinMemoria;
    }

    const float origen[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        // Also keeps the loop from reading past a short label or through null glyph tables, whose
        // counts stayed 0.
        if (ctd[k] == 0)
            continue;
        const float(*glifo)[3] = e.vertices_digitos[e.rotulo[k] - '0'];
        for (int i = 0; i < ctd[k]; ++i) {
            float p[3];
            PuntoGlifo(marco, f, k, glifo[i], origen, p);
            for (int c = 0; c < 3; ++c)
                p[c] -= HUNDIMIENTO_ROTULO * marco.n[c];
            std::array<float, 3> t;
            MundoACoordenadasCaja(e.marco, p, t.data());
            vertices->push_back(t);
        }
    }
    // A label without digits also ends here, with nothing appended.
    return ResultadoRotulo::Colocado;
}

ResultadoRotulo VerticesRotuloGuia(const EntradaRotulo& e, std::vector<std::array<float, 3>>* vertices,
                                   QByteArray* aviso)
{
    if (e.columnas < 1 || e.filas < 1 || e.rodajas < 1) {
        *aviso = "guia_quirurgica.stl: sin volumen de la guia; la guia se graba sin rotulo\n";
        return ResultadoRotulo::SinVolumen;
    }
    const std::size_t inicio = vertices->size();
    const ResultadoRotulo r = CalcularVerticesRotulo(e, vertices, aviso);
    // Starts after the vertices the caller already had; after a failure it has nothing to convert.
    for (std::size_t i = inicio; i < vertices->size(); ++i) {
        std::array<float, 3>& v = (*vertices)[i];
        CajaACoordenadasGuia(v.data(), e.columnas, e.filas, e.rodajas, v.data());
    }
    return r;
}
