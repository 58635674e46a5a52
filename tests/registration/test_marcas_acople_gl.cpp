// The coupling views while marking on the bead phantom pair: the marks drawn in the complement
// view in both modes, the first Shift+click on it with the focus elsewhere, and the refusal of a
// pairing that is not one-to-one.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "fantoma_acople.h"
#include "guia_prueba.h"
#include "registration/dialogos_acople.h"
#include "shell/idioma.h"
#include "views/conversiones_vista.h"
#include "views/glwidget.h"

namespace {

// Pure green pixels within `radio` of c.
int VerdesCerca(const QImage& imagen, QPoint c, int radio)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = qMax(0, c.y() - radio); y <= qMin(img.height() - 1, c.y() + radio); ++y)
        for (int x = qMax(0, c.x() - radio); x <= qMin(img.width() - 1, c.x() + radio); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qGreen(p) > 150 && qRed(p) < 60 && qBlue(p) < 60)
                ++n;
        }
    return n;
}

// A workspace on the patient of the pair with the complement in place, marking in `modo`.
struct EscenaMarcado
{
    explicit EscenaMarcado(int modo) : e(Volumen())
    {
        if (!e.cargado || !Par().Escribir(QFile::encodeName(e.proyecto.carpeta)))
            return;
        w = e.w;
        w->es_protesis = true;
        if (w->glWidgetPrincipal->CargarTexturaComplemento() != 1)
            return;
        w->pasos[0] = w->pasos[3] = w->pasos[4] = true;
        w->ActualizarPasos(true);
        if (!e.Mostrar())
            return;
        RespondedorMensajes pregunta;
        pregunta.responder(2);
        RespondedorModoAcople dialogo;
        dialogo.responder(modo);
        QTest::mouseClick(w->boton_paso3_1, Qt::LeftButton);
        listo = w->modo_acople == modo && w->marcando_paciente && w->marcando_elemento;
    }

    static const fantoma::Par& Par()
    {
        static const fantoma::Par par;
        return par;
    }
    static VolumenPrueba Volumen()
    {
        VolumenPrueba v;
        v.filas = fantoma::kFilasT;
        v.columnas = fantoma::kColumnasT;
        v.rodajas = fantoma::kRodajasT;
        v.generador = [](uint8_t* voxeles) { std::memcpy(voxeles, Par().paciente.data(), Par().paciente.size()); };
        return v;
    }

    // The complement view's candidate at voxel `v`, as the mouse search leaves it.
    void Candidato(const int v[3])
    {
        GLWidget* elemento = w->glWidgetElemento;
        CandidatoVoxel c;
        c.encontrado = true;
        std::copy(v, v + 3, c.voxel);
        VoxelACaja(elemento->caja_volumen, v, w->ctd_columnas_m, w->ctd_filas_m, w->ctd_rodajas_m, c.posicion);
        w->cursor_elemento = c;
        w->cursor_en_elemento = true;
    }

    // A shift-press on the complement view with the cursor's candidate at voxel `v`.
    void Marcar(const int v[3])
    {
        GLWidget* elemento = w->glWidgetElemento;
        Candidato(v);
        QTest::mousePress(elemento, Qt::LeftButton, Qt::ShiftModifier, elemento->rect().center());
        QTest::mouseRelease(elemento, Qt::LeftButton, Qt::ShiftModifier, elemento->rect().center());
        w->cursor_en_elemento = false;
        elemento->shift_presionado = false;
    }

    EscenaVistas e;
    Window* w = nullptr;
    bool listo = false;
    int modo = 0;
};

// The last marking workspace made, kept for a later case that sets every mark it reads.
class EscenaMarcadoComun
{
public:
    // A fresh workspace marking in `modo`, or with `reutilizar` the last one if it marks in `modo`.
    EscenaMarcado& Tomar(int modo, bool reutilizar)
    {
        if (!reutilizar || !escena || !escena->listo || escena->modo != modo) {
            escena.reset();   // one workspace at a time
            escena = std::make_unique<EscenaMarcado>(modo);
            escena->modo = modo;
        }
        return *escena;
    }
    void Descartar() { escena.reset(); }

private:
    std::unique_ptr<EscenaMarcado> escena;
};

} // namespace

class TestMarcasAcopleGL : public QObject
{
    Q_OBJECT

    EscenaMarcadoComun comun;

private slots:
    void cleanupTestCase() { comun.Descartar(); }
    void marcasVisibles_data();
    void marcasVisibles();
    void primerShiftClicEnElComplemento();
    void rechazoParejaNoBiunivoca_data();
    void rechazoParejaNoBiunivoca();
};

void TestMarcasAcopleGL::marcasVisibles_data()
{
    QTest::addColumn<int>("modo");
    QTest::newRow("radiopacas") << 1;
    QTest::newRow("usuario") << 2;
}

// Each mark placed on a bead of the complement shows green where the view draws its position.
void TestMarcasAcopleGL::marcasVisibles()
{
    QFETCH(int, modo);
    EscenaMarcado& m = comun.Tomar(modo, false);
    QVERIFY(m.listo);
    Window* w = m.w;
    GLWidget* elemento = w->glWidgetElemento;
    GLWidget* principal = w->glWidgetPrincipal;
    const QImage antes = elemento->grabFramebuffer();
    for (int k = 0; k < 6; ++k)
        m.Marcar(m.Par().marcas_protesis[k]);
    QCOMPARE(w->marcas_elemento.ctd_marcas, 6);
    const QImage despues = elemento->grabFramebuffer();
    GuardarCaptura(despues, QStringLiteral("marcas_elemento_%1").arg(modo));
    QCOMPARE(w->panel_izq_ac->etiqueta_marcas_elemento->text(), QStringLiteral("6"));
    QVERIFY(PixelesDistintos(antes, despues) > 0);

    QMatrix4x4 desplazada = elemento->matriz;
    desplazada.translate(-principal->centro_protesis[0], -principal->centro_protesis[1], -principal->centro_protesis[2]);
    for (int k = 0; k < 6; ++k) {
        const float* p = w->marcas_elemento.posiciones[k];
        const QPoint pixel = PixelDeClip(desplazada, QVector3D(p[0], p[1], p[2]), despues.size());
        const int verdes = VerdesCerca(despues, pixel, 12);
        QVERIFY2(verdes > 3, qPrintable(QStringLiteral("mark %1 at (%2, %3): %4 green pixels")
                                            .arg(k).arg(pixel.x()).arg(pixel.y()).arg(verdes)));
    }
}

// Shift went down while the patient view had the focus, its candidate under the mouse; the
// first Shift+click on the complement view places the mark there, and the patient view draws
// nothing of it: its frame is the one it shows without Shift.
void TestMarcasAcopleGL::primerShiftClicEnElComplemento()
{
    // Every mark is cleared below.
    EscenaMarcado& m = comun.Tomar(2, true);
    QVERIFY(m.listo);
    Window* w = m.w;
    GLWidget* paciente = w->glWidgetPaciente;
    GLWidget* elemento = w->glWidgetElemento;
    w->marcas_paciente = MarcasAcople();
    w->marcas_elemento = MarcasAcople();
    w->cursor_paciente.encontrado = true;
    std::fill(w->cursor_paciente.posicion, w->cursor_paciente.posicion + 3, 0.0f);
    w->cursor_en_paciente = true;
    paciente->shift_presionado = elemento->shift_presionado = false;
    auto rojos = [paciente] {
        const QImage imagen = paciente->grabFramebuffer();
        return RojosCerca(imagen, imagen.rect().center(), imagen.width(), nullptr);
    };
    const int rojos_sin_shift = rojos();

    paciente->setFocus();
    QTest::keyPress(paciente, Qt::Key_Shift);
    QVERIFY(paciente->shift_presionado && !elemento->shift_presionado);
    // Held over the patient view, Shift shows its candidate in red.
    QVERIFY(rojos() > rojos_sin_shift);
    m.Candidato(m.Par().marcas_protesis[0]);
    QTest::mousePress(elemento, Qt::LeftButton, Qt::ShiftModifier, elemento->rect().center());
    QTest::mouseRelease(elemento, Qt::LeftButton, Qt::ShiftModifier, elemento->rect().center());
    QCOMPARE(w->marcas_elemento.ctd_marcas, 1);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(w->marcas_elemento.voxeles[0][k], m.Par().marcas_protesis[0][k]);
    QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
    QCOMPARE(rojos(), rojos_sin_shift);
    QTest::keyRelease(paciente, Qt::Key_Shift);
    w->cursor_en_paciente = w->cursor_en_elemento = false;
}

void TestMarcasAcopleGL::rechazoParejaNoBiunivoca_data()
{
    QTest::addColumn<char>("idioma");
    QTest::newRow("castellano") << 'E';
    QTest::newRow("english") << 'I';
}

// Six complement marks all on one bead against the six patient beads: the refusal tells what to
// do, from the language table in use, and nothing is coupled.
void TestMarcasAcopleGL::rechazoParejaNoBiunivoca()
{
    QFETCH(char, idioma);
    // Every mark and the language table are set below; the refusal couples nothing.
    EscenaMarcado& m = comun.Tomar(2, true);
    QVERIFY(m.listo);
    Window* w = m.w;
    w->idioma = idioma;
    QCOMPARE(CargarTablaIdioma(idioma == 'I' ? QStringLiteral(":/recursos/idiomas/english.txt")
                                             : QStringLiteral(":/recursos/idiomas/castellano.txt"),
                               w->textos, CTD_TEXTOS),
             CTD_TEXTOS);
    w->marcas_paciente = MarcasAcople();
    w->marcas_elemento = MarcasAcople();
    w->marcas_paciente.ctd_marcas = w->marcas_elemento.ctd_marcas = 6;
    for (int k = 0; k < 6; ++k)
        for (int e = 0; e < 3; ++e) {
            w->marcas_paciente.voxeles[k][e] = m.Par().marcas_paciente[k][e];
            w->marcas_elemento.voxeles[k][e] = m.Par().marcas_protesis[0][e];
        }
    RespondedorMensajes rechazo;
    rechazo.responder(1);
    QTest::mouseClick(w->panel_izq_ac->boton_aceptar, Qt::LeftButton);
    QCOMPARE(rechazo.mostrados, 1);
    const QString texto = rechazo.textos.value(0).simplified();
    for (int n : {489, 490})
        QVERIFY2(texto.contains(QString(w->textos[n]).remove(QStringLiteral("\\n")).simplified()), qPrintable(texto));
    QVERIFY(!m.e.proyecto.carpeta.isEmpty() && !QFile::exists(m.e.proyecto.carpeta + "trt_1.txt"));
    QVERIFY(!w->ocupado);
}

DV_QTEST_MAIN_GL(TestMarcasAcopleGL)
#include "test_marcas_acople_gl.moc"
