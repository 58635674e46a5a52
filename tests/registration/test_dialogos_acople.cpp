// The coupling dialogs and the marking workflow on a loaded loose project, driven by real
// clicks, keys and wheel events: panel geometry by the layout factors, the mode dialog's
// selection, the sliders and the zoom, the keys the three windows swallow and Shift over both
// coupling views, the counts, the marks files, the count messages, a marking cancel that
// restores marks and transforms, and the refusals when a file or a volume is missing.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <cstdlib>
#include <functional>

#include "escena_vistas.h"
#include "fantoma_acople.h"
#include "registration/dialogos_acople.h"
#include "views/glwidget.h"
#include "capturas_prueba.h"

namespace {

// The workspace on the loaded project, shown, with step 3 open and a prosthesis framed; the
// marking volumes are not held yet.
struct Escena : EscenaVistas
{
    Escena()
    {
        if (!cargado)
            return;
        mostrado = Mostrar();
        w->pasos[0] = w->pasos[3] = w->pasos[4] = true;
        w->ActualizarPasos(true);
        w->glWidgetPrincipal->protesis_cargada = true;
    }
    bool mostrado = false;
};

// Marks spread over the 40 x 32 x 24 fixture volume, no two alike in their distances, moved
// by `d` voxels on every axis.
MarcasAcople Repartidas(int ctd, int d)
{
    const int v[6][3] = {{3, 4, 5}, {30, 6, 8}, {10, 25, 12}, {35, 27, 20}, {20, 15, 3}, {6, 20, 18}};
    MarcasAcople m;
    m.ctd_marcas = ctd;
    for (int i = 0; i < ctd; ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = v[i][k] + d;
            m.posiciones[i][k] = 0.05f * float(v[i][k] + d);
        }
    return m;
}

// Runs `accion` once `d` shows (inside its modal loop).
void AlMostrar(QWidget* d, std::function<void()> accion, int intentos = 200)
{
    QTimer::singleShot(20, d, [d, accion, intentos]() {
        if (d->isVisible())
            accion();
        else if (intentos > 0)
            AlMostrar(d, accion, intentos - 1);
    });
}

MarcasAcople Marcas(int ctd, int base)
{
    MarcasAcople m;
    m.ctd_marcas = ctd;
    for (int i = 0; i < qMin(ctd, LIMITE_MARCAS_ACOPLE); ++i)
        for (int k = 0; k < 3; ++k) {
            m.voxeles[i][k] = base + 10 * i + k;
            m.posiciones[i][k] = 0.125f * float(base + i) - 0.25f * float(k);
        }
    return m;
}

bool Iguales(const MarcasAcople& a, const MarcasAcople& b)
{
    if (a.ctd_marcas != b.ctd_marcas)
        return false;
    for (int i = 0; i < a.ctd_marcas; ++i)
        for (int k = 0; k < 3; ++k)
            if (a.voxeles[i][k] != b.voxeles[i][k] || a.posiciones[i][k] != b.posiciones[i][k])
                return false;
    return true;
}

TransformacionAcople Transformacion(float base)
{
    TransformacionAcople t;
    for (int k = 0; k < 3; ++k) {
        t.punto_a[k] = base + float(k);
        t.punto_b[k] = base - float(k);
        t.angulos[k] = 10.0f * base + float(k);
    }
    return t;
}

bool Iguales(const TransformacionAcople& a, const TransformacionAcople& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.punto_a[k] != b.punto_a[k] || a.punto_b[k] != b.punto_b[k] || a.angulos[k] != b.angulos[k])
            return false;
    return true;
}

// "BH.txt" with the flags set whose digits `flags` gives (13, '1' set) and the mode.
QByteArray BH(const char* flags, int modo)
{
    ArchivoBH bh;
    for (int i = 0; i < CTD_PASOS; ++i)
        bh.pasos[i] = flags[i] == '1';
    bh.modo_acople = modo;
    return EscribirBH(bh);
}

// A message text as the message dialog shows it: a literal backslash-n pair breaks the line.
QString Mostrado(QString texto)
{
    return texto.replace(QLatin1String("\\n"), QLatin1String(" ")).simplified();
}

bool Nula(const TransformacionAcople& t)
{
    return Iguales(t, TransformacionAcople());
}

bool VistasNormalesVisibles(Window* w)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion})
        if (!v->isVisible())
            return false;
    return !w->glWidgetPaciente->isVisible() && !w->glWidgetElemento->isVisible() && !w->panel_izq_ac->isVisible() &&
           !w->panel_der_ac->isVisible();
}

bool Marcando(Window* w)
{
    for (GLWidget* v : {w->glWidgetPrincipal, w->glWidgetPanoramica, w->glWidgetAxial, w->glWidgetTangencial,
                        w->glWidgetSeccion})
        if (v->isVisible())
            return false;
    return w->glWidgetPaciente->isVisible() && w->glWidgetElemento->isVisible() && w->panel_izq_ac->isVisible() &&
           w->panel_der_ac->isVisible() && w->boton_paso3_1->isHidden() && w->boton_paso3_2->isHidden();
}

// Chooses option `opcion` in the mode dialog opened from the workspace and accepts it.
void ElegirModo(Window* w, int opcion)
{
    Dialogo* d = w->dialogo_acople;
    AlMostrar(d, [d, opcion]() {
        if (d->modo_seleccionado != opcion)
            QTest::mouseClick(opcion == 1 ? d->boton_radiopacas : d->boton_usuario, Qt::LeftButton);
        QTest::mouseClick(d->boton_aceptar, Qt::LeftButton);
    });
    w->BotonPaso3_1();
}

QImage Icono(const QPushButton* b)
{
    return b->icon().pixmap(QSize(34, 34)).toImage().convertToFormat(QImage::Format_ARGB32);
}

void Tecla(QWidget* destino, QEvent::Type tipo, int tecla)
{
    QKeyEvent e(tipo, tecla, tipo == QEvent::KeyPress && tecla == Qt::Key_Shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(destino, &e);
}

void Rueda(GLWidget* v, int delta)
{
    const QPointF centro(v->width() / 2.0, v->height() / 2.0);
    QWheelEvent e(centro, v->mapToGlobal(centro.toPoint()), QPoint(), QPoint(0, delta), Qt::RightButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &e);
}

} // namespace

class TestDialogosAcople : public QObject
{
    Q_OBJECT

private slots:
    // Panel places and sizes are the design values times fx and fy, each truncated; fonts too.
    // The mode dialog keeps its size, centred below the working-area top.
    void geometria_data()
    {
        QTest::addColumn<float>("fx");
        QTest::addColumn<float>("fy");
        QTest::newRow("pantalla de diseno") << 1.0f << 1.0f;
        QTest::newRow("escalada") << 1.5f << 0.75f;
    }
    void geometria()
    {
        QFETCH(float, fx);
        QFETCH(float, fy);
        EntornoPrueba entorno;
        MainWindow ventana('E');
        Window* w = ventana.espacio_trabajo;
        w->escala_x_ref = 1.0f;
        w->escala_y_ref = 1.0f;
        w->escala_x = fx;
        w->escala_y = fy;
        auto r = [fx, fy](int x, int y, int a, int h) {
            return QRect(int(float(x) * fx), int(float(y) * fy), int(float(a) * fx), int(float(h) * fy));
        };
        Panel_izq_ac izq(w);
        QCOMPARE(izq.geometry(), r(17, 184, 269, 571));
        QCOMPARE(izq.boton_aceptar->geometry(), r(32, 507, 93, 24));
        QCOMPARE(izq.boton_cancelar->geometry(), r(142, 507, 93, 24));
        QCOMPARE(izq.boton_aceptar->font().pointSize(), int(12 * fy));
        izq.ActualizarCantidadMarcas(0, 0);
        QCOMPARE(izq.etiqueta_marcas_paciente->geometry(), r(206, 147, 20, 20));
        QCOMPARE(izq.etiqueta_marcas_elemento->geometry(), r(206, 230, 20, 20));
        QCOMPARE(izq.etiqueta_marcas_paciente->font().pointSize(), int(16 * fy));
        QLabel* fondo = izq.findChildren<QLabel*>().first();
        QCOMPARE(fondo->pixmap(Qt::ReturnByValue).size(), QSize(int(269 * fx), int(571 * fy)));

        Panel_der_ac der(w);
        QCOMPARE(der.geometry(), r(1092, 184, 268, 573));
        QCOMPARE(der.deslizador_escala_paciente->geometry(), r(87, 80, 104, 6));
        QCOMPARE(der.deslizador_escala_elemento->geometry(), r(87, 357, 104, 6));
        const QList<QSlider*> deslizadores = der.findChildren<QSlider*>();
        QCOMPARE(deslizadores.size(), 8);
        QCOMPARE(deslizadores[7]->geometry(), r(87, 498, 104, 6));

        Dialogo d(w);
        QCOMPARE(d.size(), QSize(350, 250));
        QCOMPARE(d.pos(), QPoint((w->ancho_pantalla - 350) / 2,
                                 w->y_area_trabajo + (w->alto_pantalla - w->y_area_trabajo - 250) / 2));
        QCOMPARE(d.boton_aceptar->geometry(), QRect(183, 200, 110, 30));
        QCOMPARE(d.boton_aceptar->font().pointSize(), 14);
    }

    // The option buttons by real clicks: selected images, Accept and Cancel light or dark, a
    // second click deselecting; reopening shows the last selection even after a cancel, which
    // keeps the mode; Accept with nothing selected does nothing.
    void seleccion()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        Dialogo* d = w->dialogo_acople;
        const QImage si = d->imagen_seleccionado.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage no = d->imagen_deseleccionado.toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(si != no);
        const QString oscuro = QStringLiteral("background-color:rgb(42, 63, 65);color: rgb(172, 179, 180);border: 0px");
        const QString claro = QStringLiteral("background-color:rgb(77, 93, 96);color: rgb(172, 179, 180);border: 0px");
        auto comprobar = [&](int modo) {
            QCOMPARE(d->modo_seleccionado, modo);
            QCOMPARE(Icono(d->boton_radiopacas), modo == 1 ? si : no);
            QCOMPARE(Icono(d->boton_usuario), modo == 2 ? si : no);
            QCOMPARE(d->boton_aceptar->styleSheet(), modo ? claro : oscuro);
            QCOMPARE(d->boton_cancelar->styleSheet(), modo ? oscuro : claro);
            QVERIFY(d->boton_aceptar->isEnabled() && d->boton_cancelar->isEnabled());
        };
        w->modo_acople = 2;
        bool visto = false;
        AlMostrar(d, [&]() {
            comprobar(0);
            QTest::mouseClick(d->boton_radiopacas, Qt::LeftButton);
            comprobar(1);
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            comprobar(2);
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            comprobar(0);
            // Accept with nothing selected: the dialog stays open.
            QTest::mouseClick(d->boton_aceptar, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->boton_radiopacas, Qt::LeftButton);
            QVERIFY(w->modo_acople == 2);
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);
        QVERIFY(!d->isVisible());
        QCOMPARE(w->modo_acople, 2);
        QVERIFY(!w->pasos[5]);
        QVERIFY(VistasNormalesVisibles(w));

        // Reopened: the cancelled selection is still shown.
        visto = false;
        AlMostrar(d, [&]() {
            comprobar(1);
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);

        // A project load hands its mode to the dialog.
        d->FijarModoAcople(2);
        comprobar(2);
        d->FijarModoAcople(7);
        comprobar(0);
    }

    // Return, Enter and Escape close none of the three windows; Shift over either panel arms
    // mark placing in both coupling views until it is released.
    void teclas_data()
    {
        QTest::addColumn<int>("ventana");   // 0 mode dialog, 1 marks panel, 2 adjustment panel
        QTest::newRow("dialogo") << 0;
        QTest::newRow("panel izquierdo") << 1;
        QTest::newRow("panel derecho") << 2;
    }
    void teclas()
    {
        QFETCH(int, ventana);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        QDialog* d = ventana == 0 ? static_cast<QDialog*>(w->dialogo_acople)
                     : ventana == 1 ? static_cast<QDialog*>(w->panel_izq_ac)
                                    : static_cast<QDialog*>(w->panel_der_ac);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        for (int tecla : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(d, Qt::Key(tecla));
            QVERIFY2(d->isVisible(), qPrintable(QString::number(tecla, 16)));
        }
        if (ventana > 0) {
            Tecla(d, QEvent::KeyPress, Qt::Key_Shift);
            QVERIFY(w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
            Tecla(d, QEvent::KeyRelease, Qt::Key_A);
            QVERIFY(w->glWidgetPaciente->shift_presionado && w->glWidgetElemento->shift_presionado);
            Tecla(d, QEvent::KeyRelease, Qt::Key_Shift);
            QVERIFY(!w->glWidgetPaciente->shift_presionado && !w->glWidgetElemento->shift_presionado);
        }
        d->hide();
    }

    // Each value slider stores into its view's member by a real key; the zoom sliders double
    // the scale from 180 to 360, ignore 0, and follow the wheel and the double click over their
    // view.
    void deslizadores()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        Panel_der_ac* p = w->panel_der_ac;
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        const QList<QSlider*> s = p->findChildren<QSlider*>();
        QCOMPARE(s.size(), 8);
        GLWidget* pa = w->glWidgetPaciente;
        GLWidget* el = w->glWidgetElemento;
        const struct {
            int indice;
            int* miembro;
            int inicio;
        } valores[] = {
            {1, &pa->contraste_paciente, 65}, {2, &pa->brillo_paciente, 15}, {3, &pa->transparencia_paciente, 50},
            {5, &el->contraste_modelo, 65},   {6, &el->brillo_modelo, 50},   {7, &el->transparencia_modelo, 50},
        };
        for (const auto& v : valores) {
            QCOMPARE(s[v.indice]->value(), v.inicio);
            QTest::keyClick(s[v.indice], Qt::Key_PageUp);
            QCOMPARE(*v.miembro, v.inicio + 15);
        }
        QCOMPARE(s[0], p->deslizador_escala_paciente);
        QCOMPARE(s[4], p->deslizador_escala_elemento);

        for (GLWidget* v : {pa, el}) {
            QSlider* z = v == pa ? p->deslizador_escala_paciente : p->deslizador_escala_elemento;
            z->setValue(200);
            z->setValue(180);
            QCOMPARE(v->escala, 180);
            QCOMPARE(v->factor_escala, 1.5f);
            const QMatrix4x4 modelo = v->modelo_3d, matriz = v->matriz;
            z->setValue(360);
            QCOMPARE(v->escala, 360);
            QCOMPARE(v->factor_escala, 3.0f);
            QMatrix4x4 doble = modelo;
            doble.scale(2.0f);
            QVERIFY(qFuzzyCompare(v->modelo_3d, doble));
            doble = matriz;
            doble.scale(2.0f);
            QVERIFY(qFuzzyCompare(v->matriz, doble));
            const QMatrix4x4 a_360 = v->modelo_3d;
            z->setValue(0);
            QCOMPARE(v->escala, 360);
            QCOMPARE(v->modelo_3d, a_360);
            // The wheel moves the slider and zooms through it.
            Rueda(v, 120);
            QCOMPARE(v->escala, 396);
            QCOMPARE(z->value(), 396);
            Rueda(v, -120);
            QCOMPARE(v->escala, 359);   // 396 / 1.1, truncated
            QCOMPARE(z->value(), 359);
            // A double click restores the view's zoom, and the slider with it.
            QTest::mouseDClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(v->width() / 2, v->height() / 2));
            QCOMPARE(v->escala, 180);
            QCOMPARE(z->value(), 180);
        }
        p->hide();
    }

    // The coupling views' painting shows both counts, 0 and 0 included.
    void cantidades_data()
    {
        QTest::addColumn<int>("np");
        QTest::addColumn<int>("ne");
        QTest::newRow("ninguna") << 0 << 0;
        QTest::newRow("seis y seis") << 6 << 6;
        QTest::newRow("tres y cinco") << 3 << 5;
    }
    void cantidades()
    {
        QFETCH(int, np);
        QFETCH(int, ne);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->CambioMarcasPaciente(2);
        QVERIFY(w->marcando_paciente);
        w->marcas_paciente = Marcas(np, 3);
        w->marcas_elemento = Marcas(ne, 5);
        w->panel_izq_ac->show();
        w->glWidgetPaciente->show();
        w->glWidgetPaciente->grabFramebuffer();
        Panel_izq_ac* p = w->panel_izq_ac;
        QVERIFY(p->etiqueta_marcas_paciente->isVisible() && p->etiqueta_marcas_elemento->isVisible());
        QCOMPARE(p->etiqueta_marcas_paciente->text(), QString::number(np));
        QCOMPARE(p->etiqueta_marcas_elemento->text(), QString::number(ne));
        w->CambioMarcasPaciente(2);
        p->hide();
    }

    // The whole road by clicks: mode chosen (flag 5 in "BH.txt"), marking with the coupling kept
    // in its files and cleared, marks moved, Cancel: marks, files, transforms, flags and use
    // counts as before.
    void cancelar_restaura()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        GLWidget* principal = w->glWidgetPrincipal;
        const MarcasAcople mp = Marcas(4, 1), me = Marcas(4, 2);
        e.Escribir(QStringLiteral("marcas_tp.txt"), EscribirMarcasAcople(mp));
        e.Escribir(QStringLiteral("marcas_tm.txt"), EscribirMarcasAcople(me));
        ElegirModo(w, 1);
        QCOMPARE(w->modo_acople, 1);
        QVERIFY(w->pasos[5]);
        QVERIFY(w->marcando_paciente && w->marcando_elemento);
        QVERIFY(Marcando(w));
        QCOMPARE(w->usos_It, 1);
        QCOMPARE(w->usos_Im, 1);
        // Each marking volume is the project's pair, loaded by its marking.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->It), e.proyecto.volumen.Voxeles().size()),
                 e.Leer(QStringLiteral("sisodo.sf")));
        QCOMPARE((QVector<int>{w->ctd_filas_m, w->ctd_columnas_m, w->ctd_rodajas_m}), (QVector<int>{32, 40, 24}));
        QCOMPARE(w->umbral_vistas_acople[0], w->umbral_marcas);
        QCOMPARE(w->umbral_vistas_acople[1], w->umbral_marcas);
        QVERIFY(Iguales(w->marcas_paciente, mp) && Iguales(w->marcas_elemento, me));
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), BH("1001110000000", 1));
        // Choosing the mode dropped the earlier coupling; marking keeps the (null) one in files.
        QVERIFY(Nula(principal->transformacion_acople));

        // A new marking over a coupling: it is stored and cleared while marking.
        Panel_izq_ac* p = w->panel_izq_ac;
        QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        const TransformacionAcople t = Transformacion(0.5f), t1 = Transformacion(3.0f);
        principal->transformacion_acople = t;
        principal->transformacion_acople_1 = t1;
        const QByteArray bh = e.Leer(QStringLiteral("BH.txt"));
        QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
        QVERIFY(Marcando(w));
        QVERIFY(Nula(principal->transformacion_acople) && Nula(principal->transformacion_acople_1));
        QCOMPARE(e.Leer(QStringLiteral("trt.txt")), EscribirTransformacion(t, w->rotacion_volumen));
        QCOMPARE(e.Leer(QStringLiteral("trt_1.txt")), EscribirTransformacion(t1, w->rotacion_volumen));

        w->marcas_paciente = Marcas(5, 7);
        w->marcas_elemento.ctd_marcas = 1;
        QTest::mouseClick(p->boton_cancelar, Qt::LeftButton);
        QVERIFY(VistasNormalesVisibles(w));
        QVERIFY(w->boton_paso3_1->isVisible() && w->boton_paso3_2->isVisible());
        QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
        QVERIFY(Iguales(w->marcas_paciente, mp) && Iguales(w->marcas_elemento, me));
        QCOMPARE(e.Leer(QStringLiteral("marcas_tp.txt")), EscribirMarcasAcople(mp));
        QCOMPARE(e.Leer(QStringLiteral("marcas_tm.txt")), EscribirMarcasAcople(me));
        QVERIFY(Iguales(principal->transformacion_acople, t) && Iguales(principal->transformacion_acople_1, t1));
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), bh);
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
        QVERIFY(!w->It && !w->Im);
    }

    // The marks files as written by leaving a marking, byte for byte, in each mode's pair; and
    // read back on entering. A missing file reads as no marks.
    void archivos_marcas_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("tp");
        QTest::addColumn<QString>("tm");
        QTest::newRow("radiopacas") << 1 << "marcas_tp.txt" << "marcas_tm.txt";
        QTest::newRow("usuario") << 2 << "marcas_acople_tp.txt" << "marcas_acople_tm.txt";
    }
    void archivos_marcas()
    {
        QFETCH(int, modo);
        QFETCH(QString, tp);
        QFETCH(QString, tm);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        w->marcas_paciente = Marcas(3, 1);
        w->marcas_elemento = Marcas(2, 1);
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(w->marcas_paciente.ctd_marcas, 0);
        QCOMPARE(w->marcas_elemento.ctd_marcas, 0);

        MarcasAcople una;
        una.ctd_marcas = 1;
        una.voxeles[0][0] = 12;
        una.voxeles[0][1] = 40;
        una.voxeles[0][2] = 7;
        una.posiciones[0][0] = 0.25f;
        una.posiciones[0][1] = -0.125f;
        una.posiciones[0][2] = 0.5f;
        w->marcas_paciente = una;
        w->marcas_elemento = Marcas(2, 3);
        w->marcas_elemento.posiciones[1][2] = -12.5f;
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(e.Leer(tp), QByteArray("1\n12 40 7 0.250000 -0.125000 0.500000 \n"));
        QCOMPARE(e.Leer(tm), QByteArray("2\n3 4 5 0.375000 0.125000 -0.125000 \n"
                                        "13 14 15 0.500000 0.250000 -12.500000 \n"));

        w->marcas_paciente = MarcasAcople();
        w->marcas_elemento = MarcasAcople();
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QVERIFY(Iguales(w->marcas_paciente, una));
        QCOMPARE(w->marcas_elemento.ctd_marcas, 2);
        QCOMPARE(w->marcas_elemento.posiciones[1][2], -12.5f);
        QCOMPARE(w->umbral_vistas_acople[0], modo == 1 ? w->umbral_marcas : 85);
        QCOMPARE(w->umbral_vistas_acople[1], modo == 1 ? w->umbral_marcas : w->glWidgetPrincipal->umbral);
        w->CambioMarcasPaciente(modo);
        w->CambioMarcasElemento(modo);
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
        QVERIFY(!w->It && !w->Im);
    }

    // The marks accept: wrong counts are told and marking goes on; valid ones end it with both
    // files written and flag 6 set, then the registration runs, reports, writes both transform
    // files and sets flag 7.
    void aceptar_marcas_data()
    {
        QTest::addColumn<int>("np");
        QTest::addColumn<int>("ne");
        QTest::addColumn<QString>("texto");
        const QString distinta = QStringLiteral(
            "Debe señalar igual cantidad de marcas en la tomografía del paciente y de la prótesis.");
        QTest::newRow("3 contra 4") << 3 << 4 << distinta;
        QTest::newRow("2 y 2") << 2 << 2 << QStringLiteral("Debe señalar, al menos, 3 marcas en la tomografía del paciente.");
        QTest::newRow("7 y 7") << 7 << 7 << QStringLiteral("Debe señalar, a lo sumo, 6 marcas en la tomografía del paciente.");
        QTest::newRow("3 y 3") << 3 << 3 << QString();
        QTest::newRow("6 y 6") << 6 << 6 << QString();
    }
    void aceptar_marcas()
    {
        QFETCH(int, np);
        QFETCH(int, ne);
        QFETCH(QString, texto);
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        ElegirModo(w, 2);
        QVERIFY(Marcando(w));
        const bool valida = texto.isEmpty();
        const MarcasAcople mp = valida ? Repartidas(np, 0) : Marcas(np, 2);
        const MarcasAcople me = valida ? Repartidas(ne, 1) : Marcas(ne, 4);
        w->marcas_paciente = mp;
        w->marcas_elemento = me;
        RespondedorMensajes mensajes;
        mensajes.responder(1);
        QTest::mouseClick(w->panel_izq_ac->boton_aceptar, Qt::LeftButton);
        if (!valida) {
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0),
                     QStringLiteral("Acoplamiento entre tomografía del paciente y el elemento."));
            QCOMPARE(mensajes.textos.value(0), texto);
            QVERIFY(Marcando(w));
            QVERIFY(!w->pasos[6]);
            return;
        }
        QVERIFY(VistasNormalesVisibles(w));
        QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
        QCOMPARE(e.Leer(QStringLiteral("marcas_acople_tp.txt")), EscribirMarcasAcople(mp));
        QCOMPARE(e.Leer(QStringLiteral("marcas_acople_tm.txt")), EscribirMarcasAcople(me));
        // The registration's report, then its files; the marks are a pure shift, so no turn.
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[227]));
        QVERIFY2(mensajes.textos.value(0).startsWith(QStringLiteral("Se encontraron %1 marcas").arg(np)),
                 qPrintable(mensajes.textos.value(0)));
        GLWidget* principal = w->glWidgetPrincipal;
        QCOMPARE(e.Leer(QStringLiteral("trt.txt")),
                 EscribirTransformacion(principal->transformacion_acople, w->rotacion_volumen));
        QCOMPARE(e.Leer(QStringLiteral("trt_1.txt")),
                 EscribirTransformacion(principal->transformacion_acople_1, w->rotacion_volumen));
        const float* a = principal->transformacion_acople_1.angulos;
        QVERIFY(fantoma::AnguloEntre(fantoma::MatrizAngulos(a[0], a[1], a[2]), fantoma::MatrizAngulos(0, 0, 0)) < 1.0);
        QVERIFY(w->pasos[5] && w->pasos[6] && w->pasos[7] && !w->pasos[8]);
        QCOMPARE(e.Leer(QStringLiteral("BH.txt")), BH("1001111100000", 2));
        QVERIFY(principal->ver_protesis && principal->protesis_cargada);
        QVERIFY(w->proyecto_modificado);
        QVERIFY(!w->acoplando && !w->ocupado);
        QCOMPARE(w->usos_It, 0);
        QCOMPARE(w->usos_Im, 0);
    }

    // Refusals: a prosthesis not loaded leaves the complement unmarked with its message (the
    // patient is marked, and the cancel leaves only that marking); a patient volume that cannot
    // be had starts nothing; a marks file that cannot be written is named in a message.
    void rechazos()
    {
        {
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            w->glWidgetPrincipal->protesis_cargada = false;
            w->modo_acople = 2;
            w->pasos[5] = true;
            w->ActualizarPasos(true);
            RespondedorMensajes mensajes;
            mensajes.responder(1);
            QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), w->textos[417]);
            QCOMPARE(mensajes.textos.value(0), w->textos[477]);
            QVERIFY(Marcando(w));
            QVERIFY(w->marcando_paciente && !w->marcando_elemento);
            QCOMPARE(w->usos_It, 1);
            QCOMPARE(w->usos_Im, 0);
            QVERIFY(!w->Im);
            QTest::mouseClick(w->panel_izq_ac->boton_cancelar, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
            QCOMPARE(w->usos_It, 0);
            QCOMPARE(w->usos_Im, 0);
        }
        {
            // The patient's pair without its counts: the loader tells why, once.
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            QVERIFY(QFile::remove(e.proyecto.carpeta + QStringLiteral("sisodo.dim")));
            w->modo_acople = 1;
            w->pasos[5] = true;
            w->ActualizarPasos(true);
            const TransformacionAcople t = Transformacion(2.0f);
            w->glWidgetPrincipal->transformacion_acople = t;
            RespondedorMensajes mensajes;
            mensajes.responder(1, 2);
            QTest::mouseClick(w->boton_paso3_2, Qt::LeftButton);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), Mostrado(w->textos[53]));
            QCOMPARE(mensajes.textos.value(0), Mostrado(w->textos[223]));
            QVERIFY(VistasNormalesVisibles(w));
            QVERIFY(!w->marcando_paciente && !w->marcando_elemento);
            QVERIFY(!w->It && !w->Im);
            QCOMPARE(w->usos_It, 0);
            QCOMPARE(w->usos_Im, 0);
            QVERIFY(Iguales(w->glWidgetPrincipal->transformacion_acople, t));
            QVERIFY(w->boton_paso3_2->isVisible());
        }
        {
            Escena e;
            QVERIFY(e.cargado && e.mostrado);
            Window* w = e.w;
            // A folder where the file should go: nothing can be written in its place.
            QVERIFY(QDir().mkpath(e.proyecto.carpeta + QStringLiteral("marcas_tp.txt")));
            w->CambioMarcasPaciente(1);
            QVERIFY(w->marcando_paciente);
            RespondedorMensajes mensajes;
            mensajes.responder(1);
            w->CambioMarcasPaciente(1);
            QCOMPARE(mensajes.mostrados, 1);
            QCOMPARE(mensajes.titulos.value(0), w->textos[53]);
            QVERIFY(mensajes.textos.value(0).contains(QStringLiteral("marcas_tp.txt")));
            QVERIFY(!w->marcando_paciente);
            QCOMPARE(w->usos_It, 0);
        }
    }

    // The three windows as drawn, for a look.
    void capturas()
    {
        Escena e;
        QVERIFY(e.cargado && e.mostrado);
        Window* w = e.w;
        ElegirModo(w, 1);
        QVERIFY(Marcando(w));
        w->glWidgetPaciente->grabFramebuffer();
        QVERIFY(w->panel_izq_ac->grab().save(RutaCaptura(QStringLiteral("acople_panel_izq.png"))));
        QVERIFY(w->panel_der_ac->grab().save(RutaCaptura(QStringLiteral("acople_panel_der.png"))));
        QVERIFY(w->window()->grab().save(RutaCaptura(QStringLiteral("acople_marcado.png"))));
        QTest::mouseClick(w->panel_izq_ac->boton_cancelar, Qt::LeftButton);
        Dialogo* d = w->dialogo_acople;
        bool visto = false;
        AlMostrar(d, [&]() {
            QTest::mouseClick(d->boton_usuario, Qt::LeftButton);
            d->grab().save(RutaCaptura(QStringLiteral("acople_dialogo.png")));
            visto = true;
            QTest::mouseClick(d->boton_cancelar, Qt::LeftButton);
        });
        w->BotonPaso3_1();
        QVERIFY(visto);
    }
};

DV_QTEST_MAIN_GL(TestDialogosAcople)
#include "test_dialogos_acople.moc"
