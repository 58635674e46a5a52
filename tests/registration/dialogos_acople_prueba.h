#pragma once
// The coupling dialogs' tests: a loaded, shown workspace at step 3 with a prosthesis framed, marks
// and transforms to compare, and the clicks, keys and wheel events that drive the dialogs.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "escena_vistas.h"
#include "fantoma_acople.h"
#include "registration/dialogos_acople.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

// The workspace on the loaded project, shown, with step 3 open and a prosthesis framed; the
// marking volumes are not held yet.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        mostrado = Mostrar();
        w->pasos[0] = w->pasos[3] = w->pasos[4] = true;
        w->ActualizarPasos(true);
        w->glWidgetPrincipal->protesis_cargada = true;
    }
    bool mostrado = false;
};

// Marks spread over the 40 x 32 x 24 fixture volume, no two alike in their distances, moved
// by `d` voxels on every axis.
inline MarcasAcople Repartidas(int ctd, int d)
{
    const int v[6][3] = {{3, 4, 5}, {30, 6, 8}, {10, 25, 12}, {35, 27, 20}, {20, 15, 3}, {6, 20, 18}};
    MarcasAcople m;
    m.ctd_marcas = ctd;
    for (int i = 0; i < ctd; ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = v[i][k] + d;
            m.posiciones[i][k] = 0.05f * float(v[i][k] + d);
        }
    return m;
}

// Runs `accion` once `d` shows (inside its modal loop); a check failed in it closes the dialog.
inline void AlMostrar(QWidget* d, std::function<void()> accion)
{
    AlAparecer(d, QStringLiteral("the coupling-mode dialog"), [d]() { return d->isVisible() ? d : nullptr; },
               [accion](QWidget*) { accion(); });
}

inline MarcasAcople Marcas(int ctd, int base)
{
    MarcasAcople m;
    m.ctd_marcas = ctd;
    for (int i = 0; i < qMin(ctd, LIMITE_MARCAS_ACOPLE); ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = base + 10 * i + k;
            m.posiciones[i][k] = 0.125f * float(base + i) - 0.25f * float(k);
        }
    return m;
}

inline bool Iguales(const MarcasAcople& a, const MarcasAcople& b)
{
    if (a.ctd_marcas != b.ctd_marcas)
        return false;
    for (int i = 0; i < a.ctd_marcas; ++i)
        for (int k = 0; k < 3; ++k)
            if (a.voxeles[i][k] != b.voxeles[i][k] || a.posiciones[i][k] != b.posiciones[i][k])
                return false;
    return true;
}

inline TransformacionAcople Transformacion(float base)
{
    TransformacionAcople t;
    for (int k = 0; k < 3; ++k) {
        t.punto_a[k] = base + float(k);
        t.punto_b[k] = base - float(k);
        t.angulos[k] = 10.0f * base + float(k);
    }
    return t;
}

inline bool Iguales(const TransformacionAcople& a, const TransformacionAcople& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.punto_a[k] != b.punto_a[k] || a.punto_b[k] != b.punto_b[k] || a.angulos[k] != b.angulos[k])
            return false;
    return true;
}

// "BH.txt" with the flags set whose digits `flags` gives (13, '1' set) and the mode.
inline QByteArray BH(const char* flags, int modo)
{
    ArchivoBH bh;
    for (int i = 0; i < CTD_PASOS; ++i)
        bh.pasos[i] = flags[i] == '1';
    bh.modo_acople = modo;
    return EscribirBH(bh);
}

// A message text as the message dialog shows it: a literal backslash-n pair breaks the line.
inline QString Mostrado(QString texto)
{
    return texto.replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

inline bool Nula(const TransformacionAcople& t)
{
    return Iguales(t, TransformacionAcople());
}

inline bool VistasNormalesVisibles(Window* w)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion})
        if (!v->isVisible())
            return false;
    return !w->glWidgetPaciente->isVisible() && !w->glWidgetElemento->isVisible() && !w->panel_izq_ac->isVisible() &&
           !w->panel_der_ac->isVisible();
}

inline bool Marcando(Window* w)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion})
        if (v->isVisible())
            return false;
    return w->glWidgetPaciente->isVisible() && w->glWidgetElemento->isVisible() && w->panel_izq_ac->isVisible() &&
           w->panel_der_ac->isVisible() && w->boton_paso3_1->isHidden() && w->boton_paso3_2->isHidden();
}

// Chooses option `opcion` in the mode dialog opened from the workspace and accepts it.
inline void ElegirModo(Window* w, int opcion)
{
    Dialogo* d = w->dialogo_acople;
    AlMostrar(d, [d, opcion]() {
        if (d->modo_seleccionado != opcion)
            QTest::mouseClick(opcion == 1 ? d->boton_radiopacas : d->boton_usuario, Qt::LeftButton);
        QTest::mouseClick(d->boton_aceptar, Qt::LeftButton);
    });
    w->BotonPaso3_1();
}

inline QImage Icono(const QPushButton* b)
{
    return b->icon().pixmap(QSize(34, 34)).toImage().convertToFormat(QImage::Format_ARGB32);
}

inline void Tecla(QWidget* destino, QEvent::Type tipo, int tecla)
{
    QKeyEvent e(tipo, tecla, tipo == QEvent::KeyPress && tecla == Qt::Key_Shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(destino, &e);
}

inline void Rueda(GLWidget* v, int delta)
{
    const QPointF centro(v->width() / 2.0, v->height() / 2.0);
    QWheelEvent e(centro, v->mapToGlobal(centro.toPoint()), QPoint(), QPoint(0, delta), Qt::RightButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

} // namespace
