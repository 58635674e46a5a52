// The GL context the driver gives for "version_gl.txt": a version it cannot give in a
// compatibility context is reported and replaced by the program's own, with which the views
// draw. The program starts as with a file asking for 99.99.
#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <GL/gl.h>

#include "entorno_prueba.h"
#include "shell/arranque.h"

namespace {

const VersionGL kImposible{99, 99};

// Draws a red triangle with immediate mode, as the views draw.
class Triangulo : public QOpenGLWidget
{
protected:
    void paintGL() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
    }
};

ContextoGL Contexto(bool creado, int mayor, int menor, bool compatibilidad)
{
    ContextoGL c;
    c.creado = creado;
    c.mayor = mayor;
    c.menor = menor;
    c.compatibilidad = compatibilidad;
    return c;
}

} // namespace
Q_DECLARE_METATYPE(ContextoGL)

class TestVersionGL : public QObject
{
    Q_OBJECT

private slots:
    void sirve_data()
    {
        QTest::addColumn<int>("mayor");
        QTest::addColumn<int>("menor");
        QTest::addColumn<ContextoGL>("obtenido");
        QTest::addColumn<bool>("sirve");
        QTest::newRow("2.1 as 4.5 compatibility") << 2 << 1 << Contexto(true, 4, 5, true) << true;
        QTest::newRow("2.1 as 2.1") << 2 << 1 << Contexto(true, 2, 1, true) << true;
        QTest::newRow("3.3 as 3.1") << 3 << 3 << Contexto(true, 3, 1, true) << false;
        QTest::newRow("99.99 as 4.5 core") << 99 << 99 << Contexto(true, 4, 5, false) << false;
        QTest::newRow("4.5 as 4.5 core") << 4 << 5 << Contexto(true, 4, 5, false) << false;
        QTest::newRow("no context") << 2 << 1 << Contexto(false, 0, 0, false) << false;
    }
    void sirve()
    {
        QFETCH(int, mayor);
        QFETCH(int, menor);
        QFETCH(ContextoGL, obtenido);
        QFETCH(bool, sirve);
        QCOMPARE(ContextoSirve(VersionGL{mayor, menor}, obtenido), sirve);
    }

    void texto()
    {
        std::vector<QString> t(600);
        t[509] = QStringLiteral("pedida %1, dada %2, usada %3");
        t[510] = QStringLiteral("NUCLEO");
        t[511] = QStringLiteral("COMPATIBLE");
        t[512] = QStringLiteral("NINGUNO");
        QCOMPARE(TextoVersionGL(t.data(), kImposible, Contexto(true, 4, 5, false)),
                 QStringLiteral("pedida 99.99, dada 4.5 (NUCLEO), usada 2.1"));
        QCOMPARE(TextoVersionGL(t.data(), VersionGL{3, 3}, Contexto(true, 3, 1, true)),
                 QStringLiteral("pedida 3.3, dada 3.1 (COMPATIBLE), usada 2.1"));
        QCOMPARE(TextoVersionGL(t.data(), kImposible, Contexto(false, 0, 0, false)),
                 QStringLiteral("pedida 99.99, dada NINGUNO, usada 2.1"));
    }

    // The shared context made for 99.99 does not serve; after the fallback the shared context
    // and the default format are the program's compatibility version, the log tells both,
    // and a view drawing with immediate mode shows its triangle.
    void recurreACompatibilidad()
    {
        EntornoPrueba entorno;
        ContextoGL obtenido;
        QVERIFY(!ContextoSirve(kImposible, ContextoCompartidoGL()));
        QVERIFY(!AsegurarContextoCompatibilidad(kImposible, &obtenido));
        QVERIFY(!ContextoSirve(kImposible, obtenido));
        const QSurfaceFormat formato = QSurfaceFormat::defaultFormat();
        QCOMPARE(formato.majorVersion(), VersionGL().mayor);
        QCOMPARE(formato.minorVersion(), VersionGL().menor);
        QCOMPARE(formato.profile(), QSurfaceFormat::CompatibilityProfile);
        QVERIFY(ContextoSirve(VersionGL(), ContextoCompartidoGL()));
        QVERIFY(entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("Contexto OpenGL pedido 99.99")));

        ContextoGL otra_vez;
        QVERIFY(AsegurarContextoCompatibilidad(VersionGL(), &otra_vez));

        Triangulo vista;
        vista.resize(64, 64);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        QVERIFY(vista.context() && vista.context()->shareContext() == QOpenGLContext::globalShareContext());
        const QImage imagen = vista.grabFramebuffer();
        QCOMPARE(QColor(imagen.pixel(32, 40)), QColor(Qt::red));
    }
};

int main(int argc, char** argv)
{
    // As the program starts with a "version_gl.txt" asking for 99.99.
    PrepararContextosGL(kImposible);
    QApplication aplicacion(argc, argv);
    TestVersionGL prueba;
    const int resultado = QTest::qExec(&prueba, argc, argv);
    RetenerControladorGL();
    return resultado;
}

#include "test_version_gl.moc"
