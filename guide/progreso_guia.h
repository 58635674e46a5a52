#pragma once

#include <functional>

// Progress of a guide build: the dialog's label (a text-table entry) and its value, 0..100.
class ProgresoGuia
{
public:
    virtual ~ProgresoGuia() = default;
    virtual void Etiqueta(int entrada) { (void)entrada; }
    virtual void Valor(int valor) = 0;
};

// Sees every label a guide build's progress dialogs show, in turn (the text-table entry), as it
// is put up; empty in the program. Tests record the labels with it.
extern std::function<void(int entrada)> observador_etiquetas_guia;

// Tells the observer, when there is one, that a dialog now shows `entrada`.
void AnunciarEtiquetaGuia(int entrada);
