// libFuzzer target for the structural check of DICOM files (configure with clang and
// -DDV_FUZZ=ON). The input is the whole file; an accepted file must describe a usable image.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "projects/verificar_dicom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n)
{
    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> copia(datos, datos + n);
    InfoDicom info;
    if (VerificarDicom(copia.data(), int64_t(copia.size()), &info) == FalloDicom::Ninguno) {
        if (info.filas <= 0 || info.columnas <= 0 || (info.bits_asignados != 8 && info.bits_asignados != 16))
            std::abort();
    }
    return 0;
}
