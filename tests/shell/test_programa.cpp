// Starts the real program in a temporary working directory, waits for its main window and
// closes it as a window manager would. The sanitized build checks for leaks at the program's
// exit, so a leak fails the exit status.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "ventanas_x11.h"

namespace {

// Polls the display for a viewable window of the program, for up to `espera` ms; `vistas`
// collects every window found under that title on the way.
unsigned long EsperarVentana(const QString& titulo, const QProcess& programa, int espera = 60000,
                             QSet<unsigned long>* vistas = nullptr)
{
    unsigned long v = 0;
    static_cast<void>(QTest::qWaitFor([&]() {
        v = BuscarVentanaX(titulo, QStringLiteral("Dentivox"));
        if (v && vistas)
            vistas->insert(v);
        return v || programa.state() != QProcess::Running;
    }, espera));
    return v;
}

// Kills a program that a failed check left running.
struct Detener {
    QProcess& p;
    ~Detener()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPrograma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("base/datos"));
        Escribir(QStringLiteral("instalacion.txt"), (dir.path() + QStringLiteral("/base\n")).toLocal8Bit());
        Escribir(QStringLiteral("version_gl.txt"), "2 1\n");
    }

    void arrancaYRegistra()
    {
        // A stale log from an earlier start is replaced by this start's own lines.
        Escribir(QStringLiteral("log_dentivox.txt"), "linea de un arranque anterior\n");
        for (int vez = 0; vez < 2; ++vez) {
            QProcess programa;
            QVERIFY(Arrancar(programa));
            Detener detener{programa};
            // Only the main window shows at start: a dialog left mapped would take this close
            // request. A map and unmap in one flush escapes this sampling of the window list;
            // test_ventana counts the progress dialog's Show events for that.
            QSet<unsigned long> vistas;
            const unsigned long ventana = EsperarVentana(QStringLiteral("Dentivox"), programa, 60000, &vistas);
            QVERIFY2(ventana, "the main window did not appear");
            static_cast<void>(QTest::qWaitFor([&]() {
                vistas.insert(BuscarVentanaX(QStringLiteral("Dentivox"), QStringLiteral("Dentivox")));
                return Leer(dir.filePath(QStringLiteral("log_dentivox.txt"))).startsWith("La versi");
            }, 30000));
            vistas.remove(0);
            QCOMPARE(vistas.size(), 1);
            QVERIFY(Leer(dir.filePath(QStringLiteral("log_dentivox.txt")))
                        .startsWith("La versi\xc3\xb3n de opengl es \n2\n1\n"));
            // Closing without a project warns once, then the program ends cleanly. The display
            // is this test's own: the window found is the program's.
            QVERIFY(PedirCierreX(ventana));
            const unsigned long aviso = EsperarVentana(QStringLiteral("Unexpected interruption!!"), programa);
            QVERIFY2(aviso, "the closing warning did not appear");
            QVERIFY(PedirCierreX(aviso));
            QVERIFY(programa.waitForFinished(60000));
            QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
            QCOMPARE(programa.exitCode(), 0);
        }
    }

    // A "version_gl.txt" asking for a version the driver cannot give: the start logs what was
    // asked and obtained and goes on with its compatibility context.
    void versionImposible()
    {
        Escribir(QStringLiteral("version_gl.txt"), "99 99\n");
        QProcess programa;
        QVERIFY(Arrancar(programa));
        Detener detener{programa};
        QByteArray log;
        static_cast<void>(QTest::qWaitFor([&]() {
            log = Leer(dir.filePath(QStringLiteral("log_dentivox.txt")));
            return log.contains("se usa 2.1 compatibilidad") || programa.state() != QProcess::Running;
        }, 60000));
        Escribir(QStringLiteral("version_gl.txt"), "2 1\n");
        QVERIFY2(log.contains("Contexto OpenGL pedido 99.99, obtenido "), log.constData());
        QVERIFY2(log.contains("; se usa 2.1 compatibilidad"), log.constData());
    }

private:
    // The program in English in the temporary working directory, on the X display.
    bool Arrancar(QProcess& programa)
    {
        programa.setWorkingDirectory(dir.path());
        programa.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        programa.setProcessEnvironment(entorno);
        programa.start(QStringLiteral(DENTIVOX_BIN), {QStringLiteral("I")});
        return programa.waitForStarted(10000);
    }

    void Escribir(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(dir.filePath(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }

    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(TestPrograma)
#include "test_programa.moc"
