// The views on a synthetic project, drawn for real (Mesa's software renderer): where the
// volume lands, when a frame is kept, the shader's display arithmetic, the shader files and
// the failures of the volume files.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "espacio_proyecto.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "sumidero_prueba.h"
#include "shell/mainwindow.h"
#include "shell/window.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "views/trazo.h"
#include "capturas_prueba.h"
#include "compartida_prueba.h"

namespace {

using Espacio = EspacioProyecto;

// Pixels brighter than `umbral` in the red channel: their count, centroid and bounding box.
struct Mancha
{
    int cuenta = 0;
    double x = 0.0, y = 0.0;
    QRect caja;
};

Mancha Brillantes(const QImage& imagen, int umbral = 128)
{
    Mancha m;
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* fila = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qRed(fila[x]) > umbral) {
                ++m.cuenta;
                m.x += x;
                m.y += y;
                m.caja |= QRect(x, y, 1, 1);
            }
    }
    if (m.cuenta) {
        m.x /= m.cuenta;
        m.y /= m.cuenta;
    }
    return m;
}

double Media(const QImage& imagen, QRect r = QRect())
{
    const QImage img = imagen.convertToFormat(QImage::Format_RGB32);
    if (r.isNull())
        r = img.rect();
    double suma = 0.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            suma += qGray(img.pixel(x, y));
    return suma / double(r.width() * r.height());
}

// Pixel of a view point under matrix m in a viewport the size of the image, both axes at one
// scale as the view draws.
QPointF Pixel(const QMatrix4x4& m, const QVector3D& p, const QSize& tamano)
{
    const QVector4D c = MatrizAspecto(tamano.width(), tamano.height()) * m * QVector4D(p, 1.0f);
    const float x = c.x() / c.w(), y = c.y() / c.w();
    return QPointF((x + 1.0) * 0.5 * tamano.width(), (1.0 - y) * 0.5 * tamano.height());
}

// Where a view of the workspace (main or axial, whose matrix takes view units) shows the bright
// box: its pixels' bounding box inside that of the box's eight corners under the view's matrix
// (the voxel faces, half a voxel beyond the bright texel centres), each side within a third of
// a voxel's pixels plus two, and at least 70% of its width and height (the rendered volume's
// thin edges fade below the threshold). Empty when it matches, else what was seen.
QString CajaFueraDeSitio(GLWidget* v, const VolumenPrueba& vol, const QImage& imagen)
{
    const Mancha m = Brillantes(imagen);
    if (m.cuenta <= 20)
        return QStringLiteral("%1 bright pixels").arg(m.cuenta);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < 8; ++i) {
        const float voxel[3] = {(i & 1 ? vol.caja[1] : vol.caja[0]) - 0.5f,
                                (i & 2 ? vol.caja[3] : vol.caja[2]) - 0.5f,
                                (i & 4 ? vol.caja[5] : vol.caja[4]) - 0.5f};
        float p[3];
        PuntoVista(vol, voxel, p);
        const QPointF q = Pixel(v->matriz, QVector3D(p[0], p[1], p[2]), imagen.size());
        x0 = std::min(x0, q.x());
        x1 = std::max(x1, q.x());
        y0 = std::min(y0, q.y());
        y1 = std::max(y1, q.y());
    }
    const QRectF esperada(QPointF(x0, y0), QPointF(x1, y1));
    // Pixels per voxel along the columns, the finest axis of the frame.
    const float a[3] = {0.0f, 0.0f, 0.0f}, b[3] = {1.0f, 0.0f, 0.0f};
    float pa[3], pb[3];
    PuntoVista(vol, a, pa);
    PuntoVista(vol, b, pb);
    const QPointF ua = Pixel(v->matriz, QVector3D(pa[0], pa[1], pa[2]), imagen.size());
    const QPointF ub = Pixel(v->matriz, QVector3D(pb[0], pb[1], pb[2]), imagen.size());
    const double tolerancia = 2.0 + std::hypot(ub.x() - ua.x(), ub.y() - ua.y()) / 3.0;
    const QRectF vista(m.caja.left(), m.caja.top(), m.caja.width(), m.caja.height());
    const bool bien = vista.left() >= esperada.left() - tolerancia && vista.right() <= esperada.right() + tolerancia &&
                      vista.top() >= esperada.top() - tolerancia && vista.bottom() <= esperada.bottom() + tolerancia &&
                      vista.width() >= 0.7 * esperada.width() && vista.height() >= 0.7 * esperada.height();
    if (bien)
        return QString();
    return QStringLiteral("box seen at x %1..%2, y %3..%4; expected x %5..%6, y %7..%8 (within %9)")
        .arg(vista.left()).arg(vista.right()).arg(vista.top()).arg(vista.bottom())
        .arg(esperada.left()).arg(esperada.right()).arg(esperada.top()).arg(esperada.bottom())
        .arg(tolerancia);
}

SumideroNulo sin_trazos;

// A display window that makes the phantom clear and the box white, and no overlays over it.
void SoloCaja(GLWidget* v)
{
    v->sumidero = &sin_trazos;
    v->pos_ventana_paciente = 200;
    v->ancho_ventana_paciente = 50;
    v->pos_ventana_modelo = 200;
    v->ancho_ventana_modelo = 50;
}

// An area-of-interest view of kind `tipo` on the project's "tomografia", as the import shows it.
GLWidget* VistaArea(Window* w, int tipo)
{
    GLWidget* v = new GLWidget(tipo, w);
    v->setGeometry(0, 0, w->tamano_vista[2][0], w->tamano_vista[2][1]);
    GLWidget** destino = tipo == 1 ? &w->glWidgetAreaXY : (tipo == 2 ? &w->glWidgetAreaYZ : &w->glWidgetAreaXZ);
    *destino = v;
    v->show();
    return v;
}

QString Log()
{
    QFile f(QStringLiteral("log_dentivox.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

} // namespace

class TestVistasGL : public QObject
{
    Q_OBJECT

    FixtureCompartida<EspacioCargado> compartido;
    int niveles[6] = {};   // the section view's display values as loaded

private slots:
    void init() { compartido.Vigilar(); }
    void cleanup() { compartido.TrasFila(); }
    void cleanupTestCase() { compartido.Descartar(); }

    void cargaDelProyecto()
    {
        Espacio e;
        QVERIFY(e.proyecto.valido);
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        for (GLWidget* v : w->vistas) {
            QVERIFY(v->isVisible());
            QVERIFY(v->listo_para_dibujar);
        }
        QVERIFY(!w->glWidgetPaciente->isVisible());
        QVERIFY(!w->barra_progreso->isVisible());
        QVERIFY(w->menu_proyecto);
        QCOMPARE(w->menu_proyecto->title(),
                 QStringLiteral("|    (1) Paciente: Paciente de prueba - Odontólogo: Dra. Prueba - 14.12.2026(9:05) |"));
        // Loaded, nothing changed: Save is off and follows the modified flag from here.
        QVERIFY(!w->accion_guardar_proyecto->isEnabled());
        w->ProyectoModificado(true);
        QVERIFY(w->accion_guardar_proyecto->isEnabled());
        QVERIFY(w->accion_cerrar_proyecto->isEnabled());
        QVERIFY(!w->accion_abrir_proyecto->isEnabled());
        QCOMPARE(w->glWidgetPrincipal->escala, 180);
        QCOMPARE(w->glWidgetTangencial->escala, 240);
        QCOMPARE(w->escala_axial, 120);
        // The shared textures were named once: a later main or area-of-interest view keeps them.
        QCOMPARE(w->estado_texturas, 1);
        const unsigned nombres[2] = {w->textura_paciente, w->textura_complemento};
        QVERIFY(nombres[0] != 0 && nombres[1] != 0);
        w->es_protesis = false;   // the patient series, not the complement, is framed
        GLWidget* area = VistaArea(w, 1);
        QVERIFY(area->InicializarVista());
        QCOMPARE(w->textura_paciente, nombres[0]);
        QCOMPARE(w->textura_complemento, nombres[1]);
        // The load passes the cross-section view's panel over the contour to the patient.
        QCOMPARE(w->glWidgetSeccion->objeto_controlado, 1);
        QVERIFY(w->glWidgetSeccion->boton_paciente_activo && !w->glWidgetSeccion->boton_contorno_activo);
        QCOMPARE(w->glWidgetAxial->objeto_controlado, 1);
    }

    void cajaEnSuLugar_data()
    {
        QTest::addColumn<int>("tipo");
        for (int tipo : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11})
            QTest::newRow(qPrintable(QStringLiteral("vista %1").arg(tipo))) << tipo;
    }

    void cajaEnSuLugar()
    {
        QFETCH(int, tipo);
        // Each loaded-view row draws a view of its own: they share one loaded workspace.
        std::unique_ptr<Espacio> propio;
        if (tipo <= 3) {
            compartido.Descartar();
            propio = std::make_unique<Espacio>();
        }
        Espacio* espacio = propio.get();
        if (!espacio) {
            EspacioCargado& c = compartido.Tomar(VolumenPrueba());
            QVERIFY(c.cargado);
            espacio = &c;
        }
        Espacio& e = *espacio;
        Window* w = e.w;
        GLWidget* v = nullptr;
        if (tipo <= 3) {
            GLWidget* xy = VistaArea(w, 1);
            QVERIFY(xy->InicializarVista());
            v = tipo == 1 ? xy : VistaArea(w, tipo);
            if (tipo != 1)
                QVERIFY(v->InicializarVista());
        } else {
            const struct { int tipo; GLWidget* vista; } vistas[] = {
                {4, w->glWidgetPrincipal}, {5, w->glWidgetPanoramica}, {6, w->glWidgetAxial},
                {7, w->glWidgetTangencial}, {8, w->glWidgetSeccion}, {10, w->glWidgetPaciente},
                {11, w->glWidgetElemento}};
            for (const auto& f : vistas)
                if (f.tipo == tipo)
                    v = f.vista;
            v->show();
            if (tipo == 11)
                QCOMPARE(w->glWidgetPrincipal->CargarTexturaComplemento(), 1);
        }
        SoloCaja(v);
        const QImage imagen = v->grabFramebuffer();
        if (qEnvironmentVariableIsSet("DV_VOLCAR")) {
            imagen.save(RutaCaptura(QStringLiteral("vista_%1.png").arg(tipo)));
            v->pos_ventana_paciente = 127;
            v->ancho_ventana_paciente = 255;
            v->grabFramebuffer().save(RutaCaptura(QStringLiteral("vista_%1_normal.png").arg(tipo)));
            SoloCaja(v);
        }
        const Mancha m = Brillantes(imagen);
        QVERIFY2(m.cuenta > 20, qPrintable(QStringLiteral("%1 bright pixels").arg(m.cuenta)));

        // Where the matrix and the slab geometry put the box centre.
        const float* c = e.proyecto.caja_centro;
        QVector3D p(c[0], c[1], c[2]);
        QMatrix4x4 matriz = v->matriz;
        switch (tipo) {
        case 1:
        case 2:
        case 3: {
            // Half resolution, columns mirrored: source position q shows at texture 1 - q/n
            // across the columns and (q + 1)/n along the rows and slices.
            const VolumenPrueba& vol = e.proyecto.volumen;
            float voxel[3];
            vol.CentroCaja(voxel);
            const float s = 1.0f - voxel[0] / vol.columnas, t = (voxel[1] + 1.0f) / vol.filas,
                        r = (voxel[2] + 1.0f) / vol.rodajas;
            const float* b = v->caja_volumen_original;
            p = QVector3D(b[0] + s * (b[3] - b[0]), b[1] + t * (b[4] - b[1]), b[2] + r * (b[5] - b[2]));
            break;
        }
        case 5:
            p = QVector3D(c[0] / 0.8f, c[2], 0.0f);
            break;
        case 7:
            p = QVector3D(c[0] - e.proyecto.x_seccion, c[2], 0.0f);
            break;
        case 8:
            p = QVector3D(e.proyecto.y_arco - c[1], c[2], 0.0f);
            break;
        case 11:
            matriz.translate(-QVector3D(w->glWidgetPrincipal->centro_protesis[0], w->glWidgetPrincipal->centro_protesis[1],
                                        w->glWidgetPrincipal->centro_protesis[2]));
            break;
        default:
            break;
        }
        const QPointF esperado = Pixel(matriz, p, imagen.size());
        QVERIFY2(qAbs(m.x - esperado.x()) < 4.0 && qAbs(m.y - esperado.y()) < 4.0,
                 qPrintable(QStringLiteral("centroid (%1, %2), expected (%3, %4)")
                                .arg(m.x).arg(m.y).arg(esperado.x()).arg(esperado.y())));
        if (tipo == 11)
            compartido.Descartar();   // the complement is loaded now
    }

    void cuadroRetenido()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* axial = w->glWidgetAxial;
        SoloCaja(axial);
        const QImage antes = axial->grabFramebuffer();
        const QString caja = CajaFueraDeSitio(axial, e.proyecto.volumen, antes);
        QVERIFY2(caja.isEmpty(), qPrintable(caja));
        // Not ready, or the main view's drawing held: nothing is drawn, the picture stays.
        axial->pos_ventana_paciente = 127;
        axial->ancho_ventana_paciente = 255;
        axial->listo_para_dibujar = false;
        QCOMPARE(axial->grabFramebuffer(), antes);
        axial->listo_para_dibujar = true;
        w->glWidgetPrincipal->dibujo_habilitado = false;
        QCOMPARE(axial->grabFramebuffer(), antes);
        w->glWidgetPrincipal->dibujo_habilitado = true;
        QVERIFY(axial->grabFramebuffer() != antes);
    }

    void transparenciaPrincipal()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* principal = w->glWidgetPrincipal;
        SoloCaja(principal);
        principal->transparencia_modelo = 10;   // the complement (the same volume here) hidden
        principal->transparencia_paciente = 9;
        QCOMPARE(Brillantes(principal->grabFramebuffer(), 20).cuenta, 0);
        principal->transparencia_paciente = 10;
        const QString caja = CajaFueraDeSitio(principal, e.proyecto.volumen, principal->grabFramebuffer());
        QVERIFY2(caja.isEmpty(), qPrintable(caja));
    }

    void aritmeticaDelShader_data()
    {
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("medida");
        QTest::addColumn<int>("signo");
        QTest::newRow("brightness up, mean up") << "brillo" << 10 << 40 << "media" << 1;
        QTest::newRow("contrast up, gap up") << "contraste" << 40 << 70 << "salto" << 1;
        QTest::newRow("window narrower, gap up") << "ancho" << 200 << 80 << "salto" << 1;
        QTest::newRow("window position up, mean down") << "posicion" << 100 << 160 << "media" << -1;
        QTest::newRow("opacity up, mean up") << "transparencia" << 5 << 15 << "media" << 1;
        QTest::newRow("gamma 50 to 100, mid grey down") << "gama" << 50 << 100 << "medio" << -1;
    }

    void aritmeticaDelShader()
    {
        QFETCH(QString, ajuste);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, medida);
        QFETCH(int, signo);
        // Three levels down the slices: 40 below, 120 in the middle, 200 on top.
        VolumenPrueba vol;
        vol.fondo = 120;
        vol.corte_niveles = 8;
        vol.nivel_bajo = 40;
        vol.caja[0] = 0;
        vol.caja[1] = vol.columnas;
        vol.caja[2] = 0;
        vol.caja[3] = vol.filas;
        vol.caja[4] = 16;
        vol.caja[5] = vol.rodajas;
        vol.brillo = 200;
        // The rows share one workspace; each starts from the display values it was loaded with.
        EspacioCargado& e = compartido.Tomar(vol);
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* s = w->glWidgetSeccion;
        int* const campos[6] = {&s->brillo_paciente, &s->contraste_paciente, &s->ancho_ventana_paciente,
                                &s->pos_ventana_paciente, &s->transparencia_paciente, &s->gama_paciente};
        for (int k = 0; k < 6; ++k) {
            if (compartido.Nueva())
                niveles[k] = *campos[k];
            *campos[k] = niveles[k];
        }
        w->glWidgetPrincipal->ver_protesis = false;   // the patient alone
        s->escala = 120;   // the whole height in the frame
        // Neutral brightness and contrast and a window inside the grey range: no level saturates.
        s->brillo_paciente = 10;
        s->contraste_paciente = 50;
        s->ancho_ventana_paciente = 100;
        auto fijar = [&](int valor) {
            int* campo = ajuste == "brillo" ? &s->brillo_paciente
                         : ajuste == "contraste" ? &s->contraste_paciente
                         : ajuste == "ancho" ? &s->ancho_ventana_paciente
                         : ajuste == "posicion" ? &s->pos_ventana_paciente
                         : ajuste == "transparencia" ? &s->transparencia_paciente
                                                     : &s->gama_paciente;
            *campo = valor;
        };
        // The section plane shows the slices top to bottom: bands of the three levels.
        auto medir = [&]() {
            const QImage img = s->grabFramebuffer();
            const QMatrix4x4& m = s->matriz;
            const float* b = s->caja_volumen;
            auto fila = [&](float z) { return int(Pixel(m, QVector3D(0.0f, z, 0.0f), img.size()).y()); };
            const float dz = (b[5] - b[2]) / vol.rodajas;
            const int x0 = int(Pixel(m, QVector3D(-0.3f, 0.0f, 0.0f), img.size()).x());
            const int x1 = int(Pixel(m, QVector3D(0.3f, 0.0f, 0.0f), img.size()).x());
            const QRect alto(QPoint(x0, fila(b[5] - dz)), QPoint(x1, fila(b[2] + 17 * dz)));
            const QRect medio(QPoint(x0, fila(b[2] + 15 * dz)), QPoint(x1, fila(b[2] + 9 * dz)));
            const QRect bajo(QPoint(x0, fila(b[2] + 7 * dz)), QPoint(x1, fila(b[2] + dz)));
            if (medida == "media")
                return (Media(img, alto) + Media(img, medio) + Media(img, bajo)) / 3.0;
            if (medida == "salto")
                return Media(img, alto) - Media(img, bajo);
            return Media(img, medio);
        };
        fijar(desde);
        const double antes = medir();
        fijar(hasta);
        const double despues = medir();
        QVERIFY2(signo * (despues - antes) > 1.0, qPrintable(QStringLiteral("%1 -> %2").arg(antes).arg(despues)));
    }

    void repintadoDeLaPrincipal()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* seccion = w->glWidgetSeccion;
        seccion->repaint();
        QCoreApplication::processEvents();
        ContadorPintadas contador;
        int& pintadas = contador.n;
        w->glWidgetPrincipal->installEventFilter(&contador);
        for (int i = 0; i < 20; ++i) {
            seccion->repaint();
            QCoreApplication::processEvents();
        }
        QVERIFY2(pintadas <= 1, qPrintable(QString::number(pintadas)));
        // The section moves: the main view is asked once.
        pintadas = 0;
        w->punto_seccion[0] += 0.05f;
        seccion->repaint();
        QCoreApplication::processEvents();
        seccion->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(pintadas, 1);
        w->glWidgetPrincipal->removeEventFilter(&contador);
    }

    void fuentesDeShader_data()
    {
        QTest::addColumn<bool>("vertice_roto");
        QTest::addColumn<bool>("fragmento_roto");
        QTest::newRow("broken vertex: fallback pair") << true << false;
        QTest::newRow("broken fragment: message, no fallback") << false << true;
        QTest::newRow("9999-byte source used whole") << false << false;
    }

    void fuentesDeShader()
    {
        QFETCH(bool, vertice_roto);
        QFETCH(bool, fragmento_roto);
        Espacio e;
        Window* w = e.w;
        if (vertice_roto)
            e.entorno.escribirArchivo(QStringLiteral("dentivox.vert"), "#version 120\nvoid main() { roto }\n");
        if (fragmento_roto)
            e.entorno.escribirArchivo(QStringLiteral("dentivox.frag"), "#version 120\nvoid main() { roto }\n");
        if (!vertice_roto && !fragmento_roto) {
            // The working fragment source padded with a comment to exactly 9999 bytes.
            QByteArray fuente = e.entorno.leerArchivo(QStringLiteral("dentivox.frag")).toLatin1();
            const int relleno = 9999 - fuente.size() - 3;
            QVERIFY(relleno > 0);
            fuente = fuente + "//" + QByteArray(relleno, 'x') + "\n";
            QCOMPARE(fuente.size(), 9999);
            e.entorno.escribirArchivo(QStringLiteral("dentivox.frag"), fuente);
        }
        RespondedorMensajes respondedor;
        if (fragmento_roto)
            respondedor.responder(1, 7);   // one per view
        QVERIFY(w->ActualizarEstadoProyecto());
        const QString log = Log();
        QCOMPARE(log.contains(QStringLiteral("vertex opcion")), vertice_roto);
        QVERIFY(!log.contains(QStringLiteral("fragment opcion")) || vertice_roto);
        if (fragmento_roto) {
            QTRY_COMPARE(respondedor.mostrados, 7);
            QCOMPARE(respondedor.titulos.first(), w->textos[446].simplified());
        } else {
            QCOMPARE(respondedor.mostrados, 0);
            GLWidget* axial = w->glWidgetAxial;
            SoloCaja(axial);
            const QString caja = CajaFueraDeSitio(axial, e.proyecto.volumen, axial->grabFramebuffer());
            QVERIFY2(caja.isEmpty(), qPrintable(caja));
        }
    }

    // A missing file keeps its "not found" message; a damaged one is named with why.
    void archivosDeVolumen_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("texto");   // -1: no message
        QTest::addColumn<QStringList>("argumentos");
        const QByteArray corto(32 * 40 * 24 - 1, 'a');
        const QStringList corto_args = {"30719", "30720"};
        QTest::newRow("project: missing .dim") << "sisodo.dim" << QByteArray() << 223 << QStringList();
        QTest::newRow("project: zero count") << "sisodo.dim" << QByteArray("32 0 24\n-1000 5000\n") << 503
                                             << QStringList{"sisodo.dim", "32", "0", "24"};
        QTest::newRow("project: negative count") << "sisodo.dim" << QByteArray("-32 40 24\n") << 503
                                                 << QStringList{"sisodo.dim", "-32", "40", "24"};
        QTest::newRow("project: huge counts") << "sisodo.dim" << QByteArray("2000000000 2000000000 24\n") << 503
                                              << QStringList{"sisodo.dim", "2000000000", "2000000000", "24"};
        QTest::newRow("project: text") << "sisodo.dim" << QByteArray("filas\n") << 502 << QStringList{"sisodo.dim"};
        QTest::newRow("project: missing .sf") << "sisodo.sf" << QByteArray() << 278 << QStringList();
        QTest::newRow("project: short .sf") << "sisodo.sf" << corto << 504 << QStringList{"sisodo.sf"} + corto_args;
        // The area of interest's geometry step fails silently on its ".dim", loudly on its ".sf".
        QTest::newRow("area: missing .dim") << "tomografia.dim" << QByteArray() << -1 << QStringList();
        QTest::newRow("area: zero count") << "tomografia.dim" << QByteArray("32 0 24\n") << -1 << QStringList();
        QTest::newRow("area: missing .sf") << "tomografia.sf" << QByteArray() << 278 << QStringList();
        QTest::newRow("area: short .sf") << "tomografia.sf" << corto << 504 << QStringList{"tomografia.sf"} + corto_args;
    }

    void archivosDeVolumen()
    {
        QFETCH(QString, archivo);
        QFETCH(QByteArray, contenido);
        QFETCH(int, texto);
        QFETCH(QStringList, argumentos);
        Espacio e;
        Window* w = e.w;
        const QString ruta = e.proyecto.carpeta + archivo;
        QFile::remove(ruta);
        if (!contenido.isEmpty()) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        RespondedorMensajes respondedor;
        if (texto >= 0)
            respondedor.responder(1);
        GLWidget* v = nullptr;
        if (archivo.startsWith(QLatin1String("sisodo"))) {
            QVERIFY(!w->ActualizarEstadoProyecto());
            v = w->glWidgetPrincipal;
        } else {
            v = VistaArea(w, 1);
            QVERIFY(!v->InicializarVista());
        }
        if (texto >= 0) {
            QTRY_COMPARE(respondedor.mostrados, 1);
            // The table's "\n" is a line break in the dialog.
            QString esperado = w->textos[texto];
            for (const QString& a : argumentos)
                esperado = esperado.arg(a);
            QCOMPARE(respondedor.textos.first(), esperado.replace(QLatin1String("\\n"), QLatin1String(" ")).simplified());
            QCOMPARE(respondedor.titulos.first(), w->textos[60].simplified());
        } else {
            QVERIFY(ColaAtendida());
            QCOMPARE(respondedor.mostrados, 0);
        }
        QVERIFY(!v->listo_para_dibujar);
        if (!contenido.isEmpty() && archivo.endsWith(QLatin1String(".dim")))
            QVERIFY(Log().contains(QStringLiteral(".dim")));
    }

    void falloDeCargaOcultaElProgreso()
    {
        Espacio e;
        Window* w = e.w;
        QFile::remove(e.proyecto.carpeta + QStringLiteral("sisodo.sf"));
        RespondedorMensajes respondedor;
        respondedor.responder(1);
        QVERIFY(!w->ActualizarEstadoProyecto());
        QTRY_COMPARE(respondedor.mostrados, 1);
        QVERIFY(!w->barra_progreso->isVisible());
        // The failing main view stopped the load: the other views were not started.
        QVERIFY(!w->glWidgetPanoramica->listo_para_dibujar);
    }
};

DV_QTEST_MAIN_GL(TestVistasGL)

#include "test_vistas_gl.moc"
