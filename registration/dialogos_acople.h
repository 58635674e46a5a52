#pragma once

#include <QDialog>
#include <QPixmap>

class QKeyEvent;
class QLabel;
class QPushButton;
class QSlider;
class Window;
class GLWidget;

// The coupling step's own windows, built once by the Window and hidden until used: the marks
// panel (counts, Accept, Cancel) and the adjustment panel (zoom, contrast, brightness and
// transparency of the two coupling views), shown together while marks are placed, and the
// modal coupling-mode dialog. Panel positions and sizes are design values scaled by the
// layout factors; the mode dialog keeps its size.

// Return, Enter and Escape are swallowed by all three; Shift pressed or released over either
// panel arms or disarms mark placing in both coupling views.

class Panel_izq_ac : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_izq_ac(QWidget* parent);
    // Shows the patient's and the complement's mark counts, one digit each.
    void ActualizarCantidadMarcas(int ctd_paciente, int ctd_elemento);

    QPushButton* boton_aceptar = nullptr;
    QPushButton* boton_cancelar = nullptr;
    QLabel* etiqueta_marcas_paciente = nullptr;
    QLabel* etiqueta_marcas_elemento = nullptr;

public slots:
    // Checks the mark counts; valid ones end marking, store both sets and run the registration.
    void Panel_izq_ac_Aceptar();
    // Ends marking with the marks and the coupling as they were when it started.
    void Panel_izq_ac_Cancelar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    Window* espacio_trabajo() const;
};

class Panel_der_ac : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_der_ac(QWidget* parent);

    QSlider* deslizador_escala_paciente = nullptr;
    QSlider* deslizador_escala_elemento = nullptr;
    // The wheel over a coupling view: its zoom slider moved to `valor` and its zoom slot run.
    void MoverEscala(bool paciente, int valor);

public slots:
    void Panel_der_ac_AjustarEscalaPaciente(int valor);
    void Panel_der_ac_AjustarContrastePaciente(int valor);
    void Panel_der_ac_AjustarBrilloPaciente(int valor);
    void Panel_der_ac_AjustarTransparenciaPaciente(int valor);
    void Panel_der_ac_AjustarEscalaElemento(int valor);
    void Panel_der_ac_AjustarContrasteElemento(int valor);
    void Panel_der_ac_AjustarBrilloElemento(int valor);
    void Panel_der_ac_AjustarTransparenciaElemento(int valor);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    Window* espacio_trabajo() const;
    GLWidget* vista(bool paciente) const;
    // Stores `valor` into the member of the patient or complement coupling view and repaints
    // it, only when it changes.
    void AjustarValor(bool paciente, int GLWidget::*miembro, int valor);
};

class Dialogo : public QDialog
{
    Q_OBJECT
public:
    explicit Dialogo(QWidget* parent);
    // Shows the option buttons and Accept / Cancel as `modo_seleccionado` says.
    void MostrarSeleccion();
    // The coupling mode of the project just loaded becomes the selection shown (0..2, anything
    // else none).
    void FijarModoAcople(int modo);

    QPushButton* boton_radiopacas = nullptr;
    QPushButton* boton_usuario = nullptr;
    QPushButton* boton_aceptar = nullptr;
    QPushButton* boton_cancelar = nullptr;
    QPixmap imagen_seleccionado;
    QPixmap imagen_deseleccionado;
    int modo_seleccionado = 0;   // the option shown selected: 0 none, 1 radiopaque, 2 user marks
    int modo_anterior = 0;       // the Window's mode when the dialog was opened

public slots:
    void SeleccionarModoAcoplamientoRadiopacas();
    void SeleccionarModoAcoplamientoUsuario();
    // With an option selected: the mode is set, the earlier coupling dropped and marking starts.
    // With none, nothing happens and the dialog stays.
    void SeleccionarModoAcoplamientoAceptar();
    void SeleccionarModoAcoplamientoCancelar();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Window* espacio_trabajo() const;
    void ClicOpcion(int opcion);
};
