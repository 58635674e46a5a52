// The coupling workflow's decisions: marks files and thresholds by mode, the mark-count check,
// the step flags of each stage, the mode dialog's selection and the marking volumes' use count.
#include <QtTest>
#include <cstdlib>
#include <cstring>

#include "registration/flujo_acople.h"
#include "registration/volumenes_marcado.h"

namespace {

// Checks the coupling workflow's decision functions by calling them directly, with no window or
// project. Nearly all the tests are tables whose rows give the input and the expected result. Step
// flags travel as strings of 0 and 1, which two helpers turn into the bool array and back, so a
// failed comparison prints the whole state. The volume test owns its pointer and use count and
// passes both to the acquire and release functions, together with a loader it can make fail.
QByteArray Pasos(const bool pasos[CTD_PASOS])
{
    QByteArray s;
    for (int i = 0; i < CTD_PASOS; ++i)
        s += pasos[i] ? '1' : '0';
    return s;
}

// The string needs at least CTD_PASOS characters, since each position is read without a length
// check. Any character other than 1 reads as a flag not set.
void DesdeTexto(const QByteArray& s, bool pasos[CTD_PASOS])
{
    for (int i = 0; i < CTD_PASOS; ++i)
        pasos[i] = s.at(i) == '1';
}

} // namespace

class TestFlujoAcople : public QObject
{
    Q_OBJECT

private slots:
    void archivos_y_umbrales_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("paciente");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<int>("umbral_paciente");
        QTest::addColumn<int>("umbral_elemento");
        // Marks threshold 150, main view threshold 97.
        QTest::newRow("radiopacas") << 1 << "marcas_tp.txt" << "marcas_tm.txt" << 150 << 150;
        // The patient side takes the fixed 85 and the complement the main view's 97; the marks
        // threshold of 150 plays no part here.
        QTest::newRow("usuario") << 2 << "marcas_acople_tp.txt" << "marcas_acople_tm.txt" << 85 << 97;
        // With no mode chosen the answers are those of mode 2.
        QTest::newRow("sin modo") << 0 << "marcas_acople_tp.txt" << "marcas_acople_tm.txt" << 85 << 97;
    }
    void archivos_y_umbrales()
    {
        QFETCH(int, modo);
        QFETCH(QString, paciente);
        QFETCH(QString, elemento);
        QCOMPARE(QString::fromLatin1(ArchivoMarcasPaciente(modo)), paciente);
        QCOMPARE(QString::fromLatin1(ArchivoMarcasElemento(modo)), elemento);
        QFETCH(int, umbral_paciente);
        QFETCH(int, umbral_elemento);
        // The three possible results, 150, 97 and 85, all differ, so an answer taken from the
        // wrong source shows up.
        QCOMPARE(UmbralMarcadoPaciente(modo, 150), umbral_paciente);
        QCOMPARE(UmbralMarcadoElemento(modo, 150, 97), umbral_elemento);
    }

    void control_cantidades_data()
    {
        QTest::addColumn<int>("np");
        QTest::addColumn<int>("ne");
        QTest::addColumn<int>("control");
        QTest::newRow("3 contra 4") << 3 << 4 << int(ControlMarcas::DistintaCantidad);
        // Unequal counts are told first, even when both are too few.
        QTest::newRow("1 contra 2") << 1 << 2 << int(ControlMarcas::DistintaCantidad);
        // Equal counts, one short of the minimum.
        QTest::newRow("2 y 2") << 2 << 2 << int(ControlMarcas::MenosDeTres);
        QTest::newRow("0 y 0") << 0 << 0 << int(ControlMarcas::MenosDeTres);
        QTest::newRow("3 y 3") << 3 << 3 << int(ControlMarcas::Aceptadas);
        QTest::newRow("6 y 6") << 6 << 6 << int(ControlMarcas::Aceptadas);
        // The first equal count above the maximum.
        QTest::newRow("7 y 7") << 7 << 7 << int(ControlMarcas::MasDeSeis);
    }
    void control_cantidades()
    {
        QFETCH(int, np);
        QFETCH(int, ne);
        QFETCH(int, control);
        const ControlMarcas c = ControlarCantidadMarcas(np, ne);
        // Compared as integers because the data column carries the enum as an int.
        QCOMPARE(int(c), control);
        // A negative text index means there is nothing to tell. It must come with acceptance and
        // with no refusal, so each refusal has a message.
        QCOMPARE(TextoControlMarcas(c) < 0, c == ControlMarcas::Aceptadas);
    }

    void pasos_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<int>("etapa");   // 0 mode chosen, 1 marks accepted, 2 coupled
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("implantes");
        QTest::addColumn<int>("clips");
        QTest::addColumn<QByteArray>("despues");
        // Starting from all flags set shows what is cleared: 0 to 5 stay and 6 to 12 drop, because
        // a new mode makes the later stages stale.
        QTest::newRow("modo elegido") << QByteArray("1111111111111") << 0 << 1 << 0 << 0 << QByteArray("1111110000000");
        // One stage further on: flag 6 stays as well, and 7 to 12 drop.
        QTest::newRow("marcas aceptadas") << QByteArray("1111111111111") << 1 << 1 << 0 << 0 << QByteArray("1111111000000");
        // With no implants and no clips, coupling adds flag 7 alone.
        QTest::newRow("acoplado sin implantes") << QByteArray("1111111000000") << 2 << 1 << 0 << 0 << QByteArray("1111111100000");
        // One implant in mode 1 opens flags 8 and 9 besides 7.
        QTest::newRow("acoplado con implante, modo 1") << QByteArray("1111111000000") << 2 << 1 << 1 << 0 << QByteArray("1111111111000");
        // Two clips in mode 2 open flag 8 but not 9.
        QTest::newRow("acoplado con pin, modo 2") << QByteArray("1111111000000") << 2 << 2 << 0 << 2 << QByteArray("1111111110000");
    }
    void pasos()
    {
        QFETCH(QByteArray, antes);
        QFETCH(int, etapa);
        QFETCH(int, modo);
        QFETCH(int, implantes);
        QFETCH(int, clips);
        QFETCH(QByteArray, despues);
        // Left uninitialised on purpose of the next call, which fills every entry.
        bool p[CTD_PASOS];
        DesdeTexto(antes, p);
        if (etapa == 0)
            PasosModoElegido(p);
        else if (etapa == 1)
            PasosMarcasAceptadas(p);
        else
            PasosAcoplado(p, modo, implantes, clips);
        QCOMPARE(Pasos(p), despues);
    }

    // Clicks on the options in turn, from a start, and the look each leaves.
    void seleccion_data()
    {
        QTest::addColumn<int>("inicio");
        QTest::addColumn<QList<int>>("clics");
        QTest::addColumn<int>("final");
        QTest::newRow("elegir 1") << 0 << QList<int>{1} << 1;
        QTest::newRow("de 1 a 2") << 0 << QList<int>{1, 2} << 2;
        QTest::newRow("1 dos veces") << 0 << QList<int>{1, 1} << 0;
        // The first click clears the selected option, giving 0, and the second selects it again.
        QTest::newRow("2 dos veces desde 2") << 2 << QList<int>{2, 2} << 2;
        // A click on the other option moves the selection, 2 to 1, and repeating it clears to 0.
        QTest::newRow("de 2 a 1 y nada") << 2 << QList<int>{1, 1} << 0;
    }
    void seleccion()
    {
        QFETCH(int, inicio);
        QFETCH(QList<int>, clics);
        QFETCH(int, final);
        int s = inicio;
        // Each click starts from the state the previous one left.
        for (int c : clics)
            s = SeleccionTrasClic(s, c);
        QCOMPARE(s, final);
        const AspectoSeleccion a = AspectoDeSeleccion(s);
        QCOMPARE(a.radiopacas_seleccionado, s == 1);
        QCOMPARE(a.usuario_seleccionado, s == 2);
        // Accept is lit only while an option is selected.
        QCOMPARE(a.aceptar_claro, s != 0);
    }

    void copiar_marcas()
    {
        MarcasAcople a;
        a.ctd_marcas = 2;
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k) {
                // Every cell of a mark gets its own value, so a swapped axis shows: mark 1, axis 2
                // holds voxel 12 and position -1.5.
                a.voxeles[i][k] = 10 * i + k;
                a.posiciones[i][k] = 0.5f * float(i) - float(k);
            }
        MarcasAcople b;
        // A sentinel in row 4, past the count of 2. The source holds 40 there, so copying the
        // whole table would overwrite the 77.
        b.voxeles[4][0] = 77;
        CopiarMarcas(a, &b);
        QCOMPARE(b.ctd_marcas, 2);
        // Six values are two marks of three coordinates each.
        QCOMPARE(std::memcmp(b.voxeles, a.voxeles, sizeof(int) * 6), 0);
        QCOMPARE(std::memcmp(b.posiciones, a.posiciones, sizeof(float) * 6), 0);
        QCOMPARE(b.voxeles[4][0], 77);   // beyond the count: untouched

        // A count out of bounds copies no more than the table holds.
        a.ctd_marcas = 9;
        CopiarMarcas(a, &b);
        QCOMPARE(b.ctd_marcas, 6);
        // A negative count is held at 0, so the six marks of the previous copy no longer count.
        a.ctd_marcas = -3;
        CopiarMarcas(a, &b);
        QCOMPARE(b.ctd_marcas, 0);
    }

    // The acquire and release rule over a loader that can fail, as a sequence of steps.
    void volumen_marcado_data()
    {
        QTest::addColumn<QByteArray>("pasos");     // a acquire, f acquire with a failing load, l release
        QTest::addColumn<QList<int>>("usos");      // the count after each step
        QTest::addColumn<QList<int>>("cargas");    // loads run so far, after each step
        QTest::addColumn<QByteArray>("buffer");    // after each step: 1 held, 0 none
        // The second acquire only raises the count, the second release drops the buffer, and the
        // third finds nothing to release and must not take the count below 0.
        QTest::newRow("dos adquisiciones, tres liberaciones")
            << QByteArray("aalll") << QList<int>{1, 2, 1, 0, 0} << QList<int>{1, 1, 1, 1, 1} << QByteArray("11100");
        // The last release gives the buffer up, so the next acquire has to load again and the
        // loads reach 2.
        QTest::newRow("adquirir, liberar, adquirir carga de nuevo")
            << QByteArray("ala") << QList<int>{1, 0, 1} << QList<int>{1, 1, 2} << QByteArray("101");
        // A failed load is counted as run but not as a use, so the release after it has nothing to
        // undo.
        QTest::newRow("carga fallida") << QByteArray("fl") << QList<int>{0, 0} << QList<int>{1, 1} << QByteArray("00");
        QTest::newRow("liberar sin nada") << QByteArray("ll") << QList<int>{0, 0} << QList<int>{0, 0} << QByteArray("00");
    }
    void volumen_marcado()
    {
        QFETCH(QByteArray, pasos);
        QFETCH(QList<int>, usos);
        QFETCH(QList<int>, cargas);
        QFETCH(QByteArray, buffer);
        unsigned char* volumen = nullptr;
        int ctd = 0;
        int cargadas = 0;
        for (int i = 0; i < pasos.size(); ++i) {
            const char p = pasos.at(i);
            if (p == 'l') {
                LiberarUsoVolumen(volumen, ctd);
            } else {
                const bool falla = p == 'f';
                // The loader returns nothing; it stores the buffer in volumen itself, and a
                // pointer still null afterwards is how its failure shows. When a use is already
                // held it is not called, and the acquire still succeeds.
                const bool ok = AdquirirUsoVolumen(volumen, ctd, [&] {
                    ++cargadas;
                    if (!falla)
                        volumen = static_cast<unsigned char*>(std::malloc(64));
                });
                QCOMPARE(ok, !falla);
            }
            QCOMPARE(ctd, usos.at(i));
            QCOMPARE(cargadas, cargas.at(i));
            QCOMPARE(volumen != nullptr, buffer.at(i) == '1');
        }
        // Only the sequence ending in an acquire still holds a buffer here; for the others the
        // pointer is null and this does nothing.
        std::free(volumen);
    }
};

// No application object is created, as nothing tested here needs an event loop or a window.
QTEST_APPLESS_MAIN(TestFlujoAcople)
#include "test_flujo_acople.moc"
