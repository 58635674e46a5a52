#pragma once

#include <QString>

#include "tools/registros.h"

// The digit glyph tables.
constexpr int CTD_DIGITOS = 10;
constexpr int MAX_VERTICES_DIGITO = 1024;

// Fills the implant catalogue from the text file `ruta`: one row a line, fields separated by
// runs of blanks and tabs, missing fields empty. When fewer than CTD_FILAS_IMPLANTES lines
// were read, the next row's first field is "FIN" and archivo_stl is empty from that row on.
// Returns the number of rows read (0 when the file does not open). A field longer than 31
// characters is cut, with a log line.
int LeerCatalogoImplantes(const QString& ruta, FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES]);

// The same for the pin catalogue, CTD_FILAS_CLIPS rows of five fields.
int LeerCatalogoClips(const QString& ruta, FilaTablaClips tabla[CTD_FILAS_CLIPS]);

// Reads the glyphs "<carpeta>0.stl" .. "<carpeta>9.stl" in turn, vertices as written (no
// scaling, centring or mirroring, no normals). The first glyph that does not open or breaks
// the STL grammar ends the reading: it and the later glyphs keep what they had, except that a
// glyph whose second pass fails gets count 0. A glyph of more whole triangles than the table
// holds is cut to 1023 vertices, with a log line. Returns the number of glyphs read.
int LeerGlifosDigitos(const QString& carpeta, float vertices[CTD_DIGITOS][MAX_VERTICES_DIGITO][3],
                      int ctd_vertices[CTD_DIGITOS]);
