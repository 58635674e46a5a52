// Frame time of the main view on the jaw phantom with a full plan in it (19 implants with
// their abutments and sleeves, 7 pins with sleeves, two nerves of 19 marks), beside the same
// view with no objects, in the same run. Each frame is an update painted by the event loop and
// finished (glFinish).
#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <cmath>
#include <cstdio>

#include "cuadros_prueba.h"
#include "fantoma_mandibula.h"
#include "plan_prueba.h"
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
    w->LeerTablaImplantes();
    w->LeerTablaClips();
    v->paso_cortes = paso_cortes_fino;
    if (v->transparencia_paciente < 10)
        v->transparencia_paciente = 10;

    Planificar(w, v);
    int vertices = 0;
    for (int i = 0; i < w->ctd_stls; ++i)
        vertices += w->stl[i].ctd_vertices;
    const double cargado = TiempoCuadro(v, 40);

    // The objects alone (patient and complement volumes hidden), and what they cover.
    const int volumen = v->transparencia_paciente, modelo = v->transparencia_modelo;
    v->transparencia_paciente = 9;
    v->transparencia_modelo = 10;
    const double solo_objetos = TiempoCuadro(v, 40);
    const int pixeles_objetos = PixelesDibujados(v);

    const int implantes = w->ctd_implantes, clips = w->ctd_clips;
    w->ctd_implantes = 0;
    w->ctd_clips = 0;
    v->ctd_marcas_nervio[0] = v->ctd_marcas_nervio[1] = 0;
    const double nada = TiempoCuadro(v, 40);
    const int pixeles_nada = PixelesDibujados(v);
    v->transparencia_paciente = volumen;
    v->transparencia_modelo = modelo;
    const double vacio = TiempoCuadro(v, 40);

    std::printf("main view %dx%d, volume %dx%dx%d: %d implants, %d pins, %d model vertices in the table\n", v->width(),
                v->height(), e.proyecto.volumen.columnas, e.proyecto.volumen.filas, e.proyecto.volumen.rodajas,
                implantes, clips, vertices);
    std::printf("volume hidden: %.1f ms with the objects (%d lit pixels), %.1f ms without (%d lit pixels)\n",
                solo_objetos, pixeles_objetos, nada, pixeles_nada);
    std::printf("BENCH main view frame with 19 implants, 7 pins and 2 nerves (45M voxels, fine step): %.1f ms; "
                "same view without objects: %.1f ms; ratio %.2f\n",
                cargado, vacio, vacio > 0.0 ? cargado / vacio : 0.0);
    std::fflush(stdout);
    RetenerControladorGL();
    return cargado > 0.0 && vacio > 0.0 && pixeles_objetos > pixeles_nada ? 0 : 1;
}
