// The preferences dialog and its files, on the real workspace.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "entorno_prueba.h"
#include "shell/mainwindow.h"
#include "shell/preferencias.h"
#include "shell/valores_preferencias.h"
#include "shell/window.h"
#include "views/glwidget.h"

namespace {

const char* const kArchivo = "base/datos/preferencias.txt";

void Escribir(QLineEdit* campo, const QString& texto)
{
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

} // namespace

class TestPreferencias : public QObject
{
    Q_OBJECT

private slots:
    void soloDistancia()
    {
        EntornoPrueba entorno;
        entorno.escribirArchivo(kArchivo, "12.5");
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QCOMPARE(w->distancia_critica, 12.5f);
        QCOMPARE(w->espesor_pared_buje, 2.0f);
        QVERIFY(w->mostrar_ayuda_implante);
        // Values in memory give way to the file when the dialog opens.
        w->espesor_guia = 9.0f;
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QVERIFY(p->isVisible());
        QCOMPARE(p->campo_distancia->text(), QStringLiteral("12.50"));
        QCOMPARE(p->campo_pared_buje->text(), QStringLiteral("2.00"));
        QCOMPARE(p->campo_espesor_guia->text(), QStringLiteral("3.00"));
        QCOMPARE(p->campo_espacio_implante->text(), QStringLiteral("0.00"));
        QCOMPARE(p->campo_espacio_clip->text(), QStringLiteral("0.00"));
        QCOMPARE(p->geometry(), QRect((1366 - 381) / 2, 173 + (768 - 173 - 448) / 2, 381, 448));
        // Return, Enter and Escape leave the dialog open.
        for (int tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(p, Qt::Key(tecla));
        QVERIFY(p->isVisible());
        p->boton_guardar->click();
        QCOMPARE(entorno.leerArchivo(kArchivo),
                 QStringLiteral("12.500000\n2.000000\n150\n3.000000\n0.000000\n0.000000\n1\n"));
        // No project: the threshold file is written nowhere.
        QVERIFY(!QFile::exists(QStringLiteral("calibracion.txt")));
        QVERIFY(!QFile::exists(entorno.carpetaBase() + QStringLiteral("/calibracion.txt")));
        QVERIFY(p->isVisible());
        p->boton_salir->click();
        QVERIFY(!p->isVisible());
    }

    void umbrales_data()
    {
        QTest::addColumn<QString>("marcador");
        QTest::addColumn<int>("umbral");
        QTest::newRow("sin cambio") << "2529" << 150;
        QTest::newRow("2600") << "2600" << 153;
        QTest::newRow("9999 se acota") << "9999" << 255;
        QTest::newRow("debajo del rango") << "-2000" << 0;
        QTest::newRow("vacio es 0 UH") << "" << 43;
    }
    void umbrales()
    {
        QFETCH(QString, marcador);
        QFETCH(int, umbral);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->uh_minimo = -1000;
        w->uh_maximo = 5000;
        w->estado_aplicacion = 1;
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QCOMPARE(p->campo_uh_marcador->text(), QStringLiteral("2529"));
        Escribir(p->campo_uh_marcador, marcador);
        p->boton_guardar->click();
        QCOMPARE(w->umbral_marcas, umbral);
        QCOMPARE(entorno.leerArchivo(kArchivo).split('\n').value(2), QString::number(umbral));
    }

    void umbralComplementoConProyecto()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QDir().mkpath(entorno.carpetaBase() + QStringLiteral("/7/"));
        w->carpeta_proyecto = (entorno.carpetaBase() + QStringLiteral("/7/")).toLocal8Bit();
        w->proyecto_empaquetado = false;
        w->uh_minimo = -1000;
        w->uh_maximo = 5000;
        w->glWidgetPrincipal->umbral = 100;
        const QString calibracion = QStringLiteral("base/7/calibracion.txt");

        // Closed project whose folder and range are still named: no HU is shown or taken, and
        // nothing goes into its folder.
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        for (QLineEdit* campo : {p->campo_uh_complemento, p->campo_uh_marcador}) {
            QVERIFY(campo->text().isEmpty());
            QVERIFY(!campo->isEnabled());
        }
        p->boton_guardar->click();
        QCOMPARE(w->umbral_marcas, 150);
        QCOMPARE(w->glWidgetPrincipal->umbral, 100);
        QVERIFY(!QFile::exists(entorno.ruta() + QLatin1Char('/') + calibracion));

        // Open project: the new threshold goes into its file; an unchanged field keeps it.
        w->estado_aplicacion = 1;
        w->accion_fijar_preferencias->trigger();
        QCOMPARE(p->campo_uh_complemento->text(), QStringLiteral("1353"));
        QCOMPARE(p->campo_uh_marcador->text(), QStringLiteral("2529"));
        p->boton_guardar->click();
        QCOMPARE(w->glWidgetPrincipal->umbral, 100);
        QCOMPARE(entorno.leerArchivo(calibracion), QStringLiteral("100\n"));
        Escribir(p->campo_uh_complemento, QStringLiteral("2600"));
        p->boton_guardar->click();
        QCOMPARE(w->glWidgetPrincipal->umbral, 153);
        QCOMPARE(entorno.leerArchivo(calibracion), QStringLiteral("153\n"));
    }

    // A threshold shown and typed back is the threshold kept: typed as shown the guide stays
    // current; typed back after another value, the grey of before returns. A value between two
    // greys' HU is kept as the nearer grey, and the field then shows that grey's HU.
    void umbralTecleadoDeVuelta_data()
    {
        QTest::addColumn<bool>("complemento");
        QTest::addColumn<int>("uh_min");
        QTest::addColumn<int>("uh_max");
        QTest::addColumn<int>("gris");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("complemento 59 UH") << true << -1000 << 5000 << 45 << "59";
        QTest::newRow("complemento 1353 UH") << true << -1000 << 5000 << 100 << "1353";
        QTest::newRow("complemento, 4095 UH") << true << -1024 << 3071 << 77 << "213";
        QTest::newRow("marcador 2529 UH") << false << -1000 << 5000 << 150 << "2529";
        QTest::newRow("marcador 2412 UH") << false << -1000 << 5000 << 145 << "2412";
        QTest::newRow("marcador, 4095 UH") << false << -1024 << 3071 << 200 << "2188";
    }
    void umbralTecleadoDeVuelta()
    {
        QFETCH(bool, complemento);
        QFETCH(int, uh_min);
        QFETCH(int, uh_max);
        QFETCH(int, gris);
        QFETCH(QString, mostrado);
        EntornoPrueba entorno;
        // The dialog takes the markers' threshold from the file as it opens.
        entorno.escribirArchivo(kArchivo, QByteArray("10\n2\n") + QByteArray::number(complemento ? 150 : gris));
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        QDir().mkpath(entorno.carpetaBase() + QStringLiteral("/7/"));
        w->carpeta_proyecto = (entorno.carpetaBase() + QStringLiteral("/7/")).toLocal8Bit();
        w->proyecto_empaquetado = false;
        w->estado_aplicacion = 1;
        w->uh_minimo = qint16(uh_min);
        w->uh_maximo = qint16(uh_max);
        int& umbral = complemento ? w->glWidgetPrincipal->umbral : w->umbral_marcas;
        umbral = gris;
        // A guide built on a coupled complement.
        w->pasos[7] = true;
        w->guia_creada = true;
        w->GuiaAlDia();

        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QLineEdit* campo = complemento ? p->campo_uh_complemento : p->campo_uh_marcador;
        QCOMPARE(campo->text(), mostrado);
        Escribir(campo, mostrado);
        p->boton_guardar->click();
        QCOMPARE(umbral, gris);
        QCOMPARE(campo->text(), mostrado);
        QVERIFY(!w->GuiaDesactualizada());

        // Another value, then the one shown at first: the same grey again.
        Escribir(campo, QStringLiteral("600"));
        p->boton_guardar->click();
        QVERIFY(umbral != gris);
        Escribir(campo, mostrado);
        p->boton_guardar->click();
        QCOMPARE(umbral, gris);
        QCOMPARE(campo->text(), mostrado);
        w->accion_fijar_preferencias->trigger();
        QCOMPARE(campo->text(), mostrado);

        // Between two greys' HU: the nearer grey, shown as its own HU.
        int cercano = -1;
        QVERIFY(UHAGris(mostrado.toInt() + 3, uh_min, uh_max, &cercano));
        Escribir(campo, QString::number(mostrado.toInt() + 3));
        p->boton_guardar->click();
        QCOMPARE(umbral, cercano);
        QCOMPARE(campo->text(), QString::number(GrisAUH(cercano, uh_min, uh_max)));
    }

    void sinVolumen()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        // A project but no volume (range 0): no HU to show, and saving keeps the thresholds.
        w->glWidgetPrincipal->umbral = 80;
        w->estado_aplicacion = 1;
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        for (QLineEdit* campo : {p->campo_uh_complemento, p->campo_uh_marcador}) {
            QVERIFY(campo->text().isEmpty());
            QVERIFY(!campo->isEnabled());
        }
        p->boton_guardar->click();
        QCOMPARE(w->umbral_marcas, 150);
        QCOMPARE(w->glWidgetPrincipal->umbral, 80);
    }

    void longitudes()
    {
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        const QString reposo = p->boton_guardar->styleSheet();
        Escribir(p->campo_distancia, QStringLiteral("-5"));
        // An edit lights the Save button.
        QCOMPARE(p->boton_guardar->styleSheet(),
                 QStringLiteral("background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px"));
        Escribir(p->campo_espesor_guia, QStringLiteral("-0.1"));
        Escribir(p->campo_espacio_clip, QString());
        Escribir(p->campo_pared_buje, QStringLiteral("2.5"));
        Escribir(p->campo_espacio_implante, QStringLiteral("123456"));  // at most five characters
        p->boton_guardar->click();
        QCOMPARE(p->boton_guardar->styleSheet(), reposo);
        // Negative values are refused and the field shows the value in force; empty saves 0.
        QCOMPARE(w->distancia_critica, 10.0f);
        QCOMPARE(p->campo_distancia->text(), QStringLiteral("10.00"));
        QCOMPARE(w->espesor_guia, 3.0f);
        QCOMPARE(p->campo_espesor_guia->text(), QStringLiteral("3.00"));
        QCOMPARE(w->espesor_pared_buje, 2.5f);
        QCOMPARE(w->espacio_buje_clip, 0.0f);
        QCOMPARE(w->espacio_buje_implante, 12345.0f);
        QCOMPARE(entorno.leerArchivo(kArchivo),
                 QStringLiteral("10.000000\n2.500000\n150\n3.000000\n12345.000000\n0.000000\n1\n"));
    }

    void noSePuedeGrabar()
    {
        EntornoPrueba entorno;
        MainWindow ventana('I');
        Window* w = ventana.espacio_trabajo;
        // The data folder's "datos" is not a folder: the file cannot be created.
        QDir(entorno.carpetaBase()).rmdir(QStringLiteral("datos"));
        entorno.escribirArchivo(QStringLiteral("base/datos"), "x");
        w->distancia_critica = 4.0f;
        RespondedorMensajes r;
        r.responder(1);
        w->GrabarValoresPreferencias();
        QCOMPARE(r.mostrados, 1);
        QCOMPARE(r.titulos.value(0).trimmed(), QStringLiteral("File error"));
        QCOMPARE(r.textos.value(0).trimmed(), QStringLiteral("Unable to save warning distance"));
        QCOMPARE(w->distancia_critica, 4.0f);  // the value in memory stays in force
    }

    void ayudaDelImplante()
    {
        EntornoPrueba entorno;
        entorno.escribirArchivo(kArchivo, "9\n2.5\n120\n4\n0.1\n0.2\n0");
        MainWindow ventana('E');
        QVERIFY(!ventana.espacio_trabajo->mostrar_ayuda_implante);
        QCOMPARE(ventana.espacio_trabajo->umbral_marcas, 120);
    }
};

DV_QTEST_MAIN(TestPreferencias)
#include "test_preferencias.moc"
