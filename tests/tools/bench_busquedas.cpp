// Time of one search under the mouse: 1,001 samples along the ray, each taken into the
// complement's frame (coupling transform and volume turns) and read in a 256^3 volume that
// holds nothing bright, against the same march read without the frame conversion.
#include <chrono>
#include <cstdio>
#include <vector>

#include "tools/seleccion.h"

namespace {

template <class F>
double MicrosegundosPorLlamada(int veces, F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < veces; ++i)
        f(i);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / veces;
}

} // namespace

int main()
{
    const int n = 256;
    std::vector<unsigned char> voxeles(size_t(n) * n * n, 10);
    const VolumenBusqueda v{voxeles.data(), n, n, n};
    MarcoVoxelMundo marco;
    const float caja[6] = {-1, -1, -1, 1, 1, 1};
    std::copy(caja, caja + 6, marco.caja_volumen);
    marco.transformacion_acople.angulos[0] = 10.0f;
    marco.transformacion_acople.angulos[2] = -5.0f;
    marco.rotacion_volumen[1] = 0.3f;
    const float centro[3] = {0.0f, 0.0f, 0.0f};
    RayoPicking r;
    QMatrix4x4 m;
    m.rotate(30.0f, 1.0f, 0.0f, 0.0f);
    CalcularRayo(m, 0.1f, -0.2f, &r);
    int encontrados = 0;
    const int veces = 2000;
    // The label search's march: every sample converted, none accepted.
    const auto nunca = [](int, int, int) { return false; };
    const double con_marco = MicrosegundosPorLlamada(veces, [&](int) {
        encontrados += BuscarCursorSuperficie(r, marco, n, n, n, nunca).encontrado;
    });
    const double sin_marco = MicrosegundosPorLlamada(veces, [&](int) {
        encontrados += BuscarCandidatoPaciente(r, v, caja, centro, 0, 0.0f, 255).encontrado;
    });
    std::printf("BENCH one 1001-sample search with the frame conversion: %.1f us; "
                "the same march without conversion: %.1f us; ratio %.2f\n",
                con_marco, sin_marco, sin_marco > 0.0 ? con_marco / sin_marco : 0.0);
    std::fflush(stdout);
    return encontrados == 0 && con_marco > 0.0 ? 0 : 1;
}
