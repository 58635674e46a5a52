// Limits mode (the guide's boundary marks placed on the element in the main view) and the
// driver that creates the guide for the coupling mode.
//
// Limits mode holds one counted use of the element volume `Im` and shows the element alone in
// the main view (patient and nerves hidden), every implant with its sleeve, and the limits
// panel in place of the panoramic and axial views. Ending it writes "marcas_gq.txt" and puts
// back the display it found.
#include <algorithm>
#include <cstdlib>

#include <QLabel>

#include "guide/modo_limites.h"
#include "guide/panel_limites.h"
#include "shell/aviso_no_grabados.h"
#include "shell/window.h"
#include "views/deslizadores_barra.h"
#include "views/glwidget.h"

namespace {

constexpr int TEXTO_ACTIVANDO_LIMITES = 335;
constexpr int TEXTO_TITULO_LIMITES = 341;
constexpr int TEXTO_SIN_ELEMENTO = 342;
constexpr int TEXTO_TITULO_CREACION = 233;
constexpr int TEXTO_ENVIO_PROYECTO = 161;
constexpr int TEXTO_ARCHIVOS_NO_GRABADOS = 44;
constexpr int PREGUNTA_CONTINUAR_AYUDA = 4;
constexpr int RESPUESTA_AYUDA = 2;

// The main view's patient, model and nerve transparencies in limits mode.
constexpr int TRANSPARENCIA_PACIENTE_LIMITES = 0;
constexpr int TRANSPARENCIA_MODELO_LIMITES = 50;
constexpr int TRANSPARENCIA_NERVIOS_LIMITES = 0;

void ApagarTrazadoNervios(Window* w)
{
    GLWidget* seccion = w->glWidgetSeccion;
    if (seccion && seccion->nervio_izq_activo)
        w->CambiobotNervio_Izq();
    if (seccion && seccion->nervio_der_activo)
        w->CambiobotNervio_Der();
}

// The accessories switch set to `valor` through its slot, which repaints the views that draw
// the sleeves; a busy workspace, where the slot does nothing, gets the value all the same.
void FijarAccesorios(Window* w, bool valor)
{
    w->ver_accesorios = !valor;
    w->Accesorios();
    w->ver_accesorios = valor;
}

void MostrarPanoramicaYAxial(Window* w, bool mostrar)
{
    for (GLWidget* v : {w->glWidgetPanoramica, w->glWidgetAxial}) {
        if (!v)
            continue;
        v->setVisible(mostrar);
        if (mostrar)
            v->update();
    }
}

// Nothing of an earlier guide survives a build that fails: no surface, no guide; the builder
// marks the guide created only when it succeeds.
void QuitarGuiaAnterior(Window* w)
{
    w->ColocarSuperficieGuia(SuperficieGuia());
    w->guia_creada = false;
    w->huella_guia = 0;
    w->guia_base_perdida = false;
}

// How to have the guide printed; the help answer opens the manual at `seccion` (its start when
// empty).
void PreguntarEnvio(Window* w, const QString& seccion)
{
    if (w->PreguntarMensaje(w->textos[TEXTO_TITULO_CREACION], w->textos[TEXTO_ENVIO_PROYECTO],
                            PREGUNTA_CONTINUAR_AYUDA) == RESPUESTA_AYUDA)
        Window::AbrirManual(w->idioma, seccion);
}

void IniciarLimites(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    if (!principal->protesis_cargada) {
        w->MostrarMensaje(w->textos[TEXTO_TITULO_LIMITES], w->textos[TEXTO_SIN_ELEMENTO]);
        return;
    }
    ApagarTrazadoNervios(w);

    // The element volume before anything of the display changes: without it limits mode does
    // not start. One in use is shared with one use more, which the end of the mode gives back,
    // unless a guide run changed it: then it is read again.
    if (w->Im && w->Im == w->elemento_cambiado_por_guia)
        w->usos_Im = 0;
    w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, w->textos[TEXTO_ACTIVANDO_LIMITES]);
    w->elemento_cambiado_por_guia = nullptr;
    if (!w->Im) {
        w->usos_Im = 0;
        return;
    }

    Window::PantallaAntesDeLimites& antes = w->pantalla_antes_de_limites;
    antes.transparencia_paciente = principal->transparencia_paciente;
    antes.transparencia_modelo = principal->transparencia_modelo;
    antes.transparencia_nervios = principal->transparencia_nervios;
    antes.transparencia_modelo_seccion =
        w->glWidgetSeccion ? w->glWidgetSeccion->transparencia_modelo : principal->transparencia_modelo;
    principal->setTransparenciaPaciente(TRANSPARENCIA_PACIENTE_LIMITES);
    principal->setTransparenciaProtesis(TRANSPARENCIA_MODELO_LIMITES);
    principal->setTransparenciaNervios(TRANSPARENCIA_NERVIOS_LIMITES);
    antes.ver_accesorios = w->ver_accesorios;
    antes.tomada = true;

    if (w->marcas_guia_sin_grabar.isEmpty() || w->marcas_guia_sin_grabar != w->carpeta_proyecto)
        w->LeerMarcasGuia();
    FijarAccesorios(w, true);

    antes.ctd_implantes = std::clamp(w->ctd_implantes, 0, CTD_IMPLANTES);
    for (int i = 0; i < antes.ctd_implantes; ++i) {
        antes.implante_visible[i] = w->implante_visible[i];
        w->implante_visible[i] = true;
    }
    principal->update();
    w->modo_limites = true;

    // The main view back in the main area: the cross-section view first, then the axial,
    // panoramic and tangential views (roles 4, 2, 1, 3).
    for (int rol : {4, 2, 1, 3}) {
        GLWidget* v = w->vistas[rol];
        if (!v || w->posicion_vista[rol] != 0)
            continue;
        if (rol == 2)
            v->P2Cambio();
        else
            v->P4Cambio();
    }
    MostrarPanoramicaYAxial(w, false);
    MostrarTransparenciasEnBarra3D(principal);
    if (w->panel_limites)
        w->panel_limites->show();
}

void RestaurarPantalla(Window* w, const Window::PantallaAntesDeLimites& antes)
{
    GLWidget* principal = w->glWidgetPrincipal;
    principal->setTransparenciaPaciente(antes.transparencia_paciente);
    principal->setTransparenciaProtesis(antes.transparencia_modelo);
    principal->setTransparenciaNervios(antes.transparencia_nervios);
    // The model setter passes the main view's value on to the cross-section view, which may
    // have had its own.
    if (GLWidget* seccion = w->glWidgetSeccion; seccion && seccion != principal) {
        seccion->transparencia_modelo = antes.transparencia_modelo_seccion;
        seccion->update();
    }
    FijarAccesorios(w, antes.ver_accesorios);
    const int n = std::min(antes.ctd_implantes, std::clamp(w->ctd_implantes, 0, CTD_IMPLANTES));
    for (int i = 0; i < n; ++i)
        w->implante_visible[i] = antes.implante_visible[i];
    MostrarTransparenciasEnBarra3D(principal);
}

void TerminarLimites(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    w->LiberarVolumenMarcado(Window::VolumenMarcado::elemento);
    // Marks that could not be written are kept for this session and the user is told.
    const bool marcas_grabadas = w->GrabarMarcasGuia();
    w->marcas_guia_sin_grabar = marcas_grabadas ? QByteArray() : w->carpeta_proyecto;
    w->modo_limites = false;
    w->update();
    if (w->modo_acople == 2) {
        PasosAlSalirDeLimites(w->pasos, w->modo_acople, w->ctd_marcas_guia);
        w->ActualizarPasos(true);
    }
    if (w->etiqueta_marcas_guia)
        w->etiqueta_marcas_guia->hide();

    // An end without a start (the flag set from outside) has no display to put back.
    Window::PantallaAntesDeLimites& antes = w->pantalla_antes_de_limites;
    if (antes.tomada)
        RestaurarPantalla(w, antes);
    antes.tomada = false;

    if (w->panel_limites)
        w->panel_limites->hide();
    principal->update();
    MostrarPanoramicaYAxial(w, true);
    if (!marcas_grabadas)
        w->MostrarMensaje(w->textos[TEXTO_TITULO_LIMITES],
                          TextoArchivosNoGrabados(w->textos[TEXTO_ARCHIVOS_NO_GRABADOS], {QStringLiteral("marcas_gq.txt")}));
}

} // namespace

void Window::LimitesGuiaQuirurgica()
{
    if (!glWidgetPrincipal)
        return;
    if (modo_limites)
        TerminarLimites(this);
    else
        IniciarLimites(this);
}

void Window::CrearGuiaQuirurgica()
{
    GLWidget* principal = glWidgetPrincipal;
    if (!principal)
        return;
    ApagarTrazadoNervios(this);
    if (ocupado)
        return;

    if (modo_acople == 1) {
        std::free(img_p);
        img_p = nullptr;
        QuitarGuiaAnterior(this);
        ProyectoModificado(true);
        principal->CrearGuiaDesdeProtesis();
        principal->ArmarMallaSuperficie(true);
        principal->update();
        pasos[9] = true;
        ActualizarPasos(false);
        if (guia_creada)
            PreguntarEnvio(this, QString::fromLatin1(SECCION_MANUAL_ENVIO_PROYECTO));
    } else if (modo_acople == 2) {
        // The shell is built with the axial cut moved off the occlusal plane, then put back.
        GLWidget* panoramica = glWidgetPanoramica ? glWidgetPanoramica : principal;
        const float corte = panoramica->limites[4];
        FijarCorteAxial(CorteAxialCreacionGuia(maxilar_inferior, panoramica->caja_volumen[2],
                                                     panoramica->caja_volumen[5]));
        update();

        LiberarVolumenMarcado(VolumenMarcado::elemento);
        QuitarGuiaAnterior(this);
        ProyectoModificado(true);
        if (modo_limites)
            LimitesGuiaQuirurgica();
        principal->GenerarVolumenGuiaQuirurgica();
        elemento_cambiado_por_guia = Im;
        principal->ArmarMallaSuperficie(true);

        FijarCorteAxial(corte);
        principal->update();
        pasos[9] = true;
        ActualizarPasos(false);
        if (guia_creada)
            PreguntarEnvio(this, QString());
    }

    ver_guia = false;
    principal->VisualizarGQ();
}
