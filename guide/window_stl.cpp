// The guide's STL file, written by every project save: the label's glyphs in the guide's
// frame (guide/rotulo_guia.h), then the main view's writer.
#include "guide/rotulo_guia.h"
#include "projects/texto_formato.h"
#include "shell/window.h"
#include "views/glwidget.h"

bool Window::GrabarGuiaQuirurgica()
{
    GLWidget* p = glWidgetPrincipal;
    if (!p || carpeta_proyecto.isEmpty())
        return false;
    // A mesh left over from a guide that is gone, or that no longer matches the plan, is not
    // exported: the file already written stays as it is.
    const int ctd = GuiaVigente() ? superficie_guia.CtdTriangulos() : 0;
    std::vector<std::array<float, 3>> vertices;
    if (ctd > 0 && estado_rotulo == 3) {
        EntradaRotulo e;
        e.rotulo = rotulo;
        std::copy(&plano_rotulo[0][0], &plano_rotulo[0][0] + 9, &e.plano[0][0]);
        e.escala_rotulo = escala_rotulo;
        e.escala_mm = escala_mm;
        e.vertices_digitos = vertices_digitos;
        e.ctd_vertices_digitos = ctd_vertices_digitos;
        e.marco = p->MarcoMundo();
        e.columnas = ctd_columnas_p;
        e.filas = ctd_filas_p;
        e.rodajas = ctd_rodajas_p;
        QByteArray aviso;
        if (VerticesRotuloGuia(e, &vertices, &aviso) != ResultadoRotulo::Colocado) {
            RegistrarAviso(aviso);
            vertices.clear();
        }
    }
    if (ctd == 0)
        return true;
    return p->GuardarSTL(carpeta_proyecto + "guia_quirurgica.stl", vertices);
}
