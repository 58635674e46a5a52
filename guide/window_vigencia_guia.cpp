// The guide against the plan it was built from: a change to an implant, a pin, the coupling, the
// arch or the guide's settings leaves the built guide out of date until it is built again or
// the plan is back to the one it was built from. The plan it was built from, and the STL and
// surface it was saved as, are kept in the project's guide record (kRegistroVigenciaGuia), so
// that an opening knows whether the guide is current for the plan it opens.
#include <algorithm>

#include "guide/vigencia_guia.h"
#include "projects/archivo_danado.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

PlanGuia PlanActual(const Window& w)
{
    PlanGuia p;
    p.implantes = w.implantes;
    p.ctd_implantes = std::clamp(w.ctd_implantes, 0, int(CTD_IMPLANTES));
    p.clips = w.clips;
    p.ctd_clips = std::clamp(w.ctd_clips, 0, int(CTD_CLIPS));
    if (const GLWidget* principal = w.glWidgetPrincipal) {
        p.acople = principal->transformacion_acople;
        p.umbral = principal->umbral;
    }
    std::copy(w.rotacion_volumen, w.rotacion_volumen + 3, p.rotacion_volumen);
    p.modo_acople = w.modo_acople;
    p.espesor_pared_buje = w.espesor_pared_buje;
    p.espesor_guia = w.espesor_guia;
    p.espacio_buje_implante = w.espacio_buje_implante;
    p.espacio_buje_clip = w.espacio_buje_clip;
    p.suavizar = w.suavizar_guia;
    p.voxeles_marcas = w.voxeles_marcas_guia;
    p.ctd_marcas = std::clamp(w.ctd_marcas_guia, 0, LIMITE_MARCAS_GUIA);
    p.arco = &w;
    std::copy(w.semilargo_seccion, w.semilargo_seccion + 2, p.semilargo_seccion);
    p.maxilar_inferior = w.maxilar_inferior;
    return p;
}

} // namespace

uint64_t Window::HuellaPlanGuiaActual() const
{
    return HuellaPlanGuia(PlanActual(*this));
}

uint64_t Window::HuellaPlanReportesActual() const
{
    return HuellaPlanReportes(PlanActual(*this));
}

bool Window::GuiaDesactualizada() const
{
    if (!guia_creada)
        return false;
    // While a coupling is computed, the complement the guide stands on is not in place.
    if (guia_base_perdida || acoplando)
        return true;
    return huella_guia != 0 && huella_guia != HuellaPlanGuiaActual();
}

bool Window::ReportesAlDia() const
{
    return pasos[10] && huella_reportes == HuellaPlanReportesActual();
}

void Window::GuiaAlDia()
{
    guia_base_perdida = false;
    huella_guia = HuellaPlanGuiaActual();
}

void Window::MostrarVigenciaGuia()
{
    const bool desactualizada = GuiaDesactualizada();
    const bool cambio = desactualizada != guia_desactualizada_mostrada;
    guia_desactualizada_mostrada = desactualizada;
    reportes_al_dia_mostrados = ReportesAlDia();
    if (cambio) {
        EscribirLog(desactualizada ? "La guia quirurgica ya no corresponde a la planificacion: debe crearse de nuevo"
                                   : "La planificacion vuelve a ser aquella con la que se creo la guia quirurgica");
        for (GLWidget* v : {glWidgetPrincipal, glWidgetSeccion})
            if (v)
                v->update();
    }
    // Every change while it is out of date says so again: the status line is cleared by them.
    if (desactualizada)
        MostrarEstado(textos[553]);
}

bool Window::ComprobarVigenciaGuia()
{
    const bool cambio = GuiaDesactualizada() != guia_desactualizada_mostrada;
    // The flags file is written with the project.
    if (cambio || ReportesAlDia() != reportes_al_dia_mostrados)
        ActualizarPasos(false);
    else if (guia_desactualizada_mostrada)
        MostrarEstado(textos[553]);
    return cambio;
}

void Window::RevisarVigenciaGuia()
{
    // The out-of-date mark is written with the project: the project has changed with it.
    if (ComprobarVigenciaGuia())
        ProyectoModificado(true);
}

namespace {

// Whether the opening read every record the guide is built from whole.
bool EntradasEnteras(const Window& w)
{
    for (const QString& r : RegistrosEntradaGuia())
        if (w.registros_incompletos.contains(r))
            return false;
    if (!w.HayArchivoDanado())
        return true;
    const ArchivoDanado& a = w.archivo_danado;
    for (const QString& r : RegistrosEntradaGuia())
        if (a.ilegibles.contains(r))
            return false;
    // An archive that fails its closing record with no record singled out: none is proven whole.
    return !(a.cierre_fallido && a.ilegibles.isEmpty());
}

} // namespace

void Window::VigenciaGuiaAlAbrir()
{
    // The report flag kept with the project stands for the plan it was saved with, when that
    // plan was read whole.
    huella_reportes = EntradasEnteras(*this) ? HuellaPlanReportesActual() : 0;
    if (!guia_creada)
        return;
    GuiaAlAbrir g;
    // Before this, guia_base_perdida holds only the out-of-date mark of
    // "datos_guia_quirurgica.def" (GLWidget::LeerSuavizado).
    g.marcada_desactualizada = guia_base_perdida;
    QByteArray texto;
    g.hay_registro = LeerTextoProyecto(kRegistroVigenciaGuia, &texto);
    if (g.hay_registro) {
        QByteArray aviso;
        g.registro_legible = LeerVigenciaGuia(texto, &g.registro, &aviso);
        if (!g.registro_legible) {
            RegistrarAviso(aviso);
            AnotarRegistroIlegible(kRegistroVigenciaGuia);
        }
    }
    g.huella_plan = HuellaPlanGuia(PlanActual(*this));
    IdentidadDeArchivo(carpeta_proyecto + "guia_quirurgica.stl", &g.stl);
    IdentidadDeArchivo(carpeta_proyecto + "sisodo.def", &g.superficie);
    g.archivo_danado = HayArchivoDanado();
    g.entradas_enteras = EntradasEnteras(*this);
    const VigenciaAlAbrir v = DecidirVigenciaAlAbrir(g);
    if (v.base_perdida && !g.entradas_enteras)
        EscribirLog("La guia quirurgica no puede darse por vigente: sus datos no se leyeron enteros");
    else if (v.base_perdida && g.hay_registro && g.registro_legible && g.registro.plan_conocido)
        EscribirLog("La guia quirurgica guardada no es la del proyecto: STL o superficie distintos");
    huella_guia = v.huella_guia;
    guia_base_perdida = v.base_perdida;
    ComprobarVigenciaGuia();
    ActualizarPasos(false);
}

ArchivosGuia Window::FormatearArchivosGuia()
{
    ArchivosGuia a;
    if (!guia_creada || superficie_guia.Vacia() || !glWidgetPrincipal)
        return a;
    // An out-of-date guide's STL is not written, but its identity is recorded all the same.
    a.stl = FormatearGuiaQuirurgica();
    QByteArray superficie;
    if (glWidgetPrincipal->FormatearSuavizado(&superficie))
        a.superficie = std::move(superficie);
    return a;
}

bool Window::GrabarVigenciaGuia(const ArchivosGuia& archivos)
{
    if (!guia_creada || superficie_guia.Vacia())
        return EliminarDeProyecto(QString::fromLatin1(kRegistroVigenciaGuia));
    RegistroVigenciaGuia r;
    r.plan_conocido = !guia_base_perdida && huella_guia != 0;
    r.huella_plan = r.plan_conocido ? huella_guia : 0;
    auto identidad = [](const std::optional<QByteArray>& bytes) {
        return bytes ? IdentidadDeBytes(*bytes) : IdentidadArchivo();
    };
    r.stl = identidad(archivos.stl);
    r.superficie = identidad(archivos.superficie);
    return GrabarTextoProyecto(kRegistroVigenciaGuia, EscribirVigenciaGuia(r));
}
