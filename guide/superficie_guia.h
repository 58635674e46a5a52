#pragma once

// The guide's surface: an indexed triangle mesh in voxel units (x column, y row, z slice) of
// the guide volume, the frame the views draw and the STL writes (times the voxel size).
//
// Built from a guide volume (material where the byte is at or above the builder's threshold):
//   0. air within 1.5 voxels behind a drill channel's wall (a voxel or more from its ends) whose
//      neighbour towards the axis is material becomes material: the wall's snap (step 6) then
//      has solid behind it;
//   1. pieces under PIEZA_MINIMA_GUIA voxels joined through faces are dropped (the mesh does
//      not always join a voxel held by an edge or a corner alone); the pieces left are counted
//      26-connected;
//   2. the material's topology becomes a level set (half width 3, no closing, dilation or
//      smoothing) meshed at isovalue 0 by OpenVDB (guide/malla_openvdb.h);
//   3. each quad splits along its shorter diagonal; every polygon is turned over, so that an
//      outer shell faces out and a cavity's shell faces the cavity;
//   4. Taubin smoothing, PASADAS_TAUBIN passes of lambda 0.5 then mu -0.53 (when `suavizar`);
//   5. the volume of the voxels given back: each vertex moves along its normal by the mean, over
//      its neighbourhood, of its offset from the voxels' faces (away from the channels), so that
//      thin bars and walls keep their volume;
//   6. each drill channel: a vertex beside its axis (foot within the ends), R - 1 to R + 1
//      voxels from it, whose normal faces the axis (cosine over 0.7) goes onto the cylinder of
//      radius R;
//   7. the strict check (ChequearMalla in guide/chequeo_malla.h);
//   8. every vertex inside a drill channel, however deep: its foot within the channel's ends
//      and its distance from the axis more than 0.01 voxel short of the radius; within a voxel
//      of an end, only where that end opens onto air that is no other channel's (the rim of a
//      bore's mouth, not its floor or a sleeve's shoulder).
// After steps 5 and 6, an edge whose faces fold onto each other (a one-voxel spike or slot the
// smoothing left) has the corners of its triangles moved to their neighbours' mean, or failing
// that is turned to join the triangles' other corners.
// Steps 5 and 6 move a vertex only as far as keeps every triangle around it facing the way it
// did and folds no edge; step 6 and the folds' mending also cross no other triangle (a pocket
// behind a thin channel wall holds the wall short of its cylinder, and is counted among the
// vertices left short); the triangles the snap turned over are counted all the same. Inside a
// bore, a voxel or more from its ends, a vertex goes onto the cylinder whichever way it faces.
// When OpenVDB's mesh would pass `max_triangulos`, step 2 runs again with its adaptivity raised
// by 0.1 (up to 1.0) until it fits, before steps 3-7 run once; a mesh that still does not fit is
// refused whole, never cut.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

#include "guide/chequeo_malla.h"
#include "guide/malla_superficie.h"
#include "guide/progreso_guia.h"

constexpr int PIEZA_MINIMA_GUIA = 27;
constexpr int PASADAS_TAUBIN = 10;
constexpr float LAMBDA_TAUBIN = 0.5f;
constexpr float MU_TAUBIN = -0.53f;

struct EntradaSuperficieGuia
{
    const uint8_t* volumen = nullptr;   // slices x rows x columns, columns fastest
    int rodajas = 0, filas = 0, columnas = 0;
    int umbral = 127;                   // material where the byte is at or above it (1..255)
    std::vector<CanalGuia> canales;
    bool suavizar = true;               // the Taubin passes (off: OpenVDB's vertices)
    int max_triangulos = CTD_MAX_TRIANGULOS_GUIA;
};

struct ResultadoSuperficieGuia
{
    SuperficieGuia malla;
    ChequeoMalla chequeo;
    int piezas = 0;               // pieces kept
    std::vector<long long> voxeles_piezas;   // their voxels, in the order found
    std::vector<std::array<float, 3>> centros_piezas;   // their centres (x column, y row, z slice)
    int cavidades = 0;            // enclosed air regions
    std::vector<long long> voxeles_cavidades;   // their voxels, in the order found
    std::vector<std::array<float, 3>> centros_cavidades;   // their centres
    int motas = 0;                // pieces dropped
    long long voxeles_motas = 0;
    long long voxeles = 0;        // material voxels meshed
    double adaptividad = 0;       // the value that fit
    int canal_incompletos = 0;    // channel-wall vertices the snap left short of their cylinder
    float canal_faltante = 0;     // the farthest of them from its place, in voxels
    std::vector<float> canal_hondos;   // every vertex inside a channel (step 8): how deep, in voxels
    int canal_mas_hondo = -1;     // the channel of the deepest, -1 when none
    int triangulos_sin_cabida = 0; // the triangles of a surface over the capacity
    QByteArray log;               // lines for the log
};

// Capacidad: even at the largest adaptivity the surface has more than `max_triangulos`
// triangles (their number in the result's `triangulos_sin_cabida`).
enum class FalloSuperficieGuia { Ninguno, SinMaterial, SinMemoria, Capacidad };

// The whole pipeline. Progress values 40..99 when `progreso` is given.
FalloSuperficieGuia ConstruirSuperficieGuia(const EntradaSuperficieGuia& e, ResultadoSuperficieGuia& r,
                                            ProgresoGuia* progreso = nullptr);

// The channel whose axis (the segment from a to b) passes nearest to p (x column, y row, z slice);
// -1 when there is none.
int CanalMasCercano(const std::vector<CanalGuia>& canales, const std::array<float, 3>& p);
