#include "projects/lector_papyrus.h"

#include <QByteArray>
#include <QFile>

#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "projects/tomografia.h"

// The library's headers pick the platform from the `unix` macro, which strict C++ modes do
// not define.
#ifndef unix
#define unix 1
#endif
extern "C" {
#include <Papyrus3/Papyrus3.h>
}

// The library reads, and its RLE decoder writes, a little past the end of some of its own heap
// blocks: group lookahead reads 2 bytes past a group's buffer, and a segment's padding byte
// is decoded as one more run (at most 128 samples, 2 bytes apart, read from past the
// segment). Every block it allocates therefore gets kHolguraPapyrus zero bytes after it, so
// that those accesses stay inside the block and always see the same bytes. The link routes
// the library's own calls to its allocators here (-Wl,--wrap, on the dv_papyrus target); the
// blocks still start where the library's free expects them.
namespace {
constexpr PapyULong kHolguraPapyrus = 256;
}

extern "C" {
void* __real_emalloc3(PapyULong n);
void* __real_ecalloc3(PapyULong n, PapyULong tamano);
void* __real_erealloc3(void* p, PapyULong n, PapyULong anterior);

void* __wrap_emalloc3(PapyULong n)
{
    if (n > PapyULong(-1) - kHolguraPapyrus)
        return __real_emalloc3(n);
    char* p = static_cast<char*>(__real_emalloc3(n + kHolguraPapyrus));
    if (p)
        std::memset(p + n, 0, kHolguraPapyrus);
    return p;
}

void* __wrap_ecalloc3(PapyULong n, PapyULong tamano)
{
    PapyULong total = 0;
    if (__builtin_mul_overflow(n, tamano, &total) || total > PapyULong(-1) - kHolguraPapyrus)
        return __real_ecalloc3(n, tamano);
    return __real_ecalloc3(total + kHolguraPapyrus, 1);
}

void* __wrap_erealloc3(void* p, PapyULong n, PapyULong anterior)
{
    if (n > PapyULong(-1) - kHolguraPapyrus)
        return __real_erealloc3(p, n, anterior);
    char* q = static_cast<char*>(__real_erealloc3(p, n + kHolguraPapyrus, anterior));
    if (q)
        std::memset(q + n, 0, kHolguraPapyrus);
    return q;
}
} // extern "C"

namespace {

// Copies a header text into a zero-filled field: control characters and the trailing
// padding blanks are dropped, and the field always keeps its closing 0x00.
void CopiarTexto(char* destino, size_t tamano, const char* fuente)
{
    std::memset(destino, 0, tamano);
    if (!fuente)
        return;
    size_t k = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(fuente); *p && k + 1 < tamano; ++p)
        if (*p >= 0x20 && *p != 0x7F)
            destino[k++] = char(*p);
    while (k > 0 && destino[k - 1] == ' ')
        destino[--k] = 0;
}

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a decimal text, up to the first character that is not part of
// it ("0.39\0.39" gives 0.39); 0 when there is none or it does not fit a float.
float NumeroDeTexto(const char* texto)
{
    if (!texto)
        return 0.0f;
    const char* p = texto;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* inicio = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digitos = false;
    while (EsDigito(*p)) {
        ++p;
        digitos = true;
    }
    if (*p == '.') {
        ++p;
        while (EsDigito(*p)) {
            ++p;
            digitos = true;
        }
    }
    if (!digitos)
        return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (EsDigito(*q)) {
            while (EsDigito(*q))
                ++q;
            p = q;
        }
    }
    bool ok = false;
    const double v = QByteArray(inicio, int(p - inicio)).toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX))
        return 0.0f;
    return float(v);
}

// First value of element `indice` of a module, as text; null when absent.
const char* Texto(SElement* modulo, int indice)
{
    PapyULong cuantos = 0;
    int tipo = 0;
    UValue_T* v = Papy3GetElement(modulo, indice, &cuantos, &tipo);
    return v && cuantos > 0 ? v->a : nullptr;
}

// A file the library reads from the bytes the check read and passed, through a read-only
// stream on them: the library never opens the file on disk, which may have changed since.
// Closed, stream and all, when it goes.
class ArchivoLibreria
{
public:
    ArchivoLibreria(const QString& ruta, const QByteArray& bytes, FalloDicom* fallo)
    {
        Papy3Init();
        // "r": the stream never writes to the bytes.
        flujo_ = fmemopen(const_cast<char*>(bytes.constData()), size_t(bytes.size()), "r");
        if (flujo_) {
            // The library looks at the name only to tell a media directory.
            QByteArray nombre = QFile::encodeName(ruta);
            numero_ = Papy3FileOpen(nombre.data(), flujo_, FALSE, nullptr);
            if (numero_ < 0)
                PAPY3PRINTERRMSG();
        }
        if (numero_ < 0 && fallo)
            *fallo = FalloDicom::LibreriaNoAbre;
    }
    ~ArchivoLibreria()
    {
        if (numero_ >= 0)
            Papy3FileClose(numero_, FALSE);
        // A read-only stream on memory: its close has nothing to report.
        if (flujo_)
            std::fclose(flujo_);
    }
    ArchivoLibreria(const ArchivoLibreria&) = delete;
    ArchivoLibreria& operator=(const ArchivoLibreria&) = delete;

    bool Abierto() const { return numero_ >= 0; }
    PapyShort Numero() const { return numero_; }

private:
    FILE* flujo_ = nullptr;
    PapyShort numero_ = -1;
};

// Decodes the pixel data of the one frame of the file the library has open as `archivo` and
// hands the library's block to `usar` (null when it returns none), which may take it (leaving
// the pointer null); else it is freed.
template <class Usar>
void Decodificar(PapyShort archivo, Usar usar)
{
    PapyUShort* datos = nullptr;
    SElement* grupo = nullptr;
    const bool con_grupo = Papy3GotoNumber(archivo, 1, DataSetID) == 0 && Papy3GotoGroupNb(archivo, 0x7FE0) == 0
                        && Papy3GroupRead(archivo, &grupo) > 0;
    if (con_grupo)
        datos = Papy3GetPixelData(archivo, 1, grupo, ImagePixel);
    usar(datos);
    if (datos)
        efree3(reinterpret_cast<void**>(&datos));
    if (con_grupo)
        Papy3GroupFree(&grupo, TRUE);
}

// A block of the library's, freed by its own routine.
void LiberarBloqueLibreria(int16_t* p)
{
    void* bloque = p;
    efree3(&bloque);
}

} // namespace

namespace {

// The structural check of one file, with the bytes it checked: the library decodes those.
struct Chequeo
{
    FalloDicom fallo = FalloDicom::Ninguno;
    InfoDicom info;
    QByteArray bytes;
};

// `bytes`: a buffer to read the file into, kept from an earlier file.
Chequeo Chequear(const QString& ruta, QByteArray bytes = QByteArray())
{
    Chequeo c;
    c.bytes = std::move(bytes);
    c.fallo = VerificarArchivoDicom(ruta, &c.info, &c.bytes);
    return c;
}

// The header of a file from its checked bytes into `registro`; false when the check failed
// or the library cannot open them (`registro` unchanged).
bool CabeceraChequeada(const QString& ruta, const Chequeo& chequeado, tomografia* registro, FalloDicom* fallo)
{
    if (chequeado.fallo != FalloDicom::Ninguno) {
        if (fallo)
            *fallo = chequeado.fallo;
        return false;
    }
    tomografia t;
    {
        const ArchivoLibreria archivo(ruta, chequeado.bytes, fallo);
        if (!archivo.Abierto())
            return false;
        if (SElement* m = Papy3GetModule(archivo.Numero(), 1, Patient)) {
            CopiarTexto(t.nombre_paciente, sizeof t.nombre_paciente, Texto(m, papPatientsNameP));
            CopiarTexto(t.id_paciente, sizeof t.id_paciente, Texto(m, papPatientIDP));
            CopiarTexto(t.fecha_nacimiento, sizeof t.fecha_nacimiento, Texto(m, papPatientsBirthDateP));
            char sexo[2];
            CopiarTexto(sexo, sizeof sexo, Texto(m, papPatientsSexP));
            t.sexo = sexo[0];
            Papy3ModuleFree(&m, Patient, TRUE);
        }
        if (SElement* m = Papy3GetModule(archivo.Numero(), 1, GeneralStudy)) {
            CopiarTexto(t.fecha_estudio, sizeof t.fecha_estudio, Texto(m, papStudyDateGS));
            CopiarTexto(t.hora_estudio, sizeof t.hora_estudio, Texto(m, papStudyTimeGS));
            CopiarTexto(t.medico_referente, sizeof t.medico_referente, Texto(m, papReferringPhysiciansNameGS));
            Papy3ModuleFree(&m, GeneralStudy, TRUE);
        }
        if (SElement* m = Papy3GetModule(archivo.Numero(), 1, ImagePlane)) {
            const float pixel = NumeroDeTexto(Texto(m, papPixelSpacing));
            t.tamano_pixel_x = pixel;
            t.tamano_pixel_y = pixel;
            t.espesor_corte = NumeroDeTexto(Texto(m, papSliceThickness));
            Papy3ModuleFree(&m, ImagePlane, TRUE);
        }
    }
    // The dimensions the check read from the file itself, which the pixel reader compares.
    t.filas = chequeado.info.filas;
    t.columnas = chequeado.info.columnas;
    t.ctd_rodajas = 0;
    *registro = t;
    return true;
}

} // namespace

void LeerCabeceraDICOM(const QString& ruta, tomografia* registro, int* error, FalloDicom* fallo)
{
    *error = CabeceraChequeada(ruta, Chequear(ruta), registro, fallo) ? 0 : 1;
}

namespace {

// The stored words of one file from its checked bytes: 16-bit ones in the library's own
// block, 8-bit ones widened into a new one. Null with `*error` 1 when the file cannot be read.
BloqueMuestras TomarMuestras(const QString& ruta, const Chequeo& chequeado, int filas, int columnas, int* error,
                             FormatoMuestras* formato, FalloDicom* fallo)
{
    *error = 0;
    const InfoDicom& info = chequeado.info;
    const FalloDicom chequeo = chequeado.fallo;
    if (chequeo != FalloDicom::Ninguno) {
        *error = 1;
        if (fallo)
            *fallo = chequeo;
        return nullptr;
    }
    // Never read past the slice: the library's buffer has the file's own dimensions.
    if (info.filas != filas || info.columnas != columnas) {
        if (fallo)
            *fallo = FalloDicom::DimensionesDistintas;
        return nullptr;
    }
    const size_t n = size_t(filas) * size_t(columnas);
    // Allocated before the library opens the file: a failure throws with nothing open.
    BloqueMuestras anchas(info.bits_asignados == 8 ? new int16_t[n] : nullptr);
    BloqueMuestras muestras;
    const ArchivoLibreria archivo(ruta, chequeado.bytes, fallo);
    if (!archivo.Abierto()) {
        *error = 1;
        return nullptr;
    }
    Decodificar(archivo.Numero(), [&](PapyUShort*& datos) {
        if (!datos)
            return;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(datos);
        if (info.sintaxis == SintaxisDicom::RLE) {
            // The library drops a one-byte literal run that ends a segment: the last
            // sample's byte of that segment (most significant first; words little endian).
            const size_t bytes_por_muestra = info.bits_asignados / 8;
            for (size_t s = 0; s < bytes_por_muestra; ++s)
                if (info.rle_ultimo_literal[s] >= 0)
                    bytes[bytes_por_muestra * n - 1 - s] = uint8_t(info.rle_ultimo_literal[s]);
        }
        if (anchas) {
            for (size_t i = 0; i < n; ++i)
                anchas[i] = info.con_signo ? int16_t(int8_t(bytes[i])) : int16_t(bytes[i]);
            muestras = std::move(anchas);
        } else {
            muestras = BloqueMuestras(reinterpret_cast<int16_t*>(datos), LiberarMuestras{LiberarBloqueLibreria});
            datos = nullptr;
        }
    });
    if (!muestras) {
        if (fallo)
            *fallo = FalloDicom::SinDatosImagen;
        return nullptr;
    }
    if (formato)
        *formato = FormatoDeInfo(info);
    return muestras;
}

// A block of words into the caller's buffer; false when there is none.
bool CopiarMuestras(const BloqueMuestras& bloque, int filas, int columnas, int16_t* muestras)
{
    if (bloque)
        std::memcpy(muestras, bloque.get(), size_t(filas) * size_t(columnas) * sizeof(int16_t));
    return bloque != nullptr;
}

} // namespace

std::unique_ptr<int16_t[]> LeerPixelesDICOM(const QString& ruta, int filas, int columnas, int* error,
                                            FormatoMuestras* formato, FalloDicom* fallo)
{
    *error = 0;
    if (filas <= 0 || columnas <= 0)
        return nullptr;
    std::unique_ptr<int16_t[]> muestras(new (std::nothrow) int16_t[size_t(filas) * size_t(columnas)]);
    if (!muestras
        || !CopiarMuestras(TomarMuestras(ruta, Chequear(ruta), filas, columnas, error, formato, fallo), filas, columnas,
                           muestras.get()))
        return nullptr;
    return muestras;
}

bool LectorPapyrus::LeerCabecera(const QString& ruta, tomografia* registro, FalloDicom* fallo)
{
    const Chequeo chequeado = Chequear(ruta);
    AntesDeDecodificar(ruta);
    return CabeceraChequeada(ruta, chequeado, registro, fallo);
}

bool LectorPapyrus::LeerPixeles(const QString& ruta, int filas, int columnas, int16_t* muestras,
                                FormatoMuestras* formato, FalloDicom* fallo)
{
    const Chequeo chequeado = Chequear(ruta);
    AntesDeDecodificar(ruta);
    int error = 0;
    return CopiarMuestras(TomarMuestras(ruta, chequeado, filas, columnas, &error, formato, fallo), filas, columnas,
                          muestras);
}

// Checks the files anticipated in order, at most kAdelanto ahead of the one taken, so that a
// file is checked shortly before the library opens it.
class LectorPapyrus::Chequeos
{
public:
    explicit Chequeos(const QStringList& rutas)
        : rutas_(rutas)
        , hechos_(size_t(rutas.size()))
    {
        hilo_ = std::thread([this] { Trabajar(); });
    }
    ~Chequeos()
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
            cambio_.notify_all();
        }
        hilo_.join();
    }

    // The check of `ruta` when it is the next file anticipated, once done; false otherwise.
    bool Tomar(const QString& ruta, Chequeo* chequeo)
    {
        std::unique_lock<std::mutex> l(m_);
        if (tomados_ >= rutas_.size() || rutas_[tomados_] != ruta)
            return false;
        cambio_.wait(l, [&] { return hechos_listos_ > tomados_; });
        *chequeo = std::move(hechos_[size_t(tomados_)]);
        ++tomados_;
        cambio_.notify_all();
        return true;
    }

    // Gives back the buffer of a file taken, once the library is done with it, for a file
    // ahead: a new buffer for every slice costs its pages again.
    void Devolver(QByteArray bytes)
    {
        std::lock_guard<std::mutex> l(m_);
        if (libres_.size() < size_t(kAdelanto) + 1)
            libres_.push_back(std::move(bytes));
    }

private:
    static constexpr int kAdelanto = 3;

    void Trabajar()
    {
        for (int i = 0; i < rutas_.size(); ++i) {
            QByteArray bytes;
            {
                std::unique_lock<std::mutex> l(m_);
                cambio_.wait(l, [&] { return fin_ || i - tomados_ < kAdelanto; });
                if (fin_)
                    return;
                if (!libres_.empty()) {
                    bytes = std::move(libres_.back());
                    libres_.pop_back();
                }
            }
            Chequeo c = Chequear(rutas_[i], std::move(bytes));
            std::lock_guard<std::mutex> l(m_);
            hechos_[size_t(i)] = std::move(c);
            hechos_listos_ = i + 1;
            cambio_.notify_all();
        }
    }

    const QStringList rutas_;
    std::vector<Chequeo> hechos_;
    std::vector<QByteArray> libres_;
    std::mutex m_;
    std::condition_variable cambio_;
    int hechos_listos_ = 0, tomados_ = 0;
    bool fin_ = false;
    std::thread hilo_;
};

LectorPapyrus::LectorPapyrus() = default;
LectorPapyrus::~LectorPapyrus() = default;

void LectorPapyrus::Anticipar(const QStringList& rutas)
{
    chequeos_.reset();
    if (rutas.isEmpty())
        return;
    // Without a thread every file is checked when it is read.
    try {
        chequeos_ = std::make_unique<Chequeos>(rutas);
    } catch (const std::system_error&) {
        chequeos_.reset();
    }
}

BloqueMuestras LectorPapyrus::TomarPixeles(const QString& ruta, int filas, int columnas, FormatoMuestras* formato,
                                           FalloDicom* fallo)
{
    Chequeo chequeado;
    if (!chequeos_ || !chequeos_->Tomar(ruta, &chequeado))
        chequeado = Chequear(ruta);
    AntesDeDecodificar(ruta);
    int error = 0;
    BloqueMuestras muestras = TomarMuestras(ruta, chequeado, filas, columnas, &error, formato, fallo);
    if (chequeos_)
        chequeos_->Devolver(std::move(chequeado.bytes));
    return muestras;
}

bool LectorPapyrus::LeerGeometria(const QString& ruta, GeometriaDicom* geometria, FalloDicom* fallo)
{
    const FalloDicom f = LeerGeometriaArchivoDicom(ruta, geometria);
    if (fallo)
        *fallo = f;
    return f == FalloDicom::Ninguno;
}

bool DecodificarConLibreria(const QString& ruta)
{
    Papy3Init();
    QByteArray nombre = QFile::encodeName(ruta);
    const PapyShort archivo = Papy3FileOpen(nombre.data(), PAPY_FILE(0), TRUE, nullptr);
    if (archivo < 0)
        return false;
    bool decodificado = false;
    Decodificar(archivo, [&](PapyUShort*& datos) { decodificado = datos != nullptr; });
    Papy3FileClose(archivo, TRUE);
    return decodificado;
}
