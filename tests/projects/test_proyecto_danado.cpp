// Damaged projects through the real open and save: what each damage shows, what goes to the
// log, and that a planning record read with entries left out survives the next save under its
// backup name. A damaged archive is named with the records that could not be read, nothing
// writes to it before the first save keeps it under its backup name. Closing with "No" writes
// nothing and ends a measurement being taken. The projects are copies of one made by the
// creation sequence.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "creacion_prueba.h"
#include "projects/archivo_proyecto.h"
#include "projects/formatos_planificacion.h"
#include "tools/mediciones.h"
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

// A workspace in a fresh environment whose data folder holds a copy of the template project
// as project 17, listed in the recent projects.
struct Copia
{
    EntornoPrueba entorno;
    MainWindow ventana{'E'};
    Window* w = ventana.espacio_trabajo;
    QString datos = entorno.carpetaBase() + QStringLiteral("/datos");
    QString carpeta = datos + QStringLiteral("/17");

    explicit Copia(const QString& plantilla)
    {
        InstalarPresetsYShaders(entorno);
        QDir().mkpath(carpeta);
        for (const QString& f : QDir(plantilla).entryList(QDir::Files))
            QFile::copy(plantilla + QLatin1Char('/') + f, carpeta + QLatin1Char('/') + f);
        Grabar(datos + QStringLiteral("/ultimos_proyectos.txt"), "17 LOPEZ JUAN\n");
    }

    QString Archivo() const { return carpeta + QStringLiteral("/proyecto.dat"); }
    QByteArray Log() const { return LeerTodo(entorno.ruta() + QStringLiteral("/log_dentivox.txt")); }

    // Puts `contenido` into the archive as record `nombre`.
    bool Registrar(const QString& nombre, const QByteArray& contenido) const
    {
        const QByteArray c8 = QFile::encodeName(carpeta) + '/';
        return Grabar(carpeta + QLatin1Char('/') + nombre, contenido) && ArchivoProyecto::Archivar(c8, nombre);
    }

    // Opens the project from the recent-projects pop-up, once: the pop-up's loop, the opening
    // and its messages are over when the hover returns. True when the pop-up was answered.
    bool AbrirPorRecientes()
    {
        bool respondido = false;
        AlMostrarseRecientes(w, [&respondido](QMenu* m) {
            respondido = true;
            QTest::keyClick(m, Qt::Key_Return);
        });
        w->accion_proyectos_recientes->hover();
        return respondido;
    }
};

enum Dano {
    DAT_TRUNCADO,
    DAT_ILEGIBLE,
    DIM_TEXTO,
    DIM_IMPOSIBLE,
    SF_CORTO,
    IMPLANTES_2_DE_3,
    MEDIDAS_2_DE_3,
    POLIGONAL_CORTADO,
};

// Damage to the whole archive.
enum DanoArchivo {
    CORTE,             // cut at a fraction of its size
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

private slots:
    void initTestCase()
    {
        plantilla_ = plantilla_dir_.path() + QStringLiteral("/17");
        QVERIFY(CrearPlantilla(plantilla_));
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
        QTest::newRow("proyecto.dat truncado") << DAT_TRUNCADO << 45 << 501 << dat << log_dat << QString();
        QTest::newRow("proyecto.dat ilegible") << DAT_ILEGIBLE << 45 << 501 << dat << log_dat << QString();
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
        if (dano == DAT_TRUNCADO || dano == DAT_ILEGIBLE) {
            // The browser finds no project and tells in the log which folder it passed over.
            RespondedorMensajes busqueda;
            busqueda.responder(1);
            w->accion_abrir_proyecto->trigger();
            QCOMPARE(busqueda.textos.value(0), w->textos[119].simplified());
            QVERIFY(c.Log().contains("Proyecto omitido " + QFile::encodeName(c.carpeta) +
                                     "/: proyecto.dat danado: no contiene ficha.txt"));
        }
        const QByteArray log_antes = c.Log();

        RespondedorMensajes mensajes;
        mensajes.responder(1, 3);
        QVERIFY(c.AbrirPorRecientes());
        QVERIFY(mensajes.mostrados >= 1);

        QString esperado = w->textos[texto];
        for (const QString& a : argumentos)
            esperado = esperado.arg(QString(a)
                                        .replace(QStringLiteral("<carpeta>"), c.carpeta)
                                        .replace(QStringLiteral("<voxeles>"), QString::fromLatin1(voxeles)));
        QCOMPARE(mensajes.titulos.value(0), w->textos[titulo].simplified());
        QCOMPARE(mensajes.textos.value(0), Visto(esperado));
        // A damaged file is never reported as missing.
        for (const QString& t : mensajes.textos)
            QVERIFY2(!t.contains(w->textos[223].left(20)) && !t.contains(w->textos[278].left(20)), qPrintable(t));
        const QByteArray nuevo_log = c.Log().mid(log_antes.size());
        QVERIFY2(nuevo_log.contains(log), nuevo_log.constData());

        if (dano == DAT_TRUNCADO || dano == DAT_ILEGIBLE) {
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
        QTest::addColumn<double>("fraccion");
        QTest::newRow("cut at a quarter") << CORTE << 0.25;
        QTest::newRow("cut at a half") << CORTE << 0.5;
        QTest::newRow("cut at three quarters") << CORTE << 0.75;
        QTest::newRow("closing record altered") << CIERRE_ALTERADO << 0.0;
        QTest::newRow("older archive") << ANTIGUO << 0.0;
        QTest::newRow("older archive without its arch") << ANTIGUO_SIN_ARCO << 0.0;
    }
    void archivoDanado()
    {
        QFETCH(DanoArchivo, dano);
        QFETCH(double, fraccion);
        Copia c(plantilla_);
        Window* w = c.w;
        const QByteArray sano = LeerTodo(c.Archivo());
        QVERIFY(sano.startsWith(kMarca) && sano.contains(kCierre));
        QByteArray bytes;
        QString ilegibles;
        switch (dano) {
        case CORTE: {
            const int corte = int(sano.size() * fraccion);
            bytes = sano.left(corte);
            ilegibles = CortadoEn(sano, corte);
            // Records lost with the cut that the flags and the views need.
            if (!bytes.contains(Z("\0BH.txt\0")))
                ilegibles += QStringLiteral(", BH.txt");
            if (!bytes.contains(Z("\0limites.txt\0")))
                ilegibles += QStringLiteral(", limites.txt");
            break;
        }
        case CIERRE_ALTERADO:
            bytes = sano;
            bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == 'a' ? 'b' : 'a';
            break;
        case ANTIGUO: bytes = SinCierre(sano); break;
        case ANTIGUO_SIN_ARCO: {
            // The flags say the arch is drawn; its record is not there.
            bytes = SinCierre(sano);
            const int bh = bytes.indexOf(Z("\0BH.txt\0")) + 8;
            QVERIFY(bh >= 8 && (bytes[bh] == '0' || bytes[bh] == '1'));
            bytes[bh] = '1';
            QVERIFY(!bytes.contains(Z("\0poligonal.def\0")));
            ilegibles = QStringLiteral("poligonal.def");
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
        if (dano == ANTIGUO) {
            QCOMPARE(mensajes->mostrados, 0);
            // Its records as they were; the first store has closed it.
            QMap<QString, QByteArray> registros = Registros(c.Archivo());
            QVERIFY(registros.remove(QStringLiteral("proyecto.fin")) == 1);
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

DV_QTEST_MAIN_GL(TestProyectoDanado)
#include "test_proyecto_danado.moc"
