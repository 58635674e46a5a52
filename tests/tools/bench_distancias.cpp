// Time of one clearance check as the views ask it on every paint (the selected implant against
// the other implants, the pins, its nerve and the other sleeves) on a plan at the demo's scale:
// 8 implants about 8 mm apart along the arch, 2 pins, both nerves of 19 marks below the
// apices. The reference is the same check with every sampled pair walked by the plain nested
// loops.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mediana_bench.h"
#include "distancias_literal.h"
#include "tools/distancias.h"
#include "tools/geometria.h"

namespace {

const float kVoxelMm = 0.4f;
const float kEscala = 2.0f / (256.0f * kVoxelMm);
const float kVoxel = kVoxelMm * kEscala;
const int kImplantes = 8;
const int kClips = 2;
const int kMarcas = 19;

struct PlanEjemplo {
    RegistroImplante implantes[CTD_IMPLANTES];
    RegistroClip clips[CTD_CLIPS];
    float nervios[2][kMarcas][3];
    PlanDistancias plan;

    PlanEjemplo()
    {
        const float radio_arco = 22.0f;
        const float paso = 8.0f / radio_arco;
        for (int k = 0; k < kImplantes; ++k) {
            const float t = (float(k) - 3.5f) * paso;
            RegistroImplante& r = implantes[k];
            r.posicion[0] = radio_arco * std::sin(t) * kEscala;
            r.posicion[1] = (radio_arco * std::cos(t) - 10.0f) * kEscala;
            r.posicion[2] = 0.0f;
            // Slightly tilted outwards.
            const float e[3] = {0.1f * std::sin(t), 0.1f * std::cos(t), 1.0f};
            const float n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            for (int i = 0; i < 3; ++i)
                r.eje[i] = e[i] / n;
            r.longitud = 10.0f;
            r.diametro = 4.0f;
            r.maxilar = 'I';
            r.buje = k % 3;
        }
        for (int k = 0; k < kClips; ++k) {
            RegistroClip& c = clips[k];
            c.posicion[0] = (k ? 10.0f : -10.0f) * kEscala;
            c.posicion[1] = 26.0f * kEscala;
            c.posicion[2] = 2.0f * kEscala;
            c.eje[0] = 0.0f;
            c.eje[1] = 1.0f;
            c.eje[2] = 0.0f;
            c.longitud = 10.0f;
            c.diametro = 1.5f;
        }
        // Along the arch, 4 mm below the apices, from the front to behind the last implant.
        for (int n = 0; n < 2; ++n)
            for (int k = 0; k < kMarcas; ++k) {
                const float t = (n == 0 ? 1.0f : -1.0f) * (0.1f + 1.7f * float(k) / float(kMarcas - 1));
                nervios[n][k][0] = radio_arco * std::sin(t) * kEscala;
                nervios[n][k][1] = (radio_arco * std::cos(t) - 10.0f) * kEscala;
                nervios[n][k][2] = -9.0f * kEscala;
            }
        plan.implantes = implantes;
        plan.ctd_implantes = kImplantes;
        plan.clips = clips;
        plan.ctd_clips = kClips;
        plan.implante_seleccionado = true;
        plan.indice_implante = 6;
        for (int n = 0; n < 2; ++n) {
            plan.marcas_nervio[n] = nervios[n];
            plan.ctd_marcas_nervio[n] = kMarcas;
        }
        plan.escala_mm = kEscala;
        plan.tamano_voxel_mm = kVoxelMm;
    }
};

struct Resultado {
    float a[4][CTD_IMPLANTES][3];
    float b[4][CTD_IMPLANTES][3];
    float d[4][CTD_IMPLANTES];
};

float Suma(const Resultado& r)
{
    float s = 0.0f;
    for (const auto& fila : r.d)
        for (float d : fila)
            if (d < SIN_VALOR)
                s += d;
    return s;
}

void ChequeoRapido(const PlanDistancias& p, Resultado& r)
{
    DistanciasImplanteAImplantes(p, r.a[0], r.b[0], r.d[0]);
    DistanciasImplanteAPines(p, r.a[1], r.b[1], r.d[1]);
    r.d[2][0] = DistanciaImplanteANervio(p, r.a[2][0], r.b[2][0]);
    DistanciasBujeABujes(p, r.a[3], r.b[3], r.d[3]);
}

// The same check, each pair that is not in axis contact walked by the nested loops.
void ChequeoLiteral(const PlanEjemplo& e, Resultado& r)
{
    const PlanDistancias& p = e.plan;
    const RegistroImplante& s = e.implantes[p.indice_implante];
    const Cilindro sel = CilindroObjeto(s.posicion, s.eje, s.longitud, s.diametro, kEscala);
    auto par = [&](const Cilindro& c1, const Cilindro& c2, float* a, float* b) {
        if (PuntosMasCercanosSegmentos(c1.a, c1.b, c2.a, c2.b, a, b) < c1.radio + c2.radio)
            return 0.0f;
        return literal::Distancia(c1, c2, kEscala, kVoxel, a, b);
    };
    std::fill(&r.d[0][0], &r.d[0][0] + 4 * CTD_IMPLANTES, SIN_VALOR);
    for (int i = 0; i < kImplantes; ++i)
        if (i != p.indice_implante) {
            const RegistroImplante& o = e.implantes[i];
            r.d[0][i] = par(sel, CilindroObjeto(o.posicion, o.eje, o.longitud, o.diametro, kEscala), r.a[0][i],
                            r.b[0][i]);
            r.d[3][i] = par(CilindroBuje(s, kEscala), CilindroBuje(o, kEscala), r.a[3][i], r.b[3][i]);
        }
    for (int i = 0; i < kClips; ++i) {
        const RegistroClip& c = e.clips[i];
        r.d[1][i] = par(sel, CilindroObjeto(c.posicion, c.eje, c.longitud, c.diametro, kEscala), r.a[1][i],
                        r.b[1][i]);
    }
    const int n = NervioDelLado(s.posicion);
    for (int k = 0; k + 1 < kMarcas; ++k) {
        Cilindro t;
        std::copy(e.nervios[n][k], e.nervios[n][k] + 3, t.a);
        std::copy(e.nervios[n][k + 1], e.nervios[n][k + 1] + 3, t.b);
        t.radio = RADIO_NERVIO;
        float a[3], b[3];
        const float d = literal::Distancia(sel, t, kEscala, kVoxel, a, b);
        if (d < r.d[2][0]) {
            r.d[2][0] = d;
            std::copy(a, a + 3, r.a[2][0]);
            std::copy(b, b + 3, r.b[2][0]);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // One run of each for the test suite (DV_BENCH_HUMO set, or "--smoke").
    const bool humo = std::getenv("DV_BENCH_HUMO") || (argc > 1 && std::string(argv[1]) == "--smoke");
    static PlanEjemplo plan;
    static Resultado rapido, lento;
    const double ms_rapido = MedianaMs(humo ? 1 : 51, [&] { ChequeoRapido(plan.plan, rapido); });
    const double ms_literal = MedianaMs(humo ? 1 : 5, [&] { ChequeoLiteral(plan, lento); });
    std::printf("BENCH one clearance check of the selected implant (8 implants, 2 pins, 19-mark nerves): %.3f ms; "
                "the same check by the nested walk: %.3f ms; ratio %.4f\n",
                ms_rapido, ms_literal, ms_literal > 0.0 ? ms_rapido / ms_literal : 0.0);
    std::fflush(stdout);
    // Both checks must agree, or the figure means nothing.
    const float s1 = Suma(rapido), s2 = Suma(lento);
    if (std::fabs(s1 - s2) > 1e-5f * (1.0f + s2)) {
        std::printf("the checks disagree: %g against %g\n", double(s1), double(s2));
        return 1;
    }
    return 0;
}
