// The marking volumes of the patient and the complement, and the complement's crop.
#include <QColor>
#include <QPalette>
#include <QProgressDialog>

#include <cstdio>
#include <cstdlib>

#include "projects/remuestreo.h"
#include "projects/formatos_planificacion.h"
#include "projects/texto_formato.h"
#include "registration/importar_protesis.h"
#include "registration/volumenes_marcado.h"
#include "shell/log.h"
#include "shell/dialogo_progreso.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// The standard progress dialog of a long step, without a cancel button.
class Progreso
{
public:
    Progreso(Window* w, const QString& etiqueta, int minimo_ms)
        : dialogo_(CrearDialogoProgreso(w, w, etiqueta, minimo_ms))
    {
    }
    ~Progreso() { CerrarDialogoProgreso(dialogo_); }
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;
    void Valor(int v) { dialogo_->setValue(v); }

private:
    std::unique_ptr<QProgressDialog> dialogo_;
};

// A marking volume's members in the window.
struct Marcado {
    unsigned char*& buffer;
    int& filas;
    int& columnas;
    int& rodajas;
    int& usos;
};

Marcado MiembrosMarcado(Window* w, bool paciente)
{
    if (paciente)
        return {w->It, w->ctd_filas_t, w->ctd_columnas_t, w->ctd_rodajas_t, w->usos_It};
    return {w->Im, w->ctd_filas_m, w->ctd_columnas_m, w->ctd_rodajas_m, w->usos_Im};
}

// The loaders: the pair is checked first; whatever the outcome the old buffer goes, and a
// failure leaves none, with the counts and the use count 0.
void CargarVolumenMarcado(Window* w, bool paciente, const QString& titulo)
{
    Marcado m = MiembrosMarcado(w, paciente);
    Progreso progreso(w, titulo, paciente ? 10 : 0);
    progreso.Valor(paciente ? 0 : 1);

    const QByteArray base = w->carpeta_proyecto + (paciente ? "sisodo" : "protesis");
    DimensionesVolumen d;
    const ControlVolumenMarcado control = ComprobarVolumenMarcado(base, &d);
    std::free(m.buffer);
    m.buffer = nullptr;
    m.filas = m.columnas = m.rodajas = 0;

    int texto = 0;
    switch (control) {
    case ControlVolumenMarcado::ok: break;
    case ControlVolumenMarcado::falta_dim:
    case ControlVolumenMarcado::dim_invalido: texto = 223; break;
    case ControlVolumenMarcado::falta_sf:
    case ControlVolumenMarcado::sf_corto: texto = 278; break;
    }
    if (!texto) {
        // The complement retries its allocation once.
        const Reservador reservar = [paciente](std::size_t bytes) {
            void* p = std::malloc(bytes);
            if (!p && !paciente)
                p = std::malloc(bytes);
            return p;
        };
        MemoriaTexeles voxeles;
        const ResultadoVolumen r = LeerVoxelesMarcado(
            base + ".sf", d, paciente ? LOG_RESERVA_MARCADO_PACIENTE : LOG_RESERVA_MARCADO_ELEMENTO, &voxeles,
            [&](int k) { progreso.Valor(k * 99 / d.rodajas + 1); }, reservar);
        if (r == ResultadoVolumen::ok) {
            m.buffer = voxeles.release();
            m.filas = d.filas;
            m.columnas = d.columnas;
            m.rodajas = d.rodajas;
            return;
        }
        texto = r == ResultadoVolumen::sin_memoria ? 215 : 278;
    }
    m.usos = 0;
    // A damaged pair is named with why; a missing file keeps its message.
    w->MostrarMensaje(w->textos[53], texto == 215 ? w->textos[texto]
                                                  : TextoVolumenIlegible(base, w->textos, texto, LIMITE_VOXELES_AREA));
}

// Output of the crop: a whole file through the temporary file and rename.
bool GrabarVolumen(const QByteArray& ruta, const uint8_t* bytes, long long n)
{
    return GrabarArchivoCompleto(ruta, QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), int(n)));
}

} // namespace

void Window::LeerVolumenPaciente(QString titulo)
{
    CargarVolumenMarcado(this, true, titulo);
}

void Window::LeerVolumenElemento(QString titulo)
{
    CargarVolumenMarcado(this, false, titulo);
}

bool Window::AdquirirVolumenMarcado(VolumenMarcado volumen, const QString& titulo)
{
    const bool paciente = volumen == VolumenMarcado::paciente;
    Marcado m = MiembrosMarcado(this, paciente);
    return AdquirirUsoVolumen(m.buffer, m.usos, [&] { CargarVolumenMarcado(this, paciente, titulo); });
}

void Window::LiberarVolumenMarcado(VolumenMarcado volumen)
{
    Marcado m = MiembrosMarcado(this, volumen == VolumenMarcado::paciente);
    LiberarUsoVolumen(m.buffer, m.usos);
}

bool Window::RecortarVolumenProtesis()
{
    // The converted scan's counts and clamp range.
    DimensionesVolumen d;
    if (LeerDimensionesVolumen(carpeta_protesis + "protesis.dim", &d) != ResultadoVolumen::ok) {
        MostrarMensaje(textos[77], textos[78]);
        return false;
    }
    // The accepted box and the framing angles.
    QByteArray texto;
    ArchivoLimites l;
    if (!LeerTextoProyecto("limites_protesis.txt", &texto) || LeerLimites(texto, &l) < 15) {
        MostrarMensaje(textos[60], textos[82]);
        return false;
    }
    for (int k = 0; k < 3; ++k)
        angulos_imagenes[k] = float(l.angulos[k]);

    // The voxels kept, by the second area view's box.
    const float* caja = glWidgetAreaYZ->caja_volumen_original;
    // Onto the project's cubic voxels, so that the registration compares like with like.
    float serie[3], lado;
    double malla[3] = {1.0, 1.0, 1.0};
    if (SerieEnmarcada(serie, &lado)) {
        double factores[3];
        FactoresMallaCubica(serie, lado, factores);
        malla[0] = 1.0 / factores[1];
        malla[1] = 1.0 / factores[0];
        malla[2] = 1.0 / factores[2];
    }
    CajaRecorte c;
    if (!CalcularCajaRecorte(l.recorte, caja, d.filas, d.columnas, d.rodajas, &c, malla)) {
        MostrarMensaje(textos[444], textos[481]);
        return false;
    }
    if (c.fuera)
        EscribirLog(LineaCajaFuera(c, d.filas, d.columnas, d.rodajas).constData());

    const long long voxeles_salida = (long long)c.nx * c.ny * c.nz;
    const long long pasos = (long long)d.rodajas + 2LL * c.nz;
    Progreso progreso(this, textos[62], 2);
    progreso.Valor(0);
    auto paso = [&](long long k) { progreso.Valor(int(k * 100 / pasos)); };

    // The whole scan in file order.
    MemoriaTexeles escaneo;
    switch (LeerVoxelesMarcado(carpeta_protesis + "protesis.sf", d,
                               "img = (char_sinsigno*) malloc(tamano_imagen * ctd_rodajas);\n", &escaneo,
                               [&](int k) { paso(k - 1); })) {
    case ResultadoVolumen::ok: break;
    case ResultadoVolumen::sin_memoria: MostrarMensaje(textos[60], textos[215]); return false;
    default: MostrarMensaje(textos[60], textos[80]); return false;
    }

    // The output.
    MemoriaTexeles salida(voxeles_salida <= 0x7fffffffLL
                              ? static_cast<uint8_t*>(std::malloc(std::size_t(voxeles_salida)))
                              : nullptr);
    if (!salida) {
        EscribirLog("char_sinsigno* img_r = (char_sinsigno*) malloc(tamano_imagen_r * ctd_rodajas_r);");
        MostrarMensaje(textos[60], textos[215]);
        return false;
    }
    const float angulos[3] = {angulos_imagenes[0], angulos_imagenes[1], angulos_imagenes[2]};
    RecortarVolumen(escaneo.get(), d.filas, d.columnas, d.rodajas, caja, c, angulos, salida.get(),
                    [&](int j) { paso(d.rodajas + j); });
    escaneo.reset();

    // The pair in place of the scan.
    paso(d.rodajas + c.nz);
    if (!GrabarVolumen(carpeta_proyecto + "protesis.sf", salida.get(), voxeles_salida)) {
        MostrarMensaje(textos[60], textos[89]);
        return false;
    }
    const qint16 minimo = d.hay_rango_uh ? d.uh_minimo : uh_minimo;
    const qint16 maximo = d.hay_rango_uh ? d.uh_maximo : uh_maximo;
    char linea[80];
    std::snprintf(linea, sizeof linea, "%d %d %d\n%d %d", c.ny, c.nx, c.nz, int(minimo), int(maximo));
    if (!GrabarArchivoCompleto(carpeta_proyecto + "protesis.dim", QByteArray(linea))) {
        MostrarMensaje(textos[60], textos[91]);
        return false;
    }
    // The archive names the volume it holds, so that an opening after a kill tells the pair of
    // the framing that reached it from one that did not.
    if (!GrabarTextoProyecto(kRegistroHuellaProtesis,
                             HuellaVolumenProtesis(QByteArray(linea), QByteArray::fromRawData(reinterpret_cast<const char*>(salida.get()),
                                                                                      int(voxeles_salida))))) {
        MostrarMensaje(textos[53], textos[54]);
        return false;
    }
    uh_minimo = minimo;
    uh_maximo = maximo;
    paso(pasos);

    // The series the complement came from; the volume stands whatever happens here.
    if (!GrabarTextoProyecto("ruta_protesis.txt", EscribirRutaProtesis(carpeta_dicom_protesis)))
        MostrarMensaje(textos[60], textos[95]);
    return true;
}
