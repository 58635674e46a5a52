/*
 * Fsyncs a folder through a short-lived read-only descriptor and reports the first failure, which
 * a later failing close never hides.
 */
#include "projects/sincronizar_carpeta.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

int SincronizarCarpeta(const QByteArray& carpeta)
{
    const int fd = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}
