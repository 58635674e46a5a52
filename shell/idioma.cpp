/*
 * Loads the interface texts by line number, picks singular or plural forms, and keeps Qt's own
 * translator in step with the language. Only the translator part holds state between calls.
 */
#include "shell/idioma.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

int CargarTablaIdioma(const QString& recurso, QString* textos, int maximo)
{
    QFile archivo(recurso);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    int n = 0;
    while (n < maximo && !archivo.atEnd()) {
        QByteArray linea = archivo.readLine();
        const int nul = linea.indexOf('\0');
        if (nul >= 0)
            linea.truncate(nul);
        while (linea.endsWith('\n') || linea.endsWith('\r'))
            linea.chop(1);
        // An empty line still takes an entry, so an index always equals the line's position in the
        // file, counted from 0. Entries past the last line keep their old contents.
        textos[n++] = QString::fromUtf8(linea);
    }
    return n;
}

const QString& SegunCantidad(long long cantidad, const QString& uno, const QString& varios)
{
    // Returns a reference to one of the arguments: a temporary passed in must not be used after
    // the calling statement.
    return cantidad == 1 ? uno : varios;
}

QString ConCantidad(long long cantidad, const QString& uno, const QString& varios)
{
    return QString::number(cantidad) + QLatin1Char(' ') + SegunCantidad(cantidad, uno, varios);
}

bool InstalarTraduccionesQt(char idioma)
{
    static QTranslator* instalada = nullptr;
    if (instalada) {
        QCoreApplication::removeTranslator(instalada);
        delete instalada;
        instalada = nullptr;
    }
    // For 'I', removing the earlier translator above is all that is needed.
    if (idioma == 'I' || !QCoreApplication::instance())
        return true;
    auto* traduccion = new QTranslator(QCoreApplication::instance());
    if (!traduccion->load(QStringLiteral("qtbase_es"), QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        delete traduccion;
        return false;
    }
    QCoreApplication::installTranslator(traduccion);
    instalada = traduccion;
    return true;
}
