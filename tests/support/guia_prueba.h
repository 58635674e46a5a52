#pragma once

// Fixtures of the guide tests: a guide mesh put in place as the builders leave it, and the
// pixels that differ between two grabs.
#include <QImage>
#include <QRect>
#include <QVector3D>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "guide/superficie_guia.h"
#include "stl_prueba.h"
#include "shell/window.h"
#include "tools/modelos_stl.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"

// The project's guide volume with a solid block (columns 14..25, rows 10..21, slices 8..15),
// its surface built as the guide builders leave it. With `canales`, the block has a square
// channel through it along each axis (4 voxels across, at its middle), as a drilled guide has.
inline void ColocarCubo(Window* w, bool canales = false)
{
    const int s = w->ctd_rodajas_p, r = w->ctd_filas_p, c = w->ctd_columnas_p;
    std::vector<uint8_t> vol(size_t(s) * r * c, 0);
    auto en_canal = [](int v, int desde) { return v >= desde && v < desde + 4; };
    for (int k = 8; k < 16; ++k)
        for (int j = 10; j < 22; ++j)
            for (int i = 14; i < 26; ++i) {
                const bool x = en_canal(i, 18), y = en_canal(j, 14), z = en_canal(k, 10);
                if (canales && ((x && y) || (y && z) || (x && z)))
                    continue;
                vol[(size_t(k) * r + j) * c + i] = 200;
            }
    EntradaSuperficieGuia e;
    e.volumen = vol.data();
    e.rodajas = s;
    e.filas = r;
    e.columnas = c;
    e.umbral = 100;
    ResultadoSuperficieGuia resultado;
    QCOMPARE(ConstruirSuperficieGuia(e, resultado), FalloSuperficieGuia::Ninguno);
    QVERIFY(resultado.chequeo.Valida());
    w->ColocarSuperficieGuia(std::move(resultado.malla));
    QVERIFY(w->ctd_triangulos > 100);
    w->guia_creada = true;
    w->GuiaAlDia();
}

// Two pixels that differ by more than 24 in some channel.
inline bool PixelDistinto(QRgb p, QRgb q)
{
    return qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24;
}

// Pixels of two grabs of the same size that differ as PixelDistinto tells.
inline int PixelesDistintos(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            n += PixelDistinto(x.pixel(i, j), y.pixel(i, j));
    return n;
}

// The rectangle of the pixels that differ between two grabs (as PixelesDistintos counts them);
// empty when none do.
inline QRect CajaPixelesDistintos(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    QRect caja;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            if (PixelDistinto(x.pixel(i, j), y.pixel(i, j)))
                caja |= QRect(i, j, 1, 1);
    return caja;
}

// Where the guide surface falls in a view's grab of size `tamano`: the rectangle of its
// vertices taken to the world (PuntoSuperficieAMundo) and through the view's matrix.
inline QRect CajaSuperficieEnVista(const Window* w, GLWidget* v, const QSize& tamano)
{
    const MarcoVoxelMundo marco = v->MarcoMundo();
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& p : w->superficie_guia.vertices) {
        float mundo[3];
        PuntoSuperficieAMundo(marco, p.data(), w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, mundo);
        const QVector3D d = v->matriz.map(QVector3D(mundo[0], mundo[1], mundo[2]));
        const double x = (d.x() + 1.0) / 2.0 * tamano.width(), y = (1.0 - d.y()) / 2.0 * tamano.height();
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    if (x0 > x1)
        return {};
    return QRect(QPoint(int(std::floor(x0)), int(std::floor(y0))), QPoint(int(std::ceil(x1)), int(std::ceil(y1))));
}

// The guide drawn where its surface falls and at its size: the changed pixels inside the
// surface's projected rectangle (give or take `margen` pixels), spanning most of it.
inline void VerificarGuiaDibujada(const Window* w, GLWidget* v, const QImage& sin_guia, const QImage& con_guia,
                                  int margen = 3)
{
    const QRect cambiada = CajaPixelesDistintos(sin_guia, con_guia);
    const QRect esperada = CajaSuperficieEnVista(w, v, con_guia.size()) & con_guia.rect();
    const QString figuras = QStringLiteral("changed %1,%2 %3x%4; surface %5,%6 %7x%8")
                                .arg(cambiada.x()).arg(cambiada.y()).arg(cambiada.width()).arg(cambiada.height())
                                .arg(esperada.x()).arg(esperada.y()).arg(esperada.width()).arg(esperada.height());
    QVERIFY2(!cambiada.isEmpty() && !esperada.isEmpty(), qPrintable(figuras));
    QVERIFY2(esperada.adjusted(-margen, -margen, margen, margen).contains(cambiada), qPrintable(figuras));
    QVERIFY2(cambiada.width() >= esperada.width() * 3 / 4 && cambiada.height() >= esperada.height() * 3 / 4,
             qPrintable(figuras));
}
