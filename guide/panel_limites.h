#pragma once

#include <QDialog>

// The guide-limits panel; hidden until the guide-limits mode uses it.
class Panel_Limites : public QDialog
{
    Q_OBJECT
public:
    explicit Panel_Limites(QWidget* parent);
};
