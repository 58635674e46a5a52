// Starts the real program in a temporary working directory and waits for its main window.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool VentanaVisible(const QString& titulo)
{
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!x.waitForFinished(10000))
        return false;
    // Title and window class both name the program, so windows of other test processes
    // titled the same do not count.
    const QString clase = QStringLiteral("\"%1\": (\"Dentivox\" \"Dentivox\")").arg(titulo);
    return QString::fromLocal8Bit(x.readAllStandardOutput()).contains(clase);
}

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
        if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            QSKIP("xwininfo is not installed");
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
            programa.setWorkingDirectory(dir.path());
            programa.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
            entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            programa.setProcessEnvironment(entorno);
            programa.start(QStringLiteral(DENTIVOX_BIN), {QStringLiteral("I")});
            QVERIFY(programa.waitForStarted(10000));
            QElapsedTimer reloj;
            reloj.start();
            bool visible = false;
            while (!visible && reloj.elapsed() < 60000 && programa.state() == QProcess::Running) {
                QTest::qWait(250);
                visible = VentanaVisible(QStringLiteral("Dentivox"));
            }
            QVERIFY2(visible, "the main window did not appear");
            QVERIFY(Leer(dir.filePath(QStringLiteral("log_dentivox.txt")))
                        .startsWith("La versi\xc3\xb3n de opengl es \n2\n1\n"));
            programa.terminate();
            if (!programa.waitForFinished(10000)) {
                programa.kill();
                programa.waitForFinished(5000);
            }
        }
    }

private:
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
