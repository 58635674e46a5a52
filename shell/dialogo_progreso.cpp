/*
 * Creates a frameless progress dialog without a cancel button, owned by the caller until
 * CerrarDialogoProgreso destroys it.
 */
#include "shell/dialogo_progreso.h"

#include <QColor>
#include <QPalette>
#include <QProgressDialog>

#include "shell/window.h"

std::unique_ptr<QProgressDialog> CrearDialogoProgreso(Window* w, QWidget* padre, const QString& texto,
                                                      int minimo_ms, int elevacion)
{
    std::unique_ptr<QProgressDialog> d(new QProgressDialog(texto, QString(), 0, 100, padre, Qt::FramelessWindowHint));
    d->setWindowModality(Qt::WindowModal);
    d->setPalette(QPalette(QColor(Qt::gray)));
    d->setStyleSheet(QString::fromLatin1(estilo_progreso));
    d->setCancelButton(nullptr);
    // With both off, reaching 100 neither hides nor resets the dialog.
    d->setAutoClose(false);
    d->setAutoReset(false);
    d->setMinimumDuration(minimo_ms);
    // Centred, then raised: width 300 in an area of 1000 gives x = 350.
    d->move((w->ancho_area - d->width()) / 2, (w->alto_area - d->height()) / 2 - elevacion);
    d->setValue(0);
    return d;
}

void CerrarDialogoProgreso(std::unique_ptr<QProgressDialog>& d)
{
    // The pointer is null after closing, so a second call does nothing.
    if (d) {
        d->hide();
        d->close();
        d.reset();
    }
}
