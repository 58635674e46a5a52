#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The new-project sequence without widgets: the next free project code, the series header as
// the form shows it, the project record "ficha.txt" and the checks of a framed box.

// Codes are searched below this value; reaching it means no free code.
constexpr long long CODIGO_PROYECTO_TOPE = 9999999;

struct CodigoProyecto {
    long long codigo = 0;
    bool libre = false;     // no folder of that code exists
    QString ultima_ruta;    // the folder last tested
};

// The code after "PROX_COD_PROJ" (`valor`: its first 10 characters read as a decimal number;
// no number or a negative one gives 0): the first code from there whose folder under
// `carpeta_datos` ("<base>/datos") is missing, tested up to 9,999,998.
CodigoProyecto SiguienteCodigoProyecto(const QByteArray& valor, const QString& carpeta_datos);

// Whether `codigo` (already trimmed) is a project code: 1 to 10 decimal digits.
bool EsCodigoProyecto(const QString& codigo);

// Header text as the series stores it: UTF-8 when it is valid UTF-8, otherwise Latin-1.
QString TextoCabeceraDicom(const QByteArray& texto);
// A person's name of the header: '^' between its parts becomes a blank; at most 255 characters.
QString NombreCabeceraDicom(const QByteArray& texto);
// Patient's Sex of the header (its first character): the letter, nothing for none or a blank.
QString SexoCabeceraDicom(char sexo);
// The same in words as the series chooser shows it: the table's female, male and other (entries
// 295, 296, 582), the letter itself for any other value, nothing for none.
QString PalabraSexoDicom(char sexo, const QString* textos);
// YYYYMMDD shown as DD/MM/YYYY (a shorter date gives shorter pieces around the slashes).
QString FechaCabeceraDicom(const QByteArray& texto);

// "ficha.txt": 25 lines, each ended by a line feed, in the system's 8-bit encoding.
struct DatosFicha {
    QString codigo, identificacion, apellido_nombre, sexo, fecha_nacimiento, odontologo, clinica,
        direccion;
    QString id_dicom, nombre_dicom, sexo_dicom, fecha_nacimiento_dicom, medico_dicom;
    QString tipo_instalacion, clinica_instalacion, linea_instalacion_11, telefono_odontologo;
    QDateTime creacion;
    float tamano_voxel[3] = {};
};
QByteArray TextoFicha(const DatosFicha& d);

// The framed box of the area-of-interest views as the OK button counts it.
enum class ControlMarco { aceptado, demasiado_grande, degenerado };
// `filas`, `columnas`, `rodajas`: the box's voxel counts; at most `tope` voxels in all and
// at least 2 on every axis.
ControlMarco ControlarMarco(long long filas, long long columnas, long long rodajas, long long tope);
