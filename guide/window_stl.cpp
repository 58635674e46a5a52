// The guide's STL file, written by every project save: the label's glyphs in the guide's
// frame (guide/rotulo_guia.h), then the main view's formatter and writer.
#include "guide/rotulo_guia.h"
#include "projects/texto_formato.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The label's glyphs in the guide's frame when the label is placed; none otherwise.
std::vector<std::array<float, 3>> VerticesRotulo(Window* w)
{
    std::vector<std::array<float, 3>> vertices;
    if (w->estado_rotulo != 3)
        return vertices;
    EntradaRotulo e;
    e.rotulo = w->rotulo;
    std::copy(&w->plano_rotulo[0][0], &w->plano_rotulo[0][0] + 9, &e.plano[0][0]);
    e.escala_rotulo = w->escala_rotulo;
    e.escala_mm = w->escala_mm;
    e.vertices_digitos = w->vertices_digitos;
    e.ctd_vertices_digitos = w->ctd_vertices_digitos;
    e.marco = w->glWidgetPrincipal->MarcoMundo();
    e.columnas = w->ctd_columnas_p;
    e.filas = w->ctd_filas_p;
    e.rodajas = w->ctd_rodajas_p;
    QByteArray aviso;
    if (VerticesRotuloGuia(e, &vertices, &aviso) != ResultadoRotulo::Colocado) {
        RegistrarAviso(aviso);
        vertices.clear();
    }
    return vertices;
}

} // namespace

std::optional<QByteArray> Window::FormatearGuiaQuirurgica()
{
    QByteArray bytes;
    if (!glWidgetPrincipal || !guia_creada || superficie_guia.CtdTriangulos() == 0 ||
        !glWidgetPrincipal->FormatearSTL(VerticesRotulo(this), &bytes))
        return std::nullopt;
    return bytes;
}

bool Window::GrabarGuiaQuirurgica(const std::optional<QByteArray>& stl)
{
    GLWidget* p = glWidgetPrincipal;
    if (!p || carpeta_proyecto.isEmpty())
        return false;
    // A mesh left over from a guide that is gone, or that no longer matches the plan, is not
    // exported: the file already written stays as it is.
    if (!GuiaVigente() || !stl)
        return true;
    return p->GrabarBytesSTL(carpeta_proyecto + "guia_quirurgica.stl", *stl);
}
