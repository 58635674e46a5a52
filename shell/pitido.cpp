/*
 * Records each beep request, then hands it to the listener if one is set, or else rings the
 * application bell.
 */
#include "shell/pitido.h"

#include <QApplication>

namespace {

int cantidad = 0;
PedidoPitido ultimo;
std::function<void(const PedidoPitido&)>& Oyente()
{
    static std::function<void(const PedidoPitido&)> oyente;
    return oyente;
}

} // namespace

void SonarPitido(int frecuencia_hz, int duracion_ms)
{
    // Recorded before delivery, so a listener that asks for the count or last request already sees
    // this one.
    ++cantidad;
    ultimo.frecuencia_hz = frecuencia_hz;
    ultimo.duracion_ms = duracion_ms;
    if (Oyente())
        Oyente()(ultimo);
    else
        QApplication::beep();
}

int CantidadPitidos()
{
    return cantidad;
}

PedidoPitido UltimoPitido()
{
    return ultimo;
}

void FijarOyentePitido(std::function<void(const PedidoPitido&)> oyente)
{
    Oyente() = std::move(oyente);
}
