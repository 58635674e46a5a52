#pragma once

// An STL text read back as a slicer reads it.
#include <QByteArray>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "guide/malla_superficie.h"
#include "tools/modelos_stl.h"

// The first `facetas` facets of an STL text as a surface, vertices welded where they are
// written identically: what a printer's slicer sees. Empty when the text breaks the grammar.
inline SuperficieGuia SuperficieDeSTL(const QByteArray& b, int facetas)
{
    PasadaSTL cuenta;
    if (!RecorrerSTL(b.constData(), b.size(), &cuenta))
        return {};
    std::vector<float> v(std::size_t(cuenta.ctd_vertices) * 3);
    PasadaSTL p;
    p.vertice = v.data();
    p.capacidad = cuenta.ctd_vertices;
    if (!RecorrerSTL(b.constData(), b.size(), &p))
        return {};
    SuperficieGuia s;
    std::map<std::array<float, 3>, int32_t> indice;
    const int n = std::min(facetas, cuenta.ctd_vertices / 3);
    for (int t = 0; t < n; ++t) {
        std::array<int32_t, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            const float* q = &v[std::size_t(3 * (3 * t + k))];
            const std::array<float, 3> clave{{q[0], q[1], q[2]}};
            auto it = indice.find(clave);
            if (it == indice.end()) {
                it = indice.emplace(clave, int32_t(s.vertices.size())).first;
                s.vertices.push_back(clave);
            }
            tri[std::size_t(k)] = it->second;
        }
        s.triangulos.push_back(tri);
    }
    return s;
}
