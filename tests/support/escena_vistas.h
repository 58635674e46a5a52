#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QVector3D>
#include <QPoint>
#include <QtTest>
#include <algorithm>

#include "espacio_proyecto.h"
#include "tools/coordenadas_raton.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"

// A workspace on the synthetic project with its views loaded and every bar expanded, as after
// opening a project.
struct EscenaVistas : EspacioProyecto
{
    explicit EscenaVistas(const VolumenPrueba& v = VolumenPrueba()) : EspacioProyecto(v)
    {
        cargado = proyecto.valido && w->ActualizarEstadoProyecto();
        if (cargado)
            w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
    }

    // An upright implant at the current arch point, selected and taken at end A.
    void ImplanteEnSeccion()
    {
        RegistroImplante& r = w->implantes[0];
        r = RegistroImplante();
        r.posicion[0] = w->punto_seccion[0];
        r.posicion[1] = w->punto_seccion[1];
        r.posicion[2] = 0.1f;
        r.eje[2] = 1.0f;
        r.longitud = 10.0f;
        r.diametro = 3.75f;
        w->implante_visible[0] = true;
        w->ctd_implantes = 1;
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        w->agarre_implante_a = true;
    }

    // The project's element ("protesis") loaded in the views as a mode-2 coupling leaves it,
    // with the planning steps done when `pasos_hechos`. False when the element cannot be loaded.
    bool CargarElementoModo2(bool pasos_hechos)
    {
        GLWidget* principal = w->glWidgetPrincipal;
        w->es_protesis = true;
        if (principal->CargarTexturaComplemento() != 1)
            return false;
        principal->protesis_cargada = true;
        w->modo_acople = 2;
        if (pasos_hechos) {
            for (int i = 0; i <= 8; ++i)
                w->pasos[i] = true;
            w->ActualizarPasos(true);
        }
        return true;
    }

    // Shows the main window on screen, for real clicks and grabs.
    bool Mostrar()
    {
        QWidget* raiz = w->window();
        raiz->show();
        return QTest::qWaitForWindowExposed(raiz);
    }

    // Only the placed objects are drawn (no patient or model volume), with the sleeve, abutment,
    // implant and pin tables loaded at `escala_mm`.
    void SoloObjetos(float escala_mm)
    {
        GLWidget* principal = w->glWidgetPrincipal;
        w->escala_mm = escala_mm;
        w->VaciarModelosSTL();
        std::fill(w->modelo_buje, w->modelo_buje + 3, -1);
        std::fill(w->modelo_pilar, w->modelo_pilar + 3, -1);
        w->modelo_buje_clip = -1;
        principal->CargarSTLBujes();
        principal->CargarSTLPilares();
        w->LeerTablaImplantes();
        w->LeerTablaClips();
        for (GLWidget* v : w->vistas) {
            v->transparencia_paciente = 9;
            v->transparencia_modelo = 10;
        }
        principal->ver_protesis = false;
    }

    void ColocarImplante(int i, int fila, const float posicion[3], const float eje[3], char maxilar = 'S');

    bool cargado = false;
};

// A placed implant of catalogue row `fila` (the catalogue read), 10 x 3.75 mm, with its model
// loaded, at `posicion` (view units) along `eje`, visible, counted.
inline void ColocarImplante(Window* w, int i, int fila, const float posicion[3], const float eje[3],
                            char maxilar = 'S')
{
    RegistroImplante& r = w->implantes[i];
    r = RegistroImplante();
    std::copy(posicion, posicion + 3, r.posicion);
    std::copy(eje, eje + 3, r.eje);
    r.longitud = 10.0f;
    r.diametro = 3.75f;
    r.maxilar = maxilar;
    r.fila_catalogo = fila;
    w->glWidgetPrincipal->CargarSTLImplante(i, fila, maxilar);
    w->implante_visible[i] = true;
    w->ctd_implantes = std::max(w->ctd_implantes, i + 1);
}

inline void EscenaVistas::ColocarImplante(int i, int fila, const float posicion[3], const float eje[3], char maxilar)
{
    ::ColocarImplante(w, i, fila, posicion, eje, maxilar);
}

// Pure red pixels within `radio` of c, and their centroid.
inline int RojosCerca(const QImage& imagen, QPoint c, int radio, QPointF* centro)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    double sx = 0.0, sy = 0.0;
    for (int y = qMax(0, c.y() - radio); y <= qMin(img.height() - 1, c.y() + radio); ++y)
        for (int x = qMax(0, c.x() - radio); x <= qMin(img.width() - 1, c.x() + radio); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) < 60 && qBlue(p) < 60) {
                ++n;
                sx += x;
                sy += y;
            }
        }
    if (n && centro)
        *centro = QPointF(sx / n, sy / n);
    return n;
}

// Deletes the widgets a remover left for later deletion.
inline void BarrerBorrados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The view coordinates of a pixel of `v`, as the mouse handlers map it.
inline PosicionRaton PosicionEnVista(GLWidget* v, QPoint p)
{
    return v->MapearRatonVista(p.x(), p.y());
}

// The pixel (not rounded) of view units (vx, vy) in a view without pan.
inline QPointF PixelDeVista(GLWidget* v, float vx, float vy)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    const float X = vx * v->UnidadHorizontal() * v->escala / 120.0f, Y = vy * v->escala / 120.0f;
    return QPointF(PixelHorizontal(ancho, alto, X), PixelVertical(ancho, alto, Y));
}

// Red (an unselected implant, dimmer where lit from the side) on average in the 5 x 5 pixels
// around p.
inline bool RojoEn(const QImage& imagen, QPoint p)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    double s[3] = {0, 0, 0};
    int n = 0;
    for (int y = p.y() - 2; y <= p.y() + 2; ++y)
        for (int x = p.x() - 2; x <= p.x() + 2; ++x)
            if (img.rect().contains(x, y)) {
                const QRgb c = img.pixel(x, y);
                s[0] += qRed(c);
                s[1] += qGreen(c);
                s[2] += qBlue(c);
                ++n;
            }
    return n && s[0] / n > 60 && s[0] > 1.4 * s[1] && s[0] > 1.4 * s[2];
}

// The pixel of a point mapped by a view matrix into clip coordinates, as a view of `tamano`
// draws it (one scale for both axes).
inline QPoint PixelDeClip(const QMatrix4x4& m, const QVector3D& p, const QSize& tamano)
{
    const QVector3D c = (MatrizAspecto(tamano.width(), tamano.height()) * m).map(p);
    return QPoint(qRound((c.x() + 1.0) * 0.5 * tamano.width()), qRound((1.0 - c.y()) * 0.5 * tamano.height()));
}
