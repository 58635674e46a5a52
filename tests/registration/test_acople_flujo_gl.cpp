// The coupling from the step button to the drawn result on a loose project with the bead
// phantom pair: mode chosen in the dialog, marks on both volumes, the panel's Accept, the
// registration with its report, the transform files written once the report is closed, the
// step flags and the coupled prosthesis in the main view.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>

#include "capturas_prueba.h"
#include "escena_vistas.h"
#include "fantoma_acople.h"
#include "guia_prueba.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "registration/dialogos_acople.h"
#include "shell/mensaje.h"
#include "views/conversiones_vista.h"
#include "views/glwidget.h"

namespace {

void PonerMarcas(MarcasAcople* m, const int v[][3], int n)
{
    *m = MarcasAcople();
    m->ctd_marcas = n;
    for (int k = 0; k < n; ++k)
        for (int e = 0; e < 3; ++e)
            m->voxeles[k][e] = v[k][e];
}

// Runs `accion` on the next message shown (inside its modal loop), then presses its first
// button. Pending checks stop with the object.
class AlMensaje
{
public:
    explicit AlMensaje(std::function<void(Mensaje*)> accion) : accion_(std::move(accion)) { Intentar(); }
    int mostrados = 0;
    QString texto;

private:
    void Intentar()
    {
        AlAparecer(&contexto_, QStringLiteral("a message"), []() -> QWidget* {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<Mensaje*>(t); m && m->isVisible() && m->botones[0])
                    return m;
            return nullptr;
        }, [this](QWidget* v) {
            auto* m = static_cast<Mensaje*>(v);
            ++mostrados;
            for (QLabel* l : m->lineas_texto)
                if (l->isVisible())
                    texto += l->text() + QLatin1Char(' ');
            accion_(m);
            m->botones[0]->click();
        });
    }
    std::function<void(Mensaje*)> accion_;
    QObject contexto_;
};

// The thirteen flags of a "BH.txt" as digits, or its coupling mode.
QByteArray Pasos(const QByteArray& texto, bool modo = false)
{
    ArchivoBH bh;
    QByteArray aviso;
    if (!LeerBH(texto, &bh, &aviso))
        return "(unreadable)";
    if (modo)
        return QByteArray::number(bh.modo_acople);
    QByteArray flags;
    for (bool p : bh.pasos)
        flags += p ? '1' : '0';
    return flags;
}

// The centroid of the pixels within `radio` of c that are brighter than halfway between the
// darkest and the brightest there; false when the patch is flat.
bool CentroBrillante(const QImage& imagen, QPoint c, int radio, QPointF* centro)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    const QRect zona = QRect(c.x() - radio, c.y() - radio, 2 * radio + 1, 2 * radio + 1) & img.rect();
    int minimo = 255, maximo = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x) {
            const int g = qGray(img.pixel(x, y));
            minimo = qMin(minimo, g);
            maximo = qMax(maximo, g);
        }
    if (maximo - minimo < 40)
        return false;
    const int umbral = (minimo + maximo) / 2;
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (qGray(img.pixel(x, y)) > umbral) {
                sx += x;
                sy += y;
                ++n;
            }
    *centro = QPointF(sx / n, sy / n);
    return true;
}

// The centroid of the pixels within `radio` of c that differ between two grabs; false when
// none do.
bool CentroDistinto(const QImage& antes, const QImage& despues, QPoint c, int radio, QPointF* centro)
{
    const QImage a = antes.convertToFormat(QImage::Format_RGB32), b = despues.convertToFormat(QImage::Format_RGB32);
    const QRect zona = QRect(c.x() - radio, c.y() - radio, 2 * radio + 1, 2 * radio + 1) & a.rect();
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return false;
    *centro = QPointF(sx / n, sy / n);
    return true;
}

// A guide surface of one octahedron (2 voxels from centre to tip) around each point, in the
// prosthesis volume's voxels, shown in the main view as a built guide is.
void ColocarOctaedros(Window* w, const double centros[6][3])
{
    SuperficieGuia s;
    for (int k = 0; k < 6; ++k) {
        const int32_t base = int32_t(s.vertices.size());
        for (int e = 0; e < 3; ++e)
            for (int signo : {-1, 1}) {
                std::array<float, 3> v = {float(centros[k][0]), float(centros[k][1]), float(centros[k][2])};
                v[std::size_t(e)] += 2.0f * float(signo);
                s.vertices.push_back(v);
            }
        // Vertices: 0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z.
        const int32_t caras[8][3] = {{1, 3, 5}, {3, 0, 5}, {0, 2, 5}, {2, 1, 5},
                                     {3, 1, 4}, {0, 3, 4}, {2, 0, 4}, {1, 2, 4}};
        for (const auto& c : caras)
            s.triangulos.push_back({base + c[0], base + c[1], base + c[2]});
    }
    w->ctd_columnas_p = fantoma::kColumnasP;
    w->ctd_filas_p = fantoma::kFilasP;
    w->ctd_rodajas_p = fantoma::kRodajasP;
    w->ColocarSuperficieGuia(std::move(s));
    w->guia_creada = true;
    w->ver_guia = true;
    // Built on the plan as it stands.
    w->GuiaAlDia();
    w->glWidgetPrincipal->ArmarMallaSuperficie(true);
}

// Every frame the main view paints while on: whether it draws the complement, and with which
// transform, and whether it draws the guide.
class CuadrosPrincipal : public QObject
{
public:
    explicit CuadrosPrincipal(GLWidget* v) : v_(v) { v->installEventFilter(this); }
    struct Cuadro
    {
        bool complemento;
        TransformacionAcople acople;
        bool guia;
    };
    QVector<Cuadro> cuadros;
    bool activo = true;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (activo && e->type() == QEvent::Paint && v_->dibujo_habilitado)
            cuadros.append({v_->ver_protesis && v_->depende_de->ComplementoAcoplado(), v_->transformacion_acople,
                            v_->depende_de->GuiaVigente() && v_->depende_de->ver_guia});
        return false;
    }

private:
    GLWidget* v_;
};

bool MismoAcople(const TransformacionAcople& a, const TransformacionAcople& b)
{
    return std::equal(a.punto_a, a.punto_a + 3, b.punto_a) && std::equal(a.punto_b, a.punto_b + 3, b.punto_b) &&
           std::equal(a.angulos, a.angulos + 3, b.angulos);
}

} // namespace

class TestAcopleFlujoGL : public QObject
{
    Q_OBJECT

private slots:
    void pasoCompleto_data();
    void pasoCompleto();
};

void TestAcopleFlujoGL::pasoCompleto_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("con_implante");
    QTest::addColumn<QByteArray>("pasos");   // the thirteen flags of "BH.txt" afterwards
    QTest::newRow("radiopacas, implante colocado") << 1 << true << QByteArray("1001111111000");
    QTest::newRow("usuario, sin implantes") << 2 << false << QByteArray("1001111100000");
}

void TestAcopleFlujoGL::pasoCompleto()
{
    QFETCH(int, modo);
    QFETCH(bool, con_implante);
    QFETCH(QByteArray, pasos);
    static fantoma::Par par;
    VolumenPrueba v;
    v.filas = fantoma::kFilasT;
    v.columnas = fantoma::kColumnasT;
    v.rodajas = fantoma::kRodajasT;
    v.generador = [](uint8_t* voxeles) { std::memcpy(voxeles, par.paciente.data(), par.paciente.size()); };
    EscenaVistas e(v);
    QVERIFY(e.cargado);
    QVERIFY(par.Escribir(QFile::encodeName(e.proyecto.carpeta)));
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    w->es_protesis = true;
    QCOMPARE(principal->CargarTexturaComplemento(), 1);
    principal->protesis_cargada = true;
    if (con_implante) {
        w->LeerTablaImplantes();
        const float posicion[3] = {0.0f, 0.0f, 0.0f}, eje[3] = {0.0f, 0.0f, 1.0f};
        e.ColocarImplante(0, 6, posicion, eje);
        QCOMPARE(w->ctd_implantes, 1);
    }
    w->pasos[0] = w->pasos[3] = w->pasos[4] = true;
    w->ActualizarPasos(true);
    QVERIFY(e.Mostrar());
    w->rotacion_volumen[1] = -0.25f;
    // A guide built on an earlier coupling, which the marking and the run replace: it stands on
    // no complement in place until built again.
    principal->transformacion_acople.angulos[2] = 5.0f;
    ColocarOctaedros(w, par.centros_protesis);

    // The load button over the scan in place: keeping it leads to the mode dialog, both
    // answered by clicks.
    RespondedorMensajes pregunta;
    pregunta.responder(2);
    RespondedorModoAcople dialogo;
    dialogo.responder(modo);
    QTest::mouseClick(w->boton_paso3_1, Qt::LeftButton);
    QCOMPARE(pregunta.mostrados, 1);
    QCOMPARE(pregunta.titulos.value(0), w->textos[383].simplified());
    QCOMPARE(dialogo.mostrados, 1);
    QCOMPARE(w->modo_acople, modo);
    QVERIFY(w->marcando_paciente && w->marcando_elemento);
    QVERIFY(w->glWidgetPaciente->isVisible() && w->glWidgetElemento->isVisible());
    QCOMPARE(w->usos_It, 1);
    QCOMPARE(w->usos_Im, 1);
    QCOMPARE((QVector<int>{w->ctd_filas_m, w->ctd_columnas_m, w->ctd_rodajas_m}),
             (QVector<int>{fantoma::kFilasP, fantoma::kColumnasP, fantoma::kRodajasP}));
    QCOMPARE(Pasos(e.Leer("BH.txt")), QByteArray("1001110000000"));

    // The marks at the rounded bead centres, the prosthesis in another order.
    PonerMarcas(&w->marcas_paciente, par.marcas_paciente, 6);
    PonerMarcas(&w->marcas_elemento, par.marcas_protesis, 6);
    w->glWidgetPaciente->grabFramebuffer();
    QCOMPARE(w->panel_izq_ac->etiqueta_marcas_paciente->text(), QStringLiteral("6"));

    // Accept: the files kept while marking go, and the report comes before either new one,
    // over views that draw the coupled prosthesis (the normal views come back for the search
    // with no picture of their own).
    bool trt_durante_reporte = true;
    bool dibujo_durante_reporte = false;
    QImage axial_durante_reporte;
    CuadrosPrincipal cuadros(principal);
    AlMensaje reporte([&](Mensaje*) {
        principal->repaint();
        cuadros.activo = false;
        trt_durante_reporte = QFile::exists(e.proyecto.carpeta + "trt.txt") ||
                              QFile::exists(e.proyecto.carpeta + "trt_1.txt");
        dibujo_durante_reporte = principal->dibujo_habilitado;
        axial_durante_reporte = w->glWidgetAxial->grabFramebuffer();
    });
    QTest::mouseClick(w->panel_izq_ac->boton_aceptar, Qt::LeftButton);
    QCOMPARE(reporte.mostrados, 1);
    QVERIFY2(reporte.texto.simplified().startsWith("Se encontraron 6 marcas originales y"), qPrintable(reporte.texto));
    QVERIFY(!trt_durante_reporte);
    QVERIFY(dibujo_durante_reporte);
    // From the Accept to the report the main view draws the complement where the coupling ends
    // (as the files keep it), or not at all; it is drawn by the time the report shows.
    QVERIFY(!cuadros.cuadros.isEmpty());
    QVERIFY(cuadros.cuadros.last().complemento);
    int ocultos = 0;
    for (int i = 0; i < cuadros.cuadros.size(); ++i) {
        const auto& c = cuadros.cuadros[i];
        ocultos += !c.complemento;
        const float* p = c.acople.punto_a;
        QVERIFY2(!c.complemento || MismoAcople(c.acople, principal->transformacion_acople),
                 qPrintable(QStringLiteral("frame %1 of %2: complement drawn at (%3, %4, %5)")
                                .arg(i).arg(cuadros.cuadros.size()).arg(p[0]).arg(p[1]).arg(p[2])));
        QVERIFY2(!c.guia, qPrintable(QStringLiteral("frame %1 of %2: guide drawn").arg(i).arg(cuadros.cuadros.size())));
    }
    qInfo("mode %d: %d frames before the report, %d without the complement", modo, int(cuadros.cuadros.size()), ocultos);
    QCOMPARE(axial_durante_reporte, w->glWidgetAxial->grabFramebuffer());

    QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
    QCOMPARE(w->usos_It, 0);
    QCOMPARE(w->usos_Im, 0);
    QVERIFY(!w->It && !w->Im);
    QVERIFY(!w->ocupado && !w->acoplando);
    QCOMPARE(e.Leer("marcas_tp.txt").isEmpty(), modo != 1);
    QCOMPARE(e.Leer("trt.txt"), EscribirTransformacion(principal->transformacion_acople, w->rotacion_volumen));
    QCOMPARE(e.Leer("trt_1.txt"), EscribirTransformacion(principal->transformacion_acople_1, w->rotacion_volumen));
    QCOMPARE(Pasos(e.Leer("BH.txt")), pasos);
    QCOMPARE(Pasos(e.Leer("BH.txt"), true), QByteArray::number(modo));
    QByteArray aviso;

    // The fit read back from "trt_1.txt" carries the beads into place.
    TransformacionAcople t;
    float rotacion[3];
    QVERIFY(LeerTransformacion(e.Leer("trt_1.txt"), "trt_1.txt", &t, rotacion, &aviso));
    QCOMPARE(rotacion[1], -0.25f);
    const float* a = t.angulos;
    const double angulo = fantoma::AnguloEntre(fantoma::MatrizAngulos(a[0], a[1], a[2]),
                                               fantoma::MatrizAngulos(fantoma::kAngulos[0], fantoma::kAngulos[1],
                                                                      fantoma::kAngulos[2]));
    qInfo("mode %d: rotation off by %.3f deg", modo, angulo);
    QVERIFY(angulo < 1.0);

    // The main view draws the coupled prosthesis at its own scale where the transform puts it,
    // whatever volume turn the transform files carry: each bead of the drawn complement falls
    // on the patient's bead. A guide surface around the prosthesis beads (its voxels are the
    // complement's) falls on the drawn complement's beads.
    QVERIFY(principal->ver_protesis && principal->protesis_cargada);
    QCOMPARE(w->rotacion_volumen[1], -0.25f);
    for (int i = 0; i < w->ctd_implantes; ++i)
        w->implante_visible[i] = false;
    const int transparencia = principal->transparencia_paciente;
    principal->ver_protesis = false;
    const QImage paciente = principal->grabFramebuffer();
    principal->ver_protesis = true;
    principal->transparencia_paciente = 9;
    const QImage complemento = principal->grabFramebuffer();
    principal->ver_protesis = false;
    const QImage vacia = principal->grabFramebuffer();
    ColocarOctaedros(w, par.centros_protesis);
    const QImage guia = principal->grabFramebuffer();
    principal->transparencia_paciente = transparencia;
    GuardarCaptura(paciente, QStringLiteral("acople_flujo_paciente_%1").arg(modo));
    GuardarCaptura(complemento, QStringLiteral("acople_flujo_complemento_%1").arg(modo));
    GuardarCaptura(guia, QStringLiteral("acople_flujo_guia_%1").arg(modo));
    for (int k = 0; k < 6; ++k) {
        float q[3];
        VoxelACaja(principal->caja_volumen, fantoma::kCuentas[k], fantoma::kColumnasT, fantoma::kFilasT,
                   fantoma::kRodajasT, q);
        const QPoint cerca = PixelDeClip(principal->matriz,
                                         QVector3D(q[0] - principal->centro_escena[0], q[1] - principal->centro_escena[1],
                                                   q[2] - principal->centro_escena[2]),
                                         paciente.size());
        QPointF en_paciente, en_complemento, en_guia;
        QVERIFY2(CentroBrillante(paciente, cerca, 12, &en_paciente), qPrintable(QString::number(k)));
        QVERIFY2(CentroBrillante(complemento, cerca, 12, &en_complemento), qPrintable(QString::number(k)));
        QVERIFY2(CentroDistinto(vacia, guia, cerca, 12, &en_guia), qPrintable(QString::number(k)));
        const double d = QLineF(en_paciente, en_complemento).length();
        const double dg = QLineF(en_complemento, en_guia).length();
        qInfo("mode %d, bead %d: complement %.2f px, guide %.2f px apart", modo, k, d, dg);
        QVERIFY2(d <= 2.0, qPrintable(QStringLiteral("bead %1: patient (%2, %3), complement (%4, %5)")
                                          .arg(k).arg(en_paciente.x()).arg(en_paciente.y())
                                          .arg(en_complemento.x()).arg(en_complemento.y())));
        QVERIFY2(dg <= 2.0, qPrintable(QStringLiteral("bead %1: complement (%2, %3), guide (%4, %5)")
                                           .arg(k).arg(en_complemento.x()).arg(en_complemento.y())
                                           .arg(en_guia.x()).arg(en_guia.y())));
    }
}

DV_QTEST_MAIN_GL(TestAcopleFlujoGL)
#include "test_acople_flujo_gl.moc"
