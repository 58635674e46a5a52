#pragma once

#include <QFile>
#include <QStringList>

#include "entorno_prueba.h"
#include "projects/archivo_proyecto.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"

// A workspace in its test environment, put on the synthetic project (not yet loaded into the
// views), with the project's files at hand.
struct EspacioProyecto
{
    explicit EspacioProyecto(const VolumenPrueba& v = VolumenPrueba())
        : ventana('E'), w(ventana.espacio_trabajo), proyecto(entorno, w, v)
    {
    }
    EntornoPrueba entorno;
    MainWindow ventana;
    Window* w = nullptr;
    ProyectoVistas proyecto;

    QByteArray Leer(const QString& nombre) const
    {
        QFile f(proyecto.carpeta + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Escribir(const QString& nombre, const QByteArray& texto) const
    {
        QFile f(proyecto.carpeta + nombre);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto);
    }
    // The content of record `nombre` as the archive on disk holds it; "(none)" without it.
    QByteArray Registro(const char* nombre) const
    {
        QByteArray texto;
        bool hallado = false;
        return ArchivoProyecto::Leer(QFile::encodeName(proyecto.carpeta), QString::fromLatin1(nombre), &texto, &hallado)
                       && hallado
                   ? texto
                   : QByteArray("(none)");
    }

    // The project's record "ficha.txt" for the open project.
    QByteArray Ficha() const
    {
        QStringList l;
        for (int i = 0; i < 25; ++i)
            l << QString();
        l[0] = w->codigo_proyecto;
        l[2] = w->apellido_nombre;
        l[5] = w->odontologo;
        l[20] = QStringLiteral("09:05:00");
        l[21] = QStringLiteral("14.12.2026");
        l[22] = l[23] = l[24] = QString::number(double(w->tamano_voxel[0]));
        return (l.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit();
    }

    // Opens the project of code `codigo` as the browser and the recent list do. True when it is open.
    bool Abrir(const QString& codigo)
    {
        w->codigo_proyecto = codigo;
        w->resultado_apertura = 0;
        w->AbrirProyectoElegido();
        return w->resultado_apertura == 0 && w->estado_aplicacion == 1;
    }

    // Closes the project as the close action does once the user has chosen to save, and opens
    // it again by its code (its record is written first). True when it is open again.
    bool Reabrir()
    {
        Escribir(QStringLiteral("ficha.txt"), Ficha());
        const QString codigo = w->codigo_proyecto;
        return w->CerrarProyectoAceptar() && Abrir(codigo);
    }
};

// The workspace with the project loaded into the views.
struct EspacioCargado : EspacioProyecto
{
    explicit EspacioCargado(const VolumenPrueba& v = VolumenPrueba()) : EspacioProyecto(v)
    {
        cargado = proyecto.valido && w->ActualizarEstadoProyecto();
    }
    bool cargado = false;
};
