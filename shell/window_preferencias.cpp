// The preference values of the workspace: "/datos/preferencias.txt" and the dialog.
#include "shell/preferencias.h"
#include "shell/valores_preferencias.h"
#include "projects/calibracion_complemento.h"
#include "shell/window.h"

#include "projects/texto_formato.h"
#include "views/glwidget.h"

// Reading and writing both take the path from here, so they cannot drift apart.
QByteArray Window::RutaPreferencias() const
{
    return RutaOchoBits(carpeta_base) + "/datos/preferencias.txt";
}

// The members are overwritten even when the file cannot be read, so a value changed in memory and
// not yet written is lost by this call.
void Window::LeerValoresPreferencias()
{
    ValoresPreferencias v;
    v.mostrar_ayuda_implante = mostrar_ayuda_implante;
    QByteArray texto;
    // Without a file items 1 to 6 take their defaults and item 7 keeps its value.
    if (LeerArchivoCompleto(RutaPreferencias(), &texto))
        LeerTextoPreferencias(ModoTexto(texto), &v);
    distancia_critica = v.distancia_critica;
    espesor_pared_buje = v.espesor_pared_buje;
    umbral_marcas = v.umbral_marcas;
    espesor_guia = v.espesor_guia;
    espacio_buje_implante = v.espacio_buje_implante;
    espacio_buje_clip = v.espacio_buje_clip;
    mostrar_ayuda_implante = v.mostrar_ayuda_implante;
}

// A failed write does not stop the next one. Failed names are appended to the list, which must not
// be null and is not cleared here; the result is true only if every attempted write succeeded.
bool Window::GrabarArchivosPreferencias(QStringList* no_grabados)
{
    ValoresPreferencias v;
    v.distancia_critica = distancia_critica;
    v.espesor_pared_buje = espesor_pared_buje;
    v.umbral_marcas = umbral_marcas;
    v.espesor_guia = espesor_guia;
    v.espacio_buje_implante = espacio_buje_implante;
    v.espacio_buje_clip = espacio_buje_clip;
    v.mostrar_ayuda_implante = mostrar_ayuda_implante;
    bool todo = true;
    if (!GrabarArchivoCompleto(RutaPreferencias(), EscribirTextoPreferencias(v))) {
        no_grabados->append(QStringLiteral("preferencias.txt"));
        todo = false;
    }

    // The complement threshold belongs to the open project; without one nothing is written.
    if (!HayProyectoAbierto() || carpeta_proyecto.isEmpty())
        return todo;
    const int umbral = glWidgetPrincipal ? glWidgetPrincipal->umbral : 0;
    if (!GrabarTextoProyecto("calibracion.txt", EscribirCalibracion(umbral))) {
        no_grabados->append(QStringLiteral("calibracion.txt"));
        todo = false;
    }
    return todo;
}

bool Window::GrabarValoresPreferencias()
{
    // A damaged archive holds the write until the first save: a change held is a change to save.
    const QString calibracion = QStringLiteral("calibracion.txt");
    const bool retenido = HayProyectoAbierto() && archivo_danado.Retiene(carpeta_proyecto);
    // Gives the held calibration as comparable bytes, with one marker for nothing held and another
    // for a held deletion. If nothing was held before and a text is held after, the marker differs
    // from the text and the project becomes modified; holding the same text again changes nothing.
    auto retenida = [&]() {
        const auto r = archivo_danado.retenidos.constFind(calibracion);
        return r == archivo_danado.retenidos.constEnd() ? QByteArray("\x01") : r->eliminado ? QByteArray("\x02") : r->contenido;
    };
    // Must be taken before the write, which may replace the held entry.
    const QByteArray antes = retenido ? retenida() : QByteArray();
    QStringList no_grabados;
    const bool todo = GrabarArchivosPreferencias(&no_grabados);
    if (retenido && retenida() != antes)
        ProyectoModificado(true);
    // Both files can fail in one call, and each then gets its own message.
    if (no_grabados.contains(QStringLiteral("preferencias.txt")))
        MostrarMensaje(textos[60], textos[63]);
    if (no_grabados.contains(QStringLiteral("calibracion.txt")))
        MostrarMensaje(textos[60], textos[65]);
    return todo;
}

void Window::onAddFijarValoresPreferencias()
{
    if (ocupado)
        return;
    // The values are read again before the dialog is filled.
    LeerValoresPreferencias();
    if (!preferencias)
        return;
    preferencias->Rellenar();
    preferencias->show();
    // Brings the dialog to the front if it was already open behind another window.
    preferencias->raise();
}
