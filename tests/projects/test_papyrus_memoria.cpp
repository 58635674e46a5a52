// The DICOM library's memory: the import of every transfer syntax decoded here runs under
// valgrind's memcheck (importar_serie_papyrus, the import built without sanitizers).

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "papyrus_memoria_prueba.h"

using namespace prueba_dicom;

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
};

QTEST_GUILESS_MAIN(TestPapyrusMemoria)
#include "test_papyrus_memoria.moc"
