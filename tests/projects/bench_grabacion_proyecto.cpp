// Benchmark: the window's whole save of a plan with an arch, a nerve, a coupled complement,
// implants, a pin, a measurement and a built guide (the axial line moved before each save, so
// that every save writes), beside its reference in the same run: the same number of bytes as
// the saved archive written through a temporary file, synced, renamed and the folder synced,
// the least a durable write of that archive costs. Saves and references alternate; the
// medians of nine of each are printed. Fails only when a save fails.
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "plan_prueba.h"

namespace {

constexpr int kVeces = 9;

// The reference: `bytes` written to "referencia.tmp" in `carpeta`, synced, closed, renamed over
// "referencia.dat", and the folder synced.
bool EscrituraSincronizada(const QByteArray& carpeta, const QByteArray& bytes)
{
    const QByteArray tmp = carpeta + "/referencia.tmp", destino = carpeta + "/referencia.dat";
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.constData(), destino.constData()) == 0;
    const int dir = ::open(carpeta.constData(), O_RDONLY | O_DIRECTORY);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

double Mediana(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

class BenchGrabacionProyecto : public QObject
{
    Q_OBJECT

private slots:
    void grabacion()
    {
        QTemporaryDir plantillas;
        QVERIFY(plantillas.isValid());
        const QString plantilla = plantillas.path() + QStringLiteral("/17");
        const QString plan = plantillas.path() + QStringLiteral("/plan");
        QVERIFY(CrearPlantilla(plantilla));
        OpcionesPlan o;
        o.complemento = true;
        QVERIFY(GrabarPlan(plantilla, plan, o));

        Copia c(plan);
        Window* w = c.w;
        QVERIFY(c.Abrir());
        QVERIFY(w->guia_creada);
        const QByteArray carpeta = QFile::encodeName(c.carpeta);
        RespondedorMensajes m;
        m.responder(1);
        auto grabar = [w](int vez) {
            w->glWidgetPanoramica->limites[4] += vez % 2 ? -0.0125f : 0.0125f;
            w->ProyectoModificado(true);
            return w->GrabarProyecto();
        };
        // Warm-up of both.
        QVERIFY(grabar(1));
        const QByteArray bytes(int(QFileInfo(c.Archivo()).size()), 'x');
        QVERIFY(EscrituraSincronizada(carpeta, bytes));

        std::vector<double> ms_grabacion, ms_referencia;
        QElapsedTimer reloj;
        for (int vez = 0; vez < kVeces; ++vez) {
            reloj.start();
            const bool grabado = grabar(vez);
            ms_grabacion.push_back(reloj.nsecsElapsed() / 1e6);
            QVERIFY(grabado);
            reloj.start();
            const bool escrito = EscrituraSincronizada(carpeta, bytes);
            ms_referencia.push_back(reloj.nsecsElapsed() / 1e6);
            QVERIFY(escrito);
        }
        QCOMPARE(m.mostrados, 0);
        const double g = Mediana(ms_grabacion), r = Mediana(ms_referencia);
        qInfo("archive of %d bytes", int(bytes.size()));
        std::printf("BENCH grabacion_proyecto: %.2f ms; escritura sincronizada de %d bytes: %.2f ms; ratio %.2f\n", g,
                    int(bytes.size()), r, g / r);
        std::fflush(stdout);
    }
};

DV_QTEST_MAIN_GL(BenchGrabacionProyecto)
#include "bench_grabacion_proyecto.moc"
