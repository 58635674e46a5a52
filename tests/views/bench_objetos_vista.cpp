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
#include "views/glwidget.h"

namespace {

// A point of a horseshoe arch in view units, t in -1..1.
void PuntoArco(float t, float z, float p[3])
{
    p[0] = 0.7f * t;
    p[1] = -0.35f + 0.55f * t * t;
    p[2] = z;
}

// The plan: implants and pins along the arch, both nerves along its inside.
void Planificar(Window* w, GLWidget* v)
{
    w->ctd_implantes = 0;
    for (int i = 0; i < 19; ++i) {
        RegistroImplante& r = w->implantes[i];
        r = RegistroImplante();
        PuntoArco(-0.95f + 1.9f * float(i) / 18.0f, 0.1f, r.posicion);
        const float inclinacion = 0.2f * std::sin(float(i));
        r.eje[0] = std::sin(inclinacion);
        r.eje[1] = 0.0f;
        r.eje[2] = std::cos(inclinacion);
        const int fila = i % 20;
        r.fila_catalogo = fila;
        r.diametro = float(std::atof(w->tabla_implantes[fila].diametro));
        r.longitud = float(std::atof(w->tabla_implantes[fila].longitud));
        r.maxilar = 'I';
        r.buje = i % 3;
        r.pilar = i % 3;
        r.angulo_pilar = 30.0f * float(i);
        r.tiene_pilar = 1;
        r.pilar_visible = 1;
        v->CargarSTLImplante(i, fila, 'I');
        w->implante_visible[i] = true;
        w->ctd_implantes = i + 1;
    }
    for (int i = 0; i < 7; ++i) {
        RegistroClip& r = w->clips[i];
        r = RegistroClip();
        PuntoArco(-0.9f + 1.8f * float(i) / 6.0f, 0.25f, r.posicion);
        r.posicion[1] -= 0.12f;
        r.eje[2] = 1.0f;
        r.diametro = 2.0f;
        r.longitud = 15.0f;
        r.maxilar = 'I';
        v->CargarSTLClip(i, 0);
        w->ctd_clips = i + 1;
    }
    for (int n = 0; n < 2; ++n) {
        for (int k = 0; k < 19; ++k) {
            const float t = (n == 0 ? -1.0f : 1.0f) * (0.2f + 0.7f * float(k) / 18.0f);
            PuntoArco(t, -0.15f, v->marcas_nervio[n][k]);
            v->marcas_nervio[n][k][1] += 0.08f;
        }
        v->ctd_marcas_nervio[n] = 19;
    }
    w->ver_accesorios = true;
    w->implante_seleccionado = 1;
    w->indice_implante = 4;
    w->implante_resaltado = 7;
}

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
