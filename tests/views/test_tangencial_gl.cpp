// The tangential view on a jaw framed as on a clinical CT (100 mm across, a bone arch 6 mm thick
// with teeth 5 mm wide on it), drawn for real: with a new arch its slab spans the panoramic's
// few millimetres about the section point, so a tooth and the bone under it show apart, and an
// implant at the point shows over them.
#include <QApplication>
#include <QtTest>
#include <cmath>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "fantoma_mandibula.h"
#include "tools/herramienta_arco.h"
#include "views/glwidget.h"

namespace {

constexpr int kColumnas = 120, kFilas = 100, kRodajas = 60;
constexpr int kFila = 6;   // catalogue row 3.75 x 10

// The phantom's arch and teeth (fantoma_mandibula.h), in voxels.
constexpr float kCx = 0.5f * kColumnas, kSemiancho = 0.38f * kColumnas, kY0 = 0.25f * kFilas, kY1 = 0.8f * kFilas;
constexpr float kA = (kY1 - kY0) / (kSemiancho * kSemiancho);

float YArco(float x)
{
    return kY0 + kA * (x - kCx) * (x - kCx);
}

// Column of tooth i of 14.
float XDiente(int i)
{
    return kCx - 0.9f * kSemiancho + 1.8f * kSemiancho * float(i) / 13.0f;
}

// The view height of slice k.
float AlturaRodaja(const VolumenPrueba& vol, float k)
{
    const float voxel[3] = {0.0f, 0.0f, k};
    float p[3];
    PuntoVista(vol, voxel, p);
    return p[2];
}

// Mean grey along the view's vertical just beside the section marker (3 pixels right of the
// section point, within a tooth) between the heights of slices a and b.
double GrisMedio(GLWidget* v, const QImage& img, const VolumenPrueba& vol, float a, float b)
{
    double s = 0.0;
    int n = 0;
    for (float k = a; k <= b; k += 0.25f) {
        const QPoint q = PixelDeVista(v, 0.0f, AlturaRodaja(vol, k)).toPoint() + QPoint(3, 0);
        if (img.rect().contains(q)) {
            s += qGray(img.pixel(q));
            ++n;
        }
    }
    return n ? s / n : 0.0;
}

// Millimetres of the run of pixels brighter than `umbral` through the section point along the
// view's horizontal at the height of slice k (the marker's column counts as in the run).
double AnchoClaro(GLWidget* v, const QImage& img, const VolumenPrueba& vol, float k, double umbral, float escala_mm)
{
    const float z = AlturaRodaja(vol, k);
    const QPoint c = PixelDeVista(v, 0.0f, z).toPoint();
    const double px_mm = PixelDeVista(v, escala_mm, z).x() - PixelDeVista(v, 0.0f, z).x();
    auto claro = [&](int x) { return img.rect().contains(x, c.y()) && qGray(img.pixel(x, c.y())) > umbral; };
    int izquierda = c.x() - 1, derecha = c.x() + 1;
    while (claro(izquierda))
        --izquierda;
    while (claro(derecha))
        ++derecha;
    return px_mm > 0.0 ? (derecha - izquierda - 1) / px_mm : 0.0;
}

struct Perfil
{
    double diente, hueso, tejido;      // mean greys: the crown, the bone under it, the tissue above
    double ancho_diente, ancho_hueso;  // mm of the bright runs across the crown and the bone
};

} // namespace

class TestTangencialGL : public QObject
{
    Q_OBJECT

private slots:
    void dienteHuesoEImplante()
    {
        EspacioProyecto e(VolumenMandibula(kColumnas, kFilas, kRodajas));
        QVERIFY(MostrarMandibulaClinica(e, kColumnas));
        Window* w = e.w;

        // A new arch through the teeth, clicked in the axial view.
        GLWidget* axial = w->glWidgetAxial;
        w->glWidgetPrincipal->ReiniciarPoligonal();
        axial->Poligonal();
        QVERIFY(w->modo_poligonal);
        const VolumenPrueba& vol = e.proyecto.volumen;
        for (int i = 0; i < 7; ++i) {
            const float x = kCx - 0.85f * kSemiancho + 1.7f * kSemiancho * float(i) / 6.0f;
            const float voxel[3] = {x, YArco(x), 0.5f * kRodajas};
            float punto[3];
            PuntoVista(vol, voxel, punto);
            axial->EditarArcoYNervios(OP_ARCO_PRESION, 0, 0, punto[0], punto[1]);
        }
        QVERIFY(w->seccion_definida);
        QCOMPARE(w->semilargo_panoramica, SemilargoInicial(w->escala_mm));

        // The section point on a tooth beside the middle of the arch.
        const float diente[3] = {XDiente(5), YArco(XDiente(5)), 0.5f * kRodajas};
        float en_vista[3];
        PuntoVista(vol, diente, en_vista);
        QVERIFY(UbicarSeccionEnPunto(*w, *w, en_vista[0], en_vista[1]));

        // Along the view's vertical through the point: the crown above the bone (slices 40-43),
        // the bone under it (18-30), the soft tissue above the crown (48-54); across it, the
        // crown's width (slice 41) and the bone's (slice 25).
        GLWidget* t = w->glWidgetTangencial;
        auto medir = [&](const QString& nombre) {
            t->update();
            const QImage img = t->grabFramebuffer();
            GuardarCaptura(img, nombre);
            Perfil p;
            p.diente = GrisMedio(t, img, vol, 40, 43);
            p.hueso = GrisMedio(t, img, vol, 18, 30);
            p.tejido = GrisMedio(t, img, vol, 48, 54);
            p.ancho_diente = AnchoClaro(t, img, vol, 41, p.tejido + 60.0, w->escala_mm);
            p.ancho_hueso = AnchoClaro(t, img, vol, 25, p.tejido + 60.0, w->escala_mm);
            return p;
        };
        const Perfil losa = medir(QStringLiteral("tangencial/diente_2_5mm"));
        // The same point with the slab of before: the whole 30 mm section line.
        const float semilargo = w->semilargo_panoramica;
        w->semilargo_panoramica = w->semilargo_seccion[0];
        const Perfil antes = medir(QStringLiteral("tangencial/diente_15mm"));
        w->semilargo_panoramica = semilargo;
        for (const auto& [nombre, p] : {std::make_pair("2.5 mm", losa), std::make_pair("15 mm", antes)})
            qInfo("tangential at %s: greys crown %.1f, bone %.1f, tissue %.1f; widths crown %.1f mm, bone %.1f mm",
                  nombre, p.diente, p.hueso, p.tejido, p.ancho_diente, p.ancho_hueso);
        const QString perfil = QStringLiteral("%1 %2 %3 / %4 mm %5 mm")
                                   .arg(losa.diente).arg(losa.hueso).arg(losa.tejido)
                                   .arg(losa.ancho_diente).arg(losa.ancho_hueso);
        // Tooth and bone stand out from the tissue; the crown is a tooth wide (5 mm), the bone
        // under it runs along the arch well beyond.
        QVERIFY2(losa.diente - losa.tejido > 50.0 && losa.hueso - losa.tejido > 50.0, qPrintable(perfil));
        QVERIFY2(losa.ancho_diente > 2.0 && losa.ancho_diente < 7.0, qPrintable(perfil));
        QVERIFY2(losa.ancho_hueso > 2.0 * losa.ancho_diente, qPrintable(perfil));

        // An implant at the point, in the bone under the tooth: red at its place.
        w->LeerTablaImplantes();
        const float hueso[3] = {diente[0], diente[1], 25.0f};
        float p[3];
        PuntoVista(vol, hueso, p);
        p[0] = w->punto_seccion[0];
        p[1] = w->punto_seccion[1];
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        ColocarImplante(w, 0, kFila, p, eje, 'I');
        t->update();
        const QImage img = t->grabFramebuffer();
        GuardarCaptura(img, QStringLiteral("tangencial/implante"));
        QVERIFY(RojoEn(img, PixelDeVista(t, 0.0f, p[2]).toPoint()));
    }
};

DV_QTEST_MAIN_GL(TestTangencialGL)
#include "test_tangencial_gl.moc"
