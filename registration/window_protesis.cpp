// The prosthesis scan import of step 3: the step button, the loading slot and the import
// (folder chooser, conversion into the project's prosthesis pair, framing window).
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

#include "projects/archivo_proyecto.h"
#include "projects/remuestreo.h"
#include "projects/formatos_marcas.h"
#include "projects/preview_file_dialog.h"
#include "projects/texto_formato.h"
#include "projects/tomografia.h"
#include "projects/parametros.h"
#include "registration/importar_protesis.h"
#include "shell/aviso_no_grabados.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

void Registrar(const QByteArray& linea)
{
    EscribirLog(linea.constData());
}

// Line 1 of a transform file into `t`; the volume rotation of line 2 stays as it is.
void LeerPrimeraLineaTransformacion(Window* w, const char* nombre, TransformacionAcople* t)
{
    QByteArray texto;
    if (!w->LeerTextoProyecto(nombre, &texto))
        return;
    float rotacion[3] = {};
    QByteArray aviso;
    if (!LeerTransformacion(texto, nombre, t, rotacion, &aviso))
        RegistrarAviso(aviso);
}

// The cross-section view's bar back to the patient, through the contour, as after a framing.
void ControlesSeccionAPaciente(GLWidget* seccion)
{
    if (!seccion)
        return;
    seccion->objeto_controlado = 3;
    seccion->DefinirObjetoControlesContorno();
    seccion->objeto_controlado = 1;
    seccion->DefinirObjetoControlesPaciente();
}

} // namespace

void Window::BotonPaso3()
{
    if (!pasos[0]) {
        MostrarMensaje(textos[108], textos[109]);
        return;
    }
    if (icono_paso3_1 && icono_paso3_1->isHidden()) {
        icono_paso3_1->show();
        pasos[3] = true;
        if (!pasos[4])
            onAddCargarProtesis();
    } else {
        if (icono_paso3_1)
            icono_paso3_1->hide();
        pasos[3] = false;
    }
    ActualizarPasos(true);
}

void Window::onAddCargarProtesis()
{
    // Nothing while another task runs; the import needs a defined section.
    if (ocupado)
        return;
    if (!seccion_definida) {
        MostrarMensaje(textos[108], textos[109]);
        return;
    }
    GLWidget* principal = glWidgetPrincipal;
    if (!principal)
        return;

    // No tracing or arch editing goes on under the import.
    if (glWidgetSeccion && glWidgetSeccion->nervio_izq_activo)
        CambiobotNervio_Izq();
    if (glWidgetSeccion && glWidgetSeccion->nervio_der_activo)
        CambiobotNervio_Der();
    if (modo_poligonal && glWidgetAxial)
        glWidgetAxial->Poligonal();

    // A scan in place is replaced only on the user's word.
    if (es_protesis && PreguntarMensaje(textos[383], textos[382], 2) != 1) {
        BotonPaso3_1();
        return;
    }

    // The state before the import, restored if it brings nothing.
    const bool antes_es_protesis = es_protesis;
    const bool antes_ver_protesis = principal->ver_protesis;
    const bool antes_protesis_cargada = principal->protesis_cargada;
    const bool antes_protesis_importada = protesis_importada;
    const bool antes_modificado = proyecto_modificado;
    es_protesis = false;
    principal->ver_protesis = false;
    principal->protesis_cargada = false;
    protesis_importada = false;

    // The import; the scan shows on the main view when it brought one.
    const int r = ImportarProtesis();
    if (r > 0) {
        principal->ver_protesis = true;
        principal->update();
        if (glWidgetSeccion)
            glWidgetSeccion->update();
        protesis_importada = true;
    } else {
        es_protesis = antes_es_protesis;
        principal->ver_protesis = antes_ver_protesis;
        principal->protesis_cargada = antes_protesis_cargada;
        protesis_importada = antes_protesis_importada;
        ProyectoModificado(antes_modificado);
    }

    // The coupling transforms saved with the project.
    LeerPrimeraLineaTransformacion(this, "trt_1.txt", &principal->transformacion_acople_1);
    LeerPrimeraLineaTransformacion(this, "trt.txt", &principal->transformacion_acople);

    // After a conversion the framing window carries on. The scan reloaded from its folder
    // opens the coupling steps again: the coupling the user agreed to lose goes with its steps,
    // together, and what stood on it (the guide) is out of date. An import that brought nothing
    // keeps the steps reached and offers the mode dialog for the scan in place.
    if (r == 1 && principal->protesis_cargada) {
        const TransformacionAcople acople = principal->transformacion_acople;
        const TransformacionAcople acople_1 = principal->transformacion_acople_1;
        bool antes[CTD_PASOS];
        std::copy(pasos, pasos + CTD_PASOS, antes);
        ArchivoProyecto::Transaccion transaccion(carpeta_proyecto);
        BorrarTransformaciones();
        pasos[4] = true;
        for (int k = 5; k <= 12; ++k)
            pasos[k] = false;
        ActualizarPasos(true);
        if (!ConfirmarEnProyecto(&transaccion)) {
            // Nothing of it is in the archive: the coupling and its steps stand as they were.
            principal->transformacion_acople = acople;
            principal->transformacion_acople_1 = acople_1;
            std::copy(antes, antes + CTD_PASOS, pasos);
            ActualizarPasos(false);
            MostrarMensaje(textos[53], TextoArchivosNoGrabados(textos[44], {QStringLiteral("proyecto.dat")}));
            return;
        }
        ProyectoModificado(true);
        BotonPaso3_1();
    } else if (r == 0 && principal->protesis_cargada) {
        BotonPaso3_1();
    }
}

int Window::ImportarProtesis()
{
    GLWidget* principal = glWidgetPrincipal;
    if (!principal || !panel_imagenes || !glWidgetAreaXY)
        return 0;

    // The prosthesis pair lives in the project folder.
    carpeta_protesis = carpeta_proyecto;

    // The chooser's start folder.
    QByteArray ruta_protesis, ruta_tomografia, parametro;
    const bool hay_ruta_protesis = LeerTextoProyecto("ruta_protesis.txt", &ruta_protesis);
    const bool hay_ruta_tomografia = !hay_ruta_protesis && LeerTextoProyecto("ruta_tomografia.txt", &ruta_tomografia);
    bool hay_parametro = false;
    if (!hay_ruta_protesis && !hay_ruta_tomografia) {
        char valor[LARGO_VALOR_PARAMETRO] = {};
        hay_parametro = LeerParametro("NOM_DIR_DICOM", valor);
        parametro = QByteArray(valor);
    }
    const InicioSelector inicio = CarpetaInicioProtesis(hay_ruta_protesis ? &ruta_protesis : nullptr,
                                                        hay_ruta_tomografia ? &ruta_tomografia : nullptr,
                                                        hay_parametro ? &parametro : nullptr);
    if (inicio.de_parametro)
        carpeta_dicom = QString::fromUtf8(parametro);

    // The chooser.
    importando_protesis = true;
    QString carpeta;
    const bool aceptado = ElegirCarpetaSerie(textos[96], CarpetaEntrable(inicio.carpeta, QDir::currentPath()), &carpeta);
    importando_protesis = false;
    if (!aceptado)
        return 0;
    carpeta_dicom_protesis = carpeta;

    // The scan already in the project: nothing converted, nothing framed.
    if (hay_ruta_protesis && MismaCarpetaProtesis(ruta_protesis, carpeta_dicom_protesis)) {
        es_protesis = true;
        const int cargada = principal->CargarTexturaComplemento();
        if (cargada != 1) {
            DimensionesVolumen d;
            const bool dim_legible =
                LeerDimensionesVolumen(carpeta_proyecto + "protesis.dim", &d) == ResultadoVolumen::ok;
            const int texto = TextoFalloCargaProtesis(cargada, dim_legible);
            if (texto >= 0)
                MostrarMensaje(textos[53], texto == 223 ? TextoVolumenIlegible(carpeta_proyecto + "protesis", textos, 223)
                                                        : textos[texto]);
            return 0;
        }
        principal->ver_protesis = true;
        principal->protesis_cargada = true;
        ControlesSeccionAPaciente(glWidgetSeccion);
        return 1;
    }

    // The pair in place becomes the backup; no backup, no conversion.
    const QByteArray destino = carpeta_protesis + "protesis";
    QByteArray fallido;
    if (!ApartarCopiasProtesis(carpeta_protesis, Registrar, &fallido)) {
        MostrarMensaje(textos[98], ConRuta(idioma == 'I' ? QStringLiteral("Cannot rename %s")
                                                         : QStringLiteral("No se puede renombrar %s"),
                                           QString::fromLocal8Bit(fallido)));
        return 0;
    }
    // The conversion's own messages carry the prosthesis import's title.
    modificado_antes_protesis = proyecto_modificado;
    int resultado = 0;
    importando_protesis = true;
    ConvertirCarpetaDICOM(carpeta_dicom_protesis, destino, resultado);
    importando_protesis = false;

    // A failed conversion leaves the project's pair as it was.
    if (resultado != 0) {
        RestaurarCopiasProtesis(carpeta_protesis, Registrar);
        const int texto = entrada_fallo_dicom;
        if (texto >= 0) {
            QString mensaje = textos[texto];
            if (!detalle_fallo_dicom.isEmpty())
                mensaje += QStringLiteral(" \\n") + detalle_fallo_dicom;
            MostrarMensaje(textos[98], mensaje);
        }
        return 0;
    }

    // The crop resamples the scan onto the project's cubic voxels; a project with unequal
    // voxel sizes takes it voxel for voxel: say so when their voxels differ.
    if (esta_tomografia) {
        const float serie[3] = {esta_tomografia->tamano_pixel_x, esta_tomografia->tamano_pixel_y,
                                esta_tomografia->espesor_corte};
        float lado;
        if (!LadoMallaCubica(serie, tamano_voxel, &lado) && EjeEspaciadoDistinto(serie, tamano_voxel) >= 0)
            MostrarMensaje(textos[108], TextoAvisoEspaciado(idioma, serie, tamano_voxel));
    }

    // The framing window on the new scan.
    es_protesis = true;
    AbrirAreaInteres(97);
    glWidgetAreaXY->show();
    const bool iniciada = glWidgetAreaXY->InicializarVista();
    glWidgetAreaXY->update();
    if (!iniciada || !glWidgetAreaXY->listo_para_dibujar) {
        // The first view could not take the scan (its loader has told why): the framing is
        // cancelled, which puts the backups back.
        armar_ImagenesCancelar();
        return 0;
    }
    for (GLWidget* v : {glWidgetAreaYZ, glWidgetAreaXZ}) {
        v->show();
        v->InicializarVista();
        v->update();
    }
    deslizadores_imagenes[0]->setValue(glWidgetAreaXY->brillo_modelo);
    deslizadores_imagenes[1]->setValue(glWidgetAreaXY->contraste_modelo);
    boton_restablecer_imagenes->hide();
    etiqueta_indicacion_imagenes->hide();
    boton_aceptar_imagenes->setStyleSheet(QString::fromLatin1(ESTILO_ACEPTAR_AREA_CLARO));
    return 2;
}
