// The arch, section and nerve editing tool on plain records: placing, selecting, dragging and
// deleting arch points, the polygon handle, the section point by press, drag and steps, the
// half-lengths, and the nerve marks with every menu answer. The effects are recorded.
#include <QtTest>

#include <QList>
#include <QPointF>
#include <QVector>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "tools/herramienta_arco.h"

namespace {

// The records the tool edits and a recording of its effects.
struct Banco : EfectosArco
{
    // The records live by value in the bench, and Estado hands out pointers into them. What the
    // tool writes can therefore be read here straight after each call.
    DatosPoligonal arco;
    DatosLineaSeccion seccion;
    // First index the nerve, second the slot. The first two floats of a mark are its place in the
    // arch plane and the third is its height, taken from the y of the press in the section.
    float marcas[2][CTD_MARCAS_NERVIO][3] = {};
    int ctd[2] = {0, 0};
    float datos[CTD_MARCAS_NERVIO * 3] = {};
    // Entry 0 is the arch step; entries 1 and 2 are the steps of nerves 0 and 1.
    bool pasos[13] = {};
    // -1 means that no nerve is being traced; 0 and 1 index marcas and ctd.
    int nervio = -1;
    bool insertada = false;
    // Starts different from the fine spacing of 0.002 in Estado, so a switch to the fine one shows
    // in the value.
    float paso_cortes = 0.004f;
    // Starts nonzero so that the reset to 0 when the section point is grabbed can be seen.
    int implante_seleccionado = 1;
    float semilargo_inicial = SEMILARGO_INICIAL;

    // Effects.
    QList<QPair<int, int>> mensajes;
    int pitidos = 0, modificado = 0, pasos_cambiados = 0, repintes = 0, repintes_vista = 0;
    // Scripted menu answers. For inserting: 0 cancels, 2 appends, 3 and 4 insert into the first or
    // second crossed segment. For existing marks: 0 dismisses, 1 deletes the mark pressed, 2
    // deletes all marks of the nerve.
    int respuesta_insertar = 2, respuesta_marcas = 0, menus_insertar = 0, menus_marcas = 0;
    // Indices of the nerve segments the section crosses, handed to the tool by MenuInsertarMarca;
    // -1 stands for no crossing.
    int cruce[2] = {-1, -1};
    bool insertada_en_menu = false;
    QList<int> avisos_ctd;
    // Olvidar leaves this one as it is, so it means something only after avisos_ctd has shown a
    // new notice.
    QVector<float> ultimo_aviso;

    void Mensaje(int t, int x) override { mensajes << qMakePair(t, x); }
    void Pitido() override { ++pitidos; }
    int MenuInsertarMarca(int s[2]) override
    {
        ++menus_insertar;
        // As the real menu: two crossings are shown highlighted while it is open.
        insertada = insertada_en_menu;
        s[0] = cruce[0];
        s[1] = cruce[1];
        return respuesta_insertar;
    }
    int MenuMarcas() override
    {
        ++menus_marcas;
        return respuesta_marcas;
    }
    void Modificado() override { ++modificado; }
    void PasosCambiados() override { ++pasos_cambiados; }
    void RepintarVistas() override { ++repintes; }
    void RepintarVista() override { ++repintes_vista; }
    void NervioCambiado(int c, const float* d) override
    {
        avisos_ctd << c;
        // Copies the full set of slots, not just the c used ones, so the tests can also check what
        // the unused slots carry. The copy stays valid whatever happens to d after the call.
        ultimo_aviso = QVector<float>(d, d + CTD_MARCAS_NERVIO * 3);
    }

    // Built anew for each call. Most members point into the bench, but nervio and
    // semilargo_inicial go in by value, so a test may change them between calls and the next
    // operation sees the new value.
    EstadoArco Estado()
    {
        EstadoArco e;
        e.arco = &arco;
        e.seccion = &seccion;
        e.marcas_nervio = marcas;
        e.ctd_marcas_nervio = ctd;
        e.datos_nervio = datos;
        e.pasos = pasos;
        e.nervio_trazado = nervio;
        e.marca_nervio_insertada = &insertada;
        e.paso_cortes = &paso_cortes;
        e.paso_cortes_fino = 0.002f;
        e.implante_seleccionado = &implante_seleccionado;
        e.semilargo_inicial = semilargo_inicial;
        return e;
    }
    // Operations by number: 1 press, 2 drag, 3 release, 4 delete, 5 move the current point by px,
    // 6 change the half-length by px. With en_seccion the position is in the section image, x
    // across and y up, instead of the arch plane. The result tells whether the tool took the
    // operation.
    bool Op(int op, float x, float y, int px = 0, bool en_seccion = false)
    {
        EstadoArco e = Estado();
        return EditarArco(e, *this, op, en_seccion, px, x, y);
    }
    // The polygon through these points, finished as after an edit; the effects are forgotten.
    void Poner(std::initializer_list<QPointF> puntos)
    {
        // Writes the points straight into the record, past the spacing rules and the sorting of a
        // press. The caller must give them with x rising and no more than the record holds.
        arco.ctd_ptos = 0;
        for (const QPointF& p : puntos) {
            arco.poligonal[arco.ctd_ptos][0] = float(p.x());
            arco.poligonal[arco.ctd_ptos][1] = float(p.y());
            ++arco.ctd_ptos;
        }
        EstadoArco e = Estado();
        // Derives what depends on the points: the section from two points on and the curve from
        // three. Without it the record would hold points with a stale section.
        TerminarEdicionArco(e, *this, false);
        Olvidar();
    }
    // The current point at x on segment k, on the curve.
    void Seccion(int k, float x)
    {
        // Needs an earlier Poner with a segment k. Just x is written; TerminarEdicionArco works
        // out the height, so no test has to know the curve.
        seccion.segmento_seccion[0] = k;
        seccion.segmento_seccion[1] = k + 1;
        seccion.punto_seccion[0] = x;
        EstadoArco e = Estado();
        TerminarEdicionArco(e, *this, false);
        Olvidar();
    }
    void Olvidar()
    {
        // Clears the counters and lists but leaves the edited records and the scripted answers
        // alone, so a test can go on from the same state and count one operation by itself.
        mensajes.clear();
        pitidos = modificado = pasos_cambiados = repintes = repintes_vista = 0;
        menus_insertar = menus_marcas = 0;
        avisos_ctd.clear();
    }
    // The stored floats widen to double here. A literal such as 0.1 then differs in the last
    // digits, which is why the tests compare through Cerca or cast back to float.
    QPointF P(int i) const { return QPointF(arco.poligonal[i][0], arco.poligonal[i][1]); }
    QPointF Actual() const { return QPointF(seccion.punto_seccion[0], seccion.punto_seccion[1]); }
    QPair<int, int> Tramo() const { return qMakePair(seccion.segmento_seccion[0], seccion.segmento_seccion[1]); }
};

bool Cerca(const QPointF& a, const QPointF& b, double tol = 1e-5)
{
    // Each axis is compared by itself, and the default tolerance absorbs float rounding. A NaN
    // coordinate makes the comparison false, so it fails the test.
    return std::fabs(a.x() - b.x()) < tol && std::fabs(a.y() - b.y()) < tol;
}

QString Texto(const QPointF& p)
{
    // Nine significant digits are enough to tell any two floats apart in a failure message.
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

// What every operation keeps: x strictly increasing, counts in range, the section exactly from
// two points on with a valid segment, the selection on a point.
void VerificarInvariantes(const Banco& b)
{
    // A failed check returns from this helper alone, not from the test that called it. A caller
    // that must stop has to ask QTest::currentTestFailed.
    const int n = b.arco.ctd_ptos;
    QVERIFY(n >= 0 && n <= MAX_PTOS_POLIGONAL);
    for (int i = 0; i + 1 < n; ++i)
        QVERIFY2(b.arco.poligonal[i][0] < b.arco.poligonal[i + 1][0], qPrintable(QString::number(i)));
    // Both directions count: a section must exist from two points on and must be gone below that.
    QCOMPARE(b.seccion.seccion_definida, n >= 2);
    // The curve needs three points; with two the arch is just the chord between them.
    QCOMPARE(b.arco.spline_valido, n >= 3);
    if (n >= 2) {
        // Segment i joins points i and i + 1, so both must exist. Below two points the indices are
        // not checked, because they keep their old values there.
        QVERIFY(b.seccion.segmento_seccion[0] >= 0 && b.seccion.segmento_seccion[0] + 1 < n);
        QCOMPARE(b.seccion.segmento_seccion[1], b.seccion.segmento_seccion[0] + 1);
        QVERIFY(std::isfinite(b.seccion.extremos_seccion[0][0]) && std::isfinite(b.seccion.extremos_seccion[1][1]));
    }
    // -1 is the value for no selection; any other must index a point, which matters after a
    // deletion has shortened the list.
    QVERIFY(b.arco.punto_seleccionado >= -1 && b.arco.punto_seleccionado < n);
    for (int k = 0; k < 2; ++k)
        QVERIFY(b.ctd[k] >= 0 && b.ctd[k] <= MAX_MARCAS_NERVIO);
}

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// test of the same name, which then runs once per row. Tests share no state, since each builds its
// own Banco.
class TestHerramientaArco : public QObject
{
    Q_OBJECT

private slots:
    // --- Placing points ---

    void primerosPuntos()
    {
        Banco b;
        // This flag turns on editing of the polygon. Without it a press can move the current
        // section point but adds, selects or deletes no arch point.
        b.arco.modo_poligonal = true;
        // The first point anywhere, selected, and the arch step set.
        QVERIFY(b.Op(1, 0.9f, -0.8f));
        QCOMPARE(b.arco.ctd_ptos, 1);
        QCOMPARE(b.arco.punto_seleccionado, 0);
        QVERIFY(b.pasos[0]);
        QCOMPARE(b.pasos_cambiados, 1);
        QVERIFY(!b.seccion.seccion_definida);
        // A second one 0.07 away in x beeps; the press still marks the project modified.
        b.Olvidar();
        QVERIFY(!b.Op(1, 0.83f, 0.5f));
        QCOMPARE(b.pitidos, 1);
        QCOMPARE(b.arco.ctd_ptos, 1);
        QCOMPARE(b.modificado, 1);
        // 0.08 away on the left: accepted, sorted in front, and the section is defined.
        QVERIFY(b.Op(1, 0.1f, 0.5f));
        QCOMPARE(b.arco.ctd_ptos, 2);
        QVERIFY(Cerca(b.P(0), QPointF(0.1, 0.5)));
        // The new point went in front of the old one, so the selection is index 0: it names the
        // place after sorting, not the order of the presses.
        QCOMPARE(b.arco.punto_seleccionado, 0);
        QVERIFY(b.seccion.seccion_definida);
        QCOMPARE(b.seccion.semilargo_seccion[0], SEMILARGO_INICIAL);
        QCOMPARE(b.seccion.semilargo_seccion[1], SEMILARGO_INICIAL);
        QCOMPARE(b.Tramo(), qMakePair(0, 1));
        // A fresh section starts at the middle of its segment: x is (0.1 + 0.9) / 2 = 0.5 and y is
        // (0.5 - 0.8) / 2 = -0.15.
        QVERIFY(Cerca(b.Actual(), QPointF(0.5, -0.15)));
        QCOMPARE(b.pasos_cambiados, 0);   // the step was already set
        VerificarInvariantes(b);
    }

    void reglasPuntoNuevo_data()
    {
        // Each pair of rows brackets a limit. In height, 0.44 - 0.1 = 0.34 passes and 0.45 - 0.1 =
        // 0.35 does not; in x, a gap of 0.08 passes and 0.07 does not.
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("aceptado");
        // Neighbours at x -0.3 and 0.3, both at height 0.1.
        QTest::newRow("0.34 above both") << 0.0f << 0.44f << true;
        QTest::newRow("0.35 above both") << 0.0f << 0.45f << false;
        QTest::newRow("0.34 below both") << 0.0f << -0.24f << true;
        QTest::newRow("0.35 below both") << 0.0f << -0.25f << false;
        // The height limit holds for a point between two neighbours. An end point has a neighbour
        // on one side, so a height of 5.0 is accepted.
        QTest::newRow("beyond the last, any height") << 0.6f << 5.0f << true;
        QTest::newRow("before the first, any height") << -0.6f << -5.0f << true;
        QTest::newRow("gap 0.07 to the left one") << -0.23f << 0.1f << false;
        QTest::newRow("gap 0.08 to the left one") << -0.22f << 0.1f << true;
        QTest::newRow("gap 0.07 to the right one") << 0.23f << 0.1f << false;
        // The press is 0.1 above the neighbour, too far to select it, so it counts as a new point
        // with an x gap of 0 and is refused. Accepting it would break the strictly rising x.
        QTest::newRow("on a neighbour's x, out of its pick box") << 0.3f << 0.2f << false;
    }
    void reglasPuntoNuevo()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, aceptado);
        Banco b;
        b.Poner({{-0.3, 0.1}, {0.3, 0.1}});
        b.arco.modo_poligonal = true;
        QCOMPARE(b.Op(1, x, y), aceptado);
        // A refused point leaves the list at its two points.
        QCOMPARE(b.arco.ctd_ptos, aceptado ? 3 : 2);
        QCOMPARE(b.pitidos, aceptado ? 0 : 1);
        // The project is marked modified once whether the point is accepted or refused.
        QCOMPARE(b.modificado, 1);
        QVERIFY(b.mensajes.isEmpty());
        VerificarInvariantes(b);
    }

    void limiteDePuntos()
    {
        Banco b;
        b.arco.modo_poligonal = true;
        // Steps of 0.08 are the smallest gap the tests show as accepted, and equal heights keep
        // the height rule out of play.
        for (int i = 0; i < MAX_PTOS_POLIGONAL; ++i)
            QVERIFY(b.Op(1, -0.92f + 0.08f * i, 0.0f));
        QCOMPARE(b.arco.ctd_ptos, MAX_PTOS_POLIGONAL);
        b.Olvidar();
        // Free space: the message, nothing added, no beep.
        QVERIFY(!b.Op(1, 1.5f, 0.0f));
        QCOMPARE(b.mensajes, (QList<QPair<int, int>>{{TEXTO_TITULO_POLIGONAL, TEXTO_EXCESO_PUNTOS}}));
        QCOMPARE(b.pitidos, 0);
        QCOMPARE(b.arco.ctd_ptos, MAX_PTOS_POLIGONAL);
        // The last slot is still zero, so a full polygon and the refused press have not written to
        // it.
        QCOMPARE(b.arco.poligonal[CTD_SLOTS_POLIGONAL - 1][0], 0.0f);
        // Near an existing point: selected.
        QVERIFY(b.Op(1, -0.92f + 0.08f * 5 + 0.04f, 0.04f));
        // The press is at x -0.48, nominally 0.04 from point 5 at -0.52 and also 0.04 from point 6
        // at -0.44. The lower index is the one expected.
        QCOMPARE(b.arco.punto_seleccionado, 5);
        // Still the one message from before: selecting a point in a full polygon does not
        // complain.
        QCOMPARE(b.mensajes.size(), 1);
        VerificarInvariantes(b);
    }

    void puntoNuevoYSegmento_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QPointF>("actual");
        // Example for the first row: 0.45 goes in between 0 and 0.6, right of the current point.
        // The current segment becomes 0 to 0.45 and the point moves to its middle, 0.225.
        QTest::addColumn<int>("tramo");
        // Arch (-0.6, 0) (0, 0) (0.6, 0), current point 0.3 on segment (1, 2).
        QTest::newRow("new second end of the segment: re-centred") << 0.45f << QPointF(0.225, 0.0) << 1;
        // The new point takes index 2, so the segment holding 0.3 now runs from 0.15 to 0.6 as
        // segment 2, and the middle is 0.375.
        QTest::newRow("new first end of the segment: re-centred") << 0.15f << QPointF(0.375, 0.0) << 2;
        // Inserting at index 1 pushes the later points up by one. Segment 1 becomes segment 2
        // while the point itself stays at 0.3.
        QTest::newRow("elsewhere: the point stays, indices follow") << -0.3f << QPointF(0.3, 0.0) << 2;
        QTest::newRow("beyond the last: the point stays") << 0.8f << QPointF(0.3, 0.0) << 1;
    }
    void puntoNuevoYSegmento()
    {
        QFETCH(float, x);
        QFETCH(QPointF, actual);
        QFETCH(int, tramo);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, 0.0}, {0.6, 0.0}});
        b.Seccion(1, 0.3f);
        b.arco.modo_poligonal = true;
        QVERIFY(b.Op(1, x, 0.0f));
        QVERIFY2(Cerca(b.Actual(), actual), qPrintable(Texto(b.Actual())));
        QCOMPARE(b.Tramo(), qMakePair(tramo, tramo + 1));
        QCOMPARE(b.arco.poligonal[b.arco.punto_seleccionado][0], x);
        // One repaint per accepted press, although sorting, section and curve all change.
        QCOMPARE(b.repintes, 1);
        VerificarInvariantes(b);
    }

    // --- Presses with editing off, the handle and the section grab ---

    void presionSinEdicion_data()
    {
        QTest::addColumn<int>("puntos");
        QTest::addColumn<float>("x");
        QTest::addColumn<bool>("cambia");
        QTest::addColumn<int>("tramo");
        QTest::newRow("no points") << 0 << 0.1f << false << 0;
        QTest::newRow("one point, on it") << 1 << -0.6f << false << 0;
        QTest::newRow("two points, inside") << 2 << 0.2f << true << 0;
        QTest::newRow("three points, second segment") << 3 << 0.2f << true << 1;
        // x 0 belongs to both segments; the tie goes to the one on the left.
        QTest::newRow("on the middle point: the first segment") << 3 << 0.0f << true << 0;
        QTest::newRow("left of the polygon") << 3 << -0.7f << false << 0;
        QTest::newRow("right of the polygon") << 3 << 0.61f << false << 0;
    }
    void presionSinEdicion()
    {
        QFETCH(int, puntos);
        QFETCH(float, x);
        QFETCH(bool, cambia);
        QFETCH(int, tramo);
        Banco b;
        const QPointF todos[3] = {{-0.6, 0.2}, {0.0, 0.5}, {0.6, 0.2}};
        if (puntos == 1)
            b.Poner({todos[0]});
        else if (puntos == 2)
            b.Poner({todos[0], todos[2]});
        else if (puntos == 3)
            b.Poner({todos[0], todos[1], todos[2]});
        // Kept to prove that a refused press leaves the current point exactly where it was.
        const QPointF antes = b.Actual();
        // The press is at height -0.9, far from arch and section point. With editing off x alone
        // decides, and the height comes from the polygon.
        QCOMPARE(b.Op(1, x, -0.9f), cambia);
        QCOMPARE(b.modificado, cambia ? 1 : 0);
        if (!cambia) {
            QCOMPARE(b.Actual(), antes);
            QCOMPARE(b.repintes, 0);
            return;
        }
        QCOMPARE(b.Tramo(), qMakePair(tramo, tramo + 1));
        QCOMPARE(float(b.Actual().x()), x);
        // On the chord, then put on the curve when there is one.
        const double y = puntos == 3 ? b.arco.spline_arco.Valor(x) : 0.2;
        QVERIFY2(std::fabs(b.Actual().y() - y) < 1e-5, qPrintable(Texto(b.Actual())));
        // Placing the current point this way starts no drag, so a following move has nothing to
        // carry.
        QVERIFY(!b.seccion.arrastrando_seccion && !b.arco.arrastrando_punto);
        VerificarInvariantes(b);
    }

    void asaDelPoligono()
    {
        Banco b;
        b.Poner({{-0.6, 0.2}, {0.0, 0.5}, {0.6, 0.2}});
        // Editing off, the handle is no handle.
        b.Op(1, 0.04f, 0.64f);
        QVERIFY(!b.arco.arrastrando_punto);
        b.arco.modo_poligonal = true;
        QVERIFY(b.Op(1, 0.04f, 0.64f));
        QVERIFY(b.arco.arrastrando_punto);
        // Grabbing the handle already switches to the fine spacing, before anything has moved.
        QCOMPARE(b.paso_cortes, 0.002f);
        QCOMPARE(b.arco.ctd_ptos, 3);
        // Each step moves everything by half the mouse step.
        b.paso_cortes = 0.004f;
        // Taken right before the drag, since the presses above may have moved the current point.
        const QPointF actual = b.Actual();
        const float extremo0[2] = {b.seccion.extremos_seccion[0][0], b.seccion.extremos_seccion[0][1]};
        QVERIFY(b.Op(2, 0.24f, 0.54f));
        // The mouse goes from (0.04, 0.64) to (0.24, 0.54), a step of (0.2, -0.1). Half of it is
        // (0.1, -0.05), which takes the first point from (-0.6, 0.2) to (-0.5, 0.15).
        QVERIFY(Cerca(b.P(0), QPointF(-0.5, 0.15)));
        QVERIFY(Cerca(b.P(2), QPointF(0.7, 0.15)));
        QVERIFY2(Cerca(b.Actual(), actual + QPointF(0.1, -0.05)), qPrintable(Texto(b.Actual())));
        QVERIFY(std::fabs(b.seccion.extremos_seccion[0][0] - (extremo0[0] + 0.1f)) < 1e-5);
        QVERIFY(std::fabs(b.seccion.extremos_seccion[0][1] - (extremo0[1] - 0.05f)) < 1e-5);
        // The end of the drag puts the fine spacing back.
        QVERIFY(b.Op(3, 0.3f, 0.3f));
        QVERIFY(!b.arco.arrastrando_punto);
        QCOMPARE(b.paso_cortes, 0.002f);
        // The release is at another position, (0.3, 0.3), and must not add a last step to the
        // polygon.
        QVERIFY(Cerca(b.P(0), QPointF(-0.5, 0.15)));
        VerificarInvariantes(b);
    }

    void arrastreDelPuntoActual_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QPointF>("actual");
        QTest::addColumn<int>("tramo");
        // Arch (-0.6, 0) (0, 0.3) (0.6, 0); the drag starts on segment (0, 1).
        QTest::newRow("into the second segment") << 0.3f << QPointF(0.3, 0.15) << 1;
        QTest::newRow("left of the polygon") << -0.9f << QPointF(-0.6, 0.0) << 0;
        // Past either end x is held at the end point, here 0.6, while the segment stays the one
        // from before, 0. During the drag the point can thus lie outside the segment named.
        QTest::newRow("right of the polygon") << 0.8f << QPointF(0.6, 0.0) << 0;
    }
    void arrastreDelPuntoActual()
    {
        QFETCH(float, x);
        QFETCH(QPointF, actual);
        QFETCH(int, tramo);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, 0.3}, {0.6, 0.0}});
        b.Seccion(0, -0.3f);
        // 0.03 off in each axis still grabs the point. Editing is off here, so arch points do not
        // compete for the press.
        QVERIFY(b.Op(1, b.Actual().x() + 0.03, b.Actual().y() - 0.03));
        QVERIFY(b.seccion.arrastrando_seccion);
        QCOMPARE(b.implante_seleccionado, 0);
        // The mouse height of 0.9 has no say; the point slides along the arch by x.
        QVERIFY(b.Op(2, x, 0.9f));
        QCOMPARE(b.Tramo(), qMakePair(tramo, tramo + 1));
        // On the chord, then on the curve.
        QCOMPARE(float(b.Actual().x()), float(actual.x()));
        QVERIFY(std::fabs(b.Actual().y() - b.arco.spline_arco.Valor(actual.x())) < 1e-5);
        // The end of the drag finds the segment at the point.
        QVERIFY(b.Op(3, 0.0f, 0.0f));
        QVERIFY(!b.seccion.arrastrando_seccion);
        // The release comes at (0, 0), yet the segment is looked up from the current point. For
        // the row held at 0.6 this turns segment 0 into segment 1.
        QCOMPARE(b.Tramo().first, actual.x() > 0.0 ? 1 : 0);
        VerificarInvariantes(b);
    }

    void agarreSinSeccion()
    {
        // One point left: the old section centre grabs nothing and no drag moves it.
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, 0.3}});
        // Editing is on just for the deletion, then off again so that the press below tries the
        // section and not the points.
        b.arco.modo_poligonal = true;
        QVERIFY(b.Op(4, 0.0f, 0.3f));
        QVERIFY(!b.seccion.seccion_definida);
        b.arco.modo_poligonal = false;
        const QPointF antes = b.Actual();
        QVERIFY(!b.Op(1, antes.x(), antes.y()));
        QVERIFY(!b.seccion.arrastrando_seccion);
        b.seccion.arrastrando_seccion = true;   // left over from before the deletion
        // The drag flag alone must not be enough; without a defined section there is no segment to
        // slide along.
        QVERIFY(!b.Op(2, 0.5f, 0.5f));
        QCOMPARE(b.Actual(), antes);
    }

    // --- Dragging a point ---

    void arrastreDePunto_data()
    {
        QTest::addColumn<int>("punto");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("aceptado");
        // Points (-0.6, 0) (-0.2, 0.1) (0.2, 0.1) (0.6, 0).
        QTest::newRow("inner point, small step") << 1 << -0.25f << 0.2f << true;
        // Dragging allows a smaller gap than placing: 0.05 is refused and 0.06 accepted, against
        // 0.07 and 0.08 for a new point.
        QTest::newRow("0.05 from the left neighbour") << 1 << -0.55f << 0.1f << false;
        QTest::newRow("0.06 from the left neighbour") << 1 << -0.54f << 0.1f << true;
        // The target 0.4 is 0.2 beyond the neighbour at 0.2, so a check of plain distance would
        // accept it. The side must count too, or the order of x would break.
        QTest::newRow("fast drag past the right neighbour") << 1 << 0.4f << 0.05f << false;
        QTest::newRow("fast drag past the left neighbour") << 2 << -0.7f << 0.05f << false;
        // The neighbours are at heights 0 and 0.1, and the limit holds against each: 0.24 is 0.24
        // above the lower one.
        QTest::newRow("0.24 above the lower neighbour") << 1 << -0.2f << 0.24f << true;
        QTest::newRow("0.25 above the lower neighbour") << 1 << -0.2f << 0.25f << false;
        // Measured down from the neighbour at 0.1: 0.1 - (-0.14) = 0.24 passes, and -0.15 in the
        // next row makes 0.25.
        QTest::newRow("0.24 below the higher neighbour") << 2 << 0.2f << -0.14f << true;
        QTest::newRow("0.25 below the higher neighbour") << 2 << 0.2f << -0.15f << false;
        QTest::newRow("first point: no left check, no height limit") << 0 << -2.0f << 3.0f << true;
        QTest::newRow("first point past the second") << 0 << -0.1f << 0.0f << false;
        QTest::newRow("last point: no height limit") << 3 << 0.9f << -3.0f << true;
    }
    void arrastreDePunto()
    {
        QFETCH(int, punto);
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(bool, aceptado);
        Banco b;
        b.Poner({{-0.6, 0.0}, {-0.2, 0.1}, {0.2, 0.1}, {0.6, 0.0}});
        b.arco.modo_poligonal = true;
        // Pressed 0.02 beside the point, but a drag puts the point at the mouse position itself,
        // without keeping that offset.
        QVERIFY(b.Op(1, b.P(punto).x() + 0.02, b.P(punto).y()));
        QCOMPARE(b.arco.punto_seleccionado, punto);
        // A full copy of the record, taken after the press, to compare with when the drag step is
        // refused.
        const DatosPoligonal antes = b.arco;
        b.Olvidar();
        QCOMPARE(b.Op(2, x, y), aceptado);
        // A refused drag step is silent, unlike a refused new point, and the selection survives it
        // so that the next step can succeed.
        QCOMPARE(b.pitidos, 0);
        QCOMPARE(b.arco.punto_seleccionado, punto);
        QCOMPARE(b.P(punto), aceptado ? QPointF(x, y) : QPointF(antes.poligonal[punto][0], antes.poligonal[punto][1]));
        VerificarInvariantes(b);
        // Ending the drag there keeps the last accepted position.
        const QPointF ultimo = b.P(punto);
        // The release is accepted even at a forbidden position; it drops the selection and does
        // not move the point there.
        QVERIFY(b.Op(3, x, y));
        QCOMPARE(b.arco.punto_seleccionado, -1);
        QCOMPARE(b.P(punto), ultimo);
        VerificarInvariantes(b);
    }

    void arrastreRecentraSuTramo()
    {
        Banco b;
        b.Poner({{-0.6, 0.0}, {-0.2, 0.1}, {0.2, 0.1}, {0.6, 0.0}});
        b.Seccion(0, -0.5f);
        b.arco.modo_poligonal = true;
        // The first point dragged right of the current point pulls it along.
        QVERIFY(b.Op(1, -0.6f, 0.0f));
        QVERIFY(b.Op(2, -0.4f, 0.0f));
        QCOMPARE(b.Tramo(), qMakePair(0, 1));
        // Without the pull the current point at -0.5 would lie left of its segment, now -0.4 to
        // -0.2. It goes to the middle, -0.3, at the height of the new curve.
        QVERIFY(Cerca(b.Actual(), QPointF(-0.3, b.arco.spline_arco.Valor(-0.3))));
        // A point of another segment leaves it alone.
        QVERIFY(b.Op(3, -0.4f, 0.0f));
        const QPointF antes = b.Actual();
        QVERIFY(b.Op(1, 0.6f, 0.0f));
        QVERIFY(b.Op(2, 0.7f, 0.0f));
        // x alone is compared: moving the last point reshapes the curve, so the height at the same
        // x may change.
        QCOMPARE(float(b.Actual().x()), float(antes.x()));
        VerificarInvariantes(b);
    }

    // --- Deleting points ---

    void borrarPunto_data()
    {
        QTest::addColumn<int>("borrado");
        QTest::addColumn<int>("tramo");
        // In the first row, deleting point 0 moves the others down by one, so segment 1 becomes
        // segment 0 with the current point still at 0.1.
        QTest::addColumn<QPointF>("actual");
        // Points x -0.6, -0.2, 0.2, 0.6 (y 0); current point 0.1 on segment (1, 2).
        QTest::newRow("left of the segment: indices follow") << 0 << 0 << QPointF(0.1, 0.0);
        QTest::newRow("right of the segment: nothing") << 3 << 1 << QPointF(0.1, 0.0);
        // Deleting -0.2 joins -0.6 and 0.2 into segment 0, whose middle is (-0.6 + 0.2) / 2 =
        // -0.2.
        QTest::newRow("its first point: re-centred") << 1 << 0 << QPointF(-0.2, 0.0);
        // Deleting 0.2 joins -0.2 and 0.6; the segment keeps index 1 and its middle is 0.2.
        QTest::newRow("its second point: re-centred") << 2 << 1 << QPointF(0.2, 0.0);
    }
    void borrarPunto()
    {
        QFETCH(int, borrado);
        QFETCH(int, tramo);
        QFETCH(QPointF, actual);
        Banco b;
        b.Poner({{-0.6, 0.0}, {-0.2, 0.0}, {0.2, 0.0}, {0.6, 0.0}});
        b.Seccion(1, 0.1f);
        b.pasos[0] = true;
        // Editing off: nothing.
        QVERIFY(!b.Op(4, b.P(borrado).x(), 0.0f));
        QCOMPARE(b.arco.ctd_ptos, 4);
        b.arco.modo_poligonal = true;
        // Index 3 stops existing once three points are left, so a selection kept through the
        // deletion would point past the end.
        b.arco.punto_seleccionado = 3;
        QVERIFY(b.Op(4, b.P(borrado).x() - 0.04, 0.04f));
        QCOMPARE(b.arco.ctd_ptos, 3);
        QCOMPARE(b.Tramo(), qMakePair(tramo, tramo + 1));
        QVERIFY2(Cerca(b.Actual(), actual), qPrintable(Texto(b.Actual())));
        QCOMPARE(b.arco.punto_seleccionado, -1);
        QCOMPARE(b.modificado, 1);
        // The arch step stays set as long as a point remains; borrarHastaVaciar covers its
        // clearing.
        QVERIFY(b.pasos[0]);
        VerificarInvariantes(b);
    }

    void borrarHastaVaciar()
    {
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, 0.3}, {0.6, 0.0}});
        b.Seccion(1, 0.3f);
        b.pasos[0] = true;
        b.arco.modo_poligonal = true;
        QVERIFY(!b.Op(4, 0.3f, 0.15f));   // on no point
        QCOMPARE(b.modificado, 0);
        // The last point: the section moves onto the remaining segment.
        QVERIFY(b.Op(4, 0.6f, 0.0f));
        QCOMPARE(b.Tramo(), qMakePair(0, 1));
        // The current point ends on the last remaining point, (0, 0.3), not at the middle of the
        // segment as after deleting an inner point.
        QVERIFY(Cerca(b.Actual(), QPointF(0.0, 0.3)));
        // Under two points the section is dropped, with nothing read outside the polygon.
        QVERIFY(b.Op(4, 0.0f, 0.3f));
        QVERIFY(!b.seccion.seccion_definida);
        // The indices still say (0, 1) although that segment is gone. Code that reads them must
        // look at seccion_definida first.
        QCOMPARE(b.Tramo(), qMakePair(0, 1));
        QVERIFY(b.pasos[0]);
        b.Olvidar();
        QVERIFY(b.Op(4, -0.6f, 0.0f));
        QCOMPARE(b.arco.ctd_ptos, 0);
        // The step falls with the last point, and the change is reported once.
        QVERIFY(!b.pasos[0]);
        QCOMPARE(b.pasos_cambiados, 1);
        VerificarInvariantes(b);
        // A new arch defines a fresh section.
        QVERIFY(b.Op(1, 0.0f, 0.0f));
        QVERIFY(b.Op(1, 0.4f, 0.0f));
        // The new section starts at the middle of the new arch, (0 + 0.4) / 2 = 0.2, with nothing
        // left of the old position.
        QVERIFY(Cerca(b.Actual(), QPointF(0.2, 0.0)));
        QCOMPARE(b.seccion.semilargo_seccion[0], SEMILARGO_INICIAL);
    }

    // --- The current point along the arch, the half-lengths ---

    void avanzarPunto_data()
    {
        // One px is 1/500 of the width of the current segment. Eight of them on a segment 0.6 wide
        // move the point by 0.6 * 8 / 500 = 0.0096.
        QTest::addColumn<int>("tramo_inicial");
        QTest::addColumn<float>("x_inicial");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("tramo");
        QTest::addColumn<float>("x");
        // Points x -0.6, 0, 0.6 (middle at 0.5 height).
        QTest::newRow("+8 in a segment") << 0 << -0.3f << 8 << 0 << -0.3f + 0.6f * 8 / 500;
        QTest::newRow("-8 in a segment") << 1 << 0.3f << -8 << 1 << 0.3f - 0.6f * 8 / 500;
        // -0.3 + 0.6 * 600 / 500 = 0.42 would overshoot segment 0. The point instead enters the
        // next segment by 0.00006, one ten-thousandth of its width, so a large step crosses one
        // boundary at most.
        QTest::newRow("+600 into the next segment") << 0 << -0.3f << 600 << 1 << 0.00006f;
        // There is no next segment, so the point stops on the end point.
        QTest::newRow("+600 on the last segment") << 1 << 0.3f << 600 << 1 << 0.6f;
        QTest::newRow("-600 into the previous segment") << 1 << 0.3f << -600 << 0 << -0.00006f;
        QTest::newRow("-600 on the first segment") << 0 << -0.3f << -600 << 0 << -0.6f;
    }
    void avanzarPunto()
    {
        QFETCH(int, tramo_inicial);
        QFETCH(float, x_inicial);
        QFETCH(int, px);
        QFETCH(int, tramo);
        QFETCH(float, x);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, 0.5}, {0.6, 0.0}});
        b.Seccion(tramo_inicial, x_inicial);
        QVERIFY(b.Op(5, 0.0f, 0.0f, px));
        QCOMPARE(b.Tramo(), qMakePair(tramo, tramo + 1));
        QVERIFY2(std::fabs(b.Actual().x() - x) < 1e-6, qPrintable(Texto(b.Actual())));
        QVERIFY(std::fabs(b.Actual().y() - b.arco.spline_arco.Valor(x)) < 1e-5);
        QCOMPARE(b.modificado, 1);
        QCOMPARE(b.repintes, 1);
    }

    void avanzarSinSeccion()
    {
        // No points and one point: neither has a segment to move along, so both directions must be
        // refused without touching the record.
        for (int n = 0; n < 2; ++n) {
            Banco b;
            if (n == 1)
                b.Poner({{0.1, 0.1}});
            QVERIFY(!b.Op(5, 0.0f, 0.0f, 600));
            QVERIFY(!b.Op(5, 0.0f, 0.0f, -600));
            QCOMPARE(b.modificado, 0);
            QCOMPARE(b.Actual(), QPointF(0.0, 0.0));
        }
    }

    void semilargo_data()
    {
        QTest::addColumn<float>("h0");
        QTest::addColumn<float>("h1");
        QTest::addColumn<int>("px");
        QTest::addColumn<float>("h");
        // One px is 0.001. This start of 0.3 lies above the maximum of 0.25, so growing to 0.31 is
        // refused and the value stays.
        QTest::newRow("fresh +10: stays") << 0.3f << 0.3f << 10 << 0.3f;
        QTest::newRow("fresh -100") << 0.3f << 0.3f << -100 << 0.2f;
        // 0.29 is still above 0.25 but is accepted because it shrinks. Otherwise small steps could
        // not bring a starting line into the range.
        QTest::newRow("fresh -10: still above the maximum") << 0.3f << 0.3f << -10 << 0.29f;
        QTest::newRow("up to the maximum") << 0.2f << 0.2f << 50 << 0.25f;
        // 0.2 + 0.06 = 0.26 is too long. The step is refused whole and not cut to 0.25.
        QTest::newRow("past the maximum") << 0.2f << 0.2f << 60 << 0.2f;
        QTest::newRow("down to the minimum") << 0.002f << 0.002f << -1 << 0.001f;
        QTest::newRow("past the minimum") << 0.002f << 0.002f << -5 << 0.002f;
        // The first half rules: 0.1 + 0.008 = 0.108 goes to both, and the 0.2 of the second is
        // lost.
        QTest::newRow("uneven halves become one") << 0.1f << 0.2f << 8 << 0.108f;
    }
    void semilargo()
    {
        QFETCH(float, h0);
        QFETCH(float, h1);
        QFETCH(int, px);
        QFETCH(float, h);
        Banco b;
        // A level arch at height 0 makes the section vertical and centred on 0, so the ends can be
        // checked as plus and minus the half-length.
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        b.seccion.semilargo_seccion[0] = h0;
        b.seccion.semilargo_seccion[1] = h1;
        // Returns true and marks the project modified even in the rows where the length stays the
        // same.
        QVERIFY(b.Op(6, 0.0f, 0.0f, px));
        QVERIFY(std::fabs(b.seccion.semilargo_seccion[0] - h) < 1e-6);
        QCOMPARE(b.seccion.semilargo_seccion[1], b.seccion.semilargo_seccion[0]);
        // The upper bound is the starting 0.3 and not the maximum, because of the rows that begin
        // above it.
        QVERIFY(b.seccion.semilargo_seccion[0] >= SEMILARGO_MINIMO && b.seccion.semilargo_seccion[0] <= 0.3f);
        // The line: vertical through the point, the half-length each way.
        QVERIFY(std::fabs(b.seccion.extremos_seccion[0][1] - b.seccion.semilargo_seccion[0]) < 1e-6);
        QVERIFY(std::fabs(b.seccion.extremos_seccion[1][1] + b.seccion.semilargo_seccion[0]) < 1e-6);
        QCOMPARE(b.modificado, 1);
    }

    // A new line's half-length (the panoramic's slab) in the project's millimetres.
    void semilargoInicial_data()
    {
        // The length is 2.5 mm times the scale: 0.02 gives 0.05. A scale of 1.0 would give 2.5 and
        // is cut to the maximum; 1e-5 would give 0.000025 and is raised to the minimum.
        QTest::addColumn<float>("escala_mm");
        QTest::addColumn<float>("h");
        QTest::newRow("0.02 units/mm: 2.5 mm") << 0.02f << 0.05f;
        QTest::newRow("coarse scale: the maximum") << 1.0f << SEMILARGO_MAXIMO;
        QTest::newRow("fine scale: the minimum") << 1e-5f << SEMILARGO_MINIMO;
        // Zero, negative and NaN scales give no usable length, so all three fall back to the same
        // default.
        QTest::newRow("no scale") << 0.0f << SEMILARGO_INICIAL;
        QTest::newRow("negative") << -0.02f << SEMILARGO_INICIAL;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << SEMILARGO_INICIAL;
    }
    void semilargoInicial()
    {
        QFETCH(float, escala_mm);
        QFETCH(float, h);
        QVERIFY(std::fabs(SemilargoInicial(escala_mm) - h) < 1e-6f);
        // The second point defines the line with it; the wheel then grows or shrinks it.
        Banco b;
        // Set before Poner, because the section is created there and takes the value at that
        // moment.
        b.semilargo_inicial = SemilargoInicial(escala_mm);
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        QVERIFY(b.seccion.seccion_definida);
        // The slab takes it; the line keeps the starting half-length.
        QCOMPARE(b.seccion.semilargo_panoramica, b.semilargo_inicial);
        QCOMPARE(b.seccion.semilargo_seccion[0], SEMILARGO_INICIAL);
        QCOMPARE(b.seccion.semilargo_seccion[1], SEMILARGO_INICIAL);
        QVERIFY(std::fabs(b.seccion.extremos_seccion[0][1] - SEMILARGO_INICIAL) < 1e-6f);
        // The wheel steps both, each within the range.
        QVERIFY(b.Op(6, 0.0f, 0.0f, -8));
        QVERIFY(std::fabs(b.seccion.semilargo_seccion[0] - (SEMILARGO_INICIAL - 0.008f)) < 1e-6f);
        // When the step would take the slab below the minimum, it keeps its value while the line
        // still shrinks. The two are limited separately.
        if (h - 0.008f >= SEMILARGO_MINIMO)
            QVERIFY(std::fabs(b.seccion.semilargo_panoramica - (h - 0.008f)) < 1e-6f);
        else
            QCOMPARE(b.seccion.semilargo_panoramica, h);
    }

    // --- Nerve marks ---

    // Where a mark lands: x along the section towards end 0 while the segment falls, towards
    // end 1 otherwise (the image is mirrored alike).
    void lugarDeMarca_data()
    {
        QTest::addColumn<float>("y_medio");
        QTest::addColumn<float>("x");
        QTest::addColumn<int>("extremo");
        QTest::newRow("falling segment, +x") << 0.4f << 0.1f << 0;
        QTest::newRow("falling segment, -x") << 0.4f << -0.1f << 1;
        QTest::newRow("rising segment, +x") << -0.4f << 0.1f << 1;
        QTest::newRow("rising segment, -x") << -0.4f << -0.1f << 0;
        // A level segment counts as rising, so +x goes towards end 1.
        QTest::newRow("level segment, +x") << 0.0f << 0.1f << 1;
    }
    void lugarDeMarca()
    {
        QFETCH(float, y_medio);
        QFETCH(float, x);
        QFETCH(int, extremo);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.0, y_medio}, {0.6, 0.0}});
        b.Seccion(1, 0.3f);
        // Nerve 0 goes with a current point at x 0 or above, here 0.3. On the other side the press
        // would be ignored.
        b.nervio = 0;
        QVERIFY(b.Op(1, x, 0.25f, 0, true));
        QCOMPARE(b.ctd[0], 1);
        const float* m = b.marcas[0][0];
        const QPointF marca(m[0], m[1]);
        QCOMPARE(m[2], 0.25f);
        auto distancia = [](const QPointF& a, const float* p) { return std::hypot(a.x() - p[0], a.y() - p[1]); };
        // The press x is a signed distance along the section line: its size gives how far the mark
        // lies from the current point, its sign which end it goes towards.
        QVERIFY(std::fabs(distancia(marca, b.seccion.punto_seccion) - std::fabs(x)) < 1e-6);
        QVERIFY(distancia(marca, b.seccion.extremos_seccion[extremo]) <
                distancia(marca, b.seccion.extremos_seccion[1 - extremo]));
        // The same press, answered "delete this mark", finds it again.
        b.respuesta_marcas = 1;
        QVERIFY(b.Op(4, x + 0.015f, 0.26f, 0, true));
        QCOMPARE(b.ctd[0], 0);
    }

    void agregarMarca_data()
    {
        QTest::addColumn<int>("respuesta");
        // The slot where the new mark must land, or -1 when nothing may change. Nerve segment s
        // joins marks s and s + 1, so a mark put into it takes slot s + 1: segment 0 gives slot 1.
        QTest::addColumn<int>("ranura");
        // A nerve of three marks; the section crosses its segments 0 and 1.
        QTest::newRow("cancelled") << 0 << -1;
        QTest::newRow("after the last") << 2 << 3;
        QTest::newRow("into the first crossed segment") << 3 << 1;
        QTest::newRow("into the second crossed segment") << 4 << 2;
    }
    void agregarMarca()
    {
        QFETCH(int, respuesta);
        QFETCH(int, ranura);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        b.Seccion(0, -0.2f);
        b.nervio = 1;
        b.ctd[1] = 3;
        for (int i = 0; i < 3; ++i) {
            // The marks lie at x -0.5, -0.3 and -0.1. Their heights 0, 1 and 2 serve as labels, so
            // the order after the insertion can be read back.
            b.marcas[1][i][0] = -0.5f + 0.2f * i;
            b.marcas[1][i][2] = float(i);
        }
        b.cruce[0] = 0;
        b.cruce[1] = 1;
        // Makes the menu raise the highlight, so the check below shows that the tool takes it down
        // again, after a cancel as well.
        b.insertada_en_menu = true;
        b.respuesta_insertar = respuesta;
        const bool cambia = ranura >= 0;
        QCOMPARE(b.Op(1, 0.05f, 0.7f, 0, true), cambia);
        QCOMPARE(b.menus_insertar, 1);
        QVERIFY(!b.insertada);
        QCOMPARE(b.ctd[1], cambia ? 4 : 3);
        QCOMPARE(b.ctd[0], 0);
        // Entry 2 is the step of nerve 1; its first notified mark sets it here because the bench
        // started with it off.
        QCOMPARE(b.pasos[2], cambia);
        QCOMPARE(b.pasos_cambiados, cambia ? 1 : 0);
        QCOMPARE(b.modificado, cambia ? 1 : 0);
        QCOMPARE(b.repintes_vista, cambia ? 1 : 0);
        if (!cambia) {
            QVERIFY(b.avisos_ctd.isEmpty());
            return;
        }
        // The new mark in its slot, the others in order around it.
        QCOMPARE(b.marcas[1][ranura][2], 0.7f);
        QVERIFY(std::fabs(b.marcas[1][ranura][0] - b.seccion.punto_seccion[0]) < 1e-6);
        // The arch is level, so +0.05 goes towards end 1, the lower end, and the mark lies 0.05
        // below the current point.
        QVERIFY(std::fabs(b.marcas[1][ranura][1] - (b.seccion.punto_seccion[1] - 0.05f)) < 1e-6);
        int viejo = 0;
        for (int i = 0; i < 4; ++i)
            if (i != ranura)
                QCOMPARE(b.marcas[1][i][2], float(viejo++));
        // The signal carries the count and the 20 slots.
        QCOMPARE(b.avisos_ctd, QList<int>{4});
        // The whole row is compared, so the unused slots must match too, not just the four marks.
        QCOMPARE(std::memcmp(b.ultimo_aviso.constData(), b.marcas[1], sizeof b.marcas[1]), 0);
        // The tool also leaves the same block in datos, in step with what it sent.
        QCOMPARE(std::memcmp(b.datos, b.marcas[1], sizeof b.datos), 0);
    }

    void limiteDeMarcas()
    {
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        b.Seccion(0, 0.2f);
        b.nervio = 0;
        // Just the count is set; the 18 marks are zeros, which is enough because the limit looks
        // at the count.
        b.ctd[0] = 18;
        b.pasos[1] = true;
        QVERIFY(b.Op(1, 0.0f, 0.1f, 0, true));
        QCOMPARE(b.ctd[0], 19);
        QCOMPARE(b.pasos_cambiados, 0);
        // The 20th mark is ignored without a word.
        b.Olvidar();
        // The refusal comes before the menu, so the user is not asked about a mark that cannot be
        // stored.
        QVERIFY(!b.Op(1, 0.0f, 0.2f, 0, true));
        QCOMPARE(b.ctd[0], 19);
        QCOMPARE(b.menus_insertar, 0);
        QVERIFY(b.mensajes.isEmpty() && b.pitidos == 0 && b.modificado == 0);
    }

    void marcaSinNervioOFueraDeLado_data()
    {
        QTest::addColumn<int>("nervio");
        QTest::addColumn<float>("x_actual");
        QTest::newRow("no nerve traced") << -1 << 0.2f;
        QTest::newRow("left nerve, point on the right") << 0 << -0.2f;
        QTest::newRow("right nerve, point on the left") << 1 << 0.2f;
        // x 0 belongs to nerve 0, so a mark there has one owner and not two.
        QTest::newRow("right nerve, point at 0 (the left's)") << 1 << 0.0f;
    }
    void marcaSinNervioOFueraDeLado()
    {
        QFETCH(int, nervio);
        QFETCH(float, x_actual);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        b.Seccion(0, x_actual);
        b.nervio = nervio;
        // One mark in each nerve, so a wrong insertion or deletion would show in the total of 2.
        b.ctd[0] = b.ctd[1] = 1;
        QVERIFY(!b.Op(1, 0.0f, 0.0f, 0, true));
        QVERIFY(!b.Op(4, 0.0f, 0.0f, 0, true));
        QCOMPARE(b.menus_insertar + b.menus_marcas, 0);
        QCOMPARE(b.ctd[0] + b.ctd[1], 2);
    }

    void borrarMarcas_data()
    {
        QTest::addColumn<int>("marcas");
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("ctd");
        QTest::addColumn<bool>("paso");
        QTest::newRow("one of three") << 3 << 1 << 2 << true;
        QTest::newRow("the only one") << 1 << 1 << 0 << false;
        QTest::newRow("all") << 3 << 2 << 0 << false;
        QTest::newRow("menu dismissed") << 3 << 0 << 3 << true;
    }
    void borrarMarcas()
    {
        QFETCH(int, marcas);
        QFETCH(int, respuesta);
        QFETCH(int, ctd);
        QFETCH(bool, paso);
        Banco b;
        b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
        b.Seccion(0, 0.2f);
        b.nervio = 0;
        b.pasos[1] = true;
        b.pasos[2] = true;
        // Marks at section x 0 (slot 0) and x 0.1 of heights 0, 0.1, 0.2...; the press hits slot 0.
        for (int i = 0; i < marcas; ++i) {
            b.marcas[0][i][0] = 0.2f;
            // Slot 0 lies on the current point. The others are 0.1 below it, which is x 0.1 in the
            // section, so the press at (0.01, 0.01) is near slot 0 alone.
            b.marcas[0][i][1] = i == 0 ? 0.0f : -0.1f;
            b.marcas[0][i][2] = 0.1f * i;
        }
        b.ctd[0] = marcas;
        // Filled with a value no mark has, so leftovers in the buffer would show when the payload
        // after deleting all marks is compared with zeros.
        std::fill(b.datos, b.datos + CTD_MARCAS_NERVIO * 3, 7.0f);
        b.respuesta_marcas = respuesta;
        // Off every mark: no menu.
        QVERIFY(!b.Op(4, 0.0f, 0.5f, 0, true));
        QCOMPARE(b.menus_marcas, 0);
        // Returns false when the menu is dismissed, although the press did hit a mark.
        QCOMPARE(b.Op(4, 0.01f, 0.01f, 0, true), respuesta != 0);
        QCOMPARE(b.menus_marcas, 1);
        QCOMPARE(b.ctd[0], ctd);
        QCOMPARE(b.pasos[1], paso);
        // The other nerve keeps its step whatever happens to this one.
        QVERIFY(b.pasos[2]);
        QCOMPARE(b.pasos_cambiados, paso ? 0 : 1);
        if (respuesta == 0) {
            QVERIFY(b.avisos_ctd.isEmpty());
            QCOMPARE(b.modificado, 0);
            return;
        }
        QCOMPARE(b.modificado, 1);
        QCOMPARE(b.repintes_vista, 1);
        // One notice per deletion, with the count that remains, including 0 when the nerve is now
        // empty.
        QCOMPARE(b.avisos_ctd, QList<int>{ctd});
        if (respuesta == 2) {
            QCOMPARE(b.ultimo_aviso, QVector<float>(CTD_MARCAS_NERVIO * 3, 0.0f));
            return;
        }
        // The later marks moved down; the payload is the nerve's slots.
        for (int i = 0; i < ctd; ++i)
            QCOMPARE(b.marcas[0][i][2], 0.1f * (i + 1));
        // Deleting one mark sends the slots after the shift, unused ones included, so the receiver
        // can take the block as it is.
        QCOMPARE(std::memcmp(b.ultimo_aviso.constData(), b.marcas[0], sizeof b.marcas[0]), 0);
    }

    // --- Every operation on small polygons and far positions ---

    void cadaOperacionSinFallas()
    {
        const float posiciones[][2] = {{0.0f, 0.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f},   {0.0f, 0.6f},
                                       {5.0f, -5.0f}, {-0.6f, 0.0f}, {0.6f, 0.0f}, {0.03f, 0.02f}};
        // With 500 px to a segment, 100000 is worth 200 segment widths, far beyond these polygons
        // in either direction.
        const int pasos_px[] = {0, 1, -1, 600, -600, 100000, -100000};
        // The loops give 4 * 8 * 2 * 2 * 8 * 7 = 7168 cases, each on a new bench so that no case
        // depends on another. Operations 0 and 7 are run in this sweep alone.
        for (int n = 0; n <= 3; ++n)
            for (int op = 0; op <= 7; ++op)
                for (bool en_seccion : {false, true})
                    for (bool edicion : {false, true})
                        for (const auto& p : posiciones)
                            for (int px : pasos_px) {
                                Banco b;
                                if (n == 1)
                                    b.Poner({{-0.6, 0.0}});
                                else if (n == 2)
                                    b.Poner({{-0.6, 0.0}, {0.6, 0.0}});
                                else if (n == 3)
                                    b.Poner({{-0.6, 0.0}, {0.0, 0.3}, {0.6, 0.0}});
                                b.arco.modo_poligonal = edicion;
                                b.nervio = 1;
                                b.respuesta_marcas = 1;
                                // Raised for a drag even with fewer than two points, where no
                                // section exists to be dragged.
                                b.seccion.arrastrando_seccion = op == 2;
                                // With no points this gives -1, the value for no selection;
                                // otherwise the last point is selected.
                                b.arco.punto_seleccionado = n - 1;
                                // The result is not checked, since it differs from case to case;
                                // what counts is the state left behind.
                                b.Op(op, p[0], p[1], px, en_seccion);
                                // A release at another position, x and y swapped, ends whatever
                                // the first operation may have started.
                                b.Op(3, p[1], p[0], px, en_seccion);
                                VerificarInvariantes(b);
                                // Needed because a failed check in the helper does not leave this
                                // loop; without it one fault could be reported thousands of times.
                                if (QTest::currentTestFailed())
                                    return;
                            }
    }
};

// Runs with a core application and no windows, which is enough because the tool reaches menus,
// sounds and repaints through EfectosArco. The moc include has to follow the class, since Q_OBJECT
// is used inside a source file.
QTEST_GUILESS_MAIN(TestHerramientaArco)
#include "test_herramienta_arco.moc"
