// Project text files through the archive bracket, and the trilinear sampling of a volume.
#include "projects/formatos_planificacion.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"

bool Window::LeerTextoProyecto(const char* nombre, QByteArray* contenido)
{
    if (carpeta_proyecto.isEmpty())
        return false;
    const QString registro = QString::fromLatin1(nombre);
    ExtraerDeProyecto(registro);
    const bool leido = LeerArchivoCompleto(carpeta_proyecto + nombre, contenido);
    ArchivarEnProyecto(registro);
    return leido;
}

bool Window::GrabarTextoProyecto(const char* nombre, const QByteArray& contenido)
{
    if (carpeta_proyecto.isEmpty()) {
        EscribirLog((QByteArray("No se pudo grabar ") + nombre + ": no hay carpeta de proyecto").constData());
        return false;
    }
    const QString registro = QString::fromLatin1(nombre);
    const QByteArray ruta = carpeta_proyecto + nombre;
    ExtraerDeProyecto(registro);
    // A failed write leaves the loose file as extracted, so the store keeps the old record.
    const bool escrito = GrabarArchivoCompleto(ruta, contenido);
    if (!escrito)
        EscribirLog(("No se pudo grabar " + ruta).constData());
    const bool archivado = ArchivarEnProyecto(registro);
    return escrito && archivado;
}

unsigned char Window::InterpolarOpacidad(double fila, double columna, double rodaja, int ctd_filas,
                                         int ctd_columnas, int ctd_rodajas, const unsigned char* img)
{
    return InterpolarOpacidadVolumen(fila, columna, rodaja, ctd_filas, ctd_columnas, ctd_rodajas, img);
}
