#pragma once

// Fixtures of the guide tests: a guide mesh put in place as the builders leave it, and the
// pixels that differ between two grabs.
#include <QImage>
#include <QtTest>

#include <cstdlib>
#include <vector>

#include "guide/suavizado.h"
#include "guide/triangulador.h"
#include "shell/window.h"
#include "views/glwidget.h"

// The project's guide volume with a solid block (columns 14..25, rows 10..21, slices 8..15),
// triangulated and smoothed as the guide builders leave it.
inline void ColocarCubo(Window* w)
{
    const int s = w->ctd_rodajas_p, r = w->ctd_filas_p, c = w->ctd_columnas_p;
    std::vector<uint8_t> vol(size_t(s) * r * c, 0);
    for (int k = 8; k < 16; ++k)
        for (int j = 10; j < 22; ++j)
            for (int i = 14; i < 26; ++i)
                vol[(size_t(k) * r + j) * c + i] = 200;
    LimpiarCapasExteriores(vol.data(), s, r, c);
    std::vector<uint8_t> codigos(vol.size());
    const int voxeles = MarcarVoxelesSuperficie(codigos.data(), vol.data(), 100, 255, 100, s, r, c);
    int semilla[3][3];
    float normal[3];
    uint8_t orientacion = 0;
    const int punto[3] = {20, 16, 12};
    QVERIFY(BuscarTrianguloSemilla(semilla, normal, orientacion, codigos.data(), s, r, c, punto));
    Triangulador& t = w->este_triangular;
    t.ctd_ptos_reconstruidos = voxeles;
    int aristas = 0;
    QCOMPARE(t.Triangular(w->ctd_triangulos, aristas, semilla, normal, orientacion, codigos.data(), s, r, c), 1);
    QVERIFY(w->ctd_triangulos > 100);

    GLWidget* p = w->glWidgetPrincipal;
    p->LiberarTablaSuavizado();
    p->tabla_suavizado = static_cast<NodoSuavizado*>(std::malloc(size_t(voxeles) * sizeof(NodoSuavizado)));
    QByteArray aviso;
    QCOMPARE(ArmarTablaSuavizado(codigos.data(), s, r, c, p->tabla_suavizado, voxeles, &p->ctd_ptos_suavizado,
                                 &aviso),
             ResultadoSuavizado::Armada);
    QVERIFY(p->ctd_ptos_suavizado > 0);
    w->guia_creada = true;
}

// Pixels of two grabs of the same size that differ by more than 24 in some channel.
inline int PixelesDistintos(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            n += qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24;
        }
    return n;
}
