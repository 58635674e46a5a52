#include "projects/verificar_dicom.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A CT header takes a few kilobytes: the first read of a file.
constexpr qint64 kCabeceraTipica = 16 * 1024;

// Deepest nesting of sequences accepted; real CT headers stay far below it.
constexpr int kProfundidadMaxima = 16;
constexpr uint32_t kLargoIndefinido = 0xFFFFFFFFu;

// Data elements the DICOM library reads as sequences whatever VR a file gives them (its
// dictionary), sorted: their values must hold well-formed items.
const uint32_t kSecuenciasDiccionario[] = {
    0x00041220u, 0x00080082u, 0x00081032u, 0x00081084u, 0x00081100u, 0x00081110u, 0x00081111u,
    0x00081115u, 0x00081120u, 0x00081125u, 0x00081130u, 0x00081140u, 0x00081145u, 0x00081170u,
    0x00081198u, 0x00081199u, 0x00082112u, 0x00082218u, 0x00082220u, 0x00082228u, 0x00082229u,
    0x00082230u, 0x00082240u, 0x00082242u, 0x00082244u, 0x00082246u, 0x00100050u, 0x00180012u,
    0x00180014u, 0x00180026u, 0x00180029u, 0x0018002Au, 0x00180036u, 0x00185104u, 0x00186011u,
    0x00283000u, 0x00283010u, 0x00283110u, 0x00286100u, 0x00321064u, 0x00380004u, 0x00380044u,
    0x003A0200u, 0x003A0208u, 0x003A0209u, 0x003A020Au, 0x003A0211u, 0x00400008u, 0x0040000Au,
    0x00400100u, 0x00400220u, 0x00400260u, 0x00400270u, 0x00400275u, 0x00400293u, 0x00400295u,
    0x00400296u, 0x00400320u, 0x00400321u, 0x00400324u, 0x00400330u, 0x00400340u, 0x00400550u,
    0x00400555u, 0x0040059Au, 0x0040071Au, 0x004008D8u, 0x004008DAu, 0x004008EAu, 0x0040A043u,
    0x0040A073u, 0x0040A088u, 0x0040A168u, 0x0040A195u, 0x0040A300u, 0x0040A360u, 0x0040A370u,
    0x0040A372u, 0x0040A375u, 0x0040A385u, 0x0040A504u, 0x0040A525u, 0x0040A730u, 0x0040B020u,
    0x00411010u, 0x00411013u, 0x00411014u, 0x00411050u, 0x00500010u, 0x00540012u, 0x00540013u,
    0x00540016u, 0x00540022u, 0x00540032u, 0x00540052u, 0x00540062u, 0x00540063u, 0x00540072u,
    0x00540220u, 0x00540222u, 0x00540300u, 0x00540302u, 0x00540304u, 0x00540306u, 0x00540410u,
    0x00540412u, 0x00540414u, 0x00603000u, 0x00700001u, 0x00700008u, 0x0070005Au, 0x00700060u,
    0x00880200u, 0x2000001Eu, 0x200000A2u, 0x200000A4u, 0x200000A8u, 0x20000500u, 0x20000510u,
    0x20100500u, 0x20100510u, 0x20100520u, 0x20200110u, 0x20200111u, 0x20200130u, 0x20200140u,
    0x20400010u, 0x20400020u, 0x20500010u, 0x21000500u, 0x21200050u, 0x21200070u, 0x21300010u,
    0x21300015u, 0x21300030u, 0x21300040u, 0x21300050u, 0x21300060u, 0x21300080u, 0x213000A0u,
    0x213000C0u, 0x30020030u, 0x30040010u, 0x30040050u, 0x30040060u, 0x30060010u, 0x30060012u,
    0x30060014u, 0x30060016u, 0x30060020u, 0x30060030u, 0x30060039u, 0x30060040u, 0x30060080u,
    0x30060086u, 0x300600A0u, 0x300600B0u, 0x300600C0u, 0x30080010u, 0x30080020u, 0x30080030u,
    0x30080040u, 0x30080050u, 0x30080060u, 0x30080070u, 0x30080080u, 0x30080090u, 0x300800A0u,
    0x300800B0u, 0x300800C0u, 0x300800D0u, 0x30080100u, 0x30080110u, 0x30080120u, 0x30080130u,
    0x30080140u, 0x30080150u, 0x30080160u, 0x30080220u, 0x30080240u, 0x300A0010u, 0x300A0040u,
    0x300A0048u, 0x300A0070u, 0x300A00B0u, 0x300A00B6u, 0x300A00CAu, 0x300A00D1u, 0x300A00E3u,
    0x300A00F4u, 0x300A0107u, 0x300A0111u, 0x300A0116u, 0x300A011Au, 0x300A0180u, 0x300A0190u,
    0x300A01A0u, 0x300A01B4u, 0x300A0206u, 0x300A0210u, 0x300A0230u, 0x300A0260u, 0x300A0280u,
    0x300A02B0u, 0x300A02D0u, 0x300C0002u, 0x300C0004u, 0x300C000Au, 0x300C0020u, 0x300C0040u,
    0x300C0042u, 0x300C0050u, 0x300C0055u, 0x300C0060u, 0x300C0080u, 0x300C00B0u, 0x40080050u,
    0x40080111u, 0x40080117u, 0x40080118u, 0x50002600u, 0x54000100u, 0x600110C0u,
};

bool EsSecuenciaDiccionario(uint32_t etiqueta)
{
    const uint32_t* fin = kSecuenciasDiccionario + sizeof(kSecuenciasDiccionario) / sizeof(uint32_t);
    const uint32_t* p = std::lower_bound(kSecuenciasDiccionario, fin, etiqueta);
    return p != fin && *p == etiqueta;
}

uint16_t L16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t L32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t B16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

bool EsVr(const char* vr, const char* nombre) { return vr[0] == nombre[0] && vr[1] == nombre[1]; }

// Value representations whose length takes four bytes after two reserved ones.
bool VrLargo(const char* vr)
{
    static const char* const largos[] = {"OB", "OW", "SQ", "UN", "UT"};
    for (const char* l : largos)
        if (EsVr(vr, l))
            return true;
    return false;
}

// The value representations the DICOM library knows; it misreads any other (it takes the
// newer long ones, OD OF OL OV SV UC UR UV, for short ones).
bool VrConocido(const char* vr)
{
    static const char* const conocidos[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FL", "FD", "IS", "LO", "LT", "OB",
                                            "OW", "PN", "SH", "SL", "SQ", "SS", "ST", "TM", "UI", "UL", "UN", "US", "UT"};
    for (const char* c : conocidos)
        if (EsVr(vr, c))
            return true;
    return false;
}

// Value representations of the standard that the DICOM library does not know.
bool VrNuevo(const char* vr)
{
    static const char* const nuevos[] = {"OD", "OF", "OL", "OV", "SV", "UC", "UR", "UV"};
    for (const char* c : nuevos)
        if (EsVr(vr, c))
            return true;
    return false;
}

// First value of a decimal string: blanks around it, then a plain decimal number.
bool LeerDecimal(const uint8_t* p, uint32_t n, double* valor)
{
    QByteArray texto(reinterpret_cast<const char*>(p), int(n));
    const int barra = texto.indexOf('\\');
    if (barra >= 0)
        texto.truncate(barra);
    while (!texto.isEmpty() && (texto.endsWith(' ') || texto.endsWith('\0')))
        texto.chop(1);
    texto = texto.trimmed();
    if (texto.isEmpty())
        return false;
    for (char c : texto)
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    bool ok = false;
    const double v = texto.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *valor = v;
    return true;
}

// The first `cuantos` values of a multi-valued decimal string; false when it has fewer or one
// of them is not a number.
bool LeerDecimales(const uint8_t* p, uint32_t n, double* valores, int cuantos)
{
    uint32_t inicio = 0;
    for (int k = 0; k < cuantos; ++k) {
        if (inicio > n)
            return false;
        uint32_t fin = inicio;
        while (fin < n && p[fin] != '\\')
            ++fin;
        if (!LeerDecimal(p + inicio, fin - inicio, &valores[k]))
            return false;
        inicio = fin + 1;
    }
    return true;
}

// Half a unit of the last decimal written in each of the first three values of a
// multi-valued decimal string (1.5 gives 0.05, 2 gives 0.5, 1.25e1 gives 0.05).
void MediaUnidadEscrita(const uint8_t* p, uint32_t n, double* media_unidad)
{
    uint32_t i = 0;
    for (int k = 0; k < 3 && i < n; ++k) {
        int decimales = 0, exponente = 0, signo_exp = 1;
        bool en_fraccion = false, en_exponente = false;
        for (; i < n && p[i] != '\\'; ++i) {
            const char c = char(p[i]);
            if (c == '.')
                en_fraccion = true;
            else if (c == 'e' || c == 'E')
                en_exponente = true;
            else if (en_exponente && c == '-')
                signo_exp = -1;
            else if (c >= '0' && c <= '9') {
                if (en_exponente)
                    exponente = std::min(exponente * 10 + (c - '0'), 300);
                else if (en_fraccion)
                    ++decimales;
            }
        }
        ++i;
        media_unidad[k] = 0.5 * std::pow(10.0, double(signo_exp * exponente - decimales));
    }
}

// A UID without its padding.
QByteArray LeerUid(const uint8_t* p, uint32_t n)
{
    QByteArray uid(reinterpret_cast<const char*>(p), int(n));
    while (!uid.isEmpty() && (uid.endsWith('\0') || uid.endsWith(' ')))
        uid.chop(1);
    return uid.trimmed();
}

// True when a text value holds nothing but padding.
bool Vacio(const uint8_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    return true;
}

bool LeerEntero(const uint8_t* p, uint32_t n, long* valor)
{
    double v = 0.0;
    if (!LeerDecimal(p, n, &v) || v != std::floor(v) || std::fabs(v) > 1e9)
        return false;
    *valor = long(v);
    return true;
}

// Longest value of a file meta element the check lets the library read; the group's own
// values are far shorter, a private one (0002,0102) stays well under it.
constexpr uint32_t kValorMetaMaximo = 4096;

// Characters of a text value the DICOM library takes: printable ASCII.
bool TextoImprimible(const uint8_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E)
            return false;
    return true;
}

// A UID value: digits and dots, at most 64 bytes, padded to an even length with one 0x00.
bool UidValido(const uint8_t* p, uint32_t n)
{
    if (n > 64)
        return false;
    if (n > 0 && n % 2 == 0 && p[n - 1] == 0)
        --n;
    if (n == 0)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!(p[i] == '.' || (p[i] >= '0' && p[i] <= '9')))
            return false;
    return true;
}

struct Cabecera
{
    uint16_t grupo = 0;
    uint16_t elemento = 0;
    char vr[2] = {0, 0};
    uint32_t largo = 0;
    int64_t valor = 0;  // offset of the value

    uint32_t Etiqueta() const { return (uint32_t(grupo) << 16) | elemento; }
};

class Recorrido
{
public:
    // With `geometria` the walk stops at the pixel data and keeps the slice's geometry.
    Recorrido(const uint8_t* d, int64_t n, InfoDicom* info, GeometriaDicom* geometria = nullptr)
        : d_(d), n_(n), info_(info), geometria_(geometria)
    {
    }

    // The end of the main data set's Pixel Data value when it is native (not encapsulated)
    // and of defined length, as a geometry walk found it; -1 otherwise.
    int64_t FinPixelesNativos() const
    {
        if (valor_pixeles_ < 0 || encapsulado_ || largo_pixeles_ == kLargoIndefinido)
            return -1;
        return valor_pixeles_ + int64_t(largo_pixeles_);
    }

    // `implicito` walks the main data set in implicit VR whatever the transfer syntax says.
    FalloDicom Verificar(bool implicito = false)
    {
        if (!TieneMarcaDicm(d_, n_))
            return FalloDicom::NoEsParte10;
        int64_t p = 132;
        if (!Meta(&p))
            return fallo_;
        if (implicito)
            explicito_ = false;
        const int64_t inicio = p;
        if (!ConjuntoPrincipal(p)) {
            // A transfer syntax not decoded here says more than what follows it.
            if (sintaxis_no_soportada_)
                return FalloDicom::SintaxisNoSoportada;
            // A data set written in implicit VR under an explicit transfer syntax is
            // well formed, only not as its syntax says.
            if (explicito_ && !implicito && inicio < n_ && fallo_ == FalloDicom::EstructuraDanada) {
                InfoDicom info;
                GeometriaDicom g;
                Recorrido otro(d_, n_, &info, geometria_ ? &g : nullptr);
                const FalloDicom f = otro.Verificar(true);
                if (f == FalloDicom::Ninguno || f == FalloDicom::SinPixeles || f == FalloDicom::ImagenNoSoportada) {
                    if (geometria_)
                        *geometria_ = g;
                    fallo_ = FalloDicom::CodificacionNoSoportada;
                }
            }
            return fallo_;
        }
        if (!pixeles_vistos_)
            return FalloDicom::SinPixeles;
        if (sintaxis_no_soportada_)
            return FalloDicom::SintaxisNoSoportada;
        return codificacion_no_soportada_ ? FalloDicom::CodificacionNoSoportada : FalloDicom::Ninguno;
    }

private:
    bool Fallar(FalloDicom f)
    {
        if (fallo_ == FalloDicom::Ninguno)
            fallo_ = f;
        return false;
    }

    // `k` bytes from `p` lie inside both the file and the enclosing value ending at `fin`.
    bool Cabe(int64_t p, int64_t k, int64_t fin)
    {
        if (p + k > n_)
            return Fallar(FalloDicom::ElementoFueraDeArchivo);
        if (p + k > fin)
            return Fallar(FalloDicom::EstructuraDanada);
        return true;
    }

    bool LeerCabecera(int64_t p, int64_t fin, bool explicito, Cabecera* c)
    {
        if (!Cabe(p, 8, fin))
            return false;
        c->grupo = L16(d_ + p);
        c->elemento = L16(d_ + p + 2);
        if (!explicito || c->grupo == 0xFFFE) {
            c->vr[0] = c->vr[1] = 0;
            c->largo = L32(d_ + p + 4);
            c->valor = p + 8;
            return true;
        }
        c->vr[0] = char(d_[p + 4]);
        c->vr[1] = char(d_[p + 5]);
        if (!VrConocido(c->vr))
            return Fallar(VrNuevo(c->vr) ? FalloDicom::CodificacionNoSoportada : FalloDicom::EstructuraDanada);
        if (VrLargo(c->vr)) {
            if (!Cabe(p, 12, fin))
                return false;
            c->largo = L32(d_ + p + 8);
            c->valor = p + 12;
        } else {
            c->largo = L16(d_ + p + 6);
            c->valor = p + 8;
        }
        return true;
    }

    // A file meta value as the DICOM library reads it: an element of its dictionary under the
    // VR the dictionary gives it, and every value as its VR requires. The library overruns its
    // own buffers on bytes a UID cannot hold.
    bool ValorMetaValido(const Cabecera& c) const
    {
        static const struct {
            uint16_t elemento;
            const char* vr;
        } diccionario[] = {{0x0001, "OB"}, {0x0002, "UI"}, {0x0003, "UI"}, {0x0010, "UI"}, {0x0012, "UI"},
                           {0x0013, "SH"}, {0x0016, "AE"}, {0x0100, "UI"}, {0x0102, "OB"}};
        for (const auto& m : diccionario)
            if (m.elemento == c.elemento && !EsVr(c.vr, m.vr))
                return false;
        if (c.largo > kValorMetaMaximo)
            return false;
        const uint8_t* v = d_ + c.valor;
        if (EsVr(c.vr, "UI"))
            return UidValido(v, c.largo);
        if (EsVr(c.vr, "OB") || EsVr(c.vr, "UN"))
            return true;
        if (EsVr(c.vr, "UL"))
            return c.largo == 4;
        if (EsVr(c.vr, "AE") || EsVr(c.vr, "CS") || EsVr(c.vr, "SH"))
            return c.largo <= 16 && TextoImprimible(v, c.largo);
        if (EsVr(c.vr, "LO"))
            return c.largo <= 64 && TextoImprimible(v, c.largo);
        return false;
    }

    bool MetaFallida()
    {
        if (fallo_ == FalloDicom::EstructuraDanada)
            fallo_ = FalloDicom::MetaDanado;
        return false;
    }

    // File meta group: explicit VR little endian, opened by its group length.
    bool Meta(int64_t* p)
    {
        Cabecera c;
        if (!LeerCabecera(*p, n_, true, &c))
            return MetaFallida();
        if (c.Etiqueta() != 0x00020000u || !EsVr(c.vr, "UL") || c.largo != 4 || !Cabe(c.valor, 4, n_))
            return Fallar(FalloDicom::MetaDanado);
        const int64_t inicio = c.valor + 4;
        const int64_t fin = inicio + int64_t(L32(d_ + c.valor));
        if (fin > n_)
            return Fallar(FalloDicom::ElementoFueraDeArchivo);
        int64_t q = inicio;
        uint32_t anterior = c.Etiqueta();
        QByteArray sintaxis;
        while (q < fin) {
            if (!LeerCabecera(q, fin, true, &c))
                return MetaFallida();
            if (c.grupo != 0x0002 || c.Etiqueta() <= anterior || c.largo == kLargoIndefinido
                || c.valor + int64_t(c.largo) > fin || !ValorMetaValido(c))
                return Fallar(FalloDicom::MetaDanado);
            if (c.elemento == 0x0010)
                sintaxis = QByteArray(reinterpret_cast<const char*>(d_ + c.valor), int(c.largo));
            if (c.elemento == 0x0002 && geometria_)
                geometria_->clase_sop = LeerUid(d_ + c.valor, c.largo);
            anterior = c.Etiqueta();
            q = c.valor + c.largo;
        }
        if (sintaxis.endsWith('\0'))
            sintaxis.chop(1);
        if (geometria_)
            geometria_->sintaxis = sintaxis;
        if (sintaxis.isEmpty())
            return Fallar(FalloDicom::MetaDanado);
        if (sintaxis == "1.2.840.10008.1.2")
            info_->sintaxis = SintaxisDicom::ImplicitaLE;
        else if (sintaxis == "1.2.840.10008.1.2.1")
            info_->sintaxis = SintaxisDicom::ExplicitaLE;
        else if (sintaxis == "1.2.840.10008.1.2.5")
            info_->sintaxis = SintaxisDicom::RLE;
        else if (sintaxis == "1.2.840.10008.1.2.4.57" || sintaxis == "1.2.840.10008.1.2.4.70")
            info_->sintaxis = SintaxisDicom::JpegSinPerdida;
        else if (sintaxis == "1.2.840.10008.1.2.4.50" || sintaxis == "1.2.840.10008.1.2.4.51")
            info_->sintaxis = SintaxisDicom::JpegConPerdida;
        else if (geometria_ && sintaxis.startsWith("1.2.840.10008.1.2.4."))
            // Another compression (JPEG 2000, JPEG-LS...): its data set still reads as explicit
            // VR little endian, up to the pixel data where the geometry walk stops.
            sintaxis_no_soportada_ = true, info_->sintaxis = SintaxisDicom::JpegSinPerdida;
        else
            return Fallar(FalloDicom::SintaxisNoSoportada);
        explicito_ = info_->sintaxis != SintaxisDicom::ImplicitaLE;
        encapsulado_ = info_->sintaxis != SintaxisDicom::ImplicitaLE && info_->sintaxis != SintaxisDicom::ExplicitaLE;
        *p = fin;
        return true;
    }

    // A defined-length value that holds a sequence: a dictionary sequence, SQ in explicit VR,
    // and in implicit VR a value that opens with a tag of group FFFE (which then must be a
    // well-formed item).
    bool EsSecuenciaDefinida(const Cabecera& c) const
    {
        if (EsSecuenciaDiccionario(c.Etiqueta()))
            return true;
        if (explicito_)
            return EsVr(c.vr, "SQ");
        return c.largo >= 4 && L16(d_ + c.valor) == 0xFFFE;
    }

    bool AdmiteLargoIndefinido(const Cabecera& c) const
    {
        return !explicito_ || EsVr(c.vr, "SQ") || EsVr(c.vr, "UN");
    }

    // Items of a sequence from `inicio`, up to `fin_definido` or, when that is negative, up
    // to the sequence delimiter. `*salida` is the first byte after the sequence.
    bool Secuencia(int64_t inicio, int64_t fin_definido, int profundidad, int64_t* salida)
    {
        if (profundidad > kProfundidadMaxima)
            return Fallar(FalloDicom::EstructuraDanada);
        const int64_t limite = fin_definido >= 0 ? fin_definido : n_;
        int64_t p = inicio;
        for (;;) {
            if (fin_definido >= 0 && p == fin_definido) {
                *salida = p;
                return true;
            }
            if (!Cabe(p, 8, limite))
                return false;
            const uint16_t g = L16(d_ + p), e = L16(d_ + p + 2);
            const uint32_t largo = L32(d_ + p + 4);
            if (g == 0xFFFE && e == 0xE0DD) {
                if (fin_definido >= 0 || largo != 0)
                    return Fallar(FalloDicom::EstructuraDanada);
                *salida = p + 8;
                return true;
            }
            if (g != 0xFFFE || e != 0xE000)
                return Fallar(FalloDicom::EstructuraDanada);
            int64_t q = p + 8;
            if (largo == kLargoIndefinido) {
                if (!Conjunto(&q, limite, profundidad, true))
                    return false;
                p = q;
            } else {
                if (!Cabe(q, largo, limite))
                    return false;
                if (!Conjunto(&q, p + 8 + largo, profundidad, false))
                    return false;
                p = q;
            }
        }
    }

    // The sequence held by element `c`, of undefined length when `fin_definido` is negative.
    // Under VR UN in explicit VR its items are written in implicit VR (as a value of unknown
    // VR is): well formed, but not read by the library.
    bool SecuenciaDe(const Cabecera& c, int64_t fin_definido, int profundidad, int64_t* salida)
    {
        if (Secuencia(c.valor, fin_definido, profundidad, salida))
            return true;
        if (!explicito_ || !EsVr(c.vr, "UN") || fallo_ != FalloDicom::EstructuraDanada)
            return false;
        fallo_ = FalloDicom::Ninguno;
        explicito_ = false;
        const bool implicita = Secuencia(c.valor, fin_definido, profundidad, salida);
        explicito_ = true;
        if (!implicita)
            return false;
        codificacion_no_soportada_ = true;
        return true;
    }

    // The data set of an item: elements up to `fin` or, with `hasta_delimitador`, up to the
    // item delimiter.
    bool Conjunto(int64_t* p, int64_t fin, int profundidad, bool hasta_delimitador)
    {
        uint32_t anterior = 0;
        bool primero = true;
        for (;;) {
            if (!hasta_delimitador && *p == fin)
                return true;
            if (!Cabe(*p, 8, fin))
                return false;
            if (L16(d_ + *p) == 0xFFFE) {
                if (hasta_delimitador && L16(d_ + *p + 2) == 0xE00D && L32(d_ + *p + 4) == 0) {
                    *p += 8;
                    return true;
                }
                return Fallar(FalloDicom::EstructuraDanada);
            }
            Cabecera c;
            if (!LeerCabecera(*p, fin, explicito_, &c))
                return false;
            if (!primero && c.Etiqueta() <= anterior)
                return Fallar(FalloDicom::EstructuraDanada);
            primero = false;
            anterior = c.Etiqueta();
            if (c.largo == kLargoIndefinido) {
                if (!AdmiteLargoIndefinido(c))
                    return Fallar(FalloDicom::EstructuraDanada);
                if (!SecuenciaDe(c, -1, profundidad + 1, p))
                    return false;
                continue;
            }
            if (!Cabe(c.valor, c.largo, fin))
                return false;
            if (EsSecuenciaDefinida(c)) {
                int64_t salida = 0;
                if (!SecuenciaDe(c, c.valor + c.largo, profundidad + 1, &salida))
                    return false;
            }
            *p = c.valor + c.largo;
        }
    }

    bool ConjuntoPrincipal(int64_t p)
    {
        uint32_t anterior = 0;
        bool primero = true;
        int64_t fin_grupo = -1;
        uint16_t grupo_medido = 0;
        while (p < n_) {
            Cabecera c;
            if (!LeerCabecera(p, n_, explicito_, &c))
                return false;
            if (c.grupo < 0x0008 || c.grupo == 0xFFFE || (!primero && c.Etiqueta() <= anterior))
                return Fallar(FalloDicom::EstructuraDanada);
            if (fin_grupo >= 0 && c.grupo != grupo_medido) {
                if (p != fin_grupo)
                    return Fallar(FalloDicom::EstructuraDanada);
                fin_grupo = -1;
            }
            primero = false;
            anterior = c.Etiqueta();

            if (c.Etiqueta() == 0x7FE00010u) {
                if (geometria_) {
                    // The values of an image read here are the values its pixels are read with.
                    if (FalloImagen() == FalloDicom::Ninguno && !ComprobarValores())
                        return false;
                    pixeles_vistos_ = true;
                    valor_pixeles_ = c.valor;
                    largo_pixeles_ = c.largo;
                    return true;
                }
                if (!Pixeles(c, &p))
                    return false;
                continue;
            }
            if (c.largo == kLargoIndefinido) {
                if (!AdmiteLargoIndefinido(c) || c.elemento == 0x0000)
                    return Fallar(FalloDicom::EstructuraDanada);
                if (!SecuenciaDe(c, -1, 1, &p))
                    return false;
                continue;
            }
            if (!Cabe(c.valor, c.largo, n_))
                return false;
            if (c.elemento == 0x0000) {
                if (c.largo != 4)
                    return Fallar(FalloDicom::EstructuraDanada);
                fin_grupo = c.valor + 4 + int64_t(L32(d_ + c.valor));
                grupo_medido = c.grupo;
            } else if (EsSecuenciaDefinida(c)) {
                int64_t salida = 0;
                if (!SecuenciaDe(c, c.valor + c.largo, 1, &salida))
                    return false;
            } else if (c.grupo == 0x0028 && !Atributo(c)) {
                return false;
            } else if (geometria_ && (c.grupo == 0x0008 || c.grupo == 0x0018 || c.grupo == 0x0020)) {
                Geometria(c);
            }
            if (geometria_ && c.Etiqueta() == 0x00280030u)
                Geometria(c);
            p = c.valor + c.largo;
        }
        if (fin_grupo >= 0 && p != fin_grupo)
            return Fallar(FalloDicom::EstructuraDanada);
        return true;
    }

    // Attributes of the slice's place, size and series. A value that cannot be read is marked
    // as such, apart from one that is absent; an empty value of an optional attribute is absent.
    void Geometria(const Cabecera& c)
    {
        const uint8_t* v = d_ + c.valor;
        GeometriaDicom& g = *geometria_;
        switch (c.Etiqueta()) {
        case 0x00180050u:
            g.con_espesor = LeerDecimal(v, c.largo, &g.espesor);
            g.espesor_ilegible = !g.con_espesor && !Vacio(v, c.largo);
            break;
        case 0x00180088u:
            g.con_espaciado = LeerDecimal(v, c.largo, &g.espaciado);
            g.espaciado_ilegible = !g.con_espaciado && !Vacio(v, c.largo);
            break;
        case 0x00280030u:
            g.con_tamano_pixel = LeerDecimales(v, c.largo, g.tamano_pixel, 2);
            g.tamano_pixel_ilegible = !g.con_tamano_pixel;
            break;
        case 0x0008103Eu:
            g.descripcion_serie = LeerUid(v, c.largo);
            break;
        case 0x0020000Eu:
            g.uid_serie = LeerUid(v, c.largo);
            break;
        case 0x00200011u:
            g.con_numero_serie = LeerEntero(v, c.largo, &g.numero_serie);
            break;
        case 0x00200013u:
            g.con_instancia = LeerEntero(v, c.largo, &g.instancia);
            break;
        case 0x00200032u:
            g.con_posicion = LeerDecimales(v, c.largo, g.posicion, 3);
            g.posicion_ilegible = !g.con_posicion;
            if (g.con_posicion)
                MediaUnidadEscrita(v, c.largo, g.precision_posicion);
            break;
        case 0x00200037u:
            g.con_orientacion = LeerDecimales(v, c.largo, g.orientacion, 6);
            g.orientacion_ilegible = !g.con_orientacion;
            break;
        case 0x00201041u: {
            g.con_ubicacion = LeerDecimal(v, c.largo, &g.ubicacion);
            g.ubicacion_ilegible = !g.con_ubicacion && !Vacio(v, c.largo);
            double media[3] = {0, 0, 0};
            if (g.con_ubicacion)
                MediaUnidadEscrita(v, c.largo, media);
            g.precision_ubicacion = media[0];
            break;
        }
        default:
            break;
        }
    }

    // Image attributes of group 0x0028.
    bool Atributo(const Cabecera& c)
    {
        const uint8_t* v = d_ + c.valor;
        auto entero16 = [&](int* destino) {
            if (c.largo != 2)
                return Fallar(FalloDicom::ImagenNoSoportada);
            *destino = L16(v);
            return true;
        };
        switch (c.elemento) {
        case 0x0002:
            return entero16(&muestras_por_pixel_);
        case 0x0004: {
            const QByteArray fotometrica = LeerUid(v, c.largo);
            monocromo_ = fotometrica == "MONOCHROME1" || fotometrica == "MONOCHROME2";
            return true;
        }
        case 0x0008: {
            long cuadros = 0;
            if (!LeerEntero(v, c.largo, &cuadros))
                return Fallar(FalloDicom::ImagenNoSoportada);
            cuadros_ = cuadros;
            return true;
        }
        case 0x0010:
            return entero16(&info_->filas);
        case 0x0011:
            return entero16(&info_->columnas);
        case 0x0100:
            return entero16(&info_->bits_asignados);
        case 0x0101:
            return entero16(&bits_almacenados_);
        case 0x0102:
            return entero16(&bit_alto_);
        case 0x0103:
            if (!entero16(&representacion_))
                return false;
            info_->con_signo = representacion_ != 0;
            return true;
        case 0x0120:
        case 0x0121:
            // One stored value, US or SS as Pixel Representation says: its 16 bits are kept.
            if (c.largo != 2)
                return Fallar(FalloDicom::RellenoInvalido);
            (c.elemento == 0x0120 ? relleno_valor_ : relleno_limite_) = L16(v);
            return true;
        case 0x1052:
        case 0x1053:
            // An empty value counts as absent.
            if (c.largo == 0)
                return true;
            (c.elemento == 0x1052 ? con_interseccion_ : con_pendiente_) = true;
            if (!LeerDecimal(v, c.largo, c.elemento == 0x1052 ? &info_->interseccion : &info_->pendiente))
                return Fallar(FalloDicom::ReescalaInvalida);
            return true;
        default:
            return true;
        }
    }

    // One frame of one monochrome sample per pixel, as the library reads it safely: it frees
    // its file twice on a Number of Frames of 0 or a colour image without Samples per Pixel,
    // and leaks on other colour models.
    FalloDicom FalloImagen() const
    {
        if (cuadros_ > 1)
            return FalloDicom::MultiCuadro;
        if (info_->filas <= 0 || info_->columnas <= 0 || muestras_por_pixel_ != 1 || cuadros_ != 1 || !monocromo_
            || (info_->bits_asignados != 8 && info_->bits_asignados != 16))
            return FalloDicom::ImagenNoSoportada;
        if (info_->sintaxis == SintaxisDicom::JpegConPerdida && info_->bits_asignados != 8)
            return FalloDicom::JpegNoOchoBits;
        return FalloDicom::Ninguno;
    }
    bool ComprobarImagen()
    {
        const FalloDicom f = FalloImagen();
        return f == FalloDicom::Ninguno || Fallar(f);
    }

    // The values that say what a stored word means, each as this image gives it: Bits Stored,
    // High Bit and Pixel Representation are required of every image and have no default; a
    // rescale is whole (slope and intercept) and its slope is not 0; Pixel Padding Value, and
    // Pixel Padding Range Limit only with it, are values the stored bits can hold.
    bool ComprobarValores()
    {
        if (bits_almacenados_ < 0)
            return Fallar(FalloDicom::SinBitsAlmacenados);
        if (bit_alto_ < 0)
            return Fallar(FalloDicom::SinBitAlto);
        if (representacion_ < 0)
            return Fallar(FalloDicom::SinRepresentacion);
        if (con_pendiente_ != con_interseccion_)
            return Fallar(FalloDicom::ReescalaIncompleta);
        if (con_pendiente_ && info_->pendiente == 0.0)
            return Fallar(FalloDicom::PendienteNula);
        info_->con_reescala = con_pendiente_;
        if (relleno_limite_ >= 0 && relleno_valor_ < 0)
            return Fallar(FalloDicom::RellenoInvalido);
        const int bits = bits_almacenados_;
        // Bits Stored out of range is refused as such where the pixel data is checked.
        if (relleno_valor_ < 0 || bits < 1 || bits > 16)
            return true;
        const bool signo = info_->con_signo;
        const auto valor = [signo](int palabra) { return signo ? int(int16_t(uint16_t(palabra))) : palabra; };
        const int minimo = signo ? -(1 << (bits - 1)) : 0;
        const int maximo = signo ? (1 << (bits - 1)) - 1 : (1 << bits) - 1;
        const int a = valor(relleno_valor_), b = relleno_limite_ >= 0 ? valor(relleno_limite_) : a;
        if (a < minimo || a > maximo || b < minimo || b > maximo)
            return Fallar(FalloDicom::RellenoInvalido);
        info_->con_relleno = true;
        info_->relleno_bajo = std::min(a, b);
        info_->relleno_alto = std::max(a, b);
        return true;
    }

    // Bits Stored and High Bit inside the bits allocated. A JPEG decoder gives its samples in
    // the low bits: their High Bit is the top one.
    bool ComprobarBits()
    {
        const int asignados = info_->bits_asignados;
        const int almacenados = bits_almacenados_;
        const int alto = bit_alto_;
        if (almacenados < 1 || almacenados > asignados || alto < almacenados - 1 || alto >= asignados)
            return Fallar(FalloDicom::ImagenNoSoportada);
        const bool jpeg =
            info_->sintaxis == SintaxisDicom::JpegSinPerdida || info_->sintaxis == SintaxisDicom::JpegConPerdida;
        if (jpeg && alto != almacenados - 1)
            return Fallar(FalloDicom::ImagenNoSoportada);
        info_->bits_almacenados = almacenados;
        info_->bit_alto = alto;
        return true;
    }

    int64_t MuestrasPorCuadro() const { return int64_t(info_->filas) * info_->columnas; }

    bool Pixeles(const Cabecera& c, int64_t* p)
    {
        pixeles_vistos_ = true;
        if (!ComprobarImagen() || !ComprobarValores() || !ComprobarBits())
            return false;
        if (!encapsulado_) {
            if (c.largo == kLargoIndefinido || (explicito_ && !EsVr(c.vr, "OB") && !EsVr(c.vr, "OW")))
                return Fallar(FalloDicom::EstructuraDanada);
            if (c.valor + int64_t(c.largo) > n_)
                return Fallar(FalloDicom::PixelesIncompletos);
            if (int64_t(c.largo) < MuestrasPorCuadro() * (info_->bits_asignados / 8))
                return Fallar(FalloDicom::PixelesIncompletos);
            *p = c.valor + c.largo;
            return true;
        }
        if (c.largo != kLargoIndefinido || (explicito_ && !EsVr(c.vr, "OB") && !EsVr(c.vr, "OW")))
            return Fallar(FalloDicom::CompresionDanada);
        // Basic offset table, then the fragments up to the sequence delimiter.
        int64_t q = c.valor;
        int fragmentos = 0;
        int64_t inicio_fragmento = 0, largo_fragmento = 0;
        bool primero = true;
        for (;;) {
            if (q + 8 > n_)
                return Fallar(FalloDicom::PixelesIncompletos);
            const uint16_t g = L16(d_ + q), e = L16(d_ + q + 2);
            const uint32_t largo = L32(d_ + q + 4);
            if (g == 0xFFFE && e == 0xE0DD) {
                if (largo != 0 || primero)
                    return Fallar(FalloDicom::CompresionDanada);
                q += 8;
                break;
            }
            if (g != 0xFFFE || e != 0xE000 || largo == kLargoIndefinido)
                return Fallar(FalloDicom::CompresionDanada);
            if (q + 8 + int64_t(largo) > n_)
                return Fallar(FalloDicom::PixelesIncompletos);
            if (primero) {
                // The decoder seeks by the offset table: for one frame, empty or a single 0.
                if (largo != 0 && (largo != 4 || L32(d_ + q + 8) != 0))
                    return Fallar(FalloDicom::CompresionDanada);
                primero = false;
            } else {
                ++fragmentos;
                inicio_fragmento = q + 8;
                largo_fragmento = largo;
            }
            q += 8 + int64_t(largo);
        }
        // One frame in exactly one fragment: the decoders here read only the first fragment.
        if (fragmentos != 1)
            return Fallar(FalloDicom::CompresionDanada);
        const uint8_t* f = d_ + inicio_fragmento;
        bool ok = false;
        switch (info_->sintaxis) {
        case SintaxisDicom::RLE:
            ok = Rle(f, largo_fragmento);
            break;
        case SintaxisDicom::JpegSinPerdida:
            ok = Jpeg(f, largo_fragmento, true);
            break;
        default:
            ok = Jpeg(f, largo_fragmento, false);
            break;
        }
        if (!ok)
            return false;
        *p = q;
        return true;
    }

    // RLE frame: one segment per byte of a sample, each decoding to exactly one byte per
    // pixel, followed by at most one padding byte.
    bool Rle(const uint8_t* f, int64_t m)
    {
        const int64_t segmentos = info_->bits_asignados / 8;
        if (m < 64 || L32(f) != uint32_t(segmentos))
            return Fallar(FalloDicom::CompresionDanada);
        int64_t desplazamientos[16] = {};
        for (int s = 0; s < 15; ++s)
            desplazamientos[s] = L32(f + 4 + 4 * s);
        if (desplazamientos[0] != 64)
            return Fallar(FalloDicom::CompresionDanada);
        const int64_t objetivo = MuestrasPorCuadro();
        for (int64_t s = 0; s < segmentos; ++s) {
            const int64_t ini = desplazamientos[s];
            const int64_t fin = s + 1 < segmentos ? desplazamientos[s + 1] : m;
            if (ini >= m || fin > m || fin <= ini)
                return Fallar(FalloDicom::CompresionDanada);
            int64_t q = ini, salida = 0;
            while (salida < objetivo) {
                if (q >= fin)
                    return Fallar(FalloDicom::CompresionDanada);
                const int8_t h = int8_t(f[q++]);
                if (h >= 0) {
                    const int64_t cuenta = int64_t(h) + 1;
                    if (q + cuenta > fin)
                        return Fallar(FalloDicom::CompresionDanada);
                    if (h == 0 && q + 1 == fin && s < 2)
                        info_->rle_ultimo_literal[s] = f[q];
                    q += cuenta;
                    salida += cuenta;
                } else if (h != -128) {
                    if (q >= fin)
                        return Fallar(FalloDicom::CompresionDanada);
                    ++q;
                    salida += 1 - int64_t(h);
                }
            }
            if (salida != objetivo || fin - q > 1)
                return Fallar(FalloDicom::CompresionDanada);
        }
        return true;
    }

    // JPEG stream of one frame: SOI, the table and frame segments the decoder needs, one
    // scan of the one component and EOI, with nothing but zero padding after it. Lossy: SOF0
    // or SOF1 with 8-bit samples; lossless: SOF3 without restart intervals.
    bool Jpeg(const uint8_t* f, int64_t m, bool sin_perdida)
    {
        auto danada = [this]() { return Fallar(FalloDicom::CompresionDanada); };
        if (m < 4 || f[0] != 0xFF || f[1] != 0xD8)
            return danada();
        bool tabla_dc[4] = {}, tabla_ac[4] = {}, tabla_q[4] = {};
        bool hay_sof = false;
        int precision = 0, componente = -1, tq = 0;
        int64_t q = 2;
        for (;;) {
            if (q >= m || f[q] != 0xFF)
                return danada();
            while (q < m && f[q] == 0xFF)
                ++q;
            if (q >= m)
                return danada();
            const uint8_t marca = f[q++];
            if (q + 2 > m)
                return danada();
            const int largo = B16(f + q);
            if (largo < 2 || q + largo > m)
                return danada();
            const uint8_t* s = f + q + 2;
            int resto = largo - 2;
            q += largo;
            if (marca == 0xC4) {
                while (resto > 0) {
                    if (resto < 17)
                        return danada();
                    const int clase = s[0] >> 4, destino = s[0] & 15;
                    if (clase > 1 || destino > 3 || (sin_perdida && clase != 0))
                        return danada();
                    int total = 0;
                    int64_t codigo = 0;
                    for (int l = 1; l <= 16; ++l) {
                        total += s[l];
                        codigo = (codigo << 1) + s[l];
                        if (codigo > (int64_t(1) << l))
                            return danada();
                    }
                    if (total > 256 || 17 + total > resto)
                        return danada();
                    if (clase == 0)
                        for (int k = 0; k < total; ++k)
                            if (s[17 + k] > (sin_perdida ? 16 : 11))
                                return danada();
                    (clase == 0 ? tabla_dc : tabla_ac)[destino] = true;
                    s += 17 + total;
                    resto -= 17 + total;
                }
            } else if (marca == 0xDB) {
                if (sin_perdida)
                    return danada();
                while (resto > 0) {
                    const int pq = s[0] >> 4, destino = s[0] & 15;
                    const int tam = 1 + 64 * (pq ? 2 : 1);
                    if (pq > 1 || destino > 3 || resto < tam)
                        return danada();
                    tabla_q[destino] = true;
                    s += tam;
                    resto -= tam;
                }
            } else if (marca == 0xC0 || marca == 0xC1 || marca == 0xC3) {
                if (hay_sof || (marca == 0xC3) != sin_perdida || resto != 9 || s[5] != 1)
                    return danada();
                precision = s[0];
                const int alto = B16(s + 1), ancho = B16(s + 3);
                componente = s[6];
                const int h = s[7] >> 4, v = s[7] & 15;
                tq = s[8];
                if (!sin_perdida && precision != 8)
                    return Fallar(FalloDicom::JpegNoOchoBits);
                if (sin_perdida && (precision < 2 || precision > 16 || precision > info_->bits_asignados))
                    return danada();
                if (alto != info_->filas || ancho != info_->columnas || h < 1 || h > 4 || v < 1 || v > 4 || tq > 3)
                    return danada();
                hay_sof = true;
            } else if (marca == 0xDD) {
                if (sin_perdida || resto != 2)
                    return danada();
            } else if ((marca >= 0xE0 && marca <= 0xEF) || marca == 0xFE) {
                // application data and comments
            } else if (marca == 0xDA) {
                if (!hay_sof || resto != 6 || s[0] != 1 || s[1] != componente)
                    return danada();
                const int td = s[2] >> 4, ta = s[2] & 15;
                const int ss = s[3], se = s[4], ah = s[5] >> 4, al = s[5] & 15;
                if (td > 3 || !tabla_dc[td])
                    return danada();
                if (sin_perdida) {
                    if (ss < 1 || ss > 7 || se != 0 || ah != 0 || al >= precision)
                        return danada();
                } else if (ta > 3 || !tabla_ac[ta] || !tabla_q[tq] || ss != 0 || se != 63 || ah != 0 || al != 0) {
                    return danada();
                }
                break;
            } else {
                return danada();
            }
        }
        // Entropy-coded data up to EOI: stuffed bytes, fill bytes and, for lossy, restarts.
        while (q < m) {
            if (f[q++] != 0xFF)
                continue;
            while (q < m && f[q] == 0xFF)
                ++q;
            if (q >= m)
                return danada();
            const uint8_t marca = f[q++];
            if (marca == 0x00)
                continue;
            if (marca >= 0xD0 && marca <= 0xD7 && !sin_perdida)
                continue;
            if (marca != 0xD9)
                return danada();
            for (; q < m; ++q)
                if (f[q] != 0)
                    return danada();
            return true;
        }
        return danada();
    }

    const uint8_t* d_;
    int64_t n_;
    InfoDicom* info_;
    GeometriaDicom* geometria_;
    int64_t valor_pixeles_ = -1;  // where a geometry walk found the Pixel Data value
    uint32_t largo_pixeles_ = 0;
    FalloDicom fallo_ = FalloDicom::Ninguno;
    bool explicito_ = true;
    bool encapsulado_ = false;
    bool pixeles_vistos_ = false;
    bool sintaxis_no_soportada_ = false;
    bool codificacion_no_soportada_ = false;
    int muestras_por_pixel_ = 0;  // 0 while absent
    long cuadros_ = 1;            // Number of Frames, 1 while absent
    bool monocromo_ = false;      // Photometric Interpretation MONOCHROME1 or MONOCHROME2
    int bits_almacenados_ = -1;   // Bits Stored, High Bit and Pixel Representation as read; -1
    int bit_alto_ = -1;           // while absent
    int representacion_ = -1;
    bool con_pendiente_ = false, con_interseccion_ = false;
    int relleno_valor_ = -1;      // Pixel Padding Value and Range Limit, 16 bits; -1 while absent
    int relleno_limite_ = -1;
};

} // namespace

bool TieneMarcaDicm(const uint8_t* datos, int64_t n)
{
    return n >= 132 && std::memcmp(datos + 128, "DICM", 4) == 0;
}

FalloDicom VerificarDicom(const uint8_t* datos, int64_t n, InfoDicom* info)
{
    InfoDicom local;
    Recorrido r(datos, n, &local);
    const FalloDicom fallo = r.Verificar();
    if (fallo == FalloDicom::Ninguno && info)
        *info = local;
    return fallo;
}

namespace {

// A file read with the system's calls: a series' headers are read from the page cache, where
// QFile's own bookkeeping costs more than the reads.
class Lectura
{
public:
    explicit Lectura(const QString& ruta)
        : fd_(::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    // Opened for reading only: its close has nothing to report.
    ~Lectura()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Abierta() const { return fd_ >= 0; }
    // Its size in bytes; -1 when it cannot be known.
    qint64 Tamano() const
    {
        struct stat estado;
        return ::fstat(fd_, &estado) == 0 ? qint64(estado.st_size) : -1;
    }
    // Reads up to `n` bytes from `desde`; how many were read before the end of the file, or
    // -1 when a read fails.
    qint64 Leer(qint64 desde, char* destino, qint64 n)
    {
        qint64 leidos = 0;
        while (leidos < n) {
            const ssize_t r = ::pread(fd_, destino + leidos, size_t(n - leidos), off_t(desde + leidos));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return -1;
            if (r == 0)
                break;
            leidos += r;
        }
        return leidos;
    }

private:
    const int fd_;
};

} // namespace

FalloDicom VerificarArchivoDicom(const QString& ruta, InfoDicom* info, QByteArray* bytes)
{
    Lectura archivo(ruta);
    if (!archivo.Abierta())
        return FalloDicom::NoSeLee;
    const qint64 n = archivo.Tamano();
    if (n < 0)
        return FalloDicom::NoSeLee;
    if (n == 0)
        return FalloDicom::Vacio;
    if (n < 132)
        return FalloDicom::NoEsParte10;
    // Read whole into a buffer kept for the next file of the series: mapping and unmapping
    // every slice costs more than copying it from the page cache.
    thread_local std::vector<uint8_t> todo;
    if (n > qint64(std::numeric_limits<int32_t>::max()))
        return FalloDicom::NoSeLee;
    char* datos = nullptr;
    if (bytes) {
        bytes->resize(int(n));
        datos = bytes->data();
    } else {
        todo.resize(size_t(n));
        datos = reinterpret_cast<char*>(todo.data());
    }
    const uint8_t* leidos = reinterpret_cast<const uint8_t*>(datos);
    // The check never looks into native pixel data, only at its length: when the header shows
    // where it ends, the bytes after it are read and the image itself is not copied, unless
    // the caller keeps the bytes.
    const qint64 cabeza = bytes ? n : std::min(n, kCabeceraTipica);
    bool leido = archivo.Leer(0, datos, cabeza) == cabeza;
    if (leido && cabeza < n) {
        InfoDicom i;
        GeometriaDicom g;
        Recorrido r(leidos, cabeza, &i, &g);
        qint64 desde = cabeza;
        if (r.Verificar() == FalloDicom::Ninguno && r.FinPixelesNativos() > cabeza && r.FinPixelesNativos() <= n)
            desde = r.FinPixelesNativos();
        leido = archivo.Leer(desde, datos + desde, n - desde) == n - desde;
    }
    const FalloDicom fallo = leido ? VerificarDicom(leidos, n, info) : FalloDicom::NoSeLee;
    // A slice is well under this; a larger file's buffer is not kept.
    if (todo.capacity() > size_t(16) * 1024 * 1024)
        std::vector<uint8_t>().swap(todo);
    return fallo;
}

namespace {

// The geometry walk on the first `n` bytes of a file; `completo` when they are the whole file.
// NoSeLee when they end before the pixel data and the file goes on.
FalloDicom Geometria(const uint8_t* datos, int64_t n, bool completo, GeometriaDicom* geometria)
{
    InfoDicom info;
    GeometriaDicom local;
    Recorrido r(datos, n, &info, &local);
    FalloDicom fallo = r.Verificar();
    // Cut bytes look damaged: only the whole file can tell.
    if (!completo && fallo != FalloDicom::Ninguno && fallo != FalloDicom::SintaxisNoSoportada)
        return FalloDicom::NoSeLee;
    // Whether the pixel data is whole is the pixel reader's to say.
    if (fallo == FalloDicom::SinPixeles) {
        fallo = FalloDicom::Ninguno;
        local.sin_pixeles = true;
    }
    local.filas = info.filas;
    local.columnas = info.columnas;
    *geometria = local;
    return fallo;
}

} // namespace

FalloDicom LeerGeometriaDicom(const uint8_t* datos, int64_t n, GeometriaDicom* geometria)
{
    return Geometria(datos, n, true, geometria);
}

FalloDicom LeerGeometriaArchivoDicom(const QString& ruta, GeometriaDicom* geometria)
{
    Lectura archivo(ruta);
    if (!archivo.Abierta())
        return FalloDicom::NoSeLee;
    const qint64 total = archivo.Tamano();
    if (total < 0)
        return FalloDicom::NoSeLee;
    if (total == 0)
        return FalloDicom::Vacio;
    if (total < 132)
        return FalloDicom::NoEsParte10;
    if (total > qint64(std::numeric_limits<int32_t>::max()))
        return FalloDicom::NoSeLee;
    // A longer header is read again, whole.
    QByteArray datos(int(std::min(total, kCabeceraTipica)), Qt::Uninitialized);
    const qint64 cabeza = archivo.Leer(0, datos.data(), datos.size());
    if (cabeza < 132)
        return FalloDicom::NoSeLee;
    datos.resize(int(cabeza));
    FalloDicom fallo = Geometria(reinterpret_cast<const uint8_t*>(datos.constData()), datos.size(),
                                 datos.size() == total, geometria);
    if (fallo == FalloDicom::NoSeLee && datos.size() < total) {
        datos.resize(int(total));
        if (archivo.Leer(cabeza, datos.data() + cabeza, total - cabeza) != total - cabeza)
            return FalloDicom::NoSeLee;
        fallo = Geometria(reinterpret_cast<const uint8_t*>(datos.constData()), datos.size(), true, geometria);
    }
    return fallo;
}

int EntradaFalloDicom(FalloDicom fallo)
{
    if (fallo == FalloDicom::CodificacionNoSoportada)
        return ENTRADA_CODIFICACION_NO_SOPORTADA;
    if (fallo == FalloDicom::MultiCuadro)
        return ENTRADA_MULTICUADRO;
    if (int(fallo) >= int(FalloDicom::Vacio) && int(fallo) <= int(FalloDicom::RellenoInvalido))
        return ENTRADA_VACIO + int(fallo) - int(FalloDicom::Vacio);
    const int i = int(fallo);
    if (i <= int(FalloDicom::Ninguno) || i > int(FalloDicom::SinDatosImagen))
        return -1;
    return ENTRADA_FALLO_DICOM + i - 1;
}

bool EsCodificacionNoSoportada(FalloDicom fallo)
{
    return fallo == FalloDicom::SintaxisNoSoportada || fallo == FalloDicom::CodificacionNoSoportada
        || fallo == FalloDicom::ImagenNoSoportada || fallo == FalloDicom::JpegNoOchoBits
        || fallo == FalloDicom::MultiCuadro;
}

QString NombreSintaxis(const QByteArray& uid)
{
    static const struct {
        const char* uid;
        const char* nombre;
    } conocidas[] = {
        {"1.2.840.10008.1.2", "Implicit VR Little Endian"},
        {"1.2.840.10008.1.2.1", "Explicit VR Little Endian"},
        {"1.2.840.10008.1.2.1.99", "Deflated Explicit VR Little Endian"},
        {"1.2.840.10008.1.2.2", "Explicit VR Big Endian"},
        {"1.2.840.10008.1.2.4.50", "JPEG Baseline"},
        {"1.2.840.10008.1.2.4.51", "JPEG Extended"},
        {"1.2.840.10008.1.2.4.57", "JPEG Lossless"},
        {"1.2.840.10008.1.2.4.70", "JPEG Lossless SV1"},
        {"1.2.840.10008.1.2.4.80", "JPEG-LS Lossless"},
        {"1.2.840.10008.1.2.4.81", "JPEG-LS Near-Lossless"},
        {"1.2.840.10008.1.2.4.90", "JPEG 2000 Lossless"},
        {"1.2.840.10008.1.2.4.91", "JPEG 2000"},
        {"1.2.840.10008.1.2.4.100", "MPEG2"},
        {"1.2.840.10008.1.2.4.102", "MPEG-4"},
        {"1.2.840.10008.1.2.5", "RLE Lossless"},
    };
    // Printable characters only, and no longer than a UID may be: the UID comes from the file.
    QString texto;
    for (char ch : uid)
        if (ch >= ' ' && ch < 127 && texto.size() < 64)
            texto += QLatin1Char(ch);
    for (const auto& c : conocidas)
        if (uid == c.uid)
            return QStringLiteral("%1, %2").arg(QLatin1String(c.nombre), texto);
    return texto;
}
