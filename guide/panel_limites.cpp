/*
 * The limits-mode panel: a picture with two transparent buttons laid over it, placed by
 * CalcularGeometriaPanelLimites. The panel holds no planning data; its buttons act on the parent
 * Window, which owns the mode flag and creates the guide. Both slots read modo_limites before
 * calling LimitesGuiaQuirurgica, because that call toggles the mode.
 */
#include "guide/panel_limites.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "guide/modo_limites.h"
#include "shell/teclas.h"
#include "shell/window.h"
#include "views/glwidget.h"

Panel_Limites::Panel_Limites(QWidget* parent) : QDialog(parent, Qt::SplashScreen)
{
    Window* w = espacio_trabajo();
    // Without a Window parent or a positive reference scale the factor is 1, which also avoids
    // dividing by zero.
    const float sx = w && w->escala_x_ref > 0.0f ? w->escala_x / w->escala_x_ref : 1.0f;
    const float sy = w && w->escala_y_ref > 0.0f ? w->escala_y / w->escala_y_ref : 1.0f;
    const GeometriaPanelLimites g = CalcularGeometriaPanelLimites(sx, sy);
    setGeometry(g.panel);
    setStyleSheet(QStringLiteral("background: rgb(11, 17, 24)"));

    fondo = new QLabel(this);
    fondo->setGeometry(g.fondo);
    const QPixmap imagen(QStringLiteral(":/recursos/") + (w ? w->carpeta_imagenes : QStringLiteral("images"))
                         + QStringLiteral("/Panel_Limites.png"));
    if (!imagen.isNull())
        fondo->setPixmap(imagen.scaled(int(float(imagen.width()) * sx), int(float(imagen.height()) * sy),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    fondo->setStyleSheet(QStringLiteral("background-color:transparent"));

    // The captions are part of the picture.
    boton_crear = new QPushButton(this);
    boton_crear->setGeometry(g.crear);
    boton_aceptar = new QPushButton(this);
    boton_aceptar->setGeometry(g.aceptar);
    for (QPushButton* b : {boton_crear, boton_aceptar}) {
        b->setStyleSheet(QStringLiteral("background-color: transparent; color: rgb(177, 182, 184); border: 0px"));
        // QDialog makes its push buttons auto-default, so Enter could press one; both flags are
        // cleared to prevent that.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(boton_crear, &QPushButton::clicked, this, &Panel_Limites::Panel_Limites_Avanzar);
    connect(boton_aceptar, &QPushButton::clicked, this, &Panel_Limites::Panel_Limites_Cerrar);
    hide();
}

// Null when the parent is not a Window, so callers test the result before using it.
Window* Panel_Limites::espacio_trabajo() const
{
    return qobject_cast<Window*>(parentWidget());
}

void Panel_Limites::Panel_Limites_Cerrar()
{
    Window* w = espacio_trabajo();
    if (w) {
        // The panoramic and axial views are shown again whether or not limits mode is still
        // running.
        for (GLWidget* v : {w->glWidgetPanoramica, w->glWidgetAxial})
            if (v) {
                v->show();
                v->update();
            }
    }
    hide();
    // Only a running limits mode is left: the toggle would start it otherwise.
    if (w && w->modo_limites)
        w->LimitesGuiaQuirurgica();
}

void Panel_Limites::Panel_Limites_Avanzar()
{
    Window* w = espacio_trabajo();
    if (!w)
        return;
    // Limits mode is ended before the guide is created. Unlike Panel_Limites_Cerrar, this slot
    // neither hides the panel nor shows the views itself.
    if (w->modo_limites)
        w->LimitesGuiaQuirurgica();
    w->CrearGuiaQuirurgica();
}

void Panel_Limites::keyPressEvent(QKeyEvent* e)
{
    // A key that ConsumirTeclaDeCierre takes stops here; QDialog's own handling of Escape would
    // hide the panel without running Panel_Limites_Cerrar, leaving the mode on.
    if (!ConsumirTeclaDeCierre(e))
        QDialog::keyPressEvent(e);
}

void Panel_Limites::keyReleaseEvent(QKeyEvent* e)
{
    QDialog::keyReleaseEvent(e);
}
