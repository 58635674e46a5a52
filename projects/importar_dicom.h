#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

#include "projects/lector_dicom.h"
#include "projects/orden_serie_dicom.h"

struct tomografia;

// Most DICOM files a series may have; a folder with more is refused.
constexpr int kMaxArchivosDicom = 600;

// Clamp range of the source samples, written on line 2 of every ".dim" file.
constexpr int kUhMinimo = -1000;
constexpr int kUhMaximo = 5000;

// Slice order: names compared ignoring case, runs of decimal digits by their value
// (IM2 before IM10); names of equal value keep the plain case-insensitive order.
int CompararNombresDicom(const QString& a, const QString& b);

// A file of the folder that was not taken, and why: it cannot be read (NoSeLee), it is no
// DICOM file (NoEsParte10), or any reason of the check. `posible_corte`: nothing in its name
// or its first bytes says it is another kind of file, so it may be a slice that was damaged.
struct ArchivoPasado
{
    QString nombre;
    FalloDicom fallo = FalloDicom::Ninguno;
    QByteArray sintaxis;   // its transfer syntax UID, when its file meta group was read
    bool posible_corte = true;
    bool directorio = false; // a media directory (DICOMDIR)
};

// A file of the series imported left out of its stack, and why.
enum class MotivoApartado { OtroTamano, OtraOrientacion, CopiaDanada };
struct ArchivoApartado
{
    QString nombre;
    MotivoApartado motivo = MotivoApartado::OtroTamano;
};

// True when a file that is no DICOM file is plainly another kind of file, by the extension of
// its name (a text, a page, a picture, a database...) or by the signature of its first bytes.
bool OtroTipoDeArchivo(const QString& nombre, const QByteArray& inicio);

// The DICOM files of `carpeta` in name order: regular, non-hidden files that hold "DICM" at
// byte 128, whatever their name. Names only. With `chequear` the listing stops at the first
// one. `pasados`, when given, receives every other file, with why.
QStringList ListarArchivosDicom(const QString& carpeta, bool chequear, QVector<ArchivoPasado>* pasados = nullptr);

// The first folder below `carpeta` (breadth first, a few levels down, a bounded number of
// folders looked at) that holds a DICOM file with pixel data: where a CD's images lie beside
// its DICOMDIR. Empty when there is none.
QString SubcarpetaConImagenes(const QString& carpeta);

// What of a slice's geometry cannot be known or differs from the series', so that no volume
// can be made.
enum class FaltaGeometria {
    Ninguna,
    TamanoPixel,   // Pixel Spacing absent, unreadable, zero or out of range
    Espaciado,     // no positions to fit, and neither Spacing Between Slices nor Slice Thickness
    TamanoPixelDistinto, // Pixel Spacing other than the first slice's
    EspaciadoDistinto,   // no positions: a spacing other than the first slice's
};

// Most two slices' Pixel Spacing, or spacing between slices, may differ, as a fraction.
constexpr double kToleranciaTamano = 1e-4;

// The series of a folder, ready to import: its files in slice order and what was left out.
struct SerieListada
{
    int ctd_dicom = 0;                // DICOM files of the folder
    QVector<ArchivoPasado> pasados;   // files that are no DICOM file, plainly of another kind
    QString primero;                  // the first file by name of the series imported
    QByteArray uid_serie;             // its Series Instance UID
    QByteArray descripcion;           // its Series Description
    bool con_numero = false;          // its Series Number
    long numero = 0;
    QStringList otras_series;         // images of another series, left out
    QVector<ArchivoPasado> objetos;   // DICOM files that are no slice (no pixel data, another
                                      // series' damaged file, a DICOMDIR), left out
    OrdenSerie orden;                 // the series' files in slice order
    bool pasado_en_hueco = false;     // in name order, a file passed over lies inside the series
    GeometriaDicom primera;           // geometry of the first slice
    QString archivo;                  // a file whose header cannot be read
    FalloDicom fallo = FalloDicom::Ninguno;
    QByteArray sintaxis;              // its transfer syntax UID, when known
    bool un_corte = false;            // the largest stack is a single slice: no volume
    QVector<ArchivoPasado> danados;   // files that may be slices of the series and cannot be read
    QVector<ArchivoApartado> apartados; // slices of the series left out of the stack imported
    FaltaGeometria falta = FaltaGeometria::Ninguna; // a slice's size or spacing unknown or other
    QString corte_falta;              // that slice, the first in slice order
    GeometriaDicom geometria_falta;   // its geometry
    double espaciado = 0.0;           // the z voxel size of a ready series (EspaciadoSerie)
    QString subcarpeta;               // no slice here: the subfolder that holds images, if any
};

// Lists the series of `carpeta` and orders it with the geometry `lector` reads. The series
// imported is, of those with a slice (a DICOM file with pixel data whose header reads), the
// one with the most slices that stack (one orientation, one size); on a tie the lowest Series
// Number, then the one whose first file comes first by name. That stack is imported; the
// series' other slices are set apart in `apartados`, and every other file is left out, named.
// A file that may be a slice of the series and cannot be read is `danados`, whatever its
// name: a DICOM file of the series (or whose Series Instance UID was not read) whose header
// cannot be read or that holds no pixel data, or a file that is no DICOM file and not plainly
// of another kind; a damaged file lying where a slice of the stack lies is a copy, set apart.
// Returns the import's result: 0 ready; 1 no slice in the folder (`archivo` and `fallo` name
// the first DICOM file by name and why; `subcarpeta` where images lie below); 2 no DICOM file;
// 4 more than kMaxArchivosDicom DICOM files; 5 the slices do not make a volume (out of range,
// orientations, a place that cannot be read, gap, double, off the spacing), a file passed over
// lies inside the series, the largest stack is a single slice (`un_corte`), or a slice's pixel
// size or spacing cannot be known or is not the first slice's (`falta`); 6 `danados` is not
// empty. Every slice's Pixel Spacing is checked, and where no position gives the spacing,
// every slice's Spacing Between Slices or Slice Thickness as the first slice's is taken.
int PrepararSerieDicom(const QString& carpeta, LectorDicom& lector, SerieListada* serie);

// The z voxel size of a listed series: the fitted step of its positions or Slice Locations,
// else EspaciadoDeCorte of its first slice.
double EspaciadoSerie(const SerieListada& serie);

// The spacing a slice gives without places: its Spacing Between Slices, else its Slice
// Thickness; 0 when none of them is in range (EspaciadoEnRango) or a Spacing Between Slices
// present cannot be read.
double EspaciadoDeCorte(const GeometriaDicom& g);

// Puts the voxel sizes of a ready series into `cabecera`: the spacing between slices, and Pixel
// Spacing's column spacing as x and row spacing as y.
void TamanosDeSerie(const SerieListada& serie, tomografia* cabecera);

// Byte of a sample value: clamped to -1000..5000 and mapped onto 0..255, fraction dropped.
uint8_t ByteDeMuestra(double valor);

// Byte of each of the 65536 stored words under `formato`: the value of its stored bits, then
// the rescale.
void TablaDeBytes(const FormatoMuestras& formato, uint8_t* tabla);

// How ConversionBytes works the words: the table of TablaDeBytes, or 16-bit AVX2 vectors.
enum class ViaConversion { Tabla, Vectores };

// Stored words to bytes under one format (stored bits, sign, rescale), as ByteDeMuestra maps
// the values. A whole slope and intercept (what CT files hold) are worked in AVX2 vectors
// where the processor has them, unless the table is asked for; any other rescale, or a
// processor without, goes through TablaDeBytes.
class ConversionBytes
{
public:
    explicit ConversionBytes(const FormatoMuestras& formato, ViaConversion via = ViaConversion::Vectores);
    const FormatoMuestras& Formato() const { return formato_; }
    ViaConversion Via() const { return via_; }
    void Convertir(const uint16_t* palabras, size_t n, uint8_t* bytes) const;
    // The processor has AVX2.
    static bool VectoresDisponibles();

    struct Vectorial;

private:
    FormatoMuestras formato_;
    ViaConversion via_ = ViaConversion::Tabla;
    std::shared_ptr<const Vectorial> vectorial_;
    std::vector<uint8_t> tabla_;
};

// Progress of an import, shown by the caller; polled once per slice.
class ProgresoImportacion
{
public:
    virtual ~ProgresoImportacion() = default;
    virtual void Iniciar(int maximo) = 0;
    virtual void Avanzar(int valor) = 0;
    virtual bool Cancelado() = 0;
    virtual void Terminar() = 0;
};

struct ResultadoImportacion
{
    // 0 done; 1 the first file cannot be read; 2 no DICOM file in the folder; 3 cancelled by
    // the user (`cancelado`), or the volume pair could not be written (`archivo_no_grabado`);
    // 4 more than kMaxArchivosDicom DICOM files; 5 the slices do not make one volume (a gap,
    // a double, a single slice, a size or spacing unknown...); 6 files that may be slices of
    // the series cannot be read (serie.danados: those whose header cannot be read and those
    // whose pixel data cannot, found together, in name order; `archivo` the first).
    int resultado = 0;
    SerieListada serie;
    int ctd_archivos = 0;            // DICOM files listed
    bool cancelado = false;
    QString archivo;                 // the file that failed, when one did
    FalloDicom fallo = FalloDicom::Ninguno;
    QByteArray sintaxis;             // its transfer syntax UID, when known
    QByteArray archivo_no_grabado;   // the volume file (its final path) that could not be written
    int error_grabacion = 0;         // the errno of the call that failed on it
};

// Language entry of the message a failed import ends in, shown by its caller: 99 the first
// file cannot be read, 100 no DICOM file, 101 cancelled by the user, 622 the volume could not
// be written; -1 on success and for the failures the import's own message tells (4 to 7).
int EntradaFalloImportacion(const ResultadoImportacion& r);

// Converts the series of `carpeta` into the volume pair `destino` + ".sf" / ".dim" (8-bit
// path, written as given) in slice order, and fills `cabecera` from the first slice, with the
// slice count and the spacing used as `espesor_corte`. The pair is written under temporary
// names (".sf.tmp", ".dim.tmp") and takes the place of the pair there only once both are
// whole: a failure or a cancel removes them and leaves the pair there as it was. Each slice
// is converted from the reader's own block as soon as it is read, and written in a thread of
// its own while the next ones are decoded; at most a few slices are held in memory at a time.
// Where headers cannot be read (result 6 of PrepararSerieDicom) the slices are still read,
// nothing written, so that every file that cannot be read is named at once.
ResultadoImportacion ImportarSerieDicom(const QString& carpeta, const QByteArray& destino, LectorDicom& lector,
                                        ProgresoImportacion& progreso, tomografia* cabecera);
