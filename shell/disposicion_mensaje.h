#pragma once

#include <QString>
#include <functional>

// Layout of one showing of the message dialog, independent of any widget so that the wrap
// rules can be checked directly. Widths of text lines are measured by the caller's function.
struct DisposicionMensaje
{
    int ancho = 0, alto = 0;
    int m = 0;               // band height
    int lh = 0;              // title line height
    int n_t = 0;             // title lines written (0..2)
    QString titulo[2];
    int n_x = 0;             // text lines written (0..15)
    QString texto[15];
    bool sigue_palabra[15] = {};  // the line goes on with the word the line before broke
    bool cortado = false;    // the text goes on past the last line, which ends in an ellipsis
    float limite = 0.0f;     // wrap limit L in pixels
    int ctd_botones = 0;
    int ancho_boton = 0, alto_boton = 0, y_botones = 0;
    int x_boton[3] = {0, 0, 0};
    int texto_boton[3] = {0, 0, 0};  // language-table entry of each button's label
};

constexpr int MAX_LINEAS_TITULO = 2;
constexpr int MAX_LINEAS_TEXTO = 15;

// sx, sy: the workspace's escala_x / escala_x_ref and escala_y / escala_y_ref.
DisposicionMensaje CalcularDisposicionMensaje(const QString& titulo, const QString& texto, int tipo,
                                              float sx, float sy,
                                              const std::function<int(const QString&)>& ancho_texto);
