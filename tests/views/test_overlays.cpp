// The views' overlays on a loaded synthetic project: cut planes, hover frames, the arch with
// its section line and edit icon, crop limits and handles, rotation handles; what a frame
// draws is recorded through the view's sink, and the planes ask no repaint of other views.
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QtGui/qopengl.h>
#include <QtTest>
#include <cmath>

#include "espacio_proyecto.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "sumidero_prueba.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"
#include "compartida_prueba.h"

namespace {

using Espacio = EspacioProyecto;
using Primitiva = SumideroGrabado::Primitiva;
using PuntoOverlay = std::array<float, 3>;
using Rgba = std::array<float, 4>;

bool Iguales(float a, float b, float tol = 1e-5f) { return std::fabs(a - b) < tol; }

bool MismoColor(const Rgba& c, const Rgba& esperado)
{
    for (int k = 0; k < 4; ++k)
        if (!Iguales(c[k], esperado[k], 1e-4f))
            return false;
    return true;
}

bool MismoPunto(const PuntoOverlay& v, float x, float y, float z, float tol = 1e-5f)
{
    return Iguales(v[0], x, tol) && Iguales(v[1], y, tol) && Iguales(v[2], z, tol);
}

Rgba GrisSeccion(float i) { return {{0.5f * i, 0.6f * i, 0.7f * i, i}}; }
Rgba VerdeTangente(float i) { return {{0.3f * i, 0.7f * i, 0.3f * i, i}}; }
Rgba NaranjaLimite(float i, float a) { return {{i, 0.6117647f * i, 0.3215686f * i, a}}; }
const Rgba kNaranjaMarcador{{1.0f, 0.6117647f, 0.32156864f, 1.0f}};
const Rgba kMagenta{{1.0f, 0.101960786f, 0.6313726f, 1.0f}};

// The primitives of mode `modo` whose first vertex has colour `c`.
QVector<Primitiva> Con(const SumideroGrabado& s, unsigned modo, const Rgba& c)
{
    QVector<Primitiva> r;
    for (const Primitiva& p : s.primitivas)
        if (p.modo == modo && !p.colores.isEmpty() && MismoColor(p.colores.first(), c))
            r.append(p);
    return r;
}

// Whether a GL_LINES primitive holds the segment a-b (either way round).
bool TieneSegmento(const Primitiva& p, const PuntoOverlay& a, const PuntoOverlay& b, Rgba* color = nullptr)
{
    for (int i = 0; i + 1 < p.vertices.size(); i += 2) {
        const PuntoOverlay& u = p.vertices[i];
        const PuntoOverlay& v = p.vertices[i + 1];
        const bool ida = MismoPunto(u, a[0], a[1], a[2]) && MismoPunto(v, b[0], b[1], b[2]);
        const bool vuelta = MismoPunto(v, a[0], a[1], a[2]) && MismoPunto(u, b[0], b[1], b[2]);
        if (ida || vuelta) {
            if (color)
                *color = p.colores[i];
            return true;
        }
    }
    return false;
}

// What one call of an overlay drew in view v.
template <typename F>
SumideroGrabado Grabar(GLWidget* v, F dibujar)
{
    SumideroGrabado s;
    v->sumidero = &s;
    dibujar();
    v->sumidero = nullptr;
    return s;
}

// What a whole frame of view v drew.
SumideroGrabado GrabarMarco(GLWidget* v)
{
    SumideroGrabado s;
    v->sumidero = &s;
    v->grabFramebuffer();
    v->sumidero = nullptr;
    return s;
}

GLWidget* VistaArea(Window* w, int tipo)
{
    GLWidget* v = new GLWidget(tipo, w);
    v->setGeometry(0, 0, w->tamano_vista[2][0], w->tamano_vista[2][1]);
    GLWidget** destino = tipo == 1 ? &w->glWidgetAreaXY : (tipo == 2 ? &w->glWidgetAreaYZ : &w->glWidgetAreaXZ);
    *destino = v;
    v->show();
    return v;
}

// Limits with distinct values: x max, x min, y max, y min, z max (cut), z min, separation.
void FijarLimites(GLWidget* v)
{
    const float l[7] = {0.6f, -0.4f, 0.5f, -0.3f, 0.7f, -0.2f, 0.1f};
    for (int k = 0; k < 7; ++k)
        v->limites[k] = l[k];
}

QString CarpetaImagenes()
{
    return RutaCaptura(QStringLiteral("overlays/"));
}

} // namespace

class TestOverlays : public QObject
{
    Q_OBJECT

    FixtureCompartida<EspacioCargado> compartido;

private slots:
    void init() { compartido.Vigilar(); }
    void cleanup() { compartido.TrasFila(); }
    void cleanupTestCase() { compartido.Descartar(); }

    void planosCorteVistaPrincipal_data()
    {
        QTest::addColumn<bool>("resaltar_seccion");
        QTest::addColumn<bool>("resaltar_tangencial");
        QTest::addRow("ninguno") << false << false;
        QTest::addRow("seccion") << true << false;
        QTest::addRow("tangencial") << false << true;
    }

    void planosCorteVistaPrincipal()
    {
        QFETCH(bool, resaltar_seccion);
        QFETCH(bool, resaltar_tangencial);
        // The rows set every value they draw with: they share one loaded workspace.
        EspacioCargado& e = compartido.Tomar();
        QVERIFY(e.cargado);
        Window* w = e.w;
        QVERIFY(w->seccion_definida);
        GLWidget* v = w->glWidgetPrincipal;
        v->resaltar_seccion = resaltar_seccion;
        v->resaltar_tangencial = resaltar_tangencial;
        v->intensidad_overlay = 0.5f;
        v->centro_escena[0] = 0.01f;
        v->centro_escena[1] = -0.02f;
        v->centro_escena[2] = 0.03f;
        const SumideroGrabado s = Grabar(v, [v] { v->DibujarPlanosCorte(); });

        const float* c = v->centro_escena;
        const float zmin = v->caja_volumen[2], zmax = v->caja_volumen[5];
        const float* e0 = w->extremos_seccion[0];
        const float* e1 = w->extremos_seccion[1];
        const QVector<Primitiva> seccion = Con(s, GL_LINE_LOOP, GrisSeccion(0.5f));
        QCOMPARE(seccion.size(), 1);
        QCOMPARE(seccion[0].ancho_linea, resaltar_seccion ? 2.5f : 0.5f);
        QCOMPARE(seccion[0].vertices.size(), 4);
        QVERIFY(MismoPunto(seccion[0].vertices[0], e0[0] - c[0], e0[1] - c[1], zmax - c[2]));
        QVERIFY(MismoPunto(seccion[0].vertices[2], e1[0] - c[0], e1[1] - c[1], zmin - c[2]));

        // The arch is straight along x: the tangential plane runs 0.4 each way along x.
        const float sx = w->punto_seccion[0], sy = w->punto_seccion[1];
        const QVector<Primitiva> tangente = Con(s, GL_LINE_LOOP, VerdeTangente(0.5f));
        QCOMPARE(tangente.size(), 1);
        QCOMPARE(tangente[0].ancho_linea, resaltar_tangencial ? 2.5f : 0.5f);
        QVERIFY(MismoPunto(tangente[0].vertices[0], sx - 0.4f - c[0], sy - c[1], zmax - c[2], 1e-4f));
        QVERIFY(MismoPunto(tangente[0].vertices[2], sx + 0.4f - c[0], sy - c[1], zmin - c[2], 1e-4f));

        // Marker lines: the vertical through the point, the section and tangent at the cut.
        const QVector<Primitiva> marcas = Con(s, GL_LINES, kNaranjaMarcador);
        QCOMPARE(marcas.size(), 2);
        for (const Primitiva& p : marcas)
            QCOMPARE(p.ancho_linea, 0.5f);
        const float corte = v->limites[4] - c[2];
        QVERIFY(TieneSegmento(marcas[0], {{sx - c[0], sy - c[1], zmin - c[2]}}, {{sx - c[0], sy - c[1], zmax - c[2]}}));
        QVERIFY(TieneSegmento(marcas[0], {{e0[0] - c[0], e0[1] - c[1], corte}}, {{e1[0] - c[0], e1[1] - c[1], corte}}));
        QCOMPARE(marcas[1].vertices.size(), 2);
        QVERIFY(Iguales(marcas[1].vertices[0][2], corte));
    }

    void marcoVistaResaltada_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("escala");
        QTest::addRow("tangencial 100") << 7 << 100;
        QTest::addRow("tangencial 400") << 7 << 400;
        QTest::addRow("seccion 100") << 8 << 100;
        QTest::addRow("seccion 400") << 8 << 400;
        QTest::addRow("seccion 0") << 8 << 0;
    }

    void marcoVistaResaltada()
    {
        QFETCH(int, tipo);
        QFETCH(int, escala);
        // The rows set every value they draw with: they share one loaded workspace.
        EspacioCargado& e = compartido.Tomar();
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* principal = w->glWidgetPrincipal;
        GLWidget* v = tipo == 7 ? w->glWidgetTangencial : w->glWidgetSeccion;
        v->escala = escala;
        v->caja_volumen[2] = -0.6f;
        v->caja_volumen[5] = 0.6f;

        // Without the pointer over this view, no frame.
        principal->resaltar_tangencial = tipo == 8;
        principal->resaltar_seccion = tipo == 7;
        QCOMPARE(Grabar(v, [v] { v->DibujarPlanosCorte(); }).Vertices(), 0);

        principal->resaltar_tangencial = tipo == 7;
        principal->resaltar_seccion = tipo == 8;
        const SumideroGrabado s = Grabar(v, [v] { v->DibujarPlanosCorte(); });
        const float I = v->intensidad_overlay;
        const QVector<Primitiva> marco = Con(s, GL_LINE_LOOP, tipo == 7 ? VerdeTangente(I) : GrisSeccion(I));
        QCOMPARE(marco.size(), 1);
        QCOMPARE(s.primitivas.size(), 1);
        QCOMPARE(marco[0].ancho_linea, 2.5f);
        // 120/escala: 1.2 frames the box; 0.3 shrinks the frame to 0.005 inside +-0.3.
        const float vis = escala >= 1 ? 120.0f / escala : 120.0f;
        const float hw = vis >= 0.4f ? 0.4f : vis - 0.005f;
        const float arriba = vis < 0.6f ? vis - 0.005f : 0.6f;
        const float abajo = vis < 0.6f ? -vis + 0.005f : -0.6f;
        const auto& p = marco[0].vertices;
        QCOMPARE(p.size(), 4);
        QVERIFY(MismoPunto(p[0], -hw, arriba, 0.0f));
        QVERIFY(MismoPunto(p[1], hw, arriba, 0.0f));
        QVERIFY(MismoPunto(p[2], hw, abajo, 0.0f));
        QVERIFY(MismoPunto(p[3], -hw, abajo, 0.0f));
        if (escala == 400)
            QVERIFY(Iguales(hw, 0.295f) && Iguales(arriba, 0.295f));
    }

    void curvaEnVistaAxial()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* v = w->glWidgetAxial;
        QVERIFY(w->spline_valido);
        QCOMPARE(w->ctd_ptos, 3);
        const float h = v->limites[4];

        SumideroGrabado s = Grabar(v, [v] { v->DibujarCurvaPanoramica(); });
        const QVector<Primitiva> cuadros = Con(s, GL_LINE_LOOP, kMagenta);
        QCOMPARE(cuadros.size(), 3);
        QVERIFY(MismoPunto(cuadros[1].vertices[0], 0.02f, e.proyecto.y_arco - 0.02f, h));
        // The curve in steps of 0.01 from the first point to past the last one.
        QVector<Primitiva> arco = Con(s, GL_LINES, kMagenta);
        QCOMPARE(arco.size(), 1);
        const int segmentos = arco[0].vertices.size() / 2;
        QVERIFY2(segmentos >= 160 && segmentos <= 161, qPrintable(QString::number(segmentos)));
        QVERIFY(Iguales(arco[0].vertices[0][0], -0.8f));
        QVERIFY(arco[0].vertices.last()[0] >= 0.8f - 1e-4f && arco[0].vertices.last()[0] <= 0.81f + 1e-4f);
        for (const PuntoOverlay& p : arco[0].vertices)
            QVERIFY(Iguales(p[1], e.proyecto.y_arco, 1e-4f) && p[2] == h);
        // Section line and its point in marker orange; no edit icon outside polygon mode.
        QVERIFY(!Con(s, GL_LINES, kNaranjaMarcador).isEmpty());
        QCOMPARE(Con(s, GL_LINE_LOOP, kNaranjaMarcador).size(), 1);
        QVERIFY(Con(s, GL_LINE_LOOP, Rgba{{1, 1, 1, 1}}).isEmpty());

        // Without the curve: the straight segments between the points.
        w->spline_valido = false;
        s = Grabar(v, [v] { v->DibujarCurvaPanoramica(); });
        arco = Con(s, GL_LINES, kMagenta);
        QCOMPARE(arco.size(), 1);
        QCOMPARE(arco[0].vertices.size(), 4);
        QVERIFY(TieneSegmento(arco[0], {{-0.8f, e.proyecto.y_arco, h}}, {{0.0f, e.proyecto.y_arco, h}}));
        QVERIFY(TieneSegmento(arco[0], {{0.0f, e.proyecto.y_arco, h}}, {{0.8f, e.proyecto.y_arco, h}}));

        // The main view shows the points and straight segments only with Shift and Control.
        GLWidget* p = w->glWidgetPrincipal;
        w->spline_valido = true;
        QCOMPARE(Grabar(p, [p] { p->DibujarCurvaPanoramica(); }).Vertices(), 0);
        p->shift_presionado = p->control_presionado = true;
        p->centro_escena[0] = 0.1f;
        s = Grabar(p, [p] { p->DibujarCurvaPanoramica(); });
        QCOMPARE(Con(s, GL_LINE_LOOP, kMagenta).size(), 3);
        arco = Con(s, GL_LINES, kMagenta);
        QCOMPARE(arco.size(), 1);
        QCOMPARE(arco[0].vertices.size(), 4);
        QVERIFY(MismoPunto(arco[0].vertices[0], -0.9f, e.proyecto.y_arco - p->centro_escena[1],
                           p->limites[4] - p->centro_escena[2]));
    }

    void iconoDeEdicion()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* v = w->glWidgetAxial;
        w->modo_poligonal = true;
        auto icono = [v](const Rgba& c) {
            const QVector<Primitiva> p = Con(Grabar(v, [v] { v->DibujarCurvaPanoramica(); }), GL_LINE_LOOP, c);
            return p.size() == 1 && p[0].vertices.size() == 25 ? p[0].vertices[0] : PuntoOverlay{{-9, -9, -9}};
        };
        const Rgba blanco{{1, 1, 1, 1}}, cian{{0, 1, 1, 1}};
        // Anchored at (0, 0.6); its first point is 0.02 to the right, at depth 1.
        QVERIFY(MismoPunto(icono(blanco), 0.02f, 0.6f, 1.0f));
        w->cursor_sobre_punto = true;
        QVERIFY(MismoPunto(icono(cian), 0.02f, 0.6f, 1.0f));
        w->cursor_sobre_punto = false;

        // A drag: the first frame remembers the pointer, later frames follow its displacement.
        w->arrastrando_punto = true;
        w->punto_arrastre[0] = 0.1f;
        w->punto_arrastre[1] = 0.1f;
        QVERIFY(MismoPunto(icono(cian), 0.02f, 0.6f, 1.0f));
        w->punto_arrastre[0] = 0.3f;
        w->punto_arrastre[1] = 0.2f;
        QVERIFY(MismoPunto(icono(cian), 0.22f, 0.7f, 1.0f));
        // A frame without a drag forgets the start; the next drag starts over.
        w->arrastrando_punto = false;
        QVERIFY(MismoPunto(icono(blanco), 0.02f, 0.6f, 1.0f));
        w->arrastrando_punto = true;
        w->punto_arrastre[0] = 0.5f;
        QVERIFY(MismoPunto(icono(cian), 0.02f, 0.6f, 1.0f));

        // No section: neither the section line nor the icon.
        w->seccion_definida = false;
        const SumideroGrabado s = Grabar(v, [v] { v->DibujarCurvaPanoramica(); });
        QVERIFY(Con(s, GL_LINES, kNaranjaMarcador).isEmpty());
        QVERIFY(Con(s, GL_LINE_LOOP, cian).isEmpty());
    }

    void limitesVistaXY()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        w->es_protesis = false;   // the patient series is framed
        GLWidget* v = VistaArea(w, 1);
        QVERIFY(v->InicializarVista());
        FijarLimites(v);
        v->intensidad_overlay = 0.8f;
        const float xmax = 0.6f, xmin = -0.4f, ymax = 0.5f, ymin = -0.3f;

        SumideroGrabado s = Grabar(v, [v] { v->DibujarLimites(false); });
        QCOMPARE(s.primitivas.size(), 1);
        const Primitiva& p = s.primitivas[0];
        QCOMPARE(p.modo, unsigned(GL_LINES));
        QCOMPARE(p.vertices.size(), 4 * 3 * 2);   // four lines of three stretches, no handles
        Rgba c;
        QVERIFY(TieneSegmento(p, {{-1, ymax, 1}}, {{xmin, ymax, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 0.5f)));
        QVERIFY(TieneSegmento(p, {{xmin, ymax, 1}}, {{xmax, ymax, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 1.0f)));
        QVERIFY(TieneSegmento(p, {{xmax, ymin, 1}}, {{1, ymin, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 0.5f)));
        QVERIFY(TieneSegmento(p, {{xmin, ymin, 1}}, {{xmin, ymax, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 1.0f)));
        QVERIFY(TieneSegmento(p, {{xmax, ymax, 1}}, {{xmax, 1, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 0.5f)));

        // Handles at the middle of the inner stretches: the arm along the dragged axis.
        s = Grabar(v, [v] { v->DibujarLimites(true); });
        QCOMPARE(s.primitivas[0].vertices.size(), 4 * 3 * 2 + 4 * 12);
        const float xc = 0.5f * (xmin + xmax), yc = 0.5f * (ymin + ymax);
        QVERIFY(TieneSegmento(s.primitivas[0], {{xc, ymax, 1}}, {{xc, ymax + 0.1f, 1}}, &c));
        QVERIFY(MismoColor(c, NaranjaLimite(0.8f, 1.0f)));
        QVERIFY(TieneSegmento(s.primitivas[0], {{xc, ymin, 1}}, {{xc, ymin - 0.1f, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{xmax, yc, 1}}, {{xmax + 0.1f, yc, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{xmin, yc, 1}}, {{xmin - 0.1f, yc, 1}}));
    }

    void separacionYManijasDelMarco_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("es_protesis");
        for (int tipo : {1, 2, 3})
            for (bool p : {false, true})
                QTest::addRow("vista %d%s", tipo, p ? " complemento" : "") << tipo << p;
    }

    // A whole frame of an area-of-interest view: its limits, cube and rotation handles, and
    // no separation line nor rotation handles while the complement is framed.
    void separacionYManijasDelMarco()
    {
        QFETCH(int, tipo);
        QFETCH(bool, es_protesis);
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        w->es_protesis = false;   // the views load the patient series
        GLWidget* xy = VistaArea(w, 1);
        QVERIFY(xy->InicializarVista());
        GLWidget* v = tipo == 1 ? xy : VistaArea(w, tipo);
        if (tipo != 1)
            QVERIFY(v->InicializarVista());
        FijarLimites(v);
        w->es_protesis = es_protesis;
        const SumideroGrabado s = GrabarMarco(v);

        // The separation line is red, at -sep; in view 2 with its handle at y = 0.9.
        bool rojo = false;
        for (const Primitiva& p : s.primitivas)
            for (const Rgba& c : p.colores)
                rojo = rojo || (c[0] == 1.0f && c[1] == 0.0f && c[2] == 0.0f);
        QCOMPARE(rojo, !es_protesis && tipo != 1);
        if (tipo == 2 && !es_protesis)
            QVERIFY(TieneSegmento(Con(s, GL_LINES, Rgba{{1, 0, 0, 0.5f}}).value(0), {{-1, 0.9f, -0.1f}},
                                  {{-1, 0.9f, -0.1f + 0.1f}}));

        // The cube: three primitives in cube white.
        QCOMPARE(Con(s, GL_LINE_LOOP, Rgba{{1, 1, 1, 0.5f}}).size(), 2);

        // Rotation handles: the quarter arc and two triangles at the view's corner.
        const QVector<Primitiva> triangulos = Con(s, GL_LINE_LOOP, NaranjaLimite(v->intensidad_overlay, 1.0f));
        if (es_protesis) {
            QVERIFY(triangulos.isEmpty());
            return;
        }
        QCOMPARE(triangulos.size(), 2);
        const PuntoOverlay esperado[3] = {{{1.06f, 1.0f, 0.0f}}, {{0.0f, 1.06f, -1.0f}}, {{1.06f, 0.0f, -1.0f}}};
        const PuntoOverlay& t = esperado[tipo - 1];
        QVERIFY(MismoPunto(triangulos[0].vertices[0], t[0], t[1], t[2]));
        QCOMPARE(triangulos[0].vertices.size(), 3);
        bool arco = false;
        for (const Primitiva& p : Con(s, GL_LINES, NaranjaLimite(v->intensidad_overlay, 1.0f)))
            arco = arco || p.vertices.size() == 2 * 157;
        QVERIFY(arco);
    }

    void limitesPanoramicaTangencialSeccion()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* pan = w->glWidgetPanoramica;
        FijarLimites(pan);
        w->glWidgetPrincipal->modo_semi_texturas = 0;
        SumideroGrabado s = Grabar(pan, [pan] { pan->DibujarLimites(false); });
        QCOMPARE(s.primitivas.size(), 1);
        // Cut line and section position with their small handles, whatever `manijas` says.
        const float x = pan->PosicionPanoramicaDelCorte();
        QVERIFY(TieneSegmento(s.primitivas[0], {{-1, 0.7f, 1}}, {{1, 0.7f, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{0, 0.7f, 1}}, {{0, 0.75f, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{x, -1, 1}}, {{x, 1, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{x, -0.5f, 1}}, {{x + 0.05f, -0.5f, 1}}));
        QCOMPARE(s.primitivas[0].vertices.size(), 4 + 24);
        // The separation line only in the semi-texture modes.
        w->glWidgetPrincipal->modo_semi_texturas = 2;
        s = Grabar(pan, [pan] { pan->DibujarLimites(false); });
        QVERIFY(TieneSegmento(s.primitivas[0], {{-1, 0.1f, 1}}, {{1, 0.1f, 1}}));
        QVERIFY(TieneSegmento(s.primitivas[0], {{-0.5f, 0.1f, 1}}, {{-0.5f, 0.15f, 1}}));

        for (GLWidget* v : {w->glWidgetTangencial, w->glWidgetSeccion}) {
            FijarLimites(v);
            const float z = v == w->glWidgetTangencial ? w->semilargo_seccion[1] + 0.1f : 0.1f;
            s = Grabar(v, [v] { v->DibujarLimites(false); });
            QCOMPARE(s.Vertices(), 4);
            QVERIFY(TieneSegmento(s.primitivas[0], {{-1, 0.7f, z}}, {{1, 0.7f, z}}));
            QVERIFY(TieneSegmento(s.primitivas[0], {{0, v->caja_volumen[5], z}}, {{0, v->caja_volumen[2], z}}));
        }
    }

    // With the pointer resting over the cross-section view, the main and cross-section views
    // paint a few frames and then stop.
    void resalteSinRepintadoContinuo()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* principal = w->glWidgetPrincipal;
        GLWidget* seccion = w->glWidgetSeccion;
        QVERIFY(principal->isVisible() && seccion->isVisible());
        QSignalSpy marcos_principal(principal, &QOpenGLWidget::frameSwapped);
        QSignalSpy marcos_seccion(seccion, &QOpenGLWidget::frameSwapped);
        ContadorPintadas pintadas[2];
        principal->installEventFilter(&pintadas[0]);
        seccion->installEventFilter(&pintadas[1]);
        principal->resaltar_seccion = true;
        principal->update();
        seccion->update();
        // Both repaint and then come to rest: a round of the event loop paints neither. A plane
        // drawing that asked the other view to repaint would keep both painting round after
        // round. A loaded machine may take seconds over a first frame.
        QTRY_VERIFY_WITH_TIMEOUT(marcos_principal.count() >= 1 && marcos_seccion.count() >= 1, 60000);
        QVERIFY2(Asentar({&pintadas[0], &pintadas[1]}),
                 qPrintable(QStringLiteral("%1 and %2 paints").arg(pintadas[0].n).arg(pintadas[1].n)));
        // At rest, what is pending brings no frame.
        marcos_principal.clear();
        marcos_seccion.clear();
        QVERIFY(ColaAtendida());
        QVERIFY2(marcos_principal.isEmpty() && marcos_seccion.isEmpty(),
                 qPrintable(QStringLiteral("%1 and %2 frames").arg(marcos_principal.count()).arg(marcos_seccion.count())));
    }

    // Pictures of the area-of-interest views and of the axial view with its arch.
    void imagenes()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        w->es_protesis = false;
        const QString carpeta = CarpetaImagenes();
        for (int tipo : {1, 2, 3}) {
            GLWidget* v = tipo == 1 ? VistaArea(w, 1) : VistaArea(w, tipo);
            QVERIFY(v->InicializarVista());
            FijarLimites(v);
            const QImage imagen = v->grabFramebuffer();
            QVERIFY(imagen.save(carpeta + QStringLiteral("area_%1.png").arg(tipo)));
        }
        GLWidget* axial = w->glWidgetAxial;
        w->modo_poligonal = true;
        const QImage imagen = axial->grabFramebuffer();
        QVERIFY(imagen.save(carpeta + QStringLiteral("axial.png")));
        // The arch's magenta shows in the picture.
        int magenta = 0;
        const QImage rgb = imagen.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                magenta += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 100;
            }
        QVERIFY2(magenta > 50, qPrintable(QString::number(magenta)));
        GLWidget* principal = w->glWidgetPrincipal;
        principal->resaltar_seccion = true;
        QVERIFY(principal->grabFramebuffer().save(carpeta + QStringLiteral("principal.png")));
    }
};

DV_QTEST_MAIN_GL(TestOverlays)

#include "test_overlays.moc"
