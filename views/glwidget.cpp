// The view widget's life: construction, GL start-up, release, and the 3D bar's panel toggle.
#include "views/glwidget.h"

#include <QDialog>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include "shell/log.h"
#include "shell/window.h"

GLWidget::GLWidget(int tipo, Window* padre)
    : QOpenGLWidget(padre), depende_de(padre), tipo_vista(tipo)
{
    setMouseTracking(true);
    // A frame held back (the view not ready, or the drawing held during a long operation) keeps
    // the last picture: by default the framebuffer is cleared before each paint, and a view
    // repainted then under a message or a progress dialog would show black.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

GLWidget::~GLWidget()
{
    cleanup();
    LiberarBuffersVolumen();
}

QSize GLWidget::sizeHint() const
{
    return QSize(640, 480);
}

QSize GLWidget::minimumSizeHint() const
{
    return QSize(50, 50);
}

void GLWidget::cleanup()
{
    // Without a context nothing of GL was ever made.
    if (!context()) {
        delete programa_shader;
        programa_shader = nullptr;
        return;
    }
    makeCurrent();
    buffer_vertices.destroy();
    buffer_seccion_modelo.destroy();
    buffers_modelos.clear();
    cuerpos_cortados.clear();
    trazo_conservado.Vaciar();
    capa_objetos.Liberar();
    for (TrazoGuardado& t : nervios_guardados) {
        t.buffer.destroy();
        t.indices.destroy();
        t.valido = false;
    }
    delete cuadro_reducido;
    cuadro_reducido = nullptr;
    glDeleteTextures(2, texturas_curva);
    texturas_curva[0] = texturas_curva[1] = 0;
    if (programa_shader)
        programa_shader->release();
    delete programa_shader;
    programa_shader = nullptr;
    doneCurrent();
}

void GLWidget::initializeGL()
{
    pos_presion[0] = pos_presion[1] = 0;
    limite_arrastrado = -1;
    listo_para_dibujar = false;

    makeCurrent();
    initializeOpenGLFunctions();
    // The 3D texture entry points come through the platform's loader.
    QOpenGLContext* ctx = context();
    puntero_tex_image_3d = reinterpret_cast<TexImage3D>(ctx->getProcAddress("glTexImage3D"));
    puntero_compressed_tex_image_3d =
        reinterpret_cast<CompressedTexImage3D>(ctx->getProcAddress("glCompressedTexImage3D"));
    if (!puntero_tex_image_3d || !puntero_compressed_tex_image_3d)
        EscribirLog("Error");

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_3D);

    panel_controles_visible = false;
    objeto_controlado = tipo_vista == VISTA_SECCION ? 3 : 1;
    if (tipo_vista >= VISTA_PRINCIPAL && tipo_vista <= VISTA_SECCION)
        CrearControles();

    intensidad_overlay = 1.0f;
    ver_protesis = false;
    protesis_cargada = false;
    for (int k = 0; k < 3; ++k)
        rayo_cerca[k] = rayo_lejos[k] = 0.0f;
    arrastrando = false;
    estado_arrastre = 0;

    // The first main or area-of-interest view creates the three shared texture names.
    Window* w = depende_de;
    if ((tipo_vista == VISTA_PRINCIPAL || tipo_vista == VISTA_AREA_XY) && w->estado_texturas == 0) {
        GLuint nombres[3] = {w->textura_paciente, w->textura_complemento, w->textura_encuadre};
        if (nombres[0] || nombres[1] || nombres[2])
            glDeleteTextures(3, nombres);
        glGenTextures(3, nombres);
        w->textura_paciente = nombres[0];
        w->textura_complemento = nombres[1];
        w->textura_encuadre = nombres[2];
        w->estado_texturas = 1;
    }
}

void GLWidget::resizeGL(int, int)
{
    // Every frame sets its own viewport from the workspace layout. The framebuffer was made
    // anew for the size and holds nothing yet: black until a frame is drawn, should the drawing
    // be held then, never whatever the memory held before.
    VaciarCuadro();
}

void GLWidget::VaciarCuadro()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLWidget::P0Control()
{
    panel_controles_visible = !panel_controles_visible;
    GLWidget* portador = depende_de->vistas[depende_de->posicion_vista[0]];
    if (!portador || !portador->panel_controles)
        return;
    if (panel_controles_visible)
        portador->panel_controles->show();
    else
        portador->panel_controles->hide();
}
