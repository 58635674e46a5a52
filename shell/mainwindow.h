#pragma once

#include <QMainWindow>

class Window;

// Frameless top-level window holding the one workspace.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(char idioma);

    // False when the workspace could not be built (no installation record).
    bool ArranqueCorrecto() const;

    char idioma = 'E';
    Window* espacio_trabajo = nullptr;

signals:
    void MinimizarVentanas(int valor);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
};
