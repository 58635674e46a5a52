#pragma once

#include <functional>

// The program's beep: a request of a frequency and a duration rings the platform bell (the
// bell has no pitch or length of its own) and is recorded, so tests can tell it was made.

struct PedidoPitido {
    int frecuencia_hz = 0;
    int duracion_ms = 0;
};

void SonarPitido(int frecuencia_hz, int duracion_ms);

// Requests made so far and the last one.
int CantidadPitidos();
PedidoPitido UltimoPitido();

// While set, requests go to `oyente` instead of the bell (tests); an empty function restores
// the bell.
void FijarOyentePitido(std::function<void(const PedidoPitido&)> oyente);
