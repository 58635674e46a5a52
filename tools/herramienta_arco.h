#pragma once

#include "tools/arco_seccion.h"

// The arch, section and nerve editing tool as plain functions over the planning records: the
// arch polygon and its curve, the cross-section line, the nerve marks of the cross-section
// view and the step flags. What needs the window (messages, beep, menus, modified flag, step
// toolbar, repaints, the nerve signal) goes through EfectosArco.
//
// Coordinates are the axial view's normalised ones; in the cross-section view x runs along the
// section line from the current arch point and y is the height.

// Operation codes of the tool.
enum OperacionArco {
    OP_ARCO_PRESION = 1,     // left press (axial: arch; cross-section: add a nerve mark)
    OP_ARCO_ARRASTRE = 2,    // drag step in the axial view
    OP_ARCO_FIN_ARRASTRE = 3,
    OP_ARCO_BORRAR = 4,      // right press (axial: arch point; cross-section: nerve marks)
    OP_ARCO_AVANZAR = 5,     // move the current arch point along the arch by px / 500 of a segment
    OP_ARCO_SEMILARGO = 6,   // both half-lengths by px / 1000
};

// Indices of the texts the tool shows.
constexpr int TEXTO_TITULO_POLIGONAL = 317;
constexpr int TEXTO_EXCESO_PUNTOS = 318;
constexpr int TEXTO_TITULO_MARCAS_NERVIO = 247;

// The polygon's move handle, the pick radius of points and of nerve marks.
constexpr float ASA_POLIGONAL_X = 0.0f;
constexpr float ASA_POLIGONAL_Y = 0.6f;
constexpr float RADIO_PUNTO_ARCO = 0.05f;
constexpr float RADIO_MARCA_NERVIO = 0.02f;
// Rules of a new point (gap to each neighbour in x, height above/below two neighbours) and of
// a dragged one.
constexpr float HUECO_PUNTO_NUEVO = 0.07f;
constexpr float ALTURA_PUNTO_NUEVO = 0.35f;
constexpr float HUECO_ARRASTRE = 0.05f;
constexpr float ALTURA_ARRASTRE = 0.25f;
// Half-lengths of a new section line and the range the wheel keeps them in. The panoramic's
// slab has a half-thickness of its own: a new line gives it SEMILARGO_INICIAL_MM millimetres
// when the project's scale is known, SEMILARGO_INICIAL otherwise.
constexpr float SEMILARGO_INICIAL = 0.3f;
constexpr float SEMILARGO_INICIAL_MM = 2.5f;
constexpr float SEMILARGO_MINIMO = 0.001f;
constexpr float SEMILARGO_MAXIMO = 0.25f;
// Most nerve marks a nerve takes (of CTD_MARCAS_NERVIO slots).
constexpr int MAX_MARCAS_NERVIO = CTD_MARCAS_NERVIO - 1;

// The effects of the tool outside the records.
class EfectosArco
{
public:
    virtual ~EfectosArco() = default;
    // A message with the texts of these indices.
    virtual void Mensaje(int titulo, int texto) = 0;
    // The refusal beep (880 Hz, 200 ms).
    virtual void Pitido() = 0;
    // The insert menu of a nerve mark: 0 cancelled, 2 after the last mark, 3 / 4 after the
    // first / second crossed nerve segment, whose indices go to segmento_cruce.
    virtual int MenuInsertarMarca(int segmento_cruce[2]) = 0;
    // The nerve marks menu: 1 delete this mark, 2 delete all (confirmed), 0 nothing.
    virtual int MenuMarcas() = 0;
    virtual void Modificado() = 0;
    // The step flags changed: the step toolbar is refreshed.
    virtual void PasosCambiados() = 0;
    // The five planning views repaint.
    virtual void RepintarVistas() = 0;
    // The view the operation came from repaints.
    virtual void RepintarVista() = 0;
    // The nerve's marks changed: its count and its CTD_MARCAS_NERVIO x 3 floats.
    virtual void NervioCambiado(int ctd, const float* datos) = 0;
};

// What the tool edits. The arrays are the caller's; pasos holds at least 3 flags, datos_nervio
// CTD_MARCAS_NERVIO x 3 floats.
struct EstadoArco {
    DatosPoligonal* arco = nullptr;
    DatosLineaSeccion* seccion = nullptr;
    float (*marcas_nervio)[CTD_MARCAS_NERVIO][3] = nullptr;   // [2]: nerve 0 left, 1 right
    int* ctd_marcas_nervio = nullptr;                          // [2]
    float* datos_nervio = nullptr;
    bool* pasos = nullptr;          // [0] arch defined, [1] left nerve, [2] right nerve
    int nervio_trazado = -1;        // 0 left, 1 right, -1 none
    bool* marca_nervio_insertada = nullptr;
    float* paso_cortes = nullptr;   // the calling view's slab spacing
    float paso_cortes_fino = 0.002f;
    int* implante_seleccionado = nullptr;
    float semilargo_inicial = SEMILARGO_INICIAL;   // the panoramic slab of a line being defined
};

// The panoramic slab's half-thickness of a new section line for a project of escala_mm view units per millimetre:
// SEMILARGO_INICIAL_MM within [SEMILARGO_MINIMO, SEMILARGO_MAXIMO]; SEMILARGO_INICIAL when the
// scale is not a positive number.
float SemilargoInicial(float escala_mm);

// Runs operation op; en_seccion tells that it comes from the cross-section view (ops 1 and 4
// then edit the traced nerve's marks). True when a record changed.
bool EditarArco(EstadoArco& e, EfectosArco& ef, int op, bool en_seccion, int px, float x, float y);

// The operations, as EditarArco dispatches them.
bool PresionarArco(EstadoArco& e, EfectosArco& ef, float x, float y);
bool ArrastrarArco(EstadoArco& e, EfectosArco& ef, float x, float y);
bool TerminarArrastreArco(EstadoArco& e, EfectosArco& ef, float x, float y);
bool BorrarPuntoArco(EstadoArco& e, EfectosArco& ef, float x, float y);
bool AgregarMarcaNervio(EstadoArco& e, EfectosArco& ef, float x, float y);
bool BorrarMarcaNervio(EstadoArco& e, EfectosArco& ef, float x, float y);
bool AvanzarPuntoSeccion(EstadoArco& e, EfectosArco& ef, int px);
bool CambiarSemilargo(EstadoArco& e, EfectosArco& ef, int px);

// The step after every change: defines or drops the section by the point count, re-centres the
// current point in its segment when asked, rebuilds the curve (the current point's y follows
// it), recomputes the section line and repaints the views.
void TerminarEdicionArco(EstadoArco& e, EfectosArco& ef, bool recentrar);

// Whether a new arch point (x, y) keeps its gaps and heights to its neighbours.
bool PuntoNuevoAdmitido(const DatosPoligonal& arco, float x, float y);
// Whether point i may be dragged to (x, y): it stays more than HUECO_ARRASTRE inside its
// neighbours in x (so x stays strictly increasing) and within the height rule.
bool ArrastreAdmitido(const DatosPoligonal& arco, int i, float x, float y);
