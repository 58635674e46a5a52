/*
 * Runs the notes editor as a modal dialog. The constructor builds the window and takes the folder,
 * Mostrar adds the text field and blocks until closing, and Texto then hands the result to the
 * caller.
 */
#include "projects/editor_notas.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "shell/window.h"

namespace {
const char* const kEstilo = "color: rgb(106, 246, 186);background-color: rgb(32, 59, 59);";
}

EditorNotas::EditorNotas(Window* w)
{
    dialogo = new QDialog(nullptr, Qt::Tool);
    dialogo->setWindowModality(Qt::WindowModal);
    dialogo->setGeometry(300, 120, 300, 500);
    dialogo->setWindowTitle(w->textos[192]);
    dialogo->setStyleSheet(QString::fromLatin1(kEstilo));
    QByteArray c = w->carpeta_proyecto;
    // Strips repeated slashes too: "a/b//" becomes "a/b".
    while (c.endsWith('/'))
        c.chop(1);
    carpeta = QString::fromLocal8Bit(c);
}

EditorNotas::~EditorNotas()
{
    // The text field is a child of the dialog, so Qt destroys it along with it.
    delete dialogo;
}

void EditorNotas::Mostrar(const QString& inicial)
{
    texto = new QPlainTextEdit(dialogo);
    texto->setGeometry(0, 0, 300, 500);
    texto->setStyleSheet(QString::fromLatin1(kEstilo));
    texto->setPlainText(inicial);
    texto->setFocus();
    texto->moveCursor(QTextCursor::End);
    texto->moveCursor(QTextCursor::PreviousCharacter);
    // The window takes the keyboard itself: raised, activated and focused once it shows.
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
    texto->setFocus(Qt::ActiveWindowFocusReason);
    dialogo->exec();
}

QString EditorNotas::Texto() const
{
    // Before Mostrar there is no text field, which gives an empty string.
    return texto ? texto->toPlainText() : QString();
}
