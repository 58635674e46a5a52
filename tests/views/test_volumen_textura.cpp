// Volume textures without GL: ".dim" reading, full and half-resolution texels from ".sf",
// the texel memory retries, the volume box, the histogram threshold and the centroid.
#include <QtTest>

#include <limits>

#include <cstdio>
#include <vector>

#include "carpeta_prueba.h"
#include "views/volumen_textura.h"

namespace {

// Field order is rows, columns, slices, and every brace list such as Dims{4, 6, 5} depends on it:
// 4 rows, 6 columns, 5 slices. The same struct also holds the expected half texture size, read
// there as height, width, depth.
struct Dims {
    int filas, columnas, rodajas;
};

// Only the three sizes are set; the HU fields keep whatever DimensionesVolumen gives them by
// default, so these volumes are for the texel, histogram and centroid calls, which need no range.
DimensionesVolumen Dv(const Dims& d)
{
    DimensionesVolumen v;
    v.filas = d.filas;
    v.columnas = d.columnas;
    v.rodajas = d.rodajas;
    return v;
}

// A grey that differs between neighbouring columns, rows and slices.
uint8_t Gris(int z, int r, int c)
{
    // The sum wraps modulo 256: column 7 of the first row gives 7 * 37 + 1 = 260, stored as 4.
    // None of the steps 37, 11 and 5 is a multiple of 256, so a reader that is off by one column,
    // row or slice gets a different grey.
    return uint8_t(c * 37 + r * 11 + z * 5 + 1);
}

QByteArray Volumen(const Dims& d)
{
    QByteArray v;
    v.reserve(d.filas * d.columnas * d.rodajas);
    // Columns run fastest, then rows, then slices, so voxel (z, r, c) sits at byte (z * filas + r)
    // * columnas + c. The reference code and the centroid test index their data by this same
    // order.
    for (int z = 0; z < d.rodajas; ++z)
        for (int r = 0; r < d.filas; ++r)
            for (int c = 0; c < d.columnas; ++c)
                v.append(char(Gris(z, r, c)));
    return v;
}

// The half-resolution texels by the forward rule, one source voxel at a time; `escritos`
// counts the writes of each texel.
std::vector<uint8_t> MediaDeReferencia(const Dims& d, std::vector<int>* escritos)
{
    // Integer halves: an odd size loses its remainder, so 7 rows give 3 texel rows, and a single
    // column gives width 0.
    const int w = d.columnas / 2, h = d.filas / 2, p = d.rodajas / 2;
    std::vector<uint8_t> t(std::size_t(w) * h * p * 4, 0);
    escritos->assign(std::size_t(w) * h * p, 0);
    for (int z = 0; z < d.rodajas; z += 2)
        for (int r = 0; r < d.filas; r += 2)
            for (int c = 0; c < d.columnas; c += 2) {
                // Columns are mirrored while rows and slices keep their direction. With 6 columns,
                // sources 0, 2 and 4 go to texels 2, 1 and 0. With 5 columns, source 0 maps to
                // texel 2, outside the width of 2, while 2 and 4 go to 1 and 0.
                const int tc = (d.columnas - 1 - c) / 2, tr = r / 2, tz = z / 2;
                // Odd sizes produce one target past the end on that axis, for example row 6 of 7
                // gives tr = 3 with h = 3. Without this skip the write would land in another row
                // or slice, or beyond the vector.
                if (tc >= w || tr >= h || tz >= p)
                    continue;
                const std::size_t i = (std::size_t(tz) * h + tr) * w + tc;
                // The count lets the caller prove that each texel is written exactly once, so a
                // match cannot come from a texel left at its initial 0.
                ++(*escritos)[i];
                for (int k = 0; k < 4; ++k)
                    t[i * 4 + k] = Gris(z, r, c);
            }
    return t;
}

// The texel of texture column j, row i, slice k (grey of channel 0; all four must agree).
int Texel(const std::vector<uint8_t>& t, const TamanoTextura& tam, int k, int i, int j)
{
    // The size_t cast comes first so the whole product is computed in that width; the final factor
    // 4 steps over the four equal bytes of a texel.
    const std::size_t x = ((std::size_t(k) * tam.alto + i) * tam.ancho + j) * 4;
    if (t[x] != t[x + 1] || t[x] != t[x + 2] || t[x] != t[x + 3])
        return -1;
    // A grey is 0 to 255, so the -1 returned for channels that disagree can never equal an
    // expected grey and always fails the comparison.
    return t[x];
}

}  // namespace

// Both types travel through QTest::addColumn and QFETCH, which need them registered as metatypes.
// The macro has to stand at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(ResultadoVolumen)
Q_DECLARE_METATYPE(Dims)

class TestVolumenTextura : public QObject
{
    Q_OBJECT

    CarpetaPrueba dir;  // the current directory: the log file goes here
    // Shared by Escribir and diagnostico and incremented before use, so each written file or
    // folder gets a new number and no test reads data left by an earlier one.
    int ctd_archivos = 0;

    // Reads the whole log again on each call. Tests keep the text from before the tested call and
    // look only at what was added after it, because the log grows across all tests in the run.
    QByteArray Log() const { return dir.leer(QStringLiteral("log_dentivox.txt")); }

    // The path is returned in the local 8-bit encoding because it goes straight to fopen and to
    // the functions under test, which take byte paths.
    QByteArray Escribir(const QByteArray& contenido)
    {
        return dir.escribir(QStringLiteral("vol%1").arg(++ctd_archivos), contenido).toLocal8Bit();
    }

    // Texels of a layout through LlenarTexeles on the file's bytes, with a guard after the
    // buffer that must stay untouched.
    ResultadoVolumen Llenar(const QByteArray& sf, const Dims& d, FormaTextura forma,
                            std::vector<uint8_t>* texeles)
    {
        const QByteArray ruta = Escribir(sf);
        std::FILE* f = std::fopen(ruta.constData(), "rb");
        if (!f)
            return ResultadoVolumen::falta;
        // The buffer size comes from TamanoTexturaVolumen, so LlenarTexeles is held to the same
        // size that a caller would use to allocate.
        const std::size_t bytes = TamanoTexturaVolumen(Dv(d), forma).Bytes();
        std::vector<uint8_t> buffer(bytes + 64, 0xAB);
        const ResultadoVolumen r = LlenarTexeles(f, Dv(d), forma, buffer.data());
        std::fclose(f);
        // The helper returns a value, so QVERIFY, which does a plain return, cannot be used here;
        // qFatal ends the run instead.
        for (std::size_t i = bytes; i < buffer.size(); ++i)
            if (buffer[i] != 0xAB)
                qFatal("written past the texels");
        // The 64 guard bytes are cut off so the caller can compare the size and the contents
        // directly with the expected texels. This happens on a failed fill too.
        buffer.resize(bytes);
        *texeles = buffer;
        return r;
    }

private slots:
    // When this check fails QtTest runs none of the test functions, so the others can rely on the
    // folder being there.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void dimensiones_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<ResultadoVolumen>("resultado");
        QTest::addColumn<QList<int>>("valores");  // rows, cols, slices, [hu min, hu max]

        const auto ok = ResultadoVolumen::ok;
        const auto mal = ResultadoVolumen::invalido;
        QTest::newRow("with HU range") << QByteArray("512 512 101\n-1000 3000\n") << ok
                                       << QList<int>{512, 512, 101, -1000, 3000};
        QTest::newRow("without HU range") << QByteArray("32 24 3\n") << ok << QList<int>{32, 24, 3};
        // One HU number alone is not an error: the sizes are still accepted and the range counts
        // as absent, which is why only three values are expected.
        QTest::newRow("half a range") << QByteArray("32 24 3\n-1000\n") << ok << QList<int>{32, 24, 3};
        QTest::newRow("CRLF") << QByteArray("4 5 6\r\n7 8\r\n") << ok << QList<int>{4, 5, 6, 7, 8};
        // Both ends lie outside int16. They must clamp to -32768 and 32767; plain truncation would
        // turn -40000 into 25536 and reverse the range.
        QTest::newRow("HU saturates to int16") << QByteArray("4 4 4\n-40000 40000\n") << ok
                                               << QList<int>{4, 4, 4, -32768, 32767};
        QTest::newRow("1x1x1") << QByteArray("1 1 1") << ok << QList<int>{1, 1, 1};
        // 32768 is the longest axis accepted; the row with 32769 below is the first value past it.
        QTest::newRow("largest axis") << QByteArray("32768 2 3") << ok << QList<int>{32768, 2, 3};
        QTest::newRow("zero rows") << QByteArray("0 24 3\n0 0\n") << mal << QList<int>{};
        QTest::newRow("negative columns") << QByteArray("32 -24 3\n") << mal << QList<int>{};
        QTest::newRow("zero slices") << QByteArray("32 24 0\n") << mal << QList<int>{};
        QTest::newRow("two numbers") << QByteArray("32 24\n") << mal << QList<int>{};
        QTest::newRow("empty") << QByteArray() << mal << QList<int>{};
        QTest::newRow("text") << QByteArray("filas 3 4\n") << mal << QList<int>{};
        QTest::newRow("beyond int") << QByteArray("99999999999 2 2\n") << mal << QList<int>{};
        QTest::newRow("int32 product overflow")
            << QByteArray("2147483647 2147483647 2147483647\n") << mal << QList<int>{};
        // 65536 * 65536 is 2^32, which becomes 0 in 32 bits, so a size check done on a wrapped
        // product would let this through.
        QTest::newRow("32-bit product wraps to small") << QByteArray("65536 65536 1\n") << mal
                                                       << QList<int>{};
        QTest::newRow("axis too long") << QByteArray("32769 1 1\n") << mal << QList<int>{};
        // Each axis is within its own limit, so only the check on the product can reject this one.
        // The product is 5 * 2^30 voxels, which would wrap to 2^30 in 32 bits.
        QTest::newRow("too many voxels") << QByteArray("32768 32768 5\n") << mal << QList<int>{};
    }
    void dimensiones()
    {
        QFETCH(QByteArray, texto);
        QFETCH(ResultadoVolumen, resultado);
        QFETCH(QList<int>, valores);

        const QByteArray log_antes = Log();
        DimensionesVolumen d;
        // A marker that none of the rows uses as a size, so a rejected file that still wrote into
        // the result is noticed.
        d.filas = 77;
        QCOMPARE(LeerDimensionesVolumen(Escribir(texto), &d), resultado);
        // Rejection has two duties, checked together: the caller's dimensions stay as they were
        // and at least one line is added to the log. The accepted case below must log nothing.
        if (resultado != ResultadoVolumen::ok) {
            QCOMPARE(d.filas, 77);  // untouched
            QVERIFY(Log().size() > log_antes.size());
            return;
        }
        QCOMPARE(Log(), log_antes);
        QCOMPARE(d.filas, valores[0]);
        QCOMPARE(d.columnas, valores[1]);
        QCOMPARE(d.rodajas, valores[2]);
        // The length of the expected list doubles as the flag: five values mean a range was read,
        // three mean it was not.
        QCOMPARE(d.hay_rango_uh, valores.size() == 5);
        if (d.hay_rango_uh) {
            QCOMPARE(int(d.uh_minimo), valores[3]);
            QCOMPARE(int(d.uh_maximo), valores[4]);
        }
    }

    // A file that does not exist must give falta, not invalido, since callers report the two cases
    // differently.
    void dimensionesSinArchivo()
    {
        DimensionesVolumen d;
        QCOMPARE(LeerDimensionesVolumen(dir.filePath("no_esta.dim").toLocal8Bit(), &d),
                 ResultadoVolumen::falta);
    }

    // A pair that cannot be used: a missing file keeps its "not found" text, a damaged one
    // is named with why.
    void diagnostico_data()
    {
        QTest::addColumn<QByteArray>("dim"); // null: no ".dim"
        QTest::addColumn<int>("bytes_sf");   // -1: no ".sf"; -2: a folder named so
        QTest::addColumn<QString>("texto");
        // 2 * 3 * 4 needs 24 bytes of ".sf", so 24 is an exact fit, 30 has spare bytes that are
        // accepted, and 23 further down is one short.
        QTest::newRow("whole") << QByteArray("2 3 4\n") << 24 << "BIEN";
        QTest::newRow("longer sf") << QByteArray("2 3 4\n") << 30 << "BIEN";
        QTest::newRow("no dim") << QByteArray() << 24 << "FALTA DIM";
        QTest::newRow("no sf") << QByteArray("2 3 4\n") << -1 << "FALTA SF";
        QTest::newRow("text") << QByteArray("filas 3 4\n") << 24 << "v.dim SIN CANTIDADES";
        // QByteArray("") is empty but not null, so a ".dim" of zero bytes is written here, while
        // the null QByteArray() of "no dim" writes no file.
        QTest::newRow("empty dim") << QByteArray("") << 24 << "v.dim SIN CANTIDADES";
        // Sizes that parse as numbers but cannot be used are shown in the message; text and an
        // empty file have no numbers to show and get the other wording.
        QTest::newRow("zero rows") << QByteArray("0 3 4\n") << 24 << "v.dim 0 x 3 x 4";
        QTest::newRow("too many voxels") << QByteArray("32768 32768 5\n") << 24 << "v.dim 32768 x 32768 x 5";
        QTest::newRow("short sf") << QByteArray("2 3 4\n") << 23 << "v.sf 23 DE 24";
        QTest::newRow("empty sf") << QByteArray("2 3 4\n") << 0 << "v.sf 0 DE 24";
        QTest::newRow("sf is a folder") << QByteArray("2 3 4\n") << -2 << "v.sf NO ES ARCHIVO";
    }
    void diagnostico()
    {
        QFETCH(QByteArray, dim);
        QFETCH(int, bytes_sf);
        QFETCH(QString, texto);
        const QString base = QStringLiteral("diag%1/v").arg(++ctd_archivos);
        // Uses the counter again without incrementing it, so it must come after the line that
        // builds base; both then name the same folder.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("diag%1").arg(ctd_archivos))));
        if (!dim.isNull())
            dir.escribir(base + QStringLiteral(".dim"), dim);
        if (bytes_sf >= 0)
            dir.escribir(base + QStringLiteral(".sf"), QByteArray(bytes_sf, 'x'));
        if (bytes_sf == -2)
            QVERIFY(QDir().mkpath(dir.filePath(base + QStringLiteral(".sf"))));
        std::vector<QString> textos(600);
        textos[223] = QStringLiteral("FALTA DIM");
        textos[278] = QStringLiteral("FALTA SF");
        textos[502] = QStringLiteral("%1 SIN CANTIDADES");
        textos[503] = QStringLiteral("%1 %2 x %3 x %4");
        textos[504] = QStringLiteral("%1 %2 DE %3");
        textos[550] = QStringLiteral("%1 NO ES ARCHIVO");
        textos[60] = QStringLiteral("BIEN");
        // The path goes in without an extension, and the function finds the ".dim" and ".sf" files
        // itself. The last argument, 60, is the position of the text expected when the pair is
        // usable.
        QCOMPARE(TextoVolumenIlegible(dir.filePath(base).toLocal8Bit(), textos.data(), 60), texto);
    }

    void tamanoTextura_data()
    {
        QTest::addColumn<Dims>("d");
        QTest::addColumn<Dims>("media");  // the half texture: height, width, depth
        QTest::newRow("512x512x101") << Dims{512, 512, 101} << Dims{256, 256, 50};
        QTest::newRow("odd all") << Dims{7, 5, 3} << Dims{3, 2, 1};
        // 1 / 2 gives width 0, so the half texture has no texels at all. cargarTexeles checks that
        // loading such a volume is refused.
        QTest::newRow("one column") << Dims{4, 1, 4} << Dims{2, 0, 2};
    }
    void tamanoTextura()
    {
        QFETCH(Dims, d);
        QFETCH(Dims, media);
        const TamanoTextura c = TamanoTexturaVolumen(Dv(d), FormaTextura::completa);
        QCOMPARE(c.ancho, d.columnas);
        QCOMPARE(c.alto, d.filas);
        QCOMPARE(c.profundidad, d.rodajas);
        // Casting the first factor makes the whole product size_t, so the expected byte count is
        // not limited by int.
        QCOMPARE(c.Bytes(), std::size_t(d.filas) * d.columnas * d.rodajas * 4);
        const TamanoTextura m = TamanoTexturaVolumen(Dv(d), FormaTextura::media);
        QCOMPARE(m.alto, media.filas);
        QCOMPARE(m.ancho, media.columnas);
        QCOMPARE(m.profundidad, media.rodajas);
        if (d.filas % 2 == 0 && d.columnas % 2 == 0 && d.rodajas % 2 == 0)
            QCOMPARE(m.Bytes(), c.Bytes() / 32);  // rows x cols x slices / 2
    }

    // Both layouts against the rule, voxel by voxel; the large rows read in several blocks
    // whose edges fall inside a slice.
    void texeles_data()
    {
        QTest::addColumn<Dims>("d");
        QTest::newRow("6x6x5") << Dims{6, 6, 5};
        // 101 slices give a depth of 50, filled from slices 0, 2, up to 98; slice 100 would be
        // texel slice 50, which does not exist.
        QTest::newRow("4x6x101: slice 100 dropped") << Dims{4, 6, 101};
        QTest::newRow("odd columns 5x5x3") << Dims{5, 5, 3};
        QTest::newRow("odd rows 7x4x2") << Dims{7, 4, 2};
        QTest::newRow("several blocks 7x3000x61") << Dims{7, 3000, 61};
        // Takes the columns to the longest axis allowed with only two rows, so one slice is 65536
        // bytes and the half texture is a single row high.
        QTest::newRow("widest rows 2x32768x34") << Dims{2, 32768, 34};
    }
    void texeles()
    {
        QFETCH(Dims, d);
        const QByteArray sf = Volumen(d);

        std::vector<uint8_t> completa;
        QCOMPARE(Llenar(sf, d, FormaTextura::completa, &completa), ResultadoVolumen::ok);
        QCOMPARE(completa.size(), std::size_t(sf.size()) * 4);
        // In the full layout texel i is simply byte i of the file repeated four times, with no
        // mirroring; only the half layout reverses the columns.
        for (int i = 0; i < sf.size(); ++i)
            for (int k = 0; k < 4; ++k)
                if (completa[std::size_t(i) * 4 + k] != uint8_t(sf[i]))
                    QFAIL(qPrintable(QStringLiteral("full texel %1").arg(i)));

        std::vector<uint8_t> media;
        QCOMPARE(Llenar(sf, d, FormaTextura::media, &media), ResultadoVolumen::ok);
        std::vector<int> escritos;
        const std::vector<uint8_t> esperada = MediaDeReferencia(d, &escritos);
        for (std::size_t i = 0; i < escritos.size(); ++i)
            QCOMPARE(escritos[i], 1);  // the rule covers every texel once
        QVERIFY(media == esperada);

        // The mirrored columns, spelled out: the first used source column lands last.
        const TamanoTextura t = TamanoTexturaVolumen(Dv(d), FormaTextura::media);
        // With an odd column count source column 0 falls outside the texture, so column 2 is the
        // first one used: for 5 columns it lands in texel 1, the last of 2.
        const int primera = d.columnas % 2 == 0 ? 0 : 2;
        QCOMPARE(Texel(media, t, 0, 0, t.ancho - 1), int(Gris(0, 0, primera)));
        // The opposite corner: last texel slice and row, first texel column. For 6x6x5 this is
        // texel (1, 2, 0), which comes from slice 2, row 4, column 2 * (5 / 2) = 4.
        QCOMPARE(Texel(media, t, t.profundidad - 1, t.alto - 1, 0),
                 int(Gris(2 * (t.profundidad - 1), 2 * (t.alto - 1), 2 * ((d.columnas - 1) / 2))));
        if (d.columnas % 2 == 0)
            QCOMPARE(Texel(media, t, 0, 0, 0), int(Gris(0, 0, d.columnas - 2)));
    }

    // The whole load from a path: missing, short, long, empty half texture, allocator retries.
    void cargarTexeles()
    {
        const Dims d{4, 6, 5};
        const QByteArray sf = Volumen(d);
        int llamadas = 0;
        int fallos = 0;
        // Counts every request and returns null for the first `fallos` of them. Both variables are
        // captured by reference, so the test can change the number of failures later without
        // building a new allocator.
        const Reservador reservar = [&](std::size_t n) -> void* {
            ++llamadas;
            return llamadas <= fallos ? nullptr : std::malloc(n);
        };

        TexelesVolumen t;
        QCOMPARE(CargarTexelesVolumen(dir.filePath("no_esta.sf").toLocal8Bit(), Dv(d),
                                      FormaTextura::completa, LOG_RESERVA_TEXTURA_COMPLETA, &t,
                                      reservar),
                 ResultadoVolumen::falta);

        // One byte short: fails before any texel memory is asked for, with a log line.
        QByteArray log_antes = Log();
        QCOMPARE(CargarTexelesVolumen(Escribir(sf.left(sf.size() - 1)), Dv(d),
                                      FormaTextura::completa, LOG_RESERVA_TEXTURA_COMPLETA, &t,
                                      reservar),
                 ResultadoVolumen::invalido);
        // Covers both calls above, the missing file and the short one: the file is checked before
        // memory is requested, so neither may reach the allocator.
        QCOMPARE(llamadas, 0);
        QVERIFY(!t.texeles);
        QVERIFY(Log().mid(log_antes.size()).contains("119 bytes de 120"));

        // A one-column volume has no half-resolution texture.
        QCOMPARE(CargarTexelesVolumen(Escribir(sf), Dv({4, 1, 5}), FormaTextura::media,
                                      LOG_RESERVA_TEXTURA_MEDIA, &t, reservar),
                 ResultadoVolumen::invalido);
        QCOMPARE(llamadas, 0);

        // Longer than needed is fine; two failed allocations give two retry lines.
        fallos = 2;
        log_antes = Log();
        QCOMPARE(CargarTexelesVolumen(Escribir(sf + "extra"), Dv(d), FormaTextura::media,
                                      LOG_RESERVA_TEXTURA_MEDIA, &t, reservar),
                 ResultadoVolumen::ok);
        QCOMPARE(llamadas, 3);
        // Compares the whole added text, so the successful load may log nothing apart from the two
        // retry lines.
        QCOMPARE(Log().mid(log_antes.size()),
                 QByteArray(LOG_RESERVA_TEXTURA_MEDIA) + "\n" + LOG_RESERVA_TEXTURA_MEDIA + "\n");
        QCOMPARE(t.tamano.ancho, 3);
        QCOMPARE(t.tamano.alto, 2);
        QCOMPARE(t.tamano.profundidad, 2);
        std::vector<int> escritos;
        const std::vector<uint8_t> esperada = MediaDeReferencia(d, &escritos);
        QVERIFY(std::equal(esperada.begin(), esperada.end(), t.texeles.get()));
    }

    // A stream that ends inside the volume (the fill itself checks every read).
    void llenarCorto()
    {
        // 180 bytes are needed. The cut at 6 * 6 * 4 + 3 = 147 leaves four whole slices and three
        // bytes of the fifth, so the stream ends in the middle of a row.
        const Dims d{6, 6, 5};
        std::vector<uint8_t> texeles;
        const QByteArray log_antes = Log();
        QCOMPARE(Llenar(Volumen(d).left(6 * 6 * 4 + 3), d, FormaTextura::completa, &texeles),
                 ResultadoVolumen::invalido);
        QVERIFY(Log().mid(log_antes.size()).contains("147 bytes de 180"));
        QCOMPARE(Llenar(QByteArray(), d, FormaTextura::media, &texeles), ResultadoVolumen::invalido);
    }

    // `reintentos` counts the attempts after the first one, so there are at most reintentos + 1
    // calls: with 5 retries, 5 failures still succeed on call 6, while 6 failures end with no
    // memory.
    void reservarConReintentos_data()
    {
        QTest::addColumn<int>("fallos");
        QTest::addColumn<int>("reintentos");
        QTest::addColumn<int>("llamadas");
        QTest::addColumn<bool>("obtenida");
        QTest::newRow("first try") << 0 << 1000 << 1 << true;
        QTest::newRow("three failures") << 3 << 1000 << 4 << true;
        QTest::newRow("last retry") << 5 << 5 << 6 << true;
        QTest::newRow("every attempt fails") << 6 << 5 << 6 << false;
        QTest::newRow("no retries") << 1 << 0 << 1 << false;
    }
    void reservarConReintentos()
    {
        QFETCH(int, fallos);
        QFETCH(int, reintentos);
        QFETCH(int, llamadas);
        QFETCH(bool, obtenida);
        int n = 0;
        const QByteArray log_antes = Log();
        MemoriaTexeles m = ReservarConReintentos(
            64, LOG_RESERVA_COMPLEMENTO,
            [&](std::size_t b) -> void* { return ++n <= fallos ? nullptr : std::malloc(b); },
            reintentos, 1);
        QCOMPARE(n, llamadas);
        QCOMPARE(bool(m), obtenida);
        // One line per retry, not per failure: six failed calls with 5 retries leave five lines,
        // and the last failure adds none. With a single call the expected text is empty.
        QCOMPARE(Log().mid(log_antes.size()),
                 QByteArray(LOG_RESERVA_COMPLEMENTO).append('\n').repeated(llamadas - 1));
    }

    // The box holds the minima of columns, rows and slices, then their maxima. The axis with most
    // voxels spans -1 to 1 and the others are scaled by voxel count, not by millimetres: 100 rows
    // against 200 columns give 0.5. The scale is 2 / (count * voxel size) of the longest axis.
    void cajaVolumen_data()
    {
        QTest::addColumn<Dims>("d");
        QTest::addColumn<bool>("es_protesis");
        QTest::addColumn<QList<float>>("caja");
        QTest::addColumn<float>("escala_mm");
        QTest::addColumn<float>("tamano_mm");
        // Voxel sizes: rows 0.2, columns 0.25, slices 0.5 mm; 7 and 9 stand for "unchanged".
        QTest::newRow("cube: the slices test wins")
            << Dims{4, 4, 4} << false << QList<float>{-1, -1, -1, 1, 1, 1} << 2.0f / (4 * 0.5f) << 0.5f;
        QTest::newRow("columns largest")
            << Dims{100, 200, 50} << false << QList<float>{-1, -0.5f, -0.25f, 1, 0.5f, 0.25f}
            << 2.0f / (200 * 0.25f) << 0.25f;
        QTest::newRow("rows largest")
            << Dims{300, 150, 60} << false << QList<float>{-0.5f, -1, -0.2f, 0.5f, 1, 0.2f}
            << 2.0f / (300 * 0.2f) << 0.2f;
        QTest::newRow("slices largest")
            << Dims{50, 100, 200} << false << QList<float>{-0.5f, -0.25f, -1, 0.5f, 0.25f, 1}
            << 2.0f / (200 * 0.5f) << 0.5f;
        // On a tie between rows and columns the row size 0.2 is used, not the column size 0.25; in
        // the cube above, slices win over both. The different voxel sizes make the chosen axis
        // visible in the result.
        QTest::newRow("rows = columns > slices: rows")
            << Dims{512, 512, 101} << false
            << QList<float>{-1, -1, -101 / 512.0f, 1, 1, 101 / 512.0f} << 2.0f / (512 * 0.2f) << 0.2f;
        QTest::newRow("prosthesis keeps the scale")
            << Dims{100, 200, 50} << true << QList<float>{-1, -0.5f, -0.25f, 1, 0.5f, 0.25f} << 7.0f
            << 9.0f;
    }
    void cajaVolumen()
    {
        QFETCH(Dims, d);
        QFETCH(bool, es_protesis);
        QFETCH(QList<float>, caja);
        QFETCH(float, escala_mm);
        QFETCH(float, tamano_mm);
        const float tamano_voxel[3] = {0.2f, 0.25f, 0.5f};
        float c[6] = {};
        float escala = 7.0f, tamano = 9.0f;
        QVERIFY(CajaVolumen(d.filas, d.columnas, d.rodajas, tamano_voxel, es_protesis, c, &escala,
                            &tamano));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(c[i], caja[i]);
        QCOMPARE(escala, escala_mm);
        QCOMPARE(tamano, tamano_mm);

        // The seventh element is a guard: LimitesCajaCompleta fills six values, maximum before
        // minimum for each axis, and must leave the 42 alone.
        float limites[7] = {0, 0, 0, 0, 0, 0, 42};
        LimitesCajaCompleta(c, limites);
        const float esperados[7] = {c[3], c[0], c[4], c[1], c[5], c[2], 42};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(limites[i], esperados[i]);
    }

    void cajaVolumenRechazos()
    {
        float c[6] = {5, 5, 5, 5, 5, 5};
        float escala = 7.0f, tamano = 9.0f;
        const float tamano_voxel[3] = {0.2f, 0.25f, 0.5f};
        // A count of zero is refused before any output is written, so the box and the scale keep
        // their starting values.
        QVERIFY(!CajaVolumen(0, 10, 10, tamano_voxel, false, c, &escala, &tamano));
        QCOMPARE(c[0], 5.0f);
        QCOMPARE(escala, 7.0f);
        // A voxel size that is not positive (no slice thickness) counts as 0.25 mm.
        for (float malo : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
            // The bad size is put on the columns, the longest axis with 20 voxels, so the assumed
            // 0.25 shows up in the scale: 2 / (20 * 0.25) = 0.4. NaN is included because it fails
            // every ordered comparison, so a test such as size <= 0 would miss it.
            const float sin_tamano[3] = {0.2f, malo, 0.5f};
            bool supuesto = false;
            QVERIFY(CajaVolumen(10, 20, 10, sin_tamano, false, c, &escala, &tamano, &supuesto));
            QCOMPARE(c[3], 1.0f);
            QCOMPARE(escala, 2.0f / (20 * 0.25f));
            QCOMPARE(tamano, 0.25f);
            QVERIFY(supuesto);
        }
    }

    void umbral_data()
    {
        QTest::addColumn<QList<int>>("inicio");  // counts from 0; the rest are 0
        QTest::addColumn<int>("decreciente");    // when > 0, h[i] = decreciente - i for all i
        QTest::addColumn<int>("umbral");
        QTest::newRow("row of the reference") << QList<int>{5, 3, 2, 4, 8, 9, 7, 6, 6, 7, 3, 1} << 0 << 2;
        // The lowest count between the peaks at 0 and 8 is the 10 at grey 4, and that position,
        // not the count, is the threshold.
        QTest::newRow("valley between two peaks")
            << QList<int>{50, 40, 30, 20, 10, 12, 30, 60, 90, 60, 30} << 0 << 4;
        QTest::newRow("all zero") << QList<int>{} << 0 << 2;
        QTest::newRow("zeros from the valley on") << QList<int>{5, 3} << 0 << 4;
        // With 300 the counts fall from 300 at grey 0 to 45 at grey 255, so they never rise and no
        // bin is empty. The result must still be a valid grey.
        QTest::newRow("no valley, peak at 255: 256 clamped") << QList<int>{} << 300 << 255;
    }
    void umbral()
    {
        QFETCH(QList<int>, inicio);
        QFETCH(int, decreciente);
        QFETCH(int, umbral);
        HistogramaGris h{};
        for (int i = 0; i < inicio.size(); ++i)
            h[i] = uint64_t(inicio[i]);
        // Replaces every bin, so rows that use it leave `inicio` empty.
        if (decreciente > 0)
            for (int i = 0; i < 256; ++i)
                h[i] = uint64_t(decreciente - i);
        QCOMPARE(UmbralDeHistograma(h), umbral);
    }

    void umbralPicoEn255()
    {
        HistogramaGris h{};
        h[255] = 1000;
        QCOMPARE(UmbralDeHistograma(h), 254);
    }

    void histograma()
    {
        const Dims d{7, 3000, 61};  // several read blocks
        const QByteArray sf = Volumen(d);
        HistogramaGris esperado{};
        // The cast matters where char is signed: grey 200 would be read as -56 and index before
        // the start of the array.
        for (char g : sf)
            ++esperado[uint8_t(g)];
        HistogramaGris h{};
        h[0] = 99;  // replaced, not added to
        QCOMPARE(HistogramaVolumen(Escribir(sf), Dv(d), &h), ResultadoVolumen::ok);
        QVERIFY(h == esperado);

        // AcumularHistograma adds to what is already there, unlike HistogramaVolumen, so two
        // pieces cut at byte 7, inside the first row, must sum to the whole.
        HistogramaGris a{};
        AcumularHistograma(reinterpret_cast<const uint8_t*>(sf.constData()), 7, &a);
        AcumularHistograma(reinterpret_cast<const uint8_t*>(sf.constData()) + 7, sf.size() - 7, &a);
        QVERIFY(a == esperado);

        QCOMPARE(HistogramaVolumen(Escribir(sf.left(sf.size() - 1)), Dv(d), &h),
                 ResultadoVolumen::invalido);
        QCOMPARE(HistogramaVolumen(dir.filePath("no_esta.sf").toLocal8Bit(), Dv(d), &h),
                 ResultadoVolumen::falta);
    }

    // Each coordinate is 2 * mean index / size - 1, and voxels count equally whatever their grey.
    // For both voxels the mean column is 3, row 1 and slice 1.5, giving 0, -0.5 and 0 with 6
    // columns, 4 rows and 3 slices. Weighting by grey would move the column mean to about 3.67.
    void centro_data()
    {
        QTest::addColumn<int>("umbral");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QList<float>>("centro");
        // Voxels: 200 at column 5, row 2, slice 1; 100 at column 1, row 0, slice 2.
        QTest::newRow("both") << 50 << true << QList<float>{0.0f, -0.5f, 0.0f};
        QTest::newRow("grey 100 is not above 100") << 100 << true
                                                   << QList<float>{2 * 5 / 6.0f - 1, 0.0f, 2 / 3.0f - 1};
        QTest::newRow("none above: centre 0") << 200 << false << QList<float>{0.0f, 0.0f, 0.0f};
    }
    void centro()
    {
        QFETCH(int, umbral);
        QFETCH(bool, hay);
        QFETCH(QList<float>, centro);
        const Dims d{4, 6, 3};
        QByteArray v(4 * 6 * 3, '\0');
        // Byte (1 * 4 + 2) * 6 + 5 = 41, in the same slice, row, column order that Volumen writes.
        v[(1 * 4 + 2) * 6 + 5] = char(200);
        v[(2 * 4 + 0) * 6 + 1] = char(100);

        const CentroProtesis c =
            CentroSobreUmbral(reinterpret_cast<const uint8_t*>(v.constData()), Dv(d), umbral);
        QCOMPARE(c.hay_voxeles, hay);
        // The comparison with the threshold is strict: 50 keeps both voxels, 100 keeps only the
        // 200, and 200 keeps none.
        QCOMPARE(c.cuenta, uint64_t(umbral < 100 ? 2 : umbral < 200 ? 1 : 0));
        // An absolute tolerance is used because several expected values are 0, where a relative
        // comparison allows no rounding error.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(c.centro[i] - centro[i]) < 1e-6f, qPrintable(QString::number(i)));

        CentroProtesis f;
        QCOMPARE(CentroVolumenSobreUmbral(Escribir(v), Dv(d), umbral, &f), ResultadoVolumen::ok);
        QCOMPARE(f.hay_voxeles, c.hay_voxeles);
        QCOMPARE(f.cuenta, c.cuenta);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.centro[i], c.centro[i]);
    }

    // Streamed in blocks, the centroid of a large volume equals the one in memory.
    void centroPorBloques()
    {
        // 1281000 voxels in slices of 21000 bytes, so positions must carry on correctly from one
        // block to the next; restarting the row or slice at a block edge would shift the centroid.
        const Dims d{7, 3000, 61};
        const QByteArray sf = Volumen(d);
        const CentroProtesis c =
            CentroSobreUmbral(reinterpret_cast<const uint8_t*>(sf.constData()), Dv(d), 180);
        CentroProtesis f;
        QCOMPARE(CentroVolumenSobreUmbral(Escribir(sf), Dv(d), 180, &f), ResultadoVolumen::ok);
        QVERIFY(c.hay_voxeles);
        QCOMPARE(f.cuenta, c.cuenta);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.centro[i], c.centro[i]);
        QCOMPARE(CentroVolumenSobreUmbral(Escribir(sf.left(100)), Dv(d), 180, &f),
                 ResultadoVolumen::invalido);
    }
};

// No application object is created, since nothing here needs an event loop or a window. The moc
// include after it is required because the Q_OBJECT class is defined in this source file rather
// than in a header.
QTEST_APPLESS_MAIN(TestVolumenTextura)
#include "test_volumen_textura.moc"
