#pragma once

class GLWidget;

// Puts the transparency sliders of the 3D bar (on the view that carries it) at the main view's
// values in force, without running their setters: after a change made in code, such as limits
// mode setting and restoring its own transparencies.
void MostrarTransparenciasEnBarra3D(GLWidget* principal);
