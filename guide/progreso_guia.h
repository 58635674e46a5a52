#pragma once

// Progress of a guide build: the dialog's label (a text-table entry) and its value, 0..100.
class ProgresoGuia
{
public:
    virtual ~ProgresoGuia() = default;
    virtual void Etiqueta(int entrada) { (void)entrada; }
    virtual void Valor(int valor) = 0;
};
