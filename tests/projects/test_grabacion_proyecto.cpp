// The project save writes every record of the plan in one write of the archive: failed at any
// write, flush, sync, close or rename of that write (an I/O error, a full disk, a kill), the
// save is told as not done and the archive is the last save's byte for byte; the project
// reopens as it was last saved, and the next save writes the whole new plan.
#include <QAction>
#include <QtTest>

#include <sys/stat.h>

#include "plan_prueba.h"
#include "shell/mensaje.h"

using Fallo = ArchivoProyecto::FalloSimulado;

namespace {

// A message as the responder records it: literal line breaks and wrapping become blanks.
QString Visto(QString texto)
{
    return texto.replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
}

// The file's inode (0: none): a file replaced through a temporary file has another.
ino_t Nodo(const QString& ruta)
{
    struct stat s;
    return ::stat(QFile::encodeName(ruta).constData(), &s) == 0 ? s.st_ino : 0;
}

} // namespace

class TestGrabacionProyecto : public QObject
{
    Q_OBJECT

    QTemporaryDir plantilla_dir_;
    QString plan_;  // a plan with its guide, saved

private slots:
    void initTestCase()
    {
        const QString plantilla = plantilla_dir_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(plantilla));
        plan_ = plantilla_dir_.path() + QStringLiteral("/plan");
        OpcionesPlan o;
        o.complemento = true;  // the guide stands on the coupling, which stands on the complement
        QVERIFY(GrabarPlan(plantilla, plan_, o));
    }

    void falloEnCadaPaso()
    {
        Copia c(plan_);
        Window* w = c.w;
        {
            RespondedorMensajes m;
            m.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
        }
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(w->guia_creada);
        QVERIFY(!w->GuiaDesactualizada());
        const QByteArray antes = LeerTodo(c.Archivo());
        const float x_antes = w->implantes[0].posicion[0];
        const float x_nuevo = x_antes + 0.05f;
        // The new plan: an implant moved, which puts the guide out of date.
        w->implantes[0].posicion[0] = x_nuevo;
        w->RevisarVigenciaGuia();
        QVERIFY(w->GuiaDesactualizada());
        w->ProyectoModificado(true);

        QVector<Fallo> fallos;
        for (Fallo::Punto p : {Fallo::CREAR_TEMPORAL, Fallo::VOLCADO, Fallo::SINCRONIZADO, Fallo::CIERRE,
                               Fallo::RENOMBRE, Fallo::SINCRONIZADO_CARPETA})
            for (bool abandonar : {false, true}) {
                Fallo f;
                f.punto = p;
                f.abandonar = abandonar;
                fallos << f;
            }
        // EIO at a write, and a full disk (ENOSPC), after a number of bytes across the archive.
        for (Fallo::Punto p : {Fallo::ESCRITURA, Fallo::DISCO_LLENO})
            for (long long k : {0LL, 1LL, antes.size() / 4LL, antes.size() / 2LL, antes.size() - 64LL})
                for (bool abandonar : {false, true}) {
                    Fallo f;
                    f.punto = p;
                    f.tras_bytes = k;
                    f.abandonar = abandonar;
                    fallos << f;
                }
        // The guide's files beside the archive are written only once it is: a failed write of it
        // leaves them as they were.
        const QString stl = c.carpeta + QStringLiteral("/guia_quirurgica.stl");
        const QString superficie = c.carpeta + QStringLiteral("/sisodo.def");
        ino_t nodo_stl = Nodo(stl), nodo_superficie = Nodo(superficie);
        QVERIFY(nodo_stl != 0 && nodo_superficie != 0);
        QByteArray nuevo;
        for (const Fallo& f : fallos) {
            const QString caso = QStringLiteral("point %1 after %2 bytes%3")
                                     .arg(int(f.punto)).arg(f.tras_bytes).arg(f.abandonar ? ", killed" : "");
            w->fallo_archivo_proyecto = &f;
            RespondedorMensajes al_grabar;
            al_grabar.responder(1);
            const bool grabado = w->GrabarProyecto();
            w->fallo_archivo_proyecto = nullptr;
            const QByteArray dat = LeerTodo(c.Archivo());
            // The rename done, a folder that cannot be synced leaves the new archive: saved, and
            // told that the disk did not confirm it (killed there, nothing more is told). The
            // cases after it start again from the last save.
            const bool sin_confirmar = f.punto == Fallo::SINCRONIZADO_CARPETA && !f.abandonar;
            if (f.punto == Fallo::SINCRONIZADO_CARPETA) {
                QVERIFY2(dat != antes, qPrintable(caso));
                QVERIFY2(nuevo.isEmpty() || dat == nuevo, qPrintable(caso));
                nuevo = dat;
                QVERIFY(Grabar(c.Archivo(), antes));
                w->ProyectoModificado(true);
                nodo_stl = Nodo(stl);
                nodo_superficie = Nodo(superficie);
            } else {
                QVERIFY2(dat == antes, qPrintable(caso));
                QVERIFY2(Nodo(stl) == nodo_stl && Nodo(superficie) == nodo_superficie, qPrintable(caso));
            }
            QVERIFY2(grabado == sin_confirmar, qPrintable(caso));
            QVERIFY2(al_grabar.mostrados == 1, qPrintable(caso));
            QCOMPARE(al_grabar.titulos.value(0), w->textos[149].simplified());
            if (sin_confirmar) {
                QCOMPARE(al_grabar.textos.value(0), Visto(w->textos[634].arg(c.Archivo(), QStringLiteral("proyecto.dat"))));
                continue;
            }
            QVERIFY2(w->proyecto_modificado, qPrintable(caso));
            QCOMPARE(al_grabar.textos.value(0), Visto(w->textos[627].arg(c.Archivo())));
            // Every record of the plan as last saved.
            QVERIFY2(ArchivoProyecto::Revisar(dat).cierre == ArchivoProyecto::Revision::CIERRE_VALIDO, qPrintable(caso));
        }

        // Closed without saving, it reopens as last saved.
        {
            RespondedorMensajes m;
            m.responder(2);
            w->accion_cerrar_proyecto->trigger();
        }
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(LeerTodo(c.Archivo()), antes);
        {
            RespondedorMensajes m;
            m.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
        }
        QCOMPARE(w->estado_aplicacion, 1);
        QCOMPARE(w->implantes[0].posicion[0], x_antes);
        QVERIFY(!w->GuiaDesactualizada());

        // The new plan saved whole: the bytes the failed folder sync had left.
        w->implantes[0].posicion[0] = x_nuevo;
        w->RevisarVigenciaGuia();
        w->ProyectoModificado(true);
        {
            RespondedorMensajes m;
            m.responder(1);
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(m.mostrados, 0);
        }
        QVERIFY(!QFile::exists(c.carpeta + QStringLiteral("/proyecto.tmp")));
        QCOMPARE(LeerTodo(c.Archivo()), nuevo);
        {
            RespondedorMensajes m;
            m.responder(2);
            w->accion_cerrar_proyecto->trigger();
        }
        {
            RespondedorMensajes m;
            m.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
        }
        QCOMPARE(w->implantes[0].posicion[0], x_nuevo);
        QVERIFY(w->GuiaDesactualizada());
    }
};

DV_QTEST_MAIN_GL(TestGrabacionProyecto)
#include "test_grabacion_proyecto.moc"
