/*
 * Turns the label dialog's typed text into values and formats the scale back.
 */
#include "guide/entradas_rotulo.h"

#include <cmath>

void LeerTextoRotulo(const QString& texto, char rotulo[5])
{
    int n = 0;
    // Stops at four digits, leaving room for the zero: "1a23-45" gives "1234".
    for (int i = 0; i < texto.size() && n < 4; ++i) {
        const QChar c = texto.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            rotulo[n++] = static_cast<char>(c.unicode());
    }
    rotulo[n] = '\0';
}

bool LeerEscalaRotulo(const QString& texto, float* escala)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // Qt also parses "nan" and "inf", hence the finite test.
    if (!ok || !std::isfinite(v) || !(v > 0.0) || v > 9.99)
        return false;
    *escala = static_cast<float>(v);
    return true;
}

QString TextoEscalaRotulo(float escala)
{
    return QString::asprintf("%3.2f", double(escala));
}
