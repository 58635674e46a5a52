// Whether a built guide still matches the plan it was built from: a fingerprint of every input
// of the guide (implants, pins, coupling, guide settings), taken when the guide is built and
// compared when the plan changes.
#pragma once

#include <cstdint>

#include "projects/formatos_marcas.h"
#include "tools/registros.h"

struct PlanGuia {
    const RegistroImplante* implantes = nullptr;
    int ctd_implantes = 0;
    const RegistroClip* clips = nullptr;
    int ctd_clips = 0;
    TransformacionAcople acople;
    float rotacion_volumen[3] = {};
    int modo_acople = 0;
    int umbral = 0;
    float espesor_pared_buje = 0.0f;
    float espesor_guia = 0.0f;
    float espacio_buje_implante = 0.0f;
    float espacio_buje_clip = 0.0f;
    bool suavizar = false;
    // The limits-mode guide: its boundary marks and the band around the arch.
    const int (*voxeles_marcas)[3] = nullptr;
    int ctd_marcas = 0;
    float semilargo_banda = 0.0f;
};

// Fingerprint of the inputs above. Fields that do not shape the guide (an implant's model slot,
// abutment, catalogue row) are left out; counts are clamped to the given arrays' sizes by the
// caller. The limits' marks and band count in coupling mode 2 only.
uint64_t HuellaPlanGuia(const PlanGuia& p);
