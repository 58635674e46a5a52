/*
 * Finds a voxel's node in the sorted smoothing table and gives the point to draw for it. Comparar
 * defines the single order used by both VoxelAnterior and the search, so a table sorted with the
 * former can be searched by the latter.
 */
#include "guide/suavizado.h"

namespace {

int Comparar(const int16_t a[3], int rodaja, int fila, int columna)
{
    if (a[0] != rodaja)
        return a[0] < rodaja ? -1 : 1;
    if (a[1] != fila)
        return a[1] < fila ? -1 : 1;
    if (a[2] != columna)
        return a[2] < columna ? -1 : 1;
    return 0;
}

}  // namespace

bool VoxelAnterior(const int16_t a[3], const int16_t b[3])
{
    return Comparar(a, b[0], b[1], b[2]) < 0;
}

bool BuscarNodoSuavizado(const NodoSuavizado* tabla, int ctd, int rodaja, int fila, int columna, int* pos)
{
    // A null table counts as empty: the loop is skipped and `pos` becomes 0.
    if (!tabla || ctd < 0)
        ctd = 0;
    int lo = 0, hi = ctd;  // the answer lies in [lo, hi]
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // An equal node moves `hi`, so among duplicates the search ends at the first.
        if (Comparar(tabla[mid].voxel, rodaja, fila, columna) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    *pos = lo;
    return lo < ctd && Comparar(tabla[lo].voxel, rodaja, fila, columna) == 0;
}

bool PuntoVerticeSuavizado(const NodoSuavizado* tabla, int ctd, int rodaja, int fila, int columna,
                           float xyz[3])
{
    int pos = 0;
    if (tabla && BuscarNodoSuavizado(tabla, ctd, rodaja, fila, columna, &pos)) {
        const NodoSuavizado& n = tabla[pos];
        // Reverses the stored order: (5, 6, 7) comes out as x 7, y 6, z 5.
        xyz[0] = n.suavizado[2];
        xyz[1] = n.suavizado[1];
        xyz[2] = n.suavizado[0];
        return true;
    }
    xyz[0] = float(columna);
    xyz[1] = float(fila);
    xyz[2] = float(rodaja);
    return false;
}
