#pragma once

#include <QMatrix4x4>
#include <cstddef>
#include <functional>

#include "projects/formatos_marcas.h"
#include "tools/arco_seccion.h"
#include "tools/modelos_stl.h"
#include "tools/registros.h"
#include "views/conversiones_vista.h"

// Picking under the mouse and the edits a press makes on the planning records, without
// widgets: the picking ray of the 3D views, the implant, pin and plane-handle searches, the
// section and tangential picking, placement with the x order, the implant and pin menu
// actions, the coupling and guide boundary marks, the voxel searches along the ray and the
// double-click reset. Points are in normalised volume units; voxels are (column, row, slice).

constexpr float RADIO_PICKING = 0.05f;         // reach of a press around a point
constexpr int DISTANCIA_MARCA_ACOPLE = 16;     // voxels: a press this near takes a coupling mark
constexpr int DISTANCIA_MARCA_GUIA = 5;        // voxels: the same for a boundary mark

// --- The ray -------------------------------------------------------------------------------

// The picking ray through device point (X, Y) (pan already taken out): with M the upper-left
// 3 x 3 of the inverse of `matriz`, cerca = M (X, Y, -1) (nearest the viewer) and lejos =
// M (X, Y, +1). A singular matrix gives false and a ray of no length at the origin.
struct RayoPicking
{
    float cerca[3] = {};
    float lejos[3] = {};
};
bool CalcularRayo(const QMatrix4x4& matriz, float X, float Y, RayoPicking* rayo);
// cerca + t (lejos - cerca).
void PuntoRayo(const RayoPicking& rayo, float t, float out[3]);

// --- Implants, pins and plane handles ------------------------------------------------------

// An object hit: its index (-1 none) and the ends it was taken by.
struct Impacto
{
    int indice = -1;
    bool a = false;
    bool b = false;
};

// Ends A = posicion + eje × longitud / 2 × escala_mm and B = posicion - ... of an object.
void ExtremosObjeto(const float posicion[3], const float eje[3], float longitud, float escala_mm, float a[3],
                    float b[3]);

// 101 samples along the ray, nearest first; at each sample the objects in index order. With
// `extremos` an object is hit within RADIO_PICKING of its centre, end A or end B (a = centre
// or A, b = B, both tested at that sample); without, only its centre counts.
Impacto BuscarImplanteEnRayo(const RayoPicking& rayo, const RegistroImplante* implantes, int ctd, float escala_mm,
                             bool extremos);
Impacto BuscarClipEnRayo(const RayoPicking& rayo, const RegistroClip* clips, int ctd, float escala_mm, bool extremos);

// The tangential view shows an object displaced onto its plane: the line of slope m through
// `punto` (the arch tangent) and the line of slope `mn` through the object meet at F; the
// object is seen at its point minus (centre - F) in x and y.
struct ProyeccionTangencial
{
    bool activa = false;
    float punto[2] = {};
    float m = 0.0f;
    float mn = 0.0f;
};

// Picking at a point q of the cross-section or tangential plane: the first object (index
// order) with its centre, A or B within RADIO_PICKING of q; a = centre or A and not B, b = B.
Impacto BuscarImplanteEnPunto(const float q[3], const RegistroImplante* implantes, int ctd, float escala_mm,
                              const ProyeccionTangencial& proyeccion = ProyeccionTangencial());
Impacto BuscarClipEnPunto(const float q[3], const RegistroClip* clips, int ctd, float escala_mm,
                          const ProyeccionTangencial& proyeccion = ProyeccionTangencial());

// The four plane handles at height zmax: H0, H1 = current point -/+ the tangent offset
// ((0, -0.4) for a vertical segment, else (0.4, 0.4 m) / sqrt(m² + 1)), H2, H3 = the section
// ends. False (no handles) without a defined section or a valid current segment.
bool AsasPlano(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float zmax, float asas[4][3]);
// The handle the ray takes first (samples nearest first, handles in order), -1 none.
int BuscarAsaPlano(const RayoPicking& rayo, const DatosPoligonal& arco, const DatosLineaSeccion& seccion,
                   float zmax);

// --- Selection and placed objects ------------------------------------------------------------

// The placed objects and the selection of a workspace, by reference.
struct ObjetosColocados
{
    RegistroImplante* implantes;   // CTD_IMPLANTES slots
    int& ctd_implantes;
    RegistroClip* clips;           // CTD_CLIPS slots
    int& ctd_clips;
    bool* implante_visible;        // CTD_IMPLANTES slots, moving with their records
    int& implante_seleccionado;
    int& indice_implante;
    int& implante_resaltado;
    int& clip_seleccionado;
    int& indice_clip;
    bool& agarre_implante_a;
    bool& agarre_implante_b;
    bool& agarre_clip_a;
    bool& agarre_clip_b;
};

// What a picking press found: the implant or pin selected (-1 none), the handle taken (-1
// none) and whether an implant or a pin was selected when the press began.
struct ResultadoPicking
{
    int implante = -1;
    int clip = -1;
    int asa = -1;
    bool implante_previo = false;
    bool clip_previo = false;
};

// Left press of a 3D view: the selection is cleared (the previous implant kept highlighted),
// then the implant search, the pin search and the plane handles, in this order; a handle gives
// the previous selection back.
ResultadoPicking PresionIzquierda3D(ObjetosColocados o, const RayoPicking& rayo, float escala_mm,
                                    const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float zmax);

// Press in the cross-section or tangential plane at q (the tangential view passes its
// projection): grab flags and the implant and pin flags cleared, the previous implant kept
// highlighted; the first implant, else the first pin, near q is selected.
ResultadoPicking PresionEnPlano(ObjetosColocados o, const float q[3], float escala_mm,
                                const ProyeccionTangencial& proyeccion = ProyeccionTangencial());

// The cross-section image is mirrored (view x runs towards end 1) while the slope of the
// current arch segment is zero or positive; view x of a press becomes the coordinate along the
// section line (towards end 0).
float CoordenadaSeccion(float x, float pendiente);

// A new implant at slot n = ctd_implantes (its model already loaded): posicion, the catalogue
// row's sizes and sleeve, no abutment, jaw j, the axis of the highlighted implant in clone mode
// (else upright); it becomes selected and taken by A, then the records are ordered by x with
// the selection, highlight and visibility following their records. `ubicar` (may be empty) is
// called with n before the order is made. Returns the new implant's final index, -1 when the
// table is full or the row is -1 (nothing changes).
int ColocarImplante(ObjetosColocados o, const FilaTablaImplantes& fila, int fila_catalogo, char maxilar,
                    const float posicion[3], bool clonar, const std::function<void(int)>& ubicar = {});

// A new pin at slot m = ctd_clips (its model already loaded), catalogue row 0, lying along the
// section towards end 0; selected and taken by A. `ubicar` (may be empty) gets m before the
// count grows. Returns m, -1 when the table is full.
int ColocarClip(ObjetosColocados o, const FilaTablaClips& fila0, const DatosPoligonal& arco,
                const DatosLineaSeccion& seccion, float altura, const std::function<void(int)>& ubicar = {});

// The model table of a workspace, by reference.
struct TablaModelos
{
    ModeloSTL* stl;                // CTD_MODELOS_STL entries
    int& ctd_stls;
    int* modelo_buje;              // 3
    int& modelo_buje_clip;
    int* modelo_pilar;             // 3
};
// Whether the table cannot take another model (entries are only appended).
bool TablaModelosLlena(int ctd_stls);
// Rebuilds the table from the placed objects as a project load does: emptied, every model
// index cleared, then each implant's and pin's model by its row and jaw, the sleeves and the
// abutments.
void ReconstruirTablaModelos(TablaModelos t, ObjetosColocados o, const FilaTablaImplantes tabla_implantes[],
                             const FilaTablaClips tabla_clips[], float escala_mm,
                             const QString& carpeta = QStringLiteral(":/recursos/stl/"));

// Axis of a pin placed at the current arch point: (1, mn) normalised, turned towards end 0.
void EjeClip(const DatosPoligonal& arco, const DatosLineaSeccion& seccion, float eje[3]);

// Orders the implants by x (exchange sort, equal x keep their order); every field but the
// reserved byte and parametro_v1 moves, the selection, highlight and visibility follow.
void OrdenarImplantesPorX(ObjetosColocados o);

// The answer of an implant's or a pin's menu.
struct ResultadoMenu
{
    bool borrado = false;          // the object was deleted
    bool modificado = false;       // the project changed
    bool sin_objetos = false;      // after a deletion no implant and no pin remain
    bool sin_implantes = false;    // after a deletion no implant remains
};
// Implant i: 1 deletes it, 2 no abutment, 3..5 abutment 0, 1, 2. After every answer the free
// record after the last is cleared. A deletion moves the later records and visibility down;
// the selection and highlight follow their records (deleted: cleared).
ResultadoMenu AccionMenuImplante(ObjetosColocados o, int implante, int respuesta);
// Pin j: 1 deletes it (the freed record cleared); the selection follows its record.
ResultadoMenu AccionMenuClip(ObjetosColocados o, int clip, int respuesta);
// The cleared free records.
void LimpiarRegistroImplante(RegistroImplante* r);
void LimpiarRegistroClip(RegistroClip* r);

// --- Marks -----------------------------------------------------------------------------------

// A voxel candidate under the mouse: its position, whether there is one, its voxel and grey.
struct CandidatoVoxel
{
    float posicion[3] = {};
    bool encontrado = false;
    int voxel[3] = {};
    int gris = 0;
};

// A volume read by the searches: one byte a voxel, at column + columnas (row + filas slice).
struct VolumenBusqueda
{
    const unsigned char* voxeles = nullptr;
    int columnas = 0, filas = 0, rodajas = 0;

    // The grey of voxel (column, row, slice) `q`, which lies inside.
    int Gris(const int q[3]) const
    {
        return voxeles[std::size_t(q[0]) +
                       std::size_t(columnas) * (std::size_t(q[1]) + std::size_t(filas) * std::size_t(q[2]))];
    }
};

// Euclidean distance of two voxel index triples.
float DistanciaVoxeles(const int a[3], const int b[3]);

// The voxels at or above `minimo` 6-connected to `semilla` (itself included) fit the cube of
// half side `radio` about it: true when none lies on the cube's faces, nor on the volume's
// edge when `borde_es_limite` (otherwise the volume's edge cuts the region and the part inside
// counts). True with the mean (column, row, slice) of the region's voxels in `centro` when one
// is given. This tells a bead from a tooth or bone as bright, which runs out of the cube.
bool RegionCompacta(const VolumenBusqueda& v, const int semilla[3], int minimo, int radio, bool borde_es_limite,
                    float centro[3] = nullptr);

// The bead a mark is meant for: the nearest voxel at or above `umbral_bolitas` within
// ALCANCE_BOLITA_MARCA voxels of `voxel` (the first of equal distances in slice, row, column
// order), and the voxels at or above that threshold 6-connected to it. A bead is small: its
// region stays inside the cube of half side RADIO_BOLITA_MARCA about that voxel, so that a tooth
// or bone as bright runs out of it and is no bead (of a bead the volume's edge cuts, the part
// inside counts). True with the mean (column, row, slice) of the region's voxels in `centro`;
// false, `centro` untouched, when there is no bead.
constexpr int ALCANCE_BOLITA_MARCA = 4;
constexpr int RADIO_BOLITA_MARCA = 8;
bool CentroBolitaCercana(const VolumenBusqueda& v, const int voxel[3], int umbral_bolitas, float centro[3]);

// Coupling marks. Right held: the first mark within 16 voxels of the candidate is deleted. Left
// held: with six marks the result says so (nothing added); otherwise the candidate is appended:
// in mode 1 moved to the centroid of the voxels at or above `umbral` around it in `volumen`; in
// mode 2 a candidate by a bead of `umbral_bolitas` (CentroBolitaCercana: a click on the bead's
// edge that met the tooth it sits in) lands at that bead's centre, at its nearest voxel; any
// other stays as placed. A moved mark's position is its centre's in `caja`.
enum : unsigned { MARCA_BORRADA = 1u, MARCA_AGREGADA = 2u, MARCAS_COMPLETAS = 4u };
unsigned EditarMarcasAcople(MarcasAcople& marcas, const CandidatoVoxel& candidato, bool izquierdo, bool derecho,
                            int modo_acople, const VolumenBusqueda& volumen, int umbral, int umbral_bolitas,
                            const float caja[6]);

// The guide boundary marks of a workspace, by reference.
struct MarcasGuiaRef
{
    int& estado;                   // 0 open, 1 being closed, 2 closed
    int& ctd;
    int (*voxeles)[3];             // LIMITE_MARCAS_GUIA slots
    float (*posiciones)[3];
    int& resaltada;
};

// What the boundary edit needs of the window: the too-many-marks message and the marks menu
// (1 delete this mark, 2 delete all, 0 dismissed).
class DialogosMarcasGuia
{
public:
    virtual ~DialogosMarcasGuia() = default;
    virtual void MensajeDemasiadas() = 0;
    virtual int MenuMarcas() = 0;
};

// A press on the boundary with the candidate; `arrastrar` is set when a left press on a closed
// boundary's mark starts dragging it. A middle press on the last mark inserts nothing.
void EditarMarcasGuia(MarcasGuiaRef m, CandidatoVoxel& candidato, bool izquierdo, bool derecho, bool medio,
                      DialogosMarcasGuia& dialogos, bool* arrastrar);

// After a search found `candidato`: during a drag the highlighted mark (and the last with mark
// 0) takes it; otherwise the first mark within 5 voxels is highlighted and the candidate snaps
// to it, else nothing is highlighted.
void AplicarCandidatoGuia(MarcasGuiaRef m, CandidatoVoxel& candidato, bool arrastrando);

// --- Searches along the ray ------------------------------------------------------------------

// Voxel and grey of normalised point u when each coordinate lies in [0, 1]; false otherwise
// or without a volume.
bool VoxelNormalizado(const float u[3], const VolumenBusqueda& v, int voxel[3], int* gris);

// A voxel's cell holds a guide-surface vertex for the label cursor when one lies this close to
// its centre (half the cell's diagonal).
constexpr float RADIO_VERTICE_CURSOR = 0.87f;

// World point of a guide-surface point (x column, y row, z slice, voxel units): where the views
// draw it (VoxelACaja with the index fractions), through CajaAMundo.
void PuntoSuperficieAMundo(const MarcoVoxelMundo& marco, const float xyz[3], int columnas, int filas, int rodajas,
                           float out[3]);

// Patient mark candidate: samples t = 0, 0.001 .. 1 from the near end, normalised in `caja`
// directly; with modo_semi 1 only w < separacion counts, 2 only w >= separacion, 0 all, other
// none; the first voxel at or above `umbral`; position p - centro_escena.
CandidatoVoxel BuscarCandidatoPaciente(const RayoPicking& rayo, const VolumenBusqueda& v, const float caja[6],
                                       const float centro_escena[3], int modo_semi, float separacion, int umbral);
// Element mark candidate: each sample shifted by centro_protesis first; every sample counts;
// position the shifted point. With `curva` (the view's picture: CurvaVolumen rows for a slab one
// voxel thick, brightness in [0], opacity in [3]) the candidate is what the picture shows under
// the pointer: the samples are composited front to back as the view draws them, and the
// candidate is the first sample at or above `umbral` by which half of the ray's brightness has
// come; a ray whose picture is black falls back to the first voxel at or above `umbral`.
CandidatoVoxel BuscarCandidatoElemento(const RayoPicking& rayo, const VolumenBusqueda& v, const float caja[6],
                                       const float centro_protesis[3], int umbral, const float (*curva)[4] = nullptr);
// Boundary-mark candidate: the first voxel at or above `umbral` along the ray taken into the
// complement's box (MundoACaja), walked over the part inside the box in steps of at most a
// quarter voxel on every axis, the surface then found between the last two steps to 1/4096 of
// a step; position the box point.
CandidatoVoxel BuscarCandidatoGuia(const RayoPicking& rayo, const VolumenBusqueda& v, const MarcoVoxelMundo& marco,
                                   int umbral);
// Label cursor: samples of 0.001 taken into the box, the first voxel of a columnas x filas x
// rodajas volume that `es_vertice` (slice, row, column) accepts; position the voxel's box point
// taken back to the world. An empty `es_vertice` finds nothing.
CandidatoVoxel BuscarCursorSuperficie(const RayoPicking& rayo, const MarcoVoxelMundo& marco, int columnas, int filas,
                                      int rodajas, const std::function<bool(int, int, int)>& es_vertice);

// --- Double click ----------------------------------------------------------------------------

// Initial matrices of a 3D view (kinds 4, 10, 11) at zoom 180 with no pan: the framing turn,
// the fixed view turn, scaled by 1.5.
struct MatricesIniciales
{
    QMatrix4x4 proyeccion, modelo, matriz;
    float factor_escala = 1.5f;
};
MatricesIniciales MatricesDobleClic(const float angulos_imagenes[3]);

// What the second press of two quick clicks does in a view of kind `tipo` (Qt delivers it as a
// double click): the 3D views (kind 4; kinds 10 and 11 while no voxel is under the cursor,
// `cursor_en_volumen`) restore their framing and the cross-section view (8) its zoom, unless
// the view is taking points by clicks (`toma_puntos`); in every other case it is handled as a
// press, so that each click counts whatever the pace.
enum class DobleClic { Restaurar3D, RestaurarSeccion, Presion };
DobleClic AccionDobleClic(int tipo, bool cursor_en_volumen, bool toma_puntos);
