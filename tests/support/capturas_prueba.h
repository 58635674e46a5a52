#pragma once

// Where a test saves the pictures it takes: the folder named by DV_CAPTURAS when it is set (kept
// for viewing), else a temporary folder of the process's own, removed when the process ends.
// Nothing goes to fixed names in the system's temporary folder, where two suites would collide.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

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

// What the display shows of the global rectangle `global`, read back from the screen.
inline QImage EnPantalla(const QRect& global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// What the display shows of `v`.
inline QImage EnPantalla(QWidget* v)
{
    return EnPantalla(QRect(v->mapToGlobal(QPoint(0, 0)), v->size()));
}

// A pixel that is not black.
inline bool Claro(QRgb p)
{
    return qGray(p) > 30;
}

inline int Claros(const QImage& imagen)
{
    int claros = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            claros += Claro(imagen.pixel(x, y));
    return claros;
}

// Pixels of `a` and `b` (same size) apart by more than a rounding step.
inline int Diferentes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int diferentes = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 8)
                ++diferentes;
    return diferentes;
}
