#pragma once

#include <QByteArray>

// Syncs the entries of the folder `carpeta` (8-bit path), so that a rename or a new name in it
// is on the disk: 0, or the errno of the open, fsync or close that failed. A file system that
// keeps no folder sync (fsync answers EINVAL) is taken as synced.
int SincronizarCarpeta(const QByteArray& carpeta);
