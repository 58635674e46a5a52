#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// The 8-bit volumes as the views' three-dimensional textures, without GL: the ".dim" / ".sf"
// pair read into RGBA texels (full or half resolution), the texel memory with its retries, the
// volume box, and the prosthesis volume's histogram threshold and centroid. Volume files come
// from outside: every count, size and length is checked before use, sizes in 64 bits.

// Outcome of reading a volume file. `falta`: the file cannot be opened; `invalido`: counts below
// 1 or beyond the limits below, an unreadable ".dim", or a ".sf" shorter than the volume (each
// logged); `sin_memoria`: the texel or read buffer could not be had (logged).
enum class ResultadoVolumen { ok, falta, invalido, sin_memoria };

// Largest voxel count accepted on one axis and in the whole volume.
constexpr int MAX_DIMENSION_VOLUMEN = 32768;
constexpr long long MAX_VOXELES_VOLUMEN = 1LL << 32;

// The numbers of a ".dim" file: "%d %d %d" (rows, columns, slices), then optionally "%d %d",
// the HU clamp range (saturated to int16).
struct DimensionesVolumen {
    int filas = 0;
    int columnas = 0;
    int rodajas = 0;
    bool hay_rango_uh = false; // the second pair was read
    int16_t uh_minimo = 0;
    int16_t uh_maximo = 0;

    long long Voxeles() const { return (long long)filas * columnas * rodajas; }
};

// Why the volume pair "<base>.dim" / "<base>.sf" cannot be used, for the user's message.
struct DiagnosticoVolumen {
    enum Falla { ninguna, falta_dim, dim_sin_cantidades, dim_imposible, falta_sf, sf_no_archivo, sf_corto };
    Falla falla = ninguna;
    int filas = 0, columnas = 0, rodajas = 0; // the counts read (dim_imposible, sf_corto)
    long long bytes_sf = 0;                   // sf_corto: the bytes the ".sf" holds
};
// Reads the ".dim" and measures the ".sf" (8-bit paths base + ".dim", base + ".sf"). Counts
// over `max_voxeles` (the reader's own bound, lower for the marking volumes) are dim_imposible.
DiagnosticoVolumen DiagnosticarVolumen(const QByteArray& base, long long max_voxeles = MAX_VOXELES_VOLUMEN);
// The message for the pair at `base` from the language table `textos`: entry 223 or 278 for
// a missing ".dim" or ".sf", a text naming the damaged file and why (entries 502-504; 550 for
// a ".sf" that is a folder or another kind of non-regular file), or empty when the pair reads
// well.
QString TextoFallaVolumen(const QByteArray& base, const QString* textos, long long max_voxeles = MAX_VOXELES_VOLUMEN);
// TextoFallaVolumen, or entry `texto_sin_falla` when the pair reads well.
QString TextoVolumenIlegible(const QByteArray& base, const QString* textos, int texto_sin_falla,
                             long long max_voxeles = MAX_VOXELES_VOLUMEN);

// Parses a ".dim" text; `nombre` names the file in the log lines. ok or invalido.
ResultadoVolumen InterpretarDimensionesVolumen(const QByteArray& texto, const char* nombre,
                                               DimensionesVolumen* d);
// Reads the ".dim" file at the 8-bit path `ruta`: falta when it cannot be read, else as above.
ResultadoVolumen LeerDimensionesVolumen(const QByteArray& ruta, DimensionesVolumen* d);

// Texel layouts. `completa`: width columns, height rows, depth slices, in file order (patient
// volume of the main view and the complement). `media`: the first area-of-interest view's half
// resolution: floor(n/2) on each axis from the even indices, source column c at texel column
// (columns - 1 - c)/2 (mirrored), row r at r/2, slice z at z/2; an index reaching the size is
// dropped. Every texel is RGBA with the grey in all four channels.
enum class FormaTextura { completa, media };

struct TamanoTextura {
    int ancho = 0;       // columns
    int alto = 0;        // rows
    int profundidad = 0; // slices

    std::size_t Bytes() const { return std::size_t(ancho) * std::size_t(alto) * std::size_t(profundidad) * 4; }
};

// The texture size of a volume (validated dimensions) in a layout; zero sizes for a half
// resolution of an axis with fewer than 2 voxels.
TamanoTextura TamanoTexturaVolumen(const DimensionesVolumen& d, FormaTextura forma);

// Fills `texeles` (TamanoTexturaVolumen(d, forma).Bytes() bytes) from the ".sf" stream `sf`
// positioned at its start, reading whole rows through a buffer of at most about 1 MiB. ok;
// invalido (logged) when the stream ends before rows x columns x slices bytes or the half
// texture would be empty; sin_memoria (logged) without a read buffer. On failure `texeles` holds
// a partial fill; never more than its size is written.
ResultadoVolumen LlenarTexeles(std::FILE* sf, const DimensionesVolumen& d, FormaTextura forma,
                               uint8_t* texeles);

// Texel memory, released with std::free.
struct LiberarConFree {
    void operator()(void* p) const { std::free(p); }
};
using MemoriaTexeles = std::unique_ptr<uint8_t[], LiberarConFree>;
// An allocator as malloc: null when the memory cannot be had. An empty one means the volume
// allocator of the resampling (whole huge pages where the system offers them), released with
// std::free as well.
using Reservador = std::function<void*(std::size_t)>;

constexpr int REINTENTOS_RESERVA = 1000;
constexpr int PAUSA_RESERVA_MS = 10;

// Log lines of a texel-memory retry (patient full, half resolution, complement) and of a failed
// read buffer or whole-volume buffer.
extern const char* const LOG_RESERVA_TEXTURA_COMPLETA;
extern const char* const LOG_RESERVA_TEXTURA_MEDIA;
extern const char* const LOG_RESERVA_COMPLEMENTO;
extern const char* const LOG_RESERVA_RODAJA;
extern const char* const LOG_RESERVA_VOLUMEN;

// `bytes` (> 0) from `reservar`; after a failure, up to `reintentos` retries, each preceded by
// `linea_log` in the log and a pause of `pausa_ms`. Null when every attempt failed or bytes is 0.
MemoriaTexeles ReservarConReintentos(std::size_t bytes, const char* linea_log,
                                     const Reservador& reservar = Reservador(),
                                     int reintentos = REINTENTOS_RESERVA,
                                     int pausa_ms = PAUSA_RESERVA_MS);

struct TexelesVolumen {
    TamanoTextura tamano;
    MemoriaTexeles texeles; // tamano.Bytes() bytes, ready for glTexImage3D (RGBA, unsigned byte)
};

// The whole read of a ".sf" at the 8-bit path `ruta` for dimensions `d` (from
// LeerDimensionesVolumen): open (falta), length check (invalido), texel memory through
// ReservarConReintentos with `linea_log_reserva` (sin_memoria), fill (LlenarTexeles).
// `salida` is set only on ok.
ResultadoVolumen CargarTexelesVolumen(const QByteArray& ruta, const DimensionesVolumen& d,
                                      FormaTextura forma, const char* linea_log_reserva,
                                      TexelesVolumen* salida,
                                      const Reservador& reservar = Reservador());

// The volume box: the largest axis spans -1..1, the others in proportion. caja_volumen is
// x min, y min, z min, x max, y max, z max. Three tests in sequence (columns, then rows, then
// slices largest, ties included), the last that holds wins and sets, unless es_protesis,
// escala_mm = 2 / (count x voxel size) and tamano_voxel_mm = that voxel size (tamano_voxel:
// rows, columns, slices, in mm). A voxel size that is not finite and > 0 (a series without
// slice thickness stores 0) counts as VOXEL_SUPUESTO_MM (projects/remuestreo.h), and *supuesto
// (when given) is set. False, nothing written, when a count is below 1.
bool CajaVolumen(int filas, int columnas, int rodajas, const float tamano_voxel[3],
                 bool es_protesis, float caja_volumen[6], float* escala_mm,
                 float* tamano_voxel_mm, bool* supuesto = nullptr);

// The box of a series at its true proportions, for the framing views: each axis spans its
// count times its voxel size (tamano_voxel: rows, columns, slices in mm; a size that is not
// finite and > 0 counts as VOXEL_SUPUESTO_MM), the largest -1..1. With three equal sizes it is
// CajaVolumen's box. False, nothing written, when a count is below 1.
bool CajaSerie(int filas, int columnas, int rodajas, const float tamano_voxel[3], float caja_volumen[6]);

// Crop limits of the whole box: limites 0..5 = x max, x min, y max, y min, z max, z min;
// limit 6 unchanged.
void LimitesCajaCompleta(const float caja_volumen[6], float limites[7]);

// The axial cut a new project starts from: the middle of the box's height (z min to z max).
float CorteAxialMedio(const float caja_volumen[6]);
// A kept axial cut inside the box's height: clamped to z min..z max, the middle when not finite.
float CorteAxialEnVolumen(float corte, const float caja_volumen[6]);

// Histogram of grey values.
using HistogramaGris = std::array<uint64_t, 256>;

// Adds the n voxels to h.
void AcumularHistograma(const uint8_t* voxeles, std::size_t n, HistogramaGris* h);
// The histogram of the ".sf" at `ruta` (rows x columns x slices bytes of `d`), streamed.
// falta, invalido (short file, logged), sin_memoria (logged) or ok.
ResultadoVolumen HistogramaVolumen(const QByteArray& ruta, const DimensionesVolumen& d,
                                   HistogramaGris* h);

// The automatic threshold of a histogram: the valley before the main peak that follows the
// first valley, walking left from the peak; 1..255 (a result of 256 becomes 255).
int UmbralDeHistograma(const HistogramaGris& h);

// Centroid of the voxels whose grey is greater than `umbral`, normalised as
// (2 * mean column / columns - 1, 2 * mean row / rows - 1, 2 * mean slice / slices - 1).
// Without such voxels the centre is (0, 0, 0) and hay_voxeles false.
struct CentroProtesis {
    float centro[3] = {0.0f, 0.0f, 0.0f};
    bool hay_voxeles = false;
    uint64_t cuenta = 0;
};

// On a volume in memory (file order, d.Voxeles() bytes).
CentroProtesis CentroSobreUmbral(const uint8_t* voxeles, const DimensionesVolumen& d, int umbral);
// On the ".sf" at `ruta`, streamed; results as HistogramaVolumen.
ResultadoVolumen CentroVolumenSobreUmbral(const QByteArray& ruta, const DimensionesVolumen& d,
                                          int umbral, CentroProtesis* c);
