// Top-level windows of the X display, found and closed as a window manager would.
#pragma once

#include <QString>

// The first viewable top-level window with this title and window class; 0 when there is none
// (or no display).
unsigned long BuscarVentanaX(const QString& titulo, const QString& clase);

// Sends the window manager's close request (WM_DELETE_WINDOW) to a window; false when the
// display cannot be reached.
bool PedirCierreX(unsigned long ventana);
