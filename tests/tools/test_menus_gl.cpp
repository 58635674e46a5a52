// The context menus on a loaded workspace, every one answered as a user would, and events at
// corners and outside the views with little or no planning data.
#include "teclado_prueba.h"

// No check here looks at a picture: the views' drawing is held, so events draw no frame.
inline void Sostener(Escena& e)
{
    e.w->glWidgetPrincipal->dibujo_habilitado = false;
}

// The rows of menus() and menuInsertarMarcaNervio() borrow one scene through comun, so each row
// sets the state it relies on. The other tests change implant counts, visibility or arch points
// and build an Escena of their own, so those changes end with the test.
class TestMenusGL : public QObject
{
    Q_OBJECT

    EscenaComun comun;

private slots:
    // Runs once after the last test function, so the shared scene outlives every row that borrows
    // it and is released before the test object goes.
    void cleanupTestCase() { comun.Soltar(); }

    // --- menus ---
    void menus_data()
    {
        // Picks both the menu call in the switch and the list of expected entries in textos, so
        // the two must keep the same order.
        QTest::addColumn<int>("menu");
        // Counted from 1 in the order the menu shows its entries; 0 dismisses the menu.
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
        // Refusing the question gives 0, the same result as dismissing the menu.
        QTest::newRow("marks: all, no") << 3 << 2 << 2 << 0;
        QTest::newRow("marks: dismissed") << 3 << 0 << 0 << 0;
        QTest::newRow("measure: one") << 4 << 1 << 0 << 1;
        QTest::newRow("measure: all, yes") << 4 << 2 << 1 << 2;
        // Unlike the marks menu, a refusal here gives 3, the result of the cancel entry, and not
        // the 0 of a dismissal.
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
        Escena& e = comun.Tomar();
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        const QString* t = w->textos;
        const QString titulo = t[408];
        // Expected entries by menu number. The calls below pass an index from 0 while the text
        // shows a number from 1: MenuImplante(2) must show 3 and MenuPin(1) must show 2.
        const QStringList textos[] = {
            {ReemplazarNumero(t[306], 3), t[299], t[303], t[304], t[305], t[79]},
            {ReemplazarNumero(t[474], 2), t[79]},
            {t[307], t[308]},
            {t[347], t[348]},
            {t[351], t[352], t[349]},
        };
        // Checks the expected text itself, so that the comparison below cannot pass on an entry
        // into which no number was put.
        QVERIFY(textos[0].first().contains(QLatin1String("#3")));
        RespondedorMenus menus;
        RespondedorMensajes mensajes;
        menus.responder(entrada);
        // An answer is prepared only where a question is expected; the count of shown messages is
        // then checked for the other rows too, where it must stay 0.
        if (pregunta)
            mensajes.responder(pregunta);
        // Set beforehand so that the last check can tell that MenuRotulo cleared it; for the other
        // menus the flag is not checked.
        v->shift_presionado = true;
        // No row expects -1, so a menu number without a case fails the comparison.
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
        // The nerve marks question carries the title its caller passed in, the measurement
        // question the fixed text 254.
        if (pregunta)
            QCOMPARE(mensajes.titulos.first(), (menu == 3 ? titulo : t[254]).simplified());
        if (menu == 2)
            QVERIFY(!v->shift_presionado);
    }

    void menuConPrimeraEntradaActiva()
    {
        Escena e;
        QVERIFY(e.cargado);
        Sostener(e);
        QVERIFY(e.Mostrar());
        Window* w = e.w;
        GLWidget* v = w->glWidgetPrincipal;
        // The probe has to exist before the menu opens, because MenuRotulo returns only after its
        // menu has closed. The result 0 is that of a menu closed without a choice.
        SondaMenu sonda;
        QCOMPARE(v->MenuRotulo(), 0);
        QVERIFY(sonda.visto);
        QVERIFY(sonda.primera_activa);

        // The visibility menu opens at its fixed point with no entry active.
        w->ctd_implantes = 2;
        // Two implants are counted first because this menu does not open at a count of zero. A
        // second probe starts with fields the first menu has not filled.
        SondaMenu otra;
        v->MenuVisibilidadImplantes();
        QVERIFY(otra.visto);
        QVERIFY(!otra.activa);
        QCOMPARE(otra.posicion, QPoint(w->ancho_area / 2 - 250, w->alto_area / 2 - 100));
    }

    // Entry k switches the visibility of the implant in slot k - 1, and the method returns k.
    void menuVisibilidad()
    {
        Escena e;
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        w->LeerTablaImplantes();
        w->ctd_implantes = 8;
        for (int i = 0; i < 8; ++i) {
            w->implantes[i].fila_catalogo = i;
            // Slot 2 alone starts hidden, so the entries cover both states.
            w->implante_visible[i] = i != 2;
        }
        RespondedorMenus menus;
        menus.responder(8);
        QCOMPARE(w->glWidgetPrincipal->MenuVisibilidadImplantes(), 8);
        QVERIFY(!w->implante_visible[7]);
        QCOMPARE(menus.entradas.first().size(), 8);
        // The entries were recorded as the menu opened, before the choice took effect: slot 7 is
        // hidden by now, yet its entry is still expected as visible.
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
        // Still the three menus opened above, so the call without implants opened none.
        QCOMPARE(menus.mostrados, 3);
    }

    void menuInsertarMarcaNervio_data()
    {
        QTest::addColumn<int>("cruces");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<int>("resultado");
        // With crossings, the result is the chosen entry plus one, and 0 when dismissed. Without
        // any, the method returns 2 unasked, the same as choosing to add after the last mark.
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
        Escena& e = comun.Tomar();
        QVERIFY(e.cargado);
        Sostener(e);
        Window* w = e.w;
        // A negative x takes nerve 1; zero or more takes nerve 0.
        GLWidget* s = w->glWidgetSeccion;
        // A nerve on the section point's side crossing the (vertical) section line 0, 1 or 2 times.
        const int nervio = w->punto_seccion[0] < 0.0f ? 1 : 0;
        const float x = w->punto_seccion[0], y = w->punto_seccion[1];
        // The section line stands at x. From x - 0.05 to x + 0.05 the nerve crosses it once, while
        // ending at x - 0.02 stays on one side. The third mark, back at x - 0.05, adds the second
        // crossing.
        const float marcas[3][3] = {{x - 0.05f, y, -0.1f}, {x + (cruces ? 0.05f : -0.02f), y, -0.1f},
                                    {x - 0.05f, y + 0.05f, -0.1f}};
        std::memcpy(s->marcas_nervio[nervio], marcas, sizeof marcas);
        // The third mark is always copied but counts only in the rows with two crossings.
        s->ctd_marcas_nervio[nervio] = cruces == 2 ? 3 : 2;
        // The scene is shared, so a row with two crossings may have left this set; the other rows
        // check that it stays false.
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
            // Both ends of the inserted stretch must lie on the section line, so their x is that
            // of the section point.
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
        Sostener(e);
        Window* w = e.w;
        w->ctd_ptos = ctd_ptos;
        // The curve is derived from the points, so it is rebuilt after the count changes and
        // before any event uses it.
        ReconstruirSplineArco(*w);
        w->seccion_definida = ctd_ptos >= 2;
        if (ctd_ptos < 2)
            w->segmento_seccion[0] = w->segmento_seccion[1] = 0;
        w->ctd_implantes = 0;
        w->ctd_clips = 0;
        w->indice_implante = -1;
        w->indice_clip = -1;
        // The snapshots copy the whole arrays, unused slots included, so a write through an index
        // of -1 or past the count shows up if it lands within them.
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
            // Each view gets the events both idle and in the middle of a drag: 2 states x 7 points
            // x 3 button sets, with one move and two wheel turns each, make 126 events.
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
            // The drag is ended here so that the keys meet an idle view.
            v->estado_arrastre = 0;
            w->arrastre_implante_seccion = w->arrastre_clip_tangencial = false;
            for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::NoModifier),
                                              Qt::KeyboardModifiers(Qt::ShiftModifier),
                                              Qt::KeyboardModifiers(Qt::ControlModifier)})
                for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Backspace}) {
                    // Set again before each key, so that a key which clears the flags does not
                    // spare the next one the case.
                    w->implante_seleccionado = 1;   // a flag without a placed record
                    w->clip_seleccionado = 1;
                    QTest::keyClick(v, k, mod);
                }
            // A division by a zero length would leave an infinity or NaN here, which later events
            // would carry on.
            QVERIFY(std::isfinite(v->centro_pan[0]) && std::isfinite(v->centro_pan[1]));
            for (int i = 0; i < 16; ++i)
                QVERIFY(std::isfinite(v->matriz.constData()[i]));
        }
        // The arch step the wheels armed has run: it stops the timer.
        QTRY_VERIFY_WITH_TIMEOUT(!w->reloj->isActive(), kEsperaCondicionMs);
        // Compared only once the timer has stopped, so that changes made by the delayed arch step
        // are caught as well.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->implantes), sizeof w->implantes), implantes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->clips), sizeof w->clips), clips);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->poligonal), sizeof w->poligonal), poligonal);
        QCOMPARE(w->ctd_ptos, ctd_ptos);
    }
};

DV_QTEST_MAIN_GL(TestMenusGL)
#include "test_menus_gl.moc"
