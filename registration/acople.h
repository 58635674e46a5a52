#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "projects/formatos_marcas.h"

// The numeric core of the prosthesis coupling: mark refinement on a volume, the pairing of two
// mark sets by their inner distances, the point distances that score a fit, and the search of
// the three angles (about x, then y, then z, in degrees) that turn the prosthesis marks onto the
// patient marks about one pivot mark. Volumes are slice after slice, each slice rows of
// columns, one byte per voxel: voxel (x, y, z) is byte x + y·columns + z·rows·columns.
// No widgets, no GL; the search may use threads but always gives the serial result.

// Half side of the refinement cube (17 voxels a side), and the grey tolerance of the bead's core
// and of how far above the background a bead must stand.
constexpr int RADIO_REFINAMIENTO = 8;
constexpr int TOLERANCIA_REFINAMIENTO = 10;
// How far from the mark (voxels) its bead is looked for.
constexpr int ALCANCE_REFINAMIENTO = 4;

// Each mark k (column, row, slice) moves to the grey-weighted centroid of its bead, in voxels
// with fractions, found within the mark's cube (clipped to the volume) as it is when mark k is
// reached: the background f is the median grey of the cube's voxels above 0, or 0 when every
// voxel on the cube's faces is 0 (a bead in air); the top is reached
// from the mark going to a brighter neighbour while there is one, and when the core of that top
// (below) reaches the cube's faces (a tooth or bone, no bead) from the brightest voxel within
// ALCANCE_REFINAMIENTO of the mark (the first met in slice, row, column order) in the same way,
// if the core of that top does not; the core is the voxels within
// the tolerance of the top, 6-connected to it, each weighing its grey minus f; the ring, the
// voxels touching the core, are those the bead fills in part: each weighs its grey (at most the
// top's) minus the grey of the voxel next out from the core's centre (within f and its own), so
// that a brighter structure touching the bead adds nothing. Core and ring are set to 0, so that
// no voxel counts for two marks. A bead that touches nothing (every ray out of its window falls
// to f, within the tolerance, without rising) is weighed whole instead: the grey-weighted
// centroid (grey above f) of the ellipsoid about its centre reaching where it falls to f plus a
// voxel, recentred until it settles, which no slice spacing it was resampled from biases; that
// ellipsoid is set to 0 too. A top not more than the tolerance above f (no bead) leaves the
// mark where it is, nothing set to 0.
// False, with nothing written to `volumen` or `salida`, when a count is below 1, `ctd` is
// outside 0..6, or a mark lies outside the volume.
bool RefinarMarcas(unsigned char* volumen, int filas, int columnas, int rodajas, const int marcas[][3],
                   int ctd, double salida[][3]);

// For every mark i of `a` the index in `b` of the mark whose sorted distances to the other marks
// of its set are closest (the largest difference of the two sorted lists is smallest; of equal
// scores the highest index wins). Not necessarily one-to-one. *ctd_pareja = ctd_a. Sets outside
// 1..6 marks give *ctd_pareja = 0 and leave `pareja` alone; of sets of different sizes the
// shorter distance list is compared. The integer form pairs the marks as they were placed.
void EmparejarMarcas(const double a[][3], int ctd_a, const double b[][3], int ctd_b, int pareja[],
                     int* ctd_pareja);
void EmparejarMarcas(const int a[][3], int ctd_a, const int b[][3], int ctd_b, int pareja[], int* ctd_pareja);

// True when pareja[0..n-1] is a permutation of 0..n-1.
bool ParejaBiunivoca(const int pareja[], int n);

// Distances |p[i] - q[i]| (each in double), summed or compared in extended precision.
long double SumaDistancias(const double p[][3], const double q[][3], int n);
long double MaximaDistancia(const double p[][3], const double q[][3], int n); // 0 for n <= 0
long double MinimaDistancia(const double p[][3], const double q[][3], int n); // 999999.999 for n <= 0

// The best fit found: the pivot mark (an index of P), the angles in degrees, the score (the sum
// of the residual distances, in voxels) and the number of angle triples evaluated.
struct ResultadoBusqueda
{
    int pivote = 0;
    double angulos[3] = {0.0, 0.0, 0.0};
    float puntaje = 1000000.0f;
    long long evaluaciones = 0;
};

// What a search reports while it runs, always in the order a serial run meets it and always
// on the calling thread.
class ObservadorBusqueda
{
public:
    virtual ~ObservadorBusqueda() = default;
    // Before the x step number `paso` (from 1, counted over stages and pivots): `valor` =
    // 99·paso / (135·n) + 1, which can pass 100 when improvements lengthen the fine stages.
    virtual void Progreso(int paso, int valor) {}
    // At the start of pivot `pivote`, with the best fit so far.
    virtual void Pivote(int pivote, const ResultadoBusqueda& mejor) {}
    // Each strict improvement of the best fit.
    virtual void Mejora(const ResultadoBusqueda& mejor) {}
};

// The search over the pivots p = 0 .. n-1: A[i] = P[i] - P[p], B[i] = T[pareja[i]] -
// T[pareja[p]]; every angle triple turns A about x, then y, then z (RotarVectorEje, degrees ×
// 3.14159 / 180) and scores the float sum of distances to B; a strictly smaller score becomes
// the best. Stages per pivot: -180..180 by 5 on each axis, then best ± 5 by 0.5, then best ±
// 0.5 by 0.025, the fine bounds following the best at every test. n is 1..6 and `pareja`
// indexes T. `hilos` <= 0 uses every available core; 1 runs serially. The result, and what the
// observer sees, do not depend on `hilos`. The integer forms search the marks as placed.
ResultadoBusqueda BuscarAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                               ObservadorBusqueda* observador = nullptr);
ResultadoBusqueda BuscarAcopleHilos(const double P[][3], const double T[][3], const int pareja[], int n, int hilos,
                                    ObservadorBusqueda* observador = nullptr);
ResultadoBusqueda BuscarAcople(const int P[][3], const int T[][3], const int pareja[], int n,
                               ObservadorBusqueda* observador = nullptr);
ResultadoBusqueda BuscarAcopleHilos(const int P[][3], const int T[][3], const int pareja[], int n, int hilos,
                                    ObservadorBusqueda* observador = nullptr);

// The marks as placed, in the form the registration works in.
void MarcasReales(const int marcas[][3], int ctd, double salida[][3]);

// The nominal x steps of one pivot: 73 + 21 + 41.
constexpr int PASOS_X_POR_PIVOTE = 135;
// The search dialog's value before x step `paso` of an n-mark search.
int ValorProgresoBusqueda(int paso, int n);
// The reading dialog's value after slice k of `total` slices read.
int ValorProgresoLectura(long long k, long long total);

// v rotated by the angles (degrees) as the search turns it.
void RotarAngulos(const double v[3], double x, double y, double z, double out[3]);

// The rotation R that best turns the points A[i] onto B[i] (least squares: the smallest sum of
// |R A[i] - B[i]|², no translation; centre both sets first for a rigid fit), by the unit
// quaternion of the largest eigenvalue of Horn's 4 × 4 matrix (Jacobi sweeps). False, R left
// alone, when n is outside 2..6 or the points carry no direction (all at the origin).
bool RotacionMinimosCuadrados(const double A[][3], const double B[][3], int n, double R[3][3]);

// The angles (degrees, about x, then y, then z as RotarAngulos turns) of the rotation R, of the
// two triples that give it the one nearest `cerca` (each angle within 180 of its own there).
void AngulosDeRotacion(const double R[3][3], const double cerca[3], double angulos[3]);

// The search's angles finished by least squares: the rotation that best turns the centred
// marks P onto their centred partners, taken near the search's, when it lowers the sum of the
// squared residuals of the fit (AjusteAcople) below that of the search's angles; otherwise the
// search's angles. True when refined.
bool AfinarAngulosAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                         const double angulos[3], double afinados[3]);

// The transform of a fit in voxel indices ("trt_1.txt"): the given angles (the search's, or
// those AfinarAngulosAcople finished) and the translation that fits every pair best for that
// rotation (least squares): punto_b the centroid of P, punto_a the centroid of the partners
// T[pareja[i]]. A prosthesis voxel q lands on the patient at R (q - punto_b) + punto_a, R the
// turn of those angles (RotarAngulos).
TransformacionAcople AjusteAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                                  const double angulos[3]);

// The residual errors of that fit at the marks, |R (P[i] - punto_b) + punto_a - T[pareja[i]]|,
// in voxels: their sum, the largest and the smallest.
struct ErroresAcople
{
    float suma = 0.0f;
    float maximo = 0.0f;
    float minimo = 0.0f;
};
ErroresAcople ErroresDeAcople(const double P[][3], const double T[][3], const int pareja[], int n,
                              const double angulos[3]);

// The report of a fit: text entries 267..271 of `textos` filled in order with n, n; the pair
// count and the mean error (the sum over n); the maximum; the minimum (millimetres through
// `tamano_voxel_mm`); the three angles. Joined in this order.
QString TextoReporteAcople(const QString* textos, int ctd_textos, int n, int ctd_pareja, const ErroresAcople& e,
                           const double angulos[3], float tamano_voxel_mm);

// Point of voxel (column, row, slice; fractions allowed) in a view's box, minus the view's scene
// centre: the coupling points of the main view's transform.
void PuntoAcopleEnCaja(const float caja_volumen[6], const float centro_escena[3], const double voxel[3],
                       int columnas, int filas, int rodajas, float out[3]);
// The inverse for points inside the box: the nearest voxel, each index within 0..n-1.
void VoxelDePuntoAcople(const float caja_volumen[6], const float centro_escena[3], const float punto[3],
                        int columnas, int filas, int rodajas, int voxel[3]);

// Largest volume the registration reads.
constexpr long long MAX_VOXELES_ACOPLE = 45000000;

// One coupling volume read whole: its ".dim" through the view core's reader and its ".sf" slice
// by slice. `progreso(k)` runs after slice k (from 1) is read.
enum class LecturaAcople { ok, falta_dim, dim_invalido, falta_sf, sf_corto, sin_memoria };
struct VolumenAcople
{
    int filas = 0, columnas = 0, rodajas = 0;
    std::vector<uint8_t> voxeles;
    std::size_t BytesRodaja() const { return std::size_t(filas) * std::size_t(columnas); }
};
// `base` is the 8-bit path without extension. A ".dim" whose counts are below 1 or hold more
// than MAX_VOXELES_ACOPLE voxels is dim_invalido; an ".sf" shorter than the counts is sf_corto.
// Each failure but falta_dim writes one log line.
template <class F>
LecturaAcople LeerVolumenAcople(const QByteArray& base, VolumenAcople* v, F&& progreso);
LecturaAcople LeerDimensionesAcople(const QByteArray& base, VolumenAcople* v);
LecturaAcople LeerRodajaAcople(std::FILE* f, VolumenAcople* v, int k);

// The ".sf" of a volume whose counts LeerDimensionesAcople set.
template <class F>
LecturaAcople LeerRodajasAcople(const QByteArray& base, VolumenAcople* v, F&& progreso)
{
    std::FILE* f = std::fopen((base + ".sf").constData(), "rb");
    if (!f)
        return LecturaAcople::falta_sf;
    LecturaAcople r = LecturaAcople::ok;
    for (int k = 0; k < v->rodajas && r == LecturaAcople::ok; ++k) {
        r = LeerRodajaAcople(f, v, k);
        if (r == LecturaAcople::ok)
            progreso(k + 1);
    }
    std::fclose(f);
    return r;
}

template <class F>
LecturaAcople LeerVolumenAcople(const QByteArray& base, VolumenAcople* v, F&& progreso)
{
    const LecturaAcople r = LeerDimensionesAcople(base, v);
    return r == LecturaAcople::ok ? LeerRodajasAcople(base, v, progreso) : r;
}

// Grey to RGBA (the grey in all four bytes), n voxels.
void ExpandirRGBA(const uint8_t* grises, std::size_t n, uint8_t* rgba);
