#include "projects/archivo_proyecto.h"

#include "projects/sincronizar_carpeta.h"
#include "shell/log.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSet>
#include <QVector>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

// The archive of a transaction's folder as the stores so far leave it.
struct ArchivoProyecto::Transaccion::Estado
{
    QByteArray carpeta;
    bool cargado = false;     // `bytes` read from the archive
    bool existe = false;      // an archive stands (read, created or written)
    bool cambiado = false;    // `bytes` differ from the archive's
    bool crear_vacio = false; // a missing archive is created empty
    QByteArray bytes;
    QSet<QByteArray> sueltos; // loose files stored, deleted once written
};

namespace {

using Fallo = ArchivoProyecto::FalloSimulado;
using Estado = ArchivoProyecto::Transaccion::Estado;

// The open transactions, by folder.
QMutex mutex_transacciones;
QHash<QByteArray, Estado*> transacciones;

Estado* TransaccionDe(const QByteArray& carpeta)
{
    QMutexLocker bloqueo(&mutex_transacciones);
    return transacciones.value(carpeta, nullptr);
}

const char kArchivo[] = "proyecto.dat";
const char kTemporal[] = "proyecto.tmp";
const char* const kCierre = ArchivoProyecto::kNombreCierre;
const QByteArray kMarcaCierre(ArchivoProyecto::kMarcaCierre);
// Largest record read into memory.
constexpr long long kMaxLeido = 256LL * 1024 * 1024;

// One operation on the archive: its name for the log, the injected failure and the first
// error, which is logged once.
struct Operacion
{
    const char* nombre;
    const Fallo* fallo;

    bool Simula(Fallo::Punto punto) const { return fallo && fallo->punto == punto; }
    bool Abandona(Fallo::Punto punto) const { return Simula(punto) && fallo->abandonar; }
    // The injected failure stops the operation without cleanup, whichever its point.
    bool Abandonada() const { return fallo && fallo->punto != Fallo::NINGUNO && fallo->abandonar; }

    bool Error(const char* que, const QByteArray& ruta, int error) const
    {
        QByteArray linea = QByteArray(nombre) + ": " + que + " " + ruta;
        if (error != 0)
            linea += " (" + QByteArray(std::strerror(error)) + ")";
        EscribirLog(linea.constData());
        return false;
    }
};

// Writes to "proyecto.tmp" and counts the bytes, so that a test can make the write fail at
// any byte.
class Escritor
{
public:
    Escritor(FILE* f, const Operacion& op) : f_(f), op_(op) {}

    bool Escribir(const char* datos, size_t n)
    {
        if (op_.Simula(Fallo::ESCRITURA)) {
            const long long libre = op_.fallo->tras_bytes - escritos_;
            if (static_cast<long long>(n) > libre) {
                const size_t parte = libre > 0 ? static_cast<size_t>(libre) : 0;
                escritos_ += static_cast<long long>(std::fwrite(datos, 1, parte, f_));
                error_ = ENOSPC;
                return false;
            }
        }
        const size_t hechos = std::fwrite(datos, 1, n, f_);
        escritos_ += static_cast<long long>(hechos);
        if (hechos != n) {
            error_ = errno != 0 ? errno : EIO;
            return false;
        }
        resumen_.addData(datos, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i)
            ceros_ += datos[i] == 0;
        return true;
    }
    bool Escribir(const QByteArray& datos) { return Escribir(datos.constData(), static_cast<size_t>(datos.size())); }

    // Ends the archive with its closing record, which describes every byte written before it.
    bool EscribirCierre()
    {
        const QByteArray cierre = '\0' + QByteArray(kCierre) + '\0'
                                  + ArchivoProyecto::ContenidoCierre((ceros_ + 1) / 2, resumen_.result());
        return Escribir(cierre);
    }

    int error() const { return error_; }

private:
    FILE* f_;
    const Operacion& op_;
    long long escritos_ = 0;
    int error_ = 0;
    QCryptographicHash resumen_{QCryptographicHash::Sha256};
    long long ceros_ = 0; // two per complete record: its start mark and its name end
};

// Where the wanted record stands in the archive (byte offsets).
struct Ubicacion
{
    bool encontrado = false;
    long long inicio_registro = 0;   // its start mark
    long long inicio_contenido = 0;  // the byte after its name end
    long long fin_contenido = 0;     // the next start mark, or the end of the archive
    long long cabecera_cortada = -1; // a record head cut off by the end of the archive
    // Every closing record: its start mark and the end of its content. A rewrite drops them all.
    QVector<QPair<long long, long long>> cierres;
    long long tamano = 0;            // bytes in the archive
    long long primer_cero = -1;      // the first start mark

    // Where the records begin: bytes before the first start mark belong to no record. A
    // rewrite puts the mark of an archive that ends with its closing record in their place.
    long long InicioRegistros() const { return primer_cero >= 0 ? primer_cero : tamano; }

    // Where the records end: a cut head holds no content and is left out of a rewrite.
    long long FinRegistros() const { return cabecera_cortada >= 0 ? cabecera_cortada : tamano; }
};

// Scans the whole archive from its current position (the start) for the first record named
// `nombre` and every closing record. Names are compared as they stream by, so a damaged
// name of any length overruns nothing and simply never matches. A start mark and name without
// name end at the end are reported in `cabecera_cortada`. False on a read error.
bool Escanear(FILE* a, const QByteArray& nombre, Ubicacion& u)
{
    enum { CONTENIDO, NOMBRE } estado = CONTENIDO;
    enum { OTRO, BUSCADO, CIERRE } registro = OTRO;
    const QByteArray cierre(kCierre);
    long long pos = 0;
    long long inicio = 0;
    int i = 0;
    bool coincide = false;
    bool es_cierre = false;
    auto terminar_contenido = [&](long long fin) {
        if (registro == BUSCADO)
            u.fin_contenido = fin;
        else if (registro == CIERRE)
            u.cierres.last().second = fin;
        registro = OTRO;
    };
    int c;
    // The stream is this thread's alone: the byte loop skips stdio's per-call locking.
    while ((c = getc_unlocked(a)) != EOF) {
        if (estado == CONTENIDO) {
            if (c == 0) {
                terminar_contenido(pos);
                if (u.primer_cero < 0)
                    u.primer_cero = pos;
                inicio = pos;
                estado = NOMBRE;
                i = 0;
                coincide = !u.encontrado;
                es_cierre = true;
            }
        } else if (c == 0) {
            if (coincide && i == nombre.size()) {
                u.encontrado = true;
                u.inicio_registro = inicio;
                u.inicio_contenido = pos + 1;
                registro = BUSCADO;
            } else if (es_cierre && i == cierre.size()) {
                u.cierres.append({inicio, -1});
                registro = CIERRE;
            }
            estado = CONTENIDO;
        } else {
            coincide = coincide && i < nombre.size() && static_cast<unsigned char>(nombre[i]) == c;
            es_cierre = es_cierre && i < cierre.size() && static_cast<unsigned char>(cierre[i]) == c;
            if (coincide || es_cierre)
                ++i;
        }
        ++pos;
    }
    if (std::ferror(a))
        return false;
    u.tamano = pos;
    if (estado == CONTENIDO)
        terminar_contenido(pos);
    else
        u.cabecera_cortada = inicio;
    return true;
}

// Copies `n` bytes (all up to the end when n < 0) from the archive's current position.
bool CopiarArchivo(FILE* a, Escritor& w, long long n, bool& error_lectura)
{
    char buf[65536];
    error_lectura = false;
    while (n != 0) {
        size_t pedir = sizeof buf;
        if (n > 0 && n < static_cast<long long>(pedir))
            pedir = static_cast<size_t>(n);
        const size_t leidos = std::fread(buf, 1, pedir, a);
        if (leidos > 0 && !w.Escribir(buf, leidos))
            return false;
        if (n > 0)
            n -= static_cast<long long>(leidos);
        if (leidos < pedir) {
            // The end of the archive is only expected when copying up to it.
            if (std::ferror(a) || n > 0) {
                error_lectura = true;
                return false;
            }
            break;
        }
    }
    return true;
}

// Copies the archive's bytes [desde, hasta) but for its old closing records, which a rewrite
// replaces with one new one at the end.
bool CopiarTramo(FILE* a, Escritor& w, const Ubicacion& u, long long desde, long long hasta, bool& error_lectura)
{
    error_lectura = false;
    auto copiar = [&](long long de, long long a_) {
        if (a_ <= de)
            return true;
        if (std::fseek(a, static_cast<long>(de), SEEK_SET) != 0) {
            error_lectura = true;
            return false;
        }
        return CopiarArchivo(a, w, a_ - de, error_lectura);
    };
    // Closing records stand apart, in order; a range starts and ends at record bounds.
    long long de = desde;
    for (const auto& c : u.cierres) {
        if (c.second <= de || c.first >= hasta)
            continue;
        if (!copiar(de, c.first))
            return false;
        de = c.second;
    }
    return copiar(de, hasta);
}

enum ResultadoSuelto { SUELTO_OK, SUELTO_LECTURA, SUELTO_ESCRITURA, SUELTO_CERO };

// Appends the loose file as record content: CR LF becomes 0x0A, a 0x00 byte is refused.
ResultadoSuelto CopiarSuelto(FILE* s, Escritor& w)
{
    char buf[4096];
    size_t n = 0;
    bool cr = false;
    auto poner = [&](char b) {
        buf[n++] = b;
        if (n < sizeof buf)
            return true;
        n = 0;
        return w.Escribir(buf, sizeof buf);
    };
    int c;
    while ((c = std::getc(s)) != EOF) {
        if (c == 0)
            return SUELTO_CERO;
        if (cr) {
            cr = false;
            if (c != '\n' && !poner('\r'))
                return SUELTO_ESCRITURA;
        }
        if (c == '\r') {
            cr = true;
            continue;
        }
        if (!poner(static_cast<char>(c)))
            return SUELTO_ESCRITURA;
    }
    if (std::ferror(s))
        return SUELTO_LECTURA;
    if (cr && !poner('\r'))
        return SUELTO_ESCRITURA;
    if (n > 0 && !w.Escribir(buf, n))
        return SUELTO_ESCRITURA;
    return SUELTO_OK;
}

// Appends `contenido` as record content, as CopiarSuelto does a loose file's.
ResultadoSuelto CopiarContenido(const QByteArray& contenido, Escritor& w)
{
    if (contenido.contains('\0'))
        return SUELTO_CERO;
    QByteArray texto = contenido;
    texto.replace("\r\n", "\n");
    return w.Escribir(texto) ? SUELTO_OK : SUELTO_ESCRITURA;
}

bool Validar(const Operacion& op, const QByteArray& carpeta, const QByteArray& nombre)
{
    if (carpeta.isEmpty() || !carpeta.endsWith('/') || carpeta.contains('\0'))
        return op.Error("carpeta de proyecto no valida", carpeta, 0);
    if (nombre.isEmpty() || nombre.size() > ArchivoProyecto::kMaxNombre || nombre.contains('\0')
        || nombre.contains('/') || nombre == "." || nombre == ".." || nombre == kArchivo
        || nombre == kTemporal || nombre == kCierre)
        return op.Error("nombre de registro no valido", nombre.left(ArchivoProyecto::kMaxNombre), 0);
    return true;
}

// Opens the archive for reading; a missing archive gives null with errno ENOENT.
FILE* AbrirArchivo(const Operacion& op, const QByteArray& ruta)
{
    if (op.Simula(Fallo::ABRIR_ARCHIVO)) {
        errno = EACCES;
        return nullptr;
    }
    errno = 0;
    return std::fopen(ruta.constData(), "rb");
}

// Reads the archive into the transaction once; false (errno set) when it cannot be read.
bool Cargar(const Operacion& op, const QByteArray& ruta, Estado* tx)
{
    if (tx->cargado)
        return true;
    FILE* f = AbrirArchivo(op, ruta);
    if (!f) {
        if (errno != ENOENT)
            return false;
        tx->cargado = true;
        return true;
    }
    QByteArray bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, static_cast<int>(n));
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) {
        errno = EIO;
        return false;
    }
    tx->bytes = bytes;
    tx->existe = true;
    tx->cargado = true;
    return true;
}

// Opens the archive as a transaction leaves it (the archive itself without one).
FILE* AbrirArchivo(const Operacion& op, const QByteArray& ruta, Estado* tx)
{
    if (!tx)
        return AbrirArchivo(op, ruta);
    if (!Cargar(op, ruta, tx))
        return nullptr;
    // An empty archive reads as a missing one: neither holds a record.
    if (!tx->existe || tx->bytes.isEmpty()) {
        errno = ENOENT;
        return nullptr;
    }
    errno = 0;
    return fmemopen(tx->bytes.data(), static_cast<size_t>(tx->bytes.size()), "r");
}

// Creates an empty archive when none exists (never truncates one); in a transaction, at its
// confirmation.
bool CrearArchivoVacio(const Operacion& op, const QByteArray& ruta, Estado* tx = nullptr)
{
    if (tx) {
        tx->crear_vacio = true;
        tx->existe = true;
        return true;
    }
    FILE* f = std::fopen(ruta.constData(), "ab");
    if (!f)
        return op.Error("no se pudo crear", ruta, errno);
    if (std::fclose(f) != 0)
        return op.Error("no se pudo crear", ruta, errno);
    return true;
}

// "proyecto.tmp" open for writing and reading back: its stream and, for fsync, its descriptor.
struct Temporal
{
    FILE* f = nullptr;
    int fd = -1;
};

// A file system that takes only `libres` more bytes (Fallo::DISCO_LLENO): the stream of
// "proyecto.tmp" goes through these calls over the file's descriptor.
struct DiscoLleno
{
    int fd;
    long long libres;

    // As write(2) on a full disk: the bytes that fit, then ENOSPC (0 tells stdio of the error).
    static ssize_t Escribir(void* c, const char* datos, size_t n)
    {
        auto* d = static_cast<DiscoLleno*>(c);
        const size_t caben = d->libres < static_cast<long long>(n) ? static_cast<size_t>(d->libres) : n;
        const ssize_t hechos = caben > 0 ? ::write(d->fd, datos, caben) : 0;
        if (hechos > 0)
            d->libres -= hechos;
        if (hechos < static_cast<ssize_t>(n))
            errno = hechos < 0 ? errno : ENOSPC;
        return hechos > 0 ? hechos : 0;
    }
    static ssize_t Leer(void* c, char* datos, size_t n) { return ::read(static_cast<DiscoLleno*>(c)->fd, datos, n); }
    static int Buscar(void* c, off64_t* pos, int desde)
    {
        const off_t r = ::lseek(static_cast<DiscoLleno*>(c)->fd, static_cast<off_t>(*pos), desde);
        if (r < 0)
            return -1;
        *pos = r;
        return 0;
    }
    static int Cerrar(void* c)
    {
        auto* d = static_cast<DiscoLleno*>(c);
        const int r = ::close(d->fd);
        delete d;
        return r;
    }

    static Temporal Abrir(const QByteArray& ruta, long long libres)
    {
        Temporal t;
        const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_TRUNC, 0666);
        if (fd < 0)
            return t;
        auto* d = new DiscoLleno{fd, libres};
        t.f = fopencookie(d, "w+", cookie_io_functions_t{Leer, Escribir, Buscar, Cerrar});
        if (!t.f) {
            const int error = errno;
            Cerrar(d);
            errno = error;
            return t;
        }
        t.fd = fd;
        return t;
    }
};

// Flushes "proyecto.tmp"; false (with the error in `error`) when any byte written to it did not
// reach the file. A write that failed before leaves only the stream's error mark: stdio dropped
// its bytes, and the flushes after it succeed on nothing.
bool Volcar(const Operacion& op, FILE* tmp, int* error)
{
    errno = 0;
    if (std::fflush(tmp) == 0 && !std::ferror(tmp) && !op.Simula(Fallo::VOLCADO))
        return true;
    *error = errno != 0 ? errno : EIO;
    return false;
}

// Syncs the folder's entries, so that the rename is on the disk; 0 or the errno.
int SincronizarCarpeta(const Operacion& op, const QByteArray& carpeta)
{
    if (op.Simula(Fallo::SINCRONIZADO_CARPETA))
        return EIO;
    return ::SincronizarCarpeta(carpeta);
}

// Flushes, syncs and closes "proyecto.tmp" (already filled) and renames it over
// "proyecto.dat". On failure the temporary file is removed and "proyecto.dat" is untouched; a
// folder that cannot be synced after the rename leaves the new one in place, unconfirmed.
ArchivoProyecto::Resultado Reemplazar(const Operacion& op, const Temporal& tmp, const QByteArray& carpeta)
{
    const QByteArray ruta_tmp = carpeta + kTemporal;
    const QByteArray ruta_dat = carpeta + kArchivo;
    int error = 0;
    Fallo::Punto fallido = Fallo::NINGUNO;
    if (!Volcar(op, tmp.f, &error)) {
        fallido = Fallo::VOLCADO;
    } else if (op.Simula(Fallo::SINCRONIZADO) || ::fsync(tmp.fd) != 0) {
        error = op.Simula(Fallo::SINCRONIZADO) ? EIO : errno;
        fallido = Fallo::SINCRONIZADO;
    }
    errno = 0;
    if ((std::fclose(tmp.f) != 0 || op.Simula(Fallo::CIERRE)) && fallido == Fallo::NINGUNO) {
        error = errno != 0 ? errno : EIO;
        fallido = Fallo::CIERRE;
    }
    if (fallido != Fallo::NINGUNO) {
        if (op.Abandona(fallido))
            return false;
        std::remove(ruta_tmp.constData());
        return op.Error("no se pudo escribir", ruta_tmp, error);
    }
    if (op.Abandona(Fallo::RENOMBRE))
        return false;
    if (op.Simula(Fallo::RENOMBRE) || std::rename(ruta_tmp.constData(), ruta_dat.constData()) != 0) {
        error = op.Simula(Fallo::RENOMBRE) ? EIO : errno;
        std::remove(ruta_tmp.constData());
        return op.Error("no se pudo renombrar proyecto.tmp a", ruta_dat, error);
    }
    // "proyecto.dat" is the new one now; unless its folder's entry reached the disk the store
    // is done but not confirmed.
    if (op.Abandona(Fallo::SINCRONIZADO_CARPETA))
        return false;
    if ((error = SincronizarCarpeta(op, carpeta)) != 0) {
        op.Error("no se pudo sincronizar la carpeta", carpeta, error);
        return ArchivoProyecto::Resultado::SIN_CONFIRMAR;
    }
    return true;
}

// Creates (replacing) "proyecto.tmp"; no stream on failure.
Temporal CrearTemporal(const Operacion& op, const QByteArray& carpeta)
{
    const QByteArray ruta = carpeta + kTemporal;
    Temporal t;
    if (op.Simula(Fallo::CREAR_TEMPORAL)) {
        errno = ENOSPC;
    } else if (op.Simula(Fallo::DISCO_LLENO)) {
        t = DiscoLleno::Abrir(ruta, op.fallo->tras_bytes);
    } else if ((t.f = std::fopen(ruta.constData(), "wb+"))) {
        t.fd = fileno(t.f);
    }
    if (!t.f)
        op.Error("no se pudo crear", ruta, errno);
    return t;
}

// Whether the temporary file, complete and flushed (Volcar), holds exactly the bytes of the
// archive. A read error answers "not the same"; it leaves the error mark that Reemplazar checks.
bool MismosBytes(FILE* tmp, FILE* dat)
{
    if (std::fseek(tmp, 0, SEEK_END) != 0 || std::fseek(dat, 0, SEEK_END) != 0 || std::ftell(tmp) != std::ftell(dat))
        return false;
    std::rewind(tmp);
    std::rewind(dat);
    char a[4096], b[4096];
    for (;;) {
        const size_t n = std::fread(a, 1, sizeof a, tmp);
        if (std::fread(b, 1, sizeof b, dat) != n || std::memcmp(a, b, n) != 0)
            return false;
        if (n < sizeof a)
            return !std::ferror(tmp) && !std::ferror(dat);
    }
}

// Closes and removes the temporary file (kept when `conservar`: the test abandons).
void DescartarTemporal(const Temporal& tmp, const QByteArray& carpeta, bool conservar)
{
    std::fclose(tmp.f);
    if (!conservar)
        std::remove((carpeta + kTemporal).constData());
}

// A rewrite staged in a transaction: the bytes go to memory in place of "proyecto.tmp".
class Memoria
{
    char* datos_ = nullptr;
    size_t tamano_ = 0;
    bool abierta_ = false;

public:
    // Opens the memory stream only when `abrir` (a store in a transaction).
    explicit Memoria(bool abrir) : abierta_(abrir), f(abrir ? open_memstream(&datos_, &tamano_) : nullptr) {}
    // True for a store in a transaction, whether or not its stream could be opened.
    bool Abierta() const { return abierta_; }
    ~Memoria()
    {
        if (f)
            std::fclose(f);
        std::free(datos_);
    }
    Memoria(const Memoria&) = delete;
    Memoria& operator=(const Memoria&) = delete;

    // The transaction's archive becomes the bytes written; the loose file `suelto` (when not
    // empty) is deleted once they are written.
    bool Preparar(const Operacion& op, Estado* tx, const QByteArray& suelto)
    {
        const int cerrado = std::fclose(f);
        f = nullptr;
        if (cerrado != 0)
            return op.Error("sin memoria para", tx->carpeta + kArchivo, errno);
        const QByteArray bytes(datos_, static_cast<int>(tamano_));
        if (bytes != tx->bytes || !tx->existe) {
            tx->bytes = bytes;
            tx->cambiado = true;
        }
        tx->existe = true;
        if (!suelto.isEmpty())
            tx->sueltos.insert(suelto);
        return true;
    }

    FILE* f;
};

// Where a rewrite goes: "proyecto.tmp", or the transaction's memory stream when `memoria` has
// one open.
Temporal DestinoDeReescritura(const Operacion& op, const QByteArray& carpeta, const Memoria& memoria,
                              const QByteArray& ruta_dat)
{
    Temporal tmp;
    if (!memoria.Abierta())
        tmp = CrearTemporal(op, carpeta);
    else if (!(tmp.f = memoria.f))
        op.Error("sin memoria para", ruta_dat, errno);
    return tmp;
}

// Stores as record `n` the content `copiar` writes (CR LF as 0x0A, a 0x00 byte refused). The
// loose file `ruta_suelto`, when not empty, is where it comes from: deleted once stored.
ArchivoProyecto::Resultado Almacenar(const Operacion& op, Estado* tx, const QByteArray& carpeta, const QByteArray& n,
                                     const std::function<ResultadoSuelto(Escritor&)>& copiar,
                                     const QByteArray& ruta_suelto)
{
    const QByteArray ruta_dat = carpeta + kArchivo;
    const QByteArray origen = ruta_suelto.isEmpty() ? carpeta + n : ruta_suelto;
    // A missing archive counts as empty; the rename below creates it.
    Ubicacion u;
    FILE* dat = AbrirArchivo(op, ruta_dat, tx);
    if (!dat && errno != ENOENT) {
        const int error = errno;
        return op.Error("no se pudo abrir", ruta_dat, error);
    }
    if (dat && (!Escanear(dat, n, u) || std::fseek(dat, 0, SEEK_SET) != 0)) {
        const int error = errno;
        std::fclose(dat);
        return op.Error("no se pudo leer", ruta_dat, error);
    }

    Memoria memoria(tx != nullptr);
    const Temporal tmp = DestinoDeReescritura(op, carpeta, memoria, ruta_dat);
    if (!tmp.f) {
        if (dat)
            std::fclose(dat);
        return false;
    }

    Escritor w(tmp.f, op);
    bool error_lectura = false;
    bool ok = true;
    if (u.encontrado) {
        // Head of the record as it is, the new content, then everything from the next start mark.
        ok = w.Escribir(kMarcaCierre) && CopiarTramo(dat, w, u, u.InicioRegistros(), u.inicio_contenido, error_lectura);
    } else {
        // Every record, then a new one.
        ok = w.Escribir(kMarcaCierre);
        if (ok && dat)
            ok = CopiarTramo(dat, w, u, u.InicioRegistros(), u.FinRegistros(), error_lectura);
        ok = ok && w.Escribir("\0", 1) && w.Escribir(n) && w.Escribir("\0", 1);
    }
    ResultadoSuelto rs = SUELTO_OK;
    if (ok) {
        rs = copiar(w);
        ok = rs == SUELTO_OK;
    }
    if (ok && u.encontrado)
        ok = CopiarTramo(dat, w, u, u.fin_contenido, u.FinRegistros(), error_lectura);
    ok = ok && w.EscribirCierre();
    int error_escritura = w.error();
    // Every byte is in the file before it is compared with the archive or renamed over it.
    ok = ok && (tx || Volcar(op, tmp.f, &error_escritura));
    // A record put back as it was (a text read through the bracket) would write the archive
    // as it is: the archive stays untouched, without the flushes to disk and the rename.
    const bool sin_cambios = ok && dat && !tx && MismosBytes(tmp.f, dat);
    if (dat)
        std::fclose(dat);
    if (ok && tx)
        return memoria.Preparar(op, tx, ruta_suelto);
    if (sin_cambios) {
        DescartarTemporal(tmp, carpeta, false);
        if (!ruta_suelto.isEmpty() && std::remove(ruta_suelto.constData()) != 0)
            op.Error("no se pudo borrar", ruta_suelto, errno);
        return true;
    }

    if (!ok) {
        if (!tx)
            DescartarTemporal(tmp, carpeta, op.Abandonada());
        if (op.Abandonada())
            return false;
        if (rs == SUELTO_CERO)
            return op.Error("archivo con un byte 0x00, no se archiva", origen, 0);
        if (rs == SUELTO_LECTURA)
            return op.Error("no se pudo leer", origen, EIO);
        if (error_lectura)
            return op.Error("no se pudo leer", ruta_dat, EIO);
        return op.Error("no se pudo escribir", tx ? ruta_dat : carpeta + kTemporal, error_escritura);
    }
    const ArchivoProyecto::Resultado hecho = Reemplazar(op, tmp, carpeta);
    if (!hecho)
        return false;

    // The record is stored; a loose file that cannot be deleted is only stale (the archive's
    // record is what is read).
    if (!ruta_suelto.isEmpty() && std::remove(ruta_suelto.constData()) != 0)
        op.Error("no se pudo borrar", ruta_suelto, errno);
    return hecho;
}

} // namespace

// A transaction joined to an open one: that one and its state when joined.
struct ArchivoProyecto::Transaccion::Unida
{
    Estado* exterior;
    Estado antes;
};

ArchivoProyecto::Transaccion::Transaccion(const QByteArray& carpeta)
{
    QMutexLocker bloqueo(&mutex_transacciones);
    if (Estado* exterior = transacciones.value(carpeta, nullptr)) {
        unida_ = new Unida{exterior, *exterior};
        return;
    }
    estado_ = new Estado;
    estado_->carpeta = carpeta;
    transacciones.insert(carpeta, estado_);
}

ArchivoProyecto::Transaccion::~Transaccion()
{
    QMutexLocker bloqueo(&mutex_transacciones);
    if (unida_) {
        // Given up: the outer transaction, while it lasts, goes back to what it held when joined.
        if (transacciones.value(unida_->antes.carpeta, nullptr) == unida_->exterior)
            *unida_->exterior = unida_->antes;
        delete unida_;
    }
    if (!estado_)
        return;
    transacciones.remove(estado_->carpeta);
    delete estado_;
}

ArchivoProyecto::Resultado ArchivoProyecto::Transaccion::Confirmar(const FalloSimulado* fallo)
{
    if (unida_) {
        delete unida_;
        unida_ = nullptr;
    }
    if (!estado_)
        return true;
    {
        QMutexLocker bloqueo(&mutex_transacciones);
        transacciones.remove(estado_->carpeta);
    }
    const std::unique_ptr<Estado> tx(estado_);
    estado_ = nullptr;
    const Operacion op{"ConfirmarEnProyecto", fallo};
    const QByteArray& carpeta = tx->carpeta;
    Resultado hecho = true;
    if (tx->cambiado) {
        const Temporal tmp = CrearTemporal(op, carpeta);
        if (!tmp.f)
            return false;
        Escritor w(tmp.f, op);
        if (!w.Escribir(tx->bytes)) {
            DescartarTemporal(tmp, carpeta, op.Abandonada());
            if (op.Abandonada())
                return false;
            return op.Error("no se pudo escribir", carpeta + kTemporal, w.error());
        }
        hecho = Reemplazar(op, tmp, carpeta);
        if (!hecho)
            return false;
    } else if (tx->crear_vacio && !CrearArchivoVacio(op, carpeta + kArchivo)) {
        return false;
    }
    // The records are stored; a loose file that cannot be deleted is only stale.
    for (const QByteArray& suelto : tx->sueltos)
        if (std::remove(suelto.constData()) != 0 && errno != ENOENT)
            op.Error("no se pudo borrar", suelto, errno);
    return hecho;
}

bool ArchivoProyecto::Existe(const QByteArray& carpeta)
{
    if (carpeta.isEmpty() || carpeta.contains('\0'))
        return false;
    if (const Estado* tx = TransaccionDe(carpeta))
        if (tx->existe)
            return true;
    FILE* f = std::fopen((carpeta + kArchivo).constData(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

bool ArchivoProyecto::Leer(const QByteArray& carpeta, const QString& nombre, QByteArray* contenido, bool* encontrado)
{
    const Operacion op{"LeerDeProyecto", nullptr};
    const QByteArray n = nombre.toUtf8();
    contenido->clear();
    *encontrado = false;
    if (!Validar(op, carpeta, n))
        return false;
    const QByteArray ruta_dat = carpeta + kArchivo;
    FILE* dat = AbrirArchivo(op, ruta_dat, TransaccionDe(carpeta));
    if (!dat)
        return errno == ENOENT ? true : op.Error("no se pudo abrir", ruta_dat, errno);
    Ubicacion u;
    bool ok = Escanear(dat, n, u);
    if (ok && u.encontrado) {
        const long long largo = u.fin_contenido - u.inicio_contenido;
        if (largo > kMaxLeido) {
            std::fclose(dat);
            return op.Error("registro demasiado grande en", ruta_dat, 0);
        }
        contenido->resize(static_cast<int>(largo));
        ok = std::fseek(dat, static_cast<long>(u.inicio_contenido), SEEK_SET) == 0
             && std::fread(contenido->data(), 1, static_cast<size_t>(largo), dat) == static_cast<size_t>(largo);
    }
    const int error = errno;
    std::fclose(dat);
    if (!ok) {
        contenido->clear();
        return op.Error("no se pudo leer", ruta_dat, error != 0 ? error : EIO);
    }
    *encontrado = u.encontrado;
    return true;
}

ArchivoProyecto::Resultado ArchivoProyecto::Archivar(const QByteArray& carpeta, const QString& nombre, const FalloSimulado* fallo)
{
    Estado* tx = TransaccionDe(carpeta);
    const Operacion op{"ArchivarEnProyecto", tx ? nullptr : fallo};
    const QByteArray n = nombre.toUtf8();
    if (!Validar(op, carpeta, n))
        return false;
    const QByteArray ruta_suelto = carpeta + n;
    FILE* suelto = std::fopen(ruta_suelto.constData(), "r");
    if (!suelto) {
        if (errno == ENOENT)
            return true;  // nothing to store; the record keeps its content
        return op.Error("no se pudo abrir", ruta_suelto, errno);
    }
    const Resultado hecho = Almacenar(op, tx, carpeta, n, [suelto](Escritor& w) { return CopiarSuelto(suelto, w); },
                                      ruta_suelto);
    std::fclose(suelto);
    return hecho;
}

ArchivoProyecto::Resultado ArchivoProyecto::Grabar(const QByteArray& carpeta, const QString& nombre,
                                                   const QByteArray& contenido, const FalloSimulado* fallo)
{
    Estado* tx = TransaccionDe(carpeta);
    const Operacion op{"GrabarEnProyecto", tx ? nullptr : fallo};
    const QByteArray n = nombre.toUtf8();
    if (!Validar(op, carpeta, n))
        return false;
    return Almacenar(op, tx, carpeta, n, [&contenido](Escritor& w) { return CopiarContenido(contenido, w); },
                     QByteArray());
}

ArchivoProyecto::Resultado ArchivoProyecto::Eliminar(const QByteArray& carpeta, const QString& nombre, const FalloSimulado* fallo)
{
    Estado* tx = TransaccionDe(carpeta);
    const Operacion op{"EliminarDeProyecto", tx ? nullptr : fallo};
    const QByteArray n = nombre.toUtf8();
    if (!Validar(op, carpeta, n))
        return false;
    const QByteArray ruta_dat = carpeta + kArchivo;

    FILE* dat = AbrirArchivo(op, ruta_dat, tx);
    if (!dat) {
        if (errno != ENOENT)
            return op.Error("no se pudo abrir", ruta_dat, errno);
        return CrearArchivoVacio(op, ruta_dat, tx);
    }
    Ubicacion u;
    if (!Escanear(dat, n, u) || std::fseek(dat, 0, SEEK_SET) != 0) {
        const int error = errno;
        std::fclose(dat);
        return op.Error("no se pudo leer", ruta_dat, error);
    }
    if (!u.encontrado) {
        std::fclose(dat);  // nothing to drop: the archive is not rewritten
        return true;
    }

    Memoria memoria(tx != nullptr);
    const Temporal tmp = DestinoDeReescritura(op, carpeta, memoria, ruta_dat);
    if (!tmp.f) {
        std::fclose(dat);
        return false;
    }
    Escritor w(tmp.f, op);
    bool error_lectura = false;
    const bool ok = w.Escribir(kMarcaCierre)
                    && CopiarTramo(dat, w, u, u.InicioRegistros(), u.inicio_registro, error_lectura)
                    && CopiarTramo(dat, w, u, u.fin_contenido, u.FinRegistros(), error_lectura)
                    && w.EscribirCierre();
    std::fclose(dat);
    if (ok && tx)
        return memoria.Preparar(op, tx, QByteArray());
    if (!ok) {
        if (!tx)
            DescartarTemporal(tmp, carpeta, op.Abandonada());
        if (op.Abandonada())
            return false;
        return error_lectura ? op.Error("no se pudo leer", ruta_dat, EIO)
                             : op.Error("no se pudo escribir", tx ? ruta_dat : carpeta + kTemporal, w.error());
    }
    return Reemplazar(op, tmp, carpeta);
}

QByteArray ArchivoProyecto::ContenidoCierre(long long registros, const QByteArray& sha256)
{
    return "registros " + QByteArray::number(registros) + "\nsha256 " + sha256.toHex() + "\n";
}

ArchivoProyecto::Revision ArchivoProyecto::Revisar(const QByteArray& bytes)
{
    Revision r;
    const QByteArray marca = QByteArray(kMarcaCierre) + '\0';
    r.marcado = bytes.startsWith(marca) || marca.startsWith(bytes);
    // The last closing record: the one a rewrite writes. Earlier ones are part of what it covers.
    int inicio_cierre = -1;
    int registros_antes = 0;
    int vistos = 0; // whole records so far, closing records among them
    bool registros_tras_cierre = false;
    QByteArray contenido_cierre;
    // The first record with an empty name after the last closing record: no writer makes one,
    // so 0x00 bytes stand there for bytes lost.
    int vacio = -1;
    int i = bytes.indexOf('\0');
    while (i >= 0 && i < bytes.size()) {
        const int fin_nombre = bytes.indexOf('\0', i + 1);
        if (fin_nombre < 0) {
            r.cabecera_cortada = true;
            r.nombre_cortado = bytes.mid(i + 1);
            break;
        }
        int siguiente = bytes.indexOf('\0', fin_nombre + 1);
        if (siguiente < 0)
            siguiente = bytes.size();
        const QByteArray nombre = bytes.mid(i + 1, fin_nombre - i - 1);
        if (nombre == kNombreCierre) {
            inicio_cierre = i;
            registros_antes = vistos;
            contenido_cierre = bytes.mid(fin_nombre + 1, siguiente - fin_nombre - 1);
            registros_tras_cierre = false;
            vacio = -1;
        } else {
            registros_tras_cierre = inicio_cierre >= 0;
            if (nombre.isEmpty()) {
                if (vacio < 0)
                    vacio = i;
            } else {
                r.registros.append(QString::fromUtf8(nombre));
                r.contenidos.append({fin_nombre + 1, siguiente});
            }
        }
        ++vistos;
        i = siguiente;
    }
    if (vacio >= 0) {
        // The archive reads as cut where the 0x00 bytes around that name begin (a cut leaves at
        // most two at its end: a name end, then a start mark); what follows them is kept apart.
        int fin = vacio;
        while (fin > 0 && bytes[fin - 1] == '\0')
            --fin;
        int fin_ceros = vacio;
        while (fin_ceros < bytes.size() && bytes[fin_ceros] == '\0')
            ++fin_ceros;
        Revision cortada = Revisar(bytes.left(fin));
        cortada.inicio_ceros = fin;
        cortada.fin_ceros = fin_ceros;
        for (int k = 0; k < r.registros.size(); ++k)
            if (r.contenidos[k].inicio > fin_ceros)
                cortada.tras_ceros.append(r.registros[k]);
        // A closing record that holds right before the zeros proves every record it follows.
        if (cortada.cierre == Revision::SIN_CIERRE)
            cortada.cierre = Revision::CIERRE_CORTADO;
        return cortada;
    }
    if (inicio_cierre < 0) {
        if (r.marcado)
            r.cierre = Revision::CIERRE_CORTADO;
        return r;
    }
    // Whatever follows, the closing record answers for every byte before it.
    const QByteArray resumen = QCryptographicHash::hash(bytes.left(inicio_cierre), QCryptographicHash::Sha256);
    if (contenido_cierre != ContenidoCierre(registros_antes, resumen))
        r.cierre = Revision::CIERRE_FALLIDO;
    else if (registros_tras_cierre || r.cabecera_cortada)
        r.cierre = Revision::SIN_CIERRE; // records stored by a program without closing records
    else
        r.cierre = Revision::CIERRE_VALIDO;
    return r;
}
