// Frame time of the main view at its 1366 x 768 size (653 x 548) on a 45,000,000-voxel jaw
// phantom at the fine slab spacing, beside the same view with nothing to draw (the patient
// volume pass skipped at transparency 9). Each frame is an update painted by the event loop,
// composed on the screen, and finished (glFinish).
#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <cstdio>

#include "cuadros_prueba.h"
#include "fantoma_mandibula.h"
#include "views/glwidget.h"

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
    if (!QTest::qWaitForWindowExposed(v->window())) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    v->paso_cortes = paso_cortes_fino;
    const int volumen = v->transparencia_paciente > 9 ? v->transparencia_paciente : 10;
    v->transparencia_paciente = volumen;

    const double lleno = TiempoCuadro(v, 50);
    const int planos = v->ctd_vertices_buffer / 4;
    const int pixeles_lleno = PixelesDibujados(v);
    v->transparencia_paciente = 9;
    const double vacio = TiempoCuadro(v, 50);
    const int pixeles_vacio = PixelesDibujados(v);
    v->transparencia_paciente = volumen;

    std::printf("main view %dx%d, volume %dx%dx%d, step %g: %d planes, %d lit pixels (empty frame %d)\n",
                v->width(), v->height(), e.proyecto.volumen.columnas, e.proyecto.volumen.filas,
                e.proyecto.volumen.rodajas, double(v->paso_cortes), planos, pixeles_lleno, pixeles_vacio);
    std::printf("BENCH main view frame (653x548, 45M voxels, fine step): %.1f ms; empty frame: %.1f ms; ratio %.2f\n",
                lleno, vacio, vacio > 0.0 ? lleno / vacio : 0.0);
    std::printf("BENCH main view fps (aim 20): %.1f fps; empty frame: %.1f fps; ratio %.3f\n", 1000.0 / lleno,
                1000.0 / vacio, vacio / lleno);
    std::fflush(stdout);
    RetenerControladorGL();
    return lleno > 0.0 && vacio > 0.0 && pixeles_lleno > pixeles_vacio ? 0 : 1;
}
