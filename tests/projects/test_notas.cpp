// The project's notes: written and offered again, a failed save reported and kept, and the
// editor taking the keyboard without moving the pointer.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include "entorno_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/window.h"

namespace {

// Answers the next notes editor: records its text, types `nuevo` and closes it.
struct Escritor
{
    QString visto;
    bool abierto = false;
    void responder(const QString& nuevo)
    {
        QTimer::singleShot(50, &contexto, [this, nuevo]() { intentar(nuevo); });
    }
    void intentar(const QString& nuevo)
    {
        AlAparecer(&contexto, QStringLiteral("the notes editor"), []() -> QWidget* {
            QDialog* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->findChild<QPlainTextEdit*>() ? d : nullptr;
        }, [this, nuevo](QWidget* v) { escribir(static_cast<QDialog*>(v), nuevo); });
    }
    void escribir(QDialog* d, const QString& nuevo)
    {
        QPlainTextEdit* t = d->findChild<QPlainTextEdit*>();
        abierto = true;
        visto = t->toPlainText();
        t->setPlainText(nuevo);
        const QString capturas = qEnvironmentVariable("DV_CAPTURAS");
        if (!capturas.isEmpty())
            d->grab().save(capturas + QStringLiteral("/notas.png"));
        d->reject();
    }
    QObject contexto;
};

} // namespace

class TestNotas : public QObject
{
    Q_OBJECT

private slots:
    void idaYVuelta()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        ProyectoVistas proyecto(entorno, w);
        const QPoint puntero = QCursor::pos();
        Escritor escritor;
        escritor.responder(QStringLiteral("abc"));
        w->pantallaNotas();
        QVERIFY(escritor.abierto);
        QCOMPARE(escritor.visto, QString());
        QFile f(proyecto.carpeta + QStringLiteral("notas.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("abc"));
        // The next session shows the saved text; the pointer never moved.
        Escritor segundo;
        segundo.responder(QStringLiteral("abc"));
        w->pantallaNotas();
        QCOMPARE(segundo.visto, QStringLiteral("abc"));
        QCOMPARE(QCursor::pos(), puntero);
    }

    void grabacionFallida()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        ProyectoVistas proyecto(entorno, w);
        // A folder where the file should be: no write can replace it.
        QVERIFY(QDir().mkpath(proyecto.carpeta + QStringLiteral("notas.txt")));
        Escritor escritor;
        escritor.responder(QStringLiteral("texto sin grabar"));
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        w->pantallaNotas();
        QTRY_COMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.first(), w->textos[53].simplified());
        QVERIFY(respondedor.textos.first().contains(QStringLiteral("notas.txt")));
        // The text is offered again.
        Escritor segundo;
        segundo.responder(QStringLiteral("texto sin grabar"));
        RespondedorMensajes otra;
        otra.responder(1);
        w->pantallaNotas();
        QCOMPARE(segundo.visto, QStringLiteral("texto sin grabar"));
    }
};

DV_QTEST_MAIN(TestNotas)
#include "test_notas.moc"
