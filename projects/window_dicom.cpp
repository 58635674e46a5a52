// DICOM series import of the workspace: the folder chooser, the conversion under its progress
// dialog and the messages. The work itself is in importar_dicom.cpp and lector_papyrus.cpp.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>
#include <cstring>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/preview_file_dialog.h"
#include "projects/texto_formato.h"
#include "projects/tomografia.h"
#include "shell/log.h"
#include "shell/window.h"

namespace {

// The conversion's progress dialog.
class ProgresoDialogo : public ProgresoImportacion
{
public:
    explicit ProgresoDialogo(Window* w) : w_(w) {}
    ~ProgresoDialogo() override { Terminar(); }

    void Iniciar(int maximo) override
    {
        dialogo_ = new QProgressDialog(w_->textos[128], QStringLiteral("   ") + w_->textos[129] + QStringLiteral("   "),
                                       0, maximo, w_, Qt::FramelessWindowHint);
        dialogo_->setWindowModality(Qt::WindowModal);
        dialogo_->setStyleSheet(QString::fromLatin1(estilo_progreso));
        dialogo_->setAutoClose(false);
        dialogo_->setAutoReset(false);
        dialogo_->setMinimumDuration(0);
        const QSize natural = dialogo_->sizeHint();
        dialogo_->resize(natural.width(), natural.height() + 15);
        dialogo_->move((w_->ancho_area - dialogo_->width()) / 2, (w_->alto_area - dialogo_->height()) / 2);
        dialogo_->setValue(0);
        dialogo_->show();
        QApplication::processEvents();
    }
    void Avanzar(int valor) override
    {
        if (dialogo_)
            dialogo_->setValue(valor);
    }
    bool Cancelado() override
    {
        QApplication::processEvents();
        return dialogo_ && dialogo_->wasCanceled();
    }
    void Terminar() override
    {
        if (!dialogo_)
            return;
        dialogo_->close();
        delete dialogo_;
        dialogo_ = nullptr;
    }

private:
    Window* w_;
    QProgressDialog* dialogo_ = nullptr;
};

LectorPapyrus& Lector()
{
    static LectorPapyrus lector;
    return lector;
}

// Why a file cannot be read; an encoding not supported names the file's transfer syntax.
QString Motivo(FalloDicom fallo, const QByteArray& sintaxis, const QString* textos, bool directorio = false)
{
    if (directorio)
        return textos[614];
    const int entrada = EntradaFalloDicom(fallo);
    QString motivo = entrada >= 0 ? textos[entrada] : QString();
    if (EsCodificacionNoSoportada(fallo) && !sintaxis.isEmpty())
        motivo += QStringLiteral(": ") + NombreSintaxis(sintaxis);
    return motivo;
}

QString Detalle(const QString& archivo, FalloDicom fallo, const QByteArray& sintaxis, const QString* textos)
{
    return archivo + QStringLiteral(": ") + Motivo(fallo, sintaxis, textos);
}

QString Milimetros(double v) { return QString::number(v, 'f', 3); }

// A file passed over, with its reason, for the log and the messages.
QString Pasado(const ArchivoPasado& p, const QString* textos)
{
    return p.nombre + QStringLiteral(" (") + Motivo(p.fallo, p.sintaxis, textos, p.directorio) + QLatin1Char(')');
}

// Names at most a few files, then how many more there are.
QString ListaCorta(const QStringList& nombrados)
{
    constexpr int kNombrados = 4;
    QString lista = nombrados.mid(0, kNombrados).join(QStringLiteral(", "));
    if (nombrados.size() > kNombrados)
        lista += QStringLiteral(" (+%1)").arg(nombrados.size() - kNombrados);
    return lista;
}

QString ListaPasados(const QVector<ArchivoPasado>& pasados, const QString* textos)
{
    QStringList nombres;
    for (const ArchivoPasado& p : pasados)
        nombres << Pasado(p, textos);
    return ListaCorta(nombres);
}

// The slices set apart from the stack imported, with why.
QString ListaApartados(const QVector<ArchivoApartado>& apartados, const QString* textos)
{
    QStringList nombres;
    for (const ArchivoApartado& a : apartados) {
        const int entrada = a.motivo == MotivoApartado::OtroTamano        ? 610
                            : a.motivo == MotivoApartado::OtraOrientacion ? 611
                                                                          : 612;
        nombres << a.nombre + QStringLiteral(" (") + textos[entrada] + QLatin1Char(')');
    }
    return ListaCorta(nombres);
}

// How the messages name a series: its description, else its number, else its first file.
QString EtiquetaSerie(const SerieListada& s, const QString* textos)
{
    if (!s.descripcion.isEmpty())
        return textos[589].arg(QString::fromLatin1(s.descripcion));
    if (s.con_numero)
        return textos[588].arg(s.numero);
    return s.primero;
}

// The attribute that gives a slice's spacing without places: Spacing Between Slices where it
// is present and not 0 (or cannot be read), else Slice Thickness.
bool PorEspaciadoEntreCortes(const GeometriaDicom& g)
{
    return g.espaciado_ilegible || (g.con_espaciado && g.espaciado != 0.0);
}

// Which attribute leaves a slice's pixel size or spacing unknown, and how.
QString AtributoQueFalta(const SerieListada& s, const QString* textos)
{
    const GeometriaDicom& p = s.geometria_falta;
    auto atributo = [&](const char* nombre, bool ilegible, bool presente) {
        return QLatin1String(nombre) + QStringLiteral(": ") + textos[ilegible ? 617 : presente ? 618 : 616];
    };
    if (s.falta == FaltaGeometria::TamanoPixel)
        return atributo("Pixel Spacing (0028,0030)", p.tamano_pixel_ilegible, p.con_tamano_pixel);
    if (PorEspaciadoEntreCortes(p))
        return atributo("Spacing Between Slices (0018,0088)", p.espaciado_ilegible, p.con_espaciado);
    return atributo("Slice Thickness (0018,0050)", p.espesor_ilegible, p.con_espesor);
}

// A slice whose pixel size or spacing is not the first slice's: entry 648 with both values.
QString TextoValorDistinto(const SerieListada& s, const QString* textos)
{
    const GeometriaDicom& g = s.geometria_falta;
    const GeometriaDicom& p = s.primera;
    if (s.falta == FaltaGeometria::TamanoPixelDistinto) {
        auto tamano = [](const GeometriaDicom& x) {
            return Milimetros(x.tamano_pixel[0]) + QStringLiteral(" / ") + Milimetros(x.tamano_pixel[1])
                 + QStringLiteral(" mm");
        };
        return textos[648].arg(s.corte_falta, tamano(g), QStringLiteral("Pixel Spacing (0028,0030)"),
                               s.orden.archivos.first(), tamano(p));
    }
    const QString atributo = PorEspaciadoEntreCortes(g) ? QStringLiteral("Spacing Between Slices (0018,0088)")
                                                        : QStringLiteral("Slice Thickness (0018,0050)");
    return textos[648].arg(s.corte_falta, Milimetros(EspaciadoDeCorte(g)) + QStringLiteral(" mm"), atributo,
                           s.orden.archivos.first(), Milimetros(EspaciadoDeCorte(p)) + QStringLiteral(" mm"));
}

// Why a series cannot be imported as it stands (result 5).
QString TextoSerieIncompleta(const SerieListada& s, const QString* textos)
{
    const OrdenSerie& o = s.orden;
    QString texto;
    // Places in mm: positions, or Slice Locations.
    const bool en_mm = o.criterio == CriterioOrden::Posicion || o.por_ubicacion;
    if (s.falta == FaltaGeometria::TamanoPixelDistinto || s.falta == FaltaGeometria::EspaciadoDistinto) {
        texto = TextoValorDistinto(s, textos);
    } else if (s.falta != FaltaGeometria::Ninguna) {
        texto = textos[s.falta == FaltaGeometria::TamanoPixel ? 604 : 605].arg(s.corte_falta,
                                                                                AtributoQueFalta(s, textos));
    } else if (o.fallo == FalloOrden::PosicionIlegible)
        texto = textos[606].arg(o.antes, o.por_ubicacion ? QStringLiteral("Slice Location (0020,1041)")
                                                         : QStringLiteral("Image Position (Patient) (0020,0032)"));
    else if (o.fallo == FalloOrden::OrientacionIlegible)
        texto = textos[606].arg(o.antes, QStringLiteral("Image Orientation (Patient) (0020,0037)"));
    else if (o.fallo == FalloOrden::SinPosicion)
        texto = o.por_ubicacion ? textos[650].arg(o.antes) : textos[607].arg(o.antes);
    else if (s.un_corte) {
        texto = textos[601].arg(o.archivos.isEmpty() ? s.primero : o.archivos.first());
        if (!s.apartados.isEmpty())
            texto += QStringLiteral(" \\n") + textos[602].arg(ListaApartados(s.apartados, textos));
    } else if (s.pasado_en_hueco)
        texto = textos[549];
    else if (o.fallo == FalloOrden::OrientacionDanada)
        texto = textos[592].arg(o.antes);
    else if (o.fallo == FalloOrden::FueraDeRango)
        texto = textos[620].arg(o.antes);
    else if (o.fallo == FalloOrden::Orientaciones)
        texto = textos[591].arg(o.antes, o.despues);
    else if (!en_mm && o.fallo == FalloOrden::Doble)
        texto = textos[609].arg(o.antes, o.despues).arg(qint64(o.paso));
    else if (!en_mm && o.criterio == CriterioOrden::Instancia)
        texto = textos[546].arg(o.antes, o.despues).arg(qint64(o.paso)).arg(qint64(o.paso_mediano));
    else if (!en_mm)
        texto = textos[608].arg(o.antes, o.despues);
    else if (o.fallo == FalloOrden::Doble && o.paso_mediano == 0.0)
        texto = textos[649].arg(o.antes, o.despues);
    else if (o.fallo == FalloOrden::Doble)
        texto = textos[545].arg(o.antes, o.despues, Milimetros(o.paso_mediano));
    else if (o.fallo == FalloOrden::FueraDeRejilla)
        texto = textos[593].arg(o.antes, o.despues, Milimetros(o.paso), Milimetros(o.paso_mediano));
    else
        texto = textos[544].arg(o.antes, o.despues, Milimetros(o.paso), Milimetros(o.paso_mediano));
    if (!s.pasados.isEmpty())
        texto += QStringLiteral(" \\n") + textos[547].arg(ListaPasados(s.pasados, textos));
    return texto;
}

// What the log keeps of a listed series: the order taken, the files left out and why.
void RegistrarSerie(const QString& carpeta, const SerieListada& s, const QString* textos)
{
    auto log = [](const QString& linea) { EscribirLog(linea.toUtf8().constData()); };
    for (const ArchivoPasado& p : s.pasados)
        log(QStringLiteral("Serie DICOM %1: pasado por alto %2").arg(carpeta, Pasado(p, textos)));
    for (const ArchivoPasado& p : s.objetos)
        log(QStringLiteral("Serie DICOM %1: dejado fuera %2").arg(carpeta, Pasado(p, textos)));
    for (const ArchivoPasado& p : s.danados)
        log(QStringLiteral("Serie DICOM %1: ilegible %2").arg(carpeta, Pasado(p, textos)));
    if (!s.apartados.isEmpty())
        log(QStringLiteral("Serie DICOM %1: apartados de la pila %2").arg(carpeta, ListaApartados(s.apartados, textos)));
    if (!s.uid_serie.isEmpty() || !s.otras_series.isEmpty())
        log(QStringLiteral("Serie DICOM %1: importada la serie %2 (%3); %4 archivos de otras series dejados fuera: %5")
                .arg(carpeta, QString::fromLatin1(s.uid_serie), EtiquetaSerie(s, textos))
                .arg(s.otras_series.size())
                .arg(s.otras_series.join(QStringLiteral(", "))));
    if (s.orden.archivos.isEmpty())
        return;
    const char* criterio = s.orden.criterio == CriterioOrden::Posicion    ? "posicion"
                           : s.orden.criterio == CriterioOrden::Instancia ? "numero de instancia"
                                                                          : "nombre";
    log(QStringLiteral("Serie DICOM %1: %2 cortes ordenados por %3").arg(carpeta).arg(s.orden.archivos.size())
            .arg(QLatin1String(criterio)));
    if (s.orden.inclinada)
        log(QStringLiteral("Serie DICOM %1: las posiciones se desplazan en el plano del corte (gantry inclinado); "
                           "la inclinacion no se corrige").arg(carpeta));
}

void Copiar(char* destino, const char* fuente, size_t tamano)
{
    std::memcpy(destino, fuente, tamano);
    destino[tamano - 1] = 0;
}

} // namespace

int Window::LeerArchivosCarpetaDICOM(const QString& ubicacion_carpeta, QStringList* ar_dicom, bool chequear)
{
    *ar_dicom = ListarArchivosDicom(ubicacion_carpeta, chequear);
    return ar_dicom->size();
}

void Window::ConvertirCarpetaDICOM(const char* carpeta, const char* destino, int& resultado)
{
    // 8-bit paths hold the low byte of each character: Latin-1 gives the characters back.
    ConvertirCarpetaDICOM(QString::fromLatin1(carpeta), QByteArray(destino), resultado);
}

void Window::ConvertirCarpetaDICOM(const QString& carpeta, const QByteArray& destino, int& resultado)
{
    detalle_fallo_dicom.clear();
    entrada_fallo_dicom = -1;
    // The title of the CT or of the prosthesis import.
    const int titulo = importando_protesis ? 98 : 103;
    ProgresoDialogo progreso(this);
    const ResultadoImportacion r = ImportarSerieDicom(carpeta, destino, Lector(), progreso, esta_tomografia);
    progreso.Terminar();
    resultado = r.resultado;
    entrada_fallo_dicom = EntradaFalloImportacion(r);
    RegistrarSerie(carpeta, r.serie, textos);
    if (!r.archivo.isEmpty() && r.fallo != FalloDicom::Ninguno)
        detalle_fallo_dicom = Detalle(r.archivo, r.fallo, r.sintaxis, textos);
    if (resultado == 0)
        EscribirLog(QStringLiteral("Serie DICOM %1: espaciado entre cortes %2 mm")
                        .arg(carpeta, Milimetros(esta_tomografia->espesor_corte)).toUtf8().constData());

    // The volume pair could not be written: the file and the system's reason.
    if (!r.archivo_no_grabado.isEmpty()) {
        const QString razon = QString::fromLocal8Bit(std::strerror(r.error_grabacion));
        detalle_fallo_dicom = textos[623].arg(QString::fromLocal8Bit(r.archivo_no_grabado), razon)
                            + QStringLiteral(" \\n") + textos[624];
        EscribirLog(QStringLiteral("Serie DICOM %1: no se pudo grabar %2: %3")
                        .arg(carpeta, QString::fromLocal8Bit(r.archivo_no_grabado), razon).toUtf8().constData());
    }
    // More DICOM files than a series may have: entry 480 takes the two counts.
    if (resultado == 4)
        MostrarMensaje(textos[titulo], textos[480].arg(r.ctd_archivos).arg(kMaxArchivosDicom));
    // A gap or a double in the series: nothing was written.
    if (resultado == 5)
        MostrarMensaje(textos[titulo], TextoSerieIncompleta(r.serie, textos));
    // Files that may be slices of the series cannot be read: nothing was written. Titled as
    // damage unless every one of them is only in an encoding not supported here.
    if (resultado == 6) {
        const bool no_soportados = std::all_of(r.serie.danados.begin(), r.serie.danados.end(),
                                               [](const ArchivoPasado& p) { return EsCodificacionNoSoportada(p.fallo); });
        MostrarMensaje(textos[no_soportados ? 603 : 583], textos[584].arg(ListaPasados(r.serie.danados, textos)));
    }
    // No slice here, but images in a folder below (a CD's root beside its DICOMDIR).
    if (resultado == 1 && !r.serie.subcarpeta.isEmpty())
        detalle_fallo_dicom = textos[613].arg(r.serie.subcarpeta);
    // Files of another series, other objects or other kinds of file were left out: say which
    // series was imported and name them, which of its slices were set apart; and that a
    // tilted series is not corrected.
    if (resultado == 0) {
        QStringList lineas;
        const int fuera = r.serie.otras_series.size() + r.serie.objetos.size() + r.serie.pasados.size();
        if (fuera > 0) {
            QStringList nombrados;
            for (const QString& otra : r.serie.otras_series)
                nombrados << otra + QStringLiteral(" (") + textos[619] + QLatin1Char(')');
            for (const ArchivoPasado& p : r.serie.objetos + r.serie.pasados)
                nombrados << Pasado(p, textos);
            lineas << textos[548]
                          .arg(EtiquetaSerie(r.serie, textos))
                          .arg(r.serie.orden.archivos.size())
                          .arg(fuera)
                      + QLatin1Char(' ') + textos[615].arg(ListaCorta(nombrados));
        }
        if (!r.serie.apartados.isEmpty())
            lineas << textos[596].arg(ListaApartados(r.serie.apartados, textos));
        if (r.serie.orden.inclinada)
            lineas << textos[590];
        if (!lineas.isEmpty())
            MostrarMensaje(textos[titulo], lineas.join(QStringLiteral(" \\n")));
    }
}

int Window::LeerCabeceraCarpetaDICOM(const QString& carpeta, char* nombre_paciente, int* filas, int* columnas,
                                     char* sexo, char* fecha_nacimiento, char* id_paciente, char* medico_referente,
                                     char* fecha_estudio, float* espesor_corte, float* tamano_pixel_x,
                                     float* tamano_pixel_y)
{
    // The slice the import would take first, with the spacing it would use; where the series
    // cannot be ordered, the first file by name and its thickness.
    SerieListada serie;
    const int preparada = PrepararSerieDicom(carpeta, Lector(), &serie);
    if (preparada == 2)
        return 1;
    // No slice: say why, as the import would (an encoding not supported, the subfolder that
    // holds the images).
    if (preparada == 1) {
        detalle_fallo_dicom = !serie.subcarpeta.isEmpty() ? textos[613].arg(serie.subcarpeta)
                                                          : Detalle(serie.archivo, serie.fallo, serie.sintaxis, textos);
        return 2;
    }
    const bool ordenada = (preparada == 0 || preparada == 5 || preparada == 6) && !serie.orden.archivos.isEmpty();
    QString primera;
    if (ordenada) {
        primera = serie.orden.archivos.first();
    } else {
        QStringList lista;
        if (LeerArchivosCarpetaDICOM(carpeta, &lista, true) == 0)
            return 1;
        primera = lista.first();
    }
    FalloDicom fallo = FalloDicom::Ninguno;
    if (!Lector().LeerCabecera(QDir(carpeta).filePath(primera), esta_tomografia, &fallo)) {
        detalle_fallo_dicom = Detalle(primera, fallo, QByteArray(), textos);
        return 2;
    }
    // The sizes the import would take; where the series cannot be imported, the header's.
    if (preparada == 0) {
        TamanosDeSerie(serie, esta_tomografia);
    }
    const tomografia& t = *esta_tomografia;
    Copiar(nombre_paciente, t.nombre_paciente, sizeof t.nombre_paciente);
    *filas = t.filas;
    *columnas = t.columnas;
    *sexo = t.sexo;
    Copiar(fecha_nacimiento, t.fecha_nacimiento, sizeof t.fecha_nacimiento);
    Copiar(id_paciente, t.id_paciente, sizeof t.id_paciente);
    Copiar(medico_referente, t.medico_referente, sizeof t.medico_referente);
    Copiar(fecha_estudio, t.fecha_estudio, sizeof t.fecha_estudio);
    *espesor_corte = t.espesor_corte;
    *tamano_pixel_x = t.tamano_pixel_x;
    *tamano_pixel_y = t.tamano_pixel_y;
    return 0;
}

int Window::NavegarCarpetasYLeerTomografia()
{
    // The chooser's start folder: the last series folder while it can be entered.
    const QString pedida = carpeta_dicom.trimmed();
    const QFileInfo info(pedida);
    const QString inicio = !carpeta_dicom.isEmpty() && info.isDir() && info.isExecutable()
        ? info.absoluteFilePath() : QDir::currentPath();

    // The chooser.
    QString carpeta;
    const bool aceptado = ElegirCarpetaSerie(textos[102], inicio, &carpeta);
    if (!aceptado)
        return 0;
    if (campo_carpeta_dicom)
        campo_carpeta_dicom->setText(carpeta);

    // Convert into the data folder.
    carpeta_proyecto = RutaOchoBits(carpeta_base) + '/';
    int resultado = 0;
    ConvertirCarpetaDICOM(carpeta, carpeta_proyecto + "tomografia", resultado);

    // The form takes the header.
    if (resultado == 0) {
        const tomografia& t = *esta_tomografia;
        if (CargarDatosPaciente(t.id_paciente, t.nombre_paciente, t.sexo, t.fecha_nacimiento, t.medico_referente,
                                t.tamano_pixel_x, t.tamano_pixel_y, t.espesor_corte)
            && boton_crear)
            boton_crear->setEnabled(true);
        marca_Grabar();
        return 1;
    }
    // Failures; the conversion has already reported the others (too many files...).
    if (entrada_fallo_dicom >= 0) {
        QString texto = textos[entrada_fallo_dicom];
        if (!detalle_fallo_dicom.isEmpty())
            texto += QStringLiteral(" \\n") + detalle_fallo_dicom;
        MostrarMensaje(textos[103], texto);
    }
    return resultado + 1;
}

bool Window::ElegirCarpetaSerie(const QString& titulo, const QString& inicio, QString* carpeta)
{
    selector_carpeta = new PreviewFileDialog(this, titulo, inicio,
                                             QStringLiteral("Image Files (*.png *.jpg *.bmp *.tif *.dcm);;"));
    selector_carpeta->setAcceptMode(QFileDialog::AcceptOpen);
    selector_carpeta->setOption(QFileDialog::DontUseNativeDialog, true);
    selector_carpeta->setGeometry(50, y_area_trabajo + alto_barra_superior, 600, 400);
    const bool aceptado = selector_carpeta->exec() == QDialog::Accepted;
    *carpeta = selector_carpeta->directory().absolutePath();
    selector_carpeta->close();
    delete selector_carpeta;
    selector_carpeta = nullptr;
    return aceptado;
}
