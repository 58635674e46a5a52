// The guide surface in the workspace, and "sisodo.def" written by the project save and read
// when a project opens (formats in guide/archivo_superficie.h). The file is binary, so it stays
// a loose file of the project folder, like the volumes, and never becomes a record of the
// (text) project archive; it is replaced through a temporary file.
#include <QFile>

#include <cstdlib>
#include <vector>

#include "guide/archivo_superficie.h"
#include "guide/vigencia_guia.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

constexpr char kArchivoSuperficie[] = "sisodo.def";

GLWidget* VistaPrincipal(GLWidget* v)
{
    Window* w = v->depende_de;
    return w && w->glWidgetPrincipal ? w->glWidgetPrincipal : v;
}

} // namespace

void Window::ColocarSuperficieGuia(SuperficieGuia s)
{
    superficie_guia = std::move(s);
    ctd_triangulos = superficie_guia.CtdTriangulos();
    indice_superficie.Armar(superficie_guia);
    malla_guia_armada = false;
}

bool GLWidget::FormatearSuavizado(QByteArray* bytes) const
{
    const Window* w = depende_de;
    if (!w->guia_creada || w->superficie_guia.Vacia())
        return false;
    QByteArray aviso;
    if (!EscribirSuperficieGuia(w->superficie_guia, bytes, &aviso)) {
        RegistrarAviso(aviso);
        return false;
    }
    return true;
}

bool GLWidget::GuardarSuavizado(const std::optional<QByteArray>& bytes)
{
    Window* w = depende_de;
    const bool hay = w->guia_creada && !w->superficie_guia.Vacia();
    if (w->carpeta_proyecto.isEmpty())
        return false;
    const QByteArray ruta = w->carpeta_proyecto + kArchivoSuperficie;
    // No guide: no file, so that an earlier guide's file does not come back on opening.
    if (!hay) {
        const QString nombre = QFile::decodeName(ruta);
        return !QFile::exists(nombre) || QFile::remove(nombre);
    }
    // A guide whose surface could not be formatted (logged then).
    if (!bytes)
        return false;
    if (!GrabarArchivoCompleto(ruta, *bytes)) {
        EscribirLog(("No se pudo grabar " + ruta + "\n").constData());
        return false;
    }
    return true;
}

bool Window::SuperficieSinRegistroGuia()
{
    if (!proyecto_empaquetado || archivo_danado.carpeta != carpeta_proyecto || HayArchivoDanado()
        || !archivo_danado.marcado)
        return false;
    QByteArray texto;
    return !LeerTextoProyecto(kRegistroVigenciaGuia, &texto);
}

void Window::AvisarGuiaPerdida()
{
    // Read only with the complement; a damaged archive names its own losses.
    if (guia_creada || !es_protesis || !proyecto_empaquetado || HayArchivoDanado())
        return;
    QByteArray texto, aviso;
    RegistroVigenciaGuia r;
    if (!LeerTextoProyecto(kRegistroVigenciaGuia, &texto) || !LeerVigenciaGuia(texto, &r, &aviso)
        || r.superficie.tamano < 0)
        return;
    EscribirLog((carpeta_proyecto + kArchivoSuperficie + ": la guia quirurgica grabada no se pudo leer; se perdio")
                    .constData());
    MostrarMensaje(textos[505], textos[659]);
}

void GLWidget::LeerSuavizado()
{
    Window* w = depende_de;
    GLWidget* p = VistaPrincipal(this);
    p->voxeles_borde.Vaciar();
    QByteArray bytes, aviso;
    // An older project without a guide has no such file.
    if (w->carpeta_proyecto.isEmpty() || !LeerArchivoCompleto(w->carpeta_proyecto + kArchivoSuperficie, &bytes))
        return;
    if (w->SuperficieSinRegistroGuia()) {
        EscribirLog((w->carpeta_proyecto + kArchivoSuperficie
                     + ": el proyecto no tiene registro de la guia; la superficie no es del proyecto")
                        .constData());
        return;
    }
    SuperficieGuia leida;
    if (EsSuperficieGuia(bytes)) {
        if (!LeerSuperficieGuia(bytes, &leida, &aviso)) {
            RegistrarAviso(aviso);
            return;
        }
    } else {
        // A project saved before the surface format: its lattice mesh, smoothed by its table.
        int ctd_t = 0, ctd_n = 0;
        if (!ComprobarSuperficie(bytes, &ctd_t, &ctd_n, &aviso)) {
            RegistrarAviso(aviso);
            return;
        }
        std::vector<std::array<std::array<int16_t, 3>, 3>> triangulos(static_cast<std::size_t>(ctd_t));
        std::vector<std::array<float, 3>> normales(static_cast<std::size_t>(ctd_t));
        std::vector<NodoSuavizado> nodos(static_cast<std::size_t>(ctd_n));
        int leidos_t = 0, leidos_n = 0;
        if (!LeerSuperficie(bytes, reinterpret_cast<int16_t(*)[3][3]>(triangulos.data()),
                            reinterpret_cast<float(*)[3]>(normales.data()), ctd_t, &leidos_t, nodos.data(), ctd_n,
                            &leidos_n, &aviso)) {
            RegistrarAviso(aviso);
            return;
        }
        leida = SuperficieDesdeRed(reinterpret_cast<const int16_t(*)[3][3]>(triangulos.data()), leidos_t,
                                   leidos_n > 0 ? nodos.data() : nullptr, leidos_n);
    }
    w->ColocarSuperficieGuia(std::move(leida));
    if (!w->superficie_guia.Vacia()) {
        w->guia_creada = true;
        w->ver_guia = true;
        // Which plan the guide stands for is known once every record is read
        // (Window::VigenciaGuiaAlAbrir); until then the out-of-date mark of
        // "datos_guia_quirurgica.def", read before, holds.
        w->huella_guia = 0;
    }
}
