#include "tools/extremo_implante.h"

#include "views/objetos_vista.h"

void ExtremoImplante(const float* vertices, int ctd_vertices, char maxilar, float centro[3], float* altura)
{
    centro[0] = centro[1] = centro[2] = 0.0f;
    if (!vertices || ctd_vertices <= 0) {
        *altura = -2000000.0f;
        return;
    }
    float zmin = 1000000.0f, zmax = -1000000.0f;
    for (int i = 0; i < ctd_vertices; ++i) {
        const float z = vertices[3 * i + 2];
        if (z < zmin)
            zmin = z;
        if (z > zmax)
            zmax = z;
    }
    *altura = zmax - zmin;
    // The same end as an abutment's base: the mean of the vertices at the extreme z.
    BasePilar(vertices, ctd_vertices, maxilar == 'I', centro);
}
