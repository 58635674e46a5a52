// The labels over the views on a loaded synthetic project: orientation letters, measurement
// lengths, implant numbers; what a frame changes in them; the screenshot folder.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QtTest>
#include <cmath>

#include "espacio_proyecto.h"
#include "sumidero_prueba.h"
#include "views/etiquetas_calculo.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"
#include "capturas_prueba.h"

namespace {

using Espacio = EspacioProyecto;

// Events a label receives that mean work: counted by kind.
class ContadorEventos : public QObject
{
public:
    int cuenta = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            ++cuenta;
            break;
        default:
            break;
        }
        return false;
    }
};

// Runs `dibujar` as the frame would: the view's context current, vertices into `s`.
template <class F>
void EnContexto(GLWidget* v, SumideroVertices* s, F dibujar)
{
    v->makeCurrent();
    v->sumidero = s;
    dibujar();
    v->sumidero = nullptr;
    v->doneCurrent();
}

// Pixel of a view point under the view's matrix.
QPointF Pixel(GLWidget* v, float x, float y, float z)
{
    float w = 0.0f, h = 0.0f;
    v->TamanoVista(&w, &h);
    // As the view draws: both axes at one scale.
    const QVector4D c = MatrizAspecto(w, h) * v->matriz * QVector4D(x, y, z, 1.0f);
    return QPointF((c.x() / c.w() + 1.0) * 0.5 * w, (1.0 - c.y() / c.w()) * 0.5 * h);
}

QString Log()
{
    QFile f(QStringLiteral("log_dentivox.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The green primitives a recording holds (the measurement glyphs).
QVector<SumideroGrabado::Primitiva> Verdes(const SumideroGrabado& s)
{
    QVector<SumideroGrabado::Primitiva> r;
    for (const auto& p : s.primitivas)
        if (!p.colores.isEmpty() && p.colores[0] == std::array<float, 4>{{0.0f, 1.0f, 0.0f, 1.0f}})
            r.append(p);
    return r;
}

} // namespace

class TestEtiquetasVista : public QObject
{
    Q_OBJECT

private slots:
    void orientacion_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::newRow("es") << 'E';
        QTest::newRow("en") << 'I';
    }

    // Two letters per kind, children of their view, at (w - 10, hgt - 20) and (10, hgt - 20);
    // the cross-section's pair swaps with the sign of the arch slope under the section.
    void orientacion()
    {
        QFETCH(char, idioma);
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        w->idioma = idioma;
        const bool en = idioma == 'I';
        const struct { GLWidget* v; int primera; const char* izq; const char* der; } vistas[] = {
            {w->glWidgetPanoramica, 0, en ? "R" : "D", en ? "L" : "I"},
            {w->glWidgetAxial, 2, en ? "R" : "D", en ? "L" : "I"},
        };
        for (const auto& f : vistas) {
            f.v->EtiquetasOrientacion();
            const int* t = w->tamano_vista[f.v->en_area_principal ? 0 : 1];
            QLabel* a = w->etiquetas_orientacion[f.primera];
            QLabel* b = w->etiquetas_orientacion[f.primera + 1];
            QVERIFY(a && b);
            QCOMPARE(a->parentWidget(), f.v);
            QCOMPARE(a->text(), QString::fromLatin1(f.der));
            QCOMPARE(a->pos(), QPoint(t[0] - 10, t[1] - 20));
            QCOMPARE(b->text(), QString::fromLatin1(f.izq));
            QCOMPARE(b->pos(), QPoint(10, t[1] - 20));
            QVERIFY(a->isVisible() && b->isVisible());
            QCOMPARE(a->frameStyle(), 0);
            QVERIFY(a->autoFillBackground());
        }

        // A second frame that changes nothing sends the labels no event.
        ContadorEventos contador;
        for (int k = 0; k < 4; ++k)
            w->etiquetas_orientacion[k]->installEventFilter(&contador);
        w->glWidgetPanoramica->EtiquetasOrientacion();
        w->glWidgetAxial->EtiquetasOrientacion();
        QCOMPARE(contador.cuenta, 0);

        GLWidget* seccion = w->glWidgetSeccion;
        const int* t = w->tamano_vista[seccion->en_area_principal ? 0 : 1];
        const QPoint derecha(t[0] - 10, t[1] - 20), izquierda(10, t[1] - 20);
        const QString lado = en ? QStringLiteral("B") : QStringLiteral("V");
        // Rising arch segment under the section, then falling, then vertical.
        const float tramos[3][2][2] = {{{-0.5f, -0.1f}, {0.5f, 0.3f}}, {{-0.5f, 0.3f}, {0.5f, -0.1f}},
                                       {{0.2f, -0.1f}, {0.2f, 0.3f}}};
        const bool negativa[3] = {false, true, false};
        for (int k = 0; k < 3; ++k) {
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < 2; ++c)
                    w->poligonal[p][c] = tramos[k][p][c];
            w->segmento_seccion[0] = 0;
            w->segmento_seccion[1] = 1;
            seccion->EtiquetasOrientacion();
            QLabel* l = w->etiquetas_orientacion[4];
            QLabel* b = w->etiquetas_orientacion[5];
            QCOMPARE(l->parentWidget(), seccion);
            QCOMPARE(l->text(), QStringLiteral("L"));
            QCOMPARE(b->text(), lado);
            QCOMPARE(l->pos(), negativa[k] ? derecha : izquierda);
            QCOMPARE(b->pos(), negativa[k] ? izquierda : derecha);
        }
    }

    // Closed and opened again, the panoramic and axial views show their letters as before the
    // close: on top, where the view bars rebuilt at the close would otherwise cover them.
    void orientacionTrasReabrir()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        w->FijarMaxMinPantallas(1, 1, 1, 1, 1);
        w->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->window()));
        auto encima = [w](int k) {
            QLabel* l = w->etiquetas_orientacion[k];
            return l && l->isVisible() && l->parentWidget()->childAt(l->geometry().center()) == l;
        };
        auto cuadros = [w]() {
            return QVector<QImage>{w->glWidgetPanoramica->grab().toImage(), w->glWidgetAxial->grab().toImage()};
        };
        const QVector<QImage> antes = cuadros();
        for (int k = 0; k < 4; ++k)
            QVERIFY2(encima(k), qPrintable(QString::number(k)));
        QRect zonas[4];
        for (int k = 0; k < 4; ++k)
            zonas[k] = w->etiquetas_orientacion[k]->geometry();

        QVERIFY(e.Reabrir());
        const QVector<QImage> despues = cuadros();
        if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
            despues[0].save(RutaCaptura(QStringLiteral("panoramica_reabierta.png")));
        for (int k = 0; k < 4; ++k) {
            QVERIFY2(encima(k), qPrintable(QString::number(k)));
            QCOMPARE(w->etiquetas_orientacion[k]->geometry(), zonas[k]);
            // The letter's pixels as before.
            QCOMPARE(despues[k / 2].copy(zonas[k]), antes[k / 2].copy(zonas[k]));
        }
    }

    // " 5.0 mm" in the axial view, "5.0 mm" in the cross-section, each near end B on screen;
    // the slot one past the last measurement is drawn too; off-plane records lose their label.
    void mediciones()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* axial = w->glWidgetAxial;
        GLWidget* seccion = w->glWidgetSeccion;
        GLWidget* tangencial = w->glWidgetTangencial;
        axial->grabFramebuffer();   // the matrices of this frame
        seccion->grabFramebuffer();
        // A finer scale than the small phantom's, so that 5 mm stay inside the zoomed views.
        w->escala_mm = 0.04f;
        const float mm = w->escala_mm;
        const float h = axial->limites[4];
        const float sx = w->punto_seccion[0], sy = w->punto_seccion[1];

        RegistroMedicion* r = w->mediciones;
        // 0: axial, on the cut, 5 mm to the right of the section point.
        r[0] = RegistroMedicion{{sx, sy, h}, {sx + 5.0f * mm, sy, h}, 6, nullptr};
        // 1: axial, off the cut.
        r[1] = RegistroMedicion{{sx, sy, h - 0.05f}, {sx, sy + 0.1f, h - 0.05f}, 6, nullptr};
        // 2: cross-section (the arch runs along x, so the section line is x = sx), 5 mm long.
        r[2] = RegistroMedicion{{sx, sy, 0.0f}, {sx, sy - 3.0f * mm, 4.0f * mm}, 8, nullptr};
        // 3, the slot being taken: tangential, along the arch, reaching beyond the strip.
        r[3] = RegistroMedicion{{sx, sy, 0.0f}, {sx + 0.45f, sy, 0.0f}, 7, nullptr};
        w->ctd_mediciones = 3;

        SumideroGrabado trazo_axial, trazo_seccion, trazo_tangencial;
        EnContexto(axial, &trazo_axial, [&] { axial->DibujarMediciones(); });
        EnContexto(seccion, &trazo_seccion, [&] { seccion->DibujarMediciones(); });
        EnContexto(tangencial, &trazo_tangencial, [&] { tangencial->DibujarMediciones(); });

        QVERIFY(r[0].etiqueta);
        QCOMPARE(r[0].etiqueta->parentWidget(), axial);
        QCOMPARE(r[0].etiqueta->text(), QStringLiteral(" 5.0 mm"));
        QVERIFY(r[0].etiqueta->isVisible());
        QVERIFY(!r[1].etiqueta);
        QVERIFY(r[2].etiqueta);
        QCOMPARE(r[2].etiqueta->parentWidget(), seccion);
        QCOMPARE(r[2].etiqueta->text(), QStringLiteral("5.0 mm"));
        QVERIFY(r[2].etiqueta->isVisible());
        QVERIFY(!r[3].etiqueta);

        // The labels sit at the pixels of the formulas, a little beyond B.
        const struct { GLWidget* v; int i; } casos[] = {{axial, 0}, {seccion, 2}};
        for (const auto& c : casos) {
            PlanoMedicion plano;
            plano.tipo_vista = c.v->tipo_vista;
            plano.corte_axial = c.v->limites[4];
            plano.punto_seccion[0] = sx;
            plano.punto_seccion[1] = sy;
            plano.extremo_0[0] = w->extremos_seccion[0][0];
            plano.extremo_0[1] = w->extremos_seccion[0][1];
            const int s0 = w->segmento_seccion[0], s1 = w->segmento_seccion[1];
            plano.tramo[0] = w->poligonal[s1][0] - w->poligonal[s0][0];
            plano.tramo[1] = w->poligonal[s1][1] - w->poligonal[s0][1];
            MedicionPlana m;
            QVERIFY(ProyectarMedicion(plano, r[c.i].punto_a, r[c.i].punto_b, &m));
            PantallaVista p;
            c.v->TamanoVista(&p.ancho, &p.alto);
            p.escala = c.v->escala;
            p.centro_pan[0] = c.v->centro_pan[0];
            p.centro_pan[1] = c.v->centro_pan[1];
            p.en_area_principal = c.v->en_area_principal;
            p.escala_mm = mm;
            int x = 0, y = 0;
            PosicionEtiquetaMedicion(c.v->tipo_vista, m, p, &x, &y);
            QCOMPARE(r[c.i].etiqueta->pos(), QPoint(x, y));
            const QPointF b = Pixel(c.v, m.b[0], m.b[1], m.profundidad);
            const QPointF d = QPointF(r[c.i].etiqueta->geometry().center()) - b;
            QVERIFY2(std::hypot(d.x(), d.y()) < 60.0,
                     qPrintable(QStringLiteral("view %1: label at (%2, %3), B at (%4, %5)")
                                    .arg(c.v->tipo_vista).arg(x).arg(y).arg(b.x()).arg(b.y())));
        }

        // The glyphs: one each in the axial and cross-section views, none in the tangential one.
        QCOMPARE(Verdes(trazo_axial).size(), 1);
        QCOMPARE(Verdes(trazo_axial)[0].vertices.size(), CTD_VERTICES_GLIFO_MEDICION);
        QCOMPARE(Verdes(trazo_axial)[0].modo, unsigned(GL_LINES));
        QCOMPARE(Verdes(trazo_seccion).size(), 1);
        QCOMPARE(trazo_tangencial.Vertices(), 0);

        ContadorEventos contador;
        r[0].etiqueta->installEventFilter(&contador);
        r[2].etiqueta->installEventFilter(&contador);
        EnContexto(axial, nullptr, [&] { axial->DibujarMediciones(); });
        EnContexto(seccion, nullptr, [&] { seccion->DibujarMediciones(); });
        QCOMPARE(contador.cuenta, 0);

        // A text that grows while shown still fits its label.
        r[0].punto_b[0] = sx + 12.5f * mm;
        EnContexto(axial, nullptr, [&] { axial->DibujarMediciones(); });
        QCOMPARE(r[0].etiqueta->text(), QStringLiteral("12.5 mm"));
        QVERIFY(r[0].etiqueta->width() >= r[0].etiqueta->fontMetrics().horizontalAdvance(r[0].etiqueta->text()));

        // Moved off the cut: hidden, kept. Within the strip: shown in the tangential view.
        r[0].punto_a[2] = r[0].punto_b[2] = h + 0.02f;
        r[3].punto_b[0] = sx + 0.3f;
        EnContexto(axial, nullptr, [&] { axial->DibujarMediciones(); });
        EnContexto(tangencial, nullptr, [&] { tangencial->DibujarMediciones(); });
        QVERIFY(r[0].etiqueta && r[0].etiqueta->isHidden());
        QVERIFY(r[3].etiqueta && r[3].etiqueta->isVisible());
        QCOMPARE(r[3].etiqueta->parentWidget(), tangencial);

        // Beyond the strip again: hidden with its glyph.
        r[3].punto_a[0] = sx - 0.41f;
        SumideroGrabado otra;
        EnContexto(tangencial, &otra, [&] { tangencial->DibujarMediciones(); });
        QVERIFY(r[3].etiqueta->isHidden());
        QCOMPARE(otra.Vertices(), 0);

        // A slot taken over by another view's measurement brings its label along.
        r[3] = RegistroMedicion{{sx, sy, h}, {sx, sy + 0.1f, h}, 6, r[3].etiqueta};
        EnContexto(axial, nullptr, [&] { axial->DibujarMediciones(); });
        QCOMPARE(r[3].etiqueta->parentWidget(), axial);
        QVERIFY(r[3].etiqueta->isVisible());

        // No measurement slot at all: nothing drawn; a full table stops at its last slot.
        w->ctd_mediciones = -1;
        SumideroGrabado nada;
        EnContexto(axial, &nada, [&] { axial->DibujarMediciones(); });
        QCOMPARE(nada.Vertices(), 0);
        w->ctd_mediciones = CTD_MEDICIONES;
        EnContexto(axial, nullptr, [&] { axial->DibujarMediciones(); });
    }

    // 1-based numbers below each implant, white on green; hidden while Shift and Control are
    // held; a later frame that changes nothing sends the label no event.
    void implantes()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* axial = w->glWidgetAxial;
        w->ctd_implantes = 2;
        const float posiciones[2][3] = {{-0.2f, 0.1f, 0.0f}, {0.25f, -0.15f, 0.0f}};
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 3; ++k)
                w->implantes[i].posicion[k] = posiciones[i][k];
            w->implantes[i].eje[2] = 1.0f;
            w->implantes[i].diametro = 4.0f;
            w->implantes[i].longitud = 10.0f;
        }
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        PantallaVista p;
        axial->TamanoVista(&p.ancho, &p.alto);
        p.escala = axial->escala;
        p.escala_mm = w->escala_mm;
        for (int i = 0; i < 2; ++i) {
            QLabel* l = w->etiquetas_implantes[i];
            QVERIFY(l);
            QCOMPARE(l->parentWidget(), axial);
            QCOMPARE(l->text(), QString::number(i + 1));
            QCOMPARE(l->styleSheet(), QStringLiteral("background:green;color:white"));
            QVERIFY(l->isVisible());
            int x = 0, y = 0;
            PosicionNumeroImplante(w->implantes[i].posicion, 4.0f, p, &x, &y);
            QCOMPARE(l->pos(), QPoint(x, y));
            // Below the implant's own pixel.
            const QPointF c = Pixel(axial, posiciones[i][0], posiciones[i][1], 0.0f);
            QVERIFY(std::fabs(x - c.x()) < 3.0);
            QVERIFY(y > c.y());
        }
        QVERIFY(!w->etiquetas_implantes[2]);

        // White text on a green background, as painted.
        const QImage imagen = w->etiquetas_implantes[0]->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int verdes = 0, blancos = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QRgb c = imagen.pixel(x, y);
                verdes += qRed(c) < 30 && qGreen(c) > 100 && qBlue(c) < 30;
                blancos += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
            }
        QVERIFY2(verdes > imagen.width() * imagen.height() / 2, qPrintable(QString::number(verdes)));
        QVERIFY(blancos > 0);

        ContadorEventos contador;
        for (int i = 0; i < 2; ++i)
            w->etiquetas_implantes[i]->installEventFilter(&contador);
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QCOMPARE(contador.cuenta, 0);

        axial->shift_presionado = true;
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QVERIFY(w->etiquetas_implantes[0]->isVisible());   // Shift alone
        axial->control_presionado = true;
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QVERIFY(w->etiquetas_implantes[0]->isHidden() && w->etiquetas_implantes[1]->isHidden());
        axial->shift_presionado = axial->control_presionado = false;
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QVERIFY(w->etiquetas_implantes[0]->isVisible() && w->etiquetas_implantes[1]->isVisible());

        // One implant left: the second slot's label goes.
        w->ctd_implantes = 1;
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QVERIFY(w->etiquetas_implantes[0]->isVisible());
        QVERIFY(w->etiquetas_implantes[1]->isHidden());
        // A number that grows a digit still fits its label.
        w->ctd_implantes = 12;
        EnContexto(axial, nullptr, [&] { axial->EtiquetasImplantes(); });
        QLabel* doce = w->etiquetas_implantes[11];
        QCOMPARE(doce->text(), QStringLiteral("12"));
        QVERIFY(doce->width() >= doce->fontMetrics().horizontalAdvance(doce->text()));
    }

    // The labels appear through a real frame; the picture is saved for a look.
    void cuadroAxial()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        GLWidget* axial = w->glWidgetAxial;
        w->escala_mm = 0.04f;
        const float mm = w->escala_mm;
        const float h = axial->limites[4];
        const float sx = w->punto_seccion[0], sy = w->punto_seccion[1];
        w->mediciones[0] = RegistroMedicion{{sx - 0.3f, sy - 0.3f, h}, {sx - 0.3f + 5.0f * mm, sy - 0.3f, h}, 6, nullptr};
        w->ctd_mediciones = 0;
        w->ctd_implantes = 1;
        w->implantes[0].posicion[0] = sx;
        w->implantes[0].posicion[1] = sy;
        w->implantes[0].eje[2] = 1.0f;
        w->implantes[0].diametro = 4.0f;
        axial->update();
        axial->grabFramebuffer();
        QVERIFY(w->mediciones[0].etiqueta && w->mediciones[0].etiqueta->isVisible());
        QVERIFY(w->etiquetas_implantes[0] && w->etiquetas_implantes[0]->isVisible());
        QVERIFY(w->etiquetas_orientacion[2] && w->etiquetas_orientacion[2]->isVisible());
        QVERIFY(axial->grab().save(RutaCaptura(QStringLiteral("etiquetas/axial.png"))));
    }

    // Made when missing, its path logged; an existing folder keeps what it holds; nothing
    // without a project.
    void carpetaImagenes()
    {
        Espacio e;
        Window* w = e.w;
        QVERIFY(w->ActualizarEstadoProyecto());
        const QString carpeta = e.proyecto.carpeta + QStringLiteral("imagenes");
        QDir(carpeta).removeRecursively();
        GLWidget* v = w->glWidgetAxial;
        v->AsegurarCarpetaImagenes();
        QVERIFY(QFileInfo(carpeta).isDir());
        QVERIFY(Log().contains(QString::fromLocal8Bit(w->carpeta_proyecto + "imagenes")));

        QFile f(carpeta + QStringLiteral("/foto.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        v->AsegurarCarpetaImagenes();
        v->CrearCarpetaImagenes();
        QVERIFY(QFile::exists(carpeta + QStringLiteral("/foto.jpg")));

        w->carpeta_proyecto.clear();
        v->AsegurarCarpetaImagenes();
        v->CrearCarpetaImagenes();
        QVERIFY(!QFileInfo::exists(QStringLiteral("imagenes")));
    }
};

DV_QTEST_MAIN_GL(TestEtiquetasVista)
#include "test_etiquetas_vista.moc"
