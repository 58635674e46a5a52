// A saved plan with a guide, opened again after what a clinic's disk or a clinician may do to
// it: a guide setting changed in Preferences and the close answered "No", the archive cut at a
// share of its length, one byte changed inside one record. Whatever is read, the step bar, the
// report buttons and the guide agree with it: the guide step and the reports stand only for a
// current guide, and nothing named as lost stands as done. Each case prints one line of what
// the window shows, for a walk's table.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "capturas_prueba.h"
#include "creacion_prueba.h"
#include "plan_prueba.h"
#include "shell/preferencias.h"

namespace {

enum class Dano { Ninguno, Preferencia, Corte, Byte };

// What the window shows of the plan.
struct Vista
{
    bool pasos[6] = {};
    bool reportes[3] = {};
    bool guia_vigente = false;
    bool guia_dibujada = false;
    QStringList mensajes;

    QString Linea() const
    {
        QString s;
        for (int i = 0; i < 6; ++i)
            s += pasos[i] ? QStringLiteral("%1:yes ").arg(i + 1) : QStringLiteral("%1:no ").arg(i + 1);
        s += QStringLiteral("| reports");
        for (bool r : reportes)
            s += r ? QStringLiteral(" on") : QStringLiteral(" off");
        s += QStringLiteral(" | guide %1 ").arg(guia_vigente ? QStringLiteral("current") : guia_dibujada ? QStringLiteral("drawn, out of date")
                                                                                                     : QStringLiteral("none"));
        return s + QStringLiteral("| ") + mensajes.join(QStringLiteral(" / "));
    }
};

Vista Leer(Window* w, const RespondedorMensajes& m)
{
    Vista v;
    for (int i = 0; i < 6; ++i)
        v.pasos[i] = w->brillo_pasos[i] && !w->brillo_pasos[i]->isHidden();
    const QPushButton* botones[3] = {w->boton_reporte_rotulado, w->boton_reporte_materiales, w->boton_reporte_etiquetas};
    for (int i = 0; i < 3; ++i)
        v.reportes[i] = botones[i] && botones[i]->isEnabled();
    v.guia_vigente = w->GuiaVigente();
    v.guia_dibujada = w->guia_creada && w->ver_guia;
    for (int i = 0; i < m.titulos.size(); ++i)
        v.mensajes << m.titulos[i] + QStringLiteral(": ") + m.textos.value(i);
    return v;
}

// The records the guide is built from, in either coupling mode.
const char* const kEntradasGuia[] = {"implantes.def", "clips.def", "trt.txt", "trt_1.txt", "datos_guia_quirurgica.def"};

} // namespace
Q_DECLARE_METATYPE(Dano)

class TestRecorridoPlan : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString planes_[3];   // by coupling mode: 1 the scanned prosthesis, 2 the limits

    const QString& Plan(int modo)
    {
        QString& p = planes_[modo];
        if (p.isEmpty()) {
            const QString plantilla = dir_.path() + QStringLiteral("/17");
            if (!QFile::exists(plantilla + QStringLiteral("/proyecto.dat")) && !CrearPlantilla(plantilla))
                return p;
            OpcionesPlan o;
            o.modo = modo;
            o.complemento = true;
            const QString destino = dir_.path() + QStringLiteral("/plan%1").arg(modo);
            if (GrabarPlan(plantilla, destino, o))
                p = destino;
        }
        return p;
    }

    // A guide setting changed through Preferences, then the project closed without saving.
    static void CambiarPreferenciaYCerrar(Window* w)
    {
        w->accion_fijar_preferencias->trigger();
        Preferencias* p = w->preferencias;
        QVERIFY(p && p->isVisible());
        QLineEdit* c = p->campo_espacio_clip;
        const QString nuevo = c->text() == QStringLiteral("0.10") ? QStringLiteral("0.20") : QStringLiteral("0.10");
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Backspace);
        QTest::keyClicks(c, nuevo);
        p->boton_guardar->click();
        p->boton_salir->click();
        QVERIFY(!w->GuiaVigente());
        RespondedorMensajes al_cerrar;
        al_cerrar.responder(2);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
    }

private slots:
    void recorrido_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<char>("idioma");
        QTest::addColumn<Dano>("dano");
        QTest::addColumn<double>("fraccion");
        QTest::addColumn<QString>("registro");
        for (int modo : {1, 2}) {
            const char idioma = modo == 1 ? 'E' : 'I';
            const QString m = QStringLiteral("mode %1, ").arg(modo);
            QTest::newRow(qPrintable(m + "whole")) << modo << idioma << Dano::Ninguno << 0.0 << QString();
            QTest::newRow(qPrintable(m + "pin clearance, closed with No"))
                << modo << idioma << Dano::Preferencia << 0.0 << QString();
            for (double f : {0.1, 0.5, 0.7, 0.9})
                QTest::newRow(qPrintable(m + QStringLiteral("cut at %1 %").arg(f * 100)))
                    << modo << idioma << Dano::Corte << f << QString();
            for (const char* r : {"poligonal.def", "nervios.def", "implantes.def", "clips.def", "medidas.def",
                                  "ruta_protesis.txt", "trt.txt", "trt_1.txt", "datos_guia_quirurgica.def"})
                QTest::newRow(qPrintable(m + QStringLiteral("one byte of %1").arg(QLatin1String(r))))
                    << modo << idioma << Dano::Byte << 0.0 << QString::fromLatin1(r);
        }
    }
    void recorrido()
    {
        QFETCH(int, modo);
        QFETCH(char, idioma);
        QFETCH(Dano, dano);
        QFETCH(double, fraccion);
        QFETCH(QString, registro);
        const QString plan = Plan(modo);
        QVERIFY(!plan.isEmpty());
        Copia c(plan, idioma);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        switch (dano) {
        case Dano::Ninguno:
            break;
        case Dano::Preferencia: {
            RespondedorMensajes m;
            m.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            QVERIFY(w->GuiaVigente());
            CambiarPreferenciaYCerrar(w);
            if (QTest::currentTestFailed())
                return;
            break;
        }
        case Dano::Corte:
            QVERIFY(Grabar(c.Archivo(), sano.left(int(sano.size() * fraccion))));
            break;
        case Dano::Byte: {
            QByteArray b = sano;
            int donde = -1;
            for (const RegistroEn& r : RegistrosEn(sano))
                if (r.nombre == registro && r.fin > r.inicio)
                    donde = r.inicio + (r.fin - r.inicio) / 2;
            // The fixture holds every record a row names: one lost is a fault, not a case to pass.
            if (donde < 0)
                QFAIL(qPrintable(QStringLiteral("the plan holds no record %1").arg(registro)));
            b[donde] = b.at(donde) == 'x' ? 'y' : 'x';
            QVERIFY(Grabar(c.Archivo(), b));
            break;
        }
        }

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        const Vista v = Leer(w, mensajes);
        qInfo("%s", qPrintable(v.Linea()));
        if (!qEnvironmentVariable("DV_CAPTURAS").isEmpty())
            GuardarCaptura(w->window()->grab().toImage(),
                           QStringLiteral("recorrido_%1").arg(QString::fromLatin1(QTest::currentDataTag())
                                                                   .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"))));

        // The guide step and the reports stand for a current guide, and only for one.
        QCOMPARE(v.pasos[4], v.guia_vigente);
        for (bool r : v.reportes)
            QCOMPARE(r, v.guia_vigente);
        const QString dicho = v.mensajes.join(QLatin1Char(' '));
        auto nombrado = [&](const char* n) { return dicho.contains(QLatin1String(n)); };
        // A guide whose inputs were changed or lost is not current, and the opening says so.
        if (dano == Dano::Preferencia) {
            QVERIFY(!v.guia_vigente);
            QVERIFY2(!v.mensajes.isEmpty() || !w->etiqueta_estado->text().isEmpty(), "nothing said");
        }
        for (const char* n : kEntradasGuia)
            if (nombrado(n))
                QVERIFY2(!v.guia_vigente, n);
        if (modo == 2 && nombrado("poligonal.def"))
            QVERIFY(!v.guia_vigente);
        // Nothing named as lost stands as done.
        if (nombrado("poligonal.def"))
            QVERIFY(!v.pasos[0]);
        if (nombrado("implantes.def") || nombrado("clips.def"))
            QVERIFY(!v.pasos[3]);
        if (nombrado("trt.txt") || nombrado("trt_1.txt"))
            QVERIFY(!v.pasos[2]);
        // Whole, the plan is as saved.
        if (dano == Dano::Ninguno) {
            QVERIFY(v.mensajes.isEmpty());
            QVERIFY(v.guia_vigente);
        }
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestRecorridoPlan)
#include "test_recorrido_plan.moc"
