/*
 * Turns the screen metrics into pixel rectangles for the views and their panels, then works out
 * which rectangles each view takes during a swap. CalcularDisposicionVistas gives the home layout;
 * UbicacionesVistas reads those rectangles and leaves them unchanged, so undoing a swap needs no
 * recalculation. No state is kept here: the caller holds the swapped slot and gets its next value
 * from SlotIntercambiado.
 */
#include "shell/disposicion_vistas.h"

#include <cstring>

namespace {

void Fijar(int r[4], int x, int y, int w, int h)
{
    r[0] = x;
    r[1] = y;
    r[2] = w;
    r[3] = h;
}

} // namespace

DisposicionVistas CalcularDisposicionVistas(const MetricasPantalla& m)
{
    DisposicionVistas d;
    const int sx = m.separacion_vistas[0], sy = m.separacion_vistas[1];
    const int (&t)[7][2] = m.tamano_vista;
    const int y0 = m.y_area_trabajo;
    const int a = m.margen_x + t[1][0] + sx + t[0][0];   // right edge of the main area
    const int y2 = y0 + t[1][1] + sy;
    // The last entry is the width shared by all five panels; the other three entries are heights.
    const int ancho = TAMANO_PANEL[3];
    // On a screen 1080 high, a 272 panel at y2 = 900 would end at 1172, so it starts at 808.
    auto abajo = [&](int alto) { return y2 + alto > m.alto_pantalla ? m.alto_pantalla - alto : y2; };

    Fijar(d.rect_panel[0], a, y0, ancho, TAMANO_PANEL[1]);
    Fijar(d.rect_panel[1], m.margen_x + t[1][0], y0, ancho, TAMANO_PANEL[0]);
    Fijar(d.rect_panel[2], m.margen_x + t[1][0], abajo(TAMANO_PANEL[0]), ancho, TAMANO_PANEL[0]);
    // a + sx is where the right column starts, so panels 3 and 4 end against its left edge.
    Fijar(d.rect_panel[3], a + sx - ancho, y0, ancho, TAMANO_PANEL[0]);
    Fijar(d.rect_panel[4], a + sx - ancho, abajo(TAMANO_PANEL[2]), ancho, TAMANO_PANEL[2]);

    const int x_derecha = m.margen_x + t[1][0] + 2 * sx + t[0][0];
    Fijar(d.rect_area[0], m.margen_x + t[1][0] + sx, y0, t[0][0], t[0][1]);
    Fijar(d.rect_area[1], m.margen_x, y0, t[1][0], t[1][1]);
    Fijar(d.rect_area[2], m.margen_x, y0 + t[1][1] + sy, t[2][0], t[2][1]);
    Fijar(d.rect_area[3], x_derecha, y0, t[3][0], t[3][1]);
    Fijar(d.rect_area[4], x_derecha, y0 + t[3][1] + sy, t[4][0], t[4][1]);
    Fijar(d.rect_acople[0], (m.ancho_pantalla - t[5][0]) / 2, y0, t[5][0], t[5][1]);
    Fijar(d.rect_acople[1], (m.ancho_pantalla - t[6][0]) / 2, y0 + t[5][1] + sy, t[6][0], t[6][1]);
    return d;
}

void UbicacionesVistas(const int rect_area[5][4], const int rect_panel[5][4], int intercambiada,
                       UbicacionVista out[5])
{
    for (int r = 0; r < 5; ++r) {
        std::memcpy(out[r].area, rect_area[r], sizeof out[r].area);
        std::memcpy(out[r].panel, rect_panel[r], sizeof out[r].panel);
        out[r].en_area_principal = r == 0;
    }
    const int n = intercambiada;
    // Any number outside 1..4 leaves the home places filled in above.
    if (n < 1 || n > 4)
        return;
    // The main view in slot n keeps its panel height; the view of slot n in the main area too.
    std::memcpy(out[0].area, rect_area[n], sizeof out[0].area);
    Fijar(out[0].panel, rect_panel[n][0], rect_panel[n][1], rect_panel[n][2], rect_panel[0][3]);
    out[0].en_area_principal = false;
    std::memcpy(out[n].area, rect_area[0], sizeof out[n].area);
    Fijar(out[n].panel, rect_panel[0][0], rect_panel[0][1], rect_panel[0][2], rect_panel[n][3]);
    out[n].en_area_principal = true;
}

int SlotIntercambiado(int c, int n)
{
    // With slot 2 in place, asking for 2 gives 0, while asking for 3 gives 3 directly.
    if (n == c || n <= 0 || n > 4)
        return 0;
    return n;
}
