// The ways out of limits mode that only end it: the panel's Accept, the toolbar button and the
// project's close, each putting the display back and keeping the marks.
#include <QtTest>

#include "salidas_limites_prueba.h"

class TestSalidasLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    void salidas_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<bool>("cambiado");   // the element volume was left changed by a guide run
        QTest::newRow("panel accept") << int(ACEPTAR) << false;
        QTest::newRow("toolbar button") << int(BARRA) << false;
        QTest::newRow("project close") << int(CIERRE) << false;
    }
    void salidas()
    {
        QFETCH(int, salida);
        QFETCH(bool, cambiado);
        ProbarSalida(salida, cambiado);
    }
};

DV_QTEST_MAIN_GL(TestSalidasLimitesGL)
#include "test_modo_limites_salidas_gl.moc"
