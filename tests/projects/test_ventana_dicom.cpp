// The import as the workspace runs it: the folder chooser with its preview panel, the
// progress dialog and the messages of every failure.

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include "entorno_prueba.h"
#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/preview_file_dialog.h"
#include "projects/tomografia.h"
#include "proyecto_vistas.h"
#include "selector_prueba.h"
#include "series_dicom_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

using namespace prueba_dicom;

namespace {

// Texts of the preview rows as "caption|value" (and "|mm"), top to bottom.
QStringList Filas(PreviewFileDialog* d)
{
    // The labels are sorted in a copy of the list, so the dialog keeps its own order, which
    // vista_previa relies on when it takes at(0) as a caption and at(1) as that caption's value.
    QList<QLabel*> etiquetas = d->filas_vista_previa;
    // Rows are rebuilt from geometry alone: top to bottom by y, then left to right by x. Labels
    // belong to one row only when their y is exactly equal. The stable sort keeps the list's order
    // for labels at the same point.
    std::stable_sort(etiquetas.begin(), etiquetas.end(), [](QLabel* a, QLabel* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList filas;
    // Starts at a y that no label is expected to have, so the first label opens a row and last()
    // is never taken from an empty list. Two labels at the same y, "Sexo:" and "MUJER", become
    // "Sexo:|MUJER"; an empty value label still adds its bar and gives "Sexo:|".
    int y = -1;
    for (QLabel* l : etiquetas) {
        if (l->y() != y)
            filas << l->text();
        else
            filas.last() += QLatin1Char('|') + l->text();
        y = l->y();
    }
    return filas;
}

// Works on its own copy of the text and removes plain spaces only; line breaks stay. Comparisons
// pass both sides through it, so differences in padding or spacing do not count.
QString SinBlancos(QString s) { return s.remove(QLatin1Char(' ')); }

// Imports folder `c` through the chooser: the import's result, and the one message it shows
// (none for `texto` -1) starting as entry `texto` and naming each of `nombrados`.
void ImportarDesdeSelector(Window* w, const QString& c, int resultado, int texto, const QStringList& nombrados,
                           int titulo = -1)
{
    // The callback is registered before the import starts because the chooser exists only while
    // NavegarCarpetasYLeerTomografia runs. A failed check in this helper returns from the helper
    // alone, so callers that go on must ask QTest::currentTestFailed() first.
    w->carpeta_dicom = c;
    AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
    RespondedorMensajes respuestas;
    respuestas.responder(1, 2);
    QCOMPARE(w->NavegarCarpetasYLeerTomografia(), resultado);
    // Exactly one message is required when an entry is given and none otherwise. On failure the
    // text of everything shown is printed, which tells an unexpected message from a missing one.
    QVERIFY2(respuestas.mostrados == (texto >= 0 ? 1 : 0), qPrintable(respuestas.textos.join(QLatin1String(" || "))));
    // With no message expected the lists of titles and texts are empty, so the function must leave
    // before it reads element 0.
    if (texto < 0)
        return;
    if (titulo >= 0)
        QCOMPARE(respuestas.titulos[0], w->textos[titulo]);
    const QString mostrado = SinBlancos(respuestas.textos[0]);
    // Only the part of the table entry before its first placeholder can be compared, since the
    // rest depends on the files. An entry without a percent sign must match whole, as the start of
    // the message.
    const QString inicio = SinBlancos(w->textos[texto].section(QLatin1Char('%'), 0, 0));
    QVERIFY2(mostrado.startsWith(inicio), qPrintable(respuestas.textos[0]));
    for (const QString& n : nombrados)
        QVERIFY2(mostrado.contains(SinBlancos(n)), qPrintable(n + " not in: " + respuestas.textos[0]));
}

// SHA-256 of the staging volume of the demo's phantom series (the patient with its three front
// teeth missing).
constexpr char kHashDemo[] = "ce94fef8b96053aee8450e8a071b1d30fc59a25a531be9dc5b39de9ebe197953";

// Returns the folder itself when the series was written and an empty string when it was not, so
// callers test one value for both. The patient data is fixed and only the sex and the number of
// slices vary, which lets a test tell two series apart.
QString Serie(const QString& carpeta, int ctd, const QByteArray& sexo = "F")
{
    SerieDicom s;
    s.filas = 32;
    s.columnas = 24;
    // The carets separate the parts of a DICOM person name and appear as blanks in the program:
    // "LOPEZ JUAN CARLOS". The dates below are written as year, month, day and come back as
    // day/month/year, 19620723 as 23/07/1962.
    s.nombre_paciente = "LOPEZ^JUAN^CARLOS";
    s.id_paciente = "HC-4411";
    s.sexo = sexo;
    s.fecha_nacimiento = "19620723";
    s.fecha_estudio = "20231105";
    s.medico_referente = "RUIZ^MARTA";
    s.espesor_corte = "0.3";
    // The escaped pair is a single backslash in the file, the DICOM separator between values: row
    // spacing first, then column spacing. Both are 0.39, so these tests would not notice the two
    // being swapped.
    s.espaciado_pixel = "0.39\\0.39";
    return EscribirSerie(carpeta, s, ctd, Rampa).isEmpty() ? QString() : carpeta;
}

} // namespace

// Each test body builds its own EntornoPrueba and then its own MainWindow. The order matters:
// locals are destroyed in reverse, so the window goes while its folders still exist. A slot ending
// in _data runs before the slot of the same name and supplies the rows that QFETCH reads there.
class TestVentanaDicom : public QObject
{
    Q_OBJECT

private slots:
    // Accepting the folder on display imports it into the data folder.
    void navegar_acepta()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(InstalarPresetsYShaders(entorno));
        const QString serie = Serie(entorno.ruta() + "/dicom/paciente", 3);
        QVERIFY(!serie.isEmpty());
        QLineEdit campo;
        QPushButton crear;
        // Enabled by hand so that the check after the import means something: the button can be
        // disabled at the end only if the import updated it.
        crear.setEnabled(true);
        // The form is not opened here; the workspace borrows two widgets that live on this
        // function's stack. They stand in for the form's folder field and its create button.
        w->campo_carpeta_dicom = &campo;
        w->boton_crear = &crear;
        // Blanks at both ends check that the path is trimmed: the chooser must start in the plain
        // folder, and the field must receive the plain folder afterwards.
        w->carpeta_dicom = "  " + serie + " ";
        QString titulo, inicio;
        QStringList filas;
        bool panel_visible = false;
        // The callback only collects values and accepts; they are compared after the call. A
        // failing QCOMPARE inside it would return from the lambda before Elegir, leaving the
        // chooser without its answer.
        AlAbrirSelector(w, [&](PreviewFileDialog* d) {
            titulo = d->windowTitle();
            inicio = d->directory().absolutePath();
            filas = Filas(d);
            // The panel is a child of the workspace and not of the chooser, so both its visibility
            // and its parent are checked while the chooser is still open.
            panel_visible = d->panelVistaPrevia->isVisible() && d->panelVistaPrevia->parentWidget() == w;
            Elegir(d);
        });
        QCOMPARE(w->NavegarCarpetasYLeerTomografia(), 1);
        QCOMPARE(titulo, w->textos[102]);
        QCOMPARE(inicio, serie);
        QVERIFY(panel_visible);
        QCOMPARE(filas.value(0), QStringLiteral("Paciente:|LOPEZ JUAN CARLOS"));
        // The pointer to the chooser has to be null again once the call returns, whether the
        // folder was accepted or, as in navegar_cancela, rejected.
        QVERIFY(!w->selector_carpeta);
        QCOMPARE(campo.text(), serie);
        QCOMPARE(w->carpeta_proyecto, QFile::encodeName(entorno.carpetaBase()) + "/");
        // The first line holds rows, columns and slices, in that order: 32, 24 and 3 for this
        // series.
        QCOMPARE(entorno.leerArchivo("base/tomografia.dim"), QStringLiteral("32 24 3\n-1000 5000\n"));
        // The volume takes one byte per voxel with no header, so three slices of 32 x 24 make 2304
        // bytes.
        QCOMPARE(LeerTodo(entorno.carpetaBase() + "/tomografia.sf").size(), 3 * 32 * 24);
        QCOMPARE(w->esta_tomografia->ctd_rodajas, 3);
        QCOMPARE(QByteArray(w->esta_tomografia->id_paciente), QByteArray("HC-4411"));
        QVERIFY(!crear.isEnabled());  // the form's required fields are still blank
        // The area-of-interest window shows the imported volume.
        QVERIFY(w->panel_imagenes->isVisible());
        QVERIFY(w->glWidgetAreaXY->listo_para_dibujar);
        QCOMPARE(w->nombre_paciente_dicom, QStringLiteral("LOPEZ JUAN CARLOS"));
        QCOMPARE(w->fecha_nacimiento_dicom, QStringLiteral("23/07/1962"));
        // The two borrowed widgets are declared after the window and therefore destroyed before
        // it. The pointers are cleared so that the window does not hold dangling ones while it
        // closes.
        w->campo_carpeta_dicom = nullptr;
        w->boton_crear = nullptr;
    }

    // A folder typed into the name field is entered first; only the next accept imports it,
    // and then it is the folder the panel described.
    void carpeta_tecleada()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(InstalarPresetsYShaders(entorno));
        const QString primera = Serie(entorno.ruta() + "/dicom/primera", 3);
        const QString segunda = Serie(entorno.ruta() + "/dicom/segunda", 2, "M");
        QVERIFY(!primera.isEmpty() && !segunda.isEmpty());
        // The chooser starts in the parent of both series, so the name typed below is relative to
        // it. The second series differs in sex and in slice count: the panel and the ".dim" file
        // each show on their own which folder was used.
        w->carpeta_dicom = entorno.ruta() + "/dicom";
        bool sigue_abierto = false;
        QString mostrada, sexo_panel;
        AlAbrirSelector(w, [&](PreviewFileDialog* d) {
            auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nombre);
            nombre->setFocus();
            QTest::keyClicks(nombre, QStringLiteral("segunda"));
            QTest::keyClick(nombre, Qt::Key_Return);
            // Read right after Return and before Elegir: the first accept must have changed the
            // folder and left the chooser open. After Elegir this could no longer be told.
            sigue_abierto = d->isVisible();
            mostrada = d->directory().absolutePath();
            // Row 1 is the sex. value() gives an empty string if the panel has fewer rows, so a
            // missing row fails the comparison below and does not stop the program here.
            sexo_panel = Filas(d).value(1);
            Elegir(d);
        });
        QCOMPARE(w->NavegarCarpetasYLeerTomografia(), 1);
        QVERIFY(sigue_abierto);
        QCOMPARE(mostrada, segunda);
        QCOMPARE(sexo_panel, QStringLiteral("Sexo:|HOMBRE"));
        QCOMPARE(entorno.leerArchivo("base/tomografia.dim"), QStringLiteral("32 24 2\n-1000 5000\n"));
    }

    void navegar_cancela()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // This folder is never created, so the start folder cannot be entered and the chooser has
        // to fall back to the current directory.
        w->carpeta_dicom = entorno.ruta() + "/no_existe";
        QString inicio;
        AlAbrirSelector(w, [&](PreviewFileDialog* d) {
            inicio = d->directory().absolutePath();
            d->reject();
        });
        // 0 means the user cancelled and 1 that the volume was imported; the failures tested below
        // give 2 or more.
        QCOMPARE(w->NavegarCarpetasYLeerTomografia(), 0);
        QCOMPARE(inicio, QDir::currentPath());  // a start folder that cannot be entered
        QVERIFY(!w->selector_carpeta);
        QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.sf"));
    }

    // The preview rows of a series, the notice of a folder without one, and back.
    void vista_previa_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QByteArray>("sexo");
        QTest::addColumn<QStringList>("filas");
        const QStringList es{"Paciente:|LOPEZ JUAN CARLOS", "Sexo:|MUJER", "Fecha de Nacimiento:|23/07/1962",
                             "Identificación paciente:|HC-4411", "Profesional:|RUIZ MARTA",
                             "Fecha realización estudio:|05/11/2023", "Dimensiones:|32 filas x 24 columnas",
                             "Resolución rodaja:|0.300|mm", "Resolución fila:|0.390|mm",
                             "Resolución columna:|0.390|mm"};
        QTest::newRow("F") << 'E' << QByteArray("F") << es;
        // Each variant starts as a copy of the full list and changes one row. Writing to the copy
        // leaves `es` as it was, so every other row of the panel is still required unchanged.
        QStringList hombre = es;
        hombre[1] = "Sexo:|HOMBRE";
        QTest::newRow("M") << 'E' << QByteArray("M") << hombre;
        // What the file says, and nothing when it says nothing.
        QStringList otro = es;
        otro[1] = "Sexo:|OTRO";
        QTest::newRow("O") << 'E' << QByteArray("O") << otro;
        // The empty QByteArray in this row gives a file without a sex value. The caption must
        // remain with an empty value after the bar, and neither MUJER nor HOMBRE may be assumed.
        QStringList sin_sexo = es;
        sin_sexo[1] = "Sexo:|";
        QTest::newRow("sin sexo") << 'E' << QByteArray() << sin_sexo;
        QTest::newRow("ingles") << 'I' << QByteArray("F")
                                << QStringList{"Patient:|LOPEZ JUAN CARLOS", "Sex:|FEMALE", "Date of birth:|23/07/1962",
                                               "Patient identification:|HC-4411", "Professional:|RUIZ MARTA",
                                               "Study date:|05/11/2023", "Size:|32 rows x 24 columns",
                                               "Slice resolution:|0.300|mm", "Row resolution:|0.390|mm",
                                               "Column resolution:|0.390|mm"};
        QTest::newRow("ingles, O") << 'I' << QByteArray("O")
                                   << QStringList{"Patient:|LOPEZ JUAN CARLOS", "Sex:|OTHER", "Date of birth:|23/07/1962",
                                                  "Patient identification:|HC-4411", "Professional:|RUIZ MARTA",
                                                  "Study date:|05/11/2023", "Size:|32 rows x 24 columns",
                                                  "Slice resolution:|0.300|mm", "Row resolution:|0.390|mm",
                                                  "Column resolution:|0.390|mm"};
    }
    void vista_previa()
    {
        QFETCH(char, idioma);
        QFETCH(QByteArray, sexo);
        QFETCH(QStringList, filas);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        // One slice is enough for the preview, although the import refuses a single slice as a
        // volume (see archivo_solo).
        const QString serie = Serie(entorno.ruta() + "/serie", 1, sexo);
        const QString vacia = entorno.ruta() + "/vacia";
        QDir().mkpath(vacia);
        // The dialog is built but never run or shown here. The checks that follow therefore
        // require the constructor itself to read the start folder, fill the rows and show the
        // panel.
        PreviewFileDialog d(w, w->textos[102], serie, QStringLiteral("Image Files (*.png *.jpg *.bmp *.tif *.dcm);;"));
        QCOMPARE(d.panelVistaPrevia->parentWidget(), static_cast<QWidget*>(w));
        // The position is in the workspace's coordinates, as the panel is its child: 680 across,
        // 200 down, 200 wide and 250 high.
        QCOMPARE(d.panelVistaPrevia->geometry(), QRect(680, 200, 200, 250));
        QVERIFY(d.panelVistaPrevia->isVisible());
        QCOMPARE(d.etiqueta_titulo->text(), w->textos[297]);
        QCOMPARE(Filas(&d), filas);
        // Values start 7 pixels after their caption's preferred width.
        QLabel* rotulo = d.filas_vista_previa.at(0);
        QCOMPARE(d.filas_vista_previa.at(1)->x(), rotulo->sizeHint().width() + 7);

        d.OnDirectoryEntered(vacia);
        // The whole list is compared, so rows left over from the previous folder would fail:
        // exactly three lines of notice must replace the ten rows of the series.
        QCOMPARE(Filas(&d), (QStringList{w->textos[448], w->textos[449], w->textos[450]}));
        d.OnDirectoryEntered(serie);
        QCOMPARE(Filas(&d), filas);
        // Reading headers for the panel must not touch the loaded tomography, which still has no
        // slices after three previews.
        QCOMPARE(w->esta_tomografia->ctd_rodajas, 0);

        // Entering through the chooser refreshes the panel too.
        emit d.directoryEntered(vacia);
        QCOMPARE(Filas(&d).size(), 3);

        // A series whose first file cannot be read: the notice and the file with its reason.
        const QString rota = entorno.ruta() + "/rota";
        QDir().mkpath(rota);
        // The first 500 bytes keep the 128-byte preamble and the "DICM" mark, so the file is still
        // recognised as DICOM, but what follows breaks off before a whole slice can be read.
        QVERIFY(Grabar(rota + "/IM1", LeerTodo(serie + "/" + Nombre(0)).left(500)));
        emit d.directoryEntered(rota);
        const QStringList aviso = Filas(&d);
        QCOMPARE(aviso.size(), 1);
        QVERIFY2(aviso[0].startsWith("IM1: "), qPrintable(aviso[0]));
    }

    // Every failure ends in its message and a result above 1 (the form asks again).
    void mensajes_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        // Titles and texts alternate, so message m uses elements 2m and 2m + 1, and half the size
        // is the number of messages expected. A text of -1 skips the comparison with the table.
        QTest::addColumn<QList<int>>("entradas");     // title, text, title, text...
        QTest::addColumn<QString>("detalle");         // expected at the end of the last text
        QTest::newRow("sin DICOM") << "vacia" << 3 << QList<int>{103, 100} << QString();
        QTest::newRow("primer archivo ilegible") << "cortado" << 2 << QList<int>{103, 99}
                                                 << QStringLiteral("IM0001: datos de imagen incompletos");
        QTest::newRow("ultimo corte vacio") << "vacio" << 7 << QList<int>{583, 584}
                                            << QStringLiteral("IM0003 (archivo vacío (0 bytes))");
        QTest::newRow("raiz de un CD") << "cd" << 2 << QList<int>{103, 99} << QString();
        // The volume cannot be written: one message of its own, naming the file and the reason.
        QTest::newRow("tomografia.sf no se crea") << "sin_base" << 4 << QList<int>{103, 622} << QString();
        // One file more than the limit of 600. The text is not compared here because the test
        // replaces entry 480 and checks the whole sentence itself.
        QTest::newRow("601 archivos") << "muchos" << 5 << QList<int>{103, -1} << QString();
    }
    void mensajes()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(QList<int>, entradas);
        QFETCH(QString, detalle);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        const QString c = entorno.ruta() + "/dicom";
        QDir().mkpath(c);
        if (caso == "cortado") {
            QVERIFY(!Serie(c, 2).isEmpty());
            const QByteArray b = LeerTodo(c + "/" + Nombre(0));
            // Dropping the last 10 bytes of the first slice leaves its header readable and its
            // pixel data short, which is the reason the message has to give.
            QVERIFY(Grabar(c + "/" + Nombre(0), b.left(b.size() - 10)));
        } else if (caso == "vacio") {
            QVERIFY(!Serie(c, 3).isEmpty());
            // The last of the three slices becomes a file of 0 bytes. The first two are still
            // valid, so the import must refuse the folder and name IM0003 instead of quietly
            // building a volume of two slices.
            QVERIFY(Grabar(c + "/" + Nombre(2), QByteArray()));
        } else if (caso == "cd") {
            // The layout of a disc: the slices are in the subfolder DICOM and the folder chosen
            // holds only the DICOMDIR index. The message must end by pointing to that subfolder,
            // which is checked at the end with entry 613.
            QVERIFY(!Serie(c + "/DICOM", 2).isEmpty());
            QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/DICOMDIR", c + "/DICOMDIR"));
        } else if (caso == "sin_base") {
            QVERIFY(!Serie(c, 2).isEmpty());
            // Points the data folder at a path that does not exist. The series is valid, so the
            // failure can come only from creating the output, and the import must not create the
            // missing folder to get round it.
            w->carpeta_base = entorno.ruta() + "/no_existe";
        } else if (caso == "muchos") {
            // Each file is just the 128 zero bytes and the "DICM" mark, 132 bytes with no data
            // set. They count as DICOM files but hold nothing to import, so result 5 shows that
            // the count is refused before the contents matter.
            for (int k = 0; k < 601; ++k)
                QVERIFY(Grabar(c + QStringLiteral("/f%1").arg(k), QByteArray(128, '\0') + "DICM"));
            // The message is the language table's entry 480 with the two counts.
            w->textos[480] = QStringLiteral("(tabla) %1 archivos DICOM, %2 como maximo");
        }
        w->carpeta_dicom = c;
        AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
        RespondedorMensajes respuestas;
        respuestas.responder(1, entradas.size() / 2);
        QCOMPARE(w->NavegarCarpetasYLeerTomografia(), resultado);
        QCOMPARE(respuestas.mostrados, entradas.size() / 2);
        for (int m = 0; m < entradas.size() / 2; ++m) {
            QCOMPARE(SinBlancos(respuestas.titulos[m]), SinBlancos(w->textos[entradas[2 * m]]));
            const int texto = entradas[2 * m + 1];
            if (texto >= 0)
                QVERIFY2(SinBlancos(respuestas.textos[m]).startsWith(SinBlancos(w->textos[texto].section(QLatin1Char('%'), 0, 0))),
                         qPrintable(respuestas.textos[m]));
        }
        if (!detalle.isEmpty())
            QVERIFY2(SinBlancos(respuestas.textos.last()).endsWith(SinBlancos(detalle)),
                     qPrintable(respuestas.textos.last()));
        if (caso == "sin_base") {
            const QString texto = SinBlancos(respuestas.textos.last());
            // The reason is taken from strerror(ENOENT) at run time and not written out, so the
            // test follows the language of the system's messages.
            const QString archivo = QStringLiteral("%1/no_existe/tomografia.sf: %2.")
                                        .arg(entorno.ruta(), QString::fromLocal8Bit(std::strerror(ENOENT)));
            QVERIFY2(texto.contains(SinBlancos(archivo)) && texto.endsWith(SinBlancos(w->textos[624])), qPrintable(texto));
            QVERIFY(!QFileInfo::exists(entorno.ruta() + "/no_existe"));
        }
        if (caso == "muchos") {
            // The exact comparison that follows uses the replaced entry, whose text exists nowhere
            // else: it proves that the message comes from the table and that the count found goes
            // before the limit.
            QVERIFY(SinBlancos(respuestas.textos[0]).contains(QStringLiteral("601archivosDICOM")));
            QCOMPARE(respuestas.textos[0], QStringLiteral("(tabla) 601 archivos DICOM, 600 como maximo"));
            QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.sf"));
        }
        if (caso == "cd")
            QVERIFY2(SinBlancos(respuestas.textos[0]).endsWith(SinBlancos(w->textos[613].arg("DICOM"))),
                     qPrintable(respuestas.textos[0]));
        // A refused import leaves no staging file.
        if (resultado != 1)
            QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.sf")
                    && !QFile::exists(entorno.carpetaBase() + "/tomografia.dim"));
    }

    // A clinic's export folder through the chooser and the real import: pydicom's own test
    // files (real scanner series and objects that are no image) and series written with
    // pydicom. The series taken, the files left out, the result and message, z and the order.
    void carpetas_de_clinica_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<double>("z");           // z voxel size, mm
        QTest::addColumn<int>("texto");          // language entry of the message, -1 none
        QTest::addColumn<QStringList>("nombrados"); // what the message says besides
        QTest::addColumn<QStringList>("orden");  // the slices imported, in order
        QTest::addColumn<int>("fuera");          // DICOM files left out
        const QStringList nada;
        const QStringList ct5{"2062", "2392", "2693", "3023", "3353"};
        // Entry 548 tells what was taken and what was left out. Here ": 5)" is the size of the
        // series imported and ": 1." the number of files left out, so the radiograph that sorts
        // first must not decide the series.
        QTest::newRow("CT de 5 cortes y una CR que va primero") << "ct_y_cr" << 1 << 2.5 << 548
            << QStringList{"«SmartScore - Gated 0.5 sec»", ": 5)", ": 1."} << ct5 << 1;
        QTest::newRow("estudio plano: 2 localizadores y un CT") << "estudio" << 1 << 2.5 << 548
            << QStringList{"SmartScore", ": 5)", ": 2."} << ct5 << 2;
        QTest::newRow("paciente plano: 3 CR y un CT con hueco") << "paciente" << 6 << 0.0 << 544
            << QStringList{"17136", "17106", "1.250"} << nada << 3;
        // The message spells out only some of the files left out and counts the rest: of 8 objects
        // four are named and "(+4)" stands for the others. The row of 7 unreadable files follows
        // the same pattern, 7 - 4 = 3.
        QTest::newRow("8 objetos que no son imagenes, primero") << "objetos_primero" << 1 << 2.5 << 548
            << QStringList{": 5)", ": 8.", "0_rtdose.dcm (", "(+4)"} << ct5 << 8;
        QTest::newRow("8 objetos que no son imagenes, al final") << "objetos_al_final" << 1 << 2.5 << 548
            << QStringList{": 5)", ": 8.", "z9_JPEG2000.dcm"} << ct5 << 8;
        // Files whose series cannot be read (an encoding not decoded here, a damaged structure,
        // no Part 10 header) may be slices of the CT: refused, naming them, whatever their names.
        QTest::newRow("7 archivos que no se leen") << "objetos_ilegibles" << 7 << 0.0 << 584
            << QStringList{"z9_ExplVR_BigEnd.dcm", "z9_image_dfl.dcm", "z9_MR_small_bigendian.dcm", "(+3)"} << nada << 0;
        // Stacks of one slice each are no volume: refused naming both.
        QTest::newRow("localizadores a 90 grados") << "localizadores" << 6 << 0.0 << 601
            << QStringList{"6293", "6924"} << nada << 0;

        // Each half is regular, so no single gap stands out. A straight line fitted to all 300
        // positions has a step of 0.545 mm, and IM150, at the bend, lies 3.37 mm away from it. The
        // message has to give both figures.
        QTest::newRow("150 a 0.50 mm y 150 a 0.59 mm") << "dos_pasos" << 6 << 0.0 << 593
            << QStringList{"IM149", "IM150", "3.37", "0.545"} << nada << 0;
        QStringList redondeadas;
        for (int k = 1; k <= 41; ++k)
            redondeadas << QStringLiteral("IM%1").arg(k);
        // Rounding to 0.1 mm makes the steps alternate: 0, -0.3, -0.5, -0.8, -1.0. Neighbours are
        // 0.3 or 0.2 apart, yet the 40 steps cover 10 mm, and 10 / 40 gives the 0.25 expected.
        // Uneven steps of this size must not be taken for a gap.
        QTest::newRow("0.25 mm escritos a 0.1 mm") << "redondeadas" << 1 << 0.25 << -1 << nada << redondeadas << 0;
        // From -40.00 mm: the first and last written -40.0 and -42.2 (halves to even), 0.2 mm
        // steps at both ends; z is the spacing fitted to the ten positions written.
        QTest::newRow("0.25 mm escritos a 0.1 mm, los extremos tambien") << "redondeadas_extremos" << 1
            << 0.24969696969696972 << -1 << nada << QStringList(redondeadas.mid(0, 10)) << 0;
        // 1e308 fits a double but not a float, so it parses as a number and has to be refused by
        // its size. The two spacings below do the same at both ends: 1e39 is above the float range
        // and 1e-300 would become 0.
        QTest::newRow("posicion 1e308") << "posicion_enorme" << 6 << 0.0 << 620 << QStringList{"IM2"} << nada << 0;
        QTest::newRow("espaciado entre cortes 1e39") << "espaciado_1e39" << 6 << 0.0 << 620 << QStringList{"IM1"}
                                                     << nada << 0;
        QTest::newRow("espaciado entre cortes 1e-300") << "espaciado_1e-300" << 6 << 0.0 << 620
                                                       << QStringList{"IM1"} << nada << 0;
        QTest::newRow("hueco entre IM2 e IM3") << "hueco_tres" << 6 << 0.0 << 544 << QStringList{"IM2", "IM3"}
                                               << nada << 0;
        // The components are finite, but squaring 1e200 overflows a double, so the length of these
        // vectors cannot be computed directly. The null vectors of the next row have length 0 and
        // give no direction at all.
        QTest::newRow("orientacion 1e200") << "orientacion_enorme" << 6 << 0.0 << 592 << QStringList{"IM1"} << nada
                                           << 0;
        QTest::newRow("orientacion de vectores nulos") << "orientacion_nula" << 6 << 0.0 << 592
                                                       << QStringList{"IM1"} << nada << 0;
        // Both series have three slices, so size does not decide. The files numbered 3 are IM2,
        // IM4 and IM6; taking the series of the first file, IM1, would give the one numbered 7.
        QTest::newRow("empate: el menor numero de serie") << "empate" << 1 << 0.5 << 548
            << QStringList{"n.º 3", ": 3)", ": 3."} << QStringList{"IM2", "IM4", "IM6"} << 3;
    }
    void carpetas_de_clinica()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(double, z);
        QFETCH(int, texto);
        QFETCH(QStringList, nombrados);
        QFETCH(QStringList, orden);
        QFETCH(int, fuera);
        const QString datos = QStringLiteral(DV_DATOS_PYDICOM);
        QVERIFY2(QFileInfo(datos + "/CT_small.dcm").isFile(), "pydicom's test files are missing: install python3-pydicom");
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(InstalarPresetsYShaders(entorno));
        const QString c = entorno.ruta() + "/dicom";
        QDir().mkpath(c);
        // A failed copy returns from this lambda only and the test goes on, but QtTest has already
        // recorded the failure.
        auto copiar = [&](const QString& carpeta, const QString& prefijo = QString()) {
            for (const QFileInfo& f : QDir(datos + "/dicomdirtests/" + carpeta).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(f.filePath(), c + "/" + prefijo + f.fileName()));
        };
        // The two lists differ in what can be known of each file. Those in `objetos` may be set
        // aside and the CT imported; those in `ilegibles` might be missing slices of it, so a
        // single folder with them is refused.
        const QStringList objetos{"test-SR.dcm", "reportsi.dcm", "reportsi_with_empty_number_tags.dcm", "rtplan.dcm",
                                  "rtdose.dcm", "waveform_ecg.dcm", "JPEG2000.dcm", "MR_small_jp2klossless.dcm"};
        // An RT structure set without the Part 10 preamble among them.
        const QStringList ilegibles{"MR_small_bigendian.dcm", "image_dfl.dcm", "UN_sequence.dcm", "nested_priv_SQ.dcm",
                                    "priv_SQ.dcm", "ExplVR_BigEnd.dcm", "rtstruct.dcm"};
        QJsonObject d{{"carpeta", c}, {"filas", 2}, {"columnas", 2}, {"espesor", "0.5"}};
        QJsonArray archivos;
        // Builds slice k as file IM(k+1), so IM1 is k = 0, with a value of its own. The z is a
        // QJsonValue and can be a number or a text; text keeps the exact digits wanted in the
        // file, such as "-40.2" or "1e308".
        auto corte = [&](int k, const QJsonValue& z_mm) {
            return QJsonObject{{"nombre", QStringLiteral("IM%1").arg(k + 1)},
                               {"serie", "1.2.826.0.1.3680043.10.1078.601"}, {"valor", -1000 + k},
                               {"posicion", QJsonArray{"-40.0", "-52.5", z_mm}}};
        };
        if (caso == "ct_y_cr") {
            copiar("98892001/CT5N");
            QVERIFY(QFile::copy(datos + "/dicomdirtests/77654033/CR1/6154", c + "/0001"));
        } else if (caso == "estudio") {
            copiar("98892001/CT5N");
            copiar("98892001/CT2N");
        } else if (caso == "paciente") {
            for (const char* s : {"77654033/CR1", "77654033/CR2", "77654033/CR3", "77654033/CT2"})
                copiar(QLatin1String(s));
        } else if (caso.startsWith("objetos")) {
            copiar("98892001/CT5N");
            // The CT files have names made of digits beginning with 2 or 3, so "0_" sorts the
            // objects before them and "z9_" after them. The outcome must not depend on which file
            // comes first.
            const QString prefijo = caso == "objetos_primero" ? "0_" : "z9_";
            for (const QString& o : caso == "objetos_ilegibles" ? ilegibles : objetos)
                QVERIFY(QFile::copy(datos + "/" + o, c + "/" + prefijo + o));
        } else if (caso == "localizadores") {
            copiar("98892001/CT2N");
        } else if (caso == "radiales") {
            copiar("98892003/MR700");
        } else if (caso == "dos_pasos") {
            // Slice 149 closes the first half at -74.5 mm and slice 150 goes on from there at
            // -75.09, so the two halves meet without a gap or an overlap and only the step
            // changes.
            for (int k = 0; k < 300; ++k)
                archivos << corte(k, k < 150 ? -0.5 * k : -74.5 - 0.59 * (k - 149));
        } else if (caso == "redondeadas") {
            // std::round takes halves away from zero: for k = 1, 2.5 becomes 3 and the text is
            // "-0.3"; for k = 2 it is "-0.5". The last slice, k = 40, is exactly "-10.0".
            for (int k = 0; k <= 40; ++k)
                archivos << corte(k, QString::number(-std::round(2.5 * k) / 10.0, 'f', 1));
        } else if (caso == "redondeadas_extremos") {
            // -40.00, -40.25... written as C's printf writes them: exact halves to even.
            const char* z[] = {"-40.0", "-40.2", "-40.5", "-40.8", "-41.0", "-41.2", "-41.5", "-41.8", "-42.0", "-42.2"};
            for (int k = 0; k < 10; ++k)
                archivos << corte(k, QLatin1String(z[k]));
        } else if (caso == "posicion_enorme") {
            for (int k = 0; k < 3; ++k)
                archivos << corte(k, k == 1 ? QStringLiteral("1e308") : QString::number(-0.5 * k));
        } else if (caso.startsWith("espaciado_")) {
            // Ordered by Instance Number: the spacing written is the one the volume would take.
            d["espaciado"] = caso.mid(10);
            // These files carry no position and share one value, so neither can give an order or a
            // distance. Only the instance number and the spacing between slices written in the
            // series are left.
            for (int k = 0; k < 3; ++k)
                archivos << QJsonObject{{"nombre", QStringLiteral("IM%1").arg(k + 1)},
                                        {"serie", "1.2.826.0.1.3680043.10.1078.601"},
                                        {"valor", -1000},
                                        {"instancia", k + 1}};
        } else if (caso == "hueco_tres") {
            // The slices lie at 0, -1 and -3 mm, but they are numbered by how many are already in
            // the list, so they are called IM1, IM2 and IM3. The gap can be found only from the
            // positions, not from a missing name.
            for (int k : {0, 1, 3})
                archivos << corte(archivos.size(), -1.0 * k);
        } else if (caso.startsWith("orientacion")) {
            const QJsonArray o = caso == "orientacion_nula" ? QJsonArray{0, 0, 0, 0, 0, 0}
                                                            : QJsonArray{"1e200", 0, 0, 0, "1e200", 0};
            for (int k = 0; k < 3; ++k) {
                QJsonObject a = corte(k, -0.5 * k);
                a["orientacion"] = o;
                archivos << a;
            }
        } else if (caso == "empate") {
            // Two series of three slices, their names interleaved: the one numbered 3 is taken.
            for (int k = 0; k < 6; ++k) {
                // Integer division pairs the files: k = 0 and 1 lie at 0 mm, 2 and 3 at -0.5, 4
                // and 5 at -1.0. The two series thus fill the same places, and mixing them would
                // put two slices in each.
                QJsonObject a = corte(k, -0.5 * (k / 2));
                a["numero"] = k % 2 ? 3 : 7;
                if (k % 2)
                    a["serie"] = "1.2.826.0.1.3680043.10.1078.602";
                archivos << a;
            }
        }
        // The list is empty in the cases that copy existing files; only the described series have
        // to be written.
        if (!archivos.isEmpty()) {
            d["archivos"] = archivos;
            QVERIFY(EscribirSeriePydicom(d, entorno.ruta()));
        }

        // The chooser's preview shows the series the import takes.
        char nombre[256], sexo, nacimiento[16], id[32], medico[256], estudio[16];
        int filas = 0, columnas = 0;
        float espesor = 0, px = 0, py = 0;
        // The header is read before the import and must succeed even in the folders that the
        // import will refuse, since the user sees the panel before accepting.
        QCOMPARE(w->LeerCabeceraCarpetaDICOM(c, nombre, &filas, &columnas, &sexo, nacimiento, id, medico, estudio,
                                             &espesor, &px, &py), 0);
        // The panel must give the spacing of the volume and not the thickness in the file: the
        // series rounded to 0.1 mm is written with a thickness of 0.5 and has to show 0.25.
        if (resultado == 1)
            QCOMPARE(espesor, float(z));

        ImportarDesdeSelector(w, c, resultado, texto, nombrados);
        // The helper's failed checks do not stop this function, so it leaves here; otherwise one
        // failed import would bring a run of misleading errors.
        if (QTest::currentTestFailed())
            return;
        // What the import took and left out, as it listed them.
        LectorPapyrus lector;
        SerieListada serie;
        // The folder is analysed once more, by the function that picks the series, to see its
        // lists directly: the message names only some of the files, while these lists hold all of
        // them.
        PrepararSerieDicom(c, lector, &serie);
        // Files left out are of two kinds, slices of other series and objects that are no image.
        // Damaged files are counted apart, which is why the row of unreadable files expects 0 here
        // and 7 in `danados`.
        QCOMPARE(serie.otras_series.size() + serie.objetos.size(), fuera);
        const QString log = entorno.leerArchivo("log_dentivox.txt");
        for (const ArchivoPasado& p : serie.objetos) {
            QVERIFY(p.fallo != FalloDicom::Ninguno);
            QVERIFY2(log.contains("dejado fuera " + p.nombre + " ("), qPrintable(p.nombre));
        }
        if (caso == "objetos_ilegibles")
            QCOMPARE(serie.danados.size(), ilegibles.size());
        if (resultado != 1) {
            QVERIFY(entorno.leerArchivo("base/tomografia.dim").isEmpty());
            return;
        }
        QCOMPARE(serie.orden.archivos, orden);
        QCOMPARE(w->esta_tomografia->ctd_rodajas, orden.size());
        // The expected value is narrowed to float first, so both sides are rounded alike;
        // 0.24969696969696972 as a double would not equal the stored value.
        QCOMPARE(w->esta_tomografia->espesor_corte, float(z));
        const int por_corte = w->esta_tomografia->filas * w->esta_tomografia->columnas;
        QCOMPARE(LeerTodo(entorno.carpetaBase() + "/tomografia.sf").size(), orden.size() * por_corte);
    }

    // Series as scanners and other tools write them (pydicom), through the chooser: the slice
    // order by content, the z voxel size, the result and the message.
    void series_reales_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("cortes");      // slices imported, in order of content
        QTest::addColumn<double>("z");        // z voxel size, mm
        QTest::addColumn<int>("texto");       // language entry of the message, -1 none
        QTest::addColumn<QStringList>("nombrados"); // what the message says besides
        const QStringList nada;
        QTest::newRow("nombres UID barajados") << "uid" << 1 << 12 << 0.5 << -1 << nada;
        // The thickness is 1.0 mm but the slices are 0.5 mm apart. The z voxel size must come from
        // the positions, or the volume would be twice as tall.
        QTest::newRow("reconstruccion solapada") << "solapada" << 1 << 12 << 0.5 << -1 << nada;
        // File i holds the content of slice 11 - i at z = 0.5 i. The highest position, 5.5 mm, is
        // in IM12 and holds slice 0, so the import has to reverse the order of the names to go top
        // down.
        QTest::newRow("posiciones ascendentes") << "ascendentes" << 1 << 12 << 0.5 << -1 << nada;
        QTest::newRow("posiciones descendentes") << "descendentes" << 1 << 12 << 0.5 << -1 << nada;
        // Without positions the spacing between slices, 0.6, is preferred to the thickness, 1.0.
        // The next row has neither positions nor that spacing, and there the thickness is what
        // remains.
        QTest::newRow("sin posiciones: numero de instancia") << "instancia" << 1 << 12 << 0.6 << -1 << nada;
        QTest::newRow("sin posiciones ni instancias") << "nombre" << 1 << 12 << 1.0 << -1 << nada;
        QTest::newRow("preambulo no nulo") << "preambulo" << 1 << 12 << 0.5 << -1 << nada;
        QTest::newRow("gantry inclinado") << "inclinado" << 1 << 12 << 0.5 << 590 << nada;
        QTest::newRow("archivo de 0 bytes en medio") << "cero" << 7 << 0 << 0.0 << 584 << QStringList{"IM6 ("};
        QTest::newRow("archivo cortado en medio") << "cortado" << 7 << 0 << 0.0 << 584 << QStringList{"IM6 ("};
        // A valid slice in an encoding not decoded here is named with its syntax, not as damage.
        QTest::newRow("JPEG-LS en medio") << "jpegls" << 7 << 0 << 0.0 << 584
                                          << QStringList{"IM6 (", "JPEG-LS Lossless, 1.2.840.10008.1.2.4.80)"};
        // IM5 lies at -2.0 mm and IM7 at -3.0, so the message gives the gap of 1.000 next to the
        // usual step of 0.500.
        QTest::newRow("archivo ausente en medio") << "ausente" << 6 << 0 << 0.0 << 544
                                                  << QStringList{"IM5", "IM7", "1.000", "0.500"};
        // The step told is the series' own, not one the double shortens; three copies have none.
        QTest::newRow("dos archivos en un lugar") << "doble" << 6 << 0 << 0.0 << 545
                                                  << QStringList{"IM6", "IM7", "0.500 mm"};
        QTest::newRow("tres archivos iguales") << "iguales" << 6 << 0 << 0.0 << 649 << QStringList{"IM1", "IM2."};
        QTest::newRow("instancia ausente, sin posiciones") << "instancia_ausente" << 6 << 0 << 0.0 << 546
                                                           << QStringList{"IM5", "IM7", "5", "7"};
        QTest::newRow("instancia repetida, sin posiciones") << "instancia_doble" << 6 << 0 << 0.0 << 609
                                                            << QStringList{"IM6", "IM7", "6"};
        QTest::newRow("archivo de 0 bytes, sin posiciones ni instancias") << "nombre_cero" << 7 << 0 << 0.0 << 584
                                                                          << QStringList{"IM6 ("};
        // The two series have six slices each and no series number, so the tie goes to the one
        // that contains IM1. Of the twelve files, six are imported and six left out.
        QTest::newRow("dos series") << "dos_series" << 1 << 6 << 0.5 << 548 << QStringList{"IM1 (", ": 6)", ": 6."};
        QTest::newRow("serie de la demo") << "demo" << 1 << 100 << 0.5 << -1 << nada;
    }
    void series_reales()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(int, cortes);
        QFETCH(double, z);
        QFETCH(int, texto);
        QFETCH(QStringList, nombrados);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(InstalarPresetsYShaders(entorno));
        const QString c = entorno.ruta() + "/dicom";
        QDir().mkpath(c);

        // Twelve slices of 16 x 16 by default; slice k from the top holds -1000 + 100 k.
        const QString serie_a = QStringLiteral("1.2.826.0.1.3680043.10.1078.501");
        // Slice 0 holds -1000 and slice 11 holds 100. As each slice has a single value of its own,
        // one voxel is enough to recognise it in the volume.
        auto valor = [](int k) { return -1000 + 100 * k; };
        QJsonObject d{{"carpeta", c}, {"filas", 16}, {"columnas", 16}, {"espesor", "0.5"}};
        QJsonArray archivos;
        // `k` is the content, counted from the top, and is independent of the name and of z, so
        // each case can shuffle them separately. A z of NaN leaves the position out, and an
        // instance number of 0 leaves that out.
        auto archivo = [&](const QString& nombre, int k, double z_mm, int instancia = 0) {
            QJsonObject a{{"nombre", nombre}, {"serie", serie_a}, {"valor", valor(k)}};
            if (!std::isnan(z_mm))
                a["posicion"] = QJsonArray{-40.0, -52.5, z_mm};
            if (instancia > 0)
                a["instancia"] = instancia;
            if (caso == "preambulo")
                a["preambulo"] = 0x41;
            // Each slice moves 0.2 mm along y for every 0.5 mm in z, as a tilted gantry does. The
            // z voxel size expected is still 0.5, with a notice to the user and a line in the log
            // that the tilt is not corrected.
            if (caso == "inclinado")
                a["posicion"] = QJsonArray{-40.0, -52.5 + 0.2 * k, z_mm};
            return a;
        };
        const double sin = std::nan("");
        auto nombre = [](int i) { return QStringLiteral("IM%1").arg(i + 1); };
        for (int i = 0; i < 12 && caso != "demo"; ++i) {
            // Since 7 and 12 share no factor, (i * 7 + 3) % 12 + 1 gives each number from 1 to 12
            // once: slices 0, 1 and 2 end in 4, 11 and 6. No two files share a name, and sorting
            // by name gives a wrong volume.
            if (caso == "uid")
                // Names in another order than the slices: the name's number is not the slice's.
                archivos << archivo(QStringLiteral("1.2.840.113619.2.55.3.2831164355.%1").arg((i * 7 + 3) % 12 + 1), i,
                                    -0.5 * i);
            else if (caso == "ascendentes")
                archivos << archivo(nombre(i), 11 - i, 0.5 * i);
            else if (caso == "instancia" || caso == "instancia_ausente") {
                // Also a permutation of 1 to 12: i = 0, 1 and 2 give instances 3, 8 and 1. In
                // "instancia" the names follow i and so disagree with the instances; in
                // "instancia_ausente" they follow the instance, so the message can be expected to
                // name IM5 and IM7.
                const int instancia = (i * 5 + 2) % 12 + 1;
                if (caso == "instancia_ausente" && instancia == 6)
                    continue;
                archivos << archivo(caso == "instancia" ? nombre(i) : nombre(instancia - 1), instancia - 1, sin,
                                    instancia);
            } else if (caso == "instancia_doble") {
                // IM6 and IM7 share Instance Number 6.
                archivos << archivo(nombre(i), i, sin, i == 6 ? 6 : i + 1);
            } else if (caso == "nombre" || caso == "nombre_cero")
                archivos << archivo(nombre(i), i, sin);
            else if (caso == "dos_series") {
                // Two reconstructions of one study, their files' names interleaved.
                QJsonObject a = archivo(nombre(i), i / 2, -0.5 * (i / 2) - 0.25 * (i % 2));
                // The odd files form the second series, shifted by 0.25 mm and with values 50
                // higher. If a slice of it entered the volume, the position or the value checked
                // at the end would differ.
                if (i % 2) {
                    a["serie"] = QStringLiteral("1.2.826.0.1.3680043.10.1078.502");
                    a["valor"] = valor(i / 2) + 50;
                }
                archivos << a;
            } else if (caso == "doble")
                archivos << archivo(nombre(i), i, -0.5 * (i <= 5 ? i : i - 1));
            else if (caso == "iguales") {
                // Three files with the same content at the same z of -7 mm. The distance between
                // them is 0, so no step can be worked out, which is why this case has a message of
                // its own.
                if (i < 3)
                    archivos << archivo(nombre(i), 0, -7.0);
            }
            else if (caso != "ausente" || i != 5)
                archivos << archivo(nombre(i), i, -0.5 * i);
        }
        if (caso == "solapada")
            d["espesor"] = "1.0";
        // Thickness and spacing are made different on purpose, so that a volume built with the
        // thickness would show 1.0 where 0.6 is expected.
        if (caso == "instancia" || caso == "instancia_ausente" || caso == "instancia_doble") {
            d["espesor"] = "1.0";
            d["espaciado"] = "0.6";
        }
        if (caso == "nombre" || caso == "nombre_cero")
            d["espesor"] = "1.0";
        d["archivos"] = archivos;
        if (caso == "demo") {
            QProcess p;
            // The demo series comes from its own generator, run as a separate program with two
            // minutes to finish. It needs no description, so the list of files stays empty in this
            // case.
            p.start(QStringLiteral(DV_GENERAR_FANTOMA), {c});
            QVERIFY(p.waitForFinished(120000) && p.exitCode() == 0);
        } else {
            QVERIFY(EscribirSeriePydicom(d, entorno.ruta()));
        }
        // The damage is done after the whole series has been written, so IM6 starts as a valid
        // slice and its neighbours stay intact. The cut file and the re-encoded one below follow
        // the same order.
        if (caso == "cero" || caso == "nombre_cero")
            QVERIFY(Grabar(c + "/IM6", QByteArray()));
        if (caso == "cortado")
            QVERIFY(Grabar(c + "/IM6", LeerTodo(c + "/IM6").left(LeerTodo(c + "/IM6").size() / 2)));
        if (caso == "jpegls") {
            QVERIFY2(HayPrograma("dcmcjpls"), "dcmcjpls is missing: install the Debian package dcmtk");
            QVERIFY(Ejecutar("dcmcjpls", {c + "/IM6", c + "/IM6.jls"}));
            // The original has to be removed first because QFile::rename does not overwrite an
            // existing file. The compressed slice then has the old name, and only its encoding
            // sets it apart from the others.
            QVERIFY(QFile::remove(c + "/IM6") && QFile::rename(c + "/IM6.jls", c + "/IM6"));
        }

        // Damaged slices and slices in an encoding not supported have their own titles.
        const int titulo = texto != 584 ? -1 : caso == "jpegls" ? 603 : 583;
        ImportarDesdeSelector(w, c, resultado, texto, nombrados, titulo);
        if (QTest::currentTestFailed())
            return;
        if (resultado != 1) {
            QVERIFY(entorno.leerArchivo("base/tomografia.dim").isEmpty());
            return;
        }

        // The volume: its slices top down, each the one expected by its content.
        const QByteArray sf = LeerTodo(entorno.carpetaBase() + "/tomografia.sf");
        QCOMPARE(w->esta_tomografia->ctd_rodajas, cortes);
        QCOMPARE(w->esta_tomografia->espesor_corte, float(z));
        if (caso == "demo") {
            // Our own series, as every earlier version imported it.
            QCOMPARE(QCryptographicHash::hash(sf, QCryptographicHash::Sha256).toHex(), QByteArray(kHashDemo));
            return;
        }
        // A slice of 16 x 16 takes 256 bytes, so the twelve slices make 3072 and slice k starts at
        // byte 256 k.
        QCOMPARE(sf.size(), cortes * 256);
        // The first voxel stands for the whole slice. The cast to uint8_t is needed because char
        // may be signed, and a byte of 200 would then be read as -56.
        for (int k = 0; k < cortes; ++k)
            QCOMPARE(int(uint8_t(sf[k * 256])), int(Byte(valor(k))));
        if (caso == "inclinado")
            QVERIFY(entorno.leerArchivo("log_dentivox.txt").contains(QStringLiteral("la inclinacion no se corrige")));
    }

    // A folder of one file of pydicom's: a single slice is no volume; a valid file in an
    // encoding not decoded here is told so, with its transfer syntax, not called damaged.
    void archivo_solo_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("texto");
        QTest::addColumn<QStringList>("nombrados");
        // The file itself is valid and can be read, so the result is 6, as for other series that
        // make no volume, and not the 2 of a first file that cannot be read.
        QTest::newRow("CT de un corte") << "CT_small.dcm" << 6 << 601 << QStringList{"IM1.dcm"};
        QTest::newRow("JPEG 2000") << "693_J2KI.dcm" << 2 << 99
                                   << QStringList{"IM1.dcm: sintaxis de transferencia no soportada: JPEG 2000, "
                                                  "1.2.840.10008.1.2.4.91"};
        QTest::newRow("RGB en VR implicito bajo JPEG") << "SC_rgb_jpeg.dcm" << 2 << 99
                                                       << QStringList{"IM1.dcm: codificación no soportada: JPEG Baseline"};
        QTest::newRow("dosis RLE con secuencias UN") << "rtdose_rle.dcm" << 2 << 99
                                                     << QStringList{"IM1.dcm: codificación no soportada: RLE Lossless"};
        QTest::newRow("JPEG-LS") << "MR_small_jpeg_ls_lossless.dcm" << 2 << 99
                                 << QStringList{"IM1.dcm: sintaxis de transferencia no soportada: JPEG-LS Lossless"};
    }
    void archivo_solo()
    {
        QFETCH(QString, archivo);
        QFETCH(int, resultado);
        QFETCH(int, texto);
        QFETCH(QStringList, nombrados);
        const QString datos = QStringLiteral(DV_DATOS_PYDICOM);
        QVERIFY2(QFileInfo(datos + "/" + archivo).isFile(), "pydicom's test files are missing: install python3-pydicom");
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QVERIFY(InstalarPresetsYShaders(entorno));
        const QString c = entorno.ruta() + "/dicom";
        QDir().mkpath(c);
        // The copy gets a fixed name, so each message can be expected to start its detail with
        // "IM1.dcm" whatever the source file is called.
        QVERIFY(QFile::copy(datos + "/" + archivo, c + "/IM1.dcm"));
        ImportarDesdeSelector(w, c, resultado, texto, nombrados, 103);
        // Neither of the two output files may be left behind by a refusal.
        QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.sf")
                && !QFile::exists(entorno.carpetaBase() + "/tomografia.dim"));
    }

    // The conversion under its progress dialog, cancelled from the dialog, with a folder
    // given as an 8-bit path.
    void progreso_y_cancelar()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // The accented letters take one byte each in Latin-1 and two in UTF-8, so the 8-bit path
        // passed below differs from the name on a UTF-8 disk and must still find the folder.
        const QString c = Serie(entorno.ruta() + QStringLiteral("/tomografía_año"), 60);
        QVERIFY(!c.isEmpty());
        QString etiqueta, boton;
        int maximo = -1;
        bool sin_marco = false, modal = false;
        // The timer fires the first time events are processed, which happens inside the
        // conversion, once its dialog is up. The lambda writes to this function's variables, which
        // stay alive for the whole call.
        QTimer::singleShot(0, [&]() {
            for (QWidget* v : QApplication::allWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(v); p && p->isVisible()) {
                    etiqueta = p->labelText();
                    maximo = p->maximum();
                    sin_marco = p->windowFlags() & Qt::FramelessWindowHint;
                    modal = p->windowModality() == Qt::WindowModal;
                    if (auto* b = p->findChild<QPushButton*>())
                        boton = b->text();
                    // Calls the dialog's cancel slot by name, which has the same effect as
                    // pressing its button. The properties above are read first, while the dialog
                    // is still visible.
                    QMetaObject::invokeMethod(p, "cancel");
                }
        });
        RespondedorMensajes respuestas;
        // Starts at a value that the conversion does not give, so a result left unwritten would be
        // noticed.
        int resultado = -1;
        // The destination has no extension: the conversion adds ".sf" for the voxels and ".dim"
        // for the sizes.
        const QByteArray destino = QFile::encodeName(entorno.carpetaBase()) + "/tomografia";
        w->ConvertirCarpetaDICOM(c.toLatin1().constData(), destino.constData(), resultado);
        // The conversion has its own codes, 0 for done and 3 for cancelled here. They differ from
        // those of NavegarCarpetasYLeerTomografia, where success is 1 and cancelling gives 0.
        QCOMPARE(resultado, 3);
        QCOMPARE(etiqueta, w->textos[128]);
        QCOMPARE(boton, "   " + w->textos[129] + "   ");
        // The bar counts two steps per slice: 60 slices make 120.
        QCOMPARE(maximo, 120);
        QVERIFY(sin_marco);
        QVERIFY(modal);
        // Cancelled: the slices written are removed with the ".dim".
        QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.sf"));
        QVERIFY(!QFile::exists(entorno.carpetaBase() + "/tomografia.dim"));
        // Cancelling is the user's own decision, so no message follows it.
        QCOMPARE(respuestas.mostrados, 0);

        // Uncancelled, the same 8-bit path converts the whole series.
        w->ConvertirCarpetaDICOM(c.toLatin1().constData(), destino.constData(), resultado);
        // The timer was single-shot and has already fired, so nothing cancels this run. It also
        // shows that the cancelled one left nothing that hinders a new conversion to the same
        // destination.
        QCOMPARE(resultado, 0);
        QCOMPARE(entorno.leerArchivo("base/tomografia.dim"), QStringLiteral("32 24 60\n-1000 5000\n"));
    }
};

DV_QTEST_MAIN_GL(TestVentanaDicom)
#include "test_ventana_dicom.moc"
