/*
 * Two thin Qt widgets; CambiarInt goes through setValue, so even its fallback 0 is held to the
 * range.
 */
#include "views/controles_ajuste.h"

miSlider::miSlider(Qt::Orientation orientacion, QWidget* padre) : QSlider(orientacion, padre)
{
    setOrientation(orientacion);
}

void miSlider::CambiarInt(const QString& valor)
{
    bool ok = false;
    const int n = valor.toInt(&ok, 10);
    setValue(ok ? n : 0);
}

miQLineEdit::miQLineEdit(QWidget* padre) : QLineEdit(padre) {}
