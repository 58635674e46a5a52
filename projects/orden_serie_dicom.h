#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "projects/verificar_dicom.h"

// Slice order and spacing of a DICOM series from the geometry of its files. Slices are sorted
// by Image Position (Patient) along the slice normal (the cross product of the two Image
// Orientation vectors), highest first; without positions in every file, by Instance Number;
// without both, in name order. Steps that break the series' rhythm are reported: a step that
// differs from the median step by more than a fifth of it (a slice missing), or two slices in
// one place.

enum class CriterioOrden { Posicion, Instancia, Nombre };

enum class FalloOrden {
    Ninguno,
    Hueco,  // a step off the median by more than a fifth of it
    Doble,  // two files at the same position or with the same Instance Number
};

struct CorteSerie
{
    QString nombre;
    GeometriaDicom geometria;
};

struct OrdenSerie
{
    CriterioOrden criterio = CriterioOrden::Nombre;
    QStringList archivos;       // the slice order
    double espaciado = 0.0;     // median step between positions along the normal, mm; 0 without
    bool inclinada = false;     // positions drift across the slice plane too (gantry tilt)
    FalloOrden fallo = FalloOrden::Ninguno;
    // Where the fault lies: the files on either side, the step between them and the median
    // step (mm along the normal; for Instance Numbers, the two numbers in `paso` and `paso_mediano`).
    QString antes, despues;
    double paso = 0.0, paso_mediano = 0.0;
};

// Most a step may differ from the median step, as a fraction of the median.
constexpr double kToleranciaPaso = 0.2;

// Orders `cortes`, given in name order.
OrdenSerie OrdenarCortes(const QVector<CorteSerie>& cortes);
