/*
 * Fixes how text is sized and drawn in three steps: an environment variable set ahead of Qt's
 * start, family substitutions with a default font once the application exists, and growth of
 * single labels after that. The default font names a substituted family, so the substitutions are
 * registered first.
 */
#include "shell/fuentes.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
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

void AltoParaFuente(QLabel* etiqueta)
{
    // The margin counts twice, above and below the text. A 19-pixel font with no margin in 16
    // pixels of contents lacks 3; a centred label then grows 1 up and 2 down.
    const int falta = etiqueta->fontMetrics().height() + 2 * etiqueta->margin() - etiqueta->contentsRect().height();
    if (falta <= 0)
        return;
    QRect r = etiqueta->geometry();
    const Qt::Alignment a = etiqueta->alignment();
    if (a & Qt::AlignBottom)
        r.setTop(r.top() - falta);
    else if (a & Qt::AlignVCenter)
        r.adjust(0, -(falta / 2), 0, falta - falta / 2);
    else
        r.setBottom(r.bottom() + falta);
    etiqueta->setGeometry(r);
}
