/*
 * Finds the next free project code, checks typed codes, turns raw series header bytes into display
 * text, builds the 25-line project record and judges a framed box by its voxel counts. The
 * functions keep no state between calls. Only the code search touches the disk, and it just tests
 * for folders: the code it returns is not reserved until the caller creates that folder. The
 * header helpers all decode through TextoCabeceraDicom, so names, sex letters and dates share one
 * encoding rule.
 */
#include "projects/nuevo_proyecto.h"

#include <QFileInfo>

#include <algorithm>

#include "projects/texto_formato.h"

namespace {

// Leading blanks, an optional sign and decimal digits, as atoll reads them; 0 without digits.
long long LeerDecimal(const QByteArray& texto)
{
    int i = 0;
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t'))
        ++i;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-'))
        negativo = texto[i++] == '-';
    long long v = 0;
    for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i)
        v = v * 10 + (texto[i] - '0');   // ten characters at most: no overflow
    return negativo ? -v : v;
}

} // namespace

CodigoProyecto SiguienteCodigoProyecto(const QByteArray& valor, const QString& carpeta_datos)
{
    CodigoProyecto c;
    // With "12" and folders 12 and 13 present, the search ends at 14; text without digits starts
    // it at 0.
    c.codigo = std::max(0LL, LeerDecimal(valor.left(10)));
    auto ruta = [&](long long i) { return carpeta_datos + QLatin1Char('/') + QString::number(i); };
    c.ultima_ruta = ruta(c.codigo);
    while (QFileInfo::exists(c.ultima_ruta) && c.codigo < CODIGO_PROYECTO_TOPE) {
        ++c.codigo;
        c.ultima_ruta = ruta(c.codigo);
    }
    c.libre = !QFileInfo::exists(c.ultima_ruta);
    return c;
}

bool EsCodigoProyecto(const QString& codigo)
{
    if (codigo.isEmpty() || codigo.size() > 10)
        return false;
    for (const QChar ch : codigo)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

QString TextoCabeceraDicom(const QByteArray& texto)
{
    const QString utf8 = QString::fromUtf8(texto);
    // Decoding invalid UTF-8 leaves replacement characters, which is the sign to decode again as
    // Latin-1: a lone byte 0xD1 before an ASCII letter becomes Ñ.
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(texto) : utf8;
}

QString NombreCabeceraDicom(const QByteArray& texto)
{
    return TextoCabeceraDicom(texto).replace(QLatin1Char('^'), QLatin1Char(' ')).left(255);
}

QString SexoCabeceraDicom(char sexo)
{
    return sexo == 0 || sexo == ' ' ? QString() : TextoCabeceraDicom(QByteArray(1, sexo));
}

QString PalabraSexoDicom(char sexo, const QString* textos)
{
    // Capitals only: 'f' takes the default branch and is shown as it is. `textos` must reach at
    // least entry 582.
    switch (sexo) {
    case 'F': return textos[295];
    case 'M': return textos[296];
    case 'O': return textos[582];
    default: return SexoCabeceraDicom(sexo);
    }
}

QString FechaCabeceraDicom(const QByteArray& texto)
{
    const QString t = TextoCabeceraDicom(texto);
    // "20240315" gives "15/03/2024", "202403" gives "/03/2024" and an empty text gives "//".
    return t.mid(6, 2) + QLatin1Char('/') + t.mid(4, 2) + QLatin1Char('/') + t.left(4);
}

QByteArray TextoFicha(const DatosFicha& d)
{
    const QString fecha = d.creacion.date().toString(QStringLiteral("dd.MM.yyyy"));
    const QString lineas[25] = {
        d.codigo,
        d.identificacion,
        d.apellido_nombre,
        d.sexo,
        d.fecha_nacimiento,
        d.odontologo,
        d.clinica,
        d.direccion,
        QStringLiteral("X"),
        QStringLiteral("X"),
        d.id_dicom,
        d.nombre_dicom,
        d.sexo_dicom,
        d.fecha_nacimiento_dicom,
        d.medico_dicom,
        d.tipo_instalacion,
        d.clinica_instalacion,
        d.linea_instalacion_11,
        d.telefono_odontologo,
        fecha,
        d.creacion.time().toString(QStringLiteral("HH:mm:ss")),
        fecha,
        QString::number(double(d.tamano_voxel[0]), 'g', 6),
        QString::number(double(d.tamano_voxel[1]), 'g', 6),
        QString::number(double(d.tamano_voxel[2]), 'g', 6),
    };
    QByteArray texto;
    // A line break inside a value would shift every later line.
    for (const QString& l : lineas)
        texto += SinCaracteresControl(l).toLocal8Bit() + '\n';
    return texto;
}

ControlMarco ControlarMarco(long long filas, long long columnas, long long rodajas, long long tope)
{
    // Tested before the size, so a box one voxel thick is degenerado however large its other sides
    // are. With `tope` 1000, 10 x 10 x 10 is accepted and 10 x 10 x 11 is too large.
    if (filas < 2 || columnas < 2 || rodajas < 2)
        return ControlMarco::degenerado;
    // Each count is at most INT_MAX, so the product cannot overflow before the check.
    if (filas > tope || columnas > tope || rodajas > tope || filas * columnas > tope ||
        filas * columnas * rodajas > tope)
        return ControlMarco::demasiado_grande;
    return ControlMarco::aceptado;
}
