#pragma once

// Start-up values read before the application object exists.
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

// 'I' (English) when the first argument begins with an upper-case 'I', otherwise 'E'.
char IdiomaDeArgumentos(int argc, char** argv);
