// Mouse moves and keys on a loaded workspace, with real events: the trackball, the pan, the
// plane highlight, the implant drags, the display keys and the arrows.
#include <QLabel>
#include <QPushButton>

#include "teclado_prueba.h"

// Drives the views of a loaded window with mouse and key events, then reads the resulting state
// back from the window and the views. Each test builds its own Escena and stops at once if nothing
// was loaded; tests that depend on painting also show the window first. Drag states and flags are
// often written straight into the members, so that a single move exercises one branch of the
// handler. A key sent to one view may change that view alone, another view or the window, and the
// checks keep these cases apart. The slice spacings are not members of the window, so the test
// that changes them puts them back itself.
class TestTecladoGL : public QObject
{
    Q_OBJECT

private slots:
    // --- moves ---
    void rotacionPrincipal_data()
    {
        // The angle is a fixed amount for each move, not proportional to the distance travelled: 3
        // degrees plain, 0.5 with Control.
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
        // Control has to go down before the drag starts, because the rotation reads it during the
        // moves; the press below carries no modifier.
        if (control)
            Modificador(m, Qt::Key_Control, true);
        QPoint p = m->rect().center();
        QTest::mousePress(m, Qt::LeftButton, Qt::NoModifier, p);
        // The starting position is written explicitly, so the first move is measured from the
        // centre of the view and its direction is known.
        m->ultima_pos_raton[0] = p.x();
        m->ultima_pos_raton[1] = p.y();
        const QMatrix4x4 inicio = m->modelo_3d;
        for (int i = 0; i < 5; ++i) {
            const QMatrix4x4 antes = m->modelo_3d;
            // The steps alternate between (9, 1) and (3, -4), about 9.1 and 5 pixels long. Both
            // must turn the model by the same angle, which shows that only the direction of a move
            // counts.
            p += QPoint(i % 2 ? 3 : 9, i % 2 ? -4 : 1);
            Mover(m, p, Qt::LeftButton);
            QVERIFY(std::fabs(AnguloGiro(antes, m->modelo_3d) - grados) < 0.02);
        }
        QVERIFY(m->arrastrando);
        // Rotating switches the view to the coarse slice spacing; the pan of the section view
        // further down keeps the fine one.
        QCOMPARE(m->paso_cortes, paso_cortes_grueso);
        QCOMPARE(m->ultima_pos_raton[0], p.x());
        // The combined matrix has to be refreshed with every turn, projection on the left and
        // model on the right.
        QCOMPARE(m->matriz, m->proyeccion_3d * m->modelo_3d);
        // The moves add up: the total turn from the first orientation exceeds that of a single
        // move.
        QVERIFY(AnguloGiro(inicio, m->modelo_3d) > grados);
        // The same pixel again is no motion: no turn, nothing undefined.
        const QMatrix4x4 quieto = m->modelo_3d;
        // A move of length zero has no direction to take a rotation axis from, so the handler must
        // leave the matrix untouched rather than normalise a null vector.
        Mover(m, p, Qt::LeftButton);
        QCOMPARE(m->modelo_3d, quieto);
        QTest::mouseRelease(m, Qt::LeftButton, Qt::NoModifier, p);
    }

    // The pan moves the centre of the visible window against the mouse, so the picture follows the
    // pointer. Pixels become view units through the shorter side of the view, on both axes.
    void panPrincipalYSeccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        float ancho, alto;
        m->TamanoVista(&ancho, &alto);
        // State 2 is the pan. It is set directly here, without a press, together with the position
        // the move is measured from.
        m->estado_arrastre = 2;
        m->ultima_pos_raton[0] = 100;
        m->ultima_pos_raton[1] = 100;
        const float pan[2] = {m->centro_pan[0], m->centro_pan[1]};
        Mover(m, QPointF(110, 95), Qt::RightButton);
        // Both axes at the shorter side's scale, as the view draws.
        float lado = std::min(ancho, alto);
        // The main view spans 4 units over its shorter side, so 10 pixels to the right shift the
        // centre by -10 * 4 / lado. With a side of 400 pixels that is -0.1.
        QVERIFY(std::fabs(m->centro_pan[0] - (pan[0] - 40.0f / lado)) < 1e-6f);
        // Pixel rows grow downwards: going from 100 to 95 is 5 pixels up, and the centre goes down
        // by 5 * 4 / lado.
        QVERIFY(std::fabs(m->centro_pan[1] - (pan[1] - 20.0f / lado)) < 1e-6f);
        QMatrix4x4 orto;
        // The projection is rebuilt around the new centre, 2 units to each side, which is where
        // the 4 units of the scale above come from.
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
        // This move goes 10 pixels left and 10 down, so both centre coordinates grow.
        Mover(s, QPointF(40, 60), Qt::RightButton);
        lado = std::min(ancho, alto);
        // The section view spans 2 units over its shorter side, half of the main view, hence 10 *
        // 2 / lado.
        QVERIFY(std::fabs(s->centro_pan[0] - (pan_s[0] + 20.0f / lado)) < 1e-6f);
        QVERIFY(std::fabs(s->centro_pan[1] - (pan_s[1] + 20.0f / lado)) < 1e-6f);
        QCOMPARE(s->paso_cortes, paso_cortes_fino);
    }

    // Hovering over a section or tangential view raises a flag in the main view, which then
    // highlights that plane. The main view may repaint only when one of the flags changes.
    void resaltadoDelPlano()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        ContadorPintadas contador;
        m->installEventFilter(&contador);
        QVERIFY(Asentar({&contador}));
        Mover(w->glWidgetTangencial, QPointF(20, 20), Qt::NoButton);
        QVERIFY(m->resaltar_tangencial && !m->resaltar_seccion);
        // The repaint arrives through the event loop, not inside the move, so the check has to
        // wait for it.
        QTRY_VERIFY(contador.n >= 1);
        // The count is cleared only after the pending paints are done; otherwise a late paint from
        // the first move would be blamed on the moves that follow.
        QVERIFY(Asentar({&contador}));
        contador.n = 0;
        // Further moves over the same view change no flag: the main view is not repainted.
        for (int i = 0; i < 5; ++i)
            Mover(w->glWidgetTangencial, QPointF(20 + i, 30), Qt::NoButton);
        QVERIFY(Asentar({&contador}));
        QCOMPARE(contador.n, 0);
        Mover(w->glWidgetSeccion, QPointF(20, 20), Qt::NoButton);
        // The flags exclude each other: entering the section view also drops the tangential
        // highlight.
        QVERIFY(!m->resaltar_tangencial && m->resaltar_seccion);
        QTRY_VERIFY(contador.n >= 1);
        m->removeEventFilter(&contador);
        // The move gives the keyboard focus to the view under the mouse.
        QCOMPARE(w->glWidgetSeccion->window()->focusWidget(), w->glWidgetSeccion);
    }

    // Both drags are checked against positions computed from the same pixel, in the section view
    // first and then in the tangential one.
    void arrastreDeImplanteEnSeccion()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        e.ImplanteEnSeccion();
        GLWidget* s = w->glWidgetSeccion;
        w->arrastre_implante_seccion = true;
        // Cleared beforehand, so that finding it set after the move proves that the drag marked
        // the project as modified.
        w->ProyectoModificado(false);
        const QPointF donde = PixelDeVista(s, 0.1f, 0.05f);
        Mover(s, donde, Qt::LeftButton);
        // The straight arch has slope 0: the section is shown mirrored, so is the drag.
        float m, n;
        s->ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
        QVERIFY(SeccionEspejada(m));
        // The expected point starts from the position the pixel really maps to, not from the 0.1
        // and 0.05 asked for, so rounding to a pixel cannot disturb the comparison.
        const PosicionRaton p = Mapeo(s, donde);
        float esperado[3];
        // The sign of x is reversed to undo the mirrored display; without it the implant would
        // move away from the mouse on the screen.
        s->PuntoSeccionAVolumen(-p.x, p.y, &esperado[0], &esperado[1], &esperado[2]);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - esperado[i]) < 1e-6f);
        QVERIFY(s->arrastrando);
        QVERIFY(w->proyecto_modificado);
        // The section drag must be over before the tangential flag is raised, so that just one
        // drag is in force.
        w->arrastre_implante_seccion = false;

        // Tangential: the implant follows the mouse along the plane and keeps its offset.
        GLWidget* t = w->glWidgetTangencial;
        w->arrastre_implante_tangencial = true;
        // The position before the move is needed because the tangential drag depends on where the
        // implant was, unlike the section drag, whose result comes from the mouse alone.
        const float antes[3] = {w->implantes[0].posicion[0], w->implantes[0].posicion[1], w->implantes[0].posicion[2]};
        const QPointF en_t = PixelDeVista(t, 0.05f, 0.02f);
        Mover(t, en_t, Qt::LeftButton);
        const PosicionRaton q = Mapeo(t, en_t);
        float destino[3];
        t->PuntoNormalSeccionAVolumen(q.x, q.y, &destino[0], &destino[1], &destino[2]);
        float calculado[3] = {antes[0], antes[1], antes[2]};
        // The last argument is both input and output: it enters as the old position and leaves as
        // the expected one.
        ArrastreTangencial(w->punto_seccion, m, n, destino, calculado);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - calculado[i]) < 1e-6f);
        // The height is taken directly from the mouse; the offset that is kept concerns the
        // horizontal position only.
        QCOMPARE(w->implantes[0].posicion[2], destino[2]);
        w->arrastre_implante_tangencial = false;

        // A drag flag with no placed record behind the index moves nothing.
        w->indice_implante = 5;
        w->arrastre_implante_seccion = true;
        // The whole record is kept and compared byte by byte, so a change to any field would show,
        // not just one to the position.
        const RegistroImplante copia = w->implantes[5];
        Mover(s, donde, Qt::LeftButton);
        QVERIFY(std::memcmp(&copia, &w->implantes[5], sizeof copia) == 0);
    }

    // A measurement in progress takes precedence over every drag. The pan state and the implant
    // flag are both raised on purpose, and the move must still change neither the pan nor the
    // implant.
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
        // Lowered by hand so that the last check can tell whether the move raised it.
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
            // The key goes to the axial view, yet the mode changes in the main view and in the
            // patient view, which must stay equal after each press.
            QTest::keyClick(a, Qt::Key_4);
            QCOMPARE(m->modo_semi_texturas, SiguienteModoMaxilares(previo));
            QCOMPARE(w->glWidgetPaciente->modo_semi_texturas, m->modo_semi_texturas);
        }
        QCOMPARE(m->modo_semi_texturas, modo);
        // Overlay intensity within [0, 1], planning views only.
        a->intensidad_overlay = 0.03f;
        // Starting at 0.03, one step would pass below zero, so the value must stop at exactly 0; a
        // second press at the limit leaves it there.
        QTest::keyClick(a, Qt::Key_Minus);
        QCOMPARE(a->intensidad_overlay, 0.0f);
        QTest::keyClick(a, Qt::Key_Minus);
        QCOMPARE(a->intensidad_overlay, 0.0f);
        a->intensidad_overlay = 0.98f;
        QTest::keyClick(a, Qt::Key_Plus);
        QCOMPARE(a->intensidad_overlay, 1.0f);
        w->glWidgetPaciente->intensidad_overlay = 0.5f;
        // The patient view is not a planning view, so the same key leaves its intensity alone.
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
        // The wireframe belongs to the view that received the key, unlike the other two toggles,
        // which are kept in the window.
        QCOMPARE(m->malla_alambre, false);
        // The light: Shift turns it the other way.
        w->angulo_luz = 0.0f;
        QTest::keyClick(a, Qt::Key_Period);
        QVERIFY(std::fabs(w->angulo_luz + 0.1f) < 1e-6f);
        // Each press turns the light by 0.1 radians. From -0.1, two presses with Shift give +0.1.
        QTest::keyClick(a, Qt::Key_Period, Qt::ShiftModifier);
        QTest::keyClick(a, Qt::Key_Period, Qt::ShiftModifier);
        QVERIFY(std::fabs(w->angulo_luz - 0.1f) < 1e-6f);
        // The light moves on a circle of radius 10, and its position has to be recomputed with the
        // angle: 10 * sin(0.1) is about 0.998.
        QVERIFY(std::fabs(w->posicion_luz[1] - 10.0f * std::sin(0.1f)) < 1e-5f);
        // The console follows 'L'.
        const bool consola = w->consola_activa;
        QTest::keyClick(a, Qt::Key_L);
        QCOMPARE(w->consola_activa, !consola);
        // The console widget may not exist, so its visibility is checked only when it does. It
        // must be hidden exactly when the console was active before the key.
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
        // Both spacings are shared beyond this window, so their values are kept here and restored
        // once the limits have been checked.
        const float fino = paso_cortes_fino, grueso = paso_cortes_grueso;
        paso_cortes_fino = 0.003f;
        // Ctrl+1 with Shift also held lowers the fine spacing; Shift+1 raises it.
        QTest::keyClick(t, Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
        // One press changes the spacing by 0.001, and Control wins over Shift when both are held:
        // 0.003 becomes 0.002.
        QVERIFY(std::fabs(paso_cortes_fino - 0.002f) < 1e-6f);
        // QTest sends presses and releases of the modifier keys around the click, so both flags
        // must be down again afterwards.
        QVERIFY(!t->shift_presionado && !t->control_presionado);
        QTest::keyClick(t, Qt::Key_1, Qt::ShiftModifier);
        QVERIFY(std::fabs(paso_cortes_fino - 0.003f) < 1e-6f);
        // Without a modifier the key does not touch the spacing.
        QTest::keyClick(t, Qt::Key_1);
        QVERIFY(std::fabs(paso_cortes_fino - 0.003f) < 1e-6f);
        // Never below 0.001, however often.
        for (int i = 0; i < 6; ++i) {
            // From 0.003 the fine spacing reaches 0.001 on the second press, and the remaining
            // ones must stay there. Key 2 does the same for the coarse spacing.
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
        // Key 3 raises the plane by 0.01 and the number sign lowers it by as much, so one press up
        // and two down end 0.01 below the start.
        QTest::keyClick(t, Qt::Key_NumberSign);
        QTest::keyClick(t, Qt::Key_NumberSign);
        QVERIFY(std::fabs(m->limites[6] - (limite - 0.01f)) < 1e-6f);
        const float* c = m->caja_volumen;
        // The separation is the plane's height as a fraction of the volume box, from its bottom
        // c[2] to its top c[5]. In a box from -1 to 1, a plane at 0 gives 0.5. It must be updated
        // together with the limit.
        QVERIFY(std::fabs(m->separacion - (m->limites[6] - c[2]) / (c[5] - c[2])) < 1e-6f);
        // The patient view holds its own copy of the limit, which has to follow the main view's.
        QCOMPARE(w->glWidgetPaciente->limites[6], m->limites[6]);
        QVERIFY(w->proyecto_modificado);
    }

    // Each view keeps its own record of the held modifiers, so a release that goes to a different
    // view could leave one stuck. The moves correct that from the modifiers they carry.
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
        // Ignoring the repeat matters because accepting it would drop Shift while the key is still
        // down.
        QApplication::sendEvent(a, &repetida);
        QVERIFY(a->shift_presionado);
        Modificador(a, Qt::Key_Shift, false);
        QVERIFY(!a->shift_presionado && a->control_presionado);
        Modificador(a, Qt::Key_Control, false);
        QVERIFY(!a->control_presionado);
        // Shift held over both coupling views: moving over one with Shift clears the other's.
        w->glWidgetPaciente->shift_presionado = true;
        // The flags are raised directly, as if each view had seen a press and no release.
        w->glWidgetElemento->shift_presionado = true;
        Mover(w->glWidgetElemento, QPointF(5, 5), Qt::NoButton, Qt::ShiftModifier);
        QVERIFY(!w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
        // The move carries the keys: without Shift the view lets its own go too.
        Mover(w->glWidgetElemento, QPointF(6, 5), Qt::NoButton);
        QVERIFY(!w->glWidgetElemento->shift_presionado);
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
        // Both marking modes are on at once, so the view that receives the key is what decides
        // which list loses its last mark.
        w->marcando_paciente = true;
        w->marcando_elemento = true;
        QTest::keyClick(w->glWidgetPaciente, Qt::Key_Backspace);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 1);
        QTest::keyClick(w->glWidgetElemento, Qt::Key_Backspace);
        // The second press finds an empty list: the count stays at 0 and must not become negative.
        QTest::keyClick(w->glWidgetElemento, Qt::Key_Backspace);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 0);
        // The main view has no marks of its own, so Backspace there removes none from the coupling
        // views, even while they are marking.
        QTest::keyClick(w->glWidgetPrincipal, Qt::Key_Backspace);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 1);
    }

    // The arrows act in the frame of the view that receives them: across the arch in the section
    // view, along it in the tangential one. Steps are 0.005 units, and each one must be undone by
    // its opposite.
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
        // The slope of the section line becomes an angle, so the step has length 0.005 whatever
        // the slope. A slope of 1 gives about 0.0035 on each axis; a very steep one puts nearly
        // everything on y.
        const double f = std::atan2(double(pn), 1.0);
        QVERIFY(std::fabs(w->implantes[0].posicion[0] - (inicio.posicion[0] + 0.005 * std::cos(f))) < 1e-6);
        QVERIFY(std::fabs(w->implantes[0].posicion[1] - (inicio.posicion[1] + 0.005 * std::sin(f))) < 1e-6);
        QTest::keyClick(s, Qt::Key_Up);
        QVERIFY(std::fabs(w->implantes[0].posicion[2] - (inicio.posicion[2] + 0.005f)) < 1e-6f);
        // The opposite keys must bring back all three coordinates, since the turn below is
        // compared with the same starting record.
        QTest::keyClick(s, Qt::Key_Left);
        QTest::keyClick(s, Qt::Key_Down);
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - inicio.posicion[i]) < 1e-6f);

        // Shift+Left then Shift+Right returns the implant taken at A.
        QTest::keyClick(s, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(std::fabs(w->implantes[0].inclinacion[0] - inicio.inclinacion[0]) > 1.0f);
        QTest::keyClick(s, Qt::Key_Right, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i) {
            // A turn changes the position and the axis as well as the inclination, so all of them
            // must come back.
            QVERIFY(std::fabs(w->implantes[0].posicion[i] - inicio.posicion[i]) < 1e-5f);
            QVERIFY(std::fabs(w->implantes[0].eje[i] - inicio.eje[i]) < 1e-5f);
        }
        QVERIFY(std::fabs(w->implantes[0].inclinacion[0] - inicio.inclinacion[0]) < 1e-5f);

        // Tangential frame: the arch point and the implant move together along the arch.
        const float punto[2] = {w->punto_seccion[0], w->punto_seccion[1]};
        QTest::keyClick(t, Qt::Key_Right);
        // The arch is straight along x here, so the full step shows up in the first coordinate,
        // for the arch point and the implant alike.
        QVERIFY(std::fabs(w->punto_seccion[0] - (punto[0] + 0.005f)) < 1e-6f);
        QVERIFY(std::fabs(w->implantes[0].posicion[0] - (inicio.posicion[0] + 0.005f)) < 1e-6f);

        // The main view uses the highlighted plane's frame, none without one.
        m->resaltar_seccion = m->resaltar_tangencial = false;
        // With both highlight flags down, the arrow has no frame to work in and the record must
        // stay identical.
        const RegistroImplante quieto = w->implantes[0];
        QTest::keyClick(m, Qt::Key_Right);
        QVERIFY(std::memcmp(&quieto, &w->implantes[0], sizeof quieto) == 0);
        m->resaltar_tangencial = true;
        QTest::keyClick(m, Qt::Key_Left);
        // The step left in the main view undoes the step right made earlier in the tangential
        // view, so both go through the same movement.
        QVERIFY(std::fabs(w->punto_seccion[0] - punto[0]) < 1e-6f);

        // Ctrl+Left/Right turns the abutment of a placed record only.
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w->implantes[0].angulo_pilar, 2.0f);
        QTest::keyClick(s, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(s, Qt::Key_Right, Qt::ControlModifier);
        // Each press turns the abutment by 2: one to the left reaches 2, and two to the right end
        // at -2.
        QCOMPARE(w->implantes[0].angulo_pilar, -2.0f);
        w->indice_implante = 1;   // the free record the next implant takes
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(w->implantes[1].angulo_pilar, 0.0f);
        // An index of -1 points to no record. Nothing is compared afterwards; the press only has
        // to be handled without reading outside the array.
        w->indice_implante = -1;
        QTest::keyClick(s, Qt::Key_Left, Qt::ControlModifier);
        // Without a selection the arrows do nothing.
        w->implante_seleccionado = 0;
        // The index is valid again, so it is the missing selection alone that must stop the
        // arrows.
        w->indice_implante = 0;
        const RegistroImplante sin = w->implantes[0];
        QTest::keyClick(s, Qt::Key_Right);
        QTest::keyClick(t, Qt::Key_Left);
        QVERIFY(std::memcmp(&sin, &w->implantes[0], sizeof sin) == 0);
    }

    // A change to what the views draw repaints every view at once, not only the one under the
    // pointer and its neighbours.
    void cambioRepintaCadaVista_data()
    {
        QTest::addColumn<int>("vista");   // 0 section, 1 tangential, 2 main view's guide button
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::newRow("seccion derecha") << 0 << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("seccion arriba") << 0 << int(Qt::Key_Up) << int(Qt::NoModifier);
        QTest::newRow("seccion giro") << 0 << int(Qt::Key_Left) << int(Qt::ShiftModifier);
        QTest::newRow("seccion pilar") << 0 << int(Qt::Key_Left) << int(Qt::ControlModifier);
        QTest::newRow("tangencial derecha") << 1 << int(Qt::Key_Right) << int(Qt::NoModifier);
        // This case clicks a button instead of pressing a key, so its key and modifier columns are
        // unused.
        QTest::newRow("boton de la guia") << 2 << 0 << 0;
    }
    // Every view gets its own counter, installed once pending paints are done, and a single action
    // must then reach all of them. The implant is placed before that, so its own repaints are not
    // counted.
    void cambioRepintaCadaVista()
    {
        QFETCH(int, vista);
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        e.ImplanteEnSeccion();
        GLWidget* vistas[5] = {w->glWidgetPrincipal, w->glWidgetAxial, w->glWidgetPanoramica, w->glWidgetTangencial,
                               w->glWidgetSeccion};
        for (GLWidget* v : vistas)
            QVERIFY(QTest::qWaitForWindowExposed(v));
        // Whatever was pending is painted before the counts start.
        QVERIFY(ColaAtendida());
        ContadorRepintado contadores[5];
        for (int i = 0; i < 5; ++i)
            vistas[i]->installEventFilter(&contadores[i]);
        if (vista == 2)
            w->glWidgetPrincipal->boton3d_gq->click();
        else
            QTest::keyClick(vista == 0 ? w->glWidgetSeccion : w->glWidgetTangencial, Qt::Key(tecla),
                            Qt::KeyboardModifiers(modificadores));
        // At least one request is asked for, not an exact number, since a view may be asked to
        // repaint several times for one change.
        for (int i = 0; i < 5; ++i)
            QTRY_VERIFY2(contadores[i].pedidos >= 1, qPrintable(vistas[i]->objectName() + QString::number(i)));
        for (int i = 0; i < 5; ++i)
            vistas[i]->removeEventFilter(&contadores[i]);
    }

    // Closing a project takes its implants with it: the next one shows none of their numbers.
    void cierreQuitaLosNumerosDeImplantes()
    {
        Escena e;
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        e.ImplanteEnSeccion();
        w->glWidgetAxial->update();
        // The label pointer is tested first because it may still be null until the axial view has
        // painted.
        QTRY_VERIFY(w->etiquetas_implantes[0] && w->etiquetas_implantes[0]->isVisible());
        // The project is marked as unmodified so that closing it finds no pending changes.
        w->ProyectoModificado(false);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(w->ctd_implantes, 0);
        // The label outlives the project: it is read again after closing and must be hidden, not
        // deleted.
        QVERIFY(!w->etiquetas_implantes[0]->isVisible());
    }
};

DV_QTEST_MAIN_GL(TestTecladoGL)
#include "test_teclado_gl.moc"
