// Starting one view on the open project: shader, zoom and matrices, the files that concern
// the view, and its volume.
#include <QOpenGLShaderProgram>
#include <algorithm>

#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/volumen_textura.h"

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
    default:
        return 100;
    }
}

} // namespace

bool GLWidget::InicializarVista()
{
    Window* w = depende_de;
    CompilarShaders();
    pos_presion[0] = pos_presion[1] = 0;
    limite_arrastrado = -1;
    rotacion_x = rotacion_y = rotacion_z = 0;

    makeCurrent();
    glEnable(GL_TEXTURE_3D);
    listo_para_dibujar = true;

    estado_medicion = 0;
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
            listo_para_dibujar = false;   // no volume to draw
            return false;
        }
        w->ctd_mediciones = 0;
    }

    const bool planificacion = (tipo_vista >= VISTA_PRINCIPAL && tipo_vista <= VISTA_SECCION) ||
                               tipo_vista == VISTA_ACOPLE_PACIENTE || tipo_vista == VISTA_ACOPLE_ELEMENTO;
    if (planificacion) {
        paso_cortes = paso_cortes_fino;
        if (!CargarDatosVista(tipo_vista)) {
            listo_para_dibujar = false;
            return false;
        }
    }

    makeCurrent();
    modo_semi_texturas = 0;
    if (programa_shader)
        programa_shader->setUniformValue(loc_ver_semi_texturas, 0);

    escala = EscalaInicial(tipo_vista);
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
        const float aspecto = w->tamano_vista[5][1] > 0 ? float(w->tamano_vista[5][0]) / float(w->tamano_vista[5][1]) : 1.0f;
        Matrices3D m = MatricesVista3D(tipo_vista, centro_pan, w->angulos_imagenes, escala, aspecto);
        proyeccion_3d = m.proyeccion;
        modelo_3d = m.modelo;
        factor_escala = m.factor_escala;
        matriz = proyeccion_3d * modelo_3d;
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
        matriz_guardada = matriz;
        centrado_en_implante = 0.0f;
        if (tipo_vista == VISTA_PRINCIPAL) {
            CargarSTLBujes();
            CargarSTLPilares();
        }
    }
    return true;
}

bool GLWidget::CargarDatosVista(int tipo)
{
    Window* w = depende_de;
    const bool planificacion = (tipo >= VISTA_PRINCIPAL && tipo <= VISTA_SECCION) || tipo == VISTA_ACOPLE_PACIENTE ||
                               tipo == VISTA_ACOPLE_ELEMENTO;
    if (!planificacion)
        return true;

    CargarAjusteVista(tipo, -1);
    brillo_modelo_usuario = brillo_modelo;
    contraste_modelo_usuario = contraste_modelo;
    pos_ventana_modelo_usuario = pos_ventana_modelo;
    ancho_ventana_modelo_usuario = ancho_ventana_modelo;
    transparencia_modelo_usuario = transparencia_modelo;
    gama_modelo_usuario = gama_modelo;

    LeerPoligonal();
    LeerCorteAxial();

    // A volume that cannot be read is reported, as the texture load reports it.
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(w->carpeta_proyecto + "sisodo.dim", &d) != ResultadoVolumen::ok) {
        w->MostrarMensaje(w->textos[60], w->textos[223]);
        return false;
    }
    dims_volumen[0] = d.filas;
    dims_volumen[1] = d.columnas;
    dims_volumen[2] = d.rodajas;
    CajaVolumen(d.filas, d.columnas, d.rodajas, w->tamano_voxel, false, caja_volumen, &w->escala_mm,
                &w->tamano_voxel_mm);
    std::copy(caja_volumen, caja_volumen + 6, caja_volumen_original);

    if (!CargarTexturaVolumen())
        return false;
    if (tipo == VISTA_ACOPLE_PACIENTE || tipo == VISTA_ACOPLE_ELEMENTO)
        return true;
    w->ProyectoModificado(false);
    controles_activos = true;
    return true;
}
