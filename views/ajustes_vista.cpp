/*
 * Moves display settings between AjustesVista, preset text and the numbers that volume drawing
 * needs. Preset files go through a bounded read and a parser that fills the caller's result only
 * on success; the Aplicar functions then copy that result into AjustesVista, where tables of
 * member pointers let one index serve the patient, the model and the user's copy of the model.
 * CalcularUniformes turns settings into factors, and ValorCurva is the one curve behind both the
 * level table and the discard limits. No state is kept here between calls: the settings belong to
 * the caller.
 */
#include "views/ajustes_vista.h"

#include "projects/texto_formato.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// The six members of each object, in file order.
constexpr int AjustesVista::*kPaciente[6] = {
    &AjustesVista::brillo_paciente,        &AjustesVista::contraste_paciente,
    &AjustesVista::pos_ventana_paciente,   &AjustesVista::ancho_ventana_paciente,
    &AjustesVista::transparencia_paciente, &AjustesVista::gama_paciente,
};
// The three tables must keep the same order: AplicarValorAjuste uses one IndiceAjuste value as the
// index into each of them, and preset files store the values by position.
constexpr int AjustesVista::*kModelo[6] = {
    &AjustesVista::brillo_modelo,        &AjustesVista::contraste_modelo,
    &AjustesVista::pos_ventana_modelo,   &AjustesVista::ancho_ventana_modelo,
    &AjustesVista::transparencia_modelo, &AjustesVista::gama_modelo,
};
// The user's own copy of the model settings. The setters write it only while the user option is
// active, and BytesPresetUsuario saves it instead of the working model values.
constexpr int AjustesVista::*kModeloUsuario[6] = {
    &AjustesVista::brillo_modelo_usuario,        &AjustesVista::contraste_modelo_usuario,
    &AjustesVista::pos_ventana_modelo_usuario,   &AjustesVista::ancho_ventana_modelo_usuario,
    &AjustesVista::transparencia_modelo_usuario, &AjustesVista::gama_modelo_usuario,
};

ValoresAjuste Leer(const AjustesVista& a, int AjustesVista::*const m[6])
{
    ValoresAjuste v{};
    for (int i = 0; i < 6; ++i)
        v[i] = a.*m[i];
    return v;
}

void Fijar(AjustesVista* a, int AjustesVista::*const m[6], const ValoresAjuste& v)
{
    for (int i = 0; i < 6; ++i)
        a->*m[i] = v[i];
}

// A double as a float without leaving the float range (beyond it: infinity).
float AFloat(double x)
{
    // Casting a double beyond the float range is undefined, so both ends are handled before the
    // cast. NaN fails both comparisons and stays NaN.
    if (x > FLT_MAX)
        return INFINITY;
    if (x < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(x);
}

// On failure the values read so far are already in *v, so the parsers pass a local object and copy
// it out at the end.
bool LeerSeis(LectorFormato& l, ValoresAjuste* v)
{
    for (int i = 0; i < 6; ++i)
        if (!l.Entero(&(*v)[i]))
            return false;
    return true;
}

bool TextoAcotado(const QByteArray& texto, const QByteArray& origen, QByteArray* aviso)
{
    if (texto.size() <= LARGO_MAXIMO_PRESET)
        return true;
    if (aviso)
        *aviso = origen + ": mas de " + QByteArray::number(LARGO_MAXIMO_PRESET) + " bytes";
    return false;
}

// Twelve settings and two transparencies are required; the option and the bar after them are
// optional, and a bad one gives a warning but still returns true. *p is untouched on failure.
bool ParsearPreset(const QByteArray& texto, const QByteArray& origen, PresetAju* p, QByteArray* aviso)
{
    if (aviso)
        aviso->clear();
    if (!TextoAcotado(texto, origen, aviso))
        return false;
    LectorFormato l(ModoTexto(texto));
    PresetAju r;
    if (!LeerSeis(l, &r.paciente) || !LeerSeis(l, &r.modelo) || !l.Entero(&r.transparencia_contorno) ||
        !l.Entero(&r.transparencia_nervios)) {
        if (aviso)
            *aviso = origen + ": faltan valores en las lineas 1 a 3";
        return false;
    }
    if (!l.AlFinal()) {
        int o = 0;
        if (!l.Entero(&o)) {
            if (aviso)
                *aviso = origen + ": la linea 4 no es una opcion";
        } else if (o < 0 || o >= CTD_OPCIONES_VISUALIZACION) {
            if (aviso)
                *aviso = origen + ": opcion " + QByteArray::number(o) + " fuera de 0..4, se usa 0";
            // A number out of range still counts as an option: 7 gives tiene_opcion with
            // OPCION_POR_DEFECTO and a warning. A text that is no number leaves the option unset,
            // and the bar is then not read either.
            r.tiene_opcion = true;
            r.opcion = OPCION_POR_DEFECTO;
        } else {
            r.tiene_opcion = true;
            r.opcion = o;
        }
        int b = -1;
        // The bar has a meaning only after an option, as EscribirPresetAju writes it. The isEmpty
        // test below keeps an earlier warning about the option from being replaced.
        if (r.tiene_opcion && !l.AlFinal()) {
            if (l.Entero(&b) && (b == 0 || b == 1))
                r.barra = b;
            else if (aviso && aviso->isEmpty())
                *aviso = origen + ": la linea 5 no es 0 ni 1";
        }
    }
    *p = r;
    return true;
}

bool ParsearElemento(const QByteArray& texto, const QByteArray& origen, ValoresAjuste* v, QByteArray* aviso)
{
    if (aviso)
        aviso->clear();
    if (!TextoAcotado(texto, origen, aviso))
        return false;
    LectorFormato l(ModoTexto(texto));
    ValoresAjuste r{};
    if (!LeerSeis(l, &r)) {
        if (aviso)
            *aviso = origen + ": faltan valores";
        return false;
    }
    *v = r;
    return true;
}

// Up to LARGO_MAXIMO_PRESET + 1 bytes of the file: enough to tell a text that is too long.
bool LeerAcotado(const QByteArray& ruta, QByteArray* texto, QByteArray* aviso)
{
    if (aviso)
        aviso->clear();
    // An empty path or a file that does not open fails with an empty warning; only a read error
    // sets one. A caller can thus tell a preset that could not be opened from one that is bad.
    if (ruta.isEmpty())
        return false;
    FILE* f = std::fopen(ruta.constData(), "rb");
    if (!f)
        return false;
    QByteArray datos(LARGO_MAXIMO_PRESET + 1, '\0');
    const size_t n = std::fread(datos.data(), 1, static_cast<size_t>(datos.size()), f);
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) {
        if (aviso)
            *aviso = ruta + ": no se pudo leer";
        return false;
    }
    datos.truncate(static_cast<int>(n));
    *texto = datos;
    return true;
}

void EscribirSeis(EscritorFormato& e, const ValoresAjuste& v)
{
    for (int i = 0; i < 6; ++i) {
        e.D(v[i]);
        e.T(i < 5 ? " " : "\n");
    }
}

// Count of one axis of the framed box.
long long EjeCaja(float limite_alto, float limite_bajo, int ctd, float minimo, float maximo, double factor = 1.0)
{
    // The share of the axis between the two limits, in whole elements: limits 30 and 10 over a box
    // from 0 to 100 with 200 elements give 20 * 200 / 100 = 40. The subtractions are done in
    // double to avoid float rounding and overflow.
    const double n = std::trunc((static_cast<double>(limite_alto) - limite_bajo) * ctd * factor /
                                (static_cast<double>(maximo) - minimo));
    // A box of no thickness divides by zero: 0/0 ends here as 0, as do reversed limits, while a
    // positive infinity falls to the INT_MAX cap below. Neither may reach the integer cast, which
    // would be undefined.
    if (std::isnan(n) || n <= 0.0)
        return 0;
    if (n >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<long long>(n);
}

long long ProductoSaturado(long long a, long long b)
{
    if (a == 0 || b == 0)
        return 0;
    // Tests by division because the product itself could overflow. It holds for values that are
    // not negative, which is what EjeCaja returns; the zero test above also protects the divisor.
    if (a > LLONG_MAX / b)
        return LLONG_MAX;
    return a * b;
}

} // namespace

// The user's copy of the model settings and the chosen option are not reset here.
void ReiniciarAjustesVista(AjustesVista* a)
{
    FijarValoresPaciente(a, {25, 65, 127, 255, 50, 50});
    FijarValoresModelo(a, {15, 65, 127, 255, 50, 50});
    a->transparencia_contorno = 50;
    a->transparencia_nervios = 100;
}

ValoresAjuste ValoresPaciente(const AjustesVista& a) { return Leer(a, kPaciente); }
ValoresAjuste ValoresModelo(const AjustesVista& a) { return Leer(a, kModelo); }
ValoresAjuste ValoresModeloUsuario(const AjustesVista& a) { return Leer(a, kModeloUsuario); }
void FijarValoresPaciente(AjustesVista* a, const ValoresAjuste& v) { Fijar(a, kPaciente, v); }
void FijarValoresModelo(AjustesVista* a, const ValoresAjuste& v) { Fijar(a, kModelo, v); }
void FijarValoresModeloUsuario(AjustesVista* a, const ValoresAjuste& v) { Fijar(a, kModeloUsuario, v); }

// ---------------------------------------------------------------------------------------

UniformesVolumen CalcularUniformes(int b, int c, int p, int w, int t, int g, bool ventana_media)
{
    UniformesVolumen u;
    // 10 is the neutral brightness: 25 gives 1.5, which ValorCurva adds as 0.05 * 1.5 = 0.075.
    u.brillo = AFloat((b - 10.0) / 10.0);
    // Contrast as the slope of a line: 0 is flat, 50 is an angle of 45 degrees and slope 1, and
    // 100 comes just short of 90 degrees. The shortened pi keeps that last tangent large and
    // positive; a value above pi would turn it negative.
    u.tg_contraste = AFloat(std::tan(((c - 50.0) / 50.0 + 1.0) * 3.14159 * 0.25));
    // w is the full width of the window when ventana_media is set, otherwise the distance from p
    // to each side. With p = 127 and w = 255 the window runs from 0 to 254.5/255 in the first case
    // and covers 0 to 1 in the second.
    const double semiancho = ventana_media ? w / 2.0 : static_cast<double>(w);
    u.desde_ventana = AFloat(std::max(0.0, (p - semiancho) / 255.0));
    u.hasta_ventana = AFloat(std::min(1.0, (p + semiancho) / 255.0));
    u.transparencia = AFloat(t / 20.0);
    u.gama = AFloat(g / 50.0);
    // Chosen so that full scale stays at full scale for any gamma: cte_gama * 255^gama = 255. A
    // setting of 50 gives gamma 1 and a constant of 1.
    u.cte_gama = AFloat(255.0 / std::pow(255.0, static_cast<double>(u.gama)));
    return u;
}

double ValorCurva(const UniformesVolumen& u, double g)
{
    // max(0, NaN) is 0: odd settings give black, never NaN.
    auto acotar = [](double x) { return std::min(1.0, std::max(0.0, x)); };
    double v = 0.0;
    // Levels up to the floor are black before contrast, except when gamma is 0 or less: the power
    // of zero is then 1 or infinite, so those levels must go through the formula and come out
    // white.
    if (!(g <= u.desde_ventana && u.gama > 0.0f)) {
        // At least one level wide, so that a window of width 0 becomes a steep step instead of a
        // division by zero.
        const double ancho = std::max(static_cast<double>(u.hasta_ventana) - u.desde_ventana, 1.0 / 255.0);
        v = acotar((g - u.desde_ventana) / ancho);
        if (u.gama != 1.0f)
            v = acotar(u.cte_gama * std::pow(255.0 * v, static_cast<double>(u.gama)) / 255.0);
    }
    // Contrast turns around mid grey and brightness shifts the result, so a level under the window
    // floor need not end black: with slope 1 and brightness 1.5, v = 0 gives 0.075.
    return acotar((v - 0.5) * u.tg_contraste + 0.5 + 0.05 * u.brillo);
}

void CurvaVolumen(const UniformesVolumen& u, float correccion_opacidad, const float tinte[3],
                  float tabla[CTD_NIVELES_CURVA][4])
{
    for (int n = 0; n < CTD_NIVELES_CURVA; ++n) {
        // The level as the shader reads it, a float: level 80 of a window from 80 is at its floor.
        const double v = ValorCurva(u, static_cast<double>(static_cast<float>(n) / 255.0f));
        // Opacity grows with the curve value, so a black level is fully transparent. For a
        // transparency setting of 50 (2.5), v = 1 and a correction of 1 it is 1 - exp(-5), about
        // 0.993. The colour below is not multiplied by it.
        const double a = 1.0 - std::exp(-2.0 * u.transparencia * v * correccion_opacidad);
        for (int k = 0; k < 3; ++k)
            tabla[n][k] = AFloat(v * tinte[k]);
        tabla[n][3] = std::isfinite(a) ? AFloat(std::min(1.0, std::max(0.0, a))) : 0.0f;
    }
}

// Levels up to descarte[0], or from descarte[1] on, are black. The starting values -1 and 2 lie
// outside 0..1 and so discard nothing, while 2 as the lower limit discards every level. Looking
// only at the two ends works because the curve never turns back between them.
void DescarteCurva(const UniformesVolumen& u, float descarte[2])
{
    const bool negro_0 = ValorCurva(u, 0.0) <= 0.0, negro_1 = ValorCurva(u, 1.0) <= 0.0;
    descarte[0] = -1.0f;
    descarte[1] = 2.0f;
    if (negro_0 && negro_1) {
        descarte[0] = 2.0f;
    } else if (negro_0 != negro_1) {
        // The last black value from the black end, by bisection: `negro` always black.
        double negro = negro_0 ? 0.0 : 1.0, claro = negro_0 ? 1.0 : 0.0;
        // Each step halves the interval, which starts at length 1, so 60 steps leave about 1e-18
        // between the black and the clear side.
        for (int i = 0; i < 60; ++i) {
            const double medio = 0.5 * (negro + claro);
            (ValorCurva(u, medio) <= 0.0 ? negro : claro) = medio;
        }
        // Rounded towards the black end, so that a float at the limit is black.
        float limite = float(negro);
        // The cast to float may round across to the clear side; one step of nextafter towards the
        // black end brings it back.
        if (negro_0 ? double(limite) > negro : double(limite) < negro)
            limite = std::nextafter(limite, negro_0 ? -1.0f : 2.0f);
        descarte[negro_0 ? 0 : 1] = limite;
    }
}

// ---------------------------------------------------------------------------------------

bool LeerPresetAju(const QByteArray& texto, PresetAju* p, QByteArray* aviso)
{
    return ParsearPreset(texto, "ajustes de vista", p, aviso);
}

// The counterpart of ParsearPreset: lines of six, six and two numbers, then the option and the
// bar. The bar goes out only behind an option, since the reader would otherwise take it for the
// option.
QByteArray EscribirPresetAju(const PresetAju& p)
{
    EscritorFormato e;
    EscribirSeis(e, p.paciente);
    EscribirSeis(e, p.modelo);
    e.D(p.transparencia_contorno).T(" ").D(p.transparencia_nervios).T("\n");
    if (p.tiene_opcion) {
        e.D(p.opcion).T("\n");
        if (p.barra == 0 || p.barra == 1)
            e.D(p.barra).T("\n");
    }
    return e.Texto();
}

bool LeerPresetElemento(const QByteArray& texto, ValoresAjuste* v, QByteArray* aviso)
{
    return ParsearElemento(texto, "ajustes de elemento", v, aviso);
}

QByteArray EscribirPresetElemento(const ValoresAjuste& v)
{
    EscritorFormato e;
    EscribirSeis(e, v);
    return e.Texto();
}

// The path doubles as the origin named in warnings. If the read fails the parser does not run, so
// the warning of the read is kept.
bool LeerArchivoPreset(const QByteArray& ruta, PresetAju* p, QByteArray* aviso)
{
    QByteArray texto;
    return LeerAcotado(ruta, &texto, aviso) && ParsearPreset(texto, ruta, p, aviso);
}

bool LeerArchivoPresetElemento(const QByteArray& ruta, ValoresAjuste* v, QByteArray* aviso)
{
    QByteArray texto;
    return LeerAcotado(ruta, &texto, aviso) && ParsearElemento(texto, ruta, v, aviso);
}

// Three view types share one preset name. Null means that the view has no presets, and the path
// functions turn it into an empty path.
const char* NombrePresetVista(int tipo_vista)
{
    switch (tipo_vista) {
    case 4:
    case 10:
    case 11:
        return "Principal";
    case 5:
        return "Panoramica";
    case 6:
        return "Axial";
    case 7:
        return "Frontal";
    case 8:
        return "Seccion";
    default:
        return nullptr;
    }
}

// Option 1 has no suffix and therefore no predefined file; EsOpcionPredefinida relies on this null
// as well.
const char* SufijoOpcion(int opcion)
{
    switch (opcion) {
    case 0:
        return "inicial";
    case 2:
        return "vis_1";
    case 3:
        return "vis_2";
    case 4:
        return "vis_3";
    default:
        return nullptr;
    }
}

QByteArray RutaPresetPredefinido(const QString& carpeta_base, int tipo_vista, int opcion)
{
    const char* nombre = NombrePresetVista(tipo_vista);
    const char* sufijo = SufijoOpcion(opcion);
    if (!nombre || !sufijo)
        return QByteArray();
    // View 6 with option 2 ends in Axial_vis_1.aju: the number in the name is one less than the
    // option.
    return RutaOchoBits(carpeta_base) + CARPETA_AJUSTES_VISTA + nombre + "_" + sufijo + ".aju";
}

QByteArray NombrePresetUsuario(int tipo_vista)
{
    const char* nombre = NombrePresetVista(tipo_vista);
    return nombre ? QByteArray(nombre) + ".aju" : QByteArray();
}

QByteArray RutaPresetUsuario(const QByteArray& carpeta_proyecto, int tipo_vista)
{
    const QByteArray nombre = NombrePresetUsuario(tipo_vista);
    // Folder and name are joined as they are, so carpeta_proyecto must already end in a separator.
    return nombre.isEmpty() ? QByteArray() : carpeta_proyecto + nombre;
}

// These names begin with a slash, so they are appended to a base folder without one. Modes other
// than 1 and 2 have no preset.
const char* NombrePresetElemento(int modo_acople, bool contorno)
{
    if (modo_acople == 1)
        return contorno ? "/recursos/ajustes_vista/Elemento_Acrilico_contorno.aju"
                        : "/recursos/ajustes_vista/Elemento_Acrilico.aju";
    if (modo_acople == 2)
        return contorno ? "/recursos/ajustes_vista/Elemento_Yeso_contorno.aju"
                        : "/recursos/ajustes_vista/Elemento_Yeso.aju";
    return nullptr;
}

QByteArray RutaPresetElemento(const QString& carpeta_base, int modo_acople, bool contorno)
{
    const char* nombre = NombrePresetElemento(modo_acople, contorno);
    return nombre ? RutaOchoBits(carpeta_base) + nombre : QByteArray();
}

// ---------------------------------------------------------------------------------------

int AplicarPresetUsuario(AjustesVista* a, const PresetAju* p, int opcion)
{
    // Without a preset the settings stay as they are and the default option is returned, whatever
    // opcion says.
    if (!p)
        return OPCION_POR_DEFECTO;
    FijarValoresPaciente(a, p->paciente);
    FijarValoresModelo(a, p->modelo);
    a->transparencia_contorno = p->transparencia_contorno;
    a->transparencia_nervios = p->transparencia_nervios;
    a->opcion_visualizacion = p->tiene_opcion ? p->opcion : OPCION_POR_DEFECTO;
    // A negative opcion asks for the option of the preset; any other value is returned as given,
    // while the settings still record the one from the preset.
    return opcion < 0 ? a->opcion_visualizacion : opcion;
}

void AplicarPresetPredefinido(AjustesVista* a, const PresetAju& p)
{
    FijarValoresPaciente(a, p.paciente);
    if (p.tiene_opcion)
        a->opcion_visualizacion = p.opcion;
    // The model values of the preset are not applied. The model takes the contour transparency
    // already in the settings, where AplicarPresetUsuario leaves the model transparency that
    // BytesPresetUsuario saved in the contour position.
    a->transparencia_modelo = a->transparencia_contorno;
}

bool EsOpcionPredefinida(int opcion)
{
    return SufijoOpcion(opcion) != nullptr;
}

QByteArray BytesPresetUsuario(const AjustesVista& a, int opcion, const PresetAju* predefinido, int barra)
{
    PresetAju r;
    // While another option than the user's is active, the patient values written are those of its
    // predefined preset, if given, and not the current ones.
    r.paciente = (opcion != OPCION_USUARIO && predefinido) ? predefinido->paciente : ValoresPaciente(a);
    r.modelo = ValoresModeloUsuario(a);
    r.transparencia_contorno = a.transparencia_modelo;
    r.transparencia_nervios = a.transparencia_nervios;
    r.tiene_opcion = true;
    r.opcion = opcion;
    r.barra = barra;
    return EscribirPresetAju(r);
}

void AplicarPresetElemento(AjustesVista* a, const ValoresAjuste& v)
{
    FijarValoresModelo(a, v);
    a->transparencia_contorno = a->transparencia_modelo;
}

// ---------------------------------------------------------------------------------------

EfectoSetter AplicarValorAjuste(AjustesVista* a, IndiceAjuste cual, int valor, int tipo_vista,
                                int objeto_controlado, bool controles_activos)
{
    EfectoSetter e;
    // cual indexes the member tables below, so a value outside them must leave here.
    if (cual < AJ_BRILLO || cual > AJ_GAMA)
        return e;
    const bool con_panel = tipo_vista >= 4 && tipo_vista <= 8;
    // This must come before the value is stored: the model branch looks at the option to decide
    // whether the user's copy is written too. Changing the model's gamma under option 2 in view 6
    // with active controls thus sets both gama_modelo and gama_modelo_usuario; with inactive
    // controls, only the first.
    if (controles_activos && con_panel && a->opcion_visualizacion != OPCION_USUARIO) {
        a->opcion_visualizacion = OPCION_USUARIO;
        e.marcar_opcion_usuario = true;
    }
    if (objeto_controlado == 1 && a->*kPaciente[cual] != valor) {
        a->*kPaciente[cual] = valor;
        e.cambio = true;
    } else if (objeto_controlado == 2 && a->*kModelo[cual] != valor) {
        a->*kModelo[cual] = valor;
        if (a->opcion_visualizacion == OPCION_USUARIO)
            a->*kModeloUsuario[cual] = valor;
        e.cambio = true;
    }
    // Requested even when the value did not change, for the views of types 4 to 8.
    e.actualizar_campo = con_panel;
    return e;
}

bool FijarTransparenciaPaciente(AjustesVista* a, int valor)
{
    if (a->transparencia_paciente == valor)
        return false;
    a->transparencia_paciente = valor;
    return true;
}

bool FijarTransparenciaNervios(AjustesVista* a, int valor)
{
    if (a->transparencia_nervios == valor)
        return false;
    a->transparencia_nervios = valor;
    return true;
}

// Unlike AplicarValorAjuste, this does not switch to the user option; it follows the one already
// set when deciding on the user's copy. The result tells whether anything changed.
bool FijarTransparenciaProtesis(AjustesVista* a, int valor)
{
    if (a->transparencia_modelo == valor)
        return false;
    a->transparencia_modelo = valor;
    if (a->opcion_visualizacion == OPCION_USUARIO)
        a->transparencia_modelo_usuario = valor;
    return true;
}

// ---------------------------------------------------------------------------------------

CajaEnmarcada CalcularCajaEnmarcada(const float limites[7], const float caja_volumen[6], int nf,
                                    int nc, int nr, const double* factores)
{
    const double uno[3] = {1.0, 1.0, 1.0};
    const double* f = factores ? factores : uno;
    CajaEnmarcada c;
    // In limites each pair has the high value first, while caja_volumen holds the three minima and
    // then the three maxima. Rows use the second axis of both and columns the first, and factores
    // goes in the order rows, columns, slices.
    c.filas = EjeCaja(limites[2], limites[3], nf, caja_volumen[1], caja_volumen[4], f[0]);
    c.columnas = EjeCaja(limites[0], limites[1], nc, caja_volumen[0], caja_volumen[3], f[1]);
    c.rodajas = EjeCaja(limites[4], limites[5], nr, caja_volumen[2], caja_volumen[5], f[2]);
    // Two axes at their INT_MAX cap still fit in a long long, but the third factor can overflow
    // it. Saturating keeps a huge box above the limit instead of letting it wrap to a small count.
    c.voxeles = ProductoSaturado(ProductoSaturado(c.filas, c.columnas), c.rodajas);
    c.bajo_limite = c.voxeles < LIMITE_VOXELES_AREA;
    c.estilo = c.bajo_limite ? ESTILO_ACEPTAR_AREA_CLARO : ESTILO_ACEPTAR_AREA_OSCURO;
    return c;
}
