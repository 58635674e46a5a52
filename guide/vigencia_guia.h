// Whether a built guide still matches the plan it was built from: a fingerprint of every input
// of the guide builders (implants, pins, coupling, guide settings, and in coupling mode 2 the
// boundary and the arch), taken when the guide is built and compared when the plan changes.
#pragma once

#include <cstdint>

#include "projects/formatos_marcas.h"
#include "tools/arco_seccion.h"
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
    // The limits-mode guide: its boundary marks, the arch it is walked along, the section's
    // half-lengths and the jaw.
    const int (*voxeles_marcas)[3] = nullptr;
    int ctd_marcas = 0;
    const DatosPoligonal* arco = nullptr;
    float semilargo_seccion[2] = {};
    char maxilar_inferior = 0;
};

// Fingerprint of what the builder of the plan's coupling mode reads. Both modes read the
// channels (an implant's place, axis, length, jaw and sleeve; a pin's place and axis), the
// sleeve wall and clearances, the coupling, the threshold and the smoothing; mode 2 also the
// guide thickness, the boundary marks, the arch points, the half-lengths and the jaw. Counts
// are clamped to the given arrays' sizes by the caller.
uint64_t HuellaPlanGuia(const PlanGuia& p);
