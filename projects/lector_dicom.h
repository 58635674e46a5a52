#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "projects/verificar_dicom.h"

struct tomografia;

// How the stored 16-bit words of a slice become sample values: the bits_almacenados bits
// that end at bit_alto, two's complement or unsigned, then Rescale Slope and Intercept when
// the file has them. The bits are counted in the word as the reader gives it (an 8-bit
// sample in its low byte). A word whose stored value lies from relleno_bajo to relleno_alto
// is padding (Pixel Padding Value and Range Limit): outside the image, the lowest sample.
struct FormatoMuestras
{
    bool con_signo = true;
    bool con_reescala = false;
    double pendiente = 1.0;
    double interseccion = 0.0;
    int bits_almacenados = 16;  // 1..16
    int bit_alto = 15;          // bits_almacenados - 1..15
    bool con_relleno = false;
    int relleno_bajo = 0, relleno_alto = 0;  // stored values, relleno_bajo <= relleno_alto

    bool operator==(const FormatoMuestras& o) const
    {
        return con_signo == o.con_signo && con_reescala == o.con_reescala && pendiente == o.pendiente
            && interseccion == o.interseccion && bits_almacenados == o.bits_almacenados && bit_alto == o.bit_alto
            && con_relleno == o.con_relleno && relleno_bajo == o.relleno_bajo && relleno_alto == o.relleno_alto;
    }
    bool operator!=(const FormatoMuestras& o) const { return !(*this == o); }
};

// The format of a slice's words as its check read it.
inline FormatoMuestras FormatoDeInfo(const InfoDicom& info)
{
    FormatoMuestras f;
    f.con_signo = info.con_signo;
    f.con_reescala = info.con_reescala;
    f.pendiente = info.pendiente;
    f.interseccion = info.interseccion;
    f.bits_almacenados = info.bits_almacenados;
    f.bit_alto = info.bit_alto;
    f.con_relleno = info.con_relleno;
    f.relleno_bajo = info.relleno_bajo;
    f.relleno_alto = info.relleno_alto;
    return f;
}

// Frees a block of stored words with the routine of whoever allocated it (new[] unless told).
struct LiberarMuestras
{
    void (*liberar)(int16_t*) = [](int16_t* p) { delete[] p; };
    void operator()(int16_t* p) const { liberar(p); }
};

// A slice's stored words, handed over with the block that holds them.
using BloqueMuestras = std::unique_ptr<int16_t[], LiberarMuestras>;

// Reads the DICOM files of a series; the import takes it as a parameter so that the tests
// can put a reader of their own in its place.
class LectorDicom
{
public:
    virtual ~LectorDicom() = default;

    // Reads the header of `ruta` into `registro` (ctd_rodajas 0). Returns false when the file
    // cannot be read; `registro` is then unchanged and `fallo` says why.
    virtual bool LeerCabecera(const QString& ruta, tomografia* registro, FalloDicom* fallo) = 0;

    // Fills `muestras` (filas x columnas) with the stored words of `ruta`, row after row
    // (8-bit samples widened to 16 bits), and `formato` with how to read them. False when the
    // file cannot be read, has other dimensions or holds no pixel data; `fallo` says why.
    // The caller keeps one buffer for the whole series.
    virtual bool LeerPixeles(const QString& ruta, int filas, int columnas, int16_t* muestras,
                             FormatoMuestras* formato, FalloDicom* fallo) = 0;

    // The words LeerPixeles gives, in a block the caller takes over and may change: a reader
    // that holds them in a block of its own hands that one over, uncopied. Null where
    // LeerPixeles fails.
    virtual BloqueMuestras TomarPixeles(const QString& ruta, int filas, int columnas, FormatoMuestras* formato,
                                        FalloDicom* fallo)
    {
        BloqueMuestras muestras(new int16_t[size_t(filas) * size_t(columnas)]);
        if (!LeerPixeles(ruta, filas, columnas, muestras.get(), formato, fallo))
            muestras.reset();
        return muestras;
    }

    // The files TomarPixeles will be asked for next, in this order: the reader may start work
    // on them ahead. An empty list ends that.
    virtual void Anticipar(const QStringList& rutas) { (void)rutas; }

    // Fills `geometria` with where the slice of `ruta` lies and its series. False when the
    // file's header cannot be read; `fallo` says why. This reader knows none: the series
    // keeps its name order.
    virtual bool LeerGeometria(const QString& ruta, GeometriaDicom* geometria, FalloDicom* fallo)
    {
        *geometria = GeometriaDicom();
        return true;
    }
};
