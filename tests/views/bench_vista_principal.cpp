// What a user meets in the views of a project just created from a 45,000,000-voxel jaw
// phantom (no complement): the main view's patient frame at rest (fine slab spacing) and
// while dragging (coarse spacing), each beside a bare slab pass of the same frame in the same
// run (the same quads, texture and blending through a one-fetch shader); a truly empty frame;
// a drag of 60 moves from the first move to the last frame; a click in the axial view that
// moves the cross-section, to the end of the last view's frame, beside the same frames with
// nothing to rebuild, and the time the views spent building their geometry for those frames;
// and a full plan (19 implants, 7 pins, two nerves) against the patient frame, drawn anew each
// frame (as after a turn of the view or a change to the plan, what a user waits for: the aim)
// and with its picture kept between frames. Each frame is an update painted by the event loop
// and finished (glFinish).
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QTest>
#include <cstdio>
#include <vector>

#include "cuadros_prueba.h"
#include "escena_vistas.h"
#include "fantoma_mandibula.h"
#include "plan_prueba.h"
#include "views/glwidget.h"

namespace {

// A project as creation leaves it: the patient volume alone, no complement.
struct EspacioCreado : EspacioProyecto
{
    EspacioCreado() : EspacioProyecto(VolumenMandibula())
    {
        for (const char* nombre : {"protesis.sf", "protesis.dim"})
            QFile::remove(proyecto.carpeta + QLatin1String(nombre));
        cargado = proyecto.valido && w->ActualizarEstadoProyecto();
    }
    bool cargado = false;
};

// Mean milliseconds of the view's frame with its volume shader swapped for one that fetches
// the texel and nothing else (the drawing contract's uniforms go nowhere meanwhile).
double TiempoPasadaDesnuda(GLWidget* v, int cuadros)
{
    v->makeCurrent();
    QOpenGLShaderProgram programa;
    programa.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                     "#version 120\nuniform mat4 matrix;\nattribute vec4 vertex;\n"
                                     "attribute vec3 texCoord;\nvarying vec3 texc;\n"
                                     "void main() { gl_Position = matrix * vertex; texc = texCoord; }\n");
    programa.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                     "#version 120\nuniform sampler3D texture;\nvarying vec3 texc;\n"
                                     "void main() { gl_FragColor = texture3D(texture, texc); }\n");
    programa.bindAttributeLocation("vertex", 0);
    programa.bindAttributeLocation("texCoord", 1);
    if (!programa.link())
        return -1.0;
    programa.bind();
    programa.setUniformValue("texture", 0);
    v->doneCurrent();
    QOpenGLShaderProgram* propio = v->programa_shader;
    int* locs[] = {&v->loc_brillo, &v->loc_transparencia, &v->loc_transparencia_protesis, &v->loc_textura,
                   &v->loc_tg_contraste, &v->loc_desde_ventana, &v->loc_hasta_ventana, &v->loc_gama,
                   &v->loc_cte_gama, &v->loc_ver_semi_texturas};
    std::vector<int> guardados;
    for (int* l : locs) {
        guardados.push_back(*l);
        *l = -1;
    }
    const float separacion = v->loc_pos_separacion;
    v->loc_pos_separacion = -1.0f;
    v->programa_shader = &programa;
    const double ms = TiempoCuadro(v, cuadros);
    v->programa_shader = propio;
    v->loc_pos_separacion = separacion;
    for (size_t i = 0; i < guardados.size(); ++i)
        *locs[i] = guardados[i];
    v->makeCurrent();
    programa.removeAllShaders();
    v->doneCurrent();
    return ms;
}

void Finalizar(GLWidget* v)
{
    v->makeCurrent();
    v->context()->functions()->glFinish();
    v->doneCurrent();
}

void EnviarRaton(QWidget* v, QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones)
{
    QMouseEvent e(tipo, p, v->mapToGlobal(p), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

// Paints what is pending, then finishes every view.
void Asentar(const std::vector<GLWidget*>& vistas, const std::vector<ContadorPintadas*>& contadores)
{
    Asentar(contadores);
    for (GLWidget* v : vistas)
        Finalizar(v);
}

void Linea(const char* tema, double valor, const char* unidad, const char* referencia, double valor_ref,
           const char* unidad_ref, double razon)
{
    // Small values keep two decimals.
    if (valor < 10.0)
        std::printf("BENCH %s: %.2f %s; %s: %.1f %s; ratio %.2f\n", tema, valor, unidad, referencia, valor_ref,
                    unidad_ref, razon);
    else
        std::printf("BENCH %s: %.1f %s; %s: %.1f %s; ratio %.2f\n", tema, valor, unidad, referencia, valor_ref,
                    unidad_ref, razon);
}

// Drops the view's kept picture of its objects before each of its frames: they are drawn anew,
// as after a turn of the view or a change of the plan.
struct ObjetosNuevos : QObject
{
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            static_cast<GLWidget*>(o)->capa_objetos.Invalidar();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    PrepararContextosGL(VersionGL());
    QApplication aplicacion(argc, argv);
    EspacioCreado e;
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
    bool bien = true;
    auto comprobar = [&bien](bool c, const char* que) {
        if (!c) {
            std::fprintf(stderr, "check failed: %s\n", que);
            bien = false;
        }
    };
    comprobar(!v->ver_protesis, "a created project shows no complement");
    if (v->transparencia_paciente < 10)
        v->transparencia_paciente = 10;
    const int cuadros = 3, rondas = 5;

    // At rest and while dragging, against the bare slab pass.
    // Full size at both spacings: the drag below draws reduced.
    const int reduccion = v->reduccion_en_movimiento;
    v->reduccion_en_movimiento = 1;
    // On a loaded machine the two alternate in rounds; each figure is the median round.
    double paciente[2] = {}, desnuda[2] = {};
    int planos[2] = {}, pixeles_paciente = 0;
    for (int k = 0; k < 2; ++k) {
        v->paso_cortes = k == 0 ? paso_cortes_fino : paso_cortes_grueso;
        std::vector<double> a, b;
        for (int r = 0; r < rondas; ++r) {
            a.push_back(TiempoCuadro(v, cuadros));
            b.push_back(TiempoPasadaDesnuda(v, cuadros));
            comprobar(a.back() > 0.0 && b.back() > 0.0, "every frame painted");
        }
        paciente[k] = Mediana(a);
        desnuda[k] = Mediana(b);
        planos[k] = v->ctd_vertices_buffer / 4;
        if (k == 0)
            pixeles_paciente = PixelesDibujados(v);
    }
    v->paso_cortes = paso_cortes_fino;
    v->reduccion_en_movimiento = reduccion;

    // Nothing to draw: no volume, no section planes.
    const int volumen = v->transparencia_paciente;
    v->transparencia_paciente = 9;
    const bool seccion = w->seccion_definida;
    w->seccion_definida = false;
    const double vacio = TiempoCuadro(v, 10);
    const int pixeles_vacio = PixelesDibujados(v);
    w->seccion_definida = seccion;
    v->transparencia_paciente = volumen;
    comprobar(pixeles_vacio == 0, "the empty frame is empty");
    comprobar(pixeles_paciente > 1000, "the patient frame shows the patient");

    std::printf("main view %dx%d, volume %dx%dx%d, steps %g / %g: %d / %d planes, %d lit pixels (empty frame %d, "
                "%.1f ms)\n",
                v->width(), v->height(), e.proyecto.volumen.columnas, e.proyecto.volumen.filas,
                e.proyecto.volumen.rodajas, double(paso_cortes_fino), double(paso_cortes_grueso), planos[0],
                planos[1], pixeles_paciente, pixeles_vacio, vacio);

    // A drag of 60 moves on the main view: a trackball turn, each move painted as it comes.
    ContadorPintadas cuenta_principal;
    const QPoint centro(v->width() / 2, v->height() / 2);
    EnviarRaton(v, QEvent::MouseButtonPress, centro, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    Finalizar(v);
    v->installEventFilter(&cuenta_principal);
    const auto t_arrastre = std::chrono::steady_clock::now();
    for (int i = 1; i <= 60; ++i) {
        EnviarRaton(v, QEvent::MouseMove, centro + QPoint(2 * i, i), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (i == 60)
            Finalizar(v);
    }
    const double arrastre = MilisegundosDesde(t_arrastre);
    v->removeEventFilter(&cuenta_principal);
    const int cuadros_arrastre = cuenta_principal.n;
    EnviarRaton(v, QEvent::MouseButtonRelease, centro + QPoint(120, 60), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    Finalizar(v);
    comprobar(cuadros_arrastre > 0, "the drag painted");
    comprobar(v->paso_cortes == paso_cortes_fino, "the release puts back the fine spacing");

    // Clicks in the axial view that move the cross-section along the arch, and the same frames
    // with nothing changed.
    GLWidget* axial = w->glWidgetAxial;
    std::vector<GLWidget*> vistas = {v, w->glWidgetPanoramica, axial, w->glWidgetTangencial, w->glWidgetSeccion};
    std::vector<ContadorPintadas> contadores(vistas.size());
    std::vector<ContadorPintadas*> punteros;
    for (size_t i = 0; i < vistas.size(); ++i) {
        vistas[i]->installEventFilter(&contadores[i]);
        punteros.push_back(&contadores[i]);
    }
    Asentar(vistas, punteros);
    std::vector<double> clics, referencias, geometrias;
    std::vector<int> pintadas_clic(vistas.size(), 0);
    const float xs[2] = {-0.3f, 0.3f};
    auto geometria = [&vistas]() {
        double ms = 0.0;
        for (const GLWidget* v : vistas)
            ms += v->ms_geometria;
        return ms;
    };
    auto cuenta = [&contadores]() {
        std::vector<int> n;
        for (const ContadorPintadas& c : contadores)
            n.push_back(c.n);
        return n;
    };
    for (int r = 0; r < 6; ++r) {
        const float antes = w->punto_seccion[0];
        const QPoint p = PixelDeVista(axial, xs[r % 2], e.proyecto.y_arco).toPoint();
        const std::vector<int> n0 = cuenta();
        const double g0 = geometria();
        const auto t0 = std::chrono::steady_clock::now();
        EnviarRaton(axial, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        EnviarRaton(axial, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        Asentar(vistas, punteros);
        clics.push_back(MilisegundosDesde(t0));
        geometrias.push_back(geometria() - g0);
        comprobar(w->punto_seccion[0] != antes, "the click moved the cross-section");
        const std::vector<int> n1 = cuenta();
        // The same views again, nothing changed.
        const auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < vistas.size(); ++i)
            if (n1[i] > n0[i])
                vistas[i]->update();
        Asentar(vistas, punteros);
        referencias.push_back(MilisegundosDesde(t1));
        for (size_t i = 0; i < vistas.size(); ++i)
            pintadas_clic[i] += n1[i] - n0[i];
    }
    for (size_t i = 0; i < vistas.size(); ++i)
        vistas[i]->removeEventFilter(&contadores[i]);
    std::printf("frames per click (main, panoramic, axial, tangential, cross-section):");
    for (int n : pintadas_clic)
        std::printf(" %.1f", n / 6.0);
    std::printf("\n");

    // The full plan against the patient frame: its cost is the frame with the plan less the
    // frame without, both with the volume hidden; the patient frame (no plan) is taken in the
    // same rounds, so that the three share the machine's load.
    w->LeerTablaImplantes();
    w->LeerTablaClips();
    Planificar(w, v);
    const int implantes = w->ctd_implantes, clips = w->ctd_clips;
    v->transparencia_paciente = 9;
    std::vector<double> con, con_nuevos, sin, solo_paciente;
    ObjetosNuevos nuevos;
    for (int r = 0; r < rondas; ++r) {
        w->ctd_implantes = implantes;
        w->ctd_clips = clips;
        v->ctd_marcas_nervio[0] = v->ctd_marcas_nervio[1] = 19;
        con.push_back(TiempoCuadro(v, 10));
        v->installEventFilter(&nuevos);
        con_nuevos.push_back(TiempoCuadro(v, 10));
        v->removeEventFilter(&nuevos);
        w->ctd_implantes = 0;
        w->ctd_clips = 0;
        v->ctd_marcas_nervio[0] = v->ctd_marcas_nervio[1] = 0;
        sin.push_back(TiempoCuadro(v, 10));
        v->transparencia_paciente = volumen;
        solo_paciente.push_back(TiempoCuadro(v, cuadros));
        v->transparencia_paciente = 9;
    }
    v->transparencia_paciente = volumen;
    const double con_plan = Mediana(con), sin_objetos = Mediana(sin), paciente_plan = Mediana(solo_paciente);
    const double plan_nuevo = Mediana(con_nuevos);
    comprobar(implantes == 19 && con_plan > 0.0 && plan_nuevo > 0.0 && sin_objetos > 0.0, "the plan frames painted");
    comprobar(v->capas_repuestas > 0, "the plan's picture was kept between frames");
    std::printf("volume hidden: %.1f ms with the plan, %.1f ms with the plan drawn anew, %.1f ms without\n", con_plan,
                plan_nuevo, sin_objetos);

    std::printf("load: ");
    std::fflush(stdout);
    QFile carga(QStringLiteral("/proc/loadavg"));
    if (carga.open(QIODevice::ReadOnly))
        std::printf("%s", carga.readAll().constData());
    const char* pasos[2] = {"fine", "coarse"};
    for (int k = 0; k < 2; ++k) {
        char tema[128];
        std::snprintf(tema, sizeof tema, "main view patient frame (653x548, 45M voxels, %s step)", pasos[k]);
        Linea(tema, paciente[k], "ms", "bare slab pass", desnuda[k], "ms", desnuda[k] > 0.0 ? paciente[k] / desnuda[k] : 0.0);
    }
    const double fps = arrastre > 0.0 ? 1000.0 * cuadros_arrastre / arrastre : 0.0;
    std::printf("drag frames drawn %d times smaller each way\n", reduccion);
    Linea("main view drag of 60 moves (aim 20 fps)", fps, "fps", "frames", double(cuadros_arrastre), "in 60 moves",
          cuadros_arrastre / 60.0);
    const double clic = Mediana(clics), referencia = Mediana(referencias);
    Linea("click moving the cross-section to the last view drawn", clic, "ms", "same frames with nothing to rebuild",
          referencia, "ms", referencia > 0.0 ? clic / referencia : 0.0);
    const double geometria_clic = Mediana(geometrias);
    Linea("geometry rebuilt for a click's frames (aim 10 %)", geometria_clic, "ms",
          "click to the last view drawn", clic, "ms", clic > 0.0 ? geometria_clic / clic : 0.0);
    Linea("19 implants, 7 pins and 2 nerves drawn anew (view turned or plan changed; aim 10 %)",
          plan_nuevo - sin_objetos, "ms", "patient frame (fine step)", paciente_plan, "ms",
          paciente_plan > 0.0 ? (plan_nuevo - sin_objetos) / paciente_plan : 0.0);
    Linea("the same plan copied from its kept picture (nothing it draws changed)", con_plan - sin_objetos, "ms",
          "patient frame (fine step)", paciente_plan, "ms",
          paciente_plan > 0.0 ? (con_plan - sin_objetos) / paciente_plan : 0.0);
    std::fflush(stdout);
    RetenerControladorGL();
    return bien ? 0 : 1;
}
