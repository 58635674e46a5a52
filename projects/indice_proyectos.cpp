/*
 * Turns project records into the comma-separated index text and that text into browser rows, and
 * keeps the browser's sort state. Records are cut into lines by one splitter and read by line
 * position; ArmarIndiceProyectos scans the data folder and writes seven fields per project, which
 * LeerIndice later splits back into columns. The sort functions hold no state of their own: the
 * caller passes the active button and the order array, and ColumnaBotonOrden ties buttons to the
 * field order LineaIndice writes.
 */
#include "projects/indice_proyectos.h"

#include <QDate>
#include <QDirIterator>

#include <algorithm>
#include <cmath>

#include "projects/archivo_proyecto.h"
#include "projects/nuevo_proyecto.h"
#include "projects/texto_formato.h"

namespace {

// The highest index read from a record is 24 (22 + 2 in LeerFicha). LineasFicha pads to this
// count, so short records need no bounds checks; reading a later line means raising it.
constexpr int kLineasFicha = 25;
constexpr float kVoxelPorDefecto = 0.25f;

// Sizes divide later computations: anything but a positive number takes the default.
float TamanoVoxel(const QString& linea, bool* supuesto)
{
    // toFloat uses the C locale, so "0,3" fails and gives 0.25. It also accepts "inf" and "nan",
    // hence the isfinite test.
    bool ok = false;
    const float v = linea.trimmed().toFloat(&ok);
    *supuesto = !(ok && std::isfinite(v) && v > 0.0f);
    return *supuesto ? kVoxelPorDefecto : v;
}

// Characters 7-10, 4-5 and 1-2 of a dd/MM/yyyy date: yyyyMMdd.
QString FechaOrdenable(const QString& fecha)
{
    // Text order on the result is date order: "05/03/2021" gives "20210305". Nothing is validated
    // here, and an empty date gives an empty key.
    return fecha.mid(6, 4) + fecha.mid(3, 2) + fecha.mid(0, 2);
}

// The index has no quoting, so a comma left in a field would shift every later column.
QString CampoIndice(QString campo)
{
    return campo.replace(QLatin1Char(','), QLatin1Char(' '));
}

// Text lines without their line ends; a last line without one counts.
QVector<QByteArray> Lineas(const QByteArray& texto)
{
    QVector<QByteArray> lineas;
    int inicio = 0;
    while (inicio < texto.size()) {
        int fin = texto.indexOf('\n', inicio);
        if (fin < 0)
            fin = texto.size();
        QByteArray l = texto.mid(inicio, fin - inicio);
        if (l.endsWith('\r'))
            l.chop(1);
        lineas.append(l);
        // At a last line without "\n", fin is the text size, so this steps past the end and stops
        // the loop. "a\r\n\r\nb" gives "a", "" and "b"; a final line end adds no empty line.
        inicio = fin + 1;
    }
    return lineas;
}

// Only a blank starts a word and other letters keep their case: "ana DE paz" becomes "Ana DE Paz".
QString Capitalizado(QString nombre)
{
    for (int i = 0; i < nombre.size(); ++i)
        if (i == 0 || nombre[i - 1] == QLatin1Char(' '))
            nombre[i] = nombre[i].toUpper();
    return nombre;
}

} // namespace

QStringList LineasFicha(const QByteArray& texto, int n)
{
    const QVector<QByteArray> lineas = Lineas(texto);
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << (i < lineas.size() ? QString::fromLocal8Bit(lineas[i]) : QString());
    return r;
}

QString FechaConBarras(const QString& fecha_con_puntos)
{
    const QString& f = fecha_con_puntos;
    // The length is tested first so that the fixed indexes below stay inside the text.
    if (f.size() != 10 || f[2] != QLatin1Char('.') || f[5] != QLatin1Char('.'))
        return QString();
    // Digits are checked one by one because toInt would also take a sign or a leading blank, as in
    // "+1.02.2021".
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (f[i] < QLatin1Char('0') || f[i] > QLatin1Char('9'))
            return QString();
    // Rejects days that don't exist, such as 31.02.2021.
    if (!QDate(f.midRef(6, 4).toInt(), f.midRef(3, 2).toInt(), f.midRef(0, 2).toInt()).isValid())
        return QString();
    QString r = f;
    r[2] = r[5] = QLatin1Char('/');
    return r;
}

FichaLeida LeerFicha(const QByteArray& texto)
{
    const QStringList l = LineasFicha(texto, kLineasFicha);
    FichaLeida f;
    f.codigo = l[0];
    f.apellido_nombre = l[2];
    f.odontologo = l[5];
    f.nombre_clinica = l[6];
    f.direccion_clinica = l[7];
    // Text that is no time leaves an invalid QTime; the rest of the record is still read.
    f.hora = QTime::fromString(l[20], Qt::TextDate);
    if (!FechaConBarras(l[21]).isEmpty())
        f.fecha = l[21];
    bool supuesto = false;
    for (int i = 0; i < 3; ++i) {
        bool este = false;
        f.tamano_voxel[i] = TamanoVoxel(l[22 + i], &este);
        supuesto = supuesto || este;
    }
    // One defaulted size stores all three lines, so the list holds either three entries or none.
    if (supuesto)
        for (int i = 0; i < 3; ++i)
            f.voxel_supuesto << l[22 + i].trimmed();
    return f;
}

// The field order is fixed by its readers: LeerIndice capitalises field 3, and ColumnaBotonOrden
// sorts on fields 5 and 6, the yyyyMMdd keys. An invalid creation date leaves fields 1 and 5
// empty, while the birth date is copied unchecked.
QByteArray LineaIndice(const QByteArray& ficha, const QString& carpeta)
{
    const QStringList l = LineasFicha(ficha, kLineasFicha);
    const QString creacion = FechaConBarras(l[19]);
    const QString nacimiento = l[4];
    const QStringList campos = {carpeta,     creacion, l[1], l[2], nacimiento, FechaOrdenable(creacion),
                                FechaOrdenable(nacimiento)};
    QStringList limpios;
    for (const QString& c : campos)
        limpios << CampoIndice(c);
    return limpios.join(QLatin1Char(',')).toUtf8();
}

// Also a signal: ArmarIndiceProyectos compares the reason with this text to list a folder as
// damaged instead of passing it over.
const char* const MOTIVO_ARCHIVO_SIN_FICHA = "proyecto.dat danado: no contiene ficha.txt";

bool LeerFichaCarpeta(const QByteArray& carpeta, QByteArray* texto, QByteArray* motivo)
{
    // Gives every failing exit one form: it stores the reason if the caller wants one and returns
    // false. On success the reason is left untouched.
    auto fallo = [motivo](const QByteArray& por_que) {
        if (motivo)
            *motivo = por_que;
        return false;
    };
    bool encontrado = false;
    if (!ArchivoProyecto::Leer(carpeta, QStringLiteral("ficha.txt"), texto, &encontrado))
        return fallo("no se pudo leer proyecto.dat");
    if (encontrado)
        return true;
    // A packed project's record is in its archive only: a file beside it is not the project's.
    if (ArchivoProyecto::Existe(carpeta))
        return fallo(MOTIVO_ARCHIVO_SIN_FICHA);
    if (!LeerArchivoCompleto(carpeta + "ficha.txt", texto))
        return fallo("sin ficha.txt");
    *texto = ModoTexto(*texto);
    return true;
}

IndiceArmado ArmarIndiceProyectos(const QString& carpeta_datos, const QByteArray& cabecera, const QByteArray& danado)
{
    IndiceArmado r;
    r.texto = cabecera + '\n';
    QDirIterator it(carpeta_datos, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString nombre = it.fileName();
        // Only folders named by a code are projects: nothing read from a record names a path.
        if (!EsCodigoProyecto(nombre))
            continue;
        QByteArray ficha;
        QByteArray motivo;
        // The closing "/" is required, since LeerFichaCarpeta appends the file name directly.
        const QByteArray carpeta = RutaOchoBits(it.filePath() + QLatin1Char('/'));
        QString paciente;
        // A record that reads but is empty leaves the reason empty too, which is how the last
        // branch recognises it.
        if (LeerFichaCarpeta(carpeta, &ficha, &motivo) && !ficha.isEmpty()) {
            r.texto += LineaIndice(ficha, nombre) + '\n';
            paciente = LineasFicha(ficha, 3)[2].trimmed();
        } else if (motivo == MOTIVO_ARCHIVO_SIN_FICHA) {
            // The project is there, its archive damaged: the user is shown it as such, and
            // opening it names what was lost.
            r.omitidas << "Proyecto danado " + carpeta + ": " + motivo;
            const QString texto = QString::fromUtf8(danado);
            // Three commas on each side of the text keep seven fields, with the text in field 3,
            // where the patient name goes.
            r.texto += (CampoIndice(nombre) + QStringLiteral(",,,") + CampoIndice(texto) + QStringLiteral(",,,")).toUtf8()
                       + '\n';
            paciente = texto.trimmed();
        } else {
            r.omitidas << "Proyecto omitido " + carpeta + ": " + (motivo.isEmpty() ? QByteArray("ficha.txt vacia") : motivo);
            continue;
        }
        // Damaged projects count too and can be the first; folders passed over never get here.
        if (r.ctd_proyectos++ == 0) {
            r.primer_codigo = nombre;
            r.primer_nombre = paciente;
        }
    }
    return r;
}

IndiceLeido LeerIndice(const QByteArray& texto)
{
    IndiceLeido r;
    const QVector<QByteArray> lineas = Lineas(texto);
    if (lineas.isEmpty())
        return r;
    // The header is written in the system's 8-bit encoding.
    r.cabeceras = QString::fromLocal8Bit(lineas[0]).simplified().split(QLatin1Char(','));
    for (int i = 1; i < lineas.size(); ++i) {
        const QString linea = QString::fromUtf8(lineas[i]);
        // A line kept has a comma, so it splits into at least two parts and the first can be used
        // unchecked; field 3 still needs its size test.
        if (linea.startsWith(QLatin1Char('#')) || !linea.contains(QLatin1Char(',')))
            continue;
        QStringList partes = linea.simplified().split(QLatin1Char(','));
        // Padding makes text order match numeric order for codes of different lengths: unpadded,
        // "10" would sort before "9".
        partes[0] = partes[0].rightJustified(20, QLatin1Char(' '));
        if (partes.size() > 3)
            partes[3] = Capitalizado(partes[3]);
        r.filas.append(partes);
    }
    return r;
}

void OrdenInicial(int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN])
{
    // Button 2 starts descending and sorts, so the newest creation date comes first.
    const int inicial[CTD_BOTONES_ORDEN] = {1, 2, 1, 1, 1};
    std::copy(inicial, inicial + CTD_BOTONES_ORDEN, orden_columnas);
    *columna_orden = 2;
}

void OrdenTrasReconstruir(int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN])
{
    *columna_orden = 1;
    orden_columnas[0] = 2;
}

void PulsarBotonOrden(int boton, int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN])
{
    if (boton < 1 || boton > CTD_BOTONES_ORDEN)
        return;
    *columna_orden = boton;
    int& orden = orden_columnas[boton - 1];
    // The flip applies to the first press as well: from the initial state, pressing button 1 turns
    // its 1 into 2 and sorts codes descending.
    orden = orden == 1 ? 2 : 1;
}

int ColumnaBotonOrden(int boton)
{
    // Buttons 2 and 5 use the yyyyMMdd fields, not the dates shown in fields 1 and 4, which as
    // text would sort by day.
    static const int columnas[CTD_BOTONES_ORDEN] = {0, 5, 2, 3, 6};
    return boton >= 1 && boton <= CTD_BOTONES_ORDEN ? columnas[boton - 1] : columnas[0];
}

QString ImagenBotonOrden(int boton, int columna_orden, const int orden_columnas[CTD_BOTONES_ORDEN])
{
    const int ordena = columna_orden >= 1 && columna_orden <= CTD_BOTONES_ORDEN ? columna_orden : 1;
    const char* estado = "_base";
    if (boton == ordena)
        estado = orden_columnas[boton - 1] == 2 ? "_aba" : "_arr";
    return QStringLiteral("botCol%1%2.jpg").arg(boton).arg(QLatin1String(estado));
}

void OrdenarIndice(QVector<QStringList>* filas, int columna_orden, const int orden_columnas[CTD_BOTONES_ORDEN])
{
    const int boton = columna_orden >= 1 && columna_orden <= CTD_BOTONES_ORDEN ? columna_orden : 1;
    const int columna = ColumnaBotonOrden(boton);
    const bool descendente = orden_columnas[boton - 1] == 2;
    // Descending swaps the operands instead of negating the result, so equal rows never compare as
    // less and keep their previous order both ways. A row too short for the column counts as empty
    // text.
    std::stable_sort(filas->begin(), filas->end(), [&](const QStringList& a, const QStringList& b) {
        const QString x = a.value(columna), y = b.value(columna);
        return descendente ? QString::compare(y, x) < 0 : QString::compare(x, y) < 0;
    });
}

QVector<EntradaReciente> LeerListaRecientes(const QByteArray& texto)
{
    QVector<EntradaReciente> r;
    for (const QByteArray& bytes : Lineas(texto)) {
        // The limit counts accepted entries, so blank lines don't use up places.
        if (r.size() == CTD_ENTRADAS_RECIENTES)
            break;
        const QString linea = QString::fromUtf8(bytes);
        int i = 0;
        while (i < linea.size() && linea[i] == QLatin1Char(' '))
            ++i;
        if (i == linea.size())
            continue;
        const int inicio = i;
        // A longer code is cut at eight characters and the rest falls into the name: "123456789
        // Ana" gives "12345678" and "9 Ana".
        while (i < linea.size() && linea[i] != QLatin1Char(' ') && i - inicio < 8)
            ++i;
        EntradaReciente e;
        e.codigo_texto = linea.mid(inicio, i - inicio);
        bool ok = false;
        e.codigo = e.codigo_texto.toInt(&ok, 10);
        if (!ok)
            e.codigo = 0;
        while (i < linea.size() && linea[i] == QLatin1Char(' '))
            ++i;
        e.nombre = linea.mid(i);
        r.append(e);
    }
    return r;
}
