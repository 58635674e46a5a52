// The display control panel of the planning views on a loaded project: layout per view, the
// option combo, apply-to-all, the object buttons and the fields beside the sliders.
#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "espacio_proyecto.h"
#include "esperas_prueba.h"
#include "views/controles_ajuste.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

using Espacio = EspacioProyecto;

// Picks a view by its tipo_vista among the five planning views and returns nullptr when none has
// that type, so a caller that takes the type from a data row checks the pointer before using it.
GLWidget* Vista(Window* w, int tipo)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion})
        if (v->tipo_vista == tipo)
            return v;
    return nullptr;
}

// An unopenable file and an empty one both come back as an empty array, so a test comparing
// contents before and after must first check that the earlier reading is not empty.
QByteArray LeerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test function builds its own Espacio and calls ActualizarEstadoProyecto before touching a
// panel, since the checks compare the controls with values the project has loaded.
class TestPanelControles : public QObject
{
    Q_OBJECT

private slots:
    // The type column runs from 4 to 8 and also selects the view's rectangle in the layout. The
    // last column counts only the object buttons; the panel holds one push button more, so the 3D
    // row expects 3 in all and the axial row 1.
    void disenoPorVista_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QSize>("tamano");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("botones");   // object buttons
        QTest::newRow("3D") << 4 << QSize(166, 272) << QStringLiteral("Vista 3D") << 2;
        QTest::newRow("panoramic") << 5 << QSize(166, 253) << QStringLiteral("Panorámica") << 0;
        QTest::newRow("axial") << 6 << QSize(166, 253) << QStringLiteral("Axial") << 0;
        QTest::newRow("tangential") << 7 << QSize(166, 253) << QStringLiteral("Tangencial") << 0;
        QTest::newRow("section") << 8 << QSize(166, 286) << QStringLiteral("Sección") << 3;
    }
    // The preset list, dropped down, highlights the row under the pointer as the pointer moves
    // over it, like a desktop list: that row inverted (dark on mint), the others on the panel's
    // dark green.
    void listaResaltaBajoPuntero()
    {
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        GLWidget* v = Vista(e.w, VISTA_PRINCIPAL);
        QDialog* p = v->panel_controles;
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        QComboBox* c = v->combo_opcion;
        c->showPopup();
        QAbstractItemView* lista = c->view();
        QTRY_VERIFY(lista->isVisible());
        // Two rows past the current one, wrapping round: with five options and row 3 current, (3 +
        // 2) % 5 gives row 0. It differs from the current row, so the highlight found there must
        // come from the pointer.
        const int fila = (c->currentIndex() + 2) % c->count();
        const QRect r = lista->visualRect(lista->model()->index(fila, 0));
        // The pointer's moves as the list receives them (a warped test pointer does not reach a
        // pop-up over the workspace's views on the test display).
        for (int i = 0; i < 3; ++i) {
            // The offsets are -3, -1 and 1 pixels from the row's centre: the pointer changes
            // position at each step but stays on the same row.
            const QPoint q = r.center() + QPoint(2 * i - 3, 0);
            QMouseEvent m(QEvent::MouseMove, q, lista->viewport()->mapToGlobal(q), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(lista->viewport(), &m);
        }
        QCOMPARE(lista->currentIndex().row(), fila);
        // Taken while the list is still open. visualRect gives viewport coordinates, and the
        // viewport is what is grabbed, so the row rectangles locate the pixels to read below.
        const QImage img = lista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("DV_CAPTURAS"))
            img.save(RutaCaptura(QStringLiteral("lista_presets_resaltada.png")));
        c->hidePopup();
        // The row after the highlighted one, again wrapping: with row 3 current, row 0 is
        // highlighted and row 1 is read as the ordinary one. With five options it is not the
        // current row either.
        const int otra = (fila + 1) % c->count();
        const QRect r_otra = lista->visualRect(lista->model()->index(otra, 0));
        // Left of the text: the row's background only.
        QCOMPARE(QColor(img.pixel(r.left() + 2, r.center().y())), QColor(154, 252, 226));
        QCOMPARE(QColor(img.pixel(r_otra.left() + 2, r_otra.center().y())), QColor(23, 45, 48));
    }

    void disenoPorVista()
    {
        QFETCH(int, tipo);
        QFETCH(QSize, tamano);
        QFETCH(QString, titulo);
        QFETCH(int, botones);
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        GLWidget* v = Vista(e.w, tipo);
        QVERIFY(v && v->panel_controles);
        QDialog* p = v->panel_controles;
        // The panel exists once the project is loaded, but stays hidden until something shows it.
        QVERIFY(!p->isVisible());
        QCOMPARE(p->size(), tamano);
        QCOMPARE(v->titulo_panel->text(), titulo);
        QCOMPARE(v->combo_opcion->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(v->combo_opcion->itemText(i), e.w->textos[385 + i]);
        // An object button the view does not offer is a null pointer, so the non-null ones are
        // counted.
        const int n = int(v->boton_paciente != nullptr) + int(v->boton_modelo != nullptr) + int(v->boton_contorno != nullptr);
        QCOMPARE(n, botones);
        QCOMPARE(p->findChildren<QPushButton*>().size(), botones + 1);
        for (QPushButton* b : p->findChildren<QPushButton*>())
            QVERIFY(b->styleSheet().contains(QStringLiteral("border: 0px")));
        // The panel's rectangle in the layout takes the image's size.
        QCOMPARE(e.w->rect_panel[tipo - 4][2], tamano.width());
        QCOMPARE(e.w->rect_panel[tipo - 4][3], tamano.height());
        // The loaded values and option are on the panel, not the sliders' start values.
        QCOMPARE(v->combo_opcion->currentIndex(), v->opcion_visualizacion);
        // The same index k names a slider, its field and its entry in ValoresPaciente, so the
        // three must keep one order.
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(v->deslizadores_ajuste[k]->value(), ValoresPaciente(*v)[k]);
            QCOMPARE(v->campos_ajuste[k]->text(), QString::number(ValoresPaciente(*v)[k]));
        }
        // Filling the controls with the loaded values must not count as an edit by the user.
        QVERIFY(!e.w->proyecto_modificado);
        if (tipo == VISTA_SECCION) {
            // The cross-section view is loaded driving the patient.
            QVERIFY(v->boton_paciente_activo && !v->boton_contorno_activo);
            QCOMPARE(v->objeto_controlado, 1);
        }
        if (tipo == VISTA_PRINCIPAL) {
            p->show();
            QVERIFY(ColaAtendida());
            QVERIFY(p->grab().save(RutaCaptura(QStringLiteral("panel_3d.png"))));
            p->hide();
        }
    }

    // The option already shown changes nothing: no preset is loaded or written.
    void mismaOpcionNoEscribe()
    {
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        e.w->proyecto_empaquetado = true;
        GLWidget* v = e.w->glWidgetAxial;
        // Saved beforehand so that the project file already holds a user preset and the bytes read
        // next are a fair baseline.
        QVERIFY(v->GuardarAjusteUsuario(OPCION_USUARIO));
        v->opcion_visualizacion = OPCION_USUARIO;
        const QString dat = e.proyecto.carpeta + QStringLiteral("proyecto.dat");
        const QByteArray antes = LeerArchivo(dat);
        QVERIFY(!antes.isEmpty());
        // The flag is cleared after the preparation above, so that if it is set later the option
        // call is the cause.
        e.w->ProyectoModificado(false);
        v->DefinirOpcionVisualizacion(OPCION_USUARIO);
        QCOMPARE(LeerArchivo(dat), antes);
        QVERIFY(!e.w->proyecto_modificado);
        // Leaving the user option writes its preset first.
        v->brillo_paciente = 42;
        // Goes through the combo, as a user would. The brightness was set to 42 directly in the
        // view, so a preset text starting with "42 " shows that the view's current values were
        // written and not those saved earlier.
        v->combo_opcion->setCurrentIndex(3);
        QVERIFY(LeerArchivo(dat) != antes);
        QByteArray texto;
        QVERIFY(e.w->LeerTextoProyecto("Axial.aju", &texto));
        QVERIFY(texto.startsWith("42 "));
        QVERIFY(e.w->proyecto_modificado);
    }

    void aplicarATodas()
    {
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        Window* w = e.w;
        GLWidget* v = w->glWidgetPanoramica;
        v->combo_opcion->setCurrentIndex(3);
        const int opcion = v->opcion_visualizacion;
        // The other views are about to be put on the user option; if the applied option were the
        // same one, the comparisons after the click would pass without it doing anything.
        QVERIFY(opcion != OPCION_USUARIO);
        for (GLWidget* o : {w->glWidgetPrincipal, w->glWidgetAxial, w->glWidgetTangencial, w->glWidgetSeccion})
            o->opcion_visualizacion = OPCION_USUARIO;
        v->boton_aplicar_todas->click();
        QVERIFY(v->aplicar_a_todas);
        for (GLWidget* o : {w->glWidgetPrincipal, w->glWidgetAxial, w->glWidgetTangencial, w->glWidgetSeccion}) {
            QCOMPARE(o->opcion_visualizacion, opcion);
            QCOMPARE(o->combo_opcion->currentIndex(), opcion);
            // Each slider is compared with its own view's brightness, not with that of the view
            // whose button was pressed.
            QCOMPARE(o->deslizadores_ajuste[0]->value(), o->brillo_paciente);
        }
        // A second press only releases the button.
        w->glWidgetAxial->opcion_visualizacion = 0;
        // The axial view was moved to option 0 just before: applying again would overwrite it, and
        // undoing the first press would change the tangential view. Both must stay as they are.
        v->boton_aplicar_todas->click();
        QVERIFY(!v->aplicar_a_todas);
        QCOMPARE(w->glWidgetAxial->opcion_visualizacion, 0);
        QCOMPARE(w->glWidgetTangencial->opcion_visualizacion, opcion);
    }

    // Showing the patient values while the model is driven leaves the model values alone;
    // a second press of the active object button changes nothing.
    void objetosDelPanel()
    {
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        GLWidget* v = e.w->glWidgetPrincipal;
        v->boton_modelo->click();
        QCOMPARE(v->objeto_controlado, 2);
        QCOMPARE(v->deslizadores_ajuste[0]->value(), v->brillo_modelo);
        // The gap of 7 makes the patient and model brightness differ, so the slider's value tells
        // which of the two is shown.
        v->brillo_paciente = v->brillo_modelo + 7;
        // Taken before the controls are refreshed: the model is still the driven object, and
        // moving the sliders to the patient values must not write those into it.
        const ValoresAjuste modelo = ValoresModelo(*v);
        v->ActualizarControles(v->opcion_visualizacion);
        QCOMPARE(v->deslizadores_ajuste[0]->value(), v->brillo_paciente);
        QCOMPARE(ValoresModelo(*v), modelo);
        // Changed behind the controls, whose slider still shows the patient brightness. If the
        // second press wrote the slider back to the model, the 3 would be lost.
        v->brillo_modelo = 3;
        v->boton_modelo->click();
        QCOMPARE(v->brillo_modelo, 3);
        v->boton_paciente->click();
        QCOMPARE(v->objeto_controlado, 1);
        QVERIFY(v->boton_paciente_activo && !v->boton_modelo_activo);
    }

    // The keys go in one at a time, so "150" passes through 1 and 15 before ending at 100. In "a5"
    // the letter leaves nothing behind and the 5 counts.
    void campoYDeslizador_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("valor");
        QTest::newRow("brightness 77") << 0 << QStringLiteral("77") << 77;
        QTest::newRow("four digits") << 2 << QStringLiteral("2001") << 200;
        QTest::newRow("above range clamps") << 0 << QStringLiteral("150") << 100;
        QTest::newRow("not a number") << 5 << QStringLiteral("a5") << 5;
        QTest::newRow("gamma 180") << 5 << QStringLiteral("180") << 180;
    }
    void campoYDeslizador()
    {
        QFETCH(int, k);
        QFETCH(QString, tecleado);
        QFETCH(int, valor);
        Espacio e;
        QVERIFY(e.proyecto.valido);
        QVERIFY(e.w->ActualizarEstadoProyecto());
        GLWidget* v = e.w->glWidgetAxial;
        v->ActualizarControles(v->opcion_visualizacion);
        v->panel_controles->show();
        miQLineEdit* c = v->campos_ajuste[k];
        // With the whole text selected the first accepted key replaces it; otherwise the digits
        // would be added to the loaded value.
        c->selectAll();
        QTest::keyClicks(c, tecleado);
        QCOMPARE(v->deslizadores_ajuste[k]->value(), valor);
        QCOMPARE(ValoresPaciente(*v)[k], valor);
        QCOMPARE(c->text(), QString::number(valor));
        // Typing a value moves the view to the user option, whatever preset was shown before, and
        // the combo follows.
        QCOMPARE(v->opcion_visualizacion, OPCION_USUARIO);
        QCOMPARE(v->combo_opcion->currentIndex(), OPCION_USUARIO);
        // Moving the slider rewrites the field.
        v->deslizadores_ajuste[k]->setValue(valor - 1);
        // One less than the typed value, so the slider really moves even from the top of its
        // range: the clamped row goes from 100 to 99, where a step up would be cut.
        QCOMPARE(c->text(), QString::number(valor - 1));
    }
};

// The class is declared in a .cpp file, so its moc output is included after it; Qt Test finds the
// private slots through that meta-object.
DV_QTEST_MAIN_GL(TestPanelControles)
#include "test_panel_controles.moc"
