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

class ProgresoTriangulacionGuia : public ProgresoTriangulacion
{
public:
    explicit ProgresoTriangulacionGuia(ProgresoGuia* p) : p_(p) {}
    void Valor(int valor) override
    {
        if (p_)
            p_->Valor(valor);
    }

private:
    ProgresoGuia* p_;
};

bool Fallar(ResultadoGuiaLimites& r, FalloGuia fallo, const char* linea)
{
    std::vector<uint8_t>().swap(r.ig);
    std::vector<uint8_t>().swap(r.e);
    std::vector<uint8_t>().swap(r.e1);
    std::vector<NodoSuavizado>().swap(r.tabla_suavizado);
    r.ctd_suavizado = 0;
    r.ctd_triangulos = 0;
    r.ctd_aristas = 0;
    r.triangulador.malla_lista = false;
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

bool BuscarSemillaGuia(const uint8_t* codigos, int rodajas, int filas, int columnas,
                       const float K0[3], const float K1[3], const float K2[3], int semilla[3])
{
    semilla[0] = semilla[1] = semilla[2] = 0;
    if (rodajas <= 0 || filas <= 0 || columnas <= 0)
        return false;
    const int n[3] = {columnas, filas, rodajas};
    auto largo = [](const float a[3], const float b[3]) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    };
    // Steps of one voxel; a degenerate side is scanned once.
    const float lu = largo(K2, K0), lv = largo(K1, K0);
    const int pasos_u = lu >= 1 ? int(lu) : 0, pasos_v = lv >= 1 ? int(lv) : 0;
    for (int a = 0; a <= pasos_u; ++a) {
        const float u = pasos_u ? float(a) / lu : 0.0f;
        for (int b = 0; b <= pasos_v; ++b) {
            const float v = pasos_v ? float(b) / lv : 0.0f;
            int p[3];
            for (int e = 0; e < 3; ++e) {
                const float x = K0[e] + u * (K2[e] - K0[e]) + v * (K1[e] - K0[e]) + 0.5f;
                // Truncation towards zero, then the volume.
                const float acotado = std::max(-1.0f, std::min(x, float(n[e])));
                p[e] = Acotar(int(acotado), n[e]);
            }
            semilla[0] = p[0];
            semilla[1] = p[1];
            semilla[2] = p[2];
            const std::size_t x = (std::size_t(p[2]) * filas + p[1]) * columnas + p[0];
            if (codigos[x] != 0)
                return true;
        }
    }
    return false;
}

int ImplanteSemillaGuia(const LimitesGuia& limites, const RegistroImplante* implantes, int ctd_implantes)
{
    if (!limites.arco || !implantes)
        return 0;
    for (int i = 0; i < ctd_implantes; ++i) {
        const float* p = implantes[i].posicion;
        float n = 0, o = 0, distancia = 0;
        if (TramoMasCercano(*limites.arco, p, &n, &o, &distancia) < 0)
            continue;
        float cruces[LIMITE_CRUCES_CONTORNO][3];
        if (InterseccionSeccionContorno(p, n, o, cruces, limites.contorno, limites.ctd_contorno) > 0)
            return i;
    }
    return 0;
}

void EsquinasSeccionSemilla(const LimitesGuia& limites, const DatosLineaSeccion& seccion, int columnas,
                            int filas, int rodajas, float esquinas[3][3])
{
    static const DatosPoligonal sin_arco;
    float m = 0, n = 0;
    PendienteTramo(limites.arco ? *limites.arco : sin_arco, seccion.segmento_seccion[0], &m, &n);
    const double d = double(seccion.semilargo_seccion[0]) / std::sqrt(double(n) * n + 1.0);
    const double px = seccion.punto_seccion[0], py = seccion.punto_seccion[1];
    auto acotar = [](double x) { return float(std::max(-1.0, std::min(1.0, x))); };
    const float extremo1[2] = {acotar(px + d), acotar(py + n * d)};
    const float extremo0[2] = {acotar(px - d), acotar(py - n * d)};
    const float* caja = limites.marco.caja_volumen;
    const float puntos[3][3] = {{extremo1[0], extremo1[1], caja[5]},
                                {extremo1[0], extremo1[1], caja[2]},
                                {extremo0[0], extremo0[1], caja[5]}};
    for (int k = 0; k < 3; ++k)
        MundoAVoxelContinuo(limites.marco, puntos[k], esquinas[k], columnas, filas, rodajas);
}

bool GenerarGuiaDesdeLimites(const EntradaGuiaLimites& en, ResultadoGuiaLimites& r,
                             ProgresoGuia* progreso)
{
    r.fallo = FalloGuia::Ninguno;
    r.guia_creada = false;
    r.triangulador.malla_lista = false;
    r.tope_triangulos = r.tope_aristas = false;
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

    if (en.perforar && !en.perforar(r.ig.data(), S, F, C, MATERIAL_GUIA))
        return Fallar(r, FalloGuia::Canales, "guide volume: the channels could not be carved\n");

    // Nothing may lie on a face: the one-side marking and the smoothing skip the faces.
    LimpiarCapasExteriores(r.ig.data(), S, F, C, 2);
    std::fill(r.e.begin(), r.e.end(), uint8_t(0));
    const int superficie = MarcarVoxelesSuperficieUnLado(r.e.data(), r.ig.data(), MATERIAL_GUIA, 255,
                                                         MATERIAL_GUIA, S, F, C);
    r.triangulador.ctd_ptos_reconstruidos = superficie;
    if (superficie == 0)
        return Fallar(r, FalloGuia::SinRegion, "guide volume: no surface voxel\n");

    float esquinas[3][3];
    std::copy(&en.esquinas_semilla[0][0], &en.esquinas_semilla[0][0] + 9, &esquinas[0][0]);
    if (en.ubicar_semilla)
        en.ubicar_semilla(esquinas);
    BuscarSemillaGuia(r.e.data(), S, F, C, esquinas[0], esquinas[1], esquinas[2], r.semilla);
    int triangulo[3][3];
    float normal[3];
    uint8_t orientacion = 0;
    if (!BuscarTrianguloSemilla(triangulo, normal, orientacion, r.e.data(), S, F, C, r.semilla))
        return Fallar(r, FalloGuia::SinSemilla, "guide volume: no seed triangle\n");

    if (progreso) {
        progreso->Etiqueta(340);
        progreso->Valor(35);
    }
    ProgresoTriangulacionGuia pt(progreso);
    int ctd_t = 0, ctd_a = 0;
    const int ok = r.triangulador.Triangular(ctd_t, ctd_a, triangulo, normal, orientacion,
                                             r.e.data(), S, F, C, &pt);
    r.triangulador.triangulacion_ok = ok;
    if (ok == 0)
        return Fallar(r, FalloGuia::Cancelada, "guide volume: the triangulation ended abnormally\n");
    if (progreso)
        progreso->Valor(90);
    r.ctd_triangulos = ctd_t;
    r.ctd_aristas = ctd_a;
    r.tope_triangulos = ctd_t >= r.triangulador.MaxTriangulos();
    r.tope_aristas = ctd_a >= r.triangulador.MaxAristas();

    if (en.suavizar) {
        const int capacidad = en.capacidad_suavizado > 0 ? en.capacidad_suavizado : superficie;
        try {
            r.tabla_suavizado.assign(std::size_t(capacidad), NodoSuavizado{});
        } catch (const std::bad_alloc&) {
            return Fallar(r, FalloGuia::Memoria, "guide volume: no room for the smoothing table\n");
        }
        QByteArray aviso;
        const auto rs = ArmarTablaSuavizado(r.e.data(), S, F, C, r.tabla_suavizado.data(),
                                            capacidad, &r.ctd_suavizado, &aviso);
        r.log += aviso;
        if (rs != ResultadoSuavizado::Armada)
            return Fallar(r, FalloGuia::SinRegion, nullptr);
    }

    // The check runs over the written positions.
    bool hay_lugar = true;
    r.chequeo = ChequearMallaEscrita(r.triangulador.triangulos.data(), ctd_t,
                                     en.suavizar ? r.tabla_suavizado.data() : nullptr, r.ctd_suavizado,
                                     &hay_lugar);
    if (!hay_lugar)
        return Fallar(r, FalloGuia::Memoria, "guide volume: no room for the mesh check\n");
    r.log += QByteArray::fromStdString(r.chequeo.Texto()) + "\n";

    r.triangulador.malla_lista = true;
    r.guia_creada = true;
    if (progreso) {
        progreso->Valor(99);
        progreso->Valor(0);
    }
    return true;
}
