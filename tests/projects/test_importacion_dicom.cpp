// Import of a DICOM series into the staging volume: byte mapping, slice order, listing, the
// real library on every transfer syntax decoded here, refused and damaged files, a stand-in
// reader for the failure paths, cancelling and the staging files.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "projects/importar_dicom.h"
#include "projects/lector_papyrus.h"
#include "projects/tomografia.h"
#include "series_dicom_prueba.h"

Q_DECLARE_METATYPE(FalloDicom)
Q_DECLARE_METATYPE(QVector<CorteSerie>)

using namespace prueba_dicom;

namespace {

// Progress stand-in: records the values and cancels after a given slice has been written.
class ProgresoPrueba : public ProgresoImportacion
{
public:
    void Iniciar(int m) override { maximo = m; }
    void Avanzar(int v) override { valores << v; }
    bool Cancelado() override { return cancelar_en >= 0 && !valores.isEmpty() && valores.last() == 2 * cancelar_en + 1; }
    void Terminar() override { ++terminado; }
    int maximo = -1;
    QVector<int> valores;
    int cancelar_en = -1;
    int terminado = 0;
};

// Reader stand-in: slices of filas x columnas words equal to 100 times their index.
class LectorFalso : public LectorDicom
{
public:
    bool LeerCabecera(const QString&, tomografia* registro, FalloDicom* fallo) override
    {
        if (falla_cabecera) {
            *fallo = FalloDicom::LibreriaNoAbre;
            return false;
        }
        tomografia t;
        t.filas = filas;
        t.columnas = columnas;
        *registro = t;
        return true;
    }
    bool LeerPixeles(const QString& ruta, int f, int c, int16_t* m, FormatoMuestras* formato,
                     FalloDicom* fallo) override
    {
        const int k = leidos.size();
        leidos << QFileInfo(ruta).fileName();
        if (k == sin_pixeles_en) {
            *fallo = FalloDicom::SinDatosImagen;
            return false;
        }
        for (int i = 0; i < f * c; ++i)
            m[i] = int16_t(100 * k);
        *formato = FormatoMuestras();
        return true;
    }
    // No place of its own, so the series keeps its name order; the sizes a slice needs.
    bool LeerGeometria(const QString&, GeometriaDicom* geometria, FalloDicom*) override
    {
        *geometria = GeometriaDicom();
        geometria->con_tamano_pixel = true;
        geometria->tamano_pixel[0] = geometria->tamano_pixel[1] = 0.4;
        geometria->con_espesor = true;
        geometria->espesor = 1.0;
        return true;
    }
    int filas = 4, columnas = 3;
    bool falla_cabecera = false;
    int sin_pixeles_en = -1;
    QStringList leidos;
};

// Files that the listing takes for DICOM files ("DICM" at byte 128) and nothing more.
void MarcasDicm(const QString& carpeta, const QStringList& nombres)
{
    QDir().mkpath(carpeta);
    for (const QString& n : nombres)
        QVERIFY(Grabar(carpeta + QLatin1Char('/') + n, QByteArray(128, '\0') + "DICM"));
}

// Takes from this thread (and the threads it starts) root's leave to write where the
// permissions forbid it, for the scope; nothing when not `activo` or not root.
class SinPermisosDeRoot
{
public:
    explicit SinPermisosDeRoot(bool activo)
    {
        if (!activo || ::syscall(SYS_capget, &cabecera_, datos_) != 0)
            return;
        __user_cap_data_struct sin[2] = {datos_[0], datos_[1]};
        sin[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        activo_ = ::syscall(SYS_capset, &cabecera_, sin) == 0;
    }
    ~SinPermisosDeRoot()
    {
        if (activo_)
            ::syscall(SYS_capset, &cabecera_, datos_);
    }

private:
    __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct datos_[2] = {};
    bool activo_ = false;
};

// Files of this process cannot grow past `bytes` for the scope (a write past it fails with
// EFBIG, its signal ignored); nothing when negative.
class LimiteArchivo
{
public:
    explicit LimiteArchivo(long long bytes)
    {
        if (bytes < 0)
            return;
        activo_ = ::getrlimit(RLIMIT_FSIZE, &antes_) == 0;
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes_;
        limite.rlim_cur = rlim_t(bytes);
        activo_ = activo_ && ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteArchivo()
    {
        if (activo_)
            ::setrlimit(RLIMIT_FSIZE, &antes_);
        if (senal_ != SIG_ERR)
            std::signal(SIGXFSZ, senal_);
    }

private:
    rlimit antes_{};
    bool activo_ = false;
    void (*senal_)(int) = SIG_ERR;
};

// The real reader, which changes one file on disk right after its bytes are checked, once:
// writes `nuevos` over it, or removes it when `nuevos` is null.
class LectorCambiante : public LectorPapyrus
{
public:
    QString nombre;
    QByteArray nuevos;
    bool cambiado = false;

protected:
    void AntesDeDecodificar(const QString& ruta) override
    {
        if (cambiado || QFileInfo(ruta).fileName() != nombre)
            return;
        cambiado = true;
        QVERIFY(nuevos.isNull() ? QFile::remove(ruta) : Grabar(ruta, nuevos));
    }
};

struct Importacion
{
    ResultadoImportacion r;
    tomografia t;
    QByteArray sf, dim;
    bool hay_sf = false, hay_dim = false;
};

Importacion Importar(const QString& carpeta, const QString& destino, LectorDicom& lector, ProgresoPrueba* progreso = nullptr)
{
    ProgresoPrueba local;
    Importacion i;
    i.r = ImportarSerieDicom(carpeta, QFile::encodeName(destino), lector, progreso ? *progreso : local, &i.t);
    i.hay_sf = QFile::exists(destino + ".sf");
    i.hay_dim = QFile::exists(destino + ".dim");
    i.sf = LeerTodo(destino + ".sf");
    i.dim = LeerTodo(destino + ".dim");
    return i;
}

SerieDicom Serie(int filas, int columnas)
{
    SerieDicom s;
    s.filas = filas;
    s.columnas = columnas;
    return s;
}

// The stored value of a word, read bit by bit: the stored bits ending at the high bit, the top
// one weighing minus its value when signed.
long long AlmacenadoReferencia(const FormatoMuestras& f, uint16_t palabra)
{
    long long v = 0;
    const int bajo = f.bit_alto + 1 - f.bits_almacenados;
    for (int b = 0; b < f.bits_almacenados; ++b) {
        if (!(palabra & (1u << (bajo + b))))
            continue;
        const long long peso = 1LL << b;
        v += f.con_signo && b == f.bits_almacenados - 1 ? -peso : peso;
    }
    return v;
}

// The byte of a stored word: padding the lowest, else its value rescaled and mapped.
uint8_t ByteReferencia(const FormatoMuestras& f, uint16_t palabra)
{
    const long long v = AlmacenadoReferencia(f, palabra);
    if (f.con_relleno && v >= f.relleno_bajo && v <= f.relleno_alto)
        return 0;
    return ByteDeMuestra(f.con_reescala ? double(v) * f.pendiente + f.interseccion : double(v));
}

constexpr char kUidPrueba[] = "1.2.826.0.1.3680043.10.1078.611";

// A pydicom series description: `ctd` axial slices of filas x filas named IM<desde>... at
// `paso` mm, the first one highest.
QJsonObject SeriePydicom(const QString& carpeta, int ctd, int filas = 8, int desde = 1, double paso = 1.0)
{
    QJsonArray archivos;
    for (int k = 0; k < ctd; ++k)
        archivos.append(QJsonObject{{"nombre", QStringLiteral("IM%1").arg(desde + k)},
                                    {"serie", kUidPrueba},
                                    {"valor", 10 * k},
                                    {"posicion", QJsonArray{0.0, 0.0, paso * (ctd - k)}},
                                    {"instancia", desde + k}});
    return QJsonObject{{"carpeta", carpeta}, {"filas", filas}, {"columnas", filas}, {"espesor", "1.0"},
                       {"archivos", archivos}};
}

// Gives the first element `etiqueta` (4 bytes, after the preamble) a length far past the end
// of the file: 0xFFFF in explicit VR, 0x7FFFFFFF in implicit VR.
bool LargoEnorme(const QString& ruta, const QByteArray& etiqueta)
{
    QByteArray b = LeerTodo(ruta);
    const int i = b.indexOf(etiqueta, 132);
    if (i < 0 || i + 8 > b.size())
        return false;
    const bool explicito = std::isupper(uchar(b[i + 4])) && std::isupper(uchar(b[i + 5]));
    return Grabar(ruta, explicito ? b.replace(i + 6, 2, "\xff\xff") : b.replace(i + 4, 4, QByteArray("\xff\xff\xff\x7f", 4)));
}

} // namespace

class TestImportacionDicom : public QObject
{
    Q_OBJECT

private slots:
    // Stored words to bytes: the clamp and the mapping, the stored bits, signedness and
    // rescale. Every word of each format is checked against a reference, through the table and
    // through each path of the import's conversion this processor has: the table always, the
    // vectors for a whole rescale on AVX2.
    void mapeo_data()
    {
        QTest::addColumn<bool>("con_signo");
        QTest::addColumn<double>("pendiente");
        QTest::addColumn<double>("interseccion");
        QTest::addColumn<int>("bits_almacenados");
        QTest::addColumn<int>("bit_alto");
        QTest::addColumn<int>("palabra");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QPoint>("relleno");   // padding from x to y; none when x > y
        const double sin = qQNaN();
        const auto fila = [](const char* nombre, bool con_signo, double pendiente, double interseccion, int palabra,
                             int byte, int bits = 16, int alto = 15, QPoint relleno = QPoint(1, 0)) {
            QTest::newRow(nombre) << con_signo << pendiente << interseccion << bits << alto << palabra << byte
                                  << relleno;
        };
        for (int v : {-2000, -1000, 0, 999, 1000, 5000, 7000}) {
            const int b = v <= -1000 ? 0 : v >= 5000 ? 255 : v == 0 ? 42 : v == 999 ? 84 : 85;
            fila(qPrintable(QStringLiteral("muestra %1").arg(v)), true, sin, 0.0, int(uint16_t(v)), b);
        }
        fila("palabra 0xFC18 con signo", true, sin, 0.0, 0xFC18, 0);
        fila("palabra 0x8000 con signo", true, sin, 0.0, 0x8000, 0);
        fila("palabra 0xFC18 sin signo", false, sin, 0.0, 0xFC18, 255);
        fila("aire sin signo -1024", false, 1.0, -1024.0, 0, 0);
        fila("agua sin signo -1024", false, 1.0, -1024.0, 1024, 42);
        fila("sin signo -1024, 6024", false, 1.0, -1024.0, 6024, 255);
        fila("pendiente 2", true, 2.0, -1000.0, 1000, 85);
        fila("pendiente 0.5, fraccion", true, 0.5, 0.0, 3, 42);
        fila("pendiente -1", true, -1.0, 0.0, int(uint16_t(-1000)), 85);
        fila("pendiente 64, interseccion -2^20", false, 64.0, -1048576.0, 16400, 86);
        fila("pendiente 65", true, 65.0, 0.0, 1, 45);
        fila("interseccion -1000.5", true, 1.0, -1000.5, 1, 0);
        fila("pendiente 0", true, 0.0, 1000.0, 0x1234, 85);
        fila("pendiente -64 sin signo", false, -64.0, 4000.0, 50, 76);
        fila("pendiente 64 con signo", true, 64.0, 3.0, int(uint16_t(-15)), 1);
        fila("pendiente 3, interseccion 32767", false, 3.0, 32767.0, 0, 255);
        fila("interseccion 2^20", true, 1.0, 1048576.0, 0x8000, 255);
        fila("interseccion -2^20, sin signo", false, 1.0, -1048576.0, 0xFFFF, 0);
        fila("interseccion -2^20, pendiente 17", false, 17.0, -1048576.0, 61741, 85);
        // Stored bits: 0x400 is water once the bits above the twelve stored are dropped.
        fila("12 bits sin signo, bits de superposicion", false, 1.0, -1024.0, 0xF400, 42, 12, 11);
        fila("12 bits sin signo, superposicion, tabla", false, 0.5, -512.0, 0xF400, 42, 12, 11);
        fila("12 bits sin signo, el mayor", false, 1.0, -1024.0, 0x0FFF, 173, 12, 11);
        // 0xE0C is -500 in twelve bits: no longer +3596.
        fila("12 bits con signo, negativo", true, sin, 0.0, 0x0E0C, 21, 12, 11);
        fila("12 bits con signo, negativo con superposicion", true, sin, 0.0, 0xFE0C, 21, 12, 11);
        fila("12 bits con signo, positivo con superposicion", true, sin, 0.0, 0xF1F4, 63, 12, 11);
        fila("12 bits con signo, fraccion", true, 1.5, 0.0, 0x0E0C, 10, 12, 11);
        // Bits 2..13 hold 1024; the bits below and above are dropped.
        fila("bit alto 13, 12 bits", false, 1.0, -1024.0, 0xD003, 42, 12, 13);
        fila("bit alto 13, 12 bits con signo", true, sin, 0.0, 0x3833, 21, 12, 13);
        fila("bit alto 14, un bit con signo", true, sin, 0.0, 0xC000, 42, 1, 14);
        // 8-bit samples widened as the reader gives them: the byte in the low bits.
        fila("8 bits, 7 almacenados", false, 20.0, -1000.0, 0x00C5, 58, 7, 6);
        fila("8 bits con signo, 7 almacenados, negativo", true, 20.0, 0.0, 0x007F, 41, 7, 6);
        fila("8 bits con signo, 7 almacenados, byte negativo", true, 20.0, 0.0, 0xFFBF, 96, 7, 6);
        fila("8 bits con signo, 8 almacenados", true, 20.0, 0.0, 0xFFBF, 0, 8, 7);
        // Padding is the lowest byte, whatever its value would give; compared as stored.
        fila("relleno 3000..3100 con signo", true, sin, 0.0, 3050, 0, 16, 15, QPoint(3000, 3100));
        fila("relleno 65535 sin signo -1024", false, 1.0, -1024.0, 65535, 0, 16, 15, QPoint(65535, 65535));
        fila("relleno 2000..2047 en 12 bits con signo, superposicion", true, sin, 0.0, 0xF7D0, 0, 12, 11,
             QPoint(2000, 2047));
        fila("relleno -2048..-2000 en 12 bits con signo", true, 2.0, 3000.0, 0x0830, 0, 12, 11, QPoint(-2048, -2000));
        fila("relleno 100..4000, pendiente 2", false, 2.0, -1000.0, 2000, 0, 16, 15, QPoint(100, 4000));
        fila("relleno 10..20, pendiente 0.5", false, 0.5, 0.0, 15, 0, 16, 15, QPoint(10, 20));
        fila("relleno 10..20, fuera", false, 0.5, 0.0, 21, 42, 16, 15, QPoint(10, 20));
    }
    void mapeo()
    {
        QFETCH(bool, con_signo);
        QFETCH(double, pendiente);
        QFETCH(double, interseccion);
        QFETCH(int, bits_almacenados);
        QFETCH(int, bit_alto);
        QFETCH(int, palabra);
        QFETCH(int, byte);
        QFETCH(QPoint, relleno);
        FormatoMuestras f;
        f.con_signo = con_signo;
        f.con_relleno = relleno.x() <= relleno.y();
        f.relleno_bajo = relleno.x();
        f.relleno_alto = relleno.y();
        f.con_reescala = !qIsNaN(pendiente);
        f.pendiente = f.con_reescala ? pendiente : 1.0;
        f.interseccion = interseccion;
        f.bits_almacenados = bits_almacenados;
        f.bit_alto = bit_alto;
        std::vector<uint8_t> tabla(65536);
        TablaDeBytes(f, tabla.data());
        QCOMPARE(int(tabla[size_t(palabra)]), byte);

        std::vector<uint16_t> palabras(65536);
        for (size_t w = 0; w < palabras.size(); ++w)
            palabras[w] = uint16_t(w);
        std::vector<uint8_t> esperados(65536);
        for (size_t w = 0; w < esperados.size(); ++w) {
            esperados[w] = ByteReferencia(f, uint16_t(w));
            if (tabla[w] != esperados[w])
                QFAIL(qPrintable(QStringLiteral("word %1: table %2, expected %3").arg(w).arg(tabla[w]).arg(esperados[w])));
        }
        // The table on every processor; the vectors on one with AVX2, for a whole rescale.
        const bool entera = !f.con_reescala
            || (f.pendiente == std::floor(f.pendiente) && std::fabs(f.pendiente) <= 64
                && f.interseccion == std::floor(f.interseccion) && std::fabs(f.interseccion) <= (1 << 20));
        QVector<ViaConversion> vias{ViaConversion::Tabla};
        if (ConversionBytes::VectoresDisponibles() && entera)
            vias << ViaConversion::Vectores;
        for (ViaConversion via : vias) {
            const char* nombre = via == ViaConversion::Tabla ? "table" : "vectors";
            const ConversionBytes conversion(f, via);
            QCOMPARE(conversion.Via(), via);
            std::vector<uint8_t> bytes(65536 + 64, 0xA5);
            conversion.Convertir(palabras.data(), palabras.size(), bytes.data());
            // A run that starts off the vector alignment and ends inside a vector's width.
            std::vector<uint8_t> tramo(1011 + 64, 0xA5);
            conversion.Convertir(palabras.data() + 40003, 1011, tramo.data());
            for (size_t w = 0; w < 65536; ++w)
                if (bytes[w] != esperados[w])
                    QFAIL(qPrintable(QStringLiteral("%1, word %2: %3, expected %4")
                                         .arg(nombre)
                                         .arg(w)
                                         .arg(bytes[w])
                                         .arg(esperados[w])));
            const auto intacto = [](uint8_t b) { return b == 0xA5; };
            QVERIFY2(std::equal(tramo.begin(), tramo.begin() + 1011, esperados.begin() + 40003), nombre);
            QVERIFY2(std::all_of(tramo.begin() + 1011, tramo.end(), intacto), nombre);
            QVERIFY2(std::all_of(bytes.begin() + 65536, bytes.end(), intacto), nombre);
        }
    }

    void orden_data()
    {
        QTest::addColumn<QStringList>("nombres");
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("IM1 IM10 IM2") << QStringList{"IM10", "IM2", "IM1"} << QStringList{"IM1", "IM2", "IM10"};
        QTest::newRow("rellenos con ceros") << QStringList{"IM010", "IM002", "IM001", "IM100"}
                                            << QStringList{"IM001", "IM002", "IM010", "IM100"};
        QTest::newRow("sin caso") << QStringList{"im3", "IM2", "Im1"} << QStringList{"Im1", "IM2", "im3"};
        QTest::newRow("dos numeros") << QStringList{"s2_i10", "s10_i1", "s2_i9"}
                                     << QStringList{"s2_i9", "s2_i10", "s10_i1"};
        QTest::newRow("mismo valor") << QStringList{"IM1", "IM01", "IM001"} << QStringList{"IM001", "IM01", "IM1"};
        QTest::newRow("numeros enormes") << QStringList{"A123456789012345678901234567890", "A99999999999999999999"}
                                         << QStringList{"A99999999999999999999", "A123456789012345678901234567890"};
        QTest::newRow("prefijo") << QStringList{"IM1a", "IM1"} << QStringList{"IM1", "IM1a"};
    }
    void orden()
    {
        QFETCH(QStringList, nombres);
        QFETCH(QStringList, orden);
        std::sort(nombres.begin(), nombres.end(),
                  [](const QString& a, const QString& b) { return CompararNombresDicom(a, b) < 0; });
        QCOMPARE(nombres, orden);
        // And on disk, through the listing.
        QTemporaryDir dir;
        MarcasDicm(dir.path(), orden);
        QCOMPARE(ListarArchivosDicom(dir.path(), false), orden);
    }

    // What the listing takes, whatever the names, and the other files that it passes over.
    void listado()
    {
        QTemporaryDir dir;
        const QString c = dir.path();
        MarcasDicm(c, {"IM3", "IM1", "sin_digitos", ".IM5"});
        QDir(c).mkdir(QStringLiteral("IM2"));
        QVERIFY(Grabar(c + "/IM4", QByteArray(127, '\0') + 'x' + "DICM"));   // non-zero preamble
        QVERIFY(Grabar(c + "/IM6", QByteArray(128, '\0') + "DIC"));          // 131 bytes
        QVERIFY(Grabar(c + "/IM7", QByteArray(128, '\0') + "DICX"));
        QVERIFY(Grabar(c + "/IM8", QByteArray()));
        QVERIFY(Grabar(c + "/sin_digitos_vacio", QByteArray()));
        const QString largo = QStringLiteral("serie_de_la_tomografia_con_un_nombre_muy_largo_08.dcm");
        MarcasDicm(c, {largo});
        QVector<ArchivoPasado> pasados;
        QCOMPARE(ListarArchivosDicom(c, false, &pasados), (QStringList{"IM1", "IM3", "IM4", largo, "sin_digitos"}));
        QStringList nombres;
        // An empty file is told as empty.
        for (const ArchivoPasado& p : pasados) {
            nombres << p.nombre;
            QCOMPARE(p.fallo, p.nombre.contains("IM8") || p.nombre.endsWith("vacio") ? FalloDicom::Vacio
                                                                                       : FalloDicom::NoEsParte10);
        }
        QCOMPARE(nombres, (QStringList{"IM6", "IM7", "IM8", "sin_digitos_vacio"}));
        QCOMPARE(ListarArchivosDicom(c, true), QStringList{"IM1"});
        QVERIFY(ListarArchivosDicom(c + "/no_existe", false).isEmpty());
    }

    // Slice order, spacing and the faults of a series from its files' geometry.
    void orden_cortes_data()
    {
        QTest::addColumn<QVector<CorteSerie>>("cortes");
        QTest::addColumn<QStringList>("orden");
        QTest::addColumn<int>("criterio");
        QTest::addColumn<double>("espaciado");
        QTest::addColumn<int>("fallo");
        QTest::addColumn<QString>("entre");     // the files on either side of the fault
        QTest::addColumn<bool>("inclinada");
        // Files A1, A2... in name order; positions along z unless an orientation is given.
        auto z = [](std::initializer_list<double> zs) {
            QVector<CorteSerie> v;
            for (double valor : zs) {
                CorteSerie c;
                c.nombre = QStringLiteral("A%1").arg(v.size() + 1);
                c.geometria.con_posicion = true;
                c.geometria.posicion[0] = -40.0;
                c.geometria.posicion[1] = -52.5;
                c.geometria.posicion[2] = valor;
                c.geometria.con_orientacion = true;
                const double axial[6] = {1, 0, 0, 0, 1, 0};
                std::copy(axial, axial + 6, c.geometria.orientacion);
                v << c;
            }
            return v;
        };
        auto instancias = [](std::initializer_list<long> ns) {
            QVector<CorteSerie> v;
            for (long n : ns) {
                CorteSerie c;
                c.nombre = QStringLiteral("A%1").arg(v.size() + 1);
                c.geometria.con_instancia = n > 0;
                c.geometria.instancia = n;
                v << c;
            }
            return v;
        };
        const int pos = int(CriterioOrden::Posicion), ins = int(CriterioOrden::Instancia),
                  nom = int(CriterioOrden::Nombre);
        const int no = int(FalloOrden::Ninguno), hueco = int(FalloOrden::Hueco), doble = int(FalloOrden::Doble);
        QTest::newRow("descendentes") << z({0, -0.5, -1}) << QStringList{"A1", "A2", "A3"} << pos << 0.5 << no
                                      << QString() << false;
        QTest::newRow("ascendentes") << z({0, 0.5, 1}) << QStringList{"A3", "A2", "A1"} << pos << 0.5 << no
                                     << QString() << false;
        QTest::newRow("barajadas") << z({-1, 0, -1.5, -0.5}) << QStringList{"A2", "A4", "A1", "A3"} << pos << 0.5
                                   << no << QString() << false;
        QVector<CorteSerie> sagital = z({10, 9.2, 10.8});
        for (CorteSerie& c : sagital) {
            const double o[6] = {0, 1, 0, 0, 0, -1};  // normal -x
            std::copy(o, o + 6, c.geometria.orientacion);
            std::swap(c.geometria.posicion[0], c.geometria.posicion[2]);
        }
        QTest::newRow("sagital") << sagital << QStringList{"A2", "A1", "A3"} << pos << 0.8 << no << QString() << false;
        QTest::newRow("pasos desparejos") << z({0, -0.5, -0.99, -1.5, -2.0}) << QStringList{"A1", "A2", "A3", "A4", "A5"}
                                          << pos << 0.5 << no << QString() << false;
        // The spacing fitted to every position; each slice within a quarter step of the fit.
        QTest::newRow("paso 22 % mayor, en la rejilla") << z({0, -0.5, -1.0, -1.61, -2.11})
                                                        << QStringList{"A1", "A2", "A3", "A4", "A5"} << pos << 0.533
                                                        << no << QString() << false;
        QTest::newRow("hueco") << z({0, -0.5, -1, -2, -2.5}) << QStringList{"A1", "A2", "A3", "A4", "A5"} << pos
                               << 0.65 << hueco << "A3 A4" << false;
        // The files on either side of the gap, not the step before it.
        QTest::newRow("hueco en tres") << z({0, -1, -3}) << QStringList{"A1", "A2", "A3"} << pos << 1.5 << hueco
                                       << "A2 A3" << false;
        QTest::newRow("hueco al final") << z({0, -1, -2, -3, -4, -5, -6, -7, -9})
                                        << QStringList{"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9"} << pos
                                        << 16.0 / 15 << hueco << "A8 A9" << false;
        QTest::newRow("doble") << z({0, -0.5, -0.5, -1}) << QStringList{"A1", "A2", "A3", "A4"} << pos << 0.3
                               << doble << "A2 A3" << false;
        // 150 slices 0.50 mm apart, then 150 at 0.59 mm: every step within 20 % of the median,
        // the top 13.4 mm from where a 0.50 mm spacing puts it, the bend 3.4 mm off the fit.
        QVector<CorteSerie> dos_pasos;
        {
            std::vector<double> zs;
            for (int k = 0; k < 300; ++k)
                zs.push_back(k < 150 ? -0.5 * k : -0.5 * 149 - 0.59 * (k - 149));
            for (double v : zs)
                dos_pasos << z({v});
            for (int k = 0; k < dos_pasos.size(); ++k)
                dos_pasos[k].nombre = QStringLiteral("B%1").arg(k + 1, 3, 10, QLatin1Char('0'));
        }
        QStringList nombres_dos_pasos;
        for (const CorteSerie& c : dos_pasos)
            nombres_dos_pasos << c.nombre;
        const double rejilla_dos_pasos = 0.5452250025000269;
        QTest::newRow("150 a 0.50 mm, 150 a 0.59 mm") << dos_pasos << nombres_dos_pasos << pos << rejilla_dos_pasos
                                                     << int(FalloOrden::FueraDeRejilla) << "B149 B150" << false;
        // 0.25 mm slices with positions written to 0.1 mm: steps 0.2, 0.3, 0.2, 0.3...
        QVector<CorteSerie> redondeadas;
        QStringList nombres_redondeadas;
        for (int k = 0; k <= 40; ++k) {
            QVector<CorteSerie> c = z({-std::round(2.5 * k) / 10.0});
            c[0].nombre = QStringLiteral("C%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            c[0].geometria.precision_posicion[2] = 0.05;
            redondeadas << c;
            nombres_redondeadas << c[0].nombre;
        }
        QTest::newRow("0.25 mm escritos a 0.1 mm") << redondeadas << nombres_redondeadas << pos << 0.25 << no
                                                  << QString() << false;
        // Slices that do not stack.
        QVector<CorteSerie> giradas = z({0, -0.5, -1});
        const double coronal[6] = {1, 0, 0, 0, 0, -1};
        std::copy(coronal, coronal + 6, giradas[2].geometria.orientacion);
        QTest::newRow("localizador a 90 grados") << giradas << QStringList{"A1", "A2", "A3"} << pos << 0.0
                                                 << int(FalloOrden::Orientaciones) << "A1 A3" << false;
        // Turned about the normal: a direction cosine 0.02 off, then 0.005 off.
        auto girar = [](CorteSerie& c, double seno) {
            const double coseno = std::sqrt(1 - seno * seno);
            const double o[6] = {coseno, seno, 0, -seno, coseno, 0};
            std::copy(o, o + 6, c.geometria.orientacion);
        };
        QVector<CorteSerie> radiales = z({0, -0.5, -1});
        girar(radiales[1], 0.02);
        QTest::newRow("orientacion 0.02 distinta") << radiales << QStringList{"A1", "A2", "A3"} << pos << 0.0
                                                   << int(FalloOrden::Orientaciones) << "A1 A2" << false;
        QVector<CorteSerie> casi = z({0, -0.5, -1});
        girar(casi[1], 0.005);
        QTest::newRow("orientacion 0.005 distinta") << casi << QStringList{"A1", "A2", "A3"} << pos << 0.5 << no
                                                    << QString() << false;
        QVector<CorteSerie> sin_orientacion = z({0, -0.5, -1});
        sin_orientacion[2].geometria.con_orientacion = false;
        QTest::newRow("una sin orientacion") << sin_orientacion << QStringList{"A1", "A2", "A3"} << pos << 0.0
                                             << int(FalloOrden::Orientaciones) << "A1 A3" << false;
        for (double v : {1e200, 0.0, 0.5}) {
            QVector<CorteSerie> danada = z({0, -0.5, -1});
            for (CorteSerie& c : danada) {
                c.geometria.orientacion[0] = v;
                c.geometria.orientacion[4] = v;
            }
            QTest::newRow(qPrintable(QStringLiteral("orientacion danada %1").arg(v)))
                << danada << QStringList{"A1", "A2", "A3"} << pos << 0.0 << int(FalloOrden::OrientacionDanada)
                << "A1 " << false;
        }
        QVector<CorteSerie> inclinada = z({0, -0.5, -1, -1.5});
        for (int k = 0; k < inclinada.size(); ++k)
            inclinada[k].geometria.posicion[1] += 0.2 * k;
        QTest::newRow("inclinada") << inclinada << QStringList{"A1", "A2", "A3", "A4"} << pos << 0.5 << no << QString()
                                   << true;
        QTest::newRow("un corte") << z({3}) << QStringList{"A1"} << pos << 0.0 << no << QString() << false;
        QTest::newRow("instancias") << instancias({3, 1, 2}) << QStringList{"A2", "A3", "A1"} << ins << 0.0 << no
                                    << QString() << false;
        QTest::newRow("instancias con hueco") << instancias({1, 2, 4, 5}) << QStringList{"A1", "A2", "A3", "A4"} << ins
                                              << 0.0 << hueco << "A2 A3" << false;
        QTest::newRow("instancias dobles") << instancias({1, 2, 2, 3}) << QStringList{"A1", "A2", "A3", "A4"} << ins
                                           << 0.0 << doble << "A2 A3" << false;
        QVector<CorteSerie> parte = z({0, -1, -0.5});
        parte[1].geometria.con_posicion = false;
        for (int k = 0; k < 3; ++k) {
            parte[k].geometria.con_instancia = true;
            parte[k].geometria.instancia = 3 - k;
        }
        // A slice without a place among slices with one is named: no order is guessed around it.
        QTest::newRow("posiciones en parte") << parte << QStringList{"A1", "A2", "A3"} << nom << 0.0
                                             << int(FalloOrden::SinPosicion) << "A2 " << false;
        QTest::newRow("sin nada") << instancias({0, 0, 0}) << QStringList{"A1", "A2", "A3"} << nom << 0.0 << no
                                  << QString() << false;
        // A place or spacing no scanner writes: refused, naming the file, before any arithmetic.
        const int rango = int(FalloOrden::FueraDeRango);
        const QStringList a123{"A1", "A2", "A3"};
        QTest::newRow("posicion 1e308") << z({0, 1e308, -1}) << a123 << pos << 0.0 << rango << "A2 " << false;
        QVector<CorteSerie> x_enorme = z({0, -0.5, -1});
        x_enorme[2].geometria.posicion[0] = -1.7e308;
        QTest::newRow("x -1.7e308 en un corte axial") << x_enorme << a123 << pos << 0.0 << rango << "A3 " << false;
        // Oblique: the projection on the normal of these positions overflows.
        QVector<CorteSerie> oblicua = z({0, 1e200, 2e200});
        for (CorteSerie& c : oblicua) {
            const double o[6] = {0.8, 0, -0.6, 0, 1, 0};
            std::copy(o, o + 6, c.geometria.orientacion);
            c.geometria.posicion[0] = c.geometria.posicion[2] == 0 ? 0 : 1e308;
        }
        QTest::newRow("oblicua, proyeccion que desborda") << oblicua << a123 << pos << 0.0 << rango << "A2 " << false;
        QTest::newRow("dos cortes a 5 m") << z({0, -5000}) << QStringList{"A1", "A2"} << pos << 5000.0 << rango << "A2 "
                                          << false;
        for (double e : {1e39, -1e39, 1e-300, 0.0005, 1001.0}) {
            QVector<CorteSerie> v = instancias({1, 2, 3});
            v[1].geometria.con_espaciado = true;
            v[1].geometria.espaciado = e;
            QTest::newRow(qPrintable(QStringLiteral("espaciado entre cortes %1").arg(e))) << v << a123 << ins << 0.0
                                                                                         << rango << "A2 " << false;
        }
        QVector<CorteSerie> uno = z({3});
        uno[0].geometria.con_espaciado = true;
        uno[0].geometria.espaciado = 1e39;
        QTest::newRow("un corte, espaciado 1e39") << uno << QStringList{"A1"} << pos << 0.0 << rango << "A1 " << false;
        // Negative or 0 (written for unknown) is no fault; the z step then is its magnitude or absent.
        QVector<CorteSerie> negativo = instancias({1, 2, 3});
        for (int k = 0; k < 3; ++k) {
            negativo[k].geometria.con_espaciado = true;
            negativo[k].geometria.espaciado = k == 1 ? 0.0 : -0.5;
        }
        QTest::newRow("espaciado -0.5 y 0") << negativo << a123 << ins << 0.0 << no << QString() << false;
    }
    // Two slices at one place: the step the series is told to take is that of its distinct
    // places, not one the double shortens; files all at one place have no step.
    void paso_de_doble_data()
    {
        QTest::addColumn<QVector<double>>("zs");
        QTest::addColumn<QString>("entre");
        QTest::addColumn<double>("paso");
        QVector<double> veinte;
        for (int k = 0; k < 20; ++k)
            veinte << -0.5 * k;
        veinte.insert(8, -3.5);
        QTest::newRow("veinte a 0.5 mm, uno dos veces") << veinte << "A8 A9" << 0.5;
        QTest::newRow("cuatro a 0.5 mm") << QVector<double>{0, -0.5, -0.5, -1} << "A2 A3" << 0.5;
        QTest::newRow("tres archivos iguales") << QVector<double>{-7, -7, -7} << "A1 A2" << 0.0;
    }
    void paso_de_doble()
    {
        QFETCH(QVector<double>, zs);
        QFETCH(QString, entre);
        QFETCH(double, paso);
        QVector<CorteSerie> cortes;
        for (double z : zs) {
            CorteSerie c;
            c.nombre = QStringLiteral("A%1").arg(cortes.size() + 1);
            c.geometria.con_posicion = true;
            c.geometria.posicion[2] = z;
            cortes << c;
        }
        const OrdenSerie o = OrdenarCortes(cortes);
        QCOMPARE(int(o.fallo), int(FalloOrden::Doble));
        QCOMPARE(o.antes + QLatin1Char(' ') + o.despues, entre);
        QVERIFY2(std::fabs(o.paso_mediano - paso) < 1e-9, qPrintable(QString::number(o.paso_mediano, 'f', 6)));
    }

    void orden_cortes()
    {
        QFETCH(QVector<CorteSerie>, cortes);
        QFETCH(QStringList, orden);
        QFETCH(int, criterio);
        QFETCH(double, espaciado);
        QFETCH(int, fallo);
        QFETCH(QString, entre);
        QFETCH(bool, inclinada);
        const OrdenSerie o = OrdenarCortes(cortes);
        QCOMPARE(o.archivos, orden);
        QCOMPARE(int(o.criterio), criterio);
        QVERIFY2(std::fabs(o.espaciado - espaciado) < 1e-9, qPrintable(QString::number(o.espaciado)));
        QCOMPARE(int(o.fallo), fallo);
        if (fallo != int(FalloOrden::Ninguno))
            QCOMPARE(o.antes + QLatin1Char(' ') + o.despues, entre);
        // The bend of the two spacings, six slices off the fit.
        if (o.fallo == FalloOrden::FueraDeRejilla)
            QVERIFY2(o.paso > 3.0, qPrintable(QString::number(o.paso)));
        QCOMPARE(o.inclinada, inclinada);
    }

    // 0.25 mm slices whose positions are written to 0.1 mm, the ends too (halves to even, as
    // printf writes them): steps of 0.2, 0.3 and, around a missing slice, 0.4 to 0.6 mm.
    void posiciones_redondeadas_data()
    {
        QTest::addColumn<int>("origen");   // the first slice's true z, in 0.01 mm
        QTest::addColumn<int>("ctd");      // true slices
        QTest::addColumn<int>("falta");    // the one missing, -1 none
        QTest::addColumn<int>("deriva");   // 0.01 mm added to each step after the middle
        QTest::addColumn<int>("fallo");
        QTest::addColumn<QString>("entre");
        const int no = int(FalloOrden::Ninguno), hueco = int(FalloOrden::Hueco);
        QTest::newRow("5 desde -39.75") << -3975 << 5 << -1 << 0 << no << QString();
        QTest::newRow("10 desde -40.00") << -4000 << 10 << -1 << 0 << no << QString();
        QTest::newRow("20 desde -39.75") << -3975 << 20 << -1 << 0 << no << QString();
        QTest::newRow("300 desde -39.75") << -3975 << 300 << -1 << 0 << no << QString();
        QTest::newRow("falta el de en medio de 40") << -4000 << 40 << 20 << 0 << hueco << "A20 A21";
        QTest::newRow("falta el tercero de 40") << -4000 << 40 << 2 << 0 << hueco << "A2 A3";
        QTest::newRow("falta el septimo de 13") << -3975 << 13 << 6 << 0 << hueco << "A6 A7";
        QTest::newRow("falta uno de 300") << -4000 << 300 << 150 << 0 << hueco << "A150 A151";
        QTest::newRow("0.30 mm en la segunda mitad") << -4000 << 40 << -1 << 5 << int(FalloOrden::FueraDeRejilla)
                                                     << QString();
        QTest::newRow("0.28 mm en la segunda mitad de 300") << -4000 << 300 << -1 << 3
                                                            << int(FalloOrden::FueraDeRejilla) << QString();
    }
    void posiciones_redondeadas()
    {
        QFETCH(int, origen);
        QFETCH(int, ctd);
        QFETCH(int, falta);
        QFETCH(int, deriva);
        QFETCH(int, fallo);
        QFETCH(QString, entre);
        QVector<CorteSerie> cortes;
        QStringList nombres;
        for (int k = 0; k < ctd + (falta >= 0 ? 1 : 0); ++k) {
            if (k == falta)
                continue;
            const int centesimas = origen - 25 * k - (k > ctd / 2 ? deriva * (k - ctd / 2) : 0);
            // To tenths, halves to even.
            int decimas = int(std::floor(centesimas / 10.0));
            const int resto = centesimas - 10 * decimas;
            if (resto > 5 || (resto == 5 && decimas % 2 != 0))
                ++decimas;
            CorteSerie c;
            c.nombre = QStringLiteral("A%1").arg(cortes.size() + 1);
            c.geometria.con_posicion = c.geometria.con_orientacion = true;
            const double g[9] = {-40.0, -52.5, decimas / 10.0, 1, 0, 0, 0, 1, 0};
            std::copy(g, g + 3, c.geometria.posicion);
            std::copy(g + 3, g + 9, c.geometria.orientacion);
            std::fill(c.geometria.precision_posicion, c.geometria.precision_posicion + 3, 0.05);
            cortes << c;
            nombres << c.nombre;
        }
        const OrdenSerie o = OrdenarCortes(cortes);
        QCOMPARE(int(o.fallo), fallo);
        QCOMPARE(o.archivos, nombres);
        if (!entre.isEmpty())
            QCOMPARE(o.antes + QLatin1Char(' ') + o.despues, entre);
        if (fallo == int(FalloOrden::Ninguno))
            QVERIFY2(std::fabs(o.espaciado - 0.25) <= 0.1 / ctd, qPrintable(QString::number(o.espaciado, 'g', 10)));
    }

    // The z step a listed series gives the volume: only a spacing in range is taken, and none
    // (0) when the one the series states is out of range or cannot be read.
    void espaciado_serie_data()
    {
        QTest::addColumn<bool>("posiciones");
        QTest::addColumn<double>("espaciado"); // NaN: absent; infinity: unreadable
        QTest::addColumn<double>("espesor");   // NaN: absent
        QTest::addColumn<double>("z");
        const double nada = qQNaN();
        QTest::newRow("ajustado 0.25") << true << 0.25 << 0.6 << 0.25;
        QTest::newRow("ajustado 5000") << true << 5000.0 << 0.6 << 0.0;
        QTest::newRow("entre cortes -0.7") << false << -0.7 << 0.6 << 0.7;
        QTest::newRow("entre cortes 1e39") << false << 1e39 << 0.6 << 0.0;
        QTest::newRow("entre cortes 1e-300") << false << 1e-300 << 0.6 << 0.0;
        QTest::newRow("entre cortes 0: espesor") << false << 0.0 << 0.6 << 0.6;
        QTest::newRow("entre cortes ilegible") << false << qInf() << 0.6 << 0.0;
        QTest::newRow("espesor") << false << nada << 0.6 << 0.6;
        QTest::newRow("espesor 0") << false << nada << 0.0 << 0.0;
        QTest::newRow("espesor -1") << false << nada << -1.0 << 0.0;
        QTest::newRow("nada") << false << nada << nada << 0.0;
    }
    void espaciado_serie()
    {
        QFETCH(bool, posiciones);
        QFETCH(double, espaciado);
        QFETCH(double, espesor);
        QFETCH(double, z);
        SerieListada s;
        s.orden.archivos = QStringList{"A1", "A2"};
        if (posiciones) {
            s.orden.criterio = CriterioOrden::Posicion;
            s.orden.espaciado = espaciado;
        } else if (std::isinf(espaciado)) {
            s.primera.espaciado_ilegible = true;
        } else if (!std::isnan(espaciado)) {
            s.primera.con_espaciado = true;
            s.primera.espaciado = espaciado;
        }
        s.primera.con_espesor = !std::isnan(espesor);
        s.primera.espesor = s.primera.con_espesor ? espesor : 0.0;
        QCOMPARE(EspaciadoSerie(s), z);
    }

    // Folders as exports leave them, written by pydicom: every file is imported or named with
    // its reason; a file that may be a slice and cannot be read stops the import whatever its
    // name; a place, pixel size or spacing that cannot be read or known refuses the series.
    void carpeta_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("cortes");       // slices imported, when imported
        QTest::addColumn<QStringList>("nombrados"); // damaged files, or where the fault lies
        QTest::newRow("hex, primero vacio") << "hex vacio primero" << 6 << 0 << QStringList{"0A1B2C3D4E00"};
        QTest::newRow("hex, ultimo texto") << "hex texto ultimo" << 6 << 0 << QStringList{"0A1B2C3D4E13"};
        QTest::newRow("hex, cortado a 400 bytes") << "hex cortado ultimo" << 6 << 0 << QStringList{"0A1B2C3D4E13"};
        QTest::newRow("hex, entero") << "hex" << 0 << 20 << QStringList();
        QTest::newRow("sexto sin digito") << "ultima" << 0 << 6 << QStringList();
        QTest::newRow("nombres, falta IM10") << "falta IM10" << 5 << 0 << QStringList{"IM9", "IM11"};
        QTest::newRow("dos pixeles danados") << "dos danados" << 6 << 0 << QStringList{"IM4", "IM17"};
        QTest::newRow("una cabecera cortada, otros pixeles cortados") << "dos etapas" << 6 << 0
                                                                      << QStringList{"IM4", "IM17"};
        QTest::newRow("posicion NaN") << "posicion NaN" << 5 << 0 << QStringList{"IM7"};
        QTest::newRow("posicion vacia") << "posicion vacia" << 5 << 0 << QStringList{"IM7"};
        QTest::newRow("posicion de dos valores") << "posicion 2" << 5 << 0 << QStringList{"IM7"};
        QTest::newRow("posicion -7.0abc") << "posicion abc" << 5 << 0 << QStringList{"IM7"};
        QTest::newRow("posicion ausente") << "posicion ausente" << 5 << 0 << QStringList{"IM7"};
        QTest::newRow("sin posiciones, espesor 1") << "espesor 1.0" << 0 << 20 << QStringList();
        QTest::newRow("sin posiciones ni espesor") << "espesor ausente" << 5 << 0 << QStringList();
        QTest::newRow("sin posiciones, espesor 0") << "espesor 0" << 5 << 0 << QStringList();
        QTest::newRow("sin posiciones, espesor NaN") << "espesor NaN" << 5 << 0 << QStringList();
        QTest::newRow("sin posiciones, espesor -1") << "espesor -1" << 5 << 0 << QStringList();
        QTest::newRow("sin posiciones, entre cortes NaN") << "entre NaN" << 5 << 0 << QStringList();
        QTest::newRow("sin Pixel Spacing") << "pixel ausente" << 5 << 0 << QStringList();
        QTest::newRow("Pixel Spacing 0\\0") << "pixel 0" << 5 << 0 << QStringList();
        QTest::newRow("DICOMDIR al lado") << "dicomdir" << 0 << 20 << QStringList();
        QTest::newRow("notas al lado") << "notas" << 0 << 20 << QStringList();
    }
    void carpeta()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(int, cortes);
        QFETCH(QStringList, nombrados);
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        QJsonObject d = SeriePydicom(c, 20);
        QJsonArray archivos = d["archivos"].toArray();
        auto cambiar = [&](int k, const char* clave, const QJsonValue& v) {
            QJsonObject a = archivos[k].toObject();
            if (v.isUndefined())
                a.remove(clave);
            else
                a[clave] = v;
            archivos[k] = a;
        };
        const bool hex = caso.startsWith("hex");
        for (int k = 0; k < archivos.size(); ++k) {
            if (hex)
                cambiar(k, "nombre", QStringLiteral("0A1B2C3D4E%1").arg(k, 2, 16, QLatin1Char('0')).toUpper());
            if (caso.startsWith("espesor") || caso.startsWith("entre") || caso == "falta IM10") {
                cambiar(k, "posicion", QJsonValue::Undefined);
                cambiar(k, "instancia", QJsonValue::Undefined);
            }
        }
        if (caso == "ultima") {
            archivos = QJsonArray();
            QJsonArray todos = SeriePydicom(c, 6)["archivos"].toArray();
            for (int k = 0; k < 6; ++k) {
                QJsonObject a = todos[k].toObject();
                if (k == 5)
                    a["nombre"] = "ULTIMA";
                archivos.append(a);
            }
        }
        if (caso == "posicion NaN")
            cambiar(6, "posicion", QJsonArray{"NaN", "0", "14"});
        else if (caso == "posicion vacia")
            cambiar(6, "posicion", "");
        else if (caso == "posicion 2")
            cambiar(6, "posicion", QJsonArray{0.0, 0.0});
        else if (caso == "posicion abc")
            cambiar(6, "posicion", QJsonArray{"-7.0000", "0", "14"});
        else if (caso == "posicion ausente") {
            cambiar(6, "posicion", QJsonValue::Undefined);
            cambiar(6, "orientacion", QJsonArray{1, 0, 0, 0, 1, 0});
        }
        else if (caso == "falta IM10")
            archivos.removeAt(9);
        if (caso == "espesor ausente" || caso.startsWith("entre"))
            d["espesor"] = QJsonValue::Null;
        else if (caso.startsWith("espesor "))
            d["espesor"] = caso.mid(8);
        if (caso == "entre NaN")
            d["espaciado"] = "NaN";
        if (caso == "pixel ausente")
            d["pixel"] = QJsonValue::Null;
        else if (caso == "pixel 0")
            d["pixel"] = QJsonArray{0, 0};
        d["archivos"] = archivos;
        QVERIFY(EscribirSeriePydicom(d, dir.path()));

        auto ruta = [&](int k) { return c + "/" + archivos[k].toObject()["nombre"].toString(); };
        if (caso.endsWith("primero"))
            QVERIFY(Grabar(ruta(0), QByteArray()));
        else if (caso == "hex texto ultimo")
            QVERIFY(Grabar(ruta(19), QByteArray("slice copy interrupted\n").repeated(10)));
        else if (caso == "hex cortado ultimo")
            QVERIFY(Grabar(ruta(19), LeerTodo(ruta(19)).left(400)));
        else if (caso == "dos danados")
            for (int k : {3, 16})
                QVERIFY(Grabar(ruta(k), LeerTodo(ruta(k)).chopped(40)));
        else if (caso == "dos etapas") {
            // Cut where an element starts, before the Series Instance UID (at Patient's Name).
            const QByteArray b = LeerTodo(ruta(3));
            const int nombre = b.indexOf(QByteArray("\x10\x00\x10\x00PN", 6), 132);
            QVERIFY(nombre > 132);
            QVERIFY(Grabar(ruta(3), b.left(nombre)));
            QVERIFY(Grabar(ruta(16), LeerTodo(ruta(16)).chopped(40)));
        }
        else if (caso == "posicion abc") {
            QByteArray b = LeerTodo(ruta(6));
            const int i = b.indexOf("-7.0000");
            QVERIFY(i > 0);
            QVERIFY(Grabar(ruta(6), b.replace(i, 7, "-7.0abc")));
        } else if (caso == "dicomdir")
            QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/DICOMDIR", c + "/DICOMDIR"));
        else if (caso == "notas") {
            QVERIFY(Grabar(c + "/LEEME.TXT", "CD made by the clinic"));
            QVERIFY(Grabar(c + "/Thumbs.db", QByteArray()));
        }

        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, resultado);
        if (resultado != 0) {
            QVERIFY(!i.hay_sf && !i.hay_dim);
        } else {
            QCOMPARE(i.r.serie.orden.archivos.size(), cortes);
            QCOMPARE(i.sf.size(), cortes * 8 * 8);
            QVERIFY(i.r.serie.danados.isEmpty());
            QCOMPARE(double(i.t.tamano_pixel_x), double(0.4f));
            QCOMPARE(double(i.t.espesor_corte), 1.0);
        }
        const SerieListada& s = i.r.serie;
        if (resultado == 6) {
            QStringList danados;
            for (const ArchivoPasado& p : s.danados)
                danados << p.nombre;
            QCOMPARE(danados, nombrados);
            QCOMPARE(i.r.archivo, nombrados.first());
            // A header cut short is told as cut, an empty file as empty, cut pixel data as incomplete.
            for (const ArchivoPasado& p : s.danados) {
                QVERIFY(p.fallo != FalloDicom::SinPixeles);
                if (caso.endsWith("primero"))
                    QCOMPARE(p.fallo, FalloDicom::Vacio);
                if (caso == "dos etapas" && p.nombre == "IM4")
                    QCOMPARE(p.fallo, FalloDicom::CabeceraCortada);
                if (caso == "hex cortado ultimo")
                    QVERIFY2(p.fallo == FalloDicom::CabeceraCortada || p.fallo == FalloDicom::ElementoFueraDeArchivo,
                             qPrintable(QString::number(int(p.fallo))));
                if (caso == "dos etapas" && p.nombre == "IM17")
                    QCOMPARE(p.fallo, FalloDicom::PixelesIncompletos);
            }
        }
        if (caso.startsWith("posicion"))
            QCOMPARE(s.orden.antes, nombrados.first());
        if (caso == "posicion ausente")
            QCOMPARE(int(s.orden.fallo), int(FalloOrden::SinPosicion));
        else if (caso.startsWith("posicion"))
            QCOMPARE(int(s.orden.fallo), int(FalloOrden::PosicionIlegible));
        if (caso == "falta IM10") {
            QCOMPARE(int(s.orden.fallo), int(FalloOrden::Hueco));
            QCOMPARE(QStringList({s.orden.antes, s.orden.despues}), nombrados);
        }
        if (resultado == 5 && (caso.startsWith("espesor") || caso.startsWith("entre")))
            QCOMPARE(int(s.falta), int(FaltaGeometria::Espaciado));
        if (caso.startsWith("pixel"))
            QCOMPARE(int(s.falta), int(FaltaGeometria::TamanoPixel));
        if (caso == "dicomdir") {
            QCOMPARE(s.objetos.size(), 1);
            QVERIFY(s.objetos[0].directorio);
        }
        if (caso == "notas")
            QCOMPARE(s.pasados.size(), 2);
    }

    // Every value that changes what a voxel means or where it lies, as each slice of a series
    // written by pydicom gives it: the series is imported voxel for voxel with its true
    // spacing, or refused naming the slice and the value (a pixel size, a place or a spacing
    // that differs or cannot be known; Pixel Representation absent; a slope of 0; padding).
    void valores_por_corte_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("nombrado");   // the slice named, when refused
        QTest::addColumn<int>("fallo");          // FalloDicom of that slice, or -1
        QTest::addColumn<int>("falta");          // FaltaGeometria, or -1
        QTest::addColumn<int>("orden");          // FalloOrden, or -1
        QTest::addColumn<double>("espaciado");   // the spacing imported
        const int no = -1;
        const int distinto = int(FaltaGeometria::TamanoPixelDistinto), tamano = int(FaltaGeometria::TamanoPixel);
        QTest::newRow("referencia") << "referencia" << 0 << QString() << no << no << no << 1.0;
        QTest::newRow("Pixel Spacing 0.5 en diez cortes, 0.4 en diez") << "pixel 0.5 0.4" << 5 << "IM11" << no
                                                                      << distinto << no << 0.0;
        for (const char* v : {"NaN", "0", "ausente", "letras"})
            QTest::newRow(qPrintable(QStringLiteral("Pixel Spacing %1 en un corte").arg(v)))
                << QStringLiteral("pixel %1").arg(v) << 5 << "IM7" << no << tamano << no << 0.0;
        QTest::newRow("sin signo, 32768 + UH, interseccion -32768") << "sin signo" << 0 << QString() << no << no
                                                                    << no << 1.0;
        QTest::newRow("sin Pixel Representation") << "sin representacion" << 1 << "IM1"
                                                  << int(FalloDicom::SinRepresentacion) << no << no << 0.0;
        QTest::newRow("sin Pixel Representation en un corte") << "sin representacion en uno" << 6 << "IM7"
                                                              << int(FalloDicom::SinRepresentacion) << no << no << 0.0;
        QTest::newRow("reescala de cada corte") << "reescala por corte" << 0 << QString() << no << no << no << 1.0;
        QTest::newRow("Rescale Slope 0 en un corte") << "pendiente 0" << 6 << "IM7" << int(FalloDicom::PendienteNula)
                                                    << no << no << 0.0;
        QTest::newRow("Rescale Slope NaN en un corte") << "pendiente NaN" << 6 << "IM7"
                                                      << int(FalloDicom::ReescalaInvalida) << no << no << 0.0;
        QTest::newRow("relleno 65535 sin signo") << "relleno 65535" << 0 << QString() << no << no << no << 1.0;
        QTest::newRow("relleno de 4000 a 4095 sin signo") << "relleno rango" << 0 << QString() << no << no << no << 1.0;
        QTest::newRow("relleno con signo de 3000 a 3100, solo en un corte")
            << "relleno en uno" << 0 << QString() << no << no << no << 1.0;
        QTest::newRow("relleno 65535 en 12 bits, en un corte") << "relleno fuera" << 6 << "IM7"
                                                               << int(FalloDicom::RellenoInvalido) << no << no << 0.0;
        QTest::newRow("sin posiciones: Slice Location cada 0.5, espesor 1.0") << "ubicacion" << 0 << QString() << no
                                                                             << no << no << 0.5;
        QTest::newRow("sin posiciones: un corte sin Slice Location") << "ubicacion ausente" << 5 << "IM7" << no << no
                                                                    << int(FalloOrden::SinPosicion) << 0.0;
        QTest::newRow("sin posiciones: Slice Location NaN en un corte")
            << "ubicacion NaN" << 5 << "IM7" << no << no << int(FalloOrden::PosicionIlegible) << 0.0;
        QTest::newRow("sin posiciones: Slice Location con hueco") << "ubicacion hueco" << 5 << "IM10" << no << no
                                                                 << int(FalloOrden::Hueco) << 0.0;
        QTest::newRow("sin posiciones ni Slice Location: espesor 2.0 en un corte")
            << "espesor en uno" << 5 << "IM7" << no << int(FaltaGeometria::EspaciadoDistinto) << no << 0.0;
    }
    void valores_por_corte()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(QString, nombrado);
        QFETCH(int, fallo);
        QFETCH(int, falta);
        QFETCH(int, orden);
        QFETCH(double, espaciado);
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        constexpr int kCortes = 20;
        QJsonObject d = SeriePydicom(c, kCortes);
        QJsonArray archivos = d["archivos"].toArray();
        // How each slice's words are read, for the reference below.
        struct Formato
        {
            bool con_signo = true;
            long long pendiente = 1, interseccion = 0;
            int relleno_bajo = 1, relleno_alto = 0;  // none
        };
        std::vector<Formato> formatos(kCortes);
        std::vector<QJsonArray> palabras(kCortes);
        const bool sin_signo = caso.startsWith("sin signo") || caso.startsWith("sin representacion")
                            || caso.startsWith("relleno 65535") || caso == "relleno rango" || caso == "relleno fuera";
        if (sin_signo) {
            d["signo"] = caso == "sin representacion" ? QJsonValue(QJsonValue::Null) : QJsonValue(0);
            const long long interseccion = caso.startsWith("sin") ? -32768 : -1024;
            d["reescala"] = QJsonArray{1, interseccion};
            for (Formato& f : formatos)
                f = Formato{false, 1, interseccion};
        }
        if (caso == "relleno fuera")
            d["bits_almacenados"] = 12;
        for (int k = 0; k < kCortes; ++k) {
            QJsonObject a = archivos[k].toObject();
            // Sixteen samples from -2000 to 6000 UH, another set in each slice.
            QJsonArray w;
            for (int j = 0; j < 16; ++j) {
                const int uh = int((k * 37 + j * 523) % 8000) - 2000;
                const int valor = sin_signo ? uh - int(formatos[k].interseccion) : uh;
                w.append(caso == "relleno fuera" ? (valor & 0xFFF) : (valor & 0xFFFF));
            }
            if (caso == "relleno 65535") {
                d["relleno"] = 65535;
                w[3] = 65535;
                w[9] = 65535;
                formatos[k].relleno_bajo = formatos[k].relleno_alto = 65535;
            } else if (caso == "relleno rango") {
                d["relleno"] = QJsonArray{4000, 4095};
                w[2] = 4000, w[5] = 4095, w[7] = 4050;
                formatos[k].relleno_bajo = 4000, formatos[k].relleno_alto = 4095;
            } else if (caso == "relleno en uno" && k == 6) {
                a["relleno"] = QJsonArray{3000, 3100};
                w[1] = 3050;
                formatos[k].relleno_bajo = 3000, formatos[k].relleno_alto = 3100;
            } else if (caso == "reescala por corte") {
                a["reescala"] = QJsonArray{1 + k % 3, -1000 * (k % 2)};
                formatos[k].pendiente = 1 + k % 3;
                formatos[k].interseccion = -1000 * (k % 2);
            }
            a["palabras"] = w;
            palabras[size_t(k)] = w;
            if (caso == "pixel 0.5 0.4")
                a["pixel"] = k < 10 ? QJsonArray{0.5, 0.5} : QJsonArray{0.4, 0.4};
            if (caso.startsWith("ubicacion") || caso == "espesor en uno") {
                a.remove("posicion");
                if (caso != "espesor en uno")
                    a["ubicacion"] = 0.5 * (kCortes - k) - (caso == "ubicacion hueco" && k >= 10 ? 0.5 : 0.0);
            }
            if (k == 6) {
                if (caso == "pixel NaN")
                    a["pixel"] = QJsonArray{"NaN", "NaN"};
                else if (caso == "pixel 0")
                    a["pixel"] = QJsonArray{0, 0};
                else if (caso == "pixel ausente")
                    a["pixel"] = QJsonValue(QJsonValue::Null);
                else if (caso == "pixel letras")
                    a["pixel"] = QJsonArray{"0.4000", "0.4000"};
                else if (caso == "sin representacion en uno")
                    a["signo"] = QJsonValue(QJsonValue::Null);
                else if (caso == "pendiente 0")
                    a["reescala"] = QJsonArray{"0", "-1024"};
                else if (caso == "pendiente NaN")
                    a["reescala"] = QJsonArray{"NaN", "-1024"};
                else if (caso == "relleno fuera")
                    a["relleno"] = 65535;
                else if (caso == "ubicacion ausente")
                    a.remove("ubicacion");
                else if (caso == "ubicacion NaN")
                    a["ubicacion"] = "NaN";
                else if (caso == "espesor en uno")
                    a["espesor"] = "2.0";
            }
            archivos[k] = a;
        }
        d["archivos"] = archivos;
        QVERIFY(EscribirSeriePydicom(d, dir.path()));
        if (caso == "pixel letras") {
            QByteArray b = LeerTodo(c + "/IM7");
            const int i = b.indexOf("0.4000\\0.4000");
            QVERIFY(i > 0);
            QVERIFY(Grabar(c + "/IM7", b.replace(i, 6, "0.4abc")));
        }

        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, resultado);
        const SerieListada& s = i.r.serie;
        if (resultado != 0) {
            QVERIFY(!i.hay_sf && !i.hay_dim);
            if (fallo >= 0) {
                QCOMPARE(i.r.archivo, nombrado);
                QCOMPARE(int(i.r.fallo), fallo);
            }
            if (resultado == 6)
                QCOMPARE(s.danados.size(), 1);
            if (falta >= 0) {
                QCOMPARE(int(s.falta), falta);
                QCOMPARE(s.corte_falta, nombrado);
            }
            if (orden >= 0) {
                QCOMPARE(int(s.orden.fallo), orden);
                QCOMPARE(s.orden.antes, nombrado);
                QVERIFY(s.orden.por_ubicacion);
            }
            return;
        }
        // Voxel for voxel against a reading of each slice's words written here: the value of
        // the word (signed or not), padding the lowest byte, then the rescale and the mapping.
        QByteArray esperados;
        for (int k = 0; k < kCortes; ++k) {
            const Formato& f = formatos[size_t(k)];
            for (int p = 0; p < 64; ++p) {
                const int w = palabras[size_t(k)][p % 16].toInt();
                const long long v = f.con_signo ? (long long)int16_t(uint16_t(w)) : (long long)uint16_t(w);
                esperados += v >= f.relleno_bajo && v <= f.relleno_alto ? char(0) : char(Byte(v * f.pendiente + f.interseccion));
            }
        }
        QCOMPARE(s.orden.archivos.first(), QStringLiteral("IM1"));
        QCOMPARE(i.sf.size(), esperados.size());
        QVERIFY(i.sf == esperados);
        QCOMPARE(double(i.t.espesor_corte), espaciado);
        QCOMPARE(double(i.t.tamano_pixel_x), double(0.4f));
    }

    // A real scanner's five CT slices, renamed and edited by dcmtk as exports and tools leave
    // them: imported as read, or refused naming the file and why.
    void carpeta_real_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("fallo");      // FalloOrden, or -1
        QTest::addColumn<int>("falta");      // FaltaGeometria
        QTest::addColumn<int>("donde");      // the file named, by place (0 the highest); -1 none
        const int ninguno = int(FalloOrden::Ninguno), sin = int(FaltaGeometria::Ninguna);
        QTest::newRow("hex, vacio el primero") << "hex vacio" << 6 << -1 << sin << 0;
        QTest::newRow("hex, texto el ultimo") << "hex texto" << 6 << -1 << sin << 4;
        QTest::newRow("posicion -7.0abc") << "posicion abc" << 5 << int(FalloOrden::PosicionIlegible) << sin << 2;
        QTest::newRow("posicion borrada") << "posicion borrada" << 5 << int(FalloOrden::SinPosicion) << sin << 2;
        QTest::newRow("sin posiciones, espesor 2.5") << "sin posiciones" << 0 << ninguno << sin << -1;
        // The Slice Locations the scanner wrote step 2.5 mm by Instance Number.
        QTest::newRow("sin posiciones ni espesor: Slice Location") << "sin espesor" << 0 << ninguno << sin << -1;
        QTest::newRow("sin posiciones, espesor ni Slice Location") << "sin ubicacion" << 5 << ninguno
                                                                   << int(FaltaGeometria::Espaciado) << -1;
        QTest::newRow("Pixel Spacing 0\\0") << "pixel 0" << 5 << ninguno << int(FaltaGeometria::TamanoPixel) << -1;
    }
    void carpeta_real()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(int, fallo);
        QFETCH(int, falta);
        QFETCH(int, donde);
        QVERIFY2(HayPrograma("dcmodify"), "dcmodify is missing: install the Debian package dcmtk");
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        QDir().mkpath(c);
        // By place, highest first: 2062 2392 2693 3023 3353.
        const QStringList por_lugar{"2062", "2392", "2693", "3023", "3353"};
        QStringList nombres;
        for (int k = 0; k < por_lugar.size(); ++k) {
            nombres << (caso.startsWith("hex") ? QStringLiteral("9F3A0C%1B7E1").arg(k * 17 + 2, 2, 16, QLatin1Char('0')).toUpper()
                                               : por_lugar[k]);
            QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/98892001/CT5N/" + por_lugar[k],
                                c + "/" + nombres[k]));
            QFile(c + "/" + nombres[k]).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        auto modificar = [&](int k, const QStringList& opciones) {
            QVERIFY(Ejecutar("dcmodify", QStringList{"-nb"} + opciones + QStringList{c + "/" + nombres[k]}));
        };
        if (caso == "hex vacio")
            QVERIFY(Grabar(c + "/" + nombres[0], QByteArray()));
        else if (caso == "hex texto")
            QVERIFY(Grabar(c + "/" + nombres[4], QByteArray("transfer interrupted\n").repeated(30)));
        else if (caso == "posicion abc")
            modificar(2, {"-m", "(0020,0032)=-72.2\\-7.0abc\\3.76"});
        else if (caso == "posicion borrada")
            modificar(2, {"-e", "(0020,0032)"});
        else if (caso == "sin posiciones" || caso == "sin espesor" || caso == "sin ubicacion")
            for (int k = 0; k < 5; ++k)
                modificar(k, caso == "sin ubicacion" ? QStringList{"-e", "(0020,0032)", "-e", "(0018,0050)", "-e",
                                                                   "(0020,1041)"}
                             : caso == "sin espesor" ? QStringList{"-e", "(0020,0032)", "-e", "(0018,0050)"}
                                                     : QStringList{"-e", "(0020,0032)"});
        else if (caso == "pixel 0")
            modificar(0, {"-m", "(0028,0030)=0\\0"});
        if (QTest::currentTestFailed())
            return;

        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, resultado);
        const SerieListada& s = i.r.serie;
        if (resultado == 6) {
            QCOMPARE(s.danados.size(), 1);
            QCOMPARE(s.danados[0].nombre, nombres[donde]);
        }
        if (fallo >= 0)
            QCOMPARE(int(s.orden.fallo), fallo);
        QCOMPARE(int(s.falta), falta);
        if (resultado == 5 && fallo != int(FalloOrden::Ninguno))
            QCOMPARE(s.orden.antes, nombres[donde]);
        if (resultado != 0) {
            QVERIFY(!i.hay_sf && !i.hay_dim);
            return;
        }
        // By Instance Number, with the thickness the scanner wrote as the step.
        QCOMPARE(int(s.orden.criterio), int(CriterioOrden::Instancia));
        QCOMPARE(s.orden.archivos.size(), 5);
        QCOMPARE(double(i.t.espesor_corte), 2.5);
        QCOMPARE(double(i.t.tamano_pixel_x), double(0.488281f));
        QCOMPARE(i.sf.size(), 5 * i.t.filas * i.t.columnas);
    }

    // A CD's root: a DICOMDIR and the images in folders below it (pydicom's own test folder is
    // one). Nothing is imported, and the first folder that holds images is named.
    void raiz_de_cd_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<QString>("subcarpeta");
        QTest::newRow("CD de pydicom") << true << "77654033/CR1";
        QTest::newRow("DICOMDIR y una serie debajo") << false << "DICOM/PAT1/EST1/SER1";
    }
    void raiz_de_cd()
    {
        QFETCH(bool, real);
        QFETCH(QString, subcarpeta);
        QTemporaryDir dir;
        QString raiz = QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests";
        if (!real) {
            raiz = dir.path() + "/cd";
            QVERIFY(EscribirSeriePydicom(SeriePydicom(raiz + "/" + subcarpeta, 3), dir.path()));
            QVERIFY(QFile::copy(QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/DICOMDIR", raiz + "/DICOMDIR"));
        }
        LectorPapyrus lector;
        const Importacion i = Importar(raiz, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 1);
        QCOMPARE(i.r.serie.subcarpeta, subcarpeta);
        QVERIFY(!i.hay_sf && !i.hay_dim);
    }

    // Three 512 x 512 files through the library: sizes, bytes, ".dim" and header.
    void serie_real()
    {
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados = EscribirSerie(carpeta, Serie(512, 512), 3, Rampa);
        QVERIFY(!esperados.isEmpty());
        LectorPapyrus lector;
        ProgresoPrueba progreso;
        const Importacion i = Importar(carpeta, dir.path() + "/tomografia", lector, &progreso);
        QCOMPARE(i.r.resultado, 0);
        QCOMPARE(i.sf.size(), 786432);
        QVERIFY(i.sf == esperados);
        QCOMPARE(i.dim, QByteArray("512 512 3\n-1000 5000\n"));
        QCOMPARE(progreso.maximo, 6);
        QCOMPARE(progreso.valores, (QVector<int>{0, 1, 3, 5}));
        QCOMPARE(progreso.terminado, 1);
        QCOMPARE(i.t.ctd_rodajas, 3);
        QCOMPARE(i.t.filas, 512);
        QCOMPARE(i.t.columnas, 512);
        QCOMPARE(QByteArray(i.t.nombre_paciente), QByteArray("PRUEBA^PACIENTE"));
        QCOMPARE(i.t.sexo, 'F');
        QCOMPARE(QByteArray(i.t.fecha_nacimiento), QByteArray("19700101"));
        QCOMPARE(QByteArray(i.t.id_paciente), QByteArray("000001"));
        QCOMPARE(QByteArray(i.t.medico_referente), QByteArray("MEDICO^REFERENTE"));
        QCOMPARE(QByteArray(i.t.fecha_estudio), QByteArray("20240115"));
        QCOMPARE(QByteArray(i.t.hora_estudio), QByteArray("101530."));
        QCOMPARE(i.t.espesor_corte, 0.5f);
        QCOMPARE(i.t.tamano_pixel_x, 0.39f);
        QCOMPARE(i.t.tamano_pixel_y, 0.39f);
    }

    // Every transfer syntax the library decodes here, from known samples.
    void sintaxis_data() { FilasSintaxis(); }
    void sintaxis()
    {
        QFETCH(QString, programa);
        QFETCH(QStringList, opciones);
        QFETCH(bool, implicito);
        QFETCH(bool, ocho_bits);
        if (!programa.isEmpty() && !HayPrograma(programa))
            QFAIL(qPrintable(programa + " is missing: install the Debian package dcmtk"));
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados =
            EscribirSerieCodificada(carpeta, 64, 48, 3, implicito, ocho_bits, programa, opciones, false);
        QVERIFY(!esperados.isEmpty());
        LectorPapyrus lector;
        const Importacion i = Importar(carpeta, dir.path() + "/tomografia", lector);
        QCOMPARE(i.r.resultado, 0);
        QCOMPARE(i.sf.size(), esperados.size());
        QVERIFY(i.sf == esperados);
        QCOMPARE(i.dim, QByteArray("64 48 3\n-1000 5000\n"));
    }

    // A series whose unsigned samples carry Rescale Intercept -1024: air is 0, water 42.
    void intercepto_sin_signo()
    {
        QTemporaryDir dir;
        SerieDicom s = Serie(32, 32);
        s.con_signo = false;
        s.bits_almacenados = 12;
        s.con_reescala = true;
        s.interseccion = "-1024";
        const auto tejidos = [](int f, int c, int) {
            std::vector<int16_t> m(size_t(f * c));
            for (size_t i = 0; i < m.size(); ++i)
                m[i] = int16_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 1024 : 3024);
            return m;
        };
        QVERIFY(!EscribirSerie(dir.path() + "/s", s, 2, tejidos, 1, -1024).isEmpty());
        LectorPapyrus lector;
        const Importacion i = Importar(dir.path() + "/s", dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 0);
        QCOMPARE(i.sf.left(3), QByteArray("\x00\x2a\x7f", 3));
    }

    // Slices of one series may differ in signedness and rescale: each is read as it says.
    void formato_por_rodaja()
    {
        QTemporaryDir dir;
        const QString c = dir.path() + "/s";
        QDir().mkpath(c);
        const std::vector<int16_t> m(16, int16_t(-24));  // 0xFFE8
        SerieDicom con_signo = Serie(4, 4);
        SerieDicom sin_signo = con_signo;
        sin_signo.con_signo = false;
        sin_signo.con_reescala = true;
        sin_signo.interseccion = "-66000";
        QVERIFY(EscribirDicom(c + "/IM1", con_signo, 0, m.data()));
        QVERIFY(EscribirDicom(c + "/IM2", sin_signo, 1, m.data()));
        QVERIFY(EscribirDicom(c + "/IM3", con_signo, 2, m.data()));
        SerieDicom doce = con_signo;
        doce.bits_almacenados = 12;
        const std::vector<int16_t> m2(16, int16_t(0x0800));
        QVERIFY(EscribirDicom(c + "/IM4", doce, 3, m2.data()));
        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 0);
        // -24 -> 41; 65512 - 66000 = -488 -> 21; 0x800 in twelve signed bits is -2048 -> 0
        // (2048 -> 129 as sixteen).
        QCOMPARE(i.sf, QByteArray(16, char(41)) + QByteArray(16, char(21)) + QByteArray(16, char(41))
                           + QByteArray(16, char(0)));
    }

    // Series written by pydicom with fewer bits stored than allocated and, in a quarter of
    // every slice, the bits around them set: each byte is the one a bit-by-bit reading of the
    // stored word gives.
    void bits_almacenados_data()
    {
        QTest::addColumn<int>("asignados");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("alto");
        QTest::addColumn<bool>("con_signo");
        QTest::addColumn<int>("pendiente");
        QTest::addColumn<int>("interseccion");
        QTest::newRow("12 bits sin signo") << 16 << 12 << 11 << false << 1 << -1024;
        QTest::newRow("12 bits con signo") << 16 << 12 << 11 << true << 1 << 0;
        QTest::newRow("12 bits hasta el bit 13") << 16 << 12 << 13 << false << 1 << -1024;
        QTest::newRow("12 bits con signo hasta el bit 14") << 16 << 12 << 14 << true << 2 << 0;
        QTest::newRow("8 bits, 7 almacenados") << 8 << 7 << 6 << false << 40 << -1000;
        QTest::newRow("8 bits con signo, 7 almacenados") << 8 << 7 << 6 << true << 40 << 1000;
    }
    void bits_almacenados()
    {
        QFETCH(int, asignados);
        QFETCH(int, bits);
        QFETCH(int, alto);
        QFETCH(bool, con_signo);
        QFETCH(int, pendiente);
        QFETCH(int, interseccion);
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        QJsonObject d = SeriePydicom(c, 3);
        d["bits_asignados"] = asignados;
        d["bits_almacenados"] = bits;
        d["bit_alto"] = alto;
        d["signo"] = con_signo ? 1 : 0;
        d["reescala"] = QJsonArray{pendiente, interseccion};
        FormatoMuestras f;
        f.con_signo = con_signo;
        f.con_reescala = true;
        f.pendiente = pendiente;
        f.interseccion = interseccion;
        f.bits_almacenados = bits;
        f.bit_alto = alto;
        const int bajo = alto + 1 - bits;
        const uint32_t campo = ((1u << bits) - 1) << bajo;
        const uint32_t palabra = asignados == 8 ? 0xFFu : 0xFFFFu;
        QJsonArray archivos = d["archivos"].toArray();
        QByteArray esperados;
        for (int k = 0; k < archivos.size(); ++k) {
            QJsonArray palabras;
            for (int i = 0; i < 64; ++i) {
                uint32_t w = (uint32_t(i * 67 + k * 29) << bajo) & campo;
                if (i % 4 == k % 4)
                    w |= palabra & ~campo;
                palabras.append(int(w));
                esperados.append(char(ByteReferencia(f, uint16_t(w))));
            }
            QJsonObject a = archivos[k].toObject();
            a["palabras"] = palabras;
            archivos[k] = a;
        }
        d["archivos"] = archivos;
        QVERIFY(EscribirSeriePydicom(d, dir.path()));
        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 0);
        QCOMPARE(i.sf.size(), esperados.size());
        for (int k = 0; k < esperados.size(); ++k)
            if (i.sf[k] != esperados[k])
                QFAIL(qPrintable(
                    QStringLiteral("voxel %1: %2, expected %3").arg(k).arg(uchar(i.sf[k])).arg(uchar(esperados[k]))));
    }

    // Header texts: control characters dropped, fields never overrun, numbers parsed.
    void cabecera_data()
    {
        QTest::addColumn<QByteArray>("nombre");
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("sexo");
        QTest::addColumn<QByteArray>("espaciado");
        QTest::addColumn<QByteArray>("espesor");
        QTest::addColumn<QByteArray>("nombre_leido");
        QTest::addColumn<QByteArray>("id_leido");
        QTest::addColumn<char>("sexo_leido");
        QTest::addColumn<float>("pixel");
        QTest::addColumn<float>("corte");
        QTest::newRow("normal") << QByteArray("GARCIA^ANA") << QByteArray("X1") << QByteArray("F")
                                << QByteArray("0.39\\0.39") << QByteArray("1.25") << QByteArray("GARCIA^ANA")
                                << QByteArray("X1") << 'F' << 0.39f << 1.25f;
        QTest::newRow("caracteres de control") << QByteArray("GAR\x01" "CIA\tANA\x7f") << QByteArray("\x1b" "X1")
                                               << QByteArray("M") << QByteArray("0.5") << QByteArray("2")
                                               << QByteArray("GARCIAANA") << QByteArray("X1") << 'M' << 0.5f << 2.0f;
        QTest::newRow("demasiado largos") << QByteArray(300, 'N') << QByteArray(40, '7') << QByteArray("O")
                                          << QByteArray(" 0.25\\0.3") << QByteArray("3e-1") << QByteArray(255, 'N')
                                          << QByteArray(31, '7') << 'O' << 0.25f << 0.3f;
        QTest::newRow("ausentes") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                                  << QByteArray() << QByteArray() << char(0) << 0.0f << 0.0f;
        QTest::newRow("numeros ilegibles") << QByteArray("A") << QByteArray("B") << QByteArray("F")
                                           << QByteArray("abc") << QByteArray("1e999") << QByteArray("A")
                                           << QByteArray("B") << 'F' << 0.0f << 0.0f;
    }
    void cabecera()
    {
        QFETCH(QByteArray, nombre);
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, sexo);
        QFETCH(QByteArray, espaciado);
        QFETCH(QByteArray, espesor);
        QFETCH(QByteArray, nombre_leido);
        QFETCH(QByteArray, id_leido);
        QFETCH(char, sexo_leido);
        QFETCH(float, pixel);
        QFETCH(float, corte);
        QTemporaryDir dir;
        SerieDicom s = Serie(4, 4);
        s.nombre_paciente = nombre;
        s.id_paciente = id;
        s.sexo = sexo;
        s.espaciado_pixel = espaciado;
        s.espesor_corte = espesor;
        const std::vector<int16_t> m(16, 0);
        QVERIFY(EscribirDicom(dir.path() + "/IM1", s, 0, m.data()));
        tomografia t;
        t.ctd_rodajas = 9;
        int error = -1;
        LeerCabeceraDICOM(dir.path() + "/IM1", &t, &error);
        QCOMPARE(error, 0);
        QCOMPARE(QByteArray(t.nombre_paciente), nombre_leido);
        QCOMPARE(QByteArray(t.id_paciente), id_leido);
        QCOMPARE(t.sexo, sexo_leido);
        QCOMPARE(t.tamano_pixel_x, pixel);
        QCOMPARE(t.tamano_pixel_y, pixel);
        QCOMPARE(t.espesor_corte, corte);
        QCOMPARE(t.ctd_rodajas, 0);
        QCOMPARE(t.filas, 4);
    }

    // The one-slice reader: the words as stored, and its two kinds of failure.
    void lector_pixeles()
    {
        QTemporaryDir dir;
        const std::vector<int16_t> m = Rampa(8, 6, 0);
        QVERIFY(EscribirDicom(dir.path() + "/IM1", Serie(8, 6), 0, m.data()));
        int error = -1;
        std::unique_ptr<int16_t[]> p = LeerPixelesDICOM(dir.path() + "/IM1", 8, 6, &error);
        QVERIFY(p);
        QCOMPARE(error, 0);
        QVERIFY(std::equal(m.begin(), m.end(), p.get()));
        FalloDicom fallo = FalloDicom::Ninguno;
        QVERIFY(!LeerPixelesDICOM(dir.path() + "/IM1", 6, 8, &error, nullptr, &fallo));
        QCOMPARE(error, 0);
        QCOMPARE(fallo, FalloDicom::DimensionesDistintas);
        QVERIFY(Grabar(dir.path() + "/IM2", LeerTodo(dir.path() + "/IM1").left(300)));
        QVERIFY(!LeerPixelesDICOM(dir.path() + "/IM2", 8, 6, &error, nullptr, &fallo));
        QCOMPARE(error, 1);
        QVERIFY(!LeerPixelesDICOM(dir.path() + "/no_existe", 8, 6, &error, nullptr, &fallo));
        QCOMPARE(error, 1);
        QCOMPARE(fallo, FalloDicom::NoSeLee);
    }

    // Checks run ahead for the files anticipated: each file read gets its own check, in or out
    // of the order told, and a damaged one among them is refused for its own fault.
    void lector_anticipado()
    {
        QTemporaryDir dir;
        QStringList rutas;
        for (int k = 0; k < 5; ++k) {
            rutas << dir.path() + QStringLiteral("/IM%1").arg(k + 1);
            QVERIFY(EscribirDicom(rutas.last(), Serie(8, 6), k, Rampa(8, 6, k).data()));
        }
        QVERIFY(Grabar(rutas[2], LeerTodo(rutas[2]).chopped(10)));
        FalloDicom esperado = FalloDicom::Ninguno;
        {
            InfoDicom info;
            esperado = VerificarArchivoDicom(rutas[2], &info);
            QVERIFY(esperado != FalloDicom::Ninguno);
        }
        const auto leer = [&](LectorPapyrus& lector, int k) {
            FormatoMuestras formato;
            FalloDicom fallo = FalloDicom::Ninguno;
            const BloqueMuestras m = lector.TomarPixeles(rutas[k], 8, 6, &formato, &fallo);
            if (k == 2)
                return !m && fallo == esperado;
            const std::vector<int16_t> r = Rampa(8, 6, k);
            return m && fallo == FalloDicom::Ninguno && std::equal(r.begin(), r.end(), m.get());
        };
        const QVector<QVector<int>> ordenes = {{0, 1, 2, 3, 4}, {4, 0, 1, 2, 3}, {0, 2, 1, 3}, {1}};
        for (const QVector<int>& orden : ordenes) {
            LectorPapyrus lector;
            lector.Anticipar(rutas);
            for (int k : orden)
                QVERIFY2(leer(lector, k), qPrintable(rutas[k]));
            lector.Anticipar(QStringList());
            QVERIFY(leer(lector, 2) && leer(lector, 3));
        }
    }

    // Files refused before the library sees them: alone (result 1, nothing written) and as
    // the second slice of a good one (result 3): a header that cannot be read stops the
    // import before anything is written, damaged pixel data after the good slice (one slice
    // written, empty ".dim").
    void rechazados_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<FalloDicom>("fallo");
        QTest::newRow("cortado en los pixeles") << "cortado" << FalloDicom::PixelesIncompletos;
        QTest::newRow("largo mas alla del final") << "largo" << FalloDicom::ElementoFueraDeArchivo;
        QTest::newRow("12 bits con perdida") << "jpeg12" << FalloDicom::JpegNoOchoBits;
        QTest::newRow("big endian") << "big" << FalloDicom::SintaxisNoSoportada;
        QTest::newRow("JPEG-LS") << "jpegls" << FalloDicom::SintaxisNoSoportada;
        QTest::newRow("JPEG 2000") << "j2k" << FalloDicom::SintaxisNoSoportada;
        QTest::newRow("JPEG en dos fragmentos") << "fragmentos" << FalloDicom::CompresionDanada;
    }
    void rechazados()
    {
        QFETCH(QString, caso);
        QFETCH(FalloDicom, fallo);
        QTemporaryDir dir;
        const QString trabajo = dir.path() + "/trabajo";
        SerieDicom s = Serie(64, 48);
        if (caso == "jpeg12")
            s.bits_almacenados = 12, s.con_signo = false;
        if (caso == "j2k")
            s.sintaxis = "1.2.840.10008.1.2.4.90";
        // The damaged file is the second slice of its series.
        QVERIFY(!EscribirSerie(trabajo, s, 2, caso == "jpeg12" ? Bloques8 : Rampa).isEmpty());
        const QString roto = trabajo + "/" + Nombre(1);
        QByteArray b = LeerTodo(roto);
        if (caso == "cortado") {
            QVERIFY(Grabar(roto, b.left(b.size() - 100)));
        } else if (caso == "largo") {
            QVERIFY(LargoEnorme(roto, QByteArray("\x10\x00\x20\x00", 4)));
        } else if (caso != "j2k") {
            const QHash<QString, QPair<QString, QStringList>> herramientas{
                {"jpeg12", {"dcmcjpeg", {"+ee", "+q", "100"}}},
                {"big", {"dcmconv", {"+tb"}}},
                {"jpegls", {"dcmcjpls", {}}},
                {"fragmentos", {"dcmcjpeg", {"+e1", "+fs", "1"}}},
            };
            const auto h = herramientas.value(caso);
            if (!HayPrograma(h.first))
                QFAIL(qPrintable(h.first + " is missing: install the Debian package dcmtk"));
            QVERIFY(Transformar(trabajo, h.first, h.second));
        }

        LectorPapyrus lector;
        // Alone: the first file cannot be read.
        const QString solo = dir.path() + "/solo";
        QDir().mkpath(solo);
        QVERIFY(QFile::copy(roto, solo + "/IM1"));
        Importacion i = Importar(solo, dir.path() + "/t1", lector);
        QCOMPARE(i.r.resultado, 1);
        QCOMPARE(i.r.fallo, fallo);
        QCOMPARE(i.r.archivo, QStringLiteral("IM1"));
        QVERIFY(!i.hay_sf && !i.hay_dim);

        // After a good slice, named as it is: whether its Series Instance UID was read or not,
        // it may be a slice of the series, and the import stops naming it and leaving nothing.
        const QString serie = dir.path() + "/serie";
        QVERIFY(!EscribirSerie(serie, Serie(64, 48), 1, Rampa).isEmpty());
        QVERIFY(QFile::copy(roto, serie + "/IM2"));
        i = Importar(serie, dir.path() + "/t2", lector);
        QCOMPARE(i.r.resultado, 6);
        QCOMPARE(i.r.fallo, fallo);
        QCOMPARE(i.r.archivo, QStringLiteral("IM2"));
        QCOMPARE(i.r.serie.danados.size(), 1);
        QVERIFY(!i.hay_sf && !i.hay_dim);
    }

    // Files the DICOM library did not survive behind the check, and a multi-frame image: each
    // alone in a folder stops the import naming the file and its reason; after a good slice of
    // its size the import stops too, with nothing written (the suite runs under AddressSanitizer,
    // so a file given to the library would show).
    void reproducidos_data()
    {
        QTest::addColumn<QString>("nombre");  // a file of DV_DATOS_DICOM; empty: a multi-frame slice
        QTest::addColumn<FalloDicom>("fallo");
        using F = FalloDicom;
        QTest::newRow("UID de la meta no ASCII") << "meta_uid_non_ascii_abort.dcm" << F::MetaDanado;
        QTest::newRow("UID de la meta no ASCII, minimo") << "meta_uid_non_ascii_abort_min.dcm" << F::MetaDanado;
        QTest::newRow("0 cuadros") << "frames_zero_double_close.dcm" << F::ImagenNoSoportada;
        QTest::newRow("RGB sin muestras por pixel") << "rgb_without_samples_double_close.dcm" << F::MetaDanado;
        QTest::newRow("corte CT con 0 cuadros") << "ct_number_of_frames_zero.dcm" << F::ImagenNoSoportada;
        QTest::newRow("varios cuadros") << QString() << F::MultiCuadro;
    }
    void reproducidos()
    {
        QFETCH(QString, nombre);
        QFETCH(FalloDicom, fallo);
        QTemporaryDir dir;
        QByteArray b;
        if (nombre.isEmpty()) {
            // A slice of the series whose Number of Frames says 2.
            const QString c = dir.path() + "/multi";
            QVERIFY(!EscribirSerie(c, Serie(16, 12), 1, Rampa).isEmpty());
            b = LeerTodo(c + "/" + Nombre(0));
            const int filas = b.indexOf(QByteArray("\x28\x00\x10\x00US", 6));
            QVERIFY(filas > 0);
            b.insert(filas, QByteArray("\x28\x00\x08\x00IS\x02\x00" "2 ", 10));
        } else {
            b = LeerTodo(QStringLiteral(DV_DATOS_DICOM "/") + nombre);
            QVERIFY(!b.isEmpty());
        }
        LectorPapyrus lector;
        const QString solo = dir.path() + "/solo";
        QVERIFY(QDir().mkpath(solo) && Grabar(solo + "/IM1", b));
        Importacion i = Importar(solo, dir.path() + "/t1", lector);
        QVERIFY(i.r.resultado != 0);
        QCOMPARE(i.r.fallo, fallo);
        QCOMPARE(i.r.archivo, QStringLiteral("IM1"));
        QVERIFY(!i.hay_sf && !i.hay_dim);

        // After a good slice of its size (one of its own when the header cannot be read), below it.
        GeometriaDicom g;
        LeerGeometriaDicom(reinterpret_cast<const uint8_t*>(b.constData()), b.size(), &g);
        const int filas = g.filas > 0 ? g.filas : 16, columnas = g.columnas > 0 ? g.columnas : 12;
        const QString serie = dir.path() + "/serie";
        QVERIFY(QDir().mkpath(serie));
        QVERIFY(EscribirDicom(serie + "/IM1", Serie(filas, columnas), 1, Rampa(filas, columnas, 1).data()));
        QVERIFY(Grabar(serie + "/IM2", b));
        i = Importar(serie, dir.path() + "/t2", lector);
        QVERIFY2(i.r.resultado != 0, qPrintable(QString::number(i.r.resultado)));
        QVERIFY(!i.hay_sf && !i.hay_dim);
        // A file of another series (a slice of its own) leaves the good slice alone, which is
        // no volume; one of the series, or whose series cannot be read, is named.
        if (i.r.resultado != 5) {
            QCOMPARE(i.r.fallo, fallo);
            QCOMPARE(i.r.archivo, QStringLiteral("IM2"));
        } else {
            QVERIFY(!g.uid_serie.isEmpty() || !g.con_posicion);
        }
    }

    // A slice changed on disk between its check and its decode (a folder copied over while it
    // is imported): by a file the library does not survive, cut as a copy leaves it part-way,
    // emptied, removed, or by another valid slice. The library decodes the bytes checked, so
    // a middle slice comes in as it was checked, voxel-exact; the first slice, whose header
    // is read before its pixels are checked again, is refused for what it has become. Never a
    // crash (the suite runs under AddressSanitizer).
    void cambio_en_disco_data()
    {
        QTest::addColumn<QString>("cambio");  // a file of DV_DATOS_DICOM, or how the slice changes
        QTest::addColumn<int>("corte");
        const QStringList cambios{"frames_zero_double_close.dcm", "rgb_without_samples_double_close.dcm",
                                  "meta_uid_non_ascii_abort.dcm", "meta_uid_non_ascii_abort_min.dcm",
                                  "ct_number_of_frames_zero.dcm", "mitad", "vacio", "borrado", "otro corte"};
        for (int corte : {1, 0})
            for (const QString& c : cambios)
                if (corte == 1 || c != "otro corte")
                    QTest::addRow("%s, corte %d", qPrintable(c), corte + 1) << c << corte;
    }
    void cambio_en_disco()
    {
        QFETCH(QString, cambio);
        QFETCH(int, corte);
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados = EscribirSerie(carpeta, Serie(64, 48), 3, Rampa);
        QVERIFY(!esperados.isEmpty());
        const QString ruta = carpeta + "/" + Nombre(corte);
        LectorCambiante lector;
        lector.nombre = Nombre(corte);
        if (cambio == "mitad")
            lector.nuevos = LeerTodo(ruta).left(LeerTodo(ruta).size() / 2);
        else if (cambio == "vacio")
            lector.nuevos = QByteArray("");
        else if (cambio == "otro corte")
            lector.nuevos = LeerTodo(carpeta + "/" + Nombre(2));
        else if (cambio != "borrado")
            lector.nuevos = LeerTodo(QStringLiteral(DV_DATOS_DICOM "/") + cambio);
        QVERIFY(cambio == "borrado" || !lector.nuevos.isNull());

        const Importacion i = Importar(carpeta, dir.path() + "/t", lector);
        QVERIFY(lector.cambiado);
        if (corte == 1) {
            QCOMPARE(i.r.resultado, 0);
            QVERIFY(i.sf == esperados);
        } else {
            QCOMPARE(i.r.resultado, 6);
            QCOMPARE(i.r.archivo, Nombre(0));
            QCOMPARE(i.r.fallo, VerificarArchivoDicom(ruta, nullptr));
            QVERIFY(!i.hay_sf && !i.hay_dim);
        }
    }

    // The same as a real race, bounded in count: a middle slice replaced on disk over and
    // over, renamed over by a file the library does not survive or by its own bytes, or
    // rewritten in place with them as a copy does, while the folder is imported 200 times.
    // Each import ends in order: the volume voxel-exact, the slice left out of the series as
    // listed, or the slice refused by name with nothing written.
    void cambio_concurrente()
    {
        QTemporaryDir dir;
        const QString carpeta = dir.path() + "/serie";
        const QByteArray esperados = EscribirSerie(carpeta, Serie(64, 48), 3, Rampa);
        QVERIFY(!esperados.isEmpty());
        const QString ruta = carpeta + "/" + Nombre(1);
        const QByteArray propios = LeerTodo(ruta);
        const QByteArray roto = LeerTodo(QStringLiteral(DV_DATOS_DICOM "/frames_zero_double_close.dcm"));
        QVERIFY(!roto.isEmpty());
        const QByteArray nuevo = QFile::encodeName(dir.path() + "/nuevo"), destino = QFile::encodeName(ruta);
        std::atomic<bool> fin{false};
        std::thread cambios([&] {
            for (unsigned k = 0; !fin; ++k) {
                if (k % 8 == 7) {
                    Grabar(ruta, propios);
                } else if (Grabar(QFile::decodeName(nuevo), k % 2 == 0 ? roto : propios)) {
                    std::rename(nuevo.constData(), destino.constData());
                }
            }
        });
        struct Parar
        {
            std::atomic<bool>& fin;
            std::thread& hilo;
            ~Parar()
            {
                fin = true;
                hilo.join();
            }
        } parar{fin, cambios};

        LectorPapyrus lector;
        for (int vez = 0; vez < 200; ++vez) {
            const Importacion i = Importar(carpeta, dir.path() + QStringLiteral("/t%1").arg(vez), lector);
            if (i.r.resultado == 0 && i.t.ctd_rodajas == 3) {
                QVERIFY(i.sf == esperados);
            } else if (i.r.resultado != 0) {
                QCOMPARE(i.r.archivo, Nombre(1));
                QVERIFY(!i.hay_sf && !i.hay_dim);
            }
        }
    }

    // A folder of damaged files through the whole import with the real library, each file as
    // the first and as the second slice: every outcome is an orderly result, never a crash
    // (the suite runs under AddressSanitizer).
    void carpeta_rota()
    {
        QTemporaryDir dir;
        const QString buena = dir.path() + "/buena";
        SerieDicom s = Serie(16, 12);
        QVERIFY(!EscribirSerie(buena, s, 1, Rampa).isEmpty());
        QList<QByteArray> semillas{LeerTodo(buena + "/" + Nombre(0))};
        // The good slice lies above the damaged ones (at z 0), so that it comes first.
        SerieDicom arriba = s;
        arriba.espaciado_cortes = "-0.5";
        QVERIFY(EscribirDicom(buena + "/arriba", arriba, 1, Rampa(16, 12, 1).data()));
        s.vr_implicito = true;
        s.con_reescala = true;
        s.interseccion = "-1024";
        QVERIFY(!EscribirSerie(dir.path() + "/imp", s, 1, Rampa).isEmpty());
        semillas << LeerTodo(dir.path() + "/imp/" + Nombre(0));
        QVERIFY2(HayPrograma("dcmcrle") && HayPrograma("dcmcjpeg"),
                 "dcmcrle or dcmcjpeg is missing: install the Debian package dcmtk");
        {
            for (const auto& h : QList<QPair<QString, QStringList>>{{"dcmcrle", {}}, {"dcmcjpeg", {"+e1"}}}) {
                const QString c = dir.path() + "/" + h.first;
                QVERIFY(!EscribirSerie(c, Serie(16, 12), 1, Rampa).isEmpty());
                QVERIFY(Transformar(c, h.first, h.second));
                semillas << LeerTodo(c + "/" + Nombre(0));
            }
            const QString c = dir.path() + "/base";
            SerieDicom ocho = Serie(16, 16);
            ocho.con_signo = false;
            ocho.bits_almacenados = 8;
            QVERIFY(!EscribirSerie(c, ocho, 1, Bloques8).isEmpty());
            QVERIFY(Transformar(c, "dcmcjpeg", {"+eb", "+q", "90", "+sr"}));
            semillas << LeerTodo(c + "/" + Nombre(0));
        }
        std::mt19937 azar(7u);
        auto u = [&](int n) { return int(azar() % uint32_t(n)); };
        LectorPapyrus lector;
        int aceptados = 0, rechazados = 0;
        const int n = 160;
        for (int k = 0; k < n; ++k) {
            QByteArray b = semillas[u(semillas.size())];
            switch (k % 4) {
            case 0:
                b.truncate(132 + u(b.size() - 132));
                break;
            case 1:
                for (int c = 0; c < 4; ++c)
                    b[132 + u(b.size() - 132)] = char(azar());
                break;
            case 2:
                b.remove(132 + u(b.size() - 140), 1 + u(8));
                break;
            default:
                b.replace(132 + u(b.size() - 140), 4, QByteArray("\xff\xff\xff\x7f", 4));
                break;
            }
            // As the first slice.
            const QString c1 = dir.path() + QStringLiteral("/uno%1").arg(k);
            QDir().mkpath(c1);
            QVERIFY(Grabar(c1 + "/IM1", b));
            // One slice alone is no volume, whether it reads or not.
            Importacion i = Importar(c1, c1 + "/t", lector);
            QVERIFY2(i.r.resultado == 1 || i.r.resultado == 2 || i.r.resultado == 5 || i.r.resultado == 6,
                     qPrintable(QString::number(i.r.resultado)));
            QVERIFY(!i.hay_sf && !i.hay_dim);
            // As the second slice after a good one of the same size.
            const QString c2 = dir.path() + QStringLiteral("/dos%1").arg(k);
            QDir().mkpath(c2);
            QVERIFY(QFile::copy(buena + "/arriba", c2 + "/IM1"));
            QVERIFY(Grabar(c2 + "/IM2", b));
            i = Importar(c2, c2 + "/t", lector);
            // A damaged position may also put the two slices in one place, and a damaged
            // size, orientation or series leaves the good slice alone (5).
            QVERIFY2(i.r.resultado == 0 || i.r.resultado == 5 || i.r.resultado == 6,
                     qPrintable(QString::number(i.r.resultado)));
            if (i.r.resultado != 0) {
                ++rechazados;
                QVERIFY(!i.hay_sf && !i.hay_dim);
            } else {
                ++aceptados;
                QCOMPARE(i.r.serie.orden.archivos.size(), 2);
                QCOMPARE(i.sf.size(), 2 * 16 * 12);
            }
        }
        qInfo("%d damaged files: %d imported as a second slice, %d stopped the import", n, aceptados, rechazados);
    }

    // A file that may be a slice of the series and cannot be read, as the first, middle or
    // last slice of series written by pydicom, rewritten by dcmtk and recorded by a scanner:
    // the import stops, names that file with its reason and leaves no staging file.
    void corte_ilegible_data()
    {
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("dano");
        QTest::addColumn<int>("donde");      // 0 first, 1 middle, 2 last in slice order
        QTest::addColumn<FalloDicom>("fallo"); // Ninguno: any reason
        const QList<QPair<QString, FalloDicom>> danos{
            {"cortado a 400 bytes", FalloDicom::Ninguno},  {"vacio", FalloDicom::Vacio},
            {"no DICOM", FalloDicom::NoEsParte10},         {"big endian", FalloDicom::SintaxisNoSoportada},
            {"deflated", FalloDicom::SintaxisNoSoportada}, {"largo enorme en 0008", FalloDicom::Ninguno}};
        for (const char* origen : {"pydicom", "dcmtk", "escaner"})
            for (const auto& d : danos)
                for (int donde = 0; donde < 3; ++donde)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(QLatin1String(origen), d.first)
                                                 .arg(donde == 0 ? "primero" : donde == 1 ? "medio" : "ultimo")))
                        << QString::fromLatin1(origen) << d.first << donde << d.second;
    }
    void corte_ilegible()
    {
        QFETCH(QString, origen);
        QFETCH(QString, dano);
        QFETCH(int, donde);
        QFETCH(FalloDicom, fallo);
        QVERIFY2(HayPrograma("dcmconv"), "dcmconv is missing: install the Debian package dcmtk");
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        if (origen == "escaner") {
            const QString real = QStringLiteral(DV_DATOS_PYDICOM) + "/dicomdirtests/98892001/CT5N";
            QDir().mkpath(c);
            for (const QFileInfo& f : QDir(real).entryInfoList(QDir::Files))
                QVERIFY(QFile::copy(f.filePath(), c + "/" + f.fileName()));
        } else {
            QVERIFY(EscribirSeriePydicom(SeriePydicom(c, 20), dir.path()));
            if (origen == "dcmtk")
                QVERIFY(Transformar(c, "dcmconv", {"+ti"}));
        }
        LectorPapyrus lector;
        const Importacion entera = Importar(c, dir.path() + "/entera", lector);
        QCOMPARE(entera.r.resultado, 0);
        const QStringList orden = entera.r.serie.orden.archivos;
        const QString nombre = orden[donde == 0 ? 0 : donde == 1 ? orden.size() / 2 : orden.size() - 1];
        const QString ruta = c + "/" + nombre;
        if (dano == "cortado a 400 bytes") {
            QVERIFY(Grabar(ruta, LeerTodo(ruta).left(400)));
        } else if (dano == "vacio") {
            QVERIFY(Grabar(ruta, QByteArray()));
        } else if (dano == "no DICOM") {
            QVERIFY(Grabar(ruta, QByteArray("copy interrupted\n").repeated(20)));
        } else if (dano == "largo enorme en 0008") {
            // Study Date, in group 0008 before the Series Instance UID.
            QVERIFY(LargoEnorme(ruta, QByteArray("\x08\x00\x20\x00", 4)));
        } else {
            const QString otro = dir.path() + "/reescrito";
            QVERIFY(Ejecutar("dcmconv", {dano == "big endian" ? "+tb" : "+td", ruta, otro}));
            QVERIFY(QFile::remove(ruta) && QFile::rename(otro, ruta));
        }
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 6);
        QCOMPARE(i.r.serie.danados.size(), 1);
        QCOMPARE(i.r.serie.danados[0].nombre, nombre);
        QVERIFY(i.r.serie.danados[0].fallo != FalloDicom::Ninguno);
        if (fallo != FalloDicom::Ninguno)
            QCOMPARE(i.r.serie.danados[0].fallo, fallo);
        QVERIFY(!i.hay_sf && !i.hay_dim);
    }

    // In name order (no positions, no Instance Numbers) a middle file cut after its "DICM" is
    // named too, where a gap cannot show.
    void corte_ilegible_por_nombre()
    {
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        QJsonObject d = SeriePydicom(c, 5);
        QJsonArray archivos;
        for (QJsonValue a : d["archivos"].toArray()) {
            QJsonObject o = a.toObject();
            o.remove("posicion");
            o.remove("instancia");
            archivos.append(o);
        }
        d["archivos"] = archivos;
        QVERIFY(EscribirSeriePydicom(d, dir.path()));
        QVERIFY(Grabar(c + "/IM3", LeerTodo(c + "/IM3").left(136)));
        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 6);
        QCOMPARE(i.r.archivo, QStringLiteral("IM3"));
        QVERIFY(!i.hay_sf && !i.hay_dim);
    }

    // The stack chosen (one orientation, one size) is the stack imported; the series' other
    // files are named with why. Files unlike the series' names change nothing.
    void pila_elegida_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("apartados");
        QTest::addColumn<int>("motivo");
        QTest::addColumn<int>("pasados");
        QTest::newRow("localizador con el UID") << "localizador" << QStringList{"IM31"}
                                                << int(MotivoApartado::OtraOrientacion) << 0;
        QTest::newRow("dos tamanos con un UID")
            << "tamanos" << QStringList{"IM31", "IM32", "IM33", "IM34", "IM35", "IM36", "IM37", "IM38", "IM39", "IM40"}
            << int(MotivoApartado::OtroTamano) << 0;
        QTest::newRow("copia danada de un corte") << "copia" << QStringList{"IM31"} << int(MotivoApartado::CopiaDanada)
                                                  << 0;
        QTest::newRow("otros archivos") << "otros" << QStringList() << 0 << 2;
    }
    void pila_elegida()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, apartados);
        QFETCH(int, motivo);
        QFETCH(int, pasados);
        QTemporaryDir dir;
        const QString c = dir.path() + "/serie";
        QVERIFY(EscribirSeriePydicom(SeriePydicom(c, 30), dir.path()));
        if (caso == "localizador") {
            QJsonObject d = SeriePydicom(c, 1, 8, 31);
            QJsonObject a = d["archivos"].toArray()[0].toObject();
            a["orientacion"] = QJsonArray{0, 1, 0, 0, 0, -1};
            d["archivos"] = QJsonArray{a};
            QVERIFY(EscribirSeriePydicom(d, dir.path()));
        } else if (caso == "tamanos") {
            QVERIFY(EscribirSeriePydicom(SeriePydicom(c, 10, 4, 31, 0.5), dir.path()));
        } else if (caso == "copia") {
            QVERIFY(QFile::copy(c + "/IM5", c + "/IM31"));
            // Pixel Spacing, after the Series Instance UID and the position.
            QVERIFY(LargoEnorme(c + "/IM31", QByteArray("\x28\x00\x30\x00", 4)));
        } else {
            QVERIFY(Grabar(c + "/notas1.txt", "notes"));
            QVERIFY(Grabar(c + "/Thumbs2.db", QByteArray()));
        }
        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 0);
        QCOMPARE(i.r.serie.orden.archivos.size(), 30);
        QCOMPARE(i.sf.size(), 30 * 8 * 8);
        QStringList nombres;
        for (const ArchivoApartado& a : i.r.serie.apartados) {
            nombres << a.nombre;
            QCOMPARE(int(a.motivo), motivo);
        }
        QCOMPARE(nombres, apartados);
        QCOMPARE(i.r.serie.pasados.size(), pasados);
    }

    // One slice beside one of another size under the series' UID: a stack of a single slice
    // is no volume, refused naming both, nothing written.
    void dimensiones_distintas_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("columnas");
        QTest::newRow("filas") << 256 << 512;
        QTest::newRow("columnas") << 512 << 511;
        QTest::newRow("mas grande") << 513 << 512;
    }
    void dimensiones_distintas()
    {
        QFETCH(int, filas);
        QFETCH(int, columnas);
        QTemporaryDir dir;
        const QString c = dir.path() + "/s";
        QVERIFY(!EscribirSerie(c, Serie(512, 512), 1, Rampa).isEmpty());
        const std::vector<int16_t> m = Rampa(filas, columnas, 1);
        QVERIFY(EscribirDicom(c + "/IM0002", Serie(filas, columnas), 1, m.data()));
        LectorPapyrus lector;
        const Importacion i = Importar(c, dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, 5);
        QVERIFY(i.r.serie.un_corte);
        QCOMPARE(i.r.serie.orden.archivos, QStringList{"IM0001"});
        QCOMPARE(i.r.serie.apartados.size(), 1);
        QCOMPARE(i.r.serie.apartados[0].nombre, QStringLiteral("IM0002"));
        QVERIFY(i.r.serie.apartados[0].motivo == MotivoApartado::OtroTamano);
        QVERIFY(!i.hay_sf && !i.hay_dim);
    }

    // Cancelling during slice 5 of 100: result 3, and the slices written are removed.
    void cancelar()
    {
        QTemporaryDir dir;
        QStringList nombres;
        for (int k = 1; k <= 100; ++k)
            nombres << QStringLiteral("CT%1.dcm").arg(k);
        MarcasDicm(dir.path() + "/s", nombres);
        LectorFalso lector;
        ProgresoPrueba progreso;
        progreso.cancelar_en = 5;
        const Importacion i = Importar(dir.path() + "/s", dir.path() + "/t", lector, &progreso);
        QCOMPARE(i.r.resultado, 3);
        QVERIFY(i.r.cancelado);
        QVERIFY(!i.hay_sf && !i.hay_dim);
        QCOMPARE(progreso.maximo, 200);
        QCOMPARE(progreso.valores, (QVector<int>{0, 1, 3, 5, 7, 9, 11}));
        QCOMPARE(progreso.terminado, 1);
        QCOMPARE(lector.leidos.mid(0, 3), (QStringList{"CT1.dcm", "CT2.dcm", "CT3.dcm"}));
    }

    // Nothing to import: no file written and no progress shown.
    void sin_dicom_data()
    {
        QTest::addColumn<QStringList>("dicm");
        QTest::addColumn<QByteArray>("otro");
        QTest::addColumn<int>("resultado");
        QTest::newRow("carpeta vacia") << QStringList() << QByteArray() << 2;
        QTest::newRow("sin DICM") << QStringList() << QByteArray(64, '\0') + "x" + QByteArray(63, '\0') + "DICX" << 2;
    }
    void sin_dicom()
    {
        QFETCH(QStringList, dicm);
        QFETCH(QByteArray, otro);
        QFETCH(int, resultado);
        QTemporaryDir dir;
        const QString c = dir.path() + "/s";
        MarcasDicm(c, dicm);
        if (!otro.isEmpty())
            QVERIFY(Grabar(c + "/IM1", otro));
        LectorFalso lector;
        ProgresoPrueba progreso;
        const Importacion i = Importar(c, dir.path() + "/t", lector, &progreso);
        QCOMPARE(i.r.resultado, resultado);
        QVERIFY(!i.hay_sf && !i.hay_dim);
        QCOMPARE(progreso.maximo, -1);
        QVERIFY(lector.leidos.isEmpty());
    }

    // At most 600 files: one more and the series is refused with nothing written.
    void demasiados_archivos_data()
    {
        QTest::addColumn<int>("archivos");
        QTest::addColumn<int>("resultado");
        QTest::newRow("600") << 600 << 0;
        QTest::newRow("601") << 601 << 4;
    }
    void demasiados_archivos()
    {
        QFETCH(int, archivos);
        QFETCH(int, resultado);
        QTemporaryDir dir;
        QStringList nombres;
        for (int k = 1; k <= archivos; ++k)
            nombres << QStringLiteral("imagen_de_la_serie_numero_%1.dcm").arg(k);
        MarcasDicm(dir.path() + "/s", nombres);
        LectorFalso lector;
        lector.filas = lector.columnas = 1;
        const Importacion i = Importar(dir.path() + "/s", dir.path() + "/t", lector);
        QCOMPARE(i.r.resultado, resultado);
        QCOMPARE(i.r.ctd_archivos, archivos);
        if (resultado == 0) {
            QCOMPARE(i.sf.size(), 600);
            QCOMPARE(i.dim, QByteArray("1 1 600\n-1000 5000\n"));
            QCOMPARE(lector.leidos.last(), nombres.last());
        } else {
            QVERIFY(!i.hay_sf && !i.hay_dim);
            QVERIFY(lector.leidos.isEmpty());
        }
    }

    // Failures of the reader, through the stand-in.
    void fallos_lector()
    {
        QTemporaryDir dir;
        MarcasDicm(dir.path() + "/s", {"IM1", "IM2", "IM3", "IM4"});
        LectorFalso cabecera;
        cabecera.falla_cabecera = true;
        Importacion i = Importar(dir.path() + "/s", dir.path() + "/a", cabecera);
        QCOMPARE(i.r.resultado, 1);
        QCOMPARE(i.r.fallo, FalloDicom::LibreriaNoAbre);
        QVERIFY(!i.hay_sf && !i.hay_dim);

        LectorFalso pixeles;
        pixeles.sin_pixeles_en = 2;
        i = Importar(dir.path() + "/s", dir.path() + "/b", pixeles);
        QCOMPARE(i.r.resultado, 6);
        QCOMPARE(i.r.fallo, FalloDicom::SinDatosImagen);
        QCOMPARE(i.r.archivo, QStringLiteral("IM3"));
        QCOMPARE(i.r.serie.danados.size(), 1);
        QVERIFY(!i.hay_sf && !i.hay_dim);
        // Every slice is read, so that every damaged one is named.
        QCOMPARE(pixeles.leidos.size(), 4);
    }

    // A volume pair that cannot be written: result 3 told apart from a cancel, the file named
    // with the errno of the call that failed, nothing left but the pair that was there.
    void grabacion_fallida_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("archivo");   // the one named: ".sf" or ".dim"
        QTest::newRow("carpeta que no existe") << "sin_carpeta" << ENOENT << ".sf";
        QTest::newRow("carpeta de solo lectura") << "solo_lectura" << EACCES << ".sf";
        // The file size limit fails a write in the middle of the ".sf", as a full disk does
        // (a small file system of its own needs a mount).
        QTest::newRow("disco lleno a mitad del volumen") << "limite" << EFBIG << ".sf";
        QTest::newRow("carpeta en lugar del .dim") << "carpeta_dim" << EISDIR << ".dim";
    }
    void grabacion_fallida()
    {
        QFETCH(QString, caso);
        QFETCH(int, error);
        QFETCH(QString, archivo);
        QTemporaryDir dir;
        QStringList nombres;
        for (int k = 1; k <= 40; ++k)
            nombres << QStringLiteral("IM%1").arg(k);
        MarcasDicm(dir.path() + "/s", nombres);
        const QString carpeta = dir.path() + (caso == "sin_carpeta" ? "/no_existe" : "/d");
        const QString destino = carpeta + "/t";
        // The pair of an earlier import, where there can be one.
        QMap<QString, QByteArray> antes;
        if (caso != "sin_carpeta") {
            QVERIFY(QDir().mkpath(carpeta));
            antes["t.sf"] = "volumen anterior";
            if (caso == "carpeta_dim")
                QVERIFY(QDir().mkpath(destino + ".dim"));
            else
                antes["t.dim"] = "4 3 2\n-1000 5000\n";
            for (auto a = antes.cbegin(); a != antes.cend(); ++a)
                QVERIFY(Grabar(carpeta + "/" + a.key(), a.value()));
        }
        LectorFalso lector;
        lector.filas = 64;
        lector.columnas = 64;
        Importacion i;
        {
            SinPermisosDeRoot sin_permisos(caso == "solo_lectura");
            LimiteArchivo limite(caso == "limite" ? 10 * 64 * 64 + 100 : -1);
            if (caso == "solo_lectura")
                QVERIFY(QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::ExeOwner));
            i = Importar(dir.path() + "/s", destino, lector);
            QFile::setPermissions(carpeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QCOMPARE(i.r.resultado, 3);
        QVERIFY(!i.r.cancelado);
        QCOMPARE(i.r.archivo_no_grabado, QFile::encodeName(destino + archivo));
        QCOMPARE(i.r.error_grabacion, error);
        QCOMPARE(EntradaFalloImportacion(i.r), 622);
        // A file that cannot be created stops the import before any slice is read; the write
        // that fails stops it where it fails; the ".dim" is put in place after the whole ".sf".
        if (caso == "sin_carpeta" || caso == "solo_lectura")
            QVERIFY(lector.leidos.isEmpty());
        else if (caso == "limite")
            QVERIFY2(lector.leidos.size() < 40, qPrintable(QString::number(lector.leidos.size())));
        else
            QCOMPARE(lector.leidos.size(), 40);
        QStringList quedan = antes.keys();
        if (caso == "carpeta_dim")
            quedan << "t.dim";
        quedan.sort();
        QCOMPARE(QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden), quedan);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 caso == "sin_carpeta" ? QStringList{"s"} : (QStringList{"d", "s"}));
        for (auto a = antes.cbegin(); a != antes.cend(); ++a)
            QCOMPARE(LeerTodo(carpeta + "/" + a.key()), a.value());
        if (caso == "carpeta_dim")
            QVERIFY(QFileInfo(destino + ".dim").isDir());
    }

    // The pair already there survives any import that does not end whole, byte for byte; an
    // import that ends replaces it, and a temporary file a crash left is not kept.
    void par_anterior_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::newRow("importada") << "importada" << 0;
        QTest::newRow("cancelada") << "cancelada" << 3;
        QTest::newRow("corte ilegible") << "ilegible" << 6;
        QTest::newRow("disco lleno") << "limite" << 3;
    }
    void par_anterior()
    {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QTemporaryDir dir;
        MarcasDicm(dir.path() + "/s", {"IM1", "IM2", "IM3", "IM4", "IM5", "IM6"});
        const QString d = dir.path() + "/d";
        QVERIFY(QDir().mkpath(d));
        const QByteArray sf(4 * 3 * 9, 'v'), dim = "4 3 9\n-1000 5000\n";
        QVERIFY(Grabar(d + "/t.sf", sf));
        QVERIFY(Grabar(d + "/t.dim", dim));
        QVERIFY(Grabar(d + "/t.sf.tmp", "resto de una caida"));
        LectorFalso lector;
        lector.sin_pixeles_en = caso == "ilegible" ? 4 : -1;
        ProgresoPrueba progreso;
        progreso.cancelar_en = caso == "cancelada" ? 3 : -1;
        Importacion i;
        {
            LimiteArchivo limite(caso == "limite" ? 4 * 3 * 2 : -1);
            i = Importar(dir.path() + "/s", d + "/t", lector, &progreso);
        }
        QCOMPARE(i.r.resultado, resultado);
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), (QStringList{"t.dim", "t.sf"}));
        if (resultado == 0) {
            QCOMPARE(i.sf.size(), 4 * 3 * 6);
            QCOMPARE(i.sf.right(12), QByteArray(12, char(ByteDeMuestra(500))));
            QCOMPARE(i.dim, QByteArray("4 3 6\n-1000 5000\n"));
        } else {
            QCOMPARE(i.sf, sf);
            QCOMPARE(i.dim, dim);
        }
    }
};

QTEST_GUILESS_MAIN(TestImportacionDicom)
#include "test_importacion_dicom.moc"
