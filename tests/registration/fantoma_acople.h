#pragma once

// A patient scan with six radiopaque beads and a prosthesis scan of another size resampled from
// it by a known rigid transform: patient point = R · prosthesis voxel + t, R = Rz · Ry · Rx.
#include <QByteArray>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <vector>

#include "projects/formatos_marcas.h"

namespace fantoma {

constexpr int kFilasT = 256, kColumnasT = 256, kRodajasT = 100;
constexpr int kFilasP = 180, kColumnasP = 200, kRodajasP = 80;
constexpr int kFondo = 20, kCuenta = 230, kRadio = 3;
// Bead centres in the patient: column, row, slice; pairwise at least 50 apart.
const int kCuentas[6][3] = {{70, 80, 30}, {150, 75, 35}, {200, 120, 45},
                            {60, 170, 55}, {130, 150, 65}, {190, 190, 50}};
// The prosthesis marks are given in this order of the beads.
const int kOrdenProtesis[6] = {3, 0, 5, 1, 4, 2};
const double kAngulos[3] = {4.0, -3.0, 6.0}; // degrees about x, y, z
const double kDesplazamiento[3] = {30.4, 41.7, 9.2};

struct Matriz
{
    double m[3][3];
    void Aplicar(const double v[3], double out[3]) const
    {
        for (int i = 0; i < 3; ++i)
            out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
    Matriz Traspuesta() const
    {
        Matriz t;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                t.m[i][j] = m[j][i];
        return t;
    }
    Matriz operator*(const Matriz& o) const
    {
        Matriz r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
};

// x first, then y, then z (degrees, exact pi).
inline Matriz MatrizAngulos(double x, double y, double z)
{
    const double g = M_PI / 180.0;
    const double cx = std::cos(x * g), sx = std::sin(x * g), cy = std::cos(y * g), sy = std::sin(y * g),
                 cz = std::cos(z * g), sz = std::sin(z * g);
    const Matriz rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const Matriz ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    const Matriz rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    return rz * ry * rx;
}

// The angle in degrees of the rotation that takes one matrix to the other.
inline double AnguloEntre(const Matriz& a, const Matriz& b)
{
    const Matriz d = a.Traspuesta() * b;
    const double c = (d.m[0][0] + d.m[1][1] + d.m[2][2] - 1.0) / 2.0;
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / M_PI;
}

struct Par
{
    std::vector<uint8_t> paciente, protesis;
    double centros_protesis[6][3]; // true bead centres in prosthesis voxels, in kOrdenProtesis order
    int marcas_paciente[6][3];
    int marcas_protesis[6][3];     // rounded, in kOrdenProtesis order

    Par() : paciente(std::size_t(kFilasT) * kColumnasT * kRodajasT, kFondo),
            protesis(std::size_t(kFilasP) * kColumnasP * kRodajasP, 0)
    {
        for (const auto& c : kCuentas)
            for (int z = c[2] - kRadio; z <= c[2] + kRadio; ++z)
                for (int y = c[1] - kRadio; y <= c[1] + kRadio; ++y)
                    for (int x = c[0] - kRadio; x <= c[0] + kRadio; ++x) {
                        const int dx = x - c[0], dy = y - c[1], dz = z - c[2];
                        if (dx * dx + dy * dy + dz * dz <= kRadio * kRadio)
                            paciente[(std::size_t(z) * kFilasT + y) * kColumnasT + x] = kCuenta;
                    }
        const Matriz r = MatrizAngulos(kAngulos[0], kAngulos[1], kAngulos[2]);
        for (int z = 0; z < kRodajasP; ++z)
            for (int y = 0; y < kFilasP; ++y)
                for (int x = 0; x < kColumnasP; ++x) {
                    const double q[3] = {double(x), double(y), double(z)};
                    double p[3];
                    r.Aplicar(q, p);
                    for (int e = 0; e < 3; ++e)
                        p[e] += kDesplazamiento[e];
                    protesis[(std::size_t(z) * kFilasP + y) * kColumnasP + x] = Muestra(p);
                }
        const Matriz inversa = r.Traspuesta();
        for (int k = 0; k < 6; ++k) {
            const int* c = kCuentas[kOrdenProtesis[k]];
            const double d[3] = {c[0] - kDesplazamiento[0], c[1] - kDesplazamiento[1], c[2] - kDesplazamiento[2]};
            inversa.Aplicar(d, centros_protesis[k]);
            for (int e = 0; e < 3; ++e)
                marcas_protesis[k][e] = int(std::lround(centros_protesis[k][e]));
        }
        for (int k = 0; k < 6; ++k)
            for (int e = 0; e < 3; ++e)
                marcas_paciente[k][e] = kCuentas[k][e];
    }

    // Trilinear sample of the patient at a point (column, row, slice); outside it is 0.
    uint8_t Muestra(const double p[3]) const
    {
        const int n[3] = {kColumnasT, kFilasT, kRodajasT};
        int i0[3];
        double f[3];
        for (int e = 0; e < 3; ++e) {
            const double b = std::floor(p[e]);
            if (b < 0 || b + 1 >= n[e])
                return 0;
            i0[e] = int(b);
            f[e] = p[e] - b;
        }
        double s = 0;
        for (int k = 0; k < 8; ++k) {
            const int x = i0[0] + (k & 1), y = i0[1] + ((k >> 1) & 1), z = i0[2] + ((k >> 2) & 1);
            const double w = ((k & 1) ? f[0] : 1 - f[0]) * (((k >> 1) & 1) ? f[1] : 1 - f[1]) *
                             (((k >> 2) & 1) ? f[2] : 1 - f[2]);
            s += w * paciente[(std::size_t(z) * kFilasT + y) * kColumnasT + x];
        }
        return uint8_t(std::lround(s));
    }

    // Writes "sisodo" and "protesis" (".dim" and ".sf") into the 8-bit folder `carpeta` (ending
    // with '/').
    bool Escribir(const QByteArray& carpeta) const
    {
        auto escribir = [](const QByteArray& ruta, const QByteArray& datos) {
            QFile f(QString::fromLocal8Bit(ruta));
            return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
        };
        return escribir(carpeta + "sisodo.dim", QByteArray("256 256 100\n-1000 3000")) &&
               escribir(carpeta + "sisodo.sf",
                        QByteArray(reinterpret_cast<const char*>(paciente.data()), int(paciente.size()))) &&
               escribir(carpeta + "protesis.dim", QByteArray("180 200 80\n-1000 3000")) &&
               escribir(carpeta + "protesis.sf",
                        QByteArray(reinterpret_cast<const char*>(protesis.data()), int(protesis.size())));
    }
};

// Distances in patient voxels between each true bead and the prosthesis bead carried by a fit
// (the transform's two points and angles): patient = Rfit · (q - punto_b) + punto_a.
struct Residuos
{
    double medio = 0, maximo = 0, angulo = 0;
};

inline Residuos Evaluar(const double punto_b[3], const double punto_a[3], const double angulos[3],
                        const double centros_protesis[6][3], const int orden[6])
{
    const Matriz rf = MatrizAngulos(angulos[0], angulos[1], angulos[2]);
    Residuos r;
    for (int k = 0; k < 6; ++k) {
        double d[3], p[3];
        for (int e = 0; e < 3; ++e)
            d[e] = centros_protesis[k][e] - punto_b[e];
        rf.Aplicar(d, p);
        double s = 0;
        const int* c = kCuentas[orden[k]];
        for (int e = 0; e < 3; ++e) {
            const double t = p[e] + punto_a[e] - c[e];
            s += t * t;
        }
        r.medio += std::sqrt(s) / 6;
        r.maximo = std::max(r.maximo, std::sqrt(s));
    }
    r.angulo = AnguloEntre(rf, MatrizAngulos(kAngulos[0], kAngulos[1], kAngulos[2]));
    return r;
}

// The same for a transform as the files hold it.
inline Residuos Evaluar(const TransformacionAcople& t, const double centros_protesis[6][3], const int orden[6])
{
    const double b[3] = {t.punto_b[0], t.punto_b[1], t.punto_b[2]};
    const double a[3] = {t.punto_a[0], t.punto_a[1], t.punto_a[2]};
    const double angulos[3] = {t.angulos[0], t.angulos[1], t.angulos[2]};
    return Evaluar(b, a, angulos, centros_protesis, orden);
}

} // namespace fantoma
