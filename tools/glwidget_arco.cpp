// The arch and cross-section operations of a view: the geometry of tools/arco_seccion.h applied
// to the planning records of the view's Window.
#include <cmath>

#include "shell/window.h"
#include "tools/arco_seccion.h"
#include "tools/coordenadas_raton.h"
#include "views/glwidget.h"
#include "views/nervio_vista.h"

void GLWidget::ObtenerPendienteTramo(int i, float* pendiente, float* pendiente_normal)
{
    PendienteTramo(*depende_de, i, pendiente, pendiente_normal);
}

// The Window is passed twice because it holds both the arch and the section. MovimientoLimites
// calls this after writing punto_seccion, so that the line follows the new point.
void GLWidget::CalcularLineaSeccion()
{
    ::CalcularLineaSeccion(*depende_de, *depende_de);
}

float GLWidget::PosicionPanoramicaDelCorte()
{
    // The leading :: reaches the free function; without it the name would find this method, which
    // takes no arguments.
    return ::PosicionPanoramicaDelCorte(*depende_de, *depende_de, caja_volumen[0], caja_volumen[3]);
}

// MovimientoLimites takes a return of 0 as no point on the curve and leaves the section where it
// was.
int GLWidget::PuntoCurvaDesdePanoramica(float x, float* px, float* py)
{
    return ::PuntoCurvaDesdePanoramica(*depende_de, *depende_de, x, caja_volumen[0], caja_volumen[3],
                                       px, py);
}

int GLWidget::ProyectarSobreCurva(float x, float y, float pie[2])
{
    return ::ProyectarSobreCurva(*depende_de, x, y, pie);
}

void GLWidget::UbicarSeccionEnImplante(int implante)
{
    Window* w = depende_de;
    if (implante < 0 || implante >= CTD_IMPLANTES)
        return;
    const float* p = w->implantes[implante].posicion;
    // Only the first two coordinates of the implant place the section; when that fails, the user
    // gets a message.
    if (!UbicarSeccionEnPunto(*w, *w, p[0], p[1]))
        w->MostrarMensaje(w->textos[264], w->textos[265]);
}

void GLWidget::UbicarSeccionEnPin(int clip)
{
    Window* w = depende_de;
    if (clip < 0 || clip >= CTD_CLIPS)
        return;
    const float* p = w->clips[clip].posicion;
    if (!UbicarSeccionEnPunto(*w, *w, p[0], p[1]))
        w->MostrarMensaje(w->textos[280], w->textos[281]);
}

void GLWidget::PuntoSeccionAVolumen(float u, float v, float* x, float* y, float* z)
{
    ::PuntoSeccionAVolumen(*depende_de, u, v, x, y, z);
}

// Here w is a coordinate in the view, not the Window pointer that other methods call w.
void GLWidget::PuntoNormalSeccionAVolumen(float w, float v, float* x, float* y, float* z)
{
    ::PuntoNormalSeccionAVolumen(*depende_de, *depende_de, w, v, x, y, z);
}

// The crossed segments go to the Window's segmento_cruce_nervio, the array
// EfectosArcoVista::MenuInsertarMarca copies from.
bool GLWidget::InterseccionSeccionNervio(float puntos[2][3], int* ctd)
{
    Window* w = depende_de;
    return ::InterseccionSeccionNervio(*w, *w, marcas_nervio, ctd_marcas_nervio, puntos, ctd,
                                       w->segmento_cruce_nervio);
}

void GLWidget::TamanoVista(float* ancho, float* alto)
{
    TamanoVistaPorTipo(tipo_vista, en_area_principal, depende_de->tamano_vista, ancho, alto);
}

float GLWidget::UnidadHorizontal() const
{
    if (tipo_vista != VISTA_PANORAMICA || !depende_de)
        return 1.0f;
    const double largo = LargoArco(*depende_de);
    // An arch length of 3 gives 1.5. Zero, negative, NaN or infinite lengths fall back to 1, so
    // the mouse mapping never receives a useless unit.
    return largo > 0.0 && std::isfinite(largo) ? float(0.5 * largo) : 1.0f;
}

PosicionRaton GLWidget::MapearRatonVista(int px, int py)
{
    float ancho = 0.0f, alto = 0.0f;
    // Reads the Window's view sizes, so depende_de must be set, although UnidadHorizontal accepts
    // a null one.
    TamanoVista(&ancho, &alto);
    return MapearRaton(tipo_vista, ancho, alto, centro_pan, escala, px, py, UnidadHorizontal());
}
