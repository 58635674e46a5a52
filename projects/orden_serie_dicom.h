#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "projects/verificar_dicom.h"

// Slice order and spacing of a DICOM series from the geometry of its files. Slices are sorted
// by Image Position (Patient) along the slice normal (the cross product of the two Image
// Orientation vectors), highest first; without positions in every file, by Instance Number;
// without both, in name order. Slices that do not stack are reported: orientations that
// differ or are no pair of perpendicular unit vectors, two slices in one place, a slice
// missing, or a slice off the even spacing from the first slice to the last. Instance Numbers
// are checked step by step against their median step.

enum class CriterioOrden { Posicion, Instancia, Nombre };

enum class FalloOrden {
    Ninguno,
    Hueco,              // a slice missing: a step at least half again the smallest one
    Doble,              // two files at the same position or with the same Instance Number
    FueraDeRejilla,     // a slice off the even spacing between the first and the last
    Orientaciones,      // two files whose orientations differ
    OrientacionDanada,  // an orientation that is no pair of perpendicular unit vectors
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
    double espaciado = 0.0;     // span of the positions along the normal / (slices - 1), mm; 0 without
    bool inclinada = false;     // positions drift across the slice plane too (gantry tilt)
    FalloOrden fallo = FalloOrden::Ninguno;
    // Where the fault lies: the files on either side and, in mm along the normal, the step
    // between them and the series' step (a gap: the smallest step; a double: the even
    // spacing). Off the even spacing: `despues` is off its place by `paso`, and `paso_mediano`
    // is the even spacing. Orientations: `antes` and `despues` differ; damaged: `antes`.
    // For Instance Numbers, the two numbers in `paso` and `paso_mediano`.
    QString antes, despues;
    double paso = 0.0, paso_mediano = 0.0;
};

// Most an Instance Number step may differ from the median step, as a fraction of the median.
constexpr double kToleranciaPaso = 0.2;
// Most a slice may lie off the even spacing, as a fraction of it; more when the positions are
// written more coarsely, but never half a step, which is where a missing slice shows.
constexpr double kToleranciaRejilla = 0.25;
constexpr double kToleranciaRejillaMaxima = 0.4;
// Most two direction cosines of one series may differ.
constexpr double kToleranciaOrientacion = 0.01;

// True when the two orientations match within kToleranciaOrientacion (both absent match).
bool MismaOrientacion(const GeometriaDicom& a, const GeometriaDicom& b);

// Orders `cortes`, given in name order.
OrdenSerie OrdenarCortes(const QVector<CorteSerie>& cortes);
