// Accepting the coupling marks: by the time the registration starts (its progress dialog
// shows), the display shows the views where the panels were, not the panels.
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>

#include "dialogos_acople_prueba.h"
#include "esperas_prueba.h"

namespace {

// Grabs `zona` of the display the first time a progress dialog shows.
class AlEmpezar : public QObject
{
public:
    AlEmpezar(const QRect& z, QWidget* r) : zona(z), raiz(r) { qApp->installEventFilter(this); }
    ~AlEmpezar() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Show && imagen.isNull() && qobject_cast<QProgressDialog*>(objeto))
        {
            imagen = EnPantalla(zona);
            GuardarCaptura(EnPantalla(raiz->frameGeometry()),
                           QStringLiteral("acople_inicio_%1").arg(QTest::currentDataTag()));
        }
        return false;
    }
    QRect zona;
    QWidget* raiz;
    QImage imagen;
};

} // namespace

class TestRepintadoAcople : public QObject
{
    Q_OBJECT

private slots:
    // Both panels: the left one (marks) and the right one (adjustments), in both modes.
    void paneles_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("derecho");
        QTest::newRow("modo 1, derecho") << 1 << true;
        QTest::newRow("modo 2, derecho") << 2 << true;
        QTest::newRow("modo 2, izquierdo") << 2 << false;
    }
    void paneles()
    {
        QFETCH(int, modo);
        QFETCH(bool, derecho);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QDialog* panel = derecho ? static_cast<QDialog*>(w->panel_der_ac) : static_cast<QDialog*>(w->panel_izq_ac);
        QVERIFY(CuadrosAlDia(VistasVisibles(w->window())));
        const QRect zona = panel->frameGeometry();
        // The views' picture where the panel goes, before marking.
        const QImage vistas = EnPantalla(zona);
        ElegirModo(w, modo);
        QVERIFY(Marcando(w));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->repaint();
        QCOMPARE(panel->frameGeometry(), zona);
        const QImage con_panel = EnPantalla(zona);
        GuardarCaptura(EnPantalla(w->window()->frameGeometry()),
                       QStringLiteral("acople_marcando_%1").arg(QTest::currentDataTag()));
        const int area = zona.width() * zona.height();
        QVERIFY2(Diferentes(con_panel, vistas) > area / 4, "the panel does not cover the views");

        w->marcas_paciente = Repartidas(3, 0);
        w->marcas_elemento = Repartidas(3, 1);
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        AlEmpezar inicio(zona, w->window());
        QTest::mouseClick(w->panel_izq_ac->boton_aceptar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        QVERIFY(!inicio.imagen.isNull());
        // Nothing of the panel: no pixel where it differed from the views still shows it.
        int del_panel = 0, quedan = 0;
        for (int y = 0; y < zona.height(); ++y)
            for (int x = 0; x < zona.width(); ++x) {
                const int p = qGray(con_panel.pixel(x, y));
                if (qAbs(p - qGray(vistas.pixel(x, y))) <= 8)
                    continue;
                ++del_panel;
                quedan += qAbs(p - qGray(inicio.imagen.pixel(x, y))) <= 8;
            }
        QVERIFY2(quedan < del_panel / 50,
                 qPrintable(QStringLiteral("%1 of the panel's %2 pixels still show").arg(quedan).arg(del_panel)));
    }
};

DV_QTEST_MAIN_GL(TestRepintadoAcople)
#include "test_repintado_acople.moc"
