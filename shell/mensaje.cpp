/*
 * Shows a message and waits for the answer. Mostrar gets all sizes and line breaks from
 * CalcularDisposicionMensaje, applies them to labels that live as long as the dialog, makes the
 * buttons for this one showing, and blocks in exec. A button's slot passes its number to
 * Responder, which stores it in `respuesta` and hides the dialog; Mostrar then deletes the buttons
 * and returns, and the answer can be read.
 */
#include "shell/mensaje.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/disposicion_mensaje.h"
#include "shell/log.h"
#include "shell/teclas.h"
#include "shell/window.h"

namespace {
const char* const kEstiloDialogo =
    "border-top-left-radius: 3px;border-top-right-radius: 3px;border-bottom-left-radius: 3px;"
    "border-bottom-right-radius: 3px;border: 1px solid #6D9288;background-color:rgb(23, 45, 48);";
const char* const kEstiloFranjaSuperior =
    "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border-top-left-radius: 3px;"
    "border-top-right-radius: 3px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
    "border: 0px solid #C4C4C3;";
const char* const kEstiloTitulo =
    "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border-top-left-radius: 0px;"
    "border-top-right-radius: 0px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
    "border: 0px solid #C4C4C3;";
const char* const kEstiloTexto =
    "background-color : transparent; color : rgb(177, 182, 184);border: 0px solid #C4C4C3; margin : 0px;";
const char* const kEstiloBoton = "background-color: rgb(76, 91, 93); color: rgb(177, 182, 184)";

QFont FuenteMensaje(int puntos)
{
    return QFont(QStringLiteral("Tw Cen Mt"), puntos);
}
} // namespace

// `espacio` is null when the parent is not a Window. Mostrar then uses scale 1, places the dialog
// at 0, 0 and leaves the buttons without text.
Mensaje::Mensaje(QWidget* parent)
    : QDialog(parent), espacio(qobject_cast<Window*>(parent))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    setStyleSheet(kEstiloDialogo);
    franja_superior = new QLabel(this);
    franja_superior->setStyleSheet(kEstiloFranjaSuperior);
    franja_inferior = new QLabel(this);
    franja_inferior->setStyleSheet(kEstiloTitulo);
    for (QLabel*& l : lineas_titulo) {
        l = new QLabel(this);
        l->setStyleSheet(kEstiloTitulo);
        l->setFont(FuenteMensaje(16));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->hide();
    }
    for (QLabel*& l : lineas_texto) {
        l = new QLabel(this);
        l->setStyleSheet(kEstiloTexto);
        l->setFont(FuenteMensaje(12));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->hide();
    }
    hide();
}

void Mensaje::Mostrar(QString titulo, QString texto, int tipo)
{
    // Cleared first, so a showing that ends without a button leaves 0 and not the previous answer.
    respuesta = 0;
    const float sx = espacio ? espacio->escala_x / espacio->escala_x_ref : 1.0f;
    const float sy = espacio ? espacio->escala_y / espacio->escala_y_ref : 1.0f;

    // Must be the same font as the text labels below: the wrap is measured with it, and a
    // different size there would make lines overrun their labels.
    const QFontMetrics metricas(FuenteMensaje(12));
    const DisposicionMensaje d = CalcularDisposicionMensaje(
        titulo, texto, tipo, sx, sy, [&metricas](const QString& s) { return metricas.horizontalAdvance(s); });
    ancho = d.ancho;
    alto = d.alto;
    // What the dialog has no room for is kept whole in the log.
    if (d.cortado)
        EscribirLog(("Mensaje cortado: " + titulo.toUtf8() + ": " + texto.toUtf8()).constData());

    for (int j = 0; j < 2; ++j) {
        // The labels are reused, so each is hidden before the lines in use are shown; otherwise a
        // second line from an earlier title would remain.
        lineas_titulo[j]->hide();
        lineas_titulo[j]->setFont(FuenteMensaje(16));
        if (j < d.n_t) {
            lineas_titulo[j]->setText(d.titulo[j]);
            lineas_titulo[j]->setGeometry(1, d.m + j * d.lh, ancho - 2, d.lh);
            lineas_titulo[j]->show();
        }
    }
    franja_superior->setGeometry(1, 1, ancho - 2, d.m);
    // The title lines lie between the two strips. With sy = 1 and a one-line title of 49 pixels, m
    // is 6: the lower strip starts at 55, the first text line at 81 and the second at 99.
    franja_inferior->setGeometry(1, d.m + d.n_t * d.lh, ancho - 2, d.m);

    for (int j = 0; j < 15; ++j) {
        QLabel* l = lineas_texto[j];
        l->clear();
        l->hide();
        l->setFont(FuenteMensaje(12));
        l->setStyleSheet(kEstiloTexto);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Set on unused lines as well, so that no mark from an earlier message survives.
        l->setProperty("sigue_palabra", j < d.n_x && d.sigue_palabra[j]);
        if (j < d.n_x) {
            l->setText(d.texto[j]);
            l->setGeometry(int(10.0f * sx), int(2.0f * d.m + d.n_t * d.lh + 20.0f * sy + 18.0f * sy * j),
                           int(d.limite), int(18.0f * sy));
            l->show();
        }
    }

    const int ancho_p = espacio ? espacio->ancho_pantalla : ancho;
    const int alto_p = espacio ? espacio->alto_pantalla : alto;
    setGeometry((ancho_p - ancho) / 2, alto_p / 2 - alto / 2, ancho, alto);

    // Button b answers b + 1, so the order of this table must follow the order of the positions
    // and labels in the layout.
    static const char* const ranuras[3] = {SLOT(MensajeBoton_1()), SLOT(MensajeBoton_2()), SLOT(MensajeBoton_3())};
    for (int b = 0; b < d.ctd_botones; ++b) {
        QPushButton* boton = new QPushButton(this);
        boton->setFont(FuenteMensaje(14));
        boton->setStyleSheet(kEstiloBoton);
        boton->setText(espacio ? espacio->textos[d.texto_boton[b]] : QString());
        boton->setGeometry(d.x_boton[b], d.y_botones, d.ancho_boton, d.alto_boton);
        // Keeps Enter from pressing a button, which QDialog does for auto-default ones.
        boton->setAutoDefault(false);
        connect(boton, SIGNAL(clicked()), this, ranuras[b]);
        botones[b] = boton;
    }

    // Runs its own event loop and returns once the dialog is hidden.
    exec();

    // Deleted only now, after the clicked signal that ended exec has finished. The pointers go
    // back to null, since the next showing may fill fewer of them.
    for (QPushButton*& boton : botones) {
        if (boton) {
            boton->disconnect(this);
            delete boton;
            boton = nullptr;
        }
    }
}

void Mensaje::Responder(int boton)
{
    respuesta = boton;
    // Hiding is enough to end exec; its result code is not used.
    hide();
}

void Mensaje::MensajeBoton_1() { Responder(1); }
void Mensaje::MensajeBoton_2() { Responder(2); }
void Mensaje::MensajeBoton_3() { Responder(3); }

void Mensaje::keyPressEvent(QKeyEvent* e)
{
    // A key that ConsumirTeclaDeCierre reports as consumed never reaches QDialog, whose own
    // handler closes the dialog on Escape.
    if (!ConsumirTeclaDeCierre(e))
        QDialog::keyPressEvent(e);
}
