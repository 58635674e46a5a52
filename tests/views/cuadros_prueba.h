#pragma once
// Frame timing of a view for the benchmarks: an update painted by the event loop and
// finished with glFinish, after a few unmeasured frames. ContadorPintadas and Asentar come
// from esperas_prueba.h.

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <chrono>
#include <vector>

#include "esperas_prueba.h"
#include "fantoma_mandibula.h"
#include "views/glwidget.h"

// Mean milliseconds of one finished frame over `cuadros` frames, after three unmeasured;
// negative when a frame did not paint.
inline double TiempoCuadro(GLWidget* v, int cuadros)
{
    auto cuadro = [v]() {
        v->update();
        QCoreApplication::processEvents();
        v->makeCurrent();
        v->context()->functions()->glFinish();
        v->doneCurrent();
    };
    for (int i = 0; i < 3; ++i)
        cuadro();
    ContadorPintadas contador;
    v->installEventFilter(&contador);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < cuadros; ++i)
        cuadro();
    const double ms = MilisegundosDesde(t0) / cuadros;
    v->removeEventFilter(&contador);
    return contador.n == cuadros ? ms : -1.0;
}

// Pixels of the frame that are not black.
inline int PixelesDibujados(GLWidget* v)
{
    const QImage img = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += qGray(fila[x]) > 8;
    }
    return n;
}
