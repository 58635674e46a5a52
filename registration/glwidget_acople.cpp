#include "registration/acople.h"
// Coupling registration of the main view: refined or user marks, pairing, the rotation search
// and the coupling transform files. The numbers come from registration/acople.h; this file adds
// the two progress dialogs, the messages, the prosthesis texture and the files.
#include <QOpenGLShaderProgram>
#include <QProgressDialog>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "projects/texto_formato.h"
#include "shell/dialogo_progreso.h"
#include "shell/idioma.h"
#include "shell/log.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/objetos_vista.h"
#include "views/volumen_textura.h"

namespace {

// The search as the main view follows it: the second dialog's value and one repaint per pivot
// (painting is off meanwhile). The complement stays hidden until the search's result places it:
// a fit of the angles found so far would draw it millimetres from where the coupling ends.
class ObservadorVista : public ObservadorBusqueda
{
public:
    ObservadorVista(GLWidget* vista, QProgressDialog* dialogo) : vista_(vista), dialogo_(dialogo) {}
    void Progreso(int, int valor) override
    {
        if (valor <= 100)
            dialogo_->setValue(valor);
    }
    void Pivote(int, const ResultadoBusqueda&) override
    {
        Window* w = vista_->depende_de;
        vista_->dibujo_habilitado = true;
        if (w->glWidgetSeccion)
            w->glWidgetSeccion->repaint();
        vista_->repaint();
        vista_->dibujo_habilitado = false;
    }

private:
    GLWidget* vista_;
    QProgressDialog* dialogo_;
};

} // namespace

bool GLWidget::RefinarMarcasPaciente(unsigned char* volumen, int filas, int columnas, int rodajas, double salida[][3])
{
    const MarcasAcople& m = depende_de->marcas_paciente;
    return RefinarMarcas(volumen, filas, columnas, rodajas, m.voxeles, m.ctd_marcas, salida);
}

bool GLWidget::RefinarMarcasModelo(unsigned char* volumen, int filas, int columnas, int rodajas, double salida[][3])
{
    const MarcasAcople& m = depende_de->marcas_elemento;
    return RefinarMarcas(volumen, filas, columnas, rodajas, m.voxeles, m.ctd_marcas, salida);
}

void GLWidget::FijarAcopleVista3D(const TransformacionAcople& voxeles, const int cuenta_b[3], const int cuenta_a[3])
{
    const double b[3] = {voxeles.punto_b[0], voxeles.punto_b[1], voxeles.punto_b[2]};
    const double a[3] = {voxeles.punto_a[0], voxeles.punto_a[1], voxeles.punto_a[2]};
    PuntoAcopleEnCaja(caja_volumen, centro_escena, b, cuenta_b[0], cuenta_b[1], cuenta_b[2],
                      transformacion_acople.punto_b);
    PuntoAcopleEnCaja(caja_volumen, centro_escena, a, cuenta_a[0], cuenta_a[1], cuenta_a[2],
                      transformacion_acople.punto_a);
    std::copy(voxeles.angulos, voxeles.angulos + 3, transformacion_acople.angulos);
}

void GLWidget::AplicarAcopleAVista3D(const TransformacionAcople& voxeles, const int cuenta_b[3], const int cuenta_a[3])
{
    FijarAcopleVista3D(voxeles, cuenta_b, cuenta_a);
    repaint();
    if (depende_de->glWidgetSeccion)
        depende_de->glWidgetSeccion->repaint();
    if (programa_shader && loc_textura >= 0 && context()) {
        makeCurrent();
        programa_shader->bind();
        programa_shader->setUniformValue(loc_textura, 0);
    }
}

int GLWidget::AcoplarProtesisMarcasAjustadas()
{
    return AcoplarProtesis(1);
}

int GLWidget::AcoplarProtesisMarcasUsuario()
{
    return AcoplarProtesis(2);
}

int GLWidget::AcoplarProtesis(int modo)
{
    Window* w = depende_de;

    // Start.
    ver_protesis = false;
    repaint();
    if (modo == 1)
        dibujo_habilitado = false;
    std::unique_ptr<QProgressDialog> dialogo = CrearDialogoProgreso(w, this, w->textos[287]);
    int ctd_pareja = 0;
    w->ocupado = true;

    auto rechazar = [&](const QString& titulo, const QString& texto) {
        CerrarDialogoProgreso(dialogo);
        if (!texto.isEmpty())
            w->MostrarMensaje(titulo, texto);
        w->ocupado = false;
        dibujo_habilitado = true;
        w->RepintarVistas();  // the views drew nothing while the search ran
        return 0;
    };
    const QString no_acopla = w->textos[225] + w->textos[226];
    // A pair that cannot be read: a missing file keeps its message, a damaged one is named
    // with why (the file named alone when it reads well by now).
    auto rechazo_lectura = [&](LecturaAcople r, const QByteArray& base, const char* nombre) {
        if (r == LecturaAcople::sin_memoria) {
            EscribirLog(nombre);
            return rechazar(w->textos[227], w->textos[215]);
        }
        const QString texto = TextoFallaVolumen(base, w->textos, MAX_VOXELES_ACOPLE);
        return rechazar(w->textos[53], !texto.isEmpty() ? texto
                                                        : QString::fromLatin1(nombre) + QStringLiteral("\\n") + no_acopla);
    };

    // Reading the two volumes: both ".dim" first, for the progress total.
    const QByteArray base_t = w->carpeta_proyecto + "sisodo";
    const QByteArray base_p = w->carpeta_proyecto + "protesis";
    VolumenAcople vt, vp;
    LecturaAcople r = LeerDimensionesAcople(base_t, &vt);
    if (r != LecturaAcople::ok)
        return rechazo_lectura(r, base_t, r == LecturaAcople::sin_memoria
                                              ? "It = (unsigned char *) malloc(tamano_imagen_t * ctd_rodajas_It);"
                                              : "sisodo.dim");
    r = LeerDimensionesAcople(base_p, &vp);
    if (r != LecturaAcople::ok)
        return rechazo_lectura(r, base_p, r == LecturaAcople::sin_memoria
                                              ? "Ip = (unsigned char *) malloc(tamano_imagen_p * ctd_rodajas_Ip);"
                                              : "protesis.dim");
    const long long total = (long long)vt.rodajas + vp.rodajas;
    r = LeerRodajasAcople(base_t, &vt, [&](int k) { dialogo->setValue(ValorProgresoLectura(k, total)); });
    if (r != LecturaAcople::ok)
        return rechazo_lectura(r, base_t, "sisodo.sf");

    double T[LIMITE_MARCAS_ACOPLE][3] = {}, P[LIMITE_MARCAS_ACOPLE][3] = {};
    const MarcasAcople& mt = w->marcas_paciente;
    const MarcasAcople& mp = w->marcas_elemento;
    const int nt = qBound(0, mt.ctd_marcas, LIMITE_MARCAS_ACOPLE);
    const int np = qBound(0, mp.ctd_marcas, LIMITE_MARCAS_ACOPLE);
    if (modo == 1) {
        if (!RefinarMarcasPaciente(vt.voxeles.data(), vt.filas, vt.columnas, vt.rodajas, T))
            return rechazar(w->textos[227], no_acopla);
    } else {
        MarcasReales(mt.voxeles, nt, T);
    }
    if (nt == 0)
        return rechazar(w->textos[227], w->textos[224] + no_acopla);
    const int cuenta_t[3] = {vt.columnas, vt.filas, vt.rodajas};
    std::vector<uint8_t>().swap(vt.voxeles);

    r = LeerRodajasAcople(base_p, &vp, [&](int k) { dialogo->setValue(ValorProgresoLectura(vt.rodajas + k, total)); });
    if (r != LecturaAcople::ok)
        return rechazo_lectura(r, base_p, "protesis.sf");
    if (modo == 1) {
        // Refinement zeroes the accepted voxels: the texture is made from an untouched copy.
        std::vector<uint8_t> copia;
        try {
            copia = vp.voxeles;
        } catch (const std::bad_alloc&) {
            EscribirLog("Ip = (unsigned char *) malloc(tamano_imagen_p * ctd_rodajas_Ip);");
            return rechazar(w->textos[227], w->textos[215]);
        }
        if (!RefinarMarcasModelo(copia.data(), vp.filas, vp.columnas, vp.rodajas, P))
            return rechazar(w->textos[227], no_acopla);
    } else {
        MarcasReales(mp.voxeles, np, P);
    }
    if (np == 0)
        return rechazar(w->textos[227], w->textos[282] + no_acopla);
    if (nt != np)
        return rechazar(w->textos[227],
                        FormatoTexto(SegunCantidad(nt, w->textos[587], w->textos[228]), {double(nt), double(np)}) +
                            w->textos[229] + w->textos[230]);
    const int n = nt;
    const int cuenta_p[3] = {vp.columnas, vp.filas, vp.rodajas};

    // Pairing and the prosthesis texture.
    int pareja[LIMITE_MARCAS_ACOPLE] = {};
    EmparejarMarcas(P, n, T, n, pareja, &ctd_pareja);
    if (!ParejaBiunivoca(pareja, n))
        return rechazar(w->textos[227], w->textos[489] + w->textos[490] + no_acopla);
    CerrarDialogoProgreso(dialogo);
    protesis_cargada = true;
    {
        const std::size_t voxeles = vp.voxeles.size();
        std::unique_ptr<uint8_t, void (*)(void*)> rgba(static_cast<uint8_t*>(std::malloc(voxeles * 4)), std::free);
        if (!rgba) {
            EscribirLog(modo == 1 ? "Ip_textura = (unsigned char *)malloc(tamano_imagen_p * ctd_rodajas_Ip * 4);"
                                  : "Ip_textura = (unsigned char*)malloc(tamano_imagen_p * ctd_rodajas_Ip * 4);");
            return rechazar(w->textos[227], w->textos[215]);
        }
        ExpandirRGBA(vp.voxeles.data(), voxeles, rgba.get());
        std::vector<uint8_t>().swap(vp.voxeles);
        makeCurrent();
        if (!SubirVolumen(w->textura_complemento, vp.columnas, vp.filas, vp.rodajas, rgba.get(),
                          "Error GL en prueba acople", "Error GL en ejecucion acople"))
            return rechazar(w->textos[227], w->textos[215]);
        std::copy(cuenta_p, cuenta_p + 3, cuenta_complemento);
    }
    dibujo_habilitado = false;

    // The search.
    dialogo = CrearDialogoProgreso(w, this, w->textos[286], 2, 100);
    ObservadorVista observador(this, dialogo.get());
    const ResultadoBusqueda mejor = BuscarAcople(P, T, pareja, n, &observador);
    CerrarDialogoProgreso(dialogo);

    // Report, then the view and the files: the fit of the angles found, finished by least
    // squares where that fits the marks closer, with its errors at the marks.
    double angulos[3];
    AfinarAngulosAcople(P, T, pareja, n, mejor.angulos, angulos);
    const TransformacionAcople ajuste = AjusteAcople(P, T, pareja, n, angulos);
    const ErroresAcople errores = ErroresDeAcople(P, T, pareja, n, angulos);
    // The views draw the coupled prosthesis before the report goes over them: views shown
    // again for the search have no picture of their own yet.
    dibujo_habilitado = true;
    ver_protesis = true;
    AplicarAcopleAVista3D(ajuste, cuenta_p, cuenta_t);
    w->RepintarVistas();
    w->MostrarMensaje(w->textos[227], TextoReporteAcople(w->textos, CTD_TEXTOS, n, ctd_pareja, errores, angulos,
                                                         w->tamano_voxel_mm));
    const QByteArray trt_1 = EscribirTransformacion(ajuste, w->rotacion_volumen);
    // Both transforms are written together, or neither.
    const char* fallido = nullptr;
    ArchivoProyecto::Transaccion transaccion(w->carpeta_proyecto);
    if (!w->GrabarTextoProyecto("trt.txt", EscribirTransformacion(transformacion_acople, w->rotacion_volumen)))
        fallido = "trt.txt";
    else if (!w->GrabarTextoProyecto("trt_1.txt", trt_1))
        fallido = "trt_1.txt";
    else if (!w->ConfirmarEnProyecto(&transaccion))
        fallido = "proyecto.dat";
    if (fallido) {
        w->AnularTransformaciones();
        return rechazar(w->textos[53], ConRuta(w->textos[44], QString::fromLatin1(fallido)));
    }
    // Line 1 of what was written, as the project reads it back.
    float rotacion_leida[3];
    QByteArray aviso;
    LeerTransformacion(trt_1, "trt_1.txt", &transformacion_acople_1, rotacion_leida, &aviso);

    w->ocupado = false;
    return 1;
}
