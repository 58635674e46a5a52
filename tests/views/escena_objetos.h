#pragma once
// The synthetic project shown with implants (abutments, sleeves of both jaws), pins with their
// sleeves and both nerves in every view, for the tests of the views' kept geometry.
#include <map>
#include <vector>

#include "escena_vistas.h"
#include "views/glwidget.h"

struct EscenaObjetos : EscenaVistas
{
    EscenaObjetos()
    {
        if (!cargado || !Mostrar())
            return;
        GLWidget* p = w->glWidgetPrincipal;
        // The model tables at the objects' scale, the volumes kept.
        std::vector<std::pair<int, int>> volumenes;
        for (GLWidget* v : w->vistas)
            volumenes.emplace_back(v->transparencia_paciente, v->transparencia_modelo);
        const bool protesis = p->ver_protesis;
        SoloObjetos(0.04f);
        for (size_t i = 0; i < volumenes.size(); ++i) {
            w->vistas[int(i)]->transparencia_paciente = volumenes[i].first;
            w->vistas[int(i)]->transparencia_modelo = volumenes[i].second;
        }
        p->ver_protesis = protesis;
        const float ejes[3][3] = {{0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.95f}, {0.0f, 0.3f, 0.95f}};
        const float xs[3] = {proyecto.x_seccion, proyecto.x_seccion + 0.25f, proyecto.x_seccion - 0.3f};
        for (int i = 0; i < 3; ++i) {
            const float pos[3] = {xs[i], proyecto.y_arco, 0.05f};
            ColocarImplante(i, 6, pos, ejes[i], i == 2 ? 'I' : 'S');
            w->implantes[i].tiene_pilar = 1;
            w->implantes[i].pilar_visible = 1;
            w->implantes[i].pilar = i;
            w->implantes[i].buje = i;
        }
        w->ver_accesorios = true;
        for (int i = 0; i < 2; ++i) {
            RegistroClip& r = w->clips[i];
            r = RegistroClip();
            r.posicion[0] = proyecto.x_seccion + 0.1f * float(i + 1);
            r.posicion[1] = proyecto.y_arco - 0.1f;
            r.posicion[2] = 0.1f;
            r.eje[2] = 1.0f;
            r.diametro = 2.0f;
            r.longitud = 15.0f;
            r.maxilar = i ? 'I' : 'S';
            p->CargarSTLClip(i, 0);
            w->ctd_clips = i + 1;
        }
        for (GLWidget* v : w->vistas)
            for (int n = 0; n < 2; ++n) {
                for (int k = 0; k < 6; ++k) {
                    v->marcas_nervio[n][k][0] = (n ? 0.1f : -0.7f) + 0.1f * float(k);
                    v->marcas_nervio[n][k][1] = proyecto.y_arco + 0.02f * float(k);
                    v->marcas_nervio[n][k][2] = -0.1f;
                }
                v->ctd_marcas_nervio[n] = 6;
            }
        w->implante_seleccionado = 1;
        w->indice_implante = 1;
        listo = true;
    }

    std::vector<GLWidget*> Planificacion() const
    {
        return {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                w->glWidgetSeccion};
    }

    // The views drawn through the kept buffers or vertex by vertex; the second of two frames
    // (a pass may take a value the frame before sent).
    std::map<int, QImage> Cuadros(bool inmediato, const std::vector<GLWidget*>& vistas)
    {
        std::map<int, QImage> c;
        for (GLWidget* v : vistas) {
            v->trazo_inmediato = inmediato;
            v->grabFramebuffer();
            c[v->tipo_vista] = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            v->trazo_inmediato = false;
        }
        return c;
    }

    // Kept and immediate frames of `vistas` equal; a difference is logged with its view.
    bool MismosPixeles(const std::vector<GLWidget*>& vistas)
    {
        const std::map<int, QImage> guardado = Cuadros(false, vistas);
        const std::map<int, QImage> inmediato = Cuadros(true, vistas);
        bool iguales = true;
        for (const auto& par : guardado)
            if (par.second != inmediato.at(par.first)) {
                qWarning("view %d differs", par.first);
                iguales = false;
            }
        return iguales;
    }

    // The model table emptied and read again, the implants' models in the reverse order.
    void RecargarModelos()
    {
        GLWidget* p = w->glWidgetPrincipal;
        w->VaciarModelosSTL();
        std::fill(w->modelo_buje, w->modelo_buje + 3, -1);
        std::fill(w->modelo_pilar, w->modelo_pilar + 3, -1);
        w->modelo_buje_clip = -1;
        for (int i = w->ctd_implantes - 1; i >= 0; --i) {
            w->implantes[i].modelo_stl = -1;
            p->CargarSTLImplante(i, 6, w->implantes[i].maxilar);
        }
        for (int i = 0; i < w->ctd_clips; ++i) {
            w->clips[i].modelo_stl = -1;
            p->CargarSTLClip(i, 0);
        }
        p->CargarSTLPilares();
        p->CargarSTLBujes();
    }

    bool listo = false;
};

