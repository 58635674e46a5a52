#pragma once
// A coupling-mode-1 project for the guide builder: a prosthesis volume of its own beside the
// loose project, the coupling files and the view settings the build reads.

#include <QtTest>

#include <algorithm>
#include <cstdint>

#include "escena_vistas.h"
#include "projects/formatos_marcas.h"
#include "views/glwidget.h"

namespace {

constexpr int kLado = 40;       // the prosthesis volume: 40 rows, columns and slices
constexpr int kUmbral = 120;

enum class Protesis { Bloque, BajoUmbral, DosBloques };

// The prosthesis: a slab of grey 180 (slices 8..20, rows and columns 4..35); below the
// threshold the same slab in grey 100; or two small blocks at the low slices, far apart in
// columns, so that neither a far seed's window nor the mean column meets a surface voxel.
inline void EscribirProtesis(const QString& carpeta, Protesis p)
{
    VolumenPrueba v;
    v.filas = v.columnas = v.rodajas = kLado;
    v.generador = [p](uint8_t* vox) {
        auto en = [vox](int s, int f, int c) -> uint8_t& { return vox[(size_t(s) * kLado + f) * kLado + c]; };
        if (p == Protesis::DosBloques) {
            for (int s = 3; s <= 8; ++s)
                for (int f = 17; f <= 22; ++f)
                    for (int c : {3, 4, 5, 6, 7, 8, 31, 32, 33, 34, 35, 36})
                        en(s, f, c) = 200;
            return;
        }
        for (int s = 8; s <= 20; ++s)
            for (int f = 4; f <= 35; ++f)
                for (int c = 4; c <= 35; ++c)
                    en(s, f, c) = p == Protesis::Bloque ? 180 : 100;
    };
    QVERIFY(EscribirVolumenPrueba(carpeta + QStringLiteral("protesis"), v));
}

// Writes the prosthesis `p`, the identity coupling in "trt.txt" (pivots 0.1, 0.2, 0.3) and in
// "trt_1.txt" (its first three numbers the seed), and sets the mode-1 view: threshold kUmbral,
// the prosthesis shown, 0.3 mm voxels. Returns the view coupling written to "trt.txt".
inline TransformacionAcople PrepararModo1(EscenaVistas& e, Protesis p, const float semilla[3])
{
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    EscribirProtesis(e.proyecto.carpeta, p);
    const float rotacion[3] = {0, 0, 0};
    TransformacionAcople vista;
    for (int k = 0; k < 3; ++k)
        vista.punto_a[k] = vista.punto_b[k] = 0.1f * (k + 1);
    e.Escribir(QStringLiteral("trt.txt"), EscribirTransformacion(vista, rotacion));
    TransformacionAcople voxeles;
    std::copy(semilla, semilla + 3, voxeles.punto_a);
    std::copy(semilla, semilla + 3, voxeles.punto_b);
    e.Escribir(QStringLiteral("trt_1.txt"), EscribirTransformacion(voxeles, rotacion));
    principal->umbral = kUmbral;
    principal->ver_protesis = true;
    w->modo_acople = 1;
    // The complement loaded, framed and coupled: a guide is only current on a coupling.
    for (int i : {4, 5, 6, 7})
        w->pasos[i] = true;
    w->escala_mm = (2.0f / (kLado - 1)) / 0.3f;
    return vista;
}

} // namespace
