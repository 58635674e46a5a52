/*
 * Builds the heading, then appends the names in whichever layout fits; an empty list gives the
 * heading alone.
 */
#include "shell/aviso_no_grabados.h"

#include "shell/disposicion_mensaje.h"

QString TextoArchivosNoGrabados(const QString& entrada, const QStringList& archivos)
{
    const QString salto = QStringLiteral("\\n");
    QString texto = entrada.trimmed();
    if (!texto.endsWith(QLatin1Char(':')))
        texto += QLatin1Char(':');
    if (archivos.isEmpty())
        return texto;
    // The 1 counts the heading's own line.
    if (1 + archivos.size() <= MAX_LINEAS_TEXTO)
        return texto + salto + archivos.join(salto);
    return texto + salto + archivos.join(QStringLiteral(", "));
}
