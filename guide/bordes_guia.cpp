/*
 * Edits an opacity volume in place for the guide and tests points against the limit contour. Two
 * passes, CorregirTransicionesOpacidad and MarcarSeparacionGuia, run a small state machine along
 * the lines of the three axes through Familias and Recorrer. RecorrerCurvaArmandoGuia walks the
 * arch, cuts the contour with the section line at each sample and fills undercuts between the
 * crossings. The volume's bytes carry the shared state: 254 marks separation and 255 marks fill.
 * MarcarSeparacionGuia lowers both values to 253 at its start, so running it after a fill erases
 * the fill marks.
 */
#include "guide/bordes_guia.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QFile>

#include "shell/log.h"
#include "tools/geometria.h"

// Replaceable allocator for the state bytes. Recorrer releases the block with std::free, so a
// replacement must return memory that free accepts, or null to signal failure. Asking for at least
// one byte matters because malloc(0) may return null, which would look like a failure.
void* (*reservar_estados_bordes)(std::size_t bytes) = [](std::size_t bytes) -> void* {
    return std::malloc(bytes > 0 ? bytes : 1);
};

namespace {

int Acotar(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Uses the first two components alone, so it takes plan points and 3D points alike and ignores
// height.
float DistanciaPlano(const float a[], const float b[])
{
    return static_cast<float>(std::hypot(static_cast<double>(a[0]) - b[0],
                                         static_cast<double>(a[1]) - b[1]));
}

// Left squared because it serves to compare distances, where the root would change nothing.
double DistanciaEspacio2(const float a[3], const float b[3])
{
    double s = 0.0;
    for (int e = 0; e < 3; ++e) {
        const double d = static_cast<double>(a[e]) - b[e];
        s += d * d;
    }
    return s;
}

int Mayor(int a, int b, int c)
{
    return std::max(a, std::max(b, c));
}

// One family of parallel lines of a volume: `bloques` blocks (stride so), each holding
// `lineas` lines (stride sq) of n positions (stride sp). The lines of a block are walked
// together, position by position, one state byte each, so every scan reads memory in order.
struct Familia
{
    std::size_t bloques, so;
    std::size_t lineas, sq;
    int n;
    std::size_t sp;
    // Written to the log when the state bytes of this family cannot be allocated.
    const char* linea_log;
};

// Runs paso(state, start of the line, stride along it, position) over every line and every
// position below n - fin. False, with the family's log line, when the states could not be
// allocated.
template <class Paso>
bool Recorrer(uint8_t* volumen, const Familia& f, int fin, Paso paso)
{
    // One byte per line of a block, allocated once and reused for every block.
    auto* estados = static_cast<uint8_t*>(reservar_estados_bordes(f.lineas));
    if (!estados) {
        EscribirLog(f.linea_log);
        return false;
    }
    for (std::size_t o = 0; o < f.bloques; ++o) {
        // Each block holds new lines, so a state left over from the previous block must not reach
        // them.
        std::fill(estados, estados + f.lineas, uint8_t(0));
        uint8_t* bloque = volumen + o * f.so;
        // A step that looks at position p + 1 must be run with fin = 1, or its last read would
        // leave the line.
        for (int p = 0; p < f.n - fin; ++p)
            for (std::size_t q = 0; q < f.lineas; ++q)
                paso(estados[q], bloque + q * f.sq, f.sp, p);
    }
    std::free(estados);
    return true;
}

// The three families: across slices, across columns, across rows.
void Familias(int rodajas, int filas, int columnas, Familia out[3])
{
    const std::size_t plano = std::size_t(filas) * std::size_t(columnas);
    // For 2 slices, 3 rows and 4 columns the plane is 12. This family is one block of 12 lines, 2
    // positions long with stride 12; the next is 6 blocks of a single line of 4; the last is 2
    // blocks of 4 lines, 3 positions long with stride 4.
    out[0] = {1, 0, plano, 1, rodajas, plano,
              "nivel_opacidad = (char *) malloc(ctd_filas * ctd_columnas);\n"};
    out[1] = {std::size_t(rodajas) * std::size_t(filas), std::size_t(columnas), 1, 0, columnas, 1,
              "nivel_opacidad_j = (char *) malloc(ctd_rodajas * ctd_filas);\n"};
    out[2] = {std::size_t(rodajas), plano, std::size_t(columnas), 1, filas, std::size_t(columnas),
              "nivel_opacidad_i = (char *) malloc(ctd_rodajas * ctd_columnas);\n"};
}

bool VolumenValido(const uint8_t* volumen, int rodajas, int filas, int columnas)
{
    return volumen && rodajas > 0 && filas > 0 && columnas > 0;
}

// Sweeps the segment Q-V through heights from L towards E and a little beyond. At each height it
// finds the first surface voxel seen from either end. Where that surface lies further in than at
// an earlier height there is an undercut, and the samples between the two depths are set to 255.
// The lower jaw sweeps down, the upper one up.
void RellenarSeccion(const MarcoVoxelMundo& marco, int umbral, float L, float E, const float Q[2],
                     const float V[2], uint8_t* volumen, int columnas, int filas, int rodajas,
                     int D, int t, bool inferior)
{
    if (!VolumenValido(volumen, rodajas, filas, columnas) || D <= 0)
        return;
    const int u = UmbralGuia(umbral);
    // Serves as the step along the segment and as the step in height. With the sample counts
    // below, w ends at 1 in both cases: 200 x 0.005 and 500 x 0.002.
    const double paso = inferior ? 0.005 : 0.002;
    const int ultima = inferior ? 200 : 500; // samples 0..ultima, w = k × paso
    // Extends the sweep past E: with t = 5 and D = 400 it goes 0.025 further.
    const double grosor = 2.0 * t / D;
    const double limite = inferior ? E - grosor : E + grosor;
    const std::size_t plano = std::size_t(filas) * std::size_t(columnas);

    const ConversorMundoVoxel conversor(marco, columnas, filas, rodajas);
    // The lambdas capture z by reference, so it has to be set for a height before any of them
    // runs.
    float z = L;
    // Voxel of sample k at the current height, or nullptr when it falls outside the volume.
    auto voxel = [&](int k) -> uint8_t* {
        const double w = k * paso;
        const float p[3] = {static_cast<float>((1.0 - w) * Q[0] + w * V[0]),
                            static_cast<float>((1.0 - w) * Q[1] + w * V[1]), z};
        // The nearest voxel, uncapped: a point past the far face is outside, not the last voxel.
        double v[3];
        conversor.MundoAVoxelDoble(p, v);
        const int n[3] = {columnas, filas, rodajas};
        int ijk[3];
        for (int e = 0; e < 3; ++e) {
            const double x = std::floor(v[e] + 0.5);
            // Tested before the cast to int and written as a negation so that NaN is refused too.
            // A coordinate of -0.5 rounds to 0 and is inside; -0.6 rounds to -1 and is outside.
            if (!(x >= 0.0 && x <= n[e] - 1))
                return nullptr;
            ijk[e] = static_cast<int>(x);
        }
        return volumen + std::size_t(ijk[2]) * plano + std::size_t(ijk[1]) * columnas + ijk[0];
    };
    // Fill already written, here or by an earlier section, does not count as surface. Separation
    // marks do: 254 is never below the threshold.
    auto acierto = [&](int k) {
        const uint8_t* v = voxel(k);
        return v && *v >= u && *v != 255;
    };
    auto rellenar = [&](int desde, int hasta) {
        for (int k = desde; k <= hasta; ++k)
            if (uint8_t* v = voxel(k))
                *v = 255;
    };

    int a = ultima; // smallest hit seen from Q (w = 1 at the start)
    int b = 0;      // largest hit seen from V (w = 0 at the start)
    for (int h = 0;; ++h) {
        // Computed from h instead of accumulated, so rounding does not build up over the sweep.
        // The 1e-6 margin below keeps the last height when rounding puts it just past the limit.
        const double zd = inferior ? L - h * paso : L + h * paso;
        if (inferior ? zd < limite - 1e-6 : zd > limite + 1e-6)
            break;
        z = static_cast<float>(zd);
        int kq = -1;
        for (int k = 0; k <= ultima && kq < 0; ++k)
            if (acierto(k))
                kq = k;
        if (kq >= 0) {
            // With a = 40 from an earlier height, a hit at 60 fills samples 40 to 60 and leaves a
            // at 40, while a hit at 30 only moves a to 30. The first hit always falls in this
            // branch because a starts at the last sample.
            if (kq <= a)
                a = kq;
            else
                rellenar(a, kq);
        }
        int kv = -1;
        // The same from the other end, with the largest sample as the reference. It reads the
        // volume after the fill from Q, so voxels just set to 255 are not hits.
        for (int k = ultima; k >= 0 && kv < 0; --k)
            if (acierto(k))
                kv = k;
        if (kv >= 0) {
            if (kv >= b)
                b = kv;
            else
                rellenar(kv, b);
        }
        // In the upward sweep, a height with no surface gets the whole span reached so far. Before
        // the first hit a is the last sample and b is 0, so a <= b fails and nothing is filled.
        if (!inferior && kq < 0 && kv < 0 && a <= b)
            rellenar(a, b);
    }
}

}  // namespace

// The range keeps 0 from counting as surface and leaves 255 free as the fill mark. It also lets
// callers subtract 1 without going below zero.
int UmbralGuia(int umbral)
{
    return Acotar(umbral, 1, 254);
}

int MarcasGuiaAMundo(const MarcoVoxelMundo& marco, const int voxeles[][3], int ctd_marcas,
                     int columnas, int filas, int rodajas, float puntos[LIMITE_MARCAS_GUIA][3])
{
    // Limits the count to the rows of puntos; a negative count converts nothing. The return value
    // is the number of points written, which may be less than was asked for.
    const int n = Acotar(ctd_marcas, 0, LIMITE_MARCAS_GUIA);
    for (int m = 0; m < n; ++m)
        VoxelAMundo(marco, voxeles[m], columnas, filas, rodajas, puntos[m]);
    return n;
}

// Reads limites.marco for the conversion, so the frame must be set before the contour, and the
// contour set again if the frame changes.
void FijarContornoGuia(LimitesGuia& limites, const int voxeles[][3], int ctd_marcas, int columnas,
                       int filas, int rodajas)
{
    limites.ctd_contorno = MarcasGuiaAMundo(limites.marco, voxeles, ctd_marcas, columnas, filas,
                                            rodajas, limites.contorno);
}

// Drops a perpendicular from p to each segment's line and keeps the nearest foot that lies within
// its segment. When no foot does, it returns -1 and leaves the three outputs unwritten, so callers
// must test the index first.
int TramoMasCercano(const DatosPoligonal& arco, const float p[2], float* pendiente_normal,
                    float* ordenada, float* distancia)
{
    const int ctd = Acotar(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    float mejor = SIN_VALOR;
    int indice = -1;
    for (int s = 0; s + 1 < ctd; ++s) {
        const float* A = arco.poligonal[s];
        const float* B = arco.poligonal[s + 1];
        float m, n;
        PendienteTramo(arco, s, &m, &n);
        const bool vertical = IgualesFloat(m, SIN_VALOR);
        const bool horizontal = !vertical && IgualesFloat(m, 0.0f);
        // For a vertical line the constant is its x, otherwise its intercept on the y axis. The
        // normal's constant o follows the same convention, with SIN_VALOR standing for a vertical
        // slope.
        const float c = vertical ? A[0] : A[1] - A[0] * m;
        const float o = IgualesFloat(n, SIN_VALOR) ? p[0] : p[1] - n * p[0];
        double parametro, d;
        if (vertical) {
            // Both ends coincide here, so the division below would be by zero.
            if (IgualesFloat(A[1], B[1]))
                continue;
            parametro = (double(p[1]) - B[1]) / (double(A[1]) - B[1]);
            d = std::fabs(double(p[0]) - c);
        } else if (horizontal) {
            parametro = (double(p[0]) - B[0]) / (double(A[0]) - B[0]);
            d = std::fabs(double(p[1]) - c);
        } else {
            // Meeting point of the segment's line and the normal through p. For A = (0, 0), B =
            // (2, 2) and p = (2, 0) the slopes are 1 and -1 and o is 2, so x = 1, the parameter is
            // 0.5 and the distance about 1.414.
            const double x = (double(o) - c) / (double(m) - n);
            parametro = (x - B[0]) / (double(A[0]) - B[0]);
            d = std::hypot(double(p[0]) - x, double(p[1]) - (c + m * x));
        }
        // The parameter is 1 at A and 0 at B, both included. The negated form also discards NaN.
        if (!(parametro >= 0.0 && parametro <= 1.0))
            continue;
        // The strict comparison keeps the earlier segment when two are equally near.
        if (d < mejor) {
            mejor = static_cast<float>(d);
            indice = s;
            *pendiente_normal = n;
            *ordenada = o;
            *distancia = mejor;
        }
    }
    return indice;
}

// Cuts the contour, taken as an open polyline with no edge from last mark to first, with a line in
// plan. Each crossing gets its height by interpolation between the two marks, and the list is
// returned nearest to referencia first. Callers use the first one or two entries, so that order is
// part of the contract.
int InterseccionSeccionContorno(const float referencia[3], float pendiente, float ordenada,
                                float cruces[LIMITE_CRUCES_CONTORNO][3],
                                const float contorno[][3], int ctd_contorno)
{
    for (int k = 0; k < LIMITE_CRUCES_CONTORNO; ++k)
        cruces[k][0] = cruces[k][1] = cruces[k][2] = 0.0f;
    const int ctd = Acotar(ctd_contorno, 0, LIMITE_MARCAS_GUIA);
    if (ctd < 2)
        return 0;
    const float a = pendiente, b = ordenada;
    // For a vertical line, ordenada holds its x rather than an intercept.
    const bool linea_vertical = IgualesFloat(a, SIN_VALOR);
    int n = 0;
    auto agregar = [&](float x, float y, float z) {
        // Crossings found once the array is full are dropped with a message; those already stored
        // remain and are still sorted.
        if (n >= LIMITE_CRUCES_CONTORNO) {
            std::fputs("Hay mas de 64 puntos de interseccion del plano de seccion con el "
                       "contorno limite\n",
                       stdout);
            return;
        }
        cruces[n][0] = x;
        cruces[n][1] = y;
        cruces[n][2] = z;
        ++n;
    };
    for (int m = 0; m + 1 < ctd; ++m) {
        const float* P = contorno[m];
        const float* P1 = contorno[m + 1];
        // Two equal marks in a row give no direction and no segment to cross.
        if (IgualesFloat(P[0], P1[0]) && IgualesFloat(P[1], P1[1]) && IgualesFloat(P[2], P1[2]))
            continue;
        const bool tramo_vertical = IgualesFloat(P[0], P1[0]);
        const float s = tramo_vertical ? SIN_VALOR : (P1[1] - P[1]) / (P1[0] - P[0]);
        const float q = tramo_vertical ? P1[0] : P[1] - P[0] * s;
        // Parallel lines either never meet or coincide. When they coincide, both ends of the
        // segment are recorded.
        if (IgualesFloat(s, a)) {
            if (IgualesFloat(q, b)) {
                // Decided before the first end is added: with one place left the second end is
                // omitted quietly, instead of triggering the overflow message.
                const bool un_lugar = n == LIMITE_CRUCES_CONTORNO - 1;
                agregar(P[0], P[1], P[2]);
                if (!un_lugar)
                    agregar(P1[0], P1[1], P1[2]);
            }
            continue;
        }
        float x, y;
        // The line itself cannot be vertical here, because two vertical slopes compare equal and
        // were dealt with above; a is therefore a real slope.
        if (tramo_vertical) {
            x = q;
            y = a * x + b;
        } else if (linea_vertical) {
            x = b;
            y = b * s + q;
        } else {
            // Solves a x + b = s x + q. The line y = x against the segment from (0, 2) to (2, 0)
            // has s = -1 and q = 2, giving x = 1 and y = 1.
            x = (b - q) / (s - a);
            y = q + x * s;
        }
        if (tramo_vertical && IgualesFloat(P[1], P1[1])) {
            // One plan point at two heights: crossed only through that point.
            if (IgualesFloat(x, P[0]) && IgualesFloat(y, P[1]))
                agregar(x, y, 0.5f * (P[2] + P1[2]));
            continue;
        }
        // Weight of P: 1 at P and 0 at P1. A vertical segment is measured along y because its x
        // does not change. In the example above w is 0.5, so end heights 4 and 6 give 5. Both ends
        // count, so a crossing at a shared mark can be recorded for both segments.
        const float w = tramo_vertical ? (y - P1[1]) / (P[1] - P1[1]) : (x - P1[0]) / (P[0] - P1[0]);
        if (w >= 0.0f && w <= 1.0f)
            agregar(x, y, w * P[2] + (1.0f - w) * P1[2]);
    }
    // Exchange sort: a pair swaps only when the first is strictly farther.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (DistanciaEspacio2(cruces[i], referencia) > DistanciaEspacio2(cruces[j], referencia))
                for (int e = 0; e < 3; ++e)
                    std::swap(cruces[i][e], cruces[j][e]);
    return n;
}

// Compares the height of p with the nearer, in plan, of the first two crossings; a tie keeps the
// first. The point must also lie within 2t/D of r in plan. altura is written when the answer is
// true and otherwise left alone.
bool DentroDeLimites(const float p[3], int D, int ctd_cruces, int t, float* altura,
                     const float cruces[][3], const float r[3], char maxilar_inferior)
{
    if (ctd_cruces <= 0 || D <= 0)
        return false;
    const float g = 2.0f * t / D;
    const float* c = cruces[0];
    if (ctd_cruces >= 2 && DistanciaPlano(p, cruces[1]) < DistanciaPlano(p, cruces[0]))
        c = cruces[1];
    if (DistanciaPlano(r, p) > g)
        return false;
    // 'S' asks for points strictly above the contour, any other value for points strictly below
    // it; a point at the contour's own height is outside.
    const bool dentro = maxilar_inferior == 'S' ? p[2] > c[2] : p[2] < c[2];
    if (dentro && altura)
        *altura = c[2];
    return dentro;
}

bool VoxelDentroDeLimites(const LimitesGuia& limites, const int voxel[3], int columnas, int filas,
                          int rodajas, int t, float* altura,
                          float cruces[LIMITE_CRUCES_CONTORNO][3], int* ctd_cruces, int* D)
{
    *D = Mayor(columnas, filas, rodajas);
    *ctd_cruces = 0;
    // The voxel arrives as slice, row, column, and the conversion takes column, row, slice.
    const int v[3] = {voxel[2], voxel[1], voxel[0]};
    float r[3];
    VoxelAMundo(limites.marco, v, columnas, filas, rodajas, r);
    if (!limites.arco)
        return false;
    float n, o, d;
    // d is set only when a segment was found, so the index test must stay on the left of the ||.
    if (TramoMasCercano(*limites.arco, r, &n, &o, &d) < 0 || d > limites.semilargo_seccion)
        return false;
    *ctd_cruces = InterseccionSeccionContorno(r, n, o, cruces, limites.contorno,
                                              limites.ctd_contorno);
    // Passes r both as the point and as the reference, so their plan distance is 0 and the height
    // comparison decides.
    return DentroDeLimites(r, *D, *ctd_cruces, t, altura, cruces, r, limites.maxilar_inferior);
}

// Cleans soft transitions along every line of the three axes. An invalid volume counts as nothing
// to do and returns true; false means an allocation failed, and families already run keep their
// changes.
bool CorregirTransicionesOpacidad(uint8_t* volumen, int bajo, int alto, int umbral, int rodajas,
                                  int filas, int columnas)
{
    if (!VolumenValido(volumen, rodajas, filas, columnas))
        return true;
    const int u = UmbralGuia(umbral);
    // Forcing hi up to at least lo keeps the band from being empty when the limits arrive
    // reversed.
    const int lo = UmbralGuia(bajo), hi = Acotar(alto, lo, 255);
    const uint8_t relleno = static_cast<uint8_t>((lo + hi) / 2);
    auto paso = [&](uint8_t& estado, uint8_t* linea, std::size_t sp, int p) {
        uint8_t& h = linea[std::size_t(p) * sp];
        // The next voxel has not been visited on this line yet, so it still has the value it had
        // when this family began. The last position of a line is only looked at here, never
        // changed.
        const uint8_t m = linea[std::size_t(p + 1) * sp];
        if (estado == 0) {
            if (h >= lo && h <= hi) {
                if (m < u)
                    h = static_cast<uint8_t>(u - 1);
                else
                    estado = 1;
            }
        } else if (h < u) {
            if (m >= lo && m <= hi)
                h = relleno;
            else
                estado = 0;
        }
    };
    Familia f[3];
    Familias(rodajas, filas, columnas, f);
    // The families share the volume, so each works on what the previous one left; changing their
    // order can change the result.
    for (const Familia& familia : f)
        if (!Recorrer(volumen, familia, 1, paso))
            return false;
    return true;
}

// Surrounds bodies with a margin of 254 along each axis. On entering a body the positions before
// it are marked, on leaving it those from the exit onwards.
bool MarcarSeparacionGuia(uint8_t* volumen, int bajo, int alto, int umbral, int rodajas, int filas,
                          int columnas, int separacion)
{
    if (!VolumenValido(volumen, rodajas, filas, columnas))
        return true;
    const std::size_t total = std::size_t(rodajas) * filas * columnas;
    // Frees 254 and 255 for use as marks. This happens even with no separation requested, where it
    // is the sole change.
    for (std::size_t k = 0; k < total; ++k)
        if (volumen[k] >= 254)
            volumen[k] = 253;
    if (separacion <= 0)
        return true;
    const int u = UmbralGuia(umbral);
    const int lo = UmbralGuia(bajo), hi = Acotar(alto, lo, 255);
    // Held in 64 bits so that p - s and p + s - 1 cannot overflow with a very large separation.
    const long long s = separacion;
    Familia f[3];
    Familias(rodajas, filas, columnas, f);
    for (const Familia& familia : f) {
        const int n = familia.n;
        auto paso = [&](uint8_t& estado, uint8_t* linea, std::size_t sp, int p) {
            const uint8_t v = linea[std::size_t(p) * sp];
            if (estado == 0) {
                // The band can reach 255, so 254 has to be excluded by name or a separation mark
                // would be taken for a new body.
                if (v >= lo && v <= hi && v != 254) {
                    estado = 1;
                    // With a separation of 2, a body entered at 5 marks 3 and 4. This cannot
                    // overwrite an earlier body on the line: its exit already marked as many
                    // positions, and they do not count as an entry.
                    for (long long k = std::max(0LL, p - s); k < p; ++k)
                        linea[std::size_t(k) * sp] = 254;
                }
            } else if (v < u || v == 254) {
                estado = 0;
                // The exit voxel is included: leaving at 9 with a separation of 2 marks 9 and 10.
                // The end is cut at the last voxel of the line. A mark from an earlier family also
                // ends a body.
                const long long hasta = std::min<long long>(n - 1, p + s - 1);
                for (long long k = p; k <= hasta; ++k)
                    linea[std::size_t(k) * sp] = 254;
            }
        };
        if (!Recorrer(volumen, familia, 0, paso))
            return false;
    }
    return true;
}

// Reads a leading integer the way atoi does: spaces and one sign are allowed, and whatever follows
// the digits is ignored. " 12 mm" gives 12; text without a leading number gives 0.
int SeparacionDeTexto(const QByteArray& texto)
{
    const char* c = texto.constData();
    const char* fin = c + texto.size();
    while (c < fin && (*c == ' ' || (*c >= '\t' && *c <= '\r')))
        ++c;
    bool negativo = false;
    if (c < fin && (*c == '+' || *c == '-'))
        negativo = *c++ == '-';
    if (c >= fin || *c < '0' || *c > '9')
        return 0;
    long long v = 0;
    // Saturates at 2147483648, which keeps the next multiplication by ten within 64 bits however
    // many digits follow. That is one more than INT_MAX so that a negative number can still reach
    // INT_MIN; the final clamp brings the positive case back to 2147483647.
    for (; c < fin && *c >= '0' && *c <= '9'; ++c)
        v = std::min<long long>(v * 10 + (*c - '0'), 1LL + INT_MAX);
    if (negativo)
        v = -v;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// A file that cannot be opened gives 0, the value with which MarcarSeparacionGuia adds no margin.
// Only the first 4096 bytes are considered.
int LeerSeparacionGuia(const QString& ruta)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    return SeparacionDeTexto(archivo.read(4096));
}

void RellenarSocavadosInferior(const MarcoVoxelMundo& marco, int umbral, float L, float E,
                               const float Q[2], const float V[2], uint8_t* volumen, int columnas,
                               int filas, int rodajas, int D, int t)
{
    RellenarSeccion(marco, umbral, L, E, Q, V, volumen, columnas, filas, rodajas, D, t, true);
}

void RellenarSocavadosSuperior(const MarcoVoxelMundo& marco, int umbral, float L, float E,
                               const float Q[2], const float V[2], uint8_t* volumen, int columnas,
                               int filas, int rodajas, int D, int t)
{
    RellenarSeccion(marco, umbral, L, E, Q, V, volumen, columnas, filas, rodajas, D, t, false);
}

// Visits 501 samples on each arch segment and fills the section at every one that crosses the
// contour. The return value counts those sections, whether or not a voxel changed in them.
int RecorrerCurvaArmandoGuia(const LimitesGuia& limites, const DatosLineaSeccion& seccion,
                             float corte_axial, int umbral, uint8_t* volumen, int columnas,
                             int filas, int rodajas, int t, float caja_guia[6],
                             const std::function<void(int)>& progreso)
{
    if (!limites.arco)
        return 0;
    const DatosPoligonal& arco = *limites.arco;
    const int n = Acotar(arco.ctd_ptos, 0, MAX_PTOS_POLIGONAL);
    if (n <= 1)
        return 0;
    const int D = Mayor(columnas, filas, rodajas);
    const bool inferior = limites.maxilar_inferior == 'S';
    const float L = corte_axial;
    // Counts 500 samples per segment although the loop takes 501, so the percentage can pass 100
    // and is capped. With three points G is 1000 and the last sample would give 100.2.
    const double G = (n - 1) / 0.002;
    // Working copy, since the section is recalculated at every sample and the caller's must stay
    // as it was.
    DatosLineaSeccion sec = seccion;
    int ultimo = -1, llenas = 0;
    long long numero = 0;
    float cruces[LIMITE_CRUCES_CONTORNO][3];
    for (int s = 0; s + 1 < n; ++s) {
        const float* A = arco.poligonal[s];
        const float* B = arco.poligonal[s + 1];
        for (int k = 0; k <= 500; ++k) {
            const int valor = std::min(100, static_cast<int>(++numero * 100 / G));
            // Reports a percentage when it changes rather than at each sample; starting from -1
            // lets 0 be reported too.
            if (valor != ultimo && progreso) {
                ultimo = valor;
                progreso(valor);
            }
            const double w = k * 0.002;
            sec.punto_seccion[0] = static_cast<float>((1.0 - w) * A[0] + w * B[0]);
            sec.punto_seccion[1] = static_cast<float>((1.0 - w) * A[1] + w * B[1]);
            sec.segmento_seccion[0] = s;
            sec.segmento_seccion[1] = s + 1;
            // Needs the point and segment set just above, and must run before extremos_seccion is
            // used below.
            CalcularLineaSeccion(arco, sec);
            float m, pn;
            PendienteTramo(arco, s, &m, &pn);
            const float x = sec.punto_seccion[0], y = sec.punto_seccion[1];
            const float ordenada = IgualesFloat(pn, SIN_VALOR) ? x : y - pn * x;
            // The reference sits at height L, so the crossings come back ordered by distance from
            // the arch point at the axial cut.
            const float ref[3] = {x, y, L};
            const int c = InterseccionSeccionContorno(ref, pn, ordenada, cruces, limites.contorno,
                                                      limites.ctd_contorno);
            if (c == 0)
                continue;
            // L takes part in the minimum or maximum so that the sweep never runs the wrong way.
            // For the lower jaw with L = 0.2 and crossings at 0.1 and 0.05, E becomes 0.05.
            float E = inferior ? std::min(cruces[0][2], L) : std::max(cruces[0][2], L);
            if (c >= 2)
                E = inferior ? std::min(E, cruces[1][2]) : std::max(E, cruces[1][2]);
            float Q[2], V[2];
            // With a single crossing there is no second limit, so the section's own ends bound the
            // fill.
            if (c == 1) {
                Q[0] = sec.extremos_seccion[0][0];
                Q[1] = sec.extremos_seccion[0][1];
                V[0] = sec.extremos_seccion[1][0];
                V[1] = sec.extremos_seccion[1][1];
            } else {
                // Crossings are ordered by distance from the arch, which can alternate between
                // sides. Matching them to the first end of the section keeps Q on that end's side.
                const bool primero = DistanciaPlano(cruces[0], sec.extremos_seccion[0])
                                     <= DistanciaPlano(cruces[1], sec.extremos_seccion[0]);
                const float* q = primero ? cruces[0] : cruces[1];
                const float* v = primero ? cruces[1] : cruces[0];
                Q[0] = q[0];
                Q[1] = q[1];
                V[0] = v[0];
                V[1] = v[1];
            }
            // Overwritten at each filled section, so after the walk it holds the last one; with no
            // crossing anywhere it stays as the caller left it.
            if (caja_guia) {
                const float caja[6] = {Q[0], Q[1], V[0], V[1], L, E};
                std::copy(caja, caja + 6, caja_guia);
            }
            if (inferior)
                RellenarSocavadosInferior(limites.marco, umbral, L, E, Q, V, volumen, columnas,
                                          filas, rodajas, D, t);
            else
                RellenarSocavadosSuperior(limites.marco, umbral, L, E, Q, V, volumen, columnas,
                                          filas, rodajas, D, t);
            ++llenas;
        }
    }
    return llenas;
}
