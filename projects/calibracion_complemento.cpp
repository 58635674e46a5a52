/*
 * Settles which grey threshold applies, the automatic or the stored one, and turns the stored one
 * into text and back.
 */
#include "projects/calibracion_complemento.h"

#include "projects/texto_formato.h"

bool PreguntarCalibracion(int t, int v)
{
    return v != 0 && v != t;
}

Calibracion DecidirCalibracion(int t, int v, int respuesta)
{
    Calibracion c;
    c.umbral = t;
    if (PreguntarCalibracion(t, v)) {
        // Any answer other than 1 counts as no.
        if (respuesta == 1)
            c.umbral = v;
        else
            c.modificado = true;
    }
    return c;
}

int LeerCalibracion(const QByteArray& texto)
{
    LectorFormato l(texto);
    int v = 0;
    return l.Entero(&v) ? v : 0;
}

QByteArray EscribirCalibracion(int umbral)
{
    return QByteArray::number(umbral) + '\n';
}
