#pragma once

#include <QString>

// The entries of the guide-label dialog, read without widgets.

// The label: the digits of `texto` in order, at most four, zero-terminated in `rotulo`
// (other characters are dropped; no digit gives the empty label).
void LeerTextoRotulo(const QString& texto, char rotulo[5]);

// The label scale: `texto` read as a decimal number into `*escala` when it is one and lies in
// (0, 9.99]; otherwise `*escala` keeps its value and false is returned.
bool LeerEscalaRotulo(const QString& texto, float* escala);

// The scale as the dialog shows it ("%3.2f").
QString TextoEscalaRotulo(float escala);
