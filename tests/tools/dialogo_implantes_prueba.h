#pragma once
// The implant dialog's tests: a loaded, shown workspace with the implant buttons, and the clicks
// that drive the dialog.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QtTest>
#include <cstdlib>
#include <memory>

#include "escena_vistas.h"
#include "shell/tablas.h"
#include "views/glwidget.h"

namespace {

// The project loaded and shown, with the two implant buttons on the bar.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        for (QPushButton* b : {w->boton_agregar_implante, w->boton_clonar_implante})
            b->show();
        mostrado = Mostrar();
    }
    bool mostrado = false;
};

// The Cancel button of the open implant dialog.
inline QPushButton* BotonCancelar(Window* w)
{
    if (w->dialogo_implantes)
        for (QPushButton* p : w->dialogo_implantes->findChildren<QPushButton*>())
            if (p->text() == w->textos[133])
                return p;
    return nullptr;
}

// One shown workspace for the rows of a test function, handed to each row with no implant
// dialog left open (Cancel pressed on it) and neither mode on (a mode a row left on without a
// dialog is switched off); the implants placed by earlier rows stay.
class EscenaCompartida
{
public:
    Escena& Tomar()
    {
        if (!escena)
            escena.reset(new Escena);
        Window* w = escena->w;
        if (QPushButton* cancelar = BotonCancelar(w))
            QTest::mouseClick(cancelar, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!w->dialogo_implantes)
            w->modo_agregar_implante = w->modo_clonar = false;
        return *escena;
    }
    // Whether the workspace came with no dialog and no mode on.
    static bool Libre(Window* w)
    {
        return !w->dialogo_implantes && !w->modo_agregar_implante && !w->modo_clonar;
    }

private:
    std::unique_ptr<Escena> escena;
};

// The message text as the message dialog shows it: its lines joined by one blank.
inline QString Mostrado(const QString& texto)
{
    return QString(texto).replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

// Implant dialogs of the window not yet deleted, and those shown.
inline int Dialogos(Window* w, bool solo_visibles)
{
    int n = 0;
    for (QDialog* d : w->findChildren<QDialog*>())
        if (d->windowTitle() == w->textos[131] && (!solo_visibles || d->isVisible()))
            ++n;
    return n;
}

inline void Clic(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// A step-bar button, enabled first: the bar's steps are not what is tested here.
inline void Pulsar(QPushButton* b)
{
    b->setEnabled(true);
    Clic(b);
}

inline void ClicRadio(QRadioButton* r)
{
    QStyleOptionButton o;
    o.initFrom(r);
    QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier,
                      r->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &o, r).center());
}

inline void ClicFila(abrirImplantes* t, int fila)
{
    const QModelIndex i = t->model()->index(fila, 0);
    t->scrollTo(i);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualRect(i).center());
}

// Jaw choice 0 none, 1 upper, 2 lower; row -1 none.
inline void Elegir(Window* w, int maxilar, int fila)
{
    if (maxilar == 1)
        ClicRadio(w->radio_superior);
    else if (maxilar == 2)
        ClicRadio(w->radio_inferior);
    if (fila >= 0)
        ClicFila(w->lista_implantes, fila);
}

// 0 none, 1 upper, 2 lower preselected.
inline int Preseleccion(Window* w)
{
    return w->radio_superior->isChecked() ? 1 : w->radio_inferior->isChecked() ? 2 : 0;
}

inline QByteArray LineaPreferencias(Window* w, int linea)
{
    QFile f(QString::fromLocal8Bit(w->RutaPreferencias()));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    const QList<QByteArray> lineas = f.readAll().split('\n');
    return linea - 1 < lineas.size() ? lineas[linea - 1].trimmed() : QByteArray("(missing)");
}

// Places implant 0 with a tilted axis and highlights it, as a clone's model.
inline void ImplanteModelo(Escena& e, const float eje[3])
{
    const float posicion[3] = {e.w->punto_seccion[0] + 0.3f, e.w->punto_seccion[1], e.w->glWidgetPrincipal->limites[4]};
    e.ColocarImplante(0, 2, posicion, eje, 'S');
    e.w->implantes[0].inclinacion[0] = 12.0f;
    e.w->implante_resaltado = 0;
    e.w->maxilar_inferior = 'N';
}

} // namespace
