#pragma once

// The main view's placed objects (nerves, section planes, implants, pins) as a picture kept
// between frames. Their drawing first runs with every draw held back: each draw adds what it
// would draw (its geometry's key) and the GL state it would be drawn with (every uniform of the
// program, the current colour and normal, light and material, the rasterising and per-fragment
// state the context has) to a fingerprint. When the fingerprint and the framebuffer are those
// of the kept picture, its colour, depth and stencil are copied back instead of drawn.
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QOpenGLContext;
class QOpenGLFramebufferObject;

// State read beyond GL 2.1, where the context's version or extensions give it.
struct CapacidadesGL
{
    bool limite_profundidad = false; // GL_DEPTH_CLAMP: 3.2, ARB/NV_depth_clamp
    bool cuadro_srgb = false;        // GL_FRAMEBUFFER_SRGB: 3.0, ARB/EXT_framebuffer_sRGB
    bool enlace_dibujo = false;      // GL_DRAW_FRAMEBUFFER_BINDING: 3.0, framebuffer objects
};
CapacidadesGL CapacidadesContexto(QOpenGLContext* contexto);

// Reads every GL error pending (context current) and logs each kind once per place; true when
// there was any.
bool ErroresGLPendientes(const char* lugar);

// The active uniforms of a program, read and written as they stand (context current).
class UniformesPrograma
{
public:
    // Lists the uniforms of `programa` (kept until another program is asked); false when one
    // has a type this list cannot read back.
    bool Enumerar(unsigned programa);
    // Every value, in list order, as raw 32-bit words.
    void Leer(std::vector<uint32_t>& valores) const;
    void Escribir(const std::vector<uint32_t>& valores) const;
    // Where uniform `nombre`'s first value stands in what Leer gives, or -1.
    int Posicion(const char* nombre) const;

private:
    struct Uniforme {
        std::string nombre;
        int ubicacion = -1;
        unsigned tipo = 0;
        int componentes = 0;
        bool entero = false;
    };
    unsigned programa = 0;
    bool conocidos = false;
    std::vector<Uniforme> lista;
};

// A run of drawing code with its draws held back, and the fingerprint of what they would draw.
class SondaDibujo
{
public:
    // `huellas` false: the draws are only held back (a run for the state it leaves).
    void Comenzar(uint64_t semilla, unsigned programa, bool huellas);
    bool Activa() const { return activa; }
    // A held-back draw of the geometry keyed `identidad`.
    void Dibujo(uint64_t identidad);
    // Ends the run. `*utilizable` false when a draw's picture rests on more than the fingerprint
    // holds: a mode that samples the textures, or uniforms that cannot be read.
    uint64_t Terminar(bool* utilizable);
    int Dibujos() const { return dibujos; }

private:
    bool activa = false, huellas = false, utilizable = false;
    int dibujos = 0;
    uint64_t huella = 0;
    int posicion_modo = -1;
    // Read once per context.
    QPointer<QOpenGLContext> contexto;
    CapacidadesGL capacidades;
    UniformesPrograma uniformes;
    std::vector<uint32_t> valores;
};

// The fingerprint of the GL state a draw is drawn with, beyond its program's uniforms; only
// what the context has is read.
uint64_t HuellaEstadoGL(uint64_t semilla, const CapacidadesGL& capacidades);

// What a cleared framebuffer holds: its binding, its size and the clear values.
uint64_t HuellaCuadroLimpio(unsigned framebuffer, const QSize& tamano);

// The fixed-function state (glPushAttrib) and the uniforms of `programa` as they were, put
// back on Reponer (context current; once).
class EstadoGuardado
{
public:
    explicit EstadoGuardado(unsigned programa);
    void Reponer();
    ~EstadoGuardado();

private:
    UniformesPrograma uniformes;
    std::vector<uint32_t> valores;
    bool repuesto = false;
};

// The kept picture: a framebuffer of the view's size with colour, depth and stencil.
class CapaGuardada
{
public:
    CapaGuardada();
    ~CapaGuardada();
    bool Vigente(uint64_t huella, const QSize& tamano) const;
    // Copies framebuffer `origen` (tamano) into the kept picture under `huella`.
    void Guardar(unsigned origen, const QSize& tamano, uint64_t huella);
    // Copies the kept picture into framebuffer `destino`; false when it could not.
    bool Reponer(unsigned destino);
    void Invalidar() { valida = false; }
    // GL refused a copy: the picture is not kept any more.
    bool Fallida() const { return fallida; }
    // Frees the framebuffer (context current).
    void Liberar();

private:
    bool Copiar(unsigned origen, unsigned destino);
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QSize tamano;
    uint64_t huella = 0;
    bool valida = false, fallida = false;
};
