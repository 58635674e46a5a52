#include "views/conversiones_vista.h"

#include <climits>
#include <cmath>

#include "tools/geometria.h"

namespace {

constexpr double GRADOS_A_RADIANES = 3.14159 / 180.0;

void Rotar(double p[3], char eje, double angulo)
{
    const double x[3] = {1.0, 0.0, 0.0};
    const double y[3] = {0.0, 1.0, 0.0};
    const double z[3] = {0.0, 0.0, 1.0};
    RotarVectorEje(p, eje == 'x' ? x : eje == 'y' ? y : z, angulo, p);
}

// Fraction index / (n - 1) of an axis; an axis of one voxel (or none) gives 0.
double FraccionIndice(int indice, int n)
{
    return n > 1 ? static_cast<double>(indice) / (static_cast<double>(n) - 1.0) : 0.0;
}

// An already integral (or truncatable) value as an index capped at n - 1; NaN gives -1 and
// values below the int range saturate, so no conversion overflows.
int IndiceAcotado(double v, int n)
{
    const double tope = static_cast<double>(n) - 1.0;
    if (std::isnan(v))
        return -1;
    if (v >= tope)
        return tope < static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(tope);
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

void VoxelACaja(const float caja_volumen[6], const int voxel[3], int columnas, int filas,
                int rodajas, float out[3])
{
    const int n[3] = {columnas, filas, rodajas};
    for (int e = 0; e < 3; ++e) {
        const double min = caja_volumen[e];
        const double max = caja_volumen[e + 3];
        out[e] = static_cast<float>(min + FraccionIndice(voxel[e], n[e]) * (max - min));
    }
}

void CajaAMundo(const MarcoVoxelMundo& marco, const float q[3], float out[3])
{
    const TransformacionAcople& t = marco.transformacion_acople;
    double p[3];
    for (int e = 0; e < 3; ++e)
        p[e] = static_cast<double>(q[e]) - t.punto_b[e] + marco.centro_escena[e];
    Rotar(p, 'z', marco.rotacion_volumen[0]);
    Rotar(p, 'y', marco.rotacion_volumen[1]);
    Rotar(p, 'z', marco.rotacion_volumen[2]);
    Rotar(p, 'x', t.angulos[0] * GRADOS_A_RADIANES);
    Rotar(p, 'y', t.angulos[1] * GRADOS_A_RADIANES);
    Rotar(p, 'z', t.angulos[2] * GRADOS_A_RADIANES);
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(p[e] + t.punto_a[e] - marco.centro_escena[e]);
}

void MundoACaja(const MarcoVoxelMundo& marco, const float p[3], float out[3])
{
    const TransformacionAcople& t = marco.transformacion_acople;
    double d[3];
    for (int e = 0; e < 3; ++e)
        d[e] = static_cast<double>(p[e]) - t.punto_a[e] + marco.centro_escena[e];
    Rotar(d, 'z', -t.angulos[2] * GRADOS_A_RADIANES);
    Rotar(d, 'y', -t.angulos[1] * GRADOS_A_RADIANES);
    Rotar(d, 'x', -t.angulos[0] * GRADOS_A_RADIANES);
    Rotar(d, 'z', -static_cast<double>(marco.rotacion_volumen[2]));
    Rotar(d, 'y', -static_cast<double>(marco.rotacion_volumen[1]));
    Rotar(d, 'z', -static_cast<double>(marco.rotacion_volumen[0]));
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(d[e] + t.punto_b[e] - marco.centro_escena[e]);
}

void NormalizarEnCaja(const float caja_volumen[6], const float q[3], float out[3])
{
    for (int e = 0; e < 3; ++e) {
        const double min = caja_volumen[e];
        const double ancho = static_cast<double>(caja_volumen[e + 3]) - min;
        out[e] = ancho != 0.0 ? static_cast<float>((q[e] - min) / ancho) : 0.0f;
    }
}

void VoxelAMundo(const MarcoVoxelMundo& marco, const int voxel[3], int columnas, int filas,
                 int rodajas, float out[3])
{
    VoxelACaja(marco.caja_volumen, voxel, columnas, filas, rodajas, out);
    CajaAMundo(marco, out, out);
}

namespace {

// (n - 1) × normalised coordinate of a world point on each axis, in double.
void MundoAVoxelDoble(const MarcoVoxelMundo& marco, const float p[3], int columnas, int filas,
                      int rodajas, double out[3])
{
    float q[3];
    MundoACaja(marco, p, q);
    NormalizarEnCaja(marco.caja_volumen, q, q);
    const int n[3] = {columnas, filas, rodajas};
    for (int e = 0; e < 3; ++e) {
        const double escala = n[e] > 1 ? static_cast<double>(n[e]) - 1.0 : 0.0;
        out[e] = escala * q[e];
    }
}

} // namespace

void MundoAVoxelContinuo(const MarcoVoxelMundo& marco, const float p[3], float out[3], int columnas,
                         int filas, int rodajas)
{
    double v[3];
    MundoAVoxelDoble(marco, p, columnas, filas, rodajas, v);
    for (int e = 0; e < 3; ++e)
        out[e] = static_cast<float>(v[e]);
}

void MundoAIndiceVoxel(const MarcoVoxelMundo& marco, const float p[3], int ijk[3], int columnas,
                       int filas, int rodajas)
{
    double v[3];
    MundoAVoxelDoble(marco, p, columnas, filas, rodajas, v);
    const int n[3] = {columnas, filas, rodajas};
    for (int e = 0; e < 3; ++e)
        ijk[e] = IndiceAcotado(std::floor(v[e] + 0.5), n[e]);
}

void NormalizadoAIndiceVoxel(const float p[3], int ijk[3], int columnas, int filas, int rodajas)
{
    const int n[3] = {columnas, filas, rodajas};
    for (int e = 0; e < 3; ++e)
        ijk[e] = IndiceAcotado((static_cast<double>(n[e]) - 1.0) * p[e], n[e]);
}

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
