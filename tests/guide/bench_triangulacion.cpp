// Surface extraction of a guide-sized shell: a 256 × 256 × 100 volume holding a U-shaped cap,
// 8 voxels thick, over a parabolic arch, with four vertical holes through it. The guide's own
// surface (pieces, level set, mesh, smoothing, check) is timed beside a plain marching
// extraction over the Kuhn split of each cell into six tetrahedra (tetraedros_referencia.h),
// with its check. Fails when the surface fails its check or a mesh is empty.
//
//   bench_triangulacion --volumen FILE S F C MM --stl OUT
// runs the same surface on a raw byte volume (S slices of F rows of C columns, material where
// the byte is not 0, voxels of MM millimetres) and writes OUT through the program's STL writer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QFile>

#include "guide/chequeo_malla.h"
#include "guide/exportar_stl.h"
#include "guide/superficie_guia.h"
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

// The option: the surface of a raw volume into an STL file. 0 when written and the check passed.
int Volumen(int argc, char** argv)
{
    if (argc != 9 || std::string(argv[7]) != "--stl") {
        std::fprintf(stderr, "use: %s --volumen FILE S F C MM --stl OUT\n", argv[0]);
        return 2;
    }
    const int s = std::atoi(argv[3]), f = std::atoi(argv[4]), c = std::atoi(argv[5]);
    const float mm = float(std::atof(argv[6]));
    if (s < 1 || f < 1 || c < 1 || !(mm > 0)) {
        std::fprintf(stderr, "bad counts or voxel size\n");
        return 2;
    }
    QFile archivo(QString::fromLocal8Bit(argv[2]));
    if (!archivo.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    const QByteArray bytes = archivo.readAll();
    const std::size_t n = std::size_t(s) * std::size_t(f) * std::size_t(c);
    if (std::size_t(bytes.size()) != n) {
        std::fprintf(stderr, "%s holds %lld bytes, not %zu\n", argv[2], (long long)bytes.size(), n);
        return 2;
    }
    EntradaSuperficieGuia e;
    e.volumen = reinterpret_cast<const uint8_t*>(bytes.constData());
    e.rodajas = s;
    e.filas = f;
    e.columnas = c;
    e.umbral = 1;
    ResultadoSuperficieGuia r;
    const auto t0 = std::chrono::steady_clock::now();
    const FalloSuperficieGuia fallo = ConstruirSuperficieGuia(e, r);
    const double ms = Ms(t0);
    std::printf("%s", r.log.constData());
    if (fallo != FalloSuperficieGuia::Ninguno) {
        std::fprintf(stderr, "no surface\n");
        return 1;
    }
    EntradaSTL stl;
    stl.superficie = &r.malla;
    stl.tamano_voxel_mm = mm;
    stl.cabecera = "solid bench_triangulacion";
    if (!GrabarArchivoSTL(QByteArray(argv[8]), stl)) {
        std::fprintf(stderr, "cannot write %s\n", argv[8]);
        return 1;
    }
    std::printf("surface: %.1f ms, %d triangles, %d pieces, %d cavities, adaptivity %.1f, %s\n", ms,
                r.malla.CtdTriangulos(), r.piezas, r.cavidades, r.adaptividad, r.chequeo.Valida() ? "valid" : "INVALID");
    return r.chequeo.Valida() ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--volumen")
        return Volumen(argc, argv);
    // A reduced volume for the test suite (DV_BENCH_HUMO set, or "--smoke").
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    if (humo) {
        F = C = 96;
        S = 40;
    }
    const std::vector<uint8_t> casquete = Casquete();

    // The guide's surface, whole.
    auto t0 = std::chrono::steady_clock::now();
    EntradaSuperficieGuia e;
    e.volumen = casquete.data();
    e.rodajas = S;
    e.filas = F;
    e.columnas = C;
    e.umbral = 127;
    ResultadoSuperficieGuia r;
    const bool ok = ConstruirSuperficieGuia(e, r) == FalloSuperficieGuia::Ninguno;
    const double ms_superficie = Ms(t0);

    // The reference.
    t0 = std::chrono::steady_clock::now();
    const std::vector<TrianguloRed> mt = TetraedrosReferencia(casquete, S, F, C);
    const ChequeoMalla cr = ChequearMalla(mt.data(), int(mt.size()));
    const double ms_ref = Ms(t0);

    const ChequeoMalla& cs = r.chequeo;
    long long voxeles = 0;
    for (uint8_t v : casquete)
        voxeles += v != 0;
    std::printf("BENCH surface of a %dx%dx%d U-shaped cap with four holes: %.1f ms; "
                "plain marching tetrahedra: %.1f ms; ratio %.3f\n",
                C, F, S, ms_superficie, ms_ref, ms_superficie / std::max(ms_ref, 1e-9));
    std::printf("BENCH triangles: %d triangles; plain marching tetrahedra: %d triangles; ratio %.3f\n",
                r.malla.CtdTriangulos(), int(mt.size()), double(r.malla.CtdTriangulos()) / std::max<double>(1, double(mt.size())));
    std::printf("BENCH Euler characteristic: %d; plain marching tetrahedra: %d; ratio %.3f\n", cs.euler, cr.euler,
                cr.euler ? double(cs.euler) / cr.euler : 0.0);
    std::printf("BENCH open edges: %d edges; plain marching tetrahedra: %d edges; ratio %.3f\n",
                cs.aristas_abiertas, cr.aristas_abiertas, double(cs.aristas_abiertas) / std::max(1, cr.aristas_abiertas));
    std::printf("BENCH enclosed volume: %.0f voxels; the cap's voxels: %lld voxels; ratio %.3f\n", cs.volumen,
                voxeles, cs.volumen / std::max(1.0, double(voxeles)));
    std::printf("surface check: %s\nreference check: %s\n", cs.Texto().c_str(), cr.Texto().c_str());
    return ok && cs.Valida() && !mt.empty() ? 0 : 1;
}
