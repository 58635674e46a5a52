#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

// Helpers shared by the readers and writers of the small text files: locale-independent
// "%f" / "%d" output, formatted input that never trusts the file, and whole-file I/O on
// 8-bit paths.

// The 8-bit form of a path: the low byte of each character.
QByteArray RutaOchoBits(const QString& ruta);

// Text-mode view of a file's bytes: every CR that stands before a LF is dropped.
QByteArray ModoTexto(const QByteArray& bytes);

// Copy of `texto` without control characters (C0, DEL and C1), for text from outside that
// goes into a line of a line-based file.
QString SinCaracteresControl(const QString& texto);

// A message text with a path: in place of its "%s", or after it when it has none.
QString ConRuta(QString texto, const QString& ruta);

// Appends values as printf would in the "C" locale.
class EscritorFormato
{
public:
    EscritorFormato& F(double v);          // "%f"
    EscritorFormato& D(long long v);       // "%d"
    EscritorFormato& C(char c);            // "%c"
    EscritorFormato& T(const char* texto); // literal text
    EscritorFormato& T(const QByteArray& texto);

    const QByteArray& Texto() const { return texto_; }

private:
    QByteArray texto_;
};

// One number in the forms of "%f" input (optional blanks, sign, decimal or exponent form, inf,
// nan) from p on, independent of the locale. Advances p past it; false when no number starts
// there or when it lies beyond float's range (p is then left as it was).
bool LeerRealFormato(const char*& p, const char* fin, float* valor);

// Formatted input over a file's text, as scanf would read it in the "C" locale: every value
// first skips white space. A value that cannot be read leaves its target unchanged, returns
// false and leaves the position where the value should have begun. `origen` (a file name, or
// null) heads the reader's log lines.
class LectorFormato
{
public:
    explicit LectorFormato(const QByteArray& texto, const char* origen = nullptr) : t_(texto), origen_(origen) {}

    bool Entero(int* v); // "%d"; values beyond int saturate
    // "%f": reals must be finite. A number that float cannot hold (beyond its range, in
    // either direction, or inf or nan) is still consumed, so that the values after it are read
    // in their places: the target keeps its value, one line goes to the log and the result is
    // true. Only the number's own characters are consumed ("12abc" reads 12 and leaves "abc").
    bool Real(float* v);
    bool Caracter(char* c);      // " %c": the next byte that is not white space
    bool Palabra(QByteArray* w); // "%s": the next run of bytes that are not white space
    // The rest of the current line without its LF, which is consumed; false at the end.
    bool Linea(QByteArray* linea);
    // True when nothing but white space is left.
    bool AlFinal();

    int Posicion() const { return pos_; }

private:
    void SaltarBlancos();

    QByteArray t_;
    const char* origen_;
    int pos_ = 0;
};

// Writes a reader's fault line to the log; nothing when `aviso` is empty.
void RegistrarAviso(const QByteArray& aviso);

// Whole-file I/O on 8-bit paths (stdio, byte for byte).
// Reads the whole file; false when it cannot be opened or read.
bool LeerArchivoCompleto(const QByteArray& ruta, QByteArray* contenido);
// Replaces the file with `contenido`: the bytes go to ruta + ".tmp", are flushed and synced,
// and the temporary file is renamed over `ruta`, and its folder synced. On any failure before
// the rename the old file stays as it was, the temporary file is removed and the result is
// false; a folder that cannot be synced after it gives false with the new file in place.
// `fallo`: as in GrabarArchivoSeguro.
struct FalloGrabacion;
bool GrabarArchivoCompleto(const QByteArray& ruta, const QByteArray& contenido,
                           const FalloGrabacion* fallo = nullptr);

// Where a streamed file's bytes go; false when they could not be taken.
class SumideroBytes
{
public:
    virtual ~SumideroBytes() = default;
    virtual bool Escribir(const char* datos, std::size_t n) = 0;
};

// Failure injection for tests of the safe write: one step fails as the file system would.
struct FalloGrabacion
{
    enum Punto {
        NINGUNO,
        CREAR,     // create the temporary file
        ESCRITURA, // a write once `tras_bytes` bytes are in the temporary file
        VOLCADO,   // flush / sync / close
        RENOMBRE,  // rename over the file
        SINCRONIZADO_CARPETA // the sync of the file's folder after the rename
    };
    Punto punto = NINGUNO;
    long long tras_bytes = 0;
};

// The same safe replacement for a file too large to hold in memory: `producir` writes the
// content into the sink and returns false to abandon it (or when the sink refused bytes).
// Temporary ruta + ".tmp", flush, fsync, rename, sync of the folder; any failure up to the
// rename removes the temporary file, leaves the old file as it was and returns false. A folder
// that cannot be synced after the rename also returns false, with the new file in place.
bool GrabarArchivoSeguro(const QByteArray& ruta, const std::function<bool(SumideroBytes&)>& producir,
                         const FalloGrabacion* fallo = nullptr);
// Whether a file of that path exists (readable or not).
bool ExisteArchivo(const QByteArray& ruta);
// Removes the file `ruta` and says so to `registro` (the log when empty): "Borrado <ruta>", or
// "No se pudo borrar <ruta>" when it stays. True when removed.
bool BorrarArchivo(const QByteArray& ruta, const std::function<void(const QByteArray&)>& registro = {});
