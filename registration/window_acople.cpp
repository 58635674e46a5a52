// The coupling workflow: mode choice, marking on both volumes, the run and the marks files.
// Marking swaps the five planning views for the two coupling views and the two coupling panels;
// each volume's marking holds its marking volume and reads its set from the marks file of the
// mode, and leaving it writes the set back and releases the volume.
#include <QPushButton>
#include <initializer_list>

#include "projects/texto_formato.h"
#include "registration/dialogos_acople.h"
#include "registration/flujo_acople.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Reads a set from a marks file of the project; a missing file means no marks.
void LeerArchivoMarcas(Window* w, const char* nombre, MarcasAcople* marcas)
{
    QByteArray texto;
    if (!w->LeerTextoProyecto(nombre, &texto)) {
        marcas->ctd_marcas = 0;
        return;
    }
    QByteArray aviso;
    if (!LeerMarcasAcople(texto, nombre, marcas, &aviso))
        RegistrarAviso(aviso);
}

// Writes a set into its marks file; a file that cannot be written is told to the user.
void GrabarArchivoMarcas(Window* w, const char* nombre, const MarcasAcople& marcas)
{
    if (!w->GrabarTextoProyecto(nombre, EscribirMarcasAcople(marcas)))
        w->MostrarMensaje(w->textos[53], ConRuta(w->textos[44], QString::fromLatin1(nombre)));
}

} // namespace

void Window::MostrarVistasAcople(bool acople)
{
    const std::initializer_list<QWidget*> normales = {glWidgetPrincipal, glWidgetPanoramica, glWidgetAxial,
                                                       glWidgetTangencial, glWidgetSeccion};
    const std::initializer_list<QWidget*> de_acople = {glWidgetPaciente, glWidgetElemento, panel_izq_ac, panel_der_ac};
    for (QWidget* v : normales)
        v->setVisible(!acople);
    for (QWidget* v : de_acople)
        v->setVisible(acople);
    for (QWidget* v : acople ? de_acople : normales)
        v->update();
}

void Window::BotonPaso3_1()
{
    if (!dialogo_acople)
        return;
    dialogo_acople->modo_anterior = modo_acople;
    dialogo_acople->MostrarSeleccion();
    dialogo_acople->exec();
}

void Window::BotonPaso3_2()
{
    if (ocupado || marcando_paciente || marcando_elemento)
        return;
    if (glWidgetSeccion->nervio_izq_activo)
        CambiobotNervio_Izq();
    if (glWidgetSeccion->nervio_der_activo)
        CambiobotNervio_Der();

    MostrarVistasAcople(true);

    CambioMarcasPaciente(modo_acople);
    CambioMarcasElemento(modo_acople);
    if (!marcando_paciente) {
        // The patient's volume could not be had: nothing can be marked, so marking does not
        // start and nothing has changed.
        if (marcando_elemento)
            CambioMarcasElemento(modo_acople);
        MostrarVistasAcople(false);
        return;
    }

    CopiarMarcas(marcas_paciente, &marcas_paciente_copia);
    CopiarMarcas(marcas_elemento, &marcas_elemento_copia);
    boton_paso3_2->hide();
    boton_paso3_1->hide();
    // The coupling is kept in its files and cleared here: the prosthesis shows uncoupled while
    // marking, and a cancel reads it back.
    GrabarTransformaciones();
    AnularTransformaciones();
}

void Window::CambioMarcasPaciente(int modo)
{
    const char* archivo = ArchivoMarcasPaciente(modo);
    if (!marcando_paciente) {
        umbral_vistas_acople[0] = UmbralMarcadoPaciente(modo, umbral_marcas);
        const QString titulo = textos[338];
        if (!AdquirirVolumenMarcado(VolumenMarcado::paciente, titulo))
            return;
        LeerArchivoMarcas(this, archivo, &marcas_paciente);
        marcando_paciente = true;
        return;
    }
    LiberarVolumenMarcado(VolumenMarcado::paciente);
    GrabarArchivoMarcas(this, archivo, marcas_paciente);
    marcando_paciente = false;
    glWidgetPaciente->update();
}

void Window::CambioMarcasElemento(int modo)
{
    const char* archivo = ArchivoMarcasElemento(modo);
    if (!marcando_elemento) {
        if (!glWidgetPrincipal->protesis_cargada) {
            MostrarMensaje(textos[417], textos[477]);
            return;
        }
        umbral_vistas_acople[1] = UmbralMarcadoElemento(modo, umbral_marcas, glWidgetPrincipal->umbral);
        const QString titulo = textos[336];
        if (!AdquirirVolumenMarcado(VolumenMarcado::elemento, titulo))
            return;
        LeerMarcasAcople(modo);
        marcando_elemento = true;
        return;
    }
    LiberarVolumenMarcado(VolumenMarcado::elemento);
    GrabarArchivoMarcas(this, archivo, marcas_elemento);
    marcando_elemento = false;
    update();
}

void Window::EjecutarAcoplamiento()
{
    if (modo_acople != 1 && modo_acople != 2)
        return;
    acoplando = true;
    const int resultado = modo_acople == 1 ? glWidgetPrincipal->AcoplarProtesisMarcasAjustadas()
                                           : glWidgetPrincipal->AcoplarProtesisMarcasUsuario();
    if (resultado == 1) {
        ProyectoModificado(true);
        glWidgetPrincipal->ver_protesis = true;
        glWidgetPrincipal->protesis_cargada = true;
        PasosAcoplado(pasos, modo_acople, ctd_implantes, ctd_clips);
        ActualizarPasos(true);
    }
    acoplando = false;
    if (ventana_principal)
        ventana_principal->update();
}
