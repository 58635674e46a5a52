/*
 * Takes two-click measurements, finds them under a press and deletes them. IniciarMedicion arms a
 * view, PresionarMedicion and MoverMedicion fill slot ctd, and only the second left press raises
 * ctd, so the search does not see an unfinished record. Deletions fill the gap with the last
 * record, keeping the table contiguous but not in order, so an index kept across a deletion may
 * name another measurement.
 */
#include "tools/mediciones.h"

#include <algorithm>
#include <cmath>

#include "tools/geometria.h"

namespace {

void Copiar3(const float de[3], float a[3])
{
    std::copy(de, de + 3, a);
}

// The slot being taken, when it is a slot of the table.
bool SlotEnCurso(int ctd)
{
    return ctd >= 0 && ctd < CTD_MEDICIONES;
}

} // namespace

InicioMedicion IniciarMedicion(int* estado, bool otra_midiendo)
{
    // The view's own state comes first, so a view already measuring answers YaMidiendo even when
    // otra_midiendo is set.
    if (*estado > MEDICION_APAGADA)
        return InicioMedicion::YaMidiendo;
    if (otra_midiendo)
        return InicioMedicion::OtraVista;
    *estado = MEDICION_PRIMER_PUNTO;
    return InicioMedicion::Iniciada;
}

PresionMedida PresionarMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int* estado,
                                int tipo_vista, const float punto[3], bool izquierdo, bool derecho)
{
    if (*estado == MEDICION_PRIMER_PUNTO) {
        if (derecho && *ctd > 0)
            return PresionMedida::Buscar;
        if (!izquierdo)
            return PresionMedida::Devuelta;
        // The record is written at *ctd, so the count is checked against both the limit and the
        // table size first.
        if (*ctd >= LIMITE_MEDICIONES || !SlotEnCurso(*ctd)) {
            *estado = MEDICION_APAGADA;
            return PresionMedida::Limite;
        }
        RegistroMedicion& m = mediciones[*ctd];
        Copiar3(punto, m.punto_a);
        // Kind 0 matches none of the measuring views, so a punto_b left in the slot is not shown
        // as an end until a move or the second press sets both.
        m.vista = 0;
        *estado = MEDICION_SEGUNDO_PUNTO;
        return PresionMedida::PrimerPunto;
    }
    if (*estado == MEDICION_SEGUNDO_PUNTO && izquierdo && SlotEnCurso(*ctd)) {
        RegistroMedicion& m = mediciones[*ctd];
        Copiar3(punto, m.punto_b);
        // Set here as well as on a move: two clicks without a move still give a measurement
        // of this view.
        m.vista = tipo_vista;
        *estado = MEDICION_APAGADA;
        ++*ctd;
        return PresionMedida::Guardada;
    }
    return PresionMedida::Devuelta;
}

bool MoverMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int ctd, int estado, int tipo_vista,
                   const float punto[3])
{
    if (estado != MEDICION_SEGUNDO_PUNTO || !SlotEnCurso(ctd))
        return false;
    RegistroMedicion& m = mediciones[ctd];
    Copiar3(punto, m.punto_b);
    m.vista = tipo_vista;
    return true;
}

bool MedicionEnVista(const PlanoMedicion& plano, const RegistroMedicion& m, float a[2], float b[2])
{
    if (m.vista != plano.tipo_vista)
        return false;
    switch (plano.tipo_vista) {
    case 6:
        if (!(std::fabs(m.punto_a[2] - plano.corte_axial) < 0.01f))
            return false;
        a[0] = m.punto_a[0];
        a[1] = m.punto_a[1];
        b[0] = m.punto_b[0];
        b[1] = m.punto_b[1];
        return true;
    case 7:
        a[0] = AbscisaTangencial(plano, m.punto_a);
        b[0] = AbscisaTangencial(plano, m.punto_b);
        break;
    case 8: {
        // Offset of punto_a from punto_seccion, projected on tramo; punto_b is not tested. With
        // tramo (1, 0) and the section at x = 0.2, a point at x = 0.2005 gives 0.0005 and passes,
        // while 0.202 gives 0.002 and does not.
        const float f = (m.punto_a[0] - plano.punto_seccion[0]) * plano.tramo[0] +
                        (m.punto_a[1] - plano.punto_seccion[1]) * plano.tramo[1];
        if (!(std::fabs(f) < 0.001f))
            return false;
        a[0] = AbscisaSeccion(plano, m.punto_a);
        b[0] = AbscisaSeccion(plano, m.punto_b);
        break;
    }
    default:
        return false;
    }
    a[1] = m.punto_a[2];
    b[1] = m.punto_b[2];
    return true;
}

int BuscarMedicion(const RegistroMedicion mediciones[CTD_MEDICIONES], int ctd, const PlanoMedicion& plano,
                   float x, float y, int desde)
{
    const int n = std::clamp(ctd, 0, LIMITE_MEDICIONES);
    for (int i = std::max(desde, 0); i < n; ++i) {
        float a[2], b[2];
        if (MedicionEnVista(plano, mediciones[i], a, b) &&
            DistanciaPuntoSegmento2D(x, y, a[0], a[1], b[0], b[1]) < RADIO_BUSQUEDA_MEDICION)
            return i;
    }
    return -1;
}

std::vector<int> BorrarMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int i)
{
    const int n = std::min(*ctd, LIMITE_MEDICIONES);
    if (i < 0 || i >= n)
        return {};
    const int ultima = n - 1;
    RegistroMedicion& destino = mediciones[i];
    RegistroMedicion& fuente = mediciones[ultima];
    // Three records with i = 0: slot 2 is copied to slot 0 and zeroed, ctd becomes 2 and {0, 2} is
    // returned.
    if (i != ultima) {
        Copiar3(fuente.punto_a, destino.punto_a);
        Copiar3(fuente.punto_b, destino.punto_b);
        destino.vista = fuente.vista;
    }
    std::fill(fuente.punto_a, fuente.punto_a + 3, 0.0f);
    std::fill(fuente.punto_b, fuente.punto_b + 3, 0.0f);
    fuente.vista = 0;
    *ctd = ultima;
    if (i == ultima)
        return {i};
    return {i, ultima};
}

std::vector<int> BorrarMedicionesDeVista(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int vista)
{
    std::vector<int> slots;
    int i = 0;
    // The bound is read again on each pass because every deletion lowers *ctd, which also ends the
    // loop when i stays put.
    while (i < std::min(*ctd, LIMITE_MEDICIONES)) {
        if (mediciones[i].vista != vista) {
            ++i;
            continue;
        }
        for (int s : BorrarMedicion(mediciones, ctd, i))
            slots.push_back(s);
    }
    // A slot can be named twice: two records of this kind give {0, 1} and then {0}, merged to {0,
    // 1}.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}
