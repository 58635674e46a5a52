/*
 * Builds one CT slice as a DICOM byte stream and saves it. GenerarDicom assembles the meta group
 * in a separate buffer, because its length has to be written ahead of it, then appends the data
 * set in ascending tag order. Elemento does the encoding for both, padding the value and choosing
 * the header layout; EscribirDicom adds the file handling.
 */
#include "projects/escritor_dicom.h"

#include <QFile>

namespace {

const char kClaseCT[] = "1.2.840.10008.5.1.4.1.1.2";
const char kExplicitoLE[] = "1.2.840.10008.1.2.1";
const char kImplicitoLE[] = "1.2.840.10008.1.2";

void Agregar16(QByteArray& b, uint16_t v)
{
    // Shifts and masks give little endian on whatever host: 0x0028 becomes 28 00.
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void Agregar32(QByteArray& b, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.append(char((v >> (8 * k)) & 0xFF));
}

bool VrLargo(const char* vr)
{
    return !qstrcmp(vr, "OB") || !qstrcmp(vr, "OW") || !qstrcmp(vr, "SQ") || !qstrcmp(vr, "UN")
        || !qstrcmp(vr, "UT") || !qstrcmp(vr, "OF");
}

// One element; values are padded to even length (UIDs with 0x00, texts with a blank).
void Elemento(QByteArray& b, bool implicito, uint16_t grupo, uint16_t elemento, const char* vr,
              QByteArray valor)
{
    // Padding comes before the length is written, so the length includes it: "0.5" goes out as
    // "0.5 " with length 4.
    if (valor.size() % 2)
        valor.append(!qstrcmp(vr, "UI") || !qstrcmp(vr, "OB") ? '\0' : ' ');
    Agregar16(b, grupo);
    Agregar16(b, elemento);
    if (implicito) {
        Agregar32(b, uint32_t(valor.size()));
    } else {
        b.append(vr, 2);
        if (VrLargo(vr)) {
            // In explicit VR these types carry two reserved bytes and a 32-bit length; the rest
            // have a 16-bit length, so their values must stay under 65536 bytes.
            Agregar16(b, 0);
            Agregar32(b, uint32_t(valor.size()));
        } else {
            Agregar16(b, uint16_t(valor.size()));
        }
    }
    b.append(valor);
}

void Texto(QByteArray& b, bool implicito, uint16_t g, uint16_t e, const char* vr, const QByteArray& v)
{
    // Elemento given an empty value would write a zero-length element instead of omitting it.
    if (!v.isEmpty())
        Elemento(b, implicito, g, e, vr, v);
}

void Entero16(QByteArray& b, bool implicito, uint16_t g, uint16_t e, uint16_t v)
{
    QByteArray valor;
    Agregar16(valor, v);
    Elemento(b, implicito, g, e, "US", valor);
}

} // namespace

QByteArray GenerarDicom(const SerieDicom& s, int indice, const int16_t* muestras)
{
    const bool imp = s.vr_implicito;
    const QByteArray uid_estudio = s.raiz_uid + ".1";
    const QByteArray uid_serie = s.raiz_uid + ".2";
    // Study and series UIDs are the same for each slice, which ties the slices together; only this
    // one varies, with index 0 ending in ".3.1".
    const QByteArray uid_instancia = s.raiz_uid + ".3." + QByteArray::number(indice + 1);
    bool paso_valido = false;
    double paso = (s.espaciado_cortes.isEmpty() ? s.espesor_corte : s.espaciado_cortes).trimmed().toDouble(&paso_valido);
    // A step that does not parse would come back as 0 and stack the slices at one height. With
    // 0.5, index 3 lies at z = -1.5.
    if (!paso_valido)
        paso = 0.5;
    const QByteArray z = QByteArray::number(-paso * indice);
    const QByteArray posicion = "0\\0\\" + z;

    QByteArray meta;
    // The meta group is explicit VR whatever the data set uses, hence the fixed false. The size is
    // given because the literal begins with a null byte.
    Elemento(meta, false, 0x0002, 0x0001, "OB", QByteArray("\0\1", 2));
    Elemento(meta, false, 0x0002, 0x0002, "UI", kClaseCT);
    Elemento(meta, false, 0x0002, 0x0003, "UI", uid_instancia);
    // `sintaxis` changes just the name declared here; the encoding of the data set still follows
    // `vr_implicito`.
    Elemento(meta, false, 0x0002, 0x0010, "UI",
             !s.sintaxis.isEmpty() ? s.sintaxis : QByteArray(imp ? kImplicitoLE : kExplicitoLE));
    Elemento(meta, false, 0x0002, 0x0012, "UI", s.raiz_uid + ".0");
    Elemento(meta, false, 0x0002, 0x0013, "SH", "DENTIVOX");

    QByteArray b(128, '\0');
    b.append("DICM");
    QByteArray largo;
    // The group length counts the bytes after its own element, so the meta buffer must be finished
    // by now.
    Agregar32(largo, uint32_t(meta.size()));
    Elemento(b, false, 0x0002, 0x0000, "UL", largo);
    b.append(meta);

    Elemento(b, imp, 0x0008, 0x0008, "CS", "ORIGINAL\\PRIMARY\\AXIAL");
    Elemento(b, imp, 0x0008, 0x0016, "UI", kClaseCT);
    Elemento(b, imp, 0x0008, 0x0018, "UI", uid_instancia);
    Texto(b, imp, 0x0008, 0x0020, "DA", s.fecha_estudio);
    Texto(b, imp, 0x0008, 0x0030, "TM", s.hora_estudio);
    Elemento(b, imp, 0x0008, 0x0060, "CS", "CT");
    Texto(b, imp, 0x0008, 0x0090, "PN", s.medico_referente);
    Texto(b, imp, 0x0010, 0x0010, "PN", s.nombre_paciente);
    Texto(b, imp, 0x0010, 0x0020, "LO", s.id_paciente);
    Texto(b, imp, 0x0010, 0x0030, "DA", s.fecha_nacimiento);
    Texto(b, imp, 0x0010, 0x0040, "CS", s.sexo);
    Texto(b, imp, 0x0018, 0x0050, "DS", s.espesor_corte);
    Elemento(b, imp, 0x0020, 0x000D, "UI", uid_estudio);
    Elemento(b, imp, 0x0020, 0x000E, "UI", uid_serie);
    Elemento(b, imp, 0x0020, 0x0010, "SH", "1");
    Elemento(b, imp, 0x0020, 0x0011, "IS", "1");
    Elemento(b, imp, 0x0020, 0x0013, "IS", QByteArray::number(indice + 1));
    Elemento(b, imp, 0x0020, 0x0032, "DS", posicion);
    Elemento(b, imp, 0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    Elemento(b, imp, 0x0020, 0x1041, "DS", z);
    Entero16(b, imp, 0x0028, 0x0002, 1);
    Elemento(b, imp, 0x0028, 0x0004, "CS", "MONOCHROME2");
    Entero16(b, imp, 0x0028, 0x0010, uint16_t(s.filas));
    Entero16(b, imp, 0x0028, 0x0011, uint16_t(s.columnas));
    Texto(b, imp, 0x0028, 0x0030, "DS", s.espaciado_pixel);
    Entero16(b, imp, 0x0028, 0x0100, 16);
    Entero16(b, imp, 0x0028, 0x0101, uint16_t(s.bits_almacenados));
    Entero16(b, imp, 0x0028, 0x0102, uint16_t(s.bits_almacenados - 1));
    Entero16(b, imp, 0x0028, 0x0103, s.con_signo ? 1 : 0);
    if (s.con_reescala) {
        Elemento(b, imp, 0x0028, 0x1052, "DS", s.interseccion);
        Elemento(b, imp, 0x0028, 0x1053, "DS", s.pendiente);
    }

    const qint64 n = qint64(s.filas) * s.columnas;
    QByteArray pixeles(int(n * 2), '\0');
    char* p = pixeles.data();
    for (qint64 i = 0; i < n; ++i) {
        // The cast keeps the bit pattern of signed samples: -1000 becomes 0xFC18, stored as 18 FC.
        const uint16_t v = uint16_t(muestras[i]);
        p[2 * i] = char(v & 0xFF);
        p[2 * i + 1] = char(v >> 8);
    }
    // 12 bytes is the longest element header: tag 4, VR 2, reserved 2, length 4.
    b.reserve(b.size() + pixeles.size() + 12);
    Elemento(b, imp, 0x7FE0, 0x0010, "OW", pixeles);
    return b;
}

bool EscribirDicom(const QString& ruta, const SerieDicom& serie, int indice, const int16_t* muestras)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray b = GenerarDicom(serie, indice, muestras);
    // Without the flush, bytes still in the buffer could fail to reach the disk after success was
    // reported.
    return f.write(b) == b.size() && f.flush();
}
