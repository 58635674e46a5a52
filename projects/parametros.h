#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The data folder's small settings files, on bytes: the tagged settings file
// "/datos/parametros.txt", the recent-project list "/datos/ultimos_proyectos.txt" and the
// clinic list "/recursos/archivos/clinicas.txt".

// Place of the settings file under the data folder.
constexpr char ARCHIVO_PARAMETROS[] = "/datos/parametros.txt";

// Settings file: entries "{>" key "<} " value LF. Only its first 12,500 bytes are examined.
constexpr int BYTES_ARCHIVO_PARAMETROS = 12500;
// Size of a caller's value buffer (at most 511 bytes and the terminator).
constexpr int LARGO_VALOR_PARAMETRO = 512;

struct EntradaParametro
{
    QByteArray clave;
    QByteArray valor; // without leading and trailing tabs, line feeds and blanks
    // The same key and value as the file holds them, a CR before a line feed kept (the value
    // trimmed alike), for a rewrite that keeps them as they were.
    QByteArray clave_archivo;
    QByteArray valor_archivo;
};

// The entries of a settings file in file order (text mode, first 12,500 bytes).
QVector<EntradaParametro> SepararParametros(const QByteArray& contenido);

// The value of the first entry whose key equals `clave` exactly; false, with `valor` empty,
// when there is none.
bool BuscarParametro(const QVector<EntradaParametro>& entradas, const QByteArray& clave,
                     QByteArray* valor);

// Key or value as written: without "{", "<}" and control characters (CR and LF among them),
// so that it cannot forge an entry.
QByteArray LimpiarTextoParametro(const QByteArray& texto);

// The settings file with the value of `clave` set: every entry in order with its key and value
// as the file held them, or `valor` for the key `clave`; a new entry at the end when the key is
// missing. The new key and value are cleaned first.
QByteArray ArmarParametros(const QVector<EntradaParametro>& entradas, const QByteArray& clave,
                           const QByteArray& valor);

// Recent-project list: at most seven lines, newest first; up to ten are gathered.
constexpr int LINEAS_ULTIMOS_PROYECTOS = 7;
constexpr int LINEAS_REUNIDAS_ULTIMOS_PROYECTOS = 10;

// Code of a recent-list line: its first blank-separated word as a decimal number (0 when it
// is not one).
int CodigoLineaUltimosProyectos(const QByteArray& linea);

// The new list (UTF-8 bytes): `linea` first, then the old lines whose code is not
// `nro_proyecto`. `linea` loses its control characters and ends with one line feed.
QByteArray ArmarUltimosProyectos(const QByteArray& anterior, int nro_proyecto, const QString& linea);

// Clinic list: pairs of lines (name, address) up to the first empty line or the end of the
// file, in the system's 8-bit encoding. The two lists are emptied first.
void SepararClinicas(const QByteArray& contenido, QStringList* nombres, QStringList* direcciones);

// The clinic list with one more pair: the name and address lines (system 8-bit encoding,
// control characters removed) go before the first empty line, which ends what the list
// reader takes, or at the end; a last line without its line feed gets one first.
QByteArray AgregarClinica(const QByteArray& contenido, const QString& nombre, const QString& direccion);
