/*
 * Describes the control bars of the views as constant rows and works out their geometry and
 * behaviour. Rows are built once per layout; placement, backgrounds and toggles look them up and
 * scale their design sizes with the screen's measures. The other functions decide zoom steps,
 * swaps of a view with the main one, and which bars are expanded. None of them touches a widget or
 * keeps state beyond the constant tables: the caller passes the current state in and applies the
 * returned value.
 */
#include "views/barras_vista.h"

#include <algorithm>
#include <cstdint>

namespace {

using E = ElementoBarra;
using R = ReceptorBarra;

// One size serves as both image size and design size. Position and connections keep their
// defaults, because ColocarElemento places a background from the bar's measures and not from its
// row.
FilaBarra Fondo(const char* miembro, const char* imagen, QSize tamano)
{
    FilaBarra f;
    f.elemento = E::Fondo;
    f.clase = ClaseElemento::Fondo;
    f.miembro = miembro;
    f.imagen = imagen;
    f.tamano_imagen = tamano;
    f.tamano = tamano;
    return f;
}

// `clase` is not set here, so the row relies on the default of FilaBarra, which has to be the
// button class for ColocarElemento to place it. Signals and slots are plain text, so the compiler
// does not notice a misspelt name.
FilaBarra Boton(E elemento, const char* miembro, const char* apagada, QSize tamano_apagada,
                const char* encendida, QSize tamano_encendida, int x, int y, QSize tamano,
                ConexionBarra primera, ConexionBarra segunda = {})
{
    FilaBarra f;
    f.elemento = elemento;
    f.miembro = miembro;
    f.imagen = apagada;
    f.tamano_imagen = tamano_apagada;
    f.imagen_encendida = encendida;
    f.tamano_imagen_encendida = tamano_encendida;
    f.x = x;
    f.y = y;
    f.tamano = tamano;
    f.conexiones[0] = primera;
    f.conexiones[1] = segunda;
    return f;
}

// Marks the row as the collapse tab. ColocarElemento then keeps it visible while the bar is
// collapsed and takes its x from the bar's edge, ignoring the row's own x.
FilaBarra Pestana(FilaBarra f)
{
    f.pestana = true;
    return f;
}

// Only sets the flag. Qt's auto-repeat emits pressed() and released() at every interval while the
// button is held, so a release slot connected to such a button can run before the user lets go.
FilaBarra Repetir(FilaBarra f)
{
    f.auto_repeticion = true;
    return f;
}

// The row carries no position or size: ColocarElemento derives both from the button that
// BotonDeDeslizador pairs with it. A new slider therefore needs a case there and a button row in
// the same table.
FilaBarra Deslizador(E elemento, const char* miembro, const char* ranura)
{
    FilaBarra f;
    f.elemento = elemento;
    f.clase = ClaseElemento::Deslizador;
    f.miembro = miembro;
    f.conexiones[0] = {"valueChanged(int)", ranura, R::VistaPrincipal};
    return f;
}

// Design sizes shared by the rows.
const QSize k43(43, 43);
const QSize k31(31, 31);
const QSize k16(16, 16);
// Every tab is drawn in the size the collapse toggle gives it, so a built bar and a toggled
// one look alike.
const QSize kPestana(15, 59);
constexpr int kYPestana = 74;

// The three transparency buttons have an on image 132 wide against 43 when off; the extra width is
// where their slider lies. Their y here is the builder's, while AlternarTransparencia uses offsets
// of its own.
std::vector<FilaBarra> Tabla3D()
{
    return {
        Fondo("fondo_barra3d", "BV3D_Fondo.png", QSize(60, 560)),
        Pestana(Boton(E::MaxMin, "boton3d_maxmin", "BV3D_MinMax.png", QSize(16, 62), "BV3D_MaxMin.png",
                      QSize(16, 62), 0, kYPestana, kPestana, {"pressed()", "P0MaxMin()", R::Portadora})),
        Repetir(Boton(E::LupaMas, "boton3d_lupa_mas", "BV3D_LupaMas_apagado.png", QSize(18, 18),
                      "BV3D_LupaMas_prendido.png", QSize(21, 21), 37, 13, k16,
                      {"pressed()", "P0LupaMas()", R::Portadora},
                      {"released()", "P0LupaMas_abandona()", R::Portadora})),
        Repetir(Boton(E::LupaMenos, "boton3d_lupa_menos", "BV3D_LupaMenos_apagado.png", QSize(18, 18),
                      "BV3D_LupaMenos_prendido.png", QSize(21, 21), 6, 52, k16,
                      {"pressed()", "P0LupaMenos()", R::Portadora},
                      {"released()", "P0LupaMenos_abandona()", R::Portadora})),
        // The other jaw images come from ImagenMaxilares.
        Boton(E::Maxilares, "boton3d_maxilares", "BV3D_maxilares_0.png", k43, nullptr, QSize(), 10, 128,
              k43, {"clicked()", "P0Cambio()", R::Portadora}),
        Boton(E::Controles, "boton3d_controles", "BV3D_Controles_apagado.png", k43,
              "BV3D_Controles_prendido.png", k43, 10, 74, k43, {"clicked()", "P0Control()", R::Portadora}),
        Boton(E::TomPaciente, "boton3d_tom_paciente", "BV3D_Tom_paciente_apagado.png", k43,
              "BV3D_Tom_paciente_prendido.png", QSize(132, 43), 9, 199, k43,
              {"pressed()", "P0Transp_tom_pac()", R::VistaPrincipal}),
        Deslizador(E::DeslizadorPaciente, "slider_tom_paciente", "setTransparenciaPaciente(int)"),
        Boton(E::TomModelo, "boton3d_tom_modelo", "BV3D_Tom_modelo_apagado.png", k43,
              "BV3D_Tom_modelo_prendido.png", QSize(132, 43), 11, 252, k43,
              {"pressed()", "P0Transp_tom_mod()", R::VistaPrincipal}),
        Deslizador(E::DeslizadorModelo, "slider_tom_modelo", "setTransparenciaProtesis(int)"),
        Boton(E::Nervio, "boton3d_nervio", "BV3D_Nervio_apagado.png", k43, "BV3D_Nervio_prendido.png",
              QSize(132, 43), 10, 303, k43, {"pressed()", "P0Transp_curva()", R::VistaPrincipal}),
        Deslizador(E::DeslizadorNervio, "slider_nervio", "setTransparenciaNervios(int)"),
        Boton(E::Foto, "boton3d_foto", "BV3D_Foto_apagado.png", k43, "BV3D_Foto_prendido.png", k43, 10, 490,
              k43, {"clicked()", "SacarFoto()", R::Portadora}),
        Boton(E::Guia, "boton3d_gq", "BV3D_GQ_apagado.png", k43, "BV3D_GQ_prendido.png", k43, 10, 361, k43,
              {"clicked()", "VisualizarGQ()", R::VistaPrincipal}),
        Boton(E::Centrar, "boton3d_centrar", "BV3D_Centrar_apagado.png", k43, "BV3D_Centrar_prendido.png",
              k43, 9, 436, k43, {"clicked()", "VisualizarCentradoEnImplante()", R::VistaPrincipal}),
    };
}

// The axial and auxiliary layouts differ in a few offsets, their slot family and the receivers
// of the screenshot and measurement buttons; the arch button is the axial bar's only.
std::vector<FilaBarra> TablaPequena(bool axial)
{
    const char* lupa_mas = axial ? "P2LupaMas()" : "P4LupaMas()";
    const char* lupa_mas_suelta = axial ? "P2LupaMas_abandona()" : "P4LupaMas_abandona()";
    const char* lupa_menos = axial ? "P2LupaMenos()" : "P4LupaMenos()";
    const char* lupa_menos_suelta = axial ? "P2LupaMenos_abandona()" : "P4LupaMenos_abandona()";
    std::vector<FilaBarra> t = {
        Fondo("fondo_barra", axial ? "BVAxial_Fondo.png" : "BVAux_Fondo.png", QSize(47, 275)),
        Pestana(Boton(E::MaxMin, "boton_maxmin", "BV_MinMax.png", QSize(13, 51), "BV_MaxMin.png",
                      QSize(13, 51), 0, kYPestana, kPestana,
                      {"pressed()", axial ? "P2MaxMin()" : "P4MaxMin()", R::Portadora})),
        Repetir(Boton(E::LupaMas, "boton_lupa_mas", "BV_LupaMas_apagado.png", k16, "BV_LupaMas_prendido.png",
                      k16, axial ? 28 : 29, 9, k16, {"pressed()", lupa_mas, R::Portadora},
                      {"released()", lupa_mas_suelta, R::Portadora})),
        Repetir(Boton(E::LupaMenos, "boton_lupa_menos", "BV_LupaMenos_apagado.png", k16,
                      "BV_LupaMenos_prendido.png", k16, 6, 38, k16, {"pressed()", lupa_menos, R::Portadora},
                      {"released()", lupa_menos_suelta, R::Portadora})),
        Boton(E::Cambiar, "boton_cambiar", "BV_Cambiar_apagado.png", k31, "BV_Cambiar_prendido.png", k31, 8,
              63, k31, {"clicked()", axial ? "P2Cambio()" : "P4Cambio()", R::Portadora}),
        Boton(E::Controles, "boton_controles", "BV_Controles_apagado.png", k31, "BV_Controles_prendido.png",
              k31, 8, 104, k31, {"clicked()", axial ? "P2Control()" : "P4Control()", R::Portadora}),
        Boton(E::Foto, "boton_foto", "BV_Foto_apagado.png", k31, "BV_Foto_prendido.png", k31, 8,
              axial ? 149 : 150, k31, {"clicked()", "SacarFoto()", axial ? R::VistaAxial : R::Portadora}),
    };
    // Kept in a variable because it needs two flags that Boton does not take. In the auxiliary
    // layout `solo_con_medicion` makes FilaPresente drop the ruler for roles other than 3 and 4;
    // the axial bar keeps it for every role.
    FilaBarra regla = Boton(E::Regla, "boton_regla", "BV_Regla_apagado.png", k31, "BV_Regla_prendido.png", k31,
                            8, axial ? 191 : 192, k31,
                            {"clicked()", "PonerModoMedicion()", axial ? R::VistaAxial : R::VistaRol});
    regla.plano = true;
    regla.solo_con_medicion = !axial;
    t.push_back(regla);
    if (axial)
        t.push_back(Boton(E::Poligonal, "boton_poligonal", "BV_Poligonal_apagado.png", k31,
                          "BV_Poligonal_prendido.png", k31, 8, 232, k31,
                          {"clicked()", "Poligonal()", R::VistaAxial}));
    return t;
}

// The button a transparency slider belongs to.
E BotonDeDeslizador(E deslizador)
{
    switch (deslizador) {
    case E::DeslizadorPaciente:
        return E::TomPaciente;
    case E::DeslizadorModelo:
        return E::TomModelo;
    // Meant for the nerve slider, but any other element lands here too, so call this with sliders
    // only.
    default:
        return E::Nervio;
    }
}

// The widest zoom value of a view: the main view's, or any other's.
int MaximoZoom(int portadora)
{
    return portadora == 0 ? 2880 : 360;
}

} // namespace

// Every element is listed and there is no default, so a compiler that checks enum switches can
// point out a new element without a number. The background and the sliders have none and give -1.
int AyudaElementoBarra(ElementoBarra elemento)
{
    switch (elemento) {
    case E::MaxMin: return 561;
    case E::LupaMas: return 562;
    case E::LupaMenos: return 563;
    case E::Maxilares: return 564;
    case E::Controles: return 565;
    case E::TomPaciente: return 566;
    case E::TomModelo: return 567;
    case E::Nervio: return 568;
    case E::Foto: return 569;
    case E::Guia: return 570;
    case E::Centrar: return 571;
    case E::Cambiar: return 572;
    case E::Regla: return 573;
    case E::Poligonal: return 575;
    case E::Fondo:
    case E::DeslizadorPaciente:
    case E::DeslizadorModelo:
    case E::DeslizadorNervio:
        break;
    }
    return -1;
}

// The first call builds all three tables, whichever layout is asked for. They are never changed
// afterwards and live until the program ends, so references and row pointers into them may be
// kept.
const std::vector<FilaBarra>& TablaBarra(DisposicionBarra disposicion)
{
    static const std::vector<FilaBarra> t3d = Tabla3D();
    static const std::vector<FilaBarra> axial = TablaPequena(true);
    static const std::vector<FilaBarra> aux = TablaPequena(false);
    switch (disposicion) {
    case DisposicionBarra::Barra3D:
        return t3d;
    case DisposicionBarra::Axial:
        return axial;
    default:
        return aux;
    }
}

// Linear search that returns the first match, so an element should appear once per table. Null
// means the layout lacks it, as with Poligonal in the auxiliary bar; callers must check.
const FilaBarra* FilaDeBarra(DisposicionBarra disposicion, ElementoBarra elemento)
{
    for (const FilaBarra& f : TablaBarra(disposicion))
        if (f.elemento == elemento)
            return &f;
    return nullptr;
}

bool FilaPresente(const FilaBarra& fila, int rol)
{
    return !fila.solo_con_medicion || rol == 3 || rol == 4;
}

// The table's background row knows only the layout, while the auxiliary layout serves several
// roles. Here role 1 gets its own image and role 2 the axial one, so use this name rather than the
// row's when the role is known.
const char* ImagenFondoBarra(DisposicionBarra disposicion, int rol)
{
    if (disposicion == DisposicionBarra::Barra3D)
        return "BV3D_Fondo.png";
    if (disposicion == DisposicionBarra::Axial || rol == 2)
        return "BVAxial_Fondo.png";
    return rol == 1 ? "BVPan_Fondo.png" : "BVAux_Fondo.png";
}

// `borde` is the x where the collapsed tab ends on its right. Both small layouts take it from
// entry 2 of `tamano_vista`, so an auxiliary bar is laid out for a view of that width.
MedidasBarra MedidasDeBarra(const MetricasPantalla& m, DisposicionBarra disposicion)
{
    MedidasBarra b;
    b.sx = m.rx();
    b.sy = m.ry();
    if (disposicion == DisposicionBarra::Barra3D) {
        b.borde = m.tamano_vista[0][0];
        b.ancho_barra = m.ancho_barra_3d;
        b.alto_barra = m.alto_barra_3d;
    } else {
        b.borde = m.tamano_vista[2][0];
        b.ancho_barra = m.ancho_barra_aux;
        b.alto_barra = m.alto_barra_aux;
    }
    return b;
}

// An element missing from the layout gives a default placement. The role is not considered, so
// FilaPresente has to be asked separately, and `deslizador_visible` matters to sliders only.
ColocacionElemento ColocarElemento(DisposicionBarra disposicion, ElementoBarra elemento,
                                   const MedidasBarra& medidas, bool desplegada, bool deslizador_visible)
{
    ColocacionElemento c;
    const FilaBarra* fila = FilaDeBarra(disposicion, elemento);
    if (!fila)
        return c;
    const int izquierda = medidas.Izquierda();
    switch (fila->clase) {
    case ClaseElemento::Fondo:
        c.rect = QRect(izquierda, 0, medidas.ancho_barra, medidas.alto_barra);
        c.visible = desplegada;
        break;
    // Slider rows exist only in the 3D table, which also holds their buttons, so the lookup below
    // finds one. The slider starts half a button width inside the widened button and is centred on
    // its height. At scale 1 the patient slider (button at 9, 199) gets x = izquierda - 132 + 9 +
    // 43 + 21 = izquierda - 59 and y = 199 + 21 - 4 = 216.
    case ClaseElemento::Deslizador: {
        // Inside the button's on image: 40 x 8 pixels, not scaled.
        const FilaBarra* boton = FilaDeBarra(disposicion, BotonDeDeslizador(elemento));
        const int w = medidas.X(43), h = medidas.Y(43);
        const int x = izquierda - medidas.X(132) + medidas.X(boton->x) + w + w / 2;
        c.rect = QRect(x, medidas.Y(boton->y) + h / 2 - 4, 40, 8);
        c.visible = desplegada && deslizador_visible;
        break;
    }
    case ClaseElemento::Boton: {
        const QSize tamano = medidas.Tamano(fila->tamano);
        int x = izquierda + medidas.X(fila->x);
        // The tab's right side touches the bar's left edge when expanded and the view's edge when
        // collapsed, so it stays within reach to open the bar again.
        if (fila->pestana)
            x = (desplegada ? izquierda : medidas.borde) - tamano.width();
        c.rect = QRect(QPoint(x, medidas.Y(fila->y)), tamano);
        c.icono = tamano;
        c.visible = fila->pestana || desplegada;
        break;
    }
    }
    return c;
}

// Returns the new zoom value, or `valor` untouched when this bar does not serve that view. The sum
// is done in 64 bits so that no int can overflow it. In the main view with the 3D bar, 500 becomes
// 550 or 450, and 2800 zoomed in stops at 2880.
int PasoZoom(DisposicionBarra barra, int portadora, int valor, bool acercar)
{
    const int64_t v = valor;
    const int64_t decimo = v / 10; // the value times 0.1, truncated
    int64_t paso = 0;
    switch (barra) {
    case DisposicionBarra::Barra3D:
        if (portadora < 0 || portadora > 4)
            return valor;
        // A tenth of a value under 10 truncates to 0; the minimum of 1 keeps zooming in moving, so
        // 7 becomes 8.
        if (acercar)
            paso = std::max<int64_t>(1, decimo);
        else
            paso = portadora == 0 ? -decimo : -5;
        break;
    case DisposicionBarra::Axial:
        if (portadora == 2)
            paso = acercar ? 5 : -5;
        else if (portadora == 0)
            paso = acercar ? decimo : -decimo;
        else
            return valor;
        break;
    case DisposicionBarra::Auxiliar:
        // Views 1 and 3 step unevenly: from 200, zooming in gives 205 and zooming out gives 180.
        if (portadora == 1 || portadora == 3)
            paso = acercar ? 5 : -decimo;
        else if (portadora == 4)
            paso = acercar ? 5 : -5;
        else if (portadora == 0)
            paso = acercar ? decimo : -decimo;
        else
            return valor;
        break;
    }
    // The upper limit applies in both directions, so a value that starts above it is brought down
    // even when zooming in. After the lower limit the result lies in 2..2880 and fits an int.
    int64_t r = std::min<int64_t>(v + paso, MaximoZoom(portadora));
    // Below 2 the view would vanish and the pixel mapping divide by zero.
    if (r <= 1)
        r = 2;
    return int(r);
}

// Only the 3D bar affects the slice step. Releasing the button asks for the fine step whichever
// view is zoomed, while pressing asks for the coarse one only for the main view.
CambioPasoCortes PasoCortesPorZoom(DisposicionBarra barra, int portadora, bool soltado)
{
    if (barra != DisposicionBarra::Barra3D)
        return CambioPasoCortes::Ninguno;
    if (soltado)
        return CambioPasoCortes::Fino;
    return portadora == 0 ? CambioPasoCortes::Grueso : CambioPasoCortes::Ninguno;
}

// `posicion_vista` is indexed by view and holds the place each one occupies. A swap exchanges two
// entries: role 3 turns 0 1 2 3 4 into 3 1 2 0 4, and a second call with role 3 restores the
// views. `actual` is not modified, so the caller must store `nuevo`. A role outside 1..4, or
// places that fit no case, leave the default action and the same state.
DecisionIntercambio DecidirIntercambio(const EstadoIntercambio& actual, int rol)
{
    DecisionIntercambio d;
    d.nuevo = actual;
    if (rol < 1 || rol > 4)
        return d;
    const int principal = actual.posicion_vista[0];
    const int vista = actual.posicion_vista[rol];
    if (vista == rol) {
        // Another view already occupies the main place and has to go back first; at most one view
        // is swapped at a time. `nuevo` still equals `actual` here.
        if (principal != 0) {
            d.accion = AccionIntercambio::Rechazar;
            return d;
        }
        d.accion = AccionIntercambio::Intercambiar;
        d.nuevo.posicion_vista[0] = rol;
        d.nuevo.posicion_vista[rol] = 0;
        // The main view takes the small bar of that role; the axial bar keeps no role.
        if (rol != 2)
            d.nuevo.posicion_barra[0] = rol;
    } else if (vista == 0 && principal == rol) {
        d.accion = AccionIntercambio::Devolver;
        d.nuevo.posicion_vista[0] = 0;
        d.nuevo.posicion_vista[rol] = rol;
        if (rol != 2)
            d.nuevo.posicion_barra[rol] = rol;
    }
    return d;
}

// The result is indexed by the argument of ArgumentoMaxMin, not by view. Role 1 with the main bar
// expanded and its own collapsed gives 1 -1 0 -1 -1; the -1 entries are neither expanded nor
// collapsed.
std::array<int, 5> DespliegueTrasIntercambio(int rol, bool principal, bool vista)
{
    std::array<int, 5> r = {principal ? 1 : 0, -1, -1, -1, -1};
    if (rol >= 1 && rol <= 4)
        r[ArgumentoMaxMin(rol)] = vista ? 1 : 0;
    return r;
}

DisposicionBarra BarraPropia(int vista)
{
    return vista == 0 ? DisposicionBarra::Barra3D : vista == 2 ? DisposicionBarra::Axial : DisposicionBarra::Auxiliar;
}

// Views 1 and 2 trade numbers and the rest keep theirs, so applying the map twice gives the view
// back. The -1 for an unknown view must not be used as an index.
int ArgumentoMaxMin(int vista)
{
    static const int argumento[5] = {0, 2, 1, 3, 4};
    return vista >= 0 && vista < 5 ? argumento[vista] : -1;
}

// For each view `dejado` wins when it is 0 or 1, then `guardado` under the same test; any other
// number counts as unknown. With both unknown only the main view's bar starts expanded.
std::array<bool, 5> BarrasAlAbrir(const std::array<int, 5>& dejado, const std::array<int, 5>& guardado)
{
    std::array<bool, 5> r{};
    for (int i = 0; i < 5; ++i) {
        const int conocido = dejado[i] == 0 || dejado[i] == 1 ? dejado[i] : guardado[i];
        r[i] = conocido == 0 || conocido == 1 ? conocido == 1 : i == 0;
    }
    return r;
}

// Reorders from view order to argument order. The map is a permutation of 0..4, so every entry
// gets written: bars expanded in views 0 and 2 give 1 1 0 0 0.
std::array<int, 5> ArgumentosMaxMin(const std::array<bool, 5>& desplegadas)
{
    std::array<int, 5> r{};
    for (int i = 0; i < 5; ++i)
        r[ArgumentoMaxMin(i)] = desplegadas[i] ? 1 : 0;
    return r;
}

// `encendido` is the state before the click, and the result describes the opposite one. An element
// other than the three transparency buttons gives a default result, which the caller should not
// apply.
EstadoTransparencia AlternarTransparencia(ElementoBarra boton, const MedidasBarra& medidas, bool encendido)
{
    EstadoTransparencia e;
    const FilaBarra* fila = FilaDeBarra(DisposicionBarra::Barra3D, boton);
    if (!fila || (boton != E::TomPaciente && boton != E::TomModelo && boton != E::Nervio))
        return e;
    // The toggle's own offsets, one or two pixels off the builder's for the patient and nerve.
    const QPoint diseno = boton == E::TomPaciente ? QPoint(10, 200)
                          : boton == E::TomModelo ? QPoint(11, 252)
                                                  : QPoint(10, 305);
    const int w = medidas.X(43), h = medidas.Y(43);
    const int bx = medidas.X(diseno.x()), by = medidas.Y(diseno.y());
    const int izquierda = medidas.Izquierda();
    e.encendido = !encendido;
    e.deslizador_visible = e.encendido;
    // The button grows to the left and its right side stays put. At scale 1 the model button spans
    // izquierda + 11 to + 54 when off, and izquierda - 78 to + 54 when on.
    if (e.encendido) {
        const int ancho = medidas.X(132);
        e.boton = QRect(izquierda - ancho + bx + w, by, ancho, h);
        e.imagen = fila->imagen_encendida;
    } else {
        e.boton = QRect(izquierda + bx, by, w, h);
        e.imagen = fila->imagen;
    }
    e.icono = e.boton.size();
    return e;
}

// Cycles 0, 1, 2, 3 and back to 0; a mode out of range also restarts at 0.
int SiguienteModoMaxilares(int modo)
{
    return modo >= 0 && modo < 3 ? modo + 1 : 0;
}

// A mode outside 0..3 falls back to the first image, so the index stays inside the array.
const char* ImagenMaxilares(int modo)
{
    static const char* const imagenes[4] = {"BV3D_maxilares_0.png", "BV3D_maxilares_1.png",
                                            "BV3D_maxilares_2.png", "BV3D_maxilares_3.png"};
    return imagenes[modo >= 0 && modo <= 3 ? modo : 0];
}

// The images of modes 1 and 2 are one pixel wider than the others.
QSize TamanoImagenMaxilares(int modo)
{
    return modo == 1 || modo == 2 ? QSize(44, 43) : QSize(43, 43);
}

const char* ImagenGuia(bool ver_guia)
{
    return ver_guia ? "BV3D_GQ_prendido.png" : "BV3D_GQ_apagado.png";
}

// The two guide images have complete messages of their own; any other name is set between texts
// 413 and 414.
QString TextoImagenFaltante(const QString& nombre, const QString* textos, int ctd_textos)
{
    // A table shorter than the index yields an empty string instead of a read past its end.
    auto texto = [&](int i) { return i < ctd_textos ? textos[i] : QString(); };
    if (nombre == QLatin1String("BV3D_GQ_prendido.png"))
        return texto(440);
    if (nombre == QLatin1String("BV3D_GQ_apagado.png"))
        return texto(441);
    return texto(413) + QLatin1Char(' ') + nombre + QLatin1Char(' ') + texto(414);
}
