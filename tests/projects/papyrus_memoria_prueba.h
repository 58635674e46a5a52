#pragma once
// The DICOM library's memory tests: importar_serie_papyrus (the import built without
// sanitizers) run as a program of its own, and the tools it needs.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

#include "series_dicom_prueba.h"

namespace prueba_dicom {

// How a run of a program ended and what it printed.
struct Salida
{
    bool terminado = false;
    int estado = -1;
    QByteArray texto, errores;
};

inline Salida Correr(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    Salida s;
    s.terminado = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
    s.estado = p.exitCode();
    s.texto = p.readAllStandardOutput();
    s.errores = p.readAllStandardError();
    return s;
}

inline void RequerirProgramas(const QString& programa)
{
    for (const QString& p : {QStringLiteral("valgrind"), programa})
        if (!p.isEmpty() && !HayPrograma(p))
            QFAIL(qPrintable(p + " is not installed (scripts/paquetes.sh installs it)"));
}

} // namespace prueba_dicom
