#pragma once

// Start-up values read before the application object exists.
struct VersionGL
{
    int mayor = 2;
    int menor = 1;
};

// Reads "%d %d" from the file; a missing or malformed file gives 2.1.
VersionGL LeerVersionGL(const char* archivo);

// 'I' (English) when the first argument begins with an upper-case 'I', otherwise 'E'.
char IdiomaDeArgumentos(int argc, char** argv);
