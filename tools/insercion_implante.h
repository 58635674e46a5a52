#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The Accept checks of the implant dialog and the column titles of its catalogue table.
//
// Jaw codes: `maxilar_elegido` is 'S' upper, 'I' lower; `maxilar_inferior` tells whether the
// planning is in the lower jaw: 'S' yes, 'N' no, anything else not yet known.

// What the dialog shows when Accept is pressed.
struct EleccionImplante {
    bool superior = false;         // the upper-jaw choice is on
    bool inferior = false;         // the lower-jaw choice is on
    int fila_tabla = -1;           // the table's clicked row, negative for none
    char maxilar_inferior = 'I';   // the planning's jaw before this insertion
};

// The outcome of the checks.
struct ResultadoInsercion {
    bool aceptada = false;
    // Language-table entries of the refusal messages, in the order they are shown (all under
    // the title entry TITULO_RECHAZO_IMPLANTE); empty when accepted.
    std::vector<int> mensajes;
    int fila_implante_elegida = -1;   // the accepted row, -1 when refused
    char maxilar_elegido = 'I';       // on acceptance: the jaw of the new implant
    char maxilar_inferior = 'I';      // the planning's jaw afterwards (unchanged when refused)
};

// Language-table entries of the checks.
constexpr int TITULO_RECHAZO_IMPLANTE = 139;
constexpr int TEXTO_SIN_MAXILAR = 140;
constexpr int TEXTO_SIN_IMPLANTE = 141;
constexpr int TEXTO_MAXILAR_OPUESTO = 392;

// The checks, in order: no jaw chosen (remembered, the others still run); a jaw opposite to the
// planning's (refuses at once when a row is chosen); no row chosen; then acceptance, which fixes
// the planning's jaw to the chosen one.
ResultadoInsercion RevisarInsercionImplante(const EleccionImplante& e);

// Column titles from the language entry: runs of white space collapse to one blank, the ends
// are trimmed, and the text is split at every comma with empty parts kept.
QStringList TitulosColumnasImplantes(const QString& texto);
