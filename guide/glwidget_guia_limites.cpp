// The guide of coupling mode 2 on the main view: a shell over the element inside the boundary
// marks (guide/guia_limites.h). This wrapper reads the project's files, reloads the element,
// owns the buffers the rest of the program frees with std::free, and shows the progress and
// the messages; `ocupado` is set and the views do not paint for the whole run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "guide/dialogo_guia.h"
#include "guide/guia_limites.h"
#include "guide/guia_protesis.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

const char* const LOG_IG = "depende_de->Ig = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n";
const char* const LOG_E = "e = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n";
const char* const LOG_E1 = "e1 = (unsigned char *)malloc(ctd_rodajas * ctd_filas * ctd_columnas);\n";

// A std::malloc'd copy of the first n elements; null, with the log line, when it failed.
template <class T>
T* CopiaLibre(const std::vector<T>& v, std::size_t n, const char* linea_log)
{
    n = std::min(n, v.size());
    T* p = static_cast<T*>(std::malloc(std::max<std::size_t>(n, 1) * sizeof(T)));
    if (!p) {
        EscribirLog(linea_log);
        return nullptr;
    }
    if (n)
        std::memcpy(p, v.data(), n * sizeof(T));
    return p;
}

// Guide thickness in voxels: the preference over the voxel size, truncated, within 0..D.
int EspesorEnVoxeles(float espesor_mm, float voxel_mm, int D)
{
    if (!(voxel_mm > 0.0f) || !std::isfinite(espesor_mm))
        return 0;
    const double t = double(espesor_mm) / double(voxel_mm);
    if (!(t > 0.0))
        return 0;
    return t >= D ? D : int(t);
}

}  // namespace

void GLWidget::GenerarVolumenGuiaQuirurgica()
{
    Window* w = depende_de;
    w->ocupado = true;
    bool elemento_recargado = false;
    std::unique_ptr<DialogoProgresoGuia> dialogo;

    // Every end without a guide: nothing of this run or an earlier one is left to draw or save.
    auto terminar_sin_guia = [&](const QString& titulo, const QString& texto) {
        dialogo.reset();
        std::free(w->Ig);
        w->Ig = nullptr;
        std::free(e);
        e = nullptr;
        std::free(e1);
        e1 = nullptr;
        if (elemento_recargado) {
            std::free(w->Im);
            w->Im = nullptr;
            w->usos_Im = 0;
        }
        w->guia_creada = false;
        w->ColocarSuperficieGuia(SuperficieGuia());
        dibujo_habilitado = true;
        if (!titulo.isEmpty())
            w->MostrarMensaje(titulo, texto);
        w->ocupado = false;
    };
    auto terminar = [&](int titulo, int texto) { terminar_sin_guia(w->textos[titulo], w->textos[texto]); };

    w->LeerMarcasGuia();
    if (w->estado_marcas_guia == 0)
        return terminar(233, 439);
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(w->carpeta_proyecto + "protesis.dim", &d) != ResultadoVolumen::ok)
        return terminar_sin_guia(w->textos[53], TextoVolumenIlegible(w->carpeta_proyecto + "protesis", w->textos, 223));

    // A fresh copy of the element: the run changes it.
    dibujo_habilitado = false;
    if (w->usos_Im > 0) {
        std::free(w->Im);
        w->Im = nullptr;
        w->usos_Im = 0;
    }
    elemento_recargado = true;
    AnunciarEtiquetaGuia(332);
    w->LeerVolumenElemento(w->textos[332]);
    if (!w->Im)
        return terminar_sin_guia({}, {});   // the loader has told why
    w->usos_Im += 1;
    const int S = w->ctd_rodajas_m, F = w->ctd_filas_m, C = w->ctd_columnas_m;
    espesor_opacidad = LeerSeparacionGuia(QStringLiteral("GQ_sep.txt"));

    EntradaGuiaLimites en;
    en.im = w->Im;
    en.rodajas = S;
    en.filas = F;
    en.columnas = C;
    en.umbral = umbral;
    en.t = EspesorEnVoxeles(w->espesor_guia, w->tamano_voxel_mm, std::max({S, F, C}));
    en.separacion = espesor_opacidad;
    static_cast<MarcoVoxelMundo&>(en.limites.marco) = MarcoMundo();
    en.limites.marco.escala_mm = w->escala_mm;
    en.limites.arco = w;
    en.limites.semilargo_seccion = w->semilargo_seccion[0];
    en.limites.maxilar_inferior = w->maxilar_inferior;
    FijarContornoGuia(en.limites, w->voxeles_marcas_guia, w->ctd_marcas_guia, C, F, S);
    en.seccion = *static_cast<const DatosLineaSeccion*>(w);
    en.corte_axial = limites[4];
    en.suavizar = w->suavizar_guia;

    // The channels: the coupling transform as the file has it, then the carving with the
    // guide volume's counts.
    bool trt_ilegible = false;
    bool canales_sin_memoria = false;
    std::vector<AsientoFallido> asientos_fallidos;
    std::vector<ChoqueCanales> choques;
    en.perforar = [&](uint8_t* volumen, int rodajas, int filas, int columnas, uint8_t material,
                      std::vector<CanalGuia>* canales) {
        QByteArray texto, aviso;
        if (!w->LeerTextoProyecto("trt.txt", &texto) ||
            !LeerTransformacion(texto, "trt.txt", &transformacion_acople, w->rotacion_volumen, &aviso)) {
            RegistrarAviso(aviso);
            trt_ilegible = true;
            return false;
        }
        w->ctd_rodajas_p = rodajas;
        w->ctd_filas_p = filas;
        w->ctd_columnas_p = columnas;
        if (!PerforarCanalesImplantes(volumen, material)) {
            canales_sin_memoria = voxeles_borde.sin_memoria;
            return false;
        }
        RegistrarAviso(LineaAsientosSueltos(voxeles_borde));
        // Holes that cut into each other, or a sleeve or pin with no seat: no guide.
        choques = voxeles_borde.choques;
        if (!choques.empty())
            return false;
        asientos_fallidos = voxeles_borde.asientos_fallidos;
        if (!asientos_fallidos.empty())
            return false;
        *canales = voxeles_borde.canales;
        return true;
    };
    dialogo = std::make_unique<DialogoProgresoGuia>(w, this, 333);
    ResultadoGuiaLimites r;
    const bool ok = GenerarGuiaDesdeLimites(en, r, dialogo.get());
    if (!r.log.isEmpty())
        EscribirLog(r.log.constData());

    if (!ok) {
        if (trt_ilegible)
            return terminar_sin_guia(w->textos[53], ConRuta(w->textos[45] + QLatin1Char(' '), QStringLiteral("trt.txt")));
        if (canales_sin_memoria) {
            EscribirLog("Guia: sin memoria para tallar los canales");
            return terminar(219, 215);
        }
        if (!choques.empty())
            return terminar_sin_guia(w->textos[233],
                                     TextoChoquesCanales(w->textos[657], choques, w->textos[200], w->textos[201]));
        if (!asientos_fallidos.empty())
            return terminar_sin_guia(w->textos[233], TextoAsientosFallidos(asientos_fallidos, w->textos[200],
                                                                           w->textos[201], w->textos[598],
                                                                           w->textos[599]));
        switch (r.fallo) {
        case FalloGuia::SinRegion: return terminar(214, 217);
        case FalloGuia::Capacidad:
            return terminar_sin_guia(w->textos[219],
                                     w->textos[560].arg(r.triangulos_sin_cabida).arg(CTD_MAX_TRIANGULOS_GUIA));
        case FalloGuia::Memoria:
        case FalloGuia::Preparacion: return terminar(219, 215);   // the log line is written
        default: return terminar(219, 220);
        }
    }

    // The buffers the program keeps, in place of an earlier guide's.
    const std::size_t n = std::size_t(S) * F * C;
    std::free(w->Ig);
    std::free(e);
    std::free(e1);
    w->Ig = CopiaLibre(r.ig, n, LOG_IG);
    e = CopiaLibre(r.e, n, LOG_E);
    e1 = CopiaLibre(r.e1, n, LOG_E1);
    if (!w->Ig || !e || !e1)
        return terminar(219, 215);
    w->ColocarSuperficieGuia(std::move(r.superficie));
    w->ctd_rodajas_p = S;
    w->ctd_filas_p = F;
    w->ctd_columnas_p = C;
    std::copy(r.caja_guia, r.caja_guia + 6, caja_guia);
    w->guia_creada = true;
    w->GuiaAlDia();
    w->guia_desde_limites = true;

    dialogo.reset();
    dibujo_habilitado = true;
    if (!r.chequeo.Valida())
        w->MostrarMensaje(w->textos[219], TextoAvisoMallaAbierta(w->idioma, r.chequeo));
    const std::vector<CanalGuia>& canales = voxeles_borde.canales;
    if (r.chequeo.cascaras_fuera > 1)
        w->MostrarMensaje(w->textos[219], TextoRegionesGuia(w->textos[543], r.chequeo.cascaras, true, canales,
                                                            w->textos[200], w->textos[201], w->tamano_voxel_mm));
    if (r.chequeo.cascaras_dentro > 0)
        w->MostrarMensaje(w->textos[219], TextoRegionesGuia(w->textos[636], r.chequeo.cascaras, false, canales,
                                                            w->textos[200], w->textos[201], w->tamano_voxel_mm));
    int dentro = 0;
    double hondo = 0;
    QByteArray linea;
    if (ParedCanalFueraDeSitio(r.canal_hondos, w->tamano_voxel_mm, &dentro, &hondo, &linea)) {
        EscribirLog(linea.constData());
        w->MostrarMensaje(w->textos[219], w->textos[597].arg(dentro).arg(hondo, 0, 'f', 2));
    }
    if (!voxeles_borde.ciegos.empty())
        w->MostrarMensaje(w->textos[219], TextoCanalesCiegos(w->textos[658], voxeles_borde.ciegos, w->textos[200],
                                                             w->textos[201]));
    w->ocupado = false;
}
