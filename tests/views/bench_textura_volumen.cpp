// The main view's volume load (CargarTexturaVolumen of "sisodo", 45,000,000 voxels): its read
// and fill and its trial and upload timed apart, and the whole load, each beside one bare
// glTexImage3D of the same texels. Every upload goes to a new texture name, as at a project's
// first load. Medians of a few rounds; the ".sf" was just written, so its read comes from the
// page cache.
#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdio>

#include "fantoma_mandibula.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

constexpr int kRondas = 5;

} // namespace

int main(int argc, char** argv)
{
    PrepararContextosGL(VersionGL());
    QApplication aplicacion(argc, argv);
    EspacioMandibula e;
    if (!e.cargado) {
        std::fprintf(stderr, "the jaw project did not load\n");
        return 1;
    }
    Window* w = e.w;
    GLWidget* v = w->glWidgetPrincipal;
    const QByteArray base = w->carpeta_proyecto + "sisodo";
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(base + ".dim", &d) != ResultadoVolumen::ok || !v->puntero_tex_image_3d) {
        std::fprintf(stderr, "no volume or no glTexImage3D\n");
        return 1;
    }

    v->makeCurrent();
    QOpenGLFunctions* f = v->context()->functions();
    // A new texture name, as the project's first load finds it: Mesa gives a new texture fresh
    // (zeroed) storage, while a texture redefined at the same size keeps its storage.
    auto nueva = [f](GLuint* textura) {
        if (*textura)
            f->glDeleteTextures(1, textura);
        f->glGenTextures(1, textura);
        f->glFinish();
    };
    std::vector<double> lectura, subida, desnuda, total, reutilizada;
    bool bien = true;
    for (int ronda = 0; ronda < kRondas && bien; ++ronda) {
        auto t0 = std::chrono::steady_clock::now();
        TexelesVolumen t;
        bien = CargarTexelesVolumen(base + ".sf", d, FormaTextura::completa, LOG_RESERVA_TEXTURA_COMPLETA, &t) ==
               ResultadoVolumen::ok;
        lectura.push_back(MilisegundosDesde(t0));

        v->makeCurrent();
        nueva(&w->textura_paciente);
        auto subir = [&]() {
            const auto t1 = std::chrono::steady_clock::now();
            bien = bien && v->SubirVolumen(w->textura_paciente, t.tamano.ancho, t.tamano.alto, t.tamano.profundidad,
                                           t.texeles.get(), "Error GL en prueba", "Error GL en ejecucion");
            f->glFinish();
            return MilisegundosDesde(t1);
        };
        subida.push_back(subir());
        reutilizada.push_back(subir());

        // The reference: one glTexImage3D of the same texels into a new texture with the same
        // filters (no mipmaps).
        GLuint textura = 0;
        nueva(&textura);
        f->glBindTexture(GL_TEXTURE_3D, textura);
        f->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        f->glFinish();
        t0 = std::chrono::steady_clock::now();
        v->puntero_tex_image_3d(GL_TEXTURE_3D, 0, GL_RGBA, t.tamano.ancho, t.tamano.alto, t.tamano.profundidad, 0,
                                GL_RGBA, GL_UNSIGNED_BYTE, t.texeles.get());
        f->glFinish();
        desnuda.push_back(MilisegundosDesde(t0));
        bien = bien && f->glGetError() == GL_NO_ERROR;
        f->glDeleteTextures(1, &textura);
        t.texeles.reset();

        nueva(&w->textura_paciente);
        t0 = std::chrono::steady_clock::now();
        bien = bien && v->CargarTexturaVolumen();
        v->makeCurrent();
        f->glFinish();
        total.push_back(MilisegundosDesde(t0));
    }
    if (!bien) {
        std::fprintf(stderr, "a load failed\n");
        return 1;
    }

    const double l = Mediana(lectura), s = Mediana(subida), r = Mediana(desnuda), c = Mediana(total),
                 u = Mediana(reutilizada);
    std::printf("volume %dx%dx%d (%lld voxels, %.0f MB of texels), median of %d rounds\n", d.columnas, d.filas,
                d.rodajas, d.Voxeles(), double(d.Voxeles()) * 4.0 / 1e6, kRondas);
    std::printf("BENCH volume texture read and fill (CargarTexelesVolumen): %.1f ms; bare glTexImage3D: %.1f ms; ratio %.2f\n",
                l, r, l / r);
    std::printf("BENCH volume texture trial and upload (SubirVolumen): %.1f ms; bare glTexImage3D: %.1f ms; ratio %.2f\n",
                s, r, s / r);
    std::printf("the same upload again into the same texture (storage kept): %.1f ms\n", u);
    std::printf("BENCH volume texture whole load (CargarTexturaVolumen, aim 2): %.1f ms; bare glTexImage3D: %.1f ms; ratio %.2f\n",
                c, r, c / r);
    std::fflush(stdout);
    RetenerControladorGL();
    return 0;
}
