// Damaged projects through the real open and save: what each damage shows, what goes to the
// log, and that a planning record read with entries left out survives the next save under its
// backup name. A damaged archive is named with the records that could not be read, nothing
// writes to it before the first save keeps it under its backup name. Closing with "No" writes
// nothing and ends a measurement being taken. The projects are copies of one made by the
// creation sequence.
#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "capturas_prueba.h"
#include "creacion_prueba.h"
#include "plan_prueba.h"
#include "guide/malla_superficie.h"
#include "projects/formatos_marcas.h"
#include "registration/flujo_acople.h"
#include "registration/importar_protesis.h"
#include "shell/aviso_no_grabados.h"
#include "shell/mensaje.h"
#include "projects/archivo_proyecto.h"
#include "projects/calibracion_complemento.h"
#include "projects/formatos_planificacion.h"
#include "tools/mediciones.h"
#include "views/barras_vista.h"
#include "views/glwidget.h"
#include "views/volumen_textura.h"

namespace {

// A message as the responder records it: literal line breaks and wrapping become blanks.
QString Visto(QString texto)
{
    return texto.replace(QStringLiteral("\\n"), QStringLiteral(" ")).simplified();
}

const QByteArray kImplante = "0.100000 -0.200000 0.300000 \n0.000000 0.000000 1.000000 \n"
                             "10.000000 0.000000 -5.000000 \n-1\n4.100000\n10.000000\nS\n3\n1\n0\n0.000000\n9.000000\n";

enum Dano {
    DAT_TRUNCADO,
    DAT_ILEGIBLE,
    DAT_CEROS,
    DIM_TEXTO,
    DIM_IMPOSIBLE,
    SF_CORTO,
    IMPLANTES_2_DE_3,
    MEDIDAS_2_DE_3,
    POLIGONAL_CORTADO,
};

// Damage to the whole archive.
enum DanoArchivo {
    CIERRE_ALTERADO,   // a byte of its closing record changed
    ANTIGUO,           // as written before closing records: sound
    ANTIGUO_SIN_ARCO,  // as written before closing records, the arch record lost
};

// Literal with embedded 0x00 bytes: the length comes from the array.
template <int N>
QByteArray Z(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

const QByteArray kCierre = Z("\0proyecto.fin\0");
const QByteArray kMarca = "con cierre\n";

// The archive as a program without closing records wrote it.
QByteArray SinCierre(const QByteArray& bytes)
{
    QByteArray b = bytes.startsWith(kMarca) ? bytes.mid(kMarca.size()) : bytes;
    return b.left(b.indexOf(kCierre));
}

// What a cut at `corte` leaves unreadable, as the message names it: the record the cut went
// through, or the start of the name it cut.
QString CortadoEn(const QByteArray& bytes, int corte)
{
    const int inicio = bytes.lastIndexOf('\0', corte - 1);
    const int marca = bytes.lastIndexOf('\0', inicio - 1);
    // Odd 0x00 counts up to `inicio` put it at a name end.
    if (bytes.left(inicio + 1).count('\0') % 2 == 0)
        return QString::fromUtf8(bytes.mid(marca + 1, inicio - marca - 1));
    return QString::fromUtf8(bytes.mid(inicio + 1, corte - inicio - 1)) + QChar(0x2026);
}

} // namespace
Q_DECLARE_METATYPE(Dano)
Q_DECLARE_METATYPE(DanoArchivo)

class TestProyectoDanado : public QObject
{
    Q_OBJECT

    QTemporaryDir plantilla_dir_;
    QString plantilla_;   // the template project folder: code 17, packed
    QString plan_;        // the template with a walk-like plan saved in it
    // The plan's steps and guide shown when it is opened whole (without the complement's volume
    // the coupling's steps do not hold).
    bool pasos_plan_[CTD_PASOS] = {};
    bool guia_plan_ = false;
    QString seccion_plan_;  // the arch's section values shown
    QString plan_modo1_;  // the plan coupled in mode 1, made by the first case that needs it

    // The plan coupled in mode 1 (plan_modo1_), made once.
    bool HacerPlanModo1()
    {
        if (!plan_modo1_.isEmpty())
            return true;
        const QString plan = plantilla_dir_.path() + QStringLiteral("/plan_modo1");
        OpcionesPlan o;
        o.modo = 1;
        o.complemento = true;
        if (!GrabarPlan(plantilla_, plan, o))
            return false;
        plan_modo1_ = plan;
        return true;
    }

    // The copy's archive with its closing record altered (`bytes`), opened: damaged and held.
    static bool AbrirConCierreAlterado(Copia& c, QByteArray* bytes)
    {
        *bytes = LeerTodo(c.Archivo());
        (*bytes)[bytes->size() - 2] = bytes->at(bytes->size() - 2) == 'a' ? 'b' : 'a';
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        return Grabar(c.Archivo(), *bytes) && c.AbrirPorRecientes() && c.w->estado_aplicacion == 1
               && c.w->HayArchivoDanado();
    }

private slots:
    void initTestCase()
    {
        plantilla_ = plantilla_dir_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(plantilla_));
        plan_ = plantilla_dir_.path() + QStringLiteral("/plan");
        QVERIFY(GrabarPlan(plantilla_, plan_));
        // Opened whole: every record read, nothing named.
        Copia c(plan_);
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(c.w->estado_aplicacion, 1);
        QVERIFY(!mensajes.titulos.contains(c.w->textos[555].simplified()));
        std::copy(c.w->pasos, c.w->pasos + CTD_PASOS, pasos_plan_);
        guia_plan_ = c.w->guia_creada;
        seccion_plan_ = Seccion(c.w);
        QVERIFY(pasos_plan_[0] && pasos_plan_[1]);
        QCOMPARE(c.w->ctd_implantes, 2);
        QCOMPARE(c.w->ctd_clips, 1);
        QCOMPARE(c.w->ctd_mediciones, 1);
    }

    // Each damage opened from the recent list: the first message names the damage (title and
    // text entries, with the text's arguments), the log tells it too. A planning record with
    // entries left out opens with what could be read, and the next save keeps the record as
    // read under "<name>.copia" before writing the new one.
    void abrirYGrabar_data()
    {
        QTest::addColumn<Dano>("dano");
        QTest::addColumn<int>("titulo");
        QTest::addColumn<int>("texto");
        QTest::addColumn<QStringList>("argumentos"); // "<carpeta>" stands for the project folder
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("registro");       // the planning record damaged, if any

        const QStringList dat = {"<carpeta>/proyecto.dat"};
        const QByteArray log_dat = "proyecto.dat: proyecto.dat danado: no contiene ficha.txt";
        // Found damaged, the patient record lost with the others: every one is named. Of a file
        // of zeros nothing tells whether a save was made: the records a save writes too.
        const QString siempre = QStringLiteral("ficha.txt, BH.txt, limites.txt");
        QTest::newRow("proyecto.dat truncado")
            << DAT_TRUNCADO << 45 << 631 << QStringList{dat[0], QStringLiteral("fic") + QChar(0x2026) + ", " + siempre}
            << log_dat << QString();
        QTest::newRow("proyecto.dat ilegible") << DAT_ILEGIBLE << 45 << 501 << dat << log_dat << QString();
        QTest::newRow("proyecto.dat de ceros")
            << DAT_CEROS << 45 << 631
            << QStringList{dat[0], siempre + ", datos_guia_quirurgica.def, nervios.def, poligonal.def, corte_axial.def, "
                                             "implantes.def, clips.def, medidas.def, planificacion.txt, calibracion.txt"}
            << log_dat << QString();
        QTest::newRow("sisodo.dim con texto") << DIM_TEXTO << 60 << 502 << QStringList{"sisodo.dim"}
                                              << QByteArray("sisodo.dim: faltan filas") << QString();
        QTest::newRow("sisodo.dim imposible") << DIM_IMPOSIBLE << 60 << 503
                                              << QStringList{"sisodo.dim", "0", "64", "40"}
                                              << QByteArray("dimensiones no validas 0 x 64 x 40") << QString();
        QTest::newRow("sisodo.sf corto") << SF_CORTO << 60 << 504 << QStringList{"sisodo.sf", "1000", "<voxeles>"}
                                         << QByteArray("el archivo .sf tiene 1000 bytes de <voxeles>") << QString();
        QTest::newRow("implantes.def 2 de 3")
            << IMPLANTES_2_DE_3 << 505 << 506 << QStringList{"2", "implantes.def", "implantes.def.copia"}
            << QByteArray("implantes.def: entradas no leidas 2") << QStringLiteral("implantes.def");
        QTest::newRow("medidas.def 2 de 3")
            << MEDIDAS_2_DE_3 << 505 << 506 << QStringList{"2", "medidas.def", "medidas.def.copia"}
            << QByteArray("medidas.def: entradas no leidas 2") << QStringLiteral("medidas.def");
        QTest::newRow("poligonal.def cortado")
            << POLIGONAL_CORTADO << 505 << 585 << QStringList{"1", "poligonal.def", "poligonal.def.copia"}
            << QByteArray("poligonal.def: entradas no leidas 1") << QStringLiteral("poligonal.def");
    }
    void abrirYGrabar()
    {
        QFETCH(Dano, dano);
        QFETCH(int, titulo);
        QFETCH(int, texto);
        QFETCH(QStringList, argumentos);
        QFETCH(QByteArray, log);
        QFETCH(QString, registro);
        // The template's voxel count, for the short volume.
        DimensionesVolumen d;
        QCOMPARE(LeerDimensionesVolumen(QFile::encodeName(plantilla_) + "/sisodo.dim", &d), ResultadoVolumen::ok);
        const QByteArray voxeles = QByteArray::number(d.Voxeles());
        log.replace("<voxeles>", voxeles);

        Copia c(plantilla_);
        Window* w = c.w;
        QByteArray original;
        switch (dano) {
        case DAT_TRUNCADO: {
            // Cut inside the head of the patient record.
            const QByteArray bytes = LeerTodo(c.Archivo());
            const int ficha = bytes.indexOf(QByteArray("\0ficha.txt\0", 11));
            QVERIFY(ficha >= 0);
            QVERIFY(Grabar(c.Archivo(), bytes.left(ficha + 4)));
            break;
        }
        case DAT_ILEGIBLE: {
            QByteArray bytes = LeerTodo(c.Archivo());
            QVERIFY(Grabar(c.Archivo(), bytes.replace('\0', '#')));
            break;
        }
        case DAT_CEROS: QVERIFY(Grabar(c.Archivo(), QByteArray(4096, '\0'))); break;
        case DIM_TEXTO: QVERIFY(Grabar(c.carpeta + QStringLiteral("/sisodo.dim"), "filas 64 40\n")); break;
        case DIM_IMPOSIBLE: QVERIFY(Grabar(c.carpeta + QStringLiteral("/sisodo.dim"), "0 64 40\n")); break;
        case SF_CORTO: QVERIFY(Grabar(c.carpeta + QStringLiteral("/sisodo.sf"), QByteArray(1000, '\x40'))); break;
        case IMPLANTES_2_DE_3:
            // The second implant is garbled: it and the intact third cannot be read.
            original = "V1\n3\n" + kImplante + "0.1 x 0.3 \n" + kImplante + "1.000000\n";
            break;
        case MEDIDAS_2_DE_3: original = "3\n0 0 0 0.5 0.5 0.5 6\n0 0 x\n0 0 0 0.2 0.2 0.2 6\n"; break;
        case POLIGONAL_CORTADO: original = "3\n-0.5 0.1 0 0.3 "; break;
        }
        if (!registro.isEmpty())
            QVERIFY(c.Registrar(registro, original));
        QString esperado = w->textos[texto];
        for (const QString& a : argumentos)
            esperado = esperado.arg(QString(a)
                                        .replace(QStringLiteral("<carpeta>"), c.carpeta)
                                        .replace(QStringLiteral("<voxeles>"), QString::fromLatin1(voxeles)));
        if (dano == DAT_TRUNCADO || dano == DAT_ILEGIBLE || dano == DAT_CEROS) {
            // The browser lists the project as damaged and, the only one, opens it: the opening
            // names the damage. The log tells which folder it found damaged.
            RespondedorMensajes busqueda;
            busqueda.responder(1, 2);
            w->accion_abrir_proyecto->trigger();
            QCOMPARE(busqueda.textos.value(0), Visto(esperado));
            QCOMPARE(busqueda.textos.value(1), w->textos[120].simplified());
            QVERIFY(c.Log().contains("Proyecto danado " + QFile::encodeName(c.carpeta) +
                                     "/: proyecto.dat danado: no contiene ficha.txt"));
        }
        const QByteArray log_antes = c.Log();

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QVERIFY(mensajes.mostrados >= 1);

        QCOMPARE(mensajes.titulos.value(0), w->textos[titulo].simplified());
        QCOMPARE(mensajes.textos.value(0), Visto(esperado));
        // A damaged file is never reported as missing.
        for (const QString& t : mensajes.textos)
            QVERIFY2(!t.contains(w->textos[223].left(20)) && !t.contains(w->textos[278].left(20)), qPrintable(t));
        const QByteArray nuevo_log = c.Log().mid(log_antes.size());
        QVERIFY2(nuevo_log.contains(log), nuevo_log.constData());

        if (dano == DAT_TRUNCADO || dano == DAT_ILEGIBLE || dano == DAT_CEROS) {
            // The opening fails as such.
            QCOMPARE(mensajes.textos.value(1), w->textos[120].simplified());
            QCOMPARE(w->estado_aplicacion, 0);
            return;
        }
        if (registro.isEmpty())
            return;

        // One message for the record, however many views read it; what could be read is in.
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(w->estado_aplicacion, 1);
        switch (dano) {
        case IMPLANTES_2_DE_3: QCOMPARE(w->ctd_implantes, 1); break;
        case MEDIDAS_2_DE_3: QCOMPARE(w->ctd_mediciones, 1); break;
        default: QCOMPARE(w->ctd_ptos, 2); break;
        }

        // The save keeps the record as read under its backup name, then writes the new one.
        RespondedorMensajes sin_mensajes;
        sin_mensajes.responder(1);
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(sin_mensajes.mostrados, 0);
        const QMap<QString, QByteArray> registros = Registros(c.Archivo());
        QCOMPARE(registros.value(registro + QStringLiteral(".copia")), original);
        QVERIFY(registros.value(registro) != original);
        QVERIFY(c.Log().contains(registro.toUtf8() + ": el registro leido queda como " + registro.toUtf8() + ".copia"));
        if (dano == IMPLANTES_2_DE_3) {
            ArchivoImplantes a;
            QVERIFY(LeerImplantes(registros.value(registro), &a, nullptr));
            QCOMPARE(int(a.implantes.size()), 1);
        }

        // Once kept, a later save leaves the backup alone.
        QVERIFY(c.Registrar(registro + QStringLiteral(".copia"), "otra"));
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(Registros(c.Archivo()).value(registro + QStringLiteral(".copia")), QByteArray("otra"));
    }

    // A damaged archive opens with what could be read and one message naming it, the records
    // that could not be read and its backup; nothing in the folder changes before the first
    // save, which keeps the archive as found under that name and writes a sound one. An older
    // archive, without closing record, opens as it always did.
    void archivoDanado_data()
    {
        QTest::addColumn<DanoArchivo>("dano");
        QTest::newRow("closing record altered") << CIERRE_ALTERADO;
        QTest::newRow("older archive") << ANTIGUO;
        QTest::newRow("older archive without its arch") << ANTIGUO_SIN_ARCO;
    }
    void archivoDanado()
    {
        QFETCH(DanoArchivo, dano);
        Copia c(plantilla_);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        QVERIFY(sano.startsWith(kMarca) && sano.contains(kCierre));
        QByteArray bytes;
        QString ilegibles;
        switch (dano) {
        case CIERRE_ALTERADO:
            bytes = sano;
            bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == 'a' ? 'b' : 'a';
            break;
        case ANTIGUO: bytes = SinCierre(sano); break;
        case ANTIGUO_SIN_ARCO: {
            // The flags say the arch is drawn and its record is not there (drawn, then closed
            // without saving): whole, so sound.
            bytes = SinCierre(sano);
            const int bh = bytes.indexOf(Z("\0BH.txt\0")) + 8;
            QVERIFY(bh >= 8 && (bytes[bh] == '0' || bytes[bh] == '1'));
            bytes[bh] = '1';
            QVERIFY(!bytes.contains(Z("\0poligonal.def\0")));
            break;
        }
        }
        QVERIFY(Grabar(c.Archivo(), bytes));
        const QMap<QString, QByteArray> antes = Arbol(c.carpeta);
        const QByteArray log_antes = c.Log();

        // Answers left over from the opening would take the save's messages.
        auto mensajes = std::make_unique<RespondedorMensajes>();
        mensajes->responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        if (dano == ANTIGUO || dano == ANTIGUO_SIN_ARCO) {
            QCOMPARE(mensajes->mostrados, 0);
            // Its records as they were: the opening writes nothing (a save closes it).
            QMap<QString, QByteArray> registros = Registros(c.Archivo());
            QVERIFY(!registros.contains(QStringLiteral("proyecto.fin")));
            QMap<QString, QByteArray> antiguos;
            const QList<QByteArray> partes = bytes.split('\0');
            for (int i = 1; i + 1 < partes.size(); i += 2)
                antiguos.insert(QString::fromUtf8(partes[i]), partes[i + 1]);
            QCOMPARE(registros.keys(), antiguos.keys());
            return;
        }

        const QString archivo = c.Archivo();
        const QString esperado = ilegibles.isEmpty()
                                     ? w->textos[557].arg(archivo, QStringLiteral("proyecto.dat.copia"))
                                     : w->textos[556].arg(archivo, ilegibles, QStringLiteral("proyecto.dat.copia"));
        QCOMPARE(mensajes->mostrados, 1);
        QCOMPARE(mensajes->titulos.value(0), w->textos[555].simplified());
        QCOMPARE(mensajes->textos.value(0), Visto(esperado));
        mensajes.reset();
        QVERIFY(c.Log().mid(log_antes.size()).contains("proyecto.dat danado"));
        // Nothing written, nothing left beside the archive.
        QCOMPARE(Arbol(c.carpeta), antes);

        // The crop limits cannot be made anew: without them the save says so (that they cannot
        // be read, that they were not saved).
        const bool sin_limites = ilegibles.contains(QStringLiteral("limites.txt"));
        RespondedorMensajes al_grabar;
        al_grabar.responder(1, 2);
        QCOMPARE(w->GrabarProyecto(), !sin_limites);
        QCOMPARE(al_grabar.mostrados, sin_limites ? 2 : 0);
        QCOMPARE(LeerTodo(c.carpeta + QStringLiteral("/proyecto.dat.copia")), bytes);
        const QByteArray nuevo = LeerTodo(c.Archivo());
        QCOMPARE(int(ArchivoProyecto::Revisar(nuevo).cierre), int(ArchivoProyecto::Revision::CIERRE_VALIDO));
        QVERIFY(Registros(c.Archivo()).contains(QStringLiteral("ficha.txt")));
        QVERIFY(c.Log().contains("proyecto.dat danado queda como " + QFile::encodeName(c.carpeta) + "/proyecto.dat.copia"));

        // Closed and opened again: sound now, and the backup stays as it is.
        RespondedorMensajes al_cerrar;
        al_cerrar.responder(2);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(w->estado_aplicacion, 0);
        RespondedorMensajes otra_vez;
        otra_vez.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        QVERIFY(!otra_vez.titulos.contains(w->textos[555].simplified()));
        if (!sin_limites)
            QCOMPARE(otra_vez.mostrados, 0);
        QCOMPARE(LeerTodo(c.carpeta + QStringLiteral("/proyecto.dat.copia")), bytes);
    }


    // The plan's archive cut at a table of lengths: one message naming exactly the records lost
    // (the record cut first; view presets fall back to their defaults and are not named), that
    // says the rest of the archive is lost and, with the coupling lost, to couple again; no step
    // shows done and nothing is drawn on a record lost.
    void planCortado_data()
    {
        QTest::addColumn<double>("fraccion");
        QTest::addColumn<char>("idioma");
        for (double f : {0.15, 0.3, 0.45, 0.5, 0.6, 0.7, 0.8, 0.9, 0.97, 0.995})
            QTest::newRow(qPrintable(QString::number(f))) << f << 'E';
        QTest::newRow("0.5, English") << 0.5 << 'I';
    }
    void planCortado()
    {
        QFETCH(double, fraccion);
        QFETCH(char, idioma);
        Copia c(plan_, idioma);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        const QVector<RegistroEn> registros = RegistrosEn(sano);
        const int corte = fraccion > 0.0 ? int(sano.size() * fraccion) : int(sano.lastIndexOf(kCierre)) - 1;
        QVERIFY(Grabar(c.Archivo(), sano.left(corte)));

        // What went with the cut, in the archive's order. The guide's record is implied by
        // nothing a project saved before it holds: its loss is told as the guide out of date.
        const QString cortado = CortadoEn(sano, corte);
        QStringList perdidos;
        for (const RegistroEn& r : registros)
            if (r.fin > corte && r.nombre != QStringLiteral("proyecto.fin") && !r.nombre.endsWith(QStringLiteral(".aju"))
                && r.nombre != cortado && r.nombre != QStringLiteral("vigencia_guia.txt"))
                perdidos << r.nombre;
        const bool registro_guia_perdido = std::any_of(registros.begin(), registros.end(), [&](const RegistroEn& r) {
            return r.nombre == QLatin1String("vigencia_guia.txt") && r.fin > corte;
        });
        auto perdido = [&](const char* n) {
            return cortado == QLatin1String(n) || perdidos.contains(QLatin1String(n))
                   || (registro_guia_perdido && QLatin1String(n) == QLatin1String("vigencia_guia.txt"));
        };
        // Without the step flags nothing tells of the coupling's records: the message says all
        // after the cut is lost.
        if (perdido("BH.txt"))
            for (const char* n : {"ruta_protesis.txt", "limites_protesis.txt", "marcas_acople_tp.txt",
                                  "marcas_acople_tm.txt", "trt.txt", "trt_1.txt"})
                perdidos.removeOne(QLatin1String(n));

        auto respondedor = std::make_unique<RespondedorMensajes>();
        RespondedorMensajes& mensajes = *respondedor;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        // Cut inside the closing record: every record is there but nothing proves it whole; the
        // message says the archive does not match its closing record and names none, and the
        // plan shows as read.
        if (corte > sano.lastIndexOf(Z("\0proyecto.fin\0"))) {
            const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
            QVERIFY2(k >= 0, qPrintable(mensajes.titulos.join(QLatin1Char('|'))));
            QCOMPARE(mensajes.textos.value(k),
                     Visto(w->textos[557].arg(c.Archivo(), QStringLiteral("proyecto.dat.copia"))));
            QVERIFY(std::equal(w->pasos, w->pasos + CTD_PASOS, pasos_plan_));
            QCOMPARE(w->ctd_implantes, 2);
            return;
        }
        const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
        QVERIFY2(k >= 0, qPrintable(mensajes.titulos.join(QLatin1Char('|'))));
        QCOMPARE(mensajes.titulos.count(w->textos[555].simplified()), 1);
        const QString texto = mensajes.textos.value(k);
        // The list between "%2" and the text after it.
        const QString plantilla = Visto(w->textos[580]);
        const QString antes = plantilla.left(plantilla.indexOf(QStringLiteral("%2"))).arg(c.Archivo());
        const QString despues = plantilla.mid(plantilla.indexOf(QStringLiteral("%2")) + 2).arg(QStringLiteral("proyecto.dat.copia"));
        QVERIFY2(texto.startsWith(antes), qPrintable(texto));
        const int fin_lista = texto.indexOf(despues);
        QVERIFY2(fin_lista > 0, qPrintable(texto));
        QStringList nombrados = texto.mid(antes.size(), fin_lista - antes.size()).split(QStringLiteral(", "));
        // The record cut, with how much of it is shown when anything is.
        const QString primero = nombrados.takeFirst();
        QVERIFY2(primero == cortado || primero.startsWith(cortado + QStringLiteral(" (")), qPrintable(primero));
        nombrados.sort();
        perdidos.sort();
        QCOMPARE(nombrados.join(QLatin1Char(' ')), perdidos.join(QLatin1Char(' ')));
        const bool sin_acople = perdido("trt.txt") || perdido("trt_1.txt");
        QCOMPARE(texto.endsWith(Visto(w->textos[581])), sin_acople);

        // The views show what could be read; a step is ticked only on entries read whole: the
        // arch, the nerves, the coupling and what stands on it, the planned objects. Of the
        // record cut the message tells how many entries are shown, of how many when that is known,
        // and of the arch whether its section values went with the cut.
        auto entero = [&](const char* n) { return !perdido(n); };
        // Every entry of the record read whole, the record cut after them.
        auto en_pie = [&](const char* n, int leidos, int total) {
            return entero(n) || (cortado == QLatin1String(n) && leidos == total);
        };
        auto dibujados = [&](const char* n, int leidos, int total) {
            if (cortado != QLatin1String(n))
                return entero(n) ? leidos == total : leidos == 0;
            const QString nota = primero.mid(cortado.size());
            if (leidos == 0)
                return nota.isEmpty();
            auto con = [&](int t) { return nota == QStringLiteral(" (%1)").arg(Visto(w->textos[t]).arg(leidos).arg(total)); };
            // The arch's section values are kept only when read whole; lost, the note says so.
            if (cortado == QLatin1String("poligonal.def") && con(594) && Seccion(w) != seccion_plan_)
                return false;
            return leidos <= total
                   && (con(594) || (cortado == QLatin1String("poligonal.def") && con(kTextoSinSeccion))
                       || nota == QStringLiteral(" (%1)").arg(Visto(w->textos[595]).arg(leidos)));
        };
        QVERIFY(dibujados("poligonal.def", w->ctd_ptos, 5));
        QVERIFY(dibujados("nervios.def", w->glWidgetPrincipal->ctd_marcas_nervio[0], 3));
        QCOMPARE(w->pasos[0], en_pie("poligonal.def", w->ctd_ptos, 5) && w->ctd_ptos > 0);
        QCOMPARE(w->pasos[1], w->pasos[0] && en_pie("nervios.def", w->glWidgetPrincipal->ctd_marcas_nervio[0], 3)
                                  && w->glWidgetPrincipal->ctd_marcas_nervio[0] > 0);
        const bool acople = w->pasos[0] && entero("BH.txt") && !sin_acople;
        QCOMPARE(w->pasos[7], pasos_plan_[7] && acople);
        QCOMPARE(w->pasos[9], pasos_plan_[9] && acople);
        // Nothing drawn on a record lost: a guide without its coupling is not drawn.
        QVERIFY(dibujados("implantes.def", w->ctd_implantes, 2));
        QVERIFY(dibujados("clips.def", w->ctd_clips, 1));
        QVERIFY(dibujados("medidas.def", w->ctd_mediciones, 1));
        QCOMPARE(w->pasos[8], w->pasos[7] && entero("implantes.def") && entero("clips.def"));
        QCOMPARE(w->guia_creada, guia_plan_ && w->pasos[9]);
        // The guide is current only with everything it was built from read whole, its own
        // record included; out of date, step 5 is not ticked and the reports are off.
        bool entradas = entero("vigencia_guia.txt");
        for (const char* n : {"implantes.def", "clips.def", "trt.txt", "trt_1.txt", "BH.txt", "marcas_gq.txt",
                              "poligonal.def", "calibracion.txt", "limites_protesis.txt", "planificacion.txt"})
            entradas = entradas && entero(n);
        if (w->guia_creada) {
            QCOMPARE(w->GuiaVigente(), entradas);
            QCOMPARE(!w->brillo_pasos[4]->isHidden(), entradas);
            QCOMPARE(w->boton_reporte_rotulado->isEnabled(), entradas);
        }
        // A lost axial cut: every view cuts the volume's middle, not below it.
        if (perdido("corte_axial.def"))
            for (GLWidget* v : w->vistas)
                QCOMPARE(v->limites[4], CorteAxialMedio(w->glWidgetPanoramica->caja_volumen));

        // The message once more, for a picture of it.
        respondedor.reset();
        if (!qEnvironmentVariable("DV_CAPTURAS").isEmpty()) {
            QTimer espera;
            QObject::connect(&espera, &QTimer::timeout, [&] {
                for (QWidget* v : QApplication::topLevelWidgets())
                    if (auto* m = qobject_cast<Mensaje*>(v); m && m->isVisible() && m->botones[0]) {
                        espera.stop();
                        GuardarCaptura(m->grab().toImage(),
                                       QStringLiteral("proyecto_cortado_%1_%2").arg(fraccion).arg(QChar::fromLatin1(idioma)));
                        m->botones[0]->click();
                    }
            });
            espera.start(50);
            w->AvisarArchivoDanado();
        }
    }

    // A guide from the scanned prosthesis (mode 1, implants and a pin placed) stands on its
    // coupling: cut where the transforms are lost it is not drawn, cut after them it is drawn as
    // when the archive is whole, and the message says nothing of the coupling.
    void guiaModo1_data()
    {
        QTest::addColumn<double>("fraccion");
        // 0: the last byte before the closing record gone.
        for (double f : {0.3, 0.5, 0.7, 0.9, 0.0})
            QTest::newRow(qPrintable(QString::number(f))) << f;
    }
    void guiaModo1()
    {
        QFETCH(double, fraccion);
        QVERIFY(HacerPlanModo1());
        Copia c(plan_modo1_);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        bool ver_guia = false;
        {
            // Whole: the coupling holds and the guide is drawn.
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            QVERIFY(w->es_protesis && w->pasos[7]);
            QCOMPARE(w->modo_acople, 1);
            QVERIFY(w->guia_creada);
            ver_guia = w->ver_guia;
            RespondedorMensajes al_cerrar;
            al_cerrar.responder(2);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(w->estado_aplicacion, 0);
        }
        const int corte = fraccion > 0.0 ? int(sano.size() * fraccion) : int(sano.lastIndexOf(kCierre)) - 1;
        QVERIFY(Grabar(c.Archivo(), sano.left(corte)));
        bool acople_perdido = false;
        qInfo("cut at %d of %d bytes, in %s", corte, int(sano.size()), qPrintable(CortadoEn(sano, corte)));
        for (const RegistroEn& r : RegistrosEn(sano))
            if (r.fin > corte && (r.nombre == QLatin1String("trt.txt") || r.nombre == QLatin1String("trt_1.txt")
                                  || r.nombre == QLatin1String("BH.txt")))
                acople_perdido = true;
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
        QVERIFY2(k >= 0, qPrintable(mensajes.titulos.join(QLatin1Char('|'))));
        if (!acople_perdido)
            QVERIFY(!mensajes.textos.value(k).endsWith(Visto(w->textos[581])));
        QCOMPARE(w->pasos[7], !acople_perdido);
        QCOMPARE(w->guia_creada, !acople_perdido);
        QCOMPARE(w->ver_guia, !acople_perdido && ver_guia);
        // The 3D bar's guide button shows what is drawn.
        GLWidget* barra = w->glWidgetPrincipal->PortadoraBarra3D();
        QVERIFY(barra && barra->boton3d_gq);
        const QImage boton = barra->boton3d_gq->icon().pixmap(32).toImage();
        const QPixmap* guia = barra->imagenes_barra3d[int(ElementoBarra::Guia)];
        QCOMPARE(boton, QIcon(guia[w->ver_guia ? 1 : 0]).pixmap(32).toImage());
    }

    // Cut inside the complement's marks: the save after a change keeps the marks read aside
    // under "marcas_tm.txt.copia" and writes no record of that name, and the openings after it
    // (another save between them) still name every record lost that was not made again, the
    // coupling among them.
    void marcasCortadasYGrabadas()
    {
        QVERIFY(HacerPlanModo1());
        Copia c(plan_modo1_);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        const QByteArray cabeza = Z("\0marcas_tm.txt\0");
        const int inicio = sano.indexOf(cabeza) + cabeza.size();
        const int fin = sano.indexOf('\0', inicio);
        QVERIFY(inicio >= cabeza.size() && fin > inicio + 4);
        const int corte = (inicio + fin) / 2;
        QVERIFY(Grabar(c.Archivo(), sano.left(corte)));
        {
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
            QVERIFY(k >= 0);
            QVERIFY2(mensajes.textos.value(k).contains(QStringLiteral("marcas_tm.txt")), qPrintable(mensajes.textos.value(k)));
        }
        w->ctd_mediciones = 0;
        w->ProyectoModificado(true);
        // The marks read kept aside cannot be written (the archive's write fails): nothing is
        // saved, and the next save keeps them aside.
        ArchivoProyecto::FalloSimulado fallo;
        fallo.punto = ArchivoProyecto::FalloSimulado::RENOMBRE;
        w->fallo_archivo_proyecto = &fallo;
        {
            RespondedorMensajes al_grabar;
            al_grabar.responder(1);
            QVERIFY(!w->GrabarProyecto());
            QCOMPARE(al_grabar.textos.value(0), Visto(w->textos[627].arg(c.Archivo())));
        }
        w->fallo_archivo_proyecto = nullptr;
        QCOMPARE(LeerTodo(c.Archivo()), sano.left(corte));
        {
            RespondedorMensajes al_grabar;
            al_grabar.responder(1);
            QVERIFY(w->GrabarProyecto());
            QCOMPARE(al_grabar.mostrados, 0);
        }
        const QByteArray grabado = LeerTodo(c.Archivo());
        QCOMPARE(int(ArchivoProyecto::Revisar(grabado).cierre), int(ArchivoProyecto::Revision::CIERRE_VALIDO));
        const QMap<QString, QByteArray> registros = Registros(c.Archivo());
        QVERIFY(!registros.contains(QStringLiteral("marcas_tm.txt")));
        QCOMPARE(registros.value(QStringLiteral("marcas_tm.txt.copia")), sano.mid(inicio, corte - inicio));
        QCOMPARE(LeerTodo(c.carpeta + QStringLiteral("/proyecto.dat.copia")), sano.left(corte));

        for (int vez = 0; vez < 2; ++vez) {
            RespondedorMensajes al_cerrar;
            al_cerrar.responder(2);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(w->estado_aplicacion, 0);
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            QVERIFY(!w->HayArchivoDanado());
            const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
            QVERIFY2(k >= 0, qPrintable(mensajes.titulos.join(QLatin1Char('|'))));
            const QString texto = mensajes.textos.value(k);
            const QString plantilla = Visto(w->textos[630]);
            const QString antes = plantilla.left(plantilla.indexOf(QStringLiteral("%2"))).arg(c.Archivo());
            QVERIFY2(texto.startsWith(antes), qPrintable(texto));
            const int fin_lista = texto.lastIndexOf(QStringLiteral(". ") + Visto(w->textos[581]));
            QVERIFY2(fin_lista > antes.size() && texto.endsWith(Visto(w->textos[581])), qPrintable(texto));
            const QStringList nombrados = texto.mid(antes.size(), fin_lista - antes.size()).split(QStringLiteral(", "));
            QVERIFY2(nombrados.contains(QStringLiteral("marcas_tm.txt")) && nombrados.contains(QStringLiteral("trt.txt"))
                         && nombrados.contains(QStringLiteral("trt_1.txt")),
                     qPrintable(texto));
            // Only what is absent: the records the save wrote are whole again.
            const QMap<QString, QByteArray> ahora = Registros(c.Archivo());
            for (const QString& n : nombrados)
                QVERIFY2(!ahora.contains(n), qPrintable(n));
            QVERIFY(!nombrados.contains(QStringLiteral("poligonal.def")) && ahora.contains(QStringLiteral("poligonal.def")));
            QVERIFY(!w->pasos[7]);
            if (vez == 0) {
                w->ProyectoModificado(true);
                QVERIFY(w->GrabarProyecto());
            }
        }
    }

    // Cut before the step flags, the complement's volume and the guide's surface in the folder
    // tell that the coupling was made: its transforms are named and the message says it is lost.
    void acopleSinPasos()
    {
        QVERIFY(HacerPlanModo1());
        Copia c(plan_modo1_);
        Window* w = c.w;
        QVERIFY(QFile::exists(c.carpeta + QStringLiteral("/sisodo.def")));
        const QByteArray sano = LeerTodo(c.Archivo());
        const int bh = sano.indexOf(Z("\0BH.txt\0"));
        QVERIFY(bh > 0);
        QVERIFY(Grabar(c.Archivo(), sano.left(bh)));
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
        QVERIFY(k >= 0);
        const QString texto = mensajes.textos.value(k);
        QVERIFY2(texto.contains(QStringLiteral("trt.txt")) && texto.contains(QStringLiteral("trt_1.txt")), qPrintable(texto));
        QVERIFY2(texto.endsWith(Visto(w->textos[581])), qPrintable(texto));
        QVERIFY(!w->pasos[7]);
    }

    // Bytes lost inside the archive with the rest after them (three zeros in the middle of the
    // arch's record): the message says the archive is damaged, not cut short.
    void bloquePerdido()
    {
        Copia c(plan_);
        Window* w = c.w;
        QByteArray bytes = LeerTodo(c.Archivo());
        const QByteArray cabeza = Z("\0poligonal.def\0");
        const int inicio = bytes.indexOf(cabeza) + cabeza.size();
        QVERIFY(inicio >= cabeza.size() && bytes.indexOf('\0', inicio) > inicio + 8);
        bytes.replace(inicio + 4, 3, QByteArray(3, '\0'));
        QVERIFY(Grabar(c.Archivo(), bytes));
        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
        QVERIFY(k >= 0);
        const QString texto = mensajes.textos.value(k);
        const QString danado = Visto(w->textos[556]);
        QVERIFY2(texto.startsWith(danado.left(danado.indexOf(QStringLiteral("%2"))).arg(c.Archivo())), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("poligonal.def")), qPrintable(texto));
        QVERIFY(c.Log().contains("proyecto.dat danado: bytes perdidos dentro"));
    }

    // The complement's folder ("ruta_protesis.txt") only tells the folder chooser where to
    // start: lost (the archive no longer matching its closing record), it is named, and the
    // coupling, the steps on it and the guide stay, in the save and once opened again.
    void rutaProtesisPerdida()
    {
        QVERIFY(HacerPlanModo1());
        Copia c(plan_modo1_);
        Window* w = c.w;
        QByteArray bytes = LeerTodo(c.Archivo());
        const QByteArray cabeza = Z("\0ruta_protesis.txt\0");
        const int inicio = bytes.indexOf(cabeza);
        QVERIFY(inicio >= 0);
        bytes.remove(inicio, bytes.indexOf('\0', inicio + cabeza.size()) - inicio);
        QVERIFY(Grabar(c.Archivo(), bytes));
        for (int vez = 0; vez < 2; ++vez) {
            RespondedorMensajes mensajes;
            mensajes.responder(1, 3);
            QVERIFY(c.AbrirPorRecientes());
            QCOMPARE(w->estado_aplicacion, 1);
            const int k = mensajes.titulos.indexOf(w->textos[555].simplified());
            QCOMPARE(k >= 0, vez == 0);
            if (vez == 0) {
                QVERIFY2(mensajes.textos.value(k).contains(QStringLiteral("ruta_protesis.txt")),
                         qPrintable(mensajes.textos.value(k)));
                QVERIFY(!mensajes.textos.value(k).endsWith(Visto(w->textos[581])));
            }
            for (int i = 4; i <= 8; ++i)
                QVERIFY2(w->pasos[i], qPrintable(QString::number(i)));
            QVERIFY(w->GuiaVigente());
            for (int paso = 3; paso <= 5; ++paso)
                QVERIFY2(!w->brillo_pasos[paso - 1]->isHidden(), qPrintable(QString::number(paso)));
            if (vez == 0)
                QVERIFY(w->GrabarProyecto());
            RespondedorMensajes al_cerrar;
            al_cerrar.responder(2);
            w->accion_cerrar_proyecto->trigger();
            QCOMPARE(w->estado_aplicacion, 0);
        }
    }

    // A threshold saved from Preferences while a damaged archive is held is a change to save:
    // closing asks, and "Yes" keeps it; the same threshold again changes nothing.
    void preferenciasRetenidas()
    {
        Copia c(plantilla_);
        Window* w = c.w;
        QByteArray bytes;
        QVERIFY(AbrirConCierreAlterado(c, &bytes));
        // The first write holds a record the archive lacks as written; the same again is no change.
        w->GrabarValoresPreferencias();
        QVERIFY(w->proyecto_modificado);
        w->ProyectoModificado(false);
        w->GrabarValoresPreferencias();
        QVERIFY(!w->proyecto_modificado);
        w->glWidgetPrincipal->umbral += 7;
        const QByteArray calibracion = EscribirCalibracion(w->glWidgetPrincipal->umbral);
        w->GrabarValoresPreferencias();
        QVERIFY(w->proyecto_modificado);
        QCOMPARE(LeerTodo(c.Archivo()), bytes);

        RespondedorMensajes al_cerrar;
        al_cerrar.responder(1, 2);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(al_cerrar.titulos.value(0), w->textos[150].simplified());
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(Registros(c.Archivo()).value(QStringLiteral("calibracion.txt")), calibracion);
    }

    // A record written only when an operation ends (the coupling's transform), held while the
    // archive is damaged, that cannot be written at the first save (the archive's write fails):
    // the save writes nothing to the archive and says so,
    // keeps it held, and the next save writes it after the backup made by the first.
    void retenidoSinGrabar()
    {
        Copia c(plantilla_);
        Window* w = c.w;
        QByteArray bytes;
        QVERIFY(AbrirConCierreAlterado(c, &bytes));
        TransformacionAcople t;
        t.angulos[2] = 0.25f;
        const float giro[3] = {0.0f, 0.0f, 0.0f};
        const QByteArray trt = EscribirTransformacion(t, giro);
        QVERIFY(w->GrabarTextoProyecto("trt.txt", trt));
        QCOMPARE(LeerTodo(c.Archivo()), bytes);

        // The archive's write fails: the record held is not written and stays held.
        ArchivoProyecto::FalloSimulado fallo;
        fallo.punto = ArchivoProyecto::FalloSimulado::RENOMBRE;
        w->fallo_archivo_proyecto = &fallo;
        {
            RespondedorMensajes al_grabar;
            al_grabar.responder(1);
            QVERIFY(!w->GrabarProyecto());
            QCOMPARE(al_grabar.mostrados, 1);
            QCOMPARE(al_grabar.titulos.value(0), w->textos[149].simplified());
            QCOMPARE(al_grabar.textos.value(0), Visto(w->textos[627].arg(c.Archivo())));
        }
        w->fallo_archivo_proyecto = nullptr;
        QCOMPARE(LeerTodo(c.Archivo()), bytes);
        QCOMPARE(LeerTodo(c.carpeta + QStringLiteral("/proyecto.dat.copia")), bytes);
        QVERIFY(!Registros(c.Archivo()).contains(QStringLiteral("trt.txt")));

        RespondedorMensajes sin_mensajes;
        QVERIFY(w->GrabarProyecto());
        QCOMPARE(sin_mensajes.mostrados, 0);
        QCOMPARE(Registros(c.Archivo()).value(QStringLiteral("trt.txt")), trt);
        QCOMPARE(int(ArchivoProyecto::Revisar(LeerTodo(c.Archivo())).cierre), int(ArchivoProyecto::Revision::CIERRE_VALIDO));
        QCOMPARE(LeerTodo(c.carpeta + QStringLiteral("/proyecto.dat.copia")), bytes);
        QVERIFY(!QFile::exists(c.carpeta + QStringLiteral("/proyecto.dat.copia2")));
    }

    // "No" to saving on close writes nothing, also with a guide built; a measurement being
    // taken ends with the project.
    void cerrarSinGrabar_data()
    {
        QTest::addColumn<int>("modo_acople");
        QTest::newRow("guide from the scanned prosthesis") << 1;
        QTest::newRow("guide from the limits") << 2;
    }
    void cerrarSinGrabar()
    {
        QFETCH(int, modo_acople);
        Copia c(plantilla_);
        Window* w = c.w;
        QVERIFY(c.AbrirPorRecientes());
        QCOMPARE(w->estado_aplicacion, 1);
        w->modo_acople = modo_acople;
        w->guia_creada = true;
        w->pasos[9] = true;
        w->ProyectoModificado(true);
        w->glWidgetAxial->PonerModoMedicion();
        QCOMPARE(w->glWidgetAxial->estado_medicion, int(MEDICION_PRIMER_PUNTO));
        const QMap<QString, QByteArray> antes = Arbol(c.carpeta);

        RespondedorMensajes mensajes;
        mensajes.responder(2);
        w->accion_cerrar_proyecto->trigger();
        QCOMPARE(mensajes.mostrados, 1);
        QCOMPARE(w->estado_aplicacion, 0);
        QCOMPARE(Arbol(c.carpeta), antes);
        QCOMPARE(w->glWidgetAxial->estado_medicion, int(MEDICION_APAGADA));
    }
};

DV_QTEST_MAIN_GL_CORTES_GRUESOS(TestProyectoDanado)
#include "test_proyecto_danado.moc"
