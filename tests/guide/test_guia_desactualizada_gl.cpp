// A guide built before the plan changed: any change to an implant, a pin, the coupling or the
// guide's settings leaves it out of date. Its step is no longer ticked, the main view stops
// drawing it, the save keeps the STL already exported and says the guide must be built again,
// and a reopened project still knows it is out of date. A change elsewhere leaves it current.
#include <QCryptographicHash>
#include <QLabel>
#include <QtTest>

#include <cmath>
#include <functional>

#include "escena_vistas.h"
#include "capturas_prueba.h"
#include "guia_prueba.h"
#include "shell/idioma.h"
#include "shell/window.h"
#include "views/glwidget.h"

using Cambio = std::function<void(Window*)>;
Q_DECLARE_METATYPE(Cambio)

namespace {

// The scene's implant at the current arch point, and one pin beside.
void ColocarObjetos(EscenaVistas& e)
{
    e.ImplanteEnSeccion();
    Window* w = e.w;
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

} // namespace

class TestGuiaDesactualizadaGL : public QObject
{
    Q_OBJECT

private slots:
    void cambios_data()
    {
        QTest::addColumn<Cambio>("cambio");
        QTest::addColumn<bool>("desactualiza");
        QTest::newRow("implant moved with the arrow keys") << Cambio([](Window* w) {
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(w->glWidgetSeccion, Qt::Key_Right);
        }) << true;
        QTest::newRow("implant's sleeve changed") << Cambio([](Window* w) {
            w->implantes[0].buje = 2;
            w->ProyectoModificado(true);
        }) << true;
        QTest::newRow("pin moved") << Cambio([](Window* w) {
            w->clips[0].posicion[2] += 0.01f;
            w->ProyectoModificado(true);
        }) << true;
        QTest::newRow("coupling changed") << Cambio([](Window* w) {
            w->glWidgetPrincipal->transformacion_acople.angulos[2] += 1.0f;
            w->ProyectoModificado(true);
        }) << true;
        QTest::newRow("guide's wall thickness changed") << Cambio([](Window* w) {
            w->espesor_guia += 0.5f;
            w->ProyectoModificado(true);
        }) << true;
        QTest::newRow("a measurement taken") << Cambio([](Window* w) {
            w->ctd_mediciones = 0;
            w->ProyectoModificado(true);
        }) << false;
    }
    void cambios()
    {
        QFETCH(Cambio, cambio);
        QFETCH(bool, desactualiza);
        EscenaVistas e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        w->modo_acople = 1;
        for (int i = 0; i <= 9; ++i)
            w->pasos[i] = true;
        ColocarObjetos(e);
        ColocarCubo(w);
        if (QTest::currentTestFailed())
            return;
        w->ActualizarPasos(false);
        QVERIFY(e.Mostrar());
        // The volumes off, so that nothing covers the guide.
        w->glWidgetPrincipal->transparencia_paciente = 9;
        w->glWidgetPrincipal->ver_protesis = false;
        QVERIFY(PasoGuiaMarcado(w));
        QVERIFY(w->GrabarProyecto());
        const QByteArray stl = e.Leer(QStringLiteral("guia_quirurgica.stl"));
        QVERIFY(stl.size() > 84);
        const QImage con_guia = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = false;
        const QImage sin_guia = w->glWidgetPrincipal->grabFramebuffer();
        w->ver_guia = true;
        QVERIFY(PixelesDistintos(con_guia, sin_guia) > 0);
        const RegistroImplante antes = w->implantes[0];

        cambio(w);
        QCOMPARE(w->guia_desactualizada, desactualiza);
        QCOMPARE(PasoGuiaMarcado(w), !desactualiza);
        QCOMPARE(w->etiqueta_estado->text(), desactualiza ? w->textos[553] : QString());
        // Out of date, it is not drawn as the current guide.
        QCOMPARE(PixelesDistintos(w->glWidgetPrincipal->grabFramebuffer(), desactualiza ? sin_guia : con_guia), 0);

        // The save keeps the exported STL as it was and says why; the plan itself is written.
        QFile::remove(e.proyecto.carpeta + QStringLiteral("guia_quirurgica.stl"));
        e.Escribir(QStringLiteral("guia_quirurgica.stl"), stl);
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(w->etiqueta_estado->text(), desactualiza ? w->textos[552] : w->textos[551]);
        QCOMPARE(Sha1(e.Leer(QStringLiteral("guia_quirurgica.stl"))), Sha1(stl));
        if (desactualiza && QTest::currentDataTag() == QLatin1String("implant moved with the arrow keys")) {
            // The status line is laid out again once the posted layout requests are handled.
            QCoreApplication::processEvents();
            GuardarCaptura(w->window()->grab().toImage(), QStringLiteral("guia_desactualizada_E"));
            QVERIFY(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/english.txt"), w->textos, CTD_TEXTOS) > 553);
            w->MostrarEstado(w->textos[552]);
            QCoreApplication::processEvents();
            GuardarCaptura(w->window()->grab().toImage(), QStringLiteral("guia_desactualizada_I"));
            QVERIFY(CargarTablaIdioma(QStringLiteral(":/recursos/idiomas/castellano.txt"), w->textos, CTD_TEXTOS) > 553);
            w->MostrarEstado(w->textos[552]);
        }
        qInfo() << "guia_quirurgica.stl sha1" << Sha1(stl) << "implant moved by"
                << std::hypot(w->implantes[0].posicion[0] - antes.posicion[0],
                              w->implantes[0].posicion[1] - antes.posicion[1],
                              w->implantes[0].posicion[2] - antes.posicion[2]) / w->escala_mm
                << "mm";

        // Opened again, the guide is still out of date: not ticked, not drawn, not exported.
        QVERIFY(e.Reabrir());
        QVERIFY(w->guia_creada);
        QCOMPARE(w->guia_desactualizada, desactualiza);
        QCOMPARE(w->GuiaVigente(), !desactualiza);
        if (desactualiza) {
            w->ActualizarPasos(false);
            QVERIFY(!PasoGuiaMarcado(w));
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(w->etiqueta_estado->text(), w->textos[552]);
            QCOMPARE(Sha1(e.Leer(QStringLiteral("guia_quirurgica.stl"))), Sha1(stl));
            // Built again, it is current and exported.
            ColocarCubo(w);
            QVERIFY(!w->guia_desactualizada);
            w->ActualizarPasos(false);
            QVERIFY(PasoGuiaMarcado(w) || !w->pasos[9]);
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(w->etiqueta_estado->text(), w->textos[551]);
            QCOMPARE(e.Leer(QStringLiteral("datos_guia_quirurgica.def")).trimmed().endsWith(" 1"), false);
        }
    }
};

DV_QTEST_MAIN_GL(TestGuiaDesactualizadaGL)
#include "test_guia_desactualizada_gl.moc"
