// Opening an existing project: the common opening routine, the two readers of the project
// record, the recent-projects pop-up and the browser's Accept.
#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStandardItemModel>

#include "projects/indice_proyectos.h"
#include "projects/nuevo_proyecto.h"
#include "projects/remuestreo.h"
#include "projects/texto_formato.h"
#include "registration/importar_protesis.h"
#include "shell/log.h"
#include "shell/tablas.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

const QString kFicha = QStringLiteral("ficha.txt");

// The open project's record, as every record is read.
bool LeerFichaProyecto(Window* w, QByteArray* texto)
{
    return w->LeerTextoProyecto("ficha.txt", texto);
}

// The record's values the open project keeps.
void TomarFicha(Window* w, const FichaLeida& ficha)
{
    w->apellido_nombre = ficha.apellido_nombre;
    w->odontologo = ficha.odontologo;
    w->hora_proyecto = ficha.hora;
    w->fecha_proyecto = ficha.fecha;
    for (int i = 0; i < 3; ++i)
        w->tamano_voxel[i] = ficha.tamano_voxel[i];
    w->tamano_voxel_supuesto = ficha.voxel_supuesto;
}

QString RutaFicha(const Window* w)
{
    return QString::fromLatin1(w->carpeta_proyecto) + kFicha;
}

// The record of the open project could not be read: in a packed project the archive is
// damaged and the message names it; otherwise title `titulo` with text `texto` and the path.
void AvisarFichaIlegible(Window* w, int titulo, int texto)
{
    if (!w->proyecto_empaquetado) {
        w->MostrarMensaje(w->textos[titulo], w->textos[texto] + RutaFicha(w));
        return;
    }
    const QByteArray archivo = w->carpeta_proyecto + "proyecto.dat";
    EscribirLog((archivo + ": " + MOTIVO_ARCHIVO_SIN_FICHA).constData());
    // Found damaged: the message names all it lost, not only the patient record.
    const QStringList perdidos = w->HayArchivoDanado()
                                     ? NombresIlegibles(w->archivo_danado, w->textos[594], w->textos[595], w->textos[kTextoSinSeccion])
                                     : QStringList();
    if (perdidos.isEmpty()) {
        w->MostrarMensaje(w->textos[titulo], w->textos[501].arg(QString::fromLatin1(archivo)));
        return;
    }
    const QString lista = perdidos.join(QStringLiteral(", "));
    EscribirLog((archivo + " danado: no se pudieron leer " + lista.toUtf8()).constData());
    w->MostrarMensaje(w->textos[titulo], w->textos[631].arg(QString::fromLatin1(archivo), lista));
}

} // namespace

void Window::AbrirProyectoElegido()
{
    if (!leer_Proyecto()) {
        resultado_apertura = -1;
        return;
    }
    estado_aplicacion = 1;
    InicializarEstado();
    // A framing of the complement cut short leaves the volume pair the archive names.
    QByteArray huella;
    const bool con_huella = LeerTextoProyecto(kRegistroHuellaProtesis, &huella);
    ResolverCopiasProtesis(carpeta_proyecto, con_huella ? &huella : nullptr,
                           [](const QByteArray& linea) { EscribirLog(linea.constData()); });
    if (!ActualizarEstadoProyecto()) {
        AvisarArchivoDanado();
        resultado_apertura = -1;
        return;
    }
    DesplegarBarrasAlAbrir(true);
    resultado_apertura = 0;
    AjustarAlArchivoDanado();
    // Every record read: whether the guide is current for this plan.
    VigenciaGuiaAlAbrir();
    AvisarArchivoDanado();
    AvisarGuiaPerdida();
    // A voxel size the record does not give is named, with the size taken in its place. A
    // project made before volumes had cubic voxels opens as it always did, with a warning.
    if (!tamano_voxel_supuesto.isEmpty()) {
        QStringList guardados;
        for (const QString& t : tamano_voxel_supuesto)
            guardados << QLatin1Char('"') + t + QLatin1Char('"');
        const QString lista = guardados.join(QStringLiteral(" / "));
        EscribirLog(("Tamano de voxel ilegible en la ficha: " + lista.toUtf8()).constData());
        MostrarMensaje(textos[637], textos[638].arg(lista));
    } else if (!VoxelesCubicos(tamano_voxel)) {
        MostrarMensaje(textos[484], textos[485]);
    }
}

bool Window::leer_Proyecto()
{
    if (!LeerInstalacion()) {
        MostrarMensaje(textos[41], textos[42]);
        return false;
    }
    // The code names a folder under "/datos/"; nothing else may become a path.
    const QString codigo = codigo_proyecto.trimmed();
    if (!EsCodigoProyecto(codigo)) {
        MostrarMensaje(textos[43], codigo);
        return false;
    }
    const QString carpeta = carpeta_base + QStringLiteral("/datos/") + codigo;
    if (!QFileInfo(carpeta).isDir()) {
        MostrarMensaje(textos[43], carpeta);
        return false;
    }
    carpeta_proyecto = RutaOchoBits(carpeta) + '/';
    proyecto_empaquetado = ExisteProyectoDat();
    // Before anything reads it: a damaged archive is then held untouched.
    RevisarArchivoProyecto();
    QByteArray texto;
    if (!LeerFichaProyecto(this, &texto)) {
        AvisarFichaIlegible(this, 45, 44);
        return false;
    }
    const FichaLeida ficha = LeerFicha(ModoTexto(texto));
    // A project is its folder: a record that names another code (a copied or renamed folder)
    // is left as it is.
    if (ficha.codigo.trimmed() != codigo)
        EscribirLog(("La ficha de " + carpeta_proyecto + " nombra el proyecto " + ficha.codigo.toUtf8()).constData());
    codigo_proyecto = codigo;
    TomarFicha(this, ficha);
    AgregarProyectoAListaUltimosProyectos(codigo.toInt(), codigo + QLatin1Char(' ') + apellido_nombre + QLatin1Char('\n'));
    return true;
}

bool Window::leer_Proyecto_Completo()
{
    // The open project's own folder, whatever its record says.
    const QString carpeta = QString::fromLatin1(carpeta_proyecto);
    if (carpeta_proyecto.isEmpty() || !QFileInfo(carpeta).isDir()) {
        MostrarMensaje(textos[46], carpeta);
        return false;
    }
    QByteArray texto;
    if (!LeerFichaProyecto(this, &texto)) {
        AvisarFichaIlegible(this, 48, 47);
        return false;
    }
    const FichaLeida ficha = LeerFicha(ModoTexto(texto));
    TomarFicha(this, ficha);
    nombre_clinica = ficha.nombre_clinica;
    direccion_clinica = ficha.direccion_clinica;
    return true;
}

void Window::onAddUltimosProyectos()
{
    // Only into a free workspace, and one pop-up at a time.
    if (menu_recientes || !EspacioLibreParaAbrir() || glWidgetPrincipal->isVisible()
        || !accion_abrir_proyecto->isEnabled())
        return;
    const QByteArray ruta = RutaOchoBits(carpeta_base) + "/datos/ultimos_proyectos.txt";
    if (!ExisteArchivo(ruta))
        return;
    QByteArray texto;
    const QVector<EntradaReciente> entradas = LeerArchivoCompleto(ruta, &texto) ? LeerListaRecientes(texto)
                                                                               : QVector<EntradaReciente>();

    menu_recientes = new QMenu(this);
    menu_recientes->setMouseTracking(true);
    menu_recientes->setStyleSheet(QStringLiteral(
        "background-color: black;color: white;selection-color: white;selection-background-color: grey;"));
    for (int j = 0; j < entradas.size(); ++j)
        menu_recientes->addAction(entradas[j].codigo_texto + QLatin1Char(' ') + entradas[j].nombre)->setData(j);
    const QList<QAction*> acciones = menu_recientes->actions();
    if (!acciones.isEmpty())
        menu_recientes->setActiveAction(acciones.first());
    QAction* elegida = menu_recientes->exec(QPoint(menu_archivo->width(), QCursor::pos().y()));
    const int j = elegida ? elegida->data().toInt() : -1;
    delete menu_recientes;
    menu_recientes = nullptr;
    if (j < 0 || j >= entradas.size() || !EspacioLibreParaAbrir())
        return;

    codigo_proyecto = QString::number(entradas[j].codigo);
    apellido_nombre = entradas[j].nombre;
    menu_archivo->hide();
    resultado_apertura = 0;
    AbrirProyectoElegido();
    if (resultado_apertura < 0)
        MostrarMensaje(textos[118], textos[120]);
}

void Window::elegirProyecto()
{
    // The browser is not modal: once a project is open or a new one is being made, Accept
    // only closes it.
    if (!EspacioLibreParaAbrir() || !modelo_proyectos || !tabla_proyectos) {
        CerrarVentanaProyectos();
        return;
    }
    const int r = tabla_proyectos->fila_elegida >= 0 ? tabla_proyectos->fila_elegida : 0;
    const QStandardItem* codigo = modelo_proyectos->item(r, 0);
    const QStandardItem* nombre = modelo_proyectos->item(r, 3);
    // An empty browser has nothing to open.
    if (!codigo) {
        CerrarVentanaProyectos();
        return;
    }
    codigo_proyecto = codigo->text().trimmed();
    apellido_nombre = nombre ? nombre->text().trimmed() : QString();
    // Hidden now and deleted once the opening is over: the opening processes events while the
    // press of one of the window's own widgets is still being handled.
    ventana_proyectos->hide();
    resultado_apertura = 0;
    AbrirProyectoElegido();
    CerrarVentanaProyectos();
    if (resultado_apertura < 0)
        MostrarMensaje(textos[118], textos[120]);
}
