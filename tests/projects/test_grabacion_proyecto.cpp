// The project save writes every record of the plan in one write of the archive: failed at any
// write, flush, sync, close or rename of that write (an I/O error, a full disk, a kill), the
// save is told as not done and the archive is the last save's byte for byte; the project
// reopens as it was last saved, and the next save writes the whole new plan. Over the whole
// save the window runs (a first save, a guide added, a guide dropped, a save after damage),
// a failed or killed save reopens as the last save or the new one, or names what it lost.
#include <QAction>
#include <QLabel>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

#include "plan_prueba.h"
#include "projects/texto_formato.h"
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

// What the window shows of a plan once opened: what each save below changes, and the steps.
QString Estado(Window* w)
{
    QString s = QStringLiteral("arch %1, implants %2:").arg(w->ctd_ptos).arg(w->ctd_implantes);
    for (int i = 0; i < qBound(0, w->ctd_implantes, 4); ++i)
        s += QStringLiteral(" %1").arg(double(w->implantes[i].posicion[0]), 0, 'f', 4);
    s += QStringLiteral(", pins %1, measurements %2, cut %3, steps ")
             .arg(w->ctd_clips)
             .arg(w->ctd_mediciones)
             .arg(double(w->glWidgetPanoramica->limites[4]), 0, 'f', 4);
    for (bool p : w->pasos)
        s += p ? QLatin1Char('1') : QLatin1Char('0');
    s += w->guia_creada ? (w->GuiaVigente() ? QStringLiteral(", guide current") : QStringLiteral(", guide out of date"))
                        : QStringLiteral(", no guide");
    return s;
}

// The saves of the window's table: what the project was last saved as, and the change saved.
enum Grabacion { PRIMERA, AGREGA_GUIA, QUITA_GUIA, TRAS_CORTE_10, TRAS_CORTE_70 };

} // namespace

class TestGrabacionProyecto : public QObject
{
    Q_OBJECT

    QTemporaryDir plantilla_dir_;
    QString plantilla_;  // a project as the creation leaves it, never saved
    QString plan_;  // a plan with its guide, saved
    QString sin_guia_;  // a plan coupled to the scanned prosthesis, without guide, saved
    ArchivoPoligonal arco_;  // the plan's arch record as saved
    // Of each save of the table: the archive and what an opening shows, before and after it.
    struct Referencia
    {
        QByteArray antes, nuevo;
        QString estado_antes, estado_nuevo;
    };
    QMap<int, Referencia> referencias_;
    int mixtos_ = 0;
    int casos_ = 0;

    // The project `g` starts from, in a fresh copy.
    std::unique_ptr<Copia> Fixture(int g)
    {
        auto c = std::make_unique<Copia>(g == PRIMERA ? plantilla_ : g == AGREGA_GUIA ? sin_guia_ : plan_);
        if (g == TRAS_CORTE_10 || g == TRAS_CORTE_70) {
            const QByteArray sano = LeerTodo(c->Archivo());
            Grabar(c->Archivo(), sano.left(int(sano.size() * (g == TRAS_CORTE_10 ? 0.1 : 0.7))));
        }
        return c;
    }

    // Opens the copy (answering every message) and returns what it showed.
    static QStringList Abrir(Copia& c)
    {
        RespondedorMensajes m;
        m.responder(1, 3);
        if (!c.AbrirPorRecientes() || c.w->estado_aplicacion != 1)
            return {QStringLiteral("not opened")};
        QStringList vistos;
        for (int i = 0; i < m.titulos.size(); ++i)
            vistos << m.titulos[i] + QStringLiteral(": ") + m.textos.value(i);
        return vistos;
    }

    static void CerrarSinGrabar(Window* w)
    {
        RespondedorMensajes m;
        m.responder(2);
        w->accion_cerrar_proyecto->trigger();
    }

    // The change of save `g` on the open project, as the user makes it.
    static void Cambiar(Window* w, int g)
    {
        GLWidget* p = w->glWidgetPrincipal;
        switch (g) {
        case PRIMERA: {
            const float arco[][2] = {{-0.6f, -0.2f}, {-0.3f, 0.15f}, {0.0f, 0.3f}, {0.3f, 0.15f}, {0.6f, -0.2f}};
            w->ctd_ptos = 5;
            for (int i = 0; i < 5; ++i) {
                w->poligonal[i][0] = arco[i][0];
                w->poligonal[i][1] = arco[i][1];
            }
            RegistroImplante& r = w->implantes[0];
            r = RegistroImplante();
            r.posicion[0] = -0.3f;
            r.eje[2] = 1.0f;
            r.diametro = float(std::atof(w->tabla_implantes[0].diametro));
            r.longitud = float(std::atof(w->tabla_implantes[0].longitud));
            r.maxilar = 'I';
            p->CargarSTLImplante(0, 0, 'I');
            w->implante_visible[0] = true;
            w->ctd_implantes = 1;
            w->pasos[0] = true;
            break;
        }
        case AGREGA_GUIA: {
            SuperficieGuia guia;
            guia.vertices = {{{4, 4, 4}}, {{12, 4, 4}}, {{4, 12, 4}}, {{4, 4, 12}}};
            guia.triangulos = {{{0, 2, 1}}, {{0, 1, 3}}, {{0, 3, 2}}, {{1, 2, 3}}};
            w->ColocarSuperficieGuia(std::move(guia));
            w->guia_creada = true;
            w->GuiaAlDia();
            break;
        }
        case QUITA_GUIA:
            // As a rebuild that failed leaves it: no guide.
            w->ColocarSuperficieGuia(SuperficieGuia());
            w->guia_creada = false;
            w->ver_guia = false;
            break;
        default:
            // The axial line moved.
            w->glWidgetPanoramica->limites[4] += 0.0125f;
            break;
        }
        w->ProyectoModificado(true);
    }

private slots:
    void initTestCase()
    {
        const QString plantilla = plantilla_dir_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(plantilla));
        plantilla_ = plantilla;
        plan_ = plantilla_dir_.path() + QStringLiteral("/plan");
        OpcionesPlan o;
        o.complemento = true;  // the guide stands on the coupling, which stands on the complement
        QVERIFY(GrabarPlan(plantilla, plan_, o));
        QByteArray texto;
        bool hallado = false;
        QVERIFY(ArchivoProyecto::Leer(QFile::encodeName(plan_) + '/', QStringLiteral("poligonal.def"), &texto, &hallado));
        QVERIFY(hallado && LeerPoligonal(texto, &arco_, nullptr));
        sin_guia_ = plantilla_dir_.path() + QStringLiteral("/sin_guia");
        o.modo = 1;
        o.guia = false;
        QVERIFY(GrabarPlan(plantilla, sin_guia_, o));
    }

    void cleanupTestCase()
    {
        qInfo("kill and failure points that reopen mixed: %d of %d", mixtos_, casos_);
    }

    // Each save of the window failed with EIO or ENOSPC, or killed before or after the
    // archive's rename (and the guide's STL failed after it): closed without saving and opened
    // again, the project is the last save or the new one, the archive byte for byte and what the
    // window shows, or the opening names what was lost (a guide whose surface was never written).
    void grabacionesDeLaVentana_data()
    {
        QTest::addColumn<int>("grabacion");
        QTest::addColumn<int>("punto");
        QTest::addColumn<double>("fraccion");
        QTest::addColumn<bool>("abandonar");
        QTest::addColumn<bool>("fallo_stl");
        const struct { int g; const char* nombre; } grabaciones[] = {
            {PRIMERA, "first save"}, {AGREGA_GUIA, "guide added"}, {QUITA_GUIA, "guide dropped"},
            {TRAS_CORTE_10, "after a cut at 10 %"}, {TRAS_CORTE_70, "after a cut at 70 %"}};
        const struct { const char* nombre; Fallo::Punto punto; double fraccion; bool abandonar; bool stl; } fallos[] = {
            {"EIO writing", Fallo::ESCRITURA, 0.5, false, false},
            {"ENOSPC", Fallo::DISCO_LLENO, 0.5, false, false},
            {"killed before the rename", Fallo::RENOMBRE, 0.0, true, false},
            {"killed after the rename", Fallo::SINCRONIZADO_CARPETA, 0.0, true, false},
            {"EIO writing the STL", Fallo::NINGUNO, 0.0, false, true},
        };
        for (const auto& g : grabaciones)
            for (const auto& f : fallos)
                if (!f.stl || g.g == AGREGA_GUIA)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(g.nombre), QLatin1String(f.nombre))))
                        << g.g << int(f.punto) << f.fraccion << f.abandonar << f.stl;
    }
    void grabacionesDeLaVentana()
    {
        QFETCH(int, grabacion);
        QFETCH(int, punto);
        QFETCH(double, fraccion);
        QFETCH(bool, abandonar);
        QFETCH(bool, fallo_stl);
        // The last save and the new one, once per save: opened, changed, saved whole, opened.
        if (!referencias_.contains(grabacion)) {
            Referencia r;
            auto c = Fixture(grabacion);
            r.antes = LeerTodo(c->Archivo());
            Abrir(*c);
            QCOMPARE(c->w->estado_aplicacion, 1);
            r.estado_antes = Estado(c->w);
            const bool acople_antes = c->w->pasos[7] && c->w->glWidgetPrincipal->protesis_cargada;
            Cambiar(c->w, grabacion);
            {
                RespondedorMensajes m;
                m.responder(1);
                // A damaged project is saved with what the user has now.
                QVERIFY2(c->w->GrabarProyecto(), qPrintable(m.textos.join(QLatin1Char('|'))));
            }
            r.nuevo = LeerTodo(c->Archivo());
            CerrarSinGrabar(c->w);
            const QStringList vistos = Abrir(*c);
            r.estado_nuevo = Estado(c->w);
            QVERIFY(r.estado_nuevo != r.estado_antes);
            // Saved after damage: sound, with what was lost listed once.
            if (grabacion == TRAS_CORTE_10 || grabacion == TRAS_CORTE_70) {
                QCOMPARE(ArchivoProyecto::Revisar(r.nuevo).cierre, ArchivoProyecto::Revision::CIERRE_VALIDO);
                QVERIFY2(vistos.size() == 1 && vistos[0].startsWith(c->w->textos[555].simplified()),
                         qPrintable(vistos.join(QLatin1Char('|'))));
            }
            if (grabacion == TRAS_CORTE_70) {
                // Cut after the coupling: its steps stand at the damaged opening and after the
                // save, the complement shown.
                QVERIFY2(acople_antes, qPrintable(r.estado_antes));
                QVERIFY2(c->w->pasos[7] && c->w->glWidgetPrincipal->protesis_cargada, qPrintable(r.estado_nuevo));
                QCOMPARE(r.estado_nuevo.section(QStringLiteral("steps "), 1).left(8),
                         r.estado_antes.section(QStringLiteral("steps "), 1).left(8));
            } else if (grabacion != TRAS_CORTE_10) {
                QVERIFY2(vistos.isEmpty(), qPrintable(vistos.join(QLatin1Char('|'))));
            }
            referencias_.insert(grabacion, r);
        }
        const Referencia& r = referencias_[grabacion];

        auto c = Fixture(grabacion);
        Window* w = c->w;
        Abrir(*c);
        QCOMPARE(w->estado_aplicacion, 1);
        Cambiar(w, grabacion);
        Fallo f;
        f.punto = Fallo::Punto(punto);
        f.tras_bytes = (long long)(r.nuevo.size() * fraccion);
        f.abandonar = abandonar;
        FalloGrabacion f_stl;
        f_stl.punto = FalloGrabacion::ESCRITURA;
        f_stl.tras_bytes = 100;
        w->fallo_archivo_proyecto = &f;
        if (fallo_stl)
            w->glWidgetPrincipal->fallo_stl = &f_stl;
        bool grabado = false;
        {
            RespondedorMensajes m;
            m.responder(1);
            grabado = w->GrabarProyecto();
        }
        w->fallo_archivo_proyecto = nullptr;
        w->glWidgetPrincipal->fallo_stl = nullptr;
        QVERIFY(!grabado);
        CerrarSinGrabar(w);
        QCOMPARE(w->estado_aplicacion, 0);

        const QStringList vistos = Abrir(*c);
        const QByteArray dat = LeerTodo(c->Archivo());
        const QString estado = Estado(w);
        const bool como_antes = dat == r.antes && estado == r.estado_antes;
        const bool como_nuevo = dat == r.nuevo && estado == r.estado_nuevo;
        // A guide the archive names whose surface was never written is told as lost; one whose
        // STL is not the one recorded shows out of date.
        const bool nombrado = dat == r.nuevo
                              && (vistos.join(QLatin1Char(' ')).contains(QLatin1String("sisodo.def"))
                                  || (fallo_stl && w->guia_creada && !w->GuiaVigente()
                                      && w->etiqueta_estado->text() == w->textos[553]));
        ++casos_;
        if (!como_antes && !como_nuevo && !nombrado) {
            ++mixtos_;
            qInfo("mixed: %s", QTest::currentDataTag());
        }
        QVERIFY2(como_antes || como_nuevo || nombrado,
                 qPrintable(QStringLiteral("archive %1; shows %2; before %3; new %4; said %5")
                                .arg(dat == r.antes ? QStringLiteral("as before") : dat == r.nuevo ? QStringLiteral("new") : QStringLiteral("other"),
                                     estado, r.estado_antes, r.estado_nuevo, vistos.join(QLatin1Char('|')))));
        // No record a save writes is left beside the archive to be read in later.
        for (const RegistroEn& e : RegistrosEn(r.nuevo))
            QVERIFY2(!QFile::exists(c->carpeta + QLatin1Char('/') + e.nombre), qPrintable(e.nombre));
    }

    // Cut inside the arch's section values, after its points: the arch, the nerves and the
    // coupling were read whole, and their steps stand at the damaged opening and after the save,
    // the complement shown. The message tells every point read and the section values lost;
    // the points are kept, and the section is saved as shown.
    void corteEnElArco()
    {
        Copia c(plan_);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        int corte = -1;
        for (const RegistroEn& e : RegistrosEn(sano))
            if (e.nombre == QLatin1String("poligonal.def"))
                corte = sano.indexOf('\n', sano.indexOf('\n', e.inicio) + 1) + 4;  // inside the section's first value
        QVERIFY(corte > 0);
        QVERIFY(Grabar(c.Archivo(), sano.left(corte)));
        const QString al_abrir = Abrir(c).join(QLatin1Char('|'));
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY2(al_abrir.contains(QStringLiteral("poligonal.def (%1)").arg(Visto(w->textos[kTextoSinSeccion].arg(5).arg(5)))),
                 qPrintable(al_abrir));
        QCOMPARE(w->ctd_ptos, 5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(w->poligonal[i][0] == arco_.puntos[i][0] && w->poligonal[i][1] == arco_.puntos[i][1]);
        const QString pasos = Estado(w).section(QStringLiteral("steps "), 1).left(8);
        for (int i : {0, 1, 3, 4, 5, 6, 7})
            QVERIFY2(w->pasos[i], qPrintable(pasos));
        QVERIFY(w->glWidgetPrincipal->protesis_cargada);
        const QString seccion = Seccion(w);

        Cambiar(w, TRAS_CORTE_70);
        {
            RespondedorMensajes m;
            m.responder(1);
            QVERIFY2(w->GrabarProyecto(), qPrintable(m.textos.join(QLatin1Char('|'))));
        }
        CerrarSinGrabar(w);
        const QStringList vistos = Abrir(c);
        QVERIFY2(vistos.size() == 1 && vistos[0].startsWith(w->textos[555].simplified()), qPrintable(vistos.join(QLatin1Char('|'))));
        QCOMPARE(Estado(w).section(QStringLiteral("steps "), 1).left(8), pasos);
        QVERIFY(w->glWidgetPrincipal->protesis_cargada);
        QCOMPARE(Seccion(w), seccion);
        QCOMPARE(w->ctd_ptos, 5);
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

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestGrabacionProyecto)
#include "test_grabacion_proyecto.moc"
