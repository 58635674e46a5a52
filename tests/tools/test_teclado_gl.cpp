// Mouse moves, wheel turns, keys and the context menus on a loaded workspace, with real
// events: the wheel's arch steps and zoom through the bar a view carries, the trackball, the
// plane highlight, the implant drags, the display keys and arrows, every menu answered as a
// user would, and events at corners and outside the views with little or no planning data.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <memory>

#include "escena_vistas.h"
#include "shell/console.h"
#include "tools/coordenadas_raton.h"
#include "tools/navegacion.h"
#include "views/glwidget.h"

namespace {

// The loaded workspace, with an implant at hand.
struct Escena : EscenaVistas
{
    // An upright implant at the current arch point, selected and taken at end A.
    void ImplanteEnSeccion()
    {
        RegistroImplante& r = w->implantes[0];
        r = RegistroImplante();
        r.posicion[0] = w->punto_seccion[0];
        r.posicion[1] = w->punto_seccion[1];
        r.posicion[2] = 0.1f;
        r.eje[2] = 1.0f;
        r.longitud = 10.0f;
        r.diametro = 3.75f;
        w->implante_visible[0] = true;
        w->ctd_implantes = 1;
        w->implante_seleccionado = 1;
        w->indice_implante = 0;
        w->agarre_implante_a = true;
    }
};

void Rueda(QWidget* v, QPoint delta, Qt::MouseButtons botones, QPointF donde = QPointF(10, 10))
{
    QWheelEvent e(donde, v->mapToGlobal(donde.toPoint()), QPoint(), delta, botones, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

void Mover(QWidget* v, QPointF donde, Qt::MouseButtons botones)
{
    QMouseEvent e(QEvent::MouseMove, donde, v->mapToGlobal(donde.toPoint()), Qt::NoButton, botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

// Holds or lets go of a modifier key as seen by the view.
void Modificador(QWidget* v, Qt::Key tecla, bool presionar)
{
    if (presionar)
        QTest::keyPress(v, tecla);
    else
        QTest::keyRelease(v, tecla);
}

// The view coordinates of a move event at p (the move handler rounds halves away from zero).
PosicionRaton Mapeo(GLWidget* v, QPointF p)
{
    return PosicionEnVista(v, QPoint(RedondearMovimiento(p.x()), RedondearMovimiento(p.y())));
}

// Angle in degrees of the turn that takes `antes` to `despues` (M' = R M, M' M^-1 = R up to a
// similarity).
double AnguloGiro(const QMatrix4x4& antes, const QMatrix4x4& despues)
{
    const QMatrix4x4 r = despues * antes.inverted();
    const double traza = double(r(0, 0)) + r(1, 1) + r(2, 2);
    return std::acos(std::max(-1.0, std::min(1.0, (traza - 1.0) / 2.0))) * 180.0 / M_PI;
}

// What a pop-up showed when it came up: whether its first entry was active and where it
// opened. Dismisses it then.
struct SondaMenu : QObject
{
    SondaMenu() { qApp->installEventFilter(this); }
    ~SondaMenu() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu || e->type() != QEvent::Show || visto)
            return false;
        visto = true;
        primera_activa = !menu->actions().isEmpty() && menu->activeAction() == menu->actions().first();
        activa = menu->activeAction() != nullptr;
        posicion = menu->pos();
        QPointer<QMenu> m(menu);
        QTimer::singleShot(50, this, [m]() {
            if (!m)
                return;
            QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m, &tecla);
        });
        return false;
    }
    bool visto = false, primera_activa = false, activa = false;
    QPoint posicion;
};

// Counts the repaint requests a widget receives.
struct ContadorRepintado : QObject
{
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++pedidos;
        return false;
    }
    int pedidos = 0;
};

} // namespace

class TestTecladoGL : public QObject
{
    Q_OBJECT

    // One loaded workspace for the cases that leave nothing behind them.
    std::unique_ptr<Escena> comun;
    Escena& Comun()
    {
        if (!comun)
            comun.reset(new Escena);
        return *comun;
    }

private slots:
    void cleanupTestCase() { comun.reset(); }

    // --- wheel ---
    void ruedaPasaElArcoAlReloj_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("paso");
        QTest::newRow("panoramic") << 1 << false << false << 8;
        QTest::newRow("panoramic, control") << 1 << true << false << 1;
        QTest::newRow("panoramic, shift") << 1 << false << true << 200;
        QTest::newRow("panoramic, both") << 1 << true << true << 25;
        QTest::newRow("axial") << 2 << false << false << 8;
        QTest::newRow("main") << 0 << false << false << 8;
    }
    void ruedaPasaElArcoAlReloj()
    {
        QFETCH(int, vista);
        QFETCH(bool, control);
        QFETCH(bool, shift);
        QFETCH(int, paso);
        Escena& e = Comun();
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = w->vistas[vista];
        e.ImplanteEnSeccion();
        if (control)
            Modificador(v, Qt::Key_Control, true);
        if (shift)
            Modificador(v, Qt::Key_Shift, true);
        QSignalSpy atendido(w, &Window::RelojAtendido);
        const int escala = w->escala_panoramica;
        // The current point at the middle of the first segment: the step stays inside it.
        w->segmento_seccion[0] = 0;
        w->segmento_seccion[1] = 1;
        const float ancho = w->poligonal[1][0] - w->poligonal[0][0];
        const float x0 = 0.5f * (w->poligonal[0][0] + w->poligonal[1][0]);
        w->punto_seccion[0] = x0;
        Rueda(v, QPoint(0, 120), Qt::NoButton);
        QCOMPARE(w->paso_reloj, paso);
        QCOMPARE(w->estado_reloj, 1);
        QCOMPARE(w->implante_seleccionado, 0);
        QVERIFY(atendido.wait(2000));
        QCOMPARE(atendido.first().first().toInt(), 1);
        QCOMPARE(w->estado_reloj, 0);
        QCOMPARE(w->escala_panoramica, escala);
        QVERIFY2(std::fabs(w->punto_seccion[0] - (x0 + float(paso) / 500.0f * ancho)) < 1e-5f,
                 qPrintable(QString::number(w->punto_seccion[0])));
        QCOMPARE(w->segmento_seccion[0], 0);
        Modificador(v, Qt::Key_Control, false);
        Modificador(v, Qt::Key_Shift, false);
    }

    void ruedaFueraDeLasVistasDePlanificacion()
    {
        // Views other than 4 to 8 do not step the arch (nor stop a held rotation repeat).
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        for (GLWidget* v : {w->glWidgetPaciente, w->glWidgetElemento, w->glWidgetAreaXY, w->glWidgetAreaXZ}) {
            w->estado_reloj = 3;
            w->paso_reloj = 77;
            Rueda(v, QPoint(0, 120), Qt::NoButton);
            QCOMPARE(w->estado_reloj, 3);
            QCOMPARE(w->paso_reloj, 77);
        }
        w->estado_reloj = 0;
        // No whole step: nothing at all.
        Rueda(w->glWidgetPanoramica, QPoint(4, 7), Qt::NoButton);
        QCOMPARE(w->paso_reloj, 77);
    }

    void ruedaDerechaConShiftEnAxial()
    {
        // Right button and Shift in the axial view change the section's half-lengths (the arch
        // tool's op 6); they zoom nothing.
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* a = w->glWidgetAxial;
        Modificador(a, Qt::Key_Shift, true);
        const int escala = w->escala_axial;
        w->semilargo_seccion[0] = 0.2f;
        w->semilargo_seccion[1] = 0.15f;
        Rueda(a, QPoint(0, 120), Qt::RightButton);
        // Both take the first one's value plus 8/1000.
        QVERIFY(std::fabs(w->semilargo_seccion[0] - 0.208f) < 1e-6f);
        QVERIFY(std::fabs(w->semilargo_seccion[1] - 0.208f) < 1e-6f);
        Rueda(a, QPoint(0, -120), Qt::RightButton);
        QVERIFY(std::fabs(w->semilargo_seccion[0] - 0.2f) < 1e-6f);
        QVERIFY(std::fabs(w->semilargo_seccion[1] - 0.2f) < 1e-6f);
        QCOMPARE(w->escala_axial, escala);
        QCOMPARE(a->escala, escala);
        QCOMPARE(w->estado_reloj, 0);
        // Elsewhere right and Shift do nothing.
        GLWidget* p = w->glWidgetPanoramica;
        Modificador(p, Qt::Key_Shift, true);
        const int ep = w->escala_panoramica;
        Rueda(p, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(w->escala_panoramica, ep);
    }

    void ruedaDerechaAcerca_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<int>("intercambio");   // view swapped into the main area first, 0 none
        QTest::addColumn<int>("delta_x");
        QTest::addColumn<int>("delta_y");
        for (int vista = 0; vista < 5; ++vista) {
            QTest::addRow("view %d in", vista) << vista << 0 << 0 << 120;
            QTest::addRow("view %d out", vista) << vista << 0 << 0 << -120;
        }
        QTest::newRow("horizontal only zooms out") << 3 << 0 << 120 << 0;
        QTest::newRow("axial swapped up: axial") << 2 << 2 << 0 << 120;
        QTest::newRow("axial swapped up: main") << 0 << 2 << 0 << 120;
        QTest::newRow("section swapped up: section") << 4 << 4 << 0 << -120;
        QTest::newRow("section swapped up: main") << 0 << 4 << 0 << 120;
        QTest::newRow("tangential swapped up: panoramic") << 1 << 3 << 0 << 120;
    }
    void ruedaDerechaAcerca()
    {
        QFETCH(int, vista);
        QFETCH(int, intercambio);
        QFETCH(int, delta_x);
        QFETCH(int, delta_y);
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        if (intercambio == 2)
            w->glWidgetAxial->P2Cambio();
        else if (intercambio)
            w->vistas[intercambio]->P4Cambio();
        BarrerBorrados();
        GLWidget* v = w->vistas[vista];
        int* escalas[5] = {&w->escala_principal, &w->escala_panoramica, &w->escala_axial, &w->escala_tangencial,
                           &w->escala_seccion};
        // The bar the view carries: the 3D bar in the main area, its own bar at home, and the
        // main view carries the bar of the view swapped up.
        DisposicionBarra barra;
        if (w->posicion_vista[vista] == 0)
            barra = DisposicionBarra::Barra3D;
        else if (vista == 0)
            barra = intercambio == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
        else
            barra = vista == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
        const bool acercar = PasosRueda(delta_y) > 0;
        const int antes = *escalas[vista];
        int otras[5];
        for (int i = 0; i < 5; ++i)
            otras[i] = w->vistas[i]->escala;
        const int esperado = PasoZoom(barra, vista, antes, acercar);
        QVERIFY(esperado != antes);
        Rueda(v, QPoint(delta_x, delta_y), Qt::RightButton);
        QCOMPARE(*escalas[vista], esperado);
        QCOMPARE(v->escala, esperado);
        QCOMPARE(w->estado_reloj, 0);
        for (int i = 0; i < 5; ++i)
            if (i != vista)
                QCOMPARE(w->vistas[i]->escala, otras[i]);
    }

    void ruedaDerechaEnVistasDeAcople()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPaciente;
        p->setEscala(700);
        Rueda(p, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(p->escala, 720);
        GLWidget* el = w->glWidgetElemento;
        el->setEscala(11);
        Rueda(el, QPoint(0, -120), Qt::RightButton);
        QCOMPARE(el->escala, 10);
        Rueda(el, QPoint(0, -120), Qt::RightButton);
        QCOMPARE(el->escala, 10);
        // The framing views have no zoom of their own.
        const int antes = w->glWidgetAreaXY->escala;
        Rueda(w->glWidgetAreaXY, QPoint(0, 120), Qt::RightButton);
        QCOMPARE(w->glWidgetAreaXY->escala, antes);
    }

    // --- moves ---
    void rotacionPrincipal_data()
    {
        QTest::addColumn<bool>("control");
        QTest::addColumn<double>("grados");
        QTest::newRow("plain") << false << 3.0;
        QTest::newRow("control") << true << 0.5;
    }
    void rotacionPrincipal()
    {
        QFETCH(bool, control);
        QFETCH(double, grados);
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        if (control)
            Modificador(m, Qt::Key_Control, true);
        QPoint p = m->rect().center();
        QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, p);
        m->ultima_pos_raton[0] = p.x();
        m->ultima_pos_raton[1] = p.y();
        const QMatrix4x4 inicio = m->modelo_3d;
        for (int i = 0; i < 5; ++i) {
            const QMatrix4x4 antes = m->modelo_3d;
            p += QPoint(i % 2 ? 3 : 9, i % 2 ? -4 : 1);
            Mover(m, p, Qt::LeftButton);
            QVERIFY(std::fabs(AnguloGiro(antes, m->modelo_3d) - grados) < 0.02);
        }
        QVERIFY(m->arrastrando);
        QCOMPARE(m->paso_cortes, paso_cortes_grueso);
        QCOMPARE(m->ultima_pos_raton[0], p.x());
        QCOMPARE(m->matriz, m->proyeccion_3d * m->modelo_3d);
        QVERIFY(AnguloGiro(inicio, m->modelo_3d) > grados);
        // The same pixel again is no motion: no turn, nothing undefined.
        const QMatrix4x4 quieto = m->modelo_3d;
        Mover(m, p, Qt::LeftButton);
        QCOMPARE(m->modelo_3d, quieto);
        QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, p);
    }

    void panPrincipalYSeccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        float ancho, alto;
        m->TamanoVista(&ancho, &alto);
        m->estado_arrastre = 2;
        m->ultima_pos_raton[0] = 100;
        m->ultima_pos_raton[1] = 100;
        const float pan[2] = {m->centro_pan[0], m->centro_pan[1]};
        Mover(m, QPointF(110, 95), Qt::RightButton);
        QVERIFY(std::fabs(m->centro_pan[0] - (pan[0] - 40.0f / ancho)) < 1e-6f);
        QVERIFY(std::fabs(m->centro_pan[1] - (pan[1] - 20.0f / alto)) < 1e-6f);
        QMatrix4x4 orto;
        orto.ortho(m->centro_pan[0] - 2, m->centro_pan[0] + 2, m->centro_pan[1] - 2, m->centro_pan[1] + 2, -4, 4);
        QCOMPARE(m->proyeccion_3d, orto);
        QCOMPARE(m->matriz, orto * m->modelo_3d);
        QCOMPARE(m->ultima_pos_raton[0], 110);

        GLWidget* s = w->glWidgetSeccion;
        s->TamanoVista(&ancho, &alto);
        s->estado_arrastre = 2;
        s->ultima_pos_raton[0] = 50;
        s->ultima_pos_raton[1] = 50;
        const float pan_s[2] = {s->centro_pan[0], s->centro_pan[1]};
        Mover(s, QPointF(40, 60), Qt::RightButton);
        QVERIFY(std::fabs(s->centro_pan[0] - (pan_s[0] + 20.0f / ancho)) < 1e-6f);
        QVERIFY(std::fabs(s->centro_pan[1] - (pan_s[1] + 20.0f / alto)) < 1e-6f);
        QCOMPARE(s->paso_cortes, paso_cortes_fino);
    }

    void resaltadoDelPlano()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        QTest::qWait(100);
        ContadorRepintado contador;
        m->installEventFilter(&contador);
        Mover(w->glWidgetTangencial, QPointF(20, 20), Qt::NoButton);
        QVERIFY(m->resaltar_tangencial && !m->resaltar_seccion);
        QTRY_VERIFY(contador.pedidos >= 1);
        QTest::qWait(100);
        contador.pedidos = 0;
        // Further moves over the same view change no flag: the main view is not repainted.
        for (int i = 0; i < 5; ++i)
            Mover(w->glWidgetTangencial, QPointF(20 + i, 30), Qt::NoButton);
        QTest::qWait(100);
        QCOMPARE(contador.pedidos, 0);
        Mover(w->glWidgetSeccion, QPointF(20, 20), Qt::NoButton);
        QVERIFY(!m->resaltar_tangencial && m->resaltar_seccion);
        QTRY_VERIFY(contador.pedidos >= 1);
        m->removeEventFilter(&contador);
        // The move gives the keyboard focus to the view under the mouse.
        QCOMPARE(w->glWidgetSeccion->window()->focusWidget(), w->glWidgetSeccion);
    }

    void arrastreDeImplanteEnSeccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        e.ImplanteEnSeccion();
        GLWidget* s = w->glWidgetSeccion;
        w->arrastre_implante_seccion = true;
        w->ProyectoModificado(false);
        const QPointF donde = PixelDeVista(s, 0.1f, 0.05f);
        Mover(s, donde, Qt::LeftButton);
        // The straight arch has slope 0: the section is shown mirrored, so is the drag.
        float m, n;
        s->ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
        QVERIFY(SeccionEspejada(m));
        const PosicionRaton p = Mapeo(s, donde);
        float esperado[3];
        s->PuntoSeccionAVolumen(-p.x, p.y, &esperado[0], &esperado[1], &esperado[2]);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - esperado[i]) < 1e-6f);
        QVERIFY(s->arrastrando);
        QVERIFY(w->proyecto_modificado);
        w->arrastre_implante_seccion = false;

        // Tangential: the implant follows the mouse along the plane and keeps its offset.
        GLWidget* t = w->glWidgetTangencial;
        w->arrastre_implante_tangencial = true;
        const float antes[3] = {w->implantes[0].posicion[0], w->implantes[0].posicion[1], w->implantes[0].posicion[2]};
        const QPointF en_t = PixelDeVista(t, 0.05f, 0.02f);
        Mover(t, en_t, Qt::LeftButton);
        const PosicionRaton q = Mapeo(t, en_t);
        float destino[3];
        t->PuntoNormalSeccionAVolumen(q.x, q.y, &destino[0], &destino[1], &destino[2]);
        float calculado[3] = {antes[0], antes[1], antes[2]};
        ArrastreTangencial(w->punto_seccion, m, n, destino, calculado);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - calculado[i]) < 1e-6f);
        QCOMPARE(w->implantes[0].posicion[2], destino[2]);
        w->arrastre_implante_tangencial = false;

        // A drag flag with no placed record behind the index moves nothing.
        w->indice_implante = 5;
        w->arrastre_implante_seccion = true;
        const RegistroImplante copia = w->implantes[5];
        Mover(s, donde, Qt::LeftButton);
        QVERIFY(std::memcmp(&copia, &w->implantes[5], sizeof copia) == 0);
    }

    void medicionEnEsperaNoCambiaNada()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        e.ImplanteEnSeccion();
        GLWidget* s = w->glWidgetSeccion;
        s->estado_medicion = 1;
        s->estado_arrastre = 2;
        w->arrastre_implante_seccion = true;
        const RegistroImplante antes = w->implantes[0];
        const float pan = s->centro_pan[0];
        s->arrastrando = false;
        Mover(s, QPointF(30, 30), Qt::LeftButton);
        QVERIFY(std::memcmp(&antes, &w->implantes[0], sizeof antes) == 0);
        QCOMPARE(s->centro_pan[0], pan);
        QVERIFY(!s->arrastrando);
    }

    // --- keys ---
    void teclasDeVisualizacion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        GLWidget* a = w->glWidgetAxial;
        // '4' four times returns the jaw mode to where it was, in the programs too.
        const int modo = m->modo_semi_texturas;
        for (int i = 0; i < 4; ++i) {
            const int previo = m->modo_semi_texturas;
            QTest::keyClick(a, Qt::Key_4);
            QCOMPARE(m->modo_semi_texturas, SiguienteModoMaxilares(previo));
            QCOMPARE(w->glWidgetPaciente->modo_semi_texturas, m->modo_semi_texturas);
        }
        QCOMPARE(m->modo_semi_texturas, modo);
        // Overlay intensity within [0, 1], planning views only.
        a->intensidad_overlay = 0.03f;
        QTest::keyClick(a, Qt::Key_Minus);
        QCOMPARE(a->intensidad_overlay, 0.0f);
        QTest::keyClick(a, Qt::Key_Minus);
        QCOMPARE(a->intensidad_overlay, 0.0f);
        a->intensidad_overlay = 0.98f;
        QTest::keyClick(a, Qt::Key_Plus);
        QCOMPARE(a->intensidad_overlay, 1.0f);
        w->glWidgetPaciente->intensidad_overlay = 0.5f;
        QTest::keyClick(w->glWidgetPaciente, Qt::Key_Plus);
        QCOMPARE(w->glWidgetPaciente->intensidad_overlay, 0.5f);
        // Toggles.
        const bool variante = w->variante_dibujo_implantes, suavizar = w->suavizar_guia, malla = a->malla_alambre;
        QTest::keyClick(a, Qt::Key_C);
        QTest::keyClick(a, Qt::Key_S);
        QTest::keyClick(a, Qt::Key_U);
        QCOMPARE(w->variante_dibujo_implantes, !variante);
        QCOMPARE(w->suavizar_guia, !suavizar);
        QCOMPARE(a->malla_alambre, !malla);
        QCOMPARE(m->malla_alambre, false);
        // The light: Shift turns it the other way.
        w->angulo_luz = 0.0f;
        QTest::keyClick(a, Qt::Key_Period);
        QVERIFY(std::fabs(w->angulo_luz + 0.1f) < 1e-6f);
        QTest::keyClick(a, Qt::Key_Period, Qt::ShiftModifier);
        QTest::keyClick(a, Qt::Key_Period, Qt::ShiftModifier);
        QVERIFY(std::fabs(w->angulo_luz - 0.1f) < 1e-6f);
        QVERIFY(std::fabs(w->posicion_luz[1] - 10.0f * std::sin(0.1f)) < 1e-5f);
        // The console follows 'L'.
        const bool consola = w->consola_activa;
        QTest::keyClick(a, Qt::Key_L);
        QCOMPARE(w->consola_activa, !consola);
        if (w->consola_distancias)
            QCOMPARE(w->consola_distancias->isHidden(), consola);
        QTest::keyClick(a, Qt::Key_L);
        QCOMPARE(w->consola_activa, consola);
    }

    void espaciadosYSeparacion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* t = w->glWidgetTangencial;
        const float fino = paso_cortes_fino, grueso = paso_cortes_grueso;
        paso_cortes_fino = 0.003f;
        // Ctrl+1 with Shift also held lowers the fine spacing; Shift+1 raises it.
        QTest::keyClick(t, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(std::fabs(paso_cortes_fino - 0.002f) < 1e-6f);
        QVERIFY(!t->shift_presionado && !t->control_presionado);
        QTest::keyClick(t, Qt::Key_1, Qt::ShiftModifier);
        QVERIFY(std::fabs(paso_cortes_fino - 0.003f) < 1e-6f);
        QTest::keyClick(t, Qt::Key_1);
        QVERIFY(std::fabs(paso_cortes_fino - 0.003f) < 1e-6f);
        // Never below 0.001, however often.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(t, Qt::Key_1, Qt::ControlModifier);
            QTest::keyClick(t, Qt::Key_2, Qt::ControlModifier);
        }
        QCOMPARE(paso_cortes_fino, PASO_CORTES_MINIMO);
        QCOMPARE(paso_cortes_grueso, PASO_CORTES_MINIMO);
        paso_cortes_fino = fino;
        paso_cortes_grueso = grueso;

        // The separation plane of the main view, from any view.
        GLWidget* m = w->glWidgetPrincipal;
        w->ProyectoModificado(false);
        const float limite = m->limites[6];
        QTest::keyClick(t, Qt::Key_3);
        QVERIFY(std::fabs(m->limites[6] - (limite + 0.01f)) < 1e-6f);
        QTest::keyClick(t, Qt::Key_NumberSign);
        QTest::keyClick(t, Qt::Key_NumberSign);
        QVERIFY(std::fabs(m->limites[6] - (limite - 0.01f)) < 1e-6f);
        const float* c = m->caja_volumen;
        QVERIFY(std::fabs(m->separacion - (m->limites[6] - c[2]) / (c[5] - c[2])) < 1e-6f);
        QCOMPARE(w->glWidgetPaciente->limites[6], m->limites[6]);
        QVERIFY(w->proyecto_modificado);
    }

    void modificadoresPorVista()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* a = w->glWidgetAxial;
        Modificador(a, Qt::Key_Shift, true);
        Modificador(a, Qt::Key_Control, true);
        QVERIFY(a->shift_presionado && a->control_presionado);
        QVERIFY(!w->glWidgetPrincipal->shift_presionado);
        // An auto-repeated release is not the real one.
        QKeyEvent repetida(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString(), true);
        QApplication::sendEvent(a, &repetida);
        QVERIFY(a->shift_presionado);
        Modificador(a, Qt::Key_Shift, false);
        QVERIFY(!a->shift_presionado && a->control_presionado);
        Modificador(a, Qt::Key_Control, false);
        QVERIFY(!a->control_presionado);
        // Shift held over both coupling views: moving over one clears the other's.
        w->glWidgetPaciente->shift_presionado = true;
        w->glWidgetElemento->shift_presionado = true;
        Mover(w->glWidgetElemento, QPointF(5, 5), Qt::NoButton);
        QVERIFY(!w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
    }

    void retrocesoBorraMarcaDeAcople()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->marcas_paciente.ctd_marcas = 2;
        w->marcas_elemento.ctd_marcas = 1;
        QTest::keyClick(w->glWidgetPaciente, Qt::Key_Backspace);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 2);   // not marking
        w->marcando_paciente = true;
        w->marcando_elemento = true;
        QTest::keyClick(w->glWidgetPaciente, Qt::Key_Backspace);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 1);
        QTest::keyClick(w->glWidgetElemento, Qt::Key_Backspace);
        QTest::keyClick(w->glWidgetElemento, Qt::Key_Backspace);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 0);
        QTest::keyClick(w->glWidgetPrincipal, Qt::Key_Backspace);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 1);
    }

    void flechasSobreElImplante()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        e.ImplanteEnSeccion();
        w->implantes[0].posicion[0] += 0.02f;   // off the arch point along it
        GLWidget* s = w->glWidgetSeccion;
        GLWidget* t = w->glWidgetTangencial;
        GLWidget* m = w->glWidgetPrincipal;
        float pm, pn;
        s->ObtenerPendienteTramo(w->segmento_seccion[0], &pm, &pn);
        const RegistroImplante inicio = w->implantes[0];

        // Section frame: along the section line; Up raises.
        QTest::keyClick(s, Qt::Key_Right);
        const double f = std::atan2(double(pn), 1.0);
        QVERIFY(std::fabs(w->implantes[0].posicion[0] - (inicio.posicion[0] + 0.005 * std::cos(f))) < 1e-6);
        QVERIFY(std::fabs(w->implantes[0].posicion[1] - (inicio.posicion[1] + 0.005 * std::sin(f))) < 1e-6);
        QTest::keyClick(s, Qt::Key_Up);
        QVERIFY(std::fabs(w->implantes[0].posicion[2] - (inicio.posicion[2] + 0.005f)) < 1e-6f);
        QTest::keyClick(s, Qt::Key_Left);
        QTest::keyClick(s, Qt::Key_Down);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - inicio.posicion[i]) < 1e-6f);

        // Shift+Left then Shift+Right returns the implant taken at A.
        QTest::keyClick(s, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(std::fabs(w->implantes[0].inclinacion[0] - inicio.inclinacion[0]) > 1.0f);
        QTest::keyClick(s, Qt::Key_Right, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - inicio.posicion[i]) < 1e-5f);
            QVERIFY(std::fabs(w->implantes[0].eje[i] - inicio.eje[i]) < 1e-5f);
        }
        QVERIFY(std::fabs(w->implantes[0].inclinacion[0] - inicio.inclinacion[0]) < 1e-5f);

        // Tangential frame: the arch point and the implant move together along the arch.
        const float punto[2] = {w->punto_seccion[0], w->punto_seccion[1]};
        QTest::keyClick(t, Qt::Key_Right);
        QVERIFY(std::fabs(w->punto_seccion[0] - (punto[0] + 0.005f)) < 1e-6f);
        QVERIFY(std::fabs(w->implantes[0].posicion[0] - (inicio.posicion[0] + 0.005f)) < 1e-6f);

        // The main view uses the highlighted plane's frame, none without one.
        m->resaltar_seccion = m->resaltar_tangencial = false;
        const RegistroImplante quieto = w->implantes[0];
        QTest::keyClick(m, Qt::Key_Right);
        QVERIFY(std::memcmp(&quieto, &w->implantes[0], sizeof quieto) == 0);
        m->resaltar_tangencial = true;
        QTest::keyClick(m, Qt::Key_Left);
        QVERIFY(std::fabs(w->punto_seccion[0] - punto[0]) < 1e-6f);

        // Ctrl+Left/Right turns the abutment of a placed record only.
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w->implantes[0].angulo_pilar, 2.0f);
        QTest::keyClick(s, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(s, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(w->implantes[0].angulo_pilar, -2.0f);
        w->indice_implante = 1;   // the free record the next implant takes
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w->implantes[1].angulo_pilar, 0.0f);
        w->indice_implante = -1;
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        // Without a selection the arrows do nothing.
        w->implante_seleccionado = 0;
        w->indice_implante = 0;
        const RegistroImplante sin = w->implantes[0];
        QTest::keyClick(s, Qt::Key_Right);
        QTest::keyClick(t, Qt::Key_Left);
        QVERIFY(std::memcmp(&sin, &w->implantes[0], sizeof sin) == 0);
    }

    // --- menus ---
    void menus_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("pregunta");   // button answering the confirmation, 0 none asked
        QTest::addColumn<int>("resultado");
        QTest::newRow("implant: delete") << 0 << 1 << 0 << 1;
        QTest::newRow("implant: 25 degrees") << 0 << 5 << 0 << 5;
        QTest::newRow("implant: exit") << 0 << 6 << 0 << 6;
        QTest::newRow("implant: dismissed") << 0 << 0 << 0 << 0;
        QTest::newRow("pin: delete") << 1 << 1 << 0 << 1;
        QTest::newRow("pin: exit") << 1 << 2 << 0 << 2;
        QTest::newRow("label: locate") << 2 << 2 << 0 << 2;
        QTest::newRow("label: dismissed") << 2 << 0 << 0 << 0;
        QTest::newRow("marks: one") << 3 << 1 << 0 << 1;
        QTest::newRow("marks: all, yes") << 3 << 2 << 1 << 2;
        QTest::newRow("marks: all, no") << 3 << 2 << 2 << 0;
        QTest::newRow("marks: dismissed") << 3 << 0 << 0 << 0;
        QTest::newRow("measure: one") << 4 << 1 << 0 << 1;
        QTest::newRow("measure: all, yes") << 4 << 2 << 1 << 2;
        QTest::newRow("measure: all, no") << 4 << 2 << 2 << 3;
        QTest::newRow("measure: cancel") << 4 << 3 << 0 << 3;
        QTest::newRow("measure: dismissed") << 4 << 0 << 0 << 0;
    }
    void menus()
    {
        QFETCH(int, menu);
        QFETCH(int, entrada);
        QFETCH(int, pregunta);
        QFETCH(int, resultado);
        Escena& e = Comun();
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        const QString* t = w->textos;
        const QString titulo = t[408];
        const QStringList textos[] = {
            {ReemplazarNumero(t[306], 3), t[299], t[303], t[304], t[305], t[79]},
            {ReemplazarNumero(t[474], 2), t[79]},
            {t[307], t[308]},
            {t[347], t[348]},
            {t[351], t[352], t[349]},
        };
        QVERIFY(textos[0].first().contains(QLatin1String("#3")));
        RespondedorMenus menus;
        RespondedorMensajes mensajes;
        menus.responder(entrada);
        if (pregunta)
            mensajes.responder(pregunta);
        v->shift_presionado = true;
        int r = -1;
        switch (menu) {
        case 0: r = v->MenuImplante(2); break;
        case 1: r = v->MenuPin(1); break;
        case 2: r = v->MenuRotulo(); break;
        case 3: r = v->MenuMarcasNervio(titulo); break;
        case 4: r = v->MenuMedicion(); break;
        }
        QCOMPARE(r, resultado);
        QCOMPARE(menus.mostrados, 1);
        QCOMPARE(menus.entradas.first(), textos[menu]);
        QCOMPARE(mensajes.mostrados, pregunta ? 1 : 0);
        if (pregunta)
            QCOMPARE(mensajes.titulos.first(), (menu == 3 ? titulo : t[254]).simplified());
        if (menu == 2)
            QVERIFY(!v->shift_presionado);
    }

    void menuConPrimeraEntradaActiva()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        SondaMenu sonda;
        QCOMPARE(v->MenuRotulo(), 0);
        QVERIFY(sonda.visto);
        QVERIFY(sonda.primera_activa);

        // The visibility menu opens at its fixed point with no entry active.
        w->ctd_implantes = 2;
        SondaMenu otra;
        v->MenuVisibilidadImplantes();
        QVERIFY(otra.visto);
        QVERIFY(!otra.activa);
        QCOMPARE(otra.posicion, QPoint(w->ancho_area / 2 - 250, w->alto_area / 2 - 100));
    }

    void menuVisibilidad()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->LeerTablaImplantes();
        w->ctd_implantes = 8;
        for (int i = 0; i < 8; ++i) {
            w->implantes[i].fila_catalogo = i;
            w->implante_visible[i] = i != 2;
        }
        RespondedorMenus menus;
        menus.responder(8);
        QCOMPARE(w->glWidgetPrincipal->MenuVisibilidadImplantes(), 8);
        QVERIFY(!w->implante_visible[7]);
        QCOMPARE(menus.entradas.first().size(), 8);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(menus.entradas.first()[i],
                     EntradaVisibilidad(i + 1, i != 2, i, w->tabla_implantes, w->textos[310], w->textos[311],
                                        w->textos[199]));
        QVERIFY(menus.entradas.first()[2].contains(w->textos[311]));
        // The key 'I' opens it; dismissing changes nothing.
        menus.responder(0);
        QTest::keyClick(w->glWidgetPrincipal, Qt::Key_I);
        QCOMPARE(menus.mostrados, 2);
        QVERIFY(!w->implante_visible[7] && w->implante_visible[0]);
        menus.responder(1);
        QTest::keyClick(w->glWidgetPrincipal, Qt::Key_I);
        QVERIFY(!w->implante_visible[0]);
        // No implants: no menu.
        w->ctd_implantes = 0;
        QCOMPARE(w->glWidgetPrincipal->MenuVisibilidadImplantes(), 0);
        QCOMPARE(menus.mostrados, 3);
    }

    void menuInsertarMarcaNervio_data()
    {
        QTest::addColumn<int>("cruces");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("resultado");
        QTest::newRow("no crossing: no menu") << 0 << 0 << 2;
        QTest::newRow("one crossing: after last") << 1 << 1 << 2;
        QTest::newRow("one crossing: insert") << 1 << 2 << 3;
        QTest::newRow("one crossing: dismissed") << 1 << 0 << 0;
        QTest::newRow("two crossings: yellow") << 2 << 2 << 3;
        QTest::newRow("two crossings: green") << 2 << 3 << 4;
    }
    void menuInsertarMarcaNervio()
    {
        QFETCH(int, cruces);
        QFETCH(int, entrada);
        QFETCH(int, resultado);
        Escena& e = Comun();
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* s = w->glWidgetSeccion;
        // A nerve on the section point's side crossing the (vertical) section line 0, 1 or 2 times.
        const int nervio = w->punto_seccion[0] < 0.0f ? 1 : 0;
        const float x = w->punto_seccion[0], y = w->punto_seccion[1];
        const float marcas[3][3] = {{x - 0.05f, y, -0.1f}, {x + (cruces ? 0.05f : -0.02f), y, -0.1f},
                                    {x - 0.05f, y + 0.05f, -0.1f}};
        std::memcpy(s->marcas_nervio[nervio], marcas, sizeof marcas);
        s->ctd_marcas_nervio[nervio] = cruces == 2 ? 3 : 2;
        w->marca_nervio_insertada = false;
        RespondedorMenus menus;
        if (cruces)
            menus.responder(entrada);
        QCOMPARE(s->MenuInsertarMarcaNervio(), resultado);
        QCOMPARE(menus.mostrados, cruces ? 1 : 0);
        const QString* t = w->textos;
        if (cruces == 1)
            QCOMPARE(menus.entradas.first(), QStringList({t[355], t[358]}));
        if (cruces == 2) {
            QCOMPARE(menus.entradas.first(), QStringList({t[355], t[356], t[357]}));
            QVERIFY(w->marca_nervio_insertada);
            for (int i = 0; i < 2; ++i)
                QVERIFY(std::fabs(w->tramo_nervio_insertado[i][0] - x) < 1e-4f);
        } else {
            QVERIFY(!w->marca_nervio_insertada);
        }
    }

    // --- robustness ---
    void eventosEnBordesSinDatos_data()
    {
        QTest::addColumn<int>("ctd_ptos");
        QTest::newRow("no arch") << 0;
        QTest::newRow("one point") << 1;
        QTest::newRow("two points") << 2;
        QTest::newRow("three points") << 3;
    }
    void eventosEnBordesSinDatos()
    {
        // Moves, wheels and keys at corners, outside the box and outside the widget, in every
        // view kind, with no marks and no implants: nothing out of range, records unchanged.
        QFETCH(int, ctd_ptos);
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->ctd_ptos = ctd_ptos;
        ReconstruirSplineArco(*w);
        w->seccion_definida = ctd_ptos >= 2;
        if (ctd_ptos < 2)
            w->segmento_seccion[0] = w->segmento_seccion[1] = 0;
        w->ctd_implantes = 0;
        w->ctd_clips = 0;
        w->indice_implante = -1;
        w->indice_clip = -1;
        const auto implantes = QByteArray(reinterpret_cast<const char*>(w->implantes), sizeof w->implantes);
        const auto clips = QByteArray(reinterpret_cast<const char*>(w->clips), sizeof w->clips);
        const auto poligonal = QByteArray(reinterpret_cast<const char*>(w->poligonal), sizeof w->poligonal);
        GLWidget* todas[] = {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial,
                             w->glWidgetTangencial, w->glWidgetSeccion, w->glWidgetPaciente,
                             w->glWidgetElemento, w->glWidgetAreaXY, w->glWidgetAreaYZ, w->glWidgetAreaXZ};
        for (GLWidget* v : todas) {
            QVERIFY(v);
            float ancho, alto;
            v->TamanoVista(&ancho, &alto);
            const QPointF puntos[] = {{0, 0}, {ancho - 1, alto - 1}, {-300, -200}, {ancho + 500, alto + 400},
                                      {ancho / 2, alto / 2}, {0.5, 0.5}, {-0.5, alto}};
            for (int arrastre : {0, 2}) {
                v->estado_arrastre = arrastre;
                // Drag flags with no record behind them.
                w->arrastre_implante_seccion = w->arrastre_clip_tangencial = arrastre == 2;
                for (const QPointF& p : puntos)
                    for (Qt::MouseButtons b : {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::LeftButton),
                                               Qt::MouseButtons(Qt::RightButton)}) {
                        Mover(v, p, b);
                        Rueda(v, QPoint(0, 120), b, p);
                        Rueda(v, QPoint(-120, 0), b, p);
                    }
            }
            v->estado_arrastre = 0;
            w->arrastre_implante_seccion = w->arrastre_clip_tangencial = false;
            for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::NoModifier),
                                              Qt::KeyboardModifiers(Qt::ShiftModifier),
                                              Qt::KeyboardModifiers(Qt::ControlModifier)})
                for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace}) {
                    w->implante_seleccionado = 1;   // a flag without a placed record
                    w->clip_seleccionado = 1;
                    QTest::keyClick(v, k, mod);
                }
            QVERIFY(std::isfinite(v->centro_pan[0]) && std::isfinite(v->centro_pan[1]));
            for (int i = 0; i < 16; ++i)
                QVERIFY(std::isfinite(v->matriz.constData()[i]));
        }
        // Let the arch step the wheels armed run.
        QTest::qWait(20);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->implantes), sizeof w->implantes), implantes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->clips), sizeof w->clips), clips);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->poligonal), sizeof w->poligonal), poligonal);
        QCOMPARE(w->ctd_ptos, ctd_ptos);
    }
};

DV_QTEST_MAIN_GL(TestTecladoGL)
#include "test_teclado_gl.moc"
