#include "projects/importar_dicom.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <immintrin.h>
#include <sys/stat.h>
#include <unistd.h>

#include "projects/tomografia.h"
#include "projects/verificar_dicom.h"
#include "shell/log.h"

namespace {

bool EsDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Plain case-insensitive comparison by character code.
int CompararSinCaso(const QString& a, const QString& b)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        const ushort x = a.at(i).toCaseFolded().unicode(), y = b.at(i).toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompararNatural(const QString& a, const QString& b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (EsDigito(a.at(i)) && EsDigito(b.at(j))) {
            int fi = i, fj = j;
            while (fi < a.size() && EsDigito(a.at(fi)))
                ++fi;
            while (fj < b.size() && EsDigito(b.at(fj)))
                ++fj;
            // Leading zeros do not count; the value is compared by length, then digit by digit.
            while (i < fi - 1 && a.at(i) == QLatin1Char('0'))
                ++i;
            while (j < fj - 1 && b.at(j) == QLatin1Char('0'))
                ++j;
            if (fi - i != fj - j)
                return fi - i < fj - j ? -1 : 1;
            for (; i < fi; ++i, ++j)
                if (a.at(i) != b.at(j))
                    return a.at(i).unicode() < b.at(j).unicode() ? -1 : 1;
            continue;
        }
        const ushort x = a.at(i).toCaseFolded().unicode(), y = b.at(j).toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

int CompararNombresDicom(const QString& a, const QString& b)
{
    if (const int r = CompararNatural(a, b))
        return r;
    if (const int r = CompararSinCaso(a, b))
        return r;
    return a.compare(b);
}

bool OtroTipoDeArchivo(const QString& nombre, const QByteArray& inicio)
{
    static const char* const extensiones[] = {
        "txt", "htm", "html", "xml", "pdf", "jpg", "jpeg", "png", "gif", "bmp", "ico", "ini", "inf", "exe",
        "dll", "db",  "log", "csv", "json", "rtf", "doc", "docx", "zip", "bat", "cmd", "sh",  "css", "js",  "md"};
    const int punto = nombre.lastIndexOf(QLatin1Char('.'));
    if (punto > 0) {
        const QString extension = nombre.mid(punto + 1).toLower();
        for (const char* e : extensiones)
            if (extension == QLatin1String(e))
                return true;
    }
    static const char* const firmas[] = {"%PDF", "\x89PNG", "\xFF\xD8\xFF", "GIF8", "PK\x03\x04",
                                         "\xD0\xCF\x11\xE0", "MZ", "<?xml", "<!DOCTYPE", "<html"};
    for (const char* f : firmas)
        if (inicio.startsWith(QByteArray(f)))
            return true;
    return false;
}

QStringList ListarArchivosDicom(const QString& carpeta, bool chequear, QVector<ArchivoPasado>* pasados)
{
    const QDir dir(carpeta);
    QStringList nombres = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(nombres.begin(), nombres.end(),
              [](const QString& a, const QString& b) { return CompararNombresDicom(a, b) < 0; });
    QStringList lista;
    for (const QString& nombre : nombres) {
        QFile archivo(dir.filePath(nombre));
        const bool abierto = archivo.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const QByteArray inicio = abierto ? archivo.read(132) : QByteArray();
        const bool dicm = TieneMarcaDicm(reinterpret_cast<const uint8_t*>(inicio.constData()), inicio.size());
        if (!dicm) {
            const FalloDicom fallo = !abierto ? FalloDicom::NoSeLee
                                   : inicio.isEmpty() && archivo.size() == 0 ? FalloDicom::Vacio
                                                                             : FalloDicom::NoEsParte10;
            if (pasados)
                pasados->append({nombre, fallo, QByteArray(), !OtroTipoDeArchivo(nombre, inicio), false});
            continue;
        }
        lista << nombre;
        if (chequear)
            break;
    }
    return lista;
}

QString SubcarpetaConImagenes(const QString& carpeta)
{
    // A CD holds its images a few levels below its root (DICOM/PAT/STUDY/SERIES).
    constexpr int kNiveles = 5;
    constexpr int kCarpetasMiradas = 200;
    const QString raiz = QDir(carpeta).absolutePath();
    QStringList nivel{raiz};
    int miradas = 0;
    for (int n = 0; n < kNiveles && !nivel.isEmpty(); ++n) {
        QStringList siguiente;
        for (const QString& c : nivel) {
            const QDir dir(c);
            for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                    QDir::Name | QDir::IgnoreCase)) {
                if (++miradas > kCarpetasMiradas)
                    return QString();
                const QString ruta = dir.filePath(sub);
                // The first DICOM files by name tell whether the folder holds images.
                const QStringList archivos = ListarArchivosDicom(ruta, false);
                for (int k = 0; k < archivos.size() && k < 4; ++k) {
                    GeometriaDicom g;
                    if (LeerGeometriaArchivoDicom(QDir(ruta).filePath(archivos[k]), &g) == FalloDicom::Ninguno
                        && !g.sin_pixeles)
                        return QDir(raiz).relativeFilePath(ruta);
                }
                siguiente << ruta;
            }
        }
        nivel = siguiente;
    }
    return QString();
}

namespace {

// A DICOM file of the folder with what its header says.
struct Leido
{
    QString nombre;
    GeometriaDicom geometria;
    FalloDicom fallo = FalloDicom::Ninguno;
    bool Corte() const { return fallo == FalloDicom::Ninguno && !geometria.sin_pixeles; }
};

// The largest stack of `cortes` (indices into `leidos`): the slices that share one orientation
// and size, the first such group on a tie.
QVector<int> Pila(const QVector<Leido>& leidos, const QVector<int>& cortes)
{
    QVector<QVector<int>> grupos;
    for (int i : cortes) {
        const GeometriaDicom& g = leidos[i].geometria;
        int k = 0;
        for (; k < grupos.size(); ++k) {
            const GeometriaDicom& r = leidos[grupos[k].first()].geometria;
            if (r.filas == g.filas && r.columnas == g.columnas && MismaOrientacion(r, g))
                break;
        }
        if (k == grupos.size())
            grupos.append(QVector<int>());
        grupos[k] << i;
    }
    int mayor = 0;
    for (int k = 1; k < grupos.size(); ++k)
        if (grupos[k].size() > grupos[mayor].size())
            mayor = k;
    return grupos.isEmpty() ? QVector<int>() : grupos[mayor];
}

// Why a DICOM file that holds no slice cannot be one: a file that may be a slice and ends
// before any pixel data is cut.
FalloDicom FalloSinCorte(const Leido& l, bool posible_corte)
{
    if (l.fallo != FalloDicom::Ninguno)
        return l.fallo;
    return posible_corte ? FalloDicom::CabeceraCortada : FalloDicom::SinPixeles;
}

bool MismoValor(double a, double b)
{
    return std::fabs(a - b) <= kToleranciaTamano * std::max(std::fabs(a), std::fabs(b));
}

bool TamanoPixelConocido(const GeometriaDicom& g)
{
    return g.con_tamano_pixel && EspaciadoEnRango(g.tamano_pixel[0]) && EspaciadoEnRango(g.tamano_pixel[1]);
}

bool MismaPosicion(const GeometriaDicom& a, const GeometriaDicom& b)
{
    return a.con_posicion && b.con_posicion && a.posicion[0] == b.posicion[0] && a.posicion[1] == b.posicion[1]
        && a.posicion[2] == b.posicion[2];
}

} // namespace

int PrepararSerieDicom(const QString& carpeta, LectorDicom& lector, SerieListada* serie)
{
    SerieListada& s = *serie;
    s = SerieListada();
    QVector<ArchivoPasado> pasados;
    const QStringList lista = ListarArchivosDicom(carpeta, false, &pasados);
    s.ctd_dicom = lista.size();
    // A file that is no DICOM file may be a slice that was damaged, unless it is plainly of
    // another kind.
    for (const ArchivoPasado& p : pasados)
        (p.posible_corte ? s.danados : s.pasados).append(p);
    if (lista.isEmpty())
        return 2;
    if (lista.size() > kMaxArchivosDicom)
        return 4;
    const QDir dir(carpeta);
    QVector<Leido> leidos(lista.size());
    // The series of the folder in order of their first file by name, and their slices.
    QVector<QByteArray> uids;
    QVector<QVector<int>> cortes_de;
    for (int i = 0; i < lista.size(); ++i) {
        Leido& l = leidos[i];
        l.nombre = lista[i];
        if (!lector.LeerGeometria(dir.filePath(l.nombre), &l.geometria, &l.fallo) && l.fallo == FalloDicom::Ninguno)
            l.fallo = FalloDicom::NoSeLee;
        if (!l.Corte())
            continue;
        const int k = uids.indexOf(l.geometria.uid_serie);
        if (k < 0) {
            uids << l.geometria.uid_serie;
            cortes_de << QVector<int>{i};
        } else {
            cortes_de[k] << i;
        }
    }
    if (uids.isEmpty()) {
        // An image without its pixel data, or a data set that ends before its series, is cut.
        const GeometriaDicom& g = leidos.first().geometria;
        s.archivo = leidos.first().nombre;
        const bool posible_corte = g.clase_sop != kClaseDirectorio && (g.uid_serie.isEmpty() || g.filas > 0);
        s.fallo = FalloSinCorte(leidos.first(), posible_corte);
        s.sintaxis = leidos.first().geometria.sintaxis;
        s.subcarpeta = SubcarpetaConImagenes(carpeta);
        return 1;
    }
    QVector<QVector<int>> pilas;
    for (const QVector<int>& c : cortes_de)
        pilas << Pila(leidos, c);
    int elegida = 0;
    for (int k = 1; k < uids.size(); ++k) {
        const int a = pilas[k].size(), apiladas = pilas[elegida].size();
        if (a < apiladas)
            continue;
        if (a == apiladas) {
            const GeometriaDicom& g = leidos[cortes_de[k].first()].geometria;
            const GeometriaDicom& e = leidos[cortes_de[elegida].first()].geometria;
            // Equal counts: the lowest Series Number, a series without one last; else the
            // earlier first file by name, which is the one found first.
            if (!g.con_numero_serie || (e.con_numero_serie && g.numero_serie >= e.numero_serie))
                continue;
        }
        elegida = k;
    }
    const QVector<int>& pila = pilas[elegida];
    const GeometriaDicom& g0 = leidos[pila.first()].geometria;
    s.primero = leidos[pila.first()].nombre;
    s.uid_serie = uids[elegida];
    s.descripcion = g0.descripcion_serie;
    s.con_numero = g0.con_numero_serie;
    s.numero = g0.numero_serie;

    QVector<CorteSerie> cortes;
    cortes.reserve(pila.size());
    for (int i = 0; i < leidos.size(); ++i) {
        const Leido& l = leidos[i];
        const bool de_la_serie = l.geometria.uid_serie == s.uid_serie;
        if (l.Corte()) {
            if (!de_la_serie)
                s.otras_series << l.nombre;
            else if (pila.contains(i))
                cortes << CorteSerie{l.nombre, l.geometria};
            else
                s.apartados.append({l.nombre, l.geometria.filas == g0.filas && l.geometria.columnas == g0.columnas
                                                  ? MotivoApartado::OtraOrientacion
                                                  : MotivoApartado::OtroTamano});
            continue;
        }
        // A media directory is an index of images, never one.
        if (l.geometria.clase_sop == kClaseDirectorio) {
            s.objetos.append({l.nombre, FalloSinCorte(l, false), l.geometria.sintaxis, false, true});
            continue;
        }
        // A file of the series, or of no series read, whose header cannot be read may be one of
        // its slices, whatever its name; one that lies where a slice lies is a copy. Pixel data
        // missing from an image of the series' size is damage too, and so is a data set that
        // ends before any Series Instance UID (every image has one).
        const bool sin_uid = l.geometria.uid_serie.isEmpty();
        const bool imagen = l.fallo != FalloDicom::Ninguno
            || (l.geometria.filas == g0.filas && l.geometria.columnas == g0.columnas);
        if ((imagen && de_la_serie && !s.uid_serie.isEmpty()) || sin_uid) {
            bool copia = false;
            for (int j : pila)
                copia = copia || MismaPosicion(l.geometria, leidos[j].geometria);
            if (copia)
                s.apartados.append({l.nombre, MotivoApartado::CopiaDanada});
            else
                s.danados.append({l.nombre, FalloSinCorte(l, true), l.geometria.sintaxis});
            continue;
        }
        s.objetos.append({l.nombre, FalloSinCorte(l, false), l.geometria.sintaxis, false, false});
    }
    std::sort(s.danados.begin(), s.danados.end(), [](const ArchivoPasado& a, const ArchivoPasado& b) {
        return CompararNombresDicom(a.nombre, b.nombre) < 0;
    });
    s.orden = OrdenarCortes(cortes);
    for (const CorteSerie& c : cortes)
        if (c.nombre == s.orden.archivos.first())
            s.primera = c.geometria;
    if (!s.danados.isEmpty()) {
        s.archivo = s.danados.first().nombre;
        s.fallo = s.danados.first().fallo;
        s.sintaxis = s.danados.first().sintaxis;
        return 6;
    }
    if (s.orden.fallo != FalloOrden::Ninguno)
        return 5;
    // One slice is no volume: a folder of one image, two localizers, slices of two sizes.
    s.un_corte = pila.size() < 2;
    if (s.un_corte)
        return 5;
    // Without positions or Instance Numbers a gap shows only as a file passed over among the
    // series' names.
    if (s.orden.criterio == CriterioOrden::Nombre) {
        const QString& primero = s.orden.archivos.first();
        const QString& ultimo = s.orden.archivos.last();
        for (const ArchivoPasado& p : s.pasados)
            if (CompararNombresDicom(p.nombre, primero) > 0 && CompararNombresDicom(p.nombre, ultimo) < 0)
                s.pasado_en_hueco = true;
        if (s.pasado_en_hueco)
            return 5;
    }
    // No volume of invented millimetres: every slice's pixel size, and the spacing where no
    // place gives it, must be known and be the first slice's.
    QHash<QString, const GeometriaDicom*> geometrias;
    for (const CorteSerie& c : cortes)
        geometrias.insert(c.nombre, &c.geometria);
    const GeometriaDicom& p = s.primera;
    const bool por_lugares = s.orden.criterio == CriterioOrden::Posicion || s.orden.por_ubicacion;
    const double espaciado = EspaciadoDeCorte(p);
    auto faltar = [&](FaltaGeometria f, const QString& nombre, const GeometriaDicom& g) {
        s.falta = f;
        s.corte_falta = nombre;
        s.geometria_falta = g;
        return 5;
    };
    for (const QString& nombre : s.orden.archivos) {
        const GeometriaDicom& g = *geometrias.value(nombre);
        if (!TamanoPixelConocido(g))
            return faltar(FaltaGeometria::TamanoPixel, nombre, g);
        if (!MismoValor(g.tamano_pixel[0], p.tamano_pixel[0]) || !MismoValor(g.tamano_pixel[1], p.tamano_pixel[1]))
            return faltar(FaltaGeometria::TamanoPixelDistinto, nombre, g);
        if (por_lugares)
            continue;
        const double e = EspaciadoDeCorte(g);
        if (e == 0.0)
            return faltar(FaltaGeometria::Espaciado, nombre, g);
        if (!MismoValor(e, espaciado))
            return faltar(FaltaGeometria::EspaciadoDistinto, nombre, g);
    }
    s.espaciado = EspaciadoSerie(s);
    if (s.espaciado == 0.0)
        return faltar(FaltaGeometria::Espaciado, s.orden.archivos.first(), p);
    return 0;
}

void TamanosDeSerie(const SerieListada& serie, tomografia* cabecera)
{
    cabecera->espesor_corte = float(serie.espaciado);
    cabecera->tamano_pixel_x = float(serie.primera.tamano_pixel[1]);
    cabecera->tamano_pixel_y = float(serie.primera.tamano_pixel[0]);
}

double EspaciadoSerie(const SerieListada& serie)
{
    const OrdenSerie& o = serie.orden;
    if ((o.criterio == CriterioOrden::Posicion || o.por_ubicacion) && o.archivos.size() > 1)
        return EspaciadoEnRango(o.espaciado) ? o.espaciado : 0.0;
    return EspaciadoDeCorte(serie.primera);
}

double EspaciadoDeCorte(const GeometriaDicom& p)
{
    // A Spacing Between Slices of 0 counts as absent; one that cannot be read is no spacing.
    if (p.espaciado_ilegible)
        return 0.0;
    if (p.con_espaciado && EspaciadoEnRango(std::fabs(p.espaciado)))
        return std::fabs(p.espaciado);
    if (p.con_espaciado && p.espaciado != 0.0)
        return 0.0;
    return p.con_espesor && EspaciadoEnRango(p.espesor) ? p.espesor : 0.0;
}

uint8_t ByteDeMuestra(double valor)
{
    if (!(valor > kUhMinimo))
        return 0;
    if (valor >= kUhMaximo)
        return 255;
    return uint8_t(std::floor((valor - kUhMinimo) * 255.0 / (kUhMaximo - kUhMinimo)));
}

namespace {

// The value a stored word holds: the stored bits moved up to the top of 32 bits (`izquierda`
// 31 - bit_alto), then down to the bottom (`derecha` 32 - bits_almacenados), which drops the
// bits around them and, when `Entero32` is signed, extends the sign of the top stored bit.
template <class Entero32>
inline int32_t ValorDePalabra(uint16_t palabra, int izquierda, int derecha)
{
    return int32_t(Entero32(uint32_t(palabra) << izquierda) >> derecha);
}

int Izquierda(const FormatoMuestras& f) { return 31 - f.bit_alto; }
int Derecha(const FormatoMuestras& f) { return 32 - f.bits_almacenados; }

} // namespace

void TablaDeBytes(const FormatoMuestras& formato, uint8_t* tabla)
{
    const int izquierda = Izquierda(formato), derecha = Derecha(formato);
    for (int w = 0; w < 65536; ++w) {
        const int32_t v = formato.con_signo ? ValorDePalabra<int32_t>(uint16_t(w), izquierda, derecha)
                                            : ValorDePalabra<uint32_t>(uint16_t(w), izquierda, derecha);
        // Padding lies outside the image: the lowest byte, whatever the rescale makes of it.
        if (formato.con_relleno && v >= formato.relleno_bajo && v <= formato.relleno_alto) {
            tabla[w] = 0;
            continue;
        }
        double p = v;
        if (formato.con_reescala)
            p = p * formato.pendiente + formato.interseccion;
        tabla[w] = ByteDeMuestra(p);
    }
}

namespace {

// Largest whole slope and intercept worked in vectors.
constexpr double kPendienteEntera = 64;
constexpr double kInterseccionEntera = 1 << 20;

bool Entero(double x, double limite) { return std::fabs(x) <= limite && x == std::floor(x); }

int64_t DivisionAbajo(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t DivisionArriba(int64_t a, int64_t b) { return -DivisionAbajo(-a, b); }

// The byte of x = value - kUhMinimo clamped to 0..kUhMaximo - kUhMinimo, as ByteDeMuestra
// gives it: x * 255 / 6000 = x * 17 / 400, worked as (x + x / 16) / 25 and the division by 25
// as a 16-bit high multiply and a shift (exact up to 43690).
static_assert(kUhMaximo - kUhMinimo == 6000, "the byte mapping is worked for 6000 steps");
constexpr int kMultiplicador25 = 5243;
inline uint8_t ByteDeEscalon(uint16_t x) { return uint8_t((uint32_t(x + (x >> 4)) * kMultiplicador25) >> 17); }

} // namespace

// The words are worked in 16 bits. The stored value is taken as an unsigned u (a signed one
// offset by 32768, a negative slope turned round as 65535 - u), so that x = (u - origen) *
// |slope| + intercept - kUhMinimo grows with u. u is clamped to a..b, the last word whose x is
// at most 0 and the first whose x reaches 6000: (u - a) * |slope| + x(a) then stays within
// int16 and gives x wherever x is inside 0..6000, and a value past the same end outside it.
struct ConversionBytes::Vectorial
{
    int izquierda = 0, derecha = 0; // the stored bits moved to the top of 16, then down
    bool con_signo = false;
    uint16_t mascara = 0;           // xor giving u: 0x8000 for signed words, all of it turned
    uint16_t a = 0, b = 0;
    uint16_t pendiente = 0;         // |slope|
    int16_t x_a = 0;                // x(a), held inside int16
    // All 16 bits stored, a slope of 1 and x(a)..x(b) inside 0..6000: x is u - a + x(a) with
    // no shift, multiply or second clamp, and a signed word is clamped as it is.
    bool directa = false;
    // Padding: the stored bits (as a signed word when signed) from relleno_bajo to
    // relleno_alto give byte 0.
    bool con_relleno = false;
    uint16_t relleno_bajo = 0, relleno_alto = 0;

    // The stored bits at the bottom of the word, their sign extended when signed.
    uint16_t Bits(uint16_t palabra) const
    {
        const uint16_t arriba = uint16_t(palabra << izquierda);
        return con_signo ? uint16_t(int16_t(arriba) >> derecha) : uint16_t(arriba >> derecha);
    }
    bool Relleno(uint16_t bits) const
    {
        if (!con_relleno)
            return false;
        if (con_signo)
            return int16_t(bits) >= int16_t(relleno_bajo) && int16_t(bits) <= int16_t(relleno_alto);
        return bits >= relleno_bajo && bits <= relleno_alto;
    }
    uint8_t Byte(uint16_t palabra) const
    {
        const uint16_t bits = Bits(palabra);
        if (Relleno(bits))
            return 0;
        const uint16_t u = std::min(std::max(uint16_t(bits ^ mascara), a), b);
        const int x = int16_t(uint16_t(uint16_t(u - a) * pendiente + uint16_t(x_a)));
        return ByteDeEscalon(uint16_t(std::min(std::max(x, 0), kUhMaximo - kUhMinimo)));
    }
};

namespace {

// The constants of ConversionBytes::Vectorial in vector registers, read once per call: the
// stores into the bytes could otherwise alias them.
struct ConstantesVector
{
    __m128i izquierda, derecha;
    __m256i mascara, a, b, pendiente, x_a, techo, multiplicador;
    __m256i a_palabra, b_palabra, desde_palabra; // the direct path: a and b as words, x - word
    __m256i relleno_bajo, relleno_alto;
};

template <bool ConSigno>
__attribute__((target("avx2"))) inline __m256i BytesDirectos(const ConstantesVector& c, __m256i w)
{
    const __m256i u = ConSigno ? _mm256_min_epi16(_mm256_max_epi16(w, c.a_palabra), c.b_palabra)
                               : _mm256_min_epu16(_mm256_max_epu16(w, c.a_palabra), c.b_palabra);
    const __m256i x = _mm256_add_epi16(u, c.desde_palabra);
    const __m256i y = _mm256_add_epi16(x, _mm256_srli_epi16(x, 4));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(y, c.multiplicador), 1);
}

template <bool ConSigno>
__attribute__((target("avx2"))) inline __m256i BitsDe16(const ConstantesVector& c, __m256i w)
{
    const __m256i arriba = _mm256_sll_epi16(w, c.izquierda);
    return ConSigno ? _mm256_sra_epi16(arriba, c.derecha) : _mm256_srl_epi16(arriba, c.derecha);
}

// All ones in the lanes whose stored bits are padding.
template <bool ConSigno>
__attribute__((target("avx2"))) inline __m256i Relleno(const ConstantesVector& c, __m256i bits)
{
    const __m256i dentro = ConSigno
        ? _mm256_min_epi16(_mm256_max_epi16(bits, c.relleno_bajo), c.relleno_alto)
        : _mm256_min_epu16(_mm256_max_epu16(bits, c.relleno_bajo), c.relleno_alto);
    return _mm256_cmpeq_epi16(dentro, bits);
}

__attribute__((target("avx2"))) inline __m256i BytesDe16(const ConstantesVector& c, __m256i bits)
{
    const __m256i u = _mm256_min_epu16(_mm256_max_epu16(_mm256_xor_si256(bits, c.mascara), c.a), c.b);
    __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(u, c.a), c.pendiente), c.x_a);
    x = _mm256_min_epi16(_mm256_max_epi16(x, _mm256_setzero_si256()), c.techo);
    const __m256i y = _mm256_add_epi16(x, _mm256_srli_epi16(x, 4));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(y, c.multiplicador), 1);
}

template <bool ConSigno, bool Directa, bool ConRelleno>
__attribute__((target("avx2"))) void ConvertirVectores(const ConversionBytes::Vectorial& v, const uint16_t* palabras,
                                                       size_t n, uint8_t* bytes)
{
    const uint16_t a_palabra = uint16_t(v.a ^ v.mascara), b_palabra = uint16_t(v.b ^ v.mascara);
    const ConstantesVector c{_mm_cvtsi32_si128(v.izquierda),
                             _mm_cvtsi32_si128(v.derecha),
                             _mm256_set1_epi16(int16_t(v.mascara)),
                             _mm256_set1_epi16(int16_t(v.a)),
                             _mm256_set1_epi16(int16_t(v.b)),
                             _mm256_set1_epi16(int16_t(v.pendiente)),
                             _mm256_set1_epi16(v.x_a),
                             _mm256_set1_epi16(kUhMaximo - kUhMinimo),
                             _mm256_set1_epi16(kMultiplicador25),
                             _mm256_set1_epi16(int16_t(a_palabra)),
                             _mm256_set1_epi16(int16_t(b_palabra)),
                             _mm256_set1_epi16(int16_t(uint16_t(uint16_t(v.x_a) - a_palabra))),
                             _mm256_set1_epi16(int16_t(v.relleno_bajo)),
                             _mm256_set1_epi16(int16_t(v.relleno_alto))};
    const auto bytes16 = [&c](__m256i w) __attribute__((target("avx2"))) {
        // The direct path stores all 16 bits: the word is its stored bits.
        const __m256i bits = Directa ? w : BitsDe16<ConSigno>(c, w);
        const __m256i b = Directa ? BytesDirectos<ConSigno>(c, w) : BytesDe16(c, bits);
        return ConRelleno ? _mm256_andnot_si256(Relleno<ConSigno>(c, bits), b) : b;
    };
    size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palabras + k));
        const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(palabras + k + 16));
        // The pack works in 128-bit halves: the quarters are put back in order.
        const __m256i b = _mm256_packus_epi16(bytes16(p0), bytes16(p1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + k), _mm256_permute4x64_epi64(b, 0xD8));
    }
    for (; k < n; ++k)
        bytes[k] = v.Byte(palabras[k]);
}

} // namespace

bool ConversionBytes::VectoresDisponibles() { return __builtin_cpu_supports("avx2"); }

ConversionBytes::ConversionBytes(const FormatoMuestras& formato, ViaConversion via)
    : formato_(formato)
{
    const double pendiente = formato.con_reescala ? formato.pendiente : 1.0;
    const double interseccion = formato.con_reescala ? formato.interseccion : 0.0;
    // Without AVX2 the table is quicker than any other loop.
    via_ = via != ViaConversion::Tabla && VectoresDisponibles() && Entero(pendiente, kPendienteEntera)
                   && Entero(interseccion, kInterseccionEntera)
             ? ViaConversion::Vectores
             : ViaConversion::Tabla;
    if (via_ == ViaConversion::Tabla) {
        tabla_.resize(65536);
        TablaDeBytes(formato, tabla_.data());
        return;
    }
    const auto vectorial = std::make_shared<Vectorial>();
    Vectorial& v = *vectorial;
    v.izquierda = 15 - formato.bit_alto;
    v.derecha = 16 - formato.bits_almacenados;
    v.con_signo = formato.con_signo;
    const int64_t p = int64_t(pendiente);
    const int64_t c = int64_t(interseccion) - kUhMinimo;
    int64_t origen = formato.con_signo ? 32768 : 0;
    v.mascara = formato.con_signo ? 0x8000 : 0;
    if (p < 0) {
        v.mascara ^= 0xFFFF;
        origen = 65535 - origen;
    }
    v.pendiente = uint16_t(p < 0 ? -p : p);
    const int64_t s = v.pendiente;
    const auto x = [&](int64_t u) { return (u - origen) * s + c; };
    const auto en_palabra = [](int64_t u) { return std::min<int64_t>(std::max<int64_t>(u, 0), 65535); };
    const int64_t techo = kUhMaximo - kUhMinimo;
    int64_t a = 0, b = 0;
    if (s == 0) {
        a = b = c > 0 ? 0 : 65535;
    } else {
        a = en_palabra(origen + DivisionAbajo(-c, s));
        b = std::max(a, en_palabra(origen + DivisionArriba(techo - c, s)));
    }
    v.a = uint16_t(a);
    v.b = uint16_t(b);
    v.x_a = int16_t(std::min<int64_t>(std::max<int64_t>(x(a), INT16_MIN), INT16_MAX));
    v.directa = v.izquierda == 0 && v.derecha == 0 && p == 1 && x(a) >= 0 && x(b) <= techo;
    v.con_relleno = formato.con_relleno;
    v.relleno_bajo = uint16_t(formato.relleno_bajo);
    v.relleno_alto = uint16_t(formato.relleno_alto);
    vectorial_ = vectorial;
}

void ConversionBytes::Convertir(const uint16_t* palabras, size_t n, uint8_t* bytes) const
{
    if (via_ == ViaConversion::Vectores) {
        using Funcion = void (*)(const Vectorial&, const uint16_t*, size_t, uint8_t*);
        // By sign, direct path and padding.
        static const Funcion funciones[2][2][2] = {
            {{ConvertirVectores<false, false, false>, ConvertirVectores<false, false, true>},
             {ConvertirVectores<false, true, false>, ConvertirVectores<false, true, true>}},
            {{ConvertirVectores<true, false, false>, ConvertirVectores<true, false, true>},
             {ConvertirVectores<true, true, false>, ConvertirVectores<true, true, true>}}};
        const Vectorial& v = *vectorial_;
        funciones[v.con_signo][v.directa][v.con_relleno](v, palabras, n, bytes);
        return;
    }
    const uint8_t* t = tabla_.data();
    for (size_t k = 0; k < n; ++k)
        bytes[k] = t[palabras[k]];
}

int EntradaFalloImportacion(const ResultadoImportacion& r)
{
    switch (r.resultado) {
    case 1: return 99;
    case 2: return 100;
    case 3: return r.archivo_no_grabado.isEmpty() ? 101 : 622;
    default: return -1;
    }
}

namespace {

// Writes every byte; false with errno set when the file system takes no more.
bool EscribirTodo(int fd, const uint8_t* datos, size_t n)
{
    while (n > 0) {
        const ssize_t escritos = ::write(fd, datos, n);
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            if (escritos == 0)
                errno = EIO;
            return false;
        }
        datos += escritos;
        n -= size_t(escritos);
    }
    return true;
}

void Registrar(const char* que, const QByteArray& ruta, int error)
{
    EscribirLog((QByteArray(que) + ruta + QByteArray(": ") + QByteArray(std::strerror(error))).constData());
}

// Puts the complete temporary file `temporal` in the place of `final`. The two are swapped
// when `final` exists (`*cambiado`): the old file is then under the temporary name, never
// lost, and no rename replaces a file (on ext4 a rename over a file waits for the new one's
// data to be written out). False with errno set on failure, both names as they were.
bool ColocarArchivo(const QByteArray& temporal, const QByteArray& final, bool* cambiado)
{
    // A folder under the final name is no old file: it is never moved away.
    struct stat estado;
    if (::lstat(final.constData(), &estado) == 0 && S_ISDIR(estado.st_mode)) {
        *cambiado = false;
        errno = EISDIR;
        return false;
    }
    *cambiado = ::renameat2(AT_FDCWD, temporal.constData(), AT_FDCWD, final.constData(), RENAME_EXCHANGE) == 0;
    if (*cambiado)
        return true;
    // No file in its place, or a file system without the swap.
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS)
        return false;
    return ::rename(temporal.constData(), final.constData()) == 0;
}

// The volume pair of an import, written under temporary names and put in place together. The
// first failure is kept: the final path of the file it was for and its errno.
class ParVolumen
{
public:
    explicit ParVolumen(const QByteArray& destino)
        : final_{destino + ".sf", destino + ".dim"}
        , temporal_{destino + ".sf.tmp", destino + ".dim.tmp"}
    {
    }
    ~ParVolumen()
    {
        for (int k = 0; k < 2; ++k) {
            if (fd_[k] >= 0)
                ::close(fd_[k]);
            if (creado_[k])
                ::unlink(temporal_[k].constData());
        }
    }

    // Creates both temporary files anew (one a crash left is replaced).
    bool Crear()
    {
        for (int k = 0; k < 2; ++k) {
            ::unlink(temporal_[k].constData());
            fd_[k] = ::open(temporal_[k].constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_[k] < 0)
                return Fallo(k, errno);
            creado_[k] = true;
        }
        return true;
    }
    int FdVolumen() const { return fd_[0]; }
    bool EscribirDimensiones(const QByteArray& texto)
    {
        return EscribirTodo(fd_[1], reinterpret_cast<const uint8_t*>(texto.constData()), size_t(texto.size()))
            || Fallo(1, errno);
    }
    // Closes both files and puts them in place of the pair there, which is removed; on failure
    // that pair stays as it was.
    bool Colocar()
    {
        for (int k = 0; k < 2; ++k) {
            const int fd = fd_[k];
            fd_[k] = -1;
            if (::close(fd) != 0)
                return Fallo(k, errno);
        }
        bool cambiado[2] = {false, false};
        if (!ColocarArchivo(temporal_[0], final_[0], &cambiado[0]))
            return Fallo(0, errno);
        if (!ColocarArchivo(temporal_[1], final_[1], &cambiado[1])) {
            const int error = errno;
            // The old volume file goes back; a new one had no file in its place.
            const bool devuelto = cambiado[0] ? ::renameat2(AT_FDCWD, temporal_[0].constData(), AT_FDCWD,
                                                            final_[0].constData(), RENAME_EXCHANGE) == 0
                                              : ::rename(final_[0].constData(), temporal_[0].constData()) == 0;
            if (!devuelto)
                Registrar("No se pudo devolver a como estaba ", final_[0], errno);
            return Fallo(1, error);
        }
        // What is left under the temporary names is the old pair, removed. Freeing the old
        // volume's pages takes a while: the last reference to it is dropped in a thread that
        // is not waited for.
        for (int k = 0; k < 2; ++k) {
            creado_[k] = false;
            if (!cambiado[k])
                continue;
            const int viejo = k == 0 ? ::open(temporal_[k].constData(), O_RDONLY | O_CLOEXEC) : -1;
            if (::unlink(temporal_[k].constData()) != 0)
                Registrar("No se pudo borrar ", temporal_[k], errno);
            if (viejo < 0)
                continue;
            // Nothing was written through this descriptor: its close has nothing to report.
            try {
                std::thread([viejo] { ::close(viejo); }).detach();
            } catch (const std::system_error&) {
                ::close(viejo);
            }
        }
        return true;
    }
    bool Fallo(int k, int error)
    {
        if (archivo.isEmpty()) {
            archivo = final_[k];
            this->error = error != 0 ? error : EIO;
        }
        return false;
    }

    QByteArray archivo;
    int error = 0;

private:
    QByteArray final_[2], temporal_[2];
    int fd_[2] = {-1, -1};
    bool creado_[2] = {false, false};
};

// Converts the slices' words to bytes and writes them to the volume file in a thread of its
// own: that work runs beside the library's decoding of the next slices. At most a few slices'
// words wait between the two.
class EscritorRodajas
{
public:
    EscritorRodajas(int fd, size_t por_rodaja)
        : fd_(fd)
        , por_rodaja_(por_rodaja)
        , bytes_(por_rodaja)
    {
        hilo_ = std::thread([this] { Trabajar(); });
    }
    ~EscritorRodajas() { Terminar(true); }

    // Hands over the next slice's words, once there is room for them; false when the writing
    // failed (the words are then dropped).
    bool Entregar(BloqueMuestras muestras, const FormatoMuestras& formato)
    {
        std::unique_lock<std::mutex> l(m_);
        cambio_.wait(l, [&] { return error_ != 0 || entregadas_ - escritas_ < kRanuras; });
        if (error_ != 0)
            return false;
        Ranura& r = ranuras_[entregadas_ % kRanuras];
        r.muestras = std::move(muestras);
        r.formato = formato;
        ++entregadas_;
        cambio_.notify_all();
        return true;
    }
    bool Fallido()
    {
        std::lock_guard<std::mutex> l(m_);
        return error_ != 0;
    }
    // Waits for every slice handed over to be written (`abandonar`: for none more); the errno
    // of the write that failed, else 0.
    int Terminar(bool abandonar)
    {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
            abandonar_ = abandonar_ || abandonar;
            cambio_.notify_all();
        }
        if (hilo_.joinable())
            hilo_.join();
        return error_;
    }

private:
    static constexpr int kRanuras = 3;
    struct Ranura
    {
        BloqueMuestras muestras;
        FormatoMuestras formato;
    };

    void Trabajar()
    {
        std::unique_ptr<ConversionBytes> conversion;
        for (;;) {
            std::unique_lock<std::mutex> l(m_);
            cambio_.wait(l, [&] { return abandonar_ || fin_ || escritas_ < entregadas_; });
            if (abandonar_ || escritas_ == entregadas_)
                return;
            Ranura& r = ranuras_[escritas_ % kRanuras];
            BloqueMuestras muestras = std::move(r.muestras);
            const FormatoMuestras formato = r.formato;
            l.unlock();
            if (!conversion || formato != conversion->Formato())
                conversion = std::make_unique<ConversionBytes>(formato);
            conversion->Convertir(reinterpret_cast<const uint16_t*>(muestras.get()), por_rodaja_, bytes_.data());
            muestras.reset();
            const bool escrita = EscribirTodo(fd_, bytes_.data(), por_rodaja_);
            const int error = escrita ? 0 : errno;
            l.lock();
            if (!escrita) {
                error_ = error != 0 ? error : EIO;
                cambio_.notify_all();
                return;
            }
            ++escritas_;
            cambio_.notify_all();
        }
    }

    const int fd_;
    const size_t por_rodaja_;
    std::vector<uint8_t> bytes_;
    Ranura ranuras_[kRanuras];
    std::mutex m_;
    std::condition_variable cambio_;
    int entregadas_ = 0, escritas_ = 0;
    bool fin_ = false, abandonar_ = false;
    int error_ = 0;
    std::thread hilo_;
};

// The files the reader is told it will be asked for, for as long as the import reads them.
class Anticipo
{
public:
    Anticipo(LectorDicom& lector, const QStringList& rutas)
        : lector_(lector)
    {
        lector_.Anticipar(rutas);
    }
    ~Anticipo() { lector_.Anticipar(QStringList()); }

private:
    LectorDicom& lector_;
};

} // namespace

ResultadoImportacion ImportarSerieDicom(const QString& carpeta, const QByteArray& destino, LectorDicom& lector,
                                        ProgresoImportacion& progreso, tomografia* cabecera)
{
    ResultadoImportacion r;
    r.resultado = PrepararSerieDicom(carpeta, lector, &r.serie);
    r.ctd_archivos = r.serie.ctd_dicom;
    const QDir dir(carpeta);
    // A single slice is no volume; one the library cannot read is told as such first.
    if (r.resultado == 5 && r.serie.un_corte) {
        tomografia t;
        FalloDicom fallo = FalloDicom::Ninguno;
        if (!lector.LeerCabecera(dir.filePath(r.serie.orden.archivos.first()), &t, &fallo)) {
            r.resultado = 1;
            r.serie.archivo = r.serie.orden.archivos.first();
            r.serie.fallo = fallo;
        }
    }
    // Files whose headers cannot be read: the slices are still read, nothing written, so that
    // those whose pixel data cannot be read are named with them.
    const bool solo_leer = r.resultado == 6 && !r.serie.orden.archivos.isEmpty();
    if (r.resultado != 0 && !solo_leer) {
        r.archivo = r.serie.archivo;
        r.fallo = r.serie.fallo;
        r.sintaxis = r.serie.sintaxis;
        return r;
    }
    const QStringList& lista = r.serie.orden.archivos;
    if (!solo_leer && !lector.LeerCabecera(dir.filePath(lista.first()), cabecera, &r.fallo)) {
        r.resultado = 1;
        r.archivo = lista.first();
        return r;
    }
    // The sizes the check read and verified, in place of the library's first number.
    if (!solo_leer) {
        cabecera->ctd_rodajas = lista.size();
        TamanosDeSerie(r.serie, cabecera);
    }
    const int filas = solo_leer ? r.serie.primera.filas : cabecera->filas;
    const int columnas = solo_leer ? r.serie.primera.columnas : cabecera->columnas;

    progreso.Iniciar(2 * lista.size());
    progreso.Avanzar(0);

    ParVolumen par(destino);
    bool fallido = solo_leer || !par.Crear();
    if (solo_leer || !fallido) {
        QStringList rutas;
        rutas.reserve(lista.size());
        for (const QString& nombre : lista)
            rutas << dir.filePath(nombre);
        const Anticipo anticipo(lector, rutas);
        EscritorRodajas escritor(par.FdVolumen(), size_t(filas) * size_t(columnas));
        // A slice that cannot be read stops the writing, but every other slice is still tried
        // so that all those that cannot be read are named at once.
        for (int i = 0; i < lista.size() && !r.cancelado; ++i) {
            progreso.Avanzar(2 * i + 1);
            if (escritor.Fallido())
                break;
            FormatoMuestras formato;
            FalloDicom fallo = FalloDicom::Ninguno;
            BloqueMuestras muestras = lector.TomarPixeles(rutas[i], filas, columnas, &formato, &fallo);
            if (!muestras) {
                r.serie.danados.append({lista[i], fallo, QByteArray()});
                fallido = true;
            } else if (!fallido && !escritor.Entregar(std::move(muestras), formato)) {
                break;
            }
            if (progreso.Cancelado()) {
                r.cancelado = true;
                fallido = true;
            }
        }
        if (const int error = escritor.Terminar(fallido)) {
            par.Fallo(0, error);
            fallido = true;
        }
    }
    if (!fallido) {
        const QByteArray dimensiones = QByteArray::number(filas) + ' ' + QByteArray::number(columnas) + ' '
                                     + QByteArray::number(cabecera->ctd_rodajas) + '\n' + QByteArray::number(kUhMinimo)
                                     + ' ' + QByteArray::number(kUhMaximo) + '\n';
        fallido = !par.EscribirDimensiones(dimensiones) || !par.Colocar();
    }
    progreso.Terminar();
    r.archivo_no_grabado = par.archivo;
    r.error_grabacion = par.error;
    r.resultado = !r.serie.danados.isEmpty() ? 6 : fallido ? 3 : 0;
    if (r.resultado == 6) {
        // Every file that cannot be read, whichever stage found it, in name order; the first.
        std::stable_sort(r.serie.danados.begin(), r.serie.danados.end(),
                         [](const ArchivoPasado& a, const ArchivoPasado& b) {
                             return CompararNombresDicom(a.nombre, b.nombre) < 0;
                         });
        r.archivo = r.serie.danados.first().nombre;
        r.fallo = r.serie.danados.first().fallo;
        r.sintaxis = r.serie.danados.first().sintaxis;
    }
    return r;
}
