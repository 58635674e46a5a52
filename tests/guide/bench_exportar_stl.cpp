// The guide's STL file at the mesh's capacity: 512,000 lattice triangles with a full smoothing
// table and 180,000 wall points, written into a sink that only counts, timed beside formatting
// the same numbers alone ("%e" of each facet's normal and nine coordinates, no look-ups, no
// text around them). A further line gives the write to a real file through the temporary file.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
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
    Triangulador malla;
    std::vector<NodoSuavizado> tabla;
    std::vector<std::array<int, 3>> voxeles;
    std::vector<std::array<float, 3>> puntos;
    std::vector<float> numeros;   // 12 per facet, as written
};

// `capas` slices of a grid of filas x columnas lattice quads, two triangles each; a node for
// every vertex; `bordes` vertices on the wall list in shuffled order.
Escena Armar(int capas, int filas, int columnas, int bordes, float mm)
{
    Escena e;
    for (int s = 0; s < capas; ++s)
        for (int r = 0; r < filas; ++r)
            for (int c = 0; c < columnas; ++c) {
                const PuntoRed a{{int16_t(2 * s + 2), int16_t(r + 2), int16_t(c + 2)}};
                const PuntoRed b{{a[0], a[1], int16_t(a[2] + 1)}};
                const PuntoRed d{{a[0], int16_t(a[1] + 1), a[2]}};
                const PuntoRed f{{a[0], int16_t(a[1] + 1), int16_t(a[2] + 1)}};
                e.malla.triangulos.push_back({a, b, d});
                e.malla.triangulos.push_back({b, f, d});
                e.malla.normales.push_back({1, 0, 0});
                e.malla.normales.push_back({1, 0, 0});
            }
    std::vector<std::array<int, 3>> vertices;
    for (int s = 0; s < capas; ++s)
        for (int r = 0; r <= filas; ++r)
            for (int c = 0; c <= columnas; ++c) {
                NodoSuavizado n;
                n.voxel[0] = int16_t(2 * s + 2);
                n.voxel[1] = int16_t(r + 2);
                n.voxel[2] = int16_t(c + 2);
                for (int k = 0; k < 3; ++k)
                    n.suavizado[k] = n.voxel[k] + 0.01f * float((r * 7 + c * 3 + k) % 13) - 0.06f;
                e.tabla.push_back(n);
                vertices.push_back({n.voxel[0], n.voxel[1], n.voxel[2]});
            }
    std::mt19937 azar(7);
    std::shuffle(vertices.begin(), vertices.end(), azar);
    vertices.resize(size_t(std::min<int>(bordes, int(vertices.size()))));
    for (const auto& v : vertices) {
        e.voxeles.push_back(v);
        e.puntos.push_back({v[0] + 0.3f, v[1] - 0.2f, v[2] + 0.1f});
    }

    // The numbers as written, for the reference.
    std::vector<int> borde_de(e.tabla.size(), -1);
    const auto indice = [&](const PuntoRed& p) {
        const int s = (p[0] - 2) / 2, r = p[1] - 2, c = p[2] - 2;
        return (size_t(s) * (filas + 1) + r) * (columnas + 1) + c;
    };
    for (size_t i = 0; i < e.voxeles.size(); ++i) {
        const PuntoRed p{{int16_t(e.voxeles[i][0]), int16_t(e.voxeles[i][1]), int16_t(e.voxeles[i][2])}};
        borde_de[indice(p)] = int(i);
    }
    for (const TrianguloRed& t : e.malla.triangulos) {
        float q[3][3];
        for (int k = 0; k < 3; ++k) {
            const PuntoRed& p = t[size_t(2 - k)];
            const size_t i = indice(p);
            const float* z = borde_de[i] >= 0 ? e.puntos[size_t(borde_de[i])].data() : e.tabla[i].suavizado;
            q[k][0] = z[2] * mm;
            q[k][1] = z[1] * mm;
            q[k][2] = z[0] * mm;
        }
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
    Escena e = humo ? Armar(1, 100, 80, 5000, mm) : Armar(8, 200, 160, 180000, mm);
    const int T = int(e.malla.triangulos.size());

    EntradaSTL en;
    en.malla = &e.malla;
    en.ctd_triangulos = T;
    en.suavizar = true;
    en.tabla_suavizado = e.tabla.data();
    en.ctd_suavizado = int(e.tabla.size());
    en.voxeles_borde = e.voxeles.data();
    en.puntos_borde = e.puntos.data();
    en.ctd_borde = int(e.voxeles.size());
    en.tamano_voxel_mm = mm;
    en.cabecera = "solid STL created by Dentivox";

    const int veces = humo ? 1 : 3;
    bool ok = true;
    SumideroCuenta escrito;
    const double ms_stl = MedianaMs(veces, [&] {
        SumideroCuenta s;
        ResultadoSTL r;
        ok = EscribirSTL(en, s, nullptr, &r) && ok && r.facetas_guia == T && r.sin_nodo == 0;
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

    std::printf("BENCH guide STL, %d triangles, %zu smoothing nodes, %zu wall points: %.1f ms; "
                "formatting the same numbers alone: %.1f ms; ratio %.3f\n",
                T, e.tabla.size(), e.voxeles.size(), ms_stl, ms_solo, ms_stl / std::max(ms_solo, 1e-9));
    std::printf("guide STL: %zu bytes (numbers alone %zu bytes); to a file through the temporary file: %.1f ms\n",
                escrito.bytes, solo, ms_archivo);
    return ok && escrito.ultimo == '\n' ? 0 : 1;
}
