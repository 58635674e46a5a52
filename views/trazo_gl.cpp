/*
 * Passes strokes straight to fixed-function OpenGL, one GL call per method and nothing stored, so
 * it needs a current context.
 */
#include <QtGui/qopengl.h>

#include "views/trazo.h"

namespace {

class SumideroOpenGL : public SumideroVertices
{
public:
    void Comenzar(unsigned modo) override { glBegin(modo); }
    void Color(float r, float g, float b, float a) override { glColor4f(r, g, b, a); }
    void Vertice(float x, float y, float z) override { glVertex3f(x, y, z); }
    void Terminar() override { glEnd(); }
    void Normal(float x, float y, float z) override { glNormal3f(x, y, z); }
    void AnchoLinea(float ancho) override { glLineWidth(ancho); }
    void TamanoPunto(float tamano) override { glPointSize(tamano); }
};

} // namespace

SumideroVertices& SumideroGL()
{
    // Built on the first call and shared by later callers; it has no state of its own.
    static SumideroOpenGL sumidero;
    return sumidero;
}
