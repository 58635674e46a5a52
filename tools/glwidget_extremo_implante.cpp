// The implant end point on the workspace's model table.
#include "shell/window.h"
#include "tools/extremo_implante.h"
#include "views/glwidget.h"
#include "views/objetos_vista.h"

void GLWidget::CentroExtremoImplante(int implante, int modelo, float centro[3], float* altura)
{
    const Window* w = depende_de;
    // Stays null if either index is out of range or the table entry is unusable; ExtremoImplante
    // then receives no vertices and returns its fixed height and a zero centre.
    const ModeloSTL* m = nullptr;
    if (implante >= 0 && implante < CTD_IMPLANTES && modelo >= 0 && modelo < 3 &&
        ModeloUtilizable(w->modelo_buje[modelo], w->ctd_stls))
        m = &w->stl[w->modelo_buje[modelo]];
    const char maxilar = implante >= 0 && implante < CTD_IMPLANTES ? w->implantes[implante].maxilar : 0;
    ExtremoImplante(m ? m->vertice : nullptr, m ? m->ctd_vertices : 0, maxilar, centro, altura);
}
