/*
 * Records each primitive while it is open and draws it from a vertex buffer that is kept for
 * reuse. Terminar looks the recording up by its print, uploads it only if the stored one differs,
 * and passes it to Dibujar. Barrer discards the buffers not used since the previous sweep, and
 * Vaciar discards them all. The GL context that owns the buffers has to be current for these
 * calls.
 */
#include "views/trazo_conservado.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtGui/qopengl.h>

#include "views/capa_objetos.h"

void SumideroConservado::Comenzar(unsigned modo)
{
    grabador.Comenzar(modo);
}

// Outside a primitive the colour goes straight to GL; inside one it is recorded with the vertices.
// The lambda gives the recorder access to the colour GL holds at that moment.
void SumideroConservado::Color(float r, float g, float b, float a)
{
    if (!grabador.Abierta()) {
        glColor4f(r, g, b, a);
        return;
    }
    const float c[4] = {r, g, b, a};
    grabador.Color(c, [](float* actual) { glGetFloatv(GL_CURRENT_COLOR, actual); });
}

void SumideroConservado::Vertice(float x, float y, float z)
{
    grabador.Vertice(x, y, z);
}

void SumideroConservado::Normal(float x, float y, float z)
{
    if (!grabador.Abierta()) {
        glNormal3f(x, y, z);
        return;
    }
    const float n[3] = {x, y, z};
    grabador.Normal(n, [](float* actual) { glGetFloatv(GL_CURRENT_NORMAL, actual); });
}

// Not recorded: since drawing waits until Terminar, a width set inside an open primitive applies
// to the whole of it.
void SumideroConservado::AnchoLinea(float ancho)
{
    glLineWidth(ancho);
}

void SumideroConservado::TamanoPunto(float tamano)
{
    glPointSize(tamano);
}

void SumideroConservado::Terminar()
{
    if (!grabador.Abierta())
        return;
    const PrimitivaGrabada& p = grabador.Terminar();
    Entrada* e = nullptr;
    uint64_t huella = 0;
    // Without vertices or a current context e stays null; Dibujar then draws nothing but still
    // sets the final colour and normal.
    if (p.ctd_vertices > 0 && QOpenGLContext::currentContext()) {
        const CronometroGeometria cronometro(ms);
        huella = p.Huella();
        std::unique_ptr<Entrada>& hueco = entradas[huella];
        if (!hueco)
            hueco = std::make_unique<Entrada>();
        e = hueco.get();
        // Equal prints don't prove equal content, so the stored primitive is compared too, and the
        // buffer is refilled if it differs.
        if (!e->buffer.isCreated() || !e->primitiva.MismoDibujo(p)) {
            if (!e->buffer.isCreated())
                e->buffer.create();
            e->buffer.bind();
            e->buffer.allocate(p.datos.data(), int(p.datos.size() * sizeof(float)));
            e->buffer.release();
            e->primitiva = p;
            ++armadas;
        }
        e->usada = true;
    }
    Dibujar(p, huella, e);
}

void SumideroConservado::Dibujar(const PrimitivaGrabada& p, uint64_t huella, Entrada* e)
{
    // While the probe is active the print is noted and nothing is drawn.
    if (e && sonda.Activa()) {
        // The print of the mode, layout and data keys what the buffer draws.
        sonda.Dibujo(huella);
    } else if (e) {
        QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
        const int paso = p.Floats() * int(sizeof(float));
        e->buffer.bind();
        f->glEnableVertexAttribArray(0);
        f->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, paso, nullptr);
        // Offsets follow the interleaved order of position, colour, normal: with both extras the
        // colour starts at byte 12 and the normal at 28, without colour the normal starts at 12.
        size_t desplazamiento = 3 * sizeof(float);
        if (p.con_color) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, paso, reinterpret_cast<const void*>(desplazamiento));
            desplazamiento += 4 * sizeof(float);
        }
        if (p.con_normal) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, paso, reinterpret_cast<const void*>(desplazamiento));
        }
        glDrawArrays(p.modo, 0, p.ctd_vertices);
        if (p.con_normal)
            glDisableClientState(GL_NORMAL_ARRAY);
        if (p.con_color)
            glDisableClientState(GL_COLOR_ARRAY);
        f->glDisableVertexAttribArray(0);
        e->buffer.release();
    }
    // What glEnd leaves current.
    if (p.con_color)
        glColor4f(p.color[0], p.color[1], p.color[2], p.color[3]);
    if (p.con_normal)
        glNormal3f(p.normal[0], p.normal[1], p.normal[2]);
}

// Clearing usada gives each surviving entry until the next sweep to be drawn again. erase returns
// the following iterator, so the loop advances only in the other branch.
void SumideroConservado::Barrer()
{
    for (auto i = entradas.begin(); i != entradas.end();) {
        if (!i->second->usada) {
            i->second->buffer.destroy();
            i = entradas.erase(i);
        } else {
            i->second->usada = false;
            ++i;
        }
    }
}

void SumideroConservado::Vaciar()
{
    for (auto& par : entradas)
        par.second->buffer.destroy();
    entradas.clear();
}
