// Step flags, guide boundary marks, complement coupling marks and the coupling transforms of
// the main view, kept in the project's text files.
#include <cstdio>
#include <cstring>
#include <vector>

#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Moves step flags, marks and coupling transforms between the window's members and the project's
// text files. Savers format the members and pass the text to GrabarTextoProyecto; readers parse
// the text, and on a parse failure log the warning, note the record as unreadable and carry on
// with what the parser left. The transforms live in glWidgetPrincipal, but their files also carry
// the shared rotacion_volumen, so the order in which the two are read matters. Saving or deleting
// them is bracketed by a transaction that takes effect only when confirmed.
void Anular(TransformacionAcople& t)
{
    t = TransformacionAcople();
}

} // namespace

bool Window::GrabarBH()
{
    ArchivoBH bh;
    // Copied so that entry 10 can be replaced in the saved record alone; pasos itself is not
    // changed.
    std::memcpy(bh.pasos, pasos, sizeof bh.pasos);
    // A report printed for another plan than the one saved does not stand for it.
    bh.pasos[10] = ReportesAlDia();
    bh.modo_acople = modo_acople;
    return GrabarTextoProyecto("BH.txt", EscribirBH(bh));
}

void Window::LeerBH()
{
    QByteArray texto;
    // Without a record the current flags and coupling mode stay, unlike the guide marks, whose
    // count and state go to zero.
    if (!LeerTextoProyecto("BH.txt", &texto))
        return;
    ArchivoBH bh;
    // Starts from the current values, so that what the parser does not set comes back unchanged in
    // the copy below.
    std::memcpy(bh.pasos, pasos, sizeof bh.pasos);
    bh.modo_acople = modo_acople;
    QByteArray aviso;
    // The global qualifier selects the free parser; without it the name would resolve to this
    // method.
    if (!::LeerBH(texto, &bh, &aviso)) {
        RegistrarAviso(aviso);
        AnotarRegistroIlegible("BH.txt");
    }
    std::memcpy(pasos, bh.pasos, sizeof pasos);
    modo_acople = bh.modo_acople;
}

bool Window::GrabarMarcasGuia()
{
    ArchivoMarcasGuia m;
    m.estado = estado_marcas_guia;
    m.ctd = ctd_marcas_guia;
    std::memcpy(m.voxeles, voxeles_marcas_guia, sizeof m.voxeles);
    std::memcpy(m.posiciones, posiciones_marcas_guia, sizeof m.posiciones);
    return GrabarTextoProyecto("marcas_gq.txt", EscribirMarcasGuia(m));
}

void Window::LeerMarcasGuia()
{
    QByteArray texto;
    if (!LeerTextoProyecto("marcas_gq.txt", &texto)) {
        // The coordinates are not cleared: with a count of zero they no longer stand for marks.
        ctd_marcas_guia = 0;
        estado_marcas_guia = 0;
        return;
    }
    ArchivoMarcasGuia m;
    // The whole arrays are copied back below, so they start from the current coordinates to
    // preserve entries the parser does not write.
    std::memcpy(m.voxeles, voxeles_marcas_guia, sizeof m.voxeles);
    std::memcpy(m.posiciones, posiciones_marcas_guia, sizeof m.posiciones);
    QByteArray aviso;
    if (!::LeerMarcasGuia(texto, &m, &aviso)) {
        RegistrarAviso(aviso);
        AnotarRegistroIlegible("marcas_gq.txt");
    }
    estado_marcas_guia = m.estado;
    ctd_marcas_guia = m.ctd;
    std::memcpy(voxeles_marcas_guia, m.voxeles, sizeof m.voxeles);
    std::memcpy(posiciones_marcas_guia, m.posiciones, sizeof m.posiciones);
}

void Window::LeerMarcasAcople(int tipo)
{
    // Only type 1 selects the first file; every other value selects the second.
    const char* nombre = tipo == 1 ? "marcas_tm.txt" : "marcas_acople_tm.txt";
    QByteArray texto;
    if (!LeerTextoProyecto(nombre, &texto)) {
        marcas_elemento.ctd_marcas = 0;
        return;
    }
    QByteArray aviso;
    // Parsed straight into marcas_elemento, with no copy in between, so a failed read leaves there
    // whatever the parser had stored.
    if (!::LeerMarcasAcople(texto, nombre, &marcas_elemento, &aviso)) {
        RegistrarAviso(aviso);
        AnotarRegistroIlegible(nombre);
    }
}

bool Window::GrabarTransformaciones()
{
    if (!glWidgetPrincipal)
        return false;
    // Both go together, or neither: one coupling is never paired with another's.
    ArchivoProyecto::Transaccion transaccion(carpeta_proyecto);
    // The chain stops at the first failure, so the transaction is confirmed only after both writes
    // succeed. The two files receive the same rotacion_volumen.
    return GrabarTextoProyecto("trt.txt", EscribirTransformacion(glWidgetPrincipal->transformacion_acople,
                                                                 rotacion_volumen))
           && GrabarTextoProyecto("trt_1.txt", EscribirTransformacion(glWidgetPrincipal->transformacion_acople_1,
                                                                       rotacion_volumen))
           && ConfirmarEnProyecto(&transaccion);
}

void Window::LeerTransformaciones()
{
    if (!glWidgetPrincipal)
        return;
    struct
    {
        const char* nombre;
        TransformacionAcople* destino;
    } const archivos[] = {{"trt.txt", &glWidgetPrincipal->transformacion_acople},
                          {"trt_1.txt", &glWidgetPrincipal->transformacion_acople_1}};
    for (const auto& a : archivos) {
        QByteArray texto;
        // A missing file ends the whole read: without "trt.txt", "trt_1.txt" is not tried and both
        // transforms keep their values. CargarTransformacionesProyecto resets them instead.
        if (!LeerTextoProyecto(a.nombre, &texto))
            return;
        QByteArray aviso;
        if (!LeerTransformacion(texto, a.nombre, a.destino, rotacion_volumen, &aviso)) {
            RegistrarAviso(aviso);
            AnotarRegistroIlegible(a.nombre);
        }
    }
}

void Window::CargarTransformacionesProyecto()
{
    if (!glWidgetPrincipal)
        return;
    // "trt.txt" last: rotacion_volumen ends as its second line.
    struct
    {
        const char* nombre;
        TransformacionAcople* destino;
    } const archivos[] = {{"trt_1.txt", &glWidgetPrincipal->transformacion_acople_1},
                          {"trt.txt", &glWidgetPrincipal->transformacion_acople}};
    for (const auto& a : archivos) {
        QByteArray texto;
        if (!LeerTextoProyecto(a.nombre, &texto)) {
            // A missing file means no coupling: its transform is reset and the shared rotation
            // zeroed, and the loop goes on. With "trt_1.txt" present and "trt.txt" missing, the
            // rotation read from the first is therefore zeroed.
            Anular(*a.destino);
            for (float& r : rotacion_volumen)
                r = 0.0f;
            continue;
        }
        QByteArray aviso;
        if (!LeerTransformacion(texto, a.nombre, a.destino, rotacion_volumen, &aviso)) {
            RegistrarAviso(aviso);
            AnotarRegistroIlegible(a.nombre);
        }
    }
}

// Resets the transforms in memory only; BorrarTransformaciones also removes their files.
void Window::AnularTransformaciones()
{
    if (!glWidgetPrincipal)
        return;
    Anular(glWidgetPrincipal->transformacion_acople);
    Anular(glWidgetPrincipal->transformacion_acople_1);
}

void Window::BorrarTransformaciones()
{
    // Both go together, or neither.
    ArchivoProyecto::Transaccion transaccion(carpeta_proyecto);
    for (const char* nombre : {"trt.txt", "trt_1.txt"}) {
        if (proyecto_empaquetado) {
            EliminarDeProyecto(QString::fromLatin1(nombre));
        } else {
            // No separator is added, so carpeta_proyecto must already end in one.
            const QByteArray ruta = carpeta_proyecto + nombre;
            // Opening serves as the existence test, so a file that is not there is neither logged
            // nor removed. It is closed first because Windows does not normally remove an open
            // file.
            if (FILE* f = std::fopen(ruta.constData(), "rb")) {
                std::fclose(f);
                // One byte more than the path, for the terminator. The copy with backslashes is
                // only for the log; the removal uses the original path.
                std::vector<char> buffer(static_cast<size_t>(ruta.size()) + 1);
                ReemplazarCaracter(ruta.constData(), buffer.data(), '/', '\\');
                const QByteArray nombre_log(buffer.data());
                EscribirLog(("Se borra el archivo " + nombre_log).constData());
                if (std::remove(ruta.constData()) != 0)
                    EscribirLog(("No se pudo borrar " + nombre_log).constData());
            }
        }
        // Done whether or not there was a file to remove.
        if (glWidgetPrincipal)
            Anular(std::strcmp(nombre, "trt.txt") == 0 ? glWidgetPrincipal->transformacion_acople
                                                       : glWidgetPrincipal->transformacion_acople_1);
    }
    // A failure is in the log; the records stay as they were, both.
    ConfirmarEnProyecto(&transaccion);
}
