// Imports one DICOM folder with the real library: importar_serie_papyrus <folder> <destination>.
// Built without sanitizers so that the memory tests can run it under valgrind's memcheck and
// as many separate processes (each with its own heap layout). Prints the outcome; exit status
// 0 only when the import succeeded. With -v it also prints the series taken, the files left
// out and why, the z spacing and the slice order.

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "series_dicom_prueba.h"

using prueba_dicom::SinProgreso;

int main(int argc, char** argv)
{
    const bool detalle = argc == 4 && std::strcmp(argv[1], "-v") == 0;
    if (argc != 3 && !detalle) {
        std::fprintf(stderr, "usage: importar_serie_papyrus [-v] <folder> <destination>\n");
        return 2;
    }
    LectorPapyrus lector;
    SinProgreso progreso;
    tomografia t;
    const ResultadoImportacion r = ImportarSerieDicom(QFile::decodeName(argv[argc - 2]), QByteArray(argv[argc - 1]),
                                                      lector, progreso, &t);
    std::printf("result %d, file \"%s\": failure %d; %d x %d x %d\n", r.resultado, qPrintable(r.archivo),
                int(r.fallo), t.filas, t.columnas, t.ctd_rodajas);
    if (detalle) {
        const SerieListada& s = r.serie;
        std::printf("series \"%s\" number %ld (%s), first file %s\n", s.descripcion.constData(),
                    s.con_numero ? s.numero : -1L, s.uid_serie.constData(), qPrintable(s.primero));
        for (const QString& n : s.otras_series)
            std::printf("left out %s: another series\n", qPrintable(n));
        for (const ArchivoPasado& p : s.objetos)
            std::printf("left out %s: failure %d\n", qPrintable(p.nombre), int(p.fallo));
        for (const ArchivoPasado& p : s.pasados)
            std::printf("passed over %s: failure %d\n", qPrintable(p.nombre), int(p.fallo));
        for (const ArchivoPasado& p : s.danados)
            std::printf("unreadable %s: failure %d\n", qPrintable(p.nombre), int(p.fallo));
        for (const ArchivoApartado& a : s.apartados)
            std::printf("set apart %s: reason %d\n", qPrintable(a.nombre), int(a.motivo));
        std::printf("order fault %d (%s %s, %.3f / %.3f); tilted %d; spacing %.4f mm\n", int(s.orden.fallo),
                    qPrintable(s.orden.antes), qPrintable(s.orden.despues), s.orden.paso, s.orden.paso_mediano,
                    int(s.orden.inclinada), r.resultado == 0 ? double(t.espesor_corte) : 0.0);
        std::printf("order: %s\n", qPrintable(s.orden.archivos.join(QLatin1Char(' '))));
    }
    return r.resultado == 0 ? 0 : 1;
}
