// The volumes as shared 3D textures: a view's volume set-up, the uploads of the patient,
// area-of-interest and complement volumes, and the complement's centre and threshold.
#include <QDialog>
#include <QOpenGLContext>
#include <cstdlib>

#include "projects/formatos_planificacion.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// Fills `d` from the ".dim" at `ruta`; counts of no use count as a missing file.
bool LeerDim(const QByteArray& ruta, DimensionesVolumen* d)
{
    // Any result but ok becomes false, with no message; both callers simply stop there.
    return LeerDimensionesVolumen(ruta, d) == ResultadoVolumen::ok;
}

// Whether a read of the volume pair at `base` went well. A missing or damaged file is told in a
// message titled by entry `titulo`, naming what the diagnosis finds (entry `sin_falla` when it
// finds nothing); a lack of memory was already logged by the reader.
bool VolumenLeido(Window* w, ResultadoVolumen r, const QByteArray& base, int titulo, int sin_falla)
{
    if (r == ResultadoVolumen::falta || r == ResultadoVolumen::invalido)
        w->MostrarMensaje(w->textos[titulo], TextoVolumenIlegible(base, w->textos, sin_falla));
    return r == ResultadoVolumen::ok;
}

} // namespace

// Needs the GL context current and leaves `textura` bound. The size is first tried without data,
// so the texels are handed over only once an allocation of that size has gone through.
bool GLWidget::SubirVolumen(unsigned textura, int ancho, int alto, int profundidad, const void* texeles,
                            const char* lugar_prueba, const char* lugar_ejecucion)
{
    if (!puntero_tex_image_3d) {
        EscribirLog("glTexImage3D no disponible");
        return false;
    }
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, textura);
    // Outside the volume, S samples the border colour, while T and R repeat the edge texel.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // Four bytes per texel: a 256 x 256 x 128 volume needs 33,554,432 bytes at `texeles`.
    auto especificar = [&](int w, int h, int p, const void* datos) {
        puntero_tex_image_3d(GL_TEXTURE_3D, 0, GL_RGBA, w, h, p, 0, GL_RGBA, GL_UNSIGNED_BYTE, datos);
    };
    // glGetError can also return an error left by an earlier call; a code counts as a failure only
    // when RegistrarErrorGL returns true.
    auto error = [this](const char* lugar) {
        const GLenum codigo = glGetError();
        return codigo != GL_NO_ERROR && RegistrarErrorGL(int(codigo), lugar);
    };
    // Trial allocation: an empty texture, then the full size without data, up to three times.
    bool fallo = true;
    for (int intento = 0; intento < 3 && fallo; ++intento) {
        especificar(0, 0, 0, nullptr);
        especificar(ancho, alto, profundidad, nullptr);
        fallo = error(lugar_prueba);
    }
    // A fourth try, this time without the empty texture first; if it fails too, the texels are not
    // sent.
    if (fallo) {
        especificar(ancho, alto, profundidad, nullptr);
        if (error(lugar_prueba))
            return false;
    }
    // glTexImage3D has read the texels by the time it returns, so callers may free their buffer
    // afterwards.
    especificar(ancho, alto, profundidad, texeles);
    return !error(lugar_ejecucion);
}

// The order matters: CajaVolumen fills the box, the scale and the voxel size in millimetres; a
// given `serie` then replaces the box alone, and the copy comes last so that
// `caja_volumen_original` holds the final box.
void GLWidget::FijarCajaVolumen(int filas, int columnas, int rodajas, bool protesis, const float* serie)
{
    Window* w = depende_de;
    bool supuesto = false;
    CajaVolumen(filas, columnas, rodajas, w->tamano_voxel, protesis, caja_volumen, &w->escala_mm,
                &w->tamano_voxel_mm, &supuesto);
    if (supuesto && !protesis)
        EscribirLog("Tamano de voxel no positivo: se supone 0.25 mm");
    if (serie)
        CajaSerie(filas, columnas, rodajas, serie, caja_volumen);
    std::copy(caja_volumen, caja_volumen + 6, caja_volumen_original);
}

// Goes from the dimensions to the view's reset, the box, the limits and lastly the texture. An
// unusable ".dim" returns before anything in the view has changed.
bool GLWidget::CargarGeometriaVolumen()
{
    Window* w = depende_de;
    const QByteArray dim = w->es_protesis ? w->carpeta_protesis + "protesis.dim" : w->carpeta_proyecto + "tomografia.dim";
    DimensionesVolumen d;
    if (!LeerDim(dim, &d))
        return false;
    dims_volumen[0] = d.filas;
    dims_volumen[1] = d.columnas;
    dims_volumen[2] = d.rodajas;

    objeto_controlado = 1;
    controles_activos = false;
    ReiniciarAjustesVista(this);

    // The framed series at its true proportions (a complement of a project with unequal voxel
    // sizes keeps the box of its counts).
    float serie[3], lado;
    // The array is passed on only if SerieEnmarcada returned true; otherwise null keeps the box of
    // CajaVolumen and the unset values are not read.
    FijarCajaVolumen(d.filas, d.columnas, d.rodajas, w->es_protesis, w->SerieEnmarcada(serie, &lado) ? serie : nullptr);
    if (!w->es_protesis)
        LimitesCajaCompleta(caja_volumen, limites);

    if (w->es_protesis) {
        QByteArray texto;
        if (!w->LeerTextoProyecto("limites.txt", &texto)) {
            w->MostrarMensaje(w->textos[60], w->textos[66]);
            return false;
        }
        ArchivoLimites l;
        const int campos = ::LeerLimites(texto, &l);
        // When LeerLimites returns 4, limits 4 and 5 keep the values they had.
        for (int k = 0; k < 6 && k < campos; ++k)
            limites[k] = l.recorte[k];
        // The separation needs exactly 16 fields: a count of 15 still gives the six limits, but a
        // separation of 0.
        limites[6] = campos == 16 ? l.separacion : 0.0f;
        for (float& a : w->angulos_imagenes)
            a = 0.0f;
    }
    return CargarTexturaVolumen();
}

// Only the XY area view and the main view upload. The rest mark themselves ready without checking
// the texture, so the uploading view has to load before them.
bool GLWidget::CargarTexturaVolumen()
{
    Window* w = depende_de;
    makeCurrent();
    if (tipo_vista != VISTA_AREA_XY && tipo_vista != VISTA_PRINCIPAL) {
        // These views draw with the texture the main or first area-of-interest view uploaded.
        glEnable(GL_TEXTURE_3D);
        listo_para_dibujar = true;
        if (tipo_vista == VISTA_AREA_YZ || tipo_vista == VISTA_AREA_XZ) {
            // This has to be the same choice as the XY view's upload below, or the YZ and XZ views
            // would show a different volume.
            glBindTexture(GL_TEXTURE_3D, w->es_protesis ? w->textura_encuadre : w->textura_paciente);
            update();
        }
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        return true;
    }

    const bool protesis = tipo_vista == VISTA_AREA_XY && w->es_protesis;
    // The main view reads "sisodo" even when `es_protesis` is set; only the XY view switches
    // between "protesis" and "tomografia".
    const QByteArray base = protesis ? w->carpeta_protesis + "protesis"
                                     : w->carpeta_proyecto + (tipo_vista == VISTA_PRINCIPAL ? "sisodo" : "tomografia");
    DimensionesVolumen d;
    if (!VolumenLeido(w, LeerDimensionesVolumen(base + ".dim", &d), base, 60, 223))
        return false;
    // A ".dim" without a range leaves the window's earlier values in force.
    if (d.hay_rango_uh) {
        w->uh_minimo = d.uh_minimo;
        w->uh_maximo = d.uh_maximo;
    }

    const bool media = tipo_vista == VISTA_AREA_XY;
    TexelesVolumen t;
    const ResultadoVolumen r =
        CargarTexelesVolumen(base + ".sf", d, media ? FormaTextura::media : FormaTextura::completa,
                             media ? LOG_RESERVA_TEXTURA_MEDIA : LOG_RESERVA_TEXTURA_COMPLETA, &t);
    if (!VolumenLeido(w, r, base, 60, 278))
        return false;

    const unsigned textura = protesis ? w->textura_encuadre : w->textura_paciente;
    if (!SubirVolumen(textura, t.tamano.ancho, t.tamano.alto, t.tamano.profundidad, t.texeles.get(),
                      "Error GL en prueba", "Error GL en ejecucion"))
        return false;
    listo_para_dibujar = true;
    return true;
}

// Returns 1 when the complement is loaded, 0 when its files are missing or unreadable, and -1 when
// memory runs out or the upload fails.
int GLWidget::CargarTexturaComplemento()
{
    Window* w = depende_de;
    GLWidget* principal = w->glWidgetPrincipal;
    // Cleared first, so that a failed load does not leave the main view showing an earlier
    // complement.
    if (principal) {
        principal->ver_protesis = false;
        principal->protesis_cargada = false;
        principal->update();
    }
    DimensionesVolumen d;
    if (!LeerDim(w->carpeta_proyecto + "protesis.dim", &d))
        return 0;
    TexelesVolumen t;
    const ResultadoVolumen r = CargarTexelesVolumen(w->carpeta_proyecto + "protesis.sf", d, FormaTextura::completa,
                                                    LOG_RESERVA_COMPLEMENTO, &t);
    if (!VolumenLeido(w, r, w->carpeta_proyecto + "protesis", 53, 278))
        return r == ResultadoVolumen::sin_memoria ? -1 : 0;
    makeCurrent();
    if (!SubirVolumen(w->textura_complemento, t.tamano.ancho, t.tamano.alto, t.tamano.profundidad, t.texeles.get(),
                      "Error GL en prueba complemento", "Error GL en ejecucion complemento"))
        return -1;
    if (principal) {
        principal->listo_para_dibujar = true;
        principal->ver_protesis = true;
        principal->protesis_cargada = true;
        // Columns come first here, whereas `dims_volumen` has rows first: 500 rows by 400 columns
        // are stored as 400, 500.
        principal->cuenta_complemento[0] = d.columnas;
        principal->cuenta_complemento[1] = d.filas;
        principal->cuenta_complemento[2] = d.rodajas;
    }
    return 1;
}

bool GLWidget::LeerVolumenProtesis(DimensionesVolumen* d)
{
    Window* w = depende_de;
    return VolumenLeido(w, LeerDimensionesVolumen(w->carpeta_proyecto + "protesis.dim", d), w->carpeta_proyecto + "protesis",
                        53, 223);
}

// The threshold used and the centre written both belong to the main view; after a failed read its
// earlier centre stays.
void GLWidget::CentrarEnProtesis()
{
    Window* w = depende_de;
    GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    DimensionesVolumen d;
    if (!LeerVolumenProtesis(&d))
        return;
    CentroProtesis c;
    const ResultadoVolumen r = CentroVolumenSobreUmbral(w->carpeta_proyecto + "protesis.sf", d, principal->umbral, &c);
    if (!VolumenLeido(w, r, w->carpeta_proyecto + "protesis", 60, 278))
        return;
    std::copy(c.centro, c.centro + 3, principal->centro_protesis);
}

// The fallback is the main view's threshold held to 1..255: 0 becomes 1 and 300 becomes 255. The
// new threshold is only returned; storing it is left to the caller.
float GLWidget::UmbralAutomaticoProtesis()
{
    Window* w = depende_de;
    GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    // Without the volume the threshold in force stays.
    const float vigente = float(qBound(1, principal->umbral, 255));
    DimensionesVolumen d;
    if (!LeerVolumenProtesis(&d))
        return vigente;
    HistogramaGris h{};
    const ResultadoVolumen r = HistogramaVolumen(w->carpeta_proyecto + "protesis.sf", d, &h);
    if (!VolumenLeido(w, r, w->carpeta_proyecto + "protesis", 60, 278))
        return vigente;
    return float(UmbralDeHistograma(h));
}

void GLWidget::LiberarBuffersVolumen()
{
    if (tipo_vista != VISTA_PRINCIPAL)
        return;
    // Both pointers are nulled after the free, so a repeated call releases nothing twice.
    std::free(e);
    std::free(e1);
    e = nullptr;
    e1 = nullptr;
}

// Hides the control panels of the views listed, not the views themselves. A missing view is
// skipped, and the visible flag is cleared even where a view has no panel.
void GLWidget::OcultarVistas()
{
    Window* w = depende_de;
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetSeccion, w->glWidgetTangencial, w->glWidgetPanoramica,
                        w->glWidgetAxial}) {
        if (!v)
            continue;
        if (v->panel_controles)
            v->panel_controles->hide();
        v->panel_controles_visible = false;
    }
}
