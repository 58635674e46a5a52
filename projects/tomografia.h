#pragma once

// Header of the imported series (patient, study, dimensions, spacing), filled from the first
// DICOM file of an import.
struct tomografia
{
    char nombre_paciente[64] = {};
    char id_paciente[64] = {};
    int filas = 0;
    int columnas = 0;
    int rodajas = 0;
    float tamano_pixel[2] = {0.0f, 0.0f};
    float espesor_rodaja = 0.0f;
};
