// The guide's STL file on the main view: formatted by the writer (guide/exportar_stl.h) under
// the progress dialog, then written.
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

// The workspace's guide and the label as the file takes them.
EntradaSTL EntradaGuia(const Window* w, const std::vector<std::array<float, 3>>& vertices_rotulo)
{
    EntradaSTL e;
    e.superficie = w->guia_creada ? &w->superficie_guia : nullptr;
    e.rotulo = vertices_rotulo.data();
    e.ctd_rotulo = int(vertices_rotulo.size());
    e.tamano_voxel_mm = w->tamano_voxel_mm;
    e.cabecera = CabeceraSTL(w->textos[213].toLocal8Bit());
    return e;
}

} // namespace

bool GLWidget::FormatearSTL(const std::vector<std::array<float, 3>>& vertices_rotulo, QByteArray* bytes)
{
    Window* w = depende_de;
    const EntradaSTL e = EntradaGuia(w, vertices_rotulo);
    if (TriangulosSTL(e) == 0)
        return false;
    std::unique_ptr<QProgressDialog> dialogo = CrearDialogoProgreso(w, this, w->textos[309], 10);
    ProgresoSTL progreso(dialogo.get());
    *bytes = BytesSTL(e, &progreso);
    CerrarDialogoProgreso(dialogo);
    return true;
}

bool GLWidget::GrabarBytesSTL(const QByteArray& ruta, const QByteArray& bytes)
{
    const bool ok = GrabarArchivoCompleto(ruta, bytes, fallo_stl);
    if (!ok)
        EscribirLog(("No se pudo grabar " + ruta + "\n").constData());
    return ok;
}

bool GLWidget::GuardarSTL(const QByteArray& ruta, const std::vector<std::array<float, 3>>& vertices_rotulo)
{
    QByteArray bytes;
    return !FormatearSTL(vertices_rotulo, &bytes) || GrabarBytesSTL(ruta, bytes);
}
