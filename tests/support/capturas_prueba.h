#pragma once

// Where a test saves the pictures it takes: the folder named by DV_CAPTURAS when it is set (kept
// for viewing), else a temporary folder of the process's own, removed when the process ends.
// Nothing goes to fixed names in the system's temporary folder, where two suites would collide.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

// The path for the picture `nombre`, which may name a subfolder (created here); empty when no
// folder can be made.
inline QString RutaCaptura(const QString& nombre)
{
    QString carpeta = qEnvironmentVariable("DV_CAPTURAS");
    if (carpeta.isEmpty()) {
        static QTemporaryDir temporal;
        if (!temporal.isValid())
            return QString();
        carpeta = temporal.path();
    }
    const QString ruta = QDir(carpeta).filePath(nombre);
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return QString();
    return ruta;
}

// Saves a grab as `nombre`.png in the folder named by DV_CAPTURAS, when it is set, for
// viewing; without it nothing is written.
inline void GuardarCaptura(const QImage& imagen, const QString& nombre)
{
    if (qEnvironmentVariable("DV_CAPTURAS").isEmpty())
        return;
    const QString ruta = RutaCaptura(nombre + QStringLiteral(".png"));
    if (!ruta.isEmpty())
        imagen.save(ruta);
}
