/*
 * Chooses the language and GL version at start-up and replaces a shared GL context that falls
 * short. The version from LeerVersionGL goes to PrepararContextosGL before the application object
 * exists, because Qt builds the shared context from the default format at that moment. Afterwards
 * AsegurarContextoCompatibilidad reads back what the driver gave and, if needed, swaps in a 2.1
 * context. Its `obtenido` then feeds TextoVersionGL for the message to the user.
 */
#include "shell/arranque.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <cstdio>

#include <dlfcn.h>

#include "shell/log.h"

// QtGui's setter of the shared context (exported, not in the public headers): the context
// the program falls back to replaces the one made for the default format at start.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

QSurfaceFormat FormatoCompatibilidad(const VersionGL& version)
{
    QSurfaceFormat formato;
    formato.setVersion(version.mayor, version.menor);
    formato.setProfile(QSurfaceFormat::CompatibilityProfile);
    return formato;
}

QString Version(int mayor, int menor)
{
    return QString::number(mayor) + QLatin1Char('.') + QString::number(menor);
}

} // namespace

VersionGL LeerVersionGL(const char* archivo)
{
    VersionGL v;
    if (FILE* f = std::fopen(archivo, "r")) {
        int mayor = 0, menor = 0;
        // Both numbers are checked before either is stored, so "3 x" or "0 4" leaves the whole
        // default 2.1 and not a mixture.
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
    // An empty first argument has '\0' as its first character and gives 'E'.
    return (argc > 1 && argv[1] && argv[1][0] == 'I') ? 'I' : 'E';
}

void PrepararContextosGL(const VersionGL& version)
{
    QSurfaceFormat::setDefaultFormat(FormatoCompatibilidad(version));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

ContextoGL ContextoCompartidoGL()
{
    ContextoGL c;
    const QOpenGLContext* compartido = QOpenGLContext::globalShareContext();
    // Without a valid context the caller gets creado = false and version 0.0, which ContextoSirve
    // refuses.
    if (!compartido || !compartido->isValid())
        return c;
    const QSurfaceFormat f = compartido->format();
    c.creado = true;
    c.mayor = f.majorVersion();
    c.menor = f.minorVersion();
    // Versions without profiles report NoProfile, so the test excludes core instead of requiring
    // compatibility.
    c.compatibilidad = f.profile() != QSurfaceFormat::CoreProfile;
    return c;
}

bool ContextoSirve(const VersionGL& pedida, const ContextoGL& obtenido)
{
    // The minor number counts only when the majors are equal: for 2.1 asked, 3.0 serves and 2.0
    // does not.
    const bool version = obtenido.mayor > pedida.mayor ||
                         (obtenido.mayor == pedida.mayor && obtenido.menor >= pedida.menor);
    return obtenido.creado && obtenido.compatibilidad && version;
}

bool AsegurarContextoCompatibilidad(const VersionGL& pedida, ContextoGL* obtenido)
{
    *obtenido = ContextoCompartidoGL();
    if (ContextoSirve(pedida, *obtenido))
        return true;
    // The fallback is the default 2.1, whatever version was asked.
    const VersionGL usada;
    const QByteArray linea = "Contexto OpenGL pedido " + Version(pedida.mayor, pedida.menor).toLatin1() +
                             ", obtenido " +
                             (obtenido->creado ? Version(obtenido->mayor, obtenido->menor).toLatin1() +
                                                     (obtenido->compatibilidad ? " compatibilidad" : " nucleo")
                                               : QByteArray("ninguno")) +
                             "; se usa " + Version(usada.mayor, usada.menor).toLatin1() + " compatibilidad";
    EscribirLog(linea.constData());
    const QSurfaceFormat formato = FormatoCompatibilidad(usada);
    QSurfaceFormat::setDefaultFormat(formato);
    // The views' contexts share with this one: it takes the same format. The application
    // deletes the shared context in place at its end.
    QOpenGLContext* anterior = QOpenGLContext::globalShareContext();
    auto* nuevo = new QOpenGLContext;
    nuevo->setFormat(formato);
    // The new context is installed before the old one is deleted, so the global pointer never
    // refers to a deleted object. If creation fails the old context stays shared, though the
    // default format has already changed.
    if (nuevo->create()) {
        qt_gl_set_global_share_context(nuevo);
        delete anterior;
    } else {
        delete nuevo;
    }
    return false;
}

QString TextoVersionGL(const QString* textos, const VersionGL& pedida, const ContextoGL& obtenido)
{
    const VersionGL usada;
    // Entry 511 names a compatibility context, 510 a core one, and 512 stands for no context at
    // all.
    const QString dado = obtenido.creado ? Version(obtenido.mayor, obtenido.menor) + QStringLiteral(" (") +
                                               textos[obtenido.compatibilidad ? 511 : 510] + QLatin1Char(')')
                                         : textos[512];
    return textos[509].arg(Version(pedida.mayor, pedida.menor), dado, Version(usada.mayor, usada.menor));
}

// The returned handles are dropped on purpose: the flag stays with the library, and a path that is
// not loaded just yields null.
void RetenerControladorGL()
{
    // RTLD_NOLOAD: only a driver already loaded is marked; RTLD_NODELETE keeps it to the end.
    for (const char* carpeta : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/dri/", "/usr/lib64/dri/"})
        for (const char* nombre : {"swrast_dri.so", "kms_swrast_dri.so"})
            dlopen((QByteArray(carpeta) + nombre).constData(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
