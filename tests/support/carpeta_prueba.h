#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A temporary folder that is the process's current directory while the object lives, so
// that what the code writes there (the log) stays out of the source and build trees.
class CarpetaPrueba
{
public:
    CarpetaPrueba() : anterior(QDir::currentPath())
    {
        if (dir.isValid())
            QDir::setCurrent(dir.path());
    }
    ~CarpetaPrueba() { QDir::setCurrent(anterior); }
    CarpetaPrueba(const CarpetaPrueba&) = delete;
    CarpetaPrueba& operator=(const CarpetaPrueba&) = delete;

    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    QString filePath(const QString& relativo) const { return dir.filePath(relativo); }

    // Writes `contenido` to the file `relativo`; its path, or empty when it cannot be written.
    QString escribir(const QString& relativo, const QByteArray& contenido) const
    {
        const QString ruta = dir.filePath(relativo);
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(contenido);
        return ruta;
    }

    // The file `relativo`, empty when it cannot be read.
    QByteArray leer(const QString& relativo) const
    {
        QFile f(dir.filePath(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir;
    QString anterior;
};
