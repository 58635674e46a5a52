#pragma once

#include "tools/herramienta_arco.h"

class GLWidget;
class Window;

// The arch and nerve tool's effects on a view of the workspace: the window's messages,
// modified flag and step toolbar, the view's menus, the beep, repaints and the nerve signal.
class EfectosArcoVista : public EfectosArco
{
public:
    explicit EfectosArcoVista(GLWidget* vista);

    void Mensaje(int titulo, int texto) override;
    void Pitido() override;
    int MenuInsertarMarca(int segmento_cruce[2]) override;
    int MenuMarcas() override;
    void Modificado() override;
    void PasosCambiados() override;
    void RepintarVistas() override;
    void RepintarVista() override;
    void NervioCambiado(int ctd, const float* datos) override;

protected:
    GLWidget* vista;
    Window* w;
};
