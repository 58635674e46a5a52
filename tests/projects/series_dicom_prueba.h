#pragma once
// Series generated at test time for the DICOM import tests: our own writer for uncompressed
// files, the dcmtk command-line tools for the compressed variants.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "projects/escritor_dicom.h"
#include "projects/importar_dicom.h"

namespace prueba_dicom {

// Slice k: a ramp that covers the whole clamp range and beyond, different for every slice.
inline std::vector<int16_t> Rampa(int filas, int columnas, int k)
{
    std::vector<int16_t> m(size_t(filas) * size_t(columnas));
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = int16_t(-2500 + int((i * 37 + size_t(k) * 1013) % 10000));
    return m;
}

// Slice k with constant 8 x 8 blocks of 0..255, which lossy JPEG at quality 100 keeps exactly.
inline std::vector<int16_t> Bloques8(int filas, int columnas, int k)
{
    std::vector<int16_t> m(size_t(filas) * size_t(columnas));
    for (int r = 0; r < filas; ++r)
        for (int c = 0; c < columnas; ++c)
            m[size_t(r) * columnas + c] = int16_t(((r / 8) * 37 + (c / 8) * 11 + k * 5) % 256);
    return m;
}

// The expected byte of a sample value, written with integers only.
inline uint8_t Byte(long long v)
{
    v = std::min(5000LL, std::max(-1000LL, v));
    return uint8_t(((v + 1000) * 255) / 6000);
}

// The expected bytes of a slice's stored words: signed or unsigned, then an integral rescale.
inline QByteArray Esperados(const std::vector<int16_t>& m, bool con_signo, long long pendiente = 1,
                            long long interseccion = 0)
{
    QByteArray b;
    b.reserve(int(m.size()));
    for (int16_t w : m) {
        const long long p = con_signo ? (long long)w : (long long)uint16_t(w);
        b.append(char(Byte(p * pendiente + interseccion)));
    }
    return b;
}

inline QString Nombre(int k) { return QStringLiteral("IM%1").arg(k + 1, 4, 10, QLatin1Char('0')); }

// Writes `ctd` slices named IM0001, IM0002... and returns the concatenated expected bytes.
template <class Generador>
QByteArray EscribirSerie(const QString& carpeta, const SerieDicom& s, int ctd, Generador muestras,
                         long long pendiente = 1, long long interseccion = 0)
{
    QDir().mkpath(carpeta);
    QByteArray esperados;
    for (int k = 0; k < ctd; ++k) {
        const std::vector<int16_t> m = muestras(s.filas, s.columnas, k);
        if (!EscribirDicom(carpeta + QLatin1Char('/') + Nombre(k), s, k, m.data()))
            return QByteArray();
        esperados += Esperados(m, s.con_signo, pendiente, interseccion);
    }
    return esperados;
}

inline QByteArray LeerTodo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool Grabar(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool HayPrograma(const QString& nombre) { return !QStandardPaths::findExecutable(nombre).isEmpty(); }

// Runs a dcmtk tool; true when it ended with status 0.
inline bool Ejecutar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Rewrites every file of `carpeta` in place with a dcmtk tool and its options.
inline bool Transformar(const QString& carpeta, const QString& programa, const QStringList& opciones)
{
    const QDir dir(carpeta);
    for (const QString& n : dir.entryList(QDir::Files)) {
        const QString entrada = dir.filePath(n), salida = entrada + QStringLiteral(".tmp");
        if (!Ejecutar(programa, opciones + QStringList{entrada, salida}))
            return false;
        QFile::remove(entrada);
        if (!QFile::rename(salida, entrada))
            return false;
    }
    return true;
}

// Writes a series of `ctd` slices, 16-bit signed words (with the CT rescale -1024 when
// `reescala_ct`) or 8-bit samples rescaled over the clamp range, and encodes it with the dcmtk
// program `programa` when one is given; returns the expected staging bytes, empty on failure.
inline QByteArray EscribirSerieCodificada(const QString& carpeta, int filas, int columnas, int ctd, bool implicito,
                                          bool ocho_bits, const QString& programa, const QStringList& opciones,
                                          bool reescala_ct)
{
    SerieDicom s;
    s.filas = filas;
    s.columnas = columnas;
    s.vr_implicito = implicito;
    QByteArray esperados;
    if (ocho_bits) {
        // 8-bit unsigned samples spread over the clamp range by the rescale.
        s.con_signo = false;
        s.bits_almacenados = 8;
        s.con_reescala = true;
        s.pendiente = "20";
        s.interseccion = "-1000";
        esperados = EscribirSerie(carpeta, s, ctd, Bloques8, 20, -1000);
    } else if (reescala_ct) {
        s.con_reescala = true;
        s.interseccion = "-1024";
        esperados = EscribirSerie(carpeta, s, ctd, Rampa, 1, -1024);
    } else {
        esperados = EscribirSerie(carpeta, s, ctd, Rampa);
    }
    if (esperados.isEmpty() || programa.isEmpty())
        return esperados;
    if (ocho_bits && programa == QLatin1String("dcmcrle")) {
        // RLE of 8-bit pixel data: first down to 8 bits allocated, losslessly.
        if (!Transformar(carpeta, "dcmcjpeg", {"+eb", "+q", "100", "+sr"}) || !Transformar(carpeta, "dcmdjpeg", {}))
            return QByteArray();
    }
    return Transformar(carpeta, programa, opciones) ? esperados : QByteArray();
}

// The transfer syntaxes the library decodes here: the dcmtk program and options that make
// each from our writer's series, whether the source is implicit VR and whether it is 8-bit.
// For QtTest data functions.
#ifdef QTEST_H
inline void FilasSintaxis()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QStringList>("opciones");
    QTest::addColumn<bool>("implicito");
    QTest::addColumn<bool>("ocho_bits");
    QTest::newRow("explicito LE") << QString() << QStringList() << false << false;
    QTest::newRow("implicito LE") << QString() << QStringList() << true << false;
    QTest::newRow("RLE") << "dcmcrle" << QStringList() << false << false;
    QTest::newRow("RLE 8 bits") << "dcmcrle" << QStringList() << false << true;
    QTest::newRow("JPEG sin perdida SV1") << "dcmcjpeg" << QStringList{"+e1"} << false << false;
    QTest::newRow("JPEG sin perdida") << "dcmcjpeg" << QStringList{"+el", "+sv", "4"} << false << false;
    QTest::newRow("JPEG base 8 bits") << "dcmcjpeg" << QStringList{"+eb", "+q", "100", "+sr"} << false << true;
    QTest::newRow("JPEG extendido 8 bits") << "dcmcjpeg" << QStringList{"+ee", "+q", "100", "+sr", "+be"} << false
                                           << true;
}
#endif

#ifdef DV_SERIE_PYDICOM
// Writes a series with pydicom (tests/projects/serie_pydicom.py, which states the description's
// fields) into the description's "carpeta"; true when every file was written.
inline bool EscribirSeriePydicom(const QJsonObject& descripcion, const QString& temporal)
{
    const QString ruta = temporal + QStringLiteral("/serie_pydicom.json");
    if (!Grabar(ruta, QJsonDocument(descripcion).toJson()))
        return false;
    QDir().mkpath(descripcion.value(QStringLiteral("carpeta")).toString());
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(DV_SERIE_PYDICOM), ruta});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
#endif

// An import that nobody watches or cancels.
class SinProgreso : public ProgresoImportacion
{
public:
    void Iniciar(int) override {}
    void Avanzar(int) override {}
    bool Cancelado() override { return false; }
    void Terminar() override {}
};

} // namespace prueba_dicom
