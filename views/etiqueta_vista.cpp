/*
 * Makes a view's label on first use, keeps it in the caller's pointer, and checks its style again
 * at each call.
 */
#include "views/etiqueta_vista.h"

#include <QLabel>
#include <QPalette>

void EstiloEtiquetaVista(QLabel* etiqueta)
{
    if (etiqueta->frameStyle() != 0)
        etiqueta->setFrameStyle(0);
    if (!etiqueta->autoFillBackground())
        etiqueta->setAutoFillBackground(true);
    // Built once, at the first call, and shared by later labels.
    static const QPalette paleta{QColor(Qt::color1)};
    if (etiqueta->palette() != paleta)
        etiqueta->setPalette(paleta);
}

QLabel* EtiquetaVista(QLabel** etiqueta, QWidget* vista)
{
    if (!*etiqueta)
        *etiqueta = new QLabel(vista);
    EstiloEtiquetaVista(*etiqueta);
    return *etiqueta;
}
