// The coupling dialogs on a loaded loose project, driven by real clicks, keys and wheel events:
// panel geometry by the layout factors, the mode dialog's selection, the sliders and the zoom,
// the keys the three windows swallow and Shift over both coupling views, and their pictures.
#include <QtTest>

#include "dialogos_acople_prueba.h"

class TestDialogosAcople : public QObject
{
    Q_OBJECT

private slots:
    // Panel places and sizes are the design values times fx and fy, each truncated; fonts too.
    // The mode dialog keeps its size, centred below the working-area top.
    void geometria_data()
    {
        QTest::addColumn<float>("fx");
        QTest::addColumn<float>("fy");
        QTest::newRow("pantalla de diseno") << 1.0f << 1.0f;
        QTest::newRow("escalada") << 1.5f << 0.75f;
    }
    void geometria()
    {
        QFETCH(float, fx);
        QFETCH(float, fy);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->escala_x_ref = 1.0f;
        w->escala_y_ref = 1.0f;
        w->escala_x = fx;
        w->escala_y = fy;
        auto r = [fx, fy](int x, int y, int a, int h) {
            return QRect(int(float(x) * fx), int(float(y) * fy), int(float(a) * fx), int(float(h) * fy));
        };
        Panel_izq_ac izq(w);
        QCOMPARE(izq.geometry(), r(17, 184, 269, 571));
        QCOMPARE(izq.boton_aceptar->geometry(), r(32, 507, 93, 24));
        QCOMPARE(izq.boton_cancelar->geometry(), r(142, 507, 93, 24));
        QCOMPARE(izq.boton_aceptar->font().pointSize(), int(12 * fy));
        izq.ActualizarCantidadMarcas(0, 0);
        // The counters stand on their rectangles' centres, tall enough for their font.
        for (auto [etiqueta, caja] : {std::pair{izq.etiqueta_marcas_paciente, r(206, 147, 20, 20)},
                                      std::pair{izq.etiqueta_marcas_elemento, r(206, 230, 20, 20)}}) {
            const QRect g = etiqueta->geometry();
            QCOMPARE(g.left(), caja.left());
            QCOMPARE(g.width(), caja.width());
            QVERIFY(qAbs(g.center().y() - caja.center().y()) <= 1);
            QVERIFY(g.height() >= qMax(caja.height(), etiqueta->fontMetrics().height()));
        }
        QCOMPARE(izq.etiqueta_marcas_paciente->font().pointSize(), int(16 * fy));
        QLabel* fondo = izq.findChildren<QLabel*>().first();
        QCOMPARE(fondo->pixmap(Qt::ReturnByValue).size(), QSize(int(269 * fx), int(571 * fy)));

        Panel_der_ac der(w);
        QCOMPARE(der.geometry(), r(1092, 184, 268, 573));
        QCOMPARE(der.deslizador_escala_paciente->geometry(), r(87, 80, 104, 6));
        QCOMPARE(der.deslizador_escala_elemento->geometry(), r(87, 357, 104, 6));
        const QList<QSlider*> deslizadores = der.findChildren<QSlider*>();
        QCOMPARE(deslizadores.size(), 8);
        QCOMPARE(deslizadores[7]->geometry(), r(87, 498, 104, 6));

        Dialogo d(w);
        QCOMPARE(d.size(), QSize(350, 250));
        QCOMPARE(d.pos(), QPoint((w->ancho_pantalla - 350) / 2,
                                 w->y_area_trabajo + (w->alto_pantalla - w->y_area_trabajo - 250) / 2));
        QCOMPARE(d.boton_aceptar->geometry(), QRect(183, 200, 110, 30));
        QCOMPARE(d.boton_aceptar->font().pointSize(), 14);
    }

    // The option buttons by real clicks: selected images, Accept and Cancel light or dark, a
    // second click deselecting; reopening shows the last selection even after a cancel, which
    // keeps the mode; Accept with nothing selected does nothing.
    void seleccion()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        Dialogo* d = w->dialogo_acople;
        const QImage si = d->imagen_seleccionado.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage no = d->imagen_deseleccionado.toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(si != no);
        const QString oscuro = QStringLiteral("background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px");
        const QString claro = QStringLiteral("background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px");
        auto comprobar = [&](int modo) {
            QCOMPARE(d->modo_seleccionado, modo);
            QCOMPARE(Icono(d->boton_radiopacas), modo == 1 ? si : no);
            QCOMPARE(Icono(d->boton_usuario), modo == 2 ? si : no);
            QCOMPARE(d->boton_aceptar->styleSheet(), modo ? claro : oscuro);
            QCOMPARE(d->boton_cancelar->styleSheet(), modo ? oscuro : claro);
            QVERIFY(d->boton_aceptar->isEnabled() && d->boton_cancelar->isEnabled());
        };
        w->modo_acople = 2;
        bool visto = false;
        AlMostrar(d, [&]() {
            comprobar(0);
            QTest::mouseClick(d->boton_radiopacas, Qt::LeftButton);
            comprobar(1);
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            comprobar(2);
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            comprobar(0);
            // Accept with nothing selected: the dialog stays open.
            QTest::mouseClick(d->boton_aceptar, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->boton_radiopacas, Qt::LeftButton);
            QVERIFY(w->modo_acople == 2);
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);
        QVERIFY(!d->isVisible());
        QCOMPARE(w->modo_acople, 2);
        QVERIFY(!w->pasos[5]);
        QVERIFY(VistasNormalesVisibles(w));

        // Reopened: the cancelled selection is still shown.
        visto = false;
        AlMostrar(d, [&]() {
            comprobar(1);
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);

        // A project load hands its mode to the dialog.
        d->FijarModoAcople(2);
        comprobar(2);
        d->FijarModoAcople(7);
        comprobar(0);
    }

    // Return, Enter and Escape close none of the three windows; Shift over either panel arms
    // mark placing in both coupling views until it is released.
    void teclas_data()
    {
        QTest::addColumn<int>("ventana");   // 0 mode dialog, 1 marks panel, 2 adjustment panel
        QTest::newRow("dialogo") << 0;
        QTest::newRow("panel izquierdo") << 1;
        QTest::newRow("panel derecho") << 2;
    }
    void teclas()
    {
        QFETCH(int, ventana);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QDialog* d = ventana == 0 ? static_cast<QDialog*>(w->dialogo_acople)
                     : ventana == 1 ? static_cast<QDialog*>(w->panel_izq_ac)
                                    : static_cast<QDialog*>(w->panel_der_ac);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        for (int tecla : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(d, Qt::Key(tecla));
            QVERIFY2(d->isVisible(), qPrintable(QString::number(tecla, 16)));
        }
        if (ventana > 0) {
            Tecla(d, QEvent::KeyPress, Qt::Key_Shift);
            QVERIFY(w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
            Tecla(d, QEvent::KeyRelease, Qt::Key_A);
            QVERIFY(w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
            Tecla(d, QEvent::KeyRelease, Qt::Key_Shift);
            QVERIFY(!w->glWidgetPaciente->shift_presionado && !w->glWidgetElemento->shift_presionado);
        }
        d->hide();
    }

    // Each value slider stores into its view's member by a real key; the zoom sliders double
    // the scale from 180 to 360, ignore 0, and follow the wheel and the double click over their
    // view.
    void deslizadores()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        Panel_der_ac* p = w->panel_der_ac;
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        const QList<QSlider*> s = p->findChildren<QSlider*>();
        QCOMPARE(s.size(), 8);
        GLWidget* pa = w->glWidgetPaciente;
        GLWidget* el = w->glWidgetElemento;
        const struct {
            int indice;
            int* miembro;
            int inicio;
        } valores[] = {
            {1, &pa->contraste_paciente, 65}, {2, &pa->brillo_paciente, 15}, {3, &pa->transparencia_paciente, 50},
            {5, &el->contraste_modelo, 65},   {6, &el->brillo_modelo, 50},   {7, &el->transparencia_modelo, 50},
        };
        for (const auto& v : valores) {
            QCOMPARE(s[v.indice]->value(), v.inicio);
            QTest::keyClick(s[v.indice], Qt::Key_PageUp);
            QCOMPARE(*v.miembro, v.inicio + 15);
        }
        QCOMPARE(s[0], p->deslizador_escala_paciente);
        QCOMPARE(s[4], p->deslizador_escala_elemento);
        // Every white handle stands out from its groove: along the groove's middle row only
        // the handle is white.
        for (QSlider* d : s) {
            const QImage img = d->grab().toImage();
            int blancos = 0;
            for (int x = 0; x < img.width(); ++x)
                blancos += img.pixel(x, img.height() / 2) == qRgb(255, 255, 255);
            QVERIFY2(blancos > 0 && blancos < img.width() / 3,
                     qPrintable(QStringLiteral("%1 of %2 white").arg(blancos).arg(img.width())));
        }

        for (GLWidget* v : {pa, el}) {
            QSlider* z = v == pa ? p->deslizador_escala_paciente : p->deslizador_escala_elemento;
            z->setValue(200);
            z->setValue(180);
            QCOMPARE(v->escala, 180);
            QCOMPARE(v->factor_escala, 1.5f);
            const QMatrix4x4 modelo = v->modelo_3d, matriz = v->matriz;
            z->setValue(360);
            QCOMPARE(v->escala, 360);
            QCOMPARE(v->factor_escala, 3.0f);
            QMatrix4x4 doble = modelo;
            doble.scale(2.0f);
            QVERIFY(qFuzzyCompare(v->modelo_3d, doble));
            doble = matriz;
            doble.scale(2.0f);
            QVERIFY(qFuzzyCompare(v->matriz, doble));
            const QMatrix4x4 a_360 = v->modelo_3d;
            z->setValue(0);
            QCOMPARE(v->escala, 360);
            QCOMPARE(v->modelo_3d, a_360);
            // The wheel moves the slider and zooms through it.
            Rueda(v, 120);
            QCOMPARE(v->escala, 396);
            QCOMPARE(z->value(), 396);
            Rueda(v, -120);
            QCOMPARE(v->escala, 359);   // 396 / 1.1, truncated
            QCOMPARE(z->value(), 359);
            // A double click restores the view's zoom, and the slider with it.
            QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(v->width() / 2, v->height() / 2));
            QCOMPARE(v->escala, 180);
            QCOMPARE(z->value(), 180);
        }
        p->hide();
    }

    // The three windows as drawn, for a look.
    void capturas()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        ElegirModo(w, 1);
        QVERIFY(Marcando(w));
        w->glWidgetPaciente->grabFramebuffer();
        QVERIFY(w->panel_izq_ac->grab().save(RutaCaptura(QStringLiteral("acople_panel_izq.png"))));
        QVERIFY(w->panel_der_ac->grab().save(RutaCaptura(QStringLiteral("acople_panel_der.png"))));
        QVERIFY(w->window()->grab().save(RutaCaptura(QStringLiteral("acople_marcado.png"))));
        QTest::mouseClick(w->panel_izq_ac->boton_cancelar, Qt::LeftButton);
        Dialogo* d = w->dialogo_acople;
        bool visto = false;
        AlMostrar(d, [&]() {
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            d->grab().save(RutaCaptura(QStringLiteral("acople_dialogo.png")));
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);
    }
};

DV_QTEST_MAIN_GL(TestDialogosAcople)
#include "test_dialogos_acople.moc"
