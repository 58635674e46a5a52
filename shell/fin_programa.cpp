/*
 * Keeps one process-wide hook that, when set, takes the place of leaving Qt's main loop.
 */
#include "shell/fin_programa.h"

#include <QCoreApplication>
#include <utility>

namespace {

std::function<void(int)>& Gancho()
{
    static std::function<void(int)> gancho;
    return gancho;
}

} // namespace

void TerminarPrograma(int estado)
{
    if (Gancho()) {
        Gancho()(estado);
        return;
    }
    // Only makes exec return; the caller runs on.
    QCoreApplication::exit(estado);
}

void FijarGanchoFinPrograma(std::function<void(int)> gancho)
{
    Gancho() = std::move(gancho);
}
