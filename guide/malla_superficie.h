#pragma once

// The guide surface as the program keeps, draws, stores and writes it.

#include <array>
#include <cstdint>
#include <vector>

// Triangles the STL file holds, the label's included.
constexpr int CTD_MAX_TRIANGULOS = 512000;
// The label's share: four glyphs of at most MAX_VERTICES_DIGITO (tools/catalogos.h) vertices.
constexpr int CTD_MAX_TRIANGULOS_ROTULO = 4 * 1024 / 3;
constexpr int CTD_MAX_TRIANGULOS_GUIA = CTD_MAX_TRIANGULOS - CTD_MAX_TRIANGULOS_ROTULO;

// A drill channel: the axis from `a` to `b` and its radius, in voxel units (slice, row,
// column), as the carving has them, and the implant or pin it was carved for (indice -1: none).
struct CanalGuia
{
    std::array<float, 3> a{};
    std::array<float, 3> b{};
    float radio = 0;
    bool pin = false;
    int indice = -1;
};

// Vertices in voxel units of the guide volume (x column, y row, z slice); triangles index
// them, counter-clockwise seen from the side the surface faces (outward on an outer shell).
struct SuperficieGuia
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<int32_t, 3>> triangulos;

    int CtdTriangulos() const { return int(triangulos.size()); }
    bool Vacia() const { return triangulos.empty(); }
    void Vaciar()
    {
        vertices.clear();
        triangulos.clear();
    }
};

// The vertex nearest a point: vertices sorted by their unit cell, searched cell by cell.
class IndiceVertices
{
public:
    void Armar(const SuperficieGuia& s);
    // Index of the vertex of `s` (the surface the index was built on) nearest `p` (x, y, z
    // voxel units) within `radio`; -1 when none.
    int Cercano(const SuperficieGuia& s, const float p[3], float radio) const;
    bool Vacio() const { return celdas_.empty(); }
    void Vaciar() { celdas_.clear(); }

private:
    std::vector<std::pair<int64_t, int32_t>> celdas_;   // (cell key, vertex), sorted
};
