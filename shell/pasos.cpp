/*
 * Turns the flags of the planning steps into the state of the step toolbar and keeps both
 * consistent. A project being opened gets its flags from PasosDelProyecto; CorregirPasos then
 * clears flags whose prerequisite is missing and updates the toolbar state, and PasosGuia goes
 * last because it overrides the glows of steps 5 and 6. Nothing is remembered here: the functions
 * work on the caller's arrays and structure. Glows are numbered 1 to 6, progress images 0 to 5.
 */
#include "shell/pasos.h"

#include <algorithm>
#include <cstring>

bool operator==(const EstadoBarraPasos& a, const EstadoBarraPasos& b)
{
    // Every member is a bool or an array of bools: no padding bytes to compare.
    static_assert(sizeof(EstadoBarraPasos) == 35 * sizeof(bool), "EstadoBarraPasos holds bools only");
    return std::memcmp(&a, &b, sizeof(EstadoBarraPasos)) == 0;
}

int AcotarPaso(int paso)
{
    return std::clamp(paso, 1, 6);
}

// A range past an end is cut, (4, 9) to (4, 5), and a reversed one shrinks to its end, (5, 2) to
// (2, 2), so it still covers one step.
void AcotarRangoPasos(int* desde, int* hasta)
{
    *desde = std::max(*desde, 0);
    *hasta = std::min(*hasta, 5);
    *desde = std::min(*desde, *hasta);
}

void MostrarPasoEn(EstadoBarraPasos* e, int paso, bool mostrar)
{
    // Clamping keeps the index inside the array, but a bad number still changes a glow: 0 acts on
    // step 1 and 9 on step 6.
    e->brillo[AcotarPaso(paso) - 1] = mostrar;
}

void MostrarPasosEn(EstadoBarraPasos* e, int desde, int hasta, bool mostrar)
{
    AcotarRangoPasos(&desde, &hasta);
    // A range wholly below 0 is clamped up to 0 and then down to hasta: nothing valid to act on.
    if (hasta < 0)
        return;
    for (int i = desde; i <= hasta; ++i) {
        e->avance[i] = mostrar;
        if (i == 3)
            e->icono_agregar_implante = mostrar;
        if (i == 5)
            e->iconos_reportes = mostrar;
    }
}

void InvalidarPasosEn(bool pasos[CTD_PASOS], int desde, int hasta, int excepto)
{
    // Only the ends are cut to the array; unlike in AcotarRangoPasos, a reversed range clears
    // nothing.
    hasta = std::min(hasta, CTD_PASOS - 1);
    for (int i = std::max(desde, 0); i <= hasta; ++i)
        if (i != excepto)
            pasos[i] = false;
}

namespace {

void Brillos(EstadoBarraPasos* e, int desde, int hasta, bool mostrar)
{
    for (int i = desde; i <= hasta; ++i)
        MostrarPasoEn(e, i, mostrar);
}

void Limpiar(bool pasos[CTD_PASOS], std::initializer_list<int> indices)
{
    for (int i : indices)
        pasos[i] = false;
}

} // namespace

QString AyudaConRequisito(const QString& ayuda, const QString& requisito)
{
    // The help goes in as rich text and the requirement is escaped, so an ampersand or angle
    // bracket in it shows literally. The break is added only if the help does not already end in
    // one.
    const QString salto = QStringLiteral("<br>");
    return ayuda + (ayuda.endsWith(salto) ? QString() : salto) + QStringLiteral("<i>") + requisito.toHtmlEscaped() +
           QStringLiteral("</i>");
}

// The blocks must run in this order: each tests flags that earlier blocks may have cleared, and a
// later block may relight or put out what an earlier one set. With flags 0 and 4 to 6 set, 7 clear
// and 8 set, the block for flag 7 clears 8, so the implant block then disables the guide buttons.
// Missing nerves clear no flags, and the glows put out for them can return further down.
void CorregirPasos(bool pasos[CTD_PASOS], int modo_acople, EstadoBarraPasos* e)
{
    // The arch polygon (flag 0).
    if (!pasos[0]) {
        Brillos(e, 1, 6, false);
        e->notas_prendido = false;
        e->notas_visible = true;
        e->icono_nervio_izq = e->icono_nervio_der = false;
        e->icono_paso3_1 = e->icono_paso3_2 = false;
        e->icono_limites_guia = e->icono_crear_guia = false;
        e->boton_nervio_der = e->boton_nervio_izq = e->boton_notas = false;
        MostrarPasosEn(e, 0, 0, true);
        e->boton_paso1 = true;
        MostrarPasosEn(e, 1, 5, false);
        // With the whole array cleared, the blocks below all take their branch for a missing flag.
        InvalidarPasosEn(pasos, 0, CTD_PASOS - 1, -1);
    } else {
        MostrarPasoEn(e, 1, true);
        e->boton_paso1 = true;
        e->notas_prendido = true;
        e->notas_visible = true;
        MostrarPasosEn(e, 0, 1, true);
        e->boton_paso3_visible = true;
        e->boton_nervio_der = e->boton_nervio_izq = e->boton_notas = true;
        e->icono_nervio_izq = e->icono_nervio_der = true;
        // The arch alone opens step 3, so the next test of flag 3 fails only when flag 0 is clear.
        pasos[3] = true;
    }

    // Nerves (flags 1 and 2).
    if (pasos[1] || pasos[2])
        MostrarPasoEn(e, 2, true);
    else
        Brillos(e, 2, 6, false);

    // Step 3 open (flag 3).
    if (pasos[3]) {
        MostrarPasosEn(e, 0, 2, true);
        e->boton_paso3_1 = true;
        e->icono_paso3_1 = true;
        e->boton_paso3_visible = false;
    } else {
        e->icono_paso3_1 = e->icono_paso3_2 = false;
        e->boton_paso3_1 = false;
        Brillos(e, 3, 6, false);
        MostrarPasosEn(e, 2, 5, false);
        InvalidarPasosEn(pasos, 4, 12, -1);
    }

    // Prosthesis scan loaded (flag 4).
    if (pasos[4]) {
        // This glow is provisional: the block for flag 7 puts it out again until the coupling is
        // computed.
        MostrarPasoEn(e, 3, true);
        MostrarPasosEn(e, 0, 2, true);
    } else {
        Brillos(e, 3, 6, false);
        MostrarPasosEn(e, 3, 5, false);
        e->boton_paso3_2 = false;
        InvalidarPasosEn(pasos, 5, 12, -1);
    }

    // Coupling mode chosen (flag 5). A printed report (flag 10) goes with the objects it was
    // printed for (flag 8).
    if (pasos[5]) {
        MostrarPasosEn(e, 0, 2, true);
        e->boton_paso3_2 = true;
        e->icono_paso3_2 = true;
    } else {
        Brillos(e, 4, 6, false);
        Limpiar(pasos, {6, 7, 8, 9, 10, 11, 12});
        MostrarPasosEn(e, 3, 5, false);
        e->boton_paso3_2 = false;
        e->icono_paso3_2 = false;
    }

    // Coupling marks accepted (flag 6).
    if (pasos[6]) {
        MostrarPasosEn(e, 2, 2, true);
    } else {
        Brillos(e, 4, 6, false);
        Limpiar(pasos, {7, 8, 9, 10, 11, 12});
        MostrarPasosEn(e, 3, 5, false);
    }

    // Coupling computed (flag 7): implants and pins can be placed. Step 3 is done only then: a
    // complement loaded without its coupling is not.
    const bool planificar = pasos[7];
    if (!planificar) {
        Brillos(e, 3, 6, false);
        MostrarPasosEn(e, 3, 5, false);
        Limpiar(pasos, {8, 9, 10, 11, 12});
    } else {
        // Index 3 also lights the add-implant icon.
        MostrarPasosEn(e, 3, 3, true);
    }
    e->boton_agregar_clip = e->boton_agregar_implante = planificar;
    e->boton_clonar_implante = e->boton_accesorios = planificar;

    // Implants planned on the coupled data (flag 8).
    if (pasos[8]) {
        // Mode 1 goes straight to creating the guide, while mode 2 first offers the boundary.
        if (modo_acople == 1) {
            e->icono_crear_guia = true;
            e->boton_crear_guia = true;
        } else if (modo_acople == 2) {
            e->icono_limites_guia = true;
            e->boton_limites_guia = true;
        }
        MostrarPasoEn(e, 4, true);
        MostrarPasosEn(e, 3, 5, true);
    } else {
        e->icono_limites_guia = e->icono_crear_guia = false;
        e->boton_limites_guia = e->boton_crear_guia = false;
        Brillos(e, 4, 6, false);
        MostrarPasosEn(e, 4, 5, false);
        Limpiar(pasos, {9, 10, 11, 12});
    }

    // Guide boundary or guide (flag 9).
    if (pasos[9]) {
        MostrarPasoEn(e, 5, true);
        e->icono_crear_guia = true;
        e->boton_crear_guia = true;
    } else {
        Brillos(e, 5, 6, false);
        // In mode 2 the guide cannot be created before its boundary exists; in mode 1 the button
        // keeps what the implant block gave it.
        if (modo_acople == 2) {
            e->icono_crear_guia = false;
            e->boton_crear_guia = false;
        }
    }

    // A report printed (flag 10).
    if (pasos[10]) {
        // A printed report lights step 5 even when flag 9 is clear, undoing the block above.
        MostrarPasoEn(e, 5, true);
        MostrarPasoEn(e, 6, true);
    } else {
        MostrarPasoEn(e, 6, false);
    }

    // Progress of steps 5 and 6 (flag 12).
    if (pasos[12])
        MostrarPasosEn(e, 4, 5, true);
}

void PasosDelProyecto(const ContenidoProyecto& c, int modo_acople, const bool guardados[CTD_PASOS],
                      bool pasos[CTD_PASOS])
{
    // Flag 2 is not assigned below and stays false; flag 1 stands for nerves on either side.
    // `guardados` must be a different array from `pasos`, or this fill would erase it before it is
    // read.
    std::fill(pasos, pasos + CTD_PASOS, false);
    pasos[0] = pasos[3] = c.arco;
    pasos[1] = c.nervios;
    pasos[4] = c.complemento;
    // Flags 5 to 7 form a chain: with mode 0 all three are false, and CorregirPasos then drops
    // flag 8 even if objects were placed.
    pasos[5] = c.complemento && modo_acople != 0 && guardados[5];
    pasos[6] = pasos[5] && guardados[6];
    pasos[7] = pasos[6] && c.acople;
    pasos[8] = c.objetos;
    // As placing the objects (prosthesis guide) or drawing the boundary (limits guide) sets it.
    pasos[9] = modo_acople == 2 ? c.marcas_guia : c.objetos;
    for (int i : {10, 11, 12})
        pasos[i] = guardados[i];
}

void PasosGuia(EstadoBarraPasos* e, const bool pasos[CTD_PASOS], bool guia_creada, bool guia_desactualizada,
               bool reportes_al_dia)
{
    // Replaces the glow that CorregirPasos may have lit for flag 9 or 10.
    MostrarPasoEn(e, 5, pasos[8] && guia_creada && !guia_desactualizada);
    if (!reportes_al_dia)
        MostrarPasoEn(e, 6, false);
    if (guia_creada && guia_desactualizada) {
        MostrarPasoEn(e, 6, false);
        // Index 5 takes the report icons with it.
        MostrarPasosEn(e, 5, 5, false);
    }
}

AccionReloj AccionDeReloj(int estado_reloj)
{
    // The two states of a pair give the same action, so a caller that must tell them apart needs
    // the state itself.
    switch (estado_reloj) {
    case 1:
        return AccionReloj::Arco;
    case 2:
    case 3:
        return AccionReloj::RotarZ;
    case 4:
    case 5:
        return AccionReloj::RotarX;
    case 6:
    case 7:
        return AccionReloj::RotarY;
    default:
        return AccionReloj::Ninguna;
    }
}
