/*
 * Works out two overlay shapes from plain numbers: a frame kept inside the visible range, and a
 * tangent vector taken from the arch's spline or, without one, from its segment slope.
 */
#include "views/trazos_overlay.h"

#include <cmath>

#include "tools/geometria.h"

MarcoResalte MarcoVistaResaltada(int escala, float zmin, float zmax)
{
    // An escala of 400 gives v = 0.3 and half width 0.295; 200 gives 0.6, so 0.4.
    const float v = 120.0f / static_cast<float>(escala < 1 ? 1 : escala);
    MarcoResalte m;
    m.medio_ancho = v >= 0.4f ? 0.4f : v - 0.005f;
    m.arriba = zmax > v ? v - 0.005f : zmax;
    m.abajo = zmin < -v ? -v + 0.005f : zmin;
    return m;
}

void DireccionTangente(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float d[2])
{
    auto indice = [](int i) { return i < 0 ? 0 : (i >= CTD_SLOTS_POLIGONAL ? CTD_SLOTS_POLIGONAL - 1 : i); };
    const float* p0 = arco.poligonal[indice(seccion.segmento_seccion[0])];
    const float* p1 = arco.poligonal[indice(seccion.segmento_seccion[1])];
    if (IgualesFloat(p1[0], p0[0])) {
        d[0] = 0.0f;
        d[1] = -0.4f;
        return;
    }
    float m = 0.0f;
    if (arco.spline_valido)
        m = static_cast<float>(arco.spline_arco.Derivada(seccion.punto_seccion[0]));
    else {
        float normal = 0.0f;
        PendienteTramo(arco, seccion.segmento_seccion[0], &m, &normal);
    }
    // Dividing by n keeps the length at 0.4: m = 0.75 gives n = 1.25 and (0.32, 0.24).
    const float n = std::sqrt(1.0f + m * m);
    d[0] = 0.4f / n;
    d[1] = 0.4f * m / n;
}
