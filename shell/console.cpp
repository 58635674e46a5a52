/*
 * Text window that discards its oldest blocks beyond 100 and stays black on white, even inactive
 * or disabled.
 */
#include "shell/console.h"

Console::Console(QWidget* parent)
    : QPlainTextEdit(parent)
{
    document()->setMaximumBlockCount(100);
    QPalette p = palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(grupo, QPalette::Base, Qt::white);
        p.setColor(grupo, QPalette::Text, Qt::black);
    }
    setPalette(p);
}
