/*
 * Formats the guide surface and the label triangles as ASCII STL and pushes the bytes to a sink.
 * EscribirSTL does the work for both outputs: BytesSTL hands it an in-memory sink,
 * GrabarArchivoSTL the sink of the guarded file write. Text passes through a Salida, whose failure
 * flag ends the facet loops early and becomes the return value. Both callers first ask
 * TriangulosSTL whether there is a guide to write.
 */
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
        // N counts the literal's closing zero, which must not reach the file.
        Texto(t, N - 1);
    }
    // "%e" in the "C" locale.
    void Real(float v)
    {
        // The longest float in this format, such as -3.402823e+38, takes 13 characters, so 32 free
        // bytes are enough for to_chars to succeed.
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
        // After a refusal ok_ stays false: later blocks are dropped, yet n_ still goes back to 0
        // so that callers can keep adding text.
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

// Unit right-hand normal of a b c, each component below 0.01 in magnitude set to 0; 0 0 0 for a
// facet of no area.
void NormalEscrita(const float a[3], const float b[3], const float c[3], float n[3])
{
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int e = 0; e < 3; ++e) {
        // The length is tested first because dividing by zero or infinity would put NaN in the
        // file. For (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1) and so is the normal.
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
    // A line end inside the text would split the header over two lines.
    t.replace('\r', ' ');
    t.replace('\n', ' ');
    int fin = 0;
    while (fin < t.size() && t[fin] != ' ' && t[fin] != '\t')
        ++fin;
    const QByteArray primera = t.left(fin).toLower();
    // The whole first word must match: "Solid STL" gives "solid STL", but "Solido" gives "solid
    // Solido".
    if (primera == "solid")
        return primera + t.mid(fin);
    return t.isEmpty() ? QByteArray("solid") : "solid " + t;
}

int TriangulosSTL(const EntradaSTL& e)
{
    if (!e.superficie)
        return 0;
    return int(std::min<std::size_t>(e.superficie->triangulos.size(), std::size_t(CTD_MAX_TRIANGULOS_GUIA)));
}

bool EscribirSTL(const EntradaSTL& e, SumideroBytes& sumidero, ProgresoGuia* progreso, ResultadoSTL* resultado)
{
    ResultadoSTL r;
    Salida out(sumidero);
    out.Texto(e.cabecera.constData(), std::size_t(e.cabecera.size()));
    out.Texto("\n");

    const int T = TriangulosSTL(e);
    const float mm = e.tamano_voxel_mm;
    const std::size_t nv = T > 0 ? e.superficie->vertices.size() : 0;
    int anterior = -1;
    for (int t = 0; t < T && out.Ok(); ++t) {
        // The product is taken in long long because t * 99 can exceed int. With T = 200 and t =
        // 100, v is 49 and 49 is reported; v stops at 98, so the loop never reports 100.
        const int v = int(static_cast<long long>(t) * 99 / T);
        if (v != anterior) {
            anterior = v;
            if (progreso)
                progreso->Valor(v * 99 / 100 + 1);
        }
        const auto& tri = e.superficie->triangulos[std::size_t(t)];
        // Negative indices are tested before the cast, which would turn them into huge values.
        // Skipped triangles are not counted in facetas_guia.
        if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0 || std::size_t(tri[0]) >= nv || std::size_t(tri[1]) >= nv ||
            std::size_t(tri[2]) >= nv)
            continue;
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                p[k][c] = e.superficie->vertices[std::size_t(tri[std::size_t(k)])][std::size_t(c)] * mm;
        EscribirFaceta(out, p, kLineasGuia);
        ++r.facetas_guia;
    }

    // Rounds down to whole triangles: 8 vertices give L = 6, and a negative count gives 0.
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
    // Sends the last, partly filled block; without it the end of the file would be lost.
    const bool ok = out.Vaciar();
    if (progreso && ok)
        progreso->Valor(100);
    // Filled on failure too, with the facets formatted up to then.
    if (resultado)
        *resultado = r;
    return ok;
}

namespace {

// Takes every byte into an array.
class SumideroArreglo : public SumideroBytes
{
public:
    explicit SumideroArreglo(QByteArray* bytes) : bytes_(bytes) {}
    bool Escribir(const char* datos, std::size_t n) override
    {
        bytes_->append(datos, int(n));
        return true;
    }

private:
    QByteArray* bytes_;
};

} // namespace

QByteArray BytesSTL(const EntradaSTL& e, ProgresoGuia* progreso)
{
    QByteArray bytes;
    // EscribirSTL would still produce a header and closing line for an empty surface, so the empty
    // case ends here.
    if (TriangulosSTL(e) == 0)
        return bytes;
    SumideroArreglo s(&bytes);
    EscribirSTL(e, s, progreso);
    return bytes;
}

bool GrabarArchivoSTL(const QByteArray& ruta, const EntradaSTL& e, ProgresoGuia* progreso, ResultadoSTL* resultado,
                      const FalloGrabacion* fallo)
{
    if (TriangulosSTL(e) == 0)
        return true;
    return GrabarArchivoSeguro(
        ruta, [&](SumideroBytes& s) { return EscribirSTL(e, s, progreso, resultado); }, fallo);
}
