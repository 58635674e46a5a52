// Placed implants and pins drawn for real (Mesa's software renderer) on the synthetic project:
// the selection colours, an implant pointing down, the axial cut, the label digits, the
// objects the tangential and cross-section slabs cut, the implant-centred mode and the
// clearance display.
#include <QApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "escena_vistas.h"
#include "shell/console.h"
#include "sumidero_prueba.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/objetos_vista.h"
#include "capturas_prueba.h"

namespace {

constexpr float kEscalaMm = 0.04f;   // volume units per mm: a 10 mm implant is 0.4 units long
constexpr int kFila = 6;             // catalogue row 3.75 x 10

QString CarpetaImagenes()
{
    return RutaCaptura(QStringLiteral("objetos/"));
}

// The project loaded, its model table rebuilt at the test's scale, the implant and pin
// catalogues read.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        principal = w->glWidgetPrincipal;
        SoloObjetos(kEscalaMm);
    }

    void Implante(int i, const float posicion[3], const float eje[3], char maxilar = 'S')
    {
        ColocarImplante(i, kFila, posicion, eje, maxilar);
    }

    GLWidget* principal = nullptr;
};

QPointF Pixel(const QMatrix4x4& m, const QVector3D& p, const QSize& tamano)
{
    // As the view draws: both axes at one scale.
    const QVector4D c = MatrizAspecto(tamano.width(), tamano.height()) * m * QVector4D(p, 1.0f);
    return QPointF((c.x() / c.w() + 1.0) * 0.5 * tamano.width(), (1.0 - c.y() / c.w()) * 0.5 * tamano.height());
}

// Mean colour of the 5 x 5 pixels around a point.
QColor Muestra(const QImage& imagen, QPointF p)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    double s[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(p.y()) - 2; y <= int(p.y()) + 2; ++y)
        for (int x = int(p.x()) - 2; x <= int(p.x()) + 2; ++x)
            if (img.rect().contains(x, y)) {
                const QRgb c = img.pixel(x, y);
                s[0] += qRed(c);
                s[1] += qGreen(c);
                s[2] += qBlue(c);
                ++n;
            }
    return n ? QColor(int(s[0] / n), int(s[1] / n), int(s[2] / n)) : QColor(Qt::black);
}

QString Texto(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

bool Rojo(const QColor& c)
{
    return c.red() > 60 && c.red() > 1.6 * c.green() && c.red() > 1.6 * c.blue();
}
bool Verde(const QColor& c)
{
    return c.green() > 60 && c.green() > 1.6 * c.red() && c.green() > 1.6 * c.blue();
}
bool Naranja(const QColor& c)
{
    return c.red() > 60 && c.red() >= c.green() && c.green() > 0.55 * c.red() && c.red() > 1.6 * c.blue();
}
bool Negro(const QColor& c)
{
    return c.red() < 10 && c.green() < 10 && c.blue() < 10;
}
// No implant colour there (the overlays may still draw their faint lines).
bool SinImplante(const QColor& c)
{
    return !Rojo(c) && !Verde(c) && !Naranja(c);
}

// One frame of `v` drawn by hand: the frame's fixed state, then `dibujar`, read back.
QImage DibujoDirecto(GLWidget* v, const std::function<void()>& dibujar)
{
    v->grabFramebuffer();   // the view's matrix of this kind
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    v->makeCurrent();
    QOpenGLFunctions* f = v->context()->functions();
    f->glViewport(0, 0, int(ancho), int(alto));
    v->programa_shader->bind();
    v->EstadoFijoMarco();
    dibujar();
    f->glFinish();
    QImage img(int(ancho), int(alto), QImage::Format_RGBA8888);
    f->glReadPixels(0, 0, int(ancho), int(alto), GL_RGBA, GL_UNSIGNED_BYTE, img.bits());
    v->programa_shader->release();
    v->doneCurrent();
    return img.mirrored();
}

// What `dibujar` emits into a recording sink, in the view's context.
void Grabar(GLWidget* v, SumideroGrabado* s, const std::function<void()>& dibujar)
{
    v->makeCurrent();
    v->programa_shader->bind();
    v->sumidero = s;
    dibujar();
    v->sumidero = nullptr;
    v->programa_shader->release();
    v->doneCurrent();
}

} // namespace

class TestObjetosGL : public QObject
{
    Q_OBJECT

private slots:
    void coloresDeSeleccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        const float* c = e.proyecto.caja_centro;
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        e.Implante(0, c, eje);
        QVERIFY(ModeloUtilizable(w->implantes[0].modelo_stl, w->ctd_stls));

        auto color = [&](const char* nombre) {
            const QImage img = v->grabFramebuffer();
            img.save(CarpetaImagenes() + QLatin1String(nombre) + QStringLiteral(".png"));
            return Muestra(img, Pixel(v->matriz, QVector3D(c[0], c[1], c[2]), img.size()));
        };
        const QColor rojo = color("principal_rojo");
        QVERIFY2(Rojo(rojo), qPrintable(Texto(rojo)));
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        const QColor verde = color("principal_verde");
        QVERIFY2(Verde(verde), qPrintable(Texto(verde)));
        w->implante_seleccionado = 0;
        w->implante_resaltado = 0;
        const QColor naranja = color("principal_naranja");
        QVERIFY2(Naranja(naranja), qPrintable(Texto(naranja)));

        // A model index outside the table: nothing drawn, nothing read.
        w->implante_resaltado = -1;
        w->implantes[0].modelo_stl = w->ctd_stls;
        const QColor nada = color("principal_sin_modelo");
        QVERIFY2(SinImplante(nada), qPrintable(Texto(nada)));
    }

    void ejeHaciaAbajo_data()
    {
        QTest::addColumn<QVector3D>("eje");
        QTest::newRow("-z") << QVector3D(0, 0, -1);
        QTest::newRow("tilted") << QVector3D(0.5f, 0.0f, 0.866025f);
    }
    void ejeHaciaAbajo()
    {
        QFETCH(QVector3D, eje);
        Escena e;
        QVERIFY(e.cargado);
        GLWidget* v = e.principal;
        const float* c = e.proyecto.caja_centro;
        const float ej[3] = {eje.x(), eje.y(), eje.z()};
        e.Implante(0, c, ej, 'I');
        const QImage img = v->grabFramebuffer();
        img.save(CarpetaImagenes() + QStringLiteral("principal_eje_%1.png").arg(QTest::currentDataTag()));
        // The body shows at its centre and 0.3 of its length along the axis.
        for (float t : {0.0f, 0.3f, -0.3f}) {
            const QVector3D p = QVector3D(c[0], c[1], c[2]) + t * 10.0f * kEscalaMm * eje;
            const QColor m = Muestra(img, Pixel(v->matriz, p, img.size()));
            QVERIFY2(Rojo(m), qPrintable(QStringLiteral("at %1: %2").arg(t).arg(Texto(m))));
        }
    }

    void corteAxial()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* axial = w->glWidgetAxial;
        const float* c = e.proyecto.caja_centro;
        const QVector3D eje = QVector3D(0.8f, 0.0f, 0.6f);
        const float ej[3] = {eje.x(), eje.y(), eje.z()};
        e.Implante(0, c, ej);
        const QVector3D centro(c[0], c[1], c[2]);
        // Beside the axis line, which is drawn whole, and clear of the underside of the upper
        // half, which lies below the cut and stays.
        const QVector3D lado(0.0f, 0.05f, 0.0f);
        const QVector3D alto = centro + 0.375f * 10.0f * kEscalaMm * eje + lado;
        const QVector3D bajo = centro - 0.375f * 10.0f * kEscalaMm * eje + lado;
        auto cuadro = [&](float corte, const char* nombre) {
            axial->limites[4] = corte;
            const QImage img = DibujoDirecto(axial, [&]() {
                glColor4f(0.0f, 1.0f, 0.0f, 1.0f);   // what the frame left: its material green
                axial->FijarModo(3);
                axial->DibujarImplante(0);
            });
            img.save(CarpetaImagenes() + QLatin1String(nombre));
            return img;
        };
        const QImage entero = cuadro(1.0f, "axial_entero.png");
        const QImage cortado = cuadro(c[2] - axial->centro_escena[2], "axial_cortado.png");
        const QColor e_alto = Muestra(entero, Pixel(axial->matriz, alto, entero.size()));
        const QColor e_bajo = Muestra(entero, Pixel(axial->matriz, bajo, entero.size()));
        const QColor c_alto = Muestra(cortado, Pixel(axial->matriz, alto, cortado.size()));
        const QColor c_bajo = Muestra(cortado, Pixel(axial->matriz, bajo, cortado.size()));
        // The implant takes its own (red) material, and the cut hides its upper part.
        QVERIFY2(Rojo(e_alto) && Rojo(e_bajo), qPrintable(Texto(e_alto) + Texto(e_bajo)));
        QVERIFY2(Negro(c_alto), qPrintable(Texto(c_alto)));
        QVERIFY2(Rojo(c_bajo), qPrintable(Texto(c_bajo)));
    }

    void rotulo()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        const float bueno[3][3] = {{0.1f, 0.0f, 0.2f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
        auto vertices = [&](const char* texto) {
            SumideroGrabado s;
            Grabar(v, &s, [&]() { v->DibujarNumero(texto); });
            return s.Vertices();
        };
        std::copy(&bueno[0][0], &bueno[0][0] + 9, &w->marco_rotulo[0][0]);
        const int uno = vertices("1");
        QVERIFY(uno > 2);
        QCOMPARE(QVector3D(w->normal_rotulo[0], w->normal_rotulo[1], w->normal_rotulo[2]), QVector3D(0, 0, -1));
        // Characters other than digits have no glyph.
        QCOMPARE(vertices("1a:"), uno);
        QCOMPARE(vertices("/"), 0);
        // Three coincident points: nothing drawn, the frame stays finite.
        std::fill(&w->marco_rotulo[0][0], &w->marco_rotulo[0][0] + 9, 0.0f);
        std::fill(w->normal_rotulo, w->normal_rotulo + 3, 0.0f);
        QCOMPARE(vertices("0123"), 0);
        for (float x : {w->marco_rotulo[2][0], w->marco_rotulo[2][1], w->marco_rotulo[2][2], w->normal_rotulo[0],
                        w->normal_rotulo[1], w->normal_rotulo[2]})
            QVERIFY(std::isfinite(x));
    }

    // A 3.75 mm implant d mm off the view's plane (along the arch for the cross-section, across
    // it for the tangential view), with the views' 2.5 mm slab: drawn at its place, over the
    // image, whenever its body reaches the slab (d within 1.875 + 2.5 mm, either side), and not
    // at all beyond.
    void objetosEnLaLosa_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("mm");
        QTest::addColumn<bool>("visible");
        for (int tipo : {VISTA_SECCION, VISTA_TANGENCIAL}) {
            const QByteArray vista = tipo == VISTA_SECCION ? "cross-section" : "tangential";
            for (float mm : {0.0f, 1.15f, -1.15f, 2.3f, -2.3f, 3.9f})
                QTest::newRow(vista + ", " + QByteArray::number(mm) + " mm") << tipo << mm << true;
            for (float mm : {4.85f, -4.85f, 8.0f})
                QTest::newRow(vista + ", " + QByteArray::number(mm) + " mm") << tipo << mm << false;
        }
    }
    void objetosEnLaLosa()
    {
        QFETCH(int, tipo);
        QFETCH(float, mm);
        QFETCH(bool, visible);
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = tipo == VISTA_SECCION ? w->glWidgetSeccion : w->glWidgetTangencial;
        w->semilargo_panoramica = 2.5f * kEscalaMm;
        w->ver_accesorios = false;
        // The arch runs along x: the cross-section's plane is x = punto_seccion.x, the
        // tangential one y = punto_seccion.y.
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        const float d = mm * kEscalaMm;
        const float z = e.proyecto.caja_centro[2];
        const float p[3] = {w->punto_seccion[0] + (tipo == VISTA_SECCION ? d : 0.0f),
                            w->punto_seccion[1] + (tipo == VISTA_SECCION ? 0.0f : d), z};
        e.Implante(0, p, eje);
        const QImage img = v->grabFramebuffer();
        GuardarCaptura(img, QStringLiteral("objetos/losa_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        // Its place: the section point across, its height up.
        const QPoint centro = PixelDeVista(v, 0.0f, z).toPoint();
        const QColor c = Muestra(img, centro);
        QVERIFY2(Rojo(c) == visible, qPrintable(Texto(c)));
        // Nothing of it anywhere else either when it lies beyond the slab.
        if (!visible)
            QCOMPARE(RojosCerca(img, centro, 60, nullptr), 0);
    }

    void centradoYBoton()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        e.Implante(0, e.proyecto.caja_centro, eje);
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        w->implantes[0].inclinacion[0] = 10.0f;
        const QMatrix4x4 antes = v->matriz;
        // Without the 3D bar there is no button to change.
        v->DesconectarControlesP0();
        v->VisualizarCentradoEnImplante();
        QCOMPARE(v->centrado_en_implante, 1.0f);
        QCOMPARE(QVector3D(v->centro_escena[0], v->centro_escena[1], v->centro_escena[2]),
                 QVector3D(e.proyecto.caja_centro[0], e.proyecto.caja_centro[1], e.proyecto.caja_centro[2]));
        QVERIFY(v->matriz != antes);
        v->grabFramebuffer().save(CarpetaImagenes() + QStringLiteral("principal_centrado.png"));
        v->VisualizarCentradoEnImplante();
        QCOMPARE(v->centrado_en_implante, 0.0f);
        QCOMPARE(v->matriz, antes);
        QCOMPARE(QVector3D(v->centro_escena[0], v->centro_escena[1], v->centro_escena[2]), QVector3D());

        // With the bar, its button follows the mode.
        v->CrearBarra3D(0);
        QPushButton* boton = v->boton3d_centrar;
        QVERIFY(boton);
        const qint64 apagado = boton->icon().cacheKey();
        v->VisualizarCentradoEnImplante();
        const qint64 prendido = boton->icon().cacheKey();
        QVERIFY(prendido != apagado);
        v->VisualizarCentradoEnImplante();
        QVERIFY(boton->icon().cacheKey() != prendido);

        // No implant selected: the message, nothing else.
        w->implante_seleccionado = 0;
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        v->VisualizarCentradoEnImplante();
        QTRY_COMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.first(), w->textos[256].simplified());
        QCOMPARE(v->centrado_en_implante, 0.0f);
        QCOMPARE(v->matriz, antes);
    }

    void bujesCercanos()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        const float* c = e.proyecto.caja_centro;
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        e.Implante(0, c, eje);
        const float otro[3] = {c[0] + 0.3f, c[1], c[2]};
        e.Implante(1, otro, eje);
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        w->ver_distancias = true;
        w->consola_activa = true;
        w->ver_accesorios = false;
        QVERIFY(w->consola_distancias);
        int llamadas[CTD_MEDIDAS] = {};
        v->medir_distancia = [&](int medida, float(*a)[3], float(*b)[3], float* d) {
            ++llamadas[medida];
            for (int j = 0; j < TamanoMedida(medida); ++j)
                d[j] = 1000000.0f;
            if (medida == MEDIDA_BUJE_BUJES) {
                d[1] = 2.0f * w->escala_mm;
                for (int k = 0; k < 3; ++k) {
                    a[1][k] = c[k];
                    b[1][k] = otro[k];
                }
            }
        };
        // The sleeve of the upper-jaw implant lies (0.5 longitud + 7.215) mm below its centre.
        const QVector3D buje(c[0], c[1], c[2] - (5.0f + 7.215f) * kEscalaMm);
        const QImage antes = v->grabFramebuffer();
        QVERIFY(w->ver_accesorios);
        QCOMPARE(llamadas[MEDIDA_BUJE_BUJES], 1);
        QCOMPARE(llamadas[MEDIDA_CLIP_IMPLANTES], 0);
        const QString linea =
            FormatoTexto(w->textos[274], {2.0, 2.0}) + QLatin1Char('\n');
        QCOMPARE(w->consola_distancias->toPlainText(), linea);
        QVERIFY(linea.contains(QLatin1String("2.00")));
        const QImage despues = v->grabFramebuffer();
        despues.save(CarpetaImagenes() + QStringLiteral("principal_bujes.png"));
        const QColor m = Muestra(despues, Pixel(v->matriz, buje, despues.size()));
        QVERIFY2(Verde(m), qPrintable(Texto(m)));   // the selected implant's sleeve
        Q_UNUSED(antes);

        // The same warnings again: the console is not rewritten.
        const int revision = w->consola_distancias->document()->revision();
        v->grabFramebuffer();
        QCOMPARE(w->consola_distancias->document()->revision(), revision);
        // The warnings gone: the console empties.
        v->medir_distancia = [](int medida, float(*)[3], float(*)[3], float* d) {
            for (int j = 0; j < TamanoMedida(medida); ++j)
                d[j] = 1000000.0f;
        };
        v->grabFramebuffer();
        QCOMPARE(w->consola_distancias->toPlainText(), QString());
    }
};

DV_QTEST_MAIN_GL(TestObjetosGL)
#include "test_objetos_gl.moc"
