// The notes button: the project's notes edited and saved, never lost.
#include "projects/editor_notas.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"

void Window::pantallaNotas()
{
    if (ocupado || carpeta_proyecto.isEmpty())
        return;
    EditorNotas editor(this);
    const QByteArray ruta = (editor.carpeta + QStringLiteral("/notas.txt")).toLocal8Bit();
    // A text a failed save left is offered again; otherwise the file's.
    QString inicial = notas_sin_grabar;
    if (!hay_notas_sin_grabar) {
        QByteArray contenido;
        if (LeerTextoProyecto("notas.txt", &contenido))
            inicial = QString::fromUtf8(contenido);
    }
    editor.Mostrar(inicial);
    const QString texto = editor.Texto();
    // In a packed project the notes are a record of its archive, written at once.
    if (GrabarTextoProyecto("notas.txt", texto.toUtf8())) {
        hay_notas_sin_grabar = false;
        notas_sin_grabar.clear();
        return;
    }
    EscribirLog(("No se pudo grabar " + ruta).constData());
    hay_notas_sin_grabar = true;
    notas_sin_grabar = texto;
    MostrarMensaje(textos[53], textos[44] + QString::fromLocal8Bit(ruta));
}
