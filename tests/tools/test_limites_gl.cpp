#include <QtTest>
class TestLimitesGL : public QObject { Q_OBJECT };
QTEST_MAIN(TestLimitesGL)
#include "test_limites_gl.moc"
