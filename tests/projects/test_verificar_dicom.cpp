// The structural check that stands before the DICOM library: files it must refuse (with the
// reason), what it learns of files it accepts, and a long randomised run over damaged files.

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <random>
#include <vector>

#include "projects/escritor_dicom.h"
#include "projects/verificar_dicom.h"

// Builds small DICOM files in memory with GenerarDicom, damages or varies them byte by byte
// through the helpers of the anonymous namespace, and compares the FalloDicom that the check
// returns with the one expected. Qt Test runs each slot ending in _data first, then calls the slot
// of the same name once per row of the table. The same bytes go through the memory readers and,
// written to a temporary directory, through the file readers, which must agree. The helpers find
// elements by searching for tag bytes, so they work only on files that hold the tag. The metatype
// declaration lets FalloDicom travel as a table column.
Q_DECLARE_METATYPE(FalloDicom)

namespace {

const QByteArray kRle = "1.2.840.10008.1.2.5";
const QByteArray kJpegBase = "1.2.840.10008.1.2.4.50";
const QByteArray kJpegSinPerdida = "1.2.840.10008.1.2.4.70";

// Little endian, low byte first: 0x7FE0 becomes E0 7F. The bytes are appended as single chars, so
// a zero byte is kept instead of ending a string.
QByteArray L16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray L32(uint32_t v) { return L16(int(v & 0xFFFF)) + L16(int(v >> 16)); }
// Big endian, as JPEG markers and segment lengths are written: 0xFFD8 becomes FF D8.
QByteArray B16(int v) { return QByteArray(1, char((v >> 8) & 0xFF)) + char(v & 0xFF); }

// One data element. In explicit VR a short-form header takes 8 bytes (tag, VR, 16-bit length) and
// a long-form one 12 (tag, VR, two reserved bytes, 32-bit length). The value is written as given,
// without padding to an even length, so callers pad it themselves where that matters.
QByteArray Elemento(uint16_t g, uint16_t e, const char* vr, const QByteArray& valor, bool implicito = false)
{
    QByteArray b = L16(g) + L16(e);
    if (implicito)
        return b + L32(uint32_t(valor.size())) + valor;
    b += vr;
    // Just these four VRs get the long form here. An element of another long-form VR, or one of
    // undefined length, has to be put together by hand, as some rows below do.
    if (!qstrcmp(vr, "OB") || !qstrcmp(vr, "OW") || !qstrcmp(vr, "SQ") || !qstrcmp(vr, "UN"))
        return b + L16(0) + L32(uint32_t(valor.size())) + valor;
    return b + L16(valor.size()) + valor;
}

// Item tags carry no VR even in an explicit VR file: 4 bytes of tag, then a 32-bit length, 8 bytes
// in all before the value.
QByteArray Item(const QByteArray& valor) { return L16(0xFFFE) + L16(0xE000) + L32(uint32_t(valor.size())) + valor; }
const QByteArray kFinSecuencia = L16(0xFFFE) + L16(0xE0DD) + L32(0);

// Rows and columns differ, so a reader that swapped them would be noticed. The image has 24
// samples, 48 bytes at 16 bits; FragmentoRle and the JPEG rows repeat these numbers and must
// change with them.
SerieDicom Pequena()
{
    SerieDicom s;
    s.filas = 6;
    s.columnas = 4;
    return s;
}

// The buffer is sized from the rows and columns of the argument, so a caller may change both. The
// series is taken by value: editing the caller's copy afterwards does not touch a file already
// made.
QByteArray Valido(SerieDicom s = Pequena())
{
    std::vector<int16_t> m(size_t(s.filas * s.columnas), 100);
    return GenerarDicom(s, 0, m.data());
}

// Start of the data set: after the meta group, whose length the group length element gives.
int InicioConjunto(const QByteArray& b)
{
    // 132 is the 128-byte preamble plus "DICM", and 12 the group length element itself, whose
    // value starts at byte 140. Just its two low bytes are read, which is enough for groups under
    // 64 KB. The casts to uint8_t stop bytes from 0x80 up being taken as negative.
    return 132 + 12 + int(uint8_t(b[140])) + (int(uint8_t(b[141])) << 8);
}

// A plain byte search, not a parse: the first match from the start of the data set wins, and an
// absent tag gives -1, which the callers do not test. Meta elements lie before the starting point
// and cannot be found this way.
int Buscar(const QByteArray& b, uint16_t g, uint16_t e) { return b.indexOf(L16(g) + L16(e), InicioConjunto(b)); }

// Works on its own copy, so the shared base file stays as it was. Tags in a data set must ascend,
// so the position has to suit the element unless the disorder is the point of the row.
QByteArray Insertar(QByteArray b, int en, const QByteArray& que) { return b.insert(en, que); }

// Removes an element with a short value of an explicit VR file.
QByteArray QuitarElemento(QByteArray b, uint16_t g, uint16_t e)
{
    const int i = Buscar(b, g, e);
    // The header is 8 bytes and the value length sits at offsets 6 and 7: a 6-byte value makes 14
    // bytes go. In a long-form element those two bytes are reserved, so this does not serve for
    // OB, OW, SQ or UN.
    return b.remove(i, 8 + int(uint8_t(b[i + 6])) + (int(uint8_t(b[i + 7])) << 8));
}

// Removes a US element of an explicit VR file.
QByteArray QuitarUS(QByteArray b, uint16_t g, uint16_t e) { return b.remove(Buscar(b, g, e), 10); }

// Replaces the 16-bit value of a US element of an explicit VR file.
QByteArray CambiarUS(QByteArray b, uint16_t g, uint16_t e, int valor)
{
    const int i = Buscar(b, g, e);
    // The value is overwritten in place, so the file keeps its size and offsets found before the
    // change remain good after it.
    return b.replace(i + 8, 2, L16(valor));
}

// A file of the given transfer syntax whose pixel data is encapsulated: offset table, the
// fragments, and the sequence delimiter unless left out.
QByteArray Encapsulado(const QByteArray& sintaxis, const QList<QByteArray>& fragmentos, int bits = 16,
                       const QByteArray& tabla = QByteArray(), bool delimitador = true)
{
    SerieDicom s = Pequena();
    s.sintaxis = sintaxis;
    QByteArray b = Valido(s);
    // Bits Allocated, Bits Stored and High Bit are set to agree with each other: 8 gives 8, 8 and
    // 7; 16 gives 16, 16 and 15. Rows that need a disagreement change them afterwards.
    b = CambiarUS(b, 0x0028, 0x0100, bits);
    b = CambiarUS(b, 0x0028, 0x0101, bits);
    b = CambiarUS(b, 0x0028, 0x0102, bits - 1);
    // Drops the native pixel data that Valido wrote, header included, before the encapsulated form
    // takes its place.
    b.truncate(Buscar(b, 0x7FE0, 0x0010));
    // Encapsulated pixel data has undefined length and its first item is the offset table, present
    // even when empty. Without that item the first fragment would be taken for the table.
    b += L16(0x7FE0) + L16(0x0010) + "OB" + L16(0) + L32(0xFFFFFFFFu) + Item(tabla);
    for (const QByteArray& f : fragmentos)
        b += Item(f);
    if (delimitador)
        b += kFinSecuencia;
    return b;
}

// One RLE frame of the small image: a segment per byte of a sample, literal runs.
QByteArray FragmentoRle(int segmentos, int bytes_por_segmento = 24)
{
    QByteArray cab = L32(uint32_t(segmentos));
    QByteArray datos;
    // The header is 64 bytes, a segment count and fifteen offsets, with 0 in the unused ones. Each
    // segment is one control byte plus its data, so with 24 bytes the offsets are 64 and 64 + 25 =
    // 89.
    for (int s = 0; s < 15; ++s)
        cab += L32(s < segmentos ? uint32_t(64 + s * (bytes_por_segmento + 1)) : 0);
    // A control byte of n - 1 announces n literal bytes: 23 stands before 24. Literal runs end at
    // 128 bytes, so bytes_por_segmento may not go beyond that.
    for (int s = 0; s < segmentos; ++s)
        datos += char(bytes_por_segmento - 1) + QByteArray(bytes_por_segmento, char(s + 1));
    QByteArray f = cab + datos;
    // Fragments have even length. Two segments of 24 make 64 + 50 = 114 bytes and need nothing;
    // one segment makes 89 and gets a zero.
    if (f.size() % 2)
        f += '\0';
    return f;
}

// A JPEG stream with the segments the check looks at; the entropy bytes are not decoded.
QByteArray FragmentoJpeg(int sof, int precision, int alto, int ancho, bool con_dqt = true, bool con_eoi = true,
                         const QByteArray& extra_antes_sos = QByteArray())
{
    QByteArray j = B16(0xFFD8);
    // Segment lengths count their own two bytes but not the marker: 67 is 2 + 1 for the table
    // number + 64 entries. The 11, 20 and 8 of the segments below come about in the same way.
    if (con_dqt)
        j += B16(0xFFDB) + B16(67) + char(0) + QByteArray(64, char(1));
    // One component with id 1, sampling 0x11 and quantisation table 0. The precision, height and
    // width are what the rows set against the image attributes of the data set.
    j += B16(0xFF00 | sof) + B16(11) + char(precision) + B16(alto) + B16(ancho) + char(1) + char(1) + char(0x11) + char(0);
    // Sixteen counts, one per code length. A single code of length 1 is the smallest valid Huffman
    // table and calls for exactly one symbol byte after the counts.
    QByteArray cuentas(16, '\0');
    cuentas[0] = 1;
    j += B16(0xFFC4) + B16(20) + char(0x00) + cuentas + char(0);
    // A table for AC coefficients (class 1 in the high half of 0x10). Lossless JPEG has no AC
    // coefficients, so its streams go without one.
    if (sof != 0xC3)
        j += B16(0xFFC4) + B16(20) + char(0x10) + cuentas + char(0);
    j += extra_antes_sos;
    const bool sin_perdida = sof == 0xC3;
    // The scan parameters mean different things in the two modes: a lossless scan names its
    // predictor, here 1, and ends at 0, while a sequential lossy scan must span coefficients 0 to
    // 63.
    j += B16(0xFFDA) + B16(8) + char(1) + char(1) + char(0x00) + char(sin_perdida ? 1 : 0) + char(sin_perdida ? 0 : 63)
        + char(0);
    // The length is given because the literal holds a zero byte. FF 00 is a stuffed FF inside the
    // entropy data, which a scan for markers must step over rather than take as a marker.
    j += QByteArray("\x12\x34\xFF\x00\x56", 5);
    if (con_eoi)
        j += B16(0xFFD9);
    // The baseline stream comes to 145 bytes and gets a zero after EOI, and such files are
    // expected to pass; so one padding byte after EOI has to be tolerated, though other trailing
    // bytes are not.
    if (j.size() % 2)
        j += '\0';
    return j;
}

// Sequences of `niveles` levels, each an undefined-length item holding the next.
QByteArray Anidadas(int niveles)
{
    QByteArray b;
    // Each level opens with 20 bytes, a 12-byte SQ header and an 8-byte item header, and closes
    // with 16, an item delimiter and a sequence delimiter. The openings come first and the
    // closings after them, so a prefix of 20 bytes per level leaves every sequence open.
    for (int i = 0; i < niveles; ++i)
        b += L16(0x0008) + L16(0x0006) + "SQ" + L16(0) + L32(0xFFFFFFFFu) + L16(0xFFFE) + L16(0xE000) + L32(0xFFFFFFFFu);
    for (int i = 0; i < niveles; ++i)
        b += L16(0xFFFE) + L16(0xE00D) + L32(0) + kFinSecuencia;
    return b;
}

} // namespace

// Each pair of slots shares nothing with the others but the builders above, so slots and rows can
// be run singly. New failures belong in casos_data as a row with the altered file and its reason.
class TestVerificarDicom : public QObject
{
    Q_OBJECT

private slots:
    // Rows take an accepted file, alter it and name the reason expected. Where an altered file
    // breaks more than one rule, the expected reason also fixes which rule is reported first, so
    // reordering the tests inside the check can break rows whose files are still refused.
    void casos_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<FalloDicom>("fallo");
        using F = FalloDicom;
        const QByteArray bueno = Valido();
        const int conjunto = InicioConjunto(bueno);
        SerieDicom implicita = Pequena();
        implicita.vr_implicito = true;

        QTest::newRow("explicito") << bueno << F::Ninguno;
        QTest::newRow("implicito") << Valido(implicita) << F::Ninguno;
        QTest::newRow("vacio") << QByteArray() << F::NoEsParte10;
        // The magic "DICM" fills bytes 128 to 131, so 132 is the shortest length at which it can
        // be read whole; this is one byte less.
        QTest::newRow("131 bytes") << bueno.left(131) << F::NoEsParte10;
        QByteArray preambulo = bueno;
        preambulo[17] = 'x';
        QTest::newRow("preambulo no nulo") << preambulo << F::Ninguno;  // the preamble is the writer's
        QByteArray sin_dicm = bueno;
        sin_dicm[129] = 'X';
        QTest::newRow("sin DICM") << sin_dicm << F::NoEsParte10;

        // File meta group.
        QByteArray sin_largo_meta = bueno;
        sin_largo_meta[134] = 0x01;  // (0002,0001) where the group length must be
        QTest::newRow("meta sin largo de grupo") << sin_largo_meta << F::MetaDanado;
        QByteArray meta_corto = bueno;
        // Two bytes less than the true length makes the group end inside its last element.
        meta_corto[140] = char(uint8_t(meta_corto[140]) - 2);
        QTest::newRow("largo de meta erroneo") << meta_corto << F::MetaDanado;
        QByteArray meta_enorme = bueno;
        // Just under the largest signed 32-bit number: adding the 144 bytes that come before the
        // group's other elements would overflow 32 bits, so the bound must be worked out in a
        // wider type or by subtraction.
        meta_enorme.replace(140, 4, L32(0x7FFFFFF0u));
        QTest::newRow("meta mas alla del final") << meta_enorme << F::ElementoFueraDeArchivo;
        // Big endian, deflated, JPEG-LS, JPEG 2000 and MPEG-2 are among these. The rest of each
        // file is written as for bueno, so the UID alone leads to the refusal.
        for (const char* uid : {"1.2.840.10008.1.2.2", "1.2.840.10008.1.2.1.99", "1.2.840.10008.1.2.4.80",
                                "1.2.840.10008.1.2.4.81", "1.2.840.10008.1.2.4.90", "1.2.840.10008.1.2.4.91",
                                "1.2.840.10008.1.2.4.100", "1.2.840.10008.1.2.4.53"}) {
            SerieDicom s = Pequena();
            s.sintaxis = uid;
            QTest::newRow(QByteArray("sintaxis ") + uid) << Valido(s) << F::SintaxisNoSoportada;
        }

        // Elements and structure.
        QByteArray nombre_largo = bueno;
        // The 16-bit length of Patient's Name, at offset 6 of the element, becomes 65535, far more
        // than this small file has left.
        nombre_largo.replace(Buscar(bueno, 0x0010, 0x0010) + 6, 2, L16(0xFFFF));
        QTest::newRow("largo mas alla del final") << nombre_largo << F::ElementoFueraDeArchivo;
        // Leaves three of the four tag bytes, so not even the tag of the last element can be read.
        QTest::newRow("cortado en la cabecera") << bueno.left(Buscar(bueno, 0x0020, 0x000D) + 3)
                                                << F::ElementoFueraDeArchivo;
        // A cut inside the pixel data has its own reason, PixelesIncompletos; a cut in an earlier
        // element gives ElementoFueraDeArchivo.
        QTest::newRow("cortado en los pixeles") << bueno.left(bueno.size() - 1) << F::PixelesIncompletos;
        QByteArray vr_roto = bueno;
        vr_roto[Buscar(bueno, 0x0010, 0x0020) + 4] = '?';
        QTest::newRow("VR ilegible") << vr_roto << F::EstructuraDanada;
        // Valid encodings the library misreads are told apart from damage.
        QTest::newRow("VR que la biblioteca no conoce")
            << Insertar(bueno, Buscar(bueno, 0x0010, 0x0010),
                        L16(0x0009) + L16(0x1010) + "UC" + L16(0) + L32(4) + "ABCD")
            << F::CodificacionNoSoportada;
        // A sequence under VR UN holds its items in implicit VR; (0008,1115) is read as a
        // sequence whatever its VR.
        const QByteArray uid_implicito = L16(0x0008) + L16(0x1150) + L32(8) + "1.2.3.44";
        const int antes_de_0010 = Buscar(bueno, 0x0010, 0x0010);
        QTest::newRow("secuencia UN en VR implicito")
            << Insertar(bueno, antes_de_0010, Elemento(0x0008, 0x1115, "UN", Item(uid_implicito)))
            << F::CodificacionNoSoportada;
        QTest::newRow("secuencia UN indefinida en VR implicito")
            << Insertar(bueno, antes_de_0010,
                        L16(0x0008) + L16(0x1115) + "UN" + L16(0) + L32(0xFFFFFFFFu) + Item(uid_implicito) + kFinSecuencia)
            << F::CodificacionNoSoportada;
        // The inner element claims 200 bytes where 7 follow, so the item fails in implicit VR as
        // well and counts as damage, not as an unsupported encoding.
        QTest::newRow("secuencia UN ilegible tambien en VR implicito")
            << Insertar(bueno, antes_de_0010,
                        Elemento(0x0008, 0x1115, "UN", Item(L16(0x0008) + L16(0x1150) + L32(200) + "1.2.3.4")))
            << F::EstructuraDanada;
        {
            // The data set written in implicit VR, the meta group saying explicit.
            const QByteArray implicito = Valido(implicita);
            QByteArray b = bueno.left(InicioConjunto(bueno)) + implicito.mid(InicioConjunto(implicito));
            QTest::newRow("conjunto implicito con sintaxis explicita") << b << F::CodificacionNoSoportada;
            // An implicit header takes 8 bytes, so the two extra bytes land behind the first one
            // and shift what follows. The elements no longer sit where their lengths put them in
            // either encoding.
            b.insert(InicioConjunto(b) + 10, QByteArray("\xff\xff", 2));
            QTest::newRow("conjunto danado, ni explicito ni implicito") << b << F::EstructuraDanada;
        }
        // Every meta value as its VR requires: the library overruns its buffers on others.
        {
            // Searched from the start of the file, since Buscar skips the meta group. The VR is
            // part of the pattern, which makes a chance match less likely.
            const int clase = bueno.indexOf(L16(0x0002) + L16(0x0002) + "UI");
            const int largo_clase = uint8_t(bueno[clase + 6]);
            // Swaps one meta element for another and mends the group length, so that the row is
            // decided by the new element and not by a wrong length. `largo` is the full size of
            // the element replaced, header included.
            auto con_meta = [&](int en, int largo, const QByteArray& elemento) {
                QByteArray b = QByteArray(bueno).replace(en, largo, elemento);
                // InicioConjunto - 144 is the old group length: putting 14 bytes in place of 34
                // lowers it by 20. The lambda's plain auto return type drops the reference that
                // replace gives, so a copy of the local array is returned.
                return b.replace(140, 4, L32(uint32_t(InicioConjunto(bueno) - 144 + elemento.size() - largo)));
            };
            auto con_clase = [&](const char* vr, const QByteArray& valor) {
                return con_meta(clase, 8 + largo_clase, Elemento(0x0002, 0x0002, vr, valor));
            };
            // The UID has 25 characters and a NUL makes it even. The explicit size keeps that NUL,
            // which a plain string literal would lose.
            QTest::newRow("meta UID valido") << con_clase("UI", QByteArray("1.2.840.10008.5.1.4.1.1.2\0", 26))
                                             << F::Ninguno;
            // The literal is split after \xd1 because a hexadecimal escape runs on over any
            // following hex digit and would swallow the 7.
            QTest::newRow("meta UID no ASCII")
                << con_clase("UI", QByteArray("1.2.840.10008.5.1.4.1.\xcf\xd1" "7\0", 26)) << F::MetaDanado;
            QTest::newRow("meta UID con letras") << con_clase("UI", "1.2.840.10008.5.1.4.1.1.A") << F::MetaDanado;
            QTest::newRow("meta UID rellenado con blanco") << con_clase("UI", "1.2.3 ") << F::MetaDanado;
            // Five characters and three NULs. One NUL to reach an even length is allowed, a run of
            // them is not.
            QTest::newRow("meta UID con dos ceros") << con_clase("UI", QByteArray("1.2.3\0\0\0", 8)) << F::MetaDanado;
            QTest::newRow("meta UID vacio") << con_clase("UI", "") << F::MetaDanado;
            // 64 bytes is the longest UID allowed and 66 the next even length, so this row and the
            // next pin the limit from both sides with values whose characters are all valid.
            QTest::newRow("meta UID de 64 bytes") << con_clase("UI", "1." + QByteArray(62, '2')) << F::Ninguno;
            QTest::newRow("meta UID de 66 bytes") << con_clase("UI", "1." + QByteArray(64, '2')) << F::MetaDanado;
            // The text is a good UID padded for a text VR, but (0002,0002) must be UI: the VR is
            // checked against the tag, not just for being a known one.
            QTest::newRow("meta UID como SH") << con_clase("SH", "1.2.840.10008.5.1.4.1.1.2 ") << F::MetaDanado;
            const int version = bueno.indexOf(L16(0x0002) + L16(0x0013) + "SH");
            auto con_version = [&](const QByteArray& valor) {
                return con_meta(version, 8 + uint8_t(bueno[version + 6]), Elemento(0x0002, 0x0013, "SH", valor));
            };
            QTest::newRow("meta texto imprimible") << con_version("DV 1.0") << F::Ninguno;
            QTest::newRow("meta texto con control") << con_version("DV\x01 1.0") << F::MetaDanado;
            QTest::newRow("meta texto no ASCII") << con_version("DV \xe9.0") << F::MetaDanado;
            // SH holds at most 16 characters; 18 is the next even length.
            QTest::newRow("meta texto de 18 bytes") << con_version(QByteArray(18, 'D')) << F::MetaDanado;
        }
        QByteArray meta_vr = bueno;
        // After the 132 bytes and the 12-byte group length comes (0002,0001), an OB of 12 + 2 = 14
        // bytes; the next element's VR is 4 bytes into it.
        meta_vr[132 + 12 + 14 + 4] = 'D';  // (0002,0002) "UI" becomes "DI"
        QTest::newRow("VR desconocido en la meta") << meta_vr << F::MetaDanado;
        // The name comes after the pixel data, so its tag is lower than the one before it.
        QTest::newRow("etiquetas desordenadas")
            << bueno + Elemento(0x0010, 0x0010, "PN", "OTRO") << F::EstructuraDanada;
        QTest::newRow("largo de grupo erroneo")
            << Insertar(bueno, conjunto, Elemento(0x0008, 0x0000, "UL", L32(10))) << F::EstructuraDanada;
        QTest::newRow("largo indefinido en OB")
            << Insertar(bueno, conjunto, L16(0x0008) + L16(0x0005) + "OB" + L16(0) + L32(0xFFFFFFFFu))
            << F::EstructuraDanada;
        QTest::newRow("secuencias a 3 niveles") << Insertar(bueno, conjunto, Anidadas(3)) << F::Ninguno;
        // Well formed, just deep. The check gives up at some depth above 3 and at most 20, which
        // keeps a file from deciding how far nesting is followed.
        QTest::newRow("secuencias a 20 niveles") << Insertar(bueno, conjunto, Anidadas(20)) << F::EstructuraDanada;
        // 40 bytes are the two openings of 20 each and none of the closings, so the data set that
        // follows is read as the content of the inner item until the file runs out.
        QTest::newRow("secuencia sin cerrar")
            << Insertar(bueno, conjunto, Anidadas(2).left(40)) << F::ElementoFueraDeArchivo;
        const int fisica = Buscar(bueno, 0x0010, 0x0010);
        QTest::newRow("secuencia definida con items")
            << Insertar(bueno, fisica, Elemento(0x0008, 0x1140, "SQ", Item(Elemento(0x0008, 0x1150, "UI", "1.2"))))
            << F::Ninguno;
        // The tag is known to be a sequence, so declaring it UN does not spare its value from
        // being read as items.
        QTest::newRow("secuencia del diccionario sin items")
            << Insertar(bueno, fisica, Elemento(0x0008, 0x1140, "UN", "basura sin forma de item"))
            << F::EstructuraDanada;
        // The item is 12 bytes and declares 4 bytes of value; the cut leaves 2 of them, and the
        // sequence declares 10. The item thus overruns its sequence but not the file, and the
        // reason differs from that of a file cut short.
        QTest::newRow("item que desborda la secuencia")
            << Insertar(bueno, fisica, Elemento(0x0008, 0x1140, "SQ", Item("abcd").left(10)))
            << F::EstructuraDanada;

        // Image attributes.
        QTest::newRow("sin pixeles") << bueno.left(Buscar(bueno, 0x7FE0, 0x0010)) << F::SinPixeles;
        QByteArray sin_filas = bueno;
        sin_filas.remove(Buscar(bueno, 0x0028, 0x0010), 10);
        QTest::newRow("sin filas") << sin_filas << F::ImagenNoSoportada;
        QTest::newRow("12 bits asignados") << CambiarUS(bueno, 0x0028, 0x0100, 12) << F::ImagenNoSoportada;
        QTest::newRow("0 bits almacenados") << CambiarUS(bueno, 0x0028, 0x0101, 0) << F::ImagenNoSoportada;
        QTest::newRow("17 bits almacenados") << CambiarUS(bueno, 0x0028, 0x0101, 17) << F::ImagenNoSoportada;
        // 16 stored bits need bits 0 to 15, so the high bit may not be below 15. In general it
        // lies between stored - 1 and allocated - 1.
        QTest::newRow("bit alto bajo los almacenados") << CambiarUS(bueno, 0x0028, 0x0102, 14) << F::ImagenNoSoportada;
        const QByteArray doce = CambiarUS(bueno, 0x0028, 0x0101, 12);
        QTest::newRow("bit alto 16") << CambiarUS(doce, 0x0028, 0x0102, 16) << F::ImagenNoSoportada;
        // The 12 bits then occupy bits 4 to 15 of each sample, which is accepted for native
        // pixels; the lossless JPEG rows below require the high bit to be stored - 1.
        QTest::newRow("bit alto 15 de 12 almacenados") << doce << F::Ninguno;
        // Bits Stored, High Bit and Pixel Representation are required of an image, with no
        // default: each absent is named.
        QTest::newRow("sin bit alto, 17 almacenados")
            << QuitarUS(CambiarUS(bueno, 0x0028, 0x0101, 17), 0x0028, 0x0102) << F::SinBitAlto;
        QTest::newRow("sin bits almacenados, bit alto 11")
            << QuitarUS(CambiarUS(bueno, 0x0028, 0x0102, 11), 0x0028, 0x0101) << F::SinBitsAlmacenados;
        QTest::newRow("sin bits almacenados ni bit alto")
            << QuitarUS(QuitarUS(bueno, 0x0028, 0x0102), 0x0028, 0x0101) << F::SinBitsAlmacenados;
        QTest::newRow("12 bits sin bit alto") << QuitarUS(CambiarUS(bueno, 0x0028, 0x0101, 12), 0x0028, 0x0102)
                                              << F::SinBitAlto;
        QTest::newRow("8 bits RLE sin bits almacenados ni bit alto")
            << QuitarUS(QuitarUS(Encapsulado(kRle, {FragmentoRle(1)}, 8), 0x0028, 0x0102), 0x0028, 0x0101)
            << F::SinBitsAlmacenados;
        QTest::newRow("sin representacion") << QuitarUS(bueno, 0x0028, 0x0103) << F::SinRepresentacion;
        // A rescale is whole and its slope is not 0.
        SerieDicom reescalada = Pequena();
        reescalada.con_reescala = true;
        reescalada.interseccion = "-1024";
        const QByteArray con_reescala = Valido(reescalada);
        QTest::newRow("reescala entera") << con_reescala << F::Ninguno;
        reescalada.pendiente = "0";
        // The slope is judged as a number, not as text, so 0.000e5 in the next row counts as 0
        // too. NaN is refused as an invalid number rather than as a zero slope.
        QTest::newRow("pendiente 0") << Valido(reescalada) << F::PendienteNula;
        reescalada.pendiente = "0.000e5";
        QTest::newRow("pendiente 0.000e5") << Valido(reescalada) << F::PendienteNula;
        reescalada.pendiente = "NaN";
        QTest::newRow("pendiente NaN") << Valido(reescalada) << F::ReescalaInvalida;
        // (0028,1053) is the slope and (0028,1052) the intercept. Neither is filled in with a
        // default when the other is present.
        QTest::newRow("interseccion sin pendiente") << QuitarElemento(con_reescala, 0x0028, 0x1053)
                                                    << F::ReescalaIncompleta;
        QTest::newRow("pendiente sin interseccion") << QuitarElemento(con_reescala, 0x0028, 0x1052)
                                                    << F::ReescalaIncompleta;
        // Padding: one stored value, or a range with its limit, that the stored bits can hold.
        const int tras_representacion = Buscar(bueno, 0x0028, 0x0103) + 10;
        // Values are passed as 16-bit patterns: 0xF830 is 63536, and 63536 - 65536 = -2000 when
        // read as signed. A negative argument means that the element is left out, not a negative
        // padding value.
        auto relleno = [&](const QByteArray& b, int valor, int limite = -1, const char* vr = "US") {
            QByteArray r = Insertar(b, tras_representacion,
                                    valor >= 0 ? Elemento(0x0028, 0x0120, vr, L16(valor)) : QByteArray());
            // The limit goes after the value element when there is one, which has moved the
            // position on by 10 bytes: 8 of header and 2 of value.
            if (limite >= 0)
                r = Insertar(r, tras_representacion + (valor >= 0 ? 10 : 0), Elemento(0x0028, 0x0121, vr, L16(limite)));
            return r;
        };
        QTest::newRow("relleno -2000") << relleno(bueno, 0xF830, -1, "SS") << F::Ninguno;
        QTest::newRow("relleno -2000 hasta -1001") << relleno(bueno, 0xF830, 0xFC17, "SS") << F::Ninguno;
        QTest::newRow("limite de relleno sin valor") << relleno(bueno, -1, 0xFC17, "SS") << F::RellenoInvalido;
        QTest::newRow("relleno de 4 bytes")
            << Insertar(bueno, tras_representacion, Elemento(0x0028, 0x0120, "UL", L32(5))) << F::RellenoInvalido;
        QTest::newRow("relleno 65535 en 16 bits sin signo")
            << relleno(CambiarUS(bueno, 0x0028, 0x0103, 0), 0xFFFF) << F::Ninguno;
        // Twelve unsigned bits reach 4095, so 4096 is the first value that no sample can hold. In
        // the next row 0xF7FF is -2049, one below the -2048 of twelve signed bits.
        QTest::newRow("relleno 4096 en 12 bits sin signo")
            << relleno(CambiarUS(doce, 0x0028, 0x0103, 0), 4096) << F::RellenoInvalido;
        QTest::newRow("relleno -2049 en 12 bits con signo")
            << relleno(doce, 0xF7FF, -1, "SS") << F::RellenoInvalido;
        QTest::newRow("3 muestras por pixel") << CambiarUS(bueno, 0x0028, 0x0002, 3) << F::ImagenNoSoportada;
        // One frame of one monochrome sample: the library frees its file twice on 0 frames and
        // on colour without Samples per Pixel, and leaks on other colour models.
        const int filas = Buscar(bueno, 0x0028, 0x0010);
        QTest::newRow("1 cuadro") << Insertar(bueno, filas, Elemento(0x0028, 0x0008, "IS", "1 ")) << F::Ninguno;
        QTest::newRow("2 cuadros") << Insertar(bueno, filas, Elemento(0x0028, 0x0008, "IS", "2 ")) << F::MultiCuadro;
        QTest::newRow("0 cuadros")
            << Insertar(bueno, filas, Elemento(0x0028, 0x0008, "IS", "0 ")) << F::ImagenNoSoportada;
        const int fotometrica = Buscar(bueno, 0x0028, 0x0004);
        const int largo_fotometrica = 8 + 12;  // "MONOCHROME2 "
        auto con_fotometrica = [&](const QByteArray& valor) {
            return QByteArray(bueno).replace(fotometrica, largo_fotometrica, Elemento(0x0028, 0x0004, "CS", valor));
        };
        QTest::newRow("MONOCHROME1") << con_fotometrica("MONOCHROME1 ") << F::Ninguno;
        QTest::newRow("RGB") << con_fotometrica("RGB ") << F::ImagenNoSoportada;
        QTest::newRow("CMYK") << con_fotometrica("CMYK") << F::ImagenNoSoportada;
        QTest::newRow("fotometrica vacia") << con_fotometrica("") << F::ImagenNoSoportada;
        QTest::newRow("sin fotometrica")
            << QByteArray(bueno).remove(fotometrica, largo_fotometrica) << F::ImagenNoSoportada;
        QTest::newRow("sin muestras por pixel")
            << QByteArray(bueno).remove(Buscar(bueno, 0x0028, 0x0002), 10) << F::ImagenNoSoportada;
        QByteArray filas_largas = bueno;
        // Still a legal US element, but it holds two values, 6 and 0. Rows must be a single value,
        // so the first one is not simply picked out.
        filas_largas.replace(Buscar(bueno, 0x0028, 0x0010), 10, Elemento(0x0028, 0x0010, "US", L32(6)));
        QTest::newRow("filas de 4 bytes") << filas_largas << F::ImagenNoSoportada;
        // Seven rows need 7 x 4 x 2 = 56 bytes and the pixel data has 48.
        QTest::newRow("pixeles de menos") << CambiarUS(bueno, 0x0028, 0x0010, 7) << F::PixelesIncompletos;
        SerieDicom reescala = Pequena();
        reescala.con_reescala = true;
        reescala.interseccion = "abc";
        QTest::newRow("reescala no numerica") << Valido(reescala) << F::ReescalaInvalida;
        reescala.interseccion = "-1024";
        // Beyond the largest double, about 1.8e308, so conversion gives no finite number.
        reescala.pendiente = "1e999";
        QTest::newRow("reescala infinita") << Valido(reescala) << F::ReescalaInvalida;

        // Encapsulated pixel data.
        QTest::newRow("RLE") << Encapsulado(kRle, {FragmentoRle(2)}) << F::Ninguno;
        QTest::newRow("RLE 8 bits") << Encapsulado(kRle, {FragmentoRle(1)}, 8) << F::Ninguno;
        // A table for a single frame has one entry, and 0 is its only right value, since the frame
        // starts at the first fragment. An empty table, as in the rows above, is accepted too.
        QTest::newRow("RLE con tabla 0") << Encapsulado(kRle, {FragmentoRle(2)}, 16, L32(0)) << F::Ninguno;
        QTest::newRow("RLE con tabla no nula")
            << Encapsulado(kRle, {FragmentoRle(2)}, 16, L32(0x100)) << F::CompresionDanada;
        QTest::newRow("RLE en dos fragmentos")
            << Encapsulado(kRle, {FragmentoRle(2), FragmentoRle(2)}) << F::CompresionDanada;
        QTest::newRow("RLE sin fragmentos") << Encapsulado(kRle, {}) << F::CompresionDanada;
        QTest::newRow("RLE sin delimitador")
            << Encapsulado(kRle, {FragmentoRle(2)}, 16, QByteArray(), false) << F::PixelesIncompletos;
        // A sample takes one segment per byte: two for 16 bits, one for 8. Each segment must
        // unpack to exactly one byte per pixel, 24 here, so the next two rows with 23 and 30 are
        // refused as well.
        QTest::newRow("RLE segmentos de mas") << Encapsulado(kRle, {FragmentoRle(3)}) << F::CompresionDanada;
        QTest::newRow("RLE segmento corto") << Encapsulado(kRle, {FragmentoRle(2, 23)}) << F::CompresionDanada;
        QTest::newRow("RLE segmento largo") << Encapsulado(kRle, {FragmentoRle(2, 30)}) << F::CompresionDanada;
        QByteArray desplazamiento = FragmentoRle(2);
        // Bytes 0 to 3 of the fragment are the segment count and 4 to 7 the first offset, so this
        // is the second one. 5000 lies far beyond the 114 bytes of the fragment.
        desplazamiento.replace(8, 4, L32(5000));
        QTest::newRow("RLE desplazamiento fuera") << Encapsulado(kRle, {desplazamiento}) << F::CompresionDanada;
        QByteArray fragmento_largo = Encapsulado(kRle, {FragmentoRle(2)});
        // Counted back from the end: 8 bytes of sequence delimiter, the fragment, and the 4 bytes
        // of its item length, which is the field replaced.
        fragmento_largo.replace(fragmento_largo.size() - 8 - FragmentoRle(2).size() - 4, 4, L32(0x10000));
        QTest::newRow("fragmento mas alla del final") << fragmento_largo << F::PixelesIncompletos;
        QTest::newRow("pixeles nativos con sintaxis RLE")
            << [] { SerieDicom s = Pequena(); s.sintaxis = kRle; return Valido(s); }() << F::CompresionDanada;

        QTest::newRow("JPEG base") << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4)}, 8) << F::Ninguno;
        QTest::newRow("JPEG extendido 8 bits")
            << Encapsulado("1.2.840.10008.1.2.4.51", {FragmentoJpeg(0xC1, 8, 6, 4)}, 8) << F::Ninguno;
        // A lossy stream must have 8-bit precision and 8 bits allocated. This row breaks the first
        // condition, the next one the second.
        QTest::newRow("JPEG con perdida 12 bits")
            << Encapsulado("1.2.840.10008.1.2.4.51", {FragmentoJpeg(0xC1, 12, 6, 4)}, 8) << F::JpegNoOchoBits;
        QTest::newRow("JPEG con perdida en 16 bits asignados")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4)}, 16) << F::JpegNoOchoBits;
        QTest::newRow("JPEG sin EOI")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4, true, false)}, 8) << F::CompresionDanada;
        QTest::newRow("JPEG sin tabla de cuantificacion")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4, false)}, 8) << F::CompresionDanada;
        QTest::newRow("JPEG de otro tamano")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 7, 4)}, 8) << F::CompresionDanada;
        QTest::newRow("JPEG progresivo")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC2, 8, 6, 4)}, 8) << F::CompresionDanada;
        QTest::newRow("JPEG con basura tras EOI")
            << Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4) + "ab"}, 8) << F::CompresionDanada;
        QByteArray huffman_roto = FragmentoJpeg(0xC0, 8, 6, 4);
        // Past the marker, the segment length and the table number lies the count of codes of
        // length 1. Just two such codes exist, 0 and 1, so three cannot be assigned.
        huffman_roto[huffman_roto.indexOf(B16(0xFFC4)) + 5] = 3;  // three codes of length 1
        QTest::newRow("JPEG Huffman imposible")
            << Encapsulado(kJpegBase, {huffman_roto}, 8) << F::CompresionDanada;
        QTest::newRow("JPEG sin perdida")
            << Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC3, 16, 6, 4, false)}) << F::Ninguno;
        // Twelve bits stored with the High Bit still at 15; the two rows below set it, first to
        // the 11 that fits and then to 13.
        const QByteArray jpeg_doce = CambiarUS(
            Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC3, 12, 6, 4, false)}), 0x0028, 0x0101, 12);
        QTest::newRow("JPEG sin perdida, 12 bits") << CambiarUS(jpeg_doce, 0x0028, 0x0102, 11) << F::Ninguno;
        QTest::newRow("JPEG sin perdida, 12 bits hasta el bit 13")
            << CambiarUS(jpeg_doce, 0x0028, 0x0102, 13) << F::ImagenNoSoportada;
        QTest::newRow("JPEG sin perdida de mas bits que los asignados")
            << Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC3, 12, 6, 4, false)}, 8) << F::CompresionDanada;
        // B16(0xFFDD) opens a DRI segment of length 4 with a restart interval of 1. It is placed
        // just before the scan, where a valid stream may have it, and is refused all the same.
        QTest::newRow("JPEG sin perdida con intervalo de reinicio")
            << Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC3, 16, 6, 4, false, true, B16(0xFFDD) + B16(4) + B16(1))})
            << F::CompresionDanada;
        QTest::newRow("SOF con perdida en sintaxis sin perdida")
            << Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC0, 8, 6, 4)}, 8) << F::CompresionDanada;
    }
    void casos()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(FalloDicom, fallo);
        InfoDicom info;
        QCOMPARE(VerificarDicom(reinterpret_cast<const uint8_t*>(archivo.constData()), archivo.size(), &info), fallo);
    }

    // Where a slice lies, read from its header alone: also when the header outgrows the first
    // read, and when the pixel data is cut; a cut header is a failure.
    void geometria_data()
    {
        QTest::addColumn<int>("largo_nombre");  // Patient's Name, bytes
        QTest::addColumn<int>("cortar");        // bytes cut off the end
        QTest::addColumn<bool>("leida");
        QTest::newRow("cabecera corta") << 20 << 0 << true;
        QTest::newRow("cabecera de 40 KB") << 40000 << 0 << true;
        QTest::newRow("pixeles cortados") << 20 << 100 << true;
        // Taking 20000 bytes off removes the small image and about half of the 40000-byte name, so
        // the header itself is incomplete.
        QTest::newRow("cabecera cortada") << 40000 << 20000 << false;
    }
    void geometria()
    {
        QFETCH(int, largo_nombre);
        QFETCH(int, cortar);
        QFETCH(bool, leida);
        SerieDicom s;
        s.filas = s.columnas = 16;
        s.nombre_paciente = QByteArray(largo_nombre, 'N');
        s.espesor_corte = "1.0";
        s.espaciado_cortes = "0.5";
        const std::vector<int16_t> m(256, 0);
        // Slice index 3 goes with the values expected below: a z of -1.5, which is three steps of
        // 0.5, and instance number 4, counted from 1.
        QByteArray b = GenerarDicom(s, 3, m.data());
        b.chop(cortar);
        QTemporaryDir dir;
        const QString ruta = dir.path() + "/IM4";
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
        // Closing flushes the data, so the reader that opens the path next finds the whole file.
        f.close();
        GeometriaDicom g;
        const FalloDicom fallo = LeerGeometriaArchivoDicom(ruta, &g);
        QCOMPARE(fallo == FalloDicom::Ninguno, leida);
        GeometriaDicom directa;
        // The reader in memory must give the very same reason as the one on disk, on the failing
        // row too; only then are the fields compared, since a failed read promises nothing about
        // them.
        QCOMPARE(LeerGeometriaDicom(reinterpret_cast<const uint8_t*>(b.constData()), b.size(), &directa), fallo);
        if (!leida)
            return;
        QVERIFY(g.con_posicion && g.con_orientacion && g.con_instancia);
        QCOMPARE(g.posicion[2], -1.5);
        QCOMPARE(g.instancia, 4L);
        const double axial[6] = {1, 0, 0, 0, 1, 0};
        QVERIFY(std::equal(axial, axial + 6, g.orientacion));
        QCOMPARE(g.uid_serie, QByteArray("1.2.826.0.1.3680043.10.1078.2"));
        QVERIFY(!g.con_espaciado);
        QCOMPARE(directa.posicion[2], g.posicion[2]);
    }

    // What the check reports of a file it accepts.
    void info_data()
    {
        QTest::addColumn<bool>("implicito");
        QTest::addColumn<bool>("con_signo");
        QTest::addColumn<QByteArray>("pendiente");
        QTest::addColumn<QByteArray>("interseccion");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("i");
        QTest::newRow("con signo sin reescala") << false << true << QByteArray() << QByteArray() << 1.0 << 0.0;
        QTest::newRow("sin signo, -1024") << false << false << QByteArray("1") << QByteArray("-1024") << 1.0 << -1024.0;
        // Decimal strings may hold several values separated by a backslash, and the first one
        // counts: 0.5\7 reads as 0.5. The blanks around -1000 are padding and must be ignored.
        QTest::newRow("implicito, 2 valores") << true << false << QByteArray("0.5\\7") << QByteArray(" -1000 ") << 0.5
                                              << -1000.0;
    }
    void info()
    {
        QFETCH(bool, implicito);
        QFETCH(bool, con_signo);
        QFETCH(QByteArray, pendiente);
        QFETCH(QByteArray, interseccion);
        QFETCH(double, p);
        QFETCH(double, i);
        SerieDicom s = Pequena();
        s.vr_implicito = implicito;
        s.con_signo = con_signo;
        // An empty slope stands for a file with no rescale at all, for which the check must report
        // the neutral slope 1 and intercept 0.
        s.con_reescala = !pendiente.isEmpty();
        s.pendiente = pendiente;
        s.interseccion = interseccion;
        const QByteArray b = Valido(s);
        InfoDicom info;
        QCOMPARE(VerificarDicom(reinterpret_cast<const uint8_t*>(b.constData()), b.size(), &info), FalloDicom::Ninguno);
        QCOMPARE(info.sintaxis, implicito ? SintaxisDicom::ImplicitaLE : SintaxisDicom::ExplicitaLE);
        QCOMPARE(info.filas, 6);
        QCOMPARE(info.columnas, 4);
        QCOMPARE(info.bits_asignados, 16);
        QCOMPARE(info.con_signo, con_signo);
        QCOMPARE(info.con_reescala, s.con_reescala);
        QCOMPARE(info.pendiente, p);
        QCOMPARE(info.interseccion, i);
    }

    // The stored bits the check reports, as written.
    void bits_almacenados_data()
    {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("alto");
        const QByteArray bueno = Valido();
        const QByteArray ocho = Encapsulado(kRle, {FragmentoRle(1)}, 8);
        QTest::newRow("16 bits") << bueno << 16 << 15;
        // Twelve bits ending at bit 13 occupy bits 2 to 13. Both numbers are reported as found,
        // not shifted down to 11.
        QTest::newRow("12 bits hasta el bit 13")
            << CambiarUS(CambiarUS(bueno, 0x0028, 0x0101, 12), 0x0028, 0x0102, 13) << 12 << 13;
        QTest::newRow("8 bits") << ocho << 8 << 7;
        QTest::newRow("7 de 8 bits") << CambiarUS(CambiarUS(ocho, 0x0028, 0x0101, 7), 0x0028, 0x0102, 6) << 7 << 6;
    }
    void bits_almacenados()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(int, bits);
        QFETCH(int, alto);
        InfoDicom info;
        QCOMPARE(VerificarDicom(reinterpret_cast<const uint8_t*>(archivo.constData()), archivo.size(), &info),
                 FalloDicom::Ninguno);
        QCOMPARE(info.bits_almacenados, bits);
        QCOMPARE(info.bit_alto, alto);
    }

    // Damaged variants of accepted files, native and encapsulated: the check must never read
    // outside the buffer (the buffer is an exact-size copy, so AddressSanitizer sees it) nor
    // accept a file whose pixel data it did not find complete. DV_ITERACIONES_DICOM sets the
    // number of mutants (default 100000).
    void aleatorio()
    {
        SerieDicom implicita = Pequena();
        implicita.vr_implicito = true;
        const QByteArray semillas[] = {
            Valido(),
            Valido(implicita),
            Insertar(Valido(), InicioConjunto(Valido()), Anidadas(3)),
            Encapsulado(kRle, {FragmentoRle(2)}),
            Encapsulado(kJpegBase, {FragmentoJpeg(0xC0, 8, 6, 4)}, 8),
            Encapsulado(kJpegSinPerdida, {FragmentoJpeg(0xC3, 16, 6, 4, false)}),
        };
        // A value that is not a number reads as 0, and the loop then runs no mutants.
        const int iteraciones = qEnvironmentVariableIsSet("DV_ITERACIONES_DICOM")
            ? qEnvironmentVariableIntValue("DV_ITERACIONES_DICOM") : 100000;
        // The seed is fixed, so a failing run can be repeated. Statements that draw several
        // numbers leave the order of the draws to the compiler, so another build may produce other
        // mutants.
        std::mt19937 azar(20240607u);
        auto u = [&](int n) { return int(azar() % uint32_t(n)); };
        int aceptados = 0;
        for (int it = 0; it < iteraciones; ++it) {
            // The 6 is the number of entries in semillas and has to follow it when a seed is added
            // or removed.
            QByteArray b = semillas[u(6)];
            const int cambios = 1 + u(4);
            // With more than 140 bytes, n - 132 and n - 136 below stay positive, as u needs for
            // its modulo. Earlier changes may have shortened the file, so the size is tested
            // before each one.
            for (int c = 0; c < cambios && b.size() > 140; ++c) {
                const int n = b.size();
                switch (u(6)) {
                case 0:
                    // Changes start at byte 132: damage to "DICM" would have the file refused at
                    // once and never reach the parser.
                    b[132 + u(n - 132)] = char(azar());
                    break;
                case 1:
                    b.truncate(132 + u(n - 132));
                    break;
                case 2:
                    b.remove(132 + u(n - 132), 1 + u(16));
                    break;
                case 3:
                    b.insert(132 + u(n - 132), QByteArray(1 + u(8), char(azar())));
                    break;
                case 4: {
                    // Lengths at the edges of their types: 0xFFFFFFFF marks undefined length,
                    // 0xFFFFFFFE is the largest even definite one, and 0x7FFFFFFF overflows a
                    // signed 32-bit sum as soon as anything is added.
                    static const uint32_t largos[] = {0, 1, 2, 4, 0xFFFF, 0xFFFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFEu};
                    // p is at most n - 5, so the four bytes lie inside the array and replace does
                    // not lengthen it.
                    const int p = 132 + u(n - 136);
                    b.replace(p, 4, L32(largos[u(8)]));
                    break;
                }
                default:
                    b[132 + u(n - 132)] = char(b.at(132 + u(n - 132)) ^ (1 << u(8)));
                    break;
                }
            }
            // A QByteArray keeps a zero byte behind its data, so a read one byte too far could go
            // unseen there; the vector has no such byte.
            std::vector<uint8_t> exacto(b.begin(), b.end());
            InfoDicom info;
            const FalloDicom f = VerificarDicom(exacto.data(), int64_t(exacto.size()), &info);
            // A change may fall on a byte that does not matter, so accepting a mutant is no error
            // in itself; what is reported about it must still describe a possible image.
            if (f == FalloDicom::Ninguno) {
                ++aceptados;
                QVERIFY(info.filas > 0 && info.columnas > 0);
                QVERIFY(info.bits_asignados == 8 || info.bits_asignados == 16);
            }
        }
        qInfo("%d mutants, %d accepted", iteraciones, aceptados);
    }

    // A file on disk is judged as its bytes are, though the native image itself is not read:
    // the header, the pixel data's length and whatever follows it decide.
    void archivo_data()
    {
        using F = FalloDicom;
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<FalloDicom>("fallo");
        SerieDicom grande = Pequena();
        // 256 x 256 samples of 2 bytes are 131072 bytes of pixels, which makes the image by far
        // the larger part of the file.
        grande.filas = grande.columnas = 256;
        const QByteArray valido = Valido(grande);
        // (FFFC,FFFC) is trailing padding, whose tag sorts after the pixel data. It takes 12 + 8 =
        // 20 bytes, so the row that keeps 10 of them cuts its header.
        const QByteArray relleno = Elemento(0xFFFC, 0xFFFC, "OB", QByteArray(8, '\0'));
        QTest::newRow("256 x 256") << valido << F::Ninguno;
        QTest::newRow("relleno tras los pixeles") << valido + relleno << F::Ninguno;
        QTest::newRow("relleno cortado tras los pixeles") << valido + relleno.left(10) << F::ElementoFueraDeArchivo;
        QTest::newRow("etiqueta menor tras los pixeles")
            << valido + Elemento(0x0008, 0x0060, "CS", "CT") << F::EstructuraDanada;
        QTest::newRow("pixeles cortados") << valido.left(valido.size() - 2) << F::PixelesIncompletos;
        const int pixeles = Buscar(valido, 0x7FE0, 0x0010);
        // The 32-bit length sits at offset 8 of the long-form header. The size of the whole file
        // can never fit in what remains after that header.
        QTest::newRow("largo de pixeles mas alla del archivo")
            << QByteArray(valido).replace(pixeles + 8, 4, L32(uint32_t(valido.size()))) << F::PixelesIncompletos;
        // A header longer than the first read: read whole, all the same.
        const QByteArray privado = Elemento(0x0009, 0x1010, "OB", QByteArray(40000, 'x'));
        const QByteArray largo = Insertar(valido, Buscar(valido, 0x0010, 0x0010), privado);
        QTest::newRow("cabecera de 40 kB") << largo << F::Ninguno;
        QTest::newRow("cabecera de 40 kB, pixeles cortados") << largo.left(largo.size() - 2) << F::PixelesIncompletos;
    }
    void archivo()
    {
        QFETCH(QByteArray, archivo);
        QFETCH(FalloDicom, fallo);
        QTemporaryDir dir;
        const QString ruta = dir.path() + "/IM1";
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(archivo) == archivo.size());
        f.close();
        InfoDicom en_memoria, en_disco;
        QCOMPARE(VerificarDicom(reinterpret_cast<const uint8_t*>(archivo.constData()), archivo.size(), &en_memoria),
                 fallo);
        QCOMPARE(VerificarArchivoDicom(ruta, &en_disco), fallo);
        // Compared for refused files too, so both readers have to leave the same dimensions behind
        // even when they fail.
        QCOMPARE(en_disco.filas, en_memoria.filas);
        QCOMPARE(en_disco.columnas, en_memoria.columnas);
    }

    // Files the DICOM library did not survive behind the check, as they were found: each is
    // refused with its reason, and so is its header alone.
    void reproducidos_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<FalloDicom>("fallo");
        // The geometry reader is expected to accept the files with 0 frames: it does not judge
        // image attributes, whereas a damaged meta group stops both readers for the same reason.
        QTest::addColumn<FalloDicom>("fallo_geometria");
        using F = FalloDicom;
        QTest::newRow("UID de la meta no ASCII") << "meta_uid_non_ascii_abort.dcm" << F::MetaDanado << F::MetaDanado;
        QTest::newRow("UID de la meta no ASCII, minimo")
            << "meta_uid_non_ascii_abort_min.dcm" << F::MetaDanado << F::MetaDanado;
        QTest::newRow("0 cuadros") << "frames_zero_double_close.dcm" << F::ImagenNoSoportada << F::Ninguno;
        // Its meta group's SOP Instance UID holds a byte no UID holds, which the check meets
        // first; the colour image without Samples per Pixel is refused by the cases above.
        QTest::newRow("RGB sin muestras por pixel")
            << "rgb_without_samples_double_close.dcm" << F::MetaDanado << F::MetaDanado;
        QTest::newRow("corte CT con 0 cuadros") << "ct_number_of_frames_zero.dcm" << F::ImagenNoSoportada << F::Ninguno;
    }
    void reproducidos()
    {
        QFETCH(QString, nombre);
        QFETCH(FalloDicom, fallo);
        QFETCH(FalloDicom, fallo_geometria);
        // DV_DATOS_DICOM must be defined by the build as a string literal, because it is joined to
        // the slash at compile time.
        const QString ruta = QStringLiteral(DV_DATOS_DICOM "/") + nombre;
        QVERIFY2(QFile::exists(ruta), qPrintable(ruta));
        // The information pointer is optional: with nullptr just the reason is wanted.
        QCOMPARE(VerificarArchivoDicom(ruta, nullptr), fallo);
        GeometriaDicom g;
        QCOMPARE(LeerGeometriaArchivoDicom(ruta, &g), fallo_geometria);
    }

    // Each failure has its own language-table entry, in the block the tables keep for them.
    void textos()
    {
        QSet<int> entradas;
        // Ninguno is left out and SinDatosImagen is taken as the last failure, its number doubling
        // as the count. A failure added after it would go untested here and have no room in the
        // block.
        for (int i = 1; i <= int(FalloDicom::SinDatosImagen); ++i) {
            const int e = EntradaFalloDicom(FalloDicom(i));
            QVERIFY(e >= ENTRADA_FALLO_DICOM && e < ENTRADA_FALLO_DICOM + int(FalloDicom::SinDatosImagen));
            entradas.insert(e);
        }
        // A set drops repeats, so a full count proves that no two failures share an entry.
        QCOMPARE(entradas.size(), int(FalloDicom::SinDatosImagen));
        QCOMPARE(EntradaFalloDicom(FalloDicom::CodificacionNoSoportada), ENTRADA_CODIFICACION_NO_SOPORTADA);
        QCOMPARE(EntradaFalloDicom(FalloDicom::MultiCuadro), ENTRADA_MULTICUADRO);
        QVERIFY(EsCodificacionNoSoportada(FalloDicom::MultiCuadro));
        QCOMPARE(EntradaFalloDicom(FalloDicom::Ninguno), -1);
        // A number outside the enumeration gets -1, as Ninguno does, instead of an entry beyond
        // the block.
        QCOMPARE(EntradaFalloDicom(FalloDicom(99)), -1);
    }
};

// Runs the slots without a graphical application, so no display is needed. The moc output is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestVerificarDicom)
#include "test_verificar_dicom.moc"
