#include "guide/vigencia_guia.h"

#include "views/marco_dibujo.h"

namespace {

template <class T>
uint64_t Sumar(const T& valor, uint64_t h)
{
    return Huella(&valor, sizeof valor, h);
}

// Where an implant or a pin stands and its size.
template <class R>
uint64_t SumarColocacion(const R& r, uint64_t h)
{
    h = Sumar(r.posicion, h);
    h = Sumar(r.eje, h);
    h = Sumar(r.inclinacion, h);
    h = Sumar(r.longitud, h);
    return Sumar(r.diametro, h);
}

} // namespace

uint64_t HuellaPlanGuia(const PlanGuia& p)
{
    uint64_t h = HUELLA_INICIAL;
    h = Sumar(p.ctd_implantes, h);
    for (int i = 0; p.implantes && i < p.ctd_implantes; ++i)
        h = Sumar(p.implantes[i].buje, SumarColocacion(p.implantes[i], h));
    h = Sumar(p.ctd_clips, h);
    for (int i = 0; p.clips && i < p.ctd_clips; ++i)
        h = SumarColocacion(p.clips[i], h);
    h = Sumar(p.acople.punto_a, h);
    h = Sumar(p.acople.punto_b, h);
    h = Sumar(p.acople.angulos, h);
    h = Sumar(p.rotacion_volumen, h);
    h = Sumar(p.modo_acople, h);
    h = Sumar(p.umbral, h);
    h = Sumar(p.espesor_pared_buje, h);
    h = Sumar(p.espesor_guia, h);
    h = Sumar(p.espacio_buje_implante, h);
    h = Sumar(p.espacio_buje_clip, h);
    h = Sumar(p.suavizar, h);
    if (p.modo_acople == 2) {
        h = Sumar(p.ctd_marcas, h);
        for (int i = 0; p.voxeles_marcas && i < p.ctd_marcas; ++i)
            h = Sumar(p.voxeles_marcas[i], h);
        h = Sumar(p.semilargo_banda, h);
    }
    return h;
}
