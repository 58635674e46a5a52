// The project archive "proyecto.dat": byte layout of store / remove / read, damaged
// archives, refused input, failures that must leave the old archive, and a randomised
// comparison against a reference model.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

#include <random>

#include <sys/stat.h>

#include "projects/archivo_danado.h"
#include "projects/archivo_proyecto.h"
#include "projects/formatos_planificacion.h"

using Fallo = ArchivoProyecto::FalloSimulado;
Q_DECLARE_METATYPE(Fallo::Punto)

namespace {

// Literal with embedded 0x00 bytes: the length comes from the array.
template <int N>
QByteArray Z(const char (&s)[N]) { return QByteArray(s, N - 1); }

const QByteArray kCierre = "proyecto.fin";

// A rewritten archive: the mark as leading bytes when there are none, then the closing record
// (the count of records before it and the SHA-256 of every byte before it).
QByteArray Cerrado(QByteArray b, int registros)
{
    if (b.isEmpty() || b[0] == '\0')
        b.prepend("con cierre\n");
    const QByteArray resumen = QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
    return b + '\0' + kCierre + '\0' + "registros " + QByteArray::number(registros) + "\nsha256 " + resumen + "\n";
}

// Reference model of the archive, written independently of the scanner: bytes before the
// first 0x00, the records, and a record head cut off at the end.
struct Modelo
{
    QByteArray previo;
    QVector<QPair<QByteArray, QByteArray>> registros;
    bool cortado = false;
    QByteArray nombre_cortado;

    static Modelo Analizar(const QByteArray& b)
    {
        Modelo m;
        int i = b.indexOf('\0');
        if (i < 0) {
            m.previo = b;
            return m;
        }
        m.previo = b.left(i);
        while (i < b.size()) {
            const int fin_nombre = b.indexOf('\0', i + 1);
            if (fin_nombre < 0) {
                m.cortado = true;
                m.nombre_cortado = b.mid(i + 1);
                break;
            }
            int siguiente = b.indexOf('\0', fin_nombre + 1);
            if (siguiente < 0)
                siguiente = b.size();
            m.registros.append({b.mid(i + 1, fin_nombre - i - 1), b.mid(fin_nombre + 1, siguiente - fin_nombre - 1)});
            i = siguiente;
        }
        return m;
    }

    QByteArray Bytes(bool con_cortado = true) const
    {
        QByteArray b = previo;
        for (const auto& r : registros)
            b += '\0' + r.first + '\0' + r.second;
        if (cortado && con_cortado)
            b += '\0' + nombre_cortado;
        return b;
    }

    int Buscar(const QByteArray& nombre) const
    {
        for (int k = 0; k < registros.size(); ++k)
            if (registros[k].first == nombre)
                return k;
        return -1;
    }

    // A rewrite drops the old closing record, a cut head and any leading bytes (the mark takes
    // their place), and ends with a new closing record.
    QByteArray Reescrito() const
    {
        Modelo m = *this;
        m.previo.clear();
        for (int k; (k = m.Buscar(kCierre)) >= 0;)
            m.registros.remove(k);
        return Cerrado(m.Bytes(false), m.registros.size());
    }

    QByteArray Archivado(const QByteArray& nombre, const QByteArray& contenido) const
    {
        Modelo m = *this;
        const int k = Buscar(nombre);
        if (k >= 0)
            m.registros[k].second = contenido;
        else
            m.registros.append({nombre, contenido});
        return m.Reescrito();
    }

    // Not rewritten when the record is absent.
    QByteArray Eliminado(const QByteArray& nombre) const
    {
        Modelo m = *this;
        const int k = Buscar(nombre);
        if (k < 0)
            return Bytes();
        m.registros.remove(k);
        return m.Reescrito();
    }
};

QByteArray TextoALF(QByteArray t)
{
    return t.replace("\r\n", "\n");
}

} // namespace

class TestArchivoProyecto : public QObject
{
    Q_OBJECT

    QTemporaryDir trabajo;  // working directory: the log file goes here
    QTemporaryDir* dir = nullptr;
    QByteArray carpeta;

    QString Ruta(const QString& nombre) const { return QFile::decodeName(carpeta) + nombre; }
    QString Dat() const { return Ruta(QStringLiteral("proyecto.dat")); }

    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }
    QByteArray Leer(const QString& nombre) const
    {
        QFile f(Ruta(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    // The content of record `nombre` as the program reads it ("<ausente>": no such record).
    QByteArray Registro(const char* nombre) const
    {
        QByteArray contenido;
        bool hallado = false;
        if (!ArchivoProyecto::Leer(carpeta, QString::fromUtf8(nombre), &contenido, &hallado))
            return "<ilegible>";
        return hallado ? contenido : QByteArray("<ausente>");
    }
    void Escribir(const QString& nombre, const QByteArray& bytes) const
    {
        QFile f(Ruta(nombre));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    int LineasLog() const
    {
        QFile f(QStringLiteral("log_dentivox.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(trabajo.isValid());
        QVERIFY(QDir::setCurrent(trabajo.path()));
    }
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        carpeta = QFile::encodeName(dir->path()) + '/';
    }
    void cleanup()
    {
        delete dir;
        dir = nullptr;
    }

    // Storing: the bytes of the archive before and after, and the loose file deleted.
    void archivar_data()
    {
        QTest::addColumn<bool>("sin_archivo");
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("suelto");
        QTest::addColumn<QByteArray>("despues");

        QTest::newRow("empty archive") << false << QByteArray() << "implantes.def" << QByteArray("1 2.5\n3\n")
                                       << Z("\0implantes.def\0" "1 2.5\n3\n");
        QTest::newRow("missing archive") << true << QByteArray() << "implantes.def" << QByteArray("x\n")
                                         << Z("\0implantes.def\0x\n");
        QTest::newRow("replace middle in place") << false << Z("\0a\0AAA\0b\0BBB\0c\0CCC") << "b" << QByteArray("xy")
                                                 << Z("\0a\0AAA\0b\0xy\0c\0CCC");
        QTest::newRow("replace first, leading bytes give way to the mark")
            << false << Z("lead\0a\0AAA\0b\0B") << "a" << QByteArray("longer text\n") << Z("\0a\0longer text\n\0b\0B");
        QTest::newRow("replace last") << false << Z("\0a\0AAA\0b\0BBB") << "b" << QByteArray("")
                                      << Z("\0a\0AAA\0b\0");
        QTest::newRow("append after last") << false << Z("\0a\0AAA\0b\0BBB") << "c" << QByteArray("C\n")
                                           << Z("\0a\0AAA\0b\0BBB\0c\0C\n");
        QTest::newRow("empty loose file") << false << Z("\0a\0A") << "b" << QByteArray() << Z("\0a\0A\0b\0");
        QTest::newRow("empty content then record, replace second") << false << Z("\0a\0\0b\0B") << "b" << QByteArray("N")
                                                                   << Z("\0a\0\0b\0N");
        QTest::newRow("empty content then record, replace first") << false << Z("\0a\0\0b\0B") << "a" << QByteArray("X")
                                                                  << Z("\0a\0X\0b\0B");
        QTest::newRow("names compared with case") << false << Z("\0BH.txt\0old") << "bh.txt" << QByteArray("new")
                                                  << Z("\0BH.txt\0old\0bh.txt\0new");
        QTest::newRow("first of duplicate names") << false << Z("\0a\0" "1\0a\0" "2") << "a" << QByteArray("X")
                                                  << Z("\0a\0X\0a\0" "2");
        QTest::newRow("no start mark: all leading bytes, dropped") << false << QByteArray("junk") << "a"
                                                                   << QByteArray("X") << Z("\0a\0X");
        QTest::newRow("CR LF becomes LF") << false << QByteArray() << "t.txt" << QByteArray("a\r\nb\r\n\r\n")
                                          << Z("\0t.txt\0a\nb\n\n");
        QTest::newRow("lone CR kept") << false << QByteArray() << "t.txt" << QByteArray("a\rb\r\r\nc\r")
                                      << Z("\0t.txt\0a\rb\r\nc\r");
        QTest::newRow("UTF-8 name") << false << QByteArray() << QString::fromUtf8("ñandú.aju") << QByteArray("1\n")
                                    << QByteArray("\0", 1) + QString::fromUtf8("ñandú.aju").toUtf8() + QByteArray("\0" "1\n", 3);
        // Damaged archives.
        QTest::newRow("cut head dropped on append") << false << Z("\0a\0A\0imp") << "x" << QByteArray("X")
                                                    << Z("\0a\0A\0x\0X");
        QTest::newRow("cut head equal to the name") << false << Z("\0a\0A\0x") << "x" << QByteArray("X")
                                                    << Z("\0a\0A\0x\0X");
        QTest::newRow("cut head dropped on replace") << false << Z("\0a\0A\0cut") << "a" << QByteArray("N")
                                                     << Z("\0a\0N");
        // The old closing record gives way to the new one, also when records follow it.
        QTest::newRow("closing record replaced") << false << Cerrado(Z("\0a\0A"), 1) << "b" << QByteArray("B")
                                                 << Z("con cierre\n\0a\0A\0b\0B");
        QTest::newRow("records after the closing record")
            << false << Cerrado(Z("\0a\0A"), 1) + Z("\0b\0B") << "a" << QByteArray("N")
            << Z("con cierre\n\0a\0N\0b\0B");
        // Two closing records, as a 35-byte archive: both give way.
        QTest::newRow("two closing records") << false << Z("\0proyecto.fin\0\0a\0A\0proyecto.fin\0x") << "b"
                                             << QByteArray("B") << Z("con cierre\n\0a\0A\0b\0B");
        QTest::newRow("only a start mark") << false << Z("\0") << "a" << QByteArray("X") << Z("\0a\0X");
        const QByteArray largo(600, 'n');
        QTest::newRow("over-long name never matches") << false << '\0' + largo + Z("\0C") << QString(largo.left(255))
                                                      << QByteArray("X") << '\0' + largo + Z("\0C\0") + largo.left(255) + Z("\0X");
        // The longest name a loose file can have here (the archive itself allows 511 bytes).
        QTest::newRow("long name") << false << Z("\0a\0A") << QString(QByteArray(255, 'q')) << QByteArray("X")
                                   << Z("\0a\0A\0") + QByteArray(255, 'q') + Z("\0X");
        QTest::newRow("prefix is not the name") << false << Z("\0abc\0X") << "ab" << QByteArray("Y")
                                                << Z("\0abc\0X\0ab\0Y");
    }
    void archivar()
    {
        QFETCH(bool, sin_archivo);
        QFETCH(QByteArray, antes);
        QFETCH(QString, nombre);
        QFETCH(QByteArray, suelto);
        QFETCH(QByteArray, despues);
        // A loose file stored, and the same content stored from memory (no file beside the
        // archive, before or after).
        for (bool en_memoria : {false, true}) {
            QFile::remove(Dat());
            if (!sin_archivo)
                Escribir(QStringLiteral("proyecto.dat"), antes);
            if (en_memoria)
                QVERIFY(ArchivoProyecto::Grabar(carpeta, nombre, suelto));
            else
                Escribir(nombre, suelto);
            QVERIFY(en_memoria || ArchivoProyecto::Archivar(carpeta, nombre));
            QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Cerrado(despues, Modelo::Analizar(despues).registros.size()));
            QVERIFY(!Existe(nombre));
        }
        // `despues` without the closing record.
        const QByteArray cerrado = Cerrado(despues, Modelo::Analizar(despues).registros.size());
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), cerrado);
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
        QCOMPARE(Modelo::Analizar(antes).Archivado(nombre.toUtf8(), TextoALF(suelto)), cerrado);
        QCOMPARE(ArchivoProyecto::Revisar(cerrado).cierre, ArchivoProyecto::Revision::CIERRE_VALIDO);
    }

    // Reading into memory: the record's content, whatever loose file lies beside the archive;
    // the archive keeps its bytes and its modification time, and nothing is written beside it.
    void leer_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("encontrado");
        QTest::addColumn<QByteArray>("contenido");

        QTest::newRow("middle") << Z("\0a\0AAA\0b\0B\nB\n\0c\0C") << "b" << true << QByteArray("B\nB\n");
        QTest::newRow("last, to the end") << Z("\0a\0AAA\0b\0BBB") << "b" << true << QByteArray("BBB");
        QTest::newRow("empty content before a record") << Z("\0a\0\0b\0B") << "a" << true << QByteArray();
        QTest::newRow("record after empty content") << Z("\0a\0\0b\0B") << "b" << true << QByteArray("B");
        QTest::newRow("leading bytes are no record") << Z("a\0b\0B") << "a" << false << QByteArray();
        QTest::newRow("absent") << Z("\0a\0A") << "z" << false << QByteArray();
        QTest::newRow("empty archive") << QByteArray() << "a" << false << QByteArray();
        QTest::newRow("case differs") << Z("\0BH.txt\0x") << "bh.txt" << false << QByteArray();
        QTest::newRow("cut head") << Z("\0a\0A\0b") << "b" << false << QByteArray();
        QTest::newRow("name then end") << Z("\0a\0A\0b\0") << "b" << true << QByteArray();
        QTest::newRow("prefix") << Z("\0abc\0X") << "ab" << false << QByteArray();
        QTest::newRow("longer wanted name") << Z("\0ab\0X") << "abc" << false << QByteArray();
        QTest::newRow("after an over-long name") << '\0' + QByteArray(700, 'x') + Z("\0C\0a\0A") << "a" << true << QByteArray("A");
        QTest::newRow("over-long cut head") << '\0' + QByteArray(700, 'x') << QString(QByteArray(255, 'x')) << false << QByteArray();
    }
    void leer()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, nombre);
        QFETCH(bool, encontrado);
        QFETCH(QByteArray, contenido);
        Escribir(QStringLiteral("proyecto.dat"), archivo);
        // A stale loose file, as a failed save leaves one: never read as the record.
        Escribir(nombre, "stale");
        const QDateTime viejo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
        {
            QFile f(Dat());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(viejo, QFileDevice::FileModificationTime));
        }
        QByteArray leido = "previo";
        bool hallado = !encontrado;
        QVERIFY(ArchivoProyecto::Leer(carpeta, nombre, &leido, &hallado));
        QCOMPARE(hallado, encontrado);
        QCOMPARE(leido, contenido);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), archivo);
        QCOMPARE(QFileInfo(Dat()).lastModified().toUTC(), viejo);
        QCOMPARE(Leer(nombre), QByteArray("stale"));
        QStringList archivos = {QStringLiteral("proyecto.dat"), nombre};
        archivos.sort();
        QCOMPARE(QDir(QFile::decodeName(carpeta)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
                 archivos);
    }

    // A missing archive holds no record and is not created; a refused name or an unreadable
    // archive fails and writes nothing but the log line.
    void leerSinArchivo()
    {
        QByteArray leido = "previo";
        bool hallado = true;
        QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("ficha.txt"), &leido, &hallado));
        QVERIFY(!hallado);
        QVERIFY(leido.isEmpty());
        QVERIFY(!ArchivoProyecto::Existe(carpeta));

        const int lineas = LineasLog();
        QVERIFY(!ArchivoProyecto::Leer(carpeta, QStringLiteral("../ficha.txt"), &leido, &hallado));
        QVERIFY(!ArchivoProyecto::Leer(carpeta.chopped(1), QStringLiteral("a"), &leido, &hallado));
        QVERIFY(QDir().mkpath(Dat()));
        QVERIFY(!ArchivoProyecto::Leer(carpeta, QStringLiteral("a"), &leido, &hallado));
        QVERIFY(!hallado && leido.isEmpty());
        QCOMPARE(LineasLog(), lineas + 3);
        QVERIFY(QFileInfo(Dat()).isDir());
        QCOMPARE(QDir(QFile::decodeName(carpeta)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({"proyecto.dat"}));
    }

    void eliminar_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("despues");

        QTest::newRow("middle") << Z("\0a\0A\0b\0B\0c\0C") << "b" << Z("\0a\0A\0c\0C");
        QTest::newRow("last: file ends where it began") << Z("\0a\0A\0b\0B") << "b" << Z("\0a\0A");
        QTest::newRow("first, leading bytes give way to the mark") << Z("lead\0a\0A\0b\0B") << "a" << Z("\0b\0B");
        QTest::newRow("only record") << Z("\0a\0A") << "a" << QByteArray();
        QTest::newRow("first of duplicates") << Z("\0a\0" "1\0a\0" "2") << "a" << Z("\0a\0" "2");
        QTest::newRow("empty content") << Z("\0a\0\0b\0B") << "a" << Z("\0b\0B");
        QTest::newRow("absent: unchanged") << Z("\0a\0A\0b\0B") << "c" << Z("\0a\0A\0b\0B");
        QTest::newRow("absent, cut head kept") << Z("\0a\0A\0c") << "c" << Z("\0a\0A\0c");
        QTest::newRow("removed, cut head dropped") << Z("\0a\0A\0c") << "a" << QByteArray();
        QTest::newRow("closing record replaced") << Cerrado(Z("\0a\0A\0b\0B"), 2) << "a" << Z("con cierre\n\0b\0B");
    }
    void eliminar()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QString, nombre);
        QFETCH(QByteArray, despues);
        Escribir(QStringLiteral("proyecto.dat"), antes);
        QVERIFY(ArchivoProyecto::Eliminar(carpeta, nombre));
        // A removal rewrites the archive only when the record was there.
        const QByteArray esperado =
            despues == antes ? antes : Cerrado(despues, Modelo::Analizar(despues).registros.size());
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), esperado);
        QCOMPARE(Modelo::Analizar(antes).Eliminado(nombre.toUtf8()), esperado);
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
    }

    // The closing record: sound as written; any cut or changed byte fails it, and an archive
    // marked (or holding only the first bytes of the mark) without it is cut; an archive of a
    // writer without closing records has none, also when such a writer appended after it.
    void revisar_data()
    {
        using R = ArchivoProyecto::Revision;
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<int>("cierre");
        QTest::addColumn<QStringList>("registros");
        const QByteArray sano = Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1\n"), 2);
        const QStringList dos = {"ficha.txt", "BH.txt"};
        QTest::newRow("sound") << sano << int(R::CIERRE_VALIDO) << dos;
        QByteArray cambiado = sano;
        cambiado[sano.indexOf("Ana")] = 'E';
        QTest::newRow("a byte changed") << cambiado << int(R::CIERRE_FALLIDO) << dos;
        QTest::newRow("count changed") << QByteArray(sano).replace("registros 2", "registros 3") << int(R::CIERRE_FALLIDO)
                                       << dos;
        // Cut inside the closing record: nothing proves the records before it whole.
        QTest::newRow("cut inside the closing content") << sano.left(sano.size() - 5) << int(R::CIERRE_FALLIDO) << dos;
        QTest::newRow("cut after the closing name") << sano.left(sano.indexOf(kCierre) + kCierre.size() + 1)
                                                    << int(R::CIERRE_FALLIDO) << dos;
        QTest::newRow("cut inside the closing name") << sano.left(sano.indexOf(kCierre) + 4) << int(R::CIERRE_CORTADO)
                                                     << dos;
        QTest::newRow("cut at the closing record's start mark") << sano.left(sano.indexOf(kCierre))
                                                                << int(R::CIERRE_CORTADO) << dos;
        QByteArray cambiado_cortado = cambiado.left(cambiado.size() - 5);
        QTest::newRow("a byte changed, cut inside the closing content") << cambiado_cortado << int(R::CIERRE_FALLIDO)
                                                                        << dos;
        QTest::newRow("cut inside the last record") << sano.left(sano.indexOf("1\n")) << int(R::CIERRE_CORTADO) << dos;
        QTest::newRow("records after it") << sano + Z("\0c\0C") << int(R::SIN_CIERRE) << QStringList{"ficha.txt", "BH.txt", "c"};
        // What follows the closing record leaves its check on; it no longer ends the archive.
        QTest::newRow("a zero byte after it") << sano + Z("\0") << int(R::SIN_CIERRE) << dos;
        QTest::newRow("a byte changed, a zero byte after it") << cambiado + Z("\0") << int(R::CIERRE_FALLIDO) << dos;
        QTest::newRow("a byte changed, records after it") << cambiado + Z("\0c\0C") << int(R::CIERRE_FALLIDO)
                                                          << QStringList{"ficha.txt", "BH.txt", "c"};
        QTest::newRow("a second closing record") << sano + Z("\0") + kCierre + Z("\0") + "registros 9\n"
                                                 << int(R::CIERRE_FALLIDO) << dos;
        QTest::newRow("a byte changed, a second closing record")
            << Cerrado(cambiado, 3) << int(R::CIERRE_VALIDO) << dos;
        QTest::newRow("older archive") << Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1") << int(R::SIN_CIERRE) << dos;
        QTest::newRow("older archive, leading bytes") << Z("x\0a\0A") << int(R::SIN_CIERRE) << QStringList{"a"};
        QTest::newRow("older archive, leading bytes begin like the mark")
            << Z("con cierre\0a\0A") << int(R::SIN_CIERRE) << QStringList{"a"};
        // The mark cut: what a new packed project holds before its first store.
        QTest::newRow("empty") << QByteArray() << int(R::CIERRE_CORTADO) << QStringList();
        QTest::newRow("the first bytes of the mark") << QByteArray("con c") << int(R::CIERRE_CORTADO) << QStringList();
        QTest::newRow("the mark alone") << Z("con cierre\n\0") << int(R::CIERRE_CORTADO) << QStringList();
        // A zeroed tail reads as cut where the zeros begin; two 0x00 can end a cut.
        QByteArray ceros = sano;
        const int desde = sano.indexOf("Ana") + 1;
        ceros.replace(desde, sano.size() - desde, QByteArray(sano.size() - desde, '\0'));
        QTest::newRow("zeroed tail") << ceros << int(R::CIERRE_CORTADO) << QStringList{"ficha.txt"};
        QTest::newRow("cut after an empty record's start mark")
            << Z("con cierre\n\0a\0\0") << int(R::CIERRE_CORTADO) << QStringList{"a"};
        // Zeros where a crashed file system lost bytes: no writer makes the empty names they
        // form, so the archive, marked or not, is cut where they begin, unless a closing record
        // that holds follows them.
        QTest::newRow("152 zeros") << QByteArray(152, '\0') << int(R::CIERRE_CORTADO) << QStringList();
        QTest::newRow("4096 zeros") << QByteArray(4096, '\0') << int(R::CIERRE_CORTADO) << QStringList();
        QTest::newRow("151 zeros") << QByteArray(151, '\0') << int(R::CIERRE_CORTADO) << QStringList();
        for (const int desde : {5, 6}) {
            QByteArray marca_cortada = sano;
            marca_cortada.replace(desde, sano.size() - desde, QByteArray(sano.size() - desde, '\0'));
            QTest::newRow(qPrintable(QString("zeroed from byte %1 of the mark").arg(desde)))
                << marca_cortada << int(R::CIERRE_CORTADO) << QStringList();
        }
        const QByteArray antiguo = Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1\n");
        QTest::newRow("older archive, zeroed tail") << antiguo + QByteArray(6, '\0') << int(R::CIERRE_CORTADO) << dos;
        QTest::newRow("older archive, an empty record at the end") << antiguo + Z("\0\0") << int(R::CIERRE_CORTADO)
                                                                   << dos;
        // Records after a zeroed block are kept apart (BH.txt here).
        QTest::newRow("older archive, a zeroed block")
            << Z("\0ficha.txt\0An") + QByteArray(6, '\0') + Z("\0BH.txt\0" "1\n") << int(R::CIERRE_CORTADO)
            << QStringList{"ficha.txt"};
        QTest::newRow("zeros after the closing record") << sano + QByteArray(6, '\0') << int(R::CIERRE_VALIDO) << dos;
        QTest::newRow("zeros after records stored after the closing record")
            << sano + Z("\0c\0C") + QByteArray(6, '\0') << int(R::CIERRE_CORTADO) << QStringList{"ficha.txt", "BH.txt", "c"};
        // Kept from a damaged archive by a later store: the closing record proves them.
        QTest::newRow("a zeroed block under a closing record")
            << Cerrado(Z("\0ficha.txt\0An") + QByteArray(6, '\0') + Z("\0BH.txt\0" "1\n"), 5) << int(R::CIERRE_VALIDO)
            << dos;
    }
    void revisar()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(int, cierre);
        QFETCH(QStringList, registros);
        const ArchivoProyecto::Revision r = ArchivoProyecto::Revisar(archivo);
        QCOMPARE(int(r.cierre), cierre);
        QCOMPARE(r.registros, registros);
        // Extraction passes over the closing record as over any other.
        Escribir(QStringLiteral("proyecto.dat"), archivo);
        QByteArray leido;
        bool hallado = false;
        QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("BH.txt"), &leido, &hallado));
        QCOMPARE(hallado, registros.contains("BH.txt") || r.tras_ceros.contains("BH.txt"));
        if (cierre == ArchivoProyecto::Revision::CIERRE_VALIDO)
            QCOMPARE(leido, QByteArray("1\n"));
    }

    // The first rewrite of an archive written before closing records existed gives it today's
    // form, whatever bytes stood before its first record (they belong to none): the mark, the
    // records, the closing record. Cut just before any record's start it then reads as cut, never
    // as a sound older archive missing its later records. A store, a removal or a transaction;
    // failed or killed before the rename, the older archive stays byte for byte.
    void primeraReescrituraMarcada_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<int>("operacion"); // 0 store, 1 removal, 2 both in a transaction
        QTest::addColumn<Fallo::Punto>("punto");
        QTest::addColumn<bool>("abandonar");
        const struct { const char* n; QByteArray b; } antiguos[] = {
            {"no leading bytes", Z("\0a\0A\0b\0B\0c\0C")},
            {"leading bytes", Z("previo\r\n\0a\0A\0b\0B\0c\0C")},
            {"leading bytes begin like the mark", Z("con cierre\0a\0A\0b\0B\0c\0C")},
            {"leading bytes and a cut head", Z("x\0a\0A\0b\0B\0c\0C\0cor")},
            {"no start mark", QByteArray("texto sin registros")}};
        const char* const operaciones[] = {"store", "removal", "transaction"};
        for (const auto& a : antiguos)
            for (int o = 0; o < 3; ++o)
                if (o != 1 || a.b.contains('\0')) // a removal of an absent record rewrites nothing
                    QTest::addRow("%s, %s", a.n, operaciones[o]) << a.b << o << Fallo::NINGUNO << false;
        const QByteArray previo = antiguos[1].b;
        const struct { Fallo::Punto p; bool abandonar; const char* n; } fallos[] = {
            {Fallo::ESCRITURA, false, "write fails"},
            {Fallo::SINCRONIZADO, true, "killed before the rename"},
            {Fallo::RENOMBRE, false, "rename fails"},
            {Fallo::RENOMBRE, true, "killed at the rename"}};
        for (const auto& f : fallos)
            for (int o = 0; o < 3; ++o)
                QTest::addRow("leading bytes, %s, %s", operaciones[o], f.n) << previo << o << f.p << f.abandonar;
    }
    void primeraReescrituraMarcada()
    {
        QFETCH(QByteArray, antes);
        QFETCH(int, operacion);
        QFETCH(Fallo::Punto, punto);
        QFETCH(bool, abandonar);
        Escribir(QStringLiteral("proyecto.dat"), antes);
        Escribir(QStringLiteral("d"), "D\n");
        Fallo f;
        f.punto = punto;
        f.abandonar = abandonar;
        f.tras_bytes = 20;
        const Modelo modelo = Modelo::Analizar(antes);
        QByteArray esperado;
        bool hecho = false;
        if (operacion == 0) {
            hecho = ArchivoProyecto::Archivar(carpeta, QStringLiteral("d"), &f);
            esperado = modelo.Archivado("d", "D\n");
        } else if (operacion == 1) {
            hecho = ArchivoProyecto::Eliminar(carpeta, QStringLiteral("a"), &f);
            esperado = modelo.Eliminado("a");
        } else {
            ArchivoProyecto::Transaccion t(carpeta);
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("d")));
            QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("a")) || modelo.Buscar("a") < 0);
            hecho = t.Confirmar(&f);
            esperado = Modelo::Analizar(modelo.Archivado("d", "D\n")).Eliminado("a");
        }
        const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
        if (punto != Fallo::NINGUNO) {
            QVERIFY(!hecho);
            QCOMPARE(dat, antes);
            return;
        }
        QVERIFY(hecho);
        QCOMPARE(dat, esperado);
        QVERIFY(dat.startsWith(Z("con cierre\n\0")));
        const ArchivoProyecto::Revision r = ArchivoProyecto::Revisar(dat);
        QVERIFY(r.marcado);
        QCOMPARE(int(r.cierre), int(ArchivoProyecto::Revision::CIERRE_VALIDO));
        // Cut at any 0x00 (a record's start mark or its name end) it reads as cut.
        for (int i = dat.indexOf('\0'); i >= 0; i = dat.indexOf('\0', i + 1))
            QVERIFY2(ArchivoProyecto::Revisar(dat.left(i)).cierre == ArchivoProyecto::Revision::CIERRE_CORTADO,
                     qPrintable(QString("cut at byte %1").arg(i)));
    }

    // What the opening finds: an archive whose closing record holds is sound, and so is a whole
    // older one whatever it holds; a marked archive cut (its closing record's head included), an
    // older one ending in a cut head or whose last record a reader finds cut, and one whose
    // closing record fails name the record cut and every record the flags and the files
    // (`sueltos`, loose in the folder) imply and it lacks (a save writes them all).
    void revisarDanado_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<bool>("danado");
        QTest::addColumn<QStringList>("ilegibles");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<QStringList>("implicados");
        QTest::addColumn<QStringList>("sueltos");
        const QByteArray con_arco = Z("\0ficha.txt\0F\0BH.txt\0" "1\n1\n0\n");
        // What the arch and the left nerve imply: the records, then all else a save writes.
        const QStringList arco_y_grabar{"limites.txt",     "poligonal.def", "nervios.def",   "datos_guia_quirurgica.def",
                                        "corte_axial.def", "implantes.def", "clips.def",     "medidas.def",
                                        "planificacion.txt", "calibracion.txt"};
        QTest::newRow("sound, whatever the flags") << Cerrado(con_arco, 2) << false << QStringList() << QString()
                                                   << arco_y_grabar << QStringList();
        const QByteArray cerrado = Cerrado(con_arco, 2);
        QTest::newRow("cut inside the last record") << cerrado.left(cerrado.indexOf("1\n0\n")) + "1" << true
                                                    << QStringList{"BH.txt"} + arco_y_grabar << QString() << arco_y_grabar << QStringList();
        QByteArray alterado = cerrado;
        alterado[alterado.indexOf('F')] = 'G';
        QTest::newRow("closing record fails") << alterado << true << arco_y_grabar << QString() << arco_y_grabar << QStringList();
        const QByteArray sin_pasos = Z("\0ficha.txt\0F\0BH.txt\0" "0\n\0limites.txt\0L");
        QTest::newRow("closing record fails, nothing implied lacks")
            << Cerrado(sin_pasos, 3).replace("registros 3", "registros 2") << true << QStringList() << QString()
            << QStringList() << QStringList();
        // Cut at a record's end: nothing of the record cut, but the flags tell what followed.
        const QByteArray guardado = Cerrado(con_arco + Z("\0limites.txt\0L\0poligonal.def\0P"), 4);
        QTest::newRow("cut at a record's end") << guardado.left(guardado.indexOf(Z("\0poligonal.def"))) << true
                                               << QStringList(QStringList{"limites.txt"} + arco_y_grabar.mid(1))
                                               << QString() << QStringList(arco_y_grabar.mid(1)) << QStringList();
        // Older archives.
        QTest::newRow("older, sound") << Z("\0ficha.txt\0F\0BH.txt\0" "0\n0\n0\n") << false << QStringList()
                                      << "BH.txt" << QStringList{"limites.txt"} << QStringList();
        QTest::newRow("older, flags without records, sound") << con_arco << false << QStringList() << "BH.txt"
                                                             << arco_y_grabar << QStringList();
        QTest::newRow("older, flags with records")
            << con_arco + Z("\0poligonal.def\0P\0nervios.def\0N") << false << QStringList() << "nervios.def"
            << QStringList{"limites.txt", "datos_guia_quirurgica.def", "corte_axial.def", "implantes.def",
                           "clips.def", "medidas.def", "planificacion.txt", "calibracion.txt"} << QStringList();
        QTest::newRow("older, no flags, sound") << Z("\0ficha.txt\0F") << false << QStringList() << "ficha.txt"
                                                << QStringList{"BH.txt", "limites.txt"} << QStringList();
        QTest::newRow("older, cut head") << Z("\0ficha.txt\0F\0BH.txt\0" "0\n\0impl") << true
                                         << QStringList{QStringLiteral("impl") + QChar(0x2026), "limites.txt"}
                                         << QString() << QStringList{"limites.txt"} << QStringList();
        QTest::newRow("older, cut head that begins like the closing record's")
            << Z("\0ficha.txt\0F\0BH.txt\0" "0\n\0pro") << true
            << QStringList{QStringLiteral("pro") + QChar(0x2026), "limites.txt"} << QString()
            << QStringList{"limites.txt"} << QStringList();

        // Marked archives cut where nothing tells which record went: the cut head may be the
        // closing record's, or that of a record whose name begins alike.
        const QStringList siempre{"ficha.txt", "BH.txt", "limites.txt"};
        QTest::newRow("empty") << QByteArray() << true << siempre << QString() << siempre << QStringList();
        QTest::newRow("the first bytes of the mark") << QByteArray("con c") << true << siempre << QString() << siempre
                                                     << QStringList();
        const QByteArray completo = Cerrado(sin_pasos, 3);
        const int cierre = completo.indexOf(kCierre) - 1;
        for (const int corte : {1, 5, int(kCierre.size()) + 1, int(kCierre.size()) + 2}) {
            QTest::newRow(qPrintable(QString("cut %1 bytes into the closing record").arg(corte)))
                << completo.left(cierre + corte) << true << QStringList() << QString() << QStringList()
                << QStringList();
        }
        QTest::newRow("cut inside the closing content") << completo.left(completo.size() - 1) << true << QStringList()
                                                        << QString() << QStringList() << QStringList();
        QTest::newRow("a zero byte after the closing record") << completo + Z("\0") << true << QStringList()
                                                              << QString() << QStringList() << QStringList();
        const QByteArray arco_largo = Cerrado(con_arco + Z("\0limites.txt\0L\0poligonal.def\0PPPP"), 4);
        QTest::newRow("cut in the head of a record named like the closing record")
            << arco_largo.left(arco_largo.indexOf(Z("\0poligonal.def")) + 2) << true
            << QStringList(arco_y_grabar.mid(1)) << QString() << QStringList(arco_y_grabar.mid(1)) << QStringList();
        // Zeros from inside the arch's record to the end: the arch cut, then all it lacks.
        QByteArray ceros = arco_largo;
        const int desde = arco_largo.indexOf("PPPP") + 2;
        ceros.replace(desde, ceros.size() - desde, QByteArray(ceros.size() - desde, '\0'));
        QTest::newRow("zeroed tail") << ceros << true << QStringList(arco_y_grabar.mid(1)) << QString()
                                     << QStringList(arco_y_grabar.mid(2)) << QStringList();
        // Files of zeros, and zeros in an older archive: cut where the zeros begin; with no
        // record before them nothing tells whether the project was saved: every record a project
        // holds and every record a save writes. Records after a zeroed block are there.
        const QStringList grabar{"datos_guia_quirurgica.def", "nervios.def", "poligonal.def", "corte_axial.def",
                                 "implantes.def", "clips.def", "medidas.def", "planificacion.txt", "calibracion.txt"};
        const QStringList todos = siempre + grabar;
        QTest::newRow("152 zeros") << QByteArray(152, '\0') << true << todos << QString() << todos << QStringList();
        QTest::newRow("4096 zeros") << QByteArray(4096, '\0') << true << todos << QString() << todos
                                    << QStringList();
        QTest::newRow("zeroed into the mark") << QByteArray("con c") + QByteArray(146, '\0') << true << todos
                                              << QString() << todos << QStringList();
        QTest::newRow("older, zeroed tail") << Z("\0ficha.txt\0F\0BH.txt\0" "0\n0\n0\n") + QByteArray(8, '\0') << true
                                            << QStringList{"BH.txt", "limites.txt"} << QString()
                                            << QStringList{"limites.txt"} << QStringList();
        QTest::newRow("older, a zeroed block")
            << Z("\0ficha.txt\0F") + QByteArray(4, '\0') + Z("\0BH.txt\0" "0\n\0limites.txt\0L") << true
            << QStringList{"ficha.txt"} << QString() << QStringList() << QStringList();

        // A complement loaded (its volume in the folder): its folder and frame, also without the
        // step flags; the coupling's records only the flags can tell.
        const QByteArray con_complemento = Cerrado(Z("\0ficha.txt\0Ana\n\0limites.txt\0L\0ruta_protesis.txt\0/c"
                                                     "\0limites_protesis.txt\0M\0BH.txt\0" "0\n0\n0\n0\n1\n"),
                                                   5);
        const QStringList complemento{"ruta_protesis.txt", "limites_protesis.txt"};
        QTest::newRow("complement loaded, cut inside the first record")
            << con_complemento.left(con_complemento.indexOf("Ana") + 1) << true
            << QStringList{"ficha.txt", "BH.txt", "limites.txt"} + complemento << QString()
            << QStringList{"BH.txt", "limites.txt"} + complemento << QStringList{"protesis.sf", "protesis.dim"};
        // With a guide's surface beside the complement the coupling was made: its transforms, then
        // all a save writes.
        const QStringList acople_y_grabar =
            QStringList{"BH.txt", "limites.txt"} + complemento + QStringList{"trt.txt", "trt_1.txt"} + grabar;
        QTest::newRow("complement and a guide's surface, cut inside the first record")
            << con_complemento.left(con_complemento.indexOf("Ana") + 1) << true
            << QStringList{"ficha.txt"} + acople_y_grabar << QString() << acople_y_grabar
            << QStringList{"protesis.sf", "protesis.dim", "sisodo.def"};
        const QByteArray con_marcas = Cerrado(Z("\0ficha.txt\0Ana\n\0limites.txt\0L\0marcas_tp.txt\0" "3\n1 2 3\n"
                                                "\0BH.txt\0" "0\n0\n0\n0\n1\n"),
                                              4);
        const QStringList marcas_y_grabar = QStringList{"BH.txt"} + complemento
                                            + QStringList{"trt.txt", "trt_1.txt", "marcas_tm.txt"} + grabar;
        QTest::newRow("complement, a guide's surface and the patient's marks, cut inside them")
            << con_marcas.left(con_marcas.indexOf("1 2")) << true << QStringList{"marcas_tp.txt"} + marcas_y_grabar
            << QString() << marcas_y_grabar << QStringList{"protesis.sf", "protesis.dim", "sisodo.def"};
        QTest::newRow("half the complement's volume, cut inside the first record")
            << con_complemento.left(con_complemento.indexOf("Ana") + 1) << true
            << QStringList{"ficha.txt", "BH.txt", "limites.txt"} << QString() << QStringList{"BH.txt", "limites.txt"}
            << QStringList{"protesis.sf"};
    }
    void revisarDanado()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(bool, danado);
        QFETCH(QStringList, ilegibles);
        QFETCH(QString, ultimo);
        QFETCH(QStringList, implicados);
        QFETCH(QStringList, sueltos);
        for (const QString& s : sueltos)
            Escribir(s, "x");
        Escribir(QStringLiteral("proyecto.dat"), archivo);
        ArchivoDanado a = RevisarArchivoDanado(carpeta, archivo);
        QCOMPARE(a.Danado(), danado);
        QCOMPARE(a.ilegibles, ilegibles);
        QCOMPARE(a.ultimo, ultimo);
        if (a.Danado() || !ultimo.isEmpty())
            QCOMPARE(a.implicados, implicados);
        QCOMPARE(a.copia, danado ? QStringLiteral("proyecto.dat.copia") : QString());
        QCOMPARE(a.Retiene(carpeta), danado);
        // A reader that fails on another record names it only when the closing record fails; on
        // the last record of an older archive it names that record.
        QCOMPARE(AnotarRegistroCortado(&a, QStringLiteral("marcas_gq.txt")), a.cierre_fallido);
        if (!ultimo.isEmpty()) {
            // Cut inside its last record: that record, then all it lacks.
            QVERIFY(AnotarRegistroCortado(&a, ultimo));
            QVERIFY(a.Danado() && a.cortado);
            QCOMPARE(a.ilegibles, QStringList{ultimo} + implicados);
            QCOMPARE(a.copia, QStringLiteral("proyecto.dat.copia"));
        }
    }

    // The steps whose records are lost: the arch, the nerves and the coupling; a lost coupling
    // asks to couple again. The complement's folder is only where the chooser starts.
    void pasosPerdidos_data()
    {
        QTest::addColumn<QStringList>("ilegibles");
        QTest::addColumn<QVector<int>>("borrados");
        QTest::addColumn<bool>("sin_acople");
        QTest::newRow("nothing of a step") << QStringList{"implantes.def", "medidas.def"} << QVector<int>() << false;
        QTest::newRow("the arch") << QStringList{"poligonal.def"} << QVector<int>{0} << false;
        QTest::newRow("the nerves") << QStringList{"nervios.def"} << QVector<int>{1, 2} << false;
        QTest::newRow("the complement's folder") << QStringList{"ruta_protesis.txt"} << QVector<int>() << false;
        QTest::newRow("one transform") << QStringList{"trt_1.txt"} << QVector<int>{7} << true;
        QTest::newRow("the coupling") << QStringList{"trt.txt", "trt_1.txt"} << QVector<int>{7} << true;
    }
    void pasosPerdidos()
    {
        QFETCH(QStringList, ilegibles);
        QFETCH(QVector<int>, borrados);
        QFETCH(bool, sin_acople);
        ArchivoDanado a;
        a.carpeta = carpeta;
        a.cortado = true;
        a.ilegibles = ilegibles;
        bool pasos[CTD_PASOS];
        std::fill(pasos, pasos + CTD_PASOS, true);
        PasosSinRegistrosPerdidos(a, pasos);
        for (int i = 0; i < CTD_PASOS; ++i)
            QCOMPARE(pasos[i], !borrados.contains(i));
        QCOMPARE(AcoplamientoPerdido(a), sin_acople);
    }

    // The record the cut went through: only the values followed by a separator are read, and
    // the arch's step stands on it when every point it declares was read whole; the message
    // names the record, and the section values when the cut took them.
    void registroCortado_data()
    {
        QTest::addColumn<QByteArray>("resto");  // the arch's record up to the cut
        QTest::addColumn<QByteArray>("leido");
        QTest::addColumn<bool>("arco");
        QTest::addColumn<QString>("nombrado");
        QTest::newRow("inside a point") << QByteArray("2\n0.5 0.25 0.75 0.") << QByteArray("2\n0.5 0.25 0.75 ") << false
                                        << "poligonal.def (1 of 2, no section)";
        QTest::newRow("inside the section") << QByteArray("2\n0.5 0.25 0.75 0.5 \n0.6") << QByteArray("2\n0.5 0.25 0.75 0.5 \n")
                                            << true << "poligonal.def (2 of 2, no section)";
        QTest::newRow("before the thickness") << QByteArray("2\n0.5 0.25 0.75 0.5 \n0.6 0.3 \n0 0 \n1 1 \n0.2 0.2 \n0 1 \n")
                                              << QByteArray("2\n0.5 0.25 0.75 0.5 \n0.6 0.3 \n0 0 \n1 1 \n0.2 0.2 \n0 1 \n")
                                              << true << "poligonal.def (2 of 2, no section)";
        QTest::newRow("whole") << QByteArray("2\n0.5 0.25 0.75 0.5 \n0.6 0.3 \n0 0 \n1 1 \n0.2 0.2 \n0 1 \n0.3 \n")
                               << QByteArray("2\n0.5 0.25 0.75 0.5 \n0.6 0.3 \n0 0 \n1 1 \n0.2 0.2 \n0 1 \n0.3 \n")
                               << true << "poligonal.def (2 of 2)";
    }
    void registroCortado()
    {
        QFETCH(QByteArray, resto);
        QFETCH(QByteArray, leido);
        QFETCH(bool, arco);
        QFETCH(QString, nombrado);
        const QByteArray cerrado = Cerrado(Z("\0ficha.txt\0Ana\n\0poligonal.def\0") + resto, 2);
        ArchivoDanado a = RevisarArchivoDanado(carpeta, cerrado.left(cerrado.indexOf(kCierre) - 1));
        QVERIFY(a.Danado());
        QCOMPARE(ContenidoEntero(a, QStringLiteral("poligonal.def"), resto), leido);
        QCOMPARE(ContenidoEntero(a, QStringLiteral("ficha.txt"), "Ana"), QByteArray("Ana"));
        ArchivoPoligonal p;
        int no_leidas = 0;
        LeerPoligonal(leido, &p, nullptr, &no_leidas);
        AnotarRegistroEnParte(&a, QStringLiteral("poligonal.def"), p.ctd_ptos, no_leidas, !p.seccion_leida);
        bool pasos[CTD_PASOS];
        std::fill(pasos, pasos + CTD_PASOS, true);
        PasosSinRegistrosPerdidos(a, pasos);
        QCOMPARE(pasos[0], arco);
        QCOMPARE(NombresIlegibles(a, "%1 of %2", "%1", "%1 of %2, no section").value(0), nombrado);
    }

    // A damaged archive held: reads and writes go on as usual while "proyecto.dat" keeps its
    // bytes and its time; the first save writes the backup under a free name, then the writes
    // held. A backup that cannot be written leaves the archive held; a write held that cannot
    // be written is named and stays held until a later save writes it.
    void archivoRetenido()
    {
        const QByteArray cerrado = Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "0\n"), 2);
        const QByteArray cortado = cerrado.left(cerrado.indexOf(kCierre) - 1);
        Escribir(QStringLiteral("proyecto.dat"), cortado);
        Escribir(QStringLiteral("proyecto.dat.copia"), "an earlier backup");
        const QDateTime viejo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
        {
            QFile f(Dat());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(viejo, QFileDevice::FileModificationTime));
        }
        ArchivoDanado a = RevisarArchivoDanado(carpeta, cortado);
        QVERIFY(a.Retiene(carpeta));
        QCOMPARE(a.copia, QStringLiteral("proyecto.dat.copia2"));
        const QString ficha = QStringLiteral("ficha.txt");

        // Read and stored back as it is; changed; a new record; a removal.
        QByteArray texto;
        bool hallado = false;
        QVERIFY(LeerRetenido(a, ficha, &texto, &hallado));
        QVERIFY(hallado);
        QCOMPARE(texto, QByteArray("Ana\n"));
        QVERIFY(GrabarRetenido(&a, ficha, texto));
        QVERIFY(a.retenidos.isEmpty());
        QVERIFY(GrabarRetenido(&a, ficha, "Eva\r\n"));
        QVERIFY(LeerRetenido(a, ficha, &texto, &hallado));
        QCOMPARE(texto, QByteArray("Eva\n"));
        QVERIFY(GrabarRetenido(&a, ficha, texto));
        QVERIFY(GrabarRetenido(&a, QStringLiteral("nuevo.txt"), "N\n"));
        QVERIFY(!GrabarRetenido(&a, QStringLiteral("cero.txt"), QByteArray("a\0b", 3)));
        QVERIFY(EliminarRetenido(&a, QStringLiteral("BH.txt")));
        QVERIFY(LeerRetenido(a, QStringLiteral("BH.txt"), &texto, &hallado));
        QVERIFY(!hallado);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), cortado);
        QCOMPARE(QFileInfo(Dat()).lastModified().toUTC(), viejo);
        QCOMPARE(QDir(QFile::decodeName(carpeta)).entryList(QDir::Files),
                 QStringList({"proyecto.dat", "proyecto.dat.copia"}));

        // The backup cannot be written: nothing changes.
        QStringList no_grabados;
        QStringList sin_confirmar;
        QVERIFY(QDir().mkpath(Ruta(QStringLiteral("proyecto.dat.copia2.tmp"))));
        QVERIFY(!ConservarArchivoDanado(&a, &no_grabados, &sin_confirmar));
        QVERIFY(no_grabados.isEmpty());
        QVERIFY(a.Retiene(carpeta));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), cortado);
        QVERIFY(QDir().rmdir(Ruta(QStringLiteral("proyecto.dat.copia2.tmp"))));

        // A record held cannot be written (a 0x00 byte, which the archive refuses): the others
        // are, and it stays held.
        const ArchivoDanado::Retenido nuevo = a.retenidos.value(QStringLiteral("nuevo.txt"));
        a.retenidos[QStringLiteral("nuevo.txt")].contenido = QByteArray("N\0", 2);
        QVERIFY(!ConservarArchivoDanado(&a, &no_grabados, &sin_confirmar));
        QCOMPARE(no_grabados, QStringList({"nuevo.txt"}));
        QVERIFY(a.Retiene(carpeta));
        QCOMPARE(a.retenidos.keys(), QStringList({"nuevo.txt"}));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat.copia2")), cortado);
        QCOMPARE(ArchivoProyecto::Revisar(Leer(QStringLiteral("proyecto.dat"))).registros, QStringList({"ficha.txt"}));
        a.retenidos[QStringLiteral("nuevo.txt")] = nuevo;

        no_grabados.clear();
        QVERIFY(ConservarArchivoDanado(&a, &no_grabados, &sin_confirmar));
        QVERIFY(no_grabados.isEmpty());
        QVERIFY(!a.Retiene(carpeta));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat.copia2")), cortado);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat.copia")), QByteArray("an earlier backup"));
        QVERIFY(!Existe(QStringLiteral("proyecto.dat.copia3")));
        const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
        QCOMPARE(ArchivoProyecto::Revisar(dat).cierre, ArchivoProyecto::Revision::CIERRE_VALIDO);
        QCOMPARE(ArchivoProyecto::Revisar(dat).registros, QStringList({"ficha.txt", "nuevo.txt"}));
        QCOMPARE(Modelo::Analizar(dat).registros.value(0).second, QByteArray("Eva\n"));
    }

    // The records lost kept by a save: a sound archive names those still absent (a record made
    // again is not), a damaged one names them with the others. Zeros with bytes after them are a
    // block lost inside the archive, zeros to its end a cut.
    void registrosPerdidos_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<bool>("bloque");
        QTest::addColumn<QStringList>("perdidos");
        QTest::addColumn<QStringList>("guardados"); // what the next save keeps
        QTest::addColumn<bool>("sin_acople");
        const QByteArray base = Z("\0ficha.txt\0F\0BH.txt\0" "0\n\0limites.txt\0L");
        const QByteArray lista = Z("\0registros_perdidos.txt\0marcas_tm.txt\ntrt.txt\nlimites.txt\n");
        QTest::newRow("sound, two still lost") << Cerrado(base + lista, 4) << false
                                               << QStringList{"marcas_tm.txt", "trt.txt"}
                                               << QStringList{"marcas_tm.txt", "trt.txt"} << true;
        QTest::newRow("sound, made again")
            << Cerrado(base + Z("\0trt.txt\0T\0marcas_tm.txt\0M") + lista, 6) << false << QStringList()
            << QStringList() << false;
        const QByteArray cortado = Cerrado(base + lista + Z("\0notas.txt\0PPPP"), 5);
        QTest::newRow("cut, with the others lost")
            << cortado.left(cortado.indexOf("PPPP") + 2) << false << QStringList()
            << QStringList{"notas.txt", "marcas_tm.txt", "trt.txt"} << true;
        const QByteArray entero = Cerrado(base + Z("\0notas.txt\0PPPPPPPP\0otras.txt\0N"), 5);
        // Three zeros: what follows them does not read as the closing record.
        QByteArray bloque = entero;
        bloque.replace(bloque.indexOf("PPPP") + 2, 3, QByteArray(3, '\0'));
        QTest::newRow("a zeroed block") << bloque << true << QStringList() << QStringList{"notas.txt"} << false;
        // The scan's folder lost is named once, and not kept: nothing stands on it.
        QByteArray sin_ruta = Cerrado(Z("\0ficha.txt\0F\0BH.txt\0" "0\n0\n0\n0\n1\n\0limites.txt\0L"
                                        "\0limites_protesis.txt\0M"), 4);
        sin_ruta[sin_ruta.size() - 2] = sin_ruta.at(sin_ruta.size() - 2) == 'a' ? 'b' : 'a';
        QTest::newRow("the scan's folder lost") << sin_ruta << false << QStringList() << QStringList() << false;
        QByteArray cola = entero;
        const int desde = cola.indexOf(Z("\0otras.txt"));
        cola.replace(desde, cola.size() - desde, QByteArray(cola.size() - desde, '\0'));
        QTest::newRow("a zeroed tail") << cola << false << QStringList() << QStringList{"notas.txt"} << false;
    }
    void registrosPerdidos()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(bool, bloque);
        QFETCH(QStringList, perdidos);
        QFETCH(QStringList, guardados);
        QFETCH(bool, sin_acople);
        Escribir(QStringLiteral("proyecto.dat"), archivo);
        const ArchivoDanado a = RevisarArchivoDanado(carpeta, archivo);
        QCOMPARE(a.bloque_perdido, bloque);
        QCOMPARE(a.perdidos, perdidos);
        QStringList nombrados = RegistrosPerdidos(a);
        QStringList esperados = guardados;
        nombrados.sort();
        esperados.sort();
        QCOMPARE(nombrados, esperados);
        QCOMPARE(AcoplamientoPerdido(a), sin_acople);
        if (a.Danado())
            for (const QString& n : guardados)
                QVERIFY2(a.ilegibles.contains(n), qPrintable(n));
        if (QByteArray(QTest::currentDataTag()).contains("scan"))
            QCOMPARE(a.ilegibles, QStringList{"ruta_protesis.txt"});
    }

    // The first save of a damaged archive keeps aside each record named that it holds: removed,
    // its bytes under "<name>.copia"; a record written anew meanwhile stands, and none is kept
    // aside twice.
    void registrosApartados()
    {
        const QByteArray cerrado =
            Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "0\n\0marcas_tm.txt\0" "6\n1 2 3\n4 5 6\n"), 3);
        const QByteArray cortado = cerrado.left(cerrado.indexOf("4 5"));
        Escribir(QStringLiteral("proyecto.dat"), cortado);
        ArchivoDanado a = RevisarArchivoDanado(carpeta, cortado);
        QVERIFY(a.ilegibles.contains(QStringLiteral("marcas_tm.txt")));
        QVERIFY(a.ilegibles.contains(QStringLiteral("limites.txt")));
        QStringList no_grabados, sin_confirmar;
        ArchivoDanado rehecho = a;
        QVERIFY(ConservarArchivoDanado(&a, &no_grabados, &sin_confirmar));
        QVERIFY(!a.Retiene(carpeta));
        QMap<QString, QByteArray> registros;
        for (const auto& r : Modelo::Analizar(Leer(QStringLiteral("proyecto.dat"))).registros)
            registros.insert(QString::fromUtf8(r.first), r.second);
        QVERIFY(!registros.contains(QStringLiteral("marcas_tm.txt")));
        QCOMPARE(registros.value(QStringLiteral("marcas_tm.txt.copia")), QByteArray("6\n1 2 3\n"));
        QVERIFY(!registros.contains(QStringLiteral("limites.txt.copia")));
        // Kept aside once: a later save leaves them.
        QVERIFY(ConservarArchivoDanado(&a, &no_grabados, &sin_confirmar));
        QVERIFY(no_grabados.isEmpty());

        // Written anew before the save: that record stands.
        Escribir(QStringLiteral("proyecto.dat"), cortado);
        QFile::remove(Ruta(QStringLiteral("proyecto.dat.copia")));
        QVERIFY(GrabarRetenido(&rehecho, QStringLiteral("marcas_tm.txt"), "3\n"));
        QVERIFY(ConservarArchivoDanado(&rehecho, &no_grabados, &sin_confirmar));
        const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
        QCOMPARE(ArchivoProyecto::Revisar(dat).registros, QStringList({"ficha.txt", "BH.txt", "marcas_tm.txt"}));
    }

    // Removal creates a missing archive empty; storing with no loose file does nothing at all.
    void archivoAusente()
    {
        QVERIFY(!ArchivoProyecto::Existe(carpeta));
        QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("ficha.txt")));
        QVERIFY(!ArchivoProyecto::Existe(carpeta));
        QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("ficha.txt")));
        QVERIFY(ArchivoProyecto::Existe(carpeta));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), QByteArray());
        QVERIFY(!Existe(QStringLiteral("ficha.txt")));
    }

    // The record as the program uses it: read into memory, changed, stored again; nothing is
    // written beside the archive.
    void ciclo()
    {
        Escribir(QStringLiteral("proyecto.dat"), Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1\n"));
        QCOMPARE(Registro("BH.txt"), QByteArray("1\n"));
        QVERIFY(ArchivoProyecto::Grabar(carpeta, QStringLiteral("BH.txt"), "1\r\n2\r\n"));
        QVERIFY(!Existe(QStringLiteral("BH.txt")));
        QCOMPARE(Registro("BH.txt"), QByteArray("1\n2\n"));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1\n2\n"), 2));
    }

    // A record read and put back as it was leaves the archive's file untouched (no rewrite:
    // the same file, not a renamed copy); a changed one is written anew.
    void reponerSinCambios()
    {
        const QByteArray archivo = Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "1\n"), 2);
        Escribir(QStringLiteral("proyecto.dat"), archivo);
        auto nodo = [this]() {
            struct stat e {};
            return ::stat((carpeta + "proyecto.dat").constData(), &e) == 0 ? e.st_ino : ino_t(0);
        };
        const ino_t antes = nodo();
        QVERIFY(antes != 0);
        for (const char* nombre : {"ficha.txt", "BH.txt"})
            QVERIFY(ArchivoProyecto::Grabar(carpeta, QString::fromLatin1(nombre), Registro(nombre)));
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
        QCOMPARE(nodo(), antes);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), archivo);

        QVERIFY(ArchivoProyecto::Grabar(carpeta, QStringLiteral("BH.txt"), "2\n"));
        QVERIFY(nodo() != antes);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Cerrado(Z("\0ficha.txt\0Ana\n\0BH.txt\0" "2\n"), 2));
    }

    // Refused input changes nothing and is logged.
    void rechazos_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("suelto");
        QTest::newRow("loose file with 0x00") << "a.txt" << Z("ab\0cd");
        QTest::newRow("empty name") << "" << QByteArray("x");
        QTest::newRow("folder part") << "sub/a.txt" << QByteArray("x");
        QTest::newRow("parent") << ".." << QByteArray("x");
        QTest::newRow("name too long") << QString(QByteArray(512, 'n')) << QByteArray("x");
        QTest::newRow("the archive itself") << "proyecto.dat" << QByteArray("x");
        QTest::newRow("the temporary file") << "proyecto.tmp" << QByteArray("x");
        QTest::newRow("the closing record") << "proyecto.fin" << QByteArray("x");
        QTest::newRow("0x00 in name") << QString(QChar(0)) + "a" << QByteArray("x");
    }
    void rechazos()
    {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, suelto);
        const QByteArray antes = Z("\0a.txt\0old\0b\0B");
        Escribir(QStringLiteral("proyecto.dat"), antes);
        const bool ruta_simple = !nombre.isEmpty() && !nombre.contains('/') && !nombre.contains(QChar(0))
                                 && nombre != ".." && nombre.size() <= 255 && !nombre.startsWith("proyecto.");
        if (ruta_simple)
            Escribir(nombre, suelto);
        const int lineas = LineasLog();
        QVERIFY(!ArchivoProyecto::Archivar(carpeta, nombre));
        QCOMPARE(LineasLog(), lineas + 1);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes);
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
        if (ruta_simple)
            QCOMPARE(Leer(nombre), suelto);
        if (!ruta_simple) {
            QByteArray leido;
            bool hallado = false;
            QVERIFY(!ArchivoProyecto::Leer(carpeta, nombre, &leido, &hallado));
            QVERIFY(!ArchivoProyecto::Eliminar(carpeta, nombre));
            QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes);
        }
    }

    void carpetaNoValida()
    {
        QByteArray leido;
        bool hallado = false;
        QVERIFY(!ArchivoProyecto::Leer(QByteArray(), QStringLiteral("a"), &leido, &hallado));
        QVERIFY(!ArchivoProyecto::Archivar(carpeta.chopped(1), QStringLiteral("a")));
        QVERIFY(!ArchivoProyecto::Existe(QByteArray("a\0b/", 4)));
        QVERIFY(!ArchivoProyecto::Existe(QByteArray()));
    }

    // A store or removal that fails at any step leaves the old archive byte for byte, keeps
    // the loose file, leaves no temporary file and logs one line. A record put back unchanged
    // is compared through the temporary file: a flush that fails there fails the store too.
    void fallos_data()
    {
        QTest::addColumn<int>("operacion");  // 0 replace, 1 append, 2 remove, 3 put back unchanged
        QTest::addColumn<Fallo::Punto>("punto");
        const char* ops[] = {"replace", "append", "remove", "unchanged"};
        const struct { Fallo::Punto p; const char* n; } puntos[] = {
            {Fallo::ABRIR_ARCHIVO, "open archive"}, {Fallo::CREAR_TEMPORAL, "create tmp"},
            {Fallo::VOLCADO, "flush"}, {Fallo::SINCRONIZADO, "sync"}, {Fallo::CIERRE, "close"},
            {Fallo::RENOMBRE, "rename"}};
        for (int op = 0; op < 4; ++op)
            for (const auto& p : puntos) {
                // An unchanged archive is neither synced, closed for keeps nor renamed.
                const bool reescritura = p.p == Fallo::SINCRONIZADO || p.p == Fallo::CIERRE || p.p == Fallo::RENOMBRE;
                if (op != 3 || !reescritura)
                    QTest::addRow("%s, %s", ops[op], p.n) << op << p.p;
            }
    }
    void fallos()
    {
        QFETCH(int, operacion);
        QFETCH(Fallo::Punto, punto);
        const QByteArray antes = Cerrado(Z("\0a\0A\0b\0BBB\0c\0C"), 3);
        const QString nombre = operacion == 1 ? QStringLiteral("d") : QStringLiteral("b");
        const QByteArray suelto = operacion == 3 ? "BBB" : "new\n";
        Escribir(QStringLiteral("proyecto.dat"), antes);
        Escribir(nombre, suelto);
        Fallo f;
        f.punto = punto;
        const int lineas = LineasLog();
        const bool ok = operacion == 2 ? ArchivoProyecto::Eliminar(carpeta, nombre, &f)
                                       : ArchivoProyecto::Archivar(carpeta, nombre, &f);
        QVERIFY(!ok);
        QCOMPARE(LineasLog(), lineas + 1);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes);
        QCOMPARE(Leer(nombre), suelto);
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
    }

    // A file system with a few pages left: stdio meets the full disk at whichever call first
    // writes to "proyecto.tmp" (a write, the flush before the comparison with the archive, the
    // flush before the rename) and drops the bytes it held. The store succeeds, with the record
    // whole, exactly when the new archive fits; otherwise it fails, logs one line and leaves
    // the archive and the loose file as they were. Never a shorter archive.
    void discoLleno_data()
    {
        QTest::addColumn<int>("previo");  // bytes of the record before
        QTest::addColumn<int>("crece");   // bytes it grows by; -1: it is removed
        const struct { int bytes; const char* n; } previos[] = {{600, "small archive"}, {3 * BUFSIZ, "large archive"}};
        const struct { int bytes; const char* n; } cambios[] = {
            {0, "put back unchanged"}, {10, "grown by 10 B"}, {BUFSIZ + 10, "grown past the stdio buffer"}, {-1, "removed"}};
        for (const auto& p : previos)
            for (const auto& c : cambios)
                QTest::addRow("%s, %s", p.n, c.n) << p.bytes << c.bytes;
    }
    void discoLleno()
    {
        QFETCH(int, previo);
        QFETCH(int, crece);
        const QByteArray nombre = "limites.txt";
        const QByteArray registro = QByteArray(previo, 'l');
        const QByteArray antes = Cerrado(Z("\0ficha.txt\0Ana\n\0limites.txt\0") + registro + Z("\0BH.txt\0" "1\n"), 3);
        const Modelo m = Modelo::Analizar(antes);
        const QByteArray contenido = registro + QByteArray(qMax(crece, 0), 'm');
        const QByteArray nuevo = crece < 0 ? m.Eliminado(nombre) : m.Archivado(nombre, contenido);
        const long long pagina = 4096;
        QVector<long long> libres;
        for (long long paginas = 0; paginas <= 7; ++paginas)
            libres << paginas * pagina;
        libres << nuevo.size() - 1 << nuevo.size();
        for (long long l : libres) {
            const QString caso = QString("%1 bytes left").arg(l);
            Escribir(QStringLiteral("proyecto.dat"), antes);
            if (crece >= 0)
                Escribir(QString::fromUtf8(nombre), contenido);
            Fallo f;
            f.punto = Fallo::DISCO_LLENO;
            f.tras_bytes = l;
            const int lineas = LineasLog();
            const bool ok = crece < 0 ? ArchivoProyecto::Eliminar(carpeta, QString::fromUtf8(nombre), &f)
                                      : ArchivoProyecto::Archivar(carpeta, QString::fromUtf8(nombre), &f);
            const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
            QVERIFY2(ok == (l >= nuevo.size()), qPrintable(caso));
            QVERIFY2(!Existe(QStringLiteral("proyecto.tmp")), qPrintable(caso));
            if (ok) {
                QVERIFY2(dat == nuevo, qPrintable(caso));
                QVERIFY2(!Existe(QString::fromUtf8(nombre)), qPrintable(caso));
                QByteArray leido;
                bool hallado = false;
                QVERIFY(ArchivoProyecto::Leer(carpeta, QString::fromUtf8(nombre), &leido, &hallado));
                QVERIFY2(hallado == (crece >= 0) && leido == (crece >= 0 ? contenido : QByteArray()), qPrintable(caso));
            } else {
                QVERIFY2(dat == antes, qPrintable(caso));
                QVERIFY2(LineasLog() == lineas + 1, qPrintable(caso));
                if (crece >= 0)
                    QVERIFY2(Leer(QString::fromUtf8(nombre)) == contenido, qPrintable(caso));
            }
        }
    }

    // A write that fails (or a kill) after any number of bytes: "proyecto.dat" holds the old
    // record until the complete new archive replaces it.
    void falloEnCadaByte_data()
    {
        QTest::addColumn<int>("operacion");
        QTest::addColumn<bool>("abandonar");
        QTest::newRow("replace, error") << 0 << false;
        QTest::newRow("replace, killed") << 0 << true;
        QTest::newRow("append, error") << 1 << false;
        QTest::newRow("append, killed") << 1 << true;
        QTest::newRow("remove, error") << 2 << false;
        QTest::newRow("remove, killed") << 2 << true;
    }
    void falloEnCadaByte()
    {
        QFETCH(int, operacion);
        QFETCH(bool, abandonar);
        const QByteArray antes = Z("pre\0a\0A\r\n\0b\0BBBBBBBB\0c\0CCCC");
        const QByteArray nombre = operacion == 1 ? "d" : "b";
        const QByteArray contenido = "nuevo 1\nnuevo 2\n";
        const Modelo m = Modelo::Analizar(antes);
        const QByteArray nuevo = operacion == 2 ? m.Eliminado(nombre) : m.Archivado(nombre, contenido);
        for (int k = 0;; ++k) {
            Escribir(QStringLiteral("proyecto.dat"), antes);
            if (operacion != 2)
                Escribir(nombre, contenido);
            Fallo f;
            f.punto = Fallo::ESCRITURA;
            f.tras_bytes = k;
            f.abandonar = abandonar;
            const bool ok = operacion == 2 ? ArchivoProyecto::Eliminar(carpeta, nombre, &f)
                                           : ArchivoProyecto::Archivar(carpeta, nombre, &f);
            const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
            if (ok) {
                // Only once every byte could be written.
                QCOMPARE(k, nuevo.size());
                QCOMPARE(dat, nuevo);
                break;
            }
            QVERIFY2(dat == antes, qPrintable(QString("failed at byte %1").arg(k)));
            if (operacion != 2)
                QCOMPARE(Leer(nombre), contenido);
            QCOMPARE(Existe(QStringLiteral("proyecto.tmp")), abandonar);
            if (abandonar) {
                // The leftover of a killed store does not disturb the next one.
                QVERIFY(operacion == 2 ? ArchivoProyecto::Eliminar(carpeta, nombre)
                                       : ArchivoProyecto::Archivar(carpeta, nombre));
                QCOMPARE(Leer(QStringLiteral("proyecto.dat")), nuevo);
                QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
            }
            QVERIFY(k <= nuevo.size());
        }
    }

    // Killed after the complete temporary file or the rename: old or new, never less.
    void abandonoAlRenombrar()
    {
        const QByteArray antes = Z("\0a\0A");
        Escribir(QStringLiteral("proyecto.dat"), antes);
        Escribir(QStringLiteral("a"), "B");
        Fallo f;
        f.punto = Fallo::RENOMBRE;
        f.abandonar = true;
        QVERIFY(!ArchivoProyecto::Archivar(carpeta, QStringLiteral("a"), &f));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes);
        QCOMPARE(Leer(QStringLiteral("proyecto.tmp")), Cerrado(Z("\0a\0B"), 1));
        QCOMPARE(Leer(QStringLiteral("a")), QByteArray("B"));
    }

    // A folder sync that fails after the rename: the store or removal is done, in place, and
    // answered apart as not confirmed by the disk, with a log line.
    void falloAlSincronizarCarpeta()
    {
        Escribir(QStringLiteral("proyecto.dat"), Z("\0a\0A"));
        Escribir(QStringLiteral("a"), "B");
        Fallo f;
        f.punto = Fallo::SINCRONIZADO_CARPETA;
        const int lineas = LineasLog();
        const ArchivoProyecto::Resultado r = ArchivoProyecto::Archivar(carpeta, QStringLiteral("a"), &f);
        QCOMPARE(int(r.valor), int(ArchivoProyecto::Resultado::SIN_CONFIRMAR));
        QVERIFY(r);
        QCOMPARE(LineasLog(), lineas + 1);
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Cerrado(Z("\0a\0B"), 1));
        QVERIFY(!Existe(QStringLiteral("a")));
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
        const ArchivoProyecto::Resultado e = ArchivoProyecto::Eliminar(carpeta, QStringLiteral("a"), &f);
        QCOMPARE(int(e.valor), int(ArchivoProyecto::Resultado::SIN_CONFIRMAR));
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Cerrado(QByteArray("con cierre\n"), 0));
        QCOMPARE(int(ArchivoProyecto::Archivar(carpeta, QStringLiteral("a")).valor), int(ArchivoProyecto::Resultado::HECHO));
    }

    // One action's stores in a transaction: replacing, appending, storing the same record
    // again, removing, removing an absent record. Until Confirmar the archive and the loose files
    // are untouched while Leer sees the changes; Confirmar leaves the bytes the same
    // stores one by one would, as the model writes them, and deletes the loose files stored.
    void transaccion_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::newRow("closed archive") << Cerrado(Z("\0a\0A\0b\0BBB\0c\0C"), 3);
        QTest::newRow("old archive, leading bytes, cut head") << Z("pre\0a\0A\r\n\0b\0BBB\0c\0C\0cor");
        QTest::newRow("no archive") << QByteArray();
    }
    void transaccion()
    {
        QFETCH(QByteArray, antes);
        if (!antes.isNull())
            Escribir(QStringLiteral("proyecto.dat"), antes);
        // The expected bytes: the model applying each store in turn.
        QByteArray esperado = antes;
        auto archivado = [&](const QByteArray& n, const QByteArray& c) { esperado = Modelo::Analizar(esperado).Archivado(n, TextoALF(c)); };
        auto eliminado = [&](const QByteArray& n) { esperado = Modelo::Analizar(esperado).Eliminado(n); };
        {
            ArchivoProyecto::Transaccion t(carpeta);
            Escribir(QStringLiteral("b"), "nuevo\r\nB\n");
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("b")));
            archivado("b", "nuevo\r\nB\n");
            Escribir(QStringLiteral("d"), "D1");
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("d")));
            archivado("d", "D1");
            QCOMPARE(Registro("d"), QByteArray("D1"));
            Escribir(QStringLiteral("d"), "D2\n");
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("d")));
            archivado("d", "D2\n");
            QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("c")));
            eliminado("c");
            QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("ausente")));
            QByteArray leido;
            bool hallado = false;
            QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("b"), &leido, &hallado));
            QVERIFY(hallado);
            QCOMPARE(leido, QByteArray("nuevo\nB\n"));
            QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("c"), &leido, &hallado));
            QVERIFY(!hallado);
            QVERIFY(ArchivoProyecto::Existe(carpeta));
            QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes.isNull() ? QByteArray("<ausente>") : antes);
            QCOMPARE(Leer(QStringLiteral("b")), QByteArray("nuevo\r\nB\n"));
            QCOMPARE(Leer(QStringLiteral("d")), QByteArray("D2\n"));
            QVERIFY(t.Confirmar());
        }
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), esperado);
        QVERIFY(!Existe(QStringLiteral("b")));
        QVERIFY(!Existe(QStringLiteral("d")));
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));

        // The same stores one by one leave the same bytes.
        const QByteArray una_a_una = carpeta + "una_a_una/";
        QVERIFY(QDir().mkpath(QFile::decodeName(una_a_una)));
        auto escribir = [&](const char* n, const QByteArray& b) { QFile f(QFile::decodeName(una_a_una + n)); return f.open(QIODevice::WriteOnly) && f.write(b) == b.size(); };
        QVERIFY(antes.isNull() || escribir("proyecto.dat", antes));
        QVERIFY(escribir("b", "nuevo\r\nB\n") && ArchivoProyecto::Archivar(una_a_una, QStringLiteral("b")));
        QVERIFY(escribir("d", "D2\n") && ArchivoProyecto::Archivar(una_a_una, QStringLiteral("d")));
        QVERIFY(ArchivoProyecto::Eliminar(una_a_una, QStringLiteral("c")));
        QFile f(QFile::decodeName(una_a_una + "proyecto.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), esperado);
    }

    // Destroyed without Confirmar nothing is written and the loose files stay: a later store
    // takes them. A transaction begun inside another joins it; the outer one writes, and an
    // inner one given up leaves nothing of its changes in it.
    void transaccionSinConfirmar()
    {
        const QByteArray antes = Cerrado(Z("\0a\0A\0b\0B"), 2);
        Escribir(QStringLiteral("proyecto.dat"), antes);
        {
            ArchivoProyecto::Transaccion t(carpeta);
            Escribir(QStringLiteral("a"), "A2");
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("a")));
            QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("b")));
        }
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), antes);
        QCOMPARE(Leer(QStringLiteral("a")), QByteArray("A2"));
        QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("a")));
        const QByteArray despues = Modelo::Analizar(antes).Archivado("a", "A2");
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), despues);

        {
            ArchivoProyecto::Transaccion exterior(carpeta);
            {
                ArchivoProyecto::Transaccion interior(carpeta);
                QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("b")));
                QVERIFY(interior.Confirmar());
            }
            QCOMPARE(Leer(QStringLiteral("proyecto.dat")), despues);
            QVERIFY(exterior.Confirmar());
        }
        const QByteArray sin_b = Modelo::Analizar(despues).Eliminado("b");
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), sin_b);
        // Once confirmed, stores write at once.
        Escribir(QStringLiteral("c"), "C");
        QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("c")));
        QVERIFY(!Existe(QStringLiteral("c")));
        const QByteArray con_c = Modelo::Analizar(sin_b).Archivado("c", "C");

        // Inner transactions given up, one after a store of the outer one and one inside another
        // inner one: the outer one writes only its own store, and the inner loose files stay.
        {
            ArchivoProyecto::Transaccion exterior(carpeta);
            Escribir(QStringLiteral("d"), "D");
            QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("d")));
            {
                ArchivoProyecto::Transaccion interior(carpeta);
                Escribir(QStringLiteral("a"), "A3");
                QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("a")));
                {
                    ArchivoProyecto::Transaccion otra(carpeta);
                    QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("c")));
                    Escribir(QStringLiteral("e"), "E");
                    QVERIFY(ArchivoProyecto::Archivar(carpeta, QStringLiteral("e")));
                    QVERIFY(otra.Confirmar());
                }
                bool hallado = true;
                QByteArray c;
                QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("c"), &c, &hallado) && !hallado);
            }
            {
                ArchivoProyecto::Transaccion interior(carpeta);
                QVERIFY(ArchivoProyecto::Eliminar(carpeta, QStringLiteral("d")));
            }
            bool hallado = false;
            QByteArray a;
            QVERIFY(ArchivoProyecto::Leer(carpeta, QStringLiteral("a"), &a, &hallado) && hallado);
            QCOMPARE(a, QByteArray("A2"));
            QVERIFY(exterior.Confirmar());
        }
        QCOMPARE(Leer(QStringLiteral("proyecto.dat")), Modelo::Analizar(con_c).Archivado("d", "D"));
        QCOMPARE(Leer(QStringLiteral("a")), QByteArray("A3"));
        QCOMPARE(Leer(QStringLiteral("e")), QByteArray("E"));
        QVERIFY(!Existe(QStringLiteral("d")));
    }

    // The confirmation failing (or killed) at every point, at every byte of the temporary file
    // and on a disk with every number of bytes left: "proyecto.dat" is the old archive or the
    // new one byte for byte, never a mix; a failure leaves every loose file as it was, and a
    // later confirmation of the same stores writes the new archive.
    void transaccionFallos_data()
    {
        QTest::addColumn<Fallo::Punto>("punto");
        QTest::addColumn<bool>("abandonar");
        const struct { Fallo::Punto p; const char* n; } puntos[] = {
            {Fallo::ABRIR_ARCHIVO, "open archive"}, {Fallo::CREAR_TEMPORAL, "create tmp"},
            {Fallo::ESCRITURA, "write"}, {Fallo::DISCO_LLENO, "full disk"}, {Fallo::VOLCADO, "flush"},
            {Fallo::SINCRONIZADO, "sync"}, {Fallo::CIERRE, "close"}, {Fallo::RENOMBRE, "rename"},
            {Fallo::SINCRONIZADO_CARPETA, "folder sync"}};
        for (const auto& p : puntos)
            for (bool abandonar : {false, true})
                QTest::addRow("%s%s", p.n, abandonar ? ", killed" : "") << p.p << abandonar;
    }
    void transaccionFallos()
    {
        QFETCH(Fallo::Punto, punto);
        QFETCH(bool, abandonar);
        const QByteArray antes = Cerrado(Z("\0a\0A\0b\0") + QByteArray(3 * BUFSIZ, 'B') + Z("\0c\0C"), 3);
        const QVector<QPair<QString, QByteArray>> sueltos = {
            {QStringLiteral("a"), "A nuevo\n"}, {QStringLiteral("d"), QByteArray(BUFSIZ, 'D')}};
        QByteArray nuevo = antes;
        for (const auto& s : sueltos)
            nuevo = Modelo::Analizar(nuevo).Archivado(s.first.toUtf8(), s.second);
        nuevo = Modelo::Analizar(nuevo).Eliminado("b");
        auto confirmar = [&](const Fallo* f) {
            ArchivoProyecto::Transaccion t(carpeta);
            bool ok = true;
            for (const auto& s : sueltos)
                ok = ArchivoProyecto::Archivar(carpeta, s.first) && ok;
            ok = ArchivoProyecto::Eliminar(carpeta, QStringLiteral("b")) && ok;
            return ok && t.Confirmar(f);
        };
        const bool por_bytes = punto == Fallo::ESCRITURA || punto == Fallo::DISCO_LLENO;
        for (long long k = 0; k <= (por_bytes ? nuevo.size() : 0); k += (k < 64 || k > nuevo.size() - 64 ? 1 : 97)) {
            const QString caso = QString("after %1 bytes").arg(k);
            Escribir(QStringLiteral("proyecto.dat"), antes);
            QFile::remove(Ruta(QStringLiteral("proyecto.tmp")));
            for (const auto& s : sueltos)
                Escribir(s.first, s.second);
            Fallo f;
            f.punto = punto;
            f.tras_bytes = k;
            f.abandonar = abandonar;
            const int lineas = LineasLog();
            const bool ok = confirmar(&f);
            const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
            QVERIFY2(dat == antes || dat == nuevo, qPrintable(caso));
            // The rename done, the archive is the new one even when the folder sync failed.
            QVERIFY2((dat == nuevo) == (ok || punto == Fallo::SINCRONIZADO_CARPETA), qPrintable(caso));
            if (ok) {
                for (const auto& s : sueltos)
                    QVERIFY2(!Existe(s.first), qPrintable(caso));
                QVERIFY2(!Existe(QStringLiteral("proyecto.tmp")), qPrintable(caso));
                continue;
            }
            for (const auto& s : sueltos)
                QVERIFY2(Leer(s.first) == s.second, qPrintable(caso));
            if (!abandonar) {
                QVERIFY2(LineasLog() == lineas + 1, qPrintable(caso));
                QVERIFY2(!Existe(QStringLiteral("proyecto.tmp")), qPrintable(caso));
            }
            // The retry writes what the failed confirmation did not.
            QVERIFY2(confirmar(nullptr), qPrintable(caso));
            QVERIFY2(Leer(QStringLiteral("proyecto.dat")) == nuevo, qPrintable(caso));
            QVERIFY2(!Existe(QStringLiteral("proyecto.tmp")), qPrintable(caso));
        }
        // Only once the disk takes every byte does the write succeed.
        if (por_bytes)
            QVERIFY(Leer(QStringLiteral("proyecto.dat")) == nuevo);
    }

    // An unreadable archive (here a folder in its place) is reported, never replaced.
    void archivoIlegible()
    {
        QVERIFY(QDir().mkpath(Dat()));
        Escribir(QStringLiteral("a"), "A");
        QVERIFY(!ArchivoProyecto::Archivar(carpeta, QStringLiteral("a")));
        QByteArray leido;
        bool hallado = false;
        QVERIFY(!ArchivoProyecto::Leer(carpeta, QStringLiteral("a"), &leido, &hallado));
        QVERIFY(!ArchivoProyecto::Eliminar(carpeta, QStringLiteral("a")));
        QVERIFY(QFileInfo(Dat()).isDir());
        QCOMPARE(Leer(QStringLiteral("a")), QByteArray("A"));
        QVERIFY(!Existe(QStringLiteral("proyecto.tmp")));
    }

    // Random and mutated archives through the three operations, compared with the model.
    void aleatorio()
    {
        std::mt19937 rng(20240611u);
        auto azar = [&](int n) { return int(rng() % unsigned(n)); };
        const QVector<QByteArray> nombres = {
            "ficha.txt", "BH.txt", "bh.txt", "a", "implantes.def", QString::fromUtf8("ñ.aju").toUtf8(),
            QByteArray(255, 'L'), QByteArray(40, 'm'), "trt.txt", "trt_1.txt"};
        auto nombre_azar = [&](const Modelo& m) {
            if (!m.registros.isEmpty() && azar(2) == 0) {
                const QByteArray n = m.registros[azar(m.registros.size())].first;
                if (!n.isEmpty() && n.size() <= 255 && !n.contains('/') && n != "." && n != ".."
                    && QString::fromUtf8(n).toUtf8() == n && n != "proyecto.dat" && n != "proyecto.tmp"
                    && n != kCierre)
                    return n;
            }
            return nombres[azar(nombres.size())];
        };
        auto bytes_azar = [&](int largo, bool con_cero) {
            QByteArray b;
            const char texto[] = "ab \r\n\r\n12.5-";
            for (int i = 0; i < largo; ++i) {
                int c = azar(4) == 0 ? azar(256) : texto[azar(int(sizeof texto) - 1)];
                if (c == 0 && !con_cero)
                    c = 'z';
                b += char(c);
            }
            return b;
        };
        auto archivo_azar = [&]() {
            QByteArray b;
            if (azar(3) == 0)
                return bytes_azar(azar(80), true);
            if (azar(4) == 0)
                b += bytes_azar(azar(5), false);
            const int n = azar(6);
            for (int k = 0; k < n; ++k) {
                b += '\0';
                b += azar(10) == 0 ? QByteArray(azar(2) ? 700 : 0, 'x') : nombres[azar(nombres.size())];
                b += '\0';
                b += bytes_azar(azar(30), false);
            }
            if (azar(5) == 0)
                b += '\0' + nombres[azar(nombres.size())].left(azar(10));
            else if (azar(3) == 0)
                b = Modelo::Analizar(b).Reescrito();
            for (int k = azar(4); k > 0 && !b.isEmpty(); --k) {
                const int i = azar(b.size());
                switch (azar(4)) {
                case 0: b[i] = char(azar(256)); break;
                case 1: b[i] = '\0'; break;
                case 2: b.remove(i, 1 + azar(3)); break;
                default: b.truncate(i); break;
                }
            }
            return b;
        };

        QElapsedTimer reloj;
        reloj.start();
        int entradas = 0;
        // A fixed number of inputs keeps the run the same on any machine.
        for (; entradas < 3000; ++entradas) {
            const QByteArray antes = archivo_azar();
            const Modelo m = Modelo::Analizar(antes);
            QCOMPARE(m.Bytes(), antes);
            const QByteArray nombre = nombre_azar(m);
            const QString qnombre = QString::fromUtf8(nombre);
            Escribir(QStringLiteral("proyecto.dat"), antes);
            QFile::remove(Ruta(qnombre));
            const int op = azar(4);
            const QString caso = QString("input %1, op %2").arg(entradas).arg(op);
            if (op == 0) {
                const int k = m.Buscar(nombre);
                QByteArray leido;
                bool hallado = false;
                QVERIFY2(ArchivoProyecto::Leer(carpeta, qnombre, &leido, &hallado), qPrintable(caso));
                QVERIFY2(hallado == (k >= 0) && leido == (k >= 0 ? m.registros[k].second : QByteArray()),
                         qPrintable(caso));
                QVERIFY2(Leer(QStringLiteral("proyecto.dat")) == antes && !Existe(qnombre), qPrintable(caso));
            } else if (op == 1 || op == 2) {
                const bool con_cero = azar(10) == 0;
                const QByteArray suelto = bytes_azar(azar(40), con_cero);
                Escribir(qnombre, suelto);
                Fallo f;
                if (azar(5) == 0) {
                    f.punto = Fallo::ESCRITURA;
                    f.tras_bytes = azar(antes.size() + suelto.size() + 3);
                }
                const bool ok = ArchivoProyecto::Archivar(carpeta, qnombre, &f);
                const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
                if (suelto.contains('\0')) {
                    QVERIFY2(!ok && dat == antes && Leer(qnombre) == suelto, qPrintable(caso));
                } else if (ok) {
                    QVERIFY2(dat == m.Archivado(nombre, TextoALF(suelto)), qPrintable(caso));
                    QVERIFY2(!Existe(qnombre), qPrintable(caso));
                    QVERIFY2(ArchivoProyecto::Revisar(dat).cierre == ArchivoProyecto::Revision::CIERRE_VALIDO,
                             qPrintable(caso));
                } else {
                    QVERIFY2(f.punto == Fallo::ESCRITURA, qPrintable(caso));
                    QVERIFY2(dat == antes && Leer(qnombre) == suelto, qPrintable(caso));
                }
            } else {
                QVERIFY2(ArchivoProyecto::Eliminar(carpeta, qnombre), qPrintable(caso));
                const QByteArray dat = Leer(QStringLiteral("proyecto.dat"));
                QVERIFY2(dat == m.Eliminado(nombre), qPrintable(caso));
                QVERIFY2(m.Buscar(nombre) < 0
                             || ArchivoProyecto::Revisar(dat).cierre == ArchivoProyecto::Revision::CIERRE_VALIDO,
                         qPrintable(caso));
            }
            QVERIFY2(!Existe(QStringLiteral("proyecto.tmp")), qPrintable(caso));
        }
        qInfo("randomised archives: %d inputs in %lld ms", entradas, static_cast<long long>(reloj.elapsed()));
    }

    // Projects written by the store, then cut at every length, changed at a stride of bytes
    // (another byte, or a 0x00), zeroed at the end, and changed and cut inside their closing
    // record: each opens with exactly the records written, byte for byte, or as damaged naming
    // every record lost that the project can tell of.
    void modeloDeDanos()
    {
        // What a project tells of its records (the model's own statement): every project holds
        // the first three; a guide's surface left loose shows a save, which writes the second
        // list; a complement's volume loose shows its folder and frame; the rest only the step
        // flags tell, and only while "BH.txt" reads as written.
        const QStringList siempre{"ficha.txt", "BH.txt", "limites.txt"};
        const QStringList al_grabar{"datos_guia_quirurgica.def", "nervios.def", "poligonal.def", "corte_axial.def",
                                    "implantes.def", "clips.def", "medidas.def", "planificacion.txt",
                                    "calibracion.txt"};
        const QStringList del_complemento{"ruta_protesis.txt", "limites_protesis.txt"};
        struct Proyecto
        {
            QString nombre;
            QVector<QPair<QByteArray, QByteArray>> escritos; // in the order stored
            QStringList sueltos;
            QStringList segun_pasos;                         // what its step flags tell of
        };
        auto texto = [](const QByteArray& nombre, int lineas) {
            QByteArray t;
            for (int i = 0; i < lineas; ++i)
                t += nombre.left(4) + ' ' + QByteArray::number(i * 37 % 101) + ".25 -" + QByteArray::number(i) + "\n";
            return t;
        };
        auto bh = [](std::initializer_list<int> pasos, int modo) {
            ArchivoBH b;
            for (int p : pasos)
                b.pasos[p] = true;
            b.modo_acople = modo;
            return EscribirBH(b);
        };
        auto guardado = [&](const QByteArray& bh_texto) {
            QVector<QPair<QByteArray, QByteArray>> r;
            for (const QString& n : al_grabar)
                r.append({n.toUtf8(), n == "calibracion.txt" ? QByteArray("120\n") : texto(n.toUtf8(), 4)});
            r.insert(r.size() - 1, {"BH.txt", bh_texto});
            return r;
        };
        const QVector<QPair<QByteArray, QByteArray>> creado{
            {"ruta_tomografia.txt", "/dicom/serie 1"}, {"ficha.txt", texto("ficha", 25)}, {"limites.txt", texto("lim", 3)}};
        QVector<Proyecto> proyectos;
        proyectos.append({"created", creado, {}, {}});
        // Coupled in mode 1 before its first save, the complement's volume in the folder.
        Proyecto modo1{"mode 1", creado, {"sisodo.def", "guia_quirurgica.stl", "protesis.sf", "protesis.dim"},
                       {"marcas_tp.txt", "marcas_tm.txt", "trt.txt", "trt_1.txt"}};
        for (const char* n : {"ruta_protesis.txt", "limites_protesis.txt", "marcas_tp.txt", "marcas_tm.txt", "trt.txt",
                              "trt_1.txt"})
            modo1.escritos.append({n, texto(n, 3)});
        modo1.escritos += guardado(bh({0, 1, 2, 4, 5, 6, 7, 8, 9}, 1));
        modo1.escritos.append(qMakePair(QByteArray("Panoramica.aju"), QByteArray("brillo 10\n")));
        proyectos.append(modo1);
        // Saved, then coupled in mode 2 and saved again (the save's records rewritten in place).
        Proyecto modo2{"mode 2", creado, {"sisodo.def"},
                       {"ruta_protesis.txt", "limites_protesis.txt", "marcas_acople_tp.txt", "marcas_acople_tm.txt",
                        "trt.txt", "trt_1.txt", "marcas_gq.txt"}};
        modo2.escritos += guardado(bh({0, 1}, 0));
        for (const char* n : {"ruta_protesis.txt", "limites_protesis.txt", "marcas_acople_tp.txt",
                              "marcas_acople_tm.txt", "trt.txt", "trt_1.txt", "marcas_gq.txt"})
            modo2.escritos.append({n, texto(n, 3)});
        modo2.escritos += guardado(bh({0, 1, 4, 5, 6, 7, 9}, 2));
        proyectos.append(modo2);

        QElapsedTimer reloj;
        reloj.start();
        int entradas = 0;
        int enteros_falsos = 0; // opened as whole with other records
        int sin_nombrar = 0;    // damaged, a record lost not named
        QStringList casos;
        for (const Proyecto& p : proyectos) {
            const QByteArray dir_p = carpeta + p.nombre.toUtf8().replace(' ', '_') + '/';
            QVERIFY(QDir().mkpath(QFile::decodeName(dir_p)));
            QVector<QPair<QByteArray, QByteArray>> registros;
            for (const auto& r : p.escritos) {
                QFile f(QFile::decodeName(dir_p + r.first));
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(r.second) == r.second.size());
                f.close();
                QVERIFY(ArchivoProyecto::Archivar(dir_p, QString::fromUtf8(r.first)));
                bool nuevo = true;
                for (auto& e : registros)
                    if (e.first == r.first) {
                        e.second = r.second;
                        nuevo = false;
                    }
                if (nuevo)
                    registros.append(r);
            }
            for (const QString& s : p.sueltos) {
                QFile f(QFile::decodeName(dir_p) + s);
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
            }
            QFile dat(QFile::decodeName(dir_p) + "proyecto.dat");
            QVERIFY(dat.open(QIODevice::ReadOnly));
            const QByteArray sano = dat.readAll();
            const QByteArray bh_escrito = [&] {
                for (const auto& r : registros)
                    if (r.first == "BH.txt")
                        return r.second;
                return QByteArray("<none>");
            }();
            auto conocible = [&](const QString& n, bool bh_intacto) {
                return siempre.contains(n) || (p.sueltos.contains("sisodo.def") && al_grabar.contains(n))
                       || (p.sueltos.contains("protesis.sf") && p.sueltos.contains("protesis.dim")
                           && del_complemento.contains(n))
                       || (bh_intacto && p.segun_pasos.contains(n));
            };
            // `corte`: bytes only lost at the end, so a record whose content changed was cut.
            auto comprobar = [&](const QByteArray& b, bool corte, const QString& caso) {
                ++entradas;
                const ArchivoDanado a = RevisarArchivoDanado(dir_p, b);
                QVector<QPair<QByteArray, QByteArray>> leidos = Modelo::Analizar(b).registros;
                for (int k; (k = Modelo{QByteArray(), leidos, false, QByteArray()}.Buscar(kCierre)) >= 0;)
                    leidos.remove(k);
                if (!a.Danado()) {
                    if (leidos != registros) {
                        ++enteros_falsos;
                        casos << p.nombre + ", " + caso + ": opens as whole";
                    }
                    return;
                }
                QByteArray bh_leido = "<none>";
                for (const auto& r : leidos)
                    if (r.first == "BH.txt") {
                        bh_leido = r.second;
                        break;
                    }
                for (const auto& r : registros) {
                    const QString n = QString::fromUtf8(r.first);
                    const int k = Modelo{QByteArray(), leidos, false, QByteArray()}.Buscar(r.first);
                    const bool perdido = k < 0 || (corte && leidos[k].second != r.second);
                    if (perdido && conocible(n, bh_leido == bh_escrito) && !a.ilegibles.contains(n)) {
                        ++sin_nombrar;
                        casos << p.nombre + ", " + caso + ": " + n + " not named";
                    }
                }
            };
            const int cierre = sano.lastIndexOf('\0' + kCierre + '\0');
            QVERIFY(cierre > 0);
            comprobar(sano, true, QStringLiteral("as written"));
            for (int n = 0; n < sano.size(); ++n)
                comprobar(sano.left(n), true, QString("cut at %1").arg(n));
            for (int n = 100; n <= 400 && n <= sano.size(); ++n) {
                QByteArray b = sano;
                b.replace(b.size() - n, n, QByteArray(n, '\0'));
                comprobar(b, true, QString("last %1 bytes zeroed").arg(n));
            }
            auto cambiado = [&](int i, bool cero) {
                QByteArray b = sano;
                b[i] = cero ? '\0' : b[i] == '\0' ? 'x' : char(b[i] ^ 0x41);
                return b;
            };
            for (int i = 0; i < sano.size(); i += 3) {
                for (bool cero : {false, true}) {
                    if (cero && sano[i] == '\0')
                        continue;
                    comprobar(cambiado(i, cero), false, QString("byte %1 changed%2").arg(i).arg(cero ? " to 0x00" : ""));
                }
            }
            for (int i = 0; i < cierre; i += 17) {
                const QByteArray b = cambiado(i, (i / 17) % 2 == 1);
                for (int n = cierre + 1; n < b.size(); ++n)
                    comprobar(b.left(n), false, QString("byte %1 changed, cut at %2").arg(i).arg(n));
            }
        }
        qInfo("damage model: %d inputs in %lld ms; %d opened as whole with other records, %d left a lost record "
              "unnamed", entradas, static_cast<long long>(reloj.elapsed()), enteros_falsos, sin_nombrar);
        QVERIFY2(casos.isEmpty(), qPrintable(QStringList(casos.mid(0, 8)).join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestArchivoProyecto)
#include "test_archivo_proyecto.moc"
