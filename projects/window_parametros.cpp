// The data folder's settings file, recent-project list and clinic list.
#include <QCompleter>
#include <QLineEdit>

#include <cstring>

#include "projects/parametros.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"

namespace {

// Keeps three text files under carpeta_base: settings, recent projects and clinics. An update
// reads the whole file, has a helper build the new text from it and writes the whole file again,
// so a file that exists but cannot be read stops the update instead of being replaced by one
// holding the new entry alone. Settings failures are shown to the user, while those of the
// recent-project list only reach the log.
const char* const kParametros = ARCHIVO_PARAMETROS;
const char kUltimosProyectos[] = "/datos/ultimos_proyectos.txt";
const char kClinicas[] = "/recursos/archivos/clinicas.txt";

// Gives `campo` a case-insensitive completer with an unfiltered pop-up over `lista`, owned
// by the field's window (the form); the one an earlier call made is replaced.
void PonerCompletador(QLineEdit* campo, const QStringList& lista)
{
    if (!campo)
        return;
    QCompleter* anterior = campo->completer();
    // Owned by the window, not the field: QLineEdit deletes a replaced completer only when it is
    // its parent, so the earlier one is deleted by hand below, recognised by its object name.
    auto* completador = new QCompleter(lista, campo->window());
    completador->setObjectName(QStringLiteral("completador_clinicas"));
    completador->setCaseSensitivity(Qt::CaseInsensitive);
    completador->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    campo->setCompleter(completador);
    if (anterior && anterior->objectName() == QLatin1String("completador_clinicas"))
        delete anterior;
}

} // namespace

// The caller's buffer must hold LARGO_VALOR_PARAMETRO bytes. It is left untouched when the file
// cannot be read, and is otherwise written even if the key is not found.
bool Window::LeerParametro(const char* clave, char* valor)
{
    QByteArray contenido;
    if (!LeerArchivoCompleto(RutaOchoBits(carpeta_base) + kParametros, &contenido)) {
        MostrarMensaje(textos[104], carpeta_base + QLatin1String(kParametros));
        return false;
    }
    QByteArray v;
    const bool encontrado = BuscarParametro(SepararParametros(contenido), QByteArray(clave), &v);
    // A value exactly as long as the limit is cut too, since the terminator needs the last byte:
    // with a limit of 512, 600 bytes become 511 plus the terminator.
    if (v.size() >= LARGO_VALOR_PARAMETRO) {
        EscribirLog((QByteArray("parametros.txt: valor de ") + clave + " cortado a 511 bytes").constData());
        v.truncate(LARGO_VALOR_PARAMETRO - 1);
    }
    std::memcpy(valor, v.constData(), static_cast<size_t>(v.size()));
    valor[v.size()] = '\0';
    return encontrado;
}

bool Window::GrabarParametro(const char* clave, const char* valor)
{
    const QByteArray ruta = RutaOchoBits(carpeta_base) + kParametros;
    QByteArray contenido;
    // A missing file is created; one that exists but cannot be read is left alone.
    if (ExisteArchivo(ruta) && !LeerArchivoCompleto(ruta, &contenido)) {
        MostrarMensaje(textos[104], carpeta_base + QLatin1String(kParametros));
        return false;
    }
    // For a missing file contenido is still empty, so the new text is built from this one setting.
    if (!GrabarArchivoCompleto(ruta, ArmarParametros(SepararParametros(contenido), clave, valor))) {
        MostrarMensaje(textos[381], carpeta_base + QLatin1String(kParametros));
        return false;
    }
    return true;
}

bool Window::AgregarProyectoAListaUltimosProyectos(int nro_proyecto, QString este_proyecto)
{
    const QByteArray ruta = RutaOchoBits(carpeta_base) + kUltimosProyectos;
    QByteArray anterior;
    if (ExisteArchivo(ruta) && !LeerArchivoCompleto(ruta, &anterior)) {
        EscribirLog(("No se pudo leer " + ruta).constData());
        return false;
    }
    if (!GrabarArchivoCompleto(ruta, ArmarUltimosProyectos(anterior, nro_proyecto, este_proyecto))) {
        EscribirLog(("No se pudo grabar " + ruta).constData());
        return false;
    }
    return true;
}

void Window::LeerClinicas()
{
    // Emptied first, so a failed read does not leave the previous clinics behind.
    nombres_clinicas.clear();
    direcciones_clinicas.clear();
    const QByteArray ruta = RutaOchoBits(carpeta_base) + kClinicas;
    QByteArray contenido;
    if (LeerArchivoCompleto(ruta, &contenido)) {
        SepararClinicas(contenido, &nombres_clinicas, &direcciones_clinicas);
        PonerCompletador(campo_clinica, nombres_clinicas);
        PonerCompletador(campo_direccion, direcciones_clinicas);
        return;
    }
    // An unreadable file is only logged; a missing one is created empty, with a message if that
    // fails.
    if (ExisteArchivo(ruta))
        EscribirLog(("No se pudo leer " + ruta).constData());
    else if (!GrabarArchivoCompleto(ruta, QByteArray()))
        MostrarMensaje(textos[21], textos[20] + carpeta_base + QLatin1String(kClinicas));
    // Reached only when nothing was read: the names then hold one blank entry, the addresses none,
    // and the fields keep the completers they had.
    nombres_clinicas.append(QString());
}
