#pragma once

#include <QString>

// Fills textos[0..maximo-1] with the lines of a UTF-8 text resource or file (line ends
// dropped, each line cut at its first NUL). Returns the number of entries read.
int CargarTablaIdioma(const QString& recurso, QString* textos, int maximo);

// The form of a counted text that agrees with `cantidad`: `uno` for exactly one, `varios`
// for any other count (0, 2, ..., negatives), in both interface languages.
const QString& SegunCantidad(long long cantidad, const QString& uno, const QString& varios);

// `cantidad` in decimal, a space and the agreeing form of its noun: "1 pieza", "3 piezas".
QString ConCantidad(long long cantidad, const QString& uno, const QString& varios);

// Installs Qt's own translations (the buttons and labels of its file, print and message
// dialogs) for the interface language: Spanish for any language but 'I', whose English is
// Qt's own. Needs the application object; a later call replaces what an earlier one installed.
// Returns false, and installs nothing, when Spanish is asked and Qt's "qtbase_es" cannot be read.
bool InstalarTraduccionesQt(char idioma);
