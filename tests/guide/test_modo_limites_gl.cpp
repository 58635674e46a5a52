// Limits mode on a loaded project with real views: the start and its refusals, the threshold
// the boundary marks are picked with, the marks an exit cannot write, the mode-2 step flags, and
// the panel's geometry and pictures.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

#include "modo_limites_prueba.h"
#include "shell/preferencias.h"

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
    void umbralDelModelo();
    void modeloFino();
    void marcasSinGrabar();
    void pasosModo2_data();
    void pasosModo2();
};

namespace {

// The scene's element loaded in mode 2 with its threshold as a project opens with it (its own
// grey levels, nothing saved): at or below the acrylic's grey 48.
void ElementoCalibrado(EscenaVistas& e)
{
    QVERIFY(e.cargado);
    QVERIFY(e.CargarElementoModo2(true));
    GLWidget* principal = e.w->glWidgetPrincipal;
    principal->CalibrarComplemento();
    QVERIFY2(principal->umbral > 0 && principal->umbral <= 48, qPrintable(QString::number(principal->umbral)));
}

} // namespace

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

void TestLimitesGL::umbralDelModelo()
{
    // The element of a mode-2 project as a scanned guide is: an acrylic block (grey 48, about
    // 130 HU) in air, a bead (170) in one corner, well away from the view's centre.
    VolumenPrueba v;
    v.generador = [&v](uint8_t* voxeles) {
        for (int z = 4; z < 20; ++z)
            for (int y = 4; y < 28; ++y)
                for (int x = 4; x < 36; ++x) {
                    const bool bolita = x >= 30 && x < 35 && y >= 22 && y < 27 && z >= 14 && z < 19;
                    voxeles[(std::size_t(z) * v.filas + y) * v.columnas + x] = bolita ? 170 : 48;
                }
    };
    EscenaVistas e(v);
    ElementoCalibrado(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(e.Mostrar());
    w->boton_limites_guia->click();
    QVERIFY(w->modo_limites);
    QCOMPARE(w->ctd_marcas_guia, 0);
    // The picture shows the acrylic, not the bead alone: light about the view's centre (the
    // mean grey, past the small boundary marks drawn there).
    auto luz_centro = [&](const QString& nombre) {
        const QImage imagen = principal->grabFramebuffer();
        GuardarCaptura(imagen, nombre);
        int luz = 0;
        const QPoint c = imagen.rect().center();
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                luz += qGray(imagen.pixel(c.x() + dx, c.y() + dy));
        return luz / (21 * 21);
    };
    QVERIFY2(luz_centro(QStringLiteral("limites_inicio")) > 40, "the acrylic shows");

    // Shift held over the model, then a click: a boundary mark on the acrylic.
    const QPoint centro = principal->rect().center();
    auto mover = [&](QPoint p) {
        QMouseEvent m(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(principal, &m);
        return w->cursor_guia;
    };
    QTest::keyPress(principal, Qt::Key_Shift);
    QVERIFY(principal->shift_presionado);
    CandidatoVoxel c = mover(centro);
    QVERIFY(c.encontrado);
    QCOMPARE(c.gris, 48);
    QTest::mouseClick(principal, Qt::LeftButton, Qt::ShiftModifier, centro);
    QCOMPARE(w->ctd_marcas_guia, 1);

    // A threshold saved in Preferences above the acrylic and back below it: the pick follows at
    // once, without leaving the mode.
    auto umbral_hu = [&](const QString& hu) {
        w->accion_fijar_preferencias->trigger();
        w->preferencias->campo_uh_complemento->setText(hu);
        w->preferencias->boton_guardar->click();
        w->preferencias->hide();
        QTest::keyPress(principal, Qt::Key_Shift);
    };
    umbral_hu(QStringLiteral("2529"));
    QCOMPARE(principal->umbral, 150);
    QVERIFY(w->modo_limites);
    QVERIFY(!mover(centro + QPoint(1, 0)).encontrado);
    QVERIFY2(luz_centro(QStringLiteral("limites_umbral_alto")) < 20, "the acrylic below the threshold hides");
    umbral_hu(QStringLiteral("100"));
    QCOMPARE(principal->umbral, 47);
    c = mover(centro);
    QVERIFY(c.encontrado);
    QCOMPARE(c.gris, 48);
    QTest::mouseClick(principal, Qt::LeftButton, Qt::ShiftModifier, centro + QPoint(20, 0));
    QCOMPARE(w->ctd_marcas_guia, 2);
    QTest::keyRelease(principal, Qt::Key_Shift);
}

void TestLimitesGL::modeloFino()
{
    // A model one voxel thick (a plate of slice 12, grey 48, in air), zoomed out: with Shift held, every
    // place of the plate under the pointer gives the cursor there, and a click there adds a mark;
    // a click beside the plate adds none and says so.
    VolumenPrueba v;
    v.generador = [&v](uint8_t* voxeles) {
        for (int y = 4; y < 28; ++y)
            for (int x = 4; x < 36; ++x)
                voxeles[(std::size_t(12) * v.filas + y) * v.columnas + x] = 48;
    };
    EscenaVistas e(v);
    ElementoCalibrado(e);
    if (QTest::currentTestFailed())
        return;
    Window* w = e.w;
    GLWidget* principal = w->glWidgetPrincipal;
    QVERIFY(CargarIngles(w));
    QVERIFY(e.Mostrar());
    w->boton_limites_guia->click();
    QVERIFY(w->modo_limites);
    QCOMPARE(w->ctd_marcas_guia, 0);
    // Zoomed out: the ray is long against the plate's thickness.
    principal->escala = 40;
    principal->repaint();
    const MarcoVoxelMundo marco = principal->MarcoMundo();
    auto en_vista = [&](int x, int y) {
        const int voxel[3] = {x, y, 12};
        float mundo[3];
        VoxelAMundo(marco, voxel, v.columnas, v.filas, v.rodajas, mundo);
        const QVector3D d = (principal->matriz_aspecto * principal->matriz).map(QVector3D(mundo[0], mundo[1], mundo[2]));
        return QPoint(qRound((d.x() + 1.0) / 2.0 * principal->width()), qRound((1.0 - d.y()) / 2.0 * principal->height()));
    };
    auto mover = [&](QPoint p) {
        QMouseEvent m(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(principal, &m);
        return w->cursor_guia;
    };
    QTest::keyPress(principal, Qt::Key_Shift);
    QStringList fallos;
    for (int y = 6; y < 27; y += 2)
        for (int x = 6; x < 35; x += 2) {
            const CandidatoVoxel c = mover(en_vista(x, y));
            if (!c.encontrado || c.voxel[2] != 12 || std::abs(c.voxel[0] - x) > 1 || std::abs(c.voxel[1] - y) > 1)
                fallos << QStringLiteral("%1, %2").arg(x).arg(y);
        }
    QVERIFY2(fallos.isEmpty(), qPrintable(QStringLiteral("no cursor over voxels ") + fallos.join(QStringLiteral("; "))));
    // Presses with no move before them, far enough apart to be new marks.
    const int clics[3][2] = {{7, 7}, {33, 9}, {20, 25}};
    for (int k = 0; k < 3; ++k) {
        QTest::mouseClick(principal, Qt::LeftButton, Qt::ShiftModifier, en_vista(clics[k][0], clics[k][1]));
        QCOMPARE(w->ctd_marcas_guia, k + 1);
        QCOMPARE(w->voxeles_marcas_guia[k][2], 12);
    }
    QVERIFY(w->etiqueta_estado->isHidden());
    // A corner of the view clear of the plate's picture.
    QRect placa;
    for (const QPoint& p : {en_vista(4, 4), en_vista(35, 4), en_vista(4, 27), en_vista(35, 27)})
        placa |= QRect(p, QSize(1, 1));
    const QRect vista = principal->rect().adjusted(5, 5, -5, -5);
    QPoint fuera;
    for (const QPoint& p : {vista.topLeft(), vista.topRight(), vista.bottomLeft(), vista.bottomRight()})
        if (!placa.adjusted(-10, -10, 10, 10).contains(p))
            fuera = p;
    QVERIFY(!fuera.isNull());
    QTest::mouseClick(principal, Qt::LeftButton, Qt::ShiftModifier, fuera);
    QCOMPARE(w->ctd_marcas_guia, 3);
    QVERIFY(w->etiqueta_estado->isVisible());
    QCOMPARE(w->etiqueta_estado->text(), QStringLiteral("No mark added: the click is not on the model."));
    GuardarCaptura(w->barra_menu->grab().toImage(), QStringLiteral("limites_clic_fuera_I"));
    // The next mark taken clears the word.
    QTest::mouseClick(principal, Qt::LeftButton, Qt::ShiftModifier, en_vista(20, 15));
    QCOMPARE(w->ctd_marcas_guia, 4);
    QVERIFY(w->etiqueta_estado->isHidden());
    QTest::keyRelease(principal, Qt::Key_Shift);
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
    // Reports printed stand only for the plan they were printed for: a new boundary is another.
    QTest::newRow("no marks") << 0 << false << false;
    QTest::newRow("marks") << 3 << true << false;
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
    // Reports printed for the plan as it stands, as the print leaves them.
    w->pasos[10] = true;
    w->huella_reportes = w->HuellaPlanReportesActual();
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

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestLimitesGL)
#include "test_modo_limites_gl.moc"
