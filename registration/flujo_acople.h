#pragma once

#include <functional>

#include "projects/formatos_marcas.h"

// Decisions of the coupling workflow without widgets: which marks file a mode uses, the
// display thresholds while marking, the mark-count check of the marks accept, the step flags
// each stage leaves, the mode dialog's selection, and the use count of a marking volume.

// Marks file of the patient ("tp") and complement ("tm") set: the "marcas_t?.txt" pair in
// mode 1 (radiopaque marks), the "marcas_acople_t?.txt" pair in any other mode.
const char* ArchivoMarcasPaciente(int modo);
const char* ArchivoMarcasElemento(int modo);

// Count and the marks in use of `origen` into `destino` (the count bounded to 0..6); the
// unused slots of `destino` keep what they held.
void CopiarMarcas(const MarcasAcople& origen, MarcasAcople* destino);

// Grey thresholds of the coupling views while marking: the radiopaque-marks threshold in
// mode 1; otherwise 85 for the patient and the main view's threshold for the complement.
int UmbralMarcadoPaciente(int modo, int umbral_marcas);
int UmbralMarcadoElemento(int modo, int umbral_marcas, int umbral_principal);

// The marks accept's check of the patient (np) and complement (ne) counts, in this order.
enum class ControlMarcas { Aceptadas, DistintaCantidad, MenosDeTres, MasDeSeis };
ControlMarcas ControlarCantidadMarcas(int np, int ne);
// Language-table entries of a refused count's title and text (-1 for accepted counts).
constexpr int kTituloAcoplamiento = 651;
int TextoControlMarcas(ControlMarcas c);

// Step flags: a mode chosen clears 5..12 and sets 5; marks accepted clear 6..12 and set 6; a
// computed coupling sets 7, and 8 when an implant or pin is placed, and 9 as well in mode 1.
void PasosModoElegido(bool pasos[CTD_PASOS]);
void PasosMarcasAceptadas(bool pasos[CTD_PASOS]);
void PasosAcoplado(bool pasos[CTD_PASOS], int modo, int ctd_implantes, int ctd_clips);

// The mode dialog's options: a click on the selected option leaves none selected, a click on
// the other one selects it. Selections outside 0..2 count as none.
int SeleccionTrasClic(int seleccionado, int opcion);
struct AspectoSeleccion
{
    bool radiopacas_seleccionado = false;   // option 1 shows the selected image
    bool usuario_seleccionado = false;      // option 2 shows the selected image
    bool aceptar_claro = false;             // Accept light and Cancel dark; otherwise the reverse
};
AspectoSeleccion AspectoDeSeleccion(int seleccionado);

