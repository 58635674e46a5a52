#pragma once

// The one door to OpenVDB (its headers compile slowly and stay in malla_openvdb.cpp).

#include <array>
#include <cstdint>
#include <vector>

// Meshes the material voxels of a 0/1 mask (slices x rows x columns, columns fastest): their
// topology becomes a narrow-band level set of half width 3 with no closing, dilation or
// smoothing, which is meshed at isovalue 0 with the given adaptivity (0..1). Points come in
// voxel units (x column, y row, z slice), each polygon wound as OpenVDB gives it (inward).
// False when OpenVDB threw (out of memory).
bool MallarMascaraOpenVDB(const uint8_t* mascara, int rodajas, int filas, int columnas, double adaptividad,
                          std::vector<std::array<float, 3>>& puntos, std::vector<std::array<int32_t, 3>>& triangulos,
                          std::vector<std::array<int32_t, 4>>& cuadros);
