// The implant dialog on a loaded workspace, driven by real clicks: the Accept checks and their
// messages, the placed record, the add and clone modes in any order with one dialog at most,
// the project close with the dialog open, nerve tracing and the help option.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QtTest>
#include <cstdlib>

#include "escena_vistas.h"
#include "shell/tablas.h"
#include "views/glwidget.h"

namespace {

// The project loaded and shown, with the two implant buttons on the bar.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        for (QPushButton* b : {w->boton_agregar_implante, w->boton_clonar_implante})
            b->show();
        mostrado = Mostrar();
    }
    bool mostrado = false;
};

// The message text as the message dialog shows it: its lines joined by one blank.
QString Mostrado(const QString& texto)
{
    return QString(texto).replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

// Implant dialogs of the window not yet deleted, and those shown.
int Dialogos(Window* w, bool solo_visibles)
{
    int n = 0;
    for (QDialog* d : w->findChildren<QDialog*>())
        if (d->windowTitle() == w->textos[131] && (!solo_visibles || d->isVisible()))
            ++n;
    return n;
}

void Clic(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// A step-bar button, enabled first: the bar's steps are not what is tested here.
void Pulsar(QPushButton* b)
{
    b->setEnabled(true);
    Clic(b);
}

void ClicRadio(QRadioButton* r)
{
    QStyleOptionButton o;
    o.initFrom(r);
    QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier,
                      r->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &o, r).center());
}

void ClicFila(abrirImplantes* t, int fila)
{
    const QModelIndex i = t->model()->index(fila, 0);
    t->scrollTo(i);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, t->visualRect(i).center());
}

// Jaw choice 0 none, 1 upper, 2 lower; row -1 none.
void Elegir(Window* w, int maxilar, int fila)
{
    if (maxilar == 1)
        ClicRadio(w->radio_superior);
    else if (maxilar == 2)
        ClicRadio(w->radio_inferior);
    if (fila >= 0)
        ClicFila(w->lista_implantes, fila);
}

// 0 none, 1 upper, 2 lower preselected.
int Preseleccion(Window* w)
{
    return w->radio_superior->isChecked() ? 1 : w->radio_inferior->isChecked() ? 2 : 0;
}

QByteArray LineaPreferencias(Window* w, int linea)
{
    QFile f(QString::fromLocal8Bit(w->RutaPreferencias()));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("(unreadable)");
    const QList<QByteArray> lineas = f.readAll().split('\n');
    return linea - 1 < lineas.size() ? lineas[linea - 1].trimmed() : QByteArray("(missing)");
}

// Places implant 0 with a tilted axis and highlights it, as a clone's model.
void ImplanteModelo(Escena& e, const float eje[3])
{
    const float posicion[3] = {e.w->punto_seccion[0] + 0.3f, e.w->punto_seccion[1], e.w->glWidgetPrincipal->limites[4]};
    e.ColocarImplante(0, 2, posicion, eje, 'S');
    e.w->implantes[0].inclinacion[0] = 12.0f;
    e.w->implante_resaltado = 0;
    e.w->maxilar_inferior = 'N';
}

} // namespace

class TestDialogoImplantes : public QObject
{
    Q_OBJECT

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
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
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
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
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

    // Any order of the add, clone, Cancel and Accept buttons leaves at most one dialog, and the
    // modes follow the buttons. a: add, c: clone, x: Cancel, k: Accept (row 1, upper jaw).
    void ordenDeBotones_data()
    {
        QTest::addColumn<QString>("botones");
        for (const char* s : {"aa", "ac", "ca", "cc", "aca", "caa", "acx", "ack", "aaak", "caak", "cacak", "axak",
                              "acaakcx", "ccaac", "aaccak"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void ordenDeBotones()
    {
        QFETCH(QString, botones);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = false;
        w->maxilar_inferior = 'I';
        RespondedorMensajes r;
        r.responder(1, 100);  // none expected; any is recorded, not waited on
        bool agregar = false, clonar = false, abierto = false;
        int colocados = w->ctd_implantes;
        for (const QChar b : botones) {
            if (b == QLatin1Char('a')) {
                Pulsar(w->boton_agregar_implante);
                abierto = !agregar;
                agregar = !agregar;
            } else if (b == QLatin1Char('c')) {
                Pulsar(w->boton_clonar_implante);
                abierto = !clonar;
                agregar = clonar = !clonar;
            } else {
                QVERIFY2(w->dialogo_implantes, "a dialog to press in");
                QPushButton* boton = w->boton_aceptar_implante;
                if (b == QLatin1Char('x')) {
                    for (QPushButton* p : w->dialogo_implantes->findChildren<QPushButton*>())
                        if (p->text() == w->textos[133])
                            boton = p;
                } else {
                    Elegir(w, 1, 1);
                    ++colocados;
                }
                Clic(boton);
                abierto = agregar = clonar = false;
            }
            QVERIFY(Dialogos(w, true) <= 1);
            BarrerBorrados();
            QCOMPARE(Dialogos(w, false), abierto ? 1 : 0);
            QCOMPARE(bool(w->dialogo_implantes), abierto);
            QCOMPARE(w->modo_agregar_implante, agregar);
            QCOMPARE(w->modo_clonar, clonar);
            QCOMPARE(w->ctd_implantes, colocados);
        }
        QCOMPARE(r.textos, QStringList());
    }

    // A clone takes the highlighted implant's axis and tilt, also when the add button turned
    // the add mode off and on again in between; a plain addition stands upright.
    void clon_data()
    {
        QTest::addColumn<QString>("botones");
        QTest::addColumn<bool>("clon");
        QTest::newRow("clonar") << "c" << true;
        QTest::newRow("clonar, agregar, agregar") << "caa" << true;
        QTest::newRow("agregar") << "a" << false;
        QTest::newRow("clonar dos veces, agregar") << "cca" << false;
    }
    void clon()
    {
        QFETCH(QString, botones);
        QFETCH(bool, clon);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = false;
        const float eje[3] = {0.6f, 0.0f, 0.8f};
        ImplanteModelo(e, eje);
        for (const QChar b : botones)
            Pulsar(b == QLatin1Char('c') ? w->boton_clonar_implante : w->boton_agregar_implante);
        QVERIFY(w->dialogo_implantes);
        Elegir(w, 1, 4);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 2);
        const RegistroImplante& nuevo = w->implantes[w->indice_implante];
        QCOMPARE(nuevo.fila_catalogo, 4);
        const float* esperado = clon ? eje : nullptr;
        const float vertical[3] = {0.0f, 0.0f, 1.0f};
        if (!esperado)
            esperado = vertical;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(nuevo.eje[i], esperado[i]);
        QCOMPARE(nuevo.inclinacion[0], clon ? 12.0f : 0.0f);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
    }

    // While a nerve is traced the add button refuses with the nerve message and opens nothing;
    // the clone button opens the dialog. A trace switched on while the dialog is open does not
    // keep the add mode alive after the implant is placed.
    void nervio_data()
    {
        QTest::addColumn<bool>("clonar");
        QTest::addColumn<bool>("izquierdo");
        QTest::newRow("agregar, nervio izquierdo") << false << true;
        QTest::newRow("agregar, nervio derecho") << false << false;
        QTest::newRow("clonar, nervio izquierdo") << true << true;
    }
    void nervio()
    {
        QFETCH(bool, clonar);
        QFETCH(bool, izquierdo);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = false;
        bool& trazando = izquierdo ? w->glWidgetPrincipal->nervio_izq_activo : w->glWidgetPrincipal->nervio_der_activo;
        trazando = true;
        RespondedorMensajes r;
        r.responder(1, 2);  // a second message would be the nerve refusal again
        Pulsar(clonar ? w->boton_clonar_implante : w->boton_agregar_implante);
        BarrerBorrados();
        if (!clonar) {
            QCOMPARE(r.titulos, QStringList{Mostrado(w->textos[159])});
            QCOMPARE(r.textos, QStringList{Mostrado(w->textos[160])});
            QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
            QCOMPARE(Dialogos(w, false), 0);
            // The dialog opened before the trace was switched on.
            trazando = false;
            Pulsar(w->boton_agregar_implante);
            trazando = true;
        }
        QVERIFY(w->dialogo_implantes && w->dialogo_implantes->isVisible());
        QCOMPARE(w->modo_clonar, clonar);
        Elegir(w, 1, 0);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 1);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
        QCOMPARE(r.mostrados, clonar ? 0 : 1);
    }

    // Closing the project, or the planning reset of an opening, with the dialog open closes and
    // deletes it and ends the modes: nothing is left to fix the next project's jaw.
    void cierreConDialogo_data()
    {
        QTest::addColumn<bool>("cierre");
        QTest::newRow("cierre del proyecto") << true;
        QTest::newRow("reinicio de la planificacion") << false;
    }
    void cierreConDialogo()
    {
        QFETCH(bool, cierre);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        Pulsar(w->boton_clonar_implante);
        QVERIFY(w->dialogo_implantes);
        QPointer<QDialog> dialogo = w->dialogo_implantes.data();
        QPointer<QRadioButton> superior = w->radio_superior.data();
        ClicRadio(w->radio_superior);
        ClicFila(w->lista_implantes, 2);
        RespondedorMensajes r;
        if (cierre) {
            r.responder(2);  // the save question: no
            w->onAddCerrarProyecto();
            QCOMPARE(w->estado_aplicacion, 0);
        } else {
            w->InicializarEstado();
        }
        QVERIFY(!w->dialogo_implantes && !w->radio_superior && !w->lista_implantes && !w->boton_aceptar_implante);
        QVERIFY(!dialogo->isVisible());
        BarrerBorrados();
        QVERIFY(!dialogo && !superior);
        QVERIFY(!w->modo_agregar_implante && !w->modo_clonar);
        QCOMPARE(w->fila_implante_elegida, -1);
        QCOMPARE(w->maxilar_inferior, 'I');
    }

    // The help option at Accept: ticked, the help follows and is kept; cleared, no message
    // follows; the preference file's seventh line holds the choice.
    void ayuda_data()
    {
        QTest::addColumn<bool>("antes");
        QTest::addColumn<bool>("marcada");
        QTest::newRow("desmarcada") << true << false;
        QTest::newRow("marcada") << false << true;
    }
    void ayuda()
    {
        QFETCH(bool, antes);
        QFETCH(bool, marcada);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->mostrar_ayuda_implante = antes;
        Pulsar(w->boton_agregar_implante);
        QCOMPARE(w->casilla_ayuda_implante->isChecked(), antes);
        if (marcada != antes)
            Clic(w->casilla_ayuda_implante);
        QCOMPARE(w->casilla_ayuda_implante->isChecked(), marcada);
        Elegir(w, 2, 6);
        RespondedorMensajes r;
        r.responder(1);
        Clic(w->boton_aceptar_implante);
        QCOMPARE(w->ctd_implantes, 1);
        QCOMPARE(r.textos, marcada ? QStringList{Mostrado(w->textos[462])} : QStringList());
        QCOMPARE(w->mostrar_ayuda_implante, marcada);
        QCOMPARE(LineaPreferencias(w, 7), QByteArray(marcada ? "1" : "0"));
    }
};

DV_QTEST_MAIN_GL(TestDialogoImplantes)
#include "test_dialogo_implantes.moc"
