// Placed implants and pins, the guide label digits, the implant-centred mode and the
// clearance display.
#include <QIcon>
#include <QOpenGLShaderProgram>
#include <QPushButton>
#include <QtGui/qopengl.h>
#include <algorithm>
#include <cmath>

#include "shell/console.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/objetos_vista.h"
#include "views/primitivas.h"
#include "views/trazo.h"

namespace {

// The material for GL's lighting state and, as the lit modes of the shader colour a vertex
// from the current colour, its diffuse colour as the current colour.
void FijarMaterial(SumideroVertices& s, const MaterialObjeto& m, GLenum caras)
{
    glMaterialfv(caras, GL_AMBIENT, m.ambiente);
    glMaterialfv(caras, GL_DIFFUSE, m.difusa);
    glMaterialfv(caras, GL_SPECULAR, m.especular);
    // The colour goes through the sink and so reaches a recording, while the glMaterialfv calls
    // above act on GL directly.
    s.Color(m.difusa[0], m.difusa[1], m.difusa[2], m.difusa[3]);
}

// The triangles of a model, each with its stored normal; `lugar` maps a model vertex to the
// point drawn, `admitir` may drop a triangle.
template <class Lugar, class Admitir>
void DibujarModelo(SumideroVertices& s, const ModeloSTL& m, Lugar lugar, Admitir admitir)
{
    // A model without vertices or normals, or with less than one triangle, draws nothing and does
    // not open a primitive.
    if (!m.vertice || !m.normal || m.ctd_vertices < 3)
        return;
    // Integer division drops leftover vertices: 10 vertices give 3 triangles and the tenth is
    // ignored.
    const int triangulos = m.ctd_vertices / 3;
    s.Comenzar(GL_TRIANGLES);
    for (int t = 0; t < triangulos; ++t) {
        // Nine floats per triangle for the corners against three for its normal: triangle 2 starts
        // at float 18 of the vertices and float 6 of the normals.
        const float* v = m.vertice + 9 * t;
        if (!admitir(v, v + 3, v + 6))
            continue;
        s.Normal(m.normal[3 * t], m.normal[3 * t + 1], m.normal[3 * t + 2]);
        for (int k = 0; k < 3; ++k) {
            float p[3];
            lugar(v + 3 * k, p);
            s.Vertice(p[0], p[1], p[2]);
        }
    }
    s.Terminar();
}

void DibujarModelo(SumideroVertices& s, const ModeloSTL& m)
{
    DibujarModelo(
        s, m, [](const float* v, float* p) { std::copy(v, v + 3, p); },
        [](const float*, const float*, const float*) { return true; });
}

void LineaEje(SumideroVertices& s, float largo, float dz)
{
    // The line runs along the object's own z axis, centred on its origin, and reaches five times
    // largo each way. The sign dz just swaps the two ends.
    s.Color(1.0f, 0.0f, 0.0f, 1.0f);
    s.AnchoLinea(1.0f);
    s.Comenzar(GL_LINES);
    s.Vertice(0.0f, 0.0f, 5.0f * largo * dz);
    s.Vertice(0.0f, 0.0f, -5.0f * largo * dz);
    s.Terminar();
}

// What the placement matrix reads of a view and its workspace.
EntradaColocacion Colocacion(GLWidget* v)
{
    Window* w = v->depende_de;
    EntradaColocacion e;
    e.tipo = v->tipo_vista;
    e.matriz = v->matriz;
    std::copy(v->centro_escena, v->centro_escena + 3, e.centro_escena);
    e.escala = v->escala;
    std::copy(v->centro_pan, v->centro_pan + 2, e.centro_pan);
    std::copy(w->punto_seccion, w->punto_seccion + 2, e.punto_seccion);
    float normal = 0.0f;
    // The call yields two slopes; the placement needs the one along the segment, so the normal's
    // is discarded.
    v->ObtenerPendienteTramo(w->segmento_seccion[0], &e.pendiente, &normal);
    DireccionMarcasSeccion(*w, *w, e.derecha_seccion);
    e.semilargo_losa = w->semilargo_panoramica;
    return e;
}

// The loop of DibujarImplantes and DibujarPines: each placed object takes its material, and
// the main view draws them all while the tangential and cross-section views draw those within
// their width, cut by their slab (MatrizColocacion); the matrix goes back to the view's after each.
template <class Registro, class Material, class Dibujar>
void DibujarColocados(GLWidget* v, const Registro* registros, int ctd, GLenum caras_principal, Material material,
                      Dibujar dibujar)
{
    Window* w = v->depende_de;
    const int tipo = v->tipo_vista;
    // Other kinds of view draw nothing here. The axial view draws an implant through a direct call
    // to DibujarImplante, which sets its own material in that case.
    if (ctd < 1 || (tipo != VISTA_PRINCIPAL && tipo != VISTA_TANGENCIAL && tipo != VISTA_SECCION))
        return;
    float m = 0.0f, n = 0.0f;
    v->ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
    SumideroVertices& s = v->Trazo();
    for (int i = 0; i < ctd; ++i) {
        const Registro& r = registros[i];
        // The material is set before the visibility test, so an object that is then skipped still
        // leaves its material as the current one.
        FijarMaterial(s, MaterialDeSeleccion(material(i)), tipo == VISTA_PRINCIPAL ? caras_principal : GL_FRONT);
        bool en_vista = tipo == VISTA_PRINCIPAL;
        // The section test works from the position and the ends of the section. The tangential one
        // also takes the object's radius in scene units: a diameter of 4 with escala_mm 0.1 gives
        // 0.5 * 4 * 0.1 = 0.2.
        if (tipo == VISTA_SECCION)
            en_vista = EnVistaSeccion(r.posicion, w->extremos_seccion, w->punto_seccion, m, n);
        else if (tipo == VISTA_TANGENCIAL)
            en_vista = EnVistaTangencial(r.posicion, 0.5f * r.diametro * w->escala_mm, w->punto_seccion, m, n);
        if (en_vista) {
            dibujar(i);
            // DibujarImplante and DibujarPin return with their own placement matrix set. Without
            // this reset, whatever is drawn next in the view would be placed by the last object.
            v->FijarMatriz(v->matriz);
        }
    }
}

} // namespace

// The placement of the tangential and section slabs with no object of its own: the same inputs as
// for an implant, with the position at the origin.
QMatrix4x4 GLWidget::MatrizLosa()
{
    const float origen[3] = {0.0f, 0.0f, 0.0f};
    return MatrizPosicion(Colocacion(this), origen);
}

// Draws one implant in its own frame, with the parts that depend on it. Except in the axial view
// the body takes the material the caller has set, as DibujarColocados does. It returns with the
// implant's matrix and mode 3 still set, so the caller has to restore the matrix.
void GLWidget::DibujarImplante(int implante)
{
    Window* w = depende_de;
    const int tipo = tipo_vista;
    // The index is checked before implantes is read, so an out-of-range value draws nothing.
    if (implante < 0 || implante >= CTD_IMPLANTES ||
        (tipo != VISTA_PRINCIPAL && tipo != VISTA_AXIAL && tipo != VISTA_TANGENCIAL && tipo != VISTA_SECCION))
        return;
    const RegistroImplante& r = w->implantes[implante];
    if (!ModeloUtilizable(r.modelo_stl, w->ctd_stls))
        return;
    // Any value of maxilar other than 'I' counts as the opposite jaw. The sign turns the lengths
    // below along the implant's z axis.
    const float dz = r.maxilar == 'I' ? 1.0f : -1.0f;
    const float mm = w->escala_mm;
    // A length of 10 with escala_mm 0.1 gives a largo of 0.7. It places the grip ball and sets the
    // length of the axis line.
    const float largo = 0.7f * r.longitud * mm;
    SumideroVertices& s = Trazo();
    if (tipo == VISTA_AXIAL)
        FijarMaterial(s, MaterialDeSeleccion(MaterialImplante(implante, w->implante_seleccionado, w->indice_implante,
                                                              w->implante_resaltado)),
                      GL_FRONT_AND_BACK);
    const QMatrix4x4 p = MatrizColocacion(Colocacion(this), r.posicion, r.eje);
    FijarMatriz(p);
    FijarModo(3);
    // The placement matrix may carry the view's scale, which would also stretch the normals and
    // change the lighting. The state stays enabled after the method returns.
    glEnable(GL_RESCALE_NORMAL);

    // Kind 6 keeps what lies at or below the axial cut.
    float a[3][3];
    // The same rotation serves the triangle test below and the key of the cut buffer, so both ways
    // of drawing cut the body at the same place.
    RotacionColocacion(r.eje, a);
    const float corte = limites[4];
    // Outside the axial view every point passes, which lets the drawing code below use one test
    // for all kinds.
    auto bajo_corte = [&](const float* v) {
        return tipo != VISTA_AXIAL || BajoCorteAxial(a, v, r.posicion[2], centro_escena[2], corte);
    };

    const ModeloSTL& cuerpo = w->stl[r.modelo_stl];
    // Returns true when the body was drawn from a buffer. Uncut bodies share the buffers of
    // DibujarModeloGuardado, while the axial view uses one slot per implant because its cut
    // depends on where that implant lies.
    auto guardado = [&]() {
        if (tipo != VISTA_AXIAL)
            return DibujarModeloGuardado(cuerpo, false, nullptr);
        return DibujarCuerpoCortado(implante, cuerpo,
                                    ClaveModeloCortado(cuerpo, a, r.posicion[2], centro_escena[2], corte));
    };
    // The call to guardado draws as a side effect, so it has to stay last in the condition: a
    // hidden or empty body must not reach it. The triangle loop runs only when it returns false.
    if (w->implante_visible[implante] && cuerpo.ctd_vertices > 0 && !guardado())
        DibujarModelo(
            s, cuerpo, [](const float* v, float* q) { std::copy(v, v + 3, q); },
            [&](const float* v0, const float* v1, const float* v2) {
                // All three corners must pass, so a triangle that crosses the cut is dropped whole
                // and not trimmed along it.
                return bajo_corte(v0) && bajo_corte(v1) && bajo_corte(v2);
            });

    // Each ring is kept or dropped by its centre alone. Mode 3 comes back afterwards because the
    // grip ball is drawn in it.
    if (w->variante_dibujo_implantes) {
        FijarModo(0);
        s.Color(1.0f, 1.0f, 0.0f, 1.0f);
        for (const AnilloImplante& anillo : AnillosImplante(r.longitud, r.diametro, mm, dz))
            if (bajo_corte(anillo.centro))
                DibujarCirculo(s, anillo.centro[0], anillo.centro[1], anillo.centro[2], anillo.radio);
        FijarModo(3);
    }

    if (implante == w->indice_implante)
        ::DibujarEsfera(s, 0.0f, 0.0f, w->agarre_implante_b ? -largo : largo, 0.01f, 0.02f);

    FijarModo(0);
    LineaEje(s, largo, dz);
    FijarModo(3);

    const int pilar = r.pilar;
    // The range check on pilar precedes the lookup in modelo_pilar, which is read here for indexes
    // 0 to 2.
    if (w->implante_visible[implante] && r.tiene_pilar && pilar >= 0 && pilar < 3 &&
        ModeloUtilizable(w->modelo_pilar[pilar], w->ctd_stls)) {
        FijarMaterial(s, MATERIAL_PILAR, GL_FRONT);
        const ModeloSTL& m = w->stl[w->modelo_pilar[pilar]];
        float base[3];
        BasePilar(m.vertice, m.ctd_vertices, r.maxilar == 'I', base);
        QMatrix4x4 girada = p;
        // Turning a copy leaves p intact for the sleeve further down. The rotation is applied in
        // the implant's frame, about its own axis; with dz at -1 an angle of 30 degrees becomes
        // -30 about positive z.
        girada.rotate(r.angulo_pilar, 0.0f, 0.0f, dz);
        FijarMatriz(girada);
        // Moves the base point of the model onto the end of the implant. With base (0.1, 0.2,
        // 0.3), length 10, escala_mm 0.1 and dz 1 the shift is (-0.1, -0.2, 0.2), which lands the
        // base at (0, 0, 0.5), half the length from the centre.
        const float d[3] = {-base[0], -base[1], 0.5f * r.longitud * mm * dz - base[2]};
        if (!DibujarModeloGuardado(m, false, d))
            DibujarModelo(
                s, m,
                [&](const float* v, float* q) {
                    for (int k = 0; k < 3; ++k)
                        q[k] = v[k] + d[k];
                },
                [](const float*, const float*, const float*) { return true; });
        FijarMatriz(p);
    }

    const int buje = r.buje;
    // The sleeve does not depend on implante_visible, so it can show while the body is hidden; it
    // follows ver_accesorios and pilar_visible.
    if (w->ver_accesorios && r.pilar_visible && buje >= 0 && buje < 3 &&
        ModeloUtilizable(w->modelo_buje[buje], w->ctd_stls)) {
        FijarMaterial(s,
                      MaterialDeSeleccion(MaterialImplante(implante, w->implante_seleccionado, w->indice_implante,
                                                           w->implante_resaltado)),
                      GL_FRONT);
        // The distance is measured from the implant's centre. A length of 10 with escala_mm 0.1
        // and dz 1 gives (5 + 7.215) * 0.1 = 1.2215.
        const float z = (0.5f * r.longitud + 7.215f) * mm * dz;
        const float d[3] = {0.0f, 0.0f, z};
        const ModeloSTL& modelo_buje = w->stl[w->modelo_buje[buje]];
        // The mirror flag has to match the fallback below, which multiplies z by dz before
        // shifting it; otherwise the buffered and the immediate sleeve would differ for the jaw
        // with dz -1.
        if (!DibujarModeloGuardado(modelo_buje, dz < 0.0f, d))
            DibujarModelo(
                s, modelo_buje,
                [&](const float* v, float* q) {
                    q[0] = v[0];
                    q[1] = v[1];
                    q[2] = dz * v[2] + z;
                },
                [](const float*, const float*, const float*) { return true; });
    }
}

// Draws a model from a buffer and returns true, or returns false without drawing when a recording
// or immediate drawing is in force, the shader is absent or the model is unusable. Callers must
// then draw the triangles themselves, or the part is missing.
bool GLWidget::DibujarModeloGuardado(const ModeloSTL& m, bool espejo_z, const float* desplazamiento)
{
    if (sumidero || trazo_inmediato || !programa_shader || !m.vertice || !m.normal || m.ctd_vertices < 3)
        return false;
    const ClaveBufferModelo clave = ClaveModelo(m, espejo_z, desplazamiento);
    BufferModelo* b = nullptr;
    // The key covers the model, the mirror and the shift, so one model drawn at two different
    // shifts takes two entries.
    for (const auto& c : buffers_modelos)
        if (c->clave == clave)
            b = c.get();
    if (!b) {
        // Entries of models gone are dropped when the table holds more than it can use.
        if (buffers_modelos.size() >= size_t(4 * CTD_MODELOS_STL))
            buffers_modelos.clear();
        buffers_modelos.push_back(std::make_unique<BufferModelo>());
        b = buffers_modelos.back().get();
        ArmarBufferModelo(*b, m, clave);
    }
    DibujarBufferModelo(*b);
    return true;
}

// Keeps one cut body per implant in a fixed slot. Moving the cut or the implant changes the key
// and refills that slot, so the passing positions of a drag do not pile up as entries in the
// shared table.
bool GLWidget::DibujarCuerpoCortado(int implante, const ModeloSTL& m, const ClaveBufferModelo& clave)
{
    if (sumidero || trazo_inmediato || !programa_shader || !m.vertice || !m.normal || m.ctd_vertices < 3 ||
        implante < 0 || implante >= CTD_IMPLANTES)
        return false;
    // The slots are created empty on the first use; each body is allocated when its implant is
    // first drawn here.
    if (cuerpos_cortados.empty())
        cuerpos_cortados.resize(CTD_IMPLANTES);
    std::unique_ptr<BufferModelo>& b = cuerpos_cortados[size_t(implante)];
    if (!b || b->clave != clave) {
        if (!b)
            b = std::make_unique<BufferModelo>();
        // Reached for a new slot and for a changed key. In the second case the same GL buffers are
        // refilled.
        ArmarBufferModelo(*b, m, clave);
    }
    DibujarBufferModelo(*b);
    return true;
}

// Lists the triangles the key describes, merges repeated vertices into an indexed form and uploads
// both arrays. The key is stored with the buffer so that the next draw can tell whether it still
// applies.
void GLWidget::ArmarBufferModelo(BufferModelo& b, const ModeloSTL& m, const ClaveBufferModelo& clave)
{
    const CronometroGeometria cronometro(ms_geometria);
    b.clave = clave;
    std::vector<float> lista, v;
    std::vector<unsigned> indices;
    ArmarVerticesModelo(m, clave, lista);
    IndexarVertices(lista, FLOATS_VERTICE_MODELO, v, indices);
    b.ctd_indices = int(indices.size());
    // The last three floats of the plain list are the normal of the last vertex drawn. It is read
    // from lista and not from v, whose last entry need not belong to the last corner once repeated
    // vertices are merged.
    if (!lista.empty())
        std::copy(lista.end() - 3, lista.end(), b.ultima_normal);
    // The method also runs on a body that already has buffers, so they are created just once and
    // their contents replaced.
    for (QOpenGLBuffer* buffer : {&b.buffer, &b.indices})
        if (!buffer->isCreated())
            buffer->create();
    b.buffer.bind();
    b.buffer.allocate(v.data(), int(v.size() * sizeof(float)));
    b.buffer.release();
    b.indices.bind();
    b.indices.allocate(indices.data(), int(indices.size() * sizeof(unsigned)));
    b.indices.release();
    ++geometrias_armadas;
}

void GLWidget::DibujarBufferModelo(BufferModelo& b)
{
    // A cut can leave no triangles at all. Leaving here also avoids reading ultima_normal, which
    // an empty list does not set.
    if (b.ctd_indices == 0)
        return;
    // The probe receives a hash of what would be drawn, and the current normal is still set, so
    // the GL state ends as it would after the real draw.
    if (sonda_capa.Activa()) {
        sonda_capa.Dibujo(HuellaClaveModelo(b.clave, b.ctd_indices));
        glNormal3f(b.ultima_normal[0], b.ultima_normal[1], b.ultima_normal[2]);
        return;
    }
    QOpenGLShaderProgram* p = programa_shader;
    b.buffer.bind();
    b.indices.bind();
    p->enableAttributeArray(0);
    p->setAttributeBuffer(0, GL_FLOAT, 0, 3, FLOATS_VERTICE_MODELO * sizeof(float));
    glEnableClientState(GL_NORMAL_ARRAY);
    // Positions go through attribute 0 and normals through the fixed-function array, from the same
    // interleaved buffer. The normal starts after three floats, at byte 12, and the buffer has to
    // be bound for that offset to hold.
    glNormalPointer(GL_FLOAT, FLOATS_VERTICE_MODELO * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    // The null pointer means the start of the bound index buffer. Releasing b.indices before this
    // call would make GL take it as a client memory address.
    glDrawElements(GL_TRIANGLES, b.ctd_indices, GL_UNSIGNED_INT, nullptr);
    // Both arrays are switched off again so that later draws do not read vertices from this
    // buffer.
    glDisableClientState(GL_NORMAL_ARRAY);
    p->disableAttributeArray(0);
    b.indices.release();
    b.buffer.release();
    // The current normal as the immediate path leaves it.
    glNormal3f(b.ultima_normal[0], b.ultima_normal[1], b.ultima_normal[2]);
}

void GLWidget::DibujarImplantes()
{
    Window* w = depende_de;
    // The count is capped at the size of the array, so a larger stored count cannot make the loop
    // read past it.
    DibujarColocados(
        this, w->implantes, std::min(w->ctd_implantes, CTD_IMPLANTES), GL_FRONT_AND_BACK,
        [w](int i) { return MaterialImplante(i, w->implante_seleccionado, w->indice_implante, w->implante_resaltado); },
        [this](int i) { DibujarImplante(i); });
}

// Draws one pin in its own frame: the body, a ring, the grip ball of the current pin, the axis
// and, with accessories on, its sleeve. It returns in mode 0 with the pin's matrix still set;
// DibujarPines has the matrix put back after each pin.
void GLWidget::DibujarPin(int clip)
{
    Window* w = depende_de;
    const int tipo = tipo_vista;
    if (clip < 0 || clip >= CTD_CLIPS ||
        (tipo != VISTA_PRINCIPAL && tipo != VISTA_TANGENCIAL && tipo != VISTA_SECCION))
        return;
    const RegistroClip& r = w->clips[clip];
    if (!ModeloUtilizable(r.modelo_stl, w->ctd_stls))
        return;
    const float dz = r.maxilar == 'I' ? 1.0f : -1.0f;
    const float mm = w->escala_mm;
    const float largo = 0.7f * r.longitud * mm;
    SumideroVertices& s = Trazo();
    FijarMatriz(MatrizColocacion(Colocacion(this), r.posicion, r.eje));
    FijarModo(3);

    // Kept in a variable because the sleeve needs it again after the ring and the axis have
    // changed the current colour.
    const MaterialObjeto& material = MaterialDeSeleccion(MaterialClip(clip, w->clip_seleccionado, w->indice_clip));
    FijarMaterial(s, material, GL_FRONT);
    if (!DibujarModeloGuardado(w->stl[r.modelo_stl], false, nullptr))
        DibujarModelo(s, w->stl[r.modelo_stl]);

    FijarModo(0);
    s.Color(1.0f, 1.0f, 0.0f, 1.0f);
    DibujarCirculoGrueso(0.0f, 0.0f, 3.5f * mm, 0.75f * mm);

    s.Color(1.0f, 0.0f, 0.0f, 1.0f);
    if (clip == w->indice_clip)
        ::DibujarEsfera(s, 0.0f, 0.0f, (w->agarre_clip_b ? -largo : largo) * dz, 0.01f, 0.02f);
    LineaEje(s, largo, dz);

    if (w->ver_accesorios && ModeloUtilizable(w->modelo_buje_clip, w->ctd_stls)) {
        FijarModo(3);
        FijarMaterial(s, material, GL_FRONT);
        // The sleeve is shifted against the direction of dz: with escala_mm 0.1 and dz 1 it moves
        // to -0.2. Unlike an implant's sleeve it is not mirrored, so both the buffer call and the
        // fallback just add z.
        const float z = -2.0f * mm * dz;
        const float d[3] = {0.0f, 0.0f, z};
        if (!DibujarModeloGuardado(w->stl[w->modelo_buje_clip], false, d))
            DibujarModelo(
                s, w->stl[w->modelo_buje_clip],
                [&](const float* v, float* q) {
                    q[0] = v[0];
                    q[1] = v[1];
                    q[2] = v[2] + z;
                },
                [](const float*, const float*, const float*) { return true; });
        FijarModo(0);
    }
}

void GLWidget::DibujarPines()
{
    Window* w = depende_de;
    DibujarColocados(
        this, w->clips, std::min(w->ctd_clips, CTD_CLIPS), GL_FRONT,
        [w](int i) { return MaterialClip(i, w->clip_seleccionado, w->indice_clip); },
        [this](int i) { DibujarPin(i); });
}

void GLWidget::DibujarCirculoGrueso(float x, float y, float z, float radio)
{
    SumideroVertices& s = Trazo();
    s.AnchoLinea(2.5f);
    s.Comenzar(GL_LINE_STRIP);
    // Steps of 0.01 radians from 0 to 6.28 give 629 points. The strip ends about 0.003 radians
    // short of a full turn, a gap too small to notice at this line width.
    for (int k = 0; k <= 628; ++k) {
        const float a = 0.01f * float(k);
        s.Vertice(x + radio * std::cos(a), y + radio * std::sin(a), z);
    }
    s.Terminar();
    // The width is left at 0.5, not at its earlier value, so code that draws lines afterwards has
    // to set its own.
    s.AnchoLinea(0.5f);
}

void GLWidget::DibujarNumero(const char* numero)
{
    if (!numero)
        return;
    // The position handed to DibujarDigito is the index in the string, so other characters leave a
    // gap: in "1-2" the digits take positions 0 and 2.
    FijarMaterial(Trazo(), MaterialRotulo(intensidad_overlay), GL_FRONT);
    // Only decimal digits have glyphs.
    for (int k = 0; numero[k] != '\0'; ++k)
        if (numero[k] >= '0' && numero[k] <= '9')
            DibujarDigito(k, numero[k] - '0');
}

void GLWidget::DibujarDigito(int posicion, int digito)
{
    Window* w = depende_de;
    if (digito < 0 || digito >= CTD_DIGITOS)
        return;
    SumideroVertices& s = Trazo();
    FijarMaterial(s, MaterialRotulo(intensidad_overlay), GL_FRONT);
    MarcoDigitos marco;
    // Without a usable label frame neither the line nor the glyph is drawn, and the stored frame
    // is left alone.
    if (!CalcularMarcoDigitos(w->marco_rotulo, &marco))
        return;
    // The computed direction and normal are written back to the workspace, so the next digit
    // starts from them and other readers of the label frame see the same values.
    std::copy(marco.v, marco.v + 3, w->marco_rotulo[2]);
    std::copy(marco.n, marco.n + 3, w->normal_rotulo);

    const float mm = w->escala_mm;
    // A short line from the frame's origin along v, 1.75 times escala_mm long. It does not depend
    // on the digit's position, so a number with several digits draws it again in the same place.
    s.Comenzar(GL_LINES);
    s.Vertice(marco.o[0] - centro_escena[0], marco.o[1] - centro_escena[1], marco.o[2] - centro_escena[2]);
    s.Vertice(marco.o[0] + 1.75f * mm * marco.v[0] - centro_escena[0],
              marco.o[1] + 1.75f * mm * marco.v[1] - centro_escena[1],
              marco.o[2] + 1.75f * mm * marco.v[2] - centro_escena[2]);
    s.Terminar();

    // The stored count is first limited to the table and then rounded down to whole triangles: 100
    // becomes 99. The loop reads glifo[t + 2], so a partial triangle must not get through.
    const int vertices = std::clamp(w->ctd_vertices_digitos[digito], 0, MAX_VERTICES_DIGITO) / 3 * 3;
    const float escala = mm * w->escala_rotulo;
    const float(*glifo)[3] = w->vertices_digitos[digito];
    s.Comenzar(GL_TRIANGLES);
    for (int t = 0; t < vertices; t += 3) {
        float normal[3];
        // A triangle for which NormalTriangulo gives no normal is skipped, since it could not be
        // lit.
        if (!NormalTriangulo(glifo[t], glifo[t + 1], glifo[t + 2], normal))
            continue;
        s.Normal(normal[0], normal[1], normal[2]);
        for (int k = 0; k < 3; ++k) {
            float q[3];
            PuntoGlifo(marco, escala, posicion, glifo[t + k], centro_escena, q);
            s.Vertice(q[0], q[1], q[2]);
        }
    }
    s.Terminar();
}

// Measures the distances of the selected implant or pin, turns them into warnings and brings the
// accessories and the console text up to date. It draws nothing itself; ControlarDistancias draws
// the lines from the returned list.
std::vector<Advertencia> GLWidget::EvaluarDistancias()
{
    Window* w = depende_de;
    if (!w)
        return {};
    MedidasDistancias medidas;
    auto medir = [&](int medida) {
        float(*a)[3] = medidas.a[medida];
        float(*b)[3] = medidas.b[medida];
        float* d = medidas.d[medida];
        // When medir_distancia is set it replaces the workspace's own calculation for each
        // measure, and it must fill the same three arrays.
        if (medir_distancia) {
            medir_distancia(medida, a, b, d);
            return;
        }
        switch (medida) {
        case MEDIDA_IMPLANTE_IMPLANTES:
            w->DistanciasImplanteImplantes(a, b, d);
            break;
        case MEDIDA_IMPLANTE_CLIPS:
            w->DistanciasClipImplantes(a, b, d);
            break;
        // The nerve measures give a single distance and one pair of points, stored in the first
        // place of the arrays.
        case MEDIDA_IMPLANTE_NERVIO:
            d[0] = w->DistanciaImplanteNervio(a[0], b[0]);
            break;
        case MEDIDA_BUJE_BUJES:
            w->DistanciasBujeBujes(a, b, d);
            break;
        case MEDIDA_CLIP_IMPLANTES:
            w->DistanciasImplanteClips(a, b, d);
            break;
        case MEDIDA_CLIP_NERVIO:
            d[0] = w->DistanciaClipNervio(a[0], b[0]);
            break;
        default:
            break;
        }
    };
    // Measures of an object that is not selected are not taken. The selection flags go into estado
    // as well, so AdvertenciasDistancias can tell which entries were filled.
    if (w->implante_seleccionado)
        for (int medida : {MEDIDA_IMPLANTE_IMPLANTES, MEDIDA_IMPLANTE_CLIPS, MEDIDA_IMPLANTE_NERVIO, MEDIDA_BUJE_BUJES})
            medir(medida);
    if (w->clip_seleccionado)
        for (int medida : {MEDIDA_CLIP_IMPLANTES, MEDIDA_CLIP_NERVIO})
            medir(medida);

    EstadoDistancias estado;
    estado.implante_seleccionado = w->implante_seleccionado != 0;
    estado.indice_implante = w->indice_implante;
    estado.ctd_implantes = w->ctd_implantes;
    estado.clip_seleccionado = w->clip_seleccionado != 0;
    estado.indice_clip = w->indice_clip;
    estado.ctd_clips = w->ctd_clips;
    estado.escala_mm = w->escala_mm;
    estado.distancia_critica = w->distancia_critica;
    const std::vector<Advertencia> advertencias = AdvertenciasDistancias(estado, medidas);

    // Sleeves nearer than the critical distance are shown.
    const bool bujes = std::any_of(advertencias.begin(), advertencias.end(),
                                   [](const Advertencia& a) { return a.medida == MEDIDA_BUJE_BUJES; });
    // The test on ver_accesorios keeps a lasting warning from calling Accesorios at each
    // evaluation while they are already shown.
    if (bujes && !w->ver_accesorios)
        w->Accesorios();

    if (w->consola_activa && w->consola_distancias) {
        QString texto;
        for (const QString& linea : LineasConsolaDistancias(advertencias, w->textos, w->ctd_textos, w->tamano_voxel_mm))
            texto += linea + QLatin1Char('\n');
        // Rewritten only when it changes, so the reader's scroll and selection stay.
        if (w->consola_distancias->toPlainText() != texto)
            w->consola_distancias->setPlainText(texto);
    }
    return advertencias;
}

void GLWidget::ControlarDistancias()
{
    const std::vector<Advertencia> advertencias = EvaluarDistancias();
    // With no warnings the colour and the line width are left untouched.
    if (!advertencias.empty()) {
        SumideroVertices& s = Trazo();
        s.Color(0.7f, 0.3f, 0.3f, 1.0f);
        s.AnchoLinea(2.0f);
        s.Comenzar(GL_LINES);
        for (const Advertencia& a : advertencias) {
            // The warnings hold scene points, while the view draws about its scene centre, so the
            // centre is subtracted from both ends.
            s.Vertice(a.a[0] - centro_escena[0], a.a[1] - centro_escena[1], a.a[2] - centro_escena[2]);
            s.Vertice(a.b[0] - centro_escena[0], a.b[1] - centro_escena[1], a.b[2] - centro_escena[2]);
        }
        s.Terminar();
        s.AnchoLinea(1.0f);
    }
}

// Switches the implant-centred mode on or off, with centrado_en_implante as the flag. Entering
// saves the matrix and modelo_3d, and leaving puts them back. With no valid implant selected it
// shows a message and changes neither.
void GLWidget::VisualizarCentradoEnImplante()
{
    Window* w = depende_de;
    if (w->ocupado || tipo_vista != VISTA_PRINCIPAL)
        return;
    // The button of the view that carries the 3D bar, when the bar exists.
    GLWidget* portadora = PortadoraBarra3D();
    // Does nothing when no view carries the bar or the button has not been made, so the mode also
    // works without it.
    auto imagen = [&](bool prendido) {
        if (!portadora || !portadora->boton3d_centrar)
            return;
        portadora->boton3d_centrar->setIcon(
            QIcon(portadora->imagenes_barra3d[int(ElementoBarra::Centrar)][prendido ? 1 : 0]));
        portadora->boton3d_centrar->show();
    };
    const int i = w->indice_implante;
    if (centrado_en_implante != 0.0f) {
        matriz = matriz_guardada;
        modelo_3d = modelo_3d_guardado;
        // The scene centre goes to the origin on leaving; unlike the matrix it is not among the
        // saved values.
        std::fill(centro_escena, centro_escena + 3, 0.0f);
        centrado_en_implante = 0.0f;
        imagen(false);
        // The guide mesh is built about centro_escena, so a change of centre makes the old
        // vertices wrong. This marks the mesh for rebuilding at the next draw.
        if (w->guia_creada)
            ArmarMallaSuperficie(true);
    } else if (w->implante_seleccionado && i >= 0 && i < CTD_IMPLANTES) {
        imagen(true);
        // The copies have to be taken before matriz is overwritten below, or leaving the mode
        // would bring back the centred matrix.
        matriz_guardada = matriz;
        modelo_3d_guardado = modelo_3d;
        std::copy(w->implantes[i].posicion, w->implantes[i].posicion + 3, centro_escena);
        float m = 0.0f, n = 0.0f;
        ObtenerPendienteTramo(w->segmento_seccion[0], &m, &n);
        matriz = MatrizCentradaEnImplante(matriz, w->implantes[i].inclinacion, m, n);
        centrado_en_implante = 1.0f;
        if (w->guia_creada)
            ArmarMallaSuperficie(true);
    } else {
        w->MostrarMensaje(w->textos[256], w->textos[266]);
    }
    update();
}

// Replaces the marks of one nerve and asks for a repaint. Null data or a count out of range is
// refused before anything is written, so the earlier marks survive.
void GLWidget::DatosNervioActualizados(int ctd_pcn, float* datos)
{
    if (!datos || ctd_pcn < 0 || ctd_pcn > CTD_MARCAS_NERVIO)
        return;
    const int n = nervio_der_activo ? 1 : 0;
    // All CTD_MARCAS_NERVIO marks are copied whatever ctd_pcn says, so datos must hold three
    // floats for each of them. Mark 2 comes from datos[6] to datos[8].
    for (int i = 0; i < CTD_MARCAS_NERVIO; ++i)
        for (int k = 0; k < 3; ++k)
            marcas_nervio[n][i][k] = datos[3 * i + k];
    ctd_marcas_nervio[n] = ctd_pcn;
    update();
}
