// The guide-label dialog on a loaded workspace, driven by keys and clicks: what Exit stores
// (the label's digits, the scale only when it is a readable size in (0, 9.99]), one dialog at a
// time, the dialog gone after Exit or Escape, the project marked modified and the main view
// repainted, the dialog opened from the label menu and closed with the project; and the
// implant end point read through the sleeve slots of the model table.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "escena_vistas.h"
#include "esperas_prueba.h"
#include "guia_prueba.h"
#include "views/conversiones_vista.h"
#include "views/glwidget.h"

namespace {

// Label dialogs of the window not yet deleted.
QList<QDialog*> Dialogos(Window* w)
{
    QList<QDialog*> d;
    for (QDialog* x : w->findChildren<QDialog*>())
        if (x->windowTitle() == w->textos[67])
            d << x;
    return d;
}

// Replaces a field's contents as a user would: select all, erase, type.
void Escribir(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

void BorrarDiferidos()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where a world point falls in view `v`, in the widget's pixels.
QPointF EnVista(GLWidget* v, const float mundo[3])
{
    const QVector3D d = (v->matriz_aspecto * v->matriz).map(QVector3D(mundo[0], mundo[1], mundo[2]));
    return {(d.x() + 1.0) / 2.0 * v->width(), (1.0 - d.y()) / 2.0 * v->height()};
}

} // namespace

class TestRotuloGl : public QObject
{
    Q_OBJECT

    std::unique_ptr<EscenaVistas> escena;
    Window* w = nullptr;

    // The dialog opened on a label and a scale in force, with nothing modified.
    QDialog* Abrir(const char* rotulo, float escala)
    {
        std::strcpy(w->rotulo, rotulo);
        w->escala_rotulo = escala;
        w->ProyectoModificado(false);
        w->EditarRotulo();
        return w->dialogo_rotulo;
    }

private slots:
    void initTestCase()
    {
        escena = std::make_unique<EscenaVistas>();
        QVERIFY(escena->cargado);
        QVERIFY(escena->Mostrar());
        w = escena->w;
    }
    void cleanupTestCase()
    {
        BorrarDiferidos();
        escena.reset();
    }
    void cleanup()
    {
        if (w->dialogo_rotulo)
            w->dialogo_rotulo->close();
        BorrarDiferidos();
    }

    // The dialog as it opens: its place, its fields and the values in force.
    void apertura()
    {
        QDialog* d = Abrir("0042", 1.0f);
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(w));
        QVERIFY(!d->isModal());
        // 200 wide, or wider when the title needs it; centred on the work area.
        const int ancho = d->width();
        QVERIFY(ancho >= 200);
        QVERIFY(ancho >= QFontMetrics(d->font()).horizontalAdvance(d->windowTitle()) + 60);
        QCOMPARE(d->height(), 100);
        QCOMPARE(d->pos(), QPoint((w->ancho_area - ancho) / 2, (w->alto_area - 100) / 2));
        QCOMPARE(w->campo_rotulo->inputMask(), QStringLiteral("9999"));
        QCOMPARE(w->campo_escala_rotulo->inputMask(), QStringLiteral("9.99"));
        QCOMPARE(w->campo_rotulo->text(), QStringLiteral("0042"));
        QCOMPARE(w->campo_escala_rotulo->text(), QStringLiteral("1.00"));
        const auto botones = d->findChildren<QPushButton*>();
        QCOMPARE(botones.size(), 1);
        QCOMPARE(botones[0]->text(), w->textos[153]);
        d->close();
        BorrarDiferidos();
        Abrir("7", 0.5f);
        QCOMPARE(w->campo_rotulo->text(), QStringLiteral("7"));
        QCOMPARE(w->campo_escala_rotulo->text(), QStringLiteral("0.50"));
    }

    // What Exit stores from what was typed; the scale in force is 2.5 unless said.
    void salir_data()
    {
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("escala");
        QTest::addColumn<float>("en_vigor");
        QTest::addColumn<QString>("rotulo_guardado");
        QTest::addColumn<float>("escala_guardada");
        QTest::newRow("cuatro cifras, media escala") << "0042" << "0.50" << 2.5f << "0042" << 0.5f;
        QTest::newRow("una cifra, escala 1") << "7" << "1.00" << 2.5f << "7" << 1.0f;
        QTest::newRow("vacio, escala 0") << "" << "0.00" << 2.5f << "" << 2.5f;
        QTest::newRow("escala en blanco") << "0042" << "" << 2.5f << "0042" << 2.5f;
        QTest::newRow("escala maxima") << "1234" << "9.99" << 2.5f << "1234" << 9.99f;
        QTest::newRow("cinco cifras") << "12345" << "2.5" << 1.0f << "1234" << 2.5f;
        // A stored size the mask cannot show stays when its field is not touched.
        QTest::newRow("escala fuera de la mascara") << "0042" << "-" << 12.5f << "0042" << 12.5f;
    }
    void salir()
    {
        QFETCH(QString, rotulo);
        QFETCH(QString, escala);
        QFETCH(float, en_vigor);
        QFETCH(QString, rotulo_guardado);
        QFETCH(float, escala_guardada);
        const QPointer<QDialog> d = Abrir("9876", en_vigor);
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        Escribir(w->campo_rotulo, rotulo);
        if (escala != QLatin1String("-"))
            Escribir(w->campo_escala_rotulo, escala);

        // The repaints typing asked for are done before Exit.
        ContadorPintadas contador;
        w->glWidgetPrincipal->installEventFilter(&contador);
        QVERIFY(Asentar({&contador}));
        contador.n = 0;
        QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
        QTRY_VERIFY(contador.n > 0);
        w->glWidgetPrincipal->removeEventFilter(&contador);

        QCOMPARE(QString::fromLatin1(w->rotulo), rotulo_guardado);
        QCOMPARE(w->escala_rotulo, escala_guardada);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(!w->dialogo_rotulo);
        BorrarDiferidos();
        QVERIFY(!d);
        QVERIFY(Dialogos(w).isEmpty());
    }

    // A second opening raises the open dialog; after Exit a new one shows what was stored.
    void un_dialogo()
    {
        QDialog* d = Abrir("0042", 1.0f);
        QVERIFY(d);
        Escribir(w->campo_rotulo, QStringLiteral("31"));
        d->hide();
        w->EditarRotulo();
        QCOMPARE(Dialogos(w), QList<QDialog*>{d});
        QCOMPARE(w->dialogo_rotulo.data(), d);
        QVERIFY(d->isVisible());
        QCOMPARE(w->campo_rotulo->text(), QStringLiteral("31"));  // not rebuilt

        QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
        w->EditarRotulo();
        QVERIFY(w->dialogo_rotulo && w->dialogo_rotulo != d);
        QCOMPARE(w->campo_rotulo->text(), QStringLiteral("31"));
        BorrarDiferidos();
        QCOMPARE(Dialogos(w).size(), 1);
    }

    // Shift and the right button on the main view with a guide: the label menu's first answer
    // opens the dialog.
    void desde_menu()
    {
        GLWidget* v = w->glWidgetPrincipal;
        w->guia_creada = true;
        w->ver_guia = true;
        v->shift_presionado = true;
        RespondedorMenus menus;
        menus.responder(1);
        QTest::mousePress(v, Qt::RightButton, Qt::ShiftModifier, v->rect().center());
        QTest::mouseRelease(v, Qt::RightButton, Qt::ShiftModifier, v->rect().center());
        v->shift_presionado = false;
        w->guia_creada = false;
        QCOMPARE(menus.mostrados, 1);
        QVERIFY(w->dialogo_rotulo && w->dialogo_rotulo->isVisible());
        QCOMPARE(Dialogos(w).size(), 1);
    }

    // The label's three points with Shift held, each pressed with no move before it: a press
    // off the guide takes no point and says so on the status line; a press on it takes the
    // guide's surface under the press.
    void puntos_sobre_la_guia()
    {
        GLWidget* v = w->glWidgetPrincipal;
        ColocarCubo(w);
        w->ver_guia = true;
        QVERIFY(w->GuiaVigente());
        v->update();
        QTRY_VERIFY(v->matriz != QMatrix4x4());
        // Where the guide's surface falls in the view.
        QRectF caja;
        for (const auto& p : w->superficie_guia.vertices) {
            float mundo[3];
            PuntoSuperficieAMundo(v->MarcoMundo(), p.data(), w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, mundo);
            caja |= QRectF(EnVista(v, mundo), QSizeF(1, 1));
        }
        QVERIFY(caja.width() > 30 && caja.height() > 30 && QRectF(v->rect()).contains(caja));
        v->shift_presionado = true;
        {
            RespondedorMenus menus;
            menus.responder(2);
            QTest::mouseClick(v, Qt::RightButton, Qt::ShiftModifier, caja.center().toPoint());
            QCOMPARE(menus.mostrados, 1);
        }
        QVERIFY(w->colocando_rotulo);
        v->shift_presionado = true;
        const QPoint fuera[] = {QPoint(3, 3), QPoint(v->width() - 4, v->height() - 4)};
        for (const QPoint& p : fuera) {
            QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, p);
            QCOMPARE(w->estado_rotulo, 0);
            QVERIFY(w->colocando_rotulo);
            QVERIFY(w->etiqueta_estado->isVisible());
            QCOMPARE(w->etiqueta_estado->text(), w->textos[655]);
        }
        const QPoint c = caja.center().toPoint();
        // The cursor snaps to a surface vertex within RADIO_VERTICE_CURSOR voxels of the voxel
        // under the press: the point lies that far from the press at most, in pixels.
        const int a[3] = {16, 16, 12}, b[3] = {17, 16, 12};
        float wa[3], wb[3];
        VoxelAMundo(v->MarcoMundo(), a, w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, wa);
        VoxelAMundo(v->MarcoMundo(), b, w->ctd_columnas_p, w->ctd_filas_p, w->ctd_rodajas_p, wb);
        const double cerca = (RADIO_VERTICE_CURSOR + 2.0) * 1.8 * QLineF(EnVista(v, wa), EnVista(v, wb)).length() + 2.0;
        const QPoint dentro[] = {c, c + QPoint(int(caja.width() / 5), 0), c + QPoint(0, int(caja.height() / 5))};
        for (int k = 0; k < 3; ++k) {
            QTest::mouseClick(v, Qt::LeftButton, Qt::ShiftModifier, dentro[k]);
            QCOMPARE(w->estado_rotulo, k + 1);
            QVERIFY(w->etiqueta_estado->isHidden());
            const QPointF en_vista = EnVista(v, w->plano_rotulo[k]);
            QVERIFY2(QLineF(en_vista, dentro[k]).length() < cerca,
                     qPrintable(QStringLiteral("point %1 at %2, %3 for a press at %4, %5")
                                    .arg(k).arg(en_vista.x()).arg(en_vista.y()).arg(dentro[k].x()).arg(dentro[k].y())));
        }
        QVERIFY(!w->colocando_rotulo);
        v->shift_presionado = false;
        w->guia_creada = false;
        w->superficie_guia = SuperficieGuia();
    }

    // Escape closes the dialog and stores nothing.
    void escape()
    {
        const QPointer<QDialog> d = Abrir("0042", 1.0f);
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        Escribir(w->campo_rotulo, QStringLiteral("5"));
        Escribir(w->campo_escala_rotulo, QStringLiteral("3.00"));
        QTest::keyClick(w->campo_rotulo, Qt::Key_Escape);
        BorrarDiferidos();
        QVERIFY(!d);
        QCOMPARE(QByteArray(w->rotulo), QByteArray("0042"));
        QCOMPARE(w->escala_rotulo, 1.0f);
        QVERIFY(!w->proyecto_modificado);
        w->EditarRotulo();
        QVERIFY(w->dialogo_rotulo && w->dialogo_rotulo->isVisible());
    }

    // The end point reads the sleeve slot the model index names and the implant's jaw.
    void extremo_implante()
    {
        w->VaciarModelosSTL();
        ModeloSTL& m = w->stl[0];
        const float v[4][3] = {{1, 2, -3}, {3, 4, -3}, {0, 0, 0}, {5, 6, 5}};
        m.vertice = static_cast<float*>(std::malloc(sizeof v));
        std::memcpy(m.vertice, v, sizeof v);
        m.ctd_vertices = 4;
        w->ctd_stls = 1;
        w->modelo_buje[0] = -1;
        w->modelo_buje[1] = 0;
        w->modelo_buje[2] = 5;   // beyond the entries in use
        w->implantes[3].maxilar = 'I';
        w->implantes[4].maxilar = 'S';

        GLWidget* g = w->glWidgetPrincipal;
        float c[3] = {9, 9, 9}, h = 0.0f;
        g->CentroExtremoImplante(3, 1, c, &h);
        QCOMPARE(h, 8.0f);
        QCOMPARE(QVector<float>(c, c + 3), (QVector<float>{2, 3, -3}));
        g->CentroExtremoImplante(4, 1, c, &h);
        QCOMPARE(QVector<float>(c, c + 3), (QVector<float>{5, 6, 5}));
        for (const auto& a : {std::pair<int, int>{3, 0}, {3, 2}, {3, 3}, {3, -1}, {-1, 1}, {CTD_IMPLANTES, 1}}) {
            c[0] = c[1] = c[2] = 9;
            g->CentroExtremoImplante(a.first, a.second, c, &h);
            QCOMPARE(h, -2000000.0f);
            QCOMPARE(QVector<float>(c, c + 3), (QVector<float>{0, 0, 0}));
        }
        w->VaciarModelosSTL();
        std::fill(w->modelo_buje, w->modelo_buje + 3, -1);
    }

    // Releasing the project closes an open dialog, storing nothing (last: the project goes).
    void cierre_proyecto()
    {
        const QPointer<QDialog> d = Abrir("0042", 1.0f);
        QVERIFY(d);
        Escribir(w->campo_rotulo, QStringLiteral("5"));
        w->LiberarProyecto();
        BorrarDiferidos();
        QVERIFY(!d && !w->dialogo_rotulo);
        QCOMPARE(QByteArray(w->rotulo), QByteArray("0042"));
        QVERIFY(!w->proyecto_modificado);
    }
};

DV_QTEST_MAIN_GL(TestRotuloGl)
#include "test_rotulo_gl.moc"
