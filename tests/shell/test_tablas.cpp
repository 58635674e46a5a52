// The read-only table views of the project browser and the implant dialog.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include "entorno_prueba.h"
#include "shell/tablas.h"

namespace {

QStandardItemModel* Modelo(QObject* padre)
{
    auto* m = new QStandardItemModel(3, 2, padre);
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 2; ++c)
            m->setItem(f, c, new QStandardItem(QStringLiteral("%1-%2").arg(f).arg(c)));
    return m;
}

QPoint Celda(QTableView* t, int fila)
{
    return t->visualRect(t->model()->index(fila, 0)).center();
}

QPoint Vacio(QTableView* t)
{
    return QPoint(5, t->viewport()->height() - 5);
}

} // namespace

class TestTablas : public QObject
{
    Q_OBJECT

private slots:
    void tablaProyectos()
    {
        QWidget ventana;
        QStandardItemModel* m = Modelo(&ventana);
        abrirTabla* t = new abrirTabla(m);
        QVERIFY(!t->parent());
        t->setParent(&ventana);
        t->setGeometry(0, 0, 300, 300);
        QPushButton abrir(QStringLiteral("Abrir"), &ventana);
        t->boton_abrir = &abrir;
        QSignalSpy presionado(&abrir, &QPushButton::pressed);
        ventana.resize(400, 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(t->fila_elegida, -1);
        QVERIFY(!t->horizontalHeader()->isVisible() && !t->verticalHeader()->isVisible());
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        // As the browser does: row 0 selected and remembered.
        t->selectRow(0);
        QCOMPARE(t->fila_elegida, 0);

        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Celda(t, 1));
        QCOMPARE(t->fila_elegida, 1);
        // Arrow keys move the highlighted row, which is the row the accept button opens.
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Down);
        QCOMPARE(t->currentIndex().row(), 2);
        QCOMPARE(t->fila_elegida, 2);
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(t->fila_elegida, 2);
        // Typing edits nothing.
        QTest::keyClicks(t, QStringLiteral("zz"));
        QTest::keyClick(t, Qt::Key_F2);
        QCOMPARE(m->item(2, 0)->text(), QStringLiteral("2-0"));
        QVERIFY(!t->findChild<QLineEdit*>());

        // A click on the empty area keeps the row; a double click there still presses accept.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Vacio(t));
        QCOMPARE(t->fila_elegida, 2);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Vacio(t));
        QCOMPARE(presionado.count(), 1);
        QCOMPARE(t->fila_elegida, 2);
        // A double click on a row: its first click chooses it, the double click presses accept.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Celda(t, 0));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Celda(t, 0));
        QCOMPARE(t->fila_elegida, 0);
        QCOMPARE(presionado.count(), 2);
        QVERIFY(!t->findChild<QLineEdit*>());
        QCOMPARE(m->item(0, 0)->text(), QStringLiteral("0-0"));
    }

    void tablaImplantes()
    {
        QWidget ventana;
        QStandardItemModel* m = Modelo(&ventana);
        abrirImplantes* t = new abrirImplantes(m);
        t->setParent(&ventana);
        t->setGeometry(0, 0, 300, 300);
        ventana.resize(400, 400);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QVERIFY(t->horizontalHeader()->isVisible() && t->verticalHeader()->isVisible());
        // Focus alone puts a current cell in place but chooses nothing.
        t->setFocus(Qt::TabFocusReason);
        QCOMPARE(t->fila_elegida, -1);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Vacio(t));
        QCOMPARE(t->fila_elegida, -1);
        // A double click chooses its row and opens no editor.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Celda(t, 1));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, Celda(t, 1));
        QCOMPARE(t->fila_elegida, 1);
        QVERIFY(!t->findChild<QLineEdit*>());
        QTest::keyClick(t, Qt::Key_Up);
        QCOMPARE(t->fila_elegida, 0);
    }
};

DV_QTEST_MAIN(TestTablas)
#include "test_tablas.moc"
