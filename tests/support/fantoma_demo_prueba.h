#pragma once
// The demo's phantom as the tests read it: the writer run into a folder, a complement's transform
// file read back, the patient series imported and resampled onto cubic voxels as a project framed
// whole has it, a complement (the guide or the stone model) imported and cropped onto the same
// grid, and a coupling fit put into the main view's frames.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../projects/series_dicom_prueba.h"
#include "projects/formatos_marcas.h"
#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/remuestreo.h"
#include "projects/tomografia.h"
#include "registration/acople.h"
#include "registration/volumenes_marcado.h"
#include "views/matrices_vista.h"
#include "views/conversiones_vista.h"

namespace fantoma_demo {

using Matriz = double[3][3];

// Rz · Ry · Rx, degrees with exact pi, as the writer turns a complement.
inline void RotacionEscritor(const double a[3], Matriz m)
{
    const double g = M_PI / 180.0;
    const double cx = std::cos(a[0] * g), sx = std::sin(a[0] * g), cy = std::cos(a[1] * g), sy = std::sin(a[1] * g),
                 cz = std::cos(a[2] * g), sz = std::sin(a[2] * g);
    const double r[3][3] = {{cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                            {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                            {-sy, cy * sx, cy * cx}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
}

// One framed volume: its bytes, counts and the map from series voxels (column, row, slice
// counted upwards) to its own voxels: own = (series - bajo) / paso per axis, the slice axis
// running from the top file slice down.
struct Volumen
{
    std::vector<uint8_t> voxeles;
    int columnas = 0, filas = 0, rodajas = 0;
    double bajo[2] = {}, paso[3] = {1, 1, 1};
    int rodaja_alta = 0;  // top kept file slice
    int rodajas_serie = 0;
    void DeSerie(const double s[3], double out[3]) const
    {
        out[0] = (s[0] - bajo[0]) / paso[0];
        out[1] = (s[1] - bajo[1]) / paso[1];
        out[2] = (rodaja_alta - (rodajas_serie - 1 - s[2])) / paso[2];
    }
    void ASerie(const double v[3], double out[3]) const
    {
        out[0] = bajo[0] + v[0] * paso[0];
        out[1] = bajo[1] + v[1] * paso[1];
        out[2] = rodajas_serie - 1 - (rodaja_alta - v[2] * paso[2]);
    }
    void Fijar(const uint8_t* v, int nx, int ny, int nz, const double bajo_[3], const double paso_[3], int alta,
               int serie)
    {
        voxeles.assign(v, v + std::size_t(nx) * ny * nz);
        columnas = nx;
        filas = ny;
        rodajas = nz;
        std::copy(bajo_, bajo_ + 2, bajo);
        std::copy(paso_, paso_ + 3, paso);
        rodaja_alta = alta;
        rodajas_serie = serie;
    }
    uint8_t Gris(int x, int y, int z) const
    {
        return voxeles[(std::size_t(z) * filas + y) * columnas + x];
    }
};

// What a complement's "transformacion.txt" states: its series point of a patient series point
// (mm) is g = R (p - C) + centro + desplazamiento; the bead centres in both series' voxels.
struct Verdad
{
    Matriz r;
    double C[3], centro[3], desplazamiento[3];
    double bolitas_paciente[6][3], bolitas_complemento[6][3];
};

inline bool LeerVerdad(const QString& ruta, Verdad* v)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString texto = QString::fromUtf8(f.readAll());
    auto triple = [&](const QString& rotulo, double out[3]) {
        const QRegularExpression re(QRegularExpression::escape(rotulo) +
                                    QStringLiteral(":\\s*(\\S+) (\\S+) (\\S+)"));
        const QRegularExpressionMatch m = re.match(texto);
        for (int k = 0; k < 3; ++k)
            out[k] = m.captured(k + 1).toDouble();
        return m.hasMatch();
    };
    double angulos[3];
    if (!triple(QStringLiteral("angles (degrees)"), angulos) || !triple(QStringLiteral("shift (mm)"), v->desplazamiento) ||
        !triple(QStringLiteral("C (mm)"), v->C) || !triple(QStringLiteral("series centre (mm)"), v->centro))
        return false;
    RotacionEscritor(angulos, v->r);
    const QRegularExpression bolita(QStringLiteral("(\\S+) (\\S+) (\\S+) -> (\\S+) (\\S+) (\\S+)"));
    int k = 0;
    for (QRegularExpressionMatchIterator i = bolita.globalMatch(texto); i.hasNext() && k < 6; ++k) {
        const QRegularExpressionMatch m = i.next();
        for (int e = 0; e < 3; ++e) {
            v->bolitas_paciente[k][e] = m.captured(1 + e).toDouble();
            v->bolitas_complemento[k][e] = m.captured(4 + e).toDouble();
        }
    }
    return k == 6;
}

// The series of `carpeta` converted as the program converts it.
inline bool Importar(const QString& carpeta, const QByteArray& destino, VolumenAcople* v, tomografia* cabecera)
{
    LectorPapyrus lector;
    prueba_dicom::SinProgreso progreso;
    if (ImportarSerieDicom(carpeta, destino, lector, progreso, cabecera).resultado != 0)
        return false;
    return LeerVolumenAcople(destino, v, [](int) {}) == LecturaAcople::ok;
}

// The whole series framed: limits x max, x min, y max, y min, z max, z min over a box at the
// series' proportions.
inline void MarcoEntero(const VolumenAcople& v, const float tamano[3], float caja[6], float limites[6])
{
    const float x = 0.5f * float(v.columnas - 1) * tamano[1], y = 0.5f * float(v.filas - 1) * tamano[0],
                z = 0.5f * float(v.rodajas - 1) * tamano[2];
    const float c[6] = {-x, -y, -z, x, y, z};
    const float l[6] = {x, -x, y, -y, z, -z};
    std::copy(c, c + 6, caja);
    std::copy(l, l + 6, limites);
}

// A transform written into "trt_1.txt" and read back, as the guide and the views get it.
inline TransformacionAcople LeerTrt1(const TransformacionAcople& t)
{
    const float rotacion[3] = {0, 0, 0};
    TransformacionAcople leido;
    float r[3];
    QByteArray aviso;
    LeerTransformacion(EscribirTransformacion(t, rotacion), "trt_1.txt", &leido, r, &aviso);
    return leido;
}

// Runs the writer `programa` on `carpeta`: the patient's series there, the guide's in
// `carpeta`_guia, the stone model's in `carpeta`_modelo. False when it fails or hangs.
inline bool Generar(const QString& programa, const QString& carpeta)
{
    QProcess generador;
    generador.start(programa, {carpeta});
    return generador.waitForFinished(300000) && generador.exitStatus() == QProcess::NormalExit &&
           generador.exitCode() == 0;
}

// The patient's series of `carpeta` converted into `destino`, then resampled onto cubic voxels
// through the whole frame: *v and the voxel's side in mm.
inline bool CargarPaciente(const QString& carpeta, const QByteArray& destino, Volumen* v, float* tamano_mm)
{
    VolumenAcople t;
    tomografia ct;
    if (!Importar(carpeta, destino, &t, &ct))
        return false;
    const float tamano[3] = {ct.tamano_pixel_y, ct.tamano_pixel_x, ct.espesor_corte};
    float caja[6];
    ArchivoLimites marco;
    MarcoEntero(t, tamano, caja, marco.recorte);
    std::copy(marco.recorte, marco.recorte + 6, marco.caja);
    RangosMarco rangos;
    if (CalcularRangosMarco(t.filas, t.columnas, t.rodajas, marco, caja, tamano, &rangos) != ResultadoRemuestreo::ok)
        return false;
    VolumenRemuestreado r;
    if (RemuestrearVolumen(t.voxeles.data(), t.voxeles.size(), t.filas, t.columnas, t.rodajas, marco, caja, tamano, &r) !=
        ResultadoRemuestreo::ok)
        return false;
    *tamano_mm = r.tamano_mm;
    v->Fijar(r.voxeles.data(), r.nx, r.ny, r.nz, rangos.bajo, rangos.paso, rangos.z1, t.rodajas);
    return true;
}

// A complement's series of `carpeta` converted into `destino`, then cropped whole onto the
// project's grid of voxels of `tamano_mm`.
inline bool CargarComplemento(const QString& carpeta, const QByteArray& destino, float tamano_mm, Volumen* v)
{
    VolumenAcople g;
    tomografia cg;
    if (!Importar(carpeta, destino, &g, &cg))
        return false;
    const float tamano[3] = {cg.tamano_pixel_y, cg.tamano_pixel_x, cg.espesor_corte};
    float lado = 0;
    const float proyecto[3] = {tamano_mm, tamano_mm, tamano_mm};
    if (!LadoMallaCubica(tamano, proyecto, &lado))
        return false;
    double factores[3];
    FactoresMallaCubica(tamano, lado, factores);
    const double malla[3] = {1.0 / factores[1], 1.0 / factores[0], 1.0 / factores[2]};
    float caja[6], limites[6];
    MarcoEntero(g, tamano, caja, limites);
    CajaRecorte c;
    if (!CalcularCajaRecorte(limites, caja, g.filas, g.columnas, g.rodajas, &c, malla))
        return false;
    std::vector<uint8_t> recorte(std::size_t(c.nx) * c.ny * c.nz, 0);
    const float sin_giro[3] = {0, 0, 0};
    RecortarVolumen(g.voxeles.data(), g.filas, g.columnas, g.rodajas, caja, c, sin_giro, recorte.data());
    v->Fijar(recorte.data(), c.nx, c.ny, c.nz, c.bajo, c.paso, c.s_hi, g.rodajas);
    return true;
}

// The main view's frames of a fit `leido` (as "trt_1.txt" holds it: patient voxel =
// R (complement voxel - punto_b) + punto_a): the patient's box at its proportions (the largest
// side 2 across, no scene centre) into `caja`, and the frame of the complement's voxels, its box
// at its own size about punto_b, as the coupling places it.
inline MarcoVoxelMundo MarcoDeAcople(const TransformacionAcople& leido, const int cuenta_t[3], const int cuenta_p[3],
                                     float caja[6])
{
    const double mayor = std::max({cuenta_t[0], cuenta_t[1], cuenta_t[2]});
    for (int e = 0; e < 3; ++e) {
        caja[e + 3] = float(cuenta_t[e] / mayor);
        caja[e] = -caja[e + 3];
    }
    const float sin_centro[3] = {0, 0, 0};
    MarcoVoxelMundo marco;
    const double b[3] = {leido.punto_b[0], leido.punto_b[1], leido.punto_b[2]};
    const double a[3] = {leido.punto_a[0], leido.punto_a[1], leido.punto_a[2]};
    PuntoAcopleEnCaja(caja, sin_centro, b, cuenta_p[0], cuenta_p[1], cuenta_p[2], marco.transformacion_acople.punto_b);
    PuntoAcopleEnCaja(caja, sin_centro, a, cuenta_t[0], cuenta_t[1], cuenta_t[2], marco.transformacion_acople.punto_a);
    std::copy(leido.angulos, leido.angulos + 3, marco.transformacion_acople.angulos);
    float escala[3];
    EscalaComplemento(cuenta_t, cuenta_p, escala);
    CajaComplemento(caja, escala, marco.transformacion_acople.punto_b, marco.caja_volumen);
    return marco;
}

// The six marks of both volumes as the main view takes them: refined on the volumes by the
// program (`refinar`), or kept where placed. False when a refinement fails.
inline bool MarcasDeAcople(bool refinar, const Volumen& paciente, const Volumen& complemento, const int mt[6][3],
                           const int mp[6][3], double T[6][3], double P[6][3])
{
    if (!refinar) {
        MarcasReales(mt, 6, T);
        MarcasReales(mp, 6, P);
        return true;
    }
    std::vector<uint8_t> t = paciente.voxeles, c = complemento.voxeles;
    return RefinarMarcas(t.data(), paciente.filas, paciente.columnas, paciente.rodajas, mt, 6, T) &&
           RefinarMarcas(c.data(), complemento.filas, complemento.columnas, complemento.rodajas, mp, 6, P);
}

} // namespace fantoma_demo
