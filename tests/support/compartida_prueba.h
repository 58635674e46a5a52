#pragma once

#include <QByteArray>
#include <QtTest>
#include <memory>
#include <utility>

// A fixture kept across the rows of one test function whose checks do not need a fresh one:
// made at the first row that takes it and dropped when another function starts (Vigilar, from
// the test's init()), after a failed row (TrasFila, from cleanup()) or on request.
template <class T>
class FixtureCompartida
{
public:
    // The kept fixture, or a new one made from `args`.
    template <class... A>
    T& Tomar(A&&... args)
    {
        nueva = !objeto;
        if (!objeto) {
            funcion = QTest::currentTestFunction();
            objeto = std::make_unique<T>(std::forward<A>(args)...);
        }
        return *objeto;
    }
    // Whether the last Tomar made the fixture.
    bool Nueva() const { return nueva; }
    void Vigilar()
    {
        if (funcion != QTest::currentTestFunction())
            Descartar();
    }
    void TrasFila()
    {
        if (QTest::currentTestFailed())
            Descartar();
    }
    void Descartar() { objeto.reset(); }

private:
    std::unique_ptr<T> objeto;
    QByteArray funcion;
    bool nueva = false;
};
