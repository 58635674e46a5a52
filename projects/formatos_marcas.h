#pragma once

#include <QByteArray>

// Step flags, guide boundary marks, coupling marks and coupling transforms: records and the
// text of their project files. Readers work as those of the planning files: text mode, no
// count trusted, false with one line for the log in `aviso` when the file breaks a bound.

constexpr int CTD_PASOS = 13;
constexpr int LIMITE_MARCAS_GUIA = 64;
constexpr int LIMITE_MARCAS_ACOPLE = 6;

// Voxel indices in these records name a voxel of their volume, drawn at its texel centre
// ((index + 0.5) / n of the box); positions are points of a view's frame. Both are read as
// stored: positions draw the marks where they were drawn, whichever voxel mapping wrote them.
// Indices written under the former index / (n - 1) mapping come back within half a voxel of
// where that mapping put them (the registration refines radiopaque marks onto their bead).

// One set of coupling marks: voxel indices (column, row, slice) and positions in the box of
// the coupling view.
struct MarcasAcople
{
    int voxeles[LIMITE_MARCAS_ACOPLE][3] = {};
    float posiciones[LIMITE_MARCAS_ACOPLE][3] = {};
    int ctd_marcas = 0;
};

// A coupling transform: the point on the patient, the pivot on the prosthesis and the angles
// (degrees) about x, y and z. In "trt.txt" the points are box points of the main view (the
// complement is drawn by them as stored), in "trt_1.txt" voxel indices of the fit.
struct TransformacionAcople
{
    float punto_a[3] = {};
    float punto_b[3] = {};
    float angulos[3] = {};
};

// "BH.txt": the 13 step flags and the coupling mode (0..2).
struct ArchivoBH
{
    bool pasos[CTD_PASOS] = {};
    int modo_acople = 0;
};
QByteArray EscribirBH(const ArchivoBH& bh);
// Flags read are set (non-zero is true); without a fourteenth value the mode is 0; a mode
// outside 0..2 becomes 0.
bool LeerBH(const QByteArray& texto, ArchivoBH* bh, QByteArray* aviso);

// "marcas_gq.txt": the guide boundary. The guide's contour runs through the voxels, the view
// draws the marks at the positions (main view's world frame).
struct ArchivoMarcasGuia
{
    int estado = 0; // 0 none, 1 being placed, 2 closed
    int ctd = 0;
    int voxeles[LIMITE_MARCAS_GUIA][3] = {};
    float posiciones[LIMITE_MARCAS_GUIA][3] = {};
};
QByteArray EscribirMarcasGuia(const ArchivoMarcasGuia& m);
bool LeerMarcasGuia(const QByteArray& texto, ArchivoMarcasGuia* m, QByteArray* aviso);

// The coupling-mark files ("marcas_tm.txt", "marcas_tp.txt", "marcas_acople_tm.txt",
// "marcas_acople_tp.txt"). `archivo` names the file in the log line.
QByteArray EscribirMarcasAcople(const MarcasAcople& m);
bool LeerMarcasAcople(const QByteArray& texto, const char* archivo, MarcasAcople* m, QByteArray* aviso);

// "trt.txt" and "trt_1.txt": the transform and the volume rotation (radians).
QByteArray EscribirTransformacion(const TransformacionAcople& t, const float rotacion_volumen[3]);
// Both lines or nothing: on false neither `t` nor `rotacion_volumen` has changed.
bool LeerTransformacion(const QByteArray& texto, const char* archivo, TransformacionAcople* t,
                        float rotacion_volumen[3], QByteArray* aviso);
