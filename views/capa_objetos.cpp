/*
 * Decides whether a picture of objects drawn earlier can stand in for drawing them again, and does
 * the copying. SondaDibujo chains one hash through Comenzar, a Dibujo for each held-back draw and
 * Terminar, feeding it the geometry key, the uniforms read by UniformesPrograma and the state read
 * by HuellaEstadoGL. CapaGuardada compares a hash in Vigente, fills its framebuffer in Guardar and
 * copies it back in Reponer. EstadoGuardado saves state and uniforms so that a run of drawing code
 * can be undone. The work is done on the current GL context, and a copy that GL refuses ends the
 * keeping for that CapaGuardada.
 */
#include "views/capa_objetos.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QtGui/qopengl.h>
#include <cstring>

#include "shell/log.h"
#include "views/marco_dibujo.h"

namespace {

// Null when no context is current; the callers here test for that before using it.
QOpenGLExtraFunctions* Funciones()
{
    QOpenGLContext* c = QOpenGLContext::currentContext();
    return c ? c->extraFunctions() : nullptr;
}

// Components of a uniform type, and whether they are read as integers; 0 for types not listed.
int Componentes(unsigned tipo, bool* entero)
{
    *entero = false;
    switch (tipo) {
    case GL_FLOAT:
        return 1;
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        break;
    }
    *entero = true;
    // Booleans and samplers travel as integers, a sampler's value being its texture unit. For a
    // type not listed `entero` is left true, so the count of 0 has to be tested first.
    switch (tipo) {
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
        return 1;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
        return 2;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
        return 3;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// A null context gives the defaults, all false, so none of the optional state is queried.
CapacidadesGL CapacidadesContexto(QOpenGLContext* c)
{
    CapacidadesGL k;
    if (!c)
        return k;
    const QSurfaceFormat formato = c->format();
    // The minor number counts only when the major one is equal: for (3, 2), a 3.1 context fails
    // and a 4.0 context passes.
    const auto version = [&](int mayor, int menor) {
        return formato.majorVersion() > mayor || (formato.majorVersion() == mayor && formato.minorVersion() >= menor);
    };
    k.limite_profundidad =
        version(3, 2) || c->hasExtension("GL_ARB_depth_clamp") || c->hasExtension("GL_NV_depth_clamp");
    k.cuadro_srgb =
        version(3, 0) || c->hasExtension("GL_ARB_framebuffer_sRGB") || c->hasExtension("GL_EXT_framebuffer_sRGB");
    // GL_FRAMEBUFFER_BINDING and GL_DRAW_FRAMEBUFFER_BINDING share one enum value, so the query
    // also works where there is a single binding for both reading and drawing.
    k.enlace_dibujo = version(3, 0) || c->hasExtension("GL_ARB_framebuffer_object") ||
                      c->hasExtension("GL_EXT_framebuffer_object") || c->hasExtension("GL_EXT_framebuffer_blit");
    return k;
}

bool ErroresGLPendientes(const char* lugar)
{
    // GL keeps one flag per kind of error; the bound holds where a driver keeps answering.
    bool alguno = false;
    for (int i = 0; i < 16; ++i) {
        const GLenum codigo = glGetError();
        if (codigo == GL_NO_ERROR)
            break;
        alguno = true;
        RegistrarErrorGLUnaVez(int(codigo), lugar);
    }
    return alguno;
}

bool UniformesPrograma::Enumerar(unsigned p)
{
    // The list is keyed by the program's name alone, so it holds as long as that program is not
    // linked again. An empty list is not taken as a hit: a program first asked without a context
    // is queried again.
    if (p == programa && !lista.empty())
        return conocidos;
    programa = p;
    lista.clear();
    conocidos = false;
    QOpenGLExtraFunctions* f = Funciones();
    if (!f || p == 0)
        return false;
    GLint activos = 0, largo = 0;
    f->glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &activos);
    f->glGetProgramiv(p, GL_ACTIVE_UNIFORM_MAX_LENGTH, &largo);
    // GL's length includes the terminator. A reported length of 0 still gives 1 + 16 = 17 bytes,
    // so data() has room to be written.
    std::vector<char> nombre(size_t(qMax(largo, 1)) + 16);
    conocidos = true;
    for (GLint i = 0; i < activos; ++i) {
        GLsizei escrito = 0;
        GLint elementos = 0;
        GLenum tipo = 0;
        f->glGetActiveUniform(p, GLuint(i), GLsizei(nombre.size()), &escrito, &elementos, &tipo, nombre.data());
        std::string base(nombre.data(), size_t(qMax(escrito, 0)));
        // Built-in state (gl_...) is read with the fixed-function state.
        if (base.compare(0, 3, "gl_") == 0)
            continue;
        bool entero = false;
        const int n = Componentes(tipo, &entero);
        // One unreadable type makes the answer false, but the remaining uniforms are still listed,
        // so EstadoGuardado, which ignores the answer, can save those.
        if (n == 0) {
            conocidos = false;
            continue;
        }
        // GL reports an array as name[0]. The index is cut off and each element is looked up by
        // itself: "luz[0]" with 3 elements becomes luz[0], luz[1] and luz[2].
        const size_t corchete = base.find('[');
        if (corchete != std::string::npos)
            base.erase(corchete);
        for (GLint e = 0; e < qMax(elementos, 1); ++e) {
            Uniforme u;
            u.nombre = elementos > 1 ? base + "[" + std::to_string(e) + "]" : base;
            u.ubicacion = f->glGetUniformLocation(p, u.nombre.c_str());
            u.tipo = tipo;
            u.componentes = n;
            u.entero = entero;
            if (u.ubicacion >= 0)
                lista.push_back(u);
        }
    }
    return conocidos;
}

// Floats are kept by their bits, without conversion, so Escribir gives back exactly what was read.
// With no current context `valores` comes out empty.
void UniformesPrograma::Leer(std::vector<uint32_t>& valores) const
{
    valores.clear();
    QOpenGLExtraFunctions* f = Funciones();
    if (!f)
        return;
    for (const Uniforme& u : lista) {
        // Sixteen words hold a 4x4 matrix, the largest type Componentes accepts. Starting from
        // zero keeps a refused read from putting stray memory into the hash.
        uint32_t v[16] = {};
        if (u.entero)
            f->glGetUniformiv(programa, u.ubicacion, reinterpret_cast<GLint*>(v));
        else
            f->glGetUniformfv(programa, u.ubicacion, reinterpret_cast<GLfloat*>(v));
        valores.insert(valores.end(), v, v + u.componentes);
    }
}

// Reading names the program, but glUniform writes to the one in use, so `programa` must be in use
// here and the list must be the one Leer ran with.
void UniformesPrograma::Escribir(const std::vector<uint32_t>& valores) const
{
    QOpenGLExtraFunctions* f = Funciones();
    if (!f)
        return;
    size_t i = 0;
    for (const Uniforme& u : lista) {
        // Values shorter than the list stop the writing at the first uniform that does not fit; an
        // empty vector writes nothing.
        if (i + size_t(u.componentes) > valores.size())
            return;
        const GLint* ei = reinterpret_cast<const GLint*>(valores.data() + i);
        const GLfloat* ef = reinterpret_cast<const GLfloat*>(valores.data() + i);
        const int l = u.ubicacion;
        // The type decides, not the count: a 2x2 matrix and a vec4 both have 4 components but need
        // different calls. GL_FALSE keeps the column order in which the values were read.
        switch (u.tipo) {
        case GL_FLOAT_MAT2:
            f->glUniformMatrix2fv(l, 1, GL_FALSE, ef);
            break;
        case GL_FLOAT_MAT3:
            f->glUniformMatrix3fv(l, 1, GL_FALSE, ef);
            break;
        case GL_FLOAT_MAT4:
            f->glUniformMatrix4fv(l, 1, GL_FALSE, ef);
            break;
        default:
            if (u.entero) {
                if (u.componentes == 1)
                    f->glUniform1iv(l, 1, ei);
                else if (u.componentes == 2)
                    f->glUniform2iv(l, 1, ei);
                else if (u.componentes == 3)
                    f->glUniform3iv(l, 1, ei);
                else
                    f->glUniform4iv(l, 1, ei);
            } else {
                if (u.componentes == 1)
                    f->glUniform1fv(l, 1, ef);
                else if (u.componentes == 2)
                    f->glUniform2fv(l, 1, ef);
                else if (u.componentes == 3)
                    f->glUniform3fv(l, 1, ef);
                else
                    f->glUniform4fv(l, 1, ef);
            }
        }
        i += size_t(u.componentes);
    }
}

// Sums the components of the uniforms ahead of it, matching how Leer appends: after a mat4 and a
// vec3 the answer is 16 + 3 = 19.
int UniformesPrograma::Posicion(const char* nombre) const
{
    int posicion = 0;
    for (const Uniforme& u : lista) {
        if (u.nombre == nombre)
            return posicion;
        posicion += u.componentes;
    }
    return -1;
}

// Each value is hashed on top of the previous result, so the order of the queries is part of the
// fingerprint. Without a context the seed comes back unchanged.
uint64_t HuellaEstadoGL(uint64_t h, const CapacidadesGL& capacidades)
{
    QOpenGLExtraFunctions* f = Funciones();
    if (!f)
        return h;
    static const GLenum habilitados[] = {
        GL_DEPTH_TEST,         GL_BLEND,           GL_ALPHA_TEST,       GL_CULL_FACE,
        GL_SCISSOR_TEST,       GL_STENCIL_TEST,    GL_LINE_SMOOTH,      GL_POINT_SMOOTH,
        GL_POLYGON_SMOOTH,     GL_LINE_STIPPLE,    GL_POLYGON_STIPPLE,  GL_POLYGON_OFFSET_FILL,
        GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_COLOR_LOGIC_OP, GL_DITHER,
        GL_MULTISAMPLE,        GL_SAMPLE_ALPHA_TO_COVERAGE, GL_PROGRAM_POINT_SIZE, GL_POINT_SPRITE,
        GL_CLIP_PLANE0,        GL_CLIP_PLANE1,     GL_CLIP_PLANE2,      GL_CLIP_PLANE3,
        GL_CLIP_PLANE4,        GL_CLIP_PLANE5,     GL_LIGHTING,         GL_LIGHT0,
        GL_RESCALE_NORMAL,     GL_NORMALIZE,       GL_COLOR_MATERIAL,   GL_TEXTURE_3D,
    };
    const size_t n_habilitados = sizeof habilitados / sizeof habilitados[0];
    // The two extra places are for the optional flags below; another optional flag needs another
    // place.
    unsigned char bits[n_habilitados + 2];
    size_t n_bits = 0;
    for (GLenum e : habilitados)
        bits[n_bits++] = glIsEnabled(e) ? 1 : 0;
    if (capacidades.cuadro_srgb)
        bits[n_bits++] = glIsEnabled(GL_FRAMEBUFFER_SRGB) ? 1 : 0;
    if (capacidades.limite_profundidad)
        bits[n_bits++] = glIsEnabled(GL_DEPTH_CLAMP) ? 1 : 0;
    h = Huella(bits, n_bits, h);

    // Each state value and its number of components.
    struct Consulta {
        GLenum nombre;
        int n;
    };
    static const Consulta enteros[] = {
        {GL_DEPTH_FUNC, 1},           {GL_DEPTH_WRITEMASK, 1},       {GL_BLEND_SRC_RGB, 1},
        {GL_BLEND_DST_RGB, 1},        {GL_BLEND_SRC_ALPHA, 1},       {GL_BLEND_DST_ALPHA, 1},
        {GL_BLEND_EQUATION_RGB, 1},   {GL_BLEND_EQUATION_ALPHA, 1},  {GL_ALPHA_TEST_FUNC, 1},
        {GL_COLOR_WRITEMASK, 4},      {GL_POLYGON_MODE, 2},          {GL_CULL_FACE_MODE, 1},
        {GL_FRONT_FACE, 1},           {GL_VIEWPORT, 4},              {GL_SCISSOR_BOX, 4},
        {GL_STENCIL_FUNC, 1},         {GL_STENCIL_REF, 1},           {GL_STENCIL_VALUE_MASK, 1},
        {GL_STENCIL_WRITEMASK, 1},    {GL_STENCIL_FAIL, 1},          {GL_STENCIL_PASS_DEPTH_FAIL, 1},
        {GL_STENCIL_PASS_DEPTH_PASS, 1}, {GL_LOGIC_OP_MODE, 1},      {GL_LINE_STIPPLE_PATTERN, 1},
        {GL_LINE_STIPPLE_REPEAT, 1},  {GL_SHADE_MODEL, 1},           {GL_DRAW_BUFFER, 1},
        {GL_CURRENT_PROGRAM, 1},      {GL_ACTIVE_TEXTURE, 1},
    };
    // `v` holds four values, so an entry may not ask for a state with more components. Only the
    // first n are hashed.
    for (const Consulta& e : enteros) {
        GLint v[4] = {};
        glGetIntegerv(e.nombre, v);
        h = Huella(v, sizeof(GLint) * size_t(e.n), h);
    }
    // With the binding in the hash, the same draws aimed at another framebuffer get another
    // fingerprint.
    if (capacidades.enlace_dibujo) {
        GLint v = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &v);
        h = Huella(&v, sizeof v, h);
    }
    static const Consulta reales[] = {
        {GL_CURRENT_COLOR, 4},       {GL_CURRENT_NORMAL, 3},      {GL_LINE_WIDTH, 1},
        {GL_POINT_SIZE, 1},          {GL_ALPHA_TEST_REF, 1},      {GL_BLEND_COLOR, 4},
        {GL_DEPTH_RANGE, 2},         {GL_POLYGON_OFFSET_FACTOR, 1}, {GL_POLYGON_OFFSET_UNITS, 1},
        {GL_LIGHT_MODEL_AMBIENT, 4}, {GL_POINT_SIZE_MIN, 1},      {GL_POINT_SIZE_MAX, 1},
        {GL_POINT_FADE_THRESHOLD_SIZE, 1}, {GL_POINT_DISTANCE_ATTENUATION, 3},
    };
    for (const Consulta& r : reales) {
        GLfloat v[4] = {};
        glGetFloatv(r.nombre, v);
        h = Huella(v, sizeof(GLfloat) * size_t(r.n), h);
    }
    for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION}) {
        GLfloat v[4] = {};
        glGetLightfv(GL_LIGHT0, p, v);
        h = Huella(v, sizeof v, h);
    }
    for (GLenum cara : {GL_FRONT, GL_BACK})
        for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_SHININESS}) {
            // Shininess is a single float, the other material values have four.
            GLfloat v[4] = {};
            glGetMaterialfv(cara, p, v);
            h = Huella(v, p == GL_SHININESS ? sizeof(GLfloat) : sizeof v, h);
        }
    // The generic attributes a shader may read where no array feeds them.
    for (GLuint a = 1; a <= 2; ++a) {
        GLfloat v[4] = {};
        f->glGetVertexAttribfv(a, GL_CURRENT_VERTEX_ATTRIB, v);
        h = Huella(v, sizeof v, h);
    }
    // The textures bound on the units the views use.
    GLint activa = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activa);
    // Texture bindings are read from the active unit, so each unit is made active in turn. Only
    // the texture names enter the hash, not their contents.
    for (GLenum unidad : {GL_TEXTURE0, GL_TEXTURE1}) {
        f->glActiveTexture(unidad);
        GLint v[2] = {};
        glGetIntegerv(GL_TEXTURE_BINDING_1D, &v[0]);
        glGetIntegerv(GL_TEXTURE_BINDING_3D, &v[1]);
        h = Huella(v, sizeof v, h);
    }
    // The active unit is put back because later texture binds depend on it, and it is itself
    // hashed above: left changed, it would alter the next draw's fingerprint.
    f->glActiveTexture(GLenum(activa));
    return h;
}

uint64_t HuellaCuadroLimpio(unsigned framebuffer, const QSize& tamano)
{
    uint64_t h = HUELLA_INICIAL;
    const int t[3] = {int(framebuffer), tamano.width(), tamano.height()};
    h = Huella(t, sizeof t, h);
    // Places 0 to 3 take the colour, 4 the depth and 5 the stencil value.
    GLfloat limpio[6] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, limpio);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, limpio + 4);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    // The integer's bits are copied, since converting to float would merge large values: 16777217
    // would become 16777216.
    std::memcpy(limpio + 5, &stencil, sizeof stencil);
    return Huella(limpio, sizeof limpio, h);
}

// Starts every run afresh from `semilla`. Without fingerprints no GL is touched: Dibujo only
// counts, and Terminar returns the seed marked as not usable.
void SondaDibujo::Comenzar(uint64_t semilla, unsigned programa, bool con_huellas)
{
    activa = true;
    huellas = con_huellas;
    dibujos = 0;
    huella = semilla;
    utilizable = true;
    if (!huellas)
        return;
    QOpenGLContext* actual = QOpenGLContext::currentContext();
    // The QPointer becomes null when its context is destroyed, so a new context at the same
    // address is not mistaken for the old one.
    if (actual != contexto) {
        contexto = actual;
        capacidades = CapacidadesContexto(actual);
    }
    utilizable = uniformes.Enumerar(programa);
    // Dibujo needs this uniform to tell the drawing mode; a program without it cannot be judged,
    // so its run is not usable.
    posicion_modo = uniformes.Posicion("textura");
    if (posicion_modo < 0)
        utilizable = false;
}

void SondaDibujo::Dibujo(uint64_t identidad)
{
    // Counted before the early return, so Dibujos() is right in runs without fingerprints too.
    // Once a run is unusable the costly GL reads stop, as its hash will not be relied on.
    ++dibujos;
    if (!huellas || !utilizable)
        return;
    huella = Huella(&identidad, sizeof identidad, huella);
    uniformes.Leer(valores);
    huella = Huella(valores.data(), valores.size() * sizeof(uint32_t), huella);
    huella = HuellaEstadoGL(huella, capacidades);
    // The volume modes sample textures whose contents the fingerprint does not hold.
    const size_t modo = size_t(posicion_modo);
    // This compares raw words, which works for an integer uniform; a float 1.0 would be stored as
    // 1065353216. The size test covers a Leer that returned nothing.
    if (modo < valores.size() && (valores[modo] == 1 || valores[modo] == 2))
        utilizable = false;
}

uint64_t SondaDibujo::Terminar(bool* es_utilizable)
{
    activa = false;
    if (es_utilizable)
        *es_utilizable = huellas && utilizable;
    return huella;
}

// The uniforms belong to the program object and glPushAttrib does not cover them, so they are
// saved apart. Objects of this class must be restored in reverse order of creation, because the
// attribute stack pops the latest push.
EstadoGuardado::EstadoGuardado(unsigned programa)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    uniformes.Enumerar(programa);
    uniformes.Leer(valores);
}

void EstadoGuardado::Reponer()
{
    // A second pop would take an entry pushed by someone else or underflow the stack, and the
    // destructor calls this again after an explicit Reponer.
    if (repuesto)
        return;
    repuesto = true;
    glPopAttrib();
    uniformes.Escribir(valores);
}

// Restores on any way out of the scope, so the context and the program must still be current then.
EstadoGuardado::~EstadoGuardado()
{
    Reponer();
}

// Defined here, where QOpenGLFramebufferObject is complete; the header only declares it and the
// unique_ptr needs the full type to delete it.
CapaGuardada::CapaGuardada() = default;
CapaGuardada::~CapaGuardada() = default;

bool CapaGuardada::Vigente(uint64_t h, const QSize& t) const
{
    return valida && !fallida && fbo && huella == h && tamano == t;
}

// Copies `tamano` pixels from corner to corner, so Guardar must set `tamano` first. Bindings and
// scissor are put back whether or not the copy worked.
bool CapaGuardada::Copiar(unsigned origen, unsigned destino)
{
    QOpenGLExtraFunctions* f = Funciones();
    if (!f)
        return false;
    // What is pending was raised by earlier draws: logged, so that the copy's own is told apart.
    ErroresGLPendientes("capa de objetos, antes de copiar");
    GLint lectura = 0, dibujo = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lectura);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &dibujo);
    const bool tijera = glIsEnabled(GL_SCISSOR_TEST);
    // The scissor test also clips blits; left on, only part of the picture would be copied.
    if (tijera)
        glDisable(GL_SCISSOR_TEST);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, origen);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destino);
    const int w = tamano.width(), h = tamano.height();
    // GL accepts only GL_NEAREST when depth or stencil is copied.
    f->glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                         GL_NEAREST);
    const bool bien = !ErroresGLPendientes("capa de objetos, copia");
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(lectura));
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(dibujo));
    if (tijera)
        glEnable(GL_SCISSOR_TEST);
    return bien;
}

void CapaGuardada::Guardar(unsigned origen, const QSize& t, uint64_t h)
{
    // Cleared first, so that every early exit leaves no picture that Vigente could accept.
    valida = false;
    QOpenGLExtraFunctions* f = Funciones();
    // Nothing resets `fallida`, not even Liberar: after one refusal this object makes no further
    // attempts.
    if (fallida || t.isEmpty() || !f)
        return;
    if (!fbo || fbo->size() != t) {
        // Making a framebuffer may bind it: the frame's bindings are put back.
        GLint lectura = 0, dibujo = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lectura);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &dibujo);
        // The old framebuffer goes before the new one is made, so the two do not take up memory
        // together.
        fbo.reset();
        fbo = std::make_unique<QOpenGLFramebufferObject>(t, QOpenGLFramebufferObject::CombinedDepthStencil,
                                                         GL_TEXTURE_2D, GL_RGBA8);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(lectura));
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(dibujo));
        if (!fbo->isValid()) {
            fbo.reset();
            fallida = true;
            return;
        }
    }
    tamano = t;
    if (!Copiar(origen, fbo->handle())) {
        fallida = true;
        return;
    }
    // The hash and `valida` are set only after a successful copy, so a key never stands for a
    // half-filled picture.
    huella = h;
    valida = true;
}

// On false the caller still has to draw the objects itself; a refused copy also drops the picture
// for later frames.
bool CapaGuardada::Reponer(unsigned destino)
{
    if (!valida || fallida || !fbo)
        return false;
    if (!Copiar(fbo->handle(), destino)) {
        fallida = true;
        valida = false;
        return false;
    }
    return true;
}

void CapaGuardada::Liberar()
{
    fbo.reset();
    valida = false;
}
