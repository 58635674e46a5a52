#pragma once

#include <QFileDialog>
#include <QList>

class QLabel;
class QWidget;
class Window;

// Folder chooser whose side panel shows the patient, study and geometry of the series in
// each folder entered. The panel is a child of the workspace, not of the chooser.
class PreviewFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    PreviewFileDialog(Window* parent, const QString& caption, const QString& directory, const QString& filter);
    ~PreviewFileDialog() override;

    Window* espacio = nullptr;
    QWidget* panelVistaPrevia = nullptr;
    QLabel* etiqueta_titulo = nullptr;
    QLabel* etiqueta_raya = nullptr;
    QList<QLabel*> filas_vista_previa;  // captions and values of the last refresh

public slots:
    void OnDirectoryEntered(QString directory);
    // A folder typed into the name field is entered, not imported at once: what is accepted
    // is always the folder the panel describes.
    void accept() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QString texto_tecleado;   // the name field's text as the user last typed it
};
