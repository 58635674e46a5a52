/*
 * Turns a framed, possibly rotated block of the staging volume into a volume of cubic voxels, one
 * output slice at a time. RemuestrearVolumen drives the work: CalcularRangosMarco validates the
 * frame and lays out the grid before the output is allocated, then RepartirRodajas shares the
 * slices out among threads. Each slice is either copied row by row or sampled by MuestreadorMalla,
 * which maps the first voxel of a row through the box and steps along the rest. Threads share a
 * read-only task and write to separate slices of one buffer, so the pixel work needs no lock. The
 * result reaches the caller after every slice is done.
 */
#include "projects/remuestreo.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#endif

#include "tools/geometria.h"
#include "views/conversiones_vista.h"

namespace {

// Indices of a box coordinate: trunc((v - min)*(n - 1)/extent + 0.5), as int when finite and
// well inside int's range.
bool IndiceDeCaja(double v, double minimo, int n, double extension, int* indice)
{
    // With minimo 0, extension 4 and n 5, v = 2.6 gives 3.1 and so index 3. The range test below
    // comes before the cast because converting a NaN or an oversized double to int is undefined.
    // Callers must have checked the extent with Extension first, as it is the divisor.
    const double i = std::trunc((v - minimo) * (n - 1) / extension + 0.5);
    if (!std::isfinite(i) || std::fabs(i) > 1e9)
        return false;
    *indice = int(i);
    return true;
}

bool Extension(double minimo, double maximo, double* e)
{
    *e = maximo - minimo;
    // A NaN or infinite maximum shows up in the difference, so testing the minimum and the extent
    // covers both ends.
    return std::isfinite(minimo) && std::isfinite(*e) && *e > 0.0;
}

// A count made even by dropping the first index; false below 2 voxels.
bool RangoPar(int* desde, int hasta, int* n)
{
    const long long cuenta = (long long)hasta - *desde + 1;
    if (cuenta < 2)
        return false;
    *n = int(cuenta);
    // Range 3..7 holds 5 indices and becomes 4..7 with n = 4. An odd count is at least 3 here, so
    // the drop cannot leave fewer than 2.
    if (*n % 2) {
        ++*desde;
        --*n;
    }
    return true;
}

// Everything one slice of the project volume needs.
struct Tarea {
    const uint8_t* staging = nullptr;
    int R = 0, N = 0, S = 0;
    std::size_t tam_rodaja = 0;
    // x0, y0 and z1 are read by Copiar alone; they are whole staging indices, which is exact when
    // each step is one voxel. The sampler carries its own fractional start.
    int x0 = 0, y0 = 0, z1 = 0, nx = 0, ny = 0;
    bool copiar = false; // equal voxel sizes and no rotation: whole slices of the block
    const MuestreadorMalla* muestreo = nullptr;
    // One buffer for all threads: slice k occupies nx * ny bytes from k * nx * ny, so different
    // slices never overlap.
    uint8_t* salida = nullptr;

    void Copiar(int k) const;
    void Rodaja(int k) const
    {
        if (copiar)
            Copiar(k);
        else
            muestreo->Rodaja(k, nx, ny, salida + std::size_t(k) * nx * ny);
    }
};

void Tarea::Copiar(int k) const
{
    uint8_t* destino = salida + std::size_t(k) * nx * ny;
    // Output slice 0 is the top file slice z1, and later slices go down the file. This is where
    // the copy path reverses the slice order.
    const int zf = z1 - k;
    if (zf < 0 || zf >= S) {
        std::memset(destino, 0, std::size_t(nx) * ny);
        return;
    }
    // Columns of the frame inside the volume.
    const int desde = std::max(0, -x0);
    // desde and hasta are output columns, not staging ones. With N = 10, x0 = -2 and nx = 6 they
    // are 2 and 6: columns 0 and 1 become zero and columns 2..5 take staging columns 0..3.
    const int hasta = std::min(nx, N - x0);
    for (int j = 0; j < ny; ++j, destino += nx) {
        const int y = y0 + j;
        // The test desde >= hasta must come before the three-part fill below. A frame wholly to
        // the left, such as x0 = -8 with nx = 6, gives desde = 8, which would write past the row.
        if (y < 0 || y >= R || desde >= hasta) {
            std::memset(destino, 0, nx);
            continue;
        }
        std::memset(destino, 0, desde);
        std::memcpy(destino + desde, staging + zf * tam_rodaja + std::size_t(y) * N + (x0 + desde),
                    hasta - desde);
        std::memset(destino + hasta, 0, nx - hasta);
    }
}

// One output row: column i samples the working (reversed) volume at inicio + i * paso (column,
// row, slice). All in locals, so that the stores into the row do not make the compiler reload
// them.
void FilaRotada(const uint8_t* staging, const int N, const int R, const int S, const double inicio[3],
                const double paso[3], const int nx, uint8_t* destino)
{
    const double max_c = N - 1, max_f = R - 1, max_r = S - 1;
    constexpr double eps = 1e-9;
    const std::size_t tam_rodaja = std::size_t(R) * N;
    const std::size_t columnas = std::size_t(N);
    const double ix = inicio[0], iy = inicio[1], iz = inicio[2];
    const double px = paso[0], py = paso[1], pz = paso[2];
    for (int i = 0; i < nx; ++i) {
        double cx = ix + i * px;
        double cy = iy + i * py;
        double cz = iz + i * pz;
        // Written as a negated conjunction so that a NaN coordinate, which fails every comparison,
        // also ends up as 0.
        if (!(cx >= -eps && cx <= max_c + eps && cy >= -eps && cy <= max_f + eps && cz >= -eps
              && cz <= max_r + eps)) {
            destino[i] = 0;
            continue;
        }
        // The tolerance above lets through values such as -1e-10. Clamping them keeps the integer
        // parts below inside the volume and makes the int cast equal to a floor.
        cx = std::min(std::max(cx, 0.0), max_c);
        cy = std::min(std::max(cy, 0.0), max_f);
        cz = std::min(std::max(cz, 0.0), max_r);
        // Trilinear, truncating after each axis, as InterpolarOpacidadVolumen does; the
        // working slice r is file slice S - 1 - r.
        const int r0 = int(cz), f0 = int(cy), c0 = int(cx);
        // A whole coordinate uses the same index twice. At the last slice, cz = S - 1, r0 + 1
        // would otherwise point outside the volume.
        const int r1 = cz > r0 ? r0 + 1 : r0;
        const int f1 = cy > f0 ? f0 + 1 : f0;
        const int c1 = cx > c0 ? c0 + 1 : c0;
        const double dr = cz - r0, df = cy - f0, dc = cx - c0;
        // With S = 10 and cz = 2.25 the two neighbours are file slices 7 and 6, weighted 0.75 and
        // 0.25.
        const uint8_t* s0 = staging + std::size_t(S - 1 - r0) * tam_rodaja;
        const uint8_t* s1 = staging + std::size_t(S - 1 - r1) * tam_rodaja;
        const std::size_t o00 = std::size_t(f0) * columnas + c0, o01 = std::size_t(f0) * columnas + c1;
        const std::size_t o10 = std::size_t(f1) * columnas + c0, o11 = std::size_t(f1) * columnas + c1;
        // The order slices, rows, columns is part of the result, because each stage drops its
        // fraction: 10 and 13 at weight 0.5 give 11, and the next stage starts from 11, not 11.5.
        // Merging the stages or swapping axes would change bytes.
        const long long v00 = (long long)((1.0 - dr) * s0[o00] + dr * s1[o00]);
        const long long v10 = (long long)((1.0 - dr) * s0[o10] + dr * s1[o10]);
        const long long v01 = (long long)((1.0 - dr) * s0[o01] + dr * s1[o01]);
        const long long v11 = (long long)((1.0 - dr) * s0[o11] + dr * s1[o11]);
        const long long w0 = (long long)((1.0 - df) * double(v00) + df * double(v10));
        const long long w1 = (long long)((1.0 - df) * double(v01) + df * double(v11));
        const long long v = (long long)((1.0 - dc) * double(w0) + dc * double(w1));
        destino[i] = uint8_t(v & 0xFF);
    }
}

} // namespace

// The source pointer is stored without copying the voxels, so the volume must outlive any sampler
// built from the grid.
MallaMuestreo MallaDeMarco(const uint8_t* fuente, int R, int N, int S, const float caja[6], const double bajo[3],
                           double alta, const double paso[3])
{
    MallaMuestreo m;
    m.fuente = fuente;
    m.R = R;
    m.N = N;
    m.S = S;
    std::copy(caja, caja + 6, m.caja);
    std::copy(bajo, bajo + 2, m.bajo);
    m.alta = alta;
    std::copy(paso, paso + 3, m.paso);
    return m;
}

// Prepares what is constant for the whole grid, so that rows cost one box mapping each. A turned
// grid divides by the box extents, so they must be nonzero.
MuestreadorMalla::MuestreadorMalla(const MallaMuestreo& m) : m_(m)
{
    for (int e = 0; e < 3; ++e) {
        extension_[e] = double(m.caja[e + 3]) - double(m.caja[e]);
        radianes_[e] = m.girar ? m.radianes[e] : 0.0;
    }
    // Unturned, a row runs along the columns alone: its row and slice stay fixed.
    paso_fila_[0] = m.paso[0];
    paso_fila_[1] = 0.0;
    paso_fila_[2] = 0.0;
    if (m.girar) {
        // One output column moves paso[0] columns along x, turned, in indices of each axis:
        // N / XE and the like are the slopes of FraccionAIndice over the box.
        const double ex[3] = {1.0, 0.0, 0.0};
        double r[3];
        Girar(ex, r);
        // Length in the box of one output column: with N = 100, XE = 2 and a step of 1 it is 0.02.
        // The turned direction is then converted back to indices per axis; for columns the extent
        // cancels out, leaving r[0] * paso[0].
        const double dx = m.paso[0] * extension_[0] / m.N;
        paso_fila_[0] = r[0] * m.paso[0];
        paso_fila_[1] = r[1] * dx * m.R / extension_[1];
        // Negative because working slices are numbered against the file order, so moving up in z
        // lowers the working slice.
        paso_fila_[2] = -r[2] * dx * m.S / extension_[2];
    }
}

void MuestreadorMalla::Girar(const double p[3], double q[3]) const
{
    static const double ejes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Rotations do not commute, so x, y, z must stay in this order. The second and third calls use
    // q as both input and output, which RotarVectorEje has to support.
    RotarVectorEje(p, ejes[0], radianes_[0], q);
    RotarVectorEje(q, ejes[1], radianes_[1], q);
    RotarVectorEje(q, ejes[2], radianes_[2], q);
}

// The position of each output voxel is affine in its column: the row's first voxel is mapped
// through the box, the rest add multiples of the column step.
void MuestreadorMalla::Rodaja(int k, int nx, int ny, uint8_t* destino) const
{
    const int n[3] = {m_.N, m_.R, m_.S};
    const double rodaja = m_.alta - k * m_.paso[2]; // file slice
    for (int j = 0; j < ny; ++j, destino += nx) {
        const double fila = m_.bajo[1] + j * m_.paso[1];
        // Working slice coordinates count down from the last file slice: with S = 10, file slice 9
        // is 0. FilaRotada expects this form.
        double inicio[3] = {m_.bajo[0], fila, double(m_.S - 1) - rodaja};
        if (m_.girar) {
            // The box needs the file slice, since z grows with it; the reversal is applied after
            // the point is read back.
            const double indice[3] = {m_.bajo[0], fila, rodaja};
            double p[3], q[3];
            for (int e = 0; e < 3; ++e)
                p[e] = double(m_.caja[e]) + IndiceAFraccion(indice[e], n[e]) * extension_[e];
            Girar(p, q);
            for (int e = 0; e < 3; ++e)
                inicio[e] = FraccionAIndice((q[e] - double(m_.caja[e])) / extension_[e], n[e]);
            inicio[2] = double(m_.S - 1) - inicio[2]; // the working slice
        }
        // An axis the row does not move along, or moves along one voxel per column, has
        // whole indices when its start has: keep them whole.
        for (int e = 0; e < 3; ++e) {
            // Rounding noise matters because interpolation truncates. A start of 4.99999999
            // between values 100 and 200 would give 199 instead of 200, and one 1e-8 beyond the
            // edge would give 0. A fractional step is left alone, since its positions are not
            // whole anyway.
            if (paso_fila_[e] == 0.0 || paso_fila_[e] == 1.0 || paso_fila_[e] == -1.0) {
                const double entero = std::nearbyint(inicio[e]);
                if (std::fabs(inicio[e] - entero) < 1e-7)
                    inicio[e] = entero;
            }
        }
        FilaRotada(m_.fuente, m_.N, m_.R, m_.S, inicio, paso_fila_, nx, destino);
    }
}

namespace {

// Runs tarea.Rodaja(0 .. total - 1) on `hilos` threads, the calling one included, and reports
// the progress on the calling thread.
void RepartirRodajas(const Tarea& tarea, int total, int hilos, const ProgresoRemuestreo& progreso)
{
    // Next slice to hand out. The atomic increment gives each slice to exactly one thread, and
    // values at or past total tell a thread to stop.
    std::atomic<int> siguiente{0};
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m, because the helpers raise it and the calling thread waits on it.
    int hechas = 0;
    int informadas = 0; // read and written on the calling thread only
    const auto informar = [&](int ahora) {
        // The caller may get a count that is already reported or passed; dropping it keeps the
        // progress strictly growing. Counts can be skipped when helpers finish several slices
        // between two reports.
        if (ahora > informadas) {
            informadas = ahora;
            if (progreso)
                progreso(ahora, total);
        }
    };
    const auto trabajar = [&](bool llamador) {
        for (;;) {
            const int k = siguiente.fetch_add(1);
            if (k >= total)
                return;
            tarea.Rodaja(k);
            int ahora;
            {
                std::lock_guard<std::mutex> l(m);
                ahora = ++hechas;
            }
            // One wake-up is enough, as the calling thread is the sole waiter.
            cv.notify_one();
            if (llamador)
                informar(ahora);
        }
    };

    std::vector<std::thread> otros;
    // Joins the helpers on every way out, a throwing progress callback included.
    struct Union {
        std::vector<std::thread>& t;
        std::atomic<int>& s;
        int total;
        ~Union()
        {
            // After an exception this stops helpers from taking new slices, so the join waits just
            // for those in progress. The guard is declared after the mutex, the condition variable
            // and the thread list, so it is destroyed first and no helper outlives what it
            // references.
            s.store(total);
            for (std::thread& h : t)
                if (h.joinable())
                    h.join();
        }
    } union_hilos{otros, siguiente, total};
    // Starts at 1 because the calling thread is one of the count; a count of 1 creates no thread.
    for (int h = 1; h < hilos; ++h) {
        try {
            otros.emplace_back(trabajar, false);
        } catch (const std::system_error&) {
            break; // fewer threads: the rest is done by those running
        }
    }
    trabajar(true);
    // The last slices may still be running on the other threads.
    while (informadas < total) {
        int ahora;
        {
            std::unique_lock<std::mutex> l(m);
            // The predicate covers slices finished before the wait began, so an earlier
            // notification is not lost. The loop repeats until the count reported is total.
            cv.wait(l, [&] { return hechas > informadas; });
            ahora = hechas;
        }
        informar(ahora);
    }
}

} // namespace

void* ReservarBloqueVolumen(std::size_t bytes)
{
    constexpr std::size_t pagina = std::size_t(2) << 20;
    // A zero request still asks for one byte, so a null result means failure and not an empty
    // volume.
    if (bytes < pagina)
        return std::malloc(bytes ? bytes : 1);
    // Keeps the rounding up below from wrapping around to a small size.
    if (bytes > std::size_t(-1) - pagina)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment: 3 MB becomes 4 MB.
    const std::size_t redondeado = (bytes + pagina - 1) / pagina * pagina;
    void* p = std::aligned_alloc(pagina, redondeado);
#ifdef __linux__
    // Just a hint to the kernel: its result is ignored, because the block is usable either way.
    if (p)
        madvise(p, redondeado, MADV_HUGEPAGE);
#endif
    return p;
}

int HilosDisponibles()
{
#ifdef __linux__
    cpu_set_t conjunto;
    CPU_ZERO(&conjunto);
    // Respects a CPU affinity mask, which can allow fewer processors than the machine has. If the
    // query fails, the hardware count is used, and that may be 0 when unknown, hence the minimum
    // of 1.
    if (sched_getaffinity(0, sizeof conjunto, &conjunto) == 0) {
        const int n = CPU_COUNT(&conjunto);
        if (n > 0)
            return n;
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

float TamanoVoxelEfectivo(float tamano)
{
    return std::isfinite(tamano) && tamano > 0.0f ? tamano : VOXEL_SUPUESTO_MM;
}

float TamanoVoxelCubico(const float tamano_voxel[3])
{
    return std::min({TamanoVoxelEfectivo(tamano_voxel[0]), TamanoVoxelEfectivo(tamano_voxel[1]),
                     TamanoVoxelEfectivo(tamano_voxel[2])});
}

bool VoxelesCubicos(const float tamano_voxel[3])
{
    // Comparing each size with the smallest bounds the difference between any two. The tolerance
    // is relative: at 0.5 mm it is 0.00005 mm, so 0.50004 still counts as equal.
    const float menor = TamanoVoxelCubico(tamano_voxel);
    for (int e = 0; e < 3; ++e)
        if (TamanoVoxelEfectivo(tamano_voxel[e]) - menor > 1e-4f * menor)
            return false;
    return true;
}

bool LadoMallaCubica(const float serie[3], const float* proyecto, float* lado)
{
    if (!proyecto) {
        *lado = TamanoVoxelCubico(serie);
        return true;
    }
    if (!VoxelesCubicos(proyecto))
        return false;
    *lado = TamanoVoxelCubico(proyecto);
    return true;
}

void FactoresMallaCubica(const float serie[3], float lado, double factores[3])
{
    // The inverse of the step in CalcularRangosMarco: a 1.25 mm size on a 0.5 mm grid gives 2.5
    // project voxels per series voxel.
    for (int e = 0; e < 3; ++e) {
        const float t = TamanoVoxelEfectivo(serie[e]);
        factores[e] = t == lado ? 1.0 : double(t) / double(lado);
    }
}

namespace {

// The grid points hi, hi - paso, ... not below lo, an odd count dropping the lowest; false
// below 2 points.
bool Malla(int lo, int hi, double paso, int* n, double* bajo)
{
    // The small slack keeps a quotient such as 9.9999999 from losing a point. With lo = 2, hi = 7
    // and paso = 0.5 there are 11 points; the odd one is dropped and the lowest becomes 7 - 9 *
    // 0.5 = 2.5.
    const double cuenta = std::floor((hi - lo) / paso + 1e-6) + 1.0;
    // The negated test also rejects NaN, and the upper bound keeps the cast to int defined.
    if (!(cuenta >= 2.0) || cuenta > 1e9)
        return false;
    *n = int(cuenta);
    if (*n % 2)
        --*n;
    *bajo = hi - (*n - 1) * paso;
    return *n >= 2;
}

} // namespace

ResultadoRemuestreo CalcularRangosMarco(int R, int N, int S, const ArchivoLimites& marco, const float caja[6],
                                        const float tamano_voxel[3], RangosMarco* r)
{
    if (!caja || !tamano_voxel || !r || R < 2 || N < 2 || S < 2)
        return ResultadoRemuestreo::datos_invalidos;
    double XE, YE, ZE;
    if (!Extension(caja[0], caja[3], &XE) || !Extension(caja[1], caja[4], &YE) || !Extension(caja[2], caja[5], &ZE))
        return ResultadoRemuestreo::datos_invalidos;
    // Index ranges: L1..L0 columns, L3..L2 rows, L5..L4 file slices.
    const float* L = marco.recorte;
    // Filled locally and copied out at the end, so *r keeps its old contents on any error.
    RangosMarco m;
    int lo[3];
    if (!IndiceDeCaja(L[1], caja[0], N, XE, &lo[0]) || !IndiceDeCaja(L[0], caja[0], N, XE, &m.x1)
        || !IndiceDeCaja(L[3], caja[1], R, YE, &lo[1]) || !IndiceDeCaja(L[2], caja[1], R, YE, &m.y1)
        || !IndiceDeCaja(L[5], caja[2], S, ZE, &lo[2]) || !IndiceDeCaja(L[4], caja[2], S, ZE, &m.z1))
        return ResultadoRemuestreo::datos_invalidos;
    // The frame in staging voxels, as if they were the project's.
    int n_serie[3];
    // These counts serve as checks alone; the grid below starts again from the untouched lo. The
    // size test follows the odd drop, so indices 0..10 in a volume of 10 columns still pass.
    int desde[3] = {lo[0], lo[1], lo[2]};
    if (!RangoPar(&desde[0], m.x1, &n_serie[0]) || !RangoPar(&desde[1], m.y1, &n_serie[1])
        || !RangoPar(&desde[2], m.z1, &n_serie[2]))
        return ResultadoRemuestreo::marco_degenerado;
    if (n_serie[0] > N || n_serie[1] > R || n_serie[2] > S)
        return ResultadoRemuestreo::datos_invalidos;
    // The cubic grid: series sizes are rows, columns, slices.
    m.tamano_mm = TamanoVoxelCubico(tamano_voxel);
    const int eje_serie[3] = {1, 0, 2}; // columns, rows, slices -> index of tamano_voxel
    const int hi[3] = {m.x1, m.y1, m.z1};
    int n[3];
    for (int e = 0; e < 3; ++e) {
        const float s = TamanoVoxelEfectivo(tamano_voxel[eje_serie[e]]);
        // The smallest size gets step 1 and larger ones less: sizes 0.5, 0.5 and 2.0 give a slice
        // step of 0.25, four project slices per staging slice.
        m.paso[e] = s == m.tamano_mm ? 1.0 : double(m.tamano_mm) / double(s);
        if (!Malla(lo[e], hi[e], m.paso[e], &n[e], &m.bajo[e]))
            return ResultadoRemuestreo::marco_degenerado;
    }
    m.nx = n[0];
    m.ny = n[1];
    m.nz = n[2];
    // Rounds up to the first whole index, 2.5 to 3, with slack so that 4.0000000001 stays 4.
    m.x0 = int(std::ceil(m.bajo[0] - 1e-9));
    m.y0 = int(std::ceil(m.bajo[1] - 1e-9));
    m.z0 = int(std::ceil(m.bajo[2] - 1e-9));
    *r = m;
    return ResultadoRemuestreo::ok;
}

ResultadoRemuestreo RemuestrearVolumen(const uint8_t* staging, std::size_t bytes, int R, int N, int S,
                                       const ArchivoLimites& marco, const float caja[6], const float tamano_voxel[3],
                                       VolumenRemuestreado* salida, const ProgresoRemuestreo& progreso, int hilos)
{
    if (!staging || !caja || !tamano_voxel || !salida || R < 2 || N < 2 || S < 2)
        return ResultadoRemuestreo::datos_invalidos;
    // Widened before multiplying, since a volume of 2048 x 2048 x 1024 no longer fits in 32 bits.
    // A longer buffer is accepted and its tail ignored.
    const unsigned long long voxeles_staging = (unsigned long long)R * N * S;
    if (bytes < voxeles_staging)
        return ResultadoRemuestreo::datos_invalidos;
    RangosMarco m;
    const ResultadoRemuestreo rangos = CalcularRangosMarco(R, N, S, marco, caja, tamano_voxel, &m);
    if (rangos != ResultadoRemuestreo::ok)
        return rangos;
    const int nx = m.nx, ny = m.ny, nz = m.nz;

    Tarea t;
    t.staging = staging;
    t.R = R;
    t.N = N;
    t.S = S;
    t.tam_rodaja = std::size_t(R) * N;

    // Separation line: file slice t, then its place in the project volume.
    const double b4 = marco.caja[4], b5 = marco.caja[5];
    const double limite6 = marco.con_separacion ? marco.separacion : 0.5;
    const double alto_caja = b4 - b5;
    if (!std::isfinite(b5) || !std::isfinite(alto_caja) || alto_caja == 0.0 || !std::isfinite(limite6))
        return ResultadoRemuestreo::datos_invalidos;
    const double rodaja_sep = std::trunc((limite6 - b5) / alto_caja * (S - 1));
    if (!std::isfinite(rodaja_sep))
        return ResultadoRemuestreo::datos_invalidos;
    // The divisor is positive, as the grid has at least two slices. With z1 = 99, line slice 49
    // and lowest position 0, f is 50/99. It can fall outside 0..1 when the line lies outside the
    // frame.
    const double f = (m.z1 - rodaja_sep) / (m.z1 - m.bajo[2]);
    const int n = std::max(nx, std::max(ny, nz));

    // The new bytes hold no defined value. That is fine because both slice paths write every byte,
    // zeros included.
    VoxelesVolumen voxeles;
    try {
        voxeles.resize(std::size_t(nx) * ny * nz);
    } catch (const std::bad_alloc&) {
        return ResultadoRemuestreo::sin_memoria;
    } catch (const std::length_error&) {
        return ResultadoRemuestreo::sin_memoria;
    }

    t.x0 = m.x0;
    t.y0 = m.y0;
    t.z1 = m.z1;
    t.nx = nx;
    t.ny = ny;
    t.salida = voxeles.data();
    MallaMuestreo malla = MallaDeMarco(staging, R, N, S, caja, m.bajo, m.z1, m.paso);
    malla.girar = marco.angulos[0] != 0 || marco.angulos[1] != 0 || marco.angulos[2] != 0;
    // The x angle alone changes sign; the other two are used as stored.
    malla.radianes[0] = -marco.angulos[0] * 3.14159 / 180;
    malla.radianes[1] = marco.angulos[1] * 3.14159 / 180;
    malla.radianes[2] = marco.angulos[2] * 3.14159 / 180;
    const MuestreadorMalla muestreo(malla);
    // The task points to a local sampler. This holds because RepartirRodajas joins its threads
    // before returning or throwing.
    t.muestreo = &muestreo;
    // Exact comparison is intended: the steps are set to exactly 1.0 when sizes match, and the
    // lowest positions are then whole, as Copiar needs.
    t.copiar = !malla.girar && m.paso[0] == 1.0 && m.paso[1] == 1.0 && m.paso[2] == 1.0;

    if (hilos <= 0)
        hilos = HilosDisponibles();
    // More threads than slices would have nothing to do.
    RepartirRodajas(t, nz, std::min(hilos, nz), progreso);

    // Reached after all slices are finished, so an exception from the progress callback leaves
    // salida as it was.
    salida->voxeles = std::move(voxeles);
    salida->nx = nx;
    salida->ny = ny;
    salida->nz = nz;
    salida->x0 = m.x0;
    salida->x1 = m.x1;
    salida->y0 = m.y0;
    salida->y1 = m.y1;
    salida->z0 = m.z0;
    salida->z1 = m.z1;
    salida->tamano_mm = m.tamano_mm;
    salida->separacion = f;
    // Maps f from 0..1 to -1..1 and scales it by the share of the longest side that the slices
    // take: f = 0.75, nz = 60 and n = 120 give 0.25.
    salida->limite_separacion = float((2.0 * f - 1.0) * nz / n);
    return ResultadoRemuestreo::ok;
}

// Rows come before columns, so a VolumenRemuestreado passes ny first and nx second. The values are
// written as given, without range checks.
QByteArray TextoDimensionesVolumen(int filas, int columnas, int rodajas, int uh_minimo, int uh_maximo)
{
    return QByteArray::number(filas) + ' ' + QByteArray::number(columnas) + ' ' + QByteArray::number(rodajas)
        + '\n' + QByteArray::number(uh_minimo) + ' ' + QByteArray::number(uh_maximo) + '\n';
}
