/*
 * Turns the coupling mode, mark counts and selection into plain answers, with no window or file
 * touched here. A caller passes a mode to get file names and thresholds, checks the two counts,
 * then moves the step flags on in order: mode chosen, marks accepted, coupled. The functions keep
 * no state of their own; the flags and mark sets belong to the caller.
 */
#include "registration/flujo_acople.h"

#include <algorithm>
#include <cstdlib>

const char* ArchivoMarcasPaciente(int modo)
{
    return modo == 1 ? "marcas_tp.txt" : "marcas_acople_tp.txt";
}

const char* ArchivoMarcasElemento(int modo)
{
    return modo == 1 ? "marcas_tm.txt" : "marcas_acople_tm.txt";
}

void CopiarMarcas(const MarcasAcople& origen, MarcasAcople* destino)
{
    // Bounding the count also keeps the loops inside the fixed arrays when the source holds a bad
    // number.
    const int ctd = std::clamp(origen.ctd_marcas, 0, LIMITE_MARCAS_ACOPLE);
    for (int i = 0; i < ctd; ++i)
        for (int k = 0; k < 3; ++k) {
            destino->voxeles[i][k] = origen.voxeles[i][k];
            destino->posiciones[i][k] = origen.posiciones[i][k];
        }
    destino->ctd_marcas = ctd;
}

int UmbralMarcadoPaciente(int modo, int umbral_marcas)
{
    return modo == 1 ? umbral_marcas : 85;
}

int UmbralMarcadoElemento(int modo, int umbral_marcas, int umbral_principal)
{
    return modo == 1 ? umbral_marcas : umbral_principal;
}

ControlMarcas ControlarCantidadMarcas(int np, int ne)
{
    // Equality goes first, so from here np speaks for both sets: 4 and 5 give DistintaCantidad, 2
    // and 2 give MenosDeTres, and 3 to 6 pairs pass.
    if (np != ne)
        return ControlMarcas::DistintaCantidad;
    if (np <= 2)
        return ControlMarcas::MenosDeTres;
    if (np > 6)
        return ControlMarcas::MasDeSeis;
    return ControlMarcas::Aceptadas;
}

int TextoControlMarcas(ControlMarcas c)
{
    switch (c) {
    case ControlMarcas::DistintaCantidad:
        return 652;
    case ControlMarcas::MenosDeTres:
        return 653;
    case ControlMarcas::MasDeSeis:
        return 654;
    case ControlMarcas::Aceptadas:
        break;
    }
    return -1;
}

namespace {

void Limpiar(bool pasos[CTD_PASOS], int desde)
{
    for (int i = desde; i <= 12 && i < CTD_PASOS; ++i)
        pasos[i] = false;
}

} // namespace

void PasosModoElegido(bool pasos[CTD_PASOS])
{
    Limpiar(pasos, 5);
    pasos[5] = true;
}

void PasosMarcasAceptadas(bool pasos[CTD_PASOS])
{
    Limpiar(pasos, 6);
    pasos[6] = true;
}

void PasosAcoplado(bool pasos[CTD_PASOS], int modo, int ctd_implantes, int ctd_clips)
{
    // Flags are set here and not cleared: with no implant or clip placed, 8 and 9 keep what they
    // held.
    pasos[7] = true;
    if (ctd_implantes > 0 || ctd_clips > 0) {
        pasos[8] = true;
        if (modo == 1)
            pasos[9] = true;
    }
}

int SeleccionTrasClic(int seleccionado, int opcion)
{
    return seleccionado == opcion ? 0 : opcion;
}

AspectoSeleccion AspectoDeSeleccion(int seleccionado)
{
    AspectoSeleccion a;
    a.radiopacas_seleccionado = seleccionado == 1;
    a.usuario_seleccionado = seleccionado == 2;
    a.aceptar_claro = seleccionado == 1 || seleccionado == 2;
    return a;
}

