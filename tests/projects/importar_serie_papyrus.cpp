// Imports one DICOM folder with the real library: importar_serie_papyrus <folder> <destination>.
// Built without sanitizers so that the memory tests can run it under valgrind's memcheck and
// as many separate processes (each with its own heap layout). Prints the outcome; exit status
// 0 only when the import succeeded.

#include <QFile>
#include <QString>

#include <cstdio>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "series_dicom_prueba.h"

using prueba_dicom::SinProgreso;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: importar_serie_papyrus <folder> <destination>\n");
        return 2;
    }
    LectorPapyrus lector;
    SinProgreso progreso;
    tomografia t;
    const ResultadoImportacion r = ImportarSerieDicom(QFile::decodeName(argv[1]), QByteArray(argv[2]), lector,
                                                      progreso, &t);
    std::printf("result %d, file \"%s\": failure %d; %d x %d x %d\n", r.resultado, qPrintable(r.archivo),
                int(r.fallo), t.filas, t.columnas, t.ctd_rodajas);
    return r.resultado == 0 ? 0 : 1;
}
