// Benchmark: import of a generated 512 x 512 x 300 series beside the plain read of the same
// files' bytes. Prints both times; fails only when the import itself fails.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "series_dicom_prueba.h"

using namespace prueba_dicom;

namespace {

class SinProgreso : public ProgresoImportacion
{
public:
    void Iniciar(int) override {}
    void Avanzar(int) override {}
    bool Cancelado() override { return false; }
    void Terminar() override {}
};

// Reads every file of the folder whole; returns the bytes read.
qint64 LeerCarpeta(const QString& carpeta)
{
    qint64 total = 0;
    const QDir dir(carpeta);
    for (const QString& n : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(n));
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().size();
    }
    return total;
}

} // namespace

class BenchImportacionDicom : public QObject
{
    Q_OBJECT

private slots:
    void serie_512x512x300()
    {
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        SerieDicom s;
        const QByteArray esperados = EscribirSerie(carpeta, s, 300, Rampa);
        QVERIFY(!esperados.isEmpty());

        // Both measured with the files in the page cache.
        LeerCarpeta(carpeta);
        QElapsedTimer reloj;
        reloj.start();
        const qint64 bytes = LeerCarpeta(carpeta);
        const qint64 ms_lectura = reloj.elapsed();

        LectorPapyrus lector;
        SinProgreso progreso;
        tomografia t;
        reloj.restart();
        const ResultadoImportacion r =
            ImportarSerieDicom(carpeta, QFile::encodeName(dir.path() + "/tomografia"), lector, progreso, &t);
        const qint64 ms_importacion = reloj.elapsed();
        QCOMPARE(r.resultado, 0);
        QVERIFY(LeerTodo(dir.path() + "/tomografia.sf") == esperados);

        qInfo("plain read of 300 files (%lld MB): %lld ms", bytes / (1024 * 1024), ms_lectura);
        qInfo("import of the 512 x 512 x 300 series: %lld ms (%.1f x the plain read)", ms_importacion,
              double(ms_importacion) / double(qMax<qint64>(1, ms_lectura)));
    }
};

QTEST_GUILESS_MAIN(BenchImportacionDicom)
#include "bench_importacion_dicom.moc"
