#pragma once

class QLabel;

// Fonts of the fixed-pixel layout. Windows name their fonts by family ("Tw Cen Mt" for the
// interface, "Arial" for the reports, "Helvetica" for the consoles); these calls make those
// names resolve to installed free faces whose widths fit the layout's rectangles.

// Text is laid out for 96 dots per inch: point sizes give the same pixels as on the design
// screen whatever resolution the display reports (Xvfb reports 100). Must run before the
// application object is made; a resolution the user has set in QT_FONT_DPI is kept.
void FijarResolucionTexto();

// Maps each family the windows name to its installed face, and gives the widgets that name
// no font the design platform's default font ("MS Shell Dlg 2", 8 points) instead of the
// desktop's, whose size varies. Needs the application object; calling it again changes nothing.
void PrepararFuentes();

// Grows a label whose contents are lower than its font's height (ascent and descent) to that
// height, so no letter loses its tail; the text stays where it was drawn: a centred label
// grows as much up as down, a top-aligned one down, a bottom-aligned one up. Call it after
// the font and the geometry are set.
void AltoParaFuente(QLabel* etiqueta);
