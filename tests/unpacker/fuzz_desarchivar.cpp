// libFuzzer target for the unpacking routine (configure with clang and -DDV_FUZZ=ON).
// Checks that every name handed to the output is a relative path without ".." and that
// entries are opened one at a time.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#define DESARCHIVAR_SIN_MAIN
#include "unpacker/desarchivar.cpp"

namespace {

struct DestinoNulo : desarchivar::Destino
{
    bool abierto = false;
    bool Crear(const std::string& n) override
    {
        if (abierto || n.empty() || n[0] == '/')
            std::abort();
        std::size_t i = 0;
        while (i <= n.size()) {
            const std::size_t fin = std::min(n.find('/', i), n.size());
            if (n.compare(i, fin - i, "..") == 0)
                std::abort();
            i = fin + 1;
        }
        abierto = true;
        return true;
    }
    bool Escribir(const char*, std::size_t) override { return abierto || (std::abort(), false); }
    bool Cerrar() override { abierto = false; return true; }
    void Descartar() override { abierto = false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    static std::FILE* f = std::tmpfile();
    if (!f || ::ftruncate(fileno(f), 0) != 0)
        return 0;
    std::rewind(f);
    std::fwrite(datos, 1, n, f);
    std::fflush(f);
    std::rewind(f);
    DestinoNulo d;
    const int estado = desarchivar::Desarchivar(f, d);
    if ((estado != 0 && estado != 3) || d.abierto)
        std::abort();
    return 0;
}
