// Limits mode and the guide-creation driver on a loaded project with real views: the start and
// its refusals, every way out putting the display back, the mode-2 step flags, the keys the
// panel swallows, the panel's geometry and pictures, and the driver in each coupling mode (the
// temporary axial cut of mode 2, a failing and a successful mode-1 build, the closing question
// and its help page).
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "escena_vistas.h"
#include "guide/modo_limites.h"
#include "guide/panel_limites.h"
#include "guide/suavizado.h"
#include "projects/formatos_marcas.h"
#include "projects/formatos_planificacion.h"
#include "shell/idioma.h"
#include "shell/metricas.h"
#include "views/conversiones_vista.h"
#include "capturas_prueba.h"

namespace {

// Records the addresses the desktop would open.
class CapturaUrl : public QObject
{
    Q_OBJECT
public:
    CapturaUrl()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abrir");
    }
    ~CapturaUrl() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

// Records the axial cut of the five planning views each time the panoramic view is shown.
class SondaCorte : public QObject
{
public:
    explicit SondaCorte(Window* w) : w_(w) { w->glWidgetPanoramica->installEventFilter(this); }
    ~SondaCorte() override { w_->glWidgetPanoramica->removeEventFilter(this); }
    QList<QVector<float>> cortes;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent) {
            QVector<float> c;
            for (GLWidget* v : w_->vistas)
                c << v->limites[4];
            cortes << c;
        }
        return false;
    }

private:
    Window* w_;
};

bool CargarIngles(Window* w)
{
    w->idioma = 'I';
    w->carpeta_imagenes = QStringLiteral("images ingles");
    return CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS) > 342;
}

// The display limits mode changes, away from what it sets: transparencies 30 / 70 / 40 (the
// cross-section view's model 20), accessories off, two implants of which the first is hidden.
struct Pantalla {
    int paciente, modelo, nervios, modelo_seccion;
    bool accesorios;
    bool visible[2];
};

const Pantalla kAntes = {30, 70, 40, 20, false, {false, true}};

Pantalla Leer(Window* w)
{
    GLWidget* p = w->glWidgetPrincipal;
    return {p->transparencia_paciente, p->transparencia_modelo, p->transparencia_nervios,
            w->glWidgetSeccion->transparencia_modelo, w->ver_accesorios,
            {w->implante_visible[0], w->implante_visible[1]}};
}

void CompararPantalla(const Pantalla& a, const Pantalla& b)
{
    QCOMPARE(a.paciente, b.paciente);
    QCOMPARE(a.modelo, b.modelo);
    QCOMPARE(a.nervios, b.nervios);
    QCOMPARE(a.modelo_seccion, b.modelo_seccion);
    QCOMPARE(a.accesorios, b.accesorios);
    QCOMPARE(a.visible[0], b.visible[0]);
    QCOMPARE(a.visible[1], b.visible[1]);
}

// A mode-2 project ready for limits mode: the element loaded in the views, planning steps done,
// two implants, the display of kAntes, three boundary marks in "marcas_gq.txt".
void PrepararLimites(EscenaVistas& e)
{
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    w->es_protesis = true;
    QCOMPARE(principal->CargarTexturaComplemento(), 1);
    principal->protesis_cargada = true;
    principal->umbral = 123;
    w->modo_acople = 2;
    for (int i = 0; i <= 8; ++i)
        w->pasos[i] = true;
    w->ActualizarPasos(true);

    w->LeerTablaImplantes();
    principal->CargarSTLBujes();
    principal->CargarSTLPilares();
    const float eje[3] = {0.0f, 0.0f, 1.0f};
    const float a[3] = {-0.2f, 0.0f, 0.0f}, b[3] = {0.2f, 0.0f, 0.0f};
    e.ColocarImplante(0, 6, a, eje);
    e.ColocarImplante(1, 6, b, eje);
    QCOMPARE(w->ctd_implantes, 2);

    principal->transparencia_paciente = kAntes.paciente;
    principal->transparencia_modelo = kAntes.modelo;
    principal->transparencia_nervios = kAntes.nervios;
    w->glWidgetSeccion->transparencia_modelo = kAntes.modelo_seccion;
    w->ver_accesorios = kAntes.accesorios;
    w->implante_visible[0] = kAntes.visible[0];
    w->implante_visible[1] = kAntes.visible[1];

    ArchivoMarcasGuia m;
    m.estado = 1;
    m.ctd = 3;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = 5 + i + k;
            m.posiciones[i][k] = 0.1f * float(i + k);
        }
    e.Escribir(QStringLiteral("marcas_gq.txt"), EscribirMarcasGuia(m));
    QVERIFY(e.Mostrar());
}

ArchivoBH LeerPasos(const EscenaVistas& e)
{
    ArchivoBH bh;
    QByteArray aviso;
    LeerBH(e.Leer(QStringLiteral("BH.txt")), &bh, &aviso);
    return bh;
}

// What limits mode shows once started.
void VerificarIniciado(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(w->modo_limites);
    QVERIFY(w->Im);
    QCOMPARE(w->usos_Im, 1);
    QCOMPARE(w->ctd_marcas_guia, 3);
    QCOMPARE(w->umbral_vistas_acople[0], 123);
    QCOMPARE(principal->transparencia_paciente, 0);
    QCOMPARE(principal->transparencia_modelo, 50);
    QCOMPARE(principal->transparencia_nervios, 0);
    QVERIFY(w->ver_accesorios);
    QVERIFY(w->implante_visible[0] && w->implante_visible[1]);
    // The main view in the main area; the panoramic and axial views out of the way.
    QVERIFY(principal->en_area_principal);
    for (int rol = 1; rol <= 4; ++rol)
        QCOMPARE(w->posicion_vista[rol], rol);
    QVERIFY(!w->glWidgetPanoramica->isVisible());
    QVERIFY(!w->glWidgetAxial->isVisible());
    QVERIFY(w->panel_limites->isVisible());
    QCOMPARE(w->panel_limites->geometry(), QRect(17, 184, 328, 548));
}

// A guide that looks built, so that the driver has something to clear.
void SimularGuiaPrevia(Window* w)
{
    GLWidget* principal = w->glWidgetPrincipal;
    w->guia_creada = true;
    w->ctd_triangulos = 1;
    principal->LiberarTablaSuavizado();
    principal->tabla_suavizado = static_cast<NodoSuavizado*>(std::calloc(1, sizeof(NodoSuavizado)));
    principal->ctd_ptos_suavizado = 1;
}

// --- The mode-1 build: a prosthesis slab with one implant's channel ---

constexpr int kLado = 40;

void EscribirProtesisBloque(const QString& carpeta)
{
    VolumenPrueba v;
    v.filas = v.columnas = v.rodajas = kLado;
    v.generador = [](uint8_t* vox) {
        for (int s = 8; s <= 20; ++s)
            for (int f = 4; f <= 35; ++f)
                for (int c = 4; c <= 35; ++c)
                    vox[(size_t(s) * kLado + f) * kLado + c] = 180;
    };
    QVERIFY(EscribirVolumenPrueba(carpeta + QStringLiteral("protesis"), v));
}

void PrepararModo1(EscenaVistas& e)
{
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    EscribirProtesisBloque(e.proyecto.carpeta);
    const float rotacion[3] = {0, 0, 0};
    TransformacionAcople vista;
    for (int k = 0; k < 3; ++k)
        vista.punto_a[k] = vista.punto_b[k] = 0.1f * (k + 1);
    e.Escribir(QStringLiteral("trt.txt"), EscribirTransformacion(vista, rotacion));
    TransformacionAcople voxeles;
    const float semilla[3] = {10.0f, 10.0f, 8.0f};
    std::copy(semilla, semilla + 3, voxeles.punto_a);
    std::copy(semilla, semilla + 3, voxeles.punto_b);
    e.Escribir(QStringLiteral("trt_1.txt"), EscribirTransformacion(voxeles, rotacion));
    principal->umbral = 120;
    principal->ver_protesis = true;
    w->modo_acople = 1;
    w->ctd_implantes = 0;
    w->escala_mm = (2.0f / (kLado - 1)) / 0.3f;
    for (int i = 0; i <= 8; ++i)
        w->pasos[i] = true;
}

enum Salida { ACEPTAR, BARRA, CIERRE, CREAR };
enum Inicio { SIN_ELEMENTO, ELEMENTO_ILEGIBLE, ELEMENTO_CAMBIADO };
enum Creacion { MODO_0, OCUPADO, MODO_1_FALLA };

} // namespace

class TestLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    void geometriaPanel_data();
    void geometriaPanel();
    void corteTemporal_data();
    void corteTemporal();
    void panel_data();
    void panel();
    void inicioRechazado_data();
    void inicioRechazado();
    void salidas_data();
    void salidas();
    void marcasSinGrabar();
    void pasosModo2_data();
    void pasosModo2();
    void corteModo2_data();
    void corteModo2();
    void creacion_data();
    void creacion();
    void modo1Exitoso_data();
    void modo1Exitoso();
};

void TestLimitesGL::geometriaPanel_data()
{
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QRect>("crear");
    QTest::addColumn<QRect>("aceptar");
    QTest::newRow("1366 x 768") << 1366 << 768 << QRect(17, 184, 328, 548) << QRect(49, 507, 93, 24)
                                << QRect(159, 507, 93, 24);
    // sx 1.40556, sy 1.43575
    QTest::newRow("1920 x 1080") << 1920 << 1080 << QRect(23, 264, 461, 786) << QRect(68, 727, 130, 34)
                                 << QRect(223, 727, 130, 34);
}

void TestLimitesGL::geometriaPanel()
{
    QFETCH(int, ancho);
    QFETCH(int, alto);
    QFETCH(QRect, panel);
    QFETCH(QRect, crear);
    QFETCH(QRect, aceptar);
    const MetricasPantalla m = CalcularMetricas(ancho, alto);
    const GeometriaPanelLimites g = CalcularGeometriaPanelLimites(m.rx(), m.ry());
    QCOMPARE(g.panel, panel);
    QCOMPARE(g.fondo, QRect(QPoint(0, 0), panel.size()));
    QCOMPARE(g.crear, crear);
    QCOMPARE(g.aceptar, aceptar);
}

void TestLimitesGL::corteTemporal_data()
{
    QTest::addColumn<char>("maxilar");
    QTest::addColumn<float>("z_min");
    QTest::addColumn<float>("z_max");
    QTest::addColumn<float>("corte");
    QTest::newRow("lower jaw") << 'S' << -1.0f << 1.0f << 0.5f;
    QTest::newRow("upper jaw") << 'N' << -1.0f << 1.0f << -0.5f;
    QTest::newRow("jaw not known") << 'I' << -1.0f << 1.0f << -0.5f;
    QTest::newRow("lower jaw, low box") << 'S' << -0.8f << 0.3f << 0.3f;
    QTest::newRow("upper jaw, high box") << 'N' << -0.2f << 0.9f << -0.2f;
    QTest::newRow("lower jaw, box above") << 'S' << 0.6f << 0.9f << 0.6f;
    QTest::newRow("upper jaw, box below") << 'N' << -0.9f << -0.7f << -0.7f;
}

void TestLimitesGL::corteTemporal()
{
    QFETCH(char, maxilar);
    QFETCH(float, z_min);
    QFETCH(float, z_max);
    QFETCH(float, corte);
    QCOMPARE(CorteAxialCreacionGuia(maxilar, z_min, z_max), corte);
}

void TestLimitesGL::panel_data()
{
    QTest::addColumn<char>("idioma");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<int>("alto");
    for (char idioma : {'E', 'I'})
        for (QSize s : {QSize(1366, 768), QSize(1920, 1080)})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 x %3").arg(QLatin1Char(idioma)).arg(s.width()).arg(s.height())))
                << idioma << s.width() << s.height();
}

void TestLimitesGL::panel()
{
    // The panel as the workspace builds it for a screen: frame type, picture, buttons.
    QFETCH(char, idioma);
    QFETCH(int, ancho);
    QFETCH(int, alto);
    EntornoPrueba entorno;
    MainWindow ventana(idioma);
    Window* w = ventana.espacio_trabajo;
    const MetricasPantalla m = CalcularMetricas(ancho, alto);
    w->escala_x = m.escala_x;
    w->escala_y = m.escala_y;
    Panel_Limites* p = new Panel_Limites(w);
    const GeometriaPanelLimites g = CalcularGeometriaPanelLimites(m.rx(), m.ry());
    QVERIFY(!p->isVisible());
    QCOMPARE(p->windowType(), Qt::SplashScreen);
    QCOMPARE(p->geometry(), g.panel);
    QCOMPARE(p->fondo->geometry(), g.fondo);
    const QPixmap imagen = p->fondo->pixmap(Qt::ReturnByValue);
    QVERIFY(!imagen.isNull());
    QCOMPARE(imagen.size(), QSize(int(326 * m.rx()), int(549 * m.ry())));
    QCOMPARE(p->boton_crear->geometry(), g.crear);
    QCOMPARE(p->boton_aceptar->geometry(), g.aceptar);
    for (QPushButton* b : {p->boton_crear, p->boton_aceptar}) {
        QVERIFY(b->text().isEmpty());
        QVERIFY(b->styleSheet().contains(QStringLiteral("border: 0px")));
        QVERIFY(!b->autoDefault());
    }

    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    const QImage captura = p->grab().toImage();
    const QString archivo = RutaCaptura(QStringLiteral("panel_limites_%1_%2.png").arg(QLatin1Char(idioma)).arg(ancho));
    QVERIFY(captura.save(archivo));
    qInfo() << "panel:" << archivo;
    // The picture is drawn: light text on the dark ground, not an empty box.
    int claros = 0;
    for (int y = 0; y < captura.height(); y += 2)
        for (int x = 0; x < captura.width(); x += 2)
            claros += qGray(captura.pixel(x, y)) > 150;
    QVERIFY2(claros > 200, qPrintable(QString::number(claros)));
    delete p;
}

void TestLimitesGL::inicioRechazado_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("no element loaded") << int(SIN_ELEMENTO);
    QTest::newRow("element unreadable") << int(ELEMENTO_ILEGIBLE);
}

void TestLimitesGL::inicioRechazado()
{
    // Nothing changes when limits mode cannot start: no mode, no volume, the display as it was.
    QFETCH(int, caso);
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    if (caso == SIN_ELEMENTO)
        w->glWidgetPrincipal->protesis_cargada = false;
    else
        QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("protesis.dim")));
    w->usos_Im = 2;   // a count left without a volume
    w->ProyectoModificado(false);

    RespondedorMensajes mensajes;
    mensajes.responder(1);
    w->LimitesGuiaQuirurgica();
    QCOMPARE(mensajes.mostrados, 1);
    if (caso == SIN_ELEMENTO) {
        QCOMPARE(mensajes.titulos.value(0), w->textos[341].simplified());
        QCOMPARE(mensajes.textos.value(0), w->textos[342].simplified());
        QCOMPARE(w->usos_Im, 2);
    } else {
        QCOMPARE(mensajes.titulos.value(0), w->textos[53].simplified());
        QCOMPARE(w->usos_Im, 0);
    }
    QVERIFY(!w->modo_limites);
    QVERIFY(!w->Im);
    QVERIFY(!w->proyecto_modificado);
    CompararPantalla(Leer(w), kAntes);
    QVERIFY(!w->panel_limites->isVisible());
    QVERIFY(w->glWidgetPanoramica->isVisible());
    QVERIFY(w->glWidgetAxial->isVisible());
    QCOMPARE(w->ctd_marcas_guia, 0);
}

void TestLimitesGL::salidas_data()
{
    QTest::addColumn<int>("salida");
    QTest::addColumn<bool>("cambiado");   // the element volume was left changed by a guide run
    QTest::newRow("panel accept") << int(ACEPTAR) << false;
    QTest::newRow("toolbar button") << int(BARRA) << false;
    QTest::newRow("project close") << int(CIERRE) << false;
    QTest::newRow("panel create") << int(CREAR) << false;
    QTest::newRow("panel accept, element changed by a guide") << int(ACEPTAR) << true;
}

void TestLimitesGL::salidas()
{
    QFETCH(int, salida);
    QFETCH(bool, cambiado);
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    if (cambiado) {
        // The volume a mode-2 guide run cleaned in place, still counted.
        QVERIFY(w->AdquirirVolumenMarcado(Window::VolumenMarcado::elemento, QString()));
        std::fill(w->Im, w->Im + w->ctd_filas_m * w->ctd_columnas_m * w->ctd_rodajas_m, 7);
        w->elemento_cambiado_por_guia = w->Im;
    }
    // The cross-section view in the main area.
    w->glWidgetSeccion->P4Cambio();
    QCOMPARE(w->posicion_vista[4], 0);
    QVERIFY(!principal->en_area_principal);

    w->boton_limites_guia->click();
    VerificarIniciado(w);
    if (QTest::currentTestFailed())
        return;
    // The element is the project's, read afresh when a guide run had changed it.
    const long long n = (long long)w->ctd_filas_m * w->ctd_columnas_m * w->ctd_rodajas_m;
    QVERIFY(n > 0);
    QCOMPARE(std::count(w->Im, w->Im + n, uint8_t(7)), 0LL);
    QVERIFY(!w->elemento_cambiado_por_guia);

    if (salida == ACEPTAR && !cambiado) {
        const QString captura = RutaCaptura(QStringLiteral("modo_limites_pantalla.png"));
        QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(captura));
        qInfo() << "screen in limits mode:" << captura;
    }

    // The keys that would accept or close a dialog do nothing.
    w->panel_limites->activateWindow();
    w->panel_limites->setFocus();
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(w->panel_limites, Qt::Key(tecla));
    QVERIFY(w->panel_limites->isVisible());
    QVERIFY(w->modo_limites);
    QVERIFY(!w->guia_creada);

    // A mark more while in the mode; the exit keeps it.
    w->ctd_marcas_guia = 4;
    w->voxeles_marcas_guia[3][0] = 33;
    QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("marcas_gq.txt")));

    RespondedorMensajes mensajes;
    mensajes.responder(1, 2);
    switch (salida) {
    case ACEPTAR:
        w->panel_limites->boton_aceptar->click();
        break;
    case BARRA:
        w->boton_limites_guia->click();
        break;
    case CIERRE:
        // Abandon the procedure, then save.
        QVERIFY(w->CerrarProyectoConDialogo());
        QCOMPARE(mensajes.titulos.value(0), w->textos[150].simplified());
        break;
    case CREAR:
        w->panel_limites->boton_crear->click();
        break;
    }
    QVERIFY(!w->modo_limites);
    QVERIFY(!w->Im);
    QCOMPARE(w->usos_Im, 0);
    ArchivoMarcasGuia m;
    QByteArray aviso;
    QVERIFY(LeerMarcasGuia(e.Leer(QStringLiteral("marcas_gq.txt")), &m, &aviso));
    QCOMPARE(m.ctd, 4);
    QCOMPARE(m.voxeles[3][0], 33);
    if (salida == CIERRE)
        return;
    // Create runs the builder, which stops at the project's missing coupling file.
    QCOMPARE(mensajes.mostrados, salida == CREAR ? 1 : 0);
    CompararPantalla(Leer(w), kAntes);
    QVERIFY(!w->panel_limites->isVisible());
    QVERIFY(w->glWidgetPanoramica->isVisible());
    QVERIFY(w->glWidgetAxial->isVisible());
    QVERIFY(!w->etiqueta_marcas_guia || !w->etiqueta_marcas_guia->isVisible());
    QVERIFY(principal->en_area_principal);
    if (salida == CREAR) {
        // The driver ran after the mode ended: the guide display switched on.
        QVERIFY(w->ver_guia);
        QVERIFY(w->pasos[9]);
    }
}

void TestLimitesGL::marcasSinGrabar()
{
    // Marks the exit cannot write are reported and survive the next start, which would
    // otherwise read the old file back over them.
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    const QByteArray anterior = e.Leer(QStringLiteral("marcas_gq.txt"));
    const QString bloqueo = e.proyecto.carpeta + QStringLiteral("marcas_gq.txt.tmp");
    w->LimitesGuiaQuirurgica();
    QCOMPARE(w->ctd_marcas_guia, 3);
    w->ctd_marcas_guia = 4;
    QVERIFY(QDir().mkpath(bloqueo));
    {
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        w->panel_limites->boton_aceptar->click();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), w->textos[341].simplified());
        QVERIFY2(mensajes.textos.value(0).contains(QStringLiteral("marcas_gq.txt")), qPrintable(mensajes.textos.value(0)));
    }
    QVERIFY(!w->modo_limites);
    QCOMPARE(e.Leer(QStringLiteral("marcas_gq.txt")), anterior);

    QVERIFY(QDir(bloqueo).removeRecursively());
    w->LimitesGuiaQuirurgica();
    QCOMPARE(w->ctd_marcas_guia, 4);
    RespondedorMensajes mensajes;
    mensajes.responder(1);
    w->LimitesGuiaQuirurgica();
    QCOMPARE(mensajes.mostrados, 0);
    ArchivoMarcasGuia m;
    QByteArray aviso;
    QVERIFY(LeerMarcasGuia(e.Leer(QStringLiteral("marcas_gq.txt")), &m, &aviso));
    QCOMPARE(m.ctd, 4);
    QVERIFY(w->marcas_guia_sin_grabar.isEmpty());
}

void TestLimitesGL::pasosModo2_data()
{
    QTest::addColumn<int>("marcas");
    QTest::addColumn<bool>("paso9");
    QTest::addColumn<bool>("paso10");
    QTest::newRow("no marks") << 0 << false << false;
    QTest::newRow("marks") << 3 << true << true;
}

void TestLimitesGL::pasosModo2()
{
    QFETCH(int, marcas);
    QFETCH(bool, paso9);
    QFETCH(bool, paso10);
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    w->pasos[9] = !paso9;
    w->pasos[10] = true;
    w->ActualizarPasos(true);
    w->LimitesGuiaQuirurgica();
    QVERIFY(w->modo_limites);
    w->ctd_marcas_guia = marcas;
    w->LimitesGuiaQuirurgica();
    QVERIFY(!w->modo_limites);
    const ArchivoBH bh = LeerPasos(e);
    QCOMPARE(bh.pasos[9], paso9);
    QCOMPARE(bh.pasos[10], paso10);
    QCOMPARE(w->pasos[9], paso9);
}

void TestLimitesGL::corteModo2_data()
{
    QTest::addColumn<char>("maxilar");
    QTest::addColumn<float>("z_min");
    QTest::addColumn<float>("z_max");
    QTest::addColumn<float>("temporal");
    QTest::newRow("lower jaw") << 'S' << -1.0f << 1.0f << 0.5f;
    QTest::newRow("upper jaw") << 'N' << -1.0f << 1.0f << -0.5f;
    QTest::newRow("lower jaw, box top 0.3") << 'S' << -0.6f << 0.3f << 0.3f;
    QTest::newRow("upper jaw, box bottom -0.25") << 'N' << -0.25f << 0.7f << -0.25f;
}

void TestLimitesGL::corteModo2()
{
    // Created from limits mode with the toolbar's create button: the mode ends inside the
    // driver with the temporary cut in all five views; afterwards each holds the saved cut.
    QFETCH(char, maxilar);
    QFETCH(float, z_min);
    QFETCH(float, z_max);
    QFETCH(float, temporal);
    EscenaVistas e;
    QVERIFY(e.cargado);
    PrepararLimites(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    w->maxilar_inferior = maxilar;
    GLWidget* panoramica = w->glWidgetPanoramica;
    panoramica->caja_volumen[2] = z_min;
    panoramica->caja_volumen[5] = z_max;
    for (int i = 0; i < 5; ++i)
        w->vistas[i]->limites[4] = 0.1f + 0.01f * float(i);
    const float guardado = panoramica->limites[4];
    SimularGuiaPrevia(w);
    w->ver_guia = true;

    w->LimitesGuiaQuirurgica();
    QVERIFY(w->modo_limites);
    SondaCorte sonda(w);
    RespondedorMensajes mensajes;
    mensajes.responder(1);
    w->CrearGuiaQuirurgica();

    QCOMPARE(sonda.cortes.size(), 1);
    for (float c : sonda.cortes.value(0))
        QCOMPARE(c, temporal);
    for (GLWidget* v : w->vistas)
        QCOMPARE(v->limites[4], guardado);
    QVERIFY(!w->modo_limites);
    QVERIFY(!w->Im);
    QCOMPARE(w->usos_Im, 0);
    // The earlier guide is gone; no guide was built here, so no closing question.
    QVERIFY(!w->guia_creada);
    QCOMPARE(w->ctd_triangulos, 0);
    QVERIFY(!principal->tabla_suavizado);
    QCOMPARE(principal->ctd_ptos_suavizado, 0);
    // The builder ran and stopped at the project's missing coupling file, with its one message.
    QCOMPARE(mensajes.mostrados, 1);
    QCOMPARE(mensajes.titulos.value(0), w->textos[53]);
    QVERIFY(mensajes.textos.value(0).endsWith(QStringLiteral("trt.txt")));
    QVERIFY(w->pasos[9]);
    QVERIFY(LeerPasos(e).pasos[9]);
    QVERIFY(w->ver_guia);
    QVERIFY(w->proyecto_modificado);
}

void TestLimitesGL::creacion_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("mode 0") << int(MODO_0);
    QTest::newRow("busy") << int(OCUPADO);
    QTest::newRow("mode 1, no protesis.dim") << int(MODO_1_FALLA);
}

void TestLimitesGL::creacion()
{
    QFETCH(int, caso);
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    PrepararModo1(e);
    if (QTest::currentTestFailed())
        return;
    w->ActualizarPasos(true);
    QVERIFY(e.Mostrar());
    const QByteArray stl_anterior = "solid old\nendsolid vcg\n";
    e.Escribir(QStringLiteral("guia_quirurgica.stl"), stl_anterior);
    SimularGuiaPrevia(w);
    w->ver_guia = false;
    w->pasos[9] = false;
    w->ProyectoModificado(false);
    if (caso == MODO_0)
        w->modo_acople = 0;
    if (caso == OCUPADO)
        w->ocupado = true;
    if (caso == MODO_1_FALLA)
        QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("protesis.dim")));

    RespondedorMensajes mensajes;
    mensajes.responder(1);
    w->CrearGuiaQuirurgica();
    w->ocupado = false;

    switch (caso) {
    case MODO_0:
    case OCUPADO:
        // The guide kept; only mode 0 switches its display on.
        QCOMPARE(mensajes.mostrados, 0);
        QVERIFY(w->guia_creada);
        QCOMPARE(w->ctd_triangulos, 1);
        QVERIFY(principal->tabla_suavizado);
        QVERIFY(!w->pasos[9]);
        QVERIFY(!w->proyecto_modificado);
        QCOMPARE(w->ver_guia, caso == MODO_0);
        break;
    case MODO_1_FALLA:
        // The builder's message only: no guide, no question; the step stays open for a retry.
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), w->textos[233].simplified());
        QCOMPARE(mensajes.textos.value(0), w->textos[232].simplified());
        QVERIFY(!w->guia_creada);
        QCOMPARE(w->ctd_triangulos, 0);
        QVERIFY(!principal->tabla_suavizado);
        QCOMPARE(principal->ctd_ptos_suavizado, 0);
        QVERIFY(!w->img_p);
        QVERIFY(w->pasos[9]);
        QVERIFY(w->ver_guia);
        QVERIFY(w->proyecto_modificado);
        // The next save leaves the guide file of before as it was.
        mensajes.responder(1);
        w->GrabarProyecto();
        QCOMPARE(e.Leer(QStringLiteral("guia_quirurgica.stl")), stl_anterior);
        break;
    }
}

void TestLimitesGL::modo1Exitoso_data()
{
    QTest::addColumn<char>("idioma");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("Spanish, help") << 'E' << 2;
    QTest::newRow("English, help") << 'I' << 2;
    QTest::newRow("Spanish, continue") << 'E' << 1;
}

void TestLimitesGL::modo1Exitoso()
{
    // A built guide: the closing question, whose help answer opens the manual's section on
    // sending the project folder in the interface language.
    QFETCH(char, idioma);
    QFETCH(int, respuesta);
    EscenaVistas e;
    QVERIFY(e.cargado);
    Window* w = e.w;
    if (idioma == 'I')
        QVERIFY(CargarIngles(w));
    PrepararModo1(e);
    if (QTest::currentTestFailed())
        return;
    w->ActualizarPasos(true);
    QVERIFY(e.Mostrar());
    w->ver_guia = false;

    CapturaUrl urls;
    RespondedorMensajes mensajes;
    mensajes.responder(respuesta);
    w->CrearGuiaQuirurgica();
    QCOMPARE(mensajes.mostrados, 1);
    QCOMPARE(mensajes.titulos.value(0), w->textos[233].simplified());
    QCOMPARE(mensajes.textos.value(0), QString(w->textos[161]).replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified());
    QVERIFY(w->guia_creada);
    QVERIFY(w->ctd_triangulos > 100);
    QVERIFY(w->ver_guia);
    QVERIFY(LeerPasos(e).pasos[9]);

    if (respuesta == 1) {
        QVERIFY(urls.abiertas.isEmpty());
        return;
    }
    QCOMPARE(urls.abiertas.size(), 1);
    const QUrl url = urls.abiertas.value(0);
    QVERIFY2(url.path().endsWith(idioma == 'I' ? QStringLiteral("manual_en.html") : QStringLiteral("manual_es.html")),
             qPrintable(url.toString()));
    QCOMPARE(url.fragment(), QString::fromLatin1(SECCION_MANUAL_ENVIO_PROYECTO));
    // The page has that section.
    QFile manual(url.toLocalFile());
    QVERIFY(manual.open(QIODevice::ReadOnly));
    QVERIFY(manual.readAll().contains(QByteArray("id=\"") + SECCION_MANUAL_ENVIO_PROYECTO + "\""));
}

DV_QTEST_MAIN_GL(TestLimitesGL)
#include "test_modo_limites_gl.moc"
