#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class Window;

// The side panel of limits mode, built hidden by the Window: a picture of the language with the
// gestures that place the guide's boundary marks and the captions of its two buttons, which
// are transparent and sit over them (create the guide; accept, leaving limits mode). Return,
// Enter and Escape are swallowed: only the buttons act.
class Panel_Limites : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_Limites(QWidget* parent);

    QLabel* fondo = nullptr;
    QPushButton* boton_crear = nullptr;
    QPushButton* boton_aceptar = nullptr;

public slots:
    // Leaves limits mode: the panoramic and axial views back, the panel hidden.
    void Panel_Limites_Cerrar();
    // Leaves limits mode and creates the guide.
    void Panel_Limites_Avanzar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    Window* espacio_trabajo() const;
};
