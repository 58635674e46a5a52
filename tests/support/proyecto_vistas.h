#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class Window;
class EntornoPrueba;

// A synthetic volume: `fondo` everywhere, `fuera` outside an ellipsoidal phantom when set,
// and a bright box [caja[0], caja[1]) columns x [caja[2], caja[3]) rows x [caja[4], caja[5])
// slices of grey `brillo`.
struct VolumenPrueba
{
    int filas = 32, columnas = 40, rodajas = 24;
    uint8_t fondo = 60;
    int caja[6] = {24, 32, 8, 14, 14, 20};
    uint8_t brillo = 250;
    // Optional extra levels: slices below `corte_niveles` are `nivel_bajo`, the box keeps its grey.
    int corte_niveles = -1;
    uint8_t nivel_bajo = 0;
    // When set, fills the rows x columns x slices voxels (file order, zeroed) in place of the
    // levels and the box above.
    std::function<void(uint8_t* voxeles)> generador;

    QByteArray Voxeles() const;
    // Centre of the bright box in voxel units (column, row, slice).
    void CentroCaja(float c[3]) const;
};

// View-unit point of a voxel position (texel centres): the largest axis spans -1..1.
void PuntoVista(const VolumenPrueba& v, const float voxel[3], float out[3]);

// Writes `base` + ".sf" and ".dim" ("rows cols slices\n-1000 5000\n").
bool EscribirVolumenPrueba(const QString& base, const VolumenPrueba& v);

// The built-in presets under the data folder and the shaders in the working directory.
bool InstalarPresetsYShaders(const EntornoPrueba& entorno);

// A loose project in the environment's data folder ("datos/1/") with the volume as "sisodo",
// "tomografia" and "protesis", a straight three-point arch through the box ("poligonal.def"),
// the axial cut at the top of the volume, the built-in presets under the data folder and the
// shaders in the working directory. Puts the workspace on it: carpeta_proyecto, tamano_voxel,
// estado_aplicacion 1 and the patient record.
class ProyectoVistas
{
public:
    ProyectoVistas(const EntornoPrueba& entorno, Window* w, const VolumenPrueba& v = VolumenPrueba());
    bool valido = false;
    QString carpeta;                 // ends with '/'
    VolumenPrueba volumen;
    // View-unit positions: the box centre, the straight arch (0.05 above the box centre) and
    // the section point (0.1 left of it, on the arch).
    float caja_centro[3] = {};
    float y_arco = 0.0f;
    float x_seccion = 0.0f;
};
