// The main view's kept picture of its placed objects: copied back only while nothing they draw
// changed, and every frame the same pixels as the frame drawn vertex by vertex.
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QtTest>
#include <functional>
#include <memory>

#include "escena_objetos.h"
#include "shell/window.h"

Q_DECLARE_METATYPE(std::function<void(Window*, GLWidget*)>)

using Cambio = std::function<void(Window*, GLWidget*)>;

class TestCapaObjetosGL : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaObjetos> e;

private slots:
    void initTestCase()
    {
        e = std::make_unique<EscenaObjetos>();
        QVERIFY(e->listo);
        // Nothing under the objects: the patient volume alone is drawn with them.
        e->w->glWidgetPrincipal->ver_protesis = false;
        e->w->ver_distancias = false;
    }

    void cleanupTestCase() { e.reset(); }

    // After each change the next frame draws the objects anew, the one after copies them; both
    // show what the immediate path draws.
    void cambios_data()
    {
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("redibuja");
        QTest::newRow("nothing") << Cambio([](Window*, GLWidget*) {}) << false;
        QTest::newRow("cursor on the surface") << Cambio([](Window* w, GLWidget* p) {
            w->cursor_en_superficie = true;
            for (int k = 0; k < 3; ++k)
                w->cursor_3d.posicion[k] = p->centro_escena[k] + 0.05f;
        }) << false;
        QTest::newRow("patient volume fainter") << Cambio([](Window*, GLWidget* p) {
            p->transparencia_paciente = qMax(10, p->transparencia_paciente - 20);
        }) << false;
        QTest::newRow("implant moved") << Cambio([](Window* w, GLWidget*) { w->implantes[0].posicion[0] += 0.02f; })
                                       << true;
        QTest::newRow("other implant selected") << Cambio([](Window* w, GLWidget*) {
            w->implante_seleccionado = 2;
            w->indice_implante = 2;
        }) << true;
        QTest::newRow("implant rings") << Cambio([](Window* w, GLWidget*) { w->variante_dibujo_implantes = true; })
                                       << true;
        QTest::newRow("sleeves hidden") << Cambio([](Window* w, GLWidget*) { w->ver_accesorios = false; }) << true;
        QTest::newRow("pin moved") << Cambio([](Window* w, GLWidget*) { w->clips[1].posicion[1] += 0.03f; }) << true;
        QTest::newRow("nerve mark moved") << Cambio([](Window*, GLWidget* p) { p->marcas_nervio[1][3][2] += 0.02f; })
                                          << true;
        QTest::newRow("nerves fainter") << Cambio([](Window*, GLWidget* p) { p->transparencia_nervios = 40; }) << true;
        QTest::newRow("section moved") << Cambio([](Window* w, GLWidget*) { w->punto_seccion[0] += 0.05f; }) << true;
        QTest::newRow("view turned") << Cambio([](Window*, GLWidget* p) { p->matriz.rotate(7.0f, 1.0f, 0.0f, 0.0f); })
                                     << true;
        // A resize draws a frame of its own at the new size; the grab after it is copied.
        QTest::newRow("view narrowed") << Cambio([](Window*, GLWidget* p) { p->resize(p->width() - 40, p->height()); })
                                       << false;
        QTest::newRow("light moved") << Cambio([](Window* w, GLWidget*) { w->posicion_luz[1] += 6.0f; }) << true;
    }

    void cambios()
    {
        QFETCH(Cambio, cambio);
        QFETCH(bool, redibuja);
        Window* w = e->w;
        GLWidget* p = w->glWidgetPrincipal;
        p->grabFramebuffer();
        p->grabFramebuffer();
        cambio(w, p);
        auto cuadro = [p]() { return p->grabFramebuffer().convertToFormat(QImage::Format_RGB32); };
        int antes = p->capas_repuestas;
        const QImage nuevo = cuadro();
        const bool nuevo_repuesto = p->capas_repuestas != antes;
        // What the frame before left in GL may differ once more: the frame after settles.
        cuadro();
        antes = p->capas_repuestas;
        const QImage repuesto = cuadro();
        p->trazo_inmediato = true;
        const QImage inmediato = cuadro();
        p->trazo_inmediato = false;
        QVERIFY(nuevo == inmediato);
        QVERIFY(repuesto == inmediato);
        if (redibuja)
            QVERIFY(!nuevo_repuesto);
        QCOMPARE(p->capas_repuestas - antes, 1);
    }

    // Anything under the objects (here the guide marks of the limits mode) keeps them drawn.
    void algoDebajo()
    {
        Window* w = e->w;
        GLWidget* p = w->glWidgetPrincipal;
        w->modo_limites = true;
        const int antes = p->capas_repuestas;
        const QImage a = p->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QImage b = p->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        p->trazo_inmediato = true;
        const QImage inmediato = p->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        p->trazo_inmediato = false;
        w->modo_limites = false;
        QCOMPARE(p->capas_repuestas, antes);
        QVERIFY(a == inmediato && b == inmediato);
    }

    // The run that fingerprints the objects draws no sample, and sees every draw.
    void sondaSinMuestras()
    {
        Window* w = e->w;
        GLWidget* p = w->glWidgetPrincipal;
        p->grabFramebuffer();
        p->makeCurrent();
        QOpenGLExtraFunctions* f = p->context()->extraFunctions();
        f->glBindFramebuffer(GL_FRAMEBUFFER, p->defaultFramebufferObject());
        p->programa_shader->bind();
        p->EstadoFijoMarco();
        auto objetos = [p]() {
            p->FijarModo(0);
            p->DibujarNervio(0);
            p->DibujarNervio(1);
            p->DibujarObjetosColocados();
        };
        GLuint consulta = 0;
        f->glGenQueries(1, &consulta);
        auto muestras = [&](bool sonda) {
            if (sonda)
                p->sonda_capa.Comenzar(1, p->programa_shader->programId(), true);
            f->glBeginQuery(GL_SAMPLES_PASSED, consulta);
            objetos();
            f->glEndQuery(GL_SAMPLES_PASSED);
            if (sonda) {
                bool utilizable = false;
                p->sonda_capa.Terminar(&utilizable);
                if (!utilizable)
                    return -1;
            }
            GLuint n = 0;
            f->glGetQueryObjectuiv(consulta, GL_QUERY_RESULT, &n);
            return int(n);
        };
        const int con_sonda = muestras(true);
        const int dibujos = p->sonda_capa.Dibujos();
        const int sin_sonda = muestras(false);
        f->glDeleteQueries(1, &consulta);
        p->doneCurrent();
        QCOMPARE(con_sonda, 0);
        QVERIFY(sin_sonda > 0);
        // Both nerves, three implants with abutment and sleeve and two pins at least.
        QVERIFY2(dibujos >= 2 + 3 * 3 + 2, qPrintable(QString::number(dibujos)));
    }
};

DV_QTEST_MAIN_GL(TestCapaObjetosGL)
#include "test_capa_objetos_gl.moc"
