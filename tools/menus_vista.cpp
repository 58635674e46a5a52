// The context menus of the views: modal pop-ups with the view as parent, answering the number
// of the chosen entry (1 the first) or 0 when dismissed.
#include <QCursor>
#include <QMenu>

#include "shell/window.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

namespace {

// Shows the entries at screen point `donde`, the first one active when `activar_primera`;
// the number of the chosen entry, 0 when dismissed.
int MostrarMenu(QWidget* padre, const QStringList& entradas, bool activar_primera, const QPoint& donde)
{
    QMenu menu(padre);
    QList<QAction*> acciones;
    for (const QString& t : entradas)
        acciones << menu.addAction(t);
    if (activar_primera && !acciones.isEmpty())
        menu.setActiveAction(acciones.first());
    QAction* elegida = menu.exec(donde);
    // Actions are kept in entry order, so the index plus one is the number; exec returns null on
    // dismissal.
    return elegida ? acciones.indexOf(elegida) + 1 : 0;
}

int MenuEnCursor(QWidget* padre, const QStringList& entradas)
{
    return MostrarMenu(padre, entradas, true, QCursor::pos());
}

// "No" of a yes/no question.
constexpr int RESPUESTA_NO = 2;

} // namespace

int GLWidget::MenuImplante(int implante)
{
    const QString* t = depende_de->textos;
    // Implants count from 0 here and from 1 in the text. That numbered line is itself entry 1, so
    // t[299] answers 2 and t[79] answers 6.
    return MenuEnCursor(this, {ReemplazarNumero(t[306], implante + 1), t[299], t[303], t[304], t[305], t[79]});
}

int GLWidget::MenuPin(int clip)
{
    const QString* t = depende_de->textos;
    return MenuEnCursor(this, {ReemplazarNumero(t[474], clip + 1), t[79]});
}

int GLWidget::MenuRotulo()
{
    const QString* t = depende_de->textos;
    const int r = MenuEnCursor(this, {t[307], t[308]});
    // The menu takes the keyboard while it is up, so a Shift release may not reach this view;
    // without the reset the flag could stay on.
    shift_presionado = false;
    return r;
}

int GLWidget::MenuMarcasNervio(const QString& titulo)
{
    Window* w = depende_de;
    const int r = MenuEnCursor(this, {w->textos[347], w->textos[348]});
    // Only entry 2 asks for confirmation, and a No answers as if the menu had been dismissed.
    if (r == 2 && w->PreguntarMensaje(titulo, w->textos[350], 2) == RESPUESTA_NO)
        return 0;
    return r;
}

int GLWidget::MenuMedicion()
{
    Window* w = depende_de;
    const int r = MenuEnCursor(this, {w->textos[351], w->textos[352], w->textos[349]});
    // A No here gives 3, the same answer as choosing textos[349], not 0.
    if (r == 2 && w->PreguntarMensaje(w->textos[254], w->textos[353], 2) == RESPUESTA_NO)
        return 3;
    return r;
}

int GLWidget::MenuInsertarMarcaNervio()
{
    Window* w = depende_de;
    float cruces[2][3];
    int ctd = 0;
    // With no crossing no menu opens, and the answer is the one the first entry would give.
    if (!InterseccionSeccionNervio(cruces, &ctd) || ctd <= 0)
        return 2;
    QStringList entradas{w->textos[355]};
    if (ctd == 1) {
        entradas << w->textos[358];
    } else {
        // Stored and a repaint requested before the menu blocks, so the segment can be seen while
        // choosing; the flag is still on when this method returns.
        w->marca_nervio_insertada = true;
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k)
                w->tramo_nervio_insertado[i][k] = cruces[i][k];
        update();
        entradas << w->textos[356] << w->textos[357];
    }
    const int r = MenuEnCursor(this, entradas);
    // Shifted by one: entries 1, 2, 3 answer 2, 3, 4, and 1 is never returned.
    return r > 0 ? r + 1 : 0;
}

int GLWidget::MenuVisibilidadImplantes()
{
    Window* w = depende_de;
    // Bounded by the table size because the count drives the indexing of the implant arrays, both
    // in the loop and in the flip after the menu.
    const int ctd = qBound(0, w->ctd_implantes, CTD_IMPLANTES);
    if (ctd == 0)
        return 0;
    QStringList entradas;
    for (int i = 0; i < ctd; ++i)
        entradas << EntradaVisibilidad(i + 1, w->implante_visible[i], w->implantes[i].fila_catalogo,
                                       w->tabla_implantes, w->textos[310], w->textos[311], w->textos[199]);
    const QPoint donde(w->ancho_area / 2 - 250, w->alto_area / 2 - 100);
    const int r = MostrarMenu(this, entradas, false, donde);
    if (r >= 1 && r <= ctd)
        w->implante_visible[r - 1] = !w->implante_visible[r - 1];
    return r;
}
