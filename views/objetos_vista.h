#pragma once

#include <QMatrix4x4>
#include <QString>
#include <QStringList>
#include <vector>

// Rules of the placed implants and pins in the views, without GL: where an object's model is
// placed per view kind, which objects the tangential and cross-section views show, the
// abutment base, the frame of the guide-label digits, the selection materials and the
// clearance warnings with their console lines. Points are (x, y, z) in normalised volume
// units unless said otherwise; slopes use 1000000 for a vertical line.

// The placement rotation A of an object with axis `eje`: 180 degrees about the bisector of +z
// and the (normalised) axis, which carries the model's +z onto the axis. An axis at or within
// 1e-6 of -z turns 180 degrees about x instead, a zero axis counts as +z; every entry is finite.
void RotacionColocacion(const float eje[3], float a[3][3]);
QMatrix4x4 MatrizRotacionColocacion(const float eje[3]);

// What the placement matrix of a view reads besides the object.
struct EntradaColocacion
{
    int tipo = 4;                  // view kind 4, 6, 7 or 8
    QMatrix4x4 matriz;             // the view's matrix (kinds 4 and 6)
    float centro_escena[3] = {};
    int escala = 120;              // e = escala / 120 (kinds 7 and 8)
    float centro_pan[2] = {};      // kind 8
    float punto_seccion[2] = {};
    float pendiente = 0.0f;        // m of the current arch segment (kind 7)
    float derecha_seccion[2] = {1.0f, 0.0f}; // kind 8: the direction the view shows to the right
    float semilargo_losa = 0.0f;   // kinds 7 and 8: the slab's half-thickness about the view's plane
};

// Placement matrix P of an object at `posicion` with axis `eje`:
//   4, 6: matriz · Translate(posicion - centro_escena) · A
//   7:    Ortho(-1, 1, -1, 1, -z, z) · Scale(e) · Rx(-90) · Rz(-atan2(m, 1)) · Translate(d) · A
//   8:    Ortho(cx - 1, cx + 1, cy - 1, cy + 1, -z, z) · Scale(e) · Rx(-90) · Rz(-angle of
//         derecha_seccion) · Translate(d) · A, so that objects lie on the side the section
//         image shows them
// with d = (posicion.x - punto_seccion.x, posicion.y - punto_seccion.y, posicion.z) and
// z = e semilargo_losa (1 when semilargo_losa or e is not a positive number): the depth is the
// distance from the view's plane (across the arch in kind 7, along it in kind 8), so an object
// is cut by the slab and nothing beyond it is drawn. Other kinds get `matriz` back.
QMatrix4x4 MatrizColocacion(const EntradaColocacion& e, const float posicion[3], const float eje[3]);
// The same without the object's turn A: MatrizPosicion(e, 0) draws a point of the volume frame
// where it lies (kinds 7 and 8 cut by the slab).
QMatrix4x4 MatrizPosicion(const EntradaColocacion& e, const float posicion[3]);

// The point where the line through p with slope m1 meets the line through q with slope m2;
// false when they are parallel.
bool InterseccionRectas(const float p[2], float m1, const float q[2], float m2, float out[2]);

// Gate of the cross-section view (kind 8): the object's x lies between the x values of the
// section ends (both included, the two differing) or its y between their y values, and the
// object lies less than 0.4 from the section line along the arch (to the point where the line
// through it with slope m meets the line through punto_seccion with slope n).
bool EnVistaSeccion(const float posicion[3], const float extremos[2][2], const float punto_seccion[2], float m,
                    float n);

// Gate of the tangential view (kind 7): q = where the line through punto_seccion with slope m
// meets the line through the object with slope n; |posicion - q| < 0.4 and |q - punto_seccion|
// <= 0.4 - radio (radio: half the diameter, in volume units).
bool EnVistaTangencial(const float posicion[3], float radio, const float punto_seccion[2], float m, float n);

// Base of an abutment model (3 floats per vertex): the mean of the vertices whose z equals the
// lowest z (lower jaw) or the highest (upper jaw); 0 without vertices.
void BasePilar(const float* vertices, int ctd_vertices, bool inferior, float b[3]);

// The yellow rings beyond an implant end in its model frame: for k = 0, 1, ... while k R / 20
// < R (R = 0.5 diametro escala_mm), centre -(Z - 0.04 k escala_mm) dir with Z = (0.5 longitud
// + 0.8) escala_mm, radius k R / 20.
struct AnilloImplante
{
    float centro[3];
    float radio;
};
std::vector<AnilloImplante> AnillosImplante(float longitud, float diametro, float escala_mm, float dz);

// Kind 6 keeps a model point only at or below the axial cut: (A v).z + posicion.z -
// centro_z <= corte.
bool BajoCorteAxial(const float a[3][3], const float v[3], float posicion_z, float centro_z, float corte);

// The frame the label digits are laid in, from marco_rotulo (origin o, axes u, v): normal
// n = -normalise(u × v) and second axis normalise(u × n). False, with nothing written, when
// the frame is degenerate (u zero or u and v parallel).
struct MarcoDigitos
{
    float o[3], u[3], v[3], n[3];
};
bool CalcularMarcoDigitos(const float marco_rotulo[3][3], MarcoDigitos* m);

// Where glyph vertex g of the digit at character position k lands: o + escala ((g.x + 1.75 k) u
// - g.y v + g.z n) - centro_escena, escala = escala_mm × escala_rotulo.
void PuntoGlifo(const MarcoDigitos& m, float escala, int k, const float g[3], const float centro_escena[3],
                float out[3]);

// Unit normal of the triangle p0 p1 p2, (p1 - p0) × (p2 - p0); false for a degenerate one.
bool NormalTriangulo(const float p0[3], const float p1[3], const float p2[3], float n[3]);

// Materials of the placed objects: ambient, diffuse, specular (RGBA).
struct MaterialObjeto
{
    float ambiente[4];
    float difusa[4];
    float especular[4];
};
enum MaterialSeleccion { MATERIAL_ROJO = 0, MATERIAL_VERDE = 1, MATERIAL_NARANJA = 2 };
const MaterialObjeto& MaterialDeSeleccion(int cual);
extern const MaterialObjeto MATERIAL_PILAR;
// The label's material with the overlay intensity as alpha.
MaterialObjeto MaterialRotulo(float intensidad_overlay);

// Implant i: green when it is the selected one, else orange when highlighted, else red.
int MaterialImplante(int i, bool implante_seleccionado, int indice_implante, int implante_resaltado);
// Pin i: green when it is the selected one, else red.
int MaterialClip(int i, bool clip_seleccionado, int indice_clip);

// A model index that may be used: 0 <= indice < ctd_stls.
bool ModeloUtilizable(int indice, int ctd_stls);

// The six clearance measures, in the order ControlarDistancias takes them.
enum MedidaDistancia {
    MEDIDA_IMPLANTE_IMPLANTES = 0,  // selected implant to the other implants [20]
    MEDIDA_IMPLANTE_CLIPS = 1,      // selected implant to the pins [8]
    MEDIDA_IMPLANTE_NERVIO = 2,     // selected implant to the nerve [1]
    MEDIDA_BUJE_BUJES = 3,          // selected implant's sleeve to the other sleeves [20]
    MEDIDA_CLIP_IMPLANTES = 4,      // selected pin to the implants [20]
    MEDIDA_CLIP_NERVIO = 5,         // selected pin to the nerve [1]
    CTD_MEDIDAS = 6
};
// Entries each measure fills.
int TamanoMedida(int medida);

// The figures of the clearance functions: per measure the closest points on the selected
// object (a) and on the other one (b) and the distance (volume units, 1000000 absent).
struct MedidasDistancias
{
    float a[CTD_MEDIDAS][20][3];
    float b[CTD_MEDIDAS][20][3];
    float d[CTD_MEDIDAS][20];
    MedidasDistancias();
};

// What decides which pairs warn.
struct EstadoDistancias
{
    bool implante_seleccionado = false;
    int indice_implante = -1;
    int ctd_implantes = 0;
    bool clip_seleccionado = false;
    int indice_clip = -1;
    int ctd_clips = 0;
    float escala_mm = 1.0f;          // volume units per mm
    float distancia_critica = 10.0f; // mm
};

// One pair nearer than the critical distance.
struct Advertencia
{
    int medida = 0;
    int indice = 0;     // the other object (0 for the nerve)
    float mm = 0.0f;
    float a[3] = {};
    float b[3] = {};
};

// The warnings, in drawing order: for the selected implant the other implants, the pins, the
// nerve and the sleeves; then for the selected pin the implants and the nerve.
std::vector<Advertencia> AdvertenciasDistancias(const EstadoDistancias& e, const MedidasDistancias& m);

// The console lines of the warnings, each an entry of `textos` formatted with the 1-based
// number and the distance in mm: 272 implants, 273 pins, 274 sleeves, then the nerve (463 with
// tamano_voxel_mm when the distance is below it, else 275), then 276 and 277 for the pin.
QStringList LineasConsolaDistancias(const std::vector<Advertencia>& advertencias, const QString* textos,
                                    int ctd_textos, float tamano_voxel_mm);

// printf-like substitution of "%d"/"%i" (an int) and "%f" with optional flags, width and
// precision (a double), taking `valores` in order; "%%" is one '%'. Numbers are written the C
// way whatever the locale. A conversion without a value, or any other, is kept as written.
QString FormatoTexto(const QString& plantilla, const std::vector<double>& valores);

// The implant-centred matrix: matriz · Scale(3) · Rotate(-inclinacion[1], b1) ·
// Rotate(-inclinacion[0], b2), b1 = normalise(1, n, 0) and b2 = normalise(1, m, 0), or (1, 0, 0)
// and (0, 1, 0) when m is 1000000.
QMatrix4x4 MatrizCentradaEnImplante(const QMatrix4x4& matriz, const float inclinacion[3], float m, float n);
