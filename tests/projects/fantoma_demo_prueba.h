#pragma once
// The demo's phantom series as its writer makes them, and a series imported as the program
// imports it: converted into the project's grey bytes, then (the patient) resampled onto cubic
// voxels through the whole frame.
#include <QProcess>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "series_dicom_prueba.h"
#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/remuestreo.h"
#include "projects/tomografia.h"
#include "registration/acople.h"

namespace fantoma_demo {

// Runs the writer (its path as DV_GENERAR_FANTOMA): the patient's series into `carpeta`, the
// guide's into `carpeta` + "_guia". False when it cannot be run or fails.
inline bool Generar(const QString& programa, const QString& carpeta)
{
    QProcess generador;
    generador.start(programa, {carpeta});
    return generador.waitForFinished(300000) && generador.exitStatus() == QProcess::NormalExit &&
           generador.exitCode() == 0;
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

// A framed volume's voxel (column, row, slice) of series voxel s (column, row, slice counted
// upwards): (s - bajo) / paso on each axis, the slice axis running down from the top kept file
// slice `rodaja_alta` of `rodajas_serie`.
inline void DeSerie(const double bajo[2], const double paso[3], int rodaja_alta, int rodajas_serie, const double s[3],
                    double out[3])
{
    out[0] = (s[0] - bajo[0]) / paso[0];
    out[1] = (s[1] - bajo[1]) / paso[1];
    out[2] = (rodaja_alta - (rodajas_serie - 1 - s[2])) / paso[2];
}

// The patient converted into `destino`, then resampled onto cubic voxels through the whole
// frame, as a new project holds it.
struct Paciente
{
    VolumenRemuestreado volumen;
    RangosMarco rangos;
    int rodajas_serie = 0;
    void DeSerie(const double s[3], double out[3]) const
    {
        fantoma_demo::DeSerie(rangos.bajo, rangos.paso, rangos.z1, rodajas_serie, s, out);
    }
};
inline bool ImportarPaciente(const QString& serie, const QByteArray& destino, Paciente* p)
{
    VolumenAcople t;
    tomografia ct;
    if (!Importar(serie, destino, &t, &ct))
        return false;
    const float tamano[3] = {ct.tamano_pixel_y, ct.tamano_pixel_x, ct.espesor_corte};
    float caja[6];
    ArchivoLimites marco;
    MarcoEntero(t, tamano, caja, marco.recorte);
    std::copy(marco.recorte, marco.recorte + 6, marco.caja);
    if (CalcularRangosMarco(t.filas, t.columnas, t.rodajas, marco, caja, tamano, &p->rangos) != ResultadoRemuestreo::ok)
        return false;
    p->rodajas_serie = t.rodajas;
    return RemuestrearVolumen(t.voxeles.data(), t.voxeles.size(), t.filas, t.columnas, t.rodajas, marco, caja, tamano,
                              &p->volumen) == ResultadoRemuestreo::ok;
}

} // namespace fantoma_demo
