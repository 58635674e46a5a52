/*
 * Passes each announced label on to the observer, if one is set.
 */
#include "guide/progreso_guia.h"

std::function<void(int entrada)> observador_etiquetas_guia;

void AnunciarEtiquetaGuia(int entrada)
{
    if (observador_etiquetas_guia)
        observador_etiquetas_guia(entrada);
}
