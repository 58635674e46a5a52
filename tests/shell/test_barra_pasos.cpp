// The step toolbar, its step-flag logic, the workspace timer and the help actions, on the real
// widgets of the workspace.
#include <QAction>
#include <QDesktopServices>
#include <QDirIterator>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "capturas_prueba.h"
#include "entorno_prueba.h"
#include "esperas_prueba.h"
#include "proyecto_vistas.h"
#include "shell/mainwindow.h"
#include "shell/pasos.h"
#include "shell/window.h"
#include "views/barras_vista.h"
#include "views/glwidget.h"

namespace {

QPushButton* Boton(Window* w, const char* nombre)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(nombre));
}

bool MismaImagen(const QLabel* l, const QPixmap& p)
{
    const QPixmap actual = l->pixmap(Qt::ReturnByValue);
    return !actual.isNull() && !p.isNull() && actual.toImage() == p.toImage();
}

// Receives the URLs the workspace asks the desktop to open.
class Navegador : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl& url) { abiertas << url; }
};

// The tooltip a button shows when the pointer rests on it; empty when none shows.
QString AyudaMostrada(QPushButton* b)
{
    const QPoint centro = b->rect().center();
    QHelpEvent ayuda(QEvent::ToolTip, centro, b->mapToGlobal(centro));
    QApplication::sendEvent(b, &ayuda);
    const QString texto = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return texto;
}

// The brightest grey of `imagen` inside `zona`, and where.
int MasClaro(const QImage& imagen, const QRect& zona, QPoint* donde)
{
    int claro = -1;
    const QRect r = zona & imagen.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(imagen.pixel(x, y)) > claro) {
                claro = qGray(imagen.pixel(x, y));
                *donde = QPoint(x, y);
            }
    return claro;
}

} // namespace

class TestBarraPasos : public QObject
{
    Q_OBJECT

private slots:
    void ayudas_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ayuda");
        QTest::newRow("paso 1") << 'E' << "boton_paso1"
            << "Paso 1.<br>Para trazar el arco panorámico, active la edición de puntos del arco haciendo sobre el ícono de "
               "arco panorámico. Mueva la línea horizontal en la ventana panorámica para modificar la vista axial.<br>";
        QTest::newRow("paso 4") << 'E' << "boton_paso4"
            << "Paso 4.<br>Para agregar implantes o pines, duplicar implantes o ver bujes, presione sobre los íconos que "
               "se encuentran en este paso de la barra de tareas.<br>";
        QTest::newRow("nervio derecho") << 'E' << "boton_nervio_der"
            << "Presione aquí para activar la edición del trazado del nervio DERECHO.<br>";
        QTest::newRow("step 3B") << 'I' << "boton_paso3_2"
                                 << "Step 3B<br>Click here to define the marks to ALIGN the complement.<br>";
        QTest::newRow("step 6") << 'I' << "boton_paso6"
                                << "Step 6.<br> Click the corresponding button to print the desired report.<br>";
        QTest::newRow("notes") << 'I' << "boton_notas" << "Click here to add notes to the project.<br>";
        QTest::newRow("shipping") << 'I' << "boton_reporte_etiquetas" << "Click here to print the shipping report.<br>";
        // The opener lies under the load button and says the same.
        QTest::newRow("step 3 opener") << 'I' << "boton_paso3" << "Step 3<br>Click here to LOAD a complement.<br>";
    }
    void ayudas()
    {
        QFETCH(char, idioma);
        QFETCH(QString, boton);
        QFETCH(QString, ayuda);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        QPushButton* b = Boton(w, boton.toLatin1().constData());
        QVERIFY(b);
        QCOMPARE(b->toolTip(), ayuda);
    }

    void ayudaDeBotonDeshabilitado()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QPushButton* b = ventana.espacio_trabajo->boton_paso4;
        QVERIFY(!b->isEnabled());
        const QPoint centro = b->rect().center();
        QHelpEvent ayuda(QEvent::ToolTip, centro, b->mapToGlobal(centro));
        QApplication::sendEvent(b, &ayuda);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Step 4.<br>")));
        QToolTip::hideText();
    }

    // A button or a step mark that is off says in its tooltip why: no project open, or which
    // step comes first; on, its help alone.
    void ayudaConRequisito_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("proyecto");
        QTest::addColumn<QString>("requisito");  // what follows the help while the button is off
        QTest::newRow("implant") << 'I' << "boton_agregar_implante" << true
                                 << "<i>Available after step 3B: align the complement.</i>";
        QTest::newRow("implant, no project") << 'I' << "boton_agregar_implante" << false
                                             << "<i>Available when a project is open.</i>";
        QTest::newRow("limites") << 'E' << "boton_limites_guia" << true
                                 << "<i>Disponible después del paso 4, si el complemento del paso 3 es un modelo de yeso.</i>";
        QTest::newRow("notas") << 'E' << "boton_notas" << true
                               << "<i>Disponible después del paso 1: trace el arco panorámico.</i>";
        QTest::newRow("notas, sin proyecto") << 'E' << "boton_notas" << false
                                             << "<i>Disponible con un proyecto abierto.</i>";
        // A help that does not end in a line break gets one.
        QTest::newRow("step 1") << 'I' << "boton_paso1" << false << "<br><i>Available when a project is open.</i>";
        QTest::newRow("step 4 mark") << 'E' << "boton_paso4" << true
                                     << "<i>Disponible después del paso 3.2: realice el acoplamiento.</i>";
        QTest::newRow("step 2 mark") << 'I' << "boton_paso2" << true
                                     << "<i>Available after step 1: define the panoramic arch.</i>";
        QTest::newRow("report") << 'I' << "boton_reporte_materiales" << true
                                << "<i>Available after step 4, while the surgical guide, if built, matches the plan.</i>";
    }
    void ayudaConRequisito()
    {
        QFETCH(char, idioma);
        QFETCH(QString, boton);
        QFETCH(bool, proyecto);
        QFETCH(QString, requisito);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        if (proyecto)
            ventana.espacio_trabajo->estado_aplicacion = 1;
        QPushButton* b = Boton(ventana.espacio_trabajo, boton.toLatin1().constData());
        QVERIFY(b);
        QVERIFY(!b->isEnabled());
        QCOMPARE(AyudaMostrada(b), b->toolTip() + requisito);
        b->setEnabled(true);
        QCOMPARE(AyudaMostrada(b), b->toolTip());
    }

    // An off button or step mark dims the toolbar images under it; on, they show as they are.
    // A step mark is on while a button of its step is.
    void botonApagadoAtenuado()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        Window* w = ventana.espacio_trabajo;
        const auto brillo = [w](QPushButton* b) {
            const QImage imagen = w->grab(b->geometry()).toImage();
            qint64 suma = 0;
            for (int y = 0; y < imagen.height(); ++y)
                for (int x = 0; x < imagen.width(); ++x)
                    suma += qGray(imagen.pixel(x, y));
            return double(suma) / (imagen.width() * imagen.height());
        };
        for (QPushButton* b : {w->boton_agregar_implante, w->boton_crear_guia, w->boton_reporte_rotulado,
                               w->boton_paso2, w->boton_paso5}) {
            b->setEnabled(false);
            const double apagado = brillo(b);
            b->setEnabled(true);
            const double encendido = brillo(b);
            b->setEnabled(false);  // off again: a later mark's step has it no more
            QVERIFY2(apagado < encendido * 0.8, qPrintable(QStringLiteral("%1: %2 off, %3 on")
                                                               .arg(b->objectName())
                                                               .arg(apagado)
                                                               .arg(encendido)));
        }
        // The step-3 opener lies under the load button, off whenever the opener shows: the
        // opener's place is dimmed once, by that button, whether the opener is on or off.
        w->boton_paso3_1->setEnabled(false);
        w->boton_paso3->setEnabled(false);
        const double abridor_apagado = brillo(w->boton_paso3);
        w->boton_paso3->setEnabled(true);
        QCOMPARE(brillo(w->boton_paso3), abridor_apagado);
        w->boton_paso3_1->setEnabled(true);
        QVERIFY2(abridor_apagado < brillo(w->boton_paso3) * 0.8, qPrintable(QString::number(abridor_apagado)));

        // The whole toolbar on, then off, for viewing.
        const QList<QPushButton*> botones =
            w->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^boton_")), Qt::FindDirectChildrenOnly);
        for (bool encendida : {true, false}) {
            for (QPushButton* b : botones)
                b->setEnabled(encendida);
            GuardarCaptura(w->grab(QRect(0, 0, w->width(), 160)).toImage(),
                           QStringLiteral("barra_pasos_%1").arg(encendida ? "encendida" : "apagada"));
        }

        // The marks, always off, are lit (unveiled) while a button of their step is on.
        const QVector<QPair<QPushButton*, QPushButton*>> marcas = {{w->boton_paso2, w->boton_nervio_izq},
                                                                   {w->boton_paso4, w->boton_agregar_implante},
                                                                   {w->boton_paso5, w->boton_limites_guia},
                                                                   {w->boton_paso5, w->boton_crear_guia},
                                                                   {w->boton_paso6, w->boton_reporte_rotulado}};
        for (QPushButton* b : botones)
            b->setEnabled(false);
        const auto encendida = [](QPushButton* marca) { return marca->property("marca_encendida").toBool(); };
        for (const auto& m : marcas) {
            QWidget* velo = w->findChild<QWidget*>(QStringLiteral("velo_") + m.first->objectName());
            QVERIFY(velo);
            QVERIFY2(!encendida(m.first) && velo->isVisible(), qPrintable(m.first->objectName()));
            m.second->setEnabled(true);
            QVERIFY2(encendida(m.first) && !velo->isVisible(), qPrintable(m.second->objectName()));
            QVERIFY(!m.first->isEnabled());
            m.second->setEnabled(false);
            QVERIFY2(!encendida(m.first) && velo->isVisible(), qPrintable(m.second->objectName()));
        }
    }

    // Every button of the step bar and of the views' bars, without and with a project: each
    // has a tooltip from the language table, and each that does nothing when pressed is off
    // as a whole: disabled, under a veil over its label too, its tooltip saying why. A step
    // mark is never pressed: it is always off, lit (unveiled) while its step can be worked on.
    void botonesDicenLoQueSon_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<bool>("proyecto");
        for (char idioma : {'E', 'I'})
            for (bool proyecto : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(idioma).arg(proyecto ? "con proyecto" : "sin proyecto")))
                    << idioma << proyecto;
    }
    void botonesDicenLoQueSon()
    {
        QFETCH(char, idioma);
        QFETCH(bool, proyecto);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Window* w = ventana.espacio_trabajo;
        std::unique_ptr<ProyectoVistas> p;
        if (proyecto) {
            p.reset(new ProyectoVistas(entorno, w));
            QVERIFY(p->valido);
            QVERIFY(w->ActualizarEstadoProyecto());
        }
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // What acts when pressed: nothing without a project; with this one, its arch drawn
        // (step 1 done), the arch, the nerves, the load and the notes; the reports wait for the
        // planned objects. The step-3 opener is hidden then.
        QCOMPARE(w->pasos[0], proyecto);
        QCOMPARE(w->boton_paso3->isHidden(), proyecto);
        const QStringList actuan = proyecto ? QStringList{"boton_paso1", "boton_nervio_der", "boton_nervio_izq",
                                                          "boton_paso3_1", "boton_notas"}
                                            : QStringList();
        const QStringList marcas = {"boton_paso2", "boton_paso4", "boton_paso5", "boton_paso6"};
        QStringList fallos;
        const QList<QPushButton*> botones =
            w->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^boton_")), Qt::FindDirectChildrenOnly);
        QCOMPARE(botones.size(), 20);
        for (QPushButton* b : botones) {
            const QString nombre = b->objectName();
            if (b->toolTip().isEmpty())
                fallos << nombre + QStringLiteral(": no tooltip");
            const bool actua = actuan.contains(nombre);
            if (b->isHidden())
                continue;
            if (b->isEnabled() != actua)
                fallos << nombre + (actua ? QStringLiteral(": off") : QStringLiteral(": on, yet does nothing"));
            const bool encendida = marcas.contains(nombre) && b->property("marca_encendida").toBool();
            const bool apagado = !actua && !encendida;
            // The opener lies under the load button, whose veil stands for both.
            QWidget* velo = w->findChild<QWidget*>(QStringLiteral("velo_") + nombre);
            if (nombre == QLatin1String("boton_paso3")) {
                if (velo)
                    fallos << nombre + QStringLiteral(": a veil of its own");
                continue;
            }
            if (!velo || velo->isVisible() != (apagado && b->isVisible()) ||
                (velo->isVisible() && !velo->geometry().contains(b->geometry())))
                fallos << nombre + QStringLiteral(": veil wrong");
            const QString mostrada = AyudaMostrada(b);
            const QString porque = proyecto ? b->property("requisito").toString() : w->textos[TEXTO_SIN_PROYECTO];
            const QString esperada = apagado ? AyudaConRequisito(b->toolTip(), porque) : b->toolTip();
            if (mostrada != esperada)
                fallos << nombre + QStringLiteral(": tooltip \"%1\"").arg(mostrada);
        }
        // Without a project every label the toolbar prints under a button is dimmed: nothing
        // near white is left between the step titles (and the logo) and the progress line.
        const QImage barra = w->grab(QRect(0, 0, w->width(), 160)).toImage();
        GuardarCaptura(barra, QStringLiteral("barra_pasos_%1_%2").arg(idioma).arg(proyecto ? "proyecto" : "sin_proyecto"));
        if (!proyecto) {
            QPoint donde;
            const QRect botones_zona(QPoint(0, w->metricas.DisenoY(42)),
                                     QPoint(w->boton_notas->geometry().right(), w->metricas.DisenoY(119)));
            const int claro = MasClaro(barra, botones_zona, &donde);
            if (claro > 175)
                fallos << QStringLiteral("a label left bright: grey %1 at (%2, %3)").arg(claro).arg(donde.x()).arg(donde.y());
        }

        // The views' bars and control panels: each button says what it does; a bar button's
        // text is its element's, the same on every layout.
        int vistos = 0;
        for (GLWidget* v : w->findChildren<GLWidget*>()) {
            for (QPushButton* b : v->findChildren<QPushButton*>()) {
                ++vistos;
                if (b->toolTip().isEmpty() || !b->isEnabled())
                    fallos << QStringLiteral("%1 of %2: tooltip \"%3\", %4")
                                  .arg(b->objectName(), v->objectName(), b->toolTip())
                                  .arg(b->isEnabled() ? "on" : "off");
            }
            for (DisposicionBarra d : {DisposicionBarra::Barra3D, DisposicionBarra::Axial, DisposicionBarra::Auxiliar})
                for (const FilaBarra& f : TablaBarra(d))
                    if (QPushButton* b = v->BotonBarra(d, f.elemento))
                        if (b->toolTip() != w->textos[AyudaElementoBarra(f.elemento)])
                            fallos << QStringLiteral("%1 of %2: \"%3\"").arg(f.miembro, v->objectName(), b->toolTip());
        }
        if (proyecto && vistos < 40)
            fallos << QStringLiteral("only %1 view buttons").arg(vistos);
        QVERIFY2(fallos.isEmpty(), qPrintable(fallos.join(QLatin1Char('\n'))));
    }

    void construccion()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        Window* w = ventana.espacio_trabajo;
        // On the 1366 x 768 screen rx = ry = 1 and the margin is 14.
        QCOMPARE(w->margen_x, 14);
        QCOMPARE(w->boton_paso1->geometry(), QRect(14, 23, 143, 108));
        QCOMPARE(w->boton_reporte_etiquetas->geometry(), QRect(14 + 1072, 98, 146, 24));
        // The notes button alone is placed without the margin.
        QCOMPARE(w->boton_notas->geometry(), QRect(1238, 23, 72, 110));
        QCOMPARE(w->boton_notas->iconSize(), QSize(72, 109));
        QCOMPARE(w->avance_pasos[4]->pos(), QPoint(14 + 705, 122));
        QCOMPARE(w->brillo_pasos[5]->pos(), QPoint(14 + 1043, 23));
        QCOMPARE(w->icono_reporte_etiquetas->pos(), QPoint(14 + 1047, 25));
        QVERIFY(!w->fondo_pasos->isHidden());
        QCOMPARE(w->fondo_pasos->size(), QSize(1238, 157));
        QVERIFY(w->etiqueta_espera->isHidden());
        QCOMPARE(w->etiqueta_espera->parentWidget(), &ventana);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(w->brillo_pasos[i]->isHidden());
            QVERIFY(w->avance_pasos[i]->isHidden());
        }
        // Without a project every toolbar button is off; the notes button is shown.
        for (QPushButton* b :
             w->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^boton_")), Qt::FindDirectChildrenOnly))
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!w->boton_notas->isHidden());
        // English: step-2 and step-3 icons and the progress images are common, the rest in English.
        QVERIFY(MismaImagen(w->icono_nervio_der, w->ImagenDiseno(w->ImagenComun("BH_Paso2_Icono_Der_prendido.png"))));
        QVERIFY(MismaImagen(w->icono_paso3_2, w->ImagenDiseno(w->ImagenComun("BH_Paso3_Icono_2_prendido.png"))));
        QVERIFY(MismaImagen(w->avance_pasos[0], w->ImagenDiseno(w->ImagenComun("BH_Paso1_avance.png"))));
        QVERIFY(MismaImagen(w->icono_paso1, w->ImagenDiseno(":/recursos/images ingles/BH_Paso1_Icono_prendido.png")));
        QVERIFY(MismaImagen(w->brillo_pasos[2], w->ImagenDiseno(":/recursos/images ingles/BH_Paso3_brillo.png")));
        // The catalogues were read on the way.
        QVERIFY(qstrcmp(w->tabla_implantes[0].diametro, "FIN") != 0);
    }

    // On the design screen the factors are 1: every image keeps its natural size (the 192 x 95
    // glow, 72 x 109 notes and 13 x 51 bar images lose a pixel if w * escala / ref is truncated).
    void imagenesATamanoNatural()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        Window* w = ventana.espacio_trabajo;
        QCOMPARE(w->brillo_pasos[4]->size(), QSize(192, 95));
        int vistas = 0;
        for (const QString& carpeta : {QStringLiteral(":/recursos/images"), QStringLiteral(":/recursos/images ingles")}) {
            QDirIterator it(carpeta, {QStringLiteral("*.png")});
            while (it.hasNext()) {
                const QString ruta = it.next();
                const QPixmap natural(ruta);
                QCOMPARE(w->ImagenDiseno(ruta).size(), natural.size());
                QCOMPARE(w->ImagenDiseno(natural).size(), natural.size());
                ++vistas;
            }
        }
        QVERIFY(vistas > 0);
    }

    void pasosEnLaBarra_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<bool>("limite");
        QTest::addColumn<bool>("limites_habilitado");
        QTest::addColumn<bool>("crear_habilitado");
        // A guide built, and out of date: step 5 is ticked on a current guide alone, and one out
        // of date offers neither the reports nor step 6.
        QTest::addColumn<bool>("guia");
        QTest::addColumn<bool>("desactualizada");
        QTest::newRow("modo 1") << 1 << false << false << true << false << false;
        QTest::newRow("modo 1 con guia") << 1 << false << false << true << true << false;
        QTest::newRow("modo 1 con guia desactualizada") << 1 << false << false << true << true << true;
        QTest::newRow("modo 2 sin limite") << 2 << false << true << false << false << false;
        QTest::newRow("modo 2 con limite") << 2 << true << true << true << false << false;
        QTest::newRow("modo 2 con guia") << 2 << true << true << true << true << false;
        QTest::newRow("modo 2 con guia desactualizada") << 2 << true << true << true << true << true;
    }
    void pasosEnLaBarra()
    {
        QFETCH(int, modo);
        QFETCH(bool, limite);
        QFETCH(bool, limites_habilitado);
        QFETCH(bool, crear_habilitado);
        QFETCH(bool, guia);
        QFETCH(bool, desactualizada);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        const qint64 sin_luz = w->boton_notas->icon().cacheKey();
        for (int i = 0; i <= 8; ++i)
            w->pasos[i] = true;
        w->pasos[9] = limite;
        w->pasos[10] = true;
        w->modo_acople = modo;
        w->huella_reportes = w->HuellaPlanReportesActual();
        w->guia_creada = guia;
        w->GuiaAlDia();
        // What the guide was built from lost: out of date whatever the plan.
        w->guia_base_perdida = desactualizada;
        w->ActualizarPasos(false);
        QCOMPARE(w->boton_limites_guia->isEnabled(), limites_habilitado);
        QCOMPARE(w->boton_crear_guia->isEnabled(), crear_habilitado);
        QCOMPARE(!w->icono_crear_guia->isHidden(), crear_habilitado);
        QVERIFY(w->boton_agregar_clip->isEnabled() && w->boton_accesorios->isEnabled());
        QVERIFY(w->boton_notas->isEnabled() && w->boton_paso3_2->isEnabled());
        QVERIFY(w->boton_paso3->isHidden());
        QVERIFY(!w->brillo_pasos[3]->isHidden());
        QCOMPARE(!w->brillo_pasos[4]->isHidden(), guia && !desactualizada);
        QCOMPARE(!w->brillo_pasos[5]->isHidden(), !desactualizada);
        QCOMPARE(!w->icono_reporte_materiales->isHidden(), !desactualizada);
        // A report button that looks off is off.
        for (QPushButton* b : {w->boton_reporte_rotulado, w->boton_reporte_materiales, w->boton_reporte_etiquetas})
            QCOMPARE(b->isEnabled(), !desactualizada);
        QVERIFY(w->boton_notas->icon().cacheKey() != sin_luz);
        // Without the arch every flag goes, whatever was set, and the toolbar returns to its start.
        w->pasos[0] = false;
        w->ActualizarPasos(false);
        for (bool p : w->pasos)
            QVERIFY(!p);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(!w->avance_pasos[i]->isHidden(), i == 0);
        QVERIFY(!w->boton_crear_guia->isEnabled() && !w->boton_limites_guia->isEnabled());
        QVERIFY(!w->boton_nervio_izq->isEnabled() && !w->boton_notas->isEnabled());
        QVERIFY(w->boton_paso1->isEnabled());
        QVERIFY(w->icono_reporte_rotulado->isHidden() && w->icono_agregar_implante->isHidden());
        // Without a project nothing is written.
        QVERIFY(!QFile::exists(QStringLiteral("BH.txt")));
    }

    void mostrarPasoYPasos()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->MostrarPaso(0, true);
        w->MostrarPaso(7, true);
        QVERIFY(!w->brillo_pasos[0]->isHidden() && !w->brillo_pasos[5]->isHidden());
        w->MostrarPasos(3, 2, true);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(!w->avance_pasos[i]->isHidden(), i == 2);
        w->MostrarPasos(0, 9, true);
        QVERIFY(!w->icono_agregar_implante->isHidden() && !w->icono_reporte_etiquetas->isHidden());
        w->MostrarPasos(-9, -2, false);  // nothing to act on
        QVERIFY(!w->avance_pasos[0]->isHidden());
    }

    void rotacionSostenida()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QSignalSpy vueltas(w->reloj, &QTimer::timeout);
        QSignalSpy pasos(w, &Window::RelojAtendido);
        // A press on the z handle arms the timer; a second arming (a wheel step or another
        // press while held) must not connect the slot twice: one step per timeout.
        w->ArmarReloj(2, 200);
        w->ArmarReloj(2, 200);
        QTRY_VERIFY_WITH_TIMEOUT(vueltas.count() >= 4, 20000);
        QCOMPARE(pasos.count(), vueltas.count());
        QCOMPARE(w->reloj->interval(), 200);
        QVERIFY(w->reloj->isActive());
        for (const QList<QVariant>& p : pasos)
            QCOMPARE(p.at(0).toInt(), 2);
        // The release stops it at once.
        w->DesarmarReloj();
        const int al_soltar = pasos.count();
        // A stopped timer fires no more: once what is queued is served, no step has run.
        QVERIFY(ColaAtendida());
        QCOMPARE(pasos.count(), al_soltar);
        QVERIFY(!w->reloj->isActive());
        QCOMPARE(w->estado_reloj, 0);
    }

    void pasoDeRueda()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QSignalSpy pasos(w, &Window::RelojAtendido);
        // A wheel step while a rotation handle is held: applied once, and the timer ends.
        w->ArmarReloj(4, 200);
        w->paso_reloj = 3;
        w->ArmarReloj(1, 2);
        QTRY_COMPARE(pasos.count(), 1);
        QCOMPARE(pasos.at(0).at(0).toInt(), 1);
        QVERIFY(!w->reloj->isActive());
        QCOMPARE(w->estado_reloj, 0);
        // An unknown state does nothing and is not served.
        w->estado_reloj = 9;
        w->AtenderReloj();
        QCOMPARE(pasos.count(), 1);
    }

    void acercaDe()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        RespondedorMensajes r;
        r.responder(1);
        ventana.espacio_trabajo->accion_acerca->trigger();
        QCOMPARE(r.mostrados, 1);
        QCOMPARE(r.titulos.value(0).trimmed(), QStringLiteral("Acerca del Dentivox"));
        const QStringList lineas = ventana.espacio_trabajo->textos[126].split(QStringLiteral("\\n"));
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(lineas.at(0), QStringLiteral("Dentivox es una aplicación para planificar cirugías de implantes dentales."));
        QCOMPARE(lineas.at(2), QStringLiteral("Versión 1, revisión 20220816"));
        for (const QString& l : lineas)
            QVERIFY2(r.textos.value(0).contains(l), qPrintable(r.textos.value(0)));
    }

    void manual_data()
    {
        QTest::addColumn<char>("idioma");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("contiene");
        QTest::newRow("manual castellano") << 'E' << false << "manual_es.html" << "" << "Manual del usuario";
        QTest::newRow("user manual") << 'I' << false << "manual_en.html" << "" << "User manual";
        QTest::newRow("web castellano") << 'E' << true << "manual_es.html" << "dentivox" << "Acerca de Dentivox";
        QTest::newRow("website") << 'I' << true << "manual_en.html" << "dentivox" << "About Dentivox";
    }
    void manual()
    {
        QFETCH(char, idioma);
        QFETCH(bool, web);
        QFETCH(QString, archivo);
        QFETCH(QString, seccion);
        QFETCH(QString, contiene);
        EntornoPrueba entorno;
        MainWindow ventana(idioma);
        Navegador navegador;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abrir");
        Window* w = ventana.espacio_trabajo;
        (web ? w->accion_web : w->accion_manual)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(navegador.abiertas.size(), 1);
        const QUrl url = navegador.abiertas.at(0);
        QVERIFY(url.isLocalFile());
        QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), archivo);
        QCOMPARE(url.fragment(), seccion);
        QFile f(url.toLocalFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(contiene));
        if (!seccion.isEmpty())
            QVERIFY(html.contains(QStringLiteral("id=\"%1\"").arg(seccion)));
    }

    // The manual's folder in the shared temporary folder is the user's own and private: one
    // that is a link or open to others is not used, and the manual is not written through it.
    void manualCarpetaAjena_data()
    {
        QTest::addColumn<int>("caso");   // 0 link to another folder, 1 folder open to all, 2 a file
        QTest::newRow("link") << 0;
        QTest::newRow("world-writable folder") << 1;
        QTest::newRow("file in its place") << 2;
    }
    void manualCarpetaAjena()
    {
        QFETCH(int, caso);
        EntornoPrueba entorno;
        QTemporaryDir temporal;
        QVERIFY(temporal.isValid());
        const QByteArray tmpdir_antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporal.path()));
        const QString carpeta = temporal.path() + QStringLiteral("/dentivox_manual-%1").arg(::getuid());
        const QString otra = temporal.path() + QStringLiteral("/otra");
        QVERIFY(QDir().mkdir(otra));
        if (caso == 0)
            QVERIFY(QFile::link(otra, carpeta));
        if (caso == 1) {
            QVERIFY(QDir().mkdir(carpeta));
            QVERIFY(::chmod(QFile::encodeName(carpeta).constData(), 0777) == 0);
        }
        if (caso == 2) {
            QFile f(carpeta);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        {
            MainWindow ventana('E');
            Navegador navegador;
            QDesktopServices::setUrlHandler(QStringLiteral("file"), &navegador, "abrir");
            ventana.espacio_trabajo->accion_manual->trigger();
            QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
            QVERIFY(navegador.abiertas.isEmpty());
        }
        if (tmpdir_antes.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir_antes);
        QVERIFY(QDir(otra).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(carpeta).entryList(QDir::Files).isEmpty());
        QVERIFY(entorno.leerArchivo("log_dentivox.txt").contains(QStringLiteral("No se puede usar la carpeta del manual")));
    }
};

DV_QTEST_MAIN_GL(TestBarraPasos)
#include "test_barra_pasos.moc"
