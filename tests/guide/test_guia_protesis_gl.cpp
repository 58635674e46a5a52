// The guide of coupling mode 1 built on the main view of a loose project: the prosthesis pair,
// "trt.txt" and "trt_1.txt" written by the test, one implant whose channel is carved. The
// build, its progress dialog and drawing; every failure ending with no guide and the workspace
// free again; no room for the code volume saving and closing the project, then exiting with 1.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "escena_vistas.h"
#include "guia_prueba.h"
#include "mundo_voxel_prueba.h"
#include "protesis_modo1_prueba.h"
#include "guide/chequeo_malla.h"
#include "guide/guia_limites.h"
#include "projects/formatos_marcas.h"
#include "shell/fin_programa.h"
#include "shell/idioma.h"
#include "views/conversiones_vista.h"

namespace {

// World point of a fractional prosthesis voxel (column, row, slice).
void MundoDeVoxel(const MarcoVoxelMundo& m, const double v[3], float out[3])
{
    const std::array<double, 3> w = MundoDeVoxel(m, v, kLado, kLado, kLado);
    for (int k = 0; k < 3; ++k)
        out[k] = float(w[std::size_t(k)]);
}

// The mode-1 project with one lower-jaw implant below the slab pointing into it; the view's
// own coupling differs from "trt.txt", which the build reads. With `pin_fuera`, a pin above the
// slab, along the columns, instead: its seat does not reach the slab.
void PrepararModo1ConImplante(EscenaVistas& e, Protesis p, const float semilla[3], bool pin_fuera = false)
{
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    const TransformacionAcople vista = PrepararModo1(e, p, semilla);
    principal->transformacion_acople.angulos[2] = 30.0f;
    principal->transformacion_acople.punto_a[0] = 0.5f;

    MarcoVoxelMundo marco = principal->MarcoMundo();
    marco.transformacion_acople = vista;
    std::fill(marco.rotacion_volumen, marco.rotacion_volumen + 3, 0.0f);
    RegistroImplante& imp = w->implantes[0];
    imp = RegistroImplante();
    // The world point and unit axis of a voxel point and the voxel one step along the axis.
    auto colocar = [&](const double centro[3], const double punta[3], float* posicion, float* eje) {
        float a[3], b[3];
        MundoDeVoxel(marco, centro, a);
        MundoDeVoxel(marco, punta, b);
        const float l = std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        for (int k = 0; k < 3; ++k) {
            posicion[k] = a[k];
            eje[k] = (b[k] - a[k]) / l;
        }
    };
    const double centro[3] = {19.5, 19.5, 2.0}, arriba[3] = {19.5, 19.5, 3.0};
    colocar(centro, arriba, imp.posicion, imp.eje);
    imp.longitud = 6.0f;
    imp.maxilar = 'I';
    imp.buje = 1;
    w->ctd_implantes = 1;
    w->ctd_clips = 0;
    if (pin_fuera) {
        RegistroClip& clip = w->clips[0];
        clip = RegistroClip();
        const double sobre[3] = {19.5, 19.5, 34.0}, al_lado[3] = {20.5, 19.5, 34.0};
        colocar(sobre, al_lado, clip.posicion, clip.eje);
        clip.maxilar = 'I';
        w->ctd_implantes = 0;
        w->ctd_clips = 1;
    }
}

// Watches the screen for the build's progress dialog; grabs it once into `captura` when given.
class SondaProgreso : public QObject
{
public:
    // `durante` is called each time the dialog is seen.
    SondaProgreso(const QString& etiqueta, const QString& captura = QString(),
                  std::function<void()> durante = {})
    {
        temporizador_.setInterval(2);
        QObject::connect(&temporizador_, &QTimer::timeout, this, [this, etiqueta, captura, durante] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QProgressDialog*>(t);
                if (!d || !d->isVisible() || d->labelText() != etiqueta)
                    continue;
                vista = true;
                if (durante)
                    durante();
                maximo = std::max(maximo, d->value());
                if (!captura.isEmpty() && !capturada && d->value() >= 10)
                    capturada = d->grab().save(captura);
            }
        });
        temporizador_.start();
    }
    bool vista = false;
    bool capturada = false;
    int maximo = -1;

private:
    QTimer temporizador_;
};

// No progress dialog on screen or under the view.
bool SinDialogo(GLWidget* v)
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(t) && t->isVisible())
            return false;
    return v->findChildren<QProgressDialog*>().isEmpty();
}

// The workspace free again after a run.
void VerificarLibre(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(!w->ocupado);
    QVERIFY(principal->dibujo_habilitado);
    QVERIFY(!w->img_p);
    QVERIFY(!principal->e);
    QVERIFY(SinDialogo(principal));
}

void VerificarSinGuia(Window* w)
{
    QVERIFY(!w->guia_creada);
    QVERIFY(w->superficie_guia.Vacia());
    QCOMPARE(w->ctd_triangulos, 0);
}

// A guide that looks built, so that a failure has something to clear.
void SimularGuiaPrevia(Window* w)
{
    w->guia_creada = true;
    SuperficieGuia s;
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    s.triangulos = {{0, 1, 2}};
    w->ColocarSuperficieGuia(s);
}

const float kSemillaBloque[3] = {10.0f, 10.0f, 8.0f};

bool (*const reservar_original)(std::vector<uint8_t>&, std::size_t) = reservar_volumen_guia;
int reservas = 0;   // the run's allocations so far

enum Caso {
    NO_MOSTRADA, SIN_DIM, DIM_MALO, SIN_SF, SF_CORTO, TRT_ILEGIBLE, BAJO_UMBRAL, PIN_FUERA, CANALES_SIN_MEMORIA,
    RECORRIDO_SIN_MEMORIA, AGUJEROS_CRUZADOS
};

} // namespace

class TestGuiaProtesisGL : public QObject
{
    Q_OBJECT

private slots:
    void construye_data();
    void construye();
    void fallos_data();
    void fallos();
    void sinMemoriaGrabaYSale();
};

void TestGuiaProtesisGL::construye_data()
{
    QTest::addColumn<char>("idioma");
    QTest::newRow("Spanish") << 'E';
    QTest::newRow("English") << 'I';
}

void TestGuiaProtesisGL::construye()
{
    QFETCH(char, idioma);
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    if (idioma == 'I') {
        w->idioma = 'I';
        QVERIFY(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS) > 235);
    }
    PrepararModo1ConImplante(e, Protesis::Bloque, kSemillaBloque);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(e.Mostrar());

    RespondedorMensajes mensajes;
    mensajes.responder(1, 3);
    QTemporaryDir temporal;
    const QString captura = (qEnvironmentVariableIsSet("DV_CAPTURAS") ? qEnvironmentVariable("DV_CAPTURAS") : temporal.path()) +
                            QStringLiteral("/guia_protesis_progreso_%1.png").arg(idioma);
    QFile::remove(captura);
    {
        // Busy and not drawing for the whole run.
        bool libre_durante = false;
        SondaProgreso sonda(w->textos[235], captura, [&] {
            libre_durante = libre_durante || !w->ocupado || principal->dibujo_habilitado;
        });
        principal->CrearGuiaDesdeProtesis();
        QVERIFY(!libre_durante);
        QVERIFY(sonda.vista);
        QVERIFY(sonda.capturada);
        qInfo() << "progress dialog grabbed:" << captura << "highest value seen" << sonda.maximo;
    }
    QVERIFY2(mensajes.mostrados == 0, qPrintable(mensajes.titulos.join(" / ") + " : " + mensajes.textos.join(" / ")));

    QVERIFY(w->guia_creada);
    QVERIFY(w->ctd_triangulos > 100);
    QCOMPARE(w->ctd_triangulos, w->superficie_guia.CtdTriangulos());
    QVERIFY(principal->protesis_cargada);
    VerificarLibre(w);
    QCOMPARE(w->ctd_rodajas_p, kLado);
    QCOMPARE(w->ctd_filas_p, kLado);
    QCOMPARE(w->ctd_columnas_p, kLado);
    // The coupling the channel was placed with is the one of "trt.txt".
    QCOMPARE(principal->transformacion_acople.angulos[2], 0.0f);
    QCOMPARE(principal->transformacion_acople.punto_a[0], 0.1f);
    // The implant's channel was carved, and its cylinders reached the surface.
    QVERIFY(!principal->voxeles_borde.canales.empty());

    // The surface passes the strict check; its figures went to the log.
    const ChequeoMalla ch = ChequearMalla(w->superficie_guia);
    QVERIFY2(ch.Cerrada() && ch.no_variedad == 0 && ch.degenerados == 0, ch.Texto().c_str());
    QVERIFY(ch.volumen > 0);
    QCOMPARE(ch.euler, 0);   // the channel goes through the slab
    QCOMPARE(ch.cascaras_fuera, 1);
    QVERIFY(e.entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("Malla: %1 triangulos").arg(w->ctd_triangulos)));

    // The save's STL passes the same check: every facet shares its edges, outward, closed.
    QVERIFY(w->GrabarProyecto());
    {
        QFile f(e.proyecto.carpeta + QStringLiteral("guia_quirurgica.stl"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ChequeoMalla stl = ChequearMalla(SuperficieDeSTL(f.readAll(), w->superficie_guia.CtdTriangulos()));
        QVERIFY2(stl.Cerrada() && stl.no_variedad == 0 && stl.volumen > 0, stl.Texto().c_str());
        QCOMPARE(stl.cascaras_fuera, 1);
        QVERIFY(std::fabs(stl.volumen / (ch.volumen * std::pow(w->tamano_voxel_mm, 3)) - 1) < 1e-3);
    }

    // The main view draws it (the volumes off, so that nothing covers it).
    principal->transparencia_paciente = 9;
    principal->ver_protesis = false;
    w->ver_guia = false;
    principal->update();
    const QImage sin_guia = principal->grabFramebuffer();
    w->ver_guia = true;
    principal->ArmarMallaSuperficie(true);
    principal->update();
    const QImage con_guia = principal->grabFramebuffer();
    if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
        con_guia.save(qEnvironmentVariable("DV_CAPTURAS") + QStringLiteral("/guia_protesis_vista_%1.png").arg(idioma));
    QCOMPARE(sin_guia.size(), con_guia.size());
    VerificarGuiaDibujada(w, principal, sin_guia, con_guia);
}

void TestGuiaProtesisGL::fallos_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("titulo");
    QTest::addColumn<int>("texto");       // -1: the text names `archivo`
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QStringList>("argumentos"); // of the text
    const QStringList no;
    const QString voxeles = QString::number(kLado * kLado * kLado);
    QTest::newRow("prosthesis not shown") << int(NO_MOSTRADA) << 233 << 234 << QString() << no;
    QTest::newRow("no protesis.dim") << int(SIN_DIM) << 233 << 232 << QString() << no;
    // A damaged pair is named with why.
    QTest::newRow("bad protesis.dim") << int(DIM_MALO) << 233 << 502 << QString() << QStringList{"protesis.dim"};
    QTest::newRow("no protesis.sf") << int(SIN_SF) << 233 << 231 << QString() << no;
    QTest::newRow("short protesis.sf") << int(SF_CORTO) << 233 << 504 << QString()
                                       << QStringList{"protesis.sf", QString::number(kLado * kLado * kLado - 1), voxeles};
    QTest::newRow("unreadable trt.txt") << int(TRT_ILEGIBLE) << 233 << -1 << QStringLiteral("trt.txt") << no;
    QTest::newRow("prosthesis below the threshold") << int(BAJO_UMBRAL) << 214 << 217 << QString() << no;
    // This mode has no boundary: the advice is to move the pin.
    QTest::newRow("a pin's seat off the prosthesis") << int(PIN_FUERA) << 233 << 635 << QString()
                                                     << QStringList{"<pin 1>"};
    QTest::newRow("no room for the channels' carving") << int(CANALES_SIN_MEMORIA) << 233 << 215 << QString() << no;
    // The seat walk's work throws for lack of memory: the same message, not a refused planning.
    QTest::newRow("the seat walk runs out of memory") << int(RECORRIDO_SIN_MEMORIA) << 233 << 215 << QString() << no;
    // A second implant 3.66 mm beside the first: their 6.14 mm sleeves' holes cut 2.48 mm into
    // each other.
    QTest::newRow("two sleeves' holes cut into each other")
        << int(AGUJEROS_CRUZADOS) << 233 << 657 << QString() << QStringList{"<cruce>"};
}

void TestGuiaProtesisGL::fallos()
{
    QFETCH(int, caso);
    QFETCH(int, titulo);
    QFETCH(int, texto);
    QFETCH(QString, archivo);
    QFETCH(QStringList, argumentos);
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    PrepararModo1ConImplante(e, caso == BAJO_UMBRAL ? Protesis::BajoUmbral : Protesis::Bloque, kSemillaBloque,
                             caso == PIN_FUERA);
    if (QTest::currentTestFailed())
        return;
    // Without the implant: its seat would stand as a guide of its own.
    if (caso == BAJO_UMBRAL)
        w->ctd_implantes = 0;
    const QString carpeta = e.proyecto.carpeta;
    switch (caso) {
    case NO_MOSTRADA: principal->ver_protesis = false; break;
    case SIN_DIM: QVERIFY(QFile::remove(carpeta + "protesis.dim")); break;
    case DIM_MALO: e.Escribir(QStringLiteral("protesis.dim"), "40 x 40\n"); break;
    case SIN_SF: QVERIFY(QFile::remove(carpeta + "protesis.sf")); break;
    case SF_CORTO: {
        QFile f(carpeta + "protesis.sf");
        QVERIFY(f.resize(kLado * kLado * kLado - 1));
        break;
    }
    case TRT_ILEGIBLE: e.Escribir(QStringLiteral("trt.txt"), "0.1 0.2 x\n"); break;
    case AGUJEROS_CRUZADOS: {
        // The world is 2 / 39 units a voxel, 0.3 mm voxels: 3.66 mm along the columns.
        w->implantes[1] = w->implantes[0];
        w->implantes[1].posicion[0] += 3.66f * w->escala_mm;
        w->ctd_implantes = 2;
        break;
    }
    default: break;
    }
    SimularGuiaPrevia(w);

    if (caso == CANALES_SIN_MEMORIA)
        reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) { return false; };
    if (caso == RECORRIDO_SIN_MEMORIA)
        reservar_volumen_guia = [](std::vector<uint8_t>&, std::size_t) -> bool { throw std::bad_alloc(); };
    RespondedorMensajes mensajes;
    mensajes.responder(1);
    principal->CrearGuiaDesdeProtesis();
    reservar_volumen_guia = reservar_original;
    QCOMPARE(mensajes.mostrados, 1);
    QCOMPARE(mensajes.titulos.value(0), w->textos[titulo]);
    QString esperado = texto >= 0 ? w->textos[texto] : QString();
    for (const QString& a : argumentos)
        esperado = esperado.arg(a == QLatin1String("<pin 1>") ? w->textos[201] + QLatin1Char('1')
                                : a == QLatin1String("<cruce>")
                                    ? QString(w->textos[200] + "1 / " + w->textos[200] + "2 (2.48 mm)")
                                          .replace(QLatin1Char(' '), QChar(QChar::Nbsp))
                                    : a);
    // The dialog's lines, as shown, joined.
    if (esperado.contains(QStringLiteral("\\n")))
        esperado = esperado.replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
    if (texto >= 0)
        QCOMPARE(mensajes.textos.value(0), esperado);
    else
        QVERIFY2(mensajes.textos.value(0).endsWith(QLatin1Char(' ') + archivo), qPrintable(mensajes.textos.value(0)));
    if (caso == CANALES_SIN_MEMORIA || caso == RECORRIDO_SIN_MEMORIA)
        QVERIFY(e.entorno.leerArchivo(QStringLiteral("log_dentivox.txt")).contains(QStringLiteral("sin memoria para tallar los canales")));

    VerificarLibre(w);
    if (caso == NO_MOSTRADA) {
        QVERIFY(!w->guia_creada);
        return;
    }
    VerificarSinGuia(w);
}

void TestGuiaProtesisGL::sinMemoriaGrabaYSale()
{
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    PrepararModo1ConImplante(e, Protesis::Bloque, kSemillaBloque);
    if (QTest::currentTestFailed())
        return;

    // A guide built and saved earlier.
    {
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        principal->CrearGuiaDesdeProtesis();
        QCOMPARE(mensajes.mostrados, 0);
    }
    QVERIFY(w->guia_creada);
    QVERIFY(w->GrabarProyecto());
    const QString carpeta = e.proyecto.carpeta;
    QVERIFY(QFile::exists(carpeta + "sisodo.def"));
    QVERIFY(QFile::remove(carpeta + "BH.txt"));

    QList<int> estados;
    FijarGanchoFinPrograma([&estados](int estado) { estados << estado; });
    // The carving has its room; the surface, after it, has none.
    reservas = 0;
    reservar_volumen_guia = [](std::vector<uint8_t>& v, std::size_t n) { return ++reservas == 1 && reservar_original(v, n); };
    RespondedorMensajes mensajes;
    mensajes.responder(1, 2);
    principal->CrearGuiaDesdeProtesis();
    reservar_volumen_guia = reservar_original;
    QCOMPARE(reservas, 2);
    FijarGanchoFinPrograma({});

    QCOMPARE(mensajes.titulos.value(0), w->textos[214]);
    QCOMPARE(mensajes.textos.value(0), w->textos[216]);
    QCOMPARE(mensajes.mostrados, 1);   // the save went through without a message
    QCOMPARE(estados, QList<int>{1});
    // Saved without the failed guide, then closed.
    QVERIFY(QFile::exists(carpeta + "BH.txt"));
    QVERIFY(!QFile::exists(carpeta + "sisodo.def"));
    QCOMPARE(w->estado_aplicacion, 0);
    VerificarLibre(w);
    VerificarSinGuia(w);
}

DV_QTEST_MAIN_GL(TestGuiaProtesisGL)
#include "test_guia_protesis_gl.moc"
