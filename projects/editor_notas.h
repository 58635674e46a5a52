#pragma once

#include <QString>

class QDialog;
class QPlainTextEdit;
class Window;

// The project's notes: "notas.txt" in the project folder, a plain text file outside the
// project archive, read and written whole (UTF-8).
// The editor window of one notes session: filled from the file, or from the text a failed
// save left, and shown modally; its text is saved when the session ends.
class EditorNotas
{
public:
    explicit EditorNotas(Window* w);
    ~EditorNotas();
    EditorNotas(const EditorNotas&) = delete;
    EditorNotas& operator=(const EditorNotas&) = delete;

    // Fills the editor with `inicial` and runs it; returns when the user closes it.
    void Mostrar(const QString& inicial);
    QString Texto() const;

    QString carpeta;                    // the project folder, without the final "/"
    QPlainTextEdit* texto = nullptr;
    QDialog* dialogo = nullptr;
};
