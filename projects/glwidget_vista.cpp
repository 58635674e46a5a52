// Starting one view on the open project: shader, zoom and matrices, the files that concern
// the view, and its volume.
#include <QOpenGLShaderProgram>
#include <algorithm>

#include "projects/calibracion_complemento.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "registration/dialogos_acople.h"
#include "shell/valores_preferencias.h"
#include "views/marco_dibujo.h"

#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/volumen_textura.h"

// Takes one view of the open project from reset state to drawable, and tells its caller whether
// there is a volume to draw. InicializarVista drives the sequence: the data loads of
// CargarDatosVista come first, then zoom and matrices, then the supplement, its calibration and
// the coupling marks. What belongs to the project (counts, flags, zoom, marks) is kept in the
// Window reached through depende_de, while camera, settings and drag state stay in the widget. The
// kind in tipo_vista decides which steps run, and several tests rely on the numeric order of those
// kinds.
float paso_cortes_fino = 0.002f;
float paso_cortes_grueso = 0.004f;

namespace {

// Default zoom by kind; the area-of-interest views keep their 100.
int EscalaInicial(int tipo)
{
    switch (tipo) {
    case VISTA_PRINCIPAL:
    case VISTA_ACOPLE_PACIENTE:
    case VISTA_ACOPLE_ELEMENTO:
        return 180;
    case VISTA_PANORAMICA:
    case VISTA_AXIAL:
        return 120;
    case VISTA_TANGENCIAL:
    case VISTA_SECCION:
        return 240;
    // A kind added without its own case starts at 100.
    default:
        return 100;
    }
}

} // namespace

// Returns false as soon as the volume fails to load; zoom, matrices, marks and controls are then
// left unset by this call, and the frame has been emptied.
bool GLWidget::InicializarVista()
{
    Window* w = depende_de;
    CompilarShaders();
    pos_presion[0] = pos_presion[1] = 0;
    limite_arrastrado = -1;
    rotacion_x = rotacion_y = rotacion_z = 0;
    if (tipo_vista == VISTA_PRINCIPAL || tipo_vista == VISTA_PANORAMICA || tipo_vista == VISTA_AXIAL ||
        tipo_vista == VISTA_SECCION)
        ReiniciarNervios();

    makeCurrent();
    glEnable(GL_TEXTURE_3D);
    // Raised before the loads, so both failure paths below have to lower it again before they
    // return.
    listo_para_dibujar = true;

    estado_medicion = 0;
    // The main view zeroes the implant and clip counts of the whole project here, ahead of
    // LeerImplantes and LeerClips further down; zeroing them later would discard what was read.
    if (tipo_vista == VISTA_PRINCIPAL) {
        w->angulo_luz = 0.0f;
        w->posicion_luz[0] = 10.0f;
        w->posicion_luz[1] = 0.0f;
        w->ctd_implantes = 0;
        w->ctd_clips = 0;
    } else if (tipo_vista >= VISTA_AREA_XY && tipo_vista <= VISTA_AREA_XZ) {
        std::fill(centro_escena, centro_escena + 3, 0.0f);
        escala = 100;
        paso_cortes = 0.01f;
        if (!CargarGeometriaVolumen()) {
            // No volume to draw: nor the picture of the one shown before.
            listo_para_dibujar = false;
            makeCurrent();
            VaciarCuadro();
            return false;
        }
        // Inside an open project (a prosthesis import) its measurements stay.
        if (w->estado_aplicacion == 0)
            w->ctd_mediciones = 0;
    }

    // The same set of kinds is tested in CargarDatosVista, which returns true without reading
    // anything for the others; a kind added to one test belongs in both.
    const bool planificacion = (tipo_vista >= VISTA_PRINCIPAL && tipo_vista <= VISTA_SECCION) ||
                               tipo_vista == VISTA_ACOPLE_PACIENTE || tipo_vista == VISTA_ACOPLE_ELEMENTO;
    if (planificacion) {
        paso_cortes = paso_cortes_fino;
        if (!CargarDatosVista(tipo_vista)) {
            listo_para_dibujar = false;
            makeCurrent();
            VaciarCuadro();
            return false;
        }
        // Reached only with the volume loaded, so a failed opening leaves both counts at zero.
        if (tipo_vista == VISTA_PRINCIPAL) {
            LeerImplantes();
            LeerClips();
        }
    }

    // OpenGL calls act on whichever context is current, so it is selected again after the loads
    // and before the uniforms are set.
    makeCurrent();
    modo_semi_texturas = 0;
    if (programa_shader)
        programa_shader->setUniformValue(loc_ver_semi_texturas, 0);

    if (tipo_vista == VISTA_PRINCIPAL || tipo_vista == VISTA_ACOPLE_PACIENTE) {
        LeerLimites();
        const float alto = caja_volumen[5] - caja_volumen[2];
        // The height of limites[6] as a fraction of the volume box: with a box from -0.5 to 0.5
        // and a limit at 0.25, (0.25 + 0.5) / 1 = 0.75. A box without height gives 0 instead of a
        // division by zero.
        separacion = alto > 0.0f ? (limites[6] - caja_volumen[2]) / alto : 0.0f;
        if (programa_shader)
            programa_shader->setUniformValue(int(loc_pos_separacion), separacion);
    }
    estado_arrastre = 0;
    centro_pan[0] = centro_pan[1] = 0.0f;

    escala = EscalaInicial(tipo_vista);
    // The window keeps a zoom for each of these views and is told the starting one; the three 3D
    // kinds share the principal zoom, and the area kinds have none to set.
    switch (tipo_vista) {
    case VISTA_PRINCIPAL:
    case VISTA_ACOPLE_PACIENTE:
    case VISTA_ACOPLE_ELEMENTO: w->FijarEscalaPrincipal(escala); break;
    case VISTA_PANORAMICA: w->FijarEscalaP1(escala); break;
    case VISTA_AXIAL: w->FijarEscalaP2(escala); break;
    case VISTA_TANGENCIAL: w->FijarEscalaP3(escala); break;
    case VISTA_SECCION: w->FijarEscalaP4(escala); break;
    default: break;
    }

    const bool vista_3d = tipo_vista == VISTA_PRINCIPAL || tipo_vista == VISTA_ACOPLE_PACIENTE ||
                          tipo_vista == VISTA_ACOPLE_ELEMENTO;
    en_area_principal = vista_3d;
    if (vista_3d) {
        // Needs the pan centre zeroed and the zoom chosen above, since the matrices are built from
        // both.
        Matrices3D m = MatricesVista3D(tipo_vista, centro_pan, w->angulos_imagenes, escala);
        proyeccion_3d = m.proyeccion;
        modelo_3d = m.modelo;
        factor_escala = m.factor_escala;
        // The product is stored, so a change to either factor has to be followed by computing it
        // again.
        matriz = proyeccion_3d * modelo_3d;
        // No rotation yet; the axis is still a unit vector (Y), because a zero one would give no
        // direction to turn about.
        angulo_rotacion = 0.0f;
        eje_rotacion[0] = 0.0f;
        eje_rotacion[1] = 1.0f;
        eje_rotacion[2] = 0.0f;
        w->escala_principal = escala;
    }

    ArmarCajaLimites();
    ArmarCajaRecorte();
    if (programa_shader)
        programa_shader->setUniformValue("texture", 0);

    if (vista_3d) {
        std::fill(centro_escena, centro_escena + 3, 0.0f);
        // Copies the starting matrix, so it has to follow the product above.
        matriz_guardada = matriz;
        centrado_en_implante = 0.0f;
        if (tipo_vista == VISTA_PRINCIPAL) {
            CargarSTLBujes();
            CargarSTLPilares();
        }
    }
    shift_presionado = control_presionado = false;
    resaltar_tangencial = resaltar_seccion = false;
    arrastrando = false;
    malla_alambre = false;

    // Comes before the es_protesis tests below: calibrating a supplement sets that flag, and the
    // transformations and prosthesis sizes are read only when it is set.
    if (tipo_vista == VISTA_PRINCIPAL)
        CargarComplementoYPasos();
    LeerMarcasAcopleVista();
    if (w->es_protesis)
        w->CargarTransformacionesProyecto();

    if (tipo_vista == VISTA_PRINCIPAL) {
        // The user's transparency was copied from the loaded settings in CargarDatosVista; it is
        // put back only when the user option is the active one.
        if (opcion_visualizacion == OPCION_USUARIO)
            transparencia_modelo = transparencia_modelo_usuario;
        controles_activos = true;
        objeto_controlado = 1;
        DefinirObjetoControlesPaciente();
    } else if (tipo_vista == VISTA_SECCION) {
        objeto_controlado = 3;
        DefinirObjetoControlesContorno();
        DefinirObjetoControlesPaciente();
    }

    if (tipo_vista == VISTA_PRINCIPAL) {
        ArmarMallaSuperficie(true);
        if (w->es_protesis) {
            LeerSuavizado();
            DimensionesVolumen d;
            // Sizes that cannot be read leave the three counts as they were, and the opening goes
            // on without a message.
            if (LeerDimensionesVolumen(w->carpeta_proyecto + "protesis.dim", &d) == ResultadoVolumen::ok) {
                w->ctd_filas_p = d.filas;
                w->ctd_columnas_p = d.columnas;
                w->ctd_rodajas_p = d.rodajas;
            }
            if (w->ver_guia) {
                // The flag is lowered before the call, so VisualizarGQ starts from false although
                // the project had it raised.
                w->ver_guia = false;
                VisualizarGQ();
            }
        }
        // Everything the steps stand on is read, the guide and its currency included.
        w->PasosAlAbrir();
    }
    return true;
}

// Settles the supplement's threshold from two candidates, the automatic one (t) and the one kept
// in the project (v). The user is asked only when PreguntarCalibracion says so, and
// DecidirCalibracion makes the choice from both values and the answer.
void GLWidget::CalibrarComplemento()
{
    Window* w = depende_de;
    const int t = int(UmbralAutomaticoProtesis());
    QByteArray texto;
    // A missing file gives 0, the same as having no kept value to offer.
    const int v = w->LeerTextoProyecto("calibracion.txt", &texto) ? LeerCalibracion(texto) : 0;
    // Stays 0 when no question is asked, and goes to DecidirCalibracion like that.
    int respuesta = 0;
    if (PreguntarCalibracion(t, v)) {
        // The thresholds are greys, but the question shows them in Hounsfield units, converted
        // over the project's own range.
        auto uh = [w](int gris) { return QString::number(GrisAUH(gris, w->uh_minimo, w->uh_maximo)); };
        QString pregunta = w->textos[240];
        const int primero = pregunta.indexOf(QLatin1String("%d"));
        if (primero >= 0)
            pregunta.replace(primero, 2, uh(t));
        // The first marker is already a plain number, so this search finds the second: "%d or %d"
        // becomes "300 or %d", then "300 or 450". A text with fewer markers is shown with fewer
        // values.
        const int segundo = pregunta.indexOf(QLatin1String("%d"));
        if (segundo >= 0)
            pregunta.replace(segundo, 2, uh(v));
        respuesta = w->PreguntarMensaje(w->textos[242], pregunta + w->textos[241], 2);
    }
    const Calibracion c = DecidirCalibracion(t, v, respuesta);
    umbral = c.umbral;
    if (c.modificado)
        w->ProyectoModificado(true);
    // The threshold taken is written with the project: opening writes nothing.
    w->es_protesis = true;
}

void GLWidget::CargarComplementoYPasos()
{
    Window* w = depende_de;
    // Only a result of 1 leads to calibration and centring; with any other, the flags and guide
    // marks below are still read.
    if (CargarTexturaComplemento() == 1) {
        CalibrarComplemento();
        CentrarEnProtesis();
    }
    // The flags as kept: the steps are derived from them and from the records once all is read
    // (Window::PasosAlAbrir).
    w->LeerBH();
    if (w->dialogo_acople)
        w->dialogo_acople->FijarModoAcople(w->modo_acople);
    w->LeerMarcasGuia();
}

void GLWidget::LeerMarcasAcopleVista()
{
    Window* w = depende_de;
    // Without a coupling mode both counts are cleared, so marks from an earlier mode or project do
    // not remain.
    if (w->modo_acople == 0) {
        w->marcas_paciente.ctd_marcas = 0;
        w->marcas_elemento.ctd_marcas = 0;
        return;
    }
    const char* nombre = w->modo_acople == 1 ? "marcas_tp.txt" : "marcas_acople_tp.txt";
    QByteArray texto;
    // A missing file is passed over silently; one that is there but does not parse is logged and
    // noted by name as unreadable.
    if (w->LeerTextoProyecto(nombre, &texto)) {
        QByteArray aviso;
        // The leading :: selects the free parsing function, which shares its name with the Window
        // method called below.
        if (!::LeerMarcasAcople(texto, nombre, &w->marcas_paciente, &aviso)) {
            RegistrarAviso(aviso);
            w->AnotarRegistroIlegible(nombre);
        }
    }
    w->LeerMarcasAcople(w->modo_acople);
}

// Settings and records are read before the volume, so a false return can leave them already
// replaced; the caller has to stop drawing.
bool GLWidget::CargarDatosVista(int tipo)
{
    Window* w = depende_de;
    const bool planificacion = (tipo >= VISTA_PRINCIPAL && tipo <= VISTA_SECCION) || tipo == VISTA_ACOPLE_PACIENTE ||
                               tipo == VISTA_ACOPLE_ELEMENTO;
    if (!planificacion)
        return true;

    CargarAjusteVista(tipo, -1);
    // Keeps the loaded settings as the user's own, so that they can be restored after another
    // display option has changed the working values.
    brillo_modelo_usuario = brillo_modelo;
    contraste_modelo_usuario = contraste_modelo;
    pos_ventana_modelo_usuario = pos_ventana_modelo;
    ancho_ventana_modelo_usuario = ancho_ventana_modelo;
    transparencia_modelo_usuario = transparencia_modelo;
    gama_modelo_usuario = gama_modelo;

    LeerPoligonal();
    if (tipo == VISTA_PRINCIPAL || tipo == VISTA_ACOPLE_PACIENTE || tipo == VISTA_ACOPLE_ELEMENTO) {
        LeerDatosGuia();
        // Zeroed just before LeerMedidas, so the measurements of an earlier load are not counted
        // with these.
        w->ctd_mediciones = 0;
        LeerMedidas();
        LeerPlanificacion();
    }
    if (tipo == VISTA_PRINCIPAL || tipo == VISTA_PANORAMICA || tipo == VISTA_AXIAL || tipo == VISTA_SECCION)
        LeerNervios();
    LeerCorteAxial();

    // A volume that cannot be read is reported, as the texture load reports it.
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(w->carpeta_proyecto + "sisodo.dim", &d) != ResultadoVolumen::ok) {
        w->MostrarMensaje(w->textos[60], TextoVolumenIlegible(w->carpeta_proyecto + "sisodo", w->textos, 223));
        return false;
    }
    dims_volumen[0] = d.filas;
    dims_volumen[1] = d.columnas;
    dims_volumen[2] = d.rodajas;
    // The box comes from the sizes just read and must be set before InicializarVista works out
    // separacion from it.
    FijarCajaVolumen(d.filas, d.columnas, d.rodajas, false);

    if (!CargarTexturaVolumen())
        return false;
    // The coupling views stop here: the project's modified mark and the panel controls are left as
    // they are.
    if (tipo == VISTA_ACOPLE_PACIENTE || tipo == VISTA_ACOPLE_ELEMENTO)
        return true;
    w->ProyectoModificado(false);
    // The panel shows the loaded values and option (no setter runs).
    if (tipo >= VISTA_PRINCIPAL && tipo <= VISTA_SECCION)
        ActualizarControles(opcion_visualizacion);
    controles_activos = true;
    return true;
}
