#pragma once

class QLabel;
class QWidget;

// The labels over the views: frame style 0, automatic background fill and the palette built
// from Qt::color1 (black background, light text), each set only when it differs, so that a
// label updated at every frame causes no extra layout or repaint.
void EstiloEtiquetaVista(QLabel* etiqueta);

// The label `*etiqueta`, made on first need as a child of `vista` with the style above.
QLabel* EtiquetaVista(QLabel** etiqueta, QWidget* vista);
