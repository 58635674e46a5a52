#pragma once

#include <QString>
#include <vector>

#include "tools/registros.h"

// The captions and file names of the view captures.

// Text-table entries of the captions.
constexpr int TEXTO_CAPTURA_IMPLANTE = 200;
constexpr int TEXTO_CAPTURA_MARCA = 182;
constexpr int TEXTO_CAPTURA_PROYECTO = 283;
constexpr int TEXTO_CAPTURA_AXIAL = 312;
constexpr int TEXTO_CAPTURA_PANORAMICA = 313;
constexpr int TEXTO_CAPTURA_LARGO = 314;
constexpr int TEXTO_CAPTURA_DIAMETRO = 315;
constexpr int TEXTO_CAPTURA_PIN = 316;
// Smallest text table the captions need.
constexpr int CTD_TEXTOS_CAPTURA = 317;
// Pixel size of the caption's letters: one size in the saved picture of every view, whatever
// the view's size or the application's font.
constexpr int PIXELES_LETRA_LEYENDA = 11;

// What the view shows when it is captured: the selected implant and pin of the workspace.
struct SeleccionCaptura
{
    bool implante = false;
    int indice_implante = -1;
    bool clip = false;
    int indice_clip = -1;
};

// One capture: the caption laid over the view and the file name inside the project's
// "imagenes" folder.
struct Captura
{
    QString leyenda;
    QString archivo;
};

// The project code as a 64-bit number; blanks around it are allowed, anything else gives 0.
qint64 NumeroCodigoProyecto(const QString& codigo);

// The captures of a view of kind `tipo_vista` (the values of TipoVista): one for the panoramic
// (5) and axial (6) views; for the 3D (4), tangential (7) and section (8) views one for the
// selected implant and then one for the selected pin; none for other kinds or without a
// selection. `idioma` 'E' names the files in Spanish, anything else in English. `textos` holds
// at least CTD_TEXTOS_CAPTURA entries; `fila` is the catalogue row of the selected implant
// (null: its fields are empty).
std::vector<Captura> CapturasVista(char idioma, const QString* textos, int tipo_vista,
                                   const SeleccionCaptura& seleccion, const QString& codigo_proyecto,
                                   const FilaTablaImplantes* fila);
