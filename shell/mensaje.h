#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Window;

// The workspace's one modal message dialog.
class Mensaje : public QDialog
{
    Q_OBJECT

public:
    explicit Mensaje(QWidget* parent);

    void Mostrar(QString titulo, QString texto, int tipo);

    QPushButton* botones[3] = {nullptr, nullptr, nullptr};
    QLabel* franja_superior = nullptr;
    QLabel* franja_inferior = nullptr;
    QLabel* lineas_titulo[2] = {nullptr, nullptr};
    // Text lines; a line whose property "sigue_palabra" is true goes on with the word the line
    // before it broke (a path, a long name).
    QLabel* lineas_texto[15] = {};
    int ancho = 0;
    int alto = 0;
    int respuesta = 0;

public slots:
    void MensajeBoton_1();
    void MensajeBoton_2();
    void MensajeBoton_3();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Responder(int boton);
    Window* espacio = nullptr;
};
