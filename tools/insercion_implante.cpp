/*
 * Checks an implant insertion, gathering refusal messages until one check ends it, and splits
 * catalogue titles. It stores nothing: the caller takes the jaw and row from the result.
 */
#include "tools/insercion_implante.h"

ResultadoInsercion RevisarInsercionImplante(const EleccionImplante& e)
{
    ResultadoInsercion r;
    r.maxilar_inferior = e.maxilar_inferior;
    const bool sin_maxilar = !e.superior && !e.inferior;
    if (sin_maxilar)
        r.mensajes.push_back(TEXTO_SIN_MAXILAR);
    const bool opuesto = (e.superior && e.maxilar_inferior == 'S') || (e.inferior && e.maxilar_inferior == 'N');
    if (opuesto) {
        r.mensajes.push_back(TEXTO_MAXILAR_OPUESTO);
        // Without a row the checks go on: upper jaw, planning 'S' and row -1 give messages 392,
        // then 141.
        if (e.fila_tabla >= 0)
            return r;
    }
    if (e.fila_tabla < 0) {
        r.mensajes.push_back(TEXTO_SIN_IMPLANTE);
        return r;
    }
    if (sin_maxilar)
        return r;
    r.aceptada = true;
    r.fila_implante_elegida = e.fila_tabla;
    r.maxilar_elegido = e.inferior ? 'I' : 'S';
    r.maxilar_inferior = e.inferior ? 'S' : 'N';
    return r;
}

QStringList TitulosColumnasImplantes(const QString& texto)
{
    return texto.simplified().split(QLatin1Char(','), Qt::KeepEmptyParts);
}
