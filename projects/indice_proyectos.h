#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

// Opening projects without widgets: the project record as the open and report paths read it,
// the project index "busproyectos.txt" (its lines, its scan of the data folder and its reading
// for the browser), the browser's sort state and the recent-project list as the pop-up reads it.

// The fields of "ficha.txt" (system 8-bit text, one field a line) that opening keeps.
struct FichaLeida {
    QString codigo;            // line 1
    QString apellido_nombre;   // line 3
    QString odontologo;        // line 6
    QString nombre_clinica;    // line 7
    QString direccion_clinica; // line 8
    QTime hora;                // line 21, "HH:mm:ss"
    QString fecha;             // line 22 "dd.MM.yyyy" as saved; empty when not such a date
    float tamano_voxel[3] = {}; // lines 23 to 25; a line that is not a positive number gives 0.25
    // Lines 23 to 25 as stored, trimmed, when one of them gave 0.25 that way; else empty.
    QStringList voxel_supuesto;
};
// Lines beyond the end of the text read as empty; blanks around a line are kept.
FichaLeida LeerFicha(const QByteArray& texto);

// The record's first `n` lines, without their line ends (CR LF counts as one), decoded from
// the system's 8-bit encoding; missing lines are empty.
QStringList LineasFicha(const QByteArray& texto, int n);

// "dd.MM.yyyy" as "dd/MM/yyyy"; empty when the text is not such a date.
QString FechaConBarras(const QString& fecha_con_puntos);

// One index line (no line end, UTF-8) for the project in folder `carpeta` with record `ficha`:
// folder name, creation date, identification, name, birth date, and the two dates as yyyyMMdd.
// A "," inside a field becomes a blank.
QByteArray LineaIndice(const QByteArray& ficha, const QString& carpeta);

// The index text built from the data folder `carpeta_datos` ("<base>/datos"): the header line
// `cabecera` and a line for each folder whose name is a project code and whose record reads
// non-empty, in listing order. A packed project whose archive holds no record (damaged: see
// MOTIVO_ARCHIVO_SIN_FICHA) is listed too, its folder name and `danado` (UTF-8) as its patient
// name, the other fields empty. Records are read in place; nothing is written.
struct IndiceArmado {
    QByteArray texto;
    int ctd_proyectos = 0;
    QString primer_codigo;   // folder name of the first project listed
    QString primer_nombre;   // its patient name, trimmed
    // One log line for each folder named by a code whose record cannot be read: its path and
    // why, and whether it is passed over or listed as damaged.
    QList<QByteArray> omitidas;
};
IndiceArmado ArmarIndiceProyectos(const QString& carpeta_datos, const QByteArray& cabecera, const QByteArray& danado);

// The project record of the folder `carpeta` (8-bit, ending with "/"): the archive's record
// when the project is packed and holds one, the loose file otherwise. Writes nothing. When it
// cannot be read, `motivo` (if given) says why, for the log.
bool LeerFichaCarpeta(const QByteArray& carpeta, QByteArray* texto, QByteArray* motivo = nullptr);
// The log text of an archive that exists but holds no readable record.
extern const char* const MOTIVO_ARCHIVO_SIN_FICHA;

// The index as the browser shows it: the header labels and the accepted rows (code right-aligned
// in 20 characters, each word of the name capitalised).
struct IndiceLeido {
    QStringList cabeceras;
    QVector<QStringList> filas;
};
IndiceLeido LeerIndice(const QByteArray& texto);

// Browser sort state: `columna_orden` is the header button (1..5) that sorts, `orden_columnas`
// [n - 1] button n's order (1 ascending, 2 descending).
constexpr int CTD_BOTONES_ORDEN = 5;
void OrdenInicial(int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN]);
// After the index is rebuilt: highest project code first.
void OrdenTrasReconstruir(int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN]);
// Button `boton` pressed: it sorts, in the order opposite to its last one.
void PulsarBotonOrden(int boton, int* columna_orden, int orden_columnas[CTD_BOTONES_ORDEN]);
// The model column button `boton` sorts (0 counts as button 1).
int ColumnaBotonOrden(int boton);
// Rows sorted (stable, cell texts compared as plain text) as the state says.
void OrdenarIndice(QVector<QStringList>* filas, int columna_orden, const int orden_columnas[CTD_BOTONES_ORDEN]);
// The image of header button `boton` (1..5): "botCol<n>_base.jpg" when another button sorts;
// for the sorting one the arrow of the order listed, as desktop lists draw it: "_arr" (up)
// ascending, "_aba" (down) descending. Column 0 sorts as button 1, as OrdenarIndice reads it.
QString ImagenBotonOrden(int boton, int columna_orden, const int orden_columnas[CTD_BOTONES_ORDEN]);

// The recent-project list as the pop-up reads it: at most seven entries, empty lines skipped.
struct EntradaReciente {
    QString codigo_texto;   // up to the first blank, at most eight characters
    int codigo = 0;         // the code text as a decimal number; 0 when it is not one
    QString nombre;         // the rest of the line after the blanks
};
constexpr int CTD_ENTRADAS_RECIENTES = 7;
QVector<EntradaReciente> LeerListaRecientes(const QByteArray& texto);
