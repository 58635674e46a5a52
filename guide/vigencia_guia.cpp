#include "guide/vigencia_guia.h"

#include <algorithm>

#include "views/marco_dibujo.h"

namespace {

template <class T>
uint64_t Sumar(const T& valor, uint64_t h)
{
    return Huella(&valor, sizeof valor, h);
}

} // namespace

uint64_t HuellaPlanGuia(const PlanGuia& p)
{
    uint64_t h = HUELLA_INICIAL;
    h = Sumar(p.modo_acople, h);
    h = Sumar(p.ctd_implantes, h);
    for (int i = 0; p.implantes && i < p.ctd_implantes; ++i) {
        const RegistroImplante& r = p.implantes[i];
        h = Sumar(r.posicion, h);
        h = Sumar(r.eje, h);
        h = Sumar(r.longitud, h);
        h = Sumar(r.maxilar, h);
        h = Sumar(r.buje, h);
    }
    h = Sumar(p.ctd_clips, h);
    for (int i = 0; p.clips && i < p.ctd_clips; ++i) {
        h = Sumar(p.clips[i].posicion, h);
        h = Sumar(p.clips[i].eje, h);
    }
    h = Sumar(p.acople.punto_a, h);
    h = Sumar(p.acople.punto_b, h);
    h = Sumar(p.acople.angulos, h);
    h = Sumar(p.rotacion_volumen, h);
    h = Sumar(p.umbral, h);
    h = Sumar(p.espesor_pared_buje, h);
    h = Sumar(p.espacio_buje_implante, h);
    h = Sumar(p.espacio_buje_clip, h);
    h = Sumar(p.suavizar, h);
    if (p.modo_acople != 2)
        return h;
    h = Sumar(p.espesor_guia, h);
    h = Sumar(p.ctd_marcas, h);
    for (int i = 0; p.voxeles_marcas && i < p.ctd_marcas; ++i)
        h = Sumar(p.voxeles_marcas[i], h);
    const int ctd_ptos = p.arco ? std::clamp(p.arco->ctd_ptos, 0, MAX_PTOS_POLIGONAL) : 0;
    h = Sumar(ctd_ptos, h);
    for (int i = 0; i < ctd_ptos; ++i)
        h = Sumar(p.arco->poligonal[i], h);
    h = Sumar(p.semilargo_seccion, h);
    return Sumar(p.maxilar_inferior, h);
}
