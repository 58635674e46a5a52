// Benchmark: import of a generated 512 x 512 x 300 series beside the plain read of the same
// files' bytes and beside the DICOM library's own open and decode of them alone. Each is
// timed twelve times in turn, the best kept, so that a busy moment of the machine weighs on
// neither alone; fails only when the import or the library fails.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "series_dicom_prueba.h"

using namespace prueba_dicom;

namespace {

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

        // All measured with the files in the page cache.
        LeerCarpeta(carpeta);
        QStringList rutas;
        for (const QString& n : QDir(carpeta).entryList(QDir::Files, QDir::Name))
            rutas << carpeta + QLatin1Char('/') + n;
        QCOMPARE(rutas.size(), 300);

        qint64 bytes = 0, ms_lectura = -1, ms_libreria = -1, ms_importacion = -1;
        const auto mejor = [](qint64& ms, qint64 medido) { ms = ms < 0 ? medido : qMin(ms, medido); };
        QElapsedTimer reloj;
        for (int vez = 0; vez < 12; ++vez) {
            reloj.start();
            bytes = LeerCarpeta(carpeta);
            mejor(ms_lectura, reloj.elapsed());

            reloj.restart();
            for (const QString& ruta : rutas)
                QVERIFY2(DecodificarConLibreria(ruta), qPrintable(ruta));
            mejor(ms_libreria, reloj.elapsed());

            LectorPapyrus lector;
            SinProgreso progreso;
            tomografia t;
            const QByteArray destino = QFile::encodeName(dir.path() + "/tomografia");
            reloj.restart();
            const ResultadoImportacion r = ImportarSerieDicom(carpeta, destino, lector, progreso, &t);
            mejor(ms_importacion, reloj.elapsed());
            QCOMPARE(r.resultado, 0);
            QVERIFY(LeerTodo(dir.path() + "/tomografia.sf") == esperados);
        }

        qInfo("plain read of 300 files: %lld MB", bytes / (1024 * 1024));
        const auto razon = [](qint64 a, qint64 b) { return double(a) / double(qMax<qint64>(1, b)); };
        std::printf("BENCH DICOM import of 512x512x300: %lld ms; plain read of the same files: %lld ms; ratio %.2f\n",
                    ms_importacion, ms_lectura, razon(ms_importacion, ms_lectura));
        std::printf("BENCH DICOM import of 512x512x300: %lld ms; library open and decode alone: %lld ms; ratio %.2f\n",
                    ms_importacion, ms_libreria, razon(ms_importacion, ms_libreria));
        std::fflush(stdout);
    }
};

QTEST_GUILESS_MAIN(BenchImportacionDicom)
#include "bench_importacion_dicom.moc"
