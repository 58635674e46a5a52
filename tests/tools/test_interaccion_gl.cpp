// Real mouse events across the press, move and release handlers on the loaded workspace: the
// arch built, edited and dragged from axial pixels, a nerve mark placed and deleted by clicks in
// the cross-section view, the implant menu under an implant's drawn pixels, and every mode and
// drag ended by its own exit path leaving no mode or drag flag behind.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "escena_vistas.h"
#include "guia_prueba.h"
#include "shell/pitido.h"
#include "tools/coordenadas_raton.h"
#include "views/glwidget.h"
#include "views/matrices_vista.h"

namespace {

constexpr float kEscalaMm = 0.04f;
constexpr int kFila = 6;

// The synthetic project loaded into the views, every bar expanded, the model table at the
// test's scale, only the objects drawn, the window shown.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        principal = w->glWidgetPrincipal;
        axial = w->glWidgetAxial;
        seccion = w->glWidgetSeccion;
        SoloObjetos(kEscalaMm);
        mostrado = Mostrar();
    }

    // An upright implant at view-unit position p.
    void Implante(int i, const float p[3])
    {
        const float eje[3] = {0.0f, 0.0f, 1.0f};
        ColocarImplante(i, kFila, p, eje);
        w->implantes[i].tiene_pilar = 0;
    }

    bool listo() const { return cargado && mostrado; }

    // Records what the cases change (the views' pan, scale and turn, the steps, the selection)
    // so that Restaurar puts the workspace back as it was.
    void Guardar()
    {
        for (GLWidget* v : w->vistas)
            vistas_guardadas.push_back({v, {v->centro_pan[0], v->centro_pan[1]}, v->escala, v->rotacion_x,
                                        v->rotacion_y, v->rotacion_z, v->modelo_3d, v->matriz});
        std::copy(w->pasos, w->pasos + CTD_PASOS, pasos_guardados);
        seleccion_guardada[0] = w->implante_seleccionado;
        seleccion_guardada[1] = w->indice_implante;
    }

    // Back to the recorded state: the views as recorded, the arch and section read again from
    // the project, no implant or pin placed.
    void Restaurar()
    {
        for (const VistaGuardada& g : vistas_guardadas) {
            std::copy(g.pan, g.pan + 2, g.v->centro_pan);
            g.v->escala = g.escala;
            g.v->rotacion_x = g.rotacion[0];
            g.v->rotacion_y = g.rotacion[1];
            g.v->rotacion_z = g.rotacion[2];
            g.v->modelo_3d = g.modelo_3d;
            g.v->matriz = g.matriz;
        }
        std::copy(pasos_guardados, pasos_guardados + CTD_PASOS, w->pasos);
        axial->ReiniciarPoligonal();
        axial->LeerPoligonal();
        w->ctd_implantes = 0;
        std::fill(w->implante_visible, w->implante_visible + CTD_IMPLANTES, false);
        w->implante_seleccionado = seleccion_guardada[0];
        w->indice_implante = seleccion_guardada[1];
        w->ctd_clips = 0;
        w->ProyectoModificado(false);
    }

    bool mostrado = false;
    GLWidget* principal = nullptr;
    GLWidget* axial = nullptr;
    GLWidget* seccion = nullptr;

private:
    struct VistaGuardada
    {
        GLWidget* v;
        float pan[2];
        int escala;
        int rotacion[3];
        QMatrix4x4 modelo_3d, matriz;
    };
    std::vector<VistaGuardada> vistas_guardadas;
    bool pasos_guardados[CTD_PASOS] = {};
    int seleccion_guardada[2] = {};
};

// One workspace for the cases, made at first use and put back before each later case; a case
// whose changes Restaurar does not undo discards it.
class EscenaCompartida
{
public:
    Escena& Tomar()
    {
        if (!escena) {
            escena = std::make_unique<Escena>();
            if (escena->listo())
                escena->Guardar();
        } else {
            escena->Restaurar();
        }
        return *escena;
    }
    void Descartar() { escena.reset(); }

private:
    std::unique_ptr<Escena> escena;
};

// Discards the shared workspace when the case ends, if `siempre` or the case failed.
struct Descarte
{
    EscenaCompartida& compartida;
    bool siempre;
    ~Descarte()
    {
        if (siempre || QTest::currentTestFailed())
            compartida.Descartar();
    }
};

QPoint Fraccion(GLWidget* v, double fx, double fy)
{
    float ancho = 0.0f, alto = 0.0f;
    v->TamanoVista(&ancho, &alto);
    return QPoint(int(fx * ancho), int(fy * alto));
}

// The whole pixel of view units (vx, vy) in a view without pan.
QPoint PuntoDeVista(GLWidget* v, float vx, float vy)
{
    return PixelDeVista(v, vx, vy).toPoint();
}

Qt::MouseButton Boton(Qt::MouseButtons botones)
{
    return botones & Qt::LeftButton ? Qt::LeftButton : botones & Qt::RightButton ? Qt::RightButton : Qt::MiddleButton;
}

void Presionar(QWidget* v, QPoint p, Qt::MouseButtons botones)
{
    QMouseEvent e(QEvent::MouseButtonPress, p, v->mapToGlobal(p), Boton(botones), botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

void Mover(QWidget* v, QPoint p, Qt::MouseButtons botones)
{
    QMouseEvent e(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

void Soltar(QWidget* v, QPoint p, Qt::MouseButton boton)
{
    QMouseEvent e(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), boton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

// Press at `desde`, four moves with the button held to `hasta`, release there.
void Arrastrar(QWidget* v, QPoint desde, QPoint hasta, Qt::MouseButton boton)
{
    Presionar(v, desde, boton);
    for (int k = 1; k <= 4; ++k)
        Mover(v, desde + (hasta - desde) * k / 4, boton);
    Soltar(v, hasta, boton);
}

// Names of the mode and drag flags still set, empty when none is.
QStringList FlagsActivos(Window* w)
{
    QStringList f;
    for (GLWidget* v : w->vistas) {
        const QString n = QString::number(v->tipo_vista);
        if (v->arrastrando)
            f << "arrastrando " + n;
        if (v->estado_arrastre != 0)
            f << "estado_arrastre " + n;
        if (v->nervio_izq_activo || v->nervio_der_activo)
            f << "nervio " + n;
    }
    if (w->arrastrando_punto)
        f << "arrastrando_punto";
    if (w->arrastrando_seccion)
        f << "arrastrando_seccion";
    if (w->punto_seleccionado != -1)
        f << "punto_seleccionado";
    if (w->arrastre_implante_seccion || w->arrastre_implante_tangencial)
        f << "arrastre_implante";
    if (w->arrastre_clip_seccion || w->arrastre_clip_tangencial)
        f << "arrastre_clip";
    if (w->modo_poligonal)
        f << "modo_poligonal";
    if (w->modo_agregar_clip || w->modo_agregar_implante)
        f << "modo_agregar";
    if (w->colocando_rotulo)
        f << "colocando_rotulo";
    if (!w->glWidgetPrincipal->en_area_principal)
        f << "vista principal fuera del area";
    return f;
}

} // namespace

class TestInteraccionGL : public QObject
{
    Q_OBJECT

    EscenaCompartida compartida;

private slots:
    void initTestCase()
    {
        // Refusals are recorded without ringing the bell.
        FijarOyentePitido([](const PedidoPitido&) {});
    }
    void cleanupTestCase() { compartida.Descartar(); }

    // With polygon editing turned on by its button, left clicks build the arch in x order (the
    // section defined at the second point), a drag moves a point, a right click deletes one,
    // and with editing off a right click deletes nothing.
    void arcoConClicsAxiales()
    {
        const Descarte descarte{compartida, false};
        Escena& e = compartida.Tomar();
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* axial = e.axial;
        axial->ReiniciarPoligonal();
        w->pasos[0] = false;
        QVERIFY(axial->boton_poligonal);
        QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        QVERIFY(w->modo_poligonal);

        const QPoint clics[3] = {Fraccion(axial, 0.5, 0.45), Fraccion(axial, 0.25, 0.55), Fraccion(axial, 0.75, 0.55)};
        QTest::mouseClick(axial, Qt::LeftButton, Qt::NoModifier, clics[0]);
        QCOMPARE(w->ctd_ptos, 1);
        QVERIFY(w->pasos[0]);
        QVERIFY(!w->seccion_definida);
        QTest::mouseClick(axial, Qt::LeftButton, Qt::NoModifier, clics[1]);
        QVERIFY(w->seccion_definida);
        QTest::mouseClick(axial, Qt::LeftButton, Qt::NoModifier, clics[2]);
        QCOMPARE(w->ctd_ptos, 3);
        QCOMPARE(w->punto_seleccionado, -1);
        const int orden[3] = {1, 0, 2};
        for (int i = 0; i < 3; ++i) {
            const PosicionRaton r = PosicionEnVista(axial, clics[orden[i]]);
            QCOMPARE(w->poligonal[i][0], r.x);
            QCOMPARE(w->poligonal[i][1], r.y);
        }

        // Drag the last point 20 pixels right and 10 down.
        const QPoint destino = clics[2] + QPoint(20, 10);
        Arrastrar(axial, clics[2], destino, Qt::LeftButton);
        QCOMPARE(w->ctd_ptos, 3);
        QCOMPARE(w->punto_seleccionado, -1);
        QCOMPARE(w->poligonal[2][0], PosicionEnVista(axial, destino).x);
        QCOMPARE(w->poligonal[2][1], PosicionEnVista(axial, destino).y);

        // A right click on the middle point deletes it; the others keep their order.
        QTest::mouseClick(axial, Qt::RightButton, Qt::NoModifier, clics[0]);
        QCOMPARE(w->ctd_ptos, 2);
        QCOMPARE(w->poligonal[0][0], PosicionEnVista(axial, clics[1]).x);
        QCOMPARE(w->poligonal[1][0], PosicionEnVista(axial, destino).x);
        QVERIFY(w->seccion_definida);
        QCOMPARE(w->segmento_seccion[0], 0);
        QCOMPARE(w->segmento_seccion[1], 1);

        // Editing off: the same right click deletes nothing.
        QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        QVERIFY(!w->modo_poligonal);
        QTest::mouseClick(axial, Qt::RightButton, Qt::NoModifier, destino);
        QCOMPARE(w->ctd_ptos, 2);
    }

    // Left nerve on from the step toolbar: the cross-section view takes the main area, a click
    // places a mark whose circle is drawn at that pixel, a right click on it deletes it
    // through the marks menu.
    void marcaDeNervioConClics()
    {
        const Descarte descarte{compartida, true};   // the nerve mode stays behind
        Escena& e = compartida.Tomar();
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* seccion = e.seccion;
        QVERIFY(w->boton_nervio_izq);
        {
            RespondedorMensajes r;
            r.responder(1);
            if (w->boton_nervio_izq->isEnabled() && w->boton_nervio_izq->isVisible())
                QTest::mouseClick(w->boton_nervio_izq, Qt::LeftButton);
            else
                w->CambiobotNervio_Izq();
            QCOMPARE(r.mostrados, 1);
        }
        QVERIFY(seccion->nervio_izq_activo);
        QVERIFY(seccion->en_area_principal);
        QVERIFY(w->punto_seccion[0] >= 0.0f);   // the left side

        const QPoint pixel = Fraccion(seccion, 0.58, 0.4);
        QCOMPARE(RojosCerca(seccion->grabFramebuffer(), pixel, 14, nullptr), 0);
        {
            RespondedorMenus menus;
            menus.responder(0);
            QTest::mouseClick(seccion, Qt::LeftButton, Qt::NoModifier, pixel);
            QCOMPARE(menus.mostrados, 0);   // no crossing: no insert menu
        }
        QCOMPARE(seccion->ctd_marcas_nervio[0], 1);
        QVERIFY(w->pasos[1]);
        QPointF centro;
        const int rojos = RojosCerca(seccion->grabFramebuffer(), pixel, 14, &centro);
        QVERIFY2(rojos > 10, qPrintable(QString::number(rojos)));
        QVERIFY2(std::hypot(centro.x() - pixel.x(), centro.y() - pixel.y()) < 2.0,
                 qPrintable(QStringLiteral("%1, %2 for %3, %4").arg(centro.x()).arg(centro.y()).arg(pixel.x()).arg(pixel.y())));

        // A right click beside the mark shows no menu and keeps it.
        {
            RespondedorMenus menus;
            menus.responder(1);
            QTest::mouseClick(seccion, Qt::RightButton, Qt::NoModifier, pixel + QPoint(0, 60));
            QCOMPARE(menus.mostrados, 0);
        }
        QCOMPARE(seccion->ctd_marcas_nervio[0], 1);

        RespondedorMenus menus;
        menus.responder(1);
        QTest::mouseClick(seccion, Qt::RightButton, Qt::NoModifier, pixel);
        QCOMPARE(menus.mostrados, 1);
        QCOMPARE(menus.entradas.first(), (QStringList{w->textos[347], w->textos[348]}));
        QCOMPARE(seccion->ctd_marcas_nervio[0], 0);
        QVERIFY(!w->pasos[1]);
        QCOMPARE(RojosCerca(seccion->grabFramebuffer(), pixel, 14, nullptr), 0);
        QVERIFY(!seccion->arrastrando);
        QCOMPARE(seccion->estado_arrastre, 0);
    }

    // A right click on an implant's drawn pixels in the main view opens its menu: delete (the
    // selection follows the record that moves down), an abutment, or nothing.
    void menuDeImplante_data()
    {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("borrar") << 1;
        QTest::newRow("pilar 0 grados") << 3;
        QTest::newRow("descartado") << 0;
    }
    void menuDeImplante()
    {
        QFETCH(int, respuesta);
        const Descarte descarte{compartida, false};
        Escena& e = compartida.Tomar();
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* v = e.principal;
        const float* c = e.proyecto.caja_centro;
        const float otro[3] = {c[0] - 0.4f, c[1], c[2]};
        e.Implante(0, c);
        e.Implante(1, otro);
        w->implante_seleccionado = 1;
        w->indice_implante = 1;
        for (int i = 0; i < 9; ++i)
            w->pasos[i] = true;
        w->ProyectoModificado(false);

        const Matrices3D m = MatricesVista3D(4, v->centro_pan, w->angulos_imagenes, v->escala);
        v->proyeccion_3d = m.proyeccion;
        v->modelo_3d = m.modelo;
        v->matriz = m.proyeccion * m.modelo;
        const QImage img = v->grabFramebuffer();
        const QPoint p = PixelDeClip(v->matriz, QVector3D(c[0], c[1], c[2]), img.size());
        QVERIFY2(RojoEn(img, p), "the implant is drawn there");

        RespondedorMenus menus;
        menus.responder(respuesta);
        QTest::mouseClick(v, Qt::RightButton, Qt::NoModifier, p);
        QCOMPARE(menus.mostrados, 1);
        const QStringList esperadas{QString(w->textos[306]).replace(QStringLiteral("%d"), QStringLiteral("1")),
                                    w->textos[299], w->textos[303], w->textos[304], w->textos[305], w->textos[79]};
        QCOMPARE(menus.entradas.first(), esperadas);
        // The menu took the press: no view drag.
        QVERIFY(!v->arrastrando);
        QCOMPARE(v->estado_arrastre, 0);

        switch (respuesta) {
        case 1:
            QCOMPARE(w->ctd_implantes, 1);
            QCOMPARE(w->implantes[0].posicion[0], otro[0]);
            QCOMPARE(w->implante_seleccionado, 1);
            QCOMPARE(w->indice_implante, 0);
            QVERIFY(w->proyecto_modificado);
            QVERIFY(w->pasos[8]);
            break;
        case 3:
            QCOMPARE(w->ctd_implantes, 2);
            QCOMPARE(int(w->implantes[0].tiene_pilar), 1);
            QCOMPARE(w->implantes[0].pilar, 0);
            QCOMPARE(int(w->implantes[1].tiene_pilar), 0);
            QVERIFY(w->proyecto_modificado);
            break;
        default:
            QCOMPARE(w->ctd_implantes, 2);
            QCOMPARE(int(w->implantes[0].tiene_pilar), 0);
            QCOMPARE(w->indice_implante, 1);
            QVERIFY(!w->proyecto_modificado);
            break;
        }
    }

    // Every mode and drag ended by its own exit path leaves no mode or drag flag set.
    void salidaDeModos_data()
    {
        QTest::addColumn<QString>("modo");
        for (const char* m : {"edicion poligonal", "trazado de nervio", "arrastre de vista principal",
                              "arrastre de vista seccion", "giro principal", "mover poligonal", "arrastre de punto",
                              "arrastre de punto sin soltar", "arrastre de seccion", "arrastre de implante en seccion",
                              "arrastre de implante tangencial", "agregar pin", "colocar rotulo"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    void salidaDeModos()
    {
        QFETCH(QString, modo);
        // The nerve mode and a label under way leave more behind than Restaurar undoes.
        const Descarte descarte{compartida, modo == "trazado de nervio" || modo == "colocar rotulo"};
        Escena& e = compartida.Tomar();
        QVERIFY(e.listo());
        Window* w = e.w;
        GLWidget* axial = e.axial;
        QCOMPARE(FlagsActivos(w), QStringList());
        QVERIFY(w->ctd_ptos >= 3 && w->seccion_definida);

        if (modo == "edicion poligonal") {
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
            QVERIFY(w->modo_poligonal);
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        } else if (modo == "trazado de nervio") {
            RespondedorMensajes r;
            r.responder(1, 2);
            w->CambiobotNervio_Izq();
            QVERIFY(e.seccion->nervio_izq_activo);
            w->CambiobotNervio_Izq();
            QCOMPARE(r.mostrados, 2);
        } else if (modo == "arrastre de vista principal" || modo == "arrastre de vista seccion") {
            GLWidget* v = modo.endsWith("principal") ? e.principal : e.seccion;
            const float pan = v->centro_pan[0];
            Presionar(v, QPoint(40, 40), Qt::RightButton);
            QVERIFY(v->arrastrando);
            for (int k = 1; k <= 4; ++k)
                Mover(v, QPoint(40 + 5 * k, 40), Qt::RightButton);
            Soltar(v, QPoint(60, 40), Qt::RightButton);
            QVERIFY(v->centro_pan[0] < pan);
        } else if (modo == "giro principal") {
            GLWidget* v = e.principal;
            const QMatrix4x4 antes = v->modelo_3d;
            Presionar(v, QPoint(40, 40), Qt::LeftButton);
            for (int k = 1; k <= 4; ++k)
                Mover(v, QPoint(40 + 5 * k, 40), Qt::LeftButton);
            QVERIFY(v->arrastrando);
            Soltar(v, QPoint(60, 40), Qt::LeftButton);
            QVERIFY(v->modelo_3d != antes);
        } else if (modo == "mover poligonal") {
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
            const float x0 = w->poligonal[0][0];
            const QPoint asa = PuntoDeVista(axial, 0.0f, 0.6f);
            Presionar(axial, asa, Qt::LeftButton);
            QVERIFY(w->arrastrando_punto);
            for (int k = 1; k <= 4; ++k)
                Mover(axial, asa + QPoint(5 * k, 0), Qt::LeftButton);
            Soltar(axial, asa + QPoint(20, 0), Qt::LeftButton);
            QVERIFY(w->poligonal[0][0] > x0);
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        } else if (modo == "arrastre de punto" || modo == "arrastre de punto sin soltar") {
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
            const int n = w->ctd_ptos;
            const QPoint punto = PuntoDeVista(axial, w->poligonal[n - 1][0], w->poligonal[n - 1][1]);
            Presionar(axial, punto, Qt::LeftButton);
            QCOMPARE(w->punto_seleccionado, n - 1);
            for (int k = 1; k <= 4; ++k)
                Mover(axial, punto + QPoint(0, -5 * k), Qt::LeftButton);
            if (modo.endsWith("sin soltar"))
                Mover(axial, punto + QPoint(0, -20), Qt::NoButton);   // the release went elsewhere
            else
                Soltar(axial, punto + QPoint(0, -20), Qt::LeftButton);
            QCOMPARE(w->poligonal[n - 1][1], PosicionEnVista(axial, punto + QPoint(0, -20)).y);
            QTest::mouseClick(axial->boton_poligonal, Qt::LeftButton);
        } else if (modo == "arrastre de seccion") {
            const float x0 = w->punto_seccion[0];
            const QPoint centro = PuntoDeVista(axial, w->punto_seccion[0], w->punto_seccion[1]);
            Presionar(axial, centro, Qt::LeftButton);
            QVERIFY(w->arrastrando_seccion);
            for (int k = 1; k <= 4; ++k)
                Mover(axial, centro + QPoint(3 * k, 0), Qt::LeftButton);
            Soltar(axial, centro + QPoint(12, 0), Qt::LeftButton);
            QVERIFY(w->punto_seccion[0] > x0);
        } else if (modo == "arrastre de implante en seccion" || modo == "arrastre de implante tangencial") {
            const bool en_seccion = modo.endsWith("seccion");
            GLWidget* v = en_seccion ? e.seccion : w->glWidgetTangencial;
            const QPoint p = Fraccion(v, 0.5, 0.5);
            const PosicionRaton r = PosicionEnVista(v, p);
            float q[3];
            if (en_seccion)
                v->PuntoSeccionAVolumen(r.x, r.y, &q[0], &q[1], &q[2]);
            else
                v->PuntoNormalSeccionAVolumen(r.x, r.y, &q[0], &q[1], &q[2]);
            e.Implante(0, q);
            const float z0 = q[2];
            Presionar(v, p, Qt::LeftButton);
            QVERIFY(en_seccion ? w->arrastre_implante_seccion : w->arrastre_implante_tangencial);
            for (int k = 1; k <= 4; ++k)
                Mover(v, p + QPoint(0, -5 * k), Qt::LeftButton);
            Soltar(v, p + QPoint(0, -20), Qt::LeftButton);
            QVERIFY(w->implantes[0].posicion[2] > z0);
        } else if (modo == "agregar pin") {
            for (int i = 0; i < 8; ++i)
                w->pasos[i] = true;
            w->AgregarClip();
            QCOMPARE(w->ctd_clips, 1);
        } else if (modo == "colocar rotulo") {
            GLWidget* v = e.principal;
            // A guide stands on a coupled complement.
            for (int i = 0; i < 8; ++i)
                w->pasos[i] = true;
            ColocarCubo(w);
            w->ver_guia = true;
            v->repaint();
            const QPoint centro = CajaSuperficieEnVista(w, v, v->size()).center();
            QTest::keyPress(v, Qt::Key_Shift);
            {
                RespondedorMenus menus;
                menus.responder(2);
                QTest::mouseClick(v, Qt::RightButton, Qt::ShiftModifier, centro);
                QCOMPARE(menus.mostrados, 1);
            }
            QVERIFY(w->colocando_rotulo);
            // The menu let Shift go; the user holds it again for the three points, on the guide.
            QTest::keyPress(v, Qt::Key_Shift);
            for (int k = 0; k < 3; ++k)
                QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, centro + QPoint(4 * k, 0));
            QCOMPARE(w->estado_rotulo, 3);
            QTest::keyRelease(v, Qt::Key_Shift);
        } else {
            QFAIL("unknown row");
        }
        QCOMPARE(FlagsActivos(w), QStringList());
    }
};

DV_QTEST_MAIN_GL(TestInteraccionGL)
#include "test_interaccion_gl.moc"
