// The main view's kept picture on the contexts of a GL 2.1 driver (the program's own version):
// its probe reads only the state the context has, and errors raised before its copy are
// logged, not swallowed.
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QtTest>
#include <memory>

#include "escena_objetos.h"
#include "shell/log.h"
#include "shell/window.h"

#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif

class TestCapaObjetosGL21 : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaObjetos> e;

    GLWidget* principal() const { return e->w->glWidgetPrincipal; }

    QImage cuadro() const { return principal()->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // The error GL holds after the view's last frame.
    GLenum errorTrasCuadro() const
    {
        principal()->makeCurrent();
        const GLenum codigo = glGetError();
        principal()->doneCurrent();
        return codigo;
    }

    QStringList lineasErrorGL() const
    {
        QStringList lineas;
        for (const QString& l : e->entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).split('\n'))
            if (l.startsWith(QLatin1String("GL_")))
                lineas << l;
        return lineas;
    }

private slots:
    void initTestCase()
    {
        e = std::make_unique<EscenaObjetos>();
        QVERIFY(e->listo);
        e->w->glWidgetPrincipal->ver_protesis = false;
        e->w->ver_distancias = false;
        // The context is what a 2.1 driver gives: the state the probe once read is not there.
        GLWidget* p = principal();
        p->makeCurrent();
        const QSurfaceFormat f = p->context()->format();
        const bool sin_limite = !p->context()->hasExtension("GL_ARB_depth_clamp");
        while (glGetError() != GL_NO_ERROR) {
        }
        glIsEnabled(GL_DEPTH_CLAMP);
        const GLenum rechazo = glGetError();
        p->doneCurrent();
        QCOMPARE(f.majorVersion(), 2);
        QCOMPARE(f.minorVersion(), 1);
        QVERIFY(sin_limite);
        QCOMPARE(rechazo, GLenum(GL_INVALID_ENUM));
    }

    void cleanupTestCase() { e.reset(); }

    // The held-back run raises no error, and neither does a frame drawn anew or copied; both
    // show what the immediate path draws.
    void sondaSinErrores()
    {
        GLWidget* p = principal();
        p->grabFramebuffer();
        p->makeCurrent();
        p->context()->extraFunctions()->glBindFramebuffer(GL_FRAMEBUFFER, p->defaultFramebufferObject());
        p->programa_shader->bind();
        p->EstadoFijoMarco();
        p->FijarModo(0);
        QCOMPARE(glGetError(), GLenum(GL_NO_ERROR));
        p->sonda_capa.Comenzar(1, p->programa_shader->programId(), true);
        p->DibujarNervio(0);
        p->DibujarNervio(1);
        p->DibujarObjetosColocados();
        bool utilizable = false;
        p->sonda_capa.Terminar(&utilizable);
        const GLenum en_sonda = glGetError();
        p->doneCurrent();
        QCOMPARE(en_sonda, GLenum(GL_NO_ERROR));
        QVERIFY(utilizable);

        IniciarLog();
        p->matriz.rotate(5.0f, 0.0f, 1.0f, 0.0f);
        int antes = p->capas_repuestas;
        const QImage nuevo = cuadro();
        QCOMPARE(errorTrasCuadro(), GLenum(GL_NO_ERROR));
        QCOMPARE(p->capas_repuestas, antes);
        // What the frame before left in GL may differ once more: the frame after settles.
        cuadro();
        QCOMPARE(errorTrasCuadro(), GLenum(GL_NO_ERROR));
        antes = p->capas_repuestas;
        const QImage repuesto = cuadro();
        QCOMPARE(errorTrasCuadro(), GLenum(GL_NO_ERROR));
        QCOMPARE(p->capas_repuestas - antes, 1);
        p->trazo_inmediato = true;
        const QImage inmediato = cuadro();
        p->trazo_inmediato = false;
        QVERIFY(nuevo == inmediato);
        QVERIFY(repuesto == inmediato);
        QCOMPARE(lineasErrorGL(), QStringList());
    }

    // An error an earlier draw left pending is logged where the copy saw it, once however many
    // frames find it, and does not count against the copy.
    void erroresAnterioresRegistrados()
    {
        GLWidget* p = principal();
        cuadro();
        cuadro();
        IniciarLog();
        for (int vez = 0; vez < 2; ++vez) {
            p->makeCurrent();
            glIsEnabled(GL_DEPTH_CLAMP);
            p->doneCurrent();
            const int antes = p->capas_repuestas;
            cuadro();
            QCOMPARE(p->capas_repuestas - antes, 1);
            QCOMPARE(errorTrasCuadro(), GLenum(GL_NO_ERROR));
        }
        QCOMPARE(lineasErrorGL(), QStringList(QStringLiteral(
                                      "GL_INVALID_ENUM (1280) -> Se especifico un valor inaceptable para un "
                                      "argumento enum en capa de objetos, antes de copiar")));
    }
};

DV_QTEST_MAIN_GL21(TestCapaObjetosGL21)
#include "test_capa_objetos_gl21.moc"
