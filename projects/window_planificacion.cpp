// Project text files through the archive bracket, and the trilinear sampling of a volume.
#include "projects/formatos_planificacion.h"
#include "projects/texto_formato.h"
#include "shell/idioma.h"
#include "shell/log.h"
#include "shell/window.h"

bool Window::LeerTextoProyecto(const char* nombre, QByteArray* contenido)
{
    if (carpeta_proyecto.isEmpty())
        return false;
    if (proyecto_empaquetado)
        return LeerDeProyecto(QString::fromLatin1(nombre), contenido);
    return LeerArchivoCompleto(carpeta_proyecto + nombre, contenido);
}

namespace {

// Name of the backup of a record read with entries left out, as the prosthesis import names
// its backups.
QString NombreCopia(const QString& nombre)
{
    return nombre + QStringLiteral(".copia");
}

} // namespace

bool Window::GrabarTextoProyecto(const char* nombre, const QByteArray& contenido)
{
    if (carpeta_proyecto.isEmpty()) {
        EscribirLog((QByteArray("No se pudo grabar ") + nombre + ": no hay carpeta de proyecto").constData());
        return false;
    }
    const QString registro = QString::fromLatin1(nombre);
    const QByteArray ruta = carpeta_proyecto + nombre;
    // A record read with entries left out is kept as read before anything replaces it; without
    // its backup the record stays as it is.
    if (registros_incompletos.contains(registro)) {
        const QByteArray copia = NombreCopia(registro).toLatin1();
        if (!GrabarTextoProyecto(copia.constData(), registros_incompletos.value(registro))) {
            EscribirLog(("No se grabo " + ruta + ": no se pudo guardar su copia " + copia).constData());
            return false;
        }
        registros_incompletos.remove(registro);
        EscribirLog((ruta + ": el registro leido queda como " + copia).constData());
    }
    const bool escrito = proyecto_empaquetado ? GrabarEnProyecto(registro, contenido)
                                              : GrabarArchivoCompleto(ruta, contenido);
    if (!escrito)
        EscribirLog(("No se pudo grabar " + ruta).constData());
    return escrito;
}

void Window::AnotarRegistroIncompleto(const char* nombre, const QByteArray& texto, int leidas, int no_leidas,
                                      bool seccion_perdida)
{
    const QString archivo = QString::fromLatin1(nombre);
    auto en_parte = [&] {
        if (HayArchivoDanado())
            AnotarRegistroEnParte(&archivo_danado, archivo, leidas, no_leidas, seccion_perdida);
    };
    if (no_leidas == 0 || registros_incompletos.contains(archivo)) {
        en_parte();
        return;
    }
    registros_incompletos.insert(archivo, texto);
    const QString copia = NombreCopia(archivo);
    const QByteArray cuantas = no_leidas > 0 ? QByteArray::number(no_leidas) : QByteArray("desconocidas");
    EscribirLog((carpeta_proyecto + nombre + ": entradas no leidas " + cuantas).constData());
    // A record cut with its archive is named by the archive's own message.
    if (AnotarRegistroIlegible(nombre)) {
        en_parte();
        return;
    }
    MostrarMensaje(textos[505], no_leidas > 0
                                    ? SegunCantidad(no_leidas, textos[585], textos[506]).arg(no_leidas).arg(archivo, copia)
                                    : textos[507].arg(archivo, copia));
}

unsigned char Window::InterpolarOpacidad(double fila, double columna, double rodaja, int ctd_filas,
                                         int ctd_columnas, int ctd_rodajas, const unsigned char* img)
{
    return InterpolarOpacidadVolumen(fila, columna, rodaja, ctd_filas, ctd_columnas, ctd_rodajas, img);
}
