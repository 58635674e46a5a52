// The Window's bracket around every project text file: in a packed project the file lives as
// a record of "proyecto.dat"; in a loose project the three operations do nothing.

#include "shell/window.h"

#include "projects/archivo_proyecto.h"

bool Window::ExtraerDeProyecto(const QString& nombre)
{
    if (!proyecto_empaquetado)
        return true;
    return ArchivoProyecto::Extraer(carpeta_proyecto, nombre);
}

bool Window::ArchivarEnProyecto(const QString& nombre)
{
    if (!proyecto_empaquetado)
        return true;
    return ArchivoProyecto::Archivar(carpeta_proyecto, nombre);
}

bool Window::EliminarDeProyecto(const QString& nombre)
{
    if (!proyecto_empaquetado)
        return true;
    return ArchivoProyecto::Eliminar(carpeta_proyecto, nombre);
}

bool Window::ExisteProyectoDat()
{
    return ArchivoProyecto::Existe(carpeta_proyecto);
}
