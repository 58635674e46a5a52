// libFuzzer target of the structural check followed by the DICOM library (configure with clang
// and -DDV_FUZZ=ON). An input the check accepts is written to a file and read as the import
// reads it: the header, then the pixel data, through the readers of projects/lector_papyrus.
// A crash, a sanitizer report or a refusal other than the library's own is a finding: the
// check let through a file the library does not survive.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "projects/verificar_dicom.h"

namespace {

// One file per process, rewritten for every input and removed at exit (the path outlives
// the static destructors, which run before the exit handler).
const QString& RutaTemporal()
{
    static const QString* ruta = [] {
        const QString* r = new QString(QDir::tempPath()
                                       + QStringLiteral("/fuzz_lector_papyrus_%1.dcm").arg(qint64(getpid())));
        std::atexit([] { QFile::remove(RutaTemporal()); });
        return r;
    }();
    return *ruta;
}

void Grabar(const QString& ruta, const uint8_t* datos, size_t n)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(datos), qint64(n)) != qint64(n) || !f.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ruta));
        std::abort();
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "cannot close %s\n", qPrintable(ruta));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n)
{
    // An exact-size copy, so that any read of the check past the end is caught.
    std::vector<uint8_t> copia(datos, datos + n);
    InfoDicom info;
    if (VerificarDicom(copia.data(), int64_t(copia.size()), &info) != FalloDicom::Ninguno)
        return 0;
    const QString& ruta = RutaTemporal();
    Grabar(ruta, copia.data(), copia.size());

    tomografia t;
    int error = 0;
    FalloDicom fallo = FalloDicom::Ninguno;
    LeerCabeceraDICOM(ruta, &t, &error, &fallo);
    if (error) {
        // The same bytes on disk pass the same check: only the library may refuse them.
        if (fallo != FalloDicom::LibreriaNoAbre)
            std::abort();
        return 0;
    }
    if (t.filas != info.filas || t.columnas != info.columnas)
        std::abort();
    FormatoMuestras formato;
    fallo = FalloDicom::Ninguno;
    const std::unique_ptr<int16_t[]> muestras = LeerPixelesDICOM(ruta, t.filas, t.columnas, &error, &formato, &fallo);
    if (!muestras && fallo != FalloDicom::LibreriaNoAbre && fallo != FalloDicom::SinDatosImagen)
        std::abort();
    return 0;
}
