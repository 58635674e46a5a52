// Opening existing projects: the Open action with its index and browser, the recent-projects
// pop-up, the identity of a project with its folder and the failures that leave the workspace
// usable. The projects are copies of one made by the creation sequence.
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include "capturas_prueba.h"
#include "creacion_prueba.h"
#include "esperas_prueba.h"
#include "projects/archivo_proyecto.h"
#include "shell/tablas.h"
#include "views/glwidget.h"

namespace {

// The paths added or changed between two trees.
QStringList Cambios(const QMap<QString, QByteArray>& antes, const QMap<QString, QByteArray>& despues)
{
    QStringList r;
    for (auto it = despues.cbegin(); it != despues.cend(); ++it)
        if (antes.value(it.key()) != it.value())
            r << it.key();
    return r;
}

// A click delivered from the event loop, as the user's: the browser's buttons delete their
// window from their own press.
void Clic(QWidget* destino, QPoint punto = QPoint(), bool doble = false)
{
    bool hecho = false;
    QTimer::singleShot(0, destino, [&]() {
        if (doble)
            QTest::mouseDClick(destino, Qt::LeftButton, Qt::NoModifier, punto);
        else
            QTest::mouseClick(destino, Qt::LeftButton, Qt::NoModifier, punto);
        hecho = true;
    });
    QTRY_VERIFY(hecho);
}

QPushButton* BotonNavegador(Window* w, const QString& texto)
{
    if (!w->ventana_proyectos)
        return nullptr;
    for (QPushButton* b : w->ventana_proyectos->findChildren<QPushButton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

// Whether header button n of the browser shows the image `nombre` (of the interface's language).
bool BotonOrdenMuestra(Window* w, int n, const QString& nombre)
{
    auto* b = w->ventana_proyectos->findChild<QPushButton*>(QStringLiteral("botCol%1").arg(n));
    if (!b)
        return false;
    const QImage esperada = QIcon(w->ImagenIdioma(nombre)).pixmap(b->iconSize()).toImage();
    return !esperada.isNull() && b->icon().pixmap(b->iconSize()).toImage() == esperada;
}

QStringList CodigosNavegador(Window* w)
{
    QStringList r;
    for (int i = 0; w->modelo_proyectos && i < w->modelo_proyectos->rowCount(); ++i)
        r << w->modelo_proyectos->item(i, 0)->text().trimmed();
    return r;
}

// A workspace in a fresh environment whose data folder receives copies of the template project.
struct Apertura
{
    EntornoPrueba entorno;
    MainWindow ventana{'E'};
    Window* w = ventana.espacio_trabajo;
    QString datos = entorno.carpetaBase() + QStringLiteral("/datos");

    Apertura() { InstalarPresetsYShaders(entorno); }

    // Copy of the project folder `origen` as project `codigo`; `lineas` replace lines of its
    // record (1-based).
    QString Proyecto(const QString& origen, const QString& codigo, const QMap<int, QByteArray>& lineas = {}) const
    {
        const QString carpeta = datos + QLatin1Char('/') + codigo;
        QDir().mkpath(carpeta);
        for (const QString& f : QDir(origen).entryList(QDir::Files))
            QFile::copy(origen + QLatin1Char('/') + f, carpeta + QLatin1Char('/') + f);
        if (!lineas.isEmpty())
            CambiarFicha(carpeta, lineas);
        return carpeta;
    }

    static void CambiarFicha(const QString& carpeta, const QMap<int, QByteArray>& lineas)
    {
        const QByteArray c8 = QFile::encodeName(carpeta) + '/';
        const QString ficha = QStringLiteral("ficha.txt");
        const bool empaquetado = ArchivoProyecto::Existe(c8);
        QByteArray texto;
        bool hallado = false;
        if (empaquetado)
            QVERIFY(ArchivoProyecto::Leer(c8, ficha, &texto, &hallado) && hallado);
        else
            texto = LeerTodo(carpeta + QLatin1Char('/') + ficha);
        QList<QByteArray> l = texto.split('\n');
        for (auto it = lineas.cbegin(); it != lineas.cend(); ++it)
            l[it.key() - 1] = it.value();
        if (empaquetado)
            QVERIFY(ArchivoProyecto::Grabar(c8, ficha, l.join('\n')));
        else
            Grabar(carpeta + QLatin1Char('/') + ficha, l.join('\n'));
    }

    void EscribirRecientes(const QByteArray& texto) const { Grabar(datos + QStringLiteral("/ultimos_proyectos.txt"), texto); }
    QByteArray Recientes() const { return LeerTodo(datos + QStringLiteral("/ultimos_proyectos.txt")); }

    // Rests the pointer on Recent projects; `accion` then answers the pop-up.
    void Recientes(std::function<void(QMenu*)> accion)
    {
        AlMostrarseRecientes(w, accion);
        w->accion_proyectos_recientes->hover();
    }
};

} // namespace

class TestAbrirProyecto : public QObject
{
    Q_OBJECT

    QTemporaryDir plantilla_;
    QString proyecto_;   // the template project folder: code 17, packed

private slots:
    void initTestCase()
    {
        proyecto_ = plantilla_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(proyecto_));
    }

    void sinProyectos()
    {
        Apertura a;
        QDir().mkpath(a.datos + QStringLiteral("/abc"));
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        a.w->accion_abrir_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), a.w->textos[118].simplified());
        QCOMPARE(mensajes.textos.value(0), a.w->textos[119].simplified());
        QVERIFY(!a.w->ventana_proyectos);
        QCOMPARE(a.w->estado_aplicacion, 0);
        QCOMPARE(LeerTodo(a.datos + QStringLiteral("/busproyectos.txt")), a.w->textos[117].toLocal8Bit() + '\n');
    }

    // A voxel size the record does not give is named on opening with the size taken for it,
    // in place of the warning of unequal sizes, even when the sizes taken are all equal.
    void tamanoVoxelIlegible_data()
    {
        QTest::addColumn<QByteArray>("x");
        QTest::addColumn<QByteArray>("y");
        QTest::addColumn<QByteArray>("z");
        QTest::addColumn<QString>("nombrados");
        QTest::newRow("todos 0") << QByteArray("0") << QByteArray("0") << QByteArray("0") << R"("0" / "0" / "0")";
        QTest::newRow("letras y vacio") << QByteArray("0.5") << QByteArray("x") << QByteArray("")
                                        << R"("0.5" / "x" / "")";
        QTest::newRow("negativo") << QByteArray("0.25") << QByteArray("0.25") << QByteArray("-0.25")
                                  << R"("0.25" / "0.25" / "-0.25")";
    }
    void tamanoVoxelIlegible()
    {
        QFETCH(QByteArray, x);
        QFETCH(QByteArray, y);
        QFETCH(QByteArray, z);
        QFETCH(QString, nombrados);
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"), {{23, x}, {24, y}, {25, z}});
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        a.w->accion_abrir_proyecto->trigger();
        QCOMPARE(a.w->estado_aplicacion, 1);
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), a.w->textos[637].simplified());
        QCOMPARE(mensajes.textos.value(0), a.w->textos[638].arg(nombrados).simplified());
        QCOMPARE(a.w->tamano_voxel[2], z.toFloat() > 0.0f ? z.toFloat() : 0.25f);
    }

    // The title shows the record's date as saved and its time with two-digit minutes.
    void tituloConFechaYHoraGuardadas()
    {
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"), {{21, "18:09:30"}, {22, "15.12.2026"}});
        RespondedorMensajes mensajes;
        a.w->accion_abrir_proyecto->trigger();
        QCOMPARE(a.w->estado_aplicacion, 1);
        const QString titulo = a.w->menu_proyecto->title();
        QVERIFY2(titulo.contains(QStringLiteral(" - 15.12.2026(18:09) |")), qPrintable(titulo));
    }

    // One project opens at once, packed, with its record in the workspace and the menus. Its
    // unequal voxel sizes (a project made before volumes had cubic voxels) bring a warning.
    void unProyectoSinNavegador()
    {
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"),
                   {{6, "DR PEREZ"}, {21, "09:10:05"}, {22, "05.03.2019"}, {23, "0.5"}, {24, "0.25"}, {25, "0.25"}});
        Window* w = a.w;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        w->accion_abrir_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), w->textos[484].simplified());
        QCOMPARE(mensajes.textos.value(0), w->textos[485].simplified());
        QVERIFY(!w->ventana_proyectos);
        QCOMPARE(w->estado_aplicacion, 1);
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QCOMPARE(w->apellido_nombre, QStringLiteral("LOPEZ JUAN"));
        QVERIFY(w->proyecto_empaquetado);
        QCOMPARE(w->carpeta_proyecto, QFile::encodeName(a.datos) + "/17/");
        QCOMPARE(w->fecha_proyecto, QStringLiteral("05.03.2019"));
        QCOMPARE(w->hora_proyecto, QTime(9, 10, 5));
        QCOMPARE(w->tamano_voxel[0], 0.5f);
        QCOMPARE(w->tamano_voxel[1], 0.25f);
        QCOMPARE(w->tamano_voxel[2], 0.25f);
        QCOMPARE(Archivos(a.datos + QStringLiteral("/17")), (QStringList{"proyecto.dat", "sisodo.dim", "sisodo.sf"}));
        const QString titulo = w->menu_proyecto->title();
        for (const QString& parte : {QStringLiteral("(17)"), QStringLiteral("LOPEZ JUAN"), QStringLiteral("DR PEREZ"),
                                     QStringLiteral("05.03.2019"), QStringLiteral("(9:10)")})
            QVERIFY2(titulo.contains(parte), qPrintable(titulo));
        QVERIFY(!w->accion_abrir_proyecto->isEnabled());
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        QVERIFY(w->accion_cerrar_proyecto->isEnabled());
        QTRY_VERIFY(w->glWidgetPrincipal->isVisible());
        QVERIFY(PixelesDibujados(w->glWidgetPrincipal->grabFramebuffer()) > 100);
        QVERIFY(a.Recientes().startsWith("17 LOPEZ JUAN\n"));

        // The report's reader fills the clinic and changes nothing else.
        const QByteArray recientes = a.Recientes();
        QVERIFY(w->leer_Proyecto_Completo());
        QCOMPARE(w->nombre_clinica, QStringLiteral("Clinica Central"));
        QCOMPARE(w->direccion_clinica, QStringLiteral("Av. Siempre Viva 742"));
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QCOMPARE(a.Recientes(), recientes);
        QVERIFY(!QFile::exists(a.datos + QStringLiteral("/17/ficha.txt")));

        // While a project is open, Open and the pop-up do nothing.
        bool emergente = false;
        AlMostrarseRecientes(w, [&](QMenu* m) {
            emergente = true;
            m->close();
        });
        w->accion_proyectos_recientes->hover();
        w->onAddAbrirProyecto();
        QVERIFY(ColaAtendida());
        QVERIFY(!emergente);
        QVERIFY(!w->ventana_proyectos);
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
    }

    // Three projects: the browser, sorted by code from the highest, row 0 selected; the header
    // buttons sort; Accept or a double click open the row.
    void navegador_data()
    {
        QTest::addColumn<bool>("doble_clic");
        QTest::newRow("accept") << false;
        QTest::newRow("double click") << true;
    }
    void navegador()
    {
        QFETCH(bool, doble_clic);
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("9"), {{3, "nueve paz"}, {20, "01.01.2020"}});
        a.Proyecto(proyecto_, QStringLiteral("10"), {{3, "DIEZ"}, {20, "01.01.2019"}});
        a.Proyecto(proyecto_, QStringLiteral("100"), {{3, "CIEN"}, {20, "01.01.2021"}});
        Window* w = a.w;
        w->accion_abrir_proyecto->trigger();
        QVERIFY(w->ventana_proyectos && w->ventana_proyectos->isVisible());
        QVERIFY(!w->ventana_proyectos->isModal());
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(CodigosNavegador(w), (QStringList{"100", "10", "9"}));
        // The code button's arrow tells that order: down, highest first.
        QVERIFY(BotonOrdenMuestra(w, 1, QStringLiteral("botCol1_aba.jpg")));
        QVERIFY(BotonOrdenMuestra(w, 2, QStringLiteral("botCol2_base.jpg")));
        QCOMPARE(w->modelo_proyectos->item(2, 3)->text(), QStringLiteral("Nueve Paz"));
        QCOMPARE(w->tabla_proyectos->fila_elegida, 0);
        QVERIFY(w->tabla_proyectos->selectionModel()->isRowSelected(0, QModelIndex()));
        QVERIFY(w->tabla_proyectos->isColumnHidden(5) && w->tabla_proyectos->isColumnHidden(6));

        // Each button toggles its own order: button 1 to ascending codes, button 2 from its
        // initial descending to ascending creation dates.
        auto pulsar = [w](int n) {
            auto* b = w->ventana_proyectos->findChild<QPushButton*>(QStringLiteral("botCol%1").arg(n));
            QVERIFY(b);
            Clic(b);
        };
        pulsar(1);
        QCOMPARE(CodigosNavegador(w), (QStringList{"9", "10", "100"}));
        QVERIFY(BotonOrdenMuestra(w, 1, QStringLiteral("botCol1_arr.jpg")));
        pulsar(2);
        QCOMPARE(CodigosNavegador(w), (QStringList{"10", "9", "100"}));
        QVERIFY(BotonOrdenMuestra(w, 2, QStringLiteral("botCol2_arr.jpg")));
        QVERIFY(BotonOrdenMuestra(w, 1, QStringLiteral("botCol1_base.jpg")));
        if (qEnvironmentVariableIsSet("DV_CAPTURAS") && !doble_clic)
            w->ventana_proyectos->grab().save(qEnvironmentVariable("DV_CAPTURAS") + QStringLiteral("/navegador_orden.png"));
        QTRY_COMPARE(w->findChildren<abrirTabla*>().size(), 1);   // the earlier windows are gone

        if (doble_clic) {
            abrirTabla* t = w->tabla_proyectos;
            const QPoint fila = t->visualRect(w->modelo_proyectos->index(1, 0)).center();
            Clic(t->viewport(), fila);
            Clic(t->viewport(), fila, true);
            QCOMPARE(w->codigo_proyecto, QStringLiteral("9"));
        } else {
            Clic(BotonNavegador(w, w->textos[39]));
            QCOMPARE(w->codigo_proyecto, QStringLiteral("10"));
        }
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(!w->ventana_proyectos);
        QVERIFY(w->menu_proyecto->title().contains(QLatin1Char('(') + w->codigo_proyecto + QLatin1Char(')')));
    }

    // Browsing reads the records in place: no archive is rewritten or touched, no loose record
    // is left, and the workspace's project folder stays as it was.
    void navegarNoEscribe()
    {
        Apertura a;
        const QDateTime antigua = QDateTime::currentDateTime().addDays(-3);
        QStringList archivos;
        for (const char* codigo : {"5", "6", "7"}) {
            const QString carpeta = a.Proyecto(proyecto_, QString::fromLatin1(codigo));
            QFile f(carpeta + QStringLiteral("/proyecto.dat"));
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(antigua, QFileDevice::FileModificationTime));
            archivos << f.fileName();
        }
        QMap<QString, QByteArray> bytes;
        for (const QString& f : archivos)
            bytes.insert(f, LeerTodo(f));
        a.w->carpeta_proyecto = "/nada/";
        a.w->proyecto_empaquetado = false;
        a.w->accion_abrir_proyecto->trigger();
        QCOMPARE(CodigosNavegador(a.w).size(), 3);
        for (const QString& f : archivos) {
            QCOMPARE(LeerTodo(f), bytes.value(f));
            QCOMPARE(QFileInfo(f).lastModified(), antigua);
            QVERIFY(!QFile::exists(QFileInfo(f).path() + QStringLiteral("/ficha.txt")));
        }
        QCOMPARE(a.w->carpeta_proyecto, QByteArray("/nada/"));
        QVERIFY(!a.w->proyecto_empaquetado);
        // A second Open replaces the browser.
        a.w->accion_abrir_proyecto->trigger();
        QTRY_COMPARE(a.w->findChildren<abrirTabla*>().size(), 1);
        QVERIFY(a.w->ventana_proyectos && a.w->ventana_proyectos->isVisible());
        // Cancel closes the browser.
        Clic(BotonNavegador(a.w, a.w->textos[40]));
        QVERIFY(!a.w->ventana_proyectos);
        QTRY_VERIFY(a.w->findChildren<abrirTabla*>().isEmpty());
    }

    // The small views open with their bars collapsed, so their whole picture shows, and the
    // main view's expanded. Each bar comes back as the user left it: on a reopen in the same
    // session without saving, and after a restart once the project was saved (the presets'
    // fifth line). A preset without that line, as older projects have, opens with the default.
    void barrasComoLasDejoElUsuario()
    {
        Apertura a;
        const QString carpeta = a.Proyecto(proyecto_, QStringLiteral("17"));
        a.Proyecto(proyecto_, QStringLiteral("18"));
        Window* w = a.w;
        RespondedorMensajes mensajes;
        mensajes.responder(2);   // "No" to saving, should the close ask
        const auto estados = [](Window* v) {
            QVector<bool> r;
            for (GLWidget* g : v->vistas)
                r << g->BarraLlevadaDesplegada();
            return r;
        };
        const auto abrir = [&](Window* v, const QString& codigo) {
            v->accion_abrir_proyecto->trigger();
            if (v->ventana_proyectos) {
                const int fila = CodigosNavegador(v).indexOf(codigo);
                QVERIFY(fila >= 0);
                abrirTabla* t = v->tabla_proyectos;
                const QPoint punto = t->visualRect(v->modelo_proyectos->index(fila, 0)).center();
                Clic(t->viewport(), punto);
                Clic(t->viewport(), punto, true);
            }
            QTRY_COMPARE(v->estado_aplicacion, 1);
            QCOMPARE(v->codigo_proyecto, codigo);
        };
        const QVector<bool> inicial{true, false, false, false, false};
        const QVector<bool> dejado{false, false, true, true, false};

        abrir(w, QStringLiteral("17"));
        QCOMPARE(estados(w), inicial);
        QTRY_VERIFY(w->glWidgetSeccion->isVisible());
        GuardarCaptura(a.ventana.grab().toImage(), QStringLiteral("ventana_barras_al_abrir"));
        // The user collapses the main view's bar and expands the axial and tangential ones.
        w->glWidgetPrincipal->boton3d_maxmin->click();
        w->glWidgetAxial->boton_maxmin->click();
        w->glWidgetTangencial->boton_maxmin->click();
        QCOMPARE(estados(w), dejado);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        abrir(w, QStringLiteral("17"));
        QCOMPARE(estados(w), dejado);
        // Another project keeps its own bars.
        w->accion_cerrar_proyecto->trigger();
        abrir(w, QStringLiteral("18"));
        QCOMPARE(estados(w), inicial);
        w->accion_cerrar_proyecto->trigger();

        // Saved with the project: each view's preset carries its bar on line 5.
        abrir(w, QStringLiteral("17"));
        QVERIFY(w->GrabarProyecto());
        w->accion_cerrar_proyecto->trigger();
        const QMap<QString, QByteArray> registros = Registros(carpeta + QStringLiteral("/proyecto.dat"));
        const struct {
            const char* preset;
            QByteArray linea;
        } esperadas[] = {{"Principal.aju", "0"}, {"Panoramica.aju", "0"}, {"Axial.aju", "1"},
                         {"Frontal.aju", "1"},   {"Seccion.aju", "0"}};
        for (const auto& e : esperadas) {
            const QList<QByteArray> lineas = registros.value(QString::fromLatin1(e.preset)).trimmed().split('\n');
            QCOMPARE(lineas.size(), 5);
            QCOMPARE(lineas.value(4), e.linea);
        }

        // After a restart: the saved bars; an older preset without the line: the default.
        {
            MainWindow otra('E');
            Window* r = otra.espacio_trabajo;
            abrir(r, QStringLiteral("17"));
            QCOMPARE(estados(r), dejado);
            r->accion_cerrar_proyecto->trigger();
            const QByteArray c18 = QFile::encodeName(a.datos) + "/18/";
            for (const auto& e : esperadas) {
                const QString nombre = QString::fromLatin1(e.preset);
                QVERIFY(ArchivoProyecto::Grabar(c18, nombre, "25 65 127 255 50 50\n15 65 127 255 50 50\n50 100\n0\n"));
            }
            abrir(r, QStringLiteral("18"));
            QCOMPARE(estados(r), inicial);
            r->accion_cerrar_proyecto->trigger();
        }
    }

    // A copied folder is its own project: saving it leaves the original byte for byte.
    void copiaEsOtroProyecto()
    {
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"));
        a.Proyecto(proyecto_, QStringLiteral("18"));   // its record still says 17
        const QMap<QString, QByteArray> original = Arbol(a.datos + QStringLiteral("/17"));
        Window* w = a.w;
        w->accion_abrir_proyecto->trigger();
        QCOMPARE(CodigosNavegador(w), (QStringList{"18", "17"}));
        Clic(BotonNavegador(w, w->textos[39]));
        QCOMPARE(w->codigo_proyecto, QStringLiteral("18"));
        QVERIFY(w->leer_Proyecto_Completo());
        QCOMPARE(w->codigo_proyecto, QStringLiteral("18"));
        GLWidget* p = w->glWidgetPrincipal;
        p->setTransparenciaPaciente(p->transparencia_paciente + 5);
        w->accion_guardar_proyecto->trigger();
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        QCOMPARE(Arbol(a.datos + QStringLiteral("/17")), original);
        QVERIFY(Registros(a.datos + QStringLiteral("/18/proyecto.dat")) !=
                Registros(a.datos + QStringLiteral("/17/proyecto.dat")));
        QVERIFY(a.Recientes().startsWith("18 LOPEZ JUAN\n"));
    }

    // A record naming a path is listed and opened as its folder; nothing is written elsewhere.
    void fichaQueNombraUnaRuta()
    {
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"), {{1, "../../fuera"}});
        const QMap<QString, QByteArray> antes = Arbol(a.entorno.ruta());
        Window* w = a.w;
        w->accion_abrir_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 1);
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QVERIFY(w->leer_Proyecto_Completo());
        w->glWidgetPrincipal->setTransparenciaPaciente(w->glWidgetPrincipal->transparencia_paciente + 5);
        w->accion_guardar_proyecto->trigger();
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        const QStringList esperados = {QStringLiteral("log_dentivox.txt"), QStringLiteral("base/datos/busproyectos.txt"),
                                       QStringLiteral("base/datos/ultimos_proyectos.txt"),
                                       QStringLiteral("base/datos/preferencias.txt")};
        for (const QString& c : Cambios(antes, Arbol(a.entorno.ruta())))
            QVERIFY2(c.startsWith(QStringLiteral("base/datos/17/")) || esperados.contains(c), qPrintable(c));
        QVERIFY(a.Recientes().startsWith("17 "));
        QVERIFY(LeerTodo(a.entorno.ruta() + QStringLiteral("/log_dentivox.txt")).contains("../../fuera"));
        QCOMPARE(LeerTodo(a.datos + QStringLiteral("/busproyectos.txt")).split('\n').value(1).split(',').value(0),
                 QByteArray("17"));
    }

    // A view that cannot start: its message, then the opening's; no modal dialog stays, and
    // Close releases the half-loaded project without writing.
    void vistaQueNoArranca()
    {
        Apertura a;
        const QString carpeta = a.Proyecto(proyecto_, QStringLiteral("17"));
        QVERIFY(QFile::remove(carpeta + QStringLiteral("/sisodo.dim")));
        const QMap<QString, QByteArray> antes = Arbol(carpeta);
        Window* w = a.w;
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);
        w->accion_abrir_proyecto->trigger();
        QTRY_COMPARE(mensajes.mostrados, 2);
        QCOMPARE(mensajes.titulos.value(1), w->textos[118].simplified());
        QCOMPARE(mensajes.textos.value(1), w->textos[120].simplified());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!w->barra_progreso->isVisible());
        QVERIFY(a.Recientes().startsWith("17 LOPEZ JUAN\n"));
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(w->accion_cerrar_proyecto->isEnabled());
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        QVERIFY(w->accion_abrir_proyecto->isEnabled());
        QCOMPARE(Arbol(carpeta), antes);
    }

    // The pop-up: newest first, the first entry active; the second opens and heads the list.
    void recientes()
    {
        Apertura a;
        for (const char* c : {"17", "18", "19"})
            a.Proyecto(proyecto_, QString::fromLatin1(c));
        a.EscribirRecientes("18 UNO\n\n17 DOS\n19 TRES\n");
        QStringList textos;
        QString activa;
        a.Recientes([&](QMenu* m) {
            for (QAction* x : m->actions())
                textos << x->text();
            activa = m->activeAction() ? m->activeAction()->text() : QString();
            QTest::keyClick(m, Qt::Key_Down);
            QTest::keyClick(m, Qt::Key_Return);
        });
        QCOMPARE(textos, (QStringList{"18 UNO", "17 DOS", "19 TRES"}));
        QCOMPARE(activa, QStringLiteral("18 UNO"));
        QVERIFY(!a.w->menu_recientes);
        QCOMPARE(a.w->estado_aplicacion, 1);
        QCOMPARE(a.w->codigo_proyecto, QStringLiteral("17"));
        QVERIFY(a.Recientes().startsWith("17 LOPEZ JUAN\n18 UNO\n"));
        QCOMPARE(a.Recientes().count("17 "), 1);
        QVERIFY(a.Recientes().contains("\n19 TRES\n"));
    }

    // "0042" opens folder 42; without it, the folder's message and the opening's.
    void recientesCodigoConCeros()
    {
        Apertura a;
        a.EscribirRecientes("0042 X\n");
        RespondedorMensajes mensajes;
        mensajes.responder(1, 2);
        a.Recientes([](QMenu* m) { QTest::keyClick(m, Qt::Key_Return); });
        QTRY_COMPARE(mensajes.mostrados, 2);
        QCOMPARE(mensajes.textos.value(0), a.datos + QStringLiteral("/42"));
        QCOMPARE(mensajes.textos.value(1), a.w->textos[120].simplified());
        QCOMPARE(a.w->estado_aplicacion, 0);
        QCOMPARE(a.Recientes(), QByteArray("0042 X\n"));
    }

    // An empty list: an empty pop-up without an active entry; closing it does nothing.
    void recientesVacia()
    {
        Apertura a;
        a.EscribirRecientes("");
        int entradas = -1;
        bool activa = true;
        a.Recientes([&](QMenu* m) {
            entradas = m->actions().size();
            activa = m->activeAction();
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QCOMPARE(entradas, 0);
        QVERIFY(!activa);
        QVERIFY(!a.w->menu_recientes);
        QCOMPARE(a.w->estado_aplicacion, 0);
    }

    // From the keyboard: Alt+P opens the project menu (its title's mnemonic), and Down, Down
    // highlights Recent projects, which shows the pop-up. The menu is opened as Alt+P opens it.
    void recientesConTeclado()
    {
        Apertura a;
        a.EscribirRecientes("17 X\n");
        QVERIFY(a.w->menu_archivo->title().startsWith(QStringLiteral("&P")));
        a.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.ventana));
        bool emergente = false;
        AlMostrarseRecientes(a.w, [&](QMenu* m) {
            emergente = true;
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QMenu* menu = a.w->menu_archivo;
        // Alt+P: the menu opens with its first entry highlighted.
        a.w->barra_menu->setActiveAction(menu->menuAction());
        QVERIFY(QTest::qWaitFor([&]() { return menu->isVisible(); }));
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTRY_VERIFY(emergente);
        a.w->menu_archivo->hide();
    }

    // The pointer moved over the pop-up's rows highlights the row under it, as a desktop list
    // does: that row takes the highlight's background, the first row gives it up.
    void recientesResaltaBajoPuntero()
    {
        Apertura a;
        a.EscribirRecientes("17 LOPEZ JUAN\n18 PEREZ ANA\n19 GOMEZ LUIS\n");
        a.ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a.ventana));
        QImage antes, despues;
        QRect filas[2];
        bool activa = false;
        a.Recientes([&](QMenu* m) {
            QAction* tercera = m->actions().value(2);
            filas[0] = m->actionGeometry(m->actions().value(0));
            filas[1] = m->actionGeometry(tercera);
            antes = m->grab().toImage();
            // A menu takes the pointer's first small moves for a hand at rest: several steps,
            // each delivered to the menu's window at once (moving the server's pointer leaves
            // them to the server, which under load hands them over merged, or late).
            for (int i = 0; i < 10; ++i)
                QTest::mouseMove(m->windowHandle(), filas[1].center() + QPoint(2 * i - 10, 0));
            activa = QTest::qWaitFor([&]() { return m->activeAction() == tercera; }, 5000);
            despues = m->grab().toImage();
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QVERIFY(activa);
        QVERIFY(!antes.isNull() && !despues.isNull());
        if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
            despues.save(qEnvironmentVariable("DV_CAPTURAS") + QStringLiteral("/recientes_resaltado.png"));
        // Left of the text: the row's background only.
        auto fondo = [](const QImage& img, const QRect& fila) { return img.pixel(fila.left() + 2, fila.center().y()); };
        QVERIFY(fondo(antes, filas[1]) != fondo(antes, filas[0]));
        QCOMPARE(fondo(despues, filas[1]), fondo(antes, filas[0]));
        QCOMPARE(fondo(despues, filas[0]), fondo(antes, filas[1]));
        QVERIFY(!a.w->menu_recientes);
    }

    // The browser outlives an opening through the pop-up: its Accept then only closes it.
    void aceptarTrasAbrirPorRecientes()
    {
        Apertura a;
        a.Proyecto(proyecto_, QStringLiteral("17"));
        a.Proyecto(proyecto_, QStringLiteral("18"));
        a.EscribirRecientes("17 LOPEZ JUAN\n");
        Window* w = a.w;
        w->accion_abrir_proyecto->trigger();
        QPushButton* aceptar = BotonNavegador(w, w->textos[39]);
        QVERIFY(aceptar);
        QVERIFY(AbrirPorRecientes(w));
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QVERIFY(w->ventana_proyectos && w->ventana_proyectos->isVisible());
        const QByteArray recientes = a.Recientes();
        Clic(aceptar);
        QCOMPARE(w->codigo_proyecto, QStringLiteral("17"));
        QCOMPARE(w->carpeta_proyecto, QFile::encodeName(a.datos) + "/17/");
        QVERIFY(!w->ventana_proyectos);
        QCOMPARE(a.Recientes(), recientes);
    }
};

DV_QTEST_MAIN_GL(TestAbrirProyecto)
#include "test_abrir_proyecto.moc"
