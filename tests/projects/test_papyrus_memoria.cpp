// The DICOM library's memory: the import of every transfer syntax decoded here runs under
// valgrind's memcheck, and a series is imported again and again in separate processes, each
// with its own heap. Both run importar_serie_papyrus, the import built without sanitizers.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "series_dicom_prueba.h"

using namespace prueba_dicom;

namespace {

struct Salida
{
    bool terminado = false;
    int estado = -1;
    QByteArray texto, errores;
};

Salida Correr(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    Salida s;
    s.terminado = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
    s.estado = p.exitCode();
    s.texto = p.readAllStandardOutput();
    s.errores = p.readAllStandardError();
    return s;
}

void RequerirProgramas(const QString& programa)
{
    for (const QString& p : {QStringLiteral("valgrind"), programa})
        if (!p.isEmpty() && !HayPrograma(p))
            QFAIL(qPrintable(p + " is not installed (scripts/paquetes.sh installs it)"));
}

} // namespace

class TestPapyrusMemoria : public QObject
{
    Q_OBJECT

private slots:
    // Twelve 64 x 48 slices: enough for the RLE segments that end in a padding byte, which
    // the library decodes past its blocks. Any memcheck error fails the import.
    void memcheck_data() { FilasSintaxis(); }
    void memcheck()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, opciones);
        QFETCH(bool, implicito);
        QFETCH(bool, ocho_bits);
        RequerirProgramas(programa);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados = EscribirSerieCodificada(carpeta, 64, 48, 12, implicito, ocho_bits, programa, opciones, true);
        QVERIFY(!esperados.isEmpty());
        QElapsedTimer reloj;
        reloj.start();
        const Salida s = Correr("valgrind", {"--tool=memcheck", "--error-exitcode=97", "--leak-check=no",
                                             DV_IMPORTAR_SERIE, carpeta, dir.path() + "/t"});
        qInfo("memcheck: %lld ms", reloj.elapsed());
        QVERIFY2(s.terminado, s.errores.constData());
        QVERIFY2(!s.errores.contains("Invalid read") && !s.errores.contains("Invalid write"), s.errores.constData());
        QVERIFY2(s.estado == 0, (s.texto + s.errores).constData());
        QVERIFY(s.errores.contains("ERROR SUMMARY: 0 errors"));
        QVERIFY(LeerTodo(dir.path() + "/t.sf") == esperados);
        QCOMPARE(LeerTodo(dir.path() + "/t.dim"), QByteArray("64 48 12\n-1000 5000\n"));
    }

    // A 12-slice signed CT series with rescale, imported in 40 separate processes: what the
    // library's stray accesses meet differs from heap to heap, and every run must give the
    // same bytes. The RLE copy aborted in every run before the allocators were wrapped.
    void procesos_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("opciones");
        QTest::newRow("explicito LE") << QString() << QStringList();
        QTest::newRow("RLE") << "dcmcrle" << QStringList();
        QTest::newRow("JPEG sin perdida SV1") << "dcmcjpeg" << QStringList{"+e1"};
    }
    void procesos()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, opciones);
        RequerirProgramas(programa);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados = EscribirSerieCodificada(carpeta, 512, 512, 12, false, false, programa, opciones, true);
        QVERIFY(!esperados.isEmpty());
        for (int k = 0; k < 40; ++k) {
            const QString destino = dir.path() + QStringLiteral("/t%1").arg(k);
            const Salida s = Correr(DV_IMPORTAR_SERIE, {carpeta, destino});
            QVERIFY2(s.terminado && s.estado == 0,
                     qPrintable(QStringLiteral("run %1: %2").arg(k).arg(QString::fromLocal8Bit(s.texto + s.errores))));
            QVERIFY2(LeerTodo(destino + ".sf") == esperados, qPrintable(QStringLiteral("run %1").arg(k)));
            QFile::remove(destino + ".sf");
        }
    }
};

QTEST_GUILESS_MAIN(TestPapyrusMemoria)
#include "test_papyrus_memoria.moc"
