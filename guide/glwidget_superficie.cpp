// The guide surface in the views: the smoothing table's look-up, and "sisodo.def" written by
// the project save and read when a project opens (format in guide/archivo_superficie.h). The
// file is binary, so it stays a loose file of the project folder, like the volumes, and never
// becomes a record of the (text) project archive; it is replaced through a temporary file.
#include <QFile>

#include <cstdlib>
#include <new>
#include <vector>

#include "guide/archivo_superficie.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

constexpr char kArchivoSuperficie[] = "sisodo.def";

static_assert(sizeof(TrianguloRed) == sizeof(int16_t[3][3]), "a triangle is nine packed int16");
static_assert(sizeof(std::array<float, 3>) == sizeof(float[3]), "a normal is three packed floats");

GLWidget* VistaPrincipal(GLWidget* v)
{
    Window* w = v->depende_de;
    return w && w->glWidgetPrincipal ? w->glWidgetPrincipal : v;
}

} // namespace

const int16_t (*Window::TriangulosGuia() const)[3][3]
{
    if (ctd_triangulos <= 0 || size_t(ctd_triangulos) > este_triangular.triangulos.size())
        return nullptr;
    return reinterpret_cast<const int16_t(*)[3][3]>(este_triangular.triangulos.data());
}

bool GLWidget::BuscarNodoSuavizado(int rodaja, int fila, int columna, float suavizado[3])
{
    const GLWidget* p = VistaPrincipal(this);
    return PuntoVerticeSuavizado(p->tabla_suavizado, p->ctd_ptos_suavizado, rodaja, fila, columna, suavizado);
}

bool GLWidget::GuardarSuavizado()
{
    Window* w = depende_de;
    GLWidget* p = VistaPrincipal(this);
    const Triangulador& t = w->este_triangular;
    // A mesh and table left over from a guide that is gone (a closed project) are not this
    // project's.
    const int ctd = w->guia_creada ? w->ctd_triangulos : 0;
    if (ctd > 0 && (!w->TriangulosGuia() || t.normales.size() < size_t(ctd))) {
        EscribirLog("sisodo.def: la malla de la guia no coincide con su cuenta de triangulos\n");
        return false;
    }
    QByteArray bytes, aviso;
    if (!EscribirSuperficie(ctd > 0 ? w->TriangulosGuia() : nullptr,
                            reinterpret_cast<const float(*)[3]>(t.normales.data()), ctd,
                            p->tabla_suavizado, w->guia_creada ? p->ctd_ptos_suavizado : 0, &bytes, &aviso)) {
        RegistrarAviso(aviso);
        return false;
    }
    if (w->carpeta_proyecto.isEmpty())
        return false;
    const QByteArray ruta = w->carpeta_proyecto + kArchivoSuperficie;
    // No guide: no file, so that an earlier guide's file does not come back on opening.
    if (ctd == 0 && (!w->guia_creada || p->ctd_ptos_suavizado == 0)) {
        const QString nombre = QFile::decodeName(ruta);
        return !QFile::exists(nombre) || QFile::remove(nombre);
    }
    if (!GrabarArchivoCompleto(ruta, bytes)) {
        EscribirLog(("No se pudo grabar " + ruta + "\n").constData());
        return false;
    }
    return true;
}

void GLWidget::LeerSuavizado()
{
    Window* w = depende_de;
    GLWidget* p = VistaPrincipal(this);
    // The wall list is not stored with the surface: an earlier guide's points must not reach
    // the export of the mesh read here (or of none).
    p->voxeles_borde.Vaciar();
    QByteArray bytes, aviso;
    // An older project without a guide has no such file.
    if (w->carpeta_proyecto.isEmpty() || !LeerArchivoCompleto(w->carpeta_proyecto + kArchivoSuperficie, &bytes))
        return;
    int ctd_t = 0, ctd_n = 0;
    if (!ComprobarSuperficie(bytes, &ctd_t, &ctd_n, &aviso)) {
        RegistrarAviso(aviso);
        return;
    }

    // Everything is read aside and put in place only once the whole file is accepted.
    Triangulador nuevo;
    nuevo.triangulos.resize(size_t(ctd_t));
    nuevo.normales.resize(size_t(ctd_t));
    nuevo.orientacion_triangulos.assign(size_t(ctd_t), 0);
    NodoSuavizado* nodos = nullptr;
    if (ctd_n > 0) {
        nodos = static_cast<NodoSuavizado*>(std::malloc(size_t(ctd_n) * sizeof(NodoSuavizado)));
        if (!nodos) {
            EscribirLog("tabla_suavizado = (nodo_suavizado*)malloc(depende_de->glWidgetPrincipal->ctd_ptos_suavizado "
                        "* sizeof(nodo_suavizado));\n");
            p->LiberarTablaSuavizado();
            return;
        }
    }
    int leidos_t = 0, leidos_n = 0;
    if (!LeerSuperficie(bytes, reinterpret_cast<int16_t(*)[3][3]>(nuevo.triangulos.data()),
                        reinterpret_cast<float(*)[3]>(nuevo.normales.data()), ctd_t, &leidos_t, nodos, ctd_n,
                        &leidos_n, &aviso)) {
        RegistrarAviso(aviso);
        std::free(nodos);
        return;
    }
    // The label cursor's snap searches this table: it must be the loaded mesh's.
    if (!nuevo.ReconstruirTabla(leidos_t)) {
        EscribirLog("sisodo.def: un vertice de la malla tiene mas de 64 triangulos; no se lee\n");
        std::free(nodos);
        return;
    }
    nuevo.malla_lista = leidos_t > 0;

    w->este_triangular = std::move(nuevo);
    w->ctd_triangulos = leidos_t;
    p->LiberarTablaSuavizado();
    p->tabla_suavizado = nodos;
    p->ctd_ptos_suavizado = leidos_n;
    if (leidos_t > 0) {
        w->guia_creada = true;
        w->ver_guia = true;
    }
    w->malla_guia_armada = false;
}

void GLWidget::LiberarTablaSuavizado()
{
    std::free(tabla_suavizado);
    tabla_suavizado = nullptr;
    ctd_ptos_suavizado = 0;
}
