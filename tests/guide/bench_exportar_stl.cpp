// The guide's STL file near the surface's capacity: about 509,000 triangles of shared vertices
// between voxels, written into a sink that only counts, timed beside formatting
// the same numbers alone ("%e" of each facet's normal and nine coordinates, no look-ups, no
// text around them). A further line gives the write to a real file through the temporary file.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guide/exportar_stl.h"
#include "mediana_bench.h"

namespace {

class SumideroCuenta : public SumideroBytes
{
public:
    bool Escribir(const char* datos, std::size_t n) override
    {
        bytes += n;
        ultimo = n ? datos[n - 1] : ultimo;
        return true;
    }
    std::size_t bytes = 0;
    char ultimo = 0;
};

struct Escena
{
    SuperficieGuia malla;
    std::vector<float> numeros;   // 12 per facet, as written
};

// `capas` slices of a grid of filas x columnas quads, two triangles each, over shared vertices
// moved off the lattice.
Escena Armar(int capas, int filas, int columnas, float mm)
{
    Escena e;
    const auto indice = [&](int s, int r, int c) { return int32_t((s * (filas + 1) + r) * (columnas + 1) + c); };
    for (int s = 0; s < capas; ++s)
        for (int r = 0; r <= filas; ++r)
            for (int c = 0; c <= columnas; ++c)
                e.malla.vertices.push_back({c + 2 + 0.01f * float((r * 7 + c * 3) % 13) - 0.06f,
                                            r + 2 + 0.01f * float((r * 7 + c * 3 + 1) % 13) - 0.06f,
                                            2.0f * s + 2 + 0.01f * float((r * 7 + c * 3 + 2) % 13) - 0.06f});
    for (int s = 0; s < capas; ++s)
        for (int r = 0; r < filas; ++r)
            for (int c = 0; c < columnas; ++c) {
                const int32_t a = indice(s, r, c), b = indice(s, r, c + 1), d = indice(s, r + 1, c),
                              f = indice(s, r + 1, c + 1);
                e.malla.triangulos.push_back({a, b, d});
                e.malla.triangulos.push_back({b, f, d});
            }
    for (const auto& t : e.malla.triangulos) {
        float q[3][3];
        for (int k = 0; k < 3; ++k)
            for (int x = 0; x < 3; ++x)
                q[k][x] = e.malla.vertices[size_t(t[size_t(k)])][size_t(x)] * mm;
        const float u[3] = {q[1][0] - q[0][0], q[1][1] - q[0][1], q[1][2] - q[0][2]};
        const float v[3] = {q[2][0] - q[0][0], q[2][1] - q[0][1], q[2][2] - q[0][2]};
        float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& x : n)
            e.numeros.push_back(l > 0 ? x / l : 0.0f);
        for (const auto& p : q)
            e.numeros.insert(e.numeros.end(), p, p + 3);
    }
    return e;
}

// The reference: the same numbers through "%e" into the same blocks, nothing else.
std::size_t FormatearSolo(const std::vector<float>& numeros, SumideroBytes& s)
{
    static char buf[1 << 16];
    std::size_t n = 0, total = 0;
    for (const float x : numeros) {
        if (sizeof buf - n < 32) {
            s.Escribir(buf, n);
            total += n;
            n = 0;
        }
        const auto r = std::to_chars(buf + n, buf + sizeof buf, double(x), std::chars_format::scientific, 6);
        n = size_t(r.ptr - buf);
        buf[n++] = ' ';
    }
    s.Escribir(buf, n);
    return total + n;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reduced mesh for the test suite (DV_BENCH_HUMO set, or "--smoke").
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    const float mm = 0.3f;
    Escena e = humo ? Armar(1, 100, 80, mm) : Armar(8, 199, 160, mm);
    const int T = int(e.malla.triangulos.size());

    EntradaSTL en;
    en.superficie = &e.malla;
    en.tamano_voxel_mm = mm;
    en.cabecera = "solid STL created by Dentivox";

    const int veces = humo ? 1 : 3;
    bool ok = true;
    SumideroCuenta escrito;
    const double ms_stl = MedianaMs(veces, [&] {
        SumideroCuenta s;
        ResultadoSTL r;
        ok = EscribirSTL(en, s, nullptr, &r) && ok && r.facetas_guia == T;
        escrito = s;
    });
    std::size_t solo = 0;
    const double ms_solo = MedianaMs(veces, [&] {
        SumideroCuenta s;
        solo = FormatearSolo(e.numeros, s);
    });
    QTemporaryDir dir;
    const QByteArray ruta = QFile::encodeName(dir.path()) + "/guia_quirurgica.stl";
    const double ms_archivo = MedianaMs(1, [&] { ok = GrabarArchivoSTL(ruta, en) && ok; });

    std::printf("BENCH guide STL, %d triangles, %zu vertices: %.1f ms; "
                "formatting the same numbers alone: %.1f ms; ratio %.3f\n",
                T, e.malla.vertices.size(), ms_stl, ms_solo, ms_stl / std::max(ms_solo, 1e-9));
    std::printf("guide STL: %zu bytes (numbers alone %zu bytes); to a file through the temporary file: %.1f ms\n",
                escrito.bytes, solo, ms_archivo);
    return ok && escrito.ultimo == '\n' ? 0 : 1;
}
