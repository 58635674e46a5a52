// The guide built from the boundary on an element of the size of a real project: 256 × 256 ×
// 100 voxels of 0.3 mm, a lower arch of crowns wider than their necks (undercuts), a closed
// boundary around it and a 3 mm guide (10 voxels). The whole run (preparation, undercut walk,
// shell, surface and smoothing) is timed beside a plain extraction of the same shell: the
// shell's air voxels by a direct distance test to the element over a cube of offsets, with no
// boundary. That reference is another way to the shell, measured in the same run, not a bound
// on the guide's cost: the ratio compares the whole build with it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arco_prueba.h"
#include "guide/guia_limites.h"
#include "guide/chequeo_malla.h"
#include "mediana_bench.h"

namespace {

int S = 100, F = 256, C = 256;
const int kGrosor = 10;

size_t Ind(int k, int j, int i)
{
    return (size_t(k) * F + j) * C + i;
}

struct Escena {
    DatosPoligonal arco;
    std::vector<uint8_t> elemento;
    EntradaGuiaLimites en;
};

// World point (x, y) of the arch at parameter x, and the voxel (column, row, slice) of a world
// point through the frame's own conversion.
float ArcoY(float x)
{
    return -0.5f + 0.9f * x * x;
}

void Voxel(const MarcoVoxelMundo& m, float x, float y, float z, int v[3])
{
    const float p[3] = {x, y, z};
    MundoAIndiceVoxel(m, p, v, C, F, S);
}

Escena Armar()
{
    Escena e;
    MarcoVoxelMundo& m = e.en.limites.marco;
    const float D = float(std::max({S, F, C}));
    const float caja[6] = {-C / D, -F / D, -S / D, C / D, F / D, S / D};
    std::copy(caja, caja + 6, m.caja_volumen);
    e.en.limites.marco.escala_mm = 2.0f / (D * 0.3f);

    QList<QPointF> puntos;
    for (float x = -0.8f; x <= 0.801f; x += 0.1f)
        puntos << QPointF(x, ArcoY(x));
    e.arco = ArcoPrueba(puntos, true);
    e.en.limites.arco = &e.arco;

    // The element: a ridge around the arch, necks of radius 9 voxels up to slice 55, crowns of
    // radius 13 from slice 55 to 70: every crown overhangs its neck.
    e.elemento.assign(size_t(S) * F * C, 0);
    std::vector<float> plano(size_t(F) * C);
    for (int j = 0; j < F; ++j)
        for (int i = 0; i < C; ++i) {
            const int v[3] = {i, j, 0};
            float p[3];
            VoxelAMundo(m, v, C, F, S, p);
            float d2 = 1e9f;
            for (float x = -0.85f; x <= 0.85f; x += 0.002f)
                d2 = std::min(d2, (p[0] - x) * (p[0] - x) + (p[1] - ArcoY(x)) * (p[1] - ArcoY(x)));
            plano[size_t(j) * C + i] = std::sqrt(d2) * D / 2;   // voxels
        }
    for (int k = 0; k <= 70; ++k)
        for (int j = 0; j < F; ++j)
            for (int i = 0; i < C; ++i)
                if (plano[size_t(j) * C + i] <= (k < 55 ? 9.0f : 13.0f))
                    e.elemento[Ind(k, j, i)] = 200;

    e.en.rodajas = S;
    e.en.filas = F;
    e.en.columnas = C;
    e.en.umbral = 100;
    e.en.t = kGrosor;
    e.en.limites.maxilar_inferior = 'S';
    e.en.limites.semilargo_seccion = 0.25f;
    e.en.seccion.semilargo_seccion[0] = e.en.seccion.semilargo_seccion[1] = 0.25f;
    e.en.corte_axial = 0.35f;

    // The boundary: 31 marks at slice 45, 24 voxels outside the arch going right, 24 inside
    // coming back, closed on the first.
    int marcas[LIMITE_MARCAS_GUIA][3];
    int n = 0;
    const int v45[3] = {0, 0, 45};
    float p45[3];
    VoxelAMundo(m, v45, C, F, S, p45);
    const float z = p45[2];
    for (int lado : {1, -1})
        for (int q = 0; q < 15; ++q) {
            const float x = lado > 0 ? -0.7f + 0.1f * q : 0.7f - 0.1f * q;
            const float dx = 1.8f * x;   // slope of the arch
            const float nx = -dx / std::sqrt(1 + dx * dx), ny = 1 / std::sqrt(1 + dx * dx);
            const float off = lado * 24 * 2 / D;
            int v[3];
            Voxel(m, x + nx * off, ArcoY(x) + ny * off, z, v);
            std::copy(v, v + 3, marcas[n++]);
        }
    std::copy(marcas[0], marcas[0] + 3, marcas[n++]);
    FijarContornoGuia(e.en.limites, marcas, n, C, F, S);

    return e;
}

// The plain shell: every air voxel within kGrosor of a material voxel, by a full cube of
// offsets around each surface voxel of the element.
long CascaronPlano(const std::vector<uint8_t>& im, std::vector<uint8_t>& ig)
{
    long marcados = 0;
    const int t = kGrosor;
    for (int k = 1; k < S - 1; ++k)
        for (int j = 1; j < F - 1; ++j)
            for (int i = 1; i < C - 1; ++i) {
                if (im[Ind(k, j, i)] < 100)
                    continue;
                if (im[Ind(k - 1, j, i)] >= 100 && im[Ind(k + 1, j, i)] >= 100 && im[Ind(k, j - 1, i)] >= 100 &&
                    im[Ind(k, j + 1, i)] >= 100 && im[Ind(k, j, i - 1)] >= 100 && im[Ind(k, j, i + 1)] >= 100)
                    continue;
                for (int a = -t; a <= t; ++a)
                    for (int b = -t; b <= t; ++b)
                        for (int c = -t; c <= t; ++c) {
                            if (a * a + b * b + c * c > t * t)
                                continue;
                            const int ks = std::clamp(k + a, 0, S - 1), js = std::clamp(j + b, 0, F - 1),
                                      is = std::clamp(i + c, 0, C - 1);
                            const size_t x = Ind(ks, js, is);
                            if (ig[x] != 127 && im[x] < 100) {
                                ig[x] = 127;
                                ++marcados;
                            }
                        }
            }
    return marcados;
}

}  // namespace

// Marks the time the surface step starts (its progress label); `marcado` false while the build
// has not reached it.
class RelojSuperficie : public ProgresoGuia
{
public:
    void Etiqueta(int entrada) override
    {
        if (entrada == 340) {
            inicio = std::chrono::steady_clock::now();
            marcado = true;
        }
    }
    void Valor(int) override {}
    std::chrono::steady_clock::time_point inicio;
    bool marcado = false;
};

int main(int argc, char** argv)
{
    // A reduced volume for the test suite (DV_BENCH_HUMO set, or "--smoke"); three numbers give
    // the columns, rows and slices of the scene.
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    if (humo) {
        F = C = 96;
        S = 80;
    } else if (argc >= 4) {
        C = std::atoi(argv[1]);
        F = std::atoi(argv[2]);
        S = std::atoi(argv[3]);
        if (C < 32 || F < 32 || S < 32)
            return 2;
    }
    Escena e = Armar();

    ResultadoGuiaLimites r;
    bool ok = false;
    RelojSuperficie reloj;
    double ms_superficie = 0;
    const double ms_guia = MedianaMs(1, [&] {
        std::vector<uint8_t> im = e.elemento;
        e.en.im = im.data();
        r = ResultadoGuiaLimites();
        reloj.marcado = false;
        ok = GenerarGuiaDesdeLimites(e.en, r, &reloj);
        if (reloj.marcado)
            ms_superficie =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - reloj.inicio).count();
    });
    struct rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    long plano = 0;
    const double ms_plano = MedianaMs(1, [&] {
        std::vector<uint8_t> ig(e.elemento.size(), 0);
        plano = CascaronPlano(e.elemento, ig);
    });
    long guia = 0;
    for (uint8_t v : r.ig)
        guia += v != 0;

    std::printf("BENCH guide from the boundary, %dx%dx%d: %.1f ms; plain shell without boundary: %.1f ms; "
                "ratio %.3f\n",
                C, F, S, ms_guia, ms_plano, ms_guia / std::max(ms_plano, 1e-9));
    if (reloj.marcado)
        std::printf("BENCH guide surface step: %.1f ms; whole build: %.1f ms; ratio %.3f\n", ms_superficie, ms_guia,
                    ms_superficie / std::max(ms_guia, 1e-9));
    else
        std::fprintf(stderr, "the build did not reach the surface step: no time for it\n");
    std::printf("BENCH guide voxels: %ld voxels; plain shell without boundary: %ld voxels; ratio %.3f\n", guia,
                plano, double(guia) / std::max(1L, plano));
    std::printf("BENCH guide triangles: %d triangles; STL capacity: %d triangles; ratio %.3f\n",
                r.superficie.CtdTriangulos(), CTD_MAX_TRIANGULOS, double(r.superficie.CtdTriangulos()) / CTD_MAX_TRIANGULOS);
    std::printf("guide: %s, %d pieces, peak memory %ld MB; %s\n", ok ? "built" : "failed", r.piezas,
                uso.ru_maxrss / 1024, r.chequeo.Texto().c_str());
    return ok && reloj.marcado && r.chequeo.Valida() ? 0 : 1;
}
