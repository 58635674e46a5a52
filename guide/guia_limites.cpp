#include "guide/guia_limites.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

bool ReservarVolumenPorDefecto(std::vector<uint8_t>& v, std::size_t bytes)
{
    try {
        v.assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(v);
        return false;
    }
}

int Acotar(int x, int n)
{
    return x < 0 ? 0 : (x >= n ? n - 1 : x);
}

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

bool (*reservar_volumen_guia)(std::vector<uint8_t>& v, std::size_t bytes) = ReservarVolumenPorDefecto;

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

int64_t ConstruirCascaron(const LimitesGuia& limites, const uint8_t* e, const uint8_t* im,
                          uint8_t* ig, int rodajas, int filas, int columnas, int umbral, int t,
                          const std::function<void(int)>& progreso)
{
    const int u = UmbralGuia(umbral);
    const auto bola = DesplazamientosBola(t);
    const std::size_t plano = std::size_t(filas) * columnas;
    float cruces[LIMITE_CRUCES_CONTORNO][3];
    int vecinos[26][3];
    int64_t marcados = 0;
    int ultimo = -1;

    const ConversorMundoVoxel conversor(limites.marco, columnas, filas, rodajas);
    // Whether world point of voxel (slice, row, column) is inside, against P's crossings.
    auto dentro = [&](int s, int f, int c, int D, int ctd, const float r[3]) {
        const int v[3] = {c, f, s};
        float p[3], altura = 0;
        conversor.VoxelAMundo(v, p);
        return DentroDeLimites(p, D, ctd, t, &altura, cruces, r, limites.maxilar_inferior);
    };

    for (int s = 0; s < rodajas; ++s) {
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
                const int vP[3] = {c, f, s};
                float r[3];
                conversor.VoxelAMundo(vP, r);
                const int n = VecinosBajoUmbral(P, im, rodajas, filas, columnas, u, vecinos);
                for (int q = 0; q < n; ++q) {
                    const int qs = vecinos[q][0], qf = vecinos[q][1], qc = vecinos[q][2];
                    const std::size_t xq = qs * plano + std::size_t(qf) * columnas + qc;
                    if (ig[xq] != MATERIAL_GUIA && dentro(qs, qf, qc, D, ctd, r)) {
                        ig[xq] = MATERIAL_GUIA;
                        ++marcados;
                    }
                    for (const auto& d : bola) {
                        const int ws = Acotar(qs + d[0], rodajas), wf = Acotar(qf + d[1], filas),
                                  wc = Acotar(qc + d[2], columnas);
                        const std::size_t xw = ws * plano + std::size_t(wf) * columnas + wc;
                        if (ig[xw] != MATERIAL_GUIA && im[xw] < u && dentro(ws, wf, wc, D, ctd, r)) {
                            ig[xw] = MATERIAL_GUIA;
                            ++marcados;
                        }
                    }
                }
            }
    }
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
    MarcarVoxelesSuperficie(r.e.data(), en.im, u, 255, u, S, F, C);
    std::copy(r.e.begin(), r.e.end(), r.e1.begin());

    ConstruirCascaron(en.limites, r.e.data(), en.im, r.ig.data(), S, F, C, u, t,
                      [&](int v) { if (progreso) progreso->Valor(v); });

    std::vector<CanalGuia> canales;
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
    ResultadoSuperficieGuia rs;
    const FalloSuperficieGuia fs = ConstruirSuperficieGuia(es, rs, progreso);
    r.log += rs.log;
    if (fs == FalloSuperficieGuia::SinMaterial)
        return Fallar(r, FalloGuia::SinRegion, "guide volume: no material\n");
    if (fs == FalloSuperficieGuia::SinMemoria)
        return Fallar(r, FalloGuia::Memoria, "guide volume: no room for the surface\n");
    r.superficie = std::move(rs.malla);
    r.chequeo = rs.chequeo;
    r.piezas = rs.piezas;
    r.guia_creada = true;
    if (progreso) {
        progreso->Valor(99);
        progreso->Valor(0);
    }
    return true;
}
