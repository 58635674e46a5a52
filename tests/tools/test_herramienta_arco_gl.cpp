// The arch and nerve tool on the loaded workspace: building and editing the arch from axial
// pixel positions, the polygon button's image wherever the axial bar sits, the nerve switches
// with their messages and the cross-section view swapped in and out, a nerve mark drawn at the
// pixel where it was placed and sent to the main and panoramic views, and the timer's and the
// wheel's steps of the section, and the arch step's button following the edit mode.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <functional>

#include "../views/fantoma_mandibula.h"
#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "shell/pitido.h"
#include "tools/coordenadas_raton.h"
#include "tools/efectos_arco_vista.h"
#include "tools/herramienta_arco.h"
#include "views/glwidget.h"
#include "views/objetos_vista.h"

namespace {

// Pixels of the image brighter than grey `umbral`.
int PixelesClaros(const QImage& img, int umbral)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) > umbral;
    return n;
}

// The synthetic project: a straight arch at y_arco, the section at x_seccion.
using Escena = EscenaVistas;

// The tool's operation at a pixel of the view, as the mouse handlers call it.
int Operar(GLWidget* v, int op, QPoint p)
{
    const PosicionRaton r = PosicionEnVista(v, p);
    return v->EditarArcoYNervios(op, 0, 0, r.x, r.y);
}

QPoint Fraccion(GLWidget* v, double fx, double fy)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    return QPoint(int(fx * ancho), int(fy * alto));
}

bool MismaImagen(const QIcon& icono, const QPixmap& esperada)
{
    return !esperada.isNull() &&
           icono.pixmap(esperada.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
               esperada.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The view's own effects, with the insert menu answered "after the last mark".
struct EfectosAgregar : EfectosArcoVista
{
    using EfectosArcoVista::EfectosArcoVista;
    int MenuInsertarMarca(int s[2]) override
    {
        s[0] = s[1] = -1;
        return 2;
    }
};

} // namespace

class TestHerramientaArcoGL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Requests are recorded without ringing the bell.
        FijarOyentePitido([](const PedidoPitido&) {});
    }

    void botonPoligonal()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* axial = w->glWidgetAxial;
        const int P = int(ElementoBarra::Poligonal);
        QVERIFY(axial->boton_poligonal);
        QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        QVERIFY(w->modo_poligonal);
        QVERIFY(MismaImagen(axial->boton_poligonal->icon(), axial->imagenes_barra[P][1]));
        QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        QVERIFY(!w->modo_poligonal);
        QVERIFY(MismaImagen(axial->boton_poligonal->icon(), axial->imagenes_barra[P][0]));

        // With the axial view in the main area the main view carries the button.
        axial->P2Cambio();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GLWidget* principal = w->glWidgetPrincipal;
        QVERIFY(principal->boton_poligonal);
        QTest::mouseClick(principal->boton_poligonal, Qt::LeftButton);
        QVERIFY(w->modo_poligonal);
        QVERIFY(MismaImagen(principal->boton_poligonal->icon(), principal->imagenes_barra[P][1]));
        // The switch of the arch step reaches the same button.
        w->MarcarArcoPanoramico();
        QVERIFY(!w->modo_poligonal);
        QVERIFY(MismaImagen(principal->boton_poligonal->icon(), principal->imagenes_barra[P][0]));
    }

    // The arch step's button (lit icon and checked state) and the axial bar's polygon button
    // show the edit mode after every way it turns on or off, in one workspace step by step.
    void botonesSiguenLaEdicion()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        const int P = int(ElementoBarra::Poligonal);
        auto nervio_izquierdo = [w] {
            RespondedorMensajes r;
            r.responder(1);
            w->CambiobotNervio_Izq();
        };
        const struct {
            const char* caso;
            std::function<void()> accion;
            bool editando;
        } pasos[] = {
            {"proyecto abierto", [] {}, false},
            {"boton del paso", [w] { QTest::mouseClick(w->boton_paso1, Qt::LeftButton); }, true},
            {"arco terminado con el boton del paso", [w] { QTest::mouseClick(w->boton_paso1, Qt::LeftButton); }, false},
            {"boton de la barra axial", [w] { QTest::mouseClick(w->glWidgetAxial->boton_poligonal, Qt::LeftButton); }, true},
            {"el trazado del nervio lo apaga", nervio_izquierdo, false},
            {"nervio apagado", nervio_izquierdo, false},
            {"boton del paso otra vez", [w] { QTest::mouseClick(w->boton_paso1, Qt::LeftButton); }, true},
            {"vistas intercambiadas", [w] { w->glWidgetAxial->P2Cambio(); BarrerBorrados(); }, false},
            {"boton de la barra en la principal",
             [w] { QTest::mouseClick(w->glWidgetPrincipal->boton_poligonal, Qt::LeftButton); }, true},
            {"vistas de vuelta", [w] { w->glWidgetPrincipal->P2Cambio(); BarrerBorrados(); }, false},
            {"encendido para el proyecto nuevo", [w] { w->MarcarArcoPanoramico(); }, true},
            {"proyecto nuevo", [w] { w->glWidgetPrincipal->ReiniciarPoligonal(); }, false},
            {"encendido para reabrir", [w] { w->MarcarArcoPanoramico(); }, true},
            {"proyecto reabierto", [w] { QVERIFY(w->ActualizarEstadoProyecto()); }, false},
            {"encendido para cerrar", [w] { w->MarcarArcoPanoramico(); }, true},
            {"proyecto cerrado", [w] { w->LiberarProyecto(); }, false},
        };
        int n = 0;
        for (const auto& p : pasos) {
            p.accion();
            if (n++ < 2)   // the step toolbar, off and on
                GuardarCaptura(w->grab(QRect(0, 0, 420, 160)).toImage(), QStringLiteral("boton_arco_%1").arg(n));
            QVERIFY2(w->modo_poligonal == p.editando, p.caso);
            QVERIFY2(w->icono_paso1->isHidden() == !p.editando, p.caso);
            QVERIFY2(w->boton_paso1->isChecked() == p.editando, p.caso);
            const int indice = w->posicion_vista[2];
            GLWidget* portadora = indice >= 0 && indice < 5 ? w->vistas[indice] : nullptr;
            QVERIFY2(portadora && portadora->boton_poligonal, p.caso);
            QVERIFY2(MismaImagen(portadora->boton_poligonal->icon(), portadora->imagenes_barra[P][p.editando ? 1 : 0]),
                     p.caso);
        }
        QVERIFY(!w->boton_paso1->isEnabled());
    }

    void arcoDesdeLaVistaAxial()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* axial = w->glWidgetAxial;
        axial->ReiniciarPoligonal();
        w->pasos[0] = false;
        w->ProyectoModificado(false);
        axial->Poligonal();

        // Three clicks left to right build the arch; the first one sets the arch step.
        const QPoint clics[3] = {Fraccion(axial, 0.5, 0.45), Fraccion(axial, 0.25, 0.55), Fraccion(axial, 0.75, 0.55)};
        QCOMPARE(Operar(axial, 1, clics[0]), 1);
        QVERIFY(w->pasos[0]);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(!w->seccion_definida);
        QCOMPARE(Operar(axial, 1, clics[1]), 1);
        QVERIFY(w->seccion_definida);
        QCOMPARE(Operar(axial, 1, clics[2]), 1);
        QCOMPARE(w->ctd_ptos, 3);
        QVERIFY(w->spline_valido);
        const int orden[3] = {1, 0, 2};
        for (int i = 0; i < 3; ++i) {
            const PosicionRaton r = PosicionEnVista(axial, clics[orden[i]]);
            QCOMPARE(w->poligonal[i][0], r.x);
            QCOMPARE(w->poligonal[i][1], r.y);
        }
        // The section: the first two points' midpoint, put on the curve, at the starting
        // half-length; the panoramic's slab 2.5 mm each way (within the wheel's range).
        QVERIFY(std::fabs(w->punto_seccion[0] - 0.5f * (w->poligonal[0][0] + w->poligonal[1][0])) < 1e-6);
        QCOMPARE(w->semilargo_seccion[0], SEMILARGO_INICIAL);
        QCOMPARE(w->semilargo_panoramica, SemilargoInicial(w->escala_mm));

        // A point 2 pixels beside one but out of its pick box beeps.
        const int antes = CantidadPitidos();
        QCOMPARE(Operar(axial, 1, clics[2] + QPoint(2, -40)), 0);
        QCOMPARE(CantidadPitidos(), antes + 1);
        QCOMPARE(UltimoPitido().frecuencia_hz, 880);
        QCOMPARE(UltimoPitido().duracion_ms, 200);
        QCOMPARE(w->ctd_ptos, 3);

        // Pick the last point, drag it 20 pixels right, end the drag.
        QCOMPARE(Operar(axial, 1, clics[2] + QPoint(1, 1)), 1);
        QCOMPARE(w->punto_seleccionado, 2);
        const QPoint destino = clics[2] + QPoint(20, 0);
        QCOMPARE(Operar(axial, 2, destino), 1);
        QCOMPARE(Operar(axial, 3, destino), 1);
        QCOMPARE(w->punto_seleccionado, -1);
        QCOMPARE(w->poligonal[2][0], PosicionEnVista(axial, destino).x);

        // Delete them all again: the step is cleared, the section dropped.
        for (const QPoint& p : {clics[1], clics[0], destino})
            QCOMPARE(Operar(axial, 4, p), 1);
        QCOMPARE(w->ctd_ptos, 0);
        QVERIFY(!w->pasos[0]);
        QVERIFY(!w->seccion_definida);
        QVERIFY(w->modo_poligonal);
    }

    // A new arch on a jaw framed as on a clinical CT (100 mm across, a bone arch 6 mm thick with
    // teeth 5 mm wide on it): its section, and so the panoramic's slab, spans a few millimetres,
    // and the panoramic shows the teeth, which the 15 mm half-length of before drowned in tissue.
    void panoramicaDeUnArcoNuevo()
    {
        const int columnas = 120, filas = 100, rodajas = 60;
        EspacioProyecto e(VolumenMandibula(columnas, filas, rodajas));
        QVERIFY(MostrarMandibulaClinica(e, columnas));
        Window* w = e.w;
        QVERIFY(std::fabs(w->escala_mm - 0.02f) < 1e-4f);

        // The arch through the phantom's teeth, clicked in the axial view.
        GLWidget* axial = w->glWidgetAxial;
        w->glWidgetPrincipal->ReiniciarPoligonal();
        axial->Poligonal();
        QVERIFY(w->modo_poligonal);
        const float cx = 0.5f * columnas, semiancho = 0.38f * columnas, y0 = 0.25f * filas, y1 = 0.8f * filas;
        const float a = (y1 - y0) / (semiancho * semiancho);
        for (int i = 0; i < 7; ++i) {
            const float x = cx - 0.85f * semiancho + 1.7f * semiancho * float(i) / 6.0f;
            const float voxel[3] = {x, y0 + a * (x - cx) * (x - cx), 0.5f * rodajas};
            float punto[3];
            PuntoVista(e.proyecto.volumen, voxel, punto);
            axial->EditarArcoYNervios(OP_ARCO_PRESION, 0, 0, punto[0], punto[1]);
        }
        QCOMPARE(w->ctd_ptos, 7);
        QVERIFY(w->seccion_definida);
        QVERIFY(std::fabs(w->semilargo_panoramica - 0.05f) < 1e-6f);
        // The section line, the cross-section's objects and the limits-mode guide's band keep
        // the starting half-length: an implant 5 mm off the arch along the line is in the
        // cross-section, and a ridge 5 mm either side of the arch is within the guide's band.
        QCOMPARE(w->semilargo_seccion[0], SEMILARGO_INICIAL);
        QCOMPARE(w->semilargo_seccion[1], SEMILARGO_INICIAL);
        {
            float m = 0.0f, n = 0.0f;
            w->glWidgetSeccion->ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
            for (int lado : {0, 1}) {
                const float dx = w->extremos_seccion[lado][0] - w->punto_seccion[0];
                const float dy = w->extremos_seccion[lado][1] - w->punto_seccion[1];
                const float k = 5.0f * w->escala_mm / std::hypot(dx, dy);
                const float implante[3] = {w->punto_seccion[0] + k * dx, w->punto_seccion[1] + k * dy, 0.0f};
                QVERIFY(EnVistaSeccion(implante, w->extremos_seccion, w->punto_seccion, m, n));
            }
            const float largo_mm = std::hypot(w->extremos_seccion[0][0] - w->extremos_seccion[1][0],
                                              w->extremos_seccion[0][1] - w->extremos_seccion[1][1]) /
                                   w->escala_mm;
            qInfo("section line %.1f mm long", double(largo_mm));
            QVERIFY(largo_mm > 20.0f);
        }

        GLWidget* panoramica = w->glWidgetPanoramica;
        const QImage imagen = panoramica->grabFramebuffer();
        GuardarCaptura(imagen, QStringLiteral("panoramica_arco_nuevo"));
        const int claros = PixelesClaros(imagen, 200);
        // The same arch with the slab of before.
        w->semilargo_panoramica = 0.3f;
        panoramica->CalcularLineaSeccion();
        panoramica->update();
        const int claros_antes = PixelesClaros(panoramica->grabFramebuffer(), 200);
        qInfo("bright panoramic pixels: %d at 2.5 mm, %d at 15 mm", claros, claros_antes);
        QVERIFY2(claros > 400, qPrintable(QString::number(claros)));
    }

    void interruptoresDeNervio()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* seccion = w->glWidgetSeccion;
        GLWidget* const cuatro[4] = {seccion, w->glWidgetAxial, w->glWidgetPrincipal, w->glWidgetPanoramica};
        auto izq = [&](bool v) {
            for (GLWidget* g : cuatro)
                if (g->nervio_izq_activo != v || g->nervio_der_activo == v)
                    return false;
            return true;
        };

        // Busy: nothing at all.
        w->ocupado = true;
        w->CambiobotNervio_Izq();
        QVERIFY(!seccion->nervio_izq_activo);
        w->ocupado = false;

        // Left on, with polygon editing on: editing ends, the section view takes the main area.
        w->glWidgetAxial->Poligonal();
        w->ProyectoModificado(false);
        {
            RespondedorMensajes r;
            r.responder(1);
            w->CambiobotNervio_Izq();
            QCOMPARE(r.textos, QStringList{w->textos[211].simplified()});
            QCOMPARE(r.titulos, QStringList{w->textos[210].simplified()});
        }
        for (GLWidget* g : cuatro)
            QVERIFY(g->nervio_izq_activo && !g->nervio_der_activo);
        QVERIFY(!w->modo_poligonal);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(seccion->en_area_principal);
        QVERIFY(!w->glWidgetPrincipal->en_area_principal);

        // Right on while left is traced: two messages, only the right one on, still swapped in.
        {
            RespondedorMensajes r;
            r.responder(1, 2);
            w->CambiobotNervio_Der();
            QCOMPARE(r.textos, (QStringList{w->textos[92].simplified(), w->textos[94].simplified()}));
        }
        QVERIFY(izq(false));
        QVERIFY(seccion->en_area_principal);

        // Right off: its message and the section view back in its place.
        {
            RespondedorMensajes r;
            r.responder(1);
            w->CambiobotNervio_Der();
            QCOMPARE(r.textos, QStringList{w->textos[90].simplified()});
        }
        for (GLWidget* g : cuatro)
            QVERIFY(!g->nervio_izq_activo && !g->nervio_der_activo);
        QVERIFY(!seccion->en_area_principal);
        QVERIFY(w->glWidgetPrincipal->en_area_principal);
    }

    void marcaDibujadaDondeSeColoco()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* seccion = w->glWidgetSeccion;
        {
            RespondedorMensajes r;
            r.responder(1);
            w->CambiobotNervio_Izq();
        }
        QVERIFY(seccion->en_area_principal);
        QVERIFY(w->punto_seccion[0] > 0.0f);

        // A point on the section line, off its centre, at some height.
        const QPoint pixel = Fraccion(seccion, 0.58, 0.4);
        QPointF centro;
        QCOMPARE(RojosCerca(seccion->grabFramebuffer(), pixel, 14, nullptr), 0);
        const PosicionRaton r = PosicionEnVista(seccion, pixel);
        EstadoArco estado = seccion->EstadoHerramientaArco();
        EfectosAgregar efectos(seccion);
        QVERIFY(EditarArco(estado, efectos, 1, true, 0, r.x, r.y));
        QCOMPARE(seccion->ctd_marcas_nervio[0], 1);
        QVERIFY(w->pasos[1]);

        // Its circle around that pixel, none on the mirrored side.
        const QImage imagen = seccion->grabFramebuffer();
        const int rojos = RojosCerca(imagen, pixel, 14, &centro);
        const QPoint espejo(2 * Fraccion(seccion, 0.5, 0.0).x() - pixel.x(), pixel.y());
        QCOMPARE(RojosCerca(imagen, espejo, 14, nullptr), 0);
        QVERIFY2(rojos > 10, qPrintable(QString::number(rojos)));
        QVERIFY2(std::hypot(centro.x() - pixel.x(), centro.y() - pixel.y()) < 2.0,
                 qPrintable(QStringLiteral("%1, %2 for %3, %4").arg(centro.x()).arg(centro.y()).arg(pixel.x()).arg(pixel.y())));

        // The main and panoramic views received the nerve.
        for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica}) {
            QCOMPARE(v->ctd_marcas_nervio[0], 1);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(v->marcas_nervio[0][0][k], seccion->marcas_nervio[0][0][k]);
        }
    }

    void pasosDeLaSeccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        const float x = w->punto_seccion[0];
        const int k = w->segmento_seccion[0];
        const float largo = w->poligonal[k + 1][0] - w->poligonal[k][0];
        // The timer's arch step: px / 500 of the segment.
        w->paso_reloj = 8;
        w->ArmarReloj(1, 1000);
        w->AtenderReloj();
        QVERIFY(std::fabs(w->punto_seccion[0] - (x + largo * 8 / 500)) < 1e-5);
        QCOMPARE(w->estado_reloj, 0);
        // The half-lengths by 0.008, both sides, the ends following.
        const float h = w->semilargo_seccion[0];
        QCOMPARE(w->glWidgetAxial->EditarArcoYNervios(6, -8, 0, 0.0f, 0.0f), 1);
        QVERIFY(std::fabs(w->semilargo_seccion[0] - (h - 0.008f)) < 1e-6);
        QCOMPARE(w->semilargo_seccion[1], w->semilargo_seccion[0]);
        QVERIFY(std::fabs(w->extremos_seccion[0][1] - (w->punto_seccion[1] + w->semilargo_seccion[0])) < 1e-5);
    }
};

DV_QTEST_MAIN_GL(TestHerramientaArcoGL)
#include "test_herramienta_arco_gl.moc"
