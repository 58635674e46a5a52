/*
 * Appends diagnostic lines to a text file that is opened and closed for each one, so a line
 * already written outlives a later crash. RegistrarErrorGLUnaVez filters repeats, RegistrarErrorGL
 * words the error, and EscribirLog writes it. When the file cannot be opened the line is dropped
 * silently.
 */
#include "shell/log.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace {
const char* const kArchivoLog = "log_dentivox.txt";
}

void IniciarLog()
{
    // Mode "w" empties what an earlier run left; later writes append.
    if (FILE* f = std::fopen(kArchivoLog, "w"))
        std::fclose(f);
}

void EscribirLog(const char* texto)
{
    FILE* f = std::fopen(kArchivoLog, "a");
    if (!f)
        return;
    std::fputs(texto ? texto : "", f);
    std::fputc('\n', f);
    std::fclose(f);
}

bool RegistrarErrorGL(int codigo, const char* lugar)
{
    static const struct { int codigo; const char* texto; } errores[] = {
        {1280, "GL_INVALID_ENUM (1280) -> Se especifico un valor inaceptable para un argumento enum"},
        {1281, "GL_INVALID_VALUE (1281) -> Un argumento numerico esta fuera de rango"},
        {1282, "GL_INVALID_OPERATION (1282) -> La operacion no es permitida en el estado actual"},
        {1283, "GL_STACK_OVERFLOW (1283) -> Se intento hacer una operacion que podria provocar un stack overflow interno"},
        {1284, "GL_STACK_UNDERFLOW (1284) -> Se intento hacer una operacion que podria provocar un stack underflow interno"},
        {1285, "GL_OUT_OF_MEMORY (1285) -> No hay suficiente memoria para ejecutar el comando"},
    };
    char linea[512];
    if (!lugar)
        lugar = "";
    for (const auto& e : errores) {
        if (e.codigo == codigo) {
            std::snprintf(linea, sizeof linea, "%s en %s", e.texto, lugar);
            EscribirLog(linea);
            return true;
        }
    }
    // An unknown code is logged too; only the return value sets it apart.
    std::snprintf(linea, sizeof linea, "? (%d) -> ?? en %s", codigo, lugar);
    EscribirLog(linea);
    return false;
}

bool RegistrarErrorGLUnaVez(int codigo, const char* lugar)
{
    static std::set<std::pair<int, std::string>> registrados;
    // The key is code and place together: 1281 at two places gives two lines, a second 1281 at the
    // same place none. A null place counts as an empty one.
    if (!registrados.emplace(codigo, lugar ? lugar : "").second)
        return false;
    RegistrarErrorGL(codigo, lugar);
    return true;
}
