// libFuzzer target for the project archive (configure with clang and -DDV_FUZZ=ON).
// Input: an operation byte, a name byte, a failure byte, a split byte, then the bytes of
// "proyecto.dat" and of the loose file. The result is compared with a reference model.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "projects/archivo_proyecto.h"

// Drives the archive's read, store and delete operations on real files in a per-process folder and
// aborts when the outcome differs from an independent in-memory parse. Modelo splits the archive
// bytes into records, and its edited copy gives the exact bytes a successful rewrite must leave.
// The folder is shared by successive inputs, so each one rewrites "proyecto.dat" and removes the
// loose file before acting. A refused operation must leave the files as they were. Log messages go
// to an empty function here.
void EscribirLog(const char*) {}

namespace {

struct Modelo
{
    QByteArray previo;
    QVector<QPair<QByteArray, QByteArray>> registros;
    // Kept apart from the name because a lone zero byte at the end is a cut record with an empty
    // name, which differs from no cut at all.
    bool cortado = false;
    QByteArray nombre_cortado;

    // Zero bytes alternate between opening a name and opening its content. With 0 standing for the
    // zero byte, "x0a0one0b" gives the leading bytes "x", the record a with content "one", and the
    // cut name "b", since no zero follows it.
    explicit Modelo(const QByteArray& b)
    {
        int i = b.indexOf('\0');
        if (i < 0) {
            previo = b;
            return;
        }
        previo = b.left(i);
        while (i < b.size()) {
            const int fin = b.indexOf('\0', i + 1);
            if (fin < 0) {
                cortado = true;
                nombre_cortado = b.mid(i + 1);
                return;
            }
            int sig = b.indexOf('\0', fin + 1);
            if (sig < 0)
                sig = b.size();
            registros.append({b.mid(i + 1, fin - i - 1), b.mid(fin + 1, sig - fin - 1)});
            i = sig;
        }
    }
    // Exact inverse of the constructor: leading bytes, records in order, then the cut name if
    // there is one.
    QByteArray Bytes() const
    {
        QByteArray b = previo;
        for (const auto& r : registros)
            b += '\0' + r.first + '\0' + r.second;
        if (cortado)
            b += '\0' + nombre_cortado;
        return b;
    }
    // Returns the first record of that exact name, or -1. Names are compared byte by byte, so case
    // counts, and later duplicates are left alone by the callers.
    int Buscar(const QByteArray& n) const
    {
        for (int k = 0; k < registros.size(); ++k)
            if (registros[k].first == n)
                return k;
        return -1;
    }
    // A rewrite: no old closing records, no cut head, the mark in place of any leading bytes,
    // and a new closing record over all that.
    QByteArray Reescrito() const
    {
        Modelo e = *this;
        // Searches again after each removal, so repeated closing records all go.
        for (int k; (k = e.Buscar("proyecto.fin")) >= 0;)
            e.registros.remove(k);
        e.cortado = false;
        e.previo.clear();
        QByteArray b = e.Bytes();
        if (b.isEmpty() || b[0] == '\0')
            b.prepend("con cierre\n");
        // The digest covers the mark and the kept records but not the closing record that carries
        // it; the count likewise leaves that record out.
        const QByteArray resumen = QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
        return b + '\0' + "proyecto.fin" + '\0' + "registros " + QByteArray::number(e.registros.size()) + "\nsha256 "
               + resumen + "\n";
    }
};

// A file that cannot be opened yields a marker text, so it does not pass for an empty one in the
// comparisons.
QByteArray Leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}
// A failed write of the test's own files aborts too, since the checks that follow would compare
// against the wrong contents.
void Escribir(const QString& ruta, const QByteArray& b)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
        std::abort();
}
void Comprobar(bool condicion)
{
    // abort works in every build, unlike assert, and libFuzzer reports it as a crash with the
    // input that caused it.
    if (!condicion)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n)
{
    if (n < 4)
        return 0;
    static const QByteArray carpeta = [] {
        const QByteArray c = QFile::encodeName(QDir::tempPath()) + "/fuzz_archivo_proyecto_" + QByteArray::number(int(::getpid())) + "/";
        QDir().mkpath(QFile::decodeName(c));
        return c;
    }();
    // Registered after `carpeta` is built, so it runs before `carpeta` is destroyed.
    static const bool limpieza = std::atexit([] { QDir(QFile::decodeName(carpeta)).removeRecursively(); }) == 0;
    (void)limpieza;
    // Includes two names that differ only in case and one of 255 bytes, the longest file name
    // common Linux file systems accept.
    static const QByteArray nombres[] = {"a", "b", "ficha.txt", "BH.txt", "bh.txt", "x", QByteArray(255, 'L')};
    const QString dir = QFile::decodeName(carpeta);
    const int op = datos[0] % 3;
    const QByteArray nombre = nombres[datos[1] % (sizeof nombres / sizeof nombres[0])];
    const QString qnombre = QString::fromLatin1(nombre);
    const QByteArray resto(reinterpret_cast<const char*>(datos + 4), int(n - 4));
    // The cut may fall anywhere from 0 to the full length. With 10 bytes left and a split byte of
    // 25, 25 % 11 = 3: three bytes form the archive and seven the loose file. A single byte also
    // limits the archive to 255 bytes.
    const int corte = resto.isEmpty() ? 0 : datos[3] % (resto.size() + 1);
    const QByteArray antes = resto.left(corte);
    const QByteArray suelto = resto.mid(corte);
    ArchivoProyecto::FalloSimulado fallo;
    // Values from 200 to 255 ask for a simulated write failure with tras_bytes from 0 to 55; 230
    // gives 30. Lower values leave the default in place.
    if (datos[2] >= 200) {
        fallo.punto = ArchivoProyecto::FalloSimulado::ESCRITURA;
        fallo.tras_bytes = datos[2] - 200;
    }

    const Modelo m(antes);
    // Checks the model itself first: parsing and joining again must lose nothing, or the later
    // comparisons would mean little.
    Comprobar(m.Bytes() == antes);
    const ArchivoProyecto::Revision r = ArchivoProyecto::Revisar(antes);
    // The archive code may recognise fewer records than the plain split, but not more.
    Comprobar(r.registros.size() <= m.registros.size());
    Escribir(dir + "proyecto.dat", antes);
    // A refused store in an earlier input leaves its loose file in the shared folder.
    QFile::remove(dir + qnombre);
    const int k = m.Buscar(nombre);
    if (op == 0) {
        QByteArray leido;
        bool hallado = false;
        // No simulated failure is passed to a read, so it must succeed for any bytes, and a
        // missing name is reported through hallado with empty content.
        Comprobar(ArchivoProyecto::Leer(carpeta, qnombre, &leido, &hallado));
        Comprobar(hallado == (k >= 0) && leido == (k >= 0 ? m.registros[k].second : QByteArray()));
        Comprobar(Leer(dir + "proyecto.dat") == antes && !QFile::exists(dir + qnombre));
    } else if (op == 1) {
        Escribir(dir + qnombre, suelto);
        const bool ok = ArchivoProyecto::Archivar(carpeta, qnombre, &fallo);
        if (ok) {
            Modelo e = m;
            // Line ends are converted on a copy; suelto stays as written for the comparison after
            // a refusal.
            const QByteArray texto = QByteArray(suelto).replace("\r\n", "\n");
            // An existing record keeps its position and only its content changes; a new name goes
            // to the end.
            if (k >= 0)
                e.registros[k].second = texto;
            else
                e.registros.append({nombre, texto});
            const QByteArray dat = Leer(dir + "proyecto.dat");
            // Success also means that the loose file had no zero byte, which would split the
            // record in two.
            Comprobar(!suelto.contains('\0') && dat == e.Reescrito());
            Comprobar(ArchivoProyecto::Revisar(dat).cierre == ArchivoProyecto::Revision::CIERRE_VALIDO);
            Comprobar(!QFile::exists(dir + qnombre));
        } else {
            // Only a zero byte in the content or a requested failure may cause a refusal, and then
            // both files must still hold their earlier bytes.
            Comprobar(suelto.contains('\0') || fallo.punto != ArchivoProyecto::FalloSimulado::NINGUNO);
            Comprobar(Leer(dir + "proyecto.dat") == antes && Leer(dir + qnombre) == suelto);
        }
    } else {
        const bool ok = ArchivoProyecto::Eliminar(carpeta, qnombre, &fallo);
        Modelo e = m;
        if (ok && k >= 0)
            e.registros.remove(k);
        Comprobar(ok || fallo.punto != ArchivoProyecto::FalloSimulado::NINGUNO);
        // Deleting a name that is not there may succeed, but must not rewrite: the archive keeps
        // its exact bytes and gains no closing record.
        Comprobar(Leer(dir + "proyecto.dat") == (ok && k >= 0 ? e.Reescrito() : antes));
    }
    // Whatever the operation and its outcome, no temporary file may remain.
    Comprobar(!QFile::exists(dir + "proyecto.tmp"));
    return 0;
}
