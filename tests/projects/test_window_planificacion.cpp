// The Window and view operations on the settings, planning, marks, transform and step-flag
// files, in loose and packed projects, on a real workspace.

#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

#include "entorno_prueba.h"
#include "projects/parametros.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

// A workspace on a temporary data folder with an empty project folder "proyecto/" and the
// views these files concern.
struct Espacio
{
    // Declared before the window so that it is built first and destroyed last: members die in
    // reverse order, so the window is gone before this environment is.
    EntornoPrueba entorno;
    std::unique_ptr<MainWindow> ventana;
    // Borrowed pointers that Espacio does not delete. They must not be used once "ventana" is
    // gone.
    Window* w = nullptr;
    GLWidget* principal = nullptr;
    GLWidget* panoramica = nullptr;
    GLWidget* axial = nullptr;
    GLWidget* paciente = nullptr;

    explicit Espacio(bool empaquetado = false)
    {
        ventana = std::make_unique<MainWindow>('E');
        w = ventana->espacio_trabajo;
        QDir(entorno.ruta()).mkpath(QStringLiteral("proyecto"));
        // The trailing slash belongs to the value: file and folder names are appended to it
        // directly, as escrituras_fallidas does with "no_existe/".
        w->carpeta_proyecto = (entorno.ruta() + QStringLiteral("/proyecto/")).toLocal8Bit();
        // Set before a test reads or writes project text, because it decides whether the texts
        // become separate files or go into "proyecto.dat".
        w->proyecto_empaquetado = empaquetado;
        principal = Vista(w->glWidgetPrincipal, VISTA_PRINCIPAL);
        panoramica = Vista(w->glWidgetPanoramica, VISTA_PANORAMICA);
        axial = Vista(w->glWidgetAxial, VISTA_AXIAL);
        paciente = Vista(w->glWidgetPaciente, VISTA_ACOPLE_PACIENTE);
    }

    // Takes the window's own pointer by reference, so a view made here is also the one the Window
    // works with. If the view already exists it is returned as it is and "tipo" has no effect.
    GLWidget* Vista(GLWidget*& miembro, int tipo)
    {
        if (!miembro)
            miembro = new GLWidget(tipo, w);
        return miembro;
    }

    // The path on disk, which bypasses the Window's project reader. In a packed project the single
    // texts have no file at such a path; "proyecto.dat" does.
    QString Proyecto(const QString& nombre) const { return entorno.ruta() + QStringLiteral("/proyecto/") + nombre; }
    QByteArray Log() const { return entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).toUtf8(); }
    // Lists what really lies in the folder, sorted by name, so a test can tell nine loose files
    // from one packed file.
    QStringList Sueltos() const
    {
        return QDir(entorno.ruta() + QStringLiteral("/proyecto")).entryList(QDir::Files, QDir::Name);
    }
};

// Copies the values from index 0 on and leaves later elements alone: two values into a three-float
// array keep its third. There is no bounds check, so the caller must pass an array with room for
// the whole list.
void Poner(float* destino, std::initializer_list<float> valores)
{
    int i = 0;
    for (float v : valores)
        destino[i++] = v;
}

// Same order as the calls in GuardarTodo. A writer added there needs its file name here, or the
// round trip will not compare it; the loose-file count of 9 changes too.
const char* const kNueve[] = {"limites.txt",  "datos_guia_quirurgica.def", "nervios.def",
                              "poligonal.def", "corte_axial.def",           "implantes.def",
                              "clips.def",     "medidas.def",               "planificacion.txt"};

// Runs the writers in the order of the project save.
bool GuardarTodo(Espacio& e)
{
    bool ok = true;
    // The call stands to the left of "&& ok" so that it still runs after an earlier failure. With
    // "ok && ..." the first false would skip the remaining writers.
    ok = e.principal->GuardarLimites() && ok;
    ok = e.principal->GuardarDatosGuia() && ok;
    ok = e.principal->GuardarNervios() && ok;
    ok = e.axial->GuardarPoligonal() && ok;
    // The cut position is saved from the panoramic view's limites[4], so this writer is called on
    // that view and not on the axial one.
    ok = e.panoramica->GuardarCorteAxial() && ok;
    ok = e.principal->GuardarImplantes() && ok;
    ok = e.principal->GuardarClips() && ok;
    ok = e.principal->GuardarMedidas() && ok;
    ok = e.principal->GuardarPlanificacion() && ok;
    return ok;
}

QMap<QString, QByteArray> Contenidos(Espacio& e)
{
    QMap<QString, QByteArray> m;
    for (const char* nombre : kNueve) {
        QByteArray t;
        // Read through the Window so that the same code serves both kinds of project. The result
        // is not checked here: a failed read shows up when the contents are compared.
        e.w->LeerTextoProyecto(nombre, &t);
        m[QString::fromLatin1(nombre)] = t;
    }
    return m;
}

} // namespace

// Keeps no state of its own. Each test builds its own Espacio, so files, counts and flags do not
// pass from one test or data row to the next.
class TestWindowPlanificacion : public QObject
{
    Q_OBJECT

private slots:
    void archivos_de_planificacion_data()
    {
        QTest::addColumn<bool>("empaquetado");
        QTest::newRow("proyecto suelto") << false;
        QTest::newRow("proyecto empaquetado") << true;
    }
    // Every writer and reader through the bracket: what is saved loads back into the same
    // records and saves again to the same bytes.
    void archivos_de_planificacion()
    {
        QFETCH(bool, empaquetado);
        Espacio e(empaquetado);
        Window* w = e.w;
        // "limites.txt" as the area-of-interest step writes it (line end after field 15).
        QVERIFY(w->GrabarTextoProyecto("limites.txt", "0.8 -0.8 0.7 -0.7 0.5 -0.5 1 -1 1 -1 0.6 -0.6 0 5 -3 \n0.1 "));

        w->ctd_ptos = 3;
        Poner(w->poligonal[0], {-0.5f, 0.125f});
        Poner(w->poligonal[1], {0.0f, 0.375f});
        Poner(w->poligonal[2], {0.5f, 0.125f});
        // Needs the count and the points in place. Three points are enough for a curve; with two,
        // spline_valido stays false, as lecturas_de_vista shows.
        ReconstruirSplineArco(*w);
        QVERIFY(w->spline_valido);
        // The section centre is put on the curve on purpose. LeerPoligonal moves the centre onto
        // the curve, so a point off it would load back changed and the second save would differ.
        Poner(w->punto_seccion, {0.25f, static_cast<float>(w->spline_arco.Valor(0.25))});
        Poner(w->semilargo_seccion, {0.25f, 0.125f});
        w->semilargo_panoramica = 0.05f;
        // Segment 1-2 is the one that holds the centre: x = 0.25 lies between 0.0 and 0.5. It is
        // set before CalcularLineaSeccion, which works from the centre, half lengths and segment.
        w->segmento_seccion[0] = 1;
        w->segmento_seccion[1] = 2;
        e.axial->CalcularLineaSeccion();

        w->ctd_implantes = 2;
        // The two records differ in height, jaw, catalogue row, sleeve index and abutment flag, so
        // a reader that mixes up or repeats a record is noticed. For example z is 0.3 in the first
        // and 1.3 in the second.
        for (int i = 0; i < 2; ++i) {
            RegistroImplante& r = w->implantes[i];
            Poner(r.posicion, {0.1f, -0.2f, 0.3f + i});
            Poner(r.eje, {0.0f, 0.0f, 1.0f});
            Poner(r.inclinacion, {10.0f, 0.0f, -5.0f});
            r.diametro = 4.1f;
            r.longitud = 10.0f;
            r.maxilar = i == 0 ? 'I' : 'S';
            r.fila_catalogo = 3 + i;
            r.buje = i;
            r.pilar = 0;
            r.tiene_pilar = i == 0 ? 1 : 0;
            r.angulo_pilar = 15.0f;
            r.parametro_v1 = 7.5f;
        }
        w->escala_mm = 0.012345f;
        w->ctd_clips = 1;
        Poner(w->clips[0].posicion, {-0.3f, 0.2f, 0.1f});
        Poner(w->clips[0].eje, {0.0f, 1.0f, 0.0f});
        w->clips[0].diametro = 2.0f;
        w->clips[0].longitud = 6.0f;
        w->clips[0].maxilar = 'S';
        w->clips[0].fila_catalogo = 2;

        e.principal->ctd_marcas_nervio[0] = 2;
        Poner(e.principal->marcas_nervio[0][0], {0.1f, 0.2f, 0.3f});
        Poner(e.principal->marcas_nervio[0][1], {0.4f, -0.5f, 0.6f});
        e.principal->nervio_izq_activo = true;
        // Differs from the 100 that a load leaves here, so the check after loading shows that the
        // saved 40 does not come back.
        e.principal->transparencia_nervios = 40;

        w->ctd_mediciones = 2;
        Poner(w->mediciones[0].punto_a, {0.1f, 0.2f, 0.3f});
        Poner(w->mediciones[0].punto_b, {0.4f, 0.5f, 0.6f});
        w->mediciones[0].vista = 6;
        Poner(w->mediciones[1].punto_b, {1.0f, 0.0f, 0.0f});
        w->mediciones[1].vista = 8;

        w->telefono_odontologo = QStringLiteral("555-1234");
        w->mail_odontologo = QStringLiteral("ana@clinica.com");
        // The accented letter makes the encoding matter: the file is expected in the local 8-bit
        // encoding and must decode to the same text.
        w->linea_instalacion_15 = QString::fromUtf8("Matrícula 15");
        // The same index means different things by view: the panoramic limites[4] goes to
        // "corte_axial.def", while the main view's limites[4] comes from the fifth field of
        // "limites.txt".
        e.panoramica->limites[4] = -0.25f;
        e.principal->limites[6] = 0.3f;
        std::strcpy(w->rotulo, "1234");
        w->estado_rotulo = 3;
        Poner(w->plano_rotulo[2], {0.7f, 0.8f, 0.9f});
        w->voxeles_rotulo[1][2] = 6;
        w->escala_rotulo = 1.5f;

        QVERIFY(GuardarTodo(e));
        // A packed project leaves nothing but its container. A loose one has nine files, with
        // "limites.txt" rewritten in place rather than added.
        if (empaquetado)
            QCOMPARE(e.Sueltos(), QStringList{"proyecto.dat"});
        else
            QCOMPARE(e.Sueltos().size(), 9);
        const QMap<QString, QByteArray> guardado = Contenidos(e);
        // The first fifteen values of the seeded file survive, reformatted with six decimals
        // except for the whole numbers 0 5 -3. The sixteenth changes from 0.1 to the main view's
        // 0.3, and the inner line end is gone.
        QCOMPARE(guardado["limites.txt"], QByteArray("0.800000 -0.800000 0.700000 -0.700000 0.500000 -0.500000 "
                                                     "1.000000 -1.000000 1.000000 -1.000000 0.600000 -0.600000 "
                                                     "0 5 -3 0.300000 "));
        // The file holds the half lengths in the opposite order to the array: semilargo_seccion
        // {0.25, 0.125} is written as "0.125000 0.250000". Unequal values are used so that a swap
        // in just the reader or the writer is caught.
        QVERIFY(guardado["poligonal.def"].contains("\n0.125000 0.250000 \n1 2 \n"));
        QCOMPARE(guardado["planificacion.txt"], QString::fromUtf8("555-1234\n\nana@clinica.com\nMatrícula 15\n").toLocal8Bit());

        // Forget the records, load them from the files, and save again.
        e.axial->ReiniciarPoligonal();
        // The memory must no longer hold the saved values, or a reader that does nothing would
        // pass the checks below.
        for (RegistroImplante& r : w->implantes)
            r = RegistroImplante();
        w->clips[0] = RegistroClip();
        w->ctd_implantes = w->ctd_clips = w->ctd_mediciones = 0;
        w->mediciones[0] = w->mediciones[1] = RegistroMedicion();
        e.principal->ReiniciarNervios();
        e.panoramica->limites[4] = 0.0f;
        e.principal->limites[6] = 0.0f;
        std::strcpy(w->rotulo, "0000");
        w->estado_rotulo = 0;
        std::memset(w->plano_rotulo, 0, sizeof w->plano_rotulo);
        std::memset(w->voxeles_rotulo, 0, sizeof w->voxeles_rotulo);
        w->escala_rotulo = 1.0f;
        // Without its file the label would be built from this code as "0037". Finding "1234"
        // afterwards therefore proves that it came from the file.
        w->codigo_proyecto = QStringLiteral("37");

        e.axial->LeerPoligonal();
        e.principal->LeerImplantes();
        e.principal->LeerClips();
        e.principal->LeerNervios();
        e.principal->LeerMedidas();
        e.principal->LeerPlanificacion();
        e.panoramica->LeerCorteAxial();
        // Runs after LeerCorteAxial, so the check on the panoramic limites[4] also shows that
        // loading the limits does not overwrite the cut: it stays -0.25 while the main view gets
        // 0.5.
        e.principal->LeerLimites();
        e.principal->LeerDatosGuia();

        QCOMPARE(w->semilargo_seccion[0], 0.25f);
        QCOMPARE(w->semilargo_seccion[1], 0.125f);
        QCOMPARE(w->semilargo_panoramica, 0.05f);
        QVERIFY(w->seccion_definida);
        QCOMPARE(w->ctd_implantes, 2);
        QCOMPARE(w->implantes[0].tiene_pilar, static_cast<unsigned char>(1));
        QCOMPARE(w->implantes[1].tiene_pilar, static_cast<unsigned char>(0));
        QCOMPARE(w->maxilar_inferior, 'N'); // the last implant is in the upper jaw
        // The slot is assigned again on loading and its number is not fixed, so the check is that
        // it indexes a loaded model.
        for (int i = 0; i < w->ctd_implantes; ++i)
            QVERIFY(w->implantes[i].modelo_stl < w->ctd_stls);
        QCOMPARE(w->clips[0].fila_catalogo, 2);
        QCOMPARE(e.principal->transparencia_nervios, 100);
        QCOMPARE(e.principal->ctd_marcas_nervio[0], 2);
        QVERIFY(e.principal->nervio_izq_activo);
        QCOMPARE(w->mediciones[1].vista, 8);
        // The writer takes this text from linea_instalacion_15, which was not cleared, so the load
        // is checked on the array the reader fills. Index 3 is the fourth line of the file.
        QCOMPARE(w->datos_planificacion[3], QString::fromUtf8("Matrícula 15"));
        QCOMPARE(e.panoramica->limites[4], -0.25f);
        QCOMPARE(e.principal->limites[4], 0.5f);
        QCOMPARE(e.principal->limites[6], 0.3f);
        QCOMPARE(QByteArray(w->rotulo), QByteArray("1234"));
        QCOMPARE(w->escala_rotulo, 1.5f);

        // The load left 100 here. Putting 40 back gives the second save the same input as the
        // first.
        e.principal->transparencia_nervios = 40;
        QVERIFY(GuardarTodo(e));
        // Compares the nine texts byte for byte, which also covers saved fields that have no check
        // of their own above.
        QCOMPARE(Contenidos(e), guardado);
    }

    // The blocks share one loose project and run in order: each writes the file it needs over the
    // one before. The project must be loose because one step deletes "limites.txt" directly from
    // the folder.
    void lecturas_de_vista()
    {
        Espacio e;
        Window* w = e.w;
        RespondedorMensajes respondedor;

        // Axial cut: missing gives -0.5 without a signal; present is applied and signalled.
        QSignalSpy senal(e.panoramica, &GLWidget::LimiteActualizado);
        e.panoramica->LeerCorteAxial();
        QCOMPARE(e.panoramica->limites[4], -0.5f);
        QCOMPARE(senal.count(), 0);
        QVERIFY(w->GrabarTextoProyecto("corte_axial.def", "0.250000\n"));
        e.panoramica->LeerCorteAxial();
        QCOMPARE(e.panoramica->limites[4], 0.25f);
        QCOMPARE(senal.count(), 1);
        // The signal carries the index into limites and the new value, here 4 and 0.25.
        QCOMPARE(senal.at(0).at(0).toInt(), 4);
        QCOMPARE(senal.at(0).at(1).toFloat(), 0.25f);

        // Guide label without its file in project 37.
        w->codigo_proyecto = QStringLiteral("37");
        // The scale and the state start away from 1 and 0, so the checks below show a real reset.
        // The label is the project code padded to four digits: 37 gives "0037".
        w->escala_rotulo = 2.0f;
        w->estado_rotulo = 2;
        e.principal->LeerDatosGuia();
        QCOMPARE(QByteArray(w->rotulo), QByteArray("0037"));
        QCOMPARE(w->estado_rotulo, 0);
        QCOMPARE(w->escala_rotulo, 1.0f);

        // Limits: 15 fields give a separation of 0; 16 reach the panoramic and coupling
        // patient views, not the axial one.
        e.axial->limites[6] = 0.9f;
        QVERIFY(w->GrabarTextoProyecto("limites.txt", "1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 \n"));
        // A left-over value that the short file must clear: a missing sixteenth field counts as 0
        // and does not keep the old 0.4.
        e.principal->limites[6] = 0.4f;
        e.principal->LeerLimites();
        QCOMPARE(e.principal->limites[4], 5.0f);
        QCOMPARE(e.principal->limites[6], 0.0f);
        QVERIFY(w->GrabarTextoProyecto("limites.txt", "1 2 3 4 5 6 7 8 9 10 11 12 1 2 3 0.75 "));
        e.principal->LeerLimites();
        for (GLWidget* v : {e.principal, e.panoramica, e.paciente})
            QCOMPARE(v->limites[6], 0.75f);
        // Still the 0.9 set before both loads, so the separation was not passed on to this view.
        QCOMPARE(e.axial->limites[6], 0.9f);

        // A missing "limites.txt": the reader and the writer tell the user; nothing is written.
        QVERIFY(QFile::remove(e.Proyecto(QStringLiteral("limites.txt"))));
        // Prepared before the calls that show the messages. Two are due: index 0 comes from the
        // reader and index 1 from the writer.
        respondedor.responder(1, 2);
        e.principal->LeerLimites();
        QVERIFY(!e.principal->GuardarLimites());
        QCOMPARE(respondedor.mostrados, 2);
        // value() gives an empty string when the index does not exist, so a missing message fails
        // the comparison instead of reading out of range.
        QCOMPARE(respondedor.titulos.value(1), QStringLiteral("Problema de archivos"));
        QCOMPARE(respondedor.textos.value(1), QStringLiteral("No se pudo abrir para leer el archivo limites.txt"));
        QVERIFY(!QFile::exists(e.Proyecto(QStringLiteral("limites.txt"))));

        // Two arch points: the section exists, the curve does not. The line is recomputed
        // with the file's segment, not with the one left from before.
        QVERIFY(w->GrabarTextoProyecto("poligonal.def", "2\n-0.5 0 0.5 0.5 \n0 0.25 \n0 0 \n0 0 \n0.2 0.2 \n0 1 \n"));
        e.axial->ReiniciarPoligonal();
        // A stale start that would be out of place here: two points have indices 0 and 1 and a
        // single segment, 0-1.
        w->segmento_seccion[0] = 1;
        e.axial->LeerPoligonal();
        QVERIFY(w->seccion_definida);
        QVERIFY(!w->spline_valido);
        // With no curve to move to, the centre keeps the 0.25 of the file.
        QCOMPARE(w->punto_seccion[1], 0.25f);
        // Across the segment of slope 0.5: end 0 at 0.2 along (-1, 2) / sqrt(5).
        QVERIFY(qAbs(w->extremos_seccion[0][0] + 0.0894427f) < 1e-5f);
        // The centre is (0, 0.25) and the half length 0.2, so y = 0.25 + 0.2 * 2 / sqrt(5) =
        // 0.4288854 and x = -0.2 / sqrt(5) = -0.0894427. End 1 lies on the opposite side, hence
        // its positive x. The zero ends in the file are not kept.
        QVERIFY(qAbs(w->extremos_seccion[0][1] - 0.4288854f) < 1e-5f);
        QVERIFY(qAbs(w->extremos_seccion[1][0] - 0.0894427f) < 1e-5f);
        // Three: the centre moves onto the curve.
        QVERIFY(w->GrabarTextoProyecto("poligonal.def",
                                       "3\n-0.5 0 0 0.5 0.5 0 \n0 0.3 \n0 0 \n0 0 \n0.2 0.2 \n0 1 \n"));
        e.axial->LeerPoligonal();
        QVERIFY(w->spline_valido);
        // The file places the centre at y = 0.3, but the curve passes through the middle point (0,
        // 0.5), so loading raises it to 0.5.
        QCOMPARE(w->punto_seccion[1], static_cast<float>(w->spline_arco.Valor(0.0)));
        QVERIFY(qAbs(w->punto_seccion[1] - 0.5f) < 1e-6f);
        // A segment that names points beyond the polygon is not trusted.
        QVERIFY(w->GrabarTextoProyecto("poligonal.def", "2\n-0.5 0 0.5 0 \n0 0 \n0 0 \n0 0 \n0.2 0.2 \n40 41 \n"));
        e.axial->LeerPoligonal();
        // Points 40 and 41 do not exist in a polygon of two, so the segment falls back to 0-1 and
        // the log records the rejected pair.
        QCOMPARE(w->segmento_seccion[0], 0);
        QCOMPARE(w->segmento_seccion[1], 1);
        QVERIFY(e.Log().contains("poligonal.def: segmento 40 41 fuera del poligono"));
    }

    void implantes_leidos()
    {
        Espacio e;
        Window* w = e.w;
        // A project without implants does not keep the jaw of the one before.
        w->maxilar_inferior = 'N';
        // No "implantes.def" has been written yet, so this is the missing-file case: the jaw must
        // return to 'I' instead of keeping the 'N' set above.
        e.principal->LeerImplantes();
        QCOMPARE(w->maxilar_inferior, 'I');

        // One record of twelve lines: three vectors, then nine single values with the jaw 'S'
        // among them. The tests put a version line and a count before the records and one more
        // number after them.
        const QByteArray implante = "0.1 0.2 0.3 \n0 0 1 \n0 0 0 \n7\n4.1\n10\nS\n3\n1\n0\n0\n9\n";
        // A stale model slot is never kept: the model comes from the catalogue again.
        w->implantes[0].modelo_stl = 7;
        w->implantes[0].maxilar = 'S';
        QVERIFY(w->GrabarTextoProyecto("implantes.def", "V1\n1\n" + implante + "0.01\n"));
        e.principal->LeerImplantes();
        QCOMPARE(w->ctd_implantes, 1);
        QCOMPARE(w->maxilar_inferior, 'N');
        QVERIFY(w->implantes[0].modelo_stl < w->ctd_stls);

        // "V2" loads no implant. Each load that leaves implants or pins out says so.
        RespondedorMensajes mensajes;
        // One message for each of the three incomplete loads below: the "V2" file, the 1000
        // implants and the 1000 clips. The valid "V1" load above shows none.
        mensajes.responder(1, 3);
        w->ctd_implantes = 0;
        QVERIFY(w->GrabarTextoProyecto("implantes.def", "V2\n1\n" + implante + "0.01\n"));
        e.principal->LeerImplantes();
        QCOMPARE(w->ctd_implantes, 0);
        QCOMPARE(w->maxilar_inferior, 'I');

        // A count of 1000: the bound holds and one line goes to the log.
        QByteArray mil = "V1\n1000\n";
        // The file really contains the 1000 records it announces, so what stops the load at 19 is
        // the limit and not the end of the text.
        for (int i = 0; i < 1000; ++i)
            mil += implante;
        QVERIFY(w->GrabarTextoProyecto("implantes.def", mil + "0.01\n"));
        // Counted beforehand so that the check is for exactly one new line, not one per rejected
        // record.
        const int antes = e.Log().count("implantes.def: cantidad");
        e.principal->LeerImplantes();
        QCOMPARE(w->ctd_implantes, 19);
        QCOMPARE(e.Log().count("implantes.def: cantidad"), antes + 1);
        QVERIFY(e.Log().contains("implantes.def: cantidad 1000 fuera de 0..19"));

        QByteArray clips = "1000\n";
        // Just 20 records follow a count of 1000: more than the 7 that are kept, far fewer than
        // announced.
        for (int i = 0; i < 20; ++i)
            clips += "0 0 0 \n0 0 1 \n0 0 0 \n-1\n2\n6\nS\n1\n";
        QVERIFY(w->GrabarTextoProyecto("clips.def", clips + "0.01\n"));
        e.principal->LeerClips();
        QCOMPARE(w->ctd_clips, 7);
        QCOMPARE(mensajes.mostrados, 3);
        // One implant was left out. arg(1) fills the lowest placeholder and the two-string arg the
        // next two. The text holds backslash-n as two characters, which become spaces before
        // simplified() so that it matches the recorded message.
        QCOMPARE(mensajes.textos.value(0), QString(w->textos[585]).arg(1).arg(QStringLiteral("implantes.def"), QStringLiteral("implantes.def.copia")).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified());
        QVERIFY(mensajes.textos.value(1).contains(QStringLiteral(" 981 ")));
        // The number left out comes from the announced count: 1000 - 7 = 993, not 20 - 7. For the
        // implants it is 1000 - 19 = 981.
        QVERIFY(mensajes.textos.value(2).contains(QStringLiteral(" 993 ")));
    }

    void marcas_data()
    {
        QTest::addColumn<bool>("empaquetado");
        QTest::newRow("proyecto suelto") << false;
        QTest::newRow("proyecto empaquetado") << true;
    }
    void marcas()
    {
        QFETCH(bool, empaquetado);
        Espacio e(empaquetado);
        Window* w = e.w;

        // Step flags: 13 lines give mode 0; a 5 reads true and is written back as 1.
        w->modo_acople = 2;
        QVERIFY(w->GrabarTextoProyecto("BH.txt", "5\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n"));
        w->LeerBH();
        QCOMPARE(w->modo_acople, 0);
        QVERIFY(w->pasos[0] && w->pasos[1] && !w->pasos[2] && w->pasos[12]);
        QVERIFY(w->GrabarBH());
        QByteArray t;
        QVERIFY(w->LeerTextoProyecto("BH.txt", &t));
        // Thirteen flags and then the mode as the fourteenth line, which the file read above did
        // not have.
        QCOMPARE(t, QByteArray("1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n0\n"));

        // Guide boundary: a missing file clears count and state; a written one loads back.
        w->ctd_marcas_guia = 3;
        w->estado_marcas_guia = 2;
        w->LeerMarcasGuia();
        QCOMPARE(w->ctd_marcas_guia, 0);
        QCOMPARE(w->estado_marcas_guia, 0);
        w->ctd_marcas_guia = 1;
        w->estado_marcas_guia = 2;
        Poner(w->posiciones_marcas_guia[0], {0.25f, -0.125f, 0.5f});
        w->voxeles_marcas_guia[0][0] = 12;
        QVERIFY(w->GrabarMarcasGuia());
        QVERIFY(w->LeerTextoProyecto("marcas_gq.txt", &t));
        // The state comes first, then the count, then one line per mark with its three voxel
        // indices followed by its three coordinates.
        QCOMPARE(t, QByteArray("2\n1\n12 0 0 0.250000 -0.125000 0.500000 \n"));
        w->ctd_marcas_guia = 0;
        w->LeerMarcasGuia();
        QCOMPARE(w->ctd_marcas_guia, 1);
        QCOMPARE(w->estado_marcas_guia, 2);

        // Complement marks: the file follows the mode.
        QVERIFY(w->GrabarTextoProyecto("marcas_tm.txt", "1\n1 1 1 0 0 0 \n"));
        // The two files have different counts, so the count alone tells which one was read: 2 for
        // mode 2, and 1 for mode 1.
        QVERIFY(w->GrabarTextoProyecto("marcas_acople_tm.txt", "2\n2 2 2 0 0 0 \n3 3 3 0 0 0 \n"));
        w->LeerMarcasAcople(2);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 2);
        QCOMPARE(w->marcas_elemento.voxeles[1][0], 3);
        w->LeerMarcasAcople(1);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 1);
        QVERIFY(w->GrabarTextoProyecto("marcas_acople_tm.txt", "1000\n" + QByteArray("4 4 4 0 0 0\n").repeated(9)));
        // Mode 0 reads the same file as mode 2. The file announces 1000 marks and has nine, of
        // which six are kept; the other file would have given 1.
        w->LeerMarcasAcople(0);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 6);

        // Transforms.
        TransformacionAcople& t0 = e.principal->transformacion_acople;
        // References into the main view, so the later checks see what loading, zeroing and
        // deleting do to the live transforms.
        TransformacionAcople& t1 = e.principal->transformacion_acople_1;
        Poner(t0.punto_b, {0.1f, 0.2f, 0.3f});
        Poner(t0.angulos, {10.0f, -20.0f, 30.0f});
        Poner(t1.punto_a, {40.0f, 50.0f, 60.0f});
        Poner(w->rotacion_volumen, {0.01f, 0.02f, 0.03f});
        QVERIFY(w->GrabarTransformaciones());
        QVERIFY(w->LeerTextoProyecto("trt.txt", &t));
        // The first line holds punto_b, punto_a and angulos in that order, and the second the
        // volume rotation. The zeros in the middle are the punto_a left unset in this transform.
        QCOMPARE(t, QByteArray("0.100000 0.200000 0.300000 0.000000 0.000000 0.000000 10.000000 -20.000000 "
                               "30.000000\n0.010000 0.020000 0.030000\n"));
        w->AnularTransformaciones();
        QCOMPARE(t0.angulos[1], 0.0f);
        QCOMPARE(t1.punto_a[0], 0.0f);
        QVERIFY(w->LeerTextoProyecto("trt_1.txt", &t)); // untouched by the zeroing
        QVERIFY(t.startsWith("0.000000 0.000000 0.000000 40.000000"));
        // "trt_1.txt" is read last: its second line is the rotation that stays.
        QVERIFY(w->GrabarTextoProyecto("trt_1.txt", "0 0 0 40 50 60 0 0 0\n0.5 0.6 0.7\n"));
        w->LeerTransformaciones();
        QCOMPARE(t0.angulos[2], 30.0f);
        QCOMPARE(t1.punto_a[2], 60.0f);
        // "trt.txt" still says 0.01, so finding 0.5 shows that the second file's rotation replaced
        // it.
        QCOMPARE(w->rotacion_volumen[0], 0.5f);

        // Deleting: both files go, both transforms are zero, the rotation stays.
        w->BorrarTransformaciones();
        QCOMPARE(t0.punto_b[0], 0.0f);
        QCOMPARE(t1.punto_a[2], 0.0f);
        QCOMPARE(w->rotacion_volumen[0], 0.5f);
        QVERIFY(!w->LeerTextoProyecto("trt.txt", &t));
        QVERIFY(!w->LeerTextoProyecto("trt_1.txt", &t));
        if (empaquetado) {
            QFile dat(e.Proyecto(QStringLiteral("proyecto.dat")));
            QVERIFY(dat.open(QIODevice::ReadOnly));
            const QByteArray archivo = dat.readAll();
            // Searches the raw container, so the names of the deleted texts must be gone from its
            // bytes, not just hidden from the reader.
            QVERIFY(!archivo.contains("trt"));
            // The length 8 is given because the name stands between two zero bytes; without it the
            // text would end at the first zero and the search would be for nothing.
            QVERIFY(archivo.contains(QByteArray("\0BH.txt\0", 8)));
        } else {
            QByteArray ruta = e.Proyecto(QStringLiteral("trt_1.txt")).toLocal8Bit();
            // The log writes the path with backslashes, so the expected path is converted before
            // the search.
            ruta.replace('/', '\\');
            QVERIFY(e.Log().contains("Se borra el archivo " + ruta));
        }

        // Without "trt.txt" nothing is read, not even "trt_1.txt".
        QVERIFY(w->GrabarTextoProyecto("trt_1.txt", "1 1 1 1 1 1 1 1 1\n1 1 1\n"));
        // The file just written is full of ones, so the unchanged 0 and 0.5 below prove that it
        // was not opened for its values.
        w->LeerTransformaciones();
        QCOMPARE(t1.punto_a[0], 0.0f);
        QCOMPARE(w->rotacion_volumen[0], 0.5f);
    }

    // A writer that cannot write its file says so, and the project keeps its former file.
    void escrituras_fallidas_data()
    {
        QTest::addColumn<bool>("empaquetado");
        QTest::newRow("proyecto suelto") << false;
        QTest::newRow("proyecto empaquetado") << true;
    }
    void escrituras_fallidas()
    {
        QFETCH(bool, empaquetado);
        Espacio e(empaquetado);
        Window* w = e.w;
        QVERIFY(w->GrabarTextoProyecto("corte_axial.def", "0.250000\n"));
        const QByteArray carpeta = w->carpeta_proyecto;
        // A folder that does not exist makes the writers fail without touching the good file. The
        // path is restored below before that file is read again.
        w->carpeta_proyecto = carpeta + "no_existe/";
        QVERIFY(!e.panoramica->GuardarCorteAxial());
        QVERIFY(!e.axial->GuardarPoligonal());
        QVERIFY(!w->GrabarBH());
        QVERIFY(!w->GrabarTransformaciones());
        w->carpeta_proyecto = carpeta;
        QByteArray t;
        QVERIFY(w->LeerTextoProyecto("corte_axial.def", &t));
        QCOMPARE(t, QByteArray("0.250000\n"));
    }

    void parametros()
    {
        Espacio e;
        Window* w = e.w;
        RespondedorMensajes respondedor;
        // Sixteen bytes longer than the size LeerParametro may use and filled with '#', so a write
        // past the limit changes a byte that is checked later.
        char valor[LARGO_VALOR_PARAMETRO + 16];
        std::memset(valor, '#', sizeof valor);
        valor[0] = '\0';

        // No file: the lookup tells the user and leaves the buffer; the write creates it.
        respondedor.responder(1);
        QVERIFY(!w->LeerParametro("PROX_COD_PROJ", valor));
        QCOMPARE(respondedor.mostrados, 1);
        QCOMPARE(respondedor.titulos.value(0), QStringLiteral("Error en la lectura del archivo de parámetros"));
        QCOMPARE(respondedor.textos.value(0), w->carpeta_base + QStringLiteral("/datos/parametros.txt"));
        QVERIFY(w->GrabarParametro("NOM_DIR_DICOM", "/home/ana/dicom"));
        QVERIFY(w->GrabarParametro("PROX_COD_PROJ", "12"));
        QVERIFY(w->GrabarParametro("NOMBRE_CLINICA", "Sur"));
        // A repeated key replaces its value in place: PROX_COD_PROJ stays on the second line, with
        // 13 instead of 12.
        QVERIFY(w->GrabarParametro("PROX_COD_PROJ", "13"));
        QCOMPARE(e.entorno.leerArchivo(QStringLiteral("base/datos/parametros.txt")),
                 QStringLiteral("{>NOM_DIR_DICOM<} /home/ana/dicom\n{>PROX_COD_PROJ<} 13\n{>NOMBRE_CLINICA<} Sur\n"));
        QVERIFY(w->LeerParametro("PROX_COD_PROJ", valor));
        QCOMPARE(QByteArray(valor), QByteArray("13"));
        QVERIFY(!w->LeerParametro("DIRECCION_CLINICA", valor));
        // A key missing from an existing file empties the buffer, which held "13". A missing file
        // is different: it leaves the buffer alone.
        QCOMPARE(valor[0], '\0');

        // A value of 600 bytes fills the buffer's 511 bytes and its terminator, no more.
        QVERIFY(w->GrabarParametro("NOM_DIR_DICOM", QByteArray(600, 'd').constData()));
        QVERIFY(w->LeerParametro("NOM_DIR_DICOM", valor));
        QCOMPARE(int(std::strlen(valor)), LARGO_VALOR_PARAMETRO - 1);
        // The terminator sits at index LARGO_VALOR_PARAMETRO - 1, so this is the first byte beyond
        // the permitted size and must still be the filler.
        QCOMPARE(valor[LARGO_VALOR_PARAMETRO], '#');

        // A data folder that cannot be written.
        w->carpeta_base += QStringLiteral("/no_existe");
        respondedor.responder(1);
        QVERIFY(!w->GrabarParametro("PROX_COD_PROJ", "14"));
        // The recorded titles accumulate over the test: index 0 is the failed read at the start,
        // so this one is index 1.
        QCOMPARE(respondedor.titulos.value(1), QStringLiteral("Error en la escritura del archivo de parámetros."));
    }

    void ultimos_proyectos()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->AgregarProyectoAListaUltimosProyectos(12, QStringLiteral("12 Eva Paz\n")));
        // The tab inside the name is dropped and "\r\n" becomes "\n", so a name cannot break the
        // format of one project per line.
        QVERIFY(w->AgregarProyectoAListaUltimosProyectos(15, QString::fromUtf8("15 José\tMuñoz\r\n")));
        // Adding 12 again neither repeats it nor moves it: it stays ahead of 15.
        QVERIFY(w->AgregarProyectoAListaUltimosProyectos(12, QStringLiteral("12 Eva Paz\n")));
        QCOMPARE(e.entorno.leerArchivo(QStringLiteral("base/datos/ultimos_proyectos.txt")),
                 QString::fromUtf8("12 Eva Paz\n15 JoséMuñoz\n"));
    }

    void clinicas()
    {
        Espacio e;
        Window* w = e.w;
        QWidget formulario;
        w->campo_clinica = new QLineEdit(&formulario);
        w->campo_direccion = new QLineEdit(&formulario);
        // Names and addresses alternate. "Sur" has an empty address, and reading ends at that
        // empty line, so "Sur" is kept as a name, no address is added for it and "Oeste" is not
        // reached.
        e.entorno.escribirArchivo(QStringLiteral("base/recursos/archivos/clinicas.txt"),
                                  "Norte\nCalle 1\nSur\n\nOeste\nCalle 3\n");
        w->LeerClinicas();
        w->LeerClinicas(); // the form opened twice: no entry twice
        QCOMPARE(w->nombres_clinicas, (QStringList{"Norte", "Sur"}));
        QCOMPARE(w->direcciones_clinicas, QStringList{"Calle 1"});
        QCompleter* c = w->campo_clinica->completer();
        QVERIFY(c);
        QCOMPARE(c->caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(c->completionMode(), QCompleter::UnfilteredPopupCompletion);
        QCOMPARE(c->model()->rowCount(), 2);
        QCOMPARE(c->parent(), static_cast<QObject*>(&formulario));
        // Two fields and two loads leave two completers, not four, so the second load replaces
        // those of the first.
        QCOMPARE(formulario.findChildren<QCompleter*>().size(), 2);

        // A missing list is created empty and gives one empty name.
        QVERIFY(QFile::remove(e.entorno.carpetaBase() + QStringLiteral("/recursos/archivos/clinicas.txt")));
        w->LeerClinicas();
        QCOMPARE(w->nombres_clinicas, QStringList{QString()});
        QVERIFY(w->direcciones_clinicas.isEmpty());
        QVERIFY(QFile::exists(e.entorno.carpetaBase() + QStringLiteral("/recursos/archivos/clinicas.txt")));
        // The fields belong to the local form, which is destroyed before the Window, so the
        // Window's pointers are cleared while they are still valid.
        w->campo_clinica = w->campo_direccion = nullptr;
    }

    void instalacion_corta()
    {
        Espacio e;
        Window* w = e.w;
        // Seven lines, so the later entries are missing. The first ends in "\r\n" to check that
        // the carriage return does not become part of the folder name.
        e.entorno.escribirArchivo(QStringLiteral("instalacion.txt"),
                                  (e.entorno.carpetaBase() + "\r\n2\n3\n4\n5\nSA\nClinica \n").toLocal8Bit());
        QVERIFY(w->LeerInstalacion());
        QCOMPARE(w->carpeta_base, e.entorno.carpetaBase());
        // The seventh line comes before the sixth in the name: "Clinica " and "SA" give "Clinica
        // SA".
        QCOMPARE(w->nombre_clinica_instalacion, QStringLiteral("Clinica SA"));
        QVERIFY(w->mail_odontologo.isEmpty());
        QVERIFY(w->linea_instalacion_15.isEmpty());
        // The file does not contain this value; it is what a file that ends early leaves.
        QCOMPARE(w->tipo_instalacion, QStringLiteral("LB"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end, after the class definition.
DV_QTEST_MAIN(TestWindowPlanificacion)
#include "test_window_planificacion.moc"
