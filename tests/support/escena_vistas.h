#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QtTest>
#include <algorithm>

#include "espacio_proyecto.h"
#include "tools/coordenadas_raton.h"
#include "views/glwidget.h"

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

    bool cargado = false;
};

// Deletes the widgets a remover left for later deletion.
inline void BarrerBorrados()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The view coordinates of a pixel of `v`, as the mouse handlers map it.
inline PosicionRaton PosicionEnVista(GLWidget* v, QPoint p)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    return MapearRaton(v->tipo_vista, ancho, alto, v->centro_pan, v->escala, p.x(), p.y());
}

// The pixel (not rounded) of view units (vx, vy) in a view without pan.
inline QPointF PixelDeVista(GLWidget* v, float vx, float vy)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    const float X = vx * v->escala / 120.0f, Y = vy * v->escala / 120.0f;
    return QPointF((X + 1.0f) * ancho / 2.0f, alto - (Y + 1.0f) * alto / 2.0f);
}
