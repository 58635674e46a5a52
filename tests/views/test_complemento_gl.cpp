// The coupled complement in the main view, drawn for real (Mesa's software renderer): an acrylic
// shell over a bright block of the patient, seen from above through the shell's roof. The block
// shows through the acrylic, dimmed as the complement's opacity over that roof allows, and the
// complement's slider in the 3D bar sets that opacity.
#include <QSlider>
#include <QtTest>
#include <cmath>
#include <memory>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "views/ajustes_vista.h"
#include "views/glwidget.h"

namespace {

constexpr int kLado = 40;
// The patient's block (the "tooth"): columns, rows and slices [14, 26), grey 250, in air.
constexpr int kBloque[2] = {14, 26};
// The complement: acrylic of grey kAcrilico over columns and rows [6, 34) and slices [6, 36),
// hollow where the block lies; its roof over the block is 36 - 26 = 10 voxels thick.
constexpr int kCaja[2] = {6, 34};
constexpr int kTecho = 36;
constexpr int kAcrilico = 60;

bool EnBloque(int s, int f, int c)
{
    return s >= kBloque[0] && s < kBloque[1] && f >= kBloque[0] && f < kBloque[1] && c >= kBloque[0] &&
           c < kBloque[1];
}

VolumenPrueba Volumen(bool complemento)
{
    VolumenPrueba v;
    v.filas = v.columnas = v.rodajas = kLado;
    v.generador = [complemento](uint8_t* vox) {
        for (int s = 0; s < kLado; ++s)
            for (int f = 0; f < kLado; ++f)
                for (int c = 0; c < kLado; ++c) {
                    uint8_t g = 0;
                    if (!complemento && EnBloque(s, f, c))
                        g = 250;
                    else if (complemento && !EnBloque(s, f, c) && s >= kCaja[0] && s < kTecho && f >= kCaja[0] &&
                             f < kCaja[1] && c >= kCaja[0] && c < kCaja[1])
                        g = kAcrilico;
                    vox[(size_t(s) * kLado + f) * kLado + c] = g;
                }
    };
    return v;
}

// Mean grey of the middle of the block's top face, a square half its side.
double GrisBloque(const QImage& imagen, const QMatrix4x4& m)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    const VolumenPrueba v = Volumen(false);
    const float medio = 0.5f * (kBloque[0] + kBloque[1]) - 0.5f, cuarto = 0.25f * (kBloque[1] - kBloque[0]);
    float a[3], b[3];
    const float voxel_a[3] = {medio - cuarto, medio - cuarto, float(kBloque[1])};
    const float voxel_b[3] = {medio + cuarto, medio + cuarto, float(kBloque[1])};
    PuntoVista(v, voxel_a, a);
    PuntoVista(v, voxel_b, b);
    const QRect r = QRect(PixelDeClip(m, QVector3D(a[0], a[1], a[2]), img.size()),
                          PixelDeClip(m, QVector3D(b[0], b[1], b[2]), img.size()))
                        .normalized();
    double suma = 0.0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y)) {
                suma += qGray(img.pixel(x, y));
                ++n;
            }
    return n > 20 ? suma / n : -1.0;
}

} // namespace

class TestComplementoGl : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaVistas> escena;
    Window* w = nullptr;
    GLWidget* principal = nullptr;
    QSlider* deslizador = nullptr;
    // The block with the complement hidden.
    double gris_solo = 0.0;

    QImage Cuadro(const QString& nombre)
    {
        const QImage img = principal->grabFramebuffer();
        GuardarCaptura(img, nombre);
        return img;
    }

private slots:
    void initTestCase()
    {
        escena = std::make_unique<EscenaVistas>(Volumen(false));
        QVERIFY(escena->cargado);
        QVERIFY(EscribirVolumenPrueba(escena->proyecto.carpeta + QStringLiteral("protesis"), Volumen(true)));
        QVERIFY(escena->CargarElementoModo2(false));
        QVERIFY(escena->Mostrar());
        w = escena->w;
        principal = w->glWidgetPrincipal;
        w->pasos[7] = true;  // coupled
        w->ver_guia = false;
        // Seen from above: the roof of the shell lies between the eye and the block.
        QMatrix4x4 m;
        m.ortho(-1.0f, 1.0f, -1.0f, 1.0f, -10.0f, 10.0f);
        principal->matriz = m;
        GLWidget* barra = principal->PortadoraBarra3D();
        QVERIFY(barra && barra->slider_tom_modelo);
        deslizador = barra->slider_tom_modelo;
        principal->ver_protesis = false;
        gris_solo = GrisBloque(Cuadro(QStringLiteral("complemento_oculto")), principal->matriz);
        principal->ver_protesis = true;
        QVERIFY2(gris_solo > 150.0, qPrintable(QString::number(gris_solo)));
    }
    void cleanupTestCase() { escena.reset(); }

    // Through the roof the block shows, dimmed but by no more than the acrylic takes: d voxels of
    // the acrylic's curve value v at the slider's opacity t let exp(-(t/10) v d) through at
    // least. Up to 10 the complement is hidden.
    void bloqueBajoElComplemento_data()
    {
        QTest::addColumn<int>("valor");
        QTest::newRow("hidden at the low end") << 0;
        QTest::newRow("hidden up to 10") << 10;
        QTest::newRow("faintest shown") << 11;
        QTest::newRow("acrylic preset") << 40;
        QTest::newRow("default preset") << 50;
        QTest::newRow("three quarters") << 75;
        QTest::newRow("high end") << 100;
    }
    void bloqueBajoElComplemento()
    {
        QFETCH(int, valor);
        deslizador->setValue(valor);
        QCOMPARE(principal->transparencia_modelo, valor);
        const double gris = GrisBloque(Cuadro(QStringLiteral("complemento_%1").arg(valor)), principal->matriz);
        qInfo("block grey: hidden %.1f, slider %d: %.1f", gris_solo, valor, gris);
        if (valor <= 10) {
            QCOMPARE(gris, gris_solo);
            return;
        }
        const UniformesVolumen u = CalcularUniformes(ValoresModelo(*principal), true);
        const double v = ValorCurva(u, kAcrilico / 255.0);
        QVERIFY(v > 0.0);
        // The roof's thickness and the voxel the sampling blurs at its faces.
        const int d = kTecho - kBloque[1] + 1;
        const double desde = gris_solo * std::exp(-(valor / 10.0) * v * d) - 3.0;
        const double hasta = gris_solo - 3.0;
        QVERIFY2(gris >= desde && gris <= hasta,
                 qPrintable(QStringLiteral("%1 outside %2..%3").arg(gris).arg(desde).arg(hasta)));
    }

    // Each step of the slider changes the block's picture.
    void deslizadorCambiaElBloque()
    {
        double anterior = gris_solo;
        for (int valor : {11, 30, 50, 75, 100}) {
            deslizador->setValue(valor);
            const double gris = GrisBloque(principal->grabFramebuffer(), principal->matriz);
            QVERIFY2(std::abs(gris - anterior) > 2.0,
                     qPrintable(QStringLiteral("%1: %2 after %3").arg(valor).arg(gris).arg(anterior)));
            anterior = gris;
        }
    }

    // An implant in the shell under its roof shows through the acrylic.
    void implanteBajoElComplemento()
    {
        w->escala_mm = 0.02f;  // a 10 mm implant spans 4 voxels, its sleeve under the roof too
        w->LeerTablaImplantes();
        // The implant alone, no sleeve or abutment over it.
        std::fill(w->modelo_buje, w->modelo_buje + 3, -1);
        std::fill(w->modelo_pilar, w->modelo_pilar + 3, -1);
        principal->CargarSTLBujes();
        principal->CargarSTLPilares();
        const float voxel[3] = {10.0f, 20.0f, 10.0f}, eje[3] = {0.0f, 0.0f, 1.0f};
        float p[3];
        PuntoVista(Volumen(false), voxel, p);
        escena->ColocarImplante(0, 6, p, eje);
        deslizador->setValue(11);
        principal->ver_protesis = false;
        const QImage solo = Cuadro(QStringLiteral("implante_solo"));
        principal->ver_protesis = true;
        const QImage bajo = Cuadro(QStringLiteral("implante_bajo_complemento"));
        w->ctd_implantes = 0;
        const QPoint px = PixelDeClip(principal->matriz, QVector3D(p[0], p[1], p[2]), bajo.size());
        QVERIFY(RojoEn(solo, px));
        QVERIFY(RojoEn(bajo, px));
    }
};

DV_QTEST_MAIN_GL(TestComplementoGl)
#include "test_complemento_gl.moc"
