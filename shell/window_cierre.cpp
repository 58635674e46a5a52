// Saving the open project, closing it (the close dialogue and the release) and quitting.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QOpenGLShaderProgram>
#include <QPushButton>
#include <QScopedValueRollback>
#include <cstdlib>
#include <functional>

#include "guide/panel_limites.h"
#include "guide/vigencia_guia.h"
#include "registration/dialogos_acople.h"
#include "shell/aviso_no_grabados.h"
#include "shell/fin_programa.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"

namespace {

// A view's user preset: written for its current option.
bool GuardarPreset(GLWidget* v)
{
    return v->GuardarAjusteUsuario(v->opcion_visualizacion);
}

QString NombrePreset(const GLWidget* v)
{
    return QString::fromLatin1(NombrePresetUsuario(v->tipo_vista));
}

// Unbinds the view's shader program with its context current.
void SoltarShader(GLWidget* v)
{
    if (!v || !v->programa_shader || !v->context())
        return;
    v->makeCurrent();
    v->programa_shader->release();
    v->doneCurrent();
}

// Clears the view's picture: a hidden view keeps its last frame, which would show again, before
// the view draws anew, when it is shown for the next project.
void VaciarCuadro(GLWidget* v)
{
    if (!v || !v->context())
        return;
    v->makeCurrent();
    v->VaciarCuadro();
    v->doneCurrent();
}

} // namespace

bool Window::GrabarProyecto()
{
    // Nothing to write without an open project (the save action may be enabled by the
    // area-of-interest views of a project being created).
    if (!HayProyectoAbierto() || carpeta_proyecto.isEmpty())
        return false;
    // Every record of the save is written together, in one write of the archive: a save that
    // fails leaves the project as it was last saved.
    ArchivoProyecto::Transaccion transaccion(carpeta_proyecto);
    // The writes held from a damaged archive stay held until they reach it.
    const QMap<QString, ArchivoDanado::Retenido> retenidos = archivo_danado.retenidos;
    const bool apartados = archivo_danado.apartados;
    auto sin_grabar = [&](const QString& texto) {
        archivo_danado.retenidos = retenidos;
        archivo_danado.apartados = apartados;
        if (!texto.isEmpty())
            MostrarMensaje(textos[149], texto);
        AvisarSinConfirmar();
        return false;
    };
    // A damaged archive is kept as it was found, and the writes held since are staged, before
    // anything else.
    QStringList no_grabados;
    if (!ConservarArchivoProyecto(&no_grabados))
        return sin_grabar(no_grabados.isEmpty() ? QString() : textos[626].arg(no_grabados.join(QStringLiteral(", "))));
    // The STL's progress dialog lets events through: no user slot may start meanwhile.
    const QScopedValueRollback<bool> guardando(ocupado, true);
    ComprobarVigenciaGuia();
    // The guide's files are formatted once: their record takes these bytes' identity, and the
    // files are written with the same bytes after the archive.
    const ArchivosGuia archivos_guia = FormatearArchivosGuia();
    GLWidget* principal = glWidgetPrincipal;
    struct Escritura {
        QString archivo;
        std::function<bool()> grabar;
    };
    const Escritura escrituras[] = {
        {QStringLiteral("limites.txt"), [&] { return principal->GuardarLimites(); }},
        // The main view's preset keeps the patient transparency on screen as it was.
        {NombrePreset(principal),
         [&] {
             const int transparencia = principal->transparencia_paciente;
             const bool escrito = GuardarPreset(principal);
             principal->transparencia_paciente = transparencia;
             return escrito;
         }},
        {QStringLiteral("datos_guia_quirurgica.def"), [&] { return principal->GuardarDatosGuia(); }},
        {NombrePreset(glWidgetPanoramica), [&] { return GuardarPreset(glWidgetPanoramica); }},
        {NombrePreset(glWidgetAxial), [&] { return GuardarPreset(glWidgetAxial); }},
        {NombrePreset(glWidgetTangencial), [&] { return GuardarPreset(glWidgetTangencial); }},
        {NombrePreset(glWidgetSeccion), [&] { return GuardarPreset(glWidgetSeccion); }},
        {QStringLiteral("nervios.def"), [&] { return principal->GuardarNervios(); }},
        {QStringLiteral("poligonal.def"), [&] { return glWidgetAxial->GuardarPoligonal(); }},
        {QStringLiteral("corte_axial.def"), [&] { return glWidgetPanoramica->GuardarCorteAxial(); }},
        {QStringLiteral("implantes.def"), [&] { return principal->GuardarImplantes(); }},
        {QStringLiteral("clips.def"), [&] { return principal->GuardarClips(); }},
        {QStringLiteral("medidas.def"), [&] { return principal->GuardarMedidas(); }},
        {QStringLiteral("planificacion.txt"), [&] { return principal->GuardarPlanificacion(); }},
        {QStringLiteral("BH.txt"), [&] { return GrabarBH(); }},
        {QString::fromLatin1(kRegistroPerdidos), [&] { return GrabarRegistrosPerdidos(); }},
        // What the guide was built from and the files it is saved as, with the plan.
        {QString::fromLatin1(kRegistroVigenciaGuia), [&] { return GrabarVigenciaGuia(archivos_guia); }},
    };
    for (const Escritura& e : escrituras)
        if (!e.grabar())
            no_grabados << e.archivo;
    GrabarArchivosPreferencias(&no_grabados);
    // The program's preferences file is no record of the project: it does not stop the save.
    QStringList fuera_del_archivo;
    const QString preferencias = QStringLiteral("preferencias.txt");
    if (no_grabados.removeAll(preferencias) > 0)
        fuera_del_archivo << preferencias;
    if (!no_grabados.isEmpty())
        return sin_grabar(TextoArchivosNoGrabados(textos[625], no_grabados));
    if (!ConfirmarEnProyecto(&transaccion))
        return sin_grabar(textos[627].arg(QString::fromLocal8Bit(carpeta_proyecto) + QStringLiteral("proyecto.dat")));
    // The guide's files beside the archive, written once its records are.
    if (!GrabarGuiaQuirurgica(archivos_guia.stl))
        fuera_del_archivo << QStringLiteral("guia_quirurgica.stl");
    if (!principal->GuardarSuavizado(archivos_guia.superficie))
        fuera_del_archivo << QStringLiteral("sisodo.def");
    if (!fuera_del_archivo.isEmpty()) {
        MostrarMensaje(textos[149], TextoArchivosNoGrabados(textos[44], fuera_del_archivo));
        AvisarSinConfirmar();
        return false;
    }
    // Saved, though the disk may not have confirmed every record: that is told, not hidden.
    AvisarSinConfirmar();
    ProyectoModificado(false);
    // An out-of-date guide is not exported: the user is told it must be built again.
    MostrarEstado(GuiaDesactualizada() ? textos[552] : textos[551]);
    return true;
}

void Window::onAddGuardarProyecto()
{
    if (ocupado || !HayProyectoAbierto())
        return;
    GrabarProyecto();
}

bool Window::CerrarProyectoConDialogo()
{
    if (ocupado) {
        saliendo = false;
        return false;
    }
    // An unfinished procedure is abandoned only when the user agrees.
    const struct {
        bool activo;
        int texto;
        std::function<void()> abandonar;
    } procedimientos[] = {
        {modo_limites, 476, [this] { panel_limites->Panel_Limites_Cerrar(); }},
        {marcando_paciente, 442, [this] { panel_izq_ac->Panel_izq_ac_Cancelar(); }},
    };
    for (const auto& p : procedimientos) {
        if (!p.activo)
            continue;
        if (PreguntarMensaje(textos[150], textos[p.texto], 2) != 1) {
            saliendo = false;
            return false;
        }
        p.abandonar();
    }

    // "No" to saving writes nothing, the step flags included; nor does closing itself.
    if (proyecto_modificado) {
        switch (PreguntarMensaje(textos[150], textos[363], 3)) {
        case 1:
            // A failed save keeps the project open: its changes are not lost.
            if (!GrabarProyecto()) {
                saliendo = false;
                return false;
            }
            break;
        case 2:
            break;
        default:
            saliendo = false;
            return false;
        }
    }

    importando_protesis = false;
    glWidgetPrincipal->ver_protesis = false;
    glWidgetPrincipal->protesis_cargada = false;
    es_protesis = false;

    if (guia_creada) {
        guia_creada = false;
        ver_guia = false;
        glWidgetPrincipal->update();
        if (modo_acople == 1) {
            std::free(img_p);
            img_p = nullptr;
        } else if (modo_acople == 2) {
            // The complement volume stays while another use of it remains.
            if (--usos_Im <= 0) {
                usos_Im = 0;
                std::free(Im);
                Im = nullptr;
            }
        }
        ctd_triangulos = 0;
    }

    delete menu_proyecto;
    menu_proyecto = nullptr;
    LiberarProyecto();
    return true;
}

void Window::onAddCerrarProyecto()
{
    CerrarProyectoConDialogo();
}

void Window::LiberarVolumenesMarcado()
{
    std::free(It);
    It = nullptr;
    usos_It = 0;
    std::free(Im);
    Im = nullptr;
    usos_Im = 0;
}

void Window::LiberarProyecto()
{
    estado_aplicacion = 0;
    ProyectoModificado(false);
    MostrarEstado(QString());
    TerminarInsercionImplante();
    if (dialogo_rotulo)
        dialogo_rotulo->close();  // its entries belong to this project

    glWidgetPrincipal->LiberarBuffersVolumen();
    std::free(Ig);
    Ig = nullptr;
    std::free(img_p);
    img_p = nullptr;
    LiberarVolumenesMarcado();
    // The guide mesh belongs to the project: the next one must neither draw, snap to nor save it.
    ColocarSuperficieGuia(SuperficieGuia());
    guia_creada = false;
    huella_guia = 0;
    huella_reportes = 0;
    guia_base_perdida = false;
    malla_guia_armada = false;
    ++version_malla_guia;
    glWidgetPrincipal->voxeles_borde.Vaciar();
    // So are its implants and pins: the next project's views neither draw nor number them.
    ctd_implantes = 0;
    ctd_clips = 0;
    for (QLabel* e : etiquetas_implantes)
        if (e)
            e->hide();

    const int n = qBound(0, ctd_mediciones, CTD_MEDICIONES);
    for (int i = 0; i < n; ++i) {
        mediciones[i].vista = 0;
        delete mediciones[i].etiqueta;
        mediciones[i].etiqueta = nullptr;
    }
    ctd_mediciones = 0;
    // A measurement being taken ends with its project.
    for (GLWidget* v : {glWidgetAxial, glWidgetTangencial, glWidgetSeccion})
        if (v)
            v->QuitarModoMedicion();

    // The bars as the user left them, before the rebuild below collapses them.
    RecordarBarras();
    RefrescarPantallas();
    glWidgetPrincipal->OcultarVistas();
    OcultarPantallas();

    for (GLWidget* v : {glWidgetAxial, glWidgetTangencial, glWidgetPanoramica, glWidgetElemento, glWidgetPaciente,
                        glWidgetPrincipal, glWidgetSeccion}) {
        SoltarShader(v);
        VaciarCuadro(v);
    }
    estado_texturas = 1;

    for (bool& p : pasos)
        p = false;
    ActualizarPasos(false);
    MostrarPasos(0, 0, false);
    // Arch editing ends with its project.
    modo_poligonal = false;
    MostrarEdicionArco();
    if (boton_paso1)
        boton_paso1->setEnabled(false);

    if (saliendo) {
        TerminarPrograma(0);
        return;
    }
    ActualizarEstadoProyecto();
}

bool Window::CerrarProyectoAceptar()
{
    if (ocupado)
        return false;
    const bool grabado = GrabarProyecto();
    LiberarProyecto();
    return grabado;
}

bool Window::SalirOrdenadamente()
{
    saliendo = true;
    // Nothing unsaved (or no project to save it into): the program ends at once.
    if (!proyecto_modificado || !HayProyectoAbierto()) {
        TerminarPrograma(0);
        return true;
    }
    return CerrarProyectoConDialogo();
}

void Window::onAddSalir()
{
    if (ocupado)
        return;
    SalirOrdenadamente();
}
