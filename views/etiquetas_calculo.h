#pragma once

#include <QString>

class QMatrix4x4;

// Where the texts over the views go and what they say: orientation letters, measurement
// glyphs and lengths, implant numbers. Pixel positions are the label's top-left corner in the
// view's own coordinates (origin top left); view coordinates are the drawing view's units.

// One label: its text and its place.
struct LetraOrientacion {
    const char* texto = "";
    int x = 0;
    int y = 0;
};

// The two orientation letters of a view of kind `tipo_vista` (5 panoramic, 6 axial,
// 8 cross-section) in a view of ancho x alto pixels. `idioma` 'I' English, else Spanish;
// `pendiente_arco` is the slope of the arch segment under the section (1e6 for a vertical
// one), read by kind 8 only. False, with nothing written, for any other kind.
bool LetrasOrientacion(int tipo_vista, char idioma, float pendiente_arco, int ancho, int alto,
                       LetraOrientacion letras[2]);

// First slot of a kind's pair in the window's six orientation labels; -1 for other kinds.
int PrimeraEtiquetaOrientacion(int tipo_vista);

// What the measurement plane tests read of the drawing view and the workspace.
struct PlanoMedicion {
    int tipo_vista = 0;               // 6 axial, 7 tangential, 8 cross-section
    float corte_axial = 0.0f;         // the axial view's cut height (limites[4])
    float punto_seccion[2] = {};      // S
    float extremo_0[2] = {};          // E0, the cross-section's end 0
    float tramo[2] = {};              // the arch segment under S along the section plane (TramoSeccion)
    float semilargo_0 = 0.0f;         // the cross-section's half-length towards end 0
};

// The signed distance of p from S along the horizontal of the tangential view: negative
// behind S along the arch segment.
float AbscisaTangencial(const PlanoMedicion& plano, const float p[3]);
// The same along the cross-section: negative on the side where the section line and the
// x axis disagree in sign; on a line along an axis, negative on the side away from end 0.
float AbscisaSeccion(const PlanoMedicion& plano, const float p[3]);

// A measurement as the drawing view shows it: horizontal and vertical view coordinates of
// its ends and the depth it is drawn at.
struct MedicionPlana {
    float a[2] = {};
    float b[2] = {};
    float profundidad = 0.0f;
    // Depth of the first vertex of the four arrowhead lines.
    float profundidad_puntas = 0.0f;
};

// Half-width of the tangential view's strip; a measurement reaching beyond it is not shown.
constexpr float SEMIANCHO_TANGENCIAL = 0.4f;

// The plane test of a measurement from a to b in the drawing view and, when it passes, its
// 2D coordinates. False when it lies off the view's plane (its label is hidden), or in the
// tangential view when either end lies beyond +-SEMIANCHO_TANGENCIAL; false for other kinds.
bool ProyectarMedicion(const PlanoMedicion& plano, const float a[3], const float b[3], MedicionPlana* m);

// The measurement glyph: seven lines (14 vertices, pairs) in the order A-B, the end ticks at
// A and B, the two barbs at A and the two at B, each end's arrow pointing outwards.
constexpr int CTD_VERTICES_GLIFO_MEDICION = 14;
void GlifoMedicion(const MedicionPlana& m, float vertices[CTD_VERTICES_GLIFO_MEDICION][3]);

// Whether any part of the segment from a to b, transformed by `matriz`, lies inside the clip
// volume (-w <= x, y, z <= w): the measurement's line is drawn, and its label shown, exactly then.
bool SegmentoEnVolumenRecorte(const QMatrix4x4& matriz, const float a[3], const float b[3]);

// The length text of a measurement of `milimetros` in a view of kind `tipo_vista`: "%4.1f mm"
// in the axial and tangential views, "%3.1f mm" in the cross-section, always with a point.
QString TextoMedicion(int tipo_vista, float milimetros);

// What the label positions read of the drawing view. They map view units to pixels at one
// scale for both axes, as the views draw (PixelesPorUnidad, tools/coordenadas_raton.h).
struct PantallaVista {
    float ancho = 0.0f;               // pixels
    float alto = 0.0f;
    int escala = 120;                 // the view's zoom (120 = 1:1)
    float centro_pan[2] = {};
    bool en_area_principal = false;
    float escala_mm = 1.0f;           // view units per millimetre
};

// Pixel position of the length label of a measurement shown as `m`: just beyond end B,
// a few millimetres further along AB. (0, 0) for kinds other than 6, 7, 8.
void PosicionEtiquetaMedicion(int tipo_vista, const MedicionPlana& m, const PantallaVista& p, int* x, int* y);

// Pixel position of an implant's number in the axial view: below the implant by its diameter.
void PosicionNumeroImplante(const float posicion[3], float diametro, const PantallaVista& p, int* x, int* y);

// Whole pixels from a computed coordinate: truncated towards zero; a value out of range
// (or not a number) is clamped so that a degenerate input cannot overflow.
int TruncarPixel(double v);
