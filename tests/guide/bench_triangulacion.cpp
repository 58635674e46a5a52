// Surface extraction of a guide-sized shell: a 256 × 256 × 100 volume holding a U-shaped cap,
// 8 voxels thick, over a parabolic arch, with four vertical holes through it. The front
// (outer layers cleared, one-side marking, seed, growth) and its mesh check are timed beside
// a plain marching extraction over the Kuhn split of each cell into six tetrahedra, written
// here, whose vertices sit on edge midpoints (kept on the doubled lattice so the same check
// applies). Fails only when a mesh is empty.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guide/chequeo_malla.h"
#include "guide/triangulador.h"
#include "tetraedros_referencia.h"

namespace {

int S = 100, F = 256, C = 256;
const int kGrosor = 8;
const float kRadio = 14.0f;   // inner radius of the cap around the arch

size_t Ind(int k, int j, int i)
{
    return (size_t(k) * F + j) * C + i;
}

// The cap: within kRadio .. kRadio + 8 of the arch (at slice altura), above that slice, with
// four vertical holes of radius 4 at arch points.
std::vector<uint8_t> Casquete()
{
    const float escala = float(C) / 256.0f;
    std::vector<std::array<float, 2>> curva;
    for (float x = 40 * escala; x <= 216 * escala; x += 0.25f)
        curva.push_back({x, 60 * escala + (x - 128 * escala) * (x - 128 * escala) / (90 * escala)});
    std::vector<float> plano(size_t(F) * C, 1e9f);
    for (int j = 0; j < F; ++j)
        for (int i = 0; i < C; ++i) {
            float d2 = 1e18f;
            for (const auto& p : curva)
                d2 = std::min(d2, (p[0] - i) * (p[0] - i) + (p[1] - j) * (p[1] - j));
            plano[size_t(j) * C + i] = std::sqrt(d2);
        }
    const float altura = S * 0.35f;
    const float agujeros[4] = {0.1f, 0.35f, 0.65f, 0.9f};
    std::vector<uint8_t> v(size_t(S) * F * C, 0);
    for (int k = 0; k < S; ++k)
        for (int j = 0; j < F; ++j)
            for (int i = 0; i < C; ++i) {
                if (k < altura)
                    continue;
                const float dp = plano[size_t(j) * C + i];
                const float d = std::sqrt(dp * dp + (k - altura) * (k - altura));
                if (d <= kRadio || d > kRadio + kGrosor)
                    continue;
                bool agujero = false;
                for (float a : agujeros) {
                    const auto& p = curva[size_t(a * (curva.size() - 1))];
                    if ((p[0] - i) * (p[0] - i) + (p[1] - j) * (p[1] - j) <= 16)
                        agujero = true;
                }
                if (!agujero)
                    v[Ind(k, j, i)] = 127;
            }
    return v;
}

double Ms(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // A reduced volume for the test suite (DV_BENCH_HUMO set, or "--smoke").
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    if (humo) {
        F = C = 96;
        S = 40;
    }
    const std::vector<uint8_t> casquete = Casquete();

    // The front.
    std::vector<uint8_t> ig = casquete, e(ig.size(), 0);
    Triangulador tri;
    auto t0 = std::chrono::steady_clock::now();
    LimpiarCapasExteriores(ig.data(), S, F, C, 2);
    tri.ctd_ptos_reconstruidos = MarcarVoxelesSuperficieUnLado(e.data(), ig.data(), 127, 255, 127, S, F, C);
    int semilla[3] = {C / 2, 0, 0};
    for (int j = 0; j < F && !semilla[1]; ++j)
        for (int k = S - 1; k >= 0; --k)
            if (e[Ind(k, j, C / 2)]) {
                semilla[1] = j;
                semilla[2] = k;
                break;
            }
    int triangulo[3][3];
    float normal[3];
    uint8_t orientacion = 0;
    int ctd_t = 0, ctd_a = 0;
    if (!BuscarTrianguloSemilla(triangulo, normal, orientacion, e.data(), S, F, C, semilla)) {
        std::printf("no seed triangle\n");
        return 1;
    }
    tri.Triangular(ctd_t, ctd_a, triangulo, normal, orientacion, e.data(), S, F, C);
    const ChequeoMalla cf = ChequearMalla(tri.triangulos.data(), ctd_t);
    const double ms_frente = Ms(t0);

    // The reference.
    t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> ref = casquete;
    LimpiarCapasExteriores(ref.data(), S, F, C, 2);
    const std::vector<TrianguloRed> mt = TetraedrosReferencia(ref, S, F, C);
    const ChequeoMalla cr = ChequearMalla(mt.data(), int(mt.size()));
    const double ms_ref = Ms(t0);

    std::printf("BENCH surface of a %dx%dx%d U-shaped cap with four holes: %.1f ms; "
                "plain marching tetrahedra: %.1f ms; ratio %.3f\n",
                C, F, S, ms_frente, ms_ref, ms_frente / std::max(ms_ref, 1e-9));
    std::printf("BENCH triangles: %d triangles; plain marching tetrahedra: %d triangles; ratio %.3f\n", ctd_t,
                int(mt.size()), double(ctd_t) / std::max<double>(1, double(mt.size())));
    std::printf("BENCH Euler characteristic: %d; plain marching tetrahedra: %d; ratio %.3f\n", cf.euler, cr.euler,
                cr.euler ? double(cf.euler) / cr.euler : 0.0);
    std::printf("BENCH open edges: %d edges; plain marching tetrahedra: %d edges; ratio %.3f\n",
                cf.aristas_abiertas, cr.aristas_abiertas,
                double(cf.aristas_abiertas) / std::max(1, cr.aristas_abiertas));
    std::printf("front check: %s\nreference check: %s\n", cf.Texto().c_str(), cr.Texto().c_str());
    return ctd_t > 0 && !mt.empty() ? 0 : 1;
}
