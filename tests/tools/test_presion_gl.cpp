// Real presses on the loaded workspace: a click on an implant's drawn pixels selects it in the
// main view (also panned) and in the cross-section view (mirrored or not), the add-pin mode's
// own press places a pin, a double click restores the views, and presses anywhere in every
// view kind with few arch points and no objects stay in range.
#include <QApplication>
#include <QDir>
#include <QtTest>
#include <vector>

#include "escena_vistas.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/objetos_vista.h"

namespace {

constexpr float kEscalaMm = 0.04f;
constexpr int kFila = 6;

// The project loaded and shown, only the objects drawn, the model table at the test's scale.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        principal = w->glWidgetPrincipal;
        SoloObjetos(kEscalaMm);
        mostrado = Mostrar();
    }

    void Implante(int i, const float posicion[3])
    {
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        ColocarImplante(i, kFila, posicion, eje);
    }

    bool mostrado = false;
    GLWidget* principal = nullptr;
};

void Presionar(GLWidget* v, QPoint p, Qt::MouseButtons botones, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    const Qt::MouseButton boton = botones & Qt::LeftButton    ? Qt::LeftButton
                                  : botones & Qt::RightButton ? Qt::RightButton
                                                              : Qt::MiddleButton;
    QMouseEvent presion(QEvent::MouseButtonPress, p, boton, botones, mod);
    QApplication::sendEvent(v, &presion);
    QMouseEvent suelta(QEvent::MouseButtonRelease, p, boton, Qt::NoButton, mod);
    QApplication::sendEvent(v, &suelta);
}

} // namespace

class TestPresionGL : public QObject
{
    Q_OBJECT

private slots:
    // A click where the main view drew the implant selects it, with the pan in the projection
    // too; a click on empty space clears the selection.
    void clicSobreImplantePrincipal_data()
    {
        QTest::addColumn<QPointF>("pan");
        QTest::newRow("sin pan") << QPointF(0, 0);
        QTest::newRow("con pan") << QPointF(0.5, -0.3);
    }
    void clicSobreImplantePrincipal()
    {
        QFETCH(QPointF, pan);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        e.Implante(0, e.proyecto.caja_centro);
        v->centro_pan[0] = float(pan.x());
        v->centro_pan[1] = float(pan.y());
        const Matrices3D m = MatricesVista3D(4, v->centro_pan, w->angulos_imagenes, v->escala);
        v->proyeccion_3d = m.proyeccion;
        v->modelo_3d = m.modelo;
        v->matriz = m.proyeccion * m.modelo;
        const QImage img = v->grabFramebuffer();
        const QVector3D c(e.proyecto.caja_centro[0], e.proyecto.caja_centro[1], e.proyecto.caja_centro[2]);
        const QPoint p = PixelDeClip(v->matriz, c, img.size());
        QVERIFY2(RojoEn(img, p), "the implant is drawn there");
        float ancho = 0, alto = 0;
        v->TamanoVista(&ancho, &alto);
        QCOMPARE(img.size(), QSize(int(ancho), int(alto)));

        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, p);
        QCOMPARE(w->implante_seleccionado, 1);
        QCOMPARE(w->indice_implante, 0);
        QVERIFY(w->agarre_implante_a);
        QVERIFY(!v->arrastrando);
        // Far from it: nothing selected, the implant stays highlighted.
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(w->implante_seleccionado, 0);
        QCOMPARE(w->implante_resaltado, 0);
    }

    // The cross-section view: an implant off the arch point along the section line, drawn and
    // picked at the same pixel, for a segment of negative slope at x > 0 (not mirrored) and of
    // positive slope (mirrored).
    void clicSobreImplanteSeccion_data()
    {
        QTest::addColumn<float>("inclinacion");
        QTest::newRow("pendiente negativa, x > 0") << -0.2f;
        QTest::newRow("pendiente positiva") << 0.2f;
        QTest::newRow("horizontal") << 0.0f;
    }
    void clicSobreImplanteSeccion()
    {
        QFETCH(float, inclinacion);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* s = w->glWidgetSeccion;
        const float y0 = e.proyecto.y_arco;
        const float xs[3] = {-0.8f, 0.0f, 0.8f};
        for (int i = 0; i < 3; ++i) {
            w->poligonal[i][0] = xs[i];
            w->poligonal[i][1] = y0 + inclinacion * xs[i];
        }
        w->ctd_ptos = 3;
        w->spline_valido = false;
        w->punto_seccion[0] = 0.15f;
        w->punto_seccion[1] = y0 + inclinacion * 0.15f;
        w->segmento_seccion[0] = 1;
        w->segmento_seccion[1] = 2;
        w->seccion_definida = true;
        s->CalcularLineaSeccion();
        float p[3];
        s->PuntoSeccionAVolumen(0.12f, e.proyecto.caja_centro[2], &p[0], &p[1], &p[2]);
        e.Implante(0, p);

        EntradaColocacion ec;
        ec.tipo = VISTA_SECCION;
        ec.escala = s->escala;
        std::copy(s->centro_pan, s->centro_pan + 2, ec.centro_pan);
        std::copy(w->punto_seccion, w->punto_seccion + 2, ec.punto_seccion);
        DireccionMarcasSeccion(*w, *w, ec.derecha_seccion);
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        const QMatrix4x4 colocacion = MatrizColocacion(ec, p, eje);
        const QImage img = s->grabFramebuffer();
        const QPoint pixel = PixelDeClip(colocacion, QVector3D(0, 0, 0), img.size());
        QVERIFY2(RojoEn(img, pixel), "the implant is drawn there");
        // The mirror image of that pixel shows no implant.
        const QPoint espejo(img.width() - pixel.x(), pixel.y());
        QVERIFY(!RojoEn(img, espejo));

        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, pixel);
        QCOMPARE(w->implante_seleccionado, 1);
        QCOMPARE(w->indice_implante, 0);
        QVERIFY(w->arrastre_implante_seccion == false);   // the release ended the drag
        w->implante_seleccionado = 0;
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, espejo);
        QCOMPARE(w->implante_seleccionado, 0);

        // A 20-pixel drag from the implant's pixel: the implant is drawn under the mouse.
        const QPoint destino = pixel + QPoint(20, 0);
        QMouseEvent presion(QEvent::MouseButtonPress, pixel, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s, &presion);
        QVERIFY(w->arrastre_implante_seccion);
        for (int dx = 5; dx <= 20; dx += 5) {
            QMouseEvent mueve(QEvent::MouseMove, pixel + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(s, &mueve);
        }
        QMouseEvent suelta(QEvent::MouseButtonRelease, destino, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s, &suelta);
        QVERIFY(!w->arrastre_implante_seccion);
        const QPoint dibujado = PixelDeClip(MatrizColocacion(ec, w->implantes[0].posicion, eje), QVector3D(0, 0, 0), img.size());
        QVERIFY2((dibujado - destino).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(dibujado.x()).arg(dibujado.y())));
        // Neither selected nor highlighted: drawn red again.
        w->implante_seleccionado = 0;
        w->implante_resaltado = -1;
        QVERIFY2(RojoEn(s->grabFramebuffer(), destino), "the implant is drawn where the mouse left it");
    }

    // The tangential view: an implant a little off the tangential plane, drawn displaced onto
    // it, is picked where it is drawn.
    void clicSobreImplanteTangencial()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* t = w->glWidgetTangencial;
        const float y0 = e.proyecto.y_arco;
        const float xs[3] = {-0.8f, 0.0f, 0.8f};
        for (int i = 0; i < 3; ++i) {
            w->poligonal[i][0] = xs[i];
            w->poligonal[i][1] = y0 - 0.3f * xs[i];
        }
        w->spline_valido = false;
        w->punto_seccion[0] = 0.1f;
        w->punto_seccion[1] = y0 - 0.03f;
        w->segmento_seccion[0] = 1;
        w->segmento_seccion[1] = 2;
        w->seccion_definida = true;
        t->CalcularLineaSeccion();
        float p[3];
        // Below the phantom's bright box, which would cover it in this view.
        t->PuntoNormalSeccionAVolumen(0.15f, e.proyecto.caja_centro[2] - 0.4f, &p[0], &p[1], &p[2]);
        // 0.08 off the plane (beyond the picking reach) along the arch normal (1, 1 / 0.3).
        const float n = std::sqrt(1.0f + 1.0f / 0.09f);
        p[0] += 0.08f / n;
        p[1] += 0.08f / (0.3f * n);
        e.Implante(0, p);

        EntradaColocacion ec;
        ec.tipo = VISTA_TANGENCIAL;
        ec.escala = t->escala;
        std::copy(w->punto_seccion, w->punto_seccion + 2, ec.punto_seccion);
        float normal = 0.0f;
        t->ObtenerPendienteTramo(1, &ec.pendiente, &normal);
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        const QImage img = t->grabFramebuffer();
        const QPoint pixel = PixelDeClip(MatrizColocacion(ec, p, eje), QVector3D(0, 0, 0), img.size());
        QVERIFY2(RojoEn(img, pixel), "the implant is drawn there");
        QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, pixel);
        QCOMPARE(w->implante_seleccionado, 1);
        QCOMPARE(w->indice_implante, 0);
        QVERIFY(!w->arrastre_implante_tangencial);   // the release ended the drag
        QTest::mouseClick(t, Qt::LeftButton, Qt::NoModifier, QPoint(img.width() - pixel.x(), pixel.y()));
        QCOMPARE(w->implante_seleccionado, 0);
    }

    // The add-pin action's own press places the pin at once and ends the mode.
    void pinDesdeLaAccion()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        for (int i = 0; i < 8; ++i)
            w->pasos[i] = true;   // the steps before placing
        w->AgregarClip();
        QCOMPARE(w->ctd_clips, 1);
        QVERIFY(!w->modo_agregar_clip);
        QCOMPARE(w->clip_seleccionado, 1);
        QCOMPARE(w->indice_clip, 0);
        QVERIFY(w->pasos[8]);
        QCOMPARE(w->clips[0].posicion[0], w->punto_seccion[0]);
        QCOMPARE(w->clips[0].posicion[2], e.principal->limites[4]);
        QVERIFY(w->clips[0].modelo_stl >= 0);
    }

    // A pin added after implants is drawn at once in every view where it lies: each view's
    // frame right after the one press differs from the same frame without the pin.
    void pinTrasImplantesDibujado()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        for (int i = 0; i < 8; ++i)
            w->pasos[i] = true;
        const std::vector<GLWidget*> vistas = {w->glWidgetPrincipal, w->glWidgetTangencial, w->glWidgetSeccion};
        // The axial cut inside the jaw, where objects are placed; two implants through the add
        // mode's own press, the section moved between them.
        for (GLWidget* v : w->vistas)
            v->limites[4] = 0.5f;
        w->fila_implante_elegida = kFila;
        w->maxilar_elegido = 'S';
        const float x0 = w->punto_seccion[0];
        for (float dx : {-0.2f, 0.2f}) {
            w->punto_seccion[0] = x0 + dx;
            w->modo_agregar_implante = true;
            QMouseEvent presion(QEvent::MouseButtonPress, QPointF(0, 0), Qt::AllButtons, Qt::LeftButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(w->glWidgetPrincipal, &presion);
            w->modo_agregar_implante = false;
            QCoreApplication::processEvents();
            for (GLWidget* v : vistas)
                v->grabFramebuffer();
        }
        QCOMPARE(w->ctd_implantes, 2);
        w->punto_seccion[0] = x0;
        for (GLWidget* v : vistas)
            v->update();
        QCoreApplication::processEvents();
        w->AgregarClip();
        QCOMPARE(w->ctd_clips, 1);
        QCoreApplication::processEvents();
        std::vector<QImage> con;
        for (GLWidget* v : vistas)
            con.push_back(v->grabFramebuffer());
        w->ctd_clips = 0;
        for (size_t i = 0; i < vistas.size(); ++i)
            QVERIFY2(vistas[i]->grabFramebuffer() != con[i],
                     qPrintable(QStringLiteral("view kind %1").arg(vistas[i]->tipo_vista)));
        w->ctd_clips = 1;
    }

    // Shift presses edit the coupling marks in the coupling views and the boundary marks in the
    // main view in limits mode; without Shift the same presses leave the marks alone.
    void presionesDeMarcas()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* paciente = w->glWidgetPaciente;
        w->marcando_paciente = true;
        w->cursor_en_paciente = true;
        w->cursor_paciente.voxel[0] = 7;
        w->cursor_paciente.posicion[0] = 0.25f;
        Presionar(paciente, QPoint(30, 30), Qt::LeftButton);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        paciente->shift_presionado = true;
        Presionar(paciente, QPoint(30, 30), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 1);
        QCOMPARE(w->marcas_paciente.posiciones[0][0], 0.25f);
        Presionar(paciente, QPoint(30, 30), Qt::RightButton, Qt::ShiftModifier);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        paciente->shift_presionado = false;

        GLWidget* v = e.principal;
        QVERIFY(w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, QString()));
        w->modo_limites = true;
        const QPoint centro = v->rect().center();
        v->shift_presionado = true;
        QMouseEvent mover(QEvent::MouseMove, centro, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
        QApplication::sendEvent(v, &mover);
        const CandidatoVoxel bajo = w->cursor_guia;
        QVERIFY(bajo.encontrado);
        // A candidate a move elsewhere left: the press marks the voxel under itself.
        w->cursor_guia.voxel[0] = bajo.voxel[0] + 9;
        Presionar(v, centro, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(w->ctd_marcas_guia, 1);
        QCOMPARE(w->voxeles_marcas_guia[0][0], bajo.voxel[0]);
        QCOMPARE(w->implante_seleccionado, 0);
        v->shift_presionado = false;
        Presionar(v, centro + QPoint(20, 0), Qt::LeftButton);
        QCOMPARE(w->ctd_marcas_guia, 1);
        w->modo_limites = false;
        w->LiberarVolumenMarcado(Window::VolumenMarcado::elemento);
    }

    // A double click restores the main view (zoom 180, no pan, start matrices) unless it is
    // centred on an implant, and the cross-section view (zoom 240) even then.
    void dobleClic()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* v = e.principal;
        GLWidget* s = w->glWidgetSeccion;
        v->escala = 260;
        v->centro_pan[0] = 0.3f;
        v->modelo_3d.rotate(30.0f, 0, 1, 0);
        v->matriz = v->proyeccion_3d * v->modelo_3d;
        QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(v->escala, 180);
        QCOMPARE(w->escala_principal, 180);
        QCOMPARE(v->centro_pan[0], 0.0f);
        QCOMPARE(v->factor_escala, 1.5f);
        const MatricesIniciales m = MatricesDobleClic(w->angulos_imagenes);
        QVERIFY(qFuzzyCompare(v->matriz, m.matriz));

        s->escala = 320;
        s->centro_pan[1] = -0.2f;
        v->centrado_en_implante = 1.0f;
        v->escala = 200;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(v->escala, 200);
        QTest::mouseDClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(s->escala, 240);
        QCOMPARE(w->escala_seccion, 240);
        QCOMPARE(s->centro_pan[1], 0.0f);
        v->centrado_en_implante = 0.0f;
    }

    // Presses of every button at the corners, the centre and outside, in every view kind,
    // with 0, 1 and 2 arch points, no marks and no implants: nothing out of range, and nothing
    // placed, selected or marked.
    void presionesEnBordes_data()
    {
        QTest::addColumn<int>("puntos");
        QTest::newRow("0 puntos") << 0;
        QTest::newRow("1 punto") << 1;
        QTest::newRow("2 puntos") << 2;
    }
    void presionesEnBordes()
    {
        QFETCH(int, puntos);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->ctd_ptos = puntos;
        w->seccion_definida = puntos >= 2;
        w->segmento_seccion[0] = 0;
        w->segmento_seccion[1] = 1;
        w->spline_valido = false;
        w->modo_limites = true;
        w->marcando_paciente = w->marcando_elemento = true;
        w->cursor_en_paciente = w->cursor_en_elemento = false;
        QList<GLWidget*> vistas;
        for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                            w->glWidgetSeccion, w->glWidgetPaciente, w->glWidgetElemento, w->glWidgetAreaXY,
                            w->glWidgetAreaYZ, w->glWidgetAreaXZ})
            if (v)
                vistas << v;
        QCOMPARE(vistas.size(), 10);
        const Qt::MouseButtons botones[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                            Qt::LeftButton | Qt::MiddleButton};
        for (GLWidget* v : vistas) {
            float ancho = 0, alto = 0;
            v->TamanoVista(&ancho, &alto);
            const int a = qMax(1, int(ancho)), h = qMax(1, int(alto));
            const QPoint lugares[] = {QPoint(0, 0),          QPoint(a - 1, h - 1), QPoint(a / 2, h / 2),
                                      QPoint(-40, -40),      QPoint(a + 200, -5),  QPoint(3 * a, 3 * h)};
            for (bool shift : {false, true}) {
                v->shift_presionado = shift;
                for (const QPoint& p : lugares)
                    for (Qt::MouseButtons b : botones) {
                        Presionar(v, p, b, shift ? Qt::ShiftModifier : Qt::NoModifier);
                        QVERIFY(!v->arrastrando);
                    }
                QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(a / 2, h / 2));
            }
            v->shift_presionado = false;
            QCOMPARE(v->estado_arrastre, 0);
        }
        QCOMPARE(w->ctd_implantes, 0);
        QCOMPARE(w->ctd_clips, 0);
        QCOMPARE(w->implante_seleccionado, 0);
        QCOMPARE(w->clip_seleccionado, 0);
        QCOMPARE(w->ctd_marcas_guia, 0);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 0);
        QVERIFY(!w->arrastre_implante_seccion && !w->arrastre_implante_tangencial);
    }
};

DV_QTEST_MAIN_GL(TestPresionGL)
#include "test_presion_gl.moc"
