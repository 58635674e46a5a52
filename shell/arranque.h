#pragma once

#include <QString>

// Start-up values read before the application object exists, and the check of the GL
// context the driver gave once it does.
struct VersionGL
{
    int mayor = 2;
    int menor = 1;
};

// Reads "%d %d" from the file; a missing or malformed file gives 2.1.
VersionGL LeerVersionGL(const char* archivo);

// The views draw with immediate mode, lights and materials: every GL context is a
// compatibility context of this version, and the contexts share objects (the volume
// textures). Before the application object exists.
void PrepararContextosGL(const VersionGL& version);

// The context the driver gave for the program's shared context (the default format at the
// application's start); needs the application object.
struct ContextoGL
{
    bool creado = false;
    int mayor = 0;
    int menor = 0;
    bool compatibilidad = false; // compatibility profile, or a version without profiles
};
ContextoGL ContextoCompartidoGL();

// The views draw with immediate mode: a context serves when it is a compatibility context of
// at least the version asked.
bool ContextoSirve(const VersionGL& pedida, const ContextoGL& obtenido);

// When the shared context does not serve the version asked: one log line, the default format
// and the shared context become the compatibility context of VersionGL(), `obtenido` tells
// what the driver had given, and the result is false. True when it serves.
bool AsegurarContextoCompatibilidad(const VersionGL& pedida, ContextoGL* obtenido);

// The message of a context that did not serve, from the language table `textos`.
QString TextoVersionGL(const QString* textos, const VersionGL& pedida, const ContextoGL& obtenido);

// Keeps Mesa's GL driver loaded until the process ends. The driver keeps blocks of its one-time
// start-up (the processor's cache layout, for one) in its own static data; unloaded when the
// last window's display closes, those blocks would be met by a sanitizer build's leak check
// with nothing left that points to them, in a module it can no longer name. Call it while the
// driver is loaded (a window or GL context made); it loads nothing itself.
void RetenerControladorGL();

// 'I' (English) when the first argument begins with an upper-case 'I', otherwise 'E'.
char IdiomaDeArgumentos(int argc, char** argv);
