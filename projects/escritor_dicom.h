#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Description of a CT series written as one DICOM Part 10 file per slice (little endian,
// 16 bits allocated per sample). Used by the demo data and by the tests, which build their
// series at run time.
struct SerieDicom
{
    int filas = 512;
    int columnas = 512;
    bool con_signo = true;        // Pixel Representation: 1 two's complement, 0 unsigned
    int bits_almacenados = 16;    // Bits Stored (High Bit is one less)
    bool con_reescala = false;    // writes Rescale Intercept and Rescale Slope
    QByteArray pendiente = "1";   // Rescale Slope, decimal string
    QByteArray interseccion = "0";  // Rescale Intercept, decimal string
    bool vr_implicito = false;    // implicit VR little endian instead of explicit VR
    // Transfer syntax UID named in the meta group; empty: the one the data set is written in.
    QByteArray sintaxis;

    // Attribute values exactly as stored; an empty value leaves the attribute out.
    QByteArray nombre_paciente = "PRUEBA^PACIENTE";
    QByteArray id_paciente = "000001";
    QByteArray fecha_nacimiento = "19700101";
    QByteArray sexo = "F";
    QByteArray medico_referente = "MEDICO^REFERENTE";
    QByteArray fecha_estudio = "20240115";
    QByteArray hora_estudio = "101530.250";
    QByteArray espesor_corte = "0.5";
    // Step between slice positions, decimal string; empty: the slice thickness. Slice k lies at
    // z = -k x step, slice 0 highest.
    QByteArray espaciado_cortes;
    QByteArray espaciado_pixel = "0.39\\0.39";

    // UID root of the series; the study, series and instance UIDs derive from it.
    QByteArray raiz_uid = "1.2.826.0.1.3680043.10.1078";
};

// Writes slice `indice` (0-based) of `serie` to `ruta`, replacing the file. `muestras` holds
// filas x columnas stored words, row after row (cast to uint16_t for an unsigned series).
// Returns false when the file cannot be written completely.
bool EscribirDicom(const QString& ruta, const SerieDicom& serie, int indice, const int16_t* muestras);

// The same file as bytes.
QByteArray GenerarDicom(const SerieDicom& serie, int indice, const int16_t* muestras);
