// The DICOM library's memory: a series imported again and again in separate processes, each
// with its own heap (importar_serie_papyrus, the import built without sanitizers).

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "papyrus_memoria_prueba.h"

using namespace prueba_dicom;

class TestPapyrusProcesos : public QObject
{
    Q_OBJECT

private slots:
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

QTEST_GUILESS_MAIN(TestPapyrusProcesos)
#include "test_papyrus_procesos.moc"
