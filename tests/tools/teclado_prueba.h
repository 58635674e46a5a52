#pragma once
// The keyboard, mouse and menu tests: a loaded workspace with an implant at hand, and the real
// events and probes they drive it with.

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <memory>

#include "escena_vistas.h"
#include "esperas_prueba.h"
#include "shell/console.h"
#include "tools/coordenadas_raton.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

namespace {

// The loaded workspace, with an implant at hand (EscenaVistas::ImplanteEnSeccion).
using Escena = EscenaVistas;

// One loaded workspace for the cases that leave nothing behind them, made at first use.
class EscenaComun
{
public:
    Escena& Tomar()
    {
        if (!escena)
            escena.reset(new Escena);
        return *escena;
    }
    void Soltar() { escena.reset(); }

private:
    std::unique_ptr<Escena> escena;
};

inline void Rueda(QWidget* v, QPoint delta, Qt::MouseButtons botones, QPointF donde = QPointF(10, 10))
{
    QWheelEvent e(donde, v->mapToGlobal(donde.toPoint()), QPoint(), delta, botones, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

inline void Mover(QWidget* v, QPointF donde, Qt::MouseButtons botones,
                  Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QMouseEvent e(QEvent::MouseMove, donde, v->mapToGlobal(donde.toPoint()), Qt::NoButton, botones, modificadores);
    QApplication::sendEvent(v, &e);
}

// Holds or lets go of a modifier key as seen by the view.
inline void Modificador(QWidget* v, Qt::Key tecla, bool presionar)
{
    if (presionar)
        QTest::keyPress(v, tecla);
    else
        QTest::keyRelease(v, tecla);
}

// The view coordinates of a move event at p (the move handler rounds halves away from zero).
inline PosicionRaton Mapeo(GLWidget* v, QPointF p)
{
    return PosicionEnVista(v, QPoint(RedondearMovimiento(p.x()), RedondearMovimiento(p.y())));
}

// Angle in degrees of the turn that takes `antes` to `despues` (M' = R M, M' M^-1 = R up to a
// similarity).
inline double AnguloGiro(const QMatrix4x4& antes, const QMatrix4x4& despues)
{
    const QMatrix4x4 r = despues * antes.inverted();
    const double traza = double(r(0, 0)) + r(1, 1) + r(2, 2);
    return std::acos(std::max(-1.0, std::min(1.0, (traza - 1.0) / 2.0))) * 180.0 / M_PI;
}

// What a pop-up showed when it came up: whether its first entry was active and where it
// opened. Dismisses it then.
struct SondaMenu : QObject
{
    SondaMenu() { qApp->installEventFilter(this); }
    ~SondaMenu() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu || e->type() != QEvent::Show || visto)
            return false;
        visto = true;
        primera_activa = !menu->actions().isEmpty() && menu->activeAction() == menu->actions().first();
        activa = menu->activeAction() != nullptr;
        posicion = menu->pos();
        // Dismissed from its own loop, once the show is over.
        QPointer<QMenu> m(menu);
        QTimer::singleShot(0, this, [m]() {
            if (!m)
                return;
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m, &tecla);
        });
        return false;
    }
    bool visto = false, primera_activa = false, activa = false;
    QPoint posicion;
};

// The paint counter under the name the keyboard tests use.
struct ContadorRepintado : ContadorPintadas
{
    int& pedidos = n;
};

} // namespace
