/*
 * Reads 8-bit volumes from disk and turns them into RGBA texels, grey histograms, centroids and
 * normalised boxes. The counts come first, from the ".dim" text, and are validated before a size
 * is computed from them. The ".sf" voxels then pass through one block reader that hands runs of
 * whole rows to a visitor: the texel fill, the histogram or the centroid sums. Results reach the
 * caller's output only after a complete read, except in LlenarTexeles, which writes directly into
 * the caller's memory. The box and threshold functions work on plain numbers and touch no file.
 */
#include "views/volumen_textura.h"

#include "projects/remuestreo.h"

#include "projects/texto_formato.h"
#include "shell/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* const LOG_RESERVA_TEXTURA_COMPLETA =
    "img = (unsigned char*)malloc(tamano_imagen * ctd_rodajas_textura * 4);";
const char* const LOG_RESERVA_TEXTURA_MEDIA =
    "img = (unsigned char*)malloc(tamano_imagen * ctd_rodajas_textura * 4 / 8);";
const char* const LOG_RESERVA_COMPLEMENTO =
    "Ip_nueva = (unsigned char*)malloc(tamano_imagen * ctd_rodajas_p * 4);";
const char* const LOG_RESERVA_RODAJA = "buffer = (unsigned char*) malloc(tamano_imagen);";
const char* const LOG_RESERVA_VOLUMEN = "img = (unsigned char*)malloc(tamano_imagen * ctd_rodajas);";

namespace {

// Upper bound of the read buffer; it always holds at least one row.
constexpr std::size_t kBytesBloque = std::size_t(1) << 20;

void Log(const QByteArray& linea)
{
    EscribirLog(linea.constData());
}

// The axis limits are tested first: with each count at most 2^15 the product is at most 2^45, so
// Voxeles() cannot overflow before it is compared with the total limit.
bool DimensionesValidas(const DimensionesVolumen& d)
{
    const auto valida = [](int n) { return n >= 1 && n <= MAX_DIMENSION_VOLUMEN; };
    return valida(d.filas) && valida(d.columnas) && valida(d.rodajas) &&
           d.Voxeles() <= MAX_VOXELES_VOLUMEN;
}

int16_t SaturarInt16(int v)
{
    return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                              int(std::numeric_limits<int16_t>::max())));
}

// Reads the volume of `f` in blocks of whole rows and calls visitar(bloque, first row of the
// block counted over all slices, rows in the block). invalido when the stream ends early.
template <class Visitante>
ResultadoVolumen RecorrerFilas(std::FILE* f, const DimensionesVolumen& d, Visitante&& visitar)
{
    // Needs validated dimensions, since columnas divides the block size below. With 512 columns a
    // block is 2048 rows, so it may span several slices; that is why visitors receive a row number
    // counted over the whole volume.
    const std::size_t columnas = std::size_t(d.columnas);
    const long long total_filas = (long long)d.filas * d.rodajas;
    const long long filas_bloque =
        std::max<long long>(1, (long long)(kBytesBloque / columnas));
    MemoriaTexeles bloque(static_cast<uint8_t*>(
        std::malloc(std::size_t(std::min(filas_bloque, total_filas)) * columnas)));
    // This small buffer is tried once, without the retries that the texel memory gets.
    if (!bloque) {
        EscribirLog(LOG_RESERVA_RODAJA);
        return ResultadoVolumen::sin_memoria;
    }
    for (long long fila = 0; fila < total_filas;) {
        const long long k = std::min(filas_bloque, total_filas - fila);
        const std::size_t bytes = std::size_t(k) * columnas;
        const std::size_t leidos = std::fread(bloque.get(), 1, bytes, f);
        // The incomplete block is not visited, but earlier blocks already were, so a caller must
        // discard what its visitor gathered when the result is not ok. The logged count adds the
        // rows already delivered to the bytes of this read.
        if (leidos != bytes) {
            const long long esperados = d.Voxeles();
            const long long hay = fila * (long long)columnas + (long long)leidos;
            Log("Volumen: el archivo .sf tiene " + QByteArray::number(hay) + " bytes de " +
                QByteArray::number(esperados) + " (filas x columnas x rodajas)");
            return ResultadoVolumen::invalido;
        }
        visitar(bloque.get(), fila, int(k));
        fila += k;
    }
    return ResultadoVolumen::ok;
}

// Grey to RGBA, n voxels.
void ExpandirGrises(const uint8_t* origen, std::size_t n, uint8_t* destino)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen greys become 64 bytes per turn. Interleaving the bytes with themselves makes pairs,
    // and interleaving those pairs as 16-bit units makes fours: greys 1, 2 become 1 1 2 2 and then
    // 1 1 1 1 2 2 2 2. The unaligned loads and stores matter because a block or a texel row can
    // start at any address.
    for (; i + 16 <= n; i += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + i));
        const __m128i bajo = _mm_unpacklo_epi8(g, g);
        const __m128i alto = _mm_unpackhi_epi8(g, g);
        __m128i* d = reinterpret_cast<__m128i*>(destino + 4 * i);
        _mm_storeu_si128(d + 0, _mm_unpacklo_epi16(bajo, bajo));
        _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(bajo, bajo));
        _mm_storeu_si128(d + 2, _mm_unpacklo_epi16(alto, alto));
        _mm_storeu_si128(d + 3, _mm_unpackhi_epi16(alto, alto));
    }
#endif
    // Handles the last n % 16 voxels, or all of them without SSE2. The product repeats the grey in
    // four bytes, 0x80 giving 0x80808080, so byte order makes no difference.
    for (; i < n; ++i) {
        const uint32_t v = uint32_t(origen[i]) * 0x01010101u;
        std::memcpy(destino + 4 * i, &v, 4);
    }
}

// Bytes of a regular file from its current position to its end; -1 when unknown.
long long BytesRestantes(std::FILE* f)
{
    // The starting position is restored after measuring, so the same stream can be read from there
    // afterwards. Callers treat -1 as "length not known" and go on, not as a short file.
    const off_t inicio = ftello(f);
    if (inicio < 0 || fseeko(f, 0, SEEK_END) != 0)
        return -1;
    const off_t fin = ftello(f);
    if (fseeko(f, inicio, SEEK_SET) != 0)
        return -1;
    return fin < 0 ? -1 : (long long)(fin - inicio);
}

// Owns the stream and closes it on every return path. Copying is disabled because two owners would
// close the same stream twice.
struct ArchivoC {
    std::FILE* f = nullptr;
    explicit ArchivoC(const QByteArray& ruta) : f(std::fopen(ruta.constData(), "rb")) {}
    ~ArchivoC()
    {
        if (f)
            std::fclose(f);
    }
    ArchivoC(const ArchivoC&) = delete;
    ArchivoC& operator=(const ArchivoC&) = delete;
};

// Sums of the voxels above a threshold.
struct AcumuladorCentro {
    // Held by reference, so the dimensions must outlive the accumulator.
    const DimensionesVolumen& d;
    int umbral;
    uint64_t cuenta = 0;
    // The sums are kept in integers, so the result does not depend on how the rows are split into
    // blocks. Within the volume limits they stay below 2^47.
    uint64_t suma_x = 0;
    uint64_t suma_y = 0;
    uint64_t suma_z = 0;

    void Filas(const uint8_t* bloque, long long fila_global, int ctd_filas)
    {
        const int columnas = d.columnas;
        for (int i = 0; i < ctd_filas; ++i) {
            const long long g = fila_global + i;
            const uint8_t* fila = bloque + std::size_t(i) * std::size_t(columnas);
            // Row and slice are constant along a row, so only the count and the x sum are gathered
            // per voxel; y and z are added once, multiplied by that count. With 100 rows per
            // slice, global row 250 is row 50 of slice 2.
            uint64_t n = 0;
            uint64_t sx = 0;
            for (int x = 0; x < columnas; ++x) {
                const bool sobre = int(fila[x]) > umbral;
                n += sobre;
                sx += sobre ? uint64_t(x) : 0;
            }
            cuenta += n;
            suma_x += sx;
            suma_y += n * uint64_t(g % d.filas);
            suma_z += n * uint64_t(g / d.filas);
        }
    }

    CentroProtesis Resultado() const
    {
        CentroProtesis c;
        c.cuenta = cuenta;
        c.hay_voxeles = cuenta > 0;
        // Returning here avoids dividing by a zero count and leaves the centre at its default.
        if (!c.hay_voxeles)
            return c;
        const double n = double(cuenta);
        // Maps a mean index to the -1..1 range of the box: with 100 columns, a mean column of 75
        // gives 2 * 75 / 100 - 1 = 0.5.
        c.centro[0] = float(2.0 * (double(suma_x) / n) / d.columnas - 1.0);
        c.centro[1] = float(2.0 * (double(suma_y) / n) / d.filas - 1.0);
        c.centro[2] = float(2.0 * (double(suma_z) / n) / d.rodajas - 1.0);
        return c;
    }
};

// Opens the ".sf" at `ruta` and streams its voxels through `visitar`.
template <class Visitante>
ResultadoVolumen RecorrerArchivo(const QByteArray& ruta, const DimensionesVolumen& d,
                                 Visitante&& visitar)
{
    // The counts are checked before opening, so bad dimensions give invalido even if the file is
    // missing too. CargarTexelesVolumen checks in the opposite order and would return falta.
    if (!DimensionesValidas(d)) {
        Log("Volumen: dimensiones no validas para " + ruta);
        return ResultadoVolumen::invalido;
    }
    ArchivoC archivo(ruta);
    if (!archivo.f)
        return ResultadoVolumen::falta;
    return RecorrerFilas(archivo.f, d, visitar);
}

} // namespace

namespace {

// The three counts that open a ".dim" text.
bool LeerCantidades(LectorFormato& lector, DimensionesVolumen* d)
{
    // Stops at the first number that fails, so the counts after it are not read and keep their
    // earlier value.
    return lector.Entero(&d->filas) && lector.Entero(&d->columnas) && lector.Entero(&d->rodajas);
}

} // namespace

ResultadoVolumen InterpretarDimensionesVolumen(const QByteArray& texto, const char* nombre,
                                               DimensionesVolumen* d)
{
    LectorFormato lector(texto);
    // Parsed into a local copy and assigned at the end, so *d is unchanged when the result is
    // invalido.
    DimensionesVolumen leidas;
    if (!LeerCantidades(lector, &leidas)) {
        Log(QByteArray(nombre) + ": faltan filas, columnas o rodajas");
        return ResultadoVolumen::invalido;
    }
    if (!DimensionesValidas(leidas)) {
        Log(QByteArray(nombre) + ": dimensiones no validas " + QByteArray::number(leidas.filas) +
            " x " + QByteArray::number(leidas.columnas) + " x " +
            QByteArray::number(leidas.rodajas));
        return ResultadoVolumen::invalido;
    }
    int minimo = 0;
    int maximo = 0;
    // The range is optional and needs both numbers: a text with only the first still gives ok,
    // with hay_rango_uh false.
    if (lector.Entero(&minimo) && lector.Entero(&maximo)) {
        leidas.hay_rango_uh = true;
        leidas.uh_minimo = SaturarInt16(minimo);
        leidas.uh_maximo = SaturarInt16(maximo);
    }
    *d = leidas;
    return ResultadoVolumen::ok;
}

ResultadoVolumen LeerDimensionesVolumen(const QByteArray& ruta, DimensionesVolumen* d)
{
    QByteArray texto;
    if (!LeerArchivoCompleto(ruta, &texto))
        return ResultadoVolumen::falta;
    return InterpretarDimensionesVolumen(texto, ruta.constData(), d);
}

DiagnosticoVolumen DiagnosticarVolumen(const QByteArray& base, long long max_voxeles)
{
    // Checks run from the ".dim" to the ".sf" and stop at the first failure, because the expected
    // length of the ".sf" is only known once the counts are valid.
    DiagnosticoVolumen r;
    QByteArray texto;
    if (!LeerArchivoCompleto(base + ".dim", &texto)) {
        r.falla = DiagnosticoVolumen::falta_dim;
        return r;
    }
    LectorFormato lector(texto);
    DimensionesVolumen d;
    const bool leidas = LeerCantidades(lector, &d);
    // Copied before the checks so that the message for impossible dimensions can show the numbers
    // as read.
    r.filas = d.filas;
    r.columnas = d.columnas;
    r.rodajas = d.rodajas;
    if (!leidas) {
        r.falla = DiagnosticoVolumen::dim_sin_cantidades;
        return r;
    }
    // The order matters: DimensionesValidas bounds the axes before Voxeles() multiplies them again
    // for the caller's own limit.
    if (!DimensionesValidas(d) || d.Voxeles() > max_voxeles) {
        r.falla = DiagnosticoVolumen::dim_imposible;
        return r;
    }
    ArchivoC sf(base + ".sf");
    if (!sf.f) {
        r.falla = DiagnosticoVolumen::falta_sf;
        return r;
    }
    // A folder opens for reading but holds no bytes to read.
    struct stat st;
    // The open stream is queried rather than the path, so the answer concerns the same file that
    // is measured next.
    if (::fstat(fileno(sf.f), &st) != 0 || !S_ISREG(st.st_mode)) {
        r.falla = DiagnosticoVolumen::sf_no_archivo;
        return r;
    }
    const long long hay = BytesRestantes(sf.f);
    // Only a shorter file is a fault. Extra bytes after the volume are accepted, and so is a
    // length that could not be measured.
    if (hay >= 0 && hay < d.Voxeles()) {
        r.falla = DiagnosticoVolumen::sf_corto;
        r.bytes_sf = hay;
    }
    return r;
}

QString TextoFallaVolumen(const QByteArray& base, const QString* textos, long long max_voxeles)
{
    // The diagnosis is run anew, reading the ".dim" from disk on every call. The table must reach
    // at least entry 550.
    const DiagnosticoVolumen d = DiagnosticarVolumen(base, max_voxeles);
    // Without a '/' lastIndexOf gives -1, so mid starts at 0 and keeps the whole name; "casos/vol"
    // gives "vol".
    const QString nombre = QString::fromLatin1(base.mid(base.lastIndexOf('/') + 1));
    const QString dim = nombre + QStringLiteral(".dim");
    switch (d.falla) {
    case DiagnosticoVolumen::falta_dim: return textos[223];
    case DiagnosticoVolumen::falta_sf: return textos[278];
    case DiagnosticoVolumen::sf_no_archivo: return textos[550].arg(nombre + QStringLiteral(".sf"));
    case DiagnosticoVolumen::dim_sin_cantidades: return textos[502].arg(dim);
    case DiagnosticoVolumen::dim_imposible:
        return textos[503].arg(dim).arg(d.filas).arg(d.columnas).arg(d.rodajas);
    case DiagnosticoVolumen::sf_corto:
        // Widened before multiplying: 2048 x 2048 x 512 is a permitted volume, but its 2^31 voxels
        // do not fit in an int.
        return textos[504].arg(nombre + QStringLiteral(".sf")).arg(d.bytes_sf).arg(qlonglong(d.filas) * d.columnas * d.rodajas);
    case DiagnosticoVolumen::ninguna: break;
    }
    return QString();
}

QString TextoVolumenIlegible(const QByteArray& base, const QString* textos, int texto_sin_falla,
                             long long max_voxeles)
{
    const QString t = TextoFallaVolumen(base, textos, max_voxeles);
    return t.isEmpty() ? textos[texto_sin_falla] : t;
}

TamanoTextura TamanoTexturaVolumen(const DimensionesVolumen& d, FormaTextura forma)
{
    TamanoTextura t;
    if (forma == FormaTextura::completa) {
        t.ancho = d.columnas;
        t.alto = d.filas;
        t.profundidad = d.rodajas;
    } else {
        // Integer division drops the odd voxel: 5 columns give 2 texels, and a single slice gives
        // depth 0, which callers detect through Bytes() == 0.
        t.ancho = d.columnas / 2;
        t.alto = d.filas / 2;
        t.profundidad = d.rodajas / 2;
    }
    return t;
}

ResultadoVolumen LlenarTexeles(std::FILE* sf, const DimensionesVolumen& d, FormaTextura forma,
                               uint8_t* texeles)
{
    if (!DimensionesValidas(d)) {
        Log("Volumen: dimensiones no validas");
        return ResultadoVolumen::invalido;
    }
    const TamanoTextura t = TamanoTexturaVolumen(d, forma);
    // Reached when an axis has one voxel and the half layout was asked for; the full layout of
    // valid dimensions has at least one texel.
    if (t.Bytes() == 0) {
        Log("Volumen: textura de media resolucion vacia");
        return ResultadoVolumen::invalido;
    }
    const std::size_t columnas = std::size_t(d.columnas);
    if (forma == FormaTextura::completa) {
        // The file order is already the texel order, so a block lands at its global row times the
        // row size, whatever slices it spans.
        return RecorrerFilas(sf, d, [&](const uint8_t* bloque, long long fila, int ctd) {
            ExpandirGrises(bloque, std::size_t(ctd) * columnas,
                           texeles + std::size_t(fila) * columnas * 4);
        });
    }
    // Half resolution: even rows of even slices inside the texture; the used columns, from
    // the last even one down, fill the texel row left to right.
    const int c0 = 2 * ((d.columnas - 1) / 2);
    const std::size_t bytes_fila_texel = std::size_t(t.ancho) * 4;
    return RecorrerFilas(sf, d, [&](const uint8_t* bloque, long long fila, int ctd) {
        for (int i = 0; i < ctd; ++i) {
            const long long g = fila + i;
            const int z = int(g / d.filas);
            const int r = int(g % d.filas);
            // The size tests matter for odd counts: with 5 slices the depth is 2, and slice 4,
            // though even, would become texel slice 2 and be written past the end of the texture.
            if ((z & 1) || (r & 1) || z / 2 >= t.profundidad || r / 2 >= t.alto)
                continue;
            // Starts at the last even column and steps back by two. With 6 columns, c0 is 4 and
            // the texels take columns 4, 2, 0; with 5 columns, c0 is also 4 but there are only two
            // texels, from columns 4 and 2, so column 0 is left out.
            const uint8_t* origen = bloque + std::size_t(i) * columnas + c0;
            uint8_t* destino =
                texeles + (std::size_t(z / 2) * std::size_t(t.alto) + std::size_t(r / 2)) *
                              bytes_fila_texel;
            for (int j = 0; j < t.ancho; ++j) {
                const uint32_t v = uint32_t(origen[-2 * j]) * 0x01010101u;
                std::memcpy(destino + 4 * std::size_t(j), &v, 4);
            }
        }
    });
}

MemoriaTexeles ReservarConReintentos(std::size_t bytes, const char* linea_log,
                                     const Reservador& reservar, int reintentos, int pausa_ms)
{
    // Without this, an allocator that answers null to a request for zero bytes would be taken for
    // a failure and retried to the end.
    if (bytes == 0)
        return MemoriaTexeles();
    const auto intentar = [&]() -> void* {
        // A custom allocator must return memory that std::free can release, because MemoriaTexeles
        // frees it that way.
        return reservar ? reservar(bytes) : ReservarBloqueVolumen(bytes);
    };
    void* p = intentar();
    // Makes up to reintentos + 1 attempts and blocks the calling thread meanwhile. With the
    // defaults, a failure that persists takes at least 1000 x 10 ms = 10 seconds and writes 1000
    // log lines.
    for (int i = 0; !p && i < reintentos; ++i) {
        EscribirLog(linea_log ? linea_log : "");
        std::this_thread::sleep_for(std::chrono::milliseconds(pausa_ms));
        p = intentar();
    }
    return MemoriaTexeles(static_cast<uint8_t*>(p));
}

ResultadoVolumen CargarTexelesVolumen(const QByteArray& ruta, const DimensionesVolumen& d,
                                      FormaTextura forma, const char* linea_log_reserva,
                                      TexelesVolumen* salida, const Reservador& reservar)
{
    // The cheap checks come before the allocation, which may wait through its retries. Opening
    // comes first, so a missing file is reported as falta whatever the dimensions.
    ArchivoC archivo(ruta);
    if (!archivo.f)
        return ResultadoVolumen::falta;
    if (!DimensionesValidas(d)) {
        Log("Volumen: dimensiones no validas para " + ruta);
        return ResultadoVolumen::invalido;
    }
    const TamanoTextura t = TamanoTexturaVolumen(d, forma);
    if (t.Bytes() == 0) {
        Log("Volumen: textura de media resolucion vacia para " + ruta);
        return ResultadoVolumen::invalido;
    }
    // A short file fails before the texel memory is taken; the fill checks again as it reads.
    const long long hay = BytesRestantes(archivo.f);
    // An unknown length (-1) passes here, and LlenarTexeles then finds a short stream while
    // reading.
    if (hay >= 0 && hay < d.Voxeles()) {
        Log(ruta + ": el archivo .sf tiene " + QByteArray::number(hay) + " bytes de " +
            QByteArray::number(d.Voxeles()) + " (filas x columnas x rodajas)");
        return ResultadoVolumen::invalido;
    }
    MemoriaTexeles memoria = ReservarConReintentos(t.Bytes(), linea_log_reserva, reservar);
    if (!memoria)
        return ResultadoVolumen::sin_memoria;
    // On failure the partly filled memory is released on return and *salida keeps its previous
    // contents.
    const ResultadoVolumen r = LlenarTexeles(archivo.f, d, forma, memoria.get());
    if (r != ResultadoVolumen::ok)
        return r;
    salida->tamano = t;
    salida->texeles = std::move(memoria);
    return ResultadoVolumen::ok;
}

bool CajaVolumen(int filas, int columnas, int rodajas, const float tamano_voxel[3],
                 bool es_protesis, float caja_volumen[6], float* escala_mm,
                 float* tamano_voxel_mm, bool* supuesto)
{
    if (filas < 1 || columnas < 1 || rodajas < 1)
        return false;
    const float f = float(filas);
    const float c = float(columnas);
    const float s = float(rodajas);
    float caja[6] = {};
    // One of the three tests below is bound to hold, since the largest count is at least equal to
    // the other two, so eje is a valid index by the time it is used.
    int eje = -1; // voxel-size index of the axis that spans -1..1
    float cuenta = 0.0f;
    const auto poner = [&](float x, float y, float z, int e, float n) {
        caja[0] = -x;
        caja[1] = -y;
        caja[2] = -z;
        caja[3] = x;
        caja[4] = y;
        caja[5] = z;
        eje = e;
        cuenta = n;
    };
    // These are separate tests, not an else chain, so on a tie the later one overwrites the
    // earlier. With 512 rows, 512 columns and 200 slices the box is (1, 1, 0.390625) either way,
    // but the rows' voxel size, index 0, sets the scale.
    if (columnas >= filas && columnas >= rodajas)
        poner(1.0f, f / c, s / c, 1, c);
    if (filas >= columnas && filas >= rodajas)
        poner(c / f, 1.0f, s / f, 0, f);
    if (rodajas >= filas && rodajas >= columnas)
        poner(c / s, f / s, 1.0f, 2, s);
    std::copy(caja, caja + 6, caja_volumen);
    const float tamano = TamanoVoxelEfectivo(tamano_voxel[eje]);
    // An unchanged value means the stored size was usable. A NaN compares unequal even to itself,
    // so it also counts as assumed.
    const bool valido = tamano == tamano_voxel[eje];
    if (supuesto)
        *supuesto = !valido;
    // A prosthesis gets only its box; both scale outputs stay as they were. Otherwise 512 voxels
    // of 0.25 mm give 2 / 128 = 0.015625 box units per mm.
    if (!es_protesis) {
        *escala_mm = 2.0f / (cuenta * tamano);
        *tamano_voxel_mm = tamano;
    }
    return true;
}

bool CajaSerie(int filas, int columnas, int rodajas, const float tamano_voxel[3], float caja_volumen[6])
{
    if (filas < 1 || columnas < 1 || rodajas < 1)
        return false;
    double t[3];
    for (int e = 0; e < 3; ++e)
        t[e] = TamanoVoxelEfectivo(tamano_voxel[e]);
    // The effective sizes are compared, so three unusable ones also take this path. Passing true
    // for es_protesis means the two local floats are never written; they only fill the parameters.
    if (t[0] == t[1] && t[1] == t[2]) {
        float escala = 0.0f, voxel = 0.0f;
        return CajaVolumen(filas, columnas, rodajas, tamano_voxel, true, caja_volumen, &escala, &voxel);
    }
    // Extents in mm: columns (x), rows (y), slices (z).
    const double mm[3] = {columnas * t[1], filas * t[0], rodajas * t[2]};
    // Dividing by the largest extent puts that axis at -1..1. With 512 x 512 voxels of 0.5 mm and
    // 100 slices of 1 mm, the extents are 256, 256 and 100 mm, so z spans -0.390625..0.390625.
    const double mayor = std::max({mm[0], mm[1], mm[2]});
    for (int e = 0; e < 3; ++e) {
        caja_volumen[e] = -float(mm[e] / mayor);
        caja_volumen[e + 3] = float(mm[e] / mayor);
    }
    return true;
}

void LimitesCajaCompleta(const float caja_volumen[6], float limites[7])
{
    // The box lists its three minima first, while the limits go axis by axis with the maximum
    // first, hence the crossed indices.
    limites[0] = caja_volumen[3];
    limites[1] = caja_volumen[0];
    limites[2] = caja_volumen[4];
    limites[3] = caja_volumen[1];
    limites[4] = caja_volumen[5];
    limites[5] = caja_volumen[2];
}

float CorteAxialMedio(const float caja_volumen[6])
{
    return 0.5f * (caja_volumen[2] + caja_volumen[5]);
}

float CorteAxialEnVolumen(float corte, const float caja_volumen[6])
{
    // Tested first because std::clamp would return a NaN unchanged. Infinities also go to the
    // middle rather than to an end.
    if (!std::isfinite(corte))
        return CorteAxialMedio(caja_volumen);
    return std::clamp(corte, std::min(caja_volumen[2], caja_volumen[5]), std::max(caja_volumen[2], caja_volumen[5]));
}

void AcumularHistograma(const uint8_t* voxeles, std::size_t n, HistogramaGris* h)
{
    // Four partial tables break the dependency between equal neighbouring greys.
    uint64_t parcial[4][256] = {};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++parcial[0][voxeles[i]];
        ++parcial[1][voxeles[i + 1]];
        ++parcial[2][voxeles[i + 2]];
        ++parcial[3][voxeles[i + 3]];
    }
    // The up to three voxels left over go into the first partial table.
    for (; i < n; ++i)
        ++parcial[0][voxeles[i]];
    // Adds to the counts already in h, so successive blocks accumulate; the caller must start from
    // a zeroed table.
    for (int g = 0; g < 256; ++g)
        (*h)[g] += parcial[0][g] + parcial[1][g] + parcial[2][g] + parcial[3][g];
}

ResultadoVolumen HistogramaVolumen(const QByteArray& ruta, const DimensionesVolumen& d,
                                   HistogramaGris* h)
{
    // Gathered locally so that a read failing midway leaves the caller's histogram unchanged.
    HistogramaGris acumulado{};
    const ResultadoVolumen r =
        RecorrerArchivo(ruta, d, [&](const uint8_t* bloque, long long, int ctd) {
            AcumularHistograma(bloque, std::size_t(ctd) * std::size_t(d.columnas), &acumulado);
        });
    if (r == ResultadoVolumen::ok)
        *h = acumulado;
    return r;
}

int UmbralDeHistograma(const HistogramaGris& h)
{
    // First valley.
    int k = 255;
    // The valley is the bin at i - 1 and k is the one after it. Stopping at 254 keeps h[i + 1]
    // inside the table; k stays 255 when there is no valley. For example, with bins 0 to 6 holding
    // 9, 3, 6, 7, 2, 8, 20 and the rest empty, bin 1 is no higher than bins 2 and 3, so k = 2.
    for (int i = 1; i <= 254; ++i) {
        if (h[i - 1] <= h[i] && h[i - 1] <= h[i + 1]) {
            k = i;
            break;
        }
    }
    // Main peak from there on (the first of equal maxima).
    int p = k;
    for (int i = k + 1; i <= 255; ++i)
        if (h[i] > h[p])
            p = i;
    // Walk left; the slot after the peak counts as the peak itself (it may lie past 255).
    const auto valor = [&](int m) { return m == p + 1 ? h[p] : h[m]; };
    int umbral = 1;
    // Stops at the first bin no higher than both bins to its left. In the same example the peak is
    // p = 6; bins 7 (read as 20), 6 and 5 fail, and bin 4 with 2 <= 7 and 2 <= 6 gives the
    // threshold 4. As m is at least 2, h[m - 2] stays inside the table. If no bin qualifies, the
    // threshold is 1.
    for (int m = p + 1; m >= 2; --m) {
        if (valor(m) <= h[m - 1] && valor(m) <= h[m - 2]) {
            umbral = m;
            break;
        }
    }
    return std::clamp(umbral, 1, 255);
}

CentroProtesis CentroSobreUmbral(const uint8_t* voxeles, const DimensionesVolumen& d, int umbral)
{
    if (!DimensionesValidas(d))
        return CentroProtesis();
    AcumuladorCentro acumulador{d, umbral};
    // The whole volume is passed as one block starting at row 0. The row count fits an int,
    // because two axes of at most 2^15 give at most 2^30.
    acumulador.Filas(voxeles, 0, int((long long)d.filas * d.rodajas));
    return acumulador.Resultado();
}

ResultadoVolumen CentroVolumenSobreUmbral(const QByteArray& ruta, const DimensionesVolumen& d,
                                          int umbral, CentroProtesis* c)
{
    // Building the accumulator only stores the reference; RecorrerArchivo validates d before a row
    // is visited. Resultado runs only after a full read, so *c keeps its value on failure.
    AcumuladorCentro acumulador{d, umbral};
    const ResultadoVolumen r =
        RecorrerArchivo(ruta, d, [&](const uint8_t* bloque, long long fila, int ctd) {
            acumulador.Filas(bloque, fila, ctd);
        });
    if (r == ResultadoVolumen::ok)
        *c = acumulador.Resultado();
    return r;
}
