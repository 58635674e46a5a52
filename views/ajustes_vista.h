#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// Display settings of a view (`AjustesVista`), the shader uniforms computed from them, the
// rule of the value setters, and the ".aju" preset files.
//
// Preset format (text, whitespace-separated decimal integers, read as scanf would):
//   line 1  "%d %d %d %d %d %d\n"  patient brightness, contrast, window position, window
//                                  width, opacity, gamma
//   line 2  "%d %d %d %d %d %d\n"  the same six values of the model
//   line 3  "%d %d\n"              contour opacity, nerve opacity
//   line 4  "%d\n" (optional)      display option 0..4
//   line 5  "%d\n" (optional)      user presets only: the view's control bar expanded (1) or
//                                  collapsed (0); only after line 4. Readers that stop after
//                                  line 4 ignore it.
// A model-material preset has one line: the six model values in the same order.
// Preset values are taken as they are (never clamped to the panel's ranges); only the option
// is bounded. View kinds are the `TipoVista` numbers (4 main, 5 panoramic, 6 axial,
// 7 tangential, 8 cross-section, 10 and 11 coupling).

// Display options (`opcion_visualizacion`).
constexpr int OPCION_POR_DEFECTO = 0;
constexpr int OPCION_USUARIO = 1;
constexpr int CTD_OPCIONES_VISUALIZACION = 5;

// Six values of one object, in file and slider order: brightness, contrast, window position,
// window width, opacity, gamma.
using ValoresAjuste = std::array<int, 6>;
enum IndiceAjuste { AJ_BRILLO = 0, AJ_CONTRASTE, AJ_POS_VENTANA, AJ_ANCHO_VENTANA, AJ_TRANSPARENCIA, AJ_GAMA };

// The display values of a view. Defaults are the reset values.
struct AjustesVista {
    int brillo_paciente = 25;
    int contraste_paciente = 65;
    int pos_ventana_paciente = 127;
    int ancho_ventana_paciente = 255;
    int transparencia_paciente = 50;
    int gama_paciente = 50;

    int brillo_modelo = 15;
    int contraste_modelo = 65;
    int pos_ventana_modelo = 127;
    int ancho_ventana_modelo = 255;
    int transparencia_modelo = 50;
    int gama_modelo = 50;

    // Model values of the user option, kept by the setters while that option is active.
    int brillo_modelo_usuario = 15;
    int contraste_modelo_usuario = 65;
    int pos_ventana_modelo_usuario = 127;
    int ancho_ventana_modelo_usuario = 255;
    int transparencia_modelo_usuario = 50;
    int gama_modelo_usuario = 50;

    int transparencia_contorno = 50;
    int transparencia_nervios = 100;
    int opcion_visualizacion = OPCION_POR_DEFECTO;
};

// The reset of a volume load: patient 25 65 127 255 50 50, model 15 65 127 255 50 50,
// contour 50, nerves 100. The user copies and the option are left as they are.
void ReiniciarAjustesVista(AjustesVista* a);

ValoresAjuste ValoresPaciente(const AjustesVista& a);
ValoresAjuste ValoresModelo(const AjustesVista& a);
ValoresAjuste ValoresModeloUsuario(const AjustesVista& a);
void FijarValoresPaciente(AjustesVista* a, const ValoresAjuste& v);
void FijarValoresModelo(AjustesVista* a, const ValoresAjuste& v);
void FijarValoresModeloUsuario(AjustesVista* a, const ValoresAjuste& v);

// ---------------------------------------------------------------------------------------
// Uniforms of a volume pass

struct UniformesVolumen {
    float brillo = 0.0f;        // (b - 10)/10
    float tg_contraste = 1.0f;  // tan(((c - 50)/50 + 1) * 3.14159/4)
    float desde_ventana = 0.0f; // max(0, (p - w)/255), or (p - w/2)/255 with ventana_media
    float hasta_ventana = 1.0f; // min(1, (p + w)/255), or (p + w/2)/255 with ventana_media
    float transparencia = 1.0f; // t/20
    float gama = 1.0f;          // g/50
    float cte_gama = 1.0f;      // 255 / 255^gama
};

// The uniform values for brightness b, contrast c, window position p, width w, opacity t and
// gamma g. `ventana_media`: the window has half-width w/2 (the model volume in views 4 and 8).
// Any int is accepted (no overflow); desde_ventana may exceed hasta_ventana for odd values.
UniformesVolumen CalcularUniformes(int b, int c, int p, int w, int t, int g, bool ventana_media);
inline UniformesVolumen CalcularUniformes(const ValoresAjuste& v, bool ventana_media)
{
    return CalcularUniformes(v[0], v[1], v[2], v[3], v[4], v[5], ventana_media);
}

// The display curve of a volume pass. ValorCurva: the value v of a texel value g (0..1): g
// through the display window [desde_ventana, hasta_ventana] (at least 1/255 wide), the gamma
// curve cte_gama (255 v)^gama / 255 (none for a gamma of 1), the contrast slope tg_contraste
// about mid grey and the offset 0.05 brillo, each step clamped to 0..1; with a positive gamma a
// value at or below the window takes that of g = 0 without the curve.
double ValorCurva(const UniformesVolumen& u, double g);

// The curve over the 256 grey levels (level n at g = n/255), as RGBA rows of `tabla`: colour
// v · `tinte`, opacity 1 − exp(−2 transparencia v c), the absorption of a slab
// c = `correccion_opacidad` voxels thick.
constexpr int CTD_NIVELES_CURVA = 256;
void CurvaVolumen(const UniformesVolumen& u, float correccion_opacidad, const float tinte[3],
                  float tabla[CTD_NIVELES_CURVA][4]);

// The texel values whose v comes out 0, which add nothing (the shader discards them): g at or
// below descarte[0] or at or above descarte[1]. The curve is monotonic, so they lie at one end:
// [0, g0] for a rising curve, [g1, 1] for a falling one, none (-1, 2) or all (2, 2).
void DescarteCurva(const UniformesVolumen& u, float descarte[2]);

// ---------------------------------------------------------------------------------------
// ".aju" files

// Longest preset text accepted; a preset holds about 60 bytes.
constexpr int LARGO_MAXIMO_PRESET = 4096;

struct PresetAju {
    ValoresAjuste paciente{};
    ValoresAjuste modelo{};
    int transparencia_contorno = 0;
    int transparencia_nervios = 0;
    bool tiene_opcion = false; // line 4 present
    int opcion = 0;
    int barra = -1;            // line 5: 1 bar expanded, 0 collapsed, -1 absent
};

// Parses a preset. True when lines 1 to 3 were read whole (the record is usable); false, with
// `p` unchanged, for a text longer than LARGO_MAXIMO_PRESET or lines 1-3 incomplete. An option
// outside 0..4 becomes 0; a fourth line that is not a number counts as absent, and so does a
// fifth that is not 0 or 1. Every fault leaves one log line in `aviso` (empty when the text
// was clean).
bool LeerPresetAju(const QByteArray& texto, PresetAju* p, QByteArray* aviso);
// The preset's bytes: lines 1-3, line 4 when `tiene_opcion`, then line 5 when `barra` is 0 or 1.
QByteArray EscribirPresetAju(const PresetAju& p);

// Model-material preset: six values on one line; the same rules as LeerPresetAju.
bool LeerPresetElemento(const QByteArray& texto, ValoresAjuste* v, QByteArray* aviso);
QByteArray EscribirPresetElemento(const ValoresAjuste& v);

// Reads and parses the preset file at `ruta` (at most LARGO_MAXIMO_PRESET + 1 bytes are
// read). False when the file is missing or unreadable (`aviso` empty) or its text is not
// usable (`aviso` names the file and the fault); `aviso` also carries a fixed option.
bool LeerArchivoPreset(const QByteArray& ruta, PresetAju* p, QByteArray* aviso);
bool LeerArchivoPresetElemento(const QByteArray& ruta, ValoresAjuste* v, QByteArray* aviso);

// Preset name of a view kind: "Principal" (4, 10, 11), "Panoramica" (5), "Axial" (6),
// "Frontal" (7), "Seccion" (8); null for other kinds.
const char* NombrePresetVista(int tipo_vista);
// Suffix of a built-in option: "inicial" (0), "vis_1" (2), "vis_2" (3), "vis_3" (4); null for
// the user option and for values outside 0..4.
const char* SufijoOpcion(int opcion);
// Folder of the presets under the data folder.
constexpr const char* CARPETA_AJUSTES_VISTA = "/recursos/ajustes_vista/";
// Built-in preset: 8-bit carpeta_base + "/recursos/ajustes_vista/" + name + "_" + suffix +
// ".aju". Empty when the kind has no preset or the option is not a built-in one.
QByteArray RutaPresetPredefinido(const QString& carpeta_base, int tipo_vista, int opcion);
// User preset's name in the project ("Principal.aju"...); empty for a kind without preset.
QByteArray NombrePresetUsuario(int tipo_vista);
// User preset's path: carpeta_proyecto (already 8-bit, ending in '/') + the name above; empty
// for a kind without preset.
QByteArray RutaPresetUsuario(const QByteArray& carpeta_proyecto, int tipo_vista);
// Model-material preset by coupling mode (1 acrylic, 2 plaster) and contour:
// "/recursos/ajustes_vista/Elemento_Acrilico[_contorno].aju" or ".../Elemento_Yeso[...]"; null
// for another mode.
const char* NombrePresetElemento(int modo_acople, bool contorno);
// 8-bit carpeta_base + that name; empty for another mode.
QByteArray RutaPresetElemento(const QString& carpeta_base, int modo_acople, bool contorno);

// ---------------------------------------------------------------------------------------
// Loading and saving presets (the merge rules)

// A load with `opcion` 1 or negative first applies the user preset `p` (null when it could not
// be read): patient, model, contour and nerve values; `opcion_visualizacion` from line 4, 0
// without it. Returns the option to go on with: 0 when `p` is null, the new
// `opcion_visualizacion` when `opcion` was negative, else `opcion`.
int AplicarPresetUsuario(AjustesVista* a, const PresetAju* p, int opcion);

// Then a built-in preset that was read: the patient values and, with line 4, the option change;
// the model values, contour and nerve opacities and user copies stay, except
// `transparencia_modelo`, which takes `transparencia_contorno`.
void AplicarPresetPredefinido(AjustesVista* a, const PresetAju& p);

// Whether an option loads a built-in preset (0, 2, 3, 4).
bool EsOpcionPredefinida(int opcion);

// Bytes of the user preset saved with `opcion`: line 1 the patient values (those of
// `predefinido`, the option's built-in preset, when `opcion` is not 1 and it could be read;
// else the current ones), line 2 the user copies of the model values, line 3
// `transparencia_modelo` and `transparencia_nervios`, line 4 `opcion`, line 5 `barra` when it is
// 0 or 1 (the view's control bar). `a` is not changed: saving leaves the screen as it is.
QByteArray BytesPresetUsuario(const AjustesVista& a, int opcion, const PresetAju* predefinido, int barra = -1);

// A model-material preset: the six values into the model values, and
// `transparencia_contorno` = the new `transparencia_modelo`.
void AplicarPresetElemento(AjustesVista* a, const ValoresAjuste& v);

// ---------------------------------------------------------------------------------------
// Setters

// What a value setter (setBrillo ... setGama) asks of its view.
struct EfectoSetter {
    bool marcar_opcion_usuario = false; // switched to the user option: set the combo to 1
                                        // (its slot then finds the option unchanged)
    bool cambio = false;                // a member changed: mark modified, repaint
    bool actualizar_campo = false;      // write the value into the panel's line edit k
};

// The shared rule of the six setters for value `cual` (slider k = cual + 1). `objeto_controlado`
// 1 patient, 2 model, 3 contour (no value changes). Switching to the user option sets
// `opcion_visualizacion` to 1 here, before the value is stored, so a model change also goes
// into its user copy.
EfectoSetter AplicarValorAjuste(AjustesVista* a, IndiceAjuste cual, int valor, int tipo_vista,
                                int objeto_controlado, bool controles_activos);

// The 3D bar's setters; true when the value changed (repaint, mark modified).
bool FijarTransparenciaPaciente(AjustesVista* a, int valor);
bool FijarTransparenciaNervios(AjustesVista* a, int valor);
// Also copies the value into `transparencia_modelo_usuario` under the user option. The main
// view then passes the value on to the cross-section view.
bool FijarTransparenciaProtesis(AjustesVista* a, int valor);

// ---------------------------------------------------------------------------------------
// Size of the framed area of interest

constexpr long long LIMITE_VOXELES_AREA = 45000000;
constexpr const char* ESTILO_ACEPTAR_AREA_CLARO =
    "background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px";
constexpr const char* ESTILO_ACEPTAR_AREA_OSCURO =
    "background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px";

struct CajaEnmarcada {
    long long filas = 0, columnas = 0, rodajas = 0;
    long long voxeles = 0;     // product, saturated at the 64-bit maximum
    bool bajo_limite = false;  // voxeles < LIMITE_VOXELES_AREA
    const char* estilo = ESTILO_ACEPTAR_AREA_OSCURO; // the OK button's style sheet
};

// Box framed by `limites` (the area-of-interest view's crop limits 0 x max, 1 x min, 2 y max,
// 3 y min, 4 z max, 5 z min) of a volume with box `caja_volumen` (xmin, ymin, zmin, xmax, ymax,
// zmax) and nf rows, nc columns, nr slices: rows = trunc((l2 - l3)·nf/(ymax - ymin)), columns
// from x and nc, slices from z and nr. An axis that is negative or not a number counts 0, one
// beyond the int range (or infinite) counts INT_MAX. With `factores` (voxels of the result per
// voxel of the series along rows, columns, slices) each count is of the resampled result:
// trunc((l2 - l3)·nf·factor/(ymax - ymin)) and so on.
CajaEnmarcada CalcularCajaEnmarcada(const float limites[7], const float caja_volumen[6], int nf,
                                    int nc, int nr, const double* factores = nullptr);
