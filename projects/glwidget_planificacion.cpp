// The planning files of a view: each writer gathers its record from the Window (or the view)
// and writes it through the archive bracket; each reader puts the record back.
#include <cmath>
#include <cstring>

#include "projects/formatos_planificacion.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// How far a saved section point may lie from the arch curve and still count as on it: the
// files keep six decimals.
constexpr float TOLERANCIA_PUNTO_CURVA = 1e-5f;

// Both ends are inclusive: with a limit of 24, a count of 30 gives 24, a count of 24 stays and -1
// gives 0. The savers pass the live counts through it, so that no loop or stored count goes past
// the slots of a record.
int Acotar(int v, int limite)
{
    return v < 0 ? 0 : (v > limite ? limite : v);
}

// The fields an implant and a pin share.
template <typename Registro>
ObjetoArchivo ObjetoDesdeRegistro(const Registro& r)
{
    ObjetoArchivo o;
    // The sizes are those of the record's arrays, so the registers must hold at least three floats
    // in each of these fields.
    std::memcpy(o.posicion, r.posicion, sizeof o.posicion);
    std::memcpy(o.eje, r.eje, sizeof o.eje);
    std::memcpy(o.inclinacion, r.inclinacion, sizeof o.inclinacion);
    o.diametro = r.diametro;
    o.longitud = r.longitud;
    o.maxilar = r.maxilar;
    o.fila_catalogo = r.fila_catalogo;
    // The fields for implants only keep their defaults here: GuardarImplantes fills them in
    // afterwards, and for pins they stay as they are.
    return o;
}

// The way back from ObjetoDesdeRegistro, written in place over a slot of the Window. What is not
// named here keeps its former value, so LeerImplantes has to set the sleeve and abutment fields
// itself.
template <typename Registro>
void CabeceraDesdeObjeto(const ObjetoArchivo& o, Registro& r)
{
    std::memcpy(r.posicion, o.posicion, sizeof r.posicion);
    std::memcpy(r.eje, o.eje, sizeof r.eje);
    std::memcpy(r.inclinacion, o.inclinacion, sizeof r.inclinacion);
    r.modelo_stl = -1; // models are loaded again
    r.diametro = o.diametro;
    r.longitud = o.longitud;
    r.maxilar = o.maxilar;
    r.fila_catalogo = o.fila_catalogo;
}

} // namespace

// ---------------------------------------------------------------------------------------
// "poligonal.def"

namespace {

// The cross-section line of the workspace into the arch file record.
void SeccionDesdeVentana(const Window& w, ArchivoPoligonal* p)
{
    // Serves both directions: GuardarPoligonal fills the record to be written, and LeerPoligonal
    // loads the present values first, so that what the file does not give falls back on the
    // workspace.
    std::memcpy(p->punto_seccion, w.punto_seccion, sizeof p->punto_seccion);
    std::memcpy(p->extremos, w.extremos_seccion, sizeof p->extremos);
    std::memcpy(p->semilargo, w.semilargo_seccion, sizeof p->semilargo);
    std::memcpy(p->segmento, w.segmento_seccion, sizeof p->segmento);
    p->semilargo_panoramica = w.semilargo_panoramica;
}

} // namespace

bool GLWidget::GuardarPoligonal()
{
    Window* w = depende_de;
    ArchivoPoligonal p;
    p.ctd_ptos = Acotar(w->ctd_ptos, LIMITE_PTOS_ARCO);
    // Copies every slot, in use or not; only ctd_ptos tells how many of them are points.
    std::memcpy(p.puntos, w->poligonal, sizeof p.puntos);
    SeccionDesdeVentana(*w, &p);
    return w->GrabarTextoProyecto("poligonal.def", EscribirPoligonal(p));
}

// Without the file the arch is left as it was; clearing it is the work of ReiniciarPoligonal. With
// it, the order matters: points and section values first, then the curve, which needs the points,
// and last the section line, which needs all of them.
void GLWidget::LeerPoligonal()
{
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("poligonal.def", &texto))
        return;
    ArchivoPoligonal p;
    // Only the section values are loaded beforehand. The points start at zero, so a file whose
    // count cannot be read gives an empty polygon rather than the previous one.
    SeccionDesdeVentana(*w, &p);
    QByteArray aviso;
    int no_leidas = 0;
    // A false result does not stop the load: the reader has already cut the record to what is
    // valid, so the rest is still applied.
    if (!::LeerPoligonal(texto, &p, &aviso, &no_leidas))
        RegistrarAviso(aviso);
    w->ctd_ptos = p.ctd_ptos;
    std::memcpy(w->poligonal, p.puntos, sizeof p.puntos);
    std::memcpy(w->punto_seccion, p.punto_seccion, sizeof p.punto_seccion);
    std::memcpy(w->extremos_seccion, p.extremos, sizeof p.extremos);
    std::memcpy(w->semilargo_seccion, p.semilargo, sizeof p.semilargo);
    w->semilargo_panoramica = p.semilargo_panoramica;
    // The segment is in place before the line is recomputed: without a curve the line takes
    // its direction from this segment.
    std::memcpy(w->segmento_seccion, p.segmento, sizeof p.segmento);

    // Two points or fewer have no curve; the section line then depends on the segment alone.
    if (w->ctd_ptos < 3) {
        w->spline_valido = false;
    } else {
        if (!w->spline_valido)
            ReconstruirSplineArco(*w);
        // Asked again because the rebuild can fail, when the x of the points do not increase.
        if (w->spline_valido) {
            // A point saved on the curve stays where it is; one off it goes onto it.
            const float y = static_cast<float>(w->spline_arco.Valor(w->punto_seccion[0]));
            // With six decimals, a point on the curve at 0.1234567 comes back as 0.123457, about
            // 3e-7 away, and is kept; one 0.001 away is moved. Written as a negated comparison so
            // that a saved value that is not a number also counts as off the curve.
            if (!(std::fabs(y - w->punto_seccion[1]) <= TOLERANCIA_PUNTO_CURVA))
                w->punto_seccion[1] = y;
        }
        else
            EscribirLog("poligonal.def: puntos sin x creciente, sin curva del arco");
    }
    CalcularLineaSeccion();
    // Only set here: with fewer than two points the flag keeps its value, and ReiniciarPoligonal
    // is what clears it.
    if (w->ctd_ptos >= 2)
        w->seccion_definida = true;
    // The last argument covers a loss that the count of points cannot show: a file may give all
    // its points, with no_leidas at 0, and still break off before the section values.
    w->AnotarRegistroIncompleto("poligonal.def", texto, p.ctd_ptos, no_leidas, !p.seccion_leida);
}

void GLWidget::ReiniciarPoligonal()
{
    Window* w = depende_de;
    std::memset(w->poligonal, 0, sizeof w->poligonal);
    w->ctd_ptos = 0;
    w->punto_seleccionado = -1;
    w->modo_poligonal = false;
    w->cursor_sobre_punto = false;
    w->arrastrando_punto = false;
    w->spline_valido = false;
    w->seccion_definida = false;
    w->arrastrando_seccion = false;
    w->punto_seccion[0] = w->punto_seccion[1] = 0.0f;
    w->semilargo_seccion[0] = w->semilargo_seccion[1] = 0.2f;
    // Equal to the half-lengths above, in line with the reader's rule that a file without a
    // half-thickness takes the first half-length.
    w->semilargo_panoramica = 0.2f;
    w->segmento_seccion[0] = w->segmento_seccion[1] = 0;
    // The ends follow the reset line; they would otherwise keep the last project's.
    CalcularLineaSeccion();
    w->MostrarEdicionArco();
}

// ---------------------------------------------------------------------------------------
// "implantes.def" and "clips.def"

bool GLWidget::GuardarImplantes()
{
    Window* w = depende_de;
    std::vector<ObjetoArchivo> lista;
    const int n = Acotar(w->ctd_implantes, LIMITE_IMPLANTES);
    for (int i = 0; i < n; ++i) {
        const RegistroImplante& r = w->implantes[i];
        ObjetoArchivo o = ObjetoDesdeRegistro(r);
        o.buje = r.buje;
        o.pilar = r.pilar;
        // The register keeps this flag as a number; any value other than 0 counts as having an
        // abutment, and LeerImplantes puts back 1 or 0.
        o.tiene_pilar = r.tiene_pilar != 0;
        o.angulo_pilar = r.angulo_pilar;
        o.parametro_v1 = r.parametro_v1;
        lista.push_back(o);
    }
    return w->GrabarTextoProyecto("implantes.def", EscribirImplantes(lista, w->escala_mm));
}

void GLWidget::LeerImplantes()
{
    Window* w = depende_de;
    QByteArray texto;
    // The jaw is unknown until an implant is read, also in a project without the file.
    w->maxilar_inferior = 'I';
    if (!w->LeerTextoProyecto("implantes.def", &texto))
        return;
    ArchivoImplantes a;
    // The record's own default is 1, which could not be told apart from a version read from the
    // file.
    a.version = -1; // stays -1 when the records are not reached
    QByteArray aviso;
    int no_leidas = 0;
    if (!::LeerImplantes(texto, &a, &aviso, &no_leidas))
        RegistrarAviso(aviso);
    w->AnotarRegistroIncompleto("implantes.def", texto, a.version < 0 ? 0 : int(a.implantes.size()), no_leidas);
    // The loss is already noted above; leaving now keeps the Window's implants and their count,
    // instead of replacing them with an empty list.
    if (a.version < 0)
        return;
    const int n = static_cast<int>(a.implantes.size());
    // No clamp is needed: the reader keeps at most LIMITE_IMPLANTES records.
    for (int i = 0; i < n; ++i) {
        const ObjetoArchivo& o = a.implantes[i];
        RegistroImplante& r = w->implantes[i];
        CabeceraDesdeObjeto(o, r);
        r.buje = o.buje;
        r.pilar = o.pilar;
        r.tiene_pilar = o.tiene_pilar ? 1 : 0;
        r.angulo_pilar = o.angulo_pilar;
        r.parametro_v1 = o.parametro_v1;
        // The last implant decides: upper then lower ends in 'S', lower then upper in 'N'. Any jaw
        // other than 'S', also none, counts as lower, and with no implants the 'I' set above
        // remains.
        w->maxilar_inferior = o.maxilar == 'S' ? 'N' : 'S';
    }
    w->ctd_implantes = n;
    // Models are loaded in a second pass, once every record and the count are in place. Until then
    // each slot holds -1 as its model.
    for (int i = 0; i < n; ++i)
        CargarSTLImplante(i, w->implantes[i].fila_catalogo, w->implantes[i].maxilar);
}

bool GLWidget::GuardarClips()
{
    Window* w = depende_de;
    std::vector<ObjetoArchivo> lista;
    const int n = Acotar(w->ctd_clips, LIMITE_CLIPS);
    for (int i = 0; i < n; ++i)
        lista.push_back(ObjetoDesdeRegistro(w->clips[i]));
    return w->GrabarTextoProyecto("clips.def", EscribirClips(lista, w->escala_mm));
}

// Unlike LeerImplantes there is no version to check, so a file with nothing readable leaves the
// project with no pins.
void GLWidget::LeerClips()
{
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("clips.def", &texto))
        return;
    ArchivoClips a;
    QByteArray aviso;
    int no_leidas = 0;
    if (!::LeerClips(texto, &a, &aviso, &no_leidas))
        RegistrarAviso(aviso);
    w->AnotarRegistroIncompleto("clips.def", texto, int(a.clips.size()), no_leidas);
    const int n = static_cast<int>(a.clips.size());
    for (int i = 0; i < n; ++i)
        CabeceraDesdeObjeto(a.clips[i], w->clips[i]);
    // Slots from n onwards keep their old contents; only the count puts them out of use.
    w->ctd_clips = n;
    for (int i = 0; i < n; ++i)
        CargarSTLClip(i, w->clips[i].fila_catalogo);
}

// ---------------------------------------------------------------------------------------
// "nervios.def"

bool GLWidget::GuardarNervios()
{
    ArchivoNervios n;
    for (int k = 0; k < 2; ++k) {
        n.ctd[k] = Acotar(ctd_marcas_nervio[k], LIMITE_MARCAS_NERVIO);
        // The marks belong to the view, not to the Window, so each view would save its own.
        std::memcpy(n.marcas[k], marcas_nervio[k], sizeof n.marcas[k]);
    }
    n.izq_activo = nervio_izq_activo;
    n.der_activo = nervio_der_activo;
    n.transparencia = transparencia_nervios;
    return depende_de->GrabarTextoProyecto("nervios.def", EscribirNervios(n));
}

void GLWidget::LeerNervios()
{
    transparencia_nervios = 100;
    QByteArray texto;
    if (!depende_de->LeerTextoProyecto("nervios.def", &texto))
        return;
    ArchivoNervios n;
    // The marks and the two switches start from the view's values but the counts start at 0, so a
    // file without a readable count leaves no marks in use and the switches as they were.
    for (int k = 0; k < 2; ++k)
        std::memcpy(n.marcas[k], marcas_nervio[k], sizeof n.marcas[k]);
    n.izq_activo = nervio_izq_activo;
    n.der_activo = nervio_der_activo;
    QByteArray aviso;
    int no_leidas = 0;
    if (!::LeerNervios(texto, &n, &aviso, &no_leidas))
        RegistrarAviso(aviso);
    // One total for both sides: 3 left marks and 5 right ones are noted as 8 kept.
    depende_de->AnotarRegistroIncompleto("nervios.def", texto, n.ctd[0] + n.ctd[1], no_leidas);
    for (int k = 0; k < 2; ++k) {
        ctd_marcas_nervio[k] = n.ctd[k];
        std::memcpy(marcas_nervio[k], n.marcas[k], sizeof n.marcas[k]);
    }
    nervio_izq_activo = n.izq_activo;
    nervio_der_activo = n.der_activo;
}

// LeerNervios leaves the marks alone when the project has no file, so clearing the previous
// project's marks depends on this method.
void GLWidget::ReiniciarNervios()
{
    nervio_izq_activo = false;
    nervio_der_activo = false;
    std::memset(marcas_nervio, 0, sizeof marcas_nervio);
    ctd_marcas_nervio[0] = ctd_marcas_nervio[1] = 0;
    // The buffer is the view's own: receivers of the nerve signal may keep the pointer.
    std::memset(buffer_datos_nervio, 0, sizeof buffer_datos_nervio);
    datos_nervio = buffer_datos_nervio;
}

// ---------------------------------------------------------------------------------------
// "medidas.def"

bool GLWidget::GuardarMedidas()
{
    Window* w = depende_de;
    std::vector<MedicionArchivo> lista;
    // One less than the CTD_MEDICIONES slots: a count of 512 is saved as 511.
    const int n = Acotar(w->ctd_mediciones, LIMITE_MEDICIONES);
    for (int i = 0; i < n; ++i) {
        MedicionArchivo m;
        std::memcpy(m.punto_a, w->mediciones[i].punto_a, sizeof m.punto_a);
        std::memcpy(m.punto_b, w->mediciones[i].punto_b, sizeof m.punto_b);
        m.vista = w->mediciones[i].vista;
        lista.push_back(m);
    }
    return w->GrabarTextoProyecto("medidas.def", EscribirMedidas(lista));
}

void GLWidget::LeerMedidas()
{
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("medidas.def", &texto))
        return;
    std::vector<MedicionArchivo> lista;
    QByteArray aviso;
    int no_leidas = 0;
    if (!::LeerMedidas(texto, &lista, &aviso, &no_leidas))
        RegistrarAviso(aviso);
    w->AnotarRegistroIncompleto("medidas.def", texto, int(lista.size()), no_leidas);
    const int n = static_cast<int>(lista.size());
    for (int i = 0; i < n; ++i) {
        RegistroMedicion& m = w->mediciones[i];
        std::memcpy(m.punto_a, lista[i].punto_a, sizeof m.punto_a);
        std::memcpy(m.punto_b, lista[i].punto_b, sizeof m.punto_b);
        m.vista = lista[i].vista;
        // The label is not in the file, so the measurement starts without one. The old pointer is
        // overwritten, not deleted.
        m.etiqueta = nullptr;
    }
    w->ctd_mediciones = n;
}

// ---------------------------------------------------------------------------------------
// "planificacion.txt"

bool GLWidget::GuardarPlanificacion()
{
    Window* w = depende_de;
    // The position in the array is the line of the file. Control characters go before the
    // conversion, since a line feed inside a field would push the following ones down a line. The
    // bytes are in the local encoding, so accents depend on the machine that reads them.
    const QByteArray lineas[LINEAS_PLANIFICACION] = {
        SinCaracteresControl(w->telefono_odontologo).toLocal8Bit(),
        SinCaracteresControl(w->linea_planificacion_2).toLocal8Bit(),
        SinCaracteresControl(w->mail_odontologo).toLocal8Bit(),
        SinCaracteresControl(w->linea_instalacion_15).toLocal8Bit(),
    };
    return w->GrabarTextoProyecto("planificacion.txt", EscribirPlanificacion(lineas));
}

void GLWidget::LeerPlanificacion()
{
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("planificacion.txt", &texto))
        return;
    QByteArray lineas[LINEAS_PLANIFICACION];
    QByteArray aviso;
    // The file is noted as unreadable but its lines are still taken over below, the missing ones
    // as empty text.
    if (!::LeerPlanificacion(texto, lineas, &aviso)) {
        RegistrarAviso(aviso);
        w->AnotarRegistroIlegible("planificacion.txt");
    }
    for (int i = 0; i < LINEAS_PLANIFICACION; ++i)
        w->datos_planificacion[i] = QString::fromLocal8Bit(lineas[i]);
}

// ---------------------------------------------------------------------------------------
// "corte_axial.def"

bool GLWidget::GuardarCorteAxial()
{
    return depende_de->GrabarTextoProyecto("corte_axial.def", EscribirCorteAxial(limites[4]));
}

// LeerLimites also writes limites[4], so when both files are read the later call decides the cut.
void GLWidget::LeerCorteAxial()
{
    QByteArray texto;
    float corte = 0.0f;
    QByteArray aviso;
    const bool leido = depende_de->LeerTextoProyecto("corte_axial.def", &texto);
    // The parser runs only when the file was obtained; otherwise corte stays at 0 and aviso empty.
    corte_axial_leido = leido && ::LeerCorteAxial(texto, &corte, &aviso);
    if (!corte_axial_leido) {
        RegistrarAviso(aviso);
        // A project without the file is not a damaged one: only a text that was there and could
        // not be read is noted.
        if (leido)
            depende_de->AnotarRegistroIlegible("corte_axial.def");
        // The fallback cut is set without the signal, which is emitted only for a value read from
        // the file.
        limites[4] = -0.5f;
        return;
    }
    limites[4] = corte;
    emit LimiteActualizado(4, corte);
}

// ---------------------------------------------------------------------------------------
// "limites.txt"

bool GLWidget::GuardarLimites()
{
    // The file is read before it is written: this view knows only the separation plane, and the
    // crop limits, box and angles must come through from the stored text.
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("limites.txt", &texto)) {
        // Lost with a damaged archive: its frame is not known, so the save goes on without it
        // and the record of records lost keeps naming it.
        if (w->RegistroPerdido("limites.txt"))
            return true;
        w->MostrarMensaje(w->textos[53], w->textos[236]);
        return false;
    }
    ArchivoLimites l;
    // With fewer than 15 fields the unread ones are still zero in the record, and writing it would
    // put those zeros over the file's values. Field 16, the plane itself, may be missing.
    if (::LeerLimites(texto, &l) < 15) {
        EscribirLog("limites.txt: faltan campos, no se reescribe");
        return false;
    }
    l.separacion = limites[6];
    return w->GrabarTextoProyecto("limites.txt", EscribirLimites(l));
}

void GLWidget::LeerLimites()
{
    Window* w = depende_de;
    QByteArray texto;
    if (!w->LeerTextoProyecto("limites.txt", &texto)) {
        // The order matters: the first call makes the note, and the message is shown only when
        // neither call accounts for the missing file.
        if (!w->AnotarRegistroIlegible("limites.txt", true) && !w->RegistroPerdido("limites.txt"))
            w->MostrarMensaje(w->textos[53], w->textos[236]);
        return;
    }
    ArchivoLimites l;
    const int campos = ::LeerLimites(texto, &l);
    if (campos < 15)
        EscribirLog("limites.txt: faltan campos");
    // Fields count from 1, so recorte[4], the z maximum, is field 5: a file cut after 12 fields
    // still gives the cut, one cut after 3 leaves it alone.
    if (campos >= 5)
        limites[4] = l.recorte[4];
    // A file of 15 fields is valid but has no plane, which then returns to 0 instead of keeping
    // the previous project's.
    const float separacion = campos == 16 ? l.separacion : 0.0f;
    limites[6] = separacion;
    // The panoramic and patient views keep their own copy of the plane; either may not exist yet.
    for (GLWidget* v : {w->glWidgetPanoramica, w->glWidgetPaciente})
        if (v)
            v->limites[6] = separacion;
}

// ---------------------------------------------------------------------------------------
// "datos_guia_quirurgica.def"

bool GLWidget::GuardarDatosGuia()
{
    Window* w = depende_de;
    ArchivoDatosGuia g;
    std::memcpy(g.rotulo, w->rotulo, sizeof g.rotulo);
    // The fifth byte is forced to zero so that the label is a terminated string whatever the
    // Window held there.
    g.rotulo[4] = '\0';
    g.estado = w->estado_rotulo;
    std::memcpy(g.plano, w->plano_rotulo, sizeof g.plano);
    std::memcpy(g.voxeles, w->voxeles_rotulo, sizeof g.voxeles);
    g.escala = w->escala_rotulo;
    g.desactualizada = w->GuiaDesactualizada();
    return w->GrabarTextoProyecto("datos_guia_quirurgica.def", EscribirDatosGuia(g));
}

void GLWidget::LeerDatosGuia()
{
    Window* w = depende_de;
    bool es_numero = false;
    long long codigo = w->codigo_proyecto.trimmed().toLongLong(&es_numero);
    // A code that is empty or not a number gives the default label "0000"; 12345 gives "2345".
    if (!es_numero)
        codigo = 0;
    QByteArray texto;
    if (!w->LeerTextoProyecto("datos_guia_quirurgica.def", &texto)) {
        RotuloPorDefecto(codigo, w->rotulo);
        // State 0 means no plane points are placed, so the old plane and voxels can stay in memory
        // without being counted.
        w->estado_rotulo = 0;
        w->escala_rotulo = 1.0f;
        return;
    }
    ArchivoDatosGuia g;
    // Loaded beforehand so that fields missing from the file keep the Window's values. The
    // out-of-date mark is left at false on purpose of the format: a file without that last line
    // has an up-to-date guide.
    std::memcpy(g.rotulo, w->rotulo, sizeof g.rotulo);
    g.rotulo[4] = '\0';
    g.estado = w->estado_rotulo;
    std::memcpy(g.plano, w->plano_rotulo, sizeof g.plano);
    std::memcpy(g.voxeles, w->voxeles_rotulo, sizeof g.voxeles);
    g.escala = w->escala_rotulo;
    QByteArray aviso;
    // As in the other readers, a failure is logged and noted, and what could be read is still
    // applied.
    if (!::LeerDatosGuia(texto, codigo, &g, &aviso)) {
        RegistrarAviso(aviso);
        w->AnotarRegistroIlegible("datos_guia_quirurgica.def");
    }
    std::memcpy(w->rotulo, g.rotulo, sizeof w->rotulo);
    w->estado_rotulo = g.estado;
    std::memcpy(w->plano_rotulo, g.plano, sizeof g.plano);
    std::memcpy(w->voxeles_rotulo, g.voxeles, sizeof g.voxeles);
    w->escala_rotulo = g.escala;
    // The out-of-date mark of a project saved before the guide's record: what the guide was
    // built from is not this plan (weighed with that record by Window::VigenciaGuiaAlAbrir).
    w->guia_base_perdida = g.desactualizada;
}
