/*
 * Loads the volumes used for placing marks, shares one buffer among several users, and cuts the
 * complement to a box. ComprobarVolumenMarcado checks the files and yields the dimensions that
 * LeerVoxelesMarcado needs to read the voxels. The use count loads a buffer for its first user and
 * frees it after its last, so each successful acquire needs one release. For the crop,
 * CalcularCajaRecorte turns box limits into a sampling grid, and RecortarVolumen fills the output
 * from that grid.
 */
#include "registration/volumenes_marcado.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "projects/remuestreo.h"
#include "shell/log.h"

const char* const LOG_RESERVA_MARCADO_PACIENTE = "It = (unsigned char *) malloc(tamano_imagen_t * ctd_rodajas_t);\n";
const char* const LOG_RESERVA_MARCADO_ELEMENTO = "Im = (unsigned char *) malloc(tamano_imagen_m * ctd_rodajas_m);\n";

namespace {

void Log(const QByteArray& linea)
{
    EscribirLog(linea.constData());
}

// Size of the file at `ruta`; -1 when it cannot be had.
long long TamanoArchivo(const QByteArray& ruta)
{
    struct stat s;
    if (::stat(ruta.constData(), &s) != 0)
        return -1;
    return (long long)s.st_size;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Use count

bool AdquirirUsoVolumen(unsigned char*& buffer, int& usos, const std::function<void()>& cargar)
{
    // A further user shares the loaded buffer without calling `cargar`. With a count of 0 the
    // loader runs even if the pointer is set.
    if (usos > 0 && buffer) {
        ++usos;
        return true;
    }
    if (cargar)
        cargar();
    // The loader reports success only through `buffer`. After a failure the count is 0, so the
    // caller has nothing to release.
    usos = buffer ? 1 : 0;
    return buffer != nullptr;
}

void LiberarUsoVolumen(unsigned char*& buffer, int& usos)
{
    // The floor at 0 keeps a surplus release from making the count negative. The buffer is given
    // to std::free, so it must come from malloc or a compatible allocator.
    usos = std::max(0, usos - 1);
    if (usos == 0 && buffer) {
        std::free(buffer);
        buffer = nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Loading

ControlVolumenMarcado ComprobarVolumenMarcado(const QByteArray& base, DimensionesVolumen* d)
{
    // Read into a local first: `d` changes only when every check has passed.
    DimensionesVolumen leidas;
    switch (LeerDimensionesVolumen(base + ".dim", &leidas)) {
    case ResultadoVolumen::ok: break;
    case ResultadoVolumen::falta: return ControlVolumenMarcado::falta_dim;
    default: return ControlVolumenMarcado::dim_invalido;
    }
    if (leidas.Voxeles() > LIMITE_VOXELES_AREA) {
        Log(base + ".dim: " + QByteArray::number(leidas.Voxeles()) + " voxeles, mas de " +
            QByteArray::number(LIMITE_VOXELES_AREA));
        return ControlVolumenMarcado::dim_invalido;
    }
    const QByteArray sf = base + ".sf";
    // Opening the file proves it can be read, which its size alone would not tell.
    std::FILE* f = std::fopen(sf.constData(), "rb");
    if (!f)
        return ControlVolumenMarcado::falta_sf;
    std::fclose(f);
    const long long bytes = TamanoArchivo(sf);
    // A longer file passes, and the reader ignores the surplus. For 512 x 512 x 100 at least
    // 26214400 bytes are needed.
    if (bytes < leidas.Voxeles()) {
        Log(sf + ": " + QByteArray::number(bytes) + " bytes de " + QByteArray::number(leidas.Voxeles()) +
            " (filas x columnas x rodajas)");
        return ControlVolumenMarcado::sf_corto;
    }
    *d = leidas;
    return ControlVolumenMarcado::ok;
}

ResultadoVolumen LeerVoxelesMarcado(const QByteArray& ruta, const DimensionesVolumen& d, const char* linea_log,
                                    MemoriaTexeles* salida, const std::function<void(int)>& progreso,
                                    const Reservador& reservar)
{
    // Emptied first, so every failure below leaves the caller without a stale volume.
    salida->reset();
    if (d.filas < 1 || d.columnas < 1 || d.rodajas < 1)
        return ResultadoVolumen::invalido;
    // The factors are widened before multiplying, as the product of two int values could overflow.
    const std::size_t rodaja = std::size_t(d.filas) * std::size_t(d.columnas);
    const std::size_t bytes = rodaja * std::size_t(d.rodajas);
    // Memory is reserved before the file is opened, so a failed reservation is reported even when
    // the file is missing too.
    MemoriaTexeles volumen(static_cast<uint8_t*>(reservar ? reservar(bytes) : std::malloc(bytes)));
    if (!volumen) {
        EscribirLog(linea_log);
        return ResultadoVolumen::sin_memoria;
    }
    std::FILE* f = std::fopen(ruta.constData(), "rb");
    if (!f)
        return ResultadoVolumen::falta;
    for (int k = 1; k <= d.rodajas; ++k) {
        // Slices are announced from 1 and before they are read, so the last number arrives while
        // that slice is still pending.
        if (progreso)
            progreso(k);
        if (std::fread(volumen.get() + std::size_t(k - 1) * rodaja, 1, rodaja, f) != rodaja) {
            std::fclose(f);
            Log(ruta + ": termina antes de la rodaja " + QByteArray::number(k));
            return ResultadoVolumen::invalido;
        }
    }
    std::fclose(f);
    *salida = std::move(volumen);
    return ResultadoVolumen::ok;
}

// ---------------------------------------------------------------------------------------
// Box conversion

int CajaAIndice(double p, int n, float min, float max)
{
    // The n voxels span n - 1 intervals, so min gives 0 and max gives n - 1. Adding 0.5 before the
    // floor rounds to the nearest index, below zero as well. With n = 101 and a box from -1 to 1,
    // 0 gives 50. A point outside the box is not clamped: 1.2 gives 110. The box must have min and
    // max apart, or the division has no meaning.
    return int(std::floor((p - double(min)) * double(n - 1) / (double(max) - double(min)) + 0.5));
}

// ---------------------------------------------------------------------------------------
// Complement crop

QByteArray LineaCajaFuera(const CajaRecorte& c, int nf, int nk, int ns)
{
    const auto tramo = [](int lo, int hi) { return QByteArray::number(lo) + ".." + QByteArray::number(hi); };
    return "Recorte del complemento: la caja (columnas " + tramo(c.c_lo, c.c_hi) + ", filas " + tramo(c.r_lo, c.r_hi) +
           ", rodajas " + tramo(c.s_lo, c.s_hi) + ") sale del escaneo (" + QByteArray::number(nk) + " columnas, " +
           QByteArray::number(nf) + " filas, " + QByteArray::number(ns) + " rodajas); lo de fuera queda en 0";
}

bool CalcularCajaRecorte(const float limites[6], const float caja[6], int nf, int nk, int ns, CajaRecorte* c,
                         const double* paso)
{
    *c = CajaRecorte();
    // CajaAIndice needs at least one interval per axis; on this refusal `c` holds its default
    // values.
    if (nf < 2 || nk < 2 || ns < 2)
        return false;
    CajaRecorte r;
    // `limites` holds the high end before the low end for each axis, while `caja` holds three
    // minimums and then three maximums. Columns go with nk and rows with nf.
    r.c_hi = CajaAIndice(limites[0], nk, caja[0], caja[3]);
    r.c_lo = CajaAIndice(limites[1], nk, caja[0], caja[3]);
    r.r_hi = CajaAIndice(limites[2], nf, caja[1], caja[4]);
    r.r_lo = CajaAIndice(limites[3], nf, caja[1], caja[4]);
    r.s_hi = CajaAIndice(limites[4], ns, caja[2], caja[5]);
    r.s_lo = CajaAIndice(limites[5], ns, caja[2], caja[5]);
    // Judged on the rounded ends before the grid is made even. It is only a mark for the caller: a
    // box that leaves the scan is still computed.
    r.fuera = r.s_hi - r.s_lo + 1 > ns || r.r_hi - r.r_lo + 1 > nf || r.c_hi - r.c_lo + 1 > nk || r.r_hi >= nf ||
              r.c_hi >= nk || r.s_hi >= ns || r.r_lo < 0 || r.c_lo < 0 || r.s_lo < 0;
    // Each axis: the grid down from its high end, an odd count dropping the lowest.
    int* lo[3] = {&r.c_lo, &r.r_lo, &r.s_lo};
    const int hi[3] = {r.c_hi, r.r_hi, r.s_hi};
    int* n[3] = {&r.nx, &r.ny, &r.nz};
    for (int e = 0; e < 3; ++e) {
        // Without a usable step the grid advances one voxel at a time.
        r.paso[e] = paso && std::isfinite(paso[e]) && paso[e] > 0.0 ? paso[e] : 1.0;
        // The small addition keeps a quotient just under a whole number from losing a sample. From
        // 2 to 10 with step 1 there are 9 samples; the even count is 8, and the low end moves up
        // to 3. With step 0.5, 17 become 16 and the low end is 2.5, whose integer bound is 3.
        const double cuenta = std::floor((hi[e] - *lo[e]) / r.paso[e] + 1e-6) + 1.0;
        // Reversed limits end here, as their count is below 2. The upper bound keeps the
        // conversions to int within range.
        if (!(cuenta >= 2.0) || cuenta > 1e9)
            return false;
        *n[e] = int(cuenta) - int(cuenta) % 2;
        // The exact low end can fall between voxels and is what the sampling uses; the integer one
        // is rounded up to stay within the grid.
        r.bajo[e] = hi[e] - (*n[e] - 1) * r.paso[e];
        *lo[e] = int(std::ceil(r.bajo[e] - 1e-9));
    }
    if (r.nx < 2 || r.ny < 2 || r.nz < 2)
        return false;
    *c = r;
    return true;
}

void RecortarVolumen(const uint8_t* entrada, int nf, int nk, int ns, const float caja[6], const CajaRecorte& c,
                     const float angulos[3], uint8_t* salida, const std::function<void(int)>& progreso)
{
    // As the patient's volume is resampled, on the grid of the box.
    MallaMuestreo malla = MallaDeMarco(entrada, nf, nk, ns, caja, c.bajo, c.s_hi, c.paso);
    for (int k = 0; k < 3; ++k) {
        // An axis turned by less than a degree is left as it is.
        if (std::fabs(angulos[k]) >= 1.0f) {
            // One axis of a degree or more is enough to turn rotation on for the mesh.
            malla.girar = true;
            malla.radianes[k] = double(angulos[k]) * 3.14159 / 180.0;
        }
    }
    const MuestreadorMalla muestreo(malla);
    const std::size_t rodaja = std::size_t(c.nx) * std::size_t(c.ny);
    for (int j = 0; j < c.nz; ++j) {
        if (progreso)
            progreso(j);
        // Slices are packed without gaps, so `salida` must hold nx * ny * nz bytes: for 10 x 8 x 4
        // that is 320, with slice 3 starting at 240.
        muestreo.Rodaja(j, c.nx, c.ny, salida + std::size_t(j) * rodaja);
    }
}
