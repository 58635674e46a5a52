#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "projects/lector_dicom.h"

struct tomografia;

// Most DICOM files a series may have; a folder with more is refused.
constexpr int kMaxArchivosDicom = 600;

// Clamp range of the source samples, written on line 2 of every ".dim" file.
constexpr int kUhMinimo = -1000;
constexpr int kUhMaximo = 5000;

// Slice order: names compared ignoring case, runs of decimal digits by their value
// (IM2 before IM10); names of equal value keep the plain case-insensitive order.
int CompararNombresDicom(const QString& a, const QString& b);

// The DICOM files of `carpeta` in slice order: regular, non-hidden files whose name holds a
// decimal digit and whose first 128 bytes are zero, followed by "DICM". Names only. With
// `chequear` the listing stops at the first one.
QStringList ListarArchivosDicom(const QString& carpeta, bool chequear);

// Byte of a sample value: clamped to -1000..5000 and mapped onto 0..255, fraction dropped.
uint8_t ByteDeMuestra(double valor);

// Byte of each of the 65536 stored words under `formato`.
void TablaDeBytes(const FormatoMuestras& formato, uint8_t* tabla);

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
    // 0 done; 1 the first file cannot be read; 2 no DICOM file in the folder; 3 cancelled,
    // a slice that could not be read or a staging file that could not be created or written;
    // 4 more than kMaxArchivosDicom DICOM files (nothing written).
    int resultado = 0;
    int ctd_archivos = 0;            // DICOM files listed
    bool cancelado = false;
    QString archivo;                 // the file that failed, when one did
    FalloDicom fallo = FalloDicom::Ninguno;
    int archivo_no_creado = 0;       // 1 the ".sf", 2 the ".dim" could not be created
    int archivo_no_escrito = 0;      // 1 the ".sf", 2 the ".dim" could not be written
};

// Converts the series of `carpeta` into the volume pair `destino` + ".sf" / ".dim" (8-bit
// path, written as given) and fills `cabecera` from the first file, with the slice count.
// Only one slice is held in memory at a time.
ResultadoImportacion ImportarSerieDicom(const QString& carpeta, const QByteArray& destino, LectorDicom& lector,
                                        ProgresoImportacion& progreso, tomografia* cabecera);
