#include "shell/idioma.h"

#include <QFile>

int CargarTablaIdioma(const QString& recurso, QString* textos, int maximo)
{
    QFile archivo(recurso);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    int n = 0;
    while (n < maximo && !archivo.atEnd()) {
        QByteArray linea = archivo.readLine();
        const int nul = linea.indexOf('\0');
        if (nul >= 0)
            linea.truncate(nul);
        while (linea.endsWith('\n') || linea.endsWith('\r'))
            linea.chop(1);
        textos[n++] = QString::fromUtf8(linea);
    }
    return n;
}
