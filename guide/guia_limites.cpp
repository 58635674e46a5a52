/*
 * Grows a guide shell around an element volume inside a drawn boundary and turns it into a
 * surface. GenerarGuiaDesdeLimites runs the stages in an order that matters: the element is
 * prepared in place, its surface voxels are coded into e, ConstruirCascaron reads those codes and
 * the prepared element to write the shell into ig, the caller's routine carves ig, and
 * ConstruirSuperficieGuia meshes what remains. The volumes live in the result and share one
 * layout, slice first and column last. A stage that fails leaves through Fallar, which frees them
 * and sets the reason.
 */
#include "guide/guia_limites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The zero fill is part of the contract: ConstruirCascaron writes nothing but MATERIAL_GUIA into
// its volume, so voxels it never reaches must already read as empty.
bool ReservarVolumenPorDefecto(std::vector<uint8_t>& v, std::size_t bytes)
{
    try {
        v.assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        // Swapping with a temporary gives the memory back, while clear() would keep the capacity.
        std::vector<uint8_t>().swap(v);
        return false;
    }
}

// One scan along `eje` (0 slices, 1 rows, 2 columns), increasing or decreasing.
void Escanear(uint8_t* codigos, const uint8_t* v, int minimo, int maximo, int umbral, const int n[3], int eje,
              bool creciente, uint8_t entrada, uint8_t salida)
{
    // Index step of one voxel along each axis. For 10 slices of 20 rows by 30 columns these are
    // 600, 30 and 1.
    const long paso[3] = {long(n[1]) * n[2], n[2], 1};
    // a and b are the two axes that are not scanned: 1 and 2 for slices, 0 and 2 for rows, 0 and 1
    // for columns.
    const int a = eje == 0 ? 1 : 0;
    const int b = eje == 2 ? 1 : 2;
    for (int i = 0; i < n[a]; ++i)
        for (int j = 0; j < n[b]; ++j) {
            const long base = i * paso[a] + j * paso[b];
            bool dentro = false;
            // The -1 is never used as an index: dentro can be true only after an earlier voxel of
            // the line has set previo.
            long previo = -1;
            for (int k = 0; k < n[eje]; ++k) {
                const int kk = creciente ? k : n[eje] - 1 - k;
                const long idx = base + kk * paso[eje];
                const int g = v[idx];
                if (dentro && g < umbral) {
                    codigos[previo] = salida;
                    dentro = false;
                } else if (!dentro && g >= minimo && g <= maximo) {
                    codigos[idx] = entrada;
                    dentro = true;
                }
                previo = idx;
            }
        }
}

int Contar(const uint8_t* codigos, long total)
{
    int c = 0;
    for (long i = 0; i < total; ++i)
        c += codigos[i] != 0;
    std::printf("Cantidad de voxeles en la superficie a crear %d\n", c);
    return c;
}

// An index past either end lands on the border voxel: with n = 10, -2 gives 0 and 12 gives 9.
int Acotar(int x, int n)
{
    return x < 0 ? 0 : (x >= n ? n - 1 : x);
}

// Returns false so that a stage can end with "return Fallar(...)". The log is appended to, so
// lines gathered before the failure stay, and a null linea adds nothing. triangulos_sin_cabida is
// left alone, which lets the caller set it beforehand.
bool Fallar(ResultadoGuiaLimites& r, FalloGuia fallo, const char* linea)
{
    std::vector<uint8_t>().swap(r.ig);
    std::vector<uint8_t>().swap(r.e);
    std::vector<uint8_t>().swap(r.e1);
    r.superficie.Vaciar();
    r.guia_creada = false;
    r.fallo = fallo;
    if (linea)
        r.log += linea;
    return false;
}

}  // namespace

// QuitarAsientosSueltos in the prosthesis guide reserves through this pointer too, so a
// replacement that succeeds must also hand back exactly `bytes` zeroed elements.
bool (*reservar_volumen_guia)(std::vector<uint8_t>& v, std::size_t bytes) = ReservarVolumenPorDefecto;

// Where scans meet on a voxel, the row codes win over the column codes and those over the slice
// codes. ConstruirCascaron asks only whether a code is non-zero, so changing the scan order alters
// the values but not the shell.
int MarcarVoxelesSuperficie(uint8_t* codigos, const uint8_t* v, int minimo, int maximo, int umbral, int rodajas,
                            int filas, int columnas)
{
    const long total = long(rodajas) * filas * columnas;
    // The scans write at crossings only, so old contents would otherwise survive as false surface
    // voxels.
    std::memset(codigos, 0, size_t(total));
    const int n[3] = {rodajas, filas, columnas};
    Escanear(codigos, v, minimo, maximo, umbral, n, 0, true, 1, 2);
    Escanear(codigos, v, minimo, maximo, umbral, n, 0, false, 1, 2);
    Escanear(codigos, v, minimo, maximo, umbral, n, 2, true, 3, 4);
    Escanear(codigos, v, minimo, maximo, umbral, n, 2, false, 3, 4);
    Escanear(codigos, v, minimo, maximo, umbral, n, 1, true, 5, 6);
    Escanear(codigos, v, minimo, maximo, umbral, n, 1, false, 5, 6);
    return Contar(codigos, total);
}

// Only the first n rows of vecinos are written; the rest keep what they held. The comparison is
// strict, so a voxel exactly at the threshold counts as material.
int VecinosBajoUmbral(const int voxel[3], const uint8_t* volumen, int rodajas, int filas,
                      int columnas, int umbral, int vecinos[26][3], int* ctd)
{
    int n = 0;
    for (int l = -1; l <= 1; ++l)
        for (int m = -1; m <= 1; ++m)
            for (int k = -1; k <= 1; ++k) {
                if (l == 0 && m == 0 && k == 0)
                    continue;
                const int s = voxel[0] + l, f = voxel[1] + m, c = voxel[2] + k;
                if (s < 0 || s >= rodajas || f < 0 || f >= filas || c < 0 || c >= columnas)
                    continue;
                const std::size_t x = (std::size_t(s) * filas + f) * columnas + c;
                if (volumen[x] < umbral) {
                    vecinos[n][0] = s;
                    vecinos[n][1] = f;
                    vecinos[n][2] = c;
                    ++n;
                }
            }
    if (ctd)
        *ctd = n;
    return n;
}

// t = 0 gives the centre alone, t = 1 the centre and its 6 face neighbours, and t = 2 gives 33
// offsets.
std::vector<std::array<int, 3>> DesplazamientosBola(int t)
{
    std::vector<std::array<int, 3>> d;
    for (int l = -t; l <= t; ++l)
        for (int m = -t; m <= t; ++m)
            for (int k = -t; k <= t; ++k)
                if (l * l + m * m + k * k <= t * t)
                    d.push_back({l, m, k});
    return d;
}

// For each coded surface voxel inside the boundary it finds the air neighbours, then tries the
// voxels within t of any of them. `ig` must come in zeroed: a voxel already holding MATERIAL_GUIA
// is skipped and not counted.
int64_t ConstruirCascaron(const LimitesGuia& limites, const uint8_t* e, const uint8_t* im,
                          uint8_t* ig, int rodajas, int filas, int columnas, int umbral, int t,
                          const std::function<void(int)>& progreso)
{
    const int u = UmbralGuia(umbral);
    const auto bola = DesplazamientosBola(t);
    const std::size_t plano = std::size_t(filas) * columnas;
    // VoxelDentroDeLimites receives this buffer with ctd and D for a surface voxel, and
    // DentroDeLimites takes the same three for the voxels around it, so they must not be shared
    // between surface voxels.
    float cruces[LIMITE_CRUCES_CONTORNO][3];
    int vecinos[26][3];
    int64_t marcados = 0;
    // Starts below any real percentage so that the first slice reports 0.
    int ultimo = -1;

    // The 26 neighbour directions, in VecinosBajoUmbral's order.
    int direcciones[26][3];
    {
        // A direction's place here is its bit number. It equals (l + 1) * 9 + (m + 1) * 3 + (k +
        // 1), less one past the centre's 13, and the bits of aire are computed by that same
        // formula.
        int n = 0;
        for (int l = -1; l <= 1; ++l)
            for (int m = -1; m <= 1; ++m)
                for (int k = -1; k <= 1; ++k)
                    if (l != 0 || m != 0 || k != 0) {
                        direcciones[n][0] = l;
                        direcciones[n][1] = m;
                        direcciones[n][2] = k;
                        ++n;
                    }
    }
    // The balls around the air neighbours of a voxel overlap: every offset from the voxel that
    // some neighbour's ball reaches, once, with the neighbours whose ball reaches it as bits.
    // A voxel visits each offset whose bits meet those of its air neighbours, so each voxel of
    // the union is tried once rather than once per ball.
    struct Alcance {
        int d[3];
        uint32_t vecinos;
    };
    // A direction adds up to 1 to a ball offset of up to t, so offsets run from -(t + 1) to t + 1:
    // for t = 2, -3 to 3, a side of 7.
    const int lado = 2 * t + 3;
    std::vector<uint32_t> bits(std::size_t(lado) * lado * lado, 0);
    for (int q = 0; q < 26; ++q)
        for (const auto& d : bola) {
            const int l = direcciones[q][0] + d[0] + t + 1, m = direcciones[q][1] + d[1] + t + 1,
                      k = direcciones[q][2] + d[2] + t + 1;
            bits[(std::size_t(l) * lado + m) * lado + k] |= uint32_t(1) << q;
        }
    // Keeps only the cells some ball reaches, with the t + 1 shift taken off again.
    std::vector<Alcance> alcances;
    for (int l = 0; l < lado; ++l)
        for (int m = 0; m < lado; ++m)
            for (int k = 0; k < lado; ++k)
                if (const uint32_t b = bits[(std::size_t(l) * lado + m) * lado + k])
                    alcances.push_back({{l - t - 1, m - t - 1, k - t - 1}, b});

    const ConversorMundoVoxel conversor(limites.marco, columnas, filas, rodajas);
    for (int s = 0; s < rodajas; ++s) {
        // Widened before multiplying so that the product cannot overflow an int.
        const int valor = int(int64_t(s) * 100 / rodajas);
        if (progreso && valor != ultimo)
            progreso(ultimo = valor);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c) {
                const std::size_t x = s * plano + std::size_t(f) * columnas + c;
                if (e[x] == 0)
                    continue;
                const int P[3] = {s, f, c};
                float altura = 0;
                int ctd = 0, D = 0;
                if (!VoxelDentroDeLimites(limites, P, columnas, filas, rodajas, t, &altura,
                                          cruces, &ctd, &D))
                    continue;
                // The air neighbours as bits of their directions.
                uint32_t aire = 0;
                const int n = VecinosBajoUmbral(P, im, rodajas, filas, columnas, u, vecinos);
                for (int q = 0; q < n; ++q) {
                    // The neighbour one slice back gives 0 * 9 + 3 + 1 = 4, bit 4; the one a
                    // column ahead gives 9 + 3 + 2 = 14, bit 13.
                    const int codigo = (vecinos[q][0] - s + 1) * 9 + (vecinos[q][1] - f + 1) * 3 + (vecinos[q][2] - c + 1);
                    aire |= uint32_t(1) << (codigo < 13 ? codigo : codigo - 1);
                }
                // A coded voxel on the volume's face can have material all round it; with no air
                // beside it there is nothing to grow from.
                if (!aire)
                    continue;
                // The converter takes column, row, slice, the reverse of P.
                const int vP[3] = {c, f, s};
                float r[3];
                conversor.VoxelAMundo(vP, r);
                for (const Alcance& a : alcances) {
                    if (!(a.vecinos & aire))
                        continue;
                    // Offsets beyond the volume collapse onto its border, so several can name the
                    // same voxel; the test on ig below keeps it from being counted twice.
                    const int ws = Acotar(s + a.d[0], rodajas), wf = Acotar(f + a.d[1], filas),
                              wc = Acotar(c + a.d[2], columnas);
                    const std::size_t xw = ws * plano + std::size_t(wf) * columnas + wc;
                    // Element material is left out, so the shell never enters the element.
                    if (ig[xw] == MATERIAL_GUIA || im[xw] >= u)
                        continue;
                    const int v[3] = {wc, wf, ws};
                    float p[3], altura_w = 0;
                    conversor.VoxelAMundo(v, p);
                    if (DentroDeLimites(p, D, ctd, t, &altura_w, cruces, r, limites.maxilar_inferior)) {
                        ig[xw] = MATERIAL_GUIA;
                        ++marcados;
                    }
                }
            }
    }
    // The last slice stays below 100, for example 98 with 50 slices, so the end is reported apart.
    if (progreso && ultimo != 100)
        progreso(100);
    return marcados;
}

bool GenerarGuiaDesdeLimites(const EntradaGuiaLimites& en, ResultadoGuiaLimites& r,
                             ProgresoGuia* progreso)
{
    r.fallo = FalloGuia::Ninguno;
    r.guia_creada = false;
    const int S = en.rodajas, F = en.filas, C = en.columnas;
    if (!en.im || S <= 0 || F <= 0 || C <= 0)
        return Fallar(r, FalloGuia::SinRegion, "guide volume: no element volume\n");
    const int u = UmbralGuia(en.umbral);
    // A negative thickness becomes 0, which leaves a shell of just the air voxels touching the
    // surface.
    const int t = std::max(0, en.t);
    const std::size_t n = std::size_t(S) * F * C;

    // Element preparation.
    if (!CorregirTransicionesOpacidad(en.im, u, 255, u, S, F, C))
        return Fallar(r, FalloGuia::Preparacion, nullptr);
    if (en.separacion != 0 && !MarcarSeparacionGuia(en.im, u, 255, u, S, F, C, en.separacion))
        return Fallar(r, FalloGuia::Preparacion, nullptr);
    if (progreso) {
        progreso->Etiqueta(333);
        progreso->Valor(0);
    }
    // Has to come before the surface codes are taken, because they must describe the element as
    // the preparation leaves it.
    RecorrerCurvaArmandoGuia(en.limites, en.seccion, en.corte_axial, u, en.im, C, F, S, t,
                             r.caja_guia, [&](int v) { if (progreso) progreso->Valor(v); });

    if (!reservar_volumen_guia(r.ig, n))
        return Fallar(r, FalloGuia::Memoria,
                      "depende_de->Ig = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n");
    if (progreso) {
        progreso->Etiqueta(339);
        progreso->Valor(1);
    }
    if (!reservar_volumen_guia(r.e, n))
        return Fallar(r, FalloGuia::Memoria,
                      "e = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n");
    if (!reservar_volumen_guia(r.e1, n))
        return Fallar(r, FalloGuia::Memoria,
                      "e1 = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n");
    // Entry and exit share the threshold u, so no grey lies between them: each voxel of a line is
    // either material or air.
    MarcarVoxelesSuperficie(r.e.data(), en.im, u, 255, u, S, F, C);
    std::copy(r.e.begin(), r.e.end(), r.e1.begin());

    ConstruirCascaron(en.limites, r.e.data(), en.im, r.ig.data(), S, F, C, u, t,
                      [&](int v) { if (progreso) progreso->Valor(v); });

    std::vector<CanalGuia> canales;
    // Carving works on ig itself and comes before meshing; the cylinders it hands back go to the
    // surface builder along with the carved volume.
    if (en.perforar && !en.perforar(r.ig.data(), S, F, C, MATERIAL_GUIA, &canales))
        return Fallar(r, FalloGuia::Canales, "guide volume: the channels could not be carved\n");

    if (progreso) {
        progreso->Etiqueta(340);
        progreso->Valor(35);
    }
    EntradaSuperficieGuia es;
    es.volumen = r.ig.data();
    es.rodajas = S;
    es.filas = F;
    es.columnas = C;
    es.umbral = MATERIAL_GUIA;
    es.canales = std::move(canales);
    es.suavizar = en.suavizar;
    es.max_triangulos = en.max_triangulos;
    ResultadoSuperficieGuia rs;
    const FalloSuperficieGuia fs = ConstruirSuperficieGuia(es, rs, progreso);
    // Taken over before the outcome is examined, so the builder's lines reach the log on failure
    // too.
    r.log += rs.log;
    if (fs == FalloSuperficieGuia::SinMaterial)
        return Fallar(r, FalloGuia::SinRegion, "guide volume: no material\n");
    if (fs == FalloSuperficieGuia::SinMemoria)
        return Fallar(r, FalloGuia::Memoria, "guide volume: no room for the surface\n");
    if (fs == FalloSuperficieGuia::Capacidad) {
        r.triangulos_sin_cabida = rs.triangulos_sin_cabida;
        return Fallar(r, FalloGuia::Capacidad, nullptr);
    }
    r.superficie = std::move(rs.malla);
    r.chequeo = rs.chequeo;
    r.piezas = rs.piezas;
    r.canal_hondos = rs.canal_hondos;
    r.guia_creada = true;
    if (progreso) {
        progreso->Valor(99);
        progreso->Valor(0);
    }
    return true;
}
