// The transparency sliders of the 3D bar follow the values in force: limits mode's own on the
// way in, the earlier ones on the way out, on whichever view carries the bar.
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include "escena_vistas.h"
#include "shell/window.h"

class TestDeslizadoresLimites : public QObject
{
    Q_OBJECT

private slots:
    void siguenLosValores()
    {
        EscenaVistas e;
        QVERIFY(e.cargado);
        Window* w = e.w;
        GLWidget* principal = w->glWidgetPrincipal;
        // A mode-2 project with its element loaded and the planning steps done.
        QVERIFY(e.CargarElementoModo2(true));
        QVERIFY(e.Mostrar());

        // The user's values, set on the sliders themselves.
        GLWidget* k = principal->PortadoraBarra3D();
        QVERIFY(k && k->slider_tom_paciente && k->slider_tom_modelo && k->slider_nervio);
        const int usuario[3] = {37, 64, 81};
        QSlider* deslizadores[3] = {k->slider_tom_paciente, k->slider_tom_modelo, k->slider_nervio};
        for (int i = 0; i < 3; ++i)
            deslizadores[i]->setValue(usuario[i]);
        QCOMPARE(principal->transparencia_paciente, usuario[0]);

        const auto en_barra = [w, principal]() {
            GLWidget* b = principal->PortadoraBarra3D();
            return QVector<int>{b->slider_tom_paciente->value(), b->slider_tom_modelo->value(), b->slider_nervio->value()};
        };
        const auto en_vigor = [principal]() {
            return QVector<int>{principal->transparencia_paciente, principal->transparencia_modelo,
                                principal->transparencia_nervios};
        };
        w->boton_limites_guia->click();
        QVERIFY(w->modo_limites);
        QVERIFY(en_vigor() != (QVector<int>{usuario[0], usuario[1], usuario[2]}));
        QCOMPARE(en_barra(), en_vigor());

        w->boton_limites_guia->click();
        QVERIFY(!w->modo_limites);
        QCOMPARE(en_vigor(), (QVector<int>{usuario[0], usuario[1], usuario[2]}));
        QCOMPARE(en_barra(), en_vigor());
    }
};

DV_QTEST_MAIN_GL(TestDeslizadoresLimites)
#include "test_deslizadores_limites.moc"
