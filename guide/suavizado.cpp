#include "guide/suavizado.h"

#include <cmath>

namespace {

constexpr int RADIO = 2;
constexpr int LADO = 2 * RADIO + 1;

// Distance of each offset of the 5x5x5 neighbourhood (dz, dy, dx from -2 to 2, dx fastest),
// in double precision rounded to float.
struct Distancias {
    float d[LADO * LADO * LADO];
    Distancias()
    {
        int i = 0;
        for (int dz = -RADIO; dz <= RADIO; ++dz)
            for (int dy = -RADIO; dy <= RADIO; ++dy)
                for (int dx = -RADIO; dx <= RADIO; ++dx)
                    d[i++] = static_cast<float>(std::sqrt(double(dx * dx + dy * dy + dz * dz)));
    }
};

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

void Vaciar(NodoSuavizado* tabla, int desde, int hasta)
{
    for (int i = desde; i < hasta; ++i)
        VaciarNodoSuavizado(&tabla[i]);
}

}  // namespace

void VaciarNodoSuavizado(NodoSuavizado* nodo)
{
    for (int e = 0; e < 3; ++e) {
        nodo->voxel[e] = -1;
        nodo->suavizado[e] = 0.0f;
    }
}

bool VoxelAnterior(const int16_t a[3], const int16_t b[3])
{
    return Comparar(a, b[0], b[1], b[2]) < 0;
}

bool BuscarNodoSuavizado(const NodoSuavizado* tabla, int ctd, int rodaja, int fila, int columna, int* pos)
{
    if (!tabla || ctd < 0)
        ctd = 0;
    int lo = 0, hi = ctd;  // the answer lies in [lo, hi]
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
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

ResultadoSuavizado ArmarTablaSuavizado(const uint8_t* volumen, int rodajas, int filas, int columnas,
                                       NodoSuavizado* tabla, int capacidad, int* ctd, QByteArray* aviso)
{
    *ctd = 0;
    if (!tabla || capacidad < 0)
        capacidad = 0;
    Vaciar(tabla, 0, capacidad);
    if (rodajas > LADO_MAXIMO_SUAVIZADO || filas > LADO_MAXIMO_SUAVIZADO || columnas > LADO_MAXIMO_SUAVIZADO) {
        if (aviso)
            *aviso = "tabla_suavizado: volumen de " + QByteArray::number(columnas) + " x " +
                     QByteArray::number(filas) + " x " + QByteArray::number(rodajas) +
                     " voxeles, lado mayor que " + QByteArray::number(LADO_MAXIMO_SUAVIZADO);
        return ResultadoSuavizado::LadoExcesivo;
    }
    if (!volumen)
        return ResultadoSuavizado::Armada;

    static const Distancias distancias;
    const long long plano = static_cast<long long>(filas) * columnas;
    // Offsets of the neighbourhood in the flat volume, in the order of `distancias`.
    long long desplazamiento[LADO * LADO * LADO];
    {
        int i = 0;
        for (int dz = -RADIO; dz <= RADIO; ++dz)
            for (int dy = -RADIO; dy <= RADIO; ++dy)
                for (int dx = -RADIO; dx <= RADIO; ++dx)
                    desplazamiento[i++] = dz * plano + static_cast<long long>(dy) * columnas + dx;
    }

    int n = 0;
    for (int s = RADIO; s <= rodajas - 1 - RADIO; ++s) {
        for (int r = RADIO; r <= filas - 1 - RADIO; ++r) {
            for (int c = RADIO; c <= columnas - 1 - RADIO; ++c) {
                const long long centro = s * plano + static_cast<long long>(r) * columnas + c;
                if (!volumen[centro])
                    continue;
                if (n >= capacidad) {
                    Vaciar(tabla, 0, n);
                    if (aviso)
                        *aviso = "tabla_suavizado: mas voxeles de superficie que los " +
                                 QByteArray::number(capacidad) + " previstos";
                    return ResultadoSuavizado::SinLugar;
                }
                float dmax = 0.0f;
                for (int i = 0; i < LADO * LADO * LADO; ++i)
                    if (volumen[centro + desplazamiento[i]] && distancias.d[i] > dmax)
                        dmax = distancias.d[i];
                float suma = 0.0f, az = 0.0f, ay = 0.0f, ax = 0.0f;
                int i = 0;
                for (int dz = -RADIO; dz <= RADIO; ++dz)
                    for (int dy = -RADIO; dy <= RADIO; ++dy)
                        for (int dx = -RADIO; dx <= RADIO; ++dx, ++i) {
                            if (!volumen[centro + desplazamiento[i]])
                                continue;
                            const float w = dmax - distancias.d[i];
                            suma += w;
                            az += w * dz;
                            ay += w * dy;
                            ax += w * dx;
                        }
                NodoSuavizado& nodo = tabla[n++];
                nodo.voxel[0] = int16_t(s);
                nodo.voxel[1] = int16_t(r);
                nodo.voxel[2] = int16_t(c);
                // A voxel alone in its neighbourhood has no centre to move to.
                nodo.suavizado[0] = suma > 0.0f ? s + 0.97f * az / suma : float(s);
                nodo.suavizado[1] = suma > 0.0f ? r + 0.97f * ay / suma : float(r);
                nodo.suavizado[2] = suma > 0.0f ? c + 0.97f * ax / suma : float(c);
            }
        }
    }
    // Visiting in (slice, row, column) order appends every node in key order.
    *ctd = n;
    return ResultadoSuavizado::Armada;
}
