// Every view draws at one scale for both screen axes: a ball in the volume shows as a round
// disc in each view kind at the main window's own view sizes, and a click on the disc's centre
// maps, through the handlers' own mapping, to the ball's centre.
#include <QtTest>
#include <cmath>
#include <memory>

#include "escena_vistas.h"
#include "sumidero_prueba.h"
#include "shell/window.h"
#include "tools/seleccion.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/trazo.h"

namespace {

// A cubic volume of isotropic voxels with a bright ball off the centre; the synthetic project's
// arch and section run through the box given here, so they cut the ball near its centre.
constexpr int LADO = 48;
constexpr float RADIO = 8.0f;             // voxels
const float CENTRO[3] = {29.5f, 19.5f, 25.5f}; // column, row, slice

VolumenPrueba Bola()
{
    VolumenPrueba v;
    v.filas = v.columnas = v.rodajas = LADO;
    // The section crosses the arch 0.1 view units (2.4 voxels) left of the box's centre column.
    const int caja[6] = {25, 40, 12, 28, 18, 34};
    std::copy(caja, caja + 6, v.caja);
    v.generador = [](uint8_t* d) {
        for (int z = 0; z < LADO; ++z)
            for (int y = 0; y < LADO; ++y)
                for (int x = 0; x < LADO; ++x) {
                    const float dx = x - CENTRO[0], dy = y - CENTRO[1], dz = z - CENTRO[2];
                    d[(z * LADO + y) * LADO + x] = dx * dx + dy * dy + dz * dz <= RADIO * RADIO ? 250 : 20;
                }
    };
    return v;
}

// The ball's centre in view units.
QVector3D CentroVista()
{
    float p[3];
    PuntoVista(Bola(), CENTRO, p);
    return QVector3D(p[0], p[1], p[2]);
}

// One voxel in view units.
constexpr float VOXEL = 2.0f / LADO;

SumideroNulo sin_trazos;

// The ball white on black, and no overlays over it.
void SoloVolumen(GLWidget* v)
{
    v->sumidero = &sin_trazos;
    v->pos_ventana_paciente = 200;
    v->ancho_ventana_paciente = 50;
}

struct Disco
{
    int cuenta = 0;
    QRect caja;
    QPointF centro;
};

Disco Brillantes(const QImage& imagen)
{
    Disco d;
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 128) {
                ++d.cuenta;
                sx += x;
                sy += y;
                d.caja |= QRect(x, y, 1, 1);
            }
    if (d.cuenta)
        d.centro = QPointF(sx / d.cuenta + 0.5, sy / d.cuenta + 0.5);
    return d;
}

GLWidget* Vista(Window* w, int tipo)
{
    switch (tipo) {
    case VISTA_PRINCIPAL: return w->glWidgetPrincipal;
    case VISTA_PANORAMICA: return w->glWidgetPanoramica;
    case VISTA_AXIAL: return w->glWidgetAxial;
    case VISTA_TANGENCIAL: return w->glWidgetTangencial;
    case VISTA_SECCION: return w->glWidgetSeccion;
    case VISTA_ACOPLE_PACIENTE: return w->glWidgetPaciente;
    default: return nullptr;
    }
}

// An area-of-interest view of kind `tipo` at the size the framing window gives it.
GLWidget* VistaArea(Window* w, int tipo)
{
    GLWidget* v = new GLWidget(tipo, w);
    v->setGeometry(0, 0, w->tamano_vista[1][0], w->tamano_vista[1][1]);
    GLWidget** destino = tipo == VISTA_AREA_XY ? &w->glWidgetAreaXY
                         : tipo == VISTA_AREA_YZ ? &w->glWidgetAreaYZ
                                                 : &w->glWidgetAreaXZ;
    *destino = v;
    v->show();
    return v;
}

// Rows of the five planning views, by kind.
void FilasVistasPlanificacion()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("principal") << int(VISTA_PRINCIPAL);
    QTest::newRow("panoramica") << int(VISTA_PANORAMICA);
    QTest::newRow("axial") << int(VISTA_AXIAL);
    QTest::newRow("tangencial") << int(VISTA_TANGENCIAL);
    QTest::newRow("seccion") << int(VISTA_SECCION);
}

} // namespace

class TestAspectoVistasGL : public QObject
{
    Q_OBJECT

private slots:
    void bolaRedonda_data()
    {
        FilasVistasPlanificacion();
        QTest::newRow("acople paciente") << int(VISTA_ACOPLE_PACIENTE);
        QTest::newRow("area XY") << int(VISTA_AREA_XY);
        QTest::newRow("area YZ") << int(VISTA_AREA_YZ);
        QTest::newRow("area XZ") << int(VISTA_AREA_XZ);
    }

    // The disc is as wide as it is high (within 2 %), whole in the view, and in a view wider
    // than high (or higher than wide) all the same.
    void bolaRedonda()
    {
        QFETCH(int, tipo);
        // The area-of-interest views frame the volume before the project is loaded into the
        // views; the others show the loaded project in the main window.
        const bool area = tipo >= VISTA_AREA_XY && tipo <= VISTA_AREA_XZ;
        std::unique_ptr<EspacioProyecto> sin_cargar;
        std::unique_ptr<EscenaVistas> escena;
        if (area)
            sin_cargar = std::make_unique<EspacioProyecto>(Bola());
        else
            escena = std::make_unique<EscenaVistas>(Bola());
        Window* w = area ? sin_cargar->w : escena->w;
        GLWidget* v = nullptr;
        if (area) {
            QVERIFY(sin_cargar->proyecto.valido);
            GLWidget* xy = VistaArea(w, VISTA_AREA_XY);
            QVERIFY(xy->InicializarVista());
            v = tipo == VISTA_AREA_XY ? xy : VistaArea(w, tipo);
            if (v != xy)
                QVERIFY(v->InicializarVista());
        } else {
            QVERIFY(escena->cargado);
            QVERIFY(escena->Mostrar());
            v = Vista(w, tipo);
            if (tipo == VISTA_ACOPLE_PACIENTE) {
                v->show();
                QVERIFY(QTest::qWaitForWindowExposed(v));
            }
            QVERIFY(v && v->isVisible());
        }
        SoloVolumen(v);
        float ancho = 0.0f, alto = 0.0f;
        v->TamanoVista(&ancho, &alto);
        const QImage img = v->grabFramebuffer();
        QCOMPARE(img.size(), QSize(int(ancho), int(alto)));
        QVERIFY2(std::abs(ancho - alto) > 0.1f * std::min(ancho, alto), "the view is not square");

        const Disco d = Brillantes(img);
        QVERIFY2(d.cuenta > 400, qPrintable(QString::number(d.cuenta)));
        QVERIFY2(d.caja.left() > 0 && d.caja.top() > 0 && d.caja.right() < img.width() - 1 &&
                     d.caja.bottom() < img.height() - 1,
                 "the disc lies whole in the view");
        const double a = d.caja.width(), h = d.caja.height();
        QVERIFY2(std::abs(a - h) <= 0.02 * std::max(a, h),
                 qPrintable(QStringLiteral("disc %1 x %2 px in a %3 x %4 view").arg(a).arg(h).arg(ancho).arg(alto)));
    }

    void clicEnElCentro_data() { FilasVistasPlanificacion(); }

    // The pixel at the disc's centre, mapped as the mouse handlers map it, lands on the ball's
    // centre (within a voxel and a half) in the plane the view shows; in the main view the
    // picking ray passes through it.
    void clicEnElCentro()
    {
        QFETCH(int, tipo);
        EscenaVistas e(Bola());
        QVERIFY(e.cargado);
        QVERIFY(e.Mostrar());
        GLWidget* v = Vista(e.w, tipo);
        SoloVolumen(v);
        const Disco d = Brillantes(v->grabFramebuffer());
        QVERIFY(d.cuenta > 400);
        const PosicionRaton pos = PosicionEnVista(v, d.centro.toPoint());
        const QVector3D c = CentroVista();
        const float tolerancia = 1.5f * VOXEL;
        QVector3D punto;
        switch (tipo) {
        case VISTA_PRINCIPAL: {
            RayoPicking r;
            QVERIFY(CalcularRayo(v->matriz, pos.X, pos.Y, &r));
            const QVector3D a(r.cerca[0], r.cerca[1], r.cerca[2]), b(r.lejos[0], r.lejos[1], r.lejos[2]);
            const QVector3D escena(v->centro_escena[0], v->centro_escena[1], v->centro_escena[2]);
            const float dist = (c - escena).distanceToLine(a, (b - a).normalized());
            QVERIFY2(dist < tolerancia, qPrintable(QString::number(dist / VOXEL) + " voxels off"));
            return;
        }
        case VISTA_PANORAMICA: {
            float x = 0.0f, y = 0.0f;
            QVERIFY(v->PuntoCurvaDesdePanoramica(pos.x, &x, &y) >= 0);
            punto = QVector3D(x, c.y(), pos.y);
            break;
        }
        case VISTA_AXIAL:
            punto = QVector3D(pos.x, pos.y, c.z());
            break;
        case VISTA_TANGENCIAL: {
            float x, y, z;
            v->PuntoNormalSeccionAVolumen(pos.x, pos.y, &x, &y, &z);
            punto = QVector3D(x, c.y(), z);
            break;
        }
        case VISTA_SECCION: {
            // As a press in the view takes it: the abscissa mirrored with the arch's slope.
            float m = 0.0f, mn = 0.0f, x, y, z;
            v->ObtenerPendienteTramo(e.w->segmento_seccion[0], &m, &mn);
            v->PuntoSeccionAVolumen(CoordenadaSeccion(pos.x, m), pos.y, &x, &y, &z);
            punto = QVector3D(c.x(), y, z);
            break;
        }
        default:
            QFAIL("no such view");
        }
        QVERIFY2((punto - c).length() < tolerancia,
                 qPrintable(QStringLiteral("picked (%1, %2, %3), ball at (%4, %5, %6)")
                                .arg(punto.x()).arg(punto.y()).arg(punto.z())
                                .arg(c.x()).arg(c.y()).arg(c.z())));
    }
};

DV_QTEST_MAIN_GL(TestAspectoVistasGL)
#include "test_aspecto_vistas_gl.moc"
