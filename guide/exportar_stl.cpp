#include "guide/exportar_stl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Bytes gathered in blocks before they go to the sink.
class Salida
{
public:
    explicit Salida(SumideroBytes& s) : s_(s) {}

    void Texto(const char* t, std::size_t n)
    {
        if (n > kBloque - n_)
            Vaciar();
        std::memcpy(buf_ + n_, t, n);
        n_ += n;
    }
    template <std::size_t N>
    void Texto(const char (&t)[N])
    {
        Texto(t, N - 1);
    }
    // "%e" in the "C" locale.
    void Real(float v)
    {
        if (kBloque - n_ < 32)
            Vaciar();
        const auto r = std::to_chars(buf_ + n_, buf_ + kBloque, double(v), std::chars_format::scientific, 6);
        n_ = std::size_t(r.ptr - buf_);
    }
    void Tres(const float v[3])
    {
        Real(v[0]);
        Texto(" ");
        Real(v[1]);
        Texto(" ");
        Real(v[2]);
        Texto("\n");
    }
    bool Vaciar()
    {
        if (ok_ && n_ > 0)
            ok_ = s_.Escribir(buf_, n_);
        n_ = 0;
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    static constexpr std::size_t kBloque = 1 << 16;
    SumideroBytes& s_;
    char buf_[kBloque];
    std::size_t n_ = 0;
    bool ok_ = true;
};

// The wall list's first entry of each voxel, by open addressing; built once per write.
class IndiceBordes
{
public:
    IndiceBordes(const std::array<int, 3>* voxeles, int ctd)
    {
        if (!voxeles || ctd <= 0)
            return;
        std::size_t capacidad = 16;
        while (capacidad < 2 * std::size_t(ctd))
            capacidad *= 2;
        claves_.assign(capacidad, kVacia);
        valores_.assign(capacidad, -1);
        mascara_ = capacidad - 1;
        for (int i = 0; i < ctd; ++i) {
            const std::array<int, 3>& v = voxeles[i];
            // A voxel beyond the mesh's 16-bit lattice is never a vertex.
            if (!EnRed(v[0]) || !EnRed(v[1]) || !EnRed(v[2]))
                continue;
            const uint64_t k = Clave(v[0], v[1], v[2]);
            std::size_t h = Mezcla(k) & mascara_;
            while (claves_[h] != kVacia && claves_[h] != k)
                h = (h + 1) & mascara_;
            if (claves_[h] == kVacia) {
                claves_[h] = k;
                valores_[h] = i;
            }
        }
    }
    // Index of the first listed entry of the voxel, -1 when none.
    int Buscar(int s, int r, int c) const
    {
        if (claves_.empty())
            return -1;
        const uint64_t k = Clave(s, r, c);
        for (std::size_t h = Mezcla(k) & mascara_;; h = (h + 1) & mascara_) {
            if (claves_[h] == k)
                return valores_[h];
            if (claves_[h] == kVacia)
                return -1;
        }
    }

private:
    static constexpr uint64_t kVacia = ~uint64_t(0);
    static bool EnRed(int x) { return x >= INT16_MIN && x <= INT16_MAX; }
    static uint64_t Clave(int s, int r, int c)
    {
        return (uint64_t(uint16_t(s)) << 32) | (uint64_t(uint16_t(r)) << 16) | uint64_t(uint16_t(c));
    }
    static std::size_t Mezcla(uint64_t k)
    {
        k ^= k >> 29;
        k *= 0xbf58476d1ce4e5b9ULL;
        k ^= k >> 32;
        return std::size_t(k);
    }
    std::vector<uint64_t> claves_;
    std::vector<int> valores_;
    std::size_t mascara_ = 0;
};

// Unit right-hand normal of a b c, each component below 0.01 in magnitude set to 0; 0 0 0 for a
// facet of no area.
void NormalEscrita(const float a[3], const float b[3], const float c[3], float n[3])
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int e = 0; e < 3; ++e) {
        const double q = l > 0.0 && std::isfinite(l) ? x[e] / l : 0.0;
        n[e] = std::abs(q) < 0.01 ? 0.0f : float(q);
    }
}

// The lines of a facet: the guide's indented with spaces, the label's with tabs.
constexpr std::string_view kLineasGuia[4] = {"  facet normal ", "    outer loop\n", "      vertex ",
                                             "    endloop\n  endfacet\n"};
constexpr std::string_view kLineasRotulo[4] = {"\tfacet normal ", "\t\touter loop\n", "\t\t\tvertex ",
                                               "\t\tendloop\n\tendfacet\n"};

// One facet with its written normal.
void EscribirFaceta(Salida& out, const float p[3][3], const std::string_view (&lineas)[4])
{
    float n[3];
    NormalEscrita(p[0], p[1], p[2], n);
    out.Texto(lineas[0].data(), lineas[0].size());
    out.Tres(n);
    out.Texto(lineas[1].data(), lineas[1].size());
    for (int k = 0; k < 3; ++k) {
        out.Texto(lineas[2].data(), lineas[2].size());
        out.Tres(p[k]);
    }
    out.Texto(lineas[3].data(), lineas[3].size());
}

} // namespace

QByteArray CabeceraSTL(const QByteArray& entrada)
{
    QByteArray t = entrada;
    t.replace('\r', ' ');
    t.replace('\n', ' ');
    int fin = 0;
    while (fin < t.size() && t[fin] != ' ' && t[fin] != '\t')
        ++fin;
    const QByteArray primera = t.left(fin).toLower();
    if (primera == "solid")
        return primera + t.mid(fin);
    return t.isEmpty() ? QByteArray("solid") : "solid " + t;
}

int TriangulosSTL(const EntradaSTL& e)
{
    if (!e.malla || e.ctd_triangulos <= 0)
        return 0;
    const std::size_t n = std::min(e.malla->triangulos.size(), e.malla->normales.size());
    return int(std::min<std::size_t>({std::size_t(e.ctd_triangulos), std::size_t(CTD_MAX_TRIANGULOS), n}));
}

bool EscribirSTL(const EntradaSTL& e, SumideroBytes& sumidero, ProgresoGuia* progreso, ResultadoSTL* resultado)
{
    ResultadoSTL r;
    Salida out(sumidero);
    out.Texto(e.cabecera.constData(), std::size_t(e.cabecera.size()));
    out.Texto("\n");

    const int T = TriangulosSTL(e);
    const IndiceBordes bordes(e.voxeles_borde, e.puntos_borde ? e.ctd_borde : 0);
    const bool suavizar = e.suavizar && e.tabla_suavizado && e.ctd_suavizado > 0;
    const float mm = e.tamano_voxel_mm;

    // Written position of a lattice vertex (slice, row, column). A vertex is shared by about six
    // triangles, so recent positions are kept in a small direct-mapped cache.
    struct Reciente {
        uint64_t clave = ~uint64_t(0);
        float xyz[3];
        bool sin_nodo;
    };
    constexpr int kBitsCache = 12;
    std::vector<Reciente> cache(std::size_t(1) << kBitsCache);
    const auto calcular = [&](const PuntoRed& p, float xyz[3]) -> bool {
        bool sin_nodo = false;
        const int b = bordes.Buscar(p[0], p[1], p[2]);
        if (b >= 0) {
            const std::array<float, 3>& q = e.puntos_borde[b];
            xyz[0] = q[2];
            xyz[1] = q[1];
            xyz[2] = q[0];
        } else if (suavizar) {
            if (!PuntoVerticeSuavizado(e.tabla_suavizado, e.ctd_suavizado, p[0], p[1], p[2], xyz))
                sin_nodo = true;
        } else {
            xyz[0] = p[2];
            xyz[1] = p[1];
            xyz[2] = p[0];
        }
        for (int k = 0; k < 3; ++k)
            xyz[k] *= mm;
        return sin_nodo;
    };
    const auto posicion = [&](const PuntoRed& p, float xyz[3]) {
        const uint64_t clave =
            (uint64_t(uint16_t(p[0])) << 32) | (uint64_t(uint16_t(p[1])) << 16) | uint64_t(uint16_t(p[2]));
        Reciente& c = cache[std::size_t((clave * 0x9e3779b97f4a7c15ULL) >> (64 - kBitsCache))];
        if (c.clave != clave) {
            c.clave = clave;
            c.sin_nodo = calcular(p, c.xyz);
        }
        std::copy(c.xyz, c.xyz + 3, xyz);
        r.sin_nodo += c.sin_nodo;
    };

    int anterior = -1;
    for (int t = 0; t < T && out.Ok(); ++t) {
        const int v = int(static_cast<long long>(t) * 99 / T);
        if (v != anterior) {
            anterior = v;
            if (progreso)
                progreso->Valor(v * 99 / 100 + 1);
        }
        const TrianguloRed& tri = e.malla->triangulos[std::size_t(t)];
        if (tri[0][0] == -1)
            continue;
        std::array<float, 3>& guardada = e.malla->normales[std::size_t(t)];
        const double l = std::sqrt(double(guardada[0]) * guardada[0] + double(guardada[1]) * guardada[1] +
                                   double(guardada[2]) * guardada[2]);
        if (l > 0.0 && std::isfinite(l))
            for (float& c : guardada)
                c = float(c / l);

        float p[3][3];
        posicion(tri[2], p[0]);
        posicion(tri[1], p[1]);
        posicion(tri[0], p[2]);
        EscribirFaceta(out, p, kLineasGuia);
        ++r.facetas_guia;
    }

    const int L = e.rotulo ? std::max(0, e.ctd_rotulo) / 3 * 3 : 0;
    for (int i = 0; i < L && out.Ok(); i += 3) {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                p[k][c] = e.rotulo[i + k][c] * mm;
        EscribirFaceta(out, p, kLineasRotulo);
        ++r.facetas_rotulo;
    }
    out.Texto("endsolid vcg\n");
    const bool ok = out.Vaciar();
    if (progreso)
        progreso->Valor(0);
    if (r.sin_nodo > 0)
        r.aviso = "guia_quirurgica.stl: " + QByteArray::number(r.sin_nodo) +
                  " vertices sin nodo de suavizado, escritos en su voxel\n";
    if (resultado)
        *resultado = r;
    return ok;
}

bool GrabarArchivoSTL(const QByteArray& ruta, const EntradaSTL& e, ProgresoGuia* progreso, ResultadoSTL* resultado,
                      const FalloGrabacion* fallo)
{
    if (TriangulosSTL(e) == 0)
        return true;
    return GrabarArchivoSeguro(
        ruta, [&](SumideroBytes& s) { return EscribirSTL(e, s, progreso, resultado); }, fallo);
}
