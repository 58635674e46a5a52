#pragma once

#include <functional>

// The one way the program ends on purpose: every orderly end (Exit, the release of the project
// when quitting, the window-system close) calls TerminarPrograma. Tests set a hook to see the
// end without leaving their event loop.

// Ends the main event loop with `estado` (QCoreApplication::exit), or calls the hook when one
// is set.
void TerminarPrograma(int estado);

// Sets the hook; an empty function restores the real end.
void FijarGanchoFinPrograma(std::function<void(int)> gancho);
