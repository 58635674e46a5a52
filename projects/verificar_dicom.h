#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Why a file cannot be imported. The structural check gives most; the readers add
// LibreriaNoAbre, SinDatosImagen and DimensionesDistintas, the import CabeceraCortada.
enum class FalloDicom : int {
    Ninguno = 0,
    NoSeLee,                // the file cannot be opened or read
    NoEsParte10,            // shorter than 132 bytes, or no "DICM" after the 128-byte preamble
    MetaDanado,             // the file meta group is malformed or has no transfer syntax
    SintaxisNoSoportada,    // a transfer syntax the DICOM library does not decode here
    ElementoFueraDeArchivo, // an element or item runs past the end of the file
    EstructuraDanada,       // malformed tags, items, sequences or group lengths
    ImagenNoSoportada,      // not a single-frame, one-sample, 8- or 16-bit image of known size
    ReescalaInvalida,       // Rescale Slope or Intercept that is not a finite number
    SinPixeles,             // no Pixel Data
    PixelesIncompletos,     // less pixel data than rows x columns samples
    CompresionDanada,       // encapsulated pixel data the decoders here cannot take safely
    JpegNoOchoBits,         // lossy JPEG whose samples are not 8 bits
    DimensionesDistintas,   // rows or columns differ from those of the series' first file
    LibreriaNoAbre,         // the DICOM library could not open the file
    SinDatosImagen,         // the DICOM library returned no pixel data
    CodificacionNoSoportada, // valid encoding the DICOM library misreads: a newer value
                             // representation, a sequence of unknown VR in implicit VR, a data
                             // set in implicit VR under an explicit transfer syntax
    MultiCuadro,            // a multi-frame image (Number of Frames above 1): enhanced or legacy
    Vacio,                  // an empty file (0 bytes)
    CabeceraCortada,        // a file that may be a slice ends before any pixel data: its header is cut
    SinBitsAlmacenados,     // Bits Stored absent (required of every image; no default)
    SinBitAlto,             // High Bit absent (required of every image; no default)
    SinRepresentacion,      // Pixel Representation absent (required of every image; no default)
    ReescalaIncompleta,     // one of Rescale Slope and Rescale Intercept without the other
    PendienteNula,          // Rescale Slope 0: every voxel one value
    RellenoInvalido,        // Pixel Padding Value or Range Limit not one stored value, or the
                            // limit without the value
};

enum class SintaxisDicom : int {
    ImplicitaLE,
    ExplicitaLE,
    RLE,
    JpegSinPerdida,
    JpegConPerdida,
};

// What the check learnt of a file that passed it.
struct InfoDicom
{
    SintaxisDicom sintaxis = SintaxisDicom::ExplicitaLE;
    int filas = 0;
    int columnas = 0;
    int bits_asignados = 0;     // 8 or 16
    int bits_almacenados = 0;   // Bits Stored, 1..bits_asignados
    int bit_alto = 0;           // High Bit, bits_almacenados - 1..bits_asignados - 1
    bool con_signo = true;      // Pixel Representation 1
    bool con_reescala = false;  // Rescale Slope and Intercept present (the slope never 0)
    double pendiente = 1.0;
    double interseccion = 0.0;
    // Pixel Padding Value, with Pixel Padding Range Limit when present: the stored values
    // from `relleno_bajo` to `relleno_alto` (inclusive) are padding, outside the image.
    bool con_relleno = false;
    int relleno_bajo = 0, relleno_alto = 0;
    // RLE: per segment (most significant byte first), the last byte of the segment when it
    // ends in a one-byte literal run, which the DICOM library does not decode; else -1.
    int rle_ultimo_literal[2] = {-1, -1};
};

// Walks the Part 10 structure of `datos` (a whole file) and decides whether the DICOM library
// may be given the file: the meta group (every value as its VR requires) and its transfer
// syntax, every element and item inside the file, the image attributes (one frame of one
// monochrome sample; Bits Stored, High Bit and Pixel Representation present, a whole rescale
// with a slope other than 0, padding the stored bits can hold), complete pixel data and, for
// compressed pixel data, the fragment layout, the RLE segments and the JPEG markers up to the
// end of image.
FalloDicom VerificarDicom(const uint8_t* datos, int64_t n, InfoDicom* info);

// The same check on a file on disk. When `bytes` is given the file is read whole, pixel data
// and all, and `bytes` receives the bytes checked: the caller hands those, never the file
// again, to the library.
FalloDicom VerificarArchivoDicom(const QString& ruta, InfoDicom* info, QByteArray* bytes = nullptr);

// Language-table entry of a short description of the failure: ENTRADA_FALLO_DICOM for
// NoSeLee, one more for each later failure, up to SinDatosImagen;
// ENTRADA_CODIFICACION_NO_SOPORTADA for CodificacionNoSoportada; ENTRADA_MULTICUADRO for
// MultiCuadro; ENTRADA_VACIO for Vacio, one more for each later failure; -1 for none or an
// unknown value.
constexpr int ENTRADA_FALLO_DICOM = 527;
constexpr int ENTRADA_CODIFICACION_NO_SOPORTADA = 600;
constexpr int ENTRADA_MULTICUADRO = 621;
constexpr int ENTRADA_VACIO = 640;
int EntradaFalloDicom(FalloDicom fallo);

// True when the failure says the file is valid but encoded in a way not decoded here (its
// transfer syntax, image format or value encoding), not that it is damaged.
bool EsCodificacionNoSoportada(FalloDicom fallo);

// How a transfer syntax UID is named to the user: its common name and the UID, or the UID
// alone when it is not a known one.
QString NombreSintaxis(const QByteArray& uid);

// True when "DICM" stands at byte 128, whatever the preamble before it holds.
bool TieneMarcaDicm(const uint8_t* datos, int64_t n);

// Where a slice lies and which series it belongs to: attributes of the main data set.
struct GeometriaDicom
{
    bool con_posicion = false;       // Image Position (Patient), mm
    double posicion[3] = {0, 0, 0};
    bool con_orientacion = false;    // Image Orientation (Patient): row, then column direction
    double orientacion[6] = {0, 0, 0, 0, 0, 0};
    bool con_instancia = false;      // Instance Number
    long instancia = 0;
    bool con_espaciado = false;      // Spacing Between Slices, mm
    double espaciado = 0.0;
    bool con_espesor = false;        // Slice Thickness, mm
    double espesor = 0.0;
    bool con_ubicacion = false;      // Slice Location, mm
    double ubicacion = 0.0;
    double precision_ubicacion = 0.0; // half a unit of its last decimal written, mm
    bool con_tamano_pixel = false;   // Pixel Spacing, mm: between rows, between columns
    double tamano_pixel[2] = {0, 0};
    // Present but unreadable (not a number, too few values, empty where a value is required):
    // Image Position, Image Orientation, Spacing Between Slices, Slice Thickness, Pixel Spacing,
    // Slice Location.
    bool posicion_ilegible = false;
    bool orientacion_ilegible = false;
    bool espaciado_ilegible = false;
    bool espesor_ilegible = false;
    bool tamano_pixel_ilegible = false;
    bool ubicacion_ilegible = false;
    QByteArray uid_serie;            // Series Instance UID, without padding
    bool con_numero_serie = false;   // Series Number
    long numero_serie = 0;
    QByteArray descripcion_serie;    // Series Description, without padding
    int filas = 0, columnas = 0;     // Rows and Columns; 0 when absent
    bool sin_pixeles = false;        // the data set ends without Pixel Data
    // Half a unit of the last decimal each Image Position value is written with, mm.
    double precision_posicion[3] = {0, 0, 0};
    QByteArray sintaxis;             // Transfer Syntax UID of the file meta group, without padding
    QByteArray clase_sop;            // Media Storage SOP Class UID of the file meta group
};

// The Media Storage SOP Class UID of a media directory (DICOMDIR): no image, an index of the
// images in the folders below it.
constexpr char kClaseDirectorio[] = "1.2.840.10008.1.3.10";

// The geometry of `datos` (a whole file, or its first bytes up to the pixel data): the same
// walk as the check, stopped at the pixel data. NoSeLee when `datos` ends before it, so that
// the caller can read more of the file. A transfer syntax the library does not decode but
// whose data set is explicit VR little endian is walked all the same and reported as
// SintaxisNoSoportada. On any other failure of a whole file `geometria` keeps what was read
// before it (its series, when the Series Instance UID came first).
FalloDicom LeerGeometriaDicom(const uint8_t* datos, int64_t n, GeometriaDicom* geometria);

// The same on a file on disk, reading only as much of it as the header takes.
FalloDicom LeerGeometriaArchivoDicom(const QString& ruta, GeometriaDicom* geometria);
