#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class Window;

// The preferences dialog: seven values of the workspace, shown and saved on request.
class Preferencias : public QDialog
{
    Q_OBJECT
public:
    explicit Preferencias(QWidget* parent);

    // Fills the fields from the workspace and gives the buttons their resting looks.
    void Rellenar();

    QPushButton* boton_guardar = nullptr;
    QPushButton* boton_salir = nullptr;
    QLineEdit* campo_distancia = nullptr;
    QLineEdit* campo_uh_complemento = nullptr;
    QLineEdit* campo_uh_marcador = nullptr;
    QLineEdit* campo_pared_buje = nullptr;
    QLineEdit* campo_espesor_guia = nullptr;
    QLineEdit* campo_espacio_implante = nullptr;
    QLineEdit* campo_espacio_clip = nullptr;
    bool hubo_cambios = false;

public slots:
    void Preferencias_Guardar();
    void Preferencias_Salir();
    void Preferencia_HuboCambios();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Window* espacio_trabajo() const;
    void AspectoReposo();
    // The two thresholds in HU of the open volume, or empty and off without one.
    void MostrarUmbrales();
};
