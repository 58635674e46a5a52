#include "shell/fuentes.h"

#include <QApplication>
#include <QFont>
#include <QtGlobal>

void FijarResolucionTexto()
{
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "96");
}

void PrepararFuentes()
{
    // "Liberation Sans Narrow" is the narrow face that fits every label of the layout;
    // "Liberation Sans" has the widths of Arial and Helvetica.
    static const struct {
        const char* familia;
        const char* instalada;
    } kSustituciones[] = {
        {"Tw Cen Mt", "Liberation Sans Narrow"},
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Shell Dlg 2", "Liberation Sans"},
    };
    for (const auto& s : kSustituciones) {
        const QString familia = QString::fromLatin1(s.familia);
        const QString instalada = QString::fromLatin1(s.instalada);
        if (!QFont::substitutes(familia).contains(instalada))
            QFont::insertSubstitution(familia, instalada);
    }
    const QFont predeterminada(QStringLiteral("MS Shell Dlg 2"), 8);
    if (QApplication::font() != predeterminada)
        QApplication::setFont(predeterminada);
}
