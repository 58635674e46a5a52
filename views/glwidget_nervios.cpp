// Nerves: the tube (main and tangential views), the panoramic band, the crossings on the
// cross-section and the guide masks there.
#include <QLabel>
#include <QtGui/qopengl.h>

#include "shell/window.h"
#include "tools/geometria.h"
#include "views/buffers_trazo.h"
#include "views/etiqueta_vista.h"
#include "views/glwidget.h"
#include "views/marco_dibujo.h"
#include "views/nervio_vista.h"
#include "views/primitivas.h"
#include "views/trazo.h"

namespace {

// The main view's tube: the joint loop at each inner mark and the rings of every segment,
// about the scene centre c.
void TuboNervio(SumideroVertices& s, const float (*marcas)[3], int k, const EstiloNervio& estilo,
                const std::vector<AnilloNervio>& anillos, const float c[3])
{
    for (int i = 0; i + 1 < k; ++i) {
        const std::vector<PuntoColor> junta = JuntaNervio(marcas, k, i, estilo);
        if (!junta.empty()) {
            s.Comenzar(GL_LINE_LOOP);
            for (const PuntoColor& p : junta) {
                s.Color(p.color[0], p.color[1], p.color[2], p.color[3]);
                s.Vertice(p.punto[0] - c[0], p.punto[1] - c[1], p.punto[2] - c[2]);
            }
            s.Terminar();
        }
        for (int r = i * ANILLOS_TRAMO_NERVIO; r < (i + 1) * ANILLOS_TRAMO_NERVIO; ++r) {
            const AnilloNervio& a = anillos[r];
            s.Comenzar(GL_LINE_LOOP);
            s.Color(a.color[0], a.color[1], a.color[2], a.color[3]);
            for (const auto& v : a.desplazamientos)
                s.Vertice(a.centro[0] + v[0] - c[0], a.centro[1] + v[1] - c[1], a.centro[2] + v[2] - c[2]);
            s.Terminar();
        }
    }
}

} // namespace

void GLWidget::DibujarNervio(int nervio)
{
    if (nervio < 0 || nervio > 1 ||
        (tipo_vista != VISTA_PRINCIPAL && tipo_vista != VISTA_PANORAMICA && tipo_vista != VISTA_TANGENCIAL))
        return;
    Window* w = depende_de;
    // The tangential view reads the marks where the nerve tool keeps them.
    const GLWidget* fuente = tipo_vista == VISTA_TANGENCIAL && w->glWidgetSeccion ? w->glWidgetSeccion : this;
    const float(*marcas)[3] = fuente->marcas_nervio[nervio];
    const int k = qBound(0, fuente->ctd_marcas_nervio[nervio], CTD_MARCAS_NERVIO);
    if (k < 2)
        return;
    EstiloNervio estilo;
    estilo.nervio = nervio;
    estilo.transparencia = transparencia_nervios;
    estilo.marca_insertada = w->marca_nervio_insertada;
    std::copy(&w->tramo_nervio_insertado[0][0], &w->tramo_nervio_insertado[0][0] + 6, &estilo.tramo_insertado[0][0]);
    // What the picture is drawn from: the marks, the style, and the scene centre (main view)
    // or the arch and the box (panoramic view). The tangential view draws the tube as it lies,
    // through the slab's matrix the caller set.
    auto dibujar = [&](SumideroVertices& s) {
        const std::vector<AnilloNervio> anillos = AnillosNervio(marcas, k, estilo);
        if (tipo_vista != VISTA_PANORAMICA) {
            const float origen[3] = {0.0f, 0.0f, 0.0f};
            TuboNervio(s, marcas, k, estilo, anillos, tipo_vista == VISTA_PRINCIPAL ? centro_escena : origen);
            return;
        }
        // Panoramic view: a band at each ring's arc position; rings that project onto no arch
        // segment are left out, and so is everything without an arch.
        const double largo = LargoArco(*w);
        if (!(largo > 0.0))
            return;
        const ProyectorArco proyectar = [this](float x, float y, float pie[2]) {
            return ProyectarSobreCurva(x, y, pie);
        };
        for (const AnilloNervio& a : anillos) {
            double posicion = 0.0;
            if (!PosicionEnArco(*w, a.centro[0], a.centro[1], &posicion, proyectar))
                continue;
            s.Comenzar(GL_LINE_LOOP);
            s.Color(a.color[0], a.color[1], a.color[2], a.color[3]);
            for (const auto& v : a.desplazamientos) {
                float p[3];
                VerticeBandaPanoramica(posicion, largo, caja_volumen, a.centro[2], v[2], p);
                s.Vertice(p[0], p[1], p[2]);
            }
            s.Terminar();
        }
    };
    if (sumidero || trazo_inmediato) {
        dibujar(Trazo());
        return;
    }
    TrazoGuardado& t = nervios_guardados[nervio];
    {
        // The check and any rebuild, timed.
        const CronometroGeometria cronometro(ms_geometria);
        uint64_t h = HUELLA_INICIAL;
        h = Huella(&tipo_vista, sizeof tipo_vista, h);
        h = Huella(marcas, sizeof(float) * 3 * size_t(k), h);
        h = Huella(&k, sizeof k, h);
        h = Huella(&estilo.nervio, sizeof estilo.nervio, h);
        h = Huella(&estilo.transparencia, sizeof estilo.transparencia, h);
        h = Huella(&estilo.marca_insertada, sizeof estilo.marca_insertada, h);
        h = Huella(estilo.tramo_insertado, sizeof estilo.tramo_insertado, h);
        if (tipo_vista == VISTA_PRINCIPAL) {
            h = Huella(centro_escena, sizeof centro_escena, h);
        } else if (tipo_vista == VISTA_PANORAMICA) {
            const int puntos = qBound(0, w->ctd_ptos, CTD_SLOTS_POLIGONAL);
            h = Huella(&puntos, sizeof puntos, h);
            h = Huella(w->poligonal, sizeof(float) * 2 * size_t(puntos), h);
            h = Huella(caja_volumen, sizeof caja_volumen, h);
        }
        if (!t.valido || t.huella != h) {
            GrabacionTrazo g;
            dibujar(g);
            SubirTrazo(t, g);
            t.huella = h;
        }
    }
    DibujarTrazoGuardado(t);
}

void GLWidget::DibujarCrucesNervio(int nervio)
{
    Window* w = depende_de;
    QLabel* etiqueta = EtiquetaVista(&w->etiqueta_cruce, this);
    const int k = nervio < 0 || nervio > 1 ? 0 : qBound(0, ctd_marcas_nervio[nervio], CTD_MARCAS_NERVIO);
    SeccionCruces seccion;
    if (k == 0 || !LeerSeccionCruces(*w, *w, &seccion)) {
        etiqueta->hide();
        return;
    }
    const float I = intensidad_overlay;
    SumideroVertices& s = Trazo();
    if (nervio == 0)
        s.Color(I, 0.0f, 0.0f, I);
    else
        s.Color(0.0f, 0.0f, I, I);

    // The label shows the last mark lying on the section, or hides when none does.
    int marca_mostrada = -1;
    float h_mostrada = 0.0f, z_mostrada = 0.0f;
    bool alguna_fuera = false;
    for (int i = 0; i < k; ++i) {
        const float* p = marcas_nervio[nervio][i];
        if (!MarcaEnSeccion(seccion, p)) {
            alguna_fuera = true;
            continue;
        }
        const float h = AbscisaSeccion(seccion, p);
        s.AnchoLinea(2.5f);
        DibujarArco(s, "XY", h, p[2], 0.1f, 0.02f, 0.0f, 360.0f);
        s.AnchoLinea(1.0f);
        marca_mostrada = i;
        h_mostrada = h;
        z_mostrada = p[2];
    }
    // Where the nerve passes between marks: the section cuts its polyline (the crossings are
    // the same for every mark off the section, so they are drawn once).
    if (alguna_fuera) {
        float cruces[2][3];
        int ctd = 0;
        InterseccionSeccionNervio(cruces, &ctd);
        for (const auto& c : cruces) {
            if (c[0] == SIN_VALOR)
                continue;
            DibujarArco(s, "XY", AbscisaSeccion(seccion, c), c[2], 0.1f, 0.02f, 0.0f, 360.0f);
        }
    }

    if (marca_mostrada < 0) {
        etiqueta->hide();
        return;
    }
    float ancho = 0.0f, alto = 0.0f;
    TamanoVista(&ancho, &alto);
    int x = 0, y = 0;
    PixelEtiquetaCruce(marca_mostrada, h_mostrada, z_mostrada, ancho, alto, escala, centro_pan, &x, &y);
    const QString texto = QString::number(marca_mostrada);
    if (etiqueta->text() != texto)
        etiqueta->setText(texto);
    etiqueta->move(x, y);
    etiqueta->show();
}

void GLWidget::DibujarMascaraEnSeccion(unsigned char* mascara, int tipo)
{
    if (!mascara)
        return;
    Window* w = depende_de;
    EntradaMascaraSeccion e;
    e.volumen = mascara;
    e.columnas = w->ctd_columnas_p;
    e.filas = w->ctd_filas_p;
    e.rodajas = w->ctd_rodajas_p;
    e.punto_seccion[0] = w->punto_seccion[0];
    e.punto_seccion[1] = w->punto_seccion[1];
    float pendiente = 0.0f;
    ObtenerPendienteTramo(w->segmento_seccion[0], &pendiente, &e.pendiente_normal);
    e.semilargo = w->semilargo_seccion[0];
    e.zmin = caja_volumen[2];
    e.zmax = caja_volumen[5];
    e.marco = MarcoMundo();
    const std::vector<std::array<float, 2>> puntos = PuntosMascaraSeccion(e);
    if (puntos.empty())
        return;
    const float I = intensidad_overlay;
    SumideroVertices& s = Trazo();
    s.Comenzar(GL_POINTS);
    if (tipo == 1)
        s.Color(I, 0.0f, 0.0f, I);
    else
        s.Color(0.0f, 0.0f, I, I);
    for (const auto& p : puntos)
        s.Vertice(p[0], p[1], 0.1f);
    s.Terminar();
}
