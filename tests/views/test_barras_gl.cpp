// The view control bars on a loaded project: what each bar holds, that every button reaches its
// slot once whatever rebuilt the bars, zoom and cut steps, the control panel and guide buttons,
// a missing bar image, the transparent buttons on screen and the jaw display.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "escena_vistas.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

using Escena = EscenaVistas;

// The bar's buttons and sliders that still belong to a view (not waiting for deletion).
template <class T>
QList<T*> Hijos(GLWidget* v)
{
    BarrerBorrados();
    return v->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
}

DisposicionBarra DisposicionDe(Window* w, int indice)
{
    if (w->posicion_vista[0] == indice)
        return DisposicionBarra::Barra3D;
    return w->posicion_vista[2] == indice ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
}

int& Escala(Window* w, int indice)
{
    int* e[5] = {&w->escala_principal, &w->escala_panoramica, &w->escala_axial, &w->escala_tangencial,
                 &w->escala_seccion};
    return *e[indice];
}

// Clicks every button of every bar whose slot is built and checks it acted exactly once.
void ProbarCadaBoton(Window* w)
{
    for (int i = 0; i < 5; ++i) {
        GLWidget* v = w->vistas[i];
        const DisposicionBarra d = DisposicionDe(w, i);
        QVERIFY2(v->BarraDesplegada(d), qPrintable(QStringLiteral("view %1").arg(i)));

        // The tab: pressed once collapses, once more expands.
        v->BotonBarra(d, ElementoBarra::MaxMin)->click();
        QVERIFY(!v->BarraDesplegada(d));
        v->BotonBarra(d, ElementoBarra::MaxMin)->click();
        QVERIFY(v->BarraDesplegada(d));

        // Zoom: one click is one step.
        for (bool acercar : {true, false}) {
            const int antes = Escala(w, i);
            v->BotonBarra(d, acercar ? ElementoBarra::LupaMas : ElementoBarra::LupaMenos)->click();
            QCOMPARE(Escala(w, i), PasoZoom(d, i, antes, acercar));
            QCOMPARE(v->escala, Escala(w, i));
        }

        // Control panel: shown by one click, hidden by the next.
        const bool panel = v->panel_controles_visible;
        v->BotonBarra(d, ElementoBarra::Controles)->click();
        QCOMPARE(v->panel_controles_visible, !panel);
        QCOMPARE(v->panel_controles->isVisible(), !panel);
        v->BotonBarra(d, ElementoBarra::Controles)->click();
        QCOMPARE(v->panel_controles_visible, panel);

        if (d != DisposicionBarra::Barra3D)
            continue;
        // The 3D bar's own buttons.
        const int modo = w->vistas[0]->modo_semi_texturas;
        v->boton3d_maxilares->click();
        QCOMPARE(w->vistas[0]->modo_semi_texturas, SiguienteModoMaxilares(modo));
        const bool guia = w->ver_guia;
        v->boton3d_gq->click();
        QCOMPARE(w->ver_guia, !guia);
        v->boton3d_gq->click();
        for (QPushButton* b : {v->boton3d_tom_paciente, v->boton3d_tom_modelo, v->boton3d_nervio}) {
            b->click();
            b->click();
        }
        QVERIFY(!v->slider_tom_paciente_visible && !v->slider_tom_modelo_visible && !v->slider_nervio_visible);
        v->boton3d_nervio->click();
        QVERIFY(v->slider_nervio_visible && v->slider_nervio->isVisible());
        v->boton3d_nervio->click();
        QVERIFY(!v->slider_nervio->isVisible());
    }
}

} // namespace

class TestBarrasGL : public QObject
{
    Q_OBJECT

private slots:
    void barraNuevaSoloPestana()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        for (int i = 0; i < 5; ++i) {
            GLWidget* v = w->vistas[i];
            const DisposicionBarra d = i == 0 ? DisposicionBarra::Barra3D
                                              : (i == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar);
            QVERIFY(!v->BarraDesplegada(d));
            QList<QWidget*> visibles;
            for (QWidget* x : Hijos<QWidget>(v))
                if (!x->isHidden() && x != v->panel_controles)
                    visibles << x;
            QCOMPARE(visibles.size(), 1);
            QCOMPARE(visibles.first(), v->BotonBarra(d, ElementoBarra::MaxMin));
            const MedidasBarra m = MedidasDeBarra(w->metricas, d);
            QCOMPARE(visibles.first()->geometry(), QRect(m.borde - m.X(15), m.Y(74), m.X(15), m.Y(59)));
        }
    }

    void botonesPorBarra()
    {
        Escena e;
        QVERIFY(e.cargado);
        const int botones[5] = {11, 6, 8, 7, 7};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(Hijos<QPushButton>(e.w->vistas[i]).size(), botones[i]);
            QCOMPARE(Hijos<QSlider>(e.w->vistas[i]).size(), i == 0 ? 3 : 0);
            QVERIFY((i == 0 ? e.w->vistas[i]->fondo_barra3d : e.w->vistas[i]->fondo_barra) != nullptr);
        }
        // Every bar button is transparent without a frame.
        for (GLWidget* v : e.w->vistas)
            for (QPushButton* b : Hijos<QPushButton>(v))
                QCOMPARE(b->styleSheet(), QString::fromLatin1(ESTILO_BOTON_BARRA));
        // The expanded 3D bar on the 1366 x 768 screen: background T - 59 .. T - 1, tab at T - 74.
        GLWidget* p = e.w->vistas[0];
        const int T = e.w->metricas.tamano_vista[0][0];
        QCOMPARE(p->fondo_barra3d->geometry().left(), T - e.w->metricas.ancho_barra_3d);
        QCOMPARE(p->fondo_barra3d->geometry().right(), T - 1);
        QCOMPARE(p->boton3d_maxmin->x(), T - e.w->metricas.ancho_barra_3d - 15);
    }

    void cadaBotonUnaVez_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("opened") << 0;
        QTest::newRow("refreshed") << 1;
        QTest::newRow("swapped and back") << 2;
    }
    void cadaBotonUnaVez()
    {
        QFETCH(int, caso);
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        if (caso == 1) {
            w->RefrescarPantallas();
            w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        } else if (caso == 2) {
            for (GLWidget* v : {w->glWidgetAxial, w->glWidgetPanoramica, w->glWidgetTangencial, w->glWidgetSeccion}) {
                v->BotonBarra(v == w->glWidgetAxial ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar,
                              ElementoBarra::Cambiar)
                    ->click();
                BarrerBorrados();
                QVERIFY(!w->glWidgetPrincipal->en_area_principal);
                QVERIFY(v->en_area_principal);
                // Back through the button the main view now carries.
                w->glWidgetPrincipal
                    ->BotonBarra(v == w->glWidgetAxial ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar,
                                 ElementoBarra::Cambiar)
                    ->click();
                BarrerBorrados();
                QVERIFY(w->glWidgetPrincipal->en_area_principal);
            }
        }
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w->posicion_vista[i], i);
        ProbarCadaBoton(w);
        // With a view swapped in, the swapped bars answer the same way.
        w->glWidgetTangencial->boton_cambiar->click();
        BarrerBorrados();
        QCOMPARE(w->posicion_vista[0], 3);
        ProbarCadaBoton(w);
    }

    void zoomYCortes()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        const float fino = paso_cortes_fino;
        paso_cortes_fino = 0.001f;  // as changed from the keyboard
        w->escala_principal = 180;
        const int esperado[] = {198, 217, 238};
        for (int v : esperado) {
            m->P0LupaMas();
            QCOMPARE(m->paso_cortes, paso_cortes_grueso);
            m->P0LupaMas_abandona();
            QCOMPARE(w->escala_principal, v);
            QCOMPARE(m->escala, v);
            QCOMPARE(m->paso_cortes, 0.001f);
        }
        paso_cortes_fino = fino;
        // A wheel step over a collapsed bar leaves only the tab on screen.
        m->P0MaxMin();
        QVERIFY(!m->barra3d_desplegada);
        m->P0LupaMenos();
        m->P0LupaMenos_abandona();
        QVERIFY(m->boton3d_lupa_menos->isHidden());
        QVERIFY(m->boton3d_lupa_mas->isHidden());
        // Section view: 5 both ways; panoramic: out by a tenth.
        w->escala_seccion = 120;
        w->glWidgetSeccion->P4LupaMenos();
        QCOMPARE(w->escala_seccion, 115);
        w->escala_panoramica = 120;
        w->glWidgetPanoramica->P4LupaMenos();
        QCOMPARE(w->escala_panoramica, 108);
        // The floor: never below 2.
        w->escala_axial = 5;
        w->glWidgetAxial->P2LupaMenos();
        QCOMPARE(w->escala_axial, 2);
        QCOMPARE(w->glWidgetAxial->escala, 2);
    }

    void panelYGuia()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* a = w->glWidgetAxial;
        a->P2Control();
        QVERIFY(a->panel_controles_visible && a->panel_controles->isVisible());
        QCOMPARE(a->boton_controles->icon().pixmap(a->boton_controles->iconSize()).toImage(),
                 a->imagenes_barra[int(ElementoBarra::Controles)][1].toImage());
        a->P2Control();
        QVERIFY(!a->panel_controles_visible && !a->panel_controles->isVisible());
        // A rebuilt bar clears the flag; a panel shown before stays on screen.
        a->P2Control();
        a->DesconectarControlesP2();
        a->CrearBarraAxial(2);
        QVERIFY(!a->panel_controles_visible);
        QVERIFY(a->panel_controles->isVisible());
        a->panel_controles->hide();

        // The guide button shows its state also on a collapsed bar.
        GLWidget* m = w->glWidgetPrincipal;
        m->P0MaxMin();
        const bool ver = w->ver_guia;
        m->VisualizarGQ();
        QCOMPARE(w->ver_guia, !ver);
        QVERIFY(!m->boton3d_gq->isHidden());
        QCOMPARE(m->boton3d_gq->icon().pixmap(m->boton3d_gq->iconSize()).toImage(),
                 m->imagenes_barra3d[int(ElementoBarra::Guia)][w->ver_guia ? 1 : 0].toImage());
    }

    void imagenFaltante()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        QTemporaryDir carpeta;
        for (const QString& n : QDir(QStringLiteral(":/recursos/images/")).entryList({QStringLiteral("BV*.png")}))
            if (n != QLatin1String("BVAux_Fondo.png") && n != QLatin1String("BV3D_GQ_apagado.png"))
                QVERIFY(QFile::copy(QStringLiteral(":/recursos/images/") + n, carpeta.path() + QLatin1Char('/') + n));
        w->carpeta_imagenes_comunes = carpeta.path() + QLatin1Char('/');
        GLWidget* t = w->glWidgetTangencial;
        t->DesconectarControlesP4();
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        t->CrearBarraAux(3, 3);
        QTRY_COMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.first(), w->textos[412].simplified());
        QVERIFY(respondedor.textos.first().contains(QStringLiteral(" BVAux_Fondo.png ")));
        QCOMPARE(Hijos<QPushButton>(t).size(), 7);
        // The guide button's off image has its own text.
        GLWidget* m = w->glWidgetPrincipal;
        m->DesconectarControlesP0();
        RespondedorMensajes guia;
        guia.responder(1);
        m->CrearBarra3D(0);
        QTRY_COMPARE(guia.mostrados, 1);
        QCOMPARE(guia.textos.first(), w->textos[441].simplified());
        QCOMPARE(Hijos<QPushButton>(m).size(), 11);
    }

    // On screen: transparent parts of the icons show what lies behind the button, never a bevel.
    void botonesTransparentes()
    {
        Escena e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        QVERIFY(e.Mostrar());
        w->glWidgetSeccion->P4MaxMin();  // one collapsed bar
        const QString carpeta = RutaCaptura(QStringLiteral("barras/"));
        for (int i = 0; i < 5; ++i) {
            GLWidget* v = w->vistas[i];
            QApplication::processEvents();
            const QImage con = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
            con.save(carpeta + QStringLiteral("vista_%1.png").arg(i));
            for (QPushButton* b : Hijos<QPushButton>(v)) {
                if (b->isHidden())
                    continue;
                const QImage icono = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
                b->hide();
                const QImage sin = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
                b->show();
                // The icon is centred in the button; around it the button must not paint.
                const QRect r = b->geometry();
                const QRect ri(r.topLeft() + QPoint((r.width() - icono.width()) / 2, (r.height() - icono.height()) / 2),
                               icono.size());
                int distintos = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const bool opaco = ri.contains(x, y) && qAlpha(icono.pixel(x - ri.x(), y - ri.y())) != 0;
                        if (!opaco && con.pixel(x, y) != sin.pixel(x, y))
                            ++distintos;
                    }
                QVERIFY2(distintos == 0, qPrintable(QStringLiteral("view %1 button at %2,%3: %4 pixels")
                                                        .arg(i).arg(r.x()).arg(r.y()).arg(distintos)));
            }
        }
        // The collapsed bar shows only its tab, at Ta - 15.
        GLWidget* s = w->glWidgetSeccion;
        for (const FilaBarra& f : TablaBarra(DisposicionBarra::Auxiliar))
            if (QWidget* x = s->WidgetBarra(DisposicionBarra::Auxiliar, f.elemento))
                QCOMPARE(!x->isHidden(), f.pestana);
        const MedidasBarra m = MedidasDeBarra(w->metricas, DisposicionBarra::Auxiliar);
        QCOMPARE(s->boton_maxmin->x(), m.borde - m.X(15));
    }

    void modosMaxilares()
    {
        // The bright box reaches both sides of the separation plane.
        VolumenPrueba volumen;
        volumen.caja[4] = 4;
        volumen.caja[5] = 20;
        Escena e(volumen);
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* m = w->glWidgetPrincipal;
        m->separacion = 0.5f;  // mid-height, in texture units
        QList<QImage> imagenes;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(m->modo_semi_texturas, i);
            QCOMPARE(w->glWidgetPaciente->modo_semi_texturas, i);
            // One frame: the new mode reaches every pass of the first frame drawn.
            imagenes << m->grabFramebuffer();
            imagenes.last().save(RutaCaptura(QStringLiteral("barras/maxilares_%1.png")).arg(i));
            m->boton3d_maxilares->click();
        }
        QCOMPARE(m->modo_semi_texturas, 0);
        QCOMPARE(m->boton3d_maxilares->icon().pixmap(m->boton3d_maxilares->iconSize()).toImage(),
                 m->imagenes_maxilares[0].toImage());
        for (int i = 1; i < 4; ++i)
            QVERIFY2(imagenes[i] != imagenes[0], qPrintable(QString::number(i)));
        QVERIFY(imagenes[1] != imagenes[2]);
    }
};

DV_QTEST_MAIN_GL(TestBarrasGL)
#include "test_barras_gl.moc"
