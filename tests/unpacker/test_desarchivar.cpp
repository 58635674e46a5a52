// desarchivar: the real program run on archives in a temporary working directory, and its
// unpacking routine driven in-process on random and mutated archives.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#define DESARCHIVAR_SIN_MAIN
#include "unpacker/desarchivar.cpp"

namespace {

// Binding the literal as an array keeps its length, so bytes after an embedded zero survive: for
// Z("n\0z") N is 4 and the result has 3 bytes. Building from a plain char pointer would stop at
// the first zero.
template <int N>
QByteArray Z(const char (&s)[N]) { return QByteArray(s, N - 1); }

using Lista = QVector<QPair<QByteArray, QByteArray>>;

// A well-formed archive of the given entries (name, contents).
QByteArray Paquete(const Lista& entradas)
{
    // The count field is three digits wide, and rightJustified pads but does not cut, so a list
    // must stay at 999 entries or fewer or every later field shifts.
    QByteArray b = QByteArray::number(entradas.size()).rightJustified(3, '0');
    // The heads of all entries come first. {a.txt, "abc"} and {b.bin, ""} give "002", then "01"
    // "3" "005" "a.txt", then "01" "0" "005" "b.bin", then "abc": width of the size, size, name
    // length, name.
    for (const auto& e : entradas) {
        const QByteArray tamano = QByteArray::number(e.second.size());
        b += QByteArray::number(tamano.size()).rightJustified(2, '0') + tamano;
        b += QByteArray::number(e.first.size()).rightJustified(3, '0') + e.first;
    }
    // Contents follow in the order of the heads with nothing between them, so the sizes alone tell
    // where one entry ends and the next begins.
    for (const auto& e : entradas)
        b += e.second;
    return b;
}

// The tests' own statement of which names may be written, kept apart from the routine under test.
// It compares whole components: "a/../b" is refused, while "..." and "..a" pass.
bool NombreSeguro(const QByteArray& nombre)
{
    return !nombre.isEmpty() && !nombre.startsWith('/') && !nombre.split('/').contains("..");
}

// Collects the entries in memory; optionally fails the writes of one entry.
struct DestinoMemoria : desarchivar::Destino
{
    // Filled only in Cerrar, so an entry that was started and then discarded does not appear here.
    Lista escritas;
    QByteArray nombre, datos;
    bool abierto = false;
    // Goes false at the first unsafe name, or at an entry opened while another is open, and stays
    // false for the life of the object.
    bool nombres_seguros = true;
    // Counts calls to Crear, so creadas - 1 is the zero-based index of the entry now being
    // written.
    int creadas = 0;
    // Index, in Crear calls, of the entry whose writes fail. -1 matches none, because creadas is
    // at least 1 once an entry is open.
    int falla_entrada = -1;

    bool Crear(const std::string& n) override
    {
        // The length is passed explicitly, so a zero byte left inside the name would be kept and
        // show up in the comparison with the expected names.
        nombre = QByteArray(n.data(), int(n.size()));
        // abierto has to be tested before it is set below; it is still true here if the previous
        // entry was neither closed nor discarded.
        nombres_seguros = nombres_seguros && NombreSeguro(nombre) && !abierto;
        abierto = true;
        // Descartar leaves the bytes of its entry behind, so they are dropped here before the next
        // entry collects its own.
        datos.clear();
        ++creadas;
        return true;
    }
    bool Escribir(const char* p, std::size_t n) override
    {
        // Failing before the append simulates a destination that takes nothing of the entry; the
        // caller is then expected to step over the rest of its contents.
        if (creadas - 1 == falla_entrada)
            return false;
        datos.append(p, int(n));
        return true;
    }
    bool Cerrar() override
    {
        abierto = false;
        escritas.append({nombre, datos});
        return true;
    }
    void Descartar() override { abierto = false; }
};

// Runs the routine on a stream instead of a path, with the destination chosen by the test. -1
// means no temporary file could be made and matches neither status the tests expect, 0 or 3.
int DesarchivarEnMemoria(const QByteArray& paquete, desarchivar::Destino& destino)
{
    std::FILE* f = std::tmpfile();
    if (!f)
        return -1;
    std::fwrite(paquete.constData(), 1, size_t(paquete.size()), f);
    // Goes back to the first byte and, as C requires between writing and reading on one stream,
    // makes the switch of direction valid.
    std::rewind(f);
    const int estado = desarchivar::Desarchivar(f, destino);
    std::fclose(f);
    return estado;
}

// The files written as the program writes them, with the folder sync answering `error`
// (0: synced); notes what each sync found under the entry's name.
struct DestinoSincronizado : desarchivar::DestinoArchivos
{
    // An errno value, returned in place of the real sync when it is not 0.
    int error = 0;
    QStringList vistos; // "name|contents" of the entry at each folder sync
    // SincronizarCarpeta is told only the folder, so the entry's name is remembered from Crear.
    std::string nombre;

    using DestinoArchivos::DestinoArchivos;
    bool Crear(const std::string& n) override
    {
        nombre = n;
        return DestinoArchivos::Crear(n);
    }
    int SincronizarCarpeta(int carpeta) override
    {
        // The name is relative, so the process must be in the directory the entries are written
        // to. "(none)" would show that the sync came before the file had its final name.
        QFile f(QString::fromStdString(nombre));
        vistos << QString::fromStdString(nombre) + '|'
                      + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(none)"));
        if (error == 0)
            return DestinoArchivos::SincronizarCarpeta(carpeta);
        // Set last, right before returning, because opening and reading the file above may change
        // errno.
        errno = error;
        return -1;
    }
};

} // namespace

// Most tests write an archive, run the program on it in a child process and compare the exit code
// and the resulting tree; others call the routine in-process with a destination of their own, to
// inject failures or to run thousands of inputs. init and cleanup give every test function and
// every data row a fresh directory pair, so no case sees files of another.
class TestDesarchivar : public QObject
{
    Q_OBJECT

    QTemporaryDir* raiz = nullptr;  // holds the archive and the working directory
    // Lies one level below raiz, so an entry such as "../x" that got through would land in raiz,
    // where NadaFuera looks.
    QString trabajo;

    // Runs the program; checks that it ended normally and printed nothing.
    int Ejecutar(const QStringList& argumentos)
    {
        // Returns the exit code, or a negative number that no exit code can equal: -1 for a
        // program that did not start, crashed or ran over 30 seconds, -2 for one that printed
        // something.
        QProcess p;
        // Only the child runs in the working directory; the test process stays where it is.
        p.setWorkingDirectory(trabajo);
        p.start(QStringLiteral(DESARCHIVAR_BIN), argumentos);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        const QByteArray salida = p.readAllStandardOutput() + p.readAllStandardError();
        if (!salida.isEmpty()) {
            qWarning("output: %s", salida.left(2000).constData());
            return -2;
        }
        return p.exitCode();
    }
    int Desempaquetar(const QByteArray& paquete)
    {
        // The archive sits beside the working directory, not in it, so Archivos lists nothing but
        // what was unpacked. The fixed name is one NadaFuera accepts.
        const QString ruta = raiz->path() + QStringLiteral("/paquete.dat");
        QFile f(ruta);
        // Truncating matters when one test unpacks several archives in turn: a shorter one must
        // not keep the tail of the one before. -3 marks a failure to write the archive.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(paquete) != paquete.size())
            return -3;
        // Flushes the buffered bytes, so the child finds the whole archive on disk.
        f.close();
        return Ejecutar({ruta});
    }
    // Every file under the working directory as "path|contents".
    QStringList Archivos() const
    {
        QStringList r;
        // Hidden files are included, so names like "..a" and a leftover temporary file starting
        // with a dot are seen too.
        QDirIterator it(trabajo, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            f.open(QIODevice::ReadOnly);
            // Latin-1 maps each byte to one character, so any contents can be compared without
            // loss.
            r << QDir(trabajo).relativeFilePath(ruta) + '|' + QString::fromLatin1(f.readAll());
        }
        // The iterator promises no order; expected lists in the tests must therefore be written in
        // sorted order.
        r.sort();
        return r;
    }
    // Nothing was written beside the working directory.
    bool NadaFuera() const
    {
        // entryList sorts by name, so whole lists can be compared. The archive may be absent, as
        // in tests that feed the routine directly; anything else beside "trabajo" makes the result
        // false.
        const QStringList fuera = QDir(raiz->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return fuera == QStringList{QStringLiteral("paquete.dat"), QStringLiteral("trabajo")}
               || fuera == QStringList{QStringLiteral("trabajo")};
    }
    // For tests that unpack many archives within one function, where init runs just once. The
    // directory has to exist again afterwards because the child is started in it.
    void Reiniciar()
    {
        QDir(trabajo).removeRecursively();
        QDir().mkpath(trabajo);
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one.
    void init()
    {
        raiz = new QTemporaryDir;
        QVERIFY(raiz->isValid());
        trabajo = raiz->path() + QStringLiteral("/trabajo");
        QVERIFY(QDir().mkpath(trabajo));
    }
    void cleanup()
    {
        // Deleting the object removes the directory and all below it. Qt Test calls cleanup after
        // a failed check too, so failures leave nothing behind.
        delete raiz;
        raiz = nullptr;
    }

    // Most archives here are spelled out byte by byte, because Paquete can produce well-formed
    // fields only. Statuses: 0 when all went well, 3 when an entry was not written or the archive
    // is malformed.
    void desarchivar_data()
    {
        QTest::addColumn<QByteArray>("paquete");
        QTest::addColumn<QStringList>("carpetas");  // made in the working directory first
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("archivos");

        const QStringList ninguna, nada;
        // Reads as 2 entries; width 1, size 3, name of 5 "a.txt"; width 1, size 0, name of 5
        // "b.bin"; then "abc" for the first and nothing for the second.
        QTest::newRow("two entries, the documented stream") << QByteArray("002013005a.txt010005b.binabc") << ninguna << 0
                                                           << QStringList{"a.txt|abc", "b.bin|"};
        QTest::newRow("trailing bytes ignored") << QByteArray("002013005a.txt010005b.binabcXYZ") << ninguna << 0
                                                << QStringList{"a.txt|abc", "b.bin|"};
        // Width "00" means no size digits follow: the next three bytes, "005", are already the
        // name length, and the size is 0.
        QTest::newRow("size width 0") << QByteArray("00100005a.txt") << ninguna << 0 << QStringList{"a.txt|"};
        QTest::newRow("count 0") << QByteArray("000") << ninguna << 0 << nada;
        // "-05" reads as -5, which leaves no entries to unpack and is not an error, unlike a
        // negative size, width or name length further down.
        QTest::newRow("negative count") << QByteArray("-05013005a.txtabc") << ninguna << 0 << nada;
        QTest::newRow("existing subfolder") << QByteArray("001013009sub/x.txtxyz") << QStringList{"sub"} << 0
                                            << QStringList{"sub/x.txt|xyz"};
        // Fields are read as numbers with leading blanks or a plus sign: " +2" is 2 entries, " 1"
        // width 1, "3" the size, "  5" the name length, and "+1" the second width.
        QTest::newRow("blanks and signs") << QByteArray(" +2 13  5a.txt+12005b.txtabcde") << ninguna << 0
                                          << QStringList{"a.txt|abc", "b.txt|de"};
        QTest::newRow("field without digits is 0") << QByteArray("00101x005a.txt") << ninguna << 0 << QStringList{"a.txt|"};
        // Width 3 takes "2x5" as the size field; reading stops at the x, giving 2, yet all three
        // bytes are consumed, so "005" follows in step.
        QTest::newRow("digits end at another character") << QByteArray("001032x5005a.txtab") << ninguna << 0
                                                         << QStringList{"a.txt|ab"};
        // All 7 bytes of the name are consumed but it ends at the zero, leaving "a.txt"; "Q" is
        // then the one byte of contents.
        QTest::newRow("zero byte ends the name") << Z("001011007a.txt\0zQ") << ninguna << 0 << QStringList{"a.txt|Q"};
        // The 40 characters are 39 zeros and a 3, so the size is 3: a long field is fine as long
        // as its value is small.
        QTest::newRow("40-character size field") << "00140" + QByteArray(39, '0') + "3005a.txtabc" << ninguna << 0
                                                 << QStringList{"a.txt|abc"};
        QTest::newRow("99-character size field") << "00199" + QByteArray(98, '0') + "3005a.txtabc" << ninguna << 0
                                                 << QStringList{"a.txt|abc"};
        QTest::newRow("same name twice: last wins") << Paquete({{"a.txt", "first"}, {"a.txt", "second"}}) << ninguna << 0
                                                    << QStringList{"a.txt|second"};
        // Only a component that is exactly ".." is refused; these merely contain dots.
        QTest::newRow("names of dots only in part") << Paquete({{"...", "1"}, {"..a", "2"}, {"a..", "3"}}) << ninguna << 0
                                                    << QStringList{"...|1", "..a|2", "a..|3"};
        // Entries not written: the rest still in step, status 3.
        QTest::newRow("missing folder skipped") << QByteArray("002013009nodir/a.b012005c.txtabcde") << ninguna << 3
                                                << QStringList{"c.txt|de"};
        QTest::newRow("name is a folder") << Paquete({{"sub", "abc"}, {"c.txt", "de"}}) << QStringList{"sub"} << 3
                                          << QStringList{"c.txt|de"};
        QTest::newRow("parent component refused") << Paquete({{"../fuera.txt", "abc"}, {"c.txt", "de"}}) << ninguna << 3
                                                  << QStringList{"c.txt|de"};
        QTest::newRow("parent inside the path") << Paquete({{"sub/../../fuera.txt", "abc"}, {"c.txt", "de"}})
                                                << QStringList{"sub"} << 3 << QStringList{"c.txt|de"};
        QTest::newRow("parent at the end") << Paquete({{"sub/..", "abc"}, {"c.txt", "de"}}) << QStringList{"sub"} << 3
                                           << QStringList{"c.txt|de"};
        QTest::newRow("empty name") << Paquete({{"", "abc"}, {"c.txt", "de"}}) << ninguna << 3 << QStringList{"c.txt|de"};
        // The name length is 1, but cutting at the zero byte leaves an empty name, refused like
        // the one above.
        QTest::newRow("name of a zero byte") << Paquete({{Z("\0"), "abc"}, {"c.txt", "de"}}) << ninguna << 3
                                             << QStringList{"c.txt|de"};
        // Malformed or truncated archives.
        QTest::newRow("empty archive") << QByteArray() << ninguna << 3 << nada;
        QTest::newRow("count cut") << QByteArray("00") << ninguna << 3 << nada;
        // A count without digits: a file that is no archive, refused whole.
        QTest::newRow("no archive: text") << QByteArray("Hola, mundo\n") << ninguna << 3 << nada;
        // Blanks alone are no number in the count, although a size field without digits is taken
        // as 0 above. The rest of this archive is well formed, so only the count can cause the 3.
        QTest::newRow("no archive: count of blanks") << QByteArray("   013005a.txtabc") << ninguna << 3 << nada;
        QTest::newRow("no archive: count of a sign") << QByteArray(" + 013005a.txtabc") << ninguna << 3 << nada;
        QTest::newRow("no archive: digit after a letter") << QByteArray("x01013005a.txtabc") << ninguna << 3 << nada;
        // Two entries are announced and one head is present. Nothing is written, since the heads
        // are all read before the first entry is unpacked.
        QTest::newRow("entry heads missing") << QByteArray("002013005a.txt") << ninguna << 3 << nada;
        // The name should have 5 bytes and only 3 are left.
        QTest::newRow("name cut") << QByteArray("001013005a.t") << ninguna << 3 << nada;
        QTest::newRow("size field cut") << QByteArray("00120") << ninguna << 3 << nada;
        // The second size field, "-1", spoils the whole archive: a.txt has a good head and its one
        // byte "Q", but is not written either.
        QTest::newRow("negative size") << QByteArray("002011005a.txt02-1005b.txtQ") << ninguna << 3 << nada;
        QTest::newRow("negative width") << QByteArray("001-1005a.txt") << ninguna << 3 << nada;
        QTest::newRow("negative name length") << QByteArray("001010-05a.txt") << ninguna << 3 << nada;
        // Here the heads are good, so unpacking starts: a.txt gets "abc", while b.txt announces 5
        // bytes and finds only "de".
        QTest::newRow("contents cut: incomplete entry dropped") << QByteArray("002013005a.txt015005b.txtabcde") << ninguna << 3
                                                                << QStringList{"a.txt|abc"};
        // 99 nines exceed every built-in integer type, so the value has to be caught while it is
        // read instead of wrapping round to some small size.
        QTest::newRow("size beyond any archive") << "00199" + QByteArray(99, '9') + "005a.txtabc" << ninguna << 3 << nada;
    }
    void desarchivar()
    {
        QFETCH(QByteArray, paquete);
        QFETCH(QStringList, carpetas);
        QFETCH(int, estado);
        QFETCH(QStringList, archivos);
        for (const QString& c : carpetas)
            QVERIFY(QDir(trabajo).mkpath(c));
        // The status is compared first; a failed check leaves the function at once, so the tree is
        // only looked at when the status was right.
        QCOMPARE(Desempaquetar(paquete), estado);
        QCOMPARE(Archivos(), archivos);
        QVERIFY(NadaFuera());
    }

    // Exit codes outside the unpacking itself: 1 without an argument, 2 when the argument cannot
    // be read as a file.
    void lineaDeOrdenes()
    {
        QCOMPARE(Ejecutar({}), 1);
        QCOMPARE(Ejecutar({raiz->path() + "/no_existe.dat"}), 2);
        QCOMPARE(Ejecutar({raiz->path()}), 2);  // a folder is no archive
        QCOMPARE(Archivos(), QStringList());
        // Further arguments are ignored.
        QFile f(raiz->path() + "/paquete.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("001013005a.txtabc");
        f.close();
        QCOMPARE(Ejecutar({f.fileName(), "x", "y"}), 0);
        QCOMPARE(Archivos(), QStringList{"a.txt|abc"});
        QVERIFY(NadaFuera());
    }

    void nombreAbsoluto()
    {
        // The absolute path points into the temporary directory, so even a file wrongly written
        // there would be found by the test and removed by cleanup.
        const QByteArray absoluto = QFile::encodeName(raiz->path()) + "/absoluto.txt";
        QCOMPARE(Desempaquetar(Paquete({{absoluto, "abc"}, {"c.txt", "de"}})), 3);
        QVERIFY(!QFile::exists(QFile::decodeName(absoluto)));
        QCOMPARE(Archivos(), QStringList{"c.txt|de"});
    }

    // An entry named like the archive would destroy the contents still to be read.
    void elPropioArchivo()
    {
        // Written by hand into the working directory because Desempaquetar puts its archive
        // outside it, where no accepted name could reach it.
        const QByteArray paquete = Paquete({{"p.dat", "abc"}, {"c.txt", "de"}});
        QFile f(trabajo + "/p.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(paquete);
        f.close();
        QCOMPARE(Ejecutar({"p.dat"}), 3);
        // Both halves count: the archive keeps every byte, and c.txt, whose contents come after
        // those of the refused entry, is still unpacked.
        QCOMPARE(Archivos(), (QStringList{"c.txt|de", "p.dat|" + QString::fromLatin1(paquete)}));
    }

    // An entry that is not completely written leaves the file of that name as it was, and no
    // temporary file behind.
    void entradaFallidaConservaArchivo()
    {
        // Both names exist beforehand, so the run shows the two outcomes side by side: a.txt is
        // complete and replaced, b.txt lacks 3 of its 5 bytes and stays "old".
        for (const char* n : {"a.txt", "b.txt"}) {
            QFile f(trabajo + '/' + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QCOMPARE(Desempaquetar(QByteArray("002013005a.txt015005b.txtabcde")), 3);
        QCOMPARE(Archivos(), (QStringList{"a.txt|abc", "b.txt|old"}));
        QVERIFY(NadaFuera());
    }

    // A file replaced keeps its permission bits, whatever the umask; a new file takes the
    // umask's default.
    void permisos_data()
    {
        QTest::addColumn<int>("previo");  // -1: no file of that name
        QTest::addColumn<int>("esperado");
        // 0666 without the bits of the umask 022 set in the test gives 0644.
        QTest::newRow("new file") << -1 << 0644;
        QTest::newRow("0600 kept") << 0600 << 0600;
        QTest::newRow("0640 kept") << 0640 << 0640;
        QTest::newRow("0755 kept") << 0755 << 0755;
        QTest::newRow("0400 read-only kept") << 0400 << 0400;
        // Creating a file under umask 022 cannot give 0666, so this row passes only if the bits
        // are set explicitly after creation.
        QTest::newRow("0666 beyond the umask kept") << 0666 << 0666;
    }
    void permisos()
    {
        QFETCH(int, previo);
        QFETCH(int, esperado);
        const QByteArray ruta = QFile::encodeName(trabajo + "/a.txt");
        if (previo >= 0) {
            QFile f(trabajo + "/a.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            // chmod is not subject to the umask, so the file starts with exactly the bits of the
            // row.
            QCOMPARE(::chmod(ruta.constData(), mode_t(previo)), 0);
        }
        // The umask belongs to the whole process, so it is put back before the first check, which
        // could leave the function early.
        const mode_t mascara = ::umask(022);  // inherited by the program
        const int estado = Desempaquetar(Paquete({{"a.txt", "new"}}));
        ::umask(mascara);
        QCOMPARE(estado, 0);
        QCOMPARE(Archivos(), QStringList{"a.txt|new"});
        struct stat st;
        QCOMPARE(::stat(ruta.constData(), &st), 0);
        // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file type.
        QCOMPARE(int(st.st_mode & 07777), esperado);
    }

    // The whole range of the format: more entries than 256, a 999-byte name, an archive
    // path longer than 511 bytes.
    void limitesDelFormato()
    {
        // 998 short entries and the long one below make 999, the most a three-digit count can
        // state.
        Lista entradas;
        for (int i = 0; i < 998; ++i)
            entradas.append({"f" + QByteArray::number(i), QByteArray::number(i * 7)});
        // Four folders of 200 bytes with their slashes make 804, and 195 more for the file name
        // reach 999, the most a three-digit name length can state. Each component stays below the
        // usual limit of 255 bytes.
        const QByteArray tramo(200, 'd');
        const QByteArray carpeta = tramo + '/' + tramo + '/' + tramo + '/' + tramo + '/';
        const QByteArray largo = carpeta + QByteArray(999 - carpeta.size(), 'n');
        QCOMPARE(largo.size(), 999);
        entradas.append({largo, "fin"});
        QVERIFY(QDir(trabajo).mkpath(QFile::decodeName(carpeta)));

        // Three folders add 603 characters and the file name 12, which passes 511 however short
        // the temporary path is. NadaFuera is not used here because these folders lie beside the
        // working directory.
        QString ruta = raiz->path();
        for (int i = 0; i < 3; ++i)
            ruta += '/' + QString(200, 'p');
        QVERIFY(QDir().mkpath(ruta));
        ruta += QStringLiteral("/paquete.dat");
        QVERIFY(ruta.size() > 511);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Paquete(entradas));
        f.close();
        QCOMPARE(Ejecutar({ruta}), 0);

        const QStringList hechos = Archivos();
        QCOMPARE(hechos.size(), 999);
        QVERIFY(hechos.contains(QString::fromLatin1(largo) + "|fin"));
        // The last of the short entries, "f997|6979"; a lost or shifted entry anywhere before it
        // would change its contents.
        QVERIFY(hechos.contains("f997|" + QString::number(997 * 7)));
    }

    // Entries far larger than one copy block keep their bytes and their order.
    void entradaGrande()
    {
        // The seed is fixed and the generator's output is defined by the C++ standard, so the
        // bytes are the same in every run.
        std::mt19937 rng(7u);
        // 3145735 bytes, an odd number, so copying in blocks of any even size ends with a partly
        // filled one.
        QByteArray grande(3 * 1024 * 1024 + 7, '\0');
        for (char& c : grande)
            c = char(rng());
        const QByteArray paquete = Paquete({{"grande.bin", grande}, {"c.txt", "de"}});
        QCOMPARE(Desempaquetar(paquete), 0);
        QFile f(trabajo + "/grande.bin");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == grande);
        // The small entry after the large one shows that exactly the announced number of bytes was
        // taken.
        QVERIFY(Archivos().contains("c.txt|de"));
    }

    // Links already in the working folder: a name whose folders pass through one is refused,
    // wherever it points; a link named as the entry itself is replaced by the file. Beside the
    // working folder: "fuera/" holding "f.txt" and "fuera.txt", both "old".
    void enlaces_data()
    {
        // An item ending in a slash is a folder to make. Items are made in order, so a folder must
        // come before a link inside it.
        QTest::addColumn<QStringList>("enlaces");  // "name>target", made in the working directory
        QTest::addColumn<QByteArray>("paquete");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("archivos");  // links as "name@"

        QTest::newRow("folder link out of the folder")
            << QStringList{"lnk>../fuera"} << Paquete({{"lnk/escaped.txt", "abc"}, {"c.txt", "de"}}) << 3
            << QStringList{"c.txt|de", "lnk@"};
        // f.txt exists in the linked folder, so following the link would overwrite a file instead
        // of adding one.
        QTest::newRow("folder link over an existing file")
            << QStringList{"lnk>../fuera"} << Paquete({{"lnk/f.txt", "abc"}, {"c.txt", "de"}}) << 3
            << QStringList{"c.txt|de", "lnk@"};
        QTest::newRow("folder link inside the folder")
            << QStringList{"sub/", "lnk>sub"} << Paquete({{"lnk/x.txt", "abc"}, {"c.txt", "de"}}) << 3
            << QStringList{"c.txt|de", "lnk@"};
        // A link's target is resolved from the folder holding the link, hence two steps up from
        // "sub".
        QTest::newRow("folder link deeper in the name")
            << QStringList{"sub/", "sub/lnk>../../fuera"} << Paquete({{"sub/lnk/x.txt", "abc"}, {"c.txt", "de"}}) << 3
            << QStringList{"c.txt|de", "sub/lnk@"};
        QTest::newRow("file link as a folder")
            << QStringList{"f.txt>../fuera.txt"} << Paquete({{"f.txt/x", "abc"}, {"c.txt", "de"}}) << 3
            << QStringList{"c.txt|de", "f.txt@"};
        // Status 0, and f.txt ends as a regular file; the "old" in fuera.txt must survive, which
        // shows the link was not written through.
        QTest::newRow("file link named as the entry is replaced")
            << QStringList{"f.txt>../fuera.txt"} << Paquete({{"f.txt", "abc"}, {"c.txt", "de"}}) << 0
            << QStringList{"c.txt|de", "f.txt|abc"};
        // Writing through this link would create nuevo.txt in "fuera", which the listing of that
        // folder would reveal.
        QTest::newRow("dangling link named as the entry is replaced")
            << QStringList{"f.txt>../fuera/nuevo.txt"} << Paquete({{"f.txt", "abc"}}) << 0 << QStringList{"f.txt|abc"};
        QTest::newRow("dot and doubled slashes still written")
            << QStringList{"sub/"} << Paquete({{"./a.txt", "abc"}, {"sub//./b.txt", "de"}}) << 0
            << QStringList{"a.txt|abc", "sub/b.txt|de"};
        // Nothing follows the last slash, so there is no file name to write.
        QTest::newRow("name ending in a slash")
            << QStringList{"sub/"} << Paquete({{"sub/", "abc"}, {"c.txt", "de"}}) << 3 << QStringList{"c.txt|de"};
    }
    void enlaces()
    {
        QFETCH(QStringList, enlaces);
        QFETCH(QByteArray, paquete);
        QFETCH(int, estado);
        QFETCH(QStringList, archivos);
        const QString fuera = raiz->path() + QStringLiteral("/fuera");
        QVERIFY(QDir().mkpath(fuera));
        for (const QString& n : {fuera + "/f.txt", fuera + ".txt"}) {
            QFile f(n);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        for (const QString& e : enlaces) {
            if (e.endsWith('/')) {
                QVERIFY(QDir(trabajo).mkpath(e));
                continue;
            }
            const QByteArray enlace = QFile::encodeName(trabajo + '/' + e.section('>', 0, 0));
            // Everything after the first '>' is handed to symlink unchanged, so the target stays
            // relative and need not exist.
            QCOMPARE(::symlink(QFile::encodeName(e.section('>', 1)).constData(), enlace.constData()), 0);
        }
        QCOMPARE(Desempaquetar(paquete), estado);

        QStringList hechos;
        // Archivos is not used because it lists files only and reads through links; here links to
        // folders and dangling ones must be seen as well.
        QDirIterator it(trabajo, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            const QFileInfo i(ruta);
            const QString nombre = QDir(trabajo).relativeFilePath(ruta);
            // Tested first, because isFile follows links and would report a link to a file as a
            // file. Plain folders match neither branch and are left out.
            if (i.isSymLink()) {
                hechos << nombre + '@';
            } else if (i.isFile()) {
                QFile f(ruta);
                QVERIFY(f.open(QIODevice::ReadOnly));
                hechos << nombre + '|' + QString::fromLatin1(f.readAll());
            }
        }
        hechos.sort();
        QCOMPARE(hechos, archivos);
        // Nothing written, made or replaced beside the working folder.
        QCOMPARE(QDir(fuera).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"f.txt"});
        for (const QString& n : {fuera + "/f.txt", fuera + ".txt"}) {
            QFile f(n);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
        // Takes the place of NadaFuera, which would reject the two extra names this test makes
        // itself.
        QCOMPARE(QDir(raiz->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{"fuera", "fuera.txt", "paquete.dat", "trabajo"}));
    }

    // A write that fails reports 3 and does not put the next entry out of step.
    void falloDeEscritura()
    {
        DestinoMemoria d;
        // The first entry fails on its first write with up to 200000 bytes still to pass; these
        // must be stepped over for the second to receive "bbb" and not a run of 'a'.
        d.falla_entrada = 0;
        QCOMPARE(DesarchivarEnMemoria(Paquete({{"a", QByteArray(200000, 'a')}, {"b", "bbb"}}), d), 3);
        QCOMPARE(d.escritas, (Lista{{"b", "bbb"}}));
    }

    // Each entry's folder is synced once its name is in place; a folder that cannot be synced
    // fails the entry (it stays written), one without folder sync (EINVAL) passes.
    void sincronizaCarpeta_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("estado");
        // Rows pair the errno injected with the status expected: EINVAL is taken as a file system
        // that cannot sync folders, while EIO counts as a failure.
        QTest::newRow("synced") << 0 << 0;
        QTest::newRow("I/O error") << int(EIO) << 3;
        QTest::newRow("no folder sync") << int(EINVAL) << 0;
    }
    void sincronizaCarpeta()
    {
        QFETCH(int, error);
        QFETCH(int, estado);
        QVERIFY(QDir(trabajo).mkpath(QStringLiteral("sub")));
        const QString anterior = QDir::currentPath();
        // The destination writes relative to the current directory and runs in this process, so
        // the process itself has to move.
        QVERIFY(QDir::setCurrent(trabajo));
        DestinoSincronizado d("paquete-inexistente.dat");
        d.error = error;
        const int r = DesarchivarEnMemoria(Paquete({{"a.txt", "abc"}, {"sub/b.txt", "de"}}), d);
        // Moved back before the results are compared: a failed check returns at once and would
        // leave the process in a directory that cleanup deletes.
        QVERIFY(QDir::setCurrent(anterior));
        QCOMPARE(r, estado);
        // Exactly one sync per entry, in order, with the full contents already under the final
        // name. The same holds with EIO, so a failed sync does not stop the entries after it.
        QCOMPARE(d.vistos, (QStringList{"a.txt|abc", "sub/b.txt|de"}));
        QCOMPARE(Archivos(), (QStringList{"a.txt|abc", "sub/b.txt|de"}));
        QVERIFY(NadaFuera());
    }

    // Random and mutated archives through the unpacking routine.
    void aleatorioEnProceso()
    {
        std::mt19937 rng(424242u);
        // Gives 0 to n - 1, and n must not be 0. The plain remainder gives the same sequence
        // everywhere, while the results of the standard distributions differ between libraries.
        auto azar = [&](int n) { return int(rng() % unsigned(n)); };
        // Safe and unsafe names mixed. The one with a zero byte is expected to be written as "n".
        const QVector<QByteArray> nombres = {"a.txt", "b", "sub/c", "../x", "/abs", "a/../b", "..", "", Z("n\0z"), "..."};
        QElapsedTimer reloj;
        reloj.start();
        int entradas = 0;
        // A fixed number of inputs keeps the run the same on any machine.
        for (; entradas < 4000; ++entradas) {
            Lista lista;
            for (int k = azar(6); k > 0; --k) {
                // About one entry in three has up to 69999 bytes, the others at most 19.
                QByteArray contenido(azar(3) == 0 ? azar(70000) : azar(20), 'c');
                for (char& c : contenido)
                    c = char(azar(256));
                lista.append({nombres[azar(nombres.size())], contenido});
            }
            QByteArray paquete = Paquete(lista);
            const bool mutado = azar(2) == 0;
            if (mutado) {
                // One to four changes, each made on the result of the one before. The loop ends
                // once the archive is empty, since azar(0) would divide by zero.
                for (int k = 1 + azar(4); k > 0 && !paquete.isEmpty(); --k) {
                    // Limited to the first 200 bytes, so that the changes often hit the heads even
                    // when the contents are long.
                    const int i = azar(qMin(paquete.size(), 200));
                    switch (azar(5)) {
                    case 0: paquete[i] = char(azar(256)); break;
                    // Sign, blank and digits are the characters that number fields give a meaning
                    // to, so they reach more cases than a random byte.
                    case 1: paquete[i] = "-+ 09"[azar(5)]; break;
                    case 2: paquete.remove(i, 1 + azar(3)); break;
                    case 3: paquete.insert(i, char('0' + azar(10))); break;
                    default: paquete.truncate(azar(paquete.size())); break;
                    }
                }
            }
            DestinoMemoria d;
            const int estado = DesarchivarEnMemoria(paquete, d);
            const QString caso = QString("input %1").arg(entradas);
            QVERIFY2(estado == 0 || estado == 3, qPrintable(caso));
            // Holds for mutated archives too: whatever the bytes, no unsafe name reaches Crear and
            // no entry is left open at the end.
            QVERIFY2(d.nombres_seguros && !d.abierto, qPrintable(caso));
            if (!mutado) {
                // Only an unmutated archive has a predictable outcome, worked out here from the
                // list it was built from.
                Lista esperadas;
                bool todas = true;
                for (auto e : lista) {
                    // Cut at the zero byte as the routine does it, before the name is judged:
                    // "n\0z" becomes "n" and is safe.
                    e.first = e.first.left(e.first.indexOf('\0') < 0 ? e.first.size() : e.first.indexOf('\0'));
                    if (NombreSeguro(e.first))
                        esperadas.append(e);
                    else
                        todas = false;
                }
                // Repeated names stay as separate items here, because the destination in memory
                // replaces nothing.
                QVERIFY2(d.escritas == esperadas, qPrintable(caso));
                QVERIFY2(estado == (todas ? 0 : 3), qPrintable(caso));
            }
        }
        qInfo("in-process randomised archives: %d inputs in %lld ms", entradas, static_cast<long long>(reloj.elapsed()));
    }

    // The real program on random and mutated archives: it ends normally, prints nothing,
    // reports 0 or 3 and writes nothing outside its working directory.
    void aleatorioPrograma()
    {
        std::mt19937 rng(1717u);
        auto azar = [&](int n) { return int(rng() % unsigned(n)); };
        // Each name that leads out of the working directory points into raiz, where NadaFuera can
        // see a file written by mistake.
        const QVector<QByteArray> nombres = {"a.txt", "sub/c", "../fuera", "sub/../../fuera2",
                                             QFile::encodeName(raiz->path()) + "/abs", "..", "", "nodir/x"};
        QElapsedTimer reloj;
        reloj.start();
        int entradas = 0;
        for (; entradas < 100; ++entradas) {
            Reiniciar();
            // Lets "sub/c" be written, while "nodir/x" keeps its missing folder and tests the
            // skipping of an entry.
            QDir(trabajo).mkpath(QStringLiteral("sub"));
            Lista lista;
            for (int k = azar(5); k > 0; --k)
                lista.append({nombres[azar(nombres.size())], QByteArray(azar(40), char('a' + azar(26)))});
            QByteArray paquete = Paquete(lista);
            // Three archives in four are changed; the rest run as built.
            if (azar(4) != 0) {
                for (int k = 1 + azar(3); k > 0 && !paquete.isEmpty(); --k) {
                    const int i = azar(qMin(paquete.size(), 120));
                    switch (azar(4)) {
                    case 0: paquete[i] = char(azar(256)); break;
                    // Slash and dot are added to the number characters, so a change inside a name
                    // can turn it into a different path.
                    case 1: paquete[i] = "-+ 09/."[azar(7)]; break;
                    case 2: paquete.remove(i, 1 + azar(3)); break;
                    default: paquete.truncate(azar(paquete.size())); break;
                    }
                }
            }
            const int estado = Desempaquetar(paquete);
            // The archive is given in hex, so a failing input can be rebuilt from the message
            // although it may hold unprintable bytes.
            const QString caso = QString("input %1: %2").arg(entradas).arg(QString::fromLatin1(paquete.toHex()));
            // Also rejects the negative results of Ejecutar and Desempaquetar: a crash, a timeout,
            // printed output or an archive that could not be stored.
            QVERIFY2(estado == 0 || estado == 3, qPrintable(caso));
            QVERIFY2(NadaFuera(), qPrintable(caso));
        }
        qInfo("program runs on randomised archives: %d in %lld ms", entradas, static_cast<long long>(reloj.elapsed()));
    }
};

// Supplies a main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestDesarchivar)
#include "test_desarchivar.moc"
