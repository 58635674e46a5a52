#pragma once

// Straight measurements in the axial (6), tangential (7) and cross-section (8) views, over the
// window's table: `mediciones` has CTD_MEDICIONES slots, the first `ctd` hold finished
// measurements and slot `ctd` is the one being taken. At most LIMITE_MEDICIONES exist.
//
// A view's measuring state: 0 off, 1 waiting for the first point, 2 first point stored. The
// first left press stores `punto_a`, the moves and the second left press set `punto_b` and the
// view kind, and the second press counts the record. These functions never touch a record's
// `etiqueta`: the views own the labels and drop those of the slots a deletion names.

#include <vector>

#include "projects/formatos_planificacion.h"
#include "views/etiquetas_calculo.h"

enum EstadoMedicion { MEDICION_APAGADA = 0, MEDICION_PRIMER_PUNTO = 1, MEDICION_SEGUNDO_PUNTO = 2 };

// Half-width around a measurement's segment within which a right press finds it.
constexpr float RADIO_BUSQUEDA_MEDICION = 0.05f;

// The ruler button of a view in state *estado; `otra_midiendo`: one of the three measuring
// views is measuring already. Only `Iniciada` changes *estado (to 1).
enum class InicioMedicion { YaMidiendo, OtraVista, Iniciada };
InicioMedicion IniciarMedicion(int* estado, bool otra_midiendo);

// What a press of a measuring view did.
enum class PresionMedida {
    Devuelta,     // not this tool's press: the view handles it as usual
    Buscar,       // a right press in state 1 with measurements: search under it (BuscarMedicion)
    PrimerPunto,  // punto_a of slot ctd stored, state 2
    Guardada,     // the measurement counted (ctd + 1), state 0
    Limite,       // LIMITE_MEDICIONES exist: nothing stored, state 0
};

// A press of a view of kind `tipo_vista` in state *estado at `punto` (the press in the
// volume's normalised frame), with the left / right buttons held.
PresionMedida PresionarMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int* estado,
                                int tipo_vista, const float punto[3], bool izquierdo, bool derecho);

// A move in state 2: `punto_b` and the view kind of slot ctd follow the mouse. True when it
// changed the slot (state 2 only).
bool MoverMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int ctd, int estado, int tipo_vista,
                   const float punto[3]);

// The 2D ends of a measurement as the hit search of view `plano.tipo_vista` sees them; false
// when that view does not look for it (another kind, or off the axial cut or the section line).
// Unlike the drawing, the tangential view tests every tangential measurement.
bool MedicionEnVista(const PlanoMedicion& plano, const RegistroMedicion& m, float a[2], float b[2]);

// The first measurement from index `desde` on whose segment lies within
// RADIO_BUSQUEDA_MEDICION of view point (x, y); -1 when none.
int BuscarMedicion(const RegistroMedicion mediciones[CTD_MEDICIONES], int ctd, const PlanoMedicion& plano,
                   float x, float y, int desde = 0);

// Deletes measurement i: the last record's points and kind move into slot i, the last slot is
// zeroed and ctd drops by one. The slots whose labels no longer match their record (i and the
// last one, once each); empty when i is out of range.
std::vector<int> BorrarMedicion(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int i);

// Deletes every measurement of kind `vista`, examining again the record moved into a freed
// slot; the others stay contiguous from 0. The slots whose labels no longer match, ascending.
std::vector<int> BorrarMedicionesDeVista(RegistroMedicion mediciones[CTD_MEDICIONES], int* ctd, int vista);
