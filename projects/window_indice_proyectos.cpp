// The Open project action: the project index rebuilt from the data folder, then no project,
// one project opened at once, or the project browser with its sortable table.
#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardItemModel>

#include "projects/indice_proyectos.h"
#include "projects/texto_formato.h"
#include "shell/tablas.h"
#include "shell/log.h"
#include "shell/window.h"

namespace {

// Rebuilds the project index from the data folder, then reports that there are no projects, opens
// the only one, or lists them in a dialog to choose from. The dialog is filled from the index file
// on disk, not from the scan in memory, so it can be built again at any moment. Pressing a sort
// button relies on this: the dialog is closed, the sort state changed and a new dialog built. Only
// columna_orden and orden_columnas carry the order from one dialog to the next. The pointers to
// the dialog, its model and its table are set together and cleared together.
const char kIndice[] = "/datos/busproyectos.txt";
constexpr int kAltoTablaMaximo = 278;
constexpr int kAltoVentana = 400;
constexpr int kColumnasIndice = 7;

const char* const kEstiloBoton = "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border: 0px;";

QFont FuenteNavegador(int puntos)
{
    return QFont(QStringLiteral("Tw Cen Mt"), puntos);
}

} // namespace

void Window::limpiaBuscarProyectos()
{
    OrdenInicial(&columna_orden, orden_columnas);
    codigo_proyecto.clear();
    apellido_nombre.clear();
}

void Window::Cerrar_onAddAbrirProyectos()
{
    BorrarFormulario();
}

// Can be called with no browser open. The model and the table are children of the dialog and go
// with it, so only their pointers need clearing.
void Window::CerrarVentanaProyectos()
{
    if (ventana_proyectos) {
        ventana_proyectos->close();
        // Possibly from one of its own buttons' signals: deleted once the event is done.
        ventana_proyectos->deleteLater();
    }
    // Cleared at once although the deletion is deferred: mostrarProyectos can store a new dialog
    // here while the old one still waits for the event loop.
    ventana_proyectos = nullptr;
    modelo_proyectos = nullptr;
    tabla_proyectos = nullptr;
}

void Window::onAddAbrirProyecto()
{
    // Tested before anything is touched, so a refusal leaves an open browser and the form's mode
    // as they were.
    if (!EspacioLibreParaAbrir())
        return;
    // One browser at a time.
    CerrarVentanaProyectos();
    es_protesis = false;
    // Only the column is reset here; orden_columnas keeps its values until OrdenTrasReconstruir
    // receives both, once the new index is on disk.
    columna_orden = 0;
    modo_formulario = 2;

    // The index goes to a temporary file that replaces the old one once complete.
    const QString ruta = carpeta_base + QLatin1String(kIndice);
    // The scan returns the file's text together with the project count and the first project's
    // code and name, so the cases below need not read the file back.
    const IndiceArmado indice =
        ArmarIndiceProyectos(carpeta_base + QStringLiteral("/datos"), textos[117].toLocal8Bit(), textos[633].toUtf8());
    for (const QByteArray& linea : indice.omitidas)
        EscribirLog(linea.constData());
    QSaveFile archivo(ruta);
    // A failed open, a short write and a failed commit all end here. Without a commit QSaveFile
    // discards its temporary file, so the previous index survives.
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(indice.texto) != indice.texto.size()
        || !archivo.commit()) {
        MostrarMensaje(textos[115], ConRuta(textos[116], ruta));
        return;
    }
    OrdenTrasReconstruir(&columna_orden, orden_columnas);

    if (indice.ctd_proyectos == 0) {
        MostrarMensaje(textos[118], textos[119]);
        codigo_proyecto.clear();
        apellido_nombre.clear();
        Cerrar_onAddAbrirProyectos();
        return;
    }
    if (indice.ctd_proyectos == 1) {
        codigo_proyecto = indice.primer_codigo;
        apellido_nombre = indice.primer_nombre;
        // AbrirProyectoElegido returns nothing and its failure is seen as a negative value here;
        // without this reset, one left by an earlier attempt could be taken for this one's.
        resultado_apertura = 0;
        AbrirProyectoElegido();
        if (resultado_apertura < 0)
            MostrarMensaje(textos[118], textos[120]);
        return;
    }
    // With several projects nothing is chosen yet, so a code left by an earlier opening must not
    // stand as the choice.
    codigo_proyecto.clear();
    apellido_nombre.clear();
    mostrarProyectos();
}

// Depends only on the index file and the current sort state, which is why cerrarProyectos can call
// it again without a new scan of the data folder.
void Window::mostrarProyectos()
{
    CerrarVentanaProyectos();
    ventana_proyectos = new QDialog(this);
    QDialog* ventana = ventana_proyectos;
    connect(ventana, &QDialog::finished, ventana, &QObject::deleteLater);
    modelo_proyectos = new QStandardItemModel(ventana);

    // Rows of the index, sorted; an unreadable index gives an empty table.
    QByteArray texto;
    IndiceLeido indice;
    if (LeerArchivoCompleto(RutaOchoBits(carpeta_base + QLatin1String(kIndice)), &texto))
        indice = LeerIndice(ModoTexto(texto));
    // Sorted before the model is filled, so table row r is indice.filas[r].
    OrdenarIndice(&indice.filas, columna_orden, orden_columnas);
    // The index's seven fields make the columns, whatever the file holds.
    modelo_proyectos->setColumnCount(kColumnasIndice);
    modelo_proyectos->setHorizontalHeaderLabels(indice.cabeceras);
    // Each row is filled only as far as its own fields go; a short one leaves its last cells
    // without an item.
    for (int r = 0; r < indice.filas.size(); ++r)
        for (int c = 0; c < indice.filas[r].size(); ++c)
            modelo_proyectos->setItem(r, c, new QStandardItem(indice.filas[r][c]));

    tabla_proyectos = new abrirTabla(modelo_proyectos);
    tabla_proyectos->setParent(ventana);
    tabla_proyectos->setAlternatingRowColors(false);
    // Height of the whole rows that fit in kAltoTablaMaximo, so the last visible row is not cut.
    // With rows of 30, nine make 270 and a tenth would make 300, over 278, so h stays 270.
    int h = 0;
    for (int r = 0; r < modelo_proyectos->rowCount(); ++r) {
        if (h + tabla_proyectos->rowHeight(r) > kAltoTablaMaximo)
            break;
        h += tabla_proyectos->rowHeight(r);
    }
    // Uses the widths the columns have now, before they are set to 150 and the last two hidden, so
    // moving this sum changes the dialog's size. Seven columns of 100 give 5 + 7 * 110 = 775, and
    // a dialog 785 wide.
    int w = 5;
    for (int c = 0; c < modelo_proyectos->columnCount(); ++c)
        w += tabla_proyectos->columnWidth(c) + 10;

    ventana->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    ventana->setStyleSheet(QStringLiteral(
        "background-color:rgb(23, 45, 48);border-top-left-radius: 10px;border-top-right-radius: 10px;"
        "border-bottom-left-radius: 10px;border-bottom-right-radius: 10px;border: 1px solid #6D9288;"));
    ventana->setFixedSize(w + 10, kAltoVentana);
    // Centred across the area's width and, in height, between y_area_trabajo and alto_area. With
    // 100 and 1000 the top is 100 + (1000 - 100 - 400) / 2 = 350.
    ventana->move((ancho_area - (w + 10)) / 2, y_area_trabajo + (alto_area - y_area_trabajo - kAltoVentana) / 2);

    auto* titulo = new QLabel(QStringLiteral(" ") + textos[122], ventana);
    titulo->setGeometry(1, 1, w + 8, 40);
    titulo->setFont(FuenteNavegador(18));
    titulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titulo->setStyleSheet(QStringLiteral(
        "background-color:rgb(78, 111, 105);color: rgb(223, 225, 224);border-top-left-radius: 8px;"
        "border-top-right-radius: 8px;border-bottom-left-radius: 0px;border-bottom-right-radius: 0px;"
        "border: 0px solid #C4C4C3;"));

    auto* aceptar = new QPushButton(textos[39], ventana);
    aceptar->setGeometry(w - 130, 355, 110, 30);
    auto* cancelar = new QPushButton(textos[40], ventana);
    cancelar->setGeometry(w - 270, 355, 110, 30);
    for (QPushButton* b : {aceptar, cancelar}) {
        b->setFont(FuenteNavegador(14));
        b->setStyleSheet(QLatin1String(kEstiloBoton));
    }
    tabla_proyectos->boton_abrir = aceptar;

    // These widths must match the sort buttons below, which are 150 wide and start at 5 like the
    // table: the third button and the third column both begin at 305.
    for (int c = 0; c < 5; ++c)
        tabla_proyectos->setColumnWidth(c, 150);
    // The last two fields are hidden, not removed: they can still be read from the model for the
    // chosen row.
    tabla_proyectos->setColumnHidden(5, true);
    tabla_proyectos->setColumnHidden(6, true);
    tabla_proyectos->setGeometry(5, 72, w, h);
    tabla_proyectos->setStyleSheet(QStringLiteral(
        "background-color:transparent;color: rgb(223, 225, 224);border: 0px;"
        "selection-background-color: rgb(78, 111, 105);selection-color: rgb(223, 225, 224);"));
    tabla_proyectos->selectRow(0);
    // Set by hand along with the selection, so the row recorded as chosen agrees with the one
    // highlighted before any click.
    tabla_proyectos->fila_elegida = 0;

    // The pressed signal carries no button number, so each button has its own slot, which passes
    // its number to cerrarProyectos. The order here must follow the columns.
    void (Window::*ranuras[CTD_BOTONES_ORDEN])() = {&Window::cerrarProyectos1, &Window::cerrarProyectos2,
                                                    &Window::cerrarProyectos3, &Window::cerrarProyectos4,
                                                    &Window::cerrarProyectos5};
    for (int n = 1; n <= CTD_BOTONES_ORDEN; ++n) {
        auto* b = new QPushButton(ventana);
        b->setObjectName(QStringLiteral("botCol%1").arg(n));
        b->setGeometry(5 + 150 * (n - 1), 50, 150, 22);
        b->setIcon(QIcon(ImagenIdioma(ImagenBotonOrden(n, columna_orden, orden_columnas))));
        b->setIconSize(QSize(145, 18));
        b->setStyleSheet(QStringLiteral("background-color:transparent;color:transparent;border: 0px;"));
        connect(b, &QPushButton::pressed, this, ranuras[n - 1]);
    }
    ventana->show();
    connect(aceptar, &QPushButton::pressed, this, &Window::elegirProyecto);
    connect(cancelar, &QPushButton::pressed, this, &Window::CerrarVentanaProyectos);
}

void Window::cerrarProyectos(int boton)
{
    CerrarVentanaProyectos();
    // The state must change between closing and showing: mostrarProyectos reads it for both the
    // row order and the button images.
    PulsarBotonOrden(boton, &columna_orden, orden_columnas);
    mostrarProyectos();
}

void Window::cerrarProyectos1() { cerrarProyectos(1); }
void Window::cerrarProyectos2() { cerrarProyectos(2); }
void Window::cerrarProyectos3() { cerrarProyectos(3); }
void Window::cerrarProyectos4() { cerrarProyectos(4); }
void Window::cerrarProyectos5() { cerrarProyectos(5); }
