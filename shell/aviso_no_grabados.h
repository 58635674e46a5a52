#pragma once

#include <QString>
#include <QStringList>

// Text of the message that names the files a save could not write: `entrada` (the language
// entry, trailing blanks dropped, a colon added) and then one file per line. When the list
// would not fit the message dialog's lines the names follow on one wrapped line, comma-separated.
// Line breaks are the dialog's literal "\n".
QString TextoArchivosNoGrabados(const QString& entrada, const QStringList& archivos);
