#pragma once

#include <QFile>

#include "entorno_prueba.h"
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
