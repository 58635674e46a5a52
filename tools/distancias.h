#pragma once

// Clearance between placed objects modelled as cylinders: implants, pins, guide sleeves and
// nerve segments. Lengths are in normalised volume units; escala_mm converts millimetres to
// units and `voxel` is one voxel in units (tamano_voxel_mm x escala_mm). Distances are
// 1000000 (SIN_VALOR) where there is no pair and 0 for contact.

#include "tools/registros.h"

// A cylinder by the two ends of its axis and its radius.
struct Cilindro {
    float a[3] = {0.0f, 0.0f, 0.0f};
    float b[3] = {0.0f, 0.0f, 0.0f};
    float radio = 0.0f;
};

// Radius of a nerve segment, in units.
constexpr float RADIO_NERVIO = 0.02f;

// Sampling of a cylinder surface: axial rings from the second end (u = 0) to the first (u = 1),
// the rings with u <= 0.1 on the collar radius; points turned about the axis in 32 steps.
constexpr int CTD_ANILLOS_CILINDRO = 16;
constexpr int CTD_GIROS_CILINDRO = 32;
constexpr float PASO_GIRO_CILINDRO = 0.19635f;  // radians

// An implant or pin body: posicion +/- eje * longitud_mm * escala_mm / 2, radius diametro_mm / 2.
Cilindro CilindroObjeto(const float posicion[3], const float eje[3], float longitud_mm, float diametro_mm,
                        float escala_mm);
// The guide sleeve of an implant, on the side the sleeve is drawn: +eje for a lower-jaw implant
// (maxilar 'I'), -eje otherwise; from 6 mm to 9.57 mm beyond the implant's half length.
Cilindro CilindroBuje(const RegistroImplante& r, float escala_mm);
// Sleeve radius in units: 2.35 mm (size 0), 3.5 mm (size 2), 3.01 mm (any other size).
float RadioBuje(int buje, float escala_mm);
// The radius of the rings near the second end: 3.41 mm for the medium sleeve (radius 3.01 mm
// within 0.00001 units), else the radius itself.
float RadioCollar(float radio, float escala_mm);

// The smallest distance between the sampled surfaces of c1 and c2, walking ring of c1, turn of
// c1, ring of c2, turn of c2 and keeping the first pair found at the smallest distance; out1 on
// c1, out2 on c2. A pair nearer than `voxel` stops the walk with 0 (the outputs hold that pair).
float DistanciaCilindros(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel, float out1[3],
                         float out2[3]);

// As DistanciaCilindros, but first the closest points of the two axes: when they are nearer
// than the sum of the radii the result is 0 with those points.
float DistanciaCilindrosConEjes(const Cilindro& c1, const Cilindro& c2, float escala_mm, float voxel,
                                float out1[3], float out2[3]);

// The cylinder against a nerve of ctd_marcas marks (segments of RADIO_NERVIO): the smallest
// distance over the segments in order, a later one replacing the points only when strictly
// nearer; out_objeto on the cylinder, out_nervio on the nerve. Fewer than 2 marks: SIN_VALOR
// and the outputs untouched. With contacto_rapido, a segment whose axis comes nearer to the
// cylinder's axis than both radii gives 0 at once with those closest points.
float DistanciaCilindroNervio(const Cilindro& c, const float (*marcas)[3], int ctd_marcas, bool contacto_rapido,
                              float escala_mm, float voxel, float out_objeto[3], float out_nervio[3]);

// The nerve of an object's side: 0 (left) when posicion x > 0, else 1 (right).
int NervioDelLado(const float posicion[3]);

// The selected cylinder against otros[0..ctd_otros) by DistanciaCilindrosConEjes: fills dist[0..capacidad)
// with SIN_VALOR and the points with 0 first, then each pair but `excluido` (-1 none); a[i] on
// the selected cylinder, b[i] on the other.
void DistanciasCilindroLista(const Cilindro& seleccionado, const Cilindro* otros, int ctd_otros, int excluido,
                             int capacidad, float escala_mm, float voxel, float (*a)[3], float (*b)[3],
                             float* dist);

// The placed objects, the selection and the nerves the clearance checks read.
struct PlanDistancias {
    const RegistroImplante* implantes = nullptr;
    int ctd_implantes = 0;
    const RegistroClip* clips = nullptr;
    int ctd_clips = 0;
    bool implante_seleccionado = false;
    int indice_implante = -1;
    bool clip_seleccionado = false;
    int indice_clip = -1;
    const float (*marcas_nervio[2])[3] = {nullptr, nullptr};  // 0 left, 1 right
    int ctd_marcas_nervio[2] = {0, 0};
    float escala_mm = 1.0f;
    float tamano_voxel_mm = 1.0f;
};

// The selected implant to every other implant [CTD_IMPLANTES] (its own entry SIN_VALOR).
void DistanciasImplanteAImplantes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist);
// The selected implant to every pin [CTD_CLIPS].
void DistanciasImplanteAPines(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist);
// The selected pin to every implant [CTD_IMPLANTES].
void DistanciasPinAImplantes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist);
// The selected implant's guide sleeve to every other implant's sleeve [CTD_IMPLANTES].
void DistanciasBujeABujes(const PlanDistancias& p, float (*a)[3], float (*b)[3], float* dist);
// The selected implant, or pin (with the quick axis contact), to the nerve of its side.
float DistanciaImplanteANervio(const PlanDistancias& p, float a[3], float b[3]);
float DistanciaPinANervio(const PlanDistancias& p, float a[3], float b[3]);
