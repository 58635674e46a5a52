// The ways out of limits mode that meet the guide's builder: the panel's Create, which runs it,
// and the panel's Accept after a guide run changed the element volume.
#include <QtTest>

#include "salidas_limites_prueba.h"

class TestSalidasCrearLimitesGL : public QObject
{
    Q_OBJECT

private slots:
    void salidas_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<bool>("cambiado");   // the element volume was left changed by a guide run
        QTest::newRow("panel create") << int(CREAR) << false;
        QTest::newRow("panel accept, element changed by a guide") << int(ACEPTAR) << true;
    }
    void salidas()
    {
        QFETCH(int, salida);
        QFETCH(bool, cambiado);
        ProbarSalida(salida, cambiado);
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestSalidasCrearLimitesGL)
#include "test_modo_limites_crear_gl.moc"
