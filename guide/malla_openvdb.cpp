/*
 * Turns a dense byte mask into a polygon mesh through OpenVDB: nonzero bytes become active voxels
 * of a sparse mask grid, that grid becomes a level set, and the level set is meshed and copied
 * into plain arrays. The output vectors are emptied on entry and again in both catch blocks, so a
 * false return leaves no partial mesh behind.
 */
#include "guide/malla_openvdb.h"

#include <mutex>
#include <new>

#include <openvdb/openvdb.h>
#include <openvdb/tools/TopologyToLevelSet.h>
#include <openvdb/tools/VolumeToMesh.h>

bool MallarMascaraOpenVDB(const uint8_t* mascara, int rodajas, int filas, int columnas, double adaptividad,
                          std::vector<std::array<float, 3>>& puntos, std::vector<std::array<int32_t, 3>>& triangulos,
                          std::vector<std::array<int32_t, 4>>& cuadros)
{
    puntos.clear();
    triangulos.clear();
    cuadros.clear();
    // OpenVDB must be initialised before its grids are used; call_once makes simultaneous first
    // calls wait for a single initialisation.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { openvdb::initialize(); });
    try {
        // The grid keeps its default identity transform, so the mesher's world coordinates equal
        // voxel indices.
        openvdb::MaskGrid mascara_vdb;
        auto acceso = mascara_vdb.getAccessor();
        // Widened before multiplying: 600 slices of 2000 x 2000 are 2.4e9 bytes, more than an int
        // can count.
        const std::size_t plano = std::size_t(filas) * std::size_t(columnas);
        for (int k = 0; k < rodajas; ++k)
            for (int j = 0; j < filas; ++j) {
                const uint8_t* fila = mascara + std::size_t(k) * plano + std::size_t(j) * std::size_t(columnas);
                for (int i = 0; i < columnas; ++i)
                    if (fila[i])
                        acceso.setValueOn(openvdb::Coord(i, j, k));
            }
        const openvdb::FloatGrid::Ptr nivel = openvdb::tools::topologyToLevelSet(mascara_vdb, 3, 0, 0, 0);
        std::vector<openvdb::Vec3s> p;
        std::vector<openvdb::Vec3I> t;
        std::vector<openvdb::Vec4I> q;
        // Triangles and quads come in separate lists that index the same points, so a caller needs
        // both for the whole surface.
        openvdb::tools::volumeToMesh(*nivel, p, t, q, 0.0, adaptividad);
        puntos.resize(p.size());
        for (std::size_t n = 0; n < p.size(); ++n)
            puntos[n] = {p[n].x(), p[n].y(), p[n].z()};
        triangulos.resize(t.size());
        for (std::size_t n = 0; n < t.size(); ++n)
            triangulos[n] = {int32_t(t[n].x()), int32_t(t[n].y()), int32_t(t[n].z())};
        cuadros.resize(q.size());
        for (std::size_t n = 0; n < q.size(); ++n)
            cuadros[n] = {int32_t(q[n][0]), int32_t(q[n][1]), int32_t(q[n][2]), int32_t(q[n][3])};
    } catch (const std::bad_alloc&) {
        puntos.clear();
        triangulos.clear();
        cuadros.clear();
        return false;
    } catch (const openvdb::Exception&) {
        puntos.clear();
        triangulos.clear();
        cuadros.clear();
        return false;
    }
    return true;
}
