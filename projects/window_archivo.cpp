// The Window's access to the records of a packed project's "proyecto.dat", read and written in
// memory: nothing beside the archive is read in as the project's. A damaged archive is held
// untouched until the first save has written its backup.

#include "shell/window.h"

#include "projects/archivo_proyecto.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

bool Window::LeerDeProyecto(const QString& nombre, QByteArray* contenido)
{
    bool encontrado = false;
    if (!archivo_danado.Retiene(carpeta_proyecto))
        return ArchivoProyecto::Leer(carpeta_proyecto, nombre, contenido, &encontrado) && encontrado;
    // Of the record the cut went through, what was read whole.
    if (!LeerRetenido(archivo_danado, nombre, contenido, &encontrado) || !encontrado)
        return false;
    if (!archivo_danado.retenidos.contains(nombre))
        *contenido = ContenidoEntero(archivo_danado, nombre, *contenido);
    return true;
}

bool Window::GrabarEnProyecto(const QString& nombre, const QByteArray& contenido)
{
    if (archivo_danado.Retiene(carpeta_proyecto))
        return GrabarRetenido(&archivo_danado, nombre, contenido);
    return AnotarSinConfirmar(nombre, ArchivoProyecto::Grabar(carpeta_proyecto, nombre, contenido));
}

bool Window::EliminarDeProyecto(const QString& nombre)
{
    if (!proyecto_empaquetado)
        return true;
    if (archivo_danado.Retiene(carpeta_proyecto))
        return EliminarRetenido(&archivo_danado, nombre);
    return AnotarSinConfirmar(nombre, ArchivoProyecto::Eliminar(carpeta_proyecto, nombre));
}

bool Window::AnotarSinConfirmar(const QString& nombre, ArchivoProyecto::Resultado r)
{
    // Done: the record is in the archive, though the disk did not confirm it.
    if (r.valor == ArchivoProyecto::Resultado::SIN_CONFIRMAR && !registros_sin_confirmar.contains(nombre))
        registros_sin_confirmar.append(nombre);
    return r;
}

void Window::AvisarSinConfirmar()
{
    if (registros_sin_confirmar.isEmpty())
        return;
    const QString archivo = QString::fromLatin1(carpeta_proyecto) + QStringLiteral("proyecto.dat");
    MostrarMensaje(textos[149], textos[634].arg(archivo, registros_sin_confirmar.join(QStringLiteral(", "))));
    registros_sin_confirmar.clear();
}

bool Window::ExisteProyectoDat()
{
    return ArchivoProyecto::Existe(carpeta_proyecto);
}

void Window::RevisarArchivoProyecto()
{
    archivo_danado = ArchivoDanado();
    QByteArray bytes;
    if (!proyecto_empaquetado || !LeerArchivoCompleto(carpeta_proyecto + "proyecto.dat", &bytes))
        return;
    archivo_danado = RevisarArchivoDanado(carpeta_proyecto, bytes);
}

bool Window::AnotarRegistroIlegible(const char* nombre, bool ausente)
{
    if (!proyecto_empaquetado || archivo_danado.carpeta != carpeta_proyecto)
        return false;
    const QString registro = QString::fromLatin1(nombre);
    return ausente ? AnotarRegistroFaltante(&archivo_danado, registro)
                   : AnotarRegistroCortado(&archivo_danado, registro);
}

bool Window::ConservarArchivoProyecto(QStringList* no_grabados)
{
    if (!proyecto_empaquetado || !archivo_danado.Retiene(carpeta_proyecto))
        return true;
    if (::ConservarArchivoDanado(&archivo_danado, no_grabados, &registros_sin_confirmar))
        return true;
    if (!archivo_danado.copia_hecha)
        MostrarMensaje(textos[555], textos[558].arg(archivo_danado.copia));
    return false;
}

bool Window::GrabarRegistrosPerdidos()
{
    if (!proyecto_empaquetado || archivo_danado.carpeta != carpeta_proyecto)
        return true;
    const QStringList perdidos = RegistrosPerdidos(archivo_danado);
    if (perdidos.isEmpty())
        return EliminarDeProyecto(QString::fromLatin1(kRegistroPerdidos));
    return GrabarTextoProyecto(kRegistroPerdidos, perdidos.join(QLatin1Char('\n')).toUtf8() + '\n');
}

bool Window::RegistroPerdido(const char* nombre) const
{
    return proyecto_empaquetado && archivo_danado.carpeta == carpeta_proyecto
           && RegistrosPerdidos(archivo_danado).contains(QString::fromLatin1(nombre));
}

bool Window::ConfirmarEnProyecto(ArchivoProyecto::Transaccion* t)
{
    return AnotarSinConfirmar(QStringLiteral("proyecto.dat"), t->Confirmar(fallo_archivo_proyecto));
}

bool Window::HayArchivoDanado() const
{
    return proyecto_empaquetado && archivo_danado.Danado() && archivo_danado.carpeta == carpeta_proyecto;
}

void Window::AjustarAlArchivoDanado()
{
    if (!HayArchivoDanado())
        return;
    // The arch and the nerves show what could be read of them, a record cut short included; the
    // message says how much that was. Their steps are ticked only when every entry was read whole.
    PasosSinRegistrosPerdidos(archivo_danado, pasos);
    // The planned objects' step stands on their records, the limits guide's boundary on its marks.
    const QStringList& ilegibles = archivo_danado.ilegibles;
    if (ilegibles.contains(QStringLiteral("implantes.def")) || ilegibles.contains(QStringLiteral("clips.def")))
        pasos[8] = false;
    if (modo_acople == 2 && ilegibles.contains(QStringLiteral("marcas_gq.txt")))
        pasos[9] = false;
    ActualizarPasos(false);
    // A guide stands on the steps before it: without them (its coupling lost) it would be drawn
    // out of place. One from the scanned prosthesis stands on the coupling alone.
    const bool base_guia = modo_acople == 1 ? pasos[7] : pasos[9];
    if (guia_creada && !base_guia) {
        guia_creada = false;
        // The 3D bar's guide button goes off with it.
        if (ver_guia && glWidgetPrincipal)
            glWidgetPrincipal->VisualizarGQ();
        ver_guia = false;
        for (GLWidget* v : vistas)
            v->update();
        // Its step goes with it.
        ActualizarPasos(false);
    }
    // A lost cut would leave the axial view below the volume, black: it cuts the volume's
    // middle, as in a new project, until the user moves it.
    if (archivo_danado.ilegibles.contains(QStringLiteral("corte_axial.def")) && glWidgetPanoramica) {
        FijarCorteAxial(CorteAxialMedio(glWidgetPanoramica->caja_volumen));
        for (GLWidget* v : vistas)
            v->update();
    }
}

void Window::AvisarArchivoDanado()
{
    const QString archivo = QString::fromLatin1(carpeta_proyecto) + QStringLiteral("proyecto.dat");
    if (!HayArchivoDanado()) {
        // Sound now, saved without records lost when it was found damaged.
        const QStringList& perdidos = archivo_danado.perdidos;
        if (!proyecto_empaquetado || archivo_danado.carpeta != carpeta_proyecto || perdidos.isEmpty())
            return;
        const QString lista = perdidos.join(QStringLiteral(", "));
        EscribirLog((carpeta_proyecto + "proyecto.dat grabado sin registros perdidos: " + lista.toUtf8()).constData());
        QString texto = textos[630].arg(archivo, lista);
        if (AcoplamientoPerdido(archivo_danado))
            texto += textos[581];
        MostrarMensaje(textos[555], texto);
        return;
    }
    const QStringList& ilegibles = archivo_danado.ilegibles;
    const QString lista = NombresIlegibles(archivo_danado, textos[594], textos[595], textos[kTextoSinSeccion]).join(QStringLiteral(", "));
    // Bytes lost inside the archive, with others after them: damaged there, not cut.
    const bool cortado = archivo_danado.cortado && !archivo_danado.bloque_perdido;
    EscribirLog((carpeta_proyecto + "proyecto.dat danado: "
                 + (cortado ? QByteArray("cortado, ")
                            : archivo_danado.bloque_perdido ? QByteArray("bytes perdidos dentro, ") : QByteArray())
                 + (ilegibles.isEmpty() ? QByteArray("no coincide con su registro de cierre")
                                        : "no se pudieron leer " + lista.toUtf8()))
                    .constData());
    QString texto;
    if (ilegibles.isEmpty())
        texto = textos[557].arg(archivo, archivo_danado.copia);
    else if (cortado)
        texto = textos[580].arg(archivo, lista, archivo_danado.copia);
    else
        texto = textos[556].arg(archivo, lista, archivo_danado.copia);
    if (AcoplamientoPerdido(archivo_danado))
        texto += textos[581];
    MostrarMensaje(textos[555], texto);
}
