#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The project archive "proyecto.dat": a sequence of records, each a 0x00 start mark, the
// record name (UTF-8, no 0x00), a 0x00 name end and the content (no 0x00), which runs up to
// the next start mark or the end of the file. Bytes before the first 0x00 belong to no record.
//
// `carpeta` is the 8-bit project folder path, ending with "/"; the archive is
// carpeta + "proyecto.dat" and a loose file is carpeta + the UTF-8 bytes of `nombre`.
//
// Every operation returns true when it completed, including the cases where there is nothing
// to do (record or loose file absent), and false after an I/O failure or a refused input; a
// failure writes one line to the log and leaves the archive and the loose file as they were.
// Archivar and Eliminar answer a Resultado, which reads as that bool: a store whose archive is
// renamed in place but whose folder could not be synced is SIN_CONFIRMAR (true, with a log
// line): it is done, and the disk did not confirm it.
// The archive is only ever replaced by renaming a complete, flushed "proyecto.tmp" over it;
// a store whose bytes did not all reach "proyecto.tmp" (any write, flush, sync or close
// failed, the unchanged-record path included) fails.
//
// Every rewrite ends the archive with a closing record named kNombreCierre, whose content is
// "registros N\nsha256 H\n": N the records before it and H the SHA-256 (lower-case hex) of
// every byte before its start mark. A rewrite drops every old closing record and a record head
// cut off at the end. Readers that do not know the closing record pass over it as over any
// record they do not look for. Every rewrite begins the archive with kMarcaCierre in place of
// whatever bytes came before its first start mark (they belong to no record), so that an archive
// cut before its closing record tells itself from an archive written before closing records
// existed, an older archive with leading bytes of its own included.
class ArchivoProyecto
{
public:
    // What a store or a removal did; it reads as the bool of the other operations.
    class Resultado
    {
    public:
        enum Valor {
            FALLO,
            HECHO,
            SIN_CONFIRMAR // the new archive is in place; the sync of its folder failed
        };
        Resultado(bool hecho) : valor(hecho ? HECHO : FALLO) {}
        Resultado(Valor v) : valor(v) {}
        operator bool() const { return valor != FALLO; }
        Valor valor;
    };

    // Failure injection for tests: makes one step of an operation fail as the file system
    // would. With `abandonar` the operation stops right there without any cleanup, as if the
    // process had been killed at that moment.
    struct FalloSimulado
    {
        enum Punto {
            NINGUNO,
            ABRIR_ARCHIVO,   // open "proyecto.dat" for reading
            CREAR_TEMPORAL,  // create "proyecto.tmp"
            ESCRITURA,       // a write to "proyecto.tmp" once `tras_bytes` bytes are in it
            // The file system takes `tras_bytes` bytes of "proyecto.tmp"; every write(2) after
            // them fails with ENOSPC, under whichever stdio call makes it (a write, a flush,
            // the close), and stdio drops what it held as it would on a full disk.
            DISCO_LLENO,
            VOLCADO,         // every flush of "proyecto.tmp" (the one before it is compared
                             // with the archive included)
            SINCRONIZADO,    // the fsync of "proyecto.tmp"
            CIERRE,          // the close of "proyecto.tmp"
            RENOMBRE,        // rename "proyecto.tmp" over "proyecto.dat"
            SINCRONIZADO_CARPETA // the fsync of the folder after the rename
        };
        Punto punto = NINGUNO;
        long long tras_bytes = 0;
        bool abandonar = false;
    };

    // One user action that changes several records, written as one rewrite of the archive.
    // While it lasts, Archivar, Grabar and Eliminar on `carpeta` change a copy of the archive held in
    // memory (reading the loose file as they do outside it), and Leer and Existe see
    // that copy. Confirmar writes the copy once ("proyecto.tmp", sync, rename, folder sync) and
    // then deletes the loose files stored. Destroyed without Confirmar, or when Confirmar fails,
    // nothing is written and the loose files stay as they were. A transaction begun on a folder
    // that already has one joins it: its Confirmar writes nothing and keeps its changes for the
    // outer one, which writes; destroyed without Confirmar it takes them back, leaving the outer
    // one as it found it. Inside a transaction the failure given to Archivar or Eliminar is not
    // used: their write happens at Confirmar, which takes its own.
    class Transaccion
    {
    public:
        explicit Transaccion(const QByteArray& carpeta);
        ~Transaccion();
        Transaccion(const Transaccion&) = delete;
        Transaccion& operator=(const Transaccion&) = delete;

        // Writes every staged change; true when there was nothing to write, and always true in a
        // joined transaction; SIN_CONFIRMAR when the archive is in place but its folder could not
        // be synced. The transaction ends: later stores write the archive at once.
        Resultado Confirmar(const FalloSimulado* fallo = nullptr);

        struct Estado;
        struct Unida;

    private:
        Estado* estado_ = nullptr; // null when joined, or once ended
        Unida* unida_ = nullptr;   // when joined and not yet confirmed: the outer one as found
    };

    // Stores the loose file as record `nombre` (in place when present, appended otherwise)
    // and deletes the loose file. No loose file: nothing happens, returns true. Line ends
    // CR LF become 0x0A; a loose file holding a 0x00 byte is refused.
    static Resultado Archivar(const QByteArray& carpeta, const QString& nombre,
                              const FalloSimulado* fallo = nullptr);

    // Stores `contenido` as record `nombre` as Archivar stores a loose file, without one: nothing
    // is written beside the archive.
    static Resultado Grabar(const QByteArray& carpeta, const QString& nombre, const QByteArray& contenido,
                            const FalloSimulado* fallo = nullptr);

    // Removes the first record named `nombre`; the archive is not rewritten when absent.
    // A missing archive is created empty first.
    static Resultado Eliminar(const QByteArray& carpeta, const QString& nombre,
                              const FalloSimulado* fallo = nullptr);

    // Reads the content of record `nombre` into memory; writes nothing. `encontrado` tells
    // whether the archive holds the record; a missing archive holds none and answers true.
    static bool Leer(const QByteArray& carpeta, const QString& nombre, QByteArray* contenido, bool* encontrado);

    // True when carpeta + "proyecto.dat" can be opened for reading.
    static bool Existe(const QByteArray& carpeta);

    // Longest record name in bytes.
    static constexpr int kMaxNombre = 511;

    static constexpr const char* kNombreCierre = "proyecto.fin";
    static constexpr const char* kMarcaCierre = "con cierre\n";
    // The closing record's content for `registros` records whose bytes hash to `sha256`.
    static QByteArray ContenidoCierre(long long registros, const QByteArray& sha256);

    // What the archive's bytes tell of its soundness. An archive is marked when it begins with
    // kMarcaCierre and a 0x00, or when all its bytes are the first ones of those (the empty file
    // included: it was cut inside them). A marked archive is whole only when its last closing
    // record is whole, matches every byte before it and ends the archive; an unmarked one
    // without closing record is of a program without closing records (or a file cut before its
    // first record): its soundness rests on its records reading whole. A record with an empty
    // name, which no writer makes, stands for 0x00 bytes where others were lost (a zeroed tail,
    // a zeroed block, a file of zeros): unless a closing record that holds follows it, the
    // archive, marked or not, is read as cut where those 0x00 bytes begin.
    struct Revision
    {
        enum Cierre {
            SIN_CIERRE,     // none in an unmarked archive, or records follow one that matches
                            // (stored by a program without closing records)
            CIERRE_VALIDO,  // the last closing record is whole, matches what precedes it and
                            // ends the archive
            CIERRE_FALLIDO, // the last closing record does not match (a byte changed, or its
                            // content cut short), whatever follows it
            CIERRE_CORTADO  // a marked archive ends before its closing record, or inside its
                            // head (a cut head whose bytes begin the closing record's name);
                            // or any archive holds 0x00 bytes for bytes lost where nothing
                            // proves it whole up to them
        };
        bool marcado = false;
        Cierre cierre = SIN_CIERRE;
        QStringList registros;        // the names in order, the closing record left out
        // Where the content of each record of `registros` lies in the bytes: [inicio, fin).
        struct Tramo
        {
            int inicio = 0;
            int fin = 0;
        };
        QVector<Tramo> contenidos;
        bool cabecera_cortada = false;
        QByteArray nombre_cortado;    // the bytes of a name cut off by the end
        // The names of records after 0x00 bytes that stand for bytes lost: readable, but nothing
        // proves them whole; they are left out of `registros`.
        QStringList tras_ceros;
        // Where those 0x00 bytes lie: [inicio_ceros, fin_ceros), -1 without them. Bytes after
        // them make a block lost inside the archive rather than a cut.
        int inicio_ceros = -1;
        int fin_ceros = -1;
    };
    static Revision Revisar(const QByteArray& bytes);
};
