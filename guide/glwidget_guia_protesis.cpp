// The guide of coupling mode 1 on the main view: the registered prosthesis volume becomes the
// guide (guide/guia_protesis.h).
//
// CrearGuiaDesdeProtesis owns the run: `ocupado` set and the views' drawing off throughout, the
// progress dialog, `img_p` (loaded from "protesis.sf"/"protesis.dim", freed at the end). Every
// failure ends the same way: no guide (guia_creada and malla_lista clear, no triangles, no
// smoothing table), the buffers freed, the dialog gone, the drawing on, `ocupado` clear. When the
// code volume finds no room the project is then saved without the guide, closed, and the
// program ends with status 1.
#include <cstdlib>
#include <cstring>

#include "guide/chequeo_malla.h"
#include "guide/dialogo_guia.h"
#include "guide/guia_protesis.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "shell/fin_programa.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// The run in progress: its dialog (ConstruirMallaGuia reports to it) and whether the meshing
// found no room for its code volume.
DialogoProgresoGuia* progreso_guia = nullptr;
bool guia_sin_memoria = false;

// "Cannot read file <nombre>" in the interface language, from the entry of "protesis.sf".
QString TextoArchivoIlegible(const Window* w, const char* nombre)
{
    const QString archivo = QString::fromLatin1(nombre);
    QString texto = w->textos[231];
    if (texto.contains(QStringLiteral("protesis.sf")))
        return texto.replace(QStringLiteral("protesis.sf"), archivo);
    return texto + QLatin1Char(' ') + archivo;
}

// The dialog down before a message, so that nothing modal is left under it.
void Avisar(Window* w, const QString& titulo, const QString& texto)
{
    if (progreso_guia)
        progreso_guia->Cerrar();
    w->MostrarMensaje(titulo, texto);
}

// No guide: what a failed build leaves, so that neither the save nor the export takes a stale one.
void QuitarGuia(Window* w, GLWidget* principal)
{
    w->guia_creada = false;
    w->ColocarSuperficieGuia(SuperficieGuia());
}

} // namespace

void GLWidget::CrearGuiaDesdeProtesis()
{
    Window* w = depende_de;
    if (!ver_protesis) {
        w->MostrarMensaje(w->textos[233], w->textos[234]);
        w->guia_creada = false;
        return;
    }
    w->ocupado = true;
    dibujo_habilitado = false;
    DialogoProgresoGuia progreso(w, this, 235);
    progreso_guia = &progreso;
    guia_sin_memoria = false;

    const int resultado = [&]() -> int {
        // The prosthesis volume.
        MemoriaTexeles volumen;
        DimensionesVolumen d;
        switch (CargarVolumenProtesis(w->carpeta_proyecto + "protesis", &volumen, &d, &progreso)) {
        case ResultadoCargaProtesis::ok:
            break;
        case ResultadoCargaProtesis::falta_dim:
            Avisar(w, w->textos[233], w->textos[232]);
            return 0;
        case ResultadoCargaProtesis::falta_sf:
            Avisar(w, w->textos[233], w->textos[231]);
            return 0;
        case ResultadoCargaProtesis::dim_invalido:
        case ResultadoCargaProtesis::sf_corto:
            // A damaged pair is named with why.
            Avisar(w, w->textos[233],
                   TextoVolumenIlegible(w->carpeta_proyecto + "protesis", w->textos, 232, LIMITE_VOXELES_AREA));
            return 0;
        case ResultadoCargaProtesis::sin_memoria: // the reader wrote the log line
            Avisar(w, w->textos[233], w->textos[215]);
            return 0;
        }
        std::free(w->img_p);
        w->img_p = volumen.release();
        w->ctd_filas_p = d.filas;
        w->ctd_columnas_p = d.columnas;
        w->ctd_rodajas_p = d.rodajas;

        // The coupling the channels are placed with.
        QByteArray texto, aviso;
        if (!w->LeerTextoProyecto("trt.txt", &texto)
            || !LeerTransformacion(texto, "trt.txt", &transformacion_acople, w->rotacion_volumen, &aviso)) {
            RegistrarAviso(aviso.isEmpty() ? QByteArray("No se puede leer trt.txt") : aviso);
            Avisar(w, w->textos[233], TextoArchivoIlegible(w, "trt.txt"));
            return 0;
        }
        protesis_cargada = true;

        // Two values and the channels (progress 10, 25).
        const VolumenGuia v{w->img_p, w->ctd_rodajas_p, w->ctd_filas_p, w->ctd_columnas_p};
        if (!CrearVolumenGuiaProtesis(v, umbral, MarcoCanalesGuia(), voxeles_borde, &progreso)) {
            if (voxeles_borde.sin_memoria) {
                EscribirLog("Guia de la protesis: sin memoria para tallar los canales");
                Avisar(w, w->textos[233], w->textos[215]);
                return 0;
            }
            EscribirLog("Guia de la protesis: la planificacion no permite tallar los canales");
            Avisar(w, w->textos[233], w->textos[220]);
            return 0;
        }
        RegistrarAviso(LineaAsientosSueltos(voxeles_borde));
        // Holes that cut into each other: no guide.
        if (!voxeles_borde.choques.empty()) {
            Avisar(w, w->textos[233], TextoChoquesCanales(w->textos[657], voxeles_borde.choques, w->textos[200],
                                                          w->textos[201]));
            return 0;
        }
        // A sleeve or pin with no seat: no guide. This mode has no boundary to draw: its advice is
        // its own.
        if (!voxeles_borde.asientos_fallidos.empty()) {
            Avisar(w, w->textos[233], TextoAsientosFallidos(voxeles_borde.asientos_fallidos, w->textos[200],
                                                            w->textos[201], w->textos[598], w->textos[635]));
            return 0;
        }
        return ConstruirMallaGuia();
    }();

    progreso_guia = nullptr;
    progreso.Cerrar();
    std::free(w->img_p);
    w->img_p = nullptr;
    std::free(e);
    e = nullptr;
    if (resultado == 1) {
        w->guia_creada = true;
        w->GuiaAlDia();
    } else
        QuitarGuia(w, this);
    ArmarMallaSuperficie(true);
    dibujo_habilitado = true;
    w->ocupado = false;
    if (guia_sin_memoria) {
        guia_sin_memoria = false;
        w->CerrarProyectoAceptar();
        TerminarPrograma(1);
        return;
    }
    update();
}

int GLWidget::ConstruirMallaGuia()
{
    Window* w = depende_de;
    // The code volume of the lattice meshing is gone with it.
    std::free(e);
    e = nullptr;

    MallaGuia malla;
    const ResultadoMallaGuia r = ::ConstruirMallaGuia(w->img_p, w->ctd_rodajas_p, w->ctd_filas_p, w->ctd_columnas_p,
                                                      umbral, voxeles_borde.canales, malla, progreso_guia,
                                                      w->suavizar_guia);
    RegistrarAviso(malla.aviso);
    if (r != ResultadoMallaGuia::Construida) {
        QuitarGuia(w, this);
        if (r == ResultadoMallaGuia::SinMemoria) {
            EscribirLog("Guia de la protesis: sin memoria para la superficie");
            guia_sin_memoria = true;
            Avisar(w, w->textos[214], w->textos[216]);
        } else if (r == ResultadoMallaGuia::Capacidad) {
            Avisar(w, w->textos[219], w->textos[560].arg(malla.triangulos_sin_cabida).arg(CTD_MAX_TRIANGULOS_GUIA));
        } else {
            Avisar(w, w->textos[214], w->textos[217]);
        }
        return 0;
    }
    w->ColocarSuperficieGuia(std::move(malla.superficie));
    if (!malla.chequeo.Valida())
        Avisar(w, w->textos[219], TextoAvisoMallaAbierta(w->idioma, malla.chequeo));
    const std::vector<CanalGuia>& canales = voxeles_borde.canales;
    if (malla.chequeo.cascaras_fuera > 1)
        Avisar(w, w->textos[219], TextoRegionesGuia(w->textos[543], malla.chequeo.cascaras, true, canales,
                                                    w->textos[200], w->textos[201], w->tamano_voxel_mm));
    if (malla.chequeo.cascaras_dentro > 0)
        Avisar(w, w->textos[219], TextoRegionesGuia(w->textos[636], malla.chequeo.cascaras, false, canales,
                                                    w->textos[200], w->textos[201], w->tamano_voxel_mm));
    int dentro = 0;
    double hondo = 0;
    QByteArray linea;
    if (ParedCanalFueraDeSitio(malla.canal_hondos, w->tamano_voxel_mm, &dentro, &hondo, &linea)) {
        EscribirLog(linea.constData());
        Avisar(w, w->textos[219], w->textos[597].arg(dentro).arg(hondo, 0, 'f', 2));
    }
    if (!voxeles_borde.ciegos.empty())
        Avisar(w, w->textos[219], TextoCanalesCiegos(w->textos[658], voxeles_borde.ciegos, w->textos[200],
                                                     w->textos[201]));
    return 1;
}
