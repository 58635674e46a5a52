// The arch, section and nerve editing tool of the views: the view's side of
// tools/herramienta_arco (its effects over the window and the views) and the polygon button.
#include "shell/pitido.h"
#include "shell/window.h"
#include "tools/efectos_arco_vista.h"
#include "views/glwidget.h"

EfectosArcoVista::EfectosArcoVista(GLWidget* v) : vista(v), w(v->depende_de) {}

void EfectosArcoVista::Mensaje(int titulo, int texto)
{
    w->MostrarMensaje(w->textos[titulo], w->textos[texto]);
}

void EfectosArcoVista::Pitido()
{
    SonarPitido(880, 200);
}

int EfectosArcoVista::MenuInsertarMarca(int segmento_cruce[2])
{
    // The menu asks for the crossings itself and leaves the crossed segments in the window.
    const int respuesta = vista->MenuInsertarMarcaNervio();
    segmento_cruce[0] = w->segmento_cruce_nervio[0];
    segmento_cruce[1] = w->segmento_cruce_nervio[1];
    return respuesta;
}

int EfectosArcoVista::MenuMarcas()
{
    return vista->MenuMarcasNervio(w->textos[TEXTO_TITULO_MARCAS_NERVIO]);
}

void EfectosArcoVista::Modificado()
{
    w->ProyectoModificado(true);
}

void EfectosArcoVista::PasosCambiados()
{
    w->ActualizarPasos(false);
}

void EfectosArcoVista::RepintarVistas()
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetSeccion,
                        w->glWidgetTangencial})
        if (v)
            v->update();
}

void EfectosArcoVista::RepintarVista()
{
    vista->update();
}

void EfectosArcoVista::NervioCambiado(int ctd, const float* datos)
{
    emit vista->ActualizarDatosNervio(ctd, const_cast<float*>(datos));
}

EstadoArco GLWidget::EstadoHerramientaArco()
{
    Window* w = depende_de;
    if (!datos_nervio)
        datos_nervio = buffer_datos_nervio;
    EstadoArco e;
    e.arco = w;
    e.seccion = w;
    e.marcas_nervio = marcas_nervio;
    e.ctd_marcas_nervio = ctd_marcas_nervio;
    e.datos_nervio = datos_nervio;
    e.pasos = w->pasos;
    if (nervio_izq_activo != nervio_der_activo)
        e.nervio_trazado = nervio_izq_activo ? 0 : 1;
    e.marca_nervio_insertada = &w->marca_nervio_insertada;
    e.paso_cortes = &paso_cortes;
    e.paso_cortes_fino = paso_cortes_fino;
    e.implante_seleccionado = &w->implante_seleccionado;
    e.semilargo_inicial = SemilargoInicial(w->escala_mm);
    return e;
}

int GLWidget::EditarArcoYNervios(int op, int px, int, float x, float y)
{
    if (!depende_de)
        return 0;
    EstadoArco e = EstadoHerramientaArco();
    EfectosArcoVista efectos(this);
    if (!EditarArco(e, efectos, op, tipo_vista == VISTA_SECCION, px, x, y))
        return 0;
    // A press marks the project modified before its drag moves the arch: the guide is checked
    // against the arch as the edit left it.
    depende_de->RevisarVigenciaGuia();
    return 1;
}

void GLWidget::Poligonal()
{
    Window* w = depende_de;
    if (!w)
        return;
    w->modo_poligonal = !w->modo_poligonal;
    w->MostrarEdicionArco();
    for (GLWidget* v : {PortadoraBarraAxial(), w->glWidgetAxial})
        if (v)
            v->update();
}
