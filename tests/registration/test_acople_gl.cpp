// The coupling registration run on the main view of a loose project: the bead phantom through
// the radiopaque-mark mode, read back from "trt_1.txt", and the refusals.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

#include "escena_vistas.h"
#include "fantoma_acople.h"
#include "projects/formatos_marcas.h"
#include "projects/texto_formato.h"
#include "registration/acople.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

void PonerMarcas(MarcasAcople* m, const int v[][3], int n)
{
    m->ctd_marcas = n;
    for (int k = 0; k < n; ++k)
        for (int e = 0; e < 3; ++e)
            m->voxeles[k][e] = v[k][e];
}

// Saves a grab of every progress dialog on screen, once per dialog label.
class Capturador : public QObject
{
public:
    QStringList guardadas;
    Capturador()
    {
        temporizador_.setInterval(5);
        QObject::connect(&temporizador_, &QTimer::timeout, this, [this] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QProgressDialog*>(t);
                if (!d || !d->isVisible() || d->value() < 10 || vistas_.contains(d->labelText()))
                    continue;
                vistas_ << d->labelText();
                const QString ruta = RutaCaptura(QStringLiteral("acople_progreso_%1.png")).arg(vistas_.size());
                if (d->grab().save(ruta))
                    guardadas << ruta;
            }
        });
        temporizador_.start();
    }

private:
    QTimer temporizador_;
    QStringList vistas_;
};

} // namespace

class TestAcopleGL : public QObject
{
    Q_OBJECT

    // One workspace for the refusals, made at first use.
    std::unique_ptr<EscenaVistas> comun;

private slots:
    void marcasRadiopacasEnElFantoma();
    void rechazos_data();
    void rechazos();
    void cleanupTestCase() { comun.reset(); }
};

void TestAcopleGL::marcasRadiopacasEnElFantoma()
{
    static fantoma::Par par;
    VolumenPrueba v;
    v.filas = fantoma::kFilasT;
    v.columnas = fantoma::kColumnasT;
    v.rodajas = fantoma::kRodajasT;
    v.generador = [](uint8_t* voxeles) { std::memcpy(voxeles, par.paciente.data(), par.paciente.size()); };
    EscenaVistas e(v);
    QVERIFY(e.cargado);
    QVERIFY(e.Mostrar());
    Window* w = e.w;
    QVERIFY(par.Escribir(QFile::encodeName(e.proyecto.carpeta)));
    PonerMarcas(&w->marcas_paciente, par.marcas_paciente, 6);
    PonerMarcas(&w->marcas_elemento, par.marcas_protesis, 6);
    w->rotacion_volumen[0] = 0.5f;
    RespondedorMensajes mensajes;
    mensajes.responder(1);
    GLWidget* principal = w->glWidgetPrincipal;
    int resultado = 0;
    {
        Capturador capturas;
        QElapsedTimer reloj;
        reloj.start();
        resultado = principal->AcoplarProtesisMarcasAjustadas();
        qInfo("whole run on the main view, the report answered at once: %lld ms", reloj.elapsed());
        qInfo() << "progress grabs:" << capturas.guardadas;
    }
    QCOMPARE(resultado, 1);
    QCOMPARE(mensajes.mostrados, 1);
    QCOMPARE(mensajes.titulos.value(0), w->textos[227]);
    QVERIFY(mensajes.textos.value(0).startsWith("Se encontraron 6 marcas originales y"));
    QVERIFY(!w->ocupado);
    QVERIFY(principal->dibujo_habilitado);
    QVERIFY(principal->ver_protesis && principal->protesis_cargada);

    // The files hold what the view holds, the volume rotation on line 2 of both.
    const QByteArray trt = e.Leer("trt.txt"), trt_1 = e.Leer("trt_1.txt");
    QCOMPARE(trt, EscribirTransformacion(principal->transformacion_acople, w->rotacion_volumen));
    QCOMPARE(trt_1, EscribirTransformacion(principal->transformacion_acople_1, w->rotacion_volumen));
    QVERIFY(trt_1.endsWith("\n0.500000 0.000000 0.000000\n"));

    // Read back from "trt_1.txt": the centroids of the refined marks and the angles carry every
    // bead into place.
    TransformacionAcople t;
    float rotacion[3];
    QByteArray aviso;
    QVERIFY(LeerTransformacion(trt_1, "trt_1.txt", &t, rotacion, &aviso));
    const fantoma::Residuos r = fantoma::Evaluar(t, par.centros_protesis, fantoma::kOrdenProtesis);
    qInfo("from trt_1.txt: rotation off by %.3f deg, bead error mean %.3f, max %.3f voxels", r.angulo, r.medio,
          r.maximo);
    QVERIFY(r.angulo < 1.0);
    QVERIFY(r.maximo <= 0.5);

    // The box points: each point through its own volume's counts.
    float esperado[3];
    const double voxel_a[3] = {t.punto_a[0], t.punto_a[1], t.punto_a[2]};
    PuntoAcopleEnCaja(principal->caja_volumen, principal->centro_escena, voxel_a, fantoma::kColumnasT,
                      fantoma::kFilasT, fantoma::kRodajasT, esperado);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(principal->transformacion_acople.punto_a[k], esperado[k]);
}

// The small fixture volume is 40 columns x 32 rows x 24 slices.
void TestAcopleGL::rechazos_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("titulo");
    QTest::addColumn<int>("texto");
    QTest::addColumn<QStringList>("argumentos"); // of a damaged file's text, matched whole
    const QStringList no;
    QTest::newRow("marca fuera del volumen") << 0 << 227 << 225 << no;
    QTest::newRow("pareja repetida") << 1 << 227 << 225 << no;
    QTest::newRow("sin protesis.dim") << 2 << 53 << 223 << no;
    QTest::newRow("sisodo.sf corto") << 3 << 53 << 504 << QStringList{"sisodo.sf", "100", "30720"};
    QTest::newRow("trt.txt no grabable") << 4 << 53 << -1 << no;
    QTest::newRow("protesis.dim imposible") << 5 << 53 << 503 << QStringList{"protesis.dim", "0", "40", "24"};
}

void TestAcopleGL::rechazos()
{
    QFETCH(int, caso);
    QFETCH(int, titulo);
    QFETCH(int, texto);
    QFETCH(QStringList, argumentos);
    if (!comun)
        comun.reset(new EscenaVistas);
    EscenaVistas& e = *comun;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    // The project's files as written at first, whatever the case before damaged.
    QVERIFY(QDir(e.proyecto.carpeta + "trt.txt").removeRecursively());
    e.proyecto = ProyectoVistas(e.entorno, w);
    QVERIFY(e.proyecto.valido);
    // No picture is looked at: the drawing is held until the refusal lets it go.
    principal->dibujo_habilitado = false;
    // A regular tetrahedron pairs every mark with the last; the others are distinct.
    const int tetraedro[4][3] = {{2, 2, 2}, {12, 12, 2}, {12, 2, 12}, {2, 12, 12}};
    const int distintas[4][3] = {{2, 2, 2}, {20, 3, 4}, {5, 25, 6}, {30, 20, 18}};
    int fuera[4][3];
    std::memcpy(fuera, distintas, sizeof fuera);
    fuera[3][0] = 40;
    PonerMarcas(&w->marcas_paciente, caso == 1 ? tetraedro : distintas, 4);
    PonerMarcas(&w->marcas_elemento, caso == 0 ? fuera : caso == 1 ? tetraedro : distintas, 4);
    const TransformacionAcople antes = principal->transformacion_acople;
    if (caso == 2)
        QVERIFY(QFile::remove(e.proyecto.carpeta + "protesis.dim"));
    if (caso == 3)
        e.Escribir("sisodo.sf", QByteArray(100, '\0'));
    if (caso == 4)
        QVERIFY(QDir().mkpath(e.proyecto.carpeta + "trt.txt/ocupado"));
    if (caso == 5)
        e.Escribir("protesis.dim", "0 40 24\n");
    const QByteArray trt_1 = e.Leer("trt_1.txt");
    RespondedorMensajes mensajes;
    mensajes.responder(1, caso == 4 ? 2 : 1);
    const int resultado = caso == 0 ? principal->AcoplarProtesisMarcasAjustadas() : principal->AcoplarProtesisMarcasUsuario();
    QCOMPARE(resultado, 0);
    QCOMPARE(mensajes.titulos.value(mensajes.mostrados - 1), w->textos[titulo]);
    if (!argumentos.isEmpty()) {
        QString esperado = w->textos[texto];
        for (const QString& a : argumentos)
            esperado = esperado.arg(a);
        QCOMPARE(mensajes.textos.value(0), esperado);
    } else if (texto >= 0) {
        QVERIFY2(mensajes.textos.value(0).contains(w->textos[texto].left(20)), qPrintable(mensajes.textos.value(0)));
    }
    QVERIFY(!w->ocupado);
    QVERIFY(principal->dibujo_habilitado);
    if (caso == 4) {
        // The report came first, then the file that failed, in the interface's language; the
        // failed file zeroes both transforms in memory.
        QCOMPARE(mensajes.titulos.value(0), w->textos[227]);
        QCOMPARE(mensajes.textos.value(1).simplified(), ConRuta(w->textos[44], QStringLiteral("trt.txt")).simplified());
        const float cero[9] = {};
        QVERIFY(std::memcmp(&principal->transformacion_acople, cero, sizeof cero) == 0);
        QVERIFY(std::memcmp(&principal->transformacion_acople_1, cero, sizeof cero) == 0);
    } else {
        QCOMPARE(mensajes.mostrados, 1);
        QVERIFY(std::memcmp(&principal->transformacion_acople, &antes, sizeof antes) == 0);
        QVERIFY(!principal->ver_protesis);
    }
    QCOMPARE(e.Leer("trt_1.txt"), trt_1);
}

DV_QTEST_MAIN_GL(TestAcopleGL)
#include "test_acople_gl.moc"
