#pragma once

#include <QString>

// Fills textos[0..maximo-1] with the lines of a UTF-8 text resource or file (line ends
// dropped, each line cut at its first NUL). Returns the number of entries read.
int CargarTablaIdioma(const QString& recurso, QString* textos, int maximo);
