#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "projects/verificar_dicom.h"

// Slice order and spacing of a DICOM series from the geometry of its files. Slices are sorted
// by Image Position (Patient) along the slice normal (the cross product of the two Image
// Orientation vectors), highest first; without positions in any file, by Instance Number;
// without both, in name order. A position or orientation that cannot be read, or a slice
// without a position where others have one, is named: no order is guessed around it. The spacing is the least-squares fit of the positions along
// the normal to their rank. Slices that do not stack are reported: a position or spacing no
// scanner writes, orientations that differ or are no pair of perpendicular unit vectors, two
// slices in one place, a slice missing, or a slice off the fitted spacing by more than a
// fraction of a step or the precision its position is written with. Instance Numbers are
// checked step by step against their median step; in name order, the numbers of names that
// differ in one run of digits are checked as Instance Numbers are (a name missing is a gap).
// Without positions, the Slice Locations, where any slice has one, must be on every slice,
// read, and step evenly in that order as positions do: their fitted step is the spacing.
// Where two slices share a place, the series' step told is that of its distinct places.

enum class CriterioOrden { Posicion, Instancia, Nombre };

enum class FalloOrden {
    Ninguno,
    Hueco,              // a slice missing: a step at least half again the smallest one
    Doble,              // two files at the same position or with the same Instance Number
    FueraDeRejilla,     // a slice off the spacing fitted to all the positions
    Orientaciones,      // two files whose orientations differ
    OrientacionDanada,  // an orientation that is no pair of perpendicular unit vectors
    FueraDeRango,       // a position, Spacing Between Slices or fitted spacing out of range
    PosicionIlegible,   // an Image Position that cannot be read
    OrientacionIlegible, // an Image Orientation that cannot be read
    SinPosicion,        // a slice without Image Position where the others have one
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
    double espaciado = 0.0;     // least-squares step of the positions along the normal (or of the
                                // Slice Locations), mm; 0 without
    bool por_ubicacion = false; // no positions: the places checked are the Slice Locations (a
                                // fault then names Slice Location, with steps in mm)
    bool inclinada = false;     // positions drift across the slice plane too (gantry tilt)
    FalloOrden fallo = FalloOrden::Ninguno;
    // Where the fault lies: the files on either side and, in mm along the normal, the step
    // between them and the series' step (a gap: the smallest step; a double: the fitted
    // spacing of the distinct places, 0 when all share one). Off the fitted spacing: `despues` is off its place by `paso`, `antes` is its
    // neighbour and `paso_mediano` the fitted spacing. Orientations: `antes` and `despues`
    // differ; damaged orientation, out of range, unreadable or missing position: `antes`. For
    // Instance Numbers and numbered names, the two numbers in `paso` and `paso_mediano`.
    QString antes, despues;
    double paso = 0.0, paso_mediano = 0.0;
};

// Most an Instance Number step may differ from the median step, as a fraction of the median.
constexpr double kToleranciaPaso = 0.2;
// Most a slice may lie off the fitted spacing, as a fraction of it; more when the positions
// are written more coarsely (the slice's own rounding and as much again for the fit's), but
// never half a step, which is where a missing slice shows.
constexpr double kToleranciaRejilla = 0.25;
constexpr double kToleranciaRejillaMaxima = 0.4;
// The physical range of a slice's geometry, mm: no coordinate further from the scanner's
// origin, no spacing between slices outside (a Spacing Between Slices of 0 counts as absent).
constexpr double kPosicionMaxima = 1e5;
constexpr double kEspaciadoMinimo = 0.001;
constexpr double kEspaciadoMaximo = 1000.0;
// Most two direction cosines of one series may differ.
constexpr double kToleranciaOrientacion = 0.01;

// True when the two orientations match within kToleranciaOrientacion (both absent match).
bool MismaOrientacion(const GeometriaDicom& a, const GeometriaDicom& b);

// True when `mm` is a finite spacing within kEspaciadoMinimo..kEspaciadoMaximo.
bool EspaciadoEnRango(double mm);

// A name with every run of digits as one '#', case folded: the files of one series share it.
QString PatronNombre(const QString& nombre);

// Orders `cortes`, given in name order.
OrdenSerie OrdenarCortes(const QVector<CorteSerie>& cortes);
