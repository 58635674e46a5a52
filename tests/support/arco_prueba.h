#pragma once

#include <QList>
#include <QPointF>

#include "tools/arco_seccion.h"

// An arch polygon through `puntos`, with its curve when `con_curva`.
inline DatosPoligonal ArcoPrueba(const QList<QPointF>& puntos, bool con_curva)
{
    DatosPoligonal arco;
    arco.ctd_ptos = puntos.size();
    for (int i = 0; i < puntos.size(); ++i) {
        arco.poligonal[i][0] = float(puntos[i].x());
        arco.poligonal[i][1] = float(puntos[i].y());
    }
    if (con_curva)
        ReconstruirSplineArco(arco);
    return arco;
}
