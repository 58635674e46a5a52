// The capture button of a real view under Xvfb: the JPEG written into the project's images
// folder with its caption over the view, the captures a view makes for its selection, the bar
// put back as it was, a failed write that leaves the earlier file whole and says so, and no
// file without an open project.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "entorno_prueba.h"
#include "escena_vistas.h"
#include "capturas_prueba.h"
#include "guia_prueba.h"
#include "views/glwidget.h"

namespace {

QByteArray LeerBytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dark and bright pixels of a rectangle.
void Tonos(const QImage& imagen, const QRect& r, int* oscuros, int* claros)
{
    *oscuros = *claros = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int g = qGray(imagen.pixel(x, y));
            *oscuros += g < 40;
            *claros += g > 200;
        }
}

// Mean absolute difference per channel of two images of the same size.
double DiferenciaMedia(const QImage& a, const QImage& b)
{
    double suma = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            suma += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return suma / (3.0 * a.width() * a.height());
}

// Pixels whose grey level differs by more than 64.
int PixelesMuyDistintos(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return n;
}

// Mean absolute grey difference of two images over a rectangle.
double DiferenciaGris(const QImage& a, const QImage& b, const QRect& r)
{
    double suma = 0.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            suma += qAbs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return suma / double(r.width() * r.height());
}

// Height of the caption's text: the rows from the first to the last that hold a bright pixel
// inside the caption's dark box at (30, h - 50).
int AltoTextoLeyenda(const QImage& foto)
{
    // The first word's columns: clear of what the views draw near their bottom left.
    const QRect caja = QRect(30, foto.height() - 50, 60, 45).intersected(foto.rect());
    int primera = -1, ultima = -1;
    for (int y = caja.top(); y <= caja.bottom(); ++y)
        for (int x = caja.left(); x <= caja.right(); ++x)
            if (qGray(foto.pixel(x, y)) > 160) {
                if (primera < 0)
                    primera = y;
                ultima = y;
                break;
            }
    return primera < 0 ? 0 : ultima - primera + 1;
}

// The icon a button shows, as an image.
QImage Icono(QPushButton* b)
{
    return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestCapturaGl : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaVistas> escena;
    Window* w = nullptr;
    QString imagenes;

    void SinSeleccion()
    {
        w->implante_seleccionado = 0;
        w->indice_implante = -1;
        w->clip_seleccionado = 0;
        w->indice_clip = -1;
    }

    QStringList Archivos() const
    {
        return QDir(imagenes).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Collapses or expands the bar of view `vista` (index in `vistas`), leaving the others.
    void Desplegar(int vista, bool desplegada)
    {
        int m[5] = {-1, -1, -1, -1, -1};
        m[ArgumentoMaxMin(vista)] = desplegada ? 1 : 0;
        w->FijarMaxMinPantallas(m[0], m[1], m[2], m[3], m[4]);
    }

    // The view's own frame: its bar collapsed and every element of it hidden; the bar is put
    // back as it was.
    QImage MarcoSinBarra(GLWidget* v)
    {
        const int vista = v->IndiceVista();
        const bool desplegada = v->BarraLlevadaDesplegada();
        Desplegar(vista, false);
        const QList<QWidget*> ocultos = v->OcultarBarraLlevada();
        const QImage marco = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget* x : ocultos)
            x->show();
        Desplegar(vista, desplegada);
        return marco;
    }

private slots:
    void initTestCase()
    {
        escena = std::make_unique<EscenaVistas>();
        QVERIFY(escena->cargado);
        QVERIFY(escena->Mostrar());
        w = escena->w;
        w->LeerTablaImplantes();
        w->codigo_proyecto = QStringLiteral("120");
        imagenes = escena->proyecto.carpeta + QStringLiteral("imagenes/");
    }

    void init()
    {
        QDir(imagenes).removeRecursively();
        SinSeleccion();
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
    }

    // The folder is created; the file is a JPEG of the view's size with the dark caption at
    // (30, h - 50) and otherwise the view's own frame; it replaces an earlier file.
    void capturaAxial()
    {
        GLWidget* v = w->glWidgetAxial;
        QVERIFY(!QFileInfo::exists(imagenes));
        v->SacarFoto();
        const QString ruta = imagenes + QStringLiteral("Vista-Axial.jpg");
        QCOMPARE(Archivos(), QStringList{"Vista-Axial.jpg"});
        QVERIFY(LeerBytes(ruta).startsWith("\xFF\xD8\xFF"));
        QImageReader lector(ruta);
        QCOMPARE(lector.format(), QByteArray("jpeg"));
        const QImage foto = lector.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(foto.size(), v->size());

        // The frame the capture shows: the view without its bar and without the caption.
        const QImage marco = MarcoSinBarra(v);
        const int h = foto.height();
        const QRect leyenda(30, h - 50, 90, 34);
        int oscuros = 0, claros = 0;
        Tonos(foto, leyenda, &oscuros, &claros);
        QVERIFY2(oscuros > leyenda.width() * leyenda.height() / 2, qPrintable(QString::number(oscuros)));
        QVERIFY2(claros > 20, qPrintable(QString::number(claros)));
        QVERIFY(PixelesDistintos(foto.copy(leyenda), marco.copy(leyenda)) > 100);
        QImage a = foto, b = marco;
        for (QImage* x : {&a, &b}) {
            QPainter p(x);
            p.fillRect(QRect(25, h - 55, 300, 55), Qt::black);
        }
        // JPEG smears thin saturated lines: the mean difference stays small, and few pixels
        // differ by much.
        QVERIFY2(DiferenciaMedia(a, b) < 3.0, qPrintable(QString::number(DiferenciaMedia(a, b))));
        QVERIFY(PixelesMuyDistintos(a, b) < a.width() * a.height() / 200);

        // A second capture replaces the file.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        f.close();
        v->SacarFoto();
        QVERIFY(LeerBytes(ruta).startsWith("\xFF\xD8\xFF"));
        QCOMPARE(Archivos(), QStringList{"Vista-Axial.jpg"});
    }

    // No capture holds any part of the bar: where the collapsed bar's tab and the expanded
    // bar are drawn, the picture shows the view's own frame, whatever state the bar was in.
    void sinBarra_data()
    {
        QTest::addColumn<int>("vista"); // index in `vistas`
        QTest::addColumn<bool>("desplegada");
        QTest::newRow("3D, expanded") << 0 << true;
        QTest::newRow("3D, collapsed") << 0 << false;
        QTest::newRow("panoramic, expanded") << 1 << true;
        QTest::newRow("axial, collapsed") << 2 << false;
        QTest::newRow("axial, expanded") << 2 << true;
        QTest::newRow("tangential, expanded") << 3 << true;
        QTest::newRow("section, collapsed") << 4 << false;
        QTest::newRow("section, expanded") << 4 << true;
    }

    void sinBarra()
    {
        QFETCH(int, vista);
        QFETCH(bool, desplegada);
        GLWidget* v = w->vistas[vista];
        w->clip_seleccionado = 1;
        w->indice_clip = 0;
        Desplegar(vista, desplegada);
        v->SacarFoto();
        QCOMPARE(v->BarraLlevadaDesplegada(), desplegada);
        QCOMPARE(Archivos().size(), 1);
        const QImage foto = QImage(imagenes + Archivos().value(0)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(foto.size(), v->size());

        const DisposicionBarra barra = v->BarraQueLleva();
        const MedidasBarra medidas = v->MedidasBarraVista(barra);
        const QRect pestana = ColocarElemento(barra, ElementoBarra::MaxMin, medidas, false).rect;
        const QRect pestana_desplegada = ColocarElemento(barra, ElementoBarra::MaxMin, medidas, true).rect;
        const QRect fondo = ColocarElemento(barra, ElementoBarra::Fondo, medidas, true).rect;
        const QImage marco = MarcoSinBarra(v);
        // The same frame with the collapsed tab drawn: the tab's rectangle tells them apart.
        Desplegar(vista, false);
        const QImage con_pestana = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Desplegar(vista, desplegada);
        GuardarCaptura(foto, QStringLiteral("captura_sin_barra_%1_%2").arg(vista).arg(desplegada));

        const double tab_visible = DiferenciaGris(con_pestana, marco, pestana);
        QVERIFY2(tab_visible > 12.0, qPrintable(QString::number(tab_visible)));
        // Rows above the caption, which sits at the bottom left.
        const QRect arriba(0, 0, foto.width(), foto.height() - 60);
        for (const QRect& r : {pestana, pestana_desplegada, fondo.intersected(arriba)}) {
            const double d = DiferenciaGris(foto, marco, r);
            QVERIFY2(d < 6.0, qPrintable(QStringLiteral("(%1,%2 %3x%4): %5")
                                             .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(d)));
        }
    }

    // The caption's text has one height in the saved picture of every view kind, whatever
    // the view's size or the application's font; the axial view's, taken with the font the
    // program sets, is the reference.
    void altoLeyenda_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<int>("puntos"); // application font size during the capture; 0 as set
        QTest::newRow("3D") << 0 << 0;
        QTest::newRow("panoramic") << 1 << 0;
        QTest::newRow("tangential") << 3 << 0;
        QTest::newRow("section") << 4 << 0;
        QTest::newRow("3D, larger application font") << 0 << 16;
        QTest::newRow("section, smaller application font") << 4 << 6;
    }

    void altoLeyenda()
    {
        QFETCH(int, vista);
        QFETCH(int, puntos);
        const QString leyenda = QStringLiteral("Proyecto # 120\nVista axial");
        QVERIFY(QDir().mkpath(imagenes));
        const QString ruta = imagenes + QStringLiteral("vista.jpg");
        const QString ruta_axial = imagenes + QStringLiteral("axial.jpg");
        QVERIFY(w->glWidgetAxial->CapturarVista(leyenda, QFile::encodeName(ruta_axial), 2));
        const QFont fuente = QApplication::font();
        if (puntos > 0) {
            QFont otra = fuente;
            otra.setPointSize(puntos);
            QApplication::setFont(otra);
        }
        const bool capturada = w->vistas[vista]->CapturarVista(leyenda, QFile::encodeName(ruta), vista);
        QApplication::setFont(fuente);
        QVERIFY(capturada);
        const QImage foto(ruta), axial(ruta_axial);
        GuardarCaptura(foto, QStringLiteral("leyenda_%1_%2").arg(vista).arg(puntos));
        const int alto = AltoTextoLeyenda(foto), alto_axial = AltoTextoLeyenda(axial);
        QVERIFY2(alto_axial > 12, qPrintable(QString::number(alto_axial)));
        QVERIFY2(qAbs(alto - alto_axial) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(alto).arg(alto_axial)));
    }

    // The 3D view writes one file per selected object, the implant first; none without a
    // selection. The button ends released either way.
    void capturas3D_data()
    {
        QTest::addColumn<bool>("implante");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QStringList>("archivos");
        QTest::newRow("implant and pin") << true << true
                                         << QStringList{"Vista-3D-Implante-1.jpg", "Vista-3D-Pin-4.jpg"};
        QTest::newRow("pin") << false << true << QStringList{"Vista-3D-Pin-4.jpg"};
        QTest::newRow("nothing selected") << false << false << QStringList{};
    }

    void capturas3D()
    {
        QFETCH(bool, implante);
        QFETCH(bool, clip);
        QFETCH(QStringList, archivos);
        w->implante_seleccionado = implante;
        w->indice_implante = implante ? 0 : -1;
        w->implantes[0].fila_catalogo = 0;
        w->clip_seleccionado = clip;
        w->indice_clip = clip ? 3 : -1;
        GLWidget* v = w->glWidgetPrincipal;
        v->SacarFoto();
        QCOMPARE(Archivos(), archivos);
        for (const QString& a : archivos) {
            const QImage foto(imagenes + a);
            QCOMPARE(foto.size(), v->size());
        }
        QCOMPARE(Icono(v->boton3d_foto), v->imagenes_barra3d[int(ElementoBarra::Foto)][0].toImage().convertToFormat(
                                              QImage::Format_RGB32));
    }

    // The bar of the captured view is put back as it was; the others are left alone.
    void barraRestaurada_data()
    {
        QTest::addColumn<int>("vista");  // index in `vistas`
        QTest::addColumn<bool>("desplegada");
        QTest::newRow("axial, collapsed") << 2 << false;
        QTest::newRow("axial, expanded") << 2 << true;
        QTest::newRow("panoramic, collapsed") << 1 << false;
        QTest::newRow("3D with a pin, collapsed") << 0 << false;
        QTest::newRow("3D with a pin, expanded") << 0 << true;
        QTest::newRow("section with a pin, collapsed") << 4 << false;
    }

    void barraRestaurada()
    {
        QFETCH(int, vista);
        QFETCH(bool, desplegada);
        w->clip_seleccionado = 1;
        w->indice_clip = 0;
        int m[5] = {-1, -1, -1, -1, -1};
        static const int argumento[5] = {0, 2, 1, 3, 4};
        m[argumento[vista]] = desplegada ? 1 : 0;
        w->FijarMaxMinPantallas(m[0], m[1], m[2], m[3], m[4]);
        GLWidget* v = w->vistas[vista];
        bool& bandera = vista == 0 ? v->barra3d_desplegada : vista == 2 ? v->barra_axial_desplegada
                                                                         : v->barra_aux_desplegada;
        QCOMPARE(bandera, desplegada);
        const bool otra = w->glWidgetTangencial->barra_aux_desplegada;
        v->SacarFoto();
        QCOMPARE(Archivos().size(), 1);
        QCOMPARE(bandera, desplegada);
        QCOMPARE(w->glWidgetTangencial->barra_aux_desplegada, otra);
    }

    // The axial view swapped into the main area carries the 3D bar: that bar is the one put
    // back, and the main view's axial bar (with the photo button pressed) is left as it was.
    void barraEnAreaPrincipal_data()
    {
        QTest::addColumn<bool>("desplegada");
        QTest::newRow("collapsed") << false;
        QTest::newRow("expanded") << true;
    }

    void barraEnAreaPrincipal()
    {
        QFETCH(bool, desplegada);
        GLWidget* axial = w->glWidgetAxial;
        GLWidget* principal = w->glWidgetPrincipal;
        axial->P2Cambio();
        BarrerBorrados();
        QCOMPARE(w->posicion_vista[0], 2);
        w->FijarMaxMinPantallas(1, desplegada ? 1 : 0, -1, -1, -1);
        QCOMPARE(axial->barra3d_desplegada, desplegada);
        QVERIFY(principal->barra_axial_desplegada);
        axial->SacarFoto();
        const bool tras_3d = axial->barra3d_desplegada, tras_axial = principal->barra_axial_desplegada;
        const QImage icono = principal->boton_foto ? Icono(principal->boton_foto) : QImage();
        axial->P2Cambio();
        BarrerBorrados();
        QCOMPARE(Archivos(), QStringList{"Vista-Axial.jpg"});
        QCOMPARE(tras_3d, desplegada);
        QVERIFY(tras_axial);
        QCOMPARE(icono, principal->imagenes_barra[int(ElementoBarra::Foto)][0].toImage().convertToFormat(
                            QImage::Format_RGB32));
    }

    // The photo button of the 3D bar that the axial view carries in the main area photographs
    // the axial view, not the main 3D view standing in the axial slot.
    void fotoDeBarra3DEnAreaPrincipal()
    {
        GLWidget* axial = w->glWidgetAxial;
        axial->P2Cambio();
        BarrerBorrados();
        QCOMPARE(w->posicion_vista[0], 2);
        QVERIFY(axial->boton3d_foto);
        axial->boton3d_foto->click();
        axial->P2Cambio();
        BarrerBorrados();
        QCOMPARE(Archivos(), QStringList{"Vista-Axial.jpg"});
    }

    // A write that fails keeps the earlier file whole, leaves no temporary file, shows the
    // message with the path and releases the button. The temporary file cannot be made (as in
    // a read-only folder, but binding root too: its name is a link into a missing folder), or
    // its name is taken by a folder.
    void escrituraFallida_data()
    {
        QTest::addColumn<bool>("sin_crear");
        QTest::newRow("temporary file not created") << true;
        QTest::newRow("temporary file blocked") << false;
    }

    void escrituraFallida()
    {
        QFETCH(bool, sin_crear);
        GLWidget* v = w->glWidgetAxial;
        QVERIFY(QDir().mkpath(imagenes));
        const QString ruta = imagenes + QStringLiteral("Vista-Axial.jpg");
        const QString temporal = ruta + QStringLiteral(".tmp");
        const QString destino = imagenes + QStringLiteral("falta/Vista-Axial.jpg.tmp");
        const QByteArray anterior("\xFF\xD8\xFF earlier capture");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(anterior);
        f.close();
        if (sin_crear)
            QVERIFY(QFile::link(destino, temporal));
        else
            QVERIFY(QDir().mkdir(temporal));
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        v->SacarFoto();
        if (sin_crear) {
            // Nothing was made through the link.
            QVERIFY(QFileInfo(temporal).isSymLink());
            QVERIFY(!QFileInfo::exists(imagenes + QStringLiteral("falta")));
            QVERIFY(QFile::remove(temporal));
        }
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), w->textos[60]);
        QVERIFY2(mensajes.textos.value(0).contains(QStringLiteral("Vista-Axial.jpg")), qPrintable(mensajes.textos.value(0)));
        QCOMPARE(LeerBytes(ruta), anterior);
        QCOMPARE(Archivos(), sin_crear ? QStringList{"Vista-Axial.jpg"}
                                       : QStringList({"Vista-Axial.jpg", "Vista-Axial.jpg.tmp"}));
        if (!sin_crear)
            QVERIFY(QDir(temporal).isEmpty());
        QCOMPARE(Icono(v->boton_foto),
                 v->imagenes_barra[int(ElementoBarra::Foto)][0].toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY(v->barra_axial_desplegada);
    }

    // Without an open project nothing is written anywhere.
    void sinProyecto()
    {
        const int estado = w->estado_aplicacion;
        w->estado_aplicacion = 0;
        w->glWidgetAxial->SacarFoto();
        w->estado_aplicacion = estado;
        QVERIFY(!QFileInfo::exists(imagenes));
    }

    // A project folder with non-ASCII characters.
    void carpetaNoAscii()
    {
        const QByteArray carpeta = w->carpeta_proyecto;
        const QString otra = escena->entorno.ruta() + QStringLiteral("/Núñez ñ/");
        QVERIFY(QDir().mkpath(otra));
        w->carpeta_proyecto = QFile::encodeName(otra);
        w->idioma = 'I';
        w->glWidgetPanoramica->SacarFoto();
        w->idioma = 'E';
        w->carpeta_proyecto = carpeta;
        QVERIFY(QImage(otra + QStringLiteral("imagenes/Panoramic-View.jpg")).size() == w->glWidgetPanoramica->size());
    }
};

DV_QTEST_MAIN_GL(TestCapturaGl)
#include "test_captura_gl.moc"
