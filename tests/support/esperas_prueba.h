#pragma once
// Waits on what a test checks, never on a fixed time: the events pending served, the paints
// they cause done, a fresh frame on the display. Each gives up after kEsperaCondicionMs, which
// only a hung program reaches: a sanitized build under load takes seconds over a frame.

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QOpenGLWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

constexpr int kEsperaCondicionMs = 30000;

// Counts the paint events of a widget.
struct ContadorPintadas : QObject
{
    int n = 0;
    bool eventFilter(QObject*, QEvent* ev) override
    {
        n += ev->type() == QEvent::Paint;
        return false;
    }
};

// Serves what is pending now: the window system's answers to every request made so far (an
// expose, a focus change) and every event posted before the call, up to a marker posted last.
// What those events post in turn may still be pending.
inline bool ColaAtendida()
{
    QGuiApplication::sync();
    bool atendida = false;
    QObject contexto;
    QMetaObject::invokeMethod(&contexto, [&atendida]() { atendida = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&atendida]() { return atendida; }, kEsperaCondicionMs);
}

// Serves the pending events (ColaAtendida) until a round paints none of the counted widgets:
// the repaints asked so far are done. False when they never come to rest (a view that asks for
// another repaint from its own, or two that ask each other).
inline bool Asentar(const std::vector<ContadorPintadas*>& contadores)
{
    const auto pintadas = [&contadores]() {
        int n = 0;
        for (const ContadorPintadas* c : contadores)
            n += c->n;
        return n;
    };
    for (int ronda = 0; ronda < 50; ++ronda) {
        const int antes = pintadas();
        if (!ColaAtendida())
            return false;
        if (pintadas() == antes)
            return true;
    }
    return false;
}

// Asentar over widgets not yet counted.
inline bool AsentarVistas(const std::vector<QWidget*>& widgets)
{
    std::vector<std::unique_ptr<ContadorPintadas>> contadores;
    std::vector<ContadorPintadas*> punteros;
    for (QWidget* w : widgets) {
        contadores.push_back(std::make_unique<ContadorPintadas>());
        w->installEventFilter(contadores.back().get());
        punteros.push_back(contadores.back().get());
    }
    const bool asentado = Asentar(punteros);
    for (size_t i = 0; i < widgets.size(); ++i)
        widgets[i]->removeEventFilter(contadores[i].get());
    return asentado;
}

// Once the pending repaints are done, has each view draw again and waits until the frame has
// reached the display: what the display then shows of the views is their present picture.
inline bool CuadrosAlDia(const std::vector<QOpenGLWidget*>& vistas)
{
    if (!AsentarVistas(std::vector<QWidget*>(vistas.begin(), vistas.end())))
        return false;
    std::vector<std::unique_ptr<QSignalSpy>> cuadros;
    for (QOpenGLWidget* v : vistas) {
        cuadros.push_back(std::make_unique<QSignalSpy>(v, &QOpenGLWidget::frameSwapped));
        v->update();
    }
    return QTest::qWaitFor([&cuadros]() {
        for (const auto& c : cuadros)
            if (c->isEmpty())
                return false;
        return true;
    }, kEsperaCondicionMs);
}

// The GL views shown under `raiz`.
inline std::vector<QOpenGLWidget*> VistasVisibles(QWidget* raiz)
{
    std::vector<QOpenGLWidget*> vistas;
    for (QOpenGLWidget* v : raiz->findChildren<QOpenGLWidget*>())
        if (v->isVisible())
            vistas.push_back(v);
    return vistas;
}
