#pragma once

#include <memory>

#include "projects/lector_dicom.h"

// The two readers on the Papyrus 3 library, the only code that calls it. Every file is read
// once, whole, and passes the structural check (verificar_dicom.h), because the library does
// not survive damaged input; the library then reads those same bytes from memory, never the
// file, which may have changed on disk since.

// Reads the header of one file into `registro`. `*error` is 1 when the file cannot be read
// (`registro` unchanged), else 0. `fallo`, when given, receives the reason.
void LeerCabeceraDICOM(const QString& ruta, tomografia* registro, int* error, FalloDicom* fallo = nullptr);

// The filas x columnas stored words of one file, row after row, 8-bit samples widened to 16
// bits. Null with `*error` 1 when the file cannot be read; null with `*error` 0 when its
// dimensions differ or the library returns no pixel data. `formato`, when given, receives
// how to read the words; `fallo` the reason of a failure.
std::unique_ptr<int16_t[]> LeerPixelesDICOM(const QString& ruta, int filas, int columnas, int* error,
                                            FormatoMuestras* formato = nullptr, FalloDicom* fallo = nullptr);

// The library alone on a file that passed the structural check: opens it by its name and
// decodes its pixel data, which is dropped. False when the library fails. The reference of
// the import benchmark.
bool DecodificarConLibreria(const QString& ruta);

class LectorPapyrus : public LectorDicom
{
public:
    LectorPapyrus();
    ~LectorPapyrus() override;
    bool LeerCabecera(const QString& ruta, tomografia* registro, FalloDicom* fallo) override;
    bool LeerPixeles(const QString& ruta, int filas, int columnas, int16_t* muestras, FormatoMuestras* formato,
                     FalloDicom* fallo) override;
    BloqueMuestras TomarPixeles(const QString& ruta, int filas, int columnas, FormatoMuestras* formato,
                                FalloDicom* fallo) override;
    bool LeerGeometria(const QString& ruta, GeometriaDicom* geometria, FalloDicom* fallo) override;
    // The structural checks of the files anticipated run a few files ahead, in a thread of
    // their own, while the library decodes.
    void Anticipar(const QStringList& rutas) override;

protected:
    // Called with each file whose bytes were just checked, before the library reads them;
    // whatever happens to the file on disk now, the library reads the bytes checked. The tests
    // change the file here.
    virtual void AntesDeDecodificar(const QString& ruta) { (void)ruta; }

private:
    class Chequeos;
    std::unique_ptr<Chequeos> chequeos_;
};
