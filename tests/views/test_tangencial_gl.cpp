// The tangential view drawn for real, on a jaw framed as on a clinical CT (100 mm across, a bone
// arch 6 mm thick with teeth 5 mm wide on it) and on the demo's own phantom: its slab is a cut
// half a voxel either side of the plane, whatever the panoramic's thickness, so the teeth show
// apart from each other and from the bone under them, and an implant at the point shows over
// them.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "fantoma_demo_prueba.h"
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

// The demo phantom's arch centre line and its teeth (fourteen places, 5-7 a gap), in series voxels (column, row),
// as its writer lays them out: crowns at series slices 72-88, roots down into the bone.
void PuntoArcoDemo(double t, double out[2])
{
    const double angulo = t * 1.25;
    out[0] = 128.0 + 80.0 * std::sin(angulo);
    out[1] = 70.0 + 95.0 * (1.0 - std::cos(angulo));
}

double ParametroDienteDemo(int k)
{
    return -0.92 + 1.84 * k / 13.0;
}

// Mean and standard deviation of the greys of `img` in `zona`.
void Dispersion(const QImage& img, const QRect& zona, double* media, double* desvio)
{
    double s = 0.0, s2 = 0.0;
    int n = 0;
    const QRect r = zona & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const double g = qGray(img.pixel(x, y));
            s += g;
            s2 += g * g;
            ++n;
        }
    *media = n ? s / n : 0.0;
    *desvio = n ? std::sqrt(std::max(0.0, s2 / n - *media * *media)) : 0.0;
}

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
        // crown's width near its top (slice 43, where the gaps between the phantom's teeth are
        // wider than a voxel) and the bone's (slice 25).
        GLWidget* t = w->glWidgetTangencial;
        t->update();
        const QImage img = t->grabFramebuffer();
        GuardarCaptura(img, QStringLiteral("tangencial/diente"));
        Perfil losa;
        losa.diente = GrisMedio(t, img, vol, 40, 43);
        losa.hueso = GrisMedio(t, img, vol, 18, 30);
        losa.tejido = GrisMedio(t, img, vol, 48, 54);
        losa.ancho_diente = AnchoClaro(t, img, vol, 43, losa.tejido + 60.0, w->escala_mm);
        losa.ancho_hueso = AnchoClaro(t, img, vol, 25, losa.tejido + 60.0, w->escala_mm);
        qInfo("tangential: greys crown %.1f, bone %.1f, tissue %.1f; widths crown %.1f mm, bone %.1f mm", losa.diente,
              losa.hueso, losa.tejido, losa.ancho_diente, losa.ancho_hueso);
        // The panoramic's half-thickness (here the whole 30 mm section line) leaves the cut as it is.
        const float semilargo = w->semilargo_panoramica;
        w->semilargo_panoramica = w->semilargo_seccion[0];
        t->update();
        QCOMPARE(t->grabFramebuffer(), img);
        w->semilargo_panoramica = semilargo;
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
        const QImage implante = t->grabFramebuffer();
        GuardarCaptura(implante, QStringLiteral("tangencial/implante"));
        QVERIFY(RojoEn(implante, PixelDeVista(t, 0.0f, p[2]).toPoint()));
    }

    // The demo's own series as a new project holds it, with an arch through its teeth and the
    // section point on a tooth with teeth either side: across the crowns the view shows teeth and the gaps
    // between them (their spread of greys close to that across the roots in the bone), not a
    // blend of the arch's thickness.
    void dientesDelFantomaDemo()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString serie = dir.path() + QStringLiteral("/fantoma");
        QVERIFY(fantoma_demo::Generar(QStringLiteral(DV_GENERAR_FANTOMA), serie));
        fantoma_demo::Volumen paciente;
        float tamano_mm = 0.0f;
        QVERIFY(fantoma_demo::CargarPaciente(serie, QFile::encodeName(dir.path()) + "/tomografia", &paciente, &tamano_mm));
        VolumenPrueba v;
        v.columnas = paciente.columnas;
        v.filas = paciente.filas;
        v.rodajas = paciente.rodajas;
        v.generador = [&paciente](uint8_t* voxeles) { std::copy(paciente.voxeles.begin(), paciente.voxeles.end(), voxeles); };
        EspacioProyecto e(v);
        QVERIFY(MostrarProyecto(e, tamano_mm));
        Window* w = e.w;
        const VolumenPrueba& vol = e.proyecto.volumen;
        // View units of a series voxel.
        auto en_vista = [&](double c, double f, double z, float out[3]) {
            const double s[3] = {c, f, z};
            double p[3];
            paciente.DeSerie(s, p);
            const float voxel[3] = {float(p[0]), float(p[1]), float(p[2])};
            PuntoVista(vol, voxel, out);
        };

        GLWidget* axial = w->glWidgetAxial;
        w->glWidgetPrincipal->ReiniciarPoligonal();
        axial->Poligonal();
        QVERIFY(w->modo_poligonal);
        for (int i = 0; i < 7; ++i) {
            double q[2];
            PuntoArcoDemo(-0.85 + 1.7 * i / 6.0, q);
            float p[3];
            en_vista(q[0], q[1], 50.0, p);
            axial->EditarArcoYNervios(OP_ARCO_PRESION, 0, 0, p[0], p[1]);
        }
        QVERIFY(w->seccion_definida);
        double diente[2];
        PuntoArcoDemo(ParametroDienteDemo(10), diente);
        float punto[3];
        en_vista(diente[0], diente[1], 80.0, punto);
        QVERIFY(UbicarSeccionEnPunto(*w, *w, punto[0], punto[1]));

        // Bands 10 mm either side of the section point: across the crowns (series slices
        // 74-86) and across the roots in the bone (slices 53-60).
        GLWidget* t = w->glWidgetTangencial;
        t->update();
        const QImage img = t->grabFramebuffer();
        GuardarCaptura(img, QStringLiteral("tangencial/fantoma_demo"));
        auto banda = [&](double z0, double z1) {
            float a[3], b[3];
            en_vista(diente[0], diente[1], z0, a);
            en_vista(diente[0], diente[1], z1, b);
            const QPointF p0 = PixelDeVista(t, -10.0f * w->escala_mm, a[2]);
            const QPointF p1 = PixelDeVista(t, 10.0f * w->escala_mm, b[2]);
            return QRectF(p0, p1).normalized().toAlignedRect();
        };
        double media_coronas, desvio_coronas, media_raices, desvio_raices;
        Dispersion(img, banda(74.0, 86.0), &media_coronas, &desvio_coronas);
        Dispersion(img, banda(53.0, 60.0), &media_raices, &desvio_raices);
        const QString medida = QStringLiteral("crowns: mean %1, std dev %2; roots: mean %3, std dev %4")
                                   .arg(media_coronas, 0, 'f', 1).arg(desvio_coronas, 0, 'f', 1)
                                   .arg(media_raices, 0, 'f', 1).arg(desvio_raices, 0, 'f', 1);
        qInfo("demo phantom, tangential view: %s", qPrintable(medida));
        QVERIFY2(desvio_coronas > 30.0 && desvio_coronas > 0.6 * desvio_raices, qPrintable(medida));
    }
};

DV_QTEST_MAIN_GL(TestTangencialGL)
#include "test_tangencial_gl.moc"
