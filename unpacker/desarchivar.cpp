// desarchivar: unpacks an archive into the files it lists.
//
// Archive: ASCII decimal fields without separators, then the raw contents.
//   count N (3 characters), then per entry: width W (2), size (W), name length L (3),
//   name (L bytes); then the N contents, each of its size, in header order.
// A numeric field is read over exactly its width: leading blanks, an optional sign, digits up
// to the first other character; no digits counts as 0, but a count without digits marks a file
// that is no archive. A name ends at its first zero byte.
//
// Usage: desarchivar archive-path. Prints nothing; the exit status is the only report:
//   0  every entry was written (or the count is 0 or less)
//   1  no argument
//   2  the archive cannot be opened for reading
//   3  an entry was refused or not written, or the archive is truncated or malformed (a
//      count field without digits included: nothing is written)
// Entry names are relative paths under the working directory: absolute names and names with
// a ".." component are refused, and so is the archive itself as an output; so is a name whose
// folders pass through a symbolic link (a link named as the entry itself is replaced by the
// file). A refused or unwritable entry's contents are still consumed, so the following entries
// stay in step.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desarchivar {

enum Estado { EXITO = 0, SIN_ARGUMENTO = 1, NO_SE_ABRE = 2, FALLO = 3 };

// Field widths fixed by the format.
constexpr int kAnchoCantidad = 3;
constexpr int kAnchoAncho = 2;
constexpr int kAnchoLargoNombre = 3;

// Larger sizes cannot be held by any archive; they end as a truncated archive.
constexpr long long kTamanoMaximo = 1000000000000000000LL;

constexpr std::size_t kBloque = 65536;

struct Entrada
{
    std::string nombre;
    long long tamano = 0;
};

// Where the entries go. The program writes files; the tests put other sinks here.
class Destino
{
public:
    virtual ~Destino() = default;
    // Starts the output of an entry (replacing a file of that name once the entry is
    // complete); false when it cannot be created.
    virtual bool Crear(const std::string& nombre) = 0;
    virtual bool Escribir(const char* datos, std::size_t n) = 0;
    // Completes the entry; false when it could not be completed (nothing is kept then).
    virtual bool Cerrar() = 0;
    // Drops an entry whose contents were not all written.
    virtual void Descartar() = 0;
};

// Reads `ancho` characters; false when the archive ends first.
bool LeerBytes(std::FILE* a, long long ancho, std::string& texto)
{
    texto.assign(static_cast<std::size_t>(ancho), '\0');
    if (ancho == 0)
        return true;
    return std::fread(&texto[0], 1, texto.size(), a) == texto.size();
}

bool EsBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of a numeric field, saturated at +/- kTamanoMaximo; `con_cifras` tells whether
// the field holds any digit where its value is read.
long long ValorCampo(const std::string& campo, bool* con_cifras = nullptr)
{
    std::size_t i = 0;
    while (i < campo.size() && EsBlanco(campo[i]))
        ++i;
    bool negativo = false;
    if (i < campo.size() && (campo[i] == '+' || campo[i] == '-')) {
        negativo = campo[i] == '-';
        ++i;
    }
    long long valor = 0;
    if (con_cifras)
        *con_cifras = i < campo.size() && campo[i] >= '0' && campo[i] <= '9';
    for (; i < campo.size() && campo[i] >= '0' && campo[i] <= '9'; ++i) {
        const int cifra = campo[i] - '0';
        valor = valor > (kTamanoMaximo - cifra) / 10 ? kTamanoMaximo : valor * 10 + cifra;
    }
    return negativo ? -valor : valor;
}

bool LeerCampo(std::FILE* a, long long ancho, long long& valor, bool* con_cifras = nullptr)
{
    std::string campo;
    if (!LeerBytes(a, ancho, campo))
        return false;
    valor = ValorCampo(campo, con_cifras);
    return true;
}

// Reads the whole header. False when it is truncated or malformed (a count without digits, a
// negative width, size or name length); a count of 0 or less gives no entries.
bool LeerCabecera(std::FILE* a, std::vector<Entrada>& entradas)
{
    entradas.clear();
    long long cantidad = 0;
    bool con_cifras = false;
    if (!LeerCampo(a, kAnchoCantidad, cantidad, &con_cifras) || !con_cifras)
        return false;
    for (long long k = 0; k < cantidad; ++k) {
        long long ancho = 0, tamano = 0, largo = 0;
        if (!LeerCampo(a, kAnchoAncho, ancho) || ancho < 0)
            return false;
        if (!LeerCampo(a, ancho, tamano) || tamano < 0)
            return false;
        if (!LeerCampo(a, kAnchoLargoNombre, largo) || largo < 0)
            return false;
        Entrada e;
        if (!LeerBytes(a, largo, e.nombre))
            return false;
        const std::size_t cero = e.nombre.find('\0');
        if (cero != std::string::npos)
            e.nombre.resize(cero);
        e.tamano = tamano;
        entradas.push_back(std::move(e));
    }
    return true;
}

// A name is written only as a relative path that stays under the working directory.
bool NombreAdmitido(const std::string& nombre)
{
    if (nombre.empty() || nombre[0] == '/')
        return false;
    std::size_t inicio = 0;
    while (inicio <= nombre.size()) {
        std::size_t fin = nombre.find('/', inicio);
        if (fin == std::string::npos)
            fin = nombre.size();
        if (nombre.compare(inicio, fin - inicio, "..") == 0)
            return false;
        inicio = fin + 1;
    }
    return true;
}

// Unpacks the archive (positioned at its start) into `destino`; returns the exit status.
int Desarchivar(std::FILE* a, Destino& destino)
{
    std::vector<Entrada> entradas;
    if (!LeerCabecera(a, entradas))
        return FALLO;
    int estado = EXITO;
    std::vector<char> bloque(kBloque);
    for (const Entrada& e : entradas) {
        const bool abierto = NombreAdmitido(e.nombre) && destino.Crear(e.nombre);
        bool escribe = abierto;
        long long resta = e.tamano;
        while (resta > 0) {
            const std::size_t pedir = resta < static_cast<long long>(kBloque) ? static_cast<std::size_t>(resta) : kBloque;
            const std::size_t leidos = std::fread(bloque.data(), 1, pedir, a);
            if (escribe && leidos > 0 && !destino.Escribir(bloque.data(), leidos))
                escribe = false;
            resta -= static_cast<long long>(leidos);
            if (leidos < pedir) {
                // The archive ends inside these contents: this entry is dropped, and so is
                // every entry after it.
                if (abierto)
                    destino.Descartar();
                return FALLO;
            }
        }
        if (!abierto) {
            estado = FALLO;
        } else if (!escribe) {
            destino.Descartar();
            estado = FALLO;
        } else if (!destino.Cerrar()) {
            estado = FALLO;
        }
    }
    return estado;
}

// The folder that holds the entry `nombre`, opened component by component from the working
// directory without following symbolic links; `base` gets the last component. -1 when a
// folder is missing, is not a folder or is a link, or when the last component cannot name a
// file ("", "." or a name ending in "/"). Empty and "." folder components are passed over.
int AbrirCarpetaEntrada(const std::string& nombre, std::string& base)
{
    const std::size_t barra = nombre.rfind('/');
    base = barra == std::string::npos ? nombre : nombre.substr(barra + 1);
    if (base.empty() || base == ".")
        return -1;
    int carpeta = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (barra == std::string::npos || carpeta < 0)
        return carpeta;
    std::size_t inicio = 0;
    while (inicio < barra) {
        std::size_t fin = nombre.find('/', inicio);
        const std::string parte = nombre.substr(inicio, fin - inicio);
        inicio = fin + 1;
        if (parte.empty() || parte == ".")
            continue;
        const int siguiente = ::openat(carpeta, parte.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(carpeta);
        if (siguiente < 0)
            return -1;
        carpeta = siguiente;
    }
    return carpeta;
}

// Writes each entry as a file under its name. The contents go to a temporary file in the
// entry's folder, renamed over the name once complete, so that an entry that fails leaves a
// file of that name as it was; a file replaced keeps its permission bits. The folder is synced
// after the rename: an entry whose folder cannot be synced is written but fails. The folder is
// reached without following links, and the temporary file and the rename stay in it.
class DestinoArchivos : public Destino
{
public:
    explicit DestinoArchivos(const char* archivo) : archivo_(archivo) {}
    ~DestinoArchivos() override
    {
        if (f_)
            Descartar();
    }

    bool Crear(const std::string& nombre) override
    {
        // Writing over the archive would destroy the contents still to be read.
        std::error_code ec;
        if (std::filesystem::equivalent(archivo_, nombre, ec))
            return false;
        carpeta_ = AbrirCarpetaEntrada(nombre, base_);
        if (carpeta_ < 0)
            return false;
        temporal_ = ".desarchivar-" + std::to_string(::getpid()) + ".tmp";
        const int fd = ::openat(carpeta_, temporal_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        f_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!f_) {
            if (fd >= 0) {
                ::close(fd);
                ::unlinkat(carpeta_, temporal_.c_str(), 0);
            }
            CerrarCarpeta();
            return false;
        }
        // A file replaced keeps its permission bits (set before any contents are written);
        // a new file, or a link replaced, takes the default ones.
        struct stat anterior;
        if (::fstatat(carpeta_, base_.c_str(), &anterior, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(anterior.st_mode)
            && ::fchmod(fileno(f_), anterior.st_mode & 0777) != 0) {
            Descartar();
            return false;
        }
        return true;
    }
    bool Escribir(const char* datos, std::size_t n) override
    {
        return std::fwrite(datos, 1, n, f_) == n;
    }
    bool Cerrar() override
    {
        // The contents reach the disk before the name does: a crash leaves the old file or the
        // new one, whole.
        bool ok = std::fflush(f_) == 0 && ::fsync(fileno(f_)) == 0;
        ok = std::fclose(f_) == 0 && ok;
        ok = ok && ::renameat(carpeta_, temporal_.c_str(), carpeta_, base_.c_str()) == 0;
        f_ = nullptr;
        if (!ok)
            ::unlinkat(carpeta_, temporal_.c_str(), 0);
        // The new name reaches the disk with its folder; a file system without folder sync
        // (EINVAL) has nothing more to do. The entry is in place either way, but unconfirmed.
        if (ok && SincronizarCarpeta(carpeta_) != 0 && errno != EINVAL)
            ok = false;
        CerrarCarpeta();
        return ok;
    }
    void Descartar() override
    {
        std::fclose(f_);
        f_ = nullptr;
        ::unlinkat(carpeta_, temporal_.c_str(), 0);
        CerrarCarpeta();
    }

protected:
    // fsync(2) of the entry's folder; tests replace it.
    virtual int SincronizarCarpeta(int carpeta) { return ::fsync(carpeta); }

private:
    void CerrarCarpeta()
    {
        if (carpeta_ >= 0)
            ::close(carpeta_);
        carpeta_ = -1;
    }

    std::filesystem::path archivo_;
    int carpeta_ = -1;      // the entry's folder
    std::string base_;      // the entry's last component
    std::string temporal_;  // in carpeta_
    std::FILE* f_ = nullptr;
};

int Ejecutar(int argc, char** argv)
{
    if (argc < 2)
        return SIN_ARGUMENTO;
    std::error_code ec;
    if (std::filesystem::is_directory(argv[1], ec))
        return NO_SE_ABRE;
    std::FILE* a = std::fopen(argv[1], "rb");
    if (!a)
        return NO_SE_ABRE;
    DestinoArchivos destino(argv[1]);
    const int estado = Desarchivar(a, destino);
    std::fclose(a);
    return estado;
}

} // namespace desarchivar

#ifndef DESARCHIVAR_SIN_MAIN
int main(int argc, char** argv)
{
    return desarchivar::Ejecutar(argc, argv);
}
#endif
