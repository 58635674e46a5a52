#pragma once

#include "shell/metricas.h"

// Where the planning views and their display-control panels stand on the workspace.
// Rectangles are x, y, width, height in pixels. Index 0 is the main area, 1..4 the view slots
// (1 panoramic, 2 axial, 3 tangential, 4 cross-section).
struct DisposicionVistas
{
    int rect_area[5][4] = {};
    int rect_panel[5][4] = {};
    int rect_acople[2][4] = {};   // the patient and the complement coupling views
};

// Control-panel sizes, fixed in pixels.
constexpr int TAMANO_PANEL[4] = {253, 272, 287, 166};

// The layout for the screen-scaled metrics. A panel that would pass the bottom of the screen
// is moved up to end there.
DisposicionVistas CalcularDisposicionVistas(const MetricasPantalla& m);

// Where each of the five planning views stands while slot `intercambiada` (0 none, 1..4) is
// swapped into the main area. Index r: 0 the main 3D view, 1..4 the view of that slot.
// A view keeps its own panel height wherever it stands.
struct UbicacionVista
{
    int area[4] = {};
    int panel[4] = {};
    bool en_area_principal = false;
};
void UbicacionesVistas(const int rect_area[5][4], const int rect_panel[5][4], int intercambiada,
                       UbicacionVista out[5]);

// The swapped slot after a swap request n (0..4) while c is swapped in: a request for the slot
// in place, or 0, restores the layout.
int SlotIntercambiado(int c, int n);
