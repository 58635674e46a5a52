// Measurements taken with real clicks on the loaded workspace: the ruler button, two clicks on
// the edges of a bright block of known size as the axial, tangential and cross-section views
// draw it, the stored length and its label; deletion of one and of all of a kind through the
// menu; the measurement file written and read back; the limit and another view measuring.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "escena_vistas.h"
#include "tools/mediciones.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"
#include "compartida_prueba.h"

namespace {

// A block of 20.0 x 12.0 x 8.0 mm in 0.4 mm voxels: 50 columns, 30 rows, 20 slices, centred
// in a 64 x 44 x 32 volume.
constexpr float kVoxelMm = 0.4f;
constexpr float kLargoMm[3] = {20.0f, 12.0f, 8.0f};

VolumenPrueba Bloque()
{
    VolumenPrueba v;
    v.columnas = 64;
    v.filas = 44;
    v.rodajas = 32;
    v.fondo = 0;
    const int caja[6] = {7, 57, 7, 37, 6, 26};
    std::copy(caja, caja + 6, v.caja);
    v.brillo = 250;
    return v;
}

// The workspace on the block project at 0.4 mm voxels, loaded and shown.
struct Escena : EspacioProyecto
{
    Escena() : EspacioProyecto(Bloque())
    {
        for (float& t : w->tamano_voxel)
            t = kVoxelMm;
        cargado = proyecto.valido && w->ActualizarEstadoProyecto();
        if (!cargado)
            return;
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        QWidget* raiz = w->window();
        raiz->show();
        mostrado = QTest::qWaitForWindowExposed(raiz);
        for (GLWidget* v : {w->glWidgetAxial, w->glWidgetTangencial, w->glWidgetSeccion}) {
            // The block white on black.
            v->pos_ventana_paciente = 128;
            v->ancho_ventana_paciente = 40;
        }
    }
    bool listo() const { return cargado && mostrado; }
    bool cargado = false;
    bool mostrado = false;
};

// The ruler button that serves view v: the one of the bar it carries.
QPushButton* Regla(GLWidget* v)
{
    Window* w = v->depende_de;
    return w->vistas[w->posicion_vista[v->IndiceVista()]]->boton_regla;
}

// The button shows the on (or off) image of its bar.
bool ReglaEncendida(GLWidget* v, bool encendida)
{
    Window* w = v->depende_de;
    GLWidget* portadora = w->vistas[w->posicion_vista[v->IndiceVista()]];
    const QPixmap& esperada = portadora->imagenes_barra[int(ElementoBarra::Regla)][encendida ? 1 : 0];
    return Regla(v)->icon().pixmap(esperada.size()).toImage() == esperada.toImage();
}

// The least zoom at which a pixel of v is at most a quarter voxel on both axes.
int ZoomCuartoDeVoxel(GLWidget* v)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    const float voxel = 2.0f / float(Bloque().columnas);   // view units
    // Pixels per view unit are (size / 2) * escala / 120.
    return int(std::ceil(4.0f / voxel * 120.0f * 2.0f / qMin(ancho, alto)));
}

// The edges of the bright run along the row (horizontal) or column through `linea` of the
// frame: the pixel boundaries where the grey crosses half-way between dark and bright. Coloured
// pixels (the view's cut and section lines) are not the volume's and count as dark.
bool Bordes(const QImage& imagen, bool horizontal, int linea, QPoint* a, QPoint* b)
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    const int n = horizontal ? img.width() : img.height();
    QVector<int> gris(n);
    for (int i = 0; i < n; ++i) {
        const QRgb p = horizontal ? img.pixel(i, linea) : img.pixel(linea, i);
        const bool neutro = std::abs(qRed(p) - qGreen(p)) < 30 && std::abs(qGreen(p) - qBlue(p)) < 30;
        gris[i] = neutro ? qGray(p) : 0;
    }
    const int umbral = (*std::min_element(gris.begin(), gris.end()) + *std::max_element(gris.begin(), gris.end())) / 2;
    int primero = -1, ultimo = -1;
    for (int i = 0; i < n; ++i)
        if (gris[i] > umbral) {
            if (primero < 0)
                primero = i;
            ultimo = i;
        }
    if (primero <= 0 || ultimo >= n - 1)
        return false;
    *a = horizontal ? QPoint(primero, linea) : QPoint(linea, primero);
    *b = horizontal ? QPoint(ultimo + 1, linea) : QPoint(linea, ultimo + 1);
    return true;
}

float LargoMm(const RegistroMedicion& m, float escala_mm)
{
    float d = 0.0f;
    for (int k = 0; k < 3; ++k)
        d += (m.punto_b[k] - m.punto_a[k]) * (m.punto_b[k] - m.punto_a[k]);
    return std::sqrt(d) / escala_mm;
}

// The number a length label shows.
float MmDeEtiqueta(const QLabel* etiqueta)
{
    return etiqueta ? etiqueta->text().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toFloat() : -1.0f;
}

void Clic(GLWidget* v, QPoint p, Qt::MouseButton boton = Qt::LeftButton)
{
    QMouseEvent presion(QEvent::MouseButtonPress, p, v->mapToGlobal(p), boton, boton, Qt::NoModifier);
    QApplication::sendEvent(v, &presion);
    QMouseEvent suelta(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), boton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &suelta);
}

void Mover(GLWidget* v, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

// A measurement by the ruler button and two clicks, with a move between them.
void Medir(GLWidget* v, QPoint a, QPoint b)
{
    QTest::mouseClick(Regla(v), Qt::LeftButton);
    Clic(v, a);
    Mover(v, (a + b) / 2);
    Clic(v, b);
}

// Of nine points evenly along the segment from a to b, those with a green pixel within two
// pixels in the view's frame.
int VerdesEntre(GLWidget* v, QPoint a, QPoint b)
{
    const QImage rgb = v->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int verdes = 0;
    for (int k = 1; k < 10; ++k) {
        const QPoint q = a + (b - a) * k / 10;
        bool verde = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor col = rgb.pixelColor(q + QPoint(dx, dy));
                verde = verde || (col.green() > 150 && col.red() < 100 && col.blue() < 100);
            }
        verdes += verde;
    }
    return verdes;
}

// A message text as the message dialog shows it, lines joined by a blank.
QString ComoMensaje(const QString& texto)
{
    return QString(texto).replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

// Where the block's edges are looked for in each view: across the axial view along a row
// below the arch, up the tangential and cross-section views along a column off their centre
// line; what is measured there.
struct Caso
{
    int tipo;
    bool horizontal;
    float linea;     // view units: y of the row or x of the column
    float mm;
};
const Caso kCasos[] = {
    {VISTA_AXIAL, true, -0.25f, kLargoMm[0]},
    {VISTA_TANGENCIAL, false, 0.2f, kLargoMm[2]},
    {VISTA_SECCION, false, -0.2f, kLargoMm[2]},
};

GLWidget* Vista(Window* w, int tipo)
{
    return tipo == VISTA_AXIAL ? w->glWidgetAxial : tipo == VISTA_TANGENCIAL ? w->glWidgetTangencial : w->glWidgetSeccion;
}

// Zooms v until a pixel is at most a quarter voxel, then finds the block's edges for `c`.
bool BordesDelBloque(GLWidget* v, const Caso& c, QPoint* a, QPoint* b)
{
    v->setEscala(qMax(v->escala, ZoomCuartoDeVoxel(v)));
    const QImage img = v->grabFramebuffer();
    const QPointF p = PixelDeVista(v, c.horizontal ? 0.0f : c.linea, c.horizontal ? c.linea : 0.0f);
    return Bordes(img, c.horizontal, c.horizontal ? int(p.y()) : int(p.x()), a, b);
}

} // namespace

class TestMedicionesGL : public QObject
{
    Q_OBJECT

    FixtureCompartida<Escena> compartida;

private slots:
    void init() { compartida.Vigilar(); }
    void cleanup() { compartida.TrasFila(); }
    void cleanupTestCase() { compartida.Descartar(); }

    // In each view: the ruler button turns measuring on, two clicks on the block's edges as
    // drawn store one measurement of the block's true size, labelled so; a right click on it
    // while measuring deletes it through the menu.
    void medirBloque_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("axial, ancho") << 0;
        QTest::newRow("tangencial, alto") << 1;
        QTest::newRow("seccion, alto") << 2;
    }
    void medirBloque()
    {
        QFETCH(int, caso);
        const Caso& c = kCasos[caso];
        // Each row measures in a view of its own and deletes what it measured: the rows share
        // one workspace, marked unmodified again.
        Escena& e = compartida.Tomar();
        QVERIFY(e.listo());
        Window* w = e.w;
        w->ProyectoModificado(false);
        GLWidget* v = Vista(w, c.tipo);
        QPoint a, b;
        QVERIFY(BordesDelBloque(v, c, &a, &b));
        QVERIFY(ReglaEncendida(v, false));

        QTest::mouseClick(Regla(v), Qt::LeftButton);
        QCOMPARE(v->estado_medicion, 1);
        QVERIFY(ReglaEncendida(v, true));
        Clic(v, a);
        QCOMPARE(v->estado_medicion, 2);
        QCOMPARE(w->ctd_mediciones, 0);
        // The rubber band follows the mouse.
        Mover(v, (a + b) / 2);
        QCOMPARE(w->mediciones[0].vista, c.tipo);
        Clic(v, b);
        QCOMPARE(v->estado_medicion, 0);
        QVERIFY(ReglaEncendida(v, false));
        QCOMPARE(w->ctd_mediciones, 1);
        QVERIFY(w->proyecto_modificado);
        const RegistroMedicion& m = w->mediciones[0];
        QCOMPARE(m.vista, c.tipo);
        const float mm = LargoMm(m, w->escala_mm);
        QVERIFY2(std::fabs(mm - c.mm) <= kVoxelMm, qPrintable(QString::number(mm)));

        const QImage cuadro = v->grab().toImage();
        // The segment is drawn green between the two clicks.
        const int verdes = VerdesEntre(v, a, b);
        QVERIFY2(verdes >= 8, qPrintable(QString::number(verdes)));
        QVERIFY(m.etiqueta && m.etiqueta->isVisible() && m.etiqueta->parentWidget() == v);
        // Whole, even where the measurement ends at the view's edge.
        QVERIFY(v->rect().contains(m.etiqueta->geometry()));
        QVERIFY2(std::fabs(MmDeEtiqueta(m.etiqueta) - c.mm) <= kVoxelMm, qPrintable(m.etiqueta->text()));
        cuadro.save(RutaCaptura(QStringLiteral("medicion_%1.png").arg(c.tipo)));

        // A right click beside the segment while measuring: the menu's first entry deletes it.
        QTest::mouseClick(Regla(v), Qt::LeftButton);
        RespondedorMenus menus;
        menus.responder(1);
        const QPoint junto = (a + b) / 2 + (c.horizontal ? QPoint(0, 3) : QPoint(3, 0));
        Clic(v, junto, Qt::RightButton);
        QCOMPARE(menus.mostrados, 1);
        QCOMPARE(menus.entradas.first().first(), w->textos[351]);
        QCOMPARE(w->ctd_mediciones, 0);
        QCOMPARE(m.etiqueta, static_cast<QLabel*>(nullptr));
        QVERIFY(m.vista == 0 && m.punto_a[0] == 0.0f && m.punto_b[0] == 0.0f);
        QCOMPARE(v->estado_medicion, 0);
        QVERIFY(ReglaEncendida(v, false));
    }

    // Two clicks without a move in between still give a measurement of that view, drawn,
    // found under a right click and saved as such.
    void dosClicsSinMover()
    {
        Escena e;
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* v = w->glWidgetAxial;
        QPoint a, b;
        QVERIFY(BordesDelBloque(v, kCasos[0], &a, &b));
        QTest::mouseClick(Regla(v), Qt::LeftButton);
        Clic(v, a);
        Clic(v, b);
        QCOMPARE(w->ctd_mediciones, 1);
        QCOMPARE(w->mediciones[0].vista, VISTA_AXIAL);
        v->grabFramebuffer();
        QVERIFY(w->mediciones[0].etiqueta && w->mediciones[0].etiqueta->isVisible());
        // A right click on nothing while measuring changes nothing and keeps measuring.
        QTest::mouseClick(Regla(v), Qt::LeftButton);
        RespondedorMenus menus;
        menus.responder(0);
        Clic(v, QPoint(a.x() + 5, a.y() - 60), Qt::RightButton);
        QCOMPARE(menus.mostrados, 0);
        QCOMPARE(v->estado_medicion, 1);
        // Dismissing the menu of the one under the press keeps measuring too.
        Clic(v, (a + b) / 2, Qt::RightButton);
        QCOMPARE(menus.mostrados, 1);
        QCOMPARE(w->ctd_mediciones, 1);
        QCOMPARE(v->estado_medicion, 1);
    }

    // A label goes with its line: the section moved away from a section and a tangential
    // measurement hides both lines and both labels; moved back, both show again.
    void etiquetaSigueALaLinea()
    {
        Escena e;
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* vistas[2] = {w->glWidgetTangencial, w->glWidgetSeccion};
        QPoint a[2], b[2];
        for (int k = 0; k < 2; ++k) {
            QVERIFY(BordesDelBloque(vistas[k], kCasos[k + 1], &a[k], &b[k]));
            Medir(vistas[k], a[k], b[k]);
        }
        QCOMPARE(w->ctd_mediciones, 2);
        auto comprobar = [&](int k, bool linea_esperada) {
            const int n = VerdesEntre(vistas[k], a[k], b[k]);
            const QLabel* etiqueta = w->mediciones[k].etiqueta;
            QVERIFY2((n >= 8) == linea_esperada,
                     qPrintable(QStringLiteral("view %1, %2 green").arg(vistas[k]->tipo_vista).arg(n)));
            QVERIFY(etiqueta && etiqueta->isVisible() == linea_esperada);
        };
        comprobar(0, true);
        comprobar(1, true);
        // The cross-section moved along the arch: its measurement is off its plane.
        const float antes[3] = {w->punto_seccion[0], w->extremos_seccion[0][0], w->extremos_seccion[1][0]};
        auto desplazar = [&](float dx) {
            w->punto_seccion[0] = antes[0] + dx;
            w->extremos_seccion[0][0] = antes[1] + dx;
            w->extremos_seccion[1][0] = antes[2] + dx;
        };
        desplazar(0.2f);
        comprobar(1, false);
        desplazar(0.0f);
        comprobar(1, true);
        // The tangential view zoomed so far that its glyph's depth leaves the view's range: the
        // line is clipped away and its label goes with it.
        const int escala = vistas[0]->escala;
        vistas[0]->escala = 480;
        comprobar(0, false);
        vistas[0]->escala = escala;
        comprobar(0, true);
    }

    // Deleting all of the tangential view's measurements by the menu, confirmed or refused:
    // the axial one stays, moved to slot 0, and gets its label back.
    void borrarTodasDeUnTipo_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::newRow("confirmado") << true;
        QTest::newRow("rechazado") << false;
    }
    void borrarTodasDeUnTipo()
    {
        QFETCH(bool, confirmar);
        Escena e;
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* axial = w->glWidgetAxial;
        GLWidget* tangencial = w->glWidgetTangencial;
        QPoint a, b, ta, tb;
        QVERIFY(BordesDelBloque(axial, kCasos[0], &a, &b));
        QVERIFY(BordesDelBloque(tangencial, kCasos[1], &ta, &tb));
        Medir(tangencial, ta, tb);
        Medir(axial, a, b);
        Medir(tangencial, ta - QPoint(80, 0), tb - QPoint(80, 0));
        QCOMPARE(w->ctd_mediciones, 3);
        QCOMPARE(w->mediciones[1].vista, VISTA_AXIAL);
        axial->grabFramebuffer();
        tangencial->grabFramebuffer();
        const QString texto_axial = w->mediciones[1].etiqueta->text();

        QTest::mouseClick(Regla(tangencial), Qt::LeftButton);
        RespondedorMenus menus;
        menus.responder(2);
        RespondedorMensajes pregunta;
        pregunta.responder(confirmar ? 1 : 2);
        Clic(tangencial, (ta + tb) / 2, Qt::RightButton);
        QCOMPARE(menus.mostrados, 1);
        QCOMPARE(pregunta.mostrados, 1);
        QCOMPARE(tangencial->estado_medicion, 0);
        if (!confirmar) {
            QCOMPARE(w->ctd_mediciones, 3);
            return;
        }
        QCOMPARE(w->ctd_mediciones, 1);
        QCOMPARE(w->mediciones[0].vista, VISTA_AXIAL);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(w->mediciones[i].vista, 0);
            QCOMPARE(w->mediciones[i].etiqueta, static_cast<QLabel*>(nullptr));
        }
        axial->grabFramebuffer();
        QVERIFY(w->mediciones[0].etiqueta && w->mediciones[0].etiqueta->isVisible());
        QCOMPARE(w->mediciones[0].etiqueta->text(), texto_axial);
    }

    // "medidas.def" written and read back gives the same records.
    void archivoDeMedidas()
    {
        Escena e;
        QVERIFY(e.listo());
        Window* w = e.w;
        QPoint a, b, sa, sb;
        QVERIFY(BordesDelBloque(w->glWidgetAxial, kCasos[0], &a, &b));
        QVERIFY(BordesDelBloque(w->glWidgetSeccion, kCasos[2], &sa, &sb));
        Medir(w->glWidgetAxial, a, b);
        Medir(w->glWidgetSeccion, sa, sb);
        QCOMPARE(w->ctd_mediciones, 2);
        RegistroMedicion antes[2] = {w->mediciones[0], w->mediciones[1]};
        QVERIFY(w->glWidgetAxial->GuardarMedidas());
        QVERIFY(!e.Leer(QStringLiteral("medidas.def")).isEmpty());
        for (RegistroMedicion& m : w->mediciones) {
            delete m.etiqueta;
            m = RegistroMedicion();
        }
        w->ctd_mediciones = 0;
        w->glWidgetAxial->LeerMedidas();
        QCOMPARE(w->ctd_mediciones, 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(w->mediciones[i].vista, antes[i].vista);
            for (int k = 0; k < 3; ++k) {
                QVERIFY(std::fabs(w->mediciones[i].punto_a[k] - antes[i].punto_a[k]) < 1e-5f);
                QVERIFY(std::fabs(w->mediciones[i].punto_b[k] - antes[i].punto_b[k]) < 1e-5f);
            }
        }
    }

    // The limit of measurements and another view measuring: their messages, and nothing starts
    // or is stored. The ruler pressed twice keeps measuring.
    void limiteYOtraVista()
    {
        Escena e;
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* axial = w->glWidgetAxial;
        GLWidget* tangencial = w->glWidgetTangencial;
        QTest::mouseClick(Regla(axial), Qt::LeftButton);
        QTest::mouseClick(Regla(axial), Qt::LeftButton);
        QCOMPARE(axial->estado_medicion, 1);
        {
            RespondedorMensajes mensajes;
            mensajes.responder(1);
            QTest::mouseClick(Regla(tangencial), Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.first(), w->textos[254].simplified());
            QCOMPARE(mensajes.textos.first(), ComoMensaje(w->textos[409]));
            QCOMPARE(tangencial->estado_medicion, 0);
            QVERIFY(ReglaEncendida(tangencial, false));
            QCOMPARE(axial->estado_medicion, 1);
        }
        w->ctd_mediciones = LIMITE_MEDICIONES;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        Clic(axial, QPoint(100, 100));
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.textos.first(), ComoMensaje(w->textos[255]));
        QCOMPARE(axial->estado_medicion, 0);
        QVERIFY(ReglaEncendida(axial, false));
        QCOMPARE(w->ctd_mediciones, LIMITE_MEDICIONES);
        QCOMPARE(w->mediciones[LIMITE_MEDICIONES].vista, 0);
    }
};

DV_QTEST_MAIN_GL(TestMedicionesGL)
#include "test_mediciones_gl.moc"
