#pragma once

#include <QString>

#include "projects/formatos_marcas.h"

// Step toolbar logic without widgets: the state of every toolbar widget that the step-done
// flags drive, and the corrections that keep the flags consistent.

// Shown, enabled and lit state of the toolbar widgets.
struct EstadoBarraPasos
{
    bool brillo[6] = {};                 // glow image of steps 1..6 shown
    bool avance[6] = {};                 // progress image of steps 1..6 shown

    // Lit icons shown. The arch step's lit icon is not here: it shows the arch edit mode, not a
    // flag (Window::MostrarEdicionArco).
    bool icono_nervio_izq = false;
    bool icono_nervio_der = false;
    bool icono_paso3_1 = false;
    bool icono_paso3_2 = false;
    bool icono_agregar_implante = false;
    bool icono_limites_guia = false;
    bool icono_crear_guia = false;
    bool iconos_reportes = false;        // the three report icons

    // Notes button: shown, and whether it carries the lit image.
    bool notas_visible = true;
    bool notas_prendido = false;
    // Step 3 opener shown.
    bool boton_paso3_visible = true;

    // Buttons enabled.
    bool boton_paso1 = false;
    bool boton_nervio_der = false;
    bool boton_nervio_izq = false;
    bool boton_notas = false;
    bool boton_paso3_1 = false;
    bool boton_paso3_2 = false;
    bool boton_agregar_clip = false;
    bool boton_agregar_implante = false;
    bool boton_clonar_implante = false;
    bool boton_accesorios = false;
    bool boton_limites_guia = false;
    bool boton_crear_guia = false;
};

bool operator==(const EstadoBarraPasos& a, const EstadoBarraPasos& b);

// Tooltip of a toolbar button that is off: its help (rich text whose "<br>" marks break the
// lines), then on a line of its own, in italics, which step must come first.
QString AyudaConRequisito(const QString& ayuda, const QString& requisito);
// Text entry of the reason every toolbar button is off while no project is open.
constexpr int TEXTO_SIN_PROYECTO = 521;

// Step number 1..6 of a glow request; out-of-range values go to the nearest end.
int AcotarPaso(int paso);
// Progress range 0..5: `desde` raised to 0, `hasta` lowered to 5, then `desde` lowered to `hasta`.
void AcotarRangoPasos(int* desde, int* hasta);

// Glow of one step on or off.
void MostrarPasoEn(EstadoBarraPasos* e, int paso, bool mostrar);
// Progress images desde..hasta on or off; index 3 carries the add-implant icon, index 5 the
// report icons.
void MostrarPasosEn(EstadoBarraPasos* e, int desde, int hasta, bool mostrar);
// Clears flags max(desde, 0)..min(hasta, 12) except `excepto` (-1 keeps none).
void InvalidarPasosEn(bool pasos[CTD_PASOS], int desde, int hasta, int excepto);

// Corrects the flags (a later step cannot stay done while an earlier one is missing) and
// brings the toolbar state in line with them, block by block. Widgets that a block does not
// mention keep the state they come in with.
void CorregirPasos(bool pasos[CTD_PASOS], int modo_acople, EstadoBarraPasos* e);

// What an opened project holds, as its records were read.
struct ContenidoProyecto
{
    bool arco = false;          // arch points
    bool nervios = false;       // nerve marks on either side
    bool complemento = false;   // the prosthesis scan loaded
    bool acople = false;        // the coupling transform ("trt.txt") read
    bool objetos = false;       // implants or pins placed
    bool marcas_guia = false;   // the limits guide's boundary marks
};

// The step flags of a project as it opens, from what it holds. Of the flags kept with it
// (`guardados`) only what no record shows is taken, and only where what it stands on is there:
// the coupling mode chosen and its marks accepted (flags 5, 6), a report printed (10) and the
// progress flags 11, 12. CorregirPasos then drops whatever stands on a step missing.
void PasosDelProyecto(const ContenidoProyecto& c, int modo_acople, const bool guardados[CTD_PASOS],
                      bool pasos[CTD_PASOS]);

// The guide's part of the toolbar, after CorregirPasos: step 5 is ticked exactly when a guide
// built on the planned objects (flag 8) is current; step 6 only when a report was printed for
// the plan as it stands (`reportes_al_dia`); a guide out of date offers neither the reports nor
// step 6 as done.
void PasosGuia(EstadoBarraPasos* e, const bool pasos[CTD_PASOS], bool guia_creada, bool guia_desactualizada,
               bool reportes_al_dia);

// What one timeout of the workspace timer does, by timer state.
enum class AccionReloj {
    Ninguna,   // idle or unknown state
    Arco,      // state 1: one wheel step of the arch tool, then the timer ends
    RotarZ,    // states 2, 3 on the first area-of-interest view, repeated
    RotarX,    // states 4, 5 on the second
    RotarY,    // states 6, 7 on the third
};
AccionReloj AccionDeReloj(int estado_reloj);
// Interval of the repeated rotation steps and delay of a wheel step, in milliseconds.
constexpr int INTERVALO_ROTACION_MS = 200;
constexpr int RETARDO_RUEDA_MS = 2;
