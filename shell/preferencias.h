#pragma once

#include <QDialog>

// The preferences dialog.
class Preferencias : public QDialog
{
    Q_OBJECT
public:
    explicit Preferencias(QWidget* parent);
};
