#pragma once
// The benchmarks' full plan on the jaw phantom: 19 implants with their abutments and sleeves,
// 7 pins with sleeves and two nerves of 19 marks.
#include <cmath>
#include <cstdlib>

#include "shell/window.h"
#include "views/glwidget.h"

// A point of a horseshoe arch in view units, t in -1..1.
inline void PuntoArco(float t, float z, float p[3])
{
    p[0] = 0.7f * t;
    p[1] = -0.35f + 0.55f * t * t;
    p[2] = z;
}

// The plan: implants and pins along the arch, both nerves along its inside.
inline void Planificar(Window* w, GLWidget* v)
{
    w->ctd_implantes = 0;
    for (int i = 0; i < 19; ++i) {
        RegistroImplante& r = w->implantes[i];
        r = RegistroImplante();
        PuntoArco(-0.95f + 1.9f * float(i) / 18.0f, 0.1f, r.posicion);
        const float inclinacion = 0.2f * std::sin(float(i));
        r.eje[0] = std::sin(inclinacion);
        r.eje[1] = 0.0f;
        r.eje[2] = std::cos(inclinacion);
        const int fila = i % 20;
        r.fila_catalogo = fila;
        r.diametro = float(std::atof(w->tabla_implantes[fila].diametro));
        r.longitud = float(std::atof(w->tabla_implantes[fila].longitud));
        r.maxilar = 'I';
        r.buje = i % 3;
        r.pilar = i % 3;
        r.angulo_pilar = 30.0f * float(i);
        r.tiene_pilar = 1;
        r.pilar_visible = 1;
        v->CargarSTLImplante(i, fila, 'I');
        w->implante_visible[i] = true;
        w->ctd_implantes = i + 1;
    }
    for (int i = 0; i < 7; ++i) {
        RegistroClip& r = w->clips[i];
        r = RegistroClip();
        PuntoArco(-0.9f + 1.8f * float(i) / 6.0f, 0.25f, r.posicion);
        r.posicion[1] -= 0.12f;
        r.eje[2] = 1.0f;
        r.diametro = 2.0f;
        r.longitud = 15.0f;
        r.maxilar = 'I';
        v->CargarSTLClip(i, 0);
        w->ctd_clips = i + 1;
    }
    for (int n = 0; n < 2; ++n) {
        for (int k = 0; k < 19; ++k) {
            const float t = (n == 0 ? -1.0f : 1.0f) * (0.2f + 0.7f * float(k) / 18.0f);
            PuntoArco(t, -0.15f, v->marcas_nervio[n][k]);
            v->marcas_nervio[n][k][1] += 0.08f;
        }
        v->ctd_marcas_nervio[n] = 19;
    }
    w->ver_accesorios = true;
    w->implante_seleccionado = 1;
    w->indice_implante = 4;
    w->implante_resaltado = 7;
}

