// The guide-creation driver on a loaded project with real views: the temporary axial cut of
// mode 2, mode 0, a busy workspace and a failing mode-1 build.
#include <QtTest>

#include "modo_limites_prueba.h"

class TestLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    void corteModo2_data();
    void corteModo2();
    void creacion_data();
    void creacion();
};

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
    QVERIFY(w->superficie_guia.Vacia());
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
    PrepararModo1Limites(e);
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
        QCOMPARE(w->superficie_guia.CtdTriangulos(), 1);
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
        QVERIFY(w->superficie_guia.Vacia());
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

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestLimitesGL)
#include "test_modo_limites_creacion_gl.moc"
