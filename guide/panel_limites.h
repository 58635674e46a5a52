#pragma once

#include <QDialog>

// The guide-limits panel; hidden until the guide-limits mode uses it.
class Panel_Limites : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_Limites(QWidget* parent);

public slots:
    // Leaves the guide-limits mode and hides the panel.
    void Panel_Limites_Cerrar();
};
