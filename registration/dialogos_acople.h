#pragma once

#include <QDialog>

// Coupling panels and the coupling-mode dialog; hidden until the coupling workflow uses them.
class Panel_izq_ac : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_izq_ac(QWidget* parent);
    // Shows the patient's and the complement's mark counts.
    void ActualizarCantidadMarcas(int ctd_paciente, int ctd_elemento);

public slots:
    // Abandons the placing of coupling marks and hides the panel.
    void Panel_izq_ac_Cancelar();
};

class Panel_der_ac : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_der_ac(QWidget* parent);
};

class Dialogo : public QDialog
{
    Q_OBJECT
public:
    explicit Dialogo(QWidget* parent);
    int modo_acople = 0;   // its own copy of the coupling mode
};
