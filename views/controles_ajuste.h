#pragma once

#include <QLineEdit>
#include <QSlider>

// A slider that also takes its value from a text field.
class miSlider : public QSlider
{
    Q_OBJECT

public:
    miSlider(Qt::Orientation orientacion, QWidget* padre = nullptr);

public slots:
    // The text read as a base-10 integer, 0 when it is not a number.
    void CambiarInt(const QString& valor);
};

// The numeric field beside a panel slider.
class miQLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit miQLineEdit(QWidget* padre = nullptr);
};
