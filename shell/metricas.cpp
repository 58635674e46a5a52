/*
 * Scales the layout's 940 x 600 design units to the desktop: the width drives the x sizes, the
 * height left under the top bar drives the y sizes, with fractions cut off.
 */
#include "shell/metricas.h"

MetricasPantalla CalcularMetricas(int ancho, int alto)
{
    MetricasPantalla m;
    m.ancho_pantalla = ancho;
    m.alto_pantalla = alto;
    // The integer metrics use the quotients in double precision, before they are stored as
    // floats; the reference factors stay single precision.
    const double sx = double(ancho) / 940.0;
    const double sy = double(alto - m.alto_barra_superior) / 600.0;
    m.escala_x = float(sx);
    m.escala_y = float(sy);
    m.y_base = int(0 * sy);
    m.margen_x = int(10 * sx);
    m.y_area_trabajo = m.y_base + int(145 * sy);
    m.separacion_vistas[0] = int(10 * sx);
    m.separacion_vistas[1] = int(10 * sy);
    m.tamano_vista[0][0] = int(450 * sx);
    // The two terms are truncated separately: a height of 769 gives 11 + 537 = 548, one less than
    // int(460 * sy).
    m.tamano_vista[0][1] = int(10 * sy) + int(450 * sy);
    for (int k = 1; k <= 4; ++k) {
        m.tamano_vista[k][0] = int(225 * sx);
        m.tamano_vista[k][1] = int(225 * sy);
    }
    for (int k = 5; k <= 6; ++k) {
        m.tamano_vista[k][0] = int(550 * sx);
        m.tamano_vista[k][1] = int(225 * sy);
    }
    // These sizes are given in design-screen pixels, so the reference factor is divided out.
    m.alto_barra_3d = int(560 * sy / double(m.escala_y_ref));
    m.ancho_barra_3d = int(60 * sx / double(m.escala_x_ref));
    m.ancho_barra_aux = int(47 * sx / double(m.escala_x_ref));
    m.alto_barra_aux = int(275 * sy / double(m.escala_y_ref));
    return m;
}
