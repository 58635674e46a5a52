#include "shell/arranque.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

#include <cstdio>

VersionGL LeerVersionGL(const char* archivo)
{
    VersionGL v;
    if (FILE* f = std::fopen(archivo, "r")) {
        int mayor = 0, menor = 0;
        if (std::fscanf(f, "%d %d", &mayor, &menor) == 2 && mayor > 0 && menor >= 0) {
            v.mayor = mayor;
            v.menor = menor;
        }
        std::fclose(f);
    }
    return v;
}

char IdiomaDeArgumentos(int argc, char** argv)
{
    return (argc > 1 && argv[1] && argv[1][0] == 'I') ? 'I' : 'E';
}

void PrepararContextosGL(const VersionGL& version)
{
    QSurfaceFormat formato;
    formato.setVersion(version.mayor, version.menor);
    formato.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(formato);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
