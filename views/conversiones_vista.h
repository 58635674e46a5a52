#pragma once

#include "projects/formatos_marcas.h"

// Conversions between voxel indices, the volume box, normalised box coordinates and the main
// view's world frame. Drawing, picking, the guide pipeline and the label all call these; no
// other code repeats them.
//
// Frames: a voxel (column, row, slice) of an n-voxel axis sits in the box at
// min + (index + 0.5) / n × (max - min), the centre of its texel as the views stretch the
// volume texture over the box (IndiceAFraccion; an axis of one voxel sits mid-box, the two end
// voxels half a voxel in from the box's faces). Every conversion between voxels and the box or
// the world goes through IndiceAFraccion and FraccionAIndice. The world frame is
// the main view's: a box point q goes to the world by
//     w = Translate(punto_a - centro_escena) · Rz(a2) · Ry(a1) · Rx(a0)
//         · Rz(r2) · Ry(r1) · Rz(r0) · Translate(centro_escena - punto_b) · q
// with a = `angulos` (degrees, converted with 3.14159 / 180) and r = `rotacion_volumen`
// (radians), rotations right-handed, evaluated in double with RotarVectorEje. The inverse
// undoes each step in reverse order, so world → voxel → world is exact up to float rounding.

// What a conversion reads from the view and the workspace.
struct MarcoVoxelMundo
{
    float caja_volumen[6] = {0, 0, 0, 1, 1, 1}; // x min, y min, z min, x max, y max, z max
    float centro_escena[3] = {};
    TransformacionAcople transformacion_acople;  // of the main view
    float rotacion_volumen[3] = {};              // radians
};

// Box fraction (0..1 inside the box) of index i on an n-voxel axis: (i + 0.5) / n; n below 1
// gives 0.5.
double IndiceAFraccion(double indice, int n);
// The inverse: the index with fraction of box fraction u, n × u - 0.5 (not rounded, not
// capped); n below 1 gives 0.
double FraccionAIndice(double u, int n);

// Box point of voxel (column, row, slice) of a columnas × filas × rodajas volume; the second
// form takes indices with fractions (a point between voxel centres).
void VoxelACaja(const float caja_volumen[6], const int voxel[3], int columnas, int filas,
                int rodajas, float out[3]);
void VoxelACaja(const float caja_volumen[6], const double voxel[3], int columnas, int filas,
                int rodajas, float out[3]);

// Box point → world point (the transform above). out may be q.
void CajaAMundo(const MarcoVoxelMundo& marco, const float q[3], float out[3]);

// World point → box point: the exact inverse of CajaAMundo. out may be p.
void MundoACaja(const MarcoVoxelMundo& marco, const float p[3], float out[3]);

// Box point → normalised coordinates (0..1 inside the box; outside points go beyond). An axis of
// no extent gives 0.
void NormalizarEnCaja(const float caja_volumen[6], const float q[3], float out[3]);

// World point of a voxel: VoxelACaja, then CajaAMundo.
void VoxelAMundo(const MarcoVoxelMundo& marco, const int voxel[3], int columnas, int filas,
                 int rodajas, float out[3]);

// Voxel (column, row, slice) of a world point: MundoACaja, NormalizarEnCaja, then each index
// = floor(n × u), the voxel whose texel holds the point (the nearest voxel centre), capped at
// n - 1, no lower bound: callers test the range. MundoAIndiceVoxel(VoxelAMundo(v)) == v.
void MundoAIndiceVoxel(const MarcoVoxelMundo& marco, const float p[3], int ijk[3], int columnas,
                       int filas, int rodajas);

// The same without rounding or capping: out = FraccionAIndice(normalised coordinate) on each
// axis (column, row, slice), so VoxelAMundo(v) comes back as v up to float error.
void MundoAVoxelContinuo(const MarcoVoxelMundo& marco, const float p[3], float out[3], int columnas,
                         int filas, int rodajas);

// The conversions of one frame and one volume: the six turns composed once into one matrix
// each way (the free functions above use it too). For loops over many points.
class ConversorMundoVoxel
{
public:
    ConversorMundoVoxel(const MarcoVoxelMundo& marco, int columnas, int filas, int rodajas);
    void CajaAMundo(const float q[3], float out[3]) const;
    void VoxelAMundo(const int voxel[3], float out[3]) const;
    void MundoACaja(const float p[3], float out[3]) const;
    void MundoAIndiceVoxel(const float p[3], int ijk[3]) const;
    void MundoAVoxelContinuo(const float p[3], float out[3]) const;
    const MarcoVoxelMundo& Marco() const { return marco_; }

    // FraccionAIndice of the normalised coordinate (column, row, slice) in double, unrounded
    // and uncapped.
    void MundoAVoxelDoble(const float p[3], double out[3]) const
    {
        for (int e = 0; e < 3; ++e)
            out[e] = a_voxel_[e][0] * p[0] + a_voxel_[e][1] * p[1] + a_voxel_[e][2] * p[2] + c_voxel_[e];
    }

private:
    MarcoVoxelMundo marco_;
    int n_[3];
    // Box to world: ida (q + antes_ida) + despues_ida; world to box likewise with vuelta.
    double ida_[3][3], vuelta_[3][3];
    double antes_ida_[3], despues_ida_[3], antes_vuelta_[3], despues_vuelta_[3];
    // World to index with fraction (column, row, slice): a_voxel p + c_voxel.
    double a_voxel_[3][3], c_voxel_[3];
};

// Voxel of normalised coordinates, the texel that holds the point: ijk[0] = min(int(columnas ×
// p.x), columnas - 1), likewise for rows with p.y and slices with p.z; int() truncates towards
// zero (so a point up to one voxel below the box gives 0), no lower bound. Inside the box it is
// MundoAIndiceVoxel's voxel. Values beyond the int range saturate; NaN gives -1.
void NormalizadoAIndiceVoxel(const float p[3], int ijk[3], int columnas, int filas, int rodajas);

// A world point into the frame of the registered model volume of the main view: d = p -
// punto_a, turned about z by -angulos[2], about y by -angulos[1], about x by -angulos[0]
// (degrees × 3.14159 / 180), plus punto_b. No centro_escena, no rotacion_volumen. Double inside.
void TransformarAVistaPrincipal(const TransformacionAcople& acople, float x, float y, float z,
                                float out[3]);
