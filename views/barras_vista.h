#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "shell/metricas.h"

// The view control bars as data, and the decisions their slots take before touching a widget.
//
// Three layouts: the 3D bar, the axial bar and the auxiliary bar (panoramic, tangential and
// cross-section views). Each is a table of elements in build order; a builder creates one
// widget per row, its remover undoes the same rows, and collapsing hides every row but the tab.
// Positions and sizes are design pixels of the 1366 x 768 screen, scaled by (sx, sy) and
// truncated; x offsets count from the bar's left edge (T - ancho_barra_3d or Ta - ancho_barra_aux).
//
// Bar roles: 0 3D, 1 panoramic, 2 axial, 3 tangential, 4 cross-section. View indices (as in the
// window's `vistas`): 0 main, 1 panoramic, 2 axial, 3 tangential, 4 cross-section.

enum class DisposicionBarra { Barra3D, Axial, Auxiliar };

enum class ElementoBarra {
    Fondo,
    MaxMin,
    LupaMas,
    LupaMenos,
    Maxilares,
    Controles,
    TomPaciente,
    DeslizadorPaciente,
    TomModelo,
    DeslizadorModelo,
    Nervio,
    DeslizadorNervio,
    Foto,
    Guia,
    Centrar,
    Cambiar,
    Regla,
    Poligonal,
};
constexpr int CTD_ELEMENTOS_BARRA = int(ElementoBarra::Poligonal) + 1;

enum class ClaseElemento { Fondo, Boton, Deslizador };

// The view a connection reaches: the carrier of the bar, vistas[0], vistas[2], or the view of
// the bar's role (vistas[rol]).
enum class ReceptorBarra { Portadora, VistaPrincipal, VistaAxial, VistaRol };

// One connection: signal and slot signatures without the SIGNAL/SLOT code prefix, e.g.
// "pressed()" and "P0MaxMin()".
struct ConexionBarra {
    const char* senal = nullptr;
    const char* ranura = nullptr;
    ReceptorBarra receptor = ReceptorBarra::Portadora;
};

struct FilaBarra {
    ElementoBarra elemento = ElementoBarra::Fondo;
    ClaseElemento clase = ClaseElemento::Boton;
    const char* miembro = "";            // the carrier's member that holds the widget
    const char* imagen = nullptr;        // shown first: off image; the tab's collapsed image
    QSize tamano_imagen;                 // its design size
    const char* imagen_encendida = nullptr; // on image; the tab's expanded image; null if none
    QSize tamano_imagen_encendida;
    int x = 0, y = 0;                    // design offset from the bar's left edge and the top
    QSize tamano;                        // design size of the widget
    bool pestana = false;                // the collapse tab: shown also on a collapsed bar
    bool auto_repeticion = false;        // zoom buttons
    bool plano = false;                  // measurement button
    bool solo_con_medicion = false;      // auxiliary bar: only for roles 3 and 4
    ConexionBarra conexiones[2];         // unused ones have a null signal
};

// Every image of the bars lives in this resource folder.
constexpr const char* CARPETA_IMAGENES_BARRA = ":/recursos/images/";
// Style sheet of every bar button: without the border the style keeps an opaque bevel behind
// the icon's transparent parts. It names the buttons alone: their tooltips keep the
// platform's look.
constexpr const char* ESTILO_BOTON_BARRA = "QPushButton{background:transparent; border: 0px}";
// Background label style sheet.
constexpr const char* ESTILO_FONDO_BARRA = "background:transparent";

// Text entry of the tooltip of a bar element's button (the same on every layout), or -1 for
// the background and the sliders.
int AyudaElementoBarra(ElementoBarra elemento);

// The rows of a layout, in build order (the background first).
const std::vector<FilaBarra>& TablaBarra(DisposicionBarra disposicion);
// The row of an element, or null when the layout has none.
const FilaBarra* FilaDeBarra(DisposicionBarra disposicion, ElementoBarra elemento);
// True when the bar of role `rol` has this row (the measurement button only on roles 3 and 4
// of the auxiliary bar).
bool FilaPresente(const FilaBarra& fila, int rol);
// Background image of a layout: auxiliary bar "BVPan_Fondo.png" for role 1, "BVAxial_Fondo.png"
// for role 2, "BVAux_Fondo.png" otherwise.
const char* ImagenFondoBarra(DisposicionBarra disposicion, int rol);

// What the geometry of a bar reads from the screen metrics.
struct MedidasBarra {
    float sx = 1.0f, sy = 1.0f;          // escala_x / escala_x_ref, escala_y / escala_y_ref
    int borde = 0;                       // T (3D bar) or Ta: width of the carrier's area
    int ancho_barra = 0, alto_barra = 0; // ancho_barra_3d x alto_barra_3d, or the _aux pair
    int Izquierda() const { return borde - ancho_barra; } // X3 or Xa
    int X(int diseno) const { return int(float(diseno) * sx); }
    int Y(int diseno) const { return int(float(diseno) * sy); }
    QSize Tamano(QSize diseno) const { return QSize(X(diseno.width()), Y(diseno.height())); }
};
MedidasBarra MedidasDeBarra(const MetricasPantalla& m, DisposicionBarra disposicion);

struct ColocacionElemento {
    QRect rect;          // in the carrier's pixels; null when the layout has no such element
    QSize icono;         // icon size of a button (its widget size)
    bool visible = false;
};
// Where an element of a freshly built bar sits and whether it shows. The tab is at
// borde - 15 sx collapsed and at Izquierda() - 15 sx expanded, 15 x 59 design pixels on every
// layout; every other element shows only on an expanded bar, a slider only while
// `deslizador_visible`.
ColocacionElemento ColocarElemento(DisposicionBarra disposicion, ElementoBarra elemento,
                                   const MedidasBarra& medidas, bool desplegada,
                                   bool deslizador_visible = false);

// --- Zoom buttons ---
// The new zoom value of the view at `portadora` (view index) after one step of a zoom button
// of `barra`: steps of 5 or a tenth (truncated) as the bar and carrier decide, capped at 2880
// on the main view and 360 on the others; results <= 1 become 2. A carrier the layout is never
// on leaves the value as it is.
int PasoZoom(DisposicionBarra barra, int portadora, int valor, bool acercar);

enum class CambioPasoCortes { Ninguno, Grueso, Fino };
// Slab spacing of the carrier on a zoom press (`soltado` false) or release: a press on the
// 3D bar of the main view takes the coarse spacing, every release of the 3D bar the fine one.
CambioPasoCortes PasoCortesPorZoom(DisposicionBarra barra, int portadora, bool soltado);

// --- Swapping a view with the main view ---
struct EstadoIntercambio {
    int posicion_vista[5] = {0, 1, 2, 3, 4}; // by role: index of the view carrying that bar
    int posicion_barra[5] = {0, 0, 0, 0, 0}; // by view index: that view's auxiliary role
};
enum class AccionIntercambio { Intercambiar, Devolver, Rechazar, Ninguna };
struct DecisionIntercambio {
    AccionIntercambio accion = AccionIntercambio::Ninguna;
    EstadoIntercambio nuevo; // equals the current state unless the action swaps or returns
};
// Text-table entries of the refusal message: title and text.
constexpr int TEXTO_TITULO_INTERCAMBIO = 410;
constexpr int TEXTO_INTERCAMBIO_RECHAZADO = 411;
// The swap of the view of role `rol` (1..4) with the main view: swapped in when it is at home
// and no other view is, refused when another one is, swapped back when it is the one swapped;
// nothing for any other role or an inconsistent state.
DecisionIntercambio DecidirIntercambio(const EstadoIntercambio& actual, int rol);
// The five arguments of Window::FijarMaxMinPantallas (main, axial, panoramic, tangential,
// cross-section view) after a swap or return of the view of role `rol`: the main view and that
// view keep the expanded state they had (`principal`, `vista`); the others are left (-1).
std::array<int, 5> DespliegueTrasIntercambio(int rol, bool principal, bool vista);
// The bar a view of index `vista` carries at home: the 3D bar (0), the axial bar (2), the
// auxiliary bar (any other).
DisposicionBarra BarraPropia(int vista);
// The argument of Window::FijarMaxMinPantallas that acts on view index `vista` (0..4): the
// axial view comes before the panoramic one. -1 for any other index.
int ArgumentoMaxMin(int vista);

// --- Bars of a project being opened ---
// Whether each view's bar (by view index) starts expanded: the state the user left (1 expanded,
// 0 collapsed) where `dejado` knows it, else the state saved with the project in `guardado`,
// else the default: the main view's bar expanded, the four small views' bars collapsed, so that
// they show their whole picture. Any value other than 0 or 1 counts as unknown.
std::array<bool, 5> BarrasAlAbrir(const std::array<int, 5>& dejado, const std::array<int, 5>& guardado);
// The five arguments of Window::FijarMaxMinPantallas for those states.
std::array<int, 5> ArgumentosMaxMin(const std::array<bool, 5>& desplegadas);

// --- Transparency buttons of the 3D bar ---
struct EstadoTransparencia {
    bool encendido = false;
    QRect boton;
    QSize icono;
    const char* imagen = nullptr;
    bool deslizador_visible = false;
};
// One press of the patient, model or nerve transparency button (`boton`): on widens it to the
// left over its 132-pixel on image, keeping its right edge; off is 43 x 43. The toggle places the
// button at (10, 200), (11, 252) and (10, 305). `encendido` is the current slider flag.
EstadoTransparencia AlternarTransparencia(ElementoBarra boton, const MedidasBarra& medidas,
                                          bool encendido);

// --- Jaw display and guide button ---
// Next jaw-display mode: 0, 1, 2, 3, then 0; any value outside 0..3 goes to 0.
int SiguienteModoMaxilares(int modo);
// The jaw button's image of a mode ("BV3D_maxilares_<modo>.png") and its design size.
const char* ImagenMaxilares(int modo);
QSize TamanoImagenMaxilares(int modo);
// The guide button's image while the guide is shown or hidden.
const char* ImagenGuia(bool ver_guia);

// --- Missing images ---
constexpr int TEXTO_TITULO_IMAGEN_FALTANTE = 412;
// The message text for a bar image that cannot be loaded, from the text table: entry 440 or
// 441 for the guide button's on and off images, else entry 413, " <nombre> ", entry 414.
QString TextoImagenFaltante(const QString& nombre, const QString* textos, int ctd_textos);
