#pragma once

#include <QMatrix4x4>

#include "projects/formatos_marcas.h"

// The matrices a view draws with, as plain functions of its zoom, turns and pan: the per-kind
// `matriz`, the upright overlay matrix of the area-of-interest views, the coupling transform
// that places the model volume and the guide surface in the main view, the frame of the guide
// label and the zoom rule of setEscala. Products are written as applied to vertices right to
// left; angles are in degrees unless said otherwise. The viewport size per kind is
// TamanoVistaPorTipo (tools/arco_seccion.h).

// What the per-kind matrices read from the view.
struct ParametrosMatriz
{
    int escala = 120;        // zoom; e = escala / 120
    int rotacion_x = 0;      // degrees
    int rotacion_y = 0;
    int rotacion_z = 0;
    float centro_pan[2] = {};
    float unidad_x = 1.0f;   // kind 5: view units one panoramic x unit spans (the arch's half-length)
};

// `matriz` of a view kind, with e = escala / 120, (cx, cy) = centro_pan, R = Rx(rotacion_x) ·
// Ry(rotacion_y) · Rz(rotacion_z):
//   1, 2, 3: Ortho(-1, 1, -1, 1, -1, 10) · Scale(e) · Ry(180) · K · R, K = identity (1),
//            Rx(90) · Rz(90) (2), Rx(90) (3)
//   5, 6:    Ortho(cx - 1, cx + 1, cy - 1, cy + 1, 0, 10) · Translate(0, 0, -4) · R · Scale(e),
//            kind 5 then · Scale(unidad_x, 1, 1): the panoramic's x runs over the arch's length
//            scaled to [-1, 1], its y over heights in view units, so one millimetre spans the
//            same both ways
//   7:       Ortho(-1, 1, -1, 1, -1, 1) · R · Scale(e)
//   8:       Ortho(cx - 1, cx + 1, cy - 1, cy + 1, -1, 1) · R · Scale(e)
// Kinds 4, 10, 11 (and any other) keep their matrix: `actual` is returned.
// Every matrix maps the view frame's square [-1, 1]²; the view draws with MatrizAspecto ·
// matriz, so its shorter side spans that square and the longer one shows more.
QMatrix4x4 MatrizPorTipo(int tipo, const ParametrosMatriz& p, const QMatrix4x4& actual);

// Scale(1 / sx, 1 / sy, 1), (sx, sy) the view frame's half-spans of an ancho x alto view
// (SemiejesVista, tools/coordenadas_raton.h): one scale for both screen axes, the picture
// centred, the spare band clear in the background colour.
QMatrix4x4 MatrizAspecto(float ancho, float alto);

// Matrix of the overlays of an area-of-interest view (kinds 1, 2, 3), which stay upright while
// the volume turns: matriz · Rz(-rotacion_z) · Ry(-rotacion_y) · Rx(-rotacion_x) · L, L = Ry(-180)
// for kind 1, identity for kind 2, Rz(180) for kind 3. Other kinds get `matriz` back.
QMatrix4x4 MatrizOverlayArea(int tipo, const ParametrosMatriz& p, const QMatrix4x4& matriz);

// Coupling transform T of the main view (drawn as matriz · T): Translate(punto_a -
// centro_escena) · Rz(angulos[2]) · Ry(angulos[1]) · Rx(angulos[0]) · Rz(r2) · Ry(r1) · Rz(r0)
// · Translate(centro_escena - punto_b), r = rotacion_volumen × 180 / 3.14159. It takes a box
// point where VoxelAMundo takes it (views/conversiones_vista.h).
QMatrix4x4 MatrizAcople(const TransformacionAcople& acople, const float centro_escena[3],
                        const float rotacion_volumen[3]);

// The complement's box against the patient's, axis by axis (x columns, y rows, z slices): its
// counts over the patient's, both volumes at the project's voxel size; 1 on an axis where a
// count is not known. Its texture is drawn over the patient's box, so this scale puts it back
// at its own size.
void EscalaComplemento(const int cuenta_paciente[3], const int cuenta_complemento[3], float escala[3]);

// Translate(pivote) · Scale(escala) · Translate(-pivote): the complement at its own size about
// the point the coupling transform pins (punto_b - centro_escena), drawn as matriz · T · this.
QMatrix4x4 MatrizEscalaComplemento(const float escala[3], const float pivote[3]);

// The complement's own box, the one its voxels (and the guide's) lie in: the patient's box
// `caja` scaled by `escala` about the pinned box point punto_b, as MatrizEscalaComplemento
// scales the drawn texture. `out` may be `caja`.
void CajaComplemento(const float caja[6], const float escala[3], const float punto_b[3], float out[6]);

// Frame of the guide label from the three points P0, P1, P2 of `plano_rotulo`: origin P2, axes
// (P1 - P0)/|P1 - P0| and (P2 - P0)/|P2 - P0|, written to marco_rotulo[0..2]. False, with
// marco_rotulo untouched, when a point coincides with P0 or the three are collinear: such
// points frame no digits.
bool MarcoRotulo(const float plano_rotulo[3][3], float marco_rotulo[3][3]);

// One zoom step of setEscala.
struct CambioEscala
{
    int escala = 0;               // the new `escala`
    float factor_escala = 0.0f;   // the new `factor_escala` = valor / 120
    bool escalar_matrices = false; // kinds 4, 10, 11: scale modelo_3d and matriz by f
    float f = 1.0f;               // (valor / 120) / previous factor_escala
};

// The zoom rule: false (nothing to do) when valor <= 0 or valor == escala. Otherwise the new
// escala and factor_escala; for kinds 4, 10 and 11 with a positive factor_escala the factor f
// by which AplicarCambioEscala scales their matrices uniformly (f, f, f), so the aspect the
// coupling views set at load is kept however often they zoom.
bool PasoEscala(int tipo, int escala, float factor_escala, int valor, CambioEscala* cambio);

// Scales modelo_3d and matriz by (f, f, f) on the right when the step asks for it.
void AplicarCambioEscala(const CambioEscala& cambio, QMatrix4x4* modelo_3d, QMatrix4x4* matriz);

// Projection and model matrices of the 3D-type views (kinds 4, 10, 11) at project load:
// projection = Ortho(cx - 2, cx + 2, cy - 2, cy + 2, -4, 4), (cx, cy) = centro_pan; model =
// the framing turn by -angulos_imagenes (x, then about y by [2], about z by [1]) and the fixed
// view turn (-66 about x, -17 about z), scaled by s = escala / 120 — for the coupling views the
// -66 turn comes first.
struct Matrices3D
{
    QMatrix4x4 proyeccion;
    QMatrix4x4 modelo;
    float factor_escala = 1.0f;
};
Matrices3D MatricesVista3D(int tipo, const float centro_pan[2], const float angulos_imagenes[3], int escala);
