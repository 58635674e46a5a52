/*
 * Supplies small rules a frame needs: overlay colours, box edges as point pairs, a running byte
 * hash, the opacity factor for a slab spacing and the reduced size of a moving view. The functions
 * share no state and don't call each other, so each result depends on its arguments alone.
 */
#include "views/marco_dibujo.h"

#include <cmath>

void ColorMarcasGuia(int estado_marcas_guia, float color[4])
{
    const bool magenta = estado_marcas_guia == 2;
    color[0] = 1.0f;
    color[1] = magenta ? 0.0f : 1.0f;
    color[2] = magenta ? 1.0f : 0.0f;
    color[3] = 1.0f;
}

void AristasCaja(const float caja[6], float puntos[24][3])
{
    const float x[2] = {caja[0], caja[3]}, y[2] = {caja[1], caja[4]}, z[2] = {caja[2], caja[5]};
    // Corners of a loop in order.
    const int esquina[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int n = 0;
    auto punto = [&](int i, int j, int k) {
        puntos[n][0] = x[i];
        puntos[n][1] = y[j];
        puntos[n][2] = z[k];
        ++n;
    };
    // Each edge is written as its own pair of points, so corners repeat; the % 4 joins corner 3
    // back to corner 0 and closes the loop.
    for (int k = 0; k < 2; ++k)
        for (int e = 0; e < 4; ++e) {
            punto(esquina[e][0], esquina[e][1], k);
            punto(esquina[(e + 1) % 4][0], esquina[(e + 1) % 4][1], k);
        }
    for (int e = 0; e < 4; ++e) {
        punto(esquina[e][0], esquina[e][1], 0);
        punto(esquina[e][0], esquina[e][1], 1);
    }
}

uint64_t Huella(const void* datos, std::size_t n, uint64_t semilla)
{
    const unsigned char* b = static_cast<const unsigned char*>(datos);
    uint64_t h = semilla;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    return h;
}

float CorreccionOpacidad(int tipo_vista, float paso_cortes, float semilargo, int n_mayor)
{
    float distancia = paso_cortes;
    if (tipo_vista == 8)
        return 1.0f;
    if (tipo_vista == 5)
        distancia = 0.04f * semilargo;
    else if (tipo_vista == 7)
        distancia = 0.02f * semilargo;
    // One voxel spans 2 / n_mayor view units: a distance of 0.02 with 200 voxels gives 2.
    const float c = distancia * float(n_mayor) * 0.5f;
    return std::isfinite(c) && c > 0.0f ? c : 1.0f;
}

int FactorReduccion(int tipo_vista, float paso_cortes, float paso_cortes_fino, int reduccion)
{
    return tipo_vista == 4 && reduccion > 1 && paso_cortes != paso_cortes_fino ? reduccion : 1;
}

void TamanoReducido(int ancho, int alto, int factor, int* ancho_reducido, int* alto_reducido)
{
    // A factor below 1 counts as 1, which also rules out dividing by zero; 801 pixels at factor 2
    // give 401.
    const int f = factor > 1 ? factor : 1;
    *ancho_reducido = ancho > 0 ? (ancho + f - 1) / f : 1;
    *alto_reducido = alto > 0 ? (alto + f - 1) / f : 1;
}
