/*
 * Converts points between voxel indices, the volume's box and the world. ConversorMundoVoxel
 * composes the turns and offsets of both directions once in its constructor, and its methods then
 * apply the finished matrices. Several free functions build a converter for a single call, so a
 * loop over many points is cheaper with one converter kept. Whole indices stand for voxel centres,
 * half a cell in from the edge, and the sums run in double until the result is stored.
 */
#include "views/conversiones_vista.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "tools/geometria.h"

namespace {

// Both directions share this constant, so a turn and its opposite cancel; a different value in one
// of them would break the round trip.
constexpr double GRADOS_A_RADIANES = 3.14159 / 180.0;

void Rotar(double p[3], char eje, double angulo)
{
    const double x[3] = {1.0, 0.0, 0.0};
    const double y[3] = {0.0, 1.0, 0.0};
    const double z[3] = {0.0, 0.0, 1.0};
    RotarVectorEje(p, eje == 'x' ? x : eje == 'y' ? y : z, angulo, p);
}

// An already integral (or truncatable) value as an index capped at n - 1; NaN gives -1 and
// values below the int range saturate, so no conversion overflows.
int IndiceAcotado(double v, int n)
{
    // There is no lower limit of 0: with n = 512, 600 gives 511 but -3 stays -3, so callers can
    // tell a point before the first voxel and must check for it.
    const double tope = static_cast<double>(n) - 1.0;
    if (std::isnan(v))
        return -1;
    if (v >= tope)
        return tope < static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(tope);
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

void Matriz(char eje, double angulo, double r[3][3])
{
    const double x[3] = {1.0, 0.0, 0.0};
    const double y[3] = {0.0, 1.0, 0.0};
    const double z[3] = {0.0, 0.0, 1.0};
    MatrizRotacionEje(eje == 'x' ? x : eje == 'y' ? y : z, angulo, r);
}

// The six turns of the box-to-world and the world-to-box conversions, in the order applied.
void MatricesIda(const MarcoVoxelMundo& marco, double r[6][3][3])
{
    // The volume's rotation is passed on as it stands, while the coupling's angles are in degrees
    // and are converted.
    const TransformacionAcople& t = marco.transformacion_acople;
    Matriz('z', marco.rotacion_volumen[0], r[0]);
    Matriz('y', marco.rotacion_volumen[1], r[1]);
    Matriz('z', marco.rotacion_volumen[2], r[2]);
    Matriz('x', t.angulos[0] * GRADOS_A_RADIANES, r[3]);
    Matriz('y', t.angulos[1] * GRADOS_A_RADIANES, r[4]);
    Matriz('z', t.angulos[2] * GRADOS_A_RADIANES, r[5]);
}

// Undoes MatricesIda: the same six turns, last one first and each with its sign changed. A change
// to one function needs the matching change in the other.
void MatricesVuelta(const MarcoVoxelMundo& marco, double r[6][3][3])
{
    const TransformacionAcople& t = marco.transformacion_acople;
    Matriz('z', -t.angulos[2] * GRADOS_A_RADIANES, r[0]);
    Matriz('y', -t.angulos[1] * GRADOS_A_RADIANES, r[1]);
    Matriz('x', -t.angulos[0] * GRADOS_A_RADIANES, r[2]);
    Matriz('z', -static_cast<double>(marco.rotacion_volumen[2]), r[3]);
    Matriz('y', -static_cast<double>(marco.rotacion_volumen[1]), r[4]);
    Matriz('z', -static_cast<double>(marco.rotacion_volumen[0]), r[5]);
}

// The product of the six turns, the first applied rightmost.
void Componer(const double r[6][3][3], double m[3][3])
{
    double c[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 6; ++k) {
        // The product goes to a separate matrix because every row of it still reads the old `c`.
        double n[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                n[i][j] = r[k][i][0] * c[0][j] + r[k][i][1] * c[1][j] + r[k][i][2] * c[2][j];
        std::memcpy(c, n, sizeof c);
    }
    std::memcpy(m, c, sizeof c);
}

// out = m (p + antes) + despues, in double.
void Afin(const double m[3][3], const double antes[3], const double despues[3], const float p[3], float out[3])
{
    // The work is done in `d`, so `p` and `out` may be the same array, as VoxelAMundo relies on.
    double d[3];
    for (int e = 0; e < 3; ++e)
        d[e] = static_cast<double>(p[e]) + antes[e];
    AplicarMatriz3(m, d, d);
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(d[e] + despues[e]);
}

void RedondearIndices(const double v[3], const int n[3], int ijk[3])
{
    // Rounds to the nearest index, halves upward: 2.5 gives 3 and -0.6 gives -1, outside the
    // volume.
    for (int e = 0; e < 3; ++e)
        ijk[e] = IndiceAcotado(std::floor(v[e] + 0.5), n[e]);
}

}  // namespace

// The fraction of the centre of a cell: index 0 of 4 gives 0.5 / 4 = 0.125. With no cells the
// middle, 0.5, is returned instead of dividing by zero.
double IndiceAFraccion(double indice, int n)
{
    return n >= 1 ? (indice + 0.5) / static_cast<double>(n) : 0.5;
}

// The inverse of IndiceAFraccion: 4 * 0.125 - 0.5 = 0. The ends of the box fall half a cell
// outside the centres, at -0.5 and 3.5 for n = 4.
double FraccionAIndice(double u, int n)
{
    return n >= 1 ? static_cast<double>(n) * u - 0.5 : 0.0;
}

void VoxelACaja(const float caja_volumen[6], const int voxel[3], int columnas, int filas,
                int rodajas, float out[3])
{
    const double v[3] = {double(voxel[0]), double(voxel[1]), double(voxel[2])};
    VoxelACaja(caja_volumen, v, columnas, filas, rodajas, out);
}

void VoxelACaja(const float caja_volumen[6], const double voxel[3], int columnas, int filas,
                int rodajas, float out[3])
{
    const int n[3] = {columnas, filas, rodajas};
    // The box holds its three minima and then its three maxima. On an axis from 0 to 8 with 4
    // voxels, voxel 1 gives 1.5 / 4 = 0.375, so 3.0.
    for (int e = 0; e < 3; ++e) {
        const double min = caja_volumen[e];
        const double max = caja_volumen[e + 3];
        out[e] = static_cast<float>(min + IndiceAFraccion(voxel[e], n[e]) * (max - min));
    }
}

void CajaAMundo(const MarcoVoxelMundo& marco, const float q[3], float out[3])
{
    // The sizes of 1 are placeholders: they affect only the index conversions, not the map between
    // box and world.
    ConversorMundoVoxel(marco, 1, 1, 1).CajaAMundo(q, out);
}

void MundoACaja(const MarcoVoxelMundo& marco, const float p[3], float out[3])
{
    ConversorMundoVoxel(marco, 1, 1, 1).MundoACaja(p, out);
}

void NormalizarEnCaja(const float caja_volumen[6], const float q[3], float out[3])
{
    for (int e = 0; e < 3; ++e) {
        const double min = caja_volumen[e];
        const double ancho = static_cast<double>(caja_volumen[e + 3]) - min;
        // A flat axis gives 0 instead of a division by zero. Points outside the box are not
        // clamped and give values below 0 or above 1.
        out[e] = ancho != 0.0 ? static_cast<float>((q[e] - min) / ancho) : 0.0f;
    }
}

void VoxelAMundo(const MarcoVoxelMundo& marco, const int voxel[3], int columnas, int filas,
                 int rodajas, float out[3])
{
    VoxelACaja(marco.caja_volumen, voxel, columnas, filas, rodajas, out);
    CajaAMundo(marco, out, out);
}

void MundoAVoxelContinuo(const MarcoVoxelMundo& marco, const float p[3], float out[3], int columnas,
                         int filas, int rodajas)
{
    ConversorMundoVoxel(marco, columnas, filas, rodajas).MundoAVoxelContinuo(p, out);
}

void MundoAIndiceVoxel(const MarcoVoxelMundo& marco, const float p[3], int ijk[3], int columnas,
                       int filas, int rodajas)
{
    ConversorMundoVoxel(marco, columnas, filas, rodajas).MundoAIndiceVoxel(p, ijk);
}

ConversorMundoVoxel::ConversorMundoVoxel(const MarcoVoxelMundo& marco, int columnas, int filas, int rodajas)
    : marco_(marco), n_{columnas, filas, rodajas}
{
    double r[6][3][3];
    MatricesIda(marco_, r);
    Componer(r, ida_);
    MatricesVuelta(marco_, r);
    Componer(r, vuelta_);
    const TransformacionAcople& t = marco_.transformacion_acople;
    // The return offsets are the outward ones negated and swapped. With a = 1, b = 10, centre 4
    // and no turns, 20 goes to 20 - 6 - 3 = 11, and back to 11 + 3 + 6 = 20.
    for (int e = 0; e < 3; ++e) {
        antes_ida_[e] = -static_cast<double>(t.punto_b[e]) + marco_.centro_escena[e];
        despues_ida_[e] = static_cast<double>(t.punto_a[e]) - marco_.centro_escena[e];
        antes_vuelta_[e] = -static_cast<double>(t.punto_a[e]) + marco_.centro_escena[e];
        despues_vuelta_[e] = static_cast<double>(t.punto_b[e]) - marco_.centro_escena[e];
    }
    // World to index with fraction: the box map, the box's normalisation, then FraccionAIndice
    // (affine: n u - 0.5). An axis of no extent gives index 0 everywhere.
    for (int e = 0; e < 3; ++e) {
        const double min = marco_.caja_volumen[e];
        const double ancho = static_cast<double>(marco_.caja_volumen[e + 3]) - min;
        const double origen = FraccionAIndice(0.0, n_[e]);
        // With 4 voxels on an axis from 0 to 8, the scale is (3.5 + 0.5) / 8 = 0.5 and the origin
        // -0.5, so box position 3 gives index 1.
        const double escala = ancho != 0.0 ? (FraccionAIndice(1.0, n_[e]) - origen) / ancho : 0.0;
        double c = despues_vuelta_[e] - min;
        for (int j = 0; j < 3; ++j) {
            a_voxel_[e][j] = escala * vuelta_[e][j];
            c += vuelta_[e][j] * antes_vuelta_[j];
        }
        c_voxel_[e] = ancho != 0.0 ? escala * c + origen : 0.0;
    }
}

void ConversorMundoVoxel::CajaAMundo(const float q[3], float out[3]) const
{
    Afin(ida_, antes_ida_, despues_ida_, q, out);
}

void ConversorMundoVoxel::VoxelAMundo(const int voxel[3], float out[3]) const
{
    VoxelACaja(marco_.caja_volumen, voxel, n_[0], n_[1], n_[2], out);
    CajaAMundo(out, out);
}

void ConversorMundoVoxel::MundoACaja(const float p[3], float out[3]) const
{
    Afin(vuelta_, antes_vuelta_, despues_vuelta_, p, out);
}

// Rounds from the double result, so a point near the border between two voxels is not moved across
// it by a float conversion first.
void ConversorMundoVoxel::MundoAIndiceVoxel(const float p[3], int ijk[3]) const
{
    double v[3];
    MundoAVoxelDoble(p, v);
    RedondearIndices(v, n_, ijk);
}

void ConversorMundoVoxel::MundoAVoxelContinuo(const float p[3], float out[3]) const
{
    double v[3];
    MundoAVoxelDoble(p, v);
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(v[e]);
}

void NormalizadoAIndiceVoxel(const float p[3], int ijk[3], int columnas, int filas, int rodajas)
{
    const int n[3] = {columnas, filas, rodajas};
    // Adding 0.5 cancels the half cell, leaving n * u, which is then truncated. For n = 4, u = 0.6
    // gives 2.4 and so 2, u = 1 is capped to 3, and u = -0.1 gives 0, as truncation goes toward
    // zero.
    for (int e = 0; e < 3; ++e)
        ijk[e] = IndiceAcotado(FraccionAIndice(p[e], n[e]) + 0.5, n[e]);
}

// Uses the coupling alone, without the volume's rotation or the scene centre. The turns run z, y,
// x with negated angles, which undoes turns made in the order x, y, z; another order would give a
// different point.
void TransformarAVistaPrincipal(const TransformacionAcople& acople, float x, float y, float z,
                                float out[3])
{
    double d[3] = {static_cast<double>(x) - acople.punto_a[0],
                   static_cast<double>(y) - acople.punto_a[1],
                   static_cast<double>(z) - acople.punto_a[2]};
    Rotar(d, 'z', -acople.angulos[2] * GRADOS_A_RADIANES);
    Rotar(d, 'y', -acople.angulos[1] * GRADOS_A_RADIANES);
    Rotar(d, 'x', -acople.angulos[0] * GRADOS_A_RADIANES);
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(d[e] + acople.punto_b[e]);
}
