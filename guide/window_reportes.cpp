// The three printed reports of the planning: the record is gathered here, laid out by
// guide/reportes and painted on the printer the print dialog gives.
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>

#include "guide/reportes.h"
#include "projects/texto_formato.h"
#include "shell/window.h"

namespace {

QString Campo(const char* campo)
{
    return QString::fromLatin1(campo, int(strnlen(campo, LARGO_CAMPO_TABLA)));
}

} // namespace

DatosReporte Window::DatosReporteProyecto()
{
    DatosReporte d;
    for (int i = 0; i < CTD_TEXTOS; ++i)
        d.textos.append(textos[i]);
    d.codigo = codigo_proyecto;
    d.paciente = apellido_nombre;
    d.odontologo = odontologo;
    d.clinica = nombre_clinica;
    d.direccion = direccion_clinica;
    // One phone for every report: the installation's, which "planificacion.txt" only copies
    // at the save (a project not yet saved and opened again has no copy).
    d.telefono = telefono_odontologo;
    d.mail = mail_odontologo;
    d.horarios = datos_planificacion[3];
    d.maxilar_inferior = maxilar_inferior;
    const int n_implantes = std::min(std::max(ctd_implantes, 0), CTD_IMPLANTES);
    for (int i = 0; i < n_implantes; ++i) {
        const RegistroImplante& r = implantes[i];
        FilaImplanteReporte f;
        if (r.fila_catalogo >= 0 && r.fila_catalogo < CTD_FILAS_IMPLANTES) {
            const FilaTablaImplantes& t = tabla_implantes[r.fila_catalogo];
            f.marca = Campo(t.marca);
            f.marca_linea = Campo(t.marca_linea);
            f.diametro = Campo(t.diametro);
            f.longitud = Campo(t.longitud);
        }
        f.tiene_pilar = r.tiene_pilar != 0;
        f.pilar = r.pilar;
        f.buje = r.buje;
        d.implantes.append(f);
    }
    const int n_clips = std::min(std::max(ctd_clips, 0), CTD_CLIPS);
    for (int i = 0; i < n_clips; ++i) {
        FilaClipReporte f;
        const int fila = clips[i].fila_catalogo;
        if (fila >= 0 && fila < CTD_FILAS_CLIPS) {
            f.nombre = Campo(tabla_clips[fila].nombre);
            f.diametro = Campo(tabla_clips[fila].diametro);
            f.longitud = Campo(tabla_clips[fila].longitud);
        }
        d.clips.append(f);
    }
    QByteArray notas;
    d.hay_notas = LeerTextoProyecto("notas.txt", &notas);
    if (d.hay_notas)
        d.lineas_notas = LineasNotas(notas);
    if (!carpeta_proyecto.isEmpty()) {
        d.carpeta_imagenes = QFile::decodeName(carpeta_proyecto + "imagenes/");
        d.capturas = QDir(d.carpeta_imagenes)
                         .entryList(QStringList(QStringLiteral("*.jpg")), QDir::Files, QDir::Name);
    }
    return d;
}

int Window::CalcularCantidadPaginasReporteRotulado()
{
    return MaquetarReporteRotulado(DatosReporteProyecto()).size();
}

void Window::ImprimirReporte(const PaginasReporte& paginas, QPageSize::PageSizeId papel, const QString& titulo_dialogo,
                             QWidget* padre, const QString& nombre_documento, const QString& archivo)
{
    QPrinter impresora(QPrinter::ScreenResolution);
    impresora.setPageSize(QPageSize(papel));
    impresora.setDocName(nombre_documento);
    // Without a printer the dialog offers a PDF file: propose one in the project folder.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && !carpeta_proyecto.isEmpty()) {
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(QFile::decodeName(carpeta_proyecto) + archivo);
    }
    QPrintDialog dialogo(&impresora, padre);
    dialogo.setWindowTitle(titulo_dialogo);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The layout is in units of 96 per inch whatever the screen's resolution.
    impresora.setResolution(96);
    if (!PintarReporte(&impresora, paginas)) {
        const QString destino = impresora.outputFileName().isEmpty() ? impresora.printerName()
                                                                     : impresora.outputFileName();
        MostrarMensaje(textos[163], ConRuta(textos[75], destino));
        return;
    }
    // Step 6 stands for the plan printed: a change to it takes the step back.
    pasos[10] = true;
    huella_reportes = HuellaPlanReportesActual();
    ActualizarPasos(false);
    ProyectoModificado(true);
}

bool Window::ReporteImprimible()
{
    if (ReportesDisponibles())
        return true;
    // No report is printed for a guide that is not current.
    if (GuiaDesactualizada())
        MostrarEstado(textos[553]);
    return false;
}

void Window::GenerarReporteRotulado()
{
    if (ocupado || !ReporteImprimible())
        return;
    if (!leer_Proyecto_Completo())
        MostrarMensaje(textos[163], textos[164]);
    const PaginasReporte paginas = MaquetarReporteRotulado(DatosReporteProyecto());
    ImprimirReporte(paginas, QPageSize::A4, textos[165], this, textos[166], QStringLiteral("reporte_rotulado.pdf"));
}

void Window::GenerarReporteOrdenMateriales()
{
    if (ocupado || !ReporteImprimible())
        return;
    if (!leer_Proyecto_Completo())
        MostrarMensaje(textos[163], textos[164]);
    ImprimirReporte(MaquetarOrdenMateriales(DatosReporteProyecto()), QPageSize::A4,
                    textos[165], nullptr, textos[194], QStringLiteral("listado_materiales.pdf"));
}

void Window::GenerarReporteEtiquetas()
{
    if (ocupado || !ReporteImprimible())
        return;
    if (!leer_Proyecto_Completo())
        MostrarMensaje(textos[163], textos[164]);
    ImprimirReporte(MaquetarEtiquetaEnvio(DatosReporteProyecto()), QPageSize::C5E, textos[202], nullptr,
                    textos[202], QStringLiteral("etiqueta_envio.pdf"));
}
