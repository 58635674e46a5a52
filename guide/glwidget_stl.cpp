// The guide's STL file on the main view: the writer (guide/exportar_stl.h) under the progress
// dialog.
#include <QProgressDialog>

#include "guide/exportar_stl.h"
#include "projects/texto_formato.h"
#include "shell/dialogo_progreso.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The writer's progress in the dialog; each value lets pending events through (window-modal).
class ProgresoSTL : public ProgresoGuia
{
public:
    explicit ProgresoSTL(QProgressDialog* d) : d_(d) {}
    void Valor(int valor) override { d_->setValue(valor); }

private:
    QProgressDialog* d_;
};

} // namespace

bool GLWidget::GuardarSTL(const QByteArray& ruta, int ctd_triangulos, bool suavizar,
                          const std::vector<std::array<float, 3>>& vertices_rotulo)
{
    Window* w = depende_de;
    // A count beyond the mesh is not this mesh's: nothing of it is written as if whole.
    if (ctd_triangulos > 0 && (!w->TriangulosGuia() || w->este_triangular.normales.size() < size_t(ctd_triangulos))) {
        EscribirLog(("No se pudo grabar " + ruta + ": la malla de la guia no coincide con su cuenta de triangulos\n")
                        .constData());
        return false;
    }
    EntradaSTL e;
    e.malla = &w->este_triangular;
    e.ctd_triangulos = ctd_triangulos;
    if (TriangulosSTL(e) == 0)
        return true;
    e.suavizar = suavizar;
    e.tabla_suavizado = tabla_suavizado;
    e.ctd_suavizado = ctd_ptos_suavizado;
    e.voxeles_borde = voxeles_borde.voxeles.data();
    e.puntos_borde = voxeles_borde.puntos.data();
    e.ctd_borde = int(std::min(voxeles_borde.voxeles.size(), voxeles_borde.puntos.size()));
    e.rotulo = vertices_rotulo.data();
    e.ctd_rotulo = int(vertices_rotulo.size());
    e.tamano_voxel_mm = w->tamano_voxel_mm;
    e.cabecera = CabeceraSTL(w->textos[213].toLocal8Bit());

    std::unique_ptr<QProgressDialog> dialogo = CrearDialogoProgreso(w, this, w->textos[309], 10);
    ProgresoSTL progreso(dialogo.get());
    ResultadoSTL r;
    const bool ok = GrabarArchivoSTL(ruta, e, &progreso, &r, fallo_stl);
    CerrarDialogoProgreso(dialogo);
    RegistrarAviso(r.aviso);
    if (!ok)
        EscribirLog(("No se pudo grabar " + ruta + "\n").constData());
    return ok;
}
