#pragma once

// Catalogue rows and the records of placed implants and pins.

constexpr int CTD_FILAS_IMPLANTES = 20;  // rows of the implant catalogue
constexpr int CTD_FILAS_CLIPS = 8;       // rows of the pin catalogue
constexpr int LARGO_CAMPO_TABLA = 32;    // bytes of a catalogue field, terminator included
constexpr int CTD_IMPLANTES = 20;        // implant slots (at most 19 placed)
constexpr int CTD_CLIPS = 8;             // pin slots (at most 7 placed)

// One row of the implant catalogue: six zero-terminated text fields.
struct FilaTablaImplantes {
    char diametro[LARGO_CAMPO_TABLA];     // mm, "3.75"
    char longitud[LARGO_CAMPO_TABLA];     // mm, "11.5"
    char marca[LARGO_CAMPO_TABLA];
    char archivo_stl[LARGO_CAMPO_TABLA];  // model resource under ":/recursos/stl/"
    char codigo_buje[LARGO_CAMPO_TABLA];  // sleeve size: "0" small, "1" medium, "2" large
    char marca_linea[LARGO_CAMPO_TABLA];  // brand and product line
};

// One row of the pin catalogue: five zero-terminated text fields.
struct FilaTablaClips {
    char diametro[LARGO_CAMPO_TABLA];
    char longitud[LARGO_CAMPO_TABLA];
    char nombre[LARGO_CAMPO_TABLA];
    char archivo_stl[LARGO_CAMPO_TABLA];
    char codigo[LARGO_CAMPO_TABLA];
};

// A placed implant.
struct RegistroImplante {
    float inclinacion[3] = {0.0f, 0.0f, 0.0f};  // degrees
    float posicion[3] = {0.0f, 0.0f, 0.0f};
    float eje[3] = {0.0f, 0.0f, 0.0f};          // unit axis
    int modelo_stl = -1;                        // entry of the model table, -1 none
    float longitud = 0.0f;                      // mm
    float diametro = 0.0f;                      // mm
    char maxilar = 0;                           // 'S' upper jaw, 'I' lower jaw
    int fila_catalogo = 0;
    int buje = 0;                               // sleeve size 0, 1, 2
    int pilar = 0;                              // abutment kind 0, 1, 2 (0, 15, 25 degrees)
    float angulo_pilar = 0.0f;                  // degrees
    unsigned char tiene_pilar = 1;
    unsigned char pilar_visible = 1;
    unsigned char reservado = 0;
    float parametro_v1 = 9.0f;
};

// A placed retention pin: the first eight fields of an implant record.
struct RegistroClip {
    float inclinacion[3] = {0.0f, 0.0f, 0.0f};
    float posicion[3] = {0.0f, 0.0f, 0.0f};
    float eje[3] = {0.0f, 0.0f, 0.0f};
    int modelo_stl = -1;
    float longitud = 0.0f;
    float diametro = 0.0f;
    char maxilar = 0;
    int fila_catalogo = 0;
};
