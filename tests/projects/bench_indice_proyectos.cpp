// Benchmark: the project index rebuilt over 2,000 packed projects (an archive of about 4 KB
// each: the record "ficha.txt" first, then five view presets, the volume limits, notes and a
// planning record), beside a plain whole read of the same archives over the same listing.
// Each is timed three times after a warm-up run, alternating, the best kept; fails only when
// the index misses a project.

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>

#include "projects/indice_proyectos.h"
#include "projects/texto_formato.h"

namespace {

constexpr int kProyectos = 2000;

QByteArray FichaPrueba(int codigo)
{
    const QByteArray c = QByteArray::number(codigo);
    const QByteArray lineas[25] = {c, "ID" + c, "APELLIDO" + c + " NOMBRE", "M", "15/06/1980", "Dr. Odontologo",
                                   "Clinica Central", "Calle Mayor 12", "X", "X", "DCM" + c, "APELLIDO^NOMBRE",
                                   "M", "19800615", "Dr. Radiologo", "1", "Clinica Central", "linea 11",
                                   "555 0100", "02.01.2024", "10:11:12", "02.01.2024", "0.3", "0.3", "0.3"};
    QByteArray t;
    for (const QByteArray& l : lineas)
        t += l + '\n';
    return t;
}

QByteArray ArchivoPrueba(int codigo)
{
    QByteArray b;
    auto registro = [&](const QByteArray& nombre, const QByteArray& contenido) {
        b += '\0' + nombre + '\0' + contenido;
    };
    registro("ficha.txt", FichaPrueba(codigo));
    for (const char* vista : {"Panoramica", "Axial", "Principal", "Seccion", "Frontal"})
        registro(QByteArray(vista) + ".aju", "25 65 90 90 50 50\n15 65 127 255 50 50\n50 100\n0\n");
    QByteArray limites;
    for (int i = 0; i < 16; ++i)
        limites += QByteArray::number(12.5 * i + codigo % 7, 'f', 6) + '\n';
    registro("limites.txt", limites);
    registro("notas.txt", QByteArray("Control a los 3 meses. Sin complicaciones.\n").repeated(36));
    QByteArray plan;
    for (int i = 0; i < 40; ++i)
        plan += "implante " + QByteArray::number(i) + " 12.000000 4.100000 -3.250000 27.500000\n";
    registro("planificacion.txt", plan);
    return b;
}

// The reference: every project folder of the listing, its archive read whole.
long long LecturaSimple(const QString& datos)
{
    long long bytes = 0;
    QDirIterator it(datos, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        QByteArray contenido;
        if (LeerArchivoCompleto(RutaOchoBits(it.filePath() + QStringLiteral("/proyecto.dat")), &contenido))
            bytes += contenido.size();
    }
    return bytes;
}

} // namespace

class BenchIndiceProyectos : public QObject
{
    Q_OBJECT

    QTemporaryDir trabajo;  // working directory: any log line goes here

private slots:
    void indice_2000_proyectos()
    {
        QVERIFY(trabajo.isValid());
        QVERIFY(QDir::setCurrent(trabajo.path()));
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString datos = base.path() + QStringLiteral("/datos");
        long long total = 0;
        for (int i = 1; i <= kProyectos; ++i) {
            const QString carpeta = datos + QLatin1Char('/') + QString::number(i);
            QVERIFY(QDir().mkpath(carpeta));
            QFile f(carpeta + QStringLiteral("/proyecto.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray a = ArchivoPrueba(i);
            QCOMPARE(f.write(a), qint64(a.size()));
            total += a.size();
        }
        qInfo("%d archives, %lld bytes", kProyectos, total);

        const QByteArray cabecera = "Project code, Date of Creation, Identification code, Last / First Name, "
                                    "Date of birth, CD, DB";
        // Warm-up of both, then three alternating timed runs each.
        QCOMPARE(ArmarIndiceProyectos(datos, cabecera, "Danado").ctd_proyectos, kProyectos);
        QCOMPARE(LecturaSimple(datos), total);
        double ms_indice = 1e300, ms_lectura = 1e300;
        QElapsedTimer reloj;
        for (int vez = 0; vez < 3; ++vez) {
            reloj.start();
            const IndiceArmado r = ArmarIndiceProyectos(datos, cabecera, "Danado");
            ms_indice = std::min(ms_indice, reloj.nsecsElapsed() / 1e6);
            QCOMPARE(r.ctd_proyectos, kProyectos);
            reloj.start();
            const long long bytes = LecturaSimple(datos);
            ms_lectura = std::min(ms_lectura, reloj.nsecsElapsed() / 1e6);
            QCOMPARE(bytes, total);
        }
        std::printf("BENCH indice_proyectos: %.1f ms; lectura simple: %.1f ms; ratio %.2f\n", ms_indice, ms_lectura,
                    ms_indice / ms_lectura);
        std::fflush(stdout);
    }
};

QTEST_GUILESS_MAIN(BenchIndiceProyectos)
#include "bench_indice_proyectos.moc"
