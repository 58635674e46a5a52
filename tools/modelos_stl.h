#pragma once

#include <QString>

#include "tools/registros.h"

// Entries of the model table.
constexpr int CTD_MODELOS_STL = 64;

// One entry of the model table. The entry owns its two arrays (malloc/free).
struct ModeloSTL {
    float* normal = nullptr;   // ctd_vertices floats: the normal of triangle t at 3t .. 3t+2
    float* vertice = nullptr;  // 3 * ctd_vertices floats, three vertices per triangle
    int ctd_vertices = 0;
    // Changes whenever the arrays are freed or replaced: what was built from the entry is stale
    // once it differs.
    unsigned version = 0;

    ModeloSTL() = default;
    ~ModeloSTL();
    ModeloSTL(const ModeloSTL&) = delete;
    ModeloSTL& operator=(const ModeloSTL&) = delete;
};

// Frees the arrays of an entry and sets its count to 0.
void LiberarModeloSTL(ModeloSTL* modelo);
// Frees every entry of the table and sets the number of entries in use to 0.
void VaciarTablaSTL(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls);

// Bounding box of vertex coordinates as written in the file.
struct CajaSTL {
    float minimo[3] = {1000000.0f, 1000000.0f, 1000000.0f};
    float maximo[3] = {-1000000.0f, -1000000.0f, -1000000.0f};
};

// One pass of the ASCII STL grammar. Vertex k is stored, times `escala`, at
// vertice[3k .. 3k+2] while k < capacidad; the normal of triangle t at normal[3t .. 3t+2]
// while 3t + 2 < capacidad. Either array may be null (nothing stored). Every vertex widens
// `caja` when given.
struct PasadaSTL {
    float escala = 1.0f;
    float* vertice = nullptr;
    float* normal = nullptr;
    int capacidad = 0;
    CajaSTL* caja = nullptr;
    int ctd_vertices = 0;  // out: the vertex lines up to "endsolid"
};

// Follows the grammar over `tamano` bytes of text: a first line containing "solid", then
// seven-line facets (facet, "outer loop", three vertex lines, "endloop", "endfacet") until a
// line in a facet's place contains "endsolid". False when the text breaks the grammar.
bool RecorrerSTL(const char* texto, qint64 tamano, PasadaSTL* pasada);

// Axes to centre on.
enum : unsigned { CENTRAR_X = 1u, CENTRAR_Y = 2u, CENTRAR_Z = 4u, CENTRAR_XYZ = 7u };

// Reads the model at `ruta` in two passes (count, then read into arrays of the exact size),
// scales it by escala_mm, widens `caja` (null: a box of its own; it may carry the boxes of
// models read before), subtracts the box centre on the axes of `centrar` and, with
// `espejar`, mirrors it in z (vertices and normals, winding reversed). On success the arrays replace those of
// `*destino`; on failure `*destino` is untouched and false is returned.
bool CargarModeloSTL(const QString& ruta, float escala_mm, CajaSTL* caja, unsigned centrar, bool espejar,
                     ModeloSTL* destino);

// The model loaders on plain data: `stl` and `ctd_stls` are the model table, `carpeta` the
// folder of the resources (with its final '/'). A load that fails leaves the table and the
// index unchanged.

// Loads the implant model of catalogue row `modelo` for an implant of jaw `maxilar` into a
// new entry and points implante->modelo_stl at it. Nothing happens when the implant already
// has a model of that jaw, the row names no file, or 63 entries are in use.
void CargarModeloImplante(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, const FilaTablaImplantes tabla[],
                          RegistroImplante* implante, int modelo, char maxilar, float escala_mm,
                          const QString& carpeta = QStringLiteral(":/recursos/stl/"));

// Loads the pin model of pin catalogue row `modelo`, unless the pin has a model already,
// the row names no file or the table is full.
void CargarModeloClip(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, const FilaTablaClips tabla[],
                      RegistroClip* clip, int modelo, float escala_mm,
                      const QString& carpeta = QStringLiteral(":/recursos/stl/"));

// Loads the small, medium, large and pin sleeves into modelo_buje[0..2] and
// *modelo_buje_clip, centred on one box grown over the call; the pin sleeve is mirrored.
// Nothing happens with 60 entries or more in use; a failed model ends the call.
void CargarModelosBujes(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, int modelo_buje[3], int* modelo_buje_clip,
                        float escala_mm, const QString& carpeta = QStringLiteral(":/recursos/stl/"));

// Loads the 0, 15 and 25 degree abutments into modelo_pilar[0..2], shifted along z only by
// the centre of the z range grown over the call.
void CargarModelosPilares(ModeloSTL stl[CTD_MODELOS_STL], int* ctd_stls, int modelo_pilar[3], float escala_mm,
                          const QString& carpeta = QStringLiteral(":/recursos/stl/"));
