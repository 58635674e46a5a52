// The main view's placed objects, copied from the picture kept between frames when nothing
// they draw changed.
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QtGui/qopengl.h>

#include "views/glwidget.h"

void GLWidget::DibujarCapaObjetos(bool sobre_cuadro_limpio)
{
    auto dibujar = [this]() {
        DibujarNervio(0);
        DibujarNervio(1);
        DibujarObjetosColocados();
        DibujarCurvaPanoramica();
    };
    const QSize tamano = size() * devicePixelRatioF();
    // Only a single-sampled frame of the view, holding nothing but the clear, is copied back,
    // where GL copies between framebuffers (and so has the draw framebuffer's binding).
    bool propia = sobre_cuadro_limpio && !sumidero && !trazo_inmediato && programa_shader &&
                  !capa_objetos.Fallida() && QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() &&
                  !tamano.isEmpty();
    GLint cuadro = 0, muestras = 0;
    if (propia) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &cuadro);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &muestras);
        propia = GLuint(cuadro) == defaultFramebufferObject() && muestras == 0;
    }
    if (!propia) {
        capa_objetos.Invalidar();
        dibujar();
        return;
    }
    const GLuint programa = programa_shader->programId();
    EstadoGuardado inicio(programa);
    sonda_capa.Comenzar(HuellaCuadroLimpio(GLuint(cuadro), tamano), programa, true);
    dibujar();
    bool utilizable = false;
    const uint64_t huella = sonda_capa.Terminar(&utilizable);
    inicio.Reponer();
    if (utilizable && capa_objetos.Vigente(huella, tamano) && capa_objetos.Reponer(GLuint(cuadro))) {
        // The state the objects leave for what follows: their drawing again, draws held back.
        sonda_capa.Comenzar(0, programa, false);
        dibujar();
        sonda_capa.Terminar(nullptr);
        ++capas_repuestas;
        return;
    }
    dibujar();
    if (utilizable)
        capa_objetos.Guardar(GLuint(cuadro), tamano, huella);
    else
        capa_objetos.Invalidar();
}
