#pragma once

// World point of a fractional voxel (column, row, slice) of a volume of nc × nf × ns voxels:
// VoxelAMundo is affine in the index, so four whole voxels fix it.

#include <array>

#include "views/conversiones_vista.h"

inline std::array<double, 3> MundoDeVoxel(const MarcoVoxelMundo& m, const double v[3], int nc, int nf, int ns)
{
    const int o[3] = {0, 0, 0};
    float w0[3];
    VoxelAMundo(m, o, nc, nf, ns, w0);
    std::array<double, 3> r = {w0[0], w0[1], w0[2]};
    for (int e = 0; e < 3; ++e) {
        int u[3] = {0, 0, 0};
        u[e] = 1;
        float we[3];
        VoxelAMundo(m, u, nc, nf, ns, we);
        for (int k = 0; k < 3; ++k)
            r[std::size_t(k)] += v[e] * (static_cast<double>(we[k]) - w0[k]);
    }
    return r;
}
