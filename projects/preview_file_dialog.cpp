/*
 * Lets the user pick a folder while a panel in the main window previews the DICOM header found in
 * the current one. OnDirectoryEntered does the reading and rebuilds the panel's rows; it runs once
 * from the constructor, then on Qt's directoryEntered signal and from accept(). The last text
 * typed in the name box is remembered so that accept() can tell a typed folder, which is entered
 * with the dialog left open, from a highlighted one.
 */
#include "projects/preview_file_dialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

#include "projects/nuevo_proyecto.h"
#include "projects/tomografia.h"
#include "shell/window.h"

namespace {

const char kEstiloPanel[] =
    "color: rgb(223, 225, 224);border-top-left-radius: 3px;border-top-right-radius: 3px;"
    "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;border: 1px solid #6D9288;"
    "background-color:rgb(23, 45, 48);";
// The panel's style sheet has no selector, so its border would also be drawn around every label
// inside; the label styles set it to zero.
const char kEstiloFijo[] = "border: 0px solid #6D9288;";
const char kEstiloRotulo[] = "color: rgb(127, 127, 127);border: 0px solid #6D9288;";
const char kEstiloValor[] = "color: rgb(113, 188, 154);border: 0px solid #6D9288;";

// Three decimals whatever the locale: 0.5 gives "0.500".
QString Milimetros(float valor) { return QString::asprintf("%4.3f", double(valor)); }

// Fills the "%d" places of a text-table entry in order.
QString Completar(QString texto, int a, int b)
{
    const int valores[2] = {a, b};
    int desde = 0;
    for (int v : valores) {
        const int i = texto.indexOf(QStringLiteral("%d"), desde);
        if (i < 0)
            break;
        const QString numero = QString::number(v);
        texto.replace(i, 2, numero);
        // Continues after the inserted number: "%d x %d" with 512 and 256 becomes "512 x %d", then
        // "512 x 256". An entry with fewer places leaves the remaining values out.
        desde = i + numero.size();
    }
    return texto;
}

} // namespace

PreviewFileDialog::PreviewFileDialog(Window* parent, const QString& caption, const QString& directory,
                                     const QString& filter)
    : QFileDialog(parent, caption, directory, filter), espacio(parent)
{
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setViewMode(QFileDialog::List);

    // Child of the main window, not of the dialog: its geometry is in that window's coordinates
    // and the destructor has to delete it.
    panelVistaPrevia = new QWidget(parent, Qt::FramelessWindowHint);
    panelVistaPrevia->setMouseTracking(true);
    panelVistaPrevia->setGeometry(680, 200, 200, 250);
    panelVistaPrevia->setStyleSheet(QString::fromLatin1(kEstiloPanel));
    panelVistaPrevia->hide();

    etiqueta_titulo = new QLabel(parent->textos[297], panelVistaPrevia);
    etiqueta_titulo->setStyleSheet(QString::fromLatin1(kEstiloFijo));
    etiqueta_titulo->adjustSize();
    etiqueta_titulo->move(5, 5);
    etiqueta_raya = new QLabel(QStringLiteral("_________________________"), panelVistaPrevia);
    etiqueta_raya->setStyleSheet(QString::fromLatin1(kEstiloFijo));
    etiqueta_raya->adjustSize();
    etiqueta_raya->move(5, 15);
    // The rule paints its background over the title's lower part: the title lies on top.
    etiqueta_titulo->raise();

    OnDirectoryEntered(directory);
    connect(this, &QFileDialog::directoryEntered, this, &PreviewFileDialog::OnDirectoryEntered);
    // textEdited fires for typing but not for text set by code, so a click in the list changes the
    // box and leaves `texto_tecleado` as it was. The box is found by Qt's internal object name;
    // without it accept() behaves as the base class does.
    if (QLineEdit* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(nombre, &QLineEdit::textEdited, this, [this](const QString& t) { texto_tecleado = t; });
}

void PreviewFileDialog::accept()
{
    QLineEdit* nombre = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // An entry merely highlighted in the list does not count; a typed folder is entered.
    if (nombre && !nombre->text().trimmed().isEmpty() && nombre->text() == texto_tecleado) {
        const QStringList elegidas = selectedFiles();
        const QFileInfo elegida(elegidas.value(0));
        // Canonical paths make "." or a link to the current folder count as that folder, which is
        // then accepted rather than entered again.
        if (elegidas.size() == 1 && elegida.isDir() &&
            elegida.canonicalFilePath() != QFileInfo(directory().absolutePath()).canonicalFilePath()) {
            const QString ruta = elegida.absoluteFilePath();
            setDirectory(ruta);
            nombre->clear();
            // clear() does not emit textEdited, so the remembered text is reset by hand. The next
            // OK finds the box empty and goes on to the base accept().
            texto_tecleado.clear();
            OnDirectoryEntered(ruta);
            return;
        }
    }
    QFileDialog::accept();
}

void PreviewFileDialog::showEvent(QShowEvent* evento)
{
    QFileDialog::showEvent(evento);
    // Qt's places bar starts narrower than its entries' names ("Computer" was cut short).
    auto* lugares = findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
    auto* division = findChild<QSplitter*>(QStringLiteral("splitter"));
    // Both panes are needed, as sizes 0 and 1 are changed below.
    if (!lugares || !division || division->count() < 2)
        return;
    // Measured against the viewport, which leaves out the frame and any scroll bar. With names 120
    // wide in a viewport of 90, 30 pixels move from the file list to the places bar and the total
    // stays the same.
    const int falta = lugares->sizeHintForColumn(0) - lugares->viewport()->width();
    if (falta <= 0)
        return;
    QList<int> medidas = division->sizes();
    medidas[0] += falta;
    medidas[1] -= falta;
    division->setSizes(medidas);
}

PreviewFileDialog::~PreviewFileDialog()
{
    panelVistaPrevia->hide();
    panelVistaPrevia->close();
    // The title, the rule and the current rows are the panel's children and go with it.
    delete panelVistaPrevia;
}

void PreviewFileDialog::OnDirectoryEntered(QString directory)
{
    tomografia t;
    char sexo = 0;
    const int r = espacio->LeerCabeceraCarpetaDICOM(directory, t.nombre_paciente, &t.filas, &t.columnas, &sexo,
                                                     t.fecha_nacimiento, t.id_paciente, t.medico_referente,
                                                     t.fecha_estudio, &t.espesor_corte, &t.tamano_pixel_x,
                                                     &t.tamano_pixel_y);
    // Just the rows of the previous folder go; the title and rule are not in this list and stay.
    qDeleteAll(filas_vista_previa);
    filas_vista_previa.clear();

    auto etiqueta = [this](const QString& texto, const char* estilo, int x, int y) {
        QLabel* l = new QLabel(texto, panelVistaPrevia);
        l->setStyleSheet(QString::fromLatin1(estilo));
        // Sized after the style is set, since the style affects the size the text needs.
        l->adjustSize();
        l->move(x, y);
        // A child added to a panel already on screen stays hidden until it is shown.
        l->show();
        filas_vista_previa << l;
        return l;
    };
    auto fila = [&](int y, int entrada, const QString& valor, bool mm) {
        QLabel* rotulo = etiqueta(espacio->textos[entrada], kEstiloRotulo, 5, y);
        const int ancho_rotulo = rotulo->sizeHint().width();
        // Placed by measured widths, as captions vary in length: a caption 60 wide starts at 5 and
        // ends at 65, its value starts at 67, and if that is 40 wide the unit starts at 109, again
        // 2 pixels after it.
        QLabel* v = etiqueta(valor, kEstiloValor, ancho_rotulo + 7, y);
        if (mm)
            etiqueta(QStringLiteral("mm"), kEstiloValor, ancho_rotulo + v->sizeHint().width() + 9, y);
    };

    if (r == 0) {
        const QString* textos = espacio->textos;
        fila(35, 169, NombreCabeceraDicom(t.nombre_paciente), false);
        fila(55, 7, PalabraSexoDicom(sexo, textos), false);
        fila(75, 9, FechaCabeceraDicom(t.fecha_nacimiento), false);
        fila(95, 288, TextoCabeceraDicom(t.id_paciente), false);
        fila(115, 289, NombreCabeceraDicom(t.medico_referente), false);
        fila(135, 290, FechaCabeceraDicom(t.fecha_estudio), false);
        fila(155, 298, Completar(textos[291], t.filas, t.columnas), false);
        fila(175, 292, Milimetros(t.espesor_corte), true);
        fila(195, 293, Milimetros(t.tamano_pixel_x), true);
        fila(215, 294, Milimetros(t.tamano_pixel_y), true);
    } else if (r == 2) {
        // DICOM files whose images cannot be read here: say which file and why, or where the
        // images lie.
        // A path or a file name may break after its separators to keep within the panel.
        QString detalle = espacio->detalle_fallo_dicom;
        detalle.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        QLabel* l = etiqueta(detalle, kEstiloValor, 5, 35);
        l->setWordWrap(true);
        // The panel's 200 pixels less a margin of 5 on each side. The width is fixed before the
        // second adjustSize() so that the height fits the wrapped lines.
        l->setFixedWidth(190);
        l->adjustSize();
    } else {
        etiqueta(espacio->textos[448], kEstiloValor, 5, 35);
        etiqueta(espacio->textos[449], kEstiloValor, 5, 55);
        etiqueta(espacio->textos[450], kEstiloValor, 5, 75);
    }
    // Shown whatever the result, so the panel is already up when the constructor returns.
    panelVistaPrevia->show();
}
