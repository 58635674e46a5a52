#include "projects/importar_dicom.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

#include "projects/tomografia.h"
#include "projects/verificar_dicom.h"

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

// Closes a staging file; false when its buffered bytes could not be written.
bool Cerrar(FILE*& f)
{
    if (!f)
        return true;
    const bool ok = std::fclose(f) == 0;
    f = nullptr;
    return ok;
}

// Removes the staging pair of a refused import (files only, never a folder in their place).
void BorrarStaging(const QByteArray& destino)
{
    ::unlink((destino + ".sf").constData());
    ::unlink((destino + ".dim").constData());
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
        const bool abierto = archivo.open(QIODevice::ReadOnly);
        const QByteArray inicio = abierto ? archivo.read(132) : QByteArray();
        const bool dicm = TieneMarcaDicm(reinterpret_cast<const uint8_t*>(inicio.constData()), inicio.size());
        if (!dicm) {
            if (pasados)
                pasados->append({nombre, abierto ? FalloDicom::NoEsParte10 : FalloDicom::NoSeLee, QByteArray(),
                                 !OtroTipoDeArchivo(nombre, inicio), false});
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
        s.archivo = leidos.first().nombre;
        s.fallo = leidos.first().fallo != FalloDicom::Ninguno ? leidos.first().fallo : FalloDicom::SinPixeles;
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
        const FalloDicom fallo = l.fallo != FalloDicom::Ninguno ? l.fallo : FalloDicom::SinPixeles;
        // A media directory is an index of images, never one.
        if (l.geometria.clase_sop == kClaseDirectorio) {
            s.objetos.append({l.nombre, fallo, l.geometria.sintaxis, false, true});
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
                s.danados.append({l.nombre, fallo, l.geometria.sintaxis});
            continue;
        }
        s.objetos.append({l.nombre, fallo, l.geometria.sintaxis, false, false});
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
    // No volume of invented millimetres: the pixel size and the slice spacing must be known.
    const GeometriaDicom& p = s.primera;
    if (!p.con_tamano_pixel || !EspaciadoEnRango(p.tamano_pixel[0]) || !EspaciadoEnRango(p.tamano_pixel[1])) {
        s.falta = FaltaGeometria::TamanoPixel;
        return 5;
    }
    s.espaciado = EspaciadoSerie(s);
    if (s.espaciado == 0.0) {
        s.falta = FaltaGeometria::Espaciado;
        return 5;
    }
    return 0;
}

double EspaciadoSerie(const SerieListada& serie)
{
    if (serie.orden.criterio == CriterioOrden::Posicion && serie.orden.archivos.size() > 1)
        return EspaciadoEnRango(serie.orden.espaciado) ? serie.orden.espaciado : 0.0;
    const GeometriaDicom& p = serie.primera;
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
        double p = formato.con_signo ? ValorDePalabra<int32_t>(uint16_t(w), izquierda, derecha)
                                     : ValorDePalabra<uint32_t>(uint16_t(w), izquierda, derecha);
        if (formato.con_reescala)
            p = p * formato.pendiente + formato.interseccion;
        tabla[w] = ByteDeMuestra(p);
    }
}

namespace {

// Largest whole slope and intercept worked in integers: words times slope plus intercept,
// then times 255, stay inside int32.
constexpr double kPendienteEntera = 64;
constexpr double kInterseccionEntera = 1 << 20;

bool Entero(double x, double limite) { return std::fabs(x) <= limite && x == std::floor(x); }

// x * 255 / (kUhMaximo - kUhMinimo) for x in 0..kUhMaximo - kUhMinimo, as a multiply and a
// shift (a vector loop has no integer division); the table test checks every x.
constexpr int kDesplazamientoByte = 23;
constexpr int64_t kRangoUh = kUhMaximo - kUhMinimo;
constexpr int64_t kFactorByte = (255 * (int64_t(1) << kDesplazamientoByte) + kRangoUh - 1) / kRangoUh;
static_assert(kRangoUh * kFactorByte < (int64_t(1) << 31), "the product must stay inside int32");

template <class Entero32>
__attribute__((target("avx2"))) void ConvertirEnteros(const uint16_t* palabras, size_t n, int izquierda,
                                                      int derecha, int32_t pendiente, int32_t interseccion,
                                                      uint8_t* bytes)
{
    for (size_t k = 0; k < n; ++k) {
        int32_t v = ValorDePalabra<Entero32>(palabras[k], izquierda, derecha) * pendiente + interseccion;
        v = v < kUhMinimo ? kUhMinimo : (v > kUhMaximo ? kUhMaximo : v);
        // Clamped, the byte is ByteDeMuestra's: 0 at the bottom, 255 at the top.
        bytes[k] = uint8_t(((v - kUhMinimo) * int32_t(kFactorByte)) >> kDesplazamientoByte);
    }
}

} // namespace

ConversionBytes::ConversionBytes(const FormatoMuestras& formato)
    : formato_(formato)
{
    const double pendiente = formato.con_reescala ? formato.pendiente : 1.0;
    const double interseccion = formato.con_reescala ? formato.interseccion : 0.0;
    // Without AVX2 the integer loop is slower than the table.
    entera_ = __builtin_cpu_supports("avx2") && Entero(pendiente, kPendienteEntera)
           && Entero(interseccion, kInterseccionEntera);
    if (entera_) {
        pendiente_ = int32_t(pendiente);
        interseccion_ = int32_t(interseccion);
    } else {
        tabla_.resize(65536);
        TablaDeBytes(formato, tabla_.data());
    }
}

void ConversionBytes::Convertir(const uint16_t* palabras, size_t n, uint8_t* bytes) const
{
    const int izquierda = Izquierda(formato_), derecha = Derecha(formato_);
    if (entera_ && formato_.con_signo) {
        ConvertirEnteros<int32_t>(palabras, n, izquierda, derecha, pendiente_, interseccion_, bytes);
    } else if (entera_) {
        ConvertirEnteros<uint32_t>(palabras, n, izquierda, derecha, pendiente_, interseccion_, bytes);
    } else {
        const uint8_t* t = tabla_.data();
        for (size_t k = 0; k < n; ++k)
            bytes[k] = t[palabras[k]];
    }
}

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
    if (r.resultado != 0) {
        r.archivo = r.serie.archivo;
        r.fallo = r.serie.fallo;
        r.sintaxis = r.serie.sintaxis;
        return r;
    }
    const QStringList& lista = r.serie.orden.archivos;
    if (!lector.LeerCabecera(dir.filePath(lista.first()), cabecera, &r.fallo)) {
        r.resultado = 1;
        r.archivo = lista.first();
        return r;
    }
    // The sizes the check read and verified, in place of the library's first number.
    cabecera->ctd_rodajas = lista.size();
    cabecera->espesor_corte = float(r.serie.espaciado);
    cabecera->tamano_pixel_x = float(r.serie.primera.tamano_pixel[1]);
    cabecera->tamano_pixel_y = float(r.serie.primera.tamano_pixel[0]);
    const int filas = cabecera->filas, columnas = cabecera->columnas;

    progreso.Iniciar(2 * lista.size());
    progreso.Avanzar(0);

    FILE* sf = std::fopen((destino + ".sf").constData(), "wb");
    if (!sf) {
        r.archivo_no_creado = 1;
        r.resultado = 3;
        progreso.Terminar();
        return r;
    }
    FILE* dim = std::fopen((destino + ".dim").constData(), "w");
    if (!dim) {
        Cerrar(sf);
        BorrarStaging(destino);
        r.archivo_no_creado = 2;
        r.resultado = 3;
        progreso.Terminar();
        return r;
    }

    const size_t por_rodaja = size_t(filas) * size_t(columnas);
    std::vector<int16_t> muestras(por_rodaja);
    std::vector<uint8_t> bytes(por_rodaja);
    std::unique_ptr<ConversionBytes> conversion;
    bool fallido = false;
    for (int i = 0; i < lista.size(); ++i) {
        progreso.Avanzar(2 * i + 1);
        FormatoMuestras formato;
        // A slice that cannot be read stops the import once every other has been tried, so
        // that all of them are named at once.
        FalloDicom fallo = FalloDicom::Ninguno;
        if (!lector.LeerPixeles(dir.filePath(lista[i]), filas, columnas, muestras.data(), &formato, &fallo)) {
            if (r.serie.danados.isEmpty()) {
                r.archivo = lista[i];
                r.fallo = fallo;
            }
            r.serie.danados.append({lista[i], fallo, QByteArray()});
            fallido = true;
            continue;
        }
        if (fallido) {
            if (progreso.Cancelado()) {
                r.cancelado = true;
                break;
            }
            continue;
        }
        if (!conversion || formato != conversion->Formato())
            conversion = std::make_unique<ConversionBytes>(formato);
        conversion->Convertir(reinterpret_cast<const uint16_t*>(muestras.data()), por_rodaja, bytes.data());
        if (std::fwrite(bytes.data(), 1, por_rodaja, sf) != por_rodaja) {
            r.archivo_no_escrito = 1;
            fallido = true;
            break;
        }
        if (progreso.Cancelado()) {
            r.cancelado = true;
            fallido = true;
            break;
        }
    }

    if (!fallido) {
        if (std::fprintf(dim, "%d %d %d\n", filas, columnas, cabecera->ctd_rodajas) < 0
            || std::fprintf(dim, "%d %d\n", kUhMinimo, kUhMaximo) < 0)
            r.archivo_no_escrito = 2;
    }
    if (!Cerrar(sf) && !r.archivo_no_escrito)
        r.archivo_no_escrito = 1;
    if (!Cerrar(dim) && !r.archivo_no_escrito)
        r.archivo_no_escrito = 2;
    progreso.Terminar();
    r.resultado = !r.serie.danados.isEmpty() ? 6 : (fallido || r.archivo_no_escrito) ? 3 : 0;
    if (r.resultado != 0)
        BorrarStaging(destino);
    return r;
}
