#pragma once

#include <QRect>

#include "projects/formatos_marcas.h"
#include "views/ajustes_vista.h"

// The rules of limits mode and of the guide-creation driver that need no widget.

// The limits panel in pixels: design rectangles (a 1366 x 768 screen) times the layout factors
// sx = escala_x / escala_x_ref and sy = escala_y / escala_y_ref, each product truncated. The
// background picture fills the panel; the create and accept buttons sit over their captions.
struct GeometriaPanelLimites {
    QRect panel, fondo, crear, aceptar;
};
GeometriaPanelLimites CalcularGeometriaPanelLimites(float sx, float sy);

// The axial cut the limits-built guide is made with: 0.5 above the centre in the lower jaw
// (`maxilar_inferior` 'S'), 0.5 below it otherwise, kept inside the panoramic view's box height
// [z_min, z_max].
float CorteAxialCreacionGuia(char maxilar_inferior, float z_min, float z_max);

// The grey threshold the boundary marks are picked with: the complement threshold in force
// (the main view's, calibrated or saved in Preferences), read at each pick so that a change
// takes effect at once; an unset threshold (0) is taken as 1, so that air is never picked.
int UmbralMarcasGuia(int umbral_complemento);

// The main view's picture of the element in limits mode: the model values `modelo` with the
// display window (a half-width window, as the main view draws the model) laid on the pick
// threshold, so that what the boundary marks can be placed on shows and what lies below the
// threshold does not: from one grey below the threshold, 4 greys wide.
ValoresAjuste ValoresModeloLimites(const ValoresAjuste& modelo, int umbral_complemento);

// The guide steps when limits mode ends in coupling mode 2: with boundary marks the create step
// (9) is open; without any, neither the create nor the created step (10) is.
void PasosAlSalirDeLimites(bool pasos[CTD_PASOS], int modo_acople, int ctd_marcas_guia);

// The manual's section on sending the project folder (both languages).
constexpr const char* SECCION_MANUAL_ENVIO_PROYECTO = "enviar_proyecto";
