// Measurements in the axial, tangential and cross-section views: the ruler button, the
// measuring presses and moves, and the measurement menu. The rules live in tools/mediciones.
#include <QLabel>
#include <QPushButton>

#include "shell/window.h"
#include "tools/mediciones.h"
#include "views/glwidget.h"

namespace {

bool VistaQueMide(int tipo)
{
    return tipo == VISTA_AXIAL || tipo == VISTA_TANGENCIAL || tipo == VISTA_SECCION;
}

// Hides and destroys the labels of the cambiados a deletion changed; the views that showed them
// repaint so that the records left there get theirs back.
void SoltarEtiquetas(Window* w, const std::vector<int>& cambiados)
{
    std::vector<QWidget*> vistas;
    for (int s : cambiados) {
        QLabel*& etiqueta = w->mediciones[s].etiqueta;
        if (!etiqueta)
            continue;
        etiqueta->hide();
        if (QWidget* padre = etiqueta->parentWidget())
            vistas.push_back(padre);
        delete etiqueta;
        etiqueta = nullptr;
    }
    for (QWidget* v : vistas)
        v->update();
}

// The point of view v at view coordinates (x, y), in the volume's normalised frame.
void PuntoMedicion(GLWidget* v, float x, float y, float punto[3])
{
    switch (v->tipo_vista) {
    case VISTA_TANGENCIAL:
        v->PuntoNormalSeccionAVolumen(x, y, &punto[0], &punto[1], &punto[2]);
        break;
    case VISTA_SECCION:
        v->PuntoSeccionAVolumen(x, y, &punto[0], &punto[1], &punto[2]);
        break;
    default:
        punto[0] = x;
        punto[1] = y;
        punto[2] = v->limites[4];
        break;
    }
}

// The ruler button of view v shows its on or off image.
void MostrarBotonRegla(const GLWidget* v, bool midiendo)
{
    Window* w = v->depende_de;
    const int k = v->IndiceVista();
    if (!w || !VistaQueMide(v->tipo_vista) || k < 0)
        return;
    // The view's bar, or the main view's while this view sits in the main place.
    const int posicion = w->posicion_vista[k];
    GLWidget* portadora = posicion >= 0 && posicion < 5 ? w->vistas[posicion] : nullptr;
    if (portadora && portadora->boton_regla)
        portadora->boton_regla->setIcon(QIcon(portadora->imagenes_barra[int(ElementoBarra::Regla)][midiendo ? 1 : 0]));
}

} // namespace

void GLWidget::PonerModoMedicion()
{
    Window* w = depende_de;
    if (!w)
        return;
    const bool otra = (w->glWidgetAxial && w->glWidgetAxial->estado_medicion > 0) ||
                      (w->glWidgetTangencial && w->glWidgetTangencial->estado_medicion > 0) ||
                      (w->glWidgetSeccion && w->glWidgetSeccion->estado_medicion > 0);
    switch (IniciarMedicion(&estado_medicion, otra)) {
    case InicioMedicion::YaMidiendo:
        return;
    case InicioMedicion::OtraVista:
        w->MostrarMensaje(w->textos[254], w->textos[409]);
        return;
    case InicioMedicion::Iniciada:
        setCursor(Qt::ArrowCursor);
        MostrarBotonRegla(this, true);
        return;
    }
}

void GLWidget::QuitarModoMedicion()
{
    estado_medicion = MEDICION_APAGADA;
    setCursor(Qt::ArrowCursor);
    MostrarBotonRegla(this, false);
}

bool GLWidget::PresionMedicion(float x, float y, bool izquierdo, bool derecho)
{
    Window* w = depende_de;
    float punto[3];
    PuntoMedicion(this, x, y, punto);
    switch (PresionarMedicion(w->mediciones, &w->ctd_mediciones, &estado_medicion, tipo_vista, punto, izquierdo,
                              derecho)) {
    case PresionMedida::Devuelta:
        return false;
    case PresionMedida::Limite:
        w->MostrarMensaje(w->textos[254], w->textos[255]);
        QuitarModoMedicion();
        return true;
    case PresionMedida::PrimerPunto:
        update();
        return true;
    case PresionMedida::Guardada:
        QuitarModoMedicion();
        w->ProyectoModificado(true);
        update();
        return true;
    case PresionMedida::Buscar:
        break;
    }

    const PlanoMedicion plano = PlanoMediciones();
    for (int i = BuscarMedicion(w->mediciones, w->ctd_mediciones, plano, x, y); i >= 0;
         i = BuscarMedicion(w->mediciones, w->ctd_mediciones, plano, x, y, i + 1)) {
        const int respuesta = MenuMedicion();
        if (respuesta == 0)
            continue;
        if (respuesta == 1 || respuesta == 2) {
            const std::vector<int> cambiados = respuesta == 1
                                               ? BorrarMedicion(w->mediciones, &w->ctd_mediciones, i)
                                               : BorrarMedicionesDeVista(w->mediciones, &w->ctd_mediciones, tipo_vista);
            SoltarEtiquetas(w, cambiados);
            w->ProyectoModificado(true);
            update();
        }
        QuitarModoMedicion();
        break;
    }
    return true;
}

void GLWidget::MovimientoMedicion(float x, float y)
{
    Window* w = depende_de;
    float punto[3];
    PuntoMedicion(this, x, y, punto);
    if (MoverMedicion(w->mediciones, w->ctd_mediciones, estado_medicion, tipo_vista, punto))
        update();
}
