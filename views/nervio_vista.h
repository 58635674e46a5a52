#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "tools/arco_seccion.h"
#include "views/conversiones_vista.h"

// The nerves as the views draw them: the tube around a nerve polyline, its joints in the 3D
// view, its band in the panoramic view, the marks and crossings on the cross-section and the
// guide masks sampled on the cross-section. Plain geometry: the views send what these compute.

constexpr int PUNTOS_ANILLO_NERVIO = 32;
constexpr int ANILLOS_TRAMO_NERVIO = 100;
// Angle between two points of a ring (2 pi / 32).
constexpr double PASO_ANGULAR_ANILLO = 0.19635;
// Radius of the tube.
constexpr double RADIO_TUBO_NERVIO = 0.02;

// What colours a nerve tube: its transparency (0..100), which nerve it is and the crossings
// offered for a mark insert.
struct EstiloNervio {
    int nervio = 0;                   // 0 red, 1 blue
    int transparencia = 100;
    bool marca_insertada = false;     // colour the offered crossings instead of the marks
    float tramo_insertado[2][3] = {}; // yellow near [0], green near [1]
};

// One closed loop of the tube: its centre, its colour and the 32 offsets from the centre.
struct AnilloNervio {
    float centro[3];
    float color[4];
    float desplazamientos[PUNTOS_ANILLO_NERVIO][3];
};

// The four colours of a tube: base (red or blue), white, yellow and green, each scaled by
// transparencia / 100 in every channel.
void ColoresNervio(const EstiloNervio& estilo, float base[4], float blanco[4], float amarillo[4],
                   float verde[4]);

// Perpendicular of the direction d, scaled to length `largo`: (0.1, 0.1, -(0.1 d.x + 0.1 d.y) / d.z),
// or (0, 0, 1) when d.z is zero (IgualesFloat).
void PerpendicularNervio(const double d[3], double largo, double u[3]);

// The rings of the tube along the polyline marcas[0..ctd): 100 per segment at s = 0, 0.01, ...
// (s accumulated in double), centre (1 - s) P_i + s P_i+1, offsets the tube radius turned about
// the segment direction in 32 steps. Without an offered insert, the first ring of every segment
// and the rings past s = 0.98 on the last segment are white, the rest the base colour; with one,
// the rings within 0.002 of its first crossing are yellow, else within 0.002 of its second
// green, else the base colour. Nothing for fewer than two marks.
std::vector<AnilloNervio> AnillosNervio(const float (*marcas)[3], int ctd, const EstiloNervio& estilo);

// A point with its colour.
struct PuntoColor {
    float punto[3];
    float color[4];
};

// The joint at mark i (1 <= i < ctd - 1 is where two segments meet) as one closed loop of
// 100 x 32 points: the ring turned from the previous segment's direction to the next one's.
// Base colour; with an offered insert, the colour the rings would take at the mark. Empty when
// the two directions cancel (no axis to turn about) or i is not an inner mark.
std::vector<PuntoColor> JuntaNervio(const float (*marcas)[3], int ctd, int i, const EstiloNervio& estilo);

// Projection onto the arch: the index of the segment holding the foot (its first point), or -1.
using ProyectorArco = std::function<int(float x, float y, float pie[2])>;

// Arc position of (x, y) along the arch polygon: the lengths of the segments before the one it
// projects onto plus the distance from that segment's first point to the foot. False when it
// projects nowhere. `proyectar` defaults to ProyectarSobreCurva on `arco`.
bool PosicionEnArco(const DatosPoligonal& arco, float x, float y, double* posicion,
                    const ProyectorArco& proyectar = ProyectorArco());

// Total length of the arch polygon (0 with fewer than two points).
double LargoArco(const DatosPoligonal& arco);

// Vertex of the panoramic band for a ring point: x at the arc position across [xmin, xmax],
// height centro_z + dz, depth (ymax - ymin) · posicion / largo.
void VerticeBandaPanoramica(double posicion, double largo, const float caja_volumen[6], float centro_z,
                            float dz, float out[3]);

// The cross-section line as the crossings read it.
struct SeccionCruces {
    float s[2] = {};        // the arch point
    float e0[2] = {};       // the section's ends
    float e1[2] = {};
    float dx = 0.0f, dy = 0.0f; // the current arch segment, second point minus first
    float derecha[2] = {};      // the direction the cross-section view shows to the right
};

// False when the current segment's indices are outside the polygon's slots.
bool LeerSeccionCruces(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, SeccionCruces* out);

// Distance of p from the section's vertical plane along the arch segment: zero on the section.
double DistanciaPlanoSeccion(const SeccionCruces& c, const float p[3]);

// Signed abscissa of p on the section: |p - S| in x, y, negative when p lies on the side the
// cross-section view shows to the left.
float AbscisaSeccion(const SeccionCruces& c, const float p[3]);

// The mark lies on the section: |DistanciaPlanoSeccion| < 0.002.
bool MarcaEnSeccion(const SeccionCruces& c, const float p[3]);

// Pixel of the mark-number label of mark `indice` at abscissa h and height z in a view of
// ancho x alto pixels at zoom escala, panned by centro_pan; both axes at one scale
// (PixelesPorUnidad).
void PixelEtiquetaCruce(int indice, float h, float z, float ancho, float alto, int escala,
                        const float centro_pan[2], int* x, int* y);

// Keeps points of the plane in arrival order, dropping each that lies within `radio` of one
// already kept, up to `maximo` points; a grid of cells of twice the radius finds the neighbours,
// so the kept set is the one a pairwise comparison keeps.
class FiltroPuntosCercanos
{
public:
    explicit FiltroPuntosCercanos(float radio = 0.001f, int maximo = 2000);
    // True when kept. Points that are not finite are dropped.
    bool Agregar(float x, float y);
    bool Lleno() const { return int(puntos_.size()) >= maximo_; }
    const std::vector<std::array<float, 2>>& Puntos() const { return puntos_; }
    // The pairwise rule the grid reproduces.
    static bool Cerca(float ax, float ay, float bx, float by, float radio);

private:
    float radio_;
    int maximo_;
    std::vector<std::array<float, 2>> puntos_;
    std::unordered_map<uint64_t, std::vector<int>> celdas_;
};

// A guide mask on the cross-section: the mask volume, its voxel counts, the section and the
// frame that turns voxels into world points.
struct EntradaMascaraSeccion {
    const unsigned char* volumen = nullptr;
    int columnas = 0, filas = 0, rodajas = 0;
    float punto_seccion[2] = {};
    float pendiente_normal = 0.0f;  // of the current arch segment (1e6 stands for vertical)
    float semilargo = 0.0f;         // semilargo_seccion[0]
    float zmin = 0.0f, zmax = 0.0f; // heights of the view's box
    MarcoVoxelMundo marco;          // caja_volumen of the view and the main view's transforms
};

// Calls `visitar` with each section point (x, y in the cross-section view) of a non-zero mask
// voxel, in sampling order, until it returns false. The section rectangle between
// S -/+ semilargo (along the normal, clamped to -1..1) and the box heights is taken into the
// model frame and into voxel positions (FraccionAIndice of the box fraction), sampled at one step
// per voxel of each edge, each sample rounded and clamped into the mask.
void RecorrerMascaraSeccion(const EntradaMascaraSeccion& entrada,
                            const std::function<bool(float x, float y)>& visitar);

// The points the cross-section draws for a mask: RecorrerMascaraSeccion through
// FiltroPuntosCercanos (0.001, 2000).
std::vector<std::array<float, 2>> PuntosMascaraSeccion(const EntradaMascaraSeccion& entrada);
