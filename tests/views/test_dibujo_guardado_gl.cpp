// The geometry the views keep between frames, drawn for real on the synthetic project: every
// view kind draws the same pixels from its kept buffers as vertex by vertex; a click that
// moves the cross-section repaints each view whose picture changes once and no other, and
// rebuilds only the geometry of the views that show the section's neighbourhood; the main view
// draws reduced while it moves and exactly as before at rest.
#include <QtTest>

#include <map>
#include <vector>

#include "cuadros_prueba.h"
#include "escena_vistas.h"
#include "views/glwidget.h"
#include "views/marco_dibujo.h"

namespace {

// The synthetic project shown with implants (abutments, sleeves of both jaws), pins with their
// sleeves and both nerves in every view.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado || !Mostrar())
            return;
        GLWidget* p = w->glWidgetPrincipal;
        // The model tables at the objects' scale, the volumes kept.
        std::vector<std::pair<int, int>> volumenes;
        for (GLWidget* v : w->vistas)
            volumenes.emplace_back(v->transparencia_paciente, v->transparencia_modelo);
        const bool protesis = p->ver_protesis;
        SoloObjetos(0.04f);
        for (size_t i = 0; i < volumenes.size(); ++i) {
            w->vistas[int(i)]->transparencia_paciente = volumenes[i].first;
            w->vistas[int(i)]->transparencia_modelo = volumenes[i].second;
        }
        p->ver_protesis = protesis;
        const float ejes[3][3] = {{0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.95f}, {0.0f, 0.3f, 0.95f}};
        const float xs[3] = {proyecto.x_seccion, proyecto.x_seccion + 0.25f, proyecto.x_seccion - 0.3f};
        for (int i = 0; i < 3; ++i) {
            const float pos[3] = {xs[i], proyecto.y_arco, 0.05f};
            ColocarImplante(i, 6, pos, ejes[i], i == 2 ? 'I' : 'S');
            w->implantes[i].tiene_pilar = 1;
            w->implantes[i].pilar_visible = 1;
            w->implantes[i].pilar = i;
            w->implantes[i].buje = i;
        }
        w->ver_accesorios = true;
        for (int i = 0; i < 2; ++i) {
            RegistroClip& r = w->clips[i];
            r = RegistroClip();
            r.posicion[0] = proyecto.x_seccion + 0.1f * float(i + 1);
            r.posicion[1] = proyecto.y_arco - 0.1f;
            r.posicion[2] = 0.1f;
            r.eje[2] = 1.0f;
            r.diametro = 2.0f;
            r.longitud = 15.0f;
            r.maxilar = i ? 'I' : 'S';
            p->CargarSTLClip(i, 0);
            w->ctd_clips = i + 1;
        }
        for (GLWidget* v : w->vistas)
            for (int n = 0; n < 2; ++n) {
                for (int k = 0; k < 6; ++k) {
                    v->marcas_nervio[n][k][0] = (n ? 0.1f : -0.7f) + 0.1f * float(k);
                    v->marcas_nervio[n][k][1] = proyecto.y_arco + 0.02f * float(k);
                    v->marcas_nervio[n][k][2] = -0.1f;
                }
                v->ctd_marcas_nervio[n] = 6;
            }
        w->implante_seleccionado = 1;
        w->indice_implante = 1;
        listo = true;
    }

    std::vector<GLWidget*> Planificacion() const
    {
        return {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                w->glWidgetSeccion};
    }

    // Every planning view drawn through the kept buffers or vertex by vertex; the second of two
    // frames (a pass may take a value the frame before sent).
    std::map<int, QImage> Cuadros(bool inmediato)
    {
        std::map<int, QImage> c;
        for (GLWidget* v : Planificacion()) {
            v->trazo_inmediato = inmediato;
            v->grabFramebuffer();
            c[v->tipo_vista] = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            v->trazo_inmediato = false;
        }
        return c;
    }

    // The model table emptied and read again, the implants' models in the reverse order.
    void RecargarModelos()
    {
        GLWidget* p = w->glWidgetPrincipal;
        w->VaciarModelosSTL();
        std::fill(w->modelo_buje, w->modelo_buje + 3, -1);
        std::fill(w->modelo_pilar, w->modelo_pilar + 3, -1);
        w->modelo_buje_clip = -1;
        for (int i = w->ctd_implantes - 1; i >= 0; --i) {
            w->implantes[i].modelo_stl = -1;
            p->CargarSTLImplante(i, 6, w->implantes[i].maxilar);
        }
        for (int i = 0; i < w->ctd_clips; ++i) {
            w->clips[i].modelo_stl = -1;
            p->CargarSTLClip(i, 0);
        }
        p->CargarSTLPilares();
        p->CargarSTLBujes();
    }

    bool listo = false;
};

} // namespace

class TestDibujoGuardadoGL : public QObject
{
    Q_OBJECT

private slots:
    void factorReduccion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<float>("paso");
        QTest::addColumn<int>("reduccion");
        QTest::addColumn<int>("factor");
        QTest::newRow("main view moving") << 4 << 0.004f << 2 << 2;
        QTest::newRow("main view at rest") << 4 << 0.002f << 2 << 1;
        QTest::newRow("reduction off") << 4 << 0.004f << 1 << 1;
        QTest::newRow("reduction of no use") << 4 << 0.004f << 0 << 1;
        QTest::newRow("cross-section view moving") << 8 << 0.004f << 2 << 1;
    }

    void factorReduccion()
    {
        QFETCH(int, tipo);
        QFETCH(float, paso);
        QFETCH(int, reduccion);
        QFETCH(int, factor);
        QCOMPARE(FactorReduccion(tipo, paso, 0.002f, reduccion), factor);
        int a = 0, b = 0;
        TamanoReducido(653, 548, factor, &a, &b);
        QCOMPARE(a, (653 + factor - 1) / factor);
        QCOMPARE(b, (548 + factor - 1) / factor);
        TamanoReducido(0, 1, 3, &a, &b);
        QCOMPARE(a, 1);
        QCOMPARE(b, 1);
    }

    // The kept buffers draw what the immediate path draws, pixel for pixel, in every view kind
    // and display mode; a model reloaded into its slot is drawn anew.
    void mismosPixeles()
    {
        Escena e;
        QVERIFY(e.listo);
        Window* w = e.w;
        GLWidget* p = w->glWidgetPrincipal;
        auto comparar = [&e](const char* caso) {
            const std::map<int, QImage> guardado = e.Cuadros(false);
            const std::map<int, QImage> inmediato = e.Cuadros(true);
            for (const auto& par : guardado)
                QVERIFY2(par.second == inmediato.at(par.first),
                         qPrintable(QStringLiteral("%1, view %2").arg(caso).arg(par.first)));
        };
        comparar("at rest");
        QVERIFY(p->geometrias_armadas > 0);
        for (int modo = 1; modo <= 3; ++modo) {
            p->modo_semi_texturas = modo;
            comparar("jaw display mode");
        }
        p->modo_semi_texturas = 0;
        p->shift_presionado = p->control_presionado = true;
        comparar("Shift and Control");
        p->shift_presionado = p->control_presionado = false;
        w->variante_dibujo_implantes = true;
        w->implante_seleccionado = 0;
        comparar("implant rings, nothing selected");
        for (GLWidget* v : w->vistas)
            v->transparencia_paciente = 9;
        comparar("objects alone");

        // The models read again into other slots: drawn from buffers built anew.
        const int armadas = p->geometrias_armadas;
        e.RecargarModelos();
        comparar("models read again");
        QVERIFY(p->geometrias_armadas > armadas);
    }

    // A click in the axial view moves the cross-section: the five planning views, whose
    // pictures all show the section, paint once each; only the tangential and cross-section
    // views rebuild their geometry. The same frames again rebuild nothing.
    void clicEnLaAxial()
    {
        Escena e;
        QVERIFY(e.listo);
        Window* w = e.w;
        const std::vector<GLWidget*> vistas = e.Planificacion();
        std::vector<ContadorPintadas> contadores(vistas.size());
        std::vector<ContadorPintadas*> punteros;
        for (size_t i = 0; i < vistas.size(); ++i) {
            vistas[i]->installEventFilter(&contadores[i]);
            punteros.push_back(&contadores[i]);
            vistas[i]->update();
        }
        Asentar(punteros);
        auto armadas = [&vistas]() {
            std::vector<int> n;
            for (GLWidget* v : vistas)
                n.push_back(v->geometrias_armadas);
            return n;
        };
        QVERIFY(!w->modo_poligonal);
        const float antes = w->punto_seccion[0];
        const std::vector<int> armadas_antes = armadas();
        for (ContadorPintadas& c : contadores)
            c.n = 0;
        const QPoint clic = PixelDeVista(w->glWidgetAxial, e.proyecto.x_seccion + 0.3f, e.proyecto.y_arco).toPoint();
        QTest::mouseClick(w->glWidgetAxial, Qt::LeftButton, Qt::NoModifier, clic);
        Asentar(punteros);
        QVERIFY(w->punto_seccion[0] != antes);
        const std::vector<int> armadas_clic = armadas();
        for (size_t i = 0; i < vistas.size(); ++i) {
            QVERIFY2(contadores[i].n == 1, qPrintable(QStringLiteral("view %1 painted %2 times")
                                                           .arg(vistas[i]->tipo_vista)
                                                           .arg(contadores[i].n)));
            const bool sigue_seccion =
                vistas[i]->tipo_vista == VISTA_TANGENCIAL || vistas[i]->tipo_vista == VISTA_SECCION;
            QVERIFY2((armadas_clic[i] > armadas_antes[i]) == sigue_seccion,
                     qPrintable(QStringLiteral("view %1").arg(vistas[i]->tipo_vista)));
        }

        // Nothing changed: the same frames rebuild nothing.
        for (GLWidget* v : vistas)
            v->update();
        Asentar(punteros);
        QCOMPARE(armadas(), armadas_clic);
        for (size_t i = 0; i < vistas.size(); ++i)
            vistas[i]->removeEventFilter(&contadores[i]);
    }

    // While it moves the main view draws reduced and scaled up; at rest its picture is exactly
    // the one drawn before the move.
    void reducidaEnMovimiento()
    {
        Escena e;
        QVERIFY(e.listo);
        GLWidget* p = e.w->glWidgetPrincipal;
        QCOMPARE(p->paso_cortes, paso_cortes_fino);
        const QImage reposo = p->grabFramebuffer();
        p->paso_cortes = paso_cortes_grueso;
        const QImage reducida = p->grabFramebuffer();
        p->reduccion_en_movimiento = 1;
        const QImage completa = p->grabFramebuffer();
        p->reduccion_en_movimiento = 2;
        QCOMPARE(reducida.size(), reposo.size());
        QVERIFY(reducida != completa);
        // The reduced frame is the full one scaled: the same picture, softer.
        const QImage a = reducida.convertToFormat(QImage::Format_RGB32);
        const QImage b = completa.convertToFormat(QImage::Format_RGB32);
        qint64 diferencia = 0, brillo = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                diferencia += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
                brillo += qGray(b.pixel(x, y));
            }
        QVERIFY(brillo > 0);
        QVERIFY2(diferencia < brillo / 2, qPrintable(QStringLiteral("%1 of %2").arg(diferencia).arg(brillo)));
        p->paso_cortes = paso_cortes_fino;
        QCOMPARE(p->grabFramebuffer(), reposo);
    }
};

DV_QTEST_MAIN_GL(TestDibujoGuardadoGL)
#include "test_dibujo_guardado_gl.moc"
