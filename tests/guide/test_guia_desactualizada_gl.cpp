// A guide built before the plan changed: any change to what its builder reads (an implant added,
// cloned, deleted or moved, a pin, the coupling, a guide setting saved in Preferences, the
// smoothing, and for a limits-mode guide the boundary, the arch and the section) leaves it out
// of date and the project modified. Its step is no longer ticked, the main view stops drawing
// it, the reports are not offered, the save keeps the STL already exported and says the guide
// must be built again, and a reopened project still knows it is out of date. A change to
// anything else leaves it current. A report printed stands (step 6) for the plan it was printed
// for: any change to what it prints takes the step back, and building the guide again does not
// tick it.
#include <QAction>
#include <QDir>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <functional>

#include "../projects/selector_prueba.h"
#include "escena_vistas.h"
#include "capturas_prueba.h"
#include "dialogo_implantes_prueba.h"
#include "guia_prueba.h"
#include "impresion_prueba.h"
#include "projects/formatos_marcas.h"
#include "registration/importar_protesis.h"
#include "shell/idioma.h"
#include "shell/preferencias.h"
#include "shell/window.h"
#include "tools/herramienta_arco.h"
#include "views/glwidget.h"

using Cambio = std::function<void(Window*)>;
Q_DECLARE_METATYPE(Cambio)

namespace {

// The scene's implant at the current arch point, and one pin beside.
void ColocarObjetos(EscenaVistas& e)
{
    e.ImplanteEnSeccion();
    Window* w = e.w;
    // In the lower jaw, as the implant dialog leaves the implant and the planning's jaw.
    w->implantes[0].maxilar = 'I';
    w->maxilar_inferior = 'S';
    const RegistroImplante& r = w->implantes[0];
    RegistroClip& c = w->clips[0];
    c = RegistroClip();
    c.posicion[0] = r.posicion[0] + 0.2f;
    c.posicion[1] = r.posicion[1];
    c.eje[2] = 1.0f;
    c.longitud = 8.0f;
    c.diametro = 1.5f;
    w->ctd_clips = 1;
}

QByteArray Sha1(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex();
}

bool PasoGuiaMarcado(const Window* w)
{
    return !w->brillo_pasos[4]->isHidden();
}

bool PasoReportesMarcado(const Window* w)
{
    return !w->brillo_pasos[5]->isHidden();
}

// The three report buttons: 1 all on, 0 all off, -1 mixed.
int Reportes(const Window* w)
{
    int on = 0;
    for (const QPushButton* b : {w->boton_reporte_rotulado, w->boton_reporte_materiales, w->boton_reporte_etiquetas})
        on += b->isEnabled() && !b->isHidden();
    return on == 3 ? 1 : on == 0 ? 0 : -1;
}

// The implant dialog from the add (or clone) button, a lower-jaw row picked and accepted: the
// implant lands at the section's point.
Cambio ImplanteDelDialogo(bool clonar)
{
    return [clonar](Window* w) {
        w->mostrar_ayuda_implante = false;
        const int antes = w->ctd_implantes;
        QTest::mouseClick(clonar ? w->boton_clonar_implante : w->boton_agregar_implante, Qt::LeftButton);
        QVERIFY(w->dialogo_implantes);
        Elegir(w, 2, 4);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, antes + 1);
    };
}

// A right click on a placed object's point `p` in the main view, its menu answered with
// `entrada`.
void MenuEn(Window* w, const float p[3], int entrada)
{
    GLWidget* v = w->glWidgetPrincipal;
    const QImage cuadro = v->grabFramebuffer();
    const QPoint pixel = PixelDeClip(
        v->matriz, QVector3D(p[0] - v->centro_escena[0], p[1] - v->centro_escena[1], p[2] - v->centro_escena[2]),
        cuadro.size());
    RespondedorMenus menus;
    menus.responder(entrada);
    QTest::mouseClick(v, Qt::RightButton, Qt::NoModifier, pixel);
    QTRY_COMPARE(menus.mostrados, 1);
}

// A value typed into a field of the Preferences dialog, saved with its button, the dialog left.
// An empty `texto` types the field's number plus 400 (a threshold in HU).
Cambio Preferencia(QLineEdit* Preferencias::*campo, const QString& texto)
{
    return [campo, texto](Window* w) {
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QVERIFY(p && p->isVisible());
        QLineEdit* c = p->*campo;
        const QString nuevo = texto.isEmpty() ? QString::number(c->text().toInt() + 400) : texto;
        QVERIFY(c->text() != nuevo);
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, nuevo);
        p->boton_guardar->click();
        p->boton_salir->click();
    };
}

void Mover(QWidget* v, QPoint donde, Qt::MouseButtons botones)
{
    QMouseEvent e(QEvent::MouseMove, donde, v->mapToGlobal(donde), Qt::NoButton, botones, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
}

// With arch editing on, the arch point farthest from the current point dragged 6 pixels down in
// the axial view; it ends where the last move took it.
void ArrastrarPuntoArco(Window* w)
{
    GLWidget* a = w->glWidgetAxial;
    if (!w->modo_poligonal)
        QTest::mouseClick(a->boton_poligonal, Qt::LeftButton);
    QVERIFY(w->modo_poligonal && w->ctd_ptos >= 2);
    int i = 0;
    auto lejania = [w](int k) {
        return std::hypot(w->poligonal[k][0] - w->punto_seccion[0], w->poligonal[k][1] - w->punto_seccion[1]);
    };
    for (int k = 1; k < w->ctd_ptos; ++k)
        if (lejania(k) > lejania(i))
            i = k;
    const QPoint desde = PixelDeVista(a, w->poligonal[i][0], w->poligonal[i][1]).toPoint();
    const PosicionRaton r = PosicionEnVista(a, desde);
    QVERIFY(std::hypot(r.x - w->poligonal[i][0], r.y - w->poligonal[i][1]) < RADIO_PUNTO_ARCO);
    const float antes = w->poligonal[i][1];
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, desde);
    for (int k = 1; k <= 3; ++k)
        Mover(a, desde + QPoint(0, 2 * k), Qt::LeftButton);
    QTest::mouseRelease(a, Qt::LeftButton, Qt::NoModifier, desde + QPoint(0, 6));
    const PosicionRaton fin = PosicionEnVista(a, desde + QPoint(0, 6));
    QCOMPARE(w->poligonal[i][1], fin.y);
    QVERIFY(fin.y != antes);
}

// Shift and the right button held, one wheel step back in the axial view: the section's
// half-lengths shorten.
void RuedaSemilargo(Window* w)
{
    GLWidget* a = w->glWidgetAxial;
    const float antes = w->semilargo_seccion[0];
    QTest::keyPress(a, Qt::Key_Shift);
    const QPointF donde(10, 10);
    QWheelEvent e(donde, a->mapToGlobal(donde.toPoint()), QPoint(), QPoint(0, -120), Qt::RightButton, Qt::ShiftModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(a, &e);
    QTest::keyRelease(a, Qt::Key_Shift);
    QVERIFY(w->semilargo_seccion[0] < antes);
}

} // namespace

class TestGuiaDesactualizadaGL : public QObject
{
    Q_OBJECT

private slots:
    void cambios_data()
    {
        QTest::addColumn<int>("modo");   // coupling mode: 1 prosthesis guide, 2 limits guide
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("desactualiza");
        QTest::addColumn<bool>("modifica");   // the project is modified afterwards
        QTest::addColumn<QString>("captura");
        QTest::addColumn<bool>("reporte");    // the report printed still stands (step 6)
        const Cambio flechas = [](Window* w) {
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(w->glWidgetSeccion, Qt::Key_Right);
        };
        QTest::newRow("implant moved with the arrow keys") << 1 << flechas << true << true
                                                           << QStringLiteral("guia_desactualizada") << false;
        QTest::newRow("limits: implant moved with the arrow keys") << 2 << flechas << true << true << QString() << false;
        for (int modo : {1, 2}) {
            const char* prefijo = modo == 1 ? "" : "limits: ";
            QTest::addRow("%simplant added with the dialog", prefijo)
                << modo << ImplanteDelDialogo(false) << true << true << QString() << false;
            QTest::addRow("%simplant cloned with the dialog", prefijo)
                << modo << ImplanteDelDialogo(true) << true << true << QString() << false;
        }
        QTest::newRow("implant deleted from its menu") << 1 << Cambio([](Window* w) {
            MenuEn(w, w->implantes[0].posicion, 1);
            QCOMPARE(w->ctd_implantes, 0);
        }) << true << true << QString() << false;
        QTest::newRow("pin deleted from its menu") << 1 << Cambio([](Window* w) {
            MenuEn(w, w->clips[0].posicion, 1);
            QCOMPARE(w->ctd_clips, 0);
        }) << true << true << QString() << false;
        // The abutment is printed in the reports, not built into the guide.
        QTest::newRow("abutment chosen from the implant's menu") << 1 << Cambio([](Window* w) {
            const int antes = w->implantes[0].pilar + 10 * w->implantes[0].tiene_pilar;
            MenuEn(w, w->implantes[0].posicion, 4);
            QVERIFY(w->implantes[0].pilar + 10 * w->implantes[0].tiene_pilar != antes);
        }) << false << true << QString() << false;
        QTest::newRow("implant's sleeve changed") << 1 << Cambio([](Window* w) {
            w->implantes[0].buje = 2;
            w->ProyectoModificado(true);
        }) << true << true << QString() << false;
        QTest::newRow("implant's length changed") << 1 << Cambio([](Window* w) {
            w->implantes[0].longitud += 1.5f;
            w->ProyectoModificado(true);
        }) << true << true << QString() << false;
        QTest::newRow("pin moved") << 1 << Cambio([](Window* w) {
            w->clips[0].posicion[2] += 0.01f;
            w->ProyectoModificado(true);
        }) << true << true << QString() << false;
        QTest::newRow("coupling changed") << 1 << Cambio([](Window* w) {
            // As the coupling does: its transform written when it is computed.
            TransformacionAcople& t = w->glWidgetPrincipal->transformacion_acople;
            t.angulos[2] += 1.0f;
            QVERIFY(w->GrabarTextoProyecto("trt.txt", EscribirTransformacion(t, w->rotacion_volumen)));
            w->ProyectoModificado(true);
        }) << true << true << QString() << false;
        // Loaded again from its recorded folder (the replace question answered Yes, the chooser
        // closed on that folder, the mode dialog left): the coupling the guide stands on is lost.
        QTest::newRow("complement loaded again, its coupling lost") << 1 << Cambio([](Window* w) {
            GLWidget* principal = w->glWidgetPrincipal;
            // The guide built on a coupling that moves the complement (the scene's has none to
            // lose), saved.
            principal->transformacion_acople.angulos[2] += 0.5f;
            QVERIFY(w->GrabarTransformaciones());
            ColocarCubo(w);
            QVERIFY(w->GrabarProyecto());
            QVERIFY(!w->GuiaDesactualizada() && !w->proyecto_modificado);
            w->es_protesis = true;
            QCOMPARE(principal->CargarTexturaComplemento(), 1);
            principal->protesis_cargada = true;
            const QString carpeta = QDir(QString::fromLocal8Bit(w->carpeta_proyecto)).absolutePath();
            QVERIFY(w->GrabarTextoProyecto("ruta_protesis.txt", EscribirRutaProtesis(carpeta)));
            AlAbrirSelector(w, [](PreviewFileDialog* d) { Elegir(d); });
            RespondedorMensajes pregunta;
            pregunta.responder(1);
            RespondedorModoAcople modo;
            modo.responder(0);
            QTest::mouseClick(w->boton_paso3_1, Qt::LeftButton);
            QCOMPARE(pregunta.mostrados, 1);
            QCOMPARE(pregunta.titulos.value(0), w->textos[383].simplified());
            QCOMPARE(modo.mostrados, 1);
            QVERIFY(w->pasos[4] && !w->pasos[7]);
            QVERIFY(!w->ComplementoAcoplado());
        }) << true << true << QString() << false;
        QTest::newRow("limits: boundary mark added") << 2 << Cambio([](Window* w) {
            const int n = w->ctd_marcas_guia;
            QVERIFY(n < LIMITE_MARCAS_GUIA);
            for (int k = 0; k < 3; ++k)
                w->voxeles_marcas_guia[n][k] = 5 + k;
            w->ctd_marcas_guia = n + 1;
            QVERIFY(w->GrabarMarcasGuia());
            w->ProyectoModificado(true);
        }) << true << true << QString() << false;
        // The label is stamped into the STL when it is written: the guide built stands.
        QTest::newRow("label changed in its dialog") << 1 << Cambio([](Window* w) {
            w->EditarRotulo();
            QVERIFY(w->dialogo_rotulo && w->campo_rotulo);
            const QString nuevo = w->campo_rotulo->text() == QStringLiteral("4321") ? QStringLiteral("1234")
                                                                                   : QStringLiteral("4321");
            w->campo_rotulo->selectAll();
            QTest::keyClicks(w->campo_rotulo, nuevo);
            QPushButton* salir = w->dialogo_rotulo->findChild<QPushButton*>();
            QVERIFY(salir);
            QTest::mouseClick(salir, Qt::LeftButton);
            QCOMPARE(QString::fromLatin1(w->rotulo, 4), nuevo);
        }) << false << true << QString() << true;
        QTest::newRow("a measurement taken") << 1 << Cambio([](Window* w) {
            w->ctd_mediciones = 0;
            w->ProyectoModificado(true);
        }) << false << true << QString() << true;

        // Preferences: the guide settings are inputs in both modes, the guide thickness of the
        // limits guide only; the critical distance and the markers' threshold of neither.
        const struct {
            const char* nombre;
            QLineEdit* Preferencias::*campo;
            const char* texto;
            bool protesis, limites;
        } preferencias[] = {
            {"sleeve clearance", &Preferencias::campo_espacio_implante, "0.90", true, true},
            {"pin clearance", &Preferencias::campo_espacio_clip, "0.90", true, true},
            {"sleeve wall", &Preferencias::campo_pared_buje, "2.50", true, true},
            {"complement threshold", &Preferencias::campo_uh_complemento, "", true, true},
            {"guide thickness", &Preferencias::campo_espesor_guia, "2.00", false, true},
            {"critical distance", &Preferencias::campo_distancia, "7.00", false, false},
            {"markers' threshold", &Preferencias::campo_uh_marcador, "", false, false},
        };
        for (const auto& p : preferencias)
            for (int modo : {1, 2}) {
                const bool d = modo == 1 ? p.protesis : p.limites;
                const bool captura = modo == 1 && p.campo == &Preferencias::campo_espacio_implante;
                QTest::addRow("%s%s saved in Preferences", modo == 1 ? "" : "limits: ", p.nombre)
                    << modo << Preferencia(p.campo, QString::fromLatin1(p.texto)) << d << d
                    << (captura ? QStringLiteral("guia_desactualizada_preferencias") : QString()) << !d;
            }

        // The limits guide is walked along the arch within the section's half-lengths; the
        // prosthesis guide reads neither. The smoothing key shapes both.
        for (int modo : {1, 2}) {
            const char* prefijo = modo == 1 ? "" : "limits: ";
            QTest::addRow("%sarch point dragged in the axial view", prefijo)
                << modo << Cambio(ArrastrarPuntoArco) << (modo == 2) << true << QString() << (modo != 2);
            QTest::addRow("%ssection's half-lengths changed with the wheel", prefijo)
                << modo << Cambio(RuedaSemilargo) << (modo == 2) << true << QString() << (modo != 2);
            QTest::addRow("%ssmoothing key", prefijo) << modo << Cambio([](Window* w) {
                QTest::keyClick(w->glWidgetPrincipal, Qt::Key_S);
            }) << true << true << QString() << false;
        }
    }
    void cambios()
    {
        QFETCH(int, modo);
        QFETCH(Cambio, cambio);
        QFETCH(bool, desactualiza);
        QFETCH(bool, modifica);
        QFETCH(QString, captura);
        QFETCH(bool, reporte);
        EscenaVistas e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->modo_acople = modo;
        for (int i = 0; i <= 9; ++i)
            w->pasos[i] = true;
        ColocarObjetos(e);
        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        // The coupling the guide stands on, as the coupling writes it: the project reopens coupled.
        QVERIFY(w->GrabarTextoProyecto("trt.txt", EscribirTransformacion(w->glWidgetPrincipal->transformacion_acople,
                                                                         w->rotacion_volumen)));
        w->ActualizarPasos(false);
        QVERIFY(e.Mostrar());
        // The volumes off, so that nothing covers the guide.
        w->glWidgetPrincipal->transparencia_paciente = 9;
        w->glWidgetPrincipal->ver_protesis = false;
        QVERIFY(PasoGuiaMarcado(w));
        QCOMPARE(Reportes(w), 1);
        QVERIFY(!PasoReportesMarcado(w));
        // A report printed through its button and the print dialog ticks step 6 (the scene's
        // project has no patient record to read: the report says so first, twice).
        {
            RespondedorMensajes sin_ficha;
            sin_ficha.responder(1, 2);
            RespondedorImpresion impresion;
            impresion.responder(e.proyecto.carpeta + QStringLiteral("materiales.pdf"));
            QTest::mouseClick(w->boton_reporte_materiales, Qt::LeftButton);
            QCOMPARE(impresion.mostrados, 1);
        }
        QVERIFY(PasoReportesMarcado(w));
        QVERIFY(w->GrabarProyecto());
        const QByteArray stl = e.Leer(QStringLiteral("guia_quirurgica.stl"));
        QVERIFY(stl.size() > 84);
        const QImage con_guia = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = false;
        const QImage sin_guia = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = true;
        QVERIFY(PixelesDistintos(con_guia, sin_guia) > 0);
        const RegistroImplante antes = w->implantes[0];
        QVERIFY(!w->proyecto_modificado);
        const int umbral = w->glWidgetPrincipal->umbral;

        cambio(w);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w->GuiaDesactualizada(), desactualiza);
        QCOMPARE(PasoGuiaMarcado(w), !desactualiza && w->pasos[8]);
        QCOMPARE(PasoReportesMarcado(w), reporte);
        QCOMPARE(Reportes(w), !desactualiza && w->pasos[8] ? 1 : 0);
        QCOMPARE(w->ReportesDisponibles(), !desactualiza && w->pasos[8]);
        // Modified: Save is on and closing asks.
        QCOMPARE(w->proyecto_modificado, modifica);
        QCOMPARE(w->accion_guardar_proyecto->isEnabled(), modifica);
        QCOMPARE(w->PuedeCerrarseSinPreguntar(), !modifica);
        QCOMPARE(w->etiqueta_estado->text(), desactualiza ? w->textos[553] : modifica ? QString() : w->textos[551]);
        // Out of date, it is not drawn as the current guide: hiding it changes no pixel (the
        // change itself may change others, the section line for one).
        const QImage ahora = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = false;
        const QImage oculta = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = true;
        QCOMPARE(PixelesDistintos(ahora, oculta) == 0, desactualiza);

        // The save keeps the exported STL as it was and says why; the plan itself is written.
        QFile::remove(e.proyecto.carpeta + QStringLiteral("guia_quirurgica.stl"));
        e.Escribir(QStringLiteral("guia_quirurgica.stl"), stl);
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(w->etiqueta_estado->text(), desactualiza ? w->textos[552] : w->textos[551]);
        QCOMPARE(Sha1(e.Leer(QStringLiteral("guia_quirurgica.stl"))), Sha1(stl));
        if (!captura.isEmpty()) {
            // The status line is laid out again once the posted layout requests are handled.
            QCoreApplication::processEvents();
            GuardarCaptura(w->window()->grab().toImage(), captura + QStringLiteral("_E"));
            QVERIFY(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS) > 553);
            w->MostrarEstado(w->textos[552]);
            QCoreApplication::processEvents();
            GuardarCaptura(w->window()->grab().toImage(), captura + QStringLiteral("_I"));
            QVERIFY(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/castellano.txt"), w->textos, CTD_TEXTOS) > 553);
            w->MostrarEstado(w->textos[552]);
        }
        qInfo() << "guia_quirurgica.stl sha1" << Sha1(stl) << "implant moved by"
                << std::hypot(w->implantes[0].posicion[0] - antes.posicion[0],
                              w->implantes[0].posicion[1] - antes.posicion[1],
                              w->implantes[0].posicion[2] - antes.posicion[2]) / w->escala_mm
                << "mm";

        // Opened again, the guide is still out of date: not ticked, not drawn, not exported. A
        // changed threshold is kept when the opening asks which one to take.
        RespondedorMensajes calibracion;
        if (w->glWidgetPrincipal->umbral != umbral)
            calibracion.responder(1);
        QVERIFY(e.Reabrir());
        QVERIFY(w->guia_creada);
        QCOMPARE(w->GuiaDesactualizada(), desactualiza);
        QCOMPARE(w->GuiaVigente(), !desactualiza);
        QCOMPARE(PasoGuiaMarcado(w), !desactualiza && w->pasos[8]);
        QCOMPARE(PasoReportesMarcado(w), reporte);
        QCOMPARE(Reportes(w), !desactualiza && w->pasos[8] ? 1 : 0);
        if (desactualiza) {
            QVERIFY(!PasoGuiaMarcado(w));
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(w->etiqueta_estado->text(), w->textos[552]);
            QCOMPARE(Sha1(e.Leer(QStringLiteral("guia_quirurgica.stl"))), Sha1(stl));
            // Built again, it is current and exported.
            ColocarCubo(w);
            QVERIFY(!w->GuiaDesactualizada());
            w->ActualizarPasos(false);
            QVERIFY(PasoGuiaMarcado(w) || !w->pasos[9]);
            // The report was printed for the plan before: the guide built again does not tick
            // step 6 again.
            QVERIFY(!PasoReportesMarcado(w));
            QCOMPARE(Reportes(w), w->pasos[8] ? 1 : 0);
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(w->etiqueta_estado->text(), w->textos[551]);
            QCOMPARE(e.Leer(QStringLiteral("datos_guia_quirurgica.def")).trimmed().endsWith(" 1"), false);
        }
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestGuiaDesactualizadaGL)
#include "test_guia_desactualizada_gl.moc"
