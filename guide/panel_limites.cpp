#include "guide/panel_limites.h"

#include "shell/window.h"

Panel_Limites::Panel_Limites(QWidget* parent) : QDialog(parent) { hide(); }

// The limits tool comes with the guide builder; until then leaving the mode is all there is.
void Panel_Limites::Panel_Limites_Cerrar()
{
    if (auto* w = qobject_cast<Window*>(parentWidget()))
        w->modo_limites = false;
    hide();
}
