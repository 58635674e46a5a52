// The view's shader program: sources from the working directory, compile and link logs,
// the uniform locations of the drawing contract.
#include <QOpenGLShaderProgram>
#include <cstdio>
#include <cstring>

#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// Reads at most 9999 bytes of a shader source; false when the file cannot be opened.
bool LeerFuente(const char* nombre, char fuente[10000])
{
    std::memset(fuente, 0, 10000);
    FILE* f = std::fopen(nombre, "rb");
    if (!f)
        return false;
    const size_t n = std::fread(fuente, 1, 9999, f);
    std::fclose(f);
    fuente[n] = 0;
    return true;
}

// Adds one stage and logs its compiler output under `titulo`; an unopenable source fails.
bool AgregarEtapa(QOpenGLShaderProgram* p, QOpenGLShader::ShaderType tipo, const char* archivo,
                  const char* titulo)
{
    char fuente[10000];
    bool ok = false;
    QByteArray log;
    if (LeerFuente(archivo, fuente)) {
        ok = p->addShaderFromSourceCode(tipo, fuente);
        log = p->log().toLocal8Bit();
    } else {
        log = QByteArray("No se puede abrir ") + archivo;
    }
    QByteArray linea = QByteArray(titulo) + "\n" + log + "\n";
    EscribirLog(linea.constData());
    return ok;
}

} // namespace

void GLWidget::CompilarShaders()
{
    makeCurrent();
    // One program per view: the one of an earlier load goes.
    if (programa_shader) {
        programa_shader->release();
        delete programa_shader;
    }
    programa_shader = new QOpenGLShaderProgram();
    QOpenGLShaderProgram* p = programa_shader;
    Window* w = depende_de;
    auto incompatible = [w] { w->MostrarMensaje(w->textos[446], w->textos[447]); };

    if (AgregarEtapa(p, QOpenGLShader::Vertex, "dentivox.vert", "Resultado compilacion vertex:")) {
        if (!AgregarEtapa(p, QOpenGLShader::Fragment, "dentivox.frag", "Resultado compilacion fragment:"))
            incompatible();
    } else {
        // The fallback pair, only when the main vertex stage fails.
        p->removeAllShaders();
        if (!AgregarEtapa(p, QOpenGLShader::Vertex, "dentivox_opcion.vert", "Resultado compilacion vertex opcion:"))
            incompatible();
        else if (!AgregarEtapa(p, QOpenGLShader::Fragment, "dentivox_opcion.frag",
                               "Resultado compilacion fragment opcion:"))
            incompatible();
    }

    p->bindAttributeLocation("vertex", 0);
    p->bindAttributeLocation("texCoord", 1);
    p->bindAttributeLocation("normal", 2);
    p->link();
    const QByteArray enlace = "Resultado link:\n" + p->log().toLocal8Bit() + "\n";
    EscribirLog(enlace.constData());
    p->bind();
    p->setUniformValue("texture", 0);
    p->setUniformValue("tabla", 1);
    loc_transparencia_protesis = p->uniformLocation("transparencia_protesis");
    loc_textura = p->uniformLocation("textura");
    loc_pos_separacion = float(p->uniformLocation("pos_separacion"));
    loc_ver_semi_texturas = p->uniformLocation("ver_semi_texturas");
}
