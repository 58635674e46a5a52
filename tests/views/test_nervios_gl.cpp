// The nerves in the views of a loaded synthetic project: the tube in the main view and, cut by
// its slab, in the tangential view drawn for real, the panoramic band and the main view's
// vertices through a recording sink, the mark label on the cross-section, and the guide mask's
// points there.
#include <QDir>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "escena_vistas.h"
#include "sumidero_prueba.h"
#include "views/glwidget.h"
#include "tools/coordenadas_raton.h"
#include "views/matrices_vista.h"
#include "views/nervio_vista.h"
#include "capturas_prueba.h"

namespace {

// Pure red pixels (the tube's base colour), with their centroid.
struct Rojos {
    int cuenta = 0;
    double x = 0.0, y = 0.0;
};

Rojos ContarRojos(const QImage& imagen)
{
    Rojos r;
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60) {
                ++r.cuenta;
                r.x += x;
                r.y += y;
            }
        }
    if (r.cuenta) {
        r.x /= r.cuenta;
        r.y /= r.cuenta;
    }
    return r;
}

QPointF Pixel(const QMatrix4x4& m, const QVector3D& p, const QSize& tamano)
{
    // As the view draws: both axes at one scale.
    const QVector4D c = MatrizAspecto(tamano.width(), tamano.height()) * m * QVector4D(p, 1.0f);
    return QPointF((c.x() / c.w() + 1.0) * 0.5 * tamano.width(), (1.0 - c.y() / c.w()) * 0.5 * tamano.height());
}

void PonerMarcas(GLWidget* v, int nervio, const std::vector<QVector3D>& marcas)
{
    v->ctd_marcas_nervio[nervio] = int(marcas.size());
    for (size_t i = 0; i < marcas.size(); ++i)
        for (int k = 0; k < 3; ++k)
            v->marcas_nervio[nervio][i][k] = marcas[i][k];
}

} // namespace

class TestNerviosGL : public QObject
{
    Q_OBJECT

private slots:
    // A two-mark nerve shows red in the main view, around its projected middle; one mark
    // shows nothing.
    void nervioEnLaPrincipal()
    {
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* principal = w->glWidgetPrincipal;
        principal->ver_protesis = false;
        principal->transparencia_paciente = 9;   // the volume pass left out: the tube alone
        QCOMPARE(ContarRojos(principal->grabFramebuffer()).cuenta, 0);

        const float* c = e.proyecto.caja_centro;
        const QVector3D a(c[0] - 0.3f, c[1], c[2]), b(c[0] + 0.3f, c[1] + 0.1f, c[2] + 0.05f);
        PonerMarcas(principal, 0, {a});
        QCOMPARE(ContarRojos(principal->grabFramebuffer()).cuenta, 0);

        PonerMarcas(principal, 0, {a, b});
        const QImage imagen = principal->grabFramebuffer();
        imagen.save(RutaCaptura(QStringLiteral("nervios/principal_nervio.png")));
        const Rojos r = ContarRojos(imagen);
        QVERIFY2(r.cuenta > 50, qPrintable(QString::number(r.cuenta)));
        const float* ce = principal->centro_escena;
        const QVector3D medio = (a + b) * 0.5f - QVector3D(ce[0], ce[1], ce[2]);
        const QPointF esperado = Pixel(principal->matriz, medio, imagen.size());
        QVERIFY2(std::hypot(r.x - esperado.x(), r.y - esperado.y()) < 6.0,
                 qPrintable(QStringLiteral("centroid (%1, %2), expected (%3, %4)")
                                .arg(r.x).arg(r.y).arg(esperado.x()).arg(esperado.y())));

        // The right nerve is blue: no red from it.
        PonerMarcas(principal, 0, {});
        PonerMarcas(principal, 1, {a, b});
        QCOMPARE(ContarRojos(principal->grabFramebuffer()).cuenta, 0);
    }

    // The tangential view draws the nerve the cross-section's marks trace where it runs
    // through its slab (2.5 mm either side of the section point, across the arch), cut by it:
    // a nerve along the arch d mm off the point shows red when the slab holds part of it.
    void nervioEnLaTangencial_data()
    {
        QTest::addColumn<float>("mm");
        QTest::addColumn<bool>("visible");
        QTest::newRow("through the point") << 0.0f << true;
        QTest::newRow("2 mm lingual") << 2.0f << true;
        QTest::newRow("2 mm buccal") << -2.0f << true;
        QTest::newRow("6 mm off") << 6.0f << false;
        QTest::newRow("6 mm off, the other side") << -6.0f << false;
    }
    void nervioEnLaTangencial()
    {
        QFETCH(float, mm);
        QFETCH(bool, visible);
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* t = w->glWidgetTangencial;
        w->semilargo_panoramica = 2.5f * w->escala_mm;
        QCOMPARE(ContarRojos(t->grabFramebuffer()).cuenta, 0);
        // The arch runs along x: the nerve runs along it at the height of the box centre, d mm
        // across from the section point.
        const float y = w->punto_seccion[1] + mm * w->escala_mm;
        const float z = e.proyecto.caja_centro[2];
        PonerMarcas(w->glWidgetSeccion, 0, {{-0.6f, y, z}, {0.6f, y, z}});
        const QImage imagen = t->grabFramebuffer();
        GuardarCaptura(imagen, QStringLiteral("nervios/tangencial_%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        const Rojos r = ContarRojos(imagen);
        QVERIFY2((r.cuenta > 50) == visible, qPrintable(QString::number(r.cuenta)));
        // At its height.
        if (visible)
            QVERIFY2(std::fabs(r.y - PixelDeVista(t, 0.0f, z).y()) < 4.0, qPrintable(QString::number(r.y)));
    }

    // The main view sends the rings and the joint less its scene centre; the panoramic view
    // sends each ring at its arc position and leaves out rings past the arch.
    void verticesPorVista()
    {
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        const float y = e.proyecto.y_arco;
        // The arch runs from x = -0.8 to 0.8 at y; the last mark lies past its end.
        const std::vector<QVector3D> marcas = {{-0.4f, y, 0.1f}, {0.4f, y + 0.02f, 0.0f}, {0.9f, y, 0.1f}};
        float m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                m[i][k] = marcas[i][k];
        const std::vector<AnilloNervio> anillos = AnillosNervio(m, 3, EstiloNervio());

        GLWidget* principal = w->glWidgetPrincipal;
        PonerMarcas(principal, 0, marcas);
        SumideroGrabado grabado;
        principal->sumidero = &grabado;
        principal->DibujarNervio(0);
        principal->sumidero = nullptr;
        // Segment 0: 100 rings; segment 1: its joint, then 100 rings.
        QCOMPARE(grabado.primitivas.size(), 201);
        QCOMPARE(grabado.primitivas[100].vertices.size(), 3200);
        QCOMPARE(grabado.primitivas[0].vertices.size(), 32);
        const float* ce = principal->centro_escena;
        for (int r : {0, 57, 150}) {
            const int prim = r < 100 ? r : r + 1;
            const auto& v = grabado.primitivas[prim].vertices[5];
            for (int k = 0; k < 3; ++k)
                QVERIFY(std::fabs(v[k] - (anillos[r].centro[k] + anillos[r].desplazamientos[5][k] - ce[k])) < 1e-6f);
            QCOMPARE(grabado.primitivas[prim].modo, unsigned(GL_LINE_LOOP));
        }

        GLWidget* panoramica = w->glWidgetPanoramica;
        PonerMarcas(panoramica, 0, marcas);
        grabado.primitivas.clear();
        panoramica->sumidero = &grabado;
        panoramica->DibujarNervio(0);
        panoramica->sumidero = nullptr;
        // Segment 1 runs from x = 0.4 to 0.9: its rings past x = 0.8 project nowhere.
        QVERIFY2(grabado.primitivas.size() > 170 && grabado.primitivas.size() < 200,
                 qPrintable(QString::number(grabado.primitivas.size())));
        const float* caja = panoramica->caja_volumen;
        // The first ring sits at arc position 0.4 of 1.6, its height the mark's plus the offset.
        const auto& v = grabado.primitivas[0].vertices[3];
        QVERIFY(std::fabs(v[0] - (caja[0] + (caja[3] - caja[0]) * 0.25f)) < 1e-5f);
        QVERIFY(std::fabs(v[1] - (0.1f + anillos[0].desplazamientos[3][2])) < 1e-6f);
        QVERIFY(std::fabs(v[2] - (caja[4] - caja[1]) * 0.25f) < 1e-5f);
        for (const auto& p : grabado.primitivas)
            for (const auto& q : p.vertices)
                QVERIFY(q[0] >= caja[0] - 1e-5f && q[0] <= caja[3] + 1e-5f);

        // No arch: no band.
        w->ctd_ptos = 1;
        grabado.primitivas.clear();
        panoramica->sumidero = &grabado;
        panoramica->DibujarNervio(0);
        panoramica->sumidero = nullptr;
        QVERIFY(grabado.primitivas.isEmpty());
    }

    // The cross-section's label: the 0-based index of the mark lying on the section, at the
    // mark's pixel; hidden once no mark lies there or the nerve has none.
    void etiquetaDelCruce()
    {
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* seccion = w->glWidgetSeccion;
        const int nervio = w->punto_seccion[0] > 0.0f ? 0 : 1;
        const float sx = w->punto_seccion[0], sy = w->punto_seccion[1];
        // The section stands across the straight arch: along y through S.
        const std::vector<QVector3D> marcas = {{sx + 0.3f, sy + 0.1f, 0.0f}, {sx + 0.2f, sy, 0.05f},
                                               {sx, sy + 0.1f, 0.15f}, {sx - 0.3f, sy, 0.0f}};
        PonerMarcas(seccion, nervio, marcas);
        seccion->grabFramebuffer();
        QLabel* etiqueta = w->etiqueta_cruce;
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->parentWidget(), static_cast<QWidget*>(seccion));
        QVERIFY(etiqueta->isVisible());
        QCOMPARE(etiqueta->text(), QStringLiteral("2"));
        // 0.1 towards end 0 (positive y), negated when S lies right of the middle.
        const float h = sx > 0.0f ? -0.1f : 0.1f;
        float ancho = 0.0f, alto = 0.0f;
        seccion->TamanoVista(&ancho, &alto);
        const double z = seccion->escala / 120.0;
        const double u = PixelesPorUnidad(ancho, alto);
        const int x = int(ancho * 0.5 + u * z * h) - 2 + int(-u * seccion->centro_pan[0]);
        const int y = int(alto * 0.5 - u * z * 0.15f) - 7 + int(u * seccion->centro_pan[1]);
        QCOMPARE(etiqueta->pos(), QPoint(x, y));
        QCOMPARE(etiqueta->frameStyle(), 0);
        QVERIFY(etiqueta->autoFillBackground());

        // The mark moves off the section: hidden, the same label kept.
        seccion->marcas_nervio[nervio][2][0] += 0.01f;
        seccion->grabFramebuffer();
        QVERIFY(!etiqueta->isVisible());
        QCOMPARE(w->etiqueta_cruce, etiqueta);
        seccion->marcas_nervio[nervio][2][0] -= 0.01f;
        seccion->grabFramebuffer();
        QVERIFY(etiqueta->isVisible());
        seccion->ctd_marcas_nervio[nervio] = 0;
        seccion->grabFramebuffer();
        QVERIFY(!etiqueta->isVisible());
    }

    // The guide masks on the cross-section: the points of the mask under the section, red for
    // the first mask and blue for the second, at depth 0.1; nothing without a mask.
    void mascaraEnLaSeccion()
    {
        EspacioProyecto e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* seccion = w->glWidgetSeccion;
        const VolumenPrueba& v = e.proyecto.volumen;
        w->ctd_columnas_p = v.columnas;
        w->ctd_filas_p = v.filas;
        w->ctd_rodajas_p = v.rodajas;
        // The mask is the bright box of the volume.
        std::vector<unsigned char> mascara(size_t(v.columnas) * v.filas * v.rodajas, 0);
        for (int r = v.caja[4]; r < v.caja[5]; ++r)
            for (int f = v.caja[2]; f < v.caja[3]; ++f)
                for (int c = v.caja[0]; c < v.caja[1]; ++c)
                    mascara[(size_t(r) * v.filas + f) * v.columnas + c] = 1;
        seccion->intensidad_overlay = 0.8f;
        SumideroGrabado grabado;
        seccion->sumidero = &grabado;
        seccion->DibujarMascaraEnSeccion(nullptr, 1);
        QVERIFY(grabado.primitivas.isEmpty());
        seccion->DibujarMascaraEnSeccion(mascara.data(), 1);
        seccion->DibujarMascaraEnSeccion(mascara.data(), 2);
        seccion->sumidero = nullptr;
        QCOMPARE(grabado.primitivas.size(), 2);
        const float rojo[4] = {0.8f, 0, 0, 0.8f}, azul[4] = {0, 0, 0.8f, 0.8f};
        for (int i = 0; i < 2; ++i) {
            const auto& p = grabado.primitivas[i];
            QCOMPARE(p.modo, unsigned(GL_POINTS));
            QVERIFY(p.vertices.size() > 10 && p.vertices.size() <= 2000);
            for (int k = 0; k < 4; ++k)
                QCOMPARE(p.colores[0][k], (i == 0 ? rojo : azul)[k]);
            // The box's slices in height; across, the box's rows about the arch point.
            const float* caja = seccion->caja_volumen;
            for (const auto& q : p.vertices) {
                QCOMPARE(q[2], 0.1f);
                QVERIFY(q[1] >= caja[2] && q[1] <= caja[5]);
            }
        }

        // Drawn for real once the guide comes from the limits in coupling mode 2: the first
        // mask shows red points over the section.
        seccion->intensidad_overlay = 1.0f;
        GLWidget* principal = w->glWidgetPrincipal;
        principal->ver_protesis = false;
        QCOMPARE(ContarRojos(seccion->grabFramebuffer()).cuenta, 0);
        principal->e1 = static_cast<unsigned char*>(std::malloc(mascara.size()));
        std::copy(mascara.begin(), mascara.end(), principal->e1);
        w->guia_desde_limites = true;
        w->guia_creada = true;
        w->ver_guia = false;
        w->modo_acople = 2;
        const QImage imagen = seccion->grabFramebuffer();
        imagen.save(RutaCaptura(QStringLiteral("nervios/seccion_mascara.png")));
        const int rojos = ContarRojos(imagen).cuenta;
        std::free(principal->e1);
        principal->e1 = nullptr;
        QVERIFY2(rojos > 10, qPrintable(QString::number(rojos)));
    }
};

DV_QTEST_MAIN_GL(TestNerviosGL)
#include "test_nervios_gl.moc"
