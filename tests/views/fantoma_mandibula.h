#pragma once

// The benchmarks' jaw phantom and a workspace with it open: air around an elliptic head of soft
// tissue, a horseshoe bone arch through the lower half of the slices and a row of tooth-like
// blobs standing on it. 450 columns x 400 rows x 250 slices = 45,000,000 voxels by default.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "espacio_proyecto.h"
#include "shell/mainwindow.h"
#include "shell/window.h"

inline VolumenPrueba VolumenMandibula(int columnas = 450, int filas = 400, int rodajas = 250)
{
    VolumenPrueba v;
    v.columnas = columnas;
    v.filas = filas;
    v.rodajas = rodajas;
    v.generador = [columnas, filas, rodajas](uint8_t* voxeles) {
        const float cx = 0.5f * columnas, cy = 0.5f * filas;
        // Arch: y = y0 + a (x - cx)^2 over |x - cx| <= semiancho, as thick as `grosor` rows.
        const float semiancho = 0.38f * columnas, y0 = 0.25f * filas, y1 = 0.8f * filas;
        const float a = (y1 - y0) / (semiancho * semiancho);
        const float grosor = 0.03f * columnas;
        const int hueso_z0 = int(0.25f * rodajas), hueso_z1 = int(0.65f * rodajas);
        // Teeth: 14 ellipsoids along the arch, on top of the bone.
        struct Diente { float x, y; };
        std::vector<Diente> dientes;
        for (int i = 0; i < 14; ++i) {
            const float x = cx - 0.9f * semiancho + 1.8f * semiancho * float(i) / 13.0f;
            dientes.push_back({x, y0 + a * (x - cx) * (x - cx)});
        }
        const float radio = 0.025f * columnas, radio_z = 0.1f * rodajas, diente_z = float(hueso_z1);
        // Per column and row: 0 air, 1 soft tissue, 2 bone arch; the nearest tooth's squared
        // distance over its radius squared.
        std::vector<uint8_t> clase(size_t(columnas) * filas);
        std::vector<float> d_diente(size_t(columnas) * filas);
        for (int y = 0; y < filas; ++y)
            for (int x = 0; x < columnas; ++x) {
                const float ex = (x - cx) / (0.47f * columnas), ey = (y - cy) / (0.47f * filas);
                uint8_t c = ex * ex + ey * ey <= 1.0f ? 1 : 0;
                const float dx = x - cx;
                if (c && std::fabs(dx) <= semiancho) {
                    const float pendiente = 2.0f * a * dx;
                    const float distancia = std::fabs(y - (y0 + a * dx * dx)) / std::sqrt(1.0f + pendiente * pendiente);
                    if (distancia <= grosor)
                        c = 2;
                }
                float mejor = 1e9f;
                for (const Diente& d : dientes)
                    mejor = std::min(mejor, ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y)) / (radio * radio));
                clase[size_t(y) * columnas + x] = c;
                d_diente[size_t(y) * columnas + x] = mejor;
            }
        const int cabeza_z0 = int(0.05f * rodajas), cabeza_z1 = int(0.95f * rodajas);
        for (int z = 0; z < rodajas; ++z) {
            const float tz = (z - diente_z) / radio_z;
            for (int y = 0; y < filas; ++y) {
                uint8_t* fila = voxeles + (size_t(z) * filas + y) * columnas;
                for (int x = 0; x < columnas; ++x) {
                    const size_t i = size_t(y) * columnas + x;
                    uint8_t g = 0;
                    if (clase[i] && z >= cabeza_z0 && z < cabeza_z1)
                        g = uint8_t(70 + ((x * 7 + y * 13 + z * 5) & 15));   // soft tissue with a little grain
                    if (clase[i] == 2 && z >= hueso_z0 && z < hueso_z1)
                        g = uint8_t(180 + (z - hueso_z0) % 20);
                    if (d_diente[i] + tz * tz <= 1.0f)
                        g = 245;
                    fila[x] = g;
                }
            }
        }
    };
    return v;
}

// A workspace with the jaw phantom open as a project (every view loaded).
struct EspacioMandibula : EspacioProyecto
{
    explicit EspacioMandibula(const VolumenPrueba& v = VolumenMandibula()) : EspacioProyecto(v)
    {
        cargado = proyecto.valido && w->ActualizarEstadoProyecto();
    }
    bool cargado = false;
};

// The project of `e` with cubic voxels of `tamano_mm`, opened in every view and shown on
// screen. False when it cannot be opened or shown.
inline bool MostrarProyecto(EspacioProyecto& e, float tamano_mm)
{
    Window* w = e.w;
    if (!e.proyecto.valido)
        return false;
    std::fill(w->tamano_voxel, w->tamano_voxel + 3, tamano_mm);
    if (!w->ActualizarEstadoProyecto())
        return false;
    w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
    QWidget* raiz = w->window();
    raiz->show();
    return QTest::qWaitForWindowExposed(raiz);
}

// The jaw phantom `columnas` wide framed as on a clinical CT (100 mm across), opened in every
// view and shown on screen. False when it cannot be opened or shown.
inline bool MostrarMandibulaClinica(EspacioProyecto& e, int columnas)
{
    return MostrarProyecto(e, 100.0f / columnas);
}

inline double MilisegundosDesde(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]));
}
