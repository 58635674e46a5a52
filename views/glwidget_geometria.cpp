// The view's slab geometry in its vertex buffer, rebuilt only when what it shows changed,
// the guide surface mesh, and the coordinate conversions of the main view's frame.
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <algorithm>
#include <cstring>

#include "shell/window.h"
#include "views/conversiones_vista.h"
#include "views/geometria_cortes.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"

namespace {

// Uploads `v` into `buffer`, re-creating it.
void Subir(QOpenGLBuffer& buffer, const std::vector<float>& v)
{
    // The GL object is made on the first upload and kept, so later calls replace its contents and
    // not the object. Each call needs a current GL context.
    if (!buffer.isCreated())
        buffer.create();
    buffer.bind();
    // allocate works on the bound buffer and replaces its whole store, so the new data may be
    // longer or shorter than the last. The size is in bytes: 300 floats of four bytes make 1200.
    buffer.allocate(v.data(), int(v.size() * sizeof(float)));
    buffer.release();
}

} // namespace

// Gathers by value what the stack builders take from the view, so the caller can compare it with
// the copy kept in cache_cortes. A new input to those builders has to be added here too, or a
// change in it would not trigger a rebuild.
EntradaPilaCortes GLWidget::EntradaPila() const
{
    EntradaPilaCortes e;
    std::memcpy(e.lineas_caja, lineas_caja, sizeof e.lineas_caja);
    std::memcpy(e.lineas_caja_textura, lineas_caja_textura, sizeof e.lineas_caja_textura);
    // The range test relies on the area kinds having consecutive values from VISTA_AREA_XY to
    // VISTA_AREA_XZ. Those kinds take the original volume box and the others the current one.
    const bool area = tipo_vista >= VISTA_AREA_XY && tipo_vista <= VISTA_AREA_XZ;
    std::memcpy(e.caja, area ? caja_volumen_original : caja_volumen, sizeof e.caja);
    e.paso_cortes = paso_cortes;
    std::memcpy(e.centro_escena, centro_escena, sizeof e.centro_escena);
    return e;
}

// Each case compares its inputs with those of the last build and refills c.vertices when they
// differ; the shared tail then uploads. The buffer is therefore untouched on a repaint where
// nothing moved.
void GLWidget::ArmarGeometriaCortes()
{
    const CronometroGeometria cronometro(ms_geometria);
    Window* w = depende_de;
    CacheCortes& c = cache_cortes;
    // Starts true until the first upload has happened, so the buffer gets filled even if the case
    // below finds the cached vertices current.
    bool cambio = !c.subida;
    switch (tipo_vista) {
    case VISTA_PANORAMICA: {
        // Leaving here skips the tail, so the cache, the buffer and ctd_vertices_buffer stay as
        // the last successful build left them.
        if (!w->seccion_definida)
            return;
        const FirmaCintaArco firma = FirmarCintaArco(*w, w->semilargo_panoramica, caja_volumen);
        if (!c.valida || firma != c.cinta) {
            ArmarCintaArco(*w, w->semilargo_panoramica, caja_volumen, c.vertices);
            c.cinta = firma;
            cambio = true;
        }
        break;
    }
    case VISTA_AXIAL: {
        const EntradaPilaCortes e = EntradaPila();
        // The axial cut is not part of EntradaPilaCortes, so it is compared and stored apart.
        // Without that test, moving the cut would leave the old slab on screen.
        if (!c.valida || e != c.pila || limites[4] != c.corte_axial) {
            ArmarPilaAxial(e, limites[4], c.vertices);
            c.pila = e;
            c.corte_axial = limites[4];
            cambio = true;
        }
        break;
    }
    case VISTA_TANGENCIAL:
    case VISTA_SECCION: {
        if (!w->seccion_definida)
            return;
        // One plane or a hundred: cheap to build, uploaded only when it moved.
        if (tipo_vista == VISTA_TANGENCIAL)
            ArmarPlanosTangenciales(*w, *w, caja_volumen,
                                    SemilargoLosaTangencial(std::max({dims_volumen[0], dims_volumen[1], dims_volumen[2]})),
                                    c.nuevos);
        else
            ArmarPlanoSeccion(*w, *w, caja_volumen, c.nuevos);
        // These kinds compare the finished vertices instead of their inputs. The swap passes the
        // old storage to c.nuevos for the next build, which avoids a copy.
        if (!c.valida || c.nuevos != c.vertices) {
            c.vertices.swap(c.nuevos);
            cambio = true;
        }
        break;
    }
    default: {
        const EntradaPilaCortes e = EntradaPila();
        // Just the dominant axis of the matrix counts here: turning the volume rebuilds the stack
        // when another axis takes over, not at each small rotation.
        const EjeApilado eje = EjeDominante(matriz);
        if (!c.valida || e != c.pila || eje != c.eje) {
            ArmarPilaEje(e, eje, c.vertices);
            c.pila = e;
            c.eje = eje;
            cambio = true;
        }
        break;
    }
    }
    c.valida = true;
    if (cambio) {
        Subir(buffer_vertices, c.vertices);
        c.subida = true;
        ++geometrias_armadas;
    }
    // Set outside the condition because ArmarGeometriaSeccionModelo writes the same field; an
    // unchanged slab still has to put its own count back.
    ctd_vertices_buffer = int(c.vertices.size() / FLOATS_VERTICE);
}

// Builds the section plane for the complement's texture. The vertices are computed on each call
// and compared with the last ones, so what is saved is the upload, not the computation.
void GLWidget::ArmarGeometriaSeccionModelo()
{
    const CronometroGeometria cronometro(ms_geometria);
    Window* w = depende_de;
    if (!w->seccion_definida)
        return;
    // The coupling and the scale come from the main view; when the workspace has none, this view
    // stands in for it.
    GLWidget* principal = w->glWidgetPrincipal ? w->glWidgetPrincipal : this;
    const TransformacionAcople acople = principal->transformacion_acople;
    float escala[3];
    principal->EscalaComplementoVista(escala);
    std::vector<float> v;
    // Into the complement's frame, then from its own size back to its texture over the box.
    ArmarPlanoSeccionModelo(*w, *w, caja_volumen,
                            [&acople, &escala](const float in[3], float out[3]) {
                                ::TransformarAVistaPrincipal(acople, in[0], in[1], in[2], out);
                                // Undoes the complement's scale about punto_b, which stays fixed.
                                // With punto_b at 10 and a scale of 2, a coordinate of 14 becomes
                                // 10 + 4 / 2 = 12. A scale of zero would break the division.
                                for (int e = 0; e < 3; ++e)
                                    out[e] = acople.punto_b[e] + (out[e] - acople.punto_b[e]) / escala[e];
                            },
                            v);
    // In a buffer of its own: the patient plane stays in buffer_vertices.
    if (!buffer_seccion_modelo.isCreated() || v != vertices_seccion_modelo) {
        vertices_seccion_modelo.swap(v);
        Subir(buffer_seccion_modelo, vertices_seccion_modelo);
        ++geometrias_armadas;
    }
    // ctd_vertices_buffer is shared with ArmarGeometriaCortes and holds the count of whichever ran
    // last, so this plane has to be drawn before the other method is called again.
    ctd_vertices_buffer = int(vertices_seccion_modelo.size() / FLOATS_VERTICE);
}

void GLWidget::EscalaComplementoVista(float escala[3]) const
{
    // EscalaComplemento gets the first two dimensions swapped: a volume of 400, 512, 300 is passed
    // as 512, 400, 300.
    const int paciente[3] = {dims_volumen[1], dims_volumen[0], dims_volumen[2]};
    EscalaComplemento(paciente, cuenta_complemento, escala);
}

void GLWidget::ArmarCajaLimites()
{
    ::ArmarCajaLimites(caja_volumen, lineas_caja);
    // Makes the next ArmarGeometriaCortes rebuild and upload whatever the kind of view, without
    // depending on its comparisons.
    cache_cortes.valida = false;
}

void GLWidget::ArmarCajaRecorte()
{
    ::ArmarCajaRecorte(caja_textura, lineas_caja_textura);
    cache_cortes.valida = false;
}

// With invalidar set it just clears the flag and issues no GL call; the mesh is rebuilt at the
// next ordinary call. The flag and the mesh live in the workspace, so other views that share it
// see the change too.
void GLWidget::ArmarMallaSuperficie(bool invalidar)
{
    Window* w = depende_de;
    if (invalidar) {
        w->malla_guia_armada = false;
        return;
    }
    const float a = intensidad_overlay;
    const GLfloat material[4] = {0.9921f, 0.7451f, 0.4078f, a};
    glMaterialfv(GL_FRONT, GL_AMBIENT, material);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    glMaterialfv(GL_FRONT, GL_SPECULAR, material);
    const CronometroGeometria cronometro(ms_geometria);
    if (!w->malla_guia_armada) {
        ::ArmarMallaSuperficie(w->superficie_guia, w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, caja_volumen,
                               centro_escena, w->malla_guia);
        w->malla_guia_armada = true;
        // The version tells each view whether its own buffer is behind the shared mesh. When it
        // goes from 3 to 4, the view that built the mesh uploads at once, and another still at 3
        // uploads on its next call without building again.
        w->version_malla_guia++;
    }
    if (version_malla_subida != w->version_malla_guia) {
        Subir(buffer_malla, w->malla_guia);
        version_malla_subida = w->version_malla_guia;
    }
    ctd_vertices_malla = int(w->malla_guia.size() / FLOATS_VERTICE);
}

// Turns a recorded drawing into one vertex buffer and one index buffer, with the batches that
// LotesTrazo derives from the recorded modes, firsts and counts. It does not set t.huella; the
// caller stores that afterwards, as DibujarNervio does.
void GLWidget::SubirTrazo(TrazoGuardado& t, const GrabacionTrazo& g)
{
    Subir(t.buffer, g.vertices);
    std::vector<unsigned> indices;
    LotesTrazo(g.modos, g.primeros, g.cuentas, indices, t.lotes);
    if (!t.indices.isCreated())
        t.indices.create();
    t.indices.bind();
    t.indices.allocate(indices.data(), int(indices.size() * sizeof(unsigned)));
    t.indices.release();
    t.sin_primitivas = g.modos.empty();
    std::copy(g.color, g.color + 4, t.color);
    t.valido = true;
    ++geometrias_armadas;
}

void GLWidget::DibujarTrazoGuardado(TrazoGuardado& t)
{
    if (!t.valido || t.sin_primitivas)
        return;
    // While the probe is active nothing is drawn: it receives a hash of the picture's own hash and
    // its batch count in place of the GL calls.
    if (!t.lotes.empty() && sonda_capa.Activa()) {
        const uint64_t datos[2] = {t.huella, t.lotes.size()};
        sonda_capa.Dibujo(Huella(datos, sizeof datos, HUELLA_INICIAL));
    } else if (!t.lotes.empty()) {
        const int paso = FLOATS_VERTICE_TRAZO * sizeof(float);
        t.buffer.bind();
        t.indices.bind();
        programa_shader->enableAttributeArray(0);
        programa_shader->setAttributeBuffer(0, GL_FLOAT, 0, 3, paso);
        glEnableClientState(GL_COLOR_ARRAY);
        // With a vertex buffer bound, the pointer is a byte offset: the colour follows three
        // position floats, so it starts at byte 12. The buffer must be bound when this is called,
        // since GL records the binding here.
        glColorPointer(4, GL_FLOAT, paso, reinterpret_cast<const void*>(3 * sizeof(float)));
        // l.primero counts indices while GL expects a byte offset, hence the multiplication: a
        // batch starting at index 30 begins at byte 120.
        for (const LoteTrazo& l : t.lotes)
            glDrawElements(l.modo, l.cuenta, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(size_t(l.primero) * sizeof(unsigned)));
        glDisableClientState(GL_COLOR_ARRAY);
        programa_shader->disableAttributeArray(0);
        t.indices.release();
        t.buffer.release();
    }
    // The current colour as the immediate path leaves it.
    glColor4f(t.color[0], t.color[1], t.color[2], t.color[3]);
}

MarcoVoxelMundo GLWidget::MarcoMundo() const
{
    // The frame of the complement's voxels (and the guide's) as the main view draws them: its
    // own box at its own size, placed by the coupling alone. The volume turn of the transform
    // files stays out: the patient is never drawn turned, so it would turn the complement away
    // from where the coupling put it.
    MarcoVoxelMundo m;
    std::memcpy(m.centro_escena, centro_escena, sizeof m.centro_escena);
    // The coupling and the scale are the main view's, while the box and the scene centre are this
    // view's own.
    const GLWidget* principal = depende_de->glWidgetPrincipal ? depende_de->glWidgetPrincipal : this;
    m.transformacion_acople = principal->transformacion_acople;
    float escala[3];
    principal->EscalaComplementoVista(escala);
    CajaComplemento(caja_volumen, escala, m.transformacion_acople.punto_b, m.caja_volumen);
    return m;
}

void GLWidget::TransformarAVistaPrincipal(float x, float y, float z, float out[3])
{
    ::TransformarAVistaPrincipal(MarcoMundo().transformacion_acople, x, y, z, out);
}

// The frame is worked out anew on each call. A loop over many points can take MarcoMundo once and
// use the free function, as DibujarMascaraEnSeccion does by storing the frame in its input.
void GLWidget::MundoAIndiceVoxel(const float p[3], int ijk[3], int ctd_columnas, int ctd_filas, int ctd_rodajas)
{
    ::MundoAIndiceVoxel(MarcoMundo(), p, ijk, ctd_columnas, ctd_filas, ctd_rodajas);
}

void GLWidget::VoxelAMundo(const int ijk[3], int ctd_columnas, int ctd_filas, int ctd_rodajas, float out[3])
{
    ::VoxelAMundo(MarcoMundo(), ijk, ctd_columnas, ctd_filas, ctd_rodajas, out);
}
