#pragma once

// Immediate-mode strokes drawn from vertex buffers kept between frames: each primitive is
// gathered as it is given and, at its end, drawn from the buffer of an equal primitive drawn
// before, or from a new one. State between primitives (colour, normal, line width, point size)
// goes to GL at once, so it keeps its order with the draws and with the caller's own GL calls.
#include <QOpenGLBuffer>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "views/buffers_trazo.h"

class SondaDibujo;

class SumideroConservado : public SumideroVertices
{
public:
    // Buffers built are counted in `armadas`; their checks and builds timed into `ms`. While
    // `sonda` is active, draws are held back and given to it instead.
    SumideroConservado(int& armadas, double& ms, SondaDibujo& sonda) : armadas(armadas), ms(ms), sonda(sonda) {}

    void Comenzar(unsigned modo) override;
    void Color(float r, float g, float b, float a) override;
    void Vertice(float x, float y, float z) override;
    void Terminar() override;
    void Normal(float x, float y, float z) override;
    void AnchoLinea(float ancho) override;
    void TamanoPunto(float tamano) override;

    // Drops the buffers no primitive used since the last call (once a frame, context current).
    void Barrer();
    // Drops every buffer (context current).
    void Vaciar();
    int Buffers() const { return int(entradas.size()); }

private:
    struct Entrada {
        PrimitivaGrabada primitiva;
        QOpenGLBuffer buffer;
        bool usada = false;
    };
    void Dibujar(const PrimitivaGrabada& p, uint64_t huella, Entrada* e);

    int& armadas;
    double& ms;
    SondaDibujo& sonda;
    GrabadorPrimitiva grabador;
    std::unordered_map<uint64_t, std::unique_ptr<Entrada>> entradas;
};
