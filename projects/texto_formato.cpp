/*
 * Turns values into text and text back into values whatever the process locale, and moves whole
 * files to and from the disk. The writer appends to one buffer and returns itself, so calls chain.
 * The reader's methods share a single position: one that finds nothing leaves it where it was, so
 * another can be tried on the same spot. Saving content from memory is the streamed save with a
 * single write, and the streamed save fills a temporary file that takes the target's place only
 * once its bytes are synced.
 */
#include "projects/texto_formato.h"

#include "projects/sincronizar_carpeta.h"
#include "shell/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <unistd.h>

QByteArray RutaOchoBits(const QString& ruta)
{
    QByteArray b;
    b.reserve(ruta.size());
    for (const QChar c : ruta)
        b.append(static_cast<char>(c.unicode() & 0xFF));
    return b;
}

QByteArray ModoTexto(const QByteArray& bytes)
{
    if (!bytes.contains('\r'))
        return bytes;
    QByteArray t;
    t.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        // Only the CR right before a LF goes: "a\r\r\nb" becomes "a\r\nb", and a CR that is the
        // last byte stays.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        t.append(bytes[i]);
    }
    return t;
}

QString SinCaracteresControl(const QString& texto)
{
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto)
        if (c.category() != QChar::Other_Control)
            t.append(c);
    return t;
}

// ---------------------------------------------------------------------------------------

EscritorFormato& EscritorFormato::F(double v)
{
    // The longest finite value takes 317 characters (sign, 309 digits, point, 6 decimals), so the
    // conversion cannot run out of room and its error code is not looked at.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    texto_.append(buf, static_cast<int>(r.ptr - buf));
    return *this;
}

EscritorFormato& EscritorFormato::D(long long v)
{
    texto_.append(QByteArray::number(v));
    return *this;
}

EscritorFormato& EscritorFormato::C(char c)
{
    texto_.append(c);
    return *this;
}

EscritorFormato& EscritorFormato::T(const char* texto)
{
    texto_.append(texto);
    return *this;
}

EscritorFormato& EscritorFormato::T(const QByteArray& texto)
{
    texto_.append(texto);
    return *this;
}

// ---------------------------------------------------------------------------------------

namespace {
bool EsBlanco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

void LectorFormato::SaltarBlancos()
{
    while (pos_ < t_.size() && EsBlanco(t_[pos_]))
        ++pos_;
}

bool LectorFormato::Entero(int* v)
{
    const int inicio = pos_;
    SaltarBlancos();
    int i = pos_;
    bool negativo = false;
    if (i < t_.size() && (t_[i] == '+' || t_[i] == '-'))
        negativo = t_[i++] == '-';
    const int digitos = i;
    long long valor = 0;
    while (i < t_.size() && t_[i] >= '0' && t_[i] <= '9') {
        // Digits past int's range are still consumed but no longer added, so valor cannot
        // overflow: it is at most 2147483647 when a digit goes in, which gives 21474836479 at
        // most.
        if (valor <= std::numeric_limits<int>::max())
            valor = valor * 10 + (t_[i] - '0');
        ++i;
    }
    if (i == digitos) {
        pos_ = inicio;
        return false;
    }
    // The sign goes on before the clamping: "-2147483648" is held as 2147483648 here, and clamping
    // that first would end in -2147483647.
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<int>::max())
        valor = std::numeric_limits<int>::max();
    if (valor < std::numeric_limits<int>::min())
        valor = std::numeric_limits<int>::min();
    *v = static_cast<int>(valor);
    pos_ = i;
    return true;
}

namespace {

enum class Numero { Ninguno, Valor, FueraDeRango };

// One "%f" number from p on. Unless there is none, `despues` is set past its characters, also
// when float cannot hold it (FueraDeRango: beyond float's range either way, `valor` untouched).
Numero EscanearReal(const char* p, const char* fin, float* valor, const char** despues)
{
    const char* i = p;
    while (i < fin && EsBlanco(*i))
        ++i;
    bool negativo = false;
    if (i < fin && (*i == '+' || *i == '-'))
        negativo = *i++ == '-';
    // from_chars takes no sign of its own and would read "-" followed by another sign.
    if (i >= fin || *i == '+' || *i == '-')
        return Numero::Ninguno;
    float v = 0.0f;
    const auto r = std::from_chars(i, fin, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        *despues = r.ptr;
        return Numero::FueraDeRango;
    }
    if (r.ec != std::errc())
        return Numero::Ninguno;
    *valor = negativo ? -v : v;
    *despues = r.ptr;
    return Numero::Valor;
}

} // namespace

bool LeerRealFormato(const char*& p, const char* fin, float* valor)
{
    const char* despues = nullptr;
    // Unlike in LectorFormato::Real, inf and nan come through as values here, so a caller that
    // needs a finite number has to test for it.
    if (EscanearReal(p, fin, valor, &despues) != Numero::Valor)
        return false;
    p = despues;
    return true;
}

bool LectorFormato::Real(float* v)
{
    const char* base = t_.constData();
    const char* despues = nullptr;
    float valor = 0.0f;
    const Numero n = EscanearReal(base + pos_, base + t_.size(), &valor, &despues);
    if (n == Numero::Ninguno)
        return false;
    const int inicio = pos_;
    pos_ = static_cast<int>(despues - base);
    // from_chars reads "inf" and "nan" as numbers, so they arrive as Valor and only isfinite turns
    // them away. In "1e50 7" the first number is logged and passed over, and the next call reads
    // 7.
    if (n == Numero::Valor && std::isfinite(valor)) {
        *v = valor;
        return true;
    }
    // The number is consumed, so that the values after it are read in their places; the
    // target keeps what it held.
    const QByteArray numero = t_.mid(inicio, pos_ - inicio).trimmed();
    QByteArray linea = origen_ ? QByteArray(origen_) + ": " : QByteArray();
    linea += "valor numerico no admitido (" + (numero.size() > 40 ? numero.left(40) + "..." : numero) +
             "), se conserva el anterior";
    EscribirLog(linea.constData());
    return true;
}

bool LectorFormato::Caracter(char* c)
{
    const int inicio = pos_;
    SaltarBlancos();
    if (pos_ >= t_.size()) {
        pos_ = inicio;
        return false;
    }
    *c = t_[pos_++];
    return true;
}

bool LectorFormato::Palabra(QByteArray* w)
{
    const int inicio = pos_;
    SaltarBlancos();
    int i = pos_;
    while (i < t_.size() && !EsBlanco(t_[i]))
        ++i;
    if (i == pos_) {
        pos_ = inicio;
        return false;
    }
    *w = t_.mid(pos_, i - pos_);
    pos_ = i;
    return true;
}

bool LectorFormato::Linea(QByteArray* linea)
{
    // No blanks are skipped first, so after Entero has read the 12 of "12\nabc" the first call
    // gives an empty line and the second "abc". A LF at the very end opens no further line.
    if (pos_ >= t_.size())
        return false;
    int fin = t_.indexOf('\n', pos_);
    if (fin < 0)
        fin = t_.size();
    *linea = t_.mid(pos_, fin - pos_);
    pos_ = fin < t_.size() ? fin + 1 : fin;
    return true;
}

bool LectorFormato::AlFinal()
{
    int i = pos_;
    while (i < t_.size() && EsBlanco(t_[i]))
        ++i;
    return i >= t_.size();
}

// ---------------------------------------------------------------------------------------

void RegistrarAviso(const QByteArray& aviso)
{
    if (!aviso.isEmpty())
        EscribirLog(aviso.constData());
}

bool LeerArchivoCompleto(const QByteArray& ruta, QByteArray* contenido)
{
    FILE* f = std::fopen(ruta.constData(), "rb");
    if (!f)
        return false;
    QByteArray datos;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        datos.append(buf, static_cast<int>(n));
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart and must
    // be asked before fclose.
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error)
        return false;
    *contenido = datos;
    return true;
}

bool GrabarArchivoCompleto(const QByteArray& ruta, const QByteArray& contenido, const FalloGrabacion* fallo)
{
    return GrabarArchivoSeguro(
        ruta,
        [&](SumideroBytes& s) { return s.Escribir(contenido.constData(), static_cast<std::size_t>(contenido.size())); },
        fallo);
}

namespace {

// The temporary file's stream, failing where the injection says.
class SumideroTemporal : public SumideroBytes
{
public:
    SumideroTemporal(FILE* f, const FalloGrabacion* fallo) : f_(f), fallo_(fallo) {}
    bool Escribir(const char* datos, std::size_t n) override
    {
        // One refusal is final: a producer that ignores it cannot add later bytes after a gap.
        if (!ok_)
            return false;
        if (fallo_ && fallo_->punto == FalloGrabacion::ESCRITURA) {
            // With tras_bytes 10 and 8 bytes already out, resto is 2: a write of 2 passes, one of
            // 5 leaves 2 bytes in the file and fails.
            const long long resto = std::max(0LL, fallo_->tras_bytes - escritos_);
            if (static_cast<long long>(n) > resto) {
                // The bytes before the failing one reach the file, as a short write would.
                std::fwrite(datos, 1, static_cast<std::size_t>(resto), f_);
                escritos_ += resto;
                return ok_ = false;
            }
        }
        ok_ = std::fwrite(datos, 1, n, f_) == n;
        escritos_ += static_cast<long long>(n);
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    FILE* f_;
    const FalloGrabacion* fallo_;
    long long escritos_ = 0;
    bool ok_ = true;
};

bool Simula(const FalloGrabacion* fallo, FalloGrabacion::Punto p)
{
    return fallo && fallo->punto == p;
}

} // namespace

bool GrabarArchivoSeguro(const QByteArray& ruta, const std::function<bool(SumideroBytes&)>& producir,
                         const FalloGrabacion* fallo)
{
    // In the same folder as the target, since rename cannot cross file systems and replaces the
    // old file in one step.
    const QByteArray temporal = ruta + ".tmp";
    FILE* f = Simula(fallo, FalloGrabacion::CREAR) ? nullptr : std::fopen(temporal.constData(), "wb");
    if (!f)
        return false;
    SumideroTemporal sumidero(f, fallo);
    // Ok() catches a producer that returns true although the sink refused bytes.
    bool ok = producir(sumidero) && sumidero.Ok();
    // In these three lines the call stands left of ok, so it runs even after a failure and the
    // stream gets closed. fflush must come before fsync, which sees only what has left stdio's
    // buffer.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok && !Simula(fallo, FalloGrabacion::VOLCADO);
    if (ok)
        ok = !Simula(fallo, FalloGrabacion::RENOMBRE) && std::rename(temporal.constData(), ruta.constData()) == 0;
    if (!ok) {
        std::remove(temporal.constData());
        return false;
    }
    // The new name reaches the disk with its folder.
    const int barra = ruta.lastIndexOf('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d"; without the middle case the
    // root would come out as an empty path.
    const QByteArray carpeta = barra < 0 ? QByteArray(".") : barra == 0 ? QByteArray("/") : ruta.left(barra);
    return !Simula(fallo, FalloGrabacion::SINCRONIZADO_CARPETA) && SincronizarCarpeta(carpeta) == 0;
}

bool ExisteArchivo(const QByteArray& ruta)
{
    // Asks only for existence, so a folder counts too, and a link whose target is gone does not.
    return ::access(ruta.constData(), F_OK) == 0;
}

bool BorrarArchivo(const QByteArray& ruta, const std::function<void(const QByteArray&)>& registro)
{
    const bool hecho = std::remove(ruta.constData()) == 0;
    const QByteArray linea = (hecho ? "Borrado " : "No se pudo borrar ") + ruta;
    if (registro)
        registro(linea);
    else
        EscribirLog(linea.constData());
    return hecho;
}

QString ConRuta(QString texto, const QString& ruta)
{
    // Each "%s" is replaced: "No existe %s." with "/d/a" gives "No existe /d/a.", while "Error: "
    // gives "Error: /d/a".
    return texto.contains(QLatin1String("%s")) ? texto.replace(QLatin1String("%s"), ruta) : texto + ruta;
}
