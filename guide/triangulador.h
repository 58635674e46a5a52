#pragma once

// Triangle mesh grown by an advancing front over the surface voxels of a byte volume.
//
// Lattice points are three int16 in the order (slice, row, column); a voxel lies at index
// slice x rows x columns + row x columns + column. Seed points handed in from the views are
// (column, row, slice). Every vertex of the mesh is a voxel with a non-zero surface code and
// every side joins two lattice neighbours (squared length 1, 2 or 3).
//
// Steps: clear the two outer layers of the volume (LimpiarCapasExteriores), mark the surface
// voxels (MarcarVoxelesSuperficie), find a seed triangle (BuscarTrianguloSemilla) and grow the
// mesh (Triangulador::Triangular). Trace lines go to standard output only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "guide/malla_superficie.h"

constexpr int CTD_MAX_ARISTAS = 640000;
constexpr int CTD_MAX_CANDIDATOS = 64;
constexpr int CTD_MAX_INCIDENTES = 64;
// Largest conflict template (class 'B', positions 1 and 2 hold 31).
constexpr int CTD_MAX_PLANTILLA = 32;

using PuntoRed = std::array<int16_t, 3>;
using TrianguloRed = std::array<PuntoRed, 3>;

// ---------------------------------------------------------------------------------------
// Surface marking

// Sets the `capas` outermost layers of every face of the volume to 0, so that every object
// is closed inside the volume and nothing lies on a face.
void LimpiarCapasExteriores(uint8_t* volumen, int rodajas, int filas, int columnas, int capas = 2);

// Code volume of the voxels where a scan line enters (minimo <= g <= maximo) or leaves
// (g < umbral_salida, code on the previous voxel) the object: 1/2 along slices, 3/4 along
// columns, 5/6 along rows; six scans, later ones overwriting. Returns the non-zero count.
int MarcarVoxelesSuperficie(uint8_t* codigos, const uint8_t* volumen, int minimo, int maximo, int umbral_salida,
                            int rodajas, int filas, int columnas);
// The same with the three decreasing scans only.
int MarcarVoxelesSuperficieUnLado(uint8_t* codigos, const uint8_t* volumen, int minimo, int maximo,
                                  int umbral_salida, int rodajas, int filas, int columnas);

// ---------------------------------------------------------------------------------------
// Seed triangle and lattice helpers

// Turns the triangle so that its normal (Q - P) x (R - P) points along `referencia`: when the
// product is not positive P and Q are exchanged and the flag is 1, else the flag is 0.
void OrientarTrianguloSemilla(int triangulo[3][3], const float referencia[3], float normal[3], uint8_t& orientacion);

// Three mutually adjacent surface voxels near `semilla` (column, row, slice), oriented against
// (0, -1, 0). False when none is found.
bool BuscarTrianguloSemilla(int triangulo[3][3], float normal[3], uint8_t& orientacion, const uint8_t* codigos,
                            int rodajas, int filas, int columnas, const int semilla[3]);

// DistanciaVoxeles (tools/seleccion.h) gives the lattice distance.

// Turns a lattice point about the centre (0.5, 0.5, 0.5) of the unit cell about axis 0, 1 or
// 2 by `angulo` degrees, rounded to the nearest lattice point; another axis leaves `salida`.
void RotarPuntoCelda(const int punto[3], int eje, float angulo, int salida[3]);

// ---------------------------------------------------------------------------------------
// Cell classification and conflict templates

struct GiroCelda {
    int eje = -1;       // 0, 1, 2, or -1 for a step not in use
    float angulo = 0;   // degrees
};

// Frame of a configuration: canonical = steps applied in order to (actual - esquina).
struct MarcoCelda {
    char clase = 0;     // 'A', 'B', 'C' by the number of coordinates in which the edge's ends differ
    int posicion = 0;   // 1..6, 0 when no canonical placement fits
    int esquina[3] = {0, 0, 0};
    GiroCelda giros[4];
};

// Class, position and frame of edge (A, B) = arista[0..2], arista[3..5] with candidate V.
void ClasificarCelda(const int arista[6], const int candidato[3], MarcoCelda& marco);

// Copies the template of a class and position (cell coordinates) into `triangulos` (room for
// CTD_MAX_PLANTILLA); returns its count, 0 for an unknown class or position.
int TriangulosConflicto(int triangulos[][3][3], char clase, int posicion);

// A point of the cell frame carried back into the lattice.
void CeldaARed(const MarcoCelda& marco, const int celda[3], int red[3]);

// ---------------------------------------------------------------------------------------
// The mesh

class ProgresoTriangulacion
{
public:
    virtual ~ProgresoTriangulacion() = default;
    virtual void Valor(int valor) = 0;
};

struct Vertice {
    PuntoRed punto{{-1, -1, -1}};
    std::vector<int> triangulos;   // incident triangles in registration order, at most 64
};

class Triangulador
{
public:
    // Capacities are those of the design; tests may lower them.
    explicit Triangulador(int max_triangulos = CTD_MAX_TRIANGULOS, int max_aristas = CTD_MAX_ARISTAS);

    std::vector<TrianguloRed> triangulos;
    std::vector<uint8_t> orientacion_triangulos;
    std::vector<std::array<float, 3>> normales;   // (Q - P) x (R - P), not normalised
    std::vector<std::array<PuntoRed, 2>> frente;
    std::vector<PuntoRed> opuestos;
    bool malla_lista = false;
    int triangulacion_ok = 0;
    int ctd_ptos_reconstruidos = 0;
    int cursor_frente = 0;
    int candidatos[CTD_MAX_CANDIDATOS][3];
    int ctd_candidatos = 0;

    int MaxTriangulos() const { return max_triangulos_; }
    int MaxAristas() const { return max_aristas_; }

    // -- vertex table: sorted by (slice, row, column), lexicographically
    // Releases the table and allocates room for `n` entries, none in use.
    void ReservarTabla(int n);
    int CtdVertices() const { return int(tabla_.size()); }
    int CtdVerticesReservados() const { return reservados_; }
    const Vertice& VerticeEn(int i) const { return tabla_[std::size_t(i)]; }
    // True with its index when the point is in the table; otherwise false with the index where
    // it would be inserted.
    bool BuscarVertice(const PuntoRed& punto, int& posicion) const;
    // Inserts at `posicion` (from BuscarVertice); -1 when the table is full.
    int InsertarVertice(const PuntoRed& punto, int posicion);
    // Registers the triangle with the vertex, inserting the vertex first when needed; false
    // (with a trace line) on a full table or a vertex that already has 64 triangles.
    bool AgregarTrianguloAVertice(const PuntoRed& punto, int triangulo);
    // Rebuilds the table from the first `ctd_triangulos` of `triangulos` (a mesh read from a
    // file); false when a vertex would get more than 64 triangles.
    bool ReconstruirTabla(int ctd_triangulos);

    // -- look-ups
    // Incident triangles of a vertex, null when it is not in the table.
    const std::vector<int>* Incidentes(const PuntoRed& punto) const;
    bool ExisteTriangulo(const TrianguloRed& t, int rodajas, int filas, int columnas) const;
    int ContarTriangulosDeArista(const PuntoRed& a, const PuntoRed& b) const;
    int ObtenerTrianguloDeEstaArista(const PuntoRed& a, const PuntoRed& b) const;
    bool HayTriangulosEnConflicto(const MarcoCelda& marco, int rodajas, int filas, int columnas) const;
    // The same answer for edge (A, B) and candidate V from templates carried once per
    // configuration (the growth's form).
    bool HayConflicto(const PuntoRed& A, const PuntoRed& B, const PuntoRed& V, int rodajas, int filas,
                      int columnas) const;

    // -- growth
    // Fills `candidatos` for the front edge (A, B) with opposite vertex O, sorted by distance to
    // the target beyond the edge; returns their count.
    int BuscarCandidatos(const PuntoRed arista[2], const PuntoRed& opuesto, const uint8_t* codigos, int rodajas,
                         int filas, int columnas);
    // Grows the mesh from the seed. 1 when the run ended normally (counts written back), 0 on
    // an internal inconsistency (counts left as they were). Every call starts anew. A mesh
    // that comes out wound inward (negative signed volume) is grown again from the seed
    // turned over, so that a seed the reference direction cannot orient still ends outward.
    int Triangular(int& ctd_triangulos, int& ctd_aristas, const int semilla[3][3], const float normal[3],
                   uint8_t orientacion, const uint8_t* codigos, int rodajas, int filas, int columnas,
                   ProgresoTriangulacion* progreso = nullptr);

private:
    int Crecer(int& ctd_triangulos, int& ctd_aristas, const int semilla[3][3], const float normal[3],
               uint8_t orientacion, const uint8_t* codigos, int rodajas, int filas, int columnas,
               ProgresoTriangulacion* progreso);
    // True when (A, B, V) would fold back onto the triangle that carries (A, B).
    bool Pliegue(const PuntoRed& A, const PuntoRed& B, const PuntoRed& V) const;
    bool AgregarArista(const PuntoRed& a, const PuntoRed& b, const PuntoRed& opuesto);
    void AgregarAristasFrontera(const TrianguloRed& t);
    void OrdenarTabla();
    int Posicion(const PuntoRed& punto) const;

    int max_triangulos_;
    int max_aristas_;
    std::vector<Vertice> tabla_;
    int reservados_ = 0;
    // While a run is on: vertex position of each voxel (-1 none); the table then grows
    // unsorted and is sorted when the run ends.
    std::vector<int32_t> indice_voxel_;
    int dim_[3] = {0, 0, 0};
};
