#pragma once

#include <QMatrix4x4>
#include <QString>

#include "tools/arco_seccion.h"
#include "tools/registros.h"

// Navigation of the views without widgets: the trackball and pan steps of the mouse moves,
// the wheel steps and the zoom slots a wheel turn presses, the implant and pin drags of the
// cross-section and tangential views, the arrow-key moves and turns of a placed object, the
// key table and the display steps the keys make. Arch coordinates as in tools/arco_seccion.h;
// slopes use 1e6 for a vertical line.

// --- Mouse moves ---


// Trackball step of a 3D view at view coordinates (vx, vy) for a pixel step (dx, dy): the
// motion vector c = (dy (1 - |a|), dx (1 - |b|), (dy a + dx b) / 2), a = tanh(2.5 vx),
// b = tanh(2.5 vy), made unit; the three turns in degrees are f c[0] about x, f c[1] about y,
// -f c[2] about z, with f = 3, or 0.5 with Control. False, with `grados` zeroed, when the
// vector is zero (no motion): no turn is made then.
bool PasoTrackball(float vx, float vy, int dx, int dy, bool control, float grados[3]);

// Applies a trackball step: with M^-1 the inverse of `modelo` before the step, the three
// turns about M^-1 x, M^-1 y and M^-1 z (screen axes) in that order, each applied on the
// right of `modelo` and of `matriz`; `eje` ends as the last axis used. False when the step
// makes no turn (nothing changes).
bool GirarTrackball(float vx, float vy, int dx, int dy, bool control, QMatrix4x4* modelo, QMatrix4x4* matriz,
                    float eje[3]);

// Pan step for a pixel step (dx, dy) in a view of (ancho, alto) pixels, both axes at one scale
// as the views draw: with s the shorter side, centro_pan[0] -= factor dx / s, centro_pan[1] +=
// factor dy / s (factor 4 in the 3D views, 2 in the cross-section view), so the picture
// follows the mouse. Nothing for an empty size.
void PasoPan(float centro_pan[2], int dx, int dy, float ancho, float alto, float factor);

// Implant drag in the tangential view to the tangential point p (view units through
// PuntoNormalSeccionAVolumen): the object keeps its offset from the line of slope m through
// the current arch point, measured along the normal slope n, and takes p's height.
void ArrastreTangencial(const float punto_arco[2], float m, float n, const float p[3], float posicion[3]);

// --- Wheel ---

// Whole steps of a wheel angle delta (1/8 degree units): delta / 15, halves away from zero.
int PasosRueda(int delta);

// `paso_reloj` of a wheel turn without the right button: steps, / 5 (toward zero) with
// Control, then x 25 with Shift.
int PasoRelojRueda(int pasos, bool control, bool shift);

// The zoom slot family a right-button wheel turn presses in a view, by `posicion_vista`
// (the bar position of the main, panoramic, axial, tangential and cross-section views).
enum class FamiliaLupa { Ninguna, P0, P2, P4, Acople };
FamiliaLupa FamiliaLupaRueda(int tipo_vista, const int posicion_vista[5]);

// Zoom of a coupling view by one wheel step: x 1.1 (acercar) or / 1.1, clamped to [10, 720],
// truncated.
int EscalaAcopleRueda(int escala, bool acercar);

// --- Keys ---

enum class AccionTecla {
    Ninguna,
    FinoMenos, FinoMas, GruesoMenos, GruesoMas,
    SeparacionBaja, SeparacionSube,
    ModoSemiTexturas,
    BorrarMarcaPaciente, BorrarMarcaElemento,
    VarianteImplantes,
    Luz,
    MenuVisibilidad,
    Consola,
    SuavizarGuia,
    MallaAlambre,
    OverlayMas, OverlayMenos,
    Flechas,
};

// What key `tecla` (a Qt key code; Shift and Control are not looked up here) does in a view
// of kind `tipo_vista` with the view's modifier flags. Backspace is the coupling mark removal
// of the patient (10) or element (11) view; the caller checks the marking mode and count.
// With Shift, '!' counts as '1', '@' or '"' as '2' and '>' or ':' as '.' (the shifted
// symbols of those keys on common layouts).
AccionTecla AccionDeTecla(int tecla, bool shift, bool control, int tipo_vista);

// Slab spacing after a key step of +-0.001; never below 0.001 (a zero spacing would make the
// slab stack endless).
constexpr float PASO_CORTES_MINIMO = 0.001f;
float PasoCortesTecla(float paso, bool subir);

// Overlay intensity after a key step of +-0.05, within [0, 1].
float IntensidadOverlayTecla(float intensidad, bool subir);

// Light angle after a key step (-0.1, +0.1 with Shift) and the light position (10 cos, 10 sin).
float AnguloLuzTecla(float angulo, bool shift, float posicion_luz[2]);

// Normalised height of the separation plane at `limite` in a box (x min, y min, z min, x max,
// y max, z max); `actual` when the box has no height.
float SeparacionNormalizada(float limite, const float caja[6], float actual);

// --- Arrow keys on a placed object ---

// The frame in which the arrows move the object: the cross-section view's (section), the
// tangential view's, and in the main view the highlighted plane's (section first); none
// elsewhere.
enum class MarcoFlechas { Ninguno, Seccion, Tangencial };
MarcoFlechas MarcoDeFlechas(int tipo_vista, bool resaltar_seccion, bool resaltar_tangencial);

// The fields of an implant or pin record the arrows change.
struct ObjetoFlechas {
    float* posicion = nullptr;
    float* eje = nullptr;
    float* inclinacion = nullptr;
    float longitud = 0.0f;          // mm
};
ObjetoFlechas ObjetoDe(RegistroImplante& r);
ObjetoFlechas ObjetoDe(RegistroClip& r);

// Step of an arrow move and of the height keys, in normalised units.
constexpr float PASO_FLECHA = 0.005f;

// Section frame, Left (-1) or Right (+1): moves the object by PASO_FLECHA along the
// cross-section line as drawn (DireccionSeccion), so that an object in the section's plane
// stays in it; Right goes towards growing x (growing y on a line along y).
void MoverEnSeccion(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float posicion[3], int sentido);

// Tangential frame, Left (-1) or Right (+1): moves the current arch point and the object
// together along the arch by PASO_FLECHA. Past the current segment's end the point passes to
// the neighbouring segment (0.0001 beyond the common point) and the object's offset from it
// turns with the arch direction; at the first or last segment nothing moves. Recomputes the
// section line when something moved. False when nothing moved (also without a section or
// with fewer than 2 arch points).
bool MoverAlArco(const DatosPoligonal& arco, DatosLineaSeccion& seccion, float posicion[3], int sentido);

// Shift with Left (-1) or Right (+1): turns the object by 1.5 degrees (3.14159 / 120 rad)
// about its grabbed end (A: `agarre_a`, B: `agarre_b`; both: A first), in the section frame
// about the arch direction (inclinacion[0]) and in the tangential frame about the section
// direction (inclinacion[1]). The axis is made a unit vector first. False when no turn was
// made (no grab, no frame, a zero axis).
bool GirarObjeto(ObjetoFlechas o, MarcoFlechas marco, float pendiente, float pendiente_normal, bool agarre_a,
                 bool agarre_b, float escala_mm, int sentido);

// --- Menus ---

// `texto` with its first "%d" replaced by n in decimal.
QString ReemplazarNumero(const QString& texto, int n);

// Entry of the implant visibility menu for implant number n (1-based): "#n  <ocultar or
// mostrar>  (<diameter>x<length> <brand> <sleeve word> <S|M|L| > <line>)" from the catalogue
// row; an empty description for a row outside the catalogue.
QString EntradaVisibilidad(int n, bool visible, int fila_catalogo, const FilaTablaImplantes tabla[CTD_FILAS_IMPLANTES],
                           const QString& ocultar, const QString& mostrar, const QString& buje);
