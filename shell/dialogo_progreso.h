#pragma once

#include <memory>

#include <QString>

class QProgressDialog;
class QWidget;
class Window;

// The workspace's dialog of a long step: frameless, window-modal, no cancel button, grey, the
// shared style sheet, range 0..100, shown after `minimo_ms`, centred on the work area and
// raised by `elevacion` pixels; value 0.
std::unique_ptr<QProgressDialog> CrearDialogoProgreso(Window* w, QWidget* padre, const QString& texto,
                                                      int minimo_ms = 2, int elevacion = 0);

// Hides, closes and deletes the dialog; nothing when there is none.
void CerrarDialogoProgreso(std::unique_ptr<QProgressDialog>& d);
