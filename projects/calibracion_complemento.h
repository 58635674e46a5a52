#pragma once

#include <QByteArray>

// The complement's calibration when a project's main view loads: the grey threshold that
// separates the prosthesis from its background, from the automatic value t and the value v
// stored in "calibracion.txt" (0 when none).
// - v = 0 or v = t: t, no question;
// - otherwise the user is asked: "yes" (1) keeps v; "no" (2) takes t and marks the project
//   modified.
// Either way the project has a calibrated complement.
struct Calibracion
{
    int umbral = 0;
    bool modificado = false;
};

// Whether the user must choose between the two values.
bool PreguntarCalibracion(int t, int v);
// The result; `respuesta` (1 yes, 2 no) is read only when PreguntarCalibracion holds.
Calibracion DecidirCalibracion(int t, int v, int respuesta);

// The stored value of a "calibracion.txt" text ("%d\n"); 0 when it holds no number.
int LeerCalibracion(const QByteArray& texto);
QByteArray EscribirCalibracion(int umbral);
