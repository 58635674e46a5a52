// The implant dialog on a loaded workspace, driven by real clicks: the Accept checks and their
// messages, the placed record and the next dialog's preselection, and the catalogue table.
#include <QtTest>

#include "dialogo_implantes_prueba.h"

class TestDialogoImplantes : public QObject
{
    Q_OBJECT

    EscenaCompartida compartida;

private slots:
    // Accept with the choices of each row: the messages in order, and either nothing placed
    // with the dialog still open, or the chosen row placed in the chosen jaw, which the next
    // dialog preselects.
    void aceptar_data()
    {
        QTest::addColumn<char>("planificacion");
        QTest::addColumn<int>("preseleccion");
        QTest::addColumn<int>("maxilar");
        QTest::addColumn<int>("fila");
        QTest::addColumn<QList<int>>("textos");
        QTest::addColumn<char>("elegido");    // 0: refused
        QTest::addColumn<char>("despues");
        QTest::newRow("sin maxilar ni fila") << 'I' << 0 << 0 << -1 << QList<int>{140, 141} << char(0) << 'I';
        QTest::newRow("fila sin maxilar") << 'I' << 0 << 0 << 4 << QList<int>{140} << char(0) << 'I';
        QTest::newRow("superior en planificacion inferior") << 'S' << 2 << 1 << 3 << QList<int>{392} << char(0) << 'S';
        QTest::newRow("superior sin fila en planificacion inferior")
            << 'S' << 2 << 1 << -1 << QList<int>{392, 141} << char(0) << 'S';
        QTest::newRow("planificacion nueva, fila 5 superior") << 'I' << 0 << 1 << 5 << QList<int>{462} << 'S' << 'N';
        QTest::newRow("planificacion nueva, ultima fila inferior") << 'I' << 0 << 2 << 19 << QList<int>{462} << 'I' << 'S';
        QTest::newRow("inferior preseleccionado") << 'S' << 2 << 0 << 8 << QList<int>{462} << 'I' << 'S';
        QTest::newRow("superior preseleccionado") << 'N' << 1 << 0 << 0 << QList<int>{462} << 'S' << 'N';
    }
    void aceptar()
    {
        QFETCH(char, planificacion);
        QFETCH(int, preseleccion);
        QFETCH(int, maxilar);
        QFETCH(int, fila);
        QFETCH(QList<int>, textos);
        QFETCH(char, elegido);
        QFETCH(char, despues);
        Escena& e = compartida.Tomar();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QVERIFY(EscenaCompartida::Libre(w));
        w->maxilar_inferior = planificacion;
        w->mostrar_ayuda_implante = true;
        const int antes = w->ctd_implantes;

        Pulsar(w->boton_agregar_implante);
        QVERIFY(w->modo_agregar_implante && !w->modo_clonar);
        QVERIFY(w->dialogo_implantes && QTest::qWaitForWindowExposed(w->dialogo_implantes));
        QCOMPARE(Preseleccion(w), preseleccion);
        Elegir(w, maxilar, fila);
        RespondedorMensajes r;
        r.responder(1, textos.size() + 1);  // one more: an unexpected message is recorded, not waited on
        Clic(w->boton_aceptar_implante);

        QStringList esperados, titulos;
        for (int t : textos) {
            esperados << Mostrado(w->textos[t]);
            titulos << Mostrado(w->textos[t == 462 ? 461 : 139]);
        }
        QCOMPARE(r.textos, esperados);
        QCOMPARE(r.titulos, titulos);
        QCOMPARE(w->maxilar_inferior, despues);
        BarrerBorrados();
        if (!elegido) {
            QCOMPARE(w->ctd_implantes, antes);
            QCOMPARE(w->fila_implante_elegida, -1);
            QVERIFY(w->modo_agregar_implante);
            QVERIFY(w->dialogo_implantes && w->dialogo_implantes->isVisible());
            return;
        }
        // Placed: a record carrying the row's catalogue values, the mode ended, no dialog.
        QCOMPARE(w->ctd_implantes, antes + 1);
        QCOMPARE(w->maxilar_elegido, elegido);
        const RegistroImplante& nuevo = w->implantes[w->indice_implante];
        const FilaTablaImplantes& f = w->tabla_implantes[fila];
        QCOMPARE(nuevo.fila_catalogo, fila);
        QCOMPARE(nuevo.maxilar, elegido);
        QCOMPARE(nuevo.diametro, float(std::atof(f.diametro)));
        QCOMPARE(nuevo.longitud, float(std::atof(f.longitud)));
        QCOMPARE(nuevo.buje, std::atoi(f.codigo_buje));
        QVERIFY(nuevo.diametro > 0.0f && nuevo.longitud > 0.0f);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
        QCOMPARE(Dialogos(w, false), 0);
        QVERIFY(!w->dialogo_implantes);

        // The next dialog preselects the jaw just fixed.
        Pulsar(w->boton_agregar_implante);
        QVERIFY(w->dialogo_implantes);
        QCOMPARE(Preseleccion(w), elegido == 'S' ? 1 : 2);
        QCOMPARE(w->lista_implantes->fila_elegida, -1);
        QCOMPARE(w->fila_implante_elegida, -1);
    }

    // The dialog's table: one row per catalogue row, the titles split from the language entry.
    void tabla()
    {
        Escena& e = compartida.Tomar();
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QVERIFY(EscenaCompartida::Libre(w));
        Pulsar(w->boton_clonar_implante);
        QVERIFY(w->dialogo_implantes && w->modelo_lista_implantes);
        QStandardItemModel* m = w->modelo_lista_implantes;
        QCOMPARE(m->rowCount(), CTD_FILAS_IMPLANTES);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->item(7, 0)->text(), QString::fromUtf8(w->tabla_implantes[7].marca_linea));
        QCOMPARE(m->item(7, 1)->text(), QString::fromUtf8(w->tabla_implantes[7].diametro));
        QCOMPARE(m->item(19, 2)->text(), QString::fromUtf8(w->tabla_implantes[19].longitud));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral(" Diámetro "));
        QCOMPARE(w->dialogo_implantes->size(), QSize(450, 600));
        QVERIFY(!w->dialogo_implantes->isModal());
    }
};

DV_QTEST_MAIN_GL(TestDialogoImplantes)
#include "test_dialogo_implantes.moc"
