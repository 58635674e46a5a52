// Saving, closing and quitting an open project: what is written, what is asked, when the
// project is released and when the program ends (seen through the end hook).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "espacio_proyecto.h"
#include "projects/formatos_planificacion.h"
#include "shell/aviso_no_grabados.h"
#include "shell/fin_programa.h"
#include "views/glwidget.h"

namespace {

// The synthetic project on the workspace, with the program's end recorded. Nothing here looks
// at a picture: the views' drawing is held, so the messages' event loops draw no frame.
struct Espacio : EspacioProyecto
{
    Espacio()
    {
        // Hooked before any case runs, so an end during the very first one is already recorded.
        Enganchar();
        w->glWidgetPrincipal->dibujo_habilitado = false;
    }
    // The program's end is recorded here (another workspace's end unhooks it).
    void Enganchar()
    {
        // The lambda holds `this`, so it may stay installed only while this object lives. Each end
        // appends its status, so ending twice would show as two entries.
        FijarGanchoFinPrograma([this](int estado) { salidas << estado; });
    }
    ~Espacio() { FijarGanchoFinPrograma({}); }

    // The name is joined without a separator, so `proyecto.carpeta` has to bring its own trailing
    // slash.
    bool Existe(const QString& nombre) const { return QFile::exists(proyecto.carpeta + nombre); }
    void Borrar(const QString& nombre) const { QFile::remove(proyecto.carpeta + nombre); }
    // The write of `nombre` fails: its temporary file cannot be created.
    bool Bloquear(const QString& nombre) const
    {
        // A directory takes the temporary file's name, so opening that file for writing fails. The
        // existing `nombre` is not touched, and its old content can still be compared after the
        // failed save.
        return QDir().mkpath(proyecto.carpeta + nombre + QStringLiteral(".tmp"));
    }

    QList<int> salidas;
};

// One workspace for the cases whose program does not end: each takes it with its project
// released and written afresh, as a new one comes.
class EspacioComun
{
public:
    // The reference belongs to this object and is good until Soltar. A case that stopped halfway
    // may have left a project open, flags set or files blocked; all of that is undone here.
    Espacio& Tomar()
    {
        if (!espacio) {
            espacio.reset(new Espacio);
            return *espacio;
        }
        Espacio& e = *espacio;
        Window* w = e.w;
        if (w->estado_aplicacion != 0) {
            // Nothing to ask: no change and no procedure under way.
            w->modo_limites = w->marcando_paciente = w->saliendo = false;
            // Must come before the close: a change still pending would bring up the question, with
            // no responder in place to answer it.
            w->ProyectoModificado(false);
            w->CerrarProyectoConDialogo();
        }
        // Also removes the `.tmp` directories left by Bloquear, which would make later saves fail.
        // It comes before the next assignment because that replaces the object holding this path.
        QDir(e.proyecto.carpeta).removeRecursively();
        e.proyecto = ProyectoVistas(e.entorno, w);
        e.salidas.clear();
        // Needed on each reuse: a row of dialogo with its own workspace clears the hook when that
        // workspace is destroyed.
        e.Enganchar();
        return e;
    }
    void Soltar() { espacio.reset(); }

private:
    // Null until the first Tomar, so a run of only program-ending rows never builds it.
    std::unique_ptr<Espacio> espacio;
};

enum Camino { CERRAR, SALIR, VENTANA, ESPACIO };  // ESPACIO: a close request to the workspace
// Either procedure brings up the question even with no change made. The answers differ: No in
// limits mode keeps the project open, while Yes when marking releases it without saving.
enum Procedimiento { NINGUNO, LIMITES, MARCAS };

} // namespace

class TestCierreProyecto : public QObject
{
    Q_OBJECT

    EspacioComun comun;

private slots:
    // Destroys the shared workspace after the last case, while the application object its widgets
    // need still exists.
    void cleanupTestCase() { comun.Soltar(); }

    void grabar()
    {
        Espacio& e = comun.Tomar();
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        const QStringList registros = {QStringLiteral("BH.txt"),      QStringLiteral("poligonal.def"),
                                       QStringLiteral("medidas.def"), QStringLiteral("implantes.def"),
                                       QStringLiteral("nervios.def"), QStringLiteral("Axial.aju")};
        // With the records deleted first, finding one later proves that this save wrote it; an old
        // file with the same content would prove nothing.
        for (const QString& r : registros)
            e.Borrar(r);
        w->glWidgetPrincipal->limites[6] = 0.25f;
        w->ProyectoModificado(true);
        RespondedorMensajes respondedor;
        // An answer is ready although no message is expected: a stray one is then counted in
        // `mostrados` and fails the case instead of leaving it waiting in a dialog.
        respondedor.responder(1);

        // Busy, or no project open: nothing is written.
        w->ocupado = true;
        w->onAddGuardarProyecto();
        w->ocupado = false;
        // Only the state number changes, the project is not released, so putting 1 back is enough
        // for the real save below.
        w->estado_aplicacion = 0;
        w->onAddGuardarProyecto();
        w->estado_aplicacion = 1;
        for (const QString& r : registros)
            QVERIFY2(!e.Existe(r), qPrintable(r));
        // A refused save must keep the change pending, or a later close would drop it without
        // asking.
        QVERIFY(w->proyecto_modificado);

        QVERIFY(w->etiqueta_estado->isHidden());
        w->onAddGuardarProyecto();
        for (const QString& r : registros)
            QVERIFY2(e.Existe(r), qPrintable(r));
        // The status line says so until the next change.
        QVERIFY(!w->etiqueta_estado->isHidden());
        QCOMPARE(w->etiqueta_estado->text(), w->textos[551]);
        ArchivoLimites limites;
        QCOMPARE(LeerLimites(e.Leer(QStringLiteral("limites.txt")), &limites), 16);
        QCOMPARE(limites.separacion, 0.25f);
        QVERIFY(!w->proyecto_modificado);
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        QCOMPARE(respondedor.mostrados, 0);
        QCOMPARE(w->estado_aplicacion, 1);
        w->ProyectoModificado(true);
        QVERIFY(w->etiqueta_estado->isHidden());
    }

    void dialogo_data()
    {
        QTest::addColumn<int>("camino");
        QTest::addColumn<int>("procedimiento");
        QTest::addColumn<bool>("modificado");
        QTest::addColumn<int>("respuesta");          // 0: nothing asked
        QTest::addColumn<QStringList>("bloqueados");  // files whose write fails
        // `liberado` means the state went back to 0, `grabado` that the deleted medidas.def exists
        // again, and `termina` that the hook recorded one end.
        QTest::addColumn<bool>("liberado");
        QTest::addColumn<bool>("grabado");
        QTest::addColumn<bool>("termina");

        const QStringList no = {};
        // medidas.def is not among them, so `grabado` is still true in the rows whose save partly
        // fails.
        const QStringList bloqueados = {QStringLiteral("limites.txt"), QStringLiteral("BH.txt")};
        auto fila = [](const char* nombre, Camino c, Procedimiento p, bool modificado, int respuesta,
                       const QStringList& b, bool liberado, bool grabado, bool termina) {
            QTest::newRow(nombre) << int(c) << int(p) << modificado << respuesta << b << liberado << grabado
                                  << termina;
        };
        fila("close, unmodified", CERRAR, NINGUNO, false, 0, no, true, false, false);
        fila("close, yes", CERRAR, NINGUNO, true, 1, no, true, true, false);
        fila("close, no", CERRAR, NINGUNO, true, 2, no, true, false, false);
        fila("close, cancel", CERRAR, NINGUNO, true, 3, no, false, false, false);
        fila("close in limits mode, no", CERRAR, LIMITES, false, 2, no, false, false, false);
        fila("close while marking, yes", CERRAR, MARCAS, false, 1, no, true, false, false);
        // The program ends here with the project still open: `termina` is true but `liberado` is
        // false, unlike the exit answered with Yes.
        fila("exit, unmodified", SALIR, NINGUNO, false, 0, no, false, false, true);
        fila("exit, yes", SALIR, NINGUNO, true, 1, no, true, true, true);
        fila("exit, cancel", SALIR, NINGUNO, true, 3, no, false, false, false);
        fila("exit in limits mode, no", SALIR, LIMITES, true, 2, no, false, false, false);
        fila("window close, cancel", VENTANA, NINGUNO, true, 3, no, false, false, false);
        fila("window close, no", VENTANA, NINGUNO, true, 2, no, true, false, true);
        // The same answer as the row above releases the project too, but a close request to the
        // workspace does not end the program.
        fila("workspace close request, no", ESPACIO, NINGUNO, true, 2, no, true, false, false);
        // After a partly failed save the project stays open with its change pending, so nothing
        // unsaved is lost; the exit in the next row is called off for the same reason.
        fila("close, yes, files not written", CERRAR, NINGUNO, true, 1, bloqueados, false, true, false);
        fila("exit, yes, files not written", SALIR, NINGUNO, true, 1, bloqueados, false, true, false);
    }

    void dialogo()
    {
        QFETCH(int, camino);
        QFETCH(int, procedimiento);
        QFETCH(bool, modificado);
        QFETCH(int, respuesta);
        QFETCH(QStringList, bloqueados);
        QFETCH(bool, liberado);
        QFETCH(bool, grabado);
        QFETCH(bool, termina);

        // An ending program leaves its workspace to no one.
        std::unique_ptr<Espacio> propio(termina ? new Espacio : nullptr);
        Espacio& e = propio ? *propio : comun.Tomar();
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        e.Borrar(QStringLiteral("medidas.def"));
        for (const QString& b : bloqueados)
            QVERIFY(e.Bloquear(b));
        // Read before the save, to show later that a failed write leaves the previous file whole.
        const QByteArray bh = e.Leer(QStringLiteral("BH.txt"));
        // QPointer turns null when the label is deleted, so the release can be checked without
        // touching a dangling pointer.
        QPointer<QLabel> etiqueta = new QLabel(w);
        w->mediciones[0].etiqueta = etiqueta;
        w->mediciones[0].vista = 4;
        w->ctd_mediciones = 1;
        w->modo_limites = procedimiento == LIMITES;
        w->marcando_paciente = procedimiento == MARCAS;
        w->ProyectoModificado(modificado);

        // Every message gets the same button: the question, then the failed save's report.
        const int mensajes = (respuesta ? 1 : 0) + (bloqueados.isEmpty() ? 0 : 1);
        RespondedorMensajes respondedor;
        // Rows that expect no message still get one answer ready, button 1, so an unexpected
        // question is counted rather than blocking.
        respondedor.responder(respuesta ? respuesta : 1, qMax(mensajes, 1));
        switch (camino) {
        case CERRAR:
            w->accion_cerrar_proyecto->trigger();
            break;
        case SALIR:
            w->accion_salir->trigger();
            break;
        case VENTANA:
            e.ventana.close();
            break;
        case ESPACIO:
            // close() returns false when the widget refuses the event. The workspace stays visible
            // even though this row releases its project.
            QVERIFY(!w->close());
            QVERIFY(w->isVisible());
            break;
        }

        QCOMPARE(respondedor.mostrados, mensajes);
        if (respuesta)
            QCOMPARE(respondedor.titulos.first(), w->textos[150].simplified());
        QCOMPARE(e.salidas, termina ? QList<int>{0} : QList<int>{});
        QCOMPARE(w->estado_aplicacion, liberado ? 0 : 1);
        // Only a release clears the flag: "close, cancel" gives true && !false = true, "close, no"
        // gives true && !true = false.
        QCOMPARE(w->proyecto_modificado, modificado && !liberado);
        QCOMPARE(w->accion_guardar_proyecto->isEnabled(), w->proyecto_modificado);
        QCOMPARE(e.Existe(QStringLiteral("medidas.def")), grabado);
        if (!termina)
            QVERIFY(!w->saliendo);
        if (camino == VENTANA)
            QCOMPARE(e.ventana.isVisible(), !termina);
        if (liberado) {
            QVERIFY(etiqueta.isNull());
            QCOMPARE(w->ctd_mediciones, 0);
            QVERIFY(!w->modo_limites && !w->marcando_paciente);
            QVERIFY(!w->menu_proyecto);
            QVERIFY(!w->glWidgetPrincipal->isVisible());
        } else {
            QVERIFY(!etiqueta.isNull());
            QCOMPARE(w->modo_limites, procedimiento == LIMITES);
        }
        if (!bloqueados.isEmpty()) {
            // One report names exactly the files not written; the rest was written.
            QCOMPARE(respondedor.titulos.last(), w->textos[149].simplified());
            const QString texto = respondedor.textos.last();
            for (const QString& b : bloqueados)
                QVERIFY2(texto.contains(b), qPrintable(texto));
            QVERIFY2(!texto.contains(QStringLiteral("medidas.def")), qPrintable(texto));
            // The blocked write never reached BH.txt itself.
            QCOMPARE(e.Leer(QStringLiteral("BH.txt")), bh);
        }
    }

    void cerrarAceptando_data()
    {
        QTest::addColumn<bool>("bloqueado");
        QTest::newRow("saved") << false;
        QTest::newRow("a file not written") << true;
    }

    // The guide's out-of-memory path: save and release without questions, and tell whether
    // the save wrote everything.
    void cerrarAceptando()
    {
        QFETCH(bool, bloqueado);
        Espacio& e = comun.Tomar();
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        e.Borrar(QStringLiteral("medidas.def"));
        if (bloqueado)
            QVERIFY(e.Bloquear(QStringLiteral("BH.txt")));
        w->ProyectoModificado(true);
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        // Unlike the close with a question, a failed save does not stop the release: the result is
        // false, yet the state checked below is 0 in both rows.
        QCOMPARE(w->CerrarProyectoAceptar(), !bloqueado);
        QCOMPARE(respondedor.mostrados, bloqueado ? 1 : 0);
        QVERIFY(e.Existe(QStringLiteral("medidas.def")));
        QCOMPARE(w->estado_aplicacion, 0);
        QVERIFY(e.salidas.isEmpty());
    }

    // While the save runs (its dialogs let events through) the workspace is busy, and not after.
    void grabarOcupado()
    {
        Espacio& e = comun.Tomar();
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        // The blocked file forces the report dialog, whose event loop is what lets the timer below
        // fire during the save.
        QVERIFY(e.Bloquear(QStringLiteral("BH.txt")));
        bool visto = false, ocupado = false;
        // A zero timer waits for an event loop, so it samples `ocupado` inside GrabarProyecto.
        // `visto` tells a timer that never fired from one that found the workspace idle.
        QTimer::singleShot(0, w, [&] {
            visto = true;
            ocupado = w->ocupado;
        });
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        QVERIFY(!w->GrabarProyecto());
        QCOMPARE(respondedor.mostrados, 1);
        QVERIFY(w->etiqueta_estado->isHidden());  // nothing said saved
        QVERIFY(visto);
        QVERIFY(ocupado);
        QVERIFY(!w->ocupado);
    }

    void textoNoGrabados_data()
    {
        QTest::addColumn<int>("archivos");
        QTest::addColumn<QString>("esperado");
        // The `\\n` is a backslash and an n, two characters, not a line break.
        QTest::newRow("one") << 1 << QStringLiteral("File cannot be saved:\\na0");
        QTest::newRow("fourteen, one per line")
            << 14
            << QStringLiteral("File cannot be saved:\\na0\\na1\\na2\\na3\\na4\\na5\\na6\\na7\\na8\\na9\\na10"
                              "\\na11\\na12\\na13");
        // From 15 names on, commas replace the line marks and only the first mark after the colon
        // stays.
        QTest::newRow("fifteen, wrapped")
            << 15
            << QStringLiteral("File cannot be saved:\\na0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13,"
                              " a14");
    }

    void textoNoGrabados()
    {
        QFETCH(int, archivos);
        QFETCH(QString, esperado);
        QStringList lista;
        for (int i = 0; i < archivos; ++i)
            lista << QStringLiteral("a%1").arg(i);
        // The heading is passed with a trailing space, while the expected text has the colon right
        // after "saved": the space is dropped before the colon is added.
        QCOMPARE(TextoArchivosNoGrabados(QStringLiteral("File cannot be saved "), lista), esperado);
    }
};

DV_QTEST_MAIN_GL(TestCierreProyecto)
#include "test_cierre_proyecto.moc"
