#pragma once

// Screen-scaled layout of the workspace, computed from the desktop size W x H.
// Design coordinates are those of a 1366 x 768 screen (940 x 600 design units).
struct MetricasPantalla
{
    int ancho_pantalla = 0, alto_pantalla = 0;
    int alto_barra_superior = 52;
    float escala_x = 0.0f, escala_y = 0.0f;
    float escala_x_ref = 1.4531915f, escala_y_ref = 1.1933334f;
    int y_base = 0;
    int margen_x = 0;
    int y_area_trabajo = 0;
    int separacion_vistas[2] = {0, 0};
    int tamano_vista[7][2] = {};
    int alto_barra_3d = 0, ancho_barra_3d = 0, ancho_barra_aux = 0, alto_barra_aux = 0;

    // Factors from design coordinates to pixels (both 1 on the design screen).
    float rx() const { return escala_x / escala_x_ref; }
    float ry() const { return escala_y / escala_y_ref; }
    // Design position and size to pixels, truncated toward zero.
    int DisenoX(float x) const { return int(margen_x + x * rx()); }
    int DisenoY(float y) const { return int(y_base + y * ry()); }
    int DisenoAncho(float w) const { return int(w * rx()); }
    int DisenoAlto(float h) const { return int(h * ry()); }
};

MetricasPantalla CalcularMetricas(int ancho, int alto);
