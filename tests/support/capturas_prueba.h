#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Saves a grab as `nombre`.png in the folder named by DV_CAPTURAS, when it is set, for
// viewing; without it nothing is written.
inline void GuardarCaptura(const QImage& imagen, const QString& nombre)
{
    const QString carpeta = qEnvironmentVariable("DV_CAPTURAS");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    imagen.save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png"));
}
