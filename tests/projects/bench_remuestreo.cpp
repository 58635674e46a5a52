// Benchmark: project creation's resampling of a 512 x 512 x 300 staging volume into a
// 400 x 400 x 280 box, unrotated and rotated (5 degrees about x, 10 about z), alone and as the
// whole volume step (read the staging files, resample, write the project's volume files),
// beside a memcpy of the same 44.8 MB between buffers allocated and touched beforehand. Each
// is timed three times, the best kept; fails only when the resampling or a file fails.

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

#include "projects/formatos_planificacion.h"
#include "projects/remuestreo.h"
#include "views/volumen_textura.h"

namespace {

// Builds a patterned volume in memory, writes it to a temporary staging folder with its dimensions
// and limits, and times two routes over it. The direct route calls RemuestrearVolumen on the
// buffer in memory; PasoVolumen takes the same data from the staging files and leaves the result
// as three project files. Both use the same box and voxel size, and the case's angles reach the
// first through the limits structure and the second through "limites.txt", so that file must be
// rewritten before each case is timed. Sizes are checked between runs, outside the timed
// stretches.
constexpr int R = 512, N = 512, S = 300;

bool Grabar(const QByteArray& ruta, const char* datos, std::size_t n)
{
    FILE* f = std::fopen(ruta.constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(datos, 1, n, f) == n;
    // fclose stands first so that the file is closed even after a short write; its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// The volume step of project creation, with plain files: false when anything fails.
bool PasoVolumen(const QByteArray& staging, const QByteArray& proyecto, const float caja[6], int hilos)
{
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(staging + "tomografia.dim", &d) != ResultadoVolumen::ok)
        return false;
    QFile lim(QString::fromLocal8Bit(staging + "limites.txt"));
    if (!lim.open(QIODevice::ReadOnly))
        return false;
    ArchivoLimites l;
    // The count of values read decides whether the separation limit is in force: 16 turns it on,
    // and any other count leaves it off without failing the step.
    l.con_separacion = LeerLimites(lim.readAll(), &l) == 16;
    VoxelesVolumen volumen(std::size_t(d.Voxeles()));
    FILE* sf = std::fopen((staging + "tomografia.sf").constData(), "rb");
    if (!sf)
        return false;
    const bool leido = std::fread(volumen.data(), 1, volumen.size(), sf) == volumen.size();
    std::fclose(sf);
    if (!leido)
        return false;
    VolumenRemuestreado o;
    const float tam[3] = {0.3f, 0.3f, 0.3f};
    if (RemuestrearVolumen(volumen.data(), volumen.size(), d.filas, d.columnas, d.rodajas, l, caja, tam, &o,
                           ProgresoRemuestreo(), hilos)
        != ResultadoRemuestreo::ok)
        return false;
    // The source voxels, 78,643,200 bytes for 512 x 512 x 300, are not needed after the
    // resampling, so the buffer is emptied before the output is written.
    volumen = VoxelesVolumen();
    // The limits written for the project carry the separation returned by the resampling, not the
    // one read from staging.
    l.separacion = o.limite_separacion;
    const QByteArray texto_limites = EscribirLimites(l);
    // Rows come before columns here, hence ny before nx; the grey range passes through unchanged
    // from the staging dimensions.
    const QByteArray dim = TextoDimensionesVolumen(o.ny, o.nx, o.nz, d.uh_minimo, d.uh_maximo);
    FILE* salida = std::fopen((proyecto + "sisodo.sf").constData(), "wb");
    if (!salida)
        return false;
    bool ok = true;
    const std::size_t rodaja = std::size_t(o.nx) * o.ny;
    // One slice of nx * ny bytes per write; the first short write ends the loop, and the file is
    // still closed below.
    for (int k = 0; k < o.nz && ok; ++k)
        ok = std::fwrite(o.voxeles.data() + k * rodaja, 1, rodaja, salida) == rodaja;
    ok = std::fclose(salida) == 0 && ok;
    // The && chain writes the limits and then the dimensions only when the whole volume went out,
    // so a failed volume stops the step before either of them.
    return ok && Grabar(proyecto + "limites.txt", texto_limites.constData(), texto_limites.size())
        && Grabar(proyecto + "sisodo.dim", dim.constData(), dim.size());
}

} // namespace

class BenchRemuestreo : public QObject
{
    Q_OBJECT

private slots:
    void caja_400x400x280()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray staging = QFile::encodeName(dir.path() + "/");
        // The trailing slash matters: file names are appended to both paths as they are.
        const QByteArray proyecto = QFile::encodeName(dir.path() + "/proyecto/");
        QVERIFY(QDir(dir.path()).mkpath("proyecto"));

        std::vector<uint8_t> volumen(std::size_t(R) * N * S);
        for (int s = 0; s < S; ++s)
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < N; ++c)
                    volumen[(std::size_t(s) * R + r) * N + c] = uint8_t((s * 5 + (r ^ c) + (r * c >> 7)) & 0xFF);
        const float tam[3] = {0.3f, 0.3f, 0.3f};
        float caja[6], escala, voxel;
        QVERIFY(CajaVolumen(R, N, S, tam, false, caja, &escala, &voxel));
        // Places voxel index i on an axis between the box's minimum and maximum: index 0 gives
        // caja[eje] and index n - 1 gives caja[eje + 3]. On x, index 455 lies 455/511 of the way
        // across.
        const auto coord = [&](int eje, int i) {
            const int n = eje == 0 ? N : eje == 1 ? R : S;
            return float(caja[eje] + double(i) / (n - 1) * (caja[eje + 3] - caja[eje]));
        };
        ArchivoLimites l;
        // Pairs of maximum then minimum for x, y and z. Both ends count, so the kept voxels are
        // 455 - 56 + 1 = 400 on x and y and 289 - 10 + 1 = 280 on z, which is where the expected
        // output size comes from.
        const float recorte[6] = {coord(0, 455), coord(0, 56), coord(1, 455), coord(1, 56), coord(2, 289), coord(2, 10)};
        // The box holds its three minimums first and its three maximums after them; the limits
        // want maximum and minimum side by side, so the values are reordered.
        const float b[6] = {caja[3], caja[0], caja[4], caja[1], caja[5], caja[2]};
        std::copy(recorte, recorte + 6, l.recorte);
        std::copy(b, b + 6, l.caja);
        l.con_separacion = true;
        l.separacion = coord(2, 150);
        QVERIFY(Grabar(staging + "tomografia.sf", reinterpret_cast<const char*>(volumen.data()), volumen.size()));
        const QByteArray dim = TextoDimensionesVolumen(R, N, S, -1000, 5000);
        QVERIFY(Grabar(staging + "tomografia.dim", dim.constData(), dim.size()));

        // The reference: memcpy of the project volume's size between touched buffers.
        const std::size_t bytes = std::size_t(400) * 400 * 280;
        // Filling both vectors makes the system back their pages with memory now, which keeps
        // first-touch page faults out of the copy's time. The different fill values let the check
        // after the loop tell a real copy from none.
        std::vector<uint8_t> a(bytes, 1), c(bytes, 2);
        // A negative value means nothing measured yet, so the first time is taken as it is and
        // later ones only lower it.
        const auto mejor = [](double& ms, double medido) { ms = ms < 0 ? medido : qMin(ms, medido); };
        QElapsedTimer reloj;
        double ms_copia = -1;
        for (int vez = 0; vez < 5; ++vez) {
            reloj.start();
            std::memcpy(c.data(), a.data(), bytes);
            mejor(ms_copia, reloj.nsecsElapsed() / 1e6);
        }
        // Reads the destination, which held 2 before the copy, so the copy has a visible effect
        // and cannot be dropped as dead work.
        QCOMPARE(int(c[bytes / 2]), 1);

        const int hilos = HilosDisponibles();
        qInfo("threads: %d", hilos);
        struct Caso {
            const char* nombre;
            int angulos[3];
            int hilos;
        };
        const Caso casos[] = {
            {"unrotated", {0, 0, 0}, hilos},
            {"rotated 5 about x and 10 about z, aim 1 s on 2 cores", {5, 0, 10}, hilos},
            {"rotated 5 about x and 10 about z, one thread", {5, 0, 10}, 1},
        };
        for (const Caso& caso : casos) {
            std::copy(caso.angulos, caso.angulos + 3, l.angulos);
            // PasoVolumen receives no angles as arguments; it sees this case's rotation only
            // through this file.
            const QByteArray texto = EscribirLimites(l, true);
            QVERIFY(Grabar(staging + "limites.txt", texto.constData(), texto.size()));
            double ms_remuestreo = -1, ms_paso = -1;
            for (int vez = 0; vez < 3; ++vez) {
                // A new result for each run, built before the clock restarts and destroyed after
                // it is read, so no run reuses the output memory of the previous one.
                VolumenRemuestreado o;
                reloj.restart();
                const ResultadoRemuestreo r = RemuestrearVolumen(volumen.data(), volumen.size(), R, N, S, l, caja, tam, &o,
                                                                 ProgresoRemuestreo(), caso.hilos);
                mejor(ms_remuestreo, reloj.nsecsElapsed() / 1e6);
                QCOMPARE(r, ResultadoRemuestreo::ok);
                QCOMPARE(o.voxeles.size(), bytes);
            }
            // The file step runs only for cases that use the full thread count. The one-thread
            // case skips it and leaves ms_paso at -1, which suppresses its second report line; on
            // a machine where hilos is 1 it is timed there as well.
            if (caso.hilos == hilos) {
                for (int vez = 0; vez < 3; ++vez) {
                    reloj.restart();
                    QVERIFY(PasoVolumen(staging, proyecto, caja, caso.hilos));
                    mejor(ms_paso, reloj.nsecsElapsed() / 1e6);
                }
                QCOMPARE(QFileInfo(QFile::decodeName(proyecto + "sisodo.sf")).size(), qint64(bytes));
            }
            std::printf("BENCH resampling 512x512x300 into 400x400x280, %s (%d threads): %.1f ms; memcpy of 44.8 MB: "
                        "%.1f ms; ratio %.2f\n",
                        caso.nombre, caso.hilos, ms_remuestreo, ms_copia, ms_remuestreo / ms_copia);
            if (ms_paso >= 0)
                std::printf("BENCH creation volume step (read staging, resample, write sisodo), %s (%d threads): "
                            "%.1f ms; memcpy of 44.8 MB: %.1f ms; ratio %.2f\n",
                            caso.nombre, caso.hilos, ms_paso, ms_copia, ms_paso / ms_copia);
        }
        std::fflush(stdout);
    }
};

QTEST_GUILESS_MAIN(BenchRemuestreo)
#include "bench_remuestreo.moc"
