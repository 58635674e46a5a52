#pragma once

// Header of the imported series (patient, study, dimensions, spacing), filled from the first
// DICOM file of an import. Text fields are zero-filled and always end with a 0x00 byte.
struct tomografia
{
    char nombre_paciente[256] = {};   // Patient's Name, components separated by "^"
    char sexo = 0;                    // first character of Patient's Sex
    char fecha_nacimiento[16] = {};   // YYYYMMDD
    char id_paciente[32] = {};
    char medico_referente[256] = {};
    char fecha_estudio[16] = {};      // YYYYMMDD
    char hora_estudio[8] = {};        // start of Study Time
    int ctd_rodajas = 0;              // files of the series; 0 after a header read alone
    int filas = 0;
    int columnas = 0;
    float espesor_corte = 0.0f;       // Slice Thickness, mm
    float tamano_pixel_x = 0.0f;      // first value of Pixel Spacing, mm
    float tamano_pixel_y = 0.0f;      // the same first value
};
